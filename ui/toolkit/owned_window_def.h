#pragma once

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/window_definition.h"

namespace varnick::ui {

// A window definition made at run time. A WindowDef only views its records and texts, so this object owns them:
// the control records, the bindings, the item lists and every composed text. The definition it gives, and every view
// it hands out, stays valid as long as this object lives, which must be as long as any window opened from it may
// live (open windows are found by their definition's address, so keep one object per generated window).
class OwnedWindowDef {
public:
    // Starts an empty definition with its window record.
    OwnedWindowDef(std::string caption, int width, int height, Colour background);
    OwnedWindowDef(const OwnedWindowDef&) = delete;
    OwnedWindowDef& operator=(const OwnedWindowDef&) = delete;

    // Returns a view of a kept copy of a text.
    std::string_view keep(std::string text);

    // Returns a view of a kept copy of a list of items (whose texts must live as long as this object).
    std::span<const std::string_view> keep(std::vector<std::string_view> items);

    // Adds a control record that is created after every record added before it: it follows them in the Tab order and
    // lies above them among its siblings. A group box must be added before the controls it holds, and no record
    // after a window has been opened from the definition.
    void add(const ControlDef& control);

    // Binds a handler to one event of a control, or of the window itself when the control's name is empty.
    void bind(const Binding& binding);

    // Returns the definition; it holds every record and binding added so far.
    const WindowDef& definition() const { return m_definition; }

private:
    std::deque<std::string> m_texts;  // a deque never moves the strings it holds, so their views stay valid
    std::deque<std::vector<std::string_view>> m_itemLists;
    std::vector<ControlDef> m_controls;  // in stacking order: the last one added first
    std::vector<Binding> m_bindings;
    WindowDef m_definition;
};

}  // namespace varnick::ui
