#include "promotions/promotionswindow.h"

#include "core/classtables.h"
#include "ui/fieldbinder.h"
#include "core/gameimage.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "promotions/classslots.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

const QString& PromotionsWindow::NoteText()
{
    static const QString note = QStringLiteral("*NOTE* Always choose 00 - Nothing\\End Of List as your last class!");
    return note;
}

PromotionsWindow::PromotionsWindow(const PromotionsLayout& layout, GameImage& image, QWidget* parent)
    : QWidget(parent, Qt::Window), m_layout(layout), m_image(image), m_requirements(new FieldBinder(image, this))
{
    setObjectName(QString::fromLatin1(layout.windowName));
    setWindowTitle(tr("Promotions"));

    auto* grid = new QGridLayout(this);
    m_class = createSelector("cboClassSelect", ClassTable().labels().mid(0, layout.pointers.entries), this);
    grid->addWidget(m_class, 0, 0, 1, 2, Qt::AlignLeft);

    m_slots = new ClassSlots(image, grid, 1, 0, this);

    // The four requirement planes, one byte per class, in data order level, min ALI,
    // max ALI, min CHA; shown top to bottom as level, min CHA, min ALI, max ALI.
    m_requirementsFrame = new QGroupBox(tr("Requirements To Promote To This Class"), this);
    m_requirementsFrame->setObjectName(QStringLiteral("fraRequirements"));
    auto* form = new QFormLayout(m_requirementsFrame);
    form->setLabelAlignment(Qt::AlignRight);
    const qint64 d = layout.planeDistance;
    const struct
    {
        const char* labelName;
        const char* caption;
        Field field;
    } requirements[] = {
        {"lblLvl", "Level:", {"cboLvl", &byteCodec(Numbers0To255()), {Place{0, 1}}}},
        {"lblMinCha", "Min CHA:", {"cboMinCHA", &byteCodec(Numbers0To100()), {Place{3 * d, 1}}}},
        {"lblMinALI", "Min ALI:", {"cboMinALI", &byteCodec(Numbers0To100()), {Place{d, 1}}}},
        {"Label1", "Max ALI:", {"cboMaxALI", &byteCodec(Numbers0To100()), {Place{2 * d, 1}}}},
    };
    for (const auto& requirement : requirements) {
        auto* caption = new QLabel(tr(requirement.caption), m_requirementsFrame);
        caption->setObjectName(QString::fromLatin1(requirement.labelName));
        QComboBox* list = m_requirements->createList(requirement.field, m_requirementsFrame);
        keepPlaceWhenHidden(list);
        list->hide();
        form->addRow(caption, list);
        m_requirementLists.append(list);
    }
    keepPlaceWhenHidden(m_requirementsFrame);
    grid->addWidget(m_requirementsFrame, 1, 3, ClassSlots::Count, 1, Qt::AlignTop);
    grid->setColumnMinimumWidth(2, 12);

    auto* note = new QLabel(NoteText(), this);
    note->setObjectName(QStringLiteral("lblNote"));
    grid->addWidget(note, 1 + ClassSlots::Count, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(2 + ClassSlots::Count, 1);

    connect(m_class, &QComboBox::activated, this, &PromotionsWindow::selectClass);
}

void PromotionsWindow::showNoClass()
{
    m_class->setCurrentIndex(-1);
    m_slots->clear();
    hideRequirements();
    m_requirementsFrame->show();
}

void PromotionsWindow::hideRequirements()
{
    m_requirements->clear();
    for (QWidget* list : m_requirementLists)
        list->hide();
}

void PromotionsWindow::selectClass(int row)
{
    if (row < 0 || row >= m_layout.pointers.entries)
        return;
    const int code = row + 1;
    const QString what = tr("The promotion list of \"%1\"").arg(ClassTable().labelAt(row));
    const std::optional<ListRegion> region = regionOf(m_image, m_layout.pointers, row);
    const qint64 requirementIndex = m_layout.levelBase + (code - 1);
    const bool hasRequirements = code <= LastClassWithRequirements;

    if (!region) {
        showNoClass();
        Messages::beyondImage(this, what, firstPointerByte(m_layout.pointers, row),
                              lastPointerByte(m_layout.pointers, row), m_image.size());
        return;
    }
    if (hasRequirements && !m_requirements->fits(requirementIndex)) {
        showNoClass();
        Messages::beyondImage(this, what, m_requirements->firstOffset(requirementIndex),
                              m_requirements->lastOffset(requirementIndex), m_image.size());
        return;
    }
    const ClassSlots::Outcome outcome = m_slots->select(*region, {m_layout.pointers, m_layout.recruitPointers});
    if (outcome != ClassSlots::Outcome::Shown) {
        showNoClass();
        ClassSlots::refuse(this, outcome, what, *region, m_image.size());
        return;
    }
    m_requirementsFrame->setVisible(hasRequirements);
    if (hasRequirements) {
        for (QWidget* list : m_requirementLists)
            list->show();
        m_requirements->select(requirementIndex);
    } else {
        // No requirement record: nothing to show, nothing to write until a class with one.
        hideRequirements();
    }
}
