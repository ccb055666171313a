#pragma once

#include <QVector>
#include <QWidget>

class CatalogueTable;
class Document;
class FieldBinder;
class QComboBox;
struct RecordPlace;

// What every editor window has: the document it edits, one binder over its fields, and one
// way to show a record.
//
// A window is a view of the image. Choosing a record finds its place and shows it through
// the binder, then lets the window make its own display decisions (which frame, how many
// slots, which view); a record that cannot be shown is refused with a message that says
// why, and the window is left with no record. A change of the bytes the place was read
// from shows the record again, silently; a change of the record's bytes refills just those
// controls (the binder does that).
class EditorWindow : public QWidget
{
    Q_OBJECT
public:
    EditorWindow(Document& document, const char* name, QWidget* parent);

    // Shows record `record` of `table` as if the user had chosen it in the selectors, and
    // puts the keyboard focus on the control of field `field` (an id). False when the
    // window does not show that table.
    bool openRecord(const CatalogueTable& table, int record, const QString& field);
    // The table whose record shows, or else the first the window shows.
    const CatalogueTable* tableShown() const { return m_table ? m_table : m_tables.value(0); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The tables whose records the window shows, in the order its selector lists them.
    void showTables(const QVector<const CatalogueTable*>& tables);
    // A selector of every record of those tables, by name, nothing selected: a choice in it
    // chooses the record.
    QComboBox* recordSelector(const char* name);
    // The user chose a record: it shows, or is refused.
    void choose(const CatalogueTable& table, int record);
    // The table and record of row `row` of the record selector.
    std::pair<const CatalogueTable*, int> recordAt(int row) const;

    // The window's own display decisions, after the binder showed a record found at
    // `place`; and when no record shows (none chosen yet, or it cannot be shown now).
    virtual void display(const CatalogueTable& table, int record, const RecordPlace& place);
    virtual void displayNone() {}
    // A choice in the record selector; by default it chooses that record.
    virtual void selectorChose(int row);
    // Puts the selectors on a record without their signals, as a choice there would.
    virtual void selectRecord(const CatalogueTable& table, int record);
    // After a refusal: the selectors show no record.
    virtual void deselect(const CatalogueTable& table, int record);

    // Selects `row` in a selector as the user's choice would, without its signal.
    static void select(QComboBox* selector, int row);
    // Focuses the control of `field` when it shows.
    void focusField(const QString& field);

    Document& m_document;
    FieldBinder* m_fields;

private:
    // Shows the current record: as the user's choice, or again after its place changed.
    void showCurrent(bool chosen);
    void refuse(const CatalogueTable& table, int record, const RecordPlace& place);

    QVector<const CatalogueTable*> m_tables;
    QComboBox* m_selector = nullptr;
    const CatalogueTable* m_table = nullptr;
    int m_record = -1;
};
