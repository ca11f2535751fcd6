#pragma once

#include "core/files/LineList.h"
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quilo {

// True when `term` occurs anywhere in `line`, ignoring the case of the letters A to Z
// only: umlauts and every other character must match exactly. An empty term is found
// nowhere.
bool lineContains(const QString& line, const QString& term);

// The same test with a term already lower-cased by asciiLower; a loop over many lines
// folds the term once and calls this.
bool lineContainsFolded(QStringView line, QStringView foldedTerm);
// The same over UTF-8 bytes, with the term folded and in UTF-8.
bool bytesContainFolded(QByteArrayView line, QByteArrayView foldedTerm);

// A search term folded once for many lines.
struct FoldedTerm {
    explicit FoldedTerm(const QString& term);
    QString text;    // asciiLower of the term
    QByteArray utf8; // its UTF-8; empty when the term has none (a surrogate without its partner)
};
// Whether line `index` of `lines` holds the term (ASCII letters folded); a line that is UTF-8
// as read is searched in its bytes, without decoding it.
bool lineContainsFolded(const LineList& lines, int index, const FoldedTerm& term);

// The search in the licence lines: a term asked for once, then "find next" from the
// last hit towards the end, without wrapping around.
class RecordSearch {
public:
    // Takes the term the search dialog returned (already trimmed) as searchTerm and gives
    // the index of the first line that holds it, or -1. An empty term stays empty and
    // gives -1. A hit sets lastFoundIndex; a miss leaves it as it was.
    int searchRecords(const LineList& lines, const QString& termFromDialog);

    // The next line after lastFoundIndex that holds searchTerm, or -1. When there is no
    // term, or lastFoundIndex is below 0 or on (or beyond) the last line, the search is
    // reset first (lastFoundIndex -1, searchTerm empty) and -1 is returned. A miss
    // otherwise leaves both as they were.
    int searchNextRecord(const LineList& lines);

    // Forgets the term; used when a new record is started.
    void forget() { searchTerm.clear(); }

    QString searchTerm;
    int lastFoundIndex = 0;

private:
    static int findFrom(const LineList& lines, const QString& term, int from);
};

} // namespace quilo
