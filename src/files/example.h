#pragma once

#include "core/release.h"

#include <QByteArray>

// An example image of a release, made by the program from what it knows of every table,
// for trying Quarvel without the game: the release's usual length, every field of every
// table holding a value with a label, chosen to look like a game's data (levels that rise
// from stage to stage, shops that sell a few items, class lists of a few classes each,
// found through valid pointer tables, stats in sensible ranges), every other byte zero but
// the marks the file check looks for: the PlayStation example starts with "PS-X EXE", the
// SNES example carries a valid internal header. The same bytes every time.
namespace Example {

constexpr qint64 PsxSize = 1179648;
constexpr qint64 SnesSize = 1048576;

QByteArray image(Release release);

} // namespace Example
