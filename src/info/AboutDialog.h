#pragma once

#include "info/HandCursor.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace quilo {
class GradientWidget;
class Shell;

// The About box: product name, the program's file version and a link to the publisher's
// web site. Created once and reused: before each opening the caller puts the version text
// into LabelVersion and the language flag into ALanguage, then shows it modally.
// OpenUrl works whenever the box exists, shown or not.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(Shell& shell, QWidget* parent = nullptr);
    ~AboutDialog() override;

    // The language of the box's texts: 0 German, any other value English.
    int ALanguage = 1;

    // The publisher's web site that the link line opens.
    static QString PublisherUrl();

    // Handlers.
    void FormShow();
    void SpeedButton1Click();
    void Label5Click();
    void Label5MouseMove();
    void Label5MouseLeave();

    // Hands a web address to the desktop's handler. Nothing is reported when nothing opens.
    void OpenUrl(const QString& url);

    // Named controls, top to bottom.
    QFrame* Panel1 = nullptr;
    GradientWidget* JvGradient7 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LabelRelease = nullptr;
    QLabel* LabelVersion = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label5 = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CentreOverParent();
    void PlaceVersionLine();

    Shell& m_shell;
    HandCursor m_hand;
};

} // namespace quilo
