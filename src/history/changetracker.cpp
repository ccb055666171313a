/*
 * Tracks which catalogue fields of a document's image differ from its reference, and builds and
 * commits the edits that set them back. It keeps a flag per cell (m_changed) and, per record, a
 * count of flagged cells (m_changedFields). m_firstCell gives each record's first cell, and the
 * record's other cells follow it in the index. reindex must run before compareAll, which sizes its
 * vectors from the index. A full compare ends in reset; a followed edit ends in marksChanged with
 * the cells that flipped.
 */
#include "history/changetracker.h"

#include "core/document.h"
#include "core/fieldwriter.h"
#include "history/differences.h"

#include <QFileInfo>

// One tracker per document. It is looked up among the document's direct children or created as
// one, so the document owns it and later calls return the same tracker.
ChangeTracker& ChangeTracker::of(Document& document)
{
    if (auto* tracker = document.findChild<ChangeTracker*>(QString(), Qt::FindDirectChildrenOnly))
        return *tracker;
    return *new ChangeTracker(document);
}

ChangeTracker::ChangeTracker(Document& document) : QObject(&document), m_document(document)
{
    GameImage& image = document.image();
    connect(&image, &GameImage::changed, this, &ChangeTracker::follow);
    connect(&image, &GameImage::replaced, this, [this] {
        reindex();
        compareAll();
        emit reset();
    });
    connect(&image, &GameImage::referenceChanged, this, [this] {
        // A file opened anew names its reference as it replaces the bytes: compared once.
        const GameImage& now = m_document.image();
        // If the reference has the same data pointer, size and path as the copy held in
        // m_compared, there is nothing new to compare.
        if (now.reference().constData() == m_compared.bytes.constData() && now.reference().size() == m_compared.bytes.size()
            && now.referencePath() == m_compared.path)
            return;
        compareAll();
        emit reset();
    });
    // Before the first file there is nothing to index: the catalogue is not built for it,
    // which keeps it out of the program's start.
    if (!image.bytes().isEmpty()) {
        reindex();
        compareAll();
    }
}

void ChangeTracker::reindex()
{
    m_index = CatalogueIndex(m_document.release(), m_document.image().bytes());
    const QVector<CatalogueIndex::Cell>& cells = m_index.cells();
    m_firstCell = QVector<QVector<int>>(m_index.tables().size());
    for (int table = 0; table < m_index.tables().size(); ++table)
        m_firstCell[table].fill(-1, m_index.tables().at(table)->recordCount());
    // Cells are walked backwards so each record ends up with its lowest cell: cells 4, 5 and 6 of
    // one record write 6, then 5, then 4. Records without cells stay at -1.
    for (int cell = int(cells.size()) - 1; cell >= 0; --cell)
        m_firstCell[cells.at(cell).table][cells.at(cell).record] = cell;
}

void ChangeTracker::compareAll()
{
    // The cached "Was" texts name the old reference, so they are dropped.
    m_wasTexts.clear();
    m_changed.fill(false, m_index.cells().size());
    m_changedFields = QVector<QVector<int>>(m_index.tables().size());
    for (int table = 0; table < m_index.tables().size(); ++table)
        m_changedFields[table].fill(0, m_index.tables().at(table)->recordCount());
    const GameImage& image = m_document.image();
    // Held, so that the bytes compared with can never change under the same address.
    m_compared = {image.reference(), image.referencePath()};
    // Only the bytes that differ are looked at: a file barely changed costs next to nothing.
    for (const int cell : Differences::between(m_index, image.reference(), image.bytes()).cells) {
        m_changed[cell] = true;
        const CatalogueIndex::Cell& where = m_index.cells().at(cell);
        // Counts start at zero, so each record's count equals the number of its flagged cells.
        ++m_changedFields[where.table][where.record];
    }
}

void ChangeTracker::setFollowing(bool following)
{
    if (following == m_following)
        return;
    m_following = following;
    // Edits made while not following were never compared, so turning following on compares
    // everything anew; turning it off only stops.
    if (following) {
        reindex();
        compareAll();
        emit reset();
    }
}

void ChangeTracker::follow(const ByteRanges& ranges)
{
    if (!m_following)
        return;
    if (m_index.movedBy(ranges)) {
        reindex();
        compareAll();
        emit reset();
        return;
    }
    const GameImage& image = m_document.image();
    // When the sizes differ, the flags stay as they were.
    if (image.reference().size() != image.bytes().size())
        return;
    QVector<int> flipped;
    for (const int cell : m_index.cellsIn(ranges)) {
        const CatalogueIndex::Cell& where = m_index.cells().at(cell);
        const bool differs = Differences::differ(*m_index.field(where).codec, m_index.read(where, image.reference()),
                                                 m_index.read(where, image.bytes()));
        // Only cells whose state flipped change the counts and get reported, which keeps each
        // count equal to the record's flagged cells.
        if (differs == m_changed.at(cell))
            continue;
        m_changed[cell] = differs;
        m_changedFields[where.table][where.record] += differs ? 1 : -1;
        flipped.append(cell);
    }
    if (!flipped.isEmpty())
        emit marksChanged(flipped);
}

int ChangeTracker::tableIndex(const CatalogueTable& table) const
{
    return int(m_index.tables().indexOf(&table));
}

int ChangeTracker::cellOf(int table, int record, int field) const
{
    if (table < 0 || table >= m_firstCell.size() || record < 0 || record >= m_firstCell.at(table).size())
        return -1;
    const QVector<CatalogueIndex::Cell>& cells = m_index.cells();
    // Scans from the record's first cell until the table or record changes. A record without cells
    // starts at -1 and finds nothing.
    for (int cell = m_firstCell.at(table).at(record);
         cell >= 0 && cell < cells.size() && cells.at(cell).table == table && cells.at(cell).record == record; ++cell)
        if (cells.at(cell).field == field)
            return cell;
    return -1;
}

QVector<int> ChangeTracker::cellsOf(int table, int record) const
{
    QVector<int> found;
    if (table < 0 || table >= m_firstCell.size() || record < 0 || record >= m_firstCell.at(table).size())
        return found;
    const QVector<CatalogueIndex::Cell>& cells = m_index.cells();
    for (int cell = m_firstCell.at(table).at(record);
         cell >= 0 && cell < cells.size() && cells.at(cell).table == table && cells.at(cell).record == record; ++cell)
        found.append(cell);
    return found;
}

int ChangeTracker::changedFields(int table, int record) const
{
    // A table or record out of range counts as unchanged.
    if (table < 0 || table >= m_changedFields.size() || record < 0 || record >= m_changedFields.at(table).size())
        return 0;
    return m_changedFields.at(table).at(record);
}

// The reference's value as the field's codec writes it; empty for a cell out of range.
QString ChangeTracker::referenceText(int cell) const
{
    if (cell < 0 || cell >= m_index.cells().size())
        return {};
    const CatalogueIndex::Cell& where = m_index.cells().at(cell);
    return m_index.field(where).codec->text(m_index.read(where, m_document.image().reference()));
}

QString ChangeTracker::wasText(int cell) const
{
    // Texts are cached per cell until compareAll clears them.
    if (const auto known = m_wasTexts.constFind(cell); known != m_wasTexts.constEnd())
        return *known;
    const GameImage& image = m_document.image();
    const QString value = referenceText(cell);
    QString text;
    // With a reference file, its file name is used; otherwise the bytes as opened, under the
    // opened name or "the file".
    if (!image.referencePath().isEmpty())
        text = tr("Was %1 in %2").arg(value, QFileInfo(image.referencePath()).fileName());
    else
        text = tr("Was %1 in %2 as opened").arg(value, image.openedName().isEmpty() ? tr("the file") : image.openedName());
    m_wasTexts.insert(cell, text);
    return text;
}

void ChangeTracker::revertCell(const CatalogueIndex& index, int cell, const QByteArray& reference, FieldWriter& writer)
{
    // Fields may share a byte (the two attack counts, half a byte each): a field goes back
    // to its own value in the reference and leaves the rest of the byte as it is.
    const CatalogueIndex::Cell& where = index.cells().at(cell);
    const CatalogueTable& table = index.table(where);
    const RecordPlace& place = index.place(where.table, where.record);
    const FieldCodec& codec = *index.field(where).codec;
    const QByteArray before = index.read(where, reference);
    // The bytes are read through the writer, so earlier writes of the same edit to a shared byte
    // are kept.
    QByteArray bytes = writer.read(table, place, where.field);
    const int item = codec.fits(before) ? codec.rowFor(before) : -1;
    if (item >= 0)
        codec.encode(item, bytes);
    else
        bytes = before; // a number, or no item stands for it: the bytes themselves
    writer.write(table, place, where.field, bytes);
}

Edit ChangeTracker::revert(const QVector<int>& cells) const
{
    const GameImage& image = m_document.image();
    // Returns an empty edit when the sizes differ; cells out of range are skipped.
    if (image.reference().size() != image.bytes().size())
        return {};
    FieldWriter writer(image.bytes());
    for (const int cell : cells)
        if (cell >= 0 && cell < m_index.cells().size())
            revertCell(m_index, cell, image.reference(), writer);
    return writer.edit();
}

bool ChangeTracker::revertField(int table, int record, int field)
{
    const int cell = cellOf(table, record, field);
    // An unchanged field has nothing to commit; otherwise the result is commit's.
    if (!isChanged(cell))
        return false;
    return m_document.commit(revert({cell}), revertFieldName(*m_index.tables().at(table), record, field));
}

bool ChangeTracker::revertRecord(int table, int record)
{
    // Once any field of the record differs, every cell of the record goes back in a single commit
    // named for the record.
    if (changedFields(table, record) == 0)
        return false;
    return m_document.commit(revert(cellsOf(table, record)), revertRecordName(*m_index.tables().at(table), record));
}

Text ChangeTracker::revertFieldName(const CatalogueTable& table, int record, int field)
{
    // The step's name is built from the table's own name for that record and field.
    return Text::of("ChangeTracker", QT_TRANSLATE_NOOP("ChangeTracker", "Revert %1")).arg(table.stepName(record, field));
}

Text ChangeTracker::revertRecordName(const CatalogueTable& table, int record)
{
    return Text::of("ChangeTracker", QT_TRANSLATE_NOOP("ChangeTracker", "Revert %1")).arg(table.record(record));
}
