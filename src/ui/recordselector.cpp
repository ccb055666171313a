/*
 * Fills one combo box with every record of the given tables, in order, so a row is a running index
 * across the tables. recordAt and rowOf convert between a row and a table and record by
 * subtracting or adding each earlier table's record count. select and deselect move the list with
 * its signals blocked. mark keeps a count per row, so an item is restyled only when its count
 * changes.
 */
#include "ui/recordselector.h"

#include "core/catalogue.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QSignalBlocker>

ListSelector::ListSelector(const char* name, const QVector<const CatalogueTable*>& tables, QWidget* parent)
    : RecordSelector(parent), m_tables(tables)
{
    QStringList names;
    for (const CatalogueTable* table : tables)
        for (int record = 0; record < table->recordCount(); ++record)
            names << table->recordName(record);
    m_list = createSelector(name, names, parent);
    m_marks.fill(0, names.size());
    // activated reports the user's choices, not the setCurrentIndex calls in select and deselect.
    connect(m_list, &QComboBox::activated, this, [this](int row) {
        const auto [table, record] = recordAt(row);
        if (table)
            emit chosen(*table, record);
    });
}

std::pair<const CatalogueTable*, int> ListSelector::recordAt(int row) const
{
    for (const CatalogueTable* table : m_tables) {
        if (row >= 0 && row < table->recordCount())
            return {table, row};
        // Example with tables of 3 and 5 records: row 4 is not in the first table (4 >= 3), so it
        // becomes 1 and gives record 1 of the second table.
        row -= table->recordCount();
    }
    return {nullptr, -1};
}

int ListSelector::rowOf(const CatalogueTable& table, int record) const
{
    int row = record;
    for (const CatalogueTable* shown : m_tables) {
        if (shown == &table)
            return row;
        row += shown->recordCount();
    }
    // A table not shown gives -1; setCurrentIndex(-1) then leaves the list on no record.
    return -1;
}

void ListSelector::select(const CatalogueTable& table, int record)
{
    const QSignalBlocker blocker(m_list);
    m_list->setCurrentIndex(rowOf(table, record));
}

void ListSelector::deselect(const CatalogueTable&, int)
{
    const QSignalBlocker blocker(m_list);
    m_list->setCurrentIndex(-1);
}

QWidget* ListSelector::first() const
{
    return m_list;
}

void ListSelector::mark(const CatalogueTable& table, int record, int changedFields)
{
    const int row = rowOf(table, record);
    // An unknown row, or an unchanged count, restyles nothing.
    if (row < 0 || row >= m_marks.size() || m_marks.at(row) == changedFields)
        return;
    m_marks[row] = changedFields;
    markItem(m_list, row, changedFields);
}

void RecordSelector::markItem(QComboBox* list, int row, int changedFields)
{
    if (row < 0 || row >= list->count())
        return;
    QVariant font;
    QVariant tip;
    if (changedFields > 0) {
        QFont bold = list->font();
        bold.setBold(true);
        font = bold;
        tip = tr("%n fields changed", nullptr, changedFields);
    }
    // Each role is written only when it differs. A count of 0 writes invalid QVariants, which
    // removes both the bold font and the tooltip.
    if (list->itemData(row, Qt::FontRole) != font)
        list->setItemData(row, font, Qt::FontRole);
    if (list->itemData(row, Qt::ToolTipRole) != tip)
        list->setItemData(row, tip, Qt::ToolTipRole);
}
