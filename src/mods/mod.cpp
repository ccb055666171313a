/*
 * Builds a Mod from two images. Differences does the comparing; each differing field becomes a
 * Field holding its value before and after as a mod file writes them, and the runs of other bytes
 * become Bytes, regrouped and with the SNES header's checksum cut out of them.
 */
#include "mods/mod.h"
#include "core/hex.h"

#include "core/catalogueindex.h"
#include "core/snesheader.h"
#include "history/differences.h"

#include <QCoreApplication>
#include <QFileInfo>

QString Mod::name() const
{
    if (!title.isEmpty())
        return title;
    return path.isEmpty() ? QCoreApplication::translate("Mod", "the mod") : QFileInfo(path).fileName();
}

Mod::Value modValue(const CatalogueField& field, const QByteArray& bytes)
{
    const FieldCodec& codec = *field.codec;
    // A field of numbers is written as an integer, a labelled value by its label, and bytes no
    // label fits in hexadecimal.
    if (codec.fits(bytes) && codec.isNumeric())
        return Mod::Value{codec.text(bytes), true};
    if (codec.fits(bytes))
        return Mod::Value{codec.text(bytes), false};
    return Mod::Value{hexBytes(bytes, true), false};
}

Mod Mod::between(Release release, const QByteArray& before, const QByteArray& after)
{
    // The index is laid out over `after`, the image the mod leads to.
    return between(CatalogueIndex(release, after), before, after);
}

Mod Mod::between(const CatalogueIndex& index, const QByteArray& before, const QByteArray& after)
{
    Mod mod;
    mod.release = index.release();
    const Differences differences = Differences::between(index, before, after);
    for (const int number : differences.cells) {
        const CatalogueIndex::Cell& cell = index.cells().at(number);
        const CatalogueField& field = index.field(cell);
        mod.fields.append(Field{index.table(cell).id(), index.table(cell).recordId(cell.record), field.id,
                                modValue(field, index.read(cell, before)), modValue(field, index.read(cell, after)), {}, {}, {}});
    }
    // The checksum of an SNES header follows the fields wherever the mod goes.
    ByteRange checksum{-1, 0};
    // Without an SNES header in `before` the range stays empty, and no run is cut.
    if (index.release() == Release::Snes)
        if (const std::optional<SnesHeader::Header> header = SnesHeader::find(before))
            checksum = SnesHeader::checksumBytes(*header);
    // Each run as it stands, but for the checksum's bytes within it.
    const auto add = [&](qint64 from, qint64 to) {
        if (to <= from)
            return;
        // A piece that starts where the last Bytes ends joins it: runs {0x10, 2} and {0x12, 1}
        // become one Bytes of three bytes at 0x10.
        if (!mod.bytes.isEmpty() && mod.bytes.last().offset + mod.bytes.last().now.size() == from) {
            mod.bytes.last().was->append(before.mid(from, to - from));
            mod.bytes.last().now.append(after.mid(from, to - from));
        } else {
            mod.bytes.append(Bytes{from, before.mid(from, to - from), after.mid(from, to - from), {}});
        }
    };
    mod.bytes.reserve(differences.runs.size());
    for (const Differences::Run& run : differences.runs) {
        const qint64 end = run.offset + run.length;
        // A run that overlaps the checksum keeps what lies on either side: run {0x7FDA, 8} over
        // checksum {0x7FDC, 4} adds 0x7FDA–0x7FDB and 0x7FE0–0x7FE1; a run wholly inside it adds
        // nothing.
        if (checksum.length > 0 && checksum.offset < end && checksum.end() > run.offset) {
            add(run.offset, qMax(run.offset, checksum.offset));
            add(qMin(end, checksum.end()), end);
        } else {
            add(run.offset, end);
        }
    }
    return mod;
}
