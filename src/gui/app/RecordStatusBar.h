#pragma once

#include <QStatusBar>
#include <QString>

class QLabel;

namespace quilo {
class ElidedLabel;

// The main window's status bar: the position "Record: 3 of 12", the shared register worked
// on (hidden while the records are in the licence file) and how the last typed date was read
// (hidden when there is nothing to say).
class RecordStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit RecordStatusBar(QWidget* parent = nullptr);

    void setRecordNumber(int number);
    // A negative count is not known yet.
    void setRecordCount(int count);
    // Says that the records are being read.
    void showLoading(bool loading);
    // The shared register's address without password; empty while the records are in the
    // licence file.
    void showRegister(const QString& where);
    // A short note and its full wording (tool tip and screen reader); an empty note hides it.
    void showDateNote(const QString& shortText, const QString& fullText);
    // Says that the shared register is being waited for, or takes that back.
    void showBusy(bool busy);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel *m_recordCaptionLabel = nullptr, *m_recordNumberLabel = nullptr, *m_ofLabel = nullptr,
           *m_recordCountLabel = nullptr;
    ElidedLabel* m_registerLabel = nullptr;
    ElidedLabel* m_dateNoteLabel = nullptr;
    ElidedLabel* m_loadingLabel = nullptr;
    QString m_register;
};

} // namespace quilo
