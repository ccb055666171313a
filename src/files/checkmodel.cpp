/*
 * Keeps a file check's findings grouped by table in m_rows and checks again after every change or
 * replacement of the image. Instead of resetting, each recheck merges the new findings into those
 * shown, table by table, so the view gets row inserts, removals and data changes and keeps its
 * place. Group rows show a table's name and fit; other rows show a finding's record, field and
 * text.
 */
#include "files/checkmodel.h"

#include "core/gameimage.h"

CheckModel::CheckModel(const GameImage& image, Release release, QObject* parent)
    : GroupedModel(parent), m_image(image), m_release(release)
{
    connect(&image, &GameImage::changed, this, &CheckModel::recheck);
    connect(&image, &GameImage::replaced, this, &CheckModel::recheck);
    // Fills the rows before any view can ask for them.
    recheck();
}

namespace {

// Findings of a table come in record order, a record's own before its fields'.
bool before(const FileCheck::Finding& a, const FileCheck::Finding& b)
{
    // The merge in recheck depends on both the shown and the found findings of a table being
    // sorted in this order.
    return a.record < b.record || (a.record == b.record && (a.field < b.field || (a.field == b.field && a.kind < b.kind)));
}

// Whether two findings are the same row; their text may differ, and then only the row's data
// changes.
bool same(const FileCheck::Finding& a, const FileCheck::Finding& b)
{
    return a.record == b.record && a.field == b.field && a.kind == b.kind;
}

} // namespace

void CheckModel::recheck()
{
    FileCheck next = FileCheck::of(m_image.bytes(), m_release);
    QVector<QVector<FileCheck::Finding>> rows(next.tables.size());
    for (const FileCheck::Finding& finding : next.findings)
        rows[finding.table].append(finding);
    // A changed table count (on the first check when there are tables, for instance) cannot be
    // merged, so the model is reset whole.
    if (m_rows.size() != rows.size()) {
        beginResetModel();
        m_check = next;
        m_rows = rows;
        endResetModel();
        emit checked();
        return;
    }
    m_check = next;
    // Table by table, the rows that went and came, so the view keeps its place; an edit
    // changes a few at most.
    for (int t = 0; t < rows.size(); ++t) {
        QVector<FileCheck::Finding>& shown = m_rows[t];
        const QVector<FileCheck::Finding>& found = rows.at(t);
        const QModelIndex parent = index(t, 0);
        int i = 0;
        // Example: shown [r1, r3] and found [r1, r2]: r1 matches; r2 sorts before r3, so it is
        // inserted at row 1; found is then used up, so r3, now at row 2, is removed.
        for (int j = 0; j < found.size() || i < shown.size();) {
            if (j == found.size() || (i < shown.size() && before(shown.at(i), found.at(j)))) {
                beginRemoveRows(parent, i, i);
                shown.remove(i);
                endRemoveRows();
            } else if (i == shown.size() || before(found.at(j), shown.at(i))) {
                beginInsertRows(parent, i, i);
                shown.insert(i, found.at(j));
                endInsertRows();
                ++i;
                ++j;
            } else {
                if (shown.at(i).text != found.at(j).text) {
                    shown[i] = found.at(j);
                    emit dataChanged(index(i, 0, parent), index(i, 0, parent));
                }
                Q_ASSERT(same(shown.at(i), found.at(j)));
                ++i;
                ++j;
            }
        }
        // The table row's fit may have changed even when no finding did.
        emit dataChanged(parent, parent);
    }
    emit checked();
}

const FileCheck::Finding* CheckModel::findingOf(const QModelIndex& index) const
{
    if (!index.isValid() || isGroup(index))
        return nullptr;
    return &m_rows.at(keyOf(index)).at(index.row());
}

QVariant CheckModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (isGroup(index)) {
        if (role == Qt::DisplayRole)
            return fieldPath(catalogue(m_release).at(index.row())->name(), FileCheck::fitOf(m_check.tables.at(index.row())));
        if (role == Qt::FontRole)
            return groupFont();
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    const FileCheck::Finding& finding = *findingOf(index);
    const CatalogueTable& table = *catalogue(m_release).at(finding.table);
    // A negative field marks a finding about the whole record, shown with no field name.
    const QString field = finding.field < 0 ? QString() : table.fields().at(finding.field).name;
    return fieldPath(QString(), table.recordName(finding.record), field, finding.text);
}
