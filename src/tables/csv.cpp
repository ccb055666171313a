#include "tables/csv.h"

#include "core/catalogue.h"
#include "core/edit.h"
#include "core/fieldwriter.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <QRegularExpression>
#include <QStringDecoder>

namespace Csv {

namespace {

QString tr(const char* text)
{
    return QObject::tr(text);
}

QString quoted(const QString& field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\n'))
        && !field.contains(QLatin1Char('\r')))
        return field;
    QString text = field;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QStringList header(const CatalogueTable& table)
{
    QStringList names{tr("Record")};
    for (const CatalogueField& field : table.fields())
        names << field.caption;
    return names;
}

// "0x9A (no label)", "0x00 0x01 (no label)": a value the lists cannot show, left as it is.
bool isPlaceholder(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^0x[0-9A-Fa-f]{2}( 0x[0-9A-Fa-f]{2})* \\(no label\\)$"));
    return pattern.match(text).hasMatch();
}

} // namespace

QByteArray write(const QVector<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& field : row)
            fields << quoted(field);
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

bool read(const QByteArray& bytes, QVector<QStringList>* rows, QString* error)
{
    // UTF-8, or UTF-16 where a byte order mark says so (some spreadsheets write it).
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8),
                           QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    rows->clear();
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    const auto endRow = [&] {
        row << field;
        rows->append(row);
        row.clear();
        field.clear();
        fieldStarted = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRow();
            ++line;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) {
        *error = tr("A quoted field is not closed (line %1).").arg(line);
        return false;
    }
    if (fieldStarted || !row.isEmpty())
        endRow();
    return true;
}

QString fileName(const CatalogueTable& table)
{
    return table.name().toLower().replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".csv");
}

QByteArray exportTable(const CatalogueTable& table, const QByteArray& image)
{
    QVector<QStringList> rows{header(table)};
    for (int record = 0; record < table.recordCount(); ++record) {
        const RecordPlace place = table.locate(image, record);
        QStringList row{table.recordName(record)};
        for (int field = 0; field < table.fields().size(); ++field)
            row << table.text(image, place, field);
        rows.append(row);
    }
    return write(rows);
}

namespace {

// A row as a spreadsheet may have saved it: cells trimmed, and empty cells past the last
// column (a trailing comma) dropped.
QStringList tidied(QStringList row, int columns)
{
    for (QString& cell : row)
        cell = cell.trimmed();
    while (row.size() > columns && row.last().isEmpty())
        row.removeLast();
    return row;
}

bool isEmptyRow(const QStringList& row)
{
    return std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.isEmpty(); });
}

// A value as a spreadsheet may have turned it: a code of two digits read as a number and
// written back without its leading zero ("03" as "3").
std::optional<QByteArray> parseLoosely(const FieldCodec& codec, const QString& text, const QByteArray& current)
{
    std::optional<QByteArray> bytes = codec.parse(text, current);
    if (!bytes && text.size() == 1 && text.at(0).isDigit())
        bytes = codec.parse(QLatin1Char('0') + text, current);
    return bytes;
}

bool sameHeader(const QStringList& found, const QStringList& expected)
{
    return found.size() == expected.size()
           && std::equal(found.begin(), found.end(), expected.begin(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; });
}

} // namespace

const CatalogueTable* tableFor(const QVector<const CatalogueTable*>& tables, const QString& name,
                               const QVector<QStringList>& rows)
{
    const QString file = QFileInfo(name).fileName().toLower();
    for (const CatalogueTable* table : tables)
        if (fileName(*table) == file)
            return table;
    if (!rows.isEmpty())
        for (const CatalogueTable* table : tables)
            if (sameHeader(tidied(rows.first(), header(*table).size()), header(*table)))
                return table;
    return nullptr;
}

bool importTable(const CatalogueTable& table, const QByteArray& image, const QVector<QStringList>& original,
                 Edit* edit, QVector<Problem>* problems)
{
    problems->clear();
    const QStringList expected = header(table);
    QVector<QStringList> rows;
    for (const QStringList& row : original)
        rows.append(tidied(row, expected.size()));
    if (rows.isEmpty() || !sameHeader(rows.first(), expected)) {
        const QStringList found = rows.value(0);
        for (int column = 0; column < qMax(found.size(), expected.size()); ++column) {
            if (column < found.size() && column < expected.size()
                && found.at(column).compare(expected.at(column), Qt::CaseInsensitive) == 0)
                continue;
            const QString why = column >= found.size()   ? tr("the column \"%1\" is missing").arg(expected.at(column))
                                : column >= expected.size() ? tr("the table has no such column")
                                                           : tr("the column should be \"%1\"").arg(expected.at(column));
            problems->append(Problem{1, column + 1, found.value(column), why});
            break;
        }
        return false;
    }
    QHash<QString, int> records;
    for (int record = 0; record < table.recordCount(); ++record)
        records.insert(table.recordName(record), record);
    QVector<bool> seen(table.recordCount(), false);
    // Fields may share a byte (the two attack counts): each reads what the last wrote.
    FieldWriter writer(image);
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        if (isEmptyRow(row))
            continue; // an empty line, or one of commas alone
        const int record = records.value(row.value(0), -1);
        if (record < 0) {
            problems->append(Problem{r + 1, 1, row.value(0), tr("the table has no such record")});
            continue;
        }
        if (seen[record]) {
            problems->append(Problem{r + 1, 1, row.value(0), tr("the record comes twice")});
            continue;
        }
        seen[record] = true;
        if (row.size() != expected.size()) {
            problems->append(Problem{r + 1, int(qMin(row.size(), expected.size())) + 1, QString(),
                                     tr("the row has %1 cells, the header %2").arg(row.size()).arg(expected.size())});
            continue;
        }
        const RecordPlace place = table.locate(image, record);
        for (int field = 0; field < table.fields().size(); ++field) {
            const QString& text = row.at(field + 1);
            const QByteArray current = writer.read(table, place, field);
            if (current.isEmpty()) {
                if (!text.isEmpty())
                    problems->append(Problem{r + 1, field + 2, text,
                                             place.found() ? tr("the record has no such field")
                                                           : tr("the record lies beyond the end of the file")});
                continue;
            }
            // A cell as exported leaves its field as it is, even where the list shows a byte
            // it has no item for as another item (a shop's 0xC9 as "00 - Nothing").
            const FieldCodec& codec = *table.fields().at(field).codec;
            if (isPlaceholder(text) || text == codec.text(current))
                continue;
            const std::optional<QByteArray> bytes = parseLoosely(codec, text, current);
            if (!bytes) {
                problems->append(Problem{r + 1, field + 2, text,
                                         codec.isNumber()
                                             ? tr("not a number from 0 to 65535")
                                             : tr("not an item of the list")});
                continue;
            }
            writer.write(table, place, field, *bytes);
        }
    }
    if (!problems->isEmpty())
        return false;
    *edit = writer.edit();
    return true;
}

} // namespace Csv
