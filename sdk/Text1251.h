// Texts that cross the plug-in boundary (about text, tool tips, descriptor
// labels) are Windows-1251 bytes. Sources are UTF-8, so plug-ins write their
// texts readably and convert them at compile time:
//
//     return KMD_1251("Сумматор сигналов");
//
// A character the code page cannot hold stops the build.
#pragma once

#include <array>
#include <cstddef>

namespace kmd {

// Unicode of the bytes 0x80..0xFF of code page 1251 (0 for the undefined 0x98).
inline constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The code page byte of a Unicode character; only reached at compile time,
// where a failed lookup is a build error.
consteval unsigned char ByteOf1251(char32_t c) {
    if (c < 0x80) return (unsigned char)c;
    for (int i = 0; i < 128; ++i)
        if (kCp1251High[i] != 0 && kCp1251High[i] == c) return (unsigned char)(0x80 + i);
    throw "character not in code page 1251";
}

template <size_t N>
consteval std::array<char, N> To1251(const char (&utf8)[N]) {
    std::array<char, N> out{};
    size_t o = 0;
    for (size_t i = 0; i + 1 < N;) {
        unsigned char b = (unsigned char)utf8[i];
        char32_t c;
        size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (i + len >= N) throw "malformed UTF-8";
        c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; k < len; ++k) c = (c << 6) | ((unsigned char)utf8[i + k] & 0x3F);
        out[o++] = (char)ByteOf1251(c);
        i += len;
    }
    return out;
}

} // namespace kmd

// A NUL-terminated Windows-1251 text with static storage, from a UTF-8 literal.
#define KMD_1251(utf8)                                                                                        \
    ([]() -> const char * {                                                                                   \
        static constexpr auto text = kmd::To1251(utf8);                                                       \
        return text.data();                                                                                   \
    }())
