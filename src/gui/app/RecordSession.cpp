#include "gui/app/RecordSession.h"

#include "core/files/TextFile.h"
#include "core/platform/Clock.h"
#include "core/platform/Errors.h"
#include "core/platform/TextRules.h"
#include "core/records/CsvImport.h"
#include "core/records/CsvTable.h"
#include "core/records/LicenceLine.h"
#include "database/RegisterAccess.h"
#include "database/SharedRegister.h"
#include "gui/app/RecordForm.h"
#include "gui/platform/CommandGuard.h"
#include "gui/platform/Messages.h"
#include "gui/records/ImportDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace quilo {

namespace {

// The dialog shown while the shared register works on a command: Escape, the close button
// and Cancel all ask for the command to be cancelled; only the end of the command closes it.
class BusyDialog : public QDialog {
public:
    using QDialog::QDialog;
    std::function<void()> onCancel;
    void reject() override {
        if (onCancel)
            onCancel();
    }
};

} // namespace

RecordSession::RecordSession(Services services, RecordForm& form, QWidget* window)
    : QObject(window), m_services(services), m_form(form), m_window(window) {
    m_form.setDateFormat([this]() -> const DateFormat& { return m_editor.dateFormat(); });
}

void RecordSession::setLicenceFile(const QString& path) {
    m_licenceFile = path;
    m_editor.setLicenceFile(path);
}

bool RecordSession::hasRecordSource() const {
    return m_editor.store().isShared() || QFileInfo::exists(m_licenceFile);
}

SharedRegister* RecordSession::sharedRegister() {
    return dynamic_cast<SharedRegister*>(&m_editor.changeableStore());
}

std::unique_ptr<SharedRegister> RecordSession::sharedRegisterAt(const QString& address, QWidget* parent) {
    RegisterPrompts prompts;
    prompts.password = [this, parent](const QString& where) {
        return m_services.messages.askPassword(parent, tr("Password for the shared register %1:").arg(where));
    };
    // A command that takes a while shows it, in a dialog that lets the user cancel it (until
    // its change is being written); the window keeps painting meanwhile.
    auto dialog = std::make_shared<QPointer<BusyDialog>>();
    prompts.busyWithCancel = [this, dialog](bool busy, const std::function<bool()>& cancel) {
        if (!busy) {
            if (*dialog) {
                (*dialog)->hide();
                (*dialog)->deleteLater();
            }
            Q_EMIT busyChanged(false);
            QApplication::restoreOverrideCursor();
            return;
        }
        QApplication::setOverrideCursor(Qt::BusyCursor);
        Q_EMIT busyChanged(true);
        auto* box = new BusyDialog(m_window);
        box->setObjectName(QStringLiteral("registerBusyDialog"));
        box->setWindowTitle(tr("Shared register"));
        box->setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(box);
        auto* text = new QLabel(tr("Waiting for the shared register…"), box);
        text->setObjectName(QStringLiteral("busyText"));
        text->setWordWrap(true);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, box);
        layout->addWidget(text);
        layout->addWidget(buttons);
        box->onCancel = [cancel, text, buttons] {
            buttons->setEnabled(false);
            if (cancel())
                text->setText(tr("Cancelling: nothing of the command is written."));
            else
                text->setText(tr("The change is being written and can no longer be cancelled; waiting for "
                                 "the server to confirm it."));
        };
        QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
        box->show();
        *dialog = box;
    };
    return openSharedRegister(address, prompts);
}

QString RecordSession::testRegister(const QString& address, QWidget* parent) {
    const std::unique_ptr<SharedRegister> shared = sharedRegisterAt(address, parent);
    shared->connect();
    return shared->where();
}

// ---- reading the records ----------------------------------------------------------------

void RecordSession::startEmpty() {
    m_editor.moveTo(0);
    showNew();
}

void RecordSession::openRegister(const QString& address) {
    if (address.isEmpty()) {
        m_registerAddress.clear();
        Q_EMIT registerChanged(m_registerAddress);
        if (!m_editor.store().isShared() && m_editor.licenceFile() == m_licenceFile) {
            m_editor.load(m_services.clock.today());
            return;
        }
        m_editor.setStore(openRecordStore(address, m_licenceFile, {}));
    } else {
        std::unique_ptr<SharedRegister> shared = sharedRegisterAt(address, m_window);
        m_registerAddress = shared->where();
        Q_EMIT registerChanged(m_registerAddress);
        SharedRegister& opened = *shared;
        opened.setBackgroundPause(m_backgroundPause);
        m_editor.setStore(std::move(shared));
        m_editor.moveTo(0);
        Q_EMIT positionChanged(0);
        Q_EMIT countChanged(0);
        // The date format and the first records now, the rest in the background (isLoading).
        m_editor.setDateFormat(DateFormat());
        opened.readInParts(m_backgroundRows);
        m_editor.takeDateFormat(m_services.clock.today());
        return;
    }
    m_editor.moveTo(0);
    Q_EMIT positionChanged(0);
    Q_EMIT countChanged(0);
    m_editor.load(m_services.clock.today());
}

void RecordSession::open(const QString& address) {
    if (address.isEmpty() && readInBackground())
        return;
    loadAndShow([this, &address] { openRegister(address); });
}

bool RecordSession::readInBackground() {
    if (isLoading() || m_editor.store().isShared() || m_editor.licenceFile() != m_licenceFile ||
        QFileInfo(m_licenceFile).size() < m_backgroundFrom)
        return false;
    // The first lines, read now, show the first record and the format of the dates until the
    // whole file is read.
    QFile file(m_licenceFile);
    if (!file.open(QIODevice::ReadOnly))
        return false; // the usual read says what is wrong
    QByteArray head = file.read(64 * 1024);
    file.close();
    LineStore first;
    first.loadFromBytes(head);
    const int complete = first.count() - (head.size() < 64 * 1024 ? 0 : 1);
    if (complete <= 0 && head.size() == 64 * 1024)
        return false; // a first record that long: read the file whole before it is shown
    QStringList shown;
    for (int i = 0; i < complete; ++i)
        shown.append(first.get(i));

    const QString path = m_licenceFile;
    const QDate today = m_services.clock.today();
    m_loading = std::async(std::launch::async, [path, today] {
        FileRead read;
        try {
            read.lines.loadFromFileIfPresent(path);
            read.format = RecordEditor::detectFormat(read.lines.lines(), today);
        } catch (...) {
            read.lines.clear();
            read.error = std::current_exception();
        }
        return read;
    });
    startLoadingCheck();
    Q_EMIT loadingChanged(true);

    m_editor.setDateFormat(RecordEditor::detectFormat(shown, today));
    m_form.showDateFormat();
    m_editor.moveTo(0);
    m_firstShown.clear();
    if (shown.isEmpty()) {
        m_form.showNew();
        Q_EMIT positionChanged(0);
    } else {
        m_pendingKind.reset();
        m_firstShown = shown.first();
        Q_EMIT positionChanged(1);
        m_form.showRecord(m_firstShown); // throws ConvertError for an end date that is no date
    }
    Q_EMIT countChanged(-1);
    return true;
}

bool RecordSession::isLoading() const {
    if (m_loading.valid() || m_readWanted)
        return true;
    const auto* shared = dynamic_cast<const SharedRegister*>(&m_editor.store());
    return shared && shared->isReading();
}

void RecordSession::startLoadingCheck() {
    if (!m_loadingCheck) {
        m_loadingCheck = new QTimer(this);
        m_loadingCheck->setInterval(10);
        connect(m_loadingCheck, &QTimer::timeout, this, [this] {
            if (!isLoading())
                m_loadingCheck->stop();
            else if (readIsOver())
                runGuarded(m_window, m_services.messages, [this] { finishLoading(); });
        });
    }
    m_loadingCheck->start();
}

bool RecordSession::readIsOver() {
    if (m_readWanted)
        return false;
    if (m_loading.valid())
        return m_loading.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    SharedRegister* shared = sharedRegister();
    return !shared || shared->readIsOver();
}

void RecordSession::finishLoading() {
    if (!isLoading())
        return;
    if (!m_loading.valid()) {
        startWantedRead();
        if (sharedRegister())
            finishRegisterRead();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FileRead read = m_loading.get(); // the future is no longer valid: isLoading() is false
    QApplication::restoreOverrideCursor();
    m_loadingCheck->stop();
    Q_EMIT loadingChanged(false);
    if (read.error) {
        m_editor.resetToEmpty();
        showRecordsRead();
        std::rethrow_exception(read.error);
    }
    const bool typing = m_editor.isModified();
    m_editor.adoptLoaded(std::move(read.lines), read.format);
    Q_EMIT recordsRead();
    m_form.showDateFormat();
    if (!typing) {
        showRecords(); // the first record as read, its dates in the file's format
        return;
    }
    Q_EMIT countChanged(m_editor.count());
    if (m_editor.count() == 0 || m_editor.currentLine() != m_firstShown) {
        // Another program changed the file between the first look and the read: what the user
        // typed goes to no record it was not typed over, but becomes a new one.
        m_editor.startNew();
        m_editor.markModified();
        Q_EMIT positionChanged(m_editor.index() + 1);
    }
}

void RecordSession::finishRegisterRead() {
    SharedRegister* shared = sharedRegister();
    if (m_loadingCheck)
        m_loadingCheck->stop(); // nothing looks in while the read is waited for
    // Typing on a stored record keeps the row version that record was read with.
    const bool typing = m_editor.isModified();
    const qint64 key = m_editor.isNew() ? -1 : m_editor.store().keyAt(m_editor.index());
    bool changed = false;
    try {
        changed = shared->finishRead(typing ? key : -1);
    } catch (const Error&) {
        // What is on screen stays: the records held and the record in the form.
        Q_EMIT loadingChanged(false);
        Q_EMIT countChanged(m_editor.count());
        throw;
    }
    Q_EMIT loadingChanged(false);
    if (!changed) {
        Q_EMIT countChanged(m_editor.count());
        return;
    }
    m_editor.followReadRecords(key);
    Q_EMIT recordsRead();
    if (!typing) {
        showRecords(); // the record on screen as it is stored now
        return;
    }
    Q_EMIT countChanged(m_editor.count());
    Q_EMIT positionChanged(m_editor.index() + 1);
}

void RecordSession::openRestored() {
    m_editor.moveTo(0);
    Q_EMIT positionChanged(0);
    Q_EMIT countChanged(0);
    loadAndShow([this] { m_editor.load(m_services.clock.today()); });
}

void RecordSession::reload() {
    if (!settle(Ask::EditedOnly))
        return;
    loadAndShow([this] { m_editor.reload(); });
}

void RecordSession::refreshShared() {
    SharedRegister* shared = sharedRegister();
    if (!shared || isLoading())
        return;
    // Showing the records held comes first: the read would take the processor from it.
    m_readWanted = true;
    Q_EMIT loadingChanged(true);
    if (!m_wantedReadTimer) {
        m_wantedReadTimer = new QTimer(this);
        m_wantedReadTimer->setSingleShot(true);
        connect(m_wantedReadTimer, &QTimer::timeout, this, [this] { startWantedRead(); });
    }
    m_wantedReadTimer->start(m_wantedReadLatestMs);
}

void RecordSession::startWantedRead() {
    SharedRegister* shared = sharedRegister();
    if (!m_readWanted)
        return;
    m_readWanted = false;
    m_wantedReadTimer->stop();
    if (!shared) {
        Q_EMIT loadingChanged(false);
        return;
    }
    shared->readAgainInBackground();
    startLoadingCheck();
}

bool RecordSession::finishAndSettle(Ask ask) {
    finishLoading();
    return settle(ask);
}

LineList RecordSession::listedLines() {
    refreshShared();
    return store().lines();
}

template <typename Load> void RecordSession::loadAndShow(Load&& load) {
    try {
        load();
    } catch (const Error&) {
        // No records: the form says so before the error is reported, so that no edit goes
        // to a record the store no longer holds.
        showRecordsRead();
        throw;
    }
    if (isLoading()) {
        // The first records are read, the rest follows: the count is not known yet, and
        // what is counted from the records waits for them (finishLoading).
        startLoadingCheck();
        Q_EMIT loadingChanged(true);
        const auto countUnknown = qScopeGuard([this] { Q_EMIT countChanged(-1); });
        showRecords(); // throws ConvertError for a first end date that is no date
        return;
    }
    showRecordsRead();
}

void RecordSession::showRecordsRead() {
    Q_EMIT recordsRead();
    showRecords();
}

void RecordSession::showRecords() {
    m_form.showDateFormat();
    if (m_editor.count() == 0) {
        m_editor.resetToEmpty();
        showNew();
        Q_EMIT positionChanged(0);
        Q_EMIT countChanged(0);
        return;
    }
    Q_EMIT countChanged(m_editor.count());
    if (!m_editor.isNew())
        showCurrent();
}

void RecordSession::showNew() {
    m_pendingKind.reset();
    m_search.forget();
    m_form.showNew();
}

void RecordSession::showCurrent() {
    m_pendingKind.reset();
    m_form.showRecord(m_editor.currentLine());
    Q_EMIT positionChanged(m_editor.index() + 1);
}

void RecordSession::moveTo(int index) {
    m_editor.moveTo(index);
    showCurrent();
}

// ---- saving -----------------------------------------------------------------------------

bool RecordSession::settle(Ask ask) {
    const bool unsaved = ask == Ask::EditedOnly ? m_editor.isModified() : m_editor.hasUnsavedChanges();
    if (!unsaved)
        return true;
    if (!m_services.messages.ask(m_window, tr("Save changes?"))) {
        m_editor.discardChanges(); // No: the edit is dropped
        return true;
    }
    return save(); // false when refused: the record and the typing stay on screen
}

bool RecordSession::saveRenewal(const QStringList& values) {
    m_form.showRecord(joinFields(values));
    m_editor.markModified();
    m_pendingKind = ChangeKind::Renewed;
    return save();
}

bool RecordSession::save() {
    finishLoading(); // the save goes to the records as read, its row version checked
    // A date still being typed is read as it would be on leaving its field; one that could
    // have meant another date is not stored before the user has seen how it was read.
    const int ambiguousField = m_form.settleTypedDates();
    if (ambiguousField >= 0 && !m_services.messages.ask(m_window, m_form.dateNote() + QLatin1String("\n\n") +
                                                                      tr("Save the record with this date?"))) {
        m_form.edit(ambiguousField)->setFocus();
        return false;
    }
    const QStringList values = m_form.values();
    const QDate today = m_services.clock.today();
    RecordEditor::Refusal refusal = RecordEditor::Refusal::None;
    try {
        if (m_pendingKind)
            m_editor.noteNextChange(*m_pendingKind);
        refusal = m_editor.save(values, today);
    } catch (const RecordConflict& conflict) {
        return resolveSaveConflict(conflict, values, today);
    } catch (const FileError& error) {
        if (error.problem() != FileProblem::ChangedElsewhere)
            throw;
        offerToReadAnew(error);
        return false;
    }
    if (refusal == RecordEditor::Refusal::Incomplete) {
        m_services.messages.warn(m_window, tr("Incomplete data!"));
        return false;
    }
    if (refusal != RecordEditor::Refusal::None) {
        // The message names the field, what it holds and the format a date is written in.
        const int field = refusal == RecordEditor::Refusal::InvalidEndDate ? FieldEndDate : FieldStartDate;
        QLineEdit* edit = m_form.edit(field);
        m_services.messages.warn(
            m_window, tr("%1: \"%2\" is not a valid date.\nPlease enter the date as %3 (for example %4).")
                          .arg(RecordForm::fieldName(field), trimBlanks(edit->text()), m_editor.dateFormat().pattern(),
                               dateToText(QDate(today.year(), 12, 31), m_editor.dateFormat())));
        edit->setFocus();
        return false;
    }
    Q_EMIT positionChanged(m_editor.index() + 1);
    Q_EMIT countChanged(m_editor.count());
    m_form.markDatesSettled();
    m_pendingKind.reset();
    reportHistoryProblem();
    return true;
}

void RecordSession::reportHistoryProblem() {
    if (const std::optional<FileError> problem = m_editor.takeHistoryProblem())
        m_services.messages.warn(m_window, tr("The change is saved, but it could not be added to the history of "
                                              "changes:\n%1")
                                               .arg(problem->message()));
}

QList<HistoryEntry> RecordSession::historyOfCurrent() const {
    if (m_editor.isNew())
        return {};
    return m_editor.store().historyOf(m_editor.index());
}

void RecordSession::restoreVersion(const QStringList& values, bool asNewRecord) {
    if (values.isEmpty())
        return;
    if (asNewRecord) {
        if (!settle(Ask::NewOrEdited))
            return;
        startNew();
        Q_EMIT positionChanged(m_editor.index() + 1);
    }
    try {
        m_form.showRecord(joinFields(values.mid(0, FieldCount)));
    } catch (const ConvertError&) {
        // The fields are filled; the end date is checked when the record is saved.
    }
    m_editor.markModified();
    m_pendingKind = ChangeKind::Restored;
}

bool RecordSession::resolveSaveConflict(const RecordConflict& conflict, const QStringList& values, const QDate& today) {
    const QString text =
        conflict.message() + QLatin1String("\n\n") +
        (conflict.wasDeleted()
             ? tr("Show theirs: your changes are discarded.\nSave mine anyway: your version is stored as a new "
                  "record.")
             : tr("Show theirs: your changes are discarded and the record is shown as it is stored now.\nSave mine "
                  "anyway: your version replaces theirs."));
    const int choice = m_services.messages.choose(m_window, text, {tr("Show theirs"), tr("Save mine anyway")});
    if (choice == 1) {
        if (m_pendingKind)
            m_editor.noteNextChange(*m_pendingKind);
        m_editor.save(values, today, true);
        m_pendingKind.reset();
        reportHistoryProblem();
        Q_EMIT positionChanged(m_editor.index() + 1);
        Q_EMIT countChanged(m_editor.count());
        return true;
    }
    if (choice == 0 && m_services.messages.ask(m_window, tr("Discard your changes to this record?"))) {
        m_editor.discardChanges();
        loadAndShow([this] { m_editor.reload(); });
    }
    return false;
}

void RecordSession::offerToReadAnew(const FileError& error) {
    // Nothing was written. Read anew, the records are the file's and the fields keep what the
    // user typed, to be saved again (over the record at the same place, or as a new one).
    if (!m_services.messages.ask(m_window, tr("Another program changed the license file \"%1\" after Quilo read it, "
                                              "so Quilo saved nothing.\n\nRead the file anew? What you typed stays on "
                                              "screen, to be saved again.")
                                               .arg(error.path())))
        return;
    const bool wasStored = !m_editor.isNew();
    const int index = m_editor.index();
    try {
        m_editor.reload();
    } catch (const Error&) {
        m_editor.resetToEmpty();
        m_editor.markModified();
        Q_EMIT positionChanged(0);
        Q_EMIT countChanged(0);
        throw;
    }
    // A record that is no longer where it was is saved as a new one, never over another.
    if (wasStored && (m_editor.isNew() || m_editor.index() != index))
        m_editor.startNew();
    m_editor.markModified();
    Q_EMIT countChanged(m_editor.count());
    Q_EMIT positionChanged(m_editor.index() + 1);
    Q_EMIT recordsRead();
}

// ---- moving and deleting ------------------------------------------------------------------

void RecordSession::step(RecordEditor::Step step) {
    if (m_editor.count() == 0)
        return;
    if (!settle(Ask::NewOrEdited))
        return;
    // Where the step leads is decided after the question: a record it saved counts.
    const RecordEditor::Target target = m_editor.target(step);
    if (target.kind == RecordEditor::Target::AtFirst)
        m_services.messages.inform(m_window, tr("First record"));
    else if (target.kind == RecordEditor::Target::AtLast)
        m_services.messages.inform(m_window, tr("Last record"));
    else if (target.kind == RecordEditor::Target::Record)
        moveTo(target.index);
}

void RecordSession::takeOver(int index) {
    if (index < 0)
        return;
    if (isLoading()) {
        const qint64 key = m_editor.store().keyAt(index);
        finishLoading();
        index = m_editor.store().indexOfKey(key);
        if (index < 0) {
            tellChosenRecordGone(); // the records read are on screen
            return;
        }
    }
    if (settle(Ask::NewOrEdited))
        moveTo(index);
}

void RecordSession::tellChosenRecordGone() {
    m_services.messages.inform(m_window,
                               tr("The record chosen in the list was deleted in the shared register meanwhile."));
}

void RecordSession::startNew() {
    m_editor.startNew();
    showNew();
}

void RecordSession::deleteCurrent() {
    finishLoading();
    if (m_editor.count() == 0 || m_editor.index() < 0)
        return;
    if (!m_services.messages.ask(m_window, tr("Delete record?")))
        return;
    try {
        try {
            m_editor.deleteCurrent();
        } catch (const RecordConflict& conflict) {
            // Someone else changed the record since it was read: deleted only when asked again.
            if (!m_services.messages.ask(m_window,
                                         conflict.message() + QLatin1String("\n\n") + tr("Delete it anyway?")))
                return;
            m_editor.deleteCurrent(true);
        }
        reportHistoryProblem();
    } catch (const Error&) {
        // Deleted, but the records could not be read again: the form shows none.
        if (m_editor.count() == 0)
            showRecordsRead();
        throw;
    }
    // The first record; as at a first start (a new record, position and count 0) when none is left.
    showRecords();
}

// ---- search -------------------------------------------------------------------------------

bool RecordSession::hasText() const {
    for (const QString& line : m_editor.store().lines())
        for (QChar c : line)
            if (c.unicode() > 0x20)
                return true;
    return false;
}

void RecordSession::find(const QString& term) {
    const int found = m_search.searchRecords(m_editor.store().lines(), term);
    if (m_search.searchTerm.isEmpty())
        return;
    showFound(found);
}

void RecordSession::findNext() {
    showFound(m_search.searchNextRecord(m_editor.store().lines()));
}

void RecordSession::showFound(int found) {
    if (found < 0)
        m_services.messages.inform(m_window, tr("Search string not found"));
    else
        takeOver(found);
}

// ---- import -------------------------------------------------------------------------------

std::optional<CsvImport> RecordSession::readImport(const QString& path) {
    const CsvTable table = readCsv(readWholeFile(path));
    if (const QString refusal = ImportDialog::unreadableText(table, QFileInfo(path).fileName()); !refusal.isEmpty()) {
        m_services.messages.warn(m_window, refusal);
        return std::nullopt;
    }
    return CsvImport(table, m_editor.store().lines(), m_editor.dateFormat(), m_services.clock.today());
}

void RecordSession::appendImported(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    const int first = m_editor.count();
    m_editor.noteNextChange(ChangeKind::Imported);
    m_editor.appendLines(lines); // one save; on failure nothing has changed
    reportHistoryProblem();
    Q_EMIT countChanged(m_editor.count());
    moveTo(first);
}

} // namespace quilo
