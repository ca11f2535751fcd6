#include "core/settings/SettingsFile.h"

#include "core/platform/TextRules.h"

#include <QFileInfo>

#include <limits>

namespace quilo {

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
        result = result * 10 - (c - u'0');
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

int parseLanguageLine(const QString& line) {
    int value = 1;
    if (!parseWholeNumber(line, value))
        return 1;
    return value;
}

int parseWarnDaysLine(const QString& line) {
    int value = DefaultWarnDays;
    if (!parseWholeNumber(trimBlanks(line), value) || value < 0 || value > MaxWarnDays)
        return DefaultWarnDays;
    return value;
}

Settings readSettingsFile(LineStore& store, const QString& iniPath) {
    // Only a missing file gives the defaults: a folder in its place, or a file that cannot be
    // reached, is an error.
    store.loadFromFileIfPresent(iniPath);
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
    s.historyKept = trimBlanks(store.get(11)) != QLatin1String("0");
    int years = 0;
    if (parseWholeNumber(store.get(12), years) && years >= 0 && years <= MaxHistoryYears)
        s.historyYears = years;
    return s;
}

namespace {
QString oneLine(QString value) {
    for (QChar& c : value)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return value;
}
} // namespace

void writeSettingsFile(LineStore& store, const QString& iniPath, const Settings& settings) {
    // Each line with the value it holds for the program; a line that already holds that
    // value (as the reading rules read it) keeps its bytes: "01" stays "01", trailing blanks
    // stay.
    struct Line {
        QString text;
        bool same; // the line the store holds reads as this value
    };
    QList<Line> wanted;
    const auto exact = [&](const QString& value) {
        const QString text = oneLine(value);
        wanted.append({text, wanted.size() < store.count() && store.get(int(wanted.size())) == text});
    };
    const auto trimmed = [&](const QString& value) {
        const QString text = oneLine(value);
        wanted.append(
            {text, wanted.size() < store.count() && trimBlanks(store.get(int(wanted.size()))) == trimBlanks(text)});
    };
    exact(settings.mailClientPath);
    exact(settings.reserved1);
    exact(settings.reserved2);
    trimmed(settings.defaultLicensee); // the settings dialog shows it trimmed
    wanted.append({QString::number(settings.language),
                   store.count() > 4 && parseLanguageLine(store.get(4)) == settings.language});
    trimmed(settings.reserved5);
    trimmed(settings.reserved6);
    trimmed(settings.lastRestore);
    // Each later line is written only when it or one after it holds more than its default.
    const bool historySet = !settings.historyKept || settings.historyYears != 0;
    const bool sharedRegisterSet = !settings.sharedRegister.isEmpty() || historySet;
    const bool warnDaysSet = settings.warnDays != DefaultWarnDays || sharedRegisterSet;
    if (!settings.backupFolder.isEmpty() || warnDaysSet)
        trimmed(settings.backupFolder);
    if (warnDaysSet)
        wanted.append({QString::number(settings.warnDays),
                       store.count() > 9 && parseWarnDaysLine(store.get(9)) == settings.warnDays});
    if (sharedRegisterSet)
        trimmed(settings.sharedRegister);
    if (historySet) {
        const Settings read = settingsFromStore(store);
        wanted.append({settings.historyKept ? QStringLiteral("1") : QStringLiteral("0"),
                       store.count() > 11 && read.historyKept == settings.historyKept});
        wanted.append(
            {QString::number(settings.historyYears), store.count() > 12 && read.historyYears == settings.historyYears});
    }

    // The store holds the file as it was read (what was written after it, for a store that
    // saved): its lines are changed where they must, the rest stays.
    LineStore next = store;
    while (next.count() > wanted.size())
        next.remove(next.count() - 1);
    next.endWithLineBreak(); // every line of the file ends with CR LF
    for (int i = 0; i < int(wanted.size()); ++i) {
        if (i >= next.count())
            next.add(wanted.at(i).text);
        else if (!wanted.at(i).same)
            next.put(i, wanted.at(i).text);
    }
    next.saveToFile(iniPath);
    store = next;
}

const Settings& SettingsStore::load() {
    m_settings = readSettingsFile(m_lines, m_path);
    return m_settings;
}

bool SettingsStore::loadIfPresent() {
    if (fileIsPresent(m_path)) {
        load();
        return true;
    }
    m_lines.loadFromFileIfPresent(m_path); // throws for a folder in its place
    return false;
}

void SettingsStore::save(const Settings& settings) {
    writeSettingsFile(m_lines, m_path, settings);
    m_settings = settings;
}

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
