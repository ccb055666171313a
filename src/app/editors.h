#pragma once

#include "app/editorfactories.h"
#include "core/release.h"

#include <QVector>

#include <array>

class CatalogueTable;

// One editor of the program: its Tools command and caption, its window in each release,
// the tables it edits and how its window is made. Everything else that lists editors (the
// Tools menu, the catalogue, the window registry) is derived from these rows.
// A table without a window of its own is a row without an action, windows or factory: it
// is in the catalogue (the grid, Find, CSV, mods and rules read it), not in the Tools menu.
struct EditorRow
{
    const char* action;                  // "mnuStats"
    const char* caption;                 // "Character Stats"
    std::array<const char*, 2> windows;  // its objectName, by release
    std::array<const char*, 2> captions; // its window's title, by release ("Shop Editor", "Shops")
    QVector<const CatalogueTable& (*)(Release)> tables;
    EditorFactory (*factory)(Release);

    const char* window(Release release) const { return windows[release == Release::Psx ? 0 : 1]; }
    // The window's title as it shows, translated.
    QString windowCaption(Release release) const;
    // The Tools command's text as it shows, translated.
    QString commandText() const;
    bool hasWindow() const { return action && factory; }
};

// Every editor, in the order of the Tools menu.
const QVector<EditorRow>& editorRows();

// Every editor window of the program, by objectName.
EditorFactories allEditors();

// The editor whose window shows `table`'s records, or nullptr for a table without a window
// of its own; the editor whose window is named `window` in either release.
const EditorRow* editorOf(const CatalogueTable& table);
const EditorRow* editorOf(const char* window);

// Registers every editor's tables in the catalogue, in the order of the Tools menu: the
// program does it first thing, before anything reads the catalogue. Once is enough.
void installEditors();
