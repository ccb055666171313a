#pragma once

#include <QFileInfo>
#include <QString>

#include <optional>

// Which release of the game a file belongs to. The open command chooses it, never the file.
enum class Release { Psx, Snes };

inline constexpr Release AllReleases[] = {Release::Psx, Release::Snes};

// What the program shows and keeps of a release.
struct ReleaseFacts
{
    const char* name;        // as the program names it to the user
    const char* tag;         // as the settings store it: "PSX", "SNES"
    const char* filter;      // the open and save dialogs' filter
    const char* defaultName; // a new file's name
    const char* alsoOpens;   // another filter Open offers, or nothing
};

inline const ReleaseFacts& facts(Release release)
{
    static constexpr ReleaseFacts psx{"PlayStation", "PSX", "MAIN.EXE (*.EXE)", "MAIN.EXE", nullptr};
    static constexpr ReleaseFacts snes{"SNES", "SNES", "*.SMC (*.SMC)", "GAME.SMC", "*.SFC (*.SFC)"};
    return release == Release::Psx ? psx : snes;
}

// "PlayStation" or "SNES", as the program names a release to the user.
inline QString releaseName(Release release)
{
    return QString::fromLatin1(facts(release).name);
}

// The release named "PlayStation" or "SNES" (as releaseName gives it) or tagged "PSX" or
// "SNES", in any capitals; nothing for another text.
inline std::optional<Release> releaseNamed(const QString& text)
{
    for (const Release release : AllReleases)
        if (text.compare(QLatin1String(facts(release).name), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String(facts(release).tag), Qt::CaseInsensitive) == 0)
            return release;
    return std::nullopt;
}

// The release a file's name says: ".exe" the PlayStation, ".smc" and ".sfc" the SNES, in
// any case; nothing for another name.
inline std::optional<Release> releaseByName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("exe"))
        return Release::Psx;
    if (suffix == QLatin1String("smc") || suffix == QLatin1String("sfc"))
        return Release::Snes;
    return std::nullopt;
}
