/*
 * Edits one invoice row of a settlement, working directly on the query and data source that belong
 * to the item window. The row's type, J, C or P, drives the dialog: rgTipoNotaClick rebuilds the
 * visible fields and defaults from it, and RegrasModelo then refines J and C rows by document
 * model. C and P rows also carry species lines, kept in a query of this form with cached updates,
 * whose total must match the invoice value. That check runs on saving and again on closing, where
 * C and P rows are posted once more.
 */
#include "settlement/TF_ItemFaturamentoDetalheNotasFiscais.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/VerificacoesFiscais.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/ControlesDialogo.h"
#include "settlement/NumeracaoNotaAcerto.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento.h"

// A QPointer, so it reads null by itself once the form has been destroyed.
QPointer<TF_ItemFaturamentoDetalheNotasFiscais> F_ItemFaturamentoDetalheNotasFiscais;

using namespace controles_dialogo;
using namespace ordem_compra_detalhe;

namespace {

// The first column is the code kept in the row, not the printed model number: model 55 is stored
// as 5 and model 01 as 6. Tests such as modelo == 5 in this form refer to these codes.
const char* const kSqlModelos = R"(SELECT 1 AS MODELO_DOCUMENTO_FISCAL, '1B - Nota Fiscal Avulsa' AS DESCRICAO FROM DUAL
UNION ALL SELECT 4, '04 - Nota Fiscal de Produtor' FROM DUAL
UNION ALL SELECT 5, '55 - Nota Fiscal Eletrônica' FROM DUAL
UNION ALL SELECT 6, '01 - Nota Fiscal Modelo 1' FROM DUAL)";

// DESCRICAO_ESPECIE comes from the join and is there for the grid alone; the insert and update
// statements in MontaConsultas do not write it. The left join keeps a line in the list even when
// its species has no match.
const char* const kSqlEspecieComplemento = R"(SELECT /*PRG# 3331*/ C.ID_ACERTO_ESPECIE_COMPLEMENTO, C.ID_ACERTO,
       C.ID_ACERTO_NOTA_FISCAL, C.ID_ESPECIE_GADO, C.QUANTIDADE, C.VALOR_UNITARIO, C.VALOR_TOTAL,
       E.DESCRICAO AS DESCRICAO_ESPECIE
  FROM TARVO_PEC.ACERTO_ESPECIE_COMPLEMENTO C
  LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO
 WHERE C.ID_ACERTO = :ID_ACERTO
   AND C.ID_ACERTO_NOTA_FISCAL = :ID_ACERTO_NOTA_FISCAL
 ORDER BY C.ID_ACERTO_ESPECIE_COMPLEMENTO)";

// Producer invoices of the order a "J" row may take: no complements, no transit guides, none
// already taken by a settlement's invoice row.
const char* const kSqlPesquisaNotaProdutor = R"(SELECT /*PRG# 3331*/ N.ESPECIE "Espécie", N.SERIE "Série",
       N.NUMERO_NOTA_FISCAL_PRODUTOR "Nota Fiscal      ", TO_CHAR(N.DATA_EMISSAO, 'DD/MM/YYYY') "Data Emissão",
       TO_CHAR(N.DATA_ENTRADA, 'DD/MM/YYYY') "Data Entrada",
       REPLACE(REPLACE(REPLACE(TO_CHAR(N.VALOR_TOTAL, 'FM999G999G990D00'), ',', '#'), '.', ','), '#', '.') "Valor Total",
       NVL(N.MODELO_DOCUMENTO_FISCAL, 4) "Modelo Documento", N.ID_NOTA_FISCAL_PRODUTOR "ID"
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
 WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND NVL(N.COMPLEMENTO, 0) = 0
   AND NVL(N.ESPECIE, ' ') <> 'GTA'
   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
                    WHERE ANF.ID_NOTA_FISCAL_PRODUTOR = N.ID_NOTA_FISCAL_PRODUTOR))";

ui::SpeedButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica, int x, int y,
                       int w = 23)
{
    auto* b = new ui::SpeedButton(pai, QLatin1String(nome), texto, dica);
    b->SetBounds(x, y, w, 22);
    return b;
}

// The panel has no frame, so it serves as an invisible group: hiding it hides a caption together
// with its field. Children are placed relative to the panel, not to the form.
ui::Panel* painel(QWidget* pai, const char* nome, int x, int y, int w, int h)
{
    auto* p = new ui::Panel(pai, QLatin1String(nome));
    p->SetBounds(x, y, w, h);
    p->setFrameShape(QFrame::NoFrame);
    return p;
}

db::Field* coluna(db::Query& q, const char* nome)
{
    return q.FieldByName(QLatin1String(nome));
}

// Changes the enabled state and the edit colour together, so that a locked field does not keep the
// look of an editable one.
void habilita(QWidget* w, bool ativo)
{
    w->setEnabled(ativo);
    corEdicao(w, ativo);
}

} // namespace

// The owner must be the settlement item window, because the invoice row lives in its query; with
// another owner, or none, the cast gives null and construction stops with an exception. The order
// of the steps matters: the shared data source and the queries must exist before MontaTela binds
// controls to them, and the controls before LigaEventos attaches handlers.
TF_ItemFaturamentoDetalheNotasFiscais::TF_ItemFaturamentoDetalheNotasFiscais(QWidget* owner)
    : TF_DetailGrid5(owner), m_item(qobject_cast<TF_ItemFaturamentoDetalhe*>(owner))
{
    setObjectName(QStringLiteral("F_ItemFaturamentoDetalheNotasFiscais"));
    if (!m_item)
        throw platform::Exception(QStringLiteral("A nota do acerto é aberta pelo detalhe do acerto."));
    SetCaption(QStringLiteral("Detalhes do Acerto - Notas Fiscais"));
    resize(640, 576);
    DS_AcertoNotaFiscal = m_item->DS_AcertoNotaFiscal;
    MontaConsultas();
    MontaTela();
    LigaEventos();
    ui::CreateForm(F_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento, this);
}

// The species dialog works on this form's query, so it is deleted here, before Qt destroys this
// form's children. The test covers the case where it has already gone, since the QPointer then
// reads null.
TF_ItemFaturamentoDetalheNotasFiscais::~TF_ItemFaturamentoDetalheNotasFiscais()
{
    if (F_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento)
        delete F_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento.data();
    F_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento = nullptr;
}

// Builds the model list and the species lines query, each with the data source its controls bind
// to. Neither is opened here: FormShow opens the first and AtivaEspecies the second, once the
// row's key is known.
void TF_ItemFaturamentoDetalheNotasFiscais::MontaConsultas()
{
    Q_ModeloDocumento = novaConsulta(this, "Q_ModeloDocumento", QString::fromUtf8(kSqlModelos));
    DS_ModeloDocumento = new db::DataSource(this);
    DS_ModeloDocumento->SetDataSet(Q_ModeloDocumento);

    Q_EspecieComplemento = novaConsulta(this, "Q_EspecieComplemento", QString::fromUtf8(kSqlEspecieComplemento));
    Upd_EspecieComplemento = new db::UpdateSql(this);
    Upd_EspecieComplemento->setObjectName(QStringLiteral("Upd_EspecieComplemento"));
    Upd_EspecieComplemento->InsertSQL = QStringLiteral(R"(INSERT /*PRG# 3331*/ INTO TARVO_PEC.ACERTO_ESPECIE_COMPLEMENTO
  (ID_ACERTO_ESPECIE_COMPLEMENTO, ID_ACERTO, ID_ACERTO_NOTA_FISCAL, ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNITARIO,
   VALOR_TOTAL)
VALUES (:ID_ACERTO_ESPECIE_COMPLEMENTO, :ID_ACERTO, :ID_ACERTO_NOTA_FISCAL, :ID_ESPECIE_GADO, :QUANTIDADE,
   :VALOR_UNITARIO, :VALOR_TOTAL))");
    // The WHERE clause uses the OLD_ value, the key as it was read, so the statement finds its
    // line by the stored key.
    Upd_EspecieComplemento->ModifySQL = QStringLiteral(R"(UPDATE /*PRG# 3331*/ TARVO_PEC.ACERTO_ESPECIE_COMPLEMENTO
   SET ID_ACERTO = :ID_ACERTO, ID_ACERTO_NOTA_FISCAL = :ID_ACERTO_NOTA_FISCAL, ID_ESPECIE_GADO = :ID_ESPECIE_GADO,
       QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO, VALOR_TOTAL = :VALOR_TOTAL
 WHERE ID_ACERTO_ESPECIE_COMPLEMENTO = :OLD_ID_ACERTO_ESPECIE_COMPLEMENTO)");
    Upd_EspecieComplemento->DeleteSQL =
        QStringLiteral("DELETE /*PRG# 3331*/ FROM TARVO_PEC.ACERTO_ESPECIE_COMPLEMENTO "
                       "WHERE ID_ACERTO_ESPECIE_COMPLEMENTO = :OLD_ID_ACERTO_ESPECIE_COMPLEMENTO");
    // Posting a line changes the query's cache rather than the table; the three statements above
    // are what is used when the cache is applied.
    Q_EspecieComplemento->CachedUpdates = true;
    Q_EspecieComplemento->UpdateObject = Upd_EspecieComplemento;
    Q_EspecieComplemento->AfterOpen = [](db::Query& q) {
        for (const char* nome : {"VALOR_UNITARIO", "VALOR_TOTAL"})
            coluna(q, nome)->DisplayFormat = QStringLiteral("##,###,##0.00");
    };
    // A new line gets its key from the sequence and is tied to the settlement and to the current
    // invoice row, so that row must already have its ID_ACERTO_NOTA_FISCAL when a line is
    // inserted.
    Q_EspecieComplemento->AfterInsert = [this](db::Query& q) {
        coluna(q, "ID_ACERTO_ESPECIE_COMPLEMENTO")->AsFloat =
            ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO_ESPECIE_COMPLEMENTO"));
        coluna(q, "ID_ACERTO")->Value = Item().Campo(QStringLiteral("ID_ACERTO"));
        coluna(q, "ID_ACERTO_NOTA_FISCAL")->Value = coluna(Nota(), "ID_ACERTO_NOTA_FISCAL")->Value();
    };
    DS_EspecieComplemento = new db::DataSource(this);
    DS_EspecieComplemento->setObjectName(QStringLiteral("DS_EspecieComplemento"));
    DS_EspecieComplemento->SetDataSet(Q_EspecieComplemento);
}

// Creates the controls at fixed positions. Fields bound to ds write straight into the invoice row,
// so code elsewhere in this form changes the row's columns and lets the controls follow.
void TF_ItemFaturamentoDetalheNotasFiscais::MontaTela()
{
    db::DataSource* ds = DS_AcertoNotaFiscal;
    rgTipoNota = new ui::DBRadioGroup(this, QStringLiteral("rgTipoNota"), QStringLiteral("Tipo Nota"), ds,
                                      QStringLiteral("TIPO_NOTA"));
    rgTipoNota->SetItems({QStringLiteral("Terceiro       "), QStringLiteral("Terceiro Complemento"),
                          QStringLiteral("Própria")});
    // Matched to the captions by position: "Terceiro" stores J, "Terceiro Complemento" stores C
    // and "Própria" stores P. Reordering one list without the other would store the wrong type.
    rgTipoNota->SetValues({QStringLiteral("J"), QStringLiteral("C"), QStringLiteral("P")});
    rgTipoNota->SetColumns(3);
    rgTipoNota->SetBounds(8, 50, 620, 58);

    pnlCategoria = painel(this, "pnlCategoria", 8, 114, 620, 42);
    rotulo(pnlCategoria, "lblCategoria", QStringLiteral("Categoria Entrada"), 0, 0);
    edtCategoria = campo(pnlCategoria, "edtCategoria", ds, "CATEGORIA_NOTA_PROPRIA", 0, 16, 70);
    spbCategoria = botao(pnlCategoria, "spbCategoria", QStringLiteral("..."), QStringLiteral("Pesquisa Categoria"),
                         72, 15);
    txtDescricaoCategoria = descricao(pnlCategoria, "txtDescricaoCategoria", ds, "DESCRICAO_CATEGORIA", 100, 19);
    // Takes exactly the same place as pnlCategoria. The two must not be visible together;
    // rgTipoNotaClick hides both and then shows at most one.
    pnlCategoriaComplemento = painel(this, "pnlCategoriaComplemento", 8, 114, 620, 42);
    rotulo(pnlCategoriaComplemento, "lblCategoriaComplemento", QStringLiteral("Categoria Entrada"), 0, 0);
    edtCategoriaComplemento =
        campo(pnlCategoriaComplemento, "edtCategoriaComplemento", ds, "CATEGORIA_COMPLEMENTO", 0, 16, 70);
    spbCategoriaComplemento = botao(pnlCategoriaComplemento, "spbCategoriaComplemento", QStringLiteral("..."),
                                    QStringLiteral("Pesquisa Categoria"), 72, 15);
    txtDescricaoCategoriaComplemento = descricao(pnlCategoriaComplemento, "txtDescricaoCategoriaComplemento", ds,
                                                 "DESC_CATEGORIA_COMPLEMENTO", 100, 19);

    lblModelo = rotulo(this, "lblModelo", QStringLiteral("Modelo Documento"), 8, 160);
    cbModeloDocumento = new ui::DBLookupComboBox(this, QStringLiteral("cbModeloDocumento"), ds,
                                                 QStringLiteral("MODELO_DOCUMENTO_FISCAL"));
    cbModeloDocumento->SetListSource(DS_ModeloDocumento);
    cbModeloDocumento->SetKeyField(QStringLiteral("MODELO_DOCUMENTO_FISCAL"));
    cbModeloDocumento->SetListField(QStringLiteral("DESCRICAO"));
    cbModeloDocumento->SetBounds(8, 176, 230, 21);
    pnlChave = painel(this, "pnlChave", 248, 160, 380, 40);
    rotulo(pnlChave, "lblChave", QStringLiteral("Chave de Acesso"), 0, 0);
    edtChaveAcesso = campo(pnlChave, "edtChaveAcesso", ds, "CHAVE_ACESSO", 0, 16, 370);
    // The mask has 44 digit places. The 0 after it keeps the separators out of the field, which
    // edtChaveAcessoExit needs because it cuts the key by digit position.
    edtChaveAcesso->SetEditMask(QStringLiteral("99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_"));

    lblNumero = rotulo(this, "lblNumero", QStringLiteral("Nr. Nota Fiscal"), 8, 206);
    edtNumero = campo(this, "edtNumero", ds, "NUMERO_NOTA", 8, 222, 100);
    spbPesquisaNota = botao(this, "spbPesquisaNota", QStringLiteral("..."),
                            QStringLiteral("Pesquisa nota fiscal de produtor"), 110, 221);
    lblEspecie = rotulo(this, "lblEspecie", QStringLiteral("Espécie"), 142, 206);
    edtEspecie = campo(this, "edtEspecie", ds, "ESPECIE", 142, 222, 60);
    lblSerie = rotulo(this, "lblSerie", QStringLiteral("Série"), 210, 206);
    edtSerie = campo(this, "edtSerie", ds, "SERIE", 210, 222, 50);
    pnlDatas = painel(this, "pnlDatas", 272, 206, 356, 40);
    rotulo(pnlDatas, "lblDataEmissao", QStringLiteral("Data Emissão"), 0, 0);
    edtDataEmissao =
        new ui::DBDateEdit(pnlDatas, QStringLiteral("edtDataEmissao"), ds, QStringLiteral("DATA_EMISSAO"));
    edtDataEmissao->SetBounds(0, 16, 110, 21);
    rotulo(pnlDatas, "lblDataEntrada", QStringLiteral("Data Entrada"), 120, 0);
    edtDataEntrada =
        new ui::DBDateEdit(pnlDatas, QStringLiteral("edtDataEntrada"), ds, QStringLiteral("DATA_ENTRADA"));
    edtDataEntrada->SetBounds(120, 16, 110, 21);

    pnlTotais = painel(this, "pnlTotais", 8, 252, 620, 40);
    pnlICMS = painel(pnlTotais, "pnlICMS", 0, 0, 250, 40);
    rotulo(pnlICMS, "lblBase", QStringLiteral("Base de Cálculo"), 0, 0);
    edtBaseICMS = campo(pnlICMS, "edtBaseICMS", ds, "BASE_ICMS", 0, 16, 110);
    rotulo(pnlICMS, "lblAliquota", QStringLiteral("Aliquota ICMS"), 120, 0);
    edtAliquotaICMS = campo(pnlICMS, "edtAliquotaICMS", ds, "ALIQUOTA_ICMS", 120, 16, 70);
    rotulo(pnlICMS, "lblPercentual", QStringLiteral("%"), 194, 19);
    rotulo(pnlTotais, "lblValor", QStringLiteral("Valor Total"), 260, 0);
    edtValor = campo(pnlTotais, "edtValor", ds, "VALOR", 260, 16, 120);

    rotulo(this, "lblObservacao", QStringLiteral("Observação"), 8, 296);
    memoObservacao = new ui::DBMemo(this, QStringLiteral("memoObservacao"), ds, QStringLiteral("OBSERVACAO_NFE"));
    memoObservacao->SetBounds(8, 312, 620, 56);

    grpEspecies = new ui::GroupBox(this, QStringLiteral("grpEspecies"),
                                   QStringLiteral("Espécies que serão complementadas"));
    grpEspecies->SetBounds(8, 374, 588, 190);
    DBGridEspecies = new ui::DbGrid(grpEspecies, QStringLiteral("DBGridEspecies"));
    DBGridEspecies->SetBounds(8, 20, 572, 162);
    DBGridEspecies->SetDataSource(DS_EspecieComplemento);
    DBGridEspecies->SetReadOnly(true);
    DBGridEspecies->AddColumn(QStringLiteral("ID_ESPECIE_GADO"), QStringLiteral("Espécie"), 60);
    DBGridEspecies->AddColumn(QStringLiteral("DESCRICAO_ESPECIE"), QStringLiteral("Descrição"), 200);
    DBGridEspecies->AddColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 80);
    DBGridEspecies->AddColumn(QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Valor Unitário"), 100);
    DBGridEspecies->AddColumn(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 100);
    // Columns count from 0, so 2 is the quantity and 4 the line total. Unit prices get no footer,
    // as their sum would mean nothing.
    for (int i : {2, 4}) {
        DBGridEspecies->Columns(i)->Footer = ui::SummaryKind::Sum;
        DBGridEspecies->Columns(i)->FooterFormat =
            i == 2 ? QStringLiteral("##,###,##0") : QStringLiteral("##,###,##0.00");
    }
    DBGridEspecies->SetShowFooter(true);
    spbAdicionaEspecie = botao(this, "spbAdicionaEspecie", QStringLiteral("+"), QStringLiteral("Adiciona Espécie"),
                               602, 396, 26);
    spbAlteraEspecie = botao(this, "spbAlteraEspecie", QStringLiteral("..."), QStringLiteral("Altera Espécie"), 602,
                             422, 26);
    spbExcluiEspecie = botao(this, "spbExcluiEspecie", QStringLiteral("-"), QStringLiteral("Exclui Espécie"), 602,
                             448, 26);
    FirstTabField = rgTipoNota;
}

// Connects the controls to their methods. The model rules hang on both change and exit of the
// combo, so they must bear being run twice in a row on the same model.
void TF_ItemFaturamentoDetalheNotasFiscais::LigaEventos()
{
    rgTipoNota->OnClick = [this] { rgTipoNotaClick(); };
    cbModeloDocumento->OnChange = [this] { RegrasModelo(); };
    cbModeloDocumento->OnExit = [this] { RegrasModelo(); };
    spbPesquisaNota->OnClick = [this] { spbPesquisaNotaClick(); };
    f3Pesquisa(edtNumero, spbPesquisaNota, true);
    edtChaveAcesso->OnExit = [this] { edtChaveAcessoExit(); };
    edtBaseICMS->OnEnter = [this] { ValorSugerido("BASE_ICMS"); };
    edtValor->OnEnter = [this] { ValorSugerido("VALOR"); };
    edtCategoria->OnExit = [this] { edtCategoriaExit(); };
    edtCategoriaComplemento->OnExit = [this] { edtCategoriaComplementoExit(); };
    spbCategoria->OnClick = [this] { spbCategoriaClick(); };
    spbCategoriaComplemento->OnClick = [this] { spbCategoriaComplementoClick(); };
    enterPesquisa(edtCategoria, spbCategoria);
    enterPesquisa(edtCategoriaComplemento, spbCategoriaComplemento);
    spbAdicionaEspecie->OnClick = [this] { spbAdicionaEspecieClick(); };
    spbAlteraEspecie->OnClick = [this] { spbAlteraEspecieClick(); };
    spbExcluiEspecie->OnClick = [this] { spbExcluiEspecieClick(); };
    // The invoice row's commit hook. A deletion leaves the producer invoice as it is. When the key
    // panel is hidden, an empty key is sent, so a model without a key also empties CHAVE_ACESSO in
    // the producer invoice.
    OnCommit = [this](bool exclusao) {
        if (exclusao)
            return;
        // The producer invoice takes key, species and model in the same unit as the row.
        db::Query& n = Nota();
        const QString chave = pnlChave->isVisible() ? edtChaveAcesso->Text() : QString();
        atualizaNotafiscalProdutor(coluna(n, "ID_NOTA_FISCAL_PRODUTOR")->Value(),
                                   coluna(n, "MODELO_DOCUMENTO_FISCAL")->Value(), chave,
                                   coluna(n, "ESPECIE")->AsString());
    };
}

// Hands out the item window's own query, not a copy: an edit, post or cancel through this
// reference acts on the row that window shows.
db::Query& TF_ItemFaturamentoDetalheNotasFiscais::Nota() const
{
    return *m_item->Q_AcertoNotaFiscal;
}

// A row whose type is still empty counts as J, so the callers never have to deal with a missing
// type.
QString TF_ItemFaturamentoDetalheNotasFiscais::TipoNota() const
{
    const QString tipo = coluna(Nota(), "TIPO_NOTA")->AsString();
    return tipo.isEmpty() ? QStringLiteral("J") : tipo;
}

// Needed before code writes to the row's columns. A row already being inserted or edited is left
// as it is, so repeated calls do no harm.
void TF_ItemFaturamentoDetalheNotasFiscais::EditaNota()
{
    db::Query& n = Nota();
    if (!editandoOuInserindo(&n))
        n.Edit();
}

// --- showing and the note type ---------------------------------------------------------------------

void TF_ItemFaturamentoDetalheNotasFiscais::FormShow()
{
    // 1.
    TF_DetailGrid5::FormShow();
    // Both flags hold for one showing. The form object can be shown again, and a value left over
    // would skip the totals check on closing or the post that must come before the first species
    // line.
    saiuPeloSair = false;
    postouParaEspecies = false;
    // 2. An existing row is only looked at.
    const bool alterando = Nota().State() == db::DataSetState::Edit;
    HabilitaControles(this, !alterando);
    // The line above switches off the whole form; the exit button comes back so that the dialog
    // can still be left.
    if (alterando)
        B_Sair->SetEnabled(true);
    // 3.
    TF_FaturamentoDetalhe& fat = Item().Faturamento();
    categoria_nota_propria = fat.edtCategoriaEntrada->Text();
    descricao_categoria = fat.lblDescricaoCategoria->Caption();
    // 4.
    Q_ModeloDocumento->Close();
    Q_ModeloDocumento->Open();
    cbModeloDocumento->ReloadList();
    // Skipped for an existing row because it clears the number, series and amounts and writes new
    // defaults, which would overwrite the stored invoice.
    if (!alterando)
        rgTipoNotaClick();
    AtivaEspecies();
}

// Rebinds the lines query to the current settlement and invoice row. Parameters take effect on
// opening, hence the close first. It must run again whenever the current row changes, as FormShow
// and spbAdicionaEspecieClick do.
void TF_ItemFaturamentoDetalheNotasFiscais::AtivaEspecies()
{
    Q_EspecieComplemento->Close();
    Q_EspecieComplemento->ParamByName(QStringLiteral("ID_ACERTO"))->Value = Item().Campo(QStringLiteral("ID_ACERTO"));
    Q_EspecieComplemento->ParamByName(QStringLiteral("ID_ACERTO_NOTA_FISCAL"))->Value =
        coluna(Nota(), "ID_ACERTO_NOTA_FISCAL")->Value();
    Q_EspecieComplemento->Open();
}

// Rebuilds the dialog for the row's type. A common reset comes first, so nothing from the type
// chosen before remains; J then returns early, C and P share the next steps, and P overrides some
// of them at the end. Each run clears the series, number and amounts, so choosing a type discards
// what had been typed there.
void TF_ItemFaturamentoDetalheNotasFiscais::rgTipoNotaClick()
{
    db::Query& n = Nota();
    EditaNota();
    const QString tipo = TipoNota();
    const bool terceiro = tipo == QLatin1String("J");
    auto limpaValores = [&n] {
        for (const char* nome : {"SERIE", "NUMERO_NOTA", "VALOR", "BASE_ICMS", "ALIQUOTA_ICMS"})
            coluna(n, nome)->Clear();
    };
    // 1.
    for (ui::DBEdit* e : {edtNumero, edtSerie, edtBaseICMS, edtAliquotaICMS, edtValor}) {
        e->SetReadOnly(terceiro);
        corEdicao(e, !terceiro);
    }
    spbPesquisaNota->SetVisible(terceiro);
    MostraEspecies(false);
    pnlCategoria->SetVisible(false);
    pnlCategoriaComplemento->SetVisible(false);
    grpEspecies->SetCaption(QStringLiteral("Espécies que serão complementadas"));
    pnlICMS->SetVisible(true);
    for (ui::DBEdit* e : {edtNumero, edtSerie, edtChaveAcesso})
        e->SetEnabled(true);
    for (ui::DBEdit* e : {edtNumero, edtSerie, edtChaveAcesso})
        corEdicao(e, !e->ReadOnly());
    // 2.
    if (terceiro) {
        coluna(n, "COMPLEMENTO")->AsInteger = 0;
        habilita(edtEspecie, false);
        pnlDatas->SetVisible(false);
        limpaValores();
        pnlChave->SetVisible(false);
        habilita(cbModeloDocumento, true);
        edtValor->move(260, edtValor->y());
        return;
    }
    // 3a.
    TF_FaturamentoDetalhe& fat = Item().Faturamento();
    coluna(n, "COMPLEMENTO")->AsInteger = 1;
    // The settlement's dates serve as defaults. An empty one leaves the row's column alone. The
    // null QTime makes QDateTime use midnight.
    if (!fat.cxDateEdit1->IsEmpty())
        coluna(n, "DATA_EMISSAO")->AsDateTime = QDateTime(fat.cxDateEdit1->Date(), QTime());
    if (!fat.cxDateEdit2->IsEmpty())
        coluna(n, "DATA_ENTRADA")->AsDateTime = QDateTime(fat.cxDateEdit2->Date(), QTime());
    // The model must be set before RegrasModelo, which reads it: with 4, a C row gets species NFP,
    // loses its key and has the key panel hidden. A P row returns from that method at once.
    coluna(n, "MODELO_DOCUMENTO_FISCAL")->AsInteger = 4;
    RegrasModelo();
    if (tipo == QLatin1String("C")) {
        // 3b.
        habilita(edtEspecie, true);
        pnlCategoriaComplemento->SetVisible(true);
        // The company's default is used only while the column is null, so a category already
        // chosen survives another click on the type.
        if (coluna(n, "CATEGORIA_COMPLEMENTO")->IsNull()) {
            coluna(n, "CATEGORIA_COMPLEMENTO")->Value =
                primeiroValor(QStringLiteral("SELECT /*PRG# 3331*/ CATEGORIA_COMPLEMENTO FROM TARVO_PEC.PARAMETROS "
                                             "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                              {{QStringLiteral("CODIGO_EMPRESA"), fat.Empresa()}});
            try {
                edtCategoriaComplementoExit();
            } catch (...) {
            }
        }
    } else {
        // 3c.
        habilita(edtEspecie, false);
    }
    // 3d.
    pnlDatas->SetVisible(true);
    // Has to come before the P step below, which fills the number and series that this clears.
    limpaValores();
    // Shown again after RegrasModelo hid it, but locked: on a C row the key opens for typing once
    // model 5 is chosen.
    pnlChave->SetVisible(true);
    edtChaveAcesso->SetEnabled(false);
    corEdicao(edtChaveAcesso, false);
    habilita(cbModeloDocumento, true);
    MostraEspecies(true);
    // 3e.
    if (tipo == QLatin1String("P")) {
        // An empty entry category is passed as 0, so the numbering setup is read even before a
        // category has been entered.
        const ConfigNumeracaoNota config = LeConfigNumeracaoNota(
            fat.Empresa(), fat.utiliza_nfe, fat.tipo_ambiente,
            fat.edtCategoriaEntrada->IsEmpty() ? 0 : fat.edtCategoriaEntrada->Value());
        coluna(n, "NUMERO_NOTA")->AsFloat = ProximoNumeroNFAcerto(config);
        coluna(n, "SERIE")->Value = config.serieMateriaPrima;
        coluna(n, "ESPECIE")->Value = config.especieMateriaPrima;
        grpEspecies->SetCaption(QStringLiteral("Itens"));
        pnlCategoria->SetVisible(true);
        // An own invoice is electronic, so code 5 replaces the 4 set above for both types.
        coluna(n, "MODELO_DOCUMENTO_FISCAL")->AsInteger = 5;
        coluna(n, "ESPECIE")->AsString = QStringLiteral("NFe");
        // Number and series come from the settlement's numbering, so a P row does not let them be
        // typed.
        for (ui::DBEdit* e : {edtNumero, edtSerie, edtChaveAcesso})
            habilita(e, false);
        pnlICMS->SetVisible(false);
    }
    // The value takes the place of the ICMS fields when these are hidden.
    edtValor->move(pnlICMS->isVisible() ? 260 : 0, edtValor->y());
    // The caption is not kept in a member, so it is found by its object name; renaming "lblValor"
    // in MontaTela would silently stop it from following the field.
    if (QWidget* rotuloValor = pnlTotais->findChild<QWidget*>(QStringLiteral("lblValor")))
        rotuloValor->move(edtValor->x(), rotuloValor->y());
    // 3f.
    ui::DBEdit* categoria = pnlCategoria->isVisible() ? edtCategoria
                            : pnlCategoriaComplemento->isVisible() ? edtCategoriaComplemento
                                                                   : nullptr;
    if (categoria && categoria->CanFocus())
        categoria->SetFocus();
    else if (edtNumero->CanFocus())
        edtNumero->SetFocus();
}

void TF_ItemFaturamentoDetalheNotasFiscais::MostraEspecies(bool mostra)
{
    // The list type is spelled out because the pointers have different classes and could not be
    // deduced to one element type.
    for (QWidget* w : std::initializer_list<QWidget*>{grpEspecies, spbAdicionaEspecie, spbAlteraEspecie, spbExcluiEspecie})
        w->setVisible(mostra);
}

// Fits the key and species to the document model of a J or C row; P is left out because
// rgTipoNotaClick fixes its model. It writes columns, so it does nothing unless the row is being
// edited or inserted. A null model counts as 4. Model 5 needs an access key and gets species NFe,
// 6 gets NF, and the remaining codes, 1 and 4, get NFP.
void TF_ItemFaturamentoDetalheNotasFiscais::RegrasModelo()
{
    const QString tipo = TipoNota();
    if (tipo != QLatin1String("J") && tipo != QLatin1String("C"))
        return;
    db::Query& n = Nota();
    if (!editandoOuInserindo(&n))
        return;
    const int modelo = coluna(n, "MODELO_DOCUMENTO_FISCAL")->IsNull()
                           ? 4
                           : coluna(n, "MODELO_DOCUMENTO_FISCAL")->AsInteger();
    if (modelo == 5) {
        pnlChave->SetVisible(true);
        habilita(edtChaveAcesso, true);
        // The key of a J row comes from the chosen producer invoice, not from typing. Other models
        // clear the column, so the remembered key is what brings it back when the user goes from 5
        // to 4 and then to 5 again. On a C row the typed key stays untouched.
        if (tipo == QLatin1String("J")) {
            if (chaveAcessoProdutor.isEmpty())
                coluna(n, "CHAVE_ACESSO")->Clear();
            else
                coluna(n, "CHAVE_ACESSO")->AsString = chaveAcessoProdutor;
        }
        corEdicao(edtEspecie, true);
        coluna(n, "ESPECIE")->AsString = QStringLiteral("NFe");
        if (edtChaveAcesso->CanFocus())
            edtChaveAcesso->SetFocus();
        return;
    }
    // A key belongs to model 5 alone, so it is removed before the panel is hidden; otherwise it
    // would stay in the row unseen.
    coluna(n, "CHAVE_ACESSO")->Clear();
    habilita(edtChaveAcesso, false);
    pnlChave->SetVisible(false);
    if (modelo == 6) {
        corEdicao(edtEspecie, false);
        coluna(n, "ESPECIE")->AsString = QStringLiteral("NF");
    } else {
        coluna(n, "ESPECIE")->AsString = QStringLiteral("NFP");
    }
}

// --- the producer invoice of a "J" row -------------------------------------------------------------

void TF_ItemFaturamentoDetalheNotasFiscais::spbPesquisaNotaClick()
{
    // The eighth column of the search is the invoice ID, and the result is used as that ID below;
    // moving columns in the SQL means changing these positions too.
    const QVariant escolha = Item().PesquisaNotaProdutor(
        QString::fromUtf8(kSqlPesquisaNotaProdutor), 8, 3,
        {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), Item().Faturamento().OrdemCompra()}});
    db::Query& n = Nota();
    EditaNota();
    // Leaving the search without a choice also changes the row: number, species and series become
    // null and the three amounts become 0.
    if (escolha.isNull()) {
        for (const char* nome : {"NUMERO_NOTA", "ESPECIE", "SERIE"})
            coluna(n, nome)->Clear();
        for (const char* nome : {"BASE_ICMS", "ALIQUOTA_ICMS", "VALOR"})
            coluna(n, nome)->AsFloat = 0;
        return;
    }
    auto nota = abre(QStringLiteral(R"(SELECT /*PRG# 3331*/ NUMERO_NOTA_FISCAL_PRODUTOR, SERIE, BASE_CALCULO_ICMS,
       ALIQUOTA_ICMS, VALOR_TOTAL, ESPECIE, NVL(MODELO_DOCUMENTO_FISCAL, 4) AS MODELO_DOCUMENTO_FISCAL, DATA_EMISSAO,
       DATA_ENTRADA, CHAVE_ACESSO
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR
 WHERE ID_NOTA_FISCAL_PRODUTOR = :ID_NOTA_FISCAL_PRODUTOR)"),
                     {{QStringLiteral("ID_NOTA_FISCAL_PRODUTOR"), escolha}});
    // The invoice is read again by its ID; if it is no longer there, the row's columns stay
    // unchanged.
    if (nota->IsEmpty())
        return;
    coluna(n, "ID_NOTA_FISCAL_PRODUTOR")->Value = escolha;
    // Pairs of target column and source column, needed because several names differ between the
    // two tables.
    const std::pair<const char*, const char*> copia[] = {
        {"NUMERO_NOTA", "NUMERO_NOTA_FISCAL_PRODUTOR"}, {"SERIE", "SERIE"},
        {"BASE_ICMS", "BASE_CALCULO_ICMS"},             {"ALIQUOTA_ICMS", "ALIQUOTA_ICMS"},
        {"VALOR", "VALOR_TOTAL"},                        {"ESPECIE", "ESPECIE"},
        {"MODELO_DOCUMENTO_FISCAL", "MODELO_DOCUMENTO_FISCAL"}, {"DATA_EMISSAO", "DATA_EMISSAO"},
        {"DATA_ENTRADA", "DATA_ENTRADA"}};
    for (const auto& [destino, origem] : copia)
        coluna(n, destino)->Value = coluna(*nota, origem)->Value();
    // Must be set before RegrasModelo, which puts it into the row when the model is 5. That method
    // also replaces the species just copied with the one belonging to the model.
    chaveAcessoProdutor = coluna(*nota, "CHAVE_ACESSO")->AsString();
    habilita(cbModeloDocumento, true);
    RegrasModelo();
}

// Checks a typed key and derives model, series, number and species from it. An empty key is
// accepted without a check, and nothing is derived unless the row is being edited. The derived
// columns are written only after the key has passed.
void TF_ItemFaturamentoDetalheNotasFiscais::edtChaveAcessoExit()
{
    db::Query& n = Nota();
    const QString chave = coluna(n, "CHAVE_ACESSO")->AsString().trimmed();
    if (chave.isEmpty() || !editandoOuInserindo(&n))
        return;
    // 1. The key alone: length and check digit.
    QString mensagens;
    // Problems can arrive as text in mensagens or as an exception; both end up as a message, so a
    // single test below covers them. The validator is given model number 55, while the row stores
    // code 5.
    try {
        ValidaChaveAcesso(chave, 0, QString(), coluna(n, "DATA_EMISSAO")->AsDateTime().date(), 55, 0, 0, QString(),
                          mensagens);
    } catch (const std::exception&) {
        mensagens = QStringLiteral("Chave de Acesso Inválida!");
    }
    if (!mensagens.isEmpty()) {
        erro(mensagens);
        edtChaveAcesso->SetFocus();
        // Abort stops whatever set off the exit, such as a save, without a second message; the
        // focus is already back on the key.
        throw platform::Abort();
    }
    // 2.
    coluna(n, "MODELO_DOCUMENTO_FISCAL")->AsInteger = 5;
    // Offsets count from 0 over the bare digits: three for the series from 22, nine for the number
    // from 25. A key with "001" and "000012345" there gives series 1 and number 12345.
    coluna(n, "SERIE")->AsString = SerieDaChave(chave);
    coluna(n, "NUMERO_NOTA")->AsFloat = chave.mid(25, 9).toDouble();
    coluna(n, "ESPECIE")->AsString = QStringLiteral("NFe");
}

// Drops the leading zeros of the series: "001" becomes "1" and "000" becomes "0". If the three
// characters are not a number, or the key is too short to have them, the text is returned as it
// was cut.
QString SerieDaChave(const QString& chave)
{
    const QString serie = chave.mid(22, 3);
    bool numero = false;
    const int valor = serie.toInt(&numero);
    return numero ? QString::number(valor) : serie;
}

// Fills a base or value field on entering it, for C and P rows only. A non-zero amount is kept, so
// the user's figure is not overwritten; one set back to 0 is suggested again at the next entry.
// Both fields get the same figure, worked out from the settlement.
void TF_ItemFaturamentoDetalheNotasFiscais::ValorSugerido(const char* nome)
{
    db::Query& n = Nota();
    if (TipoNota() == QLatin1String("J") || !editandoOuInserindo(&n) || coluna(n, nome)->AsFloat != 0)
        return;
    coluna(n, nome)->AsFloat = vValorsugeridoNFComplemento(Item().Campo(QStringLiteral("ID_ACERTO")).toDouble());
}

// --- entry categories ----------------------------------------------------------------------------------

QString TF_ItemFaturamentoDetalheNotasFiscais::SqlPesquisaCategoria(bool complemento)
{
    // One statement serves both the search list and the lookup of a single code: parameter 0 lets
    // all matching categories through, while 12 leaves just category 12. The complement form has
    // two columns and the other a third, the complement flag, which LeCategoria reads by position.
    if (complemento)
        return QStringLiteral(R"(SELECT /*PRG# 3331*/ C.SEQUENCIAL_CATEGORIA_ENTRADA "Código", C.DESCRICAO "Descrição"
  FROM TARVO_MAT.CATEGORIA_NOTA_ENTRADA C
 WHERE C.VISIBILIDADE = 'F' AND C.NOTA_COMPLEMENTO = 1 AND C.ATIVA = 1
   AND (:SEQUENCIAL_CATEGORIA = 0 OR C.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA))");
    return QStringLiteral(R"(SELECT /*PRG# 3331*/ C.SEQUENCIAL_CATEGORIA_ENTRADA "Código", C.DESCRICAO "Descrição",
       NVL(C.NOTA_COMPLEMENTO, 0) "Categoria NF Complemento"
  FROM TARVO_MAT.CATEGORIA_NOTA_ENTRADA C
 WHERE C.VISIBILIDADE = 'F' AND C.ATIVA = 1
   AND (:SEQUENCIAL_CATEGORIA = 0 OR C.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA))");
}

bool TF_ItemFaturamentoDetalheNotasFiscais::LeCategoria(bool complemento, const QVariant& categoria,
                                                        QString* descricao, bool* notaComplemento)
{
    // A null or zero code must not reach the SQL, where 0 would mean every category and the first
    // one found would be taken as the answer.
    if (vazioOuZero(categoria))
        return false;
    auto q = abre(SqlPesquisaCategoria(complemento), {{QStringLiteral("SEQUENCIAL_CATEGORIA"), categoria}});
    if (q->IsEmpty())
        return false;
    if (descricao)
        *descricao = q->Fields(1)->AsString();
    // The order of the test matters: the complement SQL has no third column, so Fields(2) may be
    // read only when complemento is false.
    if (notaComplemento)
        *notaComplemento = !complemento && q->Fields(2)->AsInteger() == 1;
    return true;
}

// Refreshes the description beside a category code, for either of the two code and description
// pairs. An empty code, or a row not being edited, changes nothing.
void TF_ItemFaturamentoDetalheNotasFiscais::CategoriaSaida(bool complemento)
{
    db::Query& n = Nota();
    const QVariant categoria = coluna(n, complemento ? "CATEGORIA_COMPLEMENTO" : "CATEGORIA_NOTA_PROPRIA")->Value();
    if (vazioOuZero(categoria) || !editandoOuInserindo(&n))
        return;
    QString texto;
    // The result is not tested because texto stays empty when the code is not found, and the empty
    // text then replaces the old description.
    LeCategoria(complemento, categoria, &texto, nullptr);
    coluna(n, complemento ? "DESC_CATEGORIA_COMPLEMENTO" : "DESCRICAO_CATEGORIA")->AsString = texto;
}

void TF_ItemFaturamentoDetalheNotasFiscais::edtCategoriaExit()
{
    CategoriaSaida(false);
}

void TF_ItemFaturamentoDetalheNotasFiscais::edtCategoriaComplementoExit()
{
    CategoriaSaida(true);
}

void TF_ItemFaturamentoDetalheNotasFiscais::PesquisaCategoria(bool complemento)
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    // The 0 asks for the full list rather than one category.
    const QVariant escolha = F_PesquisaGlobal5->Open(SqlPesquisaCategoria(complemento), 1, 2, 1, pgWordSearch,
                                                     QString(), {{QStringLiteral("SEQUENCIAL_CATEGORIA"), 0}});
    if (escolha.isNull())
        return;
    // Editing has to start first, both for the write below and because CategoriaSaida does nothing
    // on a row that is not being edited.
    EditaNota();
    coluna(Nota(), complemento ? "CATEGORIA_COMPLEMENTO" : "CATEGORIA_NOTA_PROPRIA")->Value = escolha;
    CategoriaSaida(complemento);
}

void TF_ItemFaturamentoDetalheNotasFiscais::spbCategoriaClick()
{
    PesquisaCategoria(false);
}

void TF_ItemFaturamentoDetalheNotasFiscais::spbCategoriaComplementoClick()
{
    PesquisaCategoria(true);
}

// --- species lines ----------------------------------------------------------------------------------------

void TF_ItemFaturamentoDetalheNotasFiscais::spbAdicionaEspecieClick()
{
    if (!spbAdicionaEspecie->Enabled())
        return;
    db::Query& n = Nota();
    // Lines refer to a stored row: it is written, with its entry invoice, before the first one.
    if (!postouParaEspecies && editandoOuInserindo(&n)) {
        // Edit follows Post at once so that the dialog can go on changing the row. The flag is set
        // after both, so a post that fails is tried again at the next click, while a successful
        // one is not repeated during this showing.
        n.Post();
        n.Edit();
        postouParaEspecies = true;
        AtivaEspecies();
    }
    F_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento->NovoRegistro(*Q_EspecieComplemento);
}

void TF_ItemFaturamentoDetalheNotasFiscais::spbAlteraEspecieClick()
{
    // Without an open query or a current line there is nothing to hand to the species dialog.
    if (!Q_EspecieComplemento->Active() || Q_EspecieComplemento->IsEmpty())
        return;
    F_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento->AlteraRegistro(*Q_EspecieComplemento);
}

void TF_ItemFaturamentoDetalheNotasFiscais::spbExcluiEspecieClick()
{
    if (!Q_EspecieComplemento->Active() || Q_EspecieComplemento->IsEmpty())
        return;
    F_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento->ExcluiRegistro(*Q_EspecieComplemento);
}

// Compares the invoice value with the sum of its species lines. J rows and values of zero or less
// pass without a check; otherwise at least one line is needed. A value of 1000.00 passes with
// lines of 600.00 and 400.00, and fails with 600.00 and 399.99. It shows the message itself, so
// callers only have to stop.
bool TF_ItemFaturamentoDetalheNotasFiscais::ValidaTotalEspecies()
{
    const QString tipo = TipoNota();
    db::Query& n = Nota();
    const double valor = coluna(n, "VALOR")->AsFloat;
    if (tipo == QLatin1String("J") || valor <= 0)
        return true;
    double soma = 0;
    bool temLinhas = false;
    if (Q_EspecieComplemento->Active()) {
        const int total = coluna(*Q_EspecieComplemento, "VALOR_TOTAL")->Index();
        // Lines are read by index, so the sum does not depend on which line the grid has selected.
        for (int linha = 0; linha < Q_EspecieComplemento->RecordCount(); ++linha) {
            soma += Q_EspecieComplemento->ValueAt(linha, total).toDouble();
            temLinhas = true;
        }
    }
    // Both sides are rounded to cents because sums of doubles drift: 0.1 + 0.2 is not exactly 0.3,
    // but both round to 0.30.
    if (temLinhas && ::Redonda(soma, 2) == ::Redonda(valor, 2))
        return true;
    atencao(QStringLiteral("Atenção! O Valor Total da Nota não confere com a soma do valor total lançado em ") +
            grpEspecies->Caption() + QStringLiteral("\r") + QStringLiteral("Verifique!"));
    return false;
}

// --- tool bar and closing ---------------------------------------------------------------------------------

void TF_ItemFaturamentoDetalheNotasFiscais::atualizaNotafiscalProdutor(const QVariant& id_nota_fiscal_produtor,
                                                                       const QVariant& modelo_documento,
                                                                       const QString& chave_Acesso,
                                                                       const QString& especie)
{
    // A null ID matches no row in SQL, so an invoice row without a producer invoice updates
    // nothing here.
    executa(QStringLiteral(R"(UPDATE tarvo_pec.nota_fiscal_produtor /*PRG# 3331*/
   SET modelo_documento_fiscal = :modelo_documento, chave_acesso = :chave_acesso, especie = :especie
 WHERE id_nota_fiscal_produtor = :id_nota_fiscal_produtor)"),
            {{QStringLiteral("modelo_documento"), modelo_documento},
             {QStringLiteral("chave_acesso"), chave_Acesso},
             {QStringLiteral("especie"), especie},
             {QStringLiteral("id_nota_fiscal_produtor"), id_nota_fiscal_produtor}});
}

void TF_ItemFaturamentoDetalheNotasFiscais::B_GravaClick()
{
    // Runs before the checks so that values which exit handlers write into the row are already
    // there to be tested.
    ExecutaOnExit();
    if (!ValidaTotalEspecies())
        throw platform::Abort();
    db::Query& n = Nota();
    // Only C rows with both dates are compared, and by day without the time, so an issue and an
    // entry on the same day are accepted.
    if (TipoNota() == QLatin1String("C") && !coluna(n, "DATA_EMISSAO")->IsNull() &&
        !coluna(n, "DATA_ENTRADA")->IsNull() &&
        coluna(n, "DATA_EMISSAO")->AsDateTime().date() > coluna(n, "DATA_ENTRADA")->AsDateTime().date()) {
        erro(QStringLiteral("Data da Emissão é maior do que a data de Entrada! "));
        throw platform::Abort();
    }
    // Close follows the save and leads to FormCloseQuery, which checks the totals again and posts
    // a C or P row once more.
    ChamaGrava();
    Close();
}

void TF_ItemFaturamentoDetalheNotasFiscais::B_NovoClick()
{
    // The base method goes first, as the type rules write their defaults into the row it prepares.
    TF_DetailGrid5::B_NovoClick();
    rgTipoNotaClick();
}

void TF_ItemFaturamentoDetalheNotasFiscais::B_SairClick()
{
    db::Query& n = Nota();
    if (editandoOuInserindo(&n))
        n.Cancel();
    // Set before the base method is called, since FormCloseQuery reads it when the form closes:
    // leaving by this button skips the totals check, while other ways of closing do not.
    saiuPeloSair = true;
    TF_DetailGrid5::B_SairClick();
}

void TF_ItemFaturamentoDetalheNotasFiscais::FormCloseQuery(bool& canClose)
{
    TF_DetailGrid5::FormCloseQuery(canClose);
    // A refusal by the base class stands; neither the check nor the post below runs after it.
    if (!canClose)
        return;
    if (!saiuPeloSair && !ValidaTotalEspecies()) {
        canClose = false;
        return;
    }
    // A complement or own row is posted once more as the dialog closes, so its entry invoice
    // carries the species lines.
    db::Query& n = Nota();
    // With the query closed there is nothing to post. An empty query counts as nothing too, unless
    // a first row is being inserted, because that row is not stored yet.
    if (!n.Active() || (n.IsEmpty() && n.State() != db::DataSetState::Insert) ||
        TipoNota() == QLatin1String("J"))
        return;
    try {
        EditaNota();
        n.Post();
    } catch (const platform::Abort&) {
        canClose = false;
    } catch (...) {
        canClose = false;
        ui::HandleException(std::current_exception());
    }
}
