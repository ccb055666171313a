/*
 * Carries out the editor's file commands: saving in place or to another path, exporting and
 * applying BPS or IPS patches, exporting and importing CSV tables, and exporting and applying TOML
 * mods. Saving goes through `mayReplace`, which asks when the disk differs from what was last
 * saved, and then through `overwrite`, which backs the file up and writes it in place or restores
 * it. SafeSave's half-written mark skips both the question and the new backup. Patches, CSV
 * imports and mods never write the image directly. Each builds an `Edit` against the current bytes
 * and passes it to `Document::commit` under a name. Each dialog reopens in the folder
 * `RecentFiles` last kept for its kind: "patches", "csv" or "mods".
 */
#include "app/filecommands.h"

#include "core/catalogue.h"
#include "core/catalogueindex.h"
#include "app/recentfiles.h"
#include "core/document.h"
#include "core/snesheader.h"
#include "files/patch.h"
#include "files/safesave.h"
#include "windows/conflictsdialog.h"
#include "mods/modreader.h"
#include "tables/csv.h"
#include "ui/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <numeric>

namespace FileCommands {

namespace {

// Translates in the "FileCommands" context. `n` fills `%n` and picks the plural form; -1 means no
// count.
QString tr(const char* text, const char* disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("FileCommands", text, disambiguation, n);
}

QString shown(const QString& path)
{
    // Paths shown in messages use the platform's separators.
    return QDir::toNativeSeparators(path);
}

// A dialog starts in the folder last used for its kind of file.
void startIn(QFileDialog& dialog, const QString& kind)
{
    // An empty folder means none was kept for this kind, so Qt's default folder stays.
    const QString folder = RecentFiles::folder(kind);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
}

// Keeps what a file holds now in NAME.bak before it is replaced; where that cannot be
// done, asks. False when the user cancelled.
bool backUpOrAsk(QWidget* parent, const QString& path, bool* backedUp)
{
    *backedUp = false;
    // A path with nothing there yet has nothing to keep, so this succeeds with `backedUp` left
    // false.
    if (!QFileInfo::exists(path))
        return true;
    QString error;
    *backedUp = SafeSave::backUp(path, &error);
    // Going ahead needs either a backup that was made or index 0, the one extra button offered.
    // Any other answer cancels.
    return *backedUp
           || Messages::ask(parent, tr("No backup of \"%1\" can be made.").arg(shown(path)),
                            tr("Its backup would be \"%1\": %2").arg(shown(SafeSave::backupPath(path)), error),
                            {tr("Save Without Backup")})
                  == 0;
}

// How many fields of the release's tables differ between two images, among `ranges`.
int fieldsChanged(Release release, const QByteArray& before, const QByteArray& after, const ByteRanges& ranges)
{
    // The index is built over the new image, and only the cells touching `ranges` are compared. A
    // cell counts once however many of its bytes changed.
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
    // Without an SNES header there is no checksum to test, so the IPS patch counts as leaving the
    // checksum alone.
    const std::optional<SnesHeader::Header> header = SnesHeader::find(image);
    if (!header)
        return false;
    const ByteRange pair = SnesHeader::checksumBytes(*header);
    // Checksum bytes that would lie past the end of the image count as not written.
    if (pair.end() > image.size())
        return false;
    // Every checksum byte is inverted in a copy. Where the patch leaves a byte alone, the result
    // keeps the inverted value, which cannot equal the target's. For example, 0x3A becomes 0xC5,
    // and the target still holds 0x3A. Where the patch writes the byte, the result matches the
    // target.
    QByteArray probe = image;
    for (qint64 at = pair.offset; at < pair.end(); ++at)
        probe[at] = char(~probe.at(at));
    QByteArray probed;
    QString error;
    // A patch that cannot be applied to the probe counts as not writing the checksum.
    if (!Patch::apply(patch, probe, &probed, &error))
        return false;
    // One matching byte is enough to treat the checksum as written by the patch.
    for (qint64 at = pair.offset; at < pair.end(); ++at)
        if (probed.at(at) == target.at(at))
            return true;
    return false;
}

} // namespace

namespace {

// Asks before replacing what another program wrote since the file was opened or saved; a
// path that is no longer a file is refused. False when nothing may be saved.
bool mayReplace(QWidget* parent, const GameImage& image, const QString& path, const QString& notSaved)
{
    // `image.saved()` is what the disk should hold. The three other states each end with a
    // question or a refusal.
    switch (SafeSave::diskState(path, image.saved())) {
    case SafeSave::DiskState::Changed:
        // `ask` returns the chosen button's index, and 0 is "Overwrite". Any other answer saves
        // nothing.
        return Messages::ask(parent,
                             tr("The file \"%1\" has been changed by another program since it was opened or last saved.")
                                 .arg(shown(path)),
                             tr("Saving replaces what is on disk now with your version."), {tr("Overwrite")}, false)
               == 0;
    case SafeSave::DiskState::Missing:
        return Messages::ask(parent,
                             tr("The file \"%1\" has been deleted or moved since it was opened or last saved.")
                                 .arg(shown(path)),
                             tr("Saving writes it anew."), {tr("Overwrite")}, false)
               == 0;
    case SafeSave::DiskState::NotAFile:
        // A path that is now a folder, pipe or device is refused without asking.
        Messages::warn(parent, notSaved + QLatin1Char(' ') + tr("Your changes are still here."),
                       tr("It is no longer a file but a folder, a pipe or a device."));
        return false;
    case SafeSave::DiskState::AsExpected:
        break;
    }
    return true;
}

// Writes the image over the regular file at `path`, its old contents kept in NAME.bak
// first unless the file is our own half-written copy (a save that failed part-way left it
// so, and the backup is the last good copy). A write that fails part-way puts what the file
// held back when the disk allows; when it cannot, the file is remembered as half-written.
bool overwrite(QWidget* parent, const QByteArray& bytes, const QString& path, const QString& notSaved)
{
    // A half-written file's backup already holds the last good copy. Starting with `backedUp` true
    // skips both the read and the new backup, which would replace that copy with the broken file.
    bool backedUp = SafeSave::isHalfWritten(path);
    QByteArray previous;
    QString error;
    // The current contents are read so that a failed write can put them back. If the read fails,
    // `known` is false and `writeInPlaceOrRestore` gets nothing to restore.
    const bool known = !backedUp && GameImage::readFile(path, &previous, &error);
    // `backUpOrAsk` leaves `backedUp` false when the user chose to save without a backup.
    if (!backedUp && !backUpOrAsk(parent, path, &backedUp))
        return false;
    SafeSave::Written written = SafeSave::Written::Whole;
    if (!SafeSave::writeInPlaceOrRestore(path, bytes, known ? &previous : nullptr, &written, &error)) {
        const QString backup = shown(SafeSave::backupPath(path));
        // The message depends on how far the write got. Untouched and Restored leave the file as
        // it was. Otherwise the file is damaged: with no backup only the changes in memory remain;
        // with a backup and the half-written mark, the user is pointed to the backup; with a
        // backup but no mark, the user must copy it back by hand.
        const QString where = written == SafeSave::Written::Untouched
                                  ? tr("It cannot be written, and is unchanged on disk; your changes are still here.")
                              : written == SafeSave::Written::Restored ? tr("It is unchanged on disk, and your changes are still here.")
                              : !backedUp ? tr("Your changes are still here.")
                              : SafeSave::isHalfWritten(path)
                                  ? tr("Its previous contents are in \"%1\", and your changes are still here.").arg(backup)
                                  : tr("Its previous contents are in \"%1\", and your changes are still here. Quarvel could "
                                       "not note the file as half-written: copy \"%1\" back over it before saving again.")
                                        .arg(backup);
        Messages::warn(parent, notSaved + QLatin1Char(' ') + where, error);
        return false;
    }
    return true;
}

} // namespace

bool save(QWidget* parent, GameImage& image, const QString& path)
{
    const QString notSaved = tr("The file \"%1\" could not be saved.").arg(shown(path));
    // A file marked read-only is refused before any question, backup or write.
    if (SafeSave::isMarkedReadOnly(path)) {
        Messages::warn(parent, notSaved + QLatin1Char(' ') + tr("It is unchanged on disk, and your changes are still here."),
                       tr("The file is read-only."));
        return false;
    }
    // A file a failed save left half-written holds our own broken copy: no other program
    // changed it.
    if (!SafeSave::isHalfWritten(path) && !mayReplace(parent, image, path, notSaved))
        return false;
    // `overwrite` has already warned about any failure, so this only stops.
    if (!overwrite(parent, image.bytes(), path, notSaved))
        return false;
    // The saved state is updated only after a full write, so the next `mayReplace` compares the
    // disk with what was just written.
    image.markSaved();
    Messages::inform(parent, tr("File has been saved."));
    return true;
}

QString askSaveAsPath(QWidget* parent, Release release, const QString& currentPath, const QString& title)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgSaveAs"));
    dialog.setWindowTitle(title.isEmpty() ? tr("Save As") : title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QString::fromLatin1(facts(release).filter));
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    // An existing path opens the dialog beside that file with its name filled in. A document
    // without a path starts in the last folder used, with the release's default name.
    if (!currentPath.isEmpty()) {
        dialog.setDirectory(QFileInfo(currentPath).absolutePath());
        dialog.selectFile(QFileInfo(currentPath).fileName());
    } else {
        const QString folder = RecentFiles::folder();
        if (!folder.isEmpty())
            dialog.setDirectory(folder);
        dialog.selectFile(QString::fromLatin1(facts(release).defaultName));
    }
    // Qt's own question comes before an existing file is replaced.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool writeCopy(QWidget* parent, const GameImage& image, const QString& path, const QString& currentPath)
{
    const QString notSaved = tr("The file \"%1\" could not be saved.").arg(shown(path));
    QString error;
    // A read-only mark leaves `error` empty, so the generic read-only text stands in for it.
    if (SafeSave::isMarkedReadOnly(path) || !SafeSave::mayWrite(path, &error)) {
        Messages::warn(parent, notSaved, error.isEmpty() ? tr("The file is read-only.") : error);
        return false;
    }
    // An existing file is written in place, as Save does, after its backup: it keeps its
    // identity (owner, links, attributes). A new one, or a link, is written anew with the
    // permissions of the file it copies.
    if (SafeSave::kindOf(path) == SafeSave::Kind::File) {
        // Unlike `save`, this does not ask about changes made on disk by another program, and it
        // never marks the image saved, because the document keeps its own path.
        return overwrite(parent, image.bytes(), path, notSaved);
    }
    if (!SafeSave::writeNew(path, image.bytes(), &error, currentPath)) {
        Messages::warn(parent, notSaved + QLatin1Char(' ') + tr("Your changes are still here."), error);
        return false;
    }
    return true;
}

void exportPatch(QWidget* parent, const GameImage& image, const QString& imagePath)
{
    // With the bytes equal to the reference there is nothing to put in a patch, so no dialog
    // opens.
    if (image.reference() == image.bytes()) {
        Messages::inform(parent, tr("There are no changes to export."));
        return;
    }
    const QString bps = tr("BPS patch (*.bps)");
    const QString ips = tr("IPS patch (*.ips)");
    // The chosen format's extension is added to a plain name before Qt asks whether to
    // replace an existing file of that name.
    class PatchDialog : public QFileDialog
    {
    public:
        using QFileDialog::QFileDialog;
        // Holds the IPS filter's text so `accept` can tell which filter is selected. It is set
        // before `exec` is called.
        QString ips;
        void accept() override
        {
            // Any filter other than IPS gets the ".bps" suffix. Qt adds it only to a name typed
            // without an extension.
            setDefaultSuffix(selectedNameFilter() == ips ? QStringLiteral("ips") : QStringLiteral("bps"));
            QFileDialog::accept();
        }
    };
    PatchDialog dialog(parent);
    dialog.ips = ips;
    dialog.setObjectName(QStringLiteral("dlgPatch"));
    dialog.setWindowTitle(tr("Export Patch"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({bps, ips});
    const QFileInfo file(imagePath);
    dialog.setDirectory(RecentFiles::folder(QStringLiteral("patches"), imagePath.isEmpty() ? QString() : file.absolutePath()));
    // The suggested name is the image's base name with ".bps": "game.v2.sfc" gives "game.v2.bps".
    // A document without a path gets "example.bps".
    dialog.selectFile(imagePath.isEmpty() ? QStringLiteral("example.bps") : file.completeBaseName() + QStringLiteral(".bps"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The name written is the name Qt asked about: the filter's extension was added to a
    // plain name before. A typed extension of a format decides it; otherwise the filter does.
    const QString path = dialog.selectedFiles().constFirst();
    const QString suffix = QFileInfo(path).suffix().toLower();
    // For example, "fix.ips" typed with the BPS filter selected makes an IPS patch. "fix.dat"
    // keeps its extension, and the selected filter decides the format.
    Patch::Format format = dialog.selectedNameFilter() == ips ? Patch::Format::Ips : Patch::Format::Bps;
    if (suffix == QLatin1String("ips"))
        format = Patch::Format::Ips;
    else if (suffix == QLatin1String("bps"))
        format = Patch::Format::Bps;

    QByteArray patch;
    QString error;
    if (format == Patch::Format::Ips) {
        // Creating an IPS patch can fail, with a reason in `error`. Creating a BPS patch has no
        // failure path here.
        if (!Patch::createIps(image.reference(), image.bytes(), &patch, &error)) {
            Messages::warn(parent, tr("No IPS patch can hold these changes."), error);
            return;
        }
    } else {
        patch = Patch::createBps(image.reference(), image.bytes());
    }
    if (!SafeSave::writeNew(path, patch, &error)) {
        Messages::warn(parent, tr("The patch \"%1\" could not be written.").arg(shown(path)), error);
        return;
    }
    // The folder is kept only after the patch has been written.
    RecentFiles::keepFolder(QStringLiteral("patches"), path);
    // The count is the size of the edit between the reference and the current bytes, the same
    // difference the patch was made from.
    const qint64 changed = Edit::between(image.reference(), image.bytes()).size();
    Messages::status(parent, tr("Exported %1: %n bytes changed", nullptr, int(changed)).arg(QFileInfo(path).fileName()));
}

void applyPatch(QWidget* parent, Document& document)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgPatch"));
    dialog.setWindowTitle(tr("Apply Patch"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only an existing file can be chosen. Its format is detected from its contents, not its
    // extension.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("Patches (*.bps *.ips)"), tr("All files (*)")});
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    startIn(dialog, QStringLiteral("patches"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // The folder is kept as soon as a file is chosen, even if the patch then fails.
    RecentFiles::keepFolder(QStringLiteral("patches"), path);
    const QString cannot = tr("The patch \"%1\" cannot be applied.").arg(shown(path));
    QByteArray patch;
    QString error;
    if (!GameImage::readFile(path, &patch, &error)) {
        Messages::warn(parent, cannot, error);
        return;
    }
    QByteArray target;
    // The patch is applied to the current bytes, which may already differ from the reference.
    if (!Patch::apply(patch, document.image().bytes(), &target, &error)) {
        Messages::warn(parent, cannot, error);
        return;
    }
    // An empty edit means the result equals the current image, so nothing is committed.
    const Edit edit = Edit::between(document.image().bytes(), target);
    if (edit.isEmpty()) {
        Messages::inform(parent, tr("The patch \"%1\" changes nothing in this file: it seems applied already.").arg(shown(path)));
        return;
    }
    // A BPS result is what its target's CRC32 says, checksum and all; an IPS patch that
    // writes the checksum keeps it too (even as it was); one that leaves it alone has it follow.
    const bool exact = Patch::detect(patch) == Patch::Format::Bps || writesChecksum(patch, document.image().bytes(), target);
    // The checksum mode decides whether the checksum is kept as the patch left it (`AsWritten`) or
    // follows the new bytes (`Follows`).
    document.commit(edit, tr("Apply patch %1").arg(QFileInfo(path).fileName()),
                    exact ? Document::Checksum::AsWritten : Document::Checksum::Follows);
    Messages::status(parent, tr("Applied %1: %n bytes changed", nullptr, int(edit.size())).arg(QFileInfo(path).fileName()));
}

void exportCsv(QWidget* parent, const GameImage& image, Release release)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgCsvFolder"));
    dialog.setWindowTitle(tr("Export Tables as CSV"));
    // Only a folder is chosen, and each table's file name inside it comes from `Csv::fileName`.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    startIn(dialog, QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The dialog may hold more than one folder where the typed name begins another's.
    if (dialog.selectedFiles().size() > 1) {
        Messages::warn(parent, tr("Choose one folder to export the tables into."),
                       dialog.selectedFiles().join(QLatin1Char('\n')));
        return;
    }
    const QDir folder(dialog.selectedFiles().constFirst());
    const QVector<const CatalogueTable*>& tables = catalogue(release);
    // Every clash is collected before anything is written, so one question covers them all.
    QStringList existing;
    for (const CatalogueTable* table : tables)
        if (folder.exists(Csv::fileName(*table)))
            existing << Csv::fileName(*table);
    // Any answer but "Replace" writes nothing.
    if (!existing.isEmpty()
        && Messages::ask(parent, tr("The folder \"%1\" already holds %2.").arg(shown(folder.path()), existing.join(QStringLiteral(", "))),
                         tr("Exporting replaces them."), {tr("Replace")}, false)
               != 0)
        return;
    QStringList written;
    // Writing stops at the first failure. Files already written stay on disk, and the warning
    // lists them.
    for (const CatalogueTable* table : tables) {
        const QString path = folder.filePath(Csv::fileName(*table));
        const QByteArray bytes = Csv::exportTable(*table, image.bytes());
        QString error;
        if (!SafeSave::writeNew(path, bytes, &error)) {
            Messages::warn(parent, tr("The table could not be written to \"%1\".").arg(shown(path)),
                           written.isEmpty() ? error
                                             : tr("%1\nThese were written before it: %2.").arg(error, written.join(QStringLiteral(", "))));
            return;
        }
        written << Csv::fileName(*table);
    }
    RecentFiles::keepFolder(QStringLiteral("csv"), folder.path(), true);
    // The count is of files written. This line is reached only when every table was written.
    Messages::status(parent, tr("Exported %1 tables to %2").arg(written.size()).arg(shown(folder.path())));
}

void importCsv(QWidget* parent, Document& document, Release release)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgCsv"));
    dialog.setWindowTitle(tr("Import Table from CSV"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("CSV files (*.csv)"), tr("All files (*)")});
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    startIn(dialog, QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    RecentFiles::keepFolder(QStringLiteral("csv"), path);
    const QString cannot = tr("The file \"%1\" cannot be imported.").arg(shown(path));
    QByteArray bytes;
    QString error;
    QVector<QStringList> rows;
    // A table as Quarvel exports it is a few tens of kilobytes.
    constexpr qint64 Largest = 1024 * 1024;
    // The size is checked before anything is read, so a large file is refused without loading it.
    if (QFileInfo(path).size() > Largest) {
        Messages::warn(parent, cannot,
                       tr("It is %1 bytes long, far larger than a table Quarvel exports.").arg(QFileInfo(path).size()));
        return;
    }
    // Either reading or parsing can fail, and its own reason is shown.
    if (!GameImage::readFile(path, &bytes, &error) || !Csv::read(bytes, &rows, &error)) {
        Messages::warn(parent, cannot, error);
        return;
    }
    // The table is taken from the file's name or its first row. With neither, nothing is imported.
    const CatalogueTable* table = Csv::tableFor(catalogue(release), path, rows);
    if (!table) {
        Messages::warn(parent, cannot,
                       tr("Neither its name nor its first line says which table it holds; export the tables to see "
                          "the names and columns Quarvel reads."));
        return;
    }
    Edit edit;
    QVector<Csv::Problem> problems;
    // The import is all or nothing: any problem leaves `edit` uncommitted and the document
    // unchanged.
    if (!Csv::importTable(*table, document.image().bytes(), rows, &edit, &problems)) {
        QStringList lines;
        for (const Csv::Problem& problem : problems)
            lines << tr("Row %1, column %2, \"%3\": %4.").arg(problem.row).arg(problem.column).arg(problem.text, problem.why);
        // The first ten problems are shown. The full list goes in the details only when there are
        // more than ten.
        Messages::warn(parent, cannot + QLatin1Char(' ') + tr("Nothing was changed."), Messages::firstLines(lines, 10),
                       lines.size() > 10 ? lines.join(QLatin1Char('\n')) : QString());
        return;
    }
    if (edit.isEmpty()) {
        Messages::inform(parent, tr("The file \"%1\" changes nothing: its values are those of the file.").arg(shown(path)));
        return;
    }
    // The bytes from before the commit are kept so `fieldsChanged` can compare old and new values.
    const QByteArray before = document.image().bytes();
    document.commit(edit, tr("Import %1").arg(QFileInfo(path).fileName()));
    // Fields are counted only within the edited ranges, so the count covers values that actually
    // changed.
    const int fields = fieldsChanged(release, before, document.image().bytes(), edit.ranges());
    Messages::status(parent, tr("Imported %1: %n fields changed", nullptr, fields).arg(QFileInfo(path).fileName()));
}

void exportMod(QWidget* parent, const GameImage& image, Release release, const QString& imagePath)
{
    // The mod holds the differences between the reference and the current bytes for this release.
    // An empty one means there is nothing to export.
    const Mod mod = Mod::between(release, image.reference(), image.bytes());
    if (mod.isEmpty()) {
        Messages::inform(parent, tr("There are no changes to export."));
        return;
    }
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgMod"));
    dialog.setWindowTitle(tr("Export Mod"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({tr("Mods (*.toml)"), tr("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("toml"));
    const QFileInfo file(imagePath);
    dialog.setDirectory(RecentFiles::folder(QStringLiteral("mods"), imagePath.isEmpty() ? QString() : file.absolutePath()));
    dialog.selectFile(imagePath.isEmpty() ? QStringLiteral("example.toml") : file.completeBaseName() + QStringLiteral(".toml"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    RecentFiles::keepFolder(QStringLiteral("mods"), path);
    QString error;
    if (!SafeSave::writeNew(path, ModFile::write(mod), &error)) {
        Messages::warn(parent, tr("The mod \"%1\" could not be written.").arg(shown(path)), error);
        return;
    }
    // Sums the bytes of every run outside the fields. For example, runs of 3 and 5 bytes give 8
    // "other bytes".
    const qint64 bytes = std::accumulate(mod.bytes.begin(), mod.bytes.end(), qint64(0),
                                         [](qint64 sum, const Mod::Bytes& run) { return sum + run.now.size(); });
    Messages::status(parent, tr("Exported %1: %2, %3")
                                 .arg(QFileInfo(path).fileName(),
                                      tr("%n fields", nullptr, int(mod.fields.size())), tr("%n other bytes", nullptr, int(bytes))));
}

namespace {

// Declared ahead because `readMods` calls it before its definition.
bool refuseMods(QWidget* parent, int mods, const QVector<ModFile::Problem>& problems);

// Every mod read and checked first; nothing is applied when one cannot be.
bool readMods(QWidget* parent, const QStringList& paths, const QByteArray& image, Release release, ModMerge* merge)
{
    // Problems from every file are collected, and reading goes on after a bad file, so one message
    // reports them all.
    QVector<ModFile::Problem> problems;
    for (const QString& path : paths) {
        Mod mod;
        QVector<ModFile::Problem> found;
        // Only a mod that was read is added. `add` can report more problems into the same list.
        if (ModReader::read(path, image, release, &mod, &found))
            merge->add(mod, &found);
        problems += found;
    }
    // `mods` picks the message's plural form. The result is true only when no file had a problem.
    return refuseMods(parent, int(paths.size()), problems);
}

// Says why mods cannot be applied, the first twenty problems by file, line and column;
// false when there are any.
bool refuseMods(QWidget* parent, int mods, const QVector<ModFile::Problem>& problems)
{
    if (problems.isEmpty())
        return true;
    QStringList lines;
    for (ModFile::Problem problem : problems) {
        // The loop works on a copy, so shortening the path to its file name changes only the text
        // shown.
        problem.file = QFileInfo(problem.file).fileName();
        lines << problem.text();
    }
    // The first twenty problems are shown, and the full list goes in the details only when there
    // are more.
    Messages::warn(parent, tr("The mods cannot be applied. Nothing was changed.", nullptr, mods),
                   Messages::firstLines(lines, 20), lines.size() > 20 ? lines.join(QLatin1Char('\n')) : QString());
    return false;
}

} // namespace

void applyMods(QWidget* parent, Document& document, Release release)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgMod"));
    dialog.setWindowTitle(tr("Apply Mods"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Several files can be chosen, and all are merged before anything is applied.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({tr("Mods and patches (*.toml *.bps *.ips)"), tr("All files (*)")});
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    startIn(dialog, QStringLiteral("mods"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QStringList paths = dialog.selectedFiles();
    // Only the first file's folder is kept.
    RecentFiles::keepFolder(QStringLiteral("mods"), paths.constFirst());
    const QByteArray& image = document.image().bytes();
    ModMerge merge(image, release);
    // A refusal has already been shown, so this only stops.
    if (!readMods(parent, paths, image, release, &merge))
        return;
    // Any answer but "Apply Fields Only" cancels. Accepting drops the foreign bytes and keeps the
    // fields.
    if (merge.foreignBytes() > 0
        && Messages::ask(parent,
                         tr("%n bytes outside every field cannot be carried over to the %1 release.", nullptr, merge.foreignBytes())
                             .arg(releaseName(release)),
                         tr("They belong to the release the mod was made from. Its fields apply all the same."),
                         {tr("Apply Fields Only")})
               != 0)
        return;
    // Settling comes before conflicts are read, so the dialog sees what the merge left unresolved.
    merge.settle();
    // Closing the conflicts dialog without accepting applies nothing.
    if (!merge.conflicts().isEmpty()) {
        ConflictsDialog conflicts(merge, parent);
        if (conflicts.exec() != QDialog::Accepted)
            return;
    }
    QVector<ModFile::Problem> clashes;
    // Building the edit can still find clashes, and any clash refuses the whole merge.
    const Edit edit = merge.edit(&clashes);
    if (!refuseMods(parent, int(paths.size()), clashes))
        return;
    // One mod is named by its own name; more are named by their count, as in "3 mods".
    const QString names = merge.names().size() == 1 ? merge.names().first() : tr("%n mods", nullptr, int(merge.names().size()));
    if (edit.isEmpty()) {
        Messages::inform(parent, tr("%1 changes nothing in this file: it seems applied already.").arg(names));
        return;
    }
    // The name the change is committed under follows the same rule: the mod's name, or "Apply 3
    // Mods" for several.
    document.commit(edit, merge.names().size() == 1 ? tr("Apply Mod %1").arg(names) : tr("Apply %n Mods", nullptr, int(merge.names().size())));
    Messages::status(parent, tr("Applied %1: %2").arg(names, merge.summary()));
}

} // namespace FileCommands
