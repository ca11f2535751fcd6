#pragma once

#include <QObject>

class QAction;
class QMenu;
class QToolButton;

namespace quilo {
class LicenceWindow;
class RecordForm;

// The table of the main window's commands as the user reaches them: the tool bar's buttons,
// the command menu, and the window's keys for both (shortcuts of actions on the window),
// each running its slot of the window.
class WindowCommands : public QObject {
    Q_OBJECT
public:
    // Builds the tool bar across the top of `window` (`width` wide, `height` high), the
    // command menu and the keys, including those of the form's mail and web buttons.
    WindowCommands(LicenceWindow* window, RecordForm& form, int width, int height);

    // The command menu the menu button opens.
    QMenu* menu() const { return m_commandMenu; }
    // Sets the menu's texts and the buttons' hints, with their keys, in the interface language.
    void retranslate();

private:
    void buildToolBar(LicenceWindow* window, RecordForm& form, int width, int height);
    void buildMenu(LicenceWindow* window);
    // Sets the tool bar's hints, with their keys, and what the buttons say to a screen reader.
    void retranslateButtons();

    QToolButton *m_firstButton = nullptr, *m_previousButton = nullptr, *m_nextButton = nullptr, *m_lastButton = nullptr,
                *m_saveButton = nullptr, *m_newButton = nullptr, *m_deleteButton = nullptr, *m_menuButton = nullptr;
    // The form's small buttons beside the e-mail and web fields.
    QToolButton *m_mailButton = nullptr, *m_webButton = nullptr;
    // The window's keys for the tool bar's commands.
    QAction *m_firstAction = nullptr, *m_previousAction = nullptr, *m_nextAction = nullptr, *m_lastAction = nullptr,
            *m_saveAction = nullptr, *m_newAction = nullptr;
    // The keys of the mail and web buttons.
    QAction* m_mailKeyAction = nullptr;
    QAction* m_webKeyAction = nullptr;
    QMenu* m_commandMenu = nullptr;
    QAction *m_searchAction = nullptr, *m_findNextAction = nullptr, *m_settingsAction = nullptr,
            *m_calculateCostsAction = nullptr, *m_listAllAction = nullptr, *m_listExpiredAction = nullptr,
            *m_listExpiringAction = nullptr, *m_importAction = nullptr, *m_reloadAction = nullptr,
            *m_renewAction = nullptr, *m_historyAction = nullptr, *m_sendMailAction = nullptr,
            *m_openWebSiteAction = nullptr, *m_helpAction = nullptr, *m_aboutAction = nullptr, *m_quitAction = nullptr;
    QMenu* m_listMenu = nullptr;
};

} // namespace quilo
