#include "tables/csv.h"
#include "core/hex.h"

#include "core/catalogue.h"
#include "core/edit.h"
#include "core/fieldwriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <QRegularExpression>
#include <QStringDecoder>

namespace Csv {

namespace {

// The words of this file, in their own context.
struct Words
{
    Q_DECLARE_TR_FUNCTIONS(Csv)
};

QString quoted(const QString& field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\n'))
        && !field.contains(QLatin1Char('\r')))
        return field;
    QString text = field;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The header a table is written with: "Record", then each field's id, never translated.
QStringList header(const CatalogueTable& table)
{
    QStringList names{QStringLiteral("Record")};
    for (const CatalogueField& field : table.fields())
        names << field.id;
    return names;
}

// "0x9A (no label)", "0x00 0x01 (no label)": a value the lists cannot show, left as it is.
bool isPlaceholder(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9A-Fa-f]{2}( 0x[0-9A-Fa-f]{2})* \\(no label\\)")));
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

namespace {

// UTF-8, or UTF-16 where a byte order mark says so (some spreadsheets write it) or where
// every other byte is zero, as in text of Latin letters written in UTF-16 without one.
QStringConverter::Encoding encodingOf(const QByteArray& bytes)
{
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes))
        return *marked;
    qint64 zeros[2] = {0, 0};
    for (qint64 i = 0; i + 1 < bytes.size(); i += 2) {
        zeros[0] += bytes.at(i) == '\0';
        zeros[1] += bytes.at(i + 1) == '\0';
    }
    const qint64 pairs = bytes.size() / 2;
    if (pairs > 0 && zeros[1] * 10 >= pairs * 9 && zeros[0] == 0)
        return QStringConverter::Utf16LE;
    if (pairs > 0 && zeros[0] * 10 >= pairs * 9 && zeros[1] == 0)
        return QStringConverter::Utf16BE;
    return QStringConverter::Utf8;
}

// The text of a CSV file, without its byte order mark; nothing when it is no text.
std::optional<QString> decoded(const QByteArray& bytes)
{
    QStringDecoder decoder(encodingOf(bytes), QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

bool read(const QByteArray& bytes, QVector<QStringList>* rows, QString* error)
{
    const std::optional<QString> decodedText = decoded(bytes);
    if (!decodedText) {
        *error = Words::tr("The file is not text in UTF-8 or UTF-16; save it from the spreadsheet as CSV in UTF-8.");
        return false;
    }
    const QString& text = *decodedText;
    rows->clear();
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    int quoteLine = 1; // where the quote being read opened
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
            // A quote ends the field, unless another follows: that is a quote in it.
            const bool doubled = c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"');
            if (c == QLatin1Char('"') && !doubled)
                quoted = false;
            else
                field += c;
            line += c == QLatin1Char('\n') ? 1 : 0;
            i += doubled ? 1 : 0;
            continue;
        }
        if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
            quoteLine = line;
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
        *error = Words::tr("A quoted field is not closed: its quote opens on line %1.").arg(quoteLine);
        return false;
    }
    if (fieldStarted || !row.isEmpty())
        endRow();
    return true;
}

namespace {

// "Starting Unit Formations" is "starting-unit-formations.csv".
QString fileNamed(const QString& id)
{
    return id.toLower().replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".csv");
}

} // namespace

QString fileName(const CatalogueTable& table)
{
    return fileNamed(table.id());
}

QByteArray exportTable(const CatalogueTable& table, const QByteArray& image)
{
    QVector<QStringList> rows{header(table)};
    for (int record = 0; record < table.recordCount(); ++record) {
        const RecordPlace place = table.locate(image, record);
        QStringList row{table.recordId(record)};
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

// A header cell names its column in any capitals: by the field's id, by its name as a
// translated Quarvel shows it, or by its caption as files written before fields had names
// of their own have it ("???").
bool names(const QString& found, const CatalogueTable& table, int column)
{
    if (column == 0)
        return found.compare(QLatin1String("Record"), Qt::CaseInsensitive) == 0
               || found.compare(Words::tr("Record"), Qt::CaseInsensitive) == 0;
    const CatalogueField& field = table.fields().at(column - 1);
    for (const QString* name : {&field.id, &field.name, &field.caption})
        if (found.compare(*name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool sameHeader(const QStringList& found, const CatalogueTable& table)
{
    if (found.size() != table.fields().size() + 1)
        return false;
    for (int column = 0; column < found.size(); ++column)
        if (!names(found.at(column), table, column))
            return false;
    return true;
}

} // namespace

const CatalogueTable* tableFor(const QVector<const CatalogueTable*>& tables, const QString& name,
                               const QVector<QStringList>& rows)
{
    const QString file = QFileInfo(name).fileName().toLower();
    for (const CatalogueTable* table : tables) {
        if (fileName(*table) == file)
            return table;
        // Files exported under a table's old name ("starting-units.csv") still say which.
        for (const QString& alias : table->aliases())
            if (fileNamed(alias) == file)
                return table;
    }
    if (!rows.isEmpty())
        for (const CatalogueTable* table : tables)
            if (sameHeader(tidied(rows.first(), header(*table).size()), *table))
                return table;
    return nullptr;
}

namespace {

// Reads the rows of a file into the writes they make, and the problems it finds.
class Importer
{
public:
    Importer(const CatalogueTable& table, const QByteArray& image, QVector<Problem>* problems)
        : m_table(table), m_image(image), m_problems(problems), m_expected(header(table)), m_writer(image),
          m_seen(table.recordCount(), false)
    {
        // By the id files carry, or as a translated Quarvel shows it.
        for (int record = 0; record < table.recordCount(); ++record) {
            m_records.insert(table.recordName(record), record);
            m_records.insert(table.recordId(record), record);
        }
    }

    // The header names the table's columns; else the first column that does not.
    bool checkHeader(const QStringList& found)
    {
        if (sameHeader(found, m_table))
            return true;
        for (int column = 0; column < qMax(found.size(), m_expected.size()); ++column) {
            if (column < found.size() && column < m_expected.size() && names(found.at(column), m_table, column))
                continue;
            const QString why = column >= found.size()     ? Words::tr("the column \"%1\" is missing").arg(m_expected.at(column))
                                : column >= m_expected.size() ? Words::tr("the table has no such column")
                                                             : Words::tr("the column should be \"%1\"").arg(m_expected.at(column));
            problem(1, column + 1, found.value(column), why);
            break;
        }
        return false;
    }

    void row(int line, const QStringList& row)
    {
        if (isEmptyRow(row))
            return; // an empty line, or one of commas alone
        const int record = m_records.value(row.value(0), -1);
        if (record < 0)
            return problem(line, 1, row.value(0), Words::tr("the table has no such record"));
        if (m_seen[record])
            return problem(line, 1, row.value(0), Words::tr("the record comes twice"));
        m_seen[record] = true;
        if (row.size() != m_expected.size())
            return problem(line, int(qMin(row.size(), m_expected.size())) + 1, QString(),
                           Words::tr("the row has %1 cells, the header %2").arg(row.size()).arg(m_expected.size()));
        const RecordPlace place = m_table.locate(m_image, record);
        for (int field = 0; field < m_table.fields().size(); ++field)
            cell(line, field, place, row.at(field + 1));
    }

    Edit edit() const { return m_writer.edit(); }

private:
    void problem(int line, int column, const QString& text, const QString& why)
    {
        m_problems->append(Problem{line, column, text, why});
    }

    void cell(int line, int field, const RecordPlace& place, const QString& text)
    {
        const QByteArray current = m_writer.read(m_table, place, field);
        if (current.isEmpty()) {
            if (!text.isEmpty())
                problem(line, field + 2, text,
                        place.found() ? Words::tr("the record has no such field") : Words::tr("the record lies beyond the end of the file"));
            return;
        }
        // A cell as exported leaves its field as it is, even where the list shows a byte it
        // has no item for as another item (a shop's 0xC9 as "00 - Nothing"), and even where
        // another record that shares its bytes set them.
        const FieldCodec& codec = *m_table.fields().at(field).codec;
        if (isPlaceholder(text) || text == codec.text(m_table.read(m_image, place, field)))
            return;
        // As people type, and as a spreadsheet may have turned it ("03" as "3"): the label, its
        // code alone, or a name only one label has, in any capitals.
        QStringList suggestions;
        const std::optional<QByteArray> bytes = codec.parseLoosely(text, current, &suggestions);
        if (!bytes)
            return problem(line, field + 2, text,
                           codec.isNumber()       ? Words::tr("not a number from 0 to 65535")
                           : suggestions.isEmpty() ? Words::tr("not an item of the list")
                                                   : Words::tr("not an item of the list; did you mean %1?").arg(oneOf(suggestions)));
        // The row writes; another row that shares a byte may not set it otherwise.
        FieldWriter::Clash clash{};
        if (!m_writer.write(m_table, place, field, *bytes, line, &clash))
            problem(line, field + 2, text,
                    Words::tr("row %1 sets the same byte (at %2) to another value").arg(clash.first).arg(hex(clash.offset)));
    }

    const CatalogueTable& m_table;
    const QByteArray& m_image;
    QVector<Problem>* m_problems;
    const QStringList m_expected;
    // Fields may share a byte (the two attack counts): each reads what the last wrote.
    FieldWriter m_writer;
    QHash<QString, int> m_records;
    QVector<bool> m_seen;
};

} // namespace

bool importTable(const CatalogueTable& table, const QByteArray& image, const QVector<QStringList>& original,
                 Edit* edit, QVector<Problem>* problems)
{
    problems->clear();
    const int columns = table.fields().size() + 1;
    QVector<QStringList> rows;
    for (const QStringList& row : original)
        rows.append(tidied(row, columns));
    Importer importer(table, image, problems);
    if (!importer.checkHeader(rows.value(0)))
        return false;
    for (int r = 1; r < rows.size(); ++r)
        importer.row(r + 1, rows.at(r));
    if (!problems->isEmpty())
        return false;
    *edit = importer.edit();
    return true;
}

} // namespace Csv
