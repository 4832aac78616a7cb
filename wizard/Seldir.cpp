/*
 * A folder chooser dialog. DirectoryListBox shows the path from the root down to one opened
 * folder, followed by that folder's subfolders, and reopens itself at whichever entry is
 * activated; each entry keeps its full path under kPathRole. TFSelDir places the list and three
 * buttons at fixed positions, opens the list at the current working folder, and ends with kOK or
 * kCancel. ButtonCreateClick asks for a name through TDirName, makes that folder inside the opened
 * one and opens it, recording its name in created_.
 */
#include "Seldir.h"

#include <QDir>
#include <QPushButton>
#include <QStyle>

#include "Generator.h"
#include "Seam.h"
#include "Udirname.h"

namespace kmr {

namespace {

// Each item's full path is stored under this role, and both item activation and Directory read it
// back.
constexpr int kPathRole = Qt::UserRole;

} // namespace

DirectoryListBox::DirectoryListBox(QWidget *parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(12);
    connect(this, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { SetDirectory(item->data(0, kPathRole).toString()); });
}

bool DirectoryListBox::SetDirectory(const QString &path) {
    const QDir dir(path);
    // An empty or missing path leaves the list and opened_ as they were.
    if (path.isEmpty() || !dir.exists()) return false;
    opened_ = dir.absolutePath();
    clear();

    auto add = [](QTreeWidgetItem *item, const QIcon &icon, const QString &text, const QString &folder) {
        item->setIcon(0, icon);
        item->setText(0, text);
        item->setData(0, kPathRole, folder);
        item->setToolTip(0, folder);
        return item;
    };
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The way down from the root, then what the opened folder holds.
    QString folder = QStringLiteral("/");
    QTreeWidgetItem *current = add(new QTreeWidgetItem(this), open, folder, folder);
    // SkipEmptyParts drops the empty piece before the leading "/", so each level below the root
    // gets one item, each a child of the one above. For example, "/home/x" gives items "/", "home"
    // and "x" with paths "/", "/home" and "/home/x".
    for (const QString &part : opened_.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // The endsWith test keeps the root's own "/" from being doubled for the first level.
        folder = folder.endsWith(QLatin1Char('/')) ? folder + part : folder + QLatin1Char('/') + part;
        current = add(new QTreeWidgetItem(current), open, part, folder);
    }
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        add(new QTreeWidgetItem(current), closed, name, dir.absoluteFilePath(name));
    expandAll();
    // The opened folder becomes the current item, so Directory returns it until another entry is
    // selected.
    setCurrentItem(current);
    scrollToItem(current, QAbstractItemView::PositionAtTop);
    return true;
}

QString DirectoryListBox::Directory() const {
    const QTreeWidgetItem *item = currentItem();
    // With no current item, Directory falls back to the opened folder.
    return item ? item->data(0, kPathRole).toString() : opened_;
}

TFSelDir::TFSelDir(bool english, QWidget *parent) : QDialog(parent), english_(english) {
    setObjectName(QStringLiteral("FSelDir"));
    setWindowTitle(english ? QStringLiteral("Directory selection") : QStringLiteral("Выбор каталога"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(434, 303);

    DirectoryListBox1 = new DirectoryListBox(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setGeometry(16, 16, 401, 233);
    DirectoryListBox1->SetDirectory(QDir::currentPath());

    ButtonCreate =
        new QPushButton(english ? QStringLiteral("Create directory") : QStringLiteral("&Создать каталог"), this);
    ButtonCreate->setObjectName(QStringLiteral("ButtonCreate"));
    ButtonCreate->setGeometry(16, 262, 170, 30);
    Button2 = new QPushButton(english ? QStringLiteral("Cancel") : QStringLiteral("Отмена"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(228, 262, 90, 30);
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(327, 262, 90, 30);
    Button1->setDefault(true);

    connect(ButtonCreate, &QPushButton::clicked, this, &TFSelDir::ButtonCreateClick);
    connect(Button1, &QPushButton::clicked, this, [this] { done(kOK); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(kCancel); });
}

void TFSelDir::ButtonCreateClick() {
    TDirName ask(english_, this);
    if (ExecModal(ask) != TDirName::kOK) return;
    const QString name = ask.Name();
    // A name that leaves the opened folder creates nothing and opens nothing.
    if (!wizard::IsFolderName(name)) return;
    const QDir base(DirectoryListBox1->Opened());
    // mkdir fails when the folder already exists, and created_ then keeps its old value.
    // SetDirectory still opens the folder when it exists.
    if (base.mkdir(name)) created_ = name;
    DirectoryListBox1->SetDirectory(base.absoluteFilePath(name));
}

} // namespace kmr
