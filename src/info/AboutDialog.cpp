#include "info/AboutDialog.h"

#include "platform/Look.h"
#include "platform/Shell.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace quilo {

namespace {

// Client size in pixels. Every horizontal centring here is (ClientWidth - width) / 2, so the
// 195-pixel logo starts at x 24.
constexpr int ClientWidth = 244;
constexpr int ClientHeight = 245;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    return label;
}

// Places a label at `top`, as wide as its text, centred across the box.
void CentreLabel(QLabel* label, int top) {
    // adjustSize must come first, since width() is the text's width only after it; a 156-pixel
    // text then lands at x (244 - 156) / 2 = 44.
    label->adjustSize();
    label->move((ClientWidth - label->width()) / 2, top);
}

} // namespace

AboutDialog::AboutDialog(Shell& shell, QWidget* parent) : QDialog(parent), m_shell(shell) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Nothing here is in a layout, so the fixed size keeps every hand-set coordinate inside the
    // box.
    setFixedSize(ClientWidth, ClientHeight);
    setFont(TahomaFont(8));
    setWindowTitle(QStringLiteral("About..."));

    const QFont text = TahomaPixelFont(12);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setGeometry(0, 0, ClientWidth, ClientHeight);

    JvGradient7 = new GradientWidget(Panel1);
    JvGradient7->setObjectName(QStringLiteral("JvGradient7"));
    // Created before the other children of Panel1, so they stack above it and the gradient stays
    // the background.
    JvGradient7->setGeometry(Panel1->rect());

    Image2 = new QLabel(Panel1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(QPixmap(QStringLiteral(":/info/logo.png")));
    Image2->setGeometry((ClientWidth - 195) / 2, 10, 195, 65);

    QFont nameFont = TahomaPixelFont(21);
    nameFont.setBold(true);
    Label1 = MakeLabel(Panel1, "Label1", QStringLiteral("Quilo SW"), nameFont);
    QPalette namePalette = Label1->palette();
    namePalette.setColor(QPalette::WindowText, QColor(79, 0, 79));
    Label1->setPalette(namePalette);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(0, 80, ClientWidth, 30);

    LabelRelease = MakeLabel(Panel1, "LabelRelease", QStringLiteral("Release"), text);
    // Starts empty; the caller sets the text before showing, and PlaceVersionLine then places it
    // next to "Release" by its width.
    LabelVersion = MakeLabel(Panel1, "LabelVersion", QString(), text);

    Label2 = MakeLabel(Panel1, "Label2", QStringLiteral("Copyright ©"), text);
    Label3 = MakeLabel(Panel1, "Label3", QStringLiteral("Quilo Software"), text);

    Label6 = MakeLabel(Panel1, "Label6", QStringLiteral("All rights reserved"), text);
    Label6->setAlignment(Qt::AlignCenter);
    Label6->setGeometry(0, 156, ClientWidth, 18);

    QFont linkFont = text;
    linkFont.setUnderline(true);
    Label5 = MakeLabel(Panel1, "Label5", QStringLiteral("www.quilo.example"), linkFont);
    QPalette linkPalette = Label5->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label5->setPalette(linkPalette);
    Label5->setMouseTracking(true);
    // Mouse tracking makes move events arrive without a pressed button, so the hand appears on
    // hover; the dialog's filter handles them.
    Label5->installEventFilter(this);
    CentreLabel(Label5, 180);

    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setFrameShadow(QFrame::Raised);
    // The button strip is the bottom 38 pixels: its top is 245 - 38 = 207.
    Panel2->setGeometry(0, ClientHeight - 38, ClientWidth, 38);

    SpeedButton1 = new QPushButton(QStringLiteral("OK"), Panel2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setAutoDefault(false);
    SpeedButton1->setFont(text);
    SpeedButton1->setGeometry(6, 5, ClientWidth - 12, 28);
    connect(SpeedButton1, &QPushButton::clicked, this, &AboutDialog::SpeedButton1Click);

    PlaceVersionLine();
}

AboutDialog::~AboutDialog() = default;

QString AboutDialog::PublisherUrl() { return QStringLiteral("https://quilo.example/"); }

void AboutDialog::FormShow() {
    // Read on every showing, so a flag set between openings takes effect the next time.
    const bool german = ALanguage == 0;
    setWindowTitle(german ? QStringLiteral("Über...") : QStringLiteral("About..."));
    Label6->setText(german ? QStringLiteral("Alle Rechte vorbehalten") : QStringLiteral("All rights reserved"));
    PlaceVersionLine();
    CentreOverParent();
}

void AboutDialog::PlaceVersionLine() {
    // "Release" and the version read as one line, centred as a whole; likewise the
    // publisher's notice.
    const auto centrePair = [](QLabel* first, QLabel* second, int top) {
        first->adjustSize();
        second->adjustSize();
        // The gap is one space in the first label's font. With widths 50 and 30 and a 4-pixel
        // space, the pair is 84 wide and starts at (244 - 84) / 2 = 80, and the second label
        // starts at 80 + 50 + 4 = 134.
        const int gap = first->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        const int width = first->width() + gap + second->width();
        const int left = (ClientWidth - width) / 2;
        first->move(left, top);
        second->move(left + first->width() + gap, top);
    };
    centrePair(LabelRelease, LabelVersion, 114);
    centrePair(Label2, Label3, 136);
}

void AboutDialog::CentreOverParent() {
    // The parent's top-level window is the owner; with no parent the box keeps the place the
    // window system gives it.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    const QRect area = owner->frameGeometry();
    const QSize outer = frameGeometry().size();
    // Frame sizes are used on both sides, so the box's outer centre meets the owner window's outer
    // centre.
    move(area.center().x() - outer.width() / 2, area.center().y() - outer.height() / 2);
}

void AboutDialog::SpeedButton1Click() { close(); }

void AboutDialog::Label5Click() {
    // Opens the fixed publisher address, not the label's text, and closes the box whether or not
    // anything opened.
    OpenUrl(PublisherUrl());
    close();
}

void AboutDialog::Label5MouseMove() { m_hand.set(); }

void AboutDialog::Label5MouseLeave() { m_hand.reset(); }

void AboutDialog::OpenUrl(const QString& url) { m_shell.openUrl(url); }

void AboutDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void AboutDialog::hideEvent(QHideEvent* event) {
    // A box that closes under the mouse gets no leave event: the hand goes with it.
    m_hand.reset();
    QDialog::hideEvent(event);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label5) {
        switch (event->type()) {
        case QEvent::MouseMove:
            Label5MouseMove();
            break;
        case QEvent::Leave:
            Label5MouseLeave();
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a left release still inside the label counts, so pressing and then dragging off
            // it cancels; the handled release is swallowed and goes no further.
            if (mouse->button() == Qt::LeftButton && Label5->rect().contains(mouse->position().toPoint())) {
                Label5Click();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quilo
