/*
 * Seeds a test database, drives the payable-title list and its detail window, and writes titles
 * and payments straight into the tables. Helpers that need the window go through Lista, which
 * keeps one list per test in F_Titulo_Pagar; Titulo and Pagamento use plain SQL, so the window's
 * checks do not run on their rows. A title must be stored before Abre or Edita is called with its
 * key. Both queue a handler in modal first, because it has to run while the call that opens the
 * detail is still under way. TearDown undoes what would outlive a test: the list and the clock.
 */
#include "TituloPagarFixture.h"

#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

#include "platform/Errors.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

void TituloPagarFixture::SetUp()
{
    // The order counts: FORNECEDOR is filled by selecting from ENTIDADE, so the entities come
    // first, and the UPDATE for 505 needs the supplier row it changes. Supplier codes equal entity
    // ids. The DECODE gives 502 the status 'I' and the others 'A', so 503 is an active supplier on
    // an entity with ATIVA 0, and 502 the reverse.
    const char* const linhas[] = {
        "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
        "INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA, MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1) VALUES (0, 1, 2)",
        "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$')",
        "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$')",
        "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Frigorífico Teste', 1)",
        "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (2, 'Filial Exportação', 2)",
        "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DUP', "
        "'Duplicata')",
        "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (2, 'TIT', "
        "'Título')",
        "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (3, 'NP', "
        "'Nota Promissória')",
        "INSERT INTO TARVO_FIN.ESPECIE_TITULO_USUARIO (USUARIO, ID_ESPECIE_TITULO) VALUES ('TARVO_APP', 1)",
        "INSERT INTO TARVO_FIN.ESPECIE_TITULO_USUARIO (USUARIO, ID_ESPECIE_TITULO) VALUES ('TARVO_APP', 2)",
        "INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Bradesco')",
        "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) SELECT 501, 'Transportes Pantanal Ltda', 1 FROM DUAL "
        "UNION ALL SELECT 502, 'Fornecedor Suspenso', 1 FROM DUAL UNION ALL SELECT 503, 'Fornecedor Desligado', 0 "
        "FROM DUAL UNION ALL SELECT 504, 'Ana Favorecida', 1 FROM DUAL UNION ALL SELECT 505, 'Bruno Favorecido', 1 "
        "FROM DUAL",
        "INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, SITUACAO, CGC, TIPO_PESSOA) "
        "SELECT ID_ENTIDADE, ID_ENTIDADE, NOME, DECODE(ID_ENTIDADE, 502, 'I', 'A'), '11.222.333/0001-81', 'J' "
        "FROM TARVO_VEN.ENTIDADE",
        "UPDATE TARVO_MAT.FORNECEDOR SET CODIGO_BANCO = 237, CODIGO_AGENCIA = '1500', DIGITO_AGENCIA = '2', "
        "CONTA_CORRENTE_FORNECEDOR = '7070', DIGITO_CONTA_CORRENTE = '3', TIPO_PESSOA = 'F', CGC = '987.654.321-00' "
        "WHERE CODIGO_FORNECEDOR = 505",
        // 501 pays 504 into this account.
        "INSERT INTO TARVO_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, ID_ENTIDADE_FAVORECIDO, "
        "CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA, CONTA, DIGITO_CONTA, TIPO_PESSOA_FAVORECIDO, CNPJ_CPF_FAVORECIDO) "
        "VALUES (71, 501, 504, 237, '3344', '1', '99001', '5', 'F', '123.456.789-09')",
    };
    for (const char* sql : linhas)
        db.exec(QString::fromUtf8(sql));
}

void TituloPagarFixture::TearDown()
{
    // Lista creates the window on demand, so a test that worked through SQL alone has nothing to
    // free.
    if (F_Titulo_Pagar)
        F_Titulo_Pagar->Free();
    // The clock function is shared by the whole process; replacing it with an empty one keeps a
    // day set by Servidor out of the next test.
    db::sqlite::functions::setClockForTests({});
}

TF_Titulo_Pagar& TituloPagarFixture::Lista()
{
    if (!F_Titulo_Pagar)
        ui::CreateForm(F_Titulo_Pagar);
    return *F_Titulo_Pagar;
}

TF_Titulo_Pagar& TituloPagarFixture::Mostrada()
{
    TF_Titulo_Pagar& lista = Lista();
    lista.Show();
    // Both boxes are ticked before the click, so that the search already runs with them set.
    lista.CheckBox2->SetChecked(true);
    lista.CheckBox3->SetChecked(true);
    lista.B_Pesquisa->Click();
    return lista;
}

db::Query& TituloPagarFixture::Novo()
{
    // The row is handed back still unposted, so a test can spoil one column and then pass it to
    // Recusado or Grava.
    db::Query& t = Lista().InsereTitulo();
    t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value = 501;
    t.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"))->Value = QStringLiteral("Transportes Pantanal Ltda");
    t.FieldByName(QStringLiteral("NUMERO_TITULO"))->Value = QStringLiteral("FRT-1");
    // Counts from the machine's date, which Servidor does not move; Titulo counts from SYSDATE
    // instead.
    t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime = QDateTime(QDate::currentDate().addDays(30), QTime());
    t.FieldByName(QStringLiteral("VALOR"))->Value = 100;
    return t;
}

bool TituloPagarFixture::Recusado(db::Query& titulo)
{
    // Abort alone counts as a refusal; another exception leaves the helper and fails the test. A
    // false result means the row was posted, but not yet applied to the database as Grava does.
    try {
        titulo.Post();
    } catch (const platform::Abort&) {
        return true;
    }
    return false;
}

void TituloPagarFixture::Grava(db::Query& titulo)
{
    // Post closes the edit, ApplyUpdates sends the cached change to the database and CommitUpdates
    // then drops it from the cache. If a check aborts the Post, the two later steps are not
    // reached.
    titulo.Post();
    titulo.ApplyUpdates();
    titulo.CommitUpdates();
}

void TituloPagarFixture::Titulo(int chave, const QString& origem, const QVariantMap& mais)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                           "CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO, ORIGEM, VALOR, DATA_EMISSAO, "
                           "DATA_VENCIMENTO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE) VALUES (:K, 1, 1, 501, 'T-' || :K, "
                           ":O, 500, TRUNC(SYSDATE) - 10, TRUNC(SYSDATE) + 30, 1, 1)"),
            {{QStringLiteral("K"), chave}, {QStringLiteral("O"), origem}});
    // The write-off last: the database refuses changes to a written-off title.
    QStringList colunas = mais.keys();
    // QVariantMap returns its keys sorted, so DATA_BAIXA would otherwise run ahead of, say,
    // OBSERVACAO_PAGFOR.
    if (colunas.removeOne(QStringLiteral("DATA_BAIXA")))
        colunas << QStringLiteral("DATA_BAIXA");
    // One UPDATE per column: a column name cannot be bound as a parameter, so it goes into the
    // text, while the value stays bound.
    for (const QString& coluna : colunas)
        db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET %1 = :V WHERE SEQUENCIAL_TITULO_PAGAR = :K")
                    .arg(coluna),
                {{QStringLiteral("V"), mais.value(coluna)}, {QStringLiteral("K"), chave}});
}

void TituloPagarFixture::Servidor(const QDate& dia)
{
    // The day is captured by value because the function is called long after this helper has
    // returned.
    db::sqlite::functions::setClockForTests([dia] { return QDateTime(dia, QTime(10, 0)); });
}

int TituloPagarFixture::Titulos() const
{
    return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR")).toInt();
}

void TituloPagarFixture::Abre(int chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& acao)
{
    TF_Titulo_Pagar& lista = Lista();
    lista.AbreNaChave(chave);
    // A fatal assert leaves this helper but not the calling test, and acao is then not run.
    ASSERT_FALSE(lista.Q_TituloPagar->IsEmpty());
    modal.On<TF_Titulo_Pagar_Detalhe>(acao);
    TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
    detalhe.AtivaOuDesativa = 0;
    detalhe.ConsultaRegistro(*lista.Q_TituloPagar);
    // A handler still pending would mean the detail did not open and the checks inside acao were
    // skipped.
    EXPECT_EQ(modal.Pending(), 0);
}

void TituloPagarFixture::Edita(int chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& acao)
{
    TF_Titulo_Pagar& lista = Lista();
    lista.AbreNaChave(chave);
    ASSERT_FALSE(lista.Q_TituloPagar->IsEmpty());
    modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
        acao(d);
        // An edit left open is cancelled before the exit button is clicked; if acao saved its
        // work, the table is back in Browse and there is nothing to cancel.
        if (d.MainTable->State() != db::DataSetState::Browse)
            d.MainTable->Cancel();
        d.B_Sair->Click();
    });
    TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
    detalhe.AtivaOuDesativa = 1;
    detalhe.AlteraRegistro(*lista.Q_TituloPagar);
    EXPECT_EQ(modal.Pending(), 0);
}

TF_Titulo_Pagar& TituloPagarFixture::Devolucao()
{
    TF_Titulo_Pagar& lista = Lista();
    // Just the values are set; the caller still has to start the return's title itself.
    lista.utiliza_devolucao = 1;
    lista.v_EmpresaDevolucao = 1;
    lista.v_ClienteDevolucao = 501;
    lista.v_ValorDevolucao = 500;
    return lista;
}

void TituloPagarFixture::Pagamento(int id, int titulo, int dias, double bruto, const QVariant& modalidade, int moeda,
                                   const QVariant& movimento)
{
    // Gross and net both take :B and the quotation is fixed at 1, so a payment carries no discount
    // or conversion even in another currency. :D dates both the payment and its creation. An empty
    // modalidade or movimento is stored as null.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
                           "SEQUENCIAL_MOVIMENTO_BANCARIO, ID_TITULO_PAGAR_MODALIDADE, CODIGO_TIPO_BAIXA, DATA, USUARIO, "
                           "DATA_CRIACAO, MOEDA_PAGAMENTO, VALOR_COTACAO, VALOR_BRUTO, VALOR_LIQUIDO) VALUES (:I, :T, "
                           ":MV, :M, 1, TRUNC(SYSDATE) - :D, 'ANA', TRUNC(SYSDATE) - :D, :MO, 1, :B, :B)"),
            {{QStringLiteral("I"), id},
             {QStringLiteral("T"), titulo},
             {QStringLiteral("MV"), movimento},
             {QStringLiteral("M"), modalidade},
             {QStringLiteral("D"), dias},
             {QStringLiteral("MO"), moeda},
             {QStringLiteral("B"), bruto}});
}

void SelecionaTitulos(TF_Titulo_Pagar& lista, const QList<int>& chaves, int atual)
{
    db::Query& q = *lista.Q_TituloPagar;
    lista.DBGrid1->ClearSelection();
    for (int chave : chaves) {
        // The cursor has to move first, because the grid row to select is read from CurrentRow.
        // Select without Clear adds to the rows already chosen, and Rows widens column 0 to the
        // full line.
        EXPECT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave)) << chave;
        lista.DBGrid1->selectionModel()->select(lista.DBGrid1->model()->index(q.CurrentRow(), 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Comes last, since the loop leaves the cursor on the final key of chaves.
    EXPECT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), atual));
}
