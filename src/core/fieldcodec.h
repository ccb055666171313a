#pragma once

#include "core/labeltable.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class QAbstractItemModel;

// Where one byte of a field lies: base + stride × key. Record tables use the record's
// first offset as key (stride 1, base = offset within the record); the per-attribute
// tables of the stats use the class code (stride = entry width).
struct Place
{
    qint64 base;
    qint64 stride;
    qint64 at(qint64 key) const { return base + stride * key; }
};

// What a field's bytes mean: the items of its list (or a number), and the conversions
// between them and the bytes. Codecs hold no state; fields of one table share one.
class FieldCodec
{
public:
    virtual ~FieldCodec() = default;
    // How many bytes (places) the field spans.
    virtual int width() const = 0;

    // The items of the field's list, in list order. A number field has none: it is
    // shown in a text box.
    virtual QAbstractItemModel* model() const = 0;
    virtual int rowCount() const = 0;
    virtual QString label(int row) const = 0;
    // The row labelled exactly `label`, or -1.
    virtual int rowOfLabel(const QString& label) const = 0;
    // The row that stands for `bytes`, or -1 when none does.
    virtual int rowFor(const QByteArray& bytes) const = 0;
    // Turns `bytes` (the field's current bytes) into those the row stands for.
    virtual void encode(int row, QByteArray& bytes) const = 0;
    bool isNumber() const { return model() == nullptr; }
    // Whether its values are numbers: typed in a box, or picked from a list of numbers (a
    // level, a count); not a list of labels.
    bool isNumeric() const;

    // Whether the bytes have a label of their own (or are a number in range).
    virtual bool fits(const QByteArray& bytes) const { return rowFor(bytes) >= 0; }
    // Whether every value of the field's bytes fits: such a field tells nothing about
    // whether a file is of the release.
    virtual bool fitsEveryValue() const;
    // The text a window shows for `bytes`: the label, the number, or the no-label placeholder.
    virtual QString text(const QByteArray& bytes) const;
    // The bytes a text stands for, from the field's current bytes: an item of the list,
    // or a number in range. Nothing for any other text.
    virtual std::optional<QByteArray> parse(const QString& text, const QByteArray& current) const;
    // What sorts the values: the code of a label, the value of a number.
    virtual qint64 sortKey(const QByteArray& bytes) const;

    // What a text people typed or pasted means: the exact label; the label in other
    // capitals; the code alone ("C4", "0xC4") of a label written "C4 - Sapphire"; or the name
    // alone ("Sapphire") when only one label has it. Otherwise no row, and up to three
    // labels it may have meant: those whose name holds the text, or else the closest.
    struct Match
    {
        int row = -1;
        QStringList suggestions;
    };
    Match match(const QString& text) const;
    // The bytes such a text stands for, over the field's current bytes: an item as `match`
    // finds it, or a number in range for a number. Nothing otherwise; `suggestions` then
    // says what it may have meant.
    std::optional<QByteArray> parseLoosely(const QString& text, const QByteArray& current,
                                           QStringList* suggestions = nullptr) const;

private:
    mutable int m_fitsEveryValue = -1; // found out on first use
    mutable int m_numeric = -1;
};

// How a list shows bytes that no item stands for: "0x9A (no label)".
QString noLabelText(const QByteArray& bytes);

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
// A 16-bit number, low byte first, typed into a text box: 0..65535.
const FieldCodec& wordCodec();

// A number typed into a text box, as the box reads it: digits with at most one full stop,
// no sign but a leading minus. Values above 65535 read as 65535 and below 0 as 0, and
// `replacement` then holds the text the box should show instead; a half goes to the
// even neighbour (12.5 is 12, 13.5 is 14). Nothing for a text that is no number (empty,
// a lone full stop, two full stops, letters).
std::optional<int> parseNumberText(const QString& text, QString* replacement);

// Up to `most` of `names` a mistyped `text` may have meant: those that hold it, in any
// capitals, or else the closest by spelling. None for a text far too long to be a name.
QStringList closestNames(const QStringList& names, const QString& text, int most = 3);

// "A, B or C", for the labels a text may have meant.
QString oneOf(const QStringList& texts);
