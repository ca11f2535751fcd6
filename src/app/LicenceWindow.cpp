/*
 * Edits licence records, one per line of the MemoData store, in a fixed-size window of sixteen
 * line edits set over a banner strip and a gradient, with a toolbar of eight buttons, a popup menu
 * and a four-panel status bar. RecordIndex, RecordIsNew and RecordModified say which record is on
 * screen and whether leaving it needs the save question in maybeSave. Start-up happens in
 * FormShow, queued after the first show: it finds the data folder, reads the settings, records a
 * mail client, loads the licence file and then applies the language. Commands run through Run and
 * so through Guarded. Every change to the file goes through WriteStore, which puts the store back
 * when the write fails. ApplyLanguage replaces the German texts set at construction with those of
 * MainTexts(Language).
 */
#include "app/LicenceWindow.h"

#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/CommandGuard.h"
#include "platform/Errors.h"
#include "platform/LocaleFormat.h"
#include "platform/Look.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "records/LicenceLine.h"
#include "records/SearchDialog.h"
#include "costs/CostCalculatorDialog.h"
#include "handover/MailHandover.h"
#include "info/BannerStrip.h"
#include "info/HelpViewer.h"
#include "info/AboutDialog.h"
#include "info/Version.h"
#include "lists/LicenceListWindow.h"
#include "settings/BackupDialog.h"
#include "settings/SettingsDialog.h"
#include "settings/MainTexts.h"
#include "settings/SettingsFile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include <limits>

namespace quilo {

namespace {

// Client area in pixels. The constructor fixes the window to it, and the strip, the gradient and
// the status bar are laid out from these five values.
constexpr int ClientWidth = 506;
constexpr int ClientHeight = 629;
constexpr int ToolBarHeight = 29;
constexpr int StatusBarHeight = 20;
// The gradient starts at this x and fills the rest. It is 506 − 120 = 386 pixels wide and 629 − 29
// − 20 = 580 high.
constexpr int StripWidth = 120;

// Where each field stands: index in the licence line, left, top, width; listed in tab order.
struct FieldPlace {
    // Index into Fields, Labels, FieldNames and GermanLabels, which is not the same as the entry's
    // position in Places.
    int field;
    // Box geometry. Every box is 22 pixels high, and its label sits 18 pixels above `top`.
    int left, top, width;
};
// Table order is both creation order and tab order, so Software comes first. The field indexes
// follow another order, in which FieldName comes first.
constexpr FieldPlace Places[FieldCount] = {
    {FieldProg, 145, 54, 300},    {FieldStart, 145, 94, 150},   {FieldPreis, 305, 94, 140},
    {FieldEnde, 145, 134, 150},   {FieldUser, 305, 134, 140},   {FieldOwner, 145, 174, 300},
    {FieldCode, 145, 214, 300},   {FieldName, 145, 254, 300},   {FieldEmail, 145, 294, 300},
    {FieldWeb, 145, 334, 300},    {FieldStrasse, 145, 374, 300}, {FieldPlz, 145, 414, 100},
    {FieldLand, 255, 414, 190},   {FieldCity, 145, 454, 300},   {FieldTel, 145, 494, 300},
    {FieldFax, 145, 534, 300},
};

// Indexed by field number. BuildFields names each label by swapping the four-letter "Edit" prefix
// for "Label", so EditPreis gets LabelPreis.
const char* const FieldNames[FieldCount] = {"EditName", "EditStrasse", "EditEmail", "EditStart",
                                            "EditEnde", "EditProg",    "EditLand",  "EditWeb",
                                            "EditPlz",  "EditCity",    "EditTel",   "EditFax",
                                            "EditPreis", "EditUser",   "EditOwner", "EditCode"};

// German labels; the language switch replaces them.
const char* const GermanLabels[FieldCount] = {
    "Hersteller/Vertrieb", "Strasse/Hausnummer", "Email", "Lizenzdatum", "Lizenzende", "Software",
    "Land",                "Webseite",           "Plz",   "Stadt",       "Tel",        "Fax",
    "Preis",               "Nutzeranzahl",       "Lizenznehmer", "Product Key"};

// `key` with `required` held, followed by the same with every combination of the other
// modifier keys; the first is the one a menu shows.
QList<QKeySequence> KeysWithAnyModifiers(Qt::Key key, Qt::KeyboardModifiers required = {}) {
    // Bit n of the mask below picks others[n].
    const Qt::KeyboardModifier others[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                           Qt::MetaModifier};
    QList<QKeySequence> keys;
    // The sixteen masks cover every subset of the four modifiers, and mask 0 comes first, so the
    // menu shows the key with only `required`. A mask that adds a modifier already in `required`
    // repeats an earlier sequence and is skipped. Ctrl+F therefore gives 8 sequences, while F3 and
    // F1 give 16 each.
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

} // namespace

// Minimize and close buttons but no maximize button; together with setFixedSize the window keeps
// one size.
LicenceWindow::LicenceWindow(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_services(services) {
    setObjectName(QStringLiteral("LicenceWindow"));
    setWindowTitle(QStringLiteral("QUILO"));
    setWindowIcon(QIcon(QStringLiteral(":/app/quilo.png")));
    setFont(TahomaFont(8));
    setFixedSize(ClientWidth, ClientHeight);
    // Order matters: BuildMenu connects ButtonSend and SpeedButton1, which BuildFields creates.
    BuildFrame();
    BuildFields();
    BuildToolBar();
    BuildMenu();

    // The dialogs, in the order the program creates its windows.
    AboutBox = new AboutDialog(m_services.shell, this);
    AboutBox->setObjectName(QStringLiteral("AboutDialog"));
    // The settings dialog comes before the backup dialog, which is its child and is handed to it.
    FormIni = new SettingsDialog(m_services.messages, this);
    FormIni->setObjectName(QStringLiteral("SettingsDialog"));
    FormBackup = new BackupDialog(m_services.messages, m_services.shell, FormIni);
    FormIni->setBackupWindow(FormBackup);
    // A restore replaces the licence file: the record on screen gets the save question first.
    FormIni->BeforeRestore = [this] { return maybeSave(); };
    FormFrage = new SearchDialog(this);
    FormFrage->setObjectName(QStringLiteral("SearchDialog"));
    FormKosten = new CostCalculatorDialog(m_services.messages, this);
    FormKosten->setObjectName(QStringLiteral("CostCalculatorDialog"));
    // The list window shares the search dialog and takes callbacks for help topics and for today's
    // date, so it uses this window's clock.
    FormAppListe = new LicenceListWindow(m_services.messages, *FormFrage, this);
    FormAppListe->setObjectName(QStringLiteral("LicenceListWindow"));
    FormAppListe->ShowHelp = [this](int topic) { ShowHelpTopic(topic); };
    FormAppListe->Today = [this] { return m_services.clock.today(); };
    Help = new HelpViewer(this);

    // German texts until ApplyLanguage runs. The last three are taken from the language-0 entry of
    // MainTexts, which ApplyLanguage also reads.
    m_textIncomplete = QStringLiteral("Datensatz unvollständig!");
    m_textSaveQuestion = QStringLiteral("Änderungen speichern?");
    m_textFirstRecord = QStringLiteral("Erster Datensatz");
    m_textLastRecord = QStringLiteral("Letzter Datensatz");
    m_textDeleteQuestion = QStringLiteral("Datensatz löschen?");
    m_textInvalidDate = MainTexts(0).messages.InvalidDate;
    m_textLongValue = MainTexts(0).messages.LongValue;
    m_textWebRefused = MainTexts(0).messages.WebRefused;
}

LicenceWindow::~LicenceWindow() = default;

void LicenceWindow::BuildFrame() {
    // The partner strip on the left, the gradient behind the fields.
    Banners = new BannerStrip(m_services.shell, this);
    Banners->setObjectName(QStringLiteral("PanelAds"));
    // Runs from below the toolbar to above the status bar: y 29, height 580.
    Banners->setGeometry(0, ToolBarHeight, StripWidth, ClientHeight - ToolBarHeight - StatusBarHeight);

    auto* gradient = new GradientWidget(this);
    gradient->setObjectName(QStringLiteral("JvGradient1"));
    gradient->setGeometry(StripWidth, ToolBarHeight, ClientWidth - StripWidth,
                          ClientHeight - ToolBarHeight - StatusBarHeight);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Placed by hand at y 629 − 20 = 609, across the full width.
    StatusBar1->setGeometry(0, ClientHeight - StatusBarHeight, ClientWidth, StatusBarHeight);
    // Panels 1 and 3 hold the record number and the record count, written by SetRecordNumber,
    // SetRecordCount and SetStatusNumbers. ApplyLanguage rewrites the texts of panels 0 and 2.
    const int widths[4] = {70, 40, 50, 40};
    const char* const texts[4] = {"Datensatz:", "0", "von", "0"};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(QString::fromUtf8(texts[i]), StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // The label and the record number are centred; the other two are left-aligned.
        panel->setAlignment(i < 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        panel->setContentsMargins(2, 0, 2, 0);
        StatusBar1->addWidget(panel);
        StatusPanels[i] = panel;
    }

    // Takes the keyboard focus at start so that no field holds it.
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Zero height, so the button is not seen, yet with StrongFocus it can hold the focus that
    // FormShow gives it.
    Button1->setGeometry(0, 0, 1, 0);
    Button1->setFocusPolicy(Qt::StrongFocus);
}

void LicenceWindow::BuildFields() {
    QWidget* previous = nullptr;
    // Walks Places in tab order; place.field picks the slot in Fields and Labels and the names.
    for (const FieldPlace& place : Places) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(FieldNames[place.field]));
        edit->setFont(TahomaFont(10));
        edit->setGeometry(place.left, place.top, place.width, 22);
        edit->setMaxLength(std::numeric_limits<int>::max()); // a stored value of any length is shown whole
        auto* label = new QLabel(QString::fromUtf8(GermanLabels[place.field]), this);
        // The name is "Label" plus the object name with its first four characters ("Edit")
        // dropped.
        label->setObjectName(QStringLiteral("Label") + edit->objectName().mid(4));
        label->setFont(TahomaFont(10));
        label->setGeometry(place.left, place.top - 18, place.width, 17);
        label->setBuddy(edit);
        Fields[place.field] = edit;
        Labels[place.field] = label;
        // Chains each edit after the one before, so Tab follows the order of Places.
        if (previous)
            setTabOrder(previous, edit);
        previous = edit;
    }
    // Named members point at the same widgets as Fields, so either can be used.
    EditName = Fields[FieldName];
    EditStrasse = Fields[FieldStrasse];
    EditEmail = Fields[FieldEmail];
    EditStart = Fields[FieldStart];
    EditEnde = Fields[FieldEnde];
    EditProg = Fields[FieldProg];
    EditLand = Fields[FieldLand];
    EditWeb = Fields[FieldWeb];
    EditPlz = Fields[FieldPlz];
    EditCity = Fields[FieldCity];
    EditTel = Fields[FieldTel];
    EditFax = Fields[FieldFax];
    EditPreis = Fields[FieldPreis];
    EditUser = Fields[FieldUser];
    EditOwner = Fields[FieldOwner];
    EditCode = Fields[FieldCode];

    // textEdited comes from every change the user makes (typing, Delete, cut, paste, undo),
    // never from the program filling a field.
    for (QLineEdit* e : {EditName, EditOwner, EditCode})
        connect(e, &QLineEdit::textEdited, this, &LicenceWindow::EditNameKeyPress);
    // Each of the five handlers only sets RecordModified, so every field marks the record as
    // edited in the same way.
    for (QLineEdit* e : {EditStrasse, EditPlz, EditCity, EditTel, EditFax, EditPreis, EditUser})
        connect(e, &QLineEdit::textEdited, this, &LicenceWindow::EditStrasseKeyPress);
    for (QLineEdit* e : {EditEmail, EditWeb})
        connect(e, &QLineEdit::textEdited, this, &LicenceWindow::EditEmailKeyPress);
    connect(EditStart, &QLineEdit::textEdited, this, &LicenceWindow::EditStartKeyPress);
    for (QLineEdit* e : {EditEnde, EditProg, EditLand})
        connect(e, &QLineEdit::textEdited, this, &LicenceWindow::EditEndeKeyPress);

    // The small buttons beside the e-mail and web fields.
    auto small = [this](const char* name, const QString& icon, const QString& hint, int x, int y) {
        // NoFocus keeps these buttons out of the tab chain, and a click leaves the focus in its
        // field.
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(QIcon(icon));
        b->setIconSize(QSize(16, 16));
        b->setToolTip(hint);
        b->setGeometry(x, y, 23, 22);
        return b;
    };
    // Just right of the e-mail box, which ends at 145 + 300 = 445, and level with it. The web
    // button sits level with the web box at 334.
    ButtonSend = small("ButtonSend", QStringLiteral(":/app/mail.png"), QStringLiteral("Mail senden"), 448, 295);
    SpeedButton1 = small("SpeedButton1", QStringLiteral(":/app/web.png"), QStringLiteral("Webseite öffnen"), 448, 334);
}

void LicenceWindow::BuildToolBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setGeometry(0, 0, ClientWidth, ToolBarHeight);
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, QColor(236, 233, 229));
    bar->setPalette(p);

    // `member` points at the window's field, so the loop below stores each button it creates.
    struct Button {
        QToolButton** member;
        const char* name;
        const char* icon;
        const char* hint;
        void (LicenceWindow::*handler)();
    };
    const Button buttons[] = {
        {&ButtonFirst, "ButtonFirst", "first", "Erster Datensatz", &LicenceWindow::ButtonFirstClick},
        {&ButtonBack, "ButtonBack", "back", "Vorheriger Datensatz", &LicenceWindow::ButtonBackClick},
        {&ButtonNext, "ButtonNext", "next", "Nächster Datensatz", &LicenceWindow::ButtonNextClick},
        {&ButtonLast, "ButtonLast", "last", "Letzter Datensatz", &LicenceWindow::ButtonLastClick},
        {&ButtonSave, "ButtonSave", "save", "Speichern", &LicenceWindow::ButtonSaveClick},
        {&ButtonClear, "ButtonClear", "new", "Neuer Datensatz", &LicenceWindow::ButtonClearClick},
        {&ToolButtonDel, "ToolButtonDel", "delete", "Datensatz löschen", &LicenceWindow::ToolButtonDelClick},
        {&ToolButton1, "ToolButton1", "menu", "Menü", &LicenceWindow::ToolButton1Click},
    };
    // Buttons start at x 150 and step 32. The eighth, the menu button, sits at 150 + 7 × 32 = 374
    // and ends at 406.
    int x = 150;
    for (const Button& button : buttons) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(button.name));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        // The icon name becomes a resource path, for example ":/app/first.png".
        b->setIcon(QIcon(QStringLiteral(":/app/%1.png").arg(QLatin1String(button.icon))));
        b->setIconSize(QSize(22, 22));
        b->setToolTip(QString::fromUtf8(button.hint));
        b->setGeometry(x, 1, 32, 27);
        // The handler takes no argument, so clicked's bool is dropped.
        connect(b, &QToolButton::clicked, this, button.handler);
        *button.member = b;
        x += 32;
    }
}

void LicenceWindow::BuildMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // A separator next to another one, or at either end, is not shown.
    PopupMenu1->setSeparatorsCollapsible(true);
    // Adds a top-level item, stores its action in the named member and connects it to its slot.
    auto item = [this](QAction*& member, const char* name, const QString& text, void (LicenceWindow::*handler)()) {
        member = PopupMenu1->addAction(text);
        member->setObjectName(QString::fromLatin1(name));
        connect(member, &QAction::triggered, this, handler);
    };
    item(Suchen1, "Suchen1", QStringLiteral("Suchen"), &LicenceWindow::ButtonSearchClick);
    item(Weitersuchen1, "Weitersuchen1", QStringLiteral("Weitersuchen"), &LicenceWindow::Weitersuchen1Click);
    PopupMenu1->addSeparator();
    item(Einstellungen1, "Einstellungen1", QStringLiteral("Einstellungen"), &LicenceWindow::Einstellungen1Click);
    item(Kalkulieren1, "Kalkulieren1", QStringLiteral("Kosten kalkulieren"), &LicenceWindow::Kalkulieren1Click);
    PopupMenu1->addSeparator();
    // A submenu whose two actions are connected one by one, since `item` only adds top-level
    // entries.
    Liste1 = PopupMenu1->addMenu(QStringLiteral("Lizenzliste"));
    Liste1->setObjectName(QStringLiteral("Liste1"));
    Alle1 = Liste1->addAction(QStringLiteral("Alle"));
    Alle1->setObjectName(QStringLiteral("Alle1"));
    connect(Alle1, &QAction::triggered, this, &LicenceWindow::Liste1Click);
    Abgelaufene1 = Liste1->addAction(QStringLiteral("Abgelaufene"));
    Abgelaufene1->setObjectName(QStringLiteral("Abgelaufene1"));
    connect(Abgelaufene1, &QAction::triggered, this, &LicenceWindow::Abgelaufene1Click);
    PopupMenu1->addSeparator();
    item(Mailsenden1, "Mailsenden1", QStringLiteral("Mail senden"), &LicenceWindow::Mailsenden1Click);
    // Hidden items are left out of the menu. The small buttons beside the e-mail and web fields
    // reach the same slots, connected at the end of this method.
    Mailsenden1->setVisible(false);
    item(Webseiteffnen1, "Webseiteffnen1", QStringLiteral("Webseite öffnen"), &LicenceWindow::Webseiteffnen1Click);
    Webseiteffnen1->setVisible(false);
    item(Help1, "Help1", QStringLiteral("Hilfe"), &LicenceWindow::Help1Click);
    item(Info1, "Info1", QStringLiteral("Info"), &LicenceWindow::Info1Click);
    PopupMenu1->addSeparator();
    item(Beenden1, "Beenden1", QStringLiteral("Beenden"), &LicenceWindow::Beenden1Click);

    // The window's keys: Ctrl+F with any further modifiers searches, F3 finds the next hit and
    // F1 opens the help, each with or without modifiers. They are shortcuts of the menu's
    // actions, so the menu shows the first of each and every key press runs its command
    // exactly once, wherever the focus is in the window (or when no control has it).
    Suchen1->setShortcuts(KeysWithAnyModifiers(Qt::Key_F, Qt::ControlModifier));
    // F3 with every modifier combination, 16 sequences.
    Weitersuchen1->setShortcuts(KeysWithAnyModifiers(Qt::Key_F3));
    Help1->setShortcuts(KeysWithAnyModifiers(Qt::Key_F1));
    // Each action is also added to the window, so its keys work in this window while the popup is
    // closed.
    for (QAction* action : {Suchen1, Weitersuchen1, Help1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    // The same slots as the hidden Mailsenden1 and Webseiteffnen1 items.
    connect(ButtonSend, &QToolButton::clicked, this, &LicenceWindow::Mailsenden1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &LicenceWindow::Webseiteffnen1Click);
}

// Passes the command to Guarded with the message service and ignores its bool result. FormShow,
// Beenden1Click, closeEvent and Einstellungen1Click call Guarded directly where that result
// matters.
template <typename Command>
void LicenceWindow::Run(Command&& command) {
    Guarded(this, m_services.messages, std::forward<Command>(command));
}

// ---- start-up -------------------------------------------------------------------------

void LicenceWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show centres the window and starts up. A later show, for example after a
    // minimize, does neither.
    if (m_started)
        return;
    m_started = true;
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Centres the frame, not only the client area, on the screen's available area.
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    // Start-up runs once the window is on screen, so that a message it shows has the window behind it.
    QMetaObject::invokeMethod(this, &LicenceWindow::FormShow, Qt::QueuedConnection);
}

void LicenceWindow::FormShow() {
    // Paired with RestoreWarningBeep in closeEvent.
    SwitchWarningBeepOff();
    Button1->setFocus();
    // Language 0 holds until the settings are read, and stays if they cannot be.
    Language = 0;
    RecordIsNew = false;
    RecordIndex = 0;
    // Clears the fields and puts in today's dates, so a start without a licence file shows a ready
    // new record.
    NewRecord();

    DataDir = DataDirectory(m_services.paths);
    LicenceFile = LicenceFilePath(DataDir);
    SettingsFile = SettingsFilePath(DataDir);
    ProgramDir = m_services.paths.programDir();
    // Guarded returns false when the folder cannot be made; the report has already been shown.
    if (!Guarded(this, m_services.messages, [this] { EnsureFolder(DataDir); }))
        return; // without the data folder nothing further can be loaded

    // Settings; a mail client found on this machine is recorded at every start. A settings
    // file that cannot be read or written is reported, and start-up goes on with the
    // settings it has: the licence file must still be loaded, or the next save would
    // replace it with the one record on screen.
    const bool settingsRead = Guarded(this, m_services.messages, [this] { LoadSettings(); });
    // On a failed read the defaults of Settings replace anything partly loaded, and Language
    // follows them.
    if (!settingsRead) {
        m_settings = Settings();
        Language = m_settings.Language;
    }
    Run([this, settingsRead] {
        // A settings file that was not read whole is never written over.
        if (!settingsRead)
            return;
        // Saved only when the candidate names an existing file. The path is overwritten even when
        // it has not changed, and the file is written again.
        const QString mailClient = m_services.paths.mailClientCandidate();
        if (!mailClient.isEmpty() && QFileInfo(mailClient).isFile()) {
            m_settings.MailClientPath = mailClient;
            SaveSettings();
        }
    });

    // A first record whose end date does not convert is reported; start-up goes on.
    Run([this] { LoadLicenceFile(); });
    // An empty or missing licence file leaves the NewRecord fields on screen as the record to add.
    if (MemoData.Count() == 0)
        RecordIsNew = true;

    // Last, so that the labels and messages follow the language read from the settings.
    ApplyLanguage();
}

void LicenceWindow::ApplyLanguage() {
    const MainWindowTexts& t = MainTexts(Language);
    for (int i = 0; i < FieldCount; ++i)
        Labels[i]->setText(t.labels.ForField(i));
    ButtonFirst->setToolTip(t.hints.ButtonFirst);
    ButtonBack->setToolTip(t.hints.ButtonBack);
    ButtonNext->setToolTip(t.hints.ButtonNext);
    ButtonLast->setToolTip(t.hints.ButtonLast);
    ButtonSave->setToolTip(t.hints.ButtonSave);
    ButtonClear->setToolTip(t.hints.ButtonClear);
    ToolButtonDel->setToolTip(t.hints.ToolButtonDel);
    ToolButton1->setToolTip(t.hints.ToolButton1);
    StatusPanels[0]->setText(t.status.Panel0);
    StatusPanels[2]->setText(t.status.Panel2);
    Beenden1->setText(t.menu.Beenden1);
    Suchen1->setText(t.menu.Suchen1);
    Weitersuchen1->setText(t.menu.Weitersuchen1);
    Einstellungen1->setText(t.menu.Einstellungen1);
    Kalkulieren1->setText(t.menu.Kalkulieren1);
    Liste1->setTitle(t.menu.Liste1);
    Alle1->setText(t.menu.Alle1);
    Abgelaufene1->setText(t.menu.Abgelaufene1);
    Mailsenden1->setText(t.menu.Mailsenden1);
    Webseiteffnen1->setText(t.menu.Webseiteffnen1);
    Help1->setText(t.menu.Help1);
    Info1->setText(t.menu.Info1);

    m_textIncomplete = t.messages.Incomplete;
    m_textSaveQuestion = t.messages.SaveChanges;
    m_textFirstRecord = t.messages.FirstRecord;
    m_textLastRecord = t.messages.LastRecord;
    m_textDeleteQuestion = t.messages.DeleteRecord;
    m_textNothingExpired = t.messages.NothingExpired;
    m_textNotFound = t.messages.NotFound;
    m_textInvalidDate = t.messages.InvalidDate;
    m_textLongValue = t.messages.LongValue;
    m_textWebRefused = t.messages.WebRefused;
    // The long-value tooltip holds the held value's length, so it is rebuilt in the new language.
    for (int i = 0; i < FieldCount; ++i)
        if (m_heldValues[i])
            Fields[i]->setToolTip(m_textLongValue.arg(m_heldValues[i]->size()));
    // HelpFile is only set here, so a help call before start-up has no file to open.
    HelpFile = ProgramDir + t.HelpFile;
}

// An error thrown while reading leaves both m_settings and Language unchanged, and the Guarded
// caller reports it.
void LicenceWindow::LoadSettings() {
    m_settings = m_settingsFile.LoadSettings(SettingsFile);
    Language = m_settings.Language;
}

// Copies the current interface language into the settings before they are written.
void LicenceWindow::SaveSettings() {
    m_settings.Language = Language;
    m_settingsFile.SaveSettings(SettingsFile, m_settings);
}

// ---- the record editor ----------------------------------------------------------------

void LicenceWindow::ClearFields() {
    // A held long value is dropped and its field made editable again, so the next record starts in
    // plain fields.
    for (int i = 0; i < FieldCount; ++i) {
        if (m_heldValues[i]) {
            m_heldValues[i].reset();
            Fields[i]->setReadOnly(false);
            Fields[i]->setToolTip(QString());
        }
        Fields[i]->clear();
    }
}

// Values up to LongValueLimit characters go into the field as they are.
void LicenceWindow::SetFieldValue(int field, const QString& value) {
    QLineEdit* edit = Fields[field];
    if (value.size() <= LongValueLimit) {
        edit->setText(value);
        return;
    }
    // Laying out a line of millions of characters freezes the window for seconds and takes
    // gigabytes: the field shows the beginning, read-only, and the value is kept whole for
    // the save.
    m_heldValues[field] = value;
    edit->setReadOnly(true);
    // Shows the first LongValueShown characters followed by U+2026, the horizontal ellipsis.
    edit->setText(value.left(LongValueShown) + QChar(0x2026));
    edit->setCursorPosition(0);
    edit->setToolTip(m_textLongValue.arg(value.size()));
}

// A read-only field shows only its beginning, so the save takes the whole held value instead.
QString LicenceWindow::FieldValue(int field) const {
    return m_heldValues[field] ? *m_heldValues[field] : Fields[field]->text();
}

void LicenceWindow::ShowRecord(const QString& line) {
    const QDate today = m_services.clock.today();
    ClearFields();
    // Fields after the sixteenth are not shown. A line with fewer fields leaves the rest empty
    // from ClearFields.
    const QStringList fields = SplitFields(line);
    for (int i = 0; i < FieldCount && i < fields.size(); ++i)
        SetFieldValue(i, TrimBlanks(fields.at(i)));
    // Fills in the default licensee with setText, which sends no textEdited, so the record is not
    // marked as edited.
    if (TrimBlanks(EditOwner->text()).isEmpty() && !TrimBlanks(m_settings.DefaultLicensee).isEmpty())
        EditOwner->setText(m_settings.DefaultLicensee);

    // An end date before today is drawn in the expired colour.
    const QDate end = TextToDate(EditEnde->text(), today);
    SetEndDateColor(end < today ? ExpiredColor() : QColor(Qt::black));
    // RecordIndex counts from 0; the status bar counts from 1.
    SetRecordNumber(RecordIndex + 1);
}

// Keeps RecordIndex; callers set it first.
void LicenceWindow::ShowCurrentRecord() {
    RecordIsNew = false;
    ShowRecord(MemoData.Get(RecordIndex));
}

// The fields start with today's date and an end date 365 days later. A start on 1 March 2024, for
// example, gives an end date of 1 March 2025.
void LicenceWindow::NewRecord() {
    ClearFields();
    Search.Forget();
    RecordModified = false;
    const QDate today = m_services.clock.today();
    EditStart->setText(DateToText(today));
    EditEnde->setText(DateToText(today.addDays(365)));
    SetEndDateColor(Qt::black);
}

// The name and the e-mail field must hold more than blanks. Otherwise nothing is written and false
// is returned.
bool LicenceWindow::SaveRecord() {
    if (TrimBlanks(EditName->text()).isEmpty() || TrimBlanks(EditEmail->text()).isEmpty()) {
        m_services.messages.warn(this, m_textIncomplete);
        return false;
    }
    // A date that does not convert would stop every later showing of the record (and the
    // list of expired licences): it is refused here, naming the field and the format.
    const QDate today = m_services.clock.today();
    // The end date is checked first. An empty start date is allowed, but an empty end date is
    // refused.
    for (int field : {int(FieldEnde), int(FieldStart)}) {
        const QString text = TrimBlanks(Fields[field]->text());
        if (field == FieldStart && text.isEmpty())
            continue;
        if (!TryTextToDate(text, today).isValid()) {
            // The warning names the field label, the text typed, the short date pattern and an
            // example date, 31 December of the current year.
            m_services.messages.warn(this, m_textInvalidDate.arg(Labels[field]->text(), text, ShortDatePattern(),
                                                                 DateToText(QDate(today.year(), 12, 31))));
            Fields[field]->setFocus();
            return false;
        }
    }
    QStringList values;
    values.reserve(FieldCount);
    for (int i = 0; i < FieldCount; ++i)
        values.append(FieldValue(i));
    // The sixteen values are taken from FieldValue, so held long values are written whole.
    QString line = JoinFields(values);
    // Fields after the sixteenth (another tool's columns) are written back as they were read.
    if (!RecordIsNew)
        line += FieldsAfter(MemoData.Get(RecordIndex), FieldCount);

    // A copy of the store, which WriteStore puts back if the write fails.
    const LineStore before = MemoData;
    if (RecordIsNew)
        MemoData.Add(line);
    else
        MemoData.Put(RecordIndex, line);
    // If WriteStore throws, the steps below are skipped. RecordIsNew and RecordModified stay set,
    // and the typing stays on screen.
    WriteStore(before);

    // A new record was appended, so its index is the last one.
    if (RecordIsNew)
        RecordIndex = MemoData.Count() - 1;
    RecordIsNew = false;
    SetRecordNumber(RecordIndex + 1);
    SetRecordCount(MemoData.Count());
    RecordModified = false;
    return true;
}

// Either the file matches the store after this call, or the store is back to `before` and the
// Error goes on to the caller.
void LicenceWindow::WriteStore(const LineStore& before) {
    try {
        // A file that exists but was never read into the store is never overwritten.
        if (!m_licenceLoaded && QFileInfo::exists(LicenceFile))
            throw FileError(LicenceFile, QStringLiteral("The file could not be read when Quilo started, so Quilo "
                                                        "does not overwrite it. Close Quilo, repair or move the "
                                                        "file, and start again."));
        MemoData.SaveToFile(LicenceFile);
    } catch (const Error&) {
        // Restores the store's lines to match the file before the error moves on.
        MemoData = before; // the store goes back to what the file still holds
        throw;
    }
}

// Empties the store first, so a failed read leaves no half-loaded lines.
void LicenceWindow::LoadLicenceFile() {
    MemoData.Clear();
    if (!QFileInfo::exists(LicenceFile)) {
        // With no file there is nothing to protect, and the first save creates it.
        m_licenceLoaded = true;
        return;
    }
    // Stays false if LoadFromFile throws, and WriteStore then refuses to overwrite the file.
    m_licenceLoaded = false;
    MemoData.LoadFromFile(LicenceFile);
    m_licenceLoaded = true;
    // An empty file leaves the status bar and the fields as they were.
    if (MemoData.Count() == 0)
        return;
    SetRecordCount(MemoData.Count());
    // Shows the record at RecordIndex; callers set it to 0 before reloading.
    ShowRecord(MemoData.Get(RecordIndex));
}

// Returns true when there is nothing to save, when the user declines to save, or when the save
// succeeds. A new record asks even when untouched.
bool LicenceWindow::maybeSave() {
    if (!RecordIsNew && !RecordModified)
        return true;
    if (m_services.messages.ask(this, m_textSaveQuestion) && !SaveRecord())
        return false; // refused: the record and the typing stay on screen
    // Declining the save also counts as done, so the caller may move on and drop the changes.
    RecordModified = false;
    return true;
}

// The record on screen is replaced without a question; callers run maybeSave first.
void LicenceWindow::MoveTo(int index) {
    RecordIndex = index;
    RecordModified = false;
    ShowCurrentRecord();
}

void LicenceWindow::ButtonFirstClick() {
    Run([this] {
        if (MemoData.Count() == 0)
            return;
        if (!maybeSave())
            return;
        MoveTo(0);
    });
}

void LicenceWindow::ButtonBackClick() {
    Run([this] {
        if (MemoData.Count() == 0)
            return;
        if (!maybeSave())
            return;
        // Already at index 0, so there is no move and only a notice.
        if (RecordIndex <= 0) {
            m_services.messages.inform(this, m_textFirstRecord);
            return;
        }
        MoveTo(RecordIndex - 1);
    });
}

void LicenceWindow::ButtonNextClick() {
    Run([this] {
        if (MemoData.Count() == 0)
            return;
        if (!maybeSave())
            return;
        // Already at the last index, Count() − 1, so there is no move and only a notice.
        if (RecordIndex >= MemoData.Count() - 1) {
            m_services.messages.inform(this, m_textLastRecord);
            return;
        }
        MoveTo(RecordIndex + 1);
    });
}

void LicenceWindow::ButtonLastClick() {
    Run([this] {
        if (MemoData.Count() == 0)
            return;
        if (!maybeSave())
            return;
        MoveTo(MemoData.Count() - 1);
    });
}

void LicenceWindow::ButtonSaveClick() {
    Run([this] { SaveRecord(); });
}

// No save question here: the index goes one past the last record, and NewRecord clears the fields
// and RecordModified at once.
void LicenceWindow::ButtonClearClick() {
    Run([this] {
        RecordIsNew = true;
        RecordIndex = MemoData.Count();
        NewRecord();
    });
}

void LicenceWindow::ToolButtonDelClick() {
    Run([this] {
        // Nothing to delete when the store is empty.
        if (MemoData.Count() == 0 || RecordIndex < 0)
            return;
        if (!m_services.messages.ask(this, m_textDeleteQuestion))
            return;
        const LineStore before = MemoData;
        MemoData.Delete(RecordIndex);
        WriteStore(before);
        // The last record is gone and the file now holds no lines.
        if (MemoData.Count() == 0) {
            // As at a first start: a new record, position and count 0.
            NewRecord();
            RecordIsNew = true;
            RecordIndex = 0;
            SetStatusNumbers(QStringLiteral("0"), QStringLiteral("0"));
            return;
        }
        // After a delete the first record is shown; LoadLicenceFile reads the file that was just
        // written.
        RecordIndex = 0;
        RecordIsNew = false; // the first record is on screen now, not the new one
        LoadLicenceFile();
    });
}

// ---- menu, keys, quitting ----------------------------------------------------------------

void LicenceWindow::ToolButton1Click() {
    // Opens the menu at a fixed offset from the window frame's top left corner, below the toolbar.
    PopupMenu1->popup(frameGeometry().topLeft() + QPoint(200, 55));
}

// Unlike closing through the title bar, this asks the save question also for a new, untouched
// record.
void LicenceWindow::Beenden1Click() {
    bool mayClose = false;
    Guarded(this, m_services.messages, [&] { mayClose = maybeSave(); });
    if (mayClose)
        close();
}

void LicenceWindow::closeEvent(QCloseEvent* event) {
    // Closing asks only about an edited record (a new, untouched one is not worth a question).
    bool mayClose = false;
    Guarded(this, m_services.messages, [&] {
        // Short-circuits: with no edits, or when the user declines to save, the window closes.
        // Otherwise the save's result decides. If SaveRecord throws, mayClose stays false.
        mayClose = !RecordModified || !m_services.messages.ask(this, m_textSaveQuestion) || SaveRecord();
    });
    if (!mayClose) {
        // The save was refused or could not be written: stay open so that the typing is not lost.
        event->ignore();
        return;
    }
    RecordModified = false;
    // Runs only when the window really closes, mirroring SwitchWarningBeepOff at start-up.
    RestoreWarningBeep();
    event->accept();
}

// ---- search ------------------------------------------------------------------------------

namespace {
// True when some line holds more than blanks and control characters.
bool HasText(const QStringList& lines) {
    // Any character above U+0020 counts as text. A store of empty or blank lines opens no search
    // dialog.
    for (const QString& line : lines)
        for (QChar c : line)
            if (c.unicode() > 0x20)
                return true;
    return false;
}
} // namespace

void LicenceWindow::ButtonSearchClick() {
    Run([this] {
        if (!HasText(MemoData.Lines()))
            return;
        FormFrage->FLanguage = Language;
        FormFrage->exec();
        // The term typed in the dialog is handed to Search. An empty term, as after a cancel, ends
        // the command without a message.
        const int found = Search.SearchRecords(MemoData.Lines(), FormFrage->SuchString);
        if (Search.SearchTerm.isEmpty())
            return;
        if (found < 0)
            m_services.messages.inform(this, m_textNotFound);
        else if (maybeSave())
            MoveTo(found);
    });
}

// Continues the last search. The Forget call in NewRecord resets Search's state when a new record
// starts.
void LicenceWindow::Weitersuchen1Click() {
    Run([this] {
        const int found = Search.SearchNextRecord(MemoData.Lines());
        if (found < 0)
            m_services.messages.inform(this, m_textNotFound);
        else if (maybeSave())
            MoveTo(found);
    });
}

// ---- settings ----------------------------------------------------------------------------

void LicenceWindow::Einstellungen1Click() {
    Run([this] {
        FormIni->IniDatei = SettingsFile;
        FormIni->NewLanguage = Language;
        FormIni->exec();
        // After a restore the records on screen no longer match the file, so the store is reloaded
        // whether or not the dialog was cancelled.
        if (FormIni->DataRestored) {
            // The data files were restored from a backup: the restored settings stand, and the
            // window shows the records on disk now.
            if (Guarded(this, m_services.messages, [this] { LoadSettings(); }))
                ApplyLanguage();
            // Index 0 and zeros in the status bar, so an empty restored file shows no stale
            // numbers.
            RecordIndex = 0;
            RecordIsNew = false;
            RecordModified = false;
            SetStatusNumbers(QStringLiteral("0"), QStringLiteral("0"));
            LoadLicenceFile();
            if (MemoData.Count() == 0) {
                RecordIsNew = true;
                NewRecord();
            }
        }
        // A cancelled dialog keeps the current language; otherwise the language chosen in it is
        // shown at once.
        if (FormIni->Abbruch)
            return;
        Language = FormIni->NewLanguage;
        ApplyLanguage();
    });
}

// Connected to textEdited, so only changes the user makes mark the record.
void LicenceWindow::EditNameKeyPress() { RecordModified = true; }
void LicenceWindow::EditStrasseKeyPress() { RecordModified = true; }
void LicenceWindow::EditEmailKeyPress() { RecordModified = true; }
void LicenceWindow::EditStartKeyPress() { RecordModified = true; }
void LicenceWindow::EditEndeKeyPress() { RecordModified = true; }

// ---- status bar and colours -------------------------------------------------------------

void LicenceWindow::SetStatusNumbers(const QString& number, const QString& count) {
    // Takes text, so the empty-store cases can show "0" for both numbers.
    StatusPanels[1]->setText(number);
    StatusPanels[3]->setText(count);
}

void LicenceWindow::SetRecordNumber(int number) { StatusPanels[1]->setText(QString::number(number)); }

void LicenceWindow::SetRecordCount(int count) { StatusPanels[3]->setText(QString::number(count)); }

// Changes only the text colour in the end field's own palette.
void LicenceWindow::SetEndDateColor(const QColor& color) {
    QPalette p = EditEnde->palette();
    p.setColor(QPalette::Text, color);
    EditEnde->setPalette(p);
}

// ---- lists -------------------------------------------------------------------------------

void LicenceWindow::ListAllRecords() { FormAppListe->FillAllRows(MemoData.Lines(), QFileInfo::exists(LicenceFile)); }

// SatzNr below 0 means no record was picked; otherwise the save question comes before moving to
// it.
void LicenceWindow::Liste1Click() {
    Run([this] {
        ListAllRecords();
        FormAppListe->Language = Language;
        FormAppListe->exec();
        if (FormAppListe->SatzNr >= 0 && maybeSave())
            MoveTo(FormAppListe->SatzNr);
    });
}

// The list is filled against today's date. When no record has expired, only a warning is shown and
// the list stays closed.
void LicenceWindow::ListExpiredRecords() {
    if (FormAppListe->FillExpiredRows(MemoData.Lines(), m_services.clock.today()) == 0) {
        m_services.messages.warn(this, m_textNothingExpired);
        return;
    }
    FormAppListe->Language = Language;
    FormAppListe->exec();
    if (FormAppListe->SatzNr >= 0 && maybeSave())
        MoveTo(FormAppListe->SatzNr);
}

void LicenceWindow::Abgelaufene1Click() {
    Run([this] { ListExpiredRecords(); });
}

// ---- costs, mail and web -----------------------------------------------------------------

void LicenceWindow::Kalkulieren1Click() {
    // Passes the price and user-count fields as typed; the dialog works the figures out itself.
    Run([this] {
        FormKosten->SetFigures(EditPreis->text(), EditUser->text());
        FormKosten->KLanguage = Language;
        FormKosten->exec();
    });
}

// Uses the mail client path from the settings, which FormShow updates at start-up.
void LicenceWindow::Mailsenden1Click() {
    Run([this] {
        OpenMailClient(m_services.shell, m_services.messages, this, m_settings.MailClientPath, EditEmail->text(),
                       EditProg->text());
    });
}

// Only a refused address is reported, with the blanks trimmed from the web field's text.
void LicenceWindow::Webseiteffnen1Click() {
    Run([this] {
        if (OpenWebSite(m_services.shell, EditWeb->text()) == WebSiteResult::Refused)
            m_services.messages.warn(this, m_textWebRefused.arg(TrimBlanks(EditWeb->text())));
    });
}

// ---- help and about ----------------------------------------------------------------------

void LicenceWindow::ShowHelpTopic(int context) {
    // Opens the topic in the help file that ApplyLanguage picked for the current language.
    Run([this, context] { Help->ShowHelp(HelpFile, context); });
}

// Topic 0 is the help's opening topic, used by the menu item and by F1.
void LicenceWindow::Help1Click() { ShowHelpTopic(0); }

void LicenceWindow::Info1Click() {
    Run([this] {
        // The version text is read from the program file each time the dialog opens.
        AboutBox->LabelVersion->setText(GetVersionText(m_services.paths.programFile()));
        AboutBox->ALanguage = Language;
        AboutBox->exec();
    });
}

} // namespace quilo
