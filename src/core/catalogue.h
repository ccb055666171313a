#pragma once

#include "core/edit.h"
#include "core/fieldcodec.h"
#include "core/release.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <bitset>

// What every byte of the game's tables means, as data: for each release a list of
// tables; a table has its records (how many, each one's name, and where it lies, which
// may mean following a pointer) and its fields. Editor windows build their lists from
// their table's fields; the Changes window, patches, the grid, find, the check and the
// command line only ever read the catalogue.

// One field of a record.
struct CatalogueField
{
    const char* id;          // the objectName of the control that shows it in its window
    QString caption;         // its caption as the window shows it ("Class of Unit 2")
    const FieldCodec* codec; // what its bytes mean
    QVector<Place> places;   // where its bytes lie, counted from the record's key
    int key = 0;             // which of the record's keys: 0, or 1 for a second stretch
};

// Where one record lies in one image.
struct RecordPlace
{
    static constexpr int MaxFields = 64;
    enum class Status {
        Found,         // every byte of its fields lies in the image
        BeyondImage,   // some lie beyond its end: `first`..`last` say which bytes it needs
        InPointerTable // a pointer leads into one of the game's pointer tables
    };

    Status status = Status::Found;
    qint64 keys[2] = {0, 0};
    std::bitset<MaxFields> fields; // the fields this record has
    qint64 first = 0;              // the bytes it needs, for a refusal
    qint64 last = 0;
    ByteRanges readFrom;           // bytes the place was read from (pointers): when they
                                   // change, the record may lie elsewhere

    bool found() const { return status == Status::Found; }
    bool has(int field) const { return field >= 0 && field < MaxFields && fields.test(size_t(field)); }
    // The offsets of a field's bytes, in the codec's order.
    QVector<qint64> offsets(const CatalogueField& field) const;
};

class CatalogueTable
{
public:
    CatalogueTable(Release release, QString name, const char* window, QVector<CatalogueField> fields);
    virtual ~CatalogueTable() = default;
    CatalogueTable(const CatalogueTable&) = delete;
    CatalogueTable& operator=(const CatalogueTable&) = delete;

    Release release() const { return m_release; }
    // "Shops", "Enemy Formations"...: how the program names the table to the user.
    const QString& name() const { return m_name; }
    // The objectName of the editor window that shows its records.
    const char* window() const { return m_window; }
    const QVector<CatalogueField>& fields() const { return m_fields; }
    // The field whose control is named `id`, or -1.
    int fieldIndex(const QString& id) const;

    virtual int recordCount() const = 0;
    // Its name as the editor's selector shows it ("Tundra", "01 - Fighter").
    virtual QString recordName(int record) const = 0;
    virtual RecordPlace locate(const QByteArray& image, int record) const = 0;
    // The bytes every record's place is read from (pointer tables); empty for tables of
    // records at fixed offsets.
    virtual ByteRanges structure() const { return {}; }
    // One past the last byte the table needs wherever its pointers lead: how long a file of
    // the release must be.
    virtual qint64 end() const = 0;

    // The bytes of one field of one record, or an empty array when the record is not
    // found or lacks the field.
    QByteArray read(const QByteArray& image, const RecordPlace& place, int field) const;
    // The field's value as the editor's list shows it (label, number, or the no-label
    // placeholder); empty when the record is not found or lacks the field.
    QString text(const QByteArray& image, const RecordPlace& place, int field) const;
    // How one edit of this table is named in the history: "Class of Unit 2, Tundra".
    QString stepName(int record, int field) const;

protected:
    // A place for a record whose every field lies at `key` (and `key2`), refused when a
    // byte lies beyond the image.
    RecordPlace placeAt(const QByteArray& image, qint64 key, qint64 key2 = 0) const;
    // Whether every byte of the place's fields lies in the image; sets first and last.
    bool fits(const QByteArray& image, RecordPlace& place) const;

private:
    Release m_release;
    QString m_name;
    const char* m_window;
    QVector<CatalogueField> m_fields;
};

// A table of records at fixed offsets: each record has its name and its key.
class FixedTable : public CatalogueTable
{
public:
    struct Record
    {
        QString name;
        qint64 key;
    };
    FixedTable(Release release, QString name, const char* window, QVector<CatalogueField> fields,
               QVector<Record> records);
    int recordCount() const override { return m_records.size(); }
    QString recordName(int record) const override { return m_records.at(record).name; }
    RecordPlace locate(const QByteArray& image, int record) const override;
    qint64 end() const override;

private:
    QVector<Record> m_records;
};

// Every table of a release, in the order the program lists them. Defined by the program
// (the editors' tables), so this folder needs none of them.
const QVector<const CatalogueTable*>& catalogue(Release release);
// The table named `name` of a release, or nullptr.
const CatalogueTable* catalogueTable(Release release, const QString& name);
