// The payment receipt of the titles selected in the payable list: the selection, the payment
// day of the layouts printed per day, the check that every payee was paid, and the six layouts
// read back from their PDFs.
#include "TextoImpresso.h"
#include "TituloPagarFixture.h"

#include "framework/TF_Preview.h"
#include "payables/TF_Titulo_Pagar_DataPagamento.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

#include <QDateTime>

namespace {

const QString kSelecione = QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !");

// A day counted from today, negative for the past, written as the receipts print it and as the
// payment-day dialog takes it.
QString Dia(int dias)
{
    return QDate::currentDate().addDays(dias).toString(QStringLiteral("dd/MM/yyyy"));
}

// "05 de Março de 2025".
QString PorExtenso(const QDate& dia)
{
    // The names are written out here so that the expected text does not depend on the machine's
    // language. The array starts at 0 and months at 1, hence the subtraction below.
    static const char* const meses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Only the day is padded, to two digits with zeros: day 5 gives "05", while the year is
    // written as it is.
    return QStringLiteral("%1 de %2 de %3")
        .arg(dia.day(), 2, 10, QLatin1Char('0'))
        .arg(QString::fromUtf8(meses[dia.month() - 1]))
        .arg(dia.year());
}

// Seeds what a receipt prints about company, payee and bank. A test then pays titles with
// PagaNoBanco and goes through Recibo for the printed text or Recusa for the message; both use
// Seleciona to mark the rows.
class TituloPagarRecibo : public TituloPagarFixture
{
protected:
    void SetUp() override
    {
        TituloPagarFixture::SetUp();
        // The order counts. The first supplier update has no condition and reaches each supplier,
        // and the next turns 505 into a natural person with another document. The branch is
        // inserted before the account that names it. Of the settlement types, 1 is a bank one, 29
        // a debit and 7 a "P" type.
        const char* const linhas[] = {
            "UPDATE TARVO.CONFIG_TARVO SET RECIBO_TITULO_PAGAR = 1, IMPRIME_RECIBO_PAGAR = 'LAYOUT_B'",
            "UPDATE TARVO_FIS.EMPRESA SET ENDERECO = 'Rua do Frigorífico', NUMERO = '100', CIDADE = 'Campo Grande', "
            "UF = 'MS', CEP = '79000-000', FONE = '(67) 3333-0000', CGC = '12345678000195', "
            "INSCRICAO_ESTADUAL = '287654320'",
            "UPDATE TARVO_MAT.FORNECEDOR SET ENDERECO = 'Av. das Boiadas', NUMERO = '12', CIDADE = 'Aquidauana', "
            "UF = 'MS', CGC = '11222333000181'",
            "UPDATE TARVO_MAT.FORNECEDOR SET CGC = '98765432100', TIPO_PESSOA = 'F' WHERE CODIGO_FORNECEDOR = 505",
            "INSERT INTO TARVO_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, PAGAR) VALUES (1, 'Baixa bancária', "
            "'B', 1)",
            "INSERT INTO TARVO_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, PAGAR) VALUES (29, 'Débito em "
            "conta', 'D', 1)",
            "INSERT INTO TARVO_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, PAGAR) VALUES (7, 'Compensação', "
            "'P', 1)",
            "INSERT INTO TARVO_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, NOME) VALUES (1, 237, "
            "'1500', 'Centro')",
            "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, AGENCIA, "
            "NUMERO_CONTA, SEQUENCIAL_AGENCIA) VALUES (1, 1, 237, '1500', '10500', 1)",
        };
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
    }

    // Takes effect on the next receipt, so a test may change the layout with the list open.
    void Layout(const char* layout)
    {
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET IMPRIME_RECIBO_PAGAR = :L"),
                {{QStringLiteral("L"), QString::fromLatin1(layout)}});
    }

    // A bank payment of `valor` by TED document `documento`, `dias` days ago, of the given type.
    void PagaNoBanco(int id, int titulo, int dias, double valor, int tipo = 1, const QString& observacao = {})
    {
        // The document is the id with a zero before it: payment 1 prints as "01" and payment 12 as
        // "012". The date is the database's day less `dias`, while the expected texts count from
        // the program's day, so the two clocks must agree.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
                               "SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, DATA, VALOR) VALUES "
                               "(:I, 1, 'TED', '0' || :I, TRUNC(SYSDATE) - :D, :V)"),
                {{QStringLiteral("I"), id}, {QStringLiteral("D"), dias}, {QStringLiteral("V"), valor}});
        // Movement and payment share the id, and the movement goes in first. The settlement type
        // and the note are written by the update that follows, which needs the payment's row to
        // exist.
        Pagamento(id, titulo, dias, valor, {}, 1, id);
        db.exec(QStringLiteral("UPDATE TARVO_FIN.PAGAMENTO_TITULO SET CODIGO_TIPO_BAIXA = :T, OBSERVACAO = :O "
                               "WHERE ID_PAGAMENTO_TITULO = :I"),
                {{QStringLiteral("T"), tipo}, {QStringLiteral("O"), observacao}, {QStringLiteral("I"), id}});
    }

    // The list shown, with the titles selected and the cursor on `atual`.
    TF_Titulo_Pagar& Seleciona(const QList<int>& chaves, int atual)
    {
        // A list already on screen is used again, so several receipts in one test work on the same
        // window; otherwise it is shown first.
        TF_Titulo_Pagar& lista = F_Titulo_Pagar && F_Titulo_Pagar->isVisible() ? *F_Titulo_Pagar : Mostrada();
        SelecionaTitulos(lista, chaves, atual);
        return lista;
    }

    // The receipt of the titles as previewed, read back from its PDF (pages split by form feeds);
    // `dia` answers the payment-day dialog of layouts C and D.
    QString Recibo(const QList<int>& chaves, int atual, const QString& nome, const QString& dia = {})
    {
        TF_Titulo_Pagar& lista = Seleciona(chaves, atual);
        // A null day means that no dialog is expected. If a day is given for a layout that does
        // not ask, its answer stays pending and the check after the click fails.
        if (!dia.isNull())
            modal.On<TF_Titulo_Pagar_DataPagamento>([dia](TF_Titulo_Pagar_DataPagamento& d) {
                d.data_pagamento->SetText(dia);
                d.B_OK->Click();
            });
        QString texto;
        // The answer runs inside the click below, so the local text is still alive when it is
        // filled.
        modal.On<TF_Preview>([&](TF_Preview& p) {
            texto = TextoImpresso(*p.ppViewer1->Report(), nome);
            p.B_Sair->Click();
        });
        lista.B_Recibo->Click();
        EXPECT_EQ(modal.Pending(), 0);
        return texto;
    }

    // The refusal given instead of a receipt.
    QString Recusa(const QList<int>& chaves, int atual)
    {
        TF_Titulo_Pagar& lista = Seleciona(chaves, atual);
        // The record of shown windows grows during the test and may hold earlier receipts, so the
        // count before the click is compared with the one after it.
        const qsizetype mostradas = modal.Shown().count(QStringLiteral("TF_Preview"));
        lista.B_Recibo->Click();
        EXPECT_EQ(modal.Pending(), 0);
        EXPECT_EQ(modal.Shown().count(QStringLiteral("TF_Preview")), mostradas);
        return dialogs.LastText();
    }
};

// pdftotext keeps the page's columns apart with runs of blanks; one blank is enough to compare.
QString Junta(QString texto)
{
    static const QRegularExpression brancos(QStringLiteral("[ \\t]+"));
    return texto.replace(brancos, QStringLiteral(" "));
}

// Only the printed text is folded, so the expected pieces must have single blanks. A missing piece
// does not stop the check, and one run names each one that is absent.
void Contem(const QString& texto, std::initializer_list<const char*> esperados)
{
    const QString junto = Junta(texto);
    for (const char* e : esperados)
        EXPECT_TRUE(junto.contains(QString::fromUtf8(e))) << e << "\n" << junto.toStdString();
}

TEST(FormataRgInscricao, PutsALegalPersonsRegistrationUnderItsStatesMask)
{
    // The function lives in the database and needs no form, so this test opens its own database
    // instead of using the fixture.
    TestDb db;
    // The mask follows the state and the digits: nine digits of MS give 28.765.432-0. The second
    // case, already masked and with "ms" in small letters, gives the same, so stored punctuation
    // and the state's case do not matter.
    const struct
    {
        const char* inscricao;
        const char* tipo;
        const char* uf;
        const char* esperado;
    } casos[] = {
        {"287654320", "J", "MS", "28.765.432-0"},
        {"28.765.432-0", "J", "ms", "28.765.432-0"},
        {"00130000019", "J", "MT", "0013000001-9"},
        {"110042490114", "J", "SP", "110.042.490.114"},
        {"0623079040081", "J", "MG", "062.307.904/0081"},
        // Exempt, a natural person's identity document, another length, an unknown state: as stored.
        {"ISENTO", "J", "SP", "ISENTO"},
        {"12.345.678-9", "F", "SP", "12.345.678-9"},
        {"1234", "J", "SP", "1234"},
        {"287654320", "J", "EX", "287654320"},
        {nullptr, "J", "MS", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inscricao ? c.inscricao : "null");
        // A missing registration is bound as an invalid QVariant, which reaches the database as
        // NULL.
        const QVariant v = db.value(QStringLiteral("SELECT TARVO.FORMATA_RG_INSCRICAO(:I, :T, :U) FROM DUAL"),
                                    {{QStringLiteral("I"), c.inscricao ? QVariant(QString::fromLatin1(c.inscricao))
                                                                       : QVariant()},
                                     {QStringLiteral("T"), QString::fromLatin1(c.tipo)},
                                     {QStringLiteral("U"), QString::fromLatin1(c.uf)}});
        // NULL is checked apart, because its toString is an empty text and a comparison would not
        // tell the two from each other.
        if (c.esperado)
            EXPECT_EQ(v.toString(), QString::fromLatin1(c.esperado));
        else
            EXPECT_TRUE(v.isNull());
    }
}

TEST_F(TituloPagarRecibo, ButtonFollowsTheSettingAndAsksForASelectionHoldingTheCurrentRow)
{
    Titulo(9101, QStringLiteral("D"));
    Titulo(9102, QStringLiteral("D"));
    // Only 9101 is paid. The receipt of both titles still prints below, because the payment is
    // asked of the payee and both titles have the same one.
    PagaNoBanco(1, 9101, 2, 500);
    TF_Titulo_Pagar& lista = Mostrada();
    EXPECT_TRUE(lista.B_Recibo->Visible());
    EXPECT_EQ(lista.B_Recibo->Caption(), QStringLiteral("Recibo"));
    EXPECT_EQ(lista.B_Recibo->toolTip(), QStringLiteral("Imprime o recibo de pagamento"));
    // Nothing selected, or a selection without the current row.
    EXPECT_EQ(Recusa({}, 9101), kSelecione);
    // 9102 is selected but the current row is 9101, which is enough for the refusal although
    // something is selected.
    EXPECT_EQ(Recusa({9102}, 9101), kSelecione);
    EXPECT_EQ(dialogs.Count(), 2);
    // The selection is checked before anything is written, so the two refusals leave the IN-list
    // table empty.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN")).toInt(), 0);
    // A selection with the current row goes to key 0 of the IN-list, and the row stays current.
    Recibo({9101, 9102}, 9102, QStringLiteral("ReciboSelecao.txt"));
    // LISTAGG with its own order turns the rows into one text, so the check does not depend on the
    // order in which the keys were inserted.
    EXPECT_EQ(db.value(QStringLiteral("SELECT LISTAGG(NUMERO, ',') WITHIN GROUP (ORDER BY NUMERO) FROM "
                                      "TARVO.CLAUSULA_IN WHERE CHAVE = 0"))
                  .toString(),
              QStringLiteral("9101,9102"));
    // Collecting the selected keys moves through the rows, so the list has to come back to the one
    // it was on.
    EXPECT_EQ(lista.Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsInteger(), 9102);
    // The button's visibility is settled when the list is shown, so it is closed here and shown
    // again after the setting changes.
    lista.Close();

    // Without the setting the button is not there; an empty list prints nothing.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET RECIBO_TITULO_PAGAR = 0"));
    // The payments go before the titles they refer to.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.PAGAMENTO_TITULO"));
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.TITULO_PAGAR"));
    lista.Show();
    EXPECT_FALSE(lista.B_Recibo->Visible());
    dialogs.Clear();
    // The handler is called directly because the button is hidden. With no rows it must return
    // without even the message that asks for a selection, hence the cleared dialog record.
    lista.B_ReciboClick();
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(TituloPagarRecibo, LayoutBPrintsOneReceiptPerPaidPayee)
{
    // The first two titles belong to one payee and must share a receipt of 1.200,00 + 300,00 =
    // 1.500,00. The third, of supplier 505, gets its own page with 800,00.
    Titulo(9201, QStringLiteral("D"), {{QStringLiteral("VALOR"), 1200}, {QStringLiteral("NUMERO_TITULO"), QStringLiteral("FRT-10")}});
    Titulo(9202, QStringLiteral("D"), {{QStringLiteral("VALOR"), 300}, {QStringLiteral("NUMERO_TITULO"), QStringLiteral("FRT-11")}});
    Titulo(9203, QStringLiteral("D"), {{QStringLiteral("CODIGO_FORNECEDOR"), 505}, {QStringLiteral("VALOR"), 800},
                                      {QStringLiteral("NUMERO_TITULO"), QStringLiteral("VET-7")}});
    PagaNoBanco(1, 9201, 3, 1200);
    PagaNoBanco(2, 9202, 3, 300);
    PagaNoBanco(3, 9203, 1, 800);
    const QString texto = Recibo({9201, 9202, 9203}, 9201, QStringLiteral("ReciboLayoutB.txt"));
    // Each page ends in a form feed, so the split leaves an empty piece after the last one, and
    // that piece is dropped.
    const QStringList paginas = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // Fatal, because both pages are read by position below.
    ASSERT_EQ(paginas.size(), 2) << texto.toStdString();
    Contem(paginas[0], {"Recibo", "Valor Recebido", "R$ 1.500,00", "Empresa Frigorífico Teste",
                        "DECLARO, para os devidos fins de direito, ter recebido da firma Frigorífico Teste",
                        "a importância líquida de R$ 1.500,00", "(mil e quinhentos reais)",
                        "referente ao pagamento do(s):", "Título(s): FRT-10, FRT-11", "Emissão(ões): " ,
                        "Nome Transportes Pantanal Ltda", "CPF/CNPJ: 11.222.333/0001-81", "1ª Via", "2ª Via"});
    // The payee's kind chooses the mask: the eleven digits of this natural person print as
    // 987.654.321-00, the fourteen of the company on the first page as 11.222.333/0001-81.
    Contem(paginas[1], {"R$ 800,00", "(oitocentos reais)", "Título(s): VET-7", "Nome Bruno Favorecido",
                        "CPF/CNPJ: 987.654.321-00"});
    EXPECT_FALSE(paginas[1].contains(QStringLiteral("FRT-10")));
}

TEST_F(TituloPagarRecibo, PartlyPaidTitleDeclaresWhatWasPaidInFiguresAndWords)
{
    // A logo that cannot be read prints the receipt without one.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET LOGOTIPO = 'não é uma imagem'"));
    // The title is worth 1.000,00 and only 300,00 of it is paid, so an amount taken from the title
    // instead of the payments would show.
    Titulo(9301, QStringLiteral("D"), {{QStringLiteral("VALOR"), 1000}});
    PagaNoBanco(1, 9301, 4, 300);
    const QString texto = Recibo({9301}, 9301, QStringLiteral("ReciboLayoutBParcial.txt"));
    Contem(texto, {"R$ 300,00", "a importância líquida de R$ 300,00", "(trezentos reais)", "Título(s): T-9301"});
    // The title's full value must not appear in words either.
    EXPECT_FALSE(texto.contains(QStringLiteral("mil reais")));
    // The title's value stays in the receipt's data.
    EXPECT_EQ(F_Titulo_Pagar_DataPagamento->Q_Recibo->FieldByName(QStringLiteral("VALOR_TITULO"))->AsFloat(), 1000);
}

TEST_F(TituloPagarRecibo, EveryPayeeMustHaveBeenPaid)
{
    Titulo(9801, QStringLiteral("D"));
    // Supplier 505 makes this a second payee, so the payment of 9801 does not count for it.
    Titulo(9802, QStringLiteral("D"), {{QStringLiteral("CODIGO_FORNECEDOR"), 505}});
    PagaNoBanco(1, 9801, 2, 500);
    // The three layouts share the check of the payees, and each must name the unpaid title and not
    // merely the current one.
    for (const char* layout : {"LAYOUT_B", "LAYOUT_E", "LAYOUT_F"}) {
        SCOPED_TRACE(layout);
        Layout(layout);
        // The second payee, paid nothing, stops the receipt whichever row is current.
        EXPECT_EQ(Recusa({9801, 9802}, 9801), QStringLiteral("Não existe pagamento para o título T-9802!"));
        EXPECT_EQ(Recusa({9801, 9802}, 9802), QStringLiteral("Não existe pagamento para o título T-9802!"));
        EXPECT_EQ(dialogs.Records().last().type, ui::mtWarning);
    }
    // A reversed payment is no payment.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, DATA) VALUES (1, SYSDATE)"));
    // The reversal of 500,00 gives 9802 a payment history without a payment in force, and the
    // message stays the same.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO, "
                           "SEQUENCIAL_TITULO_PAGAR, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO) VALUES (1, 9802, 1, "
                           "500, 500)"));
    // The loop above left layout F in the setting.
    Layout("LAYOUT_B");
    EXPECT_EQ(Recusa({9801, 9802}, 9801), QStringLiteral("Não existe pagamento para o título T-9802!"));
    // The per-title layout shows amounts, not payments: it prints.
    Layout("LAYOUT_A");
    // The selection refused by the other layouts prints here, both titles included, though 9802
    // has no payment in force.
    Contem(Recibo({9801, 9802}, 9801, QStringLiteral("ReciboLayoutASemPagamento.txt")), {"T-9801", "T-9802"});
}

TEST_F(TituloPagarRecibo, LayoutFClosesBySettlementAndListsThePayments)
{
    Layout("LAYOUT_F");
    // The title's 700,00 is made up by the movements below: 500,00 + 150,00 paid, 100,00 paid and
    // reversed, and 50,00 of rebate.
    Titulo(9401, QStringLiteral("D"), {{QStringLiteral("VALOR"), 700}, {QStringLiteral("OBSERVACAO"), QStringLiteral("Frete de março")}});
    PagaNoBanco(1, 9401, 6, 500);
    PagaNoBanco(2, 9401, 3, 150);
    // 100.00 paid and taken back by the bank, and a rebate of 50,00 typed in an occurrence.
    PagaNoBanco(3, 9401, 5, 100);
    // Movement 3, made by the helper as a payment, becomes the bank's reversal. Its payment is
    // deleted next, and movement 4 then stands for the original transfer, with the same document
    // "03".
    db.exec(QStringLiteral("UPDATE TARVO_FIN.MOVIMENTO_BANCARIO SET CODIGO_ESPECIE_MOVIMENTO = 'EST' "
                           "WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 3"));
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.PAGAMENTO_TITULO WHERE ID_PAGAMENTO_TITULO = 3"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
                           "SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, DATA, VALOR) VALUES "
                           "(4, 1, 'TED', '03', TRUNC(SYSDATE) - 5, 100)"));
    // Ties the two movements together: 4 is the one reversed and 3 the one that reverses it. The
    // reversal prints with this row's day, four days ago, and not with the movement's, five days
    // ago.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, ID_MOVIMENTO_ESTORNADO, "
                           "ID_MOVIMENTO_GERADO, DATA) VALUES (1, 4, 3, TRUNC(SYSDATE) - 4)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO, "
                           "SEQUENCIAL_TITULO_PAGAR, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO) VALUES (1, 9401, 1, "
                           "100, 100)"));
    // Defines the kind of occurrence, whose description "Abatimento" is printed as the type of the
    // payment line. The history row after it gives the amount as typed text, with a decimal comma.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, "
                           "TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, TIPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (1, "
                           "'Abatimento', 1, 'N', 'A', 'A', 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, "
                           "SEQUENCIAL_TITULO_PAGAR, DATA, COMPLEMENTO) VALUES (1, 1, 9401, TRUNC(SYSDATE) - 1, '50,00')"));
    // The settlement date is what makes the receipt close with the full discharge; the title of
    // the other payee stays without one.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_BAIXA = TRUNC(SYSDATE) - 1 "
                           "WHERE SEQUENCIAL_TITULO_PAGAR = 9401"));
    // 400,00 of 900,00 paid: the payee has a payment, so the receipt prints, but the title is
    // still open.
    Titulo(9402, QStringLiteral("D"), {{QStringLiteral("CODIGO_FORNECEDOR"), 505}, {QStringLiteral("VALOR"), 900}});
    PagaNoBanco(5, 9402, 2, 400);

    // The current row is the open title, and the settled title's payee must come first all the
    // same.
    const QString texto = Recibo({9401, 9402}, 9402, QStringLiteral("ReciboLayoutF.txt"));
    // Two copies of each payee's receipt, the settled title's payee first.
    const QStringList vias = Junta(texto).split(QStringLiteral("Valor Recebido"));
    ASSERT_EQ(vias.size(), 5) << texto.toStdString();
    const QString fechamento = QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável "
                                              "quitação, nada mais tendo a receber.");
    for (int via : {1, 2}) {
        SCOPED_TRACE(via);
        // The settled title's payee: its payments, the reversal taken back, the rebate; 700,00 in all.
        const QString& liquidado = vias[via];
        Contem(liquidado, {"Inscrição Estadual 28.765.432-0", "CNPJ 12.345.678/0001-95",
                           "DECLARO, para os devidos fins de direito, ter recebido da empresa Frigorífico Teste",
                           "a importância líquida de R$ 700,00", "(setecentos reais)", "Data de Emissão:",
                           "Através das formas de Pagamento:", "Observação: Frete de março", "Campo Grande - MS, ",
                           "Nome Transportes Pantanal Ltda"});
        // The lines add up to the declared amount: 500,00 + 100,00 - 100,00 + 150,00 + 50,00 =
        // 700,00. Payment and reversal are both listed instead of being left out as a pair.
        for (const QString& linha :
             {QStringLiteral("Tipo: Baixa bancária Documento: (TED) 01 Data: %1 Valor : 500,00").arg(Dia(-6)),
              QStringLiteral("Tipo: Baixa bancária Documento: (TED) 03 Data: %1 Valor : 100,00").arg(Dia(-5)),
              QStringLiteral("Tipo: Baixa bancária Documento: (EST) 03 Data: %1 Valor : -100,00").arg(Dia(-4)),
              QStringLiteral("Tipo: Baixa bancária Documento: (TED) 02 Data: %1 Valor : 150,00").arg(Dia(-3)),
              QStringLiteral("Tipo: Abatimento Documento: (OCOR.) Data: %1 Valor : 50,00").arg(Dia(-1))})
            EXPECT_TRUE(liquidado.contains(linha)) << linha.toStdString() << "\n" << liquidado.toStdString();
        EXPECT_TRUE(liquidado.contains(Junta(fechamento)));
    }
    // The company's address is printed above "Valor Recebido", so for the first receipt it falls
    // into piece 0.
    Contem(vias[0], {"Endereço Rua do Frigorífico 100"});
    // The open title's payee closes without the discharge.
    const QString aberto = vias[3] + vias[4];
    Contem(aberto, {"R$ 400,00", "(quatrocentos reais)", "Nome Bruno Favorecido"});
    // Once in each copy. The full stop after "recibo" sets this closing apart from the discharge,
    // where a comma follows.
    EXPECT_EQ(aberto.count(QStringLiteral("Por ser verdade, firmo o presente recibo.")), 2);
    EXPECT_FALSE(aberto.contains(Junta(fechamento)));
}

TEST_F(TituloPagarRecibo, LayoutEAddsTheDueDates)
{
    Layout("LAYOUT_E");
    Titulo(9601, QStringLiteral("D"));
    PagaNoBanco(1, 9601, 1, 500);
    Contem(Recibo({9601}, 9601, QStringLiteral("ReciboLayoutE.txt")),
           {"(quinhentos reais)", "Título(s): T-9601", "Emissão(ões):", "1ª Via", "2ª Via"});
    // The report is printed again straight from the form that holds it, without list or preview,
    // with the data of the receipt just made.
    const QString texto = Junta(TextoImpresso(*F_Titulo_Pagar_DataPagamento->ppReport5, QStringLiteral("ReciboLayoutE2.txt")));
    // One due date in each of the two copies; the fixture's title falls due thirty days from
    // today.
    EXPECT_EQ(texto.count(QStringLiteral("Vencimento(s): ") + Dia(30)), 2) << texto.toStdString();
}

// Adds one title paid on two days, for the layouts that print the payments of a chosen day: 400,00
// ten days ago and 600,00 two days ago.
class TituloPagarReciboDoDia : public TituloPagarRecibo
{
protected:
    void SetUp() override
    {
        // First, because the payments below need the bank account and the settlement types it
        // inserts.
        TituloPagarRecibo::SetUp();
        // Paid in two transfers, the second settling it.
        Titulo(9501, QStringLiteral("D"), {{QStringLiteral("VALOR"), 1000}});
        PagaNoBanco(1, 9501, 10, 400);
        PagaNoBanco(2, 9501, 2, 600);
        // The settlement date is the day of the second payment. This makes a receipt for two days
        // ago the final one and a receipt for ten days ago a partial one.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_BAIXA = TRUNC(SYSDATE) - 2 "
                               "WHERE SEQUENCIAL_TITULO_PAGAR = 9501"));
    }
};

TEST_F(TituloPagarReciboDoDia, LayoutCNamesTheFinalAndThePartialPayment)
{
    Layout("LAYOUT_C");
    // The dialog comes with the day of the latest payment.
    QDate proposto;
    // The dialog is answered here and not through Recibo, because the test wants the day it
    // proposes before anything is typed.
    modal.On<TF_Titulo_Pagar_DataPagamento>([&](TF_Titulo_Pagar_DataPagamento& d) {
        proposto = d.data_pagamento->Date();
        d.B_OK->Click();
    });
    QString texto;
    modal.On<TF_Preview>([&](TF_Preview& p) {
        texto = TextoImpresso(*p.ppViewer1->Report(), QStringLiteral("ReciboLayoutCFinal.txt"));
        p.B_Sair->Click();
    });
    Seleciona({9501}, 9501).B_Recibo->Click();
    EXPECT_EQ(proposto, QDate::currentDate().addDays(-2));
    // Both copies have to call it the final payment.
    EXPECT_EQ(Junta(texto).count(QStringLiteral("referente ao pagamento final do(s):")), 2) << texto.toStdString();
    Contem(texto, {"R$ 600,00", "a importância líquida de R$ 600,00", "(seiscentos reais)",
                   "Através das formas de pagamento:",
                   "Baixa bancária Nº 02 do Banco 237 - Bradesco no valor de R$600,00", "Título(s): T-9501"});
    // The receipt is dated by the payment's day, not by the day it is printed.
    EXPECT_TRUE(Junta(texto).contains(PorExtenso(QDate::currentDate().addDays(-2))));
    EXPECT_EQ(F_Titulo_Pagar_DataPagamento->v_valor_titulo, 0);

    // A failure while the preview is up releases it and the receipt's amount; the selection
    // stays in the IN-list until the next receipt.
    modal.On<TF_Titulo_Pagar_DataPagamento>([](TF_Titulo_Pagar_DataPagamento& d) { d.B_OK->Click(); });
    // Generating the pages inside the answer fills the receipt's amount, 600 for the proposed day.
    // Only then does the exception show that the amount is reset to 0 on a failure too.
    modal.On<TF_Preview>([](TF_Preview& p) {
        p.ppViewer1->Generate();
        EXPECT_EQ(F_Titulo_Pagar_DataPagamento->v_valor_titulo, 600);
        throw platform::Exception(QStringLiteral("impressora desligada"));
    });
    // The exception has to pass through the click to the caller after the clean-up, instead of
    // being swallowed on the way.
    EXPECT_THROW(Seleciona({9501}, 9501).B_Recibo->Click(), platform::Exception);
    EXPECT_TRUE(F_Preview.isNull());
    EXPECT_EQ(F_Titulo_Pagar_DataPagamento->v_valor_titulo, 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0")).toInt(), 1);

    // Ten days ago only the 400,00 had been paid, so the same settled title gets a partial
    // receipt.
    const QString parcial = Recibo({9501}, 9501, QStringLiteral("ReciboLayoutCParcial.txt"), Dia(-10));
    Contem(parcial, {"referente ao pagamento parcial do(s):", "R$ 400,00", "(quatrocentos reais)",
                     "Baixa bancária Nº 01 do Banco 237 - Bradesco no valor de R$400,00"});
    EXPECT_FALSE(parcial.contains(QStringLiteral("600,00")));

    // A layout that asks no day prints today's receipt of every selected title after it.
    Layout("LAYOUT_B");
    // The day typed for layout C must not carry over: the receipt has today's date and both
    // payments, 400,00 + 600,00 = 1.000,00.
    const QString hoje = Junta(Recibo({9501}, 9501, QStringLiteral("ReciboLayoutBDepoisDeC.txt")));
    EXPECT_TRUE(hoje.contains(PorExtenso(QDate::currentDate()))) << hoje.toStdString();
    Contem(hoje, {"Título(s): T-9501", "R$ 1.000,00"});
}

TEST_F(TituloPagarReciboDoDia, LayoutCPrintsFourPaymentsAndFourNotesBesideTheirTitles)
{
    Layout("LAYOUT_C");
    Titulo(9502, QStringLiteral("D"), {{QStringLiteral("CODIGO_FORNECEDOR"), 505}});
    Titulo(9503, QStringLiteral("D"), {{QStringLiteral("CODIGO_FORNECEDOR"), 505}});
    // Documents 011 to 013 pay 9502 and 014 to 016 pay 9503, 100,00 each on the same day. The
    // first is a debit, whose line prints without a document number.
    for (int i = 1; i <= 6; ++i)
        PagaNoBanco(10 + i, i <= 3 ? 9502 : 9503, 1, 100, i == 1 ? 29 : 1, QStringLiteral("Nota %1").arg(i));
    const QString texto = Junta(Recibo({9502, 9503}, 9503, QStringLiteral("ReciboLayoutCNotas.txt"), Dia(-1)));
    // Four payments are named, the debit and documents 012 to 014, yet the amount is the sum of
    // the six: 600,00.
    Contem(texto, {"Débito em conta do Banco 237 - Bradesco no valor de R$100,00",
                   "Baixa bancária Nº 012 do Banco 237 - Bradesco", "Baixa bancária Nº 014 do Banco 237 - Bradesco",
                   "R$ 600,00", "(seiscentos reais)", "referente ao pagamento parcial do(s):", "Observações:",
                   "Título No. T-9502: Nota 1", "Título No. T-9503: Nota 4"});
    // Each of these notes is printed once in each of the two copies.
    for (const char* nota : {"Nota 2", "Nota 3"})
        EXPECT_EQ(texto.count(QString::fromLatin1(nota)), 2) << nota;
    // The fifth and sixth payments and notes do not fit. The title's number stands only before its
    // first note, so "Nota 2" follows without repeating it.
    for (const char* fora : {"Nº 015", "Nº 016", "Nota 5", "Nota 6", "Título No. T-9502: Nota 2"})
        EXPECT_FALSE(texto.contains(QString::fromUtf8(fora))) << fora;
}

TEST_F(TituloPagarReciboDoDia, PaymentDayMustBeKnownAndWithinRange)
{
    Layout("LAYOUT_C");
    // Never paid by a bank, cheque or document settlement: nothing to date the receipt by.
    Titulo(9504, QStringLiteral("D"));
    // The title does have a payment of 500,00, but of type 7, a "P" type, which does not give
    // these layouts a day.
    PagaNoBanco(20, 9504, 1, 500, 7);
    EXPECT_EQ(Recusa({9504}, 9504), QStringLiteral("Não existe Pagamento nesta data!"));
    EXPECT_EQ(dialogs.Records().last().type, ui::mtWarning);

    // An empty day is refused and the dialog stays; cancelled, nothing prints.
    modal.On<TF_Titulo_Pagar_DataPagamento>([this](TF_Titulo_Pagar_DataPagamento& d) {
        d.data_pagamento->SetText(QString());
        d.B_OK->Click();
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Informe uma data válida !"));
        // mrNone means the dialog has no result yet and stays open, so the next day can be typed
        // into the same window.
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
        // Written like a date, but February has no such day; it is refused just as the empty one.
        d.data_pagamento->SetText(QStringLiteral("31/02/2024"));
        d.B_OK->Click();
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
        d.B_Cancela->Click();
    });
    // Counted before the click, so that the cancelled dialog can be shown to have opened no
    // preview.
    const qsizetype mostradas = modal.Shown().count(QStringLiteral("TF_Preview"));
    Seleciona({9501}, 9501).B_Recibo->Click();
    EXPECT_EQ(modal.Shown().count(QStringLiteral("TF_Preview")), mostradas);

    // A day before 1970 or more than ten years ahead reaches the queries as none: the day's
    // layouts find no title, the others date the receipt today.
    for (const QString& dia : {QStringLiteral("31/12/1969"), Dia(3651)}) {
        // The two days lie on either side of the range: the eve of 1970, and 3651 days ahead, one
        // more than ten years of 365 days.
        SCOPED_TRACE(dia.toStdString());
        for (const char* layout : {"LAYOUT_C", "LAYOUT_D"}) {
            Layout(layout);
            // Registered anew for each layout, as each click on the button asks for the day again.
            modal.On<TF_Titulo_Pagar_DataPagamento>([dia](TF_Titulo_Pagar_DataPagamento& d) {
                d.data_pagamento->SetText(dia);
                d.B_OK->Click();
            });
            Seleciona({9501}, 9501).B_Recibo->Click();
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Não existe pagamento para o título T-9501!"));
        }
        Layout("LAYOUT_B");
        // The query is opened directly, without a print, since the date in words is one of its
        // fields. It reads the day still standing in the dialog from the round above.
        db::Query& recibo = *F_Titulo_Pagar_DataPagamento->Q_Recibo;
        recibo.Close();
        recibo.Open();
        // Fatal, because a field of an empty result would say nothing about the date.
        ASSERT_FALSE(recibo.IsEmpty());
        EXPECT_EQ(recibo.FieldByName(QStringLiteral("ATUAL_EMISSAO"))->AsString(), PorExtenso(QDate::currentDate()));
    }
    // Within the range the day is the receipt's.
    F_Titulo_Pagar_DataPagamento->data_pagamento->SetText(Dia(-2));
    db::Query& recibo = *F_Titulo_Pagar_DataPagamento->Q_Recibo;
    // Closed first, because opening an open query does not run it again and the day just typed
    // would not reach it.
    recibo.Close();
    recibo.Open();
    EXPECT_EQ(recibo.FieldByName(QStringLiteral("ATUAL_EMISSAO"))->AsString(),
              PorExtenso(QDate::currentDate().addDays(-2)));
}

TEST_F(TituloPagarReciboDoDia, LayoutDPrintsOneCopyWithEveryPaymentOfTheDay)
{
    Layout("LAYOUT_D");
    // The day picks the second transfer alone, so the receipt declares 600,00 of the title's
    // 1.000,00 and calls it final, as the title was settled on that day.
    const QString texto = Junta(Recibo({9501}, 9501, QStringLiteral("ReciboLayoutD.txt"), Dia(-2)));
    Contem(texto, {"DECLARO, para os devidos fins de direito, ter recebido da firma Frigorífico Teste",
                   "referente ao pagamento final do(s):", "R$ 600,00", "(seiscentos reais)",
                   "Através das formas de pagamento:", "Baixa bancária Nº 02 do Banco 237 - Bradesco",
                   "Por ser verdade, firmo o presente recibo", "Nome Transportes Pantanal Ltda", "1ª Via"});
    EXPECT_FALSE(texto.contains(QStringLiteral("2ª Via")));
    // A single heading confirms the single copy, beside the missing "2ª Via".
    EXPECT_EQ(texto.count(QStringLiteral("Valor Recebido")), 1);
}

TEST_F(TituloPagarRecibo, LayoutAPrintsEachTitleWithItsAmounts)
{
    // A value that names none of the layouts prints the per-title one, so the test also covers
    // that fallback.
    Layout("LAYOUT_X");
    // Five days late: 5 x 2,00 of interest and 15,00 charged, 30,00 rebated.
    Titulo(9701, QStringLiteral("D"),
           {{QStringLiteral("VALOR"), 1000}, {QStringLiteral("MORA_DIARIA"), 2}, {QStringLiteral("VALOR_JUROS"), 15},
            {QStringLiteral("ABATIMENTO"), 30}, {QStringLiteral("MULTA"), 40},
            {QStringLiteral("DATA_VENCIMENTO"), QDateTime(QDate::currentDate().addDays(-5), QTime())},
            {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), QDateTime(QDate::currentDate().addDays(-5), QTime())}});
    // Ten days ahead, 1,50 a day off.
    Titulo(9702, QStringLiteral("D"), {{QStringLiteral("CODIGO_FORNECEDOR"), 505}, {QStringLiteral("VALOR"), 200},
                                      {QStringLiteral("DESCONTO_DIARIO"), 1.5},
                                      {QStringLiteral("DATA_VENCIMENTO"), QDateTime(QDate::currentDate().addDays(10), QTime())},
                                      {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), QDateTime(QDate::currentDate().addDays(10), QTime())}});
    // The net of 9701 is 1.000,00 + (5 x 2,00 + 15,00) - 30,00 = 995,00; its MULTA of 40 is not
    // added. For 9702 it is 200,00 - 10 x 1,50 = 185,00. Neither title has a payment, which this
    // layout does not ask for.
    const QString texto = Recibo({9701, 9702}, 9701, QStringLiteral("ReciboLayoutA.txt"));
    // The heading is letter-spaced; the PDF's text runs its letters together.
    EXPECT_EQ(F_Titulo_Pagar_DataPagamento->ppReport4->Find(QStringLiteral("ppTituloA"))->text,
              QStringLiteral("R E C I B O"));
    // One heading for each title, even when they are printed together.
    EXPECT_EQ(texto.count(QStringLiteral("RECIBO")), 2);
    // The signature closes each receipt, so two receipts give three pieces, the last being what
    // follows the second signature.
    const QStringList recibos = Junta(texto).split(QStringLiteral("Assinatura"));
    ASSERT_EQ(recibos.size(), 3) << texto.toStdString();
    // The words spell the title's value, (mil reais), and not the net amount of 995,00.
    Contem(recibos[0], {"VALOR ..................... R$ 1.000,00", "ACRÉSCIMOS.......... R$ 25,00",
                        "DESCONTOS........... R$ 30,00", "LÍQUIDO................... R$ 995,00",
                        "Recebemos de FRIGORÍFICO TESTE", "A Importância de : (mil reais)", "Referente a: T-9701",
                        "BANCO", "AGENCIA", "C/ CORRENTE", "Transportes Pantanal Ltda", "Av. das Boiadas 12",
                        "Aquidauana MS", "CNPJ/CPF: 11.222.333/0001-81", "FONE:"});
    // The city is printed in capitals, and the date is five days back, the day given as due, not
    // today.
    EXPECT_TRUE(recibos[0].contains(QStringLiteral("CAMPO GRANDE, ") + PorExtenso(QDate::currentDate().addDays(-5))));
    // A title ahead of its due date has no additions, and its daily discount is counted over the
    // ten days left: 15,00.
    Contem(recibos[1], {"VALOR ..................... R$ 200,00", "ACRÉSCIMOS.......... R$ 0,00",
                        "DESCONTOS........... R$ 15,00", "LÍQUIDO................... R$ 185,00",
                        "(duzentos reais)", "Bruno Favorecido", "237 1500-2 7070-3", "CNPJ/CPF: 987.654.321-00"});
}

} // namespace
