#include "promotions/classslots.h"

#include "ui/fieldbinder.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

ClassSlots::ClassSlots(FieldBinder& binder, const CatalogueTable& table, QGridLayout* grid, int row, int column,
                       QWidget* parent)
    : QObject(parent)
{
    for (int k = 0; k < Count; ++k) {
        const CatalogueField& field = table.fields().at(k);
        auto* caption = new QLabel(field.caption + QLatin1Char(':'), parent);
        caption->setObjectName(QStringLiteral("lblClass"));
        caption->setProperty("index", k);
        grid->addWidget(caption, row + k, column, Qt::AlignRight | Qt::AlignVCenter);
        QComboBox* list = binder.createList(field, parent);
        keepPlaceWhenHidden(list);
        grid->addWidget(list, row + k, column + 1);
        m_lists.append(list);
    }
    hide();
}

void ClassSlots::show(const RecordPlace& place)
{
    for (int k = 0; k < Count; ++k)
        m_lists[k]->setVisible(place.found() && place.has(k));
}

void ClassSlots::hide()
{
    for (QComboBox* list : m_lists)
        list->hide();
}

void ClassSlots::refuse(QWidget* parent, const QString& what, const RecordPlace& place, qint64 imageSize)
{
    if (place.status == RecordPlace::Status::BeyondImage) {
        Messages::beyondImage(parent, what, place.first, place.last, imageSize);
        return;
    }
    Messages::warn(parent, tr("%1 cannot be shown.").arg(what),
                   tr("Its pointer leads to %1, inside one of the game's pointer tables; editing it there would "
                      "change where other lists are found.")
                       .arg(Messages::hex(place.keys[0])));
}
