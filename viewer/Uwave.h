// The viewer window: a tool bar with Play, Open and the zoom list over the
// drawing area of the waveform, a horizontal scroll bar through the file and
// five status panels (rate, channels, sample width, frame count, first frame
// shown). What the window shows comes from its WaveView; the window only
// wires the controls to it. Its messages and its file dialog go through
// ExecModal, so tests answer them.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "WaveView.h"

class QComboBox;
class QLabel;
class QScrollBar;
class QToolBar;
class QToolButton;

namespace oscilla {

// The drawing area: paints its WaveView and hands size changes and the
// mouse wheel to the window.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    TPaintBox(const WaveView &view, QWidget *parent);

signals:
    void Resized();
    void Wheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    const WaveView &view_;
};

class TMain : public QDialog {
    Q_OBJECT
public:
    // The texts of the viewer's messages; their title is the file's name.
    static const QString kNotPcmText;
    static const QString kUnreadableText;
    static const QString kNameTooLongText;

    explicit TMain(QWidget *owner);
    ~TMain() override; // FormDestroy: the temporary files go with View

    // Loads `filename` and shows it from its first frame at zoom 1; false
    // after the message that says why not, with the caption and the panels
    // left empty.
    bool LoadFile(const char *filename);

    void ButtonPlayClick();
    // Asks for another wave file; one that does not load gives way to the
    // file shown before.
    void ButtonOpenClick();
    void ComboBoxChange(int index);
    void ScrollBarChange(int position);
    // Sets the scroll bar's range and steps for the drawing area's width and
    // the zoom.
    void Rescale();
    // The mouse wheel over the drawing area: scrolls by the arrow step per
    // notch; with Ctrl, moves one zoom step per notch (up: fewer frames per
    // column).
    void WheelTurned(QPoint angleDelta, Qt::KeyboardModifiers modifiers);

    WaveView View;

    QToolBar *ToolBar1;
    QToolButton *ButtonPlay;
    QToolButton *ButtonOpen;
    QComboBox *ComboBox;
    TPaintBox *PaintBox;
    QScrollBar *ScrollBar;
    QWidget *StatusBar;
    std::array<QLabel *, 5> Panels;

private:
    // A message with the stop icon, titled with the file's name.
    void ShowError(const QString &title, const QString &text);
    void SetPanels(const std::array<QString, 5> &texts);

    int wheelRest_ = 0; // eighths of a degree not yet turned into a notch
};

} // namespace oscilla
