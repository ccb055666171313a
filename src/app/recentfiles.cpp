/*
 * Keeps the recent files list, the folders dialogs start in and each file's comparison reference
 * in the settings store under the "Quarvel" organisation and application. Each function opens its
 * own QSettings, so every read sees what the last write left. Entries are stored as "tag:path"
 * strings and decoded on each read, so `add` and `remove` are read–edit–write cycles over
 * `entries()`.
 */
#include "app/recentfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

const QString kOrganisation = QStringLiteral("Quarvel");
const QString kFiles = QStringLiteral("Recent/Files");
const QString kFolder = QStringLiteral("Recent/Folder");

// Stored as "PSX:/path" or "SNES:/path".
QString encode(const RecentFiles::Entry& entry)
{
    return QLatin1String(facts(entry.release).tag) + QLatin1Char(':') + entry.path;
}

bool decode(const QString& text, RecentFiles::Entry* entry)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    const QString tag = text.left(colon);
    std::optional<Release> release;
    for (const Release r : AllReleases)
        if (tag == QLatin1String(facts(r).tag))
            release = r;
    // Without a colon, `left(-1)` gives the whole text, which could still match a tag, so the
    // colon is checked as well as the tag.
    if (colon < 0 || !release)
        return false;
    *entry = {text.mid(colon + 1), *release};
    // A tag with nothing after it, such as "SNES:", is refused.
    return !entry->path.isEmpty();
}

void keep(const QVector<RecentFiles::Entry>& entries)
{
    QStringList texts;
    for (const RecentFiles::Entry& entry : entries)
        texts << encode(entry);
    QSettings(kOrganisation, kOrganisation).setValue(kFiles, texts);
}

QVector<RecentFiles::Entry> without(QVector<RecentFiles::Entry> entries, const QString& path)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const RecentFiles::Entry& entry) { return entry.path == path; }),
                  entries.end());
    return entries;
}

} // namespace

QVector<RecentFiles::Entry> RecentFiles::entries()
{
    QVector<Entry> entries;
    for (const QString& text : QSettings(kOrganisation, kOrganisation).value(kFiles).toStringList()) {
        Entry entry;
        // Undecodable texts are skipped, and once `Count` entries are kept the rest are ignored,
        // so a longer stored list reads as its first eight good entries.
        if (entries.size() < Count && decode(text, &entry))
            entries.append(entry);
    }
    return entries;
}

void RecentFiles::add(const QString& path, Release release)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Dropping the path first moves a reopened file to the front instead of listing it twice: [A,
    // B, C] plus B gives [B, A, C].
    QVector<Entry> list = without(entries(), absolute);
    list.prepend(Entry{absolute, release});
    // Trims the list to `Count`, so a ninth file pushes out the oldest.
    list.resize(qMin(int(list.size()), Count));
    keep(list);
    QSettings(kOrganisation, kOrganisation).setValue(kFolder, QFileInfo(absolute).absolutePath());
}

void RecentFiles::remove(const QString& path)
{
    keep(without(entries(), QFileInfo(path).absoluteFilePath()));
}

QString RecentFiles::folder()
{
    const QString folder = QSettings(kOrganisation, kOrganisation).value(kFolder).toString();
    // A remembered folder that no longer exists yields an empty string.
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QString();
}

QString RecentFiles::folder(const QString& kind, const QString& otherwise)
{
    const QString kept = QSettings(kOrganisation, kOrganisation).value(QStringLiteral("Folders/") + kind).toString();
    if (!kept.isEmpty() && QDir(kept).exists())
        return kept;
    // After the kind's own folder, a non-empty `otherwise` is returned before the last-opened
    // folder, which is used only when `otherwise` is empty.
    return otherwise.isEmpty() ? folder() : otherwise;
}

void RecentFiles::keepFolder(const QString& kind, const QString& path, bool isFolder)
{
    const QFileInfo file(path);
    // For a folder the path itself is kept; for a file, the folder that holds it.
    QSettings(kOrganisation, kOrganisation).setValue(QStringLiteral("Folders/") + kind,
                                                     isFolder ? file.absoluteFilePath() : file.absolutePath());
}

namespace {

// Settings keys name no paths: a file is known by a digest of its path.
QString referenceKey(const QString& file)
{
    // The canonical path is empty for a file that does not exist; the path as given is hashed
    // then.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    return QStringLiteral("References/")
           + QString::fromLatin1(QCryptographicHash::hash((canonical.isEmpty() ? file : canonical).toUtf8(),
                                                          QCryptographicHash::Sha1)
                                     .toHex());
}

} // namespace

QString RecentFiles::reference(const QString& file)
{
    if (file.isEmpty())
        return QString();
    const QString kept = QSettings(kOrganisation, kOrganisation).value(referenceKey(file)).toString();
    // A stored reference that is no longer a file yields an empty string.
    return QFileInfo(kept).isFile() ? kept : QString();
}

void RecentFiles::keepReference(const QString& file, const QString& reference)
{
    if (!file.isEmpty())
        QSettings(kOrganisation, kOrganisation).setValue(referenceKey(file), QFileInfo(reference).absoluteFilePath());
}
