/*
 * Widens the spin box's input check so that out-of-range whole numbers can be typed, then clamps
 * them when the value is fixed up. validate asks QSpinBox first and decides with typedNumber only
 * where QSpinBox refuses. fixup clamps any number it can read and leaves other text to QSpinBox.
 */
#include "gui/settings/LimitSpinBox.h"

#include <algorithm>
#include <limits>

namespace quilo {

namespace {

// A whole number with an optional sign; a number too long for 64 bits counts as very large.
qlonglong typedNumber(const QString& text, bool& ok) {
    QString digits = text.trimmed();
    // Both the ASCII hyphen and the Unicode minus sign count as negative.
    const bool negative = digits.startsWith(QLatin1Char('-')) || digits.startsWith(QChar(0x2212));
    if (negative || digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    ok = !digits.isEmpty() &&
         std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!ok)
        return 0;
    // More than 18 digits may not fit in 64 bits, so such input gets half the maximum instead. Its
    // negation stays in range, and it clamps to the limit, so 25 typed nines become maximum().
    const qlonglong magnitude = digits.size() > 18 ? std::numeric_limits<qlonglong>::max() / 2 : digits.toLongLong();
    return negative ? -magnitude : magnitude;
}

} // namespace

QValidator::State LimitSpinBox::validate(QString& text, int& pos) const {
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state != QValidator::Invalid)
        return state;
    const QString trimmed = text.trimmed();
    // A lone sign is kept as unfinished input.
    if (trimmed == QLatin1String("-") || trimmed == QLatin1String("+") || trimmed == QString(QChar(0x2212)))
        return QValidator::Intermediate; // a number is being typed
    bool ok = false;
    typedNumber(text, ok);
    return ok ? QValidator::Intermediate : QValidator::Invalid;
}

void LimitSpinBox::fixup(QString& text) const {
    bool ok = false;
    const qlonglong typed = typedNumber(text, ok);
    if (ok)
        text = textFromValue(int(std::clamp<qlonglong>(typed, minimum(), maximum())));
    else
        QSpinBox::fixup(text);
}

} // namespace quilo
