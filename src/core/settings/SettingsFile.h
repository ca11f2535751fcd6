#pragma once

#include "core/files/LineStore.h"

#include <QString>

namespace quilo {

// The warning period before a licence's end date, in days: the default, and the range the
// settings dialog offers. 0 turns the warnings off.
constexpr int DefaultWarnDays = 30;
constexpr int MaxWarnDays = 3650;

// The values kept in ini.dat, one per line at a fixed line number (0 to 10).
struct Settings {
    QString mailClientPath;         // line 0, as read: the mail program; empty for the desktop's own
    QString reserved1;              // line 1, as read
    QString reserved2;              // line 2, as read
    QString defaultLicensee;        // line 3, as read (not trimmed)
    int language = 1;               // line 4: 0 German, any other value English
    QString reserved5;              // line 5, trimmed
    QString reserved6;              // line 6, trimmed
    QString lastRestore;            // line 7, trimmed: note of the last restore from a backup
    QString backupFolder;           // line 8, trimmed: the backup folder chosen in the backup window;
                                    // empty for the default one in the data folder
    int warnDays = DefaultWarnDays; // line 9: days before expiry to warn; 0 for no warnings
    QString sharedRegister;         // line 10, trimmed: the address of the shared register (never
                                    // with a password); empty for the licence file
    bool historyKept = true;        // line 11: "0" when the licence file keeps no history of changes
    int historyYears = 0;           // line 12: years of history kept (1 to MaxHistoryYears); 0 for all
};

// The most years of history the settings keep apart from "all".
constexpr int MaxHistoryYears = 100;

// Reads a whole decimal integer the way the settings file stores it: optional leading
// spaces, an optional "+" or "-", one or more digits 0 to 9 and nothing after them,
// within the 32-bit range. Returns false and leaves `value` alone otherwise.
bool parseWholeNumber(const QString& text, int& value);

// The language flag of line 4: the integer it holds, or 1 (English) when it holds none.
int parseLanguageLine(const QString& line);

// The warning days of line 9: a whole number from 0 to MaxWarnDays (blanks around it allowed),
// or DefaultWarnDays for anything else (a missing line, a text, a number out of range).
int parseWarnDaysLine(const QString& line);

// The settings held in a store that has read ini.dat, by the reading rules above.
Settings settingsFromStore(const LineStore& store);

// Reads ini.dat through `store` (emptied first). A missing file is no error: every
// text is empty, the language is 1 and the warning days are 30. Lines missing from the file
// read as empty texts, lines after line 12 are ignored. Throws FileError when the file cannot
// be read for any other reason than that it is missing (a folder of that name, a loop of
// links, a folder the user may not enter).
Settings readSettingsFile(LineStore& store, const QString& iniPath);

// Replaces ini.dat through `store` (which holds the file as it was read or written last) with
// eight lines, lines 0 to 7, all-or-nothing, in the encoding of the store's last read. A line
// that already holds its value as the reading rules read it keeps its bytes ("01" for 1,
// trailing blanks); every other line is written anew, ended by CR LF. The file must still be
// the one the store read: FileProblem::ChangedElsewhere otherwise, and nothing is written; a ninth line,
// line 8, follows only when a backup folder is set or the warning days are not the default,
// a tenth, line 9 with the warning days, only when they are not the default or a shared
// register follows, an eleventh, line 10, only when a shared register is set or the history
// lines follow, and lines 11 and 12 only when the history is off or pruned (a line
// before it with nothing to keep is written empty, or with the default warning days): the
// file of a user who never changed any of them stays as it always was. A line break inside a value is written as a
// blank so that it cannot shift the lines after it. Throws FileError when the file cannot be written; the old file then
// stays as it was.
void writeSettingsFile(LineStore& store, const QString& iniPath, const Settings& settings);

// ini.dat and its one owner: the settings as last read or written, read and written whole
// through one line store, so that the file keeps the encoding and byte-order mark it was read
// with and a line whose value did not change keeps its bytes. Whoever edits the settings
// works on a copy and hands it to save().
class SettingsStore {
public:
    explicit SettingsStore(QString iniPath = QString()) : m_path(std::move(iniPath)) {}

    void setPath(const QString& iniPath) { m_path = iniPath; }
    const QString& path() const { return m_path; }
    // The settings as last read or written (the defaults before).
    const Settings& settings() const { return m_settings; }

    // readSettingsFile: reads the file (a missing one gives the defaults). Throws FileError;
    // the settings then stay as they were.
    const Settings& load();
    // Reads the file when it is there and returns true. A missing file returns false and
    // only makes the next save create it; the settings stay as they were. Throws FileError
    // when something else stands in its place or it cannot be read.
    bool loadIfPresent();
    // writeSettingsFile: writes `settings`, which then are the store's. Throws FileError
    // (FileProblem::ChangedElsewhere when another program changed the file since it was read);
    // the file and the settings then stay as they were.
    void save(const Settings& settings);

private:
    QString m_path;
    LineStore m_lines;
    Settings m_settings;
};

// The folder part of a path: everything up to and including the last path separator.
QString folderOfPath(const QString& path);

// Whether a settings or data file is there to be read (a folder of that name is not).
bool fileIsPresent(const QString& path);

} // namespace quilo
