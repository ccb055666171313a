/*
 * Turns entries of a table of two-byte pointers into byte regions of the image: a list runs from
 * its own pointer to the next entry's, and the last list runs to the table's fixed lastEnd.
 */
#include "promotions/pointertable.h"

#include "core/gameimage.h"

namespace {

std::optional<qint64> pointer(const GameImage& image, const PointerTable& table, int index)
{
    const qint64 at = table.entry(index);
    if (!image.contains(at, 2))
        return std::nullopt;
    // Little-endian offset added to the base: entry bytes 0x34 0x12 give base + 0x1234.
    return table.base + image.byteAt(at) + 256 * image.byteAt(at + 1);
}

bool isLast(const PointerTable& table, int index)
{
    return index + 1 >= table.entries;
}

} // namespace

std::optional<ListRegion> regionOf(const GameImage& image, const PointerTable& table, int index)
{
    if (index < 0 || index >= table.entries)
        return std::nullopt;
    const std::optional<qint64> start = pointer(image, table, index);
    const std::optional<qint64> end = isLast(table, index) ? table.lastEnd : pointer(image, table, index + 1);
    if (!start || !end)
        return std::nullopt;
    return ListRegion{*start, *end};
}

qint64 firstPointerByte(const PointerTable& table, int index)
{
    return table.entry(index);
}

qint64 lastPointerByte(const PointerTable& table, int index)
{
    // The last pointer byte that bounds the region: the next entry's high byte, or the entry's own
    // high byte for the last list.
    return isLast(table, index) ? table.entry(index) + 1 : table.entry(index + 1) + 1;
}
