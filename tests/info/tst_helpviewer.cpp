/*
 * Checks a help window that shows pages of CHM files by context number, keeps back, forward and
 * home actions, and shows a message in place of a page when the file or topic cannot be used.
 * ChmFile is exercised on its own for its page list, reading and path cleaning. Tests open help
 * through showHelp, or setHelpFile followed by showContext, and judge the result by currentPage,
 * message and the browser's plain text. Several tests put probe files and named pipes where test
 * pages point, then check that showing those pages never reads them.
 */
#include "core/settings/InterfaceLanguage.h"
#include "gui/info/ChmFile.h"
#include "gui/info/HelpViewer.h"
#include "support/TestDoubles.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using quilo::ChmFile;
using quilo::HelpViewer;

namespace {

QString HelpFile(const char* name) {
    // QUILO_HELP_DIR is a string literal joined to the slash at compile time.
    return QStringLiteral(QUILO_HELP_DIR "/") + QLatin1String(name);
}

// A picture resource as the document holds it: decoded already, or still as bytes.
QImage ImageOf(const QVariant& resource) {
    // A null image or empty bytes both end in a null QImage, whose empty size then fails the
    // callers' size comparisons.
    if (resource.canConvert<QImage>() && !resource.value<QImage>().isNull())
        return resource.value<QImage>();
    QImage image;
    image.loadFromData(resource.toByteArray());
    return image;
}

// The red 8 x 8 probe picture that the tests put on the disk.
bool IsProbe(const QImage& image) {
    return image.size() == QSize(8, 8) && image.pixelColor(0, 0) == QColor(Qt::red);
}

// Pixels of a picture of the window that match `wanted`.
int CountPixels(const QImage& image, const std::function<bool(const QColor&)>& wanted) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += wanted(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// Lets go of whoever opens the pipe at `path` for reading: as soon as a reader has it
// open, it is opened for writing and closed again, so that the reader sees an empty file
// instead of waiting for ever for a writer. Counts the readers it let go.
class PipeWatch {
public:
    // m_thread is declared last, so it starts only after m_path and both atomics are initialised;
    // declaring it earlier would let Run read members that do not exist yet.
    explicit PipeWatch(const QString& path) : m_path(QFile::encodeName(path)), m_thread([this] { Run(); }) {}
    ~PipeWatch() {
        // Run checks m_stop every 2 ms, so the join returns after about one more poll.
        m_stop = true;
        m_thread.join();
    }
    int readers() const { return m_readers; }

private:
    void Run() {
        while (!m_stop) {
            // On a FIFO, a non-blocking open for writing fails with ENXIO while no reader has it
            // open, so it only succeeds when some reader is waiting; that open releases the
            // reader, and the immediate close gives it end of file.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ++m_readers;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_readers{0};
    std::thread m_thread;
};

QString ShownText(const HelpViewer& viewer) {
    return viewer.browser()->toPlainText();
}

// Clicks the link whose text is `text` on the page on show, as a user would.
bool ClickLink(HelpViewer& viewer, const QString& text) {
    quilo::HelpBrowser* browser = viewer.browser();
    // find returns the first match as a selection; charFormat then reports the character just
    // before the selection end, that is the last character of the text, and it must carry a link.
    const QTextCursor found = browser->document()->find(text);
    if (found.isNull() || !found.charFormat().isAnchor())
        return false;
    QTextCursor inside = found;
    // Setting a single position drops the selection; for a match from 120 to 125 the cursor sits
    // at 121, between the first two characters, so its rectangle lies on the link text.
    inside.setPosition(found.selectionStart() + 1);
    browser->setTextCursor(inside);
    browser->ensureCursorVisible();
    const QPoint at = browser->cursorRect(inside).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
    return true;
}

} // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void showsContextPages_data();
    void showsContextPages();
    void followsLinksBackAndForward();
    void everyLinkOfTheHelpFilesWorks_data();
    void everyLinkOfTheHelpFilesWorks();
    void switchingFilesShowsTheNewFile();
    void missingFileIsReportedInTheWindow();
    void missingFileInGerman();
    void unknownTopicIsReported();
    void damagedFilesAreReportedNotFatal();
    void pagesCannotReachOutsideTheFile();
    void picturesNamedByPlainPathsAreNotReadFromTheDisk();
    void usableWhileAModalDialogIsOpen();
    void oneWindowThroughHelpFile();
    void cleanPath_data();
    void cleanPath();
};

void TestHelpViewer::init() {
    // missingFileInGerman changes the default locale; resetting it before and after each test
    // keeps that change from reaching other tests.
    QLocale::setDefault(QLocale::c());
}

void TestHelpViewer::cleanup() {
    QLocale::setDefault(QLocale::c());
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void TestHelpViewer::showsContextPages_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("title");
    // Context 0 leads to each file's start page and 60 to its list page; the window title differs
    // from the page heading.
    QTest::newRow("German, start page") << HelpFile("quilo.chm") << 0 << "/index.html"
                                        << "Quilo – Hilfe"
                                        << "Quilo Hilfe";
    QTest::newRow("German, list window") << HelpFile("quilo.chm") << 60 << "/list.html"
                                         << "Die Lizenzliste"
                                         << "Quilo Hilfe";
    QTest::newRow("English, start page") << HelpFile("quiloe.chm") << 0 << "/index.html"
                                         << "Quilo Help"
                                         << "Quilo Help";
    QTest::newRow("English, list window") << HelpFile("quiloe.chm") << 60 << "/list.html"
                                          << "The license list"
                                          << "Quilo Help";
}

void TestHelpViewer::showsContextPages() {
    QFETCH(QString, file);
    QFETCH(int, context);
    QFETCH(QString, page);
    QFETCH(QString, heading);
    QFETCH(QString, title);
    HelpViewer viewer;
    viewer.showHelp(file, context);
    QVERIFY(viewer.isVisible());
    QVERIFY(!viewer.isModal());
    // An empty message means a page is on show instead of an error text.
    QCOMPARE(viewer.message(), QString());
    QCOMPARE(viewer.currentPage(), page);
    QVERIFY2(ShownText(viewer).contains(heading), qPrintable(ShownText(viewer).left(200)));
    QCOMPARE(viewer.windowTitle(), title);
    viewer.close();
}

void TestHelpViewer::followsLinksBackAndForward() {
    HelpViewer viewer;
    // A fixed size and an exposed window are needed because ClickLink clicks at positions in the
    // viewport.
    viewer.resize(780, 600);
    viewer.showHelp(HelpFile("quilo.chm"), 0);
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QVERIFY(!viewer.backAction()->isEnabled());

    // The start page's logo comes from inside the help file.
    const QVariant logo =
        viewer.browser()->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo.png")));
    QCOMPARE(ImageOf(logo).size(), QSize(195, 65));

    QVERIFY(ClickLink(viewer, QStringLiteral("Die Lizenzliste")));
    QCOMPARE(viewer.currentPage(), QStringLiteral("/list.html"));
    QVERIFY(ShownText(viewer).contains(QStringLiteral("Sortieren")));
    QVERIFY(viewer.backAction()->isEnabled());

    viewer.backAction()->trigger();
    QCOMPARE(viewer.currentPage(), QStringLiteral("/index.html"));
    viewer.forwardAction()->trigger();
    QCOMPARE(viewer.currentPage(), QStringLiteral("/list.html"));

    // A link back to a section of the start page.
    QVERIFY(ClickLink(viewer, QStringLiteral("Lizenzlisten im Überblick")));
    QCOMPARE(viewer.currentPage(), QStringLiteral("/index.html"));
    QCOMPARE(viewer.browser()->source().fragment(), QStringLiteral("listen"));
    // Alt+Left goes back one page.
    QTest::keyClick(viewer.browser(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(viewer.currentPage(), QStringLiteral("/list.html"));

    viewer.homeAction()->trigger();
    QCOMPARE(viewer.currentPage(), QStringLiteral("/index.html"));
    viewer.close();
}

void TestHelpViewer::everyLinkOfTheHelpFilesWorks_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("quilo.chm") << HelpFile("quilo.chm");
    QTest::newRow("quiloe.chm") << HelpFile("quiloe.chm");
}

void TestHelpViewer::everyLinkOfTheHelpFilesWorks() {
    QFETCH(QString, file);
    ChmFile chm;
    QVERIFY(chm.open(file));
    // The expected list is sorted by name, so the page list must come back in that order and hold
    // exactly these five.
    const QStringList pages = chm.pages();
    QCOMPARE(pages,
             QStringList({QStringLiteral("/history.html"), QStringLiteral("/import.html"),
                          QStringLiteral("/index.html"), QStringLiteral("/list.html"), QStringLiteral("/team.html")}));
    // Only double-quoted href and src values are collected; single-quoted or unquoted ones are not
    // checked.
    const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    const QRegularExpression anchorName(QStringLiteral("name=\"([^\"]*)\""));
    int checked = 0;
    for (const QString& page : pages) {
        const std::optional<QByteArray> bytes = chm.read(page);
        QVERIFY(bytes);
        const QString html = QString::fromUtf8(*bytes);
        for (const QRegularExpressionMatch& m : reference.globalMatch(html)) {
            // Each value is resolved against the page under a chm base, so relative paths, dot-dot
            // segments and fragment-only links all become a path in the file; a link with another
            // scheme keeps it and fails the next check.
            const QUrl target = QUrl(QStringLiteral("chm://h") + page).resolved(QUrl(m.captured(1)));
            QVERIFY2(target.scheme() == QLatin1String("chm"), qPrintable(page + QLatin1String(": ") + m.captured(1)));
            QVERIFY2(chm.contains(target.path()), qPrintable(page + QLatin1String(": ") + m.captured(1)));
            if (target.hasFragment()) {
                // value_or makes an unreadable target page yield no anchor names, so the check
                // below fails instead of dereferencing an empty optional.
                const QString targetHtml = QString::fromUtf8(chm.read(target.path()).value_or(QByteArray()));
                QStringList names;
                for (const QRegularExpressionMatch& n : anchorName.globalMatch(targetHtml))
                    names.append(n.captured(1));
                QVERIFY2(names.contains(target.fragment()), qPrintable(page + QLatin1String(": ") + m.captured(1)));
            }
            ++checked;
        }
    }
    QVERIFY(checked > 20);
}

void TestHelpViewer::switchingFilesShowsTheNewFile() {
    // After a change of language the same page of the other file shows, not the old one.
    HelpViewer viewer;
    viewer.showHelp(HelpFile("quilo.chm"), 60);
    QVERIFY(ShownText(viewer).contains(QStringLiteral("Die Lizenzliste")));
    viewer.showHelp(HelpFile("quiloe.chm"), 60);
    QCOMPARE(viewer.currentPage(), QStringLiteral("/list.html"));
    QVERIFY(ShownText(viewer).contains(QStringLiteral("The license list")));
    QVERIFY(!ShownText(viewer).contains(QStringLiteral("Die Lizenzliste")));
    QVERIFY(!viewer.backAction()->isEnabled());
    viewer.close();
}

void TestHelpViewer::missingFileIsReportedInTheWindow() {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("quiloe.chm"));
    HelpViewer viewer;
    viewer.showHelp(HelpFile("quilo.chm"), 0);
    // Coming after a good file, the failure must clear the page and disable home and back rather
    // than keep the old page.
    viewer.showHelp(missing, 0);
    QVERIFY(viewer.isVisible());
    QCOMPARE(viewer.currentPage(), QString());
    QCOMPARE(viewer.message(), QStringLiteral("The help file \"%1\" was not found.").arg(missing));
    QVERIFY(ShownText(viewer).contains(missing));
    QVERIFY(!viewer.homeAction()->isEnabled());
    QVERIFY(!viewer.backAction()->isEnabled());
    viewer.close();
}

void TestHelpViewer::missingFileInGerman() {
    // The viewer speaks the interface language, whatever the system's.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    quilo::setInterfaceLanguage(0);
    HelpViewer viewer;
    viewer.showHelp(QString(), 0);
    QCOMPARE(viewer.message(), QStringLiteral("Die Hilfedatei „“ wurde nicht gefunden."));
    QCOMPARE(viewer.windowTitle(), QStringLiteral("Hilfe"));
    QCOMPARE(viewer.homeAction()->text(), QStringLiteral("Startseite"));
    quilo::setInterfaceLanguage(1);
    QCOMPARE(viewer.homeAction()->text(), QStringLiteral("Home"));
    viewer.close();
}

void TestHelpViewer::unknownTopicIsReported() {
    HelpViewer viewer;
    // The file opens but has no page for this context, so the message names the number while home
    // stays enabled.
    viewer.showHelp(HelpFile("quiloe.chm"), 12345);
    QCOMPARE(viewer.currentPage(), QString());
    QVERIFY(viewer.message().contains(QStringLiteral("12345")));
    QVERIFY(viewer.homeAction()->isEnabled());
    viewer.homeAction()->trigger();
    QCOMPARE(viewer.currentPage(), QStringLiteral("/index.html"));
    QCOMPARE(viewer.message(), QString());
    viewer.close();
}

void TestHelpViewer::damagedFilesAreReportedNotFatal() {
    QFile good(HelpFile("quilo.chm"));
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    // The good file must be longer than every fixed cut below, so each of those cuts really
    // shortens it.
    QVERIFY(bytes.size() > 4096);
    QTemporaryDir dir;
    HelpViewer viewer;

    // Not a help file at all.
    const QString text = dir.filePath(QStringLiteral("text.chm"));
    quilo::test::WriteBytes(text, QByteArray("This is no help file.\r\n").repeated(50));
    viewer.showHelp(text, 0);
    QVERIFY(viewer.message().contains(QStringLiteral("cannot be read")));

    // Cut off at various points, and with damaged bytes: a message or a page, never a crash.
    const QList<qsizetype> cuts{0, 1, 16, 90, 0x60, 0x78, 512, 1024, 4096, bytes.size() / 2, bytes.size() - 1};
    for (qsizetype cut : cuts) {
        const QString path = dir.filePath(QStringLiteral("cut%1.chm").arg(cut));
        quilo::test::WriteBytes(path, bytes.left(cut));
        viewer.showHelp(path, 60);
        QVERIFY(viewer.isVisible());
        // Each cut must give either a message or a page; both empty fails and names the file.
        QVERIFY2(!viewer.message().isEmpty() || !viewer.currentPage().isEmpty(), qPrintable(path));
    }
    // Steps of a 23rd of the file give about 23 places from 0x60 on; at each, 8 bytes are set to
    // 0xFF, clipped at the end of the file by std::min.
    for (qsizetype at = 0x60; at < bytes.size(); at += bytes.size() / 23) {
        QByteArray damaged = bytes;
        for (qsizetype i = at; i < std::min(at + 8, damaged.size()); ++i)
            damaged[i] = char(0xFF);
        const QString path = dir.filePath(QStringLiteral("damaged%1.chm").arg(at));
        quilo::test::WriteBytes(path, damaged);
        // Both a context page and the start page are asked for, so damage met by either lookup is
        // covered; only that the window survives is checked.
        viewer.showHelp(path, 60);
        viewer.showHelp(path, 0);
        QVERIFY(viewer.isVisible());
    }
    viewer.close();
}

void TestHelpViewer::pagesCannotReachOutsideTheFile() {
    // The probe files exist and are readable; the help file's page names them.
    QImage probe(8, 8, QImage::Format_RGB32);
    probe.fill(Qt::red);
    // The probe picture's folder is made first, since saving a QImage does not create folders.
    QDir().mkpath(QFileInfo(QStringLiteral(QUILO_PROBE_IMAGE)).absolutePath());
    QVERIFY(probe.save(QStringLiteral(QUILO_PROBE_IMAGE)));
    quilo::test::WriteBytes(QStringLiteral(QUILO_PROBE_CSS), "body { color: red; }");

    HelpViewer viewer;
    viewer.resize(700, 400);
    viewer.showHelp(QStringLiteral(QUILO_HOSTILE_CHM), 7);
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.currentPage(), QStringLiteral("/page.html"));
    QTextDocument* document = viewer.browser()->document();

    // A picture inside the file shows; the local files are not read.
    QCOMPARE(ImageOf(document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("inside.png")))).size(),
             QSize(4, 4));
    QVERIFY(!IsProbe(ImageOf(
        document->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(QStringLiteral(QUILO_PROBE_IMAGE))))));
    const QVariant css =
        document->resource(QTextDocument::StyleSheetResource, QUrl::fromLocalFile(QStringLiteral(QUILO_PROBE_CSS)));
    QVERIFY(css.toString().isEmpty() && css.toByteArray().isEmpty());

    // Links that leave the file, climb out of it or name no page lead nowhere.
    for (const char* link : {"climb", "outside", "local file", "missing"}) {
        QVERIFY2(ClickLink(viewer, QLatin1String(link)), link);
        QCOMPARE(viewer.currentPage(), QStringLiteral("/page.html"));
    }
    QVERIFY(ClickLink(viewer, QStringLiteral("second")));
    QCOMPARE(viewer.currentPage(), QStringLiteral("/second.html"));
    viewer.close();
}

void TestHelpViewer::picturesNamedByPlainPathsAreNotReadFromTheDisk() {
    // Red pictures and red style sheets where the page's plain paths lead, absolute and
    // relative to the working folder (one of them has the name of a help file object that
    // is no picture), and pipes there, which would block whoever reads them.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QVERIFY(QDir().mkpath(QFileInfo(QStringLiteral(QUILO_PROBE_IMAGE)).absolutePath()));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    for (const QString& path :
         {QStringLiteral(QUILO_PROBE_IMAGE), work.filePath(QStringLiteral("relative-outside.png")),
          work.filePath(QStringLiteral("broken.png"))})
        QVERIFY(red.save(path, "PNG"));
    for (const QString& path : {QStringLiteral(QUILO_PROBE_CSS), work.filePath(QStringLiteral("relative-outside.css"))})
        quilo::test::WriteBytes(path, "body { color: red; }");
    const QString pipe = QStringLiteral(QUILO_PROBE_FIFO);
    const QString relativePipe = work.filePath(QStringLiteral("relative.fifo"));
    for (const QString& path : {pipe, relativePipe}) {
        // mkfifo fails when the path exists, so any leftover file is removed first.
        QFile::remove(path);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    const QString wasCurrent = QDir::currentPath();
    // Relative paths in the page now resolve inside the temporary folder; the scope guard restores
    // the old folder on every exit, including an early return from a failed QVERIFY.
    QVERIFY(QDir::setCurrent(work.path()));
    const auto restoreCurrent = qScopeGuard([&] { QDir::setCurrent(wasCurrent); });

    // The watches are declared before the viewer, so the viewer is destroyed first; if it were
    // waiting on a pipe, a watch would still release it.
    PipeWatch watchPipe(pipe);
    PipeWatch watchRelativePipe(relativePipe);
    HelpViewer viewer;
    viewer.resize(700, 500);
    viewer.showHelp(QStringLiteral(QUILO_HOSTILE_CHM), 8);
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.currentPage(), QStringLiteral("/disk.html"));
    const QImage shown = viewer.browser()->viewport()->grab().toImage();
    QVERIFY(ShownText(viewer).contains(QStringLiteral("page's own colour")));

    // Zero means no pipe was ever held open for reading while a watch polled.
    QCOMPARE(watchPipe.readers(), 0);
    QCOMPARE(watchRelativePipe.readers(), 0);
    // No red: neither a probe picture nor text coloured by a probe style sheet. The help
    // file's own picture (4 x 4, purple) shows.
    const int redPixels =
        CountPixels(shown, [](const QColor& c) { return c.red() > 160 && c.green() < 100 && c.blue() < 100; });
    QCOMPARE(redPixels, 0);
    // Exactly 16 pixels of that purple: the 4 x 4 picture from inside the file drawn once at its
    // own size.
    QCOMPARE(CountPixels(shown, [](const QColor& c) { return c == QColor(128, 0, 128); }), 16);
    viewer.close();
}

void TestHelpViewer::usableWhileAModalDialogIsOpen() {
    // F1 in a modal window (the licence list) opens help that the user can work in while
    // that window stays open.
    QWidget mainWindow;
    mainWindow.setGeometry(300, 100, 506, 629);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    // The viewer has the main window as parent and is opened later, from inside the dialog's event
    // loop.
    HelpViewer viewer(&mainWindow);
    viewer.resize(400, 300);
    QDialog list(&mainWindow);
    list.resize(730, 500);
    QString pageAfterClick;
    // A zero-delay shot runs once list.exec() has started its loop, so everything inside happens
    // while the modal dialog is open; tying it to list drops it if the dialog is gone.
    QTimer::singleShot(0, &list, [&] {
        viewer.showHelp(HelpFile("quilo.chm"), 60);
        if (!QTest::qWaitForWindowExposed(&viewer)) {
            // Rejecting ends exec(), so a failure here cannot leave the test waiting on the
            // dialog.
            list.reject();
            return;
        }
        // A real click through the window system on the viewer's Home button.
        QToolBar* bar = viewer.findChild<QToolBar*>(QStringLiteral("toolBar"));
        QWidget* home = bar ? bar->widgetForAction(viewer.homeAction()) : nullptr;
        if (home) {
            const QPoint at = home->mapTo(&viewer, home->rect().center());
            // Sent to the viewer's window handle, so it passes through the window system's input
            // path, where a window blocked by the modal dialog would not get it.
            QTest::mouseClick(viewer.windowHandle(), Qt::LeftButton, {}, at);
            QApplication::processEvents();
            pageAfterClick = viewer.currentPage();
        }
        list.reject();
    });
    list.exec();
    QCOMPARE(pageAfterClick, QStringLiteral("/index.html"));
    // It opened centred over the main window.
    QVERIFY((viewer.frameGeometry().center() - mainWindow.frameGeometry().center()).manhattanLength() <= 2);
    viewer.close();
    mainWindow.hide();
}

void TestHelpViewer::oneWindowThroughHelpFile() {
    HelpViewer viewer;
    viewer.setHelpFile(HelpFile("quiloe.chm"));
    // The file is set first and the context shown separately; switching files this way must reuse
    // the one window.
    viewer.showContext(60);
    QCOMPARE(viewer.currentPage(), QStringLiteral("/list.html"));
    viewer.setHelpFile(HelpFile("quilo.chm"));
    viewer.showContext(0);
    QCOMPARE(viewer.currentPage(), QStringLiteral("/index.html"));
    QVERIFY(ShownText(viewer).contains(QStringLiteral("Quilo – Hilfe")));
    int viewers = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<HelpViewer*>(w) && w->isVisible())
            ++viewers;
    QCOMPARE(viewers, 1);
    viewer.close();
}

void TestHelpViewer::cleanPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("clean");
    // A leading slash is added, dot segments resolved, dot-dot above the root dropped, repeated
    // slashes merged, and a 600-character path rejected with an empty string.
    QTest::newRow("relative") << "list.html"
                              << "/list.html";
    QTest::newRow("dot segments") << "/a/./b/../list.html"
                                  << "/a/list.html";
    QTest::newRow("cannot climb out of the file") << "../../etc/passwd"
                                                  << "/etc/passwd";
    QTest::newRow("double slashes") << "//a//b.html"
                                    << "/a/b.html";
    QTest::newRow("too long") << QString(600, QLatin1Char('x')) << "";
}

void TestHelpViewer::cleanPath() {
    QFETCH(QString, path);
    QFETCH(QString, clean);
    QCOMPARE(ChmFile::cleanPath(path), clean);
}

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
