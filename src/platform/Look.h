#pragma once

#include <QFont>
#include <QWidget>

class QPainter;

namespace quilo {

// The house look: every window has a full-size vertical gradient from RGB 245, 241, 238
// at the top to RGB 148, 148, 148 at the bottom in 200 steps, flat buttons, Tahoma type.

// Paints the gradient in 200 bands over `rect`.
void paintGradient(QPainter& painter, const QRect& rect);

// A plain widget whose background is the gradient; put a window's controls on it.
class GradientWidget : public QWidget {
public:
    explicit GradientWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Tahoma where installed, else the platform's sans-serif, at the size in points.
QFont tahomaFont(qreal pointSize);
// The same face with a size in pixels.
QFont tahomaPixelFont(int pixelSize);

} // namespace quilo
