// The cancel dialog of a manual note on the demo's issued note 7004 of company 2 (titles 7405 and
// 7406, electronic document 7004): the destination's entry note, the link, assets and titles,
// and the one unit of work.
#include "NotaAvulsaDemo.h"

#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Cancela.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>

namespace {

using namespace Qt::StringLiterals;

// Runs the cancellation of an outgoing note through its dialog and checks in the database that it
// either happens completely or leaves nothing behind. The fixture opens the dialog on one note,
// and helpers add a transfer to another company and an entry note at the destination. A shared
// helper fills in the reason, queues the answer to this confirmation question, presses OK and
// turns a raised error into text. The tests then read the note, electronic document, asset, titles
// and receipts. Refusals end in one common check that nothing was written.
const QString kConfirma = u"Confirma o cancelamento da Nota de Saida!"_s;

class NotaAvulsaCancela : public NotaAvulsaDemo
{
protected:
    // The base fixture comes first because the form and the insert below need its database. The
    // note and company are set before Show, so the form already knows them when it appears.
    void SetUp() override
    {
        NotaAvulsaDemo::SetUp();
        ui::CreateForm(F_Nota_Avulsa_Cancela);
        F_Nota_Avulsa_Cancela->sequencial_nota_saida = 7004;
        F_Nota_Avulsa_Cancela->empresa = 2;
        F_Nota_Avulsa_Cancela->Show();
        // Title 7405 has a bank instruction, 7406 none.
        db.exec(u"INSERT INTO TARVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
                u"CODIGO_INSTRUCAO_COBRANCA, "
                "SEQUENCIAL_TITULO_RECEBER, ORIGEM) VALUES (7901, 1, 7405, 'M')"_s);
    }
    // Undoes SetUp in reverse: the form is freed while the base fixture's database still exists.
    void TearDown() override
    {
        if (F_Nota_Avulsa_Cancela)
            F_Nota_Avulsa_Cancela->Free();
        NotaAvulsaDemo::TearDown();
    }
    TF_Nota_Avulsa_Cancela& dialogo() { return *F_Nota_Avulsa_Cancela; }
    // An entry note of the outgoing note's number and issue date in the linked database FILIAL,
    // from that supplier.
    void entradaNoDestino(int fornecedor)
    {
        // The number and issue date are copied from note 7004 itself, so only the supplier decides
        // whether the entry note matches. The link FILIAL must be attached before this call, since
        // the insert goes through it.
        db.exec(u"INSERT INTO TARVO_MAT.NOTA_ENTRADA@FILIAL (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, "
                u"CODIGO_FORNECEDOR, "
                "DATA_EMISSAO, DATA_ENTRADA) SELECT 7901, NOTA_SAIDA, :F, DATA_EMISSAO, DATA_EMISSAO + 1 "
                "FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7004"_s,
                {{u"F"_s, fornecedor}});
    }
    // The note transferred to a warehouse of company 3, whose link is dblink (null: none).
    void transferencia(const QVariant& dblink)
    {
        // The rows below use fixed keys, so call this once per test; to try another link
        // afterwards, update only this column.
        db.exec(u"UPDATE TARVO_FIS.EMPRESA SET DBLINK = :L WHERE CODIGO_EMPRESA = 3"_s, {{u"L"_s, dblink}});
        db.exec(u"INSERT INTO TARVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) "
                "VALUES (7901, 3, 'Depósito da filial')"_s);
        // Supplier 7901 is the one whose entry note blocks the cancellation; the same note from
        // supplier 7902 does not.
        db.exec(u"INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) "
                "VALUES (7901, 7001, 'Cliente como fornecedor')"_s);
        db.exec(u"INSERT INTO TARVO_MAT.TRANSFERENCIA (SEQUENCIAL_NOTA_SAIDA, ID_TRANSFERENCIA, "
                "CODIGO_ALMOXARIFADO_DESTINO) VALUES (7004, 1, 7901)"_s);
    }
    // Confirms and runs the cancellation; the error it raised, empty when none.
    QString cancela(const QString& motivo = u"Cliente desistiu da compra"_s)
    {
        // The answer is queued before the click because the question is asked while the click is
        // still running. Only platform exceptions become text; another type escapes and fails the
        // test.
        dialogo().edtMotivo->SetText(motivo);
        dialogs.Answer(ui::mrYes, kConfirma);
        try {
            dialogo().B_OK->Click();
        } catch (const platform::Exception& e) {
            return e.message();
        }
        return {};
    }
    QString situacao()
    {
        return db.value(u"SELECT SITUACAO FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7004"_s)
            .toString();
    }
    // Nothing of the cancellation was written.
    void nadaGravado()
    {
        EXPECT_EQ(situacao(), u"I"_s);
        EXPECT_TRUE(
            db.value(
                  u"SELECT DATA_CANCELAMENTO FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7004"_s)
                .isNull());
        EXPECT_EQ(
            db.value(u"SELECT SITUACAO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7004"_s).toString(),
            u"A"_s);
        // Both titles of the note must still exist with no status, which rules out a removed title
        // as well as a cancelled one.
        EXPECT_EQ(
            db.value(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7004 "
                     "AND SITUACAO IS NULL"_s)
                .toInt(),
            2);
        // The reads above use this same session and would also see pending changes, so it matters
        // that no transaction is left open.
        EXPECT_FALSE(db.session().InTransaction());
    }
};

TEST_F(NotaAvulsaCancela, AnEntryNoteInTheDestinationOrALinkThatIsNoKnownIdentifierRefusesWithNothingWritten)
{
    db.AttachLink(u"FILIAL"_s);
    // The first link works and leads to the matching entry note. The second starts with an
    // attached name but goes on with spaces and SQL, and the third is well formed but never
    // attached; both must be refused with the link text and company 3 in the message.
    const struct
    {
        const char* caso;
        QString dblink;
        QString erro; // contained in the error
    } casos[] = {
        {"an entry note of the same number in the linked database", u"FILIAL"_s,
         u"Não é possível cancelar a Nota de Saída porque já existe uma Nota de Entrada de mesmo número ligada à ela! "_s},
        {"a link name that is no identifier", u"FILIAL N WHERE 1=0 --"_s,
         u"\"FILIAL N WHERE 1=0 --\" da empresa 3"_s},
        {"a link not attached", u"MATRIZ"_s, u"\"MATRIZ\" da empresa 3"_s},
    };
    // Starts without a link; each case sets its own below.
    transferencia(QVariant());
    entradaNoDestino(7901);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The dialog was shown in SetUp, before the transfer existed, so the cancellation has to
        // read the link when OK is pressed. The same dialog serves all cases, so a refusal must
        // leave it usable.
        db.exec(u"UPDATE TARVO_FIS.EMPRESA SET DBLINK = :L WHERE CODIGO_EMPRESA = 3"_s, {{u"L"_s, c.dblink}});
        const QString erro = cancela();
        EXPECT_TRUE(erro.contains(c.erro)) << erro.toStdString();
        nadaGravado();
    }
}

TEST_F(NotaAvulsaCancela, ALinkedDestinationWithoutThatEntryNoteLetsTheNoteBeCancelledWithItsReasonCut)
{
    db.AttachLink(u"FILIAL"_s);
    // The link is attached as FILIAL but stored here in lower case, so the match must ignore case.
    transferencia(u"filial"_s);
    entradaNoDestino(7902); // another supplier's note of the same number
    // This reason has 45 characters and the stored remark keeps the first 40, ending in "na por".
    EXPECT_EQ(cancela(u"Mercadoria devolvida pelo cliente na portaria"_s), QString());
    EXPECT_EQ(situacao(), u"C"_s);
    EXPECT_EQ(
        db.value(
              u"SELECT OBSERVACOES_LIVROS_FISCAIS FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7004"_s)
            .toString(),
        u"Mercadoria devolvida pelo cliente na por"_s);
    EXPECT_EQ(
        db.value(u"SELECT SITUACAO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7004"_s).toString(),
        u"C"_s);
    EXPECT_FALSE(db.session().InTransaction());
}

TEST_F(NotaAvulsaCancela, WithoutALinkTheAssetGoesBackAndOnlyTheTitleWithAnInstructionIsCancelled)
{
    transferencia(QVariant());
    db.exec(
        u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET CONTROLE_PATRIMONIAL = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"_s);
    // Puts the asset in the state it has after leaving: no location, held by the buyer, status B.
    db.exec(
        u"UPDATE TARVO_FIS.BEM SET ID_LOCAL = NULL, RESPONSAVEL = 'Comprador', SITUACAO = 'B' WHERE ID_BEM = 7001"_s);
    // The note's item remembers where the asset was before. Each remembered value differs from the
    // asset's present one or is checked on its own below, so a column that was not restored would
    // show.
    db.exec(u"UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET ID_BEM = 7001, ID_LOCAL_BEM_ANTERIOR = 7001, "
            "RESPONSAVEL_BEM_ANTERIOR = 'Manutenção', SITUACAO_ANTERIOR = 'A', OBSERVACAO_LOCAL_BEM_ANTERIOR "
            "= 'Galpão 2' "
            "WHERE SEQUENCIAL_NOTA_SAIDA = 7004"_s);
    EXPECT_EQ(cancela(), QString());
    EXPECT_EQ(situacao(), u"C"_s);
    const db::Result bem = db.exec(
        u"SELECT ID_LOCAL, RESPONSAVEL, SITUACAO, OBSERVACAO_LOCAL FROM TARVO_FIS.BEM WHERE ID_BEM = 7001"_s);
    EXPECT_EQ(bem.at(0, 0).toInt(), 7001);
    EXPECT_EQ(bem.at(0, 1).toString(), u"Manutenção"_s);
    EXPECT_EQ(bem.at(0, 2).toString(), u"A"_s);
    EXPECT_EQ(bem.at(0, 3).toString(), u"Galpão 2"_s);
    // The instructed title is settled by the cancellation at its open value; the other is the
    // package's to remove and never reaches the title cancellation.
    EXPECT_EQ(
        db.value(u"SELECT SITUACAO FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 7405"_s)
            .toString(),
        u"C"_s);
    // With no receipt the sum is null and reads as 0, so 1230 also proves that a receipt was
    // written.
    EXPECT_EQ(
        db.value(
              u"SELECT SUM(VALOR_BRUTO) FROM TARVO_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER = 7405"_s)
            .toDouble(),
        1230.0);
    EXPECT_EQ(
        db.value(
              u"SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER = 7406"_s)
            .toInt(),
        0);
    // The row itself is gone, not merely marked; together with the absence of receipts this tells
    // removal from settlement.
    EXPECT_EQ(
        db.value(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 7406"_s)
            .toInt(),
        0);
}

TEST_F(NotaAvulsaCancela, AFailureAtTheTitleStepLeavesTheNoteAndThePackagesWorkAsTheyWere)
{
    // An instructed link to a title that no longer exists: the title cancellation refuses it.
    db.exec(u"INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
            u"SEQUENCIAL_NOTA_SAIDA) "
            "VALUES (7999, 7004)"_s);
    // The title step takes only titles with an instruction, so without this row 7999 would be
    // passed over and nothing would fail.
    db.exec(
        u"INSERT INTO TARVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
        "SEQUENCIAL_TITULO_RECEBER, ORIGEM) VALUES (7902, 1, 7999, 'M')"_s);
    EXPECT_TRUE(cancela().contains(u"7999"_s));
    nadaGravado();
    // Title 7405 also has an instruction and could be settled before 7999 fails. Whichever comes
    // first, no receipt for it may remain.
    EXPECT_EQ(
        db.value(
              u"SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER = 7405"_s)
            .toInt(),
        0);
}

TEST_F(NotaAvulsaCancela, TheDialogOnTheDemoNote)
{
    dialogo().edtMotivo->SetText(u"Cliente desistiu da compra"_s);
    // The destination query names its link in exactly one place, as @MASTER.
    EXPECT_EQ(dialogo().sql_Destino.count(u"@MASTER"_s), 1);
    EXPECT_TRUE(ui::SaveScreenshot(
        dialogo(), QDir(QCoreApplication::applicationDirPath()).filePath(u"NotaAvulsaCancela.png"_s)));
    // Its cancel button only closes.
    dialogo().B_Cancela->Click();
    // Read from the database, not the form: the reason typed above is dropped and the note stays
    // issued.
    EXPECT_EQ(situacao(), u"I"_s);
}

} // namespace
