#pragma once

#include <QString>

namespace quilo {

// The file version of the program file at `path` as four decimal numbers joined by "."
// (major.minor.release.build, no leading zeros), read from the version block stamped into
// the file at build time; empty when the file cannot be read or holds no complete block.
QString fileVersionText(const QString& path);

} // namespace quilo
