/*
 * Shared behaviour of editor windows: a FieldBinder fills the controls, a RecordSelector picks a
 * record, and choose and showCurrent locate the record in the image. A record that is found shows
 * through the binder, then through display; one that is not is shown missing and, when the user
 * chose it, refused. A subclass calls setSelector, or listSelector, with its tables. Only then are
 * the selector and the tracker's marks wired, and openRecord accepts only those tables.
 */
#include "ui/editorwindow.h"

#include "core/catalogue.h"
#include "core/document.h"
#include "core/hex.h"
#include "history/changetracker.h"
#include "ui/fieldbinder.h"
#include "ui/messages.h"
#include "ui/recordselector.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QShortcut>
#include <QSignalBlocker>

EditorWindow::EditorWindow(Document& document, const char* name, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(document), m_fields(new FieldBinder(document, this))
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    // false: a record whose place changed stays current even when it cannot be found, with no
    // message.
    connect(m_fields, &FieldBinder::placeChanged, this, [this] { showCurrent(false); });
}

bool EditorWindow::event(QEvent* event)
{
    // Polished before it is first sized and shown: its controls are laid out by now, and
    // their captions keep room for bold before the window takes its size.
    if (event->type() == QEvent::Polish)
        m_fields->findCaptions();
    return QWidget::event(event);
}

void EditorWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes an editor, as it closes a dialog, where nothing else took it first: an
    // open list closes its list, a search typed into a list or a number typed into a box ends.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EditorWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The keyboard starts on the record selector, the first control of the window, so that
    // typing picks a record at once.
    if (!focusWidget() && m_selector && m_selector->first())
        m_selector->first()->setFocus(Qt::OtherFocusReason);
}

void EditorWindow::setSelector(RecordSelector* selector, const QVector<const CatalogueTable*>& tables)
{
    m_tables = tables;
    m_selector = selector;
    connect(selector, &RecordSelector::chosen, this, &EditorWindow::choose);
    connect(selector, &RecordSelector::cleared, this, [this] {
        // With no selection the binder empties and the subclass shows nothing.
        m_fields->clear();
        displayNone();
    });
    ChangeTracker& tracker = ChangeTracker::of(m_document);
    connect(&tracker, &ChangeTracker::reset, this, &EditorWindow::markRecords);
    connect(&tracker, &ChangeTracker::marksChanged, this, &EditorWindow::markRecordsOf);
    // Marks the records for the tracker's present state at once; its signals keep them current
    // after that.
    markRecords();
}

void EditorWindow::markRecords()
{
    const ChangeTracker& tracker = ChangeTracker::of(m_document);
    for (const CatalogueTable* table : m_tables) {
        const int index = tracker.tableIndex(*table);
        for (int record = 0; record < table->recordCount(); ++record)
            m_selector->mark(*table, record, tracker.changedFields(index, record));
    }
}

void EditorWindow::markRecordsOf(const QVector<int>& cells)
{
    const ChangeTracker& tracker = ChangeTracker::of(m_document);
    const CatalogueIndex& index = tracker.catalogueIndex();
    // {-1, -1} matches no cell, so the first cell is always handled.
    std::pair<int, int> last{-1, -1};
    for (const int cell : cells) {
        const CatalogueIndex::Cell& where = index.cells().at(cell);
        // Cells come ascending: a record's come together.
        if (std::pair<int, int>{where.table, where.record} == last)
            continue;
        last = {where.table, where.record};
        const CatalogueTable* table = index.tables().at(where.table);
        // The tracker covers all tables; only this window's are marked.
        if (m_tables.contains(table))
            m_selector->mark(*table, where.record, tracker.changedFields(where.table, where.record));
    }
}

QComboBox* EditorWindow::listSelector(const char* name, const QVector<const CatalogueTable*>& tables)
{
    auto* selector = new ListSelector(name, tables, this);
    setSelector(selector, tables);
    return selector->list();
}

void EditorWindow::display(const CatalogueTable&, int, const RecordPlace&) {}

bool EditorWindow::openRecord(const CatalogueTable& table, int record, const QString& field)
{
    // Other tables and out-of-range records return false before the selector is touched.
    if (!m_tables.contains(&table) || record < 0 || record >= table.recordCount())
        return false;
    if (m_selector)
        m_selector->select(table, record);
    choose(table, record);
    // Focus comes last, after the binder filled the controls, and moves only if the record showed.
    focusField(field);
    return true;
}

void EditorWindow::choose(const CatalogueTable& table, int record)
{
    // An out-of-range record is ignored, leaving the current record as it is.
    if (record < 0 || record >= table.recordCount())
        return;
    m_table = &table;
    m_record = record;
    showCurrent(true);
}

void EditorWindow::showCurrent(bool chosen)
{
    if (!m_table)
        return;
    const CatalogueTable& table = *m_table;
    const int record = m_record;
    // The place is found again from the current bytes each time, since edits may move it.
    const RecordPlace place = table.locate(m_document.image().bytes(), record);
    if (place.found()) {
        m_fields->show(table, record, place);
        display(table, record, place);
        return;
    }
    m_fields->showMissing(table, record, place);
    displayNone();
    // Shown again after a change of its place: the record stays current and nothing is said.
    if (!chosen)
        return;
    // The user's own choice is refused: no record is chosen.
    m_fields->clear();
    m_table = nullptr;
    m_record = -1;
    if (m_selector)
        m_selector->deselect(table, record);
    refuse(table, record, place);
}

void EditorWindow::refuse(const CatalogueTable& table, int record, const RecordPlace& place)
{
    const QString what = fieldPath(table.name(), table.recordName(record));
    // The message gives the first key of the place in hex.
    if (place.status == RecordPlace::Status::InPointerTable) {
        Messages::warn(this, tr("%1 cannot be shown.").arg(what),
                       tr("Its pointer leads to %1, inside one of the game's pointer tables; editing it there would "
                          "change where other lists are found.")
                           .arg(hex(place.keys[0])));
        return;
    }
    // Any other status gets the beyond-the-file message with the record's first and last bytes and
    // the image size.
    Messages::beyondImage(this, what, place.first, place.last, m_document.image().size());
}

void EditorWindow::focusField(const QString& field)
{
    QWidget* control = m_fields->control(field);
    // Without a control of that name, or one that is hidden or disabled, the focus stays where it
    // is.
    if (control && control->isVisible() && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}
