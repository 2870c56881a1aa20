/*
 * Prints a lot's weighing list top to bottom: company line, header, carcass lines, then the
 * summaries. One routine does the work for both variants; what differs lies in constant tables of
 * columns and digit patterns, joined to a sub-layout taken from the variant or else from the
 * configuration. The steps share the current line kept by TPaginaRomaneio, so their order is the
 * order on paper. The head range must be set before the summaries, because their queries are bound
 * to it.
 */
#include "printouts/RomaneioPadrao.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "platform/db/Query.h"

namespace {

// The configured sub-layout, matched exactly; the last row serves any other value.
const TSubLayout kSubLayouts[] = {
    {"LAYOUT_A", true, true, 74, false, TSubLayout::Estreito},
    {"LAYOUT_B", false, false, 74, true, TSubLayout::Largo},
    {"LAYOUT_C", false, false, 74, true, TSubLayout::Estreito},
    {"LAYOUT_D", false, false, 80, true, TSubLayout::ClasseQualidade},
    {nullptr, false, false, 74, false, TSubLayout::Estreito},
};

// Scans the rows in order, so the row without a name has to stay last: it matches whatever reaches
// it, and rows after it would not be found.
const TSubLayout& subLayout(const QString& valor)
{
    // The null test comes first so that no comparison is made with a null name.
    for (const TSubLayout& s : kSubLayouts)
        if (!s.nome || valor == QLatin1String(s.nome))
            return s;
    return kSubLayouts[std::size(kSubLayouts) - 1];
}

using C = TCampoCabecalho;

// Each item gives a label, its column, the column of its value and the field. The distance to the
// next label limits the value: on the second line the label at 60 leaves a value starting at 14
// only 45 characters.
const TItemCabecalho kPadraoLinha1[] = {{"PECUARISTA:", 1, 14, C::Pecuarista}, {"LOTE:", 65, 70, C::Lote}};
const TItemCabecalho kPadraoLinha2[] = {{"PROPRIEDADE:", 1, 14, C::Propriedade},
                                        {"SEQUENCIA:", 60, 70, C::Sequencia}};
const TItemCabecalho kPadraoLinha3[] = {{"CIDADE:", 1, 14, C::Cidade}, {"OC:", 65, 70, C::OrdemCompra}};
const TItemCabecalho kPadraoLinha4[] = {{"QUANTIDADE:", 1, 14, C::Quantidade}, {"UF:", 65, 70, C::UF}};
const TItemCabecalho kPadraoLinha5[] = {{"ESPECIE:", 1, 14, C::Especie}, {"DATA:", 65, 70, C::Data}};
const TItemCabecalho kPadraoLinha6[] = {{"DESTINO:", 1, 14, C::Destino}, {"HORA:", 65, 70, C::Hora}};
const TLinhaCabecalho kCabecalhoPadrao[] = {kPadraoLinha1, kPadraoLinha2, kPadraoLinha3,
                                            kPadraoLinha4, kPadraoLinha5, kPadraoLinha6};

// Layout K: no sequence and no destination; the start of slaughter as recorded, without fall-backs.
const TItemCabecalho kKLinha2[] = {{"PROPRIEDADE:", 1, 14, C::Propriedade}, {"OC:", 65, 70, C::OrdemCompra}};
const TItemCabecalho kKLinha3[] = {{"CIDADE:", 1, 14, C::Cidade}, {"UF:", 65, 70, C::UF}};
// Three items share this line, so the quantity has 20 characters, from column 14 up to the label
// at 35, and the date 23.
const TItemCabecalho kKLinha4[] = {{"QUANTIDADE:", 1, 14, C::Quantidade},
                                   {"DATA:", 35, 41, C::DataInicio},
                                   {"HORA:", 65, 70, C::HoraInicio}};
const TItemCabecalho kKLinha5[] = {{"ESPECIE:", 1, 14, C::Especie}};
const TLinhaCabecalho kCabecalhoK[] = {kPadraoLinha1, kKLinha2, kKLinha3, kKLinha4, kKLinha5};

// Narrow columns for the left half; ImprimeCarcaca adds an offset to the same columns for the
// right half. A column of 0 is not printed.
const TFormatoCarcaca kDuasPorLinha{1, 6, 13, 18, 25, 27, 34, 2, 37, 0, 0};

// The quantities keep one decimal because a single side counts as half a head.
const TVarianteRomaneio kPadrao{kCabecalhoPadrao,
                                {1, 9, 32, 40, 47, 49, 58, 10, 68, 10, 71},
                                {.qtdeCabecas = "00000.0",
                                 .totalFinal = "#,##0.00",
                                 .totalFinalLargo = "########0.00",
                                 .media = "########0.00",
                                 .qtdeClasse = "0000.0",
                                 .qtdeClasseLarga = "0000.0",
                                 .pesoEstreito = "#,##0.00",
                                 .pesoLargo = "########0.00",
                                 .qtdeMeias = "0000.0",
                                 .qtdePecas = "00000.0"}};

// No thousands separators, whole carcasses in the wide class table, and the typification code
// one column on, with no slaughter sequence after it.
const TVarianteRomaneio kLayoutK{kCabecalhoK, {1, 9, 32, 40, 47, 49, 58, 10, 69, 10, 0}, [] {
                                     // Starts from a copy of the default patterns, so a change
                                     // there reaches layout K too. kPadrao must stay defined above
                                     // this line, since objects of one source file are initialized
                                     // in the order of their definition.
                                     TPadroesResumo p = kPadrao.padroes;
                                     p.totalFinal = p.pesoEstreito = QStringLiteral("########0.00");
                                     p.qtdeClasseLarga = QStringLiteral("0000");
                                     return p;
                                 }()};

// The order in these arrays is the order in which the tables print under each species.
const TTabela kTabelasEstreitas[] = {TTabela::Classe, TTabela::Tipificacao, TTabela::Qualidade};
const TTabela kTabelasLargas[] = {TTabela::ClasseLarga, TTabela::TipificacaoLarga};
const TTabela kTabelasPreco[] = {TTabela::ClassePreco, TTabela::Tipificacao, TTabela::Qualidade};

} // namespace

// The sanitary slaughter is taken for the whole lot, outside the head range, so a species with no
// weighed carcass still gets its section. UNION drops the duplicates, so a species found in both
// sources comes once.
QString SqlEspeciesRomaneio()
{
    return QStringLiteral(R"(SELECT /*PRG# 3362*/ E.ID_ESPECIE_GADO, E.DESCRICAO
  FROM TARVO_PEC.ESPECIE_GADO E
 WHERE E.ID_ESPECIE_GADO IN (SELECT C.ID_ESPECIE_GADO
                               FROM TARVO_PEC.CARCACA_PESAGEM C
                              WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
                                AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA
                             UNION
                             SELECT S.ID_ESPECIE_GADO
                               FROM TARVO_PEC.ABATE_SANITARIO S
                              WHERE S.ID_LOTE_ABATE = :ID_LOTE_ABATE)
 ORDER BY E.ID_ESPECIE_GADO)");
}

// A missing side weighs 0 but its carcass still counts as one head: two carcasses of 240 and 260
// kg give 500 and an average of 250. Carcasses without a class fall out through the inner join.
// The column names, accents included, are the ones the class tables look up.
QString SqlClassificacaoRomaneio()
{
    return QStringLiteral(R"(SELECT /*PRG# 3362*/ CL.DESCRICAO, COUNT(*) AS "Quantidade",
       SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) AS "Peso",
       ROUND(SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) / COUNT(*), 2) AS "Média"
  FROM TARVO_PEC.CARCACA_PESAGEM C
  JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM
 WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
   AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA
   AND (:ID_ESPECIE_GADO = 0 OR C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)
 GROUP BY CL.DESCRICAO
 ORDER BY CL.DESCRICAO DESC)");
}

void ImprimeRomaneio(TJanelaRomaneio& janela, const TVarianteRomaneio& variante)
{
    // A variant that names its own arrangement never reads the configuration.
    const TSubLayout& sub =
        variante.subLayout ? *variante.subLayout
                           : subLayout(BuscaValorConfig(QStringLiteral("layout_pesagem_carcaca")).toString());
    TPaginaRomaneio pagina(*janela.RDprint1);

    const QString empresa = NomeEmpresaRomaneio(janela.codigoEmpresa);
    pagina.Inicia();
    if (sub.linhaEmpresa) {
        ImprimeLinhaEmpresa(pagina, empresa);
        pagina.Proxima();
    }
    // Without the company line the header starts at line 2, with it at line 3.
    ImprimeCabecalho(pagina, TCabecalhoRomaneio(*janela.Q_PesagemCarcaca, janela.data_abate),
                     variante.cabecalho);
    pagina.Proxima();
    pagina.Tracejado(sub.tracejado);
    pagina.Proxima();

    // Opens the carcass query if needed and fixes the first and last head, which the summaries
    // bind later.
    DefineFaixaCarcacas(janela);
    if (!variante.titulos.empty()) {
        for (const TTituloCarcaca& t : variante.titulos)
            pagina.Escreve(t.coluna, QString::fromUtf8(t.texto));
        pagina.Proxima();
        pagina.Tracejado(sub.tracejado);
        pagina.Proxima();
    }
    pagina.meiaLinha = false;
    pagina.deslocamento = 0;
    db::Query& principal = *janela.Q_Principal;
    const TFormatoCarcaca& formato = sub.duasPorLinha ? kDuasPorLinha : variante.umaPorLinha;
    for (principal.First(); !principal.Eof(); principal.Next()) {
        // Cannot part two halves of a line: the left half leaves the current line where it was, so
        // the check before the right half sees a line already accepted.
        pagina.Quebra();
        ImprimeCarcaca(pagina, principal, formato, sub.duasPorLinha);
    }

    // An odd count leaves the last right half empty: the totals start on the next line.
    if (pagina.meiaLinha) {
        pagina.meiaLinha = false;
        pagina.Proxima();
    }
    pagina.Quebra();
    pagina.Tracejado(sub.tracejado);
    pagina.Quebra();

    // Takes the lot from the carcass query as it is built, so that query must still be open here.
    TResumoRomaneio resumo(pagina, janela, variante.padroes, sub.tracejado);
    if (sub.linhaPecas) {
        pagina.Proxima();
        resumo.LinhaPecas();
    }

    pagina.Proxima();
    pagina.Quebra();
    pagina.Proxima();
    pagina.Escreve(1, Centraliza(QStringLiteral("TOTAL GERAL"), 80));
    pagina.Proxima();
    pagina.Quebra();

    switch (sub.resumo) {
    case TSubLayout::Estreito:
        resumo.PorEspecie(false, kTabelasEstreitas);
        break;
    case TSubLayout::Largo:
        resumo.PorEspecie(true, kTabelasLargas);
        break;
    case TSubLayout::ClasseQualidade:
        resumo.Tabela(TTabela::ClasseQualidade);
        break;
    // No row of kSubLayouts selects this case; it is reached only through a variant's own
    // sub-layout.
    case TSubLayout::Precos:
        resumo.PorEspecie(false, kTabelasPreco, true);
        break;
    }
    resumo.ResumoFinal();
}

void ImprimeRomaneioPadrao(TJanelaRomaneio& janela)
{
    ImprimeRomaneio(janela, kPadrao);
}

void ImprimeRomaneioLayoutK(TJanelaRomaneio& janela)
{
    ImprimeRomaneio(janela, kLayoutK);
}

// The reference is to a constant that lives as long as the program, so a layout may copy it and
// keep its spans, which point to the arrays above.
const TVarianteRomaneio& VarianteLayoutK()
{
    return kLayoutK;
}
