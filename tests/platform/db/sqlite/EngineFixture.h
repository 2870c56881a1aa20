#pragma once
// A fresh embedded database per test, on a file of its own.
#include "platform/Errors.h"
#include "platform/db/sqlite/Engine.h"

#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The message of the error f raises; empty when it raises none.
inline QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return QString();
}

// Compares numbers by value whatever their C++ type, everything else exactly; an invalid
// expected value stands for NULL.
inline bool sameValue(const QVariant& actual, const QVariant& expected)
{
    if (!expected.isValid())
        return !actual.isValid() || actual.isNull();
    const bool numbers = expected.typeId() == QMetaType::Int || expected.typeId() == QMetaType::Double ||
                         expected.typeId() == QMetaType::LongLong;
    if (numbers) {
        const bool actualNumber =
            actual.typeId() == QMetaType::LongLong || actual.typeId() == QMetaType::Double;
        return actualNumber && actual.toDouble() == expected.toDouble();
    }
    return actual == expected;
}

inline QString show(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    return QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString();
}

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        engine = std::make_unique<db::sqlite::Engine>(m_dir.filePath(QStringLiteral("test.db")));
    }

    db::sqlite::Result run(const QString& sql) { return engine->execute(sql); }
    db::sqlite::Result run(const QString& sql, db::sqlite::Binds& binds)
    {
        return engine->execute(sql, binds);
    }
    QVariant scalar(const QString& sql)
    {
        const db::sqlite::Result r = engine->execute(sql);
        return r.rowCount() > 0 ? r.at(0, 0) : QVariant();
    }
    QString databasePath() const { return m_dir.filePath(QStringLiteral("test.db")); }

    std::unique_ptr<db::sqlite::Engine> engine;

private:
    QTemporaryDir m_dir;
};
