/*
 * Unit tests for the path helpers. FolderPaths fixes the app data folder, so the tests can check
 * how the data folder and the licence and settings file paths are built from it. Temporary folders
 * check that ensureFolder creates missing parents, does nothing for a folder that already exists,
 * and throws FileError when a plain file sits on the path. The last test checks that XDG_DATA_HOME
 * steers SystemPaths.
 */
#include "core/platform/Errors.h"
#include "core/platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quilo;

namespace {
// Returns the folder it is given as the app data folder and fixed strings for the rest, so
// deriving paths can be checked without reading the environment.
class FolderPaths : public Paths {
public:
    explicit FolderPaths(QString folder) : m_folder(std::move(folder)) {}
    QString appDataFolder() const override { return m_folder; }
    QString programDir() const override { return QStringLiteral("/opt/quilo/"); }
    QString mailClientCandidate() const override { return {}; }
    QString programFile() const override { return QStringLiteral("/opt/quilo/quilo"); }

private:
    QString m_folder;
};
} // namespace

class TestPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filePathsFollowTheDataFolder();
    void ensureFolderCreatesParents();
    void ensureFolderRefusesAFileInTheWay();
    void systemPathsFollowXdgDataHome();
};

void TestPaths::filePathsFollowTheDataFolder() {
    const FolderPaths paths(QStringLiteral("/home/u/.local/share"));
    const QString data = paths.dataFolder();
    // The data folder is the app data folder plus "licenses/" with a trailing slash; the file
    // names are then appended to it as they stand.
    QCOMPARE(data, QStringLiteral("/home/u/.local/share/licenses/"));
    QCOMPARE(licenceFilePath(data), QStringLiteral("/home/u/.local/share/licenses/license.csv"));
    QCOMPARE(settingsFilePath(data), QStringLiteral("/home/u/.local/share/licenses/ini.dat"));
}

void TestPaths::ensureFolderCreatesParents() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("fresh/share/licenses/"));
    ensureFolder(folder);
    QVERIFY(QFileInfo(folder).isDir());
    ensureFolder(folder); // existing folder: nothing to do
}

void TestPaths::ensureFolderRefusesAFileInTheWay() {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("licenses")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // A plain file named licenses takes the place of the folder, so creating the folder must fail
    // with FileError.
    QVERIFY_THROWS_EXCEPTION(FileError, ensureFolder(dir.filePath(QStringLiteral("licenses/"))));
}

void TestPaths::systemPathsFollowXdgDataHome() {
    QTemporaryDir dir;
    // Set before SystemPaths is built, and never unset, so it stays in place for the rest of this
    // test process.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    SystemPaths paths;
    QCOMPARE(paths.appDataFolder(), dir.path());
    QCOMPARE(paths.dataFolder(), dir.path() + QStringLiteral("/licenses/"));
    QVERIFY(paths.programDir().endsWith(QLatin1Char('/')));
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
