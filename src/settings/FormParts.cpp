/*
 * Builds two widget styles that the settings dialogs share: a flat button filling a raised
 * one-pixel panel, whose frame the caller positions through the optional out-parameter, and a grey
 * read-only line edit.
 */
#include "settings/FormParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace quilo {

QPushButton* panelButton(QWidget* parent, const QString& panelName, const QString& buttonName, QFrame** panel) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(panelName);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setLineWidth(1);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* button = new QPushButton(frame);
    button->setObjectName(buttonName);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setDefault(false);
    // Expanding in both directions makes the button fill the panel inside the 2-pixel margins, so
    // the frame's geometry sets the button's size.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(button);
    // panel may be null when the caller does not need the frame; the frame is a child of parent
    // either way.
    if (panel)
        *panel = frame;
    return button;
}

void makeGreyReadOnly(QLineEdit* edit) {
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    // Setting Base in all three colour groups keeps the grey when the window loses focus or the
    // edit is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, QColor(212, 212, 212));
    edit->setPalette(palette);
}

} // namespace quilo
