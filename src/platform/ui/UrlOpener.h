#pragma once
// Opening a web address in the desktop's browser. The address goes to the desktop services as a
// URL, never through a shell; tests install a recorder in its place.
#include <QList>
#include <QUrl>

namespace ui {

class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const QUrl& url) = 0;
};

// Installs another opener (returns the previous; null restores the desktop's).
UrlOpener* SetUrlOpener(UrlOpener* opener);
// Opens a valid http or https address; anything else is refused (false) without opening.
bool OpenUrl(const QUrl& url);

// Records every address asked to be opened, installed while it lives.
class RecordedUrls : public UrlOpener
{
public:
    RecordedUrls();
    ~RecordedUrls() override;
    RecordedUrls(const RecordedUrls&) = delete;
    RecordedUrls& operator=(const RecordedUrls&) = delete;
    bool Open(const QUrl& url) override;
    QList<QUrl> Urls;

private:
    UrlOpener* m_previous;
};

} // namespace ui
