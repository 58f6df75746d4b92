/*
 * Checks texts in the plugin's small value languages the way its Java reader would parse them, and
 * returns the first problem as a sentence filled from the message texts. grammarProblem picks a
 * reader by NodeKind. List kinds go through listProblem, which splits on commas like Java's
 * String.split and hands each entry, blanks removed, to a per-kind check. Two-part kinds go
 * through twoParts. Helpers copy Java's parsing: javaWhole and javaInt for Integer.parseInt,
 * isJavaFloat for Float.parseFloat, and javaSplit for String.split.
 */
#include "core/plugin/value_grammars.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <limits>
#include <vector>

#include "core/messages.h"
#include "core/plugin/plugin_values.h"
#include "core/plugin/sound_names.h"
#include "core/text/ascii.h"

namespace varnick {

namespace {

namespace texts = messages::values;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// An empty text is not digits, so callers refuse "" and a sign with nothing after it through this
// one test.
bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The case of each letter is ignored, so "TRUE" and "False" pass, but " true" with a blank does
// not.
bool isTrueOrFalse(std::string_view text) {
    return equalsIgnoringAsciiCase(text, "true") || equalsIgnoringAsciiCase(text, "false");
}

// A name as Java's enums and the server's registries spell them: a letter, then letters, digits and underscores.
bool isNameShape(std::string_view text) {
    // The first character is tested on its own, so "_A" and "1A" fail while "A1_" passes; an empty
    // text fails.
    return !text.empty() && isLetter(text[0]) &&
           std::all_of(text.begin(), text.end(), [](char c) { return isLetter(c) || isDigit(c) || c == '_'; });
}

bool isUpperCaseName(std::string_view text) {
    // Digits and underscores are allowed, so "SPEED_2" passes; one small letter, as in "Speed",
    // fails.
    return isNameShape(text) && std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The whole number Java's Integer.parseInt or Long.parseLong reads: an optional sign and ASCII digits, in range.
std::optional<std::int64_t> javaWhole(std::string_view text, std::int64_t least, std::int64_t most) {
    // At most one sign is taken off, so "+-5" fails at isDigits below, and "-" alone leaves an
    // empty text that fails the same way.
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    // Leading zeros are accepted ("007" reads 7). A magnitude above 2^64-1 makes from_chars report
    // out of range and is refused.
    if (!isDigits(text) || std::from_chars(text.data(), text.data() + text.size(), magnitude).ec != std::errc()) {
        return std::nullopt;
    }
    // 2^63 is the magnitude of the lowest int64, which cannot be built by negating a positive
    // int64, so it gets its own case.
    constexpr std::uint64_t kLowestMagnitude = std::uint64_t{1} << 63;
    if (negative) {
        if (magnitude > kLowestMagnitude) {
            return std::nullopt;
        }
        // For example "-9223372036854775808" gives magnitude 2^63 and so the lowest int64; "-0"
        // reads as 0.
        const std::int64_t value = magnitude == kLowestMagnitude ? std::numeric_limits<std::int64_t>::min()
                                                                 : -static_cast<std::int64_t>(magnitude);
        // A negative value is compared only with least, a positive one only with most.
        return value >= least ? std::optional<std::int64_t>(value) : std::nullopt;
    }
    // For example javaInt("2147483648") has magnitude 2147483648 above most 2147483647 and gives
    // nothing.
    if (magnitude > static_cast<std::uint64_t>(most)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(magnitude);
}

std::optional<std::int64_t> javaLong(std::string_view text) {
    // The full int64 range is allowed, so only a malformed or overflowing text gives nothing.
    return javaWhole(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

// Skips the characters in a set from a position on; returns how many it skipped.
std::size_t skipAll(std::string_view text, std::size_t& at, bool (*inSet)(char)) {
    // at is moved forward in place, so the caller goes on reading from the first character outside
    // the set.
    const std::size_t start = at;
    while (at < text.size() && inSet(text[at])) {
        ++at;
    }
    return at - start;
}

bool isHexDigit(char c) {
    return isDigit(c) || (asciiLower(c) >= 'a' && asciiLower(c) <= 'f');
}

// Whether Java's Float.parseFloat and Double.valueOf read a text: blanks and control characters at either end
// trimmed; a sign; NaN, Infinity, a decimal with an optional exponent, or a hexadecimal with a binary exponent; then
// at most one of f, F, d, D.
bool isJavaFloat(std::string_view text) {
    // The unsigned cast keeps bytes from 0x80 on, such as UTF-8 sequences, from being taken as
    // blanks and trimmed.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.remove_suffix(1);
    }
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    const std::string_view unsignedPart = text.substr(at);
    // Only these exact spellings with no suffix: "nan" and "NaNf" fall through, count no digits
    // and fail.
    if (unsignedPart == "NaN" || unsignedPart == "Infinity") {
        return true;
    }
    // The test uses the part after the sign, but at indexes the whole text, so at += 2 below steps
    // over the "0x".
    const bool hexadecimal = unsignedPart.size() >= 2 && unsignedPart[0] == '0' && asciiLower(unsignedPart[1]) == 'x';
    std::size_t digits = 0;
    if (hexadecimal) {
        at += 2;
        digits += skipAll(text, at, isHexDigit);
        if (at < text.size() && text[at] == '.') {
            ++at;
            digits += skipAll(text, at, isHexDigit);
        }
        // A hexadecimal number needs its p exponent: "0x1.8" fails and "0x1.8p1" passes. at is
        // left on the 'p' for the exponent step below.
        if (digits == 0 || at >= text.size() || asciiLower(text[at]) != 'p') {
            return false;
        }
    } else {
        // Digits on either side of the point count together, so "1." and ".5" pass and "." alone
        // fails.
        digits += skipAll(text, at, isDigit);
        if (at < text.size() && text[at] == '.') {
            ++at;
            digits += skipAll(text, at, isDigit);
        }
        if (digits == 0) {
            return false;
        }
    }
    // In hexadecimal an 'e' is a digit already skipped, so only 'p' starts its exponent. Exponent
    // digits are always decimal, and "1e" or "1e+" fail for having none.
    if (at < text.size() && (asciiLower(text[at]) == 'e' || (hexadecimal && asciiLower(text[at]) == 'p'))) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (skipAll(text, at, isDigit) == 0) {
            return false;
        }
    }
    // The suffix must be the very last character: "1.5f" passes, while "1.5ff" leaves at short of
    // the end and fails.
    if (at + 1 == text.size() && std::string_view("fFdD").find(text[at]) != std::string_view::npos) {
        ++at;
    }
    return at == text.size();
}

// Java's String.split by one character: the pieces between the separators without the empty ones at the end, and
// an empty text as one empty piece.
std::vector<std::string_view> javaSplit(std::string_view text, char separator) {
    // For example "a,,b,," gives a, "", b, "", "", and the trailing empties go, leaving a, "", b.
    // ",,," leaves no piece at all.
    std::vector<std::string_view> pieces;
    if (text.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        // At the last piece end is npos, and substr clamps the length to the rest of the text.
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    while (!pieces.empty() && pieces.back().empty()) {
        pieces.pop_back();
    }
    return pieces;
}

// Only the space character is removed; tabs and other blanks stay and then fail the checks.
std::string withoutBlanks(std::string_view text) {
    std::string bare;
    std::copy_if(text.begin(), text.end(), std::back_inserter(bare), [](char c) { return c != ' '; });
    return bare;
}

// An entry of a list as a message names it: whole, unless it is longer than any name or entry the plugin knows.
std::string shownEntry(std::string_view entry) {
    // Longer entries go through shownValue instead of being shown whole.
    constexpr std::size_t kLongestShown = 64;
    return entry.size() <= kLongestShown ? std::string(entry) : shownValue(entry);
}

std::string versionText(const ServerVersion& version) {
    // A patch of 0 is left out: {1, 12, 0} reads "1.12" and {1, 12, 2} reads "1.12.2".
    std::string text = std::to_string(version.major) + "." + std::to_string(version.minor);
    if (version.patch != 0) {
        text += "." + std::to_string(version.patch);
    }
    return text;
}

using EntryCheck = std::optional<std::string> (*)(std::string_view label, std::string_view entry,
                                                  const std::optional<ServerVersion>& version);

// The first problem of a comma-separated list whose entries the plugin reads with their blanks removed: an entry
// left empty (a comma too many, or a list of commas), or what the entry's own check finds.
std::optional<std::string> listProblem(std::string_view label, std::string_view text,
                                       const std::optional<ServerVersion>& version, EntryCheck check) {
    const std::vector<std::string_view> entries = javaSplit(text, ',');
    // Split pieces are empty only for a text made of commas alone; an empty text gives one empty
    // piece, which the loop reports.
    if (entries.empty()) {
        return fillParts(texts::kEmptyEntry, {label});
    }
    for (const std::string_view entry : entries) {
        const std::string bare = withoutBlanks(entry);
        if (bare.empty()) {
            return fillParts(texts::kEmptyEntry, {label});
        }
        // The check gets the entry without blanks, so " SMOKE " is checked as "SMOKE". The first
        // problem found ends the scan.
        if (auto problem = check(label, bare, version)) {
            return problem;
        }
    }
    return std::nullopt;
}

std::optional<std::string> soundProblem(std::string_view label, std::string_view entry,
                                        const std::optional<ServerVersion>& version) {
    const std::vector<std::string_view> parts = javaSplit(entry, '-');
    // Four dash-separated parts: a name, two floats and a long. "-1-1-0" has an empty name, and
    // "X-1-1-" loses its empty last part and has three.
    if (parts.size() != 4 || parts[0].empty()) {
        return fillParts(texts::kSoundFormat, {label, shownEntry(entry)});
    }
    // Checking first against any version tells a name that no server plays apart from one that
    // only this server lacks.
    if (!playsSound(parts[0], std::nullopt)) {
        return fillParts(texts::kSoundNameOnNoVersion, {label, shownEntry(parts[0])});
    }
    if (!playsSound(parts[0], version)) {
        // version is never empty here: with no version this call equals the one above, which
        // already passed.
        return fillParts(texts::kSoundNameOnVersion, {label, shownEntry(parts[0]), versionText(*version)});
    }
    // The numbers are checked only once the name is known, so a bad name is reported before a bad
    // number.
    if (!isJavaFloat(parts[1]) || !isJavaFloat(parts[2]) || !javaLong(parts[3])) {
        return fillParts(texts::kSoundNumber, {label, shownEntry(entry)});
    }
    return std::nullopt;
}

std::optional<std::string> particleProblem(std::string_view label, std::string_view entry,
                                           const std::optional<ServerVersion>&) {
    constexpr std::string_view kAlone[] = {"smoke", "lightning", "explosion"};
    constexpr std::string_view kWithNumber[] = {"potion_splash", "block_break", "flames"};
    const std::vector<std::string_view> parts = javaSplit(entry, '-');
    // parts is empty only for an entry of dashes alone. The name is compared in small letters, so
    // "SMOKE" and "Flames" are known.
    const std::string name = parts.empty() ? std::string() : asciiLowered(parts[0]);
    const bool alone = std::find(std::begin(kAlone), std::end(kAlone), name) != std::end(kAlone);
    const bool withNumber = std::find(std::begin(kWithNumber), std::end(kWithNumber), name) != std::end(kWithNumber);
    if (parts.size() == 1 && alone) {
        return std::nullopt;
    }
    if (parts.size() == 1 && withNumber) {
        // The message shows the name as typed in parts[0], not its small-letter form.
        return fillParts(texts::kParticleNeedsNumber, {label, shownEntry(entry), {}, parts[0]});
    }
    if (parts.size() == 2 && alone) {
        return fillParts(texts::kParticleTakesNoNumber, {label, shownEntry(entry), {}, parts[0]});
    }
    // Reached only by two parts with a number-taking name, or by an unknown name or a wrong count
    // of parts.
    if (parts.size() != 2 || !withNumber) {
        return fillParts(texts::kParticleUnknown, {label, shownEntry(entry)});
    }
    const std::optional<std::int32_t> number = javaInt(parts[1]);
    if (!number) {
        return fillParts(texts::kParticleNumber, {label, shownEntry(entry)});
    }
    // A block_break number from 256 up is refused: "block_break-300" fails, while "block_break-35"
    // and negative numbers pass.
    if (name == "block_break" && *number >= 256) {
        return fillParts(texts::kParticleBlockId, {label, shownEntry(entry)});
    }
    return std::nullopt;
}

// Which effect names a server knows depends on its version, and no list of them is at hand: only their shape is
// checked.
std::optional<std::string> potionProblem(std::string_view label, std::string_view entry,
                                         const std::optional<ServerVersion>&) {
    const std::vector<std::string_view> parts = javaSplit(entry, '-');
    // Three parts: a name, a whole number, and a level that must be positive.
    if (parts.size() != 3) {
        return fillParts(texts::kPotionFormat, {label, shownEntry(entry)});
    }
    if (!isNameShape(parts[0])) {
        return fillParts(texts::kPotionName, {label, shownEntry(entry)});
    }
    // Both numbers must parse before the level's sign is looked at, so "SPEED-x-0" reports the
    // number and not the level.
    const std::optional<std::int32_t> level = javaInt(parts[2]);
    if (!javaInt(parts[1]) || !level) {
        return fillParts(texts::kPotionNumber, {label, shownEntry(entry)});
    }
    if (*level <= 0) {
        return fillParts(texts::kPotionLevel, {label, shownEntry(entry)});
    }
    return std::nullopt;
}

std::optional<std::string> fireworkProblem(std::string_view label, std::string_view entry,
                                           const std::optional<ServerVersion>&) {
    constexpr std::string_view kTypes[] = {"ball", "ball_large", "star", "burst", "creeper"};
    const std::vector<std::string_view> parts = javaSplit(entry, '-');
    // Six parts: a type, two true/false flags and three colour values.
    if (parts.size() != 6) {
        return fillParts(texts::kFireworkFormat, {label, shownEntry(entry)});
    }
    // The type is compared in small letters, so "BALL_LARGE" is known.
    if (std::find(std::begin(kTypes), std::end(kTypes), asciiLowered(parts[0])) == std::end(kTypes)) {
        return fillParts(texts::kFireworkType, {label, shownEntry(entry)});
    }
    if (!isTrueOrFalse(parts[1]) || !isTrueOrFalse(parts[2])) {
        return fillParts(texts::kFireworkTrueFalse, {label, shownEntry(entry)});
    }
    // Parts 3 to 5 must each read from 0 to 255: "ball-true-false-255-0-0" passes,
    // "ball-true-false-256-0-0" fails.
    for (std::size_t colour = 3; colour < 6; ++colour) {
        const std::optional<std::int32_t> value = javaInt(parts[colour]);
        if (!value || *value < 0 || *value > 255) {
            return fillParts(texts::kFireworkColour, {label, shownEntry(entry)});
        }
    }
    return std::nullopt;
}

// Entity names are the server's exact upper-case ones; with no list of them at hand only their shape is checked.
std::optional<std::string> mobMultiplierProblem(std::string_view label, std::string_view entry,
                                                const std::optional<ServerVersion>&) {
    const std::vector<std::string_view> parts = javaSplit(entry, '-');
    // For example "ZOMBIE-1.5" passes, while "zombie-1.5" and "ZOMBIE-x" fail.
    if (parts.size() != 2 || !isUpperCaseName(parts[0]) || !isJavaFloat(parts[1])) {
        return fillParts(texts::kMobMultiplier, {label, shownEntry(entry)});
    }
    return std::nullopt;
}

std::optional<std::string> groupNameProblem(std::string_view label, std::string_view entry,
                                            const std::optional<ServerVersion>&) {
    // The plugin looks a group up by a dotted path, which a dot in its name would break.
    if (entry.find('.') != std::string_view::npos) {
        return fillParts(texts::kGroupNames, {label, shownEntry(entry)});
    }
    return std::nullopt;
}

// The plugin's own two-part texts: exactly one dash, and no blank, which these readers do not remove.
std::optional<std::array<std::string_view, 2>> twoParts(std::string_view text) {
    // A trailing dash is dropped as Java's split drops it, so "5-true-" still gives two parts.
    // "-true" gives an empty first part, which the callers' number and item checks refuse.
    const std::vector<std::string_view> parts = javaSplit(text, '-');
    if (parts.size() != 2 || text.find(' ') != std::string_view::npos) {
        return std::nullopt;
    }
    return std::array<std::string_view, 2>{parts[0], parts[1]};
}

// A comma-separated list of items without blanks, the way Bonus_Drops and Break_Blocks name them.
std::optional<std::string> itemListProblem(std::string_view label, std::string_view text,
                                           std::string_view notItemText) {
    // Unlike listProblem, blanks are not removed here, so " STONE" reaches isItem and fails its
    // name shape.
    const std::vector<std::string_view> items = javaSplit(text, ',');
    if (items.empty()) {
        return fillParts(texts::kEmptyEntry, {label});
    }
    for (const std::string_view item : items) {
        if (item.empty()) {
            return fillParts(texts::kEmptyEntry, {label});
        }
        if (!isItem(item)) {
            // notItemText lets Bonus_Drops and Break_Blocks each name the bad item in their own
            // message.
            return fillParts(notItemText, {label, shownEntry(item)});
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> grammarProblem(NodeKind kind, std::string_view label, std::string_view text,
                                          const std::optional<ServerVersion>& version) {
    // The kinds handled are one list per grammar, four two-part texts, the item list and the
    // trigger text; any other kind gives nothing.
    switch (kind) {
        case NodeKind::Sounds:
            // A sound list loses its blanks as a whole before it is split.
            return listProblem(label, withoutBlanks(text), version, soundProblem);
        case NodeKind::Particles:
            return listProblem(label, text, version, particleProblem);
        case NodeKind::PotionEffects:
            return listProblem(label, text, version, potionProblem);
        case NodeKind::Fireworks:
            return listProblem(label, text, version, fireworkProblem);
        case NodeKind::MobMultipliers:
            return listProblem(label, text, version, mobMultiplierProblem);
        case NodeKind::GroupNames:
            return listProblem(label, text, version, groupNameProblem);
        case NodeKind::RemovalOrDrag: {
            const auto parts = twoParts(text);
            // The first part must be a whole number and the second true or false, as in "5-true".
            if (!parts || !javaInt((*parts)[0]) || !isTrueOrFalse((*parts)[1])) {
                return fillParts(texts::kRemovalOrDrag, {label, shownValue(text)});
            }
            return std::nullopt;
        }
        case NodeKind::ShopPrice: {
            // A bare amount would be a number, which the plugin drops: the caller refuses what is no String.
            const auto parts = twoParts(text);
            if (!parts || !isItem((*parts)[0]) || !javaInt((*parts)[1])) {
                return fillParts(texts::kShopPrice, {label, shownValue(text)});
            }
            return std::nullopt;
        }
        case NodeKind::Enchantment: {
            // The server's enchantment names vary by version; only the exact upper-case shape is checked.
            const auto parts = twoParts(text);
            if (!parts || !isUpperCaseName((*parts)[0]) || !javaInt((*parts)[1])) {
                return fillParts(texts::kEnchantment, {label, shownValue(text)});
            }
            return std::nullopt;
        }
        case NodeKind::BreakBlocks: {
            const auto parts = twoParts(text);
            // The item list is the second part; having exactly one dash means the item list itself
            // cannot hold one.
            if (!parts || !isTrueOrFalse((*parts)[0])) {
                return fillParts(texts::kBreakBlocks, {label, shownValue(text)});
            }
            // A bad item is reported with the Break_Blocks message, filled with the item in place
            // of the whole value.
            return itemListProblem(label, (*parts)[1], texts::kBreakBlocks);
        }
        case NodeKind::ItemList:
            return itemListProblem(label, text, texts::kItemList);
        case NodeKind::PotionTriggers: {
            constexpr std::string_view kTriggers[] = {"shoot", "reload", "hit", "head", "back", "crit"};
            const std::string lower = asciiLowered(text);
            // A trigger word anywhere in the text, in any case, is enough: "on_shoot" passes, and
            // so does "headshot" for containing "head".
            if (std::none_of(std::begin(kTriggers), std::end(kTriggers),
                             [&lower](std::string_view trigger) { return lower.find(trigger) != std::string::npos; })) {
                return fillParts(texts::kPotionTriggers, {label, shownValue(text)});
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

std::string grammarFormatProblem(NodeKind kind, std::string_view label, std::string_view shown) {
    // Each kind gets its general format message; for particles that is the unknown-particle
    // message.
    switch (kind) {
        case NodeKind::Sounds:
            return fillParts(texts::kSoundFormat, {label, shown});
        case NodeKind::Particles:
            return fillParts(texts::kParticleUnknown, {label, shown});
        case NodeKind::PotionEffects:
            return fillParts(texts::kPotionFormat, {label, shown});
        case NodeKind::Fireworks:
            return fillParts(texts::kFireworkFormat, {label, shown});
        case NodeKind::MobMultipliers:
            return fillParts(texts::kMobMultiplier, {label, shown});
        case NodeKind::GroupNames:
            return fillParts(texts::kGroupNames, {label, shown});
        case NodeKind::RemovalOrDrag:
            return fillParts(texts::kRemovalOrDrag, {label, shown});
        case NodeKind::ShopPrice:
            return fillParts(texts::kShopPrice, {label, shown});
        case NodeKind::Enchantment:
            return fillParts(texts::kEnchantment, {label, shown});
        case NodeKind::BreakBlocks:
            return fillParts(texts::kBreakBlocks, {label, shown});
        case NodeKind::ItemList:
            return fillParts(texts::kItemList, {label, shown});
        case NodeKind::PotionTriggers:
            return fillParts(texts::kPotionTriggers, {label, shown});
        default:
            // A kind with no grammar gets the unreadable message, which is filled with the label
            // alone.
            return fillParts(texts::kUnreadable, {label});
    }
}

bool isItem(std::string_view text) {
    std::string_view item = text;
    // Only the first tilde splits the text, so "1~2~3" has the data "2~3" and fails.
    const std::size_t tilde = text.find('~');
    if (tilde != std::string_view::npos) {
        const std::string_view data = text.substr(tilde + 1);
        int value = 0;
        // Data must be ASCII digits from 0 to 32767: "STONE~" and "1~-1" fail, and overflowing
        // digits make from_chars fail.
        if (!isDigits(data) || std::from_chars(data.data(), data.data() + data.size(), value).ec != std::errc() ||
            value > std::numeric_limits<std::int16_t>::max()) {
            return false;
        }
        item = text.substr(0, tilde);
    }
    // A numeric ID must fit in an int; "99999999999" fails.
    if (isDigits(item)) {
        return javaInt(item).has_value();
    }
    constexpr std::string_view kNamespace = "minecraft:";
    // Only the exact small-letter prefix "minecraft:" is taken off, once; any other namespace
    // keeps its colon and fails the name shape.
    if (item.substr(0, kNamespace.size()) == kNamespace) {
        item.remove_prefix(kNamespace.size());
    }
    return isNameShape(item);
}

bool isBlock(std::string_view text) {
    const std::size_t tilde = text.find('~');
    if (tilde == std::string_view::npos) {
        // Without a tilde an ID that fits an int or a material name is enough.
        return (isDigits(text) && javaInt(text)) || isNameShape(text);
    }
    // Only an ID takes data: a material name with ~data fails on servers from 1.13 on.
    const std::optional<std::int64_t> data = javaWhole(text.substr(tilde + 1), std::numeric_limits<std::int8_t>::min(),
                                                       std::numeric_limits<std::int8_t>::max());
    return isDigits(text.substr(0, tilde)) && javaInt(text.substr(0, tilde)) && data;
}

std::optional<std::int32_t> javaInt(std::string_view text) {
    const std::optional<std::int64_t> value =
        javaWhole(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    if (!value) {
        return std::nullopt;
    }
    // The cast keeps the value, since javaWhole has already held it within the int32 range.
    return static_cast<std::int32_t>(*value);
}

}  // namespace varnick
