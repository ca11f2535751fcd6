#!/usr/bin/python3
# Reads an .xlsx file with openpyxl, as a spreadsheet program would, and prints its first
# sheet as JSON: {"sheet": title, "rows": [[[value, type, number format], ...], ...]}.
# Dates print as yyyy-mm-dd; a cell's type is openpyxl's ("s" text, "n" number, "d" date,
# "f" formula).
import datetime
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
rows = []
for row in sheet.iter_rows():
    cells = []
    for cell in row:
        value = cell.value
        if isinstance(value, datetime.datetime):
            value = value.date().isoformat()
        cells.append([value, cell.data_type, cell.number_format])
    rows.append(cells)
json.dump({"sheet": sheet.title, "rows": rows}, sys.stdout, ensure_ascii=False)
