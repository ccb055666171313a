#pragma once

#include "core/catalogue.h"

#include <QVector>

#include <array>

class NameTable;

// Where a release keeps the per-attribute tables of classes and named characters. Each
// attribute of code c lies at base + width × c; the resistance and avatar size planes,
// and the animation parts, lie at fixed distances from the first.
struct StatsLayout
{
    const char* windowName;
    Release release;
    qint64 startClass, startHp, startStr, startAgi, startInt, startCha, startAli, startLuk;
    qint64 hpGrowth, strGrowth, agiGrowth, intGrowth, baseCost, costGrowth;
    qint64 resistances;
    int planeDistance; // between the resistance planes and the two avatar size planes
    qint64 moveType, weight, leader, icon, compatibility;
    qint64 attackCounts, fraBattle, braBattle, formationAttacks, fraSteps, braSteps;
    qint64 avatar1, avatar2, avatarSize;
    std::array<Place, 4> animation;
    const NameTable& (*animations)();
    qint64 palettes, gender;
};

// The SNES keeps an animation as two 16-bit values in two planes 202 bytes apart; the
// PlayStation as the first byte of a 4-byte entry in each of four planes 404 bytes apart.
extern const StatsLayout StatsPsx;
extern const StatsLayout StatsSnes;

// Classes are codes 0x01..0x65, named characters 0x66..0x7D.
constexpr int LastClass = 0x65;

// Every field of the stats window, with the frame it shows in and the views that have it.
struct StatsRow
{
    enum Group { Top, StartingStats, StatGrowths, Resistances, Misc, Battle, Palette };
    Group group;
    CatalogueField field;
    bool classView;
    bool characterView;
};
QVector<StatsRow> statsRows(const StatsLayout& layout);

// "Class Stats" (the classes, keyed by code) and "Character Stats" (the named characters).
const CatalogueTable& classStatsTable(Release release);
const CatalogueTable& characterStatsTable(Release release);
// The table and record of code `code` (0x01..0x7D).
const CatalogueTable& statsTableOf(Release release, int code);
int statsRecordOf(int code);
