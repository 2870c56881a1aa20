#pragma once
// Compares NF-e text whole with a golden file of tests/entry_invoices/golden/, byte for byte
// (lines end in a carriage return alone). On a difference the text made is written beside the
// test program for a diff. Every golden text must also add up as an emitter checks it.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The totals of every invoice block of an NF-e text against its items: the items' vProd, and
// the vBC and vICMS of the items whose ICMS group carries them, add up to the W02 totals; vNF is
// vProd - vDesc + vST + vFrete + vSeg + vOutro + vII + vIPI. Amounts are compared in cents.
inline void ExpectNFeTotalsReconcile(const QString& texto)
{
    // Where vBC and vICMS stand in an ICMS line, by its situation (the others carry neither).
    static const QHash<QString, std::pair<int, int>> posicoes{
        {QStringLiteral("00"), {4, 6}}, {QStringLiteral("10"), {4, 6}}, {QStringLiteral("20"), {5, 7}},
        {QStringLiteral("51"), {5, 7}}, {QStringLiteral("70"), {5, 7}}, {QStringLiteral("90"), {5, 7}}};
    static const QRegularExpression grupoIcms(QStringLiteral("^N\\d\\d$"));
    const auto centavos = [](const QStringList& campos, int i) {
        return i < campos.size() ? qRound64(campos[i].trimmed().toDouble() * 100) : 0;
    };
    qint64 produtos = 0, base = 0, icms = 0;
    int bloco = 0;
    for (const QString& linha : texto.split(u'\r', Qt::SkipEmptyParts)) {
        const QStringList campos = linha.split(u'|');
        const QString grupo = campos.first();
        if (grupo == u"A") {
            ++bloco;
            produtos = base = icms = 0;
        } else if (grupo == u"I") {
            produtos += centavos(campos, 11);
        } else if (grupoIcms.match(grupo).hasMatch() && campos.size() > 2) {
            const auto p = posicoes.constFind(campos[2]);
            if (p != posicoes.constEnd()) {
                base += centavos(campos, p->first);
                icms += centavos(campos, p->second);
            }
        } else if (grupo == u"W02") {
            SCOPED_TRACE("invoice block " + std::to_string(bloco) + ": " + linha.toStdString());
            EXPECT_EQ(centavos(campos, 5), produtos) << "vProd against the items";
            EXPECT_EQ(centavos(campos, 1), base) << "vBC against the items";
            EXPECT_EQ(centavos(campos, 2), icms) << "vICMS against the items";
            EXPECT_EQ(centavos(campos, 14), centavos(campos, 5) - centavos(campos, 8) + centavos(campos, 4) +
                                                centavos(campos, 6) + centavos(campos, 7) + centavos(campos, 13) +
                                                centavos(campos, 9) + centavos(campos, 10))
                << "vNF from the totals";
        }
    }
    EXPECT_GT(bloco, 0) << "no invoice block";
}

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
    ExpectNFeTotalsReconcile(QString::fromUtf8(esperado));
}
