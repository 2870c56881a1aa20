/*
 * Answers small yes/no and lookup questions about register rows, each with one parameterised query
 * on Data_Base. The plain lookups share valorPorChave and return an empty or zero value when no
 * row matches. The category and permission checks talk to the user themselves, and the permission
 * check stops the caller by raising.
 */
#include "framework/VerificacoesCadastro.h"

#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <memory>

namespace {

std::unique_ptr<db::Query> consulta(const QString& sql)
{
    auto q = std::make_unique<db::Query>();
    q->DatabaseName = QStringLiteral("Data_Base");
    q->SQL = sql;
    return q;
}

// The first column of the one-row query with a single numeric key bound; null when no row.
QVariant valorPorChave(const QString& sql, const QString& parametro, double chave)
{
    auto q = consulta(sql);
    q->ParamByName(parametro)->AsFloat = chave;
    q->Open();
    // The value is read out before the query object is destroyed at return.
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}

} // namespace

bool CategoriaPedidoAtiva(double sequencialCategoriaPedido)
{
    // Zero stands for no category chosen, so it passes without a query or a message.
    if (sequencialCategoriaPedido == 0)
        return true;
    auto q = consulta(QStringLiteral("SELECT Ativa FROM TARVO_VEN.categoria_pedido "
                                     "WHERE sequencial_categoria_pedido = :sequencial_categoria_pedido"));
    q->ParamByName(QStringLiteral("sequencial_categoria_pedido"))->AsFloat = sequencialCategoriaPedido;
    q->Open();
    if (q->IsEmpty()) {
        ui::MessageBox(QStringLiteral("Categoria não cadastrada!"), QStringLiteral("Atenção"),
                       ui::MB_ICONWARNING);
        return false;
    }
    if (q->Fields(0)->AsInteger() == 0) {
        ui::MessageBox(QStringLiteral("Atenção! Esta categoria está desativada!"), QStringLiteral("Atenção"),
                       ui::MB_ICONERROR);
        return false;
    }
    return true;
}

int EntidadeAtiva(double idEntidade)
{
    // A missing row gives a null value, which toInt turns into 0, so an unknown entity reads the
    // same as an inactive one.
    return valorPorChave(
               QStringLiteral("SELECT nvl(ativa,0) FROM TARVO_VEN.entidade WHERE id_entidade = :id_entidade"),
               QStringLiteral("id_entidade"), idEntidade)
        .toInt();
}

QString RetornaRamoAtividade(double codigoEmpresa)
{
    return valorPorChave(
               QStringLiteral(
                   "SELECT RAMO_ATIVIDADE FROM TARVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :codigo_empresa"),
               QStringLiteral("codigo_empresa"), codigoEmpresa)
        .toString();
}

QString RetornaRegiaoCliente(double codigoCliente)
{
    // Two steps: the client gives the state, and the state gives the region code. An unknown
    // client and a blank state both end in an empty string, before the second query.
    const QString uf = valorPorChave(QStringLiteral("SELECT trim(uf) FROM TARVO_FIN.cliente "
                                                    "WHERE codigo_cliente = :codigo_cliente"),
                                     QStringLiteral("codigo_cliente"), codigoCliente)
                           .toString();
    if (uf.isEmpty())
        return QString();
    auto q = consulta(QStringLiteral("SELECT codigo_regiao_uf FROM TARVO_MAT.estado WHERE uf = :uf"));
    q->ParamByName(QStringLiteral("uf"))->AsString = uf;
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}

void VerificaPermissaoManifestarCTe()
{
    // The row is found by the database session's own user name. A null permission counts as 1,
    // allowed, but a user with no employee row falls through to the warning.
    auto q = consulta(QStringLiteral("Select nvl(cte_permitir_faturar,1) cte_permitir_faturar "
                                     "from TARVO_RH.FUNCIONARIO where username = TRIM(User) "));
    q->Open();
    if (!q->IsEmpty() && q->Fields(0)->AsInteger() != 0)
        return;
    ui::MessageDlg(
        QStringLiteral("O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de Funcionário aba "
                       "\"Permissões\" sub-aba \"CTe\". Por Favor Verifique!"),
        ui::mtWarning, {ui::mbOK});
    // Raising, rather than returning a flag, stops the caller's remaining steps without it having
    // to test anything.
    throw platform::Abort();
}
