/*
 * Wraps libyaml's pull parser as a stream of YamlEvent values and resolves untagged scalars by the
 * YAML 1.1 rules the plugin's reader applies. YamlEventStream owns a heap-allocated Parser holding
 * libyaml's state, the one live libyaml event and the byte source. libyaml pulls bytes through
 * readFromSource, and next() copies each libyaml event into m_event, whose string views point into
 * that event until the following call deletes it. constructScalar sorts a scalar into a JavaType
 * with regex patterns built once on first use. pluginKeyText builds on it, using integerText and
 * floatText to write a key as Java writes the value.
 */
#include "core/plugin/plugin_yaml.h"

#include <yaml.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <regex>

namespace varnick {

// hasEvent tells whether event holds a parsed event that must be deleted before the next parse or
// at destruction. sourceFailed lets next() tell a read error from bad input, since libyaml reports
// both as a reader error.
struct YamlEventStream::Parser {
    yaml_parser_t parser;
    yaml_event_t event;
    bool hasEvent = false;
    ByteSource source;
    bool sourceFailed = false;
};

namespace {

// libyaml's read handler: returning 1 with sizeRead set passes bytes on, and a size of 0 is taken
// as the end of input. Returning 0 makes libyaml stop with a reader error.
int readFromSource(void* data, unsigned char* buffer, std::size_t size, std::size_t* sizeRead) {
    auto* parser = static_cast<YamlEventStream::Parser*>(data);
    const std::optional<std::size_t> got = parser->source(reinterpret_cast<char*>(buffer), size);
    if (!got) {
        parser->sourceFailed = true;
        return 0;
    }
    *sizeRead = *got;
    return 1;
}

// A missing anchor or tag becomes an empty view; hasAnchor and hasTag keep the difference from a
// present but empty one.
std::string_view text(const yaml_char_t* value) {
    return value == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(value));
}

// Any style libyaml does not name here, such as its any-style value, counts as Plain.
ScalarStyle styleOf(yaml_scalar_style_t style) {
    switch (style) {
        case YAML_SINGLE_QUOTED_SCALAR_STYLE:
            return ScalarStyle::SingleQuoted;
        case YAML_DOUBLE_QUOTED_SCALAR_STYLE:
            return ScalarStyle::DoubleQuoted;
        case YAML_LITERAL_SCALAR_STYLE:
            return ScalarStyle::Literal;
        case YAML_FOLDED_SCALAR_STYLE:
            return ScalarStyle::Folded;
        default:
            return ScalarStyle::Plain;
    }
}

}  // namespace

// The Parser's address is handed to libyaml as the handler's data. It lives behind a unique_ptr,
// so that address stays fixed for the stream's lifetime.
YamlEventStream::YamlEventStream(ByteSource source) : m_parser(new Parser()) {
    m_parser->source = std::move(source);
    yaml_parser_initialize(&m_parser->parser);
    yaml_parser_set_input(&m_parser->parser, readFromSource, m_parser.get());
}

// The last event is freed before the parser, because libyaml allocated it.
YamlEventStream::~YamlEventStream() {
    if (m_parser->hasEvent) {
        yaml_event_delete(&m_parser->event);
    }
    yaml_parser_delete(&m_parser->parser);
}

const YamlEvent* YamlEventStream::next() {
    if (m_failed || m_ended) {
        return nullptr;
    }
    // Deleting the previous event frees the texts that the last returned YamlEvent viewed. This is
    // why an event is only valid until the next call.
    if (m_parser->hasEvent) {
        yaml_event_delete(&m_parser->event);
        m_parser->hasEvent = false;
    }
    yaml_event_t& event = m_parser->event;
    if (!yaml_parser_parse(&m_parser->parser, &event)) {
        const yaml_parser_t& parser = m_parser->parser;
        m_failed = true;
        m_error.sourceFailed = m_parser->sourceFailed;
        m_error.badCharacter = parser.error == YAML_READER_ERROR && !m_parser->sourceFailed;
        m_error.scanner = parser.error == YAML_SCANNER_ERROR;
        m_error.line = parser.problem_mark.line;
        // The context mark means something only when libyaml names a context, so contextLine stays
        // empty otherwise.
        if (parser.context != nullptr) {
            m_error.contextLine = parser.context_mark.line;
        }
        return nullptr;
    }
    m_parser->hasEvent = true;

    // Resetting clears value, style, flow and implicit, so nothing carries over from the previous
    // event.
    m_event = YamlEvent();
    m_event.line = event.start_mark.line;
    m_event.column = event.start_mark.column;
    m_event.endLine = event.end_mark.line;
    m_event.endColumn = event.end_mark.column;
    const yaml_char_t* anchor = nullptr;
    const yaml_char_t* tag = nullptr;
    switch (event.type) {
        case YAML_STREAM_START_EVENT:
            m_event.kind = YamlEventKind::StreamStart;
            break;
        case YAML_STREAM_END_EVENT:
            m_event.kind = YamlEventKind::StreamEnd;
            // StreamEnd is still returned, but m_ended makes every later call return nothing.
            m_ended = true;
            break;
        case YAML_DOCUMENT_START_EVENT:
            m_event.kind = YamlEventKind::DocumentStart;
            m_event.implicit = event.data.document_start.implicit != 0;
            break;
        case YAML_DOCUMENT_END_EVENT:
            m_event.kind = YamlEventKind::DocumentEnd;
            m_event.implicit = event.data.document_end.implicit != 0;
            break;
        case YAML_ALIAS_EVENT:
            m_event.kind = YamlEventKind::Alias;
            anchor = event.data.alias.anchor;
            break;
        case YAML_SCALAR_EVENT:
            m_event.kind = YamlEventKind::Scalar;
            anchor = event.data.scalar.anchor;
            tag = event.data.scalar.tag;
            // The length is used rather than a terminator because a double-quoted "\0" puts a NUL
            // byte inside the value.
            m_event.value =
                std::string_view(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length);
            m_event.style = styleOf(event.data.scalar.style);
            break;
        case YAML_SEQUENCE_START_EVENT:
            m_event.kind = YamlEventKind::SequenceStart;
            anchor = event.data.sequence_start.anchor;
            tag = event.data.sequence_start.tag;
            m_event.flow = event.data.sequence_start.style == YAML_FLOW_SEQUENCE_STYLE;
            break;
        case YAML_SEQUENCE_END_EVENT:
            m_event.kind = YamlEventKind::SequenceEnd;
            break;
        case YAML_MAPPING_START_EVENT:
            m_event.kind = YamlEventKind::MappingStart;
            anchor = event.data.mapping_start.anchor;
            tag = event.data.mapping_start.tag;
            m_event.flow = event.data.mapping_start.style == YAML_FLOW_MAPPING_STYLE;
            break;
        case YAML_MAPPING_END_EVENT:
            m_event.kind = YamlEventKind::MappingEnd;
            break;
        // No event without a parser error is treated as a failure that has no error details.
        case YAML_NO_EVENT:
            m_failed = true;
            return nullptr;
    }
    m_event.hasAnchor = anchor != nullptr;
    m_event.anchor = text(anchor);
    m_event.hasTag = tag != nullptr;
    m_event.tag = text(tag);
    return &m_event;
}

namespace {

// The implicit types of YAML 1.1 as the plugin's reader resolves plain scalars.
const std::regex& boolPattern() {
    static const std::regex pattern("yes|Yes|YES|no|No|NO|true|True|TRUE|false|False|FALSE|on|On|ON|off|Off|OFF");
    return pattern;
}

// Binary, octal (leading 0), decimal, hexadecimal and base 60 (1:30 is 90), each with an optional
// sign and underscores.
const std::regex& intPattern() {
    static const std::regex pattern(
        "[-+]?0b[0-1_]+|[-+]?0[0-7_]+|[-+]?(?:0|[1-9][0-9_]*)|[-+]?0x[0-9a-fA-F_]+|[-+]?[1-9][0-9_]*(?::[0-5]?[0-9])+");
    return pattern;
}

const std::regex& floatPattern() {
    // A decimal needs a point or an exponent: 09 stays text.
    static const std::regex pattern(
        "[-+]?[0-9][0-9_]*\\.[0-9_]*(?:[eE][-+]?[0-9]+)?|[-+]?[0-9][0-9_]*[eE][-+]?[0-9]+|"
        "[-+]?\\.[0-9_]+(?:[eE][-+]?[0-9]+)?|[-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+\\.[0-9_]*|"
        "[-+]?\\.(?:inf|Inf|INF)|\\.(?:nan|NaN|NAN)");
    return pattern;
}

const std::regex& timestampPattern() {
    static const std::regex pattern(
        "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]|[0-9][0-9][0-9][0-9]-[0-9][0-9]?-[0-9][0-9]?(?:[Tt]|[ \\t]+)"
        "[0-9][0-9]?:[0-9][0-9]:[0-9][0-9](?:\\.[0-9]*)?(?:[ \\t]*(?:Z|[-+][0-9][0-9]?(?::[0-9][0-9])?))?");
    return pattern;
}

// Decimal numbers of a form that Java's Double.toString writes back unchanged: at most 15 digits, no exponent.
const std::regex& plainDecimalPattern() {
    // Java switches to exponent form at 10^7 and below 10^-3, and never prints trailing zeros. So
    // 1.5 and 0.001 match, while 1.50, 0.0001 and 12345678.0 do not.
    static const std::regex pattern(
        "-?(?:[1-9][0-9]{0,6}\\.(?:0|[0-9]{0,7}[1-9])|0\\.(?:0|0{0,2}[1-9](?:[0-9]{0,5}[1-9])?))");
    return pattern;
}

// regex_match needs the whole value to match, not a part of it.
bool matches(std::string_view value, const std::regex& pattern) {
    return std::regex_match(value.begin(), value.end(), pattern);
}

// The value of an integer in YAML 1.1 form written in decimal, as Java's Integer, Long and BigInteger write it;
// nothing if it does not fit 64 bits.
std::optional<std::string> integerText(std::string_view value) {
    // Callers pass a value that matched intPattern, so digits is never empty below. Underscores
    // are dropped first: 1_000 is read as 1000.
    std::string digits;
    for (const char c : value) {
        if (c != '_') {
            digits += c;
        }
    }
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.erase(0, 1);
    }
    // Maps a to f (either case) to 10 to 15. The check refuses any step where result * base +
    // digit would pass 2^64 - 1.
    const auto parse = [](std::string_view text, unsigned base) -> std::optional<std::uint64_t> {
        std::uint64_t result = 0;
        for (const char c : text) {
            const unsigned digit = c >= 'a'   ? static_cast<unsigned>(c - 'a' + 10)
                                   : c >= 'A' ? static_cast<unsigned>(c - 'A' + 10)
                                              : static_cast<unsigned>(c - '0');
            if (result > (UINT64_MAX - digit) / base) {
                return std::nullopt;
            }
            result = result * base + digit;
        }
        return result;
    };
    std::optional<std::uint64_t> magnitude;
    if (digits == "0") {
        magnitude = 0;
    } else if (digits.rfind("0b", 0) == 0) {
        magnitude = parse(std::string_view(digits).substr(2), 2);
    } else if (digits.rfind("0x", 0) == 0) {
        magnitude = parse(std::string_view(digits).substr(2), 16);
    } else if (digits[0] == '0') {
        magnitude = parse(digits, 8);
    } else if (digits.find(':') != std::string::npos) {
        std::uint64_t total = 0;
        std::size_t start = 0;
        for (;;) {
            const std::size_t colon = digits.find(':', start);
            const auto part = parse(std::string_view(digits).substr(start, colon - start), 10);
            if (!part || total > (UINT64_MAX - *part) / 60) {
                return std::nullopt;
            }
            total = total * 60 + *part;
            if (colon == std::string::npos) {
                break;
            }
            start = colon + 1;
        }
        magnitude = total;
    } else {
        // Decimal digits are written back as they stand, however large.
        std::string text = negative ? "-" : "";
        return text += digits;
    }
    if (!magnitude) {
        return std::nullopt;
    }
    // A zero keeps no sign: -0 and -0x0 both give "0".
    if (*magnitude == 0) {
        return std::string("0");
    }
    std::string text = negative ? "-" : "";
    return text += std::to_string(*magnitude);
}

std::optional<std::string> floatText(std::string_view value) {
    // The texts Java's Double gives NaN and the infinities. Any other float is kept only when Java
    // would print it back exactly as written.
    if (value == ".nan" || value == ".NaN" || value == ".NAN") {
        return std::string("NaN");
    }
    if (value.find("inf") != std::string_view::npos || value.find("Inf") != std::string_view::npos ||
        value.find("INF") != std::string_view::npos) {
        // The pattern allows a sign only before an infinity, so +.inf gives Infinity and -.inf
        // gives -Infinity.
        return value[0] == '-' ? std::string("-Infinity") : std::string("Infinity");
    }
    if (matches(value, plainDecimalPattern())) {
        return std::string(value);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> pluginKeyText(std::string_view value, ScalarStyle style, bool hasTag, std::string_view tag) {
    if (hasTag) {
        // The str tag and the non-specific "!" keep the text as written. An int tag is read as an
        // integer only when the text has an integer's form. Any other tag gives nothing.
        if (tag == "tag:yaml.org,2002:str" || tag == "!") {
            return std::string(value);
        }
        if (tag == "tag:yaml.org,2002:int" && matches(value, intPattern())) {
            return integerText(value);
        }
        return std::nullopt;
    }
    // Quoted scalars come back as String, so they keep their text as written.
    const ConstructedScalar scalar = constructScalar(value, style);
    switch (scalar.type) {
        case JavaType::String:
            return std::string(value);
        case JavaType::Boolean:
            return std::string(scalar.truth ? "true" : "false");
        case JavaType::Integer:
        case JavaType::Long:
            // The parsed value is printed in decimal: 0x1F gives "31" and 1_000 gives "1000".
            return std::to_string(scalar.integer);
        case JavaType::BigInteger:
            // A plain decimal too large for 64 bits is still written as typed. Hex, octal or base
            // 60 beyond 64 bits gives nothing.
            return integerText(value);
        case JavaType::Double:
            return floatText(value);
        case JavaType::Null:  // a null key is no text: the server fails on it
        case JavaType::Other:
            break;
    }
    return std::nullopt;
}

ConstructedScalar constructScalar(std::string_view value, ScalarStyle style) {
    ConstructedScalar scalar;
    // Every non-plain style keeps the default String type.
    if (style != ScalarStyle::Plain) {
        return scalar;
    }
    // An empty plain value, as in "key:" with nothing after it, is null.
    if (value.empty() || value == "~" || value == "null" || value == "Null" || value == "NULL") {
        scalar.type = JavaType::Null;
        return scalar;
    }
    if (value == "<<") {
        scalar.type = JavaType::Other;
        return scalar;
    }
    // Most values are names that no implicit type can match; their first character tells, as in the plugin's reader.
    const char first = value[0];
    // The first-letter check and the size limit (false is the longest word, at 5) spare the regex
    // on most values.
    if (std::string_view("yYnNtTfFoO").find(first) != std::string_view::npos && value.size() <= 5 &&
        matches(value, boolPattern())) {
        scalar.type = JavaType::Boolean;
        // Words starting with y or t are true. o starts both on and off, so those are compared
        // whole.
        scalar.truth = first == 'y' || first == 'Y' || first == 't' || first == 'T' || value == "on" || value == "On" ||
                       value == "ON";
        return scalar;
    }
    // Only these characters can start an integer or a float; everything else stays String.
    if (std::string_view("-+0123456789.").find(first) == std::string_view::npos) {
        return scalar;
    }
    if (matches(value, intPattern())) {
        // Integer when it fits 32 bits, else Long, else BigInteger, as the reader's integer constructor decides.
        const std::optional<std::string> text = integerText(value);
        std::int64_t number = 0;
        const char* end = text ? text->data() + text->size() : nullptr;
        // An integer larger than 64 bits, whether integerText refused it or from_chars found it
        // out of range, falls to BigInteger. For example, 2147483648 becomes a Long and
        // 9223372036854775808 a BigInteger.
        const auto parsed = text ? std::from_chars(text->data(), end, number) : std::from_chars_result{};
        if (!text || parsed.ec != std::errc() || parsed.ptr != end) {
            scalar.type = JavaType::BigInteger;
            return scalar;
        }
        scalar.integer = number;
        scalar.type = number >= INT32_MIN && number <= INT32_MAX ? JavaType::Integer : JavaType::Long;
        return scalar;
    }
    if (matches(value, floatPattern())) {
        scalar.type = JavaType::Double;
        std::string digits;
        for (const char c : value) {
            if (c != '_') {
                digits += c;
            }
        }
        const bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
            digits.erase(0, 1);
        }
        // The sign stripped above is put back at the end, so -.inf gives negative infinity.
        if (digits.find("inf") != std::string::npos || digits.find("Inf") != std::string::npos ||
            digits.find("INF") != std::string::npos) {
            scalar.number = std::numeric_limits<double>::infinity();
        } else if (digits.find("nan") != std::string::npos || digits.find("NaN") != std::string::npos ||
                   digits.find("NAN") != std::string::npos) {
            scalar.number = std::numeric_limits<double>::quiet_NaN();
        } else {
            // Base 60 parts before the last colon, as the reader's float constructor reads 1:30.5.
            double total = 0;
            std::size_t start = 0;
            for (std::size_t colon; (colon = digits.find(':', start)) != std::string::npos; start = colon + 1) {
                double part = 0;
                std::from_chars(digits.data() + start, digits.data() + colon, part);
                total = total * 60 + part;
            }
            double last = 0;
            std::from_chars(digits.data() + start, digits.data() + digits.size(), last);
            // Base-60 parts build on each other: -1:30.5 gives total 1, last 30.5, and 1 * 60 +
            // 30.5 = 90.5, negated to -90.5.
            scalar.number = start == 0 ? last : total * 60 + last;
        }
        if (negative) {
            scalar.number = -scalar.number;
        }
        return scalar;
    }
    // A date or time, for example 2024-01-01, is Other. Any remaining value, such as 1.2.3, stays
    // a String.
    if (matches(value, timestampPattern())) {
        scalar.type = JavaType::Other;
    }
    return scalar;
}

}  // namespace varnick
