#include "core/pointertable.h"


#include <algorithm>

namespace {

std::optional<qint64> pointer(const QByteArray& image, const PointerTable& table, int index)
{
    const qint64 at = table.entry(index);
    if (at < 0 || at + 2 > image.size())
        return std::nullopt;
    return table.base + quint8(image.at(at)) + 256 * quint8(image.at(at + 1));
}

bool isLast(const PointerTable& table, int index)
{
    return index + 1 >= table.entries;
}

} // namespace

std::optional<ListRegion> regionOf(const QByteArray& image, const PointerTable& table, int index)
{
    if (index < 0 || index >= table.entries)
        return std::nullopt;
    const std::optional<qint64> start = pointer(image, table, index);
    const std::optional<qint64> end = isLast(table, index) ? table.lastEnd : pointer(image, table, index + 1);
    if (!start || !end)
        return std::nullopt;
    return ListRegion{*start, *end};
}


int slotsShown(const ListRegion& region)
{
    // Compared as signed offsets: an end at or before the start still shows slot 1.
    return int(std::clamp<qint64>(region.end - region.start, 1, ListSlots));
}

qint64 lastListByte(const ListRegion& region)
{
    const qint64 last = region.start + slotsShown(region) - 1;
    return region.end > region.start ? qMax(last, region.end - 1) : last;
}

qint64 firstPointerByte(const PointerTable& table, int index)
{
    return table.entry(index);
}

qint64 lastPointerByte(const PointerTable& table, int index)
{
    return isLast(table, index) ? table.entry(index) + 1 : table.entry(index + 1) + 1;
}
