#include "shell/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <utility>

using namespace taskgrid;

namespace {

// Tests run in test mode, where the store is an INI file on every platform.
QString storeFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
                     QStringLiteral("Taskgrid"))
        .fileName();
}

} // namespace

TEST(SettingsStore, StaysInTheTestLocation)
{
    // Test mode must redirect the store; a test must never write the user's
    // own. Each test process keeps it in a folder of its own.
    EXPECT_TRUE(storeFile().contains(QStringLiteral("/taskgrid-test-")))
        << storeFile().toStdString();
#ifndef _WIN32
    const QString testConfig =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_TRUE(testConfig.contains(QStringLiteral("qttest"))) << testConfig.toStdString();
    EXPECT_TRUE(storeFile().startsWith(testConfig)) << storeFile().toStdString();
#endif
}

TEST(SettingsStore, ReadsDefaultsAndWrittenText)
{
    QFile::remove(storeFile());
    shell::Settings settings;
    const std::pair<shell::Setting, QString> defaults[] = {
        {shell::Settings::kOption4, QStringLiteral("1")},
        {shell::Settings::kOption3, QStringLiteral("0")},
        {shell::Settings::kSnapshot, QString()},
        {shell::Settings::kExtension, QStringLiteral("mpp")},
        {shell::Settings::kLastFolder, QString()},
        {shell::Settings::kColumns, QStringLiteral("name,duration,start,finish")},
    };
    for (const auto& [setting, value] : defaults)
        EXPECT_EQ(settings.read(setting), value) << setting.key.toStdString();

    // Text comes back exactly, whatever it holds; every read sees the last write.
    const QString awkward = QStringLiteral(" @odd, \"quoted\";=[x]\\ ümlaut ");
    settings.write(shell::Settings::kExtension, awkward);
    EXPECT_EQ(settings.read(shell::Settings::kExtension), awkward);
    settings.write(shell::Settings::kExtension, QStringLiteral("mpx"));
    EXPECT_EQ(shell::Settings().read(shell::Settings::kExtension), QStringLiteral("mpx"));
    QFile::remove(storeFile());
}

TEST(SettingsStore, ValueWrittenByAnotherToolIsText)
{
    QFile::remove(storeFile());
    QDir().mkpath(QFileInfo(storeFile()).path());
    {
        QFile file(storeFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nOption4=1,0\nOption3=abc\n");
    }
    shell::Settings settings;
    EXPECT_EQ(settings.read(shell::Settings::kOption4), QStringLiteral("1,0"));
    EXPECT_EQ(settings.read(shell::Settings::kOption3), QStringLiteral("abc"));
    QFile::remove(storeFile());
}
