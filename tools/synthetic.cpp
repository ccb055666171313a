/*
 * Builds made-up PSX and SNES images by zero-filling a buffer of fixed size and writing random but
 * plausible bytes into each table that an editor window reads, at offsets taken from that window's
 * layout. A private Filler keeps a reference to the image and a seeded generator, and each table
 * writer draws its next values from that generator. Each image function runs the writers in a
 * fixed order with a constant seed, so the output is the same on every call. Reordering or adding
 * calls shifts the random values seen by every later writer.
 */
#include "synthetic.h"

#include "formations/allyformationswindow.h"
#include "formations/enemyformationswindow.h"
#include "neutrals/neutralswindow.h"
#include "promotions/promotionswindow.h"
#include "recruitment/recruitwindow.h"
#include "shops/shopswindow.h"
#include "stats/statstables.h"
#include "stats/statswindow.h"

#include <QRandomGenerator>

namespace Synthetic {

namespace {

class Filler
{
public:
    Filler(QByteArray& image, quint32 seed) : m_image(image), m_random(seed) {}

    // QRandomGenerator::bounded excludes its upper bound, so high + 1 makes the range inclusive:
    // between(1, 3) yields 1, 2 or 3.
    int between(int low, int high) { return m_random.bounded(low, high + 1); }
    void set(qint64 offset, int value)
    {
        // Writes outside the buffer are dropped, so a layout offset past the end leaves the image
        // unchanged instead of growing it.
        if (offset >= 0 && offset < m_image.size())
            m_image[offset] = static_cast<char>(value);
    }
    // The result is 0xFF when the first draw lands on 0 of ten values, so one time in ten; only
    // otherwise is a second value drawn.
    int unitClass() { return between(0, 9) == 0 ? 0xFF : between(0x01, 0x7D); }

    void neutrals(const NeutralsLayout& layout)
    {
        for (int stage = 0; stage < 30; ++stage) {
            const qint64 record = layout.record(stage);
            for (int slot = 0; slot < 3; ++slot) {
                set(record + 3 * slot, between(0x00, 0x13));
                set(record + 3 * slot + 1, between(1, 8) + stage);
                set(record + 3 * slot + 2, unitClass());
            }
        }
    }

    // The first seven bytes of an enemy group or a starting unit.
    void unit(qint64 record, int level)
    {
        set(record + 0, level + between(1, 3));
        set(record + 1, between(0x01, 0x7D));
        for (int follower = 0; follower < 2; ++follower) {
            set(record + 2 + 2 * follower, level);
            set(record + 3 + 2 * follower, unitClass());
        }
        set(record + 6, between(0x00, 0x12));
    }

    void enemies(const EnemyFormationsLayout& layout)
    {
        for (int stage = 0; stage < 30; ++stage) {
            for (int group = 0; group < EnemyFormationsLayout::groups(stage); ++group) {
                // Groups lie 11 bytes apart in the stage's block. unit writes bytes 0–6 and the
                // lines below write bytes 7–10, where byte 7 is 0xFF one time in five.
                const qint64 record = layout.block(stage) + 11 * group;
                unit(record, 1 + stage + between(0, 2));
                set(record + 7, between(0, 4) == 4 ? 0xFF : between(0, 3));
                set(record + 8, between(0, 3));
                set(record + 9, between(0, 3));
                set(record + 10, between(1, 5));
            }
        }
    }

    void allies(const AllyFormationsLayout& layout)
    {
        // Lists 0 and 1 hold 16 records and list 2 holds 18. Records are 8 bytes apart, but only
        // their first seven bytes are written.
        for (int list = 0; list < 3; ++list)
            for (int record = 0; record < (list == 2 ? 18 : 16); ++record)
                unit(layout.firstRecord[list] + 8 * record, between(1, 12));
    }

    // Lists of class codes ending with 0x00, laid out from `from` so that the last ends
    // at the table's fixed end, with the pointers that find them.
    void lists(const PointerTable& table, qint64 from)
    {
        const qint64 room = table.lastEnd - from;
        // Every list starts at length 1, which is just its 0x00 terminator.
        QVector<int> lengths(table.entries, 1);
        qint64 used = table.entries;
        // Six rounds lengthen each list by one with chance one in three, up to 9 bytes and only
        // while the total stays below room. For example, with 3 entries and room 5, used starts at
        // 3, so at most two lengthenings happen.
        for (int round = 0; round < 6; ++round)
            for (int i = 0; i < table.entries && used < room; ++i)
                if (between(0, 2) == 0 && lengths[i] < 9) {
                    ++lengths[i];
                    ++used;
                }
        // The lists are packed to end exactly at lastEnd. With lastEnd 0x1000 and used 0x40, the
        // first list starts at 0xFC0.
        qint64 at = table.lastEnd - used;
        for (int i = 0; i < table.entries; ++i) {
            // Each pointer stores the list's offset from base as two bytes, low byte first, so
            // only the low 16 bits survive.
            const qint64 value = at - table.base;
            set(table.entry(i), int(value & 0xFF));
            set(table.entry(i) + 1, int((value >> 8) & 0xFF));
            if (table.entryWidth == 4) {
                set(table.entry(i) + 2, 0x0F);
                set(table.entry(i) + 3, 0x80);
            }
            // A list of length n gets n−1 class codes from 0x01 to 0x65 and then the terminator.
            for (int k = 0; k + 1 < lengths[i]; ++k)
                set(at + k, between(0x01, 0x65));
            set(at + lengths[i] - 1, 0x00);
            at += lengths[i];
        }
    }

    void requirements(const PromotionsLayout& layout)
    {
        for (int c = 1; c <= LastClassWithRequirements; ++c) {
            // The four requirement planes lie planeDistance apart, with one byte per class
            // starting at class 1.
            const qint64 at = layout.levelBase + c - 1;
            set(at, between(1, 30));
            set(at + layout.planeDistance, between(0, 50));
            set(at + 2 * layout.planeDistance, between(50, 100));
            set(at + 3 * layout.planeDistance, between(0, 60));
        }
    }

    void shops(const ShopsLayout& layout)
    {
        for (int stage = 0; stage < 30; ++stage)
            for (int slot = 0; slot < ShopsLayout::Slots; ++slot)
                set(layout.shop(stage) + slot, slot < 3 ? between(0x01, 0x46) : between(0x00, 0xC8));
    }

    void names(const NameTable& table, const QVector<qint64>& offsets)
    {
        // Copies one randomly chosen row of the table, byte by byte, to the offsets in the order
        // given.
        const QByteArray bytes = table.bytesAt(between(0, table.size() - 1));
        for (int i = 0; i < offsets.size(); ++i)
            set(offsets[i], quint8(bytes.at(i)));
    }

    void stats(const StatsLayout& l)
    {
        const qint64 d = l.planeDistance;
        for (int c = 0x01; c <= 0x7D; ++c) {
            // HP is written as two little-endian bytes per class. Since the value is at most 240,
            // the high byte is always 0.
            const int hp = between(20, 240);
            set(l.startHp + 2 * c, hp & 0xFF);
            set(l.startHp + 2 * c + 1, hp >> 8);
            for (qint64 base : {l.startStr, l.startAgi, l.startInt, l.startCha, l.startAli, l.startLuk})
                set(base + c, between(10, 80));
            set(l.palettes + 2 * c, between(0, 7));
            set(l.palettes + 2 * c + 1, between(0, 7));
            set(l.gender + c, between(0, 4));
            // Classes above LastClass receive only starting values, palettes, gender and a start
            // class.
            if (c > LastClass) {
                set(l.startClass + c, between(0x01, 0x65));
                continue;
            }
            for (qint64 base : {l.hpGrowth, l.strGrowth, l.agiGrowth, l.intGrowth})
                set(base + c, between(1, 12));
            const int cost = between(50, 3000);
            set(l.baseCost + 2 * c, cost & 0xFF);
            set(l.baseCost + 2 * c + 1, cost >> 8);
            set(l.costGrowth + 2 * c, between(5, 60));
            set(l.costGrowth + 2 * c + 1, 0);
            for (int plane = 0; plane < 6; ++plane)
                set(l.resistances + plane * d + c, between(0, 10) * 10);
            set(l.moveType + c, between(0, 9));
            set(l.weight + c, between(1, 10));
            set(l.leader + c, between(0, 1));
            set(l.icon + c, between(0x01, 0x33));
            set(l.compatibility + c, between(0, 100));
            set(l.attackCounts + c, between(1, 3) << 4 | between(1, 3));
            set(l.fraBattle + c, between(0x00, 0xD4));
            set(l.braBattle + c, between(0x00, 0xD4));
            set(l.formationAttacks + 2 * c, between(0x00, 0x47));
            set(l.formationAttacks + 2 * c + 1, between(0x00, 0x47));
            set(l.fraSteps + c, between(1, 3));
            set(l.braSteps + c, between(1, 3));
            names(AvatarTable(), {l.avatar1 + c, l.avatar2 + c});
            // The avatar size table has two planes d apart.
            names(AvatarSizeTable(), {l.avatarSize + c, l.avatarSize + d + c});
            names(l.animations(), {l.animation[0].at(c), l.animation[1].at(c), l.animation[2].at(c),
                                   l.animation[3].at(c)});
        }
    }

private:
    QByteArray& m_image;
    QRandomGenerator m_random;
};

} // namespace

QByteArray psxImage()
{
    QByteArray image(PsxSize, '\0');
    Filler fill(image, 1);
    fill.neutrals(NeutralsPsx);
    fill.enemies(EnemyFormationsPsx);
    fill.allies(AllyFormationsPsx);
    // The PSX lists fill the space from this fixed offset up to the table's lastEnd.
    fill.lists(PromotionsPsx.pointers, 0xE3800);
    fill.requirements(PromotionsPsx);
    fill.lists(RecruitPsx.pointers, 0x11B000);
    fill.shops(ShopsPsx);
    fill.stats(StatsPsx);
    return image;
}

QByteArray snesImage()
{
    QByteArray image(SnesSize, '\0');
    Filler fill(image, 2);
    fill.neutrals(NeutralsSnes);
    fill.enemies(EnemyFormationsSnes);
    fill.allies(AllyFormationsSnes);
    // On the SNES the promotion lists lie between their pointer table and the
    // requirements, the recruitment lists between their table and the promotion table.
    fill.lists(PromotionsSnes.pointers, PromotionsSnes.pointers.entry(101));
    fill.requirements(PromotionsSnes);
    fill.lists(RecruitSnes.pointers, RecruitSnes.pointers.entry(104));
    fill.shops(ShopsSnes);
    fill.stats(StatsSnes);
    return image;
}

} // namespace Synthetic
