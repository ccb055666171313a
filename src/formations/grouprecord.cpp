#include "formations/grouprecord.h"

#include "core/classtables.h"
#include "formations/formationtables.h"

namespace {
CatalogueField byte(const char* id, const char* caption, const LabelTable& table, int offset)
{
    return CatalogueField{id, QObject::tr(caption), &byteCodec(table), {Place{offset, 1}}};
}
} // namespace

const QVector<GroupRow>& GroupRecordRows()
{
    static const QVector<GroupRow> rows = {
        {"lblStage1Group1LeaderLvl", byte("cboLeaderLvl", "Leader Level", Numbers1To255(), 0)},
        {"lblStage1Group1LeaderClass", byte("cboLeaderClass", "Leader Class", UnitClassTable(), 1)},
        {"lblStage1Group1UnitALvl", byte("cboUnitALvl", "Unit A Level", Numbers1To255(), 2)},
        {"lblStage1Group1UnitAClass", byte("cboUnitAClass", "Unit A Class", UnitClassTable(), 3)},
        {"lblStage1Group1UnitBLvl", byte("cboUnitBLvl", "Unit B Level", Numbers1To255(), 4)},
        {"lblStage1Group1UnitBClass", byte("cboUnitBClass", "Unit B Class", UnitClassTable(), 5)},
        {"lblStage1Group1Formation", byte("cboFormation", "Formation", FormationCodeTable(), 6)},
        {"lblStage1Group1Tactics", byte("cboTactics", "Tactics", TacticsTable(), 7)},
        {"lblStage1Group1Unk1", byte("cboUnk1", "???", Numbers0To255(), 8)},
        {"lblStage1Group1Unk2", byte("cboUnk2", "???", Numbers0To255(), 9)},
        {"lblStage1Group1Quantity", byte("cboQty", "Quantity", Numbers0To255(), 10)},
    };
    return rows;
}
