// Quilo's speed at scale, in one table.
//
// For each size of licence file (generated, the same bytes on every run) every step is
// measured with Google Benchmark beside a baseline on the same data in the same run,
// and the ratio is printed, so that the figures hold on a busy machine. Then the whole
// program (quilo_probe) is started on the offscreen platform a few times with that
// file, and a few times without one, for the moments a user waits for and the peak
// memory. Budgets are checked for 100,000 records, and the growth from 100,000 to
// 1,000,000 when both are measured.
//
// The same records are then imported (quilo --import, timed) into a shared register on a
// throwaway PostgreSQL server (initdb and pg_ctl in the temporary folder, Unix socket only),
// and reading the register and the whole program on it are measured beside the licence
// file. When no server can be started, those rows say so and count as missed.
//
//   bench_quilo [--sizes=1000,10000,100000] [--probe-runs=3] [--repetitions=5]
//               [--no-probe] [--benchmark_filter=...]

#include "LicenceGenerator.h"
#include "ProbeRun.h"

#include "core/files/LineStore.h"
#include "core/files/TextFile.h"
#include "core/lists/LicenceReport.h"
#include "core/lists/ListRowsModel.h"
#include "core/lists/ListSort.h"
#include "core/platform/Clock.h"
#include "core/platform/Paths.h"
#include "core/records/CsvImport.h"
#include "core/records/CsvTable.h"
#include "core/records/LicenceLine.h"
#include "core/records/RecordEditor.h"
#include "core/records/RecordSearch.h"
#include "database/SharedRegister.h"
#include "gui/app/LicenceWindow.h"
#include "gui/app/RecordForm.h"
#include "gui/platform/Messages.h"
#include "gui/platform/Shell.h"
#include "gui/records/ImportDialog.h"
#include "support/PostgresCluster.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quilo;
using namespace quilo::bench;

namespace {

// A term that no generated record holds.
const QString NoHitTerm = QStringLiteral("Nirgendwo");

// ---- data --------------------------------------------------------------------------------

// One generated licence file and what the benchmarks derive from it.
struct DataSet {
    // The number of records generated for this set; it is also the key of the set's column in the
    // table.
    int records = 0;
    QString folder;     // XDG_DATA_HOME for the whole program: folder/licenses/license.csv
    QString file;       // the licence file
    QString saveTarget; // the store is saved over this copy
    QString rawTarget;  // the baseline writes a new file here
    QByteArray bytes;   // the file's bytes
    // Loaded once in main and never changed by the benchmarks, so the "save" step writes the same
    // content each time.
    LineStore store;    // the file, loaded
    LineList lines;     // store.lines(): the lines as the program holds them
    QByteArray encoded; // what saving the store writes
    // Filled in by ImportIntoRegister; it stays empty when no server could be started or when an
    // earlier set's import failed.
    QString database;   // a shared register holding the same records
    // The seconds quilo --import took to fill it, and psql's \copy of the same rows into the
    // same (emptied) table.
    double imported = NAN;
    double copied = NAN;
};

struct Options {
    // The default sizes include 1,000,000, which turns on the growth and 1M checks in main;
    // --sizes= replaces the whole list.
    std::vector<int> sizes{1000, 10000, 100000, 1000000};
    int probeRuns = 3;
    int repetitions = 5;
    bool probe = true;
};

// ---- results -----------------------------------------------------------------------------

// Collects the time per iteration of every repetition of every benchmark.
class Collector : public benchmark::BenchmarkReporter {
public:
    // Returning true lets the runs go ahead; the context is not printed.
    bool ReportContext(const Context&) override { return true; }
    // With Repetitions set, Google Benchmark also reports aggregate runs (mean, median and so on).
    // Only the single repetitions are kept, one sample each, keyed by the name given to Register.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            if (run.error_occurred) {
                // Only the last error message per benchmark is kept; main appends each one to the
                // table and counts it as a miss.
                errors[run.run_name.function_name] = run.error_message;
                continue;
            }
            // A run with no iterations adds no sample, which avoids a division by zero.
            if (run.iterations > 0)
                samples[run.run_name.function_name].push_back(run.real_accumulated_time / double(run.iterations));
        }
        // One dot on stderr per report, as progress.
        std::fputc('.', stderr);
        std::fflush(stderr);
    }

    std::map<std::string, std::vector<double>> samples; // seconds per iteration
    std::map<std::string, std::string> errors;
};

// Takes its argument by copy so that it can sort it. An empty vector gives NaN, which Figure
// treats as not measured. {3, 1, 2} gives 2, and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Key("load", 100000) is "load/100000", and BaseKey adds "/baseline". The names used at
// registration must match those looked up when the figures are built.
std::string Key(const char* step, int records) {
    return std::string(step) + "/" + std::to_string(records);
}
std::string BaseKey(const char* step, int records) {
    return Key(step, records) + "/baseline";
}

// ---- the benchmarks ------------------------------------------------------------------------

template <typename Body> void Register(const std::string& name, int repetitions, Body body) {
    // Wall-clock time is measured because several steps include file I/O, fsync or child
    // processes. MinTime is the least time per repetition, in seconds.
    benchmark::RegisterBenchmark(name.c_str(), body)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.05)
        ->Repetitions(repetitions);
}

// Every separator of the file found: the least any fill of the list that looks at every
// record must do.
qsizetype CountSeparators(const QByteArray& bytes) {
    return std::count(bytes.cbegin(), bytes.cend(), ';');
}

// The lambdas capture `d` by reference, so the DataSet must outlive RunSpecifiedBenchmarks. main
// keeps every set behind a unique_ptr, so its address stays fixed while the vector grows.
void RegisterCore(DataSet& d, int reps) {
    const int n = d.records;
    const QDate today = ReferenceDate();

    // The store is cleared outside the timed part, so every timed iteration loads into an empty
    // store.
    Register(Key("load", n), reps, [&d](benchmark::State& state) {
        LineStore store;
        for (auto _ : state) {
            store.loadFromFile(d.file);
            benchmark::DoNotOptimize(store.count());
            state.PauseTiming();
            store.clear();
            state.ResumeTiming();
        }
    });
    // The least work a load must do: read every byte and find every line end.
    Register(BaseKey("load", n), reps, [&d](benchmark::State& state) {
        for (auto _ : state) {
            const QByteArray bytes = readWholeFile(d.file);
            benchmark::DoNotOptimize(std::count(bytes.cbegin(), bytes.cend(), '\n'));
        }
    });

    // Each iteration saves the same store over saveTarget, the copy of the licence file made in
    // main.
    Register(Key("save", n), reps, [&d](benchmark::State& state) {
        for (auto _ : state)
            d.store.saveToFile(d.saveTarget);
    });
    // The old file is removed while the timer is paused, so O_EXCL creates a new file each time,
    // and one fsync matches the synced save it is compared with.
    Register(BaseKey("save", n), reps, [&d](benchmark::State& state) {
        const QByteArray path = QFile::encodeName(d.rawTarget);
        for (auto _ : state) {
            state.PauseTiming();
            ::unlink(path.constData());
            state.ResumeTiming();
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0 || ::write(fd, d.encoded.constData(), size_t(d.encoded.size())) != d.encoded.size() ||
                ::fsync(fd) != 0) {
                // On any failure the benchmark is marked as failed and its loop ends; the
                // descriptor is closed first if it was opened.
                state.SkipWithError("writing the baseline file failed");
                if (fd >= 0)
                    ::close(fd);
                break;
            }
            ::close(fd);
        }
    });

    // NoHitTerm is in no generated record, so every search has to go through every line. A hit is
    // reported as a failure, because it would time a shorter search.
    Register(Key("search", n), reps, [&d](benchmark::State& state) {
        RecordSearch search;
        for (auto _ : state) {
            if (search.searchRecords(d.lines, NoHitTerm) != -1) {
                state.SkipWithError("the term was found");
                break;
            }
        }
    });
    // memmem is a GNU extension declared in <cstring>; it scans the raw file once for the same
    // term.
    Register(BaseKey("search", n), reps, [&d](benchmark::State& state) {
        const QByteArray term = NoHitTerm.toUtf8();
        for (auto _ : state) {
            const void* hit =
                ::memmem(d.bytes.constData(), size_t(d.bytes.size()), term.constData(), size_t(term.size()));
            benchmark::DoNotOptimize(hit);
        }
    });

    Register(Key("fill-all", n), reps, [&d](benchmark::State& state) {
        ListRowsModel model;
        for (auto _ : state) {
            model.fillAll(d.lines);
            benchmark::DoNotOptimize(model.rowCount());
            state.PauseTiming();
            model.clear();
            state.ResumeTiming();
        }
    });
    Register(BaseKey("fill-all", n), reps, [&d](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(CountSeparators(d.bytes));
    });
    // `today` is captured by value, so the lambda keeps the reference date after RegisterCore
    // returns.
    Register(Key("fill-expired", n), reps, [&d, today](benchmark::State& state) {
        ListRowsModel model;
        for (auto _ : state) {
            model.fillExpired(d.lines, today);
            benchmark::DoNotOptimize(model.rowCount());
            state.PauseTiming();
            model.clear();
            state.ResumeTiming();
        }
    });
    Register(BaseKey("fill-expired", n), reps, [&d](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(CountSeparators(d.bytes));
    });

    // The list window's search over every row, without a hit.
    Register(Key("list-search", n), reps, [&d](benchmark::State& state) {
        ListRowsModel model;
        model.fillAll(d.lines);
        for (auto _ : state) {
            if (model.findRow(NoHitTerm) != -1) {
                state.SkipWithError("the term was found");
                break;
            }
        }
    });
    Register(BaseKey("list-search", n), reps, [&d](benchmark::State& state) {
        const QByteArray term = NoHitTerm.toUtf8();
        for (auto _ : state) {
            const void* hit =
                ::memmem(d.bytes.constData(), size_t(d.bytes.size()), term.constData(), size_t(term.size()));
            benchmark::DoNotOptimize(hit);
        }
    });

    // quilo --list expired --format csv, in the program's own steps: read the file and find its
    // date format, pick the expired records, write the CSV. The baseline reads the file and
    // splits it into lines.
    Register(Key("list-expired-csv", n), reps, [&d, today](benchmark::State& state) {
        for (auto _ : state) {
            RecordEditor editor(d.file);
            editor.load(today);
            const LicenceReport report = buildLicenceReport(editor.store().lines(), ReportKind::Expired, today, 30,
                                                            editor.dateFormat(), ReportFormat::Csv);
            benchmark::DoNotOptimize(report.bytes.size());
        }
    });
    // The baseline decodes the file and splits it at CR LF, the same end of line the generator
    // writes.
    Register(BaseKey("list-expired-csv", n), reps, [&d](benchmark::State& state) {
        for (auto _ : state) {
            const QString text = QString::fromUtf8(readWholeFile(d.file));
            const QStringList lines = text.split(QStringLiteral("\r\n"));
            benchmark::DoNotOptimize(lines.size());
        }
    });
    // The same as the whole program: started, run to its end, its output thrown away.
    Register(Key("list-program", n), reps, [&d](benchmark::State& state) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        for (auto _ : state) {
            QProcess program;
            program.setProcessEnvironment(env);
            program.setStandardOutputFile(QProcess::nullDevice());
            // QUILO_PROGRAM is a string macro that the build must define with the program's path;
            // it is also used for --import.
            program.start(QStringLiteral(QUILO_PROGRAM),
                          {QStringLiteral("--list"), QStringLiteral("expired"), QStringLiteral("--format"),
                           QStringLiteral("csv"), QStringLiteral("--data-dir"),
                           d.folder + QStringLiteral("/licenses")});
            if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit ||
                program.exitCode() != 0) {
                state.SkipWithError("quilo --list failed");
                break;
            }
        }
    });
    Register(BaseKey("list-program", n), reps, [&d](benchmark::State& state) {
        for (auto _ : state) {
            const QString text = QString::fromUtf8(readWholeFile(d.file));
            const QStringList lines = text.split(QStringLiteral("\r\n"));
            benchmark::DoNotOptimize(lines.size());
        }
    });

    // Sorting: the model sorts from the order a user would have before the click (file
    // order for "Software" and "Lizenzende", the software order for "Nr."); the baseline
    // stable-sorts the same column's keys, already extracted, from the same order.
    struct SortCase {
        // Names the step, the column that is sorted, and the column whose order the model is put
        // into before each timed sort.
        const char* step;
        int column;
        int startColumn;
    };
    for (const SortCase& sc : {SortCase{"sort-nr", ListRowsModel::NumberColumn, 2},
                               SortCase{"sort-end", ListRowsModel::EndDateColumn, ListRowsModel::NumberColumn},
                               SortCase{"sort-software", 2, ListRowsModel::NumberColumn}}) {
        Register(Key(sc.step, n), reps, [&d, sc, today](benchmark::State& state) {
            ListRowsModel model;
            model.fillAll(d.lines);
            for (auto _ : state) {
                state.PauseTiming();
                // The model is put back into the starting order while the timer is paused, so
                // every timed sort starts from the same order and not from an already sorted list.
                model.sortByColumn(sc.startColumn, false, today);
                state.ResumeTiming();
                model.sortByColumn(sc.column, false, today);
            }
        });
        // The baseline extracts the same column's keys once, from the same starting order. Each
        // iteration copies them while paused and then stable-sorts the copy.
        Register(BaseKey(sc.step, n), reps, [&d, sc, today](benchmark::State& state) {
            ListRowsModel model;
            model.fillAll(d.lines);
            model.sortByColumn(sc.startColumn, false, today);
            const int rows = model.rowCount();
            // Column 2 is compared as text with compareText; every other column is turned into a
            // number.
            if (sc.column == 2) {
                std::vector<QString> keys, work;
                for (int r = 0; r < rows; ++r)
                    keys.push_back(model.cell(r, sc.column));
                for (auto _ : state) {
                    state.PauseTiming();
                    work = keys;
                    state.ResumeTiming();
                    std::stable_sort(work.begin(), work.end(),
                                     [](const QString& a, const QString& b) { return compareText(a, b) < 0; });
                }
            } else {
                std::vector<double> keys, work;
                for (int r = 0; r < rows; ++r) {
                    const QString cell = model.cell(r, sc.column);
                    // End dates are turned into days by dateTimeDays, and other cells into
                    // integers by integerOrZero.
                    keys.push_back(sc.column == ListRowsModel::EndDateColumn ? dateTimeDays(cell, today)
                                                                             : double(integerOrZero(cell)));
                }
                for (auto _ : state) {
                    state.PauseTiming();
                    work = keys;
                    state.ResumeTiming();
                    std::stable_sort(work.begin(), work.end());
                }
            }
        });
    }
}

// ---- the shared register ---------------------------------------------------------------------

// Reading every record from the register (what the window does on Reload, and in the
// background at start and behind each list); the baseline loads the licence file of the same
// records into the store.
void RegisterSharedRegister(DataSet& d, int reps) {
    // The address has to parse first; if it does not, the benchmark is skipped before any
    // connection is made.
    Register(Key("db-reload", d.records), reps, [&d](benchmark::State& state) {
        DatabaseAddress address;
        if (!DatabaseAddress::parse(d.database, address)) {
            state.SkipWithError("the register's address does not read");
            return;
        }
        SharedRegister shared(address);
        try {
            // Because the first reload happens before the loop, the loop only times re-reads of a
            // register that has not changed.
            shared.reload(); // the first read: the loop reads again
            for (auto _ : state) {
                shared.reload();
                benchmark::DoNotOptimize(shared.count());
            }
        } catch (const Error& error) {
            // Any Error from the register ends the benchmark with its message, which then shows up
            // in the table as a failed benchmark.
            state.SkipWithError(qPrintable(error.message()));
            return;
        }
        // The count is checked after timing, so a register that does not hold all of the file's
        // records never counts as measured.
        if (shared.count() != d.records)
            state.SkipWithError("the register does not hold the records of the file");
    });
    // The first read of a program: connected and read whole, each time by a new store.
    Register(Key("db-first-read", d.records), reps, [&d](benchmark::State& state) {
        DatabaseAddress address;
        if (!DatabaseAddress::parse(d.database, address)) {
            state.SkipWithError("the register's address does not read");
            return;
        }
        for (auto _ : state) {
            SharedRegister shared(address);
            try {
                shared.reload();
            } catch (const Error& error) {
                state.SkipWithError(qPrintable(error.message()));
                return;
            }
            if (shared.count() != d.records) {
                state.SkipWithError("the register does not hold the records of the file");
                return;
            }
        }
    });
    // Both register rows use the same baseline: loading the licence file of the same records into
    // an empty store.
    Register(BaseKey("db-first-read", d.records), reps, [&d](benchmark::State& state) {
        LineStore store;
        for (auto _ : state) {
            store.loadFromFile(d.file);
            benchmark::DoNotOptimize(store.count());
            state.PauseTiming();
            store.clear();
            state.ResumeTiming();
        }
    });
    Register(BaseKey("db-reload", d.records), reps, [&d](benchmark::State& state) {
        LineStore store;
        for (auto _ : state) {
            store.loadFromFile(d.file);
            benchmark::DoNotOptimize(store.count());
            state.PauseTiming();
            store.clear();
            state.ResumeTiming();
        }
    });
}

// Makes a database for `d` on `server` and copies the licence file into it with the program's
// own --import, timed from start to end. Empty when it worked, else what went wrong.
// A value in COPY's text format.
QByteArray CopyValue(const QString& text) {
    // Backslashes are doubled first; done later, it would double the backslashes of the escapes
    // added after it. "a<TAB>b" becomes "a\tb".
    QByteArray value = text.toUtf8();
    value.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r");
    return value;
}

// The baseline of the import: psql's \copy of the same rows (the line, the text after the
// sixteenth field, the sixteen fields) into the same table, emptied again afterwards. The
// seconds it took, or NaN with `error` set.
double CopyWithPsql(test::PostgresCluster& server, const QString& name, const DataSet& d, const QString& folder,
                    QString& error) {
    // Each row has the whole line, the text after the sixteenth field and then exactly FieldCount
    // fields: resize pads short lines with empty strings and drops any extra fields. In COPY's
    // text format an empty value is an empty string, not NULL.
    QByteArray rows;
    for (const QString& line : d.lines) {
        QStringList fields = splitFields(line);
        fields.resize(FieldCount);
        rows += CopyValue(line) + '\t' + CopyValue(fieldsAfter(line, FieldCount));
        for (const QString& field : std::as_const(fields))
            rows += '\t' + CopyValue(field);
        rows += '\n';
    }
    const QString path = folder + QStringLiteral("/copy-%1.txt").arg(d.records);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(rows) != rows.size()) {
        error = QStringLiteral("could not write %1").arg(path);
        return NAN;
    }
    out.close();
    // The row file is made readable by group and others as well as by its owner.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    // Only the psql call is timed, not the building or writing of the row file.
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    server.psql(name,
                QStringLiteral("\\copy quilo_licences (line, more_fields, vendor, street, email, start_date, end_date,"
                               " software, country, web, postcode, city, phone, fax, price, users, licensee,"
                               " product_key) FROM '%1'")
                    .arg(path),
                &ok);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!ok) {
        error = QStringLiteral("psql \\copy failed: %1").arg(server.error());
        return NAN;
    }
    // Emptying the table afterwards means the timed --import in ImportIntoRegister starts with an
    // empty table, as the \copy did.
    server.psql(name, QStringLiteral("TRUNCATE quilo_licences"), &ok);
    if (!ok) {
        error = server.error();
        return NAN;
    }
    return seconds;
}

// One database per size, named after its record count. The order is: create the database, create
// the tables, time the psql baseline, time the program's own --import, then read everything back.
// Returns an empty string on success, otherwise the first thing that went wrong.
QString ImportIntoRegister(test::PostgresCluster& server, DataSet& d, const QString& folder) {
    const QString name = QStringLiteral("quilo_bench_%1").arg(d.records);
    if (!server.createDatabase(name))
        return QStringLiteral("could not make the database %1: %2").arg(name, server.error());
    // The address is stored before any later step can fail, but main only runs the register
    // benchmarks when every set imported without error.
    d.database = server.address(name);
    {
        // The tables, made as the program makes them.
        DatabaseAddress address;
        DatabaseAddress::parse(d.database, address);
        // Connecting creates the tables as the program does. The scope ends the connection before
        // the timed import.
        SharedRegister shared(address);
        try {
            shared.connect();
        } catch (const Error& error) {
            return QStringLiteral("the register cannot be set up: %1").arg(error.message());
        }
    }
    QString copyError;
    d.copied = CopyWithPsql(server, name, d, folder, copyError);
    if (std::isnan(d.copied))
        return copyError;
    QProcess program;
    QElapsedTimer timer;
    timer.start();
    // The import is timed from start to exit; the wait is at most 30 minutes.
    program.start(QStringLiteral(QUILO_PROGRAM),
                  {QStringLiteral("--import"), d.file, QStringLiteral("--database"), d.database});
    if (!program.waitForFinished(30 * 60 * 1000) || program.exitStatus() != QProcess::NormalExit ||
        program.exitCode() != 0)
        return QStringLiteral("quilo --import of %1 records failed: %2")
            .arg(d.records)
            .arg(QString::fromUtf8(program.readAllStandardError()).trimmed() + program.errorString());
    d.imported = double(timer.nsecsElapsed()) / 1e9;
    // The register must hold exactly the file's records, in its order.
    DatabaseAddress address;
    DatabaseAddress::parse(d.database, address);
    SharedRegister shared(address);
    try {
        shared.reload();
    } catch (const Error& error) {
        return QStringLiteral("the imported register cannot be read: %1").arg(error.message());
    }
    // The register must read back exactly the loaded lines of the file, in the same order; any
    // difference fails the set.
    if (!(shared.lines() == d.lines))
        return QStringLiteral("the register does not read back the %1 records of the file").arg(d.records);
    return {};
}

// ---- showing one record ----------------------------------------------------------------------

class QuietMessages : public Messages {
public:
    // Every question is answered No and every choice cancelled, so the window never waits for a
    // dialog during the benchmarks.
    bool ask(QWidget*, const QString&) override { return false; }
    void inform(QWidget*, const QString&) override {}
    void warn(QWidget*, const QString&) override {}
    void error(QWidget*, const QString&) override {}
    // Only stop messages are printed, on stderr; every other kind of message is dropped.
    void stop(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    int choose(QWidget*, const QString&, const QStringList&) override { return -1; }
    QString askPassword(QWidget*, const QString&) override { return {}; }
};

class ReferenceClock : public Clock {
public:
    // The same date the generator spreads its end dates around, so "expired" means the same in the
    // window as in the data.
    QDate today() const override { return ReferenceDate(); }
};

// Keeps every folder the window uses under one root inside the temporary folder; the mail client
// candidate is empty.
class FolderPaths : public Paths {
public:
    explicit FolderPaths(QString root) : m_root(std::move(root)) {}
    QString appDataFolder() const override { return m_root + QStringLiteral("/appdata"); }
    QString programDir() const override { return m_root + QStringLiteral("/program/"); }
    QString mailClientCandidate() const override { return {}; }
    QString programFile() const override { return programDir() + QStringLiteral("quilo"); }

private:
    QString m_root;
};

// `window` is declared last, so it is destroyed before the messages, shell, clock and paths that
// it was given at construction.
struct Window {
    QuietMessages messages;
    DesktopShell shell;
    ReferenceClock clock;
    std::unique_ptr<FolderPaths> paths;
    std::unique_ptr<LicenceWindow> window;
};

// The import dialog on a table of one column per ten records (most of them of no field):
// reading the table, opening the dialog and scrolling to the last column. The baseline reads
// the table alone.
QByteArray WideTable(int columns) {
    // A header of three named columns and one data row. With `columns` = 10, seven extra columns
    // follow ("Extra 3" to "Extra 9"), each holding "x" in the row; a value of 3 or less gives
    // only the three.
    QByteArray header = "Hersteller/Vertrieb;Email;Lizenzende";
    QByteArray row = "ACME;a@x.de;31.12.2027";
    for (int column = 3; column < columns; ++column) {
        header += ";Extra " + QByteArray::number(column);
        row += ";x";
    }
    return header + "\r\n" + row + "\r\n";
}

void RegisterImportColumns(DataSet& d, int reps) {
    // At least ten columns: 1,000 records give 100 columns, and 100,000 records give 10,000.
    const QByteArray table = WideTable(std::max(10, d.records / 10));
    Register(Key("import-columns", d.records), reps, [table](benchmark::State& state) {
        for (auto _ : state) {
            // A new dialog in every iteration, so building it and its model is timed too.
            ImportDialog dialog;
            dialog.setImport(CsvImport(readCsv(table), {}, DateFormat(), ReferenceDate(),
                                       QLocale(QLocale::German, QLocale::Germany)));
            dialog.show();
            // Processing events lets the dialog lay out and paint before scrolling, and again
            // after it, so both are part of the timed work.
            QCoreApplication::processEvents();
            // Takes the first QTableView found in the dialog and scrolls to the last column of its
            // model, row 0.
            auto* view = dialog.findChild<QTableView*>();
            view->scrollTo(view->model()->index(0, view->model()->columnCount() - 1));
            QCoreApplication::processEvents();
            dialog.close();
        }
    });
    Register(BaseKey("import-columns", d.records), reps, [table](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(readCsv(table).rows.size());
    });
}

// Shows the records in file order through the window's RecordForm, starting again from the first
// record after the last one.
void RegisterShowRecord(Window& w, DataSet& d, int reps) {
    Register(Key("show", d.records), reps, [&w, &d](benchmark::State& state) {
        RecordForm* form = w.window->findChild<RecordForm*>();
        if (!form) {
            state.SkipWithError("the window has no record form");
            return;
        }
        int i = 0;
        for (auto _ : state) {
            form->showRecord(d.lines.at(i));
            i = (i + 1) % int(d.lines.size());
        }
    });
    // The baseline splits up to 4096 lines before the loop, so only the setText calls on the
    // window's sixteen named field edits are timed.
    Register(BaseKey("show", d.records), reps, [&w, &d](benchmark::State& state) {
        std::vector<QStringList> split;
        for (int i = 0; i < std::min<int>(int(d.lines.size()), 4096); ++i)
            split.push_back(splitFields(d.lines.at(i)));
        std::vector<QLineEdit*> edits;
        for (int f = 0; f < FieldCount; ++f)
            edits.push_back(w.window->findChild<QLineEdit*>(LicenceWindow::fieldEditName(f)));
        size_t i = 0;
        for (auto _ : state) {
            const QStringList& fields = split[i];
            // A line with fewer fields leaves the remaining edits as they were.
            for (int f = 0; f < FieldCount && f < fields.size(); ++f)
                edits[size_t(f)]->setText(fields.at(f));
            i = (i + 1) % split.size();
        }
    });
}

// ---- the table ------------------------------------------------------------------------------

QString Thousands(long long value) {
    // 1234567 becomes "1234567", then "1234,567" at index 4, then "1,234,567" at index 1.
    QString digits = QString::number(value);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

// Picks a unit and precision by size: 2.345 gives "2.35 s", 0.1234 gives "123 ms", 0.0123 gives
// "12.3 ms", 0.00123 gives "1.23 ms", 0.000012 gives "12 µs", and 0.0000012 gives "1.2 µs". NaN
// gives "–".
QString Duration(double seconds) {
    if (std::isnan(seconds))
        return QStringLiteral("–");
    if (seconds >= 1)
        return QString::number(seconds, 'f', 2) + QStringLiteral(" s");
    const double ms = seconds * 1e3;
    if (ms >= 100)
        return QString::number(ms, 'f', 0) + QStringLiteral(" ms");
    if (ms >= 10)
        return QString::number(ms, 'f', 1) + QStringLiteral(" ms");
    if (ms >= 1)
        return QString::number(ms, 'f', 2) + QStringLiteral(" ms");
    const double us = seconds * 1e6;
    return QString::number(us, 'f', us >= 10 ? 0 : 1) + QStringLiteral(" µs");
}

// Values of 100 MiB and more have no decimals; smaller ones have one.
QString Mebibytes(double mib) {
    if (std::isnan(mib))
        return QStringLiteral("–");
    return QString::number(mib, 'f', mib >= 100 ? 0 : 1) + QStringLiteral(" MiB");
}

// A reason for one cell of the table: its first and its last line (a tool's error output
// says what it is doing first and what went wrong last).
QString OneLine(const QString& text) {
    // Up to two lines are joined with a space; longer text keeps only its first and last lines.
    // simplified() then collapses runs of whitespace.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() <= 2)
        return lines.join(QLatin1Char(' ')).simplified();
    return (lines.constFirst() + QStringLiteral(" … ") + lines.constLast()).simplified();
}

// A step's median beside its baseline's median. ratio() is NaN when either one is NaN, and valid()
// looks only at the value.
struct Figure {
    double value = NAN;
    double baseline = NAN;
    double ratio() const { return value / baseline; }
    bool valid() const { return !std::isnan(value); }
};

enum class Unit { Time, Memory };

struct Row {
    Row(QString step, QString baselineName, Unit unit = Unit::Time)
        : step(std::move(step)), baselineName(std::move(baselineName)), unit(unit) {}
    QString step;
    QString baselineName;
    Unit unit = Unit::Time;
    std::map<int, Figure> figures;
    // NaN means no time budget; verdict only checks budgets that are set.
    double maxSeconds = NAN; // budget at 100,000 records
    double maxRatio = NAN;   // ratio budget
    bool ratioAt1M = false;  // the ratio budget holds at 1,000,000 records too
    bool memoryBudget = false;
    bool growthBudget = true;     // 1,000,000 at most about 12 times 100,000
    bool baselineIsLinear = true; // the baseline's own work grows with the data
    QString notMeasured;          // why the row could not be measured (counts as missed)
};

// For example "12.3 ms ÷ 4.10 ms = 3.00×", or "–" when the value is missing.
QString Cell(const Row& row, const Figure& f) {
    if (!f.valid())
        return QStringLiteral("–");
    const auto show = [&](double v) { return row.unit == Unit::Time ? Duration(v) : Mebibytes(v); };
    return QStringLiteral("%1 ÷ %2 = %3×").arg(show(f.value), show(f.baseline), QString::number(f.ratio(), 'f', 2));
}

} // namespace

int main(int argc, char* argv[]) {
    // Set before QApplication is built, so the benchmark's window and dialogs never need a display
    // unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Options options;
    // Arguments this loop does not recognise are passed on to Google Benchmark, which rejects any
    // it does not know either.
    std::vector<char*> benchArgs{argv[0]};
    std::string repetitionsFlag;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // substr(8) skips "--sizes=", and the given list replaces the default sizes.
        if (arg.rfind("--sizes=", 0) == 0) {
            options.sizes.clear();
            for (const QString& s : QString::fromStdString(arg.substr(8)).split(QLatin1Char(','), Qt::SkipEmptyParts))
                options.sizes.push_back(s.toInt());
        } else if (arg.rfind("--probe-runs=", 0) == 0) {
            // At least one run and one repetition, whatever number is given.
            options.probeRuns = std::max(1, std::stoi(arg.substr(13)));
        } else if (arg.rfind("--repetitions=", 0) == 0) {
            options.repetitions = std::max(1, std::stoi(arg.substr(14)));
        } else if (arg == "--no-probe") {
            options.probe = false;
        } else {
            benchArgs.push_back(argv[i]);
        }
    }
    // Random interleaving runs the repetitions of different benchmarks in mixed order, so a busy
    // moment on the machine affects a step and its baseline alike. The string must stay alive for
    // benchmark::Initialize below.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    benchArgs.push_back(interleave.data());
    int benchArgc = int(benchArgs.size());

    // The data and every file the benchmarks write stay in one temporary folder.
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/quilo-bench-XXXXXX"));
    if (!scratch.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // Without a runtime folder from the caller, one is made in the temporary folder with
    // owner-only permissions.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir().mkpath(scratch.path() + QStringLiteral("/runtime"));
        QFile::setPermissions(scratch.path() + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch.path() + QStringLiteral("/runtime")));
    }
    // Qt sees only the program name, so it never takes the benchmark's options. qtArgc lives until
    // main returns, as long as the QApplication.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // The German locale is made the default for everything built after this point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Initialize removes the flags it understands; anything left over ends the program with exit
    // code 2.
    benchmark::Initialize(&benchArgc, benchArgs.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, benchArgs.data()))
        return 2;

    std::fprintf(stderr, "Generating licence files in %s ...\n", qPrintable(scratch.path()));

    std::vector<std::unique_ptr<DataSet>> sets;
    for (int records : options.sizes) {
        auto d = std::make_unique<DataSet>();
        d->records = records;
        d->folder = scratch.path() + QStringLiteral("/data-%1").arg(records);
        // The file goes into licenses/license.csv below the set's folder, the layout RunProbe
        // relies on when given this folder as XDG_DATA_HOME.
        QDir().mkpath(d->folder + QStringLiteral("/licenses"));
        d->file = d->folder + QStringLiteral("/licenses/license.csv");
        d->saveTarget = scratch.path() + QStringLiteral("/saved-%1.csv").arg(records);
        d->rawTarget = scratch.path() + QStringLiteral("/raw-%1.csv").arg(records);
        d->bytes = GenerateLicenceFile(records);
        QFile out(d->file);
        if (!out.open(QIODevice::WriteOnly) || out.write(d->bytes) != d->bytes.size() || !out.flush()) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(d->file));
            return 1;
        }
        out.close();
        // The copy that the "save" benchmark writes over.
        QFile::copy(d->file, d->saveTarget);
        d->store.loadFromFile(d->file);
        d->lines = d->store.lines();
        d->encoded = d->store.toBytes();
        // The generated file must load as exactly `records` records and encode back to the very
        // same bytes; otherwise the figures would compare different data, and the program stops.
        if (d->store.count() != records || d->encoded != d->bytes) {
            std::fprintf(stderr, "the generated file does not read back as written (%d records)\n", records);
            return 1;
        }
        sets.push_back(std::move(d));
    }
    // A data home with no licence file, used for the baseline runs of the whole program.
    const QString emptyHome = scratch.path() + QStringLiteral("/data-none");
    QDir().mkpath(emptyHome);
    // The whole program on a shared register: no licence file, settings of its own.
    const QString registerHome = scratch.path() + QStringLiteral("/data-register");
    QDir().mkpath(registerHome);

    // The shared register: each licence file imported into a database of its own.
    test::PostgresCluster server;
    // The first failure stops further imports (see the break below), and every register row then
    // shows this reason as not measured.
    QString noRegister; // why the register's rows cannot be measured; empty when they can
    std::fprintf(stderr, "Starting a PostgreSQL server and importing the licence files ...\n");
    if (!server.start())
        noRegister = QStringLiteral("no PostgreSQL server could be started: ") + server.error();
    for (auto& d : sets) {
        if (!noRegister.isEmpty())
            break;
        noRegister = ImportIntoRegister(server, *d, scratch.path());
    }
    if (!noRegister.isEmpty())
        std::fprintf(stderr, "The shared register is not measured: %s\n", qPrintable(noRegister));
    const bool withRegister = noRegister.isEmpty();

    // The main window for ShowRecord, shown and started with no licence file.
    Window w;
    w.paths = std::make_unique<FolderPaths>(scratch.path() + QStringLiteral("/window"));
    w.window = std::make_unique<LicenceWindow>(Services{w.messages, w.shell, w.clock, *w.paths});
    w.window->show();
    QCoreApplication::processEvents();

    // Every benchmark is registered before RunSpecifiedBenchmarks, which then runs all of them
    // (subject to any --benchmark_filter) in interleaved order.
    for (auto& d : sets) {
        RegisterCore(*d, options.repetitions);
        RegisterShowRecord(w, *d, options.repetitions);
        RegisterImportColumns(*d, options.repetitions);
        if (withRegister)
            RegisterSharedRegister(*d, options.repetitions);
    }
    std::fprintf(stderr, "Running the benchmarks ");
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::fprintf(stderr, "\n");
    // Hidden before the probe runs start.
    w.window->hide();

    // The whole program, with each file and without one, taking turns.
    std::map<int, std::vector<ProbeResult>> withFile, withoutFile, onRegister;
    if (options.probe) {
        const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/quilo_probe");
        std::fprintf(stderr, "Running the whole program ");
        for (auto& d : sets) {
            QString error;
            // The results and errors of the warm-up runs are ignored; only the measured runs below
            // can stop the program.
            RunProbe(probe, d->folder, scratch.path(), error); // warm-up: libraries and fonts in the cache
            if (withRegister)
                RunProbe(probe, registerHome, scratch.path(), error, d->database); // and the server's cache
            enum class Source { File, None, Register };
            // Within each measured round the sources take turns (file, none, register), so a slow
            // drift of the machine touches each of them alike.
            for (int run = 0; run < options.probeRuns; ++run) {
                for (Source source : {Source::File, Source::None, Source::Register}) {
                    if (source == Source::Register && !withRegister)
                        continue;
                    const bool shared = source == Source::Register;
                    const QString home = shared ? registerHome : source == Source::File ? d->folder : emptyHome;
                    const auto result = RunProbe(probe, home, scratch.path(), error, shared ? d->database : QString());
                    if (!result) {
                        std::fprintf(stderr, "\nthe whole-program run failed%s: %s\n",
                                     shared ? " on the shared register" : "", qPrintable(error));
                        return 1;
                    }
                    // The runs with no licence file are exempt: they load no records. Every other
                    // run must report both records and rows equal to the generated count.
                    if (source != Source::None && (result->records != d->records || result->rows != d->records)) {
                        std::fprintf(stderr, "\nthe program loaded %d records and listed %d, not %d\n", result->records,
                                     result->rows, d->records);
                        return 1;
                    }
                    auto& results = shared ? onRegister : source == Source::File ? withFile : withoutFile;
                    results[d->records].push_back(*result);
                    std::fputc('.', stderr);
                    std::fflush(stderr);
                }
            }
        }
        std::fprintf(stderr, "\n");
    }

    // ---- the figures ----
    const auto micro = [&](const char* step, int records) {
        Figure f;
        f.value = Median(collector.samples[Key(step, records)]);
        f.baseline = Median(collector.samples[BaseKey(step, records)]);
        return f;
    };
    // The value is the median over the runs with the licence file, and the baseline the median
    // over the runs without one, for the same field.
    const auto program = [&](double ProbeResult::*field, int records) {
        Figure f;
        std::vector<double> a, b;
        for (const ProbeResult& r : withFile[records])
            a.push_back(r.*field);
        for (const ProbeResult& r : withoutFile[records])
            b.push_back(r.*field);
        f.value = Median(a);
        f.baseline = Median(b);
        return f;
    };

    std::vector<Row> rows;
    // Adds a row of micro figures for every size; NaN for maxSeconds or maxRatio means that budget
    // is not checked.
    const auto addMicro = [&](const char* step, QString name, QString baseline, double maxSeconds, double maxRatio) {
        Row row(std::move(name), std::move(baseline));
        row.maxSeconds = maxSeconds;
        row.maxRatio = maxRatio;
        for (auto& d : sets)
            row.figures[d->records] = micro(step, d->records);
        rows.push_back(row);
    };
    addMicro("load", QStringLiteral("Load the licence file into the store"),
             QStringLiteral("read its bytes, count the lines"), NAN, 3);
    addMicro("save", QStringLiteral("Save the store (all-or-nothing, synced)"),
             QStringLiteral("write the bytes to a new file, one fsync"), 0.25, NAN);
    addMicro("search", QStringLiteral("SearchRecords, no hit"), QStringLiteral("memmem of the term over the raw file"),
             0.05, 3);
    addMicro("fill-all", QStringLiteral("Fill the list model: All"), QStringLiteral("find every \";\" of every line"),
             NAN, NAN);
    addMicro("fill-expired", QStringLiteral("Fill the list model: Expired"),
             QStringLiteral("find every \";\" of every line"), NAN, NAN);
    addMicro("list-expired-csv", QStringLiteral("quilo --list expired --format csv: read, detect, pick, write"),
             QStringLiteral("read the file, split its lines"), NAN, 3);
    addMicro("list-program", QStringLiteral("quilo --list expired --format csv: the whole program"),
             QStringLiteral("read the file, split its lines"), NAN, 3);
    addMicro("sort-nr", QStringLiteral("Sort by \"Nr.\""), QStringLiteral("std::stable_sort of the numbers"), NAN, 3);
    addMicro("sort-end", QStringLiteral("Sort by \"Lizenzende\""),
             QStringLiteral("std::stable_sort of the dates (as days)"), NAN, 3);
    addMicro("sort-software", QStringLiteral("Sort by \"Software\""), QStringLiteral("std::stable_sort of the texts"),
             NAN, 3);
    addMicro("list-search", QStringLiteral("The list's search, no hit"),
             QStringLiteral("memmem of the term over the raw file"), 0.3, NAN);
    addMicro("import-columns", QStringLiteral("Import dialog: a table of one column per ten records"),
             QStringLiteral("read the table"), 1.0, NAN);
    addMicro("show", QStringLiteral("ShowRecord"), QStringLiteral("set the 16 fields from a split line"), NAN, NAN);
    if (options.probe) {
        const auto addProgram = [&](double ProbeResult::*field, QString name, double maxSeconds) {
            Row row(std::move(name), QStringLiteral("the same with no licence file"));
            // The baseline here is the program without records, whose work does not grow with the
            // data, so a growth check cannot fall back on the baseline's own growth.
            row.baselineIsLinear = false;
            row.maxSeconds = maxSeconds;
            for (auto& d : sets)
                row.figures[d->records] = program(field, d->records);
            rows.push_back(row);
        };
        // Start-up must stay within 0.5 s and within 1.2 times the start without records, at
        // 1,000,000 records too; the growth check is switched off instead.
        addProgram(&ProbeResult::startSeconds, QStringLiteral("Whole program: start to first record shown"), 0.5);
        rows.back().maxRatio = 1.2;
        rows.back().ratioAt1M = true;
        rows.back().growthBudget = false; // the ratio holds at every size
        addProgram(&ProbeResult::openAllSeconds, QStringLiteral("Whole program: open \"All\""), 0.5);
        {
            // The same moment beside the least work a list of every record could do.
            Row row(QStringLiteral("Whole program: open \"All\" until its first rows show"),
                    QStringLiteral("find every \";\" of the file"));
            row.maxRatio = 3;
            row.ratioAt1M = true;
            row.growthBudget = false;
            for (auto& d : sets) {
                std::vector<double> a;
                for (const ProbeResult& r : withFile[d->records])
                    a.push_back(r.openAllSeconds);
                // The program's "All" moment is set beside the fill-all micro baseline of the same
                // size, a median from the benchmark runs.
                row.figures[d->records] = Figure{Median(a), Median(collector.samples[BaseKey("fill-all", d->records)])};
            }
            rows.push_back(row);
        }
        addProgram(&ProbeResult::clickSeconds, QStringLiteral("Whole program: one header click (\"Software\")"), 0.3);
        addProgram(&ProbeResult::quitSeconds, QStringLiteral("Whole program: quit"), NAN);
        Row memory(QStringLiteral("Whole program: peak memory"), QStringLiteral("the same with no licence file"),
                   Unit::Memory);
        memory.memoryBudget = true;
        for (auto& d : sets)
            memory.figures[d->records] = program(&ProbeResult::peakMemoryMiB, d->records);
        rows.push_back(memory);
    }

    // The shared register, beside the licence file of the same records.
    {
        // Compared with psql's \copy of the same rows. Each is run once per size, so no growth
        // check applies.
        Row import(QStringLiteral("Shared register: quilo --import of the licence file (the whole program)"),
                   QStringLiteral("psql \\copy of the same rows into the same table"));
        import.growthBudget = false; // one run each
        import.baselineIsLinear = false;
        import.maxRatio = 1.5;
        import.notMeasured = noRegister;
        for (auto& d : sets)
            import.figures[d->records] = Figure{d->imported, d->copied};
        rows.push_back(import);
        addMicro("db-first-read",
                 QStringLiteral("Shared register: first read of every record (a new SharedRegister, connect included)"),
                 QStringLiteral("load the licence file into the store"), NAN, NAN);
        // addMicro builds the row, and rows.back() then gets the register's reason, if any, for
        // not measuring it.
        rows.back().notMeasured = noRegister;
        addMicro("db-reload",
                 QStringLiteral("Shared register: read again, nothing changed (SharedRegister::reload fetches only "
                                "changed rows)"),
                 QStringLiteral("load the licence file into the store"), NAN, NAN);
        rows.back().notMeasured = noRegister;
    }
    if (options.probe) {
        // For the register rows the value comes from the runs on the register, and the baseline
        // from the runs with the licence file of the same records.
        const auto onRegisterRow = [&](double ProbeResult::*field, QString name, double maxSeconds,
                                       Unit unit = Unit::Time) {
            Row row(std::move(name), QStringLiteral("the same from the licence file"), unit);
            row.baselineIsLinear = false;
            row.maxSeconds = maxSeconds;
            row.notMeasured = noRegister;
            for (auto& d : sets) {
                std::vector<double> a, b;
                for (const ProbeResult& r : onRegister[d->records])
                    a.push_back(r.*field);
                for (const ProbeResult& r : withFile[d->records])
                    b.push_back(r.*field);
                row.figures[d->records] = Figure{Median(a), Median(b)};
            }
            rows.push_back(row);
        };
        onRegisterRow(
            &ProbeResult::startSeconds,
            QStringLiteral("Shared register: start to first record shown (the rest read in the background, as "
                           "the file's)"),
            1.0);
        rows.back().maxRatio = 1.5;
        onRegisterRow(&ProbeResult::openAllSeconds,
                      QStringLiteral("Shared register: open \"All\" (fills from the records read; reads the register "
                                     "anew behind it)"),
                      1.0);
        rows.back().maxRatio = 1.5;
        onRegisterRow(&ProbeResult::peakMemoryMiB, QStringLiteral("Shared register: peak memory"), NAN, Unit::Memory);
    }

    // ---- checks ----
    const bool has100k = std::count(options.sizes.begin(), options.sizes.end(), 100000) > 0;
    const bool has1M = has100k && std::count(options.sizes.begin(), options.sizes.end(), 1000000) > 0;
    std::map<int, double> fileMiB;
    for (auto& d : sets)
        fileMiB[d->records] = double(d->bytes.size()) / (1024.0 * 1024.0);
    const double fileMiB100k = has100k ? fileMiB[100000] : NAN;
    int misses = 0;
    // Returns the budget cell for a row and adds each missed budget to `misses`. A row that was
    // not measured counts as one miss.
    const auto verdict = [&](const Row& row) -> QString {
        if (!row.notMeasured.isEmpty()) {
            ++misses;
            return QStringLiteral("**NOT MEASURED**: ") + OneLine(row.notMeasured);
        }
        if (!has100k)
            return QStringLiteral("–");
        QStringList budget, missed;
        // Every row has a figure for every size, so at(100000) is found whenever has100k holds.
        const Figure f = row.figures.at(100000);
        if (!std::isnan(row.maxSeconds)) {
            budget << QStringLiteral("< %1").arg(Duration(row.maxSeconds));
            // Written as !(value < limit) so that a NaN value also counts as missed.
            if (!(f.value < row.maxSeconds))
                missed << QStringLiteral("time");
        }
        if (!std::isnan(row.maxRatio)) {
            budget << QStringLiteral("ratio ≤ %1").arg(row.maxRatio);
            if (!(f.ratio() <= row.maxRatio))
                missed << QStringLiteral("ratio");
            if (has1M && row.ratioAt1M) {
                budget << QStringLiteral("1M: ratio ≤ %1").arg(row.maxRatio);
                if (!(row.figures.at(1000000).ratio() <= row.maxRatio))
                    missed << QStringLiteral("ratio at 1M");
            }
        }
        if (row.memoryBudget) {
            // Above the program without records, at most one and a half times the file.
            const double limit = 1.5 * fileMiB100k + f.baseline;
            budget << QStringLiteral("< 1.5 × %1 + %2 = %3")
                          .arg(Mebibytes(fileMiB100k), Mebibytes(f.baseline), Mebibytes(limit));
            if (!(f.value < limit))
                missed << QStringLiteral("memory");
            if (has1M) {
                const Figure big = row.figures.at(1000000);
                const double bigLimit = 1.5 * fileMiB[1000000] + big.baseline;
                budget << QStringLiteral("1M: < %1").arg(Mebibytes(bigLimit));
                if (!(big.value < bigLimit))
                    missed << QStringLiteral("memory at 1M");
            }
        }
        if (has1M && row.growthBudget) {
            const Figure big = row.figures.at(1000000);
            // Memory grows by the file; the part with no records does not.
            const bool memory = row.unit == Unit::Memory;
            // Example: 0.1 s at 100,000 records and 1.3 s at 1,000,000 is a growth of 13×. That
            // misses unless the baseline itself grew at least 13 / 1.15 ≈ 11.3×.
            const double growth = memory ? (big.value - big.baseline) / (f.value - f.baseline) : big.value / f.value;
            // A micro step's baseline is linear work on the same data: when the machine makes
            // ten times the data cost more than ten times as much, the baseline shows it too.
            const double baselineGrowth = big.baseline / f.baseline;
            const bool linearBaseline = !memory && row.baselineIsLinear;
            if (linearBaseline)
                budget << QStringLiteral("1M ≤ ~12 × 100k: %1× (baseline %2×)")
                              .arg(QString::number(growth, 'f', 1), QString::number(baselineGrowth, 'f', 1));
            else
                budget << QStringLiteral("1M ≤ ~12 × 100k: %1×").arg(QString::number(growth, 'f', 1));
            // Holds at 12.5× or less, or, for a linear baseline, at no more than 1.15 times the
            // baseline's own growth.
            if (!(growth <= 12.5 || (linearBaseline && growth <= 1.15 * baselineGrowth)))
                missed << QStringLiteral("growth");
        }
        // A row with no budget adds nothing to `misses`.
        if (budget.isEmpty())
            return QStringLiteral("(none)");
        misses += int(missed.size());
        return budget.join(QStringLiteral("; ")) +
               (missed.isEmpty() ? QStringLiteral(": **ok**")
                                 : QStringLiteral(": **MISSED** (%1)").arg(missed.join(QStringLiteral(", "))));
    };

    // ---- the table ----
    QString cpu;
    {
        // The CPU name is the first "model name" line of /proc/cpuinfo; it stays empty when that
        // file cannot be read.
        QFile info(QStringLiteral("/proc/cpuinfo"));
        if (info.open(QIODevice::ReadOnly))
            for (const QByteArray& line : info.readAll().split('\n'))
                if (line.startsWith("model name")) {
                    cpu = QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
                    break;
                }
    }
    QStringList files;
    for (auto& d : sets)
        files << QStringLiteral("%1 records = %2")
                     .arg(Thousands(d->records), Mebibytes(double(d->bytes.size()) / (1024.0 * 1024.0)));
    QString out;
    out += QStringLiteral("Quilo speed, measured %1 on %2 (%3 cores), Release build; licence files: %4.\n")
               .arg(QDate::currentDate().toString(Qt::ISODate), cpu,
                    QString::number(std::thread::hardware_concurrency()), files.join(QStringLiteral(", ")));
    out += QStringLiteral("Each cell: median time ÷ median baseline time (same run, same data) = ratio. ");
    if (std::count(options.sizes.begin(), options.sizes.end(), 1000000) > 0)
        out +=
            QStringLiteral("Growth from 100,000 to 1,000,000 records holds when it is at most about 12×, or no more "
                           "than 1.15 times its baseline's own growth (a baseline is linear work on the same data). ");
    out += QStringLiteral("Shared register: the same records imported once (quilo --import, timed) into a throwaway "
                          "PostgreSQL server on this machine (Unix socket), each figure beside the licence file's. ");
    out += QStringLiteral("Micro steps: %1 interleaved repetitions; whole program: median of %2 runs.\n\n")
               .arg(options.repetitions)
               .arg(options.probeRuns);
    // A Markdown table: one column per size, right-aligned with "---:", then the budget column.
    out += QStringLiteral("| Step | Baseline |");
    for (auto& d : sets)
        out += QStringLiteral(" %1 records |").arg(Thousands(d->records));
    out += QStringLiteral(" Budget (100,000 records) |\n|---|---|");
    for (size_t i = 0; i < sets.size(); ++i)
        out += QStringLiteral("---:|");
    out += QStringLiteral("---|\n");
    for (const Row& row : rows) {
        out += QStringLiteral("| %1 | %2 |").arg(row.step, row.baselineName);
        for (auto& d : sets)
            out += QStringLiteral(" %1 |").arg(Cell(row, row.figures.at(d->records)));
        out += QStringLiteral(" %1 |\n").arg(verdict(row));
    }
    // Benchmarks that ended with an error are listed under the table, and each one counts as a
    // miss.
    for (const auto& [name, message] : collector.errors) {
        out += QStringLiteral("\nBenchmark %1 failed: %2")
                   .arg(QString::fromStdString(name), QString::fromStdString(message));
        ++misses;
    }
    std::fputs(qPrintable(out), stdout);
    const char* summary =
        misses == 0 ? "\nEvery budget holds.\n" : "\nSome budgets are missed or not measured (see the last column).\n";
    // Without 100,000 records no budget was checked, so no summary is printed.
    std::fputs(has100k ? summary : "\n", stdout);
    benchmark::Shutdown();
    // The exit status is 0 whether or not the budgets hold; the verdict appears only in the
    // printed table.
    return 0;
}
