#pragma once

#include "core/release.h"

#include <QString>
#include <QVector>

// The files opened last, newest first, each with the release it was opened as, and the
// folder last opened from; kept in the settings store.
class RecentFiles
{
public:
    static constexpr int Count = 8;
    struct Entry
    {
        QString path;
        Release release;
    };

    static QVector<Entry> entries();
    static void add(const QString& path, Release release);
    static void remove(const QString& path);
    // The folder the open dialogs start in: the one last opened from, if any.
    static QString folder();
    // The folder a dialog for files of a kind ("patches", "mods", "csv", "references")
    // starts in: the one last used for that kind, else the one last opened from, else
    // `otherwise`. The CSV import starts where the export wrote.
    static QString folder(const QString& kind, const QString& otherwise = QString());
    // Keeps the folder of `path` (a file, or a folder for the CSV export) for its kind.
    static void keepFolder(const QString& kind, const QString& path, bool isFolder = false);
    // The file the Changes window last compared `file` with, if any.
    static QString reference(const QString& file);
    static void keepReference(const QString& file, const QString& reference);
};
