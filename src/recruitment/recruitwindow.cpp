#include "recruitment/recruitwindow.h"

#include "core/document.h"
#include "promotions/classslots.h"
#include "promotions/promotionswindow.h"
#include "ui/fieldbinder.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

RecruitWindow::RecruitWindow(const RecruitLayout& layout, Document& document, QWidget* parent)
    : EditorWindow(document, layout.windowName, parent), m_table(recruitmentTable(layout.release))
{
    setWindowTitle(tr("Recruitment"));

    auto* grid = new QGridLayout(this);
    m_row = createSelector("cboClassSelect", Rows(), this);
    grid->addWidget(m_row, 0, 0, 1, 2, Qt::AlignLeft);

    m_slots = new ClassSlots(*m_fields, m_table, grid, 1, 0, this);

    auto* note = new QLabel(PromotionsWindow::NoteText(), this);
    note->setObjectName(QStringLiteral("lblNote"));
    grid->addWidget(note, 1 + ClassSlots::Count, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2 + ClassSlots::Count, 1);

    connect(m_row, &QComboBox::activated, this, &RecruitWindow::selectRow);
    connect(m_fields, &FieldBinder::placeChanged, this, [this] { showRow(false); });
}

bool RecruitWindow::openRecord(const CatalogueTable& table, int record, const QString& field)
{
    if (&table != &m_table || record < 0 || record >= m_table.recordCount())
        return false;
    select(m_row, record);
    selectRow(record);
    focusField(field);
    return true;
}

void RecruitWindow::selectRow(int row)
{
    if (row < 0 || row >= m_table.recordCount())
        return;
    m_current = row;
    showRow(true);
}

void RecruitWindow::showRow(bool chosen)
{
    if (!m_current)
        return;
    const int row = *m_current;
    const RecordPlace place = m_table.locate(m_document.image().bytes(), row);
    if (place.found()) {
        m_fields->show(m_table, row, place);
        m_slots->show(place);
        return;
    }
    m_fields->showMissing(m_table, row, place);
    m_slots->hide();
    if (!chosen)
        return;
    m_fields->clear();
    m_current.reset();
    m_row->setCurrentIndex(-1);
    ClassSlots::refuse(this, tr("The recruitment list \"%1\"").arg(Rows().at(row)), place, m_document.image().size());
}
