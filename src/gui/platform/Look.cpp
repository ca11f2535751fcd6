/*
 * Builds the house look from plain Qt pieces: a banded vertical gradient, which GradientWidget
 * paints as its background, a font face chosen once and shared by both font helpers, a flat push
 * button wrapped in a bevelled frame, and a grey read-only edit. Apart from the cached face name
 * the helpers keep no state, and the widgets they create are children of the widget passed in,
 * left for the caller to place and size.
 */
#include "gui/platform/Look.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

namespace quilo {

// Band i covers the rows from h*i/steps to h*(i+1)/steps, so integer division spreads any
// remainder. A rect under 200 pixels high gets empty bands, which are skipped: with h = 100, band
// 0 spans 0 to 0 and is skipped, and band 1 spans 0 to 1.
void paintGradient(QPainter& painter, const QRect& rect) {
    constexpr int steps = 200;
    const int top[3] = {245, 241, 238};
    const int bottom[3] = {148, 148, 148};
    const int h = rect.height();
    for (int i = 0; i < steps; ++i) {
        const int y1 = rect.top() + h * i / steps;
        const int y2 = rect.top() + h * (i + 1) / steps;
        if (y2 <= y1)
            continue;
        // Colours run over i/(steps-1), so band 0 is exactly the top colour and band 199 exactly
        // the bottom. Division truncates toward zero: red at i = 100 is 245 + (-9700/199) = 245 -
        // 48 = 197.
        QColor c(top[0] + (bottom[0] - top[0]) * i / (steps - 1), top[1] + (bottom[1] - top[1]) * i / (steps - 1),
                 top[2] + (bottom[2] - top[2]) * i / (steps - 1));
        painter.fillRect(QRect(rect.left(), y1, rect.width(), y2 - y1), c);
    }
}

GradientWidget::GradientWidget(QWidget* parent) : QWidget(parent) {}

void GradientWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintGradient(painter, rect());
}

namespace {
// The face is decided on the first call and kept in a function-local static, so later calls reuse
// it without asking the font database again.
QString face() {
    static const QString face = QFontDatabase::families().contains(QStringLiteral("Tahoma"))
                                    ? QStringLiteral("Tahoma")
                                    : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return face;
}
} // namespace

QFont tahomaFont(qreal pointSize) {
    QFont font(face());
    font.setPointSizeF(pointSize);
    return font;
}

QFont tahomaPixelFont(int pixelSize) {
    QFont font(face());
    font.setPixelSize(pixelSize);
    return font;
}

QPushButton* panelButton(QWidget* parent, const QString& buttonName, QFrame** panel, PanelBevel bevel) {
    QString panelName = buttonName;
    // "Button" is six characters, so "saveButton" becomes "savePanel"; a name without that ending
    // just gains the suffix, as "ok" becomes "okPanel".
    if (panelName.endsWith(QLatin1String("Button")))
        panelName.chop(6);
    panelName += QLatin1String("Panel");
    auto* frame = new QFrame(parent);
    frame->setObjectName(panelName);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(bevel == PanelBevel::Sunken ? QFrame::Sunken : QFrame::Raised);
    frame->setLineWidth(1);
    // Inside the one-pixel frame.
    const int margin = bevel == PanelBevel::Sunken ? 1 : 2;
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(margin, margin, margin, margin);
    auto* button = new QPushButton(frame);
    button->setObjectName(buttonName);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A greyed button stays readable on the gradient: a dark grey, not the style's pale one.
    QPalette palette = button->palette();
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, DisabledText);
    button->setPalette(palette);
    layout->addWidget(button);
    // With a null `panel` the frame is reachable only as the button's parent.
    if (panel)
        *panel = frame;
    return button;
}

void makeGreyReadOnly(QLineEdit* edit) {
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    // Base is set for all three groups so the grey holds whether the window is active or inactive,
    // or the edit is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, QColor(212, 212, 212));
    edit->setPalette(palette);
}

} // namespace quilo
