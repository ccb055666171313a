/*
 * Builds the field list of an enemy group record: eleven one-byte fields in record order, the last
 * byteField argument running 0 to 10 alongside them. Every field gets its list of values, the
 * label that captions it and a description. The three level fields share the caller's `levels` as
 * their usual values, and the three class fields share kUnitClass. Callers take a prefix of the
 * list, so one builder serves both group records and starting unit records.
 */
#include "formations/grouprecord.h"

#include "core/classtables.h"
#include "formations/formationtables.h"

namespace {

// A unit's class is one of the game's classes (not a named character); now and then a
// slot is empty.
constexpr Typical kUnitClass{0x01, 0x65, 1, false, 10, 0xFF};

} // namespace

// The list is built anew on each call and cut to its first `count` fields. GroupRecordSize (11)
// keeps all of them. UnitRecordFields (7) keeps the leader, unit A and unit B level and class
// fields, then the formation.
QVector<CatalogueField> groupRecordFields(int count, const Typical& levels)
{
    const QVector<CatalogueField> fields = {
        byteField("cboLeaderLvl", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Leader Level")), numbers1To255(), 0)
            .captionedBy("lblStage1Group1LeaderLvl")
            .usually(levels)
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "The level of the group's leader.")).shown),
        byteField("cboLeaderClass", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Leader Class")), UnitClassTable(), 1)
            .captionedBy("lblStage1Group1LeaderClass")
            .usually(kUnitClass)
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "The class of the group's leader; \"FF - Nothing\" leaves the place empty.")).shown),
        byteField("cboUnitALvl", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Unit A Level")), numbers1To255(), 2)
            .captionedBy("lblStage1Group1UnitALvl")
            .usually(levels)
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "The level of the group's units of the first kind (A).")).shown),
        byteField("cboUnitAClass", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Unit A Class")), UnitClassTable(), 3)
            .captionedBy("lblStage1Group1UnitAClass")
            .usually(kUnitClass)
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "The class of the group's units of the first kind (A).")).shown),
        byteField("cboUnitBLvl", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Unit B Level")), numbers1To255(), 4)
            .captionedBy("lblStage1Group1UnitBLvl")
            .usually(levels)
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "The level of the group's units of the second kind (B).")).shown),
        byteField("cboUnitBClass", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Unit B Class")), UnitClassTable(), 5)
            .captionedBy("lblStage1Group1UnitBClass")
            .usually(kUnitClass)
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "The class of the group's units of the second kind (B).")).shown),
        byteField("cboFormation", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Formation")), FormationCodeTable(), 6)
            .captionedBy("lblStage1Group1Formation")
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Where the leader and the units stand: the chart shows each code.")).shown),
        byteField("cboTactics", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Tactics")), TacticsTable(), 7)
            .captionedBy("lblStage1Group1Tactics")
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Whom the group attacks in battle.")).shown),
        byteField("cboUnk1", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "???")), numbers0To255(), 8)
            .captionedBy("lblStage1Group1Unk1")
            .named(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Unknown 1")))
            .usually({0, 3})
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "A byte whose meaning is not known (the first of two).")).shown),
        byteField("cboUnk2", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "???")), numbers0To255(), 9)
            .captionedBy("lblStage1Group1Unk2")
            .named(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Unknown 2")))
            .usually({0, 3})
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "A byte whose meaning is not known (the second of two).")).shown),
        byteField("cboQty", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Quantity")), numbers0To255(), 10)
            .captionedBy("lblStage1Group1Quantity")
            .usually({1, 5})
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "How many units the group has.")).shown),
    };
    // QVector::mid stops at the end of the list, so a count above eleven still yields eleven
    // fields.
    return fields.mid(0, count);
}
