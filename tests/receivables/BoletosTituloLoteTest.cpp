// The new-slip action in the receivable list's batch: every ticked title without a slip walked,
// each refusal stored as the title's inconsistency, the first options dialog's choices replayed
// for the later titles, a failing dialog replaced, and the two refusals that end the batch.
#include "BoletosTituloFixture.h"
#include "FakePlugBoleto.h"
#include "MensagemErro.h"

#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "platform/db/Field.h"
#include "platform/ui/DbGrid.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

using Opcoes = TF_Titulo_Receber_Novo_Detalhe_Boleto;

// Runs the batch against the fixture's list and detail forms and judges it by what it leaves in
// the database. A test ticks titles with Marca, may plant an old inconsistency, scripts the one
// dialog it expects and then calls Lote; the order matters, because the batch works on the ticked
// rows and meets the dialog while Lote is running. Refusals are read back through Inconsistencias,
// slips through Boletos, and previews or prints through Pedidos.
class BoletosTituloLote : public BoletosTitulo
{
protected:
    // The collection account is still under homologation: the slips of the batch store its
    // snapshot (and warn) instead of being compared with one the bank approved.
    BoletosTituloLote() { db.exec(u"UPDATE TARVO_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = NULL"_s); }

    // The list's batch as its slip action runs it: the detail opened hidden on the current row,
    // then its new-slip action in batch mode.
    void Lote()
    {
        TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
        TF_Titulo_Receber_Novo_Detalhe& d = *F_Titulo_Receber_Novo_Detalhe;
        // BoletosNovos and the two detail flags are set by hand before the click, because Lote
        // calls the detail directly and not through the list's own action.
        lista.BoletosNovos = 1;
        // Cleared on each run, so the first title meets the options dialog again. The last test
        // calls Lote twice, and a flag left true by its first case would leave the second case's
        // scripted dialog unused.
        d.vMostrouTelaImpressaoBoleto = false;
        d.ImpressaoBoletoPelaTelaTituloReceber = true;
        // The guard resets the batch flag even when the click throws, as it does in the batches
        // that end early. Left set, the flag would make later calls on the same detail raise their
        // refusals without a box.
        struct Fim
        {
            TF_Titulo_Receber_Novo_Detalhe& d;
            ~Fim() { d.ImpressaoBoletoPelaTelaTituloReceber = false; }
        } fim{d};
        d.FormShow();
        d.btnNovoBoletoClick();
    }

    // The first title's dialog: a justification typed and the slip viewed.
    void PrimeiroDialogo(const char* botao = "V")
    {
        // The handler must be registered before Lote, since the dialog opens inside it. "V" clicks
        // the view button and any other text the print button; that choice and the justification
        // typed here are what later titles must repeat.
        modal.On<Opcoes>([botao](Opcoes& o) {
            EXPECT_TRUE(o.ImpressaoBoletoPelaTelaTituloReceber);
            EXPECT_FALSE(o.edtDataBase->ReadOnly());
            o.mmJustificativa->SetText(u"Segunda via em lote."_s);
            (QLatin1String(botao) == QLatin1String("V") ? o.B_Visualiza : o.B_Imprime)->Click();
        });
    }

    // Plants an older message, so a test can tell a replaced inconsistency from one added beside
    // it.
    void Antiga(int titulo) { F_Titulo_Receber_Novo->InsereInconsistencia(titulo, u"mensagem antiga"_s); }

    // The raw SQLite handle of the session's own connection. A TEMP trigger exists only on the
    // connection that created it, so one made through another connection would not affect the
    // batch.
    sqlite3* Banco() const { return db.session().engine()->handle(); }
};

// Each case ticks one title and runs its own batch on the same database, so changes made by one
// case stay for the next.
TEST_F(BoletosTituloLote, EachRefusalIsStoredAsTheTitlesInconsistencyAndNoDialogOpens)
{
    // Species 3901 has type CO, so it passes the check that refuses the portfolio species. The
    // test gives it no homologation, which takes title 3001 as far as that refusal.
    db.exec(u"INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO, "
            "PERCENTUAL_MORA_DIARIA, MULTA, COBRANCA_ELETRONICA, CODIGO_CARTEIRA) "
            "VALUES (3901, 'Cobrança BB sem homologação', 'CO', 1, 2, 10, 1, 17)"_s);
    struct Caso
    {
        const char* nome;
        int titulo;
        const char* ajuste; // an UPDATE of the title, or null
        bool erroAntes;
        QString texto;
        bool erroDepois;
    };
    // The flag pairs show which refusals touch vErroHomologacao. The species refusal leaves true
    // as true, the missing account turns true into false, and the missing homologation turns false
    // into true. In the last text the species code is padded to five digits, 3901 becoming 03901.
    const Caso casos[] = {
        {"portfolio species", 3018, nullptr, true,
         u"Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!"_s, true},
        {"liquidated", 3004, nullptr, false, u"Não é permitido gerar boleto de títulos liquidados!"_s, false},
        {"no account", 3002, "SEQUENCIAL_CONTA_CORRENTE = NULL", true,
         u"Não foi informado a Conta Corrente no Título a Receber!"_s, false},
        {"not homologated", 3001, "ID_ESPECIE_COBRANCA = 3901", false,
         u"ATENÇÃO: Não está homologada a impressão de boleto para a conta \" 45871 \", espécie de cobrança "
         u"03901 e "
         "não será possível a emissão do boleto, por favor, contacte o administrador do sistema!"_s,
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The SET clause is pasted in as text because it names a column; the title number is
        // bound.
        if (c.ajuste)
            db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET %1 WHERE SEQUENCIAL_TITULO_RECEBER = :T"_s.arg(
                        QLatin1String(c.ajuste)),
                    {{u"T"_s, c.titulo}});
        Antiga(c.titulo);
        Marca({c.titulo});
        F_Titulo_Receber_Novo_Detalhe->vErroHomologacao = c.erroAntes;
        // Cleared just before the run, so the check for no boxes sees only what this batch showed.
        dialogs.Clear();
        Lote();
        // The planted message must be gone: the list equals exactly the one new text.
        EXPECT_EQ(Inconsistencias(c.titulo), QStringList{c.texto});
        EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe->vErroHomologacao, c.erroDepois);
        EXPECT_EQ(Boletos(c.titulo), 0);
        EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(u" | "_s).toStdString();
    }
    EXPECT_TRUE(modal.Shown().isEmpty());
}

// Four titles take four paths: 3001 opens the dialog and gets a slip, 3002 fails on the trigger,
// 3003 is refused for its invoice, and 3016 gets its slip from the replayed choices.
TEST_F(BoletosTituloLote, TheFirstDialogsViewIsReplayedAndAFailingDialogIsRecordedAndReplaced)
{
    // The title list of the second title's slip cannot be written.
    ASSERT_EQ(sqlite3_exec(Banco(),
                           "CREATE TEMP TRIGGER FALHA_LISTA BEFORE INSERT ON \"TARVO.CLAUSULA_IN\" "
                           "WHEN NEW.CHAVE = 10 AND NEW.NUMERO = 3002 "
                           "BEGIN SELECT RAISE(ABORT, 'lista de boletos recusada'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(Banco());
    // An invoice title of an unauthorised note gets its refusal and the batch goes on.
    db.exec(
        u"INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, NUMERO_DOCUMENTO) VALUES (98001, 'C', 1187)"_s);
    db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
            u"CODIGO_CLIENTE, "
            "SITUACAO, ID_NOTA_FISCAL) VALUES (98001, 1, 1187, '1', 3002, 'I', 98001)"_s);
    db.exec(u"INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
            u"SEQUENCIAL_NOTA_SAIDA) "
            "VALUES (3003, 98001)"_s);
    // The order is checked because the rest depends on it: 3001 must come first to own the dialog,
    // and 3016 last to show that the batch survives both failures.
    ASSERT_EQ(Marca({3001, 3002, 3003, 3016}), (QList<int>{3001, 3002, 3003, 3016}));
    Antiga(3002);
    PrimeiroDialogo("V");
    Lote();
    // The trigger's WHEN clause stopped only number 3002 under key 10, so the lists of the other
    // titles were written normally while it existed.
    sqlite3_exec(Banco(), "DROP TRIGGER FALHA_LISTA", nullptr, nullptr, nullptr);

    EXPECT_EQ(modal.Shown(), QStringList{u"TF_Titulo_Receber_Novo_Detalhe_Boleto"_s});
    EXPECT_TRUE(F_Titulo_Receber_Novo_Detalhe->vMostrouTelaImpressaoBoleto);
    EXPECT_EQ(F_Titulo_Receber_Novo->ImprimeVisualiza, u"V"_s);
    // No dialog was shown for 3016, so its justification can only have come from the replay.
    for (int titulo : {3001, 3016}) {
        SCOPED_TRACE(titulo);
        EXPECT_EQ(Boletos(titulo), 1);
        EXPECT_EQ(
            db.value(
                  u"SELECT JUSTIFICATIVA FROM TARVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :T"_s,
                  {{u"T"_s, titulo}})
                .toString(),
            u"Segunda via em lote."_s);
        EXPECT_TRUE(Inconsistencias(titulo).isEmpty());
    }
    EXPECT_EQ(Boletos(3002), 0);
    const QStringList erro = Inconsistencias(3002);
    ASSERT_EQ(erro.size(), 1);
    // Only the trigger's text is looked for, so wording placed around it does not matter.
    EXPECT_TRUE(erro.at(0).contains(u"lista de boletos recusada"_s)) << erro.at(0).toStdString();
    EXPECT_EQ(Inconsistencias(3003),
              QStringList{u"Só é possível visualizar o boleto se a Nota Fiscal 1187 estiver Autorizada!"_s});
    EXPECT_EQ(Boletos(3003), 0);
    // Both slips were previewed, none printed.
    const QStringList pedidos = Pedidos(u"abrir"_s, 2);
    EXPECT_EQ(pedidos.filter(QRegularExpression(u"^abrir "_s)).size(), 2)
        << pedidos.join(u'\n').toStdString();
    EXPECT_TRUE(pedidos.filter(QRegularExpression(u"^imprimir "_s)).isEmpty());
    EXPECT_FALSE(F_Titulo_Receber_Novo_Detalhe_Boleto);
    // Controls left disabled would keep the grid from following the query after the batch.
    EXPECT_FALSE(F_Titulo_Receber_Novo->Q_Titulo_Receber->ControlsDisabled());
}

// The counterpart of the view case: 3001 prints from the dialog, 3002 repeats it, and nothing is
// opened for preview.
TEST_F(BoletosTituloLote, PrintInTheFirstDialogPrintsTheLaterTitles)
{
    Marca({3001, 3002});
    PrimeiroDialogo("I");
    Lote();
    EXPECT_EQ(F_Titulo_Receber_Novo->ImprimeVisualiza, u"I"_s);
    EXPECT_EQ(Boletos(3001), 1);
    EXPECT_EQ(Boletos(3002), 1);
    const QStringList pedidos = Pedidos(u"imprimir"_s, 2);
    EXPECT_EQ(pedidos.filter(QRegularExpression(u"^imprimir "_s)).size(), 2)
        << pedidos.join(u'\n').toStdString();
    EXPECT_TRUE(pedidos.filter(QRegularExpression(u"^abrir "_s)).isEmpty());
}

TEST_F(BoletosTituloLote, ReceiptsOrAChangedValueEndTheBatchAndTheTitlesBeforeKeepTheirSlips)
{
    struct Caso
    {
        const char* nome;
        int antes;
        int titulo;
        // Called between Marca and Lote, so the database changes while the list still holds the
        // rows it read earlier.
        std::function<void()> depoisDeListar;
        QString erro;
    };
    // The second case starts from 3002 because 3001 already received its slip in the first; each
    // starting title must end with exactly one.
    const Caso casos[] = {
        {"part received", 3001, 3006, [] {},
         u"Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a "
         u"opção "
         "Complementar!"_s},
        // Another workstation made a slip and changed the value after the list was read.
        {"value changed after a slip", 3002, 3016,
         [this] {
             GuardaBoleto(3016, u"boleto.pdf"_s, FakePlugBoleto::Pdf({u"3016"_s}));
             db.exec(u"INSERT INTO TARVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
                     "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO) "
                     "VALUES (TARVO_FIN.SQ_INSTRUCAO_TITULO.NEXTVAL, 5, 3016, TRUNC(SYSDATE), 1, '3000')"_s);
         },
         u"Operação não permitida porque o valor original do título já foi modificado. Por favor utilize a "
         u"opção "
         "Substituir ou Complementar!"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_EQ(Marca({c.antes, c.titulo}), (QList<int>{c.antes, c.titulo}));
        c.depoisDeListar();
        PrimeiroDialogo("V");
        // Here the refusal leaves Lote as an exception instead of being stored on the title, which
        // is what stops the batch.
        EXPECT_EQ(MensagemErro([this] { Lote(); }), c.erro);
        EXPECT_EQ(Boletos(c.antes), 1);
        EXPECT_FALSE(F_Titulo_Receber_Novo_Detalhe_Boleto);
        EXPECT_FALSE(F_Titulo_Receber_Novo->Q_Titulo_Receber->ControlsDisabled());
        // Nothing pending means the first title's dialog really opened, so the batch ended at the
        // second title and not before.
        EXPECT_EQ(modal.Pending(), 0);
    }
}

} // namespace
