#include "core/fieldcodec.h"
#include "core/hex.h"

#include <QRegularExpression>

#include <algorithm>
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

namespace {

// The code of a label written "C4 - Sapphire", and its name; nothing for another label.
bool splitLabel(const QString& label, QString* code, QString* name)
{
    static const QLatin1String separator(" - ");
    const int at = int(label.indexOf(separator));
    if (at <= 0)
        return false;
    *code = label.left(at);
    *name = label.mid(at + separator.size());
    return true;
}

int editDistance(const QString& a, const QString& b)
{
    QVector<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

int closeEnough(const QString& text)
{
    return qMax(2, int(text.size()) / 2);
}

} // namespace

QStringList closestNames(const QStringList& names, const QString& typed, int most)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || text.size() > 100)
        return {};
    QStringList holding;
    for (const QString& name : names)
        if (name.contains(text, Qt::CaseInsensitive))
            holding << name;
    if (!holding.isEmpty())
        return holding.mid(0, most);
    QVector<std::pair<int, int>> distances;
    for (int i = 0; i < names.size(); ++i)
        distances.append({editDistance(names.at(i).toLower(), text.toLower()), i});
    std::sort(distances.begin(), distances.end());
    QStringList closest;
    for (const auto& [distance, i] : distances.mid(0, most))
        if (distance <= closeEnough(text))
            closest << names.at(i);
    return closest;
}

FieldCodec::Match FieldCodec::match(const QString& typed) const
{
    const QString text = typed.trimmed();
    Match found;
    if (text.isEmpty())
        return found;
    if ((found.row = rowOfLabel(text)) >= 0)
        return found;
    // A code alone: hexadecimal digits, with or without "0x".
    static const QRegularExpression hexCode(QRegularExpression::anchoredPattern(QStringLiteral("(?:0[xX])?([0-9A-Fa-f]{1,2})")));
    const QRegularExpressionMatch code = hexCode.match(text);
    QVector<int> named;
    QVector<int> holding;
    for (int row = 0; row < rowCount(); ++row) {
        const QString label = this->label(row);
        if (label.compare(text, Qt::CaseInsensitive) == 0)
            return Match{row, {}};
        QString labelCode;
        QString name = label;
        if (splitLabel(label, &labelCode, &name) && code.hasMatch()
            && labelCode.toInt(nullptr, 16) == code.captured(1).toInt(nullptr, 16))
            return Match{row, {}};
        // A label that is a code alone ("03"), written without its leading zero ("3"), as a
        // spreadsheet writes it back.
        static const QRegularExpression bareCode(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{2}")));
        if (code.hasMatch() && bareCode.match(label).hasMatch()
            && label.toInt(nullptr, 16) == code.captured(1).toInt(nullptr, 16))
            return Match{row, {}};
        if (name.compare(text, Qt::CaseInsensitive) == 0)
            named.append(row);
        else if (name.contains(text, Qt::CaseInsensitive))
            holding.append(row);
    }
    if (named.size() == 1)
        return Match{named.first(), {}};
    // Several labels of that name, or labels that hold the text, or the closest ones.
    QVector<int> offered = !named.isEmpty() ? named : holding;
    if (offered.isEmpty() && rowCount() > 0 && text.size() <= 100) {
        QVector<std::pair<int, int>> distances;
        for (int row = 0; row < rowCount(); ++row) {
            QString labelCode;
            QString name = label(row);
            splitLabel(label(row), &labelCode, &name);
            distances.append({editDistance(name.toLower(), text.toLower()), row});
        }
        std::sort(distances.begin(), distances.end());
        for (const auto& [distance, row] : distances.mid(0, 3))
            if (distance <= closeEnough(text))
                offered.append(row);
    }
    for (const int row : offered.mid(0, 3))
        found.suggestions << label(row);
    return found;
}

std::optional<QByteArray> FieldCodec::parseLoosely(const QString& text, const QByteArray& current,
                                                   QStringList* suggestions) const
{
    if (std::optional<QByteArray> exact = parse(text, current))
        return exact;
    if (isNumber())
        return parse(text.trimmed(), current);
    const Match found = match(text);
    if (found.row < 0) {
        if (suggestions)
            *suggestions = found.suggestions;
        return std::nullopt;
    }
    QByteArray bytes = current;
    encode(found.row, bytes);
    return bytes;
}

QString noLabelText(const QByteArray& bytes)
{
    return hexBytes(bytes, true) + QStringLiteral(" (no label)");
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
        static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,5}")));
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
    static const QRegularExpression number(QRegularExpression::anchoredPattern(QStringLiteral("-?([0-9]+\\.?[0-9]*|\\.[0-9]+)")));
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

QString oneOf(const QStringList& texts)
{
    if (texts.size() < 2)
        return texts.value(0);
    return QObject::tr("%1 or %2").arg(texts.mid(0, texts.size() - 1).join(QStringLiteral(", ")), texts.last());
}
