#pragma once

#include <QSize>

class QWidget;

// Windows that fit the screen they open on.
namespace WindowFit {

// The smallest an editor window may be made: its contents scroll below it.
inline constexpr QSize Smallest{480, 320};

// Puts a window's contents (its layout and every child) into a scroll area filling it, so
// that it can be made as small as Smallest. The size its contents ask for.
QSize makeScrollable(QWidget* window);
// Gives a window the size it asks for, but never more than the available area of its
// screen, and keeps it on that area.
void fitToScreen(QWidget* window, QSize wanted);

} // namespace WindowFit
