#pragma once

#include "files/journal.h"

#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

// What opening a file asks of the journals and locks other Quarvels left: one file is
// open in one Quarvel, and unsaved edits a crash left behind come back.
namespace Recovery {

// Locks `path` for this Quarvel. When another running Quarvel has it open, "File Already
// Open" asks first: false when the user cancelled; true with no lock after "Open Anyway".
// A lock a process that no longer runs left is taken without a question; one this process
// holds (another window of it) asks nothing either. Save As asks the same before it writes
// over such a file, with "Save Anyway" for `anyway`.
bool lock(QWidget* parent, const QString& path, std::unique_ptr<QLockFile>* lock, const QString& anyway = QString());

// The journal to recover into `bytes`, the file at `path` (empty: the example of
// `release`), as it is about to open. Journals made over other bytes are kept as mods
// beside the file, said, and removed. "Recover Unsaved Changes" asks for the one left;
// `chosen`, when given, was chosen already. False when the user closed the question: the
// file is not opened.
bool find(QWidget* parent, const QString& path, Release release, const QByteArray& bytes,
          const std::optional<Journal::Found>& chosen, std::optional<Journal::Found>* recovery);

// Quarvel started without a file: offers each journal left, in turn, until one is chosen
// for recovery ("Recover"), which is returned. "Discard" removes one; "Later" keeps it.
std::optional<Journal::Found> offerLeft(QWidget* parent);

// The mod a journal's edits make over `bytes` (the file as it is now), its `was` values
// those the edits were made over, written as NAME.recovered.toml beside the file, or in
// the journal's folder when that cannot be written. The path written, or empty with the
// reason.
QString keepAsMod(const Journal::Found& found, const QByteArray& bytes, QString* error);

} // namespace Recovery
