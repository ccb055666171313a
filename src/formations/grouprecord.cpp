#include "formations/grouprecord.h"

#include "core/classtables.h"
#include "formations/formationtables.h"

namespace {

// A unit's class is one of the game's classes (not a named character); now and then a
// slot is empty.
constexpr Typical kUnitClass{0x01, 0x65, 1, false, 10, 0xFF};

} // namespace

QVector<CatalogueField> groupRecordFields(int count, const Typical& levels)
{
    const QVector<CatalogueField> fields = {
        byteField("cboLeaderLvl", QObject::tr("Leader Level"), Numbers1To255(), 0)
            .captionedBy("lblStage1Group1LeaderLvl")
            .usually(levels)
            .means(QObject::tr("The level of the group's leader.")),
        byteField("cboLeaderClass", QObject::tr("Leader Class"), UnitClassTable(), 1)
            .captionedBy("lblStage1Group1LeaderClass")
            .usually(kUnitClass)
            .means(QObject::tr("The class of the group's leader; \"FF - Nothing\" leaves the place empty.")),
        byteField("cboUnitALvl", QObject::tr("Unit A Level"), Numbers1To255(), 2)
            .captionedBy("lblStage1Group1UnitALvl")
            .usually(levels)
            .means(QObject::tr("The level of the group's units of the first kind (A).")),
        byteField("cboUnitAClass", QObject::tr("Unit A Class"), UnitClassTable(), 3)
            .captionedBy("lblStage1Group1UnitAClass")
            .usually(kUnitClass)
            .means(QObject::tr("The class of the group's units of the first kind (A).")),
        byteField("cboUnitBLvl", QObject::tr("Unit B Level"), Numbers1To255(), 4)
            .captionedBy("lblStage1Group1UnitBLvl")
            .usually(levels)
            .means(QObject::tr("The level of the group's units of the second kind (B).")),
        byteField("cboUnitBClass", QObject::tr("Unit B Class"), UnitClassTable(), 5)
            .captionedBy("lblStage1Group1UnitBClass")
            .usually(kUnitClass)
            .means(QObject::tr("The class of the group's units of the second kind (B).")),
        byteField("cboFormation", QObject::tr("Formation"), FormationCodeTable(), 6)
            .captionedBy("lblStage1Group1Formation")
            .means(QObject::tr("Where the leader and the units stand: the chart shows each code.")),
        byteField("cboTactics", QObject::tr("Tactics"), TacticsTable(), 7)
            .captionedBy("lblStage1Group1Tactics")
            .means(QObject::tr("Whom the group attacks in battle.")),
        byteField("cboUnk1", QObject::tr("???"), Numbers0To255(), 8)
            .captionedBy("lblStage1Group1Unk1")
            .named(QObject::tr("Unknown 1"))
            .usually({0, 3})
            .means(QObject::tr("A byte whose meaning is not known (the first of two).")),
        byteField("cboUnk2", QObject::tr("???"), Numbers0To255(), 9)
            .captionedBy("lblStage1Group1Unk2")
            .named(QObject::tr("Unknown 2"))
            .usually({0, 3})
            .means(QObject::tr("A byte whose meaning is not known (the second of two).")),
        byteField("cboQty", QObject::tr("Quantity"), Numbers0To255(), 10)
            .captionedBy("lblStage1Group1Quantity")
            .usually({1, 5})
            .means(QObject::tr("How many units the group has.")),
    };
    return fields.mid(0, count);
}
