#pragma once

#include <functional>

class QWidget;

// What every start of the editor does before and after its first window shows.
namespace Application {

// The program's names: the settings store, the user's data folder and the recovery journals
// are found by them.
void name();
// The program's icon for its windows, set once `window`, the first, has painted: decoding its
// pictures is not worth a later first sight of the window.
void setIconSoon(QWidget* window);
// Runs `then` once `window` has painted for the first time (placed by the window manager),
// or after a second should it not paint.
void afterFirstPaint(QWidget* window, std::function<void()> then);

} // namespace Application
