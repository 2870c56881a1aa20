#pragma once
// A fresh database with the few receivable rows a test adds: titles, receipts of the three roads
// and the write-off types they name.
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

class Recebiveis : public ::testing::Test
{
protected:
    TestDb db;

    static QVariant dia(int ano, int mes, int d) { return QDateTime(QDate(ano, mes, d), QTime(0, 0)); }

    // A title of company 1 worth `valor`, due on `vencimento`; `extras` sets more columns.
    void Titulo(int chave, double valor, const QVariant& vencimento, const QVariantMap& extras = {})
    {
        QVariantMap valores{{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), chave},
                            {QStringLiteral("CODIGO_EMPRESA"), 1},
                            {QStringLiteral("CODIGO_EMPRESA_LOCAL"), 1},
                            {QStringLiteral("NUMERO_TITULO"), QStringLiteral("T%1").arg(chave)},
                            {QStringLiteral("VALOR"), valor},
                            {QStringLiteral("DATA_VENCIMENTO"), vencimento}};
        valores.insert(extras);
        Insere(QStringLiteral("TARVO_FIN.TITULO_RECEBER"), valores);
    }

    // One write-off type per letter, codes 1 ("B") to 6 ("N").
    void TiposBaixa()
    {
        const char* letras = "BCVDFN";
        for (int i = 0; i < 6; ++i)
            Insere(QStringLiteral("TARVO_FIN.TIPO_BAIXA"),
                   {{QStringLiteral("CODIGO_TIPO_BAIXA"), i + 1},
                    {QStringLiteral("DESCRICAO"), QStringLiteral("Tipo %1").arg(QLatin1Char(letras[i]))},
                    {QStringLiteral("TIPO"), QString(QLatin1Char(letras[i]))},
                    {QStringLiteral("RECEBER"), 1}});
    }

    enum class Via { Banco, Fatura, Cheque };

    // A receipt of `bruto` for the title by that road, dated `data`, of write-off type `tipo`.
    void Recebe(Via via, int titulo, double bruto, const QVariant& data, int tipo)
    {
        QVariantMap v{{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo},
                      {QStringLiteral("VALOR_BRUTO"), bruto},
                      {QStringLiteral("VALOR_LIQUIDO"), bruto},
                      {QStringLiteral("DATA"), data},
                      {QStringLiteral("CODIGO_TIPO_BAIXA"), tipo}};
        if (via == Via::Banco) {
            v.insert(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), ++m_chave);
            Insere(QStringLiteral("TARVO_FIN.RECEBIMENTO_TITULO"), v);
        } else if (via == Via::Fatura) {
            Insere(QStringLiteral("TARVO_FIN.RECEBIMENTO_FATURA"), v);
        } else {
            v.insert(QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE"), ++m_chave);
            Insere(QStringLiteral("TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE"), v);
        }
    }

    void Insere(const QString& tabela, const QVariantMap& valores)
    {
        QStringList colunas, parametros;
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
            colunas << it.key();
            parametros << u':' + it.key();
        }
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(tabela, colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))),
                valores);
    }

    // The title's column.
    QVariant Coluna(int titulo, const char* coluna)
    {
        return db.value(
            QStringLiteral("SELECT %1 FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T")
                .arg(QLatin1String(coluna)),
            {{QStringLiteral("T"), titulo}});
    }

    // The message a statement fails with; empty when it succeeds.
    QString Falha(const QString& sql, const QVariantMap& valores = {})
    {
        try {
            db.exec(sql, valores);
        } catch (const platform::DatabaseError& e) {
            return e.message();
        }
        return QString();
    }

    // The list (created beforehand) on one title, in edit, and the detail as its opening leaves it.
    static TF_Titulo_Receber_Novo_Detalhe& AbreDetalhe(int chave)
    {
        TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
        if (lista.Q_Titulo_Receber->Active() && lista.Q_Titulo_Receber->State() != db::DataSetState::Browse)
            lista.Q_Titulo_Receber->Cancel();
        lista.Parametros(0, chave, QStringLiteral("S"));
        lista.Q_Titulo_Receber->Open();
        lista.Q_Titulo_Receber->Edit();
        F_Titulo_Receber_Novo_Detalhe->FormShow();
        return *F_Titulo_Receber_Novo_Detalhe;
    }

private:
    int m_chave = 900;
};

// The demo database with a list of company 1 on one demo title, in edit, and its detail shown at
// the screenshots' size. The caller cancels the row and frees the list.
inline TF_Titulo_Receber_Novo_Detalhe& DetalheDemo(TestDb& db, int chave)
{
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_Titulo_Receber_Novo);
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    lista.Parametros(0, chave, QStringLiteral("S"));
    lista.Q_Titulo_Receber->Open();
    EXPECT_EQ(lista.Q_Titulo_Receber->RecordCount(), 1);
    lista.Q_Titulo_Receber->Edit();
    TF_Titulo_Receber_Novo_Detalhe& d = *F_Titulo_Receber_Novo_Detalhe;
    d.resize(980, 660);
    d.Show();
    return d;
}
