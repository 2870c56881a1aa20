/*
 * Loads one bank account with its agency and bank into the object, or empties it. The fields
 * describe one account or none, since a completed load either sets all of them or goes through
 * limpaDados.
 */
#include "receivables/TContaCorrente.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

void TContaCorrente::carregaDados(double sequencial)
{
    auto q = ConsultaComParametros(
        QStringLiteral(" SELECT cc.numero_conta ,cc.nome ,a.codigo_banco ,b.nome nomeBanco ,a.codigo_agencia "
                       ",a.nome nomeAgencia ,cc.sequencial_conta_corrente FROM tarvo_fin.conta_corrente cc "
                       ",tarvo_fin.agencia a ,tarvo_fin.banco b WHERE cc.sequencial_agencia = a.sequencial_agencia "
                       "AND a.codigo_banco = b.codigo_banco AND cc.sequencial_conta_corrente = "
                       ":sequencial_conta_corrente "),
        {{QStringLiteral("sequencial_conta_corrente"), sequencial}});
    // The joins are inner, so an account whose agency or bank row is missing ends here too.
    // Clearing keeps the previous account's data from standing after a load that found nothing.
    if (q->IsEmpty()) {
        limpaDados();
        return;
    }
    sequencialContaCorrente = sequencial;
    m_numeroConta = q->FieldByName(QStringLiteral("numero_conta"))->AsFloat();
    m_codigoBanco = q->FieldByName(QStringLiteral("codigo_banco"))->AsFloat();
    m_descricaoConta = q->FieldByName(QStringLiteral("nome"))->AsString();
    m_nomeBanco = q->FieldByName(QStringLiteral("nomeBanco"))->AsString();
    m_codigoAgencia = q->FieldByName(QStringLiteral("codigo_agencia"))->AsString();
    m_nomeAgencia = q->FieldByName(QStringLiteral("nomeAgencia"))->AsString();
}

void TContaCorrente::limpaDados()
{
    // A key of 0 is the state without an account, the same as in a new object.
    sequencialContaCorrente = 0;
    m_numeroConta = 0;
    m_codigoBanco = 0;
    m_descricaoConta.clear();
    m_nomeBanco.clear();
    m_codigoAgencia.clear();
    m_nomeAgencia.clear();
}
