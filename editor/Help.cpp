/*
 * Finds the help tree, picks the page for a topic and language, and shows it in one shared help
 * window. The index path lives in a function-local static that SetHelpFile sets. ShowHelp checks
 * that path, resolves the contents and topic pages through HelpPage, makes the window when none is
 * open, and calls Show. The window is tracked by a QPointer, which turns null when the window is
 * deleted on close, so the next request makes a new one.
 */
#include "Help.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "Folders.h"
#include "Globals.h"
#include "Texts.h"

namespace kmr {

namespace {

QString &HelpIndex() {
    static QString index;
    return index;
}

QPointer<THelpWindow> &OpenWindow() {
    static QPointer<THelpWindow> window;
    return window;
}

bool Readable(const QString &path) {
    QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

// The language of the interface; Russian while no engine runs.
int InterfaceLanguage() {
    const EditorEngine *engine = EditorEngine::Current();
    // Lang 0 maps to the "ru" folder in HelpLanguage.
    return engine ? engine->Params.Lang : 0;
}

} // namespace

void SetHelpFile(const QString &index) { HelpIndex() = index; }
const QString &HelpFile() { return HelpIndex(); }

QString FindHelpFile() {
    // The current folder first; a program working apart from its folder
    // reads the help of its folder.
    const EditorEngine *engine = EditorEngine::Current();
    const QString index = QFile::decodeName(
        QByteArray::fromStdString(ProgramDataFile(engine ? engine->ProgramFolder : std::string(), "Help/index.html")));
    // The path is made absolute, so pages built from it do not depend on later changes of the
    // current folder.
    return Readable(index) ? QFileInfo(index).absoluteFilePath() : QString();
}

QString HelpLanguage(int lang) { return lang == 0 ? QStringLiteral("ru") : QStringLiteral("en"); }

QString HelpPage(const QString &index, int topic, int lang) {
    const QString folder = QFileInfo(index).absolutePath() + QLatin1Char('/');
    const QString language = folder + HelpLanguage(lang) + QLatin1Char('/');
    if (topic > 0) {
        const QString name = QString::number(topic) + QStringLiteral(".html");
        // Example: topic 12, lang 1 and /p/Help/index.html try /p/Help/en/12.html, then
        // /p/Help/12.html.
        for (const QString &page : {language + name, folder + name})
            if (Readable(page)) return page;
    }
    const QString contents = language + QStringLiteral("index.html");
    // A negative topic, like 0, goes straight to the contents.
    return Readable(contents) ? contents : index;
}

void ShowHelp(const QString &index, int topic) {
    // Without a readable index, no window is made or shown.
    if (index.isEmpty() || !Readable(index)) return;
    const int lang = InterfaceLanguage();
    const QString contents = HelpPage(index, 0, lang);
    QPointer<THelpWindow> &window = OpenWindow();
    // A new window gets the contents now; an open one is given them by Show.
    if (!window) window = new THelpWindow(contents);
    window->Show(HelpPage(index, topic, lang), contents);
}

void ShowHelpContents() { ShowHelp(HelpFile(), 0); }
void ShowHelpTopic(int topic) { ShowHelp(HelpFile(), topic); }

THelpWindow::THelpWindow(const QString &contents) : QWidget(nullptr, Qt::Window), contents_(contents) {
    // With WA_DeleteOnClose, closing deletes the window, which nulls the QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HelpWindow"));
    resize(720, 560);

    ButtonBack = new QPushButton(this);
    ButtonForward = new QPushButton(this);
    ButtonContents = new QPushButton(this);
    Browser = new QTextBrowser(this);
    // External links go to the system browser, not to this window.
    Browser->setOpenExternalLinks(true);
    // They stay disabled until the browser reports history in that direction.
    ButtonBack->setEnabled(false);
    ButtonForward->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonBack);
    buttons->addWidget(ButtonForward);
    buttons->addWidget(ButtonContents);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Browser);

    connect(ButtonBack, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(ButtonForward, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    connect(ButtonContents, &QPushButton::clicked, this,
            [this] { Browser->setSource(QUrl::fromLocalFile(contents_)); });
    connect(Browser, &QTextBrowser::backwardAvailable, ButtonBack, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ButtonForward, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = Browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Kelmora") : title);
    });
}

void THelpWindow::Show(const QString &page, const QString &contents) {
    contents_ = contents;
    // Button texts are refreshed at each Show, so a change of interface language appears the next
    // time help opens.
    ApplyTexts();
    Browser->setSource(QUrl::fromLocalFile(page));
    show();
    // Brings an already open window to the front.
    raise();
    activateWindow();
}

THelpWindow *THelpWindow::Current() { return OpenWindow(); }

void THelpWindow::ApplyTexts() {
    ButtonBack->setText(Text(kTextHelpBack));
    ButtonForward->setText(Text(kTextHelpForward));
    ButtonContents->setText(Text(kMenuContents));
}

} // namespace kmr
