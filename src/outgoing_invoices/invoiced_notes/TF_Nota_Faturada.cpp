/*
 * Shows the notes of one romaneio in a grid and prepares what is needed to edit, total and print
 * them. The constructor builds the statements; the list reads a wide join, while its cached
 * changes go to TARVO_MAT.NOTA_SAIDA through separate insert, update and delete texts. FormShow
 * fits the window to the current Romaneio: it reads the configuration, loads the list through
 * Ativa_Query and then derives buttons, column widths and the duplicate statement from the result,
 * so its steps depend on their order. The queries for notes and duplicates pick their notes from
 * TARVO.CLAUSULA_IN under key 0, which must hold the wanted keys before one of them is opened.
 */
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"

#include "bank_slips/TF_Nota_Faturada_Detalhe_Impressao.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada_Volumes.h"
#include "framework/JanelaTemporaria.h"
#include "platform/ui/Controls.h"

#include "framework/RotinasBanco.h"
#include "framework/VerificacoesCadastro.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "outgoing_invoices/invoiced_notes/TF_Receituarios.h"

// A QPointer turns null by itself when the window is destroyed, so a test for null tells whether
// the window still exists.
QPointer<TF_Nota_Faturada> F_Nota_Faturada;

namespace {

// One row per note of the romaneio, by note number. FUNCIONARIO is joined on the database user
// with an inner join, so a user without a row there gets an empty list; ALTERAR_NOTA_SAIDA is that
// user's permission, repeated on each row. LINHA and MAIOR_NOTA are window results as well: notes
// 10, 11 and 15 all carry 3 and 15. NVL on ORIGEM keeps notes whose origin is null, which a bare
// comparison with 'M' would drop.
const char* const kNotas = R"(SELECT /*PRG#4492*/ N.*, P.NUMERO_PEDIDO, NVL(P.MERCADO, 'I') TIPO_MERCADO,
       SUBSTR(TARVO_VEN.CODIGO_NATUREZA(N.SEQUENCIAL_NOTA_SAIDA), 1, 20) CODIGO_NATUREZA_OPERACAO,
       SUBSTR(TARVO_VEN.DESCRICAO_NATUREZA(N.SEQUENCIAL_NOTA_SAIDA), 1, 20) DESCRICAO_NATUREZA_OPERACAO,
       CP.DESCRICAO DESCRICAO_CATEGORIA, CP.OPERACAO OPERACAO_PEDIDO, CP.SERIE SERIE_CATEGORIA,
       CP.ESPECIE ESPECIE_CATEGORIA, CP.GERA_DOC_SEM_VALIDADE_FISCAL,
       T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA, C.RAZAO_SOCIAL, C.NOME_FANTAZIA,
       DECODE(N.SITUACAO, 'G', 'Gerada', 'I', 'Impressa', 'C', 'Cancelada', 'R', 'Denegada', '') DESCRICAO_SITUACAO,
       CASE WHEN EC.TIPO = 'CO' THEN 'Sim' ELSE 'Não' END BOLETO,
       CASE WHEN EC.TIPO = 'CA' THEN 'Sim' ELSE 'Não' END DUPLICATA,
       COUNT(*) OVER () LINHA, MAX(N.NOTA_SAIDA) OVER () MAIOR_NOTA, F.ALTERAR_NOTA_SAIDA,
       PA.CODIGO_PAIS, TARVO.SO_NUMERO(E.CGC) CNPJ, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.SIF,
       (SELECT COUNT(*) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
         WHERE R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA
           AND R.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO) EXISTE_TITULO
  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_RH.FUNCIONARIO F ON F.USERNAME = USER
  LEFT JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
  LEFT JOIN TARVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO
  LEFT JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIS.PAIS PA ON PA.ID_PAIS = E.ID_PAIS
 WHERE N.SEQUENCIAL_ROMANEIO = :romaneio
   AND :romaneio > 0
   AND N.SEQUENCIAL_NOTA_SAIDA > 0
   AND NVL(N.ORIGEM, ' ') <> 'M'
 ORDER BY N.NOTA_SAIDA)";

// The columns both writes set; the insert adds the key and the number.
const char* const kColunas[] = {
    "SEQUENCIAL_PEDIDO", "CODIGO_EMPRESA", "ESPECIE", "SERIE", "DATA_SAIDA", "DATA_EMISSAO", "TOTAL_PRODUTOS",
    "VALOR_TOTAL", "QUANTIDADE_VOLUMES", "ESPECIE_VOLUMES", "MARCA", "SITUACAO", "SEQUENCIAL_ROMANEIO",
    "PESO_LIQUIDO", "PESO_BRUTO", "CODIGO_CLIENTE", "SEQUENCIAL_TRANSPORTADORA", "TIPO_FRETE", "FRETE",
    "OBSERVACOES", "SEQUENCIAL_CATEGORIA_PEDIDO", "OBSERVACOES_CORPO", "SELO_FISCAL",
    "SEQUENCIAL_CONDICAO_PAGAMENTO", "ALIQUOTA_FRETE", "SELO_FISCAL_NUMERO", "SELO_FISCAL_DIGITO",
    "SELO_FISCAL_SERIE"};

// The value of a column as the writes bind it: the two dates truncated to the day.
QString Valor(const QString& coluna)
{
    // Goes by the name alone: DATA_SAIDA becomes TRUNC(:DATA_SAIDA) and FRETE becomes :FRETE. A
    // column added to kColunas with the DATA_ prefix would lose its time of day too.
    if (coluna.startsWith(QLatin1String("DATA_")))
        return QStringLiteral("TRUNC(:%1)").arg(coluna);
    return QLatin1Char(':') + coluna;
}

// Columns and values are both built from the same list in the same order, so the two halves of the
// INSERT cannot drift apart when kColunas changes.
QString SqlInsercao()
{
    QStringList colunas{QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), QStringLiteral("NOTA_SAIDA")};
    for (const char* c : kColunas)
        colunas << QString::fromLatin1(c);
    QStringList valores;
    for (const QString& c : colunas)
        valores << Valor(c);
    return QStringLiteral("INSERT /*PRG#4492*/ INTO TARVO_MAT.NOTA_SAIDA (%1)\nVALUES (%2)")
        .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

// The key and the note number are not in the SET list, so an edit never changes either. The row is
// found by the OLD_ value of the key, the one it had when it was read.
QString SqlAlteracao()
{
    QStringList sets;
    for (const char* c : kColunas)
        sets << QStringLiteral("%1 = %2").arg(QString::fromLatin1(c), Valor(QString::fromLatin1(c)));
    return QStringLiteral("UPDATE /*PRG#4492*/ TARVO_MAT.NOTA_SAIDA\n   SET %1\n WHERE SEQUENCIAL_NOTA_SAIDA = "
                          ":OLD_SEQUENCIAL_NOTA_SAIDA")
        .arg(sets.join(QStringLiteral(",\n       ")));
}

// The titles linked to the note, or to its order where the link names no note.
const char* const kTitulosDasNotas = R"(  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
    ON R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA
    OR (R.SEQUENCIAL_NOTA_SAIDA IS NULL AND R.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO)
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA)";

// The duplicates of the notes under IN-list key 0, in one of the four shapes, their columns in the
// order of the statement of titles of any species: %1 the title number, %2 its value, %3 the due
// date, %4 where the rows come from, %5 the city and %6 the state of the client's address, %7 a
// further condition.
QString SqlDuplicata(const QString& numero, const QString& valor, const QString& vencimento, const QString& origem,
                     const QString& cidade, const QString& uf, const QString& condicao = {})
{
    // Rows that are no titles have no title key.
    const bool titulos = origem.contains(QLatin1String(kTitulosDasNotas));
    // The case is recognised by the text of origem, so a caller that joins titles has to pass
    // kTitulosDasNotas unaltered; otherwise the key comes out null. The CAST gives the empty
    // column the type NUMBER, so its type stays the same across the statements.
    const QString titulo = titulos ? QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER") : QStringLiteral("CAST(NULL AS NUMBER)");
    // All pieces go in through one arg call, which fills the markers in a single pass, so a
    // percent sign within a piece is not mistaken for a marker. ORDER BY 7, 5 counts select
    // columns: the due date, then the title number. Adding or moving a column ahead of those two
    // changes the sort.
    return QStringLiteral(R"(SELECT /*PRG#4492*/ N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.DATA_EMISSAO,
       %8 SEQUENCIAL_TITULO_RECEBER, %1 NUMERO_TITULO, %2 VALOR, %3 DATA_VENCIMENTO,
       C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.CGC, C.INSCRICAO_ESTADUAL, C.ENDERECO, C.NUMERO, C.BAIRRO, C.CEP,
       %5 CIDADE, %6 UF
%4
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)%7
 ORDER BY N.NOTA_SAIDA, 7, 5)")
        .arg(numero, valor, vencimento, origem, cidade, uf, condicao, titulo);
}

// Needs the aliases EC and T in the statement it is placed in. A title without a species row has a
// null EC and falls to the ELSE branch, the current due date.
const char* const kVencimentoTitulo =
    "CASE WHEN EC.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN T.DATA_VENCIMENTO_ORIGINAL ELSE T.DATA_VENCIMENTO END";

// The list's notes that count: neither cancelled nor denied.
const char* const kValidas = "SITUACAO NOT IN ('C', 'R')";

} // namespace

// Creates the queries with their texts and ties the list to its update statements and data source.
// FormShow and Ativa_Query later bind the parameters and open the list.
TF_Nota_Faturada::TF_Nota_Faturada(QWidget* owner) : TF_EntryGrid2(owner)
{
    setObjectName(QStringLiteral("F_Nota_Faturada"));
    SetCaption(QStringLiteral("Notas Faturadas"));
    // Each query becomes a child of the form, which therefore deletes it, and is registered with
    // the form under its name.
    const auto consulta = [this](const char* nome, const QString& sql) {
        auto* q = new db::Query(this);
        q->setObjectName(QString::fromLatin1(nome));
        AddComponent(q, ui::ComponentKind::Query);
        q->SQL = sql;
        return q;
    };
    Q_Nota_Fiscal = consulta("Q_Nota_Fiscal", QString::fromUtf8(kNotas));
    // The formats are set after each open, since the fields they belong to are there once the
    // query is open.
    Q_Nota_Fiscal->AfterOpen = [](db::Query& q) {
        for (const char* c : {"VALOR_TOTAL", "FRETE", "QUANTIDADE_VOLUMES", "PESO_BRUTO", "PESO_LIQUIDO", "TOTAL_PRODUTOS"})
            q.FieldByName(QString::fromLatin1(c))->DisplayFormat = QStringLiteral(",0.00");
    };
    Upd_Nota_Fiscal = new db::UpdateSql(this);
    Upd_Nota_Fiscal->setObjectName(QStringLiteral("Upd_Nota_Fiscal"));
    Upd_Nota_Fiscal->InsertSQL = SqlInsercao();
    Upd_Nota_Fiscal->ModifySQL = SqlAlteracao();
    Upd_Nota_Fiscal->DeleteSQL = QStringLiteral("DELETE /*PRG#4492*/ FROM TARVO_MAT.NOTA_SAIDA "
                                                "WHERE SEQUENCIAL_NOTA_SAIDA = :OLD_SEQUENCIAL_NOTA_SAIDA");
    // The list is a join and cannot be written back as it is. Changes are held in the cache and,
    // when applied, go through Upd_Nota_Fiscal, which touches NOTA_SAIDA alone.
    Q_Nota_Fiscal->CachedUpdates = true;
    Q_Nota_Fiscal->UpdateObject = Upd_Nota_Fiscal;
    // Written without an alias so that it can follow WHERE directly or be prefixed as N.%1. A note
    // whose SITUACAO is null fails NOT IN as well and is left out of the total, the weight and the
    // freight check.
    const QString validas = QString::fromLatin1(kValidas);
    Q_Total = consulta("Q_Total", QStringLiteral("SELECT /*PRG#4492*/ SUM(VALOR_TOTAL) VALOR_TOTAL FROM TARVO_MAT.NOTA_SAIDA\n"
                                                 " WHERE SEQUENCIAL_ROMANEIO = :romaneio AND %1").arg(validas));
    Q_Peso_Romaneio = consulta("Q_Peso_Romaneio", QStringLiteral(R"(SELECT /*PRG#4492*/ NVL(SUM(I.PESO), 0) PESO
  FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I
  JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA
 WHERE N.SEQUENCIAL_ROMANEIO = :romaneio AND N.%1)").arg(validas));
    Q_Parametros = consulta("Q_Parametros", QStringLiteral(R"(SELECT /*PRG#4492*/ IMPRIME_FRETE_NOTA, UTILIZA_SELO_FISCAL,
       PERCENTUAL_BASE, SERIE, IMPRIME_TIPO_NOTA, IMPRIME_IPI_NOTA, DESCONTO_FRETE_ITEM, CFOP_FRETE_DE, CFOP_FRETE_FE,
       FORNECEDOR_FRETE, TRAVAR_FAT_VALOR_DIVERGENTE
  FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :empresa)"));
    // Counts the boxes of the romaneio's orders that are marked as distributed and already tied to
    // an invoiced item. FormShow reads a count of 0 as leave to apply the user's
    // ALTERAR_NOTA_SAIDA permission.
    Q_Distribuido = consulta("Q_Distribuido", QStringLiteral(R"(SELECT /*PRG#4492*/ COUNT(*) QUANTIDADE
  FROM TARVO_VEN.ITEM_PEDIDO_LOTE L
  JOIN TARVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
  JOIN TARVO_VEN.ITEM_ROMANEIO R ON R.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
 WHERE R.SEQUENCIAL_ROMANEIO = :romaneio AND L.DISTRIBUIDO = 1 AND L.ID_ITEM_SAIDA_PRODUTO IS NOT NULL)"));
    Q_VerificaBExcluir = consulta("Q_VerificaBExcluir", QStringLiteral(R"(SELECT /*PRG#4492*/ SEQUENCIAL_NOTA_SAIDA
  FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = :pedido AND SITUACAO IN ('C', 'R'))"));
    // Returns the notes that have no FRETE_CTRC row yet, so an empty result means that each note
    // that counts has one.
    Q_VerificaFreteCTRC = consulta("Q_VerificaFreteCTRC", QStringLiteral(R"(SELECT /*PRG#4492*/ N.SEQUENCIAL_NOTA_SAIDA
  FROM TARVO_MAT.NOTA_SAIDA N
 WHERE N.SEQUENCIAL_ROMANEIO = :romaneio AND N.%1
   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.FRETE_CTRC F WHERE F.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA))")
                                                             .arg(validas));
    // Gives a row only when the romaneio's carrier is itself a registered company in the TRAN
    // line. The tax numbers are compared through SO_NUMERO on both sides, so that punctuation does
    // not prevent a match. FormShow offers the freight export when a row is found.
    Q_Romaneio = consulta("Q_Romaneio", QStringLiteral(R"(SELECT /*PRG#4492*/ R.SEQUENCIAL_ROMANEIO
  FROM TARVO_VEN.ROMANEIO R
  JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA
  JOIN TARVO_FIS.EMPRESA E ON TARVO.SO_NUMERO(E.CGC) = TARVO.SO_NUMERO(T.CNPJ)
 WHERE R.SEQUENCIAL_ROMANEIO = :romaneio AND E.RAMO_ATIVIDADE = 'TRAN')"));
    // Counts the romaneio's orders whose representative has commission type 3. Above 0, FormShow
    // makes a plant print its duplicates without titles.
    Q_VerificaMarchant = consulta("Q_VerificaMarchant", QStringLiteral(R"(SELECT /*PRG#4492*/ COUNT(*) QUANTIDADE
  FROM TARVO_VEN.ITEM_ROMANEIO I
  JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO
  JOIN TARVO_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE
 WHERE I.SEQUENCIAL_ROMANEIO = :romaneio AND REP.ID_TIPO_COMISSAO = 3)"));
    Q_VerificaDistribuicao = consulta("Q_VerificaDistribuicao", QStringLiteral(R"(SELECT /*PRG#4492*/ SEQUENCIAL_ROMANEIO
  FROM TARVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :romaneio AND DISTRIBUIR = 'C')"));
    Q_ItemPedidoLote = consulta("Q_ItemPedidoLote", QStringLiteral(R"(SELECT /*PRG#4492*/ COUNT(*) QUANTIDADE
  FROM TARVO_VEN.ITEM_PEDIDO_LOTE L
  JOIN TARVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
  JOIN TARVO_VEN.ITEM_ROMANEIO R ON R.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
 WHERE R.SEQUENCIAL_ROMANEIO = :romaneio)"));
    DS_Nota_Fiscal = new db::DataSource(this);
    DS_Nota_Fiscal->SetDataSet(Q_Nota_Fiscal);
    MainTable = Q_Nota_Fiscal;
    // Reaches the titles only through links that name the note; unlike kTitulosDasNotas it does
    // not fall back to links that name just the order. The client is the title's, not the note's.
    Q_Impressao_Duplicata_MetodoC = consulta("Q_Impressao_Duplicata_MetodoC", QStringLiteral(R"(SELECT /*PRG#4492*/ N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA,
       N.DATA_EMISSAO, T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.VALOR,
       CASE WHEN EC.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN T.DATA_VENCIMENTO_ORIGINAL ELSE T.DATA_VENCIMENTO END DATA_VENCIMENTO,
       C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.CGC, C.INSCRICAO_ESTADUAL, C.ENDERECO, C.NUMERO, C.BAIRRO, C.CEP,
       C.CIDADE, C.UF
  FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
  JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)
 ORDER BY N.NOTA_SAIDA, T.DATA_VENCIMENTO, T.NUMERO_TITULO)"));
    const QString titulos = QString::fromLatin1(kTitulosDasNotas);
    const QString clienteDaNota = QStringLiteral(R"(
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN TARVO_FIN.CEP CE ON CE.CEP = C.CEP
  LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CE.ID_CIDADE)");
    // The condition on EC.TIPO also drops titles without a species, in spite of the LEFT JOIN.
    // City and state come from the postal code table where the client's code is found there, and
    // from the client's own record otherwise.
    Q_Impressao_Duplicata = consulta(
        "Q_Impressao_Duplicata",
        SqlDuplicata(QStringLiteral("T.NUMERO_TITULO"), QStringLiteral("T.VALOR"), QString::fromLatin1(kVencimentoTitulo),
                     titulos + clienteDaNota, QStringLiteral("NVL(CI.DESCRICAO, C.CIDADE)"),
                     QStringLiteral("NVL(CI.UF, C.UF)"), QStringLiteral(" AND EC.TIPO = 'CA'")));
    // The number is made from the note and not from the title: note 1234 prints as 1234-1, with
    // the note's total as its value. The due date is still the title's.
    Q_Duplicata_Marchant = consulta(
        "Q_Duplicata_Marchant",
        SqlDuplicata(QStringLiteral("N.NOTA_SAIDA || '-1'"), QStringLiteral("N.VALOR_TOTAL"),
                     QString::fromLatin1(kVencimentoTitulo),
                     titulos + QStringLiteral("\n  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
                     QStringLiteral("C.CIDADE"), QStringLiteral("C.UF")));
    // Needs no titles: the rows come from the instalments of the order's payment condition. The
    // due date is the issue date plus the instalment's days, so a note of 1 March with 30 days
    // falls due on 31 March; null days count as 0.
    Q_DuplicataSemTitulo = consulta(
        "Q_DuplicataSemTitulo",
        SqlDuplicata(QStringLiteral("TO_CHAR(N.NOTA_SAIDA)"), QStringLiteral("N.VALOR_TOTAL"),
                     QStringLiteral("N.DATA_EMISSAO + NVL(PC.QUANTIDADE_DIAS, 0)"),
                     QStringLiteral(R"(  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
  JOIN TARVO_VEN.PARCELA_CONDICAO PC ON PC.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE)"),
                     QStringLiteral("C.CIDADE"), QStringLiteral("C.UF")));
    Q_Imprime_Nota = consulta("Q_Imprime_Nota", QStringLiteral(R"(SELECT /*PRG#4492*/ N.*, P.NUMERO_PEDIDO,
       C.RAZAO_SOCIAL, C.CGC, C.INSCRICAO_ESTADUAL, C.ENDERECO, C.NUMERO, C.BAIRRO, C.CEP, C.CIDADE, C.UF,
       T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, TARVO.SO_NUMERO(E.CGC) CNPJ
  FROM TARVO_MAT.NOTA_SAIDA N
  LEFT JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)
 ORDER BY N.NOTA_SAIDA)"));
    CriaControles();
    CriaReceituario();
    CriaImpressao();
}

void TF_Nota_Faturada::FormCreate()
{
    TF_EntryGrid2::FormCreate();
    // Keeps the note statement as the constructor built it.
    sql_impressao = Q_Imprime_Nota->SQL.Text();
    m_faturamento = ui::CreateForm(F_Faturamento_Nota_Saida, this);
    m_receituarios = ui::CreateForm(F_Receituarios, this);
    m_volumes = ui::CreateForm(F_Nota_Faturada_Volumes, this);
}

// The windows made in FormCreate are released here, each behind a test because the pointer may be
// null if creation did not get that far.
void TF_Nota_Faturada::FormDestroy()
{
    TF_EntryGrid2::FormDestroy();
    if (m_faturamento)
        m_faturamento->Free();
    if (m_receituarios)
        m_receituarios->Free();
    if (m_volumes)
        m_volumes->Free();
}

void TF_Nota_Faturada::b_imprime_boletoClick()
{
    clausula_in.clear();
    const QVariant romaneio = Q_Nota_Fiscal->ParamByName(QStringLiteral("romaneio"))->Value;
    UsaELibera(F_Nota_Faturada_Detalhe_Impressao, this, [&](TF_Nota_Faturada_Detalhe_Impressao& janela) {
        janela.Empresa = Q_Nota_Fiscal->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat;
        // The query is closed before its text may be exchanged, and the romaneio is bound after
        // the exchange, so that the parameter belongs to the statement that is opened.
        janela.Q_Nota->Close();
        if (RomaneioDistribuido(romaneio.toDouble()))
            janela.Q_Nota->SQL = janela.Q_NotaMarchant->SQL.Text();
        janela.Q_Nota->ParamByName(QStringLiteral("romaneio"))->Value = romaneio;
        janela.Q_Nota->Open();
        janela.AbreIndice(romaneio.toDouble(), QStringLiteral("F"), 0);
        janela.ShowModal();
    });
}

// Reads the list and its total again for a romaneio, keeping the current note and the selection
// where those notes are still in the list. Notes that are gone simply drop out of the selection.
void TF_Nota_Faturada::Ativa_Query(double Sequencial_Romaneio)
{
    const QVariant atual = Q_Nota_Fiscal->Active() && !Q_Nota_Fiscal->IsEmpty()
                               ? Q_Nota_Fiscal->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value
                               : QVariant();
    // The selected notes stay selected when the list is read again (after printing them).
    QVariantList marcadas;
    // The column index is taken before the query closes and stays valid after it reopens because
    // the statement is the same. It is -1 when the list was closed; nothing is collected then, so
    // the second loop never uses it.
    const int chave = Q_Nota_Fiscal->Active() ? Q_Nota_Fiscal->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Index() : -1;
    if (chave >= 0 && DBGrid1)
        for (int linha : DBGrid1->SelectedRows())
            marcadas << Q_Nota_Fiscal->ValueAt(linha, chave);
    Q_Nota_Fiscal->Close();
    Q_Nota_Fiscal->ParamByName(QStringLiteral("romaneio"))->Value = Sequencial_Romaneio;
    Q_Nota_Fiscal->Open();
    if (!atual.isNull())
        Q_Nota_Fiscal->Locate(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), atual);
    if (!marcadas.isEmpty()) {
        // Selections are kept by note key because row numbers shift. If rows 1 and 2 held notes
        // 501 and 502 and a note with a lower number has been added, the same keys are now found
        // in rows 2 and 3.
        QList<int> linhas;
        for (int linha = 0; linha < Q_Nota_Fiscal->RecordCount(); ++linha)
            if (marcadas.contains(Q_Nota_Fiscal->ValueAt(linha, chave)))
                linhas << linha;
        DBGrid1->SetSelectedRows(linhas);
    }
    Q_Total->Close();
    Q_Total->ParamByName(QStringLiteral("romaneio"))->Value = Sequencial_Romaneio;
    Q_Total->Open();
}

// The weight of the notes that count, for the current Romaneio. NVL makes it 0, not null, when
// there are no items.
void TF_Nota_Faturada::CalculaPeso()
{
    Q_Peso_Romaneio->Close();
    Q_Peso_Romaneio->ParamByName(QStringLiteral("romaneio"))->Value = Romaneio.sequencial_romaneio;
    Q_Peso_Romaneio->Open();
}

void TF_Nota_Faturada::pula_linha()
{
    // With F null, or with num at zero or below, nothing is written.
    if (!F)
        return;
    for (int i = 0; i < num; ++i)
        *F << '\n';
}

// Pads on the left with zeros: "45" at width 6 gives "000045". A text longer than the width is
// returned whole, so in a fixed layout it would push the fields after it to the right.
QString TF_Nota_Faturada::RetZero(const QString& zeros, int quant)
{
    return zeros.rightJustified(quant, QLatin1Char('0'));
}

// Like RetZero but with spaces: "45" at width 6 gets four of them in front, and a longer text is
// not cut either.
QString TF_Nota_Faturada::RetRec(const QString& Rec, int quant)
{
    return Rec.rightJustified(quant, QLatin1Char(' '));
}

// Pads on the right and, unlike the two above, also cuts: at width 4 "AB" gets two spaces and
// "ABCDEF" becomes "ABCD". The result has exactly quant characters.
QString TF_Nota_Faturada::RetSpace(const QString& Space, int quant)
{
    return Space.leftJustified(quant, QLatin1Char(' '), true);
}

// Reads settings first, then the list, then derives what may be seen and pressed. The base class
// runs before any of it.
void TF_Nota_Faturada::FormShow()
{
    TF_EntryGrid2::FormShow();
    {
        db::Query p;
        p.SQL = QStringLiteral("SELECT UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR FROM TARVO_VEN.PARAMETROS "
                               "WHERE CODIGO_EMPRESA = :empresa");
        // These electronic invoice settings belong to the company from RetornaEmpresa, while
        // Q_Parametros below is read for the company of the romaneio; the two may differ.
        p.ParamByName(QStringLiteral("empresa"))->Value = RetornaEmpresa();
        p.Open();
        utiliza_nfe = p.FieldByName(QStringLiteral("UTILIZA_NFE"))->AsInteger;
        tipo_ambiente = p.FieldByName(QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE"))->AsInteger;
        tipo_emissor = p.FieldByName(QStringLiteral("TIPO_EMISSOR"))->AsInteger;
    }
    novo_registro = 0;
    controla_formulario = BuscaValorConfig(QStringLiteral("controla_formulario")).toDouble();
    forma_faturamento = BuscaValorConfig(QStringLiteral("forma_faturamento")).toString();
    const double lista = Romaneio.sequencial_romaneio;
    SetCaption(QStringLiteral("Notas Faturadas  -  Romaneio: ") + db::NumberText(lista));

    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("empresa"))->Value = Romaneio.codigo_empresa;
    Q_Parametros->Open();
    utiliza_selo_fiscal = Q_Parametros->FieldByName(QStringLiteral("UTILIZA_SELO_FISCAL"))->AsInteger;
    ui::Column* selo = DBGrid1->ColumnByField(QStringLiteral("SELO_FISCAL_NUMERO"));
    // A width of 0 hides the column while it stays in the grid, so ColumnByField still finds it.
    // The two name columns below are switched in the same way.
    selo->SetWidth(utiliza_selo_fiscal == 1 ? 70 : 0);

    B_Desfazer->SetVisible(forma_faturamento == QLatin1String("P"));
    // One setting governs both the buttons and their menu items, so that neither offers an action
    // the other hides.
    const bool manual = BuscaValorConfig(QStringLiteral("faturamento_manual")).toInt() == 1;
    for (ui::SpeedButton* b : {b_Adiciona, b_modifica, b_excluir})
        b->SetVisible(manual);
    for (ui::MenuItem* m : {Adiciona1, Modifica1, Exclui2})
        m->SetVisible(manual);

    // Emptied before the list opens, so that code running during the opening does not meet the
    // value of an earlier showing. It is worked out again once the first note is known.
    ramo_atividade.clear();
    Ativa_Query(lista);
    const auto abre = [lista](db::Query* q) {
        q->Close();
        q->ParamByName(QStringLiteral("romaneio"))->Value = lista;
        q->Open();
    };
    abre(Q_ItemPedidoLote);
    // The company is taken from the first note, because Ativa_Query may have put the cursor back
    // on another one.
    Q_Nota_Fiscal->First();
    // A list without notes yet adds them for its own company.
    ramo_atividade = RetornaRamoAtividade(Q_Nota_Fiscal->IsEmpty()
                                              ? Romaneio.codigo_empresa
                                              : Q_Nota_Fiscal->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat);
    const bool outr = ramo_atividade == QLatin1String("OUTR");
    b_volumes->SetVisible(outr);
    b_volumes->resize(outr ? 102 : 1, b_volumes->height());

    abre(Q_Romaneio);
    // Either source is enough: the setting, or a carrier that is one of the registered companies.
    const bool frete = BuscaValorConfig(QStringLiteral("exportacao_frete")).toInt() == 1 || !Q_Romaneio->IsEmpty();
    b_Exportacao_Frete->SetVisible(frete);
    b_Exportacao_Frete->resize(frete ? 75 : 1, b_Exportacao_Frete->height());
    if (frete) {
        AtualizaCaptionFrete();
    }
    abre(Q_VerificaMarchant);
    abre(Q_VerificaDistribuicao);

    ui::Column* razao = DBGrid1->ColumnByField(QStringLiteral("RAZAO_SOCIAL"));
    ui::Column* fantasia = DBGrid1->ColumnByField(QStringLiteral("NOME_FANTAZIA"));
    // Picks the names to show and the duplicate statement. Outside a plant it is
    // Q_Impressao_Duplicata. In a plant, a distributed romaneio uses Q_Duplicata_Marchant;
    // otherwise it is Q_Impressao_Duplicata_MetodoC, replaced by Q_DuplicataSemTitulo when there
    // are notes and Q_VerificaMarchant counts above 0.
    if (!Industria()) {
        razao->SetWidth(225);
        fantasia->SetWidth(0);
        SpeedButton1->SetVisible(false);
        sql_impressao_duplicata = Q_Impressao_Duplicata->SQL.Text();
    } else {
        if (Romaneio.flag == 1)
            b_Adiciona->SetEnabled(false);
        razao->SetWidth(0);
        fantasia->SetWidth(utiliza_selo_fiscal == 1 ? 192 : 225);
        // Shown when forms are controlled, except where utiliza_nfe, tipo_ambiente and
        // tipo_emissor are all 1. If tipo_ambiente is 2, for instance, the button stays.
        SpeedButton1->SetVisible(controla_formulario == 1 && !(utiliza_nfe == 1 && tipo_ambiente == 1 && tipo_emissor == 1));
        if (!Romaneio.Distribuido()) {
            sql_impressao_duplicata = Q_Impressao_Duplicata_MetodoC->SQL.Text();
            if (!Q_Nota_Fiscal->IsEmpty()) {
                Q_VerificaMarchant->Close();
                Q_VerificaMarchant->ParamByName(QStringLiteral("romaneio"))->Value =
                    Q_Nota_Fiscal->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->Value;
                Q_VerificaMarchant->Open();
                if (Q_VerificaMarchant->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat > 0)
                    sql_impressao_duplicata = Q_DuplicataSemTitulo->SQL.Text();
            }
        } else {
            sql_impressao_duplicata = Q_Duplicata_Marchant->SQL.Text();
            abre(Q_Distribuido);
            if (Q_Distribuido->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat <= 0) {
                // The permission travels on the note rows, so with an empty list it cannot be read
                // and counts as refused.
                const bool alterar = !Q_Nota_Fiscal->IsEmpty() &&
                                     Q_Nota_Fiscal->FieldByName(QStringLiteral("ALTERAR_NOTA_SAIDA"))->AsInteger == 1;
                b_Adiciona->SetEnabled(alterar);
                b_excluir->SetEnabled(alterar);
            }
        }
    }

    CalculaPeso();
    // Looked up by the trimmed user name. A value other than 1 means no permission.
    Permite_Cancelar = BuscaCampo(QStringLiteral("TARVO_RH.FUNCIONARIO"), QStringLiteral("CANCELAR_PEDIDO"),
                                  QStringLiteral("USERNAME"), {}, RetornaUsuario().trimmed())
                           .toInt() == 1;
    // This is the status of the note under the cursor, the first one after the First call above.
    // Cancelling needs a printed note (I) as well as the user's permission.
    const QString situacao = Q_Nota_Fiscal->FieldByName(QStringLiteral("SITUACAO"))->AsString;
    b_Cancelar->SetEnabled(situacao == QLatin1String("I") && Permite_Cancelar);

    const bool agri = ramo_atividade == QLatin1String("AGRI");
    b_ordem_entrega->SetVisible(agri);
    b_receituario->SetVisible(agri && situacao == QLatin1String("I") &&
                              Q_Nota_Fiscal->FieldByName(QStringLiteral("OPERACAO_PEDIDO"))->AsString != QLatin1String("R"));
    // Called directly at this point because ramo_atividade and Permite_Cancelar have their final
    // values only now, after the list was opened and positioned.
    Q_Nota_FiscalAfterScroll();
    AtualizaRodape();
}
