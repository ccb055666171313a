#include "shops/shopswindow.h"

#include "core/document.h"
#include "ui/fieldbinder.h"
#include "ui/historykeys.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

ShopsWindow::ShopsWindow(const ShopsLayout& layout, Document& document, QWidget* parent)
    : EditorWindow(document, layout.windowName, parent), m_layout(layout), m_table(shopsTable(layout.release))
{
    setWindowTitle(tr(layout.caption));
    showTables({&m_table});

    auto* grid = new QGridLayout(this);
    m_stage = recordSelector(layout.selectorName);
    if (layout.typedSelector)
        makeTyped();
    grid->addWidget(m_stage, 0, 0, 1, 2);
    for (const CatalogueField& field : m_table.fields()) {
        const int row = field.column + 1;
        grid->addWidget(createLabel(field.captionId, field.caption + QLatin1Char(':'), this), row, 0);
        QComboBox* list = m_fields->createList(field, this);
        keepPlaceWhenHidden(list);
        list->setVisible(!layout.listsHiddenUntilShown);
        grid->addWidget(list, row, 1);
        m_items.append(list);
    }
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(ShopsLayout::Slots + 1, 1);
}

void ShopsWindow::makeTyped()
{
    // Typed text does nothing, on Enter, when focus leaves or when another window is chosen.
    m_stage->setEditable(true);
    m_stage->setInsertPolicy(QComboBox::NoInsert);
    m_stage->setCompleter(nullptr);
    // The box itself would show the stage it finds for the typed text when editing ends.
    disconnect(m_stage->lineEdit(), &QLineEdit::editingFinished, m_stage, nullptr);
    m_stage->setCurrentIndex(-1);
    m_stage->setEditText(tr("Select Stage:"));
    m_stage->lineEdit()->installEventFilter(this);
    m_stage->installEventFilter(this);
    // The box hands its keys to its line directly, so both are watched.
    auto* keys = new HistoryKeys(m_document, this);
    keys->watch(m_stage);
    keys->watch(m_stage->lineEdit());
}

bool ShopsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter takes back what was typed: the box names the stage its lists show. (The box
    // hands some keys to its line directly, past its line's filters: both are watched.)
    if (m_layout.typedSelector && (watched == m_stage->lineEdit() || watched == m_stage) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            restoreStageText();
            return true;
        }
        // Escape takes back what was typed; with nothing typed, it is the window's.
        const QString shown = m_shown >= 0 ? m_table.recordName(m_shown) : tr("Select Stage:");
        if (key == Qt::Key_Escape && m_stage->currentText() != shown) {
            restoreStageText();
            return true;
        }
    }
    // The box holds the focus for its line: when it leaves (Tab, a click elsewhere, another
    // window), the box names the stage shown again. Opening its own list is no leaving.
    if (watched == m_stage && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        restoreStageText();
    return EditorWindow::eventFilter(watched, event);
}

void ShopsWindow::restoreStageText()
{
    if (!m_layout.typedSelector)
        return;
    select(m_stage, m_shown);
    m_stage->setEditText(m_shown >= 0 ? m_table.recordName(m_shown) : tr("Select Stage:"));
}

void ShopsWindow::selectorChose(int row)
{
    // Only a name of the list counts, compared whole.
    if (m_layout.typedSelector && m_stage->currentText() != m_table.recordName(row)) {
        restoreStageText();
        return;
    }
    EditorWindow::selectorChose(row);
}

void ShopsWindow::display(const CatalogueTable&, int record, const RecordPlace&)
{
    m_shown = record;
    for (QComboBox* list : m_items)
        list->show();
}

void ShopsWindow::displayNone()
{
    m_shown = -1;
    if (m_layout.listsHiddenUntilShown)
        for (QComboBox* list : m_items)
            list->hide();
}

void ShopsWindow::selectRecord(const CatalogueTable& table, int record)
{
    EditorWindow::selectRecord(table, record);
    if (m_layout.typedSelector)
        m_stage->setEditText(table.recordName(record));
}

void ShopsWindow::deselect(const CatalogueTable& table, int record)
{
    EditorWindow::deselect(table, record);
    restoreStageText();
}
