#include "settlement/ServicosAcerto.h"

#include "framework/RotinasTexto.h"
#include "platform/Errors.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include <QtMath>

using ordem_compra_detalhe::abre;
using ordem_compra_detalhe::primeiroValor;

namespace {

const QString kAtencao = QStringLiteral("Atenção");

void avisoAtencao(const QString& texto)
{
    ui::MessageBox(texto, kAtencao, ui::MB_ICONWARNING);
}

QString valorTexto(double valor)
{
    return db::FormatFloat(QStringLiteral("#,###,##0.00"), valor);
}

} // namespace

double Redonda(double VR, std::uint8_t casas)
{
    return ArredondaCasas(VR, casas);
}

void ExecutaTFSA(bool calcular, const QVariant& sequencialNotaEntrada, const QVariant& empresa)
{
    ordem_compra_detalhe::numaUnidade([&] {
        ordem_compra_detalhe::executa(
            QStringLiteral(" begin \n"
                           "   tarvo_pec.pkg_acerto.%1(:p_sequencial_nota_entrada,:p_codigo_empresa); \n"
                           " end; ")
                .arg(calcular ? QLatin1String("calcular_tfsa") : QLatin1String("desfazer_tfsa")),
            {{QStringLiteral("p_sequencial_nota_entrada"), sequencialNotaEntrada},
             {QStringLiteral("p_codigo_empresa"), empresa}});
    });
}

double BuscaAliquotaFunrural(double empresa, const QVariant& codigoEntidade)
{
    const QVariant aliquota = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/
       CASE WHEN NVL(PC.INCIDENCIA_FUNRURAL, 'R') = 'R'
            THEN CASE WHEN E.TIPO_ENTIDADE = 'F' THEN P.FUNRURAL_PESSOA_FISICA ELSE P.FUNRURAL_PESSOA_JURIDICA END
            ELSE NVL(PC.ALIQUOTA_FUNRURAL, 0) END AS ALIQUOTA
  FROM TARVO_PEC.PECUARISTA PC
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = PC.ID_ENTIDADE
  JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA
 WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE)"),
                                                 {{QStringLiteral("CODIGO_EMPRESA"), empresa},
                                                  {QStringLiteral("CODIGO_ENTIDADE"), codigoEntidade}});
    return aliquota.toDouble();
}

int VerificaDestacaFunrural(double empresa, const QVariant& codigoEntidade)
{
    const double destacaNota =
        primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ NVL(DESTACA_FUNRURAL_NOTA, 0) FROM TARVO_PEC.PARAMETROS "
                                     "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                      {{QStringLiteral("CODIGO_EMPRESA"), empresa}})
            .toDouble();
    if (destacaNota >= 1)
        return int(destacaNota);
    auto pecuarista = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ NVL(PC.DESTACA_FUNRURAL, 0) AS DESTACA_FUNRURAL
  FROM TARVO_PEC.PECUARISTA PC
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = PC.ID_ENTIDADE
 WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE)"),
                           {{QStringLiteral("CODIGO_ENTIDADE"), codigoEntidade}});
    if (pecuarista->IsEmpty())
        return int(destacaNota);
    return pecuarista->Fields(0)->AsInteger;
}

double TotalNotasPessoaJuridica(double p_id_acerto)
{
    const double total = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ SUM(ANF.VALOR)
  FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
 WHERE ANF.ID_ACERTO = :P_ID_ACERTO
   AND NF.SITUACAO NOT IN ('C', 'G'))"),
                                       {{QStringLiteral("P_ID_ACERTO"), p_id_acerto}})
                             .toDouble();
    return total > 0 ? total : 0;
}

double ValorOcorrencia(double ID_Acerto)
{
    auto grupos = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ O.TIPO, NVL(O.GERA_NOTA_COMPLEMENTO, 0) AS GERA_NOTA_COMPLEMENTO,
       NVL(SUM(OA.VALOR), 0) AS VALOR
  FROM TARVO_PEC.OCORRENCIA_ACERTO OA
  JOIN TARVO_PEC.OCORRENCIA O ON O.CODIGO_OCORRENCIA = OA.CODIGO_OCORRENCIA
 WHERE OA.ID_ACERTO = :ID_ACERTO
 GROUP BY O.TIPO, NVL(O.GERA_NOTA_COMPLEMENTO, 0))"),
                       {{QStringLiteral("ID_ACERTO"), ID_Acerto}});
    double creditos = 0;
    double debitos = 0;
    for (grupos->First(); !grupos->Eof(); grupos->Next()) {
        const QString tipo = grupos->FieldByName(QStringLiteral("TIPO"))->AsString();
        const double valor = grupos->FieldByName(QStringLiteral("VALOR"))->AsFloat;
        if (tipo == QLatin1String("C")) {
            // A credit that becomes a complement note is paid by that note.
            if (grupos->FieldByName(QStringLiteral("GERA_NOTA_COMPLEMENTO"))->AsInteger != 1)
                creditos += valor;
        } else if (tipo == QLatin1String("D")) {
            debitos += valor;
        }
    }
    return creditos - debitos;
}

double ValorOcorrenciaNFComplementoDebito(double ID_Acerto)
{
    return primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ NVL(SUM(OA.VALOR), 0)
  FROM TARVO_PEC.OCORRENCIA_ACERTO OA
  JOIN TARVO_PEC.OCORRENCIA O ON O.CODIGO_OCORRENCIA = OA.CODIGO_OCORRENCIA
 WHERE OA.ID_ACERTO = :ID_ACERTO
   AND O.GERA_NOTA_COMPLEMENTO = 1
   AND O.TIPO = 'D')"),
                         {{QStringLiteral("ID_ACERTO"), ID_Acerto}})
        .toDouble();
}

double ValorDevolucaoAcerto(double id_acerto)
{
    return primeiroValor(QStringLiteral(" SELECT /*PRG# 3321*/ tarvo_pec.pkg_acerto.valor_devolucao_acerto(:id_acerto) "
                                        "valor_devolucao_acerto    FROM dual"),
                         {{QStringLiteral("id_acerto"), id_acerto}})
        .toDouble();
}

double vValorsugeridoNFComplemento(double id_acerto)
{
    const QVariant diferenca = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/
       SUM(ANF.VALOR) OVER () - A.VALOR_BRUTO - TARVO_PEC.PKG_ACERTO.VALOR_DEVOLUCAO_ACERTO(A.ID_ACERTO)
         - CASE WHEN P.DESTACA_FUNRURAL_NOTA = 2 THEN NVL(A.VALOR_FUNRURAL, 0) ELSE 0 END AS DIFERENCA
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = A.ID_ACERTO
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
  LEFT JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = NE.CODIGO_EMPRESA
 WHERE A.ID_ACERTO = :ID_ACERTO
   AND NF.SITUACAO NOT IN ('C', 'G'))"),
                                             {{QStringLiteral("ID_ACERTO"), id_acerto}});
    return qAbs(diferenca.toDouble());
}

namespace {

// The written-off titles of a query (key, write-off date), listed to the user when asked.
bool ListaTitulosBaixados(db::Query& titulos, bool Alertar)
{
    if (titulos.IsEmpty())
        return false;
    if (Alertar) {
        QString texto = QStringLiteral("Atenção!\r\rO Acerto não pode ser modificado. Existem títulos a pagar "
                                       "baixados.\rChave     Data Baixa\r");
        for (titulos.First(); !titulos.Eof(); titulos.Next())
            texto += titulos.Fields(0)->AsString() + QStringLiteral("    ") +
                     db::FormatDateTime(QStringLiteral("dd/mm/yyyy"), titulos.Fields(1)->AsDateTime()) +
                     QStringLiteral("\r");
        avisoAtencao(texto);
    }
    return true;
}

} // namespace

bool TituloBaixadoAcerto(double ID_Acerto, bool Alertar)
{
    auto titulos = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ T.SEQUENCIAL_TITULO_PAGAR, T.DATA_BAIXA
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO F
  JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR
 WHERE F.ID_ACERTO = :ID_ACERTO
   AND F.ID_HISTORICO_OCORRENCIA_DEV IS NULL
   AND T.DATA_BAIXA IS NOT NULL
 ORDER BY T.SEQUENCIAL_TITULO_PAGAR)"),
                        {{QStringLiteral("ID_ACERTO"), ID_Acerto}});
    return ListaTitulosBaixados(*titulos, Alertar);
}

bool TituloBaixadoNotaEntrada(const QVariant& sequencialNotaEntrada, bool Alertar)
{
    auto titulos = abre(QStringLiteral(R"(SELECT /*PRG# 3331*/ T.SEQUENCIAL_TITULO_PAGAR, T.DATA_BAIXA
  FROM TARVO_FIN.TITULO_PAGAR T
 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND T.DATA_BAIXA IS NOT NULL
 ORDER BY T.SEQUENCIAL_TITULO_PAGAR)"),
                        {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNotaEntrada}});
    return ListaTitulosBaixados(*titulos, Alertar);
}

void ExcluiTitulosNotaEntrada(const QVariant& sequencialNotaEntrada)
{
    if (sequencialNotaEntrada.isNull())
        return;
    // A written-off title is never deleted: the whole removal is refused.
    if (TituloBaixadoNotaEntrada(sequencialNotaEntrada, true))
        throw platform::Abort();
    const QVariantMap nota{{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNotaEntrada}};
    ordem_compra_detalhe::executa(QStringLiteral(R"(DELETE /*PRG# 3331*/ FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO
 WHERE SEQUENCIAL_TITULO_PAGAR IN (SELECT T.SEQUENCIAL_TITULO_PAGAR FROM TARVO_FIN.TITULO_PAGAR T
                                    WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA))"),
                                  nota);
    ordem_compra_detalhe::executa(QStringLiteral(R"(DELETE /*PRG# 3331*/ FROM TARVO_FIN.CUSTO_TITULO_PAGAR
 WHERE SEQUENCIAL_TITULO_PAGAR IN (SELECT T.SEQUENCIAL_TITULO_PAGAR FROM TARVO_FIN.TITULO_PAGAR T
                                    WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA))"),
                                  nota);
    ordem_compra_detalhe::executa(
        QStringLiteral("DELETE /*PRG# 3331*/ FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = "
                       ":SEQUENCIAL_NOTA_ENTRADA"),
        nota);
}

bool ValidaEmpenhoTransferencia(double CodigoEmpenho)
{
    auto grupo = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ G.TIPO
  FROM TARVO_GER.EMPENHO E
  JOIN TARVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO
 WHERE E.CODIGO_EMPENHO = :pCodigoEmpenho)"),
                      {{QStringLiteral("pCodigoEmpenho"), CodigoEmpenho}});
    if (grupo->IsEmpty()) {
        avisoAtencao(QStringLiteral("ATENÇÃO: O Empenho Transferência não Configurado.\rVerique o cadastro de "
                                    "Parâmetro Compra de Gado, Aba Geral."));
        return false;
    }
    if (grupo->Fields(0)->AsString() != QLatin1String("D")) {
        avisoAtencao(QStringLiteral("ATENÇÃO: O Empenho Transferência não pertence a um Grupo do Tipo "
                                    "'D'espesa.\rVerique o cadastro de Parâmetro Compra de Gado, Aba Geral."));
        return false;
    }
    return true;
}

bool AcertoApuradoSigsif(double id_acerto)
{
    return primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ COUNT(*)
  FROM TARVO_PEC.ACERTO_LOTE AL
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
  JOIN TARVO_PCP.SIGSIF_APURACAO_ABATE S ON S.DATA_ABATE = L.DATA
  JOIN TARVO_PCP.SIGSIF_APURACAO_ABATE_LOTE SL
    ON SL.ID_SIGSIF_APURACAO_ABATE = S.ID_SIGSIF_APURACAO_ABATE AND SL.ID_LOTE_ABATE = L.ID_LOTE_ABATE
 WHERE AL.ID_ACERTO = :id_acerto
   AND S.FECHAMENTO_DATA IS NOT NULL
   AND S.SITUACAO <> 'A')"),
                         {{QStringLiteral("id_acerto"), id_acerto}})
               .toDouble() > 0;
}

bool ValidaCategoriaEntrada(double categoria)
{
    if (categoria <= 0) {
        avisoAtencao(QStringLiteral(
            "Atenção!\rPor Favor Informe uma Categoria de Entrada! (Detalhes do Faturamento de Entrada)"));
        return false;
    }
    auto categ = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO,
       NVL(IMPRIME_NOTA_DEVOLUCAO, 0) AS IMPRIME_NOTA_DEVOLUCAO
  FROM TARVO_MAT.CATEGORIA_NOTA_ENTRADA
 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA)"),
                      {{QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), categoria}});
    if (categ->IsEmpty()) {
        avisoAtencao(QStringLiteral(
            "Atenção!\rPor Favor Informe uma Categoria de Entrada Válida! (Detalhes do Faturamento de Entrada)"));
        return false;
    }
    if (categ->FieldByName(QStringLiteral("IMPRIME_NOTA_DEVOLUCAO"))->AsInteger != 1) {
        avisoAtencao(QStringLiteral("Atenção!\rPor Favor Informe uma Categoria de Entrada Válida! A opção Imprime "
                                    "Nota deve estar Marcada. "));
        return false;
    }
    return true;
}

double CategoriaEntradaContabiliza(double categoria)
{
    return primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ NVL(CONTABILIZAR, 0) FROM "
                                        "TARVO_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"),
                         {{QStringLiteral("CATEGORIA"), categoria}})
        .toDouble();
}

bool ValidaCodFormaPgtoSefaz(const QString& vCodPgto, const QString& vNomePgto)
{
    if (vCodPgto != QLatin1String("99"))
        return true;
    bool valido = true;
    if (vNomePgto.isEmpty()) {
        avisoAtencao(QStringLiteral("Atenção! Quando selecionado o Meio de Pagamento Sefaz igual a 99 - Outros, é "
                                    "necessário informar a Descrição do Meio de Pagamento na aba NF-e! Por favor, "
                                    "verifique!"));
        valido = false;
    }
    if (vNomePgto.size() < 2) {
        avisoAtencao(QStringLiteral("Atenção! A Descrição do Meio de Pagamento deverá ter no mínimo 2 posições e "
                                    "deverá ser diferente de \"OUTROS\"! Por favor, verifique!"));
        valido = false;
    }
    const QString maiusculo = vNomePgto.toUpper();
    if (maiusculo == QLatin1String("OUTROS") || maiusculo == QLatin1String("OUTRAS")) {
        avisoAtencao(QStringLiteral("Atenção! A Descrição do Meio de Pagamento deverá ser diferente de \"OUTROS\"! "
                                    "Por favor, verifique!"));
        return false;
    }
    return valido;
}

void BuscaFormaPgtoSefazNotaEntrada(double sequencialNotaEntrada, QString& codigo, QString& descricao)
{
    auto nota = abre(QStringLiteral("SELECT /*PRG# 3321*/ FORMA_PGTO_SEFAZ, DESC_MEIO_PAGAMENTO_SEFAZ FROM "
                                    "TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL"),
                     {{QStringLiteral("SEQUENCIAL"), sequencialNotaEntrada}});
    codigo = nota->IsEmpty() ? QString() : nota->Fields(0)->AsString();
    descricao = nota->IsEmpty() ? QString() : nota->Fields(1)->AsString();
}

void BuscaFormaPgtoSefazCategoria(double categoria, QString& codigo, QString& descricao)
{
    auto categ = abre(QStringLiteral("SELECT /*PRG# 3321*/ FORMA_PGTO_SEFAZ, DESC_MEIO_PAGAMENTO_SEFAZ FROM "
                                     "TARVO_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"),
                      {{QStringLiteral("CATEGORIA"), categoria}});
    codigo = categ->IsEmpty() ? QStringLiteral("99") : categ->Fields(0)->AsString();
    descricao = categ->IsEmpty() ? QString() : categ->Fields(1)->AsString();
}

QString MensagemAdiantamentoMaiorQueBruto(double adiantamento, double despesas, double bruto,
                                          int lotesNaoAcertados)
{
    if (lotesNaoAcertados <= 0)
        return {};
    QString texto = QStringLiteral("Operação não permitida! O Valor do Adiantamento (") + valorTexto(adiantamento);
    if (despesas != 0)
        texto += QStringLiteral(") mais o Valor das Despesas (") + valorTexto(despesas);
    texto += QStringLiteral(") é maior que o Valor Bruto do Acerto (") + valorTexto(bruto);
    if (lotesNaoAcertados == 1)
        return texto + QStringLiteral(")!");
    return texto + QStringLiteral(")! Tente deduzir o Adiantamento somente na inclusão dos próximos lotes desta "
                                  "Ordem de Compra! ");
}

QVariantMap LinhaConsulta(const QString& sql, const QVariantMap& params)
{
    QVariantMap r;
    auto q = abre(sql, params);
    if (q->IsEmpty())
        return r;
    for (int i = 0; i < q->FieldCount(); ++i)
        r.insert(q->Fields(i)->FieldName().toUpper(), q->Fields(i)->Value());
    return r;
}

void AvisaGrupoIcmsNaoConfigurado(qint64 empresa, const QString& quebra)
{
    ui::MessageBox(
        QStringLiteral("Grupo de Icms não configurado nos parâmetros de Compra de Gado (Aba Faturamento) "
                       "para a Empresa") +
            QString::number(empresa) + u'.' + quebra +
            QStringLiteral("Para continuar faça a parametrização necessária."),
        QStringLiteral("Atenção"), ui::MB_ICONWARNING);
}
