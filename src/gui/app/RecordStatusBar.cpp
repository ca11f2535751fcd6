/*
 * Builds the main window's status bar and keeps its panels up to date. Four fixed-width panels
 * show the position "Record: 3 of 12". Three stretching text panels for the register, the date
 * note and the reading notice stay hidden until their show method makes them visible. Number
 * panels only ever grow to fit their text. Captions and the register text are set in retranslate,
 * so they follow a language change.
 */
#include "gui/app/RecordStatusBar.h"

#include "gui/platform/ElidedLabel.h"

#include <QEvent>
#include <QLabel>

namespace quilo {

namespace {
// Puts a number into its status bar panel, widening the panel when the number needs it
// (10,000 records and more).
void setPanelNumber(QLabel* panel, const QString& number) {
    panel->setText(number);
    const QMargins margins = panel->contentsMargins();
    // Width for the text, plus the side margins (2 and 2), a frame on each side and 4 pixels to
    // spare. Example: "12345" needs more than the 40 pixels the panel starts with, so the panel is
    // widened.
    const int needed =
        panel->fontMetrics().horizontalAdvance(number) + margins.left() + margins.right() + 2 * panel->frameWidth() + 4;
    // The panel only grows. After "12345", a later "3" keeps the wider panel, so the bar does not
    // jump back and forth.
    if (needed > panel->width())
        panel->setFixedWidth(needed);
}

ElidedLabel* textPanel(const char* name, QWidget* parent) {
    auto* panel = new ElidedLabel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setContentsMargins(2, 0, 2, 0);
    // An Ignored horizontal policy lets the layout give the panel its share from the stretch
    // factors in addWidget, whatever the length of its text.
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Hidden until showRegister, showDateNote or showLoading makes it visible.
    panel->hide();
    return panel;
}
} // namespace

RecordStatusBar::RecordStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("statusBar"));
    setSizeGripEnabled(false);
    // The position "Record: 3 of 12": two captions and two numbers.
    struct Panel {
        QLabel** member;
        const char* name;
        int width;
    };
    const Panel panels[4] = {{&m_recordCaptionLabel, "recordCaptionLabel", 70},
                             {&m_recordNumberLabel, "recordNumberLabel", 40},
                             {&m_ofLabel, "ofLabel", 50},
                             {&m_recordCountLabel, "recordCountLabel", 40}};
    for (int i = 0; i < 4; ++i) {
        // Odd indexes are the number panels, which start at "0". The captions stay empty until
        // retranslate fills them.
        auto* panel = new QLabel(i % 2 ? QStringLiteral("0") : QString(), this);
        panel->setObjectName(QString::fromLatin1(panels[i].name));
        panel->setFixedWidth(panels[i].width);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // Numbers are centred and captions are aligned left.
        panel->setAlignment(i < 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        panel->setContentsMargins(2, 0, 2, 0);
        addWidget(panel);
        *panels[i].member = panel;
    }
    // Which shared register the records come from; hidden while they are in the licence file.
    m_registerLabel = textPanel("registerStatusLabel", this);
    // The register panel gets one share of the spare width, and the date note and loading panels
    // two shares each.
    addWidget(m_registerLabel, 1);
    m_dateNoteLabel = textPanel("dateNoteLabel", this);
    addWidget(m_dateNoteLabel, 2);
    m_loadingLabel = textPanel("loadingLabel", this);
    addWidget(m_loadingLabel, 2);
    // Runs last, because it writes into every panel created above.
    retranslate();
}

void RecordStatusBar::setRecordNumber(int number) {
    setPanelNumber(m_recordNumberLabel, QString::number(number));
}

void RecordStatusBar::setRecordCount(int count) {
    // A count not known yet (the records are still being read) shows as an ellipsis.
    setPanelNumber(m_recordCountLabel, count < 0 ? QStringLiteral("…") : QString::number(count));
    // The tool tip is cleared once the count is known.
    m_recordCountLabel->setToolTip(count < 0 ? tr("The records are still being read.") : QString());
}

void RecordStatusBar::showLoading(bool loading) {
    m_loadingLabel->setFullText(tr("Reading the records…"));
    m_loadingLabel->setVisible(loading);
}

void RecordStatusBar::showRegister(const QString& where) {
    m_register = where;
    m_registerLabel->setVisible(!m_register.isEmpty());
    m_registerLabel->setFullText(tr("Shared register: %1").arg(m_register));
    m_registerLabel->setToolTip(m_register);
    m_registerLabel->setAccessibleName(tr("Shared register"));
    m_registerLabel->setAccessibleDescription(m_register);
}

void RecordStatusBar::showDateNote(const QString& shortText, const QString& fullText) {
    m_dateNoteLabel->setFullText(shortText);
    m_dateNoteLabel->setToolTip(fullText);
    // The tool tip is set before this test, so an empty note also clears the old one.
    if (shortText.isEmpty()) {
        m_dateNoteLabel->hide();
        return;
    }
    m_dateNoteLabel->setAccessibleName(fullText);
    m_dateNoteLabel->show();
}

void RecordStatusBar::showBusy(bool busy) {
    if (busy)
        showMessage(tr("Waiting for the shared register…"));
    else
        clearMessage();
}

void RecordStatusBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QStatusBar::changeEvent(event);
}

void RecordStatusBar::retranslate() {
    m_recordCaptionLabel->setText(tr("Record:"));
    m_ofLabel->setText(tr("of"));
    m_loadingLabel->setFullText(tr("Reading the records…"));
    // Re-applies the stored register, so the "Shared register:" caption is translated too and the
    // panel's visibility stays as it was.
    showRegister(m_register);
}

} // namespace quilo
