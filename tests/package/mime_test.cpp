// The schedule file types as a desktop sees them once the package is in:
// shared-mime-info's own types and ours compiled into one database, read by
// Qt's MIME database and by GLib's detection (`gio info`, what GNOME's file
// manager and `xdg-mime query filetype` go by).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

const QString kSystemTypes = QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml");

class MimeTypes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!QFile::exists(kSystemTypes))
            return;
        s_data = std::make_unique<QTemporaryDir>();
        const QString packages = s_data->path() + QStringLiteral("/mime/packages");
        QDir().mkpath(packages);
        QFile::copy(kSystemTypes, packages + QStringLiteral("/freedesktop.org.xml"));
        QFile::copy(QStringLiteral(TASKGRID_SOURCE_DIR "/data/app.taskgrid.Taskgrid.mime.xml"),
                    packages + QStringLiteral("/app.taskgrid.Taskgrid.xml"));
        QProcess update;
        // A throwaway database needs no syncing to disk, which is most of the time.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PKGSYSTEM_ENABLE_FSYNC"), QStringLiteral("0"));
        update.setProcessEnvironment(env);
        update.start(QStringLiteral("update-mime-database"), {s_data->path() + "/mime"});
        s_ready = update.waitForFinished(60000) && update.exitStatus() == QProcess::NormalExit &&
                  update.exitCode() == 0;
        // Before the first look-up: the database is read once per process.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(s_data->path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(s_data->path() + "/none"));
    }
    static void TearDownTestSuite() { s_data.reset(); }

    // The type GLib's detection gives the file; empty when gio cannot tell.
    static QString glibType(const QString& path)
    {
        QProcess gio;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_DIRS"), s_data->path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), s_data->path() + QStringLiteral("/none"));
        gio.setProcessEnvironment(env);
        gio.start(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"),
                                          QStringLiteral("standard::content-type"), path});
        if (!gio.waitForFinished(30000) || gio.exitCode() != 0)
            return {};
        const QByteArray key = "standard::content-type: ";
        for (const QByteArray& line : gio.readAllStandardOutput().split('\n')) {
            const qsizetype at = line.indexOf(key);
            if (at >= 0)
                return QString::fromUtf8(line.mid(at + key.size()).trimmed());
        }
        return {};
    }

    void SetUp() override
    {
        if (!s_data)
            GTEST_SKIP() << "shared-mime-info is not installed";
        ASSERT_TRUE(s_ready) << "update-mime-database failed";
        ASSERT_TRUE(m_files.isValid());
    }

    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = m_files.path() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    static inline std::unique_ptr<QTemporaryDir> s_data;
    static inline bool s_ready = false;
    QTemporaryDir m_files;
    QMimeDatabase m_db;
};

// A compound file's header, with the CompObj stream's format name where
// Project files have it, in their first sectors.
QByteArray compoundFile(bool project)
{
    QByteArray data(8192, '\0');
    data.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
    if (project)
        data.replace(4400, 14, "MSProject.MPP9");
    return data;
}

const QByteArray kProjectXml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                               "<Project xmlns=\"http://schemas.microsoft.com/project\">"
                               "<Name>plan</Name></Project>\r\n";
const QByteArray kMpx = "MPX,Microsoft Project for Windows,4.0,ANSI\r\n";

} // namespace

TEST_F(MimeTypes, ScheduleFilesByNameAndRenamed)
{
    const struct
    {
        const char* name;
        QByteArray content;
        const char* type;
    } cases[] = {
        {"plan.mpp", compoundFile(true), "application/vnd.ms-project"},
        {"template.MPT", compoundFile(true), "application/vnd.ms-project"},
        // The name is shared with Musepack audio: the content settles it.
        {"plan.mpp", compoundFile(false), "application/vnd.ms-project"},
        {"song.mpp", QByteArray("MPCK\0\0\0\0", 8), "audio/x-musepack"},
        {"renamed", compoundFile(true), "application/vnd.ms-project"},
        {"renamed", compoundFile(false), "application/x-ole-storage"},
        {"plan.mpx", kMpx, "application/x-mpx"},
        {"renamed", kMpx, "application/x-mpx"},
        {"renamed", kProjectXml, "application/x-ms-project+xml"},
        {"notes.txt", kMpx, "text/plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.content.left(12).toHex().toStdString());
        const QString path = write(QString::fromLatin1(c.name), c.content);
        EXPECT_EQ(m_db.mimeTypeForFile(path).name(), QLatin1String(c.type));
        QFile::remove(path);
    }

    // *.xml has two types by name, so the content decides, to Qt as to GLib.
    const QString xml = write(QStringLiteral("plan.xml"), kProjectXml);
    const QMimeType type = m_db.mimeTypeForFile(xml, QMimeDatabase::MatchContent);
    EXPECT_EQ(type.name(), QLatin1String("application/x-ms-project+xml"));
    EXPECT_TRUE(type.inherits(QStringLiteral("application/xml")));
    EXPECT_TRUE(m_db.mimeTypeForFile(xml).inherits(QStringLiteral("application/xml")));
}

// GLib looks inside a file only when its name leaves a choice: a Project XML
// file named *.xml is a Project file to it, any other *.xml file stays XML.
TEST_F(MimeTypes, GLibDetection)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    const char* xml = "application/xml";
    const char* projectXml = "application/x-ms-project+xml";
    const struct
    {
        const char* name;
        QByteArray content;
        const char* glib;
        const char* qt; // Qt's default match
    } cases[] = {
        {"plan.mpp", compoundFile(true), "application/vnd.ms-project",
         "application/vnd.ms-project"},
        {"template.mpt", compoundFile(true), "application/vnd.ms-project",
         "application/vnd.ms-project"},
        {"plan.xml", kProjectXml, projectXml, projectXml},
        {"PLAN.XML", kProjectXml, projectXml, projectXml},
        {"renamed", kProjectXml, projectXml, projectXml},
        {"plan.mpx", kMpx, "application/x-mpx", "application/x-mpx"},
        {"notes.xml", "<?xml version=\"1.0\"?>\n<notes><note>Project</note></notes>\n", xml, xml},
        {"headless.xml", "<notes/>\n", xml, xml},
        // A root named Project in no namespace, or in another one, is not theirs.
        {"other.xml", "<?xml version=\"1.0\"?>\n<Project><Name>p</Name></Project>\n", xml, xml},
        {"other2.xml", "<Project xmlns=\"urn:example:plans\"/>\n", xml, xml},
        {"drawing.xml", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n", "image/svg+xml", xml},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QString::fromLatin1(c.name), c.content);
        EXPECT_EQ(glibType(path), QLatin1String(c.glib));
        EXPECT_EQ(m_db.mimeTypeForFile(path).name(), QLatin1String(c.qt));
        QFile::remove(path);
    }
}

TEST_F(MimeTypes, ShippedSamplesAndCorpusFiles)
{
    const QDir samples(QStringLiteral(TASKGRID_SOURCE_DIR "/data/program/Samples"));
    for (const QFileInfo& f : samples.entryInfoList(QDir::Files)) {
        SCOPED_TRACE(f.fileName().toStdString());
        EXPECT_EQ(m_db.mimeTypeForFile(f.filePath(), QMimeDatabase::MatchContent).name(),
                  f.suffix() == QLatin1String("mpx")
                      ? QLatin1String("application/x-mpx")
                      : QLatin1String("application/x-ms-project+xml"));
    }

    const std::filesystem::path corpus = TASKGRID_CORPUS_DIR "/files";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "corpus not present";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        const QString path = QString::fromStdString(entry.path().string());
        if (!path.endsWith(QLatin1String(".mpp"), Qt::CaseInsensitive) &&
            !path.endsWith(QLatin1String(".mpt"), Qt::CaseInsensitive))
            continue;
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(m_db.mimeTypeForFile(path).name(), QLatin1String("application/vnd.ms-project"));
    }
}
