/*
 * Sends web addresses to one process-wide opener, the desktop's unless SetUrlOpener has replaced
 * it. OpenUrl filters the address before the opener sees it, so a recorder receives just the
 * addresses the desktop would.
 */
#include "platform/ui/UrlOpener.h"

#include <QDesktopServices>

namespace ui {

namespace {

class DesktopUrlOpener : public UrlOpener
{
public:
    bool Open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

UrlOpener* Desktop()
{
    static DesktopUrlOpener desktop;
    return &desktop;
}

UrlOpener*& Current()
{
    static UrlOpener* current = Desktop();
    return current;
}

} // namespace

UrlOpener* SetUrlOpener(UrlOpener* opener)
{
    UrlOpener* previous = Current();
    Current() = opener ? opener : Desktop();
    return previous;
}

bool OpenUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    return Current()->Open(url);
}

RecordedUrls::RecordedUrls() : m_previous(SetUrlOpener(this)) {}

// Puts back the opener found at construction, so nested recorders must be destroyed in reverse
// order of creation.
RecordedUrls::~RecordedUrls()
{
    SetUrlOpener(m_previous);
}

bool RecordedUrls::Open(const QUrl& url)
{
    Urls << url;
    return true;
}

} // namespace ui
