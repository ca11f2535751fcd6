#pragma once

#include "gui/info/ChmFile.h"

#include <QByteArray>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <optional>

class QAction;
class QToolBar;

namespace quilo {

// The page area of the help window: loads pages and pictures from the open help file.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);

    // The file the pages come from and the address host that names it.
    void setFile(const ChmFile* file, const QString& host);
    QString host() const { return m_host; }
    // The address of a page of the current file.
    QUrl pageUrl(const QString& objectPath) const;

    QVariant loadResource(int type, const QUrl& name) override;

private:
    // The bytes of the help file object that `name` leads to, if it leads to one.
    std::optional<QByteArray> readObject(int type, const QUrl& name);

    const ChmFile* m_file = nullptr;
    QString m_host;
    QUrl m_lastPage;
};

// The help window: shows the pages of a compiled help file (.chm) at a help context
// number, with working links between the pages and Back, Forward and Home. It is not
// modal and stays open beside the program; the program keeps one of it and shows every
// help request in it. A help file that is missing or unreadable, or that has no page for
// the number, is reported in the window itself. Its own texts follow the system's
// language, as a system help viewer's do.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);
    ~HelpViewer() override;

    // Opens the help file at `chmPath` (read afresh) and shows the page of `context`.
    void showHelp(const QString& chmPath, int context);

    // The program's current help file, set whenever the interface language is applied,
    // and showing one of its topics (F1 in a window: showContext(its topic)).
    void setHelpFile(const QString& chmPath) { m_helpFile = chmPath; }
    QString helpFile() const { return m_helpFile; }
    void showContext(int context) { showHelp(m_helpFile, context); }

    // The page on show ("/index.html"); empty while the window shows a message.
    QString currentPage() const;
    // The message on show; empty while a page shows.
    QString message() const { return m_message; }

    HelpBrowser* browser() const { return m_browser; }
    QAction* backAction() const { return m_backAction; }
    QAction* forwardAction() const { return m_forwardAction; }
    QAction* homeAction() const { return m_homeAction; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showMessage(const QString& text);
    void openLink(const QUrl& url);
    void goHome();
    void retranslate();
    void keepUsableOverModalWindow();

    ChmFile m_file;
    QString m_helpFile;
    QString m_message;
    int m_generation = 0;
    bool m_placed = false;
    QToolBar* m_toolBar = nullptr;
    HelpBrowser* m_browser = nullptr;
    QAction* m_backAction = nullptr;
    QAction* m_forwardAction = nullptr;
    QAction* m_homeAction = nullptr;
};

} // namespace quilo
