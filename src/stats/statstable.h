#pragma once

#include "core/catalogue.h"

// The stats window of a release. Where each attribute lies is in the rows of the stats
// table (statstable.cpp): the game keeps one table per attribute, indexed by class code.
struct StatsLayout
{
    const char* windowName;
    Release release;
};

inline constexpr StatsLayout StatsPsx{"frmStats", Release::Psx};
inline constexpr StatsLayout StatsSnes{"frmStatsSNES", Release::Snes};

// Classes are codes 0x01..0x65, named characters 0x66..0x7D.
constexpr int LastClass = 0x65;

// The frames of the stats window; a field's group says which one it shows in.
enum StatsFrame { TopRow, StartingStats, StatGrowths, Resistances, Misc, Battle, Palette, StatsFrames };

// Every field of the stats window, of either view, in the order the window lays them out.
QVector<CatalogueField> statsFields(Release release);

// "Class Stats" (the classes, keyed by code) and "Character Stats" (the named characters).
const CatalogueTable& classStatsTable(Release release);
const CatalogueTable& characterStatsTable(Release release);
