#pragma once

// A licence file cut into the bytes of its lines, and what an unchanged save of it must
// write: the same bytes, with every line end as CR LF. Shared by the fuzz harness and the
// round trip test.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace quilo::fuzz {

struct FileLines {
    QByteArray mark;         // the byte-order mark, or nothing
    bool utf16 = false;      // lines are cut at UTF-16 code units
    bool bigEndian = false;  // their byte order
    QList<QByteArray> lines; // each line's bytes, without its line end
    bool finalBreak = false; // the last line ends with a line end
};

// Cuts the bytes as a reader does: a byte-order mark (EF BB BF, FF FE, FE FF) first, then
// lines ended by CR LF, a lone CR or a lone LF; in UTF-16 these are code units, and a byte
// left over at the end belongs to the last line.
inline FileLines SplitFileLines(const QByteArray& in) {
    FileLines f;
    const QByteArrayView view(in);
    if (view.startsWith("\xEF\xBB\xBF")) {
        f.mark = in.first(3);
    } else if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) {
        f.mark = in.first(2);
        f.utf16 = true;
        f.bigEndian = view.startsWith("\xFE\xFF");
    }
    const QByteArrayView content = view.sliced(f.mark.size());
    const qsizetype unit = f.utf16 ? 2 : 1;
    const auto at = [&](qsizetype i) -> int {
        if (!f.utf16)
            return uchar(content[i]);
        const int a = uchar(content[i]), b = uchar(content[i + 1]);
        return f.bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i + unit <= content.size(); i += unit) {
        const int c = at(i);
        if (c != '\r' && c != '\n')
            continue;
        f.lines.append(content.sliced(start, i - start).toByteArray());
        if (c == '\r' && i + 2 * unit <= content.size() && at(i + unit) == '\n')
            i += unit;
        start = i + unit;
    }
    if (start < content.size())
        f.lines.append(content.sliced(start).toByteArray());
    else
        f.finalBreak = !f.lines.isEmpty();
    return f;
}

// The line end CR LF in the file's encoding.
inline QByteArray LineEnd(const FileLines& f) {
    if (!f.utf16)
        return QByteArray("\r\n");
    return f.bigEndian ? QByteArray("\0\r\0\n", 4) : QByteArray("\r\0\n\0", 4);
}

// The bytes an unchanged save must write: every line as it was read, each line end CR LF.
inline QByteArray ExpectedSave(const QByteArray& in) {
    const FileLines f = SplitFileLines(in);
    QByteArray out = f.mark + f.lines.join(LineEnd(f));
    if (f.finalBreak)
        out += LineEnd(f);
    return out;
}

} // namespace quilo::fuzz
