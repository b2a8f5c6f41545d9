// gtest main for tests that need a QApplication (offscreen under CTest).
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // CTest runs every test in its own process, several at once: each gets a
    // home of its own, so their settings and documents never meet. Test mode
    // keeps them off the user's own even when run by hand.
    std::string home = (std::filesystem::temp_directory_path() / "taskgrid-test-XXXXXX").string();
    const bool ownHome = ::mkdtemp(home.data()) != nullptr;
    if (ownHome) {
        qputenv("HOME", QByteArray::fromStdString(home));
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CACHE_HOME");
    }
    QStandardPaths::setTestModeEnabled(true);
    int rc = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (ownHome) {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    return rc;
}
