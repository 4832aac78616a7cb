/*
 * Converts between a label's stored record and Qt's types, in both directions. The stored side is
 * Windows-1251 text with CR LF line ends, colours packed as 0x00BBGGRR or marked as system
 * indices, and a font given by name, pixel height, point size, style bits and pitch. Font sides
 * read or written are held to at most kMaxFontSide.
 */
#include "LabelLook.h"

#include <algorithm>
#include <cstring>

#include "Cp1251.h"

namespace kmr {

namespace {
// Font sides beyond this are taken for damage, not for a wish.
constexpr int kMaxFontSide = 500;
} // namespace

QColor LabelColour(uint32_t stored, const QPalette &palette, QPalette::ColorRole fallback) {
    // When the top bit is set, the low byte picks a palette role and the colour bytes are ignored.
    if (stored & 0x80000000u) {
        switch (stored & 0xFF) {
        case 5: return palette.color(QPalette::Base);
        case 8: return palette.color(QPalette::WindowText);
        case 13: return palette.color(QPalette::Highlight);
        case 14: return palette.color(QPalette::HighlightedText);
        case 15: return palette.color(QPalette::Window);
        case 18: return palette.color(QPalette::ButtonText);
        default: return palette.color(fallback);
        }
    }
    // Red is the low byte. For example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(int(stored & 0xFF), int((stored >> 8) & 0xFF), int((stored >> 16) & 0xFF));
}

uint32_t StoredColour(const QColor &colour) {
    const QColor rgb = colour.toRgb();
    // The top byte stays zero, so a stored colour is never read back as a system index; alpha is
    // dropped.
    return uint32_t(rgb.red()) | uint32_t(rgb.green()) << 8 | uint32_t(rgb.blue()) << 16;
}

QString LabelText(const std::string &text) {
    QString s = QString::fromStdString(Cp1251ToUtf8(text));
    // CR LF becomes LF, so the screen shows a single line break.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

std::string StoredLabelText(const QString &text) {
    QString s = text;
    // Existing CR LF pairs are folded to LF first, so the next step cannot turn them into
    // "\r\r\n".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return Utf8ToCp1251(s.toStdString());
}

QFont LabelFont(const LABEL &label) {
    QFont font(QString::fromStdString(Cp1251ToUtf8(std::string(label.FontName, strnlen(label.FontName, sizeof label.FontName)))));
    // A negative height, meaning pixels, takes precedence. -12 gives 12 pixels and -1000 gives
    // 500. With neither a negative height nor a positive size, the font keeps its default size.
    if (label.FontHeight < 0)
        font.setPixelSize(std::clamp(-label.FontHeight, 1, kMaxFontSide));
    else if (label.FontSize > 0)
        font.setPointSize(std::min(label.FontSize, kMaxFontSide));
    font.setBold(label.FontStyle & StyleBold);
    font.setItalic(label.FontStyle & StyleItalic);
    font.setUnderline(label.FontStyle & StyleUnderline);
    font.setStrikeOut(label.FontStyle & StyleStrikeOut);
    return font;
}

void SetLabelFont(LABEL &label, const QFont &font) {
    // The name as the record holds it: Windows-1251, cut to fit with its
    // terminator.
    const std::string name = Utf8ToCp1251(font.family().toStdString());
    // One byte is kept for the terminator, and the memset zeroes whatever follows the name.
    const size_t length = std::min(name.size(), sizeof label.FontName - 1);
    std::memset(label.FontName, 0, sizeof label.FontName);
    std::memcpy(label.FontName, name.data(), length);
    // A height in pixels is stored negative; a size in points gives the
    // height at the record's resolution.
    const int ppi = label.PixelsPerInch > 0 ? label.PixelsPerInch : 96;
    int points = font.pointSize();
    int pixels = font.pixelSize();
    // Rounded to the nearest value: 12 points at 96 ppi gives (1152 + 36) / 72 = 16 pixels.
    if (pixels <= 0 && points > 0) pixels = (points * ppi + 36) / 72;
    // 16 pixels at 96 ppi gives (1152 + 48) / 96 = 12 points.
    if (points <= 0 && pixels > 0) points = (pixels * 72 + ppi / 2) / ppi;
    // Both forms are always written. A font with neither size set stores 1 for each.
    label.FontHeight = -std::clamp(pixels, 1, kMaxFontSide);
    label.FontSize = std::clamp(points, 1, kMaxFontSide);
    uint8_t style = 0;
    if (font.bold()) style |= StyleBold;
    if (font.italic()) style |= StyleItalic;
    if (font.underline()) style |= StyleUnderline;
    if (font.strikeOut()) style |= StyleStrikeOut;
    label.FontStyle = style;
    // The pitch is stored as 2 for a fixed-pitch font and as 0 otherwise.
    label.Pitch = font.fixedPitch() ? 2 : 0;
}

} // namespace kmr
