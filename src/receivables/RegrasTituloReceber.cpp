/*
 * Checks a receivable title's parties, its emission date, its cost head and the refund limit of an
 * advance. The refusal functions return the message to show, with an empty text for accepted,
 * whereas the other checks return a bool. The refund check takes two steps: LeRessarcimento reads
 * the advance's figures, and RecusaRessarcimento judges them against the title's value without
 * touching the database.
 */
#include "receivables/RegrasTituloReceber.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "framework/VerificacoesCadastro.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"

namespace receivables {

namespace {

const char* nomeParte(Parte parte)
{
    switch (parte) {
    case Parte::Cliente:
        return "Cliente";
    case Parte::Cedente:
        return "Cedente";
    case Parte::Emitente:
        return "Emitente";
    case Parte::Agente:
        return "Agente";
    }
    return "";
}

QString data(const QDate& d)
{
    return db::FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime(d, QTime(0, 0)));
}

} // namespace

QString MensagemParteInativa(Parte parte)
{
    return QStringLiteral("Atenção! Esse %1 encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")
        .arg(QLatin1String(nomeParte(parte)));
}

bool ParteAtiva(Parte parte, const QVariant& codigo)
{
    // Only Agente has a table of its own here; Cliente, Cedente and Emitente are all looked up in
    // CLIENTE.
    const QString sql = parte == Parte::Agente
                            ? QStringLiteral("SELECT /*PRG #4049*/ ID_ENTIDADE FROM TARVO_FIN.REPRESENTANTE "
                                             "WHERE CODIGO_REPRESENTANTE = :codigo")
                            : QStringLiteral("SELECT /*PRG #4049*/ ID_ENTIDADE FROM TARVO_FIN.CLIENTE "
                                             "WHERE CODIGO_CLIENTE = :codigo");
    auto q = ConsultaComParametros(sql, {{QStringLiteral("codigo"), codigo}});
    // An unknown code is answered just like a row without an entity, before EntidadeAtiva is
    // asked.
    if (q->IsEmpty() || q->Fields(0)->IsNull())
        return false;
    return EntidadeAtiva(q->Fields(0)->AsFloat()) == 1;
}

RessarcimentoAdiantamento LeRessarcimento(const QVariant& adiantamento, const QVariant& titulo)
{
    // X comes from DUAL and so is one row, with NVL turning missing sums into 0; the advance alone
    // decides whether a row comes back. The title being edited is left out of the refunds, because
    // RecusaRessarcimento adds its new value and the stored one would count twice. A null title
    // becomes 0, since a comparison with NULL would drop every refund from the sum.
    auto q = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4049*/ X.VALOR_PAGO, X.TOTAL_TITULO,
       ROUND(X.VALOR_PAGO + X.TOTAL_TITULO, 2) VALOR_TOTAL, AF.DATA_CRIACAO, AF.VALOR_ADIANTAMENTO
  FROM TARVO_FIN.ADIANTAMENTO_FORNECEDOR AF
  JOIN (SELECT ROUND(NVL((SELECT SUM(VN.VALOR_PAGO)
                            FROM TARVO_MAT.VENCIMENTOS_NOTA VN
                            JOIN TARVO_FIN.ADIANTAMENTO_FORNECEDOR A
                              ON A.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR
                           WHERE A.ID_ADIANTAMENTO_FORNECEDOR = :adiantamento), 0), 2) VALOR_PAGO,
               ROUND(NVL((SELECT SUM(T.VALOR)
                            FROM TARVO_FIN.ADIANTAMENTO_RESARCIMENTO R
                            JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
                           WHERE R.ID_ADIANTAMENTO_FORNECEDOR = :adiantamento
                             AND R.SEQUENCIAL_TITULO_RECEBER <> :titulo), 0), 2) TOTAL_TITULO
          FROM DUAL) X ON 1 = 1
 WHERE AF.ID_ADIANTAMENTO_FORNECEDOR = :adiantamento)"),
                                   {{QStringLiteral("adiantamento"), adiantamento},
                                    {QStringLiteral("titulo"), titulo.isNull() ? QVariant(0) : titulo}});
    RessarcimentoAdiantamento r;
    if (q->IsEmpty())
        return r;
    r.existe = true;
    r.valorPago = q->FieldByName(QStringLiteral("VALOR_PAGO"))->AsFloat();
    r.totalTitulo = q->FieldByName(QStringLiteral("TOTAL_TITULO"))->AsFloat();
    r.valorTotal = q->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat();
    r.dataCriacao = q->FieldByName(QStringLiteral("DATA_CRIACAO"))->AsDateTime().date();
    r.valorAdiantamento = q->FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"))->AsFloat();
    return r;
}

QString RecusaRessarcimento(const RessarcimentoAdiantamento& r, double valorTitulo, bool telaAdiantamento)
{
    // Both sides are rounded to cents so that binary fractions cannot push an exact fit over the
    // limit. With an advance of 1000, 300 paid and 500 in other refunds, a title of 200 gives 200
    // + 800 = 1000 and passes, while 200.01 is refused. An advance that was not found sets no
    // limit.
    if (!r.existe || ArredondaValor(2, valorTitulo + r.valorTotal) <= ArredondaValor(2, r.valorAdiantamento))
        return QString();
    const QString formato = QStringLiteral("####0.00");
    // The first sum shown is the refunds with this title, 700.01 in that example; the 300.00 paid
    // is named apart, though the limit is tested on both together.
    QString texto = QStringLiteral("A somatória dos ressarcimentos: ") +
                    db::FormatFloat(formato, valorTitulo + r.totalTitulo) + QStringLiteral(" com valor compensado :") +
                    db::FormatFloat(formato, r.valorPago) + QStringLiteral(", ultrapassa o valor do adiantamento:") +
                    db::FormatFloat(formato, r.valorAdiantamento) + QStringLiteral(". Por Favor, verifique!");
    if (!telaAdiantamento)
        texto = QStringLiteral("Este título pertence a um Adiantamento de Fornecedores do dia ") + data(r.dataCriacao) +
                u'.' + texto;
    return texto;
}

QString RecusaDataEmissao(const QDate& emissao, int dias, const QDate& hoje)
{
    // Both ends are allowed: with dias 5 and today the 10th, the 5th to the 10th pass, and dias 0
    // leaves only today.
    const QDate inicio = hoje.addDays(-dias);
    if (emissao.isValid() && emissao >= inicio && emissao <= hoje)
        return QString();
    return QStringLiteral("Data de Emissão não permitida!") + u'\r' + QStringLiteral(" Informe uma data entre ") +
           data(inicio) + QStringLiteral(" e ") + data(hoje);
}

bool EmpenhoValidoNaEmpresa(const QString& marca, const QVariant& empenho, const QVariant& empresa)
{
    // The tag becomes part of the statement text through arg, while the two codes are bound. The
    // account's company may be the given one or one for which FILIAL lists the given one as
    // CODIGO_EMPRESA_FILIAL.
    auto conta = ConsultaComParametros(QStringLiteral(R"(SELECT %1 COUNT(*)
  FROM TARVO_GER.EMPENHO E
  JOIN TARVO_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO
 WHERE E.CODIGO_EMPENHO = :codigo_empenho
   AND E.ATIVO = 1
   AND E.TIPO_EMPENHO_FINANCEIRO = 1
   AND TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0
   AND (CC.CODIGO_EMPRESA = :codigo_empresa
        OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL FI
                                  WHERE FI.CODIGO_EMPRESA_FILIAL = :codigo_empresa)))")
                                           .arg(marca),
                                       {{QStringLiteral("codigo_empenho"), empenho},
                                        {QStringLiteral("codigo_empresa"), empresa}});
    // COUNT(*) returns one row even when nothing matches, so the first field can be read without
    // an IsEmpty test.
    return conta->Fields(0)->AsInteger() != 0;
}

} // namespace receivables
