#pragma once
// Zip archives (libzip): written from files and bytes, read back entry by entry.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <list>

struct zip;
struct zip_source;

namespace sys {

class ZipWriter
{
public:
    // Creates `path`, replacing a file of that name; the archive is complete after close().
    explicit ZipWriter(const QString& path);
    ~ZipWriter(); // without close() the archive is discarded
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void addData(const QString& name, const QByteArray& data, bool compress = true);
    void addFile(const QString& name, const QString& file, bool compress = true);
    void close();

private:
    void add(const QString& name, struct zip_source* source, bool compress);

    QString m_path;
    struct zip* m_zip = nullptr;
    std::list<QByteArray> m_buffers; // libzip reads the bytes only when the archive closes
};

class ZipReader
{
public:
    explicit ZipReader(const QString& path); // raises platform::Exception when unreadable
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    QStringList entries() const; // in archive order
    bool contains(const QString& name) const;
    QByteArray read(const QString& name) const; // raises when there is no such entry

private:
    QString m_path;
    struct zip* m_zip = nullptr;
};

} // namespace sys
