#pragma once

#include "gui/info/HandCursor.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace quilo {
class GradientWidget;
class Shell;

// The About box: product name, the program's file version and a link to the publisher's
// web site. Created once and reused: before each opening the caller sets the version text,
// then shows it modally. openUrl works whenever the box exists, shown
// or not.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(Shell& shell, QWidget* parent = nullptr);
    ~AboutDialog() override;

    // The version shown after "Release"; empty: the version is not available (said so).
    void setVersionText(const QString& text);

    // The publisher's web site that the link line opens.
    static QString publisherUrl();

    // Hands a web address to the desktop's handler. Nothing is reported when nothing opens.
    void openUrl(const QString& url);

public Q_SLOTS:
    void onOkClicked();
    void onLinkClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Sets the texts and places the box over its owner; runs each time it is shown.
    void prepareToShow();
    // Sets the texts in the interface language.
    void retranslate();
    void onLinkHovered();
    void onLinkLeft();
    void centreOverParent();
    void placeVersionLine();

    Shell& m_shell;
    HandCursor m_hand;
    QString m_versionText;

    // Controls, top to bottom.
    QFrame* m_contentPanel = nullptr;
    GradientWidget* m_background = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_productNameLabel = nullptr;
    QLabel* m_releaseLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_copyrightLabel = nullptr;
    QLabel* m_publisherLabel = nullptr;
    QLabel* m_rightsLabel = nullptr;
    QLabel* m_linkLabel = nullptr;
    QFrame* m_buttonPanel = nullptr;
    QPushButton* m_okButton = nullptr;
};

} // namespace quilo
