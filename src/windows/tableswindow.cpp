/*
 * Shows one catalogue table of a document as an editable grid. A TableModel for the chosen table
 * sits under a RecordFilter proxy, which filters and sorts it. A QTableView draws the proxy
 * through a FieldDelegate, which edits each cell with the FieldControl of its field. Choosing
 * another table builds a new model and swaps it under the proxy. The filter box, the Changed only
 * box and the change tracker's signals make the proxy filter again. Copy and paste carry
 * rectangular blocks of tab-separated text, and a paste reaches the model as one named step.
 */
#include "windows/tableswindow.h"

#include "core/catalogue.h"
#include "core/document.h"
#include "history/changetracker.h"
#include "tables/tablemodel.h"
#include "ui/fieldcontrol.h"
#include "ui/messages.h"
#include "ui/revertmenu.h"
#include "ui/widgets.h"

#include <map>
#include <memory>

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QCheckBox>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Keeps the rows with a cell, or a record name, that holds the filter's text; with
// "Changed only", just those of records with a change.
class RecordFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // invalidateFilter makes the proxy run filterAcceptsRow again over every source row. Without
    // it, a new text would take effect only at the next reset.
    void setText(const QString& text)
    {
        m_text = text;
        invalidateFilter();
    }

    void setChangedOnly(bool changedOnly)
    {
        m_changedOnly = changedOnly;
        invalidateFilter();
    }
    bool changedOnly() const { return m_changedOnly; }
    // Runs the filter again with the same settings, for when the records' changed marks move under
    // it.
    void refilter() { invalidateFilter(); }

protected:
    // The row is in the source model's numbering. The changed test comes first, so with Changed
    // only a record without a change is hidden even when its name matches. After that, an empty
    // text keeps every row. Otherwise the text must appear, in any case, within the record name in
    // the vertical header or within any cell's display text. For example, "dur" keeps a row whose
    // cell shows "02 - Durandal".
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const QAbstractItemModel* model = sourceModel();
        if (m_changedOnly && !model->headerData(row, Qt::Vertical, TableModel::ChangedRole).toBool())
            return false;
        if (m_text.isEmpty())
            return true;
        if (model->headerData(row, Qt::Vertical).toString().contains(m_text, Qt::CaseInsensitive))
            return true;
        for (int column = 0; column < model->columnCount(parent); ++column)
            if (model->index(row, column, parent).data().toString().contains(m_text, Qt::CaseInsensitive))
                return true;
        return false;
    }

private:
    QString m_text;
    bool m_changedOnly = false;
};

// Edits a cell with the control its field has in the editors: the same list of the same
// shared items, or the same box for a number, taking values the same way.
class FieldDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Must be set before any cell is edited. While it is null, createEditor returns no editor, so
    // no cell can be edited.
    void setTable(const CatalogueTable* table) { m_table = table; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (!m_table)
            return nullptr;
        // The control is chosen by column: column n edits the table's field n. The model's columns
        // must therefore follow fields() in the same order.
        std::unique_ptr<FieldControl> control =
            FieldControl::make(m_table->fields().at(index.column()), parent, FieldControl::Use::Cell);
        QWidget* editor = control->widget();
        // A persistent index keeps naming the same cell while the proxy sorts or filters with the
        // editor open.
        const QPersistentModelIndex cell(index);
        // The callbacks below emit the delegate's signals, but they are made inside a const
        // method.
        auto* self = const_cast<FieldDelegate*>(this);
        control->current = [cell] { return cell.data(TableModel::BytesRole).toByteArray(); };
        // The chosen bytes are kept as a property on the editor. setModelData writes only that
        // property, so an editor whose value was never changed writes nothing.
        control->changed = [editor](const QByteArray& bytes, bool) { editor->setProperty(kChosen, bytes); };
        // A list closed: what was picked there is written, else the cell stays as it was.
        control->finished = [self, editor](bool picked) {
            if (picked)
                emit self->commitData(editor);
            emit self->closeEditor(editor, picked ? QAbstractItemDelegate::NoHint
                                                  : QAbstractItemDelegate::RevertModelCache);
        };
        // m_controls owns the control and is keyed by its widget. When the view destroys the
        // editor, the entry is erased and the control goes with it.
        connect(editor, &QObject::destroyed, self, [self, editor] { self->m_controls.erase(editor); });
        // Stored after the callbacks are set, because the map takes the only owner of the control.
        m_controls[editor] = std::move(control);
        return editor;
    }

    // The control shows only a cell that has bytes. An empty byte array leaves the control as it
    // was made.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const auto found = m_controls.find(editor);
        const QByteArray bytes = index.data(TableModel::BytesRole).toByteArray();
        if (found != m_controls.end() && !bytes.isEmpty())
            found->second->show(bytes);
    }

    // An invalid property means nothing was chosen, and the model keeps its value.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QVariant chosen = editor->property(kChosen);
        if (chosen.isValid())
            model->setData(index, chosen, TableModel::BytesRole);
    }

private:
    // Name of the dynamic property on the editor that carries the chosen bytes from the control to
    // setModelData.
    static constexpr const char* kChosen = "quarvelChosen";
    const CatalogueTable* m_table = nullptr;
    // Mutable because editors are created and recorded inside the const createEditor.
    mutable std::map<QWidget*, std::unique_ptr<FieldControl>> m_controls;
};

} // namespace

TablesWindow::TablesWindow(Document& document, Release release, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(document), m_release(release)
{
    setObjectName(QLatin1String(kName));
    setWindowTitle(tr("Tables"));

    QStringList names;
    for (const CatalogueTable* table : catalogue(release))
        names << table->name();
    // The names are taken in catalogue order, so a selector index is also a table index. showTable
    // and changeFieldsRequested both rely on this.
    m_tables = createSelector("cboTable", names, this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("txtFilter"));
    m_filter->setPlaceholderText(tr("Filter"));
    m_filter->setClearButtonEnabled(true);
    m_changedOnly = new QCheckBox(tr("Changed only"), this);
    m_changedOnly->setObjectName(QStringLiteral("chkChangedOnly"));
    m_changedOnly->setToolTip(tr("Show only the records with a field that differs from the file compared with"));
    auto* changeFields = new QPushButton(tr("Change Fields..."), this);
    changeFields->setObjectName(QStringLiteral("cmdChangeFields"));
    changeFields->setToolTip(tr("Change many fields of this table at once, by a rule"));
    auto* top = new QHBoxLayout;
    top->addWidget(m_tables);
    top->addStretch(1);
    top->addWidget(m_filter, 1);
    top->addWidget(m_changedOnly);
    top->addWidget(changeFields);
    // Emits the selector's index, which is the table's index in the catalogue of this release.
    connect(changeFields, &QPushButton::clicked, this, [this] { emit changeFieldsRequested(m_tables->currentIndex()); });

    m_proxy = new RecordFilter(this);
    // Sorting reads the model's SortRole instead of the display text, so each cell sorts by
    // whatever the model gives for that role.
    m_proxy->setSortRole(TableModel::SortRole);
    // A row stays where it is while its cells are edited; a click on a header sorts anew.
    m_proxy->setDynamicSortFilter(false);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("tblRecords"));
    m_view->setModel(m_proxy);
    m_view->setItemDelegate(new FieldDelegate(m_view));
    // Any key typed on a cell starts an edit, as in a spreadsheet.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A section of -1 means no sort indicator, so the rows keep the model's order until a header
    // is clicked.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->setSortingEnabled(true);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of one text line plus 6 pixels, however tall an editor is.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    // An em is the advance width of "M". The first size is 80 em wide and 36 lines high; the width
    // is set again below, once the columns are measured.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    resize(80 * em, 36 * fontMetrics().height());

    // WidgetShortcut makes the copy and paste keys act only while the grid has focus. The filter
    // box keeps its own copy and paste.
    auto* copyKey = new QShortcut(QKeySequence::Copy, m_view, nullptr, nullptr, Qt::WidgetShortcut);
    auto* pasteKey = new QShortcut(QKeySequence::Paste, m_view, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copyKey, &QShortcut::activated, this, &TablesWindow::copy);
    connect(pasteKey, &QShortcut::activated, this, &TablesWindow::paste);
    // activated is emitted only when the user picks a table, not by setCurrentIndex below.
    connect(m_tables, &QComboBox::activated, this, &TablesWindow::showTable);
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        static_cast<RecordFilter*>(m_proxy)->setText(text);
    });
    connect(m_changedOnly, &QCheckBox::toggled, this, [this](bool on) { static_cast<RecordFilter*>(m_proxy)->setChangedOnly(on); });
    // Records come and go as their marks do.
    ChangeTracker& tracker = ChangeTracker::of(document);
    // Only refilters while Changed only is on. Otherwise the marks have no effect on which rows
    // show.
    const auto refilter = [this] {
        auto* filter = static_cast<RecordFilter*>(m_proxy);
        if (filter->changedOnly())
            filter->refilter();
    };
    connect(&tracker, &ChangeTracker::marksChanged, this, refilter);
    connect(&tracker, &ChangeTracker::reset, this, refilter);
    // A cell's menu reverts it, or its record.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A request made off any cell, such as the menu key, falls back to the current cell.
        QModelIndex index = m_view->indexAt(at);
        if (!index.isValid())
            index = m_view->currentIndex();
        const QModelIndex source = m_proxy->mapToSource(index);
        // Without a model, or with no cell under the request, no menu opens.
        if (!m_model || !source.isValid())
            return;
        QMenu menu(this);
        addReverts(&menu, m_model->tracker(), m_model->tableIndex(), source.row(), source.column());
        // The menu opens at the click when the click was on a cell. Otherwise it opens below the
        // current cell's left corner.
        menu.exec(m_view->viewport()->mapToGlobal(m_view->indexAt(at).isValid() ? at : m_view->visualRect(index).bottomLeft()));
    });
    connect(m_view->verticalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int row) {
        // The proxy row is mapped to the source record through column 0, because sorting and
        // filtering change the view's row numbers.
        const QModelIndex source = m_proxy->mapToSource(m_proxy->index(row, 0));
        if (m_model && source.isValid())
            emit openRequested(m_model->table(), source.row(), QString::fromLatin1(m_model->table().fields().at(0).control));
    });

    // setCurrentIndex emits no activated signal, so the first table is shown explicitly.
    m_tables->setCurrentIndex(0);
    showTable(0);
    // As wide as every column of the table shown needs, and no wider (but room for its
    // selector, filter and button); the screen bounds it when it shows.
    const QMargins margins = layout->contentsMargins();
    // Total width needed: every column, the row header, both frame borders, room for a vertical
    // scroll bar and the layout's side margins.
    const int columns = m_view->horizontalHeader()->length() + m_view->verticalHeader()->sizeHint().width()
                        + 2 * m_view->frameWidth() + m_view->verticalScrollBar()->sizeHint().width() + margins.left()
                        + margins.right();
    // Never narrower than the top row needs. For example, columns that need 600 pixels under a
    // 700-pixel minimum give 700.
    resize(qMax(minimumSizeHint().width(), columns), height());
}

// An index outside the release's catalogue is ignored, and the current table stays.
void TablesWindow::showTable(int index)
{
    const QVector<const CatalogueTable*>& tables = catalogue(m_release);
    if (index < 0 || index >= tables.size())
        return;
    TableModel* old = m_model;
    // The delegate is given the new table before any editor can open on it.
    m_model = new TableModel(m_document, *tables.at(index), this);
    static_cast<FieldDelegate*>(m_view->itemDelegate())->setTable(&m_model->table());
    // Clears any sort, so the new table shows first in its model's order and its header shows no
    // indicator.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_proxy->setSourceModel(m_model);
    m_proxy->sort(-1);
    // The old model is deleted only after the proxy has moved to the new one, so the proxy never
    // points at a deleted model.
    delete old;
    m_view->scrollToTop();
    m_view->horizontalScrollBar()->setValue(0);
    // Columns as wide as their captions and values, measured in bold, as a changed cell is
    // drawn; the view lays out only the rows it shows.
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const QFont plain = m_view->font();
    QFont bold = plain;
    bold.setBold(true);
    m_view->setFont(bold);
    // resizeColumnsToContents measures with the font set at that moment; the plain font is
    // restored right after.
    m_view->resizeColumnsToContents();
    m_view->setFont(plain);
}

// Copies the bounding rectangle of the selection in view order, and cells in it that are not
// selected become empty fields. For example, selecting (0,0) holding "a" and (1,2) holding "f"
// gives "a\t\t\n\t\tf\n". Every line ends with a newline.
void TablesWindow::copy()
{
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // INT_MAX and -1 start the bounds, so the first index sets all four.
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    for (const QModelIndex& index : selected) {
        top = qMin(top, index.row());
        bottom = qMax(bottom, index.row());
        left = qMin(left, index.column());
        right = qMax(right, index.column());
    }
    QStringList lines;
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int column = left; column <= right; ++column) {
            const QModelIndex index = m_proxy->index(row, column);
            cells << (m_view->selectionModel()->isSelected(index) ? index.data().toString() : QString());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TablesWindow::paste()
{
    if (!m_model)
        return;
    // Windows line ends become single newlines, and one trailing newline is dropped, so text made
    // by copy() comes back as the same block.
    QString text = QApplication::clipboard()->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // An empty clipboard pastes nothing and shows no message.
    if (text.isEmpty())
        return;
    QVector<QStringList> block;
    for (const QString& line : text.split(QLatin1Char('\n')))
        block.append(line.split(QLatin1Char('\t')));
    // From the cell the cursor is on, unless it is in a selection: then from its top left.
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    const QModelIndex current = m_view->currentIndex();
    const bool inSelection = current.isValid() && m_view->selectionModel()->isSelected(current);
    // Picks the selected cell with the lowest row, and among those the lowest column, in view
    // order.
    const QModelIndex start = selected.isEmpty() || !inSelection
                                  ? current
                                  : *std::min_element(selected.begin(), selected.end(),
                                                      [](const QModelIndex& a, const QModelIndex& b) {
                                                          return a.row() < b.row()
                                                                 || (a.row() == b.row() && a.column() < b.column());
                                                      });
    // With no current cell, there is nowhere to paste.
    if (!start.isValid())
        return;
    m_view->scrollTo(start);
    // One value fills the whole selection; a block goes from its top left cell.
    QVector<std::pair<QModelIndex, QString>> cells;
    QStringList outside;
    // One value, more than one selected cell and the cursor among them: every selected cell gets
    // that value. Otherwise the block is laid out from start. For example, a block of 2 lines by 3
    // fields at view row 5, column 1 covers rows 5–6, columns 1–3.
    if (block.size() == 1 && block.first().size() == 1 && selected.size() > 1 && inSelection) {
        for (const QModelIndex& index : selected)
            cells.append({m_proxy->mapToSource(index), block.first().first()});
    } else {
        for (int r = 0; r < block.size(); ++r) {
            for (int c = 0; c < block.at(r).size(); ++c) {
                // A proxy index past the last row or column is invalid, and its value is set aside
                // in outside.
                const QModelIndex index = m_proxy->index(start.row() + r, start.column() + c);
                if (!index.isValid())
                    outside << block.at(r).at(c);
                else
                    cells.append({m_proxy->mapToSource(index), block.at(r).at(c)});
            }
        }
    }
    QStringList problems;
    // Any value falling outside the table refuses the whole paste before the model is asked.
    // setTexts runs only when every value has a cell, and fills problems when it refuses.
    if (outside.isEmpty()
        && m_model->setTexts(cells, tr("Paste into %1").arg(m_model->table().name()), &problems))
        return;
    QString details;
    if (!outside.isEmpty())
        details = tr("The pasted cells reach past the end of the table.");
    else
        details = tr("These cells take no such value:") + QStringLiteral("\n") + problems.mid(0, 5).join(QLatin1Char('\n'))
                  + (problems.size() > 5 ? tr("\n…and %1 more.").arg(problems.size() - 5) : QString());
    Messages::warn(this, tr("Nothing was pasted."), details);
}
