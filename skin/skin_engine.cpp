#include "skin/skin_engine.h"

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "skin/skin_format.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

using namespace varnick::skin;

static_assert(kPaletteRoleCount == SKINH_ROLE_COUNT);

// No skin comes near this; a larger file is refused rather than read into memory.
constexpr std::size_t kMaximumSkinSize = std::size_t(1) << 20;
constexpr int kMaximumRadius = 16;

// The bytes of the skin described last: the pictures handed out point into them.
struct HeldBytes {
    unsigned char* bytes = nullptr;

    void replace(unsigned char* newer) {
        std::free(bytes);
        bytes = newer;
    }
    ~HeldBytes() { std::free(bytes); }
} g_held;

// Bytes from malloc, released unless handed on.
struct Buffer {
    unsigned char* bytes = nullptr;
    std::size_t size = 0;

    Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() { std::free(bytes); }
    unsigned char* release() { return std::exchange(bytes, nullptr); }
};

// Reads a file of size bytes into buffer through readSome, which reads at most its count of bytes to its address
// and returns how many it read, 0 at the end of the file or -1 on an error. A file that shrank meanwhile is read
// as far as it goes.
template <typename ReadSome>
bool readInto(Buffer& buffer, std::size_t size, ReadSome readSome) {
    buffer.bytes = static_cast<unsigned char*>(std::malloc(size + 1));
    if (buffer.bytes == nullptr) return false;
    std::size_t done = 0;
    while (done < size) {
        const long long count = readSome(buffer.bytes + done, size - done);
        if (count < 0) return false;
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    buffer.size = done;
    return true;
}

#if defined(_WIN32)
struct FileHandle {
    HANDLE handle;
    ~FileHandle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

bool readFile(const char* utf8Path, Buffer& buffer) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path, -1, nullptr, 0);
    if (length <= 0) return false;
    auto* wide = static_cast<wchar_t*>(std::malloc(sizeof(wchar_t) * static_cast<std::size_t>(length)));
    if (wide == nullptr) return false;
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path, -1, wide, length);
    // Others may go on reading, writing or replacing the file meanwhile: the checksum catches a torn read.
    const FileHandle file{CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    std::free(wide);
    LARGE_INTEGER size{};
    if (file.handle == INVALID_HANDLE_VALUE || GetFileType(file.handle) != FILE_TYPE_DISK ||
        !GetFileSizeEx(file.handle, &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > kMaximumSkinSize) {
        return false;
    }
    return readInto(buffer, static_cast<std::size_t>(size.QuadPart), [&](unsigned char* to, std::size_t count) {
        DWORD read = 0;
        return ReadFile(file.handle, to, static_cast<DWORD>(count), &read, nullptr) ? static_cast<long long>(read)
                                                                                    : -1LL;
    });
}
#else
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) close(fd);
    }
};

bool readFile(const char* path, Buffer& buffer) {
    // Without O_NONBLOCK opening a FIFO would wait for a writer; it is refused as no regular file below.
    const FileDescriptor file{open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat status {};
    if (file.fd < 0 || fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<unsigned long long>(status.st_size) > kMaximumSkinSize) {
        return false;
    }
    return readInto(buffer, static_cast<std::size_t>(status.st_size), [&](unsigned char* to, std::size_t count) {
        ssize_t read = -1;
        do {
            read = ::read(file.fd, to, count);
        } while (read < 0 && errno == EINTR);
        return static_cast<long long>(read);
    });
}
#endif

int resultOf(ReadError error) {
    switch (error) {
        case ReadError::None:
            return SKINH_OK;
        case ReadError::NotASkin:
            return SKINH_ERROR_NOT_A_SKIN;
        case ReadError::UnsupportedVersion:
            return SKINH_ERROR_VERSION;
        case ReadError::Corrupt:
            break;
    }
    return SKINH_ERROR_CORRUPT;
}

SkinH_Colour givenColour(const PaletteEntryView& entry) {
    return {1, entry.red, entry.green, entry.blue, entry.alpha};
}

// Sets the look value of a known name from its text; false for a malformed value. Unknown names are skipped, so
// that a newer skin still reads.
bool setLookValue(SkinH_Look& look, const NamedBytes& value) {
    static constexpr struct {
        std::string_view name;
        SkinH_Colour SkinH_Look::*colour;
    } kColours[] = {{"Border", &SkinH_Look::border},
                    {"HoverBorder", &SkinH_Look::hoverBorder},
                    {"FocusBorder", &SkinH_Look::focusBorder},
                    {"PressedBorder", &SkinH_Look::pressedBorder},
                    {"DisabledBorder", &SkinH_Look::disabledBorder},
                    {"FrameBorder", &SkinH_Look::frameBorder},
                    {"ComboSeparator", &SkinH_Look::comboSeparator},
                    {"MarkBorder", &SkinH_Look::markBorder}};
    static constexpr struct {
        std::string_view name;
        int32_t SkinH_Look::*radius;
    } kRadii[] = {{"ButtonRadius", &SkinH_Look::buttonRadius},
                  {"EditRadius", &SkinH_Look::editRadius},
                  {"FrameRadius", &SkinH_Look::frameRadius}};
    for (const auto& known : kColours) {
        if (value.name != known.name) continue;
        PaletteEntryView colour;
        if (!parseColour(value.bytes, false, colour)) return false;
        look.*known.colour = givenColour(colour);
        return true;
    }
    for (const auto& known : kRadii) {
        if (value.name != known.name) continue;
        int radius = -1;
        const char* end = value.bytes.data() + value.bytes.size();
        const auto parsed = std::from_chars(value.bytes.data(), end, radius);
        if (parsed.ec != std::errc() || parsed.ptr != end || radius < 0 || radius > kMaximumRadius) return false;
        look.*known.radius = radius;
        return true;
    }
    return true;
}

void setPicture(SkinH_Look& look, const NamedBytes& picture) {
    static constexpr struct {
        std::string_view name;
        SkinH_Picture SkinH_Look::*picture;
    } kPictures[] = {{"ComboArrow", &SkinH_Look::comboArrow}, {"ComboArrowDisabled", &SkinH_Look::comboArrowDisabled}};
    for (const auto& known : kPictures) {
        if (picture.name != known.name) continue;
        look.*known.picture = {reinterpret_cast<const uint8_t*>(picture.bytes.data()),
                               static_cast<uint32_t>(picture.bytes.size())};
    }
}

// Describes the skin file's bytes in look.
int describe(std::string_view bytes, SkinH_Look& look) {
    SkinSections sections;
    const ReadError error = readSections(bytes, sections);
    if (error != ReadError::None) return resultOf(error);

    SkinH_Look described{};
    described.size = sizeof described;
    if (sections.styleName.size() >= sizeof described.style) return SKINH_ERROR_CORRUPT;
    std::memcpy(described.style, sections.styleName.data(), sections.styleName.size());
    // Entries apply in file order, so a group's own entry after an entry for every group overrides it.
    PaletteEntryView entry;
    for (std::string_view rest = sections.palette; takePaletteEntry(rest, entry);) {
        for (int group = 0; group < SKINH_GROUP_COUNT; ++group) {
            if (entry.group == PaletteGroup::All || static_cast<int>(entry.group) == group + 1) {
                described.palette[group][entry.role] = givenColour(entry);
            }
        }
    }
    described.buttonRadius = described.editRadius = described.frameRadius = -1;
    NamedBytes named;
    for (std::string_view rest = sections.look; takeLookValue(rest, named);) {
        if (!setLookValue(described, named)) return SKINH_ERROR_CORRUPT;
    }
    for (std::string_view rest = sections.pictures; takePicture(rest, named);) setPicture(described, named);
    look = described;
    return SKINH_OK;
}

}  // namespace

extern "C" SKINH_API int SKINH_CALL SkinH_AttachEx(const char* skinFile, SkinH_Look* look) {
    if (skinFile == nullptr || *skinFile == '\0' || look == nullptr || look->size != sizeof(SkinH_Look)) {
        return SKINH_ERROR_ARGUMENT;
    }
    Buffer file;
    if (!readFile(skinFile, file)) return SKINH_ERROR_FILE;
    const int result = describe({reinterpret_cast<const char*>(file.bytes), file.size}, *look);
    if (result == SKINH_OK) g_held.replace(file.release());
    return result;
}
