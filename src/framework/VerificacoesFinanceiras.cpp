/*
 * Decides whether a bank slip may be printed and fetches values that database packages compute.
 * The checks are layered: the invoice check picks titles and passes each to the title check, which
 * passes the title's account and species to the homologation check. A refusal shows its warning at
 * the level that found it, and the upper levels only combine the results. The package wrappers
 * bind their arguments and return 0 or an empty string when no row comes back.
 */
#include "framework/VerificacoesFinanceiras.h"

#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <cmath>
#include <memory>

namespace {

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

std::unique_ptr<db::Query> consulta(const QString& sql)
{
    auto q = std::make_unique<db::Query>();
    q->DatabaseName = QStringLiteral("Data_Base");
    q->SQL = sql;
    return q;
}

} // namespace

bool VerificaHomologacaoBoleto(const QString& conta, bool avisar, double sequencialContaCorrente,
                               double idEspecieCobranca)
{
    auto q = consulta(QStringLiteral(R"(SELECT versao_patch, homologado, chave_boleto
  FROM TARVO_FIN.homologacao_boleto
 WHERE id_especie_cobranca = :id_especie_cobranca
   AND sequencial_conta_corrente = :sequencial_conta_corrente)"));
    q->ParamByName(QStringLiteral("id_especie_cobranca"))->AsFloat = idEspecieCobranca;
    q->ParamByName(QStringLiteral("sequencial_conta_corrente"))->AsFloat = sequencialContaCorrente;
    q->Open();
    // The existence of a row is the whole test; the selected columns are not looked at.
    if (!q->IsEmpty())
        return true;
    // The species arrives as a double, so it is rounded to an integer and padded to five digits: 7
    // is shown as 00007. Only the fixed "%1" goes through arg, so a percent sign in the account
    // text is left alone.
    if (avisar) {
        // The version placeholder has no version text in this system: it is left empty.
        QString texto =
            QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta ") + conta +
            QStringLiteral(", espécie de cobrança ") +
            QStringLiteral("%1").arg(qint64(std::llround(idEspecieCobranca)), 5, 10, QLatin1Char('0')) +
            QStringLiteral(" #VERSAO_SISTEMA") +
            QStringLiteral(" e não será possível a emissão do boleto, por favor, contacte o administrador "
                           "do sistema!");
        texto.replace(QStringLiteral("#VERSAO_SISTEMA"), QString());
        ui::MessageBox(texto, kAdvertencia, ui::MB_ICONWARNING);
    }
    return false;
}

bool VerificaHomologacaoBoletoTitulo(double sequencialTituloReceber)
{
    // The account is the first one present among the title's correspondent account, its own
    // account and its bank's account. The join to conta_corrente repeats the same NVL chain, so
    // the number shown in a warning belongs to the account being checked; change both together.
    auto titulo = consulta(QStringLiteral(R"(SELECT t.id_especie_cobranca,
       NVL(t.seq_conta_correspondente, NVL(t.sequencial_conta_corrente, b.sequencial_conta_corrente)) conta,
       c.numero_conta || '-' || c.digito numero_conta
  FROM TARVO_FIN.titulo_receber t
  LEFT JOIN TARVO_FIN.banco b ON b.codigo_banco = t.codigo_banco
  LEFT JOIN TARVO_FIN.conta_corrente c
    ON c.sequencial_conta_corrente = NVL(t.seq_conta_correspondente, NVL(t.sequencial_conta_corrente, b.sequencial_conta_corrente))
 WHERE t.sequencial_titulo_receber = :sequencial_titulo_receber)"));
    titulo->ParamByName(QStringLiteral("sequencial_titulo_receber"))->AsFloat = sequencialTituloReceber;
    titulo->Open();
    // An unknown title is refused without a message.
    if (titulo->IsEmpty())
        return false;
    // The homologation comes first and has already warned on failure, so the invoice is not
    // queried and the user sees one message per title.
    if (!VerificaHomologacaoBoleto(titulo->FieldByName(QStringLiteral("numero_conta"))->AsString, true,
                                   titulo->FieldByName(QStringLiteral("conta"))->AsFloat,
                                   titulo->FieldByName(QStringLiteral("id_especie_cobranca"))->AsFloat))
        return false;

    auto nota = consulta(QStringLiteral(R"(SELECT nf.situacao, nf.forma_emissao
  FROM TARVO_FIN.relacionamento_titulo_receber r
  JOIN TARVO_MAT.nota_saida ns ON ns.sequencial_nota_saida = r.sequencial_nota_saida
  JOIN TARVO_NFE.nota_fiscal nf ON nf.id_nota_fiscal = ns.id_nota_fiscal
 WHERE r.sequencial_titulo_receber = :sequencial_titulo_receber)"));
    nota->ParamByName(QStringLiteral("sequencial_titulo_receber"))->AsFloat = sequencialTituloReceber;
    nota->Open();
    // A title with no linked electronic invoice has nothing to wait for, so it passes just like
    // one whose invoice is in situation "A".
    if (nota->IsEmpty() || nota->FieldByName(QStringLiteral("situacao"))->AsString() == QLatin1String("A"))
        return true;
    // A contingency emission may print before transmission; a normal one may not.
    if (nota->FieldByName(QStringLiteral("forma_emissao"))->AsInteger() != 1)
        return true;
    ui::MessageBox(QStringLiteral("ATENÇÃO: o boleto só poderá ser impresso após a transmissão da nota !"),
                   kAdvertencia, ui::MB_ICONWARNING);
    return false;
}

bool VerificaHomologacaoBoletoNota(double sequencialNotaSaida)
{
    // Titles sharing a species and account would give the same homologation answer, so the
    // lowest-numbered title stands for each pair. If 101 and 102 share a pair and 103 has another,
    // the query returns 101 and 103.
    auto q = consulta(
        QStringLiteral(R"(SELECT /*PRG# 4405*/ MIN(t.sequencial_titulo_receber) sequencial_titulo_receber
  FROM TARVO_FIN.titulo_receber t
  JOIN TARVO_FIN.relacionamento_titulo_receber r ON r.sequencial_titulo_receber = t.sequencial_titulo_receber
  LEFT JOIN TARVO_FIN.banco b ON b.codigo_banco = t.codigo_banco
 WHERE r.sequencial_nota_saida = :sequencial_nota_saida
 GROUP BY t.id_especie_cobranca,
          NVL(t.seq_conta_correspondente, NVL(t.sequencial_conta_corrente, b.sequencial_conta_corrente))
 ORDER BY 1)"));
    q->ParamByName(QStringLiteral("sequencial_nota_saida"))->AsFloat = sequencialNotaSaida;
    q->Open();
    // Starting from true means an invoice without titles passes.
    bool homologado = true;
    // The call stands left of && on purpose: with the operands swapped, the first failure would
    // skip the remaining titles and their warnings. If 101 fails and 103 passes, both are checked
    // and the result is false.
    for (q->First(); !q->Eof(); q->Next())
        homologado = VerificaHomologacaoBoletoTitulo(q->Fields(0)->AsFloat) && homologado;
    return homologado;
}

int VerificaLiberacaoVencimento(const QString& numeroTitulo, const QString& usuarioLiberado,
                                double codigoEmpresa, double codigoFornecedor, const QDate& dataVencimento)
{
    // The decision is made inside the database package; its number is passed back unchanged.
    auto q = consulta(QStringLiteral(
        "SELECT TARVO_FIN.PKG_TITULO_PAGAR.LiberacaoVencimentoPagar(:codigo_empresa, :codigo_fornecedor, "
        ":numero_titulo, :usuario_liberado, :data_vencimento) liberado FROM DUAL"));
    q->ParamByName(QStringLiteral("codigo_empresa"))->AsFloat = codigoEmpresa;
    q->ParamByName(QStringLiteral("codigo_fornecedor"))->AsFloat = codigoFornecedor;
    q->ParamByName(QStringLiteral("numero_titulo"))->AsString = numeroTitulo;
    q->ParamByName(QStringLiteral("usuario_liberado"))->AsString = usuarioLiberado;
    // The parameter takes a date and time, so the due date is sent as the start of its day.
    q->ParamByName(QStringLiteral("data_vencimento"))->AsDateTime = dataVencimento.startOfDay();
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields(0)->AsInteger();
}

QString FormataNumeroTitulo(const QString& numeroTitulo, const QString& separador, const QString& formato,
                            double codigoEmpresa, double parcela)
{
    // The FROM table only supplies the row on which the function runs; if it is empty, the result
    // is an empty string.
    auto q = consulta(
        QStringLiteral("SELECT TARVO_FIN.PKG_TITULO_RECEBER.formatanumerotituloreceber(:codigo_empresa, "
                       ":numero_titulo, :parcela, "
                       ":separador, :formato) numero_titulo FROM TARVO.config_TARVO"));
    q->ParamByName(QStringLiteral("codigo_empresa"))->AsFloat = codigoEmpresa;
    q->ParamByName(QStringLiteral("numero_titulo"))->AsString = numeroTitulo;
    q->ParamByName(QStringLiteral("parcela"))->AsFloat = parcela;
    q->ParamByName(QStringLiteral("separador"))->AsString = separador;
    q->ParamByName(QStringLiteral("formato"))->AsString = formato;
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}
