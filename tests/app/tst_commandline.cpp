// The program's command line, tried on the built program. --help and --version answer on
// standard output with no display at all and make no folder, neither in the home folder nor
// in the working folder; a command line the program does not understand ends with exit code
// 2 and a message on standard error. --data-dir keeps the register, its settings and its
// lock in the folder given (relative to the working folder), and nothing in the per-user
// data folder; a second start on that folder, however it is written, is refused.

#include "info/Version.h"
#include "info/VersionBlock.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

const QString Program = QStringLiteral(QUILO_PROGRAM);
constexpr int UsageExitCode = 2;
constexpr int AlreadyRunningExitCode = 3;

// The files and folders below `folder`, relative to it, sorted.
QStringList Contents(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

// The data files and data folders below `folder` (relative to it): what a register leaves.
QStringList DataFilesUnder(const QString& folder) {
    static const QStringList names{QStringLiteral("license.csv"), QStringLiteral("ini.dat"),
                                   QStringLiteral("quilo.lock"), QStringLiteral("licenses")};
    QStringList found;
    for (const QString& entry : Contents(folder))
        if (names.contains(QFileInfo(entry).fileName()))
            found.append(entry);
    return found;
}

// The process id on the first line of the lock file in `folder`, 0 without one.
qint64 LockHolder(const QString& folder) {
    QFile f(folder + QStringLiteral("/quilo.lock"));
    return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : 0;
}

// Waits until `program` holds the lock in `folder`.
bool WaitForLock(const QString& folder, const QProcess& program, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (LockHolder(folder) == program.processId())
            return true;
        if (program.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
    return false;
}

QString Matches(const QString& text, const QString& pattern) {
    const QRegularExpression re(pattern);
    if (!re.isValid())
        return QStringLiteral("invalid pattern ") + pattern;
    return re.match(text).hasMatch() ? QString() : QStringLiteral("\"%1\" does not match %2").arg(text, pattern);
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void answersWithoutWindow_data();
    void answersWithoutWindow();
    void versionThatCannotBeRead();
    void answerThatCannotBeWritten_data();
    void answerThatCannotBeWritten();
    void dataDirHoldsTheRegister_data();
    void dataDirHoldsTheRegister();
    void secondStartOnTheSameDataDir_data();
    void secondStartOnTheSameDataDir();

private:
    // A user whose home is m_home (empty) and who has no display; with `offscreen` the
    // program can open its window on Qt's offscreen platform. `path` is the PATH.
    QProcessEnvironment environment(bool offscreen, const QString& path = QStringLiteral("/nonexistent")) const;
    QProcess* start(const QStringList& arguments, const QProcessEnvironment& env, const QString& workingFolder);
    // `text` with a leading "@" standing for the work folder and "~" for the home folder.
    QString expand(const QString& text) const;
    QStringList expand(const QStringList& texts) const;

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_work;
    QList<QProcess*> m_programs;
};

void TestCommandLine::init() {
    m_home = std::make_unique<QTemporaryDir>();
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid() && m_work->isValid());
    QVERIFY(QDir(m_work->path()).mkpath(QStringLiteral("here")));
}

void TestCommandLine::cleanup() {
    for (QProcess* p : std::as_const(m_programs)) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished();
            }
        }
        delete p;
    }
    m_programs.clear();
}

QProcessEnvironment TestCommandLine::environment(bool offscreen, const QString& path) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    if (offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString home = m_home->path();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("PATH"), path);
    env.insert(QStringLiteral("QUILO_NO_MESSAGE_BOX"), QStringLiteral("1"));
    return env;
}

QProcess* TestCommandLine::start(const QStringList& arguments, const QProcessEnvironment& env,
                                 const QString& workingFolder) {
    auto* p = new QProcess;
    m_programs.append(p);
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(workingFolder);
    p->start(Program, arguments);
    p->waitForStarted();
    return p;
}

QString TestCommandLine::expand(const QString& text) const {
    if (text.startsWith(QLatin1Char('@')))
        return m_work->path() + text.mid(1);
    if (text.startsWith(QLatin1Char('~')))
        return m_home->path() + text.mid(1);
    return text;
}

QStringList TestCommandLine::expand(const QStringList& texts) const {
    QStringList result;
    for (const QString& text : texts)
        result.append(expand(text));
    return result;
}

void TestCommandLine::answersWithoutWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // a pattern for standard output
    QTest::addColumn<QString>("error");  // a pattern for standard error

    const QString help = QStringLiteral("^Usage: quilo \\[options\\]\\n[\\s\\S]*\\n  -h, --help +\\S[\\s\\S]*\\n  -v, "
                                        "--version +\\S[\\s\\S]*\\n  --data-dir <folder> +\\S[\\s\\S]*\\n\\z");
    const QString version =
        QStringLiteral("^Quilo %1\\n\\z").arg(QRegularExpression::escape(QStringLiteral(QUILO_EXPECTED_VERSION)));
    const QString nothing = QStringLiteral("^\\z");
    const QString tryHelp = QStringLiteral("\\nTry 'quilo --help' for the options.\\n\\z");

    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << help << nothing;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << help << nothing;
    // The help is all it does: the folder is not made.
    QTest::newRow("--help with --data-dir")
        << QStringList{QStringLiteral("--data-dir"), QStringLiteral("register"), QStringLiteral("--help")} << 0 << help
        << nothing;
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << version << nothing;
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << 0 << version << nothing;
    QTest::newRow("--version with --data-dir")
        << QStringList{QStringLiteral("--version"), QStringLiteral("--data-dir=register")} << 0 << version << nothing;

    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << UsageExitCode << nothing
                                    << QStringLiteral("^quilo: Unknown option 'bogus'\\.") + tryHelp;
    QTest::newRow("unknown option beside --help")
        << QStringList{QStringLiteral("--help"), QStringLiteral("--bogus")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: Unknown option 'bogus'\\.") + tryHelp;
    // Qt's own options (-platform, -style, ...) are not taken: its environment variables are.
    QTest::newRow("Qt's -platform") << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")}
                                    << UsageExitCode << nothing << QStringLiteral("^quilo: Unknown options?: ");
    QTest::newRow("--data-dir without a folder")
        << QStringList{QStringLiteral("--data-dir")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: Missing value after '--data-dir'\\.") + tryHelp;
    QTest::newRow("--data-dir with an empty name")
        << QStringList{QStringLiteral("--data-dir=")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: --data-dir needs the name of a folder\\.") + tryHelp;
    // A folder named without --data-dir would otherwise open the per-user register.
    QTest::newRow("a folder without --data-dir")
        << QStringList{QStringLiteral("register")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: Unexpected argument 'register'\\. .*--data-dir <folder>\\.") + tryHelp;
}

void TestCommandLine::answersWithoutWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);

    // No display, no offscreen platform: a program that went on to open its window would
    // end on Qt's fatal error instead.
    QProcess* program = start(arguments, environment(false), m_work->path() + QStringLiteral("/here"));
    QVERIFY(program->waitForFinished(20000));
    const QString out = QString::fromUtf8(program->readAllStandardOutput());
    const QString err = QString::fromUtf8(program->readAllStandardError());
    QVERIFY2(program->exitStatus() == QProcess::NormalExit, qPrintable(err));
    QCOMPARE(program->exitCode(), exitCode);
    const QString outputProblem = Matches(out, output);
    QVERIFY2(outputProblem.isEmpty(), qPrintable(outputProblem));
    const QString errorProblem = Matches(err, error);
    QVERIFY2(errorProblem.isEmpty(), qPrintable(errorProblem));
    QCOMPARE(Contents(m_home->path()), QStringList());
    QCOMPARE(Contents(m_work->path()), QStringList{QStringLiteral("here")});
}

// A program file whose version stamp cannot be read says so and fails: it prints no version.
void TestCommandLine::versionThatCannotBeRead() {
    QCOMPARE(quilo::fileVersionText(Program), QStringLiteral(QUILO_EXPECTED_VERSION));
    QFile original(Program);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    // Every complete stamp is spoilt (one bit of its check half); the program's reader keeps
    // its own copy of the marker, which is left as it is.
    namespace vb = quilo::versionblock;
    const QByteArrayView marker(vb::Marker, qsizetype(vb::MarkerSize));
    int spoilt = 0;
    for (qsizetype at = bytes.indexOf(marker); at >= 0; at = bytes.indexOf(marker, at + 1)) {
        if (bytes.size() - at < qsizetype(vb::BlockSize))
            break;
        if (vb::find(QByteArrayView(bytes).sliced(at, vb::BlockSize))) {
            bytes[at + vb::MarkerSize + 8] = char(bytes[at + vb::MarkerSize + 8] ^ 1);
            ++spoilt;
        }
    }
    QVERIFY(spoilt > 0);
    const QString copy = m_work->filePath(QStringLiteral("quilo"));
    QFile out(copy);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
    out.close();
    QVERIFY(out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(quilo::fileVersionText(copy), QString());

    QProcess program;
    program.setProcessEnvironment(environment(false));
    program.start(copy, {QStringLiteral("--version")});
    QVERIFY(program.waitForFinished(20000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QVERIFY2(err.contains(QStringLiteral("no version can be read from ") + copy), qPrintable(err));
}

// An answer that does not reach standard output (a full disk) is a failure, not an answer.
void TestCommandLine::answerThatCannotBeWritten_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("--help") << QStringLiteral("--help");
    QTest::newRow("--version") << QStringLiteral("--version");
}

void TestCommandLine::answerThatCannotBeWritten() {
    QFETCH(QString, option);
    if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
        QSKIP("no /dev/full here");
    QProcess program;
    program.setProcessEnvironment(environment(false));
    program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(Program, {option});
    QVERIFY(program.waitForFinished(20000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(err.contains(QStringLiteral("quilo: the answer could not be written: ") +
                          QString::fromLocal8Bit(std::strerror(ENOSPC))),
             qPrintable(err));
}

void TestCommandLine::dataDirHoldsTheRegister_data() {
    QTest::addColumn<QStringList>("arguments"); // "@" is the work folder; the program starts in @/here
    QTest::addColumn<QString>("folder");        // where the register is expected, below @

    QTest::newRow("absolute") << QStringList{QStringLiteral("--data-dir"), QStringLiteral("@/stick/register")}
                              << QStringLiteral("stick/register");
    QTest::newRow("relative to the working folder")
        << QStringList{QStringLiteral("--data-dir"), QStringLiteral("register")} << QStringLiteral("here/register");
    QTest::newRow("relative, with . and .. and trailing separators")
        << QStringList{QStringLiteral("--data-dir"), QStringLiteral("./sub/../register//")}
        << QStringLiteral("here/register");
    QTest::newRow("--data-dir=, missing parents made")
        << QStringList{QStringLiteral("--data-dir=../stick/new/register")} << QStringLiteral("stick/new/register");
}

void TestCommandLine::dataDirHoldsTheRegister() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);

    // A mail client on the PATH: start-up records it in the settings file, so the program
    // writes a data file where it keeps the register.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString mailClient = bin.filePath(QStringLiteral("thunderbird"));
    {
        QFile f(mailClient);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    QVERIFY(QFile::setPermissions(mailClient, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QString dataDir = m_work->filePath(folder);
    QProcess* program =
        start(expand(arguments), environment(true, bin.path()), m_work->filePath(QStringLiteral("here")));
    QVERIFY2(WaitForLock(dataDir, *program), qPrintable(QString::fromUtf8(program->readAllStandardError())));
    const QString settings = dataDir + QStringLiteral("/ini.dat");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(settings).size() > 0, 20000);
    QFile f(settings);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY2(f.readAll().contains(QFile::encodeName(mailClient)), "the mail client is not in the settings");
    QCOMPARE(program->state(), QProcess::Running);

    QCOMPARE(DataFilesUnder(m_work->path()),
             (QStringList{folder + QStringLiteral("/ini.dat"), folder + QStringLiteral("/quilo.lock")}));
    QCOMPARE(DataFilesUnder(m_home->path()), QStringList());

    // Ended as at log-out, it lets go of the lock in that folder.
    program->terminate();
    QVERIFY(program->waitForFinished(20000));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QVERIFY(!QFileInfo::exists(dataDir + QStringLiteral("/quilo.lock")));
}

void TestCommandLine::secondStartOnTheSameDataDir_data() {
    // The first program runs with --data-dir @/stick/register, started in @/here; @/link
    // leads to @/stick/register. "@" is the work folder, "~" the home folder.
    QTest::addColumn<QStringList>("arguments"); // the second start's, also started in @/here
    QTest::addColumn<QString>("runsIn");        // empty: refused as already running; else its data folder

    QTest::newRow("the same path") << QStringList{QStringLiteral("--data-dir"), QStringLiteral("@/stick/register")}
                                   << QString();
    QTest::newRow("the same folder, written relative and untidy")
        << QStringList{QStringLiteral("--data-dir=../stick/./register/")} << QString();
    QTest::newRow("the same folder through a symbolic link")
        << QStringList{QStringLiteral("--data-dir"), QStringLiteral("@/link")} << QString();
    QTest::newRow("another folder") << QStringList{QStringLiteral("--data-dir"), QStringLiteral("@/stick/other")}
                                    << QStringLiteral("@/stick/other");
    QTest::newRow("the per-user folder") << QStringList() << QStringLiteral("~/.local/share/licenses");
}

void TestCommandLine::secondStartOnTheSameDataDir() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, runsIn);

    const QString here = m_work->filePath(QStringLiteral("here"));
    const QString register_ = m_work->filePath(QStringLiteral("stick/register"));
    QVERIFY(QDir().mkpath(register_));
    QVERIFY(QFile::link(register_, m_work->filePath(QStringLiteral("link"))));

    QProcess* first = start({QStringLiteral("--data-dir"), register_}, environment(true), here);
    QVERIFY2(WaitForLock(register_, *first), qPrintable(QString::fromUtf8(first->readAllStandardError())));

    QProcess* second = start(expand(arguments), environment(true), here);
    if (runsIn.isEmpty()) {
        QVERIFY(second->waitForFinished(20000));
        const QString err = QString::fromUtf8(second->readAllStandardError());
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), AlreadyRunningExitCode);
        QVERIFY2(err.contains(QStringLiteral("Quilo is already running.")), qPrintable(err));
    } else {
        // The lock belongs to one data folder: another folder's start runs beside the first.
        QVERIFY2(WaitForLock(expand(runsIn), *second), qPrintable(QString::fromUtf8(second->readAllStandardError())));
    }
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(LockHolder(register_), first->processId());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
