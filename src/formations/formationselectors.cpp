#include "formations/formationselectors.h"

#include "core/classtables.h"
#include "formations/formationstable.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStackedLayout>

namespace {

constexpr int kSpecialCharacters = 2;

// Puts a selector on `row` as the user's choice would, without its signals.
void selectRow(QComboBox* selector, int row)
{
    const QSignalBlocker blocker(selector);
    selector->setCurrentIndex(row);
}

} // namespace

StageGroupSelector::StageGroupSelector(const CatalogueTable& table, QWidget* parent)
    : RecordSelector(parent), m_table(table), m_window(parent)
{
    m_stage = createSelector("cboSelectStage", StageTable(), parent);
    m_group = createSelector("cboSelectUnit1", enemyGroupNames(), parent);
    keepPlaceWhenHidden(m_group);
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
    if (stage < 0 || stage >= StageTable().size())
        return;
    // After a stage change its first group is the one shown.
    m_group->show();
    m_group->setCurrentIndex(0);
    emit chosen(m_table, enemyRecord(stage, 0));
}

void StageGroupSelector::chooseGroup(int group)
{
    const int stage = m_stage->currentIndex();
    if (stage < 0 || group < 0 || group >= enemyGroupNames().size())
        return;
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
    const auto [stage, group] = enemyStageGroup(record);
    selectRow(m_stage, stage);
    m_group->show();
    selectRow(m_group, group);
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
    stack->setStackingMode(QStackedLayout::StackAll);
    m_units->hide();
    m_specials->hide();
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
    other->setCurrentIndex(-1);
    shown->show();
    selectRow(shown, record);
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
