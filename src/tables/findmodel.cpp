/*
 * Lists, for each catalogue table, the cells whose shown text contains the search text (ignoring
 * case), or whose value the change tracker marks as changed, and shows them as a tree through
 * GroupedModel: one top row per table with results, its cells beneath. find and setChangedOnly
 * rebuild every list through search. An edit to the image goes to follow, which inserts, removes
 * or refreshes only the rows of cells in the changed bytes. A tracker reset, a replaced image or
 * an edit that moves cells leads to a full search instead.
 */
#include "tables/findmodel.h"

#include "core/document.h"
#include "history/changetracker.h"

#include <QFont>

#include <algorithm>

FindModel::FindModel(Document& document, QObject* parent)
    : GroupedModel(parent), m_image(document.image()), m_tracker(ChangeTracker::of(document)),
      m_index(document.release(), document.image().bytes()), m_rows(m_index.tables().size())
{
    // The tracker, asked for first, has followed an edit before the results do. Another
    // reference marks other fields.
    connect(&m_tracker, &ChangeTracker::reset, this, [this] {
        // Searches again only when changed-only is on or results are listed; otherwise the lists
        // are left as they are.
        if (m_changedOnly || resultCount() > 0)
            search();
    });
    connect(&m_image, &GameImage::changed, this, &FindModel::follow);
    connect(&m_image, &GameImage::replaced, this, [this] {
        // A new image may place every cell elsewhere, so the index is rebuilt over its bytes
        // before searching.
        m_index = CatalogueIndex(m_index.release(), m_image.bytes());
        search();
    });
}

void FindModel::find(const QString& text)
{
    m_text = text;
    search();
}

void FindModel::setChangedOnly(bool changedOnly)
{
    m_changedOnly = changedOnly;
    search();
}

bool FindModel::isChanged(int number) const
{
    const CatalogueIndex::Cell& cell = m_index.cells().at(number);
    return m_tracker.isChanged(cell.table, cell.record, cell.field);
}

int FindModel::trackerCellOf(const QModelIndex& index) const
{
    CatalogueIndex::Cell cell{};
    return cellOf(index, &cell) ? m_tracker.cellOf(cell.table, cell.record, cell.field) : -1;
}

bool FindModel::matches(int number) const
{
    // Changed-only filters first. With an empty text, a cell passing that filter matches only
    // under changed-only, so an empty text alone finds nothing.
    if (m_changedOnly && !isChanged(number))
        return false;
    if (m_text.isEmpty())
        return m_changedOnly;
    const CatalogueIndex::Cell& cell = m_index.cells().at(number);
    // Compares the codec's shown text, not raw bytes, so a search finds what the lists show, such
    // as a label's name.
    return m_index.field(cell).codec->text(m_index.read(cell, m_image.bytes())).contains(m_text, Qt::CaseInsensitive);
}

void FindModel::search()
{
    beginResetModel();
    // One empty list per table. Cells are visited in ascending order, so each list stays
    // ascending, which follow's lower_bound needs.
    m_rows = QVector<QVector<int>>(m_index.tables().size());
    if (!m_text.isEmpty() || m_changedOnly)
        for (int cell = 0; cell < m_index.cells().size(); ++cell)
            if (matches(cell))
                m_rows[m_index.cells().at(cell).table].append(cell);
    endResetModel();
}

void FindModel::follow(const ByteRanges& ranges)
{
    // An edit that moves cells makes the offsets below stale, so the index is rebuilt and
    // everything searched again.
    if (m_index.movedBy(ranges)) {
        m_index = CatalogueIndex(m_index.release(), m_image.bytes());
        search();
        return;
    }
    // No text and changed-only off: nothing is listed or could be found, so there are no rows to
    // update.
    if (m_text.isEmpty() && !m_changedOnly)
        return;
    const QVector<int> cells = m_index.cellsIn(ranges);
    for (const int cell : cells) {
        const int key = m_index.cells().at(cell).table;
        QVector<int>& rows = m_rows[key];
        // The cell's place in the table's ascending list. With rows {3, 9, 14}, cell 9 gives row 1
        // and is listed; cell 10 gives row 2 and is not.
        const int row = int(std::lower_bound(rows.begin(), rows.end(), cell) - rows.begin());
        const bool listed = row < rows.size() && rows.at(row) == cell;
        const bool found = matches(cell);
        if (found && !listed && rows.isEmpty()) {
            // The table's first result: its group row appears, at the count of non-empty tables
            // before it, taken while this list is still empty.
            const int at = rowOfKey(key); // where the table's row goes, among those shown
            beginInsertRows({}, at, at);
            rows.append(cell);
            endInsertRows();
        } else if (found && !listed) {
            beginInsertRows(groupIndex(key), row, row);
            rows.insert(row, cell);
            endInsertRows();
        } else if (!found && listed && rows.size() == 1) {
            // The last result goes, so the whole group row is removed. rowOfKey counts only
            // earlier tables, so it still gives this one's position.
            const int at = rowOfKey(key);
            beginRemoveRows({}, at, at);
            rows.clear();
            endRemoveRows();
        } else if (!found && listed) {
            beginRemoveRows(groupIndex(key), row, row);
            rows.remove(row);
            endRemoveRows();
        } else if (found) {
            const QModelIndex index = this->index(row, 0, groupIndex(key));
            emit dataChanged(index, index);
        }
        // The group row's caption carries the count, so it is refreshed whenever the table still
        // lists cells.
        if (!rows.isEmpty())
            emit dataChanged(groupIndex(key), groupIndex(key)); // its count
    }
}

int FindModel::groupCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const QVector<int>& rows) { return !rows.isEmpty(); }));
}

int FindModel::keyAt(int row) const
{
    // Counts down over the non-empty tables. With list sizes {0, 2, 0, 1}, row 0 gives key 1, row
    // 1 gives key 3, and row 2 gives -1.
    for (int key = 0; key < m_rows.size(); ++key)
        if (!m_rows.at(key).isEmpty() && row-- == 0)
            return key;
    return -1;
}

int FindModel::rowOfKey(int key) const
{
    // The inverse of keyAt: with sizes {0, 2, 0, 1}, key 3 gives row 1.
    return int(std::count_if(m_rows.begin(), m_rows.begin() + key, [](const QVector<int>& rows) { return !rows.isEmpty(); }));
}

int FindModel::resultCount() const
{
    int count = 0;
    for (const QVector<int>& rows : m_rows)
        count += rows.size();
    return count;
}

bool FindModel::cellOf(const QModelIndex& index, CatalogueIndex::Cell* cell) const
{
    // A result row maps through its table's list to a catalogue cell; group rows hold none.
    if (!index.isValid() || isGroup(index))
        return false;
    *cell = m_index.cells().at(m_rows.at(keyOf(index)).at(index.row()));
    return true;
}

QVariant FindModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (isGroup(index)) {
        const int key = keyAt(index.row());
        if (role == Qt::DisplayRole)
            return tr("%1 (%2)").arg(m_index.tables().at(key)->name()).arg(m_rows.at(key).size());
        if (role == Qt::FontRole)
            return groupFont();
        return {};
    }
    if (role == Qt::FontRole || role == Qt::ToolTipRole) {
        // Bold and tooltip follow the tracker's own cell number; unchanged cells get neither.
        const int cell = trackerCellOf(index);
        if (!m_tracker.isChanged(cell))
            return {};
        if (role == Qt::ToolTipRole)
            return m_tracker.wasText(cell);
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role != Qt::DisplayRole)
        return {};
    CatalogueIndex::Cell cell{};
    cellOf(index, &cell);
    const CatalogueField& field = m_index.field(cell);
    // Record, field and current value, with no table name, since the group row names the table.
    return fieldPath(QString(), m_index.table(cell).recordName(cell.record), field.name,
                     field.codec->text(m_index.read(cell, m_image.bytes())));
}
