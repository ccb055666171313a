/*
 * Shows a file check in its own window: a summary line above a tree of findings grouped by table.
 * The model keeps the check's findings in one list plus, per table, the positions of that table's
 * findings in it, and resets whole after each change or replacement of the image. Each index
 * carries its place in its internal id: 0 for a table row, the table's number plus one for a
 * finding. The window rewrites the summary and expands the tree after every check, and activating
 * a finding asks for its record and field to be opened.
 */
#include "files/checkwindow.h"

#include "core/gameimage.h"

#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

CheckModel::CheckModel(const GameImage& image, Release release, QObject* parent)
    : QAbstractItemModel(parent), m_image(image), m_release(release)
{
    // Both signals trigger a recheck, so edits and a replaced image alike bring the view up to
    // date.
    connect(&image, &GameImage::changed, this, &CheckModel::recheck);
    connect(&image, &GameImage::replaced, this, &CheckModel::recheck);
    recheck();
}

void CheckModel::recheck()
{
    beginResetModel();
    m_check = FileCheck::of(m_image.bytes(), m_release);
    // Each table's list holds positions in m_check.findings, in the order the check gives them.
    m_byTable = QVector<QVector<int>>(m_check.tables.size());
    for (int i = 0; i < m_check.findings.size(); ++i)
        m_byTable[m_check.findings.at(i).table].append(i);
    endResetModel();
    emit checked();
}

const FileCheck::Finding* CheckModel::findingOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == 0)
        return nullptr;
    // Example: the third finding under table 3 has internal id 4 and row 2, so it is
    // m_check.findings at m_byTable[3][2].
    return &m_check.findings.at(m_byTable.at(int(index.internalId()) - 1).at(index.row()));
}

QModelIndex CheckModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < m_byTable.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    // Only a table row (id 0) has children, and only as many as that table has findings.
    if (parent.internalId() != 0 || row >= m_byTable.at(parent.row()).size())
        return {};
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex CheckModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // The table row is found from the child's id alone, as id minus one.
    return createIndex(int(child.internalId()) - 1, 0, quintptr(0));
}

int CheckModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_byTable.size();
    // Findings have no children.
    return parent.internalId() == 0 ? m_byTable.at(parent.row()).size() : 0;
}

int CheckModel::columnCount(const QModelIndex&) const
{
    return 1;
}

Qt::ItemFlags CheckModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Telling the view that findings never have children spares it asking for their rows.
    return index.internalId() == 0 ? flags : flags | Qt::ItemNeverHasChildren;
}

QVariant CheckModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == 0) {
        if (role == Qt::DisplayRole)
            return tr("%1 — %2").arg(catalogue(m_release).at(index.row())->name(),
                                     FileCheck::fitOf(m_check.tables.at(index.row())));
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    const FileCheck::Finding& finding = *findingOf(index);
    const CatalogueTable& table = *catalogue(m_release).at(finding.table);
    // A finding about the whole record has no field, so its caption is left out.
    if (finding.field < 0)
        return tr("%1: %2").arg(table.recordName(finding.record), finding.text);
    return tr("%1 — %2: %3").arg(table.recordName(finding.record), table.fields().at(finding.field).caption, finding.text);
}

CheckWindow::CheckWindow(const GameImage& image, Release release, QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(new CheckModel(image, release, this))
{
    setObjectName(QStringLiteral("frmCheck"));
    setWindowTitle(tr("File Check"));

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_findings = new QTreeView(this);
    m_findings->setObjectName(QStringLiteral("lstFindings"));
    m_findings->setModel(m_model);
    m_findings->setHeaderHidden(true);
    m_findings->setUniformRowHeights(true);
    m_findings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_findings->setExpandsOnDoubleClick(false);
    m_findings->header()->setStretchLastSection(false);
    m_findings->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_findings, 1);
    // The size follows the font: 60 'M' widths across and 30 lines down.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    resize(60 * em, 30 * fontMetrics().height());

    // A reset collapses the tree, so every check expands it again along with the new summary.
    const auto show = [this] {
        m_summary->setText(m_model->check().summary());
        m_findings->expandAll();
    };
    connect(m_model, &CheckModel::checked, this, show);
    show();
    connect(m_findings, &QTreeView::activated, this, [this, release](const QModelIndex& index) {
        const FileCheck::Finding* finding = m_model->findingOf(index);
        // Table rows have no finding and open nothing.
        if (!finding)
            return;
        const CatalogueTable& table = *catalogue(release).at(finding->table);
        // A finding about the whole record opens at the table's first field.
        const int field = finding->field < 0 ? 0 : finding->field;
        emit openRequested(table, finding->record, QString::fromLatin1(table.fields().at(field).id));
    });
}
