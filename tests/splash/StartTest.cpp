// Start.so shows one splash window at a time, centred, with its picture, and
// closes it on request.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include "Library.h"

namespace {

using ShowForm = void (*)(char);

std::vector<QLabel *> SplashWindows() {
    std::vector<QLabel *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("TStart"))
            if (auto *label = qobject_cast<QLabel *>(w)) found.push_back(label);
    return found;
}

} // namespace

TEST(Splash, ShowsOneWindowAndClosesIt) {
    void *library = kmr::LoadLibrary(KMR_START);
    ASSERT_NE(library, nullptr) << kmr::LibraryError();
    auto showForm = reinterpret_cast<ShowForm>(kmr::FindSymbol(library, "ShowForm"));
    ASSERT_NE(showForm, nullptr);

    showForm(1);
    showForm(1);
    std::vector<QLabel *> windows = SplashWindows();
    ASSERT_EQ(windows.size(), 1u);
    QLabel *splash = windows[0];
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(301, 200));
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash->parentWidget(), nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(splash->geometry().center(), screen.center());
    // The picture: 300 x 200, dark at the top-left corner behind the name.
    const QImage picture = splash->pixmap().toImage();
    ASSERT_EQ(picture.size(), QSize(300, 200));
    EXPECT_LT(qGray(picture.pixel(2, 2)), 80);

    showForm(0);
    EXPECT_TRUE(SplashWindows().empty());
    showForm(0); // nothing left to close
    EXPECT_TRUE(SplashWindows().empty());

    showForm(1); // a new window after the first was closed
    EXPECT_EQ(SplashWindows().size(), 1u);
    showForm(0);
    EXPECT_TRUE(SplashWindows().empty());
    kmr::UnloadLibrary(library);
}
