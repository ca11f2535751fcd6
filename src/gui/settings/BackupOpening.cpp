/*
 * Puts the backup button on the settings dialog, with its icon drawn in code, and runs the backup
 * window for that dialog. run hands the window the folder as both source and target, along with
 * the last restore, the backup folder and the restore hook. It then shows the window modally and
 * collects the state it ended with. When nothing was restored and the backup folder changed, the
 * new folder is written into the settings and into the store file straight away.
 */
#include "gui/settings/BackupOpening.h"

#include "core/settings/SettingsFile.h"
#include "gui/settings/BackupDialog.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace quilo {

namespace {

// The picture of the backup button: a folder with a green arrow into it.
QIcon folderBackupIcon() {
    QIcon icon;
    // One pixmap at 1x and one at 2x device pixel ratio, both drawn in the same 18 by 18 logical
    // units, so the icon stays sharp on high-density screens.
    for (int scale : {1, 2}) {
        QPixmap pixmap(18 * scale, 18 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The folder: a tab and a body.
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.setBrush(QColor(240, 196, 80));
        QPainterPath folder;
        // The .5 coordinates put the 1-pixel outlines on pixel centres, keeping them crisp under
        // antialiasing.
        folder.moveTo(1.5, 4.5);
        folder.lineTo(6.5, 4.5);
        folder.lineTo(8.0, 6.0);
        folder.lineTo(16.5, 6.0);
        folder.lineTo(16.5, 16.5);
        folder.lineTo(1.5, 16.5);
        folder.closeSubpath();
        p.drawPath(folder);
        p.setBrush(QColor(252, 222, 130));
        // A lighter front flap is drawn over the lower part of the body.
        p.drawRect(QRectF(1.5, 8.5, 15.0, 8.0));
        // The arrow.
        p.setPen(QPen(QColor(20, 110, 40), 1));
        p.setBrush(QColor(60, 170, 70));
        QPainterPath arrow;
        // The arrow is drawn last, so it lies over the folder's tab.
        arrow.moveTo(11.0, 0.5);
        arrow.lineTo(14.0, 0.5);
        arrow.lineTo(14.0, 5.5);
        arrow.lineTo(16.5, 5.5);
        arrow.lineTo(12.5, 10.5);
        arrow.lineTo(8.5, 5.5);
        arrow.lineTo(11.0, 5.5);
        arrow.closeSubpath();
        p.drawPath(arrow);
        // The painter is ended before the pixmap is added to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

// The dialog parents both this object and the button, so both live as long as the dialog.
BackupOpening::BackupOpening(QWidget* dialog) : QObject(dialog) {
    m_button = new QToolButton(dialog);
    m_button->setObjectName(QStringLiteral("backupButton"));
    m_button->setGeometry(392, 27, 25, 25);
    m_button->setAutoRaise(true);
    m_button->setIcon(folderBackupIcon());
    m_button->setIconSize(QSize(18, 18));
}

void BackupOpening::retranslate() {
    m_button->setToolTip(tr("Open data directory/Backup files"));
    m_button->setAccessibleName(tr("Open data directory/Backup files"));
    m_button->setAccessibleDescription(tr("Opens the window that backs up and restores the data directory"));
}

BackupOpening::Outcome BackupOpening::run(const QString& folder, Settings& settings, SettingsStore& store) {
    m_backupDialog->setSourceFolder(folder);
    m_backupDialog->setTargetFolder(folder);
    m_backupDialog->setLastRestore(settings.lastRestore);
    // Handed over on every run, so a hook set later still reaches the window.
    m_backupDialog->setBeforeRestore(m_beforeRestore);
    m_backupDialog->setBackupFolder(settings.backupFolder);
    m_backupDialog->exec();
    const Outcome outcome{m_backupDialog->wasRestored(), m_backupDialog->lastRestore(), m_backupDialog->backupFolder()};
    // After a restore the store file is left alone, and only a changed folder is written.
    if (!outcome.restored && outcome.backupFolder != settings.backupFolder) {
        settings.backupFolder = outcome.backupFolder;
        // Only the backup folder changes: the file's other lines stay as the file holds them.
        Settings stored = fileIsPresent(store.path()) ? store.load() : Settings();
        stored.backupFolder = outcome.backupFolder;
        store.save(stored);
    }
    return outcome;
}

} // namespace quilo
