#include "neutrals/neutralstable.h"

#include "core/classtables.h"
#include "neutrals/terraintable.h"

#include <memory>

namespace {

QVector<CatalogueField> fields()
{
    // On screen a slot reads Level, Class, Location; in the record its bytes run terrain,
    // level, class.
    static const char* const levels[] = {"cboLvl1", "cboLvl2", "cboLvl3"};
    static const char* const classes[] = {"cboClass1", "cboClass2", "cboClass3"};
    static const char* const locations[] = {"cboLocation1", "cboLocation2", "cboLocation3"};
    QVector<CatalogueField> fields;
    for (int slot = 0; slot < 3; ++slot) {
        const int at = 3 * slot;
        const QString unit = QObject::tr("Unit %1").arg(slot + 1);
        fields.append({levels[slot], QObject::tr("Level of %1").arg(unit), &byteCodec(Numbers1To255()), {Place{at + 1, 1}}});
        fields.append({classes[slot], QObject::tr("Class of %1").arg(unit), &byteCodec(UnitClassTable()), {Place{at + 2, 1}}});
        fields.append({locations[slot], QObject::tr("Location of %1").arg(unit), &byteCodec(TerrainTable()), {Place{at, 1}}});
    }
    return fields;
}

std::unique_ptr<FixedTable> makeTable(const NeutralsLayout& layout)
{
    QVector<FixedTable::Record> records;
    for (int stage = 0; stage < StageTable().size(); ++stage)
        records.append({StageTable().at(stage), layout.record(stage)});
    return std::make_unique<FixedTable>(layout.release, QObject::tr("Neutral Encounters"), layout.windowName, fields(), records);
}

} // namespace

const CatalogueTable& neutralsTable(Release release)
{
    static const std::unique_ptr<FixedTable> psx = makeTable(NeutralsPsx);
    static const std::unique_ptr<FixedTable> snes = makeTable(NeutralsSnes);
    return release == Release::Psx ? *psx : *snes;
}
