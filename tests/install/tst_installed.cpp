// The program as cmake --install lays it out (the install_tree test fills QUILO_INSTALL_ROOT):
// the version it shows, the help files beside it, the folder it finds them in when started
// through bin/quilo, the icons and the metainfo's release.
#include "core/info/Version.h"
#include "core/platform/Paths.h"
#include "gui/info/ChmFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstring>

namespace {

const QString Root = QStringLiteral(QUILO_INSTALL_ROOT);
const QString ProgramFolder = Root + QStringLiteral("/lib/quilo");
const QString Program = ProgramFolder + QStringLiteral("/quilo");
const QString AppId = QStringLiteral("org.example.quilo");

// Started with this argument, the test program prints the folder in which the program looks
// for its help files, found exactly as the program finds it, and ends.
constexpr const char* PrintProgramDir = "--print-program-dir";

QString Canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

class TestInstalled : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFileInfo(Program).isFile(), qPrintable(Program + QStringLiteral(" is not installed")));
    }

    // The About box reads the version from the program file itself: installing (which
    // rewrites the file's run path) and stripping it must keep the stamp.
    void versionOfInstalledProgram() {
        QCOMPARE(quilo::fileVersionText(Program), QStringLiteral(QUILO_EXPECTED_VERSION));
    }

    void versionSurvivesStripping() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath(QStringLiteral("quilo"));
        QVERIFY(QFile::copy(Program, copy));
        const QString strip = QStringLiteral(QUILO_STRIP);
        QVERIFY2(QFileInfo(strip).isExecutable(), "strip (binutils) not found");
        QProcess process;
        process.start(strip, {QStringLiteral("--strip-all"), copy});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(QFileInfo(copy).size() < QFileInfo(Program).size(), "strip removed nothing");
        QCOMPARE(quilo::fileVersionText(copy), QStringLiteral(QUILO_EXPECTED_VERSION));
    }

    // quilo.chm is the German help, quiloe.chm the English one; each opens at its start page.
    void helpFilesBesideProgram_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << QStringLiteral("quilo.chm") << QStringLiteral("de");
        QTest::newRow("English") << QStringLiteral("quiloe.chm") << QStringLiteral("en");
    }
    void helpFilesBesideProgram() {
        QFETCH(QString, file);
        QFETCH(QString, language);
        quilo::ChmFile help;
        QVERIFY2(help.open(ProgramFolder + QLatin1Char('/') + file), qPrintable(file));
        const QString start = help.pageForContext(0);
        QVERIFY(!start.isEmpty());
        const std::optional<QByteArray> page = help.read(start);
        QVERIFY(page.has_value());
        QVERIFY2(page->contains(QStringLiteral("lang=\"%1\"").arg(language).toUtf8()),
                 qPrintable(file + QStringLiteral(" is not the help in language ") + language));
    }

    // The program looks for its help files in its own folder. Started through bin/quilo (a
    // link), by name from PATH as the menu does, or through a relative path, that folder is
    // the real one beside the help files, not bin/. Checked with a copy of this test program
    // laid out the same way, which finds its folder with the program's own code.
    void programFolderThroughLink_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("link by full path") << QStringLiteral("full");
        QTest::newRow("name on PATH") << QStringLiteral("path");
        QTest::newRow("relative link") << QStringLiteral("relative");
    }
    void programFolderThroughLink() {
        QFETCH(QString, how);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("lib/quilo")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
        const QString real = dir.filePath(QStringLiteral("lib/quilo/quilo-check"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), real));
        const QString link = dir.filePath(QStringLiteral("bin/quilo-check"));
        QVERIFY(QFile::link(QStringLiteral("../lib/quilo/quilo-check"), link));

        QProcess process;
        const QString arg = QString::fromLatin1(PrintProgramDir);
        if (how == QLatin1String("full")) {
            process.start(link, {arg});
        } else if (how == QLatin1String("path")) {
            // A shell starts it by name, as a desktop launcher does: argv[0] is "quilo-check".
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PATH"),
                       dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
            process.setProcessEnvironment(env);
            process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec quilo-check ") + arg});
        } else {
            process.setWorkingDirectory(dir.filePath(QStringLiteral("bin")));
            process.start(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("exec ./quilo-check ") + arg});
        }
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QString printed = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        QCOMPARE(printed, Canonical(dir.filePath(QStringLiteral("lib/quilo"))) + QLatin1Char('/'));
    }

    // The icon at every size of the hicolor theme, each picture of the size its folder names.
    void iconSizes_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void iconSizes() {
        QFETCH(int, size);
        const QString path =
            Root + QStringLiteral("/share/icons/hicolor/%1x%1/apps/").arg(size) + AppId + QStringLiteral(".png");
        const QImage icon(path);
        QVERIFY2(!icon.isNull(), qPrintable(path));
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
    }

    // Software centres show the metainfo's newest release as the program's version.
    void metainfoReleaseIsProgramVersion() {
        QFile file(Root + QStringLiteral("/share/metainfo/") + AppId + QStringLiteral(".metainfo.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString newest;
        while (!xml.atEnd() && newest.isEmpty()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("release"))
                newest = xml.attributes().value(QLatin1String("version")).toString();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(newest, quilo::fileVersionText(Program));
    }
};

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], PrintProgramDir) == 0) {
        QCoreApplication app(argc, argv);
        std::puts(qPrintable(quilo::SystemPaths().programDir()));
        return 0;
    }
    QGuiApplication app(argc, argv);
    TestInstalled test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_installed.moc"
