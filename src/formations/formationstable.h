#pragma once

#include "core/catalogue.h"

#include <QStringList>

// Where a release keeps its enemy groups: one block of 11-byte groups per stage, ten
// groups to a block but twelve on Temple Shalina.
struct EnemyFormationsLayout
{
    const char* windowName;
    Release release;
    qint64 firstBlock;
    int blockStride;  // a ten-group block and what follows it before the next block
    int shalinaExtra; // how much longer Temple Shalina's block is than the others

    static constexpr int Shalina = 24;
    static constexpr int groups(int stage) { return stage == Shalina ? 12 : 10; }
    constexpr qint64 block(int stage) const
    {
        return firstBlock + qint64(blockStride) * stage + (stage > Shalina ? shalinaExtra : 0);
    }
};

// On the PlayStation every block starts on a multiple of four: a ten-group block (110
// bytes) is followed by two bytes we never touch.
inline constexpr EnemyFormationsLayout EnemyFormationsPsx{"frmEnemyFormations", Release::Psx, 0x11D1DC, 112, 20};
inline constexpr EnemyFormationsLayout EnemyFormationsSnes{"frmEnemyFormationsSNES", Release::Snes, 0x2D9A5, 110, 22};

// The group selector's items, and the frame caption of each group.
const QStringList& enemyGroupNames();
const QStringList& enemyGroupCaptions();

// "Enemy Formations": every group of every stage, stage by stage ("Tundra, Group 2").
const CatalogueTable& enemyFormationsTable(Release release);
// The record of group `group` (0..11) of stage `stage`, or -1 when the stage lacks it.
int enemyRecord(int stage, int group);
// The stage and group of a record.
std::pair<int, int> enemyStageGroup(int record);

// Where a release keeps the player's three unit lists, 8-byte records back to back.
struct AllyFormationsLayout
{
    const char* windowName;
    Release release;
    qint64 firstRecord[3]; // "Starting Units", "Starting Units (Fireseal)", "Special Characters"
};

inline constexpr AllyFormationsLayout AllyFormationsPsx{"frmAllyFormations", Release::Psx, {0xE2448, 0xE24C8, 0x11E1F0}};
inline constexpr AllyFormationsLayout AllyFormationsSnes{"frmAllyFormationsSNES", Release::Snes, {0xEFF9, 0xF079, 0x2E7AD}};

constexpr int AllyRecordSize = 8;
const QStringList& allyListNames();
const QStringList& startingUnitNames();
const QStringList& specialCharacterNames();
// The record names of list `list` (0..2).
const QStringList& allyRecordNames(int list);

// "Starting Unit Formations": the records of the three lists, list by list ("Special Characters, Lans").
// A record's eighth byte is no field.
const CatalogueTable& startingUnitsTable(Release release);
int allyRecord(int list, int record);
std::pair<int, int> allyListRecord(int record);
