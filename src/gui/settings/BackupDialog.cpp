/*
 * Builds and runs the backup and restore window over folders the opener sets. The constructor lays
 * the controls in a grid and wires the buttons. Each non-spontaneous show resets the restored
 * flag, fills the fields and lists the backups. The chosen backup folder is kept in
 * m_backupFolder, while currentBackupFolder reads the edit field afresh and resolves a relative
 * path against the source folder. Backing up, restoring, browsing and a finished edit each copy
 * that reading into m_backupFolder and rebuild the list. Backup and restore run inside runGuarded,
 * and the list is rebuilt whether or not they succeed.
 */
#include "gui/settings/BackupDialog.h"

#include "core/platform/TextRules.h"
#include "core/settings/DataBackup.h"
#include "gui/platform/CommandGuard.h"
#include "gui/platform/Look.h"
#include "gui/platform/Messages.h"
#include "gui/platform/Shell.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QToolButton>
#include <QUrl>

namespace quilo {

namespace {

// "2026-12-12_21-05-33" and "2026-12-12_21-05-33-2" read as "2026-12-12 21:05:33";
// any other folder name is shown as it is.
QString displayName(const QString& folderName) {
    // Built once. Groups: the date, then hour, minute and second, then an optional "-N" suffix.
    // For example, "2026-12-12_21-05-33-2" becomes "2026-12-12 21:05:33-2".
    static const QRegularExpression stamp(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})_(\\d{2})-(\\d{2})-(\\d{2})(-\\d+)?$"));
    const QRegularExpressionMatch m = stamp.match(folderName);
    if (!m.hasMatch())
        return folderName;
    // Group 5 is empty when there is no suffix, so "2026-12-12_21-05-33" gives "2026-12-12
    // 21:05:33".
    return m.captured(1) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(':') + m.captured(3) + QLatin1Char(':') +
           m.captured(4) + m.captured(5);
}

QLabel* makeLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

BackupDialog::BackupDialog(Messages& messages, Shell& shell, QWidget* parent)
    : QDialog(parent), m_messages(messages), m_shell(shell) {
    setObjectName(QStringLiteral("backupDialog"));
    setFont(tahomaFont(8));
    setFixedSize(460, 320);
    // Drops the title bar's context help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_dataFolderLabel = makeLabel(this, QStringLiteral("dataFolderLabel"));
    m_dataFolderEdit = new QLineEdit(this);
    m_dataFolderEdit->setObjectName(QStringLiteral("dataFolderEdit"));
    // The data folder is only shown here; it comes from the opener.
    makeGreyReadOnly(m_dataFolderEdit);
    m_dataFolderLabel->setBuddy(m_dataFolderEdit);
    QFrame* panelOpen = nullptr;
    m_openFolderButton = panelButton(this, QStringLiteral("openFolderButton"), &panelOpen);

    m_backupFolderLabel = makeLabel(this, QStringLiteral("backupFolderLabel"));
    m_backupFolderEdit = new QLineEdit(this);
    m_backupFolderEdit->setObjectName(QStringLiteral("backupFolderEdit"));
    m_backupFolderLabel->setBuddy(m_backupFolderEdit);
    m_browseButton = new QToolButton(this);
    m_browseButton->setObjectName(QStringLiteral("browseButton"));
    m_browseButton->setText(QStringLiteral("..."));
    m_browseButton->setAutoRaise(true);
    QFrame* panelBackup = nullptr;
    m_backUpButton = panelButton(this, QStringLiteral("backUpButton"), &panelBackup);

    m_backupsLabel = makeLabel(this, QStringLiteral("backupsLabel"));
    m_backupList = new QListWidget(this);
    m_backupList->setObjectName(QStringLiteral("backupList"));
    m_backupList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_backupsLabel->setBuddy(m_backupList);

    m_lastRestoreLabel = makeLabel(this, QStringLiteral("lastRestoreLabel"));
    m_lastRestoreLabel->setWordWrap(true);
    m_lastRestoreLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFrame* panelRestore = nullptr;
    m_restoreButton = panelButton(this, QStringLiteral("restoreButton"), &panelRestore);
    QFrame* panelClose = nullptr;
    m_closeButton = panelButton(this, QStringLiteral("closeButton"), &panelClose);

    // All four panels get one size, so the buttons line up in column 2.
    for (QFrame* panel : {panelOpen, panelBackup, panelRestore, panelClose})
        panel->setFixedSize(121, 29);
    // Enter closes the window; on a focused button it presses that button, and in the backup
    // folder field it takes the folder (keyPressEvent).
    for (QPushButton* button : {m_openFolderButton, m_backUpButton, m_restoreButton, m_closeButton})
        button->setAutoDefault(true);
    // Enter anywhere else presses Close, which accepts the dialog.
    m_closeButton->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 10, 16, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    grid->addWidget(m_dataFolderLabel, 0, 0, 1, 2);
    grid->addWidget(m_dataFolderEdit, 1, 0, 1, 2);
    grid->addWidget(panelOpen, 1, 2);
    // Empty rows 2 and 5 put 6-pixel gaps between the three groups.
    grid->addItem(new QSpacerItem(0, 6), 2, 0);
    grid->addWidget(m_backupFolderLabel, 3, 0, 1, 2);
    grid->addWidget(m_backupFolderEdit, 4, 0);
    grid->addWidget(m_browseButton, 4, 1);
    grid->addWidget(panelBackup, 4, 2);
    grid->addItem(new QSpacerItem(0, 6), 5, 0);
    grid->addWidget(m_backupsLabel, 6, 0, 1, 2);
    // The list spans rows 7 to 9. Restore sits at the top of row 7 and Close at the bottom of row
    // 10, level with the last-restore note.
    grid->addWidget(m_backupList, 7, 0, 3, 2);
    grid->addWidget(panelRestore, 7, 2, Qt::AlignTop);
    grid->addWidget(m_lastRestoreLabel, 10, 0, 1, 2);
    grid->addWidget(panelClose, 10, 2, Qt::AlignBottom);
    // Row 9 is the last row of the list's span, so extra height goes to the list.
    grid->setRowStretch(9, 1);
    // Only column 0 widens, so the edit fields take the spare width while the browse button and
    // the panels keep their size.
    grid->setColumnStretch(0, 1);

    connect(m_openFolderButton, &QPushButton::clicked, this, &BackupDialog::onOpenFolderClicked);
    connect(m_browseButton, &QToolButton::clicked, this, &BackupDialog::onBrowseClicked);
    connect(m_backUpButton, &QPushButton::clicked, this, &BackupDialog::onBackUpClicked);
    connect(m_restoreButton, &QPushButton::clicked, this, &BackupDialog::onRestoreClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &BackupDialog::onCloseClicked);
    // editingFinished fires on Enter and on focus loss. The typed folder is taken and listed in
    // both cases, which is why keyPressEvent only has to swallow Enter.
    connect(m_backupFolderEdit, &QLineEdit::editingFinished, this, [this] {
        m_backupFolder = currentBackupFolder();
        refreshList();
    });

    retranslate();
}

void BackupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events sent by the window system, such as on un-minimizing, skip the reset so that
    // typed text and the restored flag survive.
    if (!event->spontaneous())
        prepareToShow();
}

void BackupDialog::keyPressEvent(QKeyEvent* event) {
    // Enter in the backup folder field takes the folder (the field has shown its backups
    // already) and leaves the window open.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == m_backupFolderEdit) {
        // Without this return, QDialog would press the default Close button and shut the window.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void BackupDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintGradient(painter, rect());
}

void BackupDialog::prepareToShow() {
    // Reset on each showing, so wasRestored covers only this one.
    m_restored = false;
    m_dataFolderEdit->setText(m_sourceFolder);
    // A blank folder is shown as the default path. backupFolder() maps that path back to empty on
    // the way out.
    if (trimBlanks(m_backupFolder).isEmpty())
        m_backupFolder = defaultBackupFolder(m_sourceFolder);
    m_backupFolderEdit->setText(m_backupFolder);
    showLastRestore();
    refreshList();
}

void BackupDialog::retranslate() {
    setWindowTitle(tr("Backup and restore"));
    m_dataFolderLabel->setText(tr("&Data directory"));
    m_openFolderButton->setText(tr("&Open folder"));
    m_backupFolderLabel->setText(tr("Backup &folder"));
    m_browseButton->setToolTip(tr("Choose the backup folder"));
    m_browseButton->setAccessibleName(tr("Choose the backup folder"));
    m_browseButton->setAccessibleDescription(tr("Opens a folder dialog to choose where the backups are kept"));
    m_backUpButton->setText(tr("Back &up"));
    m_backupsLabel->setText(tr("&Backups"));
    // A list is not named by its label for screen readers: it gets the label's words.
    m_backupList->setAccessibleName(QString(m_backupsLabel->text()).remove(QLatin1Char('&')));
    m_restoreButton->setText(tr("&Restore"));
    m_closeButton->setText(tr("&Close"));
    // Rebuilt because both the "Last restore" pattern and "none" are translated.
    showLastRestore();
}

void BackupDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void BackupDialog::showLastRestore() {
    const QString note = trimBlanks(m_lastRestore);
    // A blank note shows as "none".
    m_lastRestoreLabel->setText(tr("Last restore: %1").arg(note.isEmpty() ? tr("none") : note));
}

QString BackupDialog::backupFolder() const {
    const QString folder = trimBlanks(m_backupFolder);
    // Both sides are cleaned, so "/d/backups/" and "/d/backups" compare equal when the default is
    // "/d/backups". The result is then empty, meaning the default folder.
    if (folder.isEmpty() || QDir::cleanPath(folder) == QDir::cleanPath(defaultBackupFolder(m_sourceFolder)))
        return {};
    return folder;
}

QString BackupDialog::currentBackupFolder() const {
    const QString typed = trimBlanks(m_backupFolderEdit->text());
    if (typed.isEmpty())
        return defaultBackupFolder(m_sourceFolder);
    // A relative folder is taken to lie in the data folder.
    return QDir::cleanPath(QDir(m_sourceFolder).absoluteFilePath(typed));
}

void BackupDialog::refreshList() {
    m_backupList->clear();
    // Reads the field, not m_backupFolder, so the list matches what is typed even before editing
    // finishes.
    for (const BackupEntry& entry : listBackups(currentBackupFolder())) {
        QStringList files;
        for (const QString& file : entry.files)
            files.append(file == dataFileNames().first() && entry.licenceBytes >= 0
                             ? file + QStringLiteral(" %1 KB").arg((entry.licenceBytes + 1023) / 1024)
                             : file);
        auto* item = new QListWidgetItem(displayName(entry.name) + QStringLiteral("   (") +
                                             files.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                         m_backupList);
        // The full path rides in UserRole, and onRestoreClicked reads it back from there rather
        // than from the display text.
        item->setData(Qt::UserRole, entry.path);
        item->setToolTip(QDir::toNativeSeparators(entry.path));
    }
}

void BackupDialog::onBackUpClicked() {
    QString made;
    // The resolved folder is written back into the field before the backup, so the field shows the
    // absolute path used. Only a true result from runGuarded leads to a message below.
    const bool done = runGuarded(this, m_messages, [&] {
        m_backupFolder = currentBackupFolder();
        m_backupFolderEdit->setText(m_backupFolder);
        made = makeBackup(m_sourceFolder, m_backupFolder, QDateTime::currentDateTime());
    });
    // The list shows what the folder holds now, whether or not the backup was made.
    refreshList();
    if (!done)
        return;
    // An empty result from makeBackup means nothing was backed up, and the user is warned.
    if (made.isEmpty())
        m_messages.warn(this, tr("The data directory holds no data to back up."));
    else
        m_messages.inform(this, tr("The data was backed up to:\n%1").arg(QDir::toNativeSeparators(made)));
}

void BackupDialog::onRestoreClicked() {
    const QListWidgetItem* item = m_backupList->currentItem();
    // A current item can remain after its selection is cleared, so both are checked.
    if (!item || !item->isSelected()) {
        m_messages.warn(this, tr("Please choose a backup in the list first."));
        return;
    }
    const QString backupPath = item->data(Qt::UserRole).toString();
    const QString backupName = QDir(backupPath).dirName();
    // The question names the target folder, the one the restore writes into. Answering no changes
    // nothing.
    if (!m_messages.ask(this, tr("Replace the data in %1 with the backup %2?\n\n"
                                 "The present data is backed up first.")
                                  .arg(QDir::toNativeSeparators(m_targetFolder), displayName(backupName))))
        return;
    QString previous;
    bool cancelled = false;
    const bool done = runGuarded(this, m_messages, [&] {
        // The hook is optional. A false answer marks the restore as cancelled, so no success
        // message follows. Since the hook runs inside the guard, an error it throws is handled
        // like any other failure.
        if (m_beforeRestore && !m_beforeRestore()) {
            cancelled = true;
            return;
        }
        // One timestamp serves both the safety backup and the note.
        const QDateTime now = QDateTime::currentDateTime();
        m_backupFolder = currentBackupFolder();
        // Keep what is about to be replaced, so that the restore can be undone.
        previous = makeBackup(m_targetFolder, m_backupFolder, now);
        restoreBackup(backupPath, m_targetFolder);
        // Set only after restoreBackup has returned; a throw leaves the flag and note unchanged.
        m_restored = true;
        m_lastRestore = restoreNote(now, backupPath, tr("%1 from %2"));
        showLastRestore();
    });
    // The list shows what the folder holds now: a failed restore may have made the safety
    // backup, or found a backup gone.
    refreshList();
    // Nothing more is said after a failure or a cancel by the hook.
    if (!done || cancelled)
        return;
    QString text = tr("The backup %1 has been restored.\n\n"
                      "The restored records and settings are loaded when the settings dialog is closed.")
                       .arg(displayName(backupName));
    // The extra sentence appears only when a safety backup was actually made.
    if (!previous.isEmpty())
        text += tr("\n\nThe previous data is kept in the backup %1.").arg(displayName(QDir(previous).dirName()));
    m_messages.inform(this, text);
}

void BackupDialog::onOpenFolderClicked() {
    // A blank data folder makes the button do nothing.
    const QString folder = trimBlanks(m_sourceFolder);
    if (folder.isEmpty())
        return;
    // The folder is passed as a file URL. Only a false result from openUrl shows the warning.
    if (!m_shell.openUrl(QUrl::fromLocalFile(folder).toString()))
        m_messages.warn(this, tr("The folder could not be opened:\n%1").arg(QDir::toNativeSeparators(folder)));
}

void BackupDialog::onBrowseClicked() {
    const QString chosen =
        QFileDialog::getExistingDirectory(this, tr("Choose the backup folder"), currentBackupFolder());
    // An empty result means the folder dialog was cancelled.
    if (chosen.isEmpty())
        return;
    m_backupFolderEdit->setText(chosen);
    // Passed through currentBackupFolder so a picked folder is cleaned the same way as a typed
    // one.
    m_backupFolder = currentBackupFolder();
    refreshList();
}

void BackupDialog::onCloseClicked() {
    accept();
}

} // namespace quilo
