#include "formations/grouprecord.h"

#include "core/classtables.h"
#include "formations/formationtables.h"

const QVector<GroupRow>& GroupRecordRows()
{
    static const QVector<GroupRow> rows = {
        {"lblStage1Group1LeaderLvl", "Leader Level:", recordField("cboLeaderLvl", Numbers1To255(), 0)},
        {"lblStage1Group1LeaderClass", "Leader Class:", recordField("cboLeaderClass", UnitClassTable(), 1)},
        {"lblStage1Group1UnitALvl", "Unit A Level:", recordField("cboUnitALvl", Numbers1To255(), 2)},
        {"lblStage1Group1UnitAClass", "Unit A Class:", recordField("cboUnitAClass", UnitClassTable(), 3)},
        {"lblStage1Group1UnitBLvl", "Unit B Level:", recordField("cboUnitBLvl", Numbers1To255(), 4)},
        {"lblStage1Group1UnitBClass", "Unit B Class:", recordField("cboUnitBClass", UnitClassTable(), 5)},
        {"lblStage1Group1Formation", "Formation:", recordField("cboFormation", FormationCodeTable(), 6)},
        {"lblStage1Group1Tactics", "Tactics:", recordField("cboTactics", TacticsTable(), 7)},
        {"lblStage1Group1Unk1", "???:", recordField("cboUnk1", Numbers0To255(), 8)},
        {"lblStage1Group1Unk2", "???:", recordField("cboUnk2", Numbers0To255(), 9)},
        {"lblStage1Group1Quantity", "Quantity:", recordField("cboQty", Numbers0To255(), 10)},
    };
    return rows;
}
