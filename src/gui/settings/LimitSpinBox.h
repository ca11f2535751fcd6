#pragma once

#include <QSpinBox>

namespace quilo {

// A spin box that lets a whole number beyond its range be typed and, on leaving it or on
// Enter, puts the nearest limit in its place: 999999 becomes the maximum and -5 the minimum,
// so the user sees the limit instead of a number cut to other digits.
class LimitSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
};

} // namespace quilo
