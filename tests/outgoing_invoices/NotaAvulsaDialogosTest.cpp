// The tax-line, referenced-document and container dialogs of a manual note, opened from the
// header of the demo's note 7001 (company 2, Mato Grosso, to client 7001 in the same state).
#include "NotaAvulsaDemo.h"

#include "framework/TF_PesquisaGlobal.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Container.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Documentos_Referenciados.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Tributacao.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QRadioButton>

namespace {

using namespace Qt::StringLiterals;

// CODIGO_TIPO_TRIBUTACAO of each item of the "Tipo" group.
constexpr int kTipos[] = {1, 2, 3, 5};

// ImpostoDebitado takes a rate in percent and a base: 18 on 1000.05 is 180.009, which rounds to
// 180.01. Ties go to the even hundredth, so 10 on 0.45, or 4.5 hundredths, gives 0.04. The case of
// 0.35 guards against rounding the raw binary product, which would fall to 0.03.
TEST(ImpostoDebitado, RoundsTheProductToWholeHundredthsWithTiesToEven)
{
    const struct
    {
        double aliquota, base, valor;
    } casos[] = {
        {18, 1000.05, 180.01},
        {10, 0.25, 0.02}, // 2.5 hundredths: down to the even 2
        {10, 0.35, 0.04}, // 3.5 hundredths, though the binary product lies just below it
        {10, 0.45, 0.04},
        {1.5, 2460, 36.9},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ImpostoDebitado(c.aliquota, c.base), c.valor) << c.aliquota << " x " << c.base;
}

// Adds to the prepared header the way down to the tax-line dialog and two small helpers. Its
// campo, which takes a query, hides the inherited one that reads from the list, so tests here must
// name the dataset they mean.
class NotaAvulsaDialogos : public NotaAvulsaAbas
{
protected:
    // A new tax line of note 7001 in the dialog.
    void novaLinha(const std::function<void(TF_Nota_Avulsa_Detalhe_Tributacao&, db::Query&)>& acao)
    {
        abreComEmitidas(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
            // Proves that the dialog came up. Without it a button that opened nothing would skip
            // acao, and the test would pass with none of its checks run.
            bool aberto = false;
            // Registered inside the header's own handler, while the header is up, and before the
            // click that opens the dialog.
            modal.On<TF_Nota_Avulsa_Detalhe_Tributacao>([&](TF_Nota_Avulsa_Detalhe_Tributacao& t) {
                aberto = true;
                // The dialog edits the new row of the header's own Q_Tributacao, so acao can write
                // a field there and watch the dialog's controls react.
                acao(t, *d.Q_Tributacao);
                // acao may have closed the dialog itself, and then there is nothing left to leave.
                if (t.isVisible())
                    t.B_Sair->Click();
            });
            d.B_Adiciona_Trib->Click();
            EXPECT_TRUE(aberto);
        });
    }
    static db::Field* campo(db::Query& q, const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); }
    // Screenshots go beside the test executable, whatever the working directory is.
    static QString tela(const char* nome) { return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(nome)); }
};

TEST_F(NotaAvulsaDialogos, TheTypeOfTaxationLabelsTheBaseAndOpensOrZeroesRateAndValue)
{
    // item is the position in the radio group and kTipos turns it into the stored code, so item 3
    // is code 5. In these cases the corresponding rate opens for taxes 1 and 2 on every item but
    // the first, and stays shut for tax 6.
    const struct
    {
        int imposto, item;
        const char* rotulo;
        bool aliquota, valor, correspondente;
    } casos[] = {
        {6, 0, "Base Cálculo", true, true, false},  {6, 1, "Valor Isentas", false, false, false},
        {6, 2, "Valor Outras", false, false, false}, {1, 3, "Base Cálculo", false, true, true},
        {1, 1, "Valor Isentas", false, false, true}, {2, 2, "Valor Outras", false, false, true},
        {2, 0, "Base Cálculo", true, true, false},
    };
    novaLinha([&](TF_Nota_Avulsa_Detalhe_Tributacao& t, db::Query& q) {
        for (const auto& c : casos) {
            SCOPED_TRACE(testing::Message() << "imposto " << c.imposto << ", item " << c.item);
            campo(q, "CODIGO_TIPO_IMPOSTO")->AsInteger = c.imposto;
            // The amounts are put back to non-zero values for each case, so a zero found below was
            // written by this click and not left by the case before.
            campo(q, "ALIQUOTA")->AsFloat = 12;
            campo(q, "IMPOSTO_DEBITADO")->AsFloat = 50;
            campo(q, "ALIQUOTA_ICMS_CORRESP")->AsFloat = 7;
            campo(q, "CODIGO_TIPO_TRIBUTACAO")->AsInteger = kTipos[c.item];
            // The handler is called directly after the code is written to the field, so each case
            // starts from the stored value and not from a button.
            t.DezoveDBRadioGroup2Click();
            EXPECT_EQ(t.lblBase->Caption(), QString::fromUtf8(c.rotulo));
            EXPECT_EQ(t.DBEdit5->Enabled(), c.aliquota);
            EXPECT_EQ(t.DBEdit2->Enabled(), c.valor);
            EXPECT_EQ(t.DBEdit6->Enabled(), c.correspondente);
            // Locked and zeroed are not the same: item 3 disables the rate but must leave its 12
            // in place, while items 1 and 2 set both rate and value to 0.
            const bool zerados = c.item == 1 || c.item == 2;
            EXPECT_EQ(campo(q, "ALIQUOTA")->AsFloat(), zerados ? 0 : 12);
            EXPECT_EQ(campo(q, "IMPOSTO_DEBITADO")->AsFloat(), zerados ? 0 : 50);
            // Where it does not apply, the corresponding rate is emptied to null and not set to 0.
            EXPECT_EQ(campo(q, "ALIQUOTA_ICMS_CORRESP")->IsNull(), !c.correspondente);
        }
    });
}

TEST_F(NotaAvulsaDialogos, ATaxTypeOtherThanOneTakesSubstitutionAway)
{
    novaLinha([&](TF_Nota_Avulsa_Detalhe_Tributacao& t, db::Query& q) {
        // Tax 1 is set and its exit run first, so that the fourth button can be clicked and code 5
        // is in place before the tax changes.
        campo(q, "CODIGO_TIPO_IMPOSTO")->AsInteger = 1;
        t.DBEdit3Exit();
        t.DezoveDBRadioGroup2->Buttons(3)->click();
        EXPECT_EQ(campo(q, "CODIGO_TIPO_TRIBUTACAO")->AsInteger(), 5);
        campo(q, "CODIGO_TIPO_IMPOSTO")->AsInteger = 6;
        t.DBEdit3Exit();
        // Disabling the button is not enough, because the row already holds code 5; the exit must
        // also move it back to code 1, or the line would keep a type its tax does not allow.
        EXPECT_FALSE(t.DezoveDBRadioGroup2->Buttons(3)->isEnabled());
        EXPECT_EQ(campo(q, "CODIGO_TIPO_TRIBUTACAO")->AsInteger(), 1);
        // The description of a type a note may carry by hand; none for the types of the items.
        EXPECT_FALSE(campo(q, "DESCRICAO_TIPO_IMPOSTO")->AsString().isEmpty());
        campo(q, "CODIGO_TIPO_IMPOSTO")->AsInteger = 2;
        t.DBEdit3Exit();
        EXPECT_TRUE(campo(q, "DESCRICAO_TIPO_IMPOSTO")->IsNull());
    });
}

TEST_F(NotaAvulsaDialogos, TheRateOnABaseGivesTheValueAndAnUntaxedLineLocksTheRate)
{
    novaLinha([&](TF_Nota_Avulsa_Detalhe_Tributacao& t, db::Query& q) {
        campo(q, "BASE_CALCULO")->AsFloat = 1000.05;
        campo(q, "ALIQUOTA")->AsFloat = 18;
        t.DBEdit5Exit();
        // 18 percent of 1000.05 is 180.009, so the field shows that the dialog rounds to
        // hundredths as ImpostoDebitado does.
        EXPECT_DOUBLE_EQ(campo(q, "IMPOSTO_DEBITADO")->AsFloat(), 180.01);
        // Code 3 is the third item of the group, an untaxed one: leaving the group locks the rate
        // and clears the rate and value computed just above.
        campo(q, "CODIGO_TIPO_TRIBUTACAO")->AsInteger = 3;
        t.DezoveDBRadioGroup2Exit();
        EXPECT_TRUE(t.DBEdit5->ReadOnly());
        EXPECT_EQ(campo(q, "ALIQUOTA")->AsFloat(), 0);
        EXPECT_EQ(campo(q, "IMPOSTO_DEBITADO")->AsFloat(), 0);
        // A base of 0 leaves a typed value alone.
        campo(q, "BASE_CALCULO")->AsFloat = 0;
        campo(q, "IMPOSTO_DEBITADO")->AsFloat = 9.99;
        // With a base of 0 a computed value would be 0 and would wipe out the typed 9.99, so the
        // exit has to skip the calculation.
        t.DBEdit5Exit();
        EXPECT_DOUBLE_EQ(campo(q, "IMPOSTO_DEBITADO")->AsFloat(), 9.99);
        // From here on the line is filled in as a taxed one, running each field's exit in turn,
        // for the picture; the saving of the screenshot is what gets checked. Nature 5101 is
        // accepted because the note stays within the state.
        t.Show();
        campo(q, "CODIGO_TIPO_TRIBUTACAO")->AsInteger = 1;
        campo(q, "CODIGO_NATUREZA_OPERACAO")->AsInteger = 5101;
        t.DBEdit1Exit();
        campo(q, "CODIGO_TIPO_IMPOSTO")->AsInteger = 6;
        t.DBEdit3Exit();
        campo(q, "BASE_CALCULO")->AsFloat = 2460;
        campo(q, "ALIQUOTA")->AsFloat = 1.5;
        t.DezoveDBRadioGroup2Exit();
        t.DBEdit5Exit();
        t.HabilitaDesabilita();
        EXPECT_TRUE(ui::SaveScreenshot(t, tela("NotaAvulsaTributacaoDialogo.png")));
    });
}

// The company is in Mato Grosso, so the note's state decides which natures fit: EX takes 7101 and
// refuses 5101 and 6101, the home state refuses 6101, and SP takes 6101 and refuses 5101. Code
// 9999 tests a nature that does not exist.
TEST_F(NotaAvulsaDialogos, TheNatureMustFitTheWayOfTheNote)
{
    const struct
    {
        const char* uf;
        int natureza;
        const char* erro; // empty: accepted
    } casos[] = {
        {"EX", 7101, ""},
        {"EX", 6101, "Não pode utilizar esta Natureza de Operação, pois não é Exportação/Importação !"},
        {"EX", 5101, "Não pode utilizar esta Natureza de Operação, pois não é Exportação/Importação !"},
        {"MT", 6101, "Não pode utilizar esta Natureza de Operação, pois não é de Dentro do Estado!"},
        {"SP", 5101, "Não pode utilizar esta Natureza de Operação, pois não é Fora do Estado!"},
        {"SP", 6101, ""},
        {"MT", 9999, "Natureza de Operação inexistente !"},
    };
    novaLinha([&](TF_Nota_Avulsa_Detalhe_Tributacao& t, db::Query& q) {
        for (const auto& c : casos) {
            SCOPED_TRACE(testing::Message() << c.uf << " " << c.natureza);
            // The state is changed in the table while the header and the dialog are open, so the
            // exit has to look it up there each time it runs.
            db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET UF = '%1' WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s.arg(QLatin1String(c.uf)));
            // Emptied before each case, so that a name found afterwards was filled in by this
            // exit, and a refused nature can be shown to leave it null.
            campo(q, "NOME_NATUREZA_OPERACAO")->Clear();
            campo(q, "CODIGO_NATUREZA_OPERACAO")->AsInteger = c.natureza;
            dialogs.Clear();
            // An empty text has the terminating zero as its first character, so this is true for
            // the cases that expect a refusal.
            if (*c.erro) {
                EXPECT_THROW(t.DBEdit1Exit(), platform::Abort);
                EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.erro));
                EXPECT_TRUE(campo(q, "NOME_NATUREZA_OPERACAO")->IsNull());
            } else {
                t.DBEdit1Exit();
                EXPECT_EQ(dialogs.Count(), 0);
                // The name is expected in capitals, whatever its case in the table.
                EXPECT_EQ(campo(q, "NOME_NATUREZA_OPERACAO")->AsString(),
                          db.value(u"SELECT UPPER(NOME) FROM TARVO_MAT.NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO = %1"_s.arg(c.natureza)).toString());
            }
        }
    });
}

TEST_F(NotaAvulsaDialogos, AContainerIsTypedWithItsTypeFromTheList)
{
    abreComEmitidas(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        bool aberto = false;
        modal.On<TF_Nota_Avulsa_Detalhe_Container>([&](TF_Nota_Avulsa_Detalhe_Container& c) {
            aberto = true;
            EXPECT_EQ(c.Caption(), u"Detalhes Container"_s);
            EXPECT_EQ(c.cbTipoContainer->count(), 4);
            db::Query& q = *d.Q_Container;
            // The values are written to the dataset and read back from the controls below, which
            // shows that the dialog is bound to the header's container row.
            q.FieldByName(u"NUMERO_OS"_s)->AsString = u"OS-7001"_s;
            q.FieldByName(u"NUMERO_CONTAINER"_s)->AsString = u"MSKU1234565"_s;
            q.FieldByName(u"TIPO_CONTAINER"_s)->AsString = u"40RF"_s;
            EXPECT_EQ(c.edtNumeroContainer->Text(), u"MSKU1234565"_s);
            // The row stores the code 40RF, while the list shows the description that belongs to
            // it.
            EXPECT_EQ(c.cbTipoContainer->currentText(), u"Container 40 pés Refrigerado"_s);
            EXPECT_TRUE(ui::SaveScreenshot(c, tela("NotaAvulsaContainerDialogo.png")));
            c.B_Grava->Click();
            // No message means that the row passed the checks for order number, container number
            // and type that run when it is posted.
            EXPECT_EQ(dialogs.Texts(), QStringList{});
        });
        d.b_add_container->Click();
        EXPECT_TRUE(aberto);
        // An assertion that stops here, because the two reads below need a current row.
        ASSERT_FALSE(d.Q_Container->IsEmpty());
        EXPECT_EQ(d.Q_Container->FieldByName(u"TIPO_CONTAINER"_s)->AsString(), u"40RF"_s);
        EXPECT_EQ(d.Q_Container->FieldByName(u"NUMERO_CONTAINER"_s)->AsString(), u"MSKU1234565"_s);
    });
}

} // namespace

namespace {

// The referenced-document dialog opened by the header of note 7001, whose client is entity 7001.
class NotaAvulsaDocumentosReferenciados : public NotaAvulsaDialogos
{
protected:
    // The invoices are dated 2, 30 and 31 days back, to fall inside, on the edge of and just
    // outside the search period. The fourth, 7274, is one day old but belongs to note 7001 itself.
    // They go in after the base has loaded the demo and chosen company 2.
    void SetUp() override
    {
        NotaAvulsaDialogos::SetUp();
        // Two outgoing documents of the client, and the note's own document, which is never offered.
        db.exec(uR"(INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, CODIGO_EMPRESA, NUMERO_NOTA, SERIE,
  ESPECIE, DATA_EMISSAO, TIPO_DOCUMENTO, CATEGORIA, ID_ENTIDADE_DEST)
SELECT D.K, D.NOTA, 2, D.NUM, '1', 'NFe', TRUNC(SYSDATE) - D.DIAS, 1, 701, 7001
  FROM (SELECT 7271 K, 7271 NOTA, 91 NUM, 2 DIAS FROM DUAL
        UNION ALL SELECT 7272, 7272, 92, 30 FROM DUAL
        UNION ALL SELECT 7273, 7273, 93, 31 FROM DUAL
        UNION ALL SELECT 7274, 7001, 1, 1 FROM DUAL) D)"_s);
    }
    void dialogo(const std::function<void(TF_Nota_Avulsa_Detalhe_Documentos_Referenciados&)>& acao)
    {
        // antes is still 0 here, so referencias returns the plain row count; from then on it
        // returns just the rows added since. The baseline holds for one call of dialogo in a test,
        // as a second would subtract the first one's count.
        antes = referencias();
        abreComEmitidas(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
            bool aberto = false;
            modal.On<TF_Nota_Avulsa_Detalhe_Documentos_Referenciados>([&](TF_Nota_Avulsa_Detalhe_Documentos_Referenciados& r) {
                aberto = true;
                acao(r);
                // A confirmed dialog has closed itself; one that refused or failed is still open
                // and is cancelled here.
                if (r.isVisible())
                    r.bCancelar->Click();
            });
            d.b_add_documento->Click();
            EXPECT_TRUE(aberto);
            // The header's save before the dialog and the dialog's own unit both end here: nothing
            // is left open on the connection, whether the references went in or not.
            EXPECT_FALSE(db.session().InTransaction());
            // The header's list must have been read again after the dialog. With one reference in
            // the demo and one added, referencias is 1 and antes is 1, so two rows are expected.
            EXPECT_EQ(d.Q_NotaSaidaDocumentos->RecordCount(), referencias() + antes);
        });
    }
    // The references the dialog wrote (the demo note has one already).
    int referencias()
    {
        return conta(u"SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s) - antes;
    }
    int antes = 0;
    // Walks the list to its end and leaves the cursor there, so a caller that needs a certain row
    // has to locate it afterwards.
    static QList<int> listados(TF_Nota_Avulsa_Detalhe_Documentos_Referenciados& r)
    {
        QList<int> ids;
        for (r.Q_Documentos->First(); !r.Q_Documentos->Eof(); r.Q_Documentos->Next())
            ids << r.Q_Documentos->FieldByName(u"ID_NOTA_FISCAL"_s)->AsInteger();
        return ids;
    }
    // Ticks a row as the grid's check column would, posting it so that the confirmation can read
    // it. If the row is missing, the assertion leaves this helper but not the test that called it.
    static void marca(TF_Nota_Avulsa_Detalhe_Documentos_Referenciados& r, int id)
    {
        ASSERT_TRUE(r.Q_Documentos->Locate(u"ID_NOTA_FISCAL"_s, id));
        r.Q_Documentos->Edit();
        r.Q_Documentos->FieldByName(u"SELECIONAR"_s)->AsInteger = 1;
        r.Q_Documentos->Post();
    }
};

TEST_F(NotaAvulsaDocumentosReferenciados, TheListHoldsTheClientsDocumentsOfThePeriodButNeverTheNoteItself)
{
    dialogo([&](TF_Nota_Avulsa_Detalhe_Documentos_Referenciados& r) {
        EXPECT_TRUE(r.RBNotaSaida->Checked());
        EXPECT_FALSE(r.pnlChave->isVisibleTo(&r));
        EXPECT_EQ(r.EdtEntidade->Text(), u"7001"_s);
        EXPECT_EQ(r.LblCategoria->Caption(), u"<Todas>"_s);
        r.blocaliza->Click();
        // Checked with contains and not as an exact list, so other outgoing documents in the demo
        // do not matter.
        const QList<int> saida = listados(r);
        EXPECT_TRUE(saida.contains(7271));
        EXPECT_TRUE(saida.contains(7272)); // 30 days back: the first day of the period
        EXPECT_FALSE(saida.contains(7273));
        // The date and the client would both let this document in, so its link to the note being
        // edited is what must keep it out.
        EXPECT_FALSE(saida.contains(7274));
        for (r.Q_Documentos->First(); !r.Q_Documentos->Eof(); r.Q_Documentos->Next())
            EXPECT_EQ(r.Q_Documentos->FieldByName(u"SELECIONAR"_s)->AsInteger(), 0);
        // Choosing the incoming notes reads the list at once, without another click on blocaliza.
        r.RBNotaEntrada->click();
        EXPECT_EQ(listados(r), QList<int>{7261});
        EXPECT_TRUE(ui::SaveScreenshot(r, tela("NotaAvulsaDocumentosReferenciados.png")));
        // Nothing checked: refused, nothing written.
        dialogs.Clear();
        r.bConfirmar->Click();
        EXPECT_EQ(dialogs.LastText(), u"Selecione ao menos um documento para Confirmar a Inserção de Documentos Referenciados"_s);
        EXPECT_EQ(referencias(), 0);
        marca(r, 7261);
        dialogs.Clear();
        r.bConfirmar->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{});
        // A non-zero modal result is how the dialog reports that it has closed; a refusal leaves
        // it at 0.
        EXPECT_NE(r.ModalResult(), 0); // closed
    });
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_SAIDA = 7001 "
                    "AND ID_NOTA_FISCAL_REFERENCIADA = 7261"_s), 1);
}

TEST_F(NotaAvulsaDocumentosReferenciados, AThirdPartysKeyMustHaveFortyFourCharacters)
{
    const QString chave = u"51261233456789000149550010000004561000004561"_s;
    // The refused keys below are made by taking one character off this key or adding one, so it
    // has to be 44 long for them to be 43 and 45.
    ASSERT_EQ(chave.length(), 44);
    dialogo([&](TF_Nota_Avulsa_Detalhe_Documentos_Referenciados& r) {
        r.rdbTerceiro->click();
        EXPECT_TRUE(r.pnlChave->isVisibleTo(&r));
        EXPECT_FALSE(r.gridDocumentos->isVisibleTo(&r));
        // Three blanks count as no key at all and get their own message. The key with a trailing
        // blank is refused, so the length is taken without trimming.
        const struct
        {
            QString chave;
            const char* aviso;
        } recusas[] = {{u"   "_s, "Informe uma chave de acesso para Confirmar a Inserção de Documentos Referenciados"},
                       {chave.left(43), "Chave de Acesso deve possuir 44 dígitos"},
                       {chave + u" "_s, "Chave de Acesso deve possuir 44 dígitos"}};
        for (const auto& c : recusas) {
            r.edtChaveAcesso->SetText(c.chave);
            dialogs.Clear();
            r.bConfirmar->Click();
            EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.aviso));
            EXPECT_EQ(r.ModalResult(), 0);
            EXPECT_EQ(referencias(), 0);
        }
        r.edtChaveAcesso->SetText(chave);
        r.bConfirmar->Click();
        EXPECT_NE(r.ModalResult(), 0); // closed
    });
    // A third party's document is stored with its key and without the number of a referenced
    // invoice, which is how this query finds it.
    EXPECT_EQ(db.value(u"SELECT CHAVE_ACESSO FROM TARVO_MAT.NOTA_SAIDA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_SAIDA = 7001 "
                       "AND ID_NOTA_FISCAL_REFERENCIADA IS NULL"_s)
                  .toString(),
              chave);
}

TEST_F(NotaAvulsaDocumentosReferenciados, AFailureOnTheSecondRowLeavesNoReferenceAndShowsTheError)
{
    dialogo([&](TF_Nota_Avulsa_Detalhe_Documentos_Referenciados& r) {
        r.blocaliza->Click();
        marca(r, 7271);
        marca(r, 7272);
        // The key the second row will draw is taken already.
        const int proxima = db.value(u"SELECT TARVO_MAT.SQ_NOTA_SAIDA_DOCUMENTO.NEXTVAL FROM DUAL"_s).toInt();
        // Reading the sequence used up proxima, so the first marked row draws proxima + 1 and the
        // second proxima + 2, the key taken here. The blocking row belongs to note 7002 and so
        // does not count in referencias.
        db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, SEQUENCIAL_NOTA_SAIDA, "
                "CHAVE_ACESSO) VALUES (%1, 7002, 'X')"_s.arg(proxima + 2));
        dialogs.Clear();
        r.bConfirmar->Click();
        EXPECT_TRUE(dialogs.LastText().startsWith(u"Problemas ao Inserir Documentos Referenciados\r"_s)) << dialogs.LastText().toStdString();
        // A longer text than the fixed opening shows that the database's own error follows it.
        EXPECT_GT(dialogs.LastText().length(), QStringLiteral("Problemas ao Inserir Documentos Referenciados\r").length());
        EXPECT_EQ(r.ModalResult(), 0);
        // The first row had gone in without trouble, so zero shows that both inserts are one unit
        // and that the failure of the second undid the first.
        EXPECT_EQ(referencias(), 0);
    });
}

} // namespace
