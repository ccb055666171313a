#pragma once

#include "core/catalogueindex.h"
#include "core/translations.h"

#include <QHash>
#include <QObject>
#include <QVector>

class Document;
class FieldWriter;

// Which fields of the open image differ from its reference (the file as opened, or the file
// chosen with Compare With), for every window that marks them: the editors, the grid, Find.
// One per document, shared, following every change of the image at the cost of the bytes
// changed.
class ChangeTracker : public QObject
{
    Q_OBJECT
public:
    // The tracker of `document`, made the first time it is asked for. Whoever watches the
    // image and asks the tracker in turn asks for it before watching the image, so that the
    // tracker has followed a change before they hear of it.
    static ChangeTracker& of(Document& document);

    const CatalogueIndex& catalogueIndex() const { return m_index; }
    // The position of `table` among the index's tables, or -1.
    int tableIndex(const CatalogueTable& table) const;

    // The index's cell of a field of a record (its position in its table's fields), or -1
    // when the record does not lie in the image or lacks the field.
    int cellOf(int table, int record, int field) const;
    // The cells of a record, ascending; none when it does not lie in the image.
    QVector<int> cellsOf(int table, int record) const;
    bool isChanged(int cell) const { return cell >= 0 && cell < m_changed.size() && m_changed.at(cell); }
    bool isChanged(int table, int record, int field) const { return isChanged(cellOf(table, record, field)); }
    // How many fields of a record differ.
    int changedFields(int table, int record) const;

    // The value of a cell in the reference, as its control shows it ("05 - Black Knight",
    // "17", "0x9A (no label)").
    QString referenceText(int cell) const;
    // What a changed cell's tooltip begins with: "Was 05 - Black Knight in MAIN.EXE as
    // opened", or "…in OTHER.EXE" for a file compared with.
    QString wasText(int cell) const;

    // The edit that sets cells back to their values in the reference, each field alone
    // (half a byte goes back, the other half stays); empty when nothing differs.
    Edit revert(const QVector<int>& cells) const;
    // Sets a field, or every field of a record, back to the reference as one step of the
    // document's history; false when it does not differ.
    bool revertField(int table, int record, int field);
    bool revertRecord(int table, int record);
    // How a revert is named in the history: "Revert Class of Unit 2, Tundra" for a field,
    // "Revert Tundra" for a record.
    static Text revertFieldName(const CatalogueTable& table, int record, int field);
    static Text revertRecordName(const CatalogueTable& table, int record);
    // Writes the reference's value of `cell` over `writer`'s bytes: the Changes window's
    // Revert and the editors' and grid's reverts all go through here.
    static void revertCell(const CatalogueIndex& index, int cell, const QByteArray& reference, FieldWriter& writer);

    // Whether the marks follow each change of the image (they do unless turned off). Off,
    // they stay as they were, which is what the bench measures an edit without marks by;
    // on again, the whole image is compared anew.
    void setFollowing(bool following);

signals:
    // Fields whose mark came or went (cells, ascending).
    void marksChanged(const QVector<int>& cells);
    // Every mark may be another now: a new reference, a file opened, records moved.
    void reset();

private:
    explicit ChangeTracker(Document& document);
    void reindex();
    void compareAll();
    void follow(const ByteRanges& ranges);

    Document& m_document;
    bool m_following = true;
    CatalogueIndex m_index;
    QVector<bool> m_changed;               // by cell
    QVector<QVector<int>> m_firstCell;     // by table, by record: its first cell, or -1
    QVector<QVector<int>> m_changedFields; // by table, by record
    mutable QHash<int, QString> m_wasTexts; // by cell, as asked for: the reference changes only with a reset
    // What the marks were last compared with.
    struct Compared
    {
        QByteArray bytes;
        QString path;
    };
    Compared m_compared;
};
