/*
 * Lays the catalogue over one image so that each byte can be mapped to the fields holding it. The
 * constructor locates every record of every table in catalogue order, gives each present field of
 * each found record a cell number, and records one (offset, cell) pair per byte, then sorts the
 * pairs so that lookups are binary searches. It also gathers every table's pointer bytes for
 * movedBy and, on the SNES, the header's checksum range.
 */
#include "core/catalogueindex.h"

#include "core/snesheader.h"

#include <algorithm>

CatalogueIndex::CatalogueIndex(Release release, const QByteArray& image) : m_release(release)
{
    const QVector<const CatalogueTable*>& all = catalogue(release);
    m_places.resize(all.size());
    for (int t = 0; t < all.size(); ++t) {
        const CatalogueTable& table = *all.at(t);
        m_structure += table.structure();
        QVector<RecordPlace>& places = m_places[t];
        places.reserve(table.recordCount());
        for (int r = 0; r < table.recordCount(); ++r) {
            places.append(table.locate(image, r));
            const RecordPlace& place = places.last();
            if (!place.found())
                continue;
            for (int f = 0; f < table.fields().size(); ++f) {
                if (!place.has(f))
                    continue;
                // A cell's number is its index in m_cells, taken just before it is appended; a
                // byte shared by two cells gets one pair for each.
                const int cell = m_cells.size();
                m_cells.append(Cell{t, r, f});
                for (const qint64 at : place.offsets(table.fields().at(f)))
                    m_byOffset.append({at, cell});
            }
        }
    }
    // Pairs sort by offset and then by cell, so all the pairs of one byte lie together with their
    // cells in ascending order.
    std::sort(m_byOffset.begin(), m_byOffset.end());
    if (release == Release::Snes)
        if (const std::optional<SnesHeader::Header> header = SnesHeader::find(image))
            m_checksum = SnesHeader::checksumBytes(*header);
}

const QVector<const CatalogueTable*>& CatalogueIndex::tables() const
{
    return catalogue(m_release);
}

const CatalogueField& CatalogueIndex::field(const Cell& cell) const
{
    return table(cell).fields().at(cell.field);
}

QVector<qint64> CatalogueIndex::offsets(const Cell& cell) const
{
    return place(cell.table, cell.record).offsets(field(cell));
}

QByteArray CatalogueIndex::read(const Cell& cell, const QByteArray& image) const
{
    return table(cell).read(image, place(cell.table, cell.record), cell.field);
}

void CatalogueIndex::cellsAt(qint64 offset, QVector<int>& cells) const
{
    // Searching with cell -1 lands on the first pair at that offset, because real cell numbers are
    // never negative.
    auto it = std::lower_bound(m_byOffset.begin(), m_byOffset.end(), std::pair<qint64, int>{offset, -1});
    for (; it != m_byOffset.end() && it->first == offset; ++it)
        cells.append(it->second);
}

QVector<int> CatalogueIndex::cellsIn(const ByteRanges& ranges) const
{
    // Every byte of every range is looked up, so the cost grows with the ranges' length; the sort
    // and unique drop cells reached through several bytes.
    QVector<int> cells;
    for (const ByteRange& range : ranges)
        for (qint64 at = range.offset; at < range.end(); ++at)
            cellsAt(at, cells);
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

bool CatalogueIndex::isFieldByte(qint64 offset) const
{
    const auto it = std::lower_bound(m_byOffset.begin(), m_byOffset.end(), std::pair<qint64, int>{offset, -1});
    return it != m_byOffset.end() && it->first == offset;
}

bool CatalogueIndex::movedBy(const ByteRanges& ranges) const
{
    // Any overlap with a table's structure bytes counts, whatever values the edit writes.
    for (const ByteRange& range : m_structure)
        if (touches(ranges, range))
            return true;
    return false;
}
