/*
 * Decides whether a cost row of a payable title may stand, and brings its cost object and history
 * id in line with the head's account. The small rules answer with a value, a limit or a refusal
 * text, while VerificaCustoTituloPagar runs eight checks in order and stops at the first refusal
 * with a dialog and an Abort. The parameter unificado equal to 1 selects the unified chart of
 * accounts; otherwise the classic head and object links are used. Checks 6 and 8 write to the row,
 * so the later checks see what the earlier ones changed.
 */
#include "payables/RegrasCustoTituloPagar.h"

#include "framework/RotinasBanco.h"
#include "framework/VerificacoesFinanceiras.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpression>

namespace {

// Two decimals, which is the precision at which ConfereRateio compares.
const char* const kFormatoRateio = "##,###,###,##0.00";

// Shows the message before throwing, and does not return: the checks rely on this and have no
// return after a refusal.
[[noreturn]] void recusa(const QString& texto, ui::MsgDlgType tipo)
{
    ui::MessageDlg(texto, tipo, {ui::mbOK});
    throw platform::Abort();
}

// Reads the first column of the first row, and gives 0 when there is no row. Parameters the
// statement does not name are dropped first, so one map can serve several statements.
int conta(const QString& sql, const QVariantMap& parametros)
{
    auto q = ConsultaComParametros(sql, ParametrosUsados(sql, parametros));
    return q->IsEmpty() ? 0 : q->Fields(0)->AsInteger();
}

// In SQL a comparison with null matches no row, whereas 0 can meet an NVL(..., 0) on the other
// side, as check 2 needs for a head without a cost object.
QVariant zeroSeNulo(const QVariant& v)
{
    return v.isNull() ? QVariant(0) : v;
}

} // namespace

QVariantMap ParametrosUsados(const QString& sql, const QVariantMap& parametros)
{
    QVariantMap usados;
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) {
        // The word boundary keeps codigo_empresa from matching :codigo_empresa_local, because the
        // underscore counts as part of the word. Given the three parameters of
        // VerificaCustoTituloPagar, a statement that names only :codigo_empenho gets a map of one
        // entry.
        const QRegularExpression nome(QStringLiteral(":%1\\b").arg(QRegularExpression::escape(it.key())),
                                      QRegularExpression::CaseInsensitiveOption);
        if (nome.match(sql).hasMatch())
            usados.insert(it.key(), it.value());
    }
    return usados;
}

// --- the head's ledger account -------------------------------------------------------------------

QString SqlContaContabilEmpenho(const QString& marca)
{
    // The left joins keep an account without objects, whose count is then 0. The object's code and
    // description are filled only when exactly one is linked. An account with two objects and a
    // null POSSUI_CENTRO_CUSTO gives 1, 2 and a null object. The account may belong to the company
    // itself or to the company that has it as a branch. The marker replaces %1 right after SELECT.
    return QStringLiteral(R"(SELECT %1 C.CONTA CODIGO_EMPENHO,
       NVL(MAX(C.POSSUI_CENTRO_CUSTO), CASE WHEN COUNT(CO.CODIGO_OBJETO_CUSTO) > 0 THEN 1 ELSE 0 END) POSSUI_CENTRO_CUSTO,
       COUNT(CO.CODIGO_OBJETO_CUSTO) POSSUI_OBJETO_CUSTO,
       CASE WHEN COUNT(CO.CODIGO_OBJETO_CUSTO) = 1 THEN MAX(CO.CODIGO_OBJETO_CUSTO) END CODIGO_OBJETO_CUSTO,
       C.CODIGO_CONTA_CONTABIL,
       C.CONTA,
       CASE WHEN COUNT(CO.CODIGO_OBJETO_CUSTO) = 1 THEN MAX(O.DESCRICAO) END DESCRICAO
  FROM TARVO_FIS.CONTA_CONTABIL C
  LEFT JOIN TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO ON CO.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL
  LEFT JOIN TARVO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = CO.CODIGO_OBJETO_CUSTO
 WHERE C.CONTA = :codigo_empenho
   AND (C.CODIGO_EMPRESA = :codigo_empresa
        OR C.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL FI
                                 WHERE FI.CODIGO_EMPRESA_FILIAL = :codigo_empresa))
 GROUP BY C.CODIGO_CONTA_CONTABIL, C.CONTA
 ORDER BY C.CODIGO_CONTA_CONTABIL)")
        .arg(marca);
}

ContaContabilEmpenho ContaContabilDe(const db::Query& q)
{
    ContaContabilEmpenho c;
    // A closed or empty query gives the default account with existe unset, so callers need not
    // test the query themselves.
    if (!q.Active() || q.IsEmpty())
        return c;
    auto campo = [&q](const char* nome) { return q.FieldByName(QLatin1String(nome)); };
    // Only the current row is read; when several accounts match, that is the one with the lowest
    // CODIGO_CONTA_CONTABIL, by the statement's order.
    c.existe = true;
    c.possuiCentroCusto = campo("POSSUI_CENTRO_CUSTO")->AsInteger();
    c.possuiObjetoCusto = campo("POSSUI_OBJETO_CUSTO")->AsInteger();
    c.codigoObjetoCusto = campo("CODIGO_OBJETO_CUSTO")->Value();
    c.codigoContaContabil = campo("CODIGO_CONTA_CONTABIL")->Value();
    c.conta = campo("CONTA")->Value();
    c.descricao = campo("DESCRICAO")->Value();
    return c;
}

ContaContabilEmpenho LeContaContabilEmpenho(const QVariant& empenho, const QVariant& empresa)
{
    // Null codes are bound as 0, so a row without a head still runs the query and normally ends in
    // the default account.
    auto q = ConsultaComParametros(SqlContaContabilEmpenho(QStringLiteral("/*PRG #4046*/")),
                                   {{QStringLiteral("codigo_empenho"), zeroSeNulo(empenho)},
                                    {QStringLiteral("codigo_empresa"), zeroSeNulo(empresa)}});
    return ContaContabilDe(*q);
}

ObjetoDaConta RegraObjetoConta(const ContaContabilEmpenho& conta)
{
    // With POSSUI_CENTRO_CUSTO 1, one linked object gives Fixo, and none or three give Livre. With
    // 0 the result is Nenhum whatever the number of objects.
    if (conta.possuiCentroCusto == 1 && conta.possuiObjetoCusto == 1)
        return ObjetoDaConta::Fixo;
    if (conta.possuiCentroCusto != 0)
        return ObjetoDaConta::Livre;
    return ObjetoDaConta::Nenhum;
}

// --- the total ----------------------------------------------------------------------------------

QString ConfereRateio(double valorTitulo, double somaCustos)
{
    const QString formato = QString::fromLatin1(kFormatoRateio);
    // Comparing the formatted texts hides binary residue: 0.1 + 0.2 differs from 0.3 as a double,
    // yet both are written with the same two decimals. The message shows these same texts, so it
    // cannot display two equal amounts.
    const QString soma = db::FormatFloat(formato, somaCustos);
    const QString valor = db::FormatFloat(formato, valorTitulo);
    if (soma == valor)
        return QString();
    return QStringLiteral("O total do rateio custo ( ") + soma + QStringLiteral(" ) não confere com o ") +
           QStringLiteral("\r\n") + QStringLiteral("valor do título ( ") + valor + QStringLiteral(" ) !");
}

// --- who may change the rows -----------------------------------------------------------------------

QString RecusaDistribuicao(AcaoDistribuicao acao, const DireitosDistribuicao& direitos, bool aprovacaoPagamento,
                           const QString& situacaoAprovacao, const QString& origem)
{
    // Indexed by the enum's numeric value, so the words must keep the order of AcaoDistribuicao.
    static const char* const palavras[] = {"adicionar", "alterar", "excluir"};
    const QString palavra = QLatin1String(palavras[static_cast<int>(acao)]);
    // This one right governs adding, changing and deleting alike, and a null refuses just as 0
    // does.
    if (direitos.permiteExcluirDistribFin.isNull() || direitos.permiteExcluirDistribFin.toInt() == 0)
        return QStringLiteral("Usuário não possui permissão para ") + palavra +
               QStringLiteral(" a Distribuição Financeira !");
    const bool aprovado = situacaoAprovacao == QLatin1String("A") || situacaoAprovacao == QLatin1String("V");
    // The second right matters only when payment approval is in use, the title stands at "A" or
    // "V" and its origin is not "P".
    if (!aprovacaoPagamento || !aprovado || origem == QLatin1String("P"))
        return QString();
    // Here a null lets the change pass and only an explicit 0 refuses, the opposite of the first
    // right.
    if (!direitos.alterarDistribuicao.isNull() && direitos.alterarDistribuicao.toInt() == 0)
        return QStringLiteral("Usuário não possui permissão para ") + palavra +
               QStringLiteral(" a Distribuição Financeira de Títulos Aprovados ou Vistados !");
    return QString();
}

// --- the minimum term ------------------------------------------------------------------------------

int LimiteDiasVencimento(int minimoEmpresa, bool baixado, const QVariant& minimoEmpenho)
{
    // The head's minimum, when present and not negative, replaces the company's, even if smaller
    // and even for a title already baixado. A company minimum of 5 gives 5 with a null or -1 for
    // the head, 0 with a head's 0, and 0 when baixado; a head's 10 gives 10 in either state.
    int limite = baixado ? 0 : minimoEmpresa;
    if (!minimoEmpenho.isNull() && minimoEmpenho.toInt() >= 0)
        limite = minimoEmpenho.toInt();
    return limite;
}

// --- the entry invoice's hold ------------------------------------------------------------------------

bool CustoPresoNotaEntrada(const db::Query& titulo)
{
    const QVariant nota = titulo.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value();
    // Both the invoice key and origin "M" are needed, so other titles are answered without a
    // query.
    if (nota.isNull() || titulo.FieldByName(QStringLiteral("ORIGEM"))->AsString() != QLatin1String("M"))
        return false;
    // TRUNC drops the time of day, so an invoice entered on the start day itself is already held.
    // Without a start date in the configuration no invoice is held.
    return conta(QStringLiteral(R"(SELECT /*PRG #4046*/ COUNT(*)
  FROM TARVO_MAT.NOTA_ENTRADA N, TARVO.CONFIG_TARVO C
 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada
   AND N.ORIGEM = 'M'
   AND C.DATA_SISTEMA_CUSTO_NE IS NOT NULL
   AND N.DATA_ENTRADA IS NOT NULL
   AND TRUNC(N.DATA_ENTRADA) >= TRUNC(C.DATA_SISTEMA_CUSTO_NE))"),
                 {{QStringLiteral("sequencial_nota_entrada"), nota}}) > 0;
}

QString MensagemCustoPresoNotaEntrada()
{
    return QStringLiteral("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados "
                          "de Notas de Entrada, é necessário ajustar a Distribuição Financeira da Nota!");
}

// --- the checks of a row -------------------------------------------------------------------------------

void VerificaCustoTituloPagar(db::Query& custo, const db::Query& titulo, int unificado)
{
    auto linha = [&custo](const char* nome) { return custo.FieldByName(QLatin1String(nome)); };
    auto doTitulo = [&titulo](const char* nome) { return titulo.FieldByName(QLatin1String(nome)); };
    const QVariant empenho = zeroSeNulo(linha("CODIGO_EMPENHO")->Value());
    const QVariant empresa = zeroSeNulo(doTitulo("CODIGO_EMPRESA")->Value());
    // Taken once, before check 6 can write or clear the object; checks 1 and 3 use it for the
    // object as the user left it.
    const bool temObjeto = !linha("CODIGO_OBJETO_CUSTO")->IsNull();
    // A lambda and not a stored value, because check 6 may rewrite the column and its next query
    // has to see the new code.
    auto objeto = [&] { return zeroSeNulo(linha("CODIGO_OBJETO_CUSTO")->Value()); };
    const ContaContabilEmpenho contaEmpenho =
        unificado == 1 ? LeContaContabilEmpenho(empenho, empresa) : ContaContabilEmpenho();
    // With none or one linked object the unified sides of checks 1 to 3 run no query; check 6 then
    // settles the object.
    const bool variosObjetos = contaEmpenho.possuiObjetoCusto > 1;
    const QVariant codigoConta = zeroSeNulo(contaEmpenho.codigoContaContabil);

    // What the user reaches: classic through the heads' objects, unified through the account's.
    const QString alcanceClassico = QStringLiteral(R"(SELECT /*PRG #4046*/ COUNT(*)
  FROM TARVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF
  JOIN TARVO_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = OCF.ID_FUNCIONARIO
  JOIN TARVO_GER.EMPENHO_CONTA EC ON EC.ID_OBJETO_CUSTO = OCF.ID_OBJETO_CUSTO
  JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO
 WHERE F.USERNAME = USER AND EC.CODIGO_EMPRESA = :codigo_empresa AND EC.CODIGO_EMPENHO = :codigo_empenho)");
    // USER is the database login, so both statements count for the session's own user. This one
    // also asks for an active object, which the classic one does not.
    const QString alcanceUnificado = QStringLiteral(R"(SELECT /*PRG #4046*/ COUNT(*)
  FROM TARVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF
  JOIN TARVO_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = OCF.ID_FUNCIONARIO
  JOIN TARVO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = OCF.ID_OBJETO_CUSTO
  JOIN TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO ON CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO
 WHERE F.USERNAME = USER AND O.ATIVO = 1 AND CO.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil)");
    // Can be appended to either statement because both use the alias OCF and end inside their
    // WHERE clause; the leading blank keeps the words apart.
    const QString doObjeto = QStringLiteral(" AND OCF.ID_OBJETO_CUSTO = :codigo_objeto_custo");
    const QVariantMap parametros{{QStringLiteral("codigo_empresa"), empresa},
                                 {QStringLiteral("codigo_empenho"), empenho},
                                 {QStringLiteral("codigo_conta_contabil"), codigoConta}};
    // Copies the shared map and adds the object as it is at the moment of the call, 0 when empty.
    auto comObjeto = [&] {
        QVariantMap p = parametros;
        p.insert(QStringLiteral("codigo_objeto_custo"), objeto());
        return p;
    };

    // 1
    if (BuscaValorConfig(QStringLiteral("CALCULO_FATURAMENTO")).toString() != QLatin1String("METODO_C")) {
        // Each side first counts whether the user reaches the account or head at all, then whether
        // he reaches it through the chosen object, and this order decides which message appears.
        // METODO_C skips both counts, but check 3 still requires the user's link to the object.
        if (unificado == 1) {
            if (variosObjetos && conta(alcanceUnificado, parametros) == 0)
                recusa(QStringLiteral("Conta Contábil Inexistente ou não permitida para o usuário!"), ui::mtWarning);
            if (temObjeto && variosObjetos && conta(alcanceUnificado + doObjeto, comObjeto()) == 0)
                recusa(QStringLiteral("Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado "
                                      "para a conta, verifique no Plano de Contas Unificado, aba Objeto Custo!"),
                       ui::mtWarning);
        } else {
            if (conta(alcanceClassico, parametros) == 0)
                recusa(QStringLiteral("Empenho Inexistente ou não permitido para o usuário!"), ui::mtWarning);
            if (temObjeto && conta(alcanceClassico + doObjeto, comObjeto()) == 0)
                recusa(QStringLiteral("Objeto Custo Inexistente ou não permitido para o usuário!"), ui::mtWarning);
        }
    }
    // 2
    if (unificado == 1) {
        // An empty object is looked up as 0, so with several linked objects the row passes without
        // one only if the account is linked to an object coded 0.
        if (variosObjetos && conta(QStringLiteral(R"(SELECT /*PRG #4046*/ COUNT(*)
  FROM TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO
 WHERE CO.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil AND CO.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo)"),
                                   comObjeto()) == 0)
            recusa(QStringLiteral("Conta Contábil não cadastrada ou não permitida para o objeto de custo!"),
                   ui::mtWarning);
    } else if (conta(QStringLiteral(R"(SELECT /*PRG #4046*/ COUNT(*)
  FROM TARVO_GER.EMPENHO_CONTA EC
  JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO
 WHERE EC.CODIGO_EMPENHO = :codigo_empenho AND EC.CODIGO_EMPRESA = :codigo_empresa
   AND NVL(EC.ID_OBJETO_CUSTO, 0) = :codigo_objeto_custo
   AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1)"),
                     comObjeto()) == 0) {
        // Reached when no link of the head in this company has the row's object. A row without an
        // object needs a link whose object is null or 0, and the head must be active and have
        // TIPO_EMPENHO_FINANCEIRO 1.
        recusa(QStringLiteral("Empenho não cadastrado ou não permitido para o objeto de custo!"), ui::mtWarning);
    }
    // 3
    if (temObjeto && (unificado != 1 || variosObjetos)) {
        // The condition refers to alias O of the statement below, tying the object to the account
        // or to the head and company. Together they ask for an active object, linked to the user,
        // that this very destination accepts.
        const QString ligacao =
            unificado == 1
                ? QStringLiteral(" AND EXISTS (SELECT 1 FROM TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
                                 " WHERE CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                                 " AND CO.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil)")
                : QStringLiteral(" AND EXISTS (SELECT 1 FROM TARVO_GER.EMPENHO_CONTA EC"
                                 " WHERE EC.ID_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                                 " AND EC.CODIGO_EMPENHO = :codigo_empenho AND EC.CODIGO_EMPRESA = :codigo_empresa)");
        if (conta(QStringLiteral(R"(SELECT /*PRG #4046*/ COUNT(*)
  FROM TARVO_GER.OBJETO_CUSTO O
  JOIN TARVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.ID_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO
  JOIN TARVO_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = OCF.ID_FUNCIONARIO
 WHERE F.USERNAME = USER AND O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo)") +
                      ligacao,
                  comObjeto()) == 0)
            recusa(QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!"), ui::mtWarning);
    }
    // 4
    const QString grupoDespesa = QStringLiteral(R"(SELECT /*PRG #4046*/ COUNT(*)
  FROM TARVO_GER.EMPENHO E
  JOIN TARVO_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO
 WHERE E.CODIGO_EMPENHO = :codigo_empenho AND G.TIPO IN ('D', 'I'))");
    // Applies in both modes. The inner join means that a head without a group counts 0 and is
    // refused too.
    if (conta(grupoDespesa, parametros) == 0)
        recusa(QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"),
               ui::mtError);
    // 5
    {
        // The subtraction of truncated dates gives whole days: issued on the 10th and due on the
        // 15th is 5. The company's minimum is looked up by CODIGO_EMPRESA_LOCAL, while the head's,
        // below, goes by CODIGO_EMPRESA.
        auto prazo = ConsultaComParametros(
            QStringLiteral(R"(SELECT /*PRG #4046*/ dias_minimo_vencimento,
       (trunc(:data_vencimento) - trunc(:data_emissao)) dias
  FROM TARVO_FIN.PARAMETROS WHERE codigo_empresa = :codigo_empresa_local)"),
            {{QStringLiteral("data_vencimento"), doTitulo("DATA_VENCIMENTO")->Value()},
             {QStringLiteral("data_emissao"), doTitulo("DATA_EMISSAO")->Value()},
             {QStringLiteral("codigo_empresa_local"), zeroSeNulo(doTitulo("CODIGO_EMPRESA_LOCAL")->Value())}});
        const int minimoEmpresa = prazo->IsEmpty() ? 0 : prazo->Fields(0)->AsInteger();
        const double dias = prazo->IsEmpty() ? 0 : prazo->Fields(1)->AsFloat();
        // MIN without GROUP BY returns one row even when nothing matches, so the field can be read
        // without testing for an empty result; the null then leaves the company's limit in force.
        const QString sqlEmpenho = QStringLiteral(R"(SELECT /*PRG #4046*/ MIN(E.dias_minimo_vencimento)
  FROM TARVO_FIN.PARAMETROS_EMPENHO E
  JOIN TARVO_FIN.PARAMETROS P ON P.id_parametro = E.id_parametro
 WHERE P.codigo_empresa = :codigo_empresa AND E.codigo_empenho = :codigo_empenho)");
        auto doEmpenho = ConsultaComParametros(sqlEmpenho, ParametrosUsados(sqlEmpenho, parametros));
        const int limite = LimiteDiasVencimento(minimoEmpresa, !doTitulo("DATA_BAIXA")->IsNull(),
                                                doEmpenho->Fields(0)->Value());
        // With a limit of 5, a term of 5 days passes and 4 needs a release. The release is looked
        // up only for a term that is too short, and 0 means there is none.
        if (limite > 0 && dias < limite &&
            VerificaLiberacaoVencimento(doTitulo("NUMERO_TITULO")->AsString(), RetornaUsuario().trimmed().toUpper(),
                                        doTitulo("CODIGO_EMPRESA")->AsFloat(),
                                        doTitulo("CODIGO_FORNECEDOR")->AsFloat(),
                                        doTitulo("DATA_VENCIMENTO")->AsDateTime().date()) == 0)
            recusa(QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(limite),
                   ui::mtInformation);
    }
    // 6
    if (unificado == 1) {
        // Must run before the two queries below and before check 7, which look at the object this
        // leaves in the row.
        switch (RegraObjetoConta(contaEmpenho)) {
        case ObjetoDaConta::Fixo:
            // Written only when different, so a row that already has the account's single object
            // is not touched.
            if (linha("CODIGO_OBJETO_CUSTO")->Value() != contaEmpenho.codigoObjetoCusto)
                linha("CODIGO_OBJETO_CUSTO")->Value = contaEmpenho.codigoObjetoCusto;
            break;
        case ObjetoDaConta::Livre:
            break;
        case ObjetoDaConta::Nenhum:
            if (!linha("CODIGO_OBJETO_CUSTO")->IsNull())
                linha("CODIGO_OBJETO_CUSTO")->Clear();
            // The description goes with the code, or the row would still show the text of an
            // object it no longer has.
            if (!linha("DESCRICAO_OBJETO_CUSTO")->IsNull())
                linha("DESCRICAO_OBJETO_CUSTO")->Clear();
            break;
        }
        // Tests the object after the switch, so even the one just taken from the account is
        // refused if it is inactive.
        if (contaEmpenho.possuiObjetoCusto >= 1 && conta(QStringLiteral(R"(SELECT /*PRG #4046*/ COUNT(*)
  FROM TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO
  JOIN TARVO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = CO.CODIGO_OBJETO_CUSTO
 WHERE CO.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil AND CO.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo
   AND O.ATIVO = 1)"),
                                                         comObjeto()) == 0)
            recusa(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "),
                   ui::mtError);
        // The account is matched by its number being equal to the head's code, in the company or
        // in the one that has it as a branch. It also has to be one for which POSSUI_FILHOS gives
        // 0, and the head must be active with a group of type D or I.
        if (!linha("CODIGO_EMPENHO")->IsNull() && conta(QStringLiteral(R"(SELECT /*PRG #4046*/ COUNT(*)
  FROM TARVO_GER.EMPENHO E
  JOIN TARVO_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO
  JOIN TARVO_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO
 WHERE E.CODIGO_EMPENHO = :codigo_empenho AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1
   AND G.TIPO IN ('D', 'I')
   AND (C.CODIGO_EMPRESA = :codigo_empresa
        OR C.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL FI
                                 WHERE FI.CODIGO_EMPRESA_FILIAL = :codigo_empresa))
   AND TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)"),
                                                        parametros) == 0)
            recusa(QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário "
                                  "configurá-la no cadastro de Plano de Contas! "),
                   ui::mtError);
    }
    // 7: the value, note and history stay the user's
    if (CustoPresoNotaEntrada(titulo)) {
        const bool inserindo = custo.State() == db::DataSetState::Insert;
        // Comparing with the old values lets an edit of the amount alone through. An object
        // rewritten by check 6 counts as a change of destination as well.
        const bool mudouDestino = linha("CODIGO_EMPENHO")->Value() != linha("CODIGO_EMPENHO")->OldValue() ||
                                  linha("CODIGO_OBJETO_CUSTO")->Value() != linha("CODIGO_OBJETO_CUSTO")->OldValue();
        if (inserindo || mudouDestino)
            recusa(MensagemCustoPresoNotaEntrada(), ui::mtError);
    }
    // 8
    const QVariant historico = linha("CODIGO_HISTORICO")->Value();
    // The id is derived from the code on each pass, so an id left from an earlier code is
    // replaced, and clearing the code clears the id. Being last, this runs only for a row no check
    // refused.
    const QVariant id =
        historico.isNull()
            ? QVariant()
            : BuscaCampo(QStringLiteral("TARVO_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"),
                         QStringLiteral("CODIGO_HISTORICO"), QString(), historico);
    if (linha("ID_HISTORICO")->Value() != id)
        linha("ID_HISTORICO")->Value = id;
}
