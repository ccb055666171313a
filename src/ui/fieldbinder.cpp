#include "ui/fieldbinder.h"

#include "core/gameimage.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <cmath>

namespace {

class ByteCodec : public FieldCodec
{
public:
    explicit ByteCodec(const LabelTable& table) : m_table(table) {}
    int width() const override { return 1; }
    QAbstractItemModel* model() const override { return m_table.model(); }
    int rowFor(const QByteArray& bytes) const override
    {
        return m_table.rowOfCode(static_cast<quint8>(bytes.at(0)));
    }
    void encode(int row, QByteArray& bytes) const override
    {
        bytes[0] = static_cast<char>(m_table.codeAt(row));
    }

private:
    const LabelTable& m_table;
};

} // namespace

const FieldCodec& byteCodec(const LabelTable& table)
{
    return sharedCodec<ByteCodec>(table);
}

Field recordField(const char* name, const LabelTable& table, int offset)
{
    return Field{name, &byteCodec(table), {Place{offset, 1}}};
}

std::optional<int> parseNumberText(const QString& text, QString* replacement)
{
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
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

FieldBinder::FieldBinder(GameImage& image, QObject* parent) : QObject(parent), m_image(image) {}

QWidget* FieldBinder::Binding::widget() const
{
    return list ? static_cast<QWidget*>(list) : static_cast<QWidget*>(box);
}

QComboBox* FieldBinder::createList(const Field& field, QWidget* parent)
{
    Q_ASSERT(field.places.size() == field.codec->width());
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(field.name));
    list->setModel(field.codec->model());
    list->setEnabled(false);
    // As wide as the longest item, and the placeholder of a byte without a label. Lists
    // of one table are equally wide, so the width is measured once per table.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->setPlaceholderText(noLabelText(QByteArray(field.places.size(), '\0')));
    static QHash<std::pair<const QAbstractItemModel*, int>, int> widths;
    int& width = widths[{list->model(), int(field.places.size())}];
    if (width == 0)
        width = list->sizeHint().width();
    list->setMinimumWidth(width);
    // Clearing the placeholder of a list without a selection selects its first item, so
    // the placeholder always changes before the selection does.
    list->setPlaceholderText(QString());
    list->setCurrentIndex(-1);
    const int index = m_bindings.size();
    m_bindings.append(Binding{list, nullptr, field});
    connect(list, &QComboBox::activated, this, [this, index](int row) { choose(index, row); });
    return list;
}

namespace {
// The text of a number box stands for two bytes, low byte first; it has no items.
class NumberCodec : public FieldCodec
{
public:
    int width() const override { return 2; }
    QAbstractItemModel* model() const override { return nullptr; }
    int rowFor(const QByteArray&) const override { return -1; }
    void encode(int, QByteArray&) const override {}
};
} // namespace

QLineEdit* FieldBinder::createNumberBox(const char* name, Place low, Place high, QWidget* parent)
{
    static const NumberCodec codec;
    auto* box = new QLineEdit(QStringLiteral("0"), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(5);
    box->setEnabled(false);
    box->installEventFilter(this);
    // Room for five digits, and no more: the box is as wide as what it can hold.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    const int index = m_bindings.size();
    m_bindings.append(Binding{nullptr, box, Field{name, &codec, {low, high}}});
    connect(box, &QLineEdit::textEdited, this, [this, index](const QString& text) { edit(index, text); });
    return box;
}

bool FieldBinder::eventFilter(QObject* watched, QEvent* event)
{
    // Number boxes take digits, the full stop and Backspace; any other character typed
    // is dropped. Keys that type nothing (arrows, Delete, shortcuts) pass.
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isDigit() && text.at(0) != QLatin1Char('.'))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void FieldBinder::setActive(QWidget* widget, bool active)
{
    for (Binding& binding : m_bindings) {
        if (binding.widget() != widget || binding.active == active)
            continue;
        binding.active = active;
        if (!active)
            empty(binding);
    }
}

qint64 FieldBinder::firstOffset(qint64 key) const
{
    qint64 first = -1;
    for (const Binding& binding : m_bindings)
        if (binding.active)
            for (const Place& place : binding.field.places)
            if (first < 0 || place.at(key) < first)
                first = place.at(key);
    return first;
}

qint64 FieldBinder::lastOffset(qint64 key) const
{
    qint64 last = -1;
    for (const Binding& binding : m_bindings)
        if (binding.active)
            for (const Place& place : binding.field.places)
            last = qMax(last, place.at(key));
    return last;
}

bool FieldBinder::fits(qint64 key) const
{
    for (const Binding& binding : m_bindings)
        if (binding.active)
            for (const Place& place : binding.field.places)
                if (!m_image.contains(place.at(key)))
                    return false;
    return true;
}

bool FieldBinder::select(qint64 key)
{
    if (!fits(key)) {
        clear();
        return false;
    }
    m_key = key;
    refill();
    return true;
}

void FieldBinder::clear()
{
    m_key.reset();
    for (const Binding& binding : m_bindings)
        empty(binding);
}

void FieldBinder::empty(const Binding& binding)
{
    const QSignalBlocker blocker(binding.widget());
    if (binding.box) {
        binding.box->setText(QStringLiteral("0"));
    } else {
        if (!binding.list->placeholderText().isEmpty())
            binding.list->setPlaceholderText(QString());
        binding.list->setCurrentIndex(-1);
    }
    binding.widget()->setEnabled(false);
}

void FieldBinder::refill()
{
    if (!m_key)
        return;
    for (const Binding& binding : m_bindings)
        if (binding.active)
            fill(binding);
}

QByteArray FieldBinder::read(const Binding& binding) const
{
    QByteArray bytes(binding.field.places.size(), '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(m_image.byteAt(binding.field.places[i].at(*m_key)));
    return bytes;
}

void FieldBinder::fill(const Binding& binding)
{
    const QByteArray bytes = read(binding);
    if (binding.box) {
        const QSignalBlocker blocker(binding.box);
        binding.box->setText(QString::number(quint8(bytes.at(0)) + 256 * quint8(bytes.at(1))));
        binding.box->setEnabled(true);
        return;
    }
    const int row = binding.field.codec->rowFor(bytes);
    const QSignalBlocker blocker(binding.list);
    // A new placeholder makes the list measure all its items again: set it only when it changes.
    const QString placeholder = row < 0 ? noLabelText(bytes) : QString();
    if (binding.list->placeholderText() != placeholder)
        binding.list->setPlaceholderText(placeholder);
    binding.list->setCurrentIndex(row);
    binding.list->setEnabled(true);
}

void FieldBinder::choose(int index, int row)
{
    if (!m_key || row < 0)
        return;
    const Binding& binding = m_bindings.at(index);
    if (!binding.active || row >= binding.list->count())
        return;
    QByteArray bytes = read(binding);
    binding.field.codec->encode(row, bytes);
    store(binding, bytes);
    if (!binding.list->placeholderText().isEmpty())
        binding.list->setPlaceholderText(QString());
}

void FieldBinder::edit(int index, const QString& text)
{
    const Binding& binding = m_bindings.at(index);
    if (!m_key || !binding.active)
        return;
    QString replacement;
    const std::optional<int> value = parseNumberText(text, &replacement);
    if (!value)
        return; // no number yet: the next edit that makes one writes
    if (!replacement.isEmpty())
        binding.box->setText(replacement);
    QByteArray bytes(2, '\0');
    bytes[0] = static_cast<char>(*value & 0xFF);
    bytes[1] = static_cast<char>(*value >> 8);
    store(binding, bytes);
}

void FieldBinder::store(const Binding& binding, const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size(); ++i)
        m_image.writeByte(binding.field.places[i].at(*m_key), static_cast<quint8>(bytes.at(i)));
}

QString FieldBinder::noLabelText(const QByteArray& bytes)
{
    QStringList hex;
    for (const char byte : bytes)
        hex << QStringLiteral("0x") + QString::number(static_cast<quint8>(byte), 16).rightJustified(2, QLatin1Char('0')).toUpper();
    return hex.join(QLatin1Char(' ')) + QStringLiteral(" (no label)");
}
