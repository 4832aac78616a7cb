// The main program of the wizard's tests with windows: Qt's offscreen
// platform, and a settings store in a temporary folder of its own, never the
// user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Strings.h"

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string home = (std::filesystem::temp_directory_path() / "kmr-wizard-home-XXXXXX").string();
    if (!mkdtemp(home.data())) return 1;
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int result;
    {
        QApplication application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        Language.SetFolder(KMR_PROGRAM_DIR);
        result = RUN_ALL_TESTS();
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return result;
}
