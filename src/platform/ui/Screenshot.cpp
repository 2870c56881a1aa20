#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>

namespace ui {

bool SaveScreenshot(QWidget& window, const QString& path)
{
    const bool wasVisible = window.isVisible();
    if (!wasVisible)
        window.show();
    // Let pending layout and paint requests run so the picture shows the laid-out window.
    QCoreApplication::processEvents();
    const QPixmap picture = window.grab();
    if (!wasVisible)
        window.hide();
    return !picture.isNull() && picture.save(path, "PNG");
}

} // namespace ui
