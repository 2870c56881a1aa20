// The money side of the road: the purchase's printouts, its payable titles paid to the producer,
// and a customer's title collected by bank slip.
#include "Road.h"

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
#include "platform/print/PrintOutput.h"
#include "platform/print/Report.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "settlement/TF_FaturamentoEntrada.h"
#include "support/TextoImpresso.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace {

// The printouts' times are the clock's when printed: the golden texts hold {HORA} for them.
QString SemHoras(QString texto)
{
    static const QRegularExpression hora(QStringLiteral("(HORA:|Hora: |Emissão: \\S+ )\\d\\d:\\d\\d(:\\d\\d)?"));
    return texto.replace(hora, QStringLiteral("\\1{HORA}"));
}

// The rows of the list's titles among keys, as "key due-date value".
QStringList LinhasDaLista(TF_Titulo_Pagar& lista, const QList<int>& chaves)
{
    db::Query& q = *lista.Q_TituloPagar;
    QStringList linhas;
    for (int chave : chaves)
        if (q.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave))
            linhas << q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsString() + QLatin1Char(' ') +
                          q.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->DisplayText() + QLatin1Char(' ') +
                          q.FieldByName(QStringLiteral("VALOR"))->DisplayText();
    return linhas;
}

} // namespace

void Road::WeighingListAndSettlementStatementArePrinted()
{
    AbreOrdem([&](TF_OrdemCompraDetalhe& w) {
        w.PageControl2->SetActivePage(w.TabSheet12);
        ASSERT_EQ(w.Q_LoteAbate->RecordCount(), 1);

        // The weighing list in the company's default layout, sent to the printer the user picks.
        ASSERT_TRUE(w.SpeedButton3->Enabled());
        const QString impresso = QDir(temporaria.path()).filePath(QStringLiteral("romaneio.prn"));
        w.RDprint1->OnSetup = [&](print::TextPrinter&, print::PrintSetup& setup) {
            setup.device = impresso;
            return true;
        };
        w.SpeedButton3->Click();
        w.RDprint1->OnSetup = {};
        EXPECT_TRUE(QFile::exists(impresso));
        ComparaComGolden(QStringLiteral("romaneio_padrao.txt"), SemHoras(w.RDprint1->Text()));

        // The settlement statement in layout A, previewed from its window.
        ASSERT_TRUE(w.SpeedButton5->Enabled());
        modal.On<TF_OrdemCompraDetalheRelAdiantamento>([&](TF_OrdemCompraDetalheRelAdiantamento& r) {
            EXPECT_EQ(r.lblPecuarista->Caption(), QStringLiteral("João Batista Ferreira"));
            modal.On<TF_Preview>([&](TF_Preview& p) {
                ASSERT_TRUE(p.ppViewer1->Report());
                ComparaComGolden(QStringLiteral("acerto_layout_a.txt"),
                                 SemHoras(TextoImpresso(*p.ppViewer1->Report(), Artefato(QStringLiteral("RoadAcertoA.txt")))));
                p.Close();
            });
            r.B_Visualiza->Click();
            r.B_Sair->Click();
        });
        w.SpeedButton5->Click();
    });
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
    dialogs.Clear();
}

void Road::PayableTitlesAreListedAndTheFirstGetsItsModality()
{
    const QVariantMap a{{QStringLiteral("A"), acerto}};
    const db::Result titulos =
        db.exec(QStringLiteral("SELECT T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_FORNECEDOR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO P "
                               "JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR "
                               "WHERE P.ID_ACERTO = :A ORDER BY P.DATA"),
                a);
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
    ASSERT_GE(campo, 0);
    lista.ComboBox1->SetItemIndex(campo);
    Q_EMIT lista.ComboBox1->activated(campo);
    lista.ComboBox2->SetItemIndex(lista.ComboBox2->Items().indexOf(QStringLiteral("=")));
    lista.Word_Search->SetText(QString::number(fornecedor));
    lista.B_Pesquisa->Click();
    db::Query& q = *lista.Q_TituloPagar;
    // Among the producer's open titles, the settlement's two at their due dates and values.
    EXPECT_EQ(LinhasDaLista(lista, titulosPagar),
              (QStringList{QString::number(titulosPagar[0]) + QStringLiteral(" ") + hoje.toString(QStringLiteral("dd/MM/yyyy")) +
                               QStringLiteral(" 27.674,56"),
                           QString::number(titulosPagar[1]) + QStringLiteral(" ") +
                               hoje.addDays(30).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 41.511,84")}));

    // The first one in its detail: a credit into the producer's account at Banco do Brasil.
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), titulosPagar.first()));
    modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        EXPECT_EQ(d.Q_Titulo_Modalidade->RecordCount(), 0);
        modal.On<TF_Titulo_Pagar_Detalhe_Modalidade>([&](TF_Titulo_Pagar_Detalhe_Modalidade& m) {
            // The new row proposes the credit into the order's payee account for the title's value;
            // the user types the paying bank, whose tab shows.
            db::Query& t = *d.Q_Titulo_Modalidade;
            auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome))->AsString(); };
            EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), QStringLiteral("01"));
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
            m.B_Grava->Click();
        });
        d.SpeedButton1->Click();
        d.resize(1100, 700);
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("RoadTituloPagar.png"))));
        d.B_Grava->Click();
    });
    lista.B_Altera->Click();
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Texts().join(QStringLiteral(" / ")).toStdString(), "");
    EXPECT_EQ(Linhas(QStringLiteral("SELECT MODALIDADE_PAGAMENTO, VALOR, CODIGO_BANCO_MODALIDADE, CODIGO_BANCO_FORNECEDOR, "
                                    "CODIGO_AGENCIA_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR "
                                    "FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                     {{QStringLiteral("T"), titulosPagar.first()}}),
              "01 27674.56 1 1 1234 56789 0");
}

void Road::FirstTitleIsPaid()
{
    // The payment run's transfer from the company's account, the payment of the title's modality
    // and the title written off.
    const QVariantMap t{{QStringLiteral("T"), titulosPagar.first()}};
    const char* const pagamento[] = {
        "INSERT INTO TARVO_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
        "CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, SITUACAO, DATA, VALOR, ORIGEM, USUARIO_CRIACAO, DATA_CRIACAO) "
        "SELECT 9001, 1, 'TED', '000901', 'C', TRUNC(SYSDATE), VALOR, 'P', USER, SYSDATE "
        "FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T",
        "INSERT INTO TARVO_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
        "SEQUENCIAL_MOVIMENTO_BANCARIO, ID_TITULO_PAGAR_MODALIDADE, CODIGO_TIPO_BAIXA, DATA, USUARIO, DATA_CRIACAO, "
        "MOEDA_PAGAMENTO, VALOR_COTACAO, VALOR_BRUTO, VALOR_LIQUIDO) SELECT 9001, T.SEQUENCIAL_TITULO_PAGAR, 9001, "
        "M.ID_TITULO_PAGAR_MODALIDADE, 1, TRUNC(SYSDATE), USER, SYSDATE, 1, 1, T.VALOR, T.VALOR "
        "FROM TARVO_FIN.TITULO_PAGAR T JOIN TARVO_FIN.TITULO_PAGAR_MODALIDADE M "
        "ON M.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR WHERE T.SEQUENCIAL_TITULO_PAGAR = :T",
        "UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_BAIXA = TRUNC(SYSDATE), VALOR_PAGO = VALOR "
        "WHERE SEQUENCIAL_TITULO_PAGAR = :T",
    };
    for (const char* sql : pagamento)
        db.exec(QString::fromUtf8(sql), t);
}

void Road::PaymentShowsAndItsReceiptIsPrinted()
{
    ASSERT_TRUE(F_Titulo_Pagar);
    TF_Titulo_Pagar& lista = *F_Titulo_Pagar;
    lista.CheckBox2->SetChecked(true); // the settled ones too
    lista.B_Pesquisa->Click();
    db::Query& q = *lista.Q_TituloPagar;
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), titulosPagar.first()));
    EXPECT_EQ(q.FieldByName(QStringLiteral("DATA_BAIXA"))->DisplayText(), hoje.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_PAGO"))->DisplayText(), QStringLiteral("27.674,56"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("DOCUMENTO_PAGAMENTO"))->DisplayText(), QStringLiteral("(TED) 000901"));

    // The payment on the title's history.
    modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet3);
        ASSERT_EQ(d.Q_Baixa->RecordCount(), 1);
        d.resize(1100, 700);
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("RoadTituloPagarHistorico.png"))));
        // The detail asks to save a paid title only looked at; the user says no.
        dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        d.B_Sair->Click();
    });
    lista.B_Altera->Click();
    dialogs.Clear();

    // The receipt of the paid title in the plant's layout F.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET IMPRIME_RECIBO_PAGAR = 'LAYOUT_F'"));
    SelecionaTitulos(lista, {titulosPagar.first()}, titulosPagar.first());
    QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    QString mes = pt.monthName(hoje.month());
    mes[0] = mes[0].toUpper();
    const QMap<QString, QString> extenso{
        {QStringLiteral("{HOJE_EXTENSO}"), QStringLiteral("%1 de %2 de %3").arg(hoje.day()).arg(mes).arg(hoje.year())}};
    modal.On<TF_Preview>([&](TF_Preview& p) {
        ComparaComGolden(QStringLiteral("recibo_layout_f.txt"),
                         TextoImpresso(*p.ppViewer1->Report(), Artefato(QStringLiteral("RoadRecibo.txt"))), extenso);
        p.B_Sair->Click();
    });
    lista.B_Recibo->Click();
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Texts().join(QStringLiteral(" / ")).toStdString(), "");
    dialogs.Clear();

    // The paid title keeps the entry invoice: its delete is refused.
    modal.On<TF_NotaEntrada>([&](TF_NotaEntrada& w) {
        w.RadioButton2->click();
        ASSERT_TRUE(w.MainTable->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota));
        w.B_Exclui->Click();
        w.B_Sair->Click();
    });
    F_FaturamentoEntrada->findChild<ui::SpeedButton*>(QStringLiteral("B_NotasEntrada"))->Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Atenção!\r\rA nota não pode ser excluída. Existem títulos a "
                                                          "pagar baixados.\rChave     Data Baixa\r%1    %2\r")
                                               .arg(titulosPagar.first())
                                               .arg(hoje.toString(QStringLiteral("dd/MM/yyyy")))});
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                    {{QStringLiteral("T"), titulosPagar.first()}})
                  .toInt(),
              1);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT SITUACAO FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                     {{QStringLiteral("N"), nota}}),
              "F");
    dialogs.Clear();
}
