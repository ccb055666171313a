/*
 * Gives the terrain labels for encounter slots: twenty codes, 0x00 to 0x13, each label starting
 * with its code in hex.
 */
#include "neutrals/terraintable.h"

const LabelTable& TerrainTable()
{
    // Built on the first call and then shared; a slot's terrain must be one of these rows.
    static const LabelTable table = {
        {0x00, "00 - River"},         {0x01, "01 - Ocean"},         {0x02, "02 - Shoals"},
        {0x03, "03 - Plains"},        {0x04, "04 - Snow Plains"},   {0x05, "05 - Forest"},
        {0x06, "06 - Snow Forest"},   {0x07, "07 - Ruins"},         {0x08, "08 - Swamp"},
        {0x09, "09 - Mountain"},      {0x0A, "0A - Dark Mountain"}, {0x0B, "0B - Snow Mountain"},
        {0x0C, "0C - Volcano"},       {0x0D, "0D - Cliff"},         {0x0E, "0E - Desert"},
        {0x0F, "0F - Road"},          {0x10, "10 - Snow Road"},     {0x11, "11 - Sky"},
        {0x12, "12 - Walls"},         {0x13, "13 - Town"},
    };
    return table;
}
