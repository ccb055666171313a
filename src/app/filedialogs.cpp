/*
 * Builds and runs the Qt file dialogs of the File menu, one function per question. Each function
 * sets up a QFileDialog, runs it modally through chosen(), and returns the path (or paths) picked,
 * or an empty answer when cancelled. Open dialogs share prepare(), which starts them in the folder
 * RecentFiles last gave for their kind. Save dialogs set their own filters, default suffix and
 * suggested name. Most functions store the folder picked back under the same kind through
 * RecentFiles::keepFolder, which chosenFile() does after a single-file pick; gameFile, saveAs and
 * baseFile store no folder.
 */
#include "app/filedialogs.h"

#include "app/recentfiles.h"
#include "ui/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace FileDialogs {

namespace {

// The words of this file, in their own context.
struct Words
{
    // Q_DECLARE_TR_FUNCTIONS gives Words a static tr() in the "FileDialogs" context, so the free
    // functions below can translate their strings under one context.
    Q_DECLARE_TR_FUNCTIONS(FileDialogs)
};

// A dialog named `name`, titled, for opening one file (or several) of the `filters`, in
// any capitals, starting in the folder last used for `kind` of files.
void prepare(QFileDialog& dialog, const char* name, const QString& title, const QStringList& filters, const QString& kind)
{
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    // Clearing QDir::CaseSensitive lets a filter written in capitals, such as *.EXE, also match a
    // file named main.exe.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    // An empty kind reads the general recent folder instead of a per-kind one. An empty folder
    // leaves the dialog in Qt's default starting directory.
    const QString folder = kind.isEmpty() ? RecentFiles::folder() : RecentFiles::folder(kind);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
}

QStringList chosen(QFileDialog& dialog)
{
    // A cancelled dialog and an accepted one with no selection both give an empty list, so every
    // caller can treat empty as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles();
}

// One file chosen in the dialog, its folder kept for its kind.
QString chosenFile(QFileDialog& dialog, const QString& kind)
{
    // value(0) on an empty list gives an empty QString rather than indexing out of range, so a
    // cancel returns "" and keeps no folder.
    const QString path = chosen(dialog).value(0);
    if (!path.isEmpty())
        RecentFiles::keepFolder(kind, path);
    return path;
}

} // namespace

QString gameFile(QWidget* parent, Release release)
{
    QFileDialog dialog(parent);
    // The release's own filter first; an SNES image may also be named .sfc; anything goes.
    QStringList filters{QString::fromLatin1(facts(release).filter)};
    if (facts(release).alsoOpens)
        filters << QString::fromLatin1(facts(release).alsoOpens);
    // The filters are written in capitals, but "main.exe" and "game.smc" count too.
    prepare(dialog, "dlgCommonDialog", Words::tr("Open"), filters << Words::tr("All files (*)"), QString());
    // Unlike chosenFile(), this stores no folder for game files.
    return chosen(dialog).value(0);
}

QString saveAs(QWidget* parent, Release release, const QString& currentPath, const QString& title)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgSaveAs"));
    dialog.setWindowTitle(title.isEmpty() ? Words::tr("Save As") : title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QString::fromLatin1(facts(release).filter));
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (!currentPath.isEmpty()) {
        // With a current file, the dialog starts in that file's folder with its name already
        // filled in. Otherwise it starts in the recent folder with the release's default name.
        dialog.setDirectory(QFileInfo(currentPath).absolutePath());
        dialog.selectFile(QFileInfo(currentPath).fileName());
    } else {
        const QString folder = RecentFiles::folder();
        if (!folder.isEmpty())
            dialog.setDirectory(folder);
        dialog.selectFile(QString::fromLatin1(facts(release).defaultName));
    }
    // Qt's own question comes before an existing file is replaced.
    return chosen(dialog).value(0);
}

QString patchToApply(QWidget* parent)
{
    QFileDialog dialog(parent);
    // The "patches" kind is both read here and written back, and patchToExport() shares it.
    prepare(dialog, "dlgPatch", Words::tr("Apply Patch"), {Words::tr("Patches (*.bps *.ips)"), Words::tr("All files (*)")}, QStringLiteral("patches"));
    return chosenFile(dialog, QStringLiteral("patches"));
}

QString patchToExport(QWidget* parent, const QString& imagePath, Patch::Format* format)
{
    const QString bps = Words::tr("BPS patch (*.bps)");
    const QString ips = Words::tr("IPS patch (*.ips)");
    // The chosen format's extension is added to a plain name before Qt asks whether to
    // replace an existing file of that name.
    class PatchDialog : public QFileDialog
    {
    public:
        using QFileDialog::QFileDialog;
        // Holds the translated IPS filter text, which accept() compares with the chosen filter. It
        // is set before the dialog runs.
        QString ips;
        // The default suffix is set just before QFileDialog::accept() so that Qt's overwrite
        // question sees the final name. For example, "hack" typed with the IPS filter becomes
        // hack.ips, and Qt asks about hack.ips. A name that already has a suffix keeps it.
        void accept() override
        {
            setDefaultSuffix(selectedNameFilter() == ips ? QStringLiteral("ips") : QStringLiteral("bps"));
            QFileDialog::accept();
        }
    };
    PatchDialog dialog(parent);
    dialog.ips = ips;
    dialog.setObjectName(QStringLiteral("dlgPatch"));
    dialog.setWindowTitle(Words::tr("Export Patch"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({bps, ips});
    const QFileInfo file(imagePath);
    // When there is an image path, the image's folder goes to RecentFiles::folder as the second
    // argument. Without one, an empty string is passed.
    dialog.setDirectory(RecentFiles::folder(QStringLiteral("patches"), imagePath.isEmpty() ? QString() : file.absolutePath()));
    // The suggested name is the image's complete base name with .bps, so game.v2.bin becomes
    // game.v2.bps. With no image, the name is example.bps.
    dialog.selectFile(imagePath.isEmpty() ? QStringLiteral("example.bps") : file.completeBaseName() + QStringLiteral(".bps"));
    const QString path = chosen(dialog).value(0);
    if (path.isEmpty())
        return path;
    // The name written is the name Qt asked about: the filter's extension was added to a
    // plain name before. A typed extension of a format decides it; otherwise the filter does.
    const QString suffix = QFileInfo(path).suffix().toLower();
    *format = dialog.selectedNameFilter() == ips ? Patch::Format::Ips : Patch::Format::Bps;
    // A typed extension overrides the filter. "hack.ips" chosen under the BPS filter still gives
    // Ips. `format` must be non-null, and it is written only when a path is returned.
    if (suffix == QLatin1String("ips"))
        *format = Patch::Format::Ips;
    else if (suffix == QLatin1String("bps"))
        *format = Patch::Format::Bps;
    RecentFiles::keepFolder(QStringLiteral("patches"), path);
    return path;
}

QStringList modsToApply(QWidget* parent)
{
    QFileDialog dialog(parent);
    prepare(dialog, "dlgMod", Words::tr("Apply Mods"), {Words::tr("Mods and patches (*.toml *.bps *.ips)"), Words::tr("All files (*)")},
            QStringLiteral("mods"));
    // This comes after prepare() so that it replaces prepare's ExistingFile mode and lets several
    // files be picked.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    const QStringList paths = chosen(dialog);
    if (!paths.isEmpty())
        RecentFiles::keepFolder(QStringLiteral("mods"), paths.constFirst());
    return paths;
}

QString modToExport(QWidget* parent, const QString& imagePath)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgMod"));
    dialog.setWindowTitle(Words::tr("Export Mod"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({Words::tr("Mods (*.toml)"), Words::tr("All files (*)")});
    // A plain name gets .toml appended before Qt's overwrite check, as in patchToExport().
    dialog.setDefaultSuffix(QStringLiteral("toml"));
    const QFileInfo file(imagePath);
    dialog.setDirectory(RecentFiles::folder(QStringLiteral("mods"), imagePath.isEmpty() ? QString() : file.absolutePath()));
    dialog.selectFile(imagePath.isEmpty() ? QStringLiteral("example.toml") : file.completeBaseName() + QStringLiteral(".toml"));
    return chosenFile(dialog, QStringLiteral("mods"));
}

QString modToOpen(QWidget* parent)
{
    QFileDialog dialog(parent);
    prepare(dialog, "dlgOpenMod", Words::tr("Open Mod"), {Words::tr("Mods (*.toml)"), Words::tr("All files (*)")}, QStringLiteral("mods"));
    return chosenFile(dialog, QStringLiteral("mods"));
}

QString modToSave(QWidget* parent, const QString& currentPath, const QString& title)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgSaveMod"));
    dialog.setWindowTitle(title.isEmpty() ? Words::tr("Save Mod As") : title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({Words::tr("Mods (*.toml)"), Words::tr("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("toml"));
    if (!currentPath.isEmpty()) {
        dialog.setDirectory(QFileInfo(currentPath).absolutePath());
        dialog.selectFile(QFileInfo(currentPath).fileName());
    } else {
        const QString folder = RecentFiles::folder(QStringLiteral("mods"));
        if (!folder.isEmpty())
            dialog.setDirectory(folder);
        // With no current mod, the dialog starts in the "mods" folder and suggests mod.toml.
        dialog.selectFile(QStringLiteral("mod.toml"));
    }
    return chosenFile(dialog, QStringLiteral("mods"));
}

QString baseFile(QWidget* parent, std::optional<Release> release, const QString& title)
{
    QFileDialog dialog(parent);
    QStringList filters;
    // The filters of both releases are listed, the requested one first. For example, Snes lists
    // the SNES filters and then the PSX ones. With no release given, PSX comes first.
    const Release first = release.value_or(Release::Psx);
    for (const Release each : {first, first == Release::Psx ? Release::Snes : Release::Psx}) {
        filters << QString::fromLatin1(facts(each).filter);
        if (facts(each).alsoOpens)
            filters << QString::fromLatin1(facts(each).alsoOpens);
    }
    // The empty kind starts in the general recent folder, and no folder is stored afterwards.
    prepare(dialog, "dlgBase", title, filters << Words::tr("All files (*)"), QString());
    return chosen(dialog).value(0);
}

QString built(QWidget* parent, Release release, const QString& modPath)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgBuild"));
    dialog.setWindowTitle(Words::tr("Build Game File"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The list offers the release's game filter plus the two patch formats, matching the header's
    // note that a build may be written as an .ips or .bps patch.
    dialog.setNameFilters({QString::fromLatin1(facts(release).filter), Words::tr("IPS patches (*.ips)"), Words::tr("BPS patches (*.bps)"),
                           Words::tr("All files (*)")});
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    // When a mod path is given, the mod's folder goes to RecentFiles::folder as the second
    // argument for the "builds" kind.
    const QString folder = RecentFiles::folder(QStringLiteral("builds"), modPath.isEmpty() ? QString() : QFileInfo(modPath).absolutePath());
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    return chosenFile(dialog, QStringLiteral("builds"));
}

QString csvFolder(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgCsvFolder"));
    dialog.setWindowTitle(Words::tr("Export Tables as CSV"));
    // Directory mode together with ShowDirsOnly makes the selection a folder, not a file.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const QString start = RecentFiles::folder(QStringLiteral("csv"));
    if (!start.isEmpty())
        dialog.setDirectory(start);
    const QStringList folders = chosen(dialog);
    // The dialog may hold more than one folder where the typed name begins another's.
    if (folders.size() > 1) {
        // More than one folder is refused after a warning that lists them. The empty return then
        // reads as a cancel to the caller.
        Messages::warn(parent, Words::tr("Choose one folder to export the tables into."), folders.join(QLatin1Char('\n')));
        return QString();
    }
    if (!folders.isEmpty())
        RecentFiles::keepFolder(QStringLiteral("csv"), folders.constFirst(), true);
    return folders.value(0);
}

QString csvToImport(QWidget* parent)
{
    QFileDialog dialog(parent);
    prepare(dialog, "dlgCsv", Words::tr("Import Table from CSV"), {Words::tr("CSV files (*.csv)"), Words::tr("All files (*)")}, QStringLiteral("csv"));
    // Shares the "csv" kind with csvFolder(), so the import dialog starts where the last export or
    // import went.
    return chosenFile(dialog, QStringLiteral("csv"));
}

} // namespace FileDialogs
