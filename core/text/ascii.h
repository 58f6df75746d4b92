#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace varnick {

// Returns an ASCII capital as its small letter and every other byte as it is: the plugin's and the server's
// comparisons "in any case" (Java's equalsIgnoreCase and toLowerCase on these names) only ever meet ASCII letters.
constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Returns a text with its ASCII capitals made small.
inline std::string asciiLowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), asciiLower);
    return lower;
}

// Returns whether two texts are equal but for the case of their ASCII letters.
inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace varnick
