/*
 * Shows one catalogue table as a grid over the image bytes. locate finds each record's place and
 * builds a sorted map from byte offset to cell. After an edit, follow uses that map to refresh
 * only the cells whose bytes changed, or locates everything again when the table's structure bytes
 * were touched. The change tracker supplies bold, tooltips and ChangedRole for cells and record
 * headers, refreshed on marksChanged and reset. Edits go through a FieldWriter over the current
 * bytes and are committed as a single history step only when every cell could be written.
 */
#include "tables/tablemodel.h"

#include "core/document.h"
#include "core/fieldwriter.h"
#include "core/hex.h"
#include "history/changetracker.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

TableModel::TableModel(Document& document, const CatalogueTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_document(document), m_tracker(ChangeTracker::of(document)), m_table(table),
      m_tableIndex(m_tracker.tableIndex(table)), m_structure(table.structure())
{
    // The places must exist before any view asks for rows.
    locate();
    connect(&m_tracker, &ChangeTracker::marksChanged, this, &TableModel::marksChanged);
    connect(&m_tracker, &ChangeTracker::reset, this, [this] {
        // An empty grid has no last index to name, so the signal is skipped.
        if (rowCount() == 0)
            return;
        // Only the roles drawn from the tracker change; values stay the same.
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::FontRole, Qt::ToolTipRole, ChangedRole});
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    });
    connect(&document.image(), &GameImage::changed, this, &TableModel::follow);
    connect(&document.image(), &GameImage::replaced, this, [this] {
        // Every place may differ in a new image, so the model resets around the new locate.
        beginResetModel();
        locate();
        endResetModel();
    });
}

void TableModel::locate()
{
    const QByteArray& image = m_document.image().bytes();
    const int columns = m_table.fields().size();
    m_places.clear();
    m_cellAt.clear();
    // Each record gets a place, found or not, so row numbers equal record numbers and rowCount
    // equals recordCount.
    for (int record = 0; record < m_table.recordCount(); ++record) {
        m_places.append(m_table.locate(image, record));
        const RecordPlace& place = m_places.last();
        if (!place.found())
            continue;
        for (int field = 0; field < columns; ++field)
            if (place.has(field))
                for (const qint64 at : place.offsets(m_table.fields().at(field)))
                    m_cellAt.append({at, record * columns + field});
    }
    // Sorted by offset, then cell, so follow can binary-search by offset.
    std::sort(m_cellAt.begin(), m_cellAt.end());
}

void TableModel::follow(const ByteRanges& ranges)
{
    // A write to the bytes the table's layout is read from may move records, so everything is
    // located again.
    for (const ByteRange& range : m_structure) {
        if (touches(ranges, range)) {
            // Records may lie elsewhere now, and have other fields.
            locate();
            // Row and column counts come from the record count and fields, which locate does not
            // change, so refreshing the whole grid is enough.
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
            return;
        }
    }
    const int columns = m_table.fields().size();
    for (const ByteRange& range : ranges) {
        // -1 sorts before every cell number, so this lands on the first entry at or after the
        // range's start. Entries are then taken until range.end(), exclusive.
        auto it = std::lower_bound(m_cellAt.begin(), m_cellAt.end(), std::pair<qint64, int>{range.offset, -1});
        for (; it != m_cellAt.end() && it->first < range.end(); ++it) {
            const QModelIndex cell = index(it->second / columns, it->second % columns);
            emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole, SortRole});
        }
    }
}

void TableModel::marksChanged(const QVector<int>& cells)
{
    const CatalogueIndex& index = m_tracker.catalogueIndex();
    int lastRow = -1;
    for (const int cell : cells) {
        const CatalogueIndex::Cell& where = index.cells().at(cell);
        // The tracker's cells span every table; only this table's are refreshed here.
        if (where.table != m_tableIndex)
            continue;
        const QModelIndex changed = this->index(where.record, where.field);
        emit dataChanged(changed, changed, {Qt::FontRole, Qt::ToolTipRole, ChangedRole});
        // A record's header is refreshed once per run of its cells; a record that turns up again
        // later is refreshed again.
        if (where.record != lastRow)
            emit headerDataChanged(Qt::Vertical, where.record, where.record);
        lastRow = where.record;
    }
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_places.size();
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_table.fields().size();
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const RecordPlace& place = m_places.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_table.text(m_document.image().bytes(), place, index.column());
    case BytesRole:
        return m_table.read(m_document.image().bytes(), place, index.column());
    case SortRole: {
        // Sort keys are qint64. A field the record lacks reads empty and gets the maximum, so it
        // sorts after every value.
        const QByteArray bytes = m_table.read(m_document.image().bytes(), place, index.column());
        // Cells without a value sort after every value.
        return bytes.isEmpty() ? std::numeric_limits<qint64>::max()
                               : m_table.fields().at(index.column()).codec->sortKey(bytes);
    }
    case Qt::BackgroundRole:
        // A record not in the image is a greyed row.
        if (!place.found())
            return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Window);
        return {};
    case ChangedRole:
        return m_tracker.isChanged(m_tableIndex, index.row(), index.column());
    case Qt::FontRole:
        if (m_tracker.isChanged(m_tableIndex, index.row(), index.column())) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ToolTipRole: {
        if (!place.found())
            return place.status == RecordPlace::Status::BeyondImage
                       ? tr("This record lies beyond the end of the file.")
                       : tr("This record's pointer leads into one of the game's pointer tables.");
        // What it was, when it changed; what the field means, as its editor's control says,
        // and where this record's lies.
        const CatalogueField& field = m_table.fields().at(index.column());
        // The tip names the byte offsets only when the record has the field.
        const QString tip = place.has(index.column()) ? fieldTip(field, place.offsets(field)) : fieldTip(field);
        const int cell = m_tracker.cellOf(m_tableIndex, index.row(), index.column());
        // The old text comes first, on its own line, then the field's tip.
        return m_tracker.isChanged(cell) ? m_tracker.wasText(cell) + QLatin1Char('\n') + tip : tip;
    }
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && section >= 0 && section < m_table.fields().size())
        return fieldTip(m_table.fields().at(section));
    if (orientation == Qt::Vertical && section >= 0 && section < m_places.size()) {
        // The number of changed fields of this record drives its header's ChangedRole, bold font
        // and tooltip.
        const int changed = m_tracker.changedFields(m_tableIndex, section);
        if (role == ChangedRole)
            return changed > 0;
        if (role == Qt::FontRole && changed > 0) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        if (role == Qt::ToolTipRole && changed > 0)
            return tr("%n fields changed", nullptr, changed);
    }
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_table.fields().size() ? QVariant(m_table.fields().at(section).name) : QVariant();
    return section < m_places.size() ? QVariant(m_table.recordName(section)) : QVariant();
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const RecordPlace& place = m_places.at(index.row());
    // A record not in the image greys out whole.
    if (!place.found())
        return Qt::NoItemFlags;
    // A field the record lacks can be selected, for copying, but not edited.
    if (!place.has(index.column()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    if (role == BytesRole) {
        // Raw bytes bypass text parsing; the document's commit result is returned.
        FieldWriter writer(m_document.image().bytes());
        if (!writer.write(m_table, m_places.at(index.row()), index.column(), value.toByteArray()))
            return false;
        return m_document.commit(writer.edit(), m_table.stepName(index.row(), index.column()));
    }
    if (role != Qt::EditRole)
        return false;
    QStringList problems;
    // One cell through the batch path; its problem texts are dropped, leaving only false.
    return setTexts({{index, value.toString()}}, m_table.stepName(index.row(), index.column()), &problems);
}

bool TableModel::setTexts(const QVector<std::pair<QModelIndex, QString>>& cells, const Text& stepName,
                          QStringList* problems)
{
    // Cleared so the list reflects only this call.
    problems->clear();
    // Fields may share a byte (the two attack counts): each reads what the last wrote.
    FieldWriter writer(m_document.image().bytes());
    for (const auto& [index, text] : cells) {
        // Indexes of another model, or invalid ones, are skipped without a problem.
        if (!index.isValid() || index.model() != this)
            continue;
        const RecordPlace& place = m_places.at(index.row());
        const int field = index.column();
        const QString where = tr("%1, %2").arg(m_table.recordName(index.row()), m_table.fields().at(field).name);
        // Read through the writer, so it includes earlier writes of this batch. Empty means the
        // cell has no value.
        const QByteArray current = writer.read(m_table, place, field);
        if (current.isEmpty()) {
            // A cell without a value takes nothing: an empty one (a row copied whole) is
            // passed over.
            if (!text.isEmpty())
                problems->append(place.found() ? tr("%1: the record has no such field").arg(where)
                                               : tr("%1: the record lies beyond the end of the file").arg(where));
            continue;
        }
        // As people type: the label, its code alone, or a name only one label has, in any capitals.
        QStringList suggestions;
        const std::optional<QByteArray> bytes = m_table.fields().at(field).codec->parseLoosely(text, current, &suggestions);
        if (!bytes) {
            problems->append(suggestions.isEmpty() ? tr("%1: \"%2\"").arg(where, text)
                                                   : tr("%1: \"%2\"; did you mean %3?").arg(where, text, oneOf(suggestions)));
            continue;
        }
        // Records may share bytes: a paste that sets one to two values is no paste.
        FieldWriter::Clash clash{};
        // The row lets the writer name the record that first set a clashing byte: clash.first and
        // clash.offset then describe it.
        if (!writer.write(m_table, place, field, *bytes, index.row(), &clash))
            problems->append(tr("%1: \"%2\" sets the byte at %3, which %4 sets to another value")
                                 .arg(where, text, hex(clash.offset),
                                      m_table.recordName(clash.first)));
    }
    // Any problem drops the writer's edit: no cell of the batch is written.
    if (!problems->isEmpty())
        return false;
    m_document.commit(writer.edit(), stepName);
    return true;
}
