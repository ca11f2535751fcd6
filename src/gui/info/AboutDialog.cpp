#include "gui/info/AboutDialog.h"

#include "gui/platform/Look.h"
#include "gui/platform/Shell.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace quilo {

namespace {

// The button panel takes the bottom 38 pixels, from y = 207.
constexpr int ClientWidth = 244;
constexpr int ClientHeight = 245;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    return label;
}

// Places a label at `top`, as wide as its text, centred across the box.
void centreLabel(QLabel* label, int top) {
    // Example: a label 100 pixels wide lands at x = (244 - 100) / 2 = 72.
    label->adjustSize();
    label->move((ClientWidth - label->width()) / 2, top);
}

} // namespace

AboutDialog::AboutDialog(Shell& shell, QWidget* parent) : QDialog(parent), m_shell(shell) {
    setObjectName(QStringLiteral("aboutDialog"));
    // Only a title and a close button; the fixed-size hint leaves no resize border on Windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(tahomaFont(8));

    const QFont text = tahomaPixelFont(12);

    m_contentPanel = new QFrame(this);
    m_contentPanel->setObjectName(QStringLiteral("contentPanel"));
    m_contentPanel->setFrameShape(QFrame::NoFrame);
    m_contentPanel->setGeometry(0, 0, ClientWidth, ClientHeight);

    m_background = new GradientWidget(m_contentPanel);
    m_background->setObjectName(QStringLiteral("background"));
    m_background->setGeometry(m_contentPanel->rect());

    m_logo = new QLabel(m_contentPanel);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setPixmap(QPixmap(QStringLiteral(":/info/logo.png")));
    // A 195 by 65 logo at x = (244 - 195) / 2 = 24.
    m_logo->setGeometry((ClientWidth - 195) / 2, 10, 195, 65);

    QFont nameFont = tahomaPixelFont(21);
    nameFont.setBold(true);
    m_productNameLabel = makeLabel(m_contentPanel, "productNameLabel", QStringLiteral("Quilo SW"), nameFont);
    QPalette namePalette = m_productNameLabel->palette();
    namePalette.setColor(QPalette::WindowText, QColor(79, 0, 79));
    m_productNameLabel->setPalette(namePalette);
    m_productNameLabel->setAlignment(Qt::AlignCenter);
    // Spans the whole width and is centred by its alignment, not by centreLabel.
    m_productNameLabel->setGeometry(0, 80, ClientWidth, 30);

    m_releaseLabel = makeLabel(m_contentPanel, "releaseLabel", QStringLiteral("Release"), text);
    // Left empty here; the retranslate call below fills it through setVersionText, with "Not
    // available" until a version is set.
    m_versionLabel = makeLabel(m_contentPanel, "versionLabel", QString(), text);

    m_copyrightLabel = makeLabel(m_contentPanel, "copyrightLabel", QStringLiteral("Copyright ©"), text);
    m_publisherLabel = makeLabel(m_contentPanel, "publisherLabel", QStringLiteral("Quilo Software"), text);

    m_rightsLabel = makeLabel(m_contentPanel, "rightsLabel", QString(), text);
    m_rightsLabel->setAlignment(Qt::AlignCenter);
    m_rightsLabel->setGeometry(0, 156, ClientWidth, 18);

    QFont linkFont = text;
    linkFont.setUnderline(true);
    m_linkLabel = makeLabel(m_contentPanel, "linkLabel", QStringLiteral("www.quilo.example"), linkFont);
    QPalette linkPalette = m_linkLabel->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_linkLabel->setPalette(linkPalette);
    // Without tracking, MouseMove would reach the filter only while a button is held, so hovering
    // would not bring the hand.
    m_linkLabel->setMouseTracking(true);
    m_linkLabel->installEventFilter(this);
    centreLabel(m_linkLabel, 180);

    m_buttonPanel = new QFrame(m_contentPanel);
    m_buttonPanel->setObjectName(QStringLiteral("buttonPanel"));
    m_buttonPanel->setFrameShape(QFrame::StyledPanel);
    m_buttonPanel->setFrameShadow(QFrame::Raised);
    m_buttonPanel->setGeometry(0, ClientHeight - 38, ClientWidth, 38);

    m_okButton = new QPushButton(m_buttonPanel);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setFlat(true);
    m_okButton->setAutoDefault(true);
    m_okButton->setDefault(true); // Enter closes the box, as Escape does
    m_okButton->setFont(text);
    // Fills the panel less 6 pixels on each side: 244 - 12 = 232 wide.
    m_okButton->setGeometry(6, 5, ClientWidth - 12, 28);
    connect(m_okButton, &QPushButton::clicked, this, &AboutDialog::onOkClicked);

    retranslate();
}

AboutDialog::~AboutDialog() = default;

QString AboutDialog::publisherUrl() {
    return QStringLiteral("https://quilo.example/");
}

// The raw text is kept so that retranslate can re-apply it; the label's width changes, so the line
// is centred again.
void AboutDialog::setVersionText(const QString& text) {
    m_versionText = text;
    m_versionLabel->setText(text.isEmpty() ? tr("Not available") : text);
    placeVersionLine();
}

void AboutDialog::retranslate() {
    setWindowTitle(tr("About..."));
    m_rightsLabel->setText(tr("All rights reserved"));
    m_okButton->setText(tr("&OK"));
    m_logo->setAccessibleName(tr("Quilo logo"));
    // Passing the stored text back lets "Not available" follow the language and re-centres the
    // line.
    setVersionText(m_versionText);
}

void AboutDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void AboutDialog::prepareToShow() {
    placeVersionLine();
    centreOverParent();
}

void AboutDialog::placeVersionLine() {
    // "Release" and the version read as one line, centred as a whole; likewise the
    // publisher's notice.
    const auto centrePair = [](QLabel* first, QLabel* second, int top) {
        first->adjustSize();
        second->adjustSize();
        // Example: "Release" 40 wide, a space 3, the version 30: width 73, left (244 - 73) / 2 =
        // 85, version at 85 + 40 + 3 = 128.
        const int gap = first->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        const int width = first->width() + gap + second->width();
        const int left = (ClientWidth - width) / 2;
        first->move(left, top);
        second->move(left + first->width() + gap, top);
    };
    centrePair(m_releaseLabel, m_versionLabel, 114);
    centrePair(m_copyrightLabel, m_publisherLabel, 136);
}

void AboutDialog::centreOverParent() {
    // Centres on the top-level window holding the parent, frames included; without a parent the
    // box stays where it is.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    const QRect area = owner->frameGeometry();
    const QSize outer = frameGeometry().size();
    move(area.center().x() - outer.width() / 2, area.center().y() - outer.height() / 2);
}

void AboutDialog::onOkClicked() {
    close();
}

void AboutDialog::onLinkClicked() {
    openUrl(publisherUrl());
    close();
}

void AboutDialog::onLinkHovered() {
    m_hand.set();
}

void AboutDialog::onLinkLeft() {
    m_hand.reset();
}

void AboutDialog::openUrl(const QString& url) {
    m_shell.openUrl(url);
}

void AboutDialog::showEvent(QShowEvent* event) {
    // Runs on every showing, the window system's too, and before the base class handles it.
    prepareToShow();
    QDialog::showEvent(event);
}

void AboutDialog::hideEvent(QHideEvent* event) {
    // A box that closes under the mouse gets no leave event: the hand goes with it.
    m_hand.reset();
    QDialog::hideEvent(event);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_linkLabel) {
        switch (event->type()) {
        case QEvent::MouseMove:
            onLinkHovered();
            break;
        case QEvent::Leave:
            onLinkLeft();
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Counts only a left button released inside the label, so a press dragged off the link
            // opens nothing; the event is then consumed.
            if (mouse->button() == Qt::LeftButton && m_linkLabel->rect().contains(mouse->position().toPoint())) {
                onLinkClicked();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    // Every other event, and every other watched object, goes on to the base class.
    return QDialog::eventFilter(watched, event);
}

} // namespace quilo
