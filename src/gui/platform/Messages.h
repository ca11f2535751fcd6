#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace quilo {

// The message boxes the program shows. Questions are Yes/No boxes captioned "Quilo"
// with a question icon; notices are the standard boxes with one OK button.
class Messages {
public:
    virtual ~Messages() = default;
    // Yes/No question; true for Yes.
    virtual bool ask(QWidget* parent, const QString& text) = 0;
    virtual void inform(QWidget* parent, const QString& text) = 0;
    virtual void warn(QWidget* parent, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& text) = 0;
    // The general error report: a stop icon and the error's text.
    virtual void stop(QWidget* parent, const QString& text) = 0;
    // A warning with a choice of answers (button texts, the first one the default) and
    // Cancel; returns the index of the answer, or -1 for Cancel (also Escape and the close box).
    virtual int choose(QWidget* parent, const QString& text, const QStringList& answers) = 0;
    // Asks for a password, typed unseen; empty when the user cancels.
    virtual QString askPassword(QWidget* parent, const QString& text) = 0;
};

class BoxMessages : public Messages {
public:
    bool ask(QWidget* parent, const QString& text) override;
    void inform(QWidget* parent, const QString& text) override;
    void warn(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    void stop(QWidget* parent, const QString& text) override;
    int choose(QWidget* parent, const QString& text, const QStringList& answers) override;
    QString askPassword(QWidget* parent, const QString& text) override;
};

} // namespace quilo
