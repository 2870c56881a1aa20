// The conference print of an NF-e run: the NF-e records of IN-list key 2 read from the NF-e
// views and laid out like the auxiliary print of an NF-e, shown in the preview window.
#include "entry_invoices/TF_NFe.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Form.h"

namespace {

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

QString SqlRelatorio()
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
       V.INFORMACOES_COMPLEMENTARES, V.INFORMACOES_ADICIONAIS_FISCO
  FROM TARVO_NFE.VW_NFE2 V
 WHERE V.ID_NOTA IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 2)
 ORDER BY V.ID_NOTA)")
        .arg(Documento(QStringLiteral("V.CNPJ_EMIT")),
             Junta(QStringLiteral("V.LOGRADOURO_EMIT"), QStringLiteral(", "), QStringLiteral("V.NUMERO_EMIT")),
             Junta(QStringLiteral("V.BAIRRO_EMIT"), QStringLiteral(" - "), QStringLiteral("V.CEP_EMIT")),
             Junta(QStringLiteral("V.MUNICIPIO_EMIT"), QStringLiteral(" - "), QStringLiteral("V.UF_EMIT")),
             Documento(QStringLiteral("V.CNPJ_CPF_DEST")),
             Junta(QStringLiteral("V.LOGRADOURO_DEST"), QStringLiteral(", "), QStringLiteral("V.NUMERO_DEST")),
             Documento(QStringLiteral("V.CPF_CNPJ_TRANS")));
}

const char* const SqlRelatorioItens = R"(/*PRG #8110*/
SELECT I.CODIGO_PRODUTO, I.DESCRICAO, I.NCM, I.CST_ICMS, I.CFOP, I.UNIDADE_MEDIDA, I.QUANTIDADE,
       TO_NUMBER(REPLACE(I.VALOR_UNITARIO, '.', ','), '999999999990D9999999999', 'NLS_NUMERIC_CHARACTERS='',.''')
         AS VALOR_UNITARIO,
       I.TOTAL_ITEM, I.BASE_CALCULO_ICMS, I.VALOR_ICMS, I.VALOR_IPI, I.ALIQUOTA_ICMS, I.ALIQUOTA_IPI
  FROM TARVO_NFE.VW_ITEM_NFE2 I
 WHERE I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL)";

const char* const SqlRelatorioFatura = R"(/*PRG #8110*/
SELECT F.NDUP, TO_DATE(F.DVENC, 'YYYY-MM-DD') AS DVENC, F.VDUP
  FROM TARVO_NFE.VW_FATURA2 F
 WHERE F.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
 ORDER BY F.DVENC)";

const QString Valor = QStringLiteral(",0.00");

// A framed cell with a small caption over a field.
void Celula(print::ReportBand& band, double x, double y, double w, double h, const QString& titulo,
            const QString& campo, const QString& formato = {}, Qt::Alignment alinhamento = Qt::AlignLeft)
{
    band.Add(print::ReportElement::Frame({x, y, w, h}));
    band.Add(print::ReportElement::Label({x + 1, y + 0.5, w - 2, 3}, titulo)).font = print::ReportFont(5);
    if (!campo.isEmpty())
        band.Add(print::ReportElement::Data({x + 1, y + 3.5, w - 2, h - 4}, campo, formato, alinhamento)).font = print::ReportFont(7);
}

void Titulo(print::ReportBand& band, double y, const QString& texto)
{
    band.Add(print::ReportElement::Label({0, y, 190, 4}, texto)).font = print::ReportFont(6, true);
}

} // namespace

// A detail query of the conference re-opened on the NF-e record being printed.
void TF_NFe::ReabreNaNota(db::Query& consulta)
{
    consulta.Close();
    consulta.ParamByName(QStringLiteral("ID_NOTA_FISCAL"))->Value =
        Q_Relatorio->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value();
    consulta.Open();
}

void TF_NFe::MontaRelatorio(print::Report& Relatorio, print::Report& fatura, print::Report& itens)
{
    Relatorio.Title = QStringLiteral("Conferência de NF-e");
    Relatorio.Margins = {10, 8, 10, 8};
    Relatorio.PrintIfEmpty = false;

    print::ReportGroup grupo;
    grupo.key = QStringLiteral("ID_NOTA_FISCAL");
    grupo.newPage = true;
    print::ReportBand& cab = grupo.header;
    cab.height = 118;
    // Emitter, with the company logo.
    cab.Add(print::ReportElement::Frame({0, 0, 95, 32}));
    const QImage logo = RetornaLogotipoEmpresa();
    if (!logo.isNull())
        cab.Add(print::ReportElement::Picture({2, 2, 24, 24}, logo));
    cab.Add(print::ReportElement::Data({28, 2, 65, 6}, QStringLiteral("FANTASIA_EMIT"))).font = print::ReportFont(9, true);
    cab.Add(print::ReportElement::Data({28, 9, 65, 4}, QStringLiteral("ENDERECO_EMIT"))).font = print::ReportFont(7);
    cab.Add(print::ReportElement::Data({28, 13, 65, 4}, QStringLiteral("BAIRRO_EMIT"))).font = print::ReportFont(7);
    cab.Add(print::ReportElement::Data({28, 17, 65, 4}, QStringLiteral("MUNICIPIO_EMIT"))).font = print::ReportFont(7);
    cab.Add(print::ReportElement::Data({28, 21, 65, 4}, QStringLiteral("FONE_EMIT"))).font = print::ReportFont(7);
    cab.Add(print::ReportElement::Data({28, 25, 65, 4}, QStringLiteral("CNPJ_EMIT"))).font = print::ReportFont(7);
    // Document: kind, number and series.
    cab.Add(print::ReportElement::Frame({96, 0, 40, 32}));
    cab.Add(print::ReportElement::Label({97, 1, 38, 6}, QStringLiteral("DANFE"), Qt::AlignCenter)).font = print::ReportFont(11, true);
    cab.Add(print::ReportElement::Label({97, 7, 38, 4}, QStringLiteral("Documento auxiliar da"), Qt::AlignCenter)).font = print::ReportFont(5);
    cab.Add(print::ReportElement::Label({97, 10, 38, 4}, QStringLiteral("Nota Fiscal Eletrônica"), Qt::AlignCenter)).font = print::ReportFont(5);
    cab.Add(print::ReportElement::Label({99, 14, 22, 4}, QStringLiteral("Entrada: 2"))).font = print::ReportFont(6);
    cab.Add(print::ReportElement::Label({99, 18, 22, 4}, QStringLiteral("Saída: 1"))).font = print::ReportFont(6);
    cab.Add(print::ReportElement::Frame({124, 15, 7, 7}));
    cab.Add(print::ReportElement::Data({124, 15, 7, 7}, QStringLiteral("TIPO_ENTRADA_SAIDA"), {}, Qt::AlignCenter)).font = print::ReportFont(9, true);
    cab.Add(print::ReportElement::Data({97, 23, 38, 4}, QStringLiteral("NUMERO_DOCUMENTO"), {}, Qt::AlignCenter)).font = print::ReportFont(8, true);
    cab.Add(print::ReportElement::Label({97, 27, 12, 4}, QStringLiteral("Série"))).font = print::ReportFont(7);
    cab.Add(print::ReportElement::Data({108, 27, 26, 4}, QStringLiteral("SERIE"))).font = print::ReportFont(7, true);
    cab.Add(print::ReportElement::Frame({137, 0, 53, 32}));
    cab.Add(print::ReportElement::Label({138, 2, 51, 12}, QStringLiteral("CONFERÊNCIA"), Qt::AlignCenter)).font = print::ReportFont(10, true);
    cab.Add(print::ReportElement::Label({138, 14, 51, 12}, QStringLiteral("Sem valor fiscal"), Qt::AlignCenter)).font = print::ReportFont(7);
    // Recipient.
    Titulo(cab, 33, QStringLiteral("DESTINATÁRIO / REMETENTE"));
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
    Titulo(cab, 62, QStringLiteral("CÁLCULO DO IMPOSTO"));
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
    Titulo(cab, 91, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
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
    Titulo(cab, 112, QStringLiteral("FATURA"));

    // Instalments of the NF-e, below its header.
    fatura.PrintIfEmpty = false;
    fatura.Detail.height = 4;
    fatura.Detail.Add(print::ReportElement::Data({2, 0, 40, 4}, QStringLiteral("NDUP"))).font = print::ReportFont(7);
    fatura.Detail.Add(print::ReportElement::Data({45, 0, 30, 4}, QStringLiteral("DVENC"), QStringLiteral("dd/mm/yyyy"))).font = print::ReportFont(7);
    fatura.Detail.Add(print::ReportElement::Data({80, 0, 35, 4}, QStringLiteral("VDUP"), Valor, Qt::AlignRight)).font = print::ReportFont(7);
    cab.SubReports << &fatura;
    cab.BeforePrint = [this](print::ReportBand&) { ReabreNaNota(*Q_RelatorioFatura); };

    // Items of the NF-e, under the detail row of each record.
    itens.PrintIfEmpty = false;
    itens.Detail.height = 4.5;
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
    detalhe.Add(print::ReportElement::Label({0, 0, 190, 4}, QStringLiteral("DADOS DO PRODUTO / SERVIÇO"))).font = print::ReportFont(6, true);
    detalhe.Add(print::ReportElement::Line(0, 8.8, 190, 8.8));
    for (const auto& c : Colunas) {
        const bool numero = *c.formato != 0;
        detalhe.Add(print::ReportElement::Label({c.x, 4.5, c.w, 4}, QString::fromUtf8(c.titulo),
                                                numero ? Qt::AlignRight : Qt::AlignLeft))
            .font = print::ReportFont(5, true);
        itens.Detail.Add(print::ReportElement::Data({c.x, 0.3, c.w, 4}, QLatin1String(c.campo),
                                                     QLatin1String(c.formato), numero ? Qt::AlignRight : Qt::AlignLeft))
            .font = print::ReportFont(6);
    }
    detalhe.SubReports << &itens;
    detalhe.BeforePrint = [this](print::ReportBand&) { ReabreNaNota(*Q_RelatorioItens); };

    // Additional information and the tax authority's box.
    print::ReportBand& rodape = grupo.footer;
    rodape.height = 40;
    Titulo(rodape, 2, QStringLiteral("DADOS ADICIONAIS"));
    rodape.Add(print::ReportElement::Frame({0, 6, 125, 32}));
    rodape.Add(print::ReportElement::Label({1, 6.5, 60, 3}, QStringLiteral("INFORMAÇÕES COMPLEMENTARES"))).font = print::ReportFont(5);
    rodape.Add(print::ReportElement::Memo({1, 10, 123, 14}, QStringLiteral("INFORMACOES_COMPLEMENTARES"))).font = print::ReportFont(6);
    rodape.Add(print::ReportElement::Memo({1, 25, 123, 12}, QStringLiteral("INFORMACOES_ADICIONAIS_FISCO"))).font = print::ReportFont(6);
    rodape.Add(print::ReportElement::Frame({125, 6, 65, 32}));
    rodape.Add(print::ReportElement::Label({126, 6.5, 63, 3}, QStringLiteral("RESERVADO AO FISCO"))).font = print::ReportFont(5);
    Relatorio.Groups << grupo;
}

bool TF_NFe::ImprimeConferencia()
{
    Q_Relatorio->Close();
    Q_Relatorio->SQL = SqlRelatorio();
    Q_RelatorioItens->SQL = QString::fromUtf8(SqlRelatorioItens);
    Q_RelatorioFatura->SQL = QString::fromUtf8(SqlRelatorioFatura);
    Q_Relatorio->Open();
    const bool temNotas = !Q_Relatorio->IsEmpty();
    if (temNotas) {
        print::Report Relatorio, fatura, itens;
        print::QueryData dados(*Q_Relatorio), dadosFatura(*Q_RelatorioFatura), dadosItens(*Q_RelatorioItens);
        Relatorio.Data = &dados;
        fatura.Data = &dadosFatura;
        itens.Data = &dadosItens;
        MontaRelatorio(Relatorio, fatura, itens);
        VisualizaRelatorio(Relatorio);
    }
    Q_RelatorioItens->Close();
    Q_RelatorioFatura->Close();
    Q_Relatorio->Close();
    return temNotas;
}
