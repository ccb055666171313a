#pragma once

#include "core/edit.h"
#include "core/fieldcodec.h"
#include "core/pointertable.h"
#include "core/release.h"
#include "core/translations.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <bitset>

// What every byte of the game's tables means, as data: for each release a list of
// tables; a table has its records (how many, each one's name, and where it lies, which
// may mean following a pointer) and its fields. Editor windows build their lists from
// their table's fields; the Changes window, patches, the grid, find, the check, mods and
// the command line only ever read the catalogue.

// Which values of a field look like the game's own, for the example images: from `low` to
// `high` in steps of `step` (numbers for a field of numbers, codes for a list of labels),
// rising from the first record to the last where `rising` (levels that grow stage by stage);
// `none` in a hundred records hold the code `noneCode` instead. All zero: any item.
struct Typical
{
    int low = 0;
    int high = 0;
    int step = 1;
    bool rising = false;
    int none = 0;
    int noneCode = 0;

    bool any() const { return low == 0 && high == 0; }
};

// One field of a record.
struct CatalogueField
{
    CatalogueField() = default;
    CatalogueField(const char* control, const Text& caption, const FieldCodec* codec, const QVector<Place>& places)
        : control(control), caption(caption.shown), codec(codec), places(places), id(caption.id), name(caption.shown)
    {
    }

    // The objectName of the control that shows it in its window. Where each record has
    // controls of their own, "%1" stands for the record's number, from 1.
    const char* control = nullptr;
    QString caption;                   // its caption as the window shows it ("Class of Unit 2")
    const FieldCodec* codec = nullptr; // what its bytes mean
    QVector<Place> places;   // where its bytes lie, counted from the record's key
    int key = 0;             // which of the record's keys: 0, or 1 for a second stretch

    // Where its window lays it out: a frame or a slot, and a column in it; and the
    // objectName of its caption, where the window shows one beside it.
    int group = 0;
    int column = 0;
    const char* captionId = nullptr;
    // How it is named, unique within its table (its caption, unless another field of the
    // table has the same one): `id` in files (mods, CSV headers, rules, quarvel diff, the
    // journal), never translated; `name` as windows show it (the grid's column, Find,
    // Changes, the history), translated.
    QString id;
    QString name;
    Typical typical;
    // What it means in the game, for its tooltip.
    QString about;

    CatalogueField& named(const Text& unique) { id = unique.id; name = unique.shown; return *this; }
    CatalogueField& laidOut(int inGroup, int inColumn = 0) { group = inGroup; column = inColumn; return *this; }
    CatalogueField& captionedBy(const char* objectName) { captionId = objectName; return *this; }
    CatalogueField& usually(const Typical& values) { typical = values; return *this; }
    CatalogueField& means(const QString& text) { about = text; return *this; }
    CatalogueField& secondKey() { key = 1; return *this; }

    // The objectName of its control while record `record` shows.
    QString controlName(int record) const;
};

// A field of a list of labels or numbers, one byte at base + stride × key.
CatalogueField byteField(const char* control, const Text& caption, const LabelTable& table, qint64 base,
                         qint64 stride = 1);

// The catalogue's own words (its names, captions and tooltips), marked where they are
// written with QT_TRANSLATE_NOOP("Catalogue", ...), in both forms.
inline Text catalogueText(const char* source)
{
    return Text::of("Catalogue", source);
}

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

// Records that are lists found through a pointer table: the pointers, how many slots
// (fields 0..slots-1) a list has at most, and the code that ends a list.
struct ListShape
{
    PointerTable pointers;
    int slotCount;
    int end;
    // Where the lists lie: from the pointers' zero to where the last list ends.
    ByteRange area() const { return {pointers.base, pointers.lastEnd - pointers.base}; }
};

class CatalogueTable
{
public:
    CatalogueTable(Release release, const Text& name, QVector<CatalogueField> fields);
    virtual ~CatalogueTable() = default;
    CatalogueTable(const CatalogueTable&) = delete;
    CatalogueTable& operator=(const CatalogueTable&) = delete;

    Release release() const { return m_release; }
    // "Shops", "Starting Unit Formations"...: how files name the table (never translated),
    // and how windows show it.
    const QString& id() const { return m_name.id; }
    const QString& name() const { return m_name.shown; }
    // Other ids the table was known by, still read and never written ("Starting Units").
    const QStringList& aliases() const { return m_aliases; }
    void alsoKnownAs(const QString& id) { m_aliases << id; }
    // Whether `name` names the table: its id, an alias or its name, in any capitals.
    bool isNamed(const QString& name) const;
    const QVector<CatalogueField>& fields() const { return m_fields; }
    // The field whose control is named `control`, or -1.
    int fieldIndex(const QString& control) const;
    // The field named `name` in any capitals, by its id or as shown, or -1.
    int fieldNamed(const QString& name) const;

    virtual int recordCount() const = 0;
    // Its name as the editor's selector shows it ("Tundra", "01 - Fighter"), and as files
    // name it.
    virtual Text record(int record) const = 0;
    QString recordName(int record) const { return this->record(record).shown; }
    QString recordId(int record) const { return this->record(record).id; }
    virtual RecordPlace locate(const QByteArray& image, int record) const = 0;
    // The bytes every record's place is read from (pointer tables); empty for tables of
    // records at fixed offsets.
    virtual ByteRanges structure() const { return {}; }
    // One past the last byte the table needs wherever its pointers lead: how long a file of
    // the release must be.
    virtual qint64 end() const = 0;
    // For tables of lists found through pointers: their shape; nullptr for the others.
    virtual const ListShape* lists() const { return nullptr; }

    // The bytes of one field of one record, or an empty array when the record is not
    // found or lacks the field.
    QByteArray read(const QByteArray& image, const RecordPlace& place, int field) const;
    // The field's value as the editor's list shows it (label, number, or the no-label
    // placeholder); empty when the record is not found or lacks the field.
    QString text(const QByteArray& image, const RecordPlace& place, int field) const;
    // How one edit of this table is named in the history: "Class of Unit 2, Tundra".
    Text stepName(int record, int field) const;

protected:
    // A place for a record whose every field lies at `key` (and `key2`), refused when a
    // byte lies beyond the image.
    RecordPlace placeAt(const QByteArray& image, qint64 key, qint64 key2 = 0) const;
    // Whether every byte of the place's fields lies in the image; sets first and last.
    bool fits(const QByteArray& image, RecordPlace& place) const;

private:
    Release m_release;
    Text m_name;
    QStringList m_aliases;
    QVector<CatalogueField> m_fields;
};

// A table of records at fixed offsets: each record has its name and its key.
class FixedTable : public CatalogueTable
{
public:
    struct Record
    {
        Text name;
        qint64 key;
    };
    FixedTable(Release release, const Text& name, QVector<CatalogueField> fields, QVector<Record> records);
    int recordCount() const override { return m_records.size(); }
    Text record(int record) const override { return m_records.at(record).name; }
    RecordPlace locate(const QByteArray& image, int record) const override;
    qint64 end() const override;

private:
    QVector<Record> m_records;
};

// Every table of a release, in the order of the Tools menu: those the program's editors
// registered as it started.
const QVector<const CatalogueTable*>& catalogue(Release release);
// Registers a table of every release (the function that makes it), after those registered
// before it. The program registers its editors' tables once, before anything reads the
// catalogue; the tables are made when it is first read.
void registerTable(const CatalogueTable& (*table)(Release));
// The table of a release named `name` (its id, an old id or its name) in any capitals, or
// nullptr.
const CatalogueTable* catalogueTable(Release release, const QString& name);

// How the program names a field, a record or a finding to the user, whatever it shows:
// "Shops — Tundra — Item 3", then ": " and `value` when there is one. Parts left empty are
// left out.
QString fieldPath(const QString& table, const QString& record, const QString& field = QString(),
                  const QString& value = QString());

// A field's tooltip: what it means in the game, the values it takes, and, for the record
// shown, where it lies in the file ("0x11E035, 1 byte"), for those who check with a hex
// editor. Without offsets, the first two alone.
QString fieldTip(const CatalogueField& field, const QVector<qint64>& offsets = {});
