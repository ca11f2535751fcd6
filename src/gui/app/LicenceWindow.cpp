#include "gui/app/LicenceWindow.h"

#include "database/SharedRegister.h"
#include "gui/app/StartUp.h"

#include "core/info/Version.h"
#include "core/lists/ListTotals.h"
#include "core/platform/Beep.h"
#include "core/platform/Clock.h"
#include "core/platform/Errors.h"
#include "core/platform/LocaleFormat.h"
#include "core/platform/Paths.h"
#include "core/platform/TextRules.h"
#include "core/records/CsvTable.h"
#include "core/records/Expiry.h"
#include "core/records/FieldCaptions.h"
#include "core/records/LicenceLine.h"
#include "core/settings/InterfaceLanguage.h"
#include "core/settings/SettingsFile.h"
#include "gui/costs/CostCalculatorDialog.h"
#include "gui/handover/MailHandover.h"
#include "gui/info/AboutDialog.h"
#include "gui/info/BannerStrip.h"
#include "gui/info/HelpViewer.h"
#include "gui/lists/LicenceListWindow.h"
#include "gui/platform/CommandGuard.h"
#include "gui/platform/Look.h"
#include "gui/platform/Messages.h"
#include "gui/records/ImportDialog.h"
#include "gui/records/SearchDialog.h"
#include "gui/settings/BackupDialog.h"
#include "gui/settings/SettingsDialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolButton>

#include <limits>

namespace quilo {

namespace {

constexpr int ClientWidth = 506;
constexpr int ClientHeight = 629;
constexpr int ToolBarHeight = 29;
constexpr int StatusBarHeight = 20;
constexpr int StripWidth = 120;
// The expiry notice stands above the fields, which move down by its height and a gap while
// it shows (there is room below the last field).
constexpr int NoticeTop = ToolBarHeight + 5;
constexpr int NoticeGap = 4;
// The days before today in which an expired licence is still news at start.
constexpr int RecentlyExpiredDays = 30;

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

// The object names of the field edits, indexed by LicenceField; each label is named likewise
// with "Label" in place of "Edit".
const char* const FieldEditNames[FieldCount] = {"vendorEdit",   "streetEdit",   "emailEdit",    "startDateEdit",
                                                "endDateEdit",  "softwareEdit", "countryEdit",  "webEdit",
                                                "postcodeEdit", "cityEdit",     "phoneEdit",    "faxEdit",
                                                "priceEdit",    "usersEdit",    "licenseeEdit", "productKeyEdit"};

// `key` with `required` held, followed by the same with every combination of the other
// modifier keys; the first is the one a menu shows.
QList<QKeySequence> keysWithAnyModifiers(Qt::Key key, Qt::KeyboardModifiers required = {}) {
    const Qt::KeyboardModifier others[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier};
    QList<QKeySequence> keys;
    for (int mask = 0; mask < 16; ++mask) {
        Qt::KeyboardModifiers modifiers = required;
        for (int bit = 0; bit < 4; ++bit)
            if (mask & (1 << bit))
                modifiers |= others[bit];
        const QKeySequence sequence(QKeyCombination(modifiers, key));
        if (!keys.contains(sequence))
            keys.append(sequence);
    }
    return keys;
}

// The start notice's text, which ends in its link ("show"). A screen reader announces it as
// a link named by the notice, and its press action follows the link, as Enter and a click do.
class NoticeLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The address of the label's link; empty when it has none.
    QString link() const {
        const QString html = text();
        const qsizetype at = html.indexOf(QLatin1String("href=\""));
        if (at < 0)
            return {};
        const qsizetype end = html.indexOf(QLatin1Char('"'), at + 6);
        return html.mid(at + 6, end - at - 6);
    }
    void follow() {
        const QString address = link();
        if (!address.isEmpty())
            Q_EMIT linkActivated(address);
    }
};

class AccessibleNoticeLink : public QAccessibleWidget {
public:
    explicit AccessibleNoticeLink(NoticeLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}
    QString text(QAccessible::Text t) const override {
        auto* label = static_cast<NoticeLabel*>(widget());
        if (t == QAccessible::Name)
            return label->accessibleName();
        if (t == QAccessible::Value)
            return label->link();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction())
            static_cast<NoticeLabel*>(widget())->follow();
    }
};

QAccessibleInterface* noticeLinkAccessible(const QString&, QObject* object) {
    if (auto* label = dynamic_cast<NoticeLabel*>(object))
        return new AccessibleNoticeLink(label);
    return nullptr;
}

} // namespace

// A status bar panel that shows as much of its text as fits, cut at the end.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setFullText(const QString& text) {
        m_fullText = text;
        showFitting();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        showFitting();
    }

private:
    void showFitting() { setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width())); }
    QString m_fullText;
};

LicenceWindow::LicenceWindow(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_services(services) {
    setObjectName(QStringLiteral("licenceWindow"));
    setWindowTitle(QStringLiteral("QUILO"));
    setWindowIcon(QIcon(QStringLiteral(":/app/quilo.png")));
    setFont(tahomaFont(8));
    setFixedSize(ClientWidth, ClientHeight);
    buildFrame();
    buildFields();
    buildToolBar();
    buildMenu();
    buildExpiryNotice();

    // The dialogs, in the order the program creates its windows.
    m_aboutDialog = new AboutDialog(m_services.shell, this);
    m_aboutDialog->setObjectName(QStringLiteral("aboutDialog"));
    m_settingsDialog = new SettingsDialog(m_services.messages, this);
    m_settingsDialog->setObjectName(QStringLiteral("settingsDialog"));
    m_backupDialog = new BackupDialog(m_services.messages, m_services.shell, m_settingsDialog);
    m_backupDialog->setObjectName(QStringLiteral("backupDialog"));
    m_settingsDialog->setBackupDialog(m_backupDialog);
    // A restore replaces the licence file: the record on screen gets the save question first.
    m_settingsDialog->setBeforeRestore([this] { return maybeSave(); });
    // The dialog reaches the shared register through the window: it keeps an address without
    // its password, and Test connects as the window would.
    m_settingsDialog->setReadRegisterAddress([](const QString& text) {
        const DatabaseAddress address = DatabaseAddress::read(text);
        return SettingsDialog::RegisterAddress{address.withoutPassword(), !address.password.isEmpty()};
    });
    m_settingsDialog->setTestRegister([this](const QString& text) {
        const std::unique_ptr<SharedRegister> shared = sharedRegisterAt(text, m_settingsDialog);
        shared->connect();
        return shared->where();
    });
    // Saving another register switches to it (unless the command line named one): the record
    // on screen gets the save question first, while the dialog can still stay open.
    m_settingsDialog->setBeforeRegisterChange([this] { return !m_databaseOverride.isEmpty() || settleEditedRecord(); });
    m_searchDialog = new SearchDialog(this);
    m_searchDialog->setObjectName(QStringLiteral("searchDialog"));
    m_costCalculatorDialog = new CostCalculatorDialog(m_services.messages, this);
    m_costCalculatorDialog->setObjectName(QStringLiteral("costCalculatorDialog"));
    m_licenceListWindow = new LicenceListWindow(m_services.messages, *m_searchDialog, this);
    m_licenceListWindow->setObjectName(QStringLiteral("licenceListWindow"));
    m_licenceListWindow->setShowHelp([this](int topic) { showHelpTopic(topic); });
    m_licenceListWindow->setToday([this] { return m_services.clock.today(); });
    m_licenceListWindow->setDateFormat([this] { return m_editor.dateFormat(); });
    m_licenceListWindow->setWarnDays([this] { return m_settings.warnDays; });
    m_helpViewer = new HelpViewer(this);
    m_helpViewer->setObjectName(QStringLiteral("helpViewer"));
    m_importDialog = new ImportDialog(this);

    retranslate();
}

LicenceWindow::~LicenceWindow() {
    // Taking the focus from a date field while the window is taken down would read a typed
    // date into a window that is no longer there.
    for (const int field : {FieldStartDate, FieldEndDate})
        disconnect(m_fieldEdits[field], &QLineEdit::editingFinished, this, nullptr);
}

QString LicenceWindow::fieldEditName(int field) {
    return field >= 0 && field < FieldCount ? QString::fromLatin1(FieldEditNames[field]) : QString();
}

void LicenceWindow::buildFrame() {
    // The partner strip on the left, the gradient behind the fields.
    m_bannerStrip = new BannerStrip(m_services.shell, this);
    m_bannerStrip->setObjectName(QStringLiteral("bannerStrip"));
    m_bannerStrip->setGeometry(0, ToolBarHeight, StripWidth, ClientHeight - ToolBarHeight - StatusBarHeight);

    auto* gradient = new GradientWidget(this);
    gradient->setObjectName(QStringLiteral("fieldBackground"));
    gradient->setGeometry(StripWidth, ToolBarHeight, ClientWidth - StripWidth,
                          ClientHeight - ToolBarHeight - StatusBarHeight);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setGeometry(0, ClientHeight - StatusBarHeight, ClientWidth, StatusBarHeight);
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
        auto* panel = new QLabel(i % 2 ? QStringLiteral("0") : QString(), m_statusBar);
        panel->setObjectName(QString::fromLatin1(panels[i].name));
        panel->setFixedWidth(panels[i].width);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setAlignment(i < 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        panel->setContentsMargins(2, 0, 2, 0);
        m_statusBar->addWidget(panel);
        *panels[i].member = panel;
    }
    // Which shared register the records come from; hidden while they are in the licence file.
    auto* registerPanel = new ElidedLabel(m_statusBar);
    registerPanel->setObjectName(QStringLiteral("registerStatusLabel"));
    registerPanel->setFrameShape(QFrame::Panel);
    registerPanel->setFrameShadow(QFrame::Sunken);
    registerPanel->setContentsMargins(2, 0, 2, 0);
    registerPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    registerPanel->hide();
    m_statusBar->addWidget(registerPanel, 1);
    m_registerStatusLabel = registerPanel;
    auto* dateNote = new ElidedLabel(m_statusBar);
    dateNote->setObjectName(QStringLiteral("dateNoteLabel"));
    dateNote->setFrameShape(QFrame::Panel);
    dateNote->setFrameShadow(QFrame::Sunken);
    dateNote->setContentsMargins(2, 0, 2, 0);
    dateNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    dateNote->hide();
    m_statusBar->addWidget(dateNote, 2);
    m_dateNoteLabel = dateNote;
}

void LicenceWindow::buildFields() {
    QWidget* previous = nullptr;
    for (const FieldPlace& place : Places) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(fieldEditName(place.field));
        edit->setFont(tahomaFont(10));
        edit->setGeometry(place.left, place.top, place.width, 22);
        edit->setMaxLength(std::numeric_limits<int>::max()); // a stored value of any length is shown whole
        auto* label = new QLabel(this);
        label->setObjectName(edit->objectName().chopped(4) + QStringLiteral("Label"));
        label->setFont(tahomaFont(10));
        label->setGeometry(place.left, place.top - 18, place.width, 17);
        // Alt and the label's letter go to the field, and the label names the field for screen readers.
        label->setBuddy(edit);
        edit->installEventFilter(this);
        m_fieldEdits[place.field] = edit;
        m_fieldLabels[place.field] = label;
        if (previous)
            setTabOrder(previous, edit);
        previous = edit;
    }
    m_vendorEdit = m_fieldEdits[FieldVendor];
    m_streetEdit = m_fieldEdits[FieldStreet];
    m_emailEdit = m_fieldEdits[FieldEmail];
    m_startDateEdit = m_fieldEdits[FieldStartDate];
    m_endDateEdit = m_fieldEdits[FieldEndDate];
    m_softwareEdit = m_fieldEdits[FieldSoftware];
    m_countryEdit = m_fieldEdits[FieldCountry];
    m_webEdit = m_fieldEdits[FieldWeb];
    m_postcodeEdit = m_fieldEdits[FieldPostcode];
    m_cityEdit = m_fieldEdits[FieldCity];
    m_phoneEdit = m_fieldEdits[FieldPhone];
    m_faxEdit = m_fieldEdits[FieldFax];
    m_priceEdit = m_fieldEdits[FieldPrice];
    m_usersEdit = m_fieldEdits[FieldUsers];
    m_licenseeEdit = m_fieldEdits[FieldLicensee];
    m_productKeyEdit = m_fieldEdits[FieldProductKey];

    // textEdited comes from every change the user makes (typing, Delete, cut, paste, undo),
    // never from the program filling a field.
    for (QLineEdit* edit : m_fieldEdits)
        connect(edit, &QLineEdit::textEdited, this, &LicenceWindow::markModified);
    // A typed date shows as it will be stored as soon as the user leaves the field.
    for (const int field : {FieldStartDate, FieldEndDate})
        connect(m_fieldEdits[field], &QLineEdit::editingFinished, this, [this, field] {
            run([this, field] {
                settleTypedDate(field);
                if (field == FieldEndDate)
                    colourEndDate(
                        tryTextToDate(m_endDateEdit->text(), m_services.clock.today(), m_editor.dateFormat()));
            });
        });

    // The small buttons beside the e-mail and web fields.
    auto small = [this](const char* name, const QString& icon, int x, int y) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(QIcon(icon));
        b->setIconSize(QSize(16, 16));
        b->setGeometry(x, y, 23, 22);
        return b;
    };
    m_mailButton = small("mailButton", QStringLiteral(":/app/mail.png"), 448, 295);
    m_webButton = small("webButton", QStringLiteral(":/app/web.png"), 448, 334);
    // Reached by Tab right after their fields (Space presses them), and by a key of their own
    // from anywhere in the window.
    for (auto [button, field] : {std::pair{m_mailButton, m_emailEdit}, std::pair{m_webButton, m_webEdit}}) {
        button->setFocusPolicy(Qt::TabFocus);
        // The style's focus frame is faint around so small a button: a clear one.
        button->setStyleSheet(QStringLiteral("QToolButton:focus { border: 2px solid palette(highlight); "
                                             "border-radius: 3px; }"));
        setTabOrder(field, button);
    }
    const auto keyAction = [this](const char* name, QKeySequence key, void (LicenceWindow::*handler)()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
        return action;
    };
    m_mailKeyAction =
        keyAction("mailKeyAction", QKeySequence(Qt::CTRL | Qt::Key_M), &LicenceWindow::onSendMailTriggered);
    m_webKeyAction =
        keyAction("webKeyAction", QKeySequence(Qt::CTRL | Qt::Key_B), &LicenceWindow::onOpenWebSiteTriggered);
}

void LicenceWindow::buildExpiryNotice() {
    m_expiryNotice = new QFrame(this);
    m_expiryNotice->setObjectName(QStringLiteral("expiryNotice"));
    m_expiryNotice->setFrameShape(QFrame::StyledPanel);
    m_expiryNotice->setAutoFillBackground(true);
    QPalette p = m_expiryNotice->palette();
    p.setColor(QPalette::Window, QColor(255, 244, 206)); // a pale yellow, like an information bar
    p.setColor(QPalette::WindowText, Qt::black);
    m_expiryNotice->setPalette(p);
    static const bool linkAnnounced = (QAccessible::installFactory(noticeLinkAccessible), true);
    Q_UNUSED(linkAnnounced);
    m_expiryNoticeLabel = new NoticeLabel(m_expiryNotice);
    m_expiryNoticeLabel->setObjectName(QStringLiteral("expiryNoticeLabel"));
    m_expiryNoticeLabel->setWordWrap(true);
    m_expiryNoticeLabel->setTextFormat(Qt::RichText);
    m_expiryNoticeLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_expiryNoticeCloseButton = new QToolButton(m_expiryNotice);
    m_expiryNoticeCloseButton->setObjectName(QStringLiteral("expiryNoticeCloseButton"));
    m_expiryNoticeCloseButton->setAutoRaise(true);
    m_expiryNoticeCloseButton->setText(QString(QChar(0x00D7))); // ×
    connect(m_expiryNoticeLabel, &QLabel::linkActivated, this, &LicenceWindow::onExpiryNoticeLinkActivated);
    connect(m_expiryNoticeCloseButton, &QToolButton::clicked, this, &LicenceWindow::onExpiryNoticeCloseClicked);
    m_expiryNotice->hide();
}

void LicenceWindow::setExpiryNoticeShown(bool shown) {
    // Over the field column, from the left edge of the fields to the right of the small buttons.
    const int left = Places[0].left - 6;
    const int width = 448 + 23 - left;
    const int closeWidth = 20;
    int offset = 0;
    if (shown) {
        const int labelWidth = width - closeWidth - 10;
        const int labelHeight = qMax(16, m_expiryNoticeLabel->heightForWidth(labelWidth));
        const int height = labelHeight + 6;
        m_expiryNotice->setGeometry(left, NoticeTop, width, height);
        m_expiryNoticeLabel->setGeometry(6, 3, labelWidth, labelHeight);
        m_expiryNoticeCloseButton->setGeometry(width - closeWidth - 2, (height - 18) / 2, closeWidth, 18);
        // The first label stood just below the tool bar: the fields move below the notice.
        offset = NoticeTop + height + NoticeGap - (Places[0].top - 18);
    }
    for (const FieldPlace& place : Places) {
        m_fieldEdits[place.field]->move(place.left, place.top + offset);
        m_fieldLabels[place.field]->move(place.left, place.top - 18 + offset);
    }
    m_mailButton->move(448, 295 + offset);
    m_webButton->move(448, 334 + offset);
    m_expiryNotice->setVisible(shown);
}

void LicenceWindow::retranslateExpiryNotice() {
    const int soon = m_expiryCounts.soon;
    const int expired = m_expiryCounts.recentlyExpired;
    // English has no translation file of its own, so its singular and plural are separate
    // texts; each is a plural text for the languages that have more forms.
    QStringList parts;
    if (soon > 0)
        parts.append((soon == 1 ? tr("%n licence expires within %1 days", nullptr, soon)
                                : tr("%n licences expire within %1 days", nullptr, soon))
                         .arg(m_settings.warnDays));
    if (expired > 0 && soon > 0)
        parts.append(tr("%n expired in the last %1 days", nullptr, expired).arg(RecentlyExpiredDays));
    else if (expired > 0)
        parts.append((expired == 1 ? tr("%n licence expired in the last %1 days", nullptr, expired)
                                   : tr("%n licences expired in the last %1 days", nullptr, expired))
                         .arg(RecentlyExpiredDays));
    // The link leads to exactly the licences the notice counts.
    const QString link = QStringLiteral("noticed");
    m_expiryNoticeLabel->setText(parts.join(QStringLiteral("; ")).toHtmlEscaped() +
                                 QStringLiteral(" \u2014 <a href=\"") + link + QStringLiteral("\">") +
                                 tr("show").toHtmlEscaped() + QStringLiteral("</a>"));
    // Read out as a link: what the notice says, then where its link leads.
    m_expiryNoticeLabel->setAccessibleName(parts.join(QStringLiteral("; ")) + QStringLiteral(" \u2014 ") + tr("show"));
    m_expiryNoticeCloseButton->setToolTip(tr("Close the notice"));
    m_expiryNoticeCloseButton->setAccessibleName(tr("Close the notice"));
}

void LicenceWindow::updateExpiryNotice() {
    m_expiryCounts = countExpiries(m_editor.store().lines(), m_services.clock.today(), m_settings.warnDays,
                                   m_editor.dateFormat(), RecentlyExpiredDays);
    const bool any = m_expiryCounts.soon > 0 || m_expiryCounts.recentlyExpired > 0;
    retranslateExpiryNotice();
    setExpiryNoticeShown(any);
}

void LicenceWindow::onExpiryNoticeLinkActivated(const QString& link) {
    if (link != QLatin1String("noticed"))
        return;
    run([this] {
        refreshSharedRecords();
        const int rows = m_licenceListWindow->fillNoticedRows(m_editor.store().lines(), m_services.clock.today(),
                                                              m_settings.warnDays, RecentlyExpiredDays);
        if (rows == 0) {
            m_services.messages.warn(this, tr("No data found"));
            return;
        }
        m_licenceListWindow->exec();
        if (m_licenceListWindow->chosenRecord() >= 0 && maybeSave())
            moveTo(m_licenceListWindow->chosenRecord());
    });
}

void LicenceWindow::onExpiryNoticeCloseClicked() {
    setExpiryNoticeShown(false);
}

void LicenceWindow::buildToolBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setGeometry(0, 0, ClientWidth, ToolBarHeight);
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, QColor(236, 233, 229));
    bar->setPalette(p);

    struct Button {
        QToolButton** member;
        const char* name;
        const char* icon;
        void (LicenceWindow::*handler)();
        // The window's keys for the command, the first the one the hint shows; and the action
        // that holds them.
        QList<QKeySequence> keys;
        QAction** action;
        const char* actionName;
    };
    const Button buttons[] = {
        {&m_firstButton,
         "firstButton",
         "first",
         &LicenceWindow::onFirstClicked,
         {QKeySequence(Qt::CTRL | Qt::Key_Home)},
         &m_firstAction,
         "firstAction"},
        {&m_previousButton,
         "previousButton",
         "back",
         &LicenceWindow::onPreviousClicked,
         {QKeySequence(Qt::CTRL | Qt::Key_PageUp), QKeySequence(Qt::ALT | Qt::Key_Left)},
         &m_previousAction,
         "previousAction"},
        {&m_nextButton,
         "nextButton",
         "next",
         &LicenceWindow::onNextClicked,
         {QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::ALT | Qt::Key_Right)},
         &m_nextAction,
         "nextAction"},
        {&m_lastButton,
         "lastButton",
         "last",
         &LicenceWindow::onLastClicked,
         {QKeySequence(Qt::CTRL | Qt::Key_End)},
         &m_lastAction,
         "lastAction"},
        {&m_saveButton,
         "saveButton",
         "save",
         &LicenceWindow::onSaveClicked,
         {QKeySequence(Qt::CTRL | Qt::Key_S)},
         &m_saveAction,
         "saveAction"},
        {&m_newButton,
         "newButton",
         "new",
         &LicenceWindow::onNewClicked,
         {QKeySequence(Qt::CTRL | Qt::Key_N)},
         &m_newAction,
         "newAction"},
        {&m_deleteButton, "deleteButton", "delete", &LicenceWindow::onDeleteClicked, {}, nullptr, nullptr},
        {&m_menuButton, "menuButton", "menu", &LicenceWindow::onMenuClicked, {}, nullptr, nullptr},
    };
    int x = 150;
    for (const Button& button : buttons) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(button.name));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(QIcon(QStringLiteral(":/app/%1.png").arg(QLatin1String(button.icon))));
        b->setIconSize(QSize(22, 22));
        b->setGeometry(x, 1, 32, 27);
        connect(b, &QToolButton::clicked, this, button.handler);
        *button.member = b;
        x += 32;
        if (!button.action)
            continue;
        // Like the keys of the menu: each press runs the command once, wherever the focus is
        // in the window (eventFilter keeps a field from taking the key for itself).
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(button.actionName));
        action->setShortcuts(button.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, button.handler);
        addAction(action);
        *button.action = action;
    }
}

void LicenceWindow::buildMenu() {
    m_commandMenu = new QMenu(this);
    m_commandMenu->setObjectName(QStringLiteral("commandMenu"));
    // A separator next to another one, or at either end, is not shown.
    m_commandMenu->setSeparatorsCollapsible(true);
    auto item = [this](QAction*& member, const char* name, void (LicenceWindow::*handler)()) {
        member = m_commandMenu->addAction(QString());
        member->setObjectName(QString::fromLatin1(name));
        connect(member, &QAction::triggered, this, handler);
    };
    item(m_searchAction, "searchAction", &LicenceWindow::onSearchTriggered);
    item(m_findNextAction, "findNextAction", &LicenceWindow::onFindNextTriggered);
    m_commandMenu->addSeparator();
    item(m_settingsAction, "settingsAction", &LicenceWindow::onSettingsTriggered);
    item(m_calculateCostsAction, "calculateCostsAction", &LicenceWindow::onCalculateCostsTriggered);
    m_commandMenu->addSeparator();
    m_listMenu = m_commandMenu->addMenu(QString());
    m_listMenu->setObjectName(QStringLiteral("listMenu"));
    m_listAllAction = m_listMenu->addAction(QString());
    m_listAllAction->setObjectName(QStringLiteral("listAllAction"));
    connect(m_listAllAction, &QAction::triggered, this, &LicenceWindow::onListAllTriggered);
    m_listExpiredAction = m_listMenu->addAction(QString());
    m_listExpiredAction->setObjectName(QStringLiteral("listExpiredAction"));
    connect(m_listExpiredAction, &QAction::triggered, this, &LicenceWindow::onListExpiredTriggered);
    m_listExpiringAction = m_listMenu->addAction(QString());
    m_listExpiringAction->setObjectName(QStringLiteral("listExpiringAction"));
    connect(m_listExpiringAction, &QAction::triggered, this, &LicenceWindow::onListExpiringTriggered);
    item(m_importAction, "importAction", &LicenceWindow::onImportTriggered);
    item(m_reloadAction, "reloadAction", &LicenceWindow::onReloadTriggered);
    m_commandMenu->addSeparator();
    item(m_sendMailAction, "sendMailAction", &LicenceWindow::onSendMailTriggered);
    m_sendMailAction->setVisible(false);
    item(m_openWebSiteAction, "openWebSiteAction", &LicenceWindow::onOpenWebSiteTriggered);
    m_openWebSiteAction->setVisible(false);
    item(m_helpAction, "helpAction", &LicenceWindow::onHelpTriggered);
    item(m_aboutAction, "aboutAction", &LicenceWindow::onAboutTriggered);
    m_commandMenu->addSeparator();
    item(m_quitAction, "quitAction", &LicenceWindow::onQuitTriggered);

    // The window's keys: Ctrl+F with any further modifiers searches, F3 finds the next hit and
    // F1 opens the help, each with or without modifiers. They are shortcuts of the menu's
    // actions, so the menu shows the first of each and every key press runs its command
    // exactly once, wherever the focus is in the window (or when no control has it).
    m_searchAction->setShortcuts(keysWithAnyModifiers(Qt::Key_F, Qt::ControlModifier));
    m_findNextAction->setShortcuts(keysWithAnyModifiers(Qt::Key_F3));
    m_helpAction->setShortcuts(keysWithAnyModifiers(Qt::Key_F1));
    m_reloadAction->setShortcuts(keysWithAnyModifiers(Qt::Key_F5));
    for (QAction* action : {m_searchAction, m_findNextAction, m_helpAction, m_reloadAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    connect(m_mailButton, &QToolButton::clicked, this, &LicenceWindow::onSendMailTriggered);
    connect(m_webButton, &QToolButton::clicked, this, &LicenceWindow::onOpenWebSiteTriggered);
}

template <typename Command> void LicenceWindow::run(Command&& command) {
    runGuarded(this, m_services.messages, std::forward<Command>(command));
}

// ---- start-up -------------------------------------------------------------------------

void LicenceWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    // Start-up runs once the window is on screen, so that a message it shows has the window behind it.
    QMetaObject::invokeMethod(this, &LicenceWindow::startUp, Qt::QueuedConnection);
}

void LicenceWindow::startUp() {
    switchWarningBeepOff();
    // The first field takes the focus at start: typing goes straight into the record.
    m_fieldEdits[Places[0].field]->setFocus();
    setLanguage(0); // German until the settings say otherwise
    m_editor.moveTo(0);
    newRecord();

    const DataPaths paths = workOutPaths(m_services.paths);
    m_dataDir = paths.dataDir;
    m_licenceFile = paths.licenceFile;
    m_editor.setLicenceFile(m_licenceFile);
    m_settingsFilePath = paths.settingsFile;
    m_programDir = paths.programDir;
    if (!runGuarded(this, m_services.messages, [this] { ensureFolder(m_dataDir); }))
        return; // without the data folder nothing further can be loaded

    // Settings; a mail client found on this machine is recorded when none is set. A settings
    // file that cannot be read or written is reported, and start-up goes on with the
    // settings it has: the licence file must still be loaded, or the next save would
    // replace it with the one record on screen.
    const bool settingsRead = runGuarded(this, m_services.messages, [this] { loadSettings(); });
    if (!settingsRead)
        m_settings = Settings();
    run([this, settingsRead] {
        // A settings file that was not read whole is never written over.
        if (!settingsRead)
            return;
        const QString mailClient = mailClientToRecord(m_services.paths, m_settings.mailClientPath);
        if (!mailClient.isEmpty()) {
            m_settings.mailClientPath = mailClient;
            saveSettings();
        }
    });

    // The settings' language from here on, so that what the records' loading reports is
    // worded in it.
    setLanguage(m_settings.language);

    // A first record whose end date does not convert is reported; start-up goes on. So does a
    // shared register that cannot be reached: Reload tries again.
    const QString sharedRegister = m_databaseOverride.isEmpty() ? m_settings.sharedRegister : m_databaseOverride;
    run([this, sharedRegister] { openRegister(sharedRegister); });
    if (m_editor.count() == 0) {
        m_editor.resetToEmpty();
        newRecord(); // anew, now that the settings name the default licensee
    }

    // Licences that end soon or ended lately are named in a notice above the fields, not in
    // a dialog that would stand in the way at every start.
    updateExpiryNotice();
}

void LicenceWindow::setLanguage(int flag) {
    m_language = flag;
    // Installing the translation sends every window QEvent::LanguageChange (see changeEvent).
    setInterfaceLanguage(flag);
}

QString LicenceWindow::helpFile() const {
    return m_programDir + QString::fromLatin1(languageOfFlag(m_language).helpFile);
}

void LicenceWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

bool LicenceWindow::isWindowKey(const QKeyEvent* event) const {
    const QKeySequence pressed(event->keyCombination());
    for (const QAction* action : actions())
        if (action->isEnabled() && action->shortcuts().contains(pressed))
            return true;
    return false;
}

bool LicenceWindow::eventFilter(QObject* watched, QEvent* event) {
    // A field would keep some of the window's keys for itself (Ctrl+Home and Ctrl+End move
    // its cursor): before a key becomes a shortcut, the focused widget is asked whether it
    // wants it. The fields decline the window's keys, so these always run their command.
    if (event->type() == QEvent::ShortcutOverride && isWindowKey(static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString LicenceWindow::fieldLabelText(int field) {
    return quilo::fieldLabelText(field); // the same captions head the spreadsheet columns
}

QString LicenceWindow::fieldName(int field) {
    return withoutMnemonic(fieldLabelText(field));
}

QString LicenceWindow::longValueHint(qsizetype length) {
    return tr("This value is %1 characters long: only its beginning is shown, and it cannot be edited here. "
              "It is kept unchanged when the record is saved.")
        .arg(length);
}

void LicenceWindow::retranslate() {
    setWindowTitle(QStringLiteral("QUILO")); // the product name, the same in every language
    for (int i = 0; i < FieldCount; ++i)
        m_fieldLabels[i]->setText(fieldLabelText(i));
    retranslateButtons();
    m_recordCaptionLabel->setText(tr("Record:"));
    m_ofLabel->setText(tr("of"));
    m_searchAction->setText(tr("Find"));
    m_findNextAction->setText(tr("Find next"));
    m_settingsAction->setText(tr("Settings"));
    m_calculateCostsAction->setText(tr("Calculate costs"));
    m_listMenu->setTitle(tr("License list"));
    m_listAllAction->setText(tr("All"));
    m_listExpiredAction->setText(tr("Expired"));
    m_listExpiringAction->setText(tr("Expiring soon"));
    m_sendMailAction->setText(tr("Send email"));
    m_openWebSiteAction->setText(tr("Open website"));
    m_helpAction->setText(tr("Help"));
    m_aboutAction->setText(tr("Info"));
    m_quitAction->setText(tr("Quit"));
    retranslateExpiryNotice();
    m_importAction->setText(tr("Import…"));
    m_reloadAction->setText(tr("Reload"));
    showRegisterInStatusBar();
    for (int i = 0; i < FieldCount; ++i)
        if (m_heldValues[i])
            m_fieldEdits[i]->setToolTip(longValueHint(m_heldValues[i]->size()));
    showDateFormat();
}

void LicenceWindow::retranslateButtons() {
    // Each button: its hint, what it does (for screen readers), and the action with its keys.
    // The keys read as the platform writes them, in the interface language (Qt's own
    // translation names them: "Strg+Pos1").
    const struct {
        QAbstractButton* button;
        QString hint;
        QString description;
        const QAction* keys;
    } buttons[] = {
        {m_firstButton, tr("First record"), tr("Shows the first record"), m_firstAction},
        {m_previousButton, tr("Previous record"), tr("Shows the previous record"), m_previousAction},
        {m_nextButton, tr("Next record"), tr("Shows the next record"), m_nextAction},
        {m_lastButton, tr("Last record"), tr("Shows the last record"), m_lastAction},
        {m_saveButton, tr("Save"), tr("Saves the record on screen"), m_saveAction},
        {m_newButton, tr("New record"), tr("Empties the fields for a new record"), m_newAction},
        {m_deleteButton, tr("Delete record"), tr("Deletes the record on screen"), nullptr},
        {m_menuButton, tr("Menu"), tr("Opens the command menu"), nullptr},
        {m_mailButton, tr("Send email"), tr("Starts the mail client with a message to this email address"),
         m_mailKeyAction},
        {m_webButton, tr("Open website"), tr("Opens this website in the browser"), m_webKeyAction},
    };
    for (const auto& b : buttons) {
        QString hint = b.hint;
        QString description = b.description;
        if (b.keys && !b.keys->shortcuts().isEmpty()) {
            QStringList keys;
            for (const QKeySequence& key : b.keys->shortcuts())
                keys.append(key.toString(QKeySequence::NativeText));
            hint = QStringLiteral("%1 (%2)").arg(b.hint, keys.first());
            description = QStringLiteral("%1 (%2)").arg(b.description, keys.join(QStringLiteral(", ")));
        }
        b.button->setToolTip(hint);
        b.button->setAccessibleName(b.hint);
        b.button->setAccessibleDescription(description);
    }
}

void LicenceWindow::showDateFormat() {
    const QString hint = tr("Date format: %1").arg(m_editor.dateFormat().pattern());
    for (const int field : {FieldStartDate, FieldEndDate})
        if (!m_heldValues[field])
            m_fieldEdits[field]->setToolTip(hint);
}

void LicenceWindow::loadSettings() {
    m_settings = m_settingsFile.loadSettings(m_settingsFilePath);
}

void LicenceWindow::saveSettings() {
    m_settingsFile.saveSettings(m_settingsFilePath, m_settings);
}

// ---- the record editor ----------------------------------------------------------------

void LicenceWindow::clearFields() {
    for (int i = 0; i < FieldCount; ++i) {
        if (m_heldValues[i]) {
            m_heldValues[i].reset();
            m_fieldEdits[i]->setReadOnly(false);
            m_fieldEdits[i]->setToolTip(QString());
            m_fieldEdits[i]->setPalette(QPalette());
        }
        m_fieldEdits[i]->clear();
    }
    showDateFormat();
}

void LicenceWindow::setFieldValue(int field, const QString& value) {
    QLineEdit* edit = m_fieldEdits[field];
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

QString LicenceWindow::fieldValue(int field) const {
    return m_heldValues[field] ? *m_heldValues[field] : m_fieldEdits[field]->text();
}

void LicenceWindow::showRecord(const QString& line) {
    const QDate today = m_services.clock.today();
    clearFields();
    const QStringList fields = splitFields(line);
    for (int i = 0; i < FieldCount && i < fields.size(); ++i)
        setFieldValue(i, trimBlanks(fields.at(i)));
    if (trimBlanks(m_licenseeEdit->text()).isEmpty() && !trimBlanks(m_settings.defaultLicensee).isEmpty())
        m_licenseeEdit->setText(m_settings.defaultLicensee);

    markDatesSettled();
    const QDate end = textToDate(m_endDateEdit->text(), today, m_editor.dateFormat());
    colourEndDate(end);
    setRecordNumber(m_editor.index() + 1);
}

void LicenceWindow::showCurrentRecord() {
    showRecord(m_editor.currentLine());
}

void LicenceWindow::newRecord() {
    clearFields();
    m_search.forget();
    const QDate today = m_services.clock.today();
    m_startDateEdit->setText(dateToText(today, m_editor.dateFormat()));
    m_endDateEdit->setText(dateToText(today.addDays(365), m_editor.dateFormat()));
    markDatesSettled();
    setEndDateColor(Qt::black);
    // A new record names the default licensee; filling it in is no edit of the user's.
    if (!trimBlanks(m_settings.defaultLicensee).isEmpty())
        m_licenseeEdit->setText(m_settings.defaultLicensee);
}

void LicenceWindow::markDatesSettled() {
    m_settledDates[0] = m_startDateEdit->text();
    m_settledDates[1] = m_endDateEdit->text();
    m_dateNoteLabel->setFullText(QString());
    m_dateNoteLabel->setToolTip(QString());
    m_dateNoteLabel->hide();
}

void LicenceWindow::showDateNote(const QString& shortText, const QString& fullText) {
    m_dateNoteLabel->setFullText(shortText);
    m_dateNoteLabel->setToolTip(fullText);
    m_dateNoteLabel->setAccessibleName(fullText);
    m_dateNoteLabel->show();
}

bool LicenceWindow::settleTypedDate(int field) {
    QLineEdit* edit = m_fieldEdits[field];
    QString& settled = m_settledDates[field == FieldStartDate ? 0 : 1];
    const QString typed = edit->text();
    if (m_heldValues[field] || typed == settled || trimBlanks(typed).isEmpty())
        return false;
    const DateFormat& format = m_editor.dateFormat();
    const TypedDate read = readTypedDate(typed, m_services.clock.today(), format);
    if (!read.date.isValid())
        return false; // the save names what is wrong with it
    const QString stored = dateToText(read.date, format);
    const bool changed = stored != typed;
    if (changed)
        edit->setText(stored);
    settled = stored;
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

bool LicenceWindow::saveRecord() {
    // A date still being typed is read as it would be on leaving its field; one that could
    // have meant another date is not stored before the user has seen how it was read.
    bool ambiguous = false;
    int ambiguousField = -1;
    for (const int field : {FieldStartDate, FieldEndDate})
        if (settleTypedDate(field) && !ambiguous) {
            ambiguous = true;
            ambiguousField = field;
        }
    if (ambiguous && !m_services.messages.ask(this, m_dateNoteLabel->toolTip() + QLatin1String("\n\n") +
                                                        tr("Save the record with this date?"))) {
        m_fieldEdits[ambiguousField]->setFocus();
        return false;
    }
    QStringList values;
    values.reserve(FieldCount);
    for (int i = 0; i < FieldCount; ++i)
        values.append(fieldValue(i));
    const QDate today = m_services.clock.today();
    RecordEditor::Refusal refusal = RecordEditor::Refusal::None;
    try {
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
        m_services.messages.warn(this, tr("Incomplete data!"));
        return false;
    }
    if (refusal != RecordEditor::Refusal::None) {
        // The message names the field, what it holds and the format a date is written in.
        const int field = refusal == RecordEditor::Refusal::InvalidEndDate ? FieldEndDate : FieldStartDate;
        m_services.messages.warn(
            this, tr("%1: \"%2\" is not a valid date.\nPlease enter the date as %3 (for example %4).")
                      .arg(fieldName(field), trimBlanks(m_fieldEdits[field]->text()), m_editor.dateFormat().pattern(),
                           dateToText(QDate(today.year(), 12, 31), m_editor.dateFormat())));
        m_fieldEdits[field]->setFocus();
        return false;
    }
    setRecordNumber(m_editor.index() + 1);
    setRecordCount(m_editor.count());
    markDatesSettled();
    return true;
}

void LicenceWindow::loadLicenceFile() {
    m_editor.load(m_services.clock.today());
    showDateFormat();
    if (m_editor.count() == 0)
        return;
    setRecordCount(m_editor.count());
    showCurrentRecord();
}

std::unique_ptr<SharedRegister> LicenceWindow::sharedRegisterAt(const QString& address, QWidget* parent) {
    auto shared = std::make_unique<SharedRegister>(DatabaseAddress::read(address));
    shared->setPasswordPrompt([this, parent](const QString& where) {
        return m_services.messages.askPassword(parent, tr("Password for the shared register %1:").arg(where));
    });
    // A command that takes a while shows it; the window keeps painting meanwhile.
    shared->setBusyIndicator([this](bool busy) {
        if (busy) {
            QApplication::setOverrideCursor(Qt::BusyCursor);
            m_statusBar->showMessage(tr("Waiting for the shared register…"));
        } else {
            m_statusBar->clearMessage();
            QApplication::restoreOverrideCursor();
        }
    });
    return shared;
}

void LicenceWindow::openRegister(const QString& address) {
    if (address.isEmpty()) {
        m_sharedRegister.clear();
        showRegisterInStatusBar();
        if (!m_editor.store().isShared() && m_editor.licenceFile() == m_licenceFile) {
            loadLicenceFile();
            return;
        }
        m_editor.setStore(std::make_unique<LicenceFileStore>(m_licenceFile));
    } else {
        std::unique_ptr<SharedRegister> shared = sharedRegisterAt(address, this);
        m_sharedRegister = shared->where();
        showRegisterInStatusBar();
        m_editor.setStore(std::move(shared));
    }
    m_editor.moveTo(0);
    setStatusNumbers(QStringLiteral("0"), QStringLiteral("0"));
    loadLicenceFile();
}

void LicenceWindow::showAfterReload() {
    if (m_editor.count() == 0) {
        m_editor.resetToEmpty();
        newRecord();
        setStatusNumbers(QStringLiteral("0"), QStringLiteral("0"));
    } else if (m_editor.isNew()) {
        setRecordCount(m_editor.count());
    } else {
        setRecordCount(m_editor.count());
        showCurrentRecord();
    }
    updateExpiryNotice();
}

template <typename Load> void LicenceWindow::loadAndShow(Load&& load) {
    try {
        load();
    } catch (const Error&) {
        // No records: the window says so before the error is reported, so that no edit goes
        // to a record the store no longer holds.
        showAfterReload();
        throw;
    }
    showAfterReload();
}

void LicenceWindow::readAgainAndShow() {
    loadAndShow([this] { m_editor.reload(); });
}

void LicenceWindow::reloadRecords() {
    if (!settleEditedRecord())
        return;
    readAgainAndShow();
}

void LicenceWindow::onReloadTriggered() {
    run([this] { reloadRecords(); });
}

void LicenceWindow::refreshSharedRecords() {
    if (!m_editor.store().isShared() || m_editor.hasUnsavedChanges())
        return;
    readAgainAndShow();
}

bool LicenceWindow::resolveSaveConflict(const RecordConflict& conflict, const QStringList& values, const QDate& today) {
    const QString text =
        conflict.message() + QLatin1String("\n\n") +
        (conflict.wasDeleted()
             ? tr("Show theirs: your changes are discarded.\nSave mine anyway: your version is stored as a new "
                  "record.")
             : tr("Show theirs: your changes are discarded and the record is shown as it is stored now.\nSave mine "
                  "anyway: your version replaces theirs."));
    const int choice = m_services.messages.choose(this, text, {tr("Show theirs"), tr("Save mine anyway")});
    if (choice == 1) {
        m_editor.save(values, today, true);
        setRecordNumber(m_editor.index() + 1);
        setRecordCount(m_editor.count());
        return true;
    }
    if (choice == 0 && m_services.messages.ask(this, tr("Discard your changes to this record?"))) {
        m_editor.discardChanges();
        readAgainAndShow();
    }
    return false;
}

void LicenceWindow::offerToReadAnew(const FileError& error) {
    // Nothing was written. Read anew, the records are the file's and the fields keep what the
    // user typed, to be saved again (over the record at the same place, or as a new one).
    if (!m_services.messages.ask(this, tr("Another program changed the licence file \"%1\" after Quilo read it, so "
                                          "Quilo saved nothing.\n\nRead the file anew? What you typed stays on "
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
        setStatusNumbers(QStringLiteral("0"), QStringLiteral("0"));
        throw;
    }
    // A record that is no longer where it was is saved as a new one, never over another.
    if (wasStored && (m_editor.isNew() || m_editor.index() != index))
        m_editor.startNew();
    m_editor.markModified();
    setRecordCount(m_editor.count());
    setRecordNumber(m_editor.index() + 1);
    updateExpiryNotice();
}

bool LicenceWindow::settleEditedRecord() {
    if (!m_editor.isModified())
        return true;
    if (!m_services.messages.ask(this, tr("Save changes?"))) {
        m_editor.discardChanges();
        return true;
    }
    return saveRecord();
}

bool LicenceWindow::maybeSave() {
    if (!m_editor.hasUnsavedChanges())
        return true;
    if (!m_services.messages.ask(this, tr("Save changes?"))) {
        m_editor.discardChanges(); // No: the edit is dropped
        return true;
    }
    return saveRecord(); // false when refused: the record and the typing stay on screen
}

void LicenceWindow::moveTo(int index) {
    m_editor.moveTo(index);
    showCurrentRecord();
}

void LicenceWindow::step(RecordEditor::Step step) {
    if (m_editor.count() == 0)
        return;
    if (!maybeSave())
        return;
    // Where the step leads is decided after the question: a record it saved counts.
    const RecordEditor::Target target = m_editor.target(step);
    if (target.kind == RecordEditor::Target::AtFirst)
        m_services.messages.inform(this, tr("First record"));
    else if (target.kind == RecordEditor::Target::AtLast)
        m_services.messages.inform(this, tr("Last record"));
    else if (target.kind == RecordEditor::Target::Record)
        moveTo(target.index);
}

void LicenceWindow::onFirstClicked() {
    run([this] { step(RecordEditor::Step::First); });
}

void LicenceWindow::onPreviousClicked() {
    run([this] { step(RecordEditor::Step::Previous); });
}

void LicenceWindow::onNextClicked() {
    run([this] { step(RecordEditor::Step::Next); });
}

void LicenceWindow::onLastClicked() {
    run([this] { step(RecordEditor::Step::Last); });
}

void LicenceWindow::onSaveClicked() {
    run([this] { saveRecord(); });
}

void LicenceWindow::onNewClicked() {
    run([this] {
        m_editor.startNew();
        newRecord();
    });
}

void LicenceWindow::onDeleteClicked() {
    run([this] {
        if (m_editor.count() == 0 || m_editor.index() < 0)
            return;
        if (!m_services.messages.ask(this, tr("Delete record?")))
            return;
        try {
            try {
                m_editor.deleteCurrent();
            } catch (const RecordConflict& conflict) {
                // Someone else changed the record since it was read: deleted only when asked again.
                if (!m_services.messages.ask(this,
                                             conflict.message() + QLatin1String("\n\n") + tr("Delete it anyway?")))
                    return;
                m_editor.deleteCurrent(true);
            }
        } catch (const Error&) {
            // Deleted, but the records could not be read again: the window shows none.
            if (m_editor.count() == 0)
                showAfterReload();
            throw;
        }
        if (m_editor.count() == 0) {
            // As at a first start: a new record, position and count 0.
            newRecord();
            setStatusNumbers(QStringLiteral("0"), QStringLiteral("0"));
            return;
        }
        setRecordCount(m_editor.count());
        showCurrentRecord(); // the first record
    });
}

// ---- menu, keys, quitting ----------------------------------------------------------------

void LicenceWindow::onMenuClicked() {
    m_commandMenu->popup(frameGeometry().topLeft() + QPoint(200, 55));
}

void LicenceWindow::onQuitTriggered() {
    bool mayClose = false;
    runGuarded(this, m_services.messages, [&] { mayClose = maybeSave(); });
    if (mayClose)
        close();
}

void LicenceWindow::closeEvent(QCloseEvent* event) {
    // Closing asks only about an edited record (a new, untouched one is not worth a question).
    bool mayClose = false;
    runGuarded(this, m_services.messages, [&] {
        mayClose = !m_editor.isModified() || !m_services.messages.ask(this, tr("Save changes?")) || saveRecord();
    });
    if (!mayClose) {
        // The save was refused or could not be written: stay open so that the typing is not lost.
        event->ignore();
        return;
    }
    m_editor.discardChanges();
    restoreWarningBeep();
    event->accept();
}

// ---- search ------------------------------------------------------------------------------

namespace {
// True when some line holds more than blanks and control characters.
bool hasText(const QStringList& lines) {
    for (const QString& line : lines)
        for (QChar c : line)
            if (c.unicode() > 0x20)
                return true;
    return false;
}
} // namespace

void LicenceWindow::onSearchTriggered() {
    run([this] {
        if (!hasText(m_editor.store().lines()))
            return;
        m_searchDialog->exec();
        const int found = m_search.searchRecords(m_editor.store().lines(), m_searchDialog->searchTerm());
        if (m_search.searchTerm.isEmpty())
            return;
        if (found < 0)
            m_services.messages.inform(this, tr("Search string not found"));
        else if (maybeSave())
            moveTo(found);
    });
}

void LicenceWindow::onFindNextTriggered() {
    run([this] {
        const int found = m_search.searchNextRecord(m_editor.store().lines());
        if (found < 0)
            m_services.messages.inform(this, tr("Search string not found"));
        else if (maybeSave())
            moveTo(found);
    });
}

// ---- settings ----------------------------------------------------------------------------

void LicenceWindow::onSettingsTriggered() {
    run([this] {
        m_settingsDialog->setSettingsFilePath(m_settingsFilePath);
        m_settingsDialog->setChosenLanguage(m_language);
        m_settingsDialog->exec();
        // The dialog speaks the language picked in it at once; the program keeps it only when
        // the dialog is saved (or a restore brought it back), so first back to the window's own.
        setLanguage(m_language);
        if (m_settingsDialog->wasDataRestored()) {
            // The data files were restored from a backup: the restored settings stand, and the
            // window shows the records on disk now.
            if (runGuarded(this, m_services.messages, [this] { loadSettings(); }))
                setLanguage(m_settings.language);
            m_editor.moveTo(0);
            setStatusNumbers(QStringLiteral("0"), QStringLiteral("0"));
            loadLicenceFile();
            if (m_editor.count() == 0) {
                m_editor.resetToEmpty();
                newRecord();
            }
            updateExpiryNotice();
        }
        if (m_settingsDialog->wasCancelled())
            return;
        m_settings.sharedRegister = m_settingsDialog->sharedRegister();
        m_settings.language = m_settingsDialog->chosenLanguage();       // the dialog wrote it to the file
        m_settings.mailClientPath = m_settingsDialog->mailClientPath(); // the next mail goes there
        const bool warnDaysChanged = m_settings.warnDays != m_settingsDialog->warnDays();
        m_settings.warnDays = m_settingsDialog->warnDays();
        if (warnDaysChanged)
            updateExpiryNotice();
        // The record on screen takes the new warning days; one not stored yet keeps its black.
        if (!m_editor.isNew())
            colourEndDate(tryTextToDate(m_endDateEdit->text(), m_services.clock.today(), m_editor.dateFormat()));
        setLanguage(m_settings.language);
        if (m_settingsDialog->registerChanged())
            switchRegister(m_settingsDialog->registerForThisRun());
    });
}

void LicenceWindow::switchRegister(const QString& address) {
    if (!m_databaseOverride.isEmpty()) {
        m_services.messages.inform(this, tr("The shared register is saved in the settings and is used from the next "
                                            "start on. This time Quilo works on the register named on the command "
                                            "line."));
        return;
    }
    // The record on screen was settled before the dialog saved (setBeforeRegisterChange).
    loadAndShow([this, &address] { openRegister(address); });
}

void LicenceWindow::showRegisterInStatusBar() {
    m_registerStatusLabel->setVisible(!m_sharedRegister.isEmpty());
    m_registerStatusLabel->setFullText(tr("Shared register: %1").arg(m_sharedRegister));
    m_registerStatusLabel->setToolTip(m_sharedRegister);
    m_registerStatusLabel->setAccessibleName(tr("Shared register"));
    m_registerStatusLabel->setAccessibleDescription(m_sharedRegister);
}

void LicenceWindow::markModified() {
    m_editor.markModified();
}

// ---- status bar and colours -------------------------------------------------------------

namespace {
// Puts a number into its status bar panel, widening the panel when the number needs it
// (10,000 records and more).
void setPanelNumber(QLabel* panel, const QString& number) {
    panel->setText(number);
    const QMargins margins = panel->contentsMargins();
    const int needed =
        panel->fontMetrics().horizontalAdvance(number) + margins.left() + margins.right() + 2 * panel->frameWidth() + 4;
    if (needed > panel->width())
        panel->setFixedWidth(needed);
}
} // namespace

void LicenceWindow::setStatusNumbers(const QString& number, const QString& count) {
    setPanelNumber(m_recordNumberLabel, number);
    setPanelNumber(m_recordCountLabel, count);
}

void LicenceWindow::setRecordNumber(int number) {
    setPanelNumber(m_recordNumberLabel, QString::number(number));
}

void LicenceWindow::setRecordCount(int count) {
    setPanelNumber(m_recordCountLabel, QString::number(count));
}

void LicenceWindow::colourEndDate(const QDate& end) {
    switch (expiryState(end, m_services.clock.today(), m_settings.warnDays)) {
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

void LicenceWindow::setEndDateColor(const QColor& color) {
    QPalette p = m_endDateEdit->palette();
    p.setColor(QPalette::Text, color);
    m_endDateEdit->setPalette(p);
}

// ---- lists -------------------------------------------------------------------------------

void LicenceWindow::listAllRecords() {
    refreshSharedRecords();
    m_licenceListWindow->fillAllRows(m_editor.store().lines(),
                                     m_editor.store().isShared() || QFileInfo::exists(m_licenceFile));
}

void LicenceWindow::onListAllTriggered() {
    run([this] {
        listAllRecords();
        m_licenceListWindow->exec();
        if (m_licenceListWindow->chosenRecord() >= 0 && maybeSave())
            moveTo(m_licenceListWindow->chosenRecord());
    });
}

void LicenceWindow::listExpiredRecords() {
    refreshSharedRecords();
    if (m_licenceListWindow->fillExpiredRows(m_editor.store().lines(), m_services.clock.today()) == 0) {
        m_services.messages.warn(this, tr("No data found"));
        return;
    }
    m_licenceListWindow->exec();
    if (m_licenceListWindow->chosenRecord() >= 0 && maybeSave())
        moveTo(m_licenceListWindow->chosenRecord());
}

void LicenceWindow::onListExpiredTriggered() {
    run([this] { listExpiredRecords(); });
}

void LicenceWindow::listExpiringRecords() {
    refreshSharedRecords();
    const int rows =
        m_licenceListWindow->fillExpiringRows(m_editor.store().lines(), m_services.clock.today(), m_settings.warnDays);
    if (rows == 0) {
        m_services.messages.warn(this, tr("No data found"));
        return;
    }
    m_licenceListWindow->exec();
    if (m_licenceListWindow->chosenRecord() >= 0 && maybeSave())
        moveTo(m_licenceListWindow->chosenRecord());
}

void LicenceWindow::onListExpiringTriggered() {
    run([this] { listExpiringRecords(); });
}

// ---- costs, mail and web -----------------------------------------------------------------

void LicenceWindow::onCalculateCostsTriggered() {
    run([this] {
        // Prices are read as the register writes them, whatever the locale.
        m_costCalculatorDialog->setFigures(m_priceEdit->text(), m_usersEdit->text(),
                                           priceMarkOf(m_editor.store().lines()));
        m_costCalculatorDialog->exec();
    });
}

void LicenceWindow::onSendMailTriggered() {
    run([this] {
        if (openMailClient(m_services.shell, m_services.messages, this, m_settings.mailClientPath, m_emailEdit->text(),
                           m_softwareEdit->text()) == MailResult::Refused)
            m_services.messages.warn(this, tr("The email field must hold one address: a comma, semicolon or blank "
                                              "in it would add recipients. %1")
                                               .arg(trimBlanks(m_emailEdit->text())));
    });
}

void LicenceWindow::onOpenWebSiteTriggered() {
    run([this] {
        if (openWebSite(m_services.shell, m_webEdit->text()) == WebSiteResult::Refused)
            m_services.messages.warn(
                this, tr("Only web addresses (http or https) can be opened: %1").arg(trimBlanks(m_webEdit->text())));
    });
}

// ---- help and about ----------------------------------------------------------------------

void LicenceWindow::showHelpTopic(int context) {
    run([this, context] { m_helpViewer->showHelp(helpFile(), context); });
}

void LicenceWindow::onHelpTriggered() {
    showHelpTopic(0);
}

void LicenceWindow::onAboutTriggered() {
    run([this] {
        m_aboutDialog->setVersionText(fileVersionText(m_services.paths.programFile()));
        m_aboutDialog->exec();
    });
}

// ---- spreadsheet import -------------------------------------------------------------------

void LicenceWindow::onImportTriggered() {
    run([this] { importRecords(); });
}

void LicenceWindow::importRecords() {
    // The record on screen is settled first, so that the import sees the register as saved.
    if (!maybeSave())
        return;
    QString path;
    if (m_chooseImportFile) {
        path = m_chooseImportFile();
    } else {
        path = QFileDialog::getOpenFileName(this, tr("Import licences"), ImportDialog::startFolder(),
                                            tr("CSV files (*.csv *.txt);;All files (*)"));
    }
    if (path.isEmpty())
        return;
    const CsvTable table = readCsv(readWholeFile(path));
    if (const QString refusal = ImportDialog::unreadableText(table, QFileInfo(path).fileName()); !refusal.isEmpty()) {
        m_services.messages.warn(this, refusal);
        return;
    }
    m_importDialog->setImport(
        CsvImport(table, m_editor.store().lines(), m_editor.dateFormat(), m_services.clock.today()));
    if (m_importDialog->exec() != QDialog::Accepted)
        return;
    const QStringList lines = m_importDialog->linesToAppend();
    if (lines.isEmpty())
        return;
    const int first = m_editor.count();
    m_editor.appendLines(lines); // one save; on failure nothing has changed
    setRecordCount(m_editor.count());
    moveTo(first);
}

} // namespace quilo
