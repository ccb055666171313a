#include "files/example.h"

#include "core/catalogueindex.h"
#include "core/snesheader.h"

#include <QRandomGenerator>

#include <algorithm>

namespace Example {

namespace {

// The SNES example's internal header: LoROM, 1 MiB.
constexpr qint64 kSnesHeader = 0x7FC0;

class Maker
{
public:
    Maker(Release release, QByteArray& image) : m_release(release), m_image(image), m_random(release == Release::Psx ? 1 : 2)
    {
    }

    int between(int low, int high) { return m_random.bounded(low, high + 1); }

    // The lists first: where they lie decides where their slots are.
    void lists()
    {
        const QByteArray zeros(m_image.size(), '\0');
        const CatalogueIndex fixed(m_release, zeros);
        for (const CatalogueTable* table : catalogue(m_release))
            if (const ListShape* shape = table->lists())
                lay(*shape, table->fields().at(0).typical, fixed);
    }

    // Every other field: a value with a label that looks like the game's.
    void fields()
    {
        const CatalogueIndex index(m_release, m_image);
        for (const CatalogueIndex::Cell& cell : index.cells()) {
            const CatalogueTable& table = index.table(cell);
            if (isListSlot(table, cell.field))
                continue; // laid out already
            const double progress = double(cell.record) / qMax(1, table.recordCount() - 1);
            const QByteArray bytes = value(index.field(cell), progress, index.read(cell, m_image));
            const QVector<qint64> at = index.offsets(cell);
            for (int i = 0; i < at.size(); ++i)
                m_image[at.at(i)] = bytes.at(i);
        }
    }

private:
    static bool isListSlot(const CatalogueTable& table, int field)
    {
        return table.lists() && field < table.lists()->slotCount;
    }

    // The free bytes of the lists' area: past every other table's bytes there.
    qint64 firstFree(const ListShape& shape, const CatalogueIndex& fixed) const
    {
        const ByteRange area = shape.area();
        qint64 from = area.offset;
        for (const CatalogueIndex::Cell& cell : fixed.cells())
            if (!isListSlot(fixed.table(cell), cell.field))
                for (const qint64 at : fixed.offsets(cell))
                    if (at < area.end())
                        from = qMax(from, at + 1);
        for (const CatalogueTable* other : catalogue(m_release))
            for (const ByteRange& range : other->structure())
                if (range.offset < area.end())
                    from = qMax(from, range.end());
        return from;
    }

    // Lists of a few usual values each, ending with the end marker, back to back so that the
    // last ends where the table's last list must, and found by the pointers written for them.
    void lay(const ListShape& shape, const Typical& usual, const CatalogueIndex& fixed)
    {
        const PointerTable& pointers = shape.pointers;
        const qint64 room = shape.area().end() - firstFree(shape, fixed);
        QVector<int> lengths(pointers.entries, 1);
        qint64 used = pointers.entries;
        Q_ASSERT(used <= room);
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < pointers.entries && used < room; ++i)
                if (between(0, 2) > 0) {
                    ++lengths[i];
                    ++used;
                }
        qint64 at = shape.area().end() - used;
        for (int i = 0; i < pointers.entries; ++i) {
            const qint64 value = at - pointers.base;
            m_image[pointers.entry(i)] = char(value & 0xFF);
            m_image[pointers.entry(i) + 1] = char(value >> 8);
            for (int k = 0; k + 1 < lengths[i]; ++k)
                m_image[at + k] = char(between(usual.low, usual.high));
            m_image[at + lengths[i] - 1] = char(shape.end);
            at += lengths[i];
        }
    }

    // A usual value of the field: a number of its range, or a code with a label.
    QByteArray value(const CatalogueField& field, double progress, const QByteArray& current)
    {
        const FieldCodec& codec = *field.codec;
        const Typical& usual = field.typical;
        QByteArray bytes = current;
        if (usual.any()) {
            codec.encode(between(0, codec.rowCount() - 1), bytes);
            return bytes;
        }
        int picked = usual.low + usual.step * between(0, (usual.high - usual.low) / usual.step);
        if (usual.rising)
            picked = usual.low + int(progress * (usual.high - usual.low)) + between(0, 2);
        if (usual.none > 0 && between(1, 100) <= usual.none)
            picked = usual.noneCode;
        if (codec.isNumeric()) {
            if (const std::optional<QByteArray> number = codec.parse(QString::number(picked), current))
                return *number;
            codec.encode(0, bytes);
            return bytes;
        }
        bytes[0] = char(picked);
        if (!codec.fits(bytes))
            codec.encode(0, bytes);
        return bytes;
    }

    Release m_release;
    QByteArray& m_image;
    QRandomGenerator m_random;
};

void markSnes(QByteArray& image)
{
    const QByteArray title = QByteArrayLiteral("QUARVEL EXAMPLE      ");
    image.replace(kSnesHeader, title.size(), title);
    image[kSnesHeader + 0x15] = 0x20; // LoROM
    image[kSnesHeader + 0x17] = 0x0A; // 1 KiB << 10: 1 MiB
    // A valid checksum: with the complement and checksum as 0xFFFF and 0, the sum is the
    // checksum, and a valid pair adds the same whatever its value.
    image[kSnesHeader + 0x1C] = char(0xFF);
    image[kSnesHeader + 0x1D] = char(0xFF);
    image[kSnesHeader + 0x1E] = 0;
    image[kSnesHeader + 0x1F] = 0;
    const quint16 sum = SnesHeader::sum(image, 0);
    image[kSnesHeader + 0x1C] = char(~sum & 0xFF);
    image[kSnesHeader + 0x1D] = char((~sum >> 8) & 0xFF);
    image[kSnesHeader + 0x1E] = char(sum & 0xFF);
    image[kSnesHeader + 0x1F] = char(sum >> 8);
}

} // namespace

QByteArray image(Release release)
{
    QByteArray image(release == Release::Psx ? PsxSize : SnesSize, '\0');
    Maker maker(release, image);
    maker.lists();
    maker.fields();
    if (release == Release::Psx)
        image.replace(0, 8, "PS-X EXE");
    else
        markSnes(image);
    return image;
}

} // namespace Example
