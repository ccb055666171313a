#include "ui/widgets.h"

#include <QWheelEvent>

ListBox::ListBox(QWidget* parent) : QComboBox(parent)
{
    // Focus comes from a click or Tab, never from the wheel.
    setFocusPolicy(Qt::StrongFocus);
}

void ListBox::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

QComboBox* createSelector(const char* name, const QStringList& items, QWidget* parent)
{
    auto* list = new ListBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(items);
    list->setCurrentIndex(-1);
    return list;
}

void keepPlaceWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}
