/*
 * Builds the SQL that reads and writes the items of an outgoing note and prepares the query's
 * fields for the item window. One column list, kGravadas, feeds the select, the insert and the
 * update, so a column added there is loaded and saved alike, with the same default for a null on
 * both ways. ConfiguraConsulta sets the statements before the query is opened; FormataCampos and
 * DeclaraFaixas work on the fields, which have to exist by then. ValoresIniciais fills a row being
 * inserted, and the Escreve pair stores computed values without touching fields that already hold
 * them.
 */
#include "outgoing_invoices/items/ItemNotaServico.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QStringList>

namespace item_nota_servico {

namespace {

// Every column the window writes, in the order of the record's groups. The presumed-credit
// base and value and the retention value are read only: the database fills them.
const char* const kGravadas[] = {
    "SEQUENCIAL_ITEM_NOTA_SERVICO", "SEQUENCIAL_NOTA_SAIDA",
    // kind and identity
    "TIPO", "CODIGO_PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_MATERIAL", "DESCRICAO",
    // unit, classification, stock
    "CODIGO_UNIDADE_MEDIDA", "CODIGO_NCM", "CODIGO_ALMOXARIFADO", "UF_CONSUMO", "NUMERO_DRAWNBACK",
    // fuel identity
    "CODIGO_PRODUTO_ANP", "DESCRICAO_PRODUTO_ANP", "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO",
    // quantities and values
    "QUANTIDADE", "PESO", "VALOR_UNITARIO", "VALOR_UNITARIO_PAUTA", "VALOR_TOTAL", "DESCONTO_PERCENTUAL",
    "DESCONTO_VALOR", "DESPESAS_ACESSORIAS",
    // CFOP and CST
    "CODIGO_NATUREZA_OPERACAO", "CODIGO_SITUACAO_TRIBUTARIA",
    // ICMS
    "ICMS", "REDUCAO_BASE_ICMS", "MODALIDADE_ICMS", "BASE_CALCULO_ICMS", "ALIQUOTA_ICMS_NFE", "VALOR_ICMS_NFE",
    "ICMS_DIFERIDO", "BASE_ICMS_MANUAL", "IVA_INCISO",
    // ICMS-ST and retained ST
    "MODALIDADE_ICMS_ST", "BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "REDUCAO_BASE_ICMS_ST", "VALOR_ICMS_ST",
    "BASE_ICMS_ST_MANUAL", "OPERACAO_ST_DIEF", "FORMATO_ICMS_ST_RETIDO", "BASE_CALCULO_ICMS_ST_RETIDO",
    "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO", "VALOR_ICMS_ST_RETIDO",
    // relief and benefits
    "ALIQUOTA_DESONERACAO", "VALOR_DESONERACAO", "MOTIVO_DESONERACAO_ICMS", "COD_AJUSTE_ICMS_DESONERADO",
    "POSSUI_RESOLUCAO_ICMS_SEFAZ", "ALIQUOTA_CREDITO_PRESUMIDO", "ALIQUOTA_CREDITO_PRESUMIDO_MT",
    "COD_AJUSTE_CREDITO_PRESUMIDO", "ID_HISTORICO_CRED_PRESUMIDO", "COD_AJUSTE_PRESUMIDO_APURACAO",
    "ALIQUOTA_RETENCAO",
    // single-phase fuel ICMS
    "QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "MOTREDADREM", "VICMSMONOOP", "VICMSMONODIF", "QBCMONORET",
    "ADREMICMSRET", "VICMSMONORET",
    // DIFAL
    "BASE_CALCULO_ICMS_UF_DESTINO", "ALIQ_ICMS_INTERNA_UF_DESTINO", "ALIQ_INT_REDUCAO_DEST_DIFAL",
    "ALIQUOTA_ICMS_INTER", "PERCENTUAL_ICMS_INTER_PART", "VALOR_ICMS_INTER_UF_DESTINO", "VALOR_ICMS_INTER_UF_REM",
    "PERCENTUAL_COMBATE_POBREZA", "VALOR_COMBATE_POBREZA", "FORMA_CALCULO_DIFAL",
    // IPI
    "SITUACAO_TRIBUTARIA_IPI", "IPI", "IPI_VALOR", "BASE_CALCULO_IPI", "ALIQUOTA_IPI_NFE", "VALOR_IPI_NFE",
    // PIS and COFINS
    "SITUACAO_TRIBUTARIA_PIS", "SITUACAO_TRIBUTARIA_COFINS", "BASE_CALCULO_PIS", "BASE_CALCULO_COFINS",
    "ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS", "VALOR_PIS_NFE", "VALOR_COFINS_NFE", "BASE_PIS_MANUAL",
    "BASE_COFINS_MANUAL", "ID_NATUREZA_RECEITA_PIS_COFINS", "ID_OBSERVACAO_PIS_COFINS",
    // other taxes
    "INSS", "IRRF", "ISS", "BASE_CALCULO_ISS", "VALOR_ISS",
    // asset data
    "ID_BEM", "ID_TIPO_BAIXA_BEM", "OBSERVACAO_BAIXA_BEM", "CODIGO_OBJETO_CUSTO_BEM", "ID_LOCAL_BEM",
    "RESPONSAVEL_BEM", "OBSERVACAO_LOCAL_BEM",
};

// Added to the select only. The insert and update are built from kGravadas alone, so moving a name
// there would make the window overwrite what the database fills.
const char* const kSoLeitura[] = {"BASE_CREDITO_PRESUMIDO", "VALOR_CREDITO_PRESUMIDO", "VALOR_RETENCAO"};

// A null written in its place: the flags as 0, the ad rem reduction reason as 9 ("none").
const char* Padrao(const QString& coluna)
{
    // Shared by Selecao and Valor, so a null in one of these columns shows as 0 in the window and
    // is also saved as 0.
    static const QStringList zeros = {QStringLiteral("POSSUI_RESOLUCAO_ICMS_SEFAZ"),
                                      QStringLiteral("BASE_ICMS_MANUAL"), QStringLiteral("BASE_ICMS_ST_MANUAL"),
                                      QStringLiteral("BASE_PIS_MANUAL"), QStringLiteral("BASE_COFINS_MANUAL")};
    if (zeros.contains(coluna))
        return "0";
    if (coluna == QLatin1String("MOTREDADREM"))
        return "9";
    // A null pointer means no default: the column is read and written as it is, null included.
    return nullptr;
}

// The expression that stands for a column's value in the insert and the update: BASE_PIS_MANUAL
// gives "NVL(:BASE_PIS_MANUAL, 0)", MOTREDADREM gives "NVL(:MOTREDADREM, 9)" and PESO just
// ":PESO".
QString Valor(const QString& coluna)
{
    const char* padrao = Padrao(coluna);
    return padrao ? QStringLiteral("NVL(:%1, %2)").arg(coluna, QLatin1String(padrao)) : QLatin1Char(':') + coluna;
}

// The select text: the written columns with their defaults, then the read-only ones, then position
// and descriptions from the joined tables.
QString Selecao()
{
    QStringList colunas;
    for (const char* c : kGravadas) {
        const QString coluna = QString::fromLatin1(c);
        // The blend index reads as 0 when empty, as the flags do.
        const char* padrao =
            coluna == QLatin1String("PERCENTUAL_INDICE_MISTURA") ? "0" : Padrao(coluna);
        // The column name is repeated as an alias because an NVL expression would otherwise lose
        // it, and the rest of the code finds fields by name: "NVL(I.BASE_ICMS_MANUAL, 0)
        // BASE_ICMS_MANUAL".
        colunas << (padrao ? QStringLiteral("NVL(I.%1, %2) %1").arg(coluna, QLatin1String(padrao))
                           : QStringLiteral("I.") + coluna);
    }
    for (const char* c : kSoLeitura)
        colunas << QStringLiteral("I.") + QLatin1String(c);
    // The joins are all outer, so an item with an empty or unknown code still appears, only
    // without that description. CONTADOR numbers the rows by the same key as the final ORDER BY,
    // so the position shown follows the order of the list. The fiscal classification is reached
    // through the item's product, so an item without a product has none.
    return QStringLiteral(R"(SELECT /*PRG# 4488*/ %1,
       ROW_NUMBER() OVER (ORDER BY I.SEQUENCIAL_ITEM_NOTA_SERVICO) CONTADOR,
       U.DESCRICAO UNIDADE_MEDIDA, ST.DESCRICAO DESCRICAO_SITUACAO_TRIBUTARIA,
       NAT.NOME DESCRICAO_NATUREZA_OPERACAO, B.CODIGO_BEM, B.DESCRICAO DESC_BEM, TB.DESCRICAO DESC_TIPO_BAIXA,
       OC.DESCRICAO DESC_OBJETO_CUSTO, L.DESCRICAO DESC_LOCAL, SI.DESCRICAO DESCRICAO_SITUACAO_IPI,
       SP.DESCRICAO DESCRICAO_SITUACAO_PIS, SC.DESCRICAO DESCRICAO_SITUACAO_COFINS, CF.ID_CLASSIFICACAO_FISCAL,
       CF.UNIDADE_TRIBUTAVEL, A.NOME DESCRICAO_ALMOXARIFADO
  FROM TARVO_MAT.ITEM_NOTA_SERVICO I
  LEFT JOIN TARVO_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = I.CODIGO_UNIDADE_MEDIDA
  LEFT JOIN TARVO_FIS.SITUACAO_TRIBUTARIA ST ON ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA
  LEFT JOIN TARVO_MAT.NATUREZA_OPERACAO NAT ON NAT.CODIGO_NATUREZA_OPERACAO = I.CODIGO_NATUREZA_OPERACAO
  LEFT JOIN TARVO_FIS.BEM B ON B.ID_BEM = I.ID_BEM
  LEFT JOIN TARVO_FIS.TIPO_BAIXA_BEM TB ON TB.ID_TIPO_BAIXA_BEM = I.ID_TIPO_BAIXA_BEM
  LEFT JOIN TARVO_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = I.CODIGO_OBJETO_CUSTO_BEM
  LEFT JOIN TARVO_FIS.LOCAL L ON L.ID_LOCAL = I.ID_LOCAL_BEM
  LEFT JOIN TARVO_FIS.SITUACAO_TRIBUTARIA_IPI SI ON SI.CODIGO_SITUACAO_IPI = I.SITUACAO_TRIBUTARIA_IPI
  LEFT JOIN TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SP ON SP.CODIGO_SITUACAO_PIS_COFINS = I.SITUACAO_TRIBUTARIA_PIS
  LEFT JOIN TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SC ON SC.CODIGO_SITUACAO_PIS_COFINS = I.SITUACAO_TRIBUTARIA_COFINS
  LEFT JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  LEFT JOIN TARVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL
  LEFT JOIN TARVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO
 WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA
 ORDER BY I.SEQUENCIAL_ITEM_NOTA_SERVICO)")
        .arg(colunas.join(QStringLiteral(", ")));
}

} // namespace

void ConfiguraConsulta(db::Query& itens, db::UpdateSql& atualizacao)
{
    itens.SQL.SetText(Selecao());
    QStringList colunas, valores, atribuicoes;
    // Column names and values are collected in the same pass, which keeps the two lists of the
    // insert in step: the n-th value belongs to the n-th column.
    for (const char* c : kGravadas) {
        const QString coluna = QString::fromLatin1(c);
        colunas << coluna;
        valores << Valor(coluna);
        // The key identifies the row in the WHERE clause and is never reassigned, so it is
        // inserted but left out of the SET list.
        if (coluna != QLatin1String("SEQUENCIAL_ITEM_NOTA_SERVICO"))
            atribuicoes << coluna + QStringLiteral(" = ") + Valor(coluna);
    }
    const QString separador = QStringLiteral(",\n  ");
    atualizacao.InsertSQL = QStringLiteral("INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO\n (%1)\nVALUES\n (%2)")
                                .arg(colunas.join(separador), valores.join(separador));
    atualizacao.ModifySQL = QStringLiteral("UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET\n  %1\n WHERE "
                                           "SEQUENCIAL_ITEM_NOTA_SERVICO = :OLD_SEQUENCIAL_ITEM_NOTA_SERVICO")
                                .arg(atribuicoes.join(separador));
    atualizacao.DeleteSQL = QStringLiteral(
        "DELETE FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = :OLD_SEQUENCIAL_ITEM_NOTA_SERVICO");
    // With cached updates, edits stay in the query until they are applied, and the three
    // statements above are what the update object has for that moment.
    itens.CachedUpdates = true;
    // Only the address is handed over, so the update object has to live as long as the query uses
    // it.
    itens.UpdateObject = &atualizacao;
}

void FormataCampos(db::Query& itens)
{
    // One display mask and the fields that share it.
    struct Formato
    {
        const char* mascara;
        std::initializer_list<const char*> campos;
    };
    const Formato formatos[] = {
        {"##,###,##0.00", {"QUANTIDADE", "VALOR_UNITARIO_PAUTA", "VALOR_TOTAL", "DESPESAS_ACESSORIAS"}},
        {"##,###,##0.00000000", {"VALOR_UNITARIO"}},
        {"##,###,##0.0000", {"PESO"}},
        {"##0.00", {"INSS", "ISS", "IRRF", "IPI"}},
        {"##0.0000", {"ICMS", "REDUCAO_BASE_ICMS"}},
        {",0.0000",
         {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS", "REDUCAO_BASE_ICMS_ST", "ADREMICMSRETEN",
          "ADREMICMSRET"}},
    };
    // Names that have a mask of their own, collected so that the general two-decimal pass below
    // does not overwrite it.
    QStringList proprios;
    for (const Formato& f : formatos)
        for (const char* c : f.campos) {
            // A field absent from the query is skipped rather than treated as an error.
            if (db::Field* campo = itens.FindField(QString::fromLatin1(c)))
                campo->DisplayFormat = QLatin1String(f.mascara);
            proprios << QString::fromLatin1(c);
        }
    // Every other amount, base and rate: two decimals (keys, codes and flags keep their text).
    const auto chave = [](const QString& c) {
        // Keys and codes can also be of type Float, and two decimals would turn a key such as 15
        // into 15.00. They are told apart by prefix, suffix or full name, so a new numeric code
        // whose name matches none of these needs an entry here.
        return c.startsWith(QLatin1String("SEQUENCIAL_")) || c.startsWith(QLatin1String("ID_")) ||
               c.startsWith(QLatin1String("CODIGO_")) || c.startsWith(QLatin1String("MODALIDADE_")) ||
               c.endsWith(QLatin1String("_MANUAL")) || c == QLatin1String("MOTREDADREM") ||
               c == QLatin1String("POSSUI_RESOLUCAO_ICMS_SEFAZ");
    };
    // Only Float fields are touched. VALOR_UNITARIO keeps its eight decimals because it is in
    // proprios, and ID_BEM keeps its plain text because chave accepts it.
    for (int i = 0; i < itens.FieldCount(); ++i) {
        db::Field* campo = itens.Fields(i);
        if (campo->DataType() == db::FieldType::Float && !proprios.contains(campo->FieldName()) &&
            !chave(campo->FieldName()))
            campo->DisplayFormat = QStringLiteral(",0.00");
    }
}

void DeclaraFaixas(db::Query& itens)
{
    // A negative discount, quantity or weight would raise or turn the totals. ICMS holds an ad rem
    // amount for single-phase fuels (its 100 % is checked at the save by the CST) and IPI rates go
    // past 100 %: those have no maximum. A price of 0 is refused at the save, on an ordinary note
    // only; the deferral keeps its own check there too.
    const db::Bound zero = db::AtLeast(0), cem = db::AtMost(100);
    // An empty bound leaves that side open: "Quantidade" refuses -1 but has no upper limit, while
    // "Desconto %" accepts 0 to 100.
    const struct
    {
        const char* campo;
        const char* rotulo; // as the window shows it, for the refusal to name
        db::Bound minimo, maximo;
    } faixas[] = {
        {"QUANTIDADE", "Quantidade", zero, {}},
        {"PESO", "Peso", zero, {}},
        {"VALOR_UNITARIO", "Valor Unitário", zero, {}},
        {"DESCONTO_PERCENTUAL", "Desconto %", zero, cem},
        {"DESCONTO_VALOR", "Desconto Valor", zero, {}},
        {"ICMS", "Alíquota ICMS", zero, {}},
        {"REDUCAO_BASE_ICMS", "Redução Base %", zero, cem},
        {"ALIQUOTA_DESONERACAO", "Alíquota Desoneração", zero, cem},
        {"ALIQUOTA_ICMS_ST", "Alíquota ST", zero, cem},
        {"REDUCAO_BASE_ICMS_ST", "Redução Base ST %", zero, cem},
        {"ALIQUOTA_ICMS_ST_RETIDO", "Alíquota ST Retido", zero, cem},
        {"IPI", "Alíquota IPI", zero, {}},
        {"ALIQUOTA_PERCENTUAL_PIS", "Alíquota PIS", zero, cem},
        {"ALIQUOTA_PERCENTUAL_COFINS", "Alíquota COFINS", zero, cem},
        {"INSS", "INSS %", zero, cem},
        {"IRRF", "IRRF %", zero, cem},
        {"ISS", "ISS %", {}, cem},
        {"ALIQ_ICMS_INTERNA_UF_DESTINO", "Alíq. Interna Destino", zero, cem},
        {"ALIQUOTA_ICMS_INTER", "Alíq. Interestadual", zero, cem},
        {"PERCENTUAL_COMBATE_POBREZA", "Fundo Pobreza %", zero, cem},
        {"ADREMICMSRETEN", "Ad rem retenção", zero, {}},
        {"ADREMICMSRET", "Ad rem retido", zero, {}},
    };
    // The label is set before the range is declared so that a refusal can name the field as the
    // user sees it. FieldByName is used without a null check, so each name in the table has to be
    // a column of the opened query.
    for (const auto& f : faixas) {
        const QString campo = QString::fromLatin1(f.campo);
        itens.FieldByName(campo)->DisplayLabel = QString::fromUtf8(f.rotulo);
        db::DeclareRanges(itens, {{campo, f.minimo, f.maximo}});
    }
}

// Expects the query to be on the row being inserted, since every assignment goes to the current
// record. With two items already there, the new row makes RecordCount 3, which becomes its
// CONTADOR.
void ValoresIniciais(db::Query& itens, const QVariant& nota)
{
    const auto campo = [&](const char* nome) { return itens.FieldByName(QString::fromLatin1(nome)); };
    campo("SEQUENCIAL_NOTA_SAIDA")->Value = nota;
    // The key is drawn now and not when the updates are applied, so the row has its identity while
    // it is still only in the cache.
    campo("SEQUENCIAL_ITEM_NOTA_SERVICO")->Value =
        qint64(ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_ITEM_NOTA_SERVICO")));
    // Explicit zeros, so that a new item starts with numbers to calculate with instead of nulls.
    // Columns not listed here or set below stay empty.
    for (const char* zero :
         {"QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL", "PESO", "INSS", "IRRF", "ISS", "IPI", "ICMS",
          "REDUCAO_BASE_ICMS", "DESCONTO_PERCENTUAL", "DESCONTO_VALOR", "IPI_VALOR", "DESPESAS_ACESSORIAS",
          "ICMS_DIFERIDO", "PERCENTUAL_INDICE_MISTURA", "BASE_ICMS_MANUAL", "BASE_ICMS_ST_MANUAL", "BASE_PIS_MANUAL",
          "BASE_COFINS_MANUAL"})
        campo(zero)->AsFloat = 0;
    campo("TIPO")->AsString = QStringLiteral("P");
    // The row being inserted is already counted.
    campo("CONTADOR")->AsInteger = itens.RecordCount();
    campo("MODALIDADE_ICMS")->AsInteger = 3;
    // The same 9 that Padrao puts in place of a null, so a new item and a saved one without a
    // reason read alike.
    campo("MOTREDADREM")->AsInteger = 9;
}

// Removes all links of the item with a statement of its own, outside the items query and its
// cache: cancelling the cached changes does not bring the links back by itself.
void ExcluiLigacoesExportacao(const QVariant& item)
{
    ExecutaComParametros(QStringLiteral("delete from TARVO_MAT.item_nota_exportacao "
                                        "where sequencial_item_nota_servico = :sequencial_item_nota_servico"),
                         {{QStringLiteral("sequencial_item_nota_servico"), item}});
}

void Escreve(db::Field* campo, double valor)
{
    // A null field is left null for 0 and written for anything else; a filled one is written only
    // when the number differs. Null with 0 stays null, null with 5 becomes 5, and 5 with 5 is not
    // touched.
    if (campo->IsNull() ? valor != 0 : campo->AsFloat() != valor)
        campo->AsFloat = valor;
}

void Escreve(db::Field* campo, const QVariant& valor)
{
    // Compared as text, so a field holding 5 and a value "5" count as equal. A null value empties
    // a filled field and does nothing to one already null.
    if (valor.isNull() ? !campo->IsNull() : (campo->IsNull() || campo->AsString() != valor.toString()))
        campo->Value = valor;
}

// The three tests cover notes inside the state, abroad ("EX") and to another state; the first that
// fails gives the message. For a company in SP, a note to SP needs "DE", one to RJ needs "FE" and
// one to EX needs "EI".
QString RecusaNatureza(const QString& tipo, const QString& ufEmpresa, const QString& ufNota)
{
    if (ufEmpresa == ufNota && tipo != QLatin1String("DE"))
        return QStringLiteral("Não pode utilizar esta Natureza de Operação, pois não é de Dentro do Estado!");
    if (ufNota == QLatin1String("EX") && tipo != QLatin1String("EI"))
        return QStringLiteral("Não pode utilizar esta Natureza de Operação, pois não é Exportação/Importação !");
    // "EX" also differs from the company's state, so it is excluded here; otherwise a valid "EI"
    // nature would be refused for not being "FE".
    if (ufEmpresa != ufNota && tipo != QLatin1String("FE") && ufNota != QLatin1String("EX"))
        return QStringLiteral("Não pode utilizar esta Natureza de Operação, pois não é Fora do Estado!");
    return {};
}

} // namespace item_nota_servico
