#include "settings/SettingsFile.h"

#include "platform/TextRules.h"

#include <QFileInfo>

#include <limits>

namespace quilo {

// Accepts leading spaces, one optional sign and then digits only. A trailing blank or any other
// character fails, and value is set only on success.
bool parseWholeNumber(const QString& text, int& value) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        return false;
    // Accumulate as a negative number so that the lowest int fits.
    const qint64 lowest = std::numeric_limits<int>::min();
    qint64 result = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        // For "42": 0*10-4 = -4, then -4*10-2 = -42, negated below to 42. "-2147483648" ends
        // exactly at the lowest int and fits, while "2147483648" passes this loop but fails the
        // check against the highest int.
        result = result * 10 - (c - u'0');
        // Checked after every digit, so result never drops far below the lowest int and the next
        // multiply by 10 stays well inside 64 bits.
        if (result < lowest)
            return false;
    }
    if (!negative) {
        if (-result > std::numeric_limits<int>::max())
            return false;
        result = -result;
    }
    value = int(result);
    return true;
}

// Trailing blanks are not trimmed here, so "2 " falls back to 1 like any other line that does not
// parse.
int parseLanguageLine(const QString& line) {
    int value = 1;
    if (!parseWholeNumber(line, value))
        return 1;
    return value;
}

// Trimmed first. A negative value or one above MaxWarnDays yields DefaultWarnDays; it is not
// clamped to the nearest bound.
int parseWarnDaysLine(const QString& line) {
    int value = DefaultWarnDays;
    if (!parseWholeNumber(trimBlanks(line), value) || value < 0 || value > MaxWarnDays)
        return DefaultWarnDays;
    return value;
}

Settings readSettingsFile(LineStore& store, const QString& iniPath) {
    store.clear();
    if (fileIsPresent(iniPath))
        store.loadFromFile(iniPath);
    return settingsFromStore(store);
}

Settings settingsFromStore(const LineStore& store) {
    Settings s;
    s.mailClientPath = store.get(0);
    s.reserved1 = store.get(1);
    s.reserved2 = store.get(2);
    s.defaultLicensee = store.get(3);
    s.language = parseLanguageLine(store.get(4));
    s.reserved5 = trimBlanks(store.get(5));
    s.reserved6 = trimBlanks(store.get(6));
    s.lastRestore = trimBlanks(store.get(7));
    s.backupFolder = trimBlanks(store.get(8));
    s.warnDays = parseWarnDaysLine(store.get(9));
    s.sharedRegister = trimBlanks(store.get(10));
    return s;
}

namespace {
// Line breaks inside a value become spaces, so one value cannot split into extra lines and shift
// every later index on the next read.
QString oneLine(QString value) {
    for (QChar& c : value)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return value;
}
} // namespace

void writeSettingsFile(LineStore& store, const QString& iniPath, const Settings& settings) {
    store.clear();
    store.add(oneLine(settings.mailClientPath));
    store.add(oneLine(settings.reserved1));
    store.add(oneLine(settings.reserved2));
    store.add(oneLine(settings.defaultLicensee));
    store.add(QString::number(settings.language));
    store.add(oneLine(settings.reserved5));
    store.add(oneLine(settings.reserved6));
    store.add(oneLine(settings.lastRestore));
    // Each later line is written only when it or one after it holds more than its default.
    const bool sharedRegisterSet = !settings.sharedRegister.isEmpty();
    const bool warnDaysSet = settings.warnDays != DefaultWarnDays || sharedRegisterSet;
    if (!settings.backupFolder.isEmpty() || warnDaysSet)
        store.add(oneLine(settings.backupFolder));
    if (warnDaysSet)
        store.add(QString::number(settings.warnDays));
    if (sharedRegisterSet)
        store.add(oneLine(settings.sharedRegister));
    store.saveToFile(iniPath);
}

Settings SettingsFile::loadSettings(const QString& iniPath) {
    return readSettingsFile(m_store, iniPath);
}

void SettingsFile::saveSettings(const QString& iniPath, const Settings& settings) {
    writeSettingsFile(m_store, iniPath, settings);
}

// Keeps the trailing separator: "/x/y/ini.dat" gives "/x/y/". With no separator, lastIndexOf
// returns -1 and left(0) yields an empty string.
QString folderOfPath(const QString& path) {
    qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    cut = qMax(cut, path.lastIndexOf(QLatin1Char('\\')));
#endif
    return path.left(cut + 1);
}

bool fileIsPresent(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace quilo
