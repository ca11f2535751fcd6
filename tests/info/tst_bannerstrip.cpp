/*
 * Checks a banner strip that shows one of three pictures at a time, steps to the next on a
 * repeating 25 s timer and, when clicked, asks its shell to open the shown picture's link. Each
 * test builds the strip over a RecordingShell, which records requested URLs and can be told to
 * fail, and reads the strip's state through its named child controls. cleanup requires that each
 * test leaves no override cursor and no visible window behind.
 */
#include "gui/info/BannerStrip.h"
#include "support/Controls.h"
#include "support/TestDoubles.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

using quilo::BannerStrip;
using quilo::test::control;
using quilo::test::RecordingShell;

namespace {

// The number of the banner on show; 0 when none or more than one shows.
int VisibleBanner(const BannerStrip& strip) {
    int visible = 0, count = 0;
    const QLabel* images[] = {control<QLabel>(strip, "banner1"), control<QLabel>(strip, "banner2"),
                              control<QLabel>(strip, "banner3")};
    // isVisibleTo the strip judges each label relative to its parent, so this also works on a
    // strip that was never shown, as in rotatesOneStepPerTick.
    for (int i = 0; i < 3; ++i)
        if (images[i]->isVisibleTo(&strip)) {
            visible = i + 1;
            ++count;
        }
    // For example, banners 1 and 3 both shown gives count 2 and a result of 0, which fails any
    // comparison against 1, 2 or 3.
    return count == 1 ? visible : 0;
}

// A click where the user would click: on whatever the strip shows at its middle.
void ClickStrip(BannerStrip& strip) {
    const QPoint middle(strip.width() / 2, strip.height() / 2);
    // childAt skips hidden children, and all three labels cover the whole strip, so the widget
    // found is the banner on show.
    QWidget* target = strip.childAt(middle);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&strip, middle));
}

Qt::CursorShape AppCursor() {
    const QCursor* cursor = QApplication::overrideCursor();
    // Reported as the default arrow when no override cursor is set, instead of reading through a
    // null pointer.
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

} // namespace

class TestBannerStrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void startsWithFirstBanner();
    void rotatesOneStepPerTick();
    void timerDrivesTheRotation();
    void clickOpensVisibleBannersLink_data();
    void clickOpensVisibleBannersLink();
    void hiddenBannerOpensNothing();
    void failingBrowserChangesNothing();
    void handCursorOverBanners();
};

void TestBannerStrip::cleanup() {
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void TestBannerStrip::startsWithFirstBanner() {
    RecordingShell shell;
    BannerStrip strip(shell);
    strip.resize(120, 571);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QCOMPARE(VisibleBanner(strip), 1);
    QCOMPARE(control<QTimer>(strip, "rotationTimer")->interval(), 25000);
    QVERIFY(control<QTimer>(strip, "rotationTimer")->isActive());
    QVERIFY(!control<QTimer>(strip, "rotationTimer")->isSingleShot());
    QCOMPARE(strip.width(), 120);
    // Each picture is built in and stretched over the whole strip.
    for (QLabel* image :
         {control<QLabel>(strip, "banner1"), control<QLabel>(strip, "banner2"), control<QLabel>(strip, "banner3")}) {
        QVERIFY(!image->pixmap().isNull());
        // The built-in picture is 120 x 600 while the strip is 571 high, so scaled contents must
        // squeeze it to fit.
        QCOMPARE(image->pixmap().size(), QSize(120, 600));
        QVERIFY(image->hasScaledContents());
        QCOMPARE(image->geometry(), strip.rect());
    }
    QVERIFY(shell.openedUrls.isEmpty());
    strip.hide();
}

void TestBannerStrip::rotatesOneStepPerTick() {
    RecordingShell shell;
    BannerStrip strip(shell);
    QList<int> shown;
    for (int tick = 0; tick < 7; ++tick) {
        // The strip starts on banner 1, so the first call shows 2; after 3 it wraps to 1, and
        // seven ticks cover two full turns and one more step.
        strip.onRotationTimer();
        shown.append(VisibleBanner(strip));
    }
    QCOMPARE(shown, QList<int>({2, 3, 1, 2, 3, 1, 2}));
}

void TestBannerStrip::timerDrivesTheRotation() {
    RecordingShell shell;
    BannerStrip strip(shell);
    // The strip is never shown here, so the timer is expected to run from construction; a 5 ms
    // interval lets QTRY_COMPARE, which polls while processing events, see each step well within
    // its timeout.
    control<QTimer>(strip, "rotationTimer")->setInterval(5);
    QTRY_COMPARE(VisibleBanner(strip), 2);
    QTRY_COMPARE(VisibleBanner(strip), 3);
    QTRY_COMPARE(VisibleBanner(strip), 1);
}

void TestBannerStrip::clickOpensVisibleBannersLink_data() {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("link");
    QTest::newRow("at start") << 0 << BannerStrip::partnerLink(1);
    QTest::newRow("after 25 s") << 1 << BannerStrip::partnerLink(2);
    QTest::newRow("after 50 s") << 2 << BannerStrip::partnerLink(3);
    QTest::newRow("after 75 s") << 3 << BannerStrip::partnerLink(1);
}

void TestBannerStrip::clickOpensVisibleBannersLink() {
    QFETCH(int, ticks);
    QFETCH(QString, link);
    RecordingShell shell;
    BannerStrip strip(shell);
    strip.resize(120, 571);
    for (int i = 0; i < ticks; ++i)
        strip.onRotationTimer();
    ClickStrip(strip);
    QCOMPARE(shell.openedUrls, QStringList{link});
    // The three links differ and are example addresses.
    QVERIFY(link.startsWith(QLatin1String("https://")) && link.contains(QLatin1String(".example")));
    QCOMPARE(
        QSet<QString>({BannerStrip::partnerLink(1), BannerStrip::partnerLink(2), BannerStrip::partnerLink(3)}).size(),
        3);
}

void TestBannerStrip::hiddenBannerOpensNothing() {
    RecordingShell shell;
    BannerStrip strip(shell);
    strip.resize(120, 571);
    // The clicks go straight to labels that are hidden at the start; the strip must ignore them
    // because neither is the banner on show.
    QTest::mouseClick(control<QLabel>(strip, "banner2"), Qt::LeftButton);
    QTest::mouseClick(control<QLabel>(strip, "banner3"), Qt::LeftButton);
    QVERIFY(shell.openedUrls.isEmpty());
}

void TestBannerStrip::failingBrowserChangesNothing() {
    RecordingShell shell;
    // With succeed false the shell reports failure; the strip must still have asked for the URL,
    // keep its banner and timer, and go on rotating.
    shell.succeed = false;
    BannerStrip strip(shell);
    strip.resize(120, 571);
    strip.onRotationTimer();
    ClickStrip(strip);
    QCOMPARE(shell.openedUrls, QStringList{BannerStrip::partnerLink(2)});
    QCOMPARE(VisibleBanner(strip), 2);
    QVERIFY(control<QTimer>(strip, "rotationTimer")->isActive());
    strip.onRotationTimer();
    QCOMPARE(VisibleBanner(strip), 3);
}

void TestBannerStrip::handCursorOverBanners() {
    RecordingShell shell;
    QWidget window;
    auto* strip = new BannerStrip(shell, &window);
    strip->setGeometry(0, 29, 120, 571);
    window.resize(506, 629);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseMove(control<QLabel>(*strip, "banner1"));
    QTest::mouseMove(control<QLabel>(*strip, "banner1"), QPoint(10, 10));
    QCOMPARE(AppCursor(), Qt::PointingHandCursor);
    // A synthetic Leave is sent directly rather than moving the mouse out, and it must clear the
    // override cursor completely, not just one level of a stack.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(control<QLabel>(*strip, "banner1"), &leave);
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // The same handlers serve the other banners.
    strip->onRotationTimer();
    strip->onRotationTimer();
    QTest::mouseMove(control<QLabel>(*strip, "banner3"));
    QCOMPARE(AppCursor(), Qt::PointingHandCursor);
    QApplication::sendEvent(control<QLabel>(*strip, "banner3"), &leave);
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // A window that closes under the mouse does not leave the hand behind.
    QTest::mouseMove(control<QLabel>(*strip, "banner3"), QPoint(20, 40));
    QCOMPARE(AppCursor(), Qt::PointingHandCursor);
    window.hide();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestBannerStrip)
#include "tst_bannerstrip.moc"
