/*
 * Drives AboutDialog through its modal exec loop with a RecordingShell and checks its texts per
 * interface language, its size and placement, the OK button, the publisher link and the hand
 * cursor over that link. RunModal schedules a zero-delay timer that fires once exec is running,
 * reads or clicks controls found by object name through control<T>, and clicks OK if the box is
 * still open so that exec returns. The interface language is a global value set before each
 * opening, and the reuse test expects the box to pick up that language and the version text anew
 * each time it is shown. cleanup demands that no override cursor is left behind and that no
 * top-level widget is visible.
 */
#include "core/settings/InterfaceLanguage.h"
#include "gui/info/AboutDialog.h"
#include "support/Controls.h"
#include "support/TestDoubles.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using quilo::AboutDialog;
using quilo::test::control;
using quilo::test::RecordingShell;

namespace {

// Shows the box modally and runs `whileOpen` once it is open; returns when it has closed.
void RunModal(AboutDialog& box, const std::function<void()>& whileOpen) {
    // A zero-delay timer fires only after exec has entered its event loop, when the box is already
    // shown, and with the box as context the call is dropped if the box is destroyed first.
    QTimer::singleShot(0, &box, [&] {
        whileOpen();
        if (box.isVisible()) // close it if the step did not
            control<QPushButton>(box, "okButton")->click();
    });
    box.exec();
}

Qt::CursorShape AppCursor() {
    const QCursor* cursor = QApplication::overrideCursor();
    // With no override in force the widget's own cursor applies, reported here as the arrow, so
    // "no override" and "arrow" read the same.
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

} // namespace

class TestAboutDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void textsByLanguage_data();
    void textsByLanguage();
    void reusedBoxFollowsEachOpening();
    void layout();
    void okCloses();
    void linkOpensSiteAndCloses_data();
    void linkOpensSiteAndCloses();
    void openUrlWorksWhileHidden();
    void handCursorOverLink();
};

void TestAboutDialog::cleanup() {
    // An override cursor left behind by the link's hand cursor would stay in force for the whole
    // application.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void TestAboutDialog::textsByLanguage_data() {
    // Language codes: 0 gives German and any other value English, as the 2 and -1 rows show.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("rights");
    QTest::newRow("German") << 0 << QStringLiteral("Über...") << QStringLiteral("Alle Rechte vorbehalten");
    QTest::newRow("English") << 1 << QStringLiteral("About...") << QStringLiteral("All rights reserved");
    QTest::newRow("2 is English") << 2 << QStringLiteral("About...") << QStringLiteral("All rights reserved");
    QTest::newRow("-1 is English") << -1 << QStringLiteral("About...") << QStringLiteral("All rights reserved");
}

void TestAboutDialog::textsByLanguage() {
    QFETCH(int, language);
    QFETCH(QString, caption);
    QFETCH(QString, rights);
    RecordingShell shell;
    AboutDialog box(shell);
    // The language is set after the box is built but before it opens, so its texts must be chosen
    // when it is shown, not in its constructor.
    quilo::setInterfaceLanguage(language);
    box.setVersionText(QStringLiteral("1.2.0.0"));
    QString shownCaption, shownRights, name, release, version, ok, link;
    RunModal(box, [&] {
        shownCaption = box.windowTitle();
        shownRights = control<QLabel>(box, "rightsLabel")->text();
        name = control<QLabel>(box, "productNameLabel")->text();
        release = control<QLabel>(box, "releaseLabel")->text();
        version = control<QLabel>(box, "versionLabel")->text();
        ok = control<QPushButton>(box, "okButton")->text().remove(QLatin1Char('&')); // as it reads
        link = control<QLabel>(box, "linkLabel")->text();
    });
    QCOMPARE(shownCaption, caption);
    QCOMPARE(shownRights, rights);
    // Nothing else follows the language.
    QCOMPARE(name, QStringLiteral("Quilo SW"));
    QCOMPARE(release, QStringLiteral("Release"));
    QCOMPARE(version, QStringLiteral("1.2.0.0"));
    QCOMPARE(ok, QStringLiteral("OK"));
    // The link text only has to be non-empty, and reading the labels must open nothing.
    QVERIFY(!link.isEmpty());
    QVERIFY(shell.openedUrls.isEmpty());
}

void TestAboutDialog::reusedBoxFollowsEachOpening() {
    RecordingShell shell;
    AboutDialog box(shell);
    QStringList captions, versions;
    const auto open = [&](int language, const QString& versionText) {
        quilo::setInterfaceLanguage(language);
        box.setVersionText(versionText);
        RunModal(box, [&] {
            captions.append(box.windowTitle() + QLatin1Char('|') + control<QLabel>(box, "rightsLabel")->text());
            versions.append(control<QLabel>(box, "versionLabel")->text());
        });
    };
    // An empty version text: the version is not available, said in the interface language.
    open(1, QStringLiteral("1.0.0.0"));
    // German with an empty version must show the German "not available" text, and the next English
    // opening must replace it, so no text is kept from one opening to the next.
    open(0, QString());
    open(1, QString());
    open(1, QStringLiteral("10.0.3.12"));
    QCOMPARE(
        captions,
        QStringList({QStringLiteral("About...|All rights reserved"), QStringLiteral("Über...|Alle Rechte vorbehalten"),
                     QStringLiteral("About...|All rights reserved"), QStringLiteral("About...|All rights reserved")}));
    QCOMPARE(versions, QStringList({QStringLiteral("1.0.0.0"), QStringLiteral("Nicht verfügbar"),
                                    QStringLiteral("Not available"), QStringLiteral("10.0.3.12")}));
}

void TestAboutDialog::layout() {
    RecordingShell shell;
    QWidget owner;
    // A visible owner window at a known place, so the box's centre can be compared with the
    // owner's.
    owner.setGeometry(200, 150, 506, 629);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    AboutDialog box(shell, &owner);
    quilo::setInterfaceLanguage(0);
    box.setVersionText(QString()); // "Nicht verfügbar"
    QSize client;
    QPoint centre;
    QRect release, version;
    QSize logo;
    RunModal(box, [&] {
        client = box.size();
        centre = box.frameGeometry().center();
        release = control<QLabel>(box, "releaseLabel")->geometry();
        version = control<QLabel>(box, "versionLabel")->geometry();
        logo = control<QLabel>(box, "logo")->pixmap().size();
    });
    // Hidden before the checks, so that cleanup finds no visible top-level widget.
    owner.hide();
    // The box keeps a fixed size of 244 by 245 pixels.
    QCOMPARE(client, QSize(244, 245));
    // Allows up to 2 pixels of Manhattan distance between the two centres, for rounding.
    QVERIFY2((centre - owner.frameGeometry().center()).manhattanLength() <= 2, "centred over the main window");
    QCOMPARE(logo, QSize(195, 65)); // the logo is built into the program
    // "Release" and the version stand on one line, side by side, inside the box.
    QCOMPARE(release.top(), version.top());
    QVERIFY(release.right() < version.left());
    // Both labels lie within the box's 244-pixel width.
    QVERIFY(release.left() >= 0 && version.right() < 244);
}

void TestAboutDialog::okCloses() {
    RecordingShell shell;
    AboutDialog box(shell);
    bool wasOpen = false;
    // Unlike RunModal, which uses click(), this sends a real mouse press and release to the
    // button.
    QTimer::singleShot(0, &box, [&] {
        wasOpen = box.isVisible();
        QTest::mouseClick(control<QPushButton>(box, "okButton"), Qt::LeftButton);
    });
    box.exec();
    QVERIFY(wasOpen);
    // OK closes the box without opening the link.
    QVERIFY(!box.isVisible());
    QVERIFY(shell.openedUrls.isEmpty());
}

void TestAboutDialog::linkOpensSiteAndCloses_data() {
    QTest::addColumn<bool>("browserStarts");
    QTest::newRow("browser starts") << true;
    // With the shell failing, the box still closes and shows no message; a message box left open
    // would also fail cleanup.
    QTest::newRow("nothing opens: no message, the box closes") << false;
}

void TestAboutDialog::linkOpensSiteAndCloses() {
    QFETCH(bool, browserStarts);
    RecordingShell shell;
    shell.succeed = browserStarts;
    AboutDialog box(shell);
    bool closedByClick = false;
    QTimer::singleShot(0, &box, [&] {
        QTest::mouseClick(control<QLabel>(box, "linkLabel"), Qt::LeftButton);
        // Read straight after the link click and before any fallback OK click, so only the link
        // itself can make this true.
        closedByClick = !box.isVisible();
        if (!closedByClick)
            control<QPushButton>(box, "okButton")->click();
    });
    box.exec();
    QVERIFY(closedByClick);
    // Exactly one open request, for the publisher address, whatever the shell answers.
    QCOMPARE(shell.openedUrls, QStringList{AboutDialog::publisherUrl()});
    QVERIFY(AboutDialog::publisherUrl().startsWith(QLatin1String("https://")));
    QVERIFY(AboutDialog::publisherUrl().contains(QLatin1String(".example")));
}

void TestAboutDialog::openUrlWorksWhileHidden() {
    // The main window's web site command uses the box's OpenUrl without showing it.
    RecordingShell shell;
    AboutDialog box(shell);
    // Works without exec and passes the address on unchanged, without rebuilding it.
    box.openUrl(QStringLiteral("http://vendor.example/licences"));
    QCOMPARE(shell.openedUrls, QStringList{QStringLiteral("http://vendor.example/licences")});
    QVERIFY(!box.isVisible());
}

void TestAboutDialog::handCursorOverLink() {
    RecordingShell shell;
    AboutDialog box(shell);
    // The start values are the opposite of those expected, so a step that never runs fails the
    // comparisons.
    Qt::CursorShape overLink = Qt::ArrowCursor, afterLeave = Qt::PointingHandCursor;
    bool overrideAfterLeave = true;
    RunModal(box, [&] {
        QTest::mouseMove(control<QLabel>(box, "linkLabel"));
        QTest::mouseMove(control<QLabel>(box, "linkLabel"), QPoint(2, 2)); // moving on keeps one hand cursor
        overLink = AppCursor();
        // A Leave event sent straight to the label stands in for the mouse leaving the link.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control<QLabel>(box, "linkLabel"), &leave);
        afterLeave = AppCursor();
        // Leaving must remove the hand override, not stack an arrow override on top of it.
        overrideAfterLeave = QApplication::overrideCursor() != nullptr;
        // Over the link again, then the box closes under the mouse.
        QTest::mouseMove(control<QLabel>(box, "linkLabel"));
    });
    QCOMPARE(overLink, Qt::PointingHandCursor);
    QCOMPARE(afterLeave, Qt::ArrowCursor);
    QVERIFY(!overrideAfterLeave); // the cursor in force before, not a second one
    // Closing the box takes the hand cursor with it (checked in cleanup as well).
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
