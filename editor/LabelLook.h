// How a text label's record turns into what the drawing area shows, and
// back: its text, font and colours. The drawing area and the label editor
// both go through these.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <cstdint>
#include <string>

#include "Label.h"

namespace kmr {

// A label colour as stored: 0x00BBGGRR, or 0x80000000 plus an index into the
// system's colour scheme, of which the few labels use are mapped onto the
// palette (`fallback` for the others).
QColor LabelColour(uint32_t stored, const QPalette &palette, QPalette::ColorRole fallback);
// A colour as a label stores it: 0x00BBGGRR.
uint32_t StoredColour(const QColor &colour);

// A label's text for the screen (Windows-1251 with CR LF line ends in the
// record), and a screen text for the record.
QString LabelText(const std::string &text);
std::string StoredLabelText(const QString &text);

// The font a label is drawn in, and a chosen font written into the record
// (name, height in pixels or size in points, style and pitch).
QFont LabelFont(const LABEL &label);
void SetLabelFont(LABEL &label, const QFont &font);

} // namespace kmr
