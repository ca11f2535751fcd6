#pragma once

#include "core/platform/Clock.h"
#include "core/platform/Paths.h"
#include "gui/platform/Messages.h"
#include "gui/platform/Shell.h"
#include "support/TestFiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quilo::test {

// Answers questions from a script and records every message shown.
class ScriptedMessages : public Messages {
public:
    enum Kind { Ask, Inform, Warn, Error, Stop, Choose, Password };
    struct Shown {
        Kind kind;
        QString text;
    };

    // Queue the answers to the next questions (true = Yes). A question with no
    // answer queued fails the test and is answered No.
    void answer(bool yes) { m_answers.append(yes); }
    void answer(std::initializer_list<bool> answers) {
        for (bool a : answers)
            m_answers.append(a);
    }

    bool ask(QWidget* parent, const QString& text) override;
    void inform(QWidget* parent, const QString& text) override;
    void warn(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    void stop(QWidget* parent, const QString& text) override;
    // Answered from the queue of choices (an index into the answers, -1 for Cancel); a choice
    // with none queued fails the test and is answered Cancel. Shown as Choose.
    int choose(QWidget* parent, const QString& text, const QStringList& answers) override;
    void answerChoice(int index) { m_choices.append(index); }
    // Answered with `password` (empty: cancelled). Shown as Password.
    QString askPassword(QWidget* parent, const QString& text) override;
    QString password;

    const QList<Shown>& shown() const { return m_shown; }
    // The texts shown of one kind, in order.
    QStringList texts(Kind kind) const;
    int pendingAnswers() const { return int(m_answers.size() + m_choices.size()); }
    bool unexpectedQuestion() const { return m_unexpected; }
    void clear() {
        m_shown.clear();
        m_answers.clear();
        m_choices.clear();
        m_unexpected = false;
    }

private:
    QList<bool> m_answers;
    QList<int> m_choices;
    QList<Shown> m_shown;
    bool m_unexpected = false;
};

// Records what would be handed to the desktop; reports success unless told otherwise.
class RecordingShell : public Shell {
public:
    bool openUrl(const QString& url) override;
    bool startProgram(const QString& program, const QString& argument) override;
    void setClipboardText(const QString& text) override;

    QStringList openedUrls;
    QList<QPair<QString, QString>> startedPrograms;
    QString clipboard;
    bool succeed = true;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDate date) : date(date) {}
    QDate today() const override { return date; }
    QDate date;
};

// Paths inside a fresh temporary folder: <tmp>/appdata is the application data folder,
// <tmp>/program/ the program folder. The mail client candidate is empty unless set.
class TempPaths : public Paths {
public:
    TempPaths();
    QString appDataFolder() const override { return root() + QStringLiteral("/appdata"); }
    QString programDir() const override { return root() + QStringLiteral("/program/"); }
    QString mailClientCandidate() const override { return mailClient; }
    QString programFile() const override { return programDir() + QStringLiteral("quilo"); }

    QString root() const { return m_dir.path(); }
    QString licenceFile() const { return licenceFilePath(dataFolder()); }
    QString settingsFile() const { return settingsFilePath(dataFolder()); }

    QString mailClient;

private:
    QTemporaryDir m_dir;
};

} // namespace quilo::test
