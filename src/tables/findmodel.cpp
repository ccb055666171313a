#include "tables/findmodel.h"

#include "core/gameimage.h"


FindModel::FindModel(const GameImage& image, Release release, QObject* parent)
    : GroupedModel(parent), m_image(image), m_index(release, image.bytes())
{
    connect(&image, &GameImage::changed, this, [this](const ByteRanges& ranges) {
        if (m_index.movedBy(ranges))
            m_index = CatalogueIndex(m_index.release(), m_image.bytes());
        if (!m_text.isEmpty())
            search();
    });
    connect(&image, &GameImage::replaced, this, [this] {
        m_index = CatalogueIndex(m_index.release(), m_image.bytes());
        search();
    });
}

void FindModel::find(const QString& text)
{
    m_text = text;
    search();
}

void FindModel::search()
{
    beginResetModel();
    m_groups.clear();
    if (!m_text.isEmpty()) {
        const QByteArray& image = m_image.bytes();
        const QVector<CatalogueIndex::Cell>& cells = m_index.cells();
        for (int i = 0; i < cells.size(); ++i) {
            const CatalogueIndex::Cell& cell = cells.at(i);
            const FieldCodec& codec = *m_index.field(cell).codec;
            if (!codec.text(m_index.read(cell, image)).contains(m_text, Qt::CaseInsensitive))
                continue;
            if (m_groups.isEmpty() || m_groups.last().table != cell.table)
                m_groups.append(Group{cell.table, {}});
            m_groups.last().cells.append(i);
        }
    }
    endResetModel();
}

int FindModel::resultCount() const
{
    int count = 0;
    for (const Group& group : m_groups)
        count += group.cells.size();
    return count;
}

bool FindModel::cellOf(const QModelIndex& index, CatalogueIndex::Cell* cell) const
{
    if (!index.isValid() || isGroup(index))
        return false;
    *cell = m_index.cells().at(m_groups.at(keyOf(index)).cells.at(index.row()));
    return true;
}

QVariant FindModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (isGroup(index)) {
        const Group& group = m_groups.at(index.row());
        if (role == Qt::DisplayRole)
            return tr("%1 (%2)").arg(m_index.tables().at(group.table)->name()).arg(group.cells.size());
        if (role == Qt::FontRole)
            return groupFont();
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    CatalogueIndex::Cell cell{};
    cellOf(index, &cell);
    const CatalogueField& field = m_index.field(cell);
    return tr("%1 — %2 — %3")
        .arg(m_index.table(cell).recordName(cell.record), field.caption,
             field.codec->text(m_index.read(cell, m_image.bytes())));
}
