/*
 * Works out which catalogue fields and which loose bytes differ between two images of one length,
 * and names them for the command line. between walks the runs of differing bytes, hands each byte
 * to the cells that lie on it, compares each cell once with differ, and gives bytes on no cell to
 * addOtherByte, which gathers them into runs. lines reads the values again from the two images, so
 * it must be given the same images the Differences were made from.
 */
#include "history/differences.h"
#include "core/hex.h"

#include "core/edit.h"

#include <QCoreApplication>

#include <algorithm>

void Differences::addOtherByte(const CatalogueIndex& index, qint64 at, QVector<Run>* runs)
{
    // The SNES checksum and its complement are one field: the four bytes together.
    const ByteRange& checksum = index.checksum();
    // Only one run stands for the checksum: once it is the last run, the checksum's other bytes
    // add nothing.
    if (checksum.contains(at)) {
        if (runs->isEmpty() || runs->last().offset != checksum.offset)
            runs->append(Run{checksum.offset, checksum.length});
        return;
    }
    // A byte right after the last run lengthens it unless the index says a run begins there: bytes
    // 0x10 and 0x11 give Run{0x10, 2}, bytes 0x10 and 0x12 give two runs.
    if (!runs->isEmpty() && runs->last().offset + runs->last().length == at && !index.beginsRun(at))
        ++runs->last().length;
    else
        runs->append(Run{at, 1});
}

Differences Differences::between(const CatalogueIndex& index, const QByteArray& reference, const QByteArray& image)
{
    Differences differences;
    if (reference.size() != image.size())
        return differences;
    // A field of several bytes is met once per differing byte; seen lets each cell be compared
    // only the first time.
    QVector<bool> seen(index.cells().size(), false);
    QVector<int> found;
    for (const ByteRange& run : Edit::differing(reference, image)) {
        for (qint64 at = run.offset; at < run.end(); ++at) {
            found.clear();
            index.cellsAt(at, found);
            // A byte on several cells (fields that share it, half a byte each) is checked for each
            // of them.
            if (found.isEmpty())
                addOtherByte(index, at, &differences.runs);
            for (const int cell : found) {
                if (seen.at(cell))
                    continue;
                seen[cell] = true;
                const CatalogueIndex::Cell& where = index.cells().at(cell);
                // A cell whose bytes differ but whose value does not is left out, and its bytes do
                // not go to the runs either.
                if (differ(*index.field(where).codec, index.read(where, reference), index.read(where, image)))
                    differences.cells.append(cell);
            }
        }
    }
    // Cells are found in the order of their bytes; sorting puts them in catalogue order.
    std::sort(differences.cells.begin(), differences.cells.end());
    return differences;
}

bool Differences::differ(const FieldCodec& codec, const QByteArray& a, const QByteArray& b)
{
    // Equal bytes are one value whatever the codec; a number, or bytes no label fits, differs as
    // soon as its bytes do.
    if (a == b)
        return false;
    // Two byte groups with labels of their own are one value when they stand for one item.
    if (codec.isNumber() || !codec.fits(a) || !codec.fits(b))
        return true;
    return codec.rowFor(a) != codec.rowFor(b);
}

QString Differences::valueText(const FieldCodec& codec, const QByteArray& bytes)
{
    return codec.fits(bytes) ? codec.text(bytes) : noLabelText(bytes);
}

QString Differences::bytesText(const QByteArray& bytes, qint64 length)
{
    // Long runs show their first bytes.
    constexpr int Shown = 8;
    QString text = hexBytes(bytes.left(Shown));
    // Judged by the longer of `length` and the bytes given: the first 8 bytes of a 20-byte run
    // show with " …" after them, a run of 8 shows whole.
    if (qMax<qint64>(length, bytes.size()) > Shown)
        text += QStringLiteral(" …");
    return text;
}

QString Differences::offsetText(qint64 offset)
{
    return hex(offset);
}

Text Differences::lengthText(qint64 length)
{
    return Text::of("Differences", QT_TRANSLATE_N_NOOP("Differences", "%n bytes"), int(length));
}

Text Differences::otherBytes()
{
    return Text::of("Differences", QT_TRANSLATE_NOOP("Differences", "Other bytes"));
}

QStringList Differences::lines(const CatalogueIndex& index, const QByteArray& reference, const QByteArray& image) const
{
    QStringList lines;
    lines.reserve(cells.size() + runs.size());
    const QString change = QStringLiteral("%1 → %2");
    // A patch read as a mod has tens of thousands of runs: the words they share are made once.
    const QString other = otherBytes().id;
    // Each distinct run length gets its text made once, whatever the number of runs sharing it.
    QHash<qint64, QString> lengths;
    for (const int number : cells) {
        const CatalogueIndex::Cell& cell = index.cells().at(number);
        const CatalogueField& field = index.field(cell);
        lines << fieldPath(index.table(cell).id(), index.table(cell).recordId(cell.record), field.id,
                           change.arg(valueText(*field.codec, index.read(cell, reference)),
                                      valueText(*field.codec, index.read(cell, image))));
    }
    for (const Run& run : runs) {
        // Only the first 8 bytes of each image are wrapped, and fromRawData does not copy them;
        // run.length still tells bytesText whether to add " …".
        const qint64 shown = qMin<qint64>(run.length, 8);
        const QString values = change.arg(bytesText(QByteArray::fromRawData(reference.constData() + run.offset, shown), run.length),
                                          bytesText(QByteArray::fromRawData(image.constData() + run.offset, shown), run.length));
        if (index.checksum().contains(run.offset)) {
            lines << fieldPath(checksumRecord().id, checksumField().id, QString(), values);
            continue;
        }
        auto length = lengths.find(run.length);
        if (length == lengths.end())
            length = lengths.insert(run.length, lengthText(run.length).id);
        lines << fieldPath(other, offsetText(run.offset), *length, values);
    }
    return lines;
}

Text Differences::checksumRecord()
{
    return Text::of("Differences", QT_TRANSLATE_NOOP("Differences", "SNES Header"));
}

Text Differences::checksumField()
{
    return Text::of("Differences", QT_TRANSLATE_NOOP("Differences", "Checksum"));
}
