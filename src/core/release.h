#pragma once

#include <QString>

// Which release of the game a file belongs to. The open command chooses it, never the file.
enum class Release { Psx, Snes };

inline constexpr Release AllReleases[] = {Release::Psx, Release::Snes};

// "PlayStation" or "SNES", as the program names a release to the user.
inline QString releaseName(Release release)
{
    return release == Release::Psx ? QStringLiteral("PlayStation") : QStringLiteral("SNES");
}
