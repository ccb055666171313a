/*
 * ConflictsModel shows the merge's conflicts grouped under table headings: columns for record,
 * field, the file's value, then one value column per mod. Checking a value writes the choice
 * straight into the ModMerge's Conflict, with -1 for the file and i for mod i, so the dialog edits
 * the merge it is given in place. The dialog only lays out the list and the Apply and Cancel
 * buttons, which accept or reject it.
 */
#include "windows/conflictsdialog.h"

#include "core/groupedmodel.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The conflicts under their tables; in each row the value that wins is checked.
class ConflictsModel : public GroupedModel
{
public:
    // Columns 0 and 1 are record and field, 2 the file's value, 3 onward the mods; a value
    // column's choice is column minus 3, so column 2 gives -1 and column 3 gives mod 0.
    static constexpr int FirstValue = 2; // the file's, then each mod's

    ConflictsModel(ModMerge& merge, QObject* parent) : GroupedModel(parent), m_merge(merge)
    {
        // Groups are runs of consecutive conflicts with the same table; tables A, A, B, A give
        // three groups, A twice. m_rows holds indices into merge.conflicts(), so setData can reach
        // the stored conflict.
        for (int i = 0; i < merge.conflicts().size(); ++i) {
            const QString& table = merge.conflicts().at(i).table;
            if (m_tables.isEmpty() || m_tables.last() != table) {
                m_tables.append(table);
                m_rows.append(QVector<int>());
            }
            m_rows.last().append(i);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Each mod's column is headed by its name, with its file as the tip.
        if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section > FirstValue)
            return m_merge.paths().value(section - FirstValue - 1);
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        if (section == 0)
            return tr("Record");
        if (section == 1)
            return tr("Field");
        if (section == FirstValue)
            return tr("File");
        // Mod columns are headed by the mod's name, empty if there is no name at that index.
        return m_merge.names().value(section - FirstValue - 1);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (isGroup(index)) {
            if (index.column() != 0)
                return {};
            if (role == Qt::DisplayRole)
                return m_tables.at(index.row());
            return role == Qt::FontRole ? QVariant(groupFont()) : QVariant();
        }
        const ModMerge::Conflict& conflict = conflictAt(index);
        const int choice = index.column() - FirstValue - 1; // -1 the file
        if (role == Qt::DisplayRole) {
            if (index.column() == 0)
                return conflict.record;
            if (index.column() == 1)
                return conflict.field;
            return choice < 0 ? conflict.file : conflict.values.at(choice);
        }
        // A check box shows only in value columns whose value is offered; it is checked where the
        // conflict's choice is that column's.
        if (role == Qt::CheckStateRole && index.column() >= FirstValue && offered(conflict, choice))
            return conflict.choice == choice ? Qt::Checked : Qt::Unchecked;
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = GroupedModel::flags(index);
        if (!isGroup(index) && index.column() >= FirstValue && offered(conflictAt(index), index.column() - FirstValue - 1))
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Only checking is accepted, so clicking the checked value to clear it is refused and the
        // current winner stays.
        if (role != Qt::CheckStateRole || isGroup(index) || value.toInt() != Qt::Checked)
            return false;
        const int choice = index.column() - FirstValue - 1;
        ModMerge::Conflict& conflict = m_merge.conflicts()[m_rows.at(keyOf(index)).at(index.row())];
        if (!offered(conflict, choice))
            return false;
        conflict.choice = choice;
        // The whole row's value columns are refreshed, since the previously checked one must now
        // show unchecked.
        emit dataChanged(index.siblingAtColumn(FirstValue), index.siblingAtColumn(columns() - 1), {Qt::CheckStateRole});
        return true;
    }

protected:
    int groupCount() const override { return int(m_tables.size()); }
    int childCount(int key) const override { return int(m_rows.at(key).size()); }
    // Three fixed columns plus one per mod; two mods give five.
    int columns() const override { return FirstValue + 1 + int(m_merge.names().size()); }

private:
    static bool offered(const ModMerge::Conflict& conflict, int choice)
    {
        // The file's value is always offered; a mod's value only when non-empty, and value()
        // treats an index past the values as empty.
        return choice < 0 || !conflict.values.value(choice).isEmpty();
    }

    const ModMerge::Conflict& conflictAt(const QModelIndex& index) const
    {
        return m_merge.conflicts().at(m_rows.at(keyOf(index)).at(index.row()));
    }

    ModMerge& m_merge;
    QStringList m_tables;
    QVector<QVector<int>> m_rows;
};

} // namespace

ConflictsDialog::ConflictsDialog(ModMerge& merge, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgModConflicts"));
    setWindowTitle(tr("Mod Conflicts"));
    auto* about = new QLabel(tr("These fields are set to different values, or the file is not what a mod was made "
                                "against. Check the value that wins: the last mod's wins until you choose."),
                             this);
    about->setWordWrap(true);
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("lstConflicts"));
    // The model is parented to the list but keeps a reference to the merge, which must outlive the
    // dialog.
    m_list->setModel(new ConflictsModel(merge, m_list));
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    // Expanded before the column sizing, so the conflict rows are measured and not only the table
    // headings.
    m_list->expandAll();
    for (int column = 0; column < m_list->model()->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("Apply"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("cmdApply"));
    buttons->addButton(QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // At least 60 widths of "M", wider if the columns need it; with a 10 px "M" and 900 px of
    // header, 940 px.
    resize(qMax(60 * em, m_list->header()->length() + 4 * em), 24 * fontMetrics().height());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
