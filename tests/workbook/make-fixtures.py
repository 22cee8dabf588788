#!/usr/bin/env python3
"""Writes the small workbooks the workbook tests read (run once; the files are kept).

cards.xlsx: two sheets. "库存": a header of shared strings, ICCIDs as shared strings,
one stored as a number (the damage a spreadsheet does), an inline string, a gap in a
row, a cell holding a tab, a phonetic guide that is no text. "激活": two ICCIDs.
no-sheet.xlsx: a workbook without sheets. not-a-workbook.zip: a zip of something else.
truncated.xlsx: cards.xlsx cut in half. long.xlsx: 400 rows of three columns, more than
a table is told by, with gaps, a row whose only cell is an empty shared string, cells
that must be quoted and a number stored as a number past the first rows.
damaged-sheet.xlsx, damaged-strings.xlsx: long.xlsx with bytes of its sheet's or its
shared strings' deflated data overwritten, the zip's directory intact."""
import os
import zipfile

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")

CT = '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'
RELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
        '</Relationships>')
NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'


def book(sheets):
    s = "".join(f'<sheet name="{n}" sheetId="{i + 1}" r:id="rId{i + 1}"/>' for i, n in enumerate(sheets))
    return f'<?xml version="1.0" encoding="UTF-8"?><workbook {NS}><sheets>{s}</sheets></workbook>'


def book_rels(n):
    r = "".join(f'<Relationship Id="rId{i + 1}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
                f'Target="worksheets/sheet{i + 1}.xml"/>' for i in range(n))
    r += ('<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" '
          'Target="/xl/sharedStrings.xml"/>')
    return f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{r}</Relationships>'


SHARED = ('<?xml version="1.0" encoding="UTF-8"?><sst ' + NS + ' count="6" uniqueCount="6">'
          '<si><t>ICCID</t></si><si><t>状态</t></si><si><t>89860012345678901234</t></si>'
          '<si><r><t>在</t></r><r><t>库</t></r><rPh sb="0" eb="1"><t>ザイ</t></rPh></si>'
          '<si><t>89860012345678901242</t></si><si><t xml:space="preserve">a\tb</t></si></sst>')
SHEET1 = ('<?xml version="1.0" encoding="UTF-8"?><worksheet ' + NS + '><dimension ref="A1:C5"/><sheetData>'
          '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
          '<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>3</v></c><c r="C2"><v>45</v></c></row>'
          '<row r="3"><c r="A3"><v>8.9860012345678902E+19</v></c><c r="C3" t="s"><v>5</v></c></row>'
          '<row r="4"><c r="A4" t="s"/></row>'
          '<row r="5"><c r="A5" t="inlineStr"><is><t>89860012345678901259</t></is></c><c r="B5" t="str"><f>A5</f><v>x</v></c></row>'
          '</sheetData></worksheet>')
SHEET2 = ('<?xml version="1.0" encoding="UTF-8"?><worksheet ' + NS + '><sheetData>'
          '<row r="1"><c r="A1" t="s"><v>4</v></c></row><row r="3"><c r="A3" t="s"><v>2</v></c></row>'
          '</sheetData></worksheet>')


def long_sheet():
    strings = ["ICCID", "状态", "金额", "在库", "已激活", "", 'say "x"', "a\tb"]
    rows = ['<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>']
    for r in range(2, 401):
        cells = []
        if r % 97 != 0 and r != 305:   # now and then a row without its ICCID
            if r % 50 == 0:
                cells.append(f'<c r="A{r}"><v>8.9860012345678902E+19</v></c>')
            elif r % 3 == 0:
                cells.append(f'<c r="A{r}" t="inlineStr"><is><t>898600123456{r:08d}</t></is></c>')
            else:
                strings.append(f"898600123456{r:08d}")
                cells.append(f'<c r="A{r}" t="s"><v>{len(strings) - 1}</v></c>')
        status = 5 if r % 61 == 0 else 6 if r % 71 == 0 else 7 if r % 89 == 0 else 3 + r % 2
        cells.append(f'<c r="B{r}" t="s"><v>{status}</v></c>')
        if r % 61 != 0:
            cells.append(f'<c r="C{r}"><v>{r}.5</v></c>')
        rows.append(f'<row r="{r}">{"".join(cells)}</row>')
    sheet = ('<?xml version="1.0" encoding="UTF-8"?><worksheet ' + NS + '><dimension ref="A1:C400"/><sheetData>' +
             "".join(rows) + '</sheetData></worksheet>')
    shared = ('<?xml version="1.0" encoding="UTF-8"?><sst ' + NS + '>' +
              "".join(f'<si><t xml:space="preserve">{s.replace("&", "&amp;").replace("<", "&lt;").replace(chr(34), "&quot;")}</t></si>'
                      for s in strings) + '</sst>')
    return sheet, shared


def write(name, parts):
    with zipfile.ZipFile(os.path.join(here, name), "w", zipfile.ZIP_DEFLATED) as z:
        for part, text in parts.items():
            z.writestr(part, text)


write("cards.xlsx", {"[Content_Types].xml": CT, "_rels/.rels": RELS, "xl/workbook.xml": book(["库存", "激活"]),
                     "xl/_rels/workbook.xml.rels": book_rels(2), "xl/sharedStrings.xml": SHARED,
                     "xl/worksheets/sheet1.xml": SHEET1, "xl/worksheets/sheet2.xml": SHEET2})
LONG_SHEET, LONG_SHARED = long_sheet()
write("long.xlsx", {"[Content_Types].xml": CT, "_rels/.rels": RELS, "xl/workbook.xml": book(["卡"]),
                    "xl/_rels/workbook.xml.rels": book_rels(1), "xl/sharedStrings.xml": LONG_SHARED,
                    "xl/worksheets/sheet1.xml": LONG_SHEET})
write("no-sheet.xlsx", {"[Content_Types].xml": CT, "_rels/.rels": RELS, "xl/workbook.xml": book([]),
                        "xl/_rels/workbook.xml.rels": book_rels(0)})
write("not-a-workbook.zip", {"readme.txt": "hello"})
with open(os.path.join(here, "cards.xlsx"), "rb") as f:
    data = f.read()
with open(os.path.join(here, "truncated.xlsx"), "wb") as f:
    f.write(data[: len(data) // 2])


def damage(source, part, name):
    with zipfile.ZipFile(os.path.join(here, source)) as z:
        info = z.getinfo(part)
    with open(os.path.join(here, source), "rb") as f:
        data = bytearray(f.read())
    # The local header: 30 bytes, the name and the extra field, then the deflated data.
    start = info.header_offset + 30 + int.from_bytes(data[info.header_offset + 26:info.header_offset + 28], "little") + \
        int.from_bytes(data[info.header_offset + 28:info.header_offset + 30], "little")
    middle = start + info.compress_size // 2
    data[middle:middle + 16] = bytes(range(0xF0, 0x100))
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)


damage("long.xlsx", "xl/worksheets/sheet1.xml", "damaged-sheet.xlsx")
damage("long.xlsx", "xl/sharedStrings.xml", "damaged-strings.xlsx")
