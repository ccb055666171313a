/*
 * Lays out the promotions editor: the class selector on top, the ten class slots beneath it, the
 * requirements frame beside them and the note below. For each class it shows only the slots and
 * requirements that its record has. The requirement fields (group 1) are built once into the frame
 * and kept by field index, so display() can test the located record for them.
 */
#include "promotions/promotionswindow.h"

#include "promotions/classslots.h"
#include "ui/fieldbinder.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

const QString& PromotionsWindow::noteText()
{
    static const QString note = QStringLiteral("*NOTE* Always choose 00 - Nothing\\End Of List as your last class!");
    return note;
}

PromotionsWindow::PromotionsWindow(const PromotionsLayout& layout, Document& document, const QString& caption, QWidget* parent)
    : EditorWindow(document, layout.windowName, caption, parent)
{
    const CatalogueTable& table = promotionsTable(layout.release);

    auto* grid = new QGridLayout(this);
    // Rows: 0 for the selector, 1..Count for the slots, 1+Count for the note. Column 2 is an empty
    // gap. Column 4 and the row after the note stretch, which holds everything at the top left.
    grid->addWidget(listSelector("cboClassSelect", {&table}), 0, 0, 1, 2, Qt::AlignLeft);
    m_slots = new ClassSlots(*m_fields, table, grid, 1, 0, this);
    grid->addWidget(requirementsFrame(table), 1, 3, ClassSlots::Count, 1, Qt::AlignTop);
    grid->setColumnMinimumWidth(2, 12);
    grid->addWidget(createLabel("lblNote", noteText(), this), 1 + ClassSlots::Count, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(2 + ClassSlots::Count, 1);
}

QGroupBox* PromotionsWindow::requirementsFrame(const CatalogueTable& table)
{
    m_requirementsFrame = createGroup("fraRequirements", tr("Requirements To Promote To This Class"), this);
    auto* form = new QFormLayout(m_requirementsFrame);
    form->setLabelAlignment(Qt::AlignRight);
    for (int i = 0; i < table.fields().size(); ++i) {
        const CatalogueField& field = table.fields().at(i);
        if (field.group != 1)
            continue;
        auto* caption = createLabel(field.captionId, field.caption + QLatin1Char(':'), m_requirementsFrame);
        QComboBox* list = m_fields->createList(field, m_requirementsFrame);
        keepPlaceWhenHidden(list);
        // Each list stays hidden until a record with requirements is shown.
        list->hide();
        addFormRow(form, caption, list);
        // The field index is kept rather than the group-1 position, because RecordPlace::has takes
        // a field index.
        m_requirements.append(i);
        m_requirementLists.append(list);
    }
    keepPlaceWhenHidden(m_requirementsFrame);
    return m_requirementsFrame;
}

void PromotionsWindow::display(const CatalogueTable&, int, const RecordPlace& place)
{
    m_slots->show(place);
    // A class past 0x4D has no requirement record: nothing to show, nothing to write.
    const bool hasRequirements = place.has(m_requirements.value(0, -1));
    m_requirementsFrame->setVisible(hasRequirements);
    for (QWidget* list : m_requirementLists)
        list->setVisible(hasRequirements);
}

void PromotionsWindow::displayNone()
{
    // Back to the look of a window with no class selected.
    m_slots->hide();
    for (QWidget* list : m_requirementLists)
        list->hide();
    m_requirementsFrame->show();
}
