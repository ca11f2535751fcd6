#pragma once

#include "gui/info/HandCursor.h"

#include <QWidget>

class QLabel;
class QTimer;

namespace quilo {

class Shell;

// The strip of partner banners along the main window's left edge, 120 pixels wide and as
// tall as the work area. Three banners share the same place and exactly one shows at a
// time; a timer moves on to the next one every 25 seconds (1, 2, 3, 1, ...) for as long as
// the strip exists, and a click on the banner on show opens its partner's web site.
class BannerStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int StripWidth = 120;
    static constexpr int RotationInterval = 25000;

    explicit BannerStrip(Shell& shell, QWidget* parent = nullptr);
    ~BannerStrip() override;

    // The web site of banner 1, 2 or 3.
    static QString partnerLink(int banner);

public Q_SLOTS:
    // Shows the next banner.
    void onRotationTimer();
    // Opens the web site of banner 1, 2 or 3.
    void onBannerClicked(int banner);

public:
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Sets what the strip and its banners say to a screen reader, in the interface language.
    void retranslate();
    QLabel* makeBanner(const char* name, const QString& picture);
    // The hand cursor while the mouse is over a banner.
    void onBannerHovered();
    void onBannerLeft();

    Shell& m_shell;
    HandCursor m_hand;
    QLabel* m_banner1 = nullptr;
    QLabel* m_banner2 = nullptr;
    QLabel* m_banner3 = nullptr;
    QTimer* m_rotationTimer = nullptr;
};

} // namespace quilo
