#pragma once

#include "core/platform/LocaleFormat.h"
#include "core/settings/SettingsFile.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace quilo {
class Clock;
class Messages;

// The sixteen labelled edits of one licence record on the main window, with the small mail
// and web buttons beside their fields: fills them from a licence line and gives back what
// the user typed, shows over-long values in part, colours the end date by how it stands
// against today and reads typed dates as they will be stored.
class RecordForm : public QObject {
    Q_OBJECT
public:
    // Builds the edits on `window` at their places, in tab order; `keyFilter` sees the edits'
    // key events first. `settings` gives the default licensee and the warning days.
    RecordForm(QWidget* window, QObject* keyFilter, Messages& messages, Clock& clock, const Settings& settings);
    ~RecordForm() override;

    // The format of the register's dates, asked for whenever a date is read or written.
    void setDateFormat(std::function<const DateFormat&()> dateFormat) { m_dateFormat = std::move(dateFormat); }
    // The interface language (a flag of settings/InterfaceLanguage.h): dates are put in words in it.
    void setLanguage(int flag) { m_language = flag; }

    // The object name of the edit that shows a licence field (LicenceField).
    static QString editName(int field);
    // The label of a field as it reads (and as messages name the field).
    static QString fieldName(int field);
    // The end date's colour for a record that has expired.
    static QColor expiredColor() { return QColor(128, 0, 0); }
    // The end date's colour for a record that expires within the warning days: a dark orange
    // that reads well on the white field.
    static QColor expiringColor() { return QColor(170, 85, 0); }

    QLineEdit* edit(int field) const { return m_edits[field]; }
    QToolButton* mailButton() const { return m_mailButton; }
    QToolButton* webButton() const { return m_webButton; }
    // The edit that takes the focus at start.
    QLineEdit* firstEdit() const;
    // The sixteen values as they are saved (an over-long one whole).
    QStringList values() const;

    // Fills the fields from one licence line. Throws ConvertError when the end date is no date
    // (the fields are filled by then).
    void showRecord(const QString& line);
    // Blanks the fields for a new record with today's start date and an end date a year on.
    void showNew();
    // Colours the end date as it reads now against today and the warning days.
    void recolourEndDate();
    // Reads the typed text of both date fields as it will be stored (see settleTypedDate).
    // Returns the first field whose text could have meant another date, or -1.
    int settleTypedDates();
    // The date fields now hold what the program put there (or what was stored): nothing of
    // theirs is typed.
    void markDatesSettled();
    // The date fields' tool tips name the format of the register's dates.
    void showDateFormat();
    // How the last typed date was read, in full; empty when there is nothing to say.
    QString dateNote() const { return m_dateNote; }

    // Where the fields stand: the left and right edge of their column, the top of the first label.
    int columnLeft() const;
    int columnRight() const;
    int top() const;
    // Moves every field, label and button `offset` pixels below its own place.
    void moveDown(int offset);

    // Sets the labels and hints in the interface language.
    void retranslate();

Q_SIGNALS:
    // The user changed a field (typing, Delete, cut, paste, undo); never sent when the
    // program fills one.
    void edited();
    // How a typed date was read: a short note and its full wording; both empty when there is
    // nothing to say.
    void dateNoteChanged(const QString& shortText, const QString& fullText);

private:
    // The tool tip of a field that shows only the beginning of a long value.
    static QString longValueHint(qsizetype length);
    void clear();
    // Shows a stored value in a field; an over-long one only in part (see m_heldValues).
    void setFieldValue(int field, const QString& value);
    void setEndDateColor(const QColor& color);
    void colourEndDate(const QDate& end);
    // Reads what the user typed into a date field (readTypedDate) and puts the date back in
    // the register's format, as it will be stored; a reading other than the register's own,
    // or one that could have meant another date, is noted (dateNoteChanged). Returns true when
    // the text was read now and could have meant another date. A text the program put there
    // (or already settled) is left alone. `settled`, when given, receives the date the text
    // was read as, or no date when it was not read now.
    bool settleTypedDate(int field, QDate* settled = nullptr);
    void showDateNote(const QString& shortText, const QString& fullText);
    const DateFormat& dateFormat() const;

    QWidget* m_window;
    Messages& m_messages;
    Clock& m_clock;
    const Settings& m_settings;
    std::function<const DateFormat&()> m_dateFormat;
    int m_language = 1;

    // The field edits and their labels, indexed by LicenceField.
    std::array<QLineEdit*, 16> m_edits{};
    std::array<QLabel*, 16> m_labels{};
    // The small buttons beside the e-mail and web fields.
    QToolButton *m_mailButton = nullptr, *m_webButton = nullptr;
    // The text of each date field as the program last put it there (start, end).
    QString m_settledDates[2];
    QString m_dateNote;

    // Values longer than this are shown in part, read-only; the field holds the first
    // LongValueShown characters and the whole value is kept here until another record is shown.
    static constexpr int LongValueLimit = 100000;
    static constexpr int LongValueShown = 1000;
    std::array<std::optional<QString>, 16> m_heldValues;
};

} // namespace quilo
