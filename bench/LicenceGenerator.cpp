/*
 * Builds a deterministic, semicolon-separated licence file for the benchmarks. GenerateLicenceFile
 * seeds one Random and calls AppendLine once per record. Each line draws its vendor, place, dates,
 * software, price and key from the fixed tables below and ends in CR LF. Every field comes from
 * the same Random in a fixed order, so the bytes depend only on the seed, the count and that
 * order; adding, removing or reordering a single draw changes every line after it. Dates are
 * spread around ReferenceDate() instead of the current day, and WriteLicenceFile only puts the
 * result into a truncated file.
 */
#include "LicenceGenerator.h"

#include <QFile>

#include <array>
#include <string>
#include <string_view>

namespace quilo::bench {

namespace {

// SplitMix64: small, fast and the same on every platform and compiler (the standard
// library's distributions are not).
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    // Each call moves the state on by a fixed constant and mixes the new state with shifts, xors
    // and multiplications. The state is only a counter, so two generators with the same seed give
    // the same sequence.
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1
    int Below(int n) { return int(Next() % std::uint64_t(n)); }
    // Both ends are included: Between(1, 180) is 1 + Below(180), so it gives 1 to 180.
    int Between(int low, int high) { return low + Below(high - low + 1); }
    // True for `percent` of the 100 values of Below(100). Chance(60) holds for 0 to 59, and
    // Chance(0) never holds.
    bool Chance(int percent) { return Below(100) < percent; }
    // Each element is equally likely, chosen by index Below(N); N comes from the array type, so
    // the tables below can grow without touching this.
    template <typename T, std::size_t N> const T& Pick(const std::array<T, N>& items) {
        return items[std::size_t(Below(int(N)))];
    }

private:
    std::uint64_t m_state;
};

// Made-up makers: a name, the part of their web domain, and where they sit.
struct Maker {
    std::string_view name;
    std::string_view domain;
};

// Pick gives every maker the same weight. The domain has no top-level part; AppendLine adds one
// from the chosen place, and a branch number for some lines.
const std::array<Maker, 40> Makers = {{
    {"Adler Software", "adler-software"},
    {"Bergmann IT-Systeme", "bergmann-it"},
    {"Celsius Datentechnik", "celsius-daten"},
    {"Dorn & Partner", "dorn-partner"},
    {"Elbtal Informatik", "elbtal-info"},
    {"Falkenstein Systemhaus", "falkenstein-sh"},
    {"Gärtner Softwarebau", "gaertner-sw"},
    {"Hansa Datenwerk", "hansa-datenwerk"},
    {"Isartal Computer", "isartal-computer"},
    {"Jägerhof Programme", "jaegerhof"},
    {"Kranich Solutions", "kranich-solutions"},
    {"Lindenberg EDV", "lindenberg-edv"},
    {"Möwe Netzwerke", "moewe-netz"},
    {"Nordlicht Data", "nordlicht-data"},
    {"Oberland Software", "oberland-sw"},
    {"Pfeiffer Informationssysteme", "pfeiffer-is"},
    {"Quellwerk", "quellwerk"},
    {"Rheinblick Digital", "rheinblick"},
    {"Sonnenberg & Söhne", "sonnenberg-soehne"},
    {"Tannhäuser Systeme", "tannhaeuser"},
    {"Uferweg Labs", "uferweg-labs"},
    {"Vogelsang Computer", "vogelsang-pc"},
    {"Weißdorn Software", "weissdorn"},
    {"Xylon Datentechnik", "xylon-daten"},
    {"Ypsilon Werkzeuge", "ypsilon-werk"},
    {"Zirbel IT", "zirbel-it"},
    {"Alpenglühen Software", "alpengluehen"},
    {"Brückner Büroprogramme", "brueckner-buero"},
    {"Dachs Digitaltechnik", "dachs-digital"},
    {"Eichhorn Rechenzentrum", "eichhorn-rz"},
    {"Fuchsbau Informatik", "fuchsbau"},
    {"Grünwald Systemhaus", "gruenwald-sh"},
    {"Heidekraut Software", "heidekraut"},
    {"Iltis Netzdienste", "iltis-netz"},
    {"Kiebitz Programme", "kiebitz"},
    {"Löwenzahn EDV", "loewenzahn-edv"},
    {"Marder Computertechnik", "marder-ct"},
    {"Nachtigall Datensysteme", "nachtigall-ds"},
    {"Ostwind Software", "ostwind-sw"},
    {"Pirol Lizenzdienst", "pirol-lizenz"},
}};

// AppendLine also uses LegalForms[0] outright for most lines, so its position in the table
// matters.
const std::array<std::string_view, 6> LegalForms = {"GmbH", "AG", "KG", "GmbH & Co. KG", "e.K.", "OHG"};

const std::array<std::string_view, 32> Products = {
    "Kontor",     "Lohnbuch",       "Archivar",    "Rechnungsmeister", "Zeiterfassung", "Lagerwirt",   "Planwerk",
    "CAD-Werk",   "Virenwächter",   "Datentresor", "Fernwartung",      "Terminbuch",    "Kassenbuch",  "Bildwerk",
    "Notenheft",  "Formularprofi",  "Übersetzer",  "Mailwächter",      "Baustelle",     "Praxisplan",  "Kanzlei",
    "Fuhrpark",   "Gehaltsrechner", "Netzmonitor", "Druckserver",      "Scanstation",   "Reisekosten", "Projektlotse",
    "Adressbuch", "Zahlwerk",       "Belegleser",  "Dokumentenmappe",
};

const std::array<std::string_view, 8> Editions = {"Standard", "Professional", "Enterprise", "Basic",
                                                  "Plus",     "Server",       "Client",     "Team"};

const std::array<std::string_view, 24> Streets = {
    "Hauptstraße",    "Bahnhofstraße", "Gartenweg",   "Industriestraße", "Am Markt",     "Lindenallee",
    "Schillerstraße", "Goethestraße",  "Mühlenweg",   "Kirchplatz",      "Ringstraße",   "Parkstraße",
    "Bergstraße",     "Am Hafen",      "Feldweg",     "Rosenstraße",     "Uferstraße",   "Lange Reihe",
    "Talstraße",      "Schloßallee",   "Gewerbepark", "Kastanienweg",    "Wiesenstraße", "Brunnengasse",
};

// One row of Places ties a city to its country, dialling prefix and postcode length, so these
// fields always agree within a line.
struct Place {
    std::string_view city;
    std::string_view country;
    std::string_view dialling; // country and area code
    // Every row is 5 or 4; AppendLine treats any value other than 5 as four digits.
    int postcodeDigits;
};

const std::array<Place, 20> Places = {{
    {"München", "Deutschland", "+49 89", 5},     {"Köln", "Deutschland", "+49 221", 5},
    {"Hamburg", "Deutschland", "+49 40", 5},     {"Berlin", "Deutschland", "+49 30", 5},
    {"Düsseldorf", "Deutschland", "+49 211", 5}, {"Nürnberg", "Deutschland", "+49 911", 5},
    {"Lübeck", "Deutschland", "+49 451", 5},     {"Würzburg", "Deutschland", "+49 931", 5},
    {"Göttingen", "Deutschland", "+49 551", 5},  {"Freiburg", "Deutschland", "+49 761", 5},
    {"Stuttgart", "Deutschland", "+49 711", 5},  {"Leipzig", "Deutschland", "+49 341", 5},
    {"Osnabrück", "Deutschland", "+49 541", 5},  {"Saarbrücken", "Deutschland", "+49 681", 5},
    {"Wien", "Österreich", "+43 1", 4},          {"Graz", "Österreich", "+43 316", 4},
    {"Zürich", "Schweiz", "+41 44", 4},          {"Bern", "Schweiz", "+41 31", 4},
    {"Utrecht", "Niederlande", "+31 30", 4},     {"Bozen", "Italien", "+39 0471", 5},
}};

const std::array<std::string_view, 16> Owners = {
    "Buchhaltung",       "IT-Abteilung",       "Vertrieb",       "Geschäftsführung", "Lager",
    "Personalabteilung", "Praxis Dr. Lehmann", "Kanzlei Brandt", "Filiale Nord",     "Filiale Süd",
    "Einkauf",           "Konstruktion",       "Empfang",        "Schulungsraum",    "Außendienst",
    "Marketing",
};

// sizeof counts the terminating NUL, which is why AppendLine draws from sizeof(KeyAlphabet) - 1
// characters and never picks the terminator.
const char KeyAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// Writes `value` in decimal, padded on the left with '0' to at least `width` characters; a longer
// number is never cut. AppendNumber(out, 7, 2) appends "07", and AppendNumber(out, 2025, 2)
// appends "2025".
void AppendNumber(std::string& out, long long value, int width = 0) {
    const std::string digits = std::to_string(value);
    for (int i = int(digits.size()); i < width; ++i)
        out += '0';
    out += digits;
}

// dd.MM.yyyy, the German short date with a four-digit year.
void AppendDate(std::string& out, const QDate& date) {
    AppendNumber(out, date.day(), 2);
    out += '.';
    AppendNumber(out, date.month(), 2);
    out += '.';
    AppendNumber(out, date.year(), 4);
}

// "1.234,50": thousands with ".", two decimals after ",".
void AppendPrice(std::string& out, long long cents) {
    // Trace for 123456 cents: whole is "1234" (size 4). At i = 1 three digits remain, (4 - 1) % 3
    // == 0, so a '.' goes in, giving "1.234", and then ",56" follows.
    const std::string whole = std::to_string(cents / 100);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // The i > 0 test keeps a dot off the front of numbers with three or six digits, so 999
        // stays "999" and not ".999".
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += '.';
        out += whole[i];
    }
    out += ',';
    AppendNumber(out, cents % 100, 2);
}

// Appends one record of sixteen fields, numbered from 0 in the comments below, separated by ';'.
// Each call draws from `random`, so the line's content depends on every draw made before it.
void AppendLine(std::string& out, Random& random, const QDate& reference) {
    const Maker& maker = random.Pick(Makers);
    const Place& place = random.Pick(Places);
    // One draw decides both the city suffix on the vendor name and the number in the domain, so
    // the two always agree. About one line in ten (branch 90 to 99) gets both, for example "Adler
    // Software Köln GmbH" with the domain "adler-software93".
    const int branch = random.Below(100); // many distinct vendors from few names
    // About two thirds of lines end up as GmbH: 60 % directly, plus a sixth of the other 40 %
    // through Pick.
    const std::string_view form = random.Chance(60) ? LegalForms[0] : random.Pick(LegalForms);

    // 0 vendor
    out += maker.name;
    if (branch >= 90) {
        out += ' ';
        out += place.city;
    }
    out += ' ';
    out += form;
    out += ';';
    // 1 street and house number
    out += random.Pick(Streets);
    out += ' ';
    AppendNumber(out, random.Between(1, 180));
    // One house number in ten gets a letter suffix from 'a' to 'd'.
    if (random.Chance(10))
        out += char('a' + random.Below(4));
    out += ';';
    // 2 e-mail
    static const std::array<std::string_view, 5> mailboxes = {"vertrieb", "lizenzen", "info", "support", "sales"};
    // The domain is built once and reused for the web site in field 7, so the e-mail and web
    // addresses always match.
    std::string domain(maker.domain);
    if (branch >= 90)
        AppendNumber(domain, branch);
    // The top-level part follows the place's country: ".de" for Deutschland, ".at" for Österreich,
    // ".com" for every other country.
    domain += place.country == "Deutschland" ? ".de" : (place.country == "Österreich" ? ".at" : ".com");
    out += random.Pick(mailboxes);
    out += '@';
    out += domain;
    out += ';';
    // 3 start, 4 end: the end spread over ten years, a third of them before the reference date
    const QDate end = reference.addDays(random.Between(-1218, 2434));
    // The start lies one to five years before the end and is then moved forward by at most 30
    // days, so it stays before the end date.
    const QDate start = end.addYears(-random.Between(1, 5)).addDays(random.Between(0, 30));
    AppendDate(out, start);
    out += ';';
    AppendDate(out, end);
    out += ';';
    // 5 software; now and then a name with ";" in it, stored quoted as the program writes it
    std::string software(random.Pick(Products));
    software += ' ';
    software += random.Pick(Editions);
    software += ' ';
    // Half the versions look like a year (2015 to 2025) and half like a release number (1 to 12).
    AppendNumber(software, random.Chance(50) ? random.Between(2015, 2025) : random.Between(1, 12));
    // About one line in a thousand gets extra text containing ';' and '"'. That line is then
    // CSV-quoted: every '"' is doubled and the whole value is wrapped in quotes, so Kontor Plus 7;
    // Zusatzmodul "Export" becomes "Kontor Plus 7; Zusatzmodul ""Export""".
    if (random.Below(1000) == 0) {
        software += "; Zusatzmodul \"Export\"";
        std::string quoted = "\"";
        for (char c : software) {
            quoted += c;
            if (c == '"')
                quoted += '"';
        }
        quoted += '"';
        software = quoted;
    }
    out += software;
    out += ';';
    // 6 country
    out += place.country;
    out += ';';
    // 7 web site
    out += "www.";
    out += domain;
    out += ';';
    // 8 postcode, 9 city
    AppendNumber(out,
                 random.Between(place.postcodeDigits == 5 ? 10000 : 1000, place.postcodeDigits == 5 ? 99999 : 9999));
    out += ';';
    out += place.city;
    out += ';';
    // 10 telephone, 11 fax
    const int number = random.Between(100000, 9999999);
    out += place.dialling;
    out += ' ';
    AppendNumber(out, number);
    out += ';';
    if (random.Chance(30)) {
        out += place.dialling;
        out += ' ';
        AppendNumber(out, number + 9);
    }
    out += ';';
    // 12 price: mostly small, some large
    const int kind = random.Below(10);
    const long long cents = kind < 6 ? random.Between(990, 49900)
                                     : (kind < 9 ? random.Between(50000, 499900) : random.Between(500000, 4999900));
    // The price is rounded down to whole ten cents, so its last digit is always 0: 12345 becomes
    // 12340, printed as "123,40".
    AppendPrice(out, cents - cents % 10);
    out += ';';
    // 13 users
    AppendNumber(out, random.Chance(40) ? 1 : random.Between(2, 250));
    out += ';';
    // 14 licensee, sometimes empty
    if (!random.Chance(25))
        out += random.Pick(Owners);
    out += ';';
    // 15 product key: three groups of five
    for (int group = 0; group < 3; ++group) {
        // The key comes out as three groups of five characters joined by '-', such as
        // "AB3CD-EFGH2-JKLMN".
        if (group > 0)
            out += '-';
        for (int i = 0; i < 5; ++i)
            out += KeyAlphabet[random.Below(int(sizeof(KeyAlphabet) - 1))];
    }
    // Every line, the last one included, ends in CR LF.
    out += "\r\n";
}

} // namespace

// A fixed date instead of the current one, so the share of expired licences and every generated
// byte stay the same whenever the benchmark runs.
QDate ReferenceDate() {
    return QDate(2025, 7, 1);
}

// Writes `count` records into one buffer; a count of 0 gives an empty array. The reservation of
// 210 bytes per line is only a size hint.
QByteArray GenerateLicenceFile(int count, std::uint64_t seed) {
    Random random(seed);
    std::string out;
    out.reserve(std::size_t(count) * 210);
    const QDate reference = ReferenceDate();
    for (int i = 0; i < count; ++i)
        AppendLine(out, random, reference);
    // The text is copied into the QByteArray that is returned; the std::string is released when
    // the function ends.
    return QByteArray(out.data(), qsizetype(out.size()));
}

// Truncates any existing file first. Returns false when the file cannot be opened, when fewer
// bytes are written than were generated, or when the flush fails.
bool WriteLicenceFile(const QString& path, int count, std::uint64_t seed) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = GenerateLicenceFile(count, seed);
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace quilo::bench
