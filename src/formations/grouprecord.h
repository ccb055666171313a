#pragma once

#include "core/catalogue.h"

#include <QVector>

// The eleven bytes of an enemy group, in record order, each with the objectName of its
// caption on screen. A starting unit record begins with the same first seven.
struct GroupRow
{
    const char* labelName;
    CatalogueField field;
};
const QVector<GroupRow>& GroupRecordRows();
constexpr int GroupRecordSize = 11;
constexpr int UnitRecordFields = 7;
