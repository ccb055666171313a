#include "ui/fieldbinder.h"

#include "core/document.h"
#include "core/fieldwriter.h"
#include "history/changetracker.h"
#include "ui/fieldcontrol.h"
#include "ui/historykeys.h"
#include "ui/revertmenu.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include <algorithm>

FieldBinder::FieldBinder(Document& document, QObject* parent)
    : QObject(parent), m_document(document), m_tracker(ChangeTracker::of(document)),
      m_historyKeys(new HistoryKeys(document, this))
{
    // The tracker was asked for first: it has followed a change before the binder hears of it.
    connect(&m_tracker, &ChangeTracker::reset, this, &FieldBinder::markAll);
    connect(&m_tracker, &ChangeTracker::marksChanged, this, [this](const QVector<int>& cells) {
        bool any = false;
        for (Binding& binding : m_bindings)
            if (binding.field >= 0 && cells.contains(cellOf(binding))) {
                mark(binding);
                any = true;
            }
        if (any)
            markCaptions();
    });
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
    control->extendMenu = [this, index](QMenu* menu) { addReverts(index, menu); };
    control->empty();
    Binding binding{std::move(control), QString::fromLatin1(field.control), -1, {}, fieldTip(field), nullptr, {}, false};
    widget->setToolTip(binding.tip);
    widget->setProperty("changed", false);
    m_bindings.push_back(std::move(binding));
    return widget;
}

void FieldBinder::show(const CatalogueTable& table, int record, const RecordPlace& place)
{
    Q_ASSERT(place.found());
    // A window shows records once it is made, and laid out: its captions are found by now,
    // whether it shows on screen or not.
    findCaptions();
    m_table = &table;
    m_tableIndex = m_tracker.tableIndex(table);
    m_record = record;
    m_place = place;
    for (Binding& binding : m_bindings) {
        const int field = table.fieldIndex(binding.id);
        // Where each record has controls of its own, the control takes the record's name.
        if (field >= 0)
            binding.control->widget()->setObjectName(table.fields().at(field).controlName(record));
        if (field >= 0)
            binding.tip = fieldTip(table.fields().at(field), place.has(field) ? place.offsets(table.fields().at(field)) : QVector<qint64>());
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
    markAll();
}

void FieldBinder::showMissing(const CatalogueTable& table, int record, const RecordPlace& place)
{
    clear();
    for (Binding& binding : m_bindings)
        if (const int field = table.fieldIndex(binding.id); field >= 0)
            binding.control->widget()->setObjectName(table.fields().at(field).controlName(record));
    // Still watching what the place was read from: when it changes back, the record shows.
    m_table = &table;
    m_tableIndex = m_tracker.tableIndex(table);
    m_record = record;
    m_place = place;
}

void FieldBinder::clear()
{
    m_table = nullptr;
    m_tableIndex = -1;
    m_record = -1;
    m_place = RecordPlace();
    for (Binding& binding : m_bindings) {
        binding.field = -1;
        binding.offsets.clear();
        binding.control->empty();
    }
    markAll();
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

int FieldBinder::cellOf(const Binding& binding) const
{
    return binding.field >= 0 && m_table ? m_tracker.cellOf(m_tableIndex, m_record, binding.field) : -1;
}

void FieldBinder::findCaptions()
{
    if (m_captionsFound)
        return;
    m_captionsFound = true;
    for (int i = 0; i < int(m_bindings.size()); ++i) {
        Binding& binding = m_bindings[size_t(i)];
        binding.caption = captionOf(binding.control->widget());
        if (!binding.caption)
            continue;
        const auto found = std::find_if(m_captions.begin(), m_captions.end(),
                                        [&](const Caption& caption) { return caption.label == binding.caption; });
        if (found != m_captions.end())
            found->bindings.push_back(i);
        else
            m_captions.push_back({binding.caption, makeMarkable(binding.caption), {i}});
    }
}

void FieldBinder::markAlso(const QString& id, QWidget* widget)
{
    for (Binding& binding : m_bindings)
        if (binding.id == id) {
            binding.also.append(widget);
            widget->setProperty("changed", binding.changed);
        }
}

void FieldBinder::markAll()
{
    for (Binding& binding : m_bindings)
        mark(binding);
    markCaptions();
}

void FieldBinder::mark(Binding& binding)
{
    const int cell = cellOf(binding);
    const bool changed = m_tracker.isChanged(cell);
    QWidget* widget = binding.control->widget();
    // The tooltip begins with what the file compared with holds; the rest says what the
    // field means.
    const QString tip = changed ? m_tracker.wasText(cell) + QLatin1Char('\n') + binding.tip : binding.tip;
    if (widget->toolTip() != tip)
        widget->setToolTip(tip);
    for (QWidget* also : binding.also)
        if (also->toolTip() != (changed ? m_tracker.wasText(cell) : QString()))
            also->setToolTip(changed ? m_tracker.wasText(cell) : QString());
    if (binding.changed == changed)
        return;
    binding.changed = changed;
    widget->setProperty("changed", changed);
    for (QWidget* also : binding.also)
        also->setProperty("changed", changed);
    emit marked(widget, changed);
}

void FieldBinder::markCaptions()
{
    // A caption that names several controls (a row of them) is bold while any of them is.
    // Each caption that changes repaints alone: its frame beneath it paints from a picture.
    for (const Caption& caption : m_captions) {
        bool changed = false;
        for (const int binding : caption.bindings)
            changed = changed || m_bindings[size_t(binding)].changed;
        caption.mark->set(changed);
    }
}

QByteArray FieldBinder::referenceBytes(const QWidget* control) const
{
    for (const Binding& binding : m_bindings)
        if (binding.control->widget() == control && binding.changed && m_table)
            return m_tracker.catalogueIndex().read(m_tracker.catalogueIndex().cells().at(cellOf(binding)),
                                                   m_document.image().reference());
    return {};
}

void FieldBinder::revertField(const QWidget* control)
{
    for (const Binding& binding : m_bindings)
        if (binding.control->widget() == control && m_table) {
            m_tracker.revertField(m_tableIndex, m_record, binding.field);
            return;
        }
}

void FieldBinder::revertRecord()
{
    if (m_table)
        m_tracker.revertRecord(m_tableIndex, m_record);
}

void FieldBinder::addReverts(int index, QMenu* menu)
{
    const Binding& binding = m_bindings[size_t(index)];
    if (binding.field >= 0 && m_table)
        ::addReverts(menu, m_tracker, m_tableIndex, m_record, binding.field);
}
