#pragma once

#include <QObject>
#include <QVector>

class CatalogueTable;
class QComboBox;
class QWidget;

// How an editor window's user picks a record: a small adapter over the window's selector
// controls (a list of every record, an editable box, two lists for a stage and a group). It
// reports the user's choice, and shows the record the window shows (or none) without
// reporting anything. Choosing, showing and refusing a record are the editor window's, the
// same for every kind of selector.
class RecordSelector : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Puts the controls on `record` of `table`, as the user's choice there would, without
    // their signals.
    virtual void select(const CatalogueTable& table, int record) = 0;
    // `record` of `table` was refused: the controls show no record chosen.
    virtual void deselect(const CatalogueTable& table, int record) = 0;
    // The control the keyboard starts on.
    virtual QWidget* first() const = 0;
    // `changedFields` fields of `record` of `table` differ from the file compared with: an
    // item that stands for a record holding a change is drawn bold, with how many changed
    // as its tooltip ("3 fields changed"); its text stays as it is.
    virtual void mark(const CatalogueTable& table, int record, int changedFields) = 0;

protected:
    // Marks row `row` of `list` so.
    static void markItem(QComboBox* list, int row, int changedFields);

signals:
    // The user chose `record` of `table`.
    void chosen(const CatalogueTable& table, int record);
    // For a moment the window is to show no record (a message about the choice shows).
    void cleared();
};

// The plain kind: one fixed list of every record of the window's tables, by name, in the
// order of the tables given.
class ListSelector : public RecordSelector
{
    Q_OBJECT
public:
    ListSelector(const char* name, const QVector<const CatalogueTable*>& tables, QWidget* parent);

    QComboBox* list() const { return m_list; }
    // The table and record of a row, and the row of a record.
    std::pair<const CatalogueTable*, int> recordAt(int row) const;
    int rowOf(const CatalogueTable& table, int record) const;

    void select(const CatalogueTable& table, int record) override;
    void deselect(const CatalogueTable& table, int record) override;
    QWidget* first() const override;
    void mark(const CatalogueTable& table, int record, int changedFields) override;

private:
    QVector<const CatalogueTable*> m_tables;
    QComboBox* m_list;
    QVector<int> m_marks; // by row: how many fields changed
};
