#pragma once

#include <QByteArray>

// Game images made up by our own code, with plausible values in every table the
// editors show, for screenshots and benchmarks. No real game data.
namespace Synthetic {

constexpr qint64 PsxSize = 0x120000;
constexpr qint64 SnesSize = 0x100000;

QByteArray psxImage();
QByteArray snesImage();

} // namespace Synthetic
