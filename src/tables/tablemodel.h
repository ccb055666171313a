#pragma once

#include "core/catalogue.h"

#include <QAbstractTableModel>
#include <QVector>

#include <utility>

class ChangeTracker;
class Document;

// One table of the catalogue as a grid over the image: a row per record (its name as the
// row's header), a column per field (its caption). Cells show what the editor's lists show;
// a record that does not lie in the image is a greyed row that cannot be edited, and a
// field a record lacks an empty cell. Editing a cell writes as the editor window does, one
// step of the history; the grid follows every change of the image.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // What sorts a column: numbers as numbers, labels by code.
    static constexpr int SortRole = Qt::UserRole + 1;
    // A cell's bytes; set, the bytes to write.
    static constexpr int BytesRole = Qt::UserRole + 2;
    // Whether a cell, or a record (the row's header), differs from the file compared with.
    // A changed cell is bold, its tooltip beginning with what it was; a changed record's
    // name is bold, its tooltip saying how many of its fields changed.
    static constexpr int ChangedRole = Qt::UserRole + 3;

    TableModel(Document& document, const CatalogueTable& table, QObject* parent = nullptr);

    const CatalogueTable& table() const { return m_table; }
    // The table's position among the tracker's.
    int tableIndex() const { return m_tableIndex; }
    ChangeTracker& tracker() const { return m_tracker; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The value a text stands for (an item of the field's list, or a number), or the bytes
    // given with BytesRole, written as one step. False, writing nothing, for any other text.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Writes several cells as one step: (index, text) pairs. False, writing nothing, when a
    // text is no value of its field or a cell cannot be edited; `problems` then names the
    // first few bad cells by record and field.
    bool setTexts(const QVector<std::pair<QModelIndex, QString>>& cells, const Text& stepName,
                  QStringList* problems);

private:
    void locate();
    void follow(const ByteRanges& ranges);
    void marksChanged(const QVector<int>& cells);

    Document& m_document;
    ChangeTracker& m_tracker;
    const CatalogueTable& m_table;
    int m_tableIndex;
    QVector<RecordPlace> m_places;
    QVector<std::pair<qint64, int>> m_cellAt; // byte offset and row × columns + column, sorted
    ByteRanges m_structure;
};
