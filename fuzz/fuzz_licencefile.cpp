// Reading a licence file: decode the bytes, split them into lines and every line into
// fields, and write the store back. Checks, for any bytes:
// - fieldAt agrees with splitFields;
// - joining split fields and splitting again gives the stored values back;
// - saving without a change writes the bytes that were read, with each line end as CR LF
//   (only bytes that are invalid in the encoding a byte-order mark names may differ);
// - a second read and save of what was written changes nothing;
// - after a record is deleted, the file written reads back as the remaining lines.

#include "FuzzCheck.h"
#include "RoundTrip.h"

#include "platform/TextFile.h"
#include "platform/TextRules.h"
#include "records/LicenceLine.h"
#include "records/LineStore.h"

#include <QDir>
#include <QFile>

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
        FUZZ_CHECK(exists == (i < fields.size()), "FieldAt and SplitFields disagree on the field count");
        if (exists)
            FUZZ_CHECK(field == fields.at(i), "FieldAt and SplitFields disagree on a value");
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

// A file of this process on a memory file system when there is one: LoadFromFile reads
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
    store.LoadFromFile(WorkFile());
    return store;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const QByteArray in = fuzz::Bytes(data, size);

    const LineStore store = Load(in);
    for (const QString& line : store.Lines())
        CheckLine(line);

    // The file reader and DecodeText (the rule the reader follows) agree.
    const DecodedText decoded = DecodeText(in);
    LineStore fromText;
    fromText.SetText(decoded.text);
    FUZZ_CHECK(store.Encoding() == decoded.encoding, "the file reader and DecodeText choose other encodings");
    FUZZ_CHECK(store.Lines() == fromText.Lines(), "the file reader and DecodeText read other lines");
    FUZZ_CHECK(store.EndsWithLineBreak() == fromText.EndsWithLineBreak(), "the readers disagree on the final break");

    // Save without a change: the bytes SaveToFile writes.
    const QByteArray saved = store.ToBytes();
    QByteArray expected;
    if (ExpectedSave(in, expected))
        FUZZ_CHECK(saved == expected, "an unchanged save changed the bytes");

    // Whatever was written reads back as the same lines and is written again unchanged.
    const LineStore reread = Load(saved);
    FUZZ_CHECK(reread.Lines() == store.Lines(), "the written file reads back as other lines");
    FUZZ_CHECK(reread.EndsWithLineBreak() == store.EndsWithLineBreak(), "the final line break changed");
    FUZZ_CHECK(reread.ToBytes() == saved, "a second save changed the bytes");

    // An edit: one record deleted (which one follows from the input), then saved and read.
    if (store.Count() > 0) {
        LineStore edited = store;
        edited.Delete(int(size % std::size_t(store.Count())));
        const LineStore editedAgain = Load(edited.ToBytes());
        FUZZ_CHECK(editedAgain.Lines() == edited.Lines(), "the edited file reads back as other lines");
    }
    return 0;
}
