#include "edoc/ConferenciaEDoc.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"

namespace edoc {

const QImage& LogoEmpresa::Imagem()
{
    if (!m_carregado) {
        m_carregado = true;
        try {
            m_logo = RetornaLogotipoEmpresa();
        } catch (...) {
            m_logo = QImage();
        }
    }
    return m_logo;
}

namespace {

using print::ReportElement;
using print::ReportFont;

// A tax number formatted as a company's or a person's by its digits.
QString Documento(const QString& coluna)
{
    return QStringLiteral("CASE WHEN LENGTH(TARVO.SO_NUMERO(%1)) > 11 THEN TARVO.FORMATA_CNPJ(%1) "
                          "ELSE TARVO.FORMATA_CPF(%1) END")
        .arg(coluna);
}

// Two parts joined by a separator only when both are there.
QString Junta(const QString& a, const QString& separador, const QString& b)
{
    return QStringLiteral("%1 || NVL2(%1, NVL2(%3, '%2', NULL), NULL) || %3").arg(a, separador, b);
}

QString SqlDanfe()
{
    return QStringLiteral(R"(/*PRG #8110*/
SELECT V.ID_NOTA_FISCAL, V.ID_NOTA,
       DECODE(V.TIPO_DOCUMENTO, 1, 1, 2) AS TIPO_ENTRADA_SAIDA,
       TO_CHAR(V.NUMERO_DOCUMENTO, 'FM000G000G000') AS NUMERO_DOCUMENTO, V.SERIE, V.DATA_EMISSAO,
       TO_DATE(V.DATA_SAIDA_ENTRADA, 'YYYY-MM-DD') AS DATA_SAIDA_ENTRADA,
       DECODE(V.FORMA_PAGAMENTO, 0, 'PAGAMENTO A VISTA', 1, 'PAGAMENTO A PRAZO', 2, 'OUTROS') AS FORMA_PAGAMENTO,
       %1 AS CNPJ_EMIT, V.FANTASIA_EMIT,
       %2 AS ENDERECO_EMIT, %3 AS BAIRRO_EMIT, %4 AS MUNICIPIO_EMIT, V.FONE_EMIT,
       V.NOME_DEST, %5 AS CNPJ_CPF_DEST, %6 AS ENDERECO_DEST, V.BAIRRO_DEST, V.CEP_DEST, V.MUNICIPIO_DEST,
       V.UF_DEST, V.TELEFONE_DEST, V.INSCRICAO_ESTADUAL_DEST,
       NVL(V.BASE_CALCULO_ICMS, 0) AS BASE_CALCULO_ICMS, NVL(V.VALOR_ICMS, 0) AS VALOR_ICMS,
       NVL(V.BASE_CALCULO_ICMS_ST, 0) AS BASE_CALCULO_ICMS_ST, NVL(V.VALOR_ICMS_ST, 0) AS VALOR_ICMS_ST,
       NVL(V.TOTAL_PRODUTOS, 0) AS TOTAL_PRODUTOS, NVL(V.VALOR_FRETE, 0) AS VALOR_FRETE,
       NVL(V.VALOR_SEGURO, 0) AS VALOR_SEGURO, NVL(V.VALOR_DESCONTO, 0) AS VALOR_DESCONTO,
       NVL(V.DESPESAS_ACESSORIAS, 0) AS DESPESAS_ACESSORIAS, NVL(V.VALOR_IPI, 0) AS VALOR_IPI,
       NVL(V.VALOR_TOTAL, 0) AS VALOR_TOTAL,
       V.XNOME_TRANS, %7 AS CPF_CNPJ_TRANS, V.MODALIDADE_FRETE + 1 AS MODALIDADE_FRETE,
       V.PLACA, V.UF_PLACA, V.QUANTIDADE_VOLUMES, V.ESPECIE_VOLUMES, V.MARCA, V.PESO_BRUTO, V.PESO_LIQUIDO,
       V.INFORMACOES_COMPLEMENTARES, V.INFORMACOES_ADICIONAIS_FISCO, NF.SITUACAO
  FROM TARVO_NFE.VW_NFE2 V
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = V.ID_NOTA_FISCAL
 WHERE V.ID_NOTA IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = :CHAVE_IN)
 ORDER BY V.ID_NOTA)")
        .arg(Documento(QStringLiteral("V.CNPJ_EMIT")),
             Junta(QStringLiteral("V.LOGRADOURO_EMIT"), QStringLiteral(", "), QStringLiteral("V.NUMERO_EMIT")),
             Junta(QStringLiteral("V.BAIRRO_EMIT"), QStringLiteral(" - "), QStringLiteral("V.CEP_EMIT")),
             Junta(QStringLiteral("V.MUNICIPIO_EMIT"), QStringLiteral(" - "), QStringLiteral("V.UF_EMIT")),
             Documento(QStringLiteral("V.CNPJ_CPF_DEST")),
             Junta(QStringLiteral("V.LOGRADOURO_DEST"), QStringLiteral(", "), QStringLiteral("V.NUMERO_DEST")),
             Documento(QStringLiteral("V.CPF_CNPJ_TRANS")));
}

// A returned item ("V") counts nothing; the ICMS is shown without the poverty fund.
const char* const SqlDanfeItens = R"(/*PRG #8110*/
SELECT I.CODIGO_PRODUTO, I.DESCRICAO, I.NCM, I.CST_ICMS, I.CFOP, I.UNIDADE_MEDIDA,
       CASE WHEN I.TIPO_DEVOLUCAO = 'V' THEN 0 ELSE I.QUANTIDADE END AS QUANTIDADE,
       TO_NUMBER(REPLACE(I.VALOR_UNITARIO, '.', ','), '999999999990D9999999999', 'NLS_NUMERIC_CHARACTERS='',.''')
         AS VALOR_UNITARIO,
       NVL(I.TOTAL_ITEM, 0) AS TOTAL_ITEM, NVL(I.BASE_CALCULO_ICMS, 0) AS BASE_CALCULO_ICMS,
       NVL(I.VALOR_ICMS, 0) - NVL(I.VALOR_COMBATE_POBREZA, 0) AS VALOR_ICMS, NVL(I.VALOR_IPI, 0) AS VALOR_IPI,
       NVL(I.ALIQUOTA_ICMS, 0) AS ALIQUOTA_ICMS, NVL(I.ALIQUOTA_IPI, 0) AS ALIQUOTA_IPI
  FROM TARVO_NFE.VW_ITEM_NFE2 I
 WHERE I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
 ORDER BY I.ORDEM_GRUPO, I.ORDEM)";

const char* const SqlDanfeFatura = R"(/*PRG #8110*/
SELECT F.NDUP, TO_DATE(F.DVENC, 'YYYY-MM-DD') AS DVENC, F.VDUP
  FROM TARVO_NFE.VW_FATURA2 F
 WHERE F.ID_NOTA_FISCAL = :ID_NOTA_FISCAL AND F.VDUP > 0
 ORDER BY F.DVENC, F.NDUP)";

const QString Valor = QStringLiteral(",0.00");

// A framed cell with a small caption over a field.
void Celula(print::ReportBand& band, double x, double y, double w, double h, const QString& titulo,
            const QString& campo, const QString& formato = {}, Qt::Alignment alinhamento = Qt::AlignLeft)
{
    band.Add(ReportElement::Frame({x, y, w, h}));
    band.Add(ReportElement::Label({x + 1, y + 0.5, w - 2, 3}, titulo)).font = ReportFont(5);
    if (!campo.isEmpty())
        band.Add(ReportElement::Data({x + 1, y + 3.5, w - 2, h - 4}, campo, formato, alinhamento)).font = ReportFont(7);
}

void Secao(print::ReportBand& band, double y, const QString& texto, double largura = 190)
{
    band.Add(ReportElement::Label({0, y, largura, 4}, texto)).font = ReportFont(6, true);
}

// A report on its own paper size that prints nothing without rows.
void Folha(print::Report& r, print::ReportData* dados, const QString& titulo, const QSizeF& papel,
           const QMarginsF& margens)
{
    r.Data = dados;
    r.Title = titulo;
    r.PageSize = QPageSize(papel, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    r.Margins = margens;
    r.PrintIfEmpty = false;
}

void Logo(print::ReportBand& band, const QString& nome, const QRectF& onde, const QImage& logo)
{
    ReportElement& e = band.Add(ReportElement::Picture(onde, logo));
    e.name = nome;
    e.visible = !logo.isNull();
}

void Rotulo(print::ReportBand& band, const QString& nome, const QRectF& onde, const QString& texto, double pontos,
            bool negrito = false)
{
    ReportElement& e = band.Add(ReportElement::Label(onde, texto, Qt::AlignCenter));
    e.name = nome;
    e.font = ReportFont(pontos, negrito);
}

} // namespace

// --- DANFE ----------------------------------------------------------------------------------------

ConferenciaDanfe::ConferenciaDanfe(int chave, const QImage& logo, bool nfse)
    : m_dados(Q_DanfeConferencia), m_dadosFatura(Q_DanfeConferenciaFatura), m_dadosItens(Q_DanfeConferenciaItem)
{
    Q_DanfeConferencia.setObjectName(nfse ? QStringLiteral("Q_DanfeConferenciaNFSe") : QStringLiteral("Q_DanfeConferencia"));
    Q_DanfeConferenciaItem.setObjectName(QStringLiteral("Q_DanfeConferenciaItem"));
    Q_DanfeConferenciaFatura.setObjectName(QStringLiteral("Q_DanfeConferenciaFatura"));
    Q_DanfeConferencia.SQL = SqlDanfe();
    Q_DanfeConferencia.ParamByName(QStringLiteral("CHAVE_IN"))->Value = chave;
    Q_DanfeConferenciaItem.SQL = QString::fromUtf8(SqlDanfeItens);
    Q_DanfeConferenciaFatura.SQL = QString::fromUtf8(SqlDanfeFatura);
    Relatorio.Data = &m_dados;
    m_fatura.Data = &m_dadosFatura;
    m_itens.Data = &m_dadosItens;
    Monta(logo, nfse);
}

void ConferenciaDanfe::Titulo(const QString& linha1, const QString& linha2, const QString& linha3)
{
    Relatorio.Find(QStringLiteral("ppLabel75"))->text = linha1;
    Relatorio.Find(QStringLiteral("ppLabel76"))->text = linha2;
    Relatorio.Find(QStringLiteral("ppLabel77"))->text = linha3;
}

bool ConferenciaDanfe::Abre()
{
    Q_DanfeConferencia.Close();
    Q_DanfeConferencia.Open();
    return !Q_DanfeConferencia.IsEmpty();
}

void ConferenciaDanfe::Fecha()
{
    Q_DanfeConferenciaItem.Close();
    Q_DanfeConferenciaFatura.Close();
    Q_DanfeConferencia.Close();
}

// A detail query re-opened on the note being printed.
void ConferenciaDanfe::ReabreNaNota(db::Query& consulta)
{
    consulta.Close();
    consulta.ParamByName(QStringLiteral("ID_NOTA_FISCAL"))->Value =
        Q_DanfeConferencia.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value();
    consulta.Open();
}

void ConferenciaDanfe::Monta(const QImage& logo, bool nfse)
{
    Relatorio.Title = nfse ? QStringLiteral("Conferência de NFS-e") : QStringLiteral("Conferência de NF-e");
    Relatorio.Margins = {10, 8, 10, 8};
    Relatorio.PrintIfEmpty = false;

    print::ReportGroup grupo;
    grupo.key = QStringLiteral("ID_NOTA_FISCAL");
    grupo.newPage = true;
    print::ReportBand& cab = grupo.header;
    cab.height = 118;
    // Emitter, with the company logo.
    cab.Add(ReportElement::Frame({0, 0, 95, 32}));
    Logo(cab, nfse ? QStringLiteral("ppImage5") : QStringLiteral("ppImage2"), {2, 2, 24, 24}, logo);
    cab.Add(ReportElement::Data({28, 2, 65, 6}, QStringLiteral("FANTASIA_EMIT"))).font = ReportFont(9, true);
    cab.Add(ReportElement::Data({28, 9, 65, 4}, QStringLiteral("ENDERECO_EMIT"))).font = ReportFont(7);
    cab.Add(ReportElement::Data({28, 13, 65, 4}, QStringLiteral("BAIRRO_EMIT"))).font = ReportFont(7);
    cab.Add(ReportElement::Data({28, 17, 65, 4}, QStringLiteral("MUNICIPIO_EMIT"))).font = ReportFont(7);
    cab.Add(ReportElement::Data({28, 21, 65, 4}, QStringLiteral("FONE_EMIT"))).font = ReportFont(7);
    cab.Add(ReportElement::Data({28, 25, 65, 4}, QStringLiteral("CNPJ_EMIT"))).font = ReportFont(7);
    // Document: kind, number and series.
    cab.Add(ReportElement::Frame({96, 0, 40, 32}));
    cab.Add(ReportElement::Label({97, 1, 38, 6}, nfse ? QStringLiteral("NFS-e") : QStringLiteral("DANFE"), Qt::AlignCenter))
        .font = ReportFont(11, true);
    cab.Add(ReportElement::Label({97, 7, 38, 4}, QStringLiteral("Documento auxiliar da"), Qt::AlignCenter)).font = ReportFont(5);
    cab.Add(ReportElement::Label({97, 10, 38, 4},
                                 nfse ? QStringLiteral("Nota Fiscal de Serviço Eletrônica")
                                      : QStringLiteral("Nota Fiscal Eletrônica"),
                                 Qt::AlignCenter))
        .font = ReportFont(5);
    cab.Add(ReportElement::Label({99, 14, 22, 4}, QStringLiteral("Entrada: 2"))).font = ReportFont(6);
    cab.Add(ReportElement::Label({99, 18, 22, 4}, QStringLiteral("Saída: 1"))).font = ReportFont(6);
    cab.Add(ReportElement::Frame({124, 15, 7, 7}));
    cab.Add(ReportElement::Data({124, 15, 7, 7}, QStringLiteral("TIPO_ENTRADA_SAIDA"), {}, Qt::AlignCenter)).font = ReportFont(9, true);
    cab.Add(ReportElement::Data({97, 23, 38, 4}, QStringLiteral("NUMERO_DOCUMENTO"), {}, Qt::AlignCenter)).font = ReportFont(8, true);
    cab.Add(ReportElement::Label({97, 27, 12, 4}, QStringLiteral("Série"))).font = ReportFont(7);
    cab.Add(ReportElement::Data({108, 27, 26, 4}, QStringLiteral("SERIE"))).font = ReportFont(7, true);
    // What the print is: "Documento para Conferência", or "Documento Cancelado".
    cab.Add(ReportElement::Frame({137, 0, 53, 32}));
    Rotulo(cab, QStringLiteral("ppLabel75"), {138, 2, 51, 7}, QStringLiteral("Documento"), 10, true);
    Rotulo(cab, QStringLiteral("ppLabel76"), {138, 9, 51, 7}, QStringLiteral("para"), 10, true);
    Rotulo(cab, QStringLiteral("ppLabel77"), {138, 16, 51, 7}, QStringLiteral("Conferência"), 10, true);
    cab.Add(ReportElement::Label({138, 25, 51, 5}, QStringLiteral("Sem valor fiscal"), Qt::AlignCenter)).font = ReportFont(7);
    // Recipient.
    Secao(cab, 33, nfse ? QStringLiteral("TOMADOR DO SERVIÇO") : QStringLiteral("DESTINATÁRIO / REMETENTE"));
    Celula(cab, 0, 37, 110, 8, QStringLiteral("NOME / RAZÃO SOCIAL"), QStringLiteral("NOME_DEST"));
    Celula(cab, 110, 37, 45, 8, QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF_DEST"));
    Celula(cab, 155, 37, 35, 8, QStringLiteral("DATA DA EMISSÃO"), QStringLiteral("DATA_EMISSAO"), QStringLiteral("dd/mm/yyyy"));
    Celula(cab, 0, 45, 90, 8, QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO_DEST"));
    Celula(cab, 90, 45, 45, 8, QStringLiteral("BAIRRO / DISTRITO"), QStringLiteral("BAIRRO_DEST"));
    Celula(cab, 135, 45, 20, 8, QStringLiteral("CEP"), QStringLiteral("CEP_DEST"));
    Celula(cab, 155, 45, 35, 8, QStringLiteral("DATA DA SAÍDA/ENTRADA"), QStringLiteral("DATA_SAIDA_ENTRADA"), QStringLiteral("dd/mm/yyyy"));
    Celula(cab, 0, 53, 70, 8, QStringLiteral("MUNICÍPIO"), QStringLiteral("MUNICIPIO_DEST"));
    Celula(cab, 70, 53, 10, 8, QStringLiteral("UF"), QStringLiteral("UF_DEST"));
    Celula(cab, 80, 53, 40, 8, QStringLiteral("FONE / FAX"), QStringLiteral("TELEFONE_DEST"));
    Celula(cab, 120, 53, 35, 8, QStringLiteral("INSCRIÇÃO ESTADUAL"), QStringLiteral("INSCRICAO_ESTADUAL_DEST"));
    Celula(cab, 155, 53, 35, 8, QStringLiteral("PAGAMENTO"), QStringLiteral("FORMA_PAGAMENTO"));
    // Tax totals.
    Secao(cab, 62, QStringLiteral("CÁLCULO DO IMPOSTO"));
    const struct
    {
        const char* titulo;
        const char* campo;
    } Totais[] = {
        {"BASE DE CÁLCULO DO ICMS", "BASE_CALCULO_ICMS"}, {"VALOR DO ICMS", "VALOR_ICMS"},
        {"BASE CÁLC. ICMS ST", "BASE_CALCULO_ICMS_ST"},   {"VALOR DO ICMS ST", "VALOR_ICMS_ST"},
        {"VALOR TOTAL DOS PRODUTOS", "TOTAL_PRODUTOS"},    {"VALOR DO FRETE", "VALOR_FRETE"},
        {"VALOR DO SEGURO", "VALOR_SEGURO"},               {"DESCONTO", "VALOR_DESCONTO"},
        {"OUTRAS DESPESAS", "DESPESAS_ACESSORIAS"},        {"VALOR DO IPI", "VALOR_IPI"},
    };
    for (int i = 0; i < 10; ++i)
        Celula(cab, (i % 5) * 38.0, 66 + (i / 5) * 8.0, 38, 8, QString::fromUtf8(Totais[i].titulo),
               QLatin1String(Totais[i].campo), Valor, Qt::AlignRight);
    Celula(cab, 0, 82, 190, 8, QStringLiteral("VALOR TOTAL DA NOTA"), QStringLiteral("VALOR_TOTAL"), Valor, Qt::AlignRight);
    // Transport and volumes.
    Secao(cab, 91, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
    Celula(cab, 0, 95, 80, 8, QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("XNOME_TRANS"));
    Celula(cab, 80, 95, 25, 8, QStringLiteral("FRETE POR CONTA"), QStringLiteral("MODALIDADE_FRETE"));
    Celula(cab, 105, 95, 25, 8, QStringLiteral("PLACA DO VEÍCULO"), QStringLiteral("PLACA"));
    Celula(cab, 130, 95, 15, 8, QStringLiteral("UF"), QStringLiteral("UF_PLACA"));
    Celula(cab, 145, 95, 45, 8, QStringLiteral("CNPJ / CPF"), QStringLiteral("CPF_CNPJ_TRANS"));
    Celula(cab, 0, 103, 30, 8, QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE_VOLUMES"));
    Celula(cab, 30, 103, 50, 8, QStringLiteral("ESPÉCIE"), QStringLiteral("ESPECIE_VOLUMES"));
    Celula(cab, 80, 103, 50, 8, QStringLiteral("MARCA"), QStringLiteral("MARCA"));
    Celula(cab, 130, 103, 30, 8, QStringLiteral("PESO BRUTO"), QStringLiteral("PESO_BRUTO"), QStringLiteral(",0.000"), Qt::AlignRight);
    Celula(cab, 160, 103, 30, 8, QStringLiteral("PESO LÍQUIDO"), QStringLiteral("PESO_LIQUIDO"), QStringLiteral(",0.000"), Qt::AlignRight);
    Secao(cab, 112, QStringLiteral("FATURA"));

    // Instalments of the note, below its header.
    m_fatura.PrintIfEmpty = false;
    m_fatura.Detail.height = 4;
    m_fatura.Detail.Add(ReportElement::Data({2, 0, 40, 4}, QStringLiteral("NDUP"))).font = ReportFont(7);
    m_fatura.Detail.Add(ReportElement::Data({45, 0, 30, 4}, QStringLiteral("DVENC"), QStringLiteral("dd/mm/yyyy"))).font = ReportFont(7);
    m_fatura.Detail.Add(ReportElement::Data({80, 0, 35, 4}, QStringLiteral("VDUP"), Valor, Qt::AlignRight)).font = ReportFont(7);
    cab.SubReports << &m_fatura;
    cab.BeforePrint = [this](print::ReportBand&) { ReabreNaNota(Q_DanfeConferenciaFatura); };

    // Items of the note, under the detail row of each record.
    m_itens.PrintIfEmpty = false;
    m_itens.Detail.height = 4.5;
    const struct
    {
        const char* titulo;
        const char* campo;
        double x, w;
        const char* formato;
    } Colunas[] = {
        {"CÓDIGO", "CODIGO_PRODUTO", 0, 14, ""},  {"DESCRIÇÃO", "DESCRICAO", 14, 46, ""},
        {"NCM", "NCM", 60, 14, ""},               {"CST", "CST_ICMS", 74, 8, ""},
        {"CFOP", "CFOP", 82, 9, ""},               {"UN", "UNIDADE_MEDIDA", 91, 7, ""},
        {"QUANT.", "QUANTIDADE", 98, 13, ",0.0000"}, {"V. UNIT.", "VALOR_UNITARIO", 111, 16, ",0.0000"},
        {"V. TOTAL", "TOTAL_ITEM", 127, 17, ",0.00"}, {"BC ICMS", "BASE_CALCULO_ICMS", 144, 16, ",0.00"},
        {"V. ICMS", "VALOR_ICMS", 160, 12, ",0.00"},  {"ALÍQ.", "ALIQUOTA_ICMS", 172, 9, ",0.00"},
        {"V. IPI", "VALOR_IPI", 181, 9, ",0.00"},
    };
    print::ReportBand& detalhe = Relatorio.Detail;
    detalhe.height = 9;
    detalhe.Add(ReportElement::Label({0, 0, 190, 4},
                                     nfse ? QStringLiteral("DADOS DO SERVIÇO") : QStringLiteral("DADOS DO PRODUTO / SERVIÇO")))
        .font = ReportFont(6, true);
    detalhe.Add(ReportElement::Line(0, 8.8, 190, 8.8));
    for (const auto& c : Colunas) {
        const bool numero = *c.formato != 0;
        detalhe.Add(ReportElement::Label({c.x, 4.5, c.w, 4}, QString::fromUtf8(c.titulo),
                                         numero ? Qt::AlignRight : Qt::AlignLeft))
            .font = ReportFont(5, true);
        m_itens.Detail.Add(ReportElement::Data({c.x, 0.3, c.w, 4}, QLatin1String(c.campo), QLatin1String(c.formato),
                                               numero ? Qt::AlignRight : Qt::AlignLeft))
            .font = ReportFont(6);
    }
    detalhe.SubReports << &m_itens;
    detalhe.BeforePrint = [this](print::ReportBand&) { ReabreNaNota(Q_DanfeConferenciaItem); };

    // Additional information and the tax authority's box.
    print::ReportBand& rodape = grupo.footer;
    rodape.height = 40;
    Secao(rodape, 2, QStringLiteral("DADOS ADICIONAIS"));
    rodape.Add(ReportElement::Frame({0, 6, 125, 32}));
    rodape.Add(ReportElement::Label({1, 6.5, 60, 3}, QStringLiteral("INFORMAÇÕES COMPLEMENTARES"))).font = ReportFont(5);
    rodape.Add(ReportElement::Memo({1, 10, 123, 14}, QStringLiteral("INFORMACOES_COMPLEMENTARES"))).font = ReportFont(6);
    rodape.Add(ReportElement::Memo({1, 25, 123, 12}, QStringLiteral("INFORMACOES_ADICIONAIS_FISCO"))).font = ReportFont(6);
    rodape.Add(ReportElement::Frame({125, 6, 65, 32}));
    rodape.Add(ReportElement::Label({126, 6.5, 63, 3}, QStringLiteral("RESERVADO AO FISCO"))).font = ReportFont(5);
    Relatorio.Groups << grupo;
}

// --- DACTE and manual CT ---------------------------------------------------------------------------

namespace {

// The CT-e of key 5 (normal) or 25 (manual) with the first insurance and cargo rows.
QString SqlDacte()
{
    return QStringLiteral(R"(SELECT V.ID_CTE, V.NUMERO_CTE, C.SERIE, V.CHAVE_ACESSO, V.DATA_EMISSAO, V.CFOP, V.NATUREZA_OPERACAO,
       V.EMP_NOME, %1 AS EMP_CPF_CNPJ, V.EMP_IE, %2 AS EMP_ENDERECO, %3 AS EMP_MUNICIPIO, V.EMP_FONE,
       V.REM_NOME, V.REM_CPF_CNPJ, %4 AS REM_MUNICIPIO, V.DEST_NOME, V.DEST_CPF_CNPJ, %5 AS DEST_MUNICIPIO,
       DECODE(V.TOMADOR_PAPEL, 0, V.REM_NOME, 1, V.EXP_NOME, 2, V.REC_NOME, 3, V.DEST_NOME, V.TOM_NOME) AS TOM_NOME,
       DECODE(V.TOMADOR_PAPEL, 0, V.REM_CPF_CNPJ, 1, V.EXP_CPF_CNPJ, 2, V.REC_CPF_CNPJ, 3, V.DEST_CPF_CNPJ,
              V.TOM_CPF_CNPJ) AS TOM_CPF_CNPJ, %6 AS INICIO_PRESTACAO, %7 AS FIM_PRESTACAO,
       V.PRODUTO_PREDOMINANTE, NVL(V.VALOR_CARGA, 0) AS VALOR_TOTAL_CARGA,
       NVL(V.VALOR_TOTAL_PRESTACAO, 0) AS VALOR_PREST_SERVICO_TOTAL,
       NVL(V.VALOR_RECEBER, 0) AS VALOR_PRESTACAO_SERV_RECEBER, V.CST_ICMS,
       NVL(V.BASE_ICMS, 0) AS ICMS_BASE_CALCULO, NVL(V.ALIQUOTA_ICMS, 0) AS ICMS_ALIQUOTA,
       NVL(V.PERCENTUAL_REDUCAO_BC, 0) AS ICMS_ALIQUOTA_REDUCAO, NVL(V.VALOR_ICMS, 0) AS ICMS_VALOR,
       V.REF_NF_VALOR AS CTESUB_VALOR_DOCUMENTO, V.RNTRC, V.OBSERVACOES_GERAIS,
       DECODE(S.RESPONSAVEL, 0, 'REMETENTE', 1, 'EXPEDIDOR', 2, 'RECEBEDOR', 3, 'DESTINATÁRIO', 4, 'EMITENTE',
              5, 'TOMADOR') AS SEGURO_RESPONSAVEL,
       S.SEGURADORA, S.APOLICE, S.AVERBACAO,
       Q.CODIGO_UNIDADE, NVL(TM.DESCRICAO, Q.TIPO_MEDIDA) AS TIPO_MEDIDA, Q.QUANTIDADE AS QUANTIDADE_CARGA
  FROM TARVO_FIS.V_CTE V
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = V.ID_CTE
  LEFT JOIN TARVO_FIS.CTE_SEGURO S
    ON S.ID_CTE_SEGURO = (SELECT MIN(S2.ID_CTE_SEGURO) FROM TARVO_FIS.CTE_SEGURO S2 WHERE S2.ID_CTE = V.ID_CTE)
  LEFT JOIN TARVO_FIS.CTE_CARGA Q
    ON Q.ID_CTE_CARGA = (SELECT MIN(Q2.ID_CTE_CARGA) FROM TARVO_FIS.CTE_CARGA Q2 WHERE Q2.ID_CTE = V.ID_CTE)
  LEFT JOIN TARVO_FIS.CTE_TIPO_MEDIDA TM ON TM.ID_TIPO_MEDIDA = Q.ID_TIPO_MEDIDA
 WHERE V.ID_CTE IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = DECODE(:MANUAL, 1, 25, 5))
 ORDER BY V.NUMERO_CTE, V.ID_CTE)")
        .arg(Documento(QStringLiteral("V.EMP_CPF_CNPJ")),
             Junta(QStringLiteral("V.EMP_ENDERECO"), QStringLiteral(", "), QStringLiteral("V.EMP_NUMERO")),
             Junta(QStringLiteral("V.EMP_XMUN"), QStringLiteral(" - "), QStringLiteral("V.EMP_UF")),
             Junta(QStringLiteral("V.REM_XMUN"), QStringLiteral(" - "), QStringLiteral("V.REM_UF")),
             Junta(QStringLiteral("V.DEST_XMUN"), QStringLiteral(" - "), QStringLiteral("V.DEST_UF")),
             Junta(QStringLiteral("V.INI_XMUN"), QStringLiteral(" - "), QStringLiteral("V.UF_INICIO")),
             Junta(QStringLiteral("V.FIM_XMUN"), QStringLiteral(" - "), QStringLiteral("V.UF_FIM")));
}

// An NF-e by its key and the number inside it; any other document by series/number and the CNPJ of
// whoever hands the cargo over (the pick-up place, else the sender).
const char* const SqlDocDacte = R"(SELECT D.ID_CTE_DOCUMENTO, D.CHAVE_ACESSO,
       CASE WHEN D.CHAVE_ACESSO IS NOT NULL
            THEN 'CHAVE: ' || D.CHAVE_ACESSO || ' NF ' || SUBSTR(D.CHAVE_ACESSO, 26, 9) END AS DOCUMENTO_CHAVE,
       CASE WHEN D.CHAVE_ACESSO IS NULL THEN D.SERIE || '/' || D.NUMERO END AS DOCUMENTO_DESCRICAO,
       CASE WHEN D.CHAVE_ACESSO IS NULL THEN NVL(RET.CPF_CNPJ, REM.CPF_CNPJ) END AS CPF_EMITENTE
  FROM TARVO_FIS.CTE_DOCUMENTO D
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = D.ID_CTE
  LEFT JOIN TARVO_VEN.ENTIDADE RET ON RET.ID_ENTIDADE = C.RETIRADA_ID_ENTIDADE
  LEFT JOIN TARVO_VEN.ENTIDADE REM ON REM.ID_ENTIDADE = C.REMETENTE_ID_ENTIDADE
 WHERE D.ID_CTE = :ID_CTE
 ORDER BY D.ID_CTE_DOCUMENTO)";

// The components, then the tariff: their total over the first cargo row's quantity (tonnes for unit
// "01"). Without a quantity there is no tariff to show, and the row stays without a value.
const char* const SqlServicoDacte = R"(SELECT 1 AS ORDEM, P.ID_CTE_COMPONENTE, NVL(M.NOME, P.CODIGO_MATERIAL) AS NOME, P.VALOR
  FROM TARVO_FIS.CTE_COMPONENTE P
  LEFT JOIN TARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL
 WHERE P.ID_CTE = :ID_CTE
UNION ALL
SELECT 2, 0, 'TARIFA',
       (SELECT CASE WHEN Q.QUANTIDADE > 0
                    THEN ROUND(NVL((SELECT SUM(P2.VALOR) FROM TARVO_FIS.CTE_COMPONENTE P2 WHERE P2.ID_CTE = :ID_CTE), 0)
                               / DECODE(Q.CODIGO_UNIDADE, '01', Q.QUANTIDADE / 1000, Q.QUANTIDADE), 2) END
          FROM TARVO_FIS.CTE_CARGA Q
         WHERE Q.ID_CTE_CARGA = (SELECT MIN(Q2.ID_CTE_CARGA) FROM TARVO_FIS.CTE_CARGA Q2 WHERE Q2.ID_CTE = :ID_CTE))
  FROM DUAL
 ORDER BY 1, 2)";

// A trailer has no wheel type of its own.
const char* const SqlDacteTransportador = R"(SELECT V.ID_CTE_VEICULO,
       CASE WHEN NVL(V.TIPO_RODADO, '00') = '00' THEN 'Reboque' ELSE 'Tração' END AS TIPO_VEICULO,
       DECODE(V.TIPO_RODADO, '01', 'TRUCK', '02', 'TOCO', '03', 'CAVALO MECÂNICO', '04', 'VAN', '05', 'UTILITÁRIO',
              '06', 'OUTROS', 'NÃO APLICÁVEL') AS TIPO_RODADO,
       V.PLACA, V.UF, NVL(V.PROPRIETARIO_RNTRC, C.RNTRC) AS RNTRC
  FROM TARVO_FIS.CTE_VEICULO V
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = V.ID_CTE
 WHERE V.ID_CTE = :ID_CTE
 ORDER BY V.ID_CTE_VEICULO)";

// The parties and values of a CT-e, common to the DACTE and the manual CT.
void CabecalhoCTe(print::ReportBand& cab, double y)
{
    Secao(cab, y, QStringLiteral("REMETENTE / DESTINATÁRIO / TOMADOR"));
    Celula(cab, 0, y + 4, 95, 8, QStringLiteral("REMETENTE"), QStringLiteral("REM_NOME"));
    Celula(cab, 95, y + 4, 45, 8, QStringLiteral("CNPJ / CPF"), QStringLiteral("REM_CPF_CNPJ"));
    Celula(cab, 140, y + 4, 50, 8, QStringLiteral("MUNICÍPIO"), QStringLiteral("REM_MUNICIPIO"));
    Celula(cab, 0, y + 12, 95, 8, QStringLiteral("DESTINATÁRIO"), QStringLiteral("DEST_NOME"));
    Celula(cab, 95, y + 12, 45, 8, QStringLiteral("CNPJ / CPF"), QStringLiteral("DEST_CPF_CNPJ"));
    Celula(cab, 140, y + 12, 50, 8, QStringLiteral("MUNICÍPIO"), QStringLiteral("DEST_MUNICIPIO"));
    Celula(cab, 0, y + 20, 95, 8, QStringLiteral("TOMADOR DO SERVIÇO"), QStringLiteral("TOM_NOME"));
    Celula(cab, 95, y + 20, 45, 8, QStringLiteral("CNPJ / CPF"), QStringLiteral("TOM_CPF_CNPJ"));
    Celula(cab, 0, y + 28, 95, 8, QStringLiteral("INÍCIO DA PRESTAÇÃO"), QStringLiteral("INICIO_PRESTACAO"));
    Celula(cab, 95, y + 28, 95, 8, QStringLiteral("TÉRMINO DA PRESTAÇÃO"), QStringLiteral("FIM_PRESTACAO"));
    Secao(cab, y + 37, QStringLiteral("CARGA / SEGURO"));
    Celula(cab, 0, y + 41, 70, 8, QStringLiteral("PRODUTO PREDOMINANTE"), QStringLiteral("PRODUTO_PREDOMINANTE"));
    Celula(cab, 70, y + 41, 30, 8, QStringLiteral("VALOR TOTAL DA CARGA"), QStringLiteral("VALOR_TOTAL_CARGA"), {}, Qt::AlignRight);
    Celula(cab, 100, y + 41, 30, 8, QStringLiteral("TIPO DE MEDIDA"), QStringLiteral("TIPO_MEDIDA"));
    Celula(cab, 130, y + 41, 25, 8, QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE_CARGA"), QStringLiteral(",0.000"), Qt::AlignRight);
    Celula(cab, 155, y + 41, 35, 8, QStringLiteral("RESPONSÁVEL PELO SEGURO"), QStringLiteral("SEGURO_RESPONSAVEL"));
    Celula(cab, 0, y + 49, 70, 8, QStringLiteral("SEGURADORA"), QStringLiteral("SEGURADORA"));
    Celula(cab, 70, y + 49, 60, 8, QStringLiteral("APÓLICE"), QStringLiteral("APOLICE"));
    Celula(cab, 130, y + 49, 60, 8, QStringLiteral("AVERBAÇÃO"), QStringLiteral("AVERBACAO"));
    Secao(cab, y + 58, QStringLiteral("VALORES DA PRESTAÇÃO E IMPOSTO"));
    const struct
    {
        const char* titulo;
        const char* campo;
    } Valores[] = {
        {"VALOR TOTAL DO SERVIÇO", "VALOR_PREST_SERVICO_TOTAL"}, {"VALOR A RECEBER", "VALOR_PRESTACAO_SERV_RECEBER"},
        {"BASE DE CÁLCULO DO ICMS", "ICMS_BASE_CALCULO"},        {"ALÍQ. ICMS", "ICMS_ALIQUOTA"},
        {"REDUÇÃO BC", "ICMS_ALIQUOTA_REDUCAO"},                 {"VALOR DO ICMS", "ICMS_VALOR"},
    };
    for (int i = 0; i < 6; ++i)
        Celula(cab, i * 190.0 / 6, y + 62, 190.0 / 6, 8, QString::fromUtf8(Valores[i].titulo),
               QLatin1String(Valores[i].campo), {}, Qt::AlignRight);
}

void VeiculosCTe(print::Report& veiculos)
{
    veiculos.PrintIfEmpty = false;
    veiculos.Detail.height = 4;
    const struct
    {
        const char* campo;
        double x, w;
    } Colunas[] = {{"TIPO_VEICULO", 0, 25}, {"TIPO_RODADO", 25, 45}, {"PLACA", 70, 30}, {"UF", 100, 15}, {"RNTRC", 115, 40}};
    for (const auto& c : Colunas)
        veiculos.Detail.Add(ReportElement::Data({c.x, 0, c.w, 4}, QLatin1String(c.campo))).font = ReportFont(7);
}

void TituloVeiculos(print::ReportBand& banda)
{
    banda.height = 9;
    Secao(banda, 0, QStringLiteral("VEÍCULOS"));
    const struct
    {
        const char* titulo;
        double x, w;
    } Colunas[] = {{"TIPO", 0, 25}, {"RODADO", 25, 45}, {"PLACA", 70, 30}, {"UF", 100, 15}, {"RNTRC DO PROPRIETÁRIO", 115, 40}};
    for (const auto& c : Colunas)
        banda.Add(ReportElement::Label({c.x, 4.5, c.w, 4}, QString::fromUtf8(c.titulo))).font = ReportFont(5, true);
}

void Observacoes(print::ReportBand& rodape)
{
    rodape.height = 24;
    Secao(rodape, 2, QStringLiteral("OBSERVAÇÕES"));
    rodape.Add(ReportElement::Frame({0, 6, 190, 16}));
    rodape.Add(ReportElement::Memo({1, 7, 188, 14}, QStringLiteral("OBSERVACOES_GERAIS"))).font = ReportFont(6);
}

} // namespace

ConferenciaDacte::ConferenciaDacte(const QImage& logo)
    : m_dados(Q_DacteConferencia), m_dadosDocumentos(Q_DocDacte), m_dadosServicos(Q_ServicoDacte),
      m_dadosVeiculos(Q_DacteTransportador)
{
    Q_DacteConferencia.setObjectName(QStringLiteral("Q_DacteConferencia"));
    Q_DocDacte.setObjectName(QStringLiteral("Q_DocDacte"));
    Q_ServicoDacte.setObjectName(QStringLiteral("Q_ServicoDacte"));
    Q_DacteTransportador.setObjectName(QStringLiteral("Q_DacteTransportador"));
    Q_DacteConferencia.SQL = SqlDacte();
    Q_DocDacte.SQL = QString::fromUtf8(SqlDocDacte);
    Q_ServicoDacte.SQL = QString::fromUtf8(SqlServicoDacte);
    Q_DacteTransportador.SQL = QString::fromUtf8(SqlDacteTransportador);
    Q_DacteConferencia.AfterOpen = [](db::Query& q) {
        for (const char* campo : {"ICMS_BASE_CALCULO", "ICMS_ALIQUOTA", "ICMS_ALIQUOTA_REDUCAO", "ICMS_VALOR",
                                  "VALOR_TOTAL_CARGA", "CTESUB_VALOR_DOCUMENTO", "VALOR_PRESTACAO_SERV_RECEBER",
                                  "VALOR_PREST_SERVICO_TOTAL"})
            q.FieldByName(QLatin1String(campo))->DisplayFormat = QStringLiteral("#,0.00");
    };
    DacteConferencia.Data = &m_dados;
    ppRCT.Data = &m_dados;
    m_documentos.Data = &m_dadosDocumentos;
    m_servicos.Data = &m_dadosServicos;
    m_veiculosDacte.Data = &m_dadosVeiculos;
    m_veiculosCT.Data = &m_dadosVeiculos;
    MontaDacte(logo);
    MontaCT(logo);
}

bool ConferenciaDacte::Abre(int manual)
{
    Q_DacteConferencia.Close();
    Q_DacteConferencia.ParamByName(QStringLiteral("MANUAL"))->Value = manual;
    Q_DacteConferencia.Open();
    return !Q_DacteConferencia.IsEmpty();
}

void ConferenciaDacte::Fecha()
{
    for (db::Query* q : {&Q_DocDacte, &Q_ServicoDacte, &Q_DacteTransportador, &Q_DacteConferencia})
        q->Close();
}

void ConferenciaDacte::ReabreNoCTe(db::Query& consulta)
{
    consulta.Close();
    consulta.ParamByName(QStringLiteral("ID_CTE"))->Value = Q_DacteConferencia.FieldByName(QStringLiteral("ID_CTE"))->Value();
    consulta.Open();
}

void ConferenciaDacte::MontaDacte(const QImage& logo)
{
    print::Report& r = DacteConferencia;
    r.Title = QStringLiteral("Conferência de CT-e");
    r.Margins = {10, 8, 10, 8};
    r.PrintIfEmpty = false;
    // The counter counts the CT-e of one layout: each layout (screen, printer, file) starts again.
    r.BeforePrint = [this](print::Report&) { Pagina = 0; };

    print::ReportGroup grupo;
    grupo.key = QStringLiteral("ID_CTE");
    grupo.newPage = true;
    print::ReportBand& cab = grupo.header; // ppHeaderBand1
    cab.height = 103;
    cab.Add(ReportElement::Frame({0, 0, 95, 30}));
    Logo(cab, QStringLiteral("ppImageDacte"), {2, 2, 22, 22}, logo);
    cab.Add(ReportElement::Data({26, 2, 67, 6}, QStringLiteral("EMP_NOME"))).font = ReportFont(8, true);
    cab.Add(ReportElement::Data({26, 9, 67, 4}, QStringLiteral("EMP_ENDERECO"))).font = ReportFont(7);
    cab.Add(ReportElement::Data({26, 13, 67, 4}, QStringLiteral("EMP_MUNICIPIO"))).font = ReportFont(7);
    cab.Add(ReportElement::Data({26, 17, 67, 4}, QStringLiteral("EMP_FONE"))).font = ReportFont(7);
    cab.Add(ReportElement::Data({26, 21, 67, 4}, QStringLiteral("EMP_CPF_CNPJ"))).font = ReportFont(7);
    cab.Add(ReportElement::Frame({96, 0, 94, 30}));
    cab.Add(ReportElement::Label({97, 1, 60, 6}, QStringLiteral("DACTE"), Qt::AlignCenter)).font = ReportFont(11, true);
    cab.Add(ReportElement::Label({97, 7, 60, 4}, QStringLiteral("Documento Auxiliar do Conhecimento de Transporte Eletrônico"),
                                 Qt::AlignCenter))
        .font = ReportFont(5);
    cab.Add(ReportElement::Label({157, 1, 32, 6}, QStringLiteral("CONFERÊNCIA"), Qt::AlignCenter)).font = ReportFont(8, true);
    cab.Add(ReportElement::Label({98, 12, 14, 4}, QStringLiteral("Número"))).font = ReportFont(6);
    cab.Add(ReportElement::Data({112, 12, 25, 4}, QStringLiteral("NUMERO_CTE"))).font = ReportFont(7, true);
    cab.Add(ReportElement::Label({138, 12, 10, 4}, QStringLiteral("Série"))).font = ReportFont(6);
    cab.Add(ReportElement::Data({148, 12, 10, 4}, QStringLiteral("SERIE"))).font = ReportFont(7, true);
    cab.Add(ReportElement::Label({160, 12, 12, 4}, QStringLiteral("Folha"))).font = ReportFont(6);
    ReportElement& pagina = cab.Add(ReportElement::Label({172, 12, 16, 4}, QString()));
    pagina.name = QStringLiteral("ppLabelPagina");
    pagina.font = ReportFont(7, true);
    cab.Add(ReportElement::Label({98, 17, 20, 4}, QStringLiteral("Emissão"))).font = ReportFont(6);
    cab.Add(ReportElement::Data({118, 17, 30, 4}, QStringLiteral("DATA_EMISSAO"), QStringLiteral("dd/mm/yyyy"))).font = ReportFont(7);
    cab.Add(ReportElement::Label({150, 17, 12, 4}, QStringLiteral("CFOP"))).font = ReportFont(6);
    cab.Add(ReportElement::Data({162, 17, 26, 4}, QStringLiteral("CFOP"))).font = ReportFont(7);
    cab.Add(ReportElement::Data({98, 22, 90, 4}, QStringLiteral("NATUREZA_OPERACAO"))).font = ReportFont(7);
    cab.Add(ReportElement::Data({98, 26, 90, 4}, QStringLiteral("CHAVE_ACESSO"))).font = ReportFont(7);
    CabecalhoCTe(cab, 31);
    // The components of the service, the tariff last; then the documents carried.
    m_servicos.PrintIfEmpty = false;
    m_servicos.TitleBand.height = 9;
    Secao(m_servicos.TitleBand, 0, QStringLiteral("COMPONENTES DO VALOR DA PRESTAÇÃO DO SERVIÇO"));
    m_servicos.TitleBand.Add(ReportElement::Label({0, 4.5, 60, 4}, QStringLiteral("NOME"))).font = ReportFont(5, true);
    m_servicos.TitleBand.Add(ReportElement::Label({60, 4.5, 30, 4}, QStringLiteral("VALOR"), Qt::AlignRight)).font =
        ReportFont(5, true);
    m_servicos.Detail.height = 4;
    m_servicos.Detail.Add(ReportElement::Data({0, 0, 60, 4}, QStringLiteral("NOME"))).font = ReportFont(7);
    m_servicos.Detail.Add(ReportElement::Data({60, 0, 30, 4}, QStringLiteral("VALOR"), Valor, Qt::AlignRight)).font =
        ReportFont(7);
    m_documentos.PrintIfEmpty = false;
    m_documentos.TitleBand.height = 6;
    Secao(m_documentos.TitleBand, 1, QStringLiteral("DOCUMENTOS ORIGINÁRIOS"));
    print::ReportBand& documento = m_documentos.Detail; // ppDetailBand6
    documento.height = 4;
    ReportElement& chave = documento.Add(ReportElement::Data({0, 0, 150, 4}, QStringLiteral("DOCUMENTO_CHAVE")));
    chave.name = QStringLiteral("ppDBChave");
    chave.font = ReportFont(7);
    ReportElement& descricao = documento.Add(ReportElement::Data({0, 0, 60, 4}, QStringLiteral("DOCUMENTO_DESCRICAO")));
    descricao.name = QStringLiteral("ppDBDocumentoDescricao");
    descricao.font = ReportFont(7);
    ReportElement& cpf = documento.Add(ReportElement::Data({60, 0, 60, 4}, QStringLiteral("CPF_EMITENTE")));
    cpf.name = QStringLiteral("ppDBcpfEmitente");
    cpf.font = ReportFont(7);
    documento.BeforePrint = [this](print::ReportBand& banda) {
        const bool nfe = !Q_DocDacte.FieldByName(QStringLiteral("CHAVE_ACESSO"))->IsNull();
        banda.Find(QStringLiteral("ppDBChave"))->visible = nfe;
        banda.Find(QStringLiteral("ppDBDocumentoDescricao"))->visible = !nfe;
        banda.Find(QStringLiteral("ppDBcpfEmitente"))->visible = !nfe;
    };
    cab.SubReports << &m_servicos << &m_documentos;
    cab.BeforePrint = [this](print::ReportBand& banda) {
        ReabreNoCTe(Q_DocDacte);
        ReabreNoCTe(Q_ServicoDacte);
        ++Pagina;
        banda.Find(QStringLiteral("ppLabelPagina"))->text = QStringLiteral("1/") + QString::number(Pagina);
    };

    // ppDetailBand4: the vehicles of the CT-e.
    TituloVeiculos(r.Detail);
    VeiculosCTe(m_veiculosDacte);
    r.Detail.SubReports << &m_veiculosDacte;
    r.Detail.BeforePrint = [this](print::ReportBand&) { ReabreNoCTe(Q_DacteTransportador); };
    Observacoes(grupo.footer);
    r.Groups << grupo;
}

void ConferenciaDacte::MontaCT(const QImage& logo)
{
    print::Report& r = ppRCT;
    r.Title = QStringLiteral("Conhecimento de Transporte");
    r.Margins = {10, 8, 10, 8};
    r.PrintIfEmpty = false;

    print::ReportGroup grupo;
    grupo.key = QStringLiteral("ID_CTE");
    grupo.newPage = true;
    print::ReportBand& cab = grupo.header;
    cab.height = 101;
    cab.Add(ReportElement::Frame({0, 0, 120, 28}));
    Logo(cab, QStringLiteral("ppImage4"), {2, 2, 22, 22}, logo);
    cab.Add(ReportElement::Data({26, 2, 92, 6}, QStringLiteral("EMP_NOME"))).font = ReportFont(8, true);
    cab.Add(ReportElement::Data({26, 9, 92, 4}, QStringLiteral("EMP_ENDERECO"))).font = ReportFont(7);
    cab.Add(ReportElement::Data({26, 13, 92, 4}, QStringLiteral("EMP_MUNICIPIO"))).font = ReportFont(7);
    cab.Add(ReportElement::Data({26, 17, 92, 4}, QStringLiteral("EMP_CPF_CNPJ"))).font = ReportFont(7);
    cab.Add(ReportElement::Data({26, 21, 92, 4}, QStringLiteral("EMP_IE"))).font = ReportFont(7);
    cab.Add(ReportElement::Frame({121, 0, 69, 28}));
    cab.Add(ReportElement::Label({122, 1, 67, 6}, QStringLiteral("CONHECIMENTO DE TRANSPORTE"), Qt::AlignCenter)).font =
        ReportFont(8, true);
    cab.Add(ReportElement::Label({122, 7, 67, 4}, QStringLiteral("Rodoviário de Cargas - CTRC"), Qt::AlignCenter)).font =
        ReportFont(6);
    cab.Add(ReportElement::Label({123, 13, 14, 4}, QStringLiteral("Número"))).font = ReportFont(6);
    cab.Add(ReportElement::Data({137, 13, 25, 4}, QStringLiteral("NUMERO_CTE"))).font = ReportFont(7, true);
    cab.Add(ReportElement::Label({163, 13, 10, 4}, QStringLiteral("Série"))).font = ReportFont(6);
    cab.Add(ReportElement::Data({173, 13, 15, 4}, QStringLiteral("SERIE"))).font = ReportFont(7, true);
    cab.Add(ReportElement::Label({123, 18, 14, 4}, QStringLiteral("Emissão"))).font = ReportFont(6);
    cab.Add(ReportElement::Data({137, 18, 30, 4}, QStringLiteral("DATA_EMISSAO"), QStringLiteral("dd/mm/yyyy"))).font =
        ReportFont(7);
    cab.Add(ReportElement::Data({123, 23, 66, 4}, QStringLiteral("NATUREZA_OPERACAO"))).font = ReportFont(7);
    CabecalhoCTe(cab, 29);
    TituloVeiculos(r.Detail);
    VeiculosCTe(m_veiculosCT);
    r.Detail.SubReports << &m_veiculosCT;
    r.Detail.BeforePrint = [this](print::ReportBand&) { ReabreNoCTe(Q_DacteTransportador); };
    Observacoes(grupo.footer);
    r.Groups << grupo;
}

// --- Fuel-supply orders ---------------------------------------------------------------------------

namespace {

// The first driver of a trip is the first one named on its CT-e.
const char* const SqlAbastecimento = R"(SELECT A.ID_CTE_VIAGEM_ABASTECIMENTO, A.ID_CTE_VIAGEM, A.CODIGO_ORDEM_ABASTECIMENTO, A.DATA_ORDEM,
       EM.NOME AS EMITENTE_NOME, EM.CPF_CNPJ AS EMITENTE_CNPJ, EM.UF AS EMITENTE_UF,
       F.RAZAO_SOCIAL AS FORNECEDOR, F.CGC AS FORNECEDOR_CNPJ, EQ.NUMERO_PLACA AS PLACA,
       NVL(M.NOME, A.CODIGO_MATERIAL) AS COMBUSTIVEL,
       (SELECT MO.NOME FROM TARVO_FIS.CTE_MOTORISTA MO
         WHERE MO.ID_CTE_MOTORISTA = (SELECT MIN(MO2.ID_CTE_MOTORISTA)
                                        FROM TARVO_FIS.CTE_MOTORISTA MO2
                                        JOIN TARVO_FIS.CTE_VIAGEM_PEDIDO VP2 ON VP2.ID_CTE = MO2.ID_CTE
                                       WHERE VP2.ID_CTE_VIAGEM = A.ID_CTE_VIAGEM)) AS MOTORISTA,
       A.GESTOR,
       CASE WHEN A.COMPLETAR_TANQUE = 1 THEN 'COMPLETAR O TANQUE'
            ELSE TO_CHAR(A.QUANTIDADE) || ' LITROS' END AS QUANTIDADE_TEXTO,
       MOD((SELECT COUNT(*) FROM TARVO_FIS.CTE_VIAGEM_ABASTECIMENTO A2
             WHERE A2.ID_CTE_VIAGEM IN (SELECT VP.ID_CTE_VIAGEM FROM TARVO_FIS.CTE_VIAGEM_PEDIDO VP
                                          JOIN TARVO_FIS.CTE C ON C.ID_CTE = VP.ID_CTE
                                          LEFT JOIN TARVO_FIS.CATEGORIA_CTE CAT ON CAT.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE
                                         WHERE VP.ID_CTE IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 5)
                                           AND NVL(CAT.DOCUMENTO_MANUAL, 0) = 0)
               AND A2.DATA_CANCELAMENTO IS NULL AND A2.USUARIO_CANCELAMENTO IS NULL
               AND A2.SEQUENCIAL_NOTA_ENTRADA IS NULL
               AND (A2.CODIGO_ORDEM_ABASTECIMENTO < A.CODIGO_ORDEM_ABASTECIMENTO
                    OR (A2.CODIGO_ORDEM_ABASTECIMENTO = A.CODIGO_ORDEM_ABASTECIMENTO
                        AND A2.ID_CTE_VIAGEM_ABASTECIMENTO <= A.ID_CTE_VIAGEM_ABASTECIMENTO))), 2) AS PAG_PAR_IMPAR
  FROM TARVO_FIS.CTE_VIAGEM_ABASTECIMENTO A
  JOIN TARVO_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = A.ID_CTE_VIAGEM
  LEFT JOIN TARVO_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = V.ID_EMITENTE
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = A.CODIGO_EQUIPAMENTO
  LEFT JOIN TARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = A.CODIGO_MATERIAL
 WHERE A.ID_CTE_VIAGEM IN (SELECT VP.ID_CTE_VIAGEM FROM TARVO_FIS.CTE_VIAGEM_PEDIDO VP
                             JOIN TARVO_FIS.CTE C ON C.ID_CTE = VP.ID_CTE
                             LEFT JOIN TARVO_FIS.CATEGORIA_CTE CAT ON CAT.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE
                            WHERE VP.ID_CTE IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 5)
                              AND NVL(CAT.DOCUMENTO_MANUAL, 0) = 0)
   AND A.DATA_CANCELAMENTO IS NULL AND A.USUARIO_CANCELAMENTO IS NULL AND A.SEQUENCIAL_NOTA_ENTRADA IS NULL
 ORDER BY A.CODIGO_ORDEM_ABASTECIMENTO, A.ID_CTE_VIAGEM_ABASTECIMENTO)";

} // namespace

AbastecimentoViagem::AbastecimentoViagem(const QImage& logo) : m_dados(Q_CTE_Viagem_Abastecimento)
{
    Q_CTE_Viagem_Abastecimento.setObjectName(QStringLiteral("Q_CTE_Viagem_Abastecimento"));
    Q_CTE_Viagem_Abastecimento.SQL = QString::fromUtf8(SqlAbastecimento);
    print::Report& r = ppRViagemAbastecimento;
    Folha(r, &m_dados, QStringLiteral("Ordens de Abastecimento"), {210, 148.499}, {10, 8, 10, 8});

    print::ReportBand& cab = r.PageHeader;
    cab.height = 22;
    cab.Add(ReportElement::Frame({0, 0, 190, 20}));
    Logo(cab, QStringLiteral("ppImage1"), {2, 2, 16, 16}, logo);
    cab.Add(ReportElement::Data({20, 2, 110, 6}, QStringLiteral("EMITENTE_NOME"))).font = ReportFont(9, true);
    cab.Add(ReportElement::Data({20, 9, 110, 4}, QStringLiteral("EMITENTE_CNPJ"))).font = ReportFont(7);
    cab.Add(ReportElement::Label({130, 2, 58, 6}, QStringLiteral("ORDEM DE ABASTECIMENTO"), Qt::AlignRight)).font =
        ReportFont(9, true);
    cab.Add(ReportElement::System({130, 12, 58, 4}, print::SystemValue::PageNofM, QStringLiteral("Página "),
                                  Qt::AlignRight))
        .font = ReportFont(7);

    print::ReportBand& d = r.Detail; // ppDetailBand12
    d.height = 50;
    const struct
    {
        const char* titulo;
        const char* campo;
        double x, y, w;
        const char* formato;
    } Campos[] = {
        {"ORDEM Nº", "CODIGO_ORDEM_ABASTECIMENTO", 0, 2, 30, ""},
        {"DATA", "DATA_ORDEM", 30, 2, 30, "dd/mm/yyyy"},
        {"POSTO / FORNECEDOR", "FORNECEDOR", 60, 2, 90, ""},
        {"CNPJ", "FORNECEDOR_CNPJ", 150, 2, 40, ""},
        {"PLACA", "PLACA", 0, 12, 30, ""},
        {"COMBUSTÍVEL", "COMBUSTIVEL", 30, 12, 60, ""},
        {"QUANTIDADE", "QUANTIDADE_TEXTO", 90, 12, 100, ""},
        {"MOTORISTA", "MOTORISTA", 0, 22, 95, ""},
        {"GESTOR", "GESTOR", 95, 22, 95, ""},
    };
    for (const auto& c : Campos)
        Celula(d, c.x, c.y, c.w, 10, QString::fromUtf8(c.titulo), QLatin1String(c.campo), QLatin1String(c.formato));
    d.Add(ReportElement::Line(10, 42, 80, 42));
    d.Add(ReportElement::Label({10, 42.5, 70, 4}, QStringLiteral("Assinatura do Motorista"), Qt::AlignCenter)).font =
        ReportFont(6);
    d.Add(ReportElement::Line(110, 42, 180, 42));
    d.Add(ReportElement::Label({110, 42.5, 70, 4}, QStringLiteral("Assinatura do Posto"), Qt::AlignCenter)).font =
        ReportFont(6);
    ReportElement& linha = d.Add(ReportElement::Line(0, 49, 190, 49, 0.3));
    linha.name = QStringLiteral("ppLinhaDivisoria");
    d.BeforePrint = [this](print::ReportBand& banda) {
        banda.Find(QStringLiteral("ppLinhaDivisoria"))->visible =
            Q_CTE_Viagem_Abastecimento.FieldByName(QStringLiteral("PAG_PAR_IMPAR"))->AsInteger() == 1;
    };
}

bool AbastecimentoViagem::Abre()
{
    Q_CTE_Viagem_Abastecimento.Close();
    Q_CTE_Viagem_Abastecimento.Open();
    return !Q_CTE_Viagem_Abastecimento.IsEmpty();
}

// --- Return vouchers ------------------------------------------------------------------------------

namespace {

// Only an entry NF-e's SEQUENCIAL_NOTA names an entry invoice; an outgoing one's could match
// another invoice's key.
QString SqlVoucher()
{
    return QStringLiteral(R"(SELECT B.ID_BOLETIM_OCORRENCIA_DEV, B.DATA_OCORRENCIA, NVL(B.VALOR_VOUCHER, 0) AS VALOR_VOUCHER,
       B.OBSERVACAO, E.RAZAO_SOCIAL AS EMPRESA, 'CNPJ ' || E.CGC AS EMPRESA_CNPJ,
       %1 AS EMPRESA_ENDERECO,
       C.CODIGO_CLIENTE, NVL(C.RAZAO_SOCIAL, C.NOME) AS CLIENTE, %2 AS CLIENTE_DOCUMENTO,
       TO_CHAR(NE.NOTA_ENTRADA, 'FM999999999') || NVL2(NE.SERIE, ' / ' || NE.SERIE, NULL) AS NOTA_DEVOLUCAO,
       NE.DATA_EMISSAO AS EMISSAO_DEVOLUCAO
  FROM TARVO_NFE.NOTA_FISCAL NF
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = NF.SEQUENCIAL_NOTA
  JOIN TARVO_VEN.BOLETIM_OCORRENCIA_DEV B ON B.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NE.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NVL(B.CODIGO_CLIENTE, NE.CODIGO_CLIENTE)
 WHERE NF.ID_NOTA_FISCAL = :ID_NOTAFISCAL
   AND NF.TIPO_NOTA = 'NE'
   AND B.OPCAO_DEVOLUCAO = 'C'
   AND NVL(B.VOUCHER_UTILIZADO, 0) = 0
 ORDER BY B.ID_BOLETIM_OCORRENCIA_DEV)")
        .arg(Junta(QStringLiteral("E.CIDADE"), QStringLiteral(" - "), QStringLiteral("E.UF")),
             Documento(QStringLiteral("C.CPF_CNPJ")));
}

} // namespace

Voucher::Voucher(std::function<QImage()> logo) : m_dados(QVoucher)
{
    QVoucher.setObjectName(QStringLiteral("QVoucher"));
    QVoucher.SQL = SqlVoucher();
    print::Report& r = ppVoucher;
    Folha(r, &m_dados, QStringLiteral("Voucher de Devolução"), {127, 297}, {8, 8, 8, 8});
    constexpr double Largura = 111;

    print::ReportBand& cab = r.PageHeader;
    cab.height = 22;
    cab.Add(ReportElement::Frame({0, 0, Largura, 20}));
    Logo(cab, QStringLiteral("ppImage7"), {2, 2, 16, 16}, {});
    cab.Add(ReportElement::Data({20, 2, 89, 5}, QStringLiteral("EMPRESA"))).font = ReportFont(9, true);
    cab.Add(ReportElement::Data({20, 8, 89, 4}, QStringLiteral("EMPRESA_CNPJ"))).font = ReportFont(7);
    cab.Add(ReportElement::Data({20, 13, 89, 4}, QStringLiteral("EMPRESA_ENDERECO"))).font = ReportFont(7);
    // ppVoucherBeforePrint: the logo, when there is one.
    r.BeforePrint = [logo](print::Report& relatorio) {
        ReportElement* imagem = relatorio.Find(QStringLiteral("ppImage7"));
        imagem->image = logo ? logo() : QImage();
        imagem->visible = !imagem->image.isNull();
    };

    print::ReportBand& d = r.Detail;
    d.height = 96;
    d.Add(ReportElement::Label({0, 2, Largura, 7}, QStringLiteral("VOUCHER DE DEVOLUÇÃO"), Qt::AlignCenter)).font =
        ReportFont(12, true);
    Celula(d, 0, 11, 37, 10, QStringLiteral("VOUCHER Nº"), QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"));
    Celula(d, 37, 11, 34, 10, QStringLiteral("DATA"), QStringLiteral("DATA_OCORRENCIA"), QStringLiteral("dd/mm/yyyy"));
    Celula(d, 71, 11, 40, 10, QStringLiteral("VALOR (R$)"), QStringLiteral("VALOR_VOUCHER"), QStringLiteral("#,0.00"),
           Qt::AlignRight);
    Celula(d, 0, 21, Largura, 10, QStringLiteral("CLIENTE"), QStringLiteral("CLIENTE"));
    Celula(d, 0, 31, 71, 10, QStringLiteral("CNPJ / CPF"), QStringLiteral("CLIENTE_DOCUMENTO"));
    Celula(d, 71, 31, 40, 10, QStringLiteral("CÓDIGO DO CLIENTE"), QStringLiteral("CODIGO_CLIENTE"));
    Celula(d, 0, 41, 71, 10, QStringLiteral("NOTA FISCAL DE DEVOLUÇÃO"), QStringLiteral("NOTA_DEVOLUCAO"));
    Celula(d, 71, 41, 40, 10, QStringLiteral("EMISSÃO"), QStringLiteral("EMISSAO_DEVOLUCAO"), QStringLiteral("dd/mm/yyyy"));
    Celula(d, 0, 51, Largura, 16, QStringLiteral("OBSERVAÇÃO"), {});
    d.Add(ReportElement::Memo({1, 54.5, Largura - 2, 12}, QStringLiteral("OBSERVACAO"))).font = ReportFont(7);
    d.Add(ReportElement::Label({0, 69, Largura, 4}, QStringLiteral("Crédito válido para uma única utilização."),
                               Qt::AlignCenter))
        .font = ReportFont(7);
    d.Add(ReportElement::Line(20, 84, 91, 84));
    d.Add(ReportElement::Label({20, 84.5, 71, 4}, QStringLiteral("Assinatura do Cliente"), Qt::AlignCenter)).font =
        ReportFont(6);
    d.Add(ReportElement::Line(0, 94, Largura, 94, 0.1));

    r.PageFooter.height = 5;
    r.PageFooter.Add(ReportElement::System({0, 1, Largura, 4}, print::SystemValue::PageNofM, QStringLiteral("Página "),
                                           Qt::AlignRight))
        .font = ReportFont(6);
}

bool Voucher::Abre(const QVariant& idNotaFiscal)
{
    QVoucher.Close();
    QVoucher.ParamByName(QStringLiteral("ID_NOTAFISCAL"))->Value = idNotaFiscal;
    QVoucher.Open();
    return !QVoucher.IsEmpty();
}

} // namespace edoc
