// The item window's controls: the item's identity and values above, the tax pages below.
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"

#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <algorithm>

// Builds the item window's controls in code and binds them to the row being edited. The
// constructor runs the Cria methods; those below describe their pages as lists of rows, which
// Dispoe and Memo turn into labels, edits and memos. Dispoe stores each new edit in a member of
// the window, and both leave the column name on the control as the property "campo". LigaCampos
// later walks the finished controls and connects those names to the data source it is given, so a
// field added to a list needs no binding code of its own.
QPointer<TF_Nota_Avulsa_Detalhe_Item> F_Nota_Avulsa_Detalhe_Item;

namespace {

// One labelled edit in a row of the page; a row break starts the next one below.
struct Linha
{
    // Address of the window member that receives the new edit. Dispoe writes through it, so the
    // member can be read only after its list has been laid out.
    ui::DBEdit** edit;
    const char* nome;
    const char* rotulo; // empty: a description beside its code, under the code's label
    // Column of the items query, kept on the edit for LigaCampos. An empty name leaves the edit
    // out of that binding, as with edtCodigo.
    const char* campo;
    int largura;
    // The break happens before this field is placed, so setting it on the first entry of a list
    // would leave an empty row above.
    bool quebra = false;
    // Null means no button; otherwise the address of the member that receives it, filled in the
    // same way as edit.
    ui::SpeedButton** busca = nullptr; // the search button beside the edit
};

// Lays the edits out left to right from (x, y), 44 pixels between rows; returns the y below.
int Dispoe(QWidget* pai, int x, int y, std::initializer_list<Linha> linhas)
{
    // cx is the left edge of the next field, and a break returns it to x. A row is a 16 pixel
    // label, a 24 pixel edit and 4 pixels of gap, which makes the step of 44.
    int cx = x;
    for (const Linha& l : linhas) {
        if (l.quebra) {
            cx = x;
            y += 44;
        }
        // A label wider than its edit keeps the next field clear of it.
        int ocupa = l.largura;
        // A description has no label, but its edit still goes 16 pixels down, so it lines up with
        // the code edit on its left.
        if (*l.rotulo) {
            auto* r = new ui::Label(pai, QStringLiteral("lbl_") + QLatin1String(l.nome), QString::fromUtf8(l.rotulo));
            // The label gets its full text width even over a narrower edit: a 50 pixel edit under
            // a 70 pixel label occupies 70, and the next field starts at cx + 80.
            ocupa = std::max(l.largura, r->sizeHint().width());
            r->SetBounds(cx, y, ocupa, 16);
        }
        *l.edit = new ui::DBEdit(pai, QString::fromLatin1(l.nome));
        (*l.edit)->SetBounds(cx, y + 16, l.largura, 24);
        (*l.edit)->setProperty("campo", QString::fromLatin1(l.campo));
        // The button is named after the edit without its first three characters, so edtCfop gives
        // b_Cfop. An edit with a button therefore needs a name that starts with a three-letter
        // prefix.
        if (l.busca) {
            *l.busca = new ui::SpeedButton(pai, QStringLiteral("b_") + QLatin1String(l.nome).mid(3), QStringLiteral("..."),
                                           QStringLiteral("Pesquisa (F3)"));
            (*l.busca)->SetBounds(cx + l.largura + 2, y + 16, 24, 24);
            // 28 is the 2 pixel gap, the 24 pixel button and 2 pixels after it. An edit 70 wide
            // with a button thus occupies at least 98.
            ocupa = std::max(ocupa, l.largura + 28);
        }
        // The gap depends on the field just placed, not on the next one: 10 pixels after a
        // labelled field, 4 after a description. edtUnidade, at 8 and 50 wide, puts its
        // description at 68 if its label fits in 50.
        cx += ocupa + (*l.rotulo ? 10 : 4);
    }
    // y is the top of the last row, so the result is where a further row would start. A list
    // without breaks laid at 4 returns 48.
    return y + 44;
}

ui::TabSheet* Pagina(ui::PageControl* pc, const char* nome, const char* titulo)
{
    // Titles are read as UTF-8 because some carry accents, such as "Exportação"; the names are
    // plain identifiers.
    return new ui::TabSheet(pc, QString::fromLatin1(nome), QString::fromUtf8(titulo));
}

ui::PageControl* Paginas(QWidget* pai, const char* nome)
{
    auto* pc = new ui::PageControl(pai, QString::fromLatin1(nome));
    // The pages take the space their parent has left, so a panel aligned to the top, such as
    // pnlItem or pnlCfop, keeps its own height above them.
    pc->SetAlign(ui::Align::alClient);
    return pc;
}

ui::DBMemo* Memo(QWidget* pai, const char* nome, const char* rotulo, const char* campo, QRect onde)
{
    // The height in onde is that of the memo alone, and the label adds 16 above it. QRect(360, 4,
    // 530, 44) puts the label at 4 and the memo from 20 to 64, so whatever follows must start at
    // 64 or lower.
    auto* r = new ui::Label(pai, QStringLiteral("lbl_") + QLatin1String(nome), QString::fromUtf8(rotulo));
    r->SetBounds(onde.x(), onde.y(), onde.width(), 16);
    auto* m = new ui::DBMemo(pai, QString::fromLatin1(nome));
    m->SetBounds(onde.x(), onde.y() + 16, onde.width(), onde.height());
    m->setProperty("campo", QString::fromLatin1(campo));
    return m;
}

} // namespace

// The order of the steps matters. The window is resized first because the panels take their width
// from it, and pcItem exists before the methods that add pages to it. The Liga calls come after
// the Cria calls because they need the controls to exist. The edits and memos laid out below have
// no data source until LigaCampos is called.
TF_Nota_Avulsa_Detalhe_Item::TF_Nota_Avulsa_Detalhe_Item(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa_Detalhe_Item"));
    SetCaption(QStringLiteral("Detalhes Serviços"));
    resize(900, 640);
    CriaItem();
    pcItem = Paginas(this, "pcItem");
    CriaImpostos();
    CriaComplemento();
    CriaDesoneracao();
    CriaMonofasico();
    CriaOutrasAbas();
    CriaSituacao();
    CriaPisCofins();
    CriaIpiIss();
    CriaDifal();
    // CODIGO_PAIS_EMPRESA is the value that tells a company of the IVA layout (5860) from the
    // others.
    Q_ConfigTarvo = CriaConsulta(this, QStringLiteral("Q_ConfigTarvo"),
                                 QStringLiteral("SELECT CODIGO_PAIS_EMPRESA, MOEDA_NACIONAL FROM TARVO.CONFIG_TARVO"));
    // The category number is a parameter and must be set before the query is opened; a number
    // without a category gives an empty result.
    Q_Categoria = CriaConsulta(this, QStringLiteral("Q_Categoria"),
                               QStringLiteral("SELECT /*PRG# 4489*/ * FROM TARVO_VEN.CATEGORIA_PEDIDO "
                                              "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO"));
    LigaEventos();
    LigaMonofasico();
    LigaPatrimonio();
    LigaPisCofins();
    LigaIpiIss();
    LigaDifal();
}

void TF_Nota_Avulsa_Detalhe_Item::CriaItem()
{
    pnlItem = new ui::Panel(this, QStringLiteral("pnlItem"));
    pnlItem->SetBevelOuter(ui::Panel::Bevel::bvNone);
    // This height is provisional: the panel is resized at the end of the method, once the rows
    // have been laid out.
    pnlItem->resize(width(), 236);
    pnlItem->SetAlign(ui::Align::alTop);
    QWidget* p = pnlItem;
    rgTipo = new ui::DBRadioGroup(p, QStringLiteral("rgTipo"), QStringLiteral("Tipo"));
    rgTipo->SetItems({QStringLiteral("Produto"), QStringLiteral("Serviço")});
    // Paired by position with the captions above: "Produto" stands for P and "Serviço" for S in
    // the TIPO column that LigaCampos binds. Both lists must keep the same order.
    rgTipo->SetValues({QStringLiteral("P"), QStringLiteral("S")});
    rgTipo->SetColumns(2);
    rgTipo->SetBounds(8, 4, 200, 54);
    // The empty column keeps edtCodigo out of the general binding. Its column depends on whether
    // the item is a product or a service, and LigaCodigoPeloTipo chooses it.
    Dispoe(p, 220, 4, {{&edtCodigo, "edtCodigo", "Produto", "", 100, false, &b_codigo}});
    // Dispoe does not hand back its labels, so this one is found by the name built there, "lbl_"
    // plus the edit's name. If the edit is renamed in the list but not here, findChild returns
    // null.
    lblCodigo = p->findChild<ui::Label*>(QStringLiteral("lbl_edtCodigo"));
    memDescricao = Memo(p, "memDescricao", "Descrição", "DESCRICAO", QRect(360, 4, 530, 44));
    memDescricao->MaxLength = 1400;
    // Starts at 66, just under the description memo, which ends at 64. The break at
    // edtDescontoPercentual opens the second row.
    int y = Dispoe(p, 8, 66,
                   {
                       {&edtUnidade, "edtUnidade", "Unidade", "CODIGO_UNIDADE_MEDIDA", 50},
                       {&edtDescricaoUnidade, "edtDescricaoUnidade", "", "UNIDADE_MEDIDA", 120},
                       {&edtQuantidade, "edtQuantidade", "Quantidade", "QUANTIDADE", 100},
                       {&edtPeso, "edtPeso", "Peso", "PESO", 100},
                       {&edtValorUnitario, "edtValorUnitario", "Valor Unitário", "VALOR_UNITARIO", 130},
                       {&edtValorTotal, "edtValorTotal", "Valor Total", "VALOR_TOTAL", 120},
                       {&edtValorPauta, "edtValorPauta", "Valor Unit. Pauta", "VALOR_UNITARIO_PAUTA", 110},
                       {&edtDescontoPercentual, "edtDescontoPercentual", "Desconto %", "DESCONTO_PERCENTUAL", 80, true},
                       {&edtDescontoValor, "edtDescontoValor", "Desconto Valor", "DESCONTO_VALOR", 110},
                       {&edtDespesas, "edtDespesas", "Despesas Acessórias", "DESPESAS_ACESSORIAS", 130},
                       {&edtAlmoxarifado, "edtAlmoxarifado", "Almoxarifado", "CODIGO_ALMOXARIFADO", 80, false,
                        &btnAlmoxarifadoEstoque},
                       {&edtDescricaoAlmoxarifado, "edtDescricaoAlmoxarifado", "", "DESCRICAO_ALMOXARIFADO", 260},
                   });
    // Fits the panel to its rows: two rows of 44 from 66 end at 154, and a margin of 8 gives 162.
    // A further row makes the panel grow without a change here.
    pnlItem->resize(width(), y + 8);
    // These edits show the text that belongs to the code on their left, so the user changes the
    // code and not the text.
    for (ui::DBEdit* e : {edtDescricaoUnidade, edtDescricaoAlmoxarifado})
        e->SetReadOnly(true);
}

void TF_Nota_Avulsa_Detalhe_Item::CriaImpostos()
{
    // CFOP and NCM stand in a panel above the sub-pages, so they stay in view whichever tax is
    // selected.
    tsImpostos = Pagina(pcItem, "tsImpostos", "Impostos");
    auto* topo = new ui::Panel(tsImpostos, QStringLiteral("pnlCfop"));
    topo->SetBevelOuter(ui::Panel::Bevel::bvNone);
    topo->resize(width(), 48);
    topo->SetAlign(ui::Align::alTop);
    // The row starts at 2 and its edits end at 42, inside the panel's 48 pixels. A second row
    // would need a higher panel.
    Dispoe(topo, 8, 2,
           {
               {&edtCfop, "edtCfop", "CFOP", "CODIGO_NATUREZA_OPERACAO", 70, false, &b_cfop},
               {&edtDescricaoCfop, "edtDescricaoCfop", "", "DESCRICAO_NATUREZA_OPERACAO", 380},
               {&edtNcm, "edtNcm", "NCM", "CODIGO_NCM", 100},
           });
    edtDescricaoCfop->SetReadOnly(true);
    pcImpostos = Paginas(tsImpostos, "pcImpostos");

    tsIcms = Pagina(pcImpostos, "tsIcms", "ICMS");
    // The rows fall at 4, 48 and 92. By its edit widths alone the second one ends at 528, short of
    // the single-phase panel at 560. Labels wider than their edits push it to the right, so a
    // field added to that row can run into the panel.
    Dispoe(tsIcms, 8, 4,
           {
               {&edtCst, "edtCst", "CST", "CODIGO_SITUACAO_TRIBUTARIA", 50, false, &b_cst},
               {&edtDescricaoCst, "edtDescricaoCst", "", "DESCRICAO_SITUACAO_TRIBUTARIA", 300},
               {&edtIcms, "edtIcms", "Alíquota ICMS", "ICMS", 90, true},
               {&edtReducaoBaseIcms, "edtReducaoBaseIcms", "Redução Base %", "REDUCAO_BASE_ICMS", 90},
               {&edtBaseIcms, "edtBaseIcms", "Base Cálculo ICMS", "BASE_CALCULO_ICMS", 110},
               {&edtValorIcms, "edtValorIcms", "Valor ICMS", "VALOR_ICMS_NFE", 100},
               {&edtIcmsDiferido, "edtIcmsDiferido", "ICMS Diferido %", "ICMS_DIFERIDO", 90},
               {&edtAliquotaDesoneracao, "edtAliquotaDesoneracao", "Alíquota Desoneração", "ALIQUOTA_DESONERACAO", 120,
                true},
               {&edtValorDesoneracao, "edtValorDesoneracao", "Valor Desoneração", "VALOR_DESONERACAO", 110},
           });
    edtDescricaoCst->SetReadOnly(true);
    // The title stands above the fields: a panel's own caption is drawn across its middle.
    pnlMonofasico = new ui::Panel(tsIcms, QStringLiteral("pnlMonofasico"));
    pnlMonofasico->SetBounds(560, 4, 310, 176);
    (new ui::Label(pnlMonofasico, QStringLiteral("lblMonofasico"), QStringLiteral("Tributação Monofásica")))
        ->SetBounds(8, 2, 290, 16);
    // Starts at 18 because the title label covers 2 to 18. The rows fall at 18, 62 and 106, and
    // the last edit ends at 146 of the panel's 176.
    Dispoe(pnlMonofasico, 8, 18,
           {
               {&edtAdRemReten, "edtAdRemReten", "Ad rem retenção", "ADREMICMSRETEN", 90},
               {&edtQtdMonoReten, "edtQtdMonoReten", "Qtd. base", "QBCMONORETEN", 80},
               {&edtValorMonoReten, "edtValorMonoReten", "Valor", "VICMSMONORETEN", 90},
               {&edtAdRemRet, "edtAdRemRet", "Ad rem retido", "ADREMICMSRET", 90, true},
               {&edtQtdMonoRet, "edtQtdMonoRet", "Qtd. base", "QBCMONORET", 80},
               {&edtValorMonoRet, "edtValorMonoRet", "Valor", "VICMSMONORET", 90},
               {&edtMotivoAdRem, "edtMotivoAdRem", "Motivo redução", "MOTREDADREM", 90, true},
           });

    tsIcmsSt = Pagina(pcImpostos, "tsIcmsSt", "ICMS ST");
    gbComCredito = new ui::GroupBox(tsIcmsSt, QStringLiteral("gbComCredito"), QStringLiteral("Aproveitamento de Crédito"));
    // The two groups stand side by side, this one from 8 to 428 and the other from 440 to 860,
    // within the window's initial width of 900.
    gbComCredito->SetBounds(8, 4, 420, 120);
    // Positions are relative to the group box, and 18 leaves room for its caption. The second row
    // ends at 102 of the 120 pixels.
    Dispoe(gbComCredito, 8, 18,
           {
               {&edtAliquotaIcmsSt, "edtAliquotaIcmsSt", "Alíquota ST", "ALIQUOTA_ICMS_ST", 90},
               {&edtReducaoIcmsSt, "edtReducaoIcmsSt", "Redução Base ST %", "REDUCAO_BASE_ICMS_ST", 110},
               {&edtBaseIcmsSt, "edtBaseIcmsSt", "Base ST", "BASE_CALCULO_ICMS_ST", 90, true},
               {&edtValorIcmsSt, "edtValorIcmsSt", "Valor ST", "VALOR_ICMS_ST", 90},
               {&edtOperacaoDief, "edtOperacaoDief", "Operação DIEF", "OPERACAO_ST_DIEF", 90},
           });
    gbSemCredito =
        new ui::GroupBox(tsIcmsSt, QStringLiteral("gbSemCredito"), QStringLiteral("Sem Aproveitamento de Crédito"));
    gbSemCredito->SetBounds(440, 4, 420, 120);
    Dispoe(gbSemCredito, 8, 18,
           {
               {&edtBaseIcmsStRetido, "edtBaseIcmsStRetido", "Base ST Retido", "BASE_CALCULO_ICMS_ST_RETIDO", 110},
               {&edtAliquotaIcmsStRetido, "edtAliquotaIcmsStRetido", "Alíquota ST Retido", "ALIQUOTA_ICMS_ST_RETIDO",
                110},
               {&edtValorIcmsStRetido, "edtValorIcmsStRetido", "Valor ST Retido", "VALOR_ICMS_ST_RETIDO", 110},
           });

    tsIpi = Pagina(pcImpostos, "tsIpi", "IPI");
    Dispoe(tsIpi, 8, 4,
           {
               {&edtSituacaoIpi, "edtSituacaoIpi", "Situação IPI", "SITUACAO_TRIBUTARIA_IPI", 70},
               {&edtDescricaoSituacaoIpi, "edtDescricaoSituacaoIpi", "", "DESCRICAO_SITUACAO_IPI", 300},
               {&edtIpi, "edtIpi", "Alíquota IPI", "IPI", 90, true},
               {&edtBaseIpi, "edtBaseIpi", "Base IPI", "BASE_CALCULO_IPI", 110},
               {&edtValorIpi, "edtValorIpi", "Valor IPI", "IPI_VALOR", 110},
           });
    edtDescricaoSituacaoIpi->SetReadOnly(true);

    tsPisCofins = Pagina(pcImpostos, "tsPisCofins", "PIS/COFINS");
    // PIS and COFINS have separate columns for code, rate, base and value, while the one
    // description here is that of the PIS code.
    Dispoe(tsPisCofins, 8, 4,
           {
               {&edtSituacaoPis, "edtSituacaoPis", "Situação PIS/COFINS", "SITUACAO_TRIBUTARIA_PIS", 70},
               {&edtDescricaoSituacaoPis, "edtDescricaoSituacaoPis", "", "DESCRICAO_SITUACAO_PIS", 300},
               {&edtSituacaoCofins, "edtSituacaoCofins", "Situação COFINS", "SITUACAO_TRIBUTARIA_COFINS", 70},
               {&edtAliquotaPis, "edtAliquotaPis", "Alíquota PIS", "ALIQUOTA_PERCENTUAL_PIS", 90, true},
               {&edtBasePis, "edtBasePis", "Base PIS", "BASE_CALCULO_PIS", 110},
               {&edtValorPis, "edtValorPis", "Valor PIS", "VALOR_PIS_NFE", 110},
               {&edtAliquotaCofins, "edtAliquotaCofins", "Alíquota COFINS", "ALIQUOTA_PERCENTUAL_COFINS", 90, true},
               {&edtBaseCofins, "edtBaseCofins", "Base COFINS", "BASE_CALCULO_COFINS", 110},
               {&edtValorCofins, "edtValorCofins", "Valor COFINS", "VALOR_COFINS_NFE", 110},
           });
    edtDescricaoSituacaoPis->SetReadOnly(true);

    tsOutros = Pagina(pcImpostos, "tsOutros", "Outros Impostos");
    // ISS is also the column of edtAliquotaIss on the NFS-e page, so both edits work on the same
    // value of the row.
    Dispoe(tsOutros, 8, 4,
           {
               {&edtInss, "edtInss", "INSS %", "INSS", 80},
               {&edtIrrf, "edtIrrf", "IRRF %", "IRRF", 80},
               {&edtIss, "edtIss", "ISS %", "ISS", 80},
           });

    tsDifal = Pagina(pcImpostos, "tsDifal", "DIFAL");
    Dispoe(tsDifal, 8, 4,
           {
               {&edtBaseDifal, "edtBaseDifal", "Base UF Destino", "BASE_CALCULO_ICMS_UF_DESTINO", 110},
               {&edtAliquotaInternaDestino, "edtAliquotaInternaDestino", "Alíq. Interna Destino",
                "ALIQ_ICMS_INTERNA_UF_DESTINO", 120},
               {&edtAliquotaInter, "edtAliquotaInter", "Alíq. Interestadual", "ALIQUOTA_ICMS_INTER", 120},
               {&edtPercentualPobreza, "edtPercentualPobreza", "Fundo Pobreza %", "PERCENTUAL_COMBATE_POBREZA", 110},
               {&edtValorDifalDestino, "edtValorDifalDestino", "ICMS UF Destino", "VALOR_ICMS_INTER_UF_DESTINO", 110,
                true},
               {&edtValorDifalRemetente, "edtValorDifalRemetente", "ICMS UF Remetente", "VALOR_ICMS_INTER_UF_REM", 120},
               {&edtValorPobreza, "edtValorPobreza", "Valor Fundo Pobreza", "VALOR_COMBATE_POBREZA", 120},
           });
    b_calcula_difal = new ui::Button(tsDifal, QStringLiteral("b_calcula_difal"), QStringLiteral("Calcular"));
    // The rows above, at 4 and 48, end at 88. A third row would start at 92 and run into the
    // button unless it is moved down.
    b_calcula_difal->SetBounds(8, 100, 90, 26);
}

void TF_Nota_Avulsa_Detalhe_Item::CriaComplemento()
{
    // A second layout over the same columns: edtCfopComplemento and edtCfop, for example, edit the
    // same field, so a change of column has to be made in both lists. This tab also has the same
    // title as tsImpostos and tsImpostosNfse; AplicaModo settles which tax pages the note calls
    // for.
    tsImpostosComplemento = Pagina(pcItem, "tsImpostosComplemento", "Impostos");
    pnlCfopComplemento = new ui::Panel(tsImpostosComplemento, QStringLiteral("pnlCfopComplemento"));
    pnlCfopComplemento->SetBevelOuter(ui::Panel::Bevel::bvNone);
    pnlCfopComplemento->resize(width(), 48);
    pnlCfopComplemento->SetAlign(ui::Align::alTop);
    Dispoe(pnlCfopComplemento, 8, 2,
           {
               {&edtCfopComplemento, "edtCfopComplemento", "CFOP", "CODIGO_NATUREZA_OPERACAO", 70, false,
                &b_cfop_complemento},
               {&edtNcmComplemento, "edtNcmComplemento", "NCM", "CODIGO_NCM", 100},
           });
    pcComplemento = Paginas(tsImpostosComplemento, "pcComplemento");

    tsIcmsComplemento = Pagina(pcComplemento, "tsIcmsComplemento", "ICMS");
    Dispoe(tsIcmsComplemento, 8, 4,
           {
               {&edtCstComplemento, "edtCstComplemento", "CST", "CODIGO_SITUACAO_TRIBUTARIA", 50},
               {&edtIcmsComplemento, "edtIcmsComplemento", "Alíquota ICMS", "ICMS", 90},
               {&edtReducaoComplemento, "edtReducaoComplemento", "Redução Base %", "REDUCAO_BASE_ICMS", 90},
               {&edtBaseIcmsComplemento, "edtBaseIcmsComplemento", "Base Cálculo ICMS", "BASE_CALCULO_ICMS", 110},
               {&edtValorIcmsComplemento, "edtValorIcmsComplemento", "Valor ICMS", "VALOR_ICMS_NFE", 100},
               {&edtAliquotaDesoneracaoComplemento, "edtAliquotaDesoneracaoComplemento", "Alíquota Desoneração",
                "ALIQUOTA_DESONERACAO", 120, true},
           });
    tsIcmsStComplemento = Pagina(pcComplemento, "tsIcmsStComplemento", "ICMS ST");
    Dispoe(tsIcmsStComplemento, 8, 4,
           {
               {&edtAliquotaIcmsStComplemento, "edtAliquotaIcmsStComplemento", "Alíquota ST", "ALIQUOTA_ICMS_ST", 90},
               {&edtReducaoIcmsStComplemento, "edtReducaoIcmsStComplemento", "Redução Base ST %",
                "REDUCAO_BASE_ICMS_ST", 110},
               {&edtBaseIcmsStComplemento, "edtBaseIcmsStComplemento", "Base ST", "BASE_CALCULO_ICMS_ST", 110},
               {&edtValorIcmsStComplemento, "edtValorIcmsStComplemento", "Valor ST", "VALOR_ICMS_ST", 110},
           });
    tsIpiComplemento = Pagina(pcComplemento, "tsIpiComplemento", "IPI");
    Dispoe(tsIpiComplemento, 8, 4,
           {
               {&edtSituacaoIpiComplemento, "edtSituacaoIpiComplemento", "Situação IPI", "SITUACAO_TRIBUTARIA_IPI",
                70},
               {&edtIpiComplemento, "edtIpiComplemento", "Alíquota IPI", "IPI", 90},
               {&edtBaseIpiComplemento, "edtBaseIpiComplemento", "Base IPI", "BASE_CALCULO_IPI", 110},
               {&edtValorIpiComplemento, "edtValorIpiComplemento", "Valor IPI", "IPI_VALOR", 110},
           });
    // PIS and COFINS get a page each in this layout, whereas the normal one puts both on
    // tsPisCofins.
    tsPisComplemento = Pagina(pcComplemento, "tsPisComplemento", "PIS");
    Dispoe(tsPisComplemento, 8, 4,
           {
               {&edtSituacaoPisComplemento, "edtSituacaoPisComplemento", "Situação PIS", "SITUACAO_TRIBUTARIA_PIS",
                70},
               {&edtAliquotaPisComplemento, "edtAliquotaPisComplemento", "Alíquota PIS", "ALIQUOTA_PERCENTUAL_PIS",
                90},
               {&edtBasePisComplemento, "edtBasePisComplemento", "Base PIS", "BASE_CALCULO_PIS", 110},
               {&edtValorPisComplemento, "edtValorPisComplemento", "Valor PIS", "VALOR_PIS_NFE", 110},
           });
    tsCofinsComplemento = Pagina(pcComplemento, "tsCofinsComplemento", "COFINS");
    Dispoe(tsCofinsComplemento, 8, 4,
           {
               {&edtSituacaoCofinsComplemento, "edtSituacaoCofinsComplemento", "Situação COFINS",
                "SITUACAO_TRIBUTARIA_COFINS", 90},
               {&edtAliquotaCofinsComplemento, "edtAliquotaCofinsComplemento", "Alíquota COFINS",
                "ALIQUOTA_PERCENTUAL_COFINS", 90},
               {&edtBaseCofinsComplemento, "edtBaseCofinsComplemento", "Base COFINS", "BASE_CALCULO_COFINS", 110},
               {&edtValorCofinsComplemento, "edtValorCofinsComplemento", "Valor COFINS", "VALOR_COFINS_NFE", 110},
           });
    // This page and the DIFAL page after it receive no edits in this method.
    tsOutrosComplemento = Pagina(pcComplemento, "tsOutrosComplemento", "OUTROS");
    tsDifalComplemento = Pagina(pcComplemento, "tsDifalComplemento", "DIFAL");
    tsIva = Pagina(pcComplemento, "tsIva", "IVA");
    // In this list only the inciso has a column of its own. Rubro, base, rate and value are kept
    // in the ICMS columns, so code that reads ICMS or VALOR_ICMS_NFE from a row filled here gets
    // the IVA figures.
    Dispoe(tsIva, 8, 4,
           {
               {&edtRubro, "edtRubro", "Rubro", "CODIGO_SITUACAO_TRIBUTARIA", 70},
               {&edtIvaInciso, "edtIvaInciso", "Inciso", "IVA_INCISO", 90},
               {&edtBaseIva, "edtBaseIva", "Base IVA", "BASE_CALCULO_ICMS", 120, true},
               {&edtAliquotaIva, "edtAliquotaIva", "Tasa IVA", "ICMS", 90},
               {&edtValorIva, "edtValorIva", "Valor IVA", "VALOR_ICMS_NFE", 120},
           });

    // The service tax has no sub-pages; its three edits lie directly on the tab.
    tsImpostosNfse = Pagina(pcItem, "tsImpostosNfse", "Impostos");
    Dispoe(tsImpostosNfse, 8, 8,
           {
               {&edtBaseIss, "edtBaseIss", "Base ISS", "BASE_CALCULO_ISS", 120},
               {&edtAliquotaIss, "edtAliquotaIss", "Alíquota ISS", "ISS", 90},
               {&edtValorIss, "edtValorIss", "Valor ISS", "VALOR_ISS", 120},
           });
}

void TF_Nota_Avulsa_Detalhe_Item::CriaOutrasAbas()
{
    // The page members have no value until they are assigned, so each page is made before the call
    // that follows it. Keep CriaExportacao after tsExportacao and CriaBens after tsBens.
    tsExportacao = Pagina(pcItem, "tsExportacao", "Exportação");
    CriaExportacao();

    tsPatrimonio = Pagina(pcItem, "tsPatrimonio", "Patrimônio");
    pcPatrimonio = Paginas(tsPatrimonio, "pcPatrimonio");
    tsBens = Pagina(pcPatrimonio, "tsBens", "Bens");
    CriaBens();
    tsBaixa = Pagina(pcPatrimonio, "tsBaixa", "Baixa");
    // Dispoe also fills SpeedButton1, and names the button b_TipoBaixa after the edit. A search by
    // object name must use that name, not the member's.
    Dispoe(tsBaixa, 8, 4,
           {
               {&edtTipoBaixa, "edtTipoBaixa", "Tipo de Baixa", "ID_TIPO_BAIXA_BEM", 80, false, &SpeedButton1},
               {&edtDescricaoTipoBaixa, "edtDescricaoTipoBaixa", "", "DESC_TIPO_BAIXA", 300},
           });
    edtDescricaoTipoBaixa->SetReadOnly(true);
    // The row above ends at 44; the label and memo take 52 to 148.
    memObservacaoBaixa = Memo(tsBaixa, "memObservacaoBaixa", "Observação", "OBSERVACAO_BAIXA_BEM", QRect(8, 52, 600, 80));
    tsLocalizacao = Pagina(pcPatrimonio, "tsLocalizacao", "Localização");
    Dispoe(tsLocalizacao, 8, 4,
           {
               {&edtObjetoCusto, "edtObjetoCusto", "Objeto de Custo", "CODIGO_OBJETO_CUSTO_BEM", 90, false,
                &SpeedButton5},
               {&edtDescricaoObjetoCusto, "edtDescricaoObjetoCusto", "", "DESC_OBJETO_CUSTO", 260},
               {&edtLocal, "edtLocal", "Local", "ID_LOCAL_BEM", 80, true, &SpeedButton3},
               {&edtDescricaoLocal, "edtDescricaoLocal", "", "DESC_LOCAL", 260},
               {&edtResponsavel, "edtResponsavel", "Responsável", "RESPONSAVEL_BEM", 250, false, &SpeedButton6},
           });
    // edtResponsavel is left out because RESPONSAVEL_BEM has no description beside it: the edit
    // holds the value itself and stays open for typing.
    for (ui::DBEdit* e : {edtDescricaoObjetoCusto, edtDescricaoLocal})
        e->SetReadOnly(true);
    // Two rows, at 4 and 48, end at 88, hence the start at 96 instead of the 52 used on the
    // write-off page.
    memObservacaoLocal =
        Memo(tsLocalizacao, "memObservacaoLocal", "Observação", "OBSERVACAO_LOCAL_BEM", QRect(8, 96, 600, 70));
}

void TF_Nota_Avulsa_Detalhe_Item::LigaCampos(db::DataSource* itens)
{
    // findChildren searches at every depth, so the edits of all pages are reached, not just those
    // placed directly on the window. Calling the method again with another source moves the same
    // controls to it.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) {
        const QString campo = e->property("campo").toString();
        // A missing property also reads as an empty string. Such edits are skipped and need a
        // binding of their own; without this test edtCodigo would be given an empty field name.
        if (campo.isEmpty())
            continue;
        e->SetDataSource(itens);
        e->SetDataField(campo);
    }
    // There is no test for an empty name here, so a memo added to the window must carry "campo".
    // Those made by Memo do.
    for (ui::DBMemo* m : findChildren<ui::DBMemo*>()) {
        m->SetDataSource(itens);
        m->SetDataField(m->property("campo").toString());
    }
    // The loops look only for edits and memos, so the radio group is bound by hand.
    rgTipo->SetDataSource(itens);
    rgTipo->SetDataField(QStringLiteral("TIPO"));
    edtCodigo->SetDataSource(itens);
    // Comes last because it chooses the code's column by the item's kind, and by now both rgTipo
    // and edtCodigo have their data source.
    LigaCodigoPeloTipo();
}
