/*
 * Shows the slaughter lots of one day, company and production line in slaughter order, and lets
 * the user move a lot earlier or later, add one for the order the window was opened for, or delete
 * one. B_LocalizaClick is the common path: it opens the list and the totals with the same binds,
 * then VerificaExportacao sets m_bloqueado and AjustaBotoesMover turns the buttons on or off from
 * it. Changes go straight to the database by separate statements, after which the list is read
 * again. The v... members are only read here, so they must be filled before FormShow.
 */
#include "purchase_orders/TF_OrdemCompraAlteraEscalaAbate.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include <QScopedValueRollback>

using namespace ordem_compra_detalhe;

namespace {

// One row for each lot of the day. PL counts the heads in the lot's pens and is left-joined, so a
// lot without pens keeps its row with an empty QUANTIDADE, while QUANTIDADE_PREVISTA falls back to
// the heads on the order's items. For an order of 40 heads the forecast is 40 until pens exist;
// with 38 heads penned both columns show 38. The outer sums use OVER () and repeat the whole
// list's total on each row, so a text bound to the current row can show them.
const QString kLotes = QStringLiteral(R"(SELECT /*PRG# 3359*/ X.*,
       SUM(X.QUANTIDADE_TOURO + X.QUANTIDADE_VACA + X.QUANTIDADE_BOI) OVER () QUANTIDADE_TOTAL,
       SUM(X.QUANTIDADE_TOURO) OVER () QUANTIDADE_TOURO_TOTAL,
       SUM(X.QUANTIDADE_OVINOS) OVER () QUANTIDADE_OVINOS_TOTAL,
       SUM(X.QUANTIDADE_BOI) OVER () QUANTIDADE_BOI_TOTAL,
       SUM(X.QUANTIDADE_VACA) OVER () QUANTIDADE_VACA_TOTAL,
       SUM(X.QUANTIDADE_PREVISTA) OVER () QUANTIDADE_PREVISTA_TOTAL
  FROM (SELECT L.DATA, L.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE, L.SEQUENCIA, L.NUMERO_LOTE, L.SITUACAO_LOTE,
               L.DATA_INICIO, L.DATA_FIM,
               SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE), 1, 40) CURRAL,
               NVL(NVL(TARVO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(L.ID_LOTE_ABATE),
                       TARVO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL(O.ID_ORDEM_COMPRA_GADO)), P.DESCRICAO) PROCEDENCIA,
               NVL(NVL(TARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE),
                       NVL(TARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO),
                           CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN CO.NOME END)), PR.NOME) PECUARISTA,
               TARVO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(O.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE) ESPECIE,
               PL.QUANTIDADE,
               NVL(PL.QUANTIDADE, (SELECT SUM(IO.QUANTIDADE) FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO IO
                                    WHERE IO.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)) QUANTIDADE_PREVISTA,
               SUBSTR(L.OBSERVACOES, 1, 200) OBSERVACOES,
               NVL(PL.QUANTIDADE_TOURO, 0) QUANTIDADE_TOURO, NVL(PL.QUANTIDADE_OVINOS, 0) QUANTIDADE_OVINOS,
               NVL(PL.QUANTIDADE_BOI, 0) QUANTIDADE_BOI, NVL(PL.QUANTIDADE_VACA, 0) QUANTIDADE_VACA,
               NVL(SUBSTR(O.OBSERVACAO_RECEBIMENTO, 1, 250),
                   SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.OBSERVACAO_CURRAIS(L.ID_LOTE_ABATE), 1, 70)) OBSERVACAO_RECEBIMENTO,
               L.RASTREADO, DECODE(NVL(L.RASTREADO, 0), 1, 'Sim', 'Não') LOTE_RASTREAO,
               P.DESCRICAO PROPRIEDADE_RURAL
          FROM TARVO_PEC.LOTE_ABATE L
          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
          LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL
          LEFT JOIN TARVO_VEN.ENTIDADE CO ON CO.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
          LEFT JOIN TARVO_VEN.ENTIDADE PR ON PR.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
          -- heads in the lot's pens of the order's received items, by kind
          LEFT JOIN (SELECT C.ID_LOTE_ABATE, R.ID_ORDEM_COMPRA_GADO, SUM(C.QUANTIDADE) QUANTIDADE,
                            SUM(CASE WHEN E.SEXO = 'M' AND E.DESCRICAO = 'TOURO' THEN C.QUANTIDADE ELSE 0 END) QUANTIDADE_TOURO,
                            SUM(CASE WHEN E.SEXO = 'M' AND E.DESCRICAO = 'OVINOS' THEN C.QUANTIDADE ELSE 0 END) QUANTIDADE_OVINOS,
                            SUM(CASE WHEN E.SEXO = 'M' AND E.DESCRICAO NOT IN ('TOURO', 'OVINOS')
                                     THEN C.QUANTIDADE ELSE 0 END) QUANTIDADE_BOI,
                            SUM(CASE WHEN E.SEXO = 'F' THEN C.QUANTIDADE ELSE 0 END) QUANTIDADE_VACA
                       FROM TARVO_PEC.LOTE_ABATE_CURRAL C
                       JOIN TARVO_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO
                       JOIN TARVO_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO
                       JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
                      GROUP BY C.ID_LOTE_ABATE, R.ID_ORDEM_COMPRA_GADO) PL
            ON PL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND PL.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
         WHERE L.DATA >= TRUNC(:DATA_ABATE) AND L.DATA < TRUNC(:DATA_ABATE) + 1
           AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND (:ID_LINHA_PRODUCAO = 0 OR O.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)) X
 /* Clausula WHERE */
/* Clausula ORDER BY */
 ORDER BY X.SEQUENCIA, X.NUMERO_LOTE)");

// Heads actually in pens for the same day, company and line as kLotes; the binds have the same
// names so that one map serves both. The inner joins leave out lots without pens. TOTAL_BOI takes
// in all males, bulls and sheep included, unlike QUANTIDADE_BOI in the list. NVL turns the null
// sum of a day without pens into 0.
const QString kTotais = QStringLiteral(R"(SELECT /*PRG# 3359*/
       NVL(SUM(CASE WHEN E.SEXO = 'M' THEN C.QUANTIDADE ELSE 0 END), 0) TOTAL_BOI,
       NVL(SUM(CASE WHEN E.SEXO = 'F' THEN C.QUANTIDADE ELSE 0 END), 0) TOTAL_VACA,
       NVL(SUM(C.QUANTIDADE), 0) TOTAL_GERAL
  FROM TARVO_PEC.LOTE_ABATE L
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_PEC.LOTE_ABATE_CURRAL C ON C.ID_LOTE_ABATE = L.ID_LOTE_ABATE
  JOIN TARVO_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
 WHERE L.DATA >= TRUNC(:DATA_ABATE) AND L.DATA < TRUNC(:DATA_ABATE) + 1
   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND (:ID_LINHA_PRODUCAO = 0 OR O.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO))");

// Builds the three binds shared by the list, the totals and the search for the highest sequence. A
// null line becomes 0, which the SQL reads as no line filter; left null, both sides of that OR
// would be unknown and no row would come back.
QVariantMap Dia(const QDate& data, const QVariant& empresa, const QVariant& linha)
{
    // The SQL compares with a range from TRUNC(:DATA_ABATE) up to, but not including, the next
    // day, so lots stored with a time of day are found too.
    return {{QStringLiteral("DATA_ABATE"), data.startOfDay()},
            {QStringLiteral("CODIGO_EMPRESA"), empresa},
            {QStringLiteral("ID_LINHA_PRODUCAO"), linha.isNull() ? QVariant(0) : linha}};
}

// Opens a query again with new binds. Only the parameters named in the map are set, and each name
// must exist in the query's SQL.
void AbreCom(db::Query* q, const QVariantMap& params)
{
    // Closed first, so that the Open below runs the SQL with the new values instead of keeping the
    // rows already read.
    q->Close();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q->ParamByName(it.key())->Value = it.value();
    q->Open();
}

} // namespace

// Builds the controls and queries and wires the handlers, but opens no query; FormCreate and
// FormShow do that. DS_Totais and the line list are created before the controls that are bound to
// them.
TF_OrdemCompraAlteraEscalaAbate::TF_OrdemCompraAlteraEscalaAbate(QWidget* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompraAlteraEscalaAbate"));
    SetCaption(QStringLiteral("Altera Escala de Abate"));
    resize(1080, 520);
    // Lots are added, deleted or moved here, not edited or printed, so the base's buttons and menu
    // items for those two actions are hidden.
    B_Altera->SetVisible(false);
    B_Print->SetVisible(false);
    Altera1->SetVisible(false);
    Imprime1->SetVisible(false);

    PanelFiltro = new ui::Panel(this, QStringLiteral("PanelFiltro"));
    PanelFiltro->SetBevelOuter(ui::Panel::Bevel::bvNone);
    PanelFiltro->resize(width(), 52);
    PanelFiltro->SetAlign(ui::Align::alTop);
    Label1 = new ui::Label(PanelFiltro, QStringLiteral("Label1"), QStringLiteral("Linha Produção"));
    Label1->SetBounds(8, 4, 200, 15);
    DBLookupComboBox1 = new ui::DBLookupComboBox(PanelFiltro, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(8, 22, 260, 21);
    Label2 = new ui::Label(PanelFiltro, QStringLiteral("Label2"), QStringLiteral("Data do Abate"));
    Label2->SetBounds(280, 4, 120, 15);
    DezoveDateTimeEdit1 = new ui::DateEdit(PanelFiltro, QStringLiteral("DezoveDateTimeEdit1"));
    DezoveDateTimeEdit1->SetBounds(280, 22, 110, 21);

    PanelTotais = new ui::Panel(this, QStringLiteral("PanelTotais"));
    PanelTotais->SetBevelOuter(ui::Panel::Bevel::bvNone);
    PanelTotais->resize(width(), 28);
    PanelTotais->SetAlign(ui::Align::alBottom);

    PanelDireita = new ui::Panel(this, QStringLiteral("PanelDireita"));
    PanelDireita->SetBevelOuter(ui::Panel::Bevel::bvNone);
    PanelDireita->resize(44, height());
    PanelDireita->SetAlign(ui::Align::alRight);
    SpeedButton3 = new ui::SpeedButton(PanelDireita, QStringLiteral("SpeedButton3"), QStringLiteral("▲"),
                                       QStringLiteral("Adianta Ordem de Abate do Lote Selecinado"));
    SpeedButton3->SetBounds(6, 60, 32, 32);
    SpeedButton1 = new ui::SpeedButton(PanelDireita, QStringLiteral("SpeedButton1"), QStringLiteral("▼"),
                                       QStringLiteral("Retarda a Sequência de Abate do Lote Selecionado"));
    SpeedButton1->SetBounds(6, 100, 32, 32);
    // The up button brings the lot forward and the down button puts it back, matching a list
    // sorted by ascending SEQUENCIA.
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_MainTable);
    DBGrid1->SetAlign(ui::Align::alClient);
    // Read-only with whole-row selection: the grid only picks the lot that Move and B_ExcluiClick
    // act on.
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"SEQUENCIA", "Sequência", 64},    {"NUMERO_LOTE", "Lote", 50},
        {"CURRAL", "Curral", 110},         {"ID_ORDEM_COMPRA_GADO", "O. Compra", 70},
        {"PECUARISTA", "Pecuarista", 200}, {"OBSERVACAO_RECEBIMENTO", "Observação", 200},
        {"ESPECIE", "Espécie", 110},       {"QUANTIDADE_PREVISTA", "Qtd. Prevista", 80},
        {"QUANTIDADE", "Quantidade", 76},
    };
    for (const auto& c : colunas)
        DBGrid1->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
    DBGrid1->ColumnByField(QStringLiteral("QUANTIDADE"))->DisplayFormat = QStringLiteral("##,###,##0");
    DBGrid1->OnDrawCell = [](const ui::GridRow&, const ui::Column& coluna, ui::CellStyle& estilo) {
        if (coluna.FieldName == QLatin1String("SEQUENCIA"))
            estilo.Background = QColor(0xFF, 0xFF, 0xE1); // info background
        else if (coluna.FieldName == QLatin1String("NUMERO_LOTE"))
            estilo.Background = QColor(0xC8, 0xE6, 0xC8);
    };
    DBGrid1->OnTitleClick = [this](ui::Column& c) { CliqueTitulo(c); };
    Grid = DBGrid1;

    // The list is a join with computed columns and serves only for reading. Inserts, deletes and
    // moves have their own statements, so the base's cached updates and update object are switched
    // off.
    MainTable->SQL = kLotes;
    MainTable->CachedUpdates = false;
    MainTable->UpdateObject = nullptr;
    // Active lines of process type 'M' in companies the user has permission for. DECODE puts the
    // session's own company first, and EmpresaDaLinha relies on that order when no line is chosen.
    Q_LinhaProducao =
        novaConsulta(this, "Q_LinhaProducao",
                     QStringLiteral(R"(SELECT /*PRG# 3359*/ L.ID_LINHA_PRODUCAO, L.CODIGO_EMPRESA, L.DESCRICAO
  FROM TARVO_PCP.LINHA_PRODUCAO L
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = L.CODIGO_EMPRESA
 WHERE L.ATIVA = 1 AND L.TIPO_PROCESSO = 'M' AND TARVO.PERMISSAO_EMPRESA(L.CODIGO_EMPRESA) = 1
 ORDER BY DECODE(L.CODIGO_EMPRESA, TARVO.PKG_TARVO.GET_EMPRESA, 0, 1), L.DESCRICAO)"));
    DS_LinhaProducao = new db::DataSource(this);
    DS_LinhaProducao->SetDataSet(Q_LinhaProducao);
    DBLookupComboBox1->SetKeyField(QStringLiteral("ID_LINHA_PRODUCAO"));
    DBLookupComboBox1->SetListField(QStringLiteral("DESCRICAO"));
    DBLookupComboBox1->SetListSource(DS_LinhaProducao);
    Q_Parametros = novaConsulta(this, "Q_Parametros",
                                QStringLiteral("SELECT /*PRG# 3359*/ * FROM TARVO_PEC.PARAMETROS "
                                               "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    Q_Totais = novaConsulta(this, "Q_Totais", kTotais);
    DS_Totais = new db::DataSource(this);
    DS_Totais->SetDataSet(Q_Totais);

    // Adds a caption and its value to the totals bar and returns the value control. The caption is
    // 90 wide and the value starts 94 after x: with x = 160 they cover 160 to 250 and 254 to 314,
    // clear of the next pair at 320.
    auto total = [this](const char* nome, const char* rotulo, db::DataSource* fonte, const char* campo,
                        int x) {
        auto* l = new ui::Label(PanelTotais, QStringLiteral("lbl") + QLatin1String(nome),
                                QString::fromUtf8(rotulo));
        l->SetBounds(x, 6, 90, 15);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* t = new ui::DBText(PanelTotais, QLatin1String(nome), fonte, QLatin1String(campo));
        t->SetBounds(x + 94, 6, 60, 15);
        return t;
    };
    txtTotalBoi = total("txtTotalBoi", "Bois", DS_Totais, "TOTAL_BOI", 0);
    txtTotalVaca = total("txtTotalVaca", "Vacas", DS_Totais, "TOTAL_VACA", 160);
    txtTotalGeral = total("txtTotalGeral", "Total de Gado", DS_Totais, "TOTAL_GERAL", 320);
    // Bound to the list and not to Q_Totais, because the forecast also counts lots that have no
    // pens yet, which the totals query leaves out.
    txtTotalPrevisto =
        total("txtTotalPrevisto", "Total Previsto", DS_MainTable, "QUANTIDADE_PREVISTA_TOTAL", 480);

    // A date change searches at once, but only while the window is visible and the field holds a
    // date, so filling the field before showing or clearing it starts no query.
    DezoveDateTimeEdit1->OnChange = [this] {
        if (isVisible() && !DezoveDateTimeEdit1->IsEmpty())
            B_LocalizaClick();
    };
    DBLookupComboBox1->OnSelect = [this] { B_LocalizaClick(); };
}

// The line list must be open before the parameters are read, since EmpresaDaLinha takes the
// company from it.
void TF_OrdemCompraAlteraEscalaAbate::FormCreate()
{
    TF_EntryGrid5::FormCreate();
    Q_LinhaProducao->Open();
    // With no line in the list the company is 0. AjustaBotoesMover later reads
    // FECHAMENTO_ESCALA_ABATE from this query.
    AbreCom(Q_Parametros, {{QStringLiteral("CODIGO_EMPRESA"),
                            Q_LinhaProducao->IsEmpty() ? QVariant(0) : EmpresaDaLinha()}});
}

// Brings the window to the line and date it was opened for, then runs the first search. The order
// matters: B_LocalizaClick reads its binds from the two filter controls, so both must be set
// before it is called.
void TF_OrdemCompraAlteraEscalaAbate::FormShow()
{
    // The list opens with its parameters set below, not by the base's showing.
    MainTable->ParamByName(QStringLiteral("DATA_ABATE"))->Value = QDate::currentDate().startOfDay();
    MainTable->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = 0;
    MainTable->ParamByName(QStringLiteral("ID_LINHA_PRODUCAO"))->Value = 0;
    TF_EntryGrid5::FormShow();
    // The lines are read again at each showing, and the combo is refilled before its key is set,
    // so the key is matched against the fresh rows.
    Q_LinhaProducao->Close();
    Q_LinhaProducao->Open();
    DBLookupComboBox1->ReloadList();
    DBLookupComboBox1->SetKeyValue(vIdLinhaProducao);
    DataDoLote(vDataLote);
    // The user cannot change line or date here; the window stays on what it was given, and the
    // date moves only through DataDoLote.
    DBLookupComboBox1->SetEnabled(false);
    DezoveDateTimeEdit1->SetEnabled(false);
    B_LocalizaClick();
}

// Puts a lot's date in the date field; a null or invalid value falls back to vDataAbate. The time
// of day is dropped.
void TF_OrdemCompraAlteraEscalaAbate::DataDoLote(const QVariant& data)
{
    const QDate dia = data.isNull() || !data.toDateTime().isValid() ? vDataAbate : data.toDateTime().date();
    // OnChange is emptied for the length of this method and put back on leaving, even by an
    // exception. Otherwise SetDate could start a search through the handler set in the
    // constructor.
    const QScopedValueRollback<std::function<void()>> semBusca(DezoveDateTimeEdit1->OnChange, nullptr);
    DezoveDateTimeEdit1->SetDate(dia);
}

// Returns 0 when no line is chosen, never null, because the queries take 0 as all lines.
QVariant TF_OrdemCompraAlteraEscalaAbate::LinhaEscolhida() const
{
    const QVariant linha = DBLookupComboBox1->KeyValue();
    return linha.isValid() && !linha.isNull() ? linha : QVariant(0);
}

// Finds the company in three steps: that of the chosen line, else that of the row the line query
// stands on, else 0 when there are no lines. Right after opening, that row is the first one, from
// the session's own company if it has a line.
QVariant TF_OrdemCompraAlteraEscalaAbate::EmpresaDaLinha() const
{
    const QVariant linha = LinhaEscolhida();
    if (linha.toLongLong() != 0 && Q_LinhaProducao->Active()) {
        const QVariant empresa = Q_LinhaProducao->Lookup(QStringLiteral("ID_LINHA_PRODUCAO"), linha,
                                                         QStringLiteral("CODIGO_EMPRESA"));
        if (!empresa.isNull())
            return empresa;
    }
    return Q_LinhaProducao->Active() && !Q_LinhaProducao->IsEmpty()
               ? Q_LinhaProducao->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()
               : QVariant(0);
}

// An empty date field counts as vDataAbate, so the searches and inserts have a day to work with.
QDate TF_OrdemCompraAlteraEscalaAbate::DataEscolhida() const
{
    return DezoveDateTimeEdit1->IsEmpty() ? vDataAbate : DezoveDateTimeEdit1->Date();
}

// Reads the filters once into one map, so the list and the totals describe the same day, company
// and line.
void TF_OrdemCompraAlteraEscalaAbate::B_LocalizaClick()
{
    TF_EntryGrid5::B_LocalizaClick();
    const QVariantMap dia = Dia(DataEscolhida(), EmpresaDaLinha(), LinhaEscolhida());
    // Comes after the base's search, so the rows left in the list are those read with these binds,
    // whatever the base did.
    AbreCom(MainTable, dia);
    AbreCom(Q_Totais, dia);
    // Must come after the list is opened: AjustaBotoesMover looks at whether MainTable has rows.
    VerificaExportacao();
}

// Locks the day once its schedule has been exported, that is, when HISTORICO_EXPORTACAO_ESCALA has
// a row for the date and company. The production line plays no part in this check.
void TF_OrdemCompraAlteraEscalaAbate::VerificaExportacao()
{
    bool exportado = false;
    try {
        // The INAC schema may be absent from a database, and selecting from its table would then
        // raise an error. Asking ALL_USERS first makes such a database count as not exported
        // instead of ending in the catch below.
        if (primeiroValor(
                QStringLiteral("SELECT /*PRG# 3359*/ COUNT(1) FROM ALL_USERS WHERE USERNAME = 'INAC'"))
                .toInt() > 0)
            exportado =
                !primeiroValor(QStringLiteral("SELECT /*PRG# 3359*/ 1 FROM INAC.HISTORICO_EXPORTACAO_ESCALA "
                                              " WHERE DATA_ABATE = TRUNC(:DATA_ABATE) "
                                              "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                               {{QStringLiteral("DATA_ABATE"), DataEscolhida().startOfDay()},
                                {QStringLiteral("CODIGO_EMPRESA"), EmpresaDaLinha()}})
                     .isNull();
    } catch (const platform::DatabaseError& e) {
        // A day whose export cannot be checked stays read-only: it may have been exported.
        m_bloqueado = true;
        // m_bloqueado is already true here, so this call disables the buttons and returns before
        // it would run another query on a database that has just failed.
        AjustaBotoesMover();
        erro(QStringLiteral("Não foi possível verificar a exportação da escala: ") + e.message());
        return;
    }
    m_bloqueado = exportado;
    // The base sets its own button state first and the lock is laid over it; the other way round,
    // the base could enable Novo and Exclui again on an exported day.
    Ativa_Desativa_Botoes();
    if (m_bloqueado) {
        for (ui::SpeedButton* b : {B_Novo, B_Exclui})
            b->SetEnabled(false);
        for (ui::MenuItem* m : {Novo1, Altera1, Exclui1})
            m->SetEnabled(false);
    }
    AjustaBotoesMover();
}

// Decides whether lots can be moved. On a locked day it also disables adding and deleting; on
// other days it touches only the two move buttons and leaves the rest as the base set them.
void TF_OrdemCompraAlteraEscalaAbate::AjustaBotoesMover()
{
    if (m_bloqueado) {
        for (ui::SpeedButton* b : {B_Novo, B_Exclui, SpeedButton3, SpeedButton1})
            b->SetEnabled(false);
        for (ui::MenuItem* m : {Novo1, Altera1, Exclui1})
            m->SetEnabled(false);
        return;
    }
    bool ativo = MainTable->Active() && !MainTable->IsEmpty();
    // With FECHAMENTO_ESCALA_ABATE at 1, the order is frozen once a carcass of the day has been
    // weighed. The count covers the whole company, not just the chosen line, so one weighing on
    // another line is enough to stop the moves.
    if (ativo && valorDe(Q_Parametros, QStringLiteral("FECHAMENTO_ESCALA_ABATE")).toInt() == 1)
        ativo = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3359*/ COUNT(1) abatidos
  FROM TARVO_PEC.CARCACA_PESAGEM C
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
 WHERE L.DATA >= TRUNC(:DATA_ABATE) AND L.DATA < TRUNC(:DATA_ABATE) + 1
   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
                              {{QStringLiteral("DATA_ABATE"), DataEscolhida().startOfDay()},
                               {QStringLiteral("CODIGO_EMPRESA"), EmpresaDaLinha()}})
                    .toInt() == 0;
    SpeedButton3->SetEnabled(ativo);
    SpeedButton1->SetEnabled(ativo);
}

// Runs the package procedure that changes the selected lot's place among the lots of the date,
// company and line. It checks only that there is a lot; the rules on exported and closed days are
// kept by the state of the buttons.
void TF_OrdemCompraAlteraEscalaAbate::Move(const QString& procedimento)
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    // Kept before the call, because the refresh below reads the rows in a new order and the cursor
    // would no longer mark the same lot.
    const QVariant lote = MainTable->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->Value();
    // The procedure is one of the two fixed names of the buttons; the block commits itself.
    executa(QStringLiteral("BEGIN TARVO_PEC.PKG_LOTE_ABATE.") + procedimento +
                QStringLiteral("(:ID_LOTE_ABATE, :DATA, :CODIGO_EMPRESA, :ID_LINHA_PRODUCAO); COMMIT; END;"),
            {{QStringLiteral("ID_LOTE_ABATE"), lote},
             {QStringLiteral("DATA"), DataEscolhida().startOfDay()},
             {QStringLiteral("CODIGO_EMPRESA"), EmpresaDaLinha()},
             {QStringLiteral("ID_LINHA_PRODUCAO"), LinhaEscolhida()}});
    MainTable->Refresh();
    // Puts the cursor back on the moved lot, so that repeated clicks carry the same lot further.
    MainTable->Locate(QStringLiteral("ID_LOTE_ABATE"), lote);
}

void TF_OrdemCompraAlteraEscalaAbate::SpeedButton3Click()
{
    Move(QStringLiteral("ADIANTA_ABATE"));
}

void TF_OrdemCompraAlteraEscalaAbate::SpeedButton1Click()
{
    Move(QStringLiteral("RETARDA_ABATE"));
}

// Adds a lot of the order vIdOrdemCompraGado at the end of the day's sequence, then reads the list
// again. Nothing happens while the button is disabled, which is how an exported day refuses new
// lots.
void TF_OrdemCompraAlteraEscalaAbate::B_NovoClick()
{
    if (!B_Novo->Enabled())
        return;
    // The owner of the window supplies this callback. If it is not set, or returns false, no lot
    // is inserted.
    if (!LancarLoteAbatePreco || !LancarLoteAbatePreco(vIdOrdemCompraGado))
        return;
    const QVariantMap dia = Dia(DataEscolhida(), EmpresaDaLinha(), LinhaEscolhida());
    // Read just before the insert, without a lock, as the day's other users do.
    QVariant maior;
    try {
        maior = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3359*/ max(sequencia)
  FROM TARVO_PEC.LOTE_ABATE L
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
 WHERE L.DATA >= TRUNC(:DATA_ABATE) AND L.DATA < TRUNC(:DATA_ABATE) + 1
   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND (:ID_LINHA_PRODUCAO = 0 OR O.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO))"),
                              dia);
    } catch (const platform::DatabaseError&) {
        maior = QVariant();
    }
    // SEQUENCIA runs over the day, company and line: a highest value of 7 gives 8. MAX over no
    // rows is null, so the first lot of the day gets 1.
    const int sequencia = MainTable->IsEmpty() || maior.isNull() ? 1 : maior.toInt() + 1;
    const QVariantMap ordem{{QStringLiteral("ID_ORDEM_COMPRA_GADO"), vIdOrdemCompraGado}};
    numaUnidade([&] {
        // NUMERO_LOTE, unlike SEQUENCIA, counts within the order across all its dates. An order
        // whose highest lot is 2 gets 3, and NVL gives 1 to its first lot.
        const QVariant numero =
            primeiroValor(QStringLiteral("SELECT NVL(MAX(NUMERO_LOTE), 0) + 1 FROM TARVO_PEC.LOTE_ABATE "
                                         " WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                          ordem);
        executa(
            QStringLiteral("insert into /*PRG# 3359*/ TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, SEQUENCIA, DATA, "
                           "ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, PECUARISTA, RASTREADO) "
                           "values (:ID_LOTE_ABATE, :SEQUENCIA, :DATA, :ID_ORDEM_COMPRA_GADO, :NUMERO_LOTE, "
                           ":PECUARISTA, 0)"),
            {{QStringLiteral("ID_LOTE_ABATE"), ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_LOTE_ABATE"))},
             {QStringLiteral("SEQUENCIA"), sequencia},
             {QStringLiteral("DATA"), DataEscolhida().startOfDay()},
             {QStringLiteral("ID_ORDEM_COMPRA_GADO"), vIdOrdemCompraGado},
             {QStringLiteral("NUMERO_LOTE"), numero},
             {QStringLiteral("PECUARISTA"), vPecuarista}});
    });
    AjustaBotoesMover();
    B_LocalizaClick();
}

// Deletes the selected lot, unless pens are allocated to it; those must be removed in the pen
// allocation first. The gap left in SEQUENCIA is not closed here.
void TF_OrdemCompraAlteraEscalaAbate::B_ExcluiClick()
{
    if (!B_Exclui->Enabled() || !MainTable->Active() || MainTable->IsEmpty())
        return;
    const QVariant lote = MainTable->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->Value();
    const QVariantMap binds{{QStringLiteral("ID_LOTE_ABATE"), lote}};
    // Any row in LOTE_ABATE_CURRAL is enough to refuse; a null result means that the lot has no
    // pens.
    if (!primeiroValor(QStringLiteral("SELECT /*PRG# 3359*/ 1 FROM TARVO_PEC.LOTE_ABATE_CURRAL "
                                      " WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE"),
                       binds)
             .isNull()) {
        atencao(QStringLiteral(
            "O Lote não pode ser excluído.\rVerifique na Escala do Abate a Alocação de Currais"));
        return;
    }
    numaUnidade([&] {
        executa(QStringLiteral(
                    "delete from /*PRG# 3359*/ TARVO_PEC.LOTE_ABATE where ID_LOTE_ABATE = :ID_LOTE_ABATE"),
                binds);
    });
    AjustaBotoesMover();
    B_LocalizaClick();
    // An optional callback of the window's owner. The value it returns becomes the date shown,
    // with vDataAbate taking its place if that value is null.
    if (RecarregaLotes)
        DataDoLote(RecarregaLotes());
}
