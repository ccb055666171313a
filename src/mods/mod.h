#pragma once

#include "core/release.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

class CatalogueIndex;
struct CatalogueField;

// A mod: what it sets, field by field, named as the program names tables, records and
// fields, with what each field was when the mod was made; and the bytes outside every
// field it changes, which belong to the release it was made from. A mod is read from a
// small TOML file and written to one (modfile.h), or made from two images (a file and the
// same file changed, a patch applied to it, a journal of unsaved edits).
struct Mod
{
    // A value as a mod file holds it: a label, "0x29" for a byte without a label, or an
    // integer for a field of numbers.
    struct Value
    {
        QString text;
        bool integer = false;
        bool operator==(const Value& other) const { return text == other.text && integer == other.integer; }
    };

    // Where in its file something was written, for messages.
    struct Place
    {
        int line = 0;
        int column = 0;
    };

    struct Field
    {
        QString table;
        QString record;
        QString field;
        std::optional<Value> was;
        Value now;
        Place place;       // of the field's name
        Place recordPlace; // of the record's name
        Place tablePlace;  // of the table's name
    };

    struct Bytes
    {
        qint64 offset;
        std::optional<QByteArray> was;
        QByteArray now;
        Place place;
    };

    // The clean game file a mod is edited over, when the mod is a document of its own: its
    // name relative to the mod (or the example of its release), its length and CRC32, and
    // the release it is opened as. Mods applied to a file need none.
    struct Base
    {
        QString file; // empty for the example
        qint64 size = 0;
        quint32 crc32 = 0;
        Release release = Release::Psx;
        bool operator==(const Base& other) const
        {
            return file == other.file && size == other.size && crc32 == other.crc32 && release == other.release;
        }
    };

    // Format 2 may name its base; format 1 never does.
    static constexpr int Format = 2;

    QString path; // the file it was read from, if any
    int format = 1; // written as 2 when it names its base
    Release release = Release::Psx;
    QString title;
    QString author;
    QString description;
    std::optional<Base> base;
    // Whether its file holds comments (which a mod written back does not keep).
    bool comments = false;
    QVector<Field> fields;
    QVector<Bytes> bytes;

    // How the mod is named to the user: its title, or its file's name.
    QString name() const;
    bool isEmpty() const { return fields.isEmpty() && bytes.isEmpty(); }

    // What turns `before` into `after` (images of one length, of `release`): every field
    // whose value differs, in the order of the Tools menu, records in their selector's
    // order, fields in their window's order; then the runs of other bytes that differ,
    // except the SNES header's checksum, which follows the fields wherever a mod goes.
    static Mod between(Release release, const QByteArray& before, const QByteArray& after);
    // The same over an index of `after` already laid out.
    static Mod between(const CatalogueIndex& index, const QByteArray& before, const QByteArray& after);
};

// What a mod says of itself besides its changes.
struct ModProperties
{
    QString title;
    QString author;
    QString description;
    bool operator==(const ModProperties& other) const
    {
        return title == other.title && author == other.author && description == other.description;
    }
    bool operator!=(const ModProperties& other) const { return !(*this == other); }
};

// How a field's bytes are written in a mod: their label, an integer for a field of
// numbers, or "0x29" ("0x00 0x01" for two bytes) where no label stands for them.
Mod::Value modValue(const CatalogueField& field, const QByteArray& bytes);
