#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class CatalogueTable;
class Edit;

// Comma-separated values as RFC 4180 has them: fields separated by commas, a field with a
// comma, a double quote or a line break quoted and its quotes doubled, lines ended by
// CR LF, UTF-8.
namespace Csv {

QByteArray write(const QVector<QStringList>& rows);
// The rows of a file; false, with the reason and line, when a quote is left open.
bool read(const QByteArray& bytes, QVector<QStringList>* rows, QString* error);

// A table as CSV: a header row "Record" and the field captions, then one row per record
// with its name and its values as the grid shows them.
QByteArray exportTable(const CatalogueTable& table, const QByteArray& image);
// The file name a table is exported to: "shops.csv", "enemy-formations.csv".
QString fileName(const CatalogueTable& table);

// One cell that cannot be imported.
struct Problem
{
    int row;     // 1 for the first line of the file
    int column;  // 1 for the first
    QString text;
    QString why;
};

// Reads a table exported by exportTable, maybe edited in a spreadsheet, and makes the edit
// that sets every field to its cell: an item of the field's list or a number in range. A
// cell showing "0x.. (no label)" leaves its field as it is, and so does an empty cell where
// a record lacks the field. False, with every problem found, when a cell is bad, a row
// names no record of the table, a record comes twice, or the header is not the table's.
bool importTable(const CatalogueTable& table, const QByteArray& image, const QVector<QStringList>& rows, Edit* edit,
                 QVector<Problem>* problems);
// The table a file is for: by its name, else by its header; nullptr when neither says.
const CatalogueTable* tableFor(const QVector<const CatalogueTable*>& tables, const QString& fileName,
                               const QVector<QStringList>& rows);

} // namespace Csv
