#pragma once

#include "core/catalogueindex.h"
#include "core/groupedmodel.h"

#include <QVector>

class ChangeTracker;
class Document;
class GameImage;

// Every field of every record of every table whose shown value holds a text, grouped by
// table: "Lake Jansenia — Item 3 — 02 - Durandal". Searches again as the image changes.
class FindModel : public GroupedModel
{
    Q_OBJECT
public:
    explicit FindModel(Document& document, QObject* parent = nullptr);

    // Searches for `text` (case-insensitive); an empty text finds nothing, unless only
    // changed fields are searched: then it finds every one.
    void find(const QString& text);
    // Finds only the fields that differ from the file compared with. A changed field is
    // bold among the results, its tooltip beginning with what it was.
    void setChangedOnly(bool changedOnly);
    ChangeTracker& tracker() const { return m_tracker; }
    // The tracker's table and cell of a result's field (-1 for a table row).
    int trackerCellOf(const QModelIndex& index) const;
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
    bool isChanged(int cell) const;
    void search();
    // After an edit: just the fields whose bytes it changed come and go.
    void follow(const ByteRanges& ranges);

    const GameImage& m_image;
    ChangeTracker& m_tracker;
    CatalogueIndex m_index;
    QString m_text;
    bool m_changedOnly = false;
    QVector<QVector<int>> m_rows; // per table, the cells found, ascending
};
