/*
 * Edits the starting-units table one record at a time: a list-and-record selector picks the
 * record, a group frame laid out from the table holds its fields, and the two overrides show that
 * record or hide the frame.
 */
#include "formations/allyformationswindow.h"

#include "formations/formationselectors.h"
#include "formations/groupframe.h"
#include "ui/fieldbinder.h"

#include <QComboBox>

AllyFormationsWindow::AllyFormationsWindow(const AllyFormationsLayout& layout, Document& document,
                                           const QString& caption, QWidget* parent)
    : EditorWindow(document, layout.windowName, caption, parent)
{
    const CatalogueTable& table = startingUnitsTable(layout.release);
    auto* selector = new ListRecordSelector(table, this);
    setSelector(selector, {&table});
    m_frame = GroupFrame::layOut(this, *m_fields, table, {selector->lists(), selector->records()});
}

AllyFormationsWindow::~AllyFormationsWindow() = default;

void AllyFormationsWindow::display(const CatalogueTable&, int record, const RecordPlace&)
{
    // The record splits into a list and its place in that list, and the place also picks the
    // frame's caption.
    const auto [list, inList] = allyListRecord(record);
    m_frame->show(inList, allyRecordNames(list).at(inList));
}

void AllyFormationsWindow::displayNone()
{
    m_frame->hide();
}
