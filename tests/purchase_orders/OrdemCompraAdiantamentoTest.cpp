// Advances of a purchase order: the dialog's defaults and the save checks in their order,
// the payee-account question, the delete guard of a settled title, the payable title
// generated and linked through the title windows, the buttons by the order's state, and the
// advance slip and the producer's receipt read back from their PDFs. Demo database, offscreen.
#include "JanelaOrdemCompra.h"

#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TF_Preview.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_OrdemCompraAdiantamento.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QProcess>

namespace {

// Exercises a purchase order's advances through the detail window, the advance dialog, the title
// window and the print preview, then reads back the tables and the exported PDFs. Pagina opens an
// order on its advance page, runs the test's steps and checks that no window handler or scripted
// answer is left over. Handlers and answers are queued before the click that needs them, because
// the opened window runs inside that click. Preenche and Grava fill and save the dialog, and
// AdiantamentoDireto stores an advance without it. Screenshots and PDFs are written beside the
// test program by the helper here.
QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

// The PDF's text as pdftotext lays it out.
QString TextoPdf(const QString& arquivo)
{
    QProcess p;
    // The layout option keeps labels and values placed as on the page, and the final dash sends
    // the text to standard output, where it is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // If the tool is absent or exceeds 30 seconds, the text comes back empty or cut short. The
    // callers' searches then fail and print what was read.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(RegrasBotoesAdiantamento, EditingFollowsTheOrderStateTitleAndReceiptAnAdvance)
{
    struct Caso
    {
        const char* situacao;
        bool aprovacao;
        bool existe;
        bool edicao;
        bool tituloERecibo;
    };
    // Title and receipt follow the existence of an advance in each row. Editing is closed in RE
    // and CA even without approval, while AP closes it only when approval is in use, as the two AP
    // rows show.
    const Caso casos[] = {
        {"PE", true, false, true, false}, {"FE", true, true, true, true},  {"AP", true, true, false, true},
        {"AP", false, true, true, true},  {"RE", false, true, false, true}, {"CA", false, false, false, false},
        {"AC", true, true, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + (c.aprovacao ? " with approval" : "") + (c.existe ? ", advance" : ""));
        const TBotoesAdiantamento b = RegrasBotoesAdiantamento(QLatin1String(c.situacao), c.aprovacao, c.existe);
        EXPECT_EQ(b.edicao, c.edicao);
        EXPECT_EQ(b.tituloERecibo, c.tituloERecibo);
    }
}

// The fixture reloads the demo data for each test, so fixed keys such as 9001 can be used again
// from one test to the next.
class OrdemCompraAdiantamento : public JanelaOrdemCompra
{
protected:
    void TearDown() override
    {
        // The order windows go first, then the search window. The latter is held in a global
        // pointer that would otherwise carry over into the next test.
        JanelaOrdemCompra::TearDown();
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
    }

    // Opens the order on its advance page, runs acao and leaves without saving the order.
    void Pagina(int ordem, const std::function<void(TF_OrdemCompraDetalhe&)>& acao)
    {
        // Capturing acao by reference works because Abre's click runs this handler before Pagina
        // returns.
        Abre(ordem, [&acao](TF_OrdemCompraDetalhe& w) {
            w.PageControl2->SetActivePage(w.TabSheet5);
            // The change handler is called directly after the switch, so its work on the page is
            // done before acao looks at the buttons.
            w.PageControl2Change();
            acao(w);
            // An order left in edit state is cancelled, so the window closes without saving it.
            if (w.MainTable->State() != db::DataSetState::Browse)
                w.MainTable->Cancel();
            w.B_Sair->Click();
        });
        // Expectations inside a handler count for nothing if its window never opens. A leftover
        // handler is therefore a failure, and so is a scripted answer to a question that was not
        // asked.
        EXPECT_EQ(modal.Pending(), 0);
        EXPECT_EQ(dialogs.Pending(), 0) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
    }

    // Keys are the dataset's field names. A QVariantMap iterates in key order, not in the order
    // written by the caller, so no field may depend on another being set before it. A null value
    // empties the field.
    static void Preenche(TF_OrdemCompraAdiantamento& d, const QVariantMap& valores)
    {
        for (auto it = valores.begin(); it != valores.end(); ++it)
            d.MainTable->FieldByName(it.key())->Value = it.value();
    }

    // The dialog's save; a refused one leaves the dialog open, left without saving.
    void Grava(TF_OrdemCompraAdiantamento& d, bool recusada)
    {
        // A refused save leaves the click as an Abort. One that was meant to succeed fails the
        // test here and prints the dialogs' texts.
        try {
            d.B_Grava->Click();
        } catch (const platform::Abort&) {
            EXPECT_TRUE(recusada) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
        }
        // An accepted save needs no further click. After a refusal the dialog must still be open.
        if (recusada) {
            EXPECT_TRUE(d.isVisible());
            // The refused values are still unsaved, so closing raises this question. Its answer
            // has to be queued before the click.
            dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            d.B_Sair->Click();
        }
    }

    // Counts the stored rows, not those shown on the page, so it tells whether a save reached the
    // table.
    int Adiantamentos(int ordem) const
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO "
                                       "WHERE ID_ORDEM_COMPRA_GADO = :O"),
                        {{QStringLiteral("O"), ordem}})
            .toInt();
    }

    // An advance of order 101 written straight into the table, paid into the producer's
    // registered account.
    void AdiantamentoDireto(int id, const QVariant& titulo = {})
    {
        // Writing the row directly skips the dialog's checks and questions. Bank 1, agency 1234
        // and account 56789 are the registered account, so changing such an advance raises no
        // question about registering it. With no title given the column is null and the page
        // offers to generate one.
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO,
  ID_ORDEM_COMPRA_GADO, DATA_PAGAMENTO, VALOR, TIPO, FAVORECIDO, CNPJ_CPF_FAVORECIDO, TIPO_PESSOA_FAVORECIDO,
  CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE, DIGITO_CONTA_CORRENTE, TIPO_CONTA, DEDUZ_ACERTO_FINAL,
  SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPRESA_LOCAL, SEQUENCIAL_TITULO_PAGAR)
VALUES (:ID, 101, TRUNC(SYSDATE) + 3, 800, 'COMPRA', 'JOÃO BATISTA FERREIRA', '123.456.789-09', 'F', 1, '1234',
  '5', '56789', '0', 1, 1, 1, 1, :TITULO))"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("TITULO"), titulo}});
    }
};

} // namespace

TEST_F(OrdemCompraAdiantamento, AddsAnAdvanceGeneratesItsTitleAndPrintsTheReceipt)
{
    const QString recibo = Artefato(QStringLiteral("recibo_adiantamento.pdf"));
    // Removes the receipt of an earlier run, which could otherwise satisfy the text checks when
    // this run exports nothing.
    QFile::remove(recibo);
    // Filled inside the window and checked after it closes. An ASSERT in a lambda leaves only the
    // lambda, so an empty text afterwards shows that the steps were cut short.
    QString extenso;
    Pagina(101, [&](TF_OrdemCompraDetalhe& w) {
        // No advance yet: empty totals, no title or receipt.
        EXPECT_TRUE(w.SpeedButton18->Enabled());
        EXPECT_FALSE(w.SpeedButton7->Enabled());
        EXPECT_FALSE(w.SpeedButton8->Enabled());
        // Without advances the total is blank, not 0,00.
        EXPECT_EQ(w.DBTextValorTotal->Caption(), QString());

        modal.On<TF_OrdemCompraAdiantamento>([&](TF_OrdemCompraAdiantamento& d) {
            // Field names such as Agência carry accents, so they are decoded as UTF-8.
            auto campo = [&d](const char* c) { return d.MainTable->FieldByName(QString::fromUtf8(c)); };
            EXPECT_EQ(campo("Data Pagamento")->AsDateTime().date(), QDate::currentDate());
            EXPECT_EQ(campo("DEDUZ_ACERTO_FINAL")->AsInteger, 1);
            EXPECT_TRUE(d.DBCheckBox1->Checked());
            EXPECT_EQ(campo("Favorecido")->AsString(), QStringLiteral("João Batista Ferreira"));
            EXPECT_EQ(campo("CNPJ_CPF_FAVORECIDO")->AsString(), QStringLiteral("123.456.789-09"));
            EXPECT_EQ(campo("TIPO_CONTA")->AsInteger, 1);
            // The proposed person type is J, and the document's label reads CNPJ to match.
            EXPECT_EQ(campo("TIPO_PESSOA_FAVORECIDO")->AsString(), QStringLiteral("J"));
            EXPECT_EQ(campo("CODIGO_EMPRESA_LOCAL")->AsInteger, 1);
            // A new advance has no stored row to print yet. On an existing one this button is
            // enabled and DBEdit7 is disabled, the reverse of what is checked here.
            EXPECT_FALSE(d.B_Imprimir->Enabled());
            EXPECT_TRUE(d.DBEdit7->Enabled());
            EXPECT_EQ(d.Label14->Caption(), QStringLiteral("CNPJ"));
            // Agency 4321 with account 99887 is not registered for this producer, which is what
            // makes the save ask the question answered below.
            Preenche(d, {{QStringLiteral("Valor"), 1500.50},
                         {QStringLiteral("Tipo"), QStringLiteral("COMPRA")},
                         {QStringLiteral("Banco"), 1},
                         {QStringLiteral("Nome Banco"), QStringLiteral("Banco do Brasil S.A.")},
                         {QStringLiteral("Agência"), QStringLiteral("4321")},
                         {QStringLiteral("Conta Corrente"), QStringLiteral("99887")}});
            EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("OrdemCompraAdiantamento.png"))));
            dialogs.Answer(ui::mrYes, QStringLiteral("Deseja incluir no cadastro de contas correntes?"));
            Grava(d, false);
        });
        w.SpeedButton18->Click();
        ASSERT_EQ(Adiantamentos(101), 1);
        // Answering yes also wrote the account to the register, under the payee's name and the
        // advance's kind, as active.
        EXPECT_EQ(db.value(QStringLiteral("SELECT NOME || '/' || TIPO || '/' || ATIVA FROM "
                                          "TARVO_FIN.CONTA_CORRENTE_ENTIDADE WHERE CONTA = '99887' AND ID_ENTIDADE = 1001"))
                      .toString(),
                  QStringLiteral("João Batista Ferreira/COMPRA/1"));
        EXPECT_TRUE(w.SpeedButton7->Enabled());
        EXPECT_TRUE(w.SpeedButton8->Enabled());
        // The same button generates or opens the title. Its hint changes to Modifica Título once a
        // title is linked.
        EXPECT_EQ(w.SpeedButton7->Hint(), QStringLiteral("Gera Título"));
        EXPECT_EQ(w.DBTextValorTotal->Caption(), QStringLiteral("1.500,50"));
        // The deductible total equals the full total because the only advance kept the default of
        // being deducted from the final settlement.
        EXPECT_EQ(w.DBTextDeducaoAcerto->Caption(), QStringLiteral("1.500,50"));
        EXPECT_TRUE(ui::SaveScreenshot(w, Artefato(QStringLiteral("OrdemCompraDetalheAdiantamentos.png"))));

        // The title: supplier, origin and value locked; saved there, it is linked here.
        modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& t) {
            auto campo = [&t](const char* c) { return t.MainTable->FieldByName(QString::fromUtf8(c)); };
            EXPECT_EQ(campo("ORIGEM")->AsString(), QStringLiteral("A"));
            // The title takes the order's number, and its supplier is the producer of the advance.
            EXPECT_EQ(campo("NUMERO_TITULO")->AsString(), QStringLiteral("101"));
            EXPECT_EQ(campo("CODIGO_FORNECEDOR")->AsInteger, 1001);
            EXPECT_FALSE(t.DBEdit2->Enabled());
            EXPECT_FALSE(t.B_Novo->Enabled());
            EXPECT_TRUE(t.DBEdit7->ReadOnly());
            EXPECT_TRUE(ui::SaveScreenshot(t, Artefato(QStringLiteral("TituloPagarDetalhe.png"))));
            t.B_Grava->Click();
        });
        w.SpeedButton7->Click();
        // The link is stored on the advance's row, so the title's key is read from there and not
        // looked up by value or number.
        const QVariant titulo = db.value(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM "
                                                        "TARVO_PEC.ADIANTAMENTO_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 101"));
        ASSERT_FALSE(titulo.isNull());
        // Six columns are joined so that one comparison covers them. The amount reads 1500,5
        // because the conversion to text drops the trailing zero, and the due date is today
        // because the advance kept its default payment date.
        EXPECT_EQ(db.value(QStringLiteral("SELECT ORIGEM || ' ' || VALOR || ' ' || NUMERO_TITULO || ' ' || "
                                          "CODIGO_FORNECEDOR || ' ' || COMPRA_GADO_APROVADA || ' ' || "
                                          "TO_CHAR(DATA_VENCIMENTO, 'YYYY-MM-DD') FROM TARVO_FIN.TITULO_PAGAR "
                                          "WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                           {{QStringLiteral("T"), titulo}})
                      .toString(),
                  QStringLiteral("A 1500,5 101 1001 0 ") + QDate::currentDate().toString(Qt::ISODate));
        EXPECT_EQ(w.SpeedButton7->Hint(), QStringLiteral("Modifica Título"));

        // The receipt, twice on the page with the amount in words.
        extenso = w.Extenso.Texto(1500.50).toUpper();
        modal.On<TF_Preview>([&](TF_Preview& p) {
            // The report belongs to the open preview, so it is exported before the preview is
            // closed.
            p.ppViewer1->Report()->ExportPdf(recibo);
            EXPECT_TRUE(ui::SaveScreenshot(p, Artefato(QStringLiteral("ReciboAdiantamento.png"))));
            p.B_Sair->Click();
        });
        w.SpeedButton8->Click();
    });
    ASSERT_FALSE(extenso.isEmpty());
    EXPECT_EQ(extenso, QStringLiteral("MIL E QUINHENTOS REAIS E CINQUENTA CENTAVOS"));
    const QString texto = TextoPdf(recibo);
    // The receipt carries two copies, so the amount in words must occur twice. The brackets keep a
    // longer phrase that merely contains it from counting.
    EXPECT_EQ(texto.count(QLatin1Char('(') + extenso + QLatin1Char(')')), 2) << texto.toStdString();
    for (const char* esperado : {"1ª Via", "2ª Via", "Cópia", "adiantamento para compras futuras",
                                 "João Batista Ferreira", "1.500,50"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

TEST_F(OrdemCompraAdiantamento, SaveChecksRefuseInOrderAndSaveNothing)
{
    // Account 7001 exists only in company 2, and the cost head inserted next has the same number.
    // The third case uses that pair to provoke the refusal.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
                           "DESCRICAO) VALUES (9001, 2, 7001, 'Adiantamentos da empresa 2')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
                           "VALUES (7001, 'Adiantamento de outra empresa', 1, 1)"));
    // Kept to show later that a refused advance leaves the supplier's bank data as it was, even
    // with the update box ticked.
    const QString fornecedorAntes =
        db.value(QStringLiteral("SELECT CODIGO_AGENCIA || '/' || CONTA_CORRENTE_FORNECEDOR FROM TARVO_MAT.FORNECEDOR "
                                "WHERE ID_ENTIDADE = 1001"))
            .toString();
    // A complete set of values that each case spoils in one or two places, so the message can be
    // traced to that change.
    const QVariantMap contaValida{{QStringLiteral("Valor"), 100},
                                  {QStringLiteral("Tipo"), QStringLiteral("COMPRA")},
                                  {QStringLiteral("Banco"), 1},
                                  {QStringLiteral("Agência"), QStringLiteral("1234")},
                                  {QStringLiteral("Conta Corrente"), QStringLiteral("56789")}};
    struct Caso
    {
        const char* nome;
        const char* preparo; // SQL run before the dialog opens
        QVariantMap valores;
        bool atualizaFornecedor;
        const char* mensagem;
    };
    // Works on a copy, so one case's values do not leak into the next. With Banco 999, for
    // example, value 100, kind COMPRA and the account stay as they are.
    auto com = [&contaValida](const QVariantMap& mais) {
        QVariantMap v = contaValida;
        for (auto it = mais.begin(); it != mais.end(); ++it)
            v[it.key()] = it.value();
        return v;
    };
    // Some cases break more than one rule to show which check speaks first. An empty agency gives
    // the ICMS message for kind ICMS COMPRA, while the last case, empty in the same field but of
    // kind COMPRA, gets the plain agency message.
    const Caso casos[] = {
        {"a live settlement with advances", "INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, "
         "CODIGO_EMPRESA, DATA, ENCERRADO, CANCELADO, VALOR_ADIANTAMENTO) VALUES (9101, 101, 1, SYSDATE, 0, 0, 50)",
         com({{QStringLiteral("Agência"), QVariant()}}), true,
         "ATENÇÃO: É necessário desfazer os acertos referentes à esta Ordem de Compra para incluir ou modificar "
         "Adiantamento(s)! "},
        {"ICMS with an empty agency, before the payee messages", "",
         com({{QStringLiteral("Tipo"), QStringLiteral("ICMS COMPRA")}, {QStringLiteral("Agência"), QVariant()}}), false,
         "Para ICMS de COMPRA, é necessário que os dados do Favorecido estejam preenchidos corretamente! "},
        {"a cost head of another company", "UPDATE TARVO.CONFIG_TARVO SET PLANO_CONTAS_UNIFICADO = 1",
         com({{QStringLiteral("CODIGO_EMPENHO"), 7001}}), false,
         "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
         "configurá-la no cadastro de Plano de Contas! "},
        {"an unknown bank", "", com({{QStringLiteral("Banco"), 999}}), false,
         "ATENÇÃO: Banco Inexistente ou não informado! "},
        {"no payee name", "", com({{QStringLiteral("Favorecido"), QStringLiteral("  ")}}), false,
         "ATENÇÃO: Nome do Favorecido não informado! "},
        {"no agency", "", com({{QStringLiteral("Agência"), QVariant()}}), false,
         "ATENÇÃO: Agência do Favorecido não informada! "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.preparo)
            db.exec(QString::fromUtf8(c.preparo));
        // Drops the messages of the case before, so that the first record below belongs to this
        // one.
        dialogs.Clear();
        Pagina(101, [&](TF_OrdemCompraDetalhe& w) {
            modal.On<TF_OrdemCompraAdiantamento>([&](TF_OrdemCompraAdiantamento& d) {
                Preenche(d, c.valores);
                d.ChkBxIncluirContaCorrenteEntidade->SetChecked(c.atualizaFornecedor);
                // Only the settlement case ticks the box. Its empty agency is overwritten with
                // 7777, which would show up in the supplier's record if the update were kept.
                if (c.atualizaFornecedor)
                    // The supplier's own checks pass; the advance is refused afterwards.
                    d.MainTable->FieldByName(QStringLiteral("Agência"))->Value = QStringLiteral("7777");
                Grava(d, true);
            });
            w.SpeedButton18->Click();
        });
        ASSERT_FALSE(dialogs.Records().isEmpty());
        // The first message counts because the question about unsaved changes is added when Grava
        // closes the dialog.
        EXPECT_EQ(dialogs.Records().first().text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(Adiantamentos(101), 0);
        EXPECT_EQ(db.value(QStringLiteral("SELECT CODIGO_AGENCIA || '/' || CONTA_CORRENTE_FORNECEDOR FROM "
                                          "TARVO_MAT.FORNECEDOR WHERE ID_ENTIDADE = 1001"))
                      .toString(),
                  fornecedorAntes);
        // Undoes the preparation of the settlement and cost head cases, so the later ones do not
        // meet those refusals. For the other cases both statements change nothing that matters.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 9101"));
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET PLANO_CONTAS_UNIFICADO = 0"));
    }
}

TEST_F(OrdemCompraAdiantamento, AnEmptyOrNonPositiveValueIsRefusedBeforeAnyQuestion)
{
    // The stored advance of 800 into the producer's registered account; the typed ones go to
    // an account not registered, whose save would ask to register it.
    AdiantamentoDireto(9001);
    const QString contas = QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE");
    // Taken before the cases run, so that an account registered by mistake in one of them shows
    // up.
    const int contasAntes = db.value(contas).toInt();
    const QString naoInformado = QStringLiteral("ATENÇÃO: Valor do Adiantamento não informado! ");
    const QString naoPositivo = QStringLiteral("ATENÇÃO: O Valor do Adiantamento deve ser maior que zero! ");
    struct Caso
    {
        const char* nome;
        bool novo;
        const char* valor;
        // A reference to one of the two strings above, which outlive the table.
        const QString& mensagem;
    };
    const Caso casos[] = {
        {"a new advance left empty", true, "", naoInformado},
        {"a new advance of -500", true, "-500", naoPositivo},
        {"a new advance of 0", true, "0", naoPositivo},
        {"the stored advance changed to -500", false, "-500", naoPositivo},
        {"the stored advance emptied", false, "", naoInformado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogs.Clear();
        Pagina(101, [&](TF_OrdemCompraDetalhe& w) {
            modal.On<TF_OrdemCompraAdiantamento>([&](TF_OrdemCompraAdiantamento& d) {
                // Only a new advance needs the other fields. The stored one already has them, so
                // its value is the only thing wrong.
                if (c.novo)
                    Preenche(d, {{QStringLiteral("Tipo"), QStringLiteral("COMPRA")},
                                 {QStringLiteral("Banco"), 1},
                                 {QStringLiteral("Agência"), QStringLiteral("4321")},
                                 {QStringLiteral("Conta Corrente"), QStringLiteral("99887")}});
                // The value is typed into the edit control instead of set on the field, so it
                // takes the user's path through the control. An empty text leaves the value
                // missing, which gets a different message from a typed 0.
                Digita(d, d.DBEdit1, QString::fromLatin1(c.valor));
                Grava(d, true);
            });
            (c.novo ? w.SpeedButton18 : w.SpeedButton19)->Click();
        });
        ASSERT_FALSE(dialogs.Records().isEmpty());
        // Had the question about registering the account come before the value check, it would be
        // the first record here.
        EXPECT_EQ(dialogs.Records().first().text, c.mensagem);
        // One row with a sum of 800 rules out two things at once: a new advance that was stored,
        // and a change to the existing one.
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) || ' ' || SUM(VALOR) FROM "
                                          "TARVO_PEC.ADIANTAMENTO_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 101"))
                      .toString(),
                  QStringLiteral("1 800"));
        EXPECT_EQ(db.value(contas).toInt(), contasAntes);
    }
}

TEST_F(OrdemCompraAdiantamento, InactiveAccountIsRefusedAndATickedBoxUpdatesTheSupplierWithTheAdvance)
{
    Pagina(101, [&](TF_OrdemCompraDetalhe& w) {
        // The account is made inactive while the page is already open, so the refusal depends on
        // the register's state after that and not on what the page loaded.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.CONTA_CORRENTE_ENTIDADE SET ATIVA = 0 WHERE "
                               "ID_CONTA_CORRENTE_ENTIDADE = 1001"));
        modal.On<TF_OrdemCompraAdiantamento>([&](TF_OrdemCompraAdiantamento& d) {
            Preenche(d, {{QStringLiteral("Valor"), 300},
                         {QStringLiteral("Tipo"), QStringLiteral("COMPRA")},
                         {QStringLiteral("Banco"), 1},
                         {QStringLiteral("Agência"), QStringLiteral("1234")},
                         {QStringLiteral("Conta Corrente"), QStringLiteral("56789")}});
            Grava(d, true);
        });
        w.SpeedButton18->Click();
        EXPECT_EQ(dialogs.Records().first().text,
                  QStringLiteral("Atenção! Conta Corrente do Favorecido esta Inativa no Cadastro de Fornecedor! Não "
                                 "pode ser utilizada, por favor verifique."));
        // The refusal leaves no row behind, so the count of 1 at the end belongs to the second
        // dialog alone.
        EXPECT_EQ(Adiantamentos(101), 0);

        // The box asks for a complete payee, then the supplier record and the person type of
        // the producer's accounts follow the saved advance.
        modal.On<TF_OrdemCompraAdiantamento>([&](TF_OrdemCompraAdiantamento& d) {
            // The payee is a single space, which has to count as missing.
            Preenche(d, {{QStringLiteral("Valor"), 300},
                         {QStringLiteral("Tipo"), QStringLiteral("COMPRA")},
                         {QStringLiteral("Banco"), 1},
                         {QStringLiteral("Agência"), QStringLiteral("2222")},
                         {QStringLiteral("DIGITO_AGENCIA"), QStringLiteral("3")},
                         {QStringLiteral("Conta Corrente"), QStringLiteral("44444")},
                         {QStringLiteral("DIGITO_CONTA_CORRENTE"), QStringLiteral("7")},
                         {QStringLiteral("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("F")},
                         {QStringLiteral("Favorecido"), QStringLiteral(" ")}});
            d.ChkBxIncluirContaCorrenteEntidade->SetChecked(true);
            // Grava would close the dialog after the refusal. Here it has to stay open, so that
            // the name can be corrected and the same dialog saved again.
            try {
                d.B_Grava->Click();
            } catch (const platform::Abort&) {
            }
            // The wording differs from the dialog's plain payee message, which starts with ATENÇÃO
            // in capitals. This tells the two checks apart.
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Atenção! Nome do Favorecido não informado!"));
            Preenche(d, {{QStringLiteral("Favorecido"), QStringLiteral("JOÃO BATISTA FERREIRA")}});
            // Declining the register entry does not cancel the ticked box: the supplier's record
            // read below still takes the new account.
            dialogs.Answer(ui::mrNo, QStringLiteral("Deseja incluir no cadastro de contas correntes?"));
            Grava(d, false);
        });
        w.SpeedButton18->Click();
    });
    EXPECT_EQ(Adiantamentos(101), 1);
    // Read as bank, agency with digit and account with digit: 1, 2222-3 and 44444-7, the values
    // typed in the dialog.
    EXPECT_EQ(db.value(QStringLiteral("SELECT CODIGO_BANCO || '/' || CODIGO_AGENCIA || '-' || DIGITO_AGENCIA || '/' || "
                                      "CONTA_CORRENTE_FORNECEDOR || '-' || DIGITO_CONTA_CORRENTE FROM TARVO_MAT.FORNECEDOR "
                                      "WHERE ID_ENTIDADE = 1001"))
                  .toString(),
              QStringLiteral("1/2222-3/44444-7"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT TIPO_PESSOA_FAVORECIDO FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE "
                                      "WHERE ID_CONTA_CORRENTE_ENTIDADE = 1001"))
                  .toString(),
              QStringLiteral("F"));
}

TEST_F(OrdemCompraAdiantamento, KnownAccountAsksNothingAndNoSavesTheAdvanceOnly)
{
    const QString contas = QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE");
    // Compared at the end, after both saves, since neither may add an account to the register.
    const int antes = db.value(contas).toInt();
    Pagina(101, [&](TF_OrdemCompraDetalhe& w) {
        // The producer's registered account: no question.
        modal.On<TF_OrdemCompraAdiantamento>([&](TF_OrdemCompraAdiantamento& d) {
            // These are the registered account's bank, agency and number. The kind FRETE is what
            // finds this advance again below.
            Preenche(d, {{QStringLiteral("Valor"), 300},
                         {QStringLiteral("Tipo"), QStringLiteral("FRETE")},
                         {QStringLiteral("Banco"), 1},
                         {QStringLiteral("Agência"), QStringLiteral("1234")},
                         {QStringLiteral("Conta Corrente"), QStringLiteral("56789")}});
            Grava(d, false);
        });
        w.SpeedButton18->Click();
        // A count of zero covers error messages as well as the question.
        EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();

        // A new account answered No: the advance is saved, the register left alone; changing
        // the account type is kept.
        ASSERT_TRUE(w.Q_Adiantamento->Locate(QStringLiteral("Tipo"), QStringLiteral("FRETE")));
        modal.On<TF_OrdemCompraAdiantamento>([&](TF_OrdemCompraAdiantamento& d) {
            EXPECT_TRUE(d.B_Imprimir->Enabled());
            // On a stored advance this field is locked, while the dialog of a new one has it
            // enabled.
            EXPECT_FALSE(d.DBEdit7->Enabled());
            Preenche(d, {{QStringLiteral("Conta Corrente"), QStringLiteral("11111")},
                         {QStringLiteral("TIPO_CONTA"), 2}});
            dialogs.Answer(ui::mrNo, QStringLiteral("Deseja incluir no cadastro de contas correntes?"));
            Grava(d, false);
        });
        w.SpeedButton19->Click();
    });
    // The same row now holds the new account number and type. No second advance was created, or
    // the query would return more than one row.
    EXPECT_EQ(db.value(QStringLiteral("SELECT CONTA_CORRENTE || '/' || TIPO_CONTA FROM "
                                      "TARVO_PEC.ADIANTAMENTO_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 101"))
                  .toString(),
              QStringLiteral("11111/2"));
    EXPECT_EQ(db.value(contas).toInt(), antes);
}

TEST_F(OrdemCompraAdiantamento, AdvanceOfASettledTitleIsNotDeleted)
{
    // The settlement date in DATA_BAIXA is what makes this title settled. Title 7002 is inserted
    // without one and so stays open.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, VALOR, "
                           "DATA_BAIXA, SEQUENCIAL_ESPECIE_TITULO) VALUES (7001, 1, 800, DATE '2026-03-10', 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, VALOR, "
                           "SEQUENCIAL_ESPECIE_TITULO) VALUES (7002, 1, 800, 1)"));
    AdiantamentoDireto(9001, 7001);
    AdiantamentoDireto(9002, 7002);
    // A different payee gives the sort something to show: ANA comes before JOÃO, so 9002 moves to
    // the top although its key is the higher one.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ADIANTAMENTO_COMPRA_GADO SET FAVORECIDO = 'ANA' WHERE "
                           "ID_ADIANTAMENTO_COMPRA_GADO = 9002"));
    Pagina(101, [&](TF_OrdemCompraDetalhe& w) {
        // A title click sorts the advances by that column.
        w.DBGridAdiantamento->OnTitleClick(*w.DBGridAdiantamento->ColumnByField(QStringLiteral("Favorecido")));
        w.Q_Adiantamento->First();
        EXPECT_EQ(w.Q_Adiantamento->FieldByName(QStringLiteral("ID_ADIANTAMENTO_COMPRA_GADO"))->AsInteger, 9002);

        ASSERT_TRUE(w.Q_Adiantamento->Locate(QStringLiteral("ID_ADIANTAMENTO_COMPRA_GADO"), 9001));
        // The guard speaks after the user has confirmed, so this answer is needed even for the
        // deletion that is refused.
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        EXPECT_THROW(w.SpeedButton20->Click(), platform::Abort);
        // The message names the title by its key and shows the stored date 2026-03-10 as
        // 10/03/2026.
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("Este adiantamento não pode ser excluído, pois está vinculado a um Título a Pagar "
                                 "Baixado(Liquidado).\rTitulo a Pagar Chave: 7001\rData da Baixa: 10/03/2026"));
        EXPECT_EQ(dialogs.Records().last().caption, QStringLiteral("Atenção"));
        ASSERT_TRUE(w.Q_Adiantamento->Locate(QStringLiteral("ID_ADIANTAMENTO_COMPRA_GADO"), 9002));
        // The advance of the open title is deleted after the same confirmation, this time with no
        // Abort.
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        w.SpeedButton20->Click();
    });
    // Listing the remaining keys shows which advance survived, which a count would not.
    EXPECT_EQ(db.value(QStringLiteral("SELECT LISTAGG(ID_ADIANTAMENTO_COMPRA_GADO, ',') WITHIN GROUP (ORDER BY 1) "
                                      "FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 101"))
                  .toString(),
              QStringLiteral("9001"));
    // The open title stays in accounts payable.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 7002"))
                  .toInt(),
              1);
}

TEST_F(OrdemCompraAdiantamento, TitleWindowLeftUnsavedLinksNothingASavedOneIsLinkedEvenWhenChecksNowRefuse)
{
    AdiantamentoDireto(9001);
    // Compared after the title window is left, to show that no title row stays behind from the
    // abandoned attempt.
    const int titulos = db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR")).toInt();
    const QString chave = QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO "
                                         "WHERE ID_ADIANTAMENTO_COMPRA_GADO = 9001");
    Pagina(101, [&](TF_OrdemCompraDetalhe& w) {
        modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& t) {
            // A freshly generated title counts as changed data, so leaving its window asks this
            // question.
            dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            t.B_Sair->Click();
        });
        w.SpeedButton7->Click();
        EXPECT_TRUE(db.value(chave).isNull());
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR")).toInt(), titulos);
        // The hint still offers to generate, so the second click below starts over with a new
        // title.
        EXPECT_EQ(w.SpeedButton7->Hint(), QStringLiteral("Gera Título"));

        // A settlement deducting advances arrives meanwhile: the saved title is linked anyway,
        // without asking anything of the advance again.
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA, "
                               "ENCERRADO, CANCELADO, VALOR_ADIANTAMENTO) VALUES (9101, 101, 1, SYSDATE, 0, 0, 50)"));
        // From here the count covers the second attempt alone, which must raise no message.
        dialogs.Clear();
        modal.On<TF_Titulo_Pagar_Detalhe>([this](TF_Titulo_Pagar_Detalhe& t) {
            // A supplier advance already waits for this title.
            db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, "
                                   "SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, VALOR) VALUES (55, :T, 1001, 800)"),
                    {{QStringLiteral("T"), t.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value()}});
            t.B_Grava->Click();
        });
        w.SpeedButton7->Click();
        // The same settlement makes the dialog refuse an advance in the test of the save checks.
        // Silence here shows that linking the title does not repeat those checks.
        EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(w.SpeedButton7->Hint(), QStringLiteral("Modifica Título"));
    });
    const QVariant titulo = db.value(chave);
    ASSERT_FALSE(titulo.isNull());
    // The saved title has picked up supplier advance 55, which was waiting under its key.
    EXPECT_EQ(db.value(QStringLiteral("SELECT ID_ADIANTAMENTO_FORNECEDOR FROM TARVO_FIN.TITULO_PAGAR "
                                      "WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                       {{QStringLiteral("T"), titulo}})
                  .toInt(),
              55);
}

TEST_F(OrdemCompraAdiantamento, ReceivedOrderKeepsTitleAndReceiptOnlyAndTheSlipPrints)
{
    // The state is set before the order is opened, because the page takes its buttons from the
    // order it loads.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'RE' WHERE ID_ORDEM_COMPRA_GADO = 101"));
    AdiantamentoDireto(9001);
    Pagina(101, [&](TF_OrdemCompraDetalhe& w) {
        // Add, alter and delete are closed for a received order, while title and receipt stay open
        // because an advance exists.
        for (ui::SpeedButton* b : {w.SpeedButton18, w.SpeedButton19, w.SpeedButton20})
            EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
        EXPECT_FALSE(w.Adiciona2->Enabled());
        EXPECT_TRUE(w.SpeedButton7->Enabled());
        EXPECT_TRUE(w.SpeedButton8->Enabled());
        EXPECT_EQ(w.DBTextValorTotal->Caption(), QStringLiteral("800,00"));
    });

    // Opened for consultation, the page stays read-only.
    Lista().form = QStringLiteral("C");
    // The list window is created once and used again by each Pagina call, so the form value set on
    // it reaches this opening. It is set back afterwards for the same reason.
    Pagina(101, [&](TF_OrdemCompraDetalhe& w) {
        EXPECT_FALSE(w.SpeedButton18->Enabled());
        EXPECT_FALSE(w.Modifica2->Enabled());
    });
    Lista().form = QStringLiteral("O");

    // The slip of an existing advance, from the dialog.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'PE' WHERE ID_ORDEM_COMPRA_GADO = 101"));
    const QString ficha = Artefato(QStringLiteral("ficha_adiantamento.pdf"));
    // Keeps a slip exported by an earlier run from passing the checks below.
    QFile::remove(ficha);
    Pagina(101, [&](TF_OrdemCompraDetalhe& w) {
        modal.On<TF_OrdemCompraAdiantamento>([&](TF_OrdemCompraAdiantamento& d) {
            // The preview opens from within the dialog, so its handler is queued inside the
            // dialog's own, before the print click.
            modal.On<TF_Preview>([&](TF_Preview& p) {
                p.ppViewer1->Report()->ExportPdf(ficha);
                p.B_Sair->Click();
            });
            d.B_Imprimir->Click();
            // Printing neither saves nor leaves the record. No field was changed either, so the
            // dialog closes without a queued answer.
            EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
            d.B_Sair->Click();
        });
        w.SpeedButton19->Click();
    });
    const QString texto = TextoPdf(ficha);
    // Each text has to appear letter for letter as the report prints it, labels included.
    for (const char* esperado : {"Adiantamento Ordem Compra Matéria-Prima", "Adiantamento da Ordem de Compra:", "101",
                                 "Data Pagamentoto:", "Espécie Título:", "Duplicata", "JOÃO BATISTA FERREIRA",
                                 "1 - Banco do Brasil S.A.", "Conta Corrente", "800,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

TEST_F(OrdemCompraAdiantamento, DialogProposesPayeeAndIcmsRefusesBankZeroAndPicksTheSupplierAccount)
{
    // The order has no advance yet, so the whole 1234.56 is still open and becomes the proposed
    // value.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET VALOR_ICMS = 1234.56 WHERE ID_ORDEM_COMPRA_GADO = 101"));
    // Names the company's cost head for ICMS advances, which the dialog proposes further down.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET EMPENHO_ADIANTAMENTO_ICMS = 101 WHERE CODIGO_EMPRESA = 1"));
    QStringList oferecidas;
    Pagina(101, [&](TF_OrdemCompraDetalhe& w) {
        modal.On<TF_OrdemCompraAdiantamento>([&](TF_OrdemCompraAdiantamento& d) {
            auto campo = [&d](const char* c) { return d.MainTable->FieldByName(QString::fromUtf8(c)); };
            // Empties the payee fields, sets the kind and calls the combo's exit handler. Whatever
            // the fields hold afterwards was put there by that handler.
            auto saiDoTipo = [&](const char* tipo) {
                for (const char* c : {"Favorecido", "Banco", "Agência", "Conta Corrente"})
                    campo(c)->Clear();
                campo("Tipo")->Value = QString::fromUtf8(tipo);
                d.DBComboBox1Exit();
            };
            // The producer's account registered for the kind, or none at all.
            saiDoTipo("COMPRA");
            EXPECT_EQ(campo("Favorecido")->AsString() + u'/' + campo("Banco")->AsString() + u'/' +
                          campo("Agência")->AsString() + u'/' + campo("Conta Corrente")->AsString(),
                      QStringLiteral("João Batista Ferreira/1/1234/56789"));
            saiDoTipo("TAXA");
            // No account is registered for TAXA, so the fields stay empty instead of falling back
            // to the COMPRA account.
            EXPECT_TRUE(campo("Favorecido")->IsNull());
            EXPECT_TRUE(campo("Banco")->IsNull());

            // ICMS: the value still to advance and the company's cost head, only into an
            // empty value.
            saiDoTipo("ICMS COMPRA");
            EXPECT_EQ(campo("Valor")->AsFloat, 1234.56);
            EXPECT_EQ(campo("CODIGO_EMPENHO")->AsInteger, 101);
            // The description arrives together with the cost head's code, although the test never
            // sets it.
            EXPECT_EQ(campo("DESCRICAO_EMPENHO")->AsString(), QStringLiteral("Compra de Gado à Vista"));
            // With a value of 10 already present, leaving the combo again keeps the 10 and does
            // not refill the cleared cost head either.
            campo("Valor")->Value = 10;
            campo("CODIGO_EMPENHO")->Clear();
            d.DBComboBox1Exit();
            EXPECT_EQ(campo("Valor")->AsFloat, 10);
            EXPECT_TRUE(campo("CODIGO_EMPENHO")->IsNull());

            // Bank 0 is refused like an empty one.
            for (const QVariant& banco : {QVariant(0), QVariant()}) {
                // Both 0 and an empty bank are tried, and the messages are cleared each time so
                // that the text checked is this attempt's own.
                campo("Banco")->Value = banco;
                dialogs.Clear();
                EXPECT_THROW(d.DBEdit3Exit(), platform::Abort);
                EXPECT_EQ(dialogs.LastText(), QStringLiteral("Este Banco não existe!"));
            }

            // The pick list: the registered account, then the supplier record's own one
            // (not registered), always as a legal entity.
            modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
                // The rows are noted in the order offered, and the final comparison depends on
                // that order.
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                    oferecidas << p.Query->FieldByName(QStringLiteral("Conta"))->AsString() + u'/' +
                                      p.Query->FieldByName(QStringLiteral("Tipo Pessoa"))->AsString();
                // Picks the supplier record's own account, the one missing from the register, to
                // show that it can be chosen too.
                ASSERT_TRUE(p.Query->Locate(QStringLiteral("Conta"), QStringLiteral("51001")));
                p.B_OK->Click();
            });
            d.SpeedButton3->Click();
            // Number and digit both come from the chosen row, along with the bank's name and the
            // person type checked next.
            EXPECT_EQ(campo("Conta Corrente")->AsString() + u'-' + campo("DIGITO_CONTA_CORRENTE")->AsString(),
                      QStringLiteral("51001-0"));
            EXPECT_EQ(campo("Nome Banco")->AsString(), QStringLiteral("Banco do Brasil S.A."));
            EXPECT_EQ(campo("TIPO_PESSOA_FAVORECIDO")->AsString(), QStringLiteral("J"));
            // The edits are dropped before closing, so there is nothing unsaved to ask about and
            // nothing is stored.
            d.MainTable->Cancel();
            d.B_Sair->Click();
        });
        w.SpeedButton18->Click();
    });
    EXPECT_EQ(oferecidas, (QStringList{QStringLiteral("56789/F"), QStringLiteral("51001/J")}));
    EXPECT_EQ(Adiantamentos(101), 0);
}

TEST_F(OrdemCompraAdiantamento, ExistingTitleOpensInTheTitleWindowWhenTheUserMaySeeIt)
{
    // The title is stored first, so the advance written next can point to it and the page opens
    // with a linked title.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                           "CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, ORIGEM, DATA_VENCIMENTO, "
                           "SEQUENCIAL_ESPECIE_TITULO) VALUES (7001, 1, 1, 1001, '101', 800, 'A', TRUNC(SYSDATE) + 3, 1)"));
    AdiantamentoDireto(9001, 7001);
    Pagina(101, [&](TF_OrdemCompraDetalhe& w) {
        EXPECT_EQ(w.SpeedButton7->Hint(), QStringLiteral("Modifica Título"));
        modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& t) {
            EXPECT_EQ(t.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsInteger, 7001);
            // The existing title is opened for editing instead of a second one being generated.
            EXPECT_EQ(t.MainTable->State(), db::DataSetState::Edit);
            // isVisibleTo asks whether the button was hidden within the title window, whatever the
            // state of the window itself.
            EXPECT_FALSE(t.B_Novo->isVisibleTo(&t));
            t.MainTable->FieldByName(QStringLiteral("OBSERVACAO"))->Value = QStringLiteral("Pago por TED");
            t.B_Grava->Click();
        });
        w.SpeedButton7->Click();
        // The new remark is in the table, so the title window saved its change although it was
        // opened from the order.
        EXPECT_EQ(db.value(QStringLiteral("SELECT OBSERVACAO FROM TARVO_FIN.TITULO_PAGAR WHERE "
                                          "SEQUENCIAL_TITULO_PAGAR = 7001"))
                      .toString(),
                  QStringLiteral("Pago por TED"));

        // A species the user may not issue keeps the title out of reach.
        db.exec(QStringLiteral("DELETE FROM TARVO_FIN.ESPECIE_TITULO_USUARIO"));
        // No handler is queued for this click, because the message has to appear in place of the
        // title window.
        w.SpeedButton7->Click();
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Usuário não possui direitos para alterar este vencimento !"));
    });

    // The list shown by itself, for the record.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ESPECIE_TITULO_USUARIO (USUARIO, ID_ESPECIE_TITULO) VALUES ('TARVO_APP', 1)"));
    // The test creates this window itself and frees it at the end, since the fixture's TearDown
    // does not look after it.
    ui::CreateForm(F_Titulo_Pagar);
    F_Titulo_Pagar->Show();
    EXPECT_GE(F_Titulo_Pagar->Q_TituloPagar->RecordCount(), 1);
    EXPECT_TRUE(ui::SaveScreenshot(*F_Titulo_Pagar, Artefato(QStringLiteral("TituloPagar.png"))));
    F_Titulo_Pagar->Free();
}

TEST_F(OrdemCompraAdiantamento, CostHeadSearchOffersTheUsersCostHeadsOrTheCompanysLeafAccounts)
{
    // Cost head 101 through the demo user's cost object; 102 as a leaf account of company 1,
    // 101 as an account with a child.
    db.exec(QStringLiteral("INSERT INTO TARVO_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, ID_OBJETO_CUSTO) "
                           "VALUES (101, 1, 5)"));
    // The cost object 5 is given to the demo user's employee record, which is how cost head 101
    // comes within this user's reach.
    db.exec(QStringLiteral("INSERT INTO TARVO_GER.OBJETO_CUSTO_FUNCIONARIO (ID_OBJETO_CUSTO, ID_FUNCIONARIO) "
                           "SELECT 5, ID_FUNCIONARIO FROM TARVO_RH.FUNCIONARIO WHERE USERNAME = 'TARVO_APP'"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) "
                           "VALUES (8001, 1, 102)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) "
                           "VALUES (8002, 1, 101)"));
    // This child makes account 101 a parent, so the search over leaf accounts must leave it out,
    // while 102 has no child and stays.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
                           "CODIGO_CONTA_CONTABIL_PAI) VALUES (8003, 1, 999, 8002)"));
    // With the setting at 0 the search must offer 101 under the label Empenho; at 1 it must offer
    // 102 under Conta Contábil.
    for (const auto& [unificado, esperado, rotulo] :
         {std::tuple{0, "101", "Empenho"}, std::tuple{1, "102", "Conta Contábil"}}) {
        SCOPED_TRACE(unificado);
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET PLANO_CONTAS_UNIFICADO = %1").arg(unificado));
        QStringList oferecidos;
        Pagina(101, [&](TF_OrdemCompraDetalhe& w) {
            modal.On<TF_OrdemCompraAdiantamento>([&](TF_OrdemCompraAdiantamento& d) {
                EXPECT_EQ(d.Label6->Caption(), QString::fromUtf8(rotulo));
                modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
                    for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                        oferecidos << p.Query->Fields(1)->AsString();
                    // The walk above ends past the last row, so the cursor returns to the first
                    // one before OK takes it.
                    p.Query->First();
                    p.B_OK->Click();
                });
                d.SpeedButton1->Click();
                EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->AsString(),
                          QString::fromUtf8(esperado));
                // The description only has to be filled in, as its text is not what separates the
                // two settings.
                EXPECT_FALSE(d.MainTable->FieldByName(QStringLiteral("DESCRICAO_EMPENHO"))->AsString().isEmpty());
                // Filled in after the search, so the saved advance keeps the cost head just
                // chosen. The account is the registered one and the save asks nothing.
                Preenche(d, {{QStringLiteral("Valor"), 50},
                             {QStringLiteral("Tipo"), QStringLiteral("TAXA")},
                             {QStringLiteral("Banco"), 1},
                             {QStringLiteral("Agência"), QStringLiteral("1234")},
                             {QStringLiteral("Conta Corrente"), QStringLiteral("56789")}});
                Grava(d, false);
            });
            w.SpeedButton18->Click();
        });
        // Compares the whole list, so an extra row offered by the search fails the test as surely
        // as a missing one.
        EXPECT_EQ(oferecidos, QStringList{QString::fromUtf8(esperado)});
    }
    // Each round saved one advance of the same order, so both cost heads must be stored: 101 from
    // the first and 102 from the second.
    EXPECT_EQ(db.value(QStringLiteral("SELECT LISTAGG(CODIGO_EMPENHO, ',') WITHIN GROUP (ORDER BY 1) FROM "
                                      "TARVO_PEC.ADIANTAMENTO_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 101"))
                  .toString(),
              QStringLiteral("101,102"));
}
