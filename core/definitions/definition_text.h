#pragma once

#include <string>
#include <string_view>

namespace varnick {

// Assembles weapon-definition text: lines joined by CR LF with none after the last, the name at column 0, four
// spaces more for each level below it (sections at level 1, their entries at level 2), values inserted unchanged.
class DefinitionText {
public:
    // Adds a line with no text, as the gun definition opens with.
    void emptyLine();

    // Adds the weapon's name line: the name followed by ":".
    void nameLine(std::string_view name);

    // Adds a section line: four spaces, the key and ":" with nothing after it.
    void sectionLine(std::string_view key) { keyLine(key, 1); }

    // Adds a line opening a section at a level: its indentation, the key and ":" with nothing after it.
    void keyLine(std::string_view key, int level);

    // Adds a section line that keeps one blank after its colon.
    void sectionLineWithBlank(std::string_view key);

    // Adds an entry line: the level's indentation (eight spaces at level 2), the key, ": " and the value as it is.
    void entryLine(std::string_view key, std::string_view value, int level = 2);

    // Adds an entry line whose value is wrapped in double quotes, the value itself unchanged.
    void quotedEntryLine(std::string_view key, std::string_view value, int level = 2);

    // Returns the text assembled so far and leaves the builder empty.
    std::string take();

private:
    void startLine(int level);

    std::string m_text;
    bool m_hasLine = false;
};

}  // namespace varnick
