#pragma once

#include "core/catalogue.h"

#include <QObject>
#include <QVector>

#include <memory>
#include <vector>

class CaptionMark;
class ChangeTracker;
class Document;
class FieldControl;
class HistoryKeys;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QWidget;

// Ties the controls of a window to the fields of the record it shows. Showing a record
// fills every control from the image and never writes; only the user's choice writes, as
// one step of the history named after the field and the record. The binder keeps its
// controls showing the image's bytes: when an edit (an undo, another window) changes
// bytes of the record shown, it refills just those controls.
//
// It marks what differs from the file compared with: a control whose field changed carries
// the property `changed` (true), its tooltip begins with the value it had ("Was 05 - Black
// Knight in MAIN.EXE as opened"), and its caption is drawn bold; its context menu reverts
// the field, or the whole record.
class FieldBinder : public QObject
{
    Q_OBJECT
public:
    explicit FieldBinder(Document& document, QObject* parent = nullptr);
    ~FieldBinder() override;

    // Creates the control of `field`: a list of its items, or a number box for a number.
    // Named after the field; nothing selected; disabled until a record is shown.
    QWidget* create(const CatalogueField& field, QWidget* parent);
    QComboBox* createList(const CatalogueField& field, QWidget* parent);

    // Shows record `record` of `table` at `place`: the controls of the fields it has are
    // filled and enabled, the others emptied and disabled.
    void show(const CatalogueTable& table, int record, const RecordPlace& place);
    // Record `record` cannot be shown now (its pointers lead out of the file): every control
    // empty and disabled, but the bytes the place was read from still watched, so that the
    // record shows again when they change back (an undo).
    void showMissing(const CatalogueTable& table, int record, const RecordPlace& place);
    // No record: every control empty and disabled.
    void clear();
    // Whether the control shows a field of the record.
    bool isShown(const QWidget* control) const;
    // The control of the field `id`, or nullptr.
    QWidget* control(const QString& id) const;

    // Finds the caption of every control, keeping room for it in bold: once the window has
    // laid its controls out, before it first shows.
    void findCaptions();
    // `widget` shows the field `id` too (the formation chart): it is marked with its control.
    void markAlso(const QString& id, QWidget* widget);
    // The reference's bytes of the field a control shows, when they differ from the
    // image's; empty otherwise.
    QByteArray referenceBytes(const QWidget* control) const;
    // Sets the field, or every field of the record shown, back to the reference, as one step.
    void revertField(const QWidget* control);
    void revertRecord();

signals:
    // Bytes the record's place was read from (a pointer) changed, or the whole image was
    // replaced: the window finds the record again and shows it.
    void placeChanged();
    // A control shows a value anew (a record shown, an edit, an undo), signals of its own
    // blocked or not.
    void filled(QWidget* control);
    // A control's mark came or went.
    void marked(QWidget* control, bool changed);

private:
    struct Binding
    {
        std::unique_ptr<FieldControl> control;
        QString id; // the field's id: its control's name, "%1" standing for the record
        int field = -1; // in the table shown, or -1 when inactive
        QVector<qint64> offsets;
        QString tip;              // what the field means and where it lies
        QLabel* caption = nullptr;
        QVector<QWidget*> also;   // other widgets that show the field
        bool changed = false;
    };
    QWidget* add(std::unique_ptr<FieldControl> control, const CatalogueField& field);
    QByteArray read(const Binding& binding) const;
    void fill(Binding& binding);
    void store(int binding, const QByteArray& bytes, bool typing);
    void refresh(const ByteRanges& ranges);
    // The cell of the tracker a binding shows, or -1.
    int cellOf(const Binding& binding) const;
    // Marks every control (and caption) anew, or the controls of some cells.
    void markAll();
    void mark(Binding& binding);
    void markCaptions();
    void addReverts(int binding, QMenu* menu);

    Document& m_document;
    ChangeTracker& m_tracker;
    HistoryKeys* m_historyKeys;
    std::vector<Binding> m_bindings;
    const CatalogueTable* m_table = nullptr;
    int m_tableIndex = -1; // the table's among the tracker's
    int m_record = -1;
    bool m_captionsFound = false;
    // Each caption found, with the bindings it names (a row label names several).
    struct Caption
    {
        QLabel* label;
        CaptionMark* mark;
        std::vector<int> bindings;
    };
    std::vector<Caption> m_captions;
    RecordPlace m_place;
    int m_writing = -1; // the binding whose choice is being written
};
