/*
 * Turns pairs of combo boxes into one record number of a CatalogueTable: a stage and a group for
 * enemy formations, a list and an entry for starting units. User choices arrive through activated
 * and leave as chosen or cleared. select and deselect set the boxes from a record, with selectRow
 * blocking their signals. Each selector counts changed fields per record in m_marks, sums them per
 * stage or list for the upper box, and marks the lower box only for the stage or list currently
 * shown.
 */
#include "formations/formationselectors.h"

#include "core/classtables.h"
#include "formations/formationstable.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStackedLayout>

namespace {

// Index of "Special Characters" in allyListNames. Its records use a box of their own, since their
// names differ from the starting units'.
constexpr int kSpecialCharacters = 2;

// Puts a selector on `row` as the user's choice would, without its signals.
void selectRow(QComboBox* selector, int row)
{
    // Blocks every signal of the box while its index moves, so listeners such as
    // currentIndexChanged are not told of a change the program made.
    const QSignalBlocker blocker(selector);
    selector->setCurrentIndex(row);
}

} // namespace

StageGroupSelector::StageGroupSelector(const CatalogueTable& table, QWidget* parent)
    : RecordSelector(parent), m_table(table), m_window(parent)
{
    m_stage = createSelector("cboSelectStage", StageTable(), parent);
    m_group = createSelector("cboSelectUnit1", enemyGroupNames(), parent);
    // One zero count per record of the table, indexed by record number.
    m_marks.fill(0, table.recordCount());
    keepPlaceWhenHidden(m_group);
    // The group box stays hidden until chooseStage or select shows it.
    m_group->hide();
    connect(m_stage, &QComboBox::activated, this, &StageGroupSelector::chooseStage);
    connect(m_group, &QComboBox::activated, this, &StageGroupSelector::chooseGroup);
}

QWidget* StageGroupSelector::first() const
{
    return m_stage;
}

void StageGroupSelector::chooseStage(int stage)
{
    // Rejects -1 and any index outside StageTable.
    if (stage < 0 || stage >= StageTable().size())
        return;
    // After a stage change its first group is the one shown.
    m_group->show();
    m_group->setCurrentIndex(0);
    // Marks are refreshed for the newly shown stage before the record is announced.
    markGroups();
    emit chosen(m_table, enemyRecord(stage, 0));
}

void StageGroupSelector::chooseGroup(int group)
{
    const int stage = m_stage->currentIndex();
    if (stage < 0 || group < 0 || group >= enemyGroupNames().size())
        return;
    // Only stage 24 has twelve groups. Choosing index 10 ("Group 11 (Boss)") on stage 3 clears the
    // view, shows the message and falls back to group 0, which is record 30.
    if (group >= EnemyFormationsLayout::groups(stage)) {
        emit cleared();
        Messages::inform(m_window, tr("This stage does not have a Group %1").arg(group + 1));
        m_group->setCurrentIndex(0);
        group = 0;
    }
    emit chosen(m_table, enemyRecord(stage, group));
}

void StageGroupSelector::select(const CatalogueTable&, int record)
{
    // The pair comes back from the record through enemyStageGroup, so it matches the table's
    // stage-by-stage order.
    const auto [stage, group] = enemyStageGroup(record);
    selectRow(m_stage, stage);
    m_group->show();
    selectRow(m_group, group);
    markGroups();
}

void StageGroupSelector::mark(const CatalogueTable&, int record, int changedFields)
{
    // An out-of-range record or an unchanged count does nothing.
    if (record < 0 || record >= m_marks.size() || m_marks.at(record) == changedFields)
        return;
    m_marks[record] = changedFields;
    const int stage = enemyStageGroup(record).first;
    int stageFields = 0;
    // The stage item carries the sum over its groups. A group with 2 changed fields and another
    // with 1 give the stage 3.
    for (int group = 0; group < EnemyFormationsLayout::groups(stage); ++group)
        stageFields += m_marks.value(enemyRecord(stage, group));
    markItem(m_stage, stage, stageFields);
    if (stage == m_stage->currentIndex())
        markGroups();
}

void StageGroupSelector::markGroups()
{
    const int stage = m_stage->currentIndex();
    for (int group = 0; group < m_group->count(); ++group)
        markItem(m_group, group,
                 stage >= 0 && group < EnemyFormationsLayout::groups(stage) ? m_marks.value(enemyRecord(stage, group)) : 0);
}

void StageGroupSelector::deselect(const CatalogueTable&, int record)
{
    m_group->setCurrentIndex(-1);
    if (enemyStageGroup(record).second == 0) {
        // Not even the stage's first group is there: the stage cannot be shown.
        m_group->hide();
        m_stage->setCurrentIndex(-1);
    }
}

ListRecordSelector::ListRecordSelector(const CatalogueTable& table, QWidget* parent) : RecordSelector(parent), m_table(table)
{
    m_list = createSelector("cboStartOrFS", allyListNames(), parent);
    // The two record selectors share one place; at most one of them shows.
    m_place = new QWidget(parent);
    auto* stack = new QStackedLayout(m_place);
    m_units = createSelector("cboSelectUnit", startingUnitNames(), m_place);
    m_specials = createSelector("cboSpecialChars", specialCharacterNames(), m_place);
    stack->addWidget(m_units);
    stack->addWidget(m_specials);
    // StackAll leaves visibility to the boxes themselves, so the hide and show calls in
    // showSelector decide which one appears. Both start hidden until a list is chosen or a record
    // selected.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_units->hide();
    m_specials->hide();
    m_marks.fill(0, table.recordCount());
    connect(m_list, &QComboBox::activated, this, &ListRecordSelector::chooseList);
    connect(m_units, &QComboBox::activated, this, &ListRecordSelector::chooseRecord);
    connect(m_specials, &QComboBox::activated, this, &ListRecordSelector::chooseRecord);
}

QWidget* ListRecordSelector::first() const
{
    return m_list;
}

void ListRecordSelector::showSelector(int list, int record)
{
    QComboBox* shown = list == kSpecialCharacters ? m_specials : m_units;
    QComboBox* other = shown == m_units ? m_specials : m_units;
    other->hide();
    // The other box loses its row, so no stale choice remains in it.
    other->setCurrentIndex(-1);
    shown->show();
    selectRow(shown, record);
    markRecords();
}

void ListRecordSelector::mark(const CatalogueTable&, int record, int changedFields)
{
    if (record < 0 || record >= m_marks.size() || m_marks.at(record) == changedFields)
        return;
    m_marks[record] = changedFields;
    // All starting-unit lists hold 16 records. Record 20, for example, is list 1, entry 4.
    const int list = allyListRecord(record).first;
    int listFields = 0;
    for (int inList = 0; inList < allyRecordNames(list).size(); ++inList)
        listFields += m_marks.value(allyRecord(list, inList));
    markItem(m_list, list, listFields);
    if (list == m_list->currentIndex())
        markRecords();
}

void ListRecordSelector::markRecords()
{
    const int list = m_list->currentIndex();
    if (list < 0)
        return;
    QComboBox* shown = list == kSpecialCharacters ? m_specials : m_units;
    for (int inList = 0; inList < shown->count(); ++inList)
        markItem(shown, inList, inList < allyRecordNames(list).size() ? m_marks.value(allyRecord(list, inList)) : 0);
}

void ListRecordSelector::chooseList(int list)
{
    if (list < 0 || list >= allyListNames().size())
        return;
    // After a list change its first record is the one shown.
    showSelector(list, 0);
    emit chosen(m_table, allyRecord(list, 0));
}

void ListRecordSelector::chooseRecord(int record)
{
    // One handler serves both record boxes. The list box decides which list the row belongs to.
    const int list = m_list->currentIndex();
    if (list < 0 || record < 0 || record >= allyRecordNames(list).size())
        return;
    emit chosen(m_table, allyRecord(list, record));
}

void ListRecordSelector::select(const CatalogueTable&, int record)
{
    const auto [list, inList] = allyListRecord(record);
    selectRow(m_list, list);
    showSelector(list, inList);
}

void ListRecordSelector::deselect(const CatalogueTable&, int)
{
    (m_list->currentIndex() == kSpecialCharacters ? m_specials : m_units)->setCurrentIndex(-1);
}
