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
#include "files/patch.h"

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

// An untitled mod's journal is kept under a name of its own beside its base (in the
// journals' folder for an example), so that a crash is recovered as a mod over that base
// and never as edits of the base itself.
const QString kUntitledMod = QStringLiteral(".untitled-mod.toml");

QString exampleStem(Release release)
{
    return Journal::folder() + QStringLiteral("/%1 example").arg(releaseName(release));
}

QString untitledKey(const QString& basePath, Release release)
{
    return (basePath.isEmpty() ? exampleStem(release) : Journal::canonical(basePath)) + kUntitledMod;
}

// The base of the untitled mod a journal was kept for ("" for the example), or nothing when
// it was kept for a file.
std::optional<QString> untitledBase(const QString& key, Release release)
{
    if (!key.endsWith(kUntitledMod))
        return std::nullopt;
    const QString base = key.chopped(kUntitledMod.size());
    return base == exampleStem(release) ? QString() : base;
}

bool samePath(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && Journal::canonical(a) == Journal::canonical(b);
}

// `base` with `edit` applied as a step would apply it, the SNES checksum following.
QByteArray applied(const QByteArray& base, const Edit& edit, Release release)
{
    Document scratch;
    scratch.open(base, release);
    scratch.commit(edit, Text());
    return scratch.image().bytes();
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
    // Every change of the history reaches the journal before the windows show it.
    connect(&m_document, &Document::stepped, &m_journal, &Journal::append);
    connect(&m_document.image(), &GameImage::modifiedChanged, this, &Session::emitModified);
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
    if (m_mod && m_path.isEmpty())
        return Session::tr("Untitled mod");
    return m_path.isEmpty() ? Session::tr("the example") : QFileInfo(m_path).fileName();
}

bool Session::isModified() const
{
    return m_document.image().isModified() || (m_mod && m_mod->propertiesChanged);
}

void Session::emitModified()
{
    if (isModified() == m_modified)
        return;
    m_modified = isModified();
    emit modifiedChanged(m_modified);
}

QString Session::modDescription() const
{
    if (!m_mod)
        return QString();
    return m_mod->basePath.isEmpty() ? Session::tr("%1 over the %2 example").arg(name(), releaseName(release()))
                                     : Session::tr("%1 over %2 %3").arg(name(), releaseName(release()), QFileInfo(m_mod->basePath).fileName());
}

bool Session::isModPath(const QString& path)
{
    return path.endsWith(QLatin1String(".toml"), Qt::CaseInsensitive);
}

// --- Opening -------------------------------------------------------------------------------

namespace {

// A file plainly of the other release: say so, and offer that release. False when the user
// cancelled.
bool settleRelease(SessionUi& ui, const QByteArray& bytes, const QString& path, Release* release)
{
    const std::optional<Release> other = FileCheck::plainlyOther(bytes, *release);
    if (!other)
        return true;
    const QString looks = FileCheck::plainlyOtherReason(*other, QFileInfo(path).fileName());
    const int answer = ui.ask({SessionUi::About::OtherRelease, looks,
                               Session::tr("You chose to open it as a file of the %1 release.").arg(releaseName(*release)),
                               {Session::tr("Open as %1").arg(releaseName(*other)), Session::tr("Open as Chosen")}});
    if (answer < 0)
        return false;
    if (answer == 0)
        *release = *other;
    return true;
}

} // namespace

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
    Release release = chosen;
    if (!settleRelease(m_ui, bytes, path, &release))
        return false;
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
    m_mod.reset();
    if (access == Access::Edit)
        m_journal.begin(path, release, m_document.image().bytes());
    else
        m_journal.remove();
    emitModified();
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
    m_mod.reset();
    m_journal.begin(QString(), release, m_document.image().bytes());
    emitModified();
    emit opened();
    recover(recovery);
    return true;
}

// --- Mods as documents -------------------------------------------------------------------

bool Session::newMod(const QString& basePath, Release release)
{
    return newModRecovering(basePath, release, std::nullopt);
}

bool Session::newModRecovering(const QString& basePath, Release chosen, const std::optional<Journal::Found>& journal)
{
    QByteArray base;
    Release release = chosen;
    if (basePath.isEmpty()) {
        base = Example::image(release);
    } else {
        QString error;
        if (!GameImage::readFile(basePath, &base, &error)) {
            m_ui.warn(Session::tr("The file \"%1\" could not be opened.").arg(shown(basePath)), error);
            return false;
        }
        if (!settleRelease(m_ui, base, basePath, &release))
            return false;
    }
    const QString key = untitledKey(basePath, release);
    std::optional<Journal::Found> recovery;
    if (!findRecovery(key, release, base, journal, &recovery)
        || !replaceImage(base, release, basePath.isEmpty() ? Session::tr("the example") : QFileInfo(basePath).fileName()))
        return false;
    m_lock.reset();
    m_path.clear();
    m_release = release;
    m_access = Access::Edit;
    m_mod = ModDocument{basePath, base, {}, false, false, {}};
    m_journal.begin(key, release, base);
    emitModified();
    emit opened();
    recover(recovery);
    return true;
}

bool Session::findModBase(const QString& path, const Mod& mod, Release release, QString* basePath, QByteArray* base)
{
    QString error;
    // The base: the file [base] names, beside the mod; the example it names; or the one
    // given. Where it is missing or differs, the user is asked at once, and nowhere else
    // is looked.
    if (!basePath->isEmpty()) {
        if (!GameImage::readFile(*basePath, base, &error)) {
            m_ui.warn(Session::tr("The file \"%1\" could not be opened.").arg(shown(*basePath)), error);
            return false;
        }
    } else if (mod.base && mod.base->file.isEmpty()) {
        *base = Example::image(release);
    } else {
        const QString expected = mod.base ? QDir::cleanPath(QFileInfo(path).absoluteDir().filePath(mod.base->file)) : QString();
        QString why;
        if (!mod.base)
            why = Session::tr("The mod names no game file it was made over: choose the clean file to edit it over.");
        else if (!QFileInfo::exists(expected))
            why = Session::tr("The mod was saved over \"%1\", which is not there.").arg(shown(expected));
        else if (!GameImage::readFile(expected, base, &error))
            why = Session::tr("The mod was saved over \"%1\", which cannot be read: %2").arg(shown(expected), error);
        else if (base->size() != mod.base->size || Patch::crc32(*base) != mod.base->crc32)
            why = Session::tr("The mod was saved over another \"%1\": the file there now differs in its size or CRC32.").arg(shown(expected));
        if (why.isEmpty()) {
            *basePath = expected;
        } else {
            *basePath = m_ui.findBase(mod.base ? QFileInfo(mod.base->file).fileName() : QString(), QFileInfo(path).fileName(), why);
            if (basePath->isEmpty())
                return false;
            if (!GameImage::readFile(*basePath, base, &error)) {
                m_ui.warn(Session::tr("The file \"%1\" could not be opened.").arg(shown(*basePath)), error);
                return false;
            }
        }
    }
    return true;
}

bool Session::openMod(const QString& path, const QString& basePath)
{
    return openModRecovering(path, basePath, std::nullopt);
}

bool Session::openModRecovering(const QString& path, const QString& chosenBase, const std::optional<Journal::Found>& journal)
{
    const QString cannot = Session::tr("The mod \"%1\" could not be opened.").arg(shown(path));
    const auto refuse = [&](const QVector<ModFile::Problem>& problems) {
        warnProblems(cannot, problems);
        return false;
    };
    QByteArray text;
    QString error;
    if (!GameImage::readFile(path, &text, &error)) {
        m_ui.warn(cannot, error);
        return false;
    }
    Mod mod;
    QVector<ModFile::Problem> problems;
    if (!ModFile::read(text, path, &mod, &problems, true))
        return refuse(problems);

    Release release = mod.base ? mod.base->release : mod.release;
    QString basePath = chosenBase;
    QByteArray base;
    if (!findModBase(path, mod, release, &basePath, &base))
        return false;

    // The base's own name decides its release where it tells one (MAIN.EXE, GAME.SMC), as
    // everywhere else; the mod's fields then apply as to a file of that release.
    if (!basePath.isEmpty())
        release = releaseByName(basePath).value_or(release);
    // A base other than the one the mod names (or any, where it names none) is a change of
    // the mod: the next Save names it.
    const bool baseMoved = !mod.base || (basePath.isEmpty() != mod.base->file.isEmpty()
                                        || (!basePath.isEmpty() && Journal::canonical(basePath)
                                                                       != Journal::canonical(QFileInfo(path).absoluteDir().filePath(mod.base->file)))
                                        || base.size() != mod.base->size || Patch::crc32(base) != mod.base->crc32);
    // The mod file is this Quarvel's while it is open; its base is only read.
    std::unique_ptr<QLockFile> lock;
    const bool locked = m_lock && m_lock->fileName() == Journal::lockPathFor(path);
    if (!locked && !this->lock(path, &lock))
        return false;
    // Applied as Apply Mods applies it: a was the base does not hold is a conflict.
    ModMerge merge(base, release);
    merge.add(mod, &problems);
    if (!problems.isEmpty())
        return refuse(problems);
    const std::optional<Edit> edit = settled(merge, 1);
    if (!edit)
        return false;
    const QByteArray bytes = applied(base, *edit, release);
    std::optional<Journal::Found> recovery;
    if (!findRecovery(path, release, bytes, journal, &recovery) || !m_ui.letGo())
        return false;
    m_document.image().setOpenedName(basePath.isEmpty() ? Session::tr("the example") : QFileInfo(basePath).fileName());
    m_document.open(bytes, base, release);
    if (!locked)
        m_lock = std::move(lock);
    m_path = path;
    m_release = release;
    m_access = Access::Edit;
    m_mod = ModDocument{basePath, base, {mod.title, mod.author, mod.description}, baseMoved, mod.comments, text};
    m_journal.begin(path, release, bytes);
    emitModified();
    emit opened();
    recover(recovery);
    return true;
}

void Session::setModProperties(const ModProperties& properties)
{
    if (!m_mod || m_mod->properties == properties)
        return;
    m_mod->properties = properties;
    m_mod->propertiesChanged = true;
    emitModified();
}

Mod Session::currentMod(const QString& path) const
{
    Q_ASSERT(m_mod);
    Mod mod = Mod::between(release(), m_mod->base, m_document.image().bytes());
    mod.title = m_mod->properties.title;
    mod.author = m_mod->properties.author;
    mod.description = m_mod->properties.description;
    Mod::Base base;
    if (!m_mod->basePath.isEmpty())
        base.file = QFileInfo(path).absoluteDir().relativeFilePath(QFileInfo(m_mod->basePath).absoluteFilePath());
    base.size = m_mod->base.size();
    base.crc32 = Patch::crc32(m_mod->base);
    base.release = release();
    mod.base = base;
    return mod;
}

bool Session::buildGameFile(const QString& path)
{
    if (!m_mod)
        return false;
    const QString notBuilt = Session::tr("The game file \"%1\" could not be written.").arg(shown(path));
    if (samePath(path, m_mod->basePath) || samePath(path, m_path)) {
        m_ui.warn(notBuilt, samePath(path, m_path) ? Session::tr("It is the mod itself; choose another name.")
                                                   : Session::tr("It is the mod's base, which Quarvel never writes; choose another name."));
        return false;
    }
    const GameImage& image = m_document.image();
    QByteArray bytes = image.bytes();
    QString error;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ips")) {
        if (!Patch::createIps(m_mod->base, image.bytes(), &bytes, &error)) {
            m_ui.warn(Session::tr("No IPS patch can hold these changes."), error);
            return false;
        }
    } else if (suffix == QLatin1String("bps")) {
        bytes = Patch::createBps(m_mod->base, image.bytes());
    }
    if (SafeSave::isMarkedReadOnly(path) || !SafeSave::mayWrite(path, &error)) {
        m_ui.warn(notBuilt, error.isEmpty() ? Session::tr("The file is read-only.") : error);
        return false;
    }
    if (!SafeSave::writeNew(path, bytes, &error, suffix == QLatin1String("ips") || suffix == QLatin1String("bps") ? QString() : m_mod->basePath,
                            m_disk)) {
        m_ui.warn(notBuilt, error);
        return false;
    }
    m_ui.status(Session::tr("Built %1").arg(shown(path)));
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
    const std::optional<QString> untitled = untitledBase(recovery->path, recovery->release);
    m_ui.status(Session::tr("Recovered %n unsaved steps of %1", nullptr, history.applied).arg(untitled ? name() : recovery->name()));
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

void Session::keepAsMods(const QVector<Journal::Found>& journals, int recoverable, const QByteArray& bytes)
{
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
}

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
    keepAsMods(journals, recoverable, bytes);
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
        // An untitled mod's journal is named after its base; a mod's after the mod.
        const std::optional<QString> untitled = untitledBase(found.path, found.release);
        const QString needed = untitled ? *untitled : found.path;
        const QString name = untitled ? (untitled->isEmpty() ? Session::tr("an untitled mod over the %1 example").arg(releaseName(found.release))
                                                             : Session::tr("an untitled mod over %1").arg(shown(*untitled)))
                             : found.path.isEmpty() ? found.name()
                                                    : shown(found.path);
        if (!needed.isEmpty() && !QFileInfo(needed).isFile()) {
            m_ui.warn(Session::tr("Quarvel closed with unsaved changes to %1, which is gone.").arg(untitled ? shown(needed) : name),
                      Session::tr("Its changes stay in %1 until the file is back.").arg(shown(found.journal)));
            continue;
        }
        QString text = Session::tr("Quarvel closed with unsaved changes to %1. Open it and recover them?").arg(name);
        if (found.damaged)
            text += QLatin1Char('\n') + damage(found);
        // Counted as the open will recover them: into the file as it is now (a mod's, over
        // its base, as the journal says them).
        QByteArray bytes;
        QString error;
        if (needed.isEmpty())
            bytes = Example::image(found.release);
        else if (isModPath(needed) || !GameImage::readFile(needed, &bytes, &error))
            bytes.clear();
        SessionUi::Question question{SessionUi::About::Recover, text,
                                     whatItHolds(found, bytes.isEmpty() ? nullptr : &bytes) + QLatin1Char('.'),
                                     {Session::tr("Recover"), Session::tr("Discard"), Session::tr("Later")}};
        question.title = Session::tr("Recover Unsaved Changes");
        question.ownAnswers = true;
        question.escapeAnswer = 2;
        const int answer = m_ui.ask(question);
        if (answer == 0) {
            if (untitled)
                newModRecovering(*untitled, found.release, found);
            else if (found.path.isEmpty())
                openExampleRecovering(found.release, found);
            else if (isModPath(found.path))
                openModRecovering(found.path, QString(), found);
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
    if (!isModified())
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
bool mayReplace(SessionUi& ui, const QByteArray& saved, const QString& path, const QString& notSaved)
{
    switch (SafeSave::diskState(path, saved)) {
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
    if (fromDisk && !ours && !mayReplace(m_ui, m_document.image().saved(), path, notSaved))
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

bool Session::writeMod(const QString& path, bool current)
{
    const QString notSaved = Session::tr("The mod \"%1\" could not be saved.").arg(shown(path));
    const QString still = m_ui.keepsChanges() ? QLatin1Char(' ') + Session::tr("Your changes are still here.") : QString();
    QString error;
    if (samePath(path, m_mod->basePath)) {
        m_ui.warn(notSaved, Session::tr("It is the mod's base, which Quarvel never writes; choose another name."));
        return false;
    }
    if (SafeSave::isMarkedReadOnly(path) || !SafeSave::mayWrite(path, &error)) {
        m_ui.warn(notSaved + still, error.isEmpty() ? Session::tr("The file is read-only.") : error);
        return false;
    }
    // Another program (a version control checkout) may have changed the open mod file.
    if (current && samePath(path, m_path) && !mayReplace(m_ui, m_mod->saved, path, notSaved))
        return false;
    // A mod is small and kept in version control: it is written anew and put in place
    // whole, never half-written, with no backup beside it.
    const Mod mod = currentMod(path);
    const QByteArray text = ModFile::write(mod);
    // A mod opened through a link (into a repository elsewhere) is saved where the link
    // leads, and the link stays.
    const QString target = SafeSave::kindOf(path) == SafeSave::Kind::Link && !QFileInfo(path).canonicalFilePath().isEmpty()
                               ? QFileInfo(path).canonicalFilePath()
                               : path;
    if (!SafeSave::writeNew(target, text, &error, SafeSave::kindOf(target) == SafeSave::Kind::File ? target : m_path, m_disk)) {
        m_ui.warn(notSaved + still, error);
        return false;
    }
    if (!current)
        return true;
    // The mod file holds what is open now.
    m_mod->saved = text;
    m_mod->propertiesChanged = false;
    m_mod->comments = false;
    m_document.image().markSaved();
    emitModified();
    qint64 other = 0;
    for (const Mod::Bytes& run : mod.bytes)
        other += run.now.size();
    if (other > 0)
        m_ui.status(Session::tr("%1 holds %n bytes outside every field, which only the %2 release takes.", nullptr, int(other))
                        .arg(QFileInfo(path).fileName(), releaseName(release())));
    return true;
}

bool Session::saveModAs(const QString& path)
{
    if (!m_path.isEmpty() && samePath(path, m_path))
        return save();
    std::unique_ptr<QLockFile> lock;
    if (!this->lock(path, &lock, Session::tr("Save Anyway")) || !writeMod(path, true))
        return false;
    // The journal and the lock follow the mod; the history and the base stay.
    savedAs(path);
    m_lock = std::move(lock);
    m_path = path;
    emit opened();
    m_ui.saved();
    return true;
}

bool Session::save()
{
    if (m_mod) {
        // An untitled mod has no file yet: the window asks for one.
        if (!m_release || m_path.isEmpty())
            return false;
        if (m_mod->comments) {
            const int answer = m_ui.ask({SessionUi::About::CommentsLost,
                                         Session::tr("\"%1\" holds comments, which Quarvel does not keep when it saves the mod.").arg(name()),
                                         Session::tr("Save As writes the mod under another name and leaves this file, comments and all, as it is."),
                                         {Session::tr("Save"), Session::tr("Save As...")}});
            if (answer < 0)
                return false;
            m_mod->comments = false; // said once
            if (answer == 1) {
                const QString other = m_ui.modPathToSave();
                return !other.isEmpty() && saveAs(other);
            }
        }
        if (!writeMod(m_path, true))
            return false;
        savedAs(m_path);
        m_ui.saved();
        return true;
    }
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
    if (m_mod)
        return saveModAs(path);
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
    if (m_mod)
        return writeMod(path, false);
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

void Session::warnProblems(const QString& heading, const QVector<ModFile::Problem>& problems)
{
    QStringList lines;
    for (ModFile::Problem problem : problems) {
        problem.file = QFileInfo(problem.file).fileName();
        lines << problem.text();
    }
    m_ui.warn(heading, firstLines(lines, 20), lines.size() > 20 ? lines.join(QLatin1Char('\n')) : QString());
}

bool Session::refuseMods(int mods, const QVector<ModFile::Problem>& problems)
{
    if (problems.isEmpty())
        return true;
    warnProblems(Session::tr("The mods cannot be applied. Nothing was changed.", nullptr, mods), problems);
    return false;
}

std::optional<Edit> Session::settled(ModMerge& merge, int mods)
{
    if (merge.foreignBytes() > 0
        && m_ui.ask({SessionUi::About::FieldsOnly,
                     Session::tr("%n bytes outside every field cannot be carried over to the %1 release.", nullptr, merge.foreignBytes())
                         .arg(releaseName(release())),
                     Session::tr("They belong to the release the mod was made from. Its fields apply all the same."),
                     {Session::tr("Apply Fields Only")}})
               != 0)
        return std::nullopt;
    merge.settle();
    if (!m_ui.settle(merge))
        return std::nullopt;
    QVector<ModFile::Problem> clashes;
    Edit edit = merge.edit(&clashes);
    if (!refuseMods(mods, clashes))
        return std::nullopt;
    return edit;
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
    const std::optional<Edit> settledEdit = settled(merge, int(paths.size()));
    if (!settledEdit)
        return false;
    const Edit& edit = *settledEdit;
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

bool Session::exportMod(const QString& path, const ModProperties& properties)
{
    const GameImage& image = m_document.image();
    Mod mod = Mod::between(release(), image.reference(), image.bytes());
    if (mod.isEmpty() && !mayExport())
        return false;
    mod.title = properties.title;
    mod.author = properties.author;
    mod.description = properties.description;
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
