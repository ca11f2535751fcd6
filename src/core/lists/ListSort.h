#pragma once

#include "core/platform/LocaleFormat.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace quilo {

// How the cells of a list column compare, chosen by the column's tag.
enum class SortKind {
    Integer, // tag 1: whole numbers; a text that is no whole number counts as 0
    Date,    // tag 3: dates in the file's date format (by default the locale's), a time of day may follow
    Number,  // tag 4: decimal numbers with the locale's decimal separator
    Text,    // any other tag: text with the letters a to z folded to upper case
};

SortKind sortKindForTag(int tag);

// Text compare: code unit by code unit after folding a-z to A-Z (nothing else is
// folded, so umlauts sort by their code after Z). Gives the difference of the first
// differing units, or the difference of the lengths when one text begins the other.
int compareText(const QString& s1, const QString& s2);

// A whole number, or 0 when the text is none.
qint64 integerOrZero(const QString& text);

// A date with an optional time of day, as a count of days (the fraction is the time).
// Throws ConvertError naming the text when it is no date.
double dateTimeDays(const QString& text, const QDate& today, const QLocale& locale = QLocale());
double dateTimeDays(const QString& text, const QDate& today, const DateFormat& dates);

// A decimal number written with the locale's decimal separator. Throws ConvertError.
double numberValue(const QString& text, const QLocale& locale = QLocale());

// The compare of two cells of one column: negative when s1 belongs before s2, positive
// when after, 0 when equal. With `reversed` the two cells are exchanged first, which
// gives the descending order. Dates give the whole days between them plus one (minus
// one when earlier); numbers likewise. Throws ConvertError for a date or number cell
// that does not convert. `today` places two-digit years. Dates are read in `dates`, or in
// the locale's short date format when none is given.
int compareCells(int tag, const QString& s1, const QString& s2, bool reversed, const QDate& today,
                 const QLocale& locale = QLocale());
int compareCells(int tag, const QString& s1, const QString& s2, bool reversed, const QDate& today,
                 const DateFormat& dates, const QLocale& locale = QLocale());

// Sorts `order` (row numbers in display order) stably by the rows' cells in one column:
// `cells` holds each row's cell, indexed by row number. Rows whose cells compare equal
// keep their relative order. With fewer than two rows nothing is compared. When a cell
// does not convert, ConvertError is thrown and `order` is left as it was.
void sortRowOrder(QList<int>& order, const QStringList& cells, int tag, bool reversed, const QDate& today,
                  const QLocale& locale = QLocale());
void sortRowOrder(QList<int>& order, const QStringList& cells, int tag, bool reversed, const QDate& today,
                  const DateFormat& dates, const QLocale& locale = QLocale());

// A cell's text as it lies in memory that outlives a sort, without a text of its own: the
// UTF-8 bytes of a line, or UTF-16 code units.
struct SortText {
    const void* data = nullptr;
    qsizetype size = 0; // bytes, or code units
    bool utf16 = false;

    static SortText utf8(const char* bytes, qsizetype size) { return {bytes, size, false}; }
    static SortText of(QStringView text) { return {text.utf16(), text.size(), true}; }
};

// The text compare of compareText on SortTexts, whatever their forms: negative, 0 or positive.
int compareSortTexts(const SortText& a, const SortText& b);

// The rank of each of `count` texts (textOf(i), which may be asked more than once for the
// same i) in the text order of compareText: a lower rank sorts first, and texts that compare
// equal share a rank.
std::vector<int> rankTexts(size_t count, const std::function<SortText(size_t)>& textOf);

// The rank of each of `count` texts read as dates with an optional time of day (dateTimeDays,
// in `dates`): the earliest first, equal moments sharing a rank. When a text is no date,
// ConvertError names the first such text in `order` (row numbers in display order).
std::vector<int> rankDates(const QList<int>& order, size_t count, const std::function<SortText(size_t)>& textOf,
                           const QDate& today, const DateFormat& dates);

// Sorts `order` (row numbers in display order) stably by the rows' ranks (rankOfRow, indexed
// by row number): the lowest first, the highest first when `reversed`.
void sortRowOrderByRank(QList<int>& order, const std::vector<int>& rankOfRow, bool reversed);

// The sort state of the list window, kept for the life of the program.
struct ListSortState {
    int sortColumn = 0;
    int lastSortColumn = 0;
    int sortReversed = 0;

    // A click on a column header: the same column again toggles the direction, another
    // column starts ascending.
    void headerClick(int column);
    // Every opening of the window: the next header click sorts ascending.
    void opened() { sortReversed = 1; }
};

} // namespace quilo
