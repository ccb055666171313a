#pragma once

#include "core/edit.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The internal header of an SNES cartridge image and its checksum, which follows every
// edit of an image whose header was valid when it was opened.
namespace SnesHeader {

enum class Mapping { LoRom, HiRom };

struct Header {
    qint64 copier; // length of the copier header before the image: 0 or 512
    Mapping mapping;
    qint64 offset; // file offset of the 32-byte header
    quint16 checksum;
    quint16 complement;
};

// The image's valid internal header, LoROM tried first, or nothing.
std::optional<Header> find(const QByteArray& file);

// The checksum the image's bytes give (without the `copier` bytes before it), with
// the stored checksum and complement as they are.
quint16 sum(const QByteArray& file, qint64 copier);

// The four bytes (complement then checksum, little-endian) that make `header` valid
// for `file` as it is now; they go at file offset header.offset + 0x1C. Empty when
// the header does not lie inside the file.
QByteArray fixedChecksumBytes(const QByteArray& file, const Header& header);

// The checksum and complement bytes of a header: four bytes at header.offset + 0x1C.
ByteRange checksumBytes(const Header& header);
// Adds to `more` what keeps `header` valid once `edit` is made to `file`, which holds a
// valid header now: its checksum and complement. An edit that writes them itself (a patch
// that carries its own) keeps what it wrote. The checksum is a sum, so it follows the
// edit's bytes alone where the image's size is a power of two (where it is not, it is
// summed again).
void keepValid(const QByteArray& file, const Header& header, const Edit& edit, Edit::Builder& more);

} // namespace SnesHeader
