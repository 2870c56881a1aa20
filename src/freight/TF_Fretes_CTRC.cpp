// The freight-bill list: its query and the bill's statements, the filter by company, period and
// situation, the buttons by the current bill, and delete, cancel and back to pending.
#include "freight/TF_Fretes_CTRC.h"

#include "framework/RotinasBanco.h"
#include "freight/TF_Fretes_CTRC_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QColor>

#include <memory>

// Lists one company's freight bills for a period and set of situations, and runs delete, cancel
// and return-to-pending on the chosen ones. FormShow fills the filter, then AbreParametros loads
// the company's settings and FiltrarTipo reruns the query; the settings come first because the
// button state is worked out from them. Each move to another bill gathers its state into an
// EstadoFrete, which BotoesDoFrete turns into button states. Deletes go through the list query's
// cached updates in one transaction, while cancel and return-to-pending call the database package
// bill by bill through PorFrete, which reloads the list at the end. Inserting and editing are
// handed to the detail window, working on the same query.
QPointer<TF_Fretes_CTRC> F_Fretes_CTRC;

namespace {

// The joins to sender, recipient, cargo nature and the collection and delivery cities are inner,
// so a bill without a match in one of them does not appear; the other parties are left joins and
// may be empty. Both ends of the period are inclusive by day: a bill issued at 17:00 on the final
// date is truncated to that date and still matches. An empty date makes BETWEEN unknown, so no row
// comes back. The shipping list comes from the outgoing invoice first and from the bill itself
// when the invoice has none.
const char* const kSqlFretes = R"(SELECT/*PRG# 5128*/ * FROM(
SELECT F.ID_FRETE_CTRC, F.CODIGO_EMPRESA, F.NUMERO_CTRC, F.SERIE, F.DATA_EMISSAO, F.SITUACAO,
       F.LIBERADO, F.SITUACAO_CTE, F.TIPO_CONHECIMENTO, F.ALTERADO, F.USUARIO_ALTERACAO, F.DATA_INCLUSAO,
       F.USUARIO_INCLUSAO, F.USUARIO_CANCELAMENTO,
       F.ID_ENTIDADE_REMETENTE, F.PROPRIEDADE_RURAL_REMETENTE, F.ID_PROPRIEDADE_REMETENTE,
       F.ID_ENTIDADE_DESTINATARIO, F.PROPRIEDADE_RURAL_DESTINATARIO, F.ID_PROPRIEDADE_DESTINATARIO,
       F.ENDERECO_DESTINATARIO, F.CIDADE_DESTINATARIO, F.UF_DESTINATARIO,
       F.ID_ENTIDADE_CONSIGNATARIO, F.ENDERECO_CONSIGNATARIO, F.CIDADE_CONSIGNATARIO, F.UF_CONSIGNATARIO,
       F.QUEMPAGA, F.ID_CIDADE_COLETA, F.ID_CIDADE_ENTREGA,
       F.ID_NATUREZA_CARGA, F.QTDE_VOLUMES, F.ESPECIE, F.PESO_FATURA, F.M3_LITROS, F.TOTAL_FATURA, F.UNIDADE_MEDIDA,
       F.SEQUENCIAL_NOTA_SAIDA, NVL(F.NOTA_SAIDA_TRANSPORTADA, NVL(N.NOTA_SAIDA, 0)) NOTA_SAIDA_TRANSPORTADA,
       F.NOTA_PROPRIA, F.SERIE_NF_TRANSPORTADA, F.EMISSAO_NF_TRANSPORTADA, F.TOTAL_NF_TRANSPORTADA,
       F.MODELO_NF_TRANSPORTADA, F.SEQUENCIAL_NOTA_ENTRADA, F.SEQUENCIAL_NOTA_SAIDA_FRETE,
       F.CODIGO_VEICULO, F.MARCA_VEICULO, F.PLACA, F.PLACA_CARRETA,
       NVL(F.UF_PLACA, TARVO_FRO.PKG_EQUIPAMENTO.UF_PLACA(F.PLACA)) UF_PLACA_V, F.ID_CIDADE_PLACA,
       F.TRANSPORTADORA, F.CODIGO_MOTORISTA, F.TIPO_VIAGEM, F.ID_VIAGEM_TRANSPORTADORA, F.DATA_RETORNO,
       F.DATA_PREVISAO_ENTREGA,
       F.ID_PRECO_FRETE, F.TIPO_PRECO, F.PESO_FRETE, ROUND(F.VALOR_SUBTOTAL, 2) VALOR_SUBTOTAL, F.VALOR_SEC_CAT,
       F.VALOR_DESPESAS, F.VALOR_PEDAGIO, F.VALOR_OUTROS, ROUND(F.BASE_CALCULO, 2) BASE_CALCULO, F.ALIQUOTA,
       F.VALOR_ICMS, ROUND(F.VALOR_TOTAL, 2) VALOR_TOTAL, F.ALIQUOTA_REDUCAO, F.SITUACAO_TRIBUTACAO_ICMS,
       CASE WHEN F.CODIGO_NATUREZA_OPERACAO = TRUNC(F.CODIGO_NATUREZA_OPERACAO)
            THEN TO_CHAR(F.CODIGO_NATUREZA_OPERACAO, 'FM0000')
            ELSE TO_CHAR(F.CODIGO_NATUREZA_OPERACAO, 'FM0000.0') END CODIGO_NATUREZA_OPERACAO,
       F.TIPO_FRETE, F.CODIGO_FRETE, F.EMPRESA_ORIGEM_FRETE, F.TIPO_SERVICO,
       F.NUMERO_RNTRC, F.SEGURADORA, F.NUMERO_APOLICE, F.AVERBACAO, F.RESPONSAVEL_SEGURO, F.OBSERVACAO,
       F.NOTAS_MANIFESTO,
       R.NOME NOME_REMETENTE, R.ENDERECO || ' ' || R.NUMERO END_REMETENTE, R.CIDADE CID_REMETENTE,
       R.UF UF_REMETENTE, R.CPF_CNPJ CPF_CNPJ_REMETENTE, R.RG_INSCRICAO RG_INSC_REMETENTE,
       D.NOME NOME_DESTINATARIO, D.ENDERECO || ' ' || D.NUMERO END_DESTIN, D.CIDADE CID_DESTIN, D.UF UF_DESTIN,
       D.CPF_CNPJ CPF_CNPJ_DESTINATARIO, D.RG_INSCRICAO RG_INSC_DESTINATARIO,
       C.NOME NOME_CONSIGNATARIO, C.CPF_CNPJ CPF_CNPJ_CONSIGNATARIO, C.RG_INSCRICAO RG_INSC_CONSIGNATARIO,
       CC.DESCRICAO CIDADE_COLETA, CC.UF UF_COLETA, CE.DESCRICAO CIDADE_ENTREGA, CE.UF UF_ENTREGA,
       CP.DESCRICAO CIDADE_PLACA, CP.UF UF_PLACA, NC.DESCRICAO DESCRICAO_NATUREZA,
       ST.DESCRICAO DESCRICAO_SITUACAO_TRIBUTARIA,
       N.CODIGO_EMPRESA EMPRESA_NOTA, N.NOTA_SAIDA, NVL(N.SEQUENCIAL_ROMANEIO, F.SEQUENCIAL_ROMANEIO) SEQUENCIAL_ROMANEIO,
       T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA, T.ENDERECO ENDERECO_TRANSPORTADORA,
       T.CIDADE CIDADE_TRANSPORTADORA, T.CNPJ CGC_TRANSPORTADORA, T.TELEFONE TELEFONE_TRANSPORTADORA,
       M.NOME NOME_MOTORISTA, M.CNH CNH_MOTORISTA, EM.CPF_CNPJ CPF_MOTORISTA, EM.RG_INSCRICAO RG_MOTORISTA,
       EM.FONE FONE_MOTORISTA,
       CASE WHEN V.CODIGO_EQUIPAMENTO IS NOT NULL
            THEN SUBSTR(TARVO_FRO.DESCRICAO_EQUIPAMENTO(V.CODIGO_EQUIPAMENTO), 1, 30) END DESCRICAO_VEICULO,
       DECODE(F.QUEMPAGA, 0, 'Pago', 1, 'A Pagar', 3, 'Pago por') PAGO_PAGAR,
       DECODE(F.UNIDADE_MEDIDA, 0, 'M3', 1, 'KG', 2, 'TON', 3, 'UNIDADE', 4, 'LITROS') DESCRICAO_UNIDADE
  FROM TARVO_PEC.FRETE_CTRC F
  JOIN TARVO_VEN.ENTIDADE R ON R.ID_ENTIDADE = F.ID_ENTIDADE_REMETENTE
  JOIN TARVO_VEN.ENTIDADE D ON D.ID_ENTIDADE = F.ID_ENTIDADE_DESTINATARIO
  JOIN TARVO_PEC.NATUREZA_CARGA NC ON NC.ID_NATUREZA_CARGA = F.ID_NATUREZA_CARGA
  JOIN TARVO_FIN.CIDADE CC ON CC.ID_CIDADE = F.ID_CIDADE_COLETA
  JOIN TARVO_FIN.CIDADE CE ON CE.ID_CIDADE = F.ID_CIDADE_ENTREGA
  LEFT JOIN TARVO_VEN.ENTIDADE C ON C.ID_ENTIDADE = F.ID_ENTIDADE_CONSIGNATARIO
  LEFT JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = F.SEQUENCIAL_NOTA_SAIDA
  LEFT JOIN TARVO_FIN.CIDADE CP ON CP.ID_CIDADE = F.ID_CIDADE_PLACA
  LEFT JOIN TARVO_FIS.SITUACAO_TRIBUTARIA ST ON ST.CODIGO_SITUACAO_TRIBUTARIA = F.SITUACAO_TRIBUTACAO_ICMS
  LEFT JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = F.TRANSPORTADORA
  LEFT JOIN TARVO_RH.FUNCIONARIO M ON M.CODIGO_FUNCIONARIO = F.CODIGO_MOTORISTA
  LEFT JOIN TARVO_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = M.ID_ENTIDADE
  LEFT JOIN TARVO_FRO.EQUIPAMENTO V ON V.CODIGO_EQUIPAMENTO = F.CODIGO_VEICULO
 WHERE F.CODIGO_EMPRESA = :EMPRESA
   AND F.SITUACAO IN (:PENDENTES, :IMPRESSOS, :CANCELADOS)
   AND TRUNC(F.DATA_EMISSAO) BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL)
 ORDER BY F.NUMERO_CTRC, F.DATA_EMISSAO
)


)";

// A column of the bill's statements: the value the insert and the update write.
struct ColunaFrete
{
    // Serves both as the column name in FRETE_CTRC and, apart from UF_PLACA, as the name of the
    // parameter, so it must also be the name of a field in the list query.
    const char* nome;
    bool zeroSeVazio = false; // on insert; on update only CODIGO_FRETE keeps it
    // False for columns that are written once on insert; SqlAlteracao leaves them out of its SET
    // list.
    bool naAlteracao = true;
};

// The bill's columns in the statements' order. UF_PLACA travels as UF_PLACA_V.
const ColunaFrete kColunas[] = {
    {"ID_FRETE_CTRC", false, false}, {"CODIGO_EMPRESA"}, {"NUMERO_CTRC"}, {"SERIE"}, {"DATA_EMISSAO"},
    {"LIBERADO", false, false}, {"SITUACAO_CTE"}, {"TIPO_CONHECIMENTO"},
    // Written by the cancel in the database: an edit of the bill leaves it as it stands.
    {"USUARIO_CANCELAMENTO", false, false},
    {"ID_ENTIDADE_REMETENTE"}, {"PROPRIEDADE_RURAL_REMETENTE", true}, {"ID_PROPRIEDADE_REMETENTE"},
    {"ID_ENTIDADE_DESTINATARIO"}, {"PROPRIEDADE_RURAL_DESTINATARIO", true}, {"ID_PROPRIEDADE_DESTINATARIO"},
    {"ENDERECO_DESTINATARIO"}, {"CIDADE_DESTINATARIO"}, {"UF_DESTINATARIO"}, {"ID_ENTIDADE_CONSIGNATARIO"},
    {"ENDERECO_CONSIGNATARIO"}, {"CIDADE_CONSIGNATARIO"}, {"UF_CONSIGNATARIO"}, {"QUEMPAGA"}, {"ID_CIDADE_COLETA"},
    {"ID_CIDADE_ENTREGA"}, {"ID_NATUREZA_CARGA"}, {"QTDE_VOLUMES"}, {"ESPECIE"}, {"PESO_FATURA"}, {"M3_LITROS"},
    {"TOTAL_FATURA"}, {"UNIDADE_MEDIDA"}, {"SEQUENCIAL_NOTA_SAIDA"}, {"NOTA_SAIDA_TRANSPORTADA"}, {"NOTA_PROPRIA"},
    {"SERIE_NF_TRANSPORTADA"}, {"EMISSAO_NF_TRANSPORTADA"}, {"TOTAL_NF_TRANSPORTADA"}, {"MODELO_NF_TRANSPORTADA"},
    {"CODIGO_VEICULO"}, {"MARCA_VEICULO"}, {"PLACA"}, {"PLACA_CARRETA"}, {"UF_PLACA"}, {"ID_CIDADE_PLACA"},
    {"TRANSPORTADORA"}, {"CODIGO_MOTORISTA"}, {"TIPO_VIAGEM"}, {"ID_VIAGEM_TRANSPORTADORA"}, {"DATA_RETORNO"},
    {"DATA_PREVISAO_ENTREGA"}, {"ID_PRECO_FRETE"}, {"TIPO_PRECO"}, {"PESO_FRETE"}, {"VALOR_SUBTOTAL", true},
    {"VALOR_SEC_CAT", true}, {"VALOR_DESPESAS", true}, {"VALOR_PEDAGIO", true}, {"VALOR_OUTROS", true},
    {"BASE_CALCULO", true}, {"ALIQUOTA", true}, {"VALOR_ICMS", true}, {"VALOR_TOTAL", true}, {"ALIQUOTA_REDUCAO"},
    {"SITUACAO_TRIBUTACAO_ICMS"}, {"CODIGO_NATUREZA_OPERACAO"}, {"TIPO_FRETE"}, {"CODIGO_FRETE", true},
    {"EMPRESA_ORIGEM_FRETE"}, {"TIPO_SERVICO"}, {"NUMERO_RNTRC"}, {"SEGURADORA"}, {"NUMERO_APOLICE"}, {"AVERBACAO"},
    {"RESPONSAVEL_SEGURO"}, {"OBSERVACAO"},
};

// Builds the SQL expression for one column, shared by SqlInsercao and SqlAlteracao so that both
// treat a column alike except for the empty-to-zero rule. For VALOR_TOTAL the insert gets
// NVL(:VALOR_TOTAL, 0) and the update plain :VALOR_TOTAL.
QString ValorDaColuna(const ColunaFrete& c, bool insercao)
{
    const QString nome = QString::fromLatin1(c.nome);
    // The list query returns two plate states: UF_PLACA_V, the bill's own or else the one looked
    // up by plate, and UF_PLACA, which belongs to the plate's city. The column has to be written
    // from the first, so its parameter gets the other name.
    const QString parametro = QLatin1Char(':') + (nome == QLatin1String("UF_PLACA") ? QStringLiteral("UF_PLACA_V") : nome);
    // Drops the time of day, so the stored issue date is midnight of that day.
    if (nome == QLatin1String("DATA_EMISSAO"))
        return QStringLiteral("TRUNC(%1)").arg(parametro);
    // The list shows the CFOP as text with a decimal point; its integer part is stored.
    if (nome == QLatin1String("CODIGO_NATUREZA_OPERACAO"))
        return QStringLiteral("TRUNC(TO_NUMBER(%1, '9999.9'))").arg(parametro);
    // CODIGO_FRETE keeps its zero on update too; the other flagged columns may be set back to
    // empty by an edit.
    if (c.zeroSeVazio && (insercao || nome == QLatin1String("CODIGO_FRETE")))
        return QStringLiteral("NVL(%1, 0)").arg(parametro);
    return parametro;
}

// Names and values are collected in the same pass over kColunas, which keeps the two lists aligned
// position by position. SITUACAO is not among the columns, so a new bill's situation is not set by
// this statement.
QString SqlInsercao()
{
    QStringList colunas, valores;
    for (const ColunaFrete& c : kColunas) {
        colunas << QString::fromLatin1(c.nome);
        valores << ValorDaColuna(c, true);
    }
    // Both lists go in through one arg call, which fills the two places in a single pass and does
    // not search the inserted text for further markers.
    return QStringLiteral("INSERT /*PRG# 14960*/ INTO TARVO_PEC.FRETE_CTRC\n  (%1)\nVALUES\n  (%2)")
        .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

// Builds the SET list from the columns flagged for update. The row is found by the key's value as
// it was read (OLD_), and the key itself is not among the columns written.
QString SqlAlteracao()
{
    QStringList pares;
    for (const ColunaFrete& c : kColunas)
        if (c.naAlteracao)
            pares << QString::fromLatin1(c.nome) + QStringLiteral(" = ") + ValorDaColuna(c, false);
    // These two are not in kColunas because the insert does not write them; the update has to
    // carry the change mark and the user who made the change.
    pares << QStringLiteral("ALTERADO = :ALTERADO") << QStringLiteral("USUARIO_ALTERACAO = :USUARIO_ALTERACAO");
    return QStringLiteral("UPDATE /*PRG# 14960*/ TARVO_PEC.FRETE_CTRC\n   SET %1\n WHERE ID_FRETE_CTRC = :OLD_ID_FRETE_CTRC")
        .arg(pares.join(QStringLiteral(",\n       ")));
}

// A tax number without its punctuation, as the companies' and the parties' are compared.
QString SemPontuacao(const QString& coluna)
{
    // Takes out dots, slashes and hyphens, nothing else: '12.345.678/0001-90' becomes
    // '12345678000190'. Blanks stay and would make two numbers differ.
    return QStringLiteral("REPLACE(REPLACE(REPLACE(%1, '.', ''), '/', ''), '-', '')").arg(coluna);
}

// True when the payer's tax number is that of one of the group's companies. It refers to the alias
// PG, so it can be used only in a statement that includes kJoinPagador. An empty tax number equals
// nothing and therefore counts as outside the group.
QString SqlPagadorColigado()
{
    return QStringLiteral("EXISTS (SELECT 1 FROM TARVO_FIS.EMPRESA E WHERE %1 = %2)")
        .arg(SemPontuacao(QStringLiteral("E.CGC")), SemPontuacao(QStringLiteral("PG.CPF_CNPJ")));
}

// Brings in the paying party as PG and the company's settings as P, and expects the bill under the
// alias F. QUEMPAGA 0 makes the sender the payer; any other value, empty included, makes it the
// recipient. Both joins are inner, so a bill whose company has no settings row yields nothing in
// the checks built on this.
const char* const kJoinPagador = R"(  JOIN TARVO_VEN.ENTIDADE PG
    ON PG.ID_ENTIDADE = CASE WHEN F.QUEMPAGA = 0 THEN F.ID_ENTIDADE_REMETENTE ELSE F.ID_ENTIDADE_DESTINATARIO END
  JOIN TARVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = F.CODIGO_EMPRESA
)";

} // namespace

// Works out the button states from plain values without touching a control or the database;
// Q_FretesAfterScroll gathers the input and applies the result. Three cases are told apart: a
// company without electronic bills, one with them outside production, and one in production.
EstadoBotoesFrete BotoesDoFrete(const EstadoFrete& frete)
{
    EstadoBotoesFrete b;
    // Print and view start from their present state, because some branches leave them alone: in
    // production print keeps it, and outside production with electronic bills view does. The
    // caller must therefore pass the controls' real state.
    b.imprime = frete.imprimeAntes;
    b.visualiza = frete.visualizaAntes;
    const QString& s = frete.situacao;
    const bool pendente = s == QLatin1String("P");
    const bool impresso = s == QLatin1String("I");
    // Delete needs the user's right as well as a pending bill.
    b.exclui = pendente && !frete.semDireitoExcluir;
    // The caption names the step the button would take next: a bill not yet released can be
    // released for issue, a released one for changes. The enabled state set here holds only for
    // companies without electronic bills, since the branch for the others turns the button on
    // regardless.
    if (frete.liberado != 1) {
        b.captionLiberaEmissao = QStringLiteral("Libera&r p/ Emissão");
        b.liberaEmissao = true;
    } else {
        b.captionLiberaEmissao = QStringLiteral("Libera&r p/ Alteração");
        b.liberaEmissao = frete.situacaoCte == QLatin1String("D");
    }
    // The rules by situation, shared by two of the three cases. A printed bill 'I' gets cancel,
    // both manifest buttons and the return to pending, but no print; a pending 'P' gets print
    // alone. With no situation, as for an empty list, the return to pending is still enabled, and
    // B_LiberaClick then stops for lack of a selection.
    const auto porSituacao = [&] {
        b.imprime = pendente;
        b.libera = !pendente;
        b.cancela = impresso;
        b.manifesto = impresso;
        b.imprimeManifesto = impresso;
    };
    // For example, situation 'I' with utilizaCte 0 gives view, cancel, return to pending and both
    // manifest buttons enabled, print and delete disabled. The same bill with utilizaCte 1 and
    // ambienteCte 1 ends with those five disabled, while print stays as it was.
    if (frete.utilizaCte != 1) {
        porSituacao();
        b.visualiza = true;
    } else {
        b.liberaEmissao = true;
        if (frete.ambienteCte != 1) {
            porSituacao();
        } else {
            // In production the electronic bill is handled by the e-document manager.
            b.visualiza = false;
            b.cancela = false;
            b.libera = false;
            b.manifesto = false;
            b.imprimeManifesto = false;
        }
    }
    return b;
}

QString RemoveChar(const QString& Line)
{
    // The length without the leading and trailing blanks and control characters.
    qsizetype inicio = 0, fim = Line.size();
    while (inicio < fim && Line.at(inicio).unicode() <= ' ')
        ++inicio;
    while (fim > inicio && Line.at(fim - 1).unicode() <= ' ')
        --fim;
    const qsizetype n = fim - inicio;
    // Works on a copy and swaps characters one for one, so the text keeps its length and its outer
    // blanks; a CR LF pair becomes two blanks.
    QString resultado = Line;
    for (qsizetype i = 0; i < n && i < resultado.size(); ++i)
        if (resultado.at(i) == QLatin1Char('\r') || resultado.at(i) == QLatin1Char('\n'))
            resultado[i] = QLatin1Char(' ');
    return resultado;
}

// Lists the companies the database's permission function grants to the user. TO_CHAR with '09'
// puts a blank for the sign before the digits, so company 5 shows as '( 05) ' and its name.
// Sorting by the second column sorts by that text, hence by the padded number.
QString SqlEmpresasFrete()
{
    return QStringLiteral(R"(SELECT E.CODIGO_EMPRESA,
       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL, E.UF, E.CIDADE, E.RAMO_ATIVIDADE
  FROM TARVO_FIS.EMPRESA E
 WHERE TARVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY 2)");
}

// Builds the queries, the toolbar and the filter panel and wires their events, but opens no query;
// that waits for FormShow. The queries have to exist before the data sources and controls that are
// bound to them.
TF_Fretes_CTRC::TF_Fretes_CTRC(QWidget* owner) : TF_EntryGrid2(owner)
{
    setObjectName(QStringLiteral("F_Fretes_CTRC"));
    SetCaption(QStringLiteral("Conhecimento de Transportes Rodoviário de Cargas"));
    resize(960, 520);

    Q_Fretes = CriaConsulta(this, QStringLiteral("Q_Fretes"), QString::fromUtf8(kSqlFretes));
    U_Fretes = new db::UpdateSql(this);
    U_Fretes->setObjectName(QStringLiteral("U_Fretes"));
    U_Fretes->InsertSQL = SqlInsercao();
    U_Fretes->ModifySQL = SqlAlteracao();
    U_Fretes->DeleteSQL =
        QStringLiteral("DELETE /*PRG# 14960*/ FROM TARVO_PEC.FRETE_CTRC WHERE ID_FRETE_CTRC = :OLD_ID_FRETE_CTRC");
    // Inserts, edits and deletes stay in memory until ApplyUpdates sends them through the three
    // statements of U_Fretes. ExcluirFretes depends on this to send several deletes together and
    // to take them back if one fails.
    Q_Fretes->CachedUpdates = true;
    Q_Fretes->UpdateObject = U_Fretes;
    Q_Fretes->AfterOpen = [this](db::Query&) { Q_FretesAfterOpen(); };
    Q_Fretes->AfterInsert = [this](db::Query&) { Q_FretesAfterInsert(); };
    Q_Fretes->AfterScroll = [this](db::Query&) { Q_FretesAfterScroll(); };
    DS_Fretes = new db::DataSource(this);
    DS_Fretes->setObjectName(QStringLiteral("DS_Fretes"));
    DS_Fretes->SetDataSet(Q_Fretes);
    MainTable = Q_Fretes;

    Q_Empresa = CriaConsulta(this, QStringLiteral("Q_Empresa"), SqlEmpresasFrete());
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->setObjectName(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa);
    // No freight supplier, no row: every setting then reads as empty.
    Q_Parametros = CriaConsulta(this, QStringLiteral("Q_Parametros"), QStringLiteral(R"(SELECT P.FORNECEDOR_TITULO_FRETE,
       F.ID_ENTIDADE, P.SERIE, P.OBSERVACAO_CTRC, P.ICMS_PAGO_TOMADOR, P.ESPECIE_NOTA_FRETE, P.SERIE_NOTA_FRETE,
       P.CONTROLA_CTRC_EMPRESA, P.UTILIZA_CTE, P.IDENTIFICACAO_AMBIENTE_CTE, P.SERIE_CTE
  FROM TARVO_VEN.PARAMETROS P
  JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = P.FORNECEDOR_FRETE
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)"));
    // The tax number is the property's own, or its owner's when it has none. The postal code and
    // city joins are inner, so a property whose postal code is not registered gives no row.
    Q_PropriedadeRural = CriaConsulta(this, QStringLiteral("Q_PropriedadeRural"), QStringLiteral(R"(SELECT PR.DESCRICAO PROPRIEDADE,
       CI.DESCRICAO CIDADE, CI.UF, PR.ENDERECO || ' ' || PR.NUMERO ENDERECO, PR.INSCRICAO_PRODUTOR INSCRICAO,
       NVL(PR.CNPJ_PROPRIEDADE, E.CPF_CNPJ) CPF
  FROM TARVO_PEC.PROPRIEDADE_RURAL PR
  JOIN TARVO_FIN.CEP CEP ON CEP.CEP = PR.CEP
  JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CEP.ID_CIDADE
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = PR.ID_ENTIDADE
 WHERE PR.ID_PROPRIEDADE_RURAL = :Propriedade)"));
    // A freight within the group: the paying party and the freight-title supplier's party are
    // both companies of the group.
    Q_Verifica_Coligada = CriaConsulta(
        this, QStringLiteral("Q_Verifica_Coligada"),
        QStringLiteral("SELECT F.ID_FRETE_CTRC FROM TARVO_PEC.FRETE_CTRC F\n%1"
                       "  JOIN TARVO_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = P.FORNECEDOR_TITULO_FRETE\n"
                       "  JOIN TARVO_VEN.ENTIDADE EF ON EF.ID_ENTIDADE = FO.ID_ENTIDADE\n"
                       " WHERE F.ID_FRETE_CTRC = :ID_FRETE_CTRC\n   AND %2\n"
                       "   AND EXISTS (SELECT 1 FROM TARVO_FIS.EMPRESA E2 WHERE %3 = %4)")
            .arg(QString::fromLatin1(kJoinPagador), SqlPagadorColigado(), SemPontuacao(QStringLiteral("E2.CGC")),
                 SemPontuacao(QStringLiteral("EF.CPF_CNPJ"))));
    // An outside-party freight whose receivable the company generates.
    Q_Terceiros = CriaConsulta(this, QStringLiteral("Q_Terceiros"),
                               QStringLiteral("SELECT F.ID_FRETE_CTRC FROM TARVO_PEC.FRETE_CTRC F\n%1"
                                              " WHERE F.ID_FRETE_CTRC = :ID_FRETE_CTRC\n"
                                              "   AND P.GERAR_RECEBER_FRETE_TERCEIRO = 1\n   AND NOT %2")
                                   .arg(QString::fromLatin1(kJoinPagador), SqlPagadorColigado()));

    // Creates a flat button and adds it to the toolbar, so the buttons follow one another in the
    // order of the calls below.
    auto botao = [this](const char* nome, const QString& caption, const QString& hint = {}) {
        auto* b = new ui::SpeedButton(ToolBar1, QString::fromLatin1(nome), caption, hint);
        b->SetFlat(true);
        ToolBar1->AddControl(b);
        return b;
    };
    B_Print->SetHint(QStringLiteral("Imprime o Frete"));
    B_Visualiza = botao("B_Visualiza", QStringLiteral("&Visualiza"), QStringLiteral("Visualiza o frete"));
    B_Cancela = botao("B_Cancela", QStringLiteral("&Cancelar"));
    B_Libera = botao("B_Libera", QStringLiteral("&Liberar"));
    SpeedButton1 = botao("SpeedButton1", QStringLiteral("&Manifesto"));
    SpeedButton2 =
        botao("SpeedButton2", QStringLiteral("&Imprime Manifesto"), QStringLiteral("Imprime relatório de conferência"));
    b_liberar_emissao = botao("b_liberar_emissao", QStringLiteral("Libera&r p/ Emissão"));
    B_Cancela->OnClick = [this] { B_CancelaClick(); };
    B_Libera->OnClick = [this] { B_LiberaClick(); };

    Panel_Filtro = new ui::Panel(this, QStringLiteral("Panel_Filtro"));
    Panel_Filtro->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel_Filtro->resize(width(), 56);
    Panel_Filtro->SetAlign(ui::Align::alTop);
    Label1 = new ui::Label(Panel_Filtro, QStringLiteral("Label1"), QStringLiteral("Empresa"));
    Label1->SetBounds(8, 4, 60, 16);
    DBLookupComboBox1 = new ui::LookupComboBox(Panel_Filtro, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetListSource(DS_Empresa);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    DBLookupComboBox1->SetBounds(8, 22, 330, 24);
    DBLookupComboBox1->OnSelect = [this] { DBLookupComboBox1CloseUp(); };
    DBLookupComboBox1->OnExit = [this] { DBLookupComboBox1Exit(); };
    Label2 = new ui::Label(Panel_Filtro, QStringLiteral("Label2"), QStringLiteral("Periodo"));
    Label2->SetBounds(350, 4, 60, 16);
    DezoveDateTimeEdit1 = new ui::DateEdit(Panel_Filtro, QStringLiteral("DezoveDateTimeEdit1"));
    DezoveDateTimeEdit1->SetBounds(350, 22, 100, 24);
    Label3 = new ui::Label(Panel_Filtro, QStringLiteral("Label3"), QStringLiteral("a"));
    Label3->SetBounds(456, 26, 12, 16);
    DezoveDateTimeEdit2 = new ui::DateEdit(Panel_Filtro, QStringLiteral("DezoveDateTimeEdit2"));
    DezoveDateTimeEdit2->SetBounds(470, 22, 100, 24);
    DezoveDateTimeEdit2->OnExit = [this] { DezoveDateTimeEdit2Exit(); };
    GroupBox1 = new ui::GroupBox(Panel_Filtro, QStringLiteral("GroupBox1"), QStringLiteral("Situação"));
    GroupBox1->SetBounds(586, 2, 330, 48);
    cbPendentes = new ui::CheckBox(GroupBox1, QStringLiteral("cbPendentes"), QStringLiteral("Pendentes"));
    cbPendentes->SetBounds(10, 20, 100, 20);
    cbPendentes->SetChecked(true);
    cbImpressos = new ui::CheckBox(GroupBox1, QStringLiteral("cbImpressos"), QStringLiteral("Impressos"));
    cbImpressos->SetBounds(115, 20, 100, 20);
    cbCancelados = new ui::CheckBox(GroupBox1, QStringLiteral("cbCancelados"), QStringLiteral("Cancelados"));
    cbCancelados->SetBounds(220, 20, 100, 20);
    // After the designed start state, so that building the window filters nothing.
    cbPendentes->OnClick = [this] { cbPendentesClick(); };
    cbImpressos->OnClick = [this] { cbImpressosClick(); };
    cbCancelados->OnClick = [this] { cbCanceladosClick(); };

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_Fretes);
    DBGrid1->SetAlign(ui::Align::alClient);
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"NUMERO_CTRC", "Número", 70},         {"DATA_EMISSAO", "Emissão", 80},
        {"NOME_REMETENTE", "Remetente", 220},  {"NOME_DESTINATARIO", "Destinatário", 220},
        {"PESO_FRETE", "Peso Frete", 90},      {"VALOR_TOTAL", "Valor Total", 90},
        {"PAGO_PAGAR", "Tipo", 70},            {"SEQUENCIAL_ROMANEIO", "Romaneio", 75},
    };
    // The titles carry accents and are decoded as UTF-8, while the field names are plain ASCII.
    // Each field name must be a column of the list query.
    for (const auto& c : colunas)
        DBGrid1->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    // Selecionados reads the marked rows, so delete, cancel and return to pending can work on
    // several bills at once.
    DBGrid1->SetMultiSelect(true);
    DBGrid1->OnTitleClick = [this](ui::Column& coluna) { OnCliqueTitulo(coluna); };
    DBGrid1->OnDblClick = [this] { DBGrid1DblClick(); };
    DBGrid1->OnDrawCell = [this](const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style) {
        DBGrid1DrawColumnCell(row, column, style);
    };
    Grid = DBGrid1;
}

TF_Fretes_CTRC::~TF_Fretes_CTRC() = default;

void TF_Fretes_CTRC::FormCreate()
{
    TF_EntryGrid2::FormCreate();
    MainTable = Q_Fretes;
    // Must stay zero for FormShow to fill in the default filter. A caller that wants its own
    // company and dates sets it after creation and before showing the window.
    editar_frete = 0;
}

// Loads the companies, sets the default filter and runs the first query. The company list has to
// be open and loaded before the key value is set, and the settings have to be read before
// FiltrarTipo, because the button rules use them.
void TF_Fretes_CTRC::FormShow()
{
    TF_EntryGrid2::FormShow();
    Q_Empresa->Close();
    Q_Empresa->Open();
    DBLookupComboBox1->ReloadList();
    if (!editar_frete) {
        DBLookupComboBox1->SetKeyValue(RetornaEmpresa());
        // The server's date rather than the workstation's, so a wrong local clock does not shift
        // the period. Both ends get the same day, which lists today's bills.
        const QDate hoje = RetornaDataHoraServidor().date();
        DezoveDateTimeEdit1->SetDate(hoje);
        DezoveDateTimeEdit2->SetDate(hoje);
    }
    AbreParametros();
    b_liberar_emissao->SetVisible(Parametro(QStringLiteral("UTILIZA_CTE")).toInt() == 1);
    FiltrarTipo();
}

// Reloads the settings for the company chosen in the filter. It has to run after each change of
// company, or Parametro keeps answering for the previous one. With no company chosen the parameter
// is empty, no row matches and the settings read as empty.
void TF_Fretes_CTRC::AbreParametros()
{
    // The company list stays on the chosen company, as the windows that read it expect.
    const QVariant empresa = DBLookupComboBox1->KeyValue();
    if (Q_Empresa->Active())
        Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), empresa);
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
    Q_Parametros->Open();
}

QVariant TF_Fretes_CTRC::Parametro(const QString& coluna) const
{
    // An invalid value stands for a missing setting; toInt on it gives 0, so a company without
    // settings is treated as one that does not use electronic bills.
    if (!Q_Parametros->Active() || Q_Parametros->IsEmpty())
        return QVariant();
    return Q_Parametros->FieldByName(coluna)->Value();
}

void TF_Fretes_CTRC::DBLookupComboBox1Exit()
{
    AbreParametros();
}

// Reruns the list with the filter as it stands in the controls. The query is closed before its
// parameters change, and this is also how PorFrete shows the result of its work.
void TF_Fretes_CTRC::FiltrarTipo()
{
    Q_Fretes->Close();
    // A blank matches no situation: an unchecked box lists nothing of its own.
    const auto situacao = [](ui::CheckBox* caixa, const char* letra) {
        // With just the pending box checked the condition becomes SITUACAO IN ('P', ' ', ' '),
        // which finds the pending bills alone. With no box checked the list comes back empty.
        return caixa->Checked() ? QString::fromLatin1(letra) : QStringLiteral(" ");
    };
    const auto data = [](ui::DateEdit* edit) {
        // An empty edit is passed as null, which makes the period test fail for each bill, so the
        // list is empty rather than unbounded.
        return edit->IsEmpty() ? QVariant() : QVariant(QDateTime(edit->Date(), QTime(0, 0)));
    };
    Q_Fretes->ParamByName(QStringLiteral("PENDENTES"))->Value = situacao(cbPendentes, "P");
    Q_Fretes->ParamByName(QStringLiteral("IMPRESSOS"))->Value = situacao(cbImpressos, "I");
    Q_Fretes->ParamByName(QStringLiteral("CANCELADOS"))->Value = situacao(cbCancelados, "C");
    Q_Fretes->ParamByName(QStringLiteral("EMPRESA"))->Value = DBLookupComboBox1->KeyValue();
    Q_Fretes->ParamByName(QStringLiteral("DATA_INICIAL"))->Value = data(DezoveDateTimeEdit1);
    Q_Fretes->ParamByName(QStringLiteral("DATA_FINAL"))->Value = data(DezoveDateTimeEdit2);
    Q_Fretes->Open();
}

void TF_Fretes_CTRC::Q_FretesAfterOpen()
{
    for (const char* nome : {"VALOR_TOTAL", "PESO_FRETE", "TOTAL_NF_TRANSPORTADA"})
        if (db::Field* f = Q_Fretes->FindField(QString::fromLatin1(nome)))
            f->DisplayFormat = QStringLiteral(",0.00");
    // The bill's statements store the day only; the list shows it as a day.
    Q_Fretes->FieldByName(QStringLiteral("DATA_EMISSAO"))->DisplayFormat = QStringLiteral("dd/mm/yyyy");
}

// Gives a new bill its starting values before the detail window works on them. Company, number and
// situation are not filled in here.
void TF_Fretes_CTRC::Q_FretesAfterInsert()
{
    db::Query& q = *Q_Fretes;
    auto campo = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
    campo("NOTA_PROPRIA")->AsInteger = 1;
    campo("PROPRIEDADE_RURAL_REMETENTE")->AsInteger = 0;
    campo("PROPRIEDADE_RURAL_DESTINATARIO")->AsInteger = 0;
    campo("TIPO_VIAGEM")->AsString = QStringLiteral("I");
    campo("TIPO_CONHECIMENTO")->AsString = QStringLiteral("N");
    // 'D' is the state BotoesDoFrete looks for before it offers to release an already released
    // bill for changes.
    campo("SITUACAO_CTE")->AsString = QStringLiteral("D");
    campo("TIPO_SERVICO")->AsInteger = 0;
    campo("TIPO_FRETE")->AsString = QStringLiteral("P");
    for (const char* zero : {"VALOR_SUBTOTAL", "VALOR_SEC_CAT", "VALOR_DESPESAS", "VALOR_PEDAGIO", "VALOR_OUTROS",
                             "VALOR_TOTAL", "BASE_CALCULO", "ALIQUOTA", "VALOR_ICMS"})
        campo(zero)->AsFloat = 0;
    campo("CODIGO_FRETE")->AsInteger = 0;
    // Zero means not released, so the release button reads as release for issue. LIBERADO is
    // written on insert but left out of the update, so editing the bill does not change it.
    campo("LIBERADO")->AsInteger = 0;
}

// Turns the current bill and the company's settings into button states. It reads the values of the
// row the query stands on, so it must run again whenever that row or the settings change.
void TF_Fretes_CTRC::Q_FretesAfterScroll()
{
    db::Query& q = *Q_Fretes;
    EstadoFrete frete;
    // An empty list counts as a bill of no situation.
    if (q.Active() && !q.IsEmpty()) {
        frete.situacao = q.FieldByName(QStringLiteral("SITUACAO"))->AsString();
        frete.liberado = q.FieldByName(QStringLiteral("LIBERADO"))->AsInteger();
        frete.situacaoCte = q.FieldByName(QStringLiteral("SITUACAO_CTE"))->AsString();
    }
    frete.utilizaCte = Parametro(QStringLiteral("UTILIZA_CTE")).toInt();
    frete.ambienteCte = Parametro(QStringLiteral("IDENTIFICACAO_AMBIENTE_CTE")).toInt();
    frete.semDireitoExcluir = NO_Delete;
    // Read before the buttons are set below, because BotoesDoFrete hands this state back in the
    // cases where it decides nothing about print or view.
    frete.imprimeAntes = B_Print->Enabled();
    frete.visualizaAntes = B_Visualiza->Enabled();
    const EstadoBotoesFrete b = BotoesDoFrete(frete);
    B_Exclui->SetEnabled(b.exclui);
    // The menu entries for delete and print repeat the toolbar buttons and must be switched
    // together with them, or the menu would offer what the toolbar refuses.
    Exclui1->SetEnabled(b.exclui);
    B_Print->SetEnabled(b.imprime);
    Imprime1->SetEnabled(b.imprime);
    B_Visualiza->SetEnabled(b.visualiza);
    B_Cancela->SetEnabled(b.cancela);
    B_Libera->SetEnabled(b.libera);
    SpeedButton1->SetEnabled(b.manifesto);
    SpeedButton2->SetEnabled(b.imprimeManifesto);
    b_liberar_emissao->SetCaption(b.captionLiberaEmissao);
    b_liberar_emissao->SetEnabled(b.liberaEmissao);
}

void TF_Fretes_CTRC::DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column&, ui::CellStyle& style)
{
    // The current row counts as selected only while the grid has the focus; marked rows count
    // either way. Selected rows get white text, which takes the place of the situation's colour:
    // blue for pending, black for printed, red for the rest.
    const bool selecionada =
        (row.IsCurrent() && DBGrid1->hasFocus()) || DBGrid1->SelectedRows().contains(row.Row());
    if (selecionada) {
        style.Foreground = QColor(Qt::white);
        return;
    }
    const QString situacao = row.Value(QStringLiteral("SITUACAO")).toString();
    if (situacao == QLatin1String("P"))
        style.Foreground = QColor(Qt::blue);
    else if (situacao == QLatin1String("I"))
        style.Foreground = QColor(Qt::black);
    else
        style.Foreground = QColor(Qt::red);
}

void TF_Fretes_CTRC::B_NovoClick()
{
    OperacaoFrete(Operacao::Novo);
}

void TF_Fretes_CTRC::B_AlteraClick()
{
    OperacaoFrete(Operacao::Altera);
}

void TF_Fretes_CTRC::B_ExcluiClick()
{
    OperacaoFrete(Operacao::Exclui);
}

void TF_Fretes_CTRC::DBGrid1DblClick()
{
    // A double click is a shortcut for the edit button and must respect the same restriction.
    if (B_Altera->Enabled())
        OperacaoFrete(Operacao::Altera);
}

void TF_Fretes_CTRC::OperacaoFrete(Operacao operacao)
{
    if (operacao == Operacao::Exclui) {
        ExcluirFretes();
        return;
    }
    AbreDetalhe(operacao);
}

void TF_Fretes_CTRC::AbreDetalhe(Operacao operacao)
{
    // CreateForm fills the global pointer, which the guard below then takes over. The window works
    // directly on Q_Fretes, so the list has to stay open while it is in use.
    ui::CreateForm(F_Fretes_CTRC_Detalhe, this);
    // Released however the operation ends.
    const std::unique_ptr<TF_Fretes_CTRC_Detalhe, void (*)(TF_Fretes_CTRC_Detalhe*)> libera(
        F_Fretes_CTRC_Detalhe.data(), [](TF_Fretes_CTRC_Detalhe* d) { d->Free(); });
    if (operacao == Operacao::Novo)
        libera->NovoRegistro(*Q_Fretes);
    else
        libera->AlteraRegistro(*Q_Fretes);
}

// Returns the marked bills, or the current one when none is marked. Id, number and situation are
// copied as values, because row positions shift once bills are deleted and the list may be
// reloaded. A closed or empty list gives an empty result.
QList<TF_Fretes_CTRC::FreteSelecionado> TF_Fretes_CTRC::Selecionados() const
{
    QList<FreteSelecionado> fretes;
    db::Query& q = *Q_Fretes;
    if (!q.Active() || q.IsEmpty())
        return fretes;
    const int id = q.FieldByName(QStringLiteral("ID_FRETE_CTRC"))->Index();
    const int numero = q.FieldByName(QStringLiteral("NUMERO_CTRC"))->Index();
    const int situacao = q.FieldByName(QStringLiteral("SITUACAO"))->Index();
    // Callers for which the current row is not choice enough must look at the grid's selection
    // themselves, as B_CancelaClick and B_LiberaClick do.
    QList<int> linhas = DBGrid1->SelectedRows();
    if (linhas.isEmpty())
        linhas << q.CurrentRow();
    for (int linha : linhas)
        fretes << FreteSelecionado{q.ValueAt(linha, id), q.ValueAt(linha, numero).toString(),
                                   q.ValueAt(linha, situacao).toString()};
    return fretes;
}

// Checks the whole selection before anything is changed: one bill in a situation outside
// `permitidas` refuses the operation for the rest too, and the message lists the numbers refused.
// With 'IC' a printed or cancelled bill passes and a pending one does not. The situations are
// those read into the list, not reread from the database.
bool TF_Fretes_CTRC::SituacoesPermitem(const QList<FreteSelecionado>& fretes, const QString& permitidas) const
{
    QStringList recusados;
    for (const FreteSelecionado& f : fretes)
        if (f.situacao.size() != 1 || !permitidas.contains(f.situacao))
            recusados << f.numero;
    if (recusados.isEmpty())
        return true;
    ui::MessageDlg(QStringLiteral("ATENÇÃO: A situação do(s) frete(s) %1 não permite esta operação!")
                       .arg(recusados.join(QStringLiteral(", "))),
                   ui::mtInformation, {ui::mbOK});
    return false;
}

void TF_Fretes_CTRC::ExcluirFretes()
{
    // The state table enables Delete by the bill; the user's right is needed as well.
    if (NO_Delete)
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, {ui::mbYes, ui::mbNo}) !=
        ui::mrYes)
        return;
    const QList<FreteSelecionado> fretes = Selecionados();
    if (fretes.isEmpty() || !SituacoesPermitem(fretes, QStringLiteral("P")))
        return;
    // Every selected bill goes, or none.
    db::Database& banco = db::Database::Get(Q_Fretes->DatabaseName);
    // When a transaction is already open, this method neither commits nor rolls back and leaves
    // the outcome to whoever began it.
    const bool propria = !banco.InTransaction();
    try {
        for (const FreteSelecionado& f : fretes) {
            // The bill is found again by id because each delete moves the rows. One that is no
            // longer in the list is passed over.
            if (!Q_Fretes->Locate(QStringLiteral("ID_FRETE_CTRC"), f.id))
                continue;
            // Removes the row from the cached list; the DELETE statement itself goes out with
            // ApplyUpdates. That is why the transaction can start after this loop.
            Q_Fretes->Delete();
        }
        if (propria)
            banco.StartTransaction();
        Q_Fretes->ApplyUpdates();
        if (propria)
            banco.Commit();
    } catch (...) {
        if (propria && banco.InTransaction())
            banco.Rollback();
        // Puts the removed rows back in the list, so that it again shows what the database still
        // holds; the error then goes on to the caller.
        Q_Fretes->CancelUpdates();
        throw;
    }
    // Clears the pending changes once they are stored. Done before the commit, a failure there
    // would leave nothing for CancelUpdates to restore.
    Q_Fretes->CommitUpdates();
}

// Runs `acao` for each bill in a unit of work of its own, so a failure does not undo the bills
// already done. With bills 101, 102 and 103 and an error on 102, the message names 102 as failed
// and 101 as processed, and 103 is not tried. `verbo` is set into the message, so it has to be an
// infinitive that fits before 'o frete'.
void TF_Fretes_CTRC::PorFrete(const QList<FreteSelecionado>& fretes, const QString& verbo,
                              const std::function<void(const FreteSelecionado&)>& acao)
{
    db::Database& banco = db::Database::Get(Q_Fretes->DatabaseName);
    QStringList feitos;
    for (const FreteSelecionado& f : fretes) {
        try {
            UnidadeDeTrabalho(banco, [&] { acao(f); });
        } catch (const platform::Abort&) {
            FiltrarTipo();
            throw;
        } catch (const platform::Exception& e) {
            // Reloaded before the message appears, so the list behind it already shows the bills
            // that went through.
            FiltrarTipo();
            QString texto = QStringLiteral("Não foi possível %1 o frete %2:\r%3").arg(verbo, f.numero,
                                                                                    RetornaMensagemErroPkg(e.message()));
            if (!feitos.isEmpty())
                texto += QStringLiteral("\rFrete(s) já processado(s): %1.").arg(feitos.join(QStringLiteral(", ")));
            ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
            // The user has already seen the error, so an abort is raised in its place; it still
            // stops the caller.
            throw platform::Abort();
        }
        // Reached once the unit has ended without an exception, so `feitos` holds finished bills
        // alone.
        feitos << f.numero;
    }
    FiltrarTipo();
}

// Cancels the marked bills, which must be printed ones. Confirmation comes first, then the
// selection and the situations are checked, and nothing is sent to the database until these have
// passed.
void TF_Fretes_CTRC::B_CancelaClick()
{
    if (ui::MessageDlg(QStringLiteral("Deseja Realmente Cancelar o CTRC ???"), ui::mtConfirmation,
                       {ui::mbYes, ui::mbNo}) != ui::mrYes)
        return;
    // Selecionados would fall back to the current row, so the selection is tested first:
    // cancelling asks for bills marked on purpose.
    const QList<FreteSelecionado> fretes = DBGrid1->SelectedRows().isEmpty() ? QList<FreteSelecionado>{}
                                                                               : Selecionados();
    if (fretes.isEmpty()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) frete(s) !"), ui::mtInformation,
                       {ui::mbOK});
        return;
    }
    if (!SituacoesPermitem(fretes, QStringLiteral("I")))
        return;
    // One unit per bill: the package's work is committed with it, not inside the package's block.
    PorFrete(fretes, QStringLiteral("cancelar"), [](const FreteSelecionado& f) {
        ExecutaComParametros(QStringLiteral(" begin \n tarvo_pec.pkg_frete_ctrc.cancela_frete(:id_frete_ctrc); \n end; "),
                             {{QStringLiteral("id_frete_ctrc"), f.id}});
    });
}

// Takes printed or cancelled bills back to pending. Unlike the cancel it checks for a selection
// before asking, so the question is not put when nothing is marked.
void TF_Fretes_CTRC::B_LiberaClick()
{
    const QList<FreteSelecionado> fretes = DBGrid1->SelectedRows().isEmpty() ? QList<FreteSelecionado>{}
                                                                               : Selecionados();
    if (fretes.isEmpty()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) frete(s) !"), ui::mtInformation,
                       {ui::mbOK});
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Deseja Voltar o Frete para a Situação Pendente ???"), ui::mtConfirmation,
                       {ui::mbYes, ui::mbNo}) != ui::mrYes)
        return;
    if (!SituacoesPermitem(fretes, QStringLiteral("IC")))
        return;
    PorFrete(fretes, QStringLiteral("voltar para pendente"), [](const FreteSelecionado& f) {
        const QVariantMap chave{{QStringLiteral("id_frete_ctrc"), f.id}};
        // The package call and the update below share the unit PorFrete opens for the bill. The
        // package call runs first, and if it raises, the bill's situation is not touched.
        ExecutaComParametros(QStringLiteral(" begin \n TARVO_PEC.PKG_FRETE_CTRC.desfazer_nota(:id_frete_ctrc); \n end; "),
                             chave);
        // Written directly because SITUACAO is not among the columns U_Fretes writes. Back at 'P',
        // the bill can be deleted again and can no longer be cancelled, as SituacoesPermitem tests
        // for each operation.
        ExecutaComParametros(QStringLiteral("UPDATE /*PRG# 14960*/ TARVO_PEC.FRETE_CTRC SET SITUACAO = 'P', ALTERADO = 1 "
                                            "WHERE ID_FRETE_CTRC = :ID_FRETE_CTRC"),
                             {{QStringLiteral("ID_FRETE_CTRC"), f.id}});
    });
}
