#include "formations/enemyformationswindow.h"

#include "core/classtables.h"
#include "formations/formationchart.h"
#include "formations/groupframe.h"
#include "ui/fieldbinder.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

EnemyFormationsWindow::EnemyFormationsWindow(const EnemyFormationsLayout& layout, Document& document,
                                             QWidget* parent)
    : EditorWindow(document, layout.windowName, parent), m_table(enemyFormationsTable(layout.release))
{
    setWindowTitle(tr("Enemy Formations"));
    showTables({&m_table});

    m_stage = createSelector("cboSelectStage", StageTable(), this);
    m_group = createSelector("cboSelectUnit1", EnemyGroupNames(), this);
    keepPlaceWhenHidden(m_group);
    m_group->hide();
    m_frame = GroupFrame::layOut(this, *m_fields, m_table, {m_stage, m_group});

    connect(m_stage, &QComboBox::activated, this, &EnemyFormationsWindow::chooseStage);
    connect(m_group, &QComboBox::activated, this, &EnemyFormationsWindow::chooseGroup);
}

EnemyFormationsWindow::~EnemyFormationsWindow() = default;

void EnemyFormationsWindow::chooseStage(int stage)
{
    if (stage < 0 || stage >= StageTable().size())
        return;
    // After a stage change its first group is the one shown.
    m_group->show();
    m_group->setCurrentIndex(0);
    choose(m_table, enemyRecord(stage, 0));
}

void EnemyFormationsWindow::chooseGroup(int group)
{
    const int stage = m_stage->currentIndex();
    if (stage < 0 || group < 0 || group >= EnemyGroupNames().size())
        return;
    if (group >= EnemyFormationsLayout::groups(stage)) {
        m_frame->hide();
        m_fields->clear();
        Messages::inform(this, tr("This stage does not have a Group %1").arg(group + 1));
        m_group->setCurrentIndex(0);
        group = 0;
    }
    choose(m_table, enemyRecord(stage, group));
}

void EnemyFormationsWindow::display(const CatalogueTable&, int record, const RecordPlace&)
{
    const int group = enemyStageGroup(record).second;
    m_frame->show(group, EnemyGroupCaptions().at(group));
}

void EnemyFormationsWindow::displayNone()
{
    m_frame->hide();
}

void EnemyFormationsWindow::selectRecord(const CatalogueTable&, int record)
{
    const auto [stage, group] = enemyStageGroup(record);
    select(m_stage, stage);
    m_group->show();
    select(m_group, group);
}

void EnemyFormationsWindow::deselect(const CatalogueTable&, int record)
{
    m_group->setCurrentIndex(-1);
    if (enemyStageGroup(record).second == 0) {
        // Not even the stage's first group is there: the stage cannot be shown.
        m_group->hide();
        m_stage->setCurrentIndex(-1);
    }
}
