#pragma once

#include "core/release.h"

#include <QString>

#include <optional>

// Quarvel's command line. Every subcommand, --help and --version run as a
// QCoreApplication: no window system is needed.
//   quarvel [--psx | --snes] [FILE]          the editor, with FILE open
//   quarvel --example psx|snes               the editor, with an example image open
//   quarvel [--mod] MOD.toml [--base FILE]   the editor, with a mod open over its base
//   quarvel diff, patch, mod, edit and check: see usage()
namespace CommandLine {

// What the editor starts with.
struct Start
{
    QString file;
    std::optional<Release> release; // as the options said; by the file's name otherwise
    std::optional<Release> example;
    QString mod;  // a mod to open as the document (--mod, or a FILE ending in .toml)
    QString base; // the clean file it is over, when not the one it names (--base)
};

// Runs what needs no window (a subcommand, --help, --version, wrong usage) and returns its
// exit code; nothing when the arguments start the editor, which `start` then describes.
std::optional<int> run(int argc, char* argv[], Start* start);

// The usage text, which is also the manual page's.
QString usage();
// The copyright and licence line --version adds.
QString copyright();

} // namespace CommandLine
