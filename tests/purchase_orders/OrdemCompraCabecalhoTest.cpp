// The order header as buyers work it, on the demo orders, headless: codes checked when their
// field is left, searches by button and F3, the producer's Funrural choice, the broker's
// commission, the future-market answer, the Funrural rate, the signature card and the link
// to a receipt order.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TComissaoEspecie.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kAlterados = QStringLiteral("Dados alterados. Deseja gravar o registro?");

// Fixture for working the order header through its real windows. A test prepares rows by SQL,
// scripts the detail window with modal and clicks in the list; the click opens that window and the
// scripted handler edits it from inside. What the user would be told is collected in dialogs, what
// the form holds is read with texto, and what reached the tables is read with Valor. gtest builds
// a new fixture object for each test, so SetUp runs again every time.
class OrdemCompraCabecalho : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The demo data has to be there first: the extra property belongs to its producer 1001.
        // The inserts below also go in order, commission type and entity before the broker row
        // that names both.
        database::LoadDemo(db.session());
        // A second broker, paid a fixed value, and a second property of the demo producer 1001.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_PEC.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, METODO_CALCULO) "
            "VALUES (2, 'Valor fixo', 'F')"));
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, "
            "ATIVA) VALUES (1011, 1011, 'Marcos Vinícius Corretagem', 'F', 1)"));
        db.exec(
            QStringLiteral("INSERT INTO TARVO_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) "
                           "VALUES (1011, 6)"));
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_PEC.ASSESSOR_PECUARIO (ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (1011, 2)"));
        // The row has no city or state, only a CEP, yet the property case further down expects
        // Coxim and MS for it.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, "
            "CEP, DISTANCIA_ASFALTO, DISTANCIA_TERRA) "
            "VALUES (2006, 1001, 'Retiro Coxim', '79400-000', 200, 15)"));
    }

    // Runs before the fixture's members are destroyed, so the windows are freed while the
    // database, dialog script and modal driver still exist. The null checks matter because a test
    // may not have opened every window.
    void TearDown() override
    {
        if (F_OrdemCompra)
            F_OrdemCompra->Free();
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
        if (F_PesquisaGlobal)
            F_PesquisaGlobal->Free();
    }

    // Creates the list on first use only, so a test can change settings and rows by SQL before the
    // window exists. Later calls return the same window.
    TF_OrdemCompra& Lista()
    {
        if (!F_OrdemCompra) {
            ui::CreateForm(F_OrdemCompra);
            F_OrdemCompra->Show();
        }
        return *F_OrdemCompra;
    }

    // Opens an order in the detail window, runs acao inside it and leaves without saving.
    void Abre(int ordem, const std::function<void(TF_OrdemCompraDetalhe&)>& acao)
    {
        TF_OrdemCompra& lista = Lista();
        // Clicked before the lookup on each opening, because tests change the tables by SQL
        // between two openings of the same list.
        lista.B_Localiza->Click();
        // A failed ASSERT returns from Abre only. The calling test goes on, with acao not run.
        ASSERT_TRUE(lista.MainTable->Locate(QStringLiteral("Número Ordem Compra"), ordem)) << ordem;
        // The handler must be registered before B_Altera is clicked: the window is modal, so the
        // click comes back only after it has closed. Capturing acao by reference is fine for the
        // same reason.
        modal.On<TF_OrdemCompraDetalhe>([&acao](TF_OrdemCompraDetalhe& w) {
            acao(w);
            // Drops the pending edits so that B_Sair has nothing to save. Only the form's edits
            // are undone; whatever a button wrote straight to the tables during acao stays. An
            // ASSERT that fails inside acao leaves just acao, so these two lines still close the
            // window.
            w.MainTable->Cancel();
            w.B_Sair->Click();
        });
        lista.B_Altera->Click();
    }

    // Reads the tables rather than the form's dataset, so it shows what has been stored even while
    // the detail window is open with unsaved edits.
    QVariant Valor(const QString& sql) const { return db.value(sql); }

    // Declared first and therefore destroyed last, after the modal driver and the dialog script.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

// Types the value into the field and leaves it for the order number; true when the field
// refused to be left.
bool Sai(TF_OrdemCompraDetalhe& w, ui::DBEdit* campo, const QVariant& valor)
{
    // The field needs the focus before it can lose it; the check under test runs on leaving. The
    // value is then set through the bound field, not by key presses.
    campo->SetFocus();
    campo->GetField()->Value = valor;
    try {
        // Moving the focus triggers the check, and a refusal arrives here as platform::Abort.
        // Nothing else is caught, so a different exception goes up to the test instead of counting
        // as a refusal.
        w.DBEditNumero->SetFocus();
    } catch (const platform::Abort&) {
        return true;
    }
    return false;
}

// Gives a null column the text "<null>", which keeps it apart from a column holding an empty text.
// Column names are read as UTF-8 because many carry accents.
QString texto(const db::Query& q, const char* campo)
{
    const db::Field* f = q.FieldByName(QString::fromUtf8(campo));
    return f->IsNull() ? QStringLiteral("<null>") : f->AsString();
}

} // namespace

// Each row opens order 101 afresh, leaves one field with one value, and compares four things:
// whether the field was refused, the exact messages, where the focus is, and the columns
// afterwards.
TEST_F(OrdemCompraCabecalho, CodedFieldsAreCheckedWhenLeft)
{
    struct Caso
    {
        const char* nome;
        const char* preparo;
        const char* controle;
        // A QVariant because most codes are numbers while the destination code is text such as UE.
        QVariant valor;
        const char* mensagem; // "" for none
        bool recusada;
        // Pairs of column and expected text, in the form texto returns, so "<null>" stands for a
        // null column.
        std::vector<std::pair<const char*, const char*>> campos;
    };
    // Refused rows also fix what the check leaves behind, and this differs by field. An inactive
    // broker keeps id 1011, an unknown one gets id 0 and the same "inactive" message, and a
    // producer typed as broker has code, id and name cleared. A broker typed as producer keeps the
    // code 1010 and loses only the name. A refused property still shows the previous property's
    // name. The last two rows are accepted without any message and just end with an empty
    // description.
    const Caso casos[] = {
        {"broker",
         "",
         "DBEdit1",
         1011,
         "",
         false,
         {{"Assessor Pecuário", "Marcos Vinícius Corretagem"}, {"ID_ENTIDADE_ACESSOR", "1011"}}},
        {"inactive broker",
         "UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 1011",
         "DBEdit1",
         1011,
         "Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o Cadastro de "
         "Entidades! ",
         true,
         {{"ID_ENTIDADE_ACESSOR", "1011"}}},
        {"a producer is no broker",
         "",
         "DBEdit1",
         1001,
         "O Código selecionado não é um assessor valido! ",
         true,
         {{"Código Assessor", "<null>"}, {"ID_ENTIDADE_ACESSOR", "<null>"}, {"Assessor Pecuário", "<null>"}}},
        {"unknown broker",
         "",
         "DBEdit1",
         9999,
         "Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o Cadastro de "
         "Entidades! ",
         true,
         {{"ID_ENTIDADE_ACESSOR", "0"}}},
        {"producer",
         "",
         "DBEdit2",
         1003,
         "",
         false,
         {{"Pecuarista", "Maria Aparecida Lopes"},
          {"ID_ENTIDADE_PROPRIETARIO", "1003"},
          {"ID_PECUARISTA", "1003"},
          {"PREVIDENCIA", "Segurado Especial"}}},
        {"a broker is no producer",
         "",
         "DBEdit2",
         1010,
         "O Código selecionado não é um pecuarista válido! ",
         true,
         {{"Código Pecuarista", "1010"}, {"Pecuarista", "<null>"}}},
        {"unknown producer",
         "",
         "DBEdit2",
         9999,
         "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
         true,
         {{"ID_ENTIDADE_PROPRIETARIO", "0"}}},
        {"property",
         "",
         "DBEdit3",
         2006,
         "",
         false,
         {{"Propriedade Rural", "Retiro Coxim"}, {"Cidade", "Coxim"}, {"UF", "MS"}}},
        {"property of another producer",
         "",
         "DBEdit3",
         2002,
         "ATENÇÃO! A proriedade rural informada não pertence a este produtor.",
         true,
         {{"Propriedade Rural", "Fazenda Boa Esperança"}}},
        {"blocked property",
         "INSERT INTO TARVO_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE (ID_HISTORICO_BLOQUEIO, ID_PROPRIEDADE_RURAL, "
         "DATA, "
         "TIPO, MOTIVO) VALUES (1, 2006, SYSDATE, 'B', 'Embargo ambiental')",
         "DBEdit3",
         2006,
         "Atenção! Propriedade Rural Bloqueada!\rMotivo: Embargo ambiental",
         true,
         {{"Propriedade Rural", "Fazenda Boa Esperança"}}},
        {"block approved",
         "INSERT INTO TARVO_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE (ID_HISTORICO_BLOQUEIO, ID_PROPRIEDADE_RURAL, "
         "DATA, "
         "TIPO, SITUACAO_APROVACAO, MOTIVO) VALUES (1, 2006, SYSDATE, 'B', 'A', 'Embargo ambiental')",
         "DBEdit3",
         2006,
         "",
         false,
         {{"Propriedade Rural", "Retiro Coxim"}}},
        {"destination code",
         "",
         "DBEdt_Procedencia",
         QStringLiteral("UE"),
         "",
         false,
         {{"DESCRICAO_DESTINO_ABATE", "União Européia"}, {"ID_DESTINO_ABATE", "2"}, {"RASTREADO", "1"}}},
        {"unknown destination code",
         "",
         "DBEdt_Procedencia",
         QStringLiteral("ZZ"),
         "Sigla não cadastrada ou inativa!!",
         true,
         {{"SIGLA", "<null>"}, {"ID_DESTINO_ABATE", "<null>"}, {"DESCRICAO_DESTINO_ABATE", "<null>"}}},
        {"unknown slaughter responsible",
         "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET TIPO_ABATE = 'T' WHERE ID_ORDEM_COMPRA_GADO = 101",
         "DBEDT_ResponsavelAbate",
         9999,
         "Responsável não encontrado, ou não cadastrado",
         true,
         {{"CODIGO_RESPONSAVEL_ABATE", "<null>"}, {"RESPONSAVEL_ABATE", "<null>"}}},
        {"unknown buyer",
         "",
         "DBEdit7",
         4242,
         "O Código selecionado não é um Funcionário Comprador válido! ",
         true,
         {{"Código Funcionário", "<null>"}, {"Comprador Ordem Compra", "<null>"}}},
        {"foreign currency", "", "DBEdit4", 2, "", false, {{"Descrição Moeda", "Dólar"}}},
        {"currency outside the settings", "", "DBEdit4", 7, "", false, {{"Descrição Moeda", "<null>"}}},
        {"unknown carrier", "", "DBEdit6", 99, "", false, {{"Razão Social Transportadora", "<null>"}}},
    };
    // Switches on the buyer's part of the header for the unknown buyer row. It is set once, since
    // the resets in the loop do not touch this setting.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET INFORMAR_COMPRADOR_OC = 1"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // This and the next two statements undo whatever an earlier row's preparo may have
        // changed, so rows do not depend on their order. They must run before this row's own
        // preparo.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE"));
        db.exec(QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 1"));
        db.exec(QStringLiteral(
            "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET TIPO_ABATE = 'P' WHERE ID_ORDEM_COMPRA_GADO = 101"));
        if (*c.preparo)
            db.exec(QString::fromUtf8(c.preparo));
        Abre(101, [&](TF_OrdemCompraDetalhe& w) {
            // Brings the transport page to the front, so that a field placed there can take the
            // focus Sai gives it.
            w.pageControlItens->SetActivePage(w.tabTransporte);
            auto* campo = w.Find<ui::DBEdit>(QLatin1String(c.controle));
            ASSERT_NE(campo, nullptr);
            // Forgets messages of earlier rows and of the opening, so the comparison below sees
            // only those caused by leaving the field.
            dialogs.Clear();
            EXPECT_EQ(Sai(w, campo, c.valor), c.recusada);
            // The whole list is compared: a row with an empty mensagem demands that no dialog
            // appeared, not just that the text was different.
            EXPECT_EQ(dialogs.Texts(),
                      *c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
            if (c.recusada) {
                // A refusal has to hold the user in the field, otherwise the wrong code could be
                // left behind.
                EXPECT_EQ(w.ActiveControl(), campo);
            }
            for (const auto& [nome, esperado] : c.campos)
                EXPECT_EQ(texto(*w.MainTable, nome), QString::fromUtf8(esperado)) << nome;
        });
    }
}

// Follows each search from the button or key to the filled columns. Choosing a record must have
// the same effect as typing its code, including the check and the columns the check fills.
TEST_F(OrdemCompraCabecalho, SearchesFillTheFieldAndRunItsCheck)
{
    // A price chosen to be recognisable: when 4321 later turns up in the item, it can only have
    // been read again from this table.
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.PAUTA_COMPRA_GADO SET VALOR = 4321 WHERE UF = 'MS' AND ID_ESPECIE_GADO = 1"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET INFORMAR_COMPRADOR_OC = 1"));
    Abre(101, [&](TF_OrdemCompraDetalhe& w) {
        // F3 in the broker field: brokers only.
        QStringList oferecidos;
        // Registered before F3 is pressed. The key press returns after the search window has
        // closed, so oferecidos is already filled when it is compared.
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                oferecidos << d.Query->FieldByName(QStringLiteral("Entidade"))->AsString();
            ASSERT_TRUE(d.Query->Locate(QStringLiteral("Entidade"), 1011));
            d.B_OK->Click();
        });
        w.DBEdit1->SetFocus();
        QTest::keyClick(w.DBEdit1, Qt::Key_F3);
        // Sorted because the test is about which brokers are offered, not about the order of the
        // query.
        oferecidos.sort();
        EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("1010"), QStringLiteral("1011")}));
        EXPECT_EQ(texto(*w.MainTable, "Assessor Pecuário"), QStringLiteral("Marcos Vinícius Corretagem"));
        EXPECT_EQ(w.ActiveControl(), w.DBEdit1);

        // The property search offers the producer's free properties; choosing the same one
        // again still re-reads the items' reference values.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE (ID_HISTORICO_BLOQUEIO, "
            "ID_PROPRIEDADE_RURAL, DATA, TIPO, MOTIVO) VALUES (9001, 2006, SYSDATE, 'B', 'Embargo')"));
        // Producer 1001 has properties 2001 and 2006, and the block just inserted takes 2006 out,
        // so 2001 is the one left to offer.
        QStringList propriedades;
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                propriedades << d.Query->FieldByName(QStringLiteral("Propriedade Rural"))->AsString();
            // The loop above ended past the last record; going back to the first makes OK choose
            // 2001.
            d.Query->First();
            d.B_OK->Click();
        });
        w.SpeedButton10->Click();
        EXPECT_EQ(propriedades, QStringList{QStringLiteral("2001")});
        // Read from the table while the window is still open and unsaved: the property's check has
        // already stored the new reference value in the item.
        EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR_PAUTA FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO "
                                       "WHERE ID_ORDEM_COMPRA_GADO = 101 AND ID_ESPECIE_GADO = 1"))
                      .toInt(),
                  4321);
        EXPECT_EQ(texto(*w.MainTable, "Distância Total"), QStringLiteral("60"));

        // The buyer through the older search, by name.
        // It lists every employee still employed, the plant's driver among them.
        modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& d) {
            EXPECT_TRUE(d.Panel1->isVisible());
            EXPECT_EQ(d.Query->RecordCount(), 2);
            EXPECT_TRUE(d.Query->Locate(QStringLiteral("Nome"), QStringLiteral("Comprador de Demonstração")));
            d.B_OK->Click();
        });
        // Emptied first, so that the code 1001 found afterwards must come from the search and not
        // from the order as it was.
        w.MainTable->FieldByName(QStringLiteral("Código Funcionário"))->Clear();
        w.SpeedButton14->Click();
        EXPECT_EQ(texto(*w.MainTable, "Código Funcionário"), QStringLiteral("1001"));
        EXPECT_EQ(texto(*w.MainTable, "Comprador Ordem Compra"), QStringLiteral("Comprador de Demonstração"));

        // A cancelled search changes nothing.
        modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& d) { d.B_Cancela->Click(); });
        w.b_destino_abate->Click();
        EXPECT_EQ(texto(*w.MainTable, "SIGLA"), QStringLiteral("MI"));
    });
    // No message may have appeared in the whole test. The streamed text is evaluated only on
    // failure and then describes the first dialog.
    EXPECT_EQ(dialogs.Count(), 0) << DescribeDialog(dialogs.Records().value(0)).toStdString();
}

// Works on new orders opened with B_Novo. The first exit from the producer field presets the
// choice; a second exit with the same producer must not preset it again.
TEST_F(OrdemCompraCabecalho, ProducerOfANewOrderSetsTheFunruralChoice)
{
    struct Caso
    {
        int codigo;
        bool destacado; // "Funrural Livre" offered
        int livre;      // "Funrural" after leaving the field
        const char* previdencia;
    };
    // The company 1002 starts as Funrural-free, the person 1001 does not, and producer 1004 is not
    // offered the choice, so its value is 0.
    const Caso casos[] = {
        {1002, true, 1, "Não Informado"},           // a company
        {1001, true, 0, "Contribuinte Individual"}, // a person
        {1004, false, 0, "Contribuinte Individual"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        modal.On<TF_OrdemCompraDetalhe>([&](TF_OrdemCompraDetalhe& w) {
            // The preset under test belongs to an order being inserted, so the rest makes no sense
            // in another state.
            ASSERT_EQ(w.MainTable->State(), db::DataSetState::Insert);
            EXPECT_FALSE(Sai(w, w.DBEdit2, c.codigo));
            EXPECT_EQ(w.DBCheckBoxFunrural->Visible(), c.destacado);
            EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("Funrural"))->AsInteger(), c.livre);
            EXPECT_EQ(texto(*w.MainTable, "PREVIDENCIA"), QString::fromUtf8(c.previdencia));
            // The buyer's own choice survives leaving the field again with the same producer.
            w.MainTable->FieldByName(QStringLiteral("Funrural"))->AsInteger = 1 - c.livre;
            EXPECT_FALSE(Sai(w, w.DBEdit2, c.codigo));
            // The value was just flipped. For 1001 it went from 0 to 1 and must stay 1; for 1002
            // it went from 1 to 0 and must stay 0. For 1004, where the choice is not offered, the
            // 1 set by the test must fall back to 0.
            EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("Funrural"))->AsInteger(),
                      c.destacado ? 1 - c.livre : 0);
            w.MainTable->Cancel();
            w.B_Sair->Click();
        });
        // Runs the handler above from start to end before returning. Abre is not used here because
        // it opens existing orders.
        Lista().B_Novo->Click();
    }
    EXPECT_EQ(dialogs.Count(), 0) << DescribeDialog(dialogs.Records().value(0)).toStdString();
}

// Goes from the inside out: first the broker's settings, then the rate of a species, then the
// effect of changing the broker in the detail window.
TEST_F(OrdemCompraCabecalho, CommissionIsARatePerSpeciesOrATypedValue)
{
    // The settings of each broker.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, METODO_CALCULO, "
        "TIPO_VALOR_PERCENTUAL, ALTERAR_ALIQUOTA_NEGOCIACAO) VALUES (3, 'Livre', 'P', 'E', 1)"));
    struct Caso
    {
        const char* codigo;
        TComissaoEspecie esperado;
    };
    // Broker 1010 has type 1 and uses rates per species, while 1011 has type 2, a fixed value, so
    // utiliza is 0. Code 1001 is a producer and the last code is only blanks; both give zeros
    // instead of an error.
    for (const Caso& c :
         {Caso{"1010", {1, 1, 0}}, Caso{"1011", {2, 0, 0}}, Caso{"1001", {0, 0, 0}}, Caso{"  ", {0, 0, 0}}}) {
        SCOPED_TRACE(c.codigo);
        const TComissaoEspecie lida = ComissaoEspecie(QString::fromUtf8(c.codigo));
        EXPECT_EQ(lida.idEspecieComissao, c.esperado.idEspecieComissao);
        EXPECT_EQ(lida.utiliza, c.esperado.utiliza);
        EXPECT_EQ(lida.permite_alterar_aliquota, c.esperado.permite_alterar_aliquota);
    }
    // Moves broker 1010 to type 3, the one inserted with ALTERAR_ALIQUOTA_NEGOCIACAO = 1, to see
    // the permission flag turn to 1.
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.ASSESSOR_PECUARIO SET ID_TIPO_COMISSAO = 3 WHERE ID_ENTIDADE = 1010"));
    EXPECT_EQ(ComissaoEspecie(QStringLiteral("1010")).permite_alterar_aliquota, 1);
    // Back to type 1, because the checks below and the window part rely on 1010 using rates per
    // species.
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.ASSESSOR_PECUARIO SET ID_TIPO_COMISSAO = 1 WHERE ID_ENTIDADE = 1010"));
    EXPECT_EQ(aliquotaComissaoEspecie(1, 2), 0.5);
    // A missing rate must raise an error that names the commission type, here [1]. The ADD_FAILURE
    // line is reached only if a value was returned instead.
    try {
        aliquotaComissaoEspecie(1, 4);
        ADD_FAILURE() << "a species without a rate";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Atenção Alíquota de Comissão não cadastrada para a Espécie! Verifique "
                                 "as Espécies informadas nos itens no Tipo de Comissão [1]"));
    }

    // On an approved order whose items may still change, a new broker rewrites the items'
    // rates: none for a fixed value (typed on the order), the species' rate otherwise.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDAR_COTA_OC = 1"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET APROVACAO_ORDEM_COMPRA = 0"));
    // Differs from the 0.5 checked above, so the value found at the end shows that the rate was
    // read again when the broker changed.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.TIPO_COMISSAO_ESPECIE SET ALIQUOTA_COMISSAO = 0.75"));
    // Joins the rates of the order's items with ';' in item order. The expected texts have no ';',
    // so a single item of order 107 contributes a rate.
    const QString aliquotas =
        QStringLiteral("SELECT LISTAGG(ALIQUOTA_COMISSAO, ';') WITHIN GROUP (ORDER BY "
                       "ID_ITEM_ORDEM_COMPRA_GADO) FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO "
                       "WHERE ID_ORDEM_COMPRA_GADO = 107");
    Abre(107, [&](TF_OrdemCompraDetalhe& w) {
        EXPECT_FALSE(w.DBE_Comissao->Visible());
        EXPECT_TRUE(w.DBGrid13->ColumnByField(QStringLiteral("ALIQUOTA_COMISSAO"))->Visible());
        EXPECT_FALSE(Sai(w, w.DBEdit1, 1011));
        EXPECT_TRUE(w.digita_comissao);
        EXPECT_TRUE(w.DBE_Comissao->Visible());
        EXPECT_TRUE(w.lb_Comissao->Visible());
        EXPECT_FALSE(w.DBGrid13->ColumnByField(QStringLiteral("ALIQUOTA_COMISSAO"))->Visible());
        // The item's rate is already 0 in the table although the order has not been saved: leaving
        // the broker field writes it at once.
        EXPECT_EQ(Valor(aliquotas).toString(), QStringLiteral("0"));
        w.HabilitaValorComissao(false);
        EXPECT_FALSE(w.DBE_Comissao->Enabled());

        // Changing back reverses everything: the typed value disappears from the header and the
        // item gets the species' rate of 0.75.
        EXPECT_FALSE(Sai(w, w.DBEdit1, 1010));
        EXPECT_FALSE(w.DBE_Comissao->Visible());
        EXPECT_EQ(Valor(aliquotas).toString(), QStringLiteral(",75")); // Oracle's text of 0.75 in the module's session
    });
    EXPECT_EQ(dialogs.Count(), 0) << DescribeDialog(dialogs.Records().value(0)).toStdString();
}

// Opens the order twice and saves both times, comparing the columns in the table after each save
// and the look of the status text inside the window.
TEST_F(OrdemCompraCabecalho, FutureMarketFlagSetsAndClearsTheAnswer)
{
    // Four columns in one text. Oracle joins a null as nothing, so "1|P||" reads as flag 1, status
    // P, no answer date and no reason, and "0|||" as flag 0 with the other three empty.
    const QString colunas = QStringLiteral(
        "SELECT NEGOCIACAO_MERCADO_FUTURO || '|' || SITUACAO_NEGOCIACAO_M_FUTURO || '|' || "
        "TO_CHAR(RESPOSTA_NEGOCIACAO_M_FUTURO, 'DD/MM/YYYY') || '|' || JUSTIFICA_RECUSA_NEGOCIACAO "
        "FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 101");
    auto cor = [](const TF_OrdemCompraDetalhe& w) {
        return w.txtDescricaoSituacaoMercadoFuturo->palette().color(QPalette::Window);
    };
    // Abre would cancel the edits, and here they must be saved, so the window is scripted and
    // opened by hand.
    modal.On<TF_OrdemCompraDetalhe>([&](TF_OrdemCompraDetalhe& w) {
        EXPECT_TRUE(w.gbNegociacaoMercadoFuturo->Visible());
        EXPECT_FALSE(w.txtDescricaoSituacaoMercadoFuturo->Visible());
        w.ckbNegociacaoMercadoFuturo->click();
        EXPECT_EQ(texto(*w.MainTable, "SITUACAO_NEGOCIACAO_M_FUTURO"), QStringLiteral("P"));
        EXPECT_EQ(texto(*w.MainTable, "DESCR_SIT_NEGOCIACAO_M_FUTURO"), QStringLiteral("Pendente"));
        EXPECT_TRUE(w.txtDescricaoSituacaoMercadoFuturo->Visible());
        EXPECT_TRUE(w.edtJustificativaMercadoFuturo->ReadOnly());
        EXPECT_EQ(cor(w), QColor(255, 244, 147));
        // The handler ends with the save and no click on B_Sair; the B_Altera call below returns
        // when the window has gone, and only then are the columns read.
        w.B_Grava->Click();
    });
    Lista().B_Localiza->Click();
    ASSERT_TRUE(Lista().MainTable->Locate(QStringLiteral("Número Ordem Compra"), 101));
    Lista().B_Altera->Click();
    EXPECT_EQ(Valor(colunas).toString(), QStringLiteral("1|P||"));

    // An answer given outside: refused, shown red; unticking clears the four columns.
    db.exec(
        QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET SITUACAO_NEGOCIACAO_M_FUTURO = 'R', "
                       "RESPOSTA_NEGOCIACAO_M_FUTURO = SYSDATE, JUSTIFICA_RECUSA_NEGOCIACAO = 'Preço alto' "
                       "WHERE ID_ORDEM_COMPRA_GADO = 101"));
    modal.On<TF_OrdemCompraDetalhe>([&](TF_OrdemCompraDetalhe& w) {
        // Only the start of the caption is compared; the answer's time comes from SYSDATE and is
        // different on each run.
        EXPECT_TRUE(w.txtDescricaoSituacaoMercadoFuturo->Caption().startsWith(QStringLiteral("Recusada - ")));
        EXPECT_EQ(cor(w), QColor(189, 113, 118));
        EXPECT_EQ(w.edtJustificativaMercadoFuturo->Text(), QStringLiteral("Preço alto"));
        w.ckbNegociacaoMercadoFuturo->click();
        EXPECT_FALSE(w.txtDescricaoSituacaoMercadoFuturo->Visible());
        EXPECT_FALSE(w.edtJustificativaMercadoFuturo->Visible());
        EXPECT_EQ(texto(*w.MainTable, "DESCR_SIT_NEGOCIACAO_M_FUTURO"), QStringLiteral("<null>"));
        w.B_Grava->Click();
    });
    // The list is searched again before each opening, as the order was changed by SQL since it was
    // last read.
    Lista().B_Localiza->Click();
    ASSERT_TRUE(Lista().MainTable->Locate(QStringLiteral("Número Ordem Compra"), 101));
    Lista().B_Altera->Click();
    EXPECT_EQ(Valor(colunas).toString(), QStringLiteral("0|||"));
    EXPECT_EQ(dialogs.Count(), 0) << DescribeDialog(dialogs.Records().value(0)).toStdString();
}

// For each combination of producer and company settings, compares the rate the window calculates
// with the one it shows, and then makes the order Funrural-free.
TEST_F(OrdemCompraCabecalho, FunruralRateFollowsTheProducerAndTheCompany)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET IMPRIME_INSS = 1"));
    struct Caso
    {
        const char* nome;
        // The body of a SET clause, inserted into an UPDATE limited to producer 1001. The field
        // empresa works the same way for the company settings, and is skipped when empty.
        const char* pecuarista; // the producer 1001 of order 101
        const char* empresa;
        // The calculated rate and the label are kept apart because they can differ: in the last
        // row the rate is 0 while the label still reads 1,5.
        double aliquota;
        const char* rotulo;
    };
    // With INCIDENCIA_FUNRURAL = 'F' the producer's own rate counts, 1.2 here, and if it is empty
    // the result is 0, not the company's 1.5. Otherwise the company rate for the kind of person
    // applies: 1.5 for F, 2.05 for J. An unset company rate gives 0.
    const Caso casos[] = {
        {"person, company rate", "DESTACA_FUNRURAL = 1, TIPO_PESSOA = 'F', INCIDENCIA_FUNRURAL = NULL", "",
         1.5, "1,5"},
        {"company, company rate", "DESTACA_FUNRURAL = 1, TIPO_PESSOA = 'J', INCIDENCIA_FUNRURAL = 'R'", "",
         2.05, "2,05"},
        {"producer's own rate", "DESTACA_FUNRURAL = 1, INCIDENCIA_FUNRURAL = 'F', ALIQUOTA_FUNRURAL = 1.2",
         "", 1.2, "1,2"},
        {"producer's own rate left empty",
         "DESTACA_FUNRURAL = 1, INCIDENCIA_FUNRURAL = 'F', ALIQUOTA_FUNRURAL = NULL", "", 0, "0"},
        {"no company rate configured", "DESTACA_FUNRURAL = 1, TIPO_PESSOA = 'J', INCIDENCIA_FUNRURAL = NULL",
         "FUNRURAL_PESSOA_JURIDICA = NULL", 0, "0"},
        {"not shown apart", "DESTACA_FUNRURAL = 0", "", 0, "1,5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Puts producers and company rates back to one common start before the row's own changes.
        // The order matters: run afterwards, it would wipe out the case being tested.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PECUARISTA SET DESTACA_FUNRURAL = 1, TIPO_PESSOA = 'F', "
                               "INCIDENCIA_FUNRURAL = NULL, ALIQUOTA_FUNRURAL = NULL"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET FUNRURAL_PESSOA_FISICA = 1.5, "
                               "FUNRURAL_PESSOA_JURIDICA = 2.05"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PECUARISTA SET %1 WHERE ID_ENTIDADE = 1001")
                    .arg(QString::fromUtf8(c.pecuarista)));
        if (*c.empresa)
            db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET %1").arg(QString::fromUtf8(c.empresa)));
        Abre(101, [&](TF_OrdemCompraDetalhe& w) {
            // Checked right after the opening, so the window must have worked out the rate by
            // itself while loading the order.
            EXPECT_DOUBLE_EQ(w.v_aliquota_funrural, c.aliquota);
            EXPECT_EQ(w.lblFunrural->Caption(), QString::fromUtf8(c.rotulo));
            // A Funrural-free order has no rate, whatever the producer.
            w.MainTable->FieldByName(QStringLiteral("Funrural"))->AsInteger = 1;
            // Called directly after the flag is set, so the result does not depend on which event
            // would have started the calculation.
            w.atualizaAliquotaFunrural();
            EXPECT_EQ(w.v_aliquota_funrural, 0);
            EXPECT_EQ(w.lblFunrural->Caption(), QString());
        });
    }
}

TEST(CartaoAssinatura, OnlyADocumentOrPictureNameIsKept)
{
    struct Caso
    {
        const char* gravado;
        const char* nome;
    };
    // Folders are cut off at either kind of slash and the extension decides, in upper or lower
    // case. A name ending in exe or bat, one without an extension, a bare ".pdf" and a path ending
    // in a slash all give an empty text. A colon inside the name becomes a dash, so "cartão:1.png"
    // is kept as "cartão-1.png".
    const Caso casos[] = {
        {"cartao.pdf", "cartao.pdf"},
        {"C:\\Docs\\Assinatura.JPG", "Assinatura.JPG"},
        {"..\\..\\x.exe", ""},
        {"../../etc/passwd", ""},
        {"a.bat", ""},
        {"cartão:1.png", "cartão-1.png"},
        {".pdf", ""},
        {"pasta\\", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NomeCartaoAssinatura(QString::fromUtf8(c.gravado)), QString::fromUtf8(c.nome)) << c.gravado;
}

// Takes the order's producer through no card, an expired card and a valid card with various stored
// names, checking the notice each time and, for the valid card, the file written when it is
// viewed.
TEST_F(OrdemCompraCabecalho, SignatureCardNoticeAndItsFile)
{
    // The card goes to a temporary folder of this test and the desktop's "open" does nothing.
    QTemporaryDir temporaria;
    QTemporaryDir configuracao;
    // Kept to be put back at the end, because the environment belongs to the whole test process
    // and outlives this test.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporaria.path()));
    // Sends the user settings to a temporary folder, so the value stored next does not end up in
    // the real settings of whoever runs the test. It has to come before the QSettings object is
    // created.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configuracao.path());
    QSettings().setValue(QStringLiteral("Shell/Abrir"), QStringLiteral("true"));
    // The subfolder of the temporary folder where the viewed card is expected.
    const QString pasta = temporaria.path() + QStringLiteral("/BRELVANE");
    db.exec(QStringLiteral("UPDATE TARVO_PEC.DESTINO_ABATE SET EXIGE_CONFERENCIA_ASSINATURA = 1 "
                           "WHERE ID_DESTINO_ABATE = 1"));
    const QColor vermelho(255, 0, 0);

    Abre(101, [&](TF_OrdemCompraDetalhe& w) {
        EXPECT_TRUE(w.pnlCartaoAssinatura->Visible());
        EXPECT_EQ(w.pnlCartaoAssinatura->Caption(),
                  QStringLiteral("Cartão de Assinatura não Anexado no Cadastro de Pecuarista"));
        EXPECT_EQ(w.pnlCartaoAssinatura->palette().color(QPalette::Window), vermelho);
        EXPECT_FALSE(w.bVisualizarCartaoAssinatura->Visible());
    });
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.PECUARISTA_ASSINATURA (ID_PECUARISTA_ASSINATURA, ID_ENTIDADE, "
                       "DATA_INCLUSAO, DATA_VIGENCIA, CARTAO_ASSINATURA_NOME, CARTAO_ASSINATURA_ARQUIVO) "
                       "VALUES (1, 1001, SYSDATE, TO_DATE('31/01/2026', 'DD/MM/YYYY'), 'cartao.pdf', :A)"),
        {{QStringLiteral("A"), QByteArray("%PDF-1.4 cartao")}});
    Abre(101, [&](TF_OrdemCompraDetalhe& w) {
        EXPECT_EQ(w.pnlCartaoAssinatura->Caption(),
                  QStringLiteral("Cartão de Assinatura Expirado em 31/01/2026"));
        EXPECT_FALSE(w.bVisualizarCartaoAssinatura->Visible());
    });

    struct Caso
    {
        // The file name as stored in the producer's record, possibly with a path from another
        // machine.
        const char* gravado;
        const char* arquivo; // written in the folder; "" for none
        const char* mensagem;
    };
    // Only the last row writes a file. The loop never empties the folder and compares its whole
    // content each time, so a refused row placed after it would find cartao.pdf still there.
    const Caso casos[] = {
        {"..\\..\\x.exe", "",
         "Erro ao Carregar o Cartão de Assinatura!\r\nO arquivo \"..\\..\\x.exe\" não é um documento ou "
         "imagem."},
        {"a.bat", "",
         "Erro ao Carregar o Cartão de Assinatura!\r\nO arquivo \"a.bat\" não é um documento ou imagem."},
        {"", "", "Cartão de Assinatura não Anexado! Verifique."},
        {"C:\\Cartoes\\cartao.pdf", "cartao.pdf", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.gravado);
        // Without a validity date the card does not expire, so the expired notice from the step
        // above gives way to the attached one.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PECUARISTA_ASSINATURA SET DATA_VIGENCIA = NULL, "
                               "CARTAO_ASSINATURA_NOME = :N"),
                {{QStringLiteral("N"), QString::fromUtf8(c.gravado)}});
        Abre(101, [&](TF_OrdemCompraDetalhe& w) {
            // The same notice is expected for all names, even the empty one: the panel does not
            // judge the name, and a problem is reported only when the card is viewed.
            EXPECT_EQ(w.pnlCartaoAssinatura->Caption(), QStringLiteral("Cartão de Assinatura Anexado"));
            EXPECT_EQ(w.pnlCartaoAssinatura->palette().color(QPalette::Window), QColor(0, 185, 0));
            EXPECT_TRUE(w.bVisualizarCartaoAssinatura->Visible());
            dialogs.Clear();
            w.bVisualizarCartaoAssinatura->Click();
            EXPECT_EQ(dialogs.Texts(),
                      *c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
        });
        // Listing a folder that does not exist gives an empty list, so the refused rows pass
        // whether or not the folder was created.
        const QStringList escritos = QDir(pasta).entryList(QDir::Files);
        EXPECT_EQ(escritos, *c.arquivo ? QStringList{QString::fromUtf8(c.arquivo)} : QStringList{});
    }
    QFile cartao(pasta + QStringLiteral("/cartao.pdf"));
    // The file must hold exactly the bytes stored in the table, under the bare name without its
    // C:\Cartoes path.
    ASSERT_TRUE(cartao.open(QIODevice::ReadOnly));
    EXPECT_EQ(cartao.readAll(), QByteArray("%PDF-1.4 cartao"));
    EXPECT_TRUE(QDir(temporaria.path())
                    .entryList(QStringList{QStringLiteral("*.exe"), QStringLiteral("*.bat")}, QDir::Files)
                    .isEmpty());
    // A null value means the variable was not set before, which is not the same as being empty, so
    // it is removed rather than set to an empty text.
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
}

// Walks one order through linking, undoing the link and the freeze that follows when a lot is
// released, first with the window open and then on a new opening.
TEST_F(OrdemCompraCabecalho, ReceiptOrderIsLinkedAndUnlinkedUntilALotIsReleased)
{
    // A second receipt order, already linked to another order, is not offered.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, TIPO_REGISTRO, "
                       "CODIGO_EMPRESA, ID_LINHA_PRODUCAO, SITUACAO, DATA_COMPRA, USUARIO, TIPO_PROCEDENCIA, "
                       "PROCEDENCIA) VALUES (191, 'R', 1, 1, 'PE', SYSDATE, 'TARVO_APP', 'O', 'Leilão')"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET ID_ORDEM_RECEBIMENTO = 191 "
                           "WHERE ID_ORDEM_COMPRA_GADO = 102"));
    // NVL turns a missing link into 0, so 0 in the checks below means that the order is not
    // linked.
    const QString vinculo = QStringLiteral("SELECT NVL(ID_ORDEM_RECEBIMENTO, 0) FROM "
                                           "TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 101");
    const QString liberado =
        QStringLiteral("Operação não permitida! Ordem de Compra Liberada para Faturamento!");
    Abre(101, [&](TF_OrdemCompraDetalhe& w) {
        w.PageControl2->SetActivePage(w.TabSheet9);
        ASSERT_TRUE(w.pnlOrdemRecebimento->Visible());
        EXPECT_TRUE(w.b_vincularOrdemRecebimento->Enabled());
        EXPECT_EQ(w.b_vincularOrdemRecebimento->Caption(), QStringLiteral("Vincular Recebimento"));

        // Nothing has been chosen yet, so the click must only ask for the receipt order and leave
        // the table alone.
        w.b_vincularOrdemRecebimento->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Informe a Ordem de Recebimento!")});
        EXPECT_EQ(Valor(vinculo).toInt(), 0);

        QStringList oferecidas;
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                oferecidas << d.Query->FieldByName(QStringLiteral("Código"))->AsString();
            // Rewinds after the listing loop, so that OK takes receipt order 190, the only one
            // offered.
            d.Query->First();
            d.B_OK->Click();
        });
        w.bPesquisaOrdemRecebimento->Click();
        EXPECT_EQ(oferecidas, QStringList{QStringLiteral("190")});
        EXPECT_EQ(texto(*w.MainTable, "PROCEDENCIA_ORDEM_RECEBIMENTO"), QStringLiteral("Sítio Três Irmãos"));

        // The link is written to the table by the click itself, not by a later save. The same
        // button then changes its caption and becomes the way to undo the link.
        w.b_vincularOrdemRecebimento->Click();
        EXPECT_EQ(Valor(vinculo).toInt(), 190);
        EXPECT_EQ(w.b_vincularOrdemRecebimento->Caption(), QStringLiteral("Desfazer Vínculo"));

        // Besides clearing the stored link, the undo must empty the form's columns, or the old
        // receipt order would still be shown as chosen.
        w.b_vincularOrdemRecebimento->Click();
        EXPECT_EQ(Valor(vinculo).toInt(), 0);
        EXPECT_EQ(w.b_vincularOrdemRecebimento->Caption(), QStringLiteral("Vincular Recebimento"));
        EXPECT_EQ(texto(*w.MainTable, "ID_ORDEM_RECEBIMENTO"), QStringLiteral("<null>"));
        EXPECT_EQ(texto(*w.MainTable, "PROCEDENCIA_ORDEM_RECEBIMENTO"), QStringLiteral("<null>"));

        // A lot released for billing meanwhile freezes the link.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, "
            "DATA_LIBERACAO_FAT) VALUES (9101, 101, 1, SYSDATE)"));
        // Fills in a receipt order again, so that the refusal below comes from the released lot
        // and not from the empty field.
        w.MainTable->FieldByName(QStringLiteral("ID_ORDEM_RECEBIMENTO"))->AsInteger = 190;
        dialogs.Clear();
        // The lot was inserted after the window had opened, with the button still enabled. The
        // click therefore has to look at the table again; it reports the release, writes nothing
        // and disables the controls.
        w.b_vincularOrdemRecebimento->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{liberado});
        EXPECT_EQ(Valor(vinculo).toInt(), 0);
        EXPECT_FALSE(w.b_vincularOrdemRecebimento->Enabled());
        EXPECT_FALSE(w.DBEditOrdemRecebimento->Enabled());
    });
    // Clears the refusal recorded above: the second opening must find the controls already
    // disabled without showing any message.
    dialogs.Clear();
    Abre(101, [&](TF_OrdemCompraDetalhe& w) {
        EXPECT_FALSE(w.b_vincularOrdemRecebimento->Enabled());
        EXPECT_FALSE(w.bPesquisaOrdemRecebimento->Enabled());
    });
    EXPECT_EQ(dialogs.Count(), 0);
}

// The receiving producer and property are checked like the order's own, but against each other:
// the property must belong to the receiving producer, not to the producer of the order.
TEST_F(OrdemCompraCabecalho, ReceivingProducerAndProperty)
{
    Abre(101, [&](TF_OrdemCompraDetalhe& w) {
        w.PageControl1->SetActivePage(w.tbPropriedadeRecebimento);
        // 1010 is a broker, so it is refused here just as in the order's producer field.
        EXPECT_TRUE(Sai(w, w.edtPecuaristaReceb, 1010));
        EXPECT_EQ(dialogs.Texts(),
                  QStringList{QStringLiteral("O Código selecionado não é um pecuarista válido! ")});
        EXPECT_EQ(texto(*w.MainTable, "NOME_ENTIDADE_RECEB"), QStringLiteral("<null>"));

        // Cleared between steps, so each comparison covers the messages of one exit only.
        dialogs.Clear();
        EXPECT_FALSE(Sai(w, w.edtPecuaristaReceb, 1002));
        EXPECT_EQ(texto(*w.MainTable, "NOME_ENTIDADE_RECEB"),
                  QStringLiteral("Agropecuária Santa Clara Ltda"));
        EXPECT_EQ(texto(*w.MainTable, "ID_ENTIDADE_PROPRIETARIO_RECEB"), QStringLiteral("1002"));
        // Property 2001 belongs to producer 1001, while the receiving producer is now 1002. The
        // name is left empty but the refused id 2001 stays in the column; 2003 is then accepted.
        EXPECT_TRUE(Sai(w, w.edtPropriedadeReceb, 2001));
        EXPECT_EQ(dialogs.Texts(),
                  QStringList{
                      QStringLiteral("ATENÇÃO! A proriedade rural informada não pertence a este produtor.")});
        EXPECT_EQ(texto(*w.MainTable, "DESC_PROPRIEDADE_RECEBIMENTO"), QStringLiteral("<null>"));
        EXPECT_EQ(texto(*w.MainTable, "ID_PROPRIEDADE_RURAL_RECEB"), QStringLiteral("2001"));
        dialogs.Clear();
        EXPECT_FALSE(Sai(w, w.edtPropriedadeReceb, 2003));
        EXPECT_EQ(texto(*w.MainTable, "DESC_PROPRIEDADE_RECEBIMENTO"), QStringLiteral("Retiro São Bento"));
        EXPECT_EQ(dialogs.Count(), 0);

        // Without a receiving producer the property search asks for one first.
        w.MainTable->FieldByName(QStringLiteral("CODIGO_ENTIDADE_RECEB"))->Clear();
        // Here the Abort comes straight out of the click, without Sai to catch it, so the test has
        // to expect it.
        EXPECT_THROW(w.btnPropriedadeReceb->Click(), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Informe o pecuarista!!")});
    });
}

// Prepares an order on which the optional parts of the header show together, checks that they are
// visible, and saves a picture of it next to the test program.
TEST_F(OrdemCompraCabecalho, ScreenshotOfTheHeader)
{
    // Buyer panel, a third-party slaughter, a destination that checks the signature, a broker
    // paid a fixed value and a future-market order.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET INFORMAR_COMPRADOR_OC = 1"));
    // Set for all destinations, so it holds whichever one order 104 uses.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.DESTINO_ABATE SET EXIGE_CONFERENCIA_ASSINATURA = 1"));
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET TIPO_ABATE = 'T', ID_ENTIDADE_RESPONSAVEL_ABATE = "
        "1001, ID_ENTIDADE_ACESSOR = 1011, VALOR_COMISSAO = 1500 WHERE ID_ORDEM_COMPRA_GADO = 104"));
    Abre(104, [](TF_OrdemCompraDetalhe& w) {
        EXPECT_TRUE(w.PNL_ResponsavelAbate->Visible());
        EXPECT_TRUE(w.DBE_Comissao->Visible());
        EXPECT_TRUE(w.txtDescricaoSituacaoMercadoFuturo->Visible());
        w.SetWindowState(ui::WindowState::wsNormal);
        w.resize(1280, 800);
        EXPECT_TRUE(ui::SaveScreenshot(w, QDir(QCoreApplication::applicationDirPath())
                                              .filePath(QStringLiteral("OrdemCompraCabecalho.png"))));
    });
}

// Works on one new order that is cancelled at the end. Each option is switched on and back again,
// checking the columns and the controls that depend on it both ways.
TEST_F(OrdemCompraCabecalho, SlaughterTypeWeightBasisAndFreightChoices)
{
    modal.On<TF_OrdemCompraDetalhe>([&](TF_OrdemCompraDetalhe& w) {
        // An ASSERT because the steps below depend on this producer: the third-party choice copies
        // 1003 into the responsible.
        ASSERT_FALSE(Sai(w, w.DBEdit2, 1003));
        EXPECT_FALSE(w.PNL_ResponsavelAbate->Visible());
        // Third-party slaughter on a new order: the producer becomes the responsible.
        w.cxDBRadioGroup1->Buttons(1)->click();
        EXPECT_TRUE(w.PNL_ResponsavelAbate->Visible());
        EXPECT_EQ(texto(*w.MainTable, "TIPO_ABATE"), QStringLiteral("T"));
        EXPECT_EQ(texto(*w.MainTable, "CODIGO_RESPONSAVEL_ABATE"), QStringLiteral("1003"));
        EXPECT_EQ(texto(*w.MainTable, "RESPONSAVEL_ABATE"), QStringLiteral("Maria Aparecida Lopes"));
        w.cxDBRadioGroup1->Buttons(0)->click();
        EXPECT_FALSE(w.PNL_ResponsavelAbate->Visible());
        EXPECT_EQ(texto(*w.MainTable, "ID_ENTIDADE_RESPONSAVEL_ABATE"), QStringLiteral("<null>"));

        // The second option sets the dead-weight flag to 0 and shows the page for live-weight
        // prices; the first sets it back to 1 and hides the page.
        w.cxDBRadioGroupNegociacao->Buttons(1)->click();
        EXPECT_EQ(texto(*w.MainTable, "Peso Morto"), QStringLiteral("0"));
        EXPECT_TRUE(w.tabPrecoPesoVivo->TabVisible());
        w.cxDBRadioGroupNegociacao->Buttons(0)->click();
        EXPECT_EQ(texto(*w.MainTable, "Peso Morto"), QStringLiteral("1"));
        EXPECT_FALSE(w.tabPrecoPesoVivo->TabVisible());

        // The producer pays the freight: no carrier.
        w.MainTable->FieldByName(QStringLiteral("Código Transportadora"))->AsInteger = 1;
        w.DezoveDBRadioGroup1->Buttons(1)->click();
        EXPECT_EQ(texto(*w.MainTable, "Tipo Frete"), QStringLiteral("P"));
        EXPECT_EQ(texto(*w.MainTable, "Código Transportadora"), QStringLiteral("<null>"));
        EXPECT_TRUE(w.DBEdit6->ReadOnly());
        EXPECT_FALSE(w.b_transportadora->Enabled());
        // Going back to the first option must unlock the carrier field and its search button
        // again.
        w.DezoveDBRadioGroup1->Buttons(0)->click();
        EXPECT_FALSE(w.DBEdit6->ReadOnly());
        EXPECT_TRUE(w.b_transportadora->Enabled());
        w.MainTable->Cancel();
        w.B_Sair->Click();
    });
    // The handler above runs inside this click. The comparison that follows covers the whole visit
    // and allows one message; the missing stock room is only reported, since the slaughter type
    // did change to T.
    Lista().B_Novo->Click();
    // Slaughter for third parties needs the producer's third-party stock room.
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("É Necessário Cadastrar um Almoxarifado do Tipo \"Estoque "
                                         "de Terceiro\" para o Pecuarista 1003 - Maria Aparecida Lopes")});
}

// Calls liberaDadosNegociacao with true and then false, once without and once with a closed lot,
// and checks which controls follow the argument and which follow the lot.
TEST_F(OrdemCompraCabecalho, AClosedScaleKeepsThePartiesLockedWhateverIsUnlocked)
{
    // Producer, property and slaughter responsible, read together because they are expected to be
    // locked or free as a group.
    auto partes = [](const TF_OrdemCompraDetalhe& w) {
        return std::vector<bool>{w.DBEdit2->Enabled(), w.DBEdit3->Enabled(),
                                 w.DBEDT_ResponsavelAbate->Enabled()};
    };
    // The pass without a lot has to come first: the lot inserted for the second pass is not
    // removed.
    for (bool escala : {false, true}) {
        SCOPED_TRACE(escala);
        if (escala)
            db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, "
                                   "NUMERO_LOTE, DATA_FECHAMENTO) VALUES (9102, 101, 1, SYSDATE)"));
        Abre(101, [&](TF_OrdemCompraDetalhe& w) {
            w.liberaDadosNegociacao(true);
            EXPECT_TRUE(w.DBEdit1->Enabled());
            EXPECT_TRUE(w.DBDateAbate->Enabled());
            // Three equal values: all enabled without the closed lot, all disabled with it, even
            // though the call above asked to unlock.
            EXPECT_EQ(partes(w), std::vector<bool>(3, !escala));
            // The advances grid goes the other way from the three party fields: it is enabled only
            // when the lot is closed.
            EXPECT_EQ(w.DBGridAdiantamento->Enabled(), escala);
            // Locking switches off the negotiation fields but leaves the parties and the advances
            // grid as they were, so without a closed lot the three party fields remain enabled.
            w.liberaDadosNegociacao(false);
            EXPECT_FALSE(w.DBEdit1->Enabled());
            EXPECT_FALSE(w.DBEdt_Procedencia->Enabled());
            EXPECT_FALSE(w.SpeedButton15->Enabled());
            EXPECT_FALSE(w.cxDBRadioGroupNegociacao->Enabled());
            EXPECT_EQ(partes(w), std::vector<bool>(3, !escala));
            EXPECT_EQ(w.DBGridAdiantamento->Enabled(), escala);
        });
    }
}
