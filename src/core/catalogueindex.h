#pragma once

#include "core/catalogue.h"

#include <QByteArray>
#include <QVector>

#include <utility>

// Which field of which record of which table each byte of one image belongs to: the
// catalogue laid over the image, its pointers followed. Records that are not found in
// the image (beyond its end, or led astray) have no bytes here.
class CatalogueIndex
{
public:
    struct Cell
    {
        int table; // in catalogue(release) order
        int record;
        int field;
    };

    CatalogueIndex() = default;
    CatalogueIndex(Release release, const QByteArray& image);

    Release release() const { return m_release; }
    const QVector<const CatalogueTable*>& tables() const;
    // Every field of every found record, table by table, record by record, field by field.
    const QVector<Cell>& cells() const { return m_cells; }
    const RecordPlace& place(int table, int record) const { return m_places.at(table).at(record); }
    const CatalogueTable& table(const Cell& cell) const { return *tables().at(cell.table); }
    const CatalogueField& field(const Cell& cell) const;
    QVector<qint64> offsets(const Cell& cell) const;
    // The bytes of a cell in `image` (this index's image, or another of the same layout).
    QByteArray read(const Cell& cell, const QByteArray& image) const;

    // The cells holding byte `offset`, appended to `cells` (indices into cells()).
    void cellsAt(qint64 offset, QVector<int>& cells) const;
    // The cells holding any byte of `ranges`, each once, ascending.
    QVector<int> cellsIn(const ByteRanges& ranges) const;
    bool isFieldByte(qint64 offset) const;
    // Whether an edit of `ranges` may move records: it touches a pointer table.
    bool movedBy(const ByteRanges& ranges) const;
    // The SNES header's checksum and its complement, a field of their own outside the
    // tables ("SNES Header — Checksum"); empty on the PlayStation or without a valid header.
    const ByteRange& checksum() const { return m_checksum; }
    // Whether a run of other bytes must begin at `at`: the checksum's bytes are a run of
    // their own.
    bool beginsRun(qint64 at) const { return m_checksum.length > 0 && (at == m_checksum.offset || at == m_checksum.end()); }

private:
    Release m_release = Release::Psx;
    QVector<QVector<RecordPlace>> m_places; // by table, by record
    QVector<Cell> m_cells;
    QVector<std::pair<qint64, int>> m_byOffset; // sorted by offset
    ByteRanges m_structure;
    ByteRange m_checksum{-1, 0};
};
