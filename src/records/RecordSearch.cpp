/*
 * Finds licence lines that hold a term, ignoring the case of A to Z only: the term is folded once,
 * and each line's characters are folded as they are compared. RecordSearch keeps the term and the
 * last hit, so that a later call carries on after that hit.
 */
#include "records/RecordSearch.h"
#include "records/LicenceLine.h"

namespace quilo {

namespace {

// Adds 32 to A to Z only: 'D' (68) becomes 'd' (100), while umlauts and all other characters pass
// unchanged.
inline char16_t FoldAscii(char16_t u) { return (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u; }

} // namespace

bool LineContainsFolded(QStringView line, QStringView foldedTerm) {
    const qsizetype m = foldedTerm.size();
    const qsizetype n = line.size();
    if (m == 0 || m > n)
        return false;
    const char16_t* text = line.utf16();
    const char16_t* term = foldedTerm.utf16();
    const char16_t first = term[0];
    // The last position where the whole term still fits: a line of 10 characters and a term of 3
    // give 7.
    const qsizetype lastStart = n - m;
    for (qsizetype i = 0; i <= lastStart; ++i) {
        if (FoldAscii(text[i]) != first)
            continue;
        qsizetype j = 1;
        while (j < m && FoldAscii(text[i + j]) == term[j])
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

bool LineContains(const QString& line, const QString& term) { return LineContainsFolded(line, AsciiLower(term)); }

int RecordSearch::FindFrom(const QStringList& lines, const QString& term, int from) {
    const QString folded = AsciiLower(term);
    const int n = int(lines.size());
    for (int i = from; i < n; ++i)
        if (LineContainsFolded(lines.at(i), folded))
            return i;
    return -1;
}

int RecordSearch::SearchRecords(const QStringList& lines, const QString& termFromDialog) {
    SearchTerm = termFromDialog;
    if (SearchTerm.isEmpty())
        return -1;
    const int found = FindFrom(lines, SearchTerm, 0);
    if (found >= 0)
        LastFoundIndex = found;
    return found;
}

int RecordSearch::SearchNextRecord(const QStringList& lines) {
    const int n = int(lines.size());
    // A hit on the last line leaves nothing after it to search, so the search is forgotten.
    if (LastFoundIndex < 0 || LastFoundIndex >= n - 1 || TrimBlanks(SearchTerm).isEmpty()) {
        LastFoundIndex = -1;
        SearchTerm.clear();
        return -1;
    }
    const int found = FindFrom(lines, SearchTerm, LastFoundIndex + 1);
    if (found >= 0)
        LastFoundIndex = found;
    return found;
}

} // namespace quilo
