#include "shops/shopswindow.h"

#include "core/document.h"
#include "shops/itemtable.h"
#include "ui/fieldbinder.h"
#include "ui/historykeys.h"
#include "ui/messages.h"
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

    auto* grid = new QGridLayout(this);
    m_stage = new ListBox(this);
    m_stage->addItems(ShopStageList());
    if (layout.psxStyle) {
        // A box to type in, but only a name picked from its list shows a stage: typed
        // text does nothing, on Enter, when focus leaves or when another window is chosen.
        m_stage->setObjectName(QStringLiteral("cboShopStage"));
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
        auto* keys = new HistoryKeys(document, this);
        keys->watch(m_stage);
        keys->watch(m_stage->lineEdit());
    } else {
        m_stage->setObjectName(QStringLiteral("cboSelectStage"));
        m_stage->setCurrentIndex(-1);
    }
    grid->addWidget(m_stage, 0, 0, 1, 2);

    for (int slot = 1; slot <= ShopsLayout::Slots; ++slot) {
        auto* caption = new QLabel(m_table.fields().at(slot - 1).caption + QLatin1Char(':'), this);
        caption->setObjectName(QStringLiteral("lblItem%1").arg(slot));
        grid->addWidget(caption, slot, 0);
        QComboBox* list = m_fields->createList(m_table.fields().at(slot - 1), this);
        list->setObjectName(listName(1, slot));
        keepPlaceWhenHidden(list);
        list->setVisible(!layout.psxStyle);
        grid->addWidget(list, slot, 1);
        m_items.append(list);
    }
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(ShopsLayout::Slots + 1, 1);

    connect(m_stage, &QComboBox::activated, this, &ShopsWindow::chooseStage);
    connect(m_fields, &FieldBinder::placeChanged, this, [this] { showStage(false); });
}

QString ShopsWindow::listName(int stage, int slot) const
{
    // The PlayStation window has, in effect, five lists per stage; one set serves them all.
    if (m_layout.psxStyle)
        return QStringLiteral("cboStage%1Item%2").arg(stage).arg(slot);
    return QStringLiteral("cboItem%1").arg(slot);
}

bool ShopsWindow::openRecord(const CatalogueTable& table, int record, const QString& field)
{
    if (&table != &m_table || record < 0 || record >= m_table.recordCount())
        return false;
    select(m_stage, record);
    chooseStage(record);
    focusField(field);
    return true;
}

bool ShopsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stage->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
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
    if (!m_layout.psxStyle)
        return;
    if (m_current) {
        if (m_stage->currentIndex() != *m_current)
            select(m_stage, *m_current);
        m_stage->setEditText(ShopStageList().at(*m_current));
    } else {
        select(m_stage, -1);
        m_stage->setEditText(tr("Select Stage:"));
    }
}

void ShopsWindow::chooseStage(int stage)
{
    if (stage < 0 || stage >= ShopStageList().size())
        return;
    // Only a name of the list counts, compared whole.
    if (m_layout.psxStyle && m_stage->currentText() != ShopStageList().at(stage))
        return;
    m_current = stage;
    showStage(true);
}

void ShopsWindow::showStage(bool chosen)
{
    if (!m_current)
        return;
    const int stage = *m_current;
    for (int slot = 1; slot <= ShopsLayout::Slots; ++slot)
        m_items[slot - 1]->setObjectName(listName(stage + 1, slot));
    const RecordPlace place = m_table.locate(m_document.image().bytes(), stage);
    if (place.found()) {
        m_fields->show(m_table, stage, place);
        for (QComboBox* list : m_items)
            list->show();
        return;
    }
    m_fields->showMissing(m_table, stage, place);
    if (m_layout.psxStyle)
        for (QComboBox* list : m_items)
            list->hide();
    if (!chosen)
        return;
    m_fields->clear();
    m_current.reset();
    m_stage->setCurrentIndex(-1);
    if (m_layout.psxStyle)
        m_stage->setEditText(tr("Select Stage:"));
    Messages::beyondImage(this, tr("The shop of \"%1\"").arg(ShopStageList().at(stage)), place.first, place.last,
                          m_document.image().size());
}
