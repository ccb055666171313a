#pragma once

#include "mods/mod.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// A mod as a TOML file, UTF-8:
//
//   [quarvel]
//   format = 1
//   release = "PlayStation"
//   title = "Harder Tundra"
//
//   [base]                        (a mod edited as a document: the clean file it is over)
//   file = "MAIN.EXE"
//   size = 1234567
//   crc32 = 0x1a2b3c4d
//   release = "PlayStation"
//
//   ["Neutral Encounters".Tundra]
//   "Class of Unit 2" = { was = "03 - Paladin", now = "05 - Black Knight" }
//   "Level of Unit 2" = 14
//
//   ["Other bytes"]
//   "0x10" = { was = "00 00", now = "7F 01" }
//
// Written with every field a line, tables in the order of the Tools menu, records in their
// selector's order and fields in their window's order, so that two versions of a mod differ
// line by line. A mod with a [base] is of format 2.
namespace ModFile {

QByteArray write(const Mod& mod);

// One thing wrong in a mod file, where it stands.
struct Problem
{
    QString file;
    int line = 0;
    int column = 0;
    QString what;
    // "harder.toml:7:1: no record named "Tundraa" in Neutral Encounters".
    QString text() const;
};

// Reads a mod file: its header and every value it sets, as written. False, with every
// problem found, for a file that is no TOML, of a later format, of an unknown release, or
// with values of the wrong kind. Names are checked against the catalogue when the mod is
// applied.
// `[base]` is read only for a mod opened as the document (`withBase`); applied to a file, a
// mod's base means nothing and is passed over.
bool read(const QByteArray& bytes, const QString& path, Mod* mod, QVector<Problem>* problems, bool withBase = false);

} // namespace ModFile
