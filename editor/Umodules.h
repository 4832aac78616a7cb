// The module window: a floating tool window, opened with F12, holding the
// buttons of the module types whose buttons are not on the main window's
// toolbar. A button chooses its type as the one to place next; its context
// menu moves it back to the toolbar or opens the type's help. The window's
// place and size are kept in section "ModWindow" of the settings store.
#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <vector>

#include "Module.h"

class QMenu;
class QAction;
class QToolButton;

namespace kmr {

class SettingsStore;

// What the module window asks of the main window.
class ModuleWindowHost {
public:
    virtual ~ModuleWindowHost() = default;
    virtual AVMODULES &ModuleTypes() = 0;
    // The button pictures, indexed by a type's ToolImage.
    virtual const std::vector<QPixmap> &ButtonPictures() const = 0;
    virtual int ChosenType() const = 0;
    // Whether tool tips are shown ("Hints").
    virtual bool HintsShown() const = 0;
    // A button of the window chose `type`.
    virtual void ChosenInModuleWindow(int type) = 0;
    // The button of `type` goes back to the toolbar.
    virtual void MoveToToolbar(int type) = 0;
};

// The window's place as stored, or its design place where nothing is
// stored, brought onto `screen` (an available screen area): a size larger
// than the screen is cut to it, and a window lying off the screen, wholly
// or in part, is moved onto it.
QRect ModuleWindowPlace(SettingsStore &store, const QRect &screen);
void WriteModuleWindowPlace(SettingsStore &store, const QRect &place);

class TFModules : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonWidth = 31, kButtonHeight = 30;

    // Made with the main window as owner; buttons for the types in PanelPos
    // order whose OnPanel is set; the place read from the settings store.
    TFModules(ModuleWindowHost &host, QWidget *owner);

    // Each button is pressed when its type is `type`, raised otherwise.
    void ShowChoice(int type);
    // Raises every button.
    void ReleaseAll();

    int ButtonCount() const { return int(buttons_.size()); }
    QToolButton *Button(int index) const;
    int Tag(int index) const;

    QMenu *PopupMenuButton;
    QAction *pmButtonRemove, *pmButtonHelp;
    // The type whose button the context menu was opened for; -1 none.
    int ButtonCtx = -1;

    void pmButtonRemoveClick();
    void pmButtonHelpClick();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override; // FormClose
    void resizeEvent(QResizeEvent *event) override;

private:
    void LayOutButtons();

    ModuleWindowHost &host_;
    std::vector<QToolButton *> buttons_;
};

} // namespace kmr
