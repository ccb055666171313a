/*
 * Builds the neutral encounter table for each release, with one record per stage at the layout's
 * offsets. Each record has three slots, and each slot has a one-byte level, class and terrain.
 * laidOut gives each field its slot and its on-screen column.
 */
#include "neutrals/neutralstable.h"

#include "core/classtables.h"
#include "neutrals/terraintable.h"

#include <memory>

namespace {

constexpr Typical kLevels{1, 31, 1, true};
constexpr Typical kClasses{0x01, 0x65, 1, false, 10, 0xFF};

// `at` is the byte's offset within the record; captions count slots from 1, so slot 0 reads "Unit
// 1".
CatalogueField level(const char* id, int slot, int at)
{
    return byteField(id, catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Level of Unit %1")).arg(slot + 1), numbers1To255(), at)
        .laidOut(slot, 0)
        .usually(kLevels)
        .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "The level of the neutral unit met in slot %1.")).arg(slot + 1).shown);
}

// Class uses the shared unit class labels, whose "FF - Nothing" row leaves the slot empty.
CatalogueField unitClass(const char* id, int slot, int at)
{
    return byteField(id, catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Class of Unit %1")).arg(slot + 1), UnitClassTable(), at)
        .laidOut(slot, 1)
        .usually(kClasses)
        .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue",
                                               "The class of the neutral unit met in slot %1; \"FF - Nothing\" leaves the slot empty."))
                   .arg(slot + 1)
                   .shown);
}

// Location gives no usual range, unlike level and class.
CatalogueField location(const char* id, int slot, int at)
{
    return byteField(id, catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Location of Unit %1")).arg(slot + 1), TerrainTable(), at)
        .laidOut(slot, 2)
        .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "The terrain on which the neutral unit of slot %1 is met.")).arg(slot + 1).shown);
}

// On screen a slot reads Level, Class, Location; in the record its bytes run terrain, level,
// class.
QVector<CatalogueField> fields()
{
    // Slot s keeps terrain at record offset 3s, level at 3s+1 and class at 3s+2; e.g. slot 2's
    // class is at offset 8.
    return {
        level("cboLvl1", 0, 1), unitClass("cboClass1", 0, 2), location("cboLocation1", 0, 0),
        level("cboLvl2", 1, 4), unitClass("cboClass2", 1, 5), location("cboLocation2", 1, 3),
        level("cboLvl3", 2, 7), unitClass("cboClass3", 2, 8), location("cboLocation3", 2, 6),
    };
}

// One record per stage, in StageTable order, named by that stage's label and placed at
// layout.record(stage); e.g. on the SNES, stage 2 starts at 0x2E69F + 2 * 9.
std::unique_ptr<FixedTable> makeTable(const NeutralsLayout& layout)
{
    QVector<FixedTable::Record> records;
    for (int stage = 0; stage < StageTable().size(); ++stage)
        records.append({Text::ofId("Catalogue", StageTable().at(stage)), layout.record(stage)});
    return std::make_unique<FixedTable>(layout.release, catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Neutral Encounters")), fields(),
                                        records);
}

} // namespace

// Each release's table is built on the first call and then shared; any release other than Psx gets
// the SNES table.
const CatalogueTable& neutralsTable(Release release)
{
    static const std::unique_ptr<FixedTable> psx = makeTable(NeutralsPsx);
    static const std::unique_ptr<FixedTable> snes = makeTable(NeutralsSnes);
    return release == Release::Psx ? *psx : *snes;
}
