/*
 * Judges a weapon node's value as the plugin's YAML reading would construct it, and returns a
 * filled message for the first problem found, or nothing. valueProblem takes the text as written
 * on the line and screens its characters, quoting and YAML structure first. scalarProblem takes
 * text already parsed with its style. Both then pass the constructed scalar to kindProblem, which
 * chooses checks by the node's kind. fillParts builds every message, with shownValue cutting long
 * values to kShownCharacters code points.
 */
#include "core/plugin/plugin_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/messages.h"
#include "core/plugin/plugin_yaml.h"
#include "core/plugin/value_grammars.h"
#include "core/text/ascii.h"
#include "core/text/encoding.h"
#include "core/text/utf8.h"

namespace varnick {

namespace {

namespace texts = messages::values;

// How many code points of a value shownValue keeps before cutting it.
constexpr std::size_t kShownCharacters = 24;

// The characters that begin YAML structure where a plain value starts; - ? : only when a blank or nothing follows.
constexpr std::string_view kIndicators = "!&*|>%@`#'\"[]{},";
// These three start structure only when followed by a blank or by nothing, so -5 stays a value
// while - 5 does not.
constexpr std::string_view kIndicatorsBeforeBlank = "-?:";

// Java's text of a Double: the shortest digits that read back, with ".0" on whole numbers.
std::string doubleString(double value) {
    // NaN and infinities are handled first because std::to_chars would write them as nan and inf.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // std::to_chars without a precision writes the shortest form that reads back, so 3.0 gives
    // "3", which then becomes "3.0"; a form that has a point or an exponent is kept as written.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), result.ptr);
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// What the plugin's text of a constructed value reads, for a message.
std::string readAsText(const ConstructedScalar& scalar, std::string_view typed) {
    // Booleans and numbers are shown from the value the reader built; Null and Other are shown as
    // the read-as-nothing text; BigInteger and String fall through to the text as typed.
    switch (scalar.type) {
        case JavaType::Boolean:
            return scalar.truth ? "true" : "false";
        case JavaType::Integer:
        case JavaType::Long:
            return std::to_string(scalar.integer);
        case JavaType::Double:
            return doubleString(scalar.number);
        case JavaType::Null:
        case JavaType::Other:
            return std::string(texts::kReadAsNothing);
        case JavaType::BigInteger:
        case JavaType::String:
            break;
    }
    return std::string(typed);
}

// Whether a YAML integer is written with a leading zero, which makes it octal: 010 is 8.
bool isOctalForm(std::string_view text) {
    // Underscores and signs are dropped first, so "-0_10" becomes "010", which is octal, while "0"
    // alone or "0x1F" are not. Callers use this only once the reader has made an Integer.
    std::string digits;
    for (const char c : text) {
        if (c != '_' && c != '+' && c != '-') {
            digits += c;
        }
    }
    return digits.size() > 1 && digits[0] == '0' && digits[1] != 'x' && digits[1] != 'b';
}

// The choices of a node as a message lists them.
std::string choiceList(const GunNode& node) {
    std::string list;
    for (const std::string_view choice : node.choices) {
        // Choices are joined with the separator shown; none goes before the first.
        list += list.empty() ? "" : "、";
        list += choice;
    }
    return list;
}

// The problem of a whole number outside the node's range.
std::optional<std::string> rangeProblem(const GunNode& node, std::string_view label, std::string_view text,
                                        std::int64_t value) {
    // Both bounds are inclusive. A node with no upper limit gets the message that names only its
    // least value.
    if (value < node.min || value > node.max) {
        return fillParts(
            node.max == kNoUpperLimit ? texts::kBelowLeast : texts::kOutOfRange,
            {label, shownValue(text), node.outOfRange, std::to_string(node.min), std::to_string(node.max)});
    }
    return std::nullopt;
}

// The problem of a number the reader made an Integer of, judged against the form typed and the node's range.
std::optional<std::string> integerProblem(const GunNode& node, std::string_view label, std::string_view text,
                                          const ConstructedScalar& scalar) {
    const std::string shown = shownValue(text);
    // Octal is checked before the range, so "010" is reported as reading 8 even when 8 lies in
    // range.
    if (isOctalForm(text)) {
        return fillParts(texts::kReadAsOctal, {label, shown, std::to_string(scalar.integer)});
    }
    // An Integer whose text holds a colon was not read digit by digit, so the message gives the
    // number it became.
    if (text.find(':') != std::string_view::npos) {
        return fillParts(texts::kReadAsOther, {label, shown, std::to_string(scalar.integer)});
    }
    return rangeProblem(node, label, text, scalar.integer);
}

// The problem of a value the plugin reads as the text of any scalar, then as a whole number: its text must be one
// that Java's Integer.parseInt takes.
std::optional<std::string> wholeNumberTextProblem(const GunNode& node, std::string_view label, std::string_view text,
                                                  const ConstructedScalar& scalar) {
    // An empty value is no problem here; kindProblem has already refused it if the node is
    // required.
    if (text.empty()) {
        return std::nullopt;
    }
    if (scalar.type == JavaType::Integer) {
        return integerProblem(node, label, text, scalar);
    }
    // A quoted "12" is a String, but javaInt still reads it as 12, so only its range is checked.
    // Any other type, such as a Double or a Boolean, gets the not-whole-number message.
    if (scalar.type == JavaType::String) {
        if (const std::optional<std::int32_t> number = javaInt(text)) {
            return rangeProblem(node, label, text, *number);
        }
    }
    return fillParts(texts::kNotWholeNumberText, {label, shownValue(text), node.lostEffect});
}

// The problem of a value by the table the plugin reads the node from.
std::optional<std::string> kindProblem(const GunNode& node, std::string_view label, std::string_view text,
                                       const ConstructedScalar& scalar, const std::optional<ServerVersion>& version) {
    // An empty value on a required node is refused before any kind-specific check.
    const std::string shown = shownValue(text);
    const bool empty = text.empty();
    if (empty && node.required) {
        return fillParts(texts::kRequired, {label, shown, node.lostEffect});
    }
    switch (node.kind) {
        case NodeKind::WeaponName: {
            // The name is fine only when the key the plugin derives equals the typed text. An
            // octal Integer is reported with its key, and a name without a key is shown as its
            // constructed value.
            const std::optional<std::string> key = pluginKeyText(text, ScalarStyle::Plain, false, {});
            if (key == text) {
                return std::nullopt;
            }
            if (scalar.type == JavaType::Integer && isOctalForm(text)) {
                return fillParts(texts::kReadAsOctal, {label, shown, *key});
            }
            return fillParts(texts::kReadAsOther, {label, shown, key ? *key : readAsText(scalar, text)});
        }
        case NodeKind::WholeNumber:
            if (empty) {
                return std::nullopt;
            }
            // An Integer is checked against octal, colon and range. A Long or BigInteger is too
            // large, and anything else is not a whole number.
            if (scalar.type == JavaType::Integer) {
                return integerProblem(node, label, text, scalar);
            }
            if (scalar.type == JavaType::Long || scalar.type == JavaType::BigInteger) {
                return fillParts(texts::kTooLarge, {label, shown, node.lostEffect});
            }
            return fillParts(texts::kNotWholeNumber, {label, shown, node.lostEffect});
        case NodeKind::AnyNumber:
            if (empty) {
                return std::nullopt;
            }
            if (scalar.type == JavaType::Integer) {
                return integerProblem(node, label, text, scalar);
            }
            if (scalar.type == JavaType::Double) {
                // A Double that is not finite, or that was written with a colon, is reported
                // together with its Double text.
                if (!std::isfinite(scalar.number) || text.find(':') != std::string_view::npos) {
                    return fillParts(texts::kReadAsOther, {label, shown, doubleString(scalar.number)});
                }
                return std::nullopt;
            }
            if (scalar.type == JavaType::Long || scalar.type == JavaType::BigInteger) {
                return fillParts(texts::kTooLarge, {label, shown, node.lostEffect});
            }
            return fillParts(texts::kNotNumber, {label, shown, node.lostEffect});
        case NodeKind::Text:
            // Any scalar that is not a String is reported with the text the plugin reads for it.
            if (scalar.type != JavaType::String) {
                return fillParts(texts::kNotText, {label, shown, readAsText(scalar, text)});
            }
            return std::nullopt;
        case NodeKind::HeldName:
            if (scalar.type != JavaType::String) {
                return fillParts(texts::kReadAsOther, {label, shown, readAsText(scalar, text)});
            }
            // Text containing this byte sequence gets the kAttachmentMark message.
            if (text.find("\xE2\x96\xB6") != std::string_view::npos) {
                return fillParts(texts::kAttachmentMark, {label, shown});
            }
            return std::nullopt;
        case NodeKind::Item:
            if (empty) {
                return std::nullopt;
            }
            // "010" reads as 8 and is reported as octal; "+5" reads as 5, which differs from its
            // text, so it is reported as read otherwise.
            if (scalar.type == JavaType::Integer && std::to_string(scalar.integer) != text) {
                return fillParts(isOctalForm(text) ? texts::kReadAsOctal : texts::kReadAsOther,
                                 {label, shown, std::to_string(scalar.integer)});
            }
            // A plain Integer whose digits match its text goes on to isItem like a String; every
            // other type is refused.
            if ((scalar.type != JavaType::Integer && scalar.type != JavaType::String) || !isItem(text)) {
                return fillParts(texts::kNotItem, {label, shown});
            }
            return std::nullopt;
        case NodeKind::Choice:
            if (empty) {
                return std::nullopt;
            }
            // A String must equal one of the node's choices, ignoring ASCII case; otherwise the
            // message lists all choices.
            if (scalar.type != JavaType::String ||
                std::none_of(node.choices.begin(), node.choices.end(),
                             [text](std::string_view known) { return equalsIgnoringAsciiCase(text, known); })) {
                return fillParts(texts::kNotChoice, {label, shown, node.lostEffect, choiceList(node)});
            }
            return std::nullopt;
        case NodeKind::Presence:
            // The plugin only sees that the node is there: a false written here counts as true.
            if (scalar.type == JavaType::Boolean && !scalar.truth) {
                return fillParts(texts::kPresenceFalse, {label, shown});
            }
            return std::nullopt;
        case NodeKind::TrueFalse:
            if (empty) {
                return std::nullopt;
            }
            // An empty value is allowed, but anything written must construct as a Boolean.
            if (scalar.type != JavaType::Boolean) {
                return fillParts(texts::kNotTrueFalse, {label, shown});
            }
            return std::nullopt;
        case NodeKind::WholeNumberText:
            return wholeNumberTextProblem(node, label, text, scalar);
        case NodeKind::BlockType:
            if (empty) {
                return std::nullopt;
            }
            // Same checks as Item, except the name is tested with isBlock and the message carries
            // the node's lostEffect.
            if (scalar.type == JavaType::Integer && std::to_string(scalar.integer) != text) {
                return fillParts(isOctalForm(text) ? texts::kReadAsOctal : texts::kReadAsOther,
                                 {label, shown, std::to_string(scalar.integer)});
            }
            if ((scalar.type != JavaType::Integer && scalar.type != JavaType::String) || !isBlock(text)) {
                return fillParts(texts::kNotBlock, {label, shown, node.lostEffect});
            }
            return std::nullopt;
        // Nothing is checked here; projectileSubtypeFinding judges this node against the weapon's
        // projectile type.
        case NodeKind::ProjectileSubtype:
            return std::nullopt;
        case NodeKind::Sounds:
        case NodeKind::Particles:
        case NodeKind::PotionEffects:
        case NodeKind::Fireworks:
        case NodeKind::RemovalOrDrag:
        case NodeKind::ShopPrice:
        case NodeKind::Enchantment:
        case NodeKind::GroupNames:
        case NodeKind::BreakBlocks:
        case NodeKind::ItemList:
        case NodeKind::MobMultipliers:
        case NodeKind::PotionTriggers:
            if (empty) {
                return std::nullopt;
            }
            // These are read from the text table only: a number or true/false written here is dropped.
            if (node.kind == NodeKind::ItemList && scalar.type == JavaType::Integer) {
                return fillParts(texts::kItemListNumber, {label, shown});
            }
            // A non-String gets the grammar's format message; a String is parsed by its grammar,
            // which may depend on the server version.
            if (scalar.type != JavaType::String) {
                return grammarFormatProblem(node.kind, label, shown);
            }
            return grammarProblem(node.kind, label, text, version);
    }
    // Reached only by a kind value outside the cases above.
    return std::nullopt;
}

}  // namespace

// Only spaces and tabs are trimmed: "  a b\t" gives "a b", and an all-blank text gives an empty
// view.
std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isColourCode(char character) {
    // OR-ing 0x20 lowers an ASCII capital, so 'L' is taken like 'l'. Digits, a to f, k to o, and r
    // are accepted.
    const char lower = static_cast<char>(character | 0x20);
    return (character >= '0' && character <= '9') || (lower >= 'a' && lower <= 'f') || (lower >= 'k' && lower <= 'o') ||
           lower == 'r';
}

bool holdsUnreadableCharacter(std::string_view text) {
    // decodeUtf8At advances at by each decoded character. Any line break, including 0x85, 0x2028
    // and 0x2029, counts as unreadable together with the characters the YAML reader refuses.
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = decodeUtf8At(text, at);
        if (isRefusedByYamlReader(c) || isDefaultIgnorable(c) || c == '\r' || c == '\n' || c == 0x85 || c == 0x2028 ||
            c == 0x2029) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> valueProblem(const GunNode& node, std::string_view written,
                                        const std::optional<ServerVersion>& version) {
    const std::string label = nodeLabel(node);
    // Character screening comes first, so a value holding a control character gets only that
    // message.
    if (holdsUnreadableCharacter(written)) {
        return fillParts(texts::kControl, {label});
    }
    if (node.quoted) {
        // A quoted node's value must open with a double quote. A missing closing quote means a
        // line break cut the value.
        if (written.empty() || written.front() != '"') {
            return fillParts(texts::kUnreadable, {label});
        }
        // The builder closes every quote it opens on the same line, unless a line break in the value moved it.
        if (written.size() < 2 || written.back() != '"') {
            return fillParts(texts::kLineBreak, {label});
        }
        // The inner text is checked as a double-quoted scalar, but only after any inner quote or
        // backslash is refused.
        const std::string_view text = written.substr(1, written.size() - 2);
        if (text.find_first_of("\"\\") != std::string_view::npos) {
            return fillParts(texts::kQuoteOrBackslash, {label});
        }
        return kindProblem(node, label, text, constructScalar(text, ScalarStyle::DoubleQuoted), version);
    }

    const std::string_view text = trimBlanks(written);
    // Blanks around a weapon name are refused outright, while other kinds are judged after
    // trimming.
    if (node.kind == NodeKind::WeaponName && text.size() != written.size()) {
        return fillParts(texts::kBlanksAtEnds, {label});
    }
    // A tab as the first non-space character of the written value is refused, as in "  \t5".
    const std::size_t lead = written.find_first_not_of(' ');
    if (lead != std::string_view::npos && written[lead] == '\t') {
        return fillParts(texts::kTabFirst, {label});
    }
    if (!text.empty()) {
        const char first = text[0];
        // A one-character value counts as followed by nothing, so "-" alone is structure.
        const bool blankAfterFirst = text.size() == 1 || text[1] == ' ' || text[1] == '\t';
        if (kIndicators.find(first) != std::string_view::npos ||
            (blankAfterFirst && kIndicatorsBeforeBlank.find(first) != std::string_view::npos)) {
            // The message names the character that starts the structure.
            return fillParts(texts::kStructureFirst, {label, std::string_view(&text[0], 1)});
        }
        // A # counts as a comment only after a blank, so "a#b" passes.
        if (text.find(" #") != std::string_view::npos || text.find("\t#") != std::string_view::npos) {
            return fillParts(texts::kComment, {label});
        }
        // A colon followed by a blank, or at the end, would make a mapping; "a:b" passes.
        if (text.find(": ") != std::string_view::npos || text.find(":\t") != std::string_view::npos ||
            text.back() == ':') {
            return fillParts(texts::kColon, {label});
        }
    }
    return kindProblem(node, label, text, constructScalar(text, ScalarStyle::Plain), version);
}

std::optional<std::string> scalarProblem(const GunNode& node, std::string_view text, ScalarStyle style,
                                         const std::optional<ServerVersion>& version) {
    // A quoted name is a key the server takes as it stands.
    if (node.kind == NodeKind::WeaponName && style != ScalarStyle::Plain && !text.empty()) {
        return std::nullopt;
    }
    return kindProblem(node, nodeLabel(node), text, constructScalar(text, style), version);
}

// Each & or kSection becomes kSection, and the last colour code found right after one is
// remembered. For example, "&aGun" gives kSection a Gun followed by kSection a. A name without any
// code is wrapped in kSection f on both sides.
std::string processedHeldName(std::string_view heldName) {
    constexpr std::string_view kSection = "\xC2\xA7";
    std::string name;
    std::optional<char> lastCode;
    for (std::size_t i = 0; i < heldName.size(); ++i) {
        const bool ampersand = heldName[i] == '&';
        const bool section = heldName.substr(i, kSection.size()) == kSection;
        if (ampersand || section) {
            name += kSection;
            // A kSection marker spans kSection.size() bytes, so i skips past the rest of it. The
            // code character after it is copied on the next pass.
            i += ampersand ? 0 : kSection.size() - 1;
            if (i + 1 < heldName.size() && isColourCode(heldName[i + 1])) {
                lastCode = heldName[i + 1];
            }
            continue;
        }
        name += heldName[i];
    }
    if (lastCode) {
        return name + std::string(kSection) + *lastCode;
    }
    return std::string(kSection) + "f" + name + std::string(kSection) + "f";
}

std::string fillParts(std::string_view text, std::initializer_list<std::string_view> parts) {
    std::string filled;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A percent sign followed by 1 to 9 is replaced with that part, counted from 1; a number
        // with no part is dropped. With {a, b}, "%2 of %1" gives "b of a", while "%0" and a lone %
        // are copied unchanged.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(text[i + 1] - '1');
            if (index < parts.size()) {
                filled += *(parts.begin() + index);
            }
            ++i;
            continue;
        }
        filled += text[i];
    }
    return filled;
}

std::string shownValue(std::string_view text) {
    std::size_t at = 0;
    // At most kShownCharacters code points are stepped over, so a multibyte character is never
    // split.
    for (std::size_t count = 0; at < text.size() && count < kShownCharacters; ++count) {
        decodeUtf8At(text, at);
    }
    // A text that ends within the limit is returned whole; a longer one is cut and the fixed
    // marker is added.
    if (at >= text.size()) {
        return std::string(text);
    }
    return std::string(text.substr(0, at)) + "\xE2\x80\xA6";
}

}  // namespace varnick
