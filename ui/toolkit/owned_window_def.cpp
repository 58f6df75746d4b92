#include "ui/toolkit/owned_window_def.h"

#include <utility>

namespace varnick::ui {

OwnedWindowDef::OwnedWindowDef(std::string caption, int width, int height, Colour background) {
    m_definition.caption = keep(std::move(caption));
    m_definition.width = width;
    m_definition.height = height;
    m_definition.background = background;
}

std::string_view OwnedWindowDef::keep(std::string text) {
    return m_texts.emplace_back(std::move(text));
}

std::span<const std::string_view> OwnedWindowDef::keep(std::vector<std::string_view> items) {
    return m_itemLists.emplace_back(std::move(items));
}

void OwnedWindowDef::add(const ControlDef& control) {
    // The toolkit creates the records from the last one up, so the newest record goes first.
    m_controls.insert(m_controls.begin(), control);
    m_definition.controls = m_controls;
}

void OwnedWindowDef::bind(const Binding& binding) {
    m_bindings.push_back(binding);
    m_definition.bindings = m_bindings;
}

}  // namespace varnick::ui
