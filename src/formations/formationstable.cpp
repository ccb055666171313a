/*
 * Builds the fixed-offset catalogue tables, enemy groups and starting units, once per release. It
 * also maps between a flat record number and its pair of indexes. Enemy records run stage by
 * stage, each stage adding EnemyFormationsLayout::groups(stage) records. Ally records run list by
 * list: 16, 16, then 18. enemyRecord and enemyStageGroup, and allyRecord and allyListRecord, are
 * inverse pairs over exactly the order in which the make functions append records.
 */
#include "formations/formationstable.h"

#include "core/classtables.h"
#include "formations/grouprecord.h"

#include <memory>

const QStringList& enemyGroupNames()
{
    // Indexed by group 0..11. Only stage 24 has records for the last two, though the selector
    // lists all twelve on every stage.
    static const QStringList names = {"Group 1 (Boss)", "Group 2", "Group 3",  "Group 4",
                                      "Group 5",        "Group 6", "Group 7",  "Group 8",
                                      "Group 9",        "Group 10", "Group 11 (Boss)", "Group 12 (Boss)"};
    return names;
}

const QStringList& enemyGroupCaptions()
{
    // Matches enemyGroupNames item for item, except that the first caption drops the group number.
    static const QStringList captions = {"Boss",    "Group 2", "Group 3",  "Group 4",
                                         "Group 5", "Group 6", "Group 7",  "Group 8",
                                         "Group 9", "Group 10", "Group 11 (Boss)", "Group 12 (Boss)"};
    return captions;
}

namespace {

// Enemies grow stronger from stage to stage; the player starts with units of low levels.
constexpr Typical kEnemyLevels{1, 31, 1, true};
constexpr Typical kStartingLevels{1, 8};

// A record's offset is its stage block plus GroupRecordSize per group. Stages after 24 add
// shalinaExtra, so on PSX stage 25 starts 112·25 + 20 past firstBlock.
std::unique_ptr<FixedTable> makeEnemyTable(const EnemyFormationsLayout& layout)
{
    QVector<FixedTable::Record> records;
    for (int stage = 0; stage < StageTable().size(); ++stage)
        for (int group = 0; group < EnemyFormationsLayout::groups(stage); ++group)
            records.append({catalogueText(QT_TRANSLATE_NOOP("Catalogue", "%1, %2"))
                                .arg(Text::ofId("Catalogue", StageTable().at(stage)), Text::ofId("Catalogue", enemyGroupNames().at(group))),
                            layout.block(stage) + qint64(GroupRecordSize) * group});
    return std::make_unique<FixedTable>(layout.release, catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Enemy Formations")),
                                        groupRecordFields(GroupRecordSize, kEnemyLevels), records);
}

// A record's offset is its list's first record plus 8 per entry. For example, SNES list 1, entry 3
// lies at 0xF079 + 24.
std::unique_ptr<FixedTable> makeAllyTable(const AllyFormationsLayout& layout)
{
    QVector<FixedTable::Record> records;
    for (int list = 0; list < 3; ++list)
        for (int record = 0; record < allyRecordNames(list).size(); ++record)
            records.append({catalogueText(QT_TRANSLATE_NOOP("Catalogue", "%1, %2"))
                                .arg(Text::ofId("Catalogue", allyListNames().at(list)), Text::ofId("Catalogue", allyRecordNames(list).at(record))),
                            layout.firstRecord[list] + qint64(AllyRecordSize) * record});
    // Named as the Tools command that opens it; the name it had before is still read.
    auto table = std::make_unique<FixedTable>(layout.release,
                                              catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Starting Unit Formations")),
                                              groupRecordFields(UnitRecordFields, kStartingLevels), records);
    table->alsoKnownAs(QStringLiteral("Starting Units"));
    return table;
}

} // namespace

const CatalogueTable& enemyFormationsTable(Release release)
{
    // Function-local statics, built on first call. The references returned stay valid for the
    // program's run. Any release other than Psx gets the SNES table.
    static const std::unique_ptr<FixedTable> psx = makeEnemyTable(EnemyFormationsPsx);
    static const std::unique_ptr<FixedTable> snes = makeEnemyTable(EnemyFormationsSnes);
    return release == Release::Psx ? *psx : *snes;
}

int enemyRecord(int stage, int group)
{
    // Bounds are checked against the stage's own group count, so group 10 or 11 of any stage but
    // 24 gives -1.
    if (stage < 0 || stage >= StageTable().size() || group < 0 || group >= EnemyFormationsLayout::groups(stage))
        return -1;
    int record = 0;
    // Each earlier stage adds its group count. Stage 25, group 3 is 24·10 + 12 + 3 = 255.
    for (int s = 0; s < stage; ++s)
        record += EnemyFormationsLayout::groups(s);
    return record + group;
}

std::pair<int, int> enemyStageGroup(int record)
{
    int stage = 0;
    // Subtracts each stage's count until the rest fits; 255 gives back stage 25, group 3. Nothing
    // is clamped: a negative record stays on stage 0, and one past the end stays on the last
    // stage.
    while (stage + 1 < StageTable().size() && record >= EnemyFormationsLayout::groups(stage)) {
        record -= EnemyFormationsLayout::groups(stage);
        ++stage;
    }
    return {stage, record};
}

const QStringList& allyListNames()
{
    static const QStringList names = {"Starting Units", "Starting Units (Fireseal)", "Special Characters"};
    return names;
}

const QStringList& startingUnitNames()
{
    static const QStringList names = {"Lord 1", "Lord 2", "Lord 3", "Lord 4",  "Unit 1",  "Unit 2",
                                      "Unit 3", "Unit 4", "Unit 5", "Unit 6",  "Unit 7",  "Unit 8",
                                      "Unit 9", "Unit 10", "Unit 11", "Unit 12"};
    return names;
}

const QStringList& specialCharacterNames()
{
    static const QStringList names = {"Lans",  "Warren", "Canopus", "Gilbert", "Deneb",    "Ashe",
                                      "Lyon",  "Aisha",  "Norn",    "Rauny",   "Saradin",  "Tristan",
                                      "Yushis", "Debonair", "Slust", "Fenril", "Fogel",    "Galf"};
    return names;
}

const QStringList& allyRecordNames(int list)
{
    // Any list other than 2, including one out of range, gets the starting units' names.
    return list == 2 ? specialCharacterNames() : startingUnitNames();
}

const CatalogueTable& startingUnitsTable(Release release)
{
    static const std::unique_ptr<FixedTable> psx = makeAllyTable(AllyFormationsPsx);
    static const std::unique_ptr<FixedTable> snes = makeAllyTable(AllyFormationsSnes);
    return release == Release::Psx ? *psx : *snes;
}

int allyRecord(int list, int record)
{
    if (list < 0 || list > 2 || record < 0 || record >= allyRecordNames(list).size())
        return -1;
    int index = 0;
    // For example, list 2, record 5 is 16 + 16 + 5 = 37.
    for (int l = 0; l < list; ++l)
        index += allyRecordNames(l).size();
    return index + record;
}

std::pair<int, int> allyListRecord(int record)
{
    int list = 0;
    // Stops at list 2, so records past 49 give list 2 with an entry of 18 or more.
    while (list < 2 && record >= allyRecordNames(list).size()) {
        record -= allyRecordNames(list).size();
        ++list;
    }
    return {list, record};
}
