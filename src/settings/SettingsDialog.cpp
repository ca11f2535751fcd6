#include "settings/SettingsDialog.h"

#include "platform/CommandGuard.h"
#include "platform/Errors.h"
#include "platform/Look.h"
#include "platform/Messages.h"
#include "records/LicenceLine.h"
#include "settings/FormParts.h"
#include "settings/SettingsFile.h"
#include "settings/BackupDialog.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

namespace quilo {

namespace {

// The picture of SpeedButton1: a folder with a green arrow into it.
QIcon FolderBackupIcon() {
    QIcon icon;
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
        folder.moveTo(1.5, 4.5);
        folder.lineTo(6.5, 4.5);
        folder.lineTo(8.0, 6.0);
        folder.lineTo(16.5, 6.0);
        folder.lineTo(16.5, 16.5);
        folder.lineTo(1.5, 16.5);
        folder.closeSubpath();
        p.drawPath(folder);
        p.setBrush(QColor(252, 222, 130));
        p.drawRect(QRectF(1.5, 8.5, 15.0, 8.0));
        // The arrow.
        p.setPen(QPen(QColor(20, 110, 40), 1));
        p.setBrush(QColor(60, 170, 70));
        QPainterPath arrow;
        arrow.moveTo(11.0, 0.5);
        arrow.lineTo(14.0, 0.5);
        arrow.lineTo(14.0, 5.5);
        arrow.lineTo(16.5, 5.5);
        arrow.lineTo(12.5, 10.5);
        arrow.lineTo(8.5, 5.5);
        arrow.lineTo(11.0, 5.5);
        arrow.closeSubpath();
        p.drawPath(arrow);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

struct IniTexts {
    QString caption, dataDirectory, language, item0, item1, save, close, hint;
};

const IniTexts& Texts(int language) {
    static const IniTexts german{
        QStringLiteral("Einstellungen"), QStringLiteral("Datenverzeichnis"),
        QStringLiteral("Sprache"),       QStringLiteral("Deutsch"),
        QStringLiteral("Englisch"),      QStringLiteral("Speichern"),
        QStringLiteral("Schliessen"),    QStringLiteral("Datenverzeichnis öffnen/Daten sichern")};
    static const IniTexts english{QStringLiteral("Settings"), QStringLiteral("Data directory"),
                                  QStringLiteral("Language"), QStringLiteral("German"),
                                  QStringLiteral("English"),  QStringLiteral("Save"),
                                  QStringLiteral("Close"),    QStringLiteral("Open data directory/Backup files")};
    return language == 0 ? german : english;
}

} // namespace

SettingsDialog::SettingsDialog(Messages& messages, QWidget* parent) : QDialog(parent), m_messages(messages) {
    setObjectName(QStringLiteral("FormIni"));
    setFont(TahomaFont(8));
    setFixedSize(439, 225);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_labelData = new QLabel(this);
    m_labelData->setObjectName(QStringLiteral("EditDataLabel"));
    m_labelData->setGeometry(16, 12, 370, 15);
    m_editData = new QLineEdit(this);
    m_editData->setObjectName(QStringLiteral("EditData"));
    m_editData->setGeometry(16, 28, 370, 23);
    MakeGreyReadOnly(m_editData);
    m_labelData->setBuddy(m_editData);

    m_speedButton1 = new QToolButton(this);
    m_speedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    m_speedButton1->setGeometry(392, 27, 25, 25);
    m_speedButton1->setAutoRaise(true);
    m_speedButton1->setIcon(FolderBackupIcon());
    m_speedButton1->setIconSize(QSize(18, 18));

    m_labelFirma = new QLabel(QStringLiteral("Unternehmen/Lizenznehmer"), this);
    m_labelFirma->setObjectName(QStringLiteral("EditFirmaLabel"));
    m_labelFirma->setGeometry(16, 60, 401, 15);
    m_editFirma = new QLineEdit(this);
    m_editFirma->setObjectName(QStringLiteral("EditFirma"));
    m_editFirma->setGeometry(16, 76, 401, 23);
    m_labelFirma->setBuddy(m_editFirma);

    m_radioGroup1 = new QGroupBox(this);
    m_radioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_radioGroup1->setGeometry(16, 110, 401, 48);
    m_item0 = new QRadioButton(m_radioGroup1);
    m_item0->setObjectName(QStringLiteral("RadioGroup1Item0"));
    m_item0->setGeometry(12, 20, 180, 20);
    m_item1 = new QRadioButton(m_radioGroup1);
    m_item1->setObjectName(QStringLiteral("RadioGroup1Item1"));
    m_item1->setGeometry(208, 20, 180, 20);
    m_radioButtons = new QButtonGroup(this);
    m_radioButtons->addButton(m_item0, 0);
    m_radioButtons->addButton(m_item1, 1);

    QFrame* panel1 = nullptr;
    m_buttonSave = PanelButton(this, QStringLiteral("Panel1"), QStringLiteral("ButtonSave"), &panel1);
    panel1->setGeometry(16, 176, 121, 33);
    QFrame* panel2 = nullptr;
    m_buttonClose = PanelButton(this, QStringLiteral("Panel2"), QStringLiteral("ButtonClose"), &panel2);
    panel2->setGeometry(296, 176, 121, 33);

    // Only the user's choice counts as a click; selecting an item in FormShow does not.
    connect(m_radioButtons, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
    connect(m_buttonSave, &QPushButton::clicked, this, &SettingsDialog::Button1Click);
    connect(m_buttonClose, &QPushButton::clicked, this, &SettingsDialog::Button2Click);
    connect(m_speedButton1, &QToolButton::clicked, this, &SettingsDialog::EditDataDblClick);

    ApplyLanguage();
}

void SettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    try {
        FormShow();
    } catch (const Error& e) {
        // The file is there but cannot be read: report it and close, so that nothing
        // is written over it and the main window takes nothing from the dialog.
        const QString text = e.message();
        QTimer::singleShot(0, this, [this, text] {
            m_messages.stop(this, text);
            Abbruch = true;
            reject();
        });
    }
}

void SettingsDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintGradient(painter, rect());
}

void SettingsDialog::FormShow() {
    Abbruch = false;
    DataRestored = false;
    if (FileIsPresent(IniDatei))
        ReadIniFile();
    m_editData->setText(TrimBlanks(FolderOfPath(IniDatei)));
    SetItemIndex(NewLanguage > 1 ? 1 : NewLanguage);
    ApplyLanguage();
}

void SettingsDialog::ApplyLanguage() {
    const IniTexts& t = Texts(NewLanguage);
    setWindowTitle(t.caption);
    m_labelData->setText(t.dataDirectory);
    m_radioGroup1->setTitle(t.language);
    m_item0->setText(t.item0);
    m_item1->setText(t.item1);
    m_buttonSave->setText(t.save);
    m_buttonClose->setText(t.close);
    m_speedButton1->setToolTip(t.hint);
}

void SettingsDialog::ReadIniFile() {
    MemoIni.LoadFromFile(IniDatei);
    const Settings s = SettingsFromStore(MemoIni);
    m_editFirma->setText(TrimBlanks(s.DefaultLicensee));
    m_line0 = s.MailClientPath;
    m_line1 = s.Reserved1;
    m_line2 = s.Reserved2;
    m_line5 = s.Reserved5;
    m_line6 = s.Reserved6;
    LastRestore = s.LastRestore;
}

void SettingsDialog::WriteIniFile() {
    Settings s;
    s.MailClientPath = m_line0;
    s.Reserved1 = m_line1;
    s.Reserved2 = m_line2;
    s.DefaultLicensee = m_editFirma->text();
    s.Language = ItemIndex();
    s.Reserved5 = m_line5;
    s.Reserved6 = m_line6;
    s.LastRestore = LastRestore;
    WriteSettingsFile(MemoIni, IniDatei, s);
}

void SettingsDialog::RadioGroup1Click() {
    NewLanguage = ItemIndex();
    ApplyLanguage();
}

void SettingsDialog::Button1Click() {
    if (Guarded(this, m_messages, [this] { WriteIniFile(); }))
        accept();
}

void SettingsDialog::Button2Click() {
    Abbruch = true;
    reject();
}

void SettingsDialog::EditDataDblClick() {
    const QString folder = TrimBlanks(m_editData->text());
    if (folder.isEmpty() || !m_backupWindow)
        return;
    m_backupWindow->Language = NewLanguage;
    m_backupWindow->SourceFolder = folder;
    m_backupWindow->TargetFolder = folder;
    m_backupWindow->LastRestore = LastRestore;
    m_backupWindow->BeforeRestore = BeforeRestore;
    m_backupWindow->exec();
    if (!m_backupWindow->Restored)
        return; // nothing changed: ini.dat is left as it is
    DataRestored = true;
    Guarded(this, m_messages, [&] {
        // The restore may have brought back another ini.dat: the dialog takes its values
        // over (language included), so the restored settings stand; only the note of the
        // restore is added to it.
        if (FileIsPresent(IniDatei)) {
            ReadIniFile();
            NewLanguage = SettingsFromStore(MemoIni).Language;
            SetItemIndex(NewLanguage > 1 ? 1 : NewLanguage);
            ApplyLanguage();
        }
        LastRestore = m_backupWindow->LastRestore;
        WriteIniFile();
    });
}

int SettingsDialog::ItemIndex() const {
    return m_radioButtons->checkedId();
}

void SettingsDialog::SetItemIndex(int index) {
    if (index == 0 || index == 1) {
        m_radioButtons->button(index)->setChecked(true);
        return;
    }
    // No item: an exclusive group cannot uncheck its checked button, so lift that briefly.
    m_radioButtons->setExclusive(false);
    m_item0->setChecked(false);
    m_item1->setChecked(false);
    m_radioButtons->setExclusive(true);
}

} // namespace quilo
