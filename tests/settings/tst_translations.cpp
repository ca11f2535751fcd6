/*
 * Checks the translation files and language switching. The data function adds one row per
 * interface language except "en", and the file test reads that language's .ts file from the source
 * tree through ReadTs. It fails on any message that carries a type attribute, has an empty
 * translation, or whose %-placeholders differ from its source's. The other test switches languages
 * by index and checks that Qt's own strings follow.
 */
#include "core/settings/InterfaceLanguage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

using namespace quilo;

namespace {

struct Message {
    QString context, source, translation, type;
};

// Returns an empty list when the file cannot be opened. Each message is appended when its
// translation element is reached, and m is then reset so its source is null again.
QList<Message> ReadTs(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // A <name> is taken as the context name only while no source has been read for the current
        // message.
        if (xml.name() == QLatin1String("name") && m.source.isNull())
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            m = Message{context, QString(), QString(), QString()};
        else if (xml.name() == QLatin1String("source"))
            m.source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            // An entry still marked "unfinished" or "vanished" keeps that type here, and the test
            // rejects any non-empty type.
            m.type = xml.attributes().value(QLatin1String("type")).toString();
            // IncludeChildElements folds plural entries, whose text sits in numerusform children,
            // into one string instead of failing on the children.
            m.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            messages.append(m);
            m = Message{};
        }
    }
    return messages;
}

// A set, so order and repeats do not count: "%2 of %1" matches "%1 of %2", and "%1 %1" matches
// "%1". The greedy \d+ keeps "%10" whole rather than reading it as "%1".
QSet<QString> Placeholders(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+|n)"));
    QSet<QString> found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured(0));
    return found;
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyLanguageHasACompleteFile_data();
    void everyLanguageHasACompleteFile();
    void switchingInstallsQtsOwnTexts();
};

void TestTranslations::everyLanguageHasACompleteFile_data() {
    QTest::addColumn<QString>("code");
    for (const InterfaceLanguage& language : interfaceLanguages())
        if (QLatin1String(language.code) != QLatin1String("en"))
            QTest::newRow(language.code) << QString::fromLatin1(language.code);
}

void TestTranslations::everyLanguageHasACompleteFile() {
    QFETCH(QString, code);
    // For code "de" this is translations/quilo_de.ts under the source folder given at build time.
    const QString path = QStringLiteral(QUILO_SOURCE_DIR "/translations/quilo_%1.ts").arg(code);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QList<Message> messages = ReadTs(path);
    for (const Message& m : messages) {
        const QString where = m.context + QStringLiteral(": ") + m.source;
        QVERIFY2(m.type.isEmpty(), qPrintable(m.type + QStringLiteral(" entry: ") + where));
        QVERIFY2(!m.translation.isEmpty(), qPrintable(QStringLiteral("no translation: ") + where));
        QVERIFY2(Placeholders(m.translation) == Placeholders(m.source),
                 qPrintable(QStringLiteral("placeholders differ: ") + where));
    }
}

void TestTranslations::switchingInstallsQtsOwnTexts() {
    // Index 0 must also install Qt's own catalogue, or Qt's "&Yes" would stay untranslated.
    QVERIFY(setInterfaceLanguage(0));
    QCOMPARE(currentInterfaceLanguage(), 0);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    QVERIFY(setInterfaceLanguage(1));
    QCOMPARE(currentInterfaceLanguage(), 1);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    // A flag that names no language is English.
    QVERIFY(setInterfaceLanguage(7));
    QCOMPARE(currentInterfaceLanguage(), 1);
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
