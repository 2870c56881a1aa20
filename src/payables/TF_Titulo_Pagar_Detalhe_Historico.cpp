// The "Histórico Pagamento" page: the write-offs of the title with their reversals, the open and
// settled values, the reversals drawn in red and the gross total of the payments without a
// payment modality.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "payables/RegrasValorTituloPagar.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

namespace {

// The columns every kind of row gives, after its estorno, situation, date, user and bank.
#define VALORES_BAIXA(P)                                                                                          \
    "NVL(" P ".ACRESCIMO1, 0) + NVL(" P ".ACRESCIMO2, 0) ACRESCIMOS, NVL(" P ".DESCONTO1, 0) + NVL(" P           \
    ".DESCONTO2, 0) DESCONTOS, " P ".VALOR_LIQUIDO, " P ".VALOR_BRUTO, T.DESCONTO_DIARIO"

// One branch of the UNION ALL in kSqlBaixa, so its columns must keep the number, order and types
// of the other branches. The arguments are string literals joined by the preprocessor. CONDICAO
// lands directly after :sequencial and therefore has to begin with a space. The bank columns are
// fixed fillers, as no bank movement is joined here. ID feeds the outer join to the return notes:
// the pending rows pass NULL, match no note and keep their own DOCUMENTO. The currency sign is the
// title's when its index is MOEDA_ESTRANGEIRA1, otherwise the national one.
#define FATURA(TABELA, SITUACAO, CONDICAO, ID)                                                                         \
    "SELECT 0 ESTORNO, '" SITUACAO "' SITUACAO, F.DATA, F.CODIGO_TIPO_BAIXA, F.USUARIO, F.DATA_CRIACAO, "        \
    "0 CODIGO_BANCO, '' CODIGO_AGENCIA, '0' NUMERO_CONTA, "                                                     \
    "'(' || E.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO DOCUMENTO, " VALORES_BAIXA("F") ", '' CONCILIADO, "     \
    "CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA1 THEN IE.CIFRA ELSE INAC.CIFRA END CIFRA, "              \
    "0 VALOR_COTACAO, F.OBSERVACAO, " ID " ID_FATURA\n"                                                              \
    "  FROM " TABELA " F\n"                                                                                     \
    "  JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"                \
    "  LEFT JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"     \
    "  JOIN (SELECT MAX(MOEDA_NACIONAL) MOEDA_NACIONAL, MAX(MOEDA_ESTRANGEIRA1) MOEDA_ESTRANGEIRA1 "             \
    "FROM TARVO.CONFIG_TARVO) CFG ON 1 = 1\n"                                                                   \
    "  LEFT JOIN TARVO_FIN.INDICE IE ON IE.CODIGO_INDICE = T.CODIGO_INDICE\n"                                  \
    "  LEFT JOIN TARVO_FIN.INDICE INAC ON INAC.CODIGO_INDICE = CFG.MOEDA_NACIONAL\n"                           \
    " WHERE F.SEQUENCIAL_TITULO_PAGAR = :sequencial" CONDICAO

// Used twice over the same reversal: with "0" it gives the payment that was reversed, dated by its
// bank movement, with "1" the reversal itself, dated by E. Both rows take their amounts from the
// same P row, so they are equal by construction. The movement is outer joined: without one the row
// still appears, with bank 0 and account '0'. Parameter names inside the quotes are not replaced,
// so " DATA " DATA gives the argument followed by the column name DATA.
#define ESTORNO(ESTORNO_, MOVIMENTO, DATA, USUARIO, CRIACAO)                                                      \
    "SELECT " ESTORNO_ " ESTORNO, 'Aprovado' SITUACAO, " DATA " DATA, P.CODIGO_TIPO_BAIXA, " USUARIO " USUARIO, " \
    CRIACAO " DATA_CRIACAO, NVL(CC.CODIGO_BANCO, 0) CODIGO_BANCO, NVL(AG.CODIGO_AGENCIA, CC.AGENCIA) "           \
    "CODIGO_AGENCIA, NVL(CC.NUMERO_CONTA, '0') NUMERO_CONTA, "                                                 \
    "'(' || M.CODIGO_ESPECIE_MOVIMENTO || ') ' || NVL(M.DOCUMENTO, '0') DOCUMENTO, " VALORES_BAIXA("P")         \
    ", DECODE(M.SITUACAO, 'C', '*', '') CONCILIADO, I.CIFRA, P.VALOR_COTACAO, '' OBSERVACAO, NULL ID_FATURA\n"  \
    "  FROM TARVO_FIN.ESTORNO_PAGAMENTO E\n"                                                                    \
    "  JOIN TARVO_FIN.ESTORNO_PAGAMENTO_TITULO P ON P.ID_ESTORNO_PAGAMENTO = E.ID_ESTORNO_PAGAMENTO\n"         \
    "  JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR\n"                \
    "  LEFT JOIN TARVO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = E." MOVIMENTO "\n"          \
    "  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"   \
    "  LEFT JOIN TARVO_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"                        \
    "  LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = P.MOEDA_PAGAMENTO\n"                                   \
    " WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial"

// The payments of the title in a currency other than the national one, numbered as they are
// fetched (ROWNUM is taken before the ordering applies); the outer query keeps number :N.
#define MOEDA_INTERNACIONAL(N)                                                                                    \
    "(SELECT x.moeda_pagamento FROM (SELECT ROWNUM reg, p.moeda_pagamento\n"                                    \
    "          FROM tarvo_fin.pagamento_titulo p\n"                                                              \
    "         WHERE p.sequencial_titulo_pagar = :sequencial\n"                                                   \
    "           AND p.moeda_pagamento <> (SELECT NVL(MAX(k.moeda_nacional), 1) FROM tarvo.config_tarvo k)\n"            \
    "         ORDER BY p.sequencial_movimento_bancario) x\n"                                                     \
    "  WHERE x.reg = " N ")"

// MAX without GROUP BY returns one row even from an empty configuration table, so AbreResumo()
// finds a row to read. The two subqueries give NULL when the title has fewer than one or two
// payments in a foreign currency.
const char* const kSqlConfigTarvo =
    "SELECT /*PRG #4044*/ NVL(MAX(c.conta_moeda_internacional), 0) conta_moeda_internacional,\n"
    "       " MOEDA_INTERNACIONAL("1") " moeda_internacional1,\n"
    "       " MOEDA_INTERNACIONAL("2") " moeda_internacional2\n"
    "  FROM tarvo.config_tarvo c";

// What was paid in each currency: payments by their own currency, invoice payments by the title's.
const char* const kSqlResumo = R"(SELECT /*PRG #4044*/ c.conta_moeda_internacional,
       NVL(SUM(CASE WHEN (x.tipo = 'P' AND x.moeda = c.moeda_nacional)
                      OR (x.tipo = 'F' AND NVL(x.moeda, -1) <> NVL(c.moeda_estrangeira1, -1))
                    THEN x.valor_liquido END), 0) valor_liquidado_n,
       CASE WHEN NVL(c.conta_moeda_internacional, 0) = 0
             AND NVL(SUM(CASE WHEN x.moeda = c.moeda_estrangeira1 THEN x.valor_liquido END), 0) <> 0
            THEN SUM(CASE WHEN x.moeda = c.moeda_estrangeira1 THEN x.valor_liquido END)
            ELSE NVL(SUM(CASE WHEN x.moeda = :moeda_internacional1 THEN x.valor_liquido END), 0)
       END valor_liquidado1_e,
       CASE WHEN NVL(c.conta_moeda_internacional, 0) = 0
             AND NVL(SUM(CASE WHEN x.moeda = c.moeda_estrangeira2 THEN x.valor_liquido END), 0) <> 0
            THEN SUM(CASE WHEN x.moeda = c.moeda_estrangeira2 THEN x.valor_liquido END)
            ELSE NVL(SUM(CASE WHEN x.moeda = :moeda_internacional2 THEN x.valor_liquido END), 0)
       END valor_liquidado2_e
  FROM (SELECT 'P' tipo, p.moeda_pagamento moeda, p.valor_liquido
          FROM tarvo_fin.pagamento_titulo p
         WHERE p.sequencial_titulo_pagar = :sequencial
        UNION ALL
        SELECT 'F', t.codigo_indice, f.valor_liquido
          FROM tarvo_fin.pagamento_fatura f
          JOIN tarvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = f.sequencial_titulo_pagar
         WHERE f.sequencial_titulo_pagar = :sequencial) x
  JOIN (SELECT NVL(MAX(k.moeda_nacional), 1) moeda_nacional, MAX(k.moeda_estrangeira1) moeda_estrangeira1,
               MAX(k.moeda_estrangeira2) moeda_estrangeira2,
               NVL(MAX(k.conta_moeda_internacional), 0) conta_moeda_internacional
          FROM tarvo.config_tarvo k) c ON 1 = 1
 GROUP BY c.conta_moeda_internacional)";

// The signs of the currencies the summary names; the paid currencies come as parameters.
const char* const kSqlCifras = R"(SELECT /*PRG #4044*/
       (SELECT i.cifra FROM tarvo_fin.indice i WHERE i.codigo_indice = c.moeda_nacional) cifra_nacional,
       (SELECT i.cifra FROM tarvo_fin.indice i WHERE i.codigo_indice = c.moeda_estrangeira1) cifra_estrangeira1,
       NVL(c.conta_moeda_internacional, 0) conta_moeda_internacional,
       (SELECT i.cifra FROM tarvo_fin.indice i WHERE i.codigo_indice = :moeda_internacional1) cifra_internacional1,
       (SELECT i.cifra FROM tarvo_fin.indice i WHERE i.codigo_indice = :moeda_internacional2) cifra_internacional2
  FROM (SELECT NVL(MAX(k.moeda_nacional), 1) moeda_nacional, MAX(k.moeda_estrangeira1) moeda_estrangeira1,
               MAX(k.moeda_estrangeira2) moeda_estrangeira2,
               NVL(MAX(k.conta_moeda_internacional), 0) conta_moeda_internacional
          FROM tarvo.config_tarvo k) c)";

// Height of a summary row, shared by CriaResumo(), which stacks the rows, and AbreResumo(), which
// moves "Em Aberto" and resizes the panels. Both compute positions as 3 + n * kLinhaResumo, so the
// offset 3 has to stay the same in both.
constexpr int kLinhaResumo = 16;
const QString kFormatoResumo = QStringLiteral(",0.00");
// Quotations keep four decimals where amounts have two: a rate of 5.4321 would otherwise show as
// 5.43.
const QString kFormatoCotacao = QStringLiteral(",0.0000");

// Builds one label with the height of a summary row, so callers give only its position and width.
// The coordinates are relative to pai.
ui::Label* rotuloResumo(QWidget* pai, const QString& nome, const QString& texto, int x, int y, int w,
                        Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new ui::Label(pai, nome, texto);
    l->SetBounds(x, y, w, kLinhaResumo);
    l->setAlignment(alinhamento);
    return l;
}

// Without titulo the panel has no caption; pMoedaEstrangeira is made that way and gets its text in
// AbreResumo().
ui::Panel* painel(QWidget* pai, const char* nome, int x, int y, int w, int h, const QString& titulo = {})
{
    auto* p = new ui::Panel(pai, QLatin1String(nome), titulo);
    p->SetBounds(x, y, w, h);
    return p;
}

// The summary labels are not bound to a dataset, so a number reaches them as text made here, and a
// changed value shows only after AbreResumo() has run again.
QString valorTexto(double valor, const QString& formato = kFormatoResumo)
{
    return db::FormatFloat(formato, valor);
}

} // namespace

// Five kinds of row: payments (with the modality filter's marker), invoice payments, pending
// invoice payments, reversed payments and their reversals. A reversal subtracts from the settled
// value, so that a reversed payment and its reversal cancel out.
const char* const kSqlBaixa =
    "SELECT /*PRG #4044*/ X.ESTORNO, X.SITUACAO, X.DATA, X.CODIGO_TIPO_BAIXA, X.USUARIO, X.DATA_CRIACAO, "
    "X.CODIGO_BANCO, X.CODIGO_AGENCIA, X.NUMERO_CONTA, "
    "CASE WHEN ND.ID_NOTA_DEVOLUCAO IS NOT NULL THEN '(DEV-NF: ' || ND.ID_NOTA_DEVOLUCAO || ')' ELSE X.DOCUMENTO END "
    "DOCUMENTO, X.ACRESCIMOS, X.DESCONTOS, X.VALOR_LIQUIDO, X.VALOR_BRUTO, X.DESCONTO_DIARIO, X.CONCILIADO, X.CIFRA, "
    "X.VALOR_COTACAO, X.OBSERVACAO,\n"
    "       CASE WHEN TT.CODIGO_INDICE <> CFG.MOEDA_NACIONAL\n"
    "            THEN (TT.VALOR - ROUND(TARVO_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(TT.SEQUENCIAL_TITULO_PAGAR, :HOJE, "
    "TT.CODIGO_INDICE), 2)) * TARVO_FIN.VALOR_INDICE(TT.CODIGO_INDICE, :HOJE)\n"
    "            ELSE TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(TT.SEQUENCIAL_TITULO_PAGAR) END VALOR_ABERTO,\n"
    "       SUM(CASE WHEN X.SITUACAO = 'Aprovado' THEN DECODE(X.ESTORNO, 1, -1, 1) * X.VALOR_LIQUIDO ELSE 0 END) "
    "OVER () VALOR_LIQUIDADO\n"
    "  FROM (\n"
    "SELECT 0 ESTORNO, 'Aprovado' SITUACAO, PAGAMENTO_TITULO.DATA, PAGAMENTO_TITULO.CODIGO_TIPO_BAIXA, "
    "PAGAMENTO_TITULO.USUARIO, PAGAMENTO_TITULO.DATA_CRIACAO, NVL(CC.CODIGO_BANCO, 0) CODIGO_BANCO, "
    "NVL(AG.CODIGO_AGENCIA, CC.AGENCIA) CODIGO_AGENCIA, NVL(CC.NUMERO_CONTA, '0') NUMERO_CONTA, "
    "'(' || M.CODIGO_ESPECIE_MOVIMENTO || ') ' || NVL(M.DOCUMENTO, '0') DOCUMENTO, " VALORES_BAIXA("PAGAMENTO_TITULO")
    ", DECODE(M.SITUACAO, 'C', '*', '') CONCILIADO, I.CIFRA, PAGAMENTO_TITULO.VALOR_COTACAO, "
    "PAGAMENTO_TITULO.OBSERVACAO, NULL ID_FATURA\n"
    "  FROM TARVO_FIN.PAGAMENTO_TITULO PAGAMENTO_TITULO\n"
    "  JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR\n"
    "  LEFT JOIN TARVO_FIN.MOVIMENTO_BANCARIO M "
    "ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = PAGAMENTO_TITULO.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
    "  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"
    "  LEFT JOIN TARVO_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
    "  LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = PAGAMENTO_TITULO.MOEDA_PAGAMENTO\n"
    " WHERE PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR = :sequencial /*FILTRO*/\n"
    "UNION ALL\n" FATURA("TARVO_FIN.PAGAMENTO_FATURA", "Aprovado", "", "F.ID_PAGAMENTO_FATURA") "\n"
    "UNION ALL\n" FATURA("TARVO_GER.PAGAMENTO_FATURA_WF", "Aguardando Aprovação", " AND F.SITUACAO = 'P'", "NULL") "\n"
    "UNION ALL\n" ESTORNO("0", "ID_MOVIMENTO_ESTORNADO", "M.DATA", "M.USUARIO_CRIACAO", "M.DATA_CRIACAO") "\n"
    "UNION ALL\n" ESTORNO("1", "ID_MOVIMENTO_GERADO", "E.DATA", "E.USUARIO_CRIACAO", "E.DATA_CRIACAO") "\n"
    "       ) X\n"
    "  JOIN TARVO_FIN.TITULO_PAGAR TT ON TT.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
    "  JOIN (SELECT NVL(MAX(MOEDA_NACIONAL), 1) MOEDA_NACIONAL FROM TARVO.CONFIG_TARVO) CFG ON 1 = 1\n"
    "  LEFT JOIN TARVO_MAT.NOTA_DEVOLUCAO_ABATIMENTO NA ON NA.ID_PAGAMENTO_FATURA = X.ID_FATURA\n"
    "  LEFT JOIN TARVO_MAT.NOTA_DEVOLUCAO ND ON ND.ID_NOTA_DEVOLUCAO = NA.ID_NOTA_DEVOLUCAO\n"
    " ORDER BY X.DATA, X.DATA_CRIACAO";

// Sets up the button texts, the grid columns and the two callbacks without opening data. It has to
// run before the first AbreHistorico(), otherwise that opening happens without the AfterOpen
// formats.
void TF_Titulo_Pagar_Detalhe::CriaHistorico()
{
    b_imprimir->SetCaption(QStringLiteral("Im&prime"));
    b_imprimir->SetHint(QStringLiteral("Imprime Histórico Pagamento"));
    // Cleared first so that a second call does not add the columns twice.
    DBGridBaixa->ClearColumns();
    const struct
    {
        // Must equal a column name given by the outer SELECT of kSqlBaixa; a statement put into
        // sql_baixa has to give the same names.
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {{"CONCILIADO", "Conc.", 34},          {"DATA", "Data", 80},
                   {"CODIGO_TIPO_BAIXA", "Tipo", 40},    {"CIFRA", "Moeda", 44},
                   {"VALOR_BRUTO", "Bruto", 90},         {"ACRESCIMOS", "Acréscimos", 80},
                   {"DESCONTOS", "Descontos", 80},       {"VALOR_LIQUIDO", "Líquido", 90},
                   {"VALOR_COTACAO", "Cotação", 70},     {"CODIGO_BANCO", "Banco", 50},
                   {"CODIGO_AGENCIA", "Agência", 60},    {"NUMERO_CONTA", "Conta", 80},
                   {"SITUACAO", "Situação", 130},        {"DOCUMENTO", "Documento", 130},
                   {"OBSERVACAO", "Observações", 200},   {"USUARIO", "Usuário", 90},
                   {"DATA_CRIACAO", "Data Criação", 120}};
    // The field names are plain ASCII, while titles such as "Líquido" hold accents and must be
    // decoded as UTF-8.
    for (const auto& c : colunas)
        DBGridBaixa->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
    // Colours by row, not by column. The reversed payment carries ESTORNO 0 and stays black; its
    // reversal carries 1 and turns red. A value that is no number converts to 0 and is drawn
    // black.
    DBGridBaixa->OnDrawCell = [](const ui::GridRow& linha, const ui::Column&, ui::CellStyle& estilo) {
        // The current row keeps the style it came with, so the selection stays readable.
        if (linha.IsCurrent())
            return;
        estilo.Foreground = linha.Value(QStringLiteral("ESTORNO")).toInt() == 1 ? QColor(Qt::red) : QColor(Qt::black);
    };
    // Runs at each opening of Q_Baixa, including the one in TotalBaixadoSemModalidade(). The
    // lookup is by FindField with a null check, so a statement from sql_baixa that lacks one of
    // these columns still opens.
    Q_Baixa->AfterOpen = [](db::Query& q) {
        for (const char* nome : {"VALOR_BRUTO", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_COTACAO",
                                 "VALOR_ABERTO", "VALOR_LIQUIDADO", "DESCONTO_DIARIO"})
            if (db::Field* f = q.FindField(QLatin1String(nome)))
                f->DisplayFormat = QStringLiteral("##,###,##0.00");
    };
}

// Reloads the page for the title MainTable stands on. Both the text and the parameters are set
// while the query is closed, and the summary comes last because it reads the open value from
// Q_Baixa.
void TF_Titulo_Pagar_Detalhe::AbreHistorico()
{
    Q_Baixa->Close();
    // A text in sql_baixa replaces the built-in statement. Assigning it at each call also removes
    // the modality filter that TotalBaixadoSemModalidade() puts into the same query.
    Q_Baixa->SQL = sql_baixa.isEmpty() ? QString::fromUtf8(kSqlBaixa) : sql_baixa;
    // :sequencial appears in all five branches and again in the outer join to the title; it is set
    // once here by name.
    Q_Baixa->ParamByName(QStringLiteral("sequencial"))->Value =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    // The date comes from the server, not from the workstation's clock. An empty QTime makes
    // QDateTime start at midnight, so 14:35 on the 5th becomes 00:00 on the 5th, and the index is
    // looked up by day.
    Q_Baixa->ParamByName(QStringLiteral("HOJE"))->Value = QDateTime(RetornaDataHoraServidor().date(), QTime());
    Q_Baixa->Open();
    // With no rows there is nothing to print; the popup item checks this same state before it
    // clicks the button.
    b_imprimir->SetEnabled(!Q_Baixa->IsEmpty());
    // Has to follow Open(), since AbreResumo() calls EmAberto(), which reads Q_Baixa.
    AbreResumo();
}

// VALOR_ABERTO is computed for the title and repeated on each row of Q_Baixa, so the current row
// does not matter. For a title in foreign currency it is the unpaid part at today's index: 1000
// less 400 settled, at 5.00, gives 3000. Without write-offs there is no row to read, and the
// updated value of the title is taken. Q_Baixa must be open.
double TF_Titulo_Pagar_Detalhe::EmAberto() const
{
    return Q_Baixa->IsEmpty() ? MainTable->FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->AsFloat()
                              : Q_Baixa->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat();
}

// Reopens Q_Baixa with the filter in place and adds up the gross values in a loop. The marker
// stands only in the payments branch, so the rows of the other four branches are summed as well.
// With payments of 100 without and 50 with a modality, and one of 30 that was reversed, the result
// is 100 + 30 - 30 = 100. The query stays open on the filtered rows until AbreHistorico() sets the
// full statement again.
double TF_Titulo_Pagar_Detalhe::TotalBaixadoSemModalidade()
{
    // Read before Close(), which loses the position. 0 means the query was not open, and then no
    // row is restored at the end.
    const int linha = Q_Baixa->Active() ? Q_Baixa->RecNo() : 0;
    Q_Baixa->Close();
    Q_Baixa->SQL = sql_baixa.isEmpty() ? QString::fromUtf8(kSqlBaixa) : sql_baixa;
    // The condition names the alias PAGAMENTO_TITULO of the first branch, so renaming that alias
    // in kSqlBaixa would break it. A statement in sql_baixa needs the same marker for the filter
    // to take effect.
    SubstituiNoSQL(*Q_Baixa, QStringLiteral("/*FILTRO*/"),
                   QStringLiteral("AND pagamento_titulo.id_titulo_pagar_modalidade is null"));
    Q_Baixa->ParamByName(QStringLiteral("sequencial"))->Value =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    Q_Baixa->ParamByName(QStringLiteral("HOJE"))->Value = QDateTime(RetornaDataHoraServidor().date(), QTime());
    Q_Baixa->Open();
    // Nothing was written off, so there is neither a sum to build nor a row to return to.
    if (Q_Baixa->IsEmpty())
        return 0;
    double total = 0;
    Q_Baixa->First();
    while (!Q_Baixa->Eof()) {
        const double bruto = Q_Baixa->FieldByName(QStringLiteral("VALOR_BRUTO"))->AsFloat();
        // VALOR_BRUTO is positive in both rows of a reversed pair; the sign comes from ESTORNO, as
        // it does for VALOR_LIQUIDADO in the statement.
        total += Q_Baixa->FieldByName(QStringLiteral("ESTORNO"))->AsFloat() != 0 ? -bruto : bruto;
        Q_Baixa->Next();
    }
    if (linha > 0)
        Q_Baixa->SetRecNo(linha);
    return total;
}

// --- the summary ---------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::LinhaResumo::SetVisible(bool visivel) const
{
    // The three labels lie in two different panels, so a row can only be hidden label by label.
    // They are not checked for null: CriaResumo() must have filled the row before.
    for (ui::Label* l : {rotulo, nacional, estrangeira})
        l->SetVisible(visivel);
}

// Moves the row vertically and keeps x, width and height. y counts from the top of each label's
// own panel; as both panels start at the same height, the national and foreign values stay on one
// line.
void TF_Titulo_Pagar_Detalhe::LinhaResumo::SetTop(int y) const
{
    for (ui::Label* l : {rotulo, nacional, estrangeira})
        l->SetBounds(l->x(), y, l->width(), l->height());
}

// Creates the labels, the popup menu and the three summary queries, and opens none of them. It
// must run once, before the first AbreHistorico(), because AbreResumo() uses these pointers
// unchecked and a second call would create everything again.
void TF_Titulo_Pagar_Detalhe::CriaResumo()
{
    constexpr int topo = 194;
    constexpr int titulo = 18;
    // Room for six rows and a margin: 6 * 16 + 6 = 102. AbreResumo() repeats this formula with the
    // actual number of rows, and also the 18 of titulo, so a change here has to be made there too.
    constexpr int altura = 6 * kLinhaResumo + 6;
    pLegenda = painel(TabSheet3, "pLegenda", 8, topo, 170, titulo + altura);
    rotuloResumo(pLegenda, QStringLiteral("LabelLegenda"), QStringLiteral("Legenda"), 6, 2, 150);
    rotuloResumo(pLegenda, QStringLiteral("LabelLiquidacao"), QStringLiteral("Liquidação"), 14, 24, 140);
    ui::Label* estorno = rotuloResumo(pLegenda, QStringLiteral("LabelEstorno"), QStringLiteral("Estorno"), 14, 42, 140);
    // The palette is copied, changed in its text colour and set back, which leaves the other
    // colours alone. The red is the one OnDrawCell gives to reversals.
    QPalette vermelho = estorno->palette();
    vermelho.setColor(QPalette::WindowText, Qt::red);
    estorno->setPalette(vermelho);

    LabelMoedaNacional = rotuloResumo(TabSheet3, QStringLiteral("LabelMoedaNacional"), QStringLiteral("Moeda Nacional"),
                                      185, topo, 409, Qt::AlignCenter);
    LabelMoedaNacional->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pResumoNacional = painel(TabSheet3, "pResumoNacional", 185, topo + titulo, 409, altura);
    pCotacao = painel(TabSheet3, "pCotacao", 602, topo, 76, titulo, QStringLiteral("Cotação"));
    pResumoCotacao = painel(TabSheet3, "pResumoCotacao", 602, topo + titulo, 76, altura);
    pMoedaEstrangeira = painel(TabSheet3, "pMoedaEstrangeira", 680, topo, 100, titulo);
    pResumoEstrangeira = painel(TabSheet3, "pResumoEstrangeira", 680, topo + titulo, 100, altura);
    // The two rates sit at y 3 and 19, level with "Original" and "Atualizado", so the title's own
    // rate stands beside the first and today's quotation beside the second.
    LabelValorCambio = rotuloResumo(pResumoCotacao, QStringLiteral("LabelValorCambio"), QString(), 2, 3, 70,
                                    Qt::AlignRight | Qt::AlignVCenter);
    LabelCotacaoHoje = rotuloResumo(pResumoCotacao, QStringLiteral("LabelCotacaoHoje"), QString(), 2,
                                    3 + kLinhaResumo, 70, Qt::AlignRight | Qt::AlignVCenter);

    // The order of this table is the order on screen. Each nome also forms the object names:
    // "Original" gives LabelOriginal, ValorOriginal and ValorOriginalE.
    const struct
    {
        // Points to the member itself, so the loop fills the rows AbreResumo() works with later.
        LinhaResumo* linha;
        const char* nome;
        const char* titulo;
    } linhas[] = {{&ResumoOriginal, "Original", "Original"},       {&ResumoAtualizado, "Atualizado", "Atualizado"},
                  {&ResumoLiquidado, "LiquidadoN", "Liquidado"},   {&ResumoLiquidado1, "Liquidado", "Liquidado"},
                  {&ResumoLiquidado2, "Liquidado2", "Liquidado"}, {&ResumoEmAberto, "EmAberto", "Em Aberto"}};
    // Steps through 3, 19, 35, 51, 67 and 83; the two foreign settled rows take 51 and 67, and "Em
    // Aberto" ends at 83.
    int y = 3;
    for (const auto& l : linhas) {
        const QString nome = QLatin1String(l.nome);
        l.linha->rotulo = rotuloResumo(pResumoNacional, QStringLiteral("Label") + nome, QString::fromUtf8(l.titulo), 8,
                                       y, 200);
        l.linha->nacional = rotuloResumo(pResumoNacional, QStringLiteral("Valor") + nome, QString(), 230, y, 160,
                                         Qt::AlignRight | Qt::AlignVCenter);
        l.linha->estrangeira = rotuloResumo(pResumoEstrangeira, QStringLiteral("Valor") + nome + QStringLiteral("E"),
                                            QString(), 2, y, 94, Qt::AlignRight | Qt::AlignVCenter);
        y += kLinhaResumo;
    }
    // Second names for labels that already belong to the rows, not new widgets: hiding the row
    // hides them as well.
    LabelLiquidado = ResumoLiquidado1.rotulo;
    LabelLiquidado2 = ResumoLiquidado2.rotulo;

    PopupBaixa = new ui::PopupMenu(DBGridBaixa, QStringLiteral("PopupBaixa"));
    Imprime1 = new ui::MenuItem(PopupBaixa, QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                                QKeySequence(Qt::CTRL | Qt::Key_P));
    DBGridBaixa->SetPopupMenu(PopupBaixa);
    // Goes through the button instead of calling b_imprimirClick() directly, so that Ctrl+P does
    // nothing while the history is empty.
    Imprime1->OnClick = [this] {
        if (b_imprimir->Enabled())
            b_imprimir->Click();
    };
    b_imprimir->OnClick = [this] { b_imprimirClick(); };
    // The texts of the three queries are fixed here; AbreResumo() changes only their parameters.
    Q_ConfigTarvo = new db::Query(this);
    Q_ConfigTarvo->setObjectName(QStringLiteral("Q_ConfigTarvo"));
    Q_ConfigTarvo->SQL = QString::fromUtf8(kSqlConfigTarvo);
    Q_Resumo = new db::Query(this);
    Q_Resumo->setObjectName(QStringLiteral("Q_Resumo"));
    Q_Resumo->SQL = QString::fromUtf8(kSqlResumo);
    Q_Cifras = new db::Query(this);
    Q_Cifras->setObjectName(QStringLiteral("Q_Cifras"));
    Q_Cifras->SQL = QString::fromUtf8(kSqlCifras);
    CriaRelatorioHistorico();
}

// Fills the summary for the current title. Q_ConfigTarvo must be opened first, as the two
// currencies it finds are parameters of both Q_Resumo and Q_Cifras. Then the layout is adapted to
// the visible rows and the values are written.
void TF_Titulo_Pagar_Detalhe::AbreResumo()
{
    db::Query& t = *MainTable;
    auto linha = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome))->AsFloat(); };
    const QVariant chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    Q_ConfigTarvo->Close();
    Q_ConfigTarvo->ParamByName(QStringLiteral("sequencial"))->Value = chave;
    Q_ConfigTarvo->Open();
    // NULL when the title has no such payment. In SQL a comparison with NULL is not true, so the
    // matching sum falls back to 0 and the matching sign stays empty.
    const QVariant moeda1 = Q_ConfigTarvo->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL1"))->Value();
    const QVariant moeda2 = Q_ConfigTarvo->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL2"))->Value();
    Q_Resumo->Close();
    Q_Resumo->ParamByName(QStringLiteral("sequencial"))->Value = chave;
    Q_Resumo->ParamByName(QStringLiteral("moeda_internacional1"))->Value = moeda1;
    Q_Resumo->ParamByName(QStringLiteral("moeda_internacional2"))->Value = moeda2;
    // With CONTA_MOEDA_INTERNACIONAL 0, payments of 300 in the national currency and 100 in
    // MOEDA_ESTRANGEIRA1 give VALOR_LIQUIDADO_N 300 and VALOR_LIQUIDADO1_E 100. If nothing was
    // paid in the configured currency, the one passed as parameter is summed instead.
    Q_Resumo->Open();
    for (const char* nome : {"VALOR_LIQUIDADO_N", "VALOR_LIQUIDADO1_E", "VALOR_LIQUIDADO2_E"})
        Q_Resumo->FieldByName(QLatin1String(nome))->DisplayFormat = kFormatoResumo;
    Q_Cifras->Close();
    Q_Cifras->ParamByName(QStringLiteral("moeda_internacional1"))->Value = moeda1;
    Q_Cifras->ParamByName(QStringLiteral("moeda_internacional2"))->Value = moeda2;
    Q_Cifras->Open();
    auto cifra = [this](const char* nome) { return Q_Cifras->FieldByName(QLatin1String(nome))->AsString(); };

    LabelMoedaNacional->SetCaption(QStringLiteral("Moeda Nacional") + QStringLiteral(" (") + cifra("CIFRA_NACIONAL") +
                                   QStringLiteral(") "));
    // Set afresh at each call, because the suffix is appended to this caption further down and
    // would otherwise pile up from one title to the next.
    pMoedaEstrangeira->SetCaption(t.FieldByName(QStringLiteral("CIFRA"))->AsString());
    // Currency codes read as floating point; whole numbers of this size are exact, so comparing
    // them directly works.
    const bool estrangeira = linha("CODIGO_INDICE") != linha("MOEDA_NACIONAL");
    ExibePainelMoeda(estrangeira);
    if (estrangeira)
        pMoedaEstrangeira->SetCaption(RetornaCifraMoeda(t.FieldByName(QStringLiteral("CODIGO_INDICE"))->Value()));
    const LinhasLiquidadoEstrangeiro l =
        RegraLinhasEstrangeiras(cifra("CIFRA_ESTRANGEIRA1"), Q_Cifras->FieldByName(QStringLiteral("CONTA_MOEDA_INTERNACIONAL"))->AsInteger(),
                                cifra("CIFRA_INTERNACIONAL1"), cifra("CIFRA_INTERNACIONAL2"));
    m_sufixoEstrangeira = l.sufixoTitulo;
    pMoedaEstrangeira->SetCaption(pMoedaEstrangeira->Caption() + l.sufixoTitulo);
    ResumoLiquidado1.SetVisible(l.linha1);
    ResumoLiquidado2.SetVisible(l.linha2);
    LabelLiquidado->SetCaption(l.rotulo1);
    LabelLiquidado2->SetCaption(l.rotulo2);
    // With no foreign row "Em Aberto" moves up and the panels shrink.
    const int linhas = l.EmAbertoSobe() ? 4 : 6;
    // With four rows "Em Aberto" goes to 3 + 3 * 16 = 51, the place of the first hidden row; with
    // six it returns to 83. It is set in both cases, since the title shown before may have had the
    // other layout.
    ResumoEmAberto.SetTop(3 + (linhas - 1) * kLinhaResumo);
    for (ui::Panel* p : {pResumoNacional, pResumoCotacao, pResumoEstrangeira})
        p->SetBounds(p->x(), p->y(), p->width(), linhas * kLinhaResumo + 6);
    // The legend has no separate header panel, so its height includes the 18 of the header strip.
    // With four rows it ends at 194 + 88 = 282, the same as the value panels at 212 + 70.
    pLegenda->SetBounds(pLegenda->x(), pLegenda->y(), pLegenda->width(), 18 + linhas * kLinhaResumo + 6);

    // kSqlResumo groups its rows, so a title without payments yields no row at all instead of a
    // row of zeros. The check turns that into 0.
    auto resumo = [this](const char* nome) {
        return Q_Resumo->IsEmpty() ? 0.0 : Q_Resumo->FieldByName(QLatin1String(nome))->AsFloat();
    };
    // The title gives one settled amount for the foreign column, so the three "Liquidado" rows
    // share it.
    const double liquidadoDolar = linha("VALOR_LIQUIDO_DOLAR");
    const struct
    {
        const LinhaResumo& linha;
        double nacional;
        double estrangeira;
    } valores[] = {{ResumoOriginal, linha("VALOR_TITULO"), linha("VALOR_TOTAL")},
                   {ResumoAtualizado, linha("VALOR_ATUALIZADO"), linha("VALOR_ATUALIZADO_DOLAR")},
                   {ResumoLiquidado, resumo("VALOR_LIQUIDADO_N"), liquidadoDolar},
                   {ResumoLiquidado1, resumo("VALOR_LIQUIDADO1_E"), liquidadoDolar},
                   {ResumoLiquidado2, resumo("VALOR_LIQUIDADO2_E"), liquidadoDolar},
                   {ResumoEmAberto, EmAberto(), linha("VALOR_ATUALIZADO_DOLAR")}};
    // Hidden rows are written too, so no value of an earlier title is left in them when they are
    // shown again.
    for (const auto& v : valores) {
        v.linha.nacional->SetCaption(valorTexto(v.nacional));
        v.linha.estrangeira->SetCaption(valorTexto(v.estrangeira));
    }
    LabelValorCambio->SetCaption(valorTexto(linha("VALOR_CAMBIO"), kFormatoCotacao));
    // A title with nothing open is not quoted. Only shown: the quotation is no column of the title,
    // and writing it into the row asked to save a paid title that was only looked at.
    LabelCotacaoHoje->SetCaption(
        valorTexto(linha("VALOR_ABERTO") == 0 ? 0.0 : linha("COTACAO_HOJE"), kFormatoCotacao));
}
