#pragma once

// Facts about the game files, written out anew from the game's documented tables and
// kept apart from the program's own constants, so tests check one against the other.

#include <QVector>
#include <QtGlobal>

namespace GameFacts {

// Where each control's bytes lie for code c, written out anew from the game's tables:
// per byte a base and a width (offset = base + width × c), SNES then PlayStation.
struct Spot
{
    qint64 base;
    int width;
};
struct StatsField
{
    const char* control;
    QVector<Spot> snes;
    QVector<Spot> psx;
    bool characterView;
    bool classView;
};

inline const QVector<StatsField>& statsFields()
{
    static const QVector<StatsField> fields = {
        {"cboStartClass", {{0x1EA6E, 1}}, {{0xE1FD2, 1}}, true, false},
        {"txtStartHP", {{0x1EF8F, 2}, {0x1EF90, 2}}, {{0xE2A56, 2}, {0xE2A57, 2}}, true, true},
        {"cboStartStr", {{0x1F0EF, 1}}, {{0xE2BBB, 1}}, true, true},
        {"cboStartAgi", {{0x1F1D1, 1}}, {{0xE2CA3, 1}}, true, true},
        {"cboStartInt", {{0x1F2B3, 1}}, {{0xE2D8B, 1}}, true, true},
        {"cboStartCha", {{0x1F395, 1}}, {{0xE2E73, 1}}, true, true},
        {"cboStartAli", {{0x1F412, 1}}, {{0xE2EF3, 1}}, true, true},
        {"cboStartLuk", {{0x1F48F, 1}}, {{0xE2F73, 1}}, true, true},
        {"cboHPGrowth", {{0x1F08A, 1}}, {{0xE2B53, 1}}, false, true},
        {"cboStrGrowth", {{0x1F16C, 1}}, {{0xE2C3B, 1}}, false, true},
        {"cboAgiGrowth", {{0x1F24E, 1}}, {{0xE2D23, 1}}, false, true},
        {"cboIntGrowth", {{0x1F330, 1}}, {{0xE2E0B, 1}}, false, true},
        {"txtBaseCost", {{0x17DFD, 2}, {0x17DFE, 2}}, {{0xE1E36, 2}, {0xE1E37, 2}}, false, true},
        {"txtCostGrowth", {{0x17EC7, 2}, {0x17EC8, 2}}, {{0xE1F02, 2}, {0xE1F03, 2}}, false, true},
        {"cboPhysRes", {{0x1F6A0, 1}}, {{0xE3193, 1}}, false, true},
        {"cboFireRes", {{0x1F6A0 + 101, 1}}, {{0xE3193 + 104, 1}}, false, true},
        {"cboIceRes", {{0x1F6A0 + 202, 1}}, {{0xE3193 + 208, 1}}, false, true},
        {"cboLightRes", {{0x1F6A0 + 303, 1}}, {{0xE3193 + 312, 1}}, false, true},
        {"cboDarkRes", {{0x1F6A0 + 404, 1}}, {{0xE3193 + 416, 1}}, false, true},
        {"cboHolyRes", {{0x1F6A0 + 505, 1}}, {{0xE3193 + 520, 1}}, false, true},
        {"cboMoveType", {{0x17D34, 1}}, {{0xE1D67, 1}}, false, true},
        {"cboWeight", {{0x17D99, 1}}, {{0xE1DCF, 1}}, false, true},
        {"cboLeader", {{0x17F92, 1}}, {{0xE1FCF, 1}}, false, true},
        {"cboIcon", {{0xE067, 1}}, {{0xE204F, 1}}, false, true},
        {"cboCompat", {{0x1F63B, 1}}, {{0xE312B, 1}}, false, true},
        {"cboNumFRA", {{0x1F50C, 1}}, {{0xE2FF3, 1}}, false, true},
        {"cboNumBRA", {{0x1F50C, 1}}, {{0xE2FF3, 1}}, false, true},
        {"cboFRABattle", {{0x1F571, 1}}, {{0xE305B, 1}}, false, true},
        {"cboBRABattle", {{0x1F5D6, 1}}, {{0xE30C3, 1}}, false, true},
        {"cboFRAFormation", {{0x3DB4D, 2}}, {{0xC710E, 2}}, false, true},
        {"cboBRAFormation", {{0x3DB4E, 2}}, {{0xC710F, 2}}, false, true},
        {"cboFRASteps", {{0xE458, 1}}, {{0xE2257, 1}}, false, true},
        {"cboBRASteps", {{0xE4BD, 1}}, {{0xE22BF, 1}}, false, true},
        {"cboAvatar", {{0xE2D9, 1}, {0xE357, 1}}, {{0xE20CF, 1}, {0xE214F, 1}}, false, true},
        {"cboCanvas", {{0x1F98A, 1}, {0x1F98A + 101, 1}}, {{0xE348F, 1}, {0xE348F + 104, 1}}, false, true},
        {"cboAnim",
         {{0x1FA53, 2}, {0x1FA54, 2}, {0x1FA53 + 202, 2}, {0x1FA54 + 202, 2}},
         {{0xE35F0, 4}, {0xE35F0 + 404, 4}, {0xE35F0 + 808, 4}, {0xE35F0 + 1212, 4}},
         false, true},
        {"cboPalette1", {{0xE521, 2}}, {{0xC2DEA, 2}}, true, true},
        {"cboPalette2", {{0xE522, 2}}, {{0xC2DEB, 2}}, true, true},
        {"cboGender", {{0x8BECC, 1}}, {{0xE1CE7, 1}}, true, true},
    };
    return fields;
}

inline QVector<qint64> statsOffsets(const StatsField& field, bool snes, int code)
{
    QVector<qint64> at;
    for (const Spot& spot : snes ? field.snes : field.psx)
        at << spot.base + qint64(spot.width) * code;
    return at;
}

// The first enemy group of each stage.
inline const qint64 EnemyBlocksPsx[30] = {0x11D1DC, 0x11D24C, 0x11D2BC, 0x11D32C, 0x11D39C, 0x11D40C, 0x11D47C, 0x11D4EC, 0x11D55C, 0x11D5CC, 0x11D63C, 0x11D6AC, 0x11D71C, 0x11D78C, 0x11D7FC, 0x11D86C, 0x11D8DC, 0x11D94C, 0x11D9BC, 0x11DA2C, 0x11DA9C, 0x11DB0C, 0x11DB7C, 0x11DBEC, 0x11DC5C, 0x11DCE0, 0x11DD50, 0x11DDC0, 0x11DE30, 0x11DEA0};
inline const qint64 EnemyBlocksSnes[30] = {0x2D9A5, 0x2DA13, 0x2DA81, 0x2DAEF, 0x2DB5D, 0x2DBCB, 0x2DC39, 0x2DCA7, 0x2DD15, 0x2DD83, 0x2DDF1, 0x2DE5F, 0x2DECD, 0x2DF3B, 0x2DFA9, 0x2E017, 0x2E085, 0x2E0F3, 0x2E161, 0x2E1CF, 0x2E23D, 0x2E2AB, 0x2E319, 0x2E387, 0x2E3F5, 0x2E479, 0x2E4E7, 0x2E555, 0x2E5C3, 0x2E631};

// Neutral encounters: first record and record size.
inline constexpr qint64 NeutralsPsx[2] = {0x11DF88, 12};
inline constexpr qint64 NeutralsSnes[2] = {0x2E69F, 9};
// Starting units, Fireseal starting units, special characters: first records.
inline constexpr qint64 UnitListsPsx[3] = {0xE2448, 0xE24C8, 0x11E1F0};
inline constexpr qint64 UnitListsSnes[3] = {0xEFF9, 0xF079, 0x2E7AD};
// Shops: 30 records of 5 bytes.
inline constexpr qint64 ShopsPsx = 0x11C4DC;
inline constexpr qint64 ShopsSnes = 0x3CACA;

// A pointer table: entries, entry width, file offset of pointer value 0, and where the
// last entry's list ends.
struct Pointers
{
    qint64 table;
    int width;
    qint64 base;
    qint64 lastEnd;
    int entries;
};
inline constexpr Pointers PromotionPointersPsx{0xE41C8, 4, 0xE0800, 0xE41C8, 101};
inline constexpr Pointers PromotionPointersSnes{0x4AD4C, 2, 0x40000, 0x4AED4, 101};
inline constexpr Pointers RecruitPointersPsx{0x11C8B4, 4, 0x110800, 0x11C8B4, 104};
inline constexpr Pointers RecruitPointersSnes{0x4ABC2, 2, 0x40000, 0x4AD4C, 104};
// Requirement planes: level base and the distance between planes.
inline constexpr qint64 RequirementsPsx[2] = {0xE435C, 80};
inline constexpr qint64 RequirementsSnes[2] = {0x4AED4, 77};

} // namespace GameFacts
