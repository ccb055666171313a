#pragma once

#include "core/release.h"
#include "files/patch.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The file dialogs of the File menu: each names what it is for, starts in the folder last
// used for its kind of file, and keeps the folder chosen. An empty answer: cancelled.
namespace FileDialogs {

// "Open": a game file of the release (its filter, an SNES image's other one, any file).
QString gameFile(QWidget* parent, Release release);
// Where Save As (or Save a Copy, with its own title) writes the file; Qt's own question
// comes before an existing file is chosen.
QString saveAs(QWidget* parent, Release release, const QString& currentPath, const QString& title = QString());
QString patchToApply(QWidget* parent);
// The patch Export Patch writes, and its format: a typed extension of a format decides
// it, else the filter chosen.
QString patchToExport(QWidget* parent, const QString& imagePath, Patch::Format* format);
QStringList modsToApply(QWidget* parent);
QString modToExport(QWidget* parent, const QString& imagePath);
// A mod to open as the document.
QString modToOpen(QWidget* parent);
// Where the mod document is saved (Save As, Save a Copy with its own title).
QString modToSave(QWidget* parent, const QString& currentPath, const QString& title = QString());
// The clean game file a mod is edited over, in a dialog titled with what it is for: of
// either release, or of `release` first.
QString baseFile(QWidget* parent, std::optional<Release> release, const QString& title);
// The game file, or patch of the base (a name ending in .ips or .bps), a mod builds.
QString built(QWidget* parent, Release release, const QString& modPath);
QString csvFolder(QWidget* parent);
QString csvToImport(QWidget* parent);

} // namespace FileDialogs
