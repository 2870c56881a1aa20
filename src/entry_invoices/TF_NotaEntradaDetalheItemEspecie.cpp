#include "entry_invoices/TF_NotaEntradaDetalheItemEspecie.h"

#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "entry_invoices/TF_NotaEntradaDetalheItem_Controles.h"
#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

using namespace item_nota;
using namespace nota_entrada_detalhe;

QPointer<TF_NotaEntradaDetalheItemEspecie> F_NotaEntradaDetalheItemEspecie;

TF_NotaEntradaDetalheItemEspecie::TF_NotaEntradaDetalheItemEspecie(QWidget* owner)
    : TCF_NotaEntradaDetalheItem(owner)
{
    setObjectName(QStringLiteral("F_NotaEntradaDetalheItemEspecie"));
    SetCaption(QStringLiteral("Detalhes dos Itens da Nota de Entrada"));
    setFixedSize(600, 436);

    Rotulo(this, "Espécie Gado", 8, 48);
    const Codigo especie =
        CampoCodigo(this, "DBEditEspecie", DS_Item, "ID_ESPECIE_GADO", "DESCRICAO", 8, 64, 60, 300);
    DBEditEspecie = especie.edit;
    SpeedButtonEspecie = especie.botao;
    DBTextEspecie = especie.texto;

    Rotulo(this, "Quantidade", 8, 92);
    DBEditQuantidade = Edicao(this, "DBEditQuantidade", DS_Item, "QUANTIDADE", 8, 108, 96);
    Rotulo(this, "Valor Unitário", 110, 92);
    DBEditValorUnitario = Edicao(this, "DBEditValorUnitario", DS_Item, "VALOR_UNITARIO", 110, 108, 96);
    Rotulo(this, "Valor Total", 212, 92);
    DBEditValorTotal = Edicao(this, "DBEditValorTotal", DS_Item, "VALOR_TOTAL", 212, 108, 110);
    Rotulo(this, "Unidade", 330, 92);
    DBEditUnidade = Edicao(this, "DBEditUnidade", DS_Item, "CODIGO_UNIDADE_MEDIDA", 330, 108, 50);
    DBTextUnidade = new ui::DBText(this, QStringLiteral("DBTextUnidade"), DS_Item, QStringLiteral("DESC_UNIDADE_MEDIDA"));
    DBTextUnidade->SetBounds(386, 111, 206, 18);
    for (ui::DBEdit* e : {DBEditValorTotal, DBEditUnidade}) {
        e->SetReadOnly(true);
        e->SetTabStop(false);
        CorEdicao(e, false);
    }
    for (ui::DBEdit* e : {DBEditQuantidade, DBEditValorUnitario, DBEditValorTotal})
        e->setAlignment(Qt::AlignRight);

    Rotulo(this, "Tributação", 8, 138);
    PageControl1->SetBounds(8, 154, 584, 272);

    QWidget* icms = TabSheetICMS;
    Rotulo(icms, "Situação Tributaria", 8, 8);
    const Codigo situacao = CampoCodigo(icms, "DBEditSituacaoICMS", DS_Item, "CODIGO_SITUACAO_TRIBUTARIA",
                                        "DESCRICAO_SITUACAO_TRIBUTARIA", 8, 24, 50, 480);
    DBEditSituacaoICMS = situacao.edit;
    SpeedButtonSituacaoICMS = situacao.botao;
    DBTextSituacaoICMS = situacao.texto;
    Rotulo(icms, "Alíquota", 8, 52);
    DBEditAliquotaICMS = Edicao(icms, "DBEditAliquotaICMS", DS_Item, "ALIQUOTA_ICMS", 8, 68, 90);
    Rotulo(icms, "Redução ICMS", 106, 52);
    DBEditReducaoICMS = Edicao(icms, "DBEditReducaoICMS", DS_Item, "REDUCAO_BASE_ICMS", 106, 68, 90);

    // The settlement decides the IPI of a species item.
    QWidget* ipi = TabSheetIPI;
    Rotulo(ipi, "Situação Tributária IPI", 8, 8);
    const Codigo situacaoIpi = CampoCodigo(ipi, "DBEditSituacaoIPI", DS_Item, "SITUACAO_TRIBUTARIA_IPI",
                                           "DESCRICAO_SITUACAO_IPI", 8, 24, 50, 480);
    DBEditSituacaoIPI = situacaoIpi.edit;
    SpeedButtonSituacaoIPI = situacaoIpi.botao;
    DBTextSituacaoIPI = situacaoIpi.texto;
    Rotulo(ipi, "Alíquota IPI", 8, 52);
    DBEditAliquotaIPI = Edicao(ipi, "DBEditAliquotaIPI", DS_Item, "ALIQUOTA_IPI_NFE", 8, 68, 90);
    for (ui::DBEdit* e : {DBEditSituacaoIPI, DBEditAliquotaIPI}) {
        e->SetReadOnly(true);
        CorEdicao(e, false);
    }
    SpeedButtonSituacaoIPI->SetEnabled(false);
    for (ui::DBEdit* e : {DBEditAliquotaICMS, DBEditReducaoICMS, DBEditAliquotaIPI})
        e->setAlignment(Qt::AlignRight);

    SpeedButtonEspecie->OnClick = [this] { SpeedButtonEspecieClick(); };
    DBEditEspecie->OnExit = [this] { DBEditEspecieExit(); };
    TeclaPesquisa(DBEditEspecie, SpeedButtonEspecie, true);
    DBEditQuantidade->OnExit = [this] { DBEditQuantidadeValorExit(); };
    DBEditValorUnitario->OnExit = [this] { DBEditQuantidadeValorExit(); };
    SpeedButtonSituacaoICMS->OnClick = [this] { SpeedButtonSituacaoICMSClick(); };
    DBEditSituacaoICMS->OnExit = [this] { DBEditSituacaoICMSExit(); };
    TeclaPesquisa(DBEditSituacaoICMS, SpeedButtonSituacaoICMS, false);

    FirstTabField = DBEditEspecie;
}

QVariant TF_NotaEntradaDetalheItemEspecie::Pesquisa(const QString& sql, int campoPadrao, const QString& ordem)
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    return F_PesquisaGlobal5->Open(sql, 1, campoPadrao, 1, pgWordSearch, ordem);
}

double TF_NotaEntradaDetalheItemEspecie::ValorBasePisCofins() const
{
    return Campo("VALOR_TOTAL")->AsFloat();
}

void TF_NotaEntradaDetalheItemEspecie::FormShow()
{
    LigaAoItem();
    TCF_NotaEntradaDetalheItem::FormShow();
    const TF_NotaEntradaDetalhe* detalhe = Detalhe();
    const bool alterando = MainTable && MainTable->State() == db::DataSetState::Edit;
    AjustaSomenteLeitura(!(detalhe && detalhe->utiliza_nfe == 1 && alterando));
    PageControl1->SetActivePage(TabSheetICMS);
    DBEditSituacaoIPIExit();
}

void TF_NotaEntradaDetalheItemEspecie::AjustaSomenteLeitura(bool editavel)
{
    for (ui::DBEdit* e : {DBEditEspecie, DBEditQuantidade, DBEditValorUnitario}) {
        e->SetReadOnly(!editavel);
        CorEdicao(e, editavel);
    }
    SpeedButtonEspecie->SetEnabled(editavel);
}

void TF_NotaEntradaDetalheItemEspecie::SpeedButtonEspecieClick()
{
    Escolhe(DBEditEspecie,
            Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ ID_ESPECIE_GADO "Código", DESCRICAO "Espécie Gado", SEXO "Sexo"
  FROM TARVO_PEC.ESPECIE_GADO)"),
                     2, QStringLiteral("Espécie Gado")),
            static_cast<void (TCF_NotaEntradaDetalheItem::*)()>(&TF_NotaEntradaDetalheItemEspecie::DBEditEspecieExit));
}

void TF_NotaEntradaDetalheItemEspecie::DBEditEspecieExit()
{
    if (!MainTable || Vazio(Campo("ID_ESPECIE_GADO")->Value()))
        return;
    auto q = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ E.DESCRICAO, E.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO
  FROM TARVO_PEC.ESPECIE_GADO E
  LEFT JOIN TARVO_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = E.CODIGO_UNIDADE_MEDIDA
 WHERE E.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)"),
                            {{QStringLiteral("ID_ESPECIE_GADO"), Campo("ID_ESPECIE_GADO")->Value()}});
    const bool achou = !q->IsEmpty();
    Atribui(Campo("DESCRICAO"), achou ? q->Fields(0)->Value() : QVariant());
    Atribui(Campo("CODIGO_UNIDADE_MEDIDA"), achou ? q->Fields(1)->Value() : QVariant());
    Atribui(Campo("DESC_UNIDADE_MEDIDA"), achou ? q->Fields(2)->Value() : QVariant());
}

void TF_NotaEntradaDetalheItemEspecie::DBEditQuantidadeValorExit()
{
    if (!MainTable || (MainTable->State() != db::DataSetState::Edit && MainTable->State() != db::DataSetState::Insert))
        return;
    Atribui(Campo("VALOR_TOTAL"), Campo("VALOR_UNITARIO")->AsFloat() * Campo("QUANTIDADE")->AsFloat());
}

void TF_NotaEntradaDetalheItemEspecie::SpeedButtonSituacaoICMSClick()
{
    Escolhe(DBEditSituacaoICMS, Pesquisa(QString::fromUtf8(kPesquisaSituacaoICMS), 2, QStringLiteral("Código")),
            static_cast<void (TCF_NotaEntradaDetalheItem::*)()>(&TF_NotaEntradaDetalheItemEspecie::DBEditSituacaoICMSExit));
}

void TF_NotaEntradaDetalheItemEspecie::DBEditSituacaoICMSExit()
{
    if (!MainTable || Vazio(Campo("CODIGO_SITUACAO_TRIBUTARIA")->Value()))
        return;
    Atribui(Campo("DESCRICAO_SITUACAO_TRIBUTARIA"),
            Primeiro(QStringLiteral("SELECT /*PRG# 3337*/ DESCRICAO FROM TARVO_FIS.SITUACAO_TRIBUTARIA "
                                    "WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO"),
                     Campo("CODIGO_SITUACAO_TRIBUTARIA")->Value()));
}

void TF_NotaEntradaDetalheItemEspecie::DBEditSituacaoIPIExit()
{
    if (!MainTable || Vazio(Campo("SITUACAO_TRIBUTARIA_IPI")->Value()))
        return;
    const bool tributado = AjustaSituacaoIPI(*MainTable, "ALIQUOTA_IPI_NFE", false);
    DBEditAliquotaIPI->SetEnabled(tributado);
    CorEdicao(DBEditAliquotaIPI, tributado);
}
