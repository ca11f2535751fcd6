#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz harnesses into fuzz/corpus/<harness>/.

The files are committed; run this again only to change the seeds. Findings of fuzz runs
are added to the same folders by hand under a name that says what they found.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(folder, name, data):
    path = os.path.join(HERE, "corpus", folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def record(n, sep=";"):
    fields = [f"Vendor {n}", f"Street {n}", f"v{n}@example.com", "01.01.2025", "31.12.2030",
              f"Program {n}", "Deutschland", f"www.vendor{n}.example", "12345", "Berlin",
              "030 1234", "030 1235", "1.234,56", "5", "Licensee", f"KEY-{n:05d}"]
    return sep.join(fields)


def text_files(folder, big):
    crlf = "\r\n"
    write(folder, "empty", b"")
    write(folder, "bom-utf8-alone", b"\xef\xbb\xbf")
    write(folder, "bom-utf16le-alone", b"\xff\xfe")
    write(folder, "bom-utf16be-alone", b"\xfe\xff")
    write(folder, "nul-bytes", b"a\x00b;c\x00\r\n\x00\x00;\x00\r\n\x00")
    write(folder, "nul-only", b"\x00" * 64)
    plain = crlf.join(record(i) for i in range(1, 6)) + crlf
    write(folder, "plain-utf8", plain.encode("utf-8"))
    umlauts = "Müller GmbH;Straße 1;m@müller.example;01.01.2025;31.12.2030;Büro;Österreich" + crlf
    write(folder, "umlauts-utf8", umlauts.encode("utf-8"))
    write(folder, "umlauts-utf8-bom", b"\xef\xbb\xbf" + umlauts.encode("utf-8"))
    write(folder, "umlauts-cp1252", umlauts.encode("cp1252"))
    write(folder, "cp1252-euro-quotes", "Preis € 12,50;„Zitat“;–".encode("cp1252") + b"\r\n")
    # 19 bytes: the harness deletes record 19 % 2 = 1, the only byte that is not UTF-8.
    write(folder, "cp1252-reads-as-utf8-after-a-delete", b"\xc3\xbcber;x\r\nM\xfcller;y\r\n")
    # A file Quilo wrote in UTF-8 without a mark, to which another tool added Windows-1252 lines.
    mixed = [("Vendor 1;S;v1@x.example;01.01.2024;01.01.2030;P", "utf-8"),
             ("Müller;S;v2@x.example;01.01.2024;01.01.2030;P", "utf-8"),
             ("Jürgen;S;v3@x.example;01.01.2024;01.01.2030;P", "cp1252")]
    write(folder, "mixed-utf8-cp1252", b"".join(t.encode(e) + b"\r\n" for t, e in mixed))
    write(folder, "mixed-cp1252-utf8-no-final-break", b"\r\n".join(t.encode(e) for t, e in reversed(mixed)))
    write(folder, "cp1252-undefined-bytes", b"a\x81b\x8dc\x8fd\x90e\x9d\r\n")
    write(folder, "all-bytes", bytes(range(256)))
    write(folder, "invalid-utf8-sequences",
          b"lone continuation \x80;truncated \xc3;bad \xc3\x28;surrogate \xed\xa0\x80;"
          b"beyond \xf4\x90\x80\x80;overlong \xc0\xaf;\xfe\xff inside\r\n")
    write(folder, "invalid-utf8-after-bom", b"\xef\xbb\xbfok;\xff\xfe bad \xc3\x28\r\n")
    write(folder, "utf8-noncharacters", "x\ufffe;\uffff;\U0010ffff;\U0001f600\r\n".encode("utf-8"))
    write(folder, "crlf-mix", b"a;b\r\nc;d\ne;f\rg;h\r\r\n\n\ri;j")
    write(folder, "line-ends-only", b"\r\n\n\r\r\r\n\n\n")
    write(folder, "no-final-break", (record(1) + crlf + record(2)).encode("utf-8"))
    utf16 = (crlf.join(record(i) for i in range(1, 4)) + crlf + "Müller;€;\U0001f600" + crlf)
    write(folder, "utf16le", b"\xff\xfe" + utf16.encode("utf-16-le"))
    write(folder, "utf16be", b"\xfe\xff" + utf16.encode("utf-16-be"))
    write(folder, "utf16le-odd-length", b"\xff\xfe" + "a;b\r\nc".encode("utf-16-le") + b"d")
    write(folder, "utf16be-odd-length", b"\xfe\xff" + "a;b\r\nc".encode("utf-16-be") + b"\x00")
    write(folder, "utf16le-lone-surrogates",
          b"\xff\xfe" + "a;".encode("utf-16-le") + struct.pack("<H", 0xD800) + ";".encode("utf-16-le")
          + struct.pack("<H", 0xDC00) + "\r\n".encode("utf-16-le") + struct.pack("<H", 0xDBFF))
    write(folder, "utf16le-mixed-line-ends", b"\xff\xfe" + "a\nb\rc\r\nd\n\r".encode("utf-16-le"))
    write(folder, "utf32le-looks-like-utf16", b"\xff\xfe\x00\x00" + "a;b\r\n".encode("utf-32-le"))
    twenty = crlf.join(";".join(f"f{i}.{k}" for k in range(20)) for i in range(5)) + crlf
    write(folder, "twenty-fields", twenty.encode("utf-8"))
    write(folder, "field-counts", (crlf.join(";" * k for k in range(0, 40)) + crlf).encode("utf-8"))
    quotes = crlf.join([
        '"Smith; Jones";x;a@b.example;01.01.2025;01.01.2030;"""Q"" Soft";;;;;;;;;;K',
        '"unclosed;x;y;z',
        '"a""b";c',
        '"x"tail;y',
        '"x""',
        ';;;;',
        ';',
        '"";""',
        '"',
        '""""',
        ' "lead space";x',
        'a;"b;c"d;e',
        '"\t";\t"x"',
        '";";";";";"',
    ]) + crlf
    write(folder, "quotes-and-separators", quotes.encode("utf-8"))
    write(folder, "control-characters", ("".join(chr(c) for c in range(1, 32) if c not in (10, 13)) + ";\x7f" + crlf)
          .encode("utf-8"))
    write(folder, "blanks-around", (" \t a \t ; \x0b b\x0c ;\u00a0c\u00a0;\u3000d" + crlf).encode("utf-8"))
    if big:
        # One line of 10 MiB: long fields, quotes and separators.
        unit = 'Vendor;"quoted; with separator";' + "x" * 200 + ';"a""b";'
        line = (unit * (10 * 1024 * 1024 // len(unit) + 1))[: 10 * 1024 * 1024]
        write(folder, "line-10MiB", (line + crlf).encode("utf-8"))
        # 1,000,000 lines with every kind of line end.
        ends = ["\r\n", "\n", "\r", "\r\n"]
        lines = "".join(f"{i % 10};x{ends[i % 4]}" for i in range(1_000_000))
        write(folder, "lines-1000000", lines.encode("utf-8"))


def settings_files():
    folder = "settings"
    text_files(folder, big=False)
    crlf = "\r\n"
    base = ["/usr/bin/thunderbird", "", "", "Firma Muster", "0", "", "", "2025-01-01 10:00 aus /backup"]
    write(folder, "ini-german", (crlf.join(base) + crlf).encode("utf-8"))
    write(folder, "ini-short", b"/usr/bin/x\r\n\r\n")
    write(folder, "ini-long", (crlf.join(base + ["extra"] * 12) + crlf).encode("utf-8"))
    for i, lang in enumerate(["1", " -1", "+0", "2147483647", "2147483648", "-2147483648", "-2147483649", "0 ",
                              "\t0", "١", "0x1", "00000000000000000000001", "", "+", "-", " "]):
        lines = list(base)
        lines[4] = lang
        write(folder, f"ini-language-{i:02d}", (crlf.join(lines) + crlf).encode("utf-8"))
    write(folder, "ini-utf16le", b"\xff\xfe" + (crlf.join(base) + crlf).encode("utf-16-le"))
    write(folder, "ini-cp1252", (crlf.join(base[:3] + ["Müller & Söhne"] + base[4:]) + crlf).encode("cp1252"))


def date_files():
    folder = "date"
    texts = ["31.12.2030", "1.1.30", "29.02.2024", "29.02.2023", "2030-12-31", "12/31/2030", "31/12/2030",
             " 01.01.2025 ", "", " ", "31.12.99999", "00.00.0000", "1.1.-5", "32.01.2025", "01.13.2025",
             "1.1.", "..", "1..2025", "01.01.0001", "31.12.9999", "٣١.١٢.٢٠٣٠", "2030/12/31", "30年12月31日",
             "01.01.2025\x00", "+1.+1.+2025", "1.1.99", "1.1.49", "1.1.50", "0x1F.1.2025", "１.１.２０２５"]
    for i, t in enumerate(texts):
        for loc in (0, 1, 2, 5, 6, 7):
            write(folder, f"date-{i:02d}-locale{loc}", bytes([loc, 0x7B, 0x10]) + t.encode("utf-8"))


def decimal_files():
    folder = "decimal"
    texts = ["12,50", "1.234,56", "-0,5", "1e5", " 12 ", "١٢", "€ 12,-", "9" * 400, "0," + "9" * 400, "+", ",",
             ".", "12,", ",5", "--1", "+-1", "1 000", "1'000.50", "\u2212" + "5", "2147483648", "-2147483648",
             "", "\u00a012\u00a0", "12,5,0", "1,7976931348623157e308", "0,005", "1,005", "0x10", "٫٥"]
    for i, t in enumerate(texts):
        for loc in range(6):
            write(folder, f"number-{i:02d}-locale{loc}", bytes([loc]) + t.encode("utf-8"))


if __name__ == "__main__":
    text_files("licencefile", big=True)
    settings_files()
    date_files()
    decimal_files()
