#include "gui/app/LicenceWindow.h"

#include "core/info/Version.h"
#include "core/lists/ListTotals.h"
#include "core/platform/Beep.h"
#include "core/platform/Clock.h"
#include "core/platform/Paths.h"
#include "core/platform/TextRules.h"
#include "core/settings/InterfaceLanguage.h"
#include "gui/app/ExpiryNotice.h"
#include "gui/app/RecordDialogs.h"
#include "gui/app/RecordForm.h"
#include "gui/app/RecordSession.h"
#include "gui/app/RecordStatusBar.h"
#include "gui/app/RegisterSettings.h"
#include "gui/app/StartUp.h"
#include "gui/app/WindowCommands.h"
#include "gui/app/WindowKeyFilter.h"
#include "gui/costs/CostCalculatorDialog.h"
#include "gui/handover/MailHandover.h"
#include "gui/info/AboutDialog.h"
#include "gui/info/BannerStrip.h"
#include "gui/info/HelpViewer.h"
#include "gui/lists/LicenceListWindow.h"
#include "gui/platform/CommandGuard.h"
#include "gui/platform/Look.h"
#include "gui/platform/Messages.h"
#include "gui/records/SearchDialog.h"
#include "gui/settings/BackupDialog.h"
#include "gui/settings/SettingsDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace quilo {

namespace {

constexpr int ClientWidth = 506;
constexpr int ClientHeight = 629;
constexpr int ToolBarHeight = 29;
constexpr int StatusBarHeight = 20;
constexpr int StripWidth = 120;
// The expiry notice stands above the fields, which move down below it while it shows (there
// is room below the last field).
constexpr int NoticeTop = ToolBarHeight + 5;
// How long after start-up the list window is made ready (LicenceListWindow::prepareInAdvance).
constexpr int PrepareListAfterMs = 100;

} // namespace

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
    m_form = new RecordForm(this, new WindowKeyFilter(this), m_services.messages, m_services.clock, m_settings);
    m_session = new RecordSession(m_services, *m_form, this);
    m_commands = new WindowCommands(this, *m_form, ClientWidth, ToolBarHeight);
    m_expiryNotice = new ExpiryNotice(this);
    buildDialogs();

    connect(m_form, &RecordForm::edited, m_session, &RecordSession::markModified);
    connect(m_form, &RecordForm::dateNoteChanged, m_statusBar, &RecordStatusBar::showDateNote);
    connect(m_session, &RecordSession::positionChanged, m_statusBar, &RecordStatusBar::setRecordNumber);
    connect(m_session, &RecordSession::countChanged, m_statusBar, &RecordStatusBar::setRecordCount);
    connect(m_session, &RecordSession::loadingChanged, m_statusBar, &RecordStatusBar::showLoading);
    connect(m_session, &RecordSession::registerChanged, m_statusBar, &RecordStatusBar::showRegister);
    connect(m_session, &RecordSession::recordsRead, this, &LicenceWindow::updateExpiryNotice);
    // A list open on a shared register shows what its read in the background brought.
    connect(m_session, &RecordSession::recordsRead, this, [this] {
        if (m_licenceListWindow->isVisible())
            m_licenceListWindow->refillRows(m_session->store().lines());
    });
    connect(m_session, &RecordSession::busyChanged, m_statusBar, &RecordStatusBar::showBusy);
    connect(m_expiryNotice, &ExpiryNotice::closeRequested, this, [this] { setExpiryNoticeShown(false); });
    connect(m_expiryNotice, &ExpiryNotice::showRequested, this, [this] {
        run([this] {
            showList(m_licenceListWindow->fillNoticedRows(m_session->listedLines(), m_services.clock.today(),
                                                          m_settings.warnDays, ExpiryNotice::RecentlyExpiredDays));
        });
    });
    retranslate();
}

LicenceWindow::~LicenceWindow() {
    // Taking the focus from a date field while the window is taken down would read a typed
    // date into a window that is no longer there: the form goes first.
    delete m_form;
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
    m_statusBar = new RecordStatusBar(this);
    m_statusBar->setGeometry(0, ClientHeight - StatusBarHeight, ClientWidth, StatusBarHeight);
}

void LicenceWindow::buildDialogs() {
    // The dialogs, in the order the program creates its windows.
    m_aboutDialog = new AboutDialog(m_services.shell, this);
    m_aboutDialog->setObjectName(QStringLiteral("aboutDialog"));
    m_settingsDialog = new SettingsDialog(m_services.messages, this);
    m_settingsDialog->setObjectName(QStringLiteral("settingsDialog"));
    m_settingsDialog->setSettingsStore(&m_settingsStore);
    m_registerSettings =
        new RegisterSettings(*m_settingsDialog, *m_session, m_services.messages, m_databaseOverride, this);
    m_backupDialog = new BackupDialog(m_services.messages, m_services.shell, m_settingsDialog);
    m_backupDialog->setObjectName(QStringLiteral("backupDialog"));
    m_settingsDialog->setBackupDialog(m_backupDialog);
    // A restore replaces the licence file: the record on screen gets the save question first.
    m_settingsDialog->setBeforeRestore([this] { return m_session->settle(RecordSession::Ask::NewOrEdited); });
    m_searchDialog = new SearchDialog(this);
    m_searchDialog->setObjectName(QStringLiteral("searchDialog"));
    m_costCalculatorDialog = new CostCalculatorDialog(m_services.messages, this);
    m_costCalculatorDialog->setObjectName(QStringLiteral("costCalculatorDialog"));
    m_licenceListWindow = new LicenceListWindow(m_services.messages, *m_searchDialog, this);
    m_licenceListWindow->setObjectName(QStringLiteral("licenceListWindow"));
    m_licenceListWindow->setShowHelp([this](int topic) { showHelpTopic(topic); });
    m_licenceListWindow->setToday([this] { return m_services.clock.today(); });
    m_licenceListWindow->setDateFormat([this] { return m_session->dateFormat(); });
    m_licenceListWindow->setWarnDays([this] { return m_settings.warnDays; });
    m_helpViewer = new HelpViewer(this);
    m_helpViewer->setObjectName(QStringLiteral("helpViewer"));
    m_recordDialogs = new RecordDialogs(m_services, *m_session, *m_searchDialog, this);
    // The expired and expiring lists renew their selected row; the list then shows the
    // register as it is after the renewal.
    m_licenceListWindow->setRenewRecord([this](int record) {
        // The record is named by its key: a read in the background ends before the renewal
        // and may move it.
        const qint64 key = m_session->store().keyAt(record);
        run([this, key] {
            const int index = m_session->store().indexOfKey(key);
            if (index < 0)
                m_session->tellChosenRecordGone();
            else if (m_recordDialogs->renew(index))
                updateExpiryNotice();
        });
        m_licenceListWindow->refillRows(m_session->store().lines());
    });
}

template <typename Command> void LicenceWindow::run(Command&& command) {
    // A licence file still being read is read to its end first: every command sees all records.
    runGuarded(this, m_services.messages, [this, &command] {
        m_session->finishLoading();
        command();
    });
}

void LicenceWindow::setBackgroundReadFrom(qint64 bytes) {
    m_session->setBackgroundReadFrom(bytes);
}

void LicenceWindow::setBackgroundRowsFrom(int rows, std::function<void()> pause) {
    m_session->setBackgroundRowsFrom(rows, std::move(pause));
}

void LicenceWindow::setListReadLatest(int milliseconds) {
    m_session->setWantedReadLatest(milliseconds);
}

bool LicenceWindow::isLoading() const {
    return m_session->isLoading();
}

const RecordStore& LicenceWindow::store() const {
    return m_session->store();
}

QString LicenceWindow::registerAddress() const {
    return m_session->registerAddress();
}

int LicenceWindow::index() const {
    return m_session->editor().index();
}

bool LicenceWindow::isNew() const {
    return m_session->editor().isNew();
}

bool LicenceWindow::isModified() const {
    return m_session->editor().isModified();
}

QString LicenceWindow::fieldEditName(int field) {
    return RecordForm::editName(field);
}

QColor LicenceWindow::expiredColor() {
    return RecordForm::expiredColor();
}

QColor LicenceWindow::expiringColor() {
    return RecordForm::expiringColor();
}

void LicenceWindow::setChooseImportFile(std::function<QString()> chooseImportFile) {
    m_recordDialogs->setChooseImportFile(std::move(chooseImportFile));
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
    m_form->firstEdit()->setFocus();
    setLanguage(0); // German until the settings say otherwise
    m_session->startEmpty();

    const DataPaths paths = workOutPaths(m_services.paths);
    m_session->setLicenceFile(paths.licenceFile);
    m_settingsStore.setPath(paths.settingsFile);
    m_programDir = paths.programDir;
    if (!runGuarded(this, m_services.messages, [&paths] { ensureFolder(paths.dataFolder); }))
        return; // without the data folder nothing further can be loaded

    // Settings; a mail client found on this machine is recorded when none is set. A settings
    // file that cannot be read or written is reported, and start-up goes on with the
    // settings it has: the licence file must still be loaded, or the next save would
    // replace it with the one record on screen.
    if (runGuarded(this, m_services.messages, [this] { loadSettings(); }))
        run([this] { recordMailClient(m_services.paths, m_settings, m_settingsStore); });
    else
        m_settings = Settings(); // the defaults; a file that was not read whole is never written over

    // The settings' language from here on, so that what the records' loading reports is
    // worded in it.
    setLanguage(m_settings.language);

    // A first record whose end date does not convert is reported; start-up goes on. So does a
    // shared register that cannot be reached: Reload tries again. Licences that end soon or
    // ended lately are named in a notice above the fields, not in a dialog that would stand
    // in the way at every start.
    const QString address = m_databaseOverride.isEmpty() ? m_settings.sharedRegister : m_databaseOverride;
    run([this, &address] { m_session->open(address); });

    // The list window is made ready while the user looks at the first record, so that it
    // opens the first time as fast as later.
    QTimer::singleShot(PrepareListAfterMs, m_licenceListWindow, &LicenceListWindow::prepareInAdvance);
}

void LicenceWindow::loadSettings() {
    m_settings = m_settingsStore.load();
    m_session->setFileHistory(m_settings.historyKept, m_settings.historyYears);
}

void LicenceWindow::setLanguage(int flag) {
    m_language = flag;
    m_form->setLanguage(flag);
    // Installing the translation sends every window QEvent::LanguageChange (see changeEvent).
    setInterfaceLanguage(flag);
}

QString LicenceWindow::helpFile() const {
    return m_programDir + QString::fromLatin1(languageOfFlag(m_language).helpFile);
}

// ---- texts ------------------------------------------------------------------------------

void LicenceWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void LicenceWindow::retranslate() {
    setWindowTitle(QStringLiteral("QUILO")); // the product name, the same in every language
    m_form->retranslate();
    m_commands->retranslate();
}

// ---- the expiry notice ------------------------------------------------------------------

void LicenceWindow::updateExpiryNotice() {
    m_expiryNotice->count(m_session->store().lines(), m_services.clock.today(), m_settings.warnDays,
                          m_session->dateFormat(), [this] { setExpiryNoticeShown(m_expiryNotice->hasNews()); });
}

void LicenceWindow::setExpiryNoticeShown(bool shown) {
    m_expiryNotice->showOver(*m_form, NoticeTop, shown);
}

// ---- the record commands ------------------------------------------------------------------

void LicenceWindow::onFirstClicked() {
    run([this] { m_session->step(RecordEditor::Step::First); });
}

void LicenceWindow::onPreviousClicked() {
    run([this] { m_session->step(RecordEditor::Step::Previous); });
}

void LicenceWindow::onNextClicked() {
    run([this] { m_session->step(RecordEditor::Step::Next); });
}

void LicenceWindow::onLastClicked() {
    run([this] { m_session->step(RecordEditor::Step::Last); });
}

void LicenceWindow::onSaveClicked() {
    run([this] { m_session->save(); });
}

void LicenceWindow::onNewClicked() {
    run([this] { m_session->startNew(); });
}

void LicenceWindow::onDeleteClicked() {
    run([this] { m_session->deleteCurrent(); });
}

void LicenceWindow::onReloadTriggered() {
    run([this] { m_session->reload(); });
}

void LicenceWindow::onRenewTriggered() {
    run([this] {
        if (m_recordDialogs->renew(-1))
            updateExpiryNotice();
    });
}

void LicenceWindow::onHistoryTriggered() {
    run([this] { m_recordDialogs->showHistory(); });
}

void LicenceWindow::onMenuClicked() {
    m_commands->menu()->popup(frameGeometry().topLeft() + QPoint(200, 55));
}

void LicenceWindow::onQuitTriggered() {
    bool mayClose = false;
    runGuarded(this, m_services.messages,
               [&] { mayClose = m_session->finishAndSettle(RecordSession::Ask::NewOrEdited); });
    if (mayClose)
        close();
}

void LicenceWindow::closeEvent(QCloseEvent* event) {
    // Closing asks only about an edited record (a new, untouched one is not worth a question).
    bool mayClose = false;
    runGuarded(this, m_services.messages,
               [&] { mayClose = m_session->finishAndSettle(RecordSession::Ask::EditedOnly); });
    if (!mayClose) {
        // The save was refused or could not be written: stay open so that the typing is not lost.
        event->ignore();
        return;
    }
    m_session->discardChanges();
    restoreWarningBeep();
    event->accept();
}

void LicenceWindow::onSearchTriggered() {
    run([this] { m_recordDialogs->search(); });
}

void LicenceWindow::onFindNextTriggered() {
    run([this] { m_session->findNext(); });
}

// ---- settings ----------------------------------------------------------------------------

void LicenceWindow::onSettingsTriggered() {
    run([this] {
        m_settingsDialog->setChosenLanguage(m_language);
        m_registerSettings->runDialog();
        // The dialog speaks the language picked in it at once; the program keeps it only when
        // the dialog is saved (or a restore brought it back), so first back to the window's own.
        setLanguage(m_language);
        if (m_settingsDialog->wasDataRestored()) {
            // The data files were restored from a backup: the restored settings stand, and the
            // window shows the records on disk now.
            if (runGuarded(this, m_services.messages, [this] { loadSettings(); }))
                setLanguage(m_settings.language);
            m_session->openRestored();
        }
        if (m_settingsDialog->wasCancelled())
            return;
        // The default licensee is not taken over: as it always was, a changed one names new
        // records from the next start (or restore) on.
        m_settings.sharedRegister = m_settingsDialog->sharedRegisterAddress();
        m_settings.language = m_settingsDialog->chosenLanguage();       // the dialog wrote it to the file
        m_settings.mailClientPath = m_settingsDialog->mailClientPath(); // the next mail goes there
        const bool warnDaysChanged = m_settings.warnDays != m_settingsDialog->warnDays();
        m_settings.warnDays = m_settingsDialog->warnDays();
        m_settings.historyKept = m_settingsDialog->historyKept();
        m_settings.historyYears = m_settingsDialog->historyYears();
        m_session->setFileHistory(m_settings.historyKept, m_settings.historyYears);
        if (warnDaysChanged)
            updateExpiryNotice();
        // The record on screen takes the new warning days; one not stored yet keeps its black.
        if (!m_session->editor().isNew())
            m_form->recolourEndDate();
        setLanguage(m_settings.language);
        m_registerSettings->switchIfChanged();
    });
}

// ---- lists -------------------------------------------------------------------------------

void LicenceWindow::showList(int rows) {
    if (rows == 0) {
        m_session->startWantedRead();
        m_services.messages.warn(this, tr("No data found"));
        return;
    }
    // The register's read anew behind the list waits for its rows to be on screen.
    m_licenceListWindow->whenRowsShown([this] { m_session->startWantedRead(); });
    m_licenceListWindow->exec();
    m_session->takeOver(m_licenceListWindow->chosenRecord());
}

void LicenceWindow::listAllRecords() {
    const LineList lines = m_session->listedLines(); // read before asking whether there is a source
    m_licenceListWindow->fillAllRows(lines, m_session->hasRecordSource());
}

void LicenceWindow::onListAllTriggered() {
    run([this] {
        listAllRecords();
        // The list of all records opens even when there are none.
        showList(-1);
    });
}

void LicenceWindow::onListExpiredTriggered() {
    run([this] { showList(m_licenceListWindow->fillExpiredRows(m_session->listedLines(), m_services.clock.today())); });
}

void LicenceWindow::onListExpiringTriggered() {
    run([this] {
        showList(m_licenceListWindow->fillExpiringRows(m_session->listedLines(), m_services.clock.today(),
                                                       m_settings.warnDays));
    });
}

// ---- costs, mail and web -----------------------------------------------------------------

void LicenceWindow::onCalculateCostsTriggered() {
    run([this] {
        // Prices are read as the register writes them, whatever the locale.
        m_costCalculatorDialog->setFigures(m_form->edit(FieldPrice)->text(), m_form->edit(FieldUsers)->text(),
                                           priceMarkOf(m_session->store().lines()));
        m_costCalculatorDialog->exec();
    });
}

void LicenceWindow::onSendMailTriggered() {
    run([this] {
        const QString email = m_form->edit(FieldEmail)->text();
        if (openMailClient(m_services.shell, m_services.messages, this, m_settings.mailClientPath, email,
                           m_form->edit(FieldSoftware)->text()) == MailResult::Refused)
            m_services.messages.warn(this, tr("The email field must hold one address: a comma, semicolon or blank "
                                              "in it would add recipients. %1")
                                               .arg(trimBlanks(email)));
    });
}

void LicenceWindow::onOpenWebSiteTriggered() {
    run([this] {
        const QString web = m_form->edit(FieldWeb)->text();
        if (openWebSite(m_services.shell, web) == WebSiteResult::Refused)
            m_services.messages.warn(this,
                                     tr("Only web addresses (http or https) can be opened: %1").arg(trimBlanks(web)));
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
    run([this] { m_recordDialogs->importRecords(); });
}

} // namespace quilo
