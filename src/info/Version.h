#pragma once

#include <QString>

namespace quilo {

// The file version of the program file at `path` as four decimal numbers joined by "."
// (major.minor.release.build, no leading zeros), read from the version block stamped into
// the file at build time. "Nicht verfügbar" when the file cannot be read or holds no
// complete block. The text is the same in both interface languages.
QString fileVersionText(const QString& path);

} // namespace quilo
