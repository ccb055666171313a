#include "recruitment/recruitwindow.h"

#include "core/classtables.h"
#include "core/gameimage.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "promotions/classslots.h"
#include "promotions/promotionswindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

const QStringList& RecruitWindow::Rows()
{
    static const QStringList rows = [] {
        // The classes 0x01..0x65, the two dragoons of the end game, and a last list that
        // stands for no class code at all.
        QStringList labels = ClassTable().labels().mid(0, 101);
        labels << QStringLiteral("7B - Dragoon (Slust)") << QStringLiteral("7C - Dragoon (Fenril)")
               << QStringLiteral("XX - Witch (Glass Pumpkin)");
        return labels;
    }();
    return rows;
}

RecruitWindow::RecruitWindow(const RecruitLayout& layout, GameImage& image, QWidget* parent)
    : QWidget(parent, Qt::Window), m_layout(layout), m_image(image)
{
    setObjectName(QString::fromLatin1(layout.windowName));
    setWindowTitle(tr("Recruitment"));

    auto* grid = new QGridLayout(this);
    m_row = createSelector("cboClassSelect", Rows(), this);
    grid->addWidget(m_row, 0, 0, 1, 2, Qt::AlignLeft);

    m_slots = new ClassSlots(image, grid, 1, 0, this);

    auto* note = new QLabel(PromotionsWindow::NoteText(), this);
    note->setObjectName(QStringLiteral("lblNote"));
    grid->addWidget(note, 1 + ClassSlots::Count, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2 + ClassSlots::Count, 1);

    connect(m_row, &QComboBox::activated, this, &RecruitWindow::selectRow);
}

void RecruitWindow::selectRow(int row)
{
    if (row < 0 || row >= m_layout.pointers.entries)
        return;
    const QString what = tr("The recruitment list \"%1\"").arg(Rows().at(row));
    const std::optional<ListRegion> region = regionOf(m_image, m_layout.pointers, row);
    if (!region) {
        m_row->setCurrentIndex(-1);
        m_slots->clear();
        Messages::beyondImage(this, what, firstPointerByte(m_layout.pointers, row),
                              lastPointerByte(m_layout.pointers, row), m_image.size());
        return;
    }
    const ClassSlots::Outcome outcome = m_slots->select(*region, {m_layout.pointers, m_layout.promotionPointers});
    if (outcome != ClassSlots::Outcome::Shown) {
        m_row->setCurrentIndex(-1);
        ClassSlots::refuse(this, outcome, what, *region, m_image.size());
    }
}
