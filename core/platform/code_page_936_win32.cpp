/*
 * Converts between UTF-8 and code page 936 through the Windows conversion functions, with UTF-16
 * in between. Each direction takes two calls with buffers sized from the input. Every step checks
 * for failure, so invalid input, or a character without an exact form, yields nothing rather than
 * a substitute.
 */
#include "core/platform/code_page_936.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <climits>

namespace varnick::codepage936 {
namespace {

constexpr UINT kCodePage = 936;

std::optional<std::wstring> toUtf16(std::string_view utf8) {
    // Empty input is answered here because the conversion functions fail on a zero length, which
    // would otherwise read as an error.
    if (utf8.empty()) {
        return std::wstring();
    }
    // The Windows functions take int lengths, so longer input is refused.
    if (utf8.size() > INT_MAX) {
        return std::nullopt;
    }
    const int sourceLength = static_cast<int>(utf8.size());
    std::wstring utf16(utf8.size(), L'\0');
    // MB_ERR_INVALID_CHARS makes malformed UTF-8 fail instead of turning it into replacement
    // characters; one unit per input byte is always enough room.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), sourceLength, utf16.data(),
                                           static_cast<int>(utf16.size()));
    if (length <= 0) {
        return std::nullopt;
    }
    utf16.resize(static_cast<std::size_t>(length));
    return utf16;
}

}  // namespace

std::optional<std::string> encode(std::string_view utf8) {
    const auto utf16 = toUtf16(utf8);
    if (!utf16) {
        return std::nullopt;
    }
    if (utf16->empty()) {
        return std::string();
    }
    // Code page 936 takes at most two bytes for each UTF-16 unit.
    std::string bytes(utf16->size() * 2, '\0');
    // With WC_NO_BEST_FIT_CHARS, a character without an exact code page 936 form becomes the
    // default character and sets usedDefault, which the check below uses to refuse the text.
    BOOL usedDefault = FALSE;
    const int length =
        WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, utf16->data(), static_cast<int>(utf16->size()),
                            bytes.data(), static_cast<int>(bytes.size()), nullptr, &usedDefault);
    if (length <= 0 || usedDefault) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

std::optional<std::string> decode(std::string_view bytes) {
    // Empty input is returned directly for the same zero-length reason as in toUtf16.
    if (bytes.empty()) {
        return std::string();
    }
    if (bytes.size() > INT_MAX) {
        return std::nullopt;
    }
    std::wstring utf16(bytes.size(), L'\0');
    const int length =
        MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), utf16.data(),
                            static_cast<int>(utf16.size()));
    if (length <= 0) {
        return std::nullopt;
    }
    // Each UTF-16 unit takes at most three UTF-8 bytes.
    std::string utf8(static_cast<std::size_t>(length) * 3, '\0');
    // WC_ERR_INVALID_CHARS makes an unpaired surrogate fail instead of being replaced.
    const int utf8Length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), length, utf8.data(),
                                               static_cast<int>(utf8.size()), nullptr, nullptr);
    if (utf8Length <= 0) {
        return std::nullopt;
    }
    utf8.resize(static_cast<std::size_t>(utf8Length));
    return utf8;
}

}  // namespace varnick::codepage936
