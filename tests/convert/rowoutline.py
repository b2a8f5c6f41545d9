"""Prints each row's outline level and each indented cell's indent as openpyxl
reads them, one fact a line: "row 3 level 1", "A3 indent 2"."""
import sys

import openpyxl


def main(path):
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        print('sheet', ws.title, 'summary-below', ws.sheet_properties.outlinePr.summaryBelow
              if ws.sheet_properties.outlinePr is not None else None)
        for row in ws.iter_rows():
            number = row[0].row
            level = ws.row_dimensions[number].outlineLevel if number in ws.row_dimensions else 0
            print('row', number, 'level', level or 0)
            for cell in row:
                if cell.value is not None and cell.alignment.indent:
                    print(cell.coordinate, 'indent', int(cell.alignment.indent))


if __name__ == '__main__':
    main(sys.argv[1])
