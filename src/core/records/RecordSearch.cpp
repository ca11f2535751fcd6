/*
 * Searches licence lines for a term, ignoring case for the ASCII letters A to Z only. One scanner
 * works on UTF-16 units and one on UTF-8 bytes. Each uses SSE2, when available, to test the term's
 * first and last unit at 8 or 16 start positions at once, compares the whole term only where both
 * match, and then finishes with a plain loop. FoldedTerm folds the term once and prepares its
 * UTF-8 form. The LineList overload picks the byte scanner for lines held as UTF-8. RecordSearch
 * keeps searchTerm and lastFoundIndex between searchRecords and searchNextRecord, so "find next"
 * goes on forward from the last hit.
 */
#include "core/records/RecordSearch.h"
#include "core/platform/TextRules.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quilo {

bool lineContainsFolded(QStringView line, QStringView foldedTerm) {
    const qsizetype m = foldedTerm.size();
    const qsizetype n = line.size();
    if (m == 0 || m > n)
        return false;
    const char16_t* text = line.utf16();
    const char16_t* term = foldedTerm.utf16();
    // Folding never gives a capital A to Z, so a term holding one is found nowhere.
    for (qsizetype j = 0; j < m; ++j)
        if (term[j] >= u'A' && term[j] <= u'Z')
            return false;
    // Only the line's units are folded here; the term is already lower case.
    const auto matchesAt = [&](qsizetype i) {
        for (qsizetype j = 0; j < m; ++j)
            if (asciiLower(text[i + j]) != term[j])
                return false;
        return true;
    };
    // This is the last start position where the whole term still fits. Example: n 10 and m 3 give
    // 7.
    const qsizetype lastStart = n - m;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight places at a time: where the first and the last unit of the term both match,
    // the rest is compared. A unit u folds to a letter a to z exactly when (u | 0x20)
    // is that letter; any other unit must be equal.
    const auto isLetter = [](char16_t u) { return u >= u'a' && u <= u'z'; };
    const __m128i first = _mm_set1_epi16(short(term[0]));
    const __m128i last = _mm_set1_epi16(short(term[m - 1]));
    const __m128i firstFold = _mm_set1_epi16(isLetter(term[0]) ? 0x20 : 0);
    const __m128i lastFold = _mm_set1_epi16(isLetter(term[m - 1]) ? 0x20 : 0);
    // The loop runs only while all eight start positions are at most lastStart, so both loads stay
    // inside the line. With n 10 and m 3 it runs once, at i 0.
    for (; i + 8 <= lastStart + 1; i += 8) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m - 1));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi16(_mm_or_si128(atFirst, firstFold), first),
                                           _mm_cmpeq_epi16(_mm_or_si128(atLast, lastFold), last));
        // Each 16-bit lane gives two mask bits. Example: bits 0b1100 have ctz 2, which is place 1.
        // The clearing step removes both bits of that place.
        unsigned bits = unsigned(_mm_movemask_epi8(both)); // two bits for each place
        while (bits != 0) {
            const int place = __builtin_ctz(bits) / 2;
            if (matchesAt(i + place))
                return true;
            bits &= ~(3u << (2 * place));
        }
    }
#endif
    // This loop checks the start positions the vector loop left over, or every position when SSE2
    // is not available.
    for (; i <= lastStart; ++i)
        if (asciiLower(text[i]) == term[0] && matchesAt(i))
            return true;
    return false;
}

bool bytesContainFolded(QByteArrayView line, QByteArrayView foldedTerm) {
    const qsizetype m = foldedTerm.size();
    const qsizetype n = line.size();
    if (m == 0 || m > n)
        return false;
    const auto* text = reinterpret_cast<const uchar*>(line.data());
    const auto* term = reinterpret_cast<const uchar*>(foldedTerm.data());
    // A capital in a folded term can never match, as in lineContainsFolded.
    for (qsizetype j = 0; j < m; ++j)
        if (term[j] >= 'A' && term[j] <= 'Z')
            return false;
    // Bytes of 0x80 and above are never folded, so multi-byte UTF-8 sequences must match exactly.
    const auto lower = [](uchar c) { return c >= 'A' && c <= 'Z' ? uchar(c | 0x20) : c; };
    const auto matchesAt = [&](qsizetype i) {
        for (qsizetype j = 0; j < m; ++j)
            if (lower(text[i + j]) != term[j])
                return false;
        return true;
    };
    const qsizetype lastStart = n - m;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen places at a time, as lineContainsFolded does with eight.
    const auto isLetter = [](uchar c) { return c >= 'a' && c <= 'z'; };
    const __m128i first = _mm_set1_epi8(char(term[0]));
    const __m128i last = _mm_set1_epi8(char(term[m - 1]));
    const __m128i firstFold = _mm_set1_epi8(isLetter(term[0]) ? 0x20 : 0);
    const __m128i lastFold = _mm_set1_epi8(isLetter(term[m - 1]) ? 0x20 : 0);
    for (; i + 16 <= lastStart + 1; i += 16) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m - 1));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(atFirst, firstFold), first),
                                           _mm_cmpeq_epi8(_mm_or_si128(atLast, lastFold), last));
        unsigned bits = unsigned(_mm_movemask_epi8(both));
        while (bits != 0) {
            // Here each byte lane gives one mask bit. Clearing the lowest set bit moves on to the
            // next candidate.
            const int place = __builtin_ctz(bits);
            if (matchesAt(i + place))
                return true;
            bits &= bits - 1;
        }
    }
#endif
    for (; i <= lastStart; ++i)
        if (lower(text[i]) == term[0] && matchesAt(i))
            return true;
    return false;
}

FoldedTerm::FoldedTerm(const QString& term) : text(asciiLower(term)) {
    // Letters fold only within ASCII, and a UTF-8 sequence holds no ASCII byte: the term's
    // UTF-8 is found in a line's UTF-8 exactly where the term is found in its text.
    if (text.isValidUtf16())
        utf8 = text.toUtf8();
}

bool lineContainsFolded(const LineList& lines, int index, const FoldedTerm& term) {
    const LineList::Entry& entry = lines.entry(index);
    // An empty utf8 comes from an empty term or a term with no valid UTF-8. It falls back to the
    // text search, where an empty term matches nothing.
    if (entry.source == LineList::Source::Utf8 && !term.utf8.isEmpty())
        return bytesContainFolded(lines.bytesOf(entry), term.utf8);
    return lineContainsFolded(lines.textOf(entry), term.text);
}

bool lineContains(const QString& line, const QString& term) {
    return lineContainsFolded(line, asciiLower(term));
}

int RecordSearch::findFrom(const LineList& lines, const QString& term, int from) {
    const FoldedTerm folded(term);
    const int n = int(lines.size());
    // A negative `from` starts at the first line. The term is folded once for the whole loop.
    for (int i = std::max(from, 0); i < n; ++i)
        if (lineContainsFolded(lines, i, folded))
            return i;
    return -1;
}

int RecordSearch::searchRecords(const LineList& lines, const QString& termFromDialog) {
    searchTerm = termFromDialog;
    // The term is kept even when nothing matches, so a later "find next" still has it.
    if (searchTerm.isEmpty())
        return -1;
    const int found = findFrom(lines, searchTerm, 0);
    if (found >= 0)
        lastFoundIndex = found;
    return found;
}

int RecordSearch::searchNextRecord(const LineList& lines) {
    const int n = int(lines.size());
    // The search resets when there was no earlier hit or the hit is on the last line. Example:
    // with 5 lines and lastFoundIndex 4 nothing follows. A term made only of blanks also resets,
    // although searchRecords does search for it.
    if (lastFoundIndex < 0 || lastFoundIndex >= n - 1 || trimBlanks(searchTerm).isEmpty()) {
        lastFoundIndex = -1;
        searchTerm.clear();
        return -1;
    }
    const int found = findFrom(lines, searchTerm, lastFoundIndex + 1);
    if (found >= 0)
        lastFoundIndex = found;
    return found;
}

} // namespace quilo
