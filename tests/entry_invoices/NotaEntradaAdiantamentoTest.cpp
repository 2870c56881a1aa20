// One advance title of the supplier shared by a settlement and hand-entered invoices: each deduction
// counts once wherever the advance is offered, an invoice takes no more than is left of it, also
// when another workstation takes the rest at the same moment, and a failed save leaves nothing.
#include "NotaEntradaFixture.h"

#include "ModalDriver.h"

#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "entry_invoices/TF_NotaEntradaDetalheTituloAdiantamento.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "settlement/DespejoBanco.h"
#include "settlement/TF_FaturamentoDetalheDesconto.h"

#include <sqlite3.h>

#include <QThread>
#include <thread>

namespace {

class NotaEntradaAdiantamento : public NotaEntradaFixture
{
protected:
    void SetUp() override
    {
        NotaEntradaFixture::SetUp();
        const char* const linhas[] = {
            "UPDATE TARVO_MAT.FORNECEDOR SET CGC = '11.222.333/0001-81' WHERE CODIGO_FORNECEDOR = 1001",
            "INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
            "CODIGO_EMPRESA_LOCAL, "
            "CODIGO_FORNECEDOR, NUMERO_TITULO, ORIGEM, VALOR, DATA_EMISSAO, DATA_VENCIMENTO, CODIGO_INDICE) "
            "VALUES "
            "(71, 1, 1, 1001, 'ADT-71', 'A', 470, TRUNC(SYSDATE) - 20, TRUNC(SYSDATE) - 10, 1)",
            "INSERT INTO TARVO_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, "
            "SEQUENCIAL_TITULO_PAGAR, "
            "CODIGO_FORNECEDOR, VALOR) VALUES (1, 71, 1001, 470)",
            // 50.00 of it deducted by a settlement, as its save records it: a deduction row of the
            // settlement's invoice 50, and the title linked to that invoice.
            "INSERT INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA (ID_ADIANTAMENTO_NOTA_ENTRADA, "
            "SEQUENCIAL_NOTA_ENTRADA, "
            "VALOR, SEQUENCIAL_TITULO_PAGAR) VALUES (1, 50, 50, 71)",
            "UPDATE TARVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 50 WHERE SEQUENCIAL_TITULO_PAGAR = "
            "71",
        };
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
        Nota(50, 150, "F");
    }

    // What the entry invoice's list of advance titles offers of the title; 0 when it is not listed.
    double NaNota(int titulo = 71)
    {
        TF_NotaEntradaDetalheTituloAdiantamento dialogo;
        dialogo.Abre(QStringLiteral("11.222.333/0001-81"), 1);
        db::Query& q = *dialogo.Q_Titulo_Adiantamento;
        return q.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), titulo)
                   ? q.FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat()
                   : 0;
    }

    // What the settlement's deduction dialog offers of the title to a settlement of supplier 1001.
    static double NoAcerto(int titulo = 71)
    {
        db::Query q;
        q.SQL = SqlAdiantamentosDisponiveis();
        q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = 0;
        q.ParamByName(QStringLiteral("codigo_empresa"))->Value = 1;
        q.ParamByName(QStringLiteral("codigo_fornecedor"))->Value = 1001;
        q.Open();
        return q.Locate(QStringLiteral("CHAVE"), QString::number(titulo))
                   ? q.FieldByName(QStringLiteral("Valor"))->AsFloat()
                   : 0;
    }

    // Invoice and value of each maturity row of the title.
    QString Vencimentos(int titulo = 71)
    {
        return db
            .value(QStringLiteral(
                       "SELECT LISTAGG(SEQUENCIAL_NOTA_ENTRADA || ':' || VALOR_PAGO, ' ') WITHIN GROUP "
                       "(ORDER BY SEQUENCIAL_NOTA_ENTRADA, VALOR_PAGO) FROM TARVO_MAT.VENCIMENTOS_NOTA "
                       "WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                   {{QStringLiteral("T"), titulo}})
            .toString();
    }

    // The refusal of taking valor of the title on the invoice; empty when it was taken.
    static QString Anexa(db::Database& banco, int nota, const QVector<AdiantamentoNaNota>& titulos)
    {
        try {
            AnexaTitulosAdiantamento(banco, nota, 1001, titulos);
        } catch (const RecusaAdiantamento& e) {
            return e.message();
        }
        return {};
    }

    db::Database& banco() const { return db::Database::Get(QStringLiteral("Data_Base")); }
};

QString Recusa(const char* resta, const char* valor)
{
    return QStringLiteral(
               "Atenção! Do título ADT-71 (chave 71) restam %1 em aberto: não é possível abater %2 nesta "
               "nota.")
        .arg(QLatin1String(resta), QLatin1String(valor));
}

} // namespace

TEST_F(NotaEntradaAdiantamento, EachDeductionCountsOnceAndAnInvoiceTakesNoMoreThanIsLeft)
{
    EXPECT_DOUBLE_EQ(NaNota(), 420) << "less the settlement's 50";
    EXPECT_DOUBLE_EQ(NoAcerto(), 420);
    const struct
    {
        int nota;
        double valor;
        QString recusa;
        double resta; // offered afterwards by the invoice's list and by the settlement's dialog
        const char* vencimentos;
    } casos[] = {
        {10, 430, Recusa("420,00", "430,00"), 420, ""},
        {10, 0,
         QStringLiteral("Atenção! O valor a abater do título ADT-71 (chave 71) deve ser maior que zero."),
         420, ""},
        {10, 150, {}, 270, "10:150"},
        {20, 280, Recusa("270,00", "280,00"), 270, "10:150"},
        {20, 270, {}, 0, "10:150 20:270"},
        {10, 0.01, Recusa("0,00", "0,01"), 0, "10:150 20:270"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 on invoice %2").arg(c.valor).arg(c.nota).toStdString());
        EXPECT_EQ(Anexa(banco(), c.nota, {{71, c.valor}}), c.recusa);
        EXPECT_FALSE(banco().InTransaction());
        EXPECT_DOUBLE_EQ(NaNota(), c.resta);
        EXPECT_DOUBLE_EQ(NoAcerto(), c.resta) << "the invoices' deductions counted once";
        EXPECT_EQ(Vencimentos(), QLatin1String(c.vencimentos));
    }
    EXPECT_EQ(db.value(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM TARVO_FIN.TITULO_PAGAR WHERE "
                                      "SEQUENCIAL_TITULO_PAGAR = 71"))
                  .toInt(),
              20);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA")).toInt(), 1)
        << "the settlement's deduction as it was";
}

TEST_F(NotaEntradaAdiantamento, TwoWorkstationsTakingTheLastOfAnAdvanceAtOnceOneIsRefused)
{
    db::Database outra(QStringLiteral("Estacao2"));
    outra.Adopt(db.session().OpenSibling());
    // This workstation's save holds the title while the other one starts its own for the same rest.
    banco().StartTransaction();
    EXPECT_EQ(Anexa(banco(), 10, {{71, 420}}), QString());
    QString recusaDaOutra = QStringLiteral("não terminou");
    std::thread estacao([&] { recusaDaOutra = Anexa(outra, 20, {{71, 420}}); });
    QThread::msleep(300);
    banco().Commit();
    estacao.join();
    EXPECT_EQ(recusaDaOutra, Recusa("0,00", "420,00"));
    EXPECT_FALSE(outra.InTransaction());
    EXPECT_EQ(Vencimentos(), QStringLiteral("10:420"));
    EXPECT_DOUBLE_EQ(NaNota(), 0);
    EXPECT_DOUBLE_EQ(NoAcerto(), 0);
}

TEST_F(NotaEntradaAdiantamento, TheListRefusesWhatAnotherWorkstationTookMeanwhileAndShowsTheRest)
{
    ModalDriver modal;
    db::Database outra(QStringLiteral("Estacao2"));
    outra.Adopt(db.session().OpenSibling());
    modal.On<TF_NotaEntradaDetalheTituloAdiantamento>([&](TF_NotaEntradaDetalheTituloAdiantamento& a) {
        db::Query& q = *a.Q_Titulo_Adiantamento;
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat(), 420);
        // Another workstation takes 100.00 of it for invoice 20 while this list is shown.
        EXPECT_EQ(Anexa(outra, 20, {{71, 100}}), QString());
        a.DBGrid1->SelectAll();
        EXPECT_THROW(a.B_AdicionaVencimento->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), Recusa("320,00", "420,00"));
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat(), 320)
            << "the rest shown now";
        a.DBGrid1->SelectAll();
        a.B_AdicionaVencimento->Click();
        EXPECT_TRUE(q.IsEmpty());
        a.B_Sair->Click();
    });
    // The rest of the invoice is proposed as a title of its own; left unsaved here.
    modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_DOUBLE_EQ(t.MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 1000 - 320);
        dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        t.B_Sair->Click();
    });
    Lista();
    AbreDetalhe(
        &TCF_NotaEntrada::RadioButton1, 10, [&](TF_NotaEntradaDetalhe& d) { d.SpeedButton10->Click(); },
        modal);
    EXPECT_EQ(Vencimentos(), QStringLiteral("10:320 20:100"));
}

TEST_F(NotaEntradaAdiantamento, AFailureAtAnyStatementOfTheSaveLeavesTheDatabaseAsItWas)
{
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
        "CODIGO_FORNECEDOR, NUMERO_TITULO, ORIGEM, VALOR) VALUES (72, 1, 1001, 'ADT-72', 'T', 100)"));
    sqlite3* arquivo = db.session().engine()->handle();
    const struct
    {
        const char* passo;
        const char* gatilho;
    } casos[] = {
        {"the first title's link",
         "BEFORE UPDATE ON \"TARVO_FIN.TITULO_PAGAR\" WHEN NEW.SEQUENCIAL_TITULO_PAGAR = 71"},
        {"the first maturity row",
         "BEFORE INSERT ON \"TARVO_MAT.VENCIMENTOS_NOTA\" WHEN NEW.SEQUENCIAL_TITULO_PAGAR = 71"},
        {"the second title's link",
         "BEFORE UPDATE ON \"TARVO_FIN.TITULO_PAGAR\" WHEN NEW.SEQUENCIAL_TITULO_PAGAR = 72"},
        {"the second maturity row",
         "BEFORE INSERT ON \"TARVO_MAT.VENCIMENTOS_NOTA\" WHEN NEW.SEQUENCIAL_TITULO_PAGAR = 72"},
    };
    for (bool dentroDeOutra : {false, true}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.passo) + (dentroDeOutra ? " inside a unit already open" : ""));
            const QStringList antes = Despejo(arquivo);
            ASSERT_EQ(
                sqlite3_exec(
                    arquivo,
                    (QStringLiteral("CREATE TRIGGER falha %1 BEGIN SELECT RAISE(ABORT, 'disco cheio'); END")
                         .arg(QLatin1String(c.gatilho)))
                        .toUtf8()
                        .constData(),
                    nullptr, nullptr, nullptr),
                SQLITE_OK);
            if (dentroDeOutra)
                banco().StartTransaction();
            EXPECT_THROW(AnexaTitulosAdiantamento(banco(), 10, 1001, {{71, 420}, {72, 100}}),
                         platform::DatabaseError);
            // Only the save's own step goes back: the unit it joined stays open for its owner.
            EXPECT_EQ(banco().InTransaction(), dentroDeOutra);
            EXPECT_EQ(DiferencaDespejo(antes, Despejo(arquivo)), QString());
            if (dentroDeOutra)
                banco().Rollback();
            ASSERT_EQ(sqlite3_exec(arquivo, "DROP TRIGGER falha", nullptr, nullptr, nullptr), SQLITE_OK);
        }
    }
    EXPECT_EQ(Anexa(banco(), 10, {{71, 420}, {72, 100}}), QString());
    EXPECT_EQ(Vencimentos(72), QStringLiteral("10:100"));
}
