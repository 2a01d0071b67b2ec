#!/usr/bin/python3
"""The text a person should read in LANGUAGE: shown_text.py PO LANGUAGE RUSSIAN [VALUE...]
prints RUSSIAN (a text as the program holds it) in Russian, or its form in
the catalogue PO when LANGUAGE is uk and the catalogue translates it (an
entry left empty or fuzzy is shown in Russian, as the program does), with
{1}, {2}, ... filled in by the VALUEs."""
import ast
import sys


def entries(po_path):
    """msgid -> (msgstr, fuzzy) of the file's singular entries."""
    table = {}
    current = {}
    field = None
    fuzzy = False

    def close():
        nonlocal current, fuzzy
        if "msgid" in current and "msgid_plural" not in current:
            table[current["msgid"]] = (current.get("msgstr", ""), fuzzy)
        current, fuzzy = {}, False

    with open(po_path, encoding="utf-8") as po:
        for line in po:
            line = line.strip()
            if not line:
                close()
                field = None
            elif line.startswith("#,") and "fuzzy" in line:
                fuzzy = True
            elif line.startswith("#"):
                continue
            elif line.startswith('"') and field:
                current[field] += ast.literal_eval(line)
            else:
                field, _, value = line.partition(" ")
                if field == "msgid" and "msgid" in current:
                    close()
                current[field] = ast.literal_eval(value)
    close()
    return table


def main():
    po_path, language, text, values = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    if language == "uk":
        translated, fuzzy = entries(po_path).get(text, ("", False))
        if translated and not fuzzy:
            text = translated
    for number, value in enumerate(values, start=1):
        text = text.replace("{%d}" % number, value)
    print(text)


if __name__ == "__main__":
    main()
