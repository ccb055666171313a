/*
 * Turns the program's arguments into either a finished command's exit status or a filled `Start`
 * for the editor. `run` names the application, declares every option, strips Qt's own
 * window-system options and answers --help and --version. `runSubcommand` then matches the leading
 * positional words against the subcommand table, checks each program option against that
 * subcommand's list, and calls it. When no subcommand matches, `startEditor` checks the editor's
 * forms. Commands that only read work on bytes directly, while those that change a file go through
 * a `Session` whose questions `CommandLineUi` answers from the options before `writeResult` writes
 * FILE or OUT.
 */
#include "app/commandline.h"

#include "app/session.h"
#include "core/catalogueindex.h"
#include "core/translations.h"
#include "core/gameimage.h"
#include "files/filecheck.h"
#include "files/patch.h"
#include "files/safesave.h"
#include "core/document.h"
#include "history/differences.h"
#include "mods/modmerge.h"
#include "mods/modreader.h"
#include "rules/rule.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace CommandLine {

namespace {

// The exit statuses. Failed also serves as diff's "the files differ" and check's "something looks
// wrong", and WrongUsage is kept for misuse alone, so a script can tell a bad invocation apart
// from a failed command.
constexpr int Done = 0;
constexpr int Failed = 1;
constexpr int WrongUsage = 2;

// The words of this file, in their own context.
struct Words
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

// Every message reaches its stream before this returns, because the QTextStream flushes when it is
// destroyed at the end of the call; stdout and stderr lines therefore come out in call order.
void print(FILE* stream, const QString& text)
{
    QTextStream out(stream);
    out << text;
    // Text that already ends in a newline, such as the usage text, gets none added, so no blank
    // line follows it.
    if (!text.endsWith(QLatin1Char('\n')))
        out << '\n';
}

// Lines one after another: a patch read as a mod lists hundreds of thousands, which are
// never joined into one text.
void printLines(FILE* stream, const QStringList& lines)
{
    QTextStream out(stream);
    for (const QString& line : lines)
        out << line << '\n';
}

// Every error gets the program's prefix and yields status 1, letting callers write `return
// fail(...)`.
int fail(const QString& message)
{
    print(stderr, QStringLiteral("quarvel: ") + message);
    return Failed;
}

// The reason, and where to read more, as command-line programs do.
int wrongUsage(const QString& message)
{
    // Two lines on stderr, the reason and then the pointer to --help, and status 2.
    print(stderr, QStringLiteral("quarvel: ") + message);
    print(stderr, Words::tr("Try 'quarvel --help'."));
    return WrongUsage;
}

// On failure `message` becomes "PATH: reason", so the caller can pass it straight to `fail`
// without naming the file again.
bool read(const QString& path, QByteArray* bytes, QString* message)
{
    QString error;
    if (GameImage::readFile(path, bytes, &error))
        return true;
    *message = Words::tr("%1: %2").arg(path, error);
    return false;
}

// Writes a new file through the one writer: never into a pipe or a device, never through
// a link; it takes the permissions of `like` when given.
bool write(const QString& path, const QByteArray& bytes, QString* message, const QString& like = QString())
{
    QString error;
    if (SafeSave::writeNew(path, bytes, &error, like))
        return true;
    *message = Words::tr("%1: %2").arg(path, error);
    return false;
}

// --psx or --snes, exactly one.
std::optional<Release> releaseOption(const QCommandLineParser& parser)
{
    const bool psx = parser.isSet(QStringLiteral("psx"));
    const bool snes = parser.isSet(QStringLiteral("snes"));
    // Equality covers both rejected cases at once: neither option set gives false == false, and
    // both set gives true == true, so each yields no release.
    if (psx == snes)
        return std::nullopt;
    return psx ? Release::Psx : Release::Snes;
}

// The release --psx or --snes says, or else the name of `path`, as the editor decides.
std::optional<Release> releaseFor(const QCommandLineParser& parser, const QString& path)
{
    // Both options set must be refused here; otherwise `releaseOption` returns nothing for them
    // and the file's name would silently decide the release instead.
    if (parser.isSet(QStringLiteral("psx")) && parser.isSet(QStringLiteral("snes")))
        return std::nullopt;
    if (const std::optional<Release> option = releaseOption(parser))
        return option;
    return releaseByName(path);
}

// Why no release could be decided for `path`.
int noRelease(const QCommandLineParser& parser, const QString& path)
{
    // Tells apart the two ways `releaseFor` gives nothing: contradictory options, or no option and
    // a name that does not decide the release.
    if (parser.isSet(QStringLiteral("psx")) && parser.isSet(QStringLiteral("snes")))
        return wrongUsage(Words::tr("say --psx or --snes, not both."));
    return wrongUsage(Words::tr("%1: say --psx or --snes; the name does not tell the release.").arg(path));
}

// Whether `a` and `b` name one file (by name, or through links).
bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    // Absolute paths match even when neither file exists yet, as with an output not yet written.
    // The canonical comparison, which also resolves links, is only tried for existing files,
    // because the canonical path of a missing file is empty and two missing files would otherwise
    // compare equal.
    if (first.absoluteFilePath() == second.absoluteFilePath())
        return true;
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

// An output that is also one of the inputs would destroy what is read: refused.
std::optional<int> outputIsInput(const QString& out, const QStringList& inputs)
{
    // Gives status 1 and its message for the first input that is the output, or nothing when none
    // is. Callers run it before any file is read or opened.
    for (const QString& input : inputs)
        if (sameFile(out, input))
            return fail(Words::tr("%1 is written to and read from; name another file to write.").arg(out));
    return std::nullopt;
}

// MODIFIED read as a file, or as a patch applied to ORIGINAL: the bytes it stands for.
bool readModified(const QString& originalPath, const QString& modifiedPath, QByteArray* original, QByteArray* modified,
                  QString* message)
{
    // The short-circuit means a failed ORIGINAL leaves MODIFIED unread, and `message` names
    // whichever file failed first.
    if (!read(originalPath, original, message) || !read(modifiedPath, modified, message))
        return false;
    // A patch is replaced by the bytes it produces from ORIGINAL. Its error is prefixed with the
    // patch's path, because `Patch::apply` reports without a file name.
    if (Patch::detect(*modified)) {
        QByteArray target;
        if (!Patch::apply(*modified, *original, &target, message)) {
            *message = Words::tr("%1: %2").arg(modifiedPath, *message);
            return false;
        }
        *modified = target;
    }
    // The length check comes after any patch is applied, so it is the patched result, not the
    // patch file, that must match ORIGINAL's length.
    if (original->size() == modified->size())
        return true;
    *message = Words::tr("%1 and %2 differ in length (%3 and %4 bytes); Quarvel compares files of one length.")
                   .arg(originalPath, modifiedPath)
                   .arg(original->size())
                   .arg(modified->size());
    return false;
}

// diff ORIGINAL MODIFIED: prints each difference and gives 0 when there is none, 1 when there is
// any or a file cannot be read, and 2 on misuse.
int diff(const QCommandLineParser& parser, const QStringList& arguments)
{
    // The subcommand's own word is counted: "diff", ORIGINAL, MODIFIED make three.
    if (arguments.size() != 3)
        return wrongUsage(Words::tr("diff compares two files: ORIGINAL and MODIFIED (or a patch of ORIGINAL)."));
    // ORIGINAL's name decides the release; MODIFIED may be a patch whose name says nothing of it.
    const std::optional<Release> release = releaseFor(parser, arguments.at(1));
    if (!release)
        return noRelease(parser, arguments.at(1));
    QByteArray original;
    QByteArray modified;
    QString message;
    if (!readModified(arguments.at(1), arguments.at(2), &original, &modified, &message))
        return fail(message);
    // A file plainly of the other release is compared all the same, but said first.
    if (const std::optional<Release> other = FileCheck::plainlyOther(original, *release))
        print(stderr, QStringLiteral("quarvel: ")
                          + Words::tr("%1 looks like a file of the %2 release; it is compared as a file of the %3 release.")
                                .arg(arguments.at(1), releaseName(*other), releaseName(*release)));
    // The index is built over the modified bytes, and the same index serves both finding the
    // differences and printing them.
    const CatalogueIndex index(*release, modified);
    const QStringList lines = Differences::between(index, original, modified).lines(index, original, modified);
    // Identical contents print nothing and exit 0.
    if (lines.isEmpty())
        return Done;
    // As diff(1) does: 1 when the files differ.
    printLines(stdout, lines);
    return Failed;
}

// mod create ORIGINAL MODIFIED OUT.toml: writes the field changes as a mod file whose base records
// the original's path, size and CRC-32.
int modCreate(const QCommandLineParser& parser, const QStringList& arguments)
{
    // "mod", "create", ORIGINAL, MODIFIED and OUT make five arguments.
    if (arguments.size() != 5)
        return wrongUsage(Words::tr("mod create takes ORIGINAL, MODIFIED (or a patch of ORIGINAL) and OUT.toml."));
    const std::optional<Release> release = releaseFor(parser, arguments.at(2));
    if (!release)
        return noRelease(parser, arguments.at(2));
    // OUT is compared with ORIGINAL and MODIFIED, the two arguments after the subcommand words,
    // before either is read.
    if (const std::optional<int> refused = outputIsInput(arguments.at(4), arguments.mid(2, 2)))
        return *refused;
    QByteArray original;
    QByteArray modified;
    QString message;
    if (!readModified(arguments.at(2), arguments.at(3), &original, &modified, &message))
        return fail(message);
    Mod mod = Mod::between(*release, original, modified);
    if (mod.isEmpty())
        return fail(Words::tr("There are no changes to export."));
    // An option that was not given reads as an empty string, so the mod then has no title or
    // author.
    mod.title = parser.value(QStringLiteral("title"));
    mod.author = parser.value(QStringLiteral("author"));
    // The original is the mod's base, named as seen from the mod's folder, so that the mod
    // opens as a document over it.
    Mod::Base base;
    // The path runs from OUT's folder to ORIGINAL. For example, with OUT mods/x.toml and ORIGINAL
    // game/MAIN.EXE, both under one working folder, it becomes ../game/MAIN.EXE.
    base.file = QFileInfo(arguments.at(4)).absoluteDir().relativeFilePath(QFileInfo(arguments.at(2)).absoluteFilePath());
    // The size and CRC-32 go into the mod along with the path, describing the exact original file
    // the changes were taken against.
    base.size = original.size();
    base.crc32 = Patch::crc32(original);
    base.release = *release;
    mod.base = base;
    return write(arguments.at(4), ModFile::write(mod), &message) ? Done : fail(message);
}

// The session's questions answered from the command's options, its words on standard error
// (refusals) and standard output (what was done).
class CommandLineUi : public SessionUi
{
public:
    // Only a reference to the parser is kept, so the parser must outlive the UI; each command
    // creates both in that order.
    explicit CommandLineUi(const QCommandLineParser& parser) : m_parser(parser) {}

    // There is no terminal dialogue: each question is answered at once from the options or turned
    // into a refusal.
    int ask(const Question& question) override
    {
        switch (question.about) {
        case About::OtherRelease:
            return 1; // compared, changed and written as the release asked for
        // The refusal is only queued here. `settle` prints it together with any conflicts, so one
        // run reports every reason it will not write.
        case About::FieldsOnly:
            // Refused unless asked for; the conflicts are said with it, in one refusal.
            if (!m_parser.isSet(QStringLiteral("fields-only")))
                m_refusals << question.text + QLatin1Char(' ') + Words::tr("--fields-only applies the fields alone.");
            // The same answer is given whether or not --fields-only is set; whether anything is
            // written is decided in `settle`, by whether refusals were queued.
            return 0;
        default:
            // Nothing else is done without asking: the question is the refusal.
            refuse(question.text, question.details);
            // `refuse` has already marked the command as refused, so `writeResult` fails even if
            // the session goes on.
            return -1;
        }
    }
    void inform(const QString& text) override { print(stdout, text); }
    // Prefers the full account `everything` when there is one, and the shorter `details`
    // otherwise; either way the warning counts as a refusal.
    void warn(const QString& text, const QString& details, const QString& everything) override
    {
        refuse(text, everything.isEmpty() ? details : everything);
    }
    void status(const QString& text) override { m_done = text; }
    void saved() override {}
    bool settle(ModMerge& merge) override
    {
        // Without --last-wins, each conflict becomes one refusal line, after which a closing line
        // says nothing was written.
        if (!merge.conflicts().isEmpty() && !m_parser.isSet(QStringLiteral("last-wins"))) {
            for (const ModMerge::Conflict& conflict : merge.conflicts()) {
                // `conflict.values` is indexed like `merge.names()`, with an empty value for a mod
                // that does not set the field. For example, a.toml giving 5 and b.toml giving 7
                // yields "file F; a.toml 5; b.toml 7" as the text handed to `fieldPath`.
                QStringList values{Words::tr("file %1").arg(conflict.file)};
                for (int mod = 0; mod < merge.names().size(); ++mod)
                    if (!conflict.values.at(mod).isEmpty())
                        values << Words::tr("%1 %2").arg(merge.names().at(mod), conflict.values.at(mod));
                m_refusals << Words::tr("conflict: %1").arg(fieldPath(conflict.table, conflict.record, conflict.field, values.join(QStringLiteral("; "))));
            }
            m_refusals << Words::tr("nothing was written; --last-wins lets the last mod's value win");
        }
        // With nothing queued, neither conflicts nor a --fields-only refusal, the merge may go
        // ahead.
        if (m_refusals.isEmpty())
            return true;
        // All queued refusals are printed together, then cleared so a later `settle` does not
        // print them again. Returning false stops the merge and marks the command failed.
        for (const QString& refusal : m_refusals)
            print(stderr, QStringLiteral("quarvel: ") + refusal);
        m_refusals.clear();
        m_refused = true;
        return false;
    }
    bool letGo() override { return true; }
    bool keepsChanges() const override { return false; }
    // The commands open no mod as a document, and name no other file than they were given.
    QString findBase(const QString&, const QString&, const QString& why) override
    {
        // Any request for a base is refused with its reason and answered with an empty path.
        refuse(why, QString());
        return QString();
    }
    QString modPathToSave() override { return QString(); }

    // What the last change did, as the window's status bar says it.
    const QString& done() const { return m_done; }
    // Whether a refusal was said: the command fails.
    bool refused() const { return m_refused; }

private:
    // Sets `m_refused` first, so every path through here fails the command.
    void refuse(const QString& text, const QString& details)
    {
        m_refused = true;
        // Text with empty or single-line details is printed on one line. Multi-line details print
        // the text, then each detail line, each with the prefix: for example, details "a\nb" give
        // three lines.
        if (details.isEmpty() || !details.contains(QLatin1Char('\n'))) {
            print(stderr, QStringLiteral("quarvel: ") + (details.isEmpty() ? text : text + QLatin1Char(' ') + details));
            return;
        }
        print(stderr, QStringLiteral("quarvel: ") + text);
        for (const QString& line : details.split(QLatin1Char('\n')))
            print(stderr, QStringLiteral("quarvel: ") + line);
    }

    // The parser's options, read at each question.
    const QCommandLineParser& m_parser;
    // Refusals queued by `ask` for `settle` to print.
    QStringList m_refusals;
    QString m_done;
    // Whether any refusal has been said; `writeResult` turns it into status 1.
    bool m_refused = false;
};

// Opens FILE in a session for a command that changes it: written back in place (locked
// against other Quarvels meanwhile, its old contents kept in FILE.bak) or, with -o, written
// to OUT and only read.
bool openForCommand(Session& session, const QCommandLineParser& parser, const QString& file, Release release)
{
    // A -o that names FILE itself, directly or through a link, counts as writing in place, not as
    // writing elsewhere.
    const bool elsewhere = parser.isSet(QStringLiteral("o")) && !sameFile(parser.value(QStringLiteral("o")), file);
    // Only an in-place run that is not a dry run opens for writing. For example, "edit FILE T R -o
    // FILE" opens for Write, while "-o OUT" or "--dry-run" opens for Read.
    const bool writes = !elsewhere && !parser.isSet(QStringLiteral("dry-run"));
    return session.open(file, release, writes ? Session::Access::Write : Session::Access::Read);
}

// Writes what a command did: over FILE (a result that changes nothing leaves it and its
// backup untouched), or into OUT, which a script will look for, whatever it holds. Then
// says `done`.
int writeResult(Session& session, CommandLineUi& ui, const QCommandLineParser& parser, const QString& file, const QString& done)
{
    // Empty when -o was not given; it is only used when -o is set.
    const QString out = parser.value(QStringLiteral("o"));
    // A separate OUT is always written, even unchanged. In place, an unchanged image counts as
    // written without saving, and only a changed one is saved.
    const bool written = parser.isSet(QStringLiteral("o")) && !sameFile(out, file)
                             ? session.saveCopy(out, false)
                             : !session.image().isModified() || session.save();
    // Either a failed write or any refusal said during the command gives status 1, and then `done`
    // is not printed.
    if (!written || ui.refused())
        return Failed;
    if (!done.isEmpty())
        print(stdout, done);
    return Done;
}

// mod apply FILE MOD...: merges one mod or patch or more into FILE through the session and writes
// the result.
int modApply(const QCommandLineParser& parser, const QStringList& arguments)
{
    // "mod", "apply", FILE and at least one mod make four or more.
    if (arguments.size() < 4)
        return wrongUsage(Words::tr("mod apply takes FILE and one mod or patch or more."));
    const QString file = arguments.at(2);
    // -o is checked against the mods only; a -o naming FILE is accepted, because `openForCommand`
    // treats it as writing in place.
    if (parser.isSet(QStringLiteral("o")))
        if (const std::optional<int> refused = outputIsInput(parser.value(QStringLiteral("o")), arguments.mid(3)))
            return *refused;
    const std::optional<Release> release = releaseFor(parser, file);
    if (!release)
        return noRelease(parser, file);
    CommandLineUi ui(parser);
    Session session(ui);
    if (!openForCommand(session, parser, file, *release))
        return Failed;
    QString summary;
    // The session reports its own failures through the UI; `summary` describes what was applied
    // and becomes the closing message.
    if (!session.applyMods(arguments.mid(3), &summary))
        return Failed;
    // An unchanged result still goes through `writeResult`, so a separate OUT is still produced,
    // while FILE and its backup stay untouched.
    if (!session.image().isModified())
        return writeResult(session, ui, parser, file, Words::tr("%1: the mods change nothing; it is left as it is.").arg(file));
    return writeResult(session, ui, parser, file, Words::tr("%1.").arg(summary));
}

// patch create ORIGINAL MODIFIED OUT: writes a BPS or IPS patch, chosen by OUT's suffix, from two
// files of one length.
int patchCreate(const QStringList& arguments)
{
    // "patch", "create", ORIGINAL, MODIFIED and OUT make five arguments.
    if (arguments.size() != 5)
        return wrongUsage(Words::tr("patch create takes ORIGINAL, MODIFIED and OUT.bps or OUT.ips."));
    const QString out = arguments.at(4);
    // The suffix is lowered, so OUT.BPS and out.Ips are accepted too.
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != QLatin1String("bps") && suffix != QLatin1String("ips"))
        return wrongUsage(Words::tr("%1: the patch's name must end in .bps or .ips.").arg(out));
    // This runs before reading, so a wrong OUT fails without either input being loaded.
    if (const std::optional<int> refused = outputIsInput(out, arguments.mid(2, 2)))
        return *refused;
    QByteArray original;
    QByteArray modified;
    QString message;
    if (!read(arguments.at(2), &original, &message) || !read(arguments.at(3), &modified, &message))
        return fail(message);
    if (original.size() != modified.size())
        return fail(Words::tr("%1 and %2 differ in length (%3 and %4 bytes); Quarvel never changes a file's length.")
                        .arg(arguments.at(2), arguments.at(3))
                        .arg(original.size())
                        .arg(modified.size()));
    // Files that are equal byte for byte produce no patch and fail with status 1.
    if (original == modified)
        return fail(Words::tr("There are no changes to export."));
    QByteArray patch;
    // IPS creation can report a failure with a message, while BPS creation returns its patch
    // directly.
    if (suffix == QLatin1String("ips")) {
        if (!Patch::createIps(original, modified, &patch, &message))
            return fail(message);
    } else {
        patch = Patch::createBps(original, modified);
    }
    return write(out, patch, &message) ? Done : fail(message);
}

// patch apply PATCH FILE [-o OUT]: applies one patch to FILE through the session and writes it in
// place or to OUT.
int patchApply(const QCommandLineParser& parser, const QStringList& arguments)
{
    // "patch", "apply", PATCH and FILE make four arguments.
    if (arguments.size() != 4)
        return wrongUsage(Words::tr("patch apply takes PATCH and FILE."));
    const QString patch = arguments.at(2);
    const QString file = arguments.at(3);
    // Only PATCH is compared with OUT; an OUT naming FILE is taken as writing in place.
    if (parser.isSet(QStringLiteral("o")))
        if (const std::optional<int> refused = outputIsInput(parser.value(QStringLiteral("o")), {patch}))
            return *refused;
    // The name tells whether the file is an SNES image, whose checksum follows the patch as in
    // the window; any other file takes the patch's bytes as they are.
    CommandLineUi ui(parser);
    Session session(ui);
    // When the name does not decide the release, the PlayStation release stands in. The patch is
    // only applied if opening succeeded, because the `||` stops at the first failure.
    if (!openForCommand(session, parser, file, releaseByName(file).value_or(Release::Psx)) || !session.applyPatch(patch))
        return Failed;
    // An empty closing message means a successful patch prints nothing.
    return writeResult(session, ui, parser, file, QString());
}


// check FILE: prints a summary, one fit line per catalogue table and each finding, then gives 1
// unless the check is clean.
int check(const QCommandLineParser& parser, const QStringList& arguments)
{
    // "check" and FILE make two arguments.
    if (arguments.size() != 2)
        return wrongUsage(Words::tr("check takes one FILE."));
    const std::optional<Release> release = releaseFor(parser, arguments.at(1));
    if (!release)
        return noRelease(parser, arguments.at(1));
    QByteArray image;
    QString message;
    if (!read(arguments.at(1), &image, &message))
        return fail(message);
    // `check.tables` follows the order of the release's catalogue, so the fit at position t
    // belongs to the table at position t.
    const FileCheck check = FileCheck::of(image, *release);
    QStringList lines{check.summary()};
    const QVector<const CatalogueTable*>& tables = catalogue(*release);
    for (int t = 0; t < tables.size(); ++t)
        lines << Words::tr("%1: %2").arg(tables.at(t)->name(), FileCheck::fitOf(check.tables.at(t)));
    for (const FileCheck::Finding& finding : check.findings)
        lines << check.line(finding);
    printLines(stdout, lines);
    // Everything is printed first, whatever the outcome; only the exit status tells clean from
    // not.
    return check.clean() ? Done : Failed;
}

// edit FILE TABLE RULE: applies a parsed rule to one table's fields and prints each change as diff
// does, before or instead of writing.
int edit(const QCommandLineParser& parser, const QStringList& arguments)
{
    // "edit", FILE, TABLE and RULE make four arguments.
    if (arguments.size() != 4)
        return wrongUsage(Words::tr("edit takes FILE, TABLE and RULE."));
    const QString file = arguments.at(1);
    const std::optional<Release> release = releaseFor(parser, file);
    if (!release)
        return noRelease(parser, file);
    // TABLE is looked up by its id; when it is unknown, every id of the release is listed so the
    // user can pick one.
    const CatalogueTable* table = catalogueTable(*release, arguments.at(2));
    if (!table) {
        QStringList names;
        for (const CatalogueTable* known : catalogue(*release))
            names << known->id();
        return fail(Words::tr("no table named \"%1\"; the tables are: %2").arg(arguments.at(2), names.join(QStringLiteral(", "))));
    }
    Rule::Error error;
    // The rule is parsed against the table before the file is opened, so a bad rule fails without
    // the file being opened or locked.
    const std::optional<Rule> rule = Rule::parse(*table, arguments.at(3), &error);
    if (!rule)
        return fail(error.text());
    CommandLineUi ui(parser);
    Session session(ui);
    if (!openForCommand(session, parser, file, *release))
        return Failed;
    // "changed" compares with the file as it was before the mod, when one is named.
    if (parser.isSet(QStringLiteral("reference"))) {
        // Without --reference, the session keeps no reference, and "where changed" matches
        // nothing.
        const QString original = parser.value(QStringLiteral("reference"));
        QByteArray reference;
        QString message;
        if (!read(original, &reference, &message))
            return fail(message);
        // A failure is reported as a length mismatch between the reference and FILE, giving both
        // sizes.
        if (!session.image().setReference(reference, original))
            return fail(Words::tr("%1 is %2 bytes long and %3 is %4 bytes: they are no versions of one file")
                            .arg(original, QString::number(reference.size()), file, QString::number(session.image().size())));
    }
    // What changed is printed as diff prints it, the SNES checksum that followed among it.
    const QByteArray before = session.image().bytes();
    // The same message serves a dry run, which only prints it, and a real run, which prints it
    // after `writeResult`.
    const QString nothing = Words::tr("The rule changes nothing in %1; it is left as it is.").arg(file);
    // When nothing changes, a dry run still exits 0, and a real run still writes a separate OUT;
    // in place, `writeResult` leaves FILE as it is.
    if (!session.changeFields(*rule))
        return parser.isSet(QStringLiteral("dry-run")) ? (print(stdout, nothing), Done)
                                                       : writeResult(session, ui, parser, file, nothing);
    // `before` is a copy taken ahead of the change, and `after` refers to the session's current
    // bytes, so the two differ by exactly the rule's effect.
    const QByteArray& after = session.image().bytes();
    const CatalogueIndex index(*release, after);
    // The lines are joined into one text, because it becomes the single closing message of
    // `writeResult`.
    const QString lines = Differences::between(index, before, after).lines(index, before, after).join(QLatin1Char('\n'));
    // A dry run opened the file for Read only and returns before `writeResult`, so nothing is
    // written.
    if (parser.isSet(QStringLiteral("dry-run"))) {
        print(stdout, lines);
        return Done;
    }
    // What changed is said once it is written.
    return writeResult(session, ui, parser, file, lines);
}


} // namespace

namespace {

// Qt's own options, for the editor's window system: taken out before the program's are read,
// and left for QApplication. (Qt's X11 "-title" is no option here: --title names a mod.)
QStringList withoutQtOptions(const QStringList& arguments)
{
    // Options that take a value: a separate value is skipped along with the option, unless it is
    // attached with "=".
    static const QStringList valued = {"style", "stylesheet", "platform", "platformtheme", "platformpluginpath",
                                       "plugin", "session", "qwindowgeometry", "qwindowtitle", "qwindowicon",
                                       "display", "geometry", "fn", "font", "bg", "background", "fg", "foreground",
                                       "btn", "button", "name", "visual", "ncols", "cmap", "qmljsdebugger"};
    static const QStringList flags = {"reverse", "nograb", "dograb", "sync", "widgetcount"};
    QStringList kept;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // The program's own name, positional arguments and a bare "--" are always kept.
        if (i == 0 || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("--")) {
            kept << argument;
            continue;
        }
        // One dash or two and any "=value" are stripped to find the name. For example,
        // "--style=fusion" gives "style", and "-o" gives "o", which is in neither list and so is
        // kept.
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
        if (flags.contains(name))
            continue;
        if (!valued.contains(name)) {
            kept << argument;
            continue;
        }
        // For example, "-platform offscreen" drops both arguments, while "-platform=offscreen"
        // drops just the one.
        if (!argument.contains(QLatin1Char('=')))
            ++i; // its value
    }
    return kept;
}

QStringList programOptions()
{
    // Every option a subcommand might take; each is checked against the matched subcommand's list.
    // "example", "mod" and "base" appear in no subcommand's list, so any subcommand refuses them.
    return {"psx", "snes", "example", "o", "title", "author", "last-wins", "fields-only", "dry-run", "reference", "mod", "base"};
}

// A subcommand: its words, which of the program's options it takes, and what it does.
struct Subcommand
{
    // Matched against the leading positional arguments, and the words stay in the arguments each
    // `run` receives.
    QStringList words;
    // The options of `programOptions` this subcommand accepts; any other that is set is misuse.
    QStringList options;
    int (*run)(const QCommandLineParser& parser, const QStringList& arguments);
};

int runDiff(const QCommandLineParser& parser, const QStringList& arguments)
{
    return diff(parser, arguments);
}

// patch create needs no options; this gives it the common signature the table requires.
int runPatchCreate(const QCommandLineParser&, const QStringList& arguments)
{
    return patchCreate(arguments);
}

const QVector<Subcommand>& subcommands()
{
    static const QVector<Subcommand> all = {
        {{"diff"}, {"psx", "snes"}, runDiff},
        {{"patch", "create"}, {}, runPatchCreate},
        {{"patch", "apply"}, {"o"}, patchApply},
        {{"check"}, {"psx", "snes"}, check},
        {{"mod", "create"}, {"psx", "snes", "title", "author"}, modCreate},
        {{"mod", "apply"}, {"psx", "snes", "o", "last-wins", "fields-only"}, modApply},
        {{"edit"}, {"psx", "snes", "o", "dry-run", "reference"}, edit},
    };
    return all;
}

// Runs the subcommand the arguments name; nothing when they name none.
std::optional<int> runSubcommand(const QCommandLineParser& parser)
{
    const QStringList arguments = parser.positionalArguments();
    for (const Subcommand& subcommand : subcommands()) {
        // A subcommand matches when its words begin the positional arguments; the whole list,
        // words included, is passed on, which is why each command counts its own words.
        if (arguments.mid(0, subcommand.words.size()) != subcommand.words)
            continue;
        for (const QString& option : programOptions()) {
            // An option set but not on the subcommand's list is misuse, and so is an option
            // repeated: "-o a -o b" gives "-o is given once."
            if (parser.isSet(option) && !subcommand.options.contains(option))
                return wrongUsage(Words::tr("%1 takes no --%2.").arg(subcommand.words.join(QLatin1Char(' ')), option));
            if (parser.values(option).size() > 1)
                return wrongUsage(Words::tr("%1%2 is given once.").arg(QLatin1String(option.size() == 1 ? "-" : "--"), option));
        }
        return subcommand.run(parser, arguments);
    }
    const QString command = arguments.value(0);
    // A bare "patch" or "mod", or one followed by an unknown word, is misuse here and never
    // reaches the editor as a file name.
    if (command == QLatin1String("patch") || command == QLatin1String("mod"))
        return wrongUsage(Words::tr("%1 takes create or apply.").arg(command));
    // Nothing means the arguments are left for the editor.
    return std::nullopt;
}

// The editor: at most one file, with one release option or none, or an example.
std::optional<int> startEditor(const QCommandLineParser& parser, Start* start)
{
    const QStringList arguments = parser.positionalArguments();
    // Options that only subcommands use are refused for the editor before anything else is
    // checked.
    for (const char* option : {"o", "title", "author", "last-wins", "fields-only", "dry-run", "reference"})
        if (parser.isSet(option))
            return wrongUsage(Words::tr("--%1 goes with a subcommand.").arg(QLatin1String(option)));
    // At most one file is allowed, and --mod counts as one. For example, "--mod a.toml b.exe" is
    // refused as two files.
    if (arguments.size() > 1 || (parser.isSet(QStringLiteral("mod")) && !arguments.isEmpty()))
        return wrongUsage(Words::tr("the editor opens one file at a time, not %1.").arg(arguments.size() + (parser.isSet(QStringLiteral("mod")) ? 1 : 0)));
    // A mod as the document: --mod MOD.toml, or a file named so; --base names its base.
    const QString mod = parser.isSet(QStringLiteral("mod")) ? parser.value(QStringLiteral("mod"))
                        : Session::isModPath(arguments.value(0)) ? arguments.value(0)
                                                                 : QString();
    if (!mod.isEmpty()) {
        // Repeats are checked here because the check in `runSubcommand` only runs for subcommands.
        for (const char* option : {"mod", "base"})
            if (parser.values(QLatin1String(option)).size() > 1)
                return wrongUsage(Words::tr("--%1 is given once.").arg(QLatin1String(option)));
        if (parser.isSet(QStringLiteral("psx")) || parser.isSet(QStringLiteral("snes")) || parser.isSet(QStringLiteral("example")))
            return wrongUsage(Words::tr("a mod opens over the base it names, or the one --base names, without --psx, --snes or --example."));
        start->mod = mod;
        start->base = parser.value(QStringLiteral("base"));
        return std::nullopt;
    }
    // Past this point no mod is opened, so a --base has nothing to attach to.
    if (parser.isSet(QStringLiteral("base")))
        return wrongUsage(Words::tr("--base goes with a mod (--mod MOD.toml)."));
    if (parser.isSet(QStringLiteral("psx")) && parser.isSet(QStringLiteral("snes")))
        return wrongUsage(Words::tr("say --psx or --snes, not both."));
    if (parser.isSet(QStringLiteral("example"))) {
        // The value is lowered, so "PSX" and "Snes" are accepted.
        const QString which = parser.value(QStringLiteral("example")).toLower();
        if (which != QLatin1String("psx") && which != QLatin1String("snes"))
            return wrongUsage(Words::tr("--example takes psx or snes, not %1.").arg(parser.value(QStringLiteral("example"))));
        if (!arguments.isEmpty() || parser.isSet(QStringLiteral("psx")) || parser.isSet(QStringLiteral("snes")))
            return wrongUsage(Words::tr("--example opens an example, without a file or --psx or --snes."));
        start->example = which == QLatin1String("psx") ? Release::Psx : Release::Snes;
        return std::nullopt;
    }
    // With no positional argument the file is empty, and the editor starts without a file; the
    // release is only set when an option gives one.
    start->file = arguments.value(0);
    start->release = releaseOption(parser);
    // A release option makes no sense without a file to read it for.
    if (start->file.isEmpty() && start->release)
        return wrongUsage(Words::tr("--psx and --snes need a file to open."));
    return std::nullopt;
}

} // namespace

QString copyright()
{
    return Words::tr("Copyright (C) 2026 The Quarvel developers. Free software under the MIT License: "
              "you may use, copy, change and share it; it comes with no warranty.");
}

QString usage()
{
    // The text ends with a newline, so `print` adds none.
    return Words::tr("Usage: quarvel [--psx | --snes] [FILE]\n"
              "       quarvel --example psx|snes\n"
              "       quarvel [--mod] MOD.toml [--base FILE]\n"
              "       quarvel diff [--psx|--snes] ORIGINAL MODIFIED\n"
              "       quarvel patch create ORIGINAL MODIFIED OUT.bps|OUT.ips\n"
              "       quarvel patch apply PATCH FILE [-o OUT]\n"
              "       quarvel mod create [--psx|--snes] ORIGINAL MODIFIED OUT.toml [--title TEXT] [--author TEXT]\n"
              "       quarvel mod apply [--psx|--snes] FILE MOD... [-o OUT] [--last-wins] [--fields-only]\n"
              "       quarvel edit [--psx|--snes] FILE TABLE RULE [-o OUT] [--dry-run] [--reference ORIGINAL]\n"
              "       quarvel check [--psx|--snes] FILE\n"
              "       quarvel --help | --version\n"
              "\n"
              "Edits the data tables of the game's PlayStation executable (MAIN.EXE) or SNES\n"
              "cartridge image (.SMC). Without --psx or --snes, a file's name decides: .exe is the\n"
              "PlayStation release, .smc and .sfc the SNES release. A mod (.toml) opens as the\n"
              "document over the clean game file its [base] names, or the one --base names.\n"
              "\n"
              "  diff          prints every field that differs, then the other bytes that do;\n"
              "                MODIFIED may be a patch of ORIGINAL; exits 1 when they differ\n"
              "  patch create  writes a patch that turns ORIGINAL into MODIFIED\n"
              "  patch apply   applies PATCH to FILE, keeping FILE's old contents in FILE.bak,\n"
              "                or writes the result to OUT\n"
              "  mod create    writes a mod of every field MODIFIED (or a patch of ORIGINAL)\n"
              "                changes, readable and for either release\n"
              "  mod apply     applies mods (or patches) to FILE field by field, keeping its old\n"
              "                contents in FILE.bak, or writes the result to OUT; conflicts are\n"
              "                refused unless --last-wins, bytes outside every field of a mod of\n"
              "                the other release unless --fields-only\n"
              "  edit          changes the fields of TABLE that RULE names, as Edit > Change\n"
              "                Fields does (\"Leader Level += 2 where record contains \\\"Tundra\\\"\"),\n"
              "                prints each change, and writes FILE (keeping FILE.bak) or OUT;\n"
              "                --dry-run writes nothing; \"where changed\" compares with ORIGINAL\n"
              "                (without --reference, nothing counts as changed)\n"
              "  check         tells whether FILE looks like a file of the release, and what\n"
              "                looks wrong in it; exits 1 when something does\n");
}

std::optional<int> run(int argc, char* argv[], Start* start)
{
    // The application object lives only while this function runs; it lets
    // `QCoreApplication::arguments` and the translations work during parsing.
    QCoreApplication app(argc, argv);
    // The editor's names, so that both keep their notes in one place.
    QCoreApplication::setOrganizationName(QStringLiteral("Quarvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quarvel"));
    // Installed before the parser is set up, so every `Words::tr` message below, including errors,
    // comes out translated.
    Translations::install();
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARVEL_VERSION));

    QCommandLineParser parser;
    // Single-dash words read as long options, so "-help" is the same as "--help" and "-dry-run"
    // the same as "--dry-run".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({help, version, QCommandLineOption(QStringLiteral("psx")), QCommandLineOption(QStringLiteral("snes")),
                       QCommandLineOption(QStringLiteral("example"), QString(), QStringLiteral("release")),
                       QCommandLineOption(QStringLiteral("o"), QString(), QStringLiteral("file")),
                       QCommandLineOption(QStringLiteral("title"), QString(), QStringLiteral("text")),
                       QCommandLineOption(QStringLiteral("author"), QString(), QStringLiteral("text")),
                       QCommandLineOption(QStringLiteral("last-wins")), QCommandLineOption(QStringLiteral("fields-only")),
                       QCommandLineOption(QStringLiteral("dry-run")),
                       QCommandLineOption(QStringLiteral("mod"), QString(), QStringLiteral("file")),
                       QCommandLineOption(QStringLiteral("base"), QString(), QStringLiteral("file")),
                       QCommandLineOption(QStringLiteral("reference"), QString(), QStringLiteral("file"))});
    // Qt's own options are removed first, because `parse` fails on any option that was not
    // declared.
    const QStringList arguments = withoutQtOptions(QCoreApplication::arguments());
    if (!parser.parse(arguments))
        return wrongUsage(parser.errorText());
    // --help and --version stand alone.
    if ((parser.isSet(help) || parser.isSet(version)) && arguments.size() > 2)
        return wrongUsage(Words::tr("--help and --version take nothing else."));
    if (parser.isSet(help)) {
        print(stdout, usage());
        return Done;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("Quarvel %1\n%2").arg(QCoreApplication::applicationVersion(), copyright()));
        return Done;
    }
    // A subcommand's status ends the run; otherwise `startEditor` gives either a misuse status or
    // nothing, which means the editor starts with `start` filled in.
    if (const std::optional<int> done = runSubcommand(parser))
        return done;
    return startEditor(parser, start);
}

} // namespace CommandLine
