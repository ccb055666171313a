#pragma once

#include "ui/fieldbinder.h"

#include <QVector>

// One row of a group record on screen: its caption on the left, its list in the frame.
struct GroupRow
{
    const char* labelName;
    const char* caption;
    Field field;
};

// The eleven bytes of an enemy group, in record order. A starting unit record begins
// with the same first seven.
const QVector<GroupRow>& GroupRecordRows();
constexpr int GroupRecordSize = 11;
constexpr int UnitRecordFields = 7;
