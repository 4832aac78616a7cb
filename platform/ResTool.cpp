// kmr-res: packs pictures and string tables into a resource image, and turns
// a resource image into a C source that a library links in.
//
//   kmr-res pack OUT.res [NAME=PICTURE ...] [--data NAME=FILE ...] [--strings TABLE]
//   kmr-res embed IN.res OUT.c
//
// A PICTURE is a .bmp file (recognised by its "BM" signature) or a text
// picture; it is stored as a bitmap resource NAME. A FILE given with --data
// is stored as it is, as a raw-data resource NAME (a JPEG picture, say).
// TABLE is a string table.
// The C source defines the exported, 4-byte aligned array named
// KMD_RESOURCES_NAME: the image's length as 4 little-endian bytes, then the
// image.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Picture.h"
#include "PicText.h"
#include "Resource.h"
#include "StringTable.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: kmr-res pack OUT.res [NAME=PICTURE ...] [--data NAME=FILE ...] [--strings TABLE]\n"
                 "       kmr-res embed IN.res OUT.c\n");
    return 2;
}

int Error(const std::string &message) {
    std::fprintf(stderr, "kmr-res: %s\n", message.c_str());
    return 1;
}

bool ValidName(const std::string &name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

bool LoadPictureFile(const std::string &path, kmr::Picture &picture, std::string &error) {
    std::vector<uint8_t> bytes;
    if (!kmr::ReadWholeFile(path, bytes)) {
        error = path + ": cannot read the file";
        return false;
    }
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        if (kmr::DecodeBmpFile(bytes.data(), bytes.size(), picture)) return true;
        error = path + ": not a bitmap file this tool can read";
        return false;
    }
    std::string why;
    const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    if (kmr::ParsePicText(text, picture, &why)) return true;
    error = path + ": " + why;
    return false;
}

int Pack(int argc, char **argv) {
    if (argc < 1) return Usage();
    const std::string outPath = argv[0];
    kmr::ResourceWriter writer;
    std::map<std::string, std::string> seen; // upper-cased name -> file
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--strings") {
            if (++i >= argc) return Usage();
            const std::string path = argv[i];
            std::vector<uint8_t> bytes;
            if (!kmr::ReadWholeFile(path, bytes)) return Error(path + ": cannot read the file");
            std::map<unsigned, std::string> table;
            std::string why;
            if (!kmr::ParseStringTable(
                    std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()),
                    table, &why))
                return Error(path + ": " + why);
            for (const auto &[id, text] : table)
                if (!writer.AddString(id, text))
                    return Error(path + ": string " + std::to_string(id) + " is too long");
            continue;
        }
        const bool raw = arg == "--data";
        if (raw && ++i >= argc) return Usage();
        const std::string entry = argv[i];
        const char *kind = raw ? "data" : "picture";
        const size_t eq = entry.find('=');
        if (eq == std::string::npos)
            return Error(std::string("expected NAME=") + (raw ? "FILE" : "PICTURE") + ", got '" + entry + "'");
        const std::string name = entry.substr(0, eq), path = entry.substr(eq + 1);
        if (!ValidName(name))
            return Error(std::string(kind) + " name '" + name + "' must be letters, digits and '_'");
        std::string upper = name;
        for (char &c : upper)
            if (c >= 'a' && c <= 'z') c = char(c - 32);
        if (!seen.emplace(std::string(kind) + ":" + upper, path).second)
            return Error(std::string(kind) + " name '" + name + "' given twice");
        if (raw) {
            std::vector<uint8_t> bytes;
            if (!kmr::ReadWholeFile(path, bytes)) return Error(path + ": cannot read the file");
            if (!writer.AddRaw(kmr::kResRcData, name, std::move(bytes)))
                return Error(path + ": cannot store the file");
            continue;
        }
        kmr::Picture picture;
        std::string why;
        if (!LoadPictureFile(path, picture, why)) return Error(why);
        if (!writer.AddPicture(name, picture)) return Error(path + ": cannot encode the picture");
    }
    if (!writer.WriteFile(outPath)) return Error(outPath + ": cannot write the file");
    return 0;
}

int Embed(int argc, char **argv) {
    if (argc != 2) return Usage();
    const std::string inPath = argv[0], outPath = argv[1];
    std::vector<uint8_t> image;
    if (!kmr::ReadWholeFile(inPath, image)) return Error(inPath + ": cannot read the file");
    kmr::ResourceImage check;
    if (!check.Parse(image.data(), image.size()))
        return Error(inPath + ": not a well-formed resource image");
    if (image.size() > 0xFFFFFFFFu - 4) return Error(inPath + ": too large");

    std::vector<uint8_t> bytes;
    const uint32_t length = uint32_t(image.size());
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(length >> (8 * i)));
    bytes.insert(bytes.end(), image.begin(), image.end());

    std::string src;
    src.reserve(bytes.size() * 6 + 512);
    src += "/* Generated by kmr-res from a resource image; do not edit. */\n"
           "__attribute__((visibility(\"default\"), aligned(4), used))\n"
           "const unsigned char " KMD_RESOURCES_NAME "[] = {\n";
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0) src += "  ";
        src += "0x";
        src += hex[bytes[i] >> 4];
        src += hex[bytes[i] & 15];
        src += (i + 1 == bytes.size()) ? "\n" : (i % 16 == 15 ? ",\n" : ", ");
    }
    src += "};\n";
    if (!kmr::WriteFileAtomically(outPath, reinterpret_cast<const uint8_t *>(src.data()),
                                  src.size()))
        return Error(outPath + ": cannot write the file");
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "pack") return Pack(argc - 2, argv + 2);
    if (command == "embed") return Embed(argc - 2, argv + 2);
    return Usage();
}
