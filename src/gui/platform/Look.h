#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QFrame;
class QLineEdit;
class QPainter;
class QPushButton;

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

// How the panel around a panel button is bevelled.
enum class PanelBevel {
    Raised, // the button sits three pixels in from the panel's edge
    Sunken, // the button sits two pixels in from the panel's edge
};

// The text colour of a greyed (disabled) panel button: dark enough to read on the gradient,
// lighter than the black of one that can be pressed.
inline const QColor DisabledText{88, 88, 88};

// A flat push button filling a small bevelled panel, as the dialogs show their commands.
// The button is named `buttonName`, the panel likewise with "Panel" in place of a final
// "Button" ("saveButton" in "savePanel"); the caller places and sizes the panel, which
// `panel` receives. The button is never a default button, so Enter in an edit presses
// nothing.
QPushButton* panelButton(QWidget* parent, const QString& buttonName, QFrame** panel,
                         PanelBevel bevel = PanelBevel::Raised);

// A read-only edit with the grey background (RGB 212, 212, 212) of a value the user
// cannot change.
void makeGreyReadOnly(QLineEdit* edit);

} // namespace quilo
