#include "shops/stagebox.h"

#include "core/catalogue.h"
#include "ui/historykeys.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

StageBox::StageBox(const char* name, const CatalogueTable& table, Document& document, QWidget* parent)
    : ListSelector(name, {&table}, parent), m_table(table)
{
    QComboBox* box = list();
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    // The box itself would show the stage it finds for the typed text when editing ends.
    disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
    box->setCurrentIndex(-1);
    box->setEditText(tr("Select Stage:"));
    box->lineEdit()->installEventFilter(this);
    box->installEventFilter(this);
    // The box hands its keys to its line directly, so both are watched.
    auto* keys = new HistoryKeys(document, this);
    keys->watch(box);
    keys->watch(box->lineEdit());
    // Only a name of the list counts, compared whole: the box's own search may have matched
    // the start of what was typed.
    disconnect(box, &QComboBox::activated, this, nullptr);
    connect(box, &QComboBox::activated, this, [this](int row) {
        if (list()->currentText() != m_table.recordName(row)) {
            restoreText();
            return;
        }
        m_shown = row;
        emit chosen(m_table, row);
    });
}

QString StageBox::shownText() const
{
    return m_shown >= 0 ? m_table.recordName(m_shown) : tr("Select Stage:");
}

void StageBox::restoreText()
{
    const QSignalBlocker blocker(list());
    list()->setCurrentIndex(m_shown);
    list()->setEditText(shownText());
}

void StageBox::select(const CatalogueTable& table, int record)
{
    m_shown = record;
    ListSelector::select(table, record);
    list()->setEditText(shownText());
}

void StageBox::deselect(const CatalogueTable&, int)
{
    m_shown = -1;
    restoreText();
}

bool StageBox::eventFilter(QObject* watched, QEvent* event)
{
    QComboBox* box = list();
    // Enter takes back what was typed, and Escape too, as long as there is something typed
    // to take back; with nothing typed, Escape is the window's.
    if ((watched == box->lineEdit() || watched == box) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || (key == Qt::Key_Escape && box->currentText() != shownText())) {
            restoreText();
            return true;
        }
    }
    // The box holds the focus for its line: when it leaves (Tab, a click elsewhere, another
    // window), the box names the stage shown again. Opening its own list is no leaving.
    if (watched == box && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        restoreText();
    return ListSelector::eventFilter(watched, event);
}
