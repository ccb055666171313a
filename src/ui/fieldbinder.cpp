#include "ui/fieldbinder.h"

#include "core/document.h"
#include "core/fieldwriter.h"
#include "ui/historykeys.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// A list of the field's items. A byte group without an item shows no selection and the
// placeholder "0x9A (no label)"; the list still offers every item.
class ListControl : public FieldControl
{
public:
    ListControl(const CatalogueField& field, QWidget* parent) : m_codec(*field.codec), m_list(new ListBox(parent))
    {
        m_list->setModel(m_codec.model());
        // As wide as the longest item, and the placeholder of a byte without a label. Lists
        // of one table are equally wide, so the width is measured once per table.
        m_list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_list->setPlaceholderText(noLabelText(QByteArray(field.places.size(), '\0')));
        static QHash<std::pair<const QAbstractItemModel*, int>, int> widths;
        int& width = widths[{m_list->model(), int(field.places.size())}];
        if (width == 0)
            width = m_list->sizeHint().width();
        m_list->setMinimumWidth(width);
        // Clearing the placeholder of a list without a selection selects its first item, so
        // the placeholder always changes before the selection does.
        m_list->setPlaceholderText(QString());
        m_list->setCurrentIndex(-1);
        QObject::connect(m_list, &QComboBox::activated, m_list, [this](int row) { choose(row); });
    }

    QWidget* widget() const override { return m_list; }

    void show(const QByteArray& bytes) override
    {
        const int row = m_codec.rowFor(bytes);
        const QSignalBlocker blocker(m_list);
        // A new placeholder makes the list measure all its items again: set it only when it changes.
        setPlaceholder(row < 0 ? noLabelText(bytes) : QString());
        m_list->setCurrentIndex(row);
        m_list->setEnabled(true);
    }

    void empty() override
    {
        const QSignalBlocker blocker(m_list);
        setPlaceholder(QString());
        m_list->setCurrentIndex(-1);
        m_list->setEnabled(false);
    }

private:
    void setPlaceholder(const QString& text)
    {
        if (m_list->placeholderText() != text)
            m_list->setPlaceholderText(text);
    }

    void choose(int row)
    {
        if (row < 0 || row >= m_codec.rowCount() || !m_list->isEnabled())
            return;
        QByteArray bytes = current();
        if (bytes.size() != m_codec.width())
            return;
        m_codec.encode(row, bytes);
        setPlaceholder(QString());
        changed(bytes, false);
    }

    const FieldCodec& m_codec;
    QComboBox* m_list;
};

// A text box over a 16-bit number. It takes the ASCII digits and the full stop (pasted
// text is taken as it is), at most five characters; every edit that leaves a number writes it.
class NumberBoxControl : public FieldControl
{
public:
    NumberBoxControl(const CatalogueField& field, QWidget* parent)
        : m_codec(*field.codec), m_box(new QLineEdit(QStringLiteral("0"), parent))
    {
        m_box->setMaxLength(5);
        m_box->setEnabled(false);
        // Room for five digits, and no more: the box is as wide as what it can hold.
        m_box->setFixedWidth(m_box->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
        QObject::connect(m_box, &QLineEdit::textEdited, m_box, [this](const QString& text) { edit(text); });
    }

    QWidget* widget() const override { return m_box; }

    void show(const QByteArray& bytes) override
    {
        const QSignalBlocker blocker(m_box);
        const QString text = m_codec.text(bytes);
        if (m_box->text() != text)
            m_box->setText(text);
        m_box->setEnabled(true);
    }

    void empty() override
    {
        const QSignalBlocker blocker(m_box);
        m_box->setText(QStringLiteral("0"));
        m_box->setEnabled(false);
    }

private:
    void edit(const QString& text)
    {
        if (!m_box->isEnabled())
            return;
        QString replacement;
        const std::optional<int> value = parseNumberText(text, &replacement);
        if (!value)
            return; // no number yet: the next edit that makes one writes
        if (!replacement.isEmpty())
            m_box->setText(replacement);
        // The codec turns the number into the field's bytes.
        if (const std::optional<QByteArray> bytes = m_codec.parse(QString::number(*value), current()))
            changed(*bytes, true);
    }

    const FieldCodec& m_codec;
    QLineEdit* m_box;
};

} // namespace

FieldBinder::FieldBinder(Document& document, QObject* parent)
    : QObject(parent), m_document(document), m_historyKeys(new HistoryKeys(document, this))
{
    connect(&document.image(), &GameImage::changed, this, &FieldBinder::refresh);
    connect(&document.image(), &GameImage::replaced, this, [this] {
        if (m_table)
            emit placeChanged();
    });
}

FieldBinder::~FieldBinder() = default;

QWidget* FieldBinder::create(const CatalogueField& field, QWidget* parent)
{
    if (field.codec->isNumber())
        return add(std::make_unique<NumberBoxControl>(field, parent), field);
    return add(std::make_unique<ListControl>(field, parent), field);
}

QComboBox* FieldBinder::createList(const CatalogueField& field, QWidget* parent)
{
    Q_ASSERT(!field.codec->isNumber());
    return static_cast<QComboBox*>(add(std::make_unique<ListControl>(field, parent), field));
}

QWidget* FieldBinder::add(std::unique_ptr<FieldControl> control, const CatalogueField& field)
{
    const int index = int(m_bindings.size());
    QWidget* widget = control->widget();
    widget->setObjectName(QString::fromLatin1(field.id));
    widget->installEventFilter(this);
    if (qobject_cast<QLineEdit*>(widget))
        m_historyKeys->watch(widget);
    control->current = [this, index] { return read(m_bindings[size_t(index)]); };
    control->changed = [this, index](const QByteArray& bytes, bool typing) { store(index, bytes, typing); };
    control->empty();
    m_bindings.push_back(Binding{std::move(control), QString::fromLatin1(field.id), -1, {}});
    return widget;
}

void FieldBinder::show(const CatalogueTable& table, int record, const RecordPlace& place)
{
    Q_ASSERT(place.found());
    m_table = &table;
    m_record = record;
    m_place = place;
    for (Binding& binding : m_bindings) {
        const int field = table.fieldIndex(binding.id);
        if (field >= 0 && place.has(field)) {
            binding.field = field;
            binding.offsets = place.offsets(table.fields().at(field));
            fill(binding);
        } else if (binding.field >= 0 || binding.control->widget()->isEnabled()) {
            binding.field = -1;
            binding.offsets.clear();
            binding.control->empty();
        }
    }
}

void FieldBinder::showMissing(const CatalogueTable& table, int record, const RecordPlace& place)
{
    clear();
    // Still watching what the place was read from: when it changes back, the record shows.
    m_table = &table;
    m_record = record;
    m_place = place;
}

void FieldBinder::clear()
{
    m_table = nullptr;
    m_record = -1;
    m_place = RecordPlace();
    for (Binding& binding : m_bindings) {
        binding.field = -1;
        binding.offsets.clear();
        binding.control->empty();
    }
}

bool FieldBinder::isShown(const QWidget* control) const
{
    for (const Binding& binding : m_bindings)
        if (binding.control->widget() == control)
            return binding.field >= 0;
    return false;
}

QWidget* FieldBinder::control(const QString& id) const
{
    for (const Binding& binding : m_bindings)
        if (binding.id == id)
            return binding.control->widget();
    return nullptr;
}

QByteArray FieldBinder::read(const Binding& binding) const
{
    if (binding.field < 0 || !m_table)
        return {};
    return m_table->read(m_document.image().bytes(), m_place, binding.field);
}

void FieldBinder::fill(Binding& binding)
{
    const QByteArray bytes = read(binding);
    if (bytes.isEmpty())
        binding.control->empty();
    else
        binding.control->show(bytes);
}

void FieldBinder::store(int index, const QByteArray& bytes, bool typing)
{
    Binding& binding = m_bindings[size_t(index)];
    if (!m_table || binding.field < 0)
        return;
    FieldWriter writer(m_document.image().bytes());
    if (!writer.write(*m_table, m_place, binding.field, bytes))
        return;
    const QString text = m_table->stepName(m_record, binding.field);
    m_writing = index;
    if (typing)
        m_document.type(writer.edit(), text, binding.id);
    else
        m_document.commit(writer.edit(), text);
    m_writing = -1;
}

void FieldBinder::refresh(const ByteRanges& ranges)
{
    if (!m_table)
        return;
    for (const ByteRange& range : m_place.readFrom) {
        if (touches(ranges, range)) {
            emit placeChanged();
            return;
        }
    }
    for (int i = 0; i < int(m_bindings.size()); ++i) {
        Binding& binding = m_bindings[size_t(i)];
        // The control being written already shows its value (a box keeps "007" as typed).
        if (binding.field < 0 || i == m_writing)
            continue;
        for (const qint64 at : binding.offsets) {
            if (touches(ranges, at)) {
                fill(binding);
                break;
            }
        }
    }
}

bool FieldBinder::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys with Ctrl, Alt or Meta pass (select all, copy, paste...). Of the keys that
        // type, only the ASCII digits and the full stop do; Backspace, Delete, the arrows
        // and Tab type nothing and pass too.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            break;
        for (const QChar c : key->text()) {
            const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
            if (!allowed && c.isPrint())
                return true;
        }
        break;
    }
    case QEvent::FocusOut:
        m_document.endTyping();
        // The box shows the value the file holds again: "2.5" typed is 2 written.
        for (Binding& binding : m_bindings)
            if (binding.control->widget() == box && binding.field >= 0)
                fill(binding);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
