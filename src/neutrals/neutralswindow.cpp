#include "neutrals/neutralswindow.h"

#include "core/classtables.h"
#include "core/document.h"
#include "ui/fieldbinder.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

QLabel* label(const char* name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

NeutralsWindow::NeutralsWindow(const NeutralsLayout& layout, Document& document, QWidget* parent)
    : EditorWindow(document, layout.windowName, parent), m_table(neutralsTable(layout.release))
{
    setWindowTitle(tr("Neutral Encounters"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(label("lblSelectStage", tr("Select Stage:"), this), 0, 0);
    m_stage = createSelector("cboSelectStage", StageTable(), this);
    grid->addWidget(m_stage, 0, 1, 1, 2, Qt::AlignLeft);

    grid->addWidget(label("lblLevel", tr("Level"), this), 1, 1);
    grid->addWidget(label("lblClass", tr("Class"), this), 1, 2);
    grid->addWidget(label("lblLocation", tr("Location"), this), 1, 3);
    // The table's fields come three to a slot, in the order the columns read.
    const char* const unitLabels[] = {"lblUnit1", "Label1", "Label2"};
    for (int slot = 0; slot < 3; ++slot) {
        grid->addWidget(label(unitLabels[slot], tr("Unit %1:").arg(slot + 1), this), slot + 2, 0);
        for (int column = 0; column < 3; ++column)
            grid->addWidget(m_fields->createList(m_table.fields().at(3 * slot + column), this), slot + 2, column + 1);
    }
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(4, 1);

    connect(m_stage, &QComboBox::activated, this, &NeutralsWindow::selectStage);
    connect(m_fields, &FieldBinder::placeChanged, this, [this] { showStage(false); });
}

bool NeutralsWindow::openRecord(const CatalogueTable& table, int record, const QString& field)
{
    if (&table != &m_table || record < 0 || record >= m_table.recordCount())
        return false;
    select(m_stage, record);
    selectStage(record);
    focusField(field);
    return true;
}

void NeutralsWindow::selectStage(int stage)
{
    if (stage < 0 || stage >= m_table.recordCount())
        return;
    m_current = stage;
    showStage(true);
}

void NeutralsWindow::showStage(bool chosen)
{
    if (!m_current)
        return;
    const RecordPlace place = m_table.locate(m_document.image().bytes(), *m_current);
    if (place.found()) {
        m_fields->show(m_table, *m_current, place);
        return;
    }
    m_fields->showMissing(m_table, *m_current, place);
    if (!chosen)
        return;
    m_fields->clear();
    const int stage = *m_current;
    m_current.reset();
    m_stage->setCurrentIndex(-1);
    Messages::beyondImage(this, tr("The neutral encounters of \"%1\"").arg(StageTable().at(stage)), place.first,
                          place.last, m_document.image().size());
}
