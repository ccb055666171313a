#include "stats/statstable.h"

#include "core/classtables.h"
#include "stats/statstables.h"


#include <memory>

namespace {

// A group of bytes shown by name.
class NameCodec : public FieldCodec
{
public:
    explicit NameCodec(const NameTable& table) : m_table(table) {}
    int width() const override { return m_table.width(); }
    QAbstractItemModel* model() const override { return m_table.model(); }
    int rowCount() const override { return m_table.size(); }
    QString label(int row) const override { return m_table.names().at(row); }
    int rowOfLabel(const QString& label) const override { return m_table.names().indexOf(label); }
    int rowFor(const QByteArray& bytes) const override { return m_table.rowForBytes(bytes); }
    void encode(int row, QByteArray& bytes) const override { bytes = m_table.bytesAt(row); }

private:
    const NameTable& m_table;
};

const FieldCodec& nameCodec(const NameTable& table)
{
    return sharedCodec<NameCodec>(table);
}

// One half of the attack-count byte: the front attacks in the high nibble, the back
// attacks in the low one. Choosing a count keeps the other half as it is in the image.
class NibbleCodec : public FieldCodec
{
public:
    explicit NibbleCodec(int shift) : m_shift(shift) {}
    int width() const override { return 1; }
    QAbstractItemModel* model() const override { return Numbers0To15().model(); }
    int rowCount() const override { return Numbers0To15().size(); }
    QString label(int row) const override { return Numbers0To15().labelAt(row); }
    int rowOfLabel(const QString& label) const override { return Numbers0To15().rowOfLabel(label); }
    int rowFor(const QByteArray& bytes) const override { return (quint8(bytes.at(0)) >> m_shift) & 0x0F; }
    void encode(int row, QByteArray& bytes) const override
    {
        const int kept = quint8(bytes.at(0)) & ~(0x0F << m_shift) & 0xFF;
        bytes[0] = static_cast<char>(kept | (row << m_shift));
    }
    qint64 sortKey(const QByteArray& bytes) const override { return rowFor(bytes); }

private:
    int m_shift;
};

const NibbleCodec kFrontAttacks(4);
const NibbleCodec kBackAttacks(0);

CatalogueField byteField(const char* id, const char* caption, const LabelTable& table, qint64 base,
                         qint64 stride = 1)
{
    return CatalogueField{id, QObject::tr(caption), &byteCodec(table), {Place{base, stride}}};
}

CatalogueField numberBox(const char* id, const char* caption, qint64 base)
{
    return CatalogueField{id, QObject::tr(caption), &wordCodec(), {Place{base, 2}, Place{base + 1, 2}}};
}

} // namespace

const StatsLayout StatsSnes{
    "frmStatsSNES", Release::Snes,
    0x1EA6E, 0x1EF8F, 0x1F0EF, 0x1F1D1, 0x1F2B3, 0x1F395, 0x1F412, 0x1F48F,
    0x1F08A, 0x1F16C, 0x1F24E, 0x1F330, 0x17DFD, 0x17EC7,
    0x1F6A0, 101,
    0x17D34, 0x17D99, 0x17F92, 0xE067, 0x1F63B,
    0x1F50C, 0x1F571, 0x1F5D6, 0x3DB4D, 0xE458, 0xE4BD,
    0xE2D9, 0xE357, 0x1F98A,
    {Place{0x1FA53, 2}, Place{0x1FA54, 2}, Place{0x1FA53 + 202, 2}, Place{0x1FA54 + 202, 2}},
    &SnesAnimationTable,
    0xE521, 0x8BECC,
};

const StatsLayout StatsPsx{
    "frmStats", Release::Psx,
    0xE1FD2, 0xE2A56, 0xE2BBB, 0xE2CA3, 0xE2D8B, 0xE2E73, 0xE2EF3, 0xE2F73,
    0xE2B53, 0xE2C3B, 0xE2D23, 0xE2E0B, 0xE1E36, 0xE1F02,
    0xE3193, 104,
    0xE1D67, 0xE1DCF, 0xE1FCF, 0xE204F, 0xE312B,
    0xE2FF3, 0xE305B, 0xE30C3, 0xC710E, 0xE2257, 0xE22BF,
    0xE20CF, 0xE214F, 0xE348F,
    {Place{0xE35F0, 4}, Place{0xE35F0 + 404, 4}, Place{0xE35F0 + 808, 4}, Place{0xE35F0 + 1212, 4}},
    &PsxAnimationTable,
    0xC2DEA, 0xE1CE7,
};

QVector<StatsRow> statsRows(const StatsLayout& l)
{
    const qint64 d = l.planeDistance;
    const LabelTable& bytes = Numbers0To255();
    return {
        {StatsRow::Top, byteField("cboStartClass", "Starting Class", ClassTable(), l.startClass), false, true},
        {StatsRow::Top, byteField("cboGender", "Gender/Naming", GenderTable(), l.gender), true, true},
        {StatsRow::StartingStats, numberBox("txtStartHP", "Starting HP", l.startHp), true, true},
        {StatsRow::StartingStats, byteField("cboStartStr", "Starting STR", bytes, l.startStr), true, true},
        {StatsRow::StartingStats, byteField("cboStartAgi", "Starting AGI", bytes, l.startAgi), true, true},
        {StatsRow::StartingStats, byteField("cboStartInt", "Starting INT", bytes, l.startInt), true, true},
        {StatsRow::StartingStats, byteField("cboStartCha", "Starting CHA", bytes, l.startCha), true, true},
        {StatsRow::StartingStats, byteField("cboStartAli", "Starting ALI", bytes, l.startAli), true, true},
        {StatsRow::StartingStats, byteField("cboStartLuk", "Starting LUK", bytes, l.startLuk), true, true},
        {StatsRow::StatGrowths, byteField("cboHPGrowth", "HP Growth", bytes, l.hpGrowth), true, false},
        {StatsRow::StatGrowths, byteField("cboStrGrowth", "STR Growth", bytes, l.strGrowth), true, false},
        {StatsRow::StatGrowths, byteField("cboAgiGrowth", "AGI Growth", bytes, l.agiGrowth), true, false},
        {StatsRow::StatGrowths, byteField("cboIntGrowth", "INT Growth", bytes, l.intGrowth), true, false},
        {StatsRow::StatGrowths, numberBox("txtBaseCost", "Base Cost", l.baseCost), true, false},
        {StatsRow::StatGrowths, numberBox("txtCostGrowth", "Cost Growth", l.costGrowth), true, false},
        {StatsRow::Resistances, byteField("cboPhysRes", "Physical Resistance", bytes, l.resistances), true, false},
        {StatsRow::Resistances, byteField("cboFireRes", "Fire Resistance", bytes, l.resistances + d), true, false},
        {StatsRow::Resistances, byteField("cboIceRes", "Ice Resistance", bytes, l.resistances + 2 * d), true, false},
        {StatsRow::Resistances, byteField("cboLightRes", "Lightning Resistance", bytes, l.resistances + 3 * d), true,
         false},
        {StatsRow::Resistances, byteField("cboDarkRes", "Dark Resistance", bytes, l.resistances + 4 * d), true, false},
        {StatsRow::Resistances, byteField("cboHolyRes", "Holy Resistance", bytes, l.resistances + 5 * d), true, false},
        {StatsRow::Misc, byteField("cboMoveType", "Move Type", MoveTypeTable(), l.moveType), true, false},
        {StatsRow::Misc, byteField("cboWeight", "Weight", bytes, l.weight), true, false},
        {StatsRow::Misc, byteField("cboLeader", "Leader Flag", LeaderTable(), l.leader), true, false},
        {StatsRow::Misc, byteField("cboIcon", "Unit Icon", UnitIconTable(), l.icon), true, false},
        {StatsRow::Misc, byteField("cboCompat", "Compatibility", bytes, l.compatibility), true, false},
        {StatsRow::Battle, {"cboNumFRA", QObject::tr("# Of FRA"), &kFrontAttacks, {Place{l.attackCounts, 1}}}, true,
         false},
        {StatsRow::Battle, {"cboNumBRA", QObject::tr("# Of BRA"), &kBackAttacks, {Place{l.attackCounts, 1}}}, true,
         false},
        {StatsRow::Battle, byteField("cboFRABattle", "FRA (Battle)", BattleAttackTable(), l.fraBattle), true, false},
        {StatsRow::Battle, byteField("cboBRABattle", "BRA (Battle)", BattleAttackTable(), l.braBattle), true, false},
        {StatsRow::Battle,
         byteField("cboFRAFormation", "FRA (Formation)", FormationAttackTable(), l.formationAttacks, 2), true, false},
        {StatsRow::Battle,
         byteField("cboBRAFormation", "BRA (Formation)", FormationAttackTable(), l.formationAttacks + 1, 2), true,
         false},
        {StatsRow::Battle, byteField("cboFRASteps", "FRA Steps", bytes, l.fraSteps), true, false},
        {StatsRow::Battle, byteField("cboBRASteps", "BRA Steps", bytes, l.braSteps), true, false},
        {StatsRow::Battle,
         {"cboAvatar", QObject::tr("Battle Avatar"), &nameCodec(AvatarTable()),
          {Place{l.avatar1, 1}, Place{l.avatar2, 1}}},
         true, false},
        {StatsRow::Battle,
         {"cboCanvas", QObject::tr("Avatar Size"), &nameCodec(AvatarSizeTable()),
          {Place{l.avatarSize, 1}, Place{l.avatarSize + d, 1}}},
         true, false},
        {StatsRow::Battle,
         {"cboAnim", QObject::tr("Animation"), &nameCodec(l.animations()),
          {l.animation[0], l.animation[1], l.animation[2], l.animation[3]}},
         true, false},
        {StatsRow::Palette, byteField("cboPalette1", "Palette 1", bytes, l.palettes, 2), true, true},
        {StatsRow::Palette, byteField("cboPalette2", "Palette 2", bytes, l.palettes + 1, 2), true, true},
    };
}

namespace {

std::unique_ptr<FixedTable> makeTable(const StatsLayout& layout, bool classes)
{
    QVector<CatalogueField> fields;
    for (const StatsRow& row : statsRows(layout))
        if (classes ? row.classView : row.characterView)
            fields.append(row.field);
    QVector<FixedTable::Record> records;
    const int first = classes ? 0x01 : LastClass + 1;
    const int last = classes ? LastClass : ClassTable().codeAt(ClassTable().size() - 1);
    for (int code = first; code <= last; ++code)
        records.append({ClassTable().LabelForCode(code), code});
    return std::make_unique<FixedTable>(layout.release, classes ? QObject::tr("Class Stats") : QObject::tr("Character Stats"),
                                        layout.windowName, fields, records);
}

} // namespace

const CatalogueTable& classStatsTable(Release release)
{
    static const std::unique_ptr<FixedTable> psx = makeTable(StatsPsx, true);
    static const std::unique_ptr<FixedTable> snes = makeTable(StatsSnes, true);
    return release == Release::Psx ? *psx : *snes;
}

const CatalogueTable& characterStatsTable(Release release)
{
    static const std::unique_ptr<FixedTable> psx = makeTable(StatsPsx, false);
    static const std::unique_ptr<FixedTable> snes = makeTable(StatsSnes, false);
    return release == Release::Psx ? *psx : *snes;
}

const CatalogueTable& statsTableOf(Release release, int code)
{
    return code <= LastClass ? classStatsTable(release) : characterStatsTable(release);
}

int statsRecordOf(int code)
{
    return code <= LastClass ? code - 1 : code - LastClass - 1;
}
