#pragma once
// A picture of a window as it stands, for the host's --screenshot and for test artifacts.
#include <QString>

class QWidget;

namespace ui {

// Lays the window out (showing it when it is hidden, which the offscreen platform does without
// a screen), renders it and writes a PNG; false when the file cannot be written.
bool SaveScreenshot(QWidget& window, const QString& path);

} // namespace ui
