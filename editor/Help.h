// The program's help: an HTML tree in "Help/" of the program folder, its
// pages in one folder per language ("Help/ru/" for the Russian interface,
// "Help/en/" for every other), each with its contents "index.html" and one
// page "<topic>.html" per topic number, shown in the program's own help
// window with Back, Forward and Contents. Without the tree help requests do
// nothing.
#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace kmr {

// The contents page of the help in use, "Help/index.html"; empty for none.
void SetHelpFile(const QString &index);
const QString &HelpFile();

// The help found from the current folder: "Help/index.html" when it can be
// opened (from the program folder when the current folder has none),
// otherwise none.
QString FindHelpFile();

// The folder of the pages for interface language `lang`: "ru" for 0,
// "en" for every other.
QString HelpLanguage(int lang);

// The page topic `topic` opens in language `lang`, for the help whose
// contents page is `index`: "<folder of index>/<language>/<topic>.html"
// when it exists, else "<topic>.html" beside `index`; for topic 0 and a
// topic without a page, the contents of the language, "<language>/index.html";
// `index` itself when that does not exist either.
QString HelpPage(const QString &index, int topic, int lang);

// Opens the page of topic `topic` (0: the contents) of the help whose
// contents page is `index`, in the language of the interface. Nothing
// happens when `index` cannot be read.
void ShowHelp(const QString &index, int topic);

// The same for the help in use.
void ShowHelpContents();
void ShowHelpTopic(int topic);

// The help window: the page, and Back, Forward and Contents above it. One
// for the whole program; it stays until closed.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    // `contents` is the contents page of the language shown.
    explicit THelpWindow(const QString &contents);
    // Shows `page`; Contents goes to `contents` from now on.
    void Show(const QString &page, const QString &contents);
    // The window that is open, or null.
    static THelpWindow *Current();

    QTextBrowser *Browser;
    QPushButton *ButtonBack, *ButtonForward, *ButtonContents;

private:
    void ApplyTexts();
    QString contents_;
};

} // namespace kmr
