/*
 * Builds the shop window: a stage selector over the Shops table, then one captioned item list for
 * each of that table's fields. A layout with a typed selector gets a StageBox and its list; any
 * other layout gets a plain list selector. When the layout hides lists until a stage shows, they
 * start hidden, display shows them and displayNone hides them again.
 */
#include "shops/shopswindow.h"

#include "shops/stagebox.h"
#include "ui/fieldbinder.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

ShopsWindow::ShopsWindow(const ShopsLayout& layout, Document& document, const QString& caption, QWidget* parent)
    : EditorWindow(document, layout.windowName, caption, parent), m_layout(layout), m_table(shopsTable(layout.release))
{
    auto* grid = new QGridLayout(this);
    QComboBox* stage = nullptr;
    if (layout.typedSelector) {
        auto* box = new StageBox(layout.selectorName, m_table, document, this);
        setSelector(box, {&m_table});
        stage = box->list();
    } else {
        stage = listSelector(layout.selectorName, {&m_table});
    }
    grid->addWidget(stage, 0, 0, 1, 2);
    for (const CatalogueField& field : m_table.fields()) {
        // Row 0 holds the stage selector, so a field laid out in column 0 goes in grid row 1.
        const int row = field.column + 1;
        grid->addWidget(createLabel(field.captionId, field.caption + QLatin1Char(':'), this), row, 0);
        QComboBox* list = m_fields->createList(field, this);
        // Keeps the grid's rows and columns fixed while the lists are hidden.
        keepPlaceWhenHidden(list);
        list->setVisible(!layout.listsHiddenUntilShown);
        grid->addWidget(list, row, 1);
        m_items.append(list);
    }
    grid->setColumnStretch(2, 1);
    // Row Slots + 1 is the first row below the last item list, so the extra height gathers there
    // and the lists stay at the top.
    grid->setRowStretch(ShopsLayout::Slots + 1, 1);
}

void ShopsWindow::display(const CatalogueTable&, int, const RecordPlace&)
{
    for (QComboBox* list : m_items)
        list->show();
}

void ShopsWindow::displayNone()
{
    if (m_layout.listsHiddenUntilShown)
        for (QComboBox* list : m_items)
            list->hide();
}
