#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <initializer_list>

class QAbstractItemModel;

// One row of a label table: a byte code and the text the user sees for it.
struct LabelRow
{
    int code;
    const char* label;
};

// An ordered set of (code, label) rows with unique codes and unique labels: the
// single source of a list's items and of both lookups between code and label.
class LabelTable
{
public:
    LabelTable(std::initializer_list<LabelRow> rows);
    LabelTable(const LabelRow* rows, int count);
    // The decimal texts first..last, each standing for its own value.
    static LabelTable numbers(int first, int last);

    LabelTable(const LabelTable&) = delete;
    LabelTable& operator=(const LabelTable&) = delete;
    LabelTable(LabelTable&&) = default;

    int size() const { return m_codes.size(); }
    int codeAt(int row) const { return m_codes.at(row); }
    const QString& labelAt(int row) const { return m_labels.at(row); }
    const QStringList& labels() const { return m_labels; }

    // The row holding `code`, or -1.
    int rowOfCode(int code) const;
    // The row whose label equals `label` exactly (case-sensitive, no trimming), or -1.
    int rowOfLabel(const QString& label) const;

    // The label of `code`, or the empty text when no row has that code.
    QString LabelForCode(int code) const;
    // Sets `value` to the code of the row labelled exactly `label`; when no row
    // matches, `value` keeps what the caller preset.
    void CodeForLabel(const QString& label, int& value) const;

    // The item model every list showing this table shares: built once, on first use.
    // Display text is the label, Qt::UserRole the code.
    QAbstractItemModel* model() const;

private:
    LabelTable() = default;
    void append(int code, const QString& label);

    QVector<int> m_codes;
    QStringList m_labels;
    std::array<qint16, 256> m_rowOfCode{};
    QHash<QString, int> m_rowOfLabel;
    mutable QPointer<QAbstractItemModel> m_model;
};
