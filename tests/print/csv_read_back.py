# Reads CSV files back as a spreadsheet would, for the CSV export tests.
#
# Usage: csv_read_back.py SEPARATOR_HEX FILE [SEPARATOR_HEX FILE]...
# Each file is read with the separator before it (hex of its UTF-8 bytes); it is UTF-8 with a byte-order mark. For every file the output has a line "file N"
# (N = its rows), then one line per row: its fields, each written as "x" + the hex of its
# UTF-8 bytes, separated by blanks. A file that does not read as CSV ends the script with
# status 1 and the reason on stderr.
import csv
import io
import sys


class CsvFault(Exception):
    pass


def rows_single(text, separator):
    # Python's own reader, strict about quotes, when the separator is one character.
    reader = csv.reader(io.StringIO(text, newline=""), delimiter=separator,
                        quotechar='"', doublequote=True, strict=True)
    return [row for row in reader]


def quoted_field(text, i):
    # The field that starts with the double quote at text[i]; returns it and the next index.
    field = []
    i += 1
    while True:
        end = text.find('"', i)
        if end < 0:
            raise CsvFault("double quote not closed")
        field.append(text[i:end])
        if text.startswith('""', end):
            field.append('"')
            i = end + 2
        else:
            return "".join(field), end + 1


def rows_multi(text, separator):
    # RFC 4180 with a separator of several characters, which Python's reader does not take.
    rows, row, i = [], [], 0
    while i < len(text):
        if text.startswith('"', i):
            field, i = quoted_field(text, i)
        else:
            ends = [e for e in (text.find(separator, i), text.find("\r\n", i)) if e >= 0]
            end = min(ends) if ends else len(text)
            field = text[i:end]
            if '"' in field:
                raise CsvFault("double quote inside an unquoted field: %r" % field)
            i = end
        row.append(field)
        if text.startswith(separator, i):
            i += len(separator)
            if i == len(text):
                raise CsvFault("separator at the end of the file")
        elif text.startswith("\r\n", i):
            i += 2
            rows.append(row if row != [""] else [])
            row = []
        elif i < len(text):
            raise CsvFault("text after a closing double quote at %d" % i)
    if row:
        rows.append(row)
    return rows


def main():
    out = []
    for i in range(1, len(sys.argv) - 1, 2):
        separator = bytes.fromhex(sys.argv[i]).decode("utf-8")
        read = rows_single if len(separator) == 1 else rows_multi
        name = sys.argv[i + 1]
        with open(name, "rb") as f:
            data = f.read()
        if not data.startswith(b"\xef\xbb\xbf"):
            raise CsvFault("%s: no byte-order mark" % name)
        rows = read(data[3:].decode("utf-8"), separator)
        out.append("file %d" % len(rows))
        for row in rows:
            out.append(" ".join("x" + field.encode("utf-8").hex() for field in row))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    try:
        main()
    except (CsvFault, csv.Error, UnicodeDecodeError) as fault:
        sys.stderr.write("csv_read_back: %s\n" % fault)
        sys.exit(1)
