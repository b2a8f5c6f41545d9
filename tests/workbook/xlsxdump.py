"""Prints what a spreadsheet reader sees in an .xlsx file, one fact a line,
so that tests compare it with what they wrote."""
import re
import sys
import zipfile

import openpyxl
from openpyxl.utils import get_column_letter


def main(path):
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        sheet_xml = {n: z.read(n) for n in names if re.match(r'xl/worksheets/sheet\d+\.xml$', n)}
    inline = any(b'inlineStr' in xml for xml in sheet_xml.values())
    print('shared-strings', 'xl/sharedStrings.xml' in names and not inline)
    wb = openpyxl.load_workbook(path)
    print('sheets', '|'.join(wb.sheetnames))
    print('active', wb.sheetnames[wb.index(wb.active)])
    for number, ws in enumerate(wb.worksheets, 1):
        print('sheet', ws.title)
        if ws.sheet_view.tabSelected:
            print('tab-selected')
        # openpyxl reports A1 for a sheet without a selection: read the file itself.
        xml = sheet_xml.get('xl/worksheets/sheet%d.xml' % number, b'')
        for cell in re.findall(rb'<selection[^>]*activeCell="([A-Z]+[0-9]+)"', xml):
            print('selection', cell.decode())
        for key in sorted(ws.column_dimensions.keys(), key=lambda k: len(k) * 100 + ord(k[0])):
            dim = ws.column_dimensions[key]
            if dim.customWidth:
                print('width', key, round(dim.width, 2))
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                if cell.is_date:
                    print(cell.coordinate, 'date', cell.number_format,
                          cell.value.strftime('%Y-%m-%d %H:%M:%S'))
                elif isinstance(cell.value, str):
                    print(cell.coordinate, 'text', repr(cell.value))
                elif cell.number_format != 'General':
                    print(cell.coordinate, 'number', cell.number_format, repr(cell.value))
                else:
                    print(cell.coordinate, 'number', repr(cell.value))


if __name__ == '__main__':
    main(sys.argv[1])
