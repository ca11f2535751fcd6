#pragma once

#include <QString>

#include <optional>

namespace quilo::bench {

// One run of quilo_probe, the whole program on the offscreen platform.
struct ProbeResult {
    double startSeconds = 0;   // process start until the first record is on screen
    double openAllSeconds = 0; // "All" chosen until its rows are on screen
    double clickSeconds = 0;   // a click on the "Software" header until the sorted rows are on screen
    double quitSeconds = 0;    // "Beenden" until the process has ended
    double peakMemoryMiB = 0;  // the process's peak resident memory (VmHWM)
    int records = -1;          // records loaded, as the program reports them
    int rows = -1;             // rows of the list, as the program reports them
};

// Starts `probe` with XDG_DATA_HOME = `dataHome` (its licence file, if any, in
// `dataHome`/licenses/) on the offscreen platform, waits for it and reads what it
// printed. `scratch` is a folder for its output. With a `database` address the program
// works on that shared register instead of the licence file. On failure `error` says why.
std::optional<ProbeResult> RunProbe(const QString& probe, const QString& dataHome, const QString& scratch,
                                    QString& error, const QString& database = QString());

} // namespace quilo::bench
