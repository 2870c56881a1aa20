/*
 * Finds, shows and searches the bank accounts a write-off may receive into. The lookup by number
 * and the search dialog both build their SQL around the same text and the same conditions, so for
 * one write-off type and company a number picked in the dialog also passes the lookup. The
 * lookup's result, or its absence, is what the label routine takes.
 */
#include "receivables/ContaRecebimento.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "receivables/BaixaRecebimento.h"

namespace receivables {

namespace {

// The text ends inside the WHERE, after a line break, so each caller can append further AND lines
// and its ORDER BY. The inner joins leave out an account whose agency or bank row is not found.
const char* const kSqlContas = R"(  FROM TARVO_FIN.CONTA_CORRENTE C
  JOIN TARVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA
  JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO
 WHERE C.Ativa = 'S'
   AND tarvo_fin.pkg_tipo_baixa.permissao_conta_corrente(:tipo_baixa, c.sequencial_conta_corrente) = 1
)";

// The accounts' conditions and their values.
QString Condicoes(int tipoBaixa, const QVariant& empresaLocal, QVariantMap& parametros)
{
    QString sql = QLatin1String(kSqlContas);
    parametros.insert(QStringLiteral("tipo_baixa"), tipoBaixa);
    // The clause and its :LOCAL value are added together, so the SQL does not name a parameter
    // without a value, nor the map hold one the SQL lacks. The clause relies on the alias C given
    // above.
    if (BuscaValorConfig(QStringLiteral("utiliza_empresa_local")).toInt() == 1) {
        sql += QStringLiteral("   AND ") + CondicaoEmpresaLocal() + u'\n';
        parametros.insert(QStringLiteral("LOCAL"), empresaLocal);
    }
    return sql;
}

} // namespace

std::optional<ContaRecebimento> LocalizaContaRecebimento(int tipoBaixa, const QString& numero,
                                                         const QVariant& empresaLocal)
{
    QVariantMap parametros{{QStringLiteral("NUMERO_CONTA"), numero.trimmed()}};
    // Building the text also fills parametros, so it must come before the query runs.
    const QString sql =
        QStringLiteral(R"(SELECT /*PRG #5155*/ C.SEQUENCIAL_CONTA_CORRENTE, C.NOME, B.CODIGO_BANCO,
       B.NOME NOME_BANCO, A.CODIGO_AGENCIA, A.NOME NOME_AGENCIA
)") + Condicoes(tipoBaixa, empresaLocal, parametros) +
        QStringLiteral("   AND C.NUMERO_CONTA = :NUMERO_CONTA\n ORDER BY C.SEQUENCIAL_CONTA_CORRENTE");
    // Should several accounts share the number, the ORDER BY makes the one with the lowest key the
    // row that is read.
    auto conta = ConsultaComParametros(sql, parametros);
    if (conta->IsEmpty())
        return std::nullopt;
    const auto texto = [&](const char* coluna) {
        return conta->FieldByName(QLatin1String(coluna))->AsString();
    };
    ContaRecebimento c;
    c.sequencial = conta->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat();
    c.nome = texto("NOME");
    c.codigoBanco = texto("CODIGO_BANCO");
    c.nomeBanco = texto("NOME_BANCO");
    c.codigoAgencia = texto("CODIGO_AGENCIA");
    c.nomeAgencia = texto("NOME_AGENCIA");
    return c;
}

void MostraContaRecebimento(const std::optional<ContaRecebimento>& conta,
                            const std::array<ui::Label*, 5>& rotulos)
{
    // The labels are matched by position, so callers must pass them in this order: name, bank
    // code, bank name, agency code, agency name. Without an account, five empty texts clear what
    // an earlier one left.
    const QStringList textos = conta ? QStringList{conta->nome, conta->codigoBanco, conta->nomeBanco,
                                                   conta->codigoAgencia, conta->nomeAgencia}
                                     : QStringList(5, QString());
    for (size_t i = 0; i < rotulos.size(); ++i)
        rotulos[i]->SetCaption(textos[int(i)]);
}

QVariant PesquisaContaRecebimento(int tipoBaixa, const QVariant& empresaLocal, bool comBanco)
{
    QVariantMap parametros;
    const QString sql =
        QStringLiteral(R"(SELECT /*PRG #5156*/ C.NUMERO_CONTA "Conta", C.NOME "Nome", A.NOME "Agência")") +
        (comBanco ? QStringLiteral(R"(, B.NOME "Banco")") : QString()) + u'\n' +
        Condicoes(tipoBaixa, empresaLocal, parametros) +
        QStringLiteral("   and c.nome like :WordSearch\n ORDER BY C.NOME");
    // No value for :WordSearch is put in parametros; it is left to the dialog.
    return AbrePesquisaGlobal(sql, 1, true, parametros);
}

} // namespace receivables
