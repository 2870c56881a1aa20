// The "Títulos" tab of a manual note on the demo's note 7001 of company 2: a new title through
// the receivables window, the category that forbids titles, the delete of a written-off title
// and the check of the titles' sum against the note.
#include "NotaAvulsaDemo.h"

#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

namespace {

using namespace Qt::StringLiterals;

class NotaAvulsaTitulos : public NotaAvulsaAbas
{
protected:
    void abre(const std::function<void(TF_Nota_Avulsa_Detalhe&)>& acao) { abreComEmitidas(7001, acao); }
    int titulosDaNota()
    {
        return conta(u"SELECT COUNT(*) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    }
    static QString aviso(const char* duplicatas, const char* total)
    {
        return u"AVISO: O valor total das duplicatas ( %1 ) não confere com o total da nota ( %2 ) !"_s.arg(
            QLatin1String(duplicatas), QLatin1String(total));
    }
};

TEST_F(NotaAvulsaTitulos, ANewTitleCarriesTheNotesClientOriginSpeciesAndCurrency)
{
    abre([&](TF_Nota_Avulsa_Detalhe& d) {
        EXPECT_TRUE(d.edtCliente->ReadOnly()); // the note has titles
        bool aberto = false;
        modal.On<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& t) {
            aberto = true;
            db::Query& q = *t.MainTable;
            EXPECT_EQ(q.State(), db::DataSetState::Insert);
            EXPECT_GT(q.FieldByName(u"CHAVE"_s)->AsInteger(), 0);
            EXPECT_EQ(q.FieldByName(u"CODIGO_EMPRESA"_s)->AsInteger(), 2);
            EXPECT_EQ(q.FieldByName(u"CODIGO_CLIENTE"_s)->AsInteger(), 7001);
            EXPECT_EQ(q.FieldByName(u"ORIGEM"_s)->AsString(), u"F"_s);
            EXPECT_EQ(q.FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s)->AsInteger(), 7001);
            EXPECT_EQ(q.FieldByName(u"CODIGO_ESPECIE"_s)->AsString(), u"DUP"_s);
            EXPECT_EQ(q.FieldByName(u"CODIGO_INDICE"_s)->AsInteger(), 1);
            t.B_Sair->Click();
        });
        dialogs.AnswerWhenAsked(ui::mrNo, u"Deseja gravar o registro?"_s);
        d.B_Adiciona_Titulo->Click();
        EXPECT_TRUE(aberto);
    });
}

TEST_F(NotaAvulsaTitulos, ACategoryWithoutTitlesRefusesTheNewTitle)
{
    abre([&](TF_Nota_Avulsa_Detalhe& d) {
        d.vObrigatorioTituloReceber = 2;
        d.B_Adiciona_Titulo->Click();
        EXPECT_EQ(dialogs.Texts().value(0),
                  u"Atenção! Para esta Categoria de Saída está configurado que não é permitido lançamento de Título a "
                  "Receber! Verifique!"_s);
    });
    EXPECT_EQ(modal.Pending(), 0);
}

TEST_F(NotaAvulsaTitulos, AWrittenOffTitleIsNotDeletedAnOpenOneGoesWithItsLinks)
{
    dialogs.AnswerWhenAsked(ui::mrYes, u"Deseja excluir registro?"_s);
    const int antes = titulosDaNota();
    ASSERT_GT(antes, 0);
    abre([&](TF_Nota_Avulsa_Detalhe& d) {
        db::Query& t = *d.Q_Titulo_Receber;
        t.First();
        const int chave = t.FieldByName(u"SEQUENCIAL_TITULO_RECEBER"_s)->AsInteger();
        const QString numero = t.FieldByName(u"NUMERO_TITULO"_s)->AsString();
        // Written off after the list was read.
        db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = TO_DATE('10/03/2026', 'DD/MM/YYYY') "
                "WHERE SEQUENCIAL_TITULO_RECEBER = %1"_s.arg(chave));
        EXPECT_THROW(d.B_Exclui_Titulo->Click(), platform::Abort);
        EXPECT_TRUE(dialogs.Texts().contains(
            u"O título a receber %1 foi baixado em 10/03/2026 e não pode ser excluído nem alterado."_s.arg(numero)));
        EXPECT_EQ(titulosDaNota(), antes);
        db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_RECEBER = %1"_s.arg(chave));
        dialogs.Clear();
        dialogs.AnswerWhenAsked(ui::mrOk, QString());
        d.B_Exclui_Titulo->Click();
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1"_s.arg(chave)), 0);
        EXPECT_EQ(d.Q_Titulo_Receber->RecordCount(), antes - 1);
    });
    EXPECT_EQ(titulosDaNota(), antes - 1);
}

TEST_F(NotaAvulsaTitulos, TheTitlesSumIsComparedWithTheNotesTotalToTheCent)
{
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET VALOR = 0 WHERE SEQUENCIAL_TITULO_RECEBER IN (SELECT "
            "SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001)"_s);
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET VALOR = 100 WHERE SEQUENCIAL_TITULO_RECEBER = (SELECT "
            "MIN(SEQUENCIAL_TITULO_RECEBER) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001)"_s);
    const struct
    {
        double total;
        QStringList textos;
    } casos[] = {
        {100.004, {}},
        {100.0, {}},
        {100.01, {aviso("100,00", "100,01")}},
        {1234567.5, {aviso("100,00", "1.234.567,50")}},
    };
    abre([&](TF_Nota_Avulsa_Detalhe& d) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.total);
            dialogs.Clear();
            if (d.MainTable->State() == db::DataSetState::Browse)
                d.MainTable->Edit();
            d.MainTable->FieldByName(u"VALOR_TOTAL"_s)->AsFloat = c.total;
            d.Total_Titulo();
            EXPECT_EQ(dialogs.Texts(), c.textos);
        }
        d.MainTable->Cancel();
    });
}

} // namespace
