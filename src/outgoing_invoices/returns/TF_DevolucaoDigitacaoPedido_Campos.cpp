// The header fields of the re-invoicing order: each code's search and its exit. The exits check
// with the customer and agent codes of the record (CODIGO_CLIENTE, CODIGO_REPRESENTANTE), as the
// checks on post do, and not with the party codes typed in the fields.
#include "outgoing_invoices/returns/TF_DevolucaoDigitacaoPedido.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"
#include "outgoing_invoices/returns/ValidacaoPedido.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

using devolucao::Recusa;
using devolucao::Vazio;

namespace {

// Refusal raised by the agent's exit when orders are typed by sales team. It covers an unknown
// party code as well, because the count of team links is then 0 too. The \r breaks the text into
// two lines.
const QString kAgenteEquipe =
    QStringLiteral("Este representante não existe ou não está relacionado\rcom a Equipe de Venda "
                   "informada !");

// A key of the record as a number in a search's text: the searches take no binds, and a number
// written by the program cannot change what the statement does.
QString Numero(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A missing key becomes the word NULL, and in SQL "= NULL" matches no row: a search made
    // before its parent code is known lists nothing instead of everything. The cast to qint64
    // keeps large keys in plain digits, where QString::number on the double would write 1234567 as
    // 1.23457e+06. It also drops any fraction.
    return v.isNull() || !ok ? QStringLiteral("NULL") : QString::number(qint64(d));
}

// Runs a query with binds and gives the first column of its first row. No row and a null column
// both come back as null, so callers that must tell "none" from "some" ask for COUNT(*), which
// returns a row in either case.
QVariant Valor(const QString& sql, const QVariantMap& binds)
{
    // Values go in as binds here, unlike in the search texts, so typed text needs no conversion by
    // Numero.
    const auto q = ConsultaComParametros(sql, binds);
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}

} // namespace

// Each row of the table ties one code field to its button, its exit and its search. A new code
// field needs a row here, or neither its exit nor its button will do anything.
void TF_DevolucaoDigitacaoPedido::LigaCampos()
{
    const struct
    {
        ui::DBEdit* edit;
        ui::SpeedButton* botao;
        void (TF_DevolucaoDigitacaoPedido::*saida)();
        void (TF_DevolucaoDigitacaoPedido::*pesquisa)();
    } campos[] = {
        {DBEdit_Empresa, B_Empresa, &TF_DevolucaoDigitacaoPedido::CODIGO_EMPRESAExit,
         &TF_DevolucaoDigitacaoPedido::B_EmpresaClick},
        {DBEdit_Regiao, B_Regiao, &TF_DevolucaoDigitacaoPedido::SEQUENCIAL_REGIAO_VENDAExit,
         &TF_DevolucaoDigitacaoPedido::B_RegiaoClick},
        {DBEdit_Equipe, B_Equipe, &TF_DevolucaoDigitacaoPedido::CODIGO_EQUIPE_VENDAExit,
         &TF_DevolucaoDigitacaoPedido::B_EquipeClick},
        {DBEdit_Representante, B_Representante,
         &TF_DevolucaoDigitacaoPedido::CODIGO_ENTIDADE_REPRESENTANTEExit,
         &TF_DevolucaoDigitacaoPedido::B_RepresentanteClick},
        {DBEdit_Cliente, B_Cliente, &TF_DevolucaoDigitacaoPedido::CODIGO_ENTIDADE_CLIENTEExit,
         &TF_DevolucaoDigitacaoPedido::B_ClienteClick},
        {DBEdit_Secao, B_Secao, &TF_DevolucaoDigitacaoPedido::ID_SECAO_COMERCIALExit,
         &TF_DevolucaoDigitacaoPedido::B_SecaoClick},
        {DBEdit_Categoria, B_Categoria, &TF_DevolucaoDigitacaoPedido::SEQUENCIAL_CATEGORIA_PEDIDOExit,
         &TF_DevolucaoDigitacaoPedido::B_CategoriaClick},
        {DBEdit_Tabela, B_Tabela, &TF_DevolucaoDigitacaoPedido::NUMERO_TABELAExit,
         &TF_DevolucaoDigitacaoPedido::B_TabelaClick},
        {DBEdit_Condicao, B_Condicao, &TF_DevolucaoDigitacaoPedido::CODIGO_CONDICAO_PAGAMENTOExit,
         &TF_DevolucaoDigitacaoPedido::B_CondicaoClick},
        {DBEdit_Especie, B_Especie, &TF_DevolucaoDigitacaoPedido::ID_ESPECIE_COBRANCAExit,
         &TF_DevolucaoDigitacaoPedido::B_EspecieClick},
    };
    for (const auto& c : campos) {
        // The member pointer is copied into the lambda because campos is a local array: a
        // reference to c would dangle once this method returns, long before the user leaves a
        // field.
        c.edit->OnExit = [this, f = c.saida] { (this->*f)(); };
        c.botao->OnClick = [this, f = c.pesquisa] { (this->*f)(); };
        TeclaPesquisa(c.edit, c.botao, true);
    }
}

// Guards the exits that may refuse a value. With no table, an empty field or an unaltered record
// the exit returns at once, so tabbing through an untouched order runs no checks and changes no
// descriptions.
bool TF_DevolucaoDigitacaoPedido::SaidaAtiva(const char* campo) const
{
    return MainTable && !Vazio(MainTable->FieldByName(QLatin1String(campo))->Value()) &&
           RegistroAlterado(MainTable);
}

// Every search in these buttons selects the code as its first column and passes 1 as resultado.
// Keep the code first when changing a query, since Escolhe writes the returned value straight into
// the field.
QVariant TF_DevolucaoDigitacaoPedido::Pesquisa(const QString& sql, int resultado, int padrao)
{
    // The dialog is created on first use and then shared by the later searches through the global
    // pointer.
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    return F_PesquisaGlobal2->Open(sql, resultado, padrao, 1, pgWordSearch);
}

// Common end of the searches. The dialog has already closed when this runs, as its result is an
// argument, so the record is not touched while the user is still choosing.
void TF_DevolucaoDigitacaoPedido::Escolhe(const char* campo, const QVariant& codigo,
                                          void (TF_DevolucaoDigitacaoPedido::*saida)())
{
    // A cancelled search leaves the record as it was and does not put it into edit.
    if (codigo.isNull())
        return;
    db::Query& p = Pedido();
    // Only a record at rest needs Edit. One already being inserted or edited keeps its state and
    // what was typed in it.
    if (p.State() == db::DataSetState::Browse)
        p.Edit();
    // The value goes in before the exit runs because the exits take no argument and read the code
    // from the record. A chosen code thus passes the same checks as a typed one. When the exit
    // refuses it, the code stays in the field for the user to correct.
    p.FieldByName(QLatin1String(campo))->Value = codigo;
    (this->*saida)();
}

// --- searches -------------------------------------------------------------------------------

void TF_DevolucaoDigitacaoPedido::B_EmpresaClick()
{
    // Lists the companies for which PERMISSAO_EMPRESA returns 1. The code is padded to two digits
    // in the name column only, so company 7 reads "(07) ..." while the value returned is still 7.
    Escolhe("CODIGO_EMPRESA",
            Pesquisa(QStringLiteral(R"(SELECT E.CODIGO_EMPRESA "Código Empresa",
       '(' || LPAD(TO_CHAR(E.CODIGO_EMPRESA), 2, '0') || ') ' || E.RAZAO_SOCIAL "Razão Social"
  FROM TARVO_FIS.EMPRESA E
 WHERE TARVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY E.CODIGO_EMPRESA)"),
                     1, 2),
            &TF_DevolucaoDigitacaoPedido::CODIGO_EMPRESAExit);
}

// The exit repeats this limit on the user's regions, so a region typed by hand is held to the same
// rule as one picked from the list. A change to one must be made in both.
void TF_DevolucaoDigitacaoPedido::B_RegiaoClick()
{
    // USER is the database session's user, so the limit follows the login and not a value in the
    // record. Any non-zero visualizarPedidos lifts it.
    const QString doUsuario =
        configuracao.visualizarPedidos != 0
            ? QString()
            : QStringLiteral(" WHERE EXISTS (SELECT 1 FROM TARVO_FIN.REGIAO_USUARIO U WHERE "
                             "U.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA AND U.USUARIO = USER)");
    Escolhe("SEQUENCIAL_REGIAO_VENDA",
            Pesquisa(QStringLiteral(R"(SELECT R.SEQUENCIAL_REGIAO_VENDA "Código", R.NOME "Região"
  FROM TARVO_FIN.REGIAO_VENDA R)") +
                         doUsuario + QStringLiteral(" ORDER BY R.NOME"),
                     1, 2),
            &TF_DevolucaoDigitacaoPedido::SEQUENCIAL_REGIAO_VENDAExit);
}

// The agents offered depend on how orders are typed: by region they are those of the order's
// region, otherwise those who share a sales team with the user. The condition is built first and
// then placed in one common query.
void TF_DevolucaoDigitacaoPedido::B_RepresentanteClick()
{
    db::Query& p = Pedido();
    QString onde;
    if (vFiltro_digitacao_pedido == QLatin1String("R")) {
        // Both placeholders are filled in a single arg call: %1 with the region's key and %2 with
        // the limit to the user's regions, which is empty for users who may see all orders. An
        // order without a region gets "= NULL" and an empty list.
        onde =
            QStringLiteral(
                "EXISTS (SELECT 1 FROM TARVO_FIN.REGIAO_REPRESENTANTE G WHERE G.CODIGO_REPRESENTANTE = "
                "R.CODIGO_REPRESENTANTE AND G.SEQUENCIAL_REGIAO_VENDA = %1%2)")
                .arg(
                    Numero(p.FieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->Value()),
                    configuracao.visualizarPedidos != 0
                        ? QString()
                        : QStringLiteral(
                              " AND EXISTS (SELECT 1 FROM TARVO_FIN.REGIAO_USUARIO U WHERE "
                              "U.SEQUENCIAL_REGIAO_VENDA = G.SEQUENCIAL_REGIAO_VENDA AND U.USUARIO = USER)"));
    } else {
        // The test is on the typed team code but the filter uses ID_EQUIPE_VENDA, which the team's
        // exit fills in. If that exit found no such team for the user, the id is null and no agent
        // is listed. With no team typed, agents of any of the user's teams appear.
        const bool comEquipe = !Vazio(p.FieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA"))->Value());
        onde =
            QStringLiteral("EXISTS (SELECT 1 FROM TARVO_VEN.EQUIPE_VENDA_REPRESENTANTE M JOIN "
                           "TARVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA WHERE "
                           "M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND U.USERNAME = USER%1)")
                .arg(comEquipe ? QStringLiteral(" AND M.ID_EQUIPE_VENDA = ") +
                                     Numero(p.FieldByName(QStringLiteral("ID_EQUIPE_VENDA"))->Value())
                               : QString());
    }
    // The column returned is the party's code, as the field holds CODIGO_ENTIDADE_REPRESENTANTE.
    // The exit then finds the agent's own code, which the other searches and checks use.
    Escolhe(
        "CODIGO_ENTIDADE_REPRESENTANTE",
        Pesquisa(
            QStringLiteral(
                R"(SELECT E.CODIGO_ENTIDADE "Código", R.NOME_FANTASIA "Fantasia", R.RAZAO_SOCIAL "Razão Social"
  FROM TARVO_FIN.REPRESENTANTE R
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE
 WHERE )") + onde +
                QStringLiteral(" ORDER BY R.NOME_FANTASIA"),
            1, 2),
        &TF_DevolucaoDigitacaoPedido::CODIGO_ENTIDADE_REPRESENTANTEExit);
}

// Only customers linked to the order's agent are listed, so the agent has to be set first: without
// CODIGO_REPRESENTANTE the comparison is with NULL and the list is empty.
void TF_DevolucaoDigitacaoPedido::B_ClienteClick()
{
    db::Query& p = Pedido();
    // When orders are typed by region, the customer must also belong to the order's region.
    const QString daRegiao =
        vFiltro_digitacao_pedido == QLatin1String("R")
            ? QStringLiteral(" AND C.SEQUENCIAL_REGIAO_VENDA = ") +
                  Numero(p.FieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->Value())
            : QString();
    Escolhe(
        "CODIGO_ENTIDADE_CLIENTE",
        Pesquisa(
            QStringLiteral(
                R"(SELECT E.CODIGO_ENTIDADE "Código", C.NOME_FANTAZIA "Fantasia", C.RAZAO_SOCIAL "Razão Social",
       C.CGC "CNPJ"
  FROM TARVO_FIN.CLIENTE C
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE
  JOIN TARVO_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE
 WHERE CR.CODIGO_REPRESENTANTE = )") +
                Numero(p.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value()) + daRegiao +
                QStringLiteral(" ORDER BY C.NOME_FANTAZIA"),
            1, 2),
        &TF_DevolucaoDigitacaoPedido::CODIGO_ENTIDADE_CLIENTEExit);
}

// The categories come from the agent, the customer or both, as vFiltroCategoriaVenda says. Each
// source supplies its rows with a rank and a default flag, and the outer query merges them into
// one sorted list. A category restricted by company appears only if it is linked to the order's
// company.
void TF_DevolucaoDigitacaoPedido::B_CategoriaClick()
{
    db::Query& p = Pedido();
    // The %1 stays open until the switch fills in the rank. That works after the key is appended
    // because Numero yields only a number or NULL, never another placeholder.
    const QString agente =
        QStringLiteral("SELECT A.SEQUENCIAL_CATEGORIA_PEDIDO CAT, %1 ORIGEM, NVL(A.PADRAO, 0) PADRAO "
                       "FROM TARVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE A WHERE A.CODIGO_REPRESENTANTE = ") +
        Numero(p.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value());
    const QString cliente =
        QStringLiteral("SELECT L.SEQUENCIAL_CATEGORIA_PEDIDO CAT, %1 ORIGEM, NVL(L.PADRAO, 0) PADRAO "
                       "FROM TARVO_VEN.CATEGORIA_PEDIDO_CLIENTE L WHERE L.CODIGO_CLIENTE = ") +
        Numero(p.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value());
    // The sort key is ORIGEM * 2 - PADRAO: the first source's default gets 1, its other categories
    // 2, the second source's default 3 and the rest 4. UNION ALL may bring the same category
    // twice. GROUP BY with MIN then keeps one row at its best rank, so one that is plain for the
    // agent (2) and default for the customer (3) sorts as 2 under filter 2.
    QString origens;
    switch (vFiltroCategoriaVenda) {
    case 0:
        origens = agente.arg(1);
        break;
    case 1:
        origens = cliente.arg(1);
        break;
    case 2:
        origens = agente.arg(1) + QStringLiteral(" UNION ALL ") + cliente.arg(2);
        break;
    // Takes 3, the customer's before the agent's, and any other value as well.
    default:
        origens = cliente.arg(1) + QStringLiteral(" UNION ALL ") + agente.arg(2);
        break;
    }
    // Default categories first, within the order of their sources.
    Escolhe("SEQUENCIAL_CATEGORIA_PEDIDO",
            Pesquisa(QStringLiteral(R"(SELECT C.SEQUENCIAL_CATEGORIA_PEDIDO "Código", C.DESCRICAO "Descrição"
  FROM TARVO_VEN.CATEGORIA_PEDIDO C
  JOIN (SELECT CAT, MIN(ORIGEM * 2 - PADRAO) ORDEM FROM ()") +
                         origens +
                         QStringLiteral(R"() GROUP BY CAT) O ON O.CAT = C.SEQUENCIAL_CATEGORIA_PEDIDO
 WHERE NVL(C.PERMISSAO_EMPRESA, 0) = 0 OR EXISTS (SELECT 1 FROM TARVO_VEN.CATEGORIA_PEDIDO_EMPRESA M
        WHERE M.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO AND M.CODIGO_EMPRESA = )") +
                         Numero(p.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()) +
                         QStringLiteral(")\n ORDER BY O.ORDEM, C.DESCRICAO"),
                     1, 2),
            &TF_DevolucaoDigitacaoPedido::SEQUENCIAL_CATEGORIA_PEDIDOExit);
}

// Offers the tables that are not cancelled and are linked to the order's agent.
void TF_DevolucaoDigitacaoPedido::B_TabelaClick()
{
    db::Query& p = Pedido();
    // Where each company keeps its own tables, the list is narrowed to the order's company.
    // NUMERO_TABELAExit passes the same setting and company to its checks.
    const QString daEmpresa = tabela_preco_descentralizada == 1
                                  ? QStringLiteral(" AND T.CODIGO_EMPRESA = ") +
                                        Numero(p.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value())
                                  : QString();
    Escolhe("NUMERO_TABELA",
            Pesquisa(QStringLiteral(R"(SELECT T.NUMERO_TABELA "Código", T.DESCRICAO "Descrição"
  FROM TARVO_VEN.TABELA_PRECO T
  JOIN TARVO_VEN.TABELA_PRECO_REPRESENTANTE R ON R.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
 WHERE NVL(T.CANCELADA, 0) = 0 AND R.CODIGO_REPRESENTANTE = )") +
                         Numero(p.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value()) + daEmpresa +
                         QStringLiteral(" ORDER BY T.DESCRICAO"),
                     1, 2),
            &TF_DevolucaoDigitacaoPedido::NUMERO_TABELAExit);
}

// Payment conditions hang on the customer's situation and not on the customer directly: the joins
// go from the customer to its situation and on to the conditions allowed for it. Without a
// customer in the order nothing is listed.
void TF_DevolucaoDigitacaoPedido::B_CondicaoClick()
{
    Escolhe("CODIGO_CONDICAO_PAGAMENTO",
            Pesquisa(QStringLiteral(R"(SELECT CP.CODIGO_CONDICAO_PAGAMENTO "Código", CP.DESCRICAO "Descrição"
  FROM TARVO_VEN.CONDICAO_PAGAMENTO CP
  JOIN TARVO_FIN.CONDICAO_SITUACAO S ON S.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO
  JOIN TARVO_FIN.CLIENTE C ON C.SEQUENCIAL_SITUACAO_CLIENTE = S.SEQUENCIAL_SITUACAO_CLIENTE
 WHERE C.CODIGO_CLIENTE = )") +
                         Numero(Pedido().FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value()) +
                         QStringLiteral(" ORDER BY CP.DESCRICAO"),
                     1, 2),
            &TF_DevolucaoDigitacaoPedido::CODIGO_CONDICAO_PAGAMENTOExit);
}

// The customer's exit decides the source through especie_pagamento_cliente: a customer with
// species of its own is offered those, any other the agent's. The species' exit reads the same
// flag, so list and check agree.
void TF_DevolucaoDigitacaoPedido::B_EspecieClick()
{
    db::Query& p = Pedido();
    // This fragment carries its own alias and WHERE, since it is placed inside the IN subquery
    // below, which only adds the closing bracket.
    const QString origem =
        especie_pagamento_cliente
            ? QStringLiteral("TARVO_FIN.ESPECIE_COBRANCA_CLIENTE O WHERE O.CODIGO_CLIENTE = ") +
                  Numero(p.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value())
            : QStringLiteral("TARVO_FIN.ESPECIE_COBRANCA_REPRES O WHERE O.CODIGO_REPRESENTANTE = ") +
                  Numero(p.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value());
    Escolhe("ID_ESPECIE_COBRANCA",
            Pesquisa(QStringLiteral(R"(SELECT E.ID_ESPECIE_COBRANCA "Código", E.DESCRICAO "Descrição",
       DECODE(E.TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'AV', 'À Vista', E.TIPO) "Tipo"
  FROM TARVO_FIN.ESPECIE_COBRANCA E
 WHERE E.ID_ESPECIE_COBRANCA IN (SELECT O.ID_ESPECIE_COBRANCA FROM )") +
                         origem + QStringLiteral(") ORDER BY E.DESCRICAO"),
                     1, 2),
            &TF_DevolucaoDigitacaoPedido::ID_ESPECIE_COBRANCAExit);
}

// Lists only the sections linked to the order's customer, the same link by which the exit finds
// the section and its price table.
void TF_DevolucaoDigitacaoPedido::B_SecaoClick()
{
    Escolhe("ID_SECAO_COMERCIAL",
            Pesquisa(QStringLiteral(R"(SELECT S.ID_SECAO_COMERCIAL "Código", SC.DESCRICAO "Descrição"
  FROM TARVO_VEN.SECAO_COMERCIAL_CLIENTE S
  JOIN TARVO_VEN.SECAO_COMERCIAL SC ON SC.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL
 WHERE S.CODIGO_CLIENTE = )") +
                         Numero(Pedido().FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value()) +
                         QStringLiteral(" ORDER BY SC.DESCRICAO"),
                     1, 2),
            &TF_DevolucaoDigitacaoPedido::ID_SECAO_COMERCIALExit);
}

// Only teams the user belongs to are offered, and the exit accepts a typed code under the same
// condition.
void TF_DevolucaoDigitacaoPedido::B_EquipeClick()
{
    Escolhe("CODIGO_EQUIPE_VENDA",
            Pesquisa(QStringLiteral(R"(SELECT E.CODIGO_EQUIPE_VENDA "Código", E.DESCRICAO "Descrição"
  FROM TARVO_VEN.EQUIPE_VENDA E
  JOIN TARVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA
 WHERE U.USERNAME = USER
 ORDER BY E.DESCRICAO)"),
                     1, 2),
            &TF_DevolucaoDigitacaoPedido::CODIGO_EQUIPE_VENDAExit);
}

// --- exits ----------------------------------------------------------------------------------

void TF_DevolucaoDigitacaoPedido::CODIGO_EMPRESAExit()
{
    // This exit only refreshes the company's name beside the code. It refuses nothing and does not
    // ask SaidaAtiva, so it runs whenever the field is left.
    db::Query& p = Pedido();
    p.FieldByName(QStringLiteral("RAZAO_SOCIAL"))->Value = BuscaCampo(
        QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_EMPRESA"),
        QString(), p.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
}

void TF_DevolucaoDigitacaoPedido::SEQUENCIAL_REGIAO_VENDAExit()
{
    db::Query& p = Pedido();
    const QVariant regiao = p.FieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->Value();
    // The name is looked up first but written only at the end, once the region has passed the
    // check on the user's rights.
    const QVariant nome =
        Valor(QStringLiteral("SELECT NOME FROM TARVO_FIN.REGIAO_VENDA WHERE SEQUENCIAL_REGIAO_VENDA = :R"),
              {{QStringLiteral("R"), regiao}});
    // An empty region passes without the check. For a user without the right to see all orders, a
    // count of 0 means the region is not linked to that user.
    if (configuracao.visualizarPedidos == 0 && !Vazio(regiao) &&
        Valor(
            QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.REGIAO_USUARIO WHERE SEQUENCIAL_REGIAO_VENDA = :R "
                           "AND USUARIO = USER"),
            {{QStringLiteral("R"), regiao}})
                .toInt() == 0) {
        // Not one of the user's regions: back to the field, as typed, without a name.
        p.FieldByName(QStringLiteral("REGIAO_VENDA"))->Clear();
        FocaSePuder(DBEdit_Regiao);
        // Without the throw, the method would go on to write the name just cleared back beside a
        // region the user may not use.
        throw platform::Abort();
    }
    p.FieldByName(QStringLiteral("REGIAO_VENDA"))->Value = nome;
}

void TF_DevolucaoDigitacaoPedido::CODIGO_ENTIDADE_REPRESENTANTEExit()
{
    if (!SaidaAtiva("CODIGO_ENTIDADE_REPRESENTANTE"))
        return;
    db::Query& p = Pedido();
    // Translates the party code in the field into the agent's own code and fetches the name and
    // order form shown or stored with it.
    const auto agente = ConsultaComParametros(
        QStringLiteral(
            "SELECT R.CODIGO_REPRESENTANTE, R.NOME_FANTASIA, R.VENDA_PADRAO FROM TARVO_FIN.REPRESENTANTE R "
            "JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE WHERE E.CODIGO_ENTIDADE = :P"),
        {{QStringLiteral("P"), p.FieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"))->Value()}});
    // Stays null for an unknown party. In the team check below a null matches no row, so the count
    // is 0 and the code is refused there.
    const QVariant representante =
        agente->IsEmpty() ? QVariant() : agente->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value();
    // By sales team, the agent must share a team with the user, and with the order's own team when
    // one is given. Otherwise it is enough here that the agent exists. Both branches must leave by
    // Recusa when no agent was found, because the lines after them read the agent's row.
    if (vFiltro_digitacao_pedido == QLatin1String("E")) {
        const QVariant equipe = p.FieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA"))->Value();
        // :Q is null when no team was typed, which makes its condition true for every team of the
        // user. With a code given, only a link through that very team counts.
        if (Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.EQUIPE_VENDA_REPRESENTANTE M JOIN "
                                 "TARVO_VEN.EQUIPE_VENDA_USUARIO U "
                                 "ON U.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA JOIN TARVO_VEN.EQUIPE_VENDA Q ON "
                                 "Q.ID_EQUIPE_VENDA = "
                                 "M.ID_EQUIPE_VENDA WHERE M.CODIGO_REPRESENTANTE = :R AND U.USERNAME = USER "
                                 "AND (:Q IS NULL OR Q.CODIGO_EQUIPE_VENDA = :Q)"),
                  {{QStringLiteral("R"), representante},
                   {QStringLiteral("Q"), Vazio(equipe) ? QVariant() : QVariant(equipe.toString())}})
                .toInt() == 0)
            Recusa(kAgenteEquipe);
    } else if (agente->IsEmpty()) {
        Recusa(QStringLiteral("Agente não cadastrado!"));
    }
    // The checks on post take the agent's own code: it follows the party typed, whatever the filter.
    p.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value = representante;
    p.FieldByName(QStringLiteral("NOME_FANTASIA_REPRESENTANTE"))->Value =
        agente->FieldByName(QStringLiteral("NOME_FANTASIA"))->Value();
    // The order's form follows the agent's usual one, so changing the agent replaces what was
    // there.
    p.FieldByName(QStringLiteral("FORMA_PEDIDO"))->Value =
        agente->FieldByName(QStringLiteral("VENDA_PADRAO"))->Value();
    // Comes after the agent's code is in the record, as the discounts allowed depend on the
    // order's agent and customer.
    Visualiza_Descontos();
}

// Checks the customer first and fills the order afterwards. No derived field is written until all
// checks have passed, so a refusal leaves the previous CODIGO_CLIENTE and name in place. Then come
// the suggestions for price table, payment condition and species, each made only when its field is
// still empty.
void TF_DevolucaoDigitacaoPedido::CODIGO_ENTIDADE_CLIENTEExit()
{
    if (!SaidaAtiva("CODIGO_ENTIDADE_CLIENTE"))
        return;
    db::Query& p = Pedido();
    // Q_Cliente has to be reopened before anything is read from it, or the checks below would
    // judge the customer it held before.
    AbreCliente();
    if (Q_Cliente->IsEmpty())
        Recusa(QStringLiteral("Cliente não cadastrado!"));
    const QVariant cliente = Q_Cliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
    const QVariant representante = p.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value();
    // An order for the same customer on the same day is only a question: answering yes continues
    // with the checks, and any other answer stops the exit.
    if (devolucao::PedidoNoDia(cliente) &&
        ui::MessageDlg(devolucao::kMesmoDia, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        throw platform::Abort();
    if (devolucao::ClienteBloqueado(cliente))
        Recusa(devolucao::kBloqueado);
    // Compared with the agent already in the record, so the agent must be entered before the
    // customer.
    if (!devolucao::ClienteDoRepresentante(cliente, representante))
        Recusa(devolucao::kOutroRepresentante);
    p.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value = cliente;
    p.FieldByName(QStringLiteral("NOME_FANTASIA_CLIENTE"))->Value =
        Q_Cliente->FieldByName(QStringLiteral("NOME_FANTAZIA"))->Value();
    p.FieldByName(QStringLiteral("TABELA_CLIENTE"))->Value =
        Q_Cliente->FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->Value();
    // The discounts need the customer's code, written just above. Called any earlier, they would
    // be worked out for the previous customer.
    Visualiza_Descontos();
    AbreCredito();

    // The customer's own table, when it has no sections and the order no table yet, and locked.
    const bool secoes = Q_Cliente->FieldByName(QStringLiteral("TEM_SECAO"))->AsInteger() > 0;
    // With sections, the price table comes from the section chosen later, in
    // ID_SECAO_COMERCIALExit, so none is suggested here. A table already in the order is kept.
    if (!secoes && Vazio(p.FieldByName(QStringLiteral("NUMERO_TABELA"))->Value())) {
        const auto tabela = ConsultaComParametros(
            QStringLiteral("SELECT T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO FROM "
                           "TARVO_VEN.TABELA_PRECO T "
                           "WHERE T.SEQUENCIAL_TABELA_PRECO = :T AND NVL(T.CANCELADA, 0) = 0"),
            {{QStringLiteral("T"),
              Q_Cliente->FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->Value()}});
        // A customer without a table, or whose table is cancelled, gives no row, and the field is
        // then left open for the user to fill.
        if (!tabela->IsEmpty()) {
            p.FieldByName(QStringLiteral("NUMERO_TABELA"))->Value =
                tabela->FieldByName(QStringLiteral("NUMERO_TABELA"))->Value();
            p.FieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO"))->Value =
                tabela->FieldByName(QStringLiteral("DESCRICAO"))->Value();
            TabelaTravada(true);
        } else {
            TabelaTravada(false);
        }
    }
    // The only condition the customer's situation allows.
    if (Vazio(p.FieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"))->Value())) {
        const auto condicoes = ConsultaComParametros(
            QStringLiteral(
                "SELECT CP.SEQUENCIAL_CONDICAO_PAGAMENTO, CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO "
                "FROM TARVO_VEN.CONDICAO_PAGAMENTO CP JOIN TARVO_FIN.CONDICAO_SITUACAO S ON "
                "S.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO JOIN TARVO_FIN.CLIENTE C "
                "ON "
                "C.SEQUENCIAL_SITUACAO_CLIENTE = S.SEQUENCIAL_SITUACAO_CLIENTE WHERE C.CODIGO_CLIENTE = :C"),
            {{QStringLiteral("C"), cliente}});
        if (condicoes->RecordCount() == 1) {
            for (const char* nome : {"SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_CONDICAO_PAGAMENTO"})
                p.FieldByName(QLatin1String(nome))->Value =
                    condicoes->FieldByName(QLatin1String(nome))->Value();
            p.FieldByName(QStringLiteral("DESCRICAO_CONDICAO_PAGAMENTO"))->Value =
                condicoes->FieldByName(QStringLiteral("DESCRICAO"))->Value();
        }
    }
    // The customer's own species, and its only default one.
    if (Vazio(p.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->Value())) {
        // The sort on the second column puts default species first, and NVL counts a null flag as
        // not default.
        const auto especies = ConsultaComParametros(
            QStringLiteral(
                "SELECT O.ID_ESPECIE_COBRANCA, NVL(O.PADRAO, 0) PADRAO, E.DESCRICAO FROM "
                "TARVO_FIN.ESPECIE_COBRANCA_CLIENTE O LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA E ON "
                "E.ID_ESPECIE_COBRANCA = O.ID_ESPECIE_COBRANCA WHERE O.CODIGO_CLIENTE = :C ORDER BY 2 DESC"),
            {{QStringLiteral("C"), cliente}});
        // Any row at all makes the customer's own list the valid one, for both the search and the
        // exit of the species. The flag is worked out only here, while the order has no species
        // yet.
        especie_pagamento_cliente = !especies->IsEmpty();
        int padroes = 0;
        for (especies->First(); !especies->Eof(); especies->Next())
            padroes += especies->FieldByName(QStringLiteral("PADRAO"))->AsInteger() == 1 ? 1 : 0;
        // The count left the cursor at the end, so it goes back to the first row, which holds the
        // default. Flags of 1, 0, 0 give a count of 1 and that row is used; 1, 1, 0 give 2 and
        // nothing is chosen.
        especies->First();
        if (padroes == 1) {
            p.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->Value =
                especies->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->Value();
            p.FieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"))->Value =
                especies->FieldByName(QStringLiteral("DESCRICAO"))->Value();
        }
    }
    Contexto();
    // Goes to the section when its panel is shown and the field is enabled, because the section
    // may set the price table; otherwise straight to the category.
    if (Panel_Secao->isVisible() && DBEdit_Secao->isEnabled())
        FocaSePuder(DBEdit_Secao);
    else
        FocaSePuder(DBEdit_Categoria);
}

void TF_DevolucaoDigitacaoPedido::SEQUENCIAL_CATEGORIA_PEDIDOExit()
{
    if (!SaidaAtiva("SEQUENCIAL_CATEGORIA_PEDIDO"))
        return;
    db::Query& p = Pedido();
    const QVariant categoria = p.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value();
    // The category is judged with the same filter, agent, customer and company that the search
    // uses, so those fields should be filled in before it.
    if (!devolucao::CategoriaValida(categoria, vFiltroCategoriaVenda,
                                    p.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value(),
                                    p.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value(),
                                    p.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()))
        Recusa(devolucao::kCategoriaCampo);
    p.FieldByName(QStringLiteral("DESCRICAO_CATEGORIA"))->Value =
        BuscaCampo(QStringLiteral("TARVO_VEN.CATEGORIA_PEDIDO"), QStringLiteral("DESCRICAO"),
                   QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QString(), categoria);
}

void TF_DevolucaoDigitacaoPedido::NUMERO_TABELAExit()
{
    if (!SaidaAtiva("NUMERO_TABELA"))
        return;
    db::Query& p = Pedido();
    const bool porEmpresa = tabela_preco_descentralizada == 1;
    const QVariant empresa = p.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    // Users type the table's number, but the order also stores its sequential. The company takes
    // part in the lookup only where tables are kept per company.
    const QVariant tabela = devolucao::SequencialTabela(
        p.FieldByName(QStringLiteral("NUMERO_TABELA"))->Value(), porEmpresa, empresa);
    if (!devolucao::TabelaDoRepresentante(
            tabela, p.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value(), porEmpresa, empresa))
        Recusa(devolucao::kTabela);
    // Written only after the agent's right to the table is confirmed, so a refused number leaves
    // the previous sequential and description unchanged.
    p.FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->Value = tabela;
    p.FieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO"))->Value =
        BuscaCampo(QStringLiteral("TARVO_VEN.TABELA_PRECO"), QStringLiteral("DESCRICAO"),
                   QStringLiteral("SEQUENCIAL_TABELA_PRECO"), QString(), tabela);
}

void TF_DevolucaoDigitacaoPedido::CODIGO_CONDICAO_PAGAMENTOExit()
{
    db::Query& p = Pedido();
    const QVariant codigo = p.FieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"))->Value();
    // Only an empty code skips this exit. Unlike the exits that ask SaidaAtiva, it checks the
    // condition again even when the record was not changed.
    if (Vazio(codigo))
        return;
    const QVariant condicao = devolucao::SequencialCondicao(codigo);
    // What the customer's situation allows is tested by the condition's sequential, not by the
    // code typed, hence the translation first.
    if (!devolucao::CondicaoPermitida(p.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value(), condicao))
        Recusa(devolucao::kCondicao);
    p.FieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->Value = condicao;
    p.FieldByName(QStringLiteral("DESCRICAO_CONDICAO_PAGAMENTO"))->Value =
        BuscaCampo(QStringLiteral("TARVO_VEN.CONDICAO_PAGAMENTO"), QStringLiteral("DESCRICAO"),
                   QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), QString(), condicao);
}

void TF_DevolucaoDigitacaoPedido::ID_ESPECIE_COBRANCAExit()
{
    if (!SaidaAtiva("ID_ESPECIE_COBRANCA"))
        return;
    db::Query& p = Pedido();
    const QVariant especie = p.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->Value();
    // The species is checked against the customer's list or the agent's, never both, and each has
    // its own refusal text.
    if (especie_pagamento_cliente) {
        if (!devolucao::EspecieDoCliente(p.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value(), especie))
            Recusa(devolucao::kEspecieCliente);
    } else if (!devolucao::EspecieDoRepresentante(
                   p.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value(), especie)) {
        Recusa(devolucao::kEspecieAgente);
    }
    p.FieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"))->Value =
        BuscaCampo(QStringLiteral("TARVO_FIN.ESPECIE_COBRANCA"), QStringLiteral("DESCRICAO"),
                   QStringLiteral("ID_ESPECIE_COBRANCA"), QString(), especie);
}

void TF_DevolucaoDigitacaoPedido::ID_SECAO_COMERCIALExit()
{
    db::Query& p = Pedido();
    // The left join keeps a section that has no price table: it comes back with its description
    // and null table columns. Binding the customer too means a section of another customer is not
    // found.
    const auto secao = ConsultaComParametros(
        QStringLiteral(
            "SELECT SC.DESCRICAO, T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA FROM "
            "TARVO_VEN.SECAO_COMERCIAL_CLIENTE S JOIN TARVO_VEN.SECAO_COMERCIAL SC ON SC.ID_SECAO_COMERCIAL "
            "= "
            "S.ID_SECAO_COMERCIAL LEFT JOIN TARVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = "
            "S.SEQUENCIAL_TABELA_PRECO WHERE S.CODIGO_CLIENTE = :C AND S.ID_SECAO_COMERCIAL = :S"),
        {{QStringLiteral("C"), p.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value()},
         {QStringLiteral("S"), p.FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"))->Value()}});
    p.FieldByName(QStringLiteral("DESCRICAO_SECAO_COMERCIAL"))->Value =
        secao->IsEmpty() ? QVariant() : secao->FieldByName(QStringLiteral("DESCRICAO"))->Value();
    // A section not linked to the customer loses its description but leaves the order's price
    // table alone.
    if (secao->IsEmpty())
        return;
    // The section's table replaces whatever the order had, including an empty one when the section
    // has none.
    p.FieldByName(QStringLiteral("NUMERO_TABELA"))->Value =
        secao->FieldByName(QStringLiteral("NUMERO_TABELA"))->Value();
    p.FieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO"))->Value =
        secao->FieldByName(QStringLiteral("DESCRICAO_TABELA"))->Value();
}

void TF_DevolucaoDigitacaoPedido::CODIGO_EQUIPE_VENDAExit()
{
    db::Query& p = Pedido();
    const QVariant codigo = p.FieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA"))->Value();
    // Finds the team only among those of the session's user. The code is bound as text, as in the
    // agent's check.
    const auto equipe = ConsultaComParametros(
        QStringLiteral("SELECT E.ID_EQUIPE_VENDA, E.DESCRICAO FROM TARVO_VEN.EQUIPE_VENDA E JOIN "
                       "TARVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA WHERE "
                       "U.USERNAME = USER "
                       "AND E.CODIGO_EQUIPE_VENDA = :Q"),
        {{QStringLiteral("Q"), codigo.toString()}});
    // An unknown team, or one the user is not in, is not refused: the id and description become
    // null while the typed code stays. The agent search relies on this id and lists nobody until a
    // valid team is given.
    p.FieldByName(QStringLiteral("ID_EQUIPE_VENDA"))->Value =
        equipe->IsEmpty() ? QVariant() : equipe->FieldByName(QStringLiteral("ID_EQUIPE_VENDA"))->Value();
    p.FieldByName(QStringLiteral("DESCRICAO_EQUIPE_VENDA"))->Value =
        equipe->IsEmpty() ? QVariant() : equipe->FieldByName(QStringLiteral("DESCRICAO"))->Value();
}
