/*
 * Edits the enemy-formations table one record at a time: a stage-and-group selector picks the
 * record, a group frame laid out from the table holds its fields, and the two overrides show that
 * record or hide the frame.
 */
#include "formations/enemyformationswindow.h"

#include "formations/formationselectors.h"
#include "formations/groupframe.h"
#include "ui/fieldbinder.h"

#include <QComboBox>

EnemyFormationsWindow::EnemyFormationsWindow(const EnemyFormationsLayout& layout, Document& document,
                                             const QString& caption, QWidget* parent)
    : EditorWindow(document, layout.windowName, caption, parent)
{
    const CatalogueTable& table = enemyFormationsTable(layout.release);
    auto* selector = new StageGroupSelector(table, this);
    setSelector(selector, {&table});
    m_frame = GroupFrame::layOut(this, *m_fields, table, {selector->stages(), selector->groups()});
}

EnemyFormationsWindow::~EnemyFormationsWindow() = default;

void EnemyFormationsWindow::display(const CatalogueTable&, int record, const RecordPlace&)
{
    // Only the group half of the record's stage and group is used: it numbers the frame and picks
    // its caption.
    const int group = enemyStageGroup(record).second;
    m_frame->show(group, enemyGroupCaptions().at(group));
}

void EnemyFormationsWindow::displayNone()
{
    m_frame->hide();
}
