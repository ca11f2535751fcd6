// Reading a licence file: decode the bytes, split them into lines and every line into
// fields, and write the store back. Checks, for any bytes:
// - fieldAt agrees with splitFields;
// - joining split fields and splitting again gives the stored values back;
// - saving without a change writes the bytes that were read, with each line end as CR LF
//   (bytes that are invalid in their encoding included);
// - a second read and save of what was written changes nothing;
// - after one record is put (changed) or deleted, the file written reads back as the
//   store's lines, and every other line keeps its bytes. Only two cases may change them, as
//   the store documents: a line that comes to begin the file like a byte-order mark, and a
//   first line that begins with U+FEFF in a file without a mark, which gives the file a
//   UTF-8 mark (its Windows-1252 lines are then UTF-8).

#include "FuzzCheck.h"
#include "RoundTrip.h"

#include "core/files/LineStore.h"
#include "core/files/TextFile.h"
#include "core/platform/TextRules.h"
#include "core/records/LicenceLine.h"

#include <QDir>
#include <QFile>

#include <QStringEncoder>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

using namespace quilo;
using namespace quilo::fuzz;

namespace {

void CheckLine(const QString& line) {
    QStringList fields;
    splitFields(FieldSeparator, line, fields);
    FUZZ_CHECK(line.isEmpty() == fields.isEmpty(), "an empty line has no fields, any other at least one");

    // fieldAt is a shortcut of splitFields (first fields only: each call scans from the start).
    const int probe = int(std::min<qsizetype>(fields.size() + 1, 24));
    for (int i = 0; i < probe; ++i) {
        bool exists = false;
        const QString field = fieldAt(line, i, &exists);
        FUZZ_CHECK(exists == (i < fields.size()), "FieldAt and splitFields disagree on the field count");
        if (exists)
            FUZZ_CHECK(field == fields.at(i), "FieldAt and splitFields disagree on a value");
        else
            FUZZ_CHECK(field.isEmpty(), "a field that does not exist is empty");
    }

    // What the editor stores reads back as the trimmed values.
    if (fields.size() > 64)
        return;
    const QString joined = joinFields(fields);
    QStringList again;
    splitFields(FieldSeparator, joined, again);
    QStringList expected;
    for (const QString& f : fields)
        expected.append(trimBlanks(f));
    if (expected.size() == 1 && expected.first().isEmpty())
        expected.clear(); // one empty value is an empty line
    FUZZ_CHECK(again == expected, "joined fields do not split back into the stored values");
}

// A file of this process on a memory file system when there is one: loadFromFile reads
// files only.
const QString& WorkFile() {
    static const QString path = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString folder = base + QStringLiteral("/quilo-fuzz-licence-%1").arg(::getpid());
        QDir().mkpath(folder);
        return folder + QStringLiteral("/license.csv");
    }();
    return path;
}

void Put(const QByteArray& bytes) {
    std::FILE* file = std::fopen(QFile::encodeName(WorkFile()).constData(), "wb");
    FUZZ_CHECK(file, "cannot write the work file");
    FUZZ_CHECK(bytes.isEmpty() || std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) == size_t(bytes.size()),
               "cannot write the work file");
    std::fclose(file);
}

// The store as the program reads the bytes from a file.
LineStore Load(const QByteArray& bytes) {
    Put(bytes);
    LineStore store;
    store.loadFromFile(WorkFile());
    return store;
}

// The text put into a line: what an editor would write (one field changed), or another
// line's text; chosen by the input, so that every kind is tried on every file.
QString ChooseText(const LineStore& store, int index, std::size_t choice) {
    const QString line = store.get(index);
    QStringList fields = splitFields(line);
    if (fields.isEmpty())
        fields.append(QString());
    switch (choice % 7) {
    case 0:
        fields[0] = QStringLiteral("Łódź"); // not in Windows-1252
        return joinFields(fields);
    case 1:
        fields[0] = QStringLiteral("Müller"); // in Windows-1252
        return joinFields(fields);
    case 2:
        fields[0] = QStringLiteral("Ã¼ber"); // its Windows-1252 bytes are UTF-8 for "über"
        return joinFields(fields);
    case 3:
        fields[0] = QStringLiteral("ÿþ"); // its Windows-1252 bytes are the UTF-16 mark
        return joinFields(fields);
    case 4:
        return QChar(0xFEFF) + line; // its UTF-8 bytes begin with the UTF-8 mark
    case 5: {
        // Copied. Never empty, as no record is: an empty last line without a line break is
        // the same text as none ("a\r\n"), which the store does not tell apart.
        const QString copied = store.get(int((std::size_t(index) + 1) % std::size_t(store.count())));
        return copied.isEmpty() ? QStringLiteral("x") : copied;
    }
    default:
        return line + QStringLiteral(";x"); // the same fields and one more
    }
}

// The same, but never the text the line has: that would change nothing.
QString PutText(const LineStore& store, int index, std::size_t choice) {
    const QString text = ChooseText(store, index, choice);
    return text == store.get(index) ? ChooseText(store, index, 6) : text;
}

// True when `bytes` are UTF-8 and `text` the Windows-1252 text of `read`: a line re-encoded
// because the file got a UTF-8 mark, or because it came to begin the file like a mark.
bool SameTextInUtf8(const QByteArray& read, const QByteArray& bytes) {
    QStringDecoder ansi("windows-1252", QStringConverter::Flag::Stateless);
    const QString text = ansi.decode(read);
    return !QByteArrayView(read).isValidUtf8() && text.toUtf8() == bytes;
}

// The lines of `after` (the file written) against those of `before` (the file read), with
// `changed` (-1: none) the line put: any line not changed has its bytes.
void CheckUntouchedLines(const QByteArray& before, const QByteArray& after, int changed, int deleted,
                         const char* what) {
    const FileLines in = SplitFileLines(before);
    const FileLines out = SplitFileLines(after);
    QList<QByteArray> expected = in.lines;
    if (deleted >= 0)
        expected.removeAt(deleted);
    FUZZ_CHECK(out.lines.size() == expected.size(), what);
    // A file without a mark gets a UTF-8 mark only for a first line that begins with U+FEFF.
    const bool gainedMark = in.mark.isEmpty() && !out.mark.isEmpty();
    if (gainedMark)
        FUZZ_CHECK(out.mark == "\xEF\xBB\xBF" && out.lines.first().startsWith("\xEF\xBB\xBF"), what);
    else
        FUZZ_CHECK(out.mark == in.mark, what);
    for (qsizetype i = 0; i < out.lines.size(); ++i) {
        if (i == changed || out.lines.at(i) == expected.at(i))
            continue;
        const bool newFirstLine = i == 0 && deleted == 0 && in.mark.isEmpty();
        FUZZ_CHECK((gainedMark || newFirstLine) && SameTextInUtf8(expected.at(i), out.lines.at(i)), what);
        if (!gainedMark)
            FUZZ_CHECK(startsLikeAMark(expected.at(i)), what);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const QByteArray in = fuzz::Bytes(data, size);

    const LineStore store = Load(in);
    for (const QString& line : store.lines())
        CheckLine(line);

    // The file reader and decodeText (the rule the reader follows) agree.
    const DecodedText decoded = decodeText(in);
    LineStore fromText;
    fromText.setText(decoded.text);
    FUZZ_CHECK(store.encoding() == decoded.encoding, "the file reader and decodeText choose other encodings");
    FUZZ_CHECK(store.lines() == fromText.lines(), "the file reader and decodeText read other lines");
    FUZZ_CHECK(store.endsWithLineBreak() == fromText.endsWithLineBreak(), "the readers disagree on the final break");

    // Save without a change: the bytes saveToFile writes.
    const QByteArray saved = store.toBytes();
    FUZZ_CHECK(saved == ExpectedSave(in), "an unchanged save changed the bytes");

    // Whatever was written reads back as the same lines and is written again unchanged.
    const LineStore reread = Load(saved);
    FUZZ_CHECK(reread.lines() == store.lines(), "the written file reads back as other lines");
    FUZZ_CHECK(reread.endsWithLineBreak() == store.endsWithLineBreak(), "the final line break changed");
    FUZZ_CHECK(reread.toBytes() == saved, "a second save changed the bytes");

    if (store.count() == 0)
        return 0;
    // One record changed (which one, and to what, follows from the input), then saved and read.
    {
        const int index = int(size % std::size_t(store.count()));
        LineStore edited = store;
        edited.put(index, PutText(store, index, size / std::size_t(store.count()) + (size ? data[0] : 0)));
        const QByteArray written = edited.toBytes();
        CheckUntouchedLines(in, written, index, -1, "a put changed the bytes of another line");
        const LineStore editedAgain = Load(written);
        FUZZ_CHECK(editedAgain.lines() == edited.lines(), "the changed file reads back as other lines");
        FUZZ_CHECK(editedAgain.endsWithLineBreak() == edited.endsWithLineBreak(), "a put changed the final break");
        FUZZ_CHECK(editedAgain.toBytes() == written, "a second save of the changed file changed the bytes");
    }
    // One record deleted.
    {
        const int index = int(size % std::size_t(store.count()));
        LineStore edited = store;
        edited.remove(index);
        const QByteArray written = edited.toBytes();
        CheckUntouchedLines(in, written, -1, index, "a delete changed the bytes of another line");
        const LineStore editedAgain = Load(written);
        FUZZ_CHECK(editedAgain.lines() == edited.lines(), "the edited file reads back as other lines");
    }
    return 0;
}
