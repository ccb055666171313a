#pragma once

#include <QFileInfo>
#include <QString>

#include <optional>

// Which release of the game a file belongs to. The open command chooses it, never the file.
enum class Release { Psx, Snes };

inline constexpr Release AllReleases[] = {Release::Psx, Release::Snes};

// "PlayStation" or "SNES", as the program names a release to the user.
inline QString releaseName(Release release)
{
    return release == Release::Psx ? QStringLiteral("PlayStation") : QStringLiteral("SNES");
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
