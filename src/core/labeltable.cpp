#include "core/labeltable.h"

#include <QAbstractListModel>
#include <QCoreApplication>

namespace {

// A read-only list model over a label table; shared by every list of that table,
// so a window with a hundred class lists builds no items of its own.
class LabelListModel : public QAbstractListModel
{
public:
    LabelListModel(const LabelTable& table, QObject* parent)
        : QAbstractListModel(parent), m_table(table)
    {
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : m_table.size();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_table.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_table.labelAt(index.row());
        if (role == Qt::UserRole)
            return m_table.codeAt(index.row());
        return {};
    }

private:
    const LabelTable& m_table;
};

} // namespace

LabelTable::LabelTable(std::initializer_list<LabelRow> rows) : LabelTable(rows.begin(), int(rows.size())) {}

LabelTable::LabelTable(const LabelRow* rows, int count)
{
    m_rowOfCode.fill(-1);
    for (int i = 0; i < count; ++i)
        append(rows[i].code, QString::fromUtf8(rows[i].label));
}

LabelTable LabelTable::numbers(int first, int last)
{
    LabelTable table;
    table.m_rowOfCode.fill(-1);
    for (int value = first; value <= last; ++value)
        table.append(value, QString::number(value));
    return table;
}

void LabelTable::append(int code, const QString& label)
{
    Q_ASSERT(code >= 0 && code <= 255);
    Q_ASSERT(m_rowOfCode[code] < 0 && !m_rowOfLabel.contains(label));
    m_rowOfCode[code] = qint16(m_codes.size());
    m_rowOfLabel.insert(label, m_codes.size());
    m_codes.append(code);
    m_labels.append(label);
}

int LabelTable::rowOfCode(int code) const
{
    if (code < 0 || code > 255)
        return -1;
    return m_rowOfCode[code];
}

int LabelTable::rowOfLabel(const QString& label) const
{
    return m_rowOfLabel.value(label, -1);
}

QString LabelTable::LabelForCode(int code) const
{
    const int row = rowOfCode(code);
    return row < 0 ? QString() : m_labels.at(row);
}

void LabelTable::CodeForLabel(const QString& label, int& value) const
{
    const int row = rowOfLabel(label);
    if (row >= 0)
        value = m_codes.at(row);
}

QAbstractItemModel* LabelTable::model() const
{
    if (!m_model)
        m_model = new LabelListModel(*this, QCoreApplication::instance());
    return m_model;
}
