#include "Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace kmr {

namespace {

// libjpeg reports a fatal error by calling error_exit, which by default ends
// the process; this one jumps back to the decoder instead. Warnings, and the
// messages libjpeg would print, are dropped.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf back;
    bool warned;
};

void JumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->back, 1);
}

void Silence(j_common_ptr info, int level) {
    // A warning (level -1) means libjpeg met corrupt data and went on; such a
    // picture is not used.
    if (level < 0) reinterpret_cast<ErrorManager *>(info->err)->warned = true;
}

// Everything the jump may skip lives outside the function that calls setjmp,
// so no destructor is bypassed and no local changes between setjmp and
// longjmp.
struct Decoding {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    Picture picture;
    std::vector<uint8_t> row;
};

bool Run(Decoding &d, const uint8_t *data, size_t size) {
    d.info.err = jpeg_std_error(&d.errors.base);
    d.errors.base.error_exit = JumpBack;
    d.errors.base.emit_message = Silence;
    d.errors.warned = false;
    if (setjmp(d.errors.back)) return false;
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
    const J_COLOR_SPACE space = d.info.jpeg_color_space;
    if (space != JCS_GRAYSCALE && space != JCS_RGB && space != JCS_YCbCr) return false;
    if (d.info.image_width == 0 || d.info.image_height == 0 ||
        d.info.image_width > unsigned(kMaxPictureSide) || d.info.image_height > unsigned(kMaxPictureSide))
        return false;
    d.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.info);
    if (d.info.output_components != 3) return false;
    const int width = int(d.info.output_width), height = int(d.info.output_height);
    d.picture.width = width;
    d.picture.height = height;
    d.picture.pixels.assign(size_t(width) * size_t(height), 0);
    d.row.assign(size_t(width) * 3, 0);
    while (d.info.output_scanline < d.info.output_height) {
        const int y = int(d.info.output_scanline);
        JSAMPROW rows[1] = {d.row.data()};
        if (jpeg_read_scanlines(&d.info, rows, 1) != 1) return false;
        uint32_t *pixel = &d.picture.pixels[size_t(y) * size_t(width)];
        for (int x = 0; x < width; ++x) {
            const uint8_t *rgb = &d.row[size_t(x) * 3];
            pixel[x] = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
        }
    }
    jpeg_finish_decompress(&d.info);
    return !d.errors.warned;
}

} // namespace

bool DecodeJpeg(const uint8_t *data, size_t size, Picture &out) {
    // libjpeg reads the size as an unsigned long and needs at least the two
    // markers that begin and end a picture.
    if (!data || size < 4 || size > (size_t(1) << 30)) return false;
    Decoding d;
    const bool ok = Run(d, data, size);
    jpeg_destroy_decompress(&d.info);
    if (!ok) return false;
    out = std::move(d.picture);
    return true;
}

} // namespace kmr
