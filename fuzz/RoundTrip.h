#pragma once

// What an unchanged save of a licence file must write, worked out from the bytes read:
// the same bytes, with every line end as CR LF. Shared by the fuzz harness and the round
// trip test.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringDecoder>

namespace quilo::fuzz {

// Every CR LF, lone CR and lone LF as CR LF; `unit` is the width of a code unit
// (1 for 8-bit text, 2 for UTF-16), `bigEndian` its byte order.
inline QByteArray NormaliseLineEnds(const QByteArray& bytes, int unit, bool bigEndian) {
    auto at = [&](qsizetype i) -> int {
        if (unit == 1)
            return uchar(bytes[i]);
        const int a = uchar(bytes[i]), b = uchar(bytes[i + 1]);
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    QByteArray cr, lf;
    if (unit == 1) {
        cr = "\r";
        lf = "\n";
    } else if (bigEndian) {
        cr = QByteArray("\0\r", 2);
        lf = QByteArray("\0\n", 2);
    } else {
        cr = QByteArray("\r\0", 2);
        lf = QByteArray("\n\0", 2);
    }
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (qsizetype i = 0; i + unit <= bytes.size(); i += unit) {
        const int c = at(i);
        if (c == '\r') {
            out += cr + lf;
            if (i + 2 * unit <= bytes.size() && at(i + unit) == '\n')
                i += unit;
        } else if (c == '\n') {
            out += cr + lf;
        } else {
            out += bytes.mid(i, unit);
        }
    }
    return out;
}

inline bool ValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes); // decoding is lazy: it runs here
    (void)text;
    return !decoder.hasError();
}

// Even length and every surrogate paired.
inline bool ValidUtf16(QByteArrayView bytes, bool bigEndian) {
    if (bytes.size() % 2)
        return false;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const int a = uchar(bytes[i]), b = uchar(bytes[i + 1]);
        const int u = bigEndian ? (a << 8) | b : (b << 8) | a;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 >= bytes.size())
                return false;
            const int c = uchar(bytes[i + 2]), d = uchar(bytes[i + 3]);
            const int next = bigEndian ? (c << 8) | d : (d << 8) | c;
            if (next < 0xDC00 || next > 0xDFFF)
                return false;
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// The bytes an unchanged save must write into `expected`; false when the input holds bytes
// that the encoding its byte-order mark names cannot hold (those may be replaced).
inline bool ExpectedSave(const QByteArray& in, QByteArray& expected) {
    const QByteArrayView view(in);
    if (view.startsWith("\xEF\xBB\xBF")) {
        if (!ValidUtf8(view.sliced(3)))
            return false;
        expected = QByteArray("\xEF\xBB\xBF") + NormaliseLineEnds(in.sliced(3), 1, false);
        return true;
    }
    if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) {
        const bool big = view.startsWith("\xFE\xFF");
        if (!ValidUtf16(view.sliced(2), big))
            return false;
        expected = in.first(2) + NormaliseLineEnds(in.sliced(2), 2, big);
        return true;
    }
    // No mark: UTF-8 or Windows-1252, both written back as they were read.
    expected = NormaliseLineEnds(in, 1, false);
    return true;
}

} // namespace quilo::fuzz
