/*
 * Checks the text layout of an electronic invoice by composing a sample one in memory and
 * comparing the result as text. In that layout a line ends in a carriage return, a bar follows
 * each field, and the first field names the line's group. The tests start from one sample invoice,
 * replace single columns in it and pass it to MontaBlocoNFe. They then look at the whole block, at
 * the sequence of its group names, or at the lines of its item. Situation codes with no entry in
 * the layout's tables must raise ErroCstNFe rather than produce a block. No data is carried from
 * one test to the next.
 */
#include "edoc/LeiauteNFe.h"

#include "GoldenNFe.h"

#include <gtest/gtest.h>

namespace {

// A header row in the shape the composer reads. A column without content holds a single blank, not
// an empty string, and the golden file and the expected lines depend on that, because the blank is
// written out as it stands. Numeric columns such as serie and nNF are doubles here. Accents,
// quotes and an apostrophe in the names bring the text conversion into the golden comparison.
LinhaNFe CabecalhoAvulsa()
{
    return LinhaNFe{
        {"versao", "1.10"}, {"id", "NFe35261212345678000195550010000004561000004561"}, {"cUF", 35},
        {"cNF", "000000456"}, {"natOp", "5202 DEVOLUÇÃO DE COMPRA"}, {"indPag", "0"}, {"mod", "55"},
        {"serie", 1.0}, {"nNF", 456.0}, {"dEmi", "2026-12-17"}, {"dSaiEnt", "2026-12-17"}, {"tpNF", "1"},
        {"cMunFG", "3550308"}, {"tpImp", "1"}, {"tpEmis", "1"}, {"cDV", "1"}, {"tpAmb", "2"}, {"finNFe", "1"},
        {"procEmi", "3"}, {"verProc", "4.00"},
        {"xNome", "Frigorífico Tarvo Ltda"}, {"xFant", "Tarvo \"Matriz\""}, {"IE", "123456789012"},
        {"IEST", " "}, {"IM", " "}, {"CNAE", " "}, {"CNPJ", "12345678000195"}, {"xLgr", "Rua das Águas"},
        {"nro", "100"}, {"xCpl", " "}, {"xBairro", "Centro"}, {"cMun", "3550308"}, {"xMun", "São Paulo"},
        {"UF", "SP"}, {"CEP", "01001000"}, {"cPais", "1058"}, {"xPais", "BRASIL"}, {"fone", "1133334444"},
        {"xNomedest", "João D'Ávila"}, {"IEdest", "ISENTO"}, {"ISUF", " "}, {"TAG_E02_03", "03"},
        {"CNPJdest", "12345678909"}, {"xLgrdest", "Estrada do Açude"}, {"nrodest", "SN"}, {"xCpldest", " "},
        {"xBairrodest", "Zona Rural"}, {"cMundest", "5002704"}, {"xMundest", "Campo Grande"}, {"UFdest", "MS"},
        {"CEPdest", "79000000"}, {"cPaisdest", "1058"}, {"xPaisdest", "BRASIL"}, {"fonedest", "67999998888"},
        {"sequencial_local_entrega", QVariant()}, {"CNPJentr", " "}, {"xLgrentr", " "}, {"nroentr", " "},
        {"xCplentr", " "}, {"xBairroentr", " "}, {"cMunentr", " "}, {"xMunentr", " "}, {"UFentr", " "},
        {"vBC_ICMS", "1000.00"}, {"vICMS", "120.00"}, {"vBCST_ICMS", "0.00"}, {"vST", "0.00"},
        {"vProd", "1000.00"}, {"vFrete", "0.00"}, {"vSeg", " "}, {"vDesc", "0.00"}, {"vII", " "},
        {"vIPI", "0.00"}, {"vPIS", "16.50"}, {"vCOFINS", "76.00"}, {"vOutro", "0.00"}, {"vNF", "1000.00"},
        {"modFrete", "1"}, {"xNome_TRANS", "Transportes Boi Gordo"}, {"IE_TRANS", "ISENTO"},
        {"xEnder_TRANS", "Rod. BR-163 km 10"}, {"UF_TRANS", "MS"}, {"xMun_TRANS", "Campo Grande"},
        {"CPF_CNPJ_TRANS", "X04|11222333000181"}, {"placa", "ABC1D23"}, {"UF_placa", "MS"}, {"RNTC", " "},
        {"qVol", "10"}, {"esp", "BOVINOS"}, {"marca", " "}, {"nVol", " "}, {"pesoL", "4500.000"},
        {"pesoB", "4600.000"}, {"nLacre", " "}, {"SEQUENCIAL_ROMANEIO", QVariant()}, {"infAdFisco", " "},
        {"infCpl", "Devolução parcial. "}};
}

LinhaNFe ItemBoi()
{
    return LinhaNFe{
        {"nItem", 1.0}, {"infAdProd", " "}, {"cProd", "CFOP5202"}, {"cEAN", " "}, {"xProd", "Boi gordo (10)"},
        {"NCM", "01022990"}, {"EX_TIPI", " "}, {"genero", " "}, {"CFOP", "5202"}, {"uCom", "CB"},
        {"qCom", "10.0000"}, {"vUnCom", "100.0000"}, {"vProd", "1000.00"}, {"cEANtrib", " "}, {"uTrib", "CB"},
        {"qTrib", "10.0000"}, {"vUnTrib", "100.0000"}, {"vFrete", " "}, {"vSeg", " "}, {"vDesc", " "},
        {"TAG_N", "02"}, {"orig", "0"}, {"CST", "00"}, {"modBC", "3"}, {"pRedBC", " "}, {"vBC", "1000.00"},
        {"pICMS", "12.00"}, {"vICMS", "120.00"}, {"modBCST", " "}, {"pMVast", " "}, {"pRedBCST", " "},
        {"vBCST", " "}, {"pICMSST", " "}, {"vICMSST", " "}, {"CRIA_TAG_O", "SIM"}, {"clEnq", " "},
        {"CNPJProd", " "}, {"cSelo", " "}, {"qSelo", " "}, {"cEnq", "999"}, {"TAG_O07_O08", "08"},
        {"CST_IPI", "52"}, {"vIPI", " "}, {"vBCIPI", " "}, {"pIPI", " "}, {"TAG_Q", "02"}, {"CST_PIS", "01"},
        {"vBC_PIS", "1000.00"}, {"pPIS", "1.65"}, {"vPIS", "16.50"}, {"qBCProd", "10.0000"},
        {"vAliqProd", "16.5000"}, {"TAG_S", "02"}, {"CST_CONFINS", "01"}, {"vBC_COFINS", "1000.00"},
        {"pCOFINS", "7.60"}, {"vCOFINS", "76.00"}, {"qBCProd_COFINS", "10.0000"},
        {"vAliqProd_COFINS", "76.0000"}};
}

DadosNFe NotaAvulsa()
{
    DadosNFe dados;
    dados.cabecalho = CabecalhoAvulsa();
    dados.itens = {ItemBoi()};
    // The first reference has a refNFe and the second a blank one, so that a kind that lists
    // references writes both a B13 and a B14 line.
    dados.referenciadas = {
        LinhaNFe{{"refNFe", "35261112345678000195550010000001231000001235"}, {"cUF", 35}, {"AAMM", "2611"},
                 {"CNPJ", "12345678000195"}, {"mod", "01"}, {"serie", 1.0}, {"nNF", 123.0}, {"TIPO", "D"},
                 {"observacao", " Nota fiscal Nro. 123 emitida em: 10/11/2026"}},
        LinhaNFe{{"refNFe", " "}, {"cUF", 35}, {"AAMM", "2610"}, {"CNPJ", "12345678000195"}, {"mod", "01"},
                 {"serie", 2.0}, {"nNF", 77.0}, {"TIPO", "D"}, {"observacao", " "}}};
    // Both rows repeat the same invoice columns and differ in number and due date. The block
    // therefore has one Y02 line but two Y07 lines, and the two values of 500.00 add up to VLiq.
    const auto dup = [](const char* numero, const char* vencimento) {
        return LinhaNFe{{"NFAT", "456"}, {"VOrig", "1000.00"}, {"VDesc", " "}, {"VLiq", "1000.00"},
                        {"NDup", numero}, {"DVenc", vencimento}, {"VDup", "500.00"}};
    };
    dados.duplicatas = {dup("456/1", "2027-01-16"), dup("456/2", "2027-02-15")};
    dados.observacoes = QStringLiteral("Saída devolução referente a: Nota fiscal Nro. 123");
    return dados;
}

// The group of each line, in order.
QStringList Grupos(const QString& bloco)
{
    QStringList grupos;
    // The block ends in a carriage return, so a plain split would add an empty last entry;
    // SkipEmptyParts drops it. A line such as "Y02|||||" still counts, as it has a name before its
    // first bar.
    for (const QString& linha : bloco.split(QChar(13), Qt::SkipEmptyParts))
        grupos << linha.section(u'|', 0, 0);
    return grupos;
}

// The lines of the block's only item, from H to the last COFINS line.
QString LinhasItem(const LinhaNFe& item)
{
    DadosNFe dados = NotaAvulsa();
    dados.itens = {item};
    const QString bloco = MontaBlocoNFe(QStringLiteral("FE"), 1, dados);
    // The search starts at the carriage return before H, so 1 is added to reach the H itself. The
    // end is moved by the same 1, which keeps the carriage return that closes the last S line.
    // With "\rH|" at 100 and "\rW|" at 400, the text returned is the 300 characters from 101 to
    // 400.
    const qsizetype inicio = bloco.indexOf(QStringLiteral("\rH|")) + 1;
    return bloco.mid(inicio, bloco.indexOf(QStringLiteral("\rW|")) + 1 - inicio);
}

using Valores = std::vector<std::pair<QString, QVariant>>;

// Takes the item by value and returns the changed copy, so a base row can serve several cases
// without one case leaking into the next.
LinhaNFe Com(LinhaNFe item, const Valores& valores)
{
    for (const auto& [coluna, valor] : valores)
        item.Define(coluna, valor);
    return item;
}

} // namespace

TEST(LeiauteNFe, ManualInvoiceWithReferencesAndDuplicatesMatchesItsGolden)
{
    // Covers the header line and the complete block of kind A. A change in field order, blanks or
    // text conversion shows up here even where the narrower tests below don't look.
    ExpectGoldenNFe(QStringLiteral("avulsa_montada.txt"),
                    CabecalhoCopiaNFe() + MontaBlocoNFe(QStringLiteral("A"), 456, NotaAvulsa()));
}

TEST(LeiauteNFe, GroupsFollowTheKind)
{
    DadosNFe dados = NotaAvulsa();
    // A delivery place is set before the copies are made, so all three invoices have one. G then
    // appears for kind F alone, which shows that the kind decides and not just the presence of the
    // data.
    dados.cabecalho.Define(QStringLiteral("sequencial_local_entrega"), 12.0);
    DadosNFe semDuplicatas = dados;
    semDuplicatas.duplicatas.clear();
    DadosNFe semItens = dados;
    semItens.itens.clear();
    // The groups of ItemBoi, with a blank at the end so that the next group name can follow
    // directly. The invoice without items lacks this whole stretch but keeps its totals from W on.
    const QString item = QStringLiteral("H I M N N02 O O08 Q Q02 R R02 S S02 ");
    struct Case
    {
        const char* tipo;
        const DadosNFe* dados;
        QString grupos;
    } cases[] = {
        {"A", &dados, "A B B13 B14 C C02 C05 E E03 E05 " + item + "W W02 X X03 X04 X18 X26 Y Y02 Y07 Y07 Z"},
        {"F", &dados, "A B C C02 C05 E E03 E05 G " + item + "W W02 X X03 X04 X18 X26 X33 Y Y02 Y07 Y07 Z"},
        {"F", &semDuplicatas, "A B C C02 C05 E E03 E05 G " + item + "W W02 X X03 X04 X18 X26 X33 Y Y02 Z"},
        {"FE", &dados, "A B C C02 C05 E E03 E05 " + item + "W W02 X X03 X04 X18 X26 Z"},
        {"DS", &dados, "A B B13 B14 C C02 C05 E E03 E05 " + item + "W W02 X X03 X04 X18 X26 Z"},
        {"FE", &semItens, "A B C C02 C05 E E03 E05 W W02 X X03 X04 X18 X26 Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(Grupos(MontaBlocoNFe(QLatin1String(c.tipo), 1, *c.dados)).join(u' '), c.grupos);
    }
    // Without duplicates, kind F still writes Y and Y02, the latter with its four fields empty,
    // and leaves out Y07.
    EXPECT_TRUE(MontaBlocoNFe(QStringLiteral("F"), 1, semDuplicatas).contains(QStringLiteral("\rY02|||||\r")));
}

TEST(LeiauteNFe, IcmsFieldsFollowTheSituation)
{
    // Every column gets its own marker as value, so an expected line shows which columns a
    // situation takes and in which order. TAG_N "xx" proves that the line's name comes from that
    // column and not from the situation.
    const LinhaNFe base = Com(ItemBoi(), {{"modBC", "m"}, {"pRedBC", "r"}, {"vBC", "b"}, {"pICMS", "p"},
                                          {"vICMS", "v"}, {"modBCST", "ms"}, {"pMVast", "mva"},
                                          {"pRedBCST", "rs"}, {"vBCST", "bs"}, {"pICMSST", "ps"},
                                          {"vICMSST", "vs"}, {"TAG_N", "xx"}});
    struct Case
    {
        QVariant cst;
        const char* linha;
    } cases[] = {
        {"00", "Nxx|0|00|m|b|p|v|"},
        {"10", "Nxx|0|10|m|b|p|v|ms|mva|rs|bs|ps|vs|"},
        {"20", "Nxx|0|20|m|r|b|p|v|"},
        {"30", "Nxx|0|30|ms|mva|rs|bs|ps|vs|"},
        {"40", "Nxx|0|40|"},
        {"041", "Nxx|0|041|"},
        {50.0, "Nxx|0|50|"},
        {"51", "Nxx|0|51|m|r|b|p|v|"},
        {"60", "Nxx|0|60|bs|vs|"},
        {"70", "Nxx|0|70|m|r|b|p|v|ms|mva|rs|bs|ps|vs|"},
        {"90", "Nxx|0|90|m|r|b|p|v|ms|mva|rs|bs|ps|vs|"},
    };
    // The code is written as it came: "041" takes the fields of a 41 but keeps its three digits,
    // and the number 50.0 becomes "50".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linha);
        const QString linhas = LinhasItem(Com(base, {{"CST", c.cst}}));
        // Matching from the N line up to the closing carriage return makes a surplus or absent
        // field at either end fail.
        EXPECT_TRUE(linhas.contains(QStringLiteral("\rN|\r") + QLatin1String(c.linha) + u'\r')) << linhas.toStdString();
    }
}

TEST(LeiauteNFe, IpiPisAndCofinsLinesFollowTheirSituations)
{
    // Markers again, this time for IPI, PIS and COFINS. ICMS keeps its real values, since the text
    // in icms is the same for all cases and is compared in full.
    const LinhaNFe base = Com(ItemBoi(), {{"vIPI", "vi"}, {"vBCIPI", "bi"}, {"pIPI", "pi"}, {"vBC_PIS", "bp"},
                                          {"pPIS", "pp"}, {"vPIS", "vp"}, {"qBCProd", "qp"},
                                          {"vAliqProd", "ap"}, {"vBC_COFINS", "bc"}, {"pCOFINS", "pc"},
                                          {"vCOFINS", "vc"}, {"qBCProd_COFINS", "qc"},
                                          {"vAliqProd_COFINS", "ac"}, {"TAG_Q", "0q"}, {"TAG_S", "0s"}});
    const QString icms = QStringLiteral("H|1| |\rI|CFOP5202| |Boi gordo (10)|01022990| | |5202|CB|10.0000|"
                                        "100.0000|1000.00| |CB|10.0000|100.0000| | | |\rM|\rN|\r"
                                        "N02|0|00|3|1000.00|12.00|120.00|\r");
    // The R lines repeat the PIS values and depend on the PIS situation: 01, 03, 08 and 99 have
    // them, 07 does not. They use rate and base even for 03, whose own line is by quantity. In the
    // last case IPI 00 gets the taxed fields and an O10 line, yet its line is O08, because
    // TAG_O07_O08 was left at "08".
    struct Case
    {
        const char* nome;
        Valores valores;
        QString depoisIcms;
    } cases[] = {
        {"IPI outside the taxed situations, PIS and COFINS taxed by rate",
         {{"CST_IPI", "52"}, {"CST_PIS", "01"}, {"CST_CONFINS", "02"}},
         "O| | | | |999|\rO08|52|\rQ|\rQ0q|01|bp|pp|vp|\rR|vp|\rR02|bp|pp|\rS|\rS0s|02|bc|pc|vc|\r"},
        {"IPI taxed, PIS by quantity, COFINS not taxed",
         {{"CST_IPI", "50"}, {"TAG_O07_O08", "07"}, {"CST_PIS", "03"}, {"CST_CONFINS", "07"}},
         "O| | | | |999|\rO07|50|vi|\rO10|bi|pi|\rQ|\rQ0q|03|qp|ap|vp|\rR|vp|\rR02|bp|pp|\rS|\rS0s|07|\r"},
        {"no IPI group, PIS 07 without R lines, other situations 99",
         {{"CRIA_TAG_O", "NAO"}, {"CST_PIS", "07"}, {"CST_CONFINS", "99"}},
         "Q|\rQ0q|07|\rS|\rS0s|99|vc|\rS07|bc|pc|\r"},
        {"PIS 99 with its second line, then the R lines",
         {{"CRIA_TAG_O", "NAO"}, {"CST_PIS", 99.0}, {"CST_CONFINS", "04"}},
         "Q|\rQ0q|99|vp|\rQ07|bp|pp|\rR|vp|\rR02|bp|pp|\rS|\rS0s|04|\r"},
        {"IPI 00 is taxed", {{"CST_IPI", "00"}, {"CST_PIS", "08"}, {"CST_CONFINS", "09"}},
         "O| | | | |999|\rO08|00|vi|\rO10|bi|pi|\rQ|\rQ0q|08|\rR|vp|\rR02|bp|pp|\rS|\rS0s|09|\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(LinhasItem(Com(base, c.valores)), icms + c.depoisIcms);
    }
}

TEST(LeiauteNFe, SituationOutsideTheTablesRefusesTheInvoice)
{
    // A code has to match as text: "0" is refused although "00" is valid. A null is reported as an
    // empty text and 98.0 as "98".
    struct Case
    {
        const char* coluna;
        QVariant valor;
        const char* texto;
    } cases[] = {
        {"CST", "49", "49"},         {"CST", "0", "0"},          {"CST", "AB", "AB"},
        {"CST", " ", " "},           {"CST_PIS", "49", "49"},    {"CST_PIS", "05", "05"},
        {"CST_PIS", QVariant(), ""}, {"CST_CONFINS", "49", "49"}, {"CST_CONFINS", 98.0, "98"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.coluna) + " " + c.valor.toString().toStdString());
        DadosNFe dados = NotaAvulsa();
        // The bad code sits in the second item behind a valid one, so the error must name item 2
        // and not simply the first.
        dados.itens = {ItemBoi(), Com(ItemBoi(), {{"nItem", 2.0}, {QLatin1String(c.coluna), c.valor}})};
        try {
            MontaBlocoNFe(QStringLiteral("FE"), 1, dados);
            // Reached only when no exception was thrown, that is, when the bad code was accepted.
            ADD_FAILURE() << "composed";
        } catch (const ErroCstNFe& erro) {
            EXPECT_EQ(erro.Coluna(), QLatin1String(c.coluna));
            EXPECT_EQ(erro.Valor(), QLatin1String(c.texto));
            EXPECT_EQ(erro.Item(), "2");
            EXPECT_TRUE(erro.message().contains(erro.Valor())) << erro.message().toStdString();
        }
    }
}

TEST(LeiauteNFe, ComplementaryRemarksAreCutAfterTheQueryText)
{
    DadosNFe dados = NotaAvulsa();
    // Of the 5000 letters 4344 remain, after the 19 characters of infCpl, which also lose their
    // accents. The field is still closed by its bar and the line by its carriage return.
    dados.observacoes = QString(5000, u'x');
    const QString bloco = MontaBlocoNFe(QStringLiteral("FE"), 1, dados);
    EXPECT_TRUE(bloco.endsWith(QStringLiteral("Z| |Devolucao parcial. ") + QString(4344, u'x') + QStringLiteral("|\r")));
}

TEST(LeiauteNFe, ValuesAndHeaders)
{
    const LinhaNFe linha{{"inteiro", 7.0}, {"fracao", 2.5}, {"texto", " 07 "}, {"nulo", QVariant()},
                         {"grande", qint64(123456789012)}};
    // Column names are found regardless of case. A whole double is written without decimals, a
    // text keeps its blanks, a null gives an empty text, and an unknown column throws instead of
    // passing for an empty one.
    EXPECT_EQ(linha.Texto("INTEIRO"), "7");
    EXPECT_EQ(linha.Texto("fracao"), "2.5");
    EXPECT_EQ(linha.Texto("Texto"), " 07 ");
    EXPECT_EQ(linha.Texto("nulo"), "");
    EXPECT_EQ(linha.Texto("grande"), "123456789012");
    EXPECT_THROW(linha.Texto("outro"), platform::Exception);
    EXPECT_EQ(CabecalhoCopiaNFe(), "NOTA FISCAL|1|\r");
    EXPECT_EQ(CabecalhoArquivoNFe(12), "NOTA FISCAL|12|\r");
}
