// Pieces the module wizard's tests share: temporary folders, whole files,
// and the lines of a function body in a generated source.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wiztest {

// A fresh folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kmr-wizard-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &Path() const { return path_; }
    std::string File(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string ReadFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The lines between the braces of the function whose definition begins with
// the line `head`; empty when there is none.
inline std::vector<std::string> Body(const std::string &source, const std::string &head) {
    const size_t at = source.find("\n" + head + "\n{\n");
    if (at == std::string::npos) return {};
    const size_t start = at + head.size() + 4;
    const size_t end = source.find("\n}\n", start - 1);
    if (end == std::string::npos) return {};
    return Lines(source.substr(start, end + 1 - start));
}

} // namespace wiztest
