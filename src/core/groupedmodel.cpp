#include "core/groupedmodel.h"

QModelIndex GroupedModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columns())
        return {};
    if (!parent.isValid())
        return row < groupCount() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (!isGroup(parent))
        return {};
    const int key = keyAt(parent.row());
    if (key < 0 || row >= childCount(key))
        return {};
    return createIndex(row, column, quintptr(key + 1));
}

QModelIndex GroupedModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || isGroup(child))
        return {};
    return groupIndex(keyOf(child));
}

int GroupedModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return groupCount();
    if (!isGroup(parent) || parent.column() != 0)
        return 0;
    const int key = keyAt(parent.row());
    return key < 0 ? 0 : childCount(key);
}

int GroupedModel::columnCount(const QModelIndex&) const
{
    return columns();
}

Qt::ItemFlags GroupedModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Telling the view that a row has nothing under it spares it a lookup per row each
    // time it lays the tree out.
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return isGroup(index) ? flags : flags | Qt::ItemNeverHasChildren;
}

QFont GroupedModel::groupFont()
{
    QFont font;
    font.setBold(true);
    return font;
}
