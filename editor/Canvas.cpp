/*
 * Keeps the schematic as one persistent image and shows it in a scrolling frame. ImageSurface
 * holds the QImage, which grows with the widget but never shrinks. DrawingArea draws the schematic
 * onto that image only on Redraw or when a resize uncovers new pixels, and copies the image to the
 * screen on each paint event. Mouse presses, moves and releases on the area and on its label
 * widgets go to the CanvasInput, followed by an update so whatever it drew is shown.
 * ScrolledCanvas sizes a holder and the area from the viewport, the hidden top strip and the
 * schematic's extent.
 */
#include "Canvas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "LabelLook.h"
#include "Module.h"
#include "Wire.h"

namespace kmr {

// ---------------------------------------------------------------------------
// ImageSurface

ImageSurface::ImageSurface(uint32_t background) : PixelSurface(background, 0xFF000000) {}

// Each side only grows: with an 800x600 image, Grow(640, 700) gives 800x700, with the old pixels
// copied to the top left. When neither side changes, it returns before allocating anything. A null
// image counts as 0x0, so the first call just makes a background-filled image.
void ImageSurface::Grow(int width, int height) {
    width = std::max(width, Width());
    height = std::max(height, Height());
    if (width == Width() && height == Height()) return;
    QImage grown(width, height, QImage::Format_RGB32);
    grown.fill(QColor::fromRgb(Background()));
    if (!image_.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, image_);
    }
    image_ = grown;
}

void ImageSurface::PaintOn(QPainter &painter, const QRect &area) const {
    painter.drawImage(area.topLeft(), image_, area);
}

// ---------------------------------------------------------------------------
// DrawingArea

DrawingArea::DrawingArea(MODULES &scheme, WIRES &wires, QWidget *parent)
    : QWidget(parent), scheme_(scheme), wires_(wires) {
    // The paint event fills every exposed pixel itself, so Qt does not need to clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Every move counts, with or without a button: the picture that follows
    // the mouse, and the last mouse position the keys act at.
    setMouseTracking(true);
    // Pixels added by Grow and the strips beyond the image take the widget's window colour, so
    // they match the rest of the window.
    surface_.SetBackground(palette().color(QPalette::Window).rgb());
}

// Segments are drawn before instances so that instances cover the wire ends.
void DrawingArea::Redraw() {
    surface_.Clear();
    wires_.DrawAllSegments();
    scheme_.DrawAll();
    update();
}

void DrawingArea::paintEvent(QPaintEvent *event) {
    // An expose only copies the image; the schematic is not drawn again.
    QPainter p(this);
    const QRect area = event->rect();
    // The exposed rect can reach beyond the image, so it is filled first; the intersection keeps
    // the copy inside the image bounds.
    p.fillRect(area, QColor::fromRgb(surface_.Background()));
    surface_.PaintOn(p, area.intersected(QRect(0, 0, surface_.Width(), surface_.Height())));
}

void DrawingArea::resizeEvent(QResizeEvent *event) {
    const int w = surface_.Width(), h = surface_.Height();
    surface_.Grow(event->size().width(), event->size().height());
    // What was cut off at the old edges is drawn; the rest of the image,
    // including anything a gesture in progress shows, stays as it is.
    if ((surface_.Width() != w || surface_.Height() != h) && !held_) {
        wires_.DrawAllSegments();
        scheme_.DrawAll();
    }
    QWidget::resizeEvent(event);
}

void DrawingArea::mousePressEvent(QMouseEvent *event) {
    if (input_) input_->CanvasMouseDown(event->button(), event->position().toPoint());
    update();
}

void DrawingArea::mouseMoveEvent(QMouseEvent *event) {
    if (input_) input_->CanvasMouseMove(event->position().toPoint());
    update();
}

void DrawingArea::mouseReleaseEvent(QMouseEvent *event) {
    if (input_) input_->CanvasMouseUp(event->button(), event->position().toPoint());
    update();
}

// A linear search over the slots; any widget that is not a label gives -1.
int DrawingArea::slotOf(QObject *widget) const {
    for (size_t i = 0; i < labels_.size(); ++i)
        if (labels_[i] == widget) return int(i);
    return -1;
}

// Only the four mouse event types on registered label widgets are taken. They are consumed by
// returning true, so the QLabel never sees them. A double-click falls into the last branch and
// counts as a press.
bool DrawingArea::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const int slot = slotOf(watched);
    if (slot < 0 || !input_) return QWidget::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseMove)
        input_->LabelMouseMove(slot, global);
    else if (type == QEvent::MouseButtonRelease)
        input_->LabelMouseUp(slot);
    else
        input_->LabelMouseDown(slot, mouse->button(), mouse->position().toPoint(), global);
    update();
    return true;
}

QLabel *DrawingArea::LabelWidget(int slot) const {
    return slot >= 0 && slot < LABCLASS::kSlots ? labels_[size_t(slot)] : nullptr;
}

// Any widget already in the slot is deleted first, so recreating a slot leaves no stray child. The
// event filter routes the new widget's mouse events through eventFilter.
void DrawingArea::LabelCreated(int slot, LABEL &label) {
    if (slot < 0 || slot >= LABCLASS::kSlots) return;
    delete labels_[size_t(slot)];
    auto *widget = new QLabel(this);
    widget->installEventFilter(this);
    labels_[size_t(slot)] = widget;
    applyLabel(widget, label);
    widget->show();
}

void DrawingArea::LabelChanged(int slot, LABEL &label) {
    if (QLabel *widget = LabelWidget(slot)) applyLabel(widget, label);
}

void DrawingArea::LabelDeleted(int slot) {
    if (slot < 0 || slot >= LABCLASS::kSlots) return;
    delete labels_[size_t(slot)];
    // The slot is nulled so that LabelWidget and later deletes see no widget.
    labels_[size_t(slot)] = nullptr;
}

void DrawingArea::applyLabel(QLabel *widget, LABEL &label) {
    widget->setText(LabelText(label.Text));
    widget->setFont(LabelFont(label));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, LabelColour(label.FontColor, palette, QPalette::WindowText));
    palette.setColor(QPalette::Window, LabelColour(label.Color, palette, QPalette::Window));
    widget->setPalette(palette);
    // A transparent label paints no background, so the schematic shows through it.
    widget->setAutoFillBackground(!label.Transparent);
    // The text is always aligned to the top; horizontally it follows the record, defaulting to
    // left.
    Qt::Alignment align = Qt::AlignTop;
    if (label.Alignment == AlignRight)
        align |= Qt::AlignRight;
    else if (label.Alignment == AlignCenter)
        align |= Qt::AlignHCenter;
    else
        align |= Qt::AlignLeft;
    widget->setAlignment(align);
    widget->move(label.Left, label.Top);
    if (label.AutoSize) {
        // A label sized to its text keeps the size it took, as the label
        // editor shows it and the project stores it.
        widget->adjustSize();
        label.Width = widget->width();
        label.Height = widget->height();
    } else
        widget->resize(std::max(label.Width, 0), std::max(label.Height, 0));
}

// ---------------------------------------------------------------------------
// ScrolledCanvas

ScrolledCanvas::ScrolledCanvas(DrawingArea *area, QWidget *parent) : QScrollArea(parent), area_(area) {
    setObjectName(QStringLiteral("Scroller"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    // The area hangs from a holder whose top is the area's first row below
    // the toolbar; what lies above it is never shown.
    holder_ = new QWidget;
    holder_->setObjectName(QStringLiteral("CanvasHolder"));
    area_->setParent(holder_);
    setWidget(holder_);
    viewport()->installEventFilter(this);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &ScrolledCanvas::Scrolled);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ScrolledCanvas::Scrolled);
    fit();
}

void ScrolledCanvas::SetHiddenTop(int height) {
    top_ = std::max(height, 0);
    fit();
}

void ScrolledCanvas::SetExtent(QSize extent) {
    extent_ = extent;
    fit();
}

// Example: an area of 1000x900, a top of 40 and a view of 800x700 give 200x160. Neither side goes
// below 0.
QSize ScrolledCanvas::Beyond() const {
    const QSize view = viewport()->size();
    return QSize(std::max(area_->width() - view.width(), 0), std::max(area_->height() - top_ - view.height(), 0));
}

// Example: a view of 800x600 and a top of 40 start at 800x640. An extent of 1000x500 widens this
// to 1128, while 500 fits within 640. The holder becomes 1128x600, and the area 1128x640 at y =
// -40.
void ScrolledCanvas::fit() {
    const QSize view = viewport()->size();
    int width = view.width(), height = view.height() + top_;
    if (extent_.width() > width) width = extent_.width() + kRoom;
    if (extent_.height() > height) height = extent_.height() + kRoom;
    holder_->resize(width, height - top_);
    area_->setGeometry(0, -top_, width, height);
}

bool ScrolledCanvas::eventFilter(QObject *watched, QEvent *event) {
    // The frame's size changes with the window and with its scroll bars.
    if (watched == viewport() && event->type() == QEvent::Resize) fit();
    return QScrollArea::eventFilter(watched, event);
}

void ScrolledCanvas::wheelEvent(QWheelEvent *event) {
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // Shift turns the wheel sideways (some systems turn it themselves).
    const QPoint turned = event->angleDelta();
    // Systems that already turn Shift+wheel sideways report the delta in x with y at zero, so x is
    // used then.
    const int delta = turned.y() != 0 ? turned.y() : turned.x();
    QScrollBar *bar = horizontalScrollBar();
    // One notch is 120: with 3 wheel lines and a single step of 20, a notch moves the bar by 60.
    // Turning the wheel up lowers the value, which scrolls left.
    bar->setValue(bar->value() - delta * QApplication::wheelScrollLines() * bar->singleStep() / 120);
    event->accept();
}

} // namespace kmr
