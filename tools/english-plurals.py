#!/usr/bin/env python3
"""Fills the English plural forms of translations/quarvel_en.ts.

Quarvel's texts are English in the source; only texts that count something need a
translation, for their singular. lupdate -pluralonly lists them; this script keeps the
forms written before and asks for the singular of each new one (or takes it from
SINGULARS below), so that the file stays the one place that says "1 byte".
"""
import sys
import xml.etree.ElementTree as ET

SINGULARS = {
    "In the file: %1, %n bytes.": "In the file: %1, %n byte.",
    "%n fields": "%n field",
    "in %n records will change": "in %n record will change",
    "%n values held to their range": "%n value held to its range",
    "%n fields without a label left alone": "%n field without a label left alone",
    "%n value(s) or list(s) look wrong.": "%n value or list looks wrong.",
    "%n bytes outside every field belong to the other release and cannot be carried over; --fields-only applies the fields alone.":
        "%n byte outside every field belongs to the other release and cannot be carried over; --fields-only applies the fields alone.",
    "%n bytes": "%n byte",
    "; %n records lie beyond the end of the file": "; %n record lies beyond the end of the file",
    "%1 bytes": "%1 byte",
    "Exported %1: %n bytes changed": "Exported %1: %n byte changed",
    "Applied %1: %n bytes changed": "Applied %1: %n byte changed",
    "Imported %1: %n fields changed": "Imported %1: %n field changed",
    "%n other bytes": "%n other byte",
    "%n bytes outside every field cannot be carried over to the %1 release.":
        "%n byte outside every field cannot be carried over to the %1 release.",
    "%n mods": "%n mod",
    "Apply %n Mods": "Apply %n Mod",
    "%n fields hold it.": "%n field holds it.",
    "%n fields changed.": "%n field changed.",
    "%n fields changed": "%n field changed",
    "Recovered %n unsaved steps of %1": "Recovered %n unsaved step of %1",
    "%n tables": "%n table",
    "%n steps": "%n step",
    "%n bytes that follow could not be read and are kept in %1.": "%n byte that follows could not be read and is kept in %1.",
    "%1 holds %n bytes outside every field, which only the %2 release takes.": "%1 holds %n byte outside every field, which only the %2 release takes.",
    "The mods cannot be applied. Nothing was changed.": "The mod cannot be applied. Nothing was changed.",
}

def main(path):
    tree = ET.parse(path)
    missing = []
    for message in tree.iter("message"):
        source = message.find("source").text
        translation = message.find("translation")
        forms = translation.findall("numerusform")
        singular = SINGULARS.get(source)
        if singular is None:
            if forms and forms[0].text and forms[1].text:
                continue
            missing.append(source)
            continue
        forms[0].text = singular
        forms[1].text = source
        translation.attrib.pop("type", None)
    tree.write(path, encoding="utf-8", xml_declaration=True)
    if missing:
        sys.exit("no singular for: " + "; ".join(missing))

if __name__ == "__main__":
    main(sys.argv[1])
