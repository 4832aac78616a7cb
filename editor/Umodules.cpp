/*
 * A floating tool window with one checkable button for each module type shown on the panel, in
 * panel order. It reports a click on a button to its ModuleWindowHost, which holds the types, the
 * pictures, the chosen type and the hint setting. Its place is read from the settings store when
 * it is made and written back when it closes. The buttons are laid out again in wrapping rows on
 * every resize. A right click on a button opens a menu that moves that type to the toolbar or
 * shows its help, and the window deletes itself when closed.
 */
#include "Umodules.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

#include "ModuleType.h"
#include "Keys.h"
#include "Settings.h"
#include "Utbctrl.h"

namespace kmr {

namespace {
const QString kSection = QStringLiteral("ModWindow");
// The place used for each key the store lacks, and the size used when the stored one is smaller
// than one button.
const QRect kDesignPlace(643, 102, 144, 340);
} // namespace

QRect ModuleWindowPlace(SettingsStore &store, const QRect &screen) {
    QRect place(store.Integer(kSection, QStringLiteral("Left"), kDesignPlace.left()),
                store.Integer(kSection, QStringLiteral("Top"), kDesignPlace.top()),
                store.Integer(kSection, QStringLiteral("Width"), kDesignPlace.width()),
                store.Integer(kSection, QStringLiteral("Height"), kDesignPlace.height()));
    // A stored size smaller than one button in either direction is replaced whole by the design
    // size.
    if (place.width() < TFModules::kButtonWidth || place.height() < TFModules::kButtonHeight)
        place.setSize(kDesignPlace.size());
    // With no screen known, the stored place is used unchecked.
    if (screen.isEmpty()) return place;
    // The size is cut to the screen first, so each clamp's upper bound is never below its lower
    // one. Example: a screen 1024 wide from 0, width 144 and a stored left of 1000 give
    // clamp(1000, 0, 880), which is 880.
    place.setWidth(std::min(place.width(), screen.width()));
    place.setHeight(std::min(place.height(), screen.height()));
    place.moveLeft(std::clamp(place.left(), screen.left(), screen.right() + 1 - place.width()));
    place.moveTop(std::clamp(place.top(), screen.top(), screen.bottom() + 1 - place.height()));
    return place;
}

void WriteModuleWindowPlace(SettingsStore &store, const QRect &place) {
    store.SetInteger(kSection, QStringLiteral("Top"), place.top());
    store.SetInteger(kSection, QStringLiteral("Left"), place.left());
    store.SetInteger(kSection, QStringLiteral("Height"), place.height());
    store.SetInteger(kSection, QStringLiteral("Width"), place.width());
}

TFModules::TFModules(ModuleWindowHost &host, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), host_(host) {
    setObjectName(QStringLiteral("FModules"));
    // The object is deleted once the window closes; the host's QPointer then reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setMinimumSize(kButtonWidth, kButtonHeight);
    SetHelpContext(this, kMainHelpContext);

    AVMODULES &types = host_.ModuleTypes();
    const std::vector<QPixmap> &pictures = host_.ButtonPictures();
    const int n = types.CountTypes();
    // For each panel position, only the first type with that PanelPos counts: it gets a button if
    // it is OnPanel, and the break ends the search either way, so a later type with the same
    // position gets no button.
    for (int pos = 0; pos < n; ++pos)
        for (int t = 0; t < n; ++t) {
            const MODULE_TYPE &type = types.GetType(t);
            if (type.PanelPos != pos) continue;
            if (type.OnPanel) {
                auto *b = new QToolButton(this);
                b->setCheckable(true);
                b->setAutoRaise(true);
                b->setFixedSize(kButtonWidth, kButtonHeight);
                b->setIconSize(QSize(22, 22));
                // A ToolImage outside the pictures leaves the button without an icon.
                if (type.ToolImage >= 0 && size_t(type.ToolImage) < pictures.size())
                    b->setIcon(QIcon(pictures[size_t(type.ToolImage)]));
                b->setToolTip(TypeToolTip(type));
                b->setChecked(t == host_.ChosenType());
                // The type index kept as "tag" is what Tag, ShowChoice and the right-click menu
                // read back.
                b->setProperty("tag", t);
                b->installEventFilter(this);
                // A click checks only this type's button here, then tells the host the type was
                // chosen.
                connect(b, &QToolButton::clicked, this, [this, t] {
                    ShowChoice(t);
                    host_.ChosenInModuleWindow(t);
                });
                buttons_.push_back(b);
            }
            break;
        }

    // The menu's texts are the window's own, not the language's.
    PopupMenuButton = new QMenu(this);
    pmButtonRemove = PopupMenuButton->addAction(QStringLiteral("Убрать из панели модулей"));
    pmButtonHelp = PopupMenuButton->addAction(QStringLiteral("Помощь"));
    connect(pmButtonRemove, &QAction::triggered, this, &TFModules::pmButtonRemoveClick);
    connect(pmButtonHelp, &QAction::triggered, this, &TFModules::pmButtonHelpClick);

    SettingsStore store;
    // The owner's screen, or else the primary one, bounds the stored place.
    const QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect place = ModuleWindowPlace(store, screen ? screen->availableGeometry() : QRect());
    move(place.topLeft());
    resize(place.size());
    LayOutButtons();
}

QToolButton *TFModules::Button(int index) const {
    // An index out of range gives null, so Tag answers -1 for it.
    return index >= 0 && index < ButtonCount() ? buttons_[size_t(index)] : nullptr;
}

int TFModules::Tag(int index) const {
    const QToolButton *b = Button(index);
    return b ? b->property("tag").toInt() : -1;
}

void TFModules::ShowChoice(int type) {
    // Exactly the buttons tagged `type` end up checked; -1 matches none, which is how ReleaseAll
    // clears them all.
    for (int i = 0; i < ButtonCount(); ++i) buttons_[size_t(i)]->setChecked(Tag(i) == type);
}

void TFModules::ReleaseAll() { ShowChoice(-1); }

void TFModules::pmButtonRemoveClick() {
    AVMODULES &types = host_.ModuleTypes();
    // ButtonCtx holds the tag of the last right-clicked button; a value outside the types is
    // ignored.
    if (ButtonCtx < 0 || ButtonCtx >= types.CountTypes()) return;
    // The main window rebuilds its toolbar, which closes and re-creates this
    // window: nothing of it may be touched after this call.
    host_.MoveToToolbar(ButtonCtx);
}

void TFModules::pmButtonHelpClick() {
    AVMODULES &types = host_.ModuleTypes();
    if (ButtonCtx < 0 || ButtonCtx >= types.CountTypes()) return;
    const MODULE_TYPE &type = types.GetType(ButtonCtx);
    // Help is shown only for a type whose module is loaded.
    if (type.Loaded()) kmr::plugin::Help(type);
}

bool TFModules::event(QEvent *event) {
    // With hints off, tooltip events are swallowed here for the window itself and in eventFilter
    // for its buttons.
    if (event->type() == QEvent::ToolTip && !host_.HintsShown()) return true;
    return QWidget::event(event);
}

bool TFModules::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::ToolTip && !host_.HintsShown()) return true;
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *button = qobject_cast<QToolButton *>(watched);
        if (button && mouse->button() == Qt::RightButton) {
            const int tag = button->property("tag").toInt();
            // Only tags 0 to 1999 open the menu, but any right press on a button is consumed, so
            // it never toggles the button.
            if (tag >= 0 && tag < 2000) {
                ButtonCtx = tag;
                PopupMenuButton->popup(mouse->globalPosition().toPoint());
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFModules::closeEvent(QCloseEvent *event) {
    SettingsStore store;
    // The place is written to the same section that ModuleWindowPlace reads.
    WriteModuleWindowPlace(store, QRect(pos(), size()));
    QWidget::closeEvent(event);
}

void TFModules::resizeEvent(QResizeEvent *event) {
    LayOutButtons();
    QWidget::resizeEvent(event);
}

void TFModules::LayOutButtons() {
    // Buttons run in rows as wide as the window, wrapping as a tool bar does.
    const int columns = std::max(1, width() / kButtonWidth);
    for (int i = 0; i < ButtonCount(); ++i)
        buttons_[size_t(i)]->move((i % columns) * kButtonWidth, (i / columns) * kButtonHeight);
}

} // namespace kmr
