#include "core/fieldcodec.h"

#include <QRegularExpression>

#include <cmath>

QString FieldCodec::text(const QByteArray& bytes) const
{
    const int row = rowFor(bytes);
    return row < 0 ? noLabelText(bytes) : label(row);
}

std::optional<QByteArray> FieldCodec::parse(const QString& text, const QByteArray& current) const
{
    const int row = rowOfLabel(text);
    if (row < 0)
        return std::nullopt;
    QByteArray bytes = current;
    encode(row, bytes);
    return bytes;
}

bool FieldCodec::fitsEveryValue() const
{
    if (m_fitsEveryValue < 0) {
        m_fitsEveryValue = width() == 1;
        for (int value = 0; value < 256 && m_fitsEveryValue; ++value)
            if (!fits(QByteArray(1, char(value))))
                m_fitsEveryValue = 0;
    }
    return m_fitsEveryValue == 1;
}

bool FieldCodec::isNumeric() const
{
    if (m_numeric < 0) {
        m_numeric = 1;
        for (int row = 0; row < rowCount() && m_numeric; ++row) {
            bool number = false;
            const int value = label(row).toInt(&number);
            if (!number || label(row) != QString::number(value))
                m_numeric = 0;
        }
    }
    return m_numeric == 1;
}

qint64 FieldCodec::sortKey(const QByteArray& bytes) const
{
    qint64 key = 0;
    for (int i = bytes.size() - 1; i >= 0; --i)
        key = key * 256 + quint8(bytes.at(i));
    return key;
}

QString noLabelText(const QByteArray& bytes)
{
    QStringList hex;
    for (const char byte : bytes)
        hex << QStringLiteral("0x") + QString::number(static_cast<quint8>(byte), 16).rightJustified(2, QLatin1Char('0')).toUpper();
    return hex.join(QLatin1Char(' ')) + QStringLiteral(" (no label)");
}

namespace {

class ByteCodec : public FieldCodec
{
public:
    explicit ByteCodec(const LabelTable& table) : m_table(table) {}
    int width() const override { return 1; }
    QAbstractItemModel* model() const override { return m_table.model(); }
    int rowCount() const override { return m_table.size(); }
    QString label(int row) const override { return m_table.labelAt(row); }
    int rowOfLabel(const QString& label) const override { return m_table.rowOfLabel(label); }
    int rowFor(const QByteArray& bytes) const override { return m_table.rowOfCode(static_cast<quint8>(bytes.at(0))); }
    void encode(int row, QByteArray& bytes) const override { bytes[0] = static_cast<char>(m_table.codeAt(row)); }

private:
    const LabelTable& m_table;
};

// Two bytes, low byte first, shown as a decimal number in a text box.
class WordCodec : public FieldCodec
{
public:
    int width() const override { return 2; }
    QAbstractItemModel* model() const override { return nullptr; }
    int rowCount() const override { return 0; }
    QString label(int) const override { return {}; }
    int rowOfLabel(const QString&) const override { return -1; }
    int rowFor(const QByteArray&) const override { return -1; }
    void encode(int, QByteArray&) const override {}
    bool fits(const QByteArray&) const override { return true; }
    bool fitsEveryValue() const override { return true; }
    QString text(const QByteArray& bytes) const override { return QString::number(sortKey(bytes)); }
    std::optional<QByteArray> parse(const QString& text, const QByteArray&) const override
    {
        // A plain decimal number in range: what the box would keep as it is.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        if (!digits.match(text).hasMatch())
            return std::nullopt;
        const int value = text.toInt();
        if (value > 0xFFFF)
            return std::nullopt;
        QByteArray bytes(2, '\0');
        bytes[0] = static_cast<char>(value & 0xFF);
        bytes[1] = static_cast<char>(value >> 8);
        return bytes;
    }
};

} // namespace

const FieldCodec& byteCodec(const LabelTable& table)
{
    return sharedCodec<ByteCodec>(table);
}

const FieldCodec& wordCodec()
{
    static const WordCodec codec;
    return codec;
}

std::optional<int> parseNumberText(const QString& text, QString* replacement)
{
    static const QRegularExpression number(QStringLiteral("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    replacement->clear();
    if (!number.match(text).hasMatch())
        return std::nullopt;
    double value = text.toDouble();
    if (value > 65535) {
        *replacement = QStringLiteral("65535");
        return 65535;
    }
    if (value < 0) {
        *replacement = QStringLiteral("0");
        return 0;
    }
    // Round half to even, whatever the floating point rounding mode.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    int rounded = int(floor);
    if (fraction > 0.5 || (fraction == 0.5 && rounded % 2 == 1))
        ++rounded;
    return rounded;
}
