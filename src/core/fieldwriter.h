#pragma once

#include "core/catalogue.h"

#include <map>

// Writes fields of the catalogue over an image without changing it, and makes the Edit of
// everything written. Each field reads what was written before it, so fields that share a
// byte (the two attack counts, half a byte each) can be written one after the other.
//
// A write may name who makes it (a row of a CSV file, a cell of a paste). Records can share
// bytes (two lists whose pointers overlap): when two writers set one byte to two different
// values, the second write is refused and `clash` says who and where.
class FieldWriter
{
public:
    struct Clash
    {
        qint64 offset;
        int first;  // who wrote the byte first
        int second; // who would have written another value over it
    };

    explicit FieldWriter(const QByteArray& image) : m_image(image) {}

    // The field's bytes as written so far; empty when the record lacks the field.
    QByteArray read(const CatalogueTable& table, const RecordPlace& place, int field) const;
    // Writes `bytes` as the field's value; false when the record lacks the field, or when
    // `writer` (0 or more) would change a byte another writer set.
    bool write(const CatalogueTable& table, const RecordPlace& place, int field, const QByteArray& bytes,
               int writer = -1, Clash* clash = nullptr);
    // Writes a stretch of bytes as they are.
    void writeBytes(qint64 offset, const QByteArray& bytes);

    // Everything written that differs from the image.
    Edit edit() const;

private:
    char byteAt(qint64 at) const;

    const QByteArray& m_image;
    std::map<qint64, char> m_written;
    std::map<qint64, int> m_writers;
};
