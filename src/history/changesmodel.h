#pragma once

#include "core/catalogueindex.h"
#include "core/groupedmodel.h"
#include "history/differences.h"

#include <QVector>

class GameImage;

// The changes of the image against its reference, one row per changed field, grouped
// under its table ("Shops", "Enemy Formations"...), then the changed bytes that belong to
// no field, one row per run, under "Other bytes". Columns: Record, Field, Before, Now, the
// values as the editors' lists show them. Follows the image as it changes.
class ChangesModel : public GroupedModel
{
    Q_OBJECT
public:
    enum Column { RecordColumn, FieldColumn, BeforeColumn, NowColumn, ColumnCount };

    ChangesModel(GameImage& image, Release release, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The edit that sets the bytes of the given rows back to the reference: a field row
    // its field, a group row every row under it, an "Other bytes" row its run.
    Edit revert(const QModelIndexList& rows) const;
    // The table, record and field of a field row; false for any other row.
    bool cellOf(const QModelIndex& index, CatalogueIndex::Cell* cell) const;
    const CatalogueIndex& catalogueIndex() const { return m_index; }
    // How many field rows and byte runs there are.
    int changeCount() const;

    // Compares anew: after an open, or another reference.
    void refresh();

protected:
    int groupCount() const override;
    int keyAt(int row) const override { return groupAt(row); }
    int rowOfKey(int key) const override { return groupRow(key); }
    int childCount(int key) const override { return m_groups.at(key).size(); }
    int columns() const override { return ColumnCount; }

private:
    // Lays the catalogue over the image anew, after its pointers changed.
    void reindex();
    // Compares the bytes an edit changed, and only those.
    void follow(const ByteRanges& ranges);
    void followCell(int cell);
    void followOtherBytes(const ByteRange& range);
    // The Before and Now values of rows first..last of a group changed.
    void valuesChanged(int group, int first, int last, bool wholeRows = false);

    static constexpr int NoGroup = -1;
    using Run = Differences::Run;
    // A group's rows: cell indices for a table, runs for "Other bytes".
    struct Group
    {
        QVector<int> cells;
        QVector<Run> runs;
        int size() const { return cells.size() + runs.size(); }
    };
    int otherGroup() const { return m_groups.size() - 1; }
    // The position of group `group` among the groups shown, or -1.
    int groupRow(int group) const;
    int groupAt(int row) const;
    template <typename T>
    void update(int group, QVector<T>& rows, const QVector<T>& next);
    void showGroup(int group, bool shown);

    GameImage& m_image;
    CatalogueIndex m_index;
    QVector<Group> m_groups; // one per table, then "Other bytes"
    QVector<bool> m_shown;
};
