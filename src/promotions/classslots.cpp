/*
 * Builds each class slot of a table (its group-0 fields) into a grid as a caption and a combo box,
 * then shows per record only the boxes for fields the located record has. All boxes start hidden;
 * captions are never hidden.
 */
#include "promotions/classslots.h"

#include "ui/fieldbinder.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

ClassSlots::ClassSlots(FieldBinder& binder, const CatalogueTable& table, QGridLayout* grid, int row, int column,
                       QWidget* parent)
    : QObject(parent)
{
    for (const CatalogueField& field : table.fields()) {
        if (field.group != 0)
            continue;
        auto* caption = new QLabel(field.caption + QLatin1Char(':'), parent);
        caption->setObjectName(QStringLiteral("lblClass"));
        caption->setProperty("index", field.column);
        grid->addWidget(caption, row + field.column, column, Qt::AlignRight | Qt::AlignVCenter);
        QComboBox* list = binder.createList(field, parent);
        keepPlaceWhenHidden(list);
        grid->addWidget(list, row + field.column, column + 1);
        m_lists.append(list);
    }
    hide();
}

void ClassSlots::show(const RecordPlace& place)
{
    // List k is tested as field k of the record, so the group-0 fields must lead the table's
    // fields in slot order.
    for (int k = 0; k < m_lists.size(); ++k)
        m_lists[k]->setVisible(place.found() && place.has(k));
}

void ClassSlots::hide()
{
    for (QComboBox* list : m_lists)
        list->hide();
}
