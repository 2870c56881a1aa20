// The returns page of the settlement item window on the demo day: cattle given back by head or
// as a value, the checks of the row, and the settlement's values, notes and funds rewritten with
// each posted or deleted return.
#include "DespejoBanco.h"
#include "FaturamentoDetalheFixture.h"
#include "support/ModalDriver.h"

#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "settlement/DevolucoesAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Held as one constant because the same text must come up at two points, when the type column is
// left and again when the row is posted.
const QString kTipoValor =
    QStringLiteral("Atenção! Devolução do Tipo \"Valor\" só é permitida para Acerto de Pessoa Jurídica!");
const QString kSemValor = QStringLiteral("Atenção! Não existe valor para ser devolvido!");

// The helpers below are tied to settlement 403, whose number stands in their SQL. A test on
// another settlement, such as the closed one 404, must write its own queries. The database, the
// dialog recorder, Edita and Conta are used here without being declared, so a change to the base
// fixture reaches every test of this class.
class ItemFaturamentoDevolucao : public FaturamentoDetalheDemo
{
protected:
    // Settlement 403 as a legal entity's: its invoice row is the producer firm's, worth valor.
    void PessoaJuridica(double valor)
    {
        // Both updates are needed: the flag turns the settlement into a legal entity's, and the
        // invoice value is what the gross value is then measured against. The second update has no
        // row condition beyond the settlement, so the invoices add up to valor only while 403 has
        // a single invoice row.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ACERTO_PESSOA_JURIDICA = 1 WHERE ID_ACERTO = 403"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_NOTA_FISCAL SET VALOR = :V WHERE ID_ACERTO = 403"),
                {{QStringLiteral("V"), valor}});
    }

    static ui::Column& Coluna(TF_ItemFaturamentoDetalhe& w, const char* campo)
    {
        // The lookup result is dereferenced at once, so campo must be the field of a column that
        // the returns grid really has.
        return *w.DBGrid5->ColumnByField(QLatin1String(campo));
    }

    static void Valor(TF_ItemFaturamentoDetalhe& w, const char* campo, const QVariant& valor)
    {
        // This writes straight to the field, so no column exit runs. A test that wants the check
        // made on leaving a column must call DBGrid5ColExit itself afterwards, and the dataset
        // must already be in insert or edit.
        w.Q_Devolucao->FieldByName(QLatin1String(campo))->Value = valor;
    }

    // A new row typed column by column as the grid leaves them; the last exit posts it.
    static void Digita(TF_ItemFaturamentoDetalhe& w, int especie, double quantidade, double unitario)
    {
        w.SpeedButton13->Click();
        // A failed ASSERT returns from this helper but not from the test that called it, so the
        // caller goes on and may report further failures that follow from this one.
        ASSERT_TRUE(w.Q_Devolucao->State() == db::DataSetState::Insert);
        // The type column is left without being written, so the row keeps the type a new row
        // starts with. Rows typed this way are stored with TIPO 'C', a return by head.
        w.DBGrid5ColExit(&Coluna(w, "DESCRICAO_TIPO"));
        Valor(w, "ID_ESPECIE_GADO", especie);
        w.DBGrid5ColExit(&Coluna(w, "ID_ESPECIE_GADO"));
        Valor(w, "QUANTIDADE", quantidade);
        w.DBGrid5ColExit(&Coluna(w, "QUANTIDADE"));
        Valor(w, "VALOR_UNITARIO", unitario);
        // The total is not typed either; it comes from quantity times unit value. After this call
        // the dataset stands in insert on a further blank row, which is why the callers cancel
        // before they click or read on.
        w.DBGrid5ColExit(&Coluna(w, "VALOR_UNITARIO"));
    }

    // Posts the row being typed; false when the post was refused.
    static bool Posta(TF_ItemFaturamentoDetalhe& w)
    {
        try {
            // Abort is the one exception taken as a refusal, its reason having been shown in a
            // dialog. Anything else, such as a database error, passes through and fails the test.
            w.Q_Devolucao->Post();
        } catch (const platform::Abort&) {
            return false;
        }
        return true;
    }

    double Acerto(const char* coluna) const
    {
        // This reads the stored row, while w.Campo and w.Acerto() read the window's own dataset;
        // comparing the two shows whether the window kept up with the database. The column name is
        // placed in the SQL text since names cannot be bound. A NULL comes back as 0, so callers
        // test for a note with "greater than 0".
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403").arg(QLatin1String(coluna)))
            .toDouble();
    }
    // Returns of all settlements are counted, not just those of 403, so a row inserted for another
    // settlement would change the figure.
    int Devolucoes() const { return Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_DEVOLUCAO")); }

    // Runs acao in the same window with its n-th statement failing, n = 1, 2, ... until it goes
    // through: each failure must leave every table, the returns list (linhas rows) and the
    // settlement row as they were, no transaction open and replication off. Past the commit only
    // lists are read again, so a failure there leaves the whole change.
    void FalhaEmCadaComando(TF_ItemFaturamentoDetalhe& w, const std::function<void()>& acao, int linhas)
    {
        sqlite3* banco = db.session().engine()->handle();
        // The dump is taken once, before the first attempt. Each failed attempt is compared with
        // this same picture, so a small leftover from any attempt shows up at the attempt that
        // caused it.
        const QStringList antes = Despejo(banco);
        const double bruto = w.Campo(QStringLiteral("VALOR_BRUTO")).toDouble();
        // There is no upper limit: the loop relies on acao either going through or getting past
        // its commit once n is large enough. Each pass runs acao from its beginning, which works
        // because the pass before must have left nothing behind.
        for (qint64 n = 1;; ++n) {
            SCOPED_TRACE(n);
            // The text must be built before acao runs, because statementsRun moves with every
            // statement. With 500 statements already run and n = 3, the failure expected is the
            // one that names statement 503.
            const QString falha =
                QStringLiteral("statement %1 made to fail").arg(db.session().engine()->statementsRun() + n);
            db.session().engine()->failStatement(n);
            QString mensagem;
            try {
                acao();
            } catch (const platform::Exception& e) {
                mensagem = e.message();
            }
            // The failure is disarmed before the helper runs queries of its own. On the last pass
            // acao ends before reaching statement n, and an armed failure would then hit one of
            // the counts or dumps below.
            db.session().engine()->failStatement(0);
            if (mensagem.isEmpty()) {
                // No message means that acao ended before statement n. Requiring n above 20 proves
                // that at least 20 statements were failed one after another, so an action that
                // returned early without doing its work cannot pass.
                ASSERT_GT(n, 20);
                return;
            }
            // A sequence read says only which sequence failed.
            const bool sequencia = mensagem.contains(QStringLiteral("Sequence ")) &&
                                   mensagem.endsWith(QStringLiteral(" não existe!"));
            // Any other message means that acao stopped for a reason of its own, for example a
            // refused check, and the attempt would say nothing about the failing statement.
            ASSERT_TRUE(mensagem.contains(falha) || sequencia) << mensagem.toStdString();
            EXPECT_FALSE(db.database().InTransaction());
            // The replication mode is a package variable and not a table row, so comparing the
            // dumps would not reveal one left switched on.
            EXPECT_EQ(db.session().engine()->packageVariable(QStringLiteral("TARVO.PKG_RPL.G_REPLICATION_MODE")).toInt(), 0);
            // A changed count tells that the commit was already made: posting turns 0 into 1,
            // deleting turns 1 into 0. The helper stops here, as running acao again would add or
            // delete a second time. The bound of 40 catches a commit that comes too early in the
            // sequence.
            if (Devolucoes() != linhas) {
                EXPECT_GT(n, 40);
                return;
            }
            // A failing check keeps the row being typed; a failing write drops it.
            if (w.Q_Devolucao->State() == db::DataSetState::Insert)
                w.Q_Devolucao->Cancel();
            // From here on the window is checked as well as the tables: its list, the edit state
            // of its settlement row and the gross value it shows must agree with a database in
            // which nothing happened.
            EXPECT_EQ(w.Q_Devolucao->RecordCount(), linhas) << mensagem.toStdString();
            EXPECT_EQ(w.Acerto().State(), db::DataSetState::Edit);
            EXPECT_DOUBLE_EQ(w.Campo(QStringLiteral("VALOR_BRUTO")).toDouble(), bruto);
            const QString diferenca = DiferencaDespejo(antes, Despejo(banco));
            if (!diferenca.isEmpty())
                FAIL() << mensagem.toStdString() << "\n" << diferenca.toStdString();
        }
    }
};

// The rule is enforced twice because a row can reach the post without its type column being left.
// The test drives both ways on the same row.
TEST_F(ItemFaturamentoDevolucao, ANaturalPersonsValueReturnIsRefusedOnLeavingTheTypeAndOnPosting)
{
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        w.SpeedButton13->Click();
        Valor(w, "DESCRICAO_TIPO", QStringLiteral("Valor"));
        EXPECT_THROW(w.DBGrid5ColExit(&Coluna(w, "DESCRICAO_TIPO")), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), kTipoValor);
        // After the refusal the first column is the selected one, so the user stands at the start
        // of the row and can correct it.
        EXPECT_EQ(w.DBGrid5->SelectedIndex(), 0);
        // Species and total are filled in so that the type is the one thing left to refuse;
        // without a species the post could stop on the missing species instead.
        Valor(w, "ID_ESPECIE_GADO", 1);
        Valor(w, "VALOR_TOTAL", 500);
        // The first refusal is wiped, so the comparison below proves that posting showed the
        // message by itself, and exactly once.
        dialogs.Clear();
        EXPECT_FALSE(Posta(w));
        EXPECT_EQ(dialogs.Texts(), QStringList{kTipoValor});
        // A refused post keeps the new row in insert, so it has to be dropped before the window is
        // left.
        w.Q_Devolucao->Cancel();
    });
    EXPECT_EQ(Devolucoes(), 0);
}

TEST_F(ItemFaturamentoDevolucao, ALegalEntityWhoseGrossCoversItsInvoicesHasNothingToReturn)
{
    // The invoice is given the settlement's own gross value, so invoices minus gross is 0 and no
    // amount is left for a value return.
    PessoaJuridica(Acerto("VALOR_BRUTO"));
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        w.SpeedButton13->Click();
        Valor(w, "DESCRICAO_TIPO", QStringLiteral("Valor"));
        // Unlike the natural person's case, this exit does not throw. It shows the message and
        // drops the new row itself, so the dataset is back in browse without a call to Cancel.
        w.DBGrid5ColExit(&Coluna(w, "DESCRICAO_TIPO"));
        EXPECT_EQ(dialogs.Texts(), QStringList{kSemValor});
        EXPECT_EQ(w.Q_Devolucao->State(), db::DataSetState::Browse);
        EXPECT_TRUE(w.Q_Devolucao->IsEmpty());
    });
    EXPECT_EQ(Devolucoes(), 0);
}

TEST_F(ItemFaturamentoDevolucao, ALegalEntitysValueReturnIsPresetToWhatItsInvoicesExceed)
{
    // The gross value is read before the invoice is changed, and the invoice is set 1234.56 above
    // it. That difference is the gap that the value returns have to fill.
    const double bruto = Acerto("VALOR_BRUTO");
    PessoaJuridica(bruto + 1234.56);
    // A value return already stored takes 200 of the gap, so the preset must offer the remainder
    // and not the whole difference. Quantity and unit value are 0 because such a return has no
    // heads.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_DEVOLUCAO (ID_ACERTO_DEVOLUCAO, ID_ACERTO, ID_ESPECIE_GADO, TIPO, "
                           "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) VALUES (900, 403, 1, 'V', 0, 0, 200)"));
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        w.SpeedButton13->Click();
        Valor(w, "DESCRICAO_TIPO", QStringLiteral("Valor"));
        w.DBGrid5ColExit(&Coluna(w, "DESCRICAO_TIPO"));
        EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
        // The preset is 1234.56 - 200 = 1034.56. It comes out of subtracting doubles, hence the
        // tolerance instead of an exact comparison.
        EXPECT_NEAR(w.Q_Devolucao->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat(), 1034.56, 1e-9);
        // On a value return the total is typed by hand and the quantity is locked.
        EXPECT_TRUE(Coluna(w, "QUANTIDADE").ReadOnly);
        EXPECT_FALSE(Coluna(w, "VALOR_TOTAL").ReadOnly);
        w.Q_Devolucao->Cancel();
        // The gap is still open: leaving is refused until a value return makes it up.
        w.B_Sair->Click();
        // With the preset row cancelled, 200 is returned against a gap of 1234.56, so the window
        // must stay open.
        EXPECT_FALSE(w.ModalLoopStep());
        // The stored return is raised to the full 1234.56. Without this the window could not be
        // left when the action ends.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_DEVOLUCAO SET VALOR_TOTAL = 1234.56 WHERE ID_ACERTO_DEVOLUCAO = 900"));
    });
}

// The cases share one window, so each must also leave the dataset in a state from which the next
// row can be started.
TEST_F(ItemFaturamentoDevolucao, RowsThatCannotBeReturnedAreRefusedAndAnEmptyRowIsDroppedSilently)
{
    struct Caso
    {
        const char* nome;
        int especie;
        double quantidade;
        double unitario;
        QString mensagem; // empty: dropped without a word
    };
    // A 0 stands for a column not filled in. Each case after the first has one thing wrong with
    // it, so the expected message points to a single check.
    const Caso casos[] = {
        {"empty row", 0, 0, 0, QString()},
        {"species the producer did not invoice", 3, 2, 100,
         QStringLiteral("Atenção!\rEspécie não lançada no Recebimento de Gado. Verifique!")},
        {"unknown species", 77, 2, 100, QStringLiteral("Espécie não Cadastrada!")},
        {"inactive species", 4, 2, 100, QStringLiteral("Atenção! Esta espécie TOURO está inativado no sistema!")},
        {"no heads", 1, 0, 100, QStringLiteral("A Quantidade tem que ser maior que Zero")},
        {"no unit value", 1, 2, 0, QStringLiteral("O Valor Unitário tem que ser maior que Zero")},
        {"no species", 0, 2, 100, QStringLiteral("Espécie não informada!")},
    };
    // Species 4 is made inactive before the window opens, for the case that expects TOURO to be
    // refused.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ESPECIE_GADO SET ATIVO = 0 WHERE ID_ESPECIE_GADO = 4"));
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            dialogs.Clear();
            w.SpeedButton13->Click();
            Valor(w, "ID_ESPECIE_GADO", c.especie);
            Valor(w, "QUANTIDADE", c.quantidade);
            Valor(w, "VALOR_UNITARIO", c.unitario);
            bool postada = false;
            // Leaving the species column and posting share one try, since either may be the step
            // that refuses. The test fixes which message appears, not at which of the two steps.
            try {
                w.DBGrid5ColExit(&Coluna(w, "ID_ESPECIE_GADO"));
                postada = Posta(w);
            } catch (const platform::Abort&) {
            }
            // Even the empty row must not count as posted: it ends in an Abort too, but one
            // without a dialog.
            EXPECT_FALSE(postada);
            EXPECT_EQ(dialogs.Texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
            // Some refusals leave the row in insert and others have already dropped it, so Cancel
            // is called only where there is still a row to drop.
            if (w.Q_Devolucao->State() != db::DataSetState::Browse)
                w.Q_Devolucao->Cancel();
            EXPECT_TRUE(w.Q_Devolucao->IsEmpty());
        }
    });
    EXPECT_EQ(Devolucoes(), 0);
}

// Each case removes a single requirement and leaves the others in place, so the message must name
// exactly that one. The row must not even be started: the dataset stays in browse.
TEST_F(ItemFaturamentoDevolucao, AddingAReturnNeedsTheCompanysSettingsTheProducerAsCustomerAndAnInvoice)
{
    struct Caso
    {
        const char* nome;
        QString tira;  // what the case takes away
        QString repoe; // puts it back
        QString mensagem;
    };
    // The new value is put in as text and not bound, so the same pattern can write NULL or a
    // number.
    const QString parametro = QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET %1 = %2 WHERE CODIGO_EMPRESA = 1");
    // The middle part common to four messages. The first one, put together, reads "Categoria
    // Devolução NF Entrada não parametrizada! Verifique em parâmetros Compra Gado Aba Faturamento
    // - Categoria."
    const QString categoria = QStringLiteral(" não parametrizada! Verifique em parâmetros Compra Gado Aba Faturamento - ");
    const Caso casos[] = {
        {"entry category", parametro.arg(QStringLiteral("CATEGORIA_DEVOLUCAO_ENTRADA"), QStringLiteral("NULL")),
         parametro.arg(QStringLiteral("CATEGORIA_DEVOLUCAO_ENTRADA"), QStringLiteral("5")),
         QStringLiteral("Categoria Devolução NF Entrada") + categoria + QStringLiteral("Categoria.")},
        {"exit category", parametro.arg(QStringLiteral("CATEGORIA_DEVOLUCAO_SAIDA"), QStringLiteral("NULL")),
         parametro.arg(QStringLiteral("CATEGORIA_DEVOLUCAO_SAIDA"), QStringLiteral("51")),
         QStringLiteral("Categoria Devolução NF Saída") + categoria + QStringLiteral("Categoria.")},
        {"nature inside the state", parametro.arg(QStringLiteral("NATUREZA_DEV_DENTRO_ESTADO"), QStringLiteral("NULL")),
         parametro.arg(QStringLiteral("NATUREZA_DEV_DENTRO_ESTADO"), QStringLiteral("5201")),
         QStringLiteral("Natureza Operação Devolução Dentro Estado") + categoria + QStringLiteral("Natureza Operação.")},
        {"nature outside the state", parametro.arg(QStringLiteral("NATUREZA_DEV_FORA_ESTADO"), QStringLiteral("NULL")),
         parametro.arg(QStringLiteral("NATUREZA_DEV_FORA_ESTADO"), QStringLiteral("6201")),
         QStringLiteral("Natureza Operação Devolução Fora Estado") + categoria + QStringLiteral("Natureza Operação.")},
        {"customer", QStringLiteral("UPDATE TARVO_FIN.CLIENTE SET ID_ENTIDADE = NULL WHERE CODIGO_CLIENTE = 10003"),
         QStringLiteral("UPDATE TARVO_FIN.CLIENTE SET ID_ENTIDADE = 1003 WHERE CODIGO_CLIENTE = 10003"),
         QStringLiteral("O Pecuarista precisa ser configurado como Cliente, Verifique o Cadastro de Entidades!")},
        {"lots", QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO_LOTE = 403"),
         QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) VALUES (403, 403, 403)"),
         QStringLiteral("Operação não Permitida!\rPara Prosseguir Inclua os Lotes neste Acerto.")},
        {"producer invoice",
         QStringLiteral("UPDATE TARVO_PEC.ACERTO_NOTA_FISCAL SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE ID_ACERTO = 403"),
         QStringLiteral("UPDATE TARVO_PEC.ACERTO_NOTA_FISCAL SET SEQUENCIAL_NOTA_ENTRADA = 403 WHERE ID_ACERTO = 403"),
         QStringLiteral("Necessário informar a nota fiscal do produtor antes de informar a devolução !")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The requirement goes before the window opens, so each case starts a window that finds it
        // missing from the beginning.
        db.exec(c.tira);
        Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
            dialogs.Clear();
            // The Abort is swallowed because what counts is the dialog and the state afterwards,
            // whether or not the refusal throws.
            try {
                w.SpeedButton13->Click();
            } catch (const platform::Abort&) {
            }
            EXPECT_EQ(dialogs.Texts(), QStringList{c.mensagem});
            EXPECT_EQ(w.Q_Devolucao->State(), db::DataSetState::Browse);
        });
        // Put back once the window is closed. Later cases run with the values written here, so a
        // wrong value in repoe would disturb the cases that follow and not its own.
        db.exec(c.repoe);
    }
}

TEST_F(ItemFaturamentoDevolucao, ReturnsAddedToTheInvoiceGrowAndShrinkANaturalPersonsGrossAndNet)
{
    struct Caso
    {
        const char* nome;
        int soma;
        int pessoaJuridica;
        // The amount by which gross and net must grow: 3 heads at 1850.35 make 5551.05. It is 0
        // unless the parameter adds returns to the invoice and the settlement is a natural
        // person's.
        double acrescimo;
    };
    const Caso casos[] = {
        {"natural person, returns added to the invoice", 1, 0, 5551.05},
        {"natural person, returns on notes of their own", 0, 0, 0},
        {"legal entity", 1, 1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET SOMA_DEVOLUCAO_NOTA_ENTRADA = :S WHERE CODIGO_EMPRESA = 1"),
                {{QStringLiteral("S"), c.soma}});
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ACERTO_PESSOA_JURIDICA = :P WHERE ID_ACERTO = 403"),
                {{QStringLiteral("P"), c.pessoaJuridica}});
        // Both values are read again for each case, after the settings are changed and before the
        // window opens, so they are the figures that the deletion has to bring back.
        const double bruto = Acerto("VALOR_BRUTO");
        const double liquido = Acerto("VALOR_LIQUIDO");
        // Other demo rows may hold notes already: only what the returns make counts.
        const auto notasDevolucao = [this] {
            // Three counts are added up: entry notes of type 'D', exit notes, and settlements that
            // point to a return note. The last one catches a link left on the settlement after its
            // note is gone.
            return Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE TIPO = 'D'")) +
                   Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA")) +
                   Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE SEQ_NOTA_SAIDA_DEVOLUCAO "
                                        "IS NOT NULL OR SEQ_NOTA_ENTRADA_DEVOLUCAO IS NOT NULL"));
        };
        const auto notasAntes = notasDevolucao();
        Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
            // The grey of 240, 240, 240 is the background of a locked field. It must be absent
            // while there is no return, present after the first one and gone again after the last.
            EXPECT_FALSE(w.cbDevolucaoFinanceira->palette().color(QPalette::Base) == QColor(240, 240, 240));
            Digita(w, 1, 3, 1850.35);
            EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
            // Leaving the unit value posted the row and started the next one.
            ASSERT_EQ(w.Q_Devolucao->State(), db::DataSetState::Insert);
            w.Q_Devolucao->Cancel();
            EXPECT_EQ(Devolucoes(), 1);
            // The total was not typed, so 5551,05 shows that it was worked out as 3 x 1850.35. The
            // comma appears because the number is turned into text inside the query.
            EXPECT_EQ(db.value(QStringLiteral("SELECT TIPO || '/' || VALOR_TOTAL FROM TARVO_PEC.ACERTO_DEVOLUCAO")).toString(),
                      QStringLiteral("C/5551,05"));
            EXPECT_DOUBLE_EQ(Acerto("VALOR_BRUTO"), bruto + c.acrescimo);
            EXPECT_DOUBLE_EQ(Acerto("VALOR_LIQUIDO"), liquido + c.acrescimo);
            // The same figure is checked in the window's own row. A window holding the old gross
            // value while in edit could write it back over the new one.
            EXPECT_DOUBLE_EQ(w.Campo(QStringLiteral("VALOR_BRUTO")).toDouble(), bruto + c.acrescimo);
            EXPECT_EQ(w.Acerto().State(), db::DataSetState::Edit);
            EXPECT_FALSE(db.database().InTransaction());
            // The first return locks the financial treatment.
            EXPECT_EQ(w.cbDevolucaoFinanceira->palette().color(QPalette::Base), QColor(240, 240, 240));
            EXPECT_DOUBLE_EQ(w.Q_Devolucao->FieldByName(QStringLiteral("TOTAL_DEVOLUCAO"))->AsFloat(), 5551.05);

            // The natural person's return notes were only generated: they go with the last return.
            try {
                // An Abort leaving the action would lose the reason shown to the user. Here it is
                // turned into a failure that carries the dialog texts, and the checks below still
                // run.
                w.SpeedButton14->Click();
            } catch (const platform::Abort&) {
                ADD_FAILURE() << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
            }
            EXPECT_EQ(Devolucoes(), 0);
            // The comparison is with the count taken before the window opened, so it holds for all
            // three cases, whichever notes the return had made.
            EXPECT_EQ(notasDevolucao(), notasAntes);
            EXPECT_DOUBLE_EQ(Acerto("VALOR_BRUTO"), bruto);
            EXPECT_DOUBLE_EQ(Acerto("VALOR_LIQUIDO"), liquido);
            EXPECT_TRUE(w.Q_Devolucao->IsEmpty());
            EXPECT_FALSE(w.cbDevolucaoFinanceira->palette().color(QPalette::Base) == QColor(240, 240, 240));
        });
    }
}

TEST_F(ItemFaturamentoDevolucao, ANaturalPersonsSettlementGetsItsReturnNotesLosesThemAndGoesLeavingNoRowThatNamesIt)
{
    // The note numbers are kept outside the action because they are needed after the window is
    // left, when the settlement they are read from no longer exists.
    QVariant saida, entrada;
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        Digita(w, 1, 2, 1500);
        w.Q_Devolucao->Cancel();
        saida = Acerto("SEQ_NOTA_SAIDA_DEVOLUCAO");
        entrada = Acerto("SEQ_NOTA_ENTRADA_DEVOLUCAO");
        // Both notes must exist here. Acerto gives 0 for NULL, and with a 0 the search at the end
        // would look for the wrong number and prove nothing.
        ASSERT_GT(saida.toDouble(), 0);
        ASSERT_GT(entrada.toDouble(), 0);
        // The order matters: the return goes first and takes its notes along, then the lot is
        // removed, which leaves the settlement empty and lets it be deleted on leaving.
        w.SpeedButton14->Click();
        EXPECT_EQ(Devolucoes(), 0);
        // Without its lot the settlement goes when the window is left.
        w.SpeedButton6->Click();
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = 403")), 0);
    });
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(F_FaturamentoDetalhe->Q_Acerto->IsEmpty());
    sqlite3* banco = db.session().engine()->handle();
    // Each pair is a column name and a value looked for under it: the settlement, its two return
    // notes, and entry note 403, which is the settlement's own invoice. The list needs pairs of
    // one type, hence 403.0 and not 403.
    for (const auto& [coluna, valor] : {std::pair{"ID_ACERTO", 403.0}, std::pair{"SEQUENCIAL_NOTA_SAIDA", saida.toDouble()},
                                        std::pair{"SEQUENCIAL_NOTA_ENTRADA", entrada.toDouble()},
                                        std::pair{"SEQUENCIAL_NOTA_ENTRADA", 403.0}})
        EXPECT_EQ(LinhasQueCitam(banco, coluna, valor).join(QLatin1Char('\n')).toStdString(), "") << coluna;
}

TEST(DevolucaoDivergente, AmountsAreWrittenWithEightSignificantDigitsAndTwoDecimals)
{
    // The number is first cut to eight significant digits, then shown with two decimals.
    // 1234567.891 becomes 1234567.9 and is written 1.234.567,90, while 12345678.9 becomes 12345679
    // and ends in ,00. With nine digits before the comma, 123456789 no longer fits and turns to
    // exponent form.
    const std::pair<double, const char*> casos[] = {
        {3799.5, "3.799,50"},          {-3799.5, "-3.799,50"},        {0.005, "0,01"},
        {1234567.891, "1.234.567,90"}, {12345678.9, "12.345.679,00"}, {123456789, "1,2345679E+008"},
    };
    for (const auto& [valor, texto] : casos)
        EXPECT_EQ(ValorMensagemDevolucao(valor), QString::fromUtf8(texto)) << valor;
}

TEST(DevolucaoDivergente, OnlyALegalEntitysGrossBelowItsInvoicesThatMissesByACentIsDivergent)
{
    struct Caso
    {
        const char* nome;
        double notas, devolvido, bruto, funrural;
        bool divergente;
    };
    // The gap is invoices - returned - (gross + Funrural), rounded to cents. For the first case it
    // is 95000 - 13799.5 - 81200.5 = 0. With 13799.496 returned 0.004 is left, which rounds to
    // nothing, and with 13799.49 a whole cent is left. A gross value of 0 is not checked at all,
    // although the difference would be 95000.
    const Caso casos[] = {
        {"returns cover the gap", 95000, 13799.5, 80000, 1200.5, false},
        {"the gap to the cent after rounding", 95000, 13799.496, 80000, 1200.5, false},
        {"a cent short", 95000, 13799.49, 80000, 1200.5, true},
        {"no gross value", 95000, 0, 0, 0, false},
        {"gross value at the invoices", 95000, 0, 95000, 0, false},
    };
    // An empty message is how the function reports that nothing diverges, so the test looks at
    // whether there is a text and not at its wording.
    for (const Caso& c : casos)
        EXPECT_EQ(!MensagemDevolucaoDivergente(c.notas, c.devolvido, c.bruto, c.funrural).isEmpty(), c.divergente)
            << c.nome;
}

TEST_F(ItemFaturamentoDevolucao, ALegalEntitySettlementWhoseReturnsMissTheGapIsHeldWithTheWholeAccount)
{
    PessoaJuridica(95000);
    // With this parameter at 2 the settlement's Funrural counts on the side of the gross value;
    // further down it is set to 1 and no longer counts.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET DESTACA_FUNRURAL_NOTA = 2 WHERE CODIGO_EMPRESA = 1"));
    // The account to expect is 95000 - (80000 + 1200.50) - 10000 = 3799.50, with the 10000 coming
    // from the return inserted next.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET VALOR_BRUTO = 80000, VALOR_FUNRURAL = 1200.5 WHERE ID_ACERTO = 403"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_DEVOLUCAO (ID_ACERTO_DEVOLUCAO, ID_ACERTO, ID_ESPECIE_GADO, TIPO, "
                           "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) VALUES (900, 403, 1, 'V', 0, 0, 10000)"));
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        EXPECT_DOUBLE_EQ(w.ValorFunruralDestacado(403), 1200.5);
        // The settlement is taken out of edit first, so that finding it in edit after the check
        // proves that the check put it back for the user to correct.
        w.Acerto().Cancel();
        EXPECT_TRUE(w.ValorDevolucaoDivergente());
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("Atenção!\rValor da Devolução Divergente!\r\rValor NF Pessoa Jurídica(+): 95.000,00\r"
                                 "Valor Bruto do Acerto(-):81.200,50\rValor Devolvido(-): 10.000,00\r"
                                 "Valor Divergente:3.799,50\r\rPor favor ajuste o valor da Devolução."));
        EXPECT_EQ(dialogs.Records().last().caption, QStringLiteral("Atenção"));
        EXPECT_EQ(w.Acerto().State(), db::DataSetState::Edit);
        // Without the separate Funrural the gross value falls short by that much more.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET DESTACA_FUNRURAL_NOTA = 1 WHERE CODIGO_EMPRESA = 1"));
        EXPECT_DOUBLE_EQ(w.ValorFunruralDestacado(403), 0);
        // The account is now 95000 - 80000 - 10000 = 5000, which is the earlier 3799.50 plus the
        // Funrural of 1200.50.
        EXPECT_TRUE(w.ValorDevolucaoDivergente());
        EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("Valor Divergente:5.000,00\r")));
        // Leaving is refused with the same account, in edit; a return making up the gap lets it go.
        w.Acerto().Cancel();
        dialogs.Clear();
        w.B_Sair->Click();
        EXPECT_FALSE(w.ModalLoopStep());
        EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("Valor Divergente:5.000,00\r")));
        EXPECT_EQ(w.Acerto().State(), db::DataSetState::Edit);
        // 15000 is the whole of 95000 - 80000. It fits because the parameter still stands at 1;
        // with the Funrural counted the return would be too large by 1200.50.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_DEVOLUCAO SET VALOR_TOTAL = 15000 WHERE ID_ACERTO_DEVOLUCAO = 900"));
    });
}

TEST_F(ItemFaturamentoDevolucao, APostOrDeleteFailingAtAnyStatementLeavesTheSettlementItsNotesAndFundsAsTheyWere)
{
    // Returns added to the invoice, and the state funds on the settlement's gross value.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET SOMA_DEVOLUCAO_NOTA_ENTRADA = 1, DESCONTAR_FUNDEINFRA = 1, "
                           "ALIQUOTA_FUNDEINFRA = 1.5, FUNDESA_CALCULAR = 1, VALOR_FUNDESA_CABECA = 2 "
                           "WHERE CODIGO_EMPRESA = 1"));
    const double bruto = Acerto("VALOR_BRUTO");
    // The rate of 1.5 % in cents: the base times 1.5 is already the amount in cents, so it is
    // rounded there and divided by 100. A base of 1000.50 gives 1500.75, rounded 1501, thus 15.01.
    auto fundeinfra = [](double base) { return std::round(base * 1.5) / 100; };
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        // The rates were set by SQL, so the funds are worked out once here. This stored amount is
        // the starting point that failed attempts must keep and the final deletion must restore.
        w.CalculaFundos();
        ASSERT_DOUBLE_EQ(Acerto("VALOR_FUNDEINFRA"), fundeinfra(bruto));
        {
            SCOPED_TRACE("post");
            FalhaEmCadaComando(
                w,
                [&] {
                    // The fields are set and the row is posted directly, not through Digita.
                    // Digita would go on to start another row, and its ASSERT would end the helper
                    // without the failure reaching the loop as an exception.
                    w.SpeedButton13->Click();
                    Valor(w, "ID_ESPECIE_GADO", 1);
                    Valor(w, "QUANTIDADE", 3);
                    Valor(w, "VALOR_UNITARIO", 1850.35);
                    w.Q_Devolucao->Post();
                },
                0);
        }
        // The helper may end through a clean run or through a failure after the commit. In both
        // cases exactly one return must be stored, with gross value and fund raised together.
        EXPECT_EQ(Devolucoes(), 1);
        EXPECT_DOUBLE_EQ(Acerto("VALOR_BRUTO"), bruto + 5551.05);
        EXPECT_DOUBLE_EQ(Acerto("VALOR_FUNDEINFRA"), fundeinfra(bruto + 5551.05));
        // A failure past the commit may have left the list unread, as closing and showing the window again would.
        w.Q_Devolucao->Close();
        w.Q_Devolucao->Open();
        ASSERT_EQ(w.Q_Devolucao->RecordCount(), 1);
        {
            SCOPED_TRACE("delete");
            // The starting count is now 1, so a failed deletion is one that still finds the return
            // in place.
            FalhaEmCadaComando(w, [&] { w.SpeedButton14->Click(); }, 1);
        }
        EXPECT_EQ(Devolucoes(), 0);
        EXPECT_DOUBLE_EQ(Acerto("VALOR_BRUTO"), bruto);
        EXPECT_DOUBLE_EQ(Acerto("VALOR_FUNDEINFRA"), fundeinfra(bruto));
    });
}

TEST_F(ItemFaturamentoDevolucao, AReturnByHeadOnTheDemoSettlementBringsBothReturnNotesToTheDocumentList)
{
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        // Two heads at 3150.80 make 6301.60, the amount both notes must show. Species 2 is the one
        // described as VACA further down.
        Digita(w, 2, 2, 3150.8);
        w.Q_Devolucao->Cancel();
        EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
        ASSERT_EQ(Devolucoes(), 1);
        w.PageControl1->SetActivePage(w.TabSheetDevolucoes);
        EXPECT_EQ(w.Q_Devolucao->FieldByName(QStringLiteral("DESCRICAO_ESPECIE"))->AsString(), QStringLiteral("VACA"));
        EXPECT_EQ(w.Q_Devolucao->FieldByName(QStringLiteral("DESCRICAO_UNIDADE_MEDIDA"))->AsString(),
                  QStringLiteral("Quilograma"));
        EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("ItemFaturamentoDevolucao.png")));
    });
    // Back in the settlement window: the natural person's entry and exit return notes, worth the return.
    db::Query& notas = *F_FaturamentoDetalhe->Q_ExibeNF;
    QStringList devolucoes;
    for (notas.First(); !notas.Eof(); notas.Next())
        if (notas.FieldByName(QStringLiteral("TIPO_NOTA"))->AsString() == QLatin1String("D"))
            devolucoes << notas.FieldByName(QStringLiteral("ENTRADASAIDA"))->AsString() + QLatin1Char('/') +
                              notas.FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayText();
    // Sorted because the order of the list is not under test; "E" then comes before "S".
    devolucoes.sort();
    EXPECT_EQ(devolucoes, (QStringList{QStringLiteral("E/6.301,60"), QStringLiteral("S/6.301,60")}));
}

// The same return and the same note are tried twice, and between the two the situation of the
// electronic note alone changes, from 'A' to 'D'. That isolates it as what allows or forbids the
// change.
TEST_F(ItemFaturamentoDevolucao, AnAuthorisedReturnNoteFixesTheReturnsOneInTypingDoesNot)
{
    // Returned heads go on the settlement's invoice: the exit note is the only return note.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET SOMA_DEVOLUCAO_NOTA_ENTRADA = 1 WHERE CODIGO_EMPRESA = 1"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_DEVOLUCAO (ID_ACERTO_DEVOLUCAO, ID_ACERTO, ID_ESPECIE_GADO, TIPO, "
                           "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) VALUES (900, 403, 1, 'C', 3, 100, 300)"));
    // The next three inserts and updates form a chain that must agree: the settlement points to
    // exit note 901, which points to electronic note 951, whose situation decides. Number 55 is
    // the one quoted in the message.
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, SEQUENCIAL_NOTA, EMITENTE) "
                           "VALUES (951, 'A', 901, 0)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
                           "ESPECIE, SITUACAO, VALOR_TOTAL, ID_NOTA_FISCAL) VALUES (901, 1, 55, '1', 'NFE', 'G', 300, 951)"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET SEQ_NOTA_SAIDA_DEVOLUCAO = 901 WHERE ID_ACERTO = 403"));
    const QString impressa = QStringLiteral("A NF de Devolução (55) já foi impressa, portanto não pode ser ");
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        ASSERT_EQ(w.Q_Devolucao->RecordCount(), 1);
        w.Q_Devolucao->Edit();
        Valor(w, "QUANTIDADE", 2);
        EXPECT_FALSE(Posta(w));
        EXPECT_EQ(dialogs.LastText(), impressa + QStringLiteral("alterada."));
        // A post refused for this reason drops the edit, unlike the failed checks on a new row:
        // the dataset is back in browse and the quantity shows the stored 3 again.
        EXPECT_EQ(w.Q_Devolucao->State(), db::DataSetState::Browse);
        EXPECT_DOUBLE_EQ(w.Q_Devolucao->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat(), 3);
        EXPECT_THROW(w.SpeedButton14->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), impressa + QStringLiteral("excluída."));
        EXPECT_EQ(Devolucoes(), 1);

        // Still in typing, the note takes the change, and goes with the last return.
        db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 951"));
        dialogs.Clear();
        w.Q_Devolucao->Edit();
        Valor(w, "QUANTIDADE", 2);
        EXPECT_TRUE(Posta(w));
        // No total was typed and no column exit was run, so 200 shows that the post itself works
        // it out again as 2 x 100.
        EXPECT_EQ(db.value(QStringLiteral("SELECT VALOR_TOTAL FROM TARVO_PEC.ACERTO_DEVOLUCAO")).toDouble(), 200);
        w.SpeedButton14->Click();
        EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
        EXPECT_EQ(Devolucoes(), 0);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 901")), 0);
        // The link must be cleared with the note, or the settlement would point to a row that has
        // gone.
        EXPECT_TRUE(db.value(QStringLiteral("SELECT SEQ_NOTA_SAIDA_DEVOLUCAO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403"))
                        .isNull());
    });
}

TEST_F(ItemFaturamentoDevolucao, TheSpeciesSearchOffersTheActiveSpeciesOnlyWhileARowIsTyped)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ESPECIE_GADO SET ATIVO = 0 WHERE ID_ESPECIE_GADO = 4"));
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        ModalDriver pesquisa;
        QStringList oferecidas;
        pesquisa.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                oferecidas << d.Query->FieldByName(QStringLiteral("Espécie"))->AsString();
            // Species 2 is picked in the list, and the checks after the search expect its code and
            // its description in the row being typed.
            ASSERT_TRUE(d.Query->Locate(QStringLiteral("Código"), 2));
            d.B_OK->Click();
        });
        // Not while browsing, nor from another column.
        w.DBGrid5->ClickCellButton(Coluna(w, "ID_ESPECIE_GADO"));
        w.SpeedButton13->Click();
        w.DBGrid5->ClickCellButton(Coluna(w, "ID_ESPECIE_GADO"));
        EXPECT_EQ(pesquisa.Pending(), 1);
        // Clicking the button is not enough: the species column must also be the selected one
        // while the row is in insert.
        w.DBGrid5->SetSelectedIndex(Coluna(w, "ID_ESPECIE_GADO").Index());
        w.DBGrid5->ClickCellButton(Coluna(w, "ID_ESPECIE_GADO"));
        EXPECT_EQ(pesquisa.Pending(), 0);
        oferecidas.sort();
        // TOURO is species 4, made inactive above, so it must be missing from the names offered.
        EXPECT_EQ(oferecidas, (QStringList{QStringLiteral("BOI"), QStringLiteral("NOVILHA"), QStringLiteral("VACA")}));
        EXPECT_EQ(w.Q_Devolucao->FieldByName(QStringLiteral("ID_ESPECIE_GADO"))->AsInteger(), 2);
        EXPECT_EQ(w.Q_Devolucao->FieldByName(QStringLiteral("DESCRICAO_ESPECIE"))->AsString(), QStringLiteral("VACA"));
        // After the choice the selection moves on to the quantity, the next thing to type.
        EXPECT_EQ(w.DBGrid5->SelectedIndex(), Coluna(w, "QUANTIDADE").Index());
        w.Q_Devolucao->Cancel();
    });
}

TEST_F(ItemFaturamentoDevolucao, AClosedSettlementsReturnsCannotBeTypedOver)
{
    // The return is inserted by SQL because the window offers no way to add one to settlement 404:
    // its add button is disabled.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_DEVOLUCAO (ID_ACERTO_DEVOLUCAO, ID_ACERTO, ID_ESPECIE_GADO, TIPO, "
                           "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) VALUES (900, 404, 1, 'C', 3, 100, 300)"));
    Edita(404, false, [&](TF_ItemFaturamentoDetalhe& w) {
        ASSERT_EQ(w.Q_Devolucao->RecordCount(), 1);
        EXPECT_FALSE(w.SpeedButton13->Enabled());
        // The dataset itself must refuse, not just the button, since typing in the grid would put
        // the row in edit without any button being pressed.
        EXPECT_THROW(w.Q_Devolucao->Edit(), platform::Abort);
        EXPECT_EQ(w.Q_Devolucao->State(), db::DataSetState::Browse);
    });
}

} // namespace
