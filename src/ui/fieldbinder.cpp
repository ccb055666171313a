#include "ui/fieldbinder.h"

#include "core/document.h"
#include "core/fieldwriter.h"
#include "ui/fieldcontrol.h"
#include "ui/historykeys.h"

#include <QComboBox>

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
    return add(FieldControl::make(field, parent, FieldControl::Use::Window, m_historyKeys), field);
}

QComboBox* FieldBinder::createList(const CatalogueField& field, QWidget* parent)
{
    Q_ASSERT(!field.codec->isNumber());
    return static_cast<QComboBox*>(create(field, parent));
}

QWidget* FieldBinder::add(std::unique_ptr<FieldControl> control, const CatalogueField& field)
{
    const int index = int(m_bindings.size());
    QWidget* widget = control->widget();
    widget->setObjectName(field.controlName(0));
    control->current = [this, index] { return read(m_bindings[size_t(index)]); };
    control->changed = [this, index](const QByteArray& bytes, bool typing) { store(index, bytes, typing); };
    control->finished = [this, index](bool) {
        m_document.endTyping();
        // A box shows the value the file holds again: "2.5" typed is 2 written.
        Binding& binding = m_bindings[size_t(index)];
        if (binding.field >= 0)
            fill(binding);
    };
    control->empty();
    widget->setToolTip(fieldTip(field));
    m_bindings.push_back(Binding{std::move(control), QString::fromLatin1(field.control), -1, {}});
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
        // Where each record has controls of its own, the control takes the record's name.
        if (field >= 0)
            binding.control->widget()->setObjectName(table.fields().at(field).controlName(record));
        if (field >= 0)
            binding.control->widget()->setToolTip(fieldTip(table.fields().at(field), place.has(field) ? place.offsets(table.fields().at(field)) : QVector<qint64>()));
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
    for (Binding& binding : m_bindings)
        if (const int field = table.fieldIndex(binding.id); field >= 0)
            binding.control->widget()->setObjectName(table.fields().at(field).controlName(record));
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
    emit filled(binding.control->widget());
}

void FieldBinder::store(int index, const QByteArray& bytes, bool typing)
{
    Binding& binding = m_bindings[size_t(index)];
    if (!m_table || binding.field < 0)
        return;
    FieldWriter writer(m_document.image().bytes());
    if (!writer.write(*m_table, m_place, binding.field, bytes))
        return;
    const Text text = m_table->stepName(m_record, binding.field);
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
