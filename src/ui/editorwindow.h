#pragma once

#include <QWidget>

class CatalogueTable;
class Document;
class FieldBinder;
class QComboBox;

// What every editor window has: the document it edits, one binder over its fields, and a
// way to be opened at a record (from the Changes window, the grid, find).
//
// A window is a view of the image. It has one way to show its record: find the record's
// place, make every display decision (how many slots, which view, which frame) and fill
// its controls, never writing. Choosing a record shows it; a change of the bytes the
// place was read from shows it again, silently; a change of the record's bytes refills
// just those controls (the binder does that).
class EditorWindow : public QWidget
{
    Q_OBJECT
public:
    EditorWindow(Document& document, const char* name, QWidget* parent);

    // Shows record `record` of `table` as if the user had chosen it in the selectors, and
    // puts the keyboard focus on the control of field `field` (an id). False when the
    // window does not show that table.
    virtual bool openRecord(const CatalogueTable& table, int record, const QString& field) = 0;

protected:
    // Selects `row` in a selector as the user's choice would, without its signal.
    static void select(QComboBox* selector, int row);
    // Focuses the control of `field` when it shows.
    void focusField(const QString& field);

    Document& m_document;
    FieldBinder* m_fields;
};
