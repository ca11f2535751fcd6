#pragma once

#include "core/records/CsvImport.h"
#include "core/records/LicenceLine.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStringListModel;
class QTableView;

namespace quilo {

class ImportPreviewModel;

// Shows what a spreadsheet import would add before anything is written: whether the first
// row is a header, for each of the sixteen fields the column that fills it (or none) and,
// for the two dates, the format their column is read in; the first rows of the table, each
// column headed by its caption and the field it fills; and for each row whether it is
// imported. Rows whose product key is in the register or in an earlier row start unticked;
// rows that cannot be appended cannot be ticked. Lines below the table say what needs the
// user's eye (a quote that took in rows, rows with control characters, dates whose day and
// month the file does not tell apart) and how many records will be added. The caller sets
// the import, shows the dialog modally and, when it was accepted, appends linesToAppend()
// in one save.
//
// The dialog holds a fixed number of controls whatever the number of columns: the preview
// is a model over the import, and the sixteen column choosers share one list of columns.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // The rows the preview shows at most; the others are imported as their first state says.
    static constexpr int PreviewRows = 20;
    // The preview table's first two columns: the tick, and why a row is left out.
    static constexpr int IncludeColumn = 0;
    static constexpr int NoteColumn = 1;
    static constexpr int FirstDataColumn = 2;

    explicit ImportDialog(QWidget* parent = nullptr);
    ~ImportDialog() override;

    void setImport(CsvImport import);
    // The import as the user left it: header, mapping, date formats and ticks. Null before
    // setImport.
    const CsvImport* import() const { return m_import ? &*m_import : nullptr; }
    // The licence lines to append; empty before setImport.
    QStringList linesToAppend() const;

    // Why a file that was read cannot be imported at all (binary data, no rows), in the
    // interface language; empty when it can.
    static QString unreadableText(const CsvTable& table, const QString& fileName);
    // The folder the file chooser starts in: the user's documents folder where it exists,
    // else the home folder (a folder that does not exist would be offered as a file name).
    static QString startFolder();
    // A date format as the dialog names it: its pattern and which comes first.
    static QString dateFormatText(const DateFormat& format);

protected:
    void changeEvent(QEvent* event) override;

private:
    friend class ImportPreviewModel;
    void retranslate();
    // The list of columns the choosers offer, and everything that follows from the import.
    void fillColumnChoices();
    void refresh();
    void fillDateFormats();
    void fillNotes();
    void fillSummary();
    void onHeaderToggled(bool header);
    void onColumnChosen(int field, int choice);
    void onDateFormatChosen(int field, int choice);
    QComboBox* dateFormatBox(int field) const;

    std::optional<CsvImport> m_import;
    QLabel* m_introLabel = nullptr;
    QCheckBox* m_headerCheck = nullptr;
    QList<QLabel*> m_fieldLabels;    // one per field
    QList<QComboBox*> m_columnBoxes; // one per field: the column that fills it
    QComboBox* m_startDateFormatBox = nullptr;
    QComboBox* m_endDateFormatBox = nullptr;
    QStringListModel* m_columnChoices = nullptr; // "(none)" and every column, shared by the boxes
    ImportPreviewModel* m_previewModel = nullptr;
    QTableView* m_previewTable = nullptr;
    QLabel* m_notesLabel = nullptr;
    QLabel* m_summaryLabel = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace quilo
