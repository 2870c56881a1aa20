// Users of the embedded database and the engine's own objects: passwords kept as slow salted
// hashes, and an authoriser that keeps every statement from outside the engine off the
// catalogue.
#include "platform/db/sqlite/EngineState.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace db::sqlite {

using namespace engine;

namespace {

// Stored as "pbkdf2-sha256$<iterations>$" followed by the derived key, so that the cost can be
// raised later without making older rows unreadable.
constexpr int kIterations = 100000;
const QByteArray kScheme = QByteArrayLiteral("pbkdf2-sha256$");

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, 32);
}

QByteArray passwordRecord(const QString& password, const QByteArray& salt)
{
    return kScheme + QByteArray::number(kIterations) + '$' + derive(password, salt, kIterations);
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// True when the password gives the stored record; *outdated when the record is of an older kind.
bool matches(const QString& password, const QByteArray& salt, const QByteArray& record, bool* outdated)
{
    *outdated = true;
    if (record.startsWith(kScheme)) {
        const qsizetype mark = record.indexOf('$', kScheme.size());
        bool ok = false;
        const int iterations = mark < 0 ? 0 : record.mid(kScheme.size(), mark - kScheme.size()).toInt(&ok);
        if (!ok || iterations <= 0)
            return false;
        *outdated = iterations < kIterations;
        return sameBytes(derive(password, salt, iterations), record.mid(mark + 1));
    }
    // files written before the slow hash: one round of SHA-256
    return sameBytes(QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256), record);
}

QByteArray newSalt()
{
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    return salt;
}

bool engineObject(const char* name)
{
    if (!name)
        return false;
    return qstrnicmp(name, "ORA_SYS_", 8) == 0 || qstricmp(name, "DUAL") == 0 || qstricmp(name, "ALL_USERS") == 0;
}

int authorise(void* p, int action, const char* first, const char* second, const char*, const char*)
{
    auto* d = static_cast<EngineState*>(p);
    if (d->ownStatements > 0)
        return SQLITE_OK;
    const char* object = nullptr;
    switch (action) {
    case SQLITE_READ:
        // the password hashes are nobody's to read
        if (first && second && qstricmp(first, "ORA_SYS_USERS") == 0 &&
            (qstricmp(second, "SALT") == 0 || qstricmp(second, "PASSWORD_HASH") == 0))
            object = first;
        break;
    case SQLITE_UPDATE:
        // DUAL keeps its one row whatever its column holds: the module's no-op "UPDATE DUAL SET
        // DUMMY = DUMMY" stands where a real update is not wanted
        if (qstricmp(first, "DUAL") != 0)
            object = first;
        break;
    case SQLITE_INSERT:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
        object = first;
        break;
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_ALTER_TABLE:
        object = second; // the table
        break;
    default:
        break;
    }
    if (!engineObject(object))
        return SQLITE_OK;
    d->refusedObject = QString::fromUtf8(object).toUpper();
    return SQLITE_DENY;
}

} // namespace

void EngineState::installAuthoriser()
{
    sqlite3_set_authorizer(db, authorise, this);
}

void Engine::createUser(const QString& user, const QString& password)
{
    const QByteArray salt = newSalt();
    const QString name = user.toUpper();
    OwnStatement exists(*d, d->db, "SELECT 1 FROM ORA_SYS_USERS WHERE USERNAME = ?1");
    if (exists.text(1, name).next())
        raise(QStringLiteral("ORA-01920: user name '%1' conflicts with another user or role name").arg(name));
    OwnStatement(*d, d->db,
                 "INSERT INTO ORA_SYS_USERS (USERNAME, SALT, PASSWORD_HASH, CREATED) VALUES (?1, ?2, ?3, ?4)")
        .text(1, name)
        .blob(2, salt)
        .blob(3, passwordRecord(password, salt))
        .real(4, functions::toDays(functions::currentDateTime()))
        .run();
}

bool Engine::login(const QString& user, const QString& password)
{
    const QString name = user.toUpper();
    int id = 0;
    QByteArray salt, record;
    {
        OwnStatement s(*d, d->db, "SELECT USER_ID, SALT, PASSWORD_HASH FROM ORA_SYS_USERS WHERE USERNAME = ?1");
        if (!s.text(1, name).next())
            return false;
        id = int(s.integer(0));
        salt = s.blobAt(1);
        record = s.blobAt(2);
    }
    bool outdated = false;
    if (!matches(password, salt, record, &outdated))
        return false;
    if (outdated) {
        // kept in the older kind until the password is typed again: now it can be stored anew
        const QByteArray fresh = newSalt();
        try {
            OwnStatement(*d, d->db, "UPDATE ORA_SYS_USERS SET SALT = ?2, PASSWORD_HASH = ?3 WHERE USER_ID = ?1")
                .number(1, id)
                .blob(2, fresh)
                .blob(3, passwordRecord(password, fresh))
                .run();
        } catch (const platform::DatabaseError& e) {
            qWarning("the password of %s stays in its older form: %s", qPrintable(name), qPrintable(e.message()));
        }
    }
    setUser(user, id);
    return true;
}

void Engine::interrupt()
{
    d->interrupted.store(true, std::memory_order_relaxed);
}

} // namespace db::sqlite
