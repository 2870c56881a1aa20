// The rules a receivable title passes: the defaults of a new one, the exit checks of its fields,
// the typed account number, the collection species, the account check with its correspondent
// switch, the checks before a post and what is written beside it after the post.
#include "ModalDriver.h"
#include "RecebiveisFixture.h"
#include "ScriptedDialogs.h"

#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "receivables/RegrasTituloReceber.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QRadioButton>

namespace {

// Prints a date the way the messages under test do, so QDate(2025, 3, 10) gives 10/03/2025. The
// date window test builds its expected text with it because its dates move with the current day.
QString dataTexto(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Seeds a small company, creates the title form and lets each test work on it through the form's
// own query. A test calls Abre for the stored title 501 or Novo for a new one, changes fields
// through F, then calls Grava or an exit handler directly. Refusals are read back from the
// scripted dialogs.
class RegrasTituloReceber : public Recebiveis
{
protected:
    // The rows go in before the form is created, and within them a parent precedes what refers to
    // it: a group before its heads, a bank before its agencies, an agency before its accounts.
    void SetUp() override
    {
        // The sequence is recreated at 1001 so that the first new title of a test has a known key,
        // well clear of 501. Many rows exist to be refused: head 302 sits in an expense group,
        // cost object 5 is inactive, customer 11 and agent 20 share the inactive entity 2, and
        // customer 12 has no entity. Accounts 42 and 43 share the number 2000 in bank 1, and
        // account 44 of bank 2 names account 41 of bank 1 as its correspondent.
        for (const char* linha : {
                 "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
                 "DROP SEQUENCE TARVO_FIN.SQ_TITULO_RECEBER",
                 "CREATE SEQUENCE TARVO_FIN.SQ_TITULO_RECEBER START WITH 1001 INCREMENT BY 1",
                 "INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA, MOEDA_NACIONAL) VALUES (0, 1)",
                 "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$')",
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Frigorífico', 1)",
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (2, 'Filial', 1)",
                 "INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA) VALUES (1, 1, '-')",
                 "INSERT INTO TARVO_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 'Receitas', 10, 'R')",
                 "INSERT INTO TARVO_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO, TIPO) VALUES (2, 'Despesas', 20, 'D')",
                 "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) VALUES (301, 'Venda de Carne', 1, 1, 10)",
                 "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) VALUES (302, 'Frete Pago', 1, 1, 20)",
                 "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) VALUES (303, 'Receitas', 1, 1, 10)",
                 "INSERT INTO TARVO_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (5, 'Antigo', 0)",
                 "INSERT INTO TARVO_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (6, 'Desossa', 1)",
                 "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DUP', 'Duplicata')",
                 "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (2, 'NP', 'Promissória')",
                 "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (1, 'Serra Azul', 1)",
                 "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (2, 'Fechada', 0)",
                 "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ID_ENTIDADE) VALUES (10, 'Serra Azul', '12345678000199', 1)",
                 "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ID_ENTIDADE) VALUES (11, 'Fechada', '1', 2)",
                 "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC) VALUES (12, 'Sem Entidade', '2')",
                 "INSERT INTO TARVO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (20, 'Agente Fechado', 2)",
                 "INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco Um')",
                 "INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME, BANCO_CORRESPONDENTE) VALUES (2, 'Banco Dois', 1)",
                 "INSERT INTO TARVO_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (1, 1, 'Centro')",
                 "INSERT INTO TARVO_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (2, 2, 'Praça')",
                 "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, NUMERO_CONTA, NOME, SEQUENCIAL_AGENCIA) VALUES (41, 1, '1000', 'Movimento', 1)",
                 "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, NUMERO_CONTA, NOME, SEQUENCIAL_AGENCIA) VALUES (42, 1, '2000', 'Cobrança A', 1)",
                 "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, NUMERO_CONTA, NOME, SEQUENCIAL_AGENCIA) VALUES (43, 1, '2000', 'Cobrança B', 1)",
                 "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, NUMERO_CONTA, NOME, SEQUENCIAL_AGENCIA, SEQ_CONTA_CORRESPONDENTE) VALUES (44, 1, '3000', 'Convênio', 2, 41)",
                 "INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA) VALUES (7, 'Cobrança bancária', 'CO', 1, 0.033, 2)",
                 "INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA) VALUES (8, 'Carteira', 'CA', 2, 0.05, 1)",
             })
            db.exec(QString::fromUtf8(linha));
        // The employee is tied to whichever user the session runs as, read from DUAL, so
        // ALTERAR_TITULO is set for that user whatever its name. It stands outside the loop
        // because it needs a bound parameter.
        db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, ALTERAR_TITULO) "
                               "VALUES (1, :U, '1')"),
                {{QStringLiteral("U"), db.value(QStringLiteral("SELECT USER FROM DUAL"))}});
        // The one title stored at the start, which is why a count of 1 later means that nothing
        // was added. Its issue date of 02/01/2025 and its value of 250 are relied on by the tests
        // that edit it.
        Titulo(501, 250, dia(2030, 1, 10),
               {{QStringLiteral("NUMERO_TITULO"), QStringLiteral("NF501/1")},
                {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), dia(2030, 1, 10)},
                {QStringLiteral("DATA_EMISSAO"), dia(2025, 1, 2)},
                {QStringLiteral("CODIGO_CLIENTE"), 10},
                {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 1},
                {QStringLiteral("CODIGO_EMPENHO"), 301},
                {QStringLiteral("CODIGO_INDICE"), 1},
                {QStringLiteral("ORIGEM"), QStringLiteral("D")}});
        ui::CreateForm(F_Titulo_Receber_Novo);
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp failed, so the form may not have been created.
        if (F_Titulo_Receber_Novo)
            F_Titulo_Receber_Novo->Free();
    }

    // The form's query is also handed to the detail as its MainTable. A value a test sets through
    // F is therefore the one the detail's checks and save work on.
    db::Query& Q() { return *F_Titulo_Receber_Novo->Q_Titulo_Receber; }
    TF_Titulo_Receber_Novo_Detalhe& D() { return *F_Titulo_Receber_Novo_Detalhe; }
    db::Field* F(const char* nome) { return Q().FieldByName(QLatin1String(nome)); }

    // Opens a stored title for editing. The key is passed before the query opens, and the detail's
    // FormShow runs last, when the query is already in Edit and set as MainTable.
    TF_Titulo_Receber_Novo_Detalhe& Abre(int chave)
    {
        F_Titulo_Receber_Novo->Parametros(0, chave, QStringLiteral("S"));
        Q().Open();
        Q().Edit();
        D().MainTable = &Q();
        D().FormShow();
        return D();
    }

    // A new title with what a save needs; `extras` sets or replaces columns.
    TF_Titulo_Receber_Novo_Detalhe& Novo(const QVariantMap& extras = {})
    {
        // The query is opened on the stored title 501 only to have an open dataset. Insert then
        // starts a new row beside it, and 501 itself is not touched.
        F_Titulo_Receber_Novo->Parametros(0, 501, QStringLiteral("S"));
        Q().Open();
        Q().Insert();
        D().MainTable = &Q();
        D().FormShow();
        // These values are written after Insert and FormShow, so they replace any default already
        // put in the same columns. Without extras they make a title that passes the checks, which
        // lets a test spoil one column at a time.
        QVariantMap v{{QStringLiteral("NUMERO_TITULO"), QStringLiteral("N-1")},
                      {QStringLiteral("VALOR"), 80},
                      {QStringLiteral("CODIGO_CLIENTE"), 10},
                      {QStringLiteral("RAZAO_SOCIAL_CLIENTE"), QStringLiteral("Serra Azul")},
                      {QStringLiteral("CODIGO_EMPENHO"), 301},
                      {QStringLiteral("DATA_VENCIMENTO"), dia(2030, 5, 2)},
                      {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), dia(2030, 5, 2)}};
        // Inserting one map into another overwrites equal keys, so extras with CODIGO_CLIENTE 11
        // replace the 10 above. Passing an empty QVariant leaves the column without a value.
        v.insert(extras);
        // A QVariantMap is walked in key order, so the columns are assigned alphabetically and not
        // in the order written: CODIGO_BANCO comes before NUMERO_CONTA, for instance.
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            Q().FieldByName(it.key())->Value = it.value();
        return D();
    }

    // The detail's save; false when a rule refused it.
    bool Grava()
    {
        // Only platform::Abort counts as a refusal. Any other exception, such as a database error,
        // passes through and fails the test instead of being mistaken for a rule.
        try {
            D().GravaSemFechar();
        } catch (const platform::Abort&) {
            return false;
        }
        return true;
    }

    // Counts stored rows only, so a title still being inserted is not in it. It starts at 1
    // because of title 501.
    int Titulos() { return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER")).toInt(); }

    // GoogleTest builds a new fixture for each test, so the dialog count starts again from there.
    // Inside one test it keeps growing, and loops compare it with an earlier reading.
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(RegrasTituloReceber, ANewTitleTakesTheDefaults)
{
    // Key value 0 in the lookup is expected to give company 1, and key value 2 to give company 2.
    const struct
    {
        int caixa, empresa;
    } casos[] = {{0, 1}, {2, 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caixa);
        // The lookup is set before Novo because the company has to be known by the time the new
        // row takes its defaults.
        F_Titulo_Receber_Novo->DBLookupComboBox1->SetKeyValue(c.caixa);
        Novo();
        EXPECT_EQ(F("CODIGO_EMPRESA")->AsInteger(), c.empresa);
        EXPECT_EQ(F("CODIGO_EMPRESA_LOCAL")->AsInteger(), c.empresa);
        // Each insert uses up a sequence number even though it is cancelled afterwards. The first
        // case gets 1001 + (1 - 1) = 1001 and the second 1001 + (2 - 1) = 1002, so the order of
        // the cases matters.
        EXPECT_EQ(F("CHAVE")->AsInteger(), 1001 + (c.empresa - 1));
        // Novo sets no species, so NP and its description come from the defaults. Title 501 has
        // the other species, DUP, so the value cannot have been carried over from it.
        EXPECT_EQ(F("CODIGO_ESPECIE")->AsString(), QStringLiteral("NP"));
        EXPECT_EQ(F("DESCRICAO_ESPECIE_TITULO")->AsString(), QStringLiteral("Promissória"));
        EXPECT_EQ(F("ORIGEM")->AsString(), QStringLiteral("D"));
        EXPECT_EQ(F("MANUAL")->AsInteger(), 1);
        EXPECT_EQ(F("SITUACAO_APROVACAO")->AsString(), QStringLiteral("P"));
        EXPECT_EQ(F("DESCRICAO_SITUACAO_APROVACAO")->AsString(), QStringLiteral("Pendente"));
        // The bank's number of a new title starts as a single dot, not as null, so code that looks
        // for a title without one has to compare with the dot.
        EXPECT_EQ(F("NUMERO_TITULO_BANCO")->AsString(), QStringLiteral("."));
        EXPECT_EQ(F("CIFRA_MOEDA_NACIONAL")->AsString(), QStringLiteral("R$"));
        EXPECT_EQ(F("CODIGO_INDICE")->AsInteger(), 1);
        EXPECT_EQ(F("DATA_EMISSAO")->AsDateTime().date(), QDate::currentDate());
        // Drops the unsaved row so that the next case starts from a clean insert.
        Q().Cancel();
    }
}

TEST_F(RegrasTituloReceber, ASavedTitleGetsItsSpeciesKeyDescriptionAndApproval)
{
    Novo();
    ASSERT_TRUE(Grava()) << dialogs.LastText().toStdString();
    EXPECT_EQ(dialogs.Count(), 0);
    // The new row shows the species by its code, NP, while the table stores its key. The save has
    // to turn NP into 2, the key of the seeded row with that code.
    EXPECT_EQ(Coluna(1001, "SEQUENCIAL_ESPECIE_TITULO").toInt(), 2);
    // Novo gives no description, so the save fills it with the customer's name.
    EXPECT_EQ(F("DESCRICAO_TITULO")->AsString(), QStringLiteral("Serra Azul"));
    EXPECT_EQ(Coluna(1001, "MANUAL").toInt(), 1);
}

TEST_F(RegrasTituloReceber, TheChecksBeforeAPostRefuseWithTheirTextsAndStoreNothing)
{
    // Makes the cost object obligatory for company 2 alone. The other cases stay in company 1,
    // whose parameters do not ask for it, and so never meet this check.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, OBRIGATORIO_OBJETO_CUSTO) "
                           "VALUES (2, 2, 1)"));
    const QString inativo = QStringLiteral("Atenção! Esse %1 encontra-se inativado no Sistema. Verificar o Cadastro "
                                           "de Entidades! ");
    // Each case spoils one thing in a title that would otherwise be saved, so the text shows which
    // check refused it. The same head 302 appears twice because the wording changes with
    // plano_contas_unificado. In the second of these no accounting account is inserted for 302
    // either, so the expected text also fixes the order: the group is checked before the account.
    // The bank case pairs bank 2 with account 41, whose agency belongs to bank 1.
    const struct
    {
        const char* nome;
        QVariantMap campos;
        int unificado;
        QString texto;
    } casos[] = {
        {"invoice origin", {{QStringLiteral("ORIGEM"), QStringLiteral("F")}}, 0,
         QStringLiteral("Não é possível incluir títulos com a Origem Faturamento!")},
        {"expense head", {{QStringLiteral("CODIGO_EMPENHO"), 302}}, 0,
         QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !")},
        {"expense account", {{QStringLiteral("CODIGO_EMPENHO"), 302}}, 1,
         QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !")},
        {"account not of the company", {}, 1,
         QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É "
                        "necessário configurá-la no cadastro de Plano de Contas! ")},
        {"cost object required", {{QStringLiteral("CODIGO_EMPRESA"), 2}}, 0,
         QStringLiteral("Objeto de Custo Obrigatório")},
        {"account of another bank",
         {{QStringLiteral("CODIGO_BANCO"), 2}, {QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), 41},
          {QStringLiteral("NUMERO_CONTA"), QStringLiteral("1000")}},
         0, QStringLiteral("Conta corrente inválida ou não pertence ao banco informado!")},
        {"inactive customer", {{QStringLiteral("CODIGO_CLIENTE"), 11}}, 0, inativo.arg(QStringLiteral("Cliente"))},
        {"customer without entity", {{QStringLiteral("CODIGO_CLIENTE"), 12}}, 0, inativo.arg(QStringLiteral("Cliente"))},
        {"inactive issuer",
         {{QStringLiteral("CODIGO_CLIENTE_EMITENTE"), 11}, {QStringLiteral("EMITENTE"), QStringLiteral("Fechada")}},
         0, inativo.arg(QStringLiteral("Emitente"))},
        {"inactive agent",
         {{QStringLiteral("CODIGO_REPRESENTANTE"), 20},
          {QStringLiteral("RAZAO_SOCIAL_REPRESENTANTE"), QStringLiteral("Agente Fechado")}},
         0, inativo.arg(QStringLiteral("Agente"))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The form and its detail each hold their own copy of the flag, so both are set, and
        // before Novo opens the title.
        F_Titulo_Receber_Novo->plano_contas_unificado = c.unificado;
        D().plano_contas_unificado = c.unificado;
        Novo(c.campos);
        const int antes = dialogs.Count();
        EXPECT_FALSE(Grava());
        // Exactly one more dialog means that the save stopped at the first failing check and did
        // not go on to report others.
        EXPECT_EQ(dialogs.Count(), antes + 1);
        EXPECT_EQ(dialogs.LastText(), c.texto);
        EXPECT_EQ(Titulos(), 1);
        // A refused title stays in Insert with its values, so the user can correct it and save
        // again. The test has to cancel it explicitly before the next case.
        EXPECT_EQ(Q().State(), db::DataSetState::Insert);
        Q().Cancel();
    }
}

// Advance 3 is worth 1000 and 500 of it has already been compensated, which leaves 500 for
// refunds. The test tries one value above that limit and then the limit itself.
TEST_F(RegrasTituloReceber, ARefundMayNotPassItsSupplierAdvance)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, "
                           "SEQUENCIAL_TITULO_PAGAR, VALOR_ADIANTAMENTO, DATA_CRIACAO) VALUES (3, 77, 1000, :D)"),
            {{QStringLiteral("D"), dia(2025, 3, 10)}});
    // The amount paid against payable 77, the same payable the advance names, is what the check
    // takes as the compensated value.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, "
                           "VALOR_PAGO) VALUES (1, 77, 500)"));
    // Links title 501 to advance 3 as its refund. This link brings the title under the check.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ADIANTAMENTO_RESARCIMENTO VALUES (3, 501)"));
    Abre(501);
    // 600 refunded plus 500 compensated makes 1100, which passes the 1000 of the advance.
    F("VALOR")->AsFloat = 600;
    EXPECT_FALSE(Grava());
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral("Este título pertence a um Adiantamento de Fornecedores do dia 10/03/2025.A somatória "
                             "dos ressarcimentos: 600,00 com valor compensado :500,00, ultrapassa o valor do "
                             "adiantamento:1000,00. Por Favor, verifique!"));
    // The stored row still has 250, so the refusal came before anything was written.
    EXPECT_EQ(Coluna(501, "VALOR").toDouble(), 250);
    // The dataset is still in Edit after the refusal, so the new value goes in without another
    // Edit. 500 + 500 = 1000 equals the advance and is accepted: only a larger sum is refused.
    F("VALOR")->AsFloat = 500;
    EXPECT_TRUE(Grava()) << dialogs.LastText().toStdString();
    EXPECT_EQ(Coluna(501, "VALOR").toDouble(), 500);
}

TEST_F(RegrasTituloReceber, AHandMadeTitleIsDatedInsideTheWindow)
{
    // With 5 days the window runs from five days ago to today, both included. Six days ago is
    // therefore the nearest date that has to be refused.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) "
                           "VALUES ('p$dias_emissao_titulo_avulso', 5)"));
    const QDate hoje = QDate::currentDate();
    Novo({{QStringLiteral("DATA_EMISSAO"), QDateTime(hoje.addDays(-6), QTime(0, 0))}});
    EXPECT_FALSE(Grava());
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre ") +
                                      dataTexto(hoje.addDays(-5)) + QStringLiteral(" e ") + dataTexto(hoje));
    // The date must stay editable after the refusal, or the user could not correct it. Once the
    // title is saved it is locked, as checked below.
    EXPECT_FALSE(D().DBDateEditEmissao->ReadOnly());
    F("DATA_EMISSAO")->AsDateTime = QDateTime(hoje, QTime(0, 0));
    EXPECT_TRUE(Grava()) << dialogs.LastText().toStdString();
    EXPECT_TRUE(D().DBDateEditEmissao->ReadOnly());
    // An old title is not checked again.
    const int vistos = dialogs.Count();
    Abre(501);
    // Title 501 was issued on 02/01/2025, far outside the five days. The save passes with only the
    // value changed, so editing an existing title does not bring the window check back.
    F("VALOR")->AsFloat = 260;
    EXPECT_TRUE(Grava());
    EXPECT_EQ(dialogs.Count(), vistos);
}

TEST_F(RegrasTituloReceber, TickingTheSelectionPostsWithoutAnyCheck)
{
    // A title the checks would refuse: its head is an expense.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET CODIGO_EMPENHO = 303"));
    // Moves head 303 into the expense group, the condition that makes an ordinary save refuse a
    // title.
    db.exec(QStringLiteral("UPDATE TARVO_GER.EMPENHO SET CODIGO_GRUPO_EMPENHO = 20 WHERE CODIGO_EMPENHO = 303"));
    F_Titulo_Receber_Novo->Parametros(0, 501, QStringLiteral("S"));
    Q().Open();
    // The click ticks the rows of the list itself. The detail is neither shown nor put into Edit
    // here, so none of its steps take part.
    F_Titulo_Receber_Novo->b_SelecionarTodosClick();
    EXPECT_EQ(F("check")->AsInteger(), 1);
    EXPECT_EQ(dialogs.Count(), 0);
    // The flag has to be off again when the click returns, otherwise it would still be in force
    // for later posts.
    EXPECT_FALSE(F_Titulo_Receber_Novo->vSelecao);
}

TEST_F(RegrasTituloReceber, ADueDateTheCalendarExtendsIsStoredExtended)
{
    // 01/06/2030 is a Saturday.
    Novo({{QStringLiteral("DATA_VENCIMENTO"), dia(2030, 6, 1)}});
    ASSERT_TRUE(Grava()) << dialogs.LastText().toStdString();
    // The Saturday moves on to Monday 03/06/2030, and the moved date is the one in the table, not
    // just the one on screen.
    EXPECT_EQ(Coluna(1001, "DATA_VENCIMENTO").toDateTime().date(), QDate(2030, 6, 3));
}

TEST_F(RegrasTituloReceber, TheTransportDocumentLinkIsPartOfTheSave)
{
    // Both members are set on the form before the title is saved, and they stay set, so the second
    // title below also tries to write a link.
    F_Titulo_Receber_Novo->cte = true;
    F_Titulo_Receber_Novo->id_cte = 55;
    Novo();
    ASSERT_TRUE(Grava()) << dialogs.LastText().toStdString();
    EXPECT_EQ(db.value(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIS.CTE_TITULO_RECEBER "
                                      "WHERE ID_CTE = 55"))
                  .toInt(),
              1001);
    // A failing link takes the title back with it.
    db.exec(QStringLiteral("DROP SEQUENCE TARVO_FIS.SQ_CTE_TITULO_RECEBER"));
    // With the sequence gone the link cannot get its key, which makes the save fail after its
    // checks have passed.
    Novo({{QStringLiteral("NUMERO_TITULO"), QStringLiteral("N-2")}});
    // GravaSemFechar is called directly because the failure may be a database error, which Grava
    // does not turn into false.
    EXPECT_ANY_THROW(D().GravaSemFechar());
    // The two titles are 501 and the first new one. N-2 must not be among them, and the single
    // link left belongs to the first save.
    EXPECT_EQ(Titulos(), 2);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIS.CTE_TITULO_RECEBER")).toInt(), 1);
}

TEST_F(RegrasTituloReceber, TheExitChecksRefuseInactiveOrUnsuitableCodes)
{
    // Account 303 gets a child, 304, through the parent key 90. That makes it a grouping account,
    // which the exit check must refuse because entries are allowed only at the last level.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) "
                           "VALUES (90, 1, 303)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
                           "CODIGO_CONTA_CONTABIL_PAI) VALUES (91, 1, 304, 90)"));
    // Each case names a field, the value typed in it and the exit handler of that field, held as a
    // member pointer so that one loop can run them all. A head that does not exist, 999, is
    // expected to give the same text as a deactivated one.
    const struct
    {
        const char* nome;
        const char* coluna;
        QVariant valor;
        int unificado;
        void (TF_Titulo_Receber_Novo_Detalhe::*saida)();
        QString texto;
    } casos[] = {
        {"inactive customer", "CODIGO_CLIENTE", 11, 0, &TF_Titulo_Receber_Novo_Detalhe::DBEditClienteExit,
         QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")},
        {"inactive cost object", "CODIGO_OBJETO_CUSTO", 5, 0, &TF_Titulo_Receber_Novo_Detalhe::DBEditObjetoCustoExit,
         QStringLiteral("Objeto de Custo Desativado!!")},
        {"account with children", "CODIGO_EMPENHO", 303, 1, &TF_Titulo_Receber_Novo_Detalhe::DBEditEmpenhoExit,
         QStringLiteral("Não pode haver lançamentos para conta 303 porque ela não é do Ultimo Nível")},
        {"head not found", "CODIGO_EMPENHO", 999, 0, &TF_Titulo_Receber_Novo_Detalhe::DBEditEmpenhoExit,
         QStringLiteral("Empenho Desativado!!")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The customer is emptied so that no assignor can come from the default customer 10. Only
        // then does the null check on CODIGO_CEDENTE below mean something.
        Novo({{QStringLiteral("CODIGO_CLIENTE"), QVariant()}});
        D().plano_contas_unificado = c.unificado;
        F(c.coluna)->Value = c.valor;
        EXPECT_THROW((D().*c.saida)(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), c.texto);
        // The refused code stays in the field for the user to correct. The handler only reports it
        // and aborts.
        EXPECT_EQ(F(c.coluna)->Value(), c.valor);
        // The assignor is not defaulted from a refused customer.
        EXPECT_TRUE(F("CODIGO_CEDENTE")->IsNull());
        Q().Cancel();
    }
    // An active customer fills its name, its tax number and the assignor.
    Novo({{QStringLiteral("CODIGO_CLIENTE"), 10}});
    const int vistos = dialogs.Count();
    D().DBEditClienteExit();
    EXPECT_EQ(dialogs.Count(), vistos);
    // The assignor was empty, so the accepted customer also becomes the assignor, with its name.
    // The tax number goes to a label and not to a column of the title.
    EXPECT_EQ(F("CODIGO_CEDENTE")->AsInteger(), 10);
    EXPECT_EQ(F("RAZAO_SOCIAL_CEDENTE")->AsString(), QStringLiteral("Serra Azul"));
    EXPECT_EQ(D().LabelCGC->Caption(), QStringLiteral("12345678000199"));
    Q().Cancel();
}

TEST_F(RegrasTituloReceber, ATypedAccountNumberIsResolvedInTheBank)
{
    ModalDriver modal;
    Novo({{QStringLiteral("CODIGO_BANCO"), 1}});
    // Repeats what typing leaves behind: the text in the edit, the same value in the field and the
    // PesquisarConta flag raised. The exit handler clears the flag, so it has to be raised again
    // for every number.
    auto digita = [&](const char* numero) {
        D().DBEditConta->SetText(QString::fromLatin1(numero));
        F("NUMERO_CONTA")->AsString = QString::fromLatin1(numero);
        D().PesquisarConta = true;
        D().DBEditContaExit();
    };
    // The number 1000 occurs once in bank 1, so it is resolved to account 41 without any search
    // window.
    digita("1000");
    EXPECT_EQ(F("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 41);
    EXPECT_EQ(F("NOME_CONTA_CORRENTE")->AsString(), QStringLiteral("Movimento"));
    EXPECT_FALSE(D().PesquisarConta);
    digita("5555");
    // An unknown number has to clear the key and name found before. Otherwise the title would show
    // 5555 and still be tied to account 41.
    EXPECT_TRUE(F("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
    EXPECT_TRUE(F("NOME_CONTA_CORRENTE")->IsNull());
    // Twice in the bank: the search picks one.
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) {
        // The search offers all three accounts of bank 1 (41, 42 and 43), not just the two
        // numbered 2000. Account 44 is left out because it belongs to bank 2.
        EXPECT_EQ(p.Query->RecordCount(), 3);
        p.Query->Locate(QStringLiteral("ID"), 43);
        p.DBGrid1->OnDblClick();
    });
    // The search window opens inside this call, so its scripted answer has to be registered
    // beforehand.
    digita("2000");
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Existem várias contas correntes com o número informado..\r Informe "
                                                 "a conta corrente desejada na pesquisa a seguir!"));
    EXPECT_EQ(F("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 43);
    EXPECT_EQ(F("NOME_CONTA_CORRENTE")->AsString(), QStringLiteral("Cobrança B"));
    // Cancelled: the number goes too.
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) { p.Cancela1->Click(); });
    digita("2000");
    EXPECT_TRUE(F("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
    EXPECT_TRUE(F("NUMERO_CONTA")->IsNull());
    EXPECT_TRUE(F("NOME_CONTA_CORRENTE")->IsNull());
    // Nothing pending means that both scripted searches really opened. Without this a handler that
    // never ran would go unnoticed.
    EXPECT_EQ(modal.Pending(), 0);
    Q().Cancel();
}

TEST_F(RegrasTituloReceber, ACollectionSpeciesOfTypeCOFixesBankAndRates)
{
    // Species 7 is of type CO and tied to bank 1, so the bank is filled in and its edit and button
    // are locked. Its daily rate of 0.033 and fine of 2 are copied to the detail.
    Novo({{QStringLiteral("ID_ESPECIE_COBRANCA"), 7}});
    D().DBEditEspecieCobrancaExit();
    EXPECT_EQ(F("CODIGO_BANCO")->AsInteger(), 1);
    EXPECT_EQ(F("NOME_BANCO")->AsString(), QStringLiteral("Banco Um"));
    EXPECT_EQ(F("DESCRICAO_ESPECIE_COBRANCA")->AsString(), QStringLiteral("Cobrança bancária"));
    EXPECT_FALSE(D().DBEditBanco->Enabled());
    EXPECT_FALSE(D().b_Banco->Enabled());
    EXPECT_DOUBLE_EQ(D().mora, 0.033);
    EXPECT_DOUBLE_EQ(D().multa, 2);
    // Species 8 has rates of its own, 0.05 and 1, and a bank, but its type is CA. The bank is
    // unlocked and both rates go back to 0, so nothing of species 7 lingers.
    F("ID_ESPECIE_COBRANCA")->Value = 8;
    D().DBEditEspecieCobrancaExit();
    EXPECT_TRUE(D().DBEditBanco->Enabled());
    EXPECT_EQ(D().mora, 0);
    EXPECT_EQ(D().multa, 0);
    // Clearing the species is not an error: the description then shows the text for all of them.
    F("ID_ESPECIE_COBRANCA")->Clear();
    D().DBEditEspecieCobrancaExit();
    EXPECT_EQ(F("DESCRICAO_ESPECIE_COBRANCA")->AsString(), QStringLiteral("< Todos >"));
    Q().Cancel();
}

TEST_F(RegrasTituloReceber, ChangingTheBankMovesTheTitleToTheCorrespondentOnce)
{
    // Account 44 belongs to bank 2, so the title starts with a bank and an account that do not
    // match. Changing only the bank to 2 then makes the pair agree, and the save can go on to the
    // correspondent switch.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET CODIGO_BANCO = 1, SEQUENCIAL_CONTA_CORRENTE = 44"));
    Abre(501);
    // Only the bank changes: the account (of bank 2) is checked on save.
    F("CODIGO_BANCO")->AsInteger = 2;
    ASSERT_TRUE(Grava()) << dialogs.LastText().toStdString();
    // Account 44 names 41 as its correspondent, so the title ends up on account 41 and its bank 1.
    // The account and bank it came from, 44 and 2, are kept in the correspondent columns.
    EXPECT_EQ(Coluna(501, "CODIGO_BANCO").toInt(), 1);
    EXPECT_EQ(Coluna(501, "SEQUENCIAL_CONTA_CORRENTE").toInt(), 41);
    EXPECT_EQ(Coluna(501, "SEQ_CONTA_CORRESPONDENTE").toInt(), 44);
    EXPECT_EQ(Coluna(501, "BANCO_CORRESPONDENTE").toInt(), 2);
    EXPECT_EQ(F("NUMERO_CONTA_CORRES")->AsString(), QStringLiteral("3000"));
    EXPECT_EQ(F("NOME_CONTA_CORRENTE")->AsString(), QStringLiteral("Movimento"));
    // The detail is never put on screen, so isVisible would be false for any child. isVisibleTo
    // tells whether the panel would show if the detail did.
    EXPECT_TRUE(D().Panel8->isVisibleTo(&D()));
    // The remembered account must be the new one, 41. With 44 here, the next save would see a
    // changed account and run the check and the switch again.
    EXPECT_EQ(D().old_conta, 41);
    // A second save without changes checks nothing: an account now gone is not looked at.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 41"));
    Q().Edit();
    EXPECT_TRUE(Grava()) << dialogs.LastText().toStdString();
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(RegrasTituloReceber, ChoosingAForecastClearsTheCustomer)
{
    Novo();
    // Clicking the button goes through the radio group's own handling, which a direct assignment
    // to ORIGEM would not show to be working.
    D().DezoveDBRadioGroup1->Buttons(1)->click();
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    EXPECT_EQ(F("ORIGEM")->AsString(), QStringLiteral("P"));
    EXPECT_TRUE(F("CODIGO_CLIENTE")->IsNull());
    EXPECT_TRUE(D().DBEditCliente->Enabled());
    EXPECT_TRUE(D().DBEditEmitente->Enabled());
    // Back to miscellaneous: the issuer follows its setting (off here).
    D().DezoveDBRadioGroup1->Buttons(0)->click();
    EXPECT_FALSE(D().DBEditEmitente->Enabled());
    // The account edit is compared with the bank edit and not with a fixed state: the rule here is
    // that the two are enabled or disabled together.
    EXPECT_EQ(D().DBEditConta->Enabled(), D().DBEditBanco->Enabled());
    Q().Cancel();
}

TEST_F(RegrasTituloReceber, TheSearchButtonsFillTheFieldAndRunItsCheck)
{
    ModalDriver modal;
    // Agent 20 is the only one tied to customer 10, and its entity is inactive. With the filter
    // switched on below, the agent search depends on the customer already in the title.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CLIENTE_REPRESENTANTE VALUES (10, 20)"));
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET FILTRA_AGENTE_TITULO_RECEBER = 1"));
    Novo({{QStringLiteral("CODIGO_CLIENTE"), QVariant()}});
    // Only revenue heads; the one chosen is checked like a typed one.
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) {
        // The two heads are 301 and 303. Head 302 is left out because its group is of type D.
        EXPECT_EQ(p.Query->RecordCount(), 2);
        p.Query->Locate(QStringLiteral("Código"), 303);
        p.DBGrid1->OnDblClick();
    });
    D().b_EmpenhoClick();
    EXPECT_EQ(F("CODIGO_EMPENHO")->AsInteger(), 303);
    EXPECT_EQ(F("DESCRICAO_EMPENHO")->AsString(), QStringLiteral("Receitas"));
    // No customer yet: the customer's agents are none.
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) {
        EXPECT_EQ(p.Query->RecordCount(), 0);
        p.Cancela1->Click();
    });
    // This has to run before a customer is chosen. With the filter on and no customer, the list
    // must be empty and not fall back to all agents.
    D().b_AgenteClick();
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) {
        p.Query->Locate(QStringLiteral("Código"), 10);
        p.DBGrid1->OnDblClick();
    });
    D().b_ClienteClick();
    EXPECT_EQ(F("CODIGO_CLIENTE")->AsInteger(), 10);
    // The assignor is filled here just as after a typed customer, which shows that the button runs
    // the exit check once the search closes.
    EXPECT_EQ(F("CODIGO_CEDENTE")->AsInteger(), 10);
    // With the customer, its agent (inactive) is listed and refused when chosen.
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) {
        EXPECT_EQ(p.Query->RecordCount(), 1);
        p.DBGrid1->OnDblClick();
    });
    // The filter lists the agent although it is inactive, and it is the check after the choice
    // that refuses it, with the same exception as the exit handlers.
    EXPECT_THROW(D().b_AgenteClick(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), receivables::MensagemParteInativa(receivables::Parte::Agente));
    EXPECT_EQ(modal.Pending(), 0);
    Q().Cancel();
}

// These rules are plain functions that need neither database nor form, so the test uses no
// fixture.
TEST(RegrasTituloReceberPuras, RoundingAndTheDateWindow)
{
    // A value lying halfway goes to the even digit, judged on the decimal value and not on its
    // binary approximation. 2.675 becomes 2.68 because 8 is even, 0.125 becomes 0.12 because 2 is
    // even, and 1.00005 at four places falls back to 1.0.
    EXPECT_EQ(receivables::ArredondaValor(2, 2.675), 2.68);
    EXPECT_EQ(receivables::ArredondaValor(2, 0.125), 0.12);
    EXPECT_EQ(receivables::ArredondaValor(4, 1.00005), 1.0);
    // The current day is passed in, so the limits are fixed: with 5 days, 05/03 and 10/03 are both
    // accepted. An empty text means accepted. The following day and an invalid date each give a
    // refusal text.
    const QDate hoje(2026, 3, 10);
    EXPECT_TRUE(receivables::RecusaDataEmissao(QDate(2026, 3, 5), 5, hoje).isEmpty());
    EXPECT_TRUE(receivables::RecusaDataEmissao(hoje, 5, hoje).isEmpty());
    EXPECT_FALSE(receivables::RecusaDataEmissao(QDate(2026, 3, 11), 5, hoje).isEmpty());
    EXPECT_FALSE(receivables::RecusaDataEmissao(QDate(), 5, hoje).isEmpty());
}
