/*
 * Builds the catalogue's tables and finds where their records lie in an image. Each field's Place
 * list turns one of the record's two keys into one offset per byte. placeAt marks every field
 * present and lets fits measure the span the fields cover, refusing the place if any byte falls
 * outside the image; read and text then fetch and decode a field only from a found place. Editors
 * hand registerTable one maker function per table, and catalogue() calls each maker once per
 * release on first use and keeps the results. fieldPath and fieldTip format what the user sees.
 */
#include "core/catalogue.h"
#include "core/hex.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

// Each Place of the field maps the key the field picks (0, or 1 after secondKey) to one offset, so
// a two-byte field yields two offsets.
QVector<qint64> RecordPlace::offsets(const CatalogueField& field) const
{
    QVector<qint64> at;
    at.reserve(field.places.size());
    for (const Place& place : field.places)
        at.append(place.at(keys[field.key]));
    return at;
}

// With a pattern such as "unit%1", record 0 names "unit1"; a pattern without %1 is one control
// shared by every record.
QString CatalogueField::controlName(int record) const
{
    const QString pattern = QString::fromLatin1(control);
    return pattern.contains(QLatin1String("%1")) ? pattern.arg(record + 1) : pattern;
}

// A single Place, since the field is one byte wide; the field keeps only the codec's address.
CatalogueField byteField(const char* control, const Text& caption, const LabelTable& table, qint64 base, qint64 stride)
{
    return CatalogueField{control, caption, &byteCodec(table), {Place{base, stride}}};
}

CatalogueTable::CatalogueTable(Release release, const Text& name, QVector<CatalogueField> fields)
    : m_release(release), m_name(name), m_fields(std::move(fields))
{
    // A record's present fields are bits of a MaxFields-wide bitset, so no table may have more
    // fields; each field needs one place per byte its codec reads, because read sizes its result
    // by the places.
    Q_ASSERT(m_fields.size() <= RecordPlace::MaxFields);
    for (const CatalogueField& field : m_fields)
        Q_ASSERT(field.places.size() == field.codec->width());
    // People name fields in mods, rules and CSV headers: no two alike.
    for (int i = 0; i < m_fields.size(); ++i)
        for (int j = 0; j < i; ++j)
            Q_ASSERT(m_fields.at(i).id.compare(m_fields.at(j).id, Qt::CaseInsensitive) != 0);
}

// Case is ignored for ids, aliases and the shown name alike, so a name written under one language
// still finds the table under another.
bool CatalogueTable::isNamed(const QString& name) const
{
    if (id().compare(name, Qt::CaseInsensitive) == 0 || this->name().compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const QString& alias : m_aliases)
        if (alias.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The first match wins, and every id is tried before any shown name, so a translated name that
// equals another field's id resolves to that id's field.
int CatalogueTable::fieldNamed(const QString& name) const
{
    // By the id files carry first; as windows show it, in a translated Quarvel.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).id.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Case-sensitive, against the pattern as written: a control name containing %1 matches only in its
// unexpanded form.
int CatalogueTable::fieldIndex(const QString& control) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (control == QLatin1String(m_fields.at(i).control))
            return i;
    return -1;
}

// One byte outside the image empties the whole result rather than returning part of it; bytes come
// back in the order of the field's places.
QByteArray CatalogueTable::read(const QByteArray& image, const RecordPlace& place, int field) const
{
    if (!place.found() || !place.has(field))
        return {};
    const CatalogueField& f = m_fields.at(field);
    QByteArray bytes(f.places.size(), '\0');
    for (int i = 0; i < f.places.size(); ++i) {
        const qint64 at = f.places.at(i).at(place.keys[f.key]);
        if (at < 0 || at >= image.size())
            return {};
        bytes[i] = image.at(at);
    }
    return bytes;
}

// The codec is only ever given a non-empty read, so an unreadable field shows as an empty string.
QString CatalogueTable::text(const QByteArray& image, const RecordPlace& place, int field) const
{
    const QByteArray bytes = read(image, place, field);
    return bytes.isEmpty() ? QString() : m_fields.at(field).codec->text(bytes);
}

// The field's name keeps both its id and its shown form, so the step is named in both; field
// "Class of Unit 2" of record "Tundra" gives "Class of Unit 2, Tundra".
Text CatalogueTable::stepName(int record, int field) const
{
    const CatalogueField& named = m_fields.at(field);
    return Text::of("Catalogue", QT_TRANSLATE_NOOP("Catalogue", "%1, %2")).arg(Text(named.id, named.name), this->record(record));
}

// `any` makes the first offset seen set both bounds, so values the caller left in first and last
// are overwritten. Bounds keep growing after a byte falls outside, so a refusal reports the whole
// span needed. A place with no present fields keeps its bounds and fits.
bool CatalogueTable::fits(const QByteArray& image, RecordPlace& place) const
{
    bool inside = true;
    bool any = false;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!place.has(i))
            continue;
        for (const qint64 at : place.offsets(m_fields.at(i))) {
            if (!any || at < place.first)
                place.first = at;
            if (!any || at > place.last)
                place.last = at;
            any = true;
            if (at < 0 || at >= image.size())
                inside = false;
        }
    }
    return inside;
}

// Every field is marked present; the status stays Found unless fits finds a byte outside the
// image.
RecordPlace CatalogueTable::placeAt(const QByteArray& image, qint64 key, qint64 key2) const
{
    RecordPlace place;
    place.keys[0] = key;
    place.keys[1] = key2;
    for (int i = 0; i < m_fields.size(); ++i)
        place.fields.set(size_t(i));
    if (!fits(image, place))
        place.status = RecordPlace::Status::BeyondImage;
    return place;
}

FixedTable::FixedTable(Release release, const Text& name, QVector<CatalogueField> fields, QVector<Record> records)
    : CatalogueTable(release, name, std::move(fields)), m_records(std::move(records))
{
}

RecordPlace FixedTable::locate(const QByteArray& image, int record) const
{
    return placeAt(image, m_records.at(record).key);
}

// Against an empty image every place is refused yet still gets its `last`, so the largest last + 1
// is the length a file must reach: lasts 0x1F and 0x3F give 0x40. With no records the result is 0.
qint64 FixedTable::end() const
{
    qint64 end = 0;
    for (const Record& record : m_records)
        end = qMax(end, placeAt(QByteArray(), record.key).last + 1);
    return end;
}

namespace {

// A function-local static, so it is built on first use even when registration runs during another
// file's static initialisation.
QVector<const CatalogueTable& (*)(Release)>& registered()
{
    static QVector<const CatalogueTable& (*)(Release)> tables;
    return tables;
}

} // namespace

// Registration order becomes the order catalogue() lists the tables in.
void registerTable(const CatalogueTable& (*table)(Release))
{
    registered().append(table);
}

const QVector<const CatalogueTable*>& catalogue(Release release)
{
    // Made on first use, once the translations are installed: the names the tables show are
    // those of the language of the run.
    static const auto made = [](Release of) {
        // Only a debug build stops here; once made, the lists are never rebuilt.
        Q_ASSERT_X(!registered().isEmpty(), "catalogue", "no editor registered its tables yet");
        QVector<const CatalogueTable*> tables;
        // Only the address of each returned table is kept, so the table must live for the rest of
        // the run.
        for (const auto table : registered())
            tables.append(&table(of));
        return tables;
    };
    // Both releases are made on the first call, whichever one is asked for, so a table registered
    // after that call appears in neither.
    static const QVector<const CatalogueTable*> psx = made(Release::Psx);
    static const QVector<const CatalogueTable*> snes = made(Release::Snes);
    return release == Release::Psx ? psx : snes;
}

// The first table in catalogue order whose id, alias or name matches is returned.
const CatalogueTable* catalogueTable(Release release, const QString& name)
{
    for (const CatalogueTable* table : catalogue(release))
        if (table->isNamed(name))
            return table;
    return nullptr;
}

QString fieldPath(const QString& table, const QString& record, const QString& field, const QString& value)
{
    // Made in one string: a list of differences names tens of thousands of them.
    QString path;
    // The 8 extra characters cover two " — " separators of three characters and ": " of two; table
    // "Shops", record "Tundra", an empty field and value "5" give "Shops — Tundra: 5".
    path.reserve(table.size() + record.size() + field.size() + value.size() + 8);
    for (const QString* part : {&table, &record, &field}) {
        if (part->isEmpty())
            continue;
        if (!path.isEmpty())
            path += QStringLiteral(" — ");
        path += *part;
    }
    if (!value.isEmpty())
        path += QStringLiteral(": ") + value;
    return path;
}

QString fieldTip(const CatalogueField& field, const QVector<qint64>& offsets)
{
    const FieldCodec& codec = *field.codec;
    QStringList lines;
    if (!field.about.isEmpty())
        lines << field.about;
    // A number codec's range is fixed text rather than read from the codec; a numeric one shows
    // its first and last labels, and a list of labels also gives its row count.
    if (codec.isNumber())
        lines << QObject::tr("A number from 0 to 65535.");
    else if (codec.isNumeric())
        lines << QObject::tr("A number from %1 to %2.").arg(codec.label(0), codec.label(codec.rowCount() - 1));
    else if (codec.rowCount() > 0)
        lines << QObject::tr("One of %1 labels, from \"%2\" to \"%3\".")
                     .arg(codec.rowCount())
                     .arg(codec.label(0), codec.label(codec.rowCount() - 1));
    // Offsets are counted as distinct bytes and the lowest one is shown, so a byte listed twice
    // counts once.
    if (!offsets.isEmpty()) {
        const qint64 first = *std::min_element(offsets.begin(), offsets.end());
        QSet<qint64> bytes(offsets.begin(), offsets.end());
        lines << QCoreApplication::translate("Catalogue", "In the file: %1, %n bytes.", nullptr, int(bytes.size())).arg(hex(first));
    }
    return lines.join(QLatin1Char('\n'));
}
