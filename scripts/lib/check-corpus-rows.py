#!/usr/bin/env python3
"""Judges what `taskgrid-convert --tsv` printed for the corpus by the corpus
test's rule (tests/schedule/corpus_test.cpp), so that a build can be checked
through its converter alone:

- a file with expected rows gives exactly those rows;
- a file listed in tests/schedule/corpus-exceptions.tsv gives them apart from
  the times of day, and exactly its twin's rows where it has a twin;
- a file without expected rows ("none") gives no rows.

    check-corpus-rows.py CORPUS OUTPUT FOLDER SEPARATOR

OUTPUT holds each file's rows after a line "# FOLDER<SEPARATOR>path", where
FOLDER is CORPUS/files as the converter was given it and SEPARATOR the one the
converter writes between folders ("/", or "\\" under Windows). Exits 1 when a
file does not pass, 77 when there is no corpus.
"""
import os
import sys

EXCEPTIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                          "..", "..", "tests", "schedule", "corpus-exceptions.tsv")


def exceptions():
    """path -> twin (empty when none), from the list the corpus test reads."""
    out = {}
    with open(EXCEPTIONS, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line and not line.startswith("#"):
                path, twin = line.split("\t")[:2]
                out[path] = twin
    return out


def without_times(rows):
    """The rows with " HH:MM" removed from every date, as the corpus test does."""
    out, i, n = bytearray(), 0, len(rows)
    while i < n:
        if (i + 6 <= n and rows[i] == ord(" ") and rows[i + 3] == ord(":") and i >= 10
                and rows[i - 3] == ord("-") and (i + 6 == n or rows[i + 6] in b"\t\n")):
            i += 6
            continue
        out.append(rows[i])
        i += 1
    return bytes(out)


def rows_by_file(output, folder, separator):
    """The rows the converter printed, by path under the folder (with "/")."""
    prefix = b"# " + (folder.rstrip(separator) + separator).encode("utf-8")
    rows, current = {}, None
    with open(output, "rb") as f:
        for line in f:
            if line.startswith(prefix):
                current = line[len(prefix):].rstrip(b"\r\n").decode("utf-8")
                current = current.replace(separator, "/")
                rows[current] = b""
            elif current is not None:
                rows[current] += line
    return rows


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main(corpus, output, folder, separator):
    manifest = os.path.join(corpus, "MANIFEST.tsv")
    if not os.path.isfile(manifest):
        print(f"no corpus at {corpus}")
        return 77
    departures = exceptions()
    got = rows_by_file(output, folder, separator)
    checked, exact, failed = 0, 0, []
    with open(manifest, encoding="utf-8") as f:
        entries = f.read().splitlines()[1:]
    for entry in entries:
        path, _format, source = entry.split("\t")[:3]
        rows = got.get(path)
        if source == "none":
            if rows:
                failed.append(path + " (should not be imported)")
            continue
        checked += 1
        expected = read(os.path.join(corpus, "expected", path + ".tsv"))
        exact += rows == expected
        if rows is None:
            failed.append(path + " (no rows)")
        elif path not in departures:
            if rows != expected:
                failed.append(path + " (differs from the expected rows)")
        elif without_times(rows) != without_times(expected):
            failed.append(path + " (differs from the expected rows apart from the times)")
        elif departures[path] and rows != read(
                os.path.join(corpus, "expected", departures[path] + ".tsv")):
            failed.append(path + " (differs from its twin " + departures[path] + ")")
    print(f"corpus: {exact} of {checked} files give exactly the expected rows;"
          f" {len(departures)} are judged as listed in corpus-exceptions.tsv;"
          f" {len(failed)} fail")
    for line in failed[:20]:
        print("  ", line)
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
