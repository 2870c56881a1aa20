// The "Histórico Pagamento" page: the write-offs of the title with their reversals, the open and
// settled values, the reversals drawn in red and the gross total of the payments without a
// payment modality.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

namespace {

// The columns every kind of row gives, after its estorno, situation, date, user and bank.
#define VALORES_BAIXA(P)                                                                                          \
    "NVL(" P ".ACRESCIMO1, 0) + NVL(" P ".ACRESCIMO2, 0) ACRESCIMOS, NVL(" P ".DESCONTO1, 0) + NVL(" P           \
    ".DESCONTO2, 0) DESCONTOS, " P ".VALOR_LIQUIDO, " P ".VALOR_BRUTO, T.DESCONTO_DIARIO"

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

void TF_Titulo_Pagar_Detalhe::CriaHistorico()
{
    b_imprimir->SetCaption(QStringLiteral("Im&prime"));
    b_imprimir->SetHint(QStringLiteral("Imprime Histórico Pagamento"));
    DBGridBaixa->ClearColumns();
    const struct
    {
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
    for (const auto& c : colunas)
        DBGridBaixa->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
    DBGridBaixa->OnDrawCell = [](const ui::GridRow& linha, const ui::Column&, ui::CellStyle& estilo) {
        if (linha.IsCurrent())
            return;
        estilo.Foreground = linha.Value(QStringLiteral("ESTORNO")).toInt() == 1 ? QColor(Qt::red) : QColor(Qt::black);
    };
    Q_Baixa->AfterOpen = [](db::Query& q) {
        for (const char* nome : {"VALOR_BRUTO", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_COTACAO",
                                 "VALOR_ABERTO", "VALOR_LIQUIDADO", "DESCONTO_DIARIO"})
            if (db::Field* f = q.FindField(QLatin1String(nome)))
                f->DisplayFormat = QStringLiteral("##,###,##0.00");
    };
}

void TF_Titulo_Pagar_Detalhe::AbreHistorico()
{
    Q_Baixa->Close();
    Q_Baixa->SQL = sql_baixa.isEmpty() ? QString::fromUtf8(kSqlBaixa) : sql_baixa;
    Q_Baixa->ParamByName(QStringLiteral("sequencial"))->Value =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    Q_Baixa->ParamByName(QStringLiteral("HOJE"))->Value = QDateTime(RetornaDataHoraServidor().date(), QTime());
    Q_Baixa->Open();
    b_imprimir->SetEnabled(!Q_Baixa->IsEmpty());
}

double TF_Titulo_Pagar_Detalhe::EmAberto() const
{
    return Q_Baixa->IsEmpty() ? MainTable->FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->AsFloat()
                              : Q_Baixa->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat();
}

double TF_Titulo_Pagar_Detalhe::TotalBaixadoSemModalidade()
{
    const int linha = Q_Baixa->Active() ? Q_Baixa->RecNo() : 0;
    Q_Baixa->Close();
    Q_Baixa->SQL = sql_baixa.isEmpty() ? QString::fromUtf8(kSqlBaixa) : sql_baixa;
    SubstituiNoSQL(*Q_Baixa, QStringLiteral("/*FILTRO*/"),
                   QStringLiteral("AND pagamento_titulo.id_titulo_pagar_modalidade is null"));
    Q_Baixa->ParamByName(QStringLiteral("sequencial"))->Value =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    Q_Baixa->ParamByName(QStringLiteral("HOJE"))->Value = QDateTime(RetornaDataHoraServidor().date(), QTime());
    Q_Baixa->Open();
    if (Q_Baixa->IsEmpty())
        return 0;
    double total = 0;
    Q_Baixa->First();
    while (!Q_Baixa->Eof()) {
        const double bruto = Q_Baixa->FieldByName(QStringLiteral("VALOR_BRUTO"))->AsFloat();
        total += Q_Baixa->FieldByName(QStringLiteral("ESTORNO"))->AsFloat() != 0 ? -bruto : bruto;
        Q_Baixa->Next();
    }
    if (linha > 0)
        Q_Baixa->SetRecNo(linha);
    return total;
}
