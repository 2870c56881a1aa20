// The invoices of a legal entity's settlement on demo settlement 403: the rules of a posted row,
// the entry invoice the database makes of it, deleting a row with its payable titles, and the
// invoice dialog with its species lines.
#include "FaturamentoDetalheFixture.h"
#include "support/ModalDriver.h"

#include "framework/DigitosVerificadores.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalheNotasFiscais.h"
#include "settlement/TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The same fourteen digits as the tax id SetUp stores with its punctuation in the rural property.
// The key rule compares the two, so changing one alone makes the valid complements of these tests
// fail.
const QString kCnpj = QStringLiteral("12345678000195");

// A 44-digit key of Mato Grosso do Sul for January 2024, model 55, with its check digit.
QString Chave(const QString& cnpj, int serie, int numero)
{
    // The body has to reach 43 digits: 6 + 14 (tax id) + 2 + 3 (series) + 9 (number) + 9. The
    // padding widens short values but never cuts long ones, so a tax id of another length or a
    // number above 999999999 would shift what follows. Series 1 and number 7403 become "001" and
    // "000007403".
    const QString corpo = QStringLiteral("502401") + cnpj + QStringLiteral("55") +
                          QStringLiteral("%1").arg(serie, 3, 10, QLatin1Char('0')) +
                          QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QStringLiteral("112345678");
    // The check digit is worked out over the finished body and goes last, as the 44th digit.
    return corpo + DigitoModulo11(corpo, 9, false);
}

// Shared ground of the invoice tests: SetUp shapes settlement 403, Complemento fills a row that
// would be accepted, and the three counters read the tables themselves. A test takes the counters
// before and after an action, so it sees what reached the database and not just what the window's
// datasets hold.
class NotasFiscaisAcerto : public FaturamentoDetalheDemo
{
protected:
    void SetUp() override
    {
        // The updates below alter rows that already exist, so the demo data has to be in place
        // first.
        FaturamentoDetalheDemo::SetUp();
        // 403 as a legal entity's settlement of 1,000.00 whose invoice row is the producer's 600.00
        // invoice; its entry invoice keeps the demo's two payment lines and their titles.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ACERTO_PESSOA_JURIDICA = 1, VALOR_BRUTO = 1000, "
                               "VALOR_FUNRURAL = 0 WHERE ID_ACERTO = 403"));
        // The row takes 600 of the gross 1000, which leaves exactly 400 for complements or own
        // notes. The limits tried in the posting test, 400 accepted and 400.01 refused, rest on
        // these two figures.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_NOTA_FISCAL SET TIPO_NOTA = 'J', VALOR = 600, "
                               "ID_NOTA_FISCAL_PRODUTOR = 403, NUMERO_NOTA = 7403, ESPECIE = 'NFP', SERIE = '1' "
                               "WHERE ID_ACERTO = 403"));
        // Stored with dots, slash and dash on purpose: the key carries bare digits, so the
        // comparison has to ignore the punctuation. The refusal message expected further down
        // shows this value without it.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PROPRIEDADE_RURAL SET CNPJ_PROPRIEDADE = '12.345.678/0001-95' "
                               "WHERE ID_PROPRIEDADE_RURAL = (SELECT ID_PROPRIEDADE_RURAL FROM TARVO_PEC.ACERTO "
                               "WHERE ID_ACERTO = 403)"));
    }

    // A complement row as the dialog leaves it, before the case changes it.
    static void Complemento(db::Query& n, double valor)
    {
        // Leaves the dataset in insert state with nothing written; the caller must follow with
        // Post or Cancel.
        n.Insert();
        n.FieldByName(QStringLiteral("TIPO_NOTA"))->AsString = QStringLiteral("C");
        n.FieldByName(QStringLiteral("NUMERO_NOTA"))->AsInteger = 1;
        n.FieldByName(QStringLiteral("ESPECIE"))->AsString = QStringLiteral("NFe");
        n.FieldByName(QStringLiteral("SERIE"))->AsString = QStringLiteral("1");
        n.FieldByName(QStringLiteral("VALOR"))->AsFloat = valor;
        n.FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime = QDateTime(QDate(2024, 1, 15), QTime());
        // The key is built from the same series 1 and number 1 as the fields above, and from the
        // property's tax id, so the row agrees with its key until a case alters one of them.
        n.FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString = Chave(kCnpj, 1, 1);
        // Category 2 is a complement category, shown by the dialog as "Complemento de Compra de
        // Gado". Category 1 is refused for a complement, as one of the cases below checks.
        n.FieldByName(QStringLiteral("CATEGORIA_COMPLEMENTO"))->AsInteger = 2;
    }

    // Counts by entry invoice, so titles made for a complement's own entry invoice are not
    // included. Linhas, by contrast, counts payment lines of the whole settlement.
    int Titulos() const
    {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));
    }
    int Linhas() const
    {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 403"));
    }
    // A row that was inserted in the dataset but not posted is not counted here, which is how a
    // refused post is told from a written one.
    int Notas() const
    {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_NOTA_FISCAL WHERE ID_ACERTO = 403"));
    }
};

TEST_F(NotasFiscaisAcerto, APostedRowPassesItsRulesInOrderOrIsRefusedWithItsMessage)
{
    using Campos = std::function<void(db::Query&)>;
    // Makes a step that sets one field, later, on whatever dataset it is handed. It captures by
    // copy because the step outlives this call; the name is kept as a bare pointer, so it must be
    // a string literal. An empty QVariant sets the field to null.
    auto valor = [](const char* nome, const QVariant& v) -> Campos {
        return [=](db::Query& n) { n.FieldByName(QLatin1String(nome))->Value = v; };
    };
    // One refusal: a single change to an otherwise valid row, and the message it must give. When a
    // case needs other data in the database, "antes" sets it and "depois" must put it back,
    // because the following cases and the accepted post at the end run on the same settlement.
    struct Caso
    {
        const char* nome;
        Campos altera;
        QString mensagem;
        const char* antes = nullptr; // SQL run before the case and undone after it
        const char* depois = nullptr;
    };
    const QString kSemValor = QStringLiteral(
        "Atenção! Não existe valor para ser gerado Nota de Complemento ou Nota Própria! A somatória dos valores "
        "das notas lançadas já atingiu o valor bruto do acerto!");
    // The first case gives 600 + 400.01 = 1000.01 against a gross of 1000. In the second, a return
    // of 50 lifts the limit to 1050 and 600 + 450.01 = 1050.01 is again one cent over. The value 0
    // case stays below the limit, so it gets as far as the rule on the value itself. In the tax id
    // case series and number still match, leaving the tax id as the one difference.
    const Caso casos[] = {
        {"past the gross value by a cent", valor("VALOR", 400.01), kSemValor},
        {"returns widen the limit by their value", valor("VALOR", 450.01), kSemValor,
         "INSERT INTO TARVO_PEC.ACERTO_DEVOLUCAO (ID_ACERTO_DEVOLUCAO, ID_ACERTO, ID_ESPECIE_GADO, QUANTIDADE, "
         "VALOR_UNITARIO, TIPO, VALOR_TOTAL) VALUES (9001, 403, 1, 1, 50, 'C', 50)",
         "DELETE FROM TARVO_PEC.ACERTO_DEVOLUCAO WHERE ID_ACERTO_DEVOLUCAO = 9001"},
        {"no producer invoice row yet", [](db::Query&) {},
         QStringLiteral("Atenção! Não é possível lançar uma Nota de Complemento ou Nota Própria sem antes cadastrar "
                        "uma Nota de Terceiro! "),
         "UPDATE TARVO_PEC.ACERTO_NOTA_FISCAL SET TIPO_NOTA = 'P' WHERE ID_ACERTO = 403",
         "UPDATE TARVO_PEC.ACERTO_NOTA_FISCAL SET TIPO_NOTA = 'J' WHERE ID_ACERTO = 403"},
        {"producer row without its invoice", valor("TIPO_NOTA", QStringLiteral("J")),
         QStringLiteral("Nota Fiscal do Produtor não informada!")},
        {"number 0", valor("NUMERO_NOTA", 0), QStringLiteral("Informar o número da Nota Fiscal!")},
        {"no species", valor("ESPECIE", QVariant()), QStringLiteral("Informar a Espécie da Nota Fiscal!")},
        {"no series", valor("SERIE", QVariant()), QStringLiteral("Informar a Série da Nota Fiscal!")},
        {"value 0", valor("VALOR", 0), QStringLiteral("Informar o valor total da Nota Fiscal!")},
        {"NF-e without key", valor("CHAVE_ACESSO", QVariant()),
         QStringLiteral("A chave de acesso deve ser informada quando nota for complementar ou terceiro e espécie "
                        "for NFe! ")},
        {"key of another tax id", valor("CHAVE_ACESSO", Chave(QStringLiteral("99999999000191"), 1, 1)),
         QStringLiteral("O CNPJ: 99999999000191 informado na chave de acesso diverge do CNPJ/CPF cadastrado na "
                        "Propriedade rural ou Entidade: 12345678000195 !")},
        {"complement without category", valor("CATEGORIA_COMPLEMENTO", QVariant()),
         QStringLiteral("Operação não permitida! Para o Tipo de Nota \"Terceiro Complemento\" é obrigatório "
                        "informar a Categoria Entrada. Por favor verifique.")},
        {"category that is no complement's", valor("CATEGORIA_COMPLEMENTO", 1),
         QStringLiteral("Atenção! Categoria não localizada. Verifique se a categoria está ativa e se é uma "
                        "categoria de complemento!")},
    };
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        db::Query& n = *w.Q_AcertoNotaFiscal;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            if (c.antes)
                db.exec(QString::fromUtf8(c.antes));
            // 400 brings the total exactly to the gross value, which is allowed, so a refusal can
            // come only from the change made on the next line or from the data set up by the case.
            Complemento(n, 400);
            c.altera(n);
            // Emptied so that a message left by the previous case cannot satisfy the check below.
            dialogs.Clear();
            EXPECT_THROW(n.Post(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), c.mensagem);
            // A refused post leaves the row pending in the dataset. Cancel discards it, so the
            // next case starts from a fresh insert and the count stays at the one producer row.
            n.Cancel();
            EXPECT_EQ(Notas(), 1);
            if (c.depois)
                db.exec(QString::fromUtf8(c.depois));
        }
        // Up to the gross value: written, with its entry invoice in typing; the row being posted is not
        // counted twice when it is posted again.
        Complemento(n, 400);
        n.Post();
        const QVariant linha = n.FieldByName(QStringLiteral("ID_ACERTO_NOTA_FISCAL"))->Value();
        // Follows the chain from the settlement row to its entry invoice and on to that invoice's
        // fiscal note. The joins are inner ones, so a missing link yields no row and fails the
        // comparison as surely as a wrong value. "D/400/1" reads as status D, total 400 and the
        // complement mark set.
        EXPECT_EQ(db.value(QStringLiteral("SELECT NF.SITUACAO || '/' || NE.VALOR_TOTAL || '/' || NE.COMPLEMENTO "
                                          "FROM TARVO_PEC.ACERTO_NOTA_FISCAL A JOIN TARVO_MAT.NOTA_ENTRADA NE ON "
                                          "NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA JOIN "
                                          "TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL "
                                          "WHERE A.ID_ACERTO_NOTA_FISCAL = :L"),
                           {{QStringLiteral("L"), linha}})
                      .toString(),
                  QStringLiteral("D/400/1"));
        // If the stored row were added to itself the sum would be 600 + 400 + 400 = 1400, above
        // the gross of 1000, and this second post would be refused.
        n.Edit();
        n.Post();
        EXPECT_EQ(Notas(), 2);
    });
}

TEST_F(NotasFiscaisAcerto, TheSeriesOfAKeyLosesItsLeadingZeros)
{
    // All zeros keep one digit, so "000" gives "0" and not an empty series; zeros that are not
    // leading stay, as in "010" to "10"; a series with letters passes through unchanged.
    const struct
    {
        const char* trecho;
        const char* serie;
    } casos[] = {{"001", "1"}, {"010", "10"}, {"000", "0"}, {"890", "890"}, {"A1B", "A1B"}};
    for (const auto& c : casos) {
        // The prefix is 22 characters long, so the series sits at characters 23 to 25, and the 19
        // after it complete the 44. The tail is the same for all the series: the check digit is
        // not recomputed here.
        const QString chave = QStringLiteral("5024011234567800019555") + QLatin1String(c.trecho) +
                              QStringLiteral("0000074031123456789");
        EXPECT_EQ(SerieDaChave(chave), QLatin1String(c.serie)) << c.trecho;
    }
}

TEST_F(NotasFiscaisAcerto, AProducerRowGoesAfterItsLiveComplementWithItsTitlesAndLines)
{
    // Inserted with plain SQL, past the dataset and its posting rules, so that the test starts
    // with a complement already in place.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, ESPECIE, SERIE, "
        "NUMERO_NOTA, DATA_EMISSAO, VALOR, CATEGORIA_COMPLEMENTO) VALUES (9001, 403, 'C', 'NFP', '1', 5, "
        "TRUNC(SYSDATE), 100, 2)"));
    // The insert alone does not go through the window, so the procedure is called to give row 9001
    // its entry invoice. The cancellation further down finds the fiscal note through that link.
    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_ACERTO.GERA_ACERTO_NOTA_FISCAL(403, 9001); END;"));
    // Asserted and not merely expected: with no titles to begin with, the zero counts at the end
    // would prove nothing.
    ASSERT_EQ(Titulos(), 2);
    // The rows' titles go with them, below the net value.
    AceitaTitulosMenores();
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        db::Query& n = *w.Q_AcertoNotaFiscal;
        ASSERT_EQ(n.RecordCount(), 2);
        // The button works on the current row, and with two rows listed the cursor has to be put
        // on the producer's before the click.
        ASSERT_TRUE(n.Locate(QStringLiteral("TIPO_NOTA"), QStringLiteral("J")));
        EXPECT_THROW(w.btnExcluiNFPJ->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Atenção! Operação não permitida, primeiro exclua as Notas "
                                                     "Terceiro Complemento ou Própria!"));
        // The refusal must come before anything is removed: rows, titles and payment lines all
        // keep their counts.
        EXPECT_EQ(Notas(), 2);
        EXPECT_EQ(Titulos(), 2);
        EXPECT_EQ(Linhas(), 2);

        // Once the complement's NF-e is cancelled the producer row goes, its titles and lines with it.
        db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = (SELECT "
                               "NE.ID_NOTA_FISCAL FROM TARVO_MAT.NOTA_ENTRADA NE JOIN TARVO_PEC.ACERTO_NOTA_FISCAL "
                               "A ON A.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA WHERE "
                               "A.ID_ACERTO_NOTA_FISCAL = 9001)"));
        ASSERT_TRUE(n.Locate(QStringLiteral("TIPO_NOTA"), QStringLiteral("J")));
        w.btnExcluiNFPJ->Click();
        // Counts producer rows alone, since the cancelled complement stays in the settlement and
        // Notas would still find it. It is also the one record left in the window's list.
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_NOTA_FISCAL WHERE ID_ACERTO = 403 "
                                       "AND TIPO_NOTA = 'J'")),
                  0);
        EXPECT_EQ(Titulos(), 0);
        EXPECT_EQ(Linhas(), 0);
        EXPECT_EQ(n.RecordCount(), 1);
    });
}

TEST_F(NotasFiscaisAcerto, AWrittenOffTitleOrAFailingDeleteLeavesRowTitlesAndLines)
{
    const QVariant titulo = db.value(QStringLiteral(
        "SELECT SEQUENCIAL_TITULO_PAGAR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO_FORMA_PAGAMENTO = 4031"));
    // Writing off one of the two titles is enough to block the deletion of the row that both
    // belong to.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('20/02/2024', 'DD/MM/YYYY') "
                           "WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
            {{QStringLiteral("T"), titulo}});
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        // This refusal shows its message and returns without an exception, unlike the one for a
        // live complement, which ends in Abort. The message lists the title's key, four spaces and
        // the write-off date.
        w.btnExcluiNFPJ->Click();
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("Atenção!\r\rO Acerto não pode ser modificado. Existem títulos a pagar baixados.\r"
                                 "Chave     Data Baixa\r") +
                      titulo.toString() + QStringLiteral("    20/02/2024\r"));
        EXPECT_EQ(Notas(), 1);
        EXPECT_EQ(Titulos(), 2);
        EXPECT_EQ(Linhas(), 2);

        // The row's own delete fails after its lines and titles went: all of them come back.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                {{QStringLiteral("T"), titulo}});
        // Points the row's own delete at a table that does not exist. The write-off was cleared
        // just above, so the deletion gets past that rule and fails only at this last step.
        w.Upd_AcertoNotaFiscal->DeleteSQL =
            QStringLiteral("DELETE FROM TARVO_PEC.TABELA_INEXISTENTE WHERE ID = :OLD_ID_ACERTO_NOTA_FISCAL");
        EXPECT_THROW(w.btnExcluiNFPJClick(), platform::DatabaseError);
        // The lines and titles were already deleted when the error came, so these counts hold only
        // if the whole deletion is one transaction that is rolled back. The window's list must
        // keep its row too.
        EXPECT_EQ(Notas(), 1);
        EXPECT_EQ(Titulos(), 2);
        EXPECT_EQ(Linhas(), 2);
        EXPECT_EQ(w.Q_AcertoNotaFiscal->RecordCount(), 1);
    });
}

} // namespace

namespace {

using Dialogo = TF_ItemFaturamentoDetalheNotasFiscais;
using Especie = TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento;

// Writes to the dataset field and not through the control, so no exit or click handler runs by
// itself. The tests therefore call those handlers after setting a field whose rules they need. An
// empty value sets the field to null.
void Valor(db::Query& q, const char* nome, const QVariant& v)
{
    q.FieldByName(QLatin1String(nome))->Value = v;
}

TEST_F(NotasFiscaisAcerto, TheDialogsEnterAProducerInvoiceAndAComplementWithItsSpeciesLines)
{
    // Frees producer invoice 403: as long as a settlement row holds it, the search does not offer
    // it.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_NOTA_FISCAL WHERE ID_ACERTO = 403"));
    const double produtor = db.value(QStringLiteral("SELECT VALOR_TOTAL FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR "
                                                    "WHERE ID_NOTA_FISCAL_PRODUTOR = 403"))
                                .toDouble();
    // Leaves 1100 above the producer invoice: room for the complement of 1000 and for the later
    // one of 50, so the gross value rule does not get in the way of the species checks.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET VALOR_BRUTO = :V WHERE ID_ACERTO = 403"),
            {{QStringLiteral("V"), produtor + 1100}});
    // Not offered: a complement, a transit guide and an invoice another row took.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, ESPECIE, "
        "COMPLEMENTO, NUMERO_NOTA_FISCAL_PRODUTOR) SELECT 9000 + N, 403, DECODE(N, 2, 'GTA', 'NFP'), "
        "DECODE(N, 1, 1, 0), N FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL)"));
    // The row belongs to settlement 404, which shows that an invoice taken by another settlement
    // is left out as well.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, "
                           "ID_NOTA_FISCAL_PRODUTOR) VALUES (9100, 404, 'J', 9003)"));
    const QString kTotalDivergente = QStringLiteral(
        "Atenção! O Valor Total da Nota não confere com a soma do valor total lançado em Espécies que serão "
        "complementadas\rVerifique!");
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        // Handlers are registered before the click that opens their dialog, because that click
        // does not return until the dialog is closed. A dialog opened from within another gets its
        // handler inside the outer one.
        ModalDriver modal;
        // The producer's invoice, chosen in the search.
        QStringList oferecidas;
        modal.On<Dialogo>([&](Dialogo& d) {
            EXPECT_EQ(d.TipoNota(), QStringLiteral("J"));
            modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
                // Collects all that the search offers, to be compared after the dialog has closed
                // with the single expected invoice.
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                    oferecidas << p.Query->FieldByName(QStringLiteral("ID"))->AsString();
                ASSERT_TRUE(p.Query->Locate(QStringLiteral("ID"), 403));
                p.B_OK->Click();
            });
            d.spbPesquisaNota->Click();
            db::Query& n = d.Nota();
            EXPECT_EQ(n.FieldByName(QStringLiteral("NUMERO_NOTA"))->AsInteger(), 7403);
            EXPECT_EQ(n.FieldByName(QStringLiteral("ESPECIE"))->AsString(), QStringLiteral("NFP"));
            EXPECT_DOUBLE_EQ(n.FieldByName(QStringLiteral("VALOR"))->AsFloat, produtor);
            EXPECT_FALSE(d.pnlChave->isVisibleTo(&d));
            EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("ItemFaturamentoDetalheNotasFiscais.png")));
            d.B_Grava->Click();
        });
        w.btnIncluiNFPJ->Click();
        EXPECT_EQ(oferecidas, QStringList{QStringLiteral("403")});

        // Its complement of 1,000.00 over two species lines: 999.99 refused on save and on close.
        modal.On<Dialogo>([&](Dialogo& d) {
            db::Query& n = d.Nota();
            Valor(n, "TIPO_NOTA", QStringLiteral("C"));
            // Setting the type field does not apply its rules. This handler does: it fills in the
            // category with its description and the species, and shows the species group.
            d.rgTipoNotaClick();
            EXPECT_EQ(n.FieldByName(QStringLiteral("CATEGORIA_COMPLEMENTO"))->AsInteger(), 2);
            EXPECT_EQ(n.FieldByName(QStringLiteral("DESC_CATEGORIA_COMPLEMENTO"))->AsString(),
                      QStringLiteral("Complemento de Compra de Gado"));
            EXPECT_EQ(n.FieldByName(QStringLiteral("ESPECIE"))->AsString(), QStringLiteral("NFP"));
            EXPECT_TRUE(d.grpEspecies->isVisibleTo(&d));
            Valor(n, "NUMERO_NOTA", 55);
            Valor(n, "SERIE", QStringLiteral("1"));
            Valor(n, "VALOR", 1000);
            // 10 x 60 = 600 and 5 x 79.998 = 399.99, together 999.99: one cent short of the note's
            // 1000. The unit value has three decimals so that the product lands exactly there.
            const struct
            {
                int especie;
                double quantidade, unitario, total;
                const char* descricao;
            } linhas[] = {{1, 10, 60, 600, "BOI"}, {2, 5, 79.998, 399.99, "VACA"}};
            for (const auto& l : linhas) {
                modal.On<Especie>([&](Especie& e) {
                    db::Query& q = *e.MainTable;
                    EXPECT_EQ(q.FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat, 1);
                    Valor(q, "ID_ESPECIE_GADO", l.especie);
                    // Leaving the species field is what looks up its description, checked below as
                    // BOI or VACA.
                    e.edtEspecieExit();
                    Valor(q, "QUANTIDADE", l.quantidade);
                    Valor(q, "VALOR_UNITARIO", l.unitario);
                    e.CalculaValorTotalEspecie();
                    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO_ESPECIE"))->AsString(),
                              QLatin1String(l.descricao));
                    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat, l.total);
                    if (l.especie == 1) {
                        EXPECT_TRUE(
                            ui::SaveScreenshot(e, QStringLiteral("ItemFaturamentoDetalheNotasFiscaisEspecie.png")));
                    }
                    e.B_Grava->Click();
                });
                d.spbAdicionaEspecie->Click();
            }
            dialogs.Clear();
            // Saving stops with Abort, and the attempt to close leaves the dialog open, hence the
            // false from the loop step. Each gives the message once, which is why the expected
            // list holds it twice.
            EXPECT_THROW(d.B_Grava->Click(), platform::Abort);
            d.Close();
            EXPECT_FALSE(d.ModalLoopStep());
            EXPECT_EQ(dialogs.Texts(), (QStringList{kTotalDivergente, kTotalDivergente}));
            // The second line made 400.00.
            modal.On<Especie>([&](Especie& e) {
                // 5 x 80 = 400, and with the 600 of the first line the sum meets the note's 1000.
                Valor(*e.MainTable, "VALOR_UNITARIO", 80);
                e.CalculaValorTotalEspecie();
                e.B_Grava->Click();
            });
            // The change button opens the current line, so the cursor must stand on species 2, the
            // one that was short.
            ASSERT_TRUE(d.Q_EspecieComplemento->Locate(QStringLiteral("ID_ESPECIE_GADO"), 2));
            d.spbAlteraEspecie->Click();
            EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("ItemFaturamentoDetalheNotasFiscaisComplemento.png")));
            d.B_Grava->Click();
        });
        w.btnIncluiNFPJ->Click();

        // Both listed with their entry invoices; the complement's carries the two species items.
        db::Query& n = *w.Q_AcertoNotaFiscal;
        ASSERT_EQ(n.RecordCount(), 2);
        QStringList tipos;
        for (n.First(); !n.Eof(); n.Next()) {
            tipos << n.FieldByName(QStringLiteral("TIPO_NOTA_DESCRICAO"))->AsString() + QLatin1Char('/') +
                         n.FieldByName(QStringLiteral("SITUACAO"))->AsString();
            EXPECT_FALSE(n.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->IsNull());
        }
        EXPECT_EQ(tipos, (QStringList{QStringLiteral("Terceiro/Digitação"),
                                      QStringLiteral("Terceiro Complemento/Digitação")}));
        // Reads the items through the complement's entry invoice: two of them, 600 + 400 = 1000,
        // so the lines typed in the dialog were carried over to it.
        EXPECT_EQ(db.value(QStringLiteral(
                               "SELECT COUNT(*) || '/' || SUM(I.VALOR_TOTAL) FROM TARVO_PEC.ITEM_ESPECIE_NOTA I "
                               "JOIN TARVO_PEC.ACERTO_NOTA_FISCAL A ON A.SEQUENCIAL_NOTA_ENTRADA = "
                               "I.SEQUENCIAL_NOTA_ENTRADA WHERE A.ID_ACERTO = 403 AND A.TIPO_NOTA = 'C'"))
                      .toString(),
                  QStringLiteral("2/1000"));
        EXPECT_EQ(db.value(QStringLiteral("SELECT ESPECIE || '/' || MODELO_DOCUMENTO_FISCAL FROM "
                                          "TARVO_PEC.NOTA_FISCAL_PRODUTOR WHERE ID_NOTA_FISCAL_PRODUTOR = 403"))
                      .toString(),
                  QStringLiteral("NFP/4"));

        // "&Sair" leaves a complement whose lines do not add up without the check.
        modal.On<Dialogo>([&](Dialogo& d) {
            db::Query& q = d.Nota();
            Valor(q, "TIPO_NOTA", QStringLiteral("C"));
            d.rgTipoNotaClick();
            Valor(q, "NUMERO_NOTA", 56);
            Valor(q, "SERIE", QStringLiteral("1"));
            Valor(q, "VALOR", 50);
            modal.On<Especie>([&](Especie& e) {
                Valor(*e.MainTable, "ID_ESPECIE_GADO", 1);
                // The quantity is left at its initial 1, so the line totals 49.99 against the
                // note's 50. Saving or closing the window would bring up the message here; the
                // exit button must not.
                Valor(*e.MainTable, "VALOR_UNITARIO", 49.99);
                e.CalculaValorTotalEspecie();
                e.B_Grava->Click();
            });
            d.spbAdicionaEspecie->Click();
            dialogs.Clear();
            d.B_Sair->Click();
            EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
        });
        w.btnIncluiNFPJ->Click();
        // No handler may be left waiting: one left over would mean that a dialog expected above
        // never opened and its checks never ran.
        EXPECT_EQ(modal.Pending(), 0);
        w.PageControl1->SetActivePage(w.TabSheetPagamento);
        EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("ItemFaturamentoNotasFiscais.png")));
    });
}

} // namespace

namespace {

TEST_F(NotasFiscaisAcerto, NoteTypeModelAndKeySetSpeciesKeySeriesAndNumber)
{
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_NOTA_FISCAL WHERE ID_ACERTO = 403"));
    const QString chaveProdutor = Chave(kCnpj, 1, 7403);
    // Gives the producer's invoice a key of its own, so that there is something to bring back when
    // the model calls for one.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET CHAVE_ACESSO = :K "
                           "WHERE ID_NOTA_FISCAL_PRODUTOR = 403"),
            {{QStringLiteral("K"), chaveProdutor}});
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        ModalDriver modal;
        modal.On<Dialogo>([&](Dialogo& d) {
            db::Query& n = d.Nota();
            modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
                ASSERT_TRUE(p.Query->Locate(QStringLiteral("ID"), 403));
                p.B_OK->Click();
            });
            d.spbPesquisaNota->Click();
            // The producer invoice's key comes back with model 55 only.
            const struct
            {
                int modelo;
                const char* especie;
                bool chave;
            } modelos[] = {{5, "NFe", true}, {6, "NF", false}, {4, "NFP", false}, {1, "NFP", false}, {5, "NFe", true}};
            for (const auto& m : modelos) {
                SCOPED_TRACE(m.modelo);
                Valor(n, "MODELO_DOCUMENTO_FISCAL", m.modelo);
                d.RegrasModelo();
                EXPECT_EQ(n.FieldByName(QStringLiteral("ESPECIE"))->AsString(), QLatin1String(m.especie));
                EXPECT_EQ(n.FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString(),
                          m.chave ? chaveProdutor : QString());
                EXPECT_EQ(d.pnlChave->isVisibleTo(&d), m.chave);
            }
            // A typed key gives model, series without its zeros and number; a short one is refused.
            Valor(n, "CHAVE_ACESSO", Chave(kCnpj, 1, 123));
            d.edtChaveAcessoExit();
            EXPECT_EQ(n.FieldByName(QStringLiteral("SERIE"))->AsString(), QStringLiteral("1"));
            EXPECT_EQ(n.FieldByName(QStringLiteral("NUMERO_NOTA"))->AsInteger(), 123);
            Valor(n, "CHAVE_ACESSO", QStringLiteral("5024"));
            EXPECT_THROW(d.edtChaveAcessoExit(), platform::Abort);
            EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("Chave de Acesso deve possuir 44 dígitos")));
            // The plant's own note: NF-e, model 55 and the next entry-invoice number, none of them typed.
            Valor(n, "TIPO_NOTA", QStringLiteral("P"));
            d.rgTipoNotaClick();
            EXPECT_EQ(n.FieldByName(QStringLiteral("ESPECIE"))->AsString(), QStringLiteral("NFe"));
            EXPECT_EQ(n.FieldByName(QStringLiteral("MODELO_DOCUMENTO_FISCAL"))->AsInteger(), 5);
            // The next number depends on what the database already holds, so the test asks only
            // that one was given.
            EXPECT_GT(n.FieldByName(QStringLiteral("NUMERO_NOTA"))->AsInteger(), 0);
            EXPECT_FALSE(d.edtNumero->isEnabled());
            EXPECT_FALSE(d.edtSerie->isEnabled());
            EXPECT_EQ(d.grpEspecies->Caption(), QStringLiteral("Itens"));
            EXPECT_FALSE(d.pnlICMS->isVisibleTo(&d));
            d.B_Sair->Click();
        });
        w.btnIncluiNFPJ->Click();
        // The row was never saved and the settlement's own was deleted at the start, so leaving
        // the dialog must write nothing.
        EXPECT_EQ(Notas(), 0);
    });
}

TEST_F(NotasFiscaisAcerto, ProducerInvoicesAreLinkedAndUnlinkedOnlyWithoutLots)
{
    // These two buttons are tried on a settlement that is not a legal entity's, so the flag set by
    // SetUp is taken back.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ACERTO_PESSOA_JURIDICA = 0 WHERE ID_ACERTO = 403"));
    const QString vinculadas =
        QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR WHERE ID_ACERTO = 403");
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        // Both directions are refused while slaughtered lots exist. The two messages differ in
        // capitals and final punctuation, so they are compared separately, and the link to the
        // invoice must still be there afterwards.
        w.btnDesvinculaNFP->Click();
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Operação não permitida! \rExistem Lotes abatidos para este acerto."));
        w.btnVinculaNFP->Click();
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Operação não permitida! \rExistem Lotes Abatidos para este acerto!"));
        EXPECT_EQ(w.PageControl2->ActivePage(), w.TabSheetLotes);
        EXPECT_EQ(Conta(vinculadas), 1);

        // The lots are removed directly in the database with the window still open, and the same
        // buttons must now go through.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = 403"));
        w.btnDesvinculaNFP->Click();
        EXPECT_EQ(Conta(vinculadas), 0);
        EXPECT_TRUE(w.Q_NotaFiscalProdutor->IsEmpty());
        ModalDriver modal;
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            // This search names its key column "Chave", where the one of the invoice dialog calls
            // it "ID".
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Chave"), 403));
            p.B_OK->Click();
        });
        w.btnVinculaNFP->Click();
        EXPECT_EQ(Conta(vinculadas), 1);
        EXPECT_EQ(w.Q_NotaFiscalProdutor->RecordCount(), 1);
    });
}

TEST_F(NotasFiscaisAcerto, AnIvaRetentionOccurrenceStaysWhereTheCountryWithholdsIva)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.OCORRENCIA_ACERTO (ID_OCORRENCIA_ACERTO, ID_ACERTO, DATA, "
                           "CODIGO_OCORRENCIA, VALOR, ID_RETENCAO_IVA, ORIGEM) VALUES (9001, 403, TRUNC(SYSDATE), 1, "
                           "10, 77, 'A')"));
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        // The occurrences have to be loaded before the row can be located in them.
        w.AtivaOcorrencias();
        ASSERT_TRUE(w.Q_OcorrenciaAcerto->Locate(QStringLiteral("ID_OCORRENCIA_ACERTO"), 9001));
        // The check is called on its own, without a delete, so the row is still there for the
        // second call.
        EXPECT_NO_THROW(w.Q_OcorrenciaAcertoBeforeDelete());
        // Only the country code changes between the two calls. The window is not reopened, so the
        // check must go by the current setting, and the same occurrence is now refused.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CODIGO_PAIS_EMPRESA = 5860"));
        EXPECT_THROW(w.Q_OcorrenciaAcertoBeforeDelete(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Esta Ocorrência não pode ser excluida pois foi gerada "
                                                     "automaticamente pelo Cálculo de Retenção IVA!"));
    });
}

} // namespace
