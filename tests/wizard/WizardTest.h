// Pieces the module wizard's tests share: the lines of a text and of a
// function body in a generated source; temporary folders and whole files
// come from the platform tests' TestFiles.h.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFiles.h"

namespace wiztest {

using kmrtest::ReadText;
using kmrtest::TempDir;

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
