#include "formations/enemyformationswindow.h"

#include "core/classtables.h"
#include "ui/fieldbinder.h"
#include "core/gameimage.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "formations/formationchart.h"
#include "formations/groupframe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

const QStringList& EnemyFormationsWindow::GroupNames()
{
    static const QStringList names = {"Group 1 (Boss)", "Group 2", "Group 3",  "Group 4",
                                      "Group 5",        "Group 6", "Group 7",  "Group 8",
                                      "Group 9",        "Group 10", "Group 11 (Boss)", "Group 12 (Boss)"};
    return names;
}

const QStringList& EnemyFormationsWindow::GroupCaptions()
{
    static const QStringList captions = {"Boss",    "Group 2", "Group 3",  "Group 4",
                                         "Group 5", "Group 6", "Group 7",  "Group 8",
                                         "Group 9", "Group 10", "Group 11 (Boss)", "Group 12 (Boss)"};
    return captions;
}

EnemyFormationsWindow::EnemyFormationsWindow(const EnemyFormationsLayout& layout, GameImage& image, QWidget* parent)
    : QWidget(parent, Qt::Window), m_layout(layout), m_image(image), m_fields(new FieldBinder(image, this))
{
    setObjectName(QString::fromLatin1(layout.windowName));
    setWindowTitle(tr("Enemy Formations"));

    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    auto* selectors = new QHBoxLayout;
    m_stage = createSelector("cboSelectStage", StageTable(), this);
    m_group = createSelector("cboSelectUnit1", GroupNames(), this);
    keepPlaceWhenHidden(m_group);
    m_group->hide();
    selectors->addWidget(m_stage);
    selectors->addWidget(m_group);
    selectors->addStretch(1);
    left->addLayout(selectors);

    m_frame = std::make_unique<GroupFrame>(*m_fields, GroupRecordRows(), grid, 0, 0, this);
    left->addLayout(grid);
    left->addStretch(1);

    columns->addLayout(left);
    columns->addSpacing(12);
    columns->addLayout(FormationChart::withHeading(this));

    connect(m_stage, &QComboBox::activated, this, &EnemyFormationsWindow::selectStage);
    connect(m_group, &QComboBox::activated, this, &EnemyFormationsWindow::selectGroup);
}

EnemyFormationsWindow::~EnemyFormationsWindow() = default;

void EnemyFormationsWindow::selectStage(int stage)
{
    if (stage < 0 || stage >= StageTable().size())
        return;
    m_currentStage = stage;
    m_group->show();
    // After a stage change the first group is always the one shown.
    m_group->setCurrentIndex(0);
    selectGroup(0);
}

void EnemyFormationsWindow::selectGroup(int group)
{
    if (!m_currentStage || group < 0 || group >= GroupNames().size())
        return;
    const int stage = *m_currentStage;
    if (group >= EnemyFormationsLayout::groups(stage)) {
        m_frame->hide();
        m_fields->clear();
        Messages::inform(this, tr("This stage does not have a Group %1").arg(group + 1));
        m_group->setCurrentIndex(0);
        group = 0;
    }
    const qint64 offset = m_layout.block(stage) + qint64(GroupRecordSize) * group;
    if (!m_fields->select(offset)) {
        m_frame->hide();
        m_group->setCurrentIndex(-1);
        if (group == 0) {
            // Not even the stage's first group is there: the stage cannot be shown.
            m_group->hide();
            m_stage->setCurrentIndex(-1);
            m_currentStage.reset();
        }
        Messages::beyondImage(this,
                              tr("%1 of \"%2\"").arg(GroupNames().at(group), StageTable().at(stage)),
                              m_fields->firstOffset(offset), m_fields->lastOffset(offset), m_image.size());
        return;
    }
    m_frame->show(group, GroupCaptions().at(group));
}
