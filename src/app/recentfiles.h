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
};
