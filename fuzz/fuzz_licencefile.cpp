// Reading a licence file: decode the bytes, split them into lines and every line into
// fields, and write the store back. Checks, for any bytes:
// - FieldAt agrees with SplitFields;
// - joining split fields and splitting again gives the stored values back;
// - saving without a change writes the bytes that were read, with each line end as CR LF
//   (only bytes that are invalid in the encoding a byte-order mark names may differ);
// - a second read and save of what was written changes nothing;
// - after a record is deleted, the file written reads back as the remaining lines.

#include "FuzzCheck.h"
#include "RoundTrip.h"

#include "platform/TextFile.h"
#include "records/LicenceLine.h"
#include "records/LineStore.h"

#include <algorithm>

using namespace quilo;
using namespace quilo::fuzz;

namespace {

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

    // An edit: one record deleted (which one follows from the input), then saved and read.
    if (store.Count() > 0) {
        LineStore edited = store;
        edited.Delete(int(size % std::size_t(store.Count())));
        TextEncoding editedEncoding = decoded.encoding;
        const DecodedText afterEdit = DecodeText(EncodeText(edited.Text(), editedEncoding));
        LineStore editedAgain;
        editedAgain.SetText(afterEdit.text);
        FUZZ_CHECK(editedAgain.Lines() == edited.Lines(), "the edited file reads back as other lines");
    }
    return 0;
}
