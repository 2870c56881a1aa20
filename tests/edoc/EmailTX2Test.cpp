// The recipients' e-mail lines of the documents' texts on the demo database: the NF-e's and
// NFS-e's recipient and carrier, and the CT-e's paying party.
#include "DemoNFe.h"
#include "platform/ui/Printers.h"
#include "edoc/EmailTX2.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Calls the functions that add e-mail lines to a document's text and compares the whole list of
// lines, so a missing, extra or reordered line fails. Note cases change addresses, and each
// therefore gets a new demo database; the freight bill cases share one and change only the paying
// role. The two kinds differ when nobody has an address: a note gets no lines, a freight bill
// keeps an empty one and reports the reason to a log callback.
const QString kAssunto = QString::fromUtf8("Assunto=NOTA FISCAL ELETRÔNICA : ");
// The trailing space belongs to the expected line, as the comparison is exact.
const QString kTexto = QString::fromUtf8("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ");

} // namespace

TEST(EmailTX2, NotesNameTheirRecipientAndCarrier)
{
    // Note 7021 goes to the supermarket (two billing addresses) by the carrier (one); note 7004
    // to the supermarket alone; note 7022 to a butcher without billing address.
    const QString transportada =
        QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_TRANSPORTADORA = 1 WHERE SEQUENCIAL_NOTA_SAIDA = 7021");
    // Takes away both addresses of the supermarket, so that on note 7021 the carrier is the only
    // party left with one.
    const QString semEmailCliente =
        QStringLiteral("DELETE FROM TARVO_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 7001");
    // NF-e lines join several addresses with a comma; the service note case below spells the same
    // two out with a semicolon.
    const QString destinatarios = QStringLiteral("nfe@supercuiaba.example.com,fiscal@supercuiaba.example.com");
    const QString transportadora = QStringLiteral("documentos@pantanal.example.com");
    const struct
    {
        const char* nome;
        double nota;
        // Statements run in order on the case's own database before the lines are built.
        std::vector<QString> prepara;
        bool servico;
        QStringList esperado;
    } casos[] = {
        {"recipient and carrier", 7021, {transportada}, false,
         {QStringLiteral("EmailDestinatario=") + destinatarios, QStringLiteral("EmailCCo=") + transportadora,
          kAssunto + QStringLiteral("7"), kTexto, QStringLiteral("AnexaPDF=1")}},
        {"the recipient alone", 7004, {}, false,
         {QStringLiteral("EmailDestinatario=") + destinatarios, kAssunto + QStringLiteral("4"), kTexto,
          QStringLiteral("AnexaPDF=1")}},
        {"the carrier alone goes as the recipient", 7021, {transportada, semEmailCliente}, false,
         {QStringLiteral("EmailDestinatario=") + transportadora, kAssunto + QStringLiteral("7"), kTexto,
          QStringLiteral("AnexaPDF=1")}},
        {"nobody: no lines at all", 7022, {}, false, {}},
        {"blank and other kinds of address are no address", 7022,
         {QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                         "VALUES (9001, 7004, 'FA', '  ')"),
          QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                         "VALUES (9002, 7004, 'FI', 'financeiro@boibom.example.com')")},
         false, {}},
        {"a service note joins with ';'", 7021, {transportada}, true,
         {QStringLiteral("EmailDestinatario=nfe@supercuiaba.example.com;fiscal@supercuiaba.example.com"),
          QStringLiteral("EmailCCo=") + transportadora,
          QStringLiteral("Assunto=NOTA FISCAL DE SERVICO ELETRONICA : 7"),
          QString::fromUtf8("Texto=Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica ")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Made inside the loop because the statements delete and insert addresses, which would
        // otherwise leak into the next case.
        const auto db = demoNFe();
        for (const QString& sql : c.prepara)
            db->exec(sql);
        QStringList texto;
        if (c.servico)
            edoc::incluiEmailTx2NFSe(texto, c.nota);
        else
            edoc::incluiEmailTx2NFe(texto, c.nota);
        // For note 7022 the expected list is empty: without an address even the subject and
        // attachment lines are left out.
        EXPECT_EQ(texto, c.esperado);
    }
}

TEST(EmailTX2, AFreightBillNamesThePartyThatPaysIt)
{
    const auto db = demoNFe();
    // Sender: the supermarket; addressee: the butcher, without billing address.
    db->exec(QString::fromUtf8(
        "INSERT INTO TARVO_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_CTE, SITUACAO, REMETENTE_ID_ENTIDADE, "
        "DESTINATARIO_ID_ENTIDADE, TOMADOR_ID_ENTIDADE, TOMADOR_PAPEL) VALUES (1, 2, 501, 'D', 7001, 7004, 7004, 0)"));
    const struct
    {
        // The role picks the entity whose address is used: 0 takes the sender 7001, 3 the
        // addressee 7004, and 4 the payer named in TOMADOR_ID_ENTIDADE, also 7004. Roles 3 and 4
        // therefore reach the same butcher but are reported under different titles.
        int papel;
        QString linha;
        QStringList log;
    } casos[] = {
        {0, QStringLiteral("emaildestinatario=nfe@supercuiaba.example.com,fiscal@supercuiaba.example.com"), {}},
        {3,
         QStringLiteral("emaildestinatario="),
         {QString::fromUtf8("[red] Email não enviado ao Destinatario"),
          QStringLiteral("[red] Informe o email do tipo Faturamento no cadastro de Entidade - Aba \"Email\""),
          QString::fromUtf8("[red] Destinatario: 7004 - Açougue Boi Bom ME")}},
        {4,
         QStringLiteral("emaildestinatario="),
         {QString::fromUtf8("[red] Email não enviado ao Tomador"),
          QStringLiteral("[red] Informe o email do tipo Faturamento no cadastro de Entidade - Aba \"Email\""),
          QString::fromUtf8("[red] Tomador: 7004 - Açougue Boi Bom ME")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.papel);
        db->exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET TOMADOR_PAPEL = :P WHERE ID_CTE = 1"),
                 {{QStringLiteral("P"), c.papel}});
        // Starts with a line already in place, to show that the function appends and leaves
        // earlier text alone.
        QStringList texto{QStringLiteral("INCLUIR")};
        QStringList log;
        edoc::incluiEmailTx2CTe(texto, 1, [&log](const QString& linha, const QColor& cor) {
            // The colour is folded into the text, so that one string comparison checks both
            // wording and red.
            log << (cor == Qt::red ? QStringLiteral("[red] ") : QString()) + linha;
        });
        // The line is written even when no address was found, with nothing after the equals sign.
        EXPECT_EQ(texto, (QStringList{QStringLiteral("INCLUIR"), c.linha}));
        EXPECT_EQ(log, c.log);
    }
}
