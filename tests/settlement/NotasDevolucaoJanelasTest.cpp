// The settlement's return notes printed and opened through the module's own windows: the entry
// note through the hidden entry-invoice list and the NF-e run, the exit note's NF-e run, and the
// document list's three buttons.
#include "FaturamentoDetalheFixture.h"
#include "support/ModalDriver.h"

#include "entry_invoices/TF_NotaEntrada.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "framework/ProcedimentosImpressao.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_FaturamentoDetalhe.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Exit note 901 (number 55) and entry note 902 (number 66, printed, of the settlement invoice's
// supplier, with a tax line) as the return notes of settlement 403. The web emitter without its
// conference print leaves the keys of an NF-e run under IN-list key 1.
class NotasDevolucaoJanelas : public FaturamentoDetalheDemo
{
protected:
    // The base fixture runs first because note 902 is copied from the demo data's invoice 403, and
    // the configuration rows updated below must already exist.
    void SetUp() override
    {
        FaturamentoDetalheDemo::SetUp();
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                               "SERIE, ESPECIE, SITUACAO, VALOR_TOTAL, ORIGEM, DATA_EMISSAO, DATA_SAIDA) "
                               "VALUES (901, 1, 55, '1', 'NFE', 'I', 300, 'M', TRUNC(SYSDATE), TRUNC(SYSDATE))"));
        // Supplier, category, index and dates come from invoice 403 through the SELECT, so 902
        // fits the settlement without repeating the demo's values. SITUACAO 'F' with USO_INTERNO
        // 'I' is what makes an entry note count as printed, and
        // TheThreeButtonsOfTheDocumentListDriveTheirDispatchers needs that to cancel it.
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA,
  CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, ESPECIE, ORIGEM, TIPO, SITUACAO, USO_INTERNO, VALOR_TOTAL, TOTAL_PRODUTOS,
  SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_INDICE, DATA_EMISSAO, DATA_ENTRADA)
SELECT 902, CODIGO_EMPRESA, CODIGO_FORNECEDOR, 66, '2', 'NFE', 'D', 'D', 'F', 'I', 300, 300,
       SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_INDICE, DATA_EMISSAO, DATA_ENTRADA
  FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403)"));
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, "
                               "SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO) "
                               "VALUES (9022, 902, 1, 1)"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET SEQ_NOTA_SAIDA_DEVOLUCAO = 901, "
                               "SEQ_NOTA_ENTRADA_DEVOLUCAO = 902 WHERE ID_ACERTO = 403"));
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET TIPO_EMISSOR = 1, IMPRIME_DANFE_CONFERENCIA = 0"));
        // One handler body is registered under both names and captures its own name, so the
        // recorded text tells which printout ran. It also captures the fixture, so it must not
        // stay registered after the test.
        for (const QString& nome : {kEntrada, kSaida})
            RegistraProcedimentoImpressao(nome, [this, nome](const QVariantList& a) {
                // Argument 0 is the list window and argument 1 the entry note's key, which is
                // empty for the exit note. The entry text becomes "ImprimeNotaServicoTeste 902
                // lista 902/66 de 1". The exit text already ends in a space here, so its "lista"
                // part carries no leading one.
                QString texto = nome + u' ' + a.value(1).toString();
                // Each printout reads its hidden list, reduced to the note.
                if (auto* avulsa = qobject_cast<TF_Nota_Avulsa*>(a.value(0).value<QObject*>()))
                    texto += QStringLiteral("lista %1 de %2")
                                 .arg(avulsa->Q_Nota_Saida->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->AsString())
                                 .arg(avulsa->Q_Nota_Saida->RecordCount());
                if (auto* lista = qobject_cast<TF_NotaEntrada*>(a.value(0).value<QObject*>()))
                    texto += QStringLiteral(" lista %1/%2 de %3")
                                 .arg(lista->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsString())
                                 .arg(lista->numero_nota)
                                 .arg(lista->MainTable->RecordCount());
                impressoes << texto;
            });
        // The configuration columns hold the names of the printouts, so these must match the names
        // registered above: the entry note is printed through the first column and the exit note
        // through the second.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET IMPRIME_NOTA_SERVICO_GADO = :E, "
                               "IMPRIME_NOTA_SAIDA_AVULSA = :S"),
                {{QStringLiteral("E"), kEntrada}, {QStringLiteral("S"), kSaida}});
    }
    // The printouts are removed before the base fixture is taken down, since their handlers point
    // into this object and a later print would otherwise reach a destroyed test.
    void TearDown() override
    {
        RemoveProcedimentoImpressao(kEntrada);
        RemoveProcedimentoImpressao(kSaida);
        FaturamentoDetalheDemo::TearDown();
    }

    // The settlement window opened afresh (it reads the NF-e settings) on the note's row.
    TF_FaturamentoDetalhe& NaNota(int numero)
    {
        TF_FaturamentoDetalhe& w = Janela(403);
        // EXPECT is used because ASSERT returns without a value and cannot compile in a function
        // that returns a reference. A missing row is reported here, and the test goes on.
        EXPECT_TRUE(w.Q_ExibeNF->Locate(QStringLiteral("NOTA"), numero));
        return w;
    }
    // Returns the note keys that the NF-e run left in the IN-list, or an empty vector when no run
    // took place. The query has no ORDER BY, which is harmless while a case leaves at most one
    // key.
    std::vector<int> ComNFe()
    {
        std::vector<int> chaves;
        const db::Result r = db.exec(QStringLiteral("SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 1"));
        for (int i = 0; i < r.rowCount(); ++i)
            chaves.push_back(r.at(i, 0).toInt());
        return chaves;
    }

    const QString kEntrada = QStringLiteral("ImprimeNotaServicoTeste");
    const QString kSaida = QStringLiteral("ImprimeNotaAvulsaTeste");
    QStringList impressoes;
};

TEST_F(NotasDevolucaoJanelas, PrintRunsTheNFeAndThePrintoutByTheEnvironment)
{
    // The exit note is still open, as the manual-note list reads it for the printout.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = NULL WHERE SEQUENCIAL_NOTA_SAIDA = 901"));
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
                           "DESCRICAO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_NATUREZA_OPERACAO) "
                           "VALUES (9011, 901, 'Bovino devolvido', 1, 300, 300, 5201)"));
    // UTILIZA_NFE and IDENTIFICACAO_AMBIENTE_NFE decide the two outcomes: 1/1 gives only the NF-e
    // run, 1/2 gives the run and the printout, and 0/2 gives only the printout.
    const struct
    {
        const char* caso;
        int utiliza, ambiente;
        bool nfe, impressa;
    } casos[] = {
        {"production", 1, 1, true, false},
        {"homologation", 1, 2, true, true},
        {"no NF-e", 0, 2, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The parameters are written before NaNota opens the window, because the window reads them
        // while opening and would otherwise act on the previous case's environment.
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = :U, IDENTIFICACAO_AMBIENTE_NFE = :A"),
                {{QStringLiteral("U"), c.utiliza}, {QStringLiteral("A"), c.ambiente}});
        // The expected texts prove that the hidden list was narrowed to one record: "902/66 de 1"
        // is the key, the number the list was given and its row count.
        const struct
        {
            int numero, chave;
            QString impressao;
        } notas[] = {
            {66, 902, kEntrada + QStringLiteral(" 902 lista 902/66 de 1")},
            {55, 901, kSaida + QStringLiteral(" lista 901 de 1")},
        };
        for (const auto& n : notas) {
            SCOPED_TRACE(n.numero);
            // Key 1 is emptied for each note. The homologation case ends with 901 in it, and that
            // leftover could make the "no NF-e" case look as if a run had happened.
            db.exec(QStringLiteral("DELETE FROM TARVO.CLAUSULA_IN WHERE CHAVE = 1"));
            impressoes.clear();
            dialogs.Clear();
            NaNota(n.numero).SpeedButton11->Click();
            // The vector is compared whole, so a run that also picked up the other return note
            // would fail too.
            EXPECT_EQ(ComNFe(), c.nfe ? std::vector<int>{n.chave} : std::vector<int>{});
            EXPECT_EQ(impressoes, c.impressa ? QStringList{n.impressao} : QStringList{});
            EXPECT_EQ(dialogs.Texts(), QStringList{});
            // The hidden list is released with the print.
            EXPECT_TRUE(F_NotaEntrada.isNull());
            EXPECT_TRUE(F_Nota_Avulsa.isNull());
        }
    }
    // A Brazilian company's exit note got its tax lines before its first printout.
    EXPECT_GT(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 901"))
                  .toInt(),
              0);
    // The exit note is handed to its printout in IN-list key 0 as well.
    EXPECT_GT(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0 AND NUMERO = 901")).toInt(),
              0);
}

// The configured name is registered nowhere, so the print cannot find its handler. The NF-e is
// switched off because that setting leads to the printout, as the "no NF-e" case above shows. The
// user must get one message, and no printout may be recorded.
TEST_F(NotasDevolucaoJanelas, UnreachablePrintoutOfTheEntryNoteIsReported)
{
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET IMPRIME_NOTA_SERVICO_GADO = 'NaoExiste'"));
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 0"));
    NaNota(66).SpeedButton11->Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Não foi possível executar a impressão da(s) nota(s)!")});
    EXPECT_TRUE(impressoes.isEmpty());
}

TEST_F(NotasDevolucaoJanelas, DetailsOpenTheEntryNoteInItsDetailWindow)
{
    ModalDriver modal;
    TF_FaturamentoDetalhe& w = NaNota(66);
    // Filled only inside the modal handler. If the detail window never opens it stays empty, and
    // the comparison with "66" after the click fails.
    QString aberta;
    // The handler is registered before the click, since the click opens the window modally and the
    // test gets control back only once it closes. The handler therefore has to press B_Sair
    // itself. While the window is open, the hidden list must exist and stand on note 66.
    modal.On<TF_NotaEntradaDetalhe>([&aberta](TF_NotaEntradaDetalhe& d) {
        ASSERT_TRUE(F_NotaEntrada);
        EXPECT_EQ(F_NotaEntrada->numero_nota, 66);
        aberta = F_NotaEntrada->MainTable->FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString();
        EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("NotaDevolucaoEntradaDetalhe.png")));
        d.B_Sair->Click();
    });
    w.SpeedButton14->Click();
    EXPECT_EQ(aberta, QStringLiteral("66"));
    // No handler may be left waiting, and the hidden list must be gone once its detail window has
    // closed.
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_TRUE(F_NotaEntrada.isNull());
    // The exit note opens for editing in the manual note's header window, through the hidden list.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_NOTA_SAIDA = 901"));
    // The same settlement window is reused; moving to the exit note's row is enough for the same
    // button to choose the other window.
    ASSERT_TRUE(w.Q_ExibeNF->Locate(QStringLiteral("NOTA"), 55));
    QString saida;
    modal.On<TF_Nota_Avulsa_Detalhe>([&saida](TF_Nota_Avulsa_Detalhe& d) {
        saida = d.MainTable->FieldByName(QStringLiteral("NOTA_SAIDA"))->AsString();
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
        EXPECT_TRUE(d.MainTable->SQL.Text().startsWith(QStringLiteral("select /*PRG# 3321*/ * from (")));
        // The table is in Edit state, so the edit is given up before the window is left; the test
        // only looks at the note.
        d.Cancela();
        d.MainTable->Cancel();
        d.B_Sair->Click();
    });
    w.SpeedButton14->Click();
    EXPECT_EQ(saida, QStringLiteral("55"));
    // Checks the order as well as the names, so the entry note's click must have opened only its
    // own window.
    EXPECT_EQ(modal.Shown(), (QStringList{QStringLiteral("TF_NotaEntradaDetalhe"), QStringLiteral("TF_Nota_Avulsa_Detalhe")}));
    EXPECT_TRUE(F_Nota_Avulsa.isNull());
}

TEST_F(NotasDevolucaoJanelas, TheThreeButtonsOfTheDocumentListDriveTheirDispatchers)
{
    TF_FaturamentoDetalhe& w = NaNota(66);
    // isVisibleTo asks whether a button would show if the window did, so the check does not need
    // the window on screen.
    for (ui::SpeedButton* b : {w.SpeedButton11, w.SpeedButton13, w.SpeedButton14}) {
        EXPECT_TRUE(b->isVisibleTo(&w)) << b->objectName().toStdString();
        EXPECT_FALSE(b->Hint().isEmpty());
    }
    QStringList chamadas;
    auto registra = [&chamadas](const char* acao) {
        return [&chamadas, acao](TF_FaturamentoDetalhe&, const NotaDevolucao& n) {
            chamadas << QStringLiteral("%1 %2").arg(QLatin1String(acao), n.Numero.toString());
        };
    };
    // The order is fixed: entry print, entry details, exit print, exit details. Swapping two of
    // them would send a note to the wrong action while the buttons still seemed to work.
    w.JanelasDevolucao = {registra("ImprimeEntrada"), registra("DetalhesEntrada"), registra("ImprimeSaida"),
                          registra("DetalhesSaida")};
    w.SpeedButton11->Click();
    ASSERT_TRUE(w.Q_ExibeNF->Locate(QStringLiteral("NOTA"), 55));
    w.SpeedButton14->Click();
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("ImprimeEntrada 66"), QStringLiteral("DetalhesSaida 55")}));
    // The printed entry note is cancelled.
    ASSERT_TRUE(w.Q_ExibeNF->Locate(QStringLiteral("NOTA"), 66));
    // Cancelling does not go through JanelasDevolucao, so its effect is read from the database. An
    // entry note is cancelled without asking for a reason, so no answer is scripted.
    w.SpeedButton13->Click();
    EXPECT_EQ(db.value(QStringLiteral("SELECT SITUACAO FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 902"))
                  .toString(),
              QStringLiteral("C"));

    w.resize(1100, 700);
    EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("FaturamentoDetalheBotoesNotas.png")));
}

} // namespace
