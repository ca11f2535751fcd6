#include "gui/app/WindowCommands.h"

#include "gui/app/LicenceWindow.h"
#include "gui/app/RecordForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace quilo {

namespace {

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

} // namespace

WindowCommands::WindowCommands(LicenceWindow* window, RecordForm& form, int width, int height) : QObject(window) {
    buildToolBar(window, form, width, height);
    buildMenu(window);
}

void WindowCommands::buildToolBar(LicenceWindow* window, RecordForm& form, int width, int height) {
    auto* bar = new QWidget(window);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setGeometry(0, 0, width, height);
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, QColor(236, 233, 229));
    bar->setPalette(p);

    // Each button with the window's keys for its command (the first the one the hint shows)
    // and the action that holds them.
    struct Button {
        QToolButton** member;
        const char* name;
        const char* icon;
        void (LicenceWindow::*handler)();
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
        connect(b, &QToolButton::clicked, window, button.handler);
        *button.member = b;
        x += 32;
        if (!button.action)
            continue;
        // Like the keys of the menu: each press runs the command once, wherever the focus is
        // in the window (WindowKeyFilter keeps a field from taking the key for itself).
        auto* action = new QAction(window);
        action->setObjectName(QString::fromLatin1(button.actionName));
        action->setShortcuts(button.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, window, button.handler);
        window->addAction(action);
        *button.action = action;
    }

    // The small buttons beside the e-mail and web fields, with a key of their own from
    // anywhere in the window.
    m_mailButton = form.mailButton();
    m_webButton = form.webButton();
    connect(form.mailButton(), &QToolButton::clicked, window, &LicenceWindow::onSendMailTriggered);
    connect(form.webButton(), &QToolButton::clicked, window, &LicenceWindow::onOpenWebSiteTriggered);
    const auto keyAction = [window](const char* name, QKeySequence key, void (LicenceWindow::*handler)()) {
        auto* action = new QAction(window);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, window, handler);
        window->addAction(action);
        return action;
    };
    m_mailKeyAction =
        keyAction("mailKeyAction", QKeySequence(Qt::CTRL | Qt::Key_M), &LicenceWindow::onSendMailTriggered);
    m_webKeyAction =
        keyAction("webKeyAction", QKeySequence(Qt::CTRL | Qt::Key_B), &LicenceWindow::onOpenWebSiteTriggered);
}

void WindowCommands::buildMenu(LicenceWindow* window) {
    m_commandMenu = new QMenu(window);
    m_commandMenu->setObjectName(QStringLiteral("commandMenu"));
    // A separator next to another one, or at either end, is not shown.
    m_commandMenu->setSeparatorsCollapsible(true);
    m_listMenu = new QMenu(m_commandMenu);
    m_listMenu->setObjectName(QStringLiteral("listMenu"));
    const auto item = [window](QMenu* menu, QAction*& member, const char* name, void (LicenceWindow::*handler)()) {
        member = menu->addAction(QString());
        member->setObjectName(QString::fromLatin1(name));
        connect(member, &QAction::triggered, window, handler);
    };
    item(m_commandMenu, m_searchAction, "searchAction", &LicenceWindow::onSearchTriggered);
    item(m_commandMenu, m_findNextAction, "findNextAction", &LicenceWindow::onFindNextTriggered);
    m_commandMenu->addSeparator();
    item(m_commandMenu, m_settingsAction, "settingsAction", &LicenceWindow::onSettingsTriggered);
    item(m_commandMenu, m_calculateCostsAction, "calculateCostsAction", &LicenceWindow::onCalculateCostsTriggered);
    m_commandMenu->addSeparator();
    m_commandMenu->addMenu(m_listMenu);
    item(m_listMenu, m_listAllAction, "listAllAction", &LicenceWindow::onListAllTriggered);
    item(m_listMenu, m_listExpiredAction, "listExpiredAction", &LicenceWindow::onListExpiredTriggered);
    item(m_listMenu, m_listExpiringAction, "listExpiringAction", &LicenceWindow::onListExpiringTriggered);
    item(m_commandMenu, m_renewAction, "renewAction", &LicenceWindow::onRenewTriggered);
    item(m_commandMenu, m_historyAction, "historyAction", &LicenceWindow::onHistoryTriggered);
    item(m_commandMenu, m_importAction, "importAction", &LicenceWindow::onImportTriggered);
    item(m_commandMenu, m_reloadAction, "reloadAction", &LicenceWindow::onReloadTriggered);
    m_commandMenu->addSeparator();
    item(m_commandMenu, m_sendMailAction, "sendMailAction", &LicenceWindow::onSendMailTriggered);
    m_sendMailAction->setVisible(false);
    item(m_commandMenu, m_openWebSiteAction, "openWebSiteAction", &LicenceWindow::onOpenWebSiteTriggered);
    m_openWebSiteAction->setVisible(false);
    item(m_commandMenu, m_helpAction, "helpAction", &LicenceWindow::onHelpTriggered);
    item(m_commandMenu, m_aboutAction, "aboutAction", &LicenceWindow::onAboutTriggered);
    m_commandMenu->addSeparator();
    item(m_commandMenu, m_quitAction, "quitAction", &LicenceWindow::onQuitTriggered);

    // The window's keys: Ctrl+F with any further modifiers searches, F3 finds the next hit,
    // F1 opens the help and F5 reloads, each with or without modifiers. They are shortcuts of
    // the menu's actions, so the menu shows the first of each and every key press runs its
    // command exactly once, wherever the focus is in the window (or when no control has it).
    m_searchAction->setShortcuts(keysWithAnyModifiers(Qt::Key_F, Qt::ControlModifier));
    m_findNextAction->setShortcuts(keysWithAnyModifiers(Qt::Key_F3));
    m_helpAction->setShortcuts(keysWithAnyModifiers(Qt::Key_F1));
    m_reloadAction->setShortcuts(keysWithAnyModifiers(Qt::Key_F5));
    // Ctrl+R renews the record on screen.
    m_renewAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // Ctrl+H shows the history of the record on screen.
    m_historyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    for (QAction* action :
         {m_searchAction, m_findNextAction, m_helpAction, m_reloadAction, m_renewAction, m_historyAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
    }
}

void WindowCommands::retranslate() {
    retranslateButtons();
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
    m_importAction->setText(tr("Import…"));
    m_renewAction->setText(tr("Renew…"));
    m_reloadAction->setText(tr("Reload"));
    m_historyAction->setText(tr("History…"));
}

void WindowCommands::retranslateButtons() {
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

} // namespace quilo
