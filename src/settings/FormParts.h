#pragma once

#include <QString>

class QFrame;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quilo {

// A flat push button filling a raised, bevelled panel, as the dialogs of the settings
// show them. The panel gets the name `panelName`, the button `buttonName`. The button
// is never a default button, so Enter in an edit presses nothing.
QPushButton* panelButton(QWidget* parent, const QString& panelName, const QString& buttonName, QFrame** panel);

// A read-only edit with the grey background (RGB 212, 212, 212) of a value the user
// cannot change.
void makeGreyReadOnly(QLineEdit* edit);

} // namespace quilo
