#pragma once
// Work the user need not wait for to see a window, run once it has painted.
#include <functional>

class QObject;

namespace ui {

// Runs `step` once the window messages pending now have run, the paints they asked for
// included. Dropped when `context` goes first; errors go to HandleException.
void AfterPendingPaints(QObject* context, std::function<void()> step);

} // namespace ui
