#include "app/commandline.h"

#include "core/catalogueindex.h"
#include "core/gameimage.h"
#include "files/filecheck.h"
#include "files/patch.h"
#include "files/safesave.h"
#include "history/differences.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace CommandLine {

namespace {

constexpr int Done = 0;
constexpr int Failed = 1;
constexpr int WrongUsage = 2;

QString tr(const char* text)
{
    return QCoreApplication::translate("CommandLine", text);
}

void print(FILE* stream, const QString& text)
{
    QTextStream out(stream);
    out << text;
    if (!text.endsWith(QLatin1Char('\n')))
        out << '\n';
}

int fail(const QString& message)
{
    print(stderr, QStringLiteral("quarvel: ") + message);
    return Failed;
}

int wrongUsage(const QString& message = QString())
{
    if (!message.isEmpty())
        print(stderr, QStringLiteral("quarvel: ") + message);
    print(stderr, usage());
    return WrongUsage;
}

bool read(const QString& path, QByteArray* bytes, QString* message)
{
    QString error;
    if (GameImage::readFile(path, bytes, &error))
        return true;
    *message = tr("%1: %2").arg(path, error);
    return false;
}

// Writes a new file through the one writer: never into a pipe or a device, never through
// a link; it takes the permissions of `like` when given.
bool write(const QString& path, const QByteArray& bytes, QString* message, const QString& like = QString())
{
    QString error;
    if (SafeSave::writeNew(path, bytes, &error, like))
        return true;
    *message = tr("%1: %2").arg(path, error);
    return false;
}

// --psx or --snes, exactly one.
std::optional<Release> releaseOption(const QCommandLineParser& parser)
{
    const bool psx = parser.isSet(QStringLiteral("psx"));
    const bool snes = parser.isSet(QStringLiteral("snes"));
    if (psx == snes)
        return std::nullopt;
    return psx ? Release::Psx : Release::Snes;
}

int diff(const QCommandLineParser& parser, const QStringList& arguments)
{
    const std::optional<Release> release = releaseOption(parser);
    if (!release || arguments.size() != 3)
        return wrongUsage();
    QByteArray original;
    QByteArray modified;
    QString message;
    if (!read(arguments.at(1), &original, &message) || !read(arguments.at(2), &modified, &message))
        return fail(message);
    if (original.size() != modified.size())
        return fail(tr("%1 and %2 differ in length (%3 and %4 bytes); Quarvel compares files of one length.")
                        .arg(arguments.at(1), arguments.at(2))
                        .arg(original.size())
                        .arg(modified.size()));
    const CatalogueIndex index(*release, modified);
    const QStringList lines = Differences::between(index, original, modified).lines(index, original, modified);
    if (!lines.isEmpty())
        print(stdout, lines.join(QLatin1Char('\n')));
    return Done;
}

int patchCreate(const QStringList& arguments)
{
    if (arguments.size() != 5)
        return wrongUsage();
    const QString out = arguments.at(4);
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != QLatin1String("bps") && suffix != QLatin1String("ips"))
        return wrongUsage(tr("%1: the patch's name must end in .bps or .ips.").arg(out));
    QByteArray original;
    QByteArray modified;
    QString message;
    if (!read(arguments.at(2), &original, &message) || !read(arguments.at(3), &modified, &message))
        return fail(message);
    if (original.size() != modified.size())
        return fail(tr("%1 and %2 differ in length (%3 and %4 bytes); Quarvel never changes a file's length.")
                        .arg(arguments.at(2), arguments.at(3))
                        .arg(original.size())
                        .arg(modified.size()));
    if (original == modified)
        return fail(tr("There are no changes to export."));
    QByteArray patch;
    if (suffix == QLatin1String("ips")) {
        if (!Patch::createIps(original, modified, &patch, &message))
            return fail(message);
    } else {
        patch = Patch::createBps(original, modified);
    }
    return write(out, patch, &message) ? Done : fail(message);
}

int patchApply(const QCommandLineParser& parser, const QStringList& arguments)
{
    if (arguments.size() != 4)
        return wrongUsage();
    const QString patchPath = arguments.at(2);
    const QString file = arguments.at(3);
    QByteArray patch;
    QByteArray source;
    QString message;
    if (!read(patchPath, &patch, &message) || !read(file, &source, &message))
        return fail(message);
    QByteArray target;
    if (!Patch::apply(patch, source, &target, &message))
        return fail(tr("%1: %2").arg(patchPath, message));
    // Nothing to do: neither the file nor its backup is touched.
    if (target == source) {
        print(stdout, tr("%1 changes nothing in %2; it is left as it is.").arg(patchPath, file));
        return Done;
    }
    // Into another file, written anew; -o naming FILE itself replaces it as below.
    const QString out = parser.value(QStringLiteral("o"));
    const bool elsewhere = parser.isSet(QStringLiteral("o"))
                           && QFileInfo(out).absoluteFilePath() != QFileInfo(file).absoluteFilePath()
                           && !(QFileInfo::exists(out) && QFileInfo(out).canonicalFilePath() == QFileInfo(file).canonicalFilePath());
    if (elsewhere) {
        if (SafeSave::isMarkedReadOnly(out))
            return fail(tr("%1: the file is read-only.").arg(out));
        return write(out, target, &message, file) ? Done : fail(message);
    }
    // FILE itself is replaced as Save replaces a file: its old contents kept in FILE.bak.
    if (SafeSave::isMarkedReadOnly(file))
        return fail(tr("%1: the file is read-only.").arg(file));
    if (!SafeSave::backUp(file, &message))
        return fail(tr("%1: no backup can be made, so the file is left as it was: %2")
                        .arg(SafeSave::backupPath(file), message));
    if (!SafeSave::writeInPlace(file, target, &message))
        return fail(tr("%1: %2; its previous contents are in %3").arg(file, message, SafeSave::backupPath(file)));
    return Done;
}

int check(const QCommandLineParser& parser, const QStringList& arguments)
{
    const std::optional<Release> release = releaseOption(parser);
    if (!release || arguments.size() != 2)
        return wrongUsage();
    QByteArray image;
    QString message;
    if (!read(arguments.at(1), &image, &message))
        return fail(message);
    const FileCheck check = FileCheck::of(image, *release);
    QStringList lines{check.summary()};
    const QVector<const CatalogueTable*>& tables = catalogue(*release);
    for (int t = 0; t < tables.size(); ++t)
        lines << tr("%1: %2").arg(tables.at(t)->name(), FileCheck::fitOf(check.tables.at(t)));
    for (const FileCheck::Finding& finding : check.findings)
        lines << check.line(finding);
    print(stdout, lines.join(QLatin1Char('\n')));
    return check.clean() ? Done : Failed;
}

} // namespace

QString usage()
{
    return tr("Usage: quarvel [--psx | --snes] [FILE]\n"
              "       quarvel --example psx|snes\n"
              "       quarvel diff --psx|--snes ORIGINAL MODIFIED\n"
              "       quarvel patch create ORIGINAL MODIFIED OUT.bps|OUT.ips\n"
              "       quarvel patch apply PATCH FILE [-o OUT]\n"
              "       quarvel check --psx|--snes FILE\n"
              "       quarvel --help | --version\n"
              "\n"
              "Edits the data tables of the game's PlayStation executable (MAIN.EXE) or SNES\n"
              "cartridge image (.SMC). Without --psx or --snes, a file's name decides: .exe is the\n"
              "PlayStation release, .smc and .sfc the SNES release.\n"
              "\n"
              "  diff          prints every field that differs, then the other bytes that do\n"
              "  patch create  writes a patch that turns ORIGINAL into MODIFIED\n"
              "  patch apply   applies PATCH to FILE, keeping FILE's old contents in FILE.bak,\n"
              "                or writes the result to OUT\n"
              "  check         tells whether FILE looks like a file of the release, and what\n"
              "                looks wrong in it; exits 1 when something does\n");
}

std::optional<int> run(int argc, char* argv[], Start* start)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quarvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARVEL_VERSION));

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({help, version, QCommandLineOption(QStringLiteral("psx")),
                       QCommandLineOption(QStringLiteral("snes")),
                       QCommandLineOption(QStringLiteral("example"), QString(), QStringLiteral("release")),
                       QCommandLineOption(QStringLiteral("o"), QString(), QStringLiteral("file"))});
    if (!parser.parse(QCoreApplication::arguments()))
        return wrongUsage(parser.errorText());
    // --help and --version stand alone.
    if ((parser.isSet(help) || parser.isSet(version)) && QCoreApplication::arguments().size() > 2)
        return wrongUsage(tr("--help and --version take nothing else."));
    if (parser.isSet(help)) {
        print(stdout, usage());
        return Done;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("Quarvel %1").arg(QCoreApplication::applicationVersion()));
        return Done;
    }

    const QStringList arguments = parser.positionalArguments();
    const QString command = arguments.value(0);
    const bool output = parser.isSet(QStringLiteral("o"));
    const bool example = parser.isSet(QStringLiteral("example"));
    if (command == QLatin1String("diff") && !output && !example)
        return diff(parser, arguments);
    if (command == QLatin1String("patch") && arguments.value(1) == QLatin1String("create") && !output && !example
        && !parser.isSet(QStringLiteral("psx")) && !parser.isSet(QStringLiteral("snes")))
        return patchCreate(arguments);
    if (command == QLatin1String("patch") && arguments.value(1) == QLatin1String("apply") && !example
        && !parser.isSet(QStringLiteral("psx")) && !parser.isSet(QStringLiteral("snes")))
        return patchApply(parser, arguments);
    if (command == QLatin1String("check") && !output && !example)
        return check(parser, arguments);
    if (command == QLatin1String("patch") || command == QLatin1String("check"))
        return wrongUsage();

    // The editor: at most one file, with one release option or none, or an example.
    if (output || arguments.size() > 1 || (parser.isSet(QStringLiteral("psx")) && parser.isSet(QStringLiteral("snes"))))
        return wrongUsage();
    if (example) {
        const QString which = parser.value(QStringLiteral("example")).toLower();
        if ((which != QLatin1String("psx") && which != QLatin1String("snes")) || !arguments.isEmpty()
            || parser.isSet(QStringLiteral("psx")) || parser.isSet(QStringLiteral("snes")))
            return wrongUsage();
        start->example = which == QLatin1String("psx") ? Release::Psx : Release::Snes;
        return std::nullopt;
    }
    start->file = arguments.value(0);
    start->release = releaseOption(parser);
    if (start->file.isEmpty() && start->release)
        return wrongUsage(tr("--psx and --snes need a file to open."));
    return std::nullopt;
}

} // namespace CommandLine
