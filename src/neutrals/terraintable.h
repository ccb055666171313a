#pragma once

#include "core/labeltable.h"

// The terrain of a neutral encounter slot, codes 0x00..0x13; no "none" row.
const LabelTable& TerrainTable();
