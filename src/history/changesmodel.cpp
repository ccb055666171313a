/*
 * Keeps the rows of a changes view in step with a game image and its reference. For each catalogue
 * table, m_groups holds the sorted indices of the cells whose value differs; its last slot holds
 * the runs of differing bytes outside any field. m_shown says which groups appear as top-level
 * rows: a group is shown when rows arrive and hidden, which empties it, when the last one goes.
 * refresh compares everything and merges the result into the rows, follow compares only what an
 * edit wrote, and reindex resets the model when records move. A group's row number is the count of
 * shown groups before it.
 */
#include "history/changesmodel.h"

#include "core/fieldwriter.h"
#include "core/gameimage.h"
#include "history/changetracker.h"


#include <algorithm>

ChangesModel::ChangesModel(GameImage& image, Release release, QObject* parent)
    : GroupedModel(parent), m_image(image), m_index(release, image.bytes())
{
    // One group per table, plus "Other bytes" last, where otherGroup() looks for it. All groups
    // start hidden, so refresh inserts a row for each group that has differences.
    m_groups.resize(m_index.tables().size() + 1);
    m_shown.fill(false, m_groups.size());
    connect(&image, &GameImage::changed, this, [this](const ByteRanges& ranges) {
        // An edit that moves records, per movedBy, changes which bytes every cell reads, so the
        // model resets. Any other edit is compared only over the ranges it wrote.
        if (m_index.movedBy(ranges))
            reindex();
        else
            follow(ranges);
    });
    // New bytes mean a new layout and need a reset. A new reference leaves the layout as it is and
    // only needs comparing again.
    connect(&image, &GameImage::replaced, this, &ChangesModel::reindex);
    connect(&image, &GameImage::referenceChanged, this, &ChangesModel::refresh);
    refresh();
}

void ChangesModel::reindex()
{
    // Records may lie elsewhere now: the rows' cells mean other fields.
    beginResetModel();
    // Same release, current bytes. The group count is kept, and every group goes hidden and empty
    // inside the reset, so no row refers to a cell of the old index.
    m_index = CatalogueIndex(m_index.release(), m_image.bytes());
    m_groups = QVector<Group>(m_groups.size());
    m_shown.fill(false);
    endResetModel();
    // Comparing after endResetModel lets refresh insert the groups again with ordinary row
    // signals.
    refresh();
}

int ChangesModel::groupRow(int group) const
{
    if (!m_shown.at(group))
        return -1;
    // With m_shown {true, false, true}, group 2 has one shown group before it and sits at row 1.
    return int(std::count(m_shown.begin(), m_shown.begin() + group, true));
}

int ChangesModel::groupAt(int row) const
{
    // Only shown groups count down the row. Row 1 with {true, false, true}: group 0 takes it to 0,
    // group 1 is skipped without touching it, and group 2 is returned.
    for (int group = 0; group < m_shown.size(); ++group)
        if (m_shown.at(group) && row-- == 0)
            return group;
    return NoGroup;
}

int ChangesModel::groupCount() const
{
    return int(std::count(m_shown.begin(), m_shown.end(), true));
}

QVariant ChangesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case RecordColumn:
        return tr("Record");
    case FieldColumn:
        return tr("Field");
    case BeforeColumn:
        return tr("Before");
    case NowColumn:
        return tr("Now");
    default:
        return {};
    }
}

QVariant ChangesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (isGroup(index)) {
        const int group = groupAt(index.row());
        if (group == NoGroup || index.column() != RecordColumn)
            return {};
        if (role == Qt::DisplayRole)
            return group == otherGroup() ? Differences::otherBytes().shown : m_index.tables().at(group)->name();
        if (role == Qt::FontRole)
            return groupFont();
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const int group = keyOf(index);
    if (group == otherGroup()) {
        const Run& run = m_groups.at(group).runs.at(index.row());
        // A run that starts in the checksum's bytes is labelled as the checksum rather than by its
        // offset and length.
        const bool checksum = m_index.checksum().contains(run.offset);
        switch (index.column()) {
        case RecordColumn:
            return checksum ? Differences::checksumRecord().shown : Differences::offsetText(run.offset);
        case FieldColumn:
            return checksum ? Differences::checksumField().shown : Differences::lengthText(run.length).shown;
        case BeforeColumn:
            return Differences::bytesText(m_image.reference().mid(run.offset, run.length));
        case NowColumn:
            return Differences::bytesText(m_image.bytes().mid(run.offset, run.length));
        default:
            return {};
        }
    }
    // The group's row holds an index into the catalogue cells, which names the table, record and
    // field.
    const CatalogueIndex::Cell& cell = m_index.cells().at(m_groups.at(group).cells.at(index.row()));
    const CatalogueField& field = m_index.field(cell);
    switch (index.column()) {
    case RecordColumn:
        return m_index.table(cell).recordName(cell.record);
    case FieldColumn:
        return field.name;
    case BeforeColumn:
        return Differences::valueText(*field.codec, m_index.read(cell, m_image.reference()));
    case NowColumn:
        return Differences::valueText(*field.codec, m_index.read(cell, m_image.bytes()));
    default:
        return {};
    }
}

int ChangesModel::changeCount() const
{
    // Hidden groups are always empty, so summing every group counts only the rows on show.
    int count = 0;
    for (const Group& group : m_groups)
        count += group.size();
    return count;
}

bool ChangesModel::cellOf(const QModelIndex& index, CatalogueIndex::Cell* cell) const
{
    if (!index.isValid() || isGroup(index))
        return false;
    const int group = keyOf(index);
    if (group == otherGroup())
        return false;
    *cell = m_index.cells().at(m_groups.at(group).cells.at(index.row()));
    return true;
}

Edit ChangesModel::revert(const QModelIndexList& rows) const
{
    const QByteArray& now = m_image.bytes();
    const QByteArray& reference = m_image.reference();
    // Byte offsets mean the same thing in both arrays only when their sizes match; otherwise
    // nothing is reverted.
    if (now.size() != reference.size())
        return {};
    // The writer starts from the current bytes and gathers every reverted row into a single edit.
    FieldWriter writer(now);
    const auto revertRow = [&](int group, int row) {
        if (group == otherGroup()) {
            const Run& run = m_groups.at(group).runs.at(row);
            writer.writeBytes(run.offset, reference.mid(run.offset, run.length));
            return;
        }
        ChangeTracker::revertCell(m_index, m_groups.at(group).cells.at(row), reference, writer);
    };
    for (const QModelIndex& index : rows) {
        if (!index.isValid())
            continue;
        if (isGroup(index)) {
            const int group = groupAt(index.row());
            // A group row reverts every row under it. A row that no longer maps to a group reverts
            // nothing.
            for (int row = 0; group != NoGroup && row < m_groups.at(group).size(); ++row)
                revertRow(group, row);
        } else {
            revertRow(keyOf(index), index.row());
        }
    }
    return writer.edit();
}

void ChangesModel::showGroup(int group, bool shown)
{
    if (m_shown.at(group) == shown)
        return;
    if (shown) {
        // The insert position is the number of shown groups before this one, the same count
        // groupRow makes once the flag is set.
        const int row = int(std::count(m_shown.begin(), m_shown.begin() + group, true));
        beginInsertRows({}, row, row);
        m_shown[group] = true;
        endInsertRows();
    } else {
        const int row = groupRow(group);
        beginRemoveRows({}, row, row);
        m_shown[group] = false;
        // Hiding drops the group's rows as well, so a group shown again starts empty.
        m_groups[group] = Group();
        endRemoveRows();
    }
}

// Merges `next` into `rows` in one walk; both are ordered by operator<. Example: rows {2,5,7} and
// next {3,5}. 2 is removed, 3 is inserted at row 0, 5 is matched, and 7 is removed, leaving {3,5}.
// The rows that stay then repaint Before..Now in one signal.
template <typename T>
void ChangesModel::update(int group, QVector<T>& rows, const QVector<T>& next)
{
    // Both lists are sorted: walk them together, removing and inserting runs of rows, so
    // the view keeps its selection and scroll position.
    const QModelIndex parent = groupIndex(group);
    int i = 0;
    int j = 0;
    while (i < rows.size() || j < next.size()) {
        // A run of old rows below the next new key is removed. i stays where it is, because the
        // rows after the run move up into its place.
        if (i < rows.size() && (j == next.size() || rows.at(i) < next.at(j))) {
            int end = i + 1;
            while (end < rows.size() && (j == next.size() || rows.at(end) < next.at(j)))
                ++end;
            beginRemoveRows(parent, i, end - 1);
            rows.remove(i, end - i);
            endRemoveRows();
        } else if (i == rows.size() || next.at(j) < rows.at(i)) {
            int end = j + 1;
            while (end < next.size() && (i == rows.size() || next.at(end) < rows.at(i)))
                ++end;
            beginInsertRows(parent, i, i + (end - j) - 1);
            for (int k = j; k < end; ++k)
                rows.insert(i + (k - j), next.at(k));
            endInsertRows();
            i += end - j;
            j = end;
        } else {
            ++i;
            ++j;
        }
    }
    if (!rows.isEmpty())
        emit dataChanged(index(0, BeforeColumn, parent), index(rows.size() - 1, NowColumn, parent));
}

void ChangesModel::follow(const ByteRanges& ranges)
{
    if (m_image.bytes().size() != m_image.reference().size())
        return;
    // Field cells the ranges touch are compared first. Then each range is measured again for bytes
    // that lie outside any field.
    const QVector<int> cells = m_index.cellsIn(ranges);
    for (const int cell : cells)
        followCell(cell);
    for (const ByteRange& range : ranges)
        followOtherBytes(range);
}

void ChangesModel::valuesChanged(int group, int first, int last, bool wholeRows)
{
    const QModelIndex parent = groupIndex(group);
    const int left = wholeRows ? RecordColumn : BeforeColumn;
    // A view repaints one cell for a one-cell change, but all it shows for a wider one.
    if (last - first < 8) {
        for (int row = first; row <= last; ++row)
            for (int column = left; column <= NowColumn; ++column)
                emit dataChanged(index(row, column, parent), index(row, column, parent), {Qt::DisplayRole});
        return;
    }
    emit dataChanged(index(first, left, parent), index(last, NowColumn, parent), {Qt::DisplayRole});
}

void ChangesModel::followCell(int cell)
{
    const CatalogueIndex::Cell& where = m_index.cells().at(cell);
    const bool differs = Differences::differ(*m_index.field(where).codec, m_index.read(where, m_image.reference()),
                                             m_index.read(where, m_image.bytes()));
    const int group = where.table;
    QVector<int>& rows = m_groups[group].cells;
    // lower_bound keeps the group's cell indices sorted, which update's merge walk relies on.
    const int row = int(std::lower_bound(rows.begin(), rows.end(), cell) - rows.begin());
    const bool listed = row < rows.size() && rows.at(row) == cell;
    if (differs && !listed) {
        // The group must have a row before a child can be inserted under it.
        showGroup(group, true);
        beginInsertRows(groupIndex(group), row, row);
        rows.insert(row, cell);
        endInsertRows();
    } else if (!differs && listed) {
        // When the last differing cell goes, the whole group is hidden. showGroup empties its rows
        // itself, so no separate removal is signalled.
        if (rows.size() == 1) {
            showGroup(group, false);
            return;
        }
        beginRemoveRows(groupIndex(group), row, row);
        rows.remove(row);
        endRemoveRows();
    } else if (differs) {
        // The cell still differs but its value may be new, so only Before and Now repaint.
        valuesChanged(group, row, row);
    }
}

void ChangesModel::followOtherBytes(const ByteRange& range)
{
    // The runs that meet the range, or touch it, are measured again over the stretch they
    // and the range cover: a run may grow, split, shrink or go.
    const int group = otherGroup();
    QVector<Run>& runs = m_groups[group].runs;
    // A run is taken in when it ends at or past the range's start. Example: a run at offset 10
    // with length 2 gives 12, and a range at offset 12 also gives 12, so the run may join bytes
    // written at 12.
    const auto first = std::find_if(runs.begin(), runs.end(),
                                    [&](const Run& run) { return run.offset + run.length >= range.offset; });
    const auto last = std::find_if(first, runs.end(), [&](const Run& run) { return run.offset > range.end(); });
    const int from = int(first - runs.begin());
    const int to = int(last - runs.begin());
    // The measured stretch covers the range and every run taken in, so a run that grows or splits
    // is measured whole.
    qint64 start = range.offset;
    qint64 end = range.end();
    if (from < to) {
        start = qMin(start, runs.at(from).offset);
        end = qMax(end, runs.at(to - 1).offset + runs.at(to - 1).length);
    }
    QVector<Run> measured;
    const QByteArray& now = m_image.bytes();
    const QByteArray& reference = m_image.reference();
    for (qint64 at = start; at < end; ++at)
        if (now.at(at) != reference.at(at) && !m_index.isFieldByte(at))
            Differences::addOtherByte(m_index, at, &measured);
    // The runs are the same as before: only their bytes changed, not their bounds, so only the
    // values repaint.
    if (measured == runs.mid(from, to - from)) {
        if (from < to)
            valuesChanged(group, from, to - 1);
        return;
    }
    // Every run was in the stretch and none remains, so the group goes.
    if (measured.isEmpty() && to - from == runs.size()) {
        showGroup(group, false);
        return;
    }
    // Runs that only changed their bounds keep their rows; the rest come and go.
    const int kept = qMin(int(measured.size()), to - from);
    for (int i = 0; i < kept; ++i)
        runs[from + i] = measured.at(i);
    if (kept > 0)
        valuesChanged(group, from, from + kept - 1, true);
    if (to - from > kept) {
        beginRemoveRows(groupIndex(group), from + kept, to - 1);
        runs.remove(from + kept, to - from - kept);
        endRemoveRows();
    } else if (measured.size() > kept) {
        // The group may have had no runs and be hidden; it needs a row before children go under
        // it.
        showGroup(group, true);
        beginInsertRows(groupIndex(group), from + kept, from + int(measured.size()) - 1);
        for (int i = kept; i < measured.size(); ++i)
            runs.insert(from + i, measured.at(i));
        endInsertRows();
    }
}

void ChangesModel::refresh()
{
    // A full comparison. Differing cells are bucketed by their table, keeping the order
    // Differences gives them, and each bucket is merged into its group.
    const Differences differences = Differences::between(m_index, m_image.reference(), m_image.bytes());
    QVector<QVector<int>> cells(m_groups.size() - 1);
    for (const int cell : differences.cells)
        cells[m_index.cells().at(cell).table].append(cell);
    const QVector<Run>& runs = differences.runs;
    for (int group = 0; group < m_groups.size(); ++group) {
        const bool other = group == otherGroup();
        const bool any = other ? !runs.isEmpty() : !cells.at(group).isEmpty();
        // A group with no differences is hidden, which also empties it.
        if (!any) {
            showGroup(group, false);
            continue;
        }
        showGroup(group, true);
        if (other)
            update(group, m_groups[group].runs, runs);
        else
            update(group, m_groups[group].cells, cells.at(group));
    }
}
