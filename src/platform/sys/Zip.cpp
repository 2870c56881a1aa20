/*
 * Writes and reads zip archives through libzip, turning failures to open, add, read or save into
 * platform::Exception. ZipWriter only collects sources in addData() and addFile(); libzip reads
 * them in close(), so the adds must come before it and the named files must still exist then. Each
 * object owns one libzip handle, which its destructor discards unless close() has already released
 * it.
 */
#include "platform/sys/Zip.h"

#include "platform/Errors.h"

#include <QDir>
#include <QFile>

#include <zip.h>

namespace sys {

namespace {

QString describe(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

[[noreturn]] void fail(const QString& what, const QString& path, const QString& cause)
{
    throw platform::Exception(QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), cause));
}

} // namespace

ZipWriter::ZipWriter(const QString& path) : m_path(path)
{
    int code = 0;
    // ZIP_TRUNCATE makes libzip ignore what an existing file holds. A failed open leaves no handle
    // to ask, so the cause comes from the code.
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip)
        fail(QStringLiteral("Não foi possível criar o arquivo compactado"), path, describe(code));
}

ZipWriter::~ZipWriter()
{
    if (m_zip)
        zip_discard(m_zip);
}

void ZipWriter::add(const QString& name, zip_source_t* source, bool compress)
{
    if (!source)
        fail(QStringLiteral("Não foi possível incluir no arquivo compactado"), name,
             QString::fromUtf8(zip_strerror(m_zip)));
    const zip_int64_t index =
        zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // libzip takes over the source only when the entry is added; after a failure it still
        // belongs to the caller and would leak.
        zip_source_free(source);
        fail(QStringLiteral("Não foi possível incluir no arquivo compactado"), name,
             QString::fromUtf8(zip_strerror(m_zip)));
    }
    zip_set_file_compression(m_zip, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
}

void ZipWriter::addData(const QString& name, const QByteArray& data, bool compress)
{
    // The copy in m_buffers keeps the bytes alive after the caller's array is gone; the final 0
    // below tells libzip not to free them.
    const QByteArray& kept = m_buffers.emplace_back(data);
    add(name, zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0), compress);
}

void ZipWriter::addFile(const QString& name, const QString& file, bool compress)
{
    if (!QFile::exists(file))
        fail(QStringLiteral("Arquivo não encontrado"), file, name);
    add(name, zip_source_file(m_zip, QFile::encodeName(file).constData(), 0, -1), compress);
}

void ZipWriter::close()
{
    if (!m_zip)
        return;
    if (zip_close(m_zip) != 0) {
        // The text belongs to the handle, so it is copied before the discard. A failed zip_close
        // leaves the archive open; clearing m_zip afterwards keeps the destructor from discarding
        // it twice.
        const QString cause = QString::fromUtf8(zip_strerror(m_zip));
        zip_discard(m_zip);
        m_zip = nullptr;
        m_buffers.clear();
        fail(QStringLiteral("Não foi possível gravar o arquivo compactado"), m_path, cause);
    }
    m_zip = nullptr;
    m_buffers.clear();
}

ZipReader::ZipReader(const QString& path) : m_path(path)
{
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!m_zip)
        fail(QStringLiteral("Não foi possível abrir o arquivo compactado"), path, describe(code));
}

ZipReader::~ZipReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

QStringList ZipReader::entries() const
{
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            names << QString::fromUtf8(name);
    return names;
}

bool ZipReader::contains(const QString& name) const
{
    return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

QByteArray ZipReader::read(const QString& name) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_GUESS, &stat) != 0)
        fail(QStringLiteral("Entrada não encontrada no arquivo compactado"), m_path, name);
    // Opening by the index from zip_stat saves a second lookup and ties the size to this very
    // entry.
    zip_file_t* file = zip_fopen_index(m_zip, stat.index, 0);
    if (!file)
        fail(QStringLiteral("Não foi possível ler o arquivo compactado"), m_path,
             QString::fromUtf8(zip_strerror(m_zip)));
    QByteArray data;
    data.resize(qsizetype(stat.size));
    const zip_int64_t read = zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    // Fewer bytes than the archive announced count as a failure, so the caller does not get an
    // array with an unfilled tail.
    if (read < 0 || zip_uint64_t(read) != stat.size)
        fail(QStringLiteral("Não foi possível ler o arquivo compactado"), m_path, name);
    return data;
}

} // namespace sys
