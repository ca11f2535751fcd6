#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace quilo {

// True when `term` occurs anywhere in `line`, ignoring the case of the letters A to Z
// only: umlauts and every other character must match exactly. An empty term is found
// nowhere.
bool LineContains(const QString& line, const QString& term);

// The same test with a term already lower-cased by AsciiLower; a loop over many lines
// folds the term once and calls this.
bool LineContainsFolded(QStringView line, QStringView foldedTerm);

// The search in the licence lines: a term asked for once, then "find next" from the
// last hit towards the end, without wrapping around.
class RecordSearch {
public:
    // Takes the term the search dialog returned (already trimmed) as SearchTerm and gives
    // the index of the first line that holds it, or -1. An empty term stays empty and
    // gives -1. A hit sets LastFoundIndex; a miss leaves it as it was.
    int SearchRecords(const QStringList& lines, const QString& termFromDialog);

    // The next line after LastFoundIndex that holds SearchTerm, or -1. When there is no
    // term, or LastFoundIndex is below 0 or on (or beyond) the last line, the search is
    // reset first (LastFoundIndex -1, SearchTerm empty) and -1 is returned. A miss
    // otherwise leaves both as they were.
    int SearchNextRecord(const QStringList& lines);

    // Forgets the term; used when a new record is started.
    void Forget() { SearchTerm.clear(); }

    QString SearchTerm;
    int LastFoundIndex = 0;

private:
    static int FindFrom(const QStringList& lines, const QString& term, int from);
};

} // namespace quilo
