/*
 * Implements the test doubles. ScriptedMessages logs every call as a Shown entry in m_shown; for
 * ask and choose it also takes the front of its queue, and an empty queue sets m_unexpected and
 * writes a warning. RecordingShell appends each request to its public lists and returns its
 * succeed flag. TempPaths makes its two folders when it is built.
 */
#include "support/TestDoubles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace quilo::test {

bool ScriptedMessages::ask(QWidget*, const QString& text) {
    m_shown.append({Ask, text});
    // The question is already logged above, so a test can still see which text came unanswered.
    if (m_answers.isEmpty()) {
        m_unexpected = true;
        qWarning("Unexpected question: %s", qPrintable(text));
        return false;
    }
    return m_answers.takeFirst();
}

void ScriptedMessages::inform(QWidget*, const QString& text) {
    m_shown.append({Inform, text});
}
void ScriptedMessages::warn(QWidget*, const QString& text) {
    m_shown.append({Warn, text});
}
void ScriptedMessages::error(QWidget*, const QString& text) {
    m_shown.append({Error, text});
}
void ScriptedMessages::stop(QWidget*, const QString& text) {
    m_shown.append({Stop, text});
}

int ScriptedMessages::choose(QWidget*, const QString& text, const QStringList&) {
    m_shown.append({Choose, text});
    if (m_choices.isEmpty()) {
        m_unexpected = true;
        qWarning("Unexpected choice: %s", qPrintable(text));
        return -1;
    }
    return m_choices.takeFirst();
}

QString ScriptedMessages::askPassword(QWidget*, const QString& text) {
    m_shown.append({Password, text});
    // The password is returned as set and not used up, so every prompt gets the same text until
    // the test changes it.
    return password;
}

QStringList ScriptedMessages::texts(Kind kind) const {
    QStringList result;
    for (const Shown& s : m_shown)
        if (s.kind == kind)
            result.append(s.text);
    return result;
}

bool RecordingShell::openUrl(const QString& url) {
    openedUrls.append(url);
    return succeed;
}

bool RecordingShell::startProgram(const QString& program, const QString& argument) {
    startedPrograms.append({program, argument});
    return succeed;
}

void RecordingShell::setClipboardText(const QString& text) {
    clipboard = text;
}

TempPaths::TempPaths() {
    // Made at construction so code under test can write into them at once; mkpath also succeeds
    // when the folder exists.
    QDir().mkpath(appDataFolder());
    QDir().mkpath(programDir());
}

} // namespace quilo::test
