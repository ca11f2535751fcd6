#include "gui/app/RecordForm.h"

#include "core/platform/Clock.h"
#include "core/platform/TextRules.h"
#include "core/records/Expiry.h"
#include "core/records/FieldCaptions.h"
#include "core/records/LicenceFormat.h"
#include "core/records/LicenceLine.h"
#include "core/settings/InterfaceLanguage.h"
#include "gui/platform/CommandGuard.h"
#include "gui/platform/Look.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <limits>

namespace quilo {

namespace {

// Where each field stands: index in the licence line, left, top, width; listed in tab order.
struct FieldPlace {
    int field;
    int left, top, width;
};
constexpr FieldPlace Places[FieldCount] = {
    {FieldSoftware, 145, 54, 300},    {FieldStartDate, 145, 94, 150}, {FieldPrice, 305, 94, 140},
    {FieldEndDate, 145, 134, 150},    {FieldUsers, 305, 134, 140},    {FieldLicensee, 145, 174, 300},
    {FieldProductKey, 145, 214, 300}, {FieldVendor, 145, 254, 300},   {FieldEmail, 145, 294, 300},
    {FieldWeb, 145, 334, 300},        {FieldStreet, 145, 374, 300},   {FieldPostcode, 145, 414, 100},
    {FieldCountry, 255, 414, 190},    {FieldCity, 145, 454, 300},     {FieldPhone, 145, 494, 300},
    {FieldFax, 145, 534, 300},
};
// The label stands this far above its field.
constexpr int LabelRise = 18;
// The small buttons beside the e-mail and web fields: their left edge and tops.
constexpr int ButtonLeft = 448;
constexpr int ButtonWidth = 23;
constexpr int MailButtonTop = 295;
constexpr int WebButtonTop = 334;

} // namespace

RecordForm::RecordForm(QWidget* window, QObject* keyFilter, Messages& messages, Clock& clock, const Settings& settings)
    : QObject(window), m_window(window), m_messages(messages), m_clock(clock), m_settings(settings) {
    QWidget* previous = nullptr;
    for (const FieldPlace& place : Places) {
        auto* edit = new QLineEdit(window);
        edit->setObjectName(editName(place.field));
        edit->setFont(tahomaFont(10));
        edit->setGeometry(place.left, place.top, place.width, 22);
        edit->setMaxLength(std::numeric_limits<int>::max()); // a stored value of any length is shown whole
        auto* label = new QLabel(window);
        label->setObjectName(edit->objectName().chopped(4) + QStringLiteral("Label"));
        label->setFont(tahomaFont(10));
        label->setGeometry(place.left, place.top - LabelRise, place.width, 17);
        // Alt and the label's letter go to the field, and the label names the field for screen readers.
        label->setBuddy(edit);
        edit->installEventFilter(keyFilter);
        m_edits[place.field] = edit;
        m_labels[place.field] = label;
        if (previous)
            QWidget::setTabOrder(previous, edit);
        previous = edit;
    }

    // textEdited comes from every change the user makes (typing, Delete, cut, paste, undo),
    // never from the program filling a field.
    for (QLineEdit* edit : m_edits)
        connect(edit, &QLineEdit::textEdited, this, &RecordForm::edited);
    // A typed date shows as it will be stored as soon as the user leaves the field.
    for (const int field : {FieldStartDate, FieldEndDate})
        connect(m_edits[field], &QLineEdit::editingFinished, this, [this, field] {
            runGuarded(m_window, m_messages, [this, field] {
                QDate settled;
                settleTypedDate(field, &settled);
                if (field != FieldEndDate)
                    return;
                // A date read just now is coloured as read; the text is not read a second time.
                if (settled.isValid())
                    colourEndDate(settled);
                else
                    recolourEndDate();
            });
        });

    auto small = [window](const char* name, const QString& icon, int top) {
        auto* b = new QToolButton(window);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(QIcon(icon));
        b->setIconSize(QSize(16, 16));
        b->setGeometry(ButtonLeft, top, ButtonWidth, 22);
        return b;
    };
    m_mailButton = small("mailButton", QStringLiteral(":/app/mail.png"), MailButtonTop);
    m_webButton = small("webButton", QStringLiteral(":/app/web.png"), WebButtonTop);
    // Reached by Tab right after their fields (Space presses them).
    for (auto [button, field] : {std::pair{m_mailButton, FieldEmail}, std::pair{m_webButton, FieldWeb}}) {
        button->setFocusPolicy(Qt::TabFocus);
        // The style's focus frame is faint around so small a button: a clear one.
        button->setStyleSheet(QStringLiteral("QToolButton:focus { border: 2px solid palette(highlight); "
                                             "border-radius: 3px; }"));
        QWidget::setTabOrder(m_edits[field], button);
    }
}

RecordForm::~RecordForm() {
    // Taking the focus from a date field while the window is taken down would read a typed
    // date into a form that is no longer there.
    for (const int field : {FieldStartDate, FieldEndDate})
        disconnect(m_edits[field], &QLineEdit::editingFinished, this, nullptr);
}

QString RecordForm::editName(int field) {
    // Each label is named likewise, with "Label" in place of "Edit".
    return isLicenceField(field) ? QString::fromLatin1(licenceField(field).editName) : QString();
}

QString RecordForm::fieldName(int field) {
    return withoutMnemonic(fieldLabelText(field));
}

QLineEdit* RecordForm::firstEdit() const {
    return m_edits[Places[0].field];
}

int RecordForm::columnLeft() const {
    return Places[0].left;
}

int RecordForm::columnRight() const {
    return ButtonLeft + ButtonWidth;
}

int RecordForm::top() const {
    return Places[0].top - LabelRise;
}

void RecordForm::moveDown(int offset) {
    for (const FieldPlace& place : Places) {
        m_edits[place.field]->move(place.left, place.top + offset);
        m_labels[place.field]->move(place.left, place.top - LabelRise + offset);
    }
    m_mailButton->move(ButtonLeft, MailButtonTop + offset);
    m_webButton->move(ButtonLeft, WebButtonTop + offset);
}

const DateFormat& RecordForm::dateFormat() const {
    static const DateFormat localeFormat;
    return m_dateFormat ? m_dateFormat() : localeFormat;
}

QString RecordForm::longValueHint(qsizetype length) {
    return tr("This value is %1 characters long: only its beginning is shown, and it cannot be edited here. "
              "It is kept unchanged when the record is saved.")
        .arg(length);
}

void RecordForm::retranslate() {
    for (int i = 0; i < FieldCount; ++i)
        m_labels[i]->setText(fieldLabelText(i)); // the same captions head the spreadsheet columns
    for (int i = 0; i < FieldCount; ++i)
        if (m_heldValues[i])
            m_edits[i]->setToolTip(longValueHint(m_heldValues[i]->size()));
    showDateFormat();
}

void RecordForm::showDateFormat() {
    const QString hint = tr("Date format: %1").arg(dateFormat().pattern());
    for (const int field : {FieldStartDate, FieldEndDate})
        if (!m_heldValues[field])
            m_edits[field]->setToolTip(hint);
}

void RecordForm::clear() {
    for (int i = 0; i < FieldCount; ++i) {
        if (m_heldValues[i]) {
            m_heldValues[i].reset();
            m_edits[i]->setReadOnly(false);
            m_edits[i]->setToolTip(QString());
            m_edits[i]->setPalette(QPalette());
        }
        m_edits[i]->clear();
    }
    showDateFormat();
}

void RecordForm::setFieldValue(int field, const QString& value) {
    QLineEdit* edit = m_edits[field];
    if (value.size() <= LongValueLimit) {
        edit->setText(value);
        return;
    }
    // Laying out a line of millions of characters freezes the window for seconds and takes
    // gigabytes: the field shows the beginning, read-only, and the value is kept whole for
    // the save.
    m_heldValues[field] = value;
    makeGreyReadOnly(edit); // read-only, as the tool tip says
    edit->setText(value.left(LongValueShown) + QChar(0x2026));
    edit->setCursorPosition(0);
    edit->setToolTip(longValueHint(value.size()));
}

QStringList RecordForm::values() const {
    QStringList values;
    values.reserve(FieldCount);
    for (int i = 0; i < FieldCount; ++i)
        values.append(m_heldValues[i] ? *m_heldValues[i] : m_edits[i]->text());
    return values;
}

void RecordForm::showRecord(const QString& line) {
    const QDate today = m_clock.today();
    clear();
    const Licence licence = LicenceFormat::readFields(line);
    for (int i = 0; i < int(licence.values().size()); ++i)
        setFieldValue(i, trimBlanks(licence.value(i)));
    QLineEdit* licensee = m_edits[FieldLicensee];
    if (trimBlanks(licensee->text()).isEmpty() && !trimBlanks(m_settings.defaultLicensee).isEmpty())
        licensee->setText(m_settings.defaultLicensee);

    markDatesSettled();
    colourEndDate(textToDate(m_edits[FieldEndDate]->text(), today, dateFormat()));
}

void RecordForm::showNew() {
    clear();
    const QDate today = m_clock.today();
    m_edits[FieldStartDate]->setText(dateToText(today, dateFormat()));
    m_edits[FieldEndDate]->setText(dateToText(today.addDays(365), dateFormat()));
    markDatesSettled();
    setEndDateColor(Qt::black);
    // A new record names the default licensee; filling it in is no edit of the user's.
    if (!trimBlanks(m_settings.defaultLicensee).isEmpty())
        m_edits[FieldLicensee]->setText(m_settings.defaultLicensee);
}

void RecordForm::recolourEndDate() {
    colourEndDate(tryTextToDate(m_edits[FieldEndDate]->text(), m_clock.today(), dateFormat()));
}

void RecordForm::colourEndDate(const QDate& end) {
    switch (expiryState(end, m_clock.today(), m_settings.warnDays)) {
    case ExpiryState::Expired:
        setEndDateColor(expiredColor());
        break;
    case ExpiryState::Soon:
        setEndDateColor(expiringColor());
        break;
    case ExpiryState::Later:
        setEndDateColor(Qt::black);
        break;
    }
}

void RecordForm::setEndDateColor(const QColor& color) {
    QLineEdit* end = m_edits[FieldEndDate];
    QPalette p = end->palette();
    p.setColor(QPalette::Text, color);
    end->setPalette(p);
}

void RecordForm::markDatesSettled() {
    m_settledDates[0] = m_edits[FieldStartDate]->text();
    m_settledDates[1] = m_edits[FieldEndDate]->text();
    showDateNote(QString(), QString());
}

void RecordForm::showDateNote(const QString& shortText, const QString& fullText) {
    m_dateNote = fullText;
    Q_EMIT dateNoteChanged(shortText, fullText);
}

int RecordForm::settleTypedDates() {
    int ambiguousField = -1;
    for (const int field : {FieldStartDate, FieldEndDate})
        if (settleTypedDate(field) && ambiguousField < 0)
            ambiguousField = field;
    return ambiguousField;
}

bool RecordForm::settleTypedDate(int field, QDate* settledDate) {
    if (settledDate)
        *settledDate = QDate();
    QLineEdit* edit = m_edits[field];
    QString& settled = m_settledDates[field == FieldStartDate ? 0 : 1];
    const QString typed = edit->text();
    if (m_heldValues[field] || typed == settled || trimBlanks(typed).isEmpty())
        return false;
    const DateFormat& format = dateFormat();
    const TypedDate read = readTypedDate(typed, m_clock.today(), format);
    if (!read.date.isValid())
        return false; // the save names what is wrong with it
    const QString stored = dateToText(read.date, format);
    const bool changed = stored != typed;
    if (changed)
        edit->setText(stored);
    settled = stored;
    if (settledDate)
        *settledDate = read.date;
    if (read.reading == TypedDate::FileFormat && !read.ambiguous)
        return false;
    // The date in words, so that a day and a month that changed places cannot pass unseen.
    const QLocale words(QString::fromLatin1(languageOfFlag(m_language).code));
    const QString wordsPattern = tr("d MMMM yyyy", "a date in words in the note on a typed date");
    const auto inWords = [&](const QDate& date) { return words.toString(date, wordsPattern); };
    const QString typedText = trimBlanks(typed);
    QString shortText;
    QString fullText;
    if (read.ambiguous) {
        shortText = tr("%1? Read as %2").arg(inWords(read.date), format.pattern());
        fullText = tr("%1: \"%2\" was read as %3 (%4, the register's date format); written as your system writes "
                      "dates it would be %5. It is stored as %6.")
                       .arg(fieldName(field), typedText, inWords(read.date), format.pattern(), inWords(read.otherDate),
                            stored);
    } else {
        const QString how =
            read.reading == TypedDate::Iso ? tr("year-month-day") : DateFormat::ofLocale(QLocale()).pattern();
        shortText = tr("Read as %1 (%2)").arg(inWords(read.date), how);
        fullText = tr("%1: \"%2\" was read as %3 (%4, as your system writes dates). It is stored as %5, in the "
                      "register's date format %6.")
                       .arg(fieldName(field), typedText, inWords(read.date), how, stored, format.pattern());
        if (read.reading == TypedDate::Iso)
            fullText = tr("%1: \"%2\" was read as %3 (year-month-day). It is stored as %4, in the register's date "
                          "format %5.")
                           .arg(fieldName(field), typedText, inWords(read.date), stored, format.pattern());
    }
    showDateNote(shortText, fullText);
    return read.ambiguous;
}

} // namespace quilo
