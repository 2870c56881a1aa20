#include "entry_invoices/TF_NotaEntradaDetalhe.h"

#include "platform/db/DataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

QPointer<TF_NotaEntradaDetalhe> F_NotaEntradaDetalhe;

TF_NotaEntradaDetalhe::TF_NotaEntradaDetalhe(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_NotaEntradaDetalhe"));
    SetCaption(QStringLiteral("Detalhes da Nota Fiscal de Entrada"));
    resize(760, 360);

    auto painel = [this](const char* nome, int altura, ui::Align align) {
        auto* p = new ui::Panel(this, QString::fromLatin1(nome));
        p->SetBevelOuter(ui::Panel::Bevel::bvNone);
        p->resize(width(), altura);
        p->SetAlign(align);
        return p;
    };
    Panel1 = painel("Panel1", 96, ui::Align::alTop);
    Panel2 = painel("Panel2", 200, ui::Align::alClient);

    int rotulos = 0;
    auto rotulo = [&rotulos](QWidget* pai, const char* texto, int x, int y, int w) {
        auto* l = new ui::Label(pai, QStringLiteral("Label%1").arg(++rotulos), QString::fromUtf8(texto));
        l->SetBounds(x, y, w, 16);
        return l;
    };
    auto edicao = [](QWidget* pai, const char* nome, int x, int y, int w) {
        auto* e = new ui::DBEdit(pai, QString::fromLatin1(nome));
        e->SetBounds(x, y, w, 22);
        return e;
    };
    auto texto = [](QWidget* pai, const char* nome, int x, int y, int w) {
        auto* t = new ui::DBText(pai, QString::fromLatin1(nome));
        t->SetBounds(x, y, w, 22);
        return t;
    };

    rotulo(Panel1, "Nota Entrada", 8, 4, 90);
    DBEditNotaEntrada = edicao(Panel1, "DBEditNotaEntrada", 8, 20, 90);
    rotulo(Panel1, "Espécie", 106, 4, 60);
    DBEditEspecie = edicao(Panel1, "DBEditEspecie", 106, 20, 60);
    rotulo(Panel1, "Série", 174, 4, 50);
    DBEditSerie = edicao(Panel1, "DBEditSerie", 174, 20, 50);
    rotulo(Panel1, "Fornecedor", 232, 4, 90);
    DBEditFornecedor = edicao(Panel1, "DBEditFornecedor", 232, 20, 80);
    DBTextFornecedor = texto(Panel1, "DBTextFornecedor", 318, 20, 420);
    rotulo(Panel1, "Propriedade Rural", 8, 48, 120);
    DBEditPropriedade = edicao(Panel1, "DBEditPropriedade", 8, 64, 90);
    DBTextPropriedade = texto(Panel1, "DBTextPropriedade", 106, 64, 400);

    rotulo(Panel2, "Categoria Entrada", 8, 4, 120);
    DBEditCategoria = edicao(Panel2, "DBEditCategoria", 8, 20, 80);
    DBTextCategoria = texto(Panel2, "DBTextCategoria", 94, 20, 260);
    LabelEmpenho = rotulo(Panel2, "Empenho", 370, 4, 120);
    DBEditEmpenho = edicao(Panel2, "DBEditEmpenho", 370, 20, 80);
    DBTextEmpenho = texto(Panel2, "DBTextEmpenho", 456, 20, 290);
    rotulo(Panel2, "Código Objeto Custo", 8, 48, 140);
    DBEditObjetoCusto = edicao(Panel2, "DBEditObjetoCusto", 8, 64, 80);
    SpeedButton2 = new ui::SpeedButton(Panel2, QStringLiteral("SpeedButton2"), QStringLiteral("..."),
                                       QStringLiteral("Consulta Objeto de Custo"));
    SpeedButton2->SetBounds(90, 64, 24, 22);
    DBTextObjetoCusto = texto(Panel2, "DBTextObjetoCusto", 120, 64, 240);
    rotulo(Panel2, "Transportadora", 370, 48, 120);
    DBEditTransportadora = edicao(Panel2, "DBEditTransportadora", 370, 64, 80);
    DBTextTransportadora = texto(Panel2, "DBTextTransportadora", 456, 64, 290);
    rotulo(Panel2, "Emissão", 8, 92, 100);
    DBDateEmissao = new ui::DBDateEdit(Panel2, QStringLiteral("DBDateEmissao"));
    DBDateEmissao->SetBounds(8, 108, 110, 22);
    rotulo(Panel2, "Entrada", 126, 92, 100);
    DBDateEntrada = new ui::DBDateEdit(Panel2, QStringLiteral("DBDateEntrada"));
    DBDateEntrada->SetBounds(126, 108, 110, 22);
    rotulo(Panel2, "Valor Total", 244, 92, 100);
    DBEditValorTotal = edicao(Panel2, "DBEditValorTotal", 244, 108, 110);
    // Two boxes on one field: ticking one writes its letter, which the other shows unticked.
    DBCheckBoxDevolucao =
        new ui::DBCheckBox(Panel2, QStringLiteral("DBCheckBoxDevolucao"), QStringLiteral("Devolução"));
    DBCheckBoxDevolucao->ValueChecked = QStringLiteral("D");
    DBCheckBoxDevolucao->ValueUnchecked = QString();
    DBCheckBoxDevolucao->SetBounds(8, 140, 120, 20);
    DBCheckBoxCondenacao =
        new ui::DBCheckBox(Panel2, QStringLiteral("DBCheckBoxCondenacao"), QStringLiteral("Condenação"));
    DBCheckBoxCondenacao->ValueChecked = QStringLiteral("C");
    DBCheckBoxCondenacao->ValueUnchecked = QString();
    DBCheckBoxCondenacao->SetBounds(136, 140, 120, 20);
}

void TF_NotaEntradaDetalhe::Vincula(db::DataSource* fonte)
{
    const struct
    {
        ui::FieldDataLink* link;
        const char* campo;
    } ligacoes[] = {
        {&DBEditNotaEntrada->DataLink, "NOTA_ENTRADA"},
        {&DBEditEspecie->DataLink, "ESPECIE"},
        {&DBEditSerie->DataLink, "SERIE"},
        {&DBEditFornecedor->DataLink, "CODIGO_FORNECEDOR"},
        {&DBTextFornecedor->DataLink, "RAZAO_SOCIAL_FORNECEDOR"},
        {&DBEditPropriedade->DataLink, "ID_PROPRIEDADE_RURAL"},
        {&DBTextPropriedade->DataLink, "Propriedade Rural"},
        {&DBEditCategoria->DataLink, "SEQUENCIAL_CATEGORIA_ENTRADA"},
        {&DBTextCategoria->DataLink, "NOME_CATEGORIA"},
        {&DBEditEmpenho->DataLink, "CODIGO_EMPENHO"},
        {&DBTextEmpenho->DataLink, "DESCRICAO_EMPENHO"},
        {&DBEditObjetoCusto->DataLink, "CODIGO_OBJETO_CUSTO"},
        {&DBTextObjetoCusto->DataLink, "DESCRICAO_OBJETO_CUSTO"},
        {&DBEditTransportadora->DataLink, "SEQUENCIAL_TRANSPORTADORA"},
        {&DBTextTransportadora->DataLink, "RAZAO_SOCIAL_TRANSPORTADORA"},
        {&DBDateEmissao->DataLink, "DATA_EMISSAO"},
        {&DBDateEntrada->DataLink, "DATA_ENTRADA"},
        {&DBEditValorTotal->DataLink, "VALOR_TOTAL"},
        {&DBCheckBoxDevolucao->DataLink, "TIPO"},
        {&DBCheckBoxCondenacao->DataLink, "TIPO"},
    };
    for (const auto& l : ligacoes) {
        l.link->SetFieldName(QString::fromUtf8(l.campo));
        l.link->SetDataSource(fonte);
    }
}
