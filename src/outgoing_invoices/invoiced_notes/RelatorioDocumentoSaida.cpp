// The designed reports of the invoiced notes: the document of categories without fiscal
// validity (ppReport_Doc, one page per note with its titles and items) and the shipping list's
// delivery order (RP_Ordem_Carregamento, grouped by client with the receipt declaration).
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"

#include "framework/ClausulaIn.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "framework/TF_Preview.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"

namespace {

// One row per note in IN-list key 0 whose order category has GERA_DOC_SEM_VALIDADE_FISCAL = 1. The
// inner joins drop a note without an order or a category, while a missing company, client or
// carrier just leaves its columns null. A freight type of 'C' gives 1, 'F' gives 2 and other
// values give null. The NVL2 calls add the separator together with its part, so a street with
// number 10 and no district ends in ', 10' with no stray dash.
const char* const kDoc = R"(SELECT /*PRG#4492*/ N.SEQUENCIAL_NOTA_SAIDA, TO_CHAR(N.NOTA_SAIDA, 'FM00000000') NUMERO_NOTA,
       N.SERIE, N.DATA_EMISSAO, N.DATA_SAIDA, TO_CHAR(SYSDATE, 'HH24:MI') HORA_IMPRESSAO,
       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.ENDERECO || NVL2(E.NUMERO, ', ' || E.NUMERO, '') || NVL2(E.BAIRRO, ' - ' || E.BAIRRO, '') ENDERECO_EMPRESA,
       E.CEP CEP_EMPRESA, E.CIDADE CIDADE_EMPRESA, E.UF UF_EMPRESA, E.FONE FONE_EMPRESA, E.FAX FAX_EMPRESA,
       E.SITE SITE_EMPRESA,
       C.CODIGO_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.CGC CNPJ_CLIENTE,
       C.INSCRICAO_ESTADUAL INSCRICAO_CLIENTE, C.ENDERECO || NVL2(C.NUMERO, ', ' || C.NUMERO, '') || NVL2(C.BAIRRO, ' - ' || C.BAIRRO, '') ENDERECO_CLIENTE,
       C.CEP CEP_CLIENTE, C.CIDADE CIDADE_CLIENTE, C.UF UF_CLIENTE, C.FONE FONE_CLIENTE,
       T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA, T.CNPJ CNPJ_TRANSPORTADORA, N.PLACA_VEICULO, N.UF_PLACA,
       DECODE(N.TIPO_FRETE, 'C', 1, 'F', 2) FRETE_POR_CONTA,
       N.QUANTIDADE_VOLUMES, N.ESPECIE_VOLUMES, N.MARCA, N.PESO_BRUTO, N.PESO_LIQUIDO, N.VALOR_TOTAL, N.TOTAL_PRODUTOS
  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
  JOIN TARVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)
   AND CP.GERA_DOC_SEM_VALIDADE_FISCAL = 1
 ORDER BY N.NOTA_SAIDA)";

// Finds the titles linked to the note itself or to its order; the IN test keeps a title linked
// both ways from appearing twice. The amount is converted with the index value at the note's issue
// date: 100 at an index of 5.2 gives 520, and without an index value the factor is 1, so it stays
// 100. The first sort key, 2, is the computed due date.
const char* const kTit = R"(SELECT /*PRG#4492*/ T.NUMERO_TITULO,
       CASE WHEN EC.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN T.DATA_VENCIMENTO_ORIGINAL ELSE T.DATA_VENCIMENTO END DATA_VENCIMENTO,
       T.VALOR * NVL(TARVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, N.DATA_EMISSAO), 1) VALOR
  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER IN (
         SELECT R.SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
          WHERE R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA OR R.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO)
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
 WHERE N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
 ORDER BY 2, T.NUMERO_TITULO)";

// Sold by the square metre or the litre, the quantity is what the price applies to.
const char* const kItem = R"(SELECT /*PRG#4492*/ P.CODIGO_PRODUTO, P.DESCRICAO, I.QUANTIDADE, I.CODIGO_UNIDADE_MEDIDA UNIDADE,
       CASE WHEN LOWER(TRIM(I.CODIGO_UNIDADE_MEDIDA)) IN ('m2', 'lt') THEN I.QUANTIDADE ELSE I.PESO END PESO,
       I.VALOR_UNITARIO, I.SITUACAO_TRIBUTARIA_ICMS, I.ALIQUOTA_ICMS,
       CASE WHEN LOWER(TRIM(I.CODIGO_UNIDADE_MEDIDA)) IN ('m2', 'lt') THEN I.QUANTIDADE ELSE I.PESO END
         * I.VALOR_UNITARIO VALOR_TOTAL
  FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I
  LEFT JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
 WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
 ORDER BY I.SEQUENCIAL_ITEM_SAIDA_PRODUTO)";

// Ordered by client within the list so that each client's group is one.
const char* const kOrdemCarregamento = R"(SELECT /*PRG#4492*/ E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CGC CNPJ_EMPRESA,
       E.ENDERECO || NVL2(E.NUMERO, ', ' || E.NUMERO, '') || NVL2(E.BAIRRO, ' - ' || E.BAIRRO, '') ENDERECO_EMPRESA, E.CIDADE CIDADE_EMPRESA, E.UF UF_EMPRESA,
       R.SEQUENCIAL_ROMANEIO, R.DATA_SAIDA, R.PLACA_VEICULO,
       C.CODIGO_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.CGC CNPJ_CLIENTE, C.FONE FONE_CLIENTE,
       CASE WHEN PR.ID_PROPRIEDADE_RURAL IS NULL
            THEN C.ENDERECO || NVL2(C.NUMERO, ', ' || C.NUMERO, '') || NVL2(C.BAIRRO, ' - ' || C.BAIRRO, '')
            ELSE PR.ENDERECO || NVL2(PR.NUMERO, ', ' || PR.NUMERO, '') || NVL2(PR.BAIRRO, ' - ' || PR.BAIRRO, '') END ENDERECO_ENTREGA,
       CASE WHEN PR.ID_PROPRIEDADE_RURAL IS NULL THEN C.CEP ELSE PR.CEP END CEP_ENTREGA,
       C.CIDADE || '/' || C.UF CIDADE_CLIENTE, PR.ROTEIRO ITINERARIO,
       T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA,
       NVL((SELECT MAX(F.NOME) FROM TARVO_RH.FUNCIONARIO F WHERE F.ID_ENTIDADE = R.ID_ENTIDADE_MOTORISTA),
           R.NOME_MOTORISTA) MOTORISTA,
       CASE WHEN EXISTS (SELECT 1 FROM TARVO_RH.FUNCIONARIO F WHERE F.ID_ENTIDADE = R.ID_ENTIDADE_MOTORISTA)
            THEN EM.CPF_CNPJ ELSE R.CPF_MOTORISTA END CPF_MOTORISTA,
       N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA,
       P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, I.CODIGO_UNIDADE_MEDIDA UNIDADE, I.QUANTIDADE,
       CASE WHEN P.METODO_CONVERSAO = 'E' THEN I.QUANTIDADE / NULLIF(P.QUANTIDADE_CAIXA, 0)
            ELSE I.QUANTIDADE * P.QUANTIDADE_CAIXA END QUANTIDADE_CONVERTIDA,
       P.EMBALAGEM,
       SUBSTR(TARVO_VEN.PKG_ITEM_PEDIDO_LOTE.VOLUMES(
         (SELECT MIN(IP.SEQUENCIAL_ITEM_PEDIDO) FROM TARVO_VEN.ITEM_PEDIDO IP
           WHERE IP.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO AND IP.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO),
         P.CODIGO_MATERIAL), 1, 50) VOLUMES
  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO
  JOIN TARVO_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA
  LEFT JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_VEN.TRANSPORTADORA T
         ON T.SEQUENCIAL_TRANSPORTADORA = NVL(N.SEQUENCIAL_TRANSPORTADORA, R.SEQUENCIAL_TRANSPORTADORA)
  LEFT JOIN TARVO_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = R.ID_ENTIDADE_MOTORISTA
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)
 ORDER BY R.SEQUENCIAL_ROMANEIO, C.CODIGO_CLIENTE, N.NOTA_SAIDA, P.CODIGO_PRODUTO)";

using print::ReportBand;
using print::ReportElement;

// A caption and its field on one line of a band, in millimetres.
void Rotulado(ReportBand& banda, double x, double y, double largura, const QString& rotulo, const QString& campo,
              const QString& formato = {}, double larguraRotulo = 0)
{
    // Without an explicit width the caption's is estimated from its length: "CEP:" has 4
    // characters and takes 4 + 4 * 1.6 = 10.4 mm, leaving the field 23.6 mm of a 34 mm slot. The
    // slot must be wider than the caption, or the field's width turns negative.
    const double lr = larguraRotulo > 0 ? larguraRotulo : 4 + rotulo.size() * 1.6;
    ReportElement r = ReportElement::Label(QRectF(x, y, lr, 4.5), rotulo);
    r.font = print::ReportFont(7, true);
    banda.Add(r);
    ReportElement d = ReportElement::Data(QRectF(x + lr, y, largura - lr, 4.5), campo, formato);
    d.font = print::ReportFont(7.5);
    banda.Add(d);
}

// One table column, with its width in millimetres. The pointers are not owned; the tables here
// give them string literals, which outlive the reports. An empty formato means the field has no
// display format.
struct Coluna
{
    // Decoded as UTF-8 because the captions have accents, while campo and formato are plain ASCII
    // read as Latin-1.
    const char* titulo;
    const char* campo;
    double largura;
    const char* formato;
    Qt::Alignment alinhamento;
};

// A column's cell; texts keep a little room from the figures on their left.
QRectF Celula(double x, double y, const Coluna& c)
{
    // The indent is taken out of the width, so the right edge stays put: a left-aligned column at
    // 16 mm, 56 mm wide, runs from 18 to 72. The first column, at 0, keeps to the margin.
    const double recuo = c.alinhamento & Qt::AlignLeft && x > 0 ? 2 : 0;
    return QRectF(x + recuo, y, c.largura - recuo, 4.5);
}

// Captions of the columns on a band at y, their fields on the detail band; the width used.
template <class Colunas> double ColunasTabela(ReportBand& cabecalho, double y, ReportBand& detalhe, const Colunas& colunas)
{
    double x = 0;
    detalhe.height = 4.5;
    for (const Coluna& c : colunas) {
        // Caption and field get their rectangle from the same Celula call values except y, so they
        // stay lined up when a column's width changes.
        ReportElement cab = ReportElement::Label(Celula(x, y, c), QString::fromUtf8(c.titulo), c.alinhamento);
        cab.font = print::ReportFont(7, true);
        cabecalho.Add(cab);
        ReportElement d = ReportElement::Data(Celula(x, 0, c), QString::fromLatin1(c.campo), QString::fromLatin1(c.formato),
                                              c.alinhamento);
        d.font = print::ReportFont(7.5);
        detalhe.Add(d);
        // Advances by the full width, not the indented one, so the result is the plain sum of the
        // columns: widths of 40, 30 and 35 put the columns at 0, 40 and 70 and return 105.
        x += c.largura;
    }
    return x;
}

// A table: its title and captions in the title band, its fields in the detail band.
void Tabela(print::Report& r, const QString& titulo, std::initializer_list<Coluna> colunas)
{
    ReportElement t = ReportElement::Label(QRectF(0, 1, 100, 5), titulo);
    t.font = print::ReportFont(8, true);
    r.TitleBand.Add(t);
    r.TitleBand.height = 11;
    // The captions start at 6 mm and are 4.5 mm high, so they end at 10.5, just above the rule at
    // 10.8 and inside the 11 mm band. Moving one of these numbers means moving the others.
    const double largura = ColunasTabela(r.TitleBand, 6, r.Detail, colunas);
    r.TitleBand.Add(ReportElement::Line(0, 10.8, largura, 10.8));
    // An empty summary band, which leaves a gap after the table's last row.
    r.Summary.height = 3;
}

constexpr Qt::Alignment kEsq = Qt::AlignLeft;
constexpr Qt::Alignment kDir = Qt::AlignRight;

// The company's logo loaded into the image once per report; a missing logo leaves it empty.
void CarregaLogotipo(print::Report& relatorio, int& tag)
{
    ReportElement* imagem = relatorio.Find(QStringLiteral("ppImage1"));
    // A report with no such element, or with the element hidden, keeps its tag at 0, so a later
    // print can still load the logo.
    if (!imagem || !imagem->visible || tag != 0)
        return;
    // Marked before the load, so a logo that fails to load is not fetched again at each print; the
    // mark lasts as long as the object that holds the tags.
    tag = 1;
    try {
        imagem->image = RetornaLogotipoEmpresa();
    } catch (...) {
        // The report prints without its logo.
    }
}

} // namespace

// The reports' rows and their load marks, owned by the window.
class RelatoriosNotaFaturada : public QObject
{
public:
    // Dereferences the window's four queries, so they must exist before this object is built.
    // Passing the window as the QObject parent makes it delete the reports along with itself.
    RelatoriosNotaFaturada(TF_Nota_Faturada* janela)
        : QObject(janela), doc_dados(*janela->Q_Doc), tit_dados(*janela->Q_Tit), item_dados(*janela->Q_Item),
          ordem_dados(*janela->Q_Ordem_Carregamento)
    {
    }
    // Held by value, and the window and the header band keep plain pointers to them, so those
    // pointers are good only while this object lives.
    print::Report doc, titulos, itens, ordem;
    print::QueryData doc_dados, tit_dados, item_dados, ordem_dados;
    // The load marks for CarregaLogotipo: 0 until a load is attempted, 1 afterwards. Separate
    // marks are needed because the two reports have separate image elements.
    int tag_doc = 0;
    int tag_ordem = 0;
};

// Joins the city and the date written out, with the month in lower case and the day without a
// leading zero, so the fifth gives "5 de" and not "05 de". A null or invalid date returns the city
// alone.
QString DataPorExtensoCidade(const QString& cidade, const QDate& data)
{
    if (!data.isValid())
        return cidade;
    return QStringLiteral("%1, %2 de %3 de %4")
        .arg(cidade)
        .arg(data.day())
        .arg(MesExtenso(data.month()).toLower())
        .arg(data.year());
}

// Builds both layouts in code on a width of 190 mm. No query is opened here: the BeforePrint hooks
// set below reopen the data at printing time, so one layout serves repeated prints with different
// notes. It must have run before a report is previewed, since it sets the report pointers and
// m_relatorios.
void TF_Nota_Faturada::CriaRelatorios()
{
    // The queries come first because the RelatoriosNotaFaturada constructor dereferences them.
    Q_Doc = CriaConsulta(this, QStringLiteral("Q_Doc"), QString::fromUtf8(kDoc));
    Q_Tit = CriaConsulta(this, QStringLiteral("Q_Tit"), QString::fromUtf8(kTit));
    Q_Item = CriaConsulta(this, QStringLiteral("Q_Item"), QString::fromUtf8(kItem));
    Q_Ordem_Carregamento = CriaConsulta(this, QStringLiteral("Q_Ordem_Carregamento"), QString::fromUtf8(kOrdemCarregamento));
    auto* r = new RelatoriosNotaFaturada(this);
    m_relatorios = r;
    ppReport_Doc = &r->doc;
    RP_Ordem_Carregamento = &r->ordem;

    // The document without fiscal validity: a page per note.
    print::Report& doc = r->doc;
    doc.Title = QStringLiteral("Documento sem Validade Fiscal");
    doc.Data = &r->doc_dados;
    // A selection without a note of such a category has no rows, and then no blank page comes out.
    doc.PrintIfEmpty = false;
    doc.BeforePrint = [this](print::Report&) { ppReport_DocBeforePrint(); };
    doc.Groups.append(print::ReportGroup{});
    // This reference, and h below it, point into doc.Groups; appending another group while they
    // are in use could leave them dangling.
    print::ReportGroup& nota = doc.Groups.last();
    // The query gives one row per note, so a change of this key starts the next note, and newPage
    // puts it on its own page.
    nota.key = QStringLiteral("SEQUENCIAL_NOTA_SAIDA");
    nota.newPage = true;
    ReportBand& h = nota.header;
    h.height = 80;
    ReportElement logo = ReportElement::Picture(QRectF(0, 0, 34, 20), QImage());
    // CarregaLogotipo finds the element by this name; the picture stays empty until the first
    // print.
    logo.name = QStringLiteral("ppImage1");
    h.Add(logo);
    ReportElement empresa = ReportElement::Data(QRectF(36, 0, 100, 6), QStringLiteral("RAZAO_SOCIAL_EMPRESA"));
    empresa.font = print::ReportFont(10, true);
    h.Add(empresa);
    // The address goes at 6 mm and the site at 14.5 mm; the line between them, at 10.3 mm, is left
    // for the CEP, city and state.
    for (const auto& [y, campo] : {std::pair{6.0, "ENDERECO_EMPRESA"}, std::pair{14.5, "SITE_EMPRESA"}}) {
        ReportElement e = ReportElement::Data(QRectF(36, y, 100, 4.5), QString::fromLatin1(campo));
        e.font = print::ReportFont(7.5);
        h.Add(e);
    }
    Rotulado(h, 36, 10.3, 34, QStringLiteral("CEP:"), QStringLiteral("CEP_EMPRESA"));
    Rotulado(h, 70, 10.3, 45, QStringLiteral("Cidade:"), QStringLiteral("CIDADE_EMPRESA"));
    Rotulado(h, 115, 10.3, 18, QStringLiteral("UF:"), QStringLiteral("UF_EMPRESA"));
    Rotulado(h, 36, 19, 40, QStringLiteral("Fone:"), QStringLiteral("FONE_EMPRESA"));
    Rotulado(h, 76, 19, 40, QStringLiteral("Fax:"), QStringLiteral("FAX_EMPRESA"));
    h.Add(ReportElement::Frame(QRectF(138, 0, 52, 24)));
    ReportElement titulo = ReportElement::Label(QRectF(139, 1, 50, 5), QStringLiteral("DOCUMENTO SEM VALOR FISCAL"),
                                                Qt::AlignHCenter);
    titulo.font = print::ReportFont(7.5, true);
    h.Add(titulo);
    ReportElement numero = ReportElement::Data(QRectF(139, 7, 50, 7), QStringLiteral("NUMERO_NOTA"), {}, Qt::AlignHCenter);
    numero.font = print::ReportFont(12, true);
    h.Add(numero);
    Rotulado(h, 140, 14.5, 24, QStringLiteral("Série:"), QStringLiteral("SERIE"));
    Rotulado(h, 164, 14.5, 25, QStringLiteral("Hora:"), QStringLiteral("HORA_IMPRESSAO"));
    Rotulado(h, 140, 19, 49, QStringLiteral("Emissão:"), QStringLiteral("DATA_EMISSAO"), QStringLiteral("dd/mm/yyyy"));
    h.Add(ReportElement::Line(0, 25, 190, 25));

    // Adds a bold section heading across the full width. It captures the header band by reference,
    // which is fine because it is called only while the layout is being built.
    const auto secao = [&h](double y, const QString& texto) {
        ReportElement s = ReportElement::Label(QRectF(0, y, 190, 4.5), texto);
        s.font = print::ReportFont(8, true);
        h.Add(s);
    };
    secao(26, QStringLiteral("Destinatário"));
    Rotulado(h, 0, 31, 120, QStringLiteral("Nome:"), QStringLiteral("RAZAO_SOCIAL_CLIENTE"));
    Rotulado(h, 120, 31, 35, QStringLiteral("Código:"), QStringLiteral("CODIGO_CLIENTE"));
    Rotulado(h, 155, 31, 35, QStringLiteral("Saída:"), QStringLiteral("DATA_SAIDA"), QStringLiteral("dd/mm/yyyy"));
    Rotulado(h, 0, 35.5, 80, QStringLiteral("CNPJ/CPF:"), QStringLiteral("CNPJ_CLIENTE"));
    Rotulado(h, 80, 35.5, 60, QStringLiteral("Inscrição Estadual:"), QStringLiteral("INSCRICAO_CLIENTE"));
    Rotulado(h, 140, 35.5, 50, QStringLiteral("Fone:"), QStringLiteral("FONE_CLIENTE"));
    Rotulado(h, 0, 40, 100, QStringLiteral("Endereço:"), QStringLiteral("ENDERECO_CLIENTE"));
    Rotulado(h, 100, 40, 30, QStringLiteral("CEP:"), QStringLiteral("CEP_CLIENTE"));
    Rotulado(h, 130, 40, 45, QStringLiteral("Cidade:"), QStringLiteral("CIDADE_CLIENTE"));
    Rotulado(h, 175, 40, 15, QStringLiteral("UF:"), QStringLiteral("UF_CLIENTE"));
    h.Add(ReportElement::Line(0, 45.5, 190, 45.5));

    secao(46.5, QStringLiteral("Transportador / Volumes"));
    Rotulado(h, 0, 51.5, 90, QStringLiteral("Nome:"), QStringLiteral("RAZAO_SOCIAL_TRANSPORTADORA"));
    Rotulado(h, 90, 51.5, 50, QStringLiteral("CNPJ:"), QStringLiteral("CNPJ_TRANSPORTADORA"));
    Rotulado(h, 140, 51.5, 50, QStringLiteral("Frete por conta:"), QStringLiteral("FRETE_POR_CONTA"));
    Rotulado(h, 0, 56, 40, QStringLiteral("Placa:"), QStringLiteral("PLACA_VEICULO"));
    Rotulado(h, 40, 56, 20, QStringLiteral("UF:"), QStringLiteral("UF_PLACA"));
    Rotulado(h, 60, 56, 35, QStringLiteral("Volumes:"), QStringLiteral("QUANTIDADE_VOLUMES"));
    Rotulado(h, 95, 56, 45, QStringLiteral("Espécie:"), QStringLiteral("ESPECIE_VOLUMES"));
    Rotulado(h, 140, 56, 50, QStringLiteral("Marca:"), QStringLiteral("MARCA"));
    Rotulado(h, 0, 60.5, 60, QStringLiteral("Peso Bruto:"), QStringLiteral("PESO_BRUTO"), QStringLiteral(",0.000"));
    Rotulado(h, 60, 60.5, 60, QStringLiteral("Peso Líquido:"), QStringLiteral("PESO_LIQUIDO"), QStringLiteral(",0.000"));
    h.Add(ReportElement::Line(0, 66, 190, 66));
    secao(67, QStringLiteral("Totais"));
    // Both totals fix the caption at 32 mm instead of the 34.4 mm estimated for their 19
    // characters, leaving 48 mm of the 80 for the amount.
    Rotulado(h, 0, 72, 80, QStringLiteral("Total dos Produtos:"), QStringLiteral("TOTAL_PRODUTOS"), QStringLiteral(",0.00"), 32);
    Rotulado(h, 90, 72, 80, QStringLiteral("Total do Documento:"), QStringLiteral("VALOR_TOTAL"), QStringLiteral(",0.00"), 32);
    h.Add(ReportElement::Line(0, 78, 190, 78));
    // Runs for each note's header and loads that note's titles and items, which the two tables
    // attached to this band then print.
    h.BeforePrint = [this](ReportBand&) { ppHeaderBand2BeforePrint(); };

    r->titulos.Data = &r->tit_dados;
    // The columns add up to 105 mm, so the rule under the captions stops there rather than at the
    // page's 190 mm.
    Tabela(r->titulos, QStringLiteral("Duplicatas"),
           {{"Número", "NUMERO_TITULO", 40, "", kEsq},
            {"Vencimento", "DATA_VENCIMENTO", 30, "dd/mm/yyyy", kEsq},
            {"Valor", "VALOR", 35, ",0.00", kDir}});
    r->itens.Data = &r->item_dados;
    // These widths add up to exactly 190 mm, the full layout width, so widening one column means
    // narrowing another.
    Tabela(r->itens, QStringLiteral("Produtos"),
           {{"Código", "CODIGO_PRODUTO", 16, "", kEsq},
            {"Descrição", "DESCRICAO", 56, "", kEsq},
            {"Qtde", "QUANTIDADE", 14, ",0.##", kDir},
            {"Un", "UNIDADE", 10, "", Qt::AlignHCenter},
            {"Peso", "PESO", 18, ",0.000", kDir},
            {"Unitário", "VALOR_UNITARIO", 18, ",0.00", kDir},
            {"CST", "SITUACAO_TRIBUTARIA_ICMS", 12, "", Qt::AlignHCenter},
            {"ICMS %", "ALIQUOTA_ICMS", 14, ",0.00", kDir},
            {"Total", "VALOR_TOTAL", 32, ",0.00", kDir}});
    // Titles print before items, in list order. Both tables hang on the header band because their
    // queries depend on the note that the band has just loaded.
    h.SubReports = {&r->titulos, &r->itens};

    // The delivery order, a group per client closed by the receipt declaration.
    print::Report& ordem = r->ordem;
    ordem.Title = QStringLiteral("Ordem de Entrega");
    ordem.Data = &r->ordem_dados;
    ordem.BeforePrint = [this](print::Report&) { RP_Ordem_CarregamentoBeforePrint(); };
    ReportBand& ph = ordem.PageHeader;
    ph.height = 36;
    // The same picture element, still named ppImage1, so CarregaLogotipo finds it in this report
    // too, under its own load mark.
    ph.Add(logo);
    ReportElement emp = ReportElement::Data(QRectF(36, 0, 110, 6), QStringLiteral("RAZAO_SOCIAL_EMPRESA"));
    emp.font = print::ReportFont(10, true);
    ph.Add(emp);
    Rotulado(ph, 36, 6, 60, QStringLiteral("CNPJ:"), QStringLiteral("CNPJ_EMPRESA"));
    ReportElement end = ReportElement::Data(QRectF(36, 10.5, 110, 4.5), QStringLiteral("ENDERECO_EMPRESA"));
    end.font = print::ReportFont(7.5);
    ph.Add(end);
    Rotulado(ph, 36, 15, 60, QStringLiteral("Cidade:"), QStringLiteral("CIDADE_EMPRESA"));
    Rotulado(ph, 96, 15, 20, QStringLiteral("UF:"), QStringLiteral("UF_EMPRESA"));
    ReportElement tit = ReportElement::Label(QRectF(140, 0, 50, 7), QStringLiteral("ORDEM DE ENTREGA"), kDir);
    tit.font = print::ReportFont(11, true);
    ph.Add(tit);
    ph.Add(ReportElement::System(QRectF(140, 7, 50, 4.5), print::SystemValue::PageNofM, QStringLiteral("Página "), kDir));
    ph.Add(ReportElement::Line(0, 21, 190, 21));
    Rotulado(ph, 0, 22, 45, QStringLiteral("Romaneio:"), QStringLiteral("SEQUENCIAL_ROMANEIO"));
    Rotulado(ph, 45, 22, 45, QStringLiteral("Data Saída:"), QStringLiteral("DATA_SAIDA"), QStringLiteral("dd/mm/yyyy"));
    Rotulado(ph, 90, 22, 40, QStringLiteral("Placa:"), QStringLiteral("PLACA_VEICULO"));
    Rotulado(ph, 0, 26.5, 90, QStringLiteral("Transportador:"), QStringLiteral("RAZAO_SOCIAL_TRANSPORTADORA"));
    Rotulado(ph, 90, 26.5, 60, QStringLiteral("Motorista:"), QStringLiteral("MOTORISTA"));
    Rotulado(ph, 150, 26.5, 40, QStringLiteral("CPF:"), QStringLiteral("CPF_MOTORISTA"));
    ph.Add(ReportElement::Line(0, 32, 190, 32));

    ordem.Groups.append(print::ReportGroup{});
    print::ReportGroup& cliente = ordem.Groups.last();
    // Grouping compares neighbouring rows, so it relies on the query sorting by client code within
    // a shipping list.
    cliente.key = QStringLiteral("CODIGO_CLIENTE");
    // A client whose items run over the page gets this header again, and with it the column
    // captions, which are part of the header.
    cliente.reprintHeader = true;
    ReportBand& ch = cliente.header;
    ch.height = 25;
    Rotulado(ch, 0, 1, 130, QStringLiteral("Cliente:"), QStringLiteral("RAZAO_SOCIAL_CLIENTE"));
    Rotulado(ch, 130, 1, 60, QStringLiteral("CNPJ:"), QStringLiteral("CNPJ_CLIENTE"));
    Rotulado(ch, 0, 5.5, 130, QStringLiteral("Endereço de Entrega:"), QStringLiteral("ENDERECO_ENTREGA"), {}, 34);
    Rotulado(ch, 130, 5.5, 60, QStringLiteral("CEP:"), QStringLiteral("CEP_ENTREGA"));
    Rotulado(ch, 0, 10, 90, QStringLiteral("Cidade:"), QStringLiteral("CIDADE_CLIENTE"));
    Rotulado(ch, 90, 10, 50, QStringLiteral("Fone:"), QStringLiteral("FONE_CLIENTE"));
    Rotulado(ch, 0, 14.5, 190, QStringLiteral("Itinerário:"), QStringLiteral("ITINERARIO"));
    // The widths add up to 190 mm, matching the rule drawn at 24.5 mm, so the width returned by
    // ColunasTabela is not needed.
    const Coluna itens[] = {{"Nota", "NOTA_SAIDA", 16, "", kEsq},
                            {"Código", "CODIGO_PRODUTO", 16, "", kEsq},
                            {"Produto", "DESCRICAO_PRODUTO", 54, "", kEsq},
                            {"Un", "UNIDADE", 10, "", Qt::AlignHCenter},
                            {"Quantidade", "QUANTIDADE", 20, ",0.###", kDir},
                            {"Qtde Conv.", "QUANTIDADE_CONVERTIDA", 20, ",0.###", kDir},
                            {"Embalagem", "EMBALAGEM", 22, "", kEsq},
                            {"Volumes", "VOLUMES", 32, "", kEsq}};
    ColunasTabela(ch, 19.5, ordem.Detail, itens);
    ch.Add(ReportElement::Line(0, 24.5, 190, 24.5));
    // Fills a label that sits in the group's footer. Doing it at the header means the text is
    // ready before the closing declaration prints. The label is looked up by name, so renaming it
    // would leave the date line blank without an error.
    ch.BeforePrint = [this](ReportBand&) {
        // Every row of the list carries the same city and departure.
        if (ReportElement* data = RP_Ordem_Carregamento->Find(QStringLiteral("lbDataExtenso")))
            data->text = DataPorExtensoCidade(
                Q_Ordem_Carregamento->FieldByName(QStringLiteral("CIDADE_EMPRESA"))->AsString,
                Q_Ordem_Carregamento->FieldByName(QStringLiteral("DATA_SAIDA"))->AsDateTime().date());
    };
    ReportBand& cf = cliente.footer;
    cf.height = 50;
    ReportElement declaracao = ReportElement::Label(
        QRectF(0, 4, 190, 5),
        QStringLiteral("Declaro para os devidos fins, que retirei os produtos acima discriminados em perfeito estado e "
                       "condições de uso."));
    declaracao.font = print::ReportFont(8);
    cf.Add(declaracao);
    // Created without text; the client header's BeforePrint writes the city and date into it
    // through the name given below.
    ReportElement data = ReportElement::Label(QRectF(0, 12, 190, 5), QString(), Qt::AlignHCenter);
    data.name = QStringLiteral("lbDataExtenso");
    data.font = print::ReportFont(8);
    cf.Add(data);
    // The signature line, 80 mm long and centred on the 190 mm width; the caption beneath it spans
    // the same 55 to 135 mm.
    cf.Add(ReportElement::Line(55, 27, 135, 27));
    ReportElement responsavel = ReportElement::Label(QRectF(55, 28, 80, 4.5), QStringLiteral("Responsável pela Entrega"),
                                                     Qt::AlignHCenter);
    responsavel.font = print::ReportFont(8);
    cf.Add(responsavel);
    Rotulado(cf, 0, 36, 130, QStringLiteral("Empresa:"), QStringLiteral("RAZAO_SOCIAL_EMPRESA"));
    Rotulado(cf, 130, 36, 60, QStringLiteral("CNPJ:"), QStringLiteral("CNPJ_EMPRESA"));
    Rotulado(cf, 0, 40.5, 130, QStringLiteral("Cliente:"), QStringLiteral("RAZAO_SOCIAL_CLIENTE"));
    Rotulado(cf, 130, 40.5, 60, QStringLiteral("CNPJ:"), QStringLiteral("CNPJ_CLIENTE"));
    cf.Add(ReportElement::Line(0, 47, 190, 47));
}

void TF_Nota_Faturada::ppReport_DocBeforePrint()
{
    // Closing first forces the query to run again, so the document follows what IN-list key 0
    // holds now and not the rows of an earlier preview.
    Q_Doc->Close();
    Q_Doc->Open();
    CarregaLogotipo(*ppReport_Doc, m_relatorios->tag_doc);
}

void TF_Nota_Faturada::ppHeaderBand2BeforePrint()
{
    // Taken from the row Q_Doc is on while the header prints, which is what ties the titles and
    // items to the right note.
    const QVariant nota = Q_Doc->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value;
    // Both detail queries name their parameter alike, so one loop serves them. They are closed
    // before the new value is set, since an open query would still hold the previous note's rows.
    for (db::Query* q : {Q_Tit, Q_Item}) {
        q->Close();
        q->ParamByName(QStringLiteral("sequencial_nota_saida"))->Value = nota;
        q->Open();
    }
}

// Marks the previewed notes as printed (SITUACAO 'I'). It repeats the document's own conditions,
// IN-list key 0 and the category flag, so key 0 must still hold the same notes and a change to the
// filter in kDoc has to be made here as well. Once marked, a note no longer takes changes from the
// observation window, which updates only state 'G'.
void TF_Nota_Faturada::ppReport_DocPrintingComplete()
{
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [] {
        ExecutaComParametros(QStringLiteral(R"(UPDATE /*PRG 4492*/ TARVO_MAT.NOTA_SAIDA N
   SET SITUACAO = 'I'
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)
   AND EXISTS (SELECT 1 FROM TARVO_VEN.PEDIDO P
                 JOIN TARVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO
                WHERE P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO AND CP.GERA_DOC_SEM_VALIDADE_FISCAL = 1))"));
    });
}

void TF_Nota_Faturada::RP_Ordem_CarregamentoBeforePrint()
{
    // Reopened at each print for the same reason as Q_Doc: the notes come from IN-list key 0,
    // whose contents change between prints.
    Q_Ordem_Carregamento->Close();
    Q_Ordem_Carregamento->Open();
    CarregaLogotipo(*RP_Ordem_Carregamento, m_relatorios->tag_ordem);
}

// Loads the selected notes into the IN list where needed, previews the document and then marks its
// notes as printed. The order matters, because the preview and the final update both read key 0.
void TF_Nota_Faturada::VisualizaDocumentoSemValidade()
{
    // The document reads IN-list key 0, which only plant companies fill while selecting.
    if (!Industria()) {
        // Clears what an earlier selection left behind, which would otherwise be printed and
        // marked along with the new notes.
        LimpaClausulaIn(0);
        // Empty pieces are skipped, so "12,,15," inserts 12 and 15. An empty clausula_in inserts
        // nothing, and the report then finds no rows.
        for (const QString& chave : clausula_in.split(QLatin1Char(','), Qt::SkipEmptyParts))
            InsereClausulaIn(0, chave.toLongLong());
    }
    bool impresso = false;
    UsaELibera(F_Preview, this, [&](TF_Preview& preview) {
        preview.Execute(*ppReport_Doc);
        // Asked inside the callback, while the preview window is still there; the flag carries the
        // answer out.
        impresso = preview.ppViewer1->Generated();
    });
    // If the viewer did not generate the document, the notes keep their state.
    if (impresso)
        ppReport_DocPrintingComplete();
}
