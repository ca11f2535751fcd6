// Reading ini.dat: any bytes are read as settings without a crash; writing them back gives
// eight lines (nine with a backup folder) that read as the same settings, in the encoding the file was read in
// (a Windows-1252 file: each line that Windows-1252 cannot hold, or whose bytes would read as
// UTF-8, in UTF-8); the language line reads as the documented whole number.

#include "FuzzCheck.h"

#include "core/settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string>

#include <unistd.h>

using namespace quilo;

namespace {

// A folder of this process on a memory file system when there is one: the harness writes
// ini.dat for every input.
const QString& WorkFolder() {
    static const QString folder = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString path = base + QStringLiteral("/quilo-fuzz-settings-%1").arg(::getpid());
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

// The language line's rule, written independently: leading spaces, one optional sign,
// at least one ASCII digit and nothing else, within the 32-bit range.
bool ReferenceWholeNumber(const QString& text, int& value) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    std::string digits;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        if (text.at(i) == QLatin1Char('-'))
            digits += '-';
        ++i;
    }
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        digits += char(c);
    }
    long long wide = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), wide);
    if (error != std::errc() || end != digits.data() + digits.size())
        return false;
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return false;
    value = int(wide);
    return true;
}

bool Same(const Settings& a, const Settings& b) {
    return a.mailClientPath == b.mailClientPath && a.reserved1 == b.reserved1 && a.reserved2 == b.reserved2 &&
           a.defaultLicensee == b.defaultLicensee && a.language == b.language && a.reserved5 == b.reserved5 &&
           a.reserved6 == b.reserved6 && a.lastRestore == b.lastRestore && a.backupFolder == b.backupFolder &&
           a.warnDays == b.warnDays && a.sharedRegister == b.sharedRegister;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const QString path = WorkFolder() + QStringLiteral("/ini.dat");
    {
        std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
        FUZZ_CHECK(file, "cannot write the work file");
        FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size, "cannot write the work file");
        std::fclose(file);
    }

    LineStore store;
    const Settings read = readSettingsFile(store, path);
    const TextEncoding readEncoding = store.encoding();

    int reference = 1;
    int parsed = 1;
    const bool referenceOk = ReferenceWholeNumber(store.get(4), reference);
    FUZZ_CHECK(parseWholeNumber(store.get(4), parsed) == referenceOk, "whole number accepted or refused wrongly");
    if (referenceOk)
        FUZZ_CHECK(parsed == reference, "whole number read wrongly");
    FUZZ_CHECK(read.language == (referenceOk ? reference : 1), "language flag read wrongly");

    writeSettingsFile(store, path, read);
    LineStore storeAgain;
    const Settings again = readSettingsFile(storeAgain, path);
    // Eight lines; a ninth, tenth and eleventh only as far as the last of the backup folder,
    // the warning days and the shared register that differs from its default.
    const int lines = !read.sharedRegister.isEmpty()     ? 11
                      : read.warnDays != DefaultWarnDays ? 10
                      : !read.backupFolder.isEmpty()     ? 9
                                                         : 8;
    FUZZ_CHECK(storeAgain.count() == lines && storeAgain.endsWithLineBreak(),
               "ini.dat is not eight whole lines, and the later ones only as far as they are set");
    FUZZ_CHECK(Same(read, again), "the settings written do not read back the same");
    // The encoding stays. A Windows-1252 file reads back as UTF-8 only when no line was
    // written in Windows-1252 that could be: each has plain ASCII text, or a character that
    // code page lacks, or Windows-1252 bytes that are valid UTF-8.
    if (storeAgain.encoding() != readEncoding) {
        FUZZ_CHECK(readEncoding == TextEncoding::Windows1252 && storeAgain.encoding() == TextEncoding::Utf8,
                   "ini.dat changed its encoding");
        for (const QString& line : storeAgain.lines()) {
            QStringEncoder ansi("windows-1252", QStringConverter::Flag::Stateless);
            const QByteArray bytes = ansi.encode(line);
            const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
            FUZZ_CHECK(ascii || ansi.hasError() || QByteArrayView(bytes).isValidUtf8(),
                       "a line Windows-1252 holds was written in UTF-8");
        }
    }
    return 0;
}
