#pragma once

#include "core/classtables.h"
#include "core/labeltable.h"

#include <QStringList>

// The items a shop slot can hold, codes 0x00 ("00 - Nothing") to 0xC8.
const LabelTable& ItemTable();
// The code of an item label; 0 for a text that is no label.
int ItemCode(const QString& label);
// The label of an item code; codes without one (0xC9..0xFF) read "00 - Nothing".
QString ItemLabel(int code);

// The 30 shops, one per stage, in the order of the shop table.
const QStringList& ShopStageList();
