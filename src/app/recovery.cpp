#include "app/recovery.h"

#include "core/snesheader.h"
#include "files/example.h"
#include "files/safesave.h"
#include "mods/mod.h"
#include "mods/modfile.h"
#include "ui/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <map>

namespace Recovery {

namespace {

QString tr(const char* text, const char* disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("Recovery", text, disambiguation, n);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// "12 steps, the last made on 13/12/2026 14:05", of the steps recovered into `base`.
QString whatItHolds(const Journal::Found& found, const QByteArray* base = nullptr)
{
    const int steps = found.history(base).applied;
    return tr("%n steps", nullptr, steps) + QStringLiteral(", ")
           + tr("the last made on %1").arg(QLocale().toString(found.lastChange, QLocale::ShortFormat));
}

// What a damaged journal lost and where it is kept: "The journal of "MAIN.EXE" is damaged
// after step 1; 162 bytes that follow could not be read and are kept in ...". Empty for an
// undamaged one.
QString damage(const Journal::Found& found)
{
    if (!found.damaged)
        return QString();
    // The steps made before the damage, as the history counts them (undos are no steps).
    Document::History before;
    for (const Document::Step& step : found.steps)
        before.replay(step);
    const int made = int(before.steps.size());
    const QString bytes = tr("%n bytes that follow could not be read and are kept in %1.", nullptr, int(found.unreadable));
    const QString at = made == 0 ? tr("The journal of \"%1\" is damaged from its first step; ").arg(found.name())
                                 : tr("The journal of \"%1\" is damaged after step %2; ").arg(found.name()).arg(made);
    return at + bytes.arg(shown(found.kept));
}

// A damaged journal whose copy could not be made is left alone, untouched, and said.
bool keptWhole(QWidget* parent, const Journal::Found& found)
{
    if (!found.damaged || !found.kept.isEmpty())
        return true;
    Messages::warn(parent, tr("The journal of unsaved changes to \"%1\" is damaged, and no copy of it could be kept.")
                               .arg(found.name()),
                   tr("%1. It stays as it is in %2.").arg(found.keptError, shown(found.journal)));
    return false;
}

// A name beside `wanted` that nothing stands at yet: NAME.recovered.toml, then
// NAME.recovered-2.toml and on, so an earlier recovery is never replaced.
QString freeName(const QString& folder, const QString& base)
{
    QString path = folder + QLatin1Char('/') + base + QStringLiteral(".recovered.toml");
    for (int n = 2; SafeSave::kindOf(path) != SafeSave::Kind::Missing; ++n)
        path = folder + QLatin1Char('/') + base + QStringLiteral(".recovered-%1.toml").arg(n);
    return path;
}

// Journals whose header is damaged: nothing can be recovered from them; each is said once,
// with where it is kept.
void tellUnreadable(QWidget* parent, const QVector<Journal::Unreadable>& unreadable)
{
    for (const Journal::Unreadable& journal : unreadable) {
        const QString text = journal.path.isEmpty()
                                 ? tr("A damaged journal of unsaved changes was found; the file it was for cannot be read from it.")
                                 : tr("A damaged journal of unsaved changes to %1 was found.").arg(shown(journal.path));
        Messages::warn(parent, text, tr("Nothing can be recovered from it. It is kept in %1.").arg(shown(journal.kept)));
    }
}

} // namespace

bool lock(QWidget* parent, const QString& path, std::unique_ptr<QLockFile>* held, const QString& anyway)
{
    const QString lockPath = Journal::lockPathFor(path);
    held->reset();
    if (!QDir().mkpath(QFileInfo(lockPath).path()))
        return true; // no place for locks: nothing to tell other Quarvels, nothing to stop this one
    auto lock = std::make_unique<QLockFile>(lockPath);
    if (Journal::takeLock(*lock)) {
        *held = std::move(lock);
        return true;
    }
    qint64 owner = 0;
    if (!lock->getLockInfo(&owner, nullptr, nullptr) || owner == QCoreApplication::applicationPid())
        return true;
    const int answer = Messages::choose(parent, tr("File Already Open"),
                                        tr("\"%1\" is open in another Quarvel (process %2).").arg(QFileInfo(path).fileName()).arg(owner),
                                        tr("If both save it, the one that saves last overwrites the other's changes.\n%1").arg(shown(path)),
                                        {anyway.isEmpty() ? tr("Open Anyway") : anyway, tr("Cancel")}, 1, 1);
    return answer == 0;
}

QString keepAsMod(const Journal::Found& found, const QByteArray& bytes, QString* error)
{
    // The bytes as the edits found them and as they left them, over the file as it is now.
    const Document::History history = found.history();
    std::map<qint64, std::pair<char, char>> touched;
    for (int i = 0; i < history.applied; ++i)
        for (const Edit::Run& run : history.steps.at(i).second.runs())
            for (qsizetype k = 0; k < run.after.size(); ++k) {
                const auto [at, first] = touched.insert({run.offset + k, {run.before.at(k), run.after.at(k)}});
                if (!first)
                    at->second.second = run.after.at(k);
            }
    // The SNES checksum follows whatever the mod is applied to: it is no change of the mod's.
    if (found.release == Release::Snes)
        if (const std::optional<SnesHeader::Header> header = SnesHeader::find(bytes)) {
            const ByteRange checksum = SnesHeader::checksumBytes(*header);
            for (qint64 at = checksum.offset; at < checksum.end(); ++at)
                touched.erase(at);
        }
    QByteArray before = bytes;
    before.resize(found.baseLength, '\0');
    QByteArray after = before;
    for (const auto& [offset, values] : touched) {
        if (offset >= before.size())
            continue;
        before[offset] = values.first;
        after[offset] = values.second;
    }
    Mod mod = Mod::between(found.release, before, after);
    const QString name = found.path.isEmpty() ? QStringLiteral("%1 example").arg(releaseName(found.release))
                                              : QFileInfo(found.path).fileName();
    mod.title = tr("Recovered changes to %1").arg(name);
    const QByteArray text = ModFile::write(mod);
    QStringList folders{Journal::folder()};
    if (!found.path.isEmpty())
        folders.prepend(QFileInfo(found.path).absolutePath());
    for (const QString& folder : folders) {
        const QString path = freeName(folder, name);
        if (SafeSave::writeNew(path, text, error))
            return path;
    }
    return QString();
}

bool find(QWidget* parent, const QString& path, Release release, const QByteArray& bytes,
          const std::optional<Journal::Found>& chosen, std::optional<Journal::Found>* recovery)
{
    recovery->reset();
    QVector<Journal::Unreadable> unreadable;
    QVector<Journal::Found> journals = chosen ? QVector<Journal::Found>{*chosen} : Journal::left(path, &unreadable);
    tellUnreadable(parent, unreadable);
    // A damaged journal no copy of could be kept is not touched.
    journals.erase(std::remove_if(journals.begin(), journals.end(), [&](const Journal::Found& found) { return !keptWhole(parent, found); }),
                   journals.end());
    if (path.isEmpty()) // an example's journals are those of its release
        journals.erase(std::remove_if(journals.begin(), journals.end(), [&](const Journal::Found& found) { return found.release != release; }),
                       journals.end());
    if (journals.isEmpty())
        return true;
    // The newest journal made over these very bytes can be recovered into them; every other
    // one is kept as a mod.
    int recoverable = -1;
    for (int i = 0; i < journals.size(); ++i)
        if (journals.at(i).isBase(bytes))
            recoverable = i;
    for (int i = 0; i < journals.size(); ++i) {
        if (i == recoverable)
            continue;
        const Journal::Found& found = journals.at(i);
        QString error;
        const QString kept = keepAsMod(found, bytes, &error);
        if (kept.isEmpty()) {
            Messages::warn(parent, tr("The unsaved changes to \"%1\" could not be kept as a mod.").arg(found.name()),
                           tr("%1. They stay in %2.").arg(error, shown(found.journal)));
            continue;
        }
        QFile::remove(found.journal);
        const QString damaged = found.damaged ? QLatin1Char('\n') + damage(found) : QString();
        Messages::inform(parent, (found.isBase(bytes)
                                      ? tr("Quarvel kept two sets of unsaved changes to \"%1\", from two windows that had it "
                                           "open. The older set is not applied; it is kept in the mod \"%2\": File > Apply "
                                           "Mods... applies it.")
                                      : tr("The unsaved changes to \"%1\" were made over other bytes than the file holds now, "
                                           "so they are not applied. They are kept in the mod \"%2\": File > Apply Mods... "
                                           "applies them."))
                                         .arg(found.name(), shown(kept))
                                     + damaged);
    }
    if (recoverable < 0)
        return true;
    const Journal::Found& found = journals.at(recoverable);
    // Damaged so that not one step agrees with the file: nothing to offer, the copy stays.
    if (found.history(&bytes).applied == 0) {
        QFile::remove(found.journal);
        Messages::warn(parent, damage(found), tr("No step of it could be recovered into the file as it is."));
        return true;
    }
    if (!chosen) {
        QString text = tr("Quarvel closed before the changes to \"%1\" were saved: %2.").arg(found.name(), whatItHolds(found, &bytes));
        if (found.damaged)
            text += QLatin1Char('\n') + damage(found);
        const int answer = Messages::choose(parent, tr("Recover Unsaved Changes"), text,
                                            tr("Recover shows them applied, to save or undo; Discard throws them away; "
                                               "Cancel opens nothing and keeps them."),
                                            {tr("Recover"), tr("Discard"), tr("Cancel")}, 0, 2);
        if (answer < 0 || answer == 2)
            return false;
        if (answer == 1) {
            QFile::remove(found.journal);
            return true;
        }
    }
    *recovery = found;
    return true;
}

std::optional<Journal::Found> offerLeft(QWidget* parent)
{
    QVector<Journal::Unreadable> unreadable;
    const QVector<Journal::Found> journals = Journal::left(std::nullopt, &unreadable);
    tellUnreadable(parent, unreadable);
    for (const Journal::Found& found : journals) {
        if (!keptWhole(parent, found))
            continue;
        const QString name = found.path.isEmpty() ? found.name() : shown(found.path);
        if (!found.path.isEmpty() && !QFileInfo(found.path).isFile()) {
            Messages::warn(parent, tr("Quarvel closed with unsaved changes to %1, which is gone.").arg(name),
                           tr("Its changes stay in %1 until the file is back.").arg(shown(found.journal)));
            continue;
        }
        QString text = tr("Quarvel closed with unsaved changes to %1. Open it and recover them?").arg(name);
        if (found.damaged)
            text += QLatin1Char('\n') + damage(found);
        // Counted as the open will recover them: into the file as it is now.
        QByteArray bytes;
        QString error;
        if (found.path.isEmpty())
            bytes = Example::image(found.release);
        else if (!GameImage::readFile(found.path, &bytes, &error))
            bytes.clear();
        const int answer = Messages::choose(parent, tr("Recover Unsaved Changes"), text,
                                            whatItHolds(found, bytes.isEmpty() ? nullptr : &bytes) + QLatin1Char('.'),
                                            {tr("Recover"), tr("Discard"), tr("Later")}, 0, 2);
        if (answer == 0)
            return found;
        if (answer == 1)
            QFile::remove(found.journal);
    }
    return std::nullopt;
}

} // namespace Recovery
