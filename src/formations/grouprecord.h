#pragma once

#include "core/catalogue.h"

#include <QVector>

// The eleven bytes of an enemy group, in record order, each captioned on screen by a label
// of its own. A starting unit record begins with the same first seven. `levels` says what
// levels are usual in the table.
QVector<CatalogueField> groupRecordFields(int count, const Typical& levels);
constexpr int GroupRecordSize = 11;
constexpr int UnitRecordFields = 7;
