/*
 * Applies the shared blank and case rules to whole texts. trimBlanks moves inward from both ends
 * past isBlank characters. asciiLower and asciiUpper copy the text and fold each UTF-16 unit with
 * the constexpr helpers.
 */
#include "core/platform/TextRules.h"

namespace quilo {

QString trimBlanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    // With nothing to trim, the text is returned as it is.
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

QString asciiLower(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        const char16_t folded = asciiLower(c.unicode());
        if (folded != c.unicode())
            c = QChar(folded);
    }
    return result;
}

QString asciiUpper(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        const char16_t folded = asciiUpper(c.unicode());
        if (folded != c.unicode())
            c = QChar(folded);
    }
    return result;
}

} // namespace quilo
