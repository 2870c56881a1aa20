#pragma once
// Compares NF-e text whole with a golden file of tests/entry_invoices/golden/, byte for byte
// (lines end in a carriage return alone). On a difference the text made is written beside the
// test program for a diff.
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

inline void ExpectGoldenNFe(const QString& nome, const QString& texto)
{
    QFile arquivo(QDir(qEnvironmentVariable("TARVO_SOURCE_DIR")).filePath(QStringLiteral("tests/entry_invoices/golden/") + nome));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << arquivo.fileName().toStdString();
    const QByteArray esperado = arquivo.readAll();
    const QByteArray feito = texto.toUtf8();
    if (esperado != feito) {
        QFile saida(nome + QStringLiteral(".made"));
        if (saida.open(QIODevice::WriteOnly))
            saida.write(feito);
    }
    EXPECT_EQ(QString::fromUtf8(esperado).replace(u'\r', QStringLiteral("\\r\n")).toStdString(),
              QString(texto).replace(u'\r', QStringLiteral("\\r\n")).toStdString());
}
