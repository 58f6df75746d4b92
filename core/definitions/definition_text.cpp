/*
 * Implements the builder: every line passes through startLine, which writes CR LF before each line
 * but the first, so none follows the last, then four spaces per level; the public methods append
 * key, colon and value after that, and take hands the text over and clears the first-line flag so
 * the builder starts afresh.
 */
#include "core/definitions/definition_text.h"

#include <utility>

namespace varnick {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kIndentPerLevel = 4;

}  // namespace

void DefinitionText::startLine(int level) {
    if (m_hasLine) {
        m_text += kLineEnd;
    } else {
        // Reserved only on the first line after construction or take.
        m_text.reserve(1024);
        m_hasLine = true;
    }
    m_text.append(kIndentPerLevel * static_cast<std::size_t>(level), ' ');
}

void DefinitionText::emptyLine() {
    startLine(0);
}

void DefinitionText::nameLine(std::string_view name) {
    startLine(0);
    m_text += name;
    m_text += ':';
}

void DefinitionText::keyLine(std::string_view key, int level) {
    startLine(level);
    m_text += key;
    m_text += ':';
}

void DefinitionText::sectionLineWithBlank(std::string_view key) {
    sectionLine(key);
    m_text += ' ';
}

void DefinitionText::entryLine(std::string_view key, std::string_view value, int level) {
    startLine(level);
    m_text += key;
    m_text += ": ";
    m_text += value;
}

void DefinitionText::quotedEntryLine(std::string_view key, std::string_view value, int level) {
    startLine(level);
    m_text += key;
    m_text += ": \"";
    m_text += value;
    m_text += '"';
}

// Clearing the flag makes the next line start without a leading CR LF.
std::string DefinitionText::take() {
    m_hasLine = false;
    return std::exchange(m_text, {});
}

}  // namespace varnick
