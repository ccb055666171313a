#pragma once

#include "core/catalogueindex.h"
#include "core/translations.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// What differs between a reference and an image of the same length, as the program names
// it: the fields that differ (cells of the catalogue index, in catalogue order), and the
// runs of differing bytes that belong to no field.
struct Differences
{
    struct Run
    {
        qint64 offset;
        qint64 length;
        bool operator==(const Run& other) const { return offset == other.offset && length == other.length; }
        bool operator<(const Run& other) const
        {
            return offset < other.offset || (offset == other.offset && length < other.length);
        }
    };

    QVector<int> cells; // indices into CatalogueIndex::cells(), ascending
    QVector<Run> runs;  // ascending

    // Everything that differs; empty when the lengths differ.
    static Differences between(const CatalogueIndex& index, const QByteArray& reference, const QByteArray& image);

    // One line per difference, for the command line: "Shops — Tundra — Item 3: 00 - Nothing → 02 - Durandal",
    // then "Other bytes — 0x10 — 2 bytes: 00 00 → 7F 01" ("SNES Header — Checksum: ..." for the
    // checksum of an SNES header).
    QStringList lines(const CatalogueIndex& index, const QByteArray& reference, const QByteArray& image) const;

    // Whether a field's value differs between two byte groups: its own value, where fields
    // share a byte (half a byte each), else the bytes.
    static bool differ(const FieldCodec& codec, const QByteArray& a, const QByteArray& b);

    // Adds a differing byte that belongs to no table to the runs (ascending): it lengthens
    // the last run or begins one; a byte of the SNES checksum brings the checksum's four.
    static void addOtherByte(const CatalogueIndex& index, qint64 at, QVector<Run>* runs);

    // How a field's value shows in a list of differences: as its list shows it, unless the
    // bytes have no label of their own though the list shows them as an item (a shop's 0xC9
    // as "00 - Nothing"): then the bytes themselves, so that a change shows as one.
    static QString valueText(const FieldCodec& codec, const QByteArray& bytes);
    // How a run of bytes shows: its first bytes in hexadecimal.
    // `length`, when longer than `bytes`, is the whole run's (of which `bytes` are the first).
    static QString bytesText(const QByteArray& bytes, qint64 length = 0);
    static QString offsetText(qint64 offset);
    // How the SNES header's checksum is named among them ("SNES Header", "Checksum"), the
    // bytes outside every field ("Other bytes") and a run's length: in files (diff) as ids,
    // in windows as shown.
    static Text checksumRecord();
    static Text checksumField();
    static Text otherBytes();
    static Text lengthText(qint64 length);
};
