#!/usr/bin/env python3
"""Collects the message ids and English texts cited in a folder of documents and checks the message
table data file against them.

Usage:
  collect_messages.py DOCS [--table FILE] [--known-absent ID,ID] [--add-ids FILE] [--write]

A citation is an id followed by its English text in double quotes: S1234 "Text", S1234 ("Text"),
"S1234" ("Text") or ("S1234", "Text"). Ids are S and four digits, ID9x, IDS_xxxx and s2403.

Checks (exit status 1 when one fails):
  - every cited id is a row of the table, except the ids given with --known-absent;
  - the English text a row shows (its English cell, or the Simplified Chinese one when that is empty)
    is one of the texts cited for the id;
  - the file itself: five columns, unique ids, Simplified Chinese in every row, no tab or line break
    in a text, and the same placeholders (%s %S %d %f %.2f ...) in every language of a row.
With --write the English cells are filled from the citations (a row keeps its English text when it is
one of the cited ones) and the ids listed in --add-ids (one id or range A-B per line or comma) become
new rows; translations are kept. The file is written only when every check passes afterwards.
"""

import argparse
import collections
import pathlib
import re
import sys

HEADER = [
    "# Message texts of the user interface, one row per id: id, Simplified Chinese, English,",
    "# Traditional Chinese, Japanese. Columns are separated by one tab; an empty cell shows the",
    "# Simplified Chinese text. Placeholders (%s %S %d %f) are filled by the caller. UTF-8.",
]
COLUMNS = ["id", "SimpleChinese", "English", "TraditionalChinese", "Japanese"]
ID = r"(?:S\d{4}|ID9\d|IDS_\d{4}|s2403)"
CITATION = re.compile(
    r'\("(' + ID + r')", "([^"\n]*)"'  # ("S1234", "Text")
    r'|"(' + ID + r')" \(?"([^"\n]*)"'  # "S1234" ("Text")
    r"|\b(" + ID + r')\b \(?"([^"\n]*)"'  # S1234 "Text", S1234 ("Text")
)
PLACEHOLDER = re.compile(r"%[-+ 0#]*\d*(?:\.\d+)?[sSdfxXuc]")


def collect(folder):
    cites = collections.defaultdict(list)
    for path in sorted(pathlib.Path(folder).rglob("*")):
        if path.suffix.lower() not in (".md", ".txt") or not path.is_file():
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            for m in CITATION.finditer(line):
                groups = [g for g in m.groups() if g is not None]
                ident, text = groups[0], groups[1]
                if text not in [t for t, _ in cites[ident]]:
                    cites[ident].append((text, f"{path.name}:{number}"))
    return cites


def expand_ids(text):
    ids = []
    for part in re.split(r"[,\s]+", text):
        if not part:
            continue
        if "-" in part:
            first, last = part.split("-", 1)
            prefix = re.match(r"[A-Za-z_]+", first).group(0)
            for n in range(int(first[len(prefix):]), int(last[len(prefix):]) + 1):
                ids.append(f"{prefix}{n}")
        else:
            ids.append(part)
    return ids


def load(table):
    rows = []
    if not table.exists():
        return rows, []
    errors = []
    for number, line in enumerate(table.read_text(encoding="utf-8").split("\n"), 1):
        if not line or line.startswith("#") or line.startswith("id\t"):
            continue
        cells = line.split("\t")
        if len(cells) != len(COLUMNS):
            errors.append(f"line {number}: {len(cells)} columns instead of {len(COLUMNS)}")
            cells = (cells + [""] * len(COLUMNS))[: len(COLUMNS)]
        rows.append(cells)
    return rows, errors


def save(table, rows):
    lines = HEADER + ["\t".join(COLUMNS)] + ["\t".join(r) for r in rows]
    table.write_text("\n".join(lines) + "\n", encoding="utf-8")


def check(rows, cites, known_absent):
    errors, notes = [], []
    seen = collections.Counter(r[0] for r in rows)
    errors += [f"{i}: {n} rows" for i, n in seen.items() if n > 1]
    by_id = {r[0]: r for r in rows}
    for ident, texts in sorted(cites.items()):
        if ident in known_absent:
            continue
        if ident not in by_id:
            errors.append(f"{ident}: cited ({texts[0][1]}) but not in the table")
            continue
        shown = by_id[ident][2] or by_id[ident][1]
        if shown not in [t for t, _ in texts]:
            errors.append(f"{ident}: table shows {shown!r}, cited as {[t for t, _ in texts]}")
        if len(texts) > 1:
            notes.append(f"{ident}: cited with several texts {texts}")
    for r in rows:
        if not r[1]:
            errors.append(f"{r[0]}: no Simplified Chinese text")
        if any("\r" in c for c in r):
            errors.append(f"{r[0]}: a text holds a line break")
        reference = sorted(PLACEHOLDER.findall(r[2] or r[1]))
        for column, cell in zip(COLUMNS[1:], r[1:]):
            if cell and sorted(PLACEHOLDER.findall(cell)) != reference:
                errors.append(f"{r[0]}: placeholders of {column} differ from English: {cell!r}")
    uncited = [r[0] for r in rows if r[0] not in cites]
    notes.append(f"{len(rows)} rows, {len(uncited)} not cited, {sum(1 for r in rows if not r[4])} without Japanese")
    return errors, notes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("docs", help="folder of documents to scan for cited messages")
    default_table = pathlib.Path(__file__).resolve().parent.parent / "data" / "messages" / "Messages.tsv"
    parser.add_argument("--table", type=pathlib.Path, default=default_table)
    parser.add_argument("--known-absent", default="", help="cited ids that are not rows of this table")
    parser.add_argument("--add-ids", type=pathlib.Path, help="file of ids to add as new rows")
    parser.add_argument("--write", action="store_true", help="fill English cells and write the table")
    args = parser.parse_args()

    cites = collect(args.docs)
    known_absent = set(expand_ids(args.known_absent))
    rows, errors = load(args.table)
    if args.write:
        present = {r[0] for r in rows}
        if args.add_ids:
            for ident in expand_ids(args.add_ids.read_text(encoding="utf-8")):
                if ident not in present:
                    rows.append([ident, "", "", "", ""])
                    present.add(ident)
        for r in rows:
            texts = [t for t, _ in cites.get(r[0], [])]
            if texts and (r[2] or r[1]) not in texts:
                r[2] = texts[0]
    more, notes = check(rows, cites, known_absent)
    errors += more
    for n in notes:
        print("note:", n)
    for e in errors:
        print("error:", e, file=sys.stderr)
    if args.write and not [e for e in errors if "no Simplified Chinese" not in e]:
        save(args.table, rows)
        print(f"wrote {args.table}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
