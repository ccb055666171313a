#pragma once

#include "core/catalogueindex.h"
#include "core/groupedmodel.h"

#include <QVector>

class GameImage;

// Every field of every record of every table whose shown value holds a text, grouped by
// table: "Lake Jansenia — Item 3 — 02 - Durandal". Searches again as the image changes.
class FindModel : public GroupedModel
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

    QVariant data(const QModelIndex& index, int role) const override;

protected:
    int groupCount() const override;
    int keyAt(int row) const override;
    int rowOfKey(int key) const override;
    int childCount(int key) const override { return m_rows.at(key).size(); }

private:
    bool matches(int cell) const;
    void search();
    // After an edit: just the fields whose bytes it changed come and go.
    void follow(const ByteRanges& ranges);

    const GameImage& m_image;
    CatalogueIndex m_index;
    QString m_text;
    QVector<QVector<int>> m_rows; // per table, the cells found, ascending
};
