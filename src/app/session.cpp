#include "app/session.h"

#include "core/catalogue.h"
#include "core/catalogueindex.h"
#include "core/snesheader.h"
#include "files/example.h"
#include "files/filecheck.h"
#include "history/changetracker.h"
#include "mods/mod.h"
#include "mods/modmerge.h"
#include "mods/modreader.h"
#include "rules/rule.h"
#include "tables/csv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>

#include <map>

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// How many fields of the release's tables differ between two images, among `ranges`.
int fieldsChanged(Release release, const QByteArray& before, const QByteArray& after, const ByteRanges& ranges)
{
    const CatalogueIndex index(release, after);
    int changed = 0;
    for (const int cell : index.cellsIn(ranges))
        changed += index.read(index.cells().at(cell), before) != index.read(index.cells().at(cell), after) ? 1 : 0;
    return changed;
}

// Whether an IPS patch writes an SNES header's checksum itself, perhaps with the values it
// has: applied over the file with those bytes turned over, it still gives the target's.
bool writesChecksum(const QByteArray& patch, const QByteArray& image, const QByteArray& target)
{
    const std::optional<SnesHeader::Header> header = SnesHeader::find(image);
    if (!header)
        return false;
    const ByteRange pair = SnesHeader::checksumBytes(*header);
    if (pair.end() > image.size())
        return false;
    QByteArray probe = image;
    for (qint64 at = pair.offset; at < pair.end(); ++at)
        probe[at] = char(~probe.at(at));
    QByteArray probed;
    QString error;
    if (!Patch::apply(patch, probe, &probed, &error))
        return false;
    for (qint64 at = pair.offset; at < pair.end(); ++at)
        if (probed.at(at) == target.at(at))
            return true;
    return false;
}

// A list of problems for a refusal: its first `shown` lines, then how many more there are.
QString firstLines(const QStringList& lines, int shown)
{
    if (lines.size() <= shown)
        return lines.join(QLatin1Char('\n'));
    return (lines.mid(0, shown) << Session::tr("…and %1 more (Show Details lists every one).").arg(lines.size() - shown))
        .join(QLatin1Char('\n'));
}

// "12 steps, the last made on 13/12/2026 14:05", of the steps recovered into `base`.
QString whatItHolds(const Journal::Found& found, const QByteArray* base = nullptr)
{
    const int steps = found.history(base).applied;
    return Session::tr("%n steps", nullptr, steps) + QStringLiteral(", ")
           + Session::tr("the last made on %1").arg(QLocale().toString(found.lastChange, QLocale::ShortFormat));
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
    const QString bytes = Session::tr("%n bytes that follow could not be read and are kept in %1.", nullptr, int(found.unreadable));
    const QString at = made == 0 ? Session::tr("The journal of \"%1\" is damaged from its first step; ").arg(found.name())
                                 : Session::tr("The journal of \"%1\" is damaged after step %2; ").arg(found.name()).arg(made);
    return at + bytes.arg(shown(found.kept));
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

} // namespace

namespace Recovery {

QString keepAsMod(const Journal::Found& found, const QByteArray& bytes, QString* error, SafeSave::Disk& disk)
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
    mod.title = Translations::english("Session", QT_TRANSLATE_NOOP("Session", "Recovered changes to %1")).arg(name);
    const QByteArray text = ModFile::write(mod);
    QStringList folders{Journal::folder()};
    if (!found.path.isEmpty())
        folders.prepend(QFileInfo(found.path).absolutePath());
    for (const QString& folder : folders) {
        const QString path = freeName(folder, name);
        if (SafeSave::writeNew(path, text, error, QString(), disk))
            return path;
    }
    return QString();
}

} // namespace Recovery

Session::Session(SessionUi& ui, SafeSave::Disk& disk, QObject* parent)
    : QObject(parent), m_ui(ui), m_disk(disk), m_journal(disk)
{
    // What differs from the file as opened is known from the start: every window that marks
    // changes shares it, and it hears of every change before them.
    ChangeTracker::of(m_document);
    // Every change of the history reaches the journal before the windows show it.
    connect(&m_document, &Document::stepped, &m_journal, &Journal::append);
    connect(&m_journal, &Journal::failed, this, [this](const QString& reason) {
        m_ui.status(Session::tr("Unsaved changes are not kept for recovery after a crash: %1").arg(reason));
    });
}

Session::~Session()
{
    // Nothing unsaved: nothing to recover. Unsaved edits stay in their journal.
    if (!m_document.image().isModified())
        m_journal.remove();
}

QString Session::name() const
{
    return m_path.isEmpty() ? Session::tr("the example") : QFileInfo(m_path).fileName();
}

// --- Opening -------------------------------------------------------------------------------

bool Session::open(const QString& path, Release release, Access access)
{
    return openRecovering(path, release, access, std::nullopt);
}

bool Session::openRecovering(const QString& path, Release chosen, Access access, const std::optional<Journal::Found>& journal)
{
    QString error;
    QByteArray bytes;
    if (!GameImage::readFile(path, &bytes, &error)) {
        m_ui.warn(Session::tr("The file \"%1\" could not be opened.").arg(shown(path)), error);
        return false;
    }
    // A file plainly of the other release: say so, and offer that release.
    Release release = chosen;
    if (const std::optional<Release> other = FileCheck::plainlyOther(bytes, chosen)) {
        const QString looks = FileCheck::plainlyOtherReason(*other, QFileInfo(path).fileName());
        const int answer = m_ui.ask({SessionUi::About::OtherRelease, looks,
                                     Session::tr("You chose to open it as a file of the %1 release.").arg(releaseName(chosen)),
                                     {Session::tr("Open as %1").arg(releaseName(*other)), Session::tr("Open as Chosen")}});
        if (answer < 0)
            return false;
        if (answer == 0)
            release = *other;
    }
    // Another Quarvel's file first, then what a crash left of this one's edits. (The file
    // open here is locked already.)
    std::optional<Journal::Found> recovery;
    std::unique_ptr<QLockFile> lock;
    const bool locked = m_lock && m_lock->fileName() == Journal::lockPathFor(path);
    if (access != Access::Read && !locked && !this->lock(path, &lock))
        return false;
    if (access == Access::Edit && !findRecovery(path, release, bytes, journal, &recovery))
        return false;
    if (!replaceImage(bytes, release, QFileInfo(path).fileName()))
        return false;
    if (access != Access::Read && !locked)
        m_lock = std::move(lock);
    m_path = path;
    m_release = release;
    m_access = access;
    if (access == Access::Edit)
        m_journal.begin(path, release, m_document.image().bytes());
    else
        m_journal.remove();
    emit opened();
    recover(recovery);
    return true;
}

bool Session::openExample(Release release)
{
    return openExampleRecovering(release, std::nullopt);
}

bool Session::openExampleRecovering(Release release, const std::optional<Journal::Found>& journal)
{
    const QByteArray bytes = Example::image(release);
    std::optional<Journal::Found> recovery;
    if (!findRecovery(QString(), release, bytes, journal, &recovery)
        || !replaceImage(bytes, release, Session::tr("the example")))
        return false;
    m_lock.reset();
    m_path.clear();
    m_release = release;
    m_access = Access::Edit;
    m_journal.begin(QString(), release, m_document.image().bytes());
    emit opened();
    recover(recovery);
    return true;
}

bool Session::replaceImage(const QByteArray& bytes, Release release, const QString& name)
{
    // Whatever keeps offsets into the image it was opened over (an editor window, above all
    // one of the other release) lets go before the bytes change.
    if (!m_ui.letGo())
        return false;
    m_document.image().setOpenedName(name);
    m_document.open(bytes, release);
    return true;
}

void Session::recover(const std::optional<Journal::Found>& recovery)
{
    if (!recovery)
        return;
    const Document::History history = recovery->history(&m_document.image().bytes());
    m_journal.adopt(*recovery, history);
    m_document.restore(history);
    m_ui.status(Session::tr("Recovered %n unsaved steps of %1", nullptr, history.applied).arg(recovery->name()));
}

bool Session::lock(const QString& path, std::unique_ptr<QLockFile>* held, const QString& anyway)
{
    const QString lockPath = Journal::lockPathFor(path);
    held->reset();
    if (!QDir().mkpath(QFileInfo(lockPath).path()))
        return true; // no place for locks: nothing to tell other Quarvels, nothing to stop this one
    auto lock = std::make_unique<QLockFile>(lockPath);
    if (Journal::takeLock(*lock, m_disk)) {
        *held = std::move(lock);
        return true;
    }
    qint64 owner = 0;
    if (!lock->getLockInfo(&owner, nullptr, nullptr) || owner == QCoreApplication::applicationPid())
        return true;
    SessionUi::Question question{SessionUi::About::AlreadyOpen,
                                 Session::tr("\"%1\" is open in another Quarvel (process %2).").arg(QFileInfo(path).fileName()).arg(owner),
                                 Session::tr("If both save it, the one that saves last overwrites the other's changes.\n%1").arg(shown(path)),
                                 {anyway.isEmpty() ? Session::tr("Open Anyway") : anyway, Session::tr("Cancel")}};
    question.title = Session::tr("File Already Open");
    question.ownAnswers = true;
    question.defaultAnswer = 1;
    question.escapeAnswer = 1;
    return m_ui.ask(question) == 0;
}

namespace {

// A damaged journal whose copy could not be made is left alone, untouched, and said.
bool keptWhole(SessionUi& ui, const Journal::Found& found)
{
    if (!found.damaged || !found.kept.isEmpty())
        return true;
    ui.warn(Session::tr("The journal of unsaved changes to \"%1\" is damaged, and no copy of it could be kept.").arg(found.name()),
            Session::tr("%1. It stays as it is in %2.").arg(found.keptError, shown(found.journal)));
    return false;
}

// Journals whose header is damaged: nothing can be recovered from them; each is said once,
// with where it is kept.
void tellUnreadable(SessionUi& ui, const QVector<Journal::Unreadable>& unreadable)
{
    for (const Journal::Unreadable& journal : unreadable) {
        const QString text = journal.path.isEmpty()
                                 ? Session::tr("A damaged journal of unsaved changes was found; the file it was for cannot be read from it.")
                                 : Session::tr("A damaged journal of unsaved changes to %1 was found.").arg(shown(journal.path));
        ui.warn(text, Session::tr("Nothing can be recovered from it. It is kept in %1.").arg(shown(journal.kept)));
    }
}

} // namespace

bool Session::findRecovery(const QString& path, Release release, const QByteArray& bytes,
                           const std::optional<Journal::Found>& chosen, std::optional<Journal::Found>* recovery)
{
    recovery->reset();
    QVector<Journal::Unreadable> unreadable;
    QVector<Journal::Found> journals = chosen ? QVector<Journal::Found>{*chosen} : Journal::left(path, &unreadable);
    tellUnreadable(m_ui, unreadable);
    // A damaged journal no copy of could be kept is not touched.
    journals.erase(std::remove_if(journals.begin(), journals.end(), [&](const Journal::Found& found) { return !keptWhole(m_ui, found); }),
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
        const QString kept = Recovery::keepAsMod(found, bytes, &error, m_disk);
        if (kept.isEmpty()) {
            m_ui.warn(Session::tr("The unsaved changes to \"%1\" could not be kept as a mod.").arg(found.name()),
                      Session::tr("%1. They stay in %2.").arg(error, shown(found.journal)));
            continue;
        }
        QFile::remove(found.journal);
        const QString damaged = found.damaged ? QLatin1Char('\n') + damage(found) : QString();
        m_ui.inform((found.isBase(bytes) ? Session::tr("Quarvel kept two sets of unsaved changes to \"%1\", from two windows that had it "
                                              "open. The older set is not applied; it is kept in the mod \"%2\": File > Apply "
                                              "Mods... applies it.")
                                         : Session::tr("The unsaved changes to \"%1\" were made over other bytes than the file holds now, "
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
        m_ui.warn(damage(found), Session::tr("No step of it could be recovered into the file as it is."));
        return true;
    }
    if (!chosen) {
        QString text = Session::tr("Quarvel closed before the changes to \"%1\" were saved: %2.").arg(found.name(), whatItHolds(found, &bytes));
        if (found.damaged)
            text += QLatin1Char('\n') + damage(found);
        SessionUi::Question question{SessionUi::About::Recover, text,
                                     Session::tr("Recover shows them applied, to save or undo; Discard throws them away; "
                                        "Cancel opens nothing and keeps them."),
                                     {Session::tr("Recover"), Session::tr("Discard"), Session::tr("Cancel")}};
        question.title = Session::tr("Recover Unsaved Changes");
        question.ownAnswers = true;
        question.escapeAnswer = 2;
        const int answer = m_ui.ask(question);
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

void Session::recoverLeft()
{
    QVector<Journal::Unreadable> unreadable;
    const QVector<Journal::Found> journals = Journal::left(std::nullopt, &unreadable);
    tellUnreadable(m_ui, unreadable);
    for (const Journal::Found& found : journals) {
        if (!keptWhole(m_ui, found))
            continue;
        const QString name = found.path.isEmpty() ? found.name() : shown(found.path);
        if (!found.path.isEmpty() && !QFileInfo(found.path).isFile()) {
            m_ui.warn(Session::tr("Quarvel closed with unsaved changes to %1, which is gone.").arg(name),
                      Session::tr("Its changes stay in %1 until the file is back.").arg(shown(found.journal)));
            continue;
        }
        QString text = Session::tr("Quarvel closed with unsaved changes to %1. Open it and recover them?").arg(name);
        if (found.damaged)
            text += QLatin1Char('\n') + damage(found);
        // Counted as the open will recover them: into the file as it is now.
        QByteArray bytes;
        QString error;
        if (found.path.isEmpty())
            bytes = Example::image(found.release);
        else if (!GameImage::readFile(found.path, &bytes, &error))
            bytes.clear();
        SessionUi::Question question{SessionUi::About::Recover, text,
                                     whatItHolds(found, bytes.isEmpty() ? nullptr : &bytes) + QLatin1Char('.'),
                                     {Session::tr("Recover"), Session::tr("Discard"), Session::tr("Later")}};
        question.title = Session::tr("Recover Unsaved Changes");
        question.ownAnswers = true;
        question.escapeAnswer = 2;
        const int answer = m_ui.ask(question);
        if (answer == 0) {
            if (found.path.isEmpty())
                openExampleRecovering(found.release, found);
            else
                openRecovering(found.path, found.release, Access::Edit, found);
            return;
        }
        if (answer == 1)
            QFile::remove(found.journal);
    }
}

// --- Saving ---------------------------------------------------------------------------------

bool Session::settleUnsaved(const QString& question)
{
    if (!m_document.image().isModified())
        return true;
    switch (m_ui.ask({SessionUi::About::SaveChanges, question, QString(), {Session::tr("Save"), Session::tr("Discard")}})) {
    case 0:
        return save();
    case 1:
        return true;
    default:
        return false;
    }
}

namespace {

// Keeps what a file holds now in NAME.bak before it is replaced; where that cannot be
// done, asks. False when the user cancelled.
bool backUpOrAsk(SessionUi& ui, SafeSave::Disk& disk, const QString& path, bool* backedUp)
{
    *backedUp = false;
    if (!QFileInfo::exists(path))
        return true;
    QString error;
    *backedUp = SafeSave::backUp(path, &error, disk);
    return *backedUp
           || ui.ask({SessionUi::About::WithoutBackup, Session::tr("No backup of \"%1\" can be made.").arg(shown(path)),
                      Session::tr("Its backup would be \"%1\": %2").arg(shown(SafeSave::backupPath(path)), error),
                      {Session::tr("Save Without Backup")}})
                  == 0;
}

// Asks before replacing what another program wrote since the file was opened or saved; a
// path that is no longer a file is refused. False when nothing may be saved.
bool mayReplace(SessionUi& ui, const GameImage& image, const QString& path, const QString& notSaved)
{
    switch (SafeSave::diskState(path, image.saved())) {
    case SafeSave::DiskState::Changed:
        return ui.ask({SessionUi::About::Overwrite,
                       Session::tr("The file \"%1\" has been changed by another program since it was opened or last saved.").arg(shown(path)),
                       Session::tr("Saving replaces what is on disk now with your version."), {Session::tr("Overwrite")}, false})
               == 0;
    case SafeSave::DiskState::Missing:
        return ui.ask({SessionUi::About::Overwrite,
                       Session::tr("The file \"%1\" has been deleted or moved since it was opened or last saved.").arg(shown(path)),
                       Session::tr("Saving writes it anew."), {Session::tr("Overwrite")}, false})
               == 0;
    case SafeSave::DiskState::NotAFile:
        ui.warn(notSaved + (ui.keepsChanges() ? QLatin1Char(' ') + Session::tr("Your changes are still here.") : QString()),
                Session::tr("It is no longer a file but a folder, a pipe or a device."));
        return false;
    case SafeSave::DiskState::AsExpected:
        break;
    }
    return true;
}

} // namespace

bool Session::writeOver(const QString& path, bool fromDisk)
{
    const QString notSaved = Session::tr("The file \"%1\" could not be saved.").arg(shown(path));
    const QString still = m_ui.keepsChanges() ? Session::tr("your changes are still here") : QString();
    const auto ending = [&](const QString& first) {
        return still.isEmpty() ? first + QLatin1Char('.') : Session::tr("%1, and %2.").arg(first, still);
    };
    if (SafeSave::isMarkedReadOnly(path)) {
        m_ui.warn(notSaved + QLatin1Char(' ') + ending(Session::tr("It is unchanged on disk")), Session::tr("The file is read-only."));
        return false;
    }
    // A file a failed save left half-written holds our own broken copy: no other program
    // changed it.
    const bool ours = SafeSave::isHalfWritten(path);
    if (fromDisk && !ours && !mayReplace(m_ui, m_document.image(), path, notSaved))
        return false;
    // Its old contents kept in NAME.bak first, unless the file is our own half-written copy
    // (the backup is the last good copy then). A write that fails part-way puts what the
    // file held back when the disk allows; when it cannot, the file is remembered as
    // half-written.
    bool backedUp = ours;
    QByteArray previous;
    QString error;
    const bool known = !ours && GameImage::readFile(path, &previous, &error);
    if (!ours && !backUpOrAsk(m_ui, m_disk, path, &backedUp))
        return false;
    SafeSave::Written written = SafeSave::Written::Whole;
    if (SafeSave::writeInPlaceOrRestore(path, m_document.image().bytes(), known ? &previous : nullptr, &written, &error, m_disk))
        return true;
    const QString backup = shown(SafeSave::backupPath(path));
    const QString where = written == SafeSave::Written::Untouched ? ending(Session::tr("It cannot be written, and is left as it was"))
                          : written == SafeSave::Written::Restored ? ending(Session::tr("It is unchanged on disk"))
                          : !backedUp                              ? (still.isEmpty() ? QString() : Session::tr("Your changes are still here."))
                          : SafeSave::isHalfWritten(path)
                              ? ending(Session::tr("Its previous contents are in \"%1\"").arg(backup))
                              : ending(Session::tr("Its previous contents are in \"%1\"").arg(backup))
                                    + QLatin1Char(' ')
                                    + Session::tr("Quarvel could not note the file as half-written: copy \"%1\" back over it before "
                                         "saving again.")
                                          .arg(backup);
    m_ui.warn(where.isEmpty() ? notSaved : notSaved + QLatin1Char(' ') + where, error);
    return false;
}

bool Session::save()
{
    // An example has no file yet: the window asks for one.
    if (!m_release || m_path.isEmpty())
        return false;
    if (!writeOver(m_path, true))
        return false;
    m_document.image().markSaved();
    savedAs(m_path);
    m_ui.saved();
    return true;
}

void Session::savedAs(const QString& path)
{
    if (m_access == Access::Edit)
        m_journal.begin(path, release(), m_document.image().bytes());
}

bool Session::saveAs(const QString& path)
{
    if (!m_release)
        return false;
    // The open file itself: that is Save.
    if (!m_path.isEmpty() && QFileInfo(path).canonicalFilePath() == QFileInfo(m_path).canonicalFilePath())
        return save();
    // A file another Quarvel has open is asked about first, as at open.
    std::unique_ptr<QLockFile> lock;
    if (!this->lock(path, &lock, Session::tr("Save Anyway")) || !saveCopy(path))
        return false;
    m_document.image().markSaved();
    // The journal and the lock follow the file; that file is the current one now, and the
    // history and the reference stay.
    savedAs(path);
    m_lock = std::move(lock);
    m_path = path;
    emit opened();
    m_ui.saved();
    return true;
}

bool Session::saveCopy(const QString& path, bool inPlace)
{
    if (!m_release)
        return false;
    const QString notSaved = Session::tr("The file \"%1\" could not be saved.").arg(shown(path));
    QString error;
    if (SafeSave::isMarkedReadOnly(path) || !SafeSave::mayWrite(path, &error)) {
        m_ui.warn(notSaved, error.isEmpty() ? Session::tr("The file is read-only.") : error);
        return false;
    }
    // An existing file is written in place, as Save does, after its backup: it keeps its
    // identity (owner, links, attributes). A new one, or a link, is written anew with the
    // permissions of the file it copies.
    if (inPlace && SafeSave::kindOf(path) == SafeSave::Kind::File)
        return writeOver(path, false);
    if (!SafeSave::writeNew(path, m_document.image().bytes(), &error, m_path, m_disk)) {
        m_ui.warn(notSaved + (m_ui.keepsChanges() ? QLatin1Char(' ') + Session::tr("Your changes are still here.") : QString()), error);
        return false;
    }
    return true;
}

void Session::close()
{
    m_journal.remove();
    m_lock.reset();
}

// --- Changes --------------------------------------------------------------------------------

bool Session::applyPatch(const QString& path)
{
    const QString cannot = Session::tr("The patch \"%1\" cannot be applied.").arg(shown(path));
    QByteArray patch;
    QString error;
    if (!GameImage::readFile(path, &patch, &error)) {
        m_ui.warn(cannot, error);
        return false;
    }
    QByteArray target;
    if (!Patch::apply(patch, m_document.image().bytes(), &target, &error)) {
        m_ui.warn(cannot, error);
        return false;
    }
    const Edit edit = Edit::between(m_document.image().bytes(), target);
    if (edit.isEmpty()) {
        m_ui.inform(Session::tr("The patch \"%1\" changes nothing in this file: it seems applied already.").arg(shown(path)));
        return true;
    }
    // A BPS result is what its target's CRC32 says, checksum and all; an IPS patch that
    // writes the checksum keeps it too (even as it was); one that leaves it alone has it follow.
    const bool exact = Patch::detect(patch) == Patch::Format::Bps || writesChecksum(patch, m_document.image().bytes(), target);
    const QString file = QFileInfo(path).fileName();
    m_document.commit(edit, Text::of("Session", QT_TRANSLATE_NOOP("Session", "Apply patch %1")).arg(file),
                      exact ? Document::Checksum::AsWritten : Document::Checksum::Follows);
    m_ui.status(Session::tr("Applied %1: %n bytes changed", nullptr, int(edit.size())).arg(file));
    return true;
}

bool Session::refuseMods(int mods, const QVector<ModFile::Problem>& problems)
{
    if (problems.isEmpty())
        return true;
    QStringList lines;
    for (ModFile::Problem problem : problems) {
        problem.file = QFileInfo(problem.file).fileName();
        lines << problem.text();
    }
    m_ui.warn(Session::tr("The mods cannot be applied. Nothing was changed.", nullptr, mods), firstLines(lines, 20),
              lines.size() > 20 ? lines.join(QLatin1Char('\n')) : QString());
    return false;
}

bool Session::applyMods(const QStringList& paths, QString* summary)
{
    const Release release = this->release();
    const QByteArray& image = m_document.image().bytes();
    ModMerge merge(image, release);
    // Every mod read and checked first; nothing is applied when one cannot be.
    QVector<ModFile::Problem> problems;
    for (const QString& path : paths) {
        Mod mod;
        QVector<ModFile::Problem> found;
        if (ModReader::read(path, image, release, &mod, &found))
            merge.add(mod, &found);
        problems += found;
    }
    if (!refuseMods(int(paths.size()), problems))
        return false;
    if (merge.foreignBytes() > 0
        && m_ui.ask({SessionUi::About::FieldsOnly,
                     Session::tr("%n bytes outside every field cannot be carried over to the %1 release.", nullptr, merge.foreignBytes())
                         .arg(releaseName(release)),
                     Session::tr("They belong to the release the mod was made from. Its fields apply all the same."),
                     {Session::tr("Apply Fields Only")}})
               != 0)
        return false;
    merge.settle();
    if (!m_ui.settle(merge))
        return false;
    QVector<ModFile::Problem> clashes;
    const Edit edit = merge.edit(&clashes);
    if (!refuseMods(int(paths.size()), clashes))
        return false;
    const QString names = merge.names().size() == 1 ? merge.names().first() : Session::tr("%n mods", nullptr, int(merge.names().size()));
    if (edit.isEmpty()) {
        m_ui.inform(Session::tr("%1 changes nothing in this file: it seems applied already.").arg(names));
        return true;
    }
    m_document.commit(edit, merge.names().size() == 1
                                ? Text::of("Session", QT_TRANSLATE_NOOP("Session", "Apply Mod %1")).arg(Text(merge.names().first()))
                                : Text::of("Session", QT_TRANSLATE_N_NOOP("Session", "Apply %n Mods"), int(merge.names().size())));
    if (summary)
        *summary = merge.summary();
    m_ui.status(Session::tr("Applied %1: %2").arg(names, merge.summary()));
    return true;
}

bool Session::changeFields(const Rule& rule)
{
    const GameImage& image = m_document.image();
    const Rule::Result result = rule.apply(image.bytes(), image.reference());
    if (result.edit.isEmpty())
        return false;
    return m_document.commit(result.edit, Text::of("Session", QT_TRANSLATE_NOOP("Session", "Change Fields: %1")).arg(Text(rule.summary())));
}

// --- Exports --------------------------------------------------------------------------------

bool Session::mayExport()
{
    if (m_document.image().reference() != m_document.image().bytes())
        return true;
    m_ui.inform(Session::tr("There are no changes to export."));
    return false;
}

bool Session::exportPatch(const QString& path, Patch::Format format)
{
    const GameImage& image = m_document.image();
    if (!mayExport())
        return false;
    QByteArray patch;
    QString error;
    if (format == Patch::Format::Ips) {
        if (!Patch::createIps(image.reference(), image.bytes(), &patch, &error)) {
            m_ui.warn(Session::tr("No IPS patch can hold these changes."), error);
            return false;
        }
    } else {
        patch = Patch::createBps(image.reference(), image.bytes());
    }
    if (!SafeSave::writeNew(path, patch, &error, QString(), m_disk)) {
        m_ui.warn(Session::tr("The patch \"%1\" could not be written.").arg(shown(path)), error);
        return false;
    }
    const qint64 changed = Edit::between(image.reference(), image.bytes()).size();
    m_ui.status(Session::tr("Exported %1: %n bytes changed", nullptr, int(changed)).arg(QFileInfo(path).fileName()));
    return true;
}

bool Session::exportMod(const QString& path)
{
    const GameImage& image = m_document.image();
    const Mod mod = Mod::between(release(), image.reference(), image.bytes());
    if (mod.isEmpty() && !mayExport())
        return false;
    QString error;
    if (!SafeSave::writeNew(path, ModFile::write(mod), &error, QString(), m_disk)) {
        m_ui.warn(Session::tr("The mod \"%1\" could not be written.").arg(shown(path)), error);
        return false;
    }
    qint64 bytes = 0;
    for (const Mod::Bytes& run : mod.bytes)
        bytes += run.now.size();
    m_ui.status(Session::tr("Exported %1: %2, %3")
                    .arg(QFileInfo(path).fileName(), Session::tr("%n fields", nullptr, int(mod.fields.size())),
                         Session::tr("%n other bytes", nullptr, int(bytes))));
    return true;
}

bool Session::exportCsv(const QString& path)
{
    const QDir folder(path);
    const QVector<const CatalogueTable*>& tables = catalogue(release());
    QStringList existing;
    for (const CatalogueTable* table : tables)
        if (folder.exists(Csv::fileName(*table)))
            existing << Csv::fileName(*table);
    if (!existing.isEmpty()
        && m_ui.ask({SessionUi::About::ReplaceFiles,
                     Session::tr("The folder \"%1\" already holds %2.").arg(shown(folder.path()), existing.join(QStringLiteral(", "))),
                     Session::tr("Exporting replaces them."), {Session::tr("Replace")}, false})
               != 0)
        return false;
    QStringList written;
    for (const CatalogueTable* table : tables) {
        const QString file = folder.filePath(Csv::fileName(*table));
        const QByteArray bytes = Csv::exportTable(*table, m_document.image().bytes());
        QString error;
        if (!SafeSave::writeNew(file, bytes, &error, QString(), m_disk)) {
            m_ui.warn(Session::tr("The table could not be written to \"%1\".").arg(shown(file)),
                      written.isEmpty() ? error
                                        : Session::tr("%1\nThese were written before it: %2.").arg(error, written.join(QStringLiteral(", "))));
            return false;
        }
        written << Csv::fileName(*table);
    }
    m_ui.status(Session::tr("Exported %1 tables to %2").arg(written.size()).arg(shown(folder.path())));
    return true;
}

bool Session::importCsv(const QString& path)
{
    const QString cannot = Session::tr("The file \"%1\" cannot be imported.").arg(shown(path));
    QByteArray bytes;
    QString error;
    QVector<QStringList> rows;
    // A table as Quarvel exports it is a few tens of kilobytes.
    constexpr qint64 Largest = 1024 * 1024;
    if (QFileInfo(path).size() > Largest) {
        m_ui.warn(cannot, Session::tr("It is %1 bytes long, far larger than a table Quarvel exports.").arg(QFileInfo(path).size()));
        return false;
    }
    if (!GameImage::readFile(path, &bytes, &error) || !Csv::read(bytes, &rows, &error)) {
        m_ui.warn(cannot, error);
        return false;
    }
    const CatalogueTable* table = Csv::tableFor(catalogue(release()), path, rows);
    if (!table) {
        m_ui.warn(cannot, Session::tr("Neither its name nor its first line says which table it holds; export the tables to see "
                             "the names and columns Quarvel reads."));
        return false;
    }
    Edit edit;
    QVector<Csv::Problem> problems;
    if (!Csv::importTable(*table, m_document.image().bytes(), rows, &edit, &problems)) {
        QStringList lines;
        for (const Csv::Problem& problem : problems)
            lines << Session::tr("Row %1, column %2, \"%3\": %4.").arg(problem.row).arg(problem.column).arg(problem.text, problem.why);
        m_ui.warn(cannot + QLatin1Char(' ') + Session::tr("Nothing was changed."), firstLines(lines, 10),
                  lines.size() > 10 ? lines.join(QLatin1Char('\n')) : QString());
        return false;
    }
    if (edit.isEmpty()) {
        m_ui.inform(Session::tr("The file \"%1\" changes nothing: its values are those of the file.").arg(shown(path)));
        return true;
    }
    const QByteArray before = m_document.image().bytes();
    const QString file = QFileInfo(path).fileName();
    m_document.commit(edit, Text::of("Session", QT_TRANSLATE_NOOP("Session", "Import %1")).arg(Text(file)));
    const int fields = fieldsChanged(release(), before, m_document.image().bytes(), edit.ranges());
    m_ui.status(Session::tr("Imported %1: %n fields changed", nullptr, fields).arg(file));
    return true;
}
