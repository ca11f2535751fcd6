<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>quilo::AboutDialog</name>
    <message>
        <source>Not available</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>All rights reserved</source>
        <translation>Alle Rechte vorbehalten</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Quilo logo</source>
        <translation>Quilo-Logo</translation>
    </message>
</context>
<context>
    <name>quilo::BackupDialog</name>
    <message>
        <source>Backup and restore</source>
        <translation>Datensicherung</translation>
    </message>
    <message>
        <source>Choose the backup folder</source>
        <translation>Sicherungsordner wählen</translation>
    </message>
    <message>
        <source>Last restore: %1</source>
        <translation>Letzte Wiederherstellung: %1</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>The data directory holds no data to back up.</source>
        <translation>Im Datenverzeichnis liegen keine Daten zum Sichern.</translation>
    </message>
    <message>
        <source>The data was backed up to:
%1</source>
        <translation>Die Daten wurden gesichert in:
%1</translation>
    </message>
    <message>
        <source>Please choose a backup in the list first.</source>
        <translation>Bitte zuerst eine Sicherung in der Liste auswählen.</translation>
    </message>
    <message>
        <source>Replace the data in %1 with the backup %2?

The present data is backed up first.</source>
        <translation>Die Daten in %1 durch die Sicherung %2 ersetzen?

Die jetzigen Daten werden vorher gesichert.</translation>
    </message>
    <message>
        <source>%1 from %2</source>
        <translation>%1 aus %2</translation>
    </message>
    <message>
        <source>The backup %1 has been restored.

The restored records and settings are loaded when the settings dialog is closed.</source>
        <translation>Die Sicherung %1 wurde wiederhergestellt.

Die wiederhergestellten Datensätze und Einstellungen werden geladen, sobald die Einstellungen geschlossen werden.</translation>
    </message>
    <message>
        <source>

The previous data is kept in the backup %1.</source>
        <translation>

Die vorherigen Daten liegen in der Sicherung %1.</translation>
    </message>
    <message>
        <source>The folder could not be opened:
%1</source>
        <translation>Das Verzeichnis konnte nicht geöffnet werden:
%1</translation>
    </message>
    <message>
        <source>&amp;Data directory</source>
        <translation>&amp;Datenverzeichnis</translation>
    </message>
    <message>
        <source>&amp;Open folder</source>
        <translation>&amp;Ordner öffnen</translation>
    </message>
    <message>
        <source>Backup &amp;folder</source>
        <translation>Sic&amp;herungsordner</translation>
    </message>
    <message>
        <source>Opens a folder dialog to choose where the backups are kept</source>
        <translation>Öffnet eine Ordnerauswahl für den Ort der Sicherungen</translation>
    </message>
    <message>
        <source>Back &amp;up</source>
        <translation>&amp;Sichern</translation>
    </message>
    <message>
        <source>&amp;Backups</source>
        <translation>&amp;Vorhandene Sicherungen</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Sch&amp;liessen</translation>
    </message>
</context>
<context>
    <name>quilo::BackupOpening</name>
    <message>
        <source>Open data directory/Backup files</source>
        <translation>Datenverzeichnis öffnen/Daten sichern</translation>
    </message>
    <message>
        <source>Opens the window that backs up and restores the data directory</source>
        <translation>Öffnet das Fenster, das das Datenverzeichnis sichert und wiederherstellt</translation>
    </message>
</context>
<context>
    <name>quilo::BannerStrip</name>
    <message>
        <source>Partner banners</source>
        <translation>Partnerbanner</translation>
    </message>
    <message>
        <source>A click on the banner opens the partner&apos;s website</source>
        <translation>Ein Klick auf das Banner öffnet die Webseite des Partners</translation>
    </message>
    <message>
        <source>Partner banner %1</source>
        <translation>Partnerbanner %1</translation>
    </message>
    <message>
        <source>A click opens the partner&apos;s website</source>
        <translation>Ein Klick öffnet die Webseite des Partners</translation>
    </message>
</context>
<context>
    <name>quilo::BoxMessages</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>quilo::CalendarFile</name>
    <message>
        <source>Vendor: %1</source>
        <translation>Hersteller: %1</translation>
    </message>
    <message>
        <source>E-mail: %1</source>
        <translation>E-Mail: %1</translation>
    </message>
    <message>
        <source>Product key: %1</source>
        <translation>Produktschlüssel: %1</translation>
    </message>
    <message>
        <source>Price: %1</source>
        <translation>Preis: %1</translation>
    </message>
    <message>
        <source>%1 license ends</source>
        <translation>Lizenz %1 endet</translation>
    </message>
</context>
<context>
    <name>quilo::CostCalculatorDialog</name>
    <message>
        <source>Calculate</source>
        <translation>Kalkulieren</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Preis</translation>
    </message>
    <message>
        <source>Number of users</source>
        <translation>Nutzeranzahl</translation>
    </message>
    <message>
        <source>Price/User</source>
        <translation>Preis/User</translation>
    </message>
    <message>
        <source>Total costs</source>
        <translation>Gesamtkosten</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schliessen</translation>
    </message>
    <message>
        <source>Calc</source>
        <translation>Berechnen</translation>
    </message>
    <message>
        <source>Convert error!</source>
        <translation>Convert error!</translation>
    </message>
</context>
<context>
    <name>quilo::DatabaseError</name>
    <message>
        <source>Cannot connect to the shared register %1.
%2</source>
        <translation>Keine Verbindung zum gemeinsamen Register %1.
%2</translation>
    </message>
    <message>
        <source>The shared register %1 was set up by a newer version of Quilo.</source>
        <translation>Das gemeinsame Register %1 wurde von einer neueren Version von Quilo eingerichtet.</translation>
    </message>
    <message>
        <source>The shared register %1 already holds records; an import only fills an empty one.</source>
        <translation>Das gemeinsame Register %1 enthält bereits Datensätze; ein Import füllt nur ein leeres Register.</translation>
    </message>
    <message>
        <source>The command could not be completed in the shared register %1; the register holds all of it or none.</source>
        <translation>Der Befehl konnte im gemeinsamen Register %1 nicht ausgeführt werden; das Register enthält ihn ganz oder gar nicht.</translation>
    </message>
    <message>
        <source>The shared register %1 waited %2 seconds for a lock that another session holds (an open transaction in another program); nothing of the command was written. Try again when that session has ended.</source>
        <translation>Das gemeinsame Register %1 hat %2 Sekunden auf eine Sperre gewartet, die eine andere Sitzung hält (eine offene Transaktion in einem anderen Programm); vom Befehl wurde nichts geschrieben. Versuchen Sie es erneut, wenn diese Sitzung beendet ist.</translation>
    </message>
    <message>
        <source>The server of the shared register %1 did not answer within %2 seconds; nothing of the command was written.</source>
        <translation>Der Server des gemeinsamen Registers %1 hat nicht innerhalb von %2 Sekunden geantwortet; vom Befehl wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Your login role lacks a grant in the shared register %1: %2. The register&apos;s owner can give it.</source>
        <translation>Ihrer Anmelderolle fehlt ein Recht im gemeinsamen Register %1: %2. Der Eigentümer des Registers kann es erteilen.</translation>
    </message>
    <message>
        <source>The records of the shared register %1 have not been read yet, so nothing was written into it. Reload the records first.</source>
        <translation>Die Datensätze des gemeinsamen Registers %1 wurden noch nicht gelesen, deshalb wurde nichts hineingeschrieben. Laden Sie die Datensätze zuerst neu.</translation>
    </message>
    <message>
        <source>Nothing was written into the shared register %1: %2 holds a NUL character, which a register cannot keep.</source>
        <translation>In das gemeinsame Register %1 wurde nichts geschrieben: %2 enthält ein NUL-Zeichen, das ein Register nicht speichern kann.</translation>
    </message>
    <message>
        <source>Nothing was written into the shared register %1: it keeps its dates as %2, and &quot;%3&quot; is not written so. Reload the records and save again.</source>
        <translation>In das gemeinsame Register %1 wurde nichts geschrieben: Es führt seine Datumsangaben als %2, und „%3“ ist nicht so geschrieben. Laden Sie die Datensätze neu und speichern Sie erneut.</translation>
    </message>
    <message>
        <source>The tables of the shared register %1 must be brought up to date for this version of Quilo by a role that may change them (their owner): start Quilo once as that role.</source>
        <translation>Die Tabellen des gemeinsamen Registers %1 müssen für diese Version von Quilo von einer Rolle aktualisiert werden, die sie ändern darf (ihrem Eigentümer): Starten Sie Quilo einmal als diese Rolle.</translation>
    </message>
    <message>
        <source>the fields after the last</source>
        <translation>die Felder nach dem letzten</translation>
    </message>
    <message>
        <source>record %1, field &quot;%2&quot;</source>
        <translation>Datensatz %1, Feld „%2“</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no PostgreSQL address: %2</source>
        <translation>„%1“ ist keine PostgreSQL-Adresse: %2</translation>
    </message>
    <message>
        <source>The server of the shared register %1 did not answer within %2 seconds after the change was sent to be written: it may have been written. Reload to check.</source>
        <translation>Der Server des gemeinsamen Registers %1 hat nicht innerhalb von %2 Sekunden geantwortet, nachdem die Änderung zum Schreiben abgeschickt war: Sie wurde möglicherweise geschrieben. Laden Sie neu, um es zu prüfen.</translation>
    </message>
    <message>
        <source>The connection to the shared register %1 broke after the change was sent to be written: it may have been written. Reload to check.</source>
        <translation>Die Verbindung zum gemeinsamen Register %1 ist abgebrochen, nachdem die Änderung zum Schreiben abgeschickt war: Sie wurde möglicherweise geschrieben. Laden Sie neu, um es zu prüfen.</translation>
    </message>
    <message>
        <source>The command was cancelled; nothing of it was written into the shared register %1.</source>
        <translation>Der Befehl wurde abgebrochen; nichts davon wurde in das gemeinsame Register %1 geschrieben.</translation>
    </message>
</context>
<context>
    <name>quilo::Error</name>
    <message>
        <source>It is a folder, not a file.</source>
        <translation>Sie ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>It is a named pipe, not a regular file.</source>
        <translation>Sie ist eine benannte Pipe, keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>It is a device, not a regular file.</source>
        <translation>Sie ist ein Gerät, keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>It is a socket, not a regular file.</source>
        <translation>Sie ist ein Socket, keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>It is a special file, not a regular file.</source>
        <translation>Sie ist eine Spezialdatei, keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>It is larger than 2 GiB.</source>
        <translation>Sie ist grösser als 2 GiB.</translation>
    </message>
    <message>
        <source>A folder stands where the file should be.</source>
        <translation>Wo die Datei sein sollte, steht ein Ordner.</translation>
    </message>
    <message>
        <source>A file stands where the folder should be.</source>
        <translation>Wo der Ordner sein sollte, steht eine Datei.</translation>
    </message>
    <message>
        <source>The folder could not be created.</source>
        <translation>Der Ordner konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>It has other hard links, which a save would cut off from it.</source>
        <translation>Sie hat weitere harte Verknüpfungen, die beim Speichern von ihr getrennt würden.</translation>
    </message>
    <message>
        <source>It belongs to another user.</source>
        <translation>Sie gehört einem anderen Benutzer.</translation>
    </message>
    <message>
        <source>It is read-only.</source>
        <translation>Sie ist schreibgeschützt.</translation>
    </message>
    <message>
        <source>The file could not be read when Quilo started, so Quilo does not overwrite it. Close Quilo, repair or move the file, and start again.</source>
        <translation>Die Datei konnte beim Start von Quilo nicht gelesen werden, darum überschreibt Quilo sie nicht. Bitte Quilo schliessen, die Datei reparieren oder verschieben und Quilo neu starten.</translation>
    </message>
    <message>
        <source>The backup holds no data file.</source>
        <translation>Die Sicherung enthält keine Datendatei.</translation>
    </message>
    <message>
        <source>Cannot access file &quot;%1&quot;. %2</source>
        <translation>Auf die Datei „%1“ kann nicht zugegriffen werden. %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid date</source>
        <translation>„%1“ ist kein gültiges Datum</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>„%1“ ist keine gültige Gleitkommazahl</translation>
    </message>
    <message>
        <source>Another program changed it after Quilo read it, so Quilo wrote nothing.</source>
        <translation>Ein anderes Programm hat sie geändert, nachdem Quilo sie gelesen hat; Quilo hat deshalb nichts geschrieben.</translation>
    </message>
</context>
<context>
    <name>quilo::ExpiryNotice</name>
    <message numerus="yes">
        <source>%n expired in the last %1 days</source>
        <translation>
            <numerusform>%n in den letzten %1 Tagen abgelaufen</numerusform>
            <numerusform>%n in den letzten %1 Tagen abgelaufen</numerusform>
        </translation>
    </message>
    <message>
        <source>show</source>
        <translation>anzeigen</translation>
    </message>
    <message>
        <source>Close the notice</source>
        <translation>Hinweis schliessen</translation>
    </message>
    <message numerus="yes">
        <source>%n license expires within %1 days</source>
        <translation>
            <numerusform>%n Lizenz läuft in den nächsten %1 Tagen ab</numerusform>
            <numerusform>%n Lizenzen laufen in den nächsten %1 Tagen ab</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n licenses expire within %1 days</source>
        <translation>
            <numerusform>%n Lizenz läuft in den nächsten %1 Tagen ab</numerusform>
            <numerusform>%n Lizenzen laufen in den nächsten %1 Tagen ab</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n license expired in the last %1 days</source>
        <translation>
            <numerusform>%n Lizenz ist in den letzten %1 Tagen abgelaufen</numerusform>
            <numerusform>%n Lizenzen sind in den letzten %1 Tagen abgelaufen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n licenses expired in the last %1 days</source>
        <translation>
            <numerusform>%n Lizenz ist in den letzten %1 Tagen abgelaufen</numerusform>
            <numerusform>%n Lizenzen sind in den letzten %1 Tagen abgelaufen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quilo::HelpViewer</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>The help file &quot;%1&quot; cannot be read: it is not a valid help file.</source>
        <translation>Die Hilfedatei „%1“ kann nicht gelesen werden: sie ist keine gültige Hilfedatei.</translation>
    </message>
    <message>
        <source>The help file &quot;%1&quot; was not found.</source>
        <translation>Die Hilfedatei „%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The help file &quot;%2&quot; has no help topic %1.</source>
        <translation>Die Hilfedatei „%2“ enthält kein Hilfethema %1.</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>Hilfeseite</translation>
    </message>
</context>
<context>
    <name>quilo::HistoryDialog</name>
    <message>
        <source>Further fields</source>
        <translation>Weitere Felder</translation>
    </message>
    <message>
        <source>added</source>
        <translation>hinzugefügt</translation>
    </message>
    <message>
        <source>changed</source>
        <translation>geändert</translation>
    </message>
    <message>
        <source>deleted</source>
        <translation>gelöscht</translation>
    </message>
    <message>
        <source>restored</source>
        <translation>wiederhergestellt</translation>
    </message>
    <message>
        <source>imported</source>
        <translation>importiert</translation>
    </message>
    <message>
        <source>renewed</source>
        <translation>verlängert</translation>
    </message>
    <message>
        <source>before</source>
        <translation>vorher</translation>
    </message>
    <message>
        <source>earlier version</source>
        <translation>frühere Fassung</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Versions of this record</source>
        <translation>Fassungen dieses Datensatzes</translation>
    </message>
    <message>
        <source>Deleted records</source>
        <translation>Gelöschte Datensätze</translation>
    </message>
    <message>
        <source>The history holds no change of this record.</source>
        <translation>Der Verlauf enthält keine Änderung dieses Datensatzes.</translation>
    </message>
    <message>
        <source>Newest first. Each version shows when, by whom and how it came about, and the fields it changed (old → new).</source>
        <translation>Neueste zuerst. Jede Fassung zeigt, wann, von wem und wie sie entstand, und die Felder, die sie geändert hat (alt → neu).</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Wann</translation>
    </message>
    <message>
        <source>Who</source>
        <translation>Wer</translation>
    </message>
    <message>
        <source>What</source>
        <translation>Was</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>&amp;Restore this version</source>
        <translation>Diese Fassung &amp;wiederherstellen</translation>
    </message>
    <message>
        <source>Restore this &amp;record</source>
        <translation>Diesen Datensatz wieder&amp;herstellen</translation>
    </message>
</context>
<context>
    <name>quilo::ImportDialog</name>
    <message>
        <source>Column %1</source>
        <translation>Spalte %1</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Vendor or email missing</source>
        <translation>Hersteller oder Email fehlt</translation>
    </message>
    <message>
        <source>Invalid expiration date</source>
        <translation>Ungültiges Lizenzende</translation>
    </message>
    <message>
        <source>Invalid license date</source>
        <translation>Ungültiges Lizenzdatum</translation>
    </message>
    <message>
        <source>Product key already present</source>
        <translation>Product Key schon vorhanden</translation>
    </message>
    <message>
        <source>%1 of %2 records will be added (the first %3 are shown).</source>
        <translation>%1 von %2 Datensätzen werden hinzugefügt (die ersten %3 sind zu sehen).</translation>
    </message>
    <message>
        <source>%1 of %2 records will be added.</source>
        <translation>%1 von %2 Datensätzen werden hinzugefügt.</translation>
    </message>
    <message>
        <source>Rows to import</source>
        <translation>Zu importierende Zeilen</translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation>&amp;Importieren</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>(not imported)</source>
        <translation>(nicht importiert)</translation>
    </message>
    <message>
        <source>Holds a control character</source>
        <translation>Enthält ein Steuerzeichen</translation>
    </message>
    <message>
        <source>%1 is not a text table: it holds binary data (from line %2 on). Nothing was imported.</source>
        <translation>%1 ist keine Texttabelle: Die Datei enthält Binärdaten (ab Zeile %2). Es wurde nichts importiert.</translation>
    </message>
    <message>
        <source>%1 holds no rows. Nothing was imported.</source>
        <translation>%1 enthält keine Zeilen. Es wurde nichts importiert.</translation>
    </message>
    <message>
        <source>%1 (year first)</source>
        <translation>%1 (Jahr zuerst)</translation>
    </message>
    <message>
        <source>%1 (day first)</source>
        <translation>%1 (Tag zuerst)</translation>
    </message>
    <message>
        <source>%1 (month first)</source>
        <translation>%1 (Monat zuerst)</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <source>Column %1: %2</source>
        <translation>Spalte %1: %2</translation>
    </message>
    <message>
        <source>Date format of %1</source>
        <translation>Datumsformat von %1</translation>
    </message>
    <message>
        <source>Day and month cannot be told apart in this column: check the order</source>
        <translation>Tag und Monat sind in dieser Spalte nicht zu unterscheiden: Bitte die Reihenfolge prüfen</translation>
    </message>
    <message>
        <source>The order the column&apos;s dates are written in</source>
        <translation>Die Reihenfolge, in der die Daten der Spalte geschrieben sind</translation>
    </message>
    <message>
        <source>Line %1: a quote opens a cell that takes in the next %2 lines, up to a later quote; they are not read as rows. Check the quotes in the file.</source>
        <translation>Zeile %1: Ein Anführungszeichen öffnet eine Zelle, die die nächsten %2 Zeilen bis zu einem späteren Anführungszeichen aufnimmt; sie werden nicht als Zeilen gelesen. Bitte die Anführungszeichen in der Datei prüfen.</translation>
    </message>
    <message>
        <source>Line %1: a quote opens a cell that is never closed and takes in the rest of the file (%2 lines); they are not read as rows. Check the quotes in the file.</source>
        <translation>Zeile %1: Ein Anführungszeichen öffnet eine Zelle, die nie geschlossen wird und den Rest der Datei aufnimmt (%2 Zeilen); sie werden nicht als Zeilen gelesen. Bitte die Anführungszeichen in der Datei prüfen.</translation>
    </message>
    <message>
        <source>%1: the dates of column %2 do not tell day and month apart. They are read as %3 (see the preview); choose another order beside the field if that is wrong.</source>
        <translation>%1: An den Daten der Spalte %2 sind Tag und Monat nicht zu unterscheiden. Sie werden als %3 gelesen (siehe Vorschau); ist das falsch, neben dem Feld eine andere Reihenfolge wählen.</translation>
    </message>
    <message>
        <source>Choose for each field the column that fills it. Only ticked rows are added; rows whose product key is already present start unticked.</source>
        <translation>Wählen Sie für jedes Feld die Spalte, die es füllt. Nur angehakte Zeilen werden hinzugefügt; Zeilen, deren Product Key schon vorhanden ist, sind zunächst nicht angehakt.</translation>
    </message>
    <message>
        <source>&amp;First row holds the column names</source>
        <translation>&amp;Erste Zeile enthält die Spaltennamen</translation>
    </message>
    <message>
        <source>Rows with control characters (a NUL, say) are not imported. Lines: %1.</source>
        <translation>Zeilen mit Steuerzeichen (etwa NUL) werden nicht importiert. Zeilen: %1.</translation>
    </message>
    <message>
        <source>Import licenses</source>
        <translation>Lizenzen importieren</translation>
    </message>
</context>
<context>
    <name>quilo::InterfaceLanguage</name>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
</context>
<context>
    <name>quilo::LicenceListWindow</name>
    <message>
        <source>Not found!</source>
        <translation>Nicht gefunden!</translation>
    </message>
    <message>
        <source>License list</source>
        <translation>Lizenzliste</translation>
    </message>
    <message>
        <source>Software list</source>
        <translation>Softwareliste</translation>
    </message>
    <message>
        <source>Assume selected record</source>
        <translation>Ausgewählten Datensatz übernehmen</translation>
    </message>
    <message>
        <source>Print list</source>
        <translation>Liste drucken</translation>
    </message>
    <message>
        <source>Search list</source>
        <translation>Liste durchsuchen</translation>
    </message>
    <message>
        <source>Reset sorting</source>
        <translation>Sortierung zurücksetzen</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Datensätze</translation>
    </message>
    <message>
        <source>Shows the selected record in the main window and closes the list</source>
        <translation>Zeigt den ausgewählten Datensatz im Hauptfenster und schließt die Liste</translation>
    </message>
    <message>
        <source>Prints the list as a table</source>
        <translation>Druckt die Liste als Tabelle</translation>
    </message>
    <message>
        <source>Selects the first row that holds a search term</source>
        <translation>Wählt die erste Zeile aus, die einen Suchbegriff enthält</translation>
    </message>
    <message>
        <source>Sorts the rows by their number</source>
        <translation>Sortiert die Zeilen nach ihrer Nummer</translation>
    </message>
    <message>
        <source>Enter or a double click shows the selected record in the main window</source>
        <translation>Eingabetaste oder Doppelklick zeigt den ausgewählten Datensatz im Hauptfenster</translation>
    </message>
    <message>
        <source>Export list</source>
        <translation>Liste exportieren</translation>
    </message>
    <message>
        <source>Writes the rows as shown, with every field, to a spreadsheet file (CSV or Excel workbook)</source>
        <translation>Schreibt die Zeilen wie angezeigt mit allen Feldern in eine Tabellendatei (CSV oder Excel-Arbeitsmappe)</translation>
    </message>
    <message>
        <source>Renew…</source>
        <translation>Verlängern…</translation>
    </message>
    <message>
        <source>Export to calendar…</source>
        <translation>In Kalender exportieren…</translation>
    </message>
    <message>
        <source>Writes the end dates of the listed licenses to a calendar file (iCalendar, .ics), with a reminder the warning days before</source>
        <translation>Schreibt die Ablaufdaten der aufgeführten Lizenzen in eine Kalenderdatei (iCalendar, .ics), mit einer Erinnerung die Warntage vorher</translation>
    </message>
    <message>
        <source>Renews the license of the selected row: new dates, price and product key</source>
        <translation>Verlängert die Lizenz der ausgewählten Zeile: neue Daten, Preis und Produktschlüssel</translation>
    </message>
</context>
<context>
    <name>quilo::LicenceWindow</name>
    <message>
        <source>No data found</source>
        <translation>Keine Daten gefunden.</translation>
    </message>
    <message>
        <source>Only web addresses (http or https) can be opened: %1</source>
        <translation>Nur Webadressen (http oder https) können geöffnet werden: %1</translation>
    </message>
    <message>
        <source>&amp;Manufacturer/Vendor</source>
        <translation>&amp;Hersteller/Vertrieb</translation>
    </message>
    <message>
        <source>&amp;Address</source>
        <translation>St&amp;rasse/Hausnummer</translation>
    </message>
    <message>
        <source>&amp;Email</source>
        <translation>&amp;Email</translation>
    </message>
    <message>
        <source>&amp;License date</source>
        <translation>&amp;Lizenzdatum</translation>
    </message>
    <message>
        <source>E&amp;xpiration date</source>
        <translation>L&amp;izenzende</translation>
    </message>
    <message>
        <source>&amp;Software</source>
        <translation>&amp;Software</translation>
    </message>
    <message>
        <source>&amp;Country</source>
        <translation>L&amp;and</translation>
    </message>
    <message>
        <source>&amp;Website</source>
        <translation>&amp;Webseite</translation>
    </message>
    <message>
        <source>&amp;Zip</source>
        <translation>Pl&amp;z</translation>
    </message>
    <message>
        <source>C&amp;ity</source>
        <translation>Sta&amp;dt</translation>
    </message>
    <message>
        <source>&amp;Tel</source>
        <translation>&amp;Tel</translation>
    </message>
    <message>
        <source>&amp;Fax</source>
        <translation>&amp;Fax</translation>
    </message>
    <message>
        <source>&amp;Price</source>
        <translation>&amp;Preis</translation>
    </message>
    <message>
        <source>&amp;Number of users</source>
        <translation>&amp;Nutzeranzahl</translation>
    </message>
    <message>
        <source>License &amp;holder</source>
        <translation>Lizenzneh&amp;mer</translation>
    </message>
    <message>
        <source>Product &amp;Key</source>
        <translation>Product &amp;Key</translation>
    </message>
    <message>
        <source>The email field must hold one address: a comma, semicolon or blank in it would add recipients. %1</source>
        <translation>Das E-Mail-Feld darf nur eine Adresse enthalten: Ein Komma, Semikolon oder Leerzeichen darin fügte Empfänger hinzu. %1</translation>
    </message>
</context>
<context>
    <name>quilo::ListExporter</name>
    <message>
        <source>licenses</source>
        <comment>the file name the export suggests, without its ending</comment>
        <translation>Lizenzen</translation>
    </message>
    <message>
        <source>Export list</source>
        <translation>Liste exportieren</translation>
    </message>
    <message>
        <source>CSV, semicolon (*.csv)</source>
        <translation>CSV, Semikolon (*.csv)</translation>
    </message>
    <message>
        <source>CSV, comma (*.csv)</source>
        <translation>CSV, Komma (*.csv)</translation>
    </message>
    <message>
        <source>Excel workbook (*.xlsx)</source>
        <translation>Excel-Arbeitsmappe (*.xlsx)</translation>
    </message>
    <message>
        <source>Export to calendar</source>
        <translation>In Kalender exportieren</translation>
    </message>
    <message>
        <source>iCalendar file (*.ics)</source>
        <translation>iCalendar-Datei (*.ics)</translation>
    </message>
    <message>
        <source>Listed records left out of the calendar because their end date is missing or cannot be read: %1</source>
        <translation>Aufgeführte Datensätze, die nicht im Kalender stehen, weil ihr Ablaufdatum fehlt oder nicht lesbar ist: %1</translation>
    </message>
</context>
<context>
    <name>quilo::ListPrinter</name>
    <message>
        <source>The printer could not start the document.</source>
        <translation>Der Drucker konnte das Dokument nicht beginnen.</translation>
    </message>
    <message>
        <source>The printer could not finish the document.</source>
        <translation>Der Drucker konnte das Dokument nicht abschliessen.</translation>
    </message>
    <message>
        <source>The printer could not begin page %1.</source>
        <translation>Der Drucker konnte Seite %1 nicht beginnen.</translation>
    </message>
</context>
<context>
    <name>quilo::ListRowsModel</name>
    <message>
        <source>No.</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Expiration date</source>
        <translation>Lizenzende</translation>
    </message>
    <message>
        <source>Manufacturer/Vendor</source>
        <translation>Hersteller/Vertrieb</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Preis</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>Zeile</translation>
    </message>
</context>
<context>
    <name>quilo::ListTotalsBar</name>
    <message>
        <source>Adding up…</source>
        <translation>Wird summiert…</translation>
    </message>
    <message>
        <source>Totals of the listed records</source>
        <translation>Summen der aufgelisteten Datensätze</translation>
    </message>
    <message>
        <source>Total: %1 · Users: %2</source>
        <translation>Summe: %1 · Nutzer: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n price not counted</source>
        <translation>
            <numerusform>%n Preis nicht gezählt</numerusform>
            <numerusform>%n Preise nicht gezählt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n prices not counted</source>
        <translation>
            <numerusform>%n Preis nicht gezählt</numerusform>
            <numerusform>%n Preise nicht gezählt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n user count not counted</source>
        <translation>
            <numerusform>%n Nutzerzahl nicht gezählt</numerusform>
            <numerusform>%n Nutzerzahlen nicht gezählt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n user counts not counted</source>
        <translation>
            <numerusform>%n Nutzerzahl nicht gezählt</numerusform>
            <numerusform>%n Nutzerzahlen nicht gezählt</numerusform>
        </translation>
    </message>
    <message>
        <source>Prices that could not be read: %1 (records %2)</source>
        <translation>Nicht lesbare Preise: %1 (Datensätze %2)</translation>
    </message>
    <message>
        <source>User counts that could not be read: %1 (records %2)</source>
        <translation>Nicht lesbare Nutzerzahlen: %1 (Datensätze %2)</translation>
    </message>
</context>
<context>
    <name>quilo::MailClientRow</name>
    <message>
        <source>&amp;Mail client</source>
        <translation>&amp;Mail-Programm</translation>
    </message>
    <message>
        <source>Desktop default</source>
        <translation>Desktop-Standard</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Choose the mail program</source>
        <translation>Mail-Programm wählen</translation>
    </message>
    <message>
        <source>Mail program</source>
        <translation>Mail-Programm</translation>
    </message>
</context>
<context>
    <name>quilo::MailHandover</name>
    <message>
        <source>Errot open mail</source>
        <translation>Errot open mail</translation>
    </message>
</context>
<context>
    <name>quilo::RecordConflict</name>
    <message>
        <source>someone else</source>
        <translation>jemand anderem</translation>
    </message>
    <message>
        <source>This record was deleted by someone else after you opened it.</source>
        <translation>Dieser Datensatz wurde von jemand anderem gelöscht, nachdem Sie ihn geöffnet haben.</translation>
    </message>
    <message>
        <source>This record was changed by someone else after you opened it.</source>
        <translation>Dieser Datensatz wurde von jemand anderem geändert, nachdem Sie ihn geöffnet haben.</translation>
    </message>
    <message>
        <source>This record was deleted by %1 at %2 after you opened it.</source>
        <translation>Dieser Datensatz wurde am %2 von %1 gelöscht, nachdem Sie ihn geöffnet haben.</translation>
    </message>
    <message>
        <source>This record was changed by %1 at %2 after you opened it.</source>
        <translation>Dieser Datensatz wurde am %2 von %1 geändert, nachdem Sie ihn geöffnet haben.</translation>
    </message>
</context>
<context>
    <name>quilo::RecordDialogs</name>
    <message>
        <source>Only a saved record can be renewed.</source>
        <translation>Nur ein gespeicherter Datensatz kann verlängert werden.</translation>
    </message>
    <message>
        <source>The end date &quot;%1&quot; is not a date, and a renewal starts from it. Correct the end date first.</source>
        <translation>Das Ablaufdatum „%1“ ist kein Datum, und eine Verlängerung beginnt dort. Korrigieren Sie zuerst das Ablaufdatum.</translation>
    </message>
    <message>
        <source>Import licenses</source>
        <translation>Lizenzen importieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv *.txt);;All files (*)</source>
        <translation>CSV-Dateien (*.csv *.txt);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>quilo::RecordForm</name>
    <message>
        <source>This value is %1 characters long: only its beginning is shown, and it cannot be edited here. It is kept unchanged when the record is saved.</source>
        <translation>Dieser Wert ist %1 Zeichen lang: Nur sein Anfang wird gezeigt, und er kann hier nicht bearbeitet werden. Beim Speichern bleibt er unverändert.</translation>
    </message>
    <message>
        <source>Date format: %1</source>
        <translation>Datumsformat: %1</translation>
    </message>
    <message>
        <source>d MMMM yyyy</source>
        <comment>a date in words in the note on a typed date</comment>
        <translation>d. MMMM yyyy</translation>
    </message>
    <message>
        <source>%1? Read as %2</source>
        <translation>%1? Gelesen als %2</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; was read as %3 (%4, the register&apos;s date format); written as your system writes dates it would be %5. It is stored as %6.</source>
        <translation>%1: „%2“ wurde als %3 gelesen (%4, das Datumsformat des Registers); so, wie Ihr System Daten schreibt, wäre es der %5. Gespeichert wird %6.</translation>
    </message>
    <message>
        <source>year-month-day</source>
        <translation>Jahr-Monat-Tag</translation>
    </message>
    <message>
        <source>Read as %1 (%2)</source>
        <translation>Gelesen als %1 (%2)</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; was read as %3 (%4, as your system writes dates). It is stored as %5, in the register&apos;s date format %6.</source>
        <translation>%1: „%2“ wurde als %3 gelesen (%4, wie Ihr System Daten schreibt). Gespeichert wird %5, im Datumsformat des Registers %6.</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; was read as %3 (year-month-day). It is stored as %4, in the register&apos;s date format %5.</source>
        <translation>%1: „%2“ wurde als %3 gelesen (Jahr-Monat-Tag). Gespeichert wird %4, im Datumsformat des Registers %5.</translation>
    </message>
</context>
<context>
    <name>quilo::RecordSession</name>
    <message>
        <source>Password for the shared register %1:</source>
        <translation>Passwort für das gemeinsame Register %1:</translation>
    </message>
    <message>
        <source>Save changes?</source>
        <translation>Änderungen speichern?</translation>
    </message>
    <message>
        <source>Save the record with this date?</source>
        <translation>Den Datensatz mit diesem Datum speichern?</translation>
    </message>
    <message>
        <source>Incomplete data!</source>
        <translation>Datensatz unvollständig!</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a valid date.
Please enter the date as %3 (for example %4).</source>
        <translation>%1: „%2“ ist kein gültiges Datum.
Bitte das Datum als %3 eingeben (zum Beispiel %4).</translation>
    </message>
    <message>
        <source>Show theirs: your changes are discarded.
Save mine anyway: your version is stored as a new record.</source>
        <translation>Gespeicherte Fassung zeigen: Ihre Änderungen werden verworfen.
Meine trotzdem speichern: Ihre Fassung wird als neuer Datensatz gespeichert.</translation>
    </message>
    <message>
        <source>Show theirs: your changes are discarded and the record is shown as it is stored now.
Save mine anyway: your version replaces theirs.</source>
        <translation>Gespeicherte Fassung zeigen: Ihre Änderungen werden verworfen, und der Datensatz wird so angezeigt, wie er jetzt gespeichert ist.
Meine trotzdem speichern: Ihre Fassung ersetzt die andere.</translation>
    </message>
    <message>
        <source>Show theirs</source>
        <translation>Gespeicherte Fassung zeigen</translation>
    </message>
    <message>
        <source>Save mine anyway</source>
        <translation>Meine trotzdem speichern</translation>
    </message>
    <message>
        <source>Discard your changes to this record?</source>
        <translation>Ihre Änderungen an diesem Datensatz verwerfen?</translation>
    </message>
    <message>
        <source>First record</source>
        <translation>Erster Datensatz</translation>
    </message>
    <message>
        <source>Last record</source>
        <translation>Letzter Datensatz</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>Datensatz löschen?</translation>
    </message>
    <message>
        <source>Delete it anyway?</source>
        <translation>Trotzdem löschen?</translation>
    </message>
    <message>
        <source>Search string not found</source>
        <translation>Suchbegriff nicht gefunden.</translation>
    </message>
    <message>
        <source>The change is saved, but it could not be added to the history of changes:
%1</source>
        <translation>Die Änderung ist gespeichert, konnte aber nicht in den Änderungsverlauf aufgenommen werden:
%1</translation>
    </message>
    <message>
        <source>Shared register</source>
        <translation>Gemeinsames Register</translation>
    </message>
    <message>
        <source>Waiting for the shared register…</source>
        <translation>Warte auf das gemeinsame Register…</translation>
    </message>
    <message>
        <source>Cancelling: nothing of the command is written.</source>
        <translation>Wird abgebrochen: Vom Befehl wird nichts geschrieben.</translation>
    </message>
    <message>
        <source>The change is being written and can no longer be cancelled; waiting for the server to confirm it.</source>
        <translation>Die Änderung wird gerade geschrieben und kann nicht mehr abgebrochen werden; warte auf die Bestätigung des Servers.</translation>
    </message>
    <message>
        <source>Another program changed the license file &quot;%1&quot; after Quilo read it, so Quilo saved nothing.

Read the file anew? What you typed stays on screen, to be saved again.</source>
        <translation>Ein anderes Programm hat die Lizenzdatei „%1“ geändert, nachdem Quilo sie gelesen hat; Quilo hat deshalb nichts gespeichert.

Datei neu einlesen? Ihre Eingaben bleiben stehen und können erneut gespeichert werden.</translation>
    </message>
    <message>
        <source>The record chosen in the list was deleted in the shared register meanwhile.</source>
        <translation>Der in der Liste gewählte Datensatz wurde inzwischen im gemeinsamen Register gelöscht.</translation>
    </message>
</context>
<context>
    <name>quilo::RecordStatusBar</name>
    <message>
        <source>Shared register: %1</source>
        <translation>Gemeinsames Register: %1</translation>
    </message>
    <message>
        <source>Shared register</source>
        <translation>Gemeinsames Register</translation>
    </message>
    <message>
        <source>Record:</source>
        <translation>Datensatz:</translation>
    </message>
    <message>
        <source>of</source>
        <translation>von</translation>
    </message>
    <message>
        <source>Waiting for the shared register…</source>
        <translation>Warte auf das gemeinsame Register…</translation>
    </message>
    <message>
        <source>The records are still being read.</source>
        <translation>Die Datensätze werden noch gelesen.</translation>
    </message>
    <message>
        <source>Reading the records…</source>
        <translation>Datensätze werden gelesen…</translation>
    </message>
</context>
<context>
    <name>quilo::RegisterPane</name>
    <message>
        <source>Histor&amp;y of changes (shared register)</source>
        <translation>Ä&amp;nderungsverlauf (gemeinsames Register)</translation>
    </message>
    <message>
        <source>Histor&amp;y of changes (license file)</source>
        <translation>Ä&amp;nderungsverlauf (Lizenzdatei)</translation>
    </message>
    <message>
        <source>The register&apos;s settings could not be read.</source>
        <translation>Die Einstellungen des Registers ließen sich nicht lesen.</translation>
    </message>
    <message>
        <source>Your login may not change this setting.</source>
        <translation>Ihre Anmeldung darf dies nicht ändern.</translation>
    </message>
    <message>
        <source>The register&apos;s history settings hold for everyone who uses it. Changing them needs INSERT and UPDATE on quilo_settings.</source>
        <translation>Die Verlaufseinstellungen des Registers gelten für alle, die es nutzen. Zum Ändern sind INSERT und UPDATE auf quilo_settings nötig.</translation>
    </message>
    <message>
        <source>&amp;Keep</source>
        <translation>&amp;Führen</translation>
    </message>
    <message>
        <source>All years</source>
        <translation>Alle Jahre</translation>
    </message>
    <message>
        <source> years</source>
        <translation> Jahre</translation>
    </message>
    <message>
        <source>Changes older than this many years are deleted from the history; %1 keeps all</source>
        <translation>Änderungen, die älter sind als so viele Jahre, werden aus dem Verlauf gelöscht; %1 behält alle</translation>
    </message>
    <message>
        <source>Years of history kept</source>
        <translation>Jahre des Verlaufs, die behalten werden</translation>
    </message>
    <message>
        <source>Shared &amp;register (PostgreSQL)</source>
        <translation>Gemeinsames &amp;Register (PostgreSQL)</translation>
    </message>
    <message>
        <source>postgresql://user@host/licenses?sslmode=require</source>
        <translation>postgresql://name@server/lizenzen?sslmode=require</translation>
    </message>
    <message>
        <source>Leave empty to keep the records in the license file</source>
        <translation>Leer lassen, um die Datensätze in der Lizenzdatei zu führen</translation>
    </message>
    <message>
        <source>&amp;Test</source>
        <translation>&amp;Testen</translation>
    </message>
    <message>
        <source>Connects to the shared register at the address typed</source>
        <translation>Stellt eine Probeverbindung zum gemeinsamen Register unter der eingegebenen Adresse her</translation>
    </message>
    <message>
        <source>The connection to the shared register %1 works.</source>
        <translation>Die Verbindung zum gemeinsamen Register %1 funktioniert.</translation>
    </message>
</context>
<context>
    <name>quilo::RegisterSettings</name>
    <message>
        <source>The shared register is saved in the settings and is used from the next start on. This time Quilo works on the register named on the command line.</source>
        <translation>Das gemeinsame Register ist in den Einstellungen gespeichert und wird ab dem nächsten Start verwendet. Diesmal arbeitet Quilo mit dem Register, das in der Befehlszeile angegeben ist.</translation>
    </message>
</context>
<context>
    <name>quilo::RenewDialog</name>
    <message>
        <source>New &amp;start date</source>
        <translation>Neues &amp;Startdatum</translation>
    </message>
    <message>
        <source>New &amp;end date</source>
        <translation>Neues &amp;Ablaufdatum</translation>
    </message>
    <message>
        <source>&amp;Price</source>
        <translation>&amp;Preis</translation>
    </message>
    <message>
        <source>Product &amp;key</source>
        <translation>Produkt&amp;schlüssel</translation>
    </message>
    <message>
        <source>The end date lies before the start date.</source>
        <translation>Das Ablaufdatum liegt vor dem Startdatum.</translation>
    </message>
    <message>
        <source>Renew license</source>
        <translation>Lizenz verlängern</translation>
    </message>
    <message>
        <source>The license&apos;s new term:</source>
        <translation>Die neue Laufzeit der Lizenz:</translation>
    </message>
    <message>
        <source>The new term of the license &quot;%1&quot;:</source>
        <translation>Die neue Laufzeit der Lizenz „%1“:</translation>
    </message>
</context>
<context>
    <name>quilo::SearchDialog</name>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>&amp;Search string</source>
        <translation>&amp;Suchbegriff</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>quilo::SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Data directory</source>
        <translation>Daten&amp;verzeichnis</translation>
    </message>
    <message>
        <source>Company/License &amp;holder</source>
        <translation>&amp;Unternehmen/Lizenznehmer</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>S&amp;prache</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Sch&amp;liessen</translation>
    </message>
    <message>
        <source>No warnings</source>
        <translation>Keine Warnungen</translation>
    </message>
    <message>
        <source>The password is not saved with the settings. Keep it in the PostgreSQL password file ~/.pgpass, or Quilo asks for it when it connects.</source>
        <translation>Das Passwort wird nicht mit den Einstellungen gespeichert. Hinterlegen Sie es in der PostgreSQL-Passwortdatei ~/.pgpass, sonst fragt Quilo beim Verbinden danach.</translation>
    </message>
    <message>
        <source>&amp;Warn days before expiry (%1 to %2)</source>
        <translation>Tage vor Ablauf &amp;warnen (%1 bis %2)</translation>
    </message>
    <message>
        <source>%1 to %2 days; %1 turns the warnings off</source>
        <translation>%1 bis %2 Tage; %1 schaltet die Warnungen aus</translation>
    </message>
    <message>
        <source>Another program changed the settings file &quot;%1&quot; after Quilo read it, so Quilo saved nothing.

Read the file anew? What you typed stays in the dialog, to be saved again.</source>
        <translation>Ein anderes Programm hat die Einstellungsdatei „%1“ geändert, nachdem Quilo sie gelesen hat; Quilo hat deshalb nichts gespeichert.

Datei neu einlesen? Ihre Eingaben bleiben im Dialog stehen und können erneut gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>quilo::WindowCommands</name>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Calculate costs</source>
        <translation>Kosten kalkulieren</translation>
    </message>
    <message>
        <source>License list</source>
        <translation>Lizenzliste</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Expired</source>
        <translation>Abgelaufene</translation>
    </message>
    <message>
        <source>Expiring soon</source>
        <translation>Bald ablaufend</translation>
    </message>
    <message>
        <source>Send email</source>
        <translation>Mail senden</translation>
    </message>
    <message>
        <source>Open website</source>
        <translation>Webseite öffnen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Import…</source>
        <translation>Importieren…</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>First record</source>
        <translation>Erster Datensatz</translation>
    </message>
    <message>
        <source>Shows the first record</source>
        <translation>Zeigt den ersten Datensatz</translation>
    </message>
    <message>
        <source>Previous record</source>
        <translation>Vorheriger Datensatz</translation>
    </message>
    <message>
        <source>Shows the previous record</source>
        <translation>Zeigt den vorherigen Datensatz</translation>
    </message>
    <message>
        <source>Next record</source>
        <translation>Nächster Datensatz</translation>
    </message>
    <message>
        <source>Shows the next record</source>
        <translation>Zeigt den nächsten Datensatz</translation>
    </message>
    <message>
        <source>Last record</source>
        <translation>Letzter Datensatz</translation>
    </message>
    <message>
        <source>Shows the last record</source>
        <translation>Zeigt den letzten Datensatz</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Saves the record on screen</source>
        <translation>Speichert den angezeigten Datensatz</translation>
    </message>
    <message>
        <source>New record</source>
        <translation>Neuer Datensatz</translation>
    </message>
    <message>
        <source>Empties the fields for a new record</source>
        <translation>Leert die Felder für einen neuen Datensatz</translation>
    </message>
    <message>
        <source>Delete record</source>
        <translation>Datensatz löschen</translation>
    </message>
    <message>
        <source>Deletes the record on screen</source>
        <translation>Löscht den angezeigten Datensatz</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Opens the command menu</source>
        <translation>Öffnet das Befehlsmenü</translation>
    </message>
    <message>
        <source>Starts the mail client with a message to this email address</source>
        <translation>Startet das Mailprogramm mit einer Nachricht an diese E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Opens this website in the browser</source>
        <translation>Öffnet diese Webseite im Browser</translation>
    </message>
    <message>
        <source>Renew…</source>
        <translation>Verlängern…</translation>
    </message>
    <message>
        <source>History…</source>
        <translation>Verlauf…</translation>
    </message>
</context>
<context>
    <name>quilo::Workbook</name>
    <message>
        <source>Row %1, column &quot;%2&quot;, holds more than the %3 characters a spreadsheet cell can hold. Export the list as CSV instead.</source>
        <translation>Zeile %1, Spalte „%2“, enthält mehr als die %3 Zeichen, die eine Zelle einer Tabellenkalkulation fasst. Exportieren Sie die Liste stattdessen als CSV.</translation>
    </message>
</context>
</TS>
