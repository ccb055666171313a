#!/bin/sh
# Lists every text of src/ that counts in translations/quarvel_en.ts, with its English forms.
set -e
cd "$(dirname "$0")/.."
/usr/lib/qt6/bin/lupdate -silent -pluralonly -no-obsolete -locations none src -ts translations/quarvel_en.ts
python3 tools/english-plurals.py translations/quarvel_en.ts
