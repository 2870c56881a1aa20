// The payment parts of an NF-e's TX2 text: the card transactions of the note's sales order, else
// the note's one payment by its payment code, and the intermediary of a sale through a
// marketplace. Payment codes the authority takes only from a technical note on stop the build
// before that date.
#include "edoc/NFeTX2.h"
#include "edoc/NFeTX2Sql.h"
#include "edoc/SituacaoNFe.h"
#include "edoc/TManagerEDoc.h"
#include "edoc/TextoTX2.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <QDate>

namespace edoc {

namespace {

// Before this date no intermediary technical note counts as in force.
const QDate kInicioIntermediador(2021, 1, 1);

const QString kCampoIntermediador = QStringLiteral("indIntermed_B25c");

// The payment code as the note gives it: the stored code; else an outgoing note's collection
// species, an entry note's "99" (other), and "90" (no payment) for a note that is not a normal one.
QString formaPagamento()
{
    return QStringLiteral("NVL(V.FORMA_PGTO_SEFAZ, CASE WHEN V.FINALIDADE <> 1 THEN '90' "
                          "WHEN V.TIPO_DOCUMENTO = 1 THEN DECODE(V.TIPO_ESPECIE_COBRANCA, 'AV', '01', 'CH', '02', "
                          "'CA', '05', 'CO', '15', '99') ELSE '99' END)");
}

QString sqlParteNFe()
{
    // The description goes with "99" (other) once the authority asks for it.
    return QStringLiteral(R"(SELECT P.TPAG AS "TPAG_YA02",
       CASE WHEN P.TPAG = '99' AND %1 THEN NVL(TRIM(P.DESCRICAO), 'Outros') END AS "XPAG_YA02A",
       CASE WHEN P.TPAG = '90' OR P.FINALIDADE <> 1 THEN '0.00'
            ELSE TO_CHAR(NVL(P.VALOR_TOTAL, 0), 'FM999999999999990.00') END AS "VPAG_YA03",
       CASE WHEN P.TIPO_DOCUMENTO = 1 AND (P.TPAG IN ('03', '04') OR :ENVIOU_B25C = '1') THEN '1' END
         AS "TPINTEGRA_YA04a",
       NULL AS "CNPJ_YA05", P.ID_NOTA
  FROM (SELECT %2 AS TPAG, V.DESC_MEIO_PAGAMENTO_SEFAZ AS DESCRICAO, V.FINALIDADE, V.VALOR_TOTAL,
               V.TIPO_DOCUMENTO, V.ID_NOTA
          FROM TARVO_NFE.VW_NFE2 V
         WHERE V.ID_NOTA = :id_nota_fiscal) P)")
        .arg(notaTecnicaEmVigor(QStringLiteral("2020.006"), QStringLiteral("1.20"), QStringLiteral(":EMPRESA"),
                                QStringLiteral(":MODELO_DOC")),
             formaPagamento());
}

QString sqlPagamentoCartao()
{
    // Each card authorisation of the note's sales order once, as the processor last confirmed it
    // paid or authorised; the payment institution is the one of the order's charge species. The
    // intermediary goes in its own part.
    return QStringLiteral(R"(SELECT '03' AS "TPAG_YA02", NULL AS "xPag_YA02a",
       TO_CHAR(NVL(H.VALOR, 0), 'FM999999999999990.00') AS "VPAG_YA03", '1' AS "TPINTEGRA_YA04A",
       TARVO.SO_NUMERO(API.CNPJ_INSTITUICAO_PAGAMENTO) AS "CNPJ_YA05",
       CASE WHEN TRIM(H.BANDEIRA) IS NOT NULL THEN
         DECODE(UPPER(TRIM(H.BANDEIRA)), 'VISA', '01', 'MASTER', '02', 'MASTERCARD', '02', 'AMEX', '03',
                'AMERICAN EXPRESS', '03', 'SOROCRED', '04', 'DINERS', '05', 'ELO', '06', 'HIPERCARD', '07',
                'HIPER', '07', 'AURA', '08', 'CABAL', '09', '99') END AS "TBAND_YA06",
       TRIM(H.CODIGO_AUTORIZACAO) AS "CAUT_YA07", NULL AS "VTROCO_YA09", NULL AS "CNPJ_YB02",
       NULL AS "idCadIntTran_YB02", H.ID_HISTORICO_TRANSACAO_CARTAO
  FROM TARVO_NFE.VW_NFE2 V
  JOIN TARVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = V.SEQUENCIAL_PEDIDO
  JOIN TARVO_VEN.HISTORICO_TRANSACAO_CARTAO H ON H.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = PE.ID_ESPECIE_COBRANCA
  LEFT JOIN TARVO_MAT.INTEGRACAO_API API ON API.ID_INTEGRACAO_API = EC.ID_INTEGRACAO_API
 WHERE V.ID_NOTA = :id_nota_fiscal AND H.OPERACAO = 'F' AND H.STATUS IN (2, 7)
   AND H.ID_HISTORICO_TRANSACAO_CARTAO =
       (SELECT MAX(X.ID_HISTORICO_TRANSACAO_CARTAO) FROM TARVO_VEN.HISTORICO_TRANSACAO_CARTAO X
         WHERE X.SEQUENCIAL_PEDIDO = H.SEQUENCIAL_PEDIDO AND X.OPERACAO = 'F' AND X.STATUS IN (2, 7)
           AND NVL(TRIM(X.CODIGO_AUTORIZACAO), ' ') = NVL(TRIM(H.CODIGO_AUTORIZACAO), ' '))
 ORDER BY H.ID_HISTORICO_TRANSACAO_CARTAO)");
}

// Payment codes 16 to 19 (deposit, instant payment, transfer, loyalty) stop the note before the
// technical note that brings them: the note goes back to typing and nothing is sent.
void confereMeioPagamento(const QString& codigo, const QDate& vigencia, bool antesDaVigencia,
                          const NotaPagamentos& nota, const QString& ambiente, const LogNFe& log)
{
    static const QStringList novos{QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18"),
                                   QStringLiteral("19")};
    if (!antesDaVigencia || !novos.contains(codigo.trimmed()))
        return;
    if (log)
        log(QString::fromUtf8("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a "
                              "partir do dia ") +
                vigencia.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" para o ambiente de ") +
                ambiente + QLatin1Char('.'),
            Qt::red);
    setarSituacaoNFeDigitacao(nota.idNota);
    throw platform::Abort();
}

void defineComuns(db::Query& q, const NotaPagamentos& nota, const QString& enviou, const QString& letra)
{
    q.Close();
    defineParametro(q, QStringLiteral("id_nota_fiscal"), nota.idNota);
    defineParametro(q, QStringLiteral("ENVIOU_B25C"), enviou);
    defineParametro(q, QStringLiteral("EMPRESA"), nota.empresa);
    defineParametro(q, QStringLiteral("MODELO_DOC"), nota.modelo);
    defineParametro(q, QStringLiteral("AMBIENTE"), letra);
}

} // namespace

ConsultasPagamentosNFe::ConsultasPagamentosNFe()
{
    vigencia.SQL = sqlVigenciaNotaTecnica() + QStringLiteral(", TRUNC(SYSDATE) AS HOJE FROM DUAL");
    cartoes.SQL = sqlPagamentoCartao();
    parte.SQL = sqlParteNFe();
    parteYB.SQL = QStringLiteral(R"(SELECT CASE WHEN :ENVIOU_B25C = '1' THEN TARVO.SO_NUMERO(:CNPJ_INTERMED) END AS "CNPJ_YB02",
       CASE WHEN :ENVIOU_B25C = '1' THEN TRIM(:ID_PERFIL) END AS "idCadIntTran_YB03", 1 AS CHAVE
  FROM DUAL)");
}

void escreverPagamentos(QStringList& texto, ConsultasPagamentosNFe& c, const NotaPagamentos& nota,
                        const QString& ambiente, const LogNFe& log)
{
    // The header's intermediary indicator, as the header wrote it.
    qsizetype linhaIntermediador = -1;
    QString enviou = QStringLiteral("0");
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QString& linha = texto.at(i);
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual > 0 && linha.left(igual).compare(kCampoIntermediador, Qt::CaseInsensitive) == 0) {
            linhaIntermediador = i;
            if (linha.mid(igual + 1).trimmed() == QLatin1String("1"))
                enviou = QStringLiteral("1");
            break;
        }
    }
    const QString letra = letraAmbiente(ambiente);

    c.vigencia.Close();
    c.vigencia.ParamByName(QStringLiteral("CODTECNICO"))->AsString = QStringLiteral("2020.006");
    c.vigencia.ParamByName(QStringLiteral("EMPRESA"))->AsInteger = nota.empresa;
    c.vigencia.ParamByName(QStringLiteral("MODELO_DOCUMENTO"))->AsString = nota.modelo;
    c.vigencia.ParamByName(QStringLiteral("VERSAO"))->AsFloat = 1;
    c.vigencia.ParamByName(QStringLiteral("AMBIENTE"))->AsString = letra;
    c.vigencia.Open();
    const db::Field* data = c.vigencia.FieldByName(QStringLiteral("DATA_VIGENCIA"));
    const QDate vigencia = data->IsNull() ? QDate() : data->AsDateTime().date();
    const QDate hoje = c.vigencia.FieldByName(QStringLiteral("HOJE"))->AsDateTime().date();
    const bool antesDaVigencia = vigencia.isValid() && hoje < vigencia;

    const auto escreveIntermediador = [&] {
        if (enviou != QLatin1String("1") || nota.tipoDocumento != 1)
            return;
        c.parteYB.Close();
        c.parteYB.ParamByName(QStringLiteral("ENVIOU_B25C"))->AsString = enviou;
        c.parteYB.ParamByName(QStringLiteral("CNPJ_INTERMED"))->AsString = cnpjIntermediador(nota.idNota);
        c.parteYB.ParamByName(QStringLiteral("ID_PERFIL"))->AsString = perfilIntermediador(nota.idNota);
        c.parteYB.Open();
        escrevePartes(texto, c.parteYB, QStringLiteral("YB"));
    };

    defineComuns(c.cartoes, nota, enviou, letra);
    c.cartoes.Open();
    if (!c.cartoes.IsEmpty()) {
        confereMeioPagamento(c.cartoes.FieldByName(QStringLiteral("TPAG_YA02"))->AsString(), vigencia,
                             antesDaVigencia, nota, ambiente, log);
        escrevePartes(texto, c.cartoes, QStringLiteral("YA"));
        if (!antesDaVigencia)
            escreveIntermediador();
        return;
    }

    // Without the intermediary's technical note in force the header names no intermediary.
    if (!vigencia.isValid() || vigencia <= kInicioIntermediador || vigencia > hoje) {
        if (linhaIntermediador > 0)
            texto.removeAt(linhaIntermediador);
        enviou = QStringLiteral("0");
    }
    defineComuns(c.parte, nota, enviou, letra);
    c.parte.Open();
    if (!c.parte.IsEmpty())
        confereMeioPagamento(c.parte.FieldByName(QStringLiteral("TPAG_YA02"))->AsString(), vigencia,
                             antesDaVigencia, nota, ambiente, log);
    escrevePartes(texto, c.parte, QStringLiteral("YA"));
    escreveIntermediador();
}

void gerarPagamentosTX2NFe(QStringList& texto, double idNota, const QString& ambiente, const LogNFe& log)
{
    ConsultasPagamentosNFe c;
    NotaPagamentos nota;
    nota.idNota = idNota;
    nota.empresa = retornaEmpresaNota(idNota);
    nota.tipoDocumento = retornaTipoDocumentoNota(idNota);
    nota.modelo = modeloDocumentoNota(idNota);
    escreverPagamentos(texto, c, nota, ambiente, log);
}

QString ambientePagamentosNFe(const OpcoesTX2NFe& opcoes)
{
    if (!opcoes.rotuloAmbiente.trimmed().isEmpty())
        return opcoes.rotuloAmbiente;
    if (!opcoes.manager)
        return QStringLiteral("P");
    try {
        const QString resposta = opcoes.manager->Get(QStringLiteral("nfce/status"));
        opcoes.manager->validaException(resposta);
        if (!resposta.contains(QLatin1String("AMBIENTE=")))
            throw platform::Exception(QStringLiteral("a resposta não traz o ambiente: ") +
                                      resposta.simplified().left(200));
        const QString ambiente = ValidarStatusNFeParametros(resposta).Ambiente;
        return ambiente.isEmpty() ? QStringLiteral("P") : ambiente;
    } catch (const std::exception& e) {
        if (opcoes.log)
            opcoes.log(QString::fromUtf8("Não foi possível consultar o ambiente no Manager eDoc (") + MensagemErro(e) +
                           QString::fromUtf8("). As formas de pagamento seguem o ambiente de Produção."),
                       Qt::red);
        return QStringLiteral("P");
    }
}

} // namespace edoc
