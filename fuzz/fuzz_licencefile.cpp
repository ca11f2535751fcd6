// Reading a licence file: decode the bytes, split them into lines and every line into
// fields, and write the store back. Checks, for any bytes:
// - FieldAt agrees with SplitFields;
// - joining split fields and splitting again gives the stored values back;
// - saving without a change writes the bytes that were read, with each line end as CR LF
//   (only bytes that are invalid in the encoding a byte-order mark names may differ);
// - a second read and save of what was written changes nothing.

#include "FuzzCheck.h"

#include "platform/TextFile.h"
#include "records/LicenceLine.h"
#include "records/LineStore.h"

#include <QStringDecoder>

#include <algorithm>

using namespace quilo;

namespace {

// Every CR LF, lone CR and lone LF as CR LF; `unit` is the width of a code unit
// (1 for 8-bit text, 2 for UTF-16), `bigEndian` its byte order.
QByteArray NormaliseLineEnds(const QByteArray& bytes, int unit, bool bigEndian) {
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

bool ValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes); // decoding is lazy: it runs here
    (void)text;
    return !decoder.hasError();
}

// Even length and every surrogate paired.
bool ValidUtf16(QByteArrayView bytes, bool bigEndian) {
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
bool ExpectedSave(const QByteArray& in, QByteArray& expected) {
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

void CheckLine(const QString& line) {
    QStringList fields;
    SplitFields(FieldSeparator, line, fields);
    FUZZ_CHECK(line.isEmpty() == fields.isEmpty(), "an empty line has no fields, any other at least one");

    // FieldAt is a shortcut of SplitFields (first fields only: each call scans from the start).
    const int probe = int(std::min<qsizetype>(fields.size() + 1, 24));
    for (int i = 0; i < probe; ++i) {
        bool exists = false;
        const QString field = FieldAt(line, i, &exists);
        FUZZ_CHECK(exists == (i < fields.size()), "FieldAt and SplitFields disagree on the field count");
        if (exists)
            FUZZ_CHECK(field == fields.at(i), "FieldAt and SplitFields disagree on a value");
        else
            FUZZ_CHECK(field.isEmpty(), "a field that does not exist is empty");
    }

    // What the editor stores reads back as the trimmed values.
    if (fields.size() > 64)
        return;
    const QString joined = JoinFields(fields);
    QStringList again;
    SplitFields(FieldSeparator, joined, again);
    QStringList expected;
    for (const QString& f : fields)
        expected.append(TrimBlanks(f));
    if (expected.size() == 1 && expected.first().isEmpty())
        expected.clear(); // one empty value is an empty line
    FUZZ_CHECK(again == expected, "joined fields do not split back into the stored values");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const QByteArray in = fuzz::Bytes(data, size);

    const DecodedText decoded = DecodeText(in);
    LineStore store;
    store.SetText(decoded.text);
    for (const QString& line : store.Lines())
        CheckLine(line);

    // Save without a change: what SaveToFile writes for a store that read these bytes.
    TextEncoding encoding = decoded.encoding;
    const QByteArray saved = EncodeText(store.Text(), encoding);
    QByteArray expected;
    if (ExpectedSave(in, expected)) {
        FUZZ_CHECK(encoding == decoded.encoding, "an unchanged save switched the encoding");
        FUZZ_CHECK(saved == expected, "an unchanged save changed the bytes");
    }

    // Whatever was written reads back as the same lines and is written again unchanged.
    const DecodedText again = DecodeText(saved);
    FUZZ_CHECK(again.encoding == encoding, "the written file reads in another encoding");
    LineStore reread;
    reread.SetText(again.text);
    FUZZ_CHECK(reread.Lines() == store.Lines(), "the written file reads back as other lines");
    FUZZ_CHECK(reread.EndsWithLineBreak() == store.EndsWithLineBreak(), "the final line break changed");
    TextEncoding encodingAgain = again.encoding;
    FUZZ_CHECK(EncodeText(reread.Text(), encodingAgain) == saved, "a second save changed the bytes");
    return 0;
}
