// The receivable-title list: its query and update statements, its life, the buttons that hand a
// title to the detail window, the relation of the titles made for an outgoing note and the
// reopening of a title. The search, the grid and the selection are in
// TF_Titulo_Receber_Novo_Pesquisa.cpp.
#include "receivables/TF_Titulo_Receber_Novo.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/TituloReceber.h"

// A QPointer turns null by itself when the window is destroyed, so code that may outlive the list
// can test it before use. The inconsistencies window reaches the list's current title through it.
QPointer<TF_Titulo_Receber_Novo> F_Titulo_Receber_Novo;

namespace {

// Key 33 of TARVO.CLAUSULA_IN: the instalment titles made while the list lives.
constexpr int kListaParcelas = 33;

// Each optional criterion sits on a line of its own between its markers; "==" is the operator
// the search places. The parameters are echoed as columns so that each stays bound while its
// criterion is off. Values of a title come from the database's own functions, in this one query;
// the open and updated values (##VALORES##) are the ones the title's other readers share.
const char* const kSqlTituloReceber = R"(SELECT /*PRG #4049*/ 0 "check", T.SEQUENCIAL_TITULO_RECEBER CHAVE, T.*,
       EMI.RAZAO_SOCIAL EMITENTE, ES.CODIGO_ESPECIE,
       SUBSTR(NVL(C.RAZAO_SOCIAL, EM.DESCRICAO), 1, 40) DESCRICAO_TITULO,
       SUBSTR(NVL(C.RAZAO_SOCIAL, EM.DESCRICAO), 1, 40) FAVORECIDO,
       C.NOME_FANTAZIA NOME_FANTASIA_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.ID_ENTIDADE,
       CED.NOME_FANTAZIA NOME_FANTASIA_CEDENTE, CED.RAZAO_SOCIAL RAZAO_SOCIAL_CEDENTE,
       CID.DESCRICAO CIDADE_CLIENTE, REP.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE, EM.DESCRICAO DESCRICAO_EMPENHO,
       LOC.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM, EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
       ES.DESCRICAO DESCRICAO_ESPECIE_TITULO, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, EC.TIPO TIPO_COBRANCA,
       I.DESCRICAO DESCRICAO_INDICE, I.MASCARA, I.CIFRA, OC.DESCRICAO descricao_objeto_custo,
       CC.NUMERO_CONTA, CC.NOME NOME_CONTA_CORRENTE, CCR.NUMERO_CONTA NUMERO_CONTA_CORRES,
       CCR.NOME NOME_CONTA_CORRES, B.NOME NOME_BANCO, BC.NOME NOME_BANCO_CORRESPONDENTE,
       NS.NOTA_SAIDA, NS.ESPECIE ESPECIE_NOTA, NS.SERIE SERIE_NOTA, REL.NUMERO_INVOICE, REL.NUMERO_ORDEM_VENDA,
       REL.NUMERO_REFERENCIA_FRIGORIFICO, REL.NUMERO_REFERENCIA_CLIENTE,
       NVL(T.VALOR, 0) - NVL(T.VALOR_RECEBIDO, 0) VALOR_LIQUIDO,
       TO_CHAR(:HOJE, 'DD/MM/YYYY') || ' - ' || TO_CHAR(TARVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE), 'FM9990D00000') COTACAO_DIA,
       TO_CHAR(T.DATA_EMISSAO, 'DD/MM/YYYY') || ' - ' || TO_CHAR(TARVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, T.DATA_EMISSAO), 'FM9990D00000') COTACAO_EMISSAO,
       CASE WHEN NVL(T.VALOR_LUCRO_PERDA, 0) <> 0 AND T.CODIGO_INDICE_LUCRO_PERDA <> T.CODIGO_INDICE
            THEN TARVO_FIN.VALOR_TITULO_LUCRO_PERDA(T.SEQUENCIAL_TITULO_RECEBER, CASE WHEN T.DATA_BAIXA IS NULL THEN :HOJE ELSE TRUNC(T.DATA_BAIXA) END)
            WHEN T.CODIGO_INDICE <> CFG.MOEDA_NACIONAL
            THEN T.VALOR * CASE WHEN T.ORIGEM = 'F' THEN NVL(T.VALOR_CAMBIO_FATURAMENTO, TARVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, T.DATA_EMISSAO))
                                ELSE TARVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, T.DATA_EMISSAO) END
            ELSE T.VALOR END VALOR_CONVERTIDO,
       CASE WHEN NVL(T.VALOR_LUCRO_PERDA, 0) <> 0 AND T.CODIGO_INDICE_LUCRO_PERDA <> T.CODIGO_INDICE
            THEN TARVO_FIN.VALOR_TITULO_LUCRO_PERDA(T.SEQUENCIAL_TITULO_RECEBER, CASE WHEN T.DATA_BAIXA IS NULL THEN :HOJE ELSE TRUNC(T.DATA_BAIXA) END)
            ELSE T.VALOR END VALOR_TOTAL_CONVERTIDO,
       TARVO_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_CANCELADO,
       ##VALORES##,
       TARVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, TRUNC(SYSDATE), T.CODIGO_INDICE) VALOR_RECEBIDO_GRID,
       CASE WHEN T.ORIGEM = 'F' THEN NVL(T.VALOR_CAMBIO_FATURAMENTO, TARVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, T.DATA_EMISSAO))
            ELSE TARVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, T.DATA_EMISSAO) END VALOR_CAMBIO,
       CASE WHEN TARVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE) = 0 THEN TARVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE - 1)
            ELSE TARVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE) END COTACAO_HOJE,
       INAC.CIFRA CIFRA_MOEDA_NACIONAL,
       DECODE(T.SITUACAO_APROVACAO, 'P', 'Pendente', 'N', 'Aguardando Aprovação', 'R', 'Reprovado', 'Aprovado') DESCRICAO_SITUACAO_APROVACAO,
       NVL(T.SITUACAO_APROVACAO, 'A') SITUACAO_APROVA,
       CASE WHEN T.SITUACAO_APROVACAO IS NULL THEN T.DATA_CRIACAO WHEN T.SITUACAO_APROVACAO = 'P' THEN NULL
            ELSE T.DATA_APROVACAO END DATA_APROVA,
       CASE WHEN T.SITUACAO_APROVACAO IS NULL THEN T.USUARIO_CRIACAO WHEN T.SITUACAO_APROVACAO = 'P' THEN NULL
            ELSE T.USUARIO_APROVACAO END USUARIO_APROVA,
       NVL(T.RETORNADO_CARTEIRA_COBRANCA, 0) RETORNADO_CARTEIRA_COBRANC,
       (SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEB_INCONSISTENCIA TI
         WHERE TI.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) QTDE_INCONSISTENCIAS,
       (SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER_BOLETO TB
         WHERE TB.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) QTDE_BOLETOS,
       CASE WHEN NOT EXISTS (SELECT 1 FROM TARVO_FIN.TITULO_RECEB_INCONSISTENCIA TI
                              WHERE TI.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
             AND EXISTS (SELECT 1 FROM TARVO_FIN.TITULO_RECEBER_BOLETO TB
                          WHERE TB.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
            THEN 'Sim' ELSE 'Não' END GERADO,
       EMP.CGC EMPRESA_CNPJ, EMP.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL, EMP.ENDERECO EMPRESA_ENDERECO, EMP.CEP EMPRESA_CEP,
       EMP.UF EMPRESA_UF, EMP.CIDADE EMPRESA_CIDADE, C.CGC CLIENTE_CNPJ,
       :ABERTO P_ABERTO, :VENCIDO P_VENCIDO, :LIQUIDADO P_LIQUIDADO, :CHAVE P_CHAVE, :EMPRESA P_EMPRESA,
       :USUARIO P_USUARIO, :NUMERO_TITULO P_NUMERO_TITULO, :CODIGO_ESPECIE P_CODIGO_ESPECIE,
       :NUMERO_TITULO_BANCO P_NUMERO_TITULO_BANCO, :FAVORECIDO P_FAVORECIDO, :NOME_FANTAZIA P_NOME_FANTAZIA,
       :nota_saida P_nota_saida, :DATA_EMISSAO P_DATA_EMISSAO, :DATA_VENCIMENTO P_DATA_VENCIMENTO,
       :DATA_VENCIMENTO_ORIGINAL P_DATA_VENCIMENTO_ORIGINAL, :DATA_BAIXA P_DATA_BAIXA, :VALOR P_VALOR,
       :AGENTE P_AGENTE, :EMPENHO P_EMPENHO, :NUMERO_INVOICE P_NUMERO_INVOICE, :NUMERO_ORDEM_VENDA P_NUMERO_ORDEM_VENDA,
       :NUMERO_REFERENCIA_FRIGORIFICO P_NUMERO_REF_FRIGORIFICO, :NUMERO_REFERENCIA_CLIENTE P_NUMERO_REFERENCIA_CLIENTE
  FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  JOIN TARVO.EMPRESAS_PERMITIDAS PERM ON PERM.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  JOIN TARVO_FIS.EMPRESA LOC ON LOC.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL
  JOIN TARVO_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO
  JOIN TARVO_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  ##MOEDAS##
  LEFT JOIN TARVO_FIN.INDICE INAC ON INAC.CODIGO_INDICE = CFG.MOEDA_NACIONAL
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO
  LEFT JOIN TARVO_FIN.BANCO BC ON BC.CODIGO_BANCO = T.BANCO_CORRESPONDENTE
  LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT JOIN TARVO_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT JOIN TARVO_FIN.CLIENTE EMI ON EMI.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE
  LEFT JOIN TARVO_FIN.CLIENTE CED ON CED.CODIGO_CLIENTE = T.CODIGO_CEDENTE
  LEFT JOIN TARVO_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CCR ON CCR.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE
  LEFT JOIN TARVO_FIN.CEP CEP ON CEP.CEP = C.CEP
  LEFT JOIN TARVO_FIN.CIDADE CID ON CID.ID_CIDADE = CEP.ID_CIDADE
  LEFT JOIN TARVO_FIN.BORDERO BD ON BD.SEQUENCIAL_BORDERO = T.SEQUENCIAL_BORDERO
  LEFT JOIN (SELECT R.SEQUENCIAL_TITULO_RECEBER, R.SEQUENCIAL_NOTA_SAIDA, IV.ID_INVOICE, IV.NUMERO_INVOICE,
                    IV.ID_ORDEM_VENDA NUMERO_ORDEM_VENDA, OV.NUMERO_REFERENCIA_FRIGORIFICO, OV.NUMERO_REFERENCIA_CLIENTE
               FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
               LEFT JOIN TARVO_VEN.CONTAINER CT ON CT.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO
               LEFT JOIN TARVO_VEN.INVOICE IV ON IV.ID_INVOICE = CT.ID_INVOICE
               LEFT JOIN TARVO_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = IV.ID_ORDEM_VENDA
              WHERE R.SEQUENCIAL_NOTA_SAIDA IS NOT NULL) REL ON REL.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = REL.SEQUENCIAL_NOTA_SAIDA
 WHERE 1 = 1
/*CRITERIO-00(I)*/ AND T.NUMERO_TITULO == :NUMERO_TITULO /*CRITERIO-00(F)*/
/*CRITERIO-01(I)*/ AND T.SEQUENCIAL_TITULO_RECEBER == :CHAVE /*CRITERIO-01(F)*/
/*CRITERIO-02(I)*/ AND ES.CODIGO_ESPECIE == :CODIGO_ESPECIE /*CRITERIO-02(F)*/
/*CRITERIO-03(I)*/ AND T.NUMERO_TITULO_BANCO == :NUMERO_TITULO_BANCO /*CRITERIO-03(F)*/
/*CRITERIO-04(I)*/ AND C.RAZAO_SOCIAL == :FAVORECIDO /*CRITERIO-04(F)*/
/*CRITERIO-05(I)*/ AND C.NOME_FANTAZIA == :NOME_FANTAZIA /*CRITERIO-05(F)*/
/*CRITERIO-06(I)*/ AND NS.NOTA_SAIDA == :nota_saida /*CRITERIO-06(F)*/
/*CRITERIO-07(I)*/ AND T.DATA_EMISSAO == :DATA_EMISSAO /*CRITERIO-07(F)*/
/*CRITERIO-08(I)*/ AND T.DATA_VENCIMENTO == :DATA_VENCIMENTO /*CRITERIO-08(F)*/
/*CRITERIO-09(I)*/ AND T.DATA_VENCIMENTO_ORIGINAL == :DATA_VENCIMENTO_ORIGINAL /*CRITERIO-09(F)*/
/*CRITERIO-10(I)*/ AND T.DATA_BAIXA == :DATA_BAIXA /*CRITERIO-10(F)*/
/*CRITERIO-11(I)*/ AND T.VALOR == :VALOR /*CRITERIO-11(F)*/
/*CRITERIO-12(I)*/ AND REP.RAZAO_SOCIAL == :AGENTE /*CRITERIO-12(F)*/
/*CRITERIO-13(I)*/ AND EM.DESCRICAO == :EMPENHO /*CRITERIO-13(F)*/
/*CRITERIO-14(I)*/ AND BD.SEQUENCIAL_BORDERO == :BORDERO /*CRITERIO-14(F)*/
/*CRITERIO-15(I)*/ AND TO_CHAR(T.CODIGO_CLIENTE) == :CODIGO_CLIENTE /*CRITERIO-15(F)*/
/*CRITERIO-16(I)*/ AND REL.NUMERO_INVOICE == :NUMERO_INVOICE /*CRITERIO-16(F)*/
/*CRITERIO-17(I)*/ AND REL.NUMERO_ORDEM_VENDA == :NUMERO_ORDEM_VENDA /*CRITERIO-17(F)*/
/*CRITERIO-18(I)*/ AND REL.NUMERO_REFERENCIA_FRIGORIFICO == :NUMERO_REFERENCIA_FRIGORIFICO /*CRITERIO-18(F)*/
/*CRITERIO-19(I)*/ AND REL.NUMERO_REFERENCIA_CLIENTE == :NUMERO_REFERENCIA_CLIENTE /*CRITERIO-19(F)*/
/*CRITERIO-A(I)*/ AND T.DATA_BAIXA IS NULL /*CRITERIO-A(F)*/
/*CRITERIO-B(I)*/ AND T.DATA_VENCIMENTO >= :HOJE /*CRITERIO-B(F)*/
/*CRITERIO-C(I)*/ AND T.DATA_VENCIMENTO < :HOJE /*CRITERIO-C(F)*/
/*CRITERIO-D(I)*/ AND T.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY') /*CRITERIO-D(F)*/
/*CRITERIO-U(I)*/ AND T.USUARIO_CRIACAO = :USUARIO /*CRITERIO-U(F)*/
/*CRITERIO-E(I)*/ AND T.CODIGO_EMPRESA = :EMPRESA /*CRITERIO-E(F)*/
/*CRITERIO-F(I)*/ AND ((T.DATA_VENCIMENTO >= :HOJE) OR (T.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY'))) /*CRITERIO-F(F)*/
/*ORDENACAO*/)";

// How the update object writes a column: in the insert (I), the update (U) or both, and whether
// it is cut to the day or stored as 0 when empty.
enum Escrita : unsigned { I = 1, U = 2, IU = 3 };
// Valor writes the bare parameter, Dia drops the time of day and ZeroSeVazio stores 0 in place of
// NULL. Gravado turns each into its SQL text.
enum class Forma { Valor, Dia, ZeroSeVazio };

// One row of the table that both statements are built from.
struct Coluna
{
    // Serves twice: as the column name and, behind a colon, as the parameter name. The two have to
    // stay the same word.
    const char* nome;
    unsigned escrita;
    Forma forma = Forma::Valor;
};

// The single place that decides which columns of a title are written; apart from the key and
// MANUAL, a column not listed here is in neither statement. A new row with IU changes the insert
// and the update together. The order only sets the order of the text, since names and values are
// added in pairs.
const Coluna kColunas[] = {
    {"SEQUENCIAL_COBRANCA", IU},
    {"SEQUENCIAL_NOTA_SAIDA", IU},
    {"SEQUENCIAL_TRANSPORTADORA", IU},
    {"CODIGO_EMPENHO", IU},
    {"CODIGO_CLIENTE", IU},
    {"SEQUENCIAL_ESPECIE_TITULO", IU},
    {"CODIGO_TIPO_BAIXA", IU},
    {"CODIGO_REPRESENTANTE", IU},
    {"CODIGO_EMPRESA", IU},
    {"SEQUENCIAL_TITULO_ANTERIOR", IU},
    {"SEQUENCIAL_BORDERO", IU},
    {"DATA_EMISSAO", IU, Forma::Dia},
    {"DATA_VENCIMENTO_ORIGINAL", IU, Forma::Dia},
    {"DATA_VENCIMENTO", IU, Forma::Dia},
    {"VALOR", IU, Forma::ZeroSeVazio},
    {"NUMERO_TITULO", IU},
    {"MULTA", IU, Forma::ZeroSeVazio},
    {"MORA_DIARIA", IU, Forma::ZeroSeVazio},
    {"DESCONTO", IU, Forma::ZeroSeVazio},
    {"DATA_DESCONTO", IU, Forma::Dia},
    {"VALOR_RECEBIDO", IU, Forma::ZeroSeVazio},
    {"ORIGEM", IU},
    {"JUSTIFICATIVA", IU},
    {"USUARIO_BAIXA", IU},
    {"COMISSAO", IU, Forma::ZeroSeVazio},
    {"TERMO_RESPONSABILIDADE", IU, Forma::ZeroSeVazio},
    {"USUARIO_REABERTURA", IU},
    {"DATA_REABERTURA", IU},
    {"DATA_COMISSAO", IU},
    {"DESPESAS", IU, Forma::ZeroSeVazio},
    {"NUMERO_COBRANCA", IU, Forma::ZeroSeVazio},
    {"NUMERO_RECNO_DATAFLEX", IU},
    {"CODIGO_REPRESENTANTE_BAIXA", IU},
    {"SEQUENCIAL_AD", IU},
    {"CODIGO_INDICE", IU},
    {"CODIGO_BANCO", IU},
    {"DATA_LUCRO_PERDA", IU, Forma::Dia},
    {"CODIGO_INDICE_LUCRO_PERDA", IU},
    {"VALOR_LUCRO_PERDA", IU, Forma::ZeroSeVazio},
    {"ID_ESPECIE_COBRANCA", IU},
    {"CODIGO_EMPRESA_LOCAL", IU},
    {"OBSERVACAO", IU},
    {"CODIGO_CLIENTE_EMITENTE", IU},
    {"CODIGO_CEDENTE", IU},
    {"CODIGO_OBJETO_CUSTO", IU},
    {"SEQUENCIAL_CONTA_CORRENTE", IU},
    {"SEQ_CONTA_CORRESPONDENTE", IU},
    {"BANCO_CORRESPONDENTE", IU},
    {"DATA_FECHAMENTO_CAMBIO", IU},
    {"VALOR_FECHAMENTO_CAMBIO", IU, Forma::ZeroSeVazio},
    // Written by the insert only.
    {"DATA_BAIXA", I},
    {"ABATIMENTO", I, Forma::ZeroSeVazio},
    {"ID_CONTRATO", I},
    {"SEQUENCIAL_ROMANEIO", I},
};

// Builds the value side of one column. For example, DATA_EMISSAO gives TRUNC(:DATA_EMISSAO), so
// 14:30 on a day is stored as that day's midnight; MULTA gives NVL(:MULTA, 0), so an empty fine is
// stored as 0; NUMERO_TITULO gives :NUMERO_TITULO and an empty value stays NULL.
QString Gravado(const Coluna& c)
{
    const QString p = QLatin1Char(':') + QLatin1String(c.nome);
    switch (c.forma) {
    case Forma::Dia:
        return QStringLiteral("TRUNC(%1)").arg(p);
    case Forma::ZeroSeVazio:
        return QStringLiteral("NVL(%1, 0)").arg(p);
    case Forma::Valor:
        break;
    }
    return p;
}

// Grows two lists in step, names and values, and joins each with commas. An entry added to one
// list needs its partner at the same position in the other, or values would land in the wrong
// columns. The key is taken from CHAVE, the alias the list's query gives it, so it must hold the
// new key when the insert runs.
QString SqlInsere()
{
    QStringList colunas{QStringLiteral("SEQUENCIAL_TITULO_RECEBER")};
    QStringList valores{QStringLiteral(":CHAVE")};
    for (const Coluna& c : kColunas)
        if (c.escrita & I) {
            colunas << QLatin1String(c.nome);
            valores << Gravado(c);
        }
    // A title typed by hand ("Diversos") is a manual one.
    colunas << QStringLiteral("MANUAL");
    // ORIGEM 'D' gives 1; another origin, or none, gives 0. A reopened title is given origin 'D'
    // and so counts as manual too. The update does not touch MANUAL, so changing ORIGEM later
    // leaves it as inserted.
    valores << QStringLiteral("DECODE(:ORIGEM, 'D', 1, 0)");
    return QStringLiteral("INSERT INTO TARVO_FIN.TITULO_RECEBER (%1)\nVALUES (%2)")
        .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

// Sets every column marked U, whether or not it was edited, and finds the row by key alone. The
// I-only columns at the end of the table, such as DATA_BAIXA and ABATIMENTO, keep their stored
// values when a title is altered.
QString SqlAltera()
{
    QStringList sets;
    for (const Coluna& c : kColunas)
        if (c.escrita & U)
            sets << QLatin1String(c.nome) + QStringLiteral(" = ") + Gravado(c);
    return QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET %1\n WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE")
        .arg(sets.join(QStringLiteral(", ")));
}

} // namespace

// Builds the buttons, queries, update statements and data sources, and opens nothing. The order
// matters: a query gets its SQL before its parameters are set by name, and the search and report
// parts are built last, when the queries and data sources exist. Values that depend on the session
// are left to FormCreate.
TF_Titulo_Receber_Novo::TF_Titulo_Receber_Novo(QWidget* owner) : TF_EntryGrid2(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo"));
    SetCaption(QStringLiteral("Títulos a Receber"));
    resize(1180, 600);

    // Makes one flat button on the toolbar; the caller sets the click handler.
    auto botao = [this](const char* nome, const QString& caption, const QString& hint) {
        auto* b = new ui::SpeedButton(ToolBar1, QString::fromLatin1(nome), caption, hint);
        b->SetFlat(true);
        return b;
    };
    b_reabertura = botao("b_reabertura", QStringLiteral("&Reabertura"), QStringLiteral("Reabre o título"));
    // Starts hidden and disabled, so code that offers the reopening has to turn on both.
    b_reabertura->SetVisible(false);
    b_reabertura->SetEnabled(false);
    b_reabertura->OnClick = [this] { b_reaberturaClick(); };
    b_exportar = botao("b_exportar", QStringLiteral("E&xportar"), QStringLiteral("Exporta os títulos"));
    b_Boleto = botao("b_Boleto", QStringLiteral("&Boleto"), QStringLiteral("Imprime os boletos dos títulos marcados"));
    b_Boleto->OnClick = [this] { b_BoletoClick(); };
    // The popup entry and the toolbar button run the same handler, so a change to the export
    // reaches both.
    Exportar1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Exportar1"), QStringLiteral("Exportar"));
    b_exportar->OnClick = [this] { b_exportarClick(); };
    Exportar1->OnClick = [this] { b_exportarClick(); };

    Q_Titulo_Receber = new db::Query(this);
    Q_Titulo_Receber->setObjectName(QStringLiteral("Q_Titulo_Receber"));
    AddComponent(Q_Titulo_Receber, ui::ComponentKind::Query);
    // The placeholders are filled before the text is assigned, so the query does not see an
    // unfinished statement. The text put in for ##MOEDAS## must bring the alias CFG, because the
    // converted value and the INAC join read CFG.MOEDA_NACIONAL. Two columns in numbers: with
    // VALOR 1000 and VALOR_RECEBIDO 300, VALOR_LIQUIDO is 700; and when the index value for :HOJE
    // is 0, COTACAO_HOJE takes the value of the day before.
    Q_Titulo_Receber->SQL = QString::fromUtf8(kSqlTituloReceber)
                                .replace(QStringLiteral("##VALORES##"), receivables::SqlValoresTitulo())
                                .replace(QStringLiteral("##MOEDAS##"), receivables::SqlMoedasConfiguracao());
    Upd_Titulo_Receber = new db::UpdateSql(this);
    Upd_Titulo_Receber->setObjectName(QStringLiteral("Upd_Titulo_Receber"));
    // The list's select joins many tables, so its rows are written through these three statements,
    // which name TITULO_RECEBER alone. Columns that come from the joins, such as a client's name,
    // are shown but not saved.
    Upd_Titulo_Receber->InsertSQL = SqlInsere();
    Upd_Titulo_Receber->ModifySQL = SqlAltera();
    Upd_Titulo_Receber->DeleteSQL =
        QStringLiteral("DELETE FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE");
    Q_Titulo_Receber->CachedUpdates = true;
    Q_Titulo_Receber->UpdateObject = Upd_Titulo_Receber;
    // The hooks are in place before anything can open or edit the query, so the first search
    // already passes through them. They also run for rows changed by the detail window, which
    // works on this same query.
    Q_Titulo_Receber->BeforeOpen = [this](db::Query&) { Q_Titulo_ReceberBeforeOpen(); };
    Q_Titulo_Receber->AfterOpen = [this](db::Query&) { Q_Titulo_ReceberAfterOpen(); };
    Q_Titulo_Receber->AfterInsert = [this](db::Query& q) { Q_Titulo_ReceberAfterInsert(q); };
    Q_Titulo_Receber->BeforePost = [this](db::Query& q) { Q_Titulo_ReceberBeforePost(q); };
    Q_Titulo_Receber->AfterEdit = [this](db::Query& q) { Q_Titulo_ReceberAfterEdit(q); };
    Q_Titulo_Receber->AfterPost = [this](db::Query& q) { Q_Titulo_ReceberAfterPost(q); };
    DS_Titulo_Receber = new db::DataSource(this);
    DS_Titulo_Receber->setObjectName(QStringLiteral("DS_Titulo_Receber"));
    DS_Titulo_Receber->SetDataSet(Q_Titulo_Receber);
    // The parameters' start values: every situation, no key. The company is the session's, so
    // that a caller opening the list without choosing one sees its own company's titles.
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        Q_Titulo_Receber->ParamByName(QLatin1String(p))->Value = QStringLiteral("S");
    Q_Titulo_Receber->ParamByName(QStringLiteral("CHAVE"))->Value = 0;

    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    AddComponent(Q_Empresa, ui::ComponentKind::Query);
    // Offers the companies the user may see plus a made-up row with code 0 for all of them. The
    // '09' mask pads to two digits and leaves a place for the sign, so code 3 shows as "( 03) "
    // before the name. Sorting is by the second column, the text, so the place of the '<Todas>'
    // row depends on how the database orders '<' against '('; select it by its code, not by
    // position.
    Q_Empresa->SQL = QStringLiteral(R"(SELECT /*PRG #4049*/ E.CODIGO_EMPRESA,
       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM TARVO_FIS.EMPRESA E
 WHERE TARVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
UNION ALL
SELECT 0, '<Todas>' FROM DUAL
 ORDER BY 2)");
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->setObjectName(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa);

    CriaPesquisa();
    CriaRelatorios();
}

TF_Titulo_Receber_Novo::~TF_Titulo_Receber_Novo() = default;

// Resets the state a caller may set afterwards, creates the detail window, opens the company list
// and clears the instalment list. Values given to these fields or to EMPRESA before this runs are
// overwritten, so callers set theirs after it.
void TF_Titulo_Receber_Novo::FormCreate()
{
    TF_EntryGrid2::FormCreate();
    cte = false;
    id_cte = 0;
    ConsultaParametrosCobranca = false;
    id_adiantamento_fornecedor = 0;
    telaAdiantamentoFornecedor = 0;
    vSeqPedido = 0;
    vSeqNotaSaida = 0;
    Q_Titulo_Receber->ParamByName(QStringLiteral("EMPRESA"))->Value = RetornaEmpresa().toInt();
    // The detail window gets the list's own data source, not a copy, so both show and edit the
    // same current row. The link must be made before any button hands a title over.
    ui::CreateForm(F_Titulo_Receber_Novo_Detalhe, this);
    F_Titulo_Receber_Novo_Detalhe->DS_Titulo_Receber = DS_Titulo_Receber;
    MainTable = Q_Titulo_Receber;
    // Keeps the statement as built, with every criterion and marker still in it, before a search
    // has changed the text.
    sql_anterior = Q_Titulo_Receber->SQL.Text();
    Q_Empresa->Open();
    // Key 0 is the '<Todas>' row. The combo's key and the query's current row are set together so
    // that they agree; the query has to be open for the row to be found.
    DBLookupComboBox1->SetKeyValue(0);
    Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), 0);
    // Empties the list of instalment titles at the start of the window's life. FormDestroy relates
    // whatever it holds to the outgoing note, so keys left from an earlier use would be tied to
    // the wrong note.
    LimpaClausulaIn(kListaParcelas);
    // The unified chart of accounts names the cost head after the ledger account.
    plano_contas_unificado = BuscaValorConfig(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
}

// Clears the selection flag and the remembered ordering before the search runs, so the first
// result does not start from those of an earlier showing. The search comes before the base class's
// own show step, and the search controls are put back to their first choices after it.
void TF_Titulo_Receber_Novo::FormShow()
{
    vSelecao = false;
    OrdenacaoCxGrid.clear();
    B_PesquisaClick();
    TF_EntryGrid2::FormShow();
    ComboBox1->SetItemIndex(0);
    ComboBox1Change();
    // Chosen by its text, so the items may change order; if the text were renamed in the list but
    // not here, indexOf would give -1 and the operator would not be preselected.
    ComboBox2->SetItemIndex(ComboBox2->Items().indexOf(QStringLiteral("Contendo")));
    consulta = false;
    // The lookup can come back null when the grid has no such column, and then there is no title
    // to change. The title is set at each show, from the setting read in FormCreate.
    if (ui::Column* empenho = view_TituloReceber->ColumnByField(QStringLiteral("CODIGO_EMPENHO")))
        empenho->SetTitle(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    SetWindowState(ui::WindowState::wsMaximized);
}

// The last chance to tie the titles made here to their outgoing note. FormCreate sets
// vSeqNotaSaida to 0, so this happens only when the list was opened for a note and given its key
// afterwards. For an ordinary opening the step is skipped.
void TF_Titulo_Receber_Novo::FormDestroy()
{
    TF_EntryGrid2::FormDestroy();
    if (vSeqNotaSaida > 0)
        RelacionaTitulosNota(vSeqNotaSaida, vSeqPedido, kListaParcelas);
    // The window may already be gone by now, hence the test before freeing it.
    if (F_Titulo_Receber_Novo_Detalhe)
        F_Titulo_Receber_Novo_Detalhe->Free();
}

// Needs no current row, so unlike the alter and delete buttons it does not check for an empty
// list. Splitting into instalments is enabled here and disabled in B_AlteraClick; the detail
// window is reused between calls, so each path has to set the button itself.
void TF_Titulo_Receber_Novo::B_NovoClick()
{
    F_Titulo_Receber_Novo_Detalhe->b_parcela->SetEnabled(true);
    F_Titulo_Receber_Novo_Detalhe->NovoRegistro(*Q_Titulo_Receber);
}

void TF_Titulo_Receber_Novo::B_AlteraClick()
{
    TF_EntryGrid2::B_AlteraClick();
    // With a closed or empty query there is no current title to hand over, so the click ends here,
    // after the base class's part.
    if (!Q_Titulo_Receber->Active() || Q_Titulo_Receber->IsEmpty())
        return;
    F_Titulo_Receber_Novo_Detalhe->b_parcela->SetEnabled(false);
    F_Titulo_Receber_Novo_Detalhe->AlteraRegistro(*Q_Titulo_Receber);
}

void TF_Titulo_Receber_Novo::B_ExcluiClick()
{
    TF_EntryGrid2::B_ExcluiClick();
    // Same guard as for altering: the deletion acts on the current row and needs one. The detail
    // window carries it out.
    if (!Q_Titulo_Receber->Active() || Q_Titulo_Receber->IsEmpty())
        return;
    F_Titulo_Receber_Novo_Detalhe->ExcluiRegistro(*Q_Titulo_Receber);
}

// Lets a caller preset company, title key and situations. The one situacoes value goes into all
// three situation parameters, so "S" asks for open, settled and overdue alike. The query is left
// closed: the new values show at its next opening, such as the search in FormShow. Call it after
// FormCreate, which writes EMPRESA itself.
void TF_Titulo_Receber_Novo::Parametros(const QVariant& empresa, const QVariant& chave, const QString& situacoes)
{
    Q_Titulo_Receber->Close();
    Q_Titulo_Receber->ParamByName(QStringLiteral("EMPRESA"))->Value = empresa;
    Q_Titulo_Receber->ParamByName(QStringLiteral("CHAVE"))->Value = chave;
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        Q_Titulo_Receber->ParamByName(QLatin1String(p))->Value = situacoes;
}

// Ties each title in the given list to the note, updating a relation that exists and inserting one
// that does not, so a second call with the same arguments adds no duplicates. That matters for the
// list too, where two relation rows with a note would show the title twice. Keys in the list with
// no title in TITULO_RECEBER, such as an instalment that was not saved, drop out in the join. A
// note of zero or less does nothing.
void TF_Titulo_Receber_Novo::RelacionaTitulosNota(double notaSaida, double pedido, int chaveLista)
{
    if (notaSaida <= 0)
        return;
    // One block, no commit of its own: it runs under the connection's own commit.
    db::Query bloco;
    bloco.SQL = QStringLiteral(R"(BEGIN
  FOR R IN (SELECT T.SEQUENCIAL_TITULO_RECEBER
              FROM TARVO.CLAUSULA_IN CI
              JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = CI.NUMERO
             WHERE CI.CHAVE = :chave) LOOP
    UPDATE TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER
       SET SEQUENCIAL_PEDIDO = DECODE(:sequencial_pedido, 0, NULL, :sequencial_pedido)
     WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
       AND SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER;
    IF SQL%ROWCOUNT = 0 THEN
      INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER,
        SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA)
      VALUES (TARVO_FIN.SQ_RELACIONAMENTO_TITULO_RECEB.NEXTVAL, R.SEQUENCIAL_TITULO_RECEBER,
        DECODE(:sequencial_pedido, 0, NULL, :sequencial_pedido), :sequencial_nota_saida);
    END IF;
  END LOOP;
END;)");
    bloco.ParamByName(QStringLiteral("chave"))->Value = chaveLista;
    // An order of 0 means none and is stored as NULL, while 57 is stored as 57. On an existing
    // relation, 0 therefore clears the order, and with it the link through which the list finds
    // the invoice and sales order numbers.
    bloco.ParamByName(QStringLiteral("sequencial_pedido"))->Value = pedido;
    bloco.ParamByName(QStringLiteral("sequencial_nota_saida"))->Value = notaSaida;
    bloco.ExecSQL();
}

// Reopens a title by leaving the old one untouched and starting a new row that copies its data and
// points back to it. The old values are read from the table by a separate query, because after
// Insert the list's current row is the new one. The settlement date and the received value are not
// in that select, so they are not carried over.
void TF_Titulo_Receber_Novo::b_reaberturaClick()
{
    const int usuario = RetornaCodigoUsuario();
    // The species code is not read from the title table here; it is passed in from the list and
    // returned as a column, so the copy loop can treat it like the others.
    std::unique_ptr<db::Query> antigo = ConsultaComParametros(
        QStringLiteral(R"(SELECT /*PRG #4049*/ numero_titulo, codigo_cliente, codigo_empenho, data_vencimento,
       data_vencimento_original, valor, multa, mora_diaria, desconto, data_desconto, abatimento, despesas,
       numero_titulo_banco, codigo_empresa_origem, codigo_representante, comissao, termo_responsabilidade,
       sequencial_especie_titulo, :codigo_especie codigo_especie
  FROM TARVO_FIN.TITULO_RECEBER
 WHERE sequencial_titulo_receber = :chave)"),
        {{QStringLiteral("codigo_especie"), Q_Titulo_Receber->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->Value()},
         {QStringLiteral("chave"), Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE"))->Value()}});
    // The title may have been deleted since the list was loaded. Leaving before Insert avoids a
    // half-filled new row.
    if (antigo->IsEmpty())
        return;
    // Must be read before Insert; afterwards CHAVE belongs to the new row.
    const QVariant chaveAntiga = Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE"))->Value();
    db::Query& q = *Q_Titulo_Receber;
    // Insert fires the AfterInsert handler first, so the assignments below win over any defaults
    // it sets in the same fields.
    q.Insert();
    auto copia = [&](const char* campo) {
        q.FieldByName(QLatin1String(campo))->Value = antigo->FieldByName(QLatin1String(campo))->Value();
    };
    // Title 1234 becomes 1234-1, and reopening that one gives 1234-1-1.
    q.FieldByName(QStringLiteral("NUMERO_TITULO"))->Value =
        antigo->FieldByName(QStringLiteral("numero_titulo"))->AsString + QStringLiteral("-1");
    // The names must appear both in the select above and as fields of the list's query, since
    // copia looks each one up on both sides.
    for (const char* campo : {"codigo_especie", "sequencial_especie_titulo", "codigo_cliente", "codigo_empenho",
                              "data_vencimento", "data_vencimento_original", "valor", "multa", "mora_diaria",
                              "desconto", "abatimento", "despesas", "numero_titulo_banco", "codigo_empresa_origem",
                              "codigo_representante", "comissao", "termo_responsabilidade"})
        copia(campo);
    // Copied only when set, so an empty discount date does not overwrite what the new row already
    // has in that field.
    if (!antigo->FieldByName(QStringLiteral("data_desconto"))->IsNull())
        copia("data_desconto");
    // An empty QTime beside a valid date means midnight. The insert writes DATA_REABERTURA without
    // TRUNC, so this is what keeps the time of day out of it.
    const QDateTime hoje(QDate::currentDate(), QTime());
    q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_ANTERIOR"))->Value = chaveAntiga;
    q.FieldByName(QStringLiteral("DATA_REABERTURA"))->Value = hoje;
    q.FieldByName(QStringLiteral("DATA_EMISSAO"))->Value = hoje;
    // Makes the insert mark the new title as manual.
    q.FieldByName(QStringLiteral("ORIGEM"))->Value = QStringLiteral("D");
    q.FieldByName(QStringLiteral("USUARIO_REABERTURA"))->Value = usuario;
    // The new title belongs to the session's company, which need not be the old title's.
    q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value = RetornaEmpresa();
    // Nothing is posted here. The row goes to the detail window still in insert state, so the user
    // can finish the new title there.
    F_Titulo_Receber_Novo_Detalhe->AlteraRegistro(q);
}
