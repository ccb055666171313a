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
// place and says so. False, with a message, when nothing was saved.
bool save(QWidget* parent, GameImage& image, const QString& path);

// File > Save As...: the image into a file the user chooses (an existing one replaced after
// Qt's own question, its old contents kept in NAME.bak). The file's path, or nothing when
// nothing was saved; the caller says it was saved once the file is the current one.
QString saveAs(QWidget* parent, GameImage& image, Release release, const QString& currentPath);

// File > Export Patch...: a patch from the reference to the image as it is now.
void exportPatch(QWidget* parent, const GameImage& image, const QString& imagePath);
// File > Apply Patch...: one undoable step.
void applyPatch(QWidget* parent, Document& document);

// File > Export Tables as CSV...: one file per table of the release into a chosen folder.
void exportCsv(QWidget* parent, const GameImage& image, Release release);
// File > Import Table from CSV...: one undoable step, or nothing and the bad cells listed.
void importCsv(QWidget* parent, Document& document, Release release);

} // namespace FileCommands
