#pragma once

#include "records/CsvImport.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace quilo {

// Shows what a spreadsheet import would add before anything is written: the first rows of
// the table, above each of its columns a choice of the field it fills (or none), and for
// each row whether it is imported. Rows whose product key is in the register or in an
// earlier row start unticked; rows the record editor would refuse cannot be ticked. A line
// says how many records will be added. The caller sets the import, shows the dialog
// modally and, when it was accepted, appends linesToAppend() in one save.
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
    // The import as the user left it: mapping and ticks. Null before setImport.
    const CsvImport* import() const { return m_import ? &*m_import : nullptr; }
    // The licence lines to append; empty before setImport.
    QStringList linesToAppend() const;

    // The text of "(ignore)" in the interface language.
    static QString ignoreText();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();
    // Builds the choices and the preview anew from the import.
    void rebuild();
    // Fills the preview's cells, marks and the count from the import.
    void fillPreview();
    void onMappingChosen(int column);
    void onItemChanged(QTableWidgetItem* item);
    void fillChoices(QComboBox* box);
    void placeMappingBoxes();

    std::optional<CsvImport> m_import;
    bool m_filling = false;
    QLabel* m_introLabel = nullptr;
    QWidget* m_mappingStrip = nullptr;
    QLabel* m_mappingLabel = nullptr;
    QList<QComboBox*> m_mappingBoxes;
    QTableWidget* m_previewTable = nullptr;
    QLabel* m_summaryLabel = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace quilo
