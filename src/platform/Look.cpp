/*
 * Draws the house background gradient on any painter, or as a widget's own paint. It also picks
 * the house font face once and hands it out at a point or pixel size.
 */
#include "platform/Look.h"

#include <QFontDatabase>
#include <QPainter>

namespace quilo {

void paintGradient(QPainter& painter, const QRect& rect) {
    constexpr int steps = 200;
    const int top[3] = {245, 241, 238};
    const int bottom[3] = {148, 148, 148};
    const int h = rect.height();
    for (int i = 0; i < steps; ++i) {
        // Integer band bounds tile the rectangle without gaps. When it is under 200 pixels high,
        // some bands are empty and are skipped.
        const int y1 = rect.top() + h * i / steps;
        const int y2 = rect.top() + h * (i + 1) / steps;
        if (y2 <= y1)
            continue;
        // Dividing by steps - 1 makes the first band exactly the top colour and the last exactly
        // the bottom one.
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
QString face() {
    // Decided once on first use and kept for the rest of the process.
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

} // namespace quilo
