/*
 * Shows a fixed-width strip of three stacked picture labels, one at a time, and opens a partner's
 * web site through Shell when the visible one is clicked. A repeating timer, started in the
 * constructor, hides the visible label and shows the next. The strip filters every label's events:
 * mouse movement sets the hand cursor, leaving a label resets it, and a left-button release inside
 * the visible label opens its link. Resizes keep all three labels covering the strip, hiding
 * resets the cursor, and a language change resets the screen-reader texts.
 */
#include "gui/info/BannerStrip.h"

#include "gui/platform/Shell.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

namespace quilo {

BannerStrip::BannerStrip(Shell& shell, QWidget* parent) : QWidget(parent), m_shell(shell) {
    setObjectName(QStringLiteral("bannerStrip"));
    setFixedWidth(StripWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    // Only banner1 starts visible, so onRotationTimer always begins from a state with exactly one
    // label shown.
    m_banner1 = makeBanner("banner1", QStringLiteral(":/info/banner1.png"));
    m_banner2 = makeBanner("banner2", QStringLiteral(":/info/banner2.png"));
    m_banner3 = makeBanner("banner3", QStringLiteral(":/info/banner3.png"));
    m_banner2->hide();
    m_banner3->hide();

    m_rotationTimer = new QTimer(this);
    m_rotationTimer->setObjectName(QStringLiteral("rotationTimer"));
    m_rotationTimer->setInterval(RotationInterval);
    connect(m_rotationTimer, &QTimer::timeout, this, &BannerStrip::onRotationTimer);
    m_rotationTimer->start();

    retranslate();
}

BannerStrip::~BannerStrip() = default;

QLabel* BannerStrip::makeBanner(const char* name, const QString& picture) {
    auto* image = new QLabel(this);
    image->setObjectName(QLatin1String(name));
    image->setPixmap(QPixmap(picture));
    image->setScaledContents(true);
    // rect() may not be the final size yet; resizeEvent applies the geometry again.
    image->setGeometry(rect());
    // Without mouse tracking, MouseMove arrives only while a button is held, and hovering would
    // not show the hand.
    image->setMouseTracking(true);
    // The label's events reach eventFilter below before the label handles them.
    image->installEventFilter(this);
    return image;
}

QString BannerStrip::partnerLink(int banner) {
    switch (banner) {
    case 1:
        return QStringLiteral("https://partner-one.example/");
    case 2:
        return QStringLiteral("https://partner-two.example/");
    case 3:
        return QStringLiteral("https://partner-three.example/");
    default:
        // Any other number gives an empty string.
        return {};
    }
}

void BannerStrip::retranslate() {
    setAccessibleName(tr("Partner banners"));
    setAccessibleDescription(tr("A click on the banner opens the partner's website"));
    QLabel* const banners[] = {m_banner1, m_banner2, m_banner3};
    for (int i = 0; i < 3; ++i) {
        banners[i]->setAccessibleName(tr("Partner banner %1").arg(i + 1));
        banners[i]->setAccessibleDescription(tr("A click opens the partner's website"));
    }
}

void BannerStrip::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

QSize BannerStrip::sizeHint() const {
    return QSize(StripWidth, 600);
}

// isVisibleTo(this) tests the labels' own shown or hidden state relative to the strip, so the
// cycle keeps its place even while the strip or its window is hidden.
void BannerStrip::onRotationTimer() {
    // The order of the tests makes the cycle: 1, 2, 3, 1, ...
    if (m_banner1->isVisibleTo(this)) {
        m_banner1->hide();
        m_banner2->show();
    } else if (m_banner2->isVisibleTo(this)) {
        m_banner2->hide();
        m_banner3->show();
    } else {
        m_banner3->hide();
        m_banner1->show();
    }
}

// The desktop's answer is not looked at: nothing is reported when nothing opens.
void BannerStrip::onBannerClicked(int banner) {
    m_shell.openUrl(partnerLink(banner));
}

void BannerStrip::onBannerHovered() {
    m_hand.set();
}
void BannerStrip::onBannerLeft() {
    m_hand.reset();
}

void BannerStrip::resizeEvent(QResizeEvent* event) {
    // The hidden labels are resized too, so the next one shown already fits.
    for (QLabel* image : {m_banner1, m_banner2, m_banner3})
        image->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void BannerStrip::hideEvent(QHideEvent* event) {
    // The labels may get no Leave when the strip is hidden under the mouse, so the override cursor
    // is reset here.
    m_hand.reset();
    QWidget::hideEvent(event);
}

bool BannerStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_banner1 || watched == m_banner2 || watched == m_banner3) {
        switch (event->type()) {
        case QEvent::MouseMove:
            onBannerHovered();
            break;
        case QEvent::Leave:
            onBannerLeft();
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* image = static_cast<QLabel*>(watched);
            // A release with another button, outside the label after a drag, or on a hidden label
            // is not a click.
            if (mouse->button() != Qt::LeftButton || !image->rect().contains(mouse->position().toPoint()) ||
                !image->isVisibleTo(this))
                break;
            // Returning true consumes the release; every other event continues to the base class.
            onBannerClicked(image == m_banner1 ? 1 : image == m_banner2 ? 2 : 3);
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quilo
