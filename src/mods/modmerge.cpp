#include "mods/modmerge.h"

#include "core/fieldwriter.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ModMerge", text);
}

QString hex(qint64 offset)
{
    return QStringLiteral("0x") + QString::number(offset, 16).toUpper();
}

QString hexByte(char byte)
{
    return QString::number(quint8(byte), 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

// "A, B or C".
QString either(const QStringList& texts)
{
    if (texts.size() < 2)
        return texts.value(0);
    return tr("%1 or %2").arg(texts.mid(0, texts.size() - 1).join(QStringLiteral(", ")), texts.last());
}

} // namespace

ModMerge::ModMerge(const QByteArray& image, Release release) : m_image(image), m_release(release) {}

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
    const int index = int(m_names.size());
    m_names << mod.name();
    for (const Mod::Field& field : mod.fields) {
        const std::optional<Target> target = find(mod, field, problems);
        if (!target)
            continue;
        const CatalogueField& catalogued = target->table->fields().at(target->field);
        const std::optional<Value> now = parse(mod, field, field.now, catalogued, problems);
        const std::optional<Value> was = field.was ? parse(mod, field, *field.was, catalogued, problems) : std::nullopt;
        if (!now || (field.was && !was))
            continue;
        FieldSettings& settings = m_fields[{target->tableIndex, target->record, target->field}];
        settings.target = *target;
        settings.settings.append(Setting{index, was, *now});
    }
    for (const Mod::Bytes& bytes : mod.bytes) {
        // Bytes outside every field mean something only in the release they come from.
        if (mod.release != m_release) {
            m_foreignBytes += int(bytes.now.size());
            continue;
        }
        if (bytes.offset + bytes.now.size() > m_image.size()) {
            problems->append(ModFile::Problem{mod.path, bytes.place.line, bytes.place.column,
                                              tr("the bytes at %1 lie beyond the end of the file (%2 bytes)")
                                                  .arg(hex(bytes.offset))
                                                  .arg(m_image.size())});
            continue;
        }
        for (qint64 i = 0; i < bytes.now.size(); ++i)
            m_bytes[bytes.offset + i].settings.append(ByteSetting{index, bytes.was ? quint8(bytes.was->at(i)) : -1, bytes.now.at(i)});
    }
}

std::optional<ModMerge::Target> ModMerge::find(const Mod& mod, const Mod::Field& field,
                                               QVector<ModFile::Problem>* problems)
{
    const auto problem = [&](const QString& what) {
        problems->append(ModFile::Problem{mod.path, field.place.line, field.place.column, what});
        return std::nullopt;
    };
    const QVector<const CatalogueTable*>& tables = catalogue(m_release);
    const CatalogueTable* table = catalogueTable(m_release, field.table);
    if (!table) {
        QStringList names;
        for (const CatalogueTable* known : tables)
            names << known->name();
        return problem(tr("no table named \"%1\"; the tables are %2").arg(field.table, either(names)));
    }
    QHash<QString, int>& records = m_records[table];
    if (records.isEmpty())
        for (int record = 0; record < table->recordCount(); ++record)
            records.insert(table->recordName(record), record);
    const int record = records.value(field.record, -1);
    if (record < 0)
        return problem(tr("no record named \"%1\" in %2").arg(field.record, table->name()));
    const int index = table->fieldNamed(field.field);
    if (index < 0)
        return problem(tr("no field named \"%1\" in %2").arg(field.field, table->name()));
    const RecordPlace place = table->locate(m_image, record);
    if (place.status == RecordPlace::Status::BeyondImage)
        return problem(tr("%1 of %2 lies beyond the end of the file").arg(field.record, table->name()));
    if (!place.found())
        return problem(tr("the pointer of %1 of %2 leads into a pointer table").arg(field.record, table->name()));
    if (!place.has(index))
        return problem(tr("%1 of %2 has no %3 in this file: its list is shorter").arg(field.record, table->name(), field.field));
    return Target{table, int(tables.indexOf(table)), record, index, place};
}

std::optional<ModMerge::Value> ModMerge::parse(const Mod& mod, const Mod::Field& field, const Mod::Value& value,
                                               const CatalogueField& target, QVector<ModFile::Problem>* problems) const
{
    const auto problem = [&](const QString& what) {
        problems->append(ModFile::Problem{mod.path, field.place.line, field.place.column,
                                          tr("%1 of %2: %3").arg(field.field, field.record, what)});
        return std::nullopt;
    };
    const FieldCodec& codec = *target.codec;
    const QByteArray zeros(codec.width(), '\0');
    // "0x29", or "0x00 0x01" for a field of two bytes: the bytes as they are.
    static const QRegularExpression rawBytes(QStringLiteral("^0[xX][0-9A-Fa-f]{2}( 0[xX][0-9A-Fa-f]{2})*$"));
    if (!value.integer && rawBytes.match(value.text).hasMatch()) {
        const QStringList parts = value.text.split(QLatin1Char(' '));
        if (parts.size() != codec.width())
            return problem(tr("\"%1\" is not %2 bytes").arg(value.text).arg(codec.width()));
        QByteArray bytes;
        for (const QString& part : parts)
            bytes.append(char(part.mid(2).toInt(nullptr, 16)));
        return Value{-1, bytes};
    }
    if (value.integer != codec.isNumeric())
        return problem(value.integer ? tr("%1 is no label: write the label in quotes").arg(value.text)
                                     : tr("\"%1\" is a number: write it without quotes").arg(value.text));
    if (codec.isNumber()) {
        if (const std::optional<QByteArray> bytes = codec.parse(value.text, zeros))
            return Value{-1, *bytes};
        return problem(tr("%1 is not a number from 0 to 65535").arg(value.text));
    }
    const int row = codec.rowOfLabel(value.text);
    if (row >= 0)
        return Value{row, {}};
    if (codec.isNumeric())
        return problem(tr("%1 is not a number from %2 to %3")
                           .arg(value.text, codec.label(0), codec.label(codec.rowCount() - 1)));
    const FieldCodec::Match match = codec.match(value.text);
    if (match.row >= 0)
        return problem(tr("\"%1\" is no label of its list; did you mean \"%2\"?").arg(value.text, codec.label(match.row)));
    if (!match.suggestions.isEmpty()) {
        QStringList quoted;
        for (const QString& suggestion : match.suggestions)
            quoted << QLatin1Char('"') + suggestion + QLatin1Char('"');
        return problem(tr("\"%1\" is no label of its list; did you mean %2?").arg(value.text, either(quoted)));
    }
    return problem(tr("\"%1\" is no label of its list").arg(value.text));
}

QString ModMerge::textOf(const CatalogueField& field, const QByteArray& bytes) const
{
    return modValue(field, bytes).text;
}

void ModMerge::settle()
{
    m_conflicts.clear();
    for (auto& [key, settings] : m_fields)
        settleField(settings);
    for (auto& [offset, settings] : m_bytes)
        settleByte(offset, settings);
}

void ModMerge::settleField(FieldSettings& settings)
{
    const Target& target = settings.target;
    const CatalogueField& field = target.table->fields().at(target.field);
    const FieldCodec& codec = *field.codec;
    const QByteArray file = target.table->read(m_image, target.place, target.field);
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

void ModMerge::settleByte(qint64 offset, ByteSettings& settings)
{
    const char file = m_image.at(offset);
    bool unsettled = false;
    bool done = true;
    for (const ByteSetting& setting : settings.settings) {
        unsettled = unsettled || setting.now != settings.settings.first().now;
        unsettled = unsettled || (setting.was >= 0 && char(setting.was) != file && setting.now != file);
        done = done && setting.now == file;
    }
    if (done && !unsettled)
        return;
    if (!unsettled) {
        settings.result = quint8(settings.settings.last().now);
        return;
    }
    Conflict conflict{tr("Other bytes"), hex(offset), tr("1 byte"), hexByte(file), QVector<QString>(m_names.size()),
                      settings.settings.last().mod};
    for (const ByteSetting& setting : settings.settings)
        conflict.values[setting.mod] = hexByte(setting.now);
    settings.conflict = int(m_conflicts.size());
    m_conflicts.append(conflict);
}

Edit ModMerge::edit()
{
    m_changedFields = 0;
    QSet<int> tables;
    FieldWriter writer(m_image);
    for (const auto& [key, settings] : m_fields) {
        std::optional<Value> value = settings.result;
        if (settings.conflict >= 0) {
            const int choice = m_conflicts.at(settings.conflict).choice;
            for (const Setting& setting : settings.settings)
                if (setting.mod == choice)
                    value = setting.now;
        }
        if (!value)
            continue;
        const Target& target = settings.target;
        const FieldCodec& codec = *target.table->fields().at(target.field).codec;
        const QByteArray current = writer.read(*target.table, target.place, target.field);
        const QByteArray bytes = value->over(codec, current);
        if (bytes == current)
            continue;
        writer.write(*target.table, target.place, target.field, bytes);
        ++m_changedFields;
        tables.insert(target.tableIndex);
    }
    for (const auto& [offset, settings] : m_bytes) {
        int value = settings.result;
        if (settings.conflict >= 0) {
            const int choice = m_conflicts.at(settings.conflict).choice;
            value = -1;
            for (const ByteSetting& setting : settings.settings)
                if (setting.mod == choice)
                    value = quint8(setting.now);
        }
        if (value >= 0)
            writer.writeBytes(offset, QByteArray(1, char(value)));
    }
    m_changedTables = int(tables.size());
    return writer.edit();
}
