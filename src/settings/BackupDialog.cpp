/*
 * Lets the user back up the data directory into a backup folder and restore one of the backups
 * listed there. Fields carry the state: SourceFolder is backed up, TargetFolder is restored into,
 * BackupFolder remembers the chosen folder, LastRestore and Restored report the last restore, and
 * Language picks German (0) or English texts. Each programmatic showing refills the fields and the
 * list. Backup and restore run inside Guarded, and the list is then rebuilt from the folder.
 * Restoring first backs up TargetFolder and can be stopped by the BeforeRestore callback.
 */
#include "settings/BackupDialog.h"

#include "platform/CommandGuard.h"
#include "platform/Look.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "records/LicenceLine.h"
#include "settings/DataBackup.h"
#include "settings/FormParts.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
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

// The texts of one language; lastRestore, backedUp, askRestore, restored, previousKept and
// openFailed take %1, and askRestore also takes %2.
struct BackupTexts {
    QString caption, dataDirectory, openFolder, backupFolder, chooseFolder, backUp, backups, restore, close,
        lastRestore, none;
    QString backedUp, nothingToBackUp, chooseBackup, askRestore, restored, previousKept, openFailed;
};

// Both tables are built once on first use and live until the program ends, so the returned
// reference stays valid.
const BackupTexts& Texts(int language) {
    static const BackupTexts german{
        QStringLiteral("Datensicherung"),
        QStringLiteral("Datenverzeichnis"),
        QStringLiteral("Ordner öffnen"),
        QStringLiteral("Sicherungsordner"),
        QStringLiteral("Sicherungsordner wählen"),
        QStringLiteral("Sichern"),
        QStringLiteral("Vorhandene Sicherungen"),
        QStringLiteral("Wiederherstellen"),
        QStringLiteral("Schliessen"),
        QStringLiteral("Letzte Wiederherstellung: %1"),
        QStringLiteral("keine"),
        QStringLiteral("Die Daten wurden gesichert in:\n%1"),
        QStringLiteral("Im Datenverzeichnis liegen keine Daten zum Sichern."),
        QStringLiteral("Bitte zuerst eine Sicherung in der Liste auswählen."),
        QStringLiteral("Die Daten in %1 durch die Sicherung %2 ersetzen?\n\n"
                       "Die jetzigen Daten werden vorher gesichert."),
        QStringLiteral("Die Sicherung %1 wurde wiederhergestellt.\n\n"
                       "Die wiederhergestellten Datensätze und Einstellungen werden geladen, sobald die "
                       "Einstellungen geschlossen werden."),
        QStringLiteral("\n\nDie vorherigen Daten liegen in der Sicherung %1."),
        QStringLiteral("Das Verzeichnis konnte nicht geöffnet werden:\n%1"),
    };
    static const BackupTexts english{
        QStringLiteral("Backup and restore"),
        QStringLiteral("Data directory"),
        QStringLiteral("Open folder"),
        QStringLiteral("Backup folder"),
        QStringLiteral("Choose the backup folder"),
        QStringLiteral("Back up"),
        QStringLiteral("Backups"),
        QStringLiteral("Restore"),
        QStringLiteral("Close"),
        QStringLiteral("Last restore: %1"),
        QStringLiteral("none"),
        QStringLiteral("The data was backed up to:\n%1"),
        QStringLiteral("The data directory holds no data to back up."),
        QStringLiteral("Please choose a backup in the list first."),
        QStringLiteral("Replace the data in %1 with the backup %2?\n\n"
                       "The present data is backed up first."),
        QStringLiteral("The backup %1 has been restored.\n\n"
                       "The restored records and settings are loaded when the settings dialog is closed."),
        QStringLiteral("\n\nThe previous data is kept in the backup %1."),
        QStringLiteral("The folder could not be opened:\n%1"),
    };
    // 0 gives German; any other value gives English.
    return language == 0 ? german : english;
}

// "2026-12-12_21-05-33" and "2026-12-12_21-05-33-2" read as "2026-12-12 21:05:33";
// any other folder name is shown as it is.
QString DisplayName(const QString& folderName) {
    // Built once; the optional group 5 keeps a trailing dash and number exactly as it stands.
    static const QRegularExpression stamp(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})_(\\d{2})-(\\d{2})-(\\d{2})(-\\d+)?$"));
    const QRegularExpressionMatch m = stamp.match(folderName);
    if (!m.hasMatch())
        return folderName;
    // Example: 2026-12-12_21-05-33-2 gives 2026-12-12 21:05:33-2; without a suffix, captured(5) is
    // empty.
    return m.captured(1) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(':') + m.captured(3) + QLatin1Char(':') +
           m.captured(4) + m.captured(5);
}

QLabel* MakeLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

BackupDialog::BackupDialog(Messages& messages, Shell& shell, QWidget* parent)
    : QDialog(parent), m_messages(messages), m_shell(shell) {
    setObjectName(QStringLiteral("FormBackup"));
    setFont(TahomaFont(8));
    setFixedSize(460, 320);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_labelData = MakeLabel(this, QStringLiteral("LabelData"));
    m_editData = new QLineEdit(this);
    m_editData->setObjectName(QStringLiteral("EditData"));
    MakeGreyReadOnly(m_editData);
    m_labelData->setBuddy(m_editData);
    QFrame* panelOpen = nullptr;
    // PanelButton returns the button and hands out its panel through the last argument; the grid
    // below places that panel.
    m_buttonOpen = PanelButton(this, QStringLiteral("PanelOpen"), QStringLiteral("ButtonOpen"), &panelOpen);

    m_labelBackupFolder = MakeLabel(this, QStringLiteral("LabelBackupFolder"));
    m_editBackupFolder = new QLineEdit(this);
    m_editBackupFolder->setObjectName(QStringLiteral("EditBackupFolder"));
    m_labelBackupFolder->setBuddy(m_editBackupFolder);
    m_buttonBrowse = new QToolButton(this);
    m_buttonBrowse->setObjectName(QStringLiteral("ButtonBrowse"));
    m_buttonBrowse->setText(QStringLiteral("..."));
    m_buttonBrowse->setAutoRaise(true);
    QFrame* panelBackup = nullptr;
    m_buttonBackup =
        PanelButton(this, QStringLiteral("PanelBackup"), QStringLiteral("ButtonBackup"), &panelBackup);

    m_labelList = MakeLabel(this, QStringLiteral("LabelBackups"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBackups"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_labelList->setBuddy(m_list);

    m_labelLastRestore = MakeLabel(this, QStringLiteral("LabelLastRestore"));
    m_labelLastRestore->setWordWrap(true);
    m_labelLastRestore->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFrame* panelRestore = nullptr;
    m_buttonRestore =
        PanelButton(this, QStringLiteral("PanelRestore"), QStringLiteral("ButtonRestore"), &panelRestore);
    QFrame* panelClose = nullptr;
    m_buttonClose = PanelButton(this, QStringLiteral("PanelClose"), QStringLiteral("ButtonClose"), &panelClose);

    // All four panels get the same 121 by 29 size, so the buttons line up in column 2.
    for (QFrame* panel : {panelOpen, panelBackup, panelRestore, panelClose})
        panel->setFixedSize(121, 29);

    // Only column 0 stretches with the dialog; rows 2 and 5 are 6-pixel gaps between the sections.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 10, 16, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    grid->addWidget(m_labelData, 0, 0, 1, 2);
    grid->addWidget(m_editData, 1, 0, 1, 2);
    grid->addWidget(panelOpen, 1, 2);
    grid->addItem(new QSpacerItem(0, 6), 2, 0);
    grid->addWidget(m_labelBackupFolder, 3, 0, 1, 2);
    grid->addWidget(m_editBackupFolder, 4, 0);
    grid->addWidget(m_buttonBrowse, 4, 1);
    grid->addWidget(panelBackup, 4, 2);
    grid->addItem(new QSpacerItem(0, 6), 5, 0);
    grid->addWidget(m_labelList, 6, 0, 1, 2);
    // The list spans rows 7 to 9, and row 9 takes the spare height, so Restore stays at the top
    // beside it and Close at the bottom.
    grid->addWidget(m_list, 7, 0, 3, 2);
    grid->addWidget(panelRestore, 7, 2, Qt::AlignTop);
    grid->addWidget(m_labelLastRestore, 10, 0, 1, 2);
    grid->addWidget(panelClose, 10, 2, Qt::AlignBottom);
    grid->setRowStretch(9, 1);
    grid->setColumnStretch(0, 1);

    connect(m_buttonOpen, &QPushButton::clicked, this, &BackupDialog::ButtonOpenClick);
    connect(m_buttonBrowse, &QToolButton::clicked, this, &BackupDialog::ButtonBrowseClick);
    connect(m_buttonBackup, &QPushButton::clicked, this, &BackupDialog::ButtonBackupClick);
    connect(m_buttonRestore, &QPushButton::clicked, this, &BackupDialog::ButtonRestoreClick);
    connect(m_buttonClose, &QPushButton::clicked, this, &BackupDialog::ButtonCloseClick);
    // Typing a folder and then leaving the edit or pressing Enter adopts the folder and lists the
    // backups it holds.
    connect(m_editBackupFolder, &QLineEdit::editingFinished, this, [this] {
        BackupFolder = CurrentBackupFolder();
        RefreshList();
    });

    // Texts are set once here; FormShow sets them again on each showing, which picks up a changed
    // Language.
    ApplyLanguage();
}

void BackupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as un-minimising; only a show
    // caused by the program refills the dialog, so a restored window keeps what was typed.
    if (!event->spontaneous())
        FormShow();
}

void BackupDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintGradient(painter, rect());
}

void BackupDialog::FormShow() {
    // Restored tells the caller only about restores made during the present showing.
    Restored = false;
    m_editData->setText(SourceFolder);
    // An empty or blank folder falls back to the default derived from the data directory.
    if (TrimBlanks(BackupFolder).isEmpty())
        BackupFolder = DefaultBackupFolder(SourceFolder);
    m_editBackupFolder->setText(BackupFolder);
    ApplyLanguage();
    RefreshList();
}

void BackupDialog::ApplyLanguage() {
    const BackupTexts& t = Texts(Language);
    setWindowTitle(t.caption);
    m_labelData->setText(t.dataDirectory);
    m_buttonOpen->setText(t.openFolder);
    m_labelBackupFolder->setText(t.backupFolder);
    m_buttonBrowse->setToolTip(t.chooseFolder);
    m_buttonBackup->setText(t.backUp);
    m_labelList->setText(t.backups);
    m_buttonRestore->setText(t.restore);
    m_buttonClose->setText(t.close);
    ShowLastRestore();
}

void BackupDialog::ShowLastRestore() {
    const BackupTexts& t = Texts(Language);
    const QString note = TrimBlanks(LastRestore);
    // An empty or blank note shows the language's word for none.
    m_labelLastRestore->setText(t.lastRestore.arg(note.isEmpty() ? t.none : note));
}

// Example: a data directory C:/Data and a typed ../Save give C:/Save; an absolute path is kept and
// only cleaned.
QString BackupDialog::CurrentBackupFolder() const {
    const QString typed = TrimBlanks(m_editBackupFolder->text());
    // The typed text takes precedence over BackupFolder; a blank field gives the default folder.
    if (typed.isEmpty())
        return DefaultBackupFolder(SourceFolder);
    // A relative folder is taken to lie in the data directory.
    return QDir::cleanPath(QDir(SourceFolder).absoluteFilePath(typed));
}

void BackupDialog::RefreshList() {
    m_list->clear();
    // ListBackups is asked again each time, so the list shows the folder as it is now, in the
    // order ListBackups returns.
    for (const BackupEntry& entry : ListBackups(CurrentBackupFolder())) {
        // The first data file name gets its size in whole KB, rounded up: 1 byte gives 1 KB, 1024
        // gives 1 and 1025 gives 2; a negative licenceBytes shows no size.
        QStringList files;
        for (const QString& file : entry.files)
            files.append(file == DataFileNames().first() && entry.licenceBytes >= 0
                             ? file + QStringLiteral(" %1 KB").arg((entry.licenceBytes + 1023) / 1024)
                             : file);
        auto* item = new QListWidgetItem(DisplayName(entry.name) + QStringLiteral("   (") +
                                             files.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                         m_list);
        // The backup's path travels with the item, and ButtonRestoreClick reads it back from
        // Qt::UserRole.
        item->setData(Qt::UserRole, entry.path);
        item->setToolTip(QDir::toNativeSeparators(entry.path));
    }
}

void BackupDialog::ButtonBackupClick() {
    QString made;
    const bool done = Guarded(this, m_messages, [&] {
        // The folder is adopted and shown before the backup, so it stays even if MakeBackup
        // throws.
        BackupFolder = CurrentBackupFolder();
        m_editBackupFolder->setText(BackupFolder);
        made = MakeBackup(SourceFolder, BackupFolder, QDateTime::currentDateTime());
    });
    // The list shows what the folder holds now, whether or not the backup was made.
    RefreshList();
    if (!done)
        return;
    const BackupTexts& t = Texts(Language);
    // An empty path from MakeBackup means the data directory held nothing to back up.
    if (made.isEmpty())
        m_messages.warn(this, t.nothingToBackUp);
    else
        m_messages.inform(this, t.backedUp.arg(QDir::toNativeSeparators(made)));
}

void BackupDialog::ButtonRestoreClick() {
    const BackupTexts& t = Texts(Language);
    const QListWidgetItem* item = m_list->currentItem();
    // A current item that is not selected counts as no choice.
    if (!item || !item->isSelected()) {
        m_messages.warn(this, t.chooseBackup);
        return;
    }
    const QString backupPath = item->data(Qt::UserRole).toString();
    const QString backupName = QDir(backupPath).dirName();
    // The question names the target folder and the backup's readable name; a no ends here with
    // nothing changed.
    if (!m_messages.ask(this, t.askRestore.arg(QDir::toNativeSeparators(TargetFolder), DisplayName(backupName))))
        return;
    QString previous;
    bool cancelled = false;
    const bool done = Guarded(this, m_messages, [&] {
        // BeforeRestore, when set, may refuse; cancelled then keeps the success message from
        // showing, even though done is true.
        if (BeforeRestore && !BeforeRestore()) {
            cancelled = true;
            return;
        }
        // The safety backup and the restore note share this one moment.
        const QDateTime now = QDateTime::currentDateTime();
        BackupFolder = CurrentBackupFolder();
        // Keep what is about to be replaced, so that the restore can be undone.
        previous = MakeBackup(TargetFolder, BackupFolder, now);
        // The restore runs only after the safety backup; if that backup throws, nothing is
        // restored.
        RestoreBackup(backupPath, TargetFolder);
        // Set only once RestoreBackup has returned, so a failed restore leaves Restored and
        // LastRestore unchanged.
        Restored = true;
        LastRestore = RestoreNote(now, backupPath, Language);
        ShowLastRestore();
    });
    // The list shows what the folder holds now: a failed restore may have made the safety
    // backup, or found a backup gone.
    RefreshList();
    if (!done || cancelled)
        return;
    QString text = t.restored.arg(DisplayName(backupName));
    // An empty previous means the target held nothing to keep, so no safety backup is named.
    if (!previous.isEmpty())
        text += t.previousKept.arg(DisplayName(QDir(previous).dirName()));
    m_messages.inform(this, text);
}

void BackupDialog::ButtonOpenClick() {
    const QString folder = TrimBlanks(SourceFolder);
    if (folder.isEmpty())
        return;
    // The folder goes to Shell as a file URL; a false result warns, showing the folder in native
    // form.
    if (!m_shell.openUrl(QUrl::fromLocalFile(folder).toString()))
        m_messages.warn(this, Texts(Language).openFailed.arg(QDir::toNativeSeparators(folder)));
}

void BackupDialog::ButtonBrowseClick() {
    const QString chosen = QFileDialog::getExistingDirectory(this, Texts(Language).chooseFolder, CurrentBackupFolder());
    // An empty result means the folder dialog was cancelled, and the field stays as it was.
    if (chosen.isEmpty())
        return;
    m_editBackupFolder->setText(chosen);
    // Taken through CurrentBackupFolder, so a chosen path is cleaned the same way as a typed one.
    BackupFolder = CurrentBackupFolder();
    RefreshList();
}

void BackupDialog::ButtonCloseClick() {
    // Close accepts the dialog; Escape still rejects it through QDialog.
    accept();
}

} // namespace quilo
