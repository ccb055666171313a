#pragma once

#include "core/release.h"

#include <QString>


class Document;
class GameImage;
class QWidget;

// The file commands behind the File menu's dialogs and questions; the logic they use is in
// src/files and knows no widgets.
namespace FileCommands {

// Saves the image over the file at `path`: asks before replacing what another program
// wrote there since, keeps the old contents in NAME.bak (asks when it cannot), writes in
// place and says so. False, with a message, when nothing was saved. A file a failed save
// left half-written holds our own copy, no other program's, and its backup the last good
// contents, which stays.
bool save(QWidget* parent, GameImage& image, const QString& path);

// The file File > Save As... writes to, as the user chose it (Qt's own question comes
// before an existing file is chosen); nothing when cancelled.
QString askSaveAsPath(QWidget* parent, Release release, const QString& currentPath, const QString& title = QString());
// Writes the image into another file than `currentPath`: an existing file in place after
// its backup, as Save does, a new one with the permissions of the current file. False, with
// a message, when nothing was written.
bool writeCopy(QWidget* parent, const GameImage& image, const QString& path, const QString& currentPath);

// File > Export Patch...: a patch from the reference to the image as it is now.
void exportPatch(QWidget* parent, const GameImage& image, const QString& imagePath);
// File > Apply Patch...: one undoable step.
void applyPatch(QWidget* parent, Document& document);

// File > Export Tables as CSV...: one file per table of the release into a chosen folder.
void exportCsv(QWidget* parent, const GameImage& image, Release release);
// File > Import Table from CSV...: one undoable step, or nothing and the bad cells listed.
void importCsv(QWidget* parent, Document& document, Release release);

// File > Export Mod...: every field that differs from the reference, and the other bytes.
void exportMod(QWidget* parent, const GameImage& image, Release release, const QString& imagePath);
// File > Apply Mods...: mods (or patches) read, checked and merged, conflicts settled by the
// user, applied as one undoable step.
void applyMods(QWidget* parent, Document& document, Release release);

} // namespace FileCommands
