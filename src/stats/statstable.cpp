/*
 * Builds the Class Stats and Character Stats tables for each release from one list of field
 * descriptions. Each StatsRow gives a field's frame, control name and caption, a function that
 * picks its codec for a release, its byte places in each release, and whether class records,
 * character records or both have it. fieldOf turns a row into a CatalogueField for one release.
 * makeTable keeps the rows that one kind of record has and makes one record for each class code in
 * that kind's range. The four tables are built once, on first use, and kept for the program's
 * life.
 */
#include "stats/statstable.h"

#include "core/classtables.h"
#include "stats/statstables.h"

#include <memory>

namespace {

// A group of bytes shown by name.
class NameCodec : public FieldCodec
{
public:
    // The NameTable is held by reference, so it must outlive the codec.
    explicit NameCodec(const NameTable& table) : m_table(table) {}
    int width() const override { return m_table.width(); }
    QAbstractItemModel* model() const override { return m_table.model(); }
    int rowCount() const override { return m_table.size(); }
    // Row numbers are positions in the table's names, so label, rowOfLabel and encode all agree on
    // which row is which.
    QString label(int row) const override { return m_table.names().at(row); }
    // A text that is not one of the names gives -1 from indexOf.
    int rowOfLabel(const QString& label) const override { return m_table.names().indexOf(label); }
    int rowFor(const QByteArray& bytes) const override { return m_table.rowForBytes(bytes); }
    // Replaces the bytes whole with the row's bytes rather than changing them in place.
    void encode(int row, QByteArray& bytes) const override { bytes = m_table.bytesAt(row); }

private:
    const NameTable& m_table;
};

// One half of the attack-count byte: the front attacks in the high nibble, the back
// attacks in the low one. Choosing a count keeps the other half as it is in the image.
class NibbleCodec : public FieldCodec
{
public:
    // The shift is 4 for the high half (front attacks) and 0 for the low half (back attacks).
    explicit NibbleCodec(int shift) : m_shift(shift) {}
    int width() const override { return 1; }
    QAbstractItemModel* model() const override { return numbers0To15().model(); }
    int rowCount() const override { return numbers0To15().size(); }
    QString label(int row) const override { return numbers0To15().labelAt(row); }
    int rowOfLabel(const QString& label) const override { return numbers0To15().rowOfLabel(label); }
    // For the byte 0x23, a shift of 4 reads 2 and a shift of 0 reads 3.
    int rowFor(const QByteArray& bytes) const override { return (quint8(bytes.at(0)) >> m_shift) & 0x0F; }
    void encode(int row, QByteArray& bytes) const override
    {
        // Clears only this codec's half. With shift 4, ~(0x0F << 4) & 0xFF is 0x0F, so 0x23 keeps
        // 0x03, and row 1 then writes 0x13. A row of 16 or more would spill into the other half.
        const int kept = quint8(bytes.at(0)) & ~(0x0F << m_shift) & 0xFF;
        bytes[0] = static_cast<char>(kept | (row << m_shift));
    }
    // Sorts by the count in this half alone, so the other half's count does not change the order.
    qint64 sortKey(const QByteArray& bytes) const override { return rowFor(bytes); }

private:
    int m_shift;
};

using CodecOf = const FieldCodec& (*)(Release);

// Each codec function takes the release so a row can name one function for both releases. Only
// animation looks at it.
const FieldCodec& number(Release) { return byteCodec(numbers0To255()); }
const FieldCodec& word(Release) { return wordCodec(); }
const FieldCodec& startClass(Release) { return byteCodec(ClassTable()); }
const FieldCodec& gender(Release) { return byteCodec(GenderTable()); }
const FieldCodec& moveType(Release) { return byteCodec(MoveTypeTable()); }
const FieldCodec& leader(Release) { return byteCodec(LeaderTable()); }
const FieldCodec& icon(Release) { return byteCodec(UnitIconTable()); }
const FieldCodec& battleAttack(Release) { return byteCodec(BattleAttackTable()); }
const FieldCodec& formationAttack(Release) { return byteCodec(FormationAttackTable()); }
const FieldCodec& frontAttacks(Release)
{
    // Function-local statics are built on the first call and shared by every field that names the
    // function. The two nibble codecs differ only in their shift.
    static const NibbleCodec codec(4);
    return codec;
}
const FieldCodec& backAttacks(Release)
{
    static const NibbleCodec codec(0);
    return codec;
}
const FieldCodec& avatar(Release) { return sharedCodec<NameCodec>(AvatarTable()); }
const FieldCodec& avatarSize(Release) { return sharedCodec<NameCodec>(AvatarSizeTable()); }
// The PlayStation and the SNES keep animations in separate name tables, so the release chooses
// which one the codec reads.
const FieldCodec& animation(Release release)
{
    return sharedCodec<NameCodec>(release == Release::Psx ? PsxAnimationTable() : SnesAnimationTable());
}

// One field of the stats: the frame it shows in, its control and caption, what its bytes
// mean, where each byte lies for code c in each release (base + stride × c), the views that
// have it, its usual values and what it means in the game.
struct StatsRow
{
    StatsFrame frame;
    const char* id;
    const char* caption;
    // A function rather than a codec, so that fieldOf can pick the codec for the release it
    // builds.
    CodecOf codec;
    // Each Place is a base and a stride, and the byte for class code c lies at base + stride × c.
    // For Starting HP on the SNES, code 3 reads 0x1EF8F + 6 and 0x1EF90 + 6, two bytes that are
    // two apart for each code.
    QVector<Place> snes;
    QVector<Place> psx;
    // Which tables keep the field: classes chooses the Class Stats, characters the Character
    // Stats. Starting Class is only in Character Stats, the growths are only in Class Stats, and
    // Starting HP and the palettes are in both.
    bool classes;
    bool characters;
    Typical typical;
    const char* about;
};

// The resistance planes lie 101 bytes apart on the SNES and 104 on the PlayStation, and so
// do the two avatar size planes. The SNES keeps an animation as two 16-bit values in two
// planes 202 bytes apart; the PlayStation as the first byte of a 4-byte entry in each of four
// planes 404 bytes apart.
const QVector<StatsRow>& statsRows()
{
    // The rows are built once, and their order is the order of the fields in both tables and in
    // statsFields. # Of FRA and # Of BRA name the same place in each release, so only the nibble
    // codecs keep one from overwriting the other. For the resistances, Fire on the SNES for code c
    // lies at 0x1F6A0 + 101 + c.
    static const QVector<StatsRow> rows = {
        {TopRow, "cboStartClass", QT_TRANSLATE_NOOP("Catalogue", "Starting Class"), startClass, {{0x1EA6E, 1}}, {{0xE1FD2, 1}}, false, true,
         {0x01, 0x65}, QT_TRANSLATE_NOOP("Catalogue", "The class the named character starts the game with.")},
        {TopRow, "cboGender", QT_TRANSLATE_NOOP("Catalogue", "Gender/Naming"), gender, {{0x8BECC, 1}}, {{0xE1CE7, 1}}, true, true, {},
         QT_TRANSLATE_NOOP("Catalogue", "Whether the unit is male, female or a monster, and how the game names it.")},
        {StartingStats, "txtStartHP", QT_TRANSLATE_NOOP("Catalogue", "Starting HP"), word, {{0x1EF8F, 2}, {0x1EF90, 2}}, {{0xE2A56, 2}, {0xE2A57, 2}},
         true, true, {20, 240}, QT_TRANSLATE_NOOP("Catalogue", "The hit points the unit starts with.")},
        {StartingStats, "cboStartStr", QT_TRANSLATE_NOOP("Catalogue", "Starting STR"), number, {{0x1F0EF, 1}}, {{0xE2BBB, 1}}, true, true, {10, 80},
         QT_TRANSLATE_NOOP("Catalogue", "The strength the unit starts with.")},
        {StartingStats, "cboStartAgi", QT_TRANSLATE_NOOP("Catalogue", "Starting AGI"), number, {{0x1F1D1, 1}}, {{0xE2CA3, 1}}, true, true, {10, 80},
         QT_TRANSLATE_NOOP("Catalogue", "The agility the unit starts with.")},
        {StartingStats, "cboStartInt", QT_TRANSLATE_NOOP("Catalogue", "Starting INT"), number, {{0x1F2B3, 1}}, {{0xE2D8B, 1}}, true, true, {10, 80},
         QT_TRANSLATE_NOOP("Catalogue", "The intelligence the unit starts with.")},
        {StartingStats, "cboStartCha", QT_TRANSLATE_NOOP("Catalogue", "Starting CHA"), number, {{0x1F395, 1}}, {{0xE2E73, 1}}, true, true, {10, 80},
         QT_TRANSLATE_NOOP("Catalogue", "The charisma the unit starts with.")},
        {StartingStats, "cboStartAli", QT_TRANSLATE_NOOP("Catalogue", "Starting ALI"), number, {{0x1F412, 1}}, {{0xE2EF3, 1}}, true, true, {10, 80},
         QT_TRANSLATE_NOOP("Catalogue", "The alignment the unit starts with.")},
        {StartingStats, "cboStartLuk", QT_TRANSLATE_NOOP("Catalogue", "Starting LUK"), number, {{0x1F48F, 1}}, {{0xE2F73, 1}}, true, true, {10, 80},
         QT_TRANSLATE_NOOP("Catalogue", "The luck the unit starts with.")},
        {StatGrowths, "cboHPGrowth", QT_TRANSLATE_NOOP("Catalogue", "HP Growth"), number, {{0x1F08A, 1}}, {{0xE2B53, 1}}, true, false, {1, 12},
         QT_TRANSLATE_NOOP("Catalogue", "How many hit points the unit gains a level.")},
        {StatGrowths, "cboStrGrowth", QT_TRANSLATE_NOOP("Catalogue", "STR Growth"), number, {{0x1F16C, 1}}, {{0xE2C3B, 1}}, true, false, {1, 12},
         QT_TRANSLATE_NOOP("Catalogue", "How much strength the unit gains a level.")},
        {StatGrowths, "cboAgiGrowth", QT_TRANSLATE_NOOP("Catalogue", "AGI Growth"), number, {{0x1F24E, 1}}, {{0xE2D23, 1}}, true, false, {1, 12},
         QT_TRANSLATE_NOOP("Catalogue", "How much agility the unit gains a level.")},
        {StatGrowths, "cboIntGrowth", QT_TRANSLATE_NOOP("Catalogue", "INT Growth"), number, {{0x1F330, 1}}, {{0xE2E0B, 1}}, true, false, {1, 12},
         QT_TRANSLATE_NOOP("Catalogue", "How much intelligence the unit gains a level.")},
        {StatGrowths, "txtBaseCost", QT_TRANSLATE_NOOP("Catalogue", "Base Cost"), word, {{0x17DFD, 2}, {0x17DFE, 2}}, {{0xE1E36, 2}, {0xE1E37, 2}},
         true, false, {50, 3000, 10}, QT_TRANSLATE_NOOP("Catalogue", "What the unit costs to keep.")},
        {StatGrowths, "txtCostGrowth", QT_TRANSLATE_NOOP("Catalogue", "Cost Growth"), word, {{0x17EC7, 2}, {0x17EC8, 2}}, {{0xE1F02, 2}, {0xE1F03, 2}},
         true, false, {5, 60}, QT_TRANSLATE_NOOP("Catalogue", "How much more the unit costs a level.")},
        {Resistances, "cboPhysRes", QT_TRANSLATE_NOOP("Catalogue", "Physical Resistance"), number, {{0x1F6A0, 1}}, {{0xE3193, 1}}, true, false,
         {0, 100, 10}, QT_TRANSLATE_NOOP("Catalogue", "How much of physical damage the unit resists.")},
        {Resistances, "cboFireRes", QT_TRANSLATE_NOOP("Catalogue", "Fire Resistance"), number, {{0x1F6A0 + 101, 1}}, {{0xE3193 + 104, 1}}, true, false,
         {0, 100, 10}, QT_TRANSLATE_NOOP("Catalogue", "How much of fire damage the unit resists.")},
        {Resistances, "cboIceRes", QT_TRANSLATE_NOOP("Catalogue", "Ice Resistance"), number, {{0x1F6A0 + 202, 1}}, {{0xE3193 + 208, 1}}, true, false,
         {0, 100, 10}, QT_TRANSLATE_NOOP("Catalogue", "How much of ice damage the unit resists.")},
        {Resistances, "cboLightRes", QT_TRANSLATE_NOOP("Catalogue", "Lightning Resistance"), number, {{0x1F6A0 + 303, 1}}, {{0xE3193 + 312, 1}}, true,
         false, {0, 100, 10}, QT_TRANSLATE_NOOP("Catalogue", "How much of lightning damage the unit resists.")},
        {Resistances, "cboDarkRes", QT_TRANSLATE_NOOP("Catalogue", "Dark Resistance"), number, {{0x1F6A0 + 404, 1}}, {{0xE3193 + 416, 1}}, true, false,
         {0, 100, 10}, QT_TRANSLATE_NOOP("Catalogue", "How much of dark damage the unit resists.")},
        {Resistances, "cboHolyRes", QT_TRANSLATE_NOOP("Catalogue", "Holy Resistance"), number, {{0x1F6A0 + 505, 1}}, {{0xE3193 + 520, 1}}, true, false,
         {0, 100, 10}, QT_TRANSLATE_NOOP("Catalogue", "How much of holy damage the unit resists.")},
        {Misc, "cboMoveType", QT_TRANSLATE_NOOP("Catalogue", "Move Type"), moveType, {{0x17D34, 1}}, {{0xE1D67, 1}}, true, false, {},
         QT_TRANSLATE_NOOP("Catalogue", "How the unit moves over the map's terrain.")},
        {Misc, "cboWeight", QT_TRANSLATE_NOOP("Catalogue", "Weight"), number, {{0x17D99, 1}}, {{0xE1DCF, 1}}, true, false, {1, 10},
         QT_TRANSLATE_NOOP("Catalogue", "The unit's weight.")},
        {Misc, "cboLeader", QT_TRANSLATE_NOOP("Catalogue", "Leader Flag"), leader, {{0x17F92, 1}}, {{0xE1FCF, 1}}, true, false, {},
         QT_TRANSLATE_NOOP("Catalogue", "Whether the unit can lead a group.")},
        {Misc, "cboIcon", QT_TRANSLATE_NOOP("Catalogue", "Unit Icon"), icon, {{0xE067, 1}}, {{0xE204F, 1}}, true, false, {},
         QT_TRANSLATE_NOOP("Catalogue", "The picture that stands for the unit on the map.")},
        {Misc, "cboCompat", QT_TRANSLATE_NOOP("Catalogue", "Compatibility"), number, {{0x1F63B, 1}}, {{0xE312B, 1}}, true, false, {0, 100},
         QT_TRANSLATE_NOOP("Catalogue", "How well the unit gets on with others.")},
        {Battle, "cboNumFRA", QT_TRANSLATE_NOOP("Catalogue", "# Of FRA"), frontAttacks, {{0x1F50C, 1}}, {{0xE2FF3, 1}}, true, false, {1, 3},
         QT_TRANSLATE_NOOP("Catalogue", "How many attacks the unit makes from the front row (high half of a byte shared with # Of BRA).")},
        {Battle, "cboNumBRA", QT_TRANSLATE_NOOP("Catalogue", "# Of BRA"), backAttacks, {{0x1F50C, 1}}, {{0xE2FF3, 1}}, true, false, {1, 3},
         QT_TRANSLATE_NOOP("Catalogue", "How many attacks the unit makes from the back row (low half of a byte shared with # Of FRA).")},
        {Battle, "cboFRABattle", QT_TRANSLATE_NOOP("Catalogue", "FRA (Battle)"), battleAttack, {{0x1F571, 1}}, {{0xE305B, 1}}, true, false, {},
         QT_TRANSLATE_NOOP("Catalogue", "The front row's attack in battle.")},
        {Battle, "cboBRABattle", QT_TRANSLATE_NOOP("Catalogue", "BRA (Battle)"), battleAttack, {{0x1F5D6, 1}}, {{0xE30C3, 1}}, true, false, {},
         QT_TRANSLATE_NOOP("Catalogue", "The back row's attack in battle.")},
        {Battle, "cboFRAFormation", QT_TRANSLATE_NOOP("Catalogue", "FRA (Formation)"), formationAttack, {{0x3DB4D, 2}}, {{0xC710E, 2}}, true, false, {},
         QT_TRANSLATE_NOOP("Catalogue", "The front row's attack as the formation screen names it.")},
        {Battle, "cboBRAFormation", QT_TRANSLATE_NOOP("Catalogue", "BRA (Formation)"), formationAttack, {{0x3DB4E, 2}}, {{0xC710F, 2}}, true, false, {},
         QT_TRANSLATE_NOOP("Catalogue", "The back row's attack as the formation screen names it.")},
        {Battle, "cboFRASteps", QT_TRANSLATE_NOOP("Catalogue", "FRA Steps"), number, {{0xE458, 1}}, {{0xE2257, 1}}, true, false, {1, 3},
         QT_TRANSLATE_NOOP("Catalogue", "How the front row's attack moves in battle.")},
        {Battle, "cboBRASteps", QT_TRANSLATE_NOOP("Catalogue", "BRA Steps"), number, {{0xE4BD, 1}}, {{0xE22BF, 1}}, true, false, {1, 3},
         QT_TRANSLATE_NOOP("Catalogue", "How the back row's attack moves in battle.")},
        {Battle, "cboAvatar", QT_TRANSLATE_NOOP("Catalogue", "Battle Avatar"), avatar, {{0xE2D9, 1}, {0xE357, 1}}, {{0xE20CF, 1}, {0xE214F, 1}}, true,
         false, {}, QT_TRANSLATE_NOOP("Catalogue", "The figure that shows the unit in battle.")},
        {Battle, "cboCanvas", QT_TRANSLATE_NOOP("Catalogue", "Avatar Size"), avatarSize, {{0x1F98A, 1}, {0x1F98A + 101, 1}},
         {{0xE348F, 1}, {0xE348F + 104, 1}}, true, false, {}, QT_TRANSLATE_NOOP("Catalogue", "How large the battle figure is drawn.")},
        {Battle, "cboAnim", QT_TRANSLATE_NOOP("Catalogue", "Animation"), animation,
         {{0x1FA53, 2}, {0x1FA54, 2}, {0x1FA53 + 202, 2}, {0x1FA54 + 202, 2}},
         {{0xE35F0, 4}, {0xE35F0 + 404, 4}, {0xE35F0 + 808, 4}, {0xE35F0 + 1212, 4}}, true, false, {},
         QT_TRANSLATE_NOOP("Catalogue", "How the battle figure moves.")},
        {Palette, "cboPalette1", QT_TRANSLATE_NOOP("Catalogue", "Palette 1"), number, {{0xE521, 2}}, {{0xC2DEA, 2}}, true, true, {0, 7},
         QT_TRANSLATE_NOOP("Catalogue", "The first of the unit's two colour sets.")},
        {Palette, "cboPalette2", QT_TRANSLATE_NOOP("Catalogue", "Palette 2"), number, {{0xE522, 2}}, {{0xC2DEB, 2}}, true, true, {0, 7},
         QT_TRANSLATE_NOOP("Catalogue", "The second of the unit's two colour sets.")},
    };
    return rows;
}

// The caption and the meaning go through catalogueText. The codec is chosen for the release, and
// only that release's places are kept.
CatalogueField fieldOf(const StatsRow& row, Release release)
{
    return CatalogueField{row.id, catalogueText(row.caption), &row.codec(release), release == Release::Psx ? row.psx : row.snes}
        .laidOut(row.frame)
        .usually(row.typical)
        .means(catalogueText(row.about).shown);
}

std::unique_ptr<FixedTable> makeTable(Release release, bool classes)
{
    QVector<CatalogueField> fields;
    // Keeps statsRows' order, dropping the rows the chosen kind of record lacks.
    for (const StatsRow& row : statsRows())
        if (classes ? row.classes : row.characters)
            fields.append(fieldOf(row, release));
    QVector<FixedTable::Record> records;
    // Class records run from code 0x01 to LastClass, and character records from the next code on.
    const int first = classes ? 0x01 : LastClass + 1;
    // The character range ends at the code of ClassTable's last row. An empty range, with last
    // below first, would give a table with no records.
    const int last = classes ? LastClass : ClassTable().codeAt(ClassTable().size() - 1);
    for (int code = first; code <= last; ++code)
        records.append({ClassTable().LabelForCode(code), code});
    return std::make_unique<FixedTable>(release,
                                        classes ? catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Class Stats"))
                                                : catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Character Stats")),
                                        fields, records);
}

} // namespace

// Unlike makeTable, keeps every row, whatever its classes and characters flags, as fields of the
// one release.
QVector<CatalogueField> statsFields(Release release)
{
    QVector<CatalogueField> fields;
    for (const StatsRow& row : statsRows())
        fields.append(fieldOf(row, release));
    return fields;
}

// Both releases' tables are built on the first call, whichever release it asks for. The reference
// stays valid for the program's life.
const CatalogueTable& classStatsTable(Release release)
{
    static const std::unique_ptr<FixedTable> psx = makeTable(Release::Psx, true);
    static const std::unique_ptr<FixedTable> snes = makeTable(Release::Snes, true);
    return release == Release::Psx ? *psx : *snes;
}

// Built the same way as the class tables, but from the character rows and codes.
const CatalogueTable& characterStatsTable(Release release)
{
    static const std::unique_ptr<FixedTable> psx = makeTable(Release::Psx, false);
    static const std::unique_ptr<FixedTable> snes = makeTable(Release::Snes, false);
    return release == Release::Psx ? *psx : *snes;
}
