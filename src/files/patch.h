#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// IPS and BPS patches: making one from the edits to an image, and applying one to
// an image. Quarvel never changes a file's length, so both directions work on a
// source and a target of the same length, and a patch that would change the length
// is refused.
namespace Patch {

enum class Format { Ips, Bps };

// The format of a patch, read from its first bytes (never from a file name);
// nothing when it is neither.
std::optional<Format> detect(const QByteArray& patch);

// A patch that turns `source` into `target` (both the same length). Fails, with
// `error` set, when a change lies at or past 16 MiB, where IPS offsets end (the
// message points to BPS instead). A change at 0x454F46, whose offset bytes read
// "EOF", starts its record one byte earlier. Runs of one repeated byte become
// run-length records where that makes the patch smaller.
bool createIps(const QByteArray& source, const QByteArray& target, QByteArray* patch, QString* error);

// A "BPS1" patch that turns `source` into `target` (both the same length), with
// empty metadata: SourceRead for unchanged stretches, TargetRead for changed ones,
// and TargetCopy for long runs of one repeated byte inside them.
QByteArray createBps(const QByteArray& source, const QByteArray& target);

// Applies `patch` (either format, told apart by its bytes) to `source`. The result
// always has the source's length. On refusal returns false, leaves `target`
// untouched and sets `error` to one sentence for the user.
bool apply(const QByteArray& patch, const QByteArray& source, QByteArray* target, QString* error);

// The CRC32 of `bytes`, as BPS patches and a mod's base name it.
quint32 crc32(const QByteArray& bytes);

} // namespace Patch
