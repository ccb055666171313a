/*
 * Lays out the recruitment editor like the promotions one, without a requirements frame: the
 * selector on row 0, the ten class slots beneath it and the shared note below. Each record shows
 * only the slots it has.
 */
#include "recruitment/recruitwindow.h"

#include "promotions/classslots.h"
#include "promotions/promotionswindow.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

RecruitWindow::RecruitWindow(const RecruitLayout& layout, Document& document, const QString& caption, QWidget* parent)
    : EditorWindow(document, layout.windowName, caption, parent)
{
    const CatalogueTable& table = recruitmentTable(layout.release);

    auto* grid = new QGridLayout(this);
    grid->addWidget(listSelector("cboClassSelect", {&table}), 0, 0, 1, 2, Qt::AlignLeft);
    m_slots = new ClassSlots(*m_fields, table, grid, 1, 0, this);
    grid->addWidget(createLabel("lblNote", PromotionsWindow::noteText(), this), 1 + ClassSlots::Count, 0, 1, 3);
    // Column 2, right of the slots, and the row after the note stretch, which holds the controls
    // at the top left.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2 + ClassSlots::Count, 1);
}

void RecruitWindow::display(const CatalogueTable&, int, const RecordPlace& place)
{
    m_slots->show(place);
}

void RecruitWindow::displayNone()
{
    m_slots->hide();
}
