/*
 * Rotates three partner pictures in a fixed-width strip, one shown at a time, and opens the shown
 * picture's partner link on a click. Each picture is a label scaled to fill the whole strip, and
 * resizeEvent keeps all three at the strip's size. The strip filters the pictures' mouse events
 * itself: moves and leaves drive one shared hand cursor, and a left release picks the click
 * handler by picture.
 */
#include "info/BannerStrip.h"

#include "platform/Shell.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

namespace quilo {

BannerStrip::BannerStrip(Shell& shell, QWidget* parent) : QWidget(parent), m_shell(shell) {
    setObjectName(QStringLiteral("BannerStrip"));
    // The width is fixed and the height follows the parent; the 600 of sizeHint is only a
    // preference.
    setFixedWidth(StripWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    Image1 = MakeBanner("Image1", QStringLiteral(":/info/banner1.png"));
    Image2 = MakeBanner("Image2", QStringLiteral(":/info/banner2.png"));
    Image3 = MakeBanner("Image3", QStringLiteral(":/info/banner3.png"));
    // Image1 starts as the one shown; each tick hides the shown picture and shows the next.
    Image2->hide();
    Image3->hide();

    TimerAds = new QTimer(this);
    TimerAds->setObjectName(QStringLiteral("TimerAds"));
    TimerAds->setInterval(RotationInterval);
    connect(TimerAds, &QTimer::timeout, this, &BannerStrip::TimerAdsTimer);
    // The timer runs from construction on, whether or not the strip is on screen.
    TimerAds->start();
}

BannerStrip::~BannerStrip() = default;

QLabel* BannerStrip::MakeBanner(const char* name, const QString& picture) {
    auto* image = new QLabel(this);
    image->setObjectName(QLatin1String(name));
    image->setPixmap(QPixmap(picture));
    image->setScaledContents(true);
    image->setGeometry(rect());
    image->setMouseTracking(true);
    image->installEventFilter(this);
    return image;
}

QString BannerStrip::PartnerLink(int banner) {
    switch (banner) {
    case 1:
        return QStringLiteral("https://partner-one.example/");
    case 2:
        return QStringLiteral("https://partner-two.example/");
    case 3:
        return QStringLiteral("https://partner-three.example/");
    default:
        // Any other number gives an empty address.
        return {};
    }
}

QSize BannerStrip::sizeHint() const { return QSize(StripWidth, 600); }

void BannerStrip::TimerAdsTimer() {
    // The order of the tests makes the cycle: 1, 2, 3, 1, ...
    if (Image1->isVisibleTo(this)) {
        Image1->hide();
        Image2->show();
    } else if (Image2->isVisibleTo(this)) {
        Image2->hide();
        Image3->show();
    } else {
        Image3->hide();
        Image1->show();
    }
}

// The desktop's answer is not looked at: nothing is reported when nothing opens.
void BannerStrip::Image1Click() { m_shell.openUrl(PartnerLink(1)); }
void BannerStrip::Image2Click() { m_shell.openUrl(PartnerLink(2)); }
void BannerStrip::Image3Click() { m_shell.openUrl(PartnerLink(3)); }

void BannerStrip::Image1MouseMove() { m_hand.set(); }
void BannerStrip::Image1MouseLeave() { m_hand.reset(); }

void BannerStrip::resizeEvent(QResizeEvent* event) {
    for (QLabel* image : {Image1, Image2, Image3})
        image->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void BannerStrip::hideEvent(QHideEvent* event) {
    m_hand.reset();
    QWidget::hideEvent(event);
}

bool BannerStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 || watched == Image2 || watched == Image3) {
        switch (event->type()) {
        case QEvent::MouseMove:
            // All three pictures use the Image1 handlers, so one hand cursor serves the whole
            // strip.
            Image1MouseMove();
            break;
        case QEvent::Leave:
            Image1MouseLeave();
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* image = static_cast<QLabel*>(watched);
            // Only a left release inside the picture, on the picture currently shown, counts;
            // anything else falls through to the base filter.
            if (mouse->button() != Qt::LeftButton || !image->rect().contains(mouse->position().toPoint()) ||
                !image->isVisibleTo(this))
                break;
            if (image == Image1)
                Image1Click();
            else if (image == Image2)
                Image2Click();
            else
                Image3Click();
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quilo
