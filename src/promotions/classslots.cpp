#include "promotions/classslots.h"

#include "core/classtables.h"
#include "ui/fieldbinder.h"
#include "core/gameimage.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace {

const char* const kSlotNames[ClassSlots::Count] = {"cboClass1", "cboClass2", "cboClass3", "cboClass4", "cboClass5",
                                                   "cboClass6", "cboClass7", "cboClass8", "cboClass9", "cboClass10"};

} // namespace

ClassSlots::ClassSlots(GameImage& image, QGridLayout* grid, int row, int column, QWidget* parent)
    : QObject(parent), m_image(image), m_fields(new FieldBinder(image, this))
{
    for (int k = 0; k < Count; ++k) {
        auto* caption = new QLabel(tr("Class %1:").arg(k + 1), parent);
        caption->setObjectName(QStringLiteral("lblClass"));
        caption->setProperty("index", k);
        grid->addWidget(caption, row + k, column, Qt::AlignRight | Qt::AlignVCenter);
        QComboBox* list = m_fields->createList(recordField(kSlotNames[k], ListClassTable(), k), parent);
        keepPlaceWhenHidden(list);
        grid->addWidget(list, row + k, column + 1);
        m_lists.append(list);
    }
    clear();
}

int ClassSlots::shown(const ListRegion& region)
{
    // Compared as signed offsets: an end at or before the start still shows slot 1.
    return int(std::clamp<qint64>(region.end - region.start, 1, Count));
}

qint64 ClassSlots::lastByte(const ListRegion& region)
{
    const qint64 last = region.start + shown(region) - 1;
    return region.end > region.start ? qMax(last, region.end - 1) : last;
}

ClassSlots::Outcome ClassSlots::select(const ListRegion& region, std::initializer_list<PointerTable> guarded)
{
    const int count = shown(region);
    // The whole region must lie in the image, even where it runs past the tenth slot.
    if (region.start < 0 || !m_image.contains(region.start, lastByte(region) - region.start + 1)) {
        clear();
        return Outcome::BeyondImage;
    }
    for (const PointerTable& table : guarded) {
        if (table.overlaps(region.start, region.start + count - 1)) {
            clear();
            return Outcome::InPointerTable;
        }
    }
    for (int k = 0; k < Count; ++k) {
        m_fields->setActive(m_lists[k], k < count);
        m_lists[k]->setVisible(k < count);
    }
    return m_fields->select(region.start) ? Outcome::Shown : Outcome::BeyondImage;
}

void ClassSlots::refuse(QWidget* parent, Outcome outcome, const QString& what, const ListRegion& region,
                        qint64 imageSize)
{
    if (outcome == Outcome::BeyondImage) {
        Messages::beyondImage(parent, what, region.start, lastByte(region), imageSize);
        return;
    }
    Messages::warn(parent, tr("%1 cannot be shown.").arg(what),
                   tr("Its pointer leads to %1, inside one of the game's pointer tables; editing it there would "
                      "change where other lists are found.")
                       .arg(Messages::hex(region.start)));
}

void ClassSlots::clear()
{
    m_fields->clear();
    for (QComboBox* list : m_lists)
        list->hide();
}
