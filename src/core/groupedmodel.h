#pragma once

#include <QAbstractItemModel>
#include <QFont>

// A tree two levels deep: groups (a table), each with rows under it (a change, a result, a
// finding). A group has a key that stays while groups before it come and go; a row under it
// knows its group by that key. Subclasses say how many groups show and what they hold.
class GroupedModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    static bool isGroup(const QModelIndex& index) { return index.isValid() && index.internalId() == 0; }
    // The key of a row's group.
    static int keyOf(const QModelIndex& row) { return int(row.internalId()) - 1; }

protected:
    virtual int groupCount() const = 0;
    // The key of the group shown at `row`, and back; by default the row is the key.
    virtual int keyAt(int row) const { return row; }
    virtual int rowOfKey(int key) const { return key; }
    virtual int childCount(int key) const = 0;
    virtual int columns() const { return 1; }

    // The index of the group with `key`.
    QModelIndex groupIndex(int key, int column = 0) const { return createIndex(rowOfKey(key), column, quintptr(0)); }
    // Groups read in bold.
    static QFont groupFont();
};
