#pragma once

#include "core/catalogueindex.h"

#include <QAbstractItemModel>
#include <QVector>

class GameImage;

// Every field of every record of every table whose shown value holds a text, grouped by
// table: "Lake Jansenia — Item 3 — 02 - Durandal". Searches again as the image changes.
class FindModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    FindModel(const GameImage& image, Release release, QObject* parent = nullptr);

    // Searches for `text` (case-insensitive); an empty text finds nothing.
    void find(const QString& text);
    int resultCount() const;
    // The cell of a result row; false for a table row.
    bool cellOf(const QModelIndex& index, CatalogueIndex::Cell* cell) const;
    const CatalogueIndex& catalogueIndex() const { return m_index; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Group
    {
        int table;
        QVector<int> cells;
    };
    void search();

    const GameImage& m_image;
    CatalogueIndex m_index;
    QString m_text;
    QVector<Group> m_groups;
};
