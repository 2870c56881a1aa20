// The money side of the road: the purchase's printouts, its payable titles paid to the producer,
// and a customer's title collected by bank slip.
#include "Road.h"

#include "bank_slips/BoletoCodigo.h"
#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "entry_invoices/TF_NotaEntrada.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_Preview.h"
#include "payables/TituloPagarFixture.h" // SelecionaTitulos
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "support/Digita.h"
#include "platform/db/Query.h"
#include "platform/net/Smtp.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/Report.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "receivables/TF_Recebimento_Titulo.h"
#include "receivables/TF_Recebimento_Titulo_Banco.h"
#include "receivables/TF_Recebimento_Titulo_Banco_Detalhe.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoEntrada.h"
#include "support/FakeSmtpServer.h"
#include "support/TextoImpresso.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLocale>
#include <QRegularExpression>

namespace {

// The printouts' times are the clock's when printed: the golden texts hold {HORA} for them.
QString SemHoras(QString texto)
{
    // The label is captured as group 1 and put back, and just the time after it is masked, with or
    // without seconds: "Hora: 14:05:33" becomes "Hora: {HORA}". After "Emissão:" the \S+ takes in
    // the date, so the date stays in the text and still counts in the comparison.
    static const QRegularExpression hora(QStringLiteral("(HORA:|Hora: |Emissão: \\S+ )\\d\\d:\\d\\d(:\\d\\d)?"));
    return texto.replace(hora, QStringLiteral("\\1{HORA}"));
}

// The rows of the list's titles among keys, as "key due-date value" read in the list's cells.
QStringList LinhasDaLista(TF_Titulo_Pagar& lista, const QList<int>& chaves)
{
    ui::DbGrid& grade = *lista.DBGrid1;
    // A column the grid doesn't have gives "?" instead of a null dereference, so a wrong field
    // name shows up in the failed comparison as readable text.
    const auto celula = [&grade](int linha, const char* campo) {
        ui::Column* c = grade.ColumnByField(QLatin1String(campo));
        return c ? grade.model()->index(linha, c->Index()).data().toString() : QStringLiteral("?");
    };
    QStringList linhas;
    // The result follows the order of the keys, not that of the grid. A key with no row in the
    // grid gives a negative row and is skipped, so a missing title makes the list shorter and the
    // caller's comparison fails.
    for (int chave : chaves)
        if (const int linha = LinhaDoRegistro(grade, QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave); linha >= 0)
            linhas << QString::number(chave) + QLatin1Char(' ') + celula(linha, "DATA_VENCIMENTO") + QLatin1Char(' ') +
                          celula(linha, "VALOR");
    return linhas;
}

} // namespace

// The settlement statement is taken by two routes, the preview opened from the order and the PDF
// queued for e-mail, and both texts are compared with the same golden file. A change to that
// layout therefore has to come out alike on screen and in the PDF. The queued message stays in the
// table for MailServiceSendsTheQueue.
void Road::WeighingListAndSettlementStatementArePrinted()
{
    AbreOrdem([&](TF_OrdemCompraDetalhe& w) {
        w.PageControl2->SetActivePage(w.TabSheet12);
        // A failed ASSERT inside a lambda returns from that lambda alone; the method around it
        // goes on to the checks after the call.
        ASSERT_EQ(w.Q_LoteAbate->RecordCount(), 1);

        // The weighing list in the company's default layout, sent to the printer the user picks.
        ASSERT_TRUE(w.SpeedButton3->Enabled());
        const QString impresso = QDir(temporaria.path()).filePath(QStringLiteral("romaneio.prn"));
        // The setup handler stands in for the user's choice of printer. It points the device at a
        // file in the temporary directory, which gives the test something whose existence it can
        // check.
        w.RDprint1->OnSetup = [&](print::TextPrinter&, print::PrintSetup& setup) {
            setup.device = impresso;
            return true;
        };
        Clica(*w.SpeedButton3);
        // The handler holds impresso by reference, and that variable ends with this lambda, so the
        // handler is taken off before it could be called with a dangling reference.
        w.RDprint1->OnSetup = {};
        EXPECT_TRUE(QFile::exists(impresso));
        // The text compared comes from the print component, not from the file; the file is checked
        // just for being there.
        ComparaComGolden(QStringLiteral("romaneio_padrao.txt"), SemHoras(w.RDprint1->Text()));

        // The settlement statement in layout A, previewed from its window.
        ASSERT_TRUE(w.SpeedButton5->Enabled());
        // A modal window runs inside the click that opens it, so its handler must be registered
        // before the click. The preview's handler is registered inside this one because the
        // preview opens from this window, while it is still up.
        modal.On<TF_OrdemCompraDetalheRelAdiantamento>([&](TF_OrdemCompraDetalheRelAdiantamento& r) {
            EXPECT_EQ(r.lblPecuarista->Caption(), QStringLiteral("João Batista Ferreira"));
            modal.On<TF_Preview>([&](TF_Preview& p) {
                ASSERT_TRUE(p.ppViewer1->Report());
                ComparaComGolden(QStringLiteral("acerto_layout_a.txt"),
                                 SemHoras(TextoImpresso(*p.ppViewer1->Report(), Artefato(QStringLiteral("RoadAcertoA.txt")))));
                p.Close();
            });
            Clica(*r.B_Visualiza);
            Clica(*r.B_Sair);
        });
        Clica(*w.SpeedButton5);
    });
    // A handler still pending means that an expected window didn't open. Without this check the
    // expectations inside that handler would be skipped and the test would pass unnoticed.
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
    // The e-mail part below expects a dialog count of exactly one, so the count has to start from
    // zero here.
    dialogs.Clear();

    // The same statement e-mailed to the producer from the settlement window: its window offers
    // only "&Envia", and the queue holds the message to the producer's own address and his
    // personal one, with the statement's PDF.
    ASSERT_TRUE(F_FaturamentoEntrada);
    ClicaNaOrdem();
    // A fatal failure in a helper returns from the helper only. Without this test the method would
    // go on as if the order had been clicked and open whatever the list stands on.
    if (HasFatalFailure())
        return;
    modal.On<TF_FaturamentoDetalhe>([&](TF_FaturamentoDetalhe& f) {
        ASSERT_TRUE(f.btnEnviaEmailPecuarista->Enabled());
        modal.On<TF_OrdemCompraDetalheRelAdiantamento>([&](TF_OrdemCompraDetalheRelAdiantamento& r) {
            EXPECT_FALSE(r.B_Visualiza->Visible());
            EXPECT_TRUE(r.B_Envia->Visible());
            // The answer is queued before the click, since the question comes up while the click
            // is still running. The pending count checked after the window closes shows that the
            // question was really asked.
            dialogs.Answer(ui::mrYes, QStringLiteral("Deseja enviar o acerto para o email do Pecuarista?"));
            Clica(*r.B_Envia);
            EXPECT_TRUE(ui::SaveScreenshot(r, Artefato(QStringLiteral("RoadAcertoEmail.png"))));
            Clica(*r.B_Sair);
        });
        Clica(*f.btnEnviaEmailPecuarista);
        Clica(*f.B_Sair);
    });
    Clica(*F_FaturamentoEntrada->B_Altera);
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
    dialogs.Clear();
    const QString oc = QString::number(ordem);
    // The join gives one row for each attachment, so the single expected row stands for one
    // message with one file. The subject carries today's date and the file name the order's
    // number: order 12 would give ACERTO_OC12.PDF.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT N.ID_PROCESSO_NOTIFICACAO, N.REMETENTE, N.DESTINATARIO, N.ASSUNTO, "
                                    "A.NOME_ARQUIVO FROM TARVO.NOTIFICACAO N JOIN TARVO.NOTIFICACAO_ANEXO A "
                                    "ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO WHERE N.TABELA = 'TARVO_PEC.LOTE_ABATE'")),
              "8 compras@valeverde.example.com joao.ferreira@example.com;joao.batista@example.com Abate " +
                  hoje.toString(QStringLiteral("dd/MM/yyyy")).toStdString() +
                  " - Vale Verde ACERTO_OC" + oc.toStdString() + ".PDF");
    // The query selects by table name alone, without the order's key. It relies on the check above
    // having found a single notification for that table.
    const QByteArray pdf = Valor(QStringLiteral("SELECT A.ANEXO FROM TARVO.NOTIFICACAO_ANEXO A JOIN TARVO.NOTIFICACAO N "
                                                "ON N.ID_NOTIFICACAO = A.ID_NOTIFICACAO "
                                                "WHERE N.TABELA = 'TARVO_PEC.LOTE_ABATE'"))
                               .toByteArray();
    // The producer reads the statement the preview showed.
    ComparaComGolden(QStringLiteral("acerto_layout_a.txt"), SemHoras(TextoDoPdf(pdf)));
}

// This step fills titulosPagar and fornecedor and leaves the payable list open in F_Titulo_Pagar.
// FirstTitleIsPaid needs the modality saved here, and PaymentShowsAndItsReceiptIsPrinted works on
// in the same window, so the three must run in this order.
void Road::PayableTitlesAreListedAndTheFirstGetsItsModality()
{
    const QVariantMap a{{QStringLiteral("A"), acerto}};
    // The order by date puts the title due today at index 0 and the one due in 30 days at index 1.
    // Later steps take first() as the title to pay, so the order matters beyond this query.
    const db::Result titulos =
        db.exec(QStringLiteral("SELECT T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_FORNECEDOR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO P "
                               "JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR "
                               "WHERE P.ID_ACERTO = :A ORDER BY P.DATA"),
                a);
    // The count is asserted because the code below reads row 0 and indexes titulosPagar with 0 and
    // 1.
    ASSERT_EQ(titulos.rowCount(), 2);
    for (int i = 0; i < titulos.rowCount(); ++i)
        titulosPagar << titulos.at(i, 0).toInt();
    fornecedor = titulos.at(0, 1).toInt();
    EXPECT_EQ(fornecedor, 1001);

    // The payable list searched by the producer's supplier code.
    ui::CreateForm(F_Titulo_Pagar);
    TF_Titulo_Pagar& lista = *F_Titulo_Pagar;
    lista.resize(1200, 600);
    lista.Show();
    const int campo = lista.ComboBox1->Items().indexOf(QStringLiteral("Código Fornecedor"));
    // indexOf gives -1 when the list lacks the text, and the steps below would then search by no
    // field at all.
    ASSERT_GE(campo, 0);
    lista.ComboBox1->SetItemIndex(campo);
    // Qt sends activated for a choice made by the user, not for an index set in code, so the
    // signal is emitted by hand to let the form react to the chosen field.
    Q_EMIT lista.ComboBox1->activated(campo);
    lista.ComboBox2->SetItemIndex(lista.ComboBox2->Items().indexOf(QStringLiteral("=")));
    Digita(lista, lista.Word_Search, QString::number(fornecedor));
    Clica(*lista.B_Pesquisa);
    // The two expected values add up to 69.186,40, split 40% for today (27.674,56) and 60% for 30
    // days later (41.511,84).
    db::Query& q = *lista.Q_TituloPagar;
    // Among the producer's open titles, the settlement's two at their due dates and values.
    EXPECT_EQ(LinhasDaLista(lista, titulosPagar),
              (QStringList{QString::number(titulosPagar[0]) + QStringLiteral(" ") + hoje.toString(QStringLiteral("dd/MM/yyyy")) +
                               QStringLiteral(" 27.674,56"),
                           QString::number(titulosPagar[1]) + QStringLiteral(" ") +
                               hoje.addDays(30).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 41.511,84")}));

    // The first one in its detail: a credit into the producer's account at Banco do Brasil.
    ClicaNoRegistro(lista, q, QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), titulosPagar.first());
    modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        // The title starts with no modality, so the row read from the database at the end can only
        // be the one entered here.
        EXPECT_EQ(d.Q_Titulo_Modalidade->RecordCount(), 0);
        modal.On<TF_Titulo_Pagar_Detalhe_Modalidade>([&](TF_Titulo_Pagar_Detalhe_Modalidade& m) {
            // The new row proposes the credit into the order's payee account for the title's value;
            // the user types the paying bank, whose tab shows.
            db::Query& t = *d.Q_Titulo_Modalidade;
            // The fields are read from the detail's query d.Q_Titulo_Modalidade, not from the
            // controls of the modality window, so the checks see the proposed record itself.
            auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome))->AsString(); };
            EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), QStringLiteral("01"));
            // Joined, the five fields read as bank 1, agency 1234 with digit 5 and account 56789
            // with digit 0. One comparison covers them all, and a failure prints the whole
            // account.
            EXPECT_EQ(QStringList({campo("CODIGO_BANCO_FORNECEDOR"), campo("CODIGO_AGENCIA_FORNECEDOR"),
                                   campo("DIGITO_AGENCIA_FORNECEDOR"), campo("CONTA_CORRENTE_FORNECEDOR"),
                                   campo("DIGITO_CONTA_FORNECEDOR")})
                          .join(QLatin1Char(' ')),
                      QStringLiteral("1 1234 5 56789 0"));
            Digita(m, m.DBEdit2, QStringLiteral("1"));
            Sai(m);
            EXPECT_EQ(m.DBTextBancoModalidade->Caption(), QStringLiteral("Banco do Brasil S.A."));
            EXPECT_TRUE(m.TabBrasil->TabVisible());
            m.resize(900, 650);
            EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("RoadModalidade.png"))));
            // Two saves follow each other: this one closes the modality row, and the one in the
            // title's detail comes after it. The database is read only when both windows are done.
            Clica(*m.B_Grava);
        });
        Clica(*d.SpeedButton1);
        d.resize(1100, 700);
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("RoadTituloPagar.png"))));
        Clica(*d.B_Grava);
    });
    Clica(*lista.B_Altera);
    EXPECT_EQ(modal.Pending(), 0);
    // Joining the texts rather than counting them makes a failure print what an unexpected dialog
    // said.
    EXPECT_EQ(dialogs.Texts().join(QStringLiteral(" / ")).toStdString(), "");
    // The database gives the value with a point and no thousands separator, 27674.56, where the
    // list shows 27.674,56.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT MODALIDADE_PAGAMENTO, VALOR, CODIGO_BANCO_MODALIDADE, CODIGO_BANCO_FORNECEDOR, "
                                    "CODIGO_AGENCIA_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR "
                                    "FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                     {{QStringLiteral("T"), titulosPagar.first()}}),
              "01 27674.56 1 1 1234 56789 0");
}

// The payment is written straight into the tables, without a window. It depends on the modality
// saved by the step before: the payment row is selected through a join with it, so a title with no
// modality would get no payment row, though the last statement would still mark it as paid.
void Road::FirstTitleIsPaid()
{
    // The payment run's transfer from the company's account, the payment of the title's modality
    // and the title written off.
    const QVariantMap t{{QStringLiteral("T"), titulosPagar.first()}};
    // The statements must run in this order and in one session. The first draws the movement's
    // number with NEXTVAL, and the second ties the payment to it with CURRVAL, which Oracle
    // defines only after a NEXTVAL in the same session. The amounts are copied from the title, so
    // 27674.56 goes into the movement, the payment and VALOR_PAGO alike.
    const char* const pagamento[] = {
        "INSERT INTO TARVO_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
        "CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, SITUACAO, DATA, VALOR, ORIGEM, USUARIO_CRIACAO, DATA_CRIACAO) "
        "SELECT TARVO_FIN.SQ_MOVIMENTO_BANCARIO.NEXTVAL, 1, 'TED', '000901', 'C', TRUNC(SYSDATE), VALOR, 'P', USER, "
        "SYSDATE FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T",
        "INSERT INTO TARVO_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
        "SEQUENCIAL_MOVIMENTO_BANCARIO, ID_TITULO_PAGAR_MODALIDADE, CODIGO_TIPO_BAIXA, DATA, USUARIO, DATA_CRIACAO, "
        "MOEDA_PAGAMENTO, VALOR_COTACAO, VALOR_BRUTO, VALOR_LIQUIDO) SELECT 9001, T.SEQUENCIAL_TITULO_PAGAR, "
        "TARVO_FIN.SQ_MOVIMENTO_BANCARIO.CURRVAL, "
        "M.ID_TITULO_PAGAR_MODALIDADE, 1, TRUNC(SYSDATE), USER, SYSDATE, 1, 1, T.VALOR, T.VALOR "
        "FROM TARVO_FIN.TITULO_PAGAR T JOIN TARVO_FIN.TITULO_PAGAR_MODALIDADE M "
        "ON M.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR WHERE T.SEQUENCIAL_TITULO_PAGAR = :T",
        "UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_BAIXA = TRUNC(SYSDATE), VALOR_PAGO = VALOR "
        "WHERE SEQUENCIAL_TITULO_PAGAR = :T",
    };
    // One map serves the three statements, since each of them binds :T and nothing else.
    for (const char* sql : pagamento)
        db.exec(QString::fromUtf8(sql), t);
}

void Road::PaymentShowsAndItsReceiptIsPrinted()
{
    // The list window was created by PayableTitlesAreListedAndTheFirstGetsItsModality; run alone,
    // this step stops here instead of dereferencing a null form.
    ASSERT_TRUE(F_Titulo_Pagar);
    TF_Titulo_Pagar& lista = *F_Titulo_Pagar;
    // click() toggles the box, so its state is asserted first: had it been checked already, the
    // click would hide the settled titles instead of showing them.
    ASSERT_FALSE(lista.CheckBox2->Checked());
    lista.CheckBox2->click(); // the settled ones too
    Clica(*lista.B_Pesquisa);
    db::Query& q = *lista.Q_TituloPagar;
    ClicaNoRegistro(lista, q, QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), titulosPagar.first());
    EXPECT_EQ(q.FieldByName(QStringLiteral("DATA_BAIXA"))->DisplayText(), hoje.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_PAGO"))->DisplayText(), QStringLiteral("27.674,56"));
    // The text combines the kind of movement and the document number that FirstTitleIsPaid
    // inserted, 'TED' and '000901'.
    EXPECT_EQ(q.FieldByName(QStringLiteral("DOCUMENTO_PAGAMENTO"))->DisplayText(), QStringLiteral("(TED) 000901"));

    // The payment on the title's history.
    modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet3);
        ASSERT_EQ(d.Q_Baixa->RecordCount(), 1);
        d.resize(1100, 700);
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("RoadTituloPagarHistorico.png"))));
        // Nothing open, nothing quoted; only looked at, the title closes without asking to be saved.
        EXPECT_EQ(d.LabelCotacaoHoje->Caption(), QStringLiteral("0,0000"));
        Clica(*d.B_Sair);
    });
    Clica(*lista.B_Altera);
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Texts().join(QStringLiteral(" / ")).toStdString(), "");
    dialogs.Clear();

    // The receipt of the paid title in the plant's layout F.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET IMPRIME_RECIBO_PAGAR = 'LAYOUT_F'"));
    SelecionaTitulos(lista, {titulosPagar.first()}, titulosPagar.first());
    QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    QString mes = pt.monthName(hoje.month());
    // Qt gives Portuguese month names in lower case, and the receipt prints them with a capital:
    // "março" becomes "Março".
    mes[0] = mes[0].toUpper();
    // The date is not masked as the times are: the golden text's placeholder is filled with
    // today's date, so the printed date is really checked. The day is padded to two digits, as in
    // "05 de Março de 2024".
    const QMap<QString, QString> extenso{
        {QStringLiteral("{HOJE_EXTENSO}"), QStringLiteral("%1 de %2 de %3").arg(hoje.day(), 2, 10, QLatin1Char('0')).arg(mes).arg(hoje.year())}};
    modal.On<TF_Preview>([&](TF_Preview& p) {
        ComparaComGolden(QStringLiteral("recibo_layout_f.txt"),
                         TextoImpresso(*p.ppViewer1->Report(), Artefato(QStringLiteral("RoadRecibo.txt"))), extenso);
        Clica(*p.B_Sair);
    });
    Clica(*lista.B_Recibo);
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Texts().join(QStringLiteral(" / ")).toStdString(), "");
    dialogs.Clear();

    // The paid title keeps the entry invoice: its delete is refused.
    modal.On<TF_NotaEntrada>([&](TF_NotaEntrada& w) {
        w.RadioButton2->click();
        ClicaNoRegistro(w, *w.MainTable, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota);
        Clica(*w.B_Exclui);
        Clica(*w.B_Sair);
    });
    F_FaturamentoEntrada->findChild<ui::SpeedButton*>(QStringLiteral("B_NotasEntrada"))->Click();
    // The message is compared whole, with its \r line breaks and the row naming the title and its
    // payment date. A title 57 paid on 05/03/2024 would be listed as "57    05/03/2024".
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Atenção!\r\rA nota não pode ser excluída. Existem títulos a "
                                                          "pagar baixados.\rChave     Data Baixa\r%1    %2\r")
                                               .arg(titulosPagar.first())
                                               .arg(hoje.toString(QStringLiteral("dd/MM/yyyy")))});
    // The message alone doesn't prove that nothing was deleted, so the title and the invoice are
    // both looked up in the database after the refusal.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                    {{QStringLiteral("T"), titulosPagar.first()}})
                  .toInt(),
              1);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT SITUACAO FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                     {{QStringLiteral("N"), nota}}),
              "F");
    // The refusal was expected; left in the record, it would fail the next step, which expects no
    // dialog text at all.
    dialogs.Clear();
}

// The key of the title typed here goes into tituloReceber and its moved due date into
// vencimentoReceber. The slip, mail and bank receipt steps find the title by that key, so this one
// must run before them.
void Road::CustomerTitleIsTypedAndItsSlipGenerated()
{
    // The customer's title typed in the receivable detail, as finance types it; the plant names
    // the collecting account on its titles.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CONTA_CORRENTE_TITULO_RECEBER = 1"));
    const QDate vencimento = hoje.addDays(10);
    // A due date on a weekend moves to the Monday as the title is stored (the demo has no holidays).
    vencimentoReceber = vencimento;
    // dayOfWeek counts from Monday as 1, so 6 and 7 are the weekend. A Saturday the 8th goes to
    // the 9th and then to Monday the 10th; a weekday leaves the loop untouched.
    while (vencimentoReceber.dayOfWeek() > 5)
        vencimentoReceber = vencimentoReceber.addDays(1);
    ui::CreateForm(F_Titulo_Receber_Novo);
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    lista.Show();
    modal.On<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& d) {
        db::Query& t = *d.MainTable;
        // The window must have opened on a new record, or the typing below would overwrite an
        // existing title.
        ASSERT_EQ(t.State(), db::DataSetState::Insert);
        // "Diversos": a title of its own, typed.
        d.DezoveDBRadioGroup1->Buttons(d.DezoveDBRadioGroup1->Items().indexOf(QStringLiteral("Diversos")))->click();
        Digita(d, d.DBEditCliente, QStringLiteral("3001"));
        Digita(d, d.DBEditAgente, QStringLiteral("3001"));
        Digita(d, d.DBEditEmpenho, QStringLiteral("301"));
        Digita(d, d.DBEditEspecieCobranca, QStringLiteral("3001"));
        Digita(d, d.DBEditConta, QStringLiteral("45871"));
        Digita(d, d.DBEditNumero, QStringLiteral("NF1300/1"));
        Digita(d, d.DBEditValor, QStringLiteral("1850,00"));
        Digita(d, d.DBDateEditVencimentoOriginal, vencimento.toString(QStringLiteral("dd/MM/yyyy")));
        Sai(d);
        // No bank is typed above, so the form has to fill this one from the other entries.
        EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO_BANCO"))->AsInteger(), 1);
        EXPECT_EQ(t.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsInteger(), 3001);
        // The record still holds the date as typed before it is saved. Only the row read back
        // after B_Grava is compared with vencimentoReceber, the date moved off the weekend.
        EXPECT_EQ(t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime().date(), vencimento);
        // The key is already on the record before it is saved, and it is copied now because the
        // query belongs to a window that closes after the save.
        tituloReceber = t.FieldByName(QStringLiteral("CHAVE"))->AsInteger();
        d.resize(980, 660);
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("RoadTituloReceber.png"))));
        Clica(*d.B_Grava);
    });
    Clica(*lista.B_Novo);
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Texts().join(QStringLiteral(" / ")).toStdString(), "");
    ASSERT_GT(tituloReceber, 0);
    const QVariantMap t{{QStringLiteral("T"), tituloReceber}};
    EXPECT_EQ(Linhas(QStringLiteral("SELECT NUMERO_TITULO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, VALOR, "
                                    "TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY'), SEQUENCIAL_CONTA_CORRENTE "
                                    "FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                     t),
              "NF1300/1 3001 3001 1850 " + vencimentoReceber.toString(QStringLiteral("dd/MM/yyyy")).toStdString() +
                  " 3001");
}

// This step needs the title from CustomerTitleIsTypedAndItsSlipGenerated and the list window left
// open there. It sets linhaDigitavel and codigoBarras, which TituloNaBaixaPorBanco compares with
// the our-number, and queues the second message that MailServiceSendsTheQueue expects.
void Road::TheSlipIsGeneratedAndMailed()
{
    // The company e-mails its slips to the customer's finance address.
    const char* const envio[] = {
        "INSERT INTO TARVO.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) "
        "VALUES (77, 'Boleto', 'cobranca@valeverde.example.com')",
        "INSERT INTO TARVO.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
        "VALUES (77, 77, 'Boleto', 'Segue o boleto.')",
        "UPDATE TARVO_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1, ID_AUTO_TEXTO = 77 WHERE CODIGO_EMPRESA = 1",
        "INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 3001, 'FI', 'financeiro@bompreco.example.com')",
    };
    for (const char* sql : envio)
        db.exec(QString::fromUtf8(sql));
    // The manager approves the typed title in the approval program.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'A', DATA_APROVACAO = SYSDATE, "
                           "USUARIO_APROVACAO = 'GERENTE' WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
            {{QStringLiteral("T"), tituloReceber}});

    // The title found again in the list and its slip made from its "Boleto" tab: "Atualizar" opens
    // the slip's options, whose "Envia" generates the slip and queues its e-mail.
    ASSERT_TRUE(F_Titulo_Receber_Novo);
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    Clica(*lista.B_Pesquisa);
    ClicaNoRegistro(lista, *lista.Q_Titulo_Receber, QStringLiteral("CHAVE"), tituloReceber);
    modal.On<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabBoleto);
        EXPECT_EQ(d.qryTituloReceberBoleto->RecordCount(), 0);
        modal.On<TF_Titulo_Receber_Novo_Detalhe_Boleto>([&](TF_Titulo_Receber_Novo_Detalhe_Boleto& o) {
            EXPECT_EQ(o.edtDataBase->Date(), hoje);
            ASSERT_TRUE(o.B_Envia->Visible());
            Digita(o, o.mmJustificativa, QStringLiteral("Cliente pediu a reemissão do boleto por e-mail"));
            // The justification is read back because it has accented letters, which could be lost
            // on the way through simulated typing.
            EXPECT_EQ(o.mmJustificativa->Text(), QStringLiteral("Cliente pediu a reemissão do boleto por e-mail"));
            Clica(*o.B_Envia);
            EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!")});
            // The success message is checked and cleared while the window is still open, so the
            // check after the list's click can demand that no other dialog came up.
            dialogs.Clear();
            Clica(*o.B_Sair);
        });
        Clica(*d.btnNovoBoleto);
        // The row is expected as soon as the options window closes, with no new search, so the
        // detail has to refresh its slips by itself.
        ASSERT_EQ(d.qryTituloReceberBoleto->RecordCount(), 1);
        EXPECT_EQ(d.qryTituloReceberBoleto->FieldByName(QStringLiteral("VALOR_BOLETO"))->DisplayText(),
                  QStringLiteral("1.850,00"));
        d.resize(980, 660);
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("RoadTituloReceberBoleto.png"))));
        Clica(*d.B_Sair);
    });
    Clica(*lista.B_Altera);
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Texts().join(QStringLiteral(" / ")).toStdString(), "");
    dialogs.Clear();

    // Its our-number on the title, the 47-digit typed line, and the 44-digit bar code it spells,
    // general digit included.
    const QVariantMap t{{QStringLiteral("T"), tituloReceber}};
    const QString nossoNumero = Valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM TARVO_FIN.TITULO_RECEBER "
                                                     "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                                      t)
                                    .toString();
    // A lone "." counts as no number too, so both it and an empty value are refused.
    EXPECT_FALSE(nossoNumero.isEmpty() || nossoNumero == QLatin1String("."));
    // The stored line may carry dots and spaces, so everything but the digits is dropped before
    // the length and the positions are checked.
    linhaDigitavel = Valor(QStringLiteral("SELECT LINHA_DIGITAVEL_BOLETO FROM TARVO_FIN.TITULO_RECEBER "
                                          "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                           t)
                         .toString()
                         .remove(QRegularExpression(QStringLiteral("[^0-9]")));
    ASSERT_EQ(linhaDigitavel.size(), 47) << linhaDigitavel.toStdString();
    EXPECT_TRUE(linhaDigitavel.startsWith(QStringLiteral("0019")));
    // The line has three check digits that the bar code lacks, at positions 9, 20 and 31, and they
    // are left out here. The 15 digits from position 32 (general digit, due date factor and value)
    // move up behind the first four, and the three pieces of the free field follow: 4 + 15 + 5 +
    // 10 + 10 = 44.
    codigoBarras = linhaDigitavel.left(4) + linhaDigitavel.mid(32, 15) + linhaDigitavel.mid(4, 5) +
                   linhaDigitavel.mid(10, 10) + linhaDigitavel.mid(21, 10);
    ASSERT_EQ(codigoBarras.size(), 44);
    // Building the line again from the bar code also verifies the three check digits dropped
    // above, since they have to be recalculated to match.
    EXPECT_EQ(LinhaDigitavel(codigoBarras), linhaDigitavel);
    // The general digit sits at index 4 of the bar code and is calculated over the other 43
    // digits, so it is cut out before the calculation.
    EXPECT_EQ(QString::number(DigitoGeral(codigoBarras.left(4) + codigoBarras.mid(5))), codigoBarras.mid(4, 1));
    // The factor has to match the due date moved off the weekend, not the date that was typed.
    EXPECT_EQ(codigoBarras.mid(5, 4).toInt(), FatorVencimento(vencimentoReceber));
    // The value takes ten digits, in cents with leading zeros: 1850,00 is 185000 cents, hence
    // 0000185000.
    EXPECT_EQ(codigoBarras.mid(9, 10), QStringLiteral("0000185000"));

    // The stored slip's PDF: the typed line printed, the bar code drawn.
    const QByteArray pdf = Valor(QStringLiteral("SELECT BOLETO_IMPRESSO FROM TARVO_FIN.TITULO_RECEBER_BOLETO "
                                                "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                                 t)
                               .toByteArray();
    ASSERT_GT(pdf.size(), 1000);
    // The PDF is kept as an artifact, so that the slip can be opened and looked at after the run.
    QFile arquivo(Artefato(QStringLiteral("RoadBoleto.pdf")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(pdf);
    arquivo.close();
    const QString texto = TextoDoPdf(pdf);
    EXPECT_TRUE(texto.contains(FormataLinhaDigitavel(linhaDigitavel))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("1.850,00"))) << texto.toStdString();
    // The bank's observation names the customer and the title's agent.
    EXPECT_TRUE(texto.contains(QStringLiteral("Cliente 3001, representante 3001."))) << texto.toStdString();

    // The slip's e-mail queued for the customer with the PDF attached.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM TARVO.NOTIFICACAO WHERE TABELA = 'TARVO_FIN.TITULO_RECEBER' "
                                    "AND CHAVE = :T"),
                     t),
              "1");
}

// It expects exactly the two messages queued by the earlier steps, the statement and then the
// slip. Ordering by key sends them in the order they were queued, and the checks at the end pair
// deliveries, messages and expectations by index.
void Road::MailServiceSendsTheQueue()
{
    // The suite's mail service: each queued notification sent with its attachments, then marked.
    const db::Result fila = db.exec(QStringLiteral("SELECT ID_NOTIFICACAO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM "
                                                   "FROM TARVO.NOTIFICACAO WHERE ENVIADO = 0 ORDER BY ID_NOTIFICACAO"));
    // The producer's statement, then the customer's slip.
    ASSERT_EQ(fila.rowCount(), 2);
    FakeSmtpServer smtp;
    net::Smtp cliente;
    // The server runs inside the test and tells its own port, so no mail leaves the machine and no
    // fixed port has to be free.
    cliente.setServer(QStringLiteral("127.0.0.1"), smtp.port(), net::Smtp::Security::None);
    QList<net::MailMessage> mensagens;
    for (int n = 0; n < fila.rowCount(); ++n) {
        net::MailMessage mensagem;
        mensagem.from = fila.at(n, 1).toString();
        // Several addresses share one column with semicolons between them: "a;b" gives two
        // recipients, and a trailing semicolon adds no empty one.
        mensagem.to = fila.at(n, 2).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        mensagem.subject = fila.at(n, 3).toString();
        mensagem.body = fila.at(n, 4).toString();
        const db::Result anexos = db.exec(QStringLiteral("SELECT NOME_ARQUIVO, ANEXO FROM TARVO.NOTIFICACAO_ANEXO "
                                                         "WHERE ID_NOTIFICACAO = :N"),
                                          {{QStringLiteral("N"), fila.at(n, 0)}});
        for (int i = 0; i < anexos.rowCount(); ++i)
            mensagem.attachments.append({anexos.at(i, 0).toString(), anexos.at(i, 1).toByteArray(), "application/pdf"});
        const net::SmtpResult enviado = cliente.send(mensagem);
        // The assertion stands before the update, so a message that failed to go is never marked
        // as sent.
        ASSERT_FALSE(enviado.failed()) << enviado.errorMessage().toStdString();
        db.exec(QStringLiteral("UPDATE TARVO.NOTIFICACAO SET ENVIADO = 1 WHERE ID_NOTIFICACAO = :N"),
                {{QStringLiteral("N"), fila.at(n, 0)}});
        mensagens << mensagem;
    }

    // Each address got its message and its PDF, byte for byte what the module stored.
    const auto entregas = smtp.deliveries();
    ASSERT_EQ(entregas.size(), 2u);
    const QByteArray boleto = Valor(QStringLiteral("SELECT BOLETO_IMPRESSO FROM TARVO_FIN.TITULO_RECEBER_BOLETO "
                                                   "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                                    {{QStringLiteral("T"), tituloReceber}})
                              .toByteArray();
    // The subject is just the start of the header line, because the statement's real subject goes
    // on with the date and the company. The addresses are written joined with semicolons, the way
    // the recipients are joined for the comparison.
    struct Esperada
    {
        const char *remetente, *destinatarios, *assunto;
        QByteArray pdf;
    };
    // The two PDFs come from different places: the first from the queue's own attachment, the
    // second from the slip table, which also proves that the mailed slip is the stored one.
    // value(0) gives an empty attachment when there is none, leaving the loop's checks to fail
    // instead of an index out of range.
    const Esperada esperadas[] = {
        {"compras@valeverde.example.com", "joao.ferreira@example.com;joao.batista@example.com", "Subject: Abate",
         mensagens[0].attachments.value(0).data},
        {"cobranca@valeverde.example.com", "financeiro@bompreco.example.com", "Subject: Boleto", boleto},
    };
    for (size_t i = 0; i < entregas.size(); ++i) {
        // The trace adds the message's index to a failure, which would otherwise not tell which of
        // the two deliveries it is about.
        SCOPED_TRACE(i);
        const Esperada& e = esperadas[i];
        EXPECT_EQ(entregas[i].recipients.join(QLatin1Char(';')), QString::fromLatin1(e.destinatarios));
        EXPECT_EQ(entregas[i].from, QString::fromLatin1(e.remetente));
        const QByteArray& dados = entregas[i].data;
        EXPECT_TRUE(dados.contains(e.assunto)) << dados.left(600).toStdString();
        ASSERT_EQ(mensagens[int(i)].attachments.size(), 1);
        EXPECT_TRUE(e.pdf.startsWith("%PDF"));
        EXPECT_TRUE(dados.contains(mensagens[int(i)].attachments.first().fileName.toUtf8()));
        // The attachment on the wire, its base64 lines joined.
        const int inicio = dados.indexOf("\r\n\r\n", dados.indexOf("application/pdf"));
        ASSERT_GT(inicio, 0);
        // The next line beginning with two hyphens is the MIME boundary. Base64 has no hyphen in
        // its alphabet, so the content can't end the search early.
        const int fim = dados.indexOf("\r\n--", inicio);
        EXPECT_EQ(QByteArray::fromBase64(dados.mid(inicio + 4, fim - inicio - 4).replace("\r\n", "")), e.pdf);
    }
}

// It leaves the typed title as the one selected row of the receipt window, ready for b_baixar. It
// uses ASSERT, so its caller has to test HasFatalFailure before going on.
void Road::TituloNaBaixaPorBanco()
{
    // The form is created only when it isn't there yet, so a window already open is used again
    // with its size and state.
    if (!F_Recebimento_Titulo) {
        ui::CreateForm(F_Recebimento_Titulo);
        F_Recebimento_Titulo->resize(1100, 640);
        F_Recebimento_Titulo->Show();
    }
    TF_Recebimento_Titulo& w = *F_Recebimento_Titulo;
    w.PageControl1->setCurrentWidget(w.TabSheet1);

    // The bank's return names the slip by its our-number, read from the bar code.
    Escolhe(*w.ComboBox1, QStringLiteral("Código Barras"));
    const QString nossoNumero = Valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM TARVO_FIN.TITULO_RECEBER "
                                                     "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                                      {{QStringLiteral("T"), tituloReceber}})
                                    .toString();
    // The first 17 digits of the our-number must stand somewhere in the bar code; this ties the
    // number stored on the title to the slip that was generated. A shorter number would be
    // compared whole.
    EXPECT_TRUE(codigoBarras.contains(nossoNumero.left(17))) << codigoBarras.toStdString() << " " << nossoNumero.toStdString();
    Digita(w, w.Edit4, nossoNumero);
    Sai(w);
    EXPECT_EQ(dialogs.Texts().join(QStringLiteral(" / ")).toStdString(), "");
    ASSERT_EQ(w.Q_Titulo_Aberto->RecordCount(), 1);
    EXPECT_EQ(w.Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsInteger(), tituloReceber);

    // By bank into the collection account.
    Digita(w, w.Edit3, QStringLiteral("31"));
    // The 31 typed here comes back as CODIGO_TIPO_BAIXA on the stored receipt.
    Sai(w);
    ClicaNoRegistro(w, *w.Q_Titulo_Aberto, QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), tituloReceber);
    // The search left one title in the grid, so the selected row must be 0 and no other.
    ASSERT_EQ(w.DBGrid3->SelectedRows(), QList<int>{0});
}

// It runs while the bank dialog is open and changes its one receipt line: 1.850,00 plus 12,34 of
// interest gives 1.862,34. That sum is checked first on the line and then, once the line's window
// has closed, in the dialog's own total.
void Road::JurosNaLinha(TF_Recebimento_Titulo_Banco& d)
{
    modal.On<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& l) {
        EXPECT_EQ(l.DBText_Titulo->text(), QStringLiteral("NF1300/1"));
        EXPECT_TRUE(l.Radio_Bruto->isChecked());
        Digita(l, l.DBEdit7, QStringLiteral("12,34"));
        // The account is typed as 31101 but stored as 3001 in CONTA_ACRESCIMO1, as the query on
        // the finished receipt shows. The caption checked below confirms that the typed code was
        // recognized.
        Digita(l, l.DBEdit11, QStringLiteral("31101"));
        Sai(l);
        EXPECT_EQ(l.Label22->Caption(), QStringLiteral("Juros e Multas Recebidos"));
        EXPECT_EQ(l.DBEdit6->text(), QStringLiteral("1.862,34"));
        EXPECT_TRUE(ui::SaveScreenshot(l, Artefato(QStringLiteral("RoadRecebimentoLinha.png"))));
        Clica(*l.B_Grava);
    });
    Clica(*d.b_modifica);
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(d.Label9->Caption(), QStringLiteral("1.862,34"));
}

// The title goes the full round, from open to received and back to open, with the payment date in
// the database as the witness. It needs the slip's number and bar code from
// TheSlipIsGeneratedAndMailed and the receivable list still open.
void Road::BankReceiptIsEnteredAndCancelled()
{
    TituloNaBaixaPorBanco();
    if (HasFatalFailure())
        return;
    TF_Recebimento_Titulo& w = *F_Recebimento_Titulo;
    // The date is queried anew on each call, so the same lambda shows it filled after the receipt
    // and null after the cancellation.
    auto baixa = [&] {
        return Valor(QStringLiteral("SELECT DATA_BAIXA FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                     {{QStringLiteral("T"), tituloReceber}});
    };

    // Reviewed in the bank dialog: the bank charged the customer 12,34 of interest, typed on the
    // title's receipt line with the ledger account of interest received; then confirmed.
    modal.On<TF_Recebimento_Titulo_Banco>([&](TF_Recebimento_Titulo_Banco& d) {
        EXPECT_EQ(d.Label12->Caption(), QStringLiteral("BB Cobrança"));
        EXPECT_EQ(d.Label9->Caption(), QStringLiteral("1.850,00"));
        JurosNaLinha(d);
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("RoadRecebimentoBanco.png"))));
        Clica(*d.B_OK);
    });
    Clica(*w.b_baixar);
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Texts().join(QStringLiteral(" / ")).toStdString(), "");
    dialogs.Clear();
    // Interest is kept apart from the title's value: the receipt holds 1850 gross and 12.34 added,
    // while its net value and the bank movement both hold 1862.34.
    EXPECT_FALSE(baixa().isNull());
    // The movement on the collection account is what the bank credited: the title and its interest.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT R.CODIGO_TIPO_BAIXA, R.VALOR_BRUTO, R.ACRESCIMO1, R.CONTA_ACRESCIMO1, "
                                    "R.VALOR_LIQUIDO, M.VALOR, M.SEQUENCIAL_CONTA_CORRENTE FROM TARVO_FIN.RECEBIMENTO_TITULO R "
                                    "JOIN TARVO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = "
                                    "R.SEQUENCIAL_MOVIMENTO_BANCARIO WHERE R.SEQUENCIAL_TITULO_RECEBER = :T"),
                     {{QStringLiteral("T"), tituloReceber}}),
              "31 1850 12.34 3001 1862.34 1862.34 3001");

    // The title's receipt history in its detail.
    ASSERT_TRUE(F_Titulo_Receber_Novo);
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    // As in the payable list, the click toggles the box, so it must start unchecked for the
    // received title to appear.
    ASSERT_FALSE(lista.CB_Liquidados->Checked());
    lista.CB_Liquidados->click();
    Clica(*lista.B_Pesquisa);
    ClicaNoRegistro(lista, *lista.Q_Titulo_Receber, QStringLiteral("CHAVE"), tituloReceber);
    modal.On<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& d) {
        d.PageControl1->SetActivePage(d.TabSheet2);
        EXPECT_EQ(d.Q_Baixa->RecordCount(), 1);
        d.resize(980, 660);
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("RoadTituloReceberHistorico.png"))));
        Clica(*d.B_Sair);
    });
    Clica(*lista.B_Altera);
    EXPECT_EQ(modal.Pending(), 0);
    // The record is emptied so that what follows concerns the cancellation alone.
    dialogs.Clear();

    // Cancelled among the day's receipts: the title is open again.
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    // Both ends of the period are today, the day the receipt was just entered, so the search takes
    // in that receipt.
    Digita(w, w.DezoveDateTimeEdit1, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    Digita(w, w.DezoveDateTimeEdit2, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    Sai(w);
    Clica(*w.SpeedButton1);
    // The grid of receipts is keyed by the bank movement, not by the title. The key is read before
    // the cancellation, while the receipt's row exists, and serves again afterwards to look for
    // the row in the grid.
    const QVariant movimento = Valor(QStringLiteral("SELECT SEQUENCIAL_MOVIMENTO_BANCARIO FROM TARVO_FIN.RECEBIMENTO_TITULO "
                                                    "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                                     {{QStringLiteral("T"), tituloReceber}});
    ClicaNoRegistro(w, *w.Q_Baixa, QStringLiteral("MOVIMENTO_BANCARIO"), movimento);
    EXPECT_DOUBLE_EQ(w.Q_Baixa->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 1862.34);
    EXPECT_TRUE(ui::SaveScreenshot(w, Artefato(QStringLiteral("RoadRecebimentos.png"))));
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja Realmente Cancelar a Baixa ?"));
    Clica(*w.b_cancelar);
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_TRUE(baixa().isNull());
    // A row of -1 means that the grid no longer has the movement, so the window has refreshed
    // itself after the cancellation without a new search.
    EXPECT_EQ(LinhaDoRegistro(*w.DBGrid1, QStringLiteral("MOVIMENTO_BANCARIO"), movimento), -1);
}
