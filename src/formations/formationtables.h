#pragma once

#include "core/labeltable.h"

#include <QVector>

// How a group fights: 0x00..0x03 and 0xFF "None".
const LabelTable& TacticsTable();
// The formation a group stands in: "00".."12", and "FF".
const LabelTable& FormationCodeTable();

// The formation chart: for each code 0x00..0x12, five rows of a back and a front cell,
// 'L' for the leader, 'A' and 'B' for the units, '-' for an empty cell.
struct FormationDiagram
{
    int code;
    const char* rows[5]; // each two characters: back cell, front cell
};
const QVector<FormationDiagram>& formationDiagrams();
