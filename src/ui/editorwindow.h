#pragma once

#include <QVector>
#include <QWidget>

class CatalogueTable;
class Document;
class FieldBinder;
class QComboBox;
class RecordSelector;
struct RecordPlace;

// What every editor window has: the document it edits, one binder over its fields, a
// record selector, and one way to choose and show a record.
//
// A window is a view of the image. Choosing a record (in the selector, or from another
// window) finds its place and shows it through the binder, then lets the window make its
// own display decisions (which frame, how many slots, which view); a record that cannot be
// shown is refused with a message that says why, and the window is left with no record. A
// change of the bytes the place was read from shows the record again, silently; a change of
// the record's bytes refills just those controls (the binder does that).
class EditorWindow : public QWidget
{
    Q_OBJECT
public:
    // `name` is the window's objectName, `caption` its title, as the editor's row gives them.
    EditorWindow(Document& document, const char* name, const QString& caption, QWidget* parent);

    // Shows record `record` of `table` as if the user had chosen it in the selector, and
    // puts the keyboard focus on the control of field `field` (its control's name). False
    // when the window does not show that table.
    bool openRecord(const CatalogueTable& table, int record, const QString& field);
    // The table whose record shows, or else the first the window shows.
    const CatalogueTable* tableShown() const { return m_table ? m_table : m_tables.value(0); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // The tables whose records the window shows, and the selector its user picks one with
    // (the window owns it).
    void setSelector(RecordSelector* selector, const QVector<const CatalogueTable*>& tables);
    // The plain selector: one list of every record of `tables`, named `name`; its list.
    QComboBox* listSelector(const char* name, const QVector<const CatalogueTable*>& tables);

    // The window's own display decisions, after the binder showed a record found at
    // `place`; and when no record shows (none chosen yet, or it cannot be shown now).
    virtual void display(const CatalogueTable& table, int record, const RecordPlace& place);
    virtual void displayNone() {}

    Document& m_document;
    FieldBinder* m_fields;

private:
    // The user chose a record: it shows, or is refused.
    void choose(const CatalogueTable& table, int record);
    // Shows the current record: as the user's choice, or again after its place changed.
    void showCurrent(bool chosen);
    void refuse(const CatalogueTable& table, int record, const RecordPlace& place);
    // Focuses the control of `field` when it shows.
    void focusField(const QString& field);
    // The selector marks the records that hold a change: all of them anew, or those of
    // some of the tracker's cells.
    void markRecords();
    void markRecordsOf(const QVector<int>& cells);

    QVector<const CatalogueTable*> m_tables;
    RecordSelector* m_selector = nullptr;
    const CatalogueTable* m_table = nullptr;
    int m_record = -1;
};
