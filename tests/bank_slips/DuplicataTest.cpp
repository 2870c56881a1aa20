// The duplicate report of invoices paid by duplicate, and the slip generator and the
// e-document manager's log on the demo database.
#include "Golden.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "TextoImpresso.h"

#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Screenshot.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Puts the pictures beside the test executable, whatever the working directory. Qt needs the
// application object to exist before it can give that directory.
QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

// Holds what the two tests share: a database, the dialogs and the reading of the report's query.
// The forms are globals that the tests create themselves, after their data is in place.
class Duplicata : public ::testing::Test
{
protected:
    // This body runs before the members are destroyed, so the forms and their queries go while the
    // database still exists. The null checks are needed because the first test never creates
    // F_eDoc.
    ~Duplicata() override
    {
        if (F_eDocImpressaoBoleto)
            F_eDocImpressaoBoleto->Free();
        if (F_eDoc)
            F_eDoc->Free();
    }

    // The report's rows as "title: duplicate value | invoice | amount in words".
    QStringList Linhas()
    {
        // This is the form's own query, the one behind the report. Closing and opening it again
        // reads the current data and starts from the first row, so the order of the list is the
        // query's order.
        db::Query& q = *F_eDocImpressaoBoleto->Q_Duplicata;
        q.Close();
        q.Open();
        QStringList linhas;
        for (; !q.Eof(); q.Next())
            linhas << q.FieldByName(u"sequencial_titulo_receber"_s)->AsString + u": "_s +
                          q.FieldByName(u"valor_duplicata"_s)->AsString + u" | "_s +
                          q.FieldByName(u"numero_fatura"_s)->AsString + u" | "_s +
                          q.FieldByName(u"valor_extenso"_s)->AsString;
        return linhas;
    }

    TestDb db;
    ScriptedDialogs dialogs;
};

// Of the four titles, three belong to the requested invoices. Each gives one page with both copies
// on it, so three pages carry three marks of each copy.
TEST_F(Duplicata, EachTitleOfTheInvoicesPrintsTwiceOnItsPage)
{
    db.exec(u"INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, "
            u"ENDERECO, NUMERO, "
            "BAIRRO, CIDADE, UF, FONE) VALUES (1, 'Frigorífico Vale Verde Ltda', '12.345.678/0001-95', "
            "'28.765.432-0', 'Rodovia BR-163', 'km 12', 'Distrito Industrial', 'Campo Grande', 'MS', "
            "'(67) 3333-0000')"_s);
    // A logo, so the picture has something to show.
    QImage logo(120, 80, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it is filled before it is saved.
    logo.fill(Qt::darkGreen);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file extension to take it from.
    logo.save(&png, "PNG");
    db.exec(u"UPDATE TARVO_FIS.EMPRESA SET LOGOTIPO = :L"_s, {{u"L"_s, png.data()}});
    db.exec(u"INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, CIDADE, "
            u"UF, CEP, "
            "INSCRICAO_ESTADUAL) VALUES (10, 'Supermercados Bom Preço Ltda', '45112908000125', 'Av. Afonso "
            "Pena', "
            "'2210', 'Aquidauana', 'MS', '79200-000', '28.331.904-1')"_s);
    // This customer has no street, number, postal code or state registration, so the report also
    // meets null columns. By name it sorts before customer 10 although its code is higher, which
    // tells the two orders apart.
    db.exec(u"INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, CIDADE, UF) "
            "VALUES (11, 'Açougue Avenida Ltda', '08334761000191', 'Dourados', 'MS')"_s);
    // Invoice 500 carries two titles; invoice 501 came from order 77, whose title is linked to
    // the order only; invoice 502 is not asked for.
    db.exec(
        u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, VALOR_TOTAL, "
        "SEQUENCIAL_PEDIDO) SELECT 500, 1, 1201, 9600, NULL FROM DUAL UNION ALL SELECT 501, 1, 1209, 3500.4, "
        "77 "
        "FROM DUAL UNION ALL SELECT 502, 1, 1300, 100, NULL FROM DUAL"_s);
    // Titles 100 and 101 fall due in the opposite order to their numbers, so sorting by due date
    // puts 101 first. Title 102 is worth 1750.5 while its invoice totals 3500.4, which shows which
    // of the two amounts is printed.
    const struct
    {
        int titulo;
        const char* numero;
        int cliente;
        const char* vencimento;
        double valor;
        // Zero here or in the next field means no link, and the insert turns it into NULL.
        int pedido;
        int nota;
    } titulos[] = {{100, "NF1201-2", 10, "30/04/2026", 4800, 0, 500},
                   {101, "NF1201-1", 10, "31/03/2026", 4800, 0, 500},
                   {102, "PD77-1", 11, "15/04/2026", 1750.5, 77, 0},
                   {103, "NF1300-1", 11, "15/04/2026", 100, 0, 502}};
    for (const auto& t : titulos) {
        // Dates go in as text with an explicit mask, so the session's date format plays no part.
        db.exec(u"INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
                u"NUMERO_TITULO, "
                "CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, DESCONTO, DATA_DESCONTO) VALUES (:T, "
                "1, :N, :C, "
                "TO_DATE('01/03/2026', 'DD/MM/YYYY'), TO_DATE(:V, 'DD/MM/YYYY'), :R, 2, "
                "TO_DATE('10/03/2026', 'DD/MM/YYYY'))"_s,
                {{u"T"_s, t.titulo},
                 {u"N"_s, QString::fromUtf8(t.numero)},
                 {u"C"_s, t.cliente},
                 {u"V"_s, QString::fromUtf8(t.vencimento)},
                 {u"R"_s, t.valor}});
        // A null QVariant binds NULL, where a plain 0 would be stored as a key. Title 102 gets
        // only order 77, so the report can reach invoice 501 only through the order number on that
        // invoice.
        db.exec(u"INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                u"SEQUENCIAL_PEDIDO, "
                "SEQUENCIAL_NOTA_SAIDA) VALUES (:T, :P, :S)"_s,
                {{u"T"_s, t.titulo},
                 {u"P"_s, t.pedido ? QVariant(t.pedido) : QVariant()},
                 {u"S"_s, t.nota ? QVariant(t.nota) : QVariant()}});
    }
    // The report takes its invoices from this list. Leaving out 502 is what keeps title 103 off
    // the pages.
    InsereClausulaIn(8, 500.0);
    InsereClausulaIn(8, 501.0);
    ui::CreateForm(F_eDocImpressaoBoleto);

    // By customer, invoice and due date; an order's title carries the invoice's total.
    EXPECT_EQ(Linhas(),
              (QStringList{u"102: 3500.4 | 1209 | **três mil e quinhentos reais e quarenta centavos**"_s,
                           u"101: 4800 | 1201 | **quatro mil e oitocentos reais**"_s,
                           u"100: 4800 | 1201 | **quatro mil e oitocentos reais**"_s}));

    print::Report& relatorio = *F_eDocImpressaoBoleto->ppRpDuplicata;
    EXPECT_EQ(relatorio.Margins, QMarginsF(6.35, 6.35, 6.35, 6.35));
    EXPECT_EQ(relatorio.PageSize.id(), QPageSize::A4);
    const QString texto = TextoImpresso(relatorio, u"Duplicata.txt"_s);
    EXPECT_EQ(relatorio.PageCount(), 3);
    EXPECT_EQ(texto.count(u"1ª Via"_s), 3);
    EXPECT_EQ(texto.count(u"2ª Via"_s), 3);
    // The counts above tell quickly what went wrong; this comparison covers the whole printed
    // text, customer data and amounts in words included.
    EXPECT_EQ(texto.toStdString(), GOLDEN("Duplicata.txt").toStdString());
}

// Repeats the check on the demo data, then follows the slip e-mail's messages into the manager's
// log. The two windows are also saved as pictures.
TEST_F(Duplicata, TheDemoInvoicesDuplicatesAndTheWindowsThatHoldThem)
{
    // Comes first because the links below name titles 3001, 3002 and 3016, which this test does
    // not insert itself.
    database::LoadDemo(db.session());
    // The demo's invoices 1201 (titles NF1201-1 and -2) and 1209 (an order's title), added here:
    // outgoing invoices in the shared demo would move company 1's NF-e numbering.
    db.exec(u"INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (3209)"_s);
    db.exec(
        u"INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, CODIGO_EMPRESA, NUMERO_NOTA, SERIE, "
        "NUMERO_DOCUMENTO, ESPECIE, VALOR_TOTAL) SELECT 3201, 'A', 1, 1201, '1', 1201, 'NFE', 9600 FROM DUAL "
        "UNION ALL SELECT 3209, 'A', 1, 1209, '1', 1209, 'NFE', 3500 FROM DUAL"_s);
    // The issue dates move with the current day, so the printed text differs between days. That is
    // why the checks below look for fragments instead of comparing a golden file.
    db.exec(
        u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
        u"ESPECIE, "
        "CODIGO_CLIENTE, DATA_EMISSAO, SITUACAO, VALOR_TOTAL, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO) "
        "SELECT 3201, 1, 1201, '1', 'NFE', 3001, TRUNC(SYSDATE) - 5, 'I', 9600, 3201, NULL FROM DUAL "
        "UNION ALL SELECT 3209, 1, 1209, '1', 'NFE', 3001, TRUNC(SYSDATE) - 3, 'I', 3500, 3209, 3209 FROM DUAL"_s);
    // Titles 3001 and 3002 point straight at the invoice, while 3016 points only at order 3209,
    // which leads to invoice 3209.
    db.exec(
        u"INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO, "
        "SEQUENCIAL_NOTA_SAIDA) SELECT 3001, NULL, 3201 FROM DUAL UNION ALL SELECT 3002, NULL, 3201 FROM "
        "DUAL "
        "UNION ALL SELECT 3016, 3209, NULL FROM DUAL"_s);
    InsereClausulaIn(8, 3201.0);
    InsereClausulaIn(8, 3209.0);
    ui::CreateForm(F_eDocImpressaoBoleto);

    // The first two rows show 4800 each, half of the invoice's 9600, so a directly linked title
    // keeps its own value. The last one shows the invoice's 3500.
    EXPECT_EQ(Linhas(), (QStringList{u"3001: 4800 | 1201 | **quatro mil e oitocentos reais**"_s,
                                     u"3002: 4800 | 1201 | **quatro mil e oitocentos reais**"_s,
                                     u"3016: 3500 | 1209 | **três mil e quinhentos reais**"_s}));
    const QString texto = TextoImpresso(*F_eDocImpressaoBoleto->ppRpDuplicata, u"DuplicataDemo.txt"_s);
    EXPECT_EQ(texto.count(u"2ª Via"_s), 3);
    // The sentence may wrap anywhere in the printed text. simplified() turns each run of spaces
    // and line breaks into one space, so the match does not depend on the line breaks.
    EXPECT_TRUE(texto.simplified().contains(
        u"Reconheço (cemos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância acima que pagarei "
        u"à "
        "Frigorífico Vale Verde Ltda., ou à sua ordem na praça e vencimento acima indicados."_s))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"Supermercados Bom Preço Ltda"_s));

    // The generator is never shown to users; its picture shows the bare window it is.
    EXPECT_EQ(F_eDocImpressaoBoleto->Caption(), u"Detalhe Nota Faturada"_s);
    // No caller has set these two fields, so the test pins the values the form has without one.
    EXPECT_EQ(F_eDocImpressaoBoleto->Imprimir, 1);
    EXPECT_EQ(F_eDocImpressaoBoleto->Faturamento, 0);
    EXPECT_TRUE(ui::SaveScreenshot(*F_eDocImpressaoBoleto, Artefato(u"eDocImpressaoBoleto.png"_s)));

    // The manager's log as the slip e-mail writes to it: the demo customer has no finance
    // address and the demo company no notification process.
    db.exec(u"UPDATE TARVO_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1 WHERE CODIGO_EMPRESA = 1"_s);
    // The manager's window has to exist before the notification call, because that call's messages
    // are read back from its log.
    ui::CreateForm(F_eDoc);
    F_eDoc->exibirLog(u"Gerando boletos da NF-e 1201..."_s);
    // The call returns false and reports both missing addresses, sender first, so the first
    // problem does not hide the second.
    EXPECT_FALSE(F_eDocImpressaoBoleto->GerarNotificacaoEnvioBoleto(3001, true));
    F_eDoc->exibirLog(u"Boletos gerados."_s, Qt::darkGreen);
    const QStringList linhas = F_eDoc->RichProgresso->toPlainText().split(u'\n');
    EXPECT_EQ(linhas,
              (QStringList{u"Gerando boletos da NF-e 1201..."_s,
                           u"É necessário informar o email do remetente(Processo Notificação 1) para a NFe "
                           "1201 série 1"_s,
                           u"É necessário informar o email do destinatário(Grupo Financeiro dos emails da "
                           "Entidade) para a NFe 1201 série 1"_s,
                           u"Boletos gerados."_s}));
    // Black lines are regular, coloured ones bold.
    QVector<int> pesos;
    // Each log line is one text block, and its first fragment carries the line's format. The
    // opening line was written without a colour and stays regular; the two messages and the green
    // line are bold.
    for (QTextBlock b = F_eDoc->RichProgresso->document()->begin(); b.isValid(); b = b.next())
        pesos << b.begin().fragment().charFormat().fontWeight();
    EXPECT_EQ(pesos, (QVector<int>{QFont::Normal, QFont::Bold, QFont::Bold, QFont::Bold}));
    // Only the saving is checked; the picture itself is not compared with anything.
    EXPECT_TRUE(ui::SaveScreenshot(*F_eDoc, Artefato(u"eDocLogBoleto.png"_s)));
}

} // namespace
