#include "formations/enemyformationswindow.h"

#include "core/classtables.h"
#include "core/document.h"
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

    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    auto* selectors = new QHBoxLayout;
    m_stage = createSelector("cboSelectStage", StageTable(), this);
    m_group = createSelector("cboSelectUnit1", EnemyGroupNames(), this);
    keepPlaceWhenHidden(m_group);
    m_group->hide();
    selectors->addWidget(m_stage);
    selectors->addWidget(m_group);
    selectors->addStretch(1);
    left->addLayout(selectors);

    m_frame = std::make_unique<GroupFrame>(*m_fields, m_table, grid, 0, 0, this);
    left->addLayout(grid);
    left->addStretch(1);

    columns->addLayout(left);
    columns->addSpacing(12);
    columns->addLayout(FormationChart::withHeading(this));

    connect(m_stage, &QComboBox::activated, this, [this](int stage) { selectStage(stage, 0); });
    connect(m_group, &QComboBox::activated, this, &EnemyFormationsWindow::selectGroup);
    connect(m_fields, &FieldBinder::placeChanged, this, [this] { showGroup(false); });
}

EnemyFormationsWindow::~EnemyFormationsWindow() = default;

bool EnemyFormationsWindow::openRecord(const CatalogueTable& table, int record, const QString& field)
{
    if (&table != &m_table || record < 0 || record >= m_table.recordCount())
        return false;
    const auto [stage, group] = enemyStageGroup(record);
    select(m_stage, stage);
    selectStage(stage, group);
    focusField(field);
    return true;
}

void EnemyFormationsWindow::selectStage(int stage, int group)
{
    if (stage < 0 || stage >= StageTable().size())
        return;
    m_currentStage = stage;
    m_group->show();
    // After a stage change the first group is the one shown, unless another was asked for.
    m_group->setCurrentIndex(group);
    selectGroup(group);
}

void EnemyFormationsWindow::selectGroup(int group)
{
    if (!m_currentStage || group < 0 || group >= EnemyGroupNames().size())
        return;
    if (group >= EnemyFormationsLayout::groups(*m_currentStage)) {
        m_frame->hide();
        m_fields->clear();
        Messages::inform(this, tr("This stage does not have a Group %1").arg(group + 1));
        m_group->setCurrentIndex(0);
        group = 0;
    }
    m_currentGroup = group;
    showGroup(true);
}

void EnemyFormationsWindow::showGroup(bool chosen)
{
    if (!m_currentStage || !m_currentGroup)
        return;
    const int stage = *m_currentStage;
    const int group = *m_currentGroup;
    const int record = enemyRecord(stage, group);
    const RecordPlace place = m_table.locate(m_document.image().bytes(), record);
    if (place.found()) {
        m_fields->show(m_table, record, place);
        m_frame->show(group, EnemyGroupCaptions().at(group));
        return;
    }
    m_frame->hide();
    m_fields->showMissing(m_table, record, place);
    if (!chosen)
        return;
    m_fields->clear();
    m_currentGroup.reset();
    m_group->setCurrentIndex(-1);
    if (group == 0) {
        // Not even the stage's first group is there: the stage cannot be shown.
        m_group->hide();
        m_stage->setCurrentIndex(-1);
        m_currentStage.reset();
    }
    Messages::beyondImage(this, tr("%1 of \"%2\"").arg(EnemyGroupNames().at(group), StageTable().at(stage)),
                          place.first, place.last, m_document.image().size());
}
