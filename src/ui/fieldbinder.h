#pragma once

#include "core/labeltable.h"

#include <QByteArray>
#include <QObject>
#include <QVector>

#include <map>
#include <memory>
#include <optional>

class GameImage;
class QComboBox;
class QLineEdit;
class QWidget;

// Where one byte of a field lies: base + stride × key. Record editors use the
// record's first offset as key (stride 1, base = offset within the record); editors
// over per-attribute tables use the class code (stride = entry width).
struct Place
{
    qint64 base;
    qint64 stride;
    qint64 at(qint64 key) const { return base + stride * key; }
};

// What the items of a field's list stand for, in bytes.
class FieldCodec
{
public:
    virtual ~FieldCodec() = default;
    // How many bytes (places) the field spans.
    virtual int width() const = 0;
    virtual QAbstractItemModel* model() const = 0;
    // The row that stands for `bytes`, or -1 when none does.
    virtual int rowFor(const QByteArray& bytes) const = 0;
    // Turns `bytes` (the field's current bytes) into those the row stands for.
    virtual void encode(int row, QByteArray& bytes) const = 0;
};

// The one codec of its kind for a table, made on first use: fields of the same table
// share it.
template <typename Codec, typename Table>
const FieldCodec& sharedCodec(const Table& table)
{
    static std::map<const Table*, std::unique_ptr<Codec>> codecs;
    std::unique_ptr<Codec>& codec = codecs[&table];
    if (!codec)
        codec = std::make_unique<Codec>(table);
    return *codec;
}

// One byte shown through a label table.
const FieldCodec& byteCodec(const LabelTable& table);

// A field is data: the objectName of its list, what its items stand for, and where
// its bytes lie, one place per byte in the codec's order.
struct Field
{
    const char* name;
    const FieldCodec* codec;
    QVector<Place> places;
};

// A one-byte field at `offset` within a record.
Field recordField(const char* name, const LabelTable& table, int offset);

// A number typed into a text box, as the box reads it: digits with at most one full stop,
// no sign but a leading minus. Values above 65535 read as 65535 and below 0 as 0, and
// `replacement` then holds the text the box should show instead; a half goes to the
// even neighbour (12.5 is 12, 13.5 is 14). Nothing for a text that is no number (empty,
// a lone full stop, two full stops, letters).
std::optional<int> parseNumberText(const QString& text, QString* replacement);

// Ties lists to fields of the game image. Filling a list never writes: only the
// user's choice (QComboBox::activated) does, and only while a record is current.
class FieldBinder : public QObject
{
    Q_OBJECT
public:
    explicit FieldBinder(GameImage& image, QObject* parent = nullptr);

    // Creates the list of `field`: its items, its objectName, no selection, disabled
    // until a record is selected.
    QComboBox* createList(const Field& field, QWidget* parent = nullptr);
    // Creates a text box over a 16-bit number, low byte at `low`, high byte at `high`.
    // It takes digits and the full stop only (pasted text is taken as it is), at most
    // five characters; every edit that leaves a number writes it.
    QLineEdit* createNumberBox(const char* name, Place low, Place high, QWidget* parent = nullptr);

    // An inactive field is left out: not checked, filled or written, its list emptied and
    // disabled. Fields are active until told otherwise; a field made active again is
    // filled by the next select().
    void setActive(QWidget* widget, bool active);

    // The first and last byte the active fields cover for `key`.
    qint64 firstOffset(qint64 key) const;
    qint64 lastOffset(qint64 key) const;
    bool fits(qint64 key) const;

    // Makes the record at `key` current and fills every list from the image.
    // Refused, leaving no record current, when a field lies outside the image.
    bool select(qint64 key);
    // No record: lists empty and disabled.
    void clear();
    // Fills every list from the current record; callable at any time.
    void refill();

    // How a list shows bytes that no item stands for: "0x9A (no label)".
    static QString noLabelText(const QByteArray& bytes);

private:
    struct Binding
    {
        QComboBox* list; // or
        QLineEdit* box;
        Field field;
        bool active = true;
        QWidget* widget() const;
    };
    static void empty(const Binding& binding);
    QByteArray read(const Binding& binding) const;
    void fill(const Binding& binding);
    void choose(int binding, int row);
    void edit(int binding, const QString& text);
    void store(const Binding& binding, const QByteArray& bytes);
    bool eventFilter(QObject* watched, QEvent* event) override;

    GameImage& m_image;
    QVector<Binding> m_bindings;
    std::optional<qint64> m_key;
};
