#pragma once

#include "core/catalogue.h"

// Where a release keeps its neutral encounter table: one record per stage.
struct NeutralsLayout
{
    const char* windowName;
    Release release;
    qint64 firstRecord;
    int recordSize;

    constexpr qint64 record(int stage) const { return firstRecord + qint64(recordSize) * stage; }
};

// Both releases start their records with the same nine bytes; the PlayStation record
// ends with three bytes we never touch.
inline constexpr NeutralsLayout NeutralsPsx{"frmNeutrals", Release::Psx, 0x11DF88, 12};
inline constexpr NeutralsLayout NeutralsSnes{"frmNeutralsSNES", Release::Snes, 0x2E69F, 9};

// "Neutral Encounters": per stage three slots of level, class and terrain ("Location").
const CatalogueTable& neutralsTable(Release release);
