#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"

#include "framework/RotinasControles.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"

QPointer<TF_Nota_Avulsa_Detalhe> F_Nota_Avulsa_Detalhe;

TF_Nota_Avulsa_Detalhe::TF_Nota_Avulsa_Detalhe(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa_Detalhe"));
    SetCaption(QStringLiteral("Nota Fiscal de Saída Manual"));
    resize(760, 420);

    Panel_Corpo = new ui::Panel(this, QStringLiteral("Panel_Corpo"));
    Panel_Corpo->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel_Corpo->SetAlign(ui::Align::alClient);
    auto edit = [](QWidget* pai, const char* nome, int x, int y, int w) {
        auto* e = new ui::DBEdit(pai, QString::fromLatin1(nome));
        e->SetBounds(x, y, w, 24);
        return e;
    };
    edtNumero = edit(Panel_Corpo, "edtNumero", 8, 8, 90);
    edtSerie = edit(Panel_Corpo, "edtSerie", 104, 8, 50);
    edtCategoria = edit(Panel_Corpo, "edtCategoria", 160, 8, 70);
    edtTransportadora = edit(Panel_Corpo, "edtTransportadora", 8, 40, 90);
    edtQuantidadeVolumes = edit(Panel_Corpo, "edtQuantidadeVolumes", 104, 40, 70);
    edtEspecieVolumes = edit(Panel_Corpo, "edtEspecieVolumes", 180, 40, 120);
    edtMarca = edit(Panel_Corpo, "edtMarca", 306, 40, 120);
    memCorpo = new ui::DBMemo(Panel_Corpo, QStringLiteral("memCorpo"));
    memCorpo->SetBounds(8, 72, 360, 80);
    memAdicionais = new ui::DBMemo(Panel_Corpo, QStringLiteral("memAdicionais"));
    memAdicionais->SetBounds(376, 72, 360, 80);
    auto painel = [this](const char* nome, int y) {
        auto* p = new ui::Panel(Panel_Corpo, QString::fromLatin1(nome));
        p->SetBounds(8, y, 728, 36);
        p->SetVisible(false);
        return p;
    };
    pnlNotaReferenciada = painel("pnlNotaReferenciada", 160);
    edtNumeroReferenciada = edit(pnlNotaReferenciada, "edtNumeroReferenciada", 4, 6, 120);
    pnlCupomFiscal = painel("pnlCupomFiscal", 200);
    edtCodigoEcf = edit(pnlCupomFiscal, "edtCodigoEcf", 4, 6, 80);
    edtNumeroCupom = edit(pnlCupomFiscal, "edtNumeroCupom", 90, 6, 100);
    edtDataCupom = edit(pnlCupomFiscal, "edtDataCupom", 196, 6, 100);
    pnlEmbarque = painel("pnlEmbarque", 240);

    Q_Titulos = new db::Query(this);
    Q_Titulos->setObjectName(QStringLiteral("Q_Titulos"));
    Q_Titulos->SQL = QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_BAIXA "
                                    "FROM TARVO_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_NOTA_SAIDA = "
                                    ":SEQUENCIAL_NOTA_SAIDA ORDER BY T.SEQUENCIAL_TITULO_RECEBER");
    Q_Tributacao = new db::Query(this);
    Q_Tributacao->setObjectName(QStringLiteral("Q_Tributacao"));
    Q_Tributacao->SQL = QStringLiteral("SELECT * FROM TARVO_FIS.TRIBUTACAO_SAIDA "
                                       "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA");
}

void TF_Nota_Avulsa_Detalhe::LigaCampos(db::DataSource* notas)
{
    const std::pair<ui::DBEdit*, const char*> edits[] = {
        {edtNumero, "NOTA_SAIDA"},
        {edtSerie, "SERIE"},
        {edtCategoria, "SEQUENCIAL_CATEGORIA_PEDIDO"},
        {edtTransportadora, "SEQUENCIAL_TRANSPORTADORA"},
        {edtQuantidadeVolumes, "QUANTIDADE_VOLUMES"},
        {edtEspecieVolumes, "ESPECIE_VOLUMES"},
        {edtMarca, "MARCA"},
        {edtNumeroReferenciada, "NUMERO_NOTA_REFERENCIADA"},
        {edtCodigoEcf, "CODIGO_PDV"},
        {edtNumeroCupom, "NUMERO_CUPOM_FISCAL"},
        {edtDataCupom, "DATA_EMISSAO_CUPOM_FISCAL"},
    };
    for (const auto& [e, campo] : edits) {
        e->SetDataSource(notas);
        e->SetDataField(QString::fromLatin1(campo));
    }
    memCorpo->SetDataSource(notas);
    memCorpo->SetDataField(QStringLiteral("OBSERVACOES_CORPO"));
    memAdicionais->SetDataSource(notas);
    memAdicionais->SetDataField(QStringLiteral("OBSERVACOES_ADICIONAIS"));
}

void TF_Nota_Avulsa_Detalhe::HabilitaTudo(bool habilita)
{
    HabilitaControles(this, habilita);
    for (ui::MenuItem* m : {Novo1, Grava1, Adiciona1, Modifica1, Exclui1})
        m->SetEnabled(habilita);
    B_Sair->SetEnabled(true);
    Sair1->SetEnabled(true);
}

void TF_Nota_Avulsa_Detalhe::HabilitaTransferencia()
{
    HabilitaTudo(false);
    for (QWidget* c : std::initializer_list<QWidget*>{edtNumero, memCorpo, memAdicionais, edtTransportadora,
                                                      edtQuantidadeVolumes, edtEspecieVolumes, edtMarca})
        AjustaControleEdicaoBool(c, true);
    B_Grava->SetEnabled(true);
    Grava1->SetEnabled(true);
}
