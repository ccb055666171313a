/*
 * Lays out the neutral encounter editor. A stage selector runs over the release's table, then come
 * column headings, then one row per slot: its caption followed by the widgets the binder creates
 * from the table's fields.
 */
#include "neutrals/neutralswindow.h"

#include "ui/fieldbinder.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

NeutralsWindow::NeutralsWindow(const NeutralsLayout& layout, Document& document, const QString& caption, QWidget* parent)
    : EditorWindow(document, layout.windowName, caption, parent)
{
    const CatalogueTable& table = neutralsTable(layout.release);

    auto* grid = new QGridLayout(this);
    grid->addWidget(createLabel("lblSelectStage", tr("Select Stage:"), this), 0, 0);
    grid->addWidget(listSelector("cboSelectStage", {&table}), 0, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(createLabel("lblLevel", tr("Level"), this), 1, 1);
    grid->addWidget(createLabel("lblClass", tr("Class"), this), 1, 2);
    grid->addWidget(createLabel("lblLocation", tr("Location"), this), 1, 3);
    // A row per slot, headed by its own caption.
    const char* const slotCaptions[] = {"lblUnit1", "Label1", "Label2"};
    for (int slot = 0; slot < 3; ++slot)
        grid->addWidget(createLabel(slotCaptions[slot], tr("Unit %1:").arg(slot + 1), this), slot + 2, 0);
    // Fields are placed by group and column: slots fill rows from 2, and columns sit one right of
    // the caption column. For example, slot 1's class (column 1) goes to row 3, column 2, under
    // "Class".
    for (const CatalogueField& field : table.fields())
        grid->addWidget(m_fields->create(field, this), field.group + 2, field.column + 1);
    // Stretch in the spare row 5 and column 4 keeps the grid packed at the top left.
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(4, 1);
}
