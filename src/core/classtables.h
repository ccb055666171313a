#pragma once

#include "core/labeltable.h"

#include <QString>
#include <QStringList>

// The 125 classes and named characters, codes 0x01..0x7D, without a "none" row.
const LabelTable& ClassTable();
// The class of a unit slot: "FF - Nothing" in front of the 125 rows.
const LabelTable& UnitClassTable();
// Class lists that end with 0x00, and single class values: "00 - Nothing\End Of List"
// in front of the 125 rows.
const LabelTable& ListClassTable();

// The number lists the editors share, each built once.
const LabelTable& numbers0To255();
const LabelTable& numbers1To255(); // unit levels: no level 0
const LabelTable& numbers0To100();
const LabelTable& numbers0To15();

// The 30 stages in the order the game numbers them.
const QStringList& StageTable();
// The index of the first stage named exactly `name`, or -1.
int StageIndex(const QString& name);
