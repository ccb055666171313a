#include "files/example.h"

#include "core/catalogueindex.h"
#include "files/snesheader.h"
#include "promotions/classliststable.h"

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

    // The class lists first: where they lie decides where their slots are.
    void lists()
    {
        const QByteArray zeros(m_image.size(), '\0');
        const CatalogueIndex fixed(m_release, zeros);
        for (const CatalogueTable* table : catalogue(m_release)) {
            const auto* lists = dynamic_cast<const ClassListTable*>(table);
            if (lists)
                lay(*lists, fixed);
        }
    }

    // Every other field: a value with a label that looks like the game's.
    void fields()
    {
        const CatalogueIndex index(m_release, m_image);
        for (const CatalogueIndex::Cell& cell : index.cells()) {
            const CatalogueTable& table = index.table(cell);
            if (dynamic_cast<const ClassListTable*>(&table) && cell.field < ClassListTable::FirstRequirement)
                continue; // the lists' slots are laid out already
            const CatalogueField& field = index.field(cell);
            const double progress = double(cell.record) / qMax(1, table.recordCount() - 1);
            const QByteArray current = index.read(cell, m_image);
            const QByteArray bytes = value(table, field, cell.field, progress, current);
            const QVector<qint64> at = index.offsets(cell);
            for (int i = 0; i < at.size(); ++i)
                m_image[at.at(i)] = bytes.at(i);
        }
    }

private:
    // Lists of a few classes each, ending with 0x00, back to back so that the last ends
    // where the table's last list must, and found by the pointers written for them. They
    // take the free bytes below that end: past every other table's bytes there.
    void lay(const ClassListTable& table, const CatalogueIndex& fixed)
    {
        const PointerTable& pointers = table.pointers();
        const ByteRange area = table.listArea();
        qint64 from = area.offset;
        for (const CatalogueIndex::Cell& cell : fixed.cells())
            if (!dynamic_cast<const ClassListTable*>(&fixed.table(cell)) || cell.field >= ClassListTable::FirstRequirement)
                for (const qint64 at : fixed.offsets(cell))
                    if (at < area.end())
                        from = qMax(from, at + 1);
        for (const CatalogueTable* other : catalogue(m_release))
            for (const ByteRange& range : other->structure())
                if (range.offset < area.end())
                    from = qMax(from, range.end());
        const qint64 room = area.end() - from;
        QVector<int> lengths(pointers.entries, 1);
        qint64 used = pointers.entries;
        Q_ASSERT(used <= room);
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < pointers.entries && used < room; ++i)
                if (between(0, 2) > 0) {
                    ++lengths[i];
                    ++used;
                }
        qint64 at = area.end() - used;
        for (int i = 0; i < pointers.entries; ++i) {
            const qint64 value = at - pointers.base;
            m_image[pointers.entry(i)] = char(value & 0xFF);
            m_image[pointers.entry(i) + 1] = char(value >> 8);
            for (int k = 0; k + 1 < lengths[i]; ++k)
                m_image[at + k] = char(between(0x01, 0x65));
            m_image[at + lengths[i] - 1] = 0;
            at += lengths[i];
        }
    }

    // The bytes of the number `number` in a field of numbers, clamped to the list's range.
    QByteArray number(const FieldCodec& codec, int number, const QByteArray& current)
    {
        std::optional<QByteArray> bytes = codec.parse(QString::number(number), current);
        if (!bytes)
            bytes = codec.parse(codec.label(0), current);
        return *bytes;
    }

    QByteArray value(const CatalogueTable& table, const CatalogueField& field, int index, double progress,
                     const QByteArray& current)
    {
        const FieldCodec& codec = *field.codec;
        const QString& caption = field.caption;
        const auto is = [&](const char* word) { return caption.contains(QLatin1String(word)); };
        const bool numbers = codec.isNumber() || codec.label(0) == QLatin1String("0") || codec.label(0) == QLatin1String("1");
        if (numbers) {
            // Levels rise from record to record: stage by stage, class by class.
            if (is("Level") && table.name() == QLatin1String("Starting Units"))
                return number(codec, between(1, 8), current);
            if (is("Level"))
                return number(codec, 1 + int(progress * 30) + between(0, 2), current);
            if (is("Growth") && !is("Cost"))
                return number(codec, between(1, 12), current);
            if (is("Resistance"))
                return number(codec, between(0, 10) * 10, current);
            if (is("Starting HP"))
                return number(codec, between(20, 240), current);
            if (is("Base Cost"))
                return number(codec, between(5, 300) * 10, current);
            if (is("Cost Growth"))
                return number(codec, between(5, 60), current);
            if (is("Starting"))
                return number(codec, between(10, 80), current);
            if (is("Min CHA"))
                return number(codec, between(0, 60), current);
            if (is("Min ALI"))
                return number(codec, between(0, 50), current);
            if (is("Max ALI"))
                return number(codec, between(50, 100), current);
            if (is("Weight"))
                return number(codec, between(1, 10), current);
            if (is("Compatibility"))
                return number(codec, between(0, 100), current);
            if (is("Quantity"))
                return number(codec, between(1, 5), current);
            if (is("Steps") || is("# Of"))
                return number(codec, between(1, 3), current);
            if (is("Palette"))
                return number(codec, between(0, 7), current);
            return number(codec, between(0, 3), current);
        }
        QByteArray bytes = current;
        // A shop sells a few items, more as the game goes on; its other slots sell nothing.
        if (codec.rowOfLabel(QStringLiteral("02 - Durandal")) >= 0) {
            const int sold = 2 + int(progress * 3);
            codec.encode(index < sold ? between(1, codec.rowCount() - 1) : 0, bytes);
            return bytes;
        }
        // Classes are the game's classes (not its named characters); a unit slot is now and
        // then empty.
        const int fighter = codec.rowOfLabel(QStringLiteral("01 - Fighter"));
        if (fighter >= 0 && fighter + 0x65 <= codec.rowCount()) {
            const int none = codec.rowOfLabel(QStringLiteral("FF - Nothing"));
            const int row = none >= 0 && between(0, 9) == 0 ? none : fighter + between(0, 0x64);
            codec.encode(row, bytes);
            return bytes;
        }
        // Anything else: one of its list's items.
        codec.encode(between(0, codec.rowCount() - 1), bytes);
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
