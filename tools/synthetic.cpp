#include "synthetic.h"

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
    return image;
}

QByteArray snesImage()
{
    QByteArray image(SnesSize, '\0');
    Filler fill(image, 2);
    fill.neutrals(NeutralsSnes);
    return image;
}

} // namespace Synthetic
