#include "ui/widgets.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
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

void keepColumnFitting(QTreeView* view)
{
    view->header()->setStretchLastSection(false);
    const auto fit = [view] {
        view->expandAll();
        view->resizeColumnToContents(0);
    };
    QAbstractItemModel* model = view->model();
    QObject::connect(model, &QAbstractItemModel::modelReset, view, fit);
    // Measured again once the view shows, when its rows have their sizes.
    QTimer::singleShot(0, view, fit);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view,
                     [view, model](const QModelIndex& parent, int first, int last) {
                         if (!parent.isValid()) {
                             for (int row = first; row <= last; ++row)
                                 view->expand(model->index(row, 0));
                             view->resizeColumnToContents(0);
                             return;
                         }
                         int width = view->columnWidth(0);
                         for (int row = first; row <= last; ++row)
                             width = qMax(width, view->sizeHintForIndex(model->index(row, 0, parent)).width()
                                                     + 2 * view->indentation());
                         view->setColumnWidth(0, width);
                     });
    fit();
}
