/*
 * Supplies the SQL of the purchase order and of its advances, and lays out the printed report over
 * those two queries, either as the order itself or as the approval attachment. The constructor
 * places every band and element once; three handlers then fill in what depends on the data while
 * the report runs: the title's number, the advances, the logo and whether the justification
 * appears. Both queries belong to the caller, who must set the order's parameter and open the
 * order query before printing and keep both alive as long as the report. The advances query is
 * reopened from the group footer with the order being printed. Field names in the layout must
 * match the aliases in the SQL.
 */
#include "purchase_orders/TF_OrdemCompra_Relatorio.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <span>

namespace relatorio_ordem_compra {

namespace {

const QString kValor = QStringLiteral(",0.00");
const QString kData = QStringLiteral("dd/mm/yyyy");

QFont Fonte(double pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// A caption and its value on one line.
void Par(print::ReportBand& banda, double x, double y, double larguraRotulo, double larguraValor,
         const QString& rotulo, const QString& campo, const QString& formato = {})
{
    // The value starts where the caption's width ends. Par(ordem, 40, 2, 13, 20, ...) puts the
    // caption from 40 to 53 and the date from 53 to 73, clear of the next pair at 75. The font is
    // set on the element that Add hands back.
    banda.Add(print::ReportElement::Label({x, y, larguraRotulo, 4}, rotulo)).font = Fonte(7, true);
    banda.Add(print::ReportElement::Data({x + larguraRotulo, y, larguraValor, 4}, campo, formato)).font =
        Fonte(7);
}

// One column of a table, described once for both its heading and its field, so the two cannot
// drift apart.
struct Coluna
{
    const char* titulo;
    const char* campo;
    // Left edge; in the tables below each column starts where the previous one ends, and the last
    // ends at 190.
    double x;
    double largura;
    // Must not be null: text columns use "", because Colunas looks at the first character.
    const char* formato;
};

// A heading over each column and its field in the detail; numbers to the right.
void Colunas(std::span<const Coluna> colunas, print::ReportBand& titulos, double yTitulo,
             print::ReportBand& detalhe, double yDetalhe, double pontos)
{
    // Each box is inset by 1 on both sides, which keeps neighbouring columns apart: a column at 60
    // with width 22 prints from 61 to 81.
    for (const Coluna& c : colunas) {
        // The format also decides the alignment. Masks that begin with a comma, such as ",0" and
        // ",0.00", go right; "dd/mm/yyyy" and the empty format, whose first character is the
        // terminator, go left. A numeric mask without the leading comma would be aligned as text.
        const Qt::Alignment alinha = c.formato[0] == ',' ? Qt::AlignRight : Qt::AlignLeft;
        titulos
            .Add(print::ReportElement::Label({c.x + 1, yTitulo, c.largura - 2, 4.5},
                                             QString::fromUtf8(c.titulo), alinha))
            .font = Fonte(pontos, true);
        detalhe
            .Add(print::ReportElement::Data({c.x + 1, yDetalhe, c.largura - 2, 4}, QString::fromUtf8(c.campo),
                                            QString::fromUtf8(c.formato), alinha))
            .font = Fonte(pontos);
    }
}

} // namespace

// Gives one row per item, in item id order, with the order's and company's columns repeated on
// each. The left joins keep an order that has no items, as one row with null item columns, but the
// company join is inner, so an order without its company gives no row. T is a single row of
// totals, 0 when there are no items, repeated on every row so the footer can read it from any of
// them. The tax number prefers the property's CNPJ, then the CNPJ of a type 'F' producer marked as
// having one, then the producer's general number.
QString SqlRelatorio()
{
    // The mail password stays out: this row feeds printouts and the e-mail prompt reads it
    // from the company by itself.
    return QStringLiteral(R"(SELECT /*PRG# 3356*/ E.RAZAO_SOCIAL,
       E.RAZAO_SOCIAL FORNECEDOR,
       E.ENDERECO || NVL2(E.NUMERO, ', ' || E.NUMERO, NULL) "EnderecoEmpresa",
       E.CIDADE || NVL2(E.UF, ' - ' || E.UF, NULL) "cidadeEmpresa",
       E.FONE || NVL2(E.FAX, ' / ' || E.FAX, NULL) "FoneFax",
       TARVO.FORMATA_CNPJ(TARVO.SO_NUMERO(E.CGC)) || ' / ' || E.INSCRICAO_ESTADUAL CNPJ_INSCRICAO,
       E.SMTP HOST_SMTP,
       E.PORTA PORTA_SMTP,
       NVL(E.POSSUI_CONEXAO_SEGURA_SSL, 0) POSSUI_CONEXAO_SEGURA_SSL,
       E.SMTP HOST_POP3,
       E.POP3 PORTA_POP3,
       E.PORTA_INTERNET,
       E.E_MAIL_COMPRADOR,
       NVL(E.UTILIZA_AUTENTICACAO_SERVIDOR, 0) UTILIZA_AUTENTICACAO_SERVIDOR,
       NVL(E.GRAVAR_SENHA_AUTENTICACAO, 0) GRAVAR_SENHA_AUTENTICACAO,
       USER USUARIO,
       C.CODIGO_EMPRESA,
       C.ID_ORDEM_COMPRA_GADO,
       C.DATA_EMISSAO,
       C.DATA_COMPRA,
       C.DATA_EMBARQUE,
       C.DATA_ABATE,
       DECODE(C.PESO_MORTO, 1, 'Morto', 'Vivo') "TipoPeso",
       C.OBSERVACAO,
       C.OBSERVACAO_RECEBIMENTO,
       C.QUANTIDADE_CAMINHAO,
       C.JUSTIFICATIVA_ACIMA_TABELA,
       LPAD(TO_CHAR(C.SEQUENCIAL_TRANSPORTADORA), 8, '0') CODIGO_TRANSPORTADORA,
       TR.RAZAO_SOCIAL NOME_TRANSPORTADORA,
       DECODE(C.TIPO_FRETE, 'C', 'A Cargo do Comprador', 'A Cargo do Produtor') "TipoFrete",
       NVL(PR.DISTANCIA_TERRA, 0) + NVL(PR.DISTANCIA_ASFALTO, 0) KM_FRETE,
       LPAD(TO_CHAR(ASS.CODIGO_ENTIDADE), 8, '0') CODIGO_ASSESSOR,
       ASS.NOME NOME_ASSESSOR,
       LPAD(TO_CHAR(PRO.CODIGO_ENTIDADE), 8, '0') CODIGO_PECUARISTA,
       PRO.NOME "Nome_pecuarista",
       PRO.E_MAIL E_MAIL_PECUARISTA,
       PRO.FONE FONE_PECUARISTA,
       PRO.FAX FAX_PECUARISTA,
       LPAD(TO_CHAR(PR.ID_PROPRIEDADE_RURAL), 8, '0') CODIGO_PROPRIEDADE,
       PR.DESCRICAO DESCRICAO_PROPRIEDADE,
       PR.INSCRICAO_ESTADUAL INSCRICAO_PRODUTOR,
       PR.ENDERECO || NVL2(PR.NUMERO, ', ' || PR.NUMERO, NULL) ENDERECO_PROPRIEDADE,
       PR.CEP CEP_PROPRIEDADE,
       CID.DESCRICAO CIDADE_PROPRIEDADE,
       CID.UF UF_PROPRIEDADE,
       CASE
         WHEN PR.CNPJ_PROPRIEDADE IS NOT NULL THEN PR.CNPJ_PROPRIEDADE
         WHEN PEC.TIPO_PESSOA = 'F' AND NVL(PEC.POSSUI_CNPJ, 0) = 1 THEN PEC.CNPJ
         ELSE NVL(PEC.CPF_CNPJ, PRO.CPF_CNPJ)
       END CPF_CNPJ,
       ESP.DESCRICAO ESPECIE,
       I.QUANTIDADE,
       I.PESO_MEDIO,
       I.VALOR_PAUTA,
       I.VALOR_ARROBA,
       I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE "ValorItem",
       T.VALOR_TOTAL,
       T.QUANTIDADE_CABECAS "Quantidade_Cabecas",
       NVL(P.APROVACAO_ORDEM_COMPRA, 0) APROVACAO_ORDEM_COMPRA,
       POC.TERMO_DE_ACEITE,
       POI.VALOR_BASE VALOR_TABELA_PRECO,
       POI.VALOR_MARGEM_NEGOCIACAO VALOR_TABELA_TOLERANCIA
  FROM TARVO_PEC.ORDEM_COMPRA_GADO C
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO POC ON POC.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN TARVO_VEN.ENTIDADE ASS ON ASS.ID_ENTIDADE = C.ID_ENTIDADE_ACESSOR
  LEFT JOIN TARVO_VEN.ENTIDADE PRO ON PRO.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO
  LEFT JOIN TARVO_PEC.PECUARISTA PEC ON PEC.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_FIN.CEP CEP ON CEP.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE CID ON CID.ID_CIDADE = CEP.ID_CIDADE
  LEFT JOIN TARVO_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = C.SEQUENCIAL_TRANSPORTADORA
  LEFT JOIN TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I ON I.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.ESPECIE_GADO ESP ON ESP.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
  LEFT JOIN TARVO_PEC.PRECO_ORIGINACAO_ITEM POI
         ON POI.ID_PRECO_ORIGINACAO = C.ID_PRECO_ORIGINACAO
        AND POI.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
 CROSS JOIN (SELECT NVL(SUM(IT.PESO_MEDIO * IT.VALOR_ARROBA * IT.QUANTIDADE), 0) VALOR_TOTAL,
                    NVL(SUM(IT.QUANTIDADE), 0) QUANTIDADE_CABECAS
               FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO IT
              WHERE IT.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO) T
 WHERE C.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY I.ID_ITEM_ORDEM_COMPRA_GADO)");
}

// One row per advance, by payment date and then by id, so advances paid on the same day keep a
// fixed order. The left join keeps an advance whose bank is not registered. Check digits are added
// just when present: agency 1234 with digit 5 prints as 1234-5, and without a digit as 1234.
QString SqlRelatorioAdiantamento()
{
    return QStringLiteral(R"(SELECT /*PRG# 3362*/ A.DATA_PAGAMENTO,
       A.TIPO,
       A.FAVORECIDO,
       A.CODIGO_BANCO,
       B.NOME NOME_BANCO,
       A.AGENCIA || NVL2(A.DIGITO_AGENCIA, '-' || A.DIGITO_AGENCIA, NULL) AGENCIA,
       A.CONTA_CORRENTE || NVL2(A.DIGITO_CONTA_CORRENTE, '-' || A.DIGITO_CONTA_CORRENTE, NULL) CONTA_CORRENTE,
       A.VALOR,
       DECODE(A.DEDUZ_ACERTO_FINAL, 1, 'Sim', 'Não') DEDUZ_ACERTO_FINAL
  FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO
 WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY A.DATA_PAGAMENTO, A.ID_ADIANTAMENTO_COMPRA_GADO)");
}

// The report keeps the addresses of this object's data sources and sub-report, and its handlers
// capture this. The object must therefore stay where it was built while the report is in use; a
// copy would still point to the first one.
Relatorio::Relatorio(Modelo modelo, db::Query& Q_Relatorio, db::Query& Q_RelatorioAdiantamento)
    : m_modelo(modelo), m_ordem(Q_Relatorio), m_adiantamentos(Q_RelatorioAdiantamento),
      m_dadosOrdem(Q_Relatorio), m_dadosAdiantamentos(Q_RelatorioAdiantamento)
{
    print::Report& r = m_relatorio;
    r.Title =
        modelo == Modelo::Ordem ? QStringLiteral("Ordem de Compra") : QStringLiteral("OC_MATERIA_PRIMA");
    // The bands are drawn 190 wide, which with the side margins of 10 makes 210 across.
    r.Margins = {10, 8, 10, 8};
    r.Data = &m_dadosOrdem;
    r.BeforePrint = [this](print::Report& relatorio) { ppReport1BeforePrint(relatorio); };

    // Company and title, on every page.
    print::ReportBand& cab = r.PageHeader;
    cab.height = 27;
    // An empty picture that holds the place. ppReport1BeforePrint looks it up by the name given
    // here and loads the image, so both names must change together.
    print::ReportElement logo = print::ReportElement::Picture({0, 0, 28, 20}, QImage());
    logo.name = QStringLiteral("ppImage1");
    cab.Add(logo);
    // FORNECEDOR is the query's alias for the company's own name, not the producer's.
    cab.Add(print::ReportElement::Data({30, 0, 105, 6}, QStringLiteral("FORNECEDOR"))).font = Fonte(11, true);
    Par(cab, 30, 7, 16, 89, QStringLiteral("Endereço:"), QStringLiteral("EnderecoEmpresa"));
    Par(cab, 30, 11, 16, 89, QStringLiteral("Município:"), QStringLiteral("cidadeEmpresa"));
    Par(cab, 30, 15, 16, 89, QStringLiteral("Fone/Fax:"), QStringLiteral("FoneFax"));
    Par(cab, 30, 19, 16, 89, QStringLiteral("CNPJ / I.E."), QStringLiteral("CNPJ_INSCRICAO"));
    print::ReportElement titulo =
        print::ReportElement::Label({135, 0, 55, 8}, QStringLiteral("Ordem de Compra "), Qt::AlignRight);
    // ppHeaderBand1BeforePrint finds the label by this name and replaces its text with one that
    // carries the order number.
    titulo.name = QStringLiteral("lblTitulo");
    titulo.font = Fonte(12, true);
    cab.Add(titulo);
    cab.Add(print::ReportElement::Line(0, 25, 190, 25, 0.4));
    cab.BeforePrint = [this](print::ReportBand& banda) { ppHeaderBand1BeforePrint(banda); };

    // The order's parties and transport, then the item headings.
    print::ReportGroup grupo;
    // The query returns a single order, so all its items fall into one group: parties above,
    // totals and advances below.
    grupo.key = QStringLiteral("ID_ORDEM_COMPRA_GADO");
    print::ReportBand& ordem = grupo.header;
    // Rows of captions step by 5, from 2 to 37. The rule at 43, the headings at 44.5 and the
    // closing rule at 50 come after them, so an extra row means moving those and raising this
    // height.
    ordem.height = 51;
    Par(ordem, 0, 2, 14, 24, QStringLiteral("Emissão:"), QStringLiteral("DATA_EMISSAO"), kData);
    Par(ordem, 40, 2, 13, 20, QStringLiteral("Compra:"), QStringLiteral("DATA_COMPRA"), kData);
    Par(ordem, 75, 2, 16, 20, QStringLiteral("Embarque:"), QStringLiteral("DATA_EMBARQUE"), kData);
    Par(ordem, 112, 2, 10, 20, QStringLiteral("Abate:"), QStringLiteral("DATA_ABATE"), kData);
    Par(ordem, 145, 2, 10, 35, QStringLiteral("Peso:"), QStringLiteral("TipoPeso"));
    Par(ordem, 0, 7, 23, 15, QStringLiteral("Assessor:"), QStringLiteral("CODIGO_ASSESSOR"));
    // The name goes beside its code, whose box ends at 38. The producer, property and carrier rows
    // follow the same pattern.
    ordem.Add(print::ReportElement::Data({40, 7, 100, 4}, QStringLiteral("NOME_ASSESSOR"))).font = Fonte(7);
    Par(ordem, 0, 12, 23, 15, QStringLiteral("Pecuarista:"), QStringLiteral("CODIGO_PECUARISTA"));
    ordem.Add(print::ReportElement::Data({40, 12, 100, 4}, QStringLiteral("Nome_pecuarista"))).font =
        Fonte(7);
    Par(ordem, 140, 12, 15, 35, QStringLiteral("CPF/CNPJ:"), QStringLiteral("CPF_CNPJ"));
    Par(ordem, 0, 17, 23, 15, QStringLiteral("Propriedade:"), QStringLiteral("CODIGO_PROPRIEDADE"));
    ordem.Add(print::ReportElement::Data({40, 17, 100, 4}, QStringLiteral("DESCRICAO_PROPRIEDADE"))).font =
        Fonte(7);
    Par(ordem, 140, 17, 15, 35, QStringLiteral("Inscrição:"), QStringLiteral("INSCRICAO_PRODUTOR"));
    Par(ordem, 0, 22, 23, 115, QStringLiteral("Endereço:"), QStringLiteral("ENDERECO_PROPRIEDADE"));
    Par(ordem, 140, 22, 15, 35, QStringLiteral("CEP:"), QStringLiteral("CEP_PROPRIEDADE"));
    Par(ordem, 0, 27, 23, 57, QStringLiteral("Município:"), QStringLiteral("CIDADE_PROPRIEDADE"));
    Par(ordem, 80, 27, 8, 10, QStringLiteral("UF:"), QStringLiteral("UF_PROPRIEDADE"));
    Par(ordem, 100, 27, 15, 35, QStringLiteral("Fone:"), QStringLiteral("FONE_PECUARISTA"));
    Par(ordem, 150, 27, 10, 30, QStringLiteral("Fax:"), QStringLiteral("FAX_PECUARISTA"));
    Par(ordem, 0, 32, 23, 15, QStringLiteral("Transportadora:"), QStringLiteral("CODIGO_TRANSPORTADORA"));
    ordem.Add(print::ReportElement::Data({40, 32, 100, 4}, QStringLiteral("NOME_TRANSPORTADORA"))).font =
        Fonte(7);
    Par(ordem, 0, 37, 23, 15, QStringLiteral("Qtde. Veículos:"), QStringLiteral("QUANTIDADE_CAMINHAO"));
    Par(ordem, 45, 37, 10, 45, QStringLiteral("Frete:"), QStringLiteral("TipoFrete"));
    // The sum of the property's dirt and paved distances, with a missing one counted as 0.
    Par(ordem, 110, 37, 16, 25, QStringLiteral("KM Total:"), QStringLiteral("KM_FRETE"), kValor);
    ordem.Add(print::ReportElement::Line(0, 43, 190, 43));

    const Coluna colunasOrdem[] = {
        {"Espécie do Gado", "ESPECIE", 0, 60, ""},          {"Quantidade", "QUANTIDADE", 60, 22, ",0"},
        {"Média de Peso", "PESO_MEDIO", 82, 25, ",0.00"},   {"Valor Pauta", "VALOR_PAUTA", 107, 27, ",0.00"},
        {"Valor Arroba", "VALOR_ARROBA", 134, 26, ",0.00"}, {"Valor Item", "ValorItem", 160, 30, ",0.00"},
    };
    // Narrower columns make room for the table price and its tolerance. VALOR_PAUTA is left out,
    // and VALOR_ARROBA appears under another heading.
    const Coluna colunasAnexo[] = {
        {"Espécie do Gado", "ESPECIE", 0, 38, ""},
        {"Quantidade", "QUANTIDADE", 38, 20, ",0"},
        {"Média de Peso", "PESO_MEDIO", 58, 26, ",0.00"},
        {"Valor Unitário", "VALOR_ARROBA", 84, 26, ",0.00"},
        {"Valor Item", "ValorItem", 110, 30, ",0.00"},
        {"Valor Tabela", "VALOR_TABELA_PRECO", 140, 25, ",0.00"},
        {"Tolerância", "VALOR_TABELA_TOLERANCIA", 165, 25, ",0.00"},
    };
    r.Detail.height = 5;
    // Headings go at the bottom of the group header and fields in the detail, which prints once
    // per item. The explicit spans are needed because the two arrays have different lengths, hence
    // different types, and the conditional needs one type for both.
    Colunas(modelo == Modelo::Ordem ? std::span<const Coluna>(colunasOrdem)
                                    : std::span<const Coluna>(colunasAnexo),
            ordem, 44.5, r.Detail, 0.5, 8);
    ordem.Add(print::ReportElement::Line(0, 50, 190, 50));

    // Totals, observations and the advances below them.
    print::ReportBand& totais = grupo.footer;
    totais.height = 34;
    totais.Add(print::ReportElement::Line(0, 0.5, 190, 0.5));
    totais.Add(print::ReportElement::Label({1, 1.5, 40, 5}, QStringLiteral("Totais"))).font = Fonte(8, true);
    // Under the quantity and item value columns.
    const double fimQuantidade = modelo == Modelo::Ordem ? 82 : 58;
    // These are the right edges of the two columns in the tables above: quantity ends at 60 + 22 =
    // 82 or 38 + 20 = 58, item value at 160 + 30 = 190 or 110 + 30 = 140. Changing a column's
    // width means changing them here too.
    const double fimValorItem = modelo == Modelo::Ordem ? 190 : 140;
    // The box is wider than the column but ends 1 before its edge, as the column's fields do: in
    // the order model it runs from 51 to 81, so the total lines up with the quantities above it.
    totais
        .Add(print::ReportElement::Data({fimQuantidade - 31, 1.5, 30, 5},
                                        QStringLiteral("Quantidade_Cabecas"), QStringLiteral(",0"),
                                        Qt::AlignRight))
        .font = Fonte(8, true);
    totais
        .Add(print::ReportElement::Data({fimValorItem - 41, 1.5, 40, 5}, QStringLiteral("VALOR_TOTAL"),
                                        kValor, Qt::AlignRight))
        .font = Fonte(8, true);
    totais.Add(print::ReportElement::Label({0, 9, 94, 4}, QStringLiteral("Observações Gerais"))).font =
        Fonte(8, true);
    // The two observation boxes share the width, 94 each with a gap of 2. Each memo is inset by 1
    // at the sides and 0.5 above and below to keep its text off the frame.
    totais.Add(print::ReportElement::Frame({0, 13.5, 94, 19}));
    totais.Add(print::ReportElement::Memo({1, 14, 92, 18}, QStringLiteral("OBSERVACAO"))).font = Fonte(7);
    totais.Add(print::ReportElement::Label({96, 9, 94, 4}, QStringLiteral("Observações Recebimento"))).font =
        Fonte(8, true);
    totais.Add(print::ReportElement::Frame({96, 13.5, 94, 19}));
    totais.Add(print::ReportElement::Memo({97, 14, 92, 18}, QStringLiteral("OBSERVACAO_RECEBIMENTO"))).font =
        Fonte(7);
    // The handler reopens the advances for this order, and the sub-report attached next depends on
    // that.
    totais.BeforePrint = [this](print::ReportBand& banda) { ppGroupFooterBand1BeforePrint(banda); };
    totais.SubReports << &m_subAdiantamentos;
    // The group goes in by value, so everything in its header and footer has to be in place by
    // now. The sub-report above went in by address and can still be filled below.
    r.Groups << grupo;

    print::Report& adt = m_subAdiantamentos;
    adt.Data = &m_dadosAdiantamentos;
    // An order without advances prints neither the heading nor a zero total.
    adt.PrintIfEmpty = false;
    adt.TitleBand.height = 12;
    adt.TitleBand.Add(print::ReportElement::Label({0, 2, 190, 5}, QStringLiteral("Adiantamentos"))).font =
        Fonte(9, true);
    const Coluna colunasAdiantamento[] = {
        {"Data", "DATA_PAGAMENTO", 0, 18, "dd/mm/yyyy"},
        {"Tipo", "TIPO", 18, 18, ""},
        {"Favorecido", "FAVORECIDO", 36, 46, ""},
        {"Banco", "NOME_BANCO", 82, 34, ""},
        {"Agência", "AGENCIA", 116, 16, ""},
        {"Conta", "CONTA_CORRENTE", 132, 20, ""},
        {"Deduz", "DEDUZ_ACERTO_FINAL", 152, 12, ""},
        {"Valor", "VALOR", 164, 26, ",0.00"},
    };
    adt.Detail.height = 4.5;
    // The headings sit in the title band, under the section's name: at 7.5 with a height of 4.5
    // they end exactly at the band's 12.
    Colunas(colunasAdiantamento, adt.TitleBand, 7.5, adt.Detail, 0.25, 7);
    adt.Summary.height = 6;
    adt.Summary.Add(print::ReportElement::Line(120, 0.5, 190, 0.5));
    adt.Summary.Add(print::ReportElement::Label({120, 1, 40, 4}, QStringLiteral("Total Adiantamento"))).font =
        Fonte(7, true);
    // Adds up every advance listed, including those marked as not deducted from the final
    // settlement. The box ends at 189, level with the values in the column above.
    adt.Summary
        .Add(print::ReportElement::Total({160, 1, 29, 4}, print::Aggregate::Sum, QStringLiteral("VALOR"),
                                         kValor))
        .font = Fonte(7, true);

    // The order closes with the acceptance term from the company's parameters. The attachment
    // closes with the justification for a price above the table's tolerance, in a summary that
    // ppReport1BeforePrint hides when the order has none.
    if (modelo == Modelo::Ordem) {
        r.Summary.height = 16;
        r.Summary.Add(print::ReportElement::Memo({0, 4, 190, 10}, QStringLiteral("TERMO_DE_ACEITE"))).font =
            Fonte(8);
    } else {
        r.Summary.height = 30;
        r.Summary.Add(print::ReportElement::Frame({0, 4, 190, 25}));
        r.Summary
            .Add(print::ReportElement::Label(
                {1, 4.5, 188, 5},
                QStringLiteral("Justificativa Negociação Acima da Tolerância da Tabela de Preços")))
            .font = Fonte(8, true);
        r.Summary
            .Add(print::ReportElement::Memo({1, 10, 188, 18}, QStringLiteral("JUSTIFICATIVA_ACIMA_TABELA")))
            .font = Fonte(8);
    }

    r.PageFooter.height = 8;
    r.PageFooter.Add(print::ReportElement::Line(0, 1, 190, 1));
    r.PageFooter
        .Add(print::ReportElement::System({0, 2, 40, 4}, print::SystemValue::PageNofM,
                                          QStringLiteral("Página: ")))
        .font = Fonte(7);
    r.PageFooter
        .Add(print::ReportElement::System({60, 2, 70, 4}, print::SystemValue::DateTime, {}, Qt::AlignCenter))
        .font = Fonte(7);
    r.PageFooter.Add(print::ReportElement::Label({140, 2, 16, 4}, QStringLiteral("Usuário:"), Qt::AlignRight))
        .font = Fonte(7);
    // USUARIO comes from the query's USER, the database user of the session that opened it.
    r.PageFooter.Add(print::ReportElement::Data({157, 2, 33, 4}, QStringLiteral("USUARIO"))).font = Fonte(7);
}

// Takes the number from the order's current row each time the header prints. The cast to qint64
// keeps long numbers as plain digits. If the label is missing, the title is left alone.
void Relatorio::ppHeaderBand1BeforePrint(print::ReportBand& banda)
{
    if (print::ReportElement* titulo = banda.Find(QStringLiteral("lblTitulo")))
        titulo->text =
            QStringLiteral("Ordem de Compra ") +
            QString::number(qint64(m_ordem.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat()));
}

// Runs before the footer band prints. The advances query is closed first so that the new parameter
// applies to the Open, which also puts it back at the first advance when the same report is run
// again. It stays open afterwards, for the caller to close.
void Relatorio::ppGroupFooterBand1BeforePrint(print::ReportBand&)
{
    m_adiantamentos.Close();
    m_adiantamentos.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value =
        m_ordem.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value();
    m_adiantamentos.Open();
}

// Runs before the report prints, with the order query already open. The order model skips the
// justification test, since its summary holds the acceptance term and stays visible.
void Relatorio::ppReport1BeforePrint(print::Report& relatorio)
{
    // Read once, before the walk moves the order's rows.
    if (m_modelo == Modelo::Anexo)
        relatorio.Summary.visible =
            !m_ordem.FieldByName(QStringLiteral("JUSTIFICATIVA_ACIMA_TABELA"))->IsNull();
    // The null test means a logo already loaded is kept when the report runs again. Without one,
    // each run asks again and the space stays blank.
    if (print::ReportElement* logo = relatorio.Find(QStringLiteral("ppImage1"));
        logo && logo->visible && logo->image.isNull())
        logo->image = RetornaLogotipoEmpresa(); // a null image when there is none or it cannot be read
}

} // namespace relatorio_ordem_compra
