#pragma once

#include "core/document.h"
#include "core/release.h"
#include "files/journal.h"
#include "files/patch.h"
#include "files/safesave.h"
#include "mods/modfile.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class ModMerge;
class QLockFile;
class Rule;
struct Mod;

// How a session asks its questions and says what it did: the window answers with message
// boxes and dialogs, the command line from its options (--last-wins, --fields-only, -o).
class SessionUi
{
public:
    virtual ~SessionUi() = default;

    // What a question is about, so that the command line answers each from its options.
    enum class About {
        OtherRelease,   // the file plainly belongs to the other release
        AlreadyOpen,    // another running Quarvel has the file open
        Recover,        // a crash left unsaved changes to the file
        Overwrite,      // the file changed or went on disk since it was read
        WithoutBackup,  // no backup of the file can be made
        FieldsOnly,     // a mod of the other release holds bytes outside every field
        ReplaceFiles,   // files stand where tables are to be exported
        SaveChanges,    // unsaved changes, before they are lost
        CommentsLost,   // saving a mod over a file whose comments it cannot keep
    };
    struct Question
    {
        Question(About about, const QString& text, const QString& details, const QStringList& answers, bool answerFirst = true)
            : about(about), text(text), details(details), answers(answers), answerFirst(answerFirst)
        {
        }
        About about;
        QString text;
        QString details;
        QStringList answers;  // Cancel is offered besides, unless `ownAnswers`
        bool answerFirst = true; // the first answer is the default (else Cancel)
        QString title;           // a caption of its own, with only `answers` (`ownAnswers`)
        bool ownAnswers = false;
        int defaultAnswer = 0;
        int escapeAnswer = -1;
    };
    // The index of the answer chosen; -1 for Cancel, or when closed.
    virtual int ask(const Question& question) = 0;
    // The file was written whole ("File has been saved.").
    virtual void saved() = 0;
    // A notice, a refusal, and a result that needs no answer.
    virtual void inform(const QString& text) = 0;
    virtual void warn(const QString& text, const QString& details = QString(), const QString& everything = QString()) = 0;
    virtual void status(const QString& text) = 0;
    // The fields mods set two ways, or set where the file is not what the mods were made
    // against: settled (the values chosen), or not (false: nothing is applied). Called for
    // every merge, conflicts or none.
    virtual bool settle(ModMerge& merge) = 0;
    // The image is about to be replaced: whatever shows the old one lets go of it (the
    // editor windows close). False keeps everything as it is.
    virtual bool letGo() = 0;
    // Whether the changes stay after a failed write (in the window, to save again): the
    // messages say so.
    virtual bool keepsChanges() const = 0;
    // The clean game file a mod is edited over, found elsewhere: `expected` (its name) is
    // missing or differs, for the reason `why`. Empty when none is given.
    virtual QString findBase(const QString& expected, const QString& mod, const QString& why) = 0;
    // Another name to save the mod document under (Save As); empty when none is given.
    virtual QString modPathToSave() = 0;
};


// A file's life, from open to close, for the window and the command line alike: the file
// and its release, the history of its edits, the lock that tells other Quarvels it is open,
// the journal that keeps its unsaved edits through a crash and their recovery, patches,
// mods and rules applied to it, Save, Save As and Save a Copy with their backups, and the
// exports. Every flow exists once; it asks its questions through its SessionUi.
class Session : public QObject
{
    Q_OBJECT
public:
    // Whether the file is opened to be edited and written back (locked against other
    // Quarvels, its unsaved edits journaled and recovered: the window), to be written back
    // by a command (locked), or only to be read (a command that writes elsewhere or
    // nothing: no lock).
    enum class Access { Edit, Write, Read };

    // Every file, backup, lock and journal is written through `disk`, which outlives the
    // session.
    explicit Session(SessionUi& ui, SafeSave::Disk& disk = SafeSave::Disk::system(), QObject* parent = nullptr);
    ~Session() override;

    Document& document() { return m_document; }
    const Document& document() const { return m_document; }
    GameImage& image() { return m_document.image(); }
    // The release of the open file (or example); nothing before the first open.
    const std::optional<Release>& openRelease() const { return m_release; }
    Release release() const { return m_release.value_or(Release::Psx); }
    // The open file (the mod, when a mod is the document); empty for an example or an
    // untitled mod.
    const QString& path() const { return m_path; }
    // "MAIN.EXE", "the example", "harder.toml" or "Untitled mod", for questions.
    QString name() const;
    // Unsaved changes: to the bytes, or to a mod's properties.
    bool isModified() const;

    // A mod as the document: the clean game file it is edited over, which is never written,
    // and what the mod says of itself. Save writes the mod; what differs from the base is
    // the mod.
    struct ModDocument
    {
        QString basePath; // empty for an example
        QByteArray base;
        ModProperties properties;
        bool propertiesChanged = false;
        bool comments = false;  // its file holds comments, not said yet
        QByteArray saved;       // the mod's text as last read or written
    };
    bool isMod() const { return m_mod.has_value(); }
    const ModDocument* mod() const { return m_mod ? &*m_mod : nullptr; }
    // "Untitled mod over PlayStation MAIN.EXE", "harder.toml over the SNES example".
    QString modDescription() const;
    Journal& journal() { return m_journal; }

    // Opens `path` as a file of `release`: refused, with the reason, when it cannot be read;
    // asked about when it plainly belongs to the other release or another Quarvel has it
    // open; its unsaved edits a crash left are recovered. On failure nothing changes.
    bool open(const QString& path, Release release, Access access = Access::Edit);
    // The example image of a release, with what a crash left of its edits.
    bool openExample(Release release);
    // Quarvel started without a file: offers the unsaved edits of files a crash left, in
    // turn, and opens the one the user recovers.
    void recoverLeft();
    // An empty mod over the game file at `basePath` (of `release`), or over the example of
    // `release` when `basePath` is empty. The base is read, never locked or written.
    bool newMod(const QString& basePath, Release release);
    // Opens the mod at `path` over its base: the file its [base] names, unless `basePath`
    // gives another; asked for when it is missing or differs. The mod applies as Apply
    // Mods applies it, its conflicts settled the same way, and counts as unmodified.
    bool openMod(const QString& path, const QString& basePath = QString());
    // Whether `path` names a mod (and opens as one) rather than a game file.
    static bool isModPath(const QString& path);
    void setModProperties(const ModProperties& properties);
    // The mod as Save writes it to `path` (its base named as seen from there).
    Mod currentMod(const QString& path) const;
    // Writes the game file the mod builds, as it stands: a patch of the base when `path`
    // ends in .ips or .bps, else the base with the mod applied. Never over the base or
    // the mod.
    bool buildGameFile(const QString& path);

    // Asks whether to save unsaved changes first; false when the user cancelled or the save
    // failed.
    bool settleUnsaved(const QString& question);
    // Saves over the open file, its old contents kept in NAME.bak. False, said, when nothing
    // was saved; an example has no file to save over.
    bool save();
    // Writes the image to `path`, which is the open file from then on.
    bool saveAs(const QString& path);
    // Writes the image to `path`, the open file staying the current one, its changes
    // unsaved: an existing file in place after its backup (`inPlace`), as Save writes it, or
    // any file anew, taking the permissions of the open file.
    bool saveCopy(const QString& path, bool inPlace = true);
    // The program closes: the journal (nothing unsaved, or changes discarded) and the lock go.
    void close();

    // Applies a patch as one step of the history.
    bool applyPatch(const QString& path);
    // Reads, checks and merges mods (or patches), settles their conflicts, and applies them
    // as one step. `summary`, when given, is what they changed ("2 fields in 1 table changed").
    bool applyMods(const QStringList& paths, QString* summary = nullptr);
    // Applies a rule's changes as one step; false when it changes nothing.
    bool changeFields(const Rule& rule);
    // Whether anything differs from the reference to export; said when nothing does.
    bool mayExport();
    // Writes what differs from the reference as a patch, or as a mod.
    bool exportPatch(const QString& path, Patch::Format format);
    bool exportMod(const QString& path, const ModProperties& properties = ModProperties());
    // Writes every table as a CSV file into `folder` (asking before replacing files there),
    // and reads one back as one step.
    bool exportCsv(const QString& folder);
    bool importCsv(const QString& path);

signals:
    // A file (or example, or mod) was opened, or Save As made another file the open one.
    void opened();
    void modifiedChanged(bool modified);

private:
    // Writes the image over the regular file at `path` (Save, and Save As onto an existing
    // file): asks first when another program changed it, keeps its backup, writes in place.
    bool writeOver(const QString& path, bool fromDisk);
    // The open file, or another, was saved: the journal starts anew over what it holds.
    void savedAs(const QString& path);
    // Replaces the image and its release, once whatever showed the old one let go; `name`
    // names the file as opened where its values are shown.
    bool replaceImage(const QByteArray& bytes, Release release, const QString& name);
    bool openRecovering(const QString& path, Release release, Access access, const std::optional<Journal::Found>& chosen);
    bool openExampleRecovering(Release release, const std::optional<Journal::Found>& chosen);
    // After an open: the steps of a recovered journal, applied as the history they were.
    void recover(const std::optional<Journal::Found>& recovery);
    // Locks `path` for this Quarvel, asking when another has it open; false when refused.
    bool lock(const QString& path, std::unique_ptr<QLockFile>* lock, const QString& anyway = QString());
    // Keeps every journal but the `recoverable` one as a mod beside its file, and says so.
    void keepAsMods(const QVector<Journal::Found>& journals, int recoverable, const QByteArray& bytes);
    // The journal to recover into `bytes`, the file at `path` as it is about to open; every
    // other one is kept as a mod. False when the user cancelled.
    bool findRecovery(const QString& path, Release release, const QByteArray& bytes, const std::optional<Journal::Found>& chosen,
                      std::optional<Journal::Found>* recovery);
    // Says why mods cannot be applied; false when there are problems.
    bool refuseMods(int mods, const QVector<ModFile::Problem>& problems);
    // Says `heading`, with every problem behind it (the first twenty in the message).
    void warnProblems(const QString& heading, const QVector<ModFile::Problem>& problems);
    // The clean file a mod opens over: `basePath` when given, else the one its [base]
    // names, asked for where it is missing or differs. False when none was found.
    bool findModBase(const QString& path, const Mod& mod, Release release, QString* basePath, QByteArray* base);
    // Settles a merge read whole: the bytes of a mod of the other release, the conflicts,
    // the clashes. The edit it makes; nothing when it cannot be applied or the user said no.
    std::optional<Edit> settled(ModMerge& merge, int mods);
    bool newModRecovering(const QString& basePath, Release release, const std::optional<Journal::Found>& chosen);
    bool openModRecovering(const QString& path, const QString& basePath, const std::optional<Journal::Found>& chosen);
    // Writes the mod document to `path`: as what is open now (`current`: Save, Save As),
    // the open mod file asking first when another program changed it, or as a copy.
    bool writeMod(const QString& path, bool current);
    bool saveModAs(const QString& path);
    void emitModified();

    SessionUi& m_ui;
    SafeSave::Disk& m_disk;
    Document m_document;
    std::optional<Release> m_release;
    QString m_path;
    Access m_access = Access::Edit;
    Journal m_journal;
    std::unique_ptr<QLockFile> m_lock; // the open file's, while no other Quarvel holds it
    std::optional<ModDocument> m_mod;
    bool m_modified = false;
};

namespace Recovery {

// The mod a journal's edits make over `bytes` (the file as it is now), its `was` values
// those the edits were made over, written as NAME.recovered.toml beside the file, or in
// the journal's folder when that cannot be written. The path written, or empty with the
// reason.
QString keepAsMod(const Journal::Found& found, const QByteArray& bytes, QString* error,
                  SafeSave::Disk& disk = SafeSave::Disk::system());

} // namespace Recovery
