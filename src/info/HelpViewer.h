#pragma once

#include "info/ChmFile.h"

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
    void ShowHelp(const QString& chmPath, int context);

    // The program's current help file, set whenever the interface language is applied,
    // and showing one of its topics (F1 in a window: ShowContext(its topic)).
    void SetHelpFile(const QString& chmPath) { m_helpFile = chmPath; }
    QString HelpFile() const { return m_helpFile; }
    void ShowContext(int context) { ShowHelp(m_helpFile, context); }

    // The page on show ("/index.html"); empty while the window shows a message.
    QString CurrentPage() const;
    // The message on show; empty while a page shows.
    QString Message() const { return m_message; }

    HelpBrowser* Browser() const { return m_browser; }
    QAction* BackAction() const { return m_back; }
    QAction* ForwardAction() const { return m_forward; }
    QAction* HomeAction() const { return m_home; }

private:
    void ShowMessage(const QString& text);
    void OpenLink(const QUrl& url);
    void GoHome();
    void ApplyTexts();
    void KeepUsableOverModalWindow();

    ChmFile m_file;
    QString m_helpFile;
    QString m_message;
    int m_generation = 0;
    bool m_placed = false;
    QToolBar* m_toolBar = nullptr;
    HelpBrowser* m_browser = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
    QAction* m_home = nullptr;
};

} // namespace quilo
