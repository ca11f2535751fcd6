#include "gui/info/HelpViewer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QLocale>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace quilo {

namespace {

const QString PageScheme = QStringLiteral("chm");

} // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("browser"));
    // Links are followed by the help window itself: pages of the help file only.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void HelpBrowser::setFile(const ChmFile* file, const QString& host) {
    m_file = file;
    m_host = host;
    m_lastPage = QUrl();
}

QUrl HelpBrowser::pageUrl(const QString& objectPath) const {
    QUrl url;
    url.setScheme(PageScheme);
    url.setHost(m_host);
    url.setPath(ChmFile::cleanPath(objectPath));
    return url;
}

std::optional<QByteArray> HelpBrowser::readObject(int type, const QUrl& name) {
    QUrl url = name;
    if (url.isRelative())
        url = (m_lastPage.isValid() ? m_lastPage : source()).resolved(name);
    if (!m_file || !m_file->isOpen() || url.scheme() != PageScheme || url.host() != m_host || m_host.isEmpty())
        return std::nullopt;
    std::optional<QByteArray> bytes = m_file->read(url.path(QUrl::FullyDecoded));
    if (bytes && type == QTextDocument::HtmlResource)
        m_lastPage = url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery);
    return bytes;
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    // Only pages and pictures of the open help file are shown; nothing is read from the
    // disk or fetched from anywhere else, and the addresses of an earlier file lead nowhere.
    // Every resource is answered with data of its kind, never with nothing and never with
    // a picture that does not decode: the text document would then read a local file of
    // that name itself (a picture even by a plain path, absolute or relative to the
    // working folder), and a pipe of that name would stop the program.
    const std::optional<QByteArray> bytes = readObject(type, name);
    switch (type) {
    case QTextDocument::ImageResource: {
        QImage picture;
        if (bytes)
            picture.loadFromData(*bytes);
        if (picture.isNull()) {
            picture = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
        }
        return picture;
    }
    case QTextDocument::HtmlResource:
    case QTextDocument::MarkdownResource:
        // A page's bytes go to the document as they are, which reads their character set.
        return bytes ? QVariant(*bytes) : QVariant(QStringLiteral(""));
    case QTextDocument::StyleSheetResource:
        return bytes ? QString::fromUtf8(*bytes) : QStringLiteral("");
    default:
        return bytes.value_or(QByteArray(""));
    }
}

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("helpViewer"));
    resize(780, 600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setMovable(false);
    m_backAction = m_toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QString());
    m_forwardAction = m_toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QString());
    m_homeAction = m_toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QString());
    m_backAction->setObjectName(QStringLiteral("backAction"));
    m_forwardAction->setObjectName(QStringLiteral("forwardAction"));
    m_homeAction->setObjectName(QStringLiteral("homeAction"));
    // Alt+Left and Alt+Right are the page area's own keys for Back and Forward.
    m_backAction->setEnabled(false);
    m_forwardAction->setEnabled(false);
    m_homeAction->setEnabled(false);

    m_browser = new HelpBrowser(this);
    m_browser->document()->setDocumentMargin(12);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_browser, 1);

    connect(m_backAction, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forwardAction, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_homeAction, &QAction::triggered, this, &HelpViewer::goHome);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_backAction, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forwardAction, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpViewer::openLink);

    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    retranslate();
}

HelpViewer::~HelpViewer() {
    m_browser->setFile(nullptr, QString());
}

void HelpViewer::retranslate() {
    m_backAction->setText(tr("Back"));
    m_forwardAction->setText(tr("Forward"));
    m_homeAction->setText(tr("Home"));
    m_browser->setAccessibleName(tr("Help page"));
    if (!m_file.isOpen())
        setWindowTitle(tr("Help"));
}

void HelpViewer::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void HelpViewer::showHelp(const QString& chmPath, int context) {
    // Every request reads the file afresh and starts a new history; addresses of the
    // file shown before carry another host and lead nowhere.
    ++m_generation;
    m_browser->setFile(nullptr, QString());
    m_file.close();
    m_homeAction->setEnabled(false);
    retranslate();

    const QString shownName = QDir::toNativeSeparators(chmPath);
    if (!m_file.open(chmPath)) {
        if (QFileInfo(chmPath).isFile())
            showMessage(tr("The help file \"%1\" cannot be read: it is not a valid help file.").arg(shownName));
        else
            showMessage(tr("The help file \"%1\" was not found.").arg(shownName));
    } else {
        const QString title = m_file.title();
        setWindowTitle(title.isEmpty() ? tr("Help") : title);
        m_browser->setFile(&m_file, QStringLiteral("help%1").arg(m_generation));
        m_homeAction->setEnabled(true);
        const QString page = m_file.pageForContext(context);
        if (page.isEmpty()) {
            showMessage(tr("The help file \"%2\" has no help topic %1.").arg(context).arg(shownName));
        } else {
            m_message.clear();
            m_browser->setSource(m_browser->pageUrl(page), QTextDocument::HtmlResource);
            m_browser->clearHistory();
        }
    }

    keepUsableOverModalWindow();
    show();
    if (!m_placed) {
        // The first time, the window opens centred over the window it belongs to, inside
        // the screen; after that it stays where the user put it.
        m_placed = true;
        if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
            const QSize outer = frameGeometry().size();
            QRect place(QPoint(0, 0), outer);
            place.moveCenter(owner->frameGeometry().center());
            if (const QScreen* screen = owner->screen()) {
                const QRect area = screen->availableGeometry();
                place.moveLeft(std::max(area.left(), std::min(place.left(), area.right() + 1 - outer.width())));
                place.moveTop(std::max(area.top(), std::min(place.top(), area.bottom() + 1 - outer.height())));
            }
            move(place.topLeft());
        }
    }
    raise();
    activateWindow();
}

void HelpViewer::keepUsableOverModalWindow() {
    // Help asked for from a modal dialog must not be blocked by that dialog: the window
    // then belongs to the dialog while it is open, otherwise to its own parent.
    createWinId();
    QWindow* handle = windowHandle();
    if (!handle)
        return;
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this && !isAncestorOf(modal))
        owner = modal;
    if (owner)
        owner->createWinId();
    handle->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

void HelpViewer::showMessage(const QString& text) {
    m_message = text;
    m_browser->setHtml(
        QStringLiteral("<html><body style=\"font-family: sans-serif\"><h3>%1</h3><p>%2</p></body></html>")
            .arg(tr("Help").toHtmlEscaped(), text.toHtmlEscaped()));
    m_browser->clearHistory();
    m_backAction->setEnabled(false);
    m_forwardAction->setEnabled(false);
}

QString HelpViewer::currentPage() const {
    if (!m_message.isEmpty() || !m_file.isOpen())
        return {};
    const QUrl source = m_browser->source();
    if (source.scheme() != PageScheme || source.host() != m_browser->host())
        return {};
    return source.path(QUrl::FullyDecoded);
}

void HelpViewer::openLink(const QUrl& url) {
    if (!m_file.isOpen() || url.scheme() != PageScheme || url.host() != m_browser->host())
        return; // links that leave the help file are not followed
    if (!m_file.contains(url.path(QUrl::FullyDecoded)))
        return;
    m_message.clear();
    m_browser->setSource(url, QTextDocument::HtmlResource);
}

void HelpViewer::goHome() {
    const QString page = m_file.defaultTopic();
    if (page.isEmpty())
        return;
    m_message.clear();
    m_browser->setSource(m_browser->pageUrl(page), QTextDocument::HtmlResource);
}

} // namespace quilo
