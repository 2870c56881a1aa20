/*
 * Walks one cattle purchase through the application's windows, from the buyer's order to its
 * settlement, entry invoice and NF-e text, and goes on to payments and a customer's title. SetUp
 * loads the demo data and points the web hooks at a fake HTTP server, one test runs the steps, and
 * TearDown frees the windows. The ids met on the way (ordem, lote, acerto, nota) are kept in the
 * fixture for later steps, so the order of the steps is fixed. Windows that block are driven by
 * handlers registered before the click that opens them, while the receiving and the slaughter are
 * written by SQL.
 */
#include "Road.h"

#include "database/ReferenceDatabase.h"
#include "entry_invoices/GoldenNFe.h"
#include "entry_invoices/TF_NFe.h"
#include "entry_invoices/TF_NFe_Msg.h"
#include "platform/ui/Gauge.h"
#include "entry_invoices/TF_NotaEntrada.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "payables/TF_Titulo_Pagar.h"
#include "purchase_orders/TF_LoginOrdemCompra.h"
#include "receivables/TF_Recebimento_Titulo.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraAlteraEscalaAbate.h"
#include "purchase_orders/TF_OrdemCompraContaFavorecido.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "purchase_orders/TF_OrdemCompraItens.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoEntrada.h"
#include "settlement/TF_FaturamentoPesquisa.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"
#include "support/Digita.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace {

// Gives the same form as TO_CHAR with 'DD/MM/YYYY' in the queries, as a std::string, so that it
// can be joined to the texts Linhas is compared with.
std::string Dia(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy")).toStdString();
}

} // namespace

// Prepares the database, the NF-e folder and the web hooks. The demo data comes first, since the
// statements after it change its rows or add to them.
void Road::SetUp()
{
    // Expected dates count from this one day, and it has to be the day SYSDATE gives in the SQL of
    // the steps.
    hoje = QDate::currentDate();
    // The folders are settings of this test alone (the desktop's settings): tests run side by side.
    QSettings().setValue(QStringLiteral("Pastas/NFe"), pastaNFe.path());
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    // The plant prints the Funrural it takes off: the statement's net is what the producer is paid.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET IMPRIME_INSS = 1 WHERE CODIGO_EMPRESA = 1"));
    // The web-hook connection enables the application role with the engine's password.
    qputenv("TARVO_ROLE_PASSWORD", database::RolePassword().toUtf8());
    // The address is that of the fake server, so approving an order or closing a settlement sends
    // its request there, where the steps can read it back.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
                           "VALUES (1, 'BrelvaneWebhooks', :URL, 'integrador', 'segredo')"),
            {{QStringLiteral("URL"), api.url(QStringLiteral("/"))}});
    // The STORED_PROCEDURE column holds the path that is added to the address above: the approval
    // is later expected at /webhooks/ordem-compra.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                           "NOME_RECURSO, STORED_PROCEDURE) VALUES (10, 1, 'OrdemCompraAnimais', "
                           "'webhooks/ordem-compra')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                           "NOME_RECURSO, STORED_PROCEDURE) VALUES (11, 1, 'AcertoPecuarista', 'webhooks/acerto')"));
    // One default answer serves both hooks. The steps look at the requests that came in and not at
    // the reply.
    FakeHttpServer::Reply ok;
    ok.body = R"({"status": "OK", "message": "recebido"})";
    api.setDefaultReply(ok);
}

void Road::TearDown()
{
    // A step that fails early leaves later windows uncreated, hence the test for null. The order
    // list, opened first, is freed last. This happens in TearDown because the windows hold queries
    // on the session, which must still exist when they go.
    for (ui::Form* f : std::initializer_list<ui::Form*>{F_Recebimento_Titulo, F_Titulo_Receber_Novo, F_Titulo_Pagar, F_NFe, F_NotaEntrada, F_FaturamentoDetalhe,
                                                         F_FaturamentoEntrada, F_OrdemCompra})
        if (f)
            f->Free();
}

// Screenshots and differing output go beside the test program, so the source folder is not written
// to.
QString Road::Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

// Reads a golden file and puts the run's values in place of its tokens. The caller's tokens are
// replaced first, so their values may themselves hold date tokens.
QString Road::Golden(const QString& nome, const QMap<QString, QString>& mais) const
{
    QFile golden(QDir(qEnvironmentVariable("TARVO_SOURCE_DIR")).filePath(QStringLiteral("tests/road/golden/") + nome));
    // An ASSERT cannot be used in a function that returns a value. When the file does not open,
    // the text is empty and the caller's comparison fails as well. The file is not opened in text
    // mode, so its carriage returns are kept.
    EXPECT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    QString texto = QString::fromUtf8(golden.readAll());
    for (auto it = mais.begin(); it != mais.end(); ++it)
        texto.replace(it.key(), it.value());
    const QString dia = QStringLiteral("dd/MM/yyyy");
    // The closing brace is part of each token, so {HOJE} does not match inside {HOJE_ISO} or
    // {HOJE+10} and the order of these calls does not matter.
    return texto.replace(QStringLiteral("{HOJE_ISO}"), hoje.toString(Qt::ISODate))
        .replace(QStringLiteral("{HOJE+10}"), hoje.addDays(10).toString(dia))
        .replace(QStringLiteral("{HOJE+30}"), hoje.addDays(30).toString(dia))
        .replace(QStringLiteral("{HOJE}"), hoje.toString(dia))
        .replace(QStringLiteral("{ONTEM}"), hoje.addDays(-1).toString(dia));
}

// Compares a produced text with its golden file and, when they differ, leaves the produced one
// beside the test program. That copy holds the real values of the run, so before it can replace
// the golden file its dates and keys must be turned back into tokens.
void Road::ComparaComGolden(const QString& nome, const QString& feito, const QMap<QString, QString>& mais)
{
    const QString esperado = Golden(nome, mais);
    if (feito != esperado) {
        QFile arquivo(Artefato(nome + QStringLiteral(".made")));
        if (arquivo.open(QIODevice::WriteOnly))
            arquivo.write(feito.toUtf8());
    }
    // Carriage returns shown, so that a line break that differs shows.
    EXPECT_EQ(QString(esperado).replace(u'\r', QStringLiteral("\\r\n")).toStdString(),
              QString(feito).replace(u'\r', QStringLiteral("\\r\n")).toStdString())
        << nome.toStdString();
}

// Finds the grid by the dataset it shows, so callers need not know its name. Grids hidden inside
// the window, for instance on a page that is not the current one, are passed over because they
// could not be clicked. The result is null when none is left.
ui::DbGrid* GradeDe(QWidget& janela, const db::Query& q)
{
    for (ui::DbGrid* g : janela.findChildren<ui::DbGrid*>())
        if (g->DataSet() == &q && g->isVisibleTo(&janela))
            return g;
    return nullptr;
}

// Gives the row of the first record whose field holds the value, or -1 when the grid has no open
// dataset, the field is unknown or nothing matches.
int LinhaDoRegistro(ui::DbGrid& grade, const QString& campo, const QVariant& valor)
{
    db::Query* q = grade.DataSet();
    if (!q || !q->Active() || !q->FindField(campo))
        return -1;
    const int coluna = q->FieldByName(campo)->Index();
    // A QString also converts to double, so the type is checked too: texts compare as texts and
    // the rest as numbers. An int 1001 thus matches a stored 1001.0.
    const bool numero = valor.canConvert<double>() && valor.typeId() != QMetaType::QString;
    // Bounded by the grid's rows as well as the records, so the row returned is one the grid can
    // show.
    for (int i = 0; i < q->RecordCount() && i < grade.model()->rowCount(); ++i) {
        const QVariant v = q->ValueAt(i, coluna);
        if (numero ? !v.isNull() && v.toDouble() == valor.toDouble() : v.toString() == valor.toString())
            return i;
    }
    return -1;
}

// Picks a record as a user would, by clicking its row in the grid. A failed ASSERT leaves only
// this function, so a caller that must not go on without the record has to check HasFatalFailure
// itself.
void ClicaNoRegistro(QWidget& janela, db::Query& q, const QString& campo, const QVariant& valor)
{
    ui::DbGrid* grade = GradeDe(janela, q);
    ASSERT_TRUE(grade) << "no grid shows " << campo.toStdString();
    const int linha = LinhaDoRegistro(*grade, campo, valor);
    ASSERT_GE(linha, 0) << campo.toStdString() << " " << valor.toString().toStdString() << " is not listed";
    ClicaNaLinha(*grade, linha);
    // The click has to move the dataset too: the buttons pressed next work on its current record,
    // and another row there would open the wrong one.
    ASSERT_EQ(q.FieldByName(campo)->Value().toString(), valor.toString()) << "the click did not reach the row";
}

// Needs the settlement list open and the order's number already known.
void Road::ClicaNaOrdem()
{
    ClicaNoRegistro(*F_FaturamentoEntrada, *F_FaturamentoEntrada->MainTable, QStringLiteral("Número Ordem Compra"),
                    ordem);
}

// Runs the list's search again through its own window, so that the list shows what has changed
// since. The search window does not block, so no handler is needed, and it is hidden afterwards
// rather than freed.
void Road::PesquisaAcertos()
{
    ASSERT_TRUE(F_FaturamentoEntrada);
    Clica(*F_FaturamentoEntrada->B_Pesquisa_Principal);
    ASSERT_TRUE(F_FaturamentoPesquisa && F_FaturamentoPesquisa->isVisible());
    Clica(*F_FaturamentoPesquisa->SpeedButton1);
    F_FaturamentoPesquisa->Hide();
}

// Turns a query's result into one line, with blanks between columns and " | " between rows, such
// as "1 40 | 2 60". One comparison then covers values, order and number of rows. NULL becomes an
// empty text, no rows give an empty line, and queries with several rows need an ORDER BY.
std::string Road::Linhas(const QString& sql, const QVariantMap& params) const
{
    const db::Result r = db.exec(sql, params);
    QStringList linhas;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList c;
        for (int j = 0; j < r.columnCount(); ++j)
            c << r.at(i, j).toString();
        linhas << c.join(QLatin1Char(' '));
    }
    return linhas.join(QStringLiteral(" | ")).toStdString();
}

// Types a whole order in the windows, saves, closes and approves it, then checks the stored rows
// and the web hook. The typing happens inside the handler, which runs during the click on B_Novo
// near the end.
void Road::BuyerEntersClosesAndApprovesTheOrder()
{
    ui::CreateForm(F_OrdemCompra);
    F_OrdemCompra->Show();
    Clica(*F_OrdemCompra->B_Localiza);
    // The handler is only registered here. It may capture by reference because the click that runs
    // it comes later in this same function.
    modal.On<TF_OrdemCompraDetalhe>([&](TF_OrdemCompraDetalhe& w) {
        ASSERT_EQ(w.MainTable->State(), db::DataSetState::Insert);
        // The number is given as soon as the window opens for insertion, before the order is
        // saved. The steps that follow find the order by it.
        ordem = w.MainTable->FieldByName(QStringLiteral("Número Ordem Compra"))->AsInteger();
        EXPECT_EQ(w.DBEditSituacao->text(), QStringLiteral("Pendente"));
        // The producer and the property by their codes: the edits' exits look them up.
        Digita(w, w.DBEdit2, QStringLiteral("1001"));
        Digita(w, w.DBEdit3, QStringLiteral("2001"));
        Sai(w);
        EXPECT_EQ(w.DBEditNomePecuarista->text(), QStringLiteral("João Batista Ferreira"));
        EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->AsInteger(), 1001);
        EXPECT_FALSE(w.DBEditPropriedade->text().isEmpty());
        EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();

        // Ten oxen of 18 arrobas at 300.00 and four cows of 14 at 290.00.
        struct Item
        {
            const char *especie, *cabecas, *peso, *arroba;
        };
        // Each click on SpeedButton6 opens one item window, so a handler is registered anew for
        // each item. Pending() at 0 further down proves that none was left unused.
        for (const Item& i : {Item{"1", "10", "18", "300"}, Item{"2", "4", "14", "290"}}) {
            modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) {
                Digita(d, d.DBEdit5, QStringLiteral("NEL"));
                Digita(d, d.DBEdit1, QString::fromLatin1(i.especie));
                Digita(d, d.DBEdit2, QString::fromLatin1(i.cabecas));
                Digita(d, d.DBEdit3, QString::fromLatin1(i.peso));
                Digita(d, d.DBEdit4, QString::fromLatin1(i.arroba));
                Clica(*d.B_Grava);
            });
            Clica(*w.SpeedButton6);
        }
        // 10 x 18 x 300 = 54,000 for the oxen and 4 x 14 x 290 = 16,240 for the cows make 70,240.
        // The settlement comes back to this figure by way of the weighed kilos.
        EXPECT_EQ(w.DBEditValorTotal->text(), QStringLiteral("70.240,00"));
        EXPECT_EQ(w.DBEditCabeca->text(), QStringLiteral("14,00"));

        // 40 % in cash on the slaughter day, 60 % in 30 days, typed in the grid's cells.
        w.pageControlItens->SetActivePage(w.tabFormaPagamento);
        // The shares must reach 100 together. On 70,240 they come to 28,096 and 42,144, which the
        // stored instalments are checked against below.
        for (const auto& [codigo, percentual] : {std::pair{"1", "40"}, std::pair{"2", "60"}}) {
            Clica(*w.SpeedButton15);
            DigitaNaCelula(w, *w.grd_FormaPagamento, QStringLiteral("Código"), QString::fromLatin1(codigo));
            DigitaNaCelula(w, *w.grd_FormaPagamento, QStringLiteral("ESPECIE_TITULO"), QStringLiteral("DUP"));
            DigitaNaCelula(w, *w.grd_FormaPagamento, QStringLiteral("Percentual"), QString::fromLatin1(percentual));
            // Enter on the grid goes on to the next cell of the row, as the window takes it; the
            // next line's "Adiciona" and the order's save post the row.
            w.SetActiveControl(w.grd_FormaPagamento);
            // The column is noted first, as the proof that Enter was taken is that the selection
            // moved off it.
            const int coluna = w.grd_FormaPagamento->SelectedIndex();
            QTest::keyClick(w.grd_FormaPagamento, Qt::Key_Return);
            EXPECT_NE(w.grd_FormaPagamento->SelectedIndex(), coluna);
        }

        // The producer's account, picked among his accounts, is the order's payee account.
        w.PageControl2->SetActivePage(w.tabContaBancaria);
        // Handlers nest as the windows do: the one for the account search is registered inside the
        // window that opens it, just before the click.
        modal.On<TF_OrdemCompraContaFavorecido>([&](TF_OrdemCompraContaFavorecido& c) {
            modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
                ClicaNoRegistro(p, *p.Query, QStringLiteral("Conta"), QStringLiteral("56789"));
                Clica(*p.B_OK);
            });
            Clica(*c.SpeedButton3);
            EXPECT_EQ(c.DBEdit5->text(), QStringLiteral("56789"));
            Clica(*c.B_Grava);
        });
        Clica(*w.btn_NovoContaBancaria);
        EXPECT_EQ(w.Q_AcertoContasBancarias->RecordCount(), 1);
        Clica(*w.B_Grava);
        // Read after the save and before closing the order, so a payment line that was typed but
        // not posted shows here.
        EXPECT_EQ(Linhas(QStringLiteral("SELECT CODIGO_FORMA_PAGAMENTO, PORCENTAGEM FROM "
                                        "TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :O "
                                        "ORDER BY CODIGO_FORMA_PAGAMENTO"),
                         {{QStringLiteral("O"), ordem}}),
                  "1 40 | 2 60");

        // The answer is tied to the text of the question and must be ready before the click, which
        // does not return until the question is answered.
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja fechar a ordem selecionada?"));
        Clica(*w.SpeedButton25);
        // Approving asks for a login first, so its handler and the answer to the question are both
        // in place before SpeedButton38 is clicked.
        modal.On<TF_LoginOrdemCompra>([](TF_LoginOrdemCompra& l) {
            l.Edit2->setText(database::ApplicationUserPassword());
            Clica(*l.B_Ok);
        });
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja aprovar a ordem selecionada?"));
        Clica(*w.SpeedButton38);
        EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("Situação"))->AsString(), QStringLiteral("AP"));
        Clica(*w.B_Sair);
    });
    Clica(*F_OrdemCompra->B_Novo);
    // An ASSERT inside the handler ends only the handler. This one ends the step when no order
    // number was obtained.
    ASSERT_GT(ordem, 0);
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Pending(), 0);
    // The full list is compared, so an extra message fails as much as one that did not come.
    EXPECT_EQ(dialogs.Texts(), (QStringList{QStringLiteral("Deseja fechar a ordem selecionada?"),
                                            QStringLiteral("Deseja aprovar a ordem selecionada?")}));

    const QString o = QString::number(ordem);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT SITUACAO, CABECA, VALOR_TOTAL, ID_ENTIDADE_PROPRIETARIO, "
                                    "ID_PROPRIEDADE_RURAL, TO_CHAR(DATA_ABATE, 'DD/MM/YYYY') "
                                    "FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = ") + o),
              "AP 14 70240 1001 2001 " + Dia(hoje));
    EXPECT_EQ(Linhas(QStringLiteral("SELECT ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA FROM "
                                    "TARVO_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = ") +
                     o + QStringLiteral(" ORDER BY 1")),
              "1 10 18 300 | 2 4 14 290");
    // The first instalment falls on today, which is also the slaughter date, and the second 30
    // days later.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT CODIGO_FORMA_PAGAMENTO, PORCENTAGEM, VALOR_PARCELA, "
                                    "TO_CHAR(DATA, 'DD/MM/YYYY') FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA "
                                    "WHERE ID_ORDEM_COMPRA_GADO = ") +
                     o + QStringLiteral(" ORDER BY 1")),
              "1 40 28096 " + Dia(hoje) + " | 2 60 42144 " + Dia(hoje.addDays(30)));
    EXPECT_EQ(Linhas(QStringLiteral("SELECT TIPO FROM TARVO_PEC.HISTORICO_APROVACAO_COMPRA "
                                    "WHERE ID_ORDEM_COMPRA_GADO = ") + o),
              "AP");

    // The approval, committed, reached the integration API.
    const auto pedidos = api.requests();
    // The size is asserted and not just expected, because the first request is read right after.
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].path(), QByteArray("/webhooks/ordem-compra"));
    const QJsonObject doc = QJsonDocument::fromJson(pedidos[0].body).object();
    EXPECT_EQ(doc.value(QLatin1String("documento")).toString(), QStringLiteral("OrdemCompraAnimais"));
    EXPECT_EQ(doc.value(QLatin1String("operacao")).toString(), QStringLiteral("insert"));
    EXPECT_EQ(doc.value(QLatin1String("id_integracao")).toInt(), ordem);
    // Later steps expect a dialog count of 0, so each step that caused messages clears them.
    dialogs.Clear();
}

// Writes the arrival of the cattle straight into the tables, without windows: receipt, pens,
// weighing and the producer's invoice. It comes after the lot is on the slaughter scale and before
// the slaughter, which takes its pens from the rows written here.
void Road::CattleAreReceived()
{
    // The order's number also serves as the key of the receipt, the weighing and the invoice, and
    // the item rows take over the keys of the order's items. One bound value is thus enough for
    // all the statements.
    const QVariantMap o{{QStringLiteral("O"), ordem}};
    // The order counts. Headers come before their items, and the invoice starts with totals of 0,
    // which the last statement fills from its items. ICMS is rounded for each item before it is
    // summed, so the total agrees with the lines. The net weight is written and not worked out:
    // 22580 - 15500 = 7080.
    const char* const recebimento[] = {
        "INSERT INTO TARVO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, DATA_EMISSAO, "
        "ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL, PECUARISTA_PRINCIPAL, SEQUENCIAL_TRANSPORTADORA, PLACA, "
        "CONFERENTE) SELECT :O, :O, TRUNC(SYSDATE) - 1, ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL, 0, 1, "
        "'HRT-1234', 'Antônio Conferente' FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
        "INSERT INTO TARVO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO, "
        "QUANTIDADE, NUMERO_CURRAL) SELECT ID_ITEM_ORDEM_COMPRA_GADO, :O, ID_ESPECIE_GADO, QUANTIDADE, "
        "'R' || ID_ESPECIE_GADO FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
        "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'RE' WHERE ID_ORDEM_COMPRA_GADO = :O",
        // The truck on the scale at the gate, full and empty.
        "INSERT INTO TARVO_PEC.PESAGEM_GADO (ID_PESAGEM_GADO, ID_ORDEM_COMPRA_GADO, DATA, PESO_BRUTO, PESO_TARA, "
        "PESO_LIQUIDO, PLACA, UF_PLACA) VALUES (:O, :O, TRUNC(SYSDATE) - 1, 22580, 15500, 7080, 'HRT-1234', 'MS')",
        // The producer's invoice at the state's reference price, ICMS at 12 %.
        "INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
        "ID_PROPRIEDADE_RURAL, ID_ENTIDADE, ID_RECEBIMENTO_GADO, NUMERO_NOTA_FISCAL_PRODUTOR, SERIE, ESPECIE, "
        "DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL, BASE_CALCULO_ICMS, ALIQUOTA_ICMS, VALOR_ICMS, "
        "VALOR_ICMS_FRETE_REC_ORIGEM, CODIGO_NATUREZA_OPERACAO, COMPLEMENTO, MODELO_DOCUMENTO_FISCAL) "
        "SELECT :O, :O, ID_PROPRIEDADE_RURAL, ID_ENTIDADE_PROPRIETARIO, :O, 8800, '1', 'NFP', TRUNC(SYSDATE) - 1, "
        "TRUNC(SYSDATE), 0, 0, 12, 0, 0, 5101, 0, 4 FROM TARVO_PEC.ORDEM_COMPRA_GADO "
        "WHERE ID_ORDEM_COMPRA_GADO = :O",
        "INSERT INTO TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR (ID_ITEM_NOTA_FISCAL_PRODUTOR, ID_NOTA_FISCAL_PRODUTOR, "
        "ID_ESPECIE_GADO, QUANTIDADE, VALOR, VALOR_ICMS) SELECT I.ID_ITEM_ORDEM_COMPRA_GADO, :O, I.ID_ESPECIE_GADO, "
        "I.QUANTIDADE, I.QUANTIDADE * P.VALOR, ROUND(I.QUANTIDADE * P.VALOR * 0.12, 2) "
        "FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I JOIN TARVO_PEC.PAUTA_COMPRA_GADO P "
        "ON P.UF = 'MS' AND P.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO WHERE I.ID_ORDEM_COMPRA_GADO = :O",
        "UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR N SET (VALOR_TOTAL, BASE_CALCULO_ICMS, VALOR_ICMS) = "
        "(SELECT SUM(VALOR), SUM(VALOR), SUM(VALOR_ICMS) FROM TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR I "
        "WHERE I.ID_NOTA_FISCAL_PRODUTOR = N.ID_NOTA_FISCAL_PRODUTOR) WHERE ID_NOTA_FISCAL_PRODUTOR = :O",
    };
    // Read as UTF-8 because one of the texts has an accent.
    for (const char* sql : recebimento)
        db.exec(QString::fromUtf8(sql), o);
}

// Opens the order again from the list, hands its window to the action and closes it. The list has
// to be open still from the first step. As the action runs inside the click on B_Altera, it may
// capture the caller's locals by reference.
void Road::AbreOrdem(const std::function<void(TF_OrdemCompraDetalhe&)>& acao)
{
    ASSERT_TRUE(F_OrdemCompra);
    Clica(*F_OrdemCompra->B_Localiza);
    // The order list is a calendar, not a grid: its item is chosen through the list's dataset.
    ASSERT_TRUE(F_OrdemCompra->MainTable->Locate(QStringLiteral("Número Ordem Compra"), ordem));
    modal.On<TF_OrdemCompraDetalhe>([&](TF_OrdemCompraDetalhe& w) {
        acao(w);
        // What the action left in edit is dropped, the price lines before the order they belong
        // to, so that the window is left with nothing unsaved.
        for (db::Query* q : {w.Q_LoteAbatePreco, w.MainTable})
            if (q->State() != db::DataSetState::Browse)
                q->Cancel();
        Clica(*w.B_Sair);
    });
    Clica(*F_OrdemCompra->B_Altera);
    EXPECT_EQ(modal.Pending(), 0);
}

// Adds the order to the slaughter scale and keeps the lot's id. It comes before the cattle are
// received, so the lot exists when the slaughter needs it.
void Road::LotIsPutOnTheSlaughterScale()
{
    AbreOrdem([&](TF_OrdemCompraDetalhe& w) {
        w.PageControl2->setCurrentWidget(w.TabSheet12);
        // The lot must come from the scale window opened below, so there may be none beforehand.
        EXPECT_EQ(w.Q_LoteAbate->RecordCount(), 0);
        modal.On<TF_OrdemCompraAlteraEscalaAbate>([&](TF_OrdemCompraAlteraEscalaAbate& e) {
            const int antes = e.MainTable->RecordCount();
            Clica(*e.B_Novo);
            EXPECT_EQ(e.MainTable->RecordCount(), antes + 1);
            Clica(*e.B_Sair);
        });
        Clica(*w.SpeedButton39);
        // With exactly one lot, the current record is the one just added, and its id can be read
        // without a search.
        ASSERT_EQ(w.Q_LoteAbate->RecordCount(), 1);
        lote = w.Q_LoteAbate->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsInteger();
    });
    ASSERT_GT(lote, 0);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
}

// Writes the slaughter by SQL, then lets the order's window price the lot and release it. The
// weights are chosen to return to the order's total: 10 x 270 = 2,700 kg is 180 arrobas of 15 kg,
// 4 x 210 = 840 kg is 56, and 180 x 300 + 56 x 290 = 70,240.
void Road::LotIsSlaughteredPricedAndReleased()
{
    // The slaughter floor: the received pens go to the lot, each animal is weighed (two halves),
    // the typified price lines are written at the items' prices and the lot is closed.
    const QVariantMap l{{QStringLiteral("L"), lote}, {QStringLiteral("O"), ordem}};
    // Animals 1 to 10 are oxen and 11 to 14 cows, and animal 3 gets halves 5 and 6. The row
    // numbers come from a table joined to itself, so it needs at least four rows to reach 14.
    // Price lines are grouped from the carcasses and must follow them. Their key is the lot x 10
    // plus the species, which stays unique only with one classification per species, and the join
    // needs one order item per species or the weights would be counted twice.
    const char* const abate[] = {
        "INSERT INTO TARVO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_ITEM_RECEBIMENTO_GADO, "
        "NUMERO_CURRAL, QUANTIDADE, QUANTIDADE_MORTO) SELECT I.ID_ITEM_RECEBIMENTO_GADO, :L, "
        "I.ID_ITEM_RECEBIMENTO_GADO, I.NUMERO_CURRAL, I.QUANTIDADE, 0 FROM TARVO_PEC.ITEM_RECEBIMENTO_GADO I "
        "WHERE I.ID_RECEBIMENTO_GADO = :O",
        // Oxen of 135 + 135 kg, cows of 105 + 105 kg.
        "INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, "
        "ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, CARCACA1, CARCACA2, PESO1, PESO2, "
        "LIBERADO_ENTRADA, MODIFICADO) SELECT :L * 100 + N.N, :L, CASE WHEN N.N <= 10 THEN 1 ELSE 2 END, "
        "CASE WHEN N.N <= 10 THEN 2 ELSE 3 END, 1, 1, N.N * 2 - 1, N.N * 2, "
        "CASE WHEN N.N <= 10 THEN 135 ELSE 105 END, CASE WHEN N.N <= 10 THEN 135 ELSE 105 END, 1, 0 "
        "FROM (SELECT ROWNUM N FROM TARVO_PEC.CLASSIFICACAO_PESAGEM C1, TARVO_PEC.CLASSIFICACAO_PESAGEM C2) N "
        "WHERE N.N <= 14",
        "INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO, ID_ESPECIE_GADO, "
        "ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, QUANTIDADE, QUANTIDADE_ACERTO, PESO, "
        "DESCONTO, DESCONTO_PESO, PERCENTUAL_APROVEITAMENTO, PESO_LIQUIDO, VALOR_UNITARIO_ORIGINAL, "
        "VALOR_UNITARIO, ID_ESPECIE_GADO_NOTA, ESPECIE_PAUTA, VALOR_DESCONTO_FUNRURAL) "
        "SELECT :L * 10 + C.ID_ESPECIE_GADO, :L, 'M', C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM, "
        "C.ID_TIPIFICACAO_GADO, C.ID_QUALIDADE_CARCACA, COUNT(*), COUNT(*), SUM(C.PESO1 + C.PESO2), 0, 0, 100, "
        "SUM(C.PESO1 + C.PESO2), MAX(I.VALOR_ARROBA), MAX(I.VALOR_ARROBA), C.ID_ESPECIE_GADO, "
        "C.ID_ESPECIE_GADO, 0 FROM TARVO_PEC.CARCACA_PESAGEM C JOIN TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I "
        "ON I.ID_ORDEM_COMPRA_GADO = :O AND I.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO WHERE C.ID_LOTE_ABATE = :L "
        "GROUP BY C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM, C.ID_TIPIFICACAO_GADO, C.ID_QUALIDADE_CARCACA",
        "UPDATE TARVO_PEC.LOTE_ABATE SET DATA_INICIO = SYSDATE, DATA_FIM = SYSDATE, DATA_FECHAMENTO = SYSDATE, "
        "DATA_ENCERRAMENTO = SYSDATE, USUARIO_ENCERRAMENTO = USER, SITUACAO = 'A', SITUACAO_LOTE = 'C', INTEGRAL = 1 "
        "WHERE ID_LOTE_ABATE = :L",
    };
    // Both ids are passed to each statement, although some use only the lot.
    for (const char* sql : abate)
        db.exec(QString::fromUtf8(sql), l);

    // The lots page prices the lines and totals them; the lot is released for billing.
    AbreOrdem([&](TF_OrdemCompraDetalhe& w) {
        w.PageControl2->setCurrentWidget(w.TabSheet12);
        // One line for each species, as each has a single classification here. More lines would
        // mean that the grouping split a species.
        ASSERT_EQ(w.Q_LoteAbatePreco->RecordCount(), 2);
        EXPECT_EQ(w.Q_LoteAbatePreco->FieldByName(QStringLiteral("TOTAL_GERAL"))->AsFloat(), 70240.0);
        w.resize(1100, 700);
        EXPECT_TRUE(ui::SaveScreenshot(w, Artefato(QStringLiteral("RoadLote.png"))));
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja liberar a ordem de compra para o faturamento?"));
        // Asserted before the click, because a disabled button would leave the prepared answer
        // unused and the lot unreleased.
        ASSERT_TRUE(w.b_LiberaFaturamento->Enabled());
        Clica(*w.b_LiberaFaturamento);
    });
    EXPECT_EQ(dialogs.Pending(), 0) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
    // The release date in the table shows that the release was stored and not only shown in the
    // window.
    EXPECT_FALSE(Valor(QStringLiteral("SELECT DATA_LIBERACAO_FAT FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = %1")
                           .arg(lote))
                     .isNull());
    dialogs.Clear();
}

// Opens the settlement list and finds the released order in it, still unsettled. The window stays
// open for the steps that follow.
void Road::OrderAppearsInTheDaysList()
{
    ui::CreateForm(F_FaturamentoEntrada);
    F_FaturamentoEntrada->resize(1200, 600);
    F_FaturamentoEntrada->Show();
    ClicaNaOrdem();
    db::Query& t = *F_FaturamentoEntrada->MainTable;
    EXPECT_EQ(t.FieldByName(QStringLiteral("Pecuarista"))->AsString(), QStringLiteral("João Batista Ferreira"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Valor Total Compra"))->AsFloat(), 70240.0);
    EXPECT_EQ(t.FieldByName(QStringLiteral("SITUACAO_OC"))->AsString(), QStringLiteral("C"));
    ui::CellStyle estilo;
    // The colour is asked of the drawing handler itself instead of being read from pixels. RecNo
    // counts from 1 and grid rows from 0, hence the - 1.
    F_FaturamentoEntrada->DBGrid1DrawColumnCell(ui::GridRow(&t, t.RecNo() - 1),
                                                *F_FaturamentoEntrada->DBGrid1->Columns(0), estilo);
    EXPECT_EQ(estilo.Foreground, CorSituacaoFaturamento(SituacaoFaturamento::Pendente));
}

// Settles the order in its window, closes the settlement and then checks what that wrote: the
// settlement, the entry invoice with its items and taxes, the payable titles, the NF-e record and
// the web hook.
void Road::SettlementTakesTheLotAndIsSaved()
{
    ASSERT_TRUE(F_FaturamentoEntrada);
    ClicaNaOrdem();
    // ClicaNaOrdem stops only itself when the order is not listed. Going on would settle whichever
    // order happens to be current.
    if (HasFatalFailure())
        return;
    modal.On<TF_FaturamentoDetalhe>([&](TF_FaturamentoDetalhe& f) {
        EXPECT_EQ(f.Q_Acerto->RecordCount(), 0);
        // SpeedButton4 opens the item window, which already has the settlement's id, the lot and
        // an entry invoice. The handler therefore only reads and leaves.
        modal.On<TF_ItemFaturamentoDetalhe>([&](TF_ItemFaturamentoDetalhe& w) {
            acerto = w.Campo(QStringLiteral("ID_ACERTO")).toInt();
            ASSERT_EQ(w.Q_LotesAbatidos->RecordCount(), 1);
            EXPECT_GT(w.Faturamento().nota_entrada, 0);
            w.resize(1040, 790);
            EXPECT_TRUE(ui::SaveScreenshot(w, Artefato(QStringLiteral("RoadAcertoItem.png"))));
            Clica(*w.B_Sair);
        });
        Clica(*f.SpeedButton4);
        EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
        // Closed: the settlement's web hook goes out after the commit.
        EXPECT_EQ(f.B_Encerrar->Caption(), QStringLiteral("&Encerrar"));
        Clica(*f.B_Encerrar);
        // The caption turns to "&Liberar" once the settlement is closed, so it shows that the
        // click took effect.
        EXPECT_EQ(f.B_Encerrar->Caption(), QStringLiteral("&Liberar"));
        EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
        f.resize(1100, 700);
        EXPECT_TRUE(ui::SaveScreenshot(f, Artefato(QStringLiteral("RoadAcerto.png"))));
        Clica(*f.B_Sair);
    });
    Clica(*F_FaturamentoEntrada->B_Altera);
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Pending(), 0);
    ASSERT_GT(acerto, 0);

    // Gross value per arroba, the company's 1.5 % Funrural on each species rounded once, and the net.
    const QString a = QString::number(acerto);
    // The Funrural is 1.5 % of 54,000 = 810 plus 1.5 % of 16,240 = 243.60, together 1,053.60, and
    // 70,240 - 1,053.60 = 69,186.40. The invoice's key is not known beforehand, so it is read from
    // the same row and added to the expected text.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT VALOR_BRUTO, ALIQUOTA_FUNRURAL, VALOR_FUNRURAL, VALOR_LIQUIDO, "
                                    "SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = ") + a),
              "69186.4 1.5 1053.6 69186.4 " + std::to_string(Valor(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = ") + a).toInt()));
    nota = Valor(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = ") + a).toInt();
    ASSERT_GT(nota, 0);
    const QString n = QString::number(nota);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT ORIGEM, TOTAL_PRODUTOS, DESCONTOS, VALOR_TOTAL, SERIE, ESPECIE "
                                    "FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = ") + n),
              "F 70240 1053.6 69186.4 1 NFE");
    // The invoice counts in kilos and not in arrobas: 54,000 / 2,700 = 20 and 16,240 / 840 =
    // 19.333333 to six places. The line total stays 16,240, although the rounded price times 840
    // falls just short of it.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA FROM "
                                    "TARVO_PEC.ITEM_ESPECIE_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = ") +
                     n + QStringLiteral(" ORDER BY 1")),
              "1 2700 20 54000 KG | 2 840 19.333333 16240 KG");
    EXPECT_EQ(Linhas(QStringLiteral("SELECT CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO FROM "
                                    "TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = ") +
                     n + QStringLiteral(" ORDER BY 1")),
              "1 2 70240 0 0 | 7 1 69186.4 1.5 1053.6");
    // The order's shares now apply to the net: 40 % of 69,186.40 = 27,674.56 and 60 % = 41,511.84.
    // The join requires a payable title for each instalment, and the two values must agree.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT P.PERCENTAGEM, P.VALOR, TO_CHAR(P.DATA, 'DD/MM/YYYY'), T.VALOR "
                                    "FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO P JOIN TARVO_FIN.TITULO_PAGAR T "
                                    "ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR WHERE P.ID_ACERTO = ") +
                     a + QStringLiteral(" ORDER BY P.DATA")),
              "40 27674.56 " + Dia(hoje) + " 27674.56 | 60 41511.84 " + Dia(hoje.addDays(30)) + " 41511.84");
    EXPECT_EQ(Linhas(QStringLiteral("SELECT TIPO_NOTA, CODIGO_EMPRESA FROM TARVO_NFE.NOTA_FISCAL "
                                    "WHERE SEQUENCIAL_NOTA = ") + n),
              "NE 1");
    EXPECT_EQ(Valor(QStringLiteral("SELECT ENCERRADO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = ") + a).toInt(), 1);
    const auto pedidos = api.requests();
    // The server keeps the requests of the whole test, so the settlement's is the second one. A
    // step that sends another hook before this one would shift the index.
    ASSERT_EQ(pedidos.size(), 2u); // the order's approval, then the settlement's close
    EXPECT_EQ(pedidos[1].path(), QByteArray("/webhooks/acerto"));
    const QJsonObject doc = QJsonDocument::fromJson(pedidos[1].body).object();
    EXPECT_EQ(doc.value(QLatin1String("operacao")).toString(), QStringLiteral("insert"));
    EXPECT_EQ(doc.value(QLatin1String("id_integracao")).toInt(), acerto);
}

// Finds the settlement's invoice in the entry list, checks its totals in the detail window,
// generates the NF-e text file and compares it with the golden file. Back in the settlement list,
// the order must then show as invoiced.
void Road::EntryInvoiceIsListedAndItsNFeTextGenerated()
{
    ASSERT_TRUE(F_FaturamentoEntrada);
    auto* entrada = F_FaturamentoEntrada->findChild<ui::SpeedButton*>(QStringLiteral("B_NotasEntrada"));
    ASSERT_TRUE(entrada);
    // The NF-e run of that invoice for the text-file emitter from the list's print button, at a
    // known time of today.
    const QDateTime relogio(hoje, QTime(10, 0, 0));
    modal.On<TF_NotaEntrada>([&](TF_NotaEntrada& w) {
        w.RadioButton2->click();
        ClicaNoRegistro(w, *w.MainTable, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota);
        EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayText(), QStringLiteral("69.186,40"));
        w.resize(1100, 520);
        EXPECT_TRUE(ui::SaveScreenshot(w, Artefato(QStringLiteral("RoadNotaEntrada.png"))));
        // Its totals as its detail window shows them: the products, the Funrural taken off, the net.
        modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
            EXPECT_EQ(d.DBEditNotaEntrada->text(), w.MainTable->FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString());
            EXPECT_EQ(QStringList({d.DBEditTotalProdutos->text(), d.DBEditDescontos->text(), d.DBEditFrete->text(),
                                   d.DBEditDespesasAcessorias->text(), d.DBEditValorIPI->text(),
                                   d.DBEditValorTotal->text()})
                          .join(QStringLiteral(" / ")),
                      QStringLiteral("70.240,00 / 1.053,60 / 0,00 / 0,00 / 0,00 / 69.186,40"));
            d.resize(1100, 720);
            EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("RoadNotaEntradaDetalhe.png"))));
            Clica(*d.B_Sair);
        });
        Clica(*w.B_Altera);
        EXPECT_EQ(dialogs.Texts().join(QStringLiteral(" / ")).toStdString(), "");
        // The note chosen for printing: its row clicked.
        w.DBGrid1->ClearSelection();
        ClicaNoRegistro(w, *w.MainTable, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota);
        ASSERT_EQ(w.DBGrid1->SelectedRows(), QList<int>{w.MainTable->CurrentRow()});
        // The fixed clock serves the SQL functions of the whole program, so it is set just before
        // printing and taken off right after. The lambda holds its own copy of the time.
        db::sqlite::functions::setClockForTests([relogio] { return relogio; });
        Clica(*w.B_Print);
        db::sqlite::functions::setClockForTests({});
        Clica(*w.B_Sair);
    });
    Clica(*entrada);
    EXPECT_EQ(modal.Pending(), 0);
    const QString usuario = Valor(QStringLiteral("SELECT USER FROM DUAL")).toString();
    // The name ends in the fixed time: on 10/03/2025 it would be 10032025100000.
    const QString nome = QStringLiteral("NFe_6-6_") + usuario + QLatin1Char('_') +
                         relogio.toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral(".txt");
    // Comparing the whole listing also shows that a single file was made. The folder belongs to
    // this test alone.
    EXPECT_EQ(QDir(pastaNFe.path()).entryList(QDir::Files), QStringList{nome});
    // The demo installs no printing procedure for the invoices: the print that follows says so.
    EXPECT_EQ(dialogs.Texts(),
              (QStringList{QStringLiteral("Arquivo ") + nome + QStringLiteral(" gerado com sucesso!\rSalvo em: ") +
                               pastaNFe.path(),
                           QStringLiteral("Não foi possível executar a impressão da(s) nota(s)!")}));
    dialogs.Clear();
    QFile arquivo(QDir(pastaNFe.path()).filePath(nome));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // The emitter's file is read as Latin-1, while the golden file is UTF-8. Both become QStrings
    // before they are compared, so the accents have to match but not the bytes.
    const QString texto = QString::fromLatin1(arquivo.readAll());
    EXPECT_EQ(Valor(QStringLiteral("SELECT NFE FROM TARVO_MAT.ARQUIVO_TEXTO_NFE_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = ") +
                    QString::number(nota))
                  .toString(),
              texto);

    // The golden file names the access key (which holds the month) by its tokens.
    const QString chave =
        Valor(QStringLiteral("SELECT TARVO_MAT.CHAVE_ACESSO_NFE(%1, 'EG') FROM DUAL").arg(nota)).toString();
    // The access key changes with the month and {DV} is its last digit, so neither can stand in
    // the golden file as a fixed text.
    const QMap<QString, QString> tokens{{QStringLiteral("{CHAVE}"), chave}, {QStringLiteral("{DV}"), chave.right(1)}};
    ComparaComGolden(QStringLiteral("nfe_acerto.txt"), texto, tokens);
    const QString esperado = Golden(QStringLiteral("nfe_acerto.txt"), tokens);
    // The totals are checked on the golden text itself, so a golden file replaced by wrong output
    // would still fail here.
    ExpectNFeTotalsReconcile(esperado);

    // The list was loaded before the settlement existed, so it has to be searched again before the
    // order's new colour and total can show.
    PesquisaAcertos();
    ClicaNaOrdem();
    db::Query& t = *F_FaturamentoEntrada->MainTable;
    ui::CellStyle estilo;
    F_FaturamentoEntrada->DBGrid1DrawColumnCell(ui::GridRow(&t, t.RecNo() - 1),
                                                *F_FaturamentoEntrada->DBGrid1->Columns(0), estilo);
    EXPECT_EQ(estilo.Foreground, CorSituacaoFaturamento(SituacaoFaturamento::Faturada));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Valor Total Acerto"))->AsFloat(), 70240.0);
    t.First(); // the order's own row in its colour, not selected
    EXPECT_TRUE(ui::SaveScreenshot(*F_FaturamentoEntrada, Artefato(QStringLiteral("RoadFaturamentoEntrada.png"))));
}

// A single test and not one for each step, because SetUp loads the demo data afresh for each test
// and the ids in the fixture would be lost between them.
TEST_F(Road, OneCattlePurchaseToItsPaymentThenACustomersTitleCollectedBySlip)
{
    // The lot goes on the scale before the cattle arrive, and both come before the slaughter. A
    // new step must go after those whose ids, open windows or count of web-hook requests it relies
    // on.
    for (auto passo : {&Road::BuyerEntersClosesAndApprovesTheOrder, &Road::LotIsPutOnTheSlaughterScale,
                       &Road::CattleAreReceived, &Road::LotIsSlaughteredPricedAndReleased, &Road::OrderAppearsInTheDaysList,
                       &Road::SettlementTakesTheLotAndIsSaved, &Road::EntryInvoiceIsListedAndItsNFeTextGenerated,
                       &Road::WeighingListAndSettlementStatementArePrinted,
                       &Road::PayableTitlesAreListedAndTheFirstGetsItsModality, &Road::FirstTitleIsPaid,
                       &Road::PaymentShowsAndItsReceiptIsPrinted, &Road::CustomerTitleIsTypedAndItsSlipGenerated,
                       &Road::TheSlipIsGeneratedAndMailed, &Road::MailServiceSendsTheQueue,
                       &Road::BankReceiptIsEnteredAndCancelled}) {
        (this->*passo)();
        // A failed ASSERT leaves only the step it is in, so the loop has to stop here: later steps
        // would work with ids that were never set. Failed EXPECTs do not stop the road.
        if (HasFatalFailure())
            return;
    }
}
