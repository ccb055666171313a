#include "synthetic.h"

#include "formations/allyformationswindow.h"
#include "formations/enemyformationswindow.h"
#include "neutrals/neutralswindow.h"

#include <QRandomGenerator>

namespace Synthetic {

namespace {

class Filler
{
public:
    Filler(QByteArray& image, quint32 seed) : m_image(image), m_random(seed) {}

    int between(int low, int high) { return m_random.bounded(low, high + 1); }
    void set(qint64 offset, int value)
    {
        if (offset >= 0 && offset < m_image.size())
            m_image[offset] = static_cast<char>(value);
    }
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
        for (int list = 0; list < 3; ++list)
            for (int record = 0; record < (list == 2 ? 18 : 16); ++record)
                unit(layout.firstRecord[list] + 8 * record, between(1, 12));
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
    return image;
}

QByteArray snesImage()
{
    QByteArray image(SnesSize, '\0');
    Filler fill(image, 2);
    fill.neutrals(NeutralsSnes);
    fill.enemies(EnemyFormationsSnes);
    fill.allies(AllyFormationsSnes);
    return image;
}

} // namespace Synthetic
