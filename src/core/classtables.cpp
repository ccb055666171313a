/*
 * Holds the label tables and lists that fields choose their values from. One array of class rows
 * backs three tables: the classes alone, and two that put a different "nothing" row in front of
 * them, one for a unit's class and one for a list's slot. The rest are number ranges and the stage
 * names. Each is a function-local static, built on its first call and kept for the run, so the
 * reference it returns stays valid.
 */
#include "core/classtables.h"

#include <vector>

namespace {

// Rows 0x01..0x7D, shared by the three class tables. The spellings are the game
// community's own ("04 - Berzerker", "40 - Ravenman" beside "76 - Raven Man (Ares)")
// and must stay as they are.
constexpr LabelRow kClassRows[] = {
    {0x01, "01 - Fighter"},
    {0x02, "02 - Knight"},
    {0x03, "03 - Paladin"},
    {0x04, "04 - Berzerker"},
    {0x05, "05 - Black Knight"},
    {0x06, "06 - Samurai"},
    {0x07, "07 - Samurai Master"},
    {0x08, "08 - Ninja"},
    {0x09, "09 - Ninja Master"},
    {0x0A, "0A - Amazon"},
    {0x0B, "0B - Valkyrie"},
    {0x0C, "0C - Muse"},
    {0x0D, "0D - Beast Tamer"},
    {0x0E, "0E - Beast Master"},
    {0x0F, "0F - Dragon Tamer"},
    {0x10, "10 - Dragon Master"},
    {0x11, "11 - Doll Mage"},
    {0x12, "12 - Enchanter"},
    {0x13, "13 - Wizard"},
    {0x14, "14 - Mage"},
    {0x15, "15 - Sorcerer"},
    {0x16, "16 - Lich"},
    {0x17, "17 - Witch"},
    {0x18, "18 - Cleric"},
    {0x19, "19 - Shaman"},
    {0x1A, "1A - Monk"},
    {0x1B, "1B - Mermaid"},
    {0x1C, "1C - Nixie"},
    {0x1D, "1D - Werewolf"},
    {0x1E, "1E - Weretiger"},
    {0x1F, "1F - Lycanthrope"},
    {0x20, "20 - Vampyre"},
    {0x21, "21 - Coffin"},
    {0x22, "22 - Princess"},
    {0x23, "23 - Pumpkinhead"},
    {0x24, "24 - Halloween"},
    {0x25, "25 - Golem"},
    {0x26, "26 - Stone Golem"},
    {0x27, "27 - Iron Golem"},
    {0x28, "28 - Giant"},
    {0x29, "29 - Ice Giant"},
    {0x2A, "2A - Titan"},
    {0x2B, "2B - Fire Giant"},
    {0x2C, "2C - Hell Hound"},
    {0x2D, "2D - Cerberus"},
    {0x2E, "2E - Octopus"},
    {0x2F, "2F - Kraken"},
    {0x30, "30 - Dragon"},
    {0x31, "31 - Red Dragon"},
    {0x32, "32 - Silver Dragon"},
    {0x33, "33 - Black Dragon"},
    {0x34, "34 - Salamander"},
    {0x35, "35 - Fire Breath"},
    {0x36, "36 - Gold Dragon"},
    {0x37, "37 - Platinum Dragon"},
    {0x38, "38 - Tiamat"},
    {0x39, "39 - Zombie Dragon"},
    {0x3A, "3A - Skeleton"},
    {0x3B, "3B - Wraith"},
    {0x3C, "3C - Ghost"},
    {0x3D, "3D - Phantom"},
    {0x3E, "3E - Hawkman"},
    {0x3F, "3F - Eagleman"},
    {0x40, "40 - Ravenman"},
    {0x41, "41 - Angel"},
    {0x42, "42 - Cherubim"},
    {0x43, "43 - Seraphim"},
    {0x44, "44 - Imp"},
    {0x45, "45 - Demon"},
    {0x46, "46 - Devil"},
    {0x47, "47 - Faerie"},
    {0x48, "48 - Pixie"},
    {0x49, "49 - Sylph"},
    {0x4A, "4A - Griffon"},
    {0x4B, "4B - Cockatrice"},
    {0x4C, "4C - Wyrm"},
    {0x4D, "4D - Wyvern"},
    {0x4E, "4E - Lord (Slice/Sonic Slice)"},
    {0x4F, "4F - Lord (Poison/Phantom)"},
    {0x50, "50 - Lord (Banish/Icecloud)"},
    {0x51, "51 - Lord (Slice/Thunder Flare)"},
    {0x52, "52 - Wiseman (Rashidi)"},
    {0x53, "53 - Diablo (Head - Fire)"},
    {0x54, "54 - Diablo (Head - Ice)"},
    {0x55, "55 - Diablo (Body)"},
    {0x56, "56 - Black Queen (Endora)"},
    {0x57, "57 - Highlander (Hikashe)"},
    {0x58, "58 - Dark Prince (Gares 1st)"},
    {0x59, "59 - Dark Prince (Gares 2nd)"},
    {0x5A, "5A - Dark Prince (Gares 3rd)"},
    {0x5B, "5B - Gemini (Castor)"},
    {0x5C, "5C - Gemini (Polkes)"},
    {0x5D, "5D - Vanity (Randross)"},
    {0x5E, "5E - Vanity (Apros)"},
    {0x5F, "5F - General (Debonair Enemy)"},
    {0x60, "60 - General (Figaro)"},
    {0x61, "61 - General (Luvalon)"},
    {0x62, "62 - General (Previa)"},
    {0x63, "63 - General (Tristan)"},
    {0x64, "64 - General (Debonair Ally)"},
    {0x65, "65 - Dragoon (Fogel)"},
    {0x66, "66 - Knight (Ashe)"},
    {0x67, "67 - Muse (Rauny)"},
    {0x68, "68 - Shaman (Aisha)"},
    {0x69, "69 - Mage (Saradin)"},
    {0x6A, "6A - Knight (Lans)"},
    {0x6B, "6B - Beast Tamer (Lyon)"},
    {0x6C, "6C - Wizard (Warren)"},
    {0x6D, "6D - Eagleman (Canopus)"},
    {0x6E, "6E - Cherubim (Yushis)"},
    {0x6F, "6F - Berzerker (Usar)"},
    {0x70, "70 - Beast Tamer (Gilbert)"},
    {0x71, "71 - Mage (Kapella)"},
    {0x72, "72 - Werewolf (Sirius)"},
    {0x73, "73 - Witch (Deneb)"},
    {0x74, "74 - Nixie (Porukyus)"},
    {0x75, "75 - Shaman (Norn)"},
    {0x76, "76 - Raven Man (Ares)"},
    {0x77, "77 - Enchanter (Albeleo)"},
    {0x78, "78 - Seraphim (Mizal)"},
    {0x79, "79 - Sorcerer (Omicron)"},
    {0x7A, "7A - Ninja Master (Prokyron)"},
    {0x7B, "7B - Dragoon (Slust)"},
    {0x7C, "7C - Dragoon (Fenril)"},
    {0x7D, "7D - Devil (Galf)"},
};
// The count is taken from the array itself, so adding a row needs no other change.
constexpr int kClassCount = int(sizeof kClassRows / sizeof kClassRows[0]);

// The none row goes first and becomes row 0, with the class rows following in their own order from
// row 1.
LabelTable withNoneRow(LabelRow none)
{
    std::vector<LabelRow> rows;
    // Room for every class and the none row, so the two inserts never reallocate.
    rows.reserve(kClassCount + 1);
    rows.push_back(none);
    rows.insert(rows.end(), kClassRows, kClassRows + kClassCount);
    return LabelTable(rows.data(), int(rows.size()));
}

} // namespace

// Classes only, with no none row. Since the array's codes run from 0x01 to 0x7D in order, row i
// holds code i + 1: row 0 is 0x01 and row 0x7C is 0x7D.
const LabelTable& ClassTable()
{
    static const LabelTable table(kClassRows, kClassCount);
    return table;
}

// Row 0 holds 0xFF, labelled as nothing, and class row i holds code i, so row 1 is 0x01.
const LabelTable& UnitClassTable()
{
    static const LabelTable table = withNoneRow({0xFF, "FF - Nothing"});
    return table;
}

// Here the none row holds 0x00, labelled both as nothing and as the end of a list, so every row's
// index equals its code; the doubled backslash in the source stands for a single one.
const LabelTable& ListClassTable()
{
    static const LabelTable table = withNoneRow({0x00, "00 - Nothing\\End Of List"});
    return table;
}

// Like each table below, built once and shared by every caller.
const LabelTable& numbers0To255()
{
    static const LabelTable table = LabelTable::numbers(0, 255);
    return table;
}

// This range starts at 1 rather than 0.
const LabelTable& numbers1To255()
{
    static const LabelTable table = LabelTable::numbers(1, 255);
    return table;
}

const LabelTable& numbers0To100()
{
    static const LabelTable table = LabelTable::numbers(0, 100);
    return table;
}

const LabelTable& numbers0To15()
{
    static const LabelTable table = LabelTable::numbers(0, 15);
    return table;
}

// A name's position in this list is the number StageIndex returns, so reordering or inserting
// names changes the index of every stage after that point.
const QStringList& StageTable()
{
    static const QStringList stages = {
        "Castle Of Warren", "Sharom Border",   "Sharom District",  "Pogrom Forest",
        "Lake Jansenia",    "Deneb's Garden",  "Slums Of Zenobia", "Island Avalon",
        "Kastolatian Sea",  "Diaspola",        "Kalbi Peninsula",  "Valley Of Kastro",
        "Balmorian Ruins",  "City Of Malano",  "Tundra",           "Antalia",
        "Temple Shangrila", "Fort Allamoot",   "Dalmuhd Desert",   "Ryhan Sea",
        "Fort Shulamana",   "Shrine Of Kulyn", "City Of Xanadu",   "Zeteginea",
        "Temple Shalina",   "Muspelm",         "Organa",           "Shiguld",
        "Antanjyl",         "Dragon's Heaven",
    };
    return stages;
}

// An exact, case-sensitive match, giving -1 for a name not in the list, as QStringList::indexOf
// does.
int StageIndex(const QString& name)
{
    return StageTable().indexOf(name);
}
