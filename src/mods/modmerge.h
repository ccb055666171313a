#pragma once

#include "core/catalogue.h"
#include "core/catalogueindex.h"
#include "mods/modfile.h"

#include <QHash>
#include <QVector>

#include <map>
#include <optional>

// Mods applied together to an image, field by field. For each field a mod sets, with the
// file's value F, the mod's `was` W and `now` N: F equal to N is already done; F equal to W
// (or no W) takes N; any other F is a conflict: the file is not what the mod was made
// against. Fields that two mods set to different values are conflicts too; two mods that
// agree do not conflict. Other bytes go the same way, byte by byte, but only into a file
// of the release the mod was made from.
class ModMerge
{
public:
    ModMerge(const QByteArray& image, Release release);

    // Adds a mod (in the order they apply): every field is looked up in the catalogue of the
    // image's release and every value among its field's labels; what cannot be taken is a
    // problem, named by file, line and column, in the order of the file. Mod files take the
    // exact label, "0x29" for bytes without a label, or an integer for a field of numbers;
    // tables, records and fields are named in any capitals. A mod that moves a list through
    // its pointers (its other bytes) has that list's fields looked up where they now lead. A
    // mod that sets one thing twice, or sets "other bytes" inside a field or over the SNES
    // header's checksum, is refused; so is one that finds a field where an earlier mod found
    // it elsewhere.
    void add(const Mod& mod, QVector<ModFile::Problem>* problems);

    // One field (or other byte) the mods cannot settle alone.
    struct Conflict
    {
        QString table;  // "Neutral Encounters", or "Other bytes"
        QString record; // "Tundra", or the byte's offset
        QString field;  // "Class of Unit 2", or "1 byte"
        QString file;   // its value in the file
        QVector<QString> values; // each mod's value, empty where a mod sets nothing
        int choice;     // the mod whose value wins, or -1 for the file's
    };
    QVector<Conflict>& conflicts() { return m_conflicts; }
    const QVector<Conflict>& conflicts() const { return m_conflicts; }
    // How many bytes of mods of the other release cannot be carried over.
    int foreignBytes() const { return m_foreignBytes; }
    // The mods added, by name (a mod's title, or its file's name where it has none), and
    // the files they were read from.
    const QStringList& names() const { return m_names; }
    const QStringList& paths() const { return m_paths; }

    // Settles every field: conflicts go as chosen. Call once every mod is added.
    void settle();
    // The edit of everything settled, conflicts as chosen; the other bytes of mods of this
    // release only. Records can share bytes (two lists whose pointers overlap): when the
    // values chosen for two of them set one byte two ways, each such byte is a problem and
    // the edit is empty; so is a field the other bytes chosen would move elsewhere than its
    // mod found it, and a field lying where a mod sets other bytes.
    Edit edit(QVector<ModFile::Problem>* problems);
    // How many fields, in how many tables, and how many other bytes the last edit changes.
    int changedFields() const { return m_changedFields; }
    int changedTables() const { return m_changedTables; }
    // "2 fields in 1 table changed", "1 field in 1 table and 3 other bytes changed".
    QString summary() const;

private:
    // What a mod's value stands for, over a field's bytes: an item, or bytes as they are.
    struct Value
    {
        int row = -1;
        QByteArray bytes;
        QByteArray over(const FieldCodec& codec, const QByteArray& current) const;
    };
    struct Setting
    {
        int mod;
        std::optional<Value> was;
        Value now;
        Mod::Place place;
    };
    struct Target
    {
        const CatalogueTable* table;
        int tableIndex;
        int record;
        int field;
        RecordPlace place;
    };
    struct FieldSettings
    {
        Target target;
        QVector<Setting> settings;
        std::optional<Value> result; // once settled
        int conflict = -1;
    };
    // What one mod sets one byte outside every field to. A large patch read as a mod sets a
    // million of them, so they are kept flat, by offset, and grouped once settled.
    struct ByteSetting
    {
        qint64 offset;
        int mod;
        qint16 was; // -1 when the mod says nothing of it
        char now;
    };
    // The settings of one byte: a stretch of m_byteSettings.
    struct ByteSettings
    {
        int first;
        qint16 count;       // one per mod that sets the byte
        qint16 result = -1; // the byte settled, or -1
        int conflict = -1;
    };

    // Looks a field up in `image`: the file with the mod's own other bytes set.
    std::optional<Target> find(const Mod& mod, const Mod::Field& field, const QByteArray& image,
                               QVector<ModFile::Problem>* problems);
    void addFields(const Mod& mod, int index, const QByteArray& located, QVector<ModFile::Problem>* problems);
    // The record the field before lay in, while one mod's fields are looked up in one image:
    // a mod sets a record's fields one after another, and finding a record reads its pointers.
    struct LastPlace
    {
        const CatalogueTable* table = nullptr;
        int record = -1;
        RecordPlace place;
    };
    LastPlace m_lastPlace;
    // Adds a mod's other bytes, refusing any that are among the `fields`.
    void addBytes(const Mod& mod, int index, const CatalogueIndex& fields, QVector<ModFile::Problem>* problems);
    QByteArray withOwnBytes(const Mod& mod);
    // The file with the other bytes the mods chose written; counts them.
    QByteArray withChosenBytes();
    static bool samePlace(const Target& a, const Target& b);
    // Whether a record's place was read from bytes some mod sets outside every field.
    bool readFromOtherBytes(const RecordPlace& place) const;
    // Why `bytes` may not be set as other bytes: they lie beyond the file, inside a field, or
    // over the SNES header's checksum. Empty when they may.
    QString refusal(const Mod::Bytes& bytes, const CatalogueIndex& fields) const;
    std::optional<Value> parse(const Mod& mod, const Mod::Field& field, const Mod::Value& value,
                               const CatalogueField& target, QVector<ModFile::Problem>* problems) const;
    void settleField(FieldSettings& settings);
    void settleByte(ByteSettings& settings);
    // Whether some mod sets the byte at `offset` outside every field, and the first byte at
    // or after `offset` that one sets.
    bool setsByte(qint64 offset) const;
    std::vector<ByteSetting>::const_iterator firstByteFrom(qint64 offset) const;
    QString textOf(const CatalogueField& field, const QByteArray& bytes) const;
    // The value chosen for a byte, conflicts as chosen; -1 where the file's stays.
    int chosen(const ByteSettings& settings) const;
    // The setting of a field that wins, or none when the file's value stays.
    const Setting* chosenSetting(const FieldSettings& settings) const;
    // Why a field may not be written where its mod found it, once the other bytes are
    // `settled`; empty when it may.
    QString misplaced(const Target& target, const QByteArray& settled) const;

    const QByteArray m_image; // a shared copy: callers may pass a temporary
    Release m_release;
    QStringList m_names;
    QStringList m_paths;
    std::optional<CatalogueIndex> m_index; // of the image, to tell field bytes from others
    std::map<std::tuple<int, int, int>, FieldSettings> m_fields; // by table, record, field
    std::vector<ByteSetting> m_byteSettings; // by offset, mods in the order they came
    std::vector<ByteSettings> m_bytes;       // by offset, once settled
    QHash<const CatalogueTable*, QHash<QString, int>> m_records;
    QVector<Conflict> m_conflicts;
    int m_foreignBytes = 0;
    int m_changedFields = 0;
    int m_changedTables = 0;
    int m_changedBytes = 0;
};
