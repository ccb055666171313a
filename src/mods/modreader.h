#pragma once

#include "mods/modfile.h"

namespace ModReader {

// Reads what was picked to apply: a mod file, or an IPS or BPS patch (told apart by its
// bytes), which reads as the fields it changes in `image`, a file of `release`. False, with
// the problems, when it cannot be read.
bool read(const QString& path, const QByteArray& image, Release release, Mod* mod,
          QVector<ModFile::Problem>* problems);

} // namespace ModReader
