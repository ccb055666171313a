#include "promotions/promotionswindow.h"

#include "core/classtables.h"
#include "core/document.h"
#include "promotions/classslots.h"
#include "ui/fieldbinder.h"
#include "ui/widgets.h"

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

PromotionsWindow::PromotionsWindow(const PromotionsLayout& layout, Document& document, QWidget* parent)
    : EditorWindow(document, layout.windowName, parent), m_table(promotionsTable(layout.release))
{
    setWindowTitle(tr("Promotions"));

    auto* grid = new QGridLayout(this);
    m_class = createSelector("cboClassSelect", ClassTable().labels().mid(0, layout.pointers.entries), this);
    grid->addWidget(m_class, 0, 0, 1, 2, Qt::AlignLeft);

    m_slots = new ClassSlots(*m_fields, m_table, grid, 1, 0, this);

    m_requirementsFrame = new QGroupBox(tr("Requirements To Promote To This Class"), this);
    m_requirementsFrame->setObjectName(QStringLiteral("fraRequirements"));
    auto* form = new QFormLayout(m_requirementsFrame);
    form->setLabelAlignment(Qt::AlignRight);
    const char* const captionNames[] = {"lblLvl", "lblMinCha", "lblMinALI", "Label1"};
    for (int i = ClassListTable::FirstRequirement; i < m_table.fields().size(); ++i) {
        const CatalogueField& field = m_table.fields().at(i);
        auto* caption = new QLabel(field.caption + QLatin1Char(':'), m_requirementsFrame);
        caption->setObjectName(QString::fromLatin1(captionNames[i - ClassListTable::FirstRequirement]));
        QComboBox* list = m_fields->createList(field, m_requirementsFrame);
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
    connect(m_fields, &FieldBinder::placeChanged, this, [this] { showClass(false); });
}

bool PromotionsWindow::openRecord(const CatalogueTable& table, int record, const QString& field)
{
    if (&table != &m_table || record < 0 || record >= m_table.recordCount())
        return false;
    select(m_class, record);
    selectClass(record);
    focusField(field);
    return true;
}

void PromotionsWindow::selectClass(int row)
{
    if (row < 0 || row >= m_table.recordCount())
        return;
    m_current = row;
    showClass(true);
}

void PromotionsWindow::showClass(bool chosen)
{
    if (!m_current)
        return;
    const int row = *m_current;
    const RecordPlace place = m_table.locate(m_document.image().bytes(), row);
    if (place.found()) {
        m_fields->show(m_table, row, place);
        m_slots->show(place);
        // A class past 0x4D has no requirement record: nothing to show, nothing to write.
        const bool hasRequirements = place.has(ClassListTable::FirstRequirement);
        m_requirementsFrame->setVisible(hasRequirements);
        for (QWidget* list : m_requirementLists)
            list->setVisible(hasRequirements);
        return;
    }
    // Back to the look of a window with no class selected.
    m_fields->showMissing(m_table, row, place);
    m_slots->hide();
    for (QWidget* list : m_requirementLists)
        list->hide();
    m_requirementsFrame->show();
    if (!chosen)
        return;
    m_fields->clear();
    m_current.reset();
    m_class->setCurrentIndex(-1);
    ClassSlots::refuse(this, tr("The promotion list of \"%1\"").arg(m_table.recordName(row)), place,
                       m_document.image().size());
}
