/*
 * Fills a test database with one company's entry invoices and drives the list window over them.
 * SetUp writes settings and parties first and then the invoices through Nota, so each test starts
 * from the same keys, and TearDown frees a window left open. The window lives in the global
 * F_NotaEntrada, which Lista creates and the other helpers reach without being handed it.
 * Seleciona opens it when there is none, while AbreDetalhe and Numeros need it shown already.
 * ListaDemo stands apart from the fixture and works on the demo data.
 */
#include "NotaEntradaFixture.h"

#include "ModalDriver.h"

#include "database/ReferenceDatabase.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

#include <QItemSelectionModel>

#include "platform/db/Field.h"
#include "platform/db/Query.h"

// Data and company are in place before the window is created, because showing it already reads
// them. Freeing the window is left to the caller.
TF_NotaEntrada& ListaDemo(TestDb& db)
{
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_NotaEntrada);
    F_NotaEntrada->Show();
    return *F_NotaEntrada;
}

void NotaEntradaFixture::SetUp()
{
    // The order matters where rows build on each other: company before its settings, entity before
    // supplier and carrier, city before postcode before farm. Settings tables get a single row
    // here, which is why tests can update them without a WHERE. Category 9 and entity 1002 are
    // inactive counterparts of the usable rows.
    const char* const linhas[] = {
        "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
        "DROP SEQUENCE TARVO_MAT.SQ_NOTA_ENTRADA",
        "CREATE SEQUENCE TARVO_MAT.SQ_NOTA_ENTRADA START WITH 1001 INCREMENT BY 1",
        "INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA) VALUES (0)",
        "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigorífico Teste', "
        "'11111111000191')",
        "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$')",
        "INSERT INTO TARVO_PEC.PARAMETROS (CODIGO_EMPRESA, SERIE, CATEGORIA_A_PRAZO, CATEGORIA_A_VISTA, "
        "SEQUENCIAL_GRUPO_ICMS, OBSERVACAO_CORPO_NOTA, OBSERVACAO_ADICIONAL) VALUES (1, 'U', 1, 2, 7, "
        "'Corpo', "
        "'Adicional')",
        "INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, "
        "TIPO_EMISSOR, "
        "ESPECIE_MATERIA_PRIMA, SERIE_MATERIA_PRIMA, CONTROLA_NUMERACAO_NOTA) VALUES (1, 0, 2, 2, 'NFS', "
        "'U', 0)",
        "INSERT INTO TARVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) "
        "VALUES (1, 'Serviços a Prazo', 1)",
        "INSERT INTO TARVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) "
        "VALUES (2, 'Serviços à Vista', 1)",
        "INSERT INTO TARVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) "
        "VALUES (9, 'Desativada', 0)",
        "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (1001, 1001, "
        "'Transportes Pantanal Ltda', 1)",
        "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (1002, 1002, "
        "'Fornecedor Inativo', 0)",
        "INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (1001, 1001, "
        "'Transportes Pantanal Ltda')",
        "INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (1002, 1002, "
        "'Fornecedor Inativo')",
        "INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES "
        "(1, "
        "'Transportes Pantanal Ltda', 1001)",
        "INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES "
        "(2, "
        "'Transportadora Inativa', 1002)",
        "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (1, 'Cuiabá', 'MT ')",
        "INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('78000-000', 1)",
        "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) VALUES "
        "(2001, "
        "1001, 'Fazenda Boa Esperança', '78000-000')",
        "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (1, 'BOI', 'M')",
    };
    // The literals hold accented text such as 'Cuiabá', so they are decoded as UTF-8; Latin-1
    // would garble them.
    for (const char* sql : linhas)
        db.exec(QString::fromUtf8(sql));
    // Number 101 with the defaults: NFS, series U, dated yesterday, origin F.
    Nota(10, 101, "F");
    Nota(20, 5, "F", "NFE", "1");
    // This species item is what sets invoice 20 apart from the hand-entered ones; it needs the
    // invoice and species 1 to exist first.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
        "ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) VALUES (1, 20, 1, 10, 100, 1000)"));
    Nota(30, 102, "C");
    Nota(40, 6, "R", "NFE", "1");
}

void NotaEntradaFixture::TearDown()
{
    // A test may finish without ever opening the window.
    if (F_NotaEntrada)
        F_NotaEntrada->Free();
}

// Supplier 1001, category 1 and a total of 1000 are fixed, and :D serves both dates, so issue and
// entry fall on the same day. Texts pass through Latin-1: keep the arguments plain ASCII.
void NotaEntradaFixture::Nota(int sequencial, int numero, const char* situacao, const char* especie,
                              const char* serie, int diasAtras, const char* origem)
{
    db.exec(
        QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                       "CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, ORIGEM, "
                       "SITUACAO, TOTAL_PRODUTOS, VALOR_TOTAL, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_INDICE) "
                       "VALUES (:S, 1, 1001, :N, :SERIE, :ESP, TRUNC(SYSDATE) - :D, TRUNC(SYSDATE) - :D, :O, "
                       ":SIT, 1000, 1000, 1, 1)"),
        {{QStringLiteral("S"), sequencial},
         {QStringLiteral("N"), numero},
         {QStringLiteral("SERIE"), QString::fromLatin1(serie)},
         {QStringLiteral("ESP"), QString::fromLatin1(especie)},
         {QStringLiteral("D"), diasAtras},
         {QStringLiteral("O"), QString::fromLatin1(origem)},
         {QStringLiteral("SIT"), QString::fromLatin1(situacao)}});
}

// Clicks no filter itself; AbreDetalhe and Marca do that before they look for a row.
TF_NotaEntrada& NotaEntradaFixture::Lista()
{
    ui::CreateForm(F_NotaEntrada);
    F_NotaEntrada->Show();
    return *F_NotaEntrada;
}

void NotaEntradaFixture::AbreDetalhe(BotaoRadio* TCF_NotaEntrada::*filtro, int sequencial,
                                     const std::function<void(TF_NotaEntradaDetalhe&)>& acao, ModalDriver& modal)
{
    TF_NotaEntrada& w = *F_NotaEntrada;
    (w.*filtro)->click();
    // A failed ASSERT only leaves this helper; the calling test goes on, with no handler
    // registered and acao never run.
    ASSERT_TRUE(w.MainTable->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial));
    // Registered before the click that opens the window. Capturing acao by reference holds because
    // the handler is meant to run during that click, while this call is still active.
    modal.On<TF_NotaEntradaDetalhe>([&acao](TF_NotaEntradaDetalhe& d) {
        acao(d);
        // mrNone means acao has not closed the window, so it is left through its own exit button.
        if (d.ModalResult() == ui::mrNone)
            d.B_Sair->Click();
    });
    w.B_Altera->Click();
    // A handler still pending means the detail window never opened.
    EXPECT_EQ(modal.Pending(), 0);
}

QStringList NotaEntradaFixture::Numeros()
{
    QStringList numeros;
    db::Query& t = *F_NotaEntrada->MainTable;
    t.First();
    while (!t.Eof()) {
        numeros << t.FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString();
        t.Next();
    }
    // The walk moves the cursor, so the current row afterwards is the first one, not the one a
    // test had located.
    t.First();
    return numeros;
}

TF_NotaEntrada& NotaEntradaFixture::Seleciona(const QList<int>& chaves)
{
    TF_NotaEntrada& w = F_NotaEntrada ? *F_NotaEntrada : Lista();
    w.DBGrid1->ClearSelection();
    // Looked up once, as the field's position is the same for each row.
    const int campo = w.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Index();
    int achadas = 0;
    for (int linha = 0; linha < w.MainTable->RecordCount(); ++linha)
        if (chaves.contains(w.MainTable->ValueAt(linha, campo).toInt())) {
            // Select adds to what is already marked, hence the clearing above. It leaves the
            // grid's current index alone, which Marca needs.
            w.DBGrid1->selectionModel()->select(w.DBGrid1->model()->index(linha, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
            ++achadas;
        }
    // Catches keys the active filter hides, and repeated ones: {10, 10} finds one row but expects
    // two. An empty list simply leaves nothing selected.
    EXPECT_EQ(achadas, chaves.size());
    return w;
}
