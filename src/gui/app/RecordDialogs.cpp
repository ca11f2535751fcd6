/*
 * Runs the record commands that need a dialog of their own over the window, each in a fixed order:
 * settle or take over the record on screen through the RecordSession, run the dialog, then hand
 * the user's choice back to the session. All record state lives in the session; this code only
 * reads the current line, date format and history from it and calls its find, save, restore and
 * append steps. The import and renewal dialogs are made once here and reused, while the history
 * dialog is made on first use; all are parented to the window.
 */
#include "gui/app/RecordDialogs.h"

#include "core/platform/Clock.h"
#include "core/platform/TextRules.h"
#include "core/records/CsvImport.h"
#include "core/records/LicenceLine.h"
#include "core/records/Renewal.h"
#include "gui/app/RecordSession.h"
#include "gui/platform/Messages.h"
#include "gui/records/HistoryDialog.h"
#include "gui/records/ImportDialog.h"
#include "gui/records/RenewDialog.h"
#include "gui/records/SearchDialog.h"

#include <QFileDialog>

namespace quilo {

RecordDialogs::RecordDialogs(Services services, RecordSession& session, SearchDialog& searchDialog, QWidget* window)
    : QObject(window), m_services(services), m_session(session), m_searchDialog(searchDialog), m_window(window) {
    m_importDialog = new ImportDialog(window);
    m_renewDialog = new RenewDialog(window);
}

void RecordDialogs::search() {
    if (!m_session.hasText())
        return;
    m_searchDialog.exec();
    m_session.find(m_searchDialog.searchTerm());
}

bool RecordDialogs::renew(int index) {
    if (index >= 0) {
        // After the takeover, the renewal goes on only if the record at `index` is now on screen
        // with no unsaved edit; otherwise the previous edit is still showing and renewing would
        // hit the wrong record.
        m_session.takeOver(index);
        if (m_session.editor().index() != index || m_session.editor().hasUnsavedChanges())
            return false; // the edit on screen was not settled
    } else if (!m_session.settle(RecordSession::Ask::NewOrEdited)) {
        return false;
    }
    if (m_session.editor().isNew()) {
        m_services.messages.inform(m_window, tr("Only a saved record can be renewed."));
        return false;
    }
    QStringList values = splitFields(m_session.editor().currentLine());
    // Pads a short line with empty values, or cuts a long one, so every field index below
    // FieldCount is valid for at(); for example, a line of 12 fields gains four empty ones.
    values.resize(FieldCount);
    const DateFormat& dates = m_session.dateFormat();
    // The proposal starts from today and the stored end date, and is empty when that end date
    // cannot be read as a date.
    const std::optional<RenewalTerms> proposal = proposeRenewal(values, m_services.clock.today(), dates);
    if (!proposal) {
        m_services.messages.warn(m_window, tr("The end date \"%1\" is not a date, and a renewal starts from it. "
                                              "Correct the end date first.")
                                               .arg(trimBlanks(values.at(FieldEndDate))));
        return false;
    }
    m_renewDialog->setRecord(trimBlanks(values.at(FieldSoftware)), *proposal, dates);
    if (m_renewDialog->exec() != QDialog::Accepted)
        return false;
    // The renewed values go through one save of the session's, as the header's return rule counts
    // it.
    m_session.saveRenewal(renewedValues(values, m_renewDialog->terms(), dates));
    return true;
}

void RecordDialogs::showHistory() {
    // Made only when first needed and then reused for every later history request.
    if (!m_historyDialog)
        m_historyDialog = new HistoryDialog(m_window);
    m_historyDialog->setHistory(m_session.historyOfCurrent(), m_session.deletedRecords());
    if (m_historyDialog->exec() != QDialog::Accepted)
        return;
    m_session.restoreVersion(m_historyDialog->restoredValues(), m_historyDialog->restoresDeletedRecord());
}

void RecordDialogs::importRecords() {
    // The record on screen is settled first, so that the import sees the register as saved.
    if (!m_session.settle(RecordSession::Ask::NewOrEdited))
        return;
    const QString path =
        m_chooseImportFile ? m_chooseImportFile()
                           : QFileDialog::getOpenFileName(m_window, tr("Import licenses"), ImportDialog::startFolder(),
                                                          tr("CSV files (*.csv *.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    std::optional<CsvImport> import = m_session.readImport(path);
    if (!import)
        return;
    // The parsed import is moved into the dialog, which decides which lines are handed back for
    // appending.
    m_importDialog->setImport(std::move(*import));
    if (m_importDialog->exec() == QDialog::Accepted)
        m_session.appendImported(m_importDialog->linesToAppend());
}

} // namespace quilo
