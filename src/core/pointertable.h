#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>


// The game finds each of its lists through a table of 16-bit pointers: the pointer of
// an entry gives where its list starts, the next entry's pointer where it ends. On the
// PlayStation an entry is four bytes, of which only the first two count.
struct PointerTable
{
    qint64 offset;    // first entry
    int entryWidth;   // 2 or 4 bytes
    qint64 base;      // file offset of pointer value 0
    qint64 lastEnd;   // where the last entry's list ends: it has no next entry
    int entries;

    constexpr qint64 entry(int index) const { return offset + qint64(entryWidth) * index; }
    // Whether any of the bytes first..last lies in the table itself.
    constexpr bool overlaps(qint64 first, qint64 last) const { return first < entry(entries) && last >= offset; }
};

// The promotion and recruitment pointer tables of each release. The last promotion
// list ends where the PlayStation table starts and where the SNES requirements start;
// the last recruitment list ends where its PlayStation table starts and where the SNES
// promotion table starts. The editors never write into any of them.
inline constexpr PointerTable PromotionPointersPsx{0xE41C8, 4, 0xE0800, 0xE41C8, 101};
inline constexpr PointerTable RecruitPointersPsx{0x11C8B4, 4, 0x110800, 0x11C8B4, 104};
inline constexpr PointerTable PromotionPointersSnes{0x4AD4C, 2, 0x40000, 0x4AED4, 101};
inline constexpr PointerTable RecruitPointersSnes{0x4ABC2, 2, 0x40000, 0x4AD4C, 104};

// The bytes of one list: from start up to, not including, end. End may lie at or
// before start when the pointers say so.
struct ListRegion
{
    qint64 start;
    qint64 end;
    bool operator==(const ListRegion& other) const { return start == other.start && end == other.end; }
};

// The region of entry `index`, or nothing when a pointer it needs lies outside the image.
std::optional<ListRegion> regionOf(const QByteArray& image, const PointerTable& table, int index);
// How many class slots a list region shows: as many as it has bytes, 1 to 10. Bytes
// past the tenth are never shown nor written.
constexpr int ListSlots = 10;
int slotsShown(const ListRegion& region);
// The last byte the region's shown slots, and the region itself, reach.
qint64 lastListByte(const ListRegion& region);
// The first and last byte of the pointers entry `index` reads.
qint64 firstPointerByte(const PointerTable& table, int index);
qint64 lastPointerByte(const PointerTable& table, int index);
