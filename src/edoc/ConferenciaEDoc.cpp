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
       V.BASE_CALCULO_ICMS, V.VALOR_ICMS, V.BASE_CALCULO_ICMS_ST, V.VALOR_ICMS_ST, V.TOTAL_PRODUTOS, V.VALOR_FRETE,
       V.VALOR_SEGURO, V.VALOR_DESCONTO, V.DESPESAS_ACESSORIAS, V.VALOR_IPI, V.VALOR_TOTAL,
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
       I.TOTAL_ITEM, I.BASE_CALCULO_ICMS, I.VALOR_ICMS - NVL(I.VALOR_COMBATE_POBREZA, 0) AS VALOR_ICMS,
       I.VALOR_IPI, I.ALIQUOTA_ICMS, I.ALIQUOTA_IPI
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

} // namespace edoc
