// Builds a skin file from its source: varnick_skin_pack SOURCE.ini OUTPUT.she. The pictures that the source's
// [Pictures] names are read from PNG files relative to SOURCE.ini.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "skin/skin_format.h"

namespace {

// Reads the whole file as bytes. It returns nullopt when the file cannot be opened or a read fails
// badly, so an empty file still gives an empty string rather than a failure.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

// Exits with 2 on wrong usage and with 1 on any read, parse, picture or write failure. It returns
// 0 only after the output file has been written and closed without error.
int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: varnick_skin_pack SOURCE.ini OUTPUT.she\n";
        return 2;
    }
    const std::filesystem::path sourcePath = argv[1];
    const auto sourceText = readFile(sourcePath);
    if (!sourceText) {
        std::cerr << sourcePath.string() << ": cannot read\n";
        return 1;
    }
    varnick::skin::SkinSource source = varnick::skin::parseSkinSource(*sourceText);
    if (!source.error.empty()) {
        std::cerr << sourcePath.string() << ": " << source.error << '\n';
        return 1;
    }
    for (const auto& file : source.pictureFiles) {
        // Picture paths are taken relative to the source file's directory. Building the path from
        // a u8string makes std::filesystem read the text as UTF-8 rather than in the narrow locale
        // encoding.
        const std::filesystem::path path = sourcePath.parent_path() / std::u8string(file.path.begin(), file.path.end());
        const auto png = readFile(path);
        // Only the PNG signature is checked here, which is the same test takePicture applies when
        // the packed file is read back.
        if (!png || !png->starts_with(varnick::skin::kPngSignature)) {
            std::cerr << path.string() << ": cannot read a PNG picture\n";
            return 1;
        }
        source.skin.pictures.push_back({file.name, *png});
    }
    const std::string packed = varnick::skin::packSkin(source.skin);
    // trunc replaces any existing output file whole.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
    // Closing before the check lets a failure of the final flush show in the stream state.
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
