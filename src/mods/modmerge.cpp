/*
 * Merges several mods made for one release into a single edit of a clean file image, and finds
 * where they disagree. Each add() parses one mod's field settings and its other bytes against the
 * catalogue, records them per field in m_fields and per byte in m_byteSettings (kept sorted by
 * offset), and appends any problems sorted by file position. settle() then groups the settings,
 * takes the value where the mods agree, and turns each disagreement into a Conflict whose choice
 * starts at the last mod that set it. edit() writes the chosen other bytes first, then the chosen
 * fields through a FieldWriter, and returns the difference from the clean image; summary() reports
 * the counts edit() left behind.
 */
#include "mods/modmerge.h"

#include <limits>
#include "core/hex.h"

#include "core/fieldwriter.h"
#include "core/snesheader.h"
#include "history/differences.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

namespace {

// The words of this file, in their own context.
struct Words
{
    // Gives Words a static tr() whose context is ModMerge, so the free functions below translate
    // with the class's own strings.
    Q_DECLARE_TR_FUNCTIONS(ModMerge)
};


// "A, B or C".
QString either(const QStringList& texts)
{
    // An empty list gives an empty string and one text gives itself; ["A", "B", "C"] joins all but
    // the last with commas and gives "A, B or C".
    if (texts.size() < 2)
        return texts.value(0);
    return Words::tr("%1 or %2").arg(texts.mid(0, texts.size() - 1).join(QStringLiteral(", ")), texts.last());
}

} // namespace

// m_image is the clean file that every mod is checked and merged against; the catalogue index over
// it is built on the first add().
ModMerge::ModMerge(const QByteArray& image, Release release) : m_image(image), m_release(release) {}

// A row of -1 means the value is already whole bytes (a number or raw bytes); otherwise the
// label's row is encoded over a copy of the field's current bytes, so whatever encode leaves alone
// stays as the file has it.
QByteArray ModMerge::Value::over(const FieldCodec& codec, const QByteArray& current) const
{
    if (row < 0)
        return bytes;
    QByteArray result = current;
    codec.encode(row, result);
    return result;
}

void ModMerge::add(const Mod& mod, QVector<ModFile::Problem>* problems)
{
    // The mod's position in m_names and m_paths; each setting and each Conflict's values refer to
    // the mod by it.
    const int index = int(m_names.size());
    m_names << mod.name();
    m_paths << mod.path;
    // A mod that moves a list through its pointers sets that list's fields where its own
    // other bytes lead, and those other bytes are told from fields there.
    const QByteArray located = withOwnBytes(mod);
    // Stays empty unless this mod's own bytes change the image and the clean index says those
    // ranges move a list; only then is a second index built over the located image.
    std::optional<CatalogueIndex> moved;
    // Built once over the clean image and shared by every later add().
    if (!m_index)
        m_index.emplace(m_release, m_image);
    ByteRanges own;
    for (const Mod::Bytes& bytes : mod.bytes)
        own.append(ByteRange{bytes.offset, bytes.now.size()});
    if (located != m_image && m_index->movedBy(own))
        moved.emplace(m_release, located);
    // Fields are looked up in the image with this mod's own bytes applied, so a list its pointers
    // move is found where the mod leads it.
    addFields(mod, index, located, problems);
    // Bytes are refused against the fields where they lie after this mod's own bytes, which is the
    // moved index when there is one.
    addBytes(mod, index, moved ? *moved : *m_index, problems);
    // In the order of each file, files as they came.
    QStringList files;
    // Files in the order their first problem appears, including problems already in the vector
    // from earlier calls.
    for (const ModFile::Problem& found : *problems)
        if (!files.contains(found.file))
            files << found.file;
    // The sort is stable, so two problems at the same line and column keep the order they were
    // found in.
    std::stable_sort(problems->begin(), problems->end(), [&](const ModFile::Problem& a, const ModFile::Problem& b) {
        return std::tuple(files.indexOf(a.file), a.line, a.column) < std::tuple(files.indexOf(b.file), b.line, b.column);
    });
}

void ModMerge::addFields(const Mod& mod, int index, const QByteArray& located, QVector<ModFile::Problem>* problems)
{
    const auto problem = [&](const Mod::Place& place, const QString& what) {
        problems->append(ModFile::Problem{mod.path, place.line, place.column, what});
    };
    // The record cache in find() holds a place located in one image; each mod looks in its own
    // located image, so the cache must not carry over.
    m_lastPlace = {};
    // Names are matched in any capitals, so one mod can name a field twice.
    std::map<std::tuple<int, int, int>, Mod::Place> named;
    for (const Mod::Field& field : mod.fields) {
        const std::optional<Target> target = find(mod, field, located, problems);
        if (!target)
            continue;
        const CatalogueField& catalogued = target->table->fields().at(target->field);
        const auto path = [&] {
            return fieldPath(target->table->name(), target->table->recordName(target->record), catalogued.name);
        };
        // The key is table, record and field; on a second naming insert fails and earlier points
        // at the first naming, whose line goes into the problem.
        const auto [earlier, first] = named.insert({{target->tableIndex, target->record, target->field}, field.place});
        if (!first) {
            problem(field.place, Words::tr("%1 is set twice in this mod: here and on line %2").arg(path()).arg(earlier->second.line));
            continue;
        }
        // A "was" that fails to parse drops the field as well, though its problem is already
        // reported.
        const std::optional<Value> now = parse(mod, field, field.now, catalogued, problems);
        const std::optional<Value> was = field.was ? parse(mod, field, *field.was, catalogued, problems) : std::nullopt;
        if (!now || (field.was && !was))
            continue;
        // Shared across mods: each mod that sets this field appends a Setting here, in the order
        // the mods were added.
        FieldSettings& settings = m_fields[{target->tableIndex, target->record, target->field}];
        // The first mod fixes the field's place; a later mod whose own bytes move the list so the
        // field's offsets differ cannot be merged with it.
        if (!settings.settings.isEmpty() && !samePlace(settings.target, *target)) {
            problem(field.place, Words::tr("%1 lies elsewhere after the other bytes of this mod than after those of %2; "
                                    "apply them one at a time")
                                     .arg(path(), m_names.at(settings.settings.first().mod)));
            continue;
        }
        settings.target = *target;
        settings.settings.append(Setting{index, was, *now, field.place});
    }
}

void ModMerge::addBytes(const Mod& mod, int index, const CatalogueIndex& fields, QVector<ModFile::Problem>* problems)
{
    // The runs this mod sets, by their first byte: where each ends, and where it was written.
    std::map<qint64, std::pair<qint64, Mod::Place>> set;
    // Marks where this mod's settings start, so only they need sorting before the merge.
    const size_t before = m_byteSettings.size();
    qint64 total = 0;
    for (const Mod::Bytes& bytes : mod.bytes)
        total += bytes.now.size();
    // One ByteSetting per byte of every run, so the reserve is the total length of all runs.
    m_byteSettings.reserve(before + size_t(total));
    for (const Mod::Bytes& bytes : mod.bytes) {
        // Bytes outside every field mean something only in the release they come from.
        if (mod.release != m_release) {
            // Counted rather than refused, so the caller can tell how many bytes were passed over.
            m_foreignBytes += int(bytes.now.size());
            continue;
        }
        // Empty when the run is accepted: inside the file, clear of the SNES checksum and outside
        // every field.
        QString refused = refusal(bytes, fields);
        const qint64 end = bytes.offset + bytes.now.size();
        // Runs in order of offset (as Quarvel writes them) cannot overlap one before them.
        // (Runs that do not overlap end in the order they begin.)
        if (refused.isEmpty() && (set.empty() || bytes.offset >= std::prev(set.end())->second.first)) {
            // Fast path for runs in offset order: the hint at the end makes each insert constant
            // time.
            set.emplace_hint(set.end(), bytes.offset, std::pair{end, bytes.place});
            for (qint64 i = 0; i < bytes.now.size(); ++i)
                m_byteSettings.push_back(ByteSetting{bytes.offset + i, index, qint16(bytes.was ? quint8(bytes.was->at(i)) : -1), bytes.now.at(i)});
            continue;
        }
        if (refused.isEmpty()) {
            // The first byte of this run another run of the mod set already.
            std::optional<std::pair<qint64, int>> twice;
            // after is the first run beginning at or past this offset; the run before it overlaps
            // if it ends past the offset. E.g. a run over 0x10 to 0x12 and a new run at 0x11 of
            // two bytes: lower_bound gives end(), the previous ends at 0x12 > 0x11, so 0x11 is
            // reported as set twice.
            auto after = set.lower_bound(bytes.offset);
            if (after != set.begin() && std::prev(after)->second.first > bytes.offset)
                twice = {bytes.offset, std::prev(after)->second.second.line};
            else if (after != set.end() && after->first < end)
                twice = {after->first, after->second.second.line};
            if (twice)
                refused = Words::tr("the byte at %1 is set twice in this mod: here and on line %2").arg(hex(twice->first)).arg(twice->second);
        }
        if (!refused.isEmpty()) {
            problems->append(ModFile::Problem{mod.path, bytes.place.line, bytes.place.column, refused});
            continue;
        }
        // A run out of order that overlaps nothing is kept too, only by the slower unhinted
        // insert.
        set.insert({bytes.offset, {end, bytes.place}});
        for (qint64 i = 0; i < bytes.now.size(); ++i)
            m_byteSettings.push_back(ByteSetting{bytes.offset + i, index, qint16(bytes.was ? quint8(bytes.was->at(i)) : -1), bytes.now.at(i)});
    }
    // In order of offset; a byte set by several mods keeps them in the order they came.
    if (m_byteSettings.size() > before) {
        const auto by = [](const ByteSetting& a, const ByteSetting& b) { return a.offset < b.offset; };
        // Sorting only this mod's slice and merging it with the already sorted rest keeps earlier
        // mods first among settings of one byte, since inplace_merge is stable.
        std::stable_sort(m_byteSettings.begin() + qsizetype(before), m_byteSettings.end(), by);
        std::inplace_merge(m_byteSettings.begin(), m_byteSettings.begin() + qsizetype(before), m_byteSettings.end(), by);
    }
}

std::vector<ModMerge::ByteSetting>::const_iterator ModMerge::firstByteFrom(qint64 offset) const
{
    // Relies on m_byteSettings being sorted by offset, as addBytes leaves it; gives the first
    // setting at or after the offset.
    return std::lower_bound(m_byteSettings.begin(), m_byteSettings.end(), offset,
                            [](const ByteSetting& setting, qint64 at) { return setting.offset < at; });
}

bool ModMerge::setsByte(qint64 offset) const
{
    const auto found = firstByteFrom(offset);
    return found != m_byteSettings.end() && found->offset == offset;
}

QByteArray ModMerge::withOwnBytes(const Mod& mod)
{
    // A mod of another release gets the clean image back, since its other bytes are never applied.
    QByteArray image = m_image;
    if (mod.release != m_release)
        return image;
    for (const Mod::Bytes& bytes : mod.bytes)
        if (bytes.offset + bytes.now.size() <= image.size())
            image.replace(bytes.offset, bytes.now.size(), bytes.now);
    return image;
}

bool ModMerge::readFromOtherBytes(const RecordPlace& place) const
{
    // True when any byte that locating the record read from, such as its pointer, is set as an
    // other byte by any mod added so far.
    for (const ByteRange& range : place.readFrom) {
        const auto set = firstByteFrom(range.offset);
        if (set != m_byteSettings.end() && set->offset < range.end())
            return true;
    }
    return false;
}

bool ModMerge::samePlace(const Target& a, const Target& b)
{
    const CatalogueField& field = a.table->fields().at(a.field);
    // Both places must hold the field and give it the same offsets; a's catalogue field is used
    // for both, so the two targets name the same table and field.
    return a.place.has(a.field) && b.place.has(b.field) && a.place.offsets(field) == b.place.offsets(field);
}

QString ModMerge::refusal(const Mod::Bytes& bytes, const CatalogueIndex& fields) const
{
    if (bytes.offset + bytes.now.size() > m_image.size())
        return Words::tr("the bytes at %1 lie beyond the end of the file (%2 bytes)").arg(hex(bytes.offset)).arg(m_image.size());
    const ByteRange range{bytes.offset, bytes.now.size()};
    // Only a SNES image whose header is found has a checksum to guard.
    if (m_release == Release::Snes)
        if (const std::optional<SnesHeader::Header> header = SnesHeader::find(m_image))
            if (SnesHeader::checksumBytes(*header).intersects(range))
                return Words::tr("the bytes at %1 reach the SNES header's checksum, which Quarvel keeps right itself; "
                          "a mod never sets it")
                    .arg(hex(bytes.offset));
    // Reports only the first byte of the run that lies in a field cell, naming the first cell
    // there.
    for (qint64 at = range.offset; at < range.end(); ++at) {
        QVector<int> cells;
        fields.cellsAt(at, cells);
        if (cells.isEmpty())
            continue;
        const CatalogueIndex::Cell& cell = fields.cells().at(cells.first());
        const CatalogueTable& table = fields.table(cell);
        return Words::tr("the byte at %1 is %2, not one of the other bytes: set the field by its name")
            .arg(hex(at), fieldPath(table.name(), table.recordName(cell.record), fields.field(cell).name));
    }
    return QString();
}

std::optional<ModMerge::Target> ModMerge::find(const Mod& mod, const Mod::Field& field, const QByteArray& image,
                                               QVector<ModFile::Problem>* problems)
{
    const auto problem = [&](const Mod::Place& place, const QString& what) {
        problems->append(ModFile::Problem{mod.path, place.line, place.column, what});
        return std::nullopt;
    };
    // Suggestions come from closestNames() and are quoted, e.g. `; did you mean "Tundra"?`; with
    // none the suggestion is left out.
    const auto guess = [](const QStringList& names, const QString& typed) {
        QStringList quoted;
        for (const QString& name : closestNames(names, typed))
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        return quoted.isEmpty() ? QString() : Words::tr("; did you mean %1?").arg(either(quoted));
    };
    const QVector<const CatalogueTable*>& tables = catalogue(m_release);
    const CatalogueTable* table = catalogueTable(m_release, field.table);
    if (!table) {
        QStringList names;
        for (const CatalogueTable* known : tables)
            names << QLatin1Char('"') + known->id() + QLatin1Char('"');
        return problem(field.tablePlace, Words::tr("no table named \"%1\"; the tables are %2").arg(field.table, either(names)));
    }
    // Built once per table on first use, with case-folded keys. The id is inserted after the name,
    // so where a record's id equals another record's name the id wins.
    QHash<QString, int>& records = m_records[table];
    if (records.isEmpty()) {
        for (int record = 0; record < table->recordCount(); ++record) {
            // By the id mods carry, or as a translated Quarvel shows it.
            records.insert(table->recordName(record).toCaseFolded(), record);
            records.insert(table->recordId(record).toCaseFolded(), record);
        }
    }
    const int record = records.value(field.record.toCaseFolded(), -1);
    if (record < 0) {
        QStringList names;
        for (int known = 0; known < table->recordCount(); ++known)
            names << table->recordId(known);
        return problem(field.recordPlace, Words::tr("no record named \"%1\" in %2%3").arg(field.record, table->name(), guess(names, field.record)));
    }
    const int index = table->fieldNamed(field.field);
    if (index < 0) {
        QStringList names;
        for (const CatalogueField& known : table->fields())
            names << known.id;
        return problem(field.place, Words::tr("no field named \"%1\" in %2%3").arg(field.field, table->name(), guess(names, field.field)));
    }
    // Consecutive fields of one record are located once; a change of table or record locates again
    // in the image given.
    if (m_lastPlace.table != table || m_lastPlace.record != record)
        m_lastPlace = {table, record, table->locate(image, record)};
    const RecordPlace& place = m_lastPlace.place;
    // A record the file is too short to hold.
    if (place.status == RecordPlace::Status::BeyondImage)
        return problem(field.recordPlace, Words::tr("%1 of %2 lies beyond the end of the file").arg(table->recordName(record), table->name()));
    // Any other status that is not found means the pointer leads into a pointer table.
    if (!place.found())
        return problem(field.recordPlace, Words::tr("the pointer of %1 of %2 leads into a pointer table").arg(table->recordName(record), table->name()));
    if (!place.has(index))
        return problem(field.place, Words::tr("%1 of %2 has no %3 in this file: its list is shorter")
                                        .arg(table->recordName(record), table->name(), table->fields().at(index).name));
    // tableIndex is the table's position in the release's catalogue; edit() uses it to find the
    // table again and to count changed tables.
    return Target{table, int(tables.indexOf(table)), record, index, place};
}

std::optional<ModMerge::Value> ModMerge::parse(const Mod& mod, const Mod::Field& field, const Mod::Value& value,
                                               const CatalogueField& target, QVector<ModFile::Problem>* problems) const
{
    const auto problem = [&](const QString& what) {
        problems->append(ModFile::Problem{mod.path, field.place.line, field.place.column,
                                          Words::tr("%1 of %2: %3").arg(field.field, field.record, what)});
        return std::nullopt;
    };
    const FieldCodec& codec = *target.codec;
    // The base bytes a number codec parses into, so the result does not depend on the file.
    const QByteArray zeros(codec.width(), '\0');
    // "0x29", or "0x00 0x01" for a field of two bytes: the bytes as they are.
    static const QRegularExpression rawBytes(QRegularExpression::anchoredPattern(QStringLiteral("0[xX][0-9A-Fa-f]{2}( 0[xX][0-9A-Fa-f]{2})*")));
    // Raw bytes are taken only from quoted text, and need one byte per byte of the field: "0x00
    // 0x01" gives 00 01 for a field of two bytes.
    if (!value.integer && rawBytes.match(value.text).hasMatch()) {
        const QStringList parts = value.text.split(QLatin1Char(' '));
        if (parts.size() != codec.width())
            return problem(Words::tr("\"%1\" is not %2 bytes").arg(value.text).arg(codec.width()));
        QByteArray bytes;
        for (const QString& part : parts)
            bytes.append(char(part.mid(2).toInt(nullptr, 16)));
        return Value{-1, bytes};
    }
    // A number written for a list of labels, or a quoted text for a numeric field, is refused
    // before any lookup.
    if (value.integer != codec.isNumeric())
        return problem(value.integer ? Words::tr("%1 is no label: write the label in quotes").arg(value.text)
                                     : Words::tr("\"%1\" is a number: write it without quotes").arg(value.text));
    if (codec.isNumber()) {
        if (const std::optional<QByteArray> bytes = codec.parse(value.text, zeros))
            return Value{-1, *bytes};
        return problem(Words::tr("%1 is not a number from 0 to 65535").arg(value.text));
    }
    // A label that matches exactly is kept as its row and encoded over the file's bytes later, in
    // Value::over().
    const int row = codec.rowOfLabel(value.text);
    if (row >= 0)
        return Value{row, {}};
    // A numeric list whose labels are numbers: the range shown runs from its first label to its
    // last.
    if (codec.isNumeric())
        return problem(Words::tr("%1 is not a number from %2 to %3")
                           .arg(value.text, codec.label(0), codec.label(codec.rowCount() - 1)));
    // A near match with a row gives one guess; otherwise any suggestions are offered, joined by
    // either().
    const FieldCodec::Match match = codec.match(value.text);
    if (match.row >= 0)
        return problem(Words::tr("\"%1\" is no label of its list; did you mean \"%2\"?").arg(value.text, codec.label(match.row)));
    if (!match.suggestions.isEmpty()) {
        QStringList quoted;
        for (const QString& suggestion : match.suggestions)
            quoted << QLatin1Char('"') + suggestion + QLatin1Char('"');
        return problem(Words::tr("\"%1\" is no label of its list; did you mean %2?").arg(value.text, either(quoted)));
    }
    return problem(Words::tr("\"%1\" is no label of its list").arg(value.text));
}

QString ModMerge::textOf(const CatalogueField& field, const QByteArray& bytes) const
{
    return modValue(field, bytes).text;
}

void ModMerge::settle()
{
    m_conflicts.clear();
    // Conflicts are rebuilt from scratch, and each settled field or byte records the index of its
    // conflict in m_conflicts.
    for (auto& [key, settings] : m_fields)
        settleField(settings);
    m_bytes.clear();
    m_bytes.reserve(m_byteSettings.size());
    // m_byteSettings is sorted by offset, so the settings of one byte lie together; each group
    // becomes a ByteSettings of its first index and its count.
    for (size_t i = 0; i < m_byteSettings.size();) {
        size_t end = i + 1;
        while (end < m_byteSettings.size() && m_byteSettings[end].offset == m_byteSettings[i].offset)
            ++end;
        m_bytes.push_back(ByteSettings{int(i), qint16(end - i)});
        settleByte(m_bytes.back());
        i = end;
    }
}

void ModMerge::settleField(FieldSettings& settings)
{
    const Target& target = settings.target;
    const CatalogueField& field = target.table->fields().at(target.field);
    const FieldCodec& codec = *field.codec;
    const QByteArray file = target.table->read(m_image, target.place, target.field);
    // The distinct values the mods give, each over the file's bytes; two mods writing the same
    // label give one value.
    QVector<QByteArray> nows;
    for (const Setting& setting : settings.settings)
        if (!nows.contains(setting.now.over(codec, file)))
            nows.append(setting.now.over(codec, file));
    bool unsettled = nows.size() > 1;
    if (!unsettled) {
        // One value: done already, or taken where the file is what every mod was made against.
        if (nows.first() == file)
            return;
        for (const Setting& setting : settings.settings)
            unsettled = unsettled || (setting.was && setting.was->over(codec, file) != file);
        if (!unsettled) {
            // Several settings share this value, so taking the last differs only in which mod it
            // came from.
            settings.result = settings.settings.last().now;
            return;
        }
    }
    Conflict conflict{target.table->name(), target.table->recordName(target.record), field.name, textOf(field, file),
                      QVector<QString>(m_names.size()), settings.settings.last().mod};
    for (const Setting& setting : settings.settings)
        conflict.values[setting.mod] = textOf(field, setting.now.over(codec, file));
    settings.conflict = int(m_conflicts.size());
    m_conflicts.append(conflict);
}

void ModMerge::settleByte(ByteSettings& settings)
{
    const auto first = m_byteSettings.begin() + settings.first;
    const auto last = first + settings.count;
    const qint64 offset = first->offset;
    const char file = m_image.at(offset);
    bool unsettled = false;
    bool done = true;
    for (auto setting = first; setting != last; ++setting) {
        unsettled = unsettled || setting->now != first->now;
        // A "was" that differs from the file counts only if that mod's byte is not already its
        // "now" in the file.
        unsettled = unsettled || (setting->was >= 0 && char(setting->was) != file && setting->now != file);
        // done holds only when every mod's "now" is already the file's byte.
        done = done && setting->now == file;
    }
    if (done && !unsettled)
        return;
    if (!unsettled) {
        // Stored as an unsigned byte so that a value of 0x80 or above stays non-negative and is
        // not taken for "none".
        settings.result = qint16(quint8((last - 1)->now));
        return;
    }
    // A byte's conflict is shown as a row of the other bytes: its offset, a length of one byte,
    // and each mod's value in hex.
    Conflict conflict{Differences::otherBytes().shown, hex(offset), Differences::lengthText(1).shown, hexBytes(QByteArray(1, file)),
                      QVector<QString>(m_names.size()),
                      (last - 1)->mod};
    for (auto setting = first; setting != last; ++setting)
        conflict.values[setting->mod] = hexBytes(QByteArray(1, setting->now));
    settings.conflict = int(m_conflicts.size());
    m_conflicts.append(conflict);
}

// The settled value without a conflict; with one, the chosen mod's byte, or -1 when the chosen mod
// did not set this byte.
int ModMerge::chosen(const ByteSettings& settings) const
{
    const auto first = m_byteSettings.begin() + settings.first;
    if (settings.conflict < 0)
        return settings.result;
    const int choice = m_conflicts.at(settings.conflict).choice;
    int value = -1;
    for (auto setting = first; setting != first + settings.count; ++setting)
        if (setting->mod == choice)
            value = quint8(setting->now);
    return value;
}

const ModMerge::Setting* ModMerge::chosenSetting(const FieldSettings& settings) const
{
    const Setting* chosen = nullptr;
    // -2 marks a field with no conflict, which matches no mod; then the last setting is taken only
    // when settleField() set a result.
    const int choice = settings.conflict >= 0 ? m_conflicts.at(settings.conflict).choice : -2;
    for (const Setting& setting : settings.settings)
        if (setting.mod == choice || (choice == -2 && settings.result))
            chosen = &setting;
    return chosen;
}

QString ModMerge::misplaced(const Target& target, const QByteArray& settled) const
{
    const CatalogueField& field = target.table->fields().at(target.field);
    const QString path = fieldPath(target.table->name(), target.table->recordName(target.record), field.name);
    // The record was found through other bytes; if the chosen bytes relocate it to other offsets
    // than this mod used, writing the field would go elsewhere.
    if (readFromOtherBytes(target.place)
        && !samePlace(target, Target{target.table, target.tableIndex, target.record, target.field,
                                     target.table->locate(settled, target.record)}))
        return Words::tr("the other bytes chosen move %1 elsewhere than this mod looked for it; apply them one at a time").arg(path);
    // A byte a mod sets outside every field, which is this field where its list now lies.
    const QVector<qint64> offsets = target.place.offsets(field);
    // Any byte of the field at its place here that a mod also sets as an other byte.
    const auto other = std::find_if(offsets.begin(), offsets.end(), [&](qint64 at) { return setsByte(at); });
    if (other != offsets.end())
        return Words::tr("the byte at %1 is %2 here, and a mod sets it as one of the other bytes").arg(hex(*other), path);
    return QString();
}

QByteArray ModMerge::withChosenBytes()
{
    QByteArray settled = m_image;
    m_changedBytes = 0;
    for (const ByteSettings& settings : m_bytes) {
        const qint64 offset = m_byteSettings[size_t(settings.first)].offset;
        const int value = chosen(settings);
        // Only bytes that differ from the clean image are written and counted, so choosing the
        // file's own value changes nothing.
        if (value >= 0 && char(value) != m_image.at(offset)) {
            settled[offset] = char(value);
            ++m_changedBytes;
        }
    }
    return settled;
}

Edit ModMerge::edit(QVector<ModFile::Problem>* problems)
{
    m_changedFields = 0;
    QSet<int> tables;
    // The writer starts from the clean image, not from the chosen bytes; the two are joined at the
    // end.
    FieldWriter writer(m_image);
    // The other bytes chosen may move a list through its pointers: its fields go where the
    // file with those bytes leads, which is where the mods looked them up, or nowhere.
    QByteArray settled = withChosenBytes();
    // The fields of one record write together (two halves of a byte are two fields); two
    // records write one byte only if they agree on it.
    QVector<std::pair<int, int>> records;
    for (const auto& [key, settings] : m_fields) {
        // Fields whose value is already the file's, and conflicts whose chosen mod did not set
        // this field, yield no setting.
        const Setting* chosen = chosenSetting(settings);
        if (!chosen)
            continue;
        const Target& target = settings.target;
        const CatalogueField& field = target.table->fields().at(target.field);
        // Read through the writer, so a byte another field of this edit already wrote is seen.
        const QByteArray current = writer.read(*target.table, target.place, target.field);
        const QByteArray value = chosen->now.over(*field.codec, current);
        if (value == current)
            continue;
        const auto problem = [&](const QString& what) {
            problems->append(ModFile::Problem{m_paths.at(chosen->mod), chosen->place.line, chosen->place.column, what});
        };
        const QString misplaced = this->misplaced(target, settled);
        if (!misplaced.isEmpty()) {
            problem(misplaced);
            continue;
        }
        const std::pair<int, int> record{target.tableIndex, target.record};
        // The record's position in this list is its id for the writer, and the name of the other
        // party when two records clash.
        if (!records.contains(record))
            records.append(record);
        FieldWriter::Clash clash;
        if (!writer.write(*target.table, target.place, target.field, value, int(records.indexOf(record)), &clash)) {
            const auto name = [&](int writer) {
                const CatalogueTable* table = catalogue(m_release).at(records.at(writer).first);
                return fieldPath(table->name(), table->recordName(records.at(writer).second));
            };
            problem(Words::tr("%1 and %2 share the byte at %3 in this file, and the mods set it two ways")
                        .arg(name(clash.first), name(clash.second), hex(clash.offset)));
            continue;
        }
        ++m_changedFields;
        tables.insert(target.tableIndex);
    }
    m_changedTables = int(tables.size());
    // Any problem in the vector, including ones passed in, gives an empty edit rather than a
    // partial one.
    if (!problems->isEmpty())
        return Edit();
    // The other bytes lie outside every field the writer wrote: the edit is what differs
    // between the file and the file with both written, found a block at a time rather
    // than byte by byte, which a million other bytes would make costly.
    const Edit fields = writer.edit();
    for (const Edit::Run& run : fields.runs())
        settled.replace(run.offset, run.after.size(), run.after);
    // The edit is built by comparing the two images, which is cheaper than one run per byte when
    // there are many other bytes.
    return Edit::between(m_image, settled);
}

QString ModMerge::summary() const
{
    // %n picks the plural form for the count; the counts are those left by the last edit() and
    // withChosenBytes().
    const QString fields = Words::tr("%n fields", nullptr, m_changedFields);
    const QString tables = Words::tr("%n tables", nullptr, m_changedTables);
    const QString bytes = Words::tr("%n other bytes", nullptr, m_changedBytes);
    // The other bytes are mentioned only when some changed, and the fields and tables only when
    // some field changed.
    if (m_changedBytes == 0)
        return Words::tr("%1 in %2 changed").arg(fields, tables);
    if (m_changedFields == 0)
        return Words::tr("%1 changed").arg(bytes);
    return Words::tr("%1 in %2 and %3 changed").arg(fields, tables, bytes);
}
