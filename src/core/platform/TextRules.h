#pragma once

#include <QChar>
#include <QString>

namespace quilo {

// The text rules every part of the program shares: what counts as a blank, and case
// folding that touches the letters A to Z only (umlauts and every other character stay
// as they are, whatever the locale).

// A blank: any character whose code is U+0020 or below (space, tab, line breaks and the
// other control characters).
constexpr bool isBlank(QChar c) {
    return c.unicode() <= 0x20;
}

// Removes leading and trailing blanks.
QString trimBlanks(const QString& text);

// One UTF-16 unit folded: A to Z to lower case, or a to z to upper case; any other unit
// stays.
constexpr char16_t asciiLower(char16_t u) {
    return (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
}
constexpr char16_t asciiUpper(char16_t u) {
    return (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u;
}

// The same for a whole text.
QString asciiLower(const QString& text);
QString asciiUpper(const QString& text);

} // namespace quilo
