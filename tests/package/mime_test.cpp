// The schedule file types as a desktop sees them once the package is in:
// shared-mime-info's own types and ours compiled into one database, read by
// Qt's MIME database.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QProcessEnvironment>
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

    // Qt goes by the name alone for *.xml; the content names the kind.
    const QString xml = write(QStringLiteral("plan.xml"), kProjectXml);
    const QMimeType type = m_db.mimeTypeForFile(xml, QMimeDatabase::MatchContent);
    EXPECT_EQ(type.name(), QLatin1String("application/x-ms-project+xml"));
    EXPECT_TRUE(type.inherits(QStringLiteral("application/xml")));
    EXPECT_TRUE(m_db.mimeTypeForFile(xml).inherits(QStringLiteral("application/xml")));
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
