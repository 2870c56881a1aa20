// The "Itens" tab of a manual note: opening the item window, the chain its save runs inside its
// transaction, the enabling after the items are read, the fuel data of a product item and what
// follows a post, a cancel or a delete.
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

bool TF_Nota_Avulsa_Detalhe::EmEdicao(const db::Query& q)
{
    return q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert;
}

void TF_Nota_Avulsa_Detalhe::AbreNaNota(db::Query& q, const QVariant& nota)
{
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value = nota;
    q.Open();
}

void TF_Nota_Avulsa_Detalhe::b_add_itemClick(AcaoItem acao)
{
    if (!b_add_item->Enabled() && !b_altera_item->Enabled() && !b_exclui_item->Enabled())
        return;
    db::Query& itens = *Q_Item_Servico;
    if (acao != AcaoItem::Adiciona && (!itens.Active() || itens.IsEmpty()))
        return;
    if (EmEdicao(*MainTable)) {
        Grava();
        Altera();
    }
    gravou = false;
    TF_Nota_Avulsa_Detalhe_Item& janela = *F_Nota_Avulsa_Detalhe_Item;
    janela.valorTotalProdutosNota = MainTable->FieldByName(QStringLiteral("TOTAL_PRODUTOS"))->AsFloat();
    janela.OnCommit = [this](bool exclusao) { GravacaoItem(exclusao); };
    // Saves started elsewhere must not recompute this note, whatever ends the dialog.
    struct Devolve
    {
        TF_Nota_Avulsa_Detalhe_Item& janela;
        ~Devolve() { janela.OnCommit = [](bool) {}; }
    } devolve{janela};
    switch (acao) {
    case AcaoItem::Adiciona:
        janela.NovoRegistro(itens);
        break;
    case AcaoItem::Modifica:
        janela.AlteraRegistro(itens);
        break;
    case AcaoItem::Exclui:
        janela.ExcluiRegistro(itens);
        break;
    }
}

void TF_Nota_Avulsa_Detalhe::GravacaoItem(bool exclusao)
{
    const QVariant nota = Nota();
    PassoDoItem(exclusao, [&] {
        ExecutaComParametros(
            QStringLiteral("BEGIN TARVO_MAT.PKG_ITEM_NOTA_SERVICO.RATEIO_VALOR_DESCONTO(:SEQUENCIAL_NOTA); END;"),
            {{QStringLiteral("SEQUENCIAL_NOTA"), nota}});
        AbreNaNota(*Q_Item_Servico, nota);
        Calcula_Valores();
        if (GerarTributacaoNota)
            GerarTributacaoNota(1);
    });
}

void TF_Nota_Avulsa_Detalhe::PassoDoItem(bool exclusao, const std::function<void()>& passo)
{
    const ItemGravado guardado = exclusao ? ItemGravado() : m_itemGravado;
    try {
        passo();
    } catch (...) {
        RestauraItem(guardado);
        throw;
    }
}

void TF_Nota_Avulsa_Detalhe::RestauraItem(const ItemGravado& item)
{
    // The row's change is no longer in the cache, and items read inside the transaction would
    // show it as stored: take the save back now and leave the row as the user typed it, unsaved
    // and in edit, for another try (a deleted row is simply read back).
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    if (banco.InTransaction())
        banco.Rollback();
    db::Query& itens = *Q_Item_Servico;
    m_restaurandoItem = true;
    struct Fim
    {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{m_restaurandoItem};
    AbreNaNota(itens, Nota());
    if (MainTable->State() == db::DataSetState::Edit) {
        // The totals written by the failed chain go too.
        MainTable->Cancel();
        MainTable->Edit();
    }
    if (item.valores.isEmpty())
        return;
    const QVariant chave = item.valores.value(QStringLiteral("SEQUENCIAL_ITEM_NOTA_SERVICO"));
    if (item.novo || !itens.Locate(QStringLiteral("SEQUENCIAL_ITEM_NOTA_SERVICO"), chave))
        itens.Append();
    else
        itens.Edit();
    for (auto it = item.valores.cbegin(); it != item.valores.cend(); ++it)
        if (db::Field* f = itens.FindField(it.key()); f && f->Kind() == db::FieldKind::Data && !f->ReadOnly)
            f->Value = it.value();
}

void TF_Nota_Avulsa_Detalhe::Q_Item_ServicoBeforePost(db::Query& q)
{
    m_itemGravado.novo = q.State() == db::DataSetState::Insert;
    if (F_Nota_Avulsa_Detalhe_Item)
        F_Nota_Avulsa_Detalhe_Item->AntesDeGravar();
}

void TF_Nota_Avulsa_Detalhe::Q_Item_ServicoAfterOpen()
{
    if (m_restaurandoItem)
        return;
    const QString estado = Valor("SITUACAO");
    const bool aberta = estado.isEmpty() || !QStringLiteral("GICR").contains(estado);
    AtivaDesativaTela(aberta ? 1 : 0);
    if (aberta) {
        // Opening the controls keeps the locks of the numbering and of the titles.
        TravaNumeracao(NFeTrasmitidaForaSistema());
        TravaClientePorTitulos();
    }
    HabilitaBotoesListas();
    if (liberacao == Liberacao::Transferencia)
        HabilitaTransferencia();
    else if (liberacao == Liberacao::Nenhuma)
        HabilitaTudo(false);
}

void TF_Nota_Avulsa_Detalhe::HabilitaBotoesListas()
{
    const QString estado = Valor("SITUACAO");
    const bool aberta = estado.isEmpty() || !QStringLiteral("GICR").contains(estado);
    const bool comItens = Q_Item_Servico->Active() && !Q_Item_Servico->IsEmpty();
    // The category chooses the items' taxes: it is fixed once the note has an item.
    AjustaControleEdicaoBool(edtCategoria, aberta && !comItens);
    b_categoria->SetEnabled(aberta && !comItens);
    b_altera_item->SetEnabled(aberta && comItens);
    b_exclui_item->SetEnabled(aberta && comItens);
    Q_TributacaoAfterScroll();
}

void TF_Nota_Avulsa_Detalhe::Q_Item_ServicoAfterPost(db::Query& q)
{
    if (m_restaurandoItem)
        return;
    gravou = true;
    m_itemGravado.valores.clear();
    for (const QString& nome : q.FieldNames())
        m_itemGravado.valores.insert(nome, q.FieldByName(nome)->Value());
    // Written now, inside the item window's transaction; what fails after it puts the row back.
    q.ApplyUpdates();
    q.CommitUpdates();
    PassoDoItem(false, [this] {
        if (PaisDaEmpresa(Nota()) == QLatin1String("55") && GerarTributacaoNota)
            GerarTributacaoNota(0);
    });
}

void TF_Nota_Avulsa_Detalhe::Q_Item_ServicoAfterDelete(db::Query& q)
{
    if (m_restaurandoItem)
        return;
    q.ApplyUpdates();
    q.CommitUpdates();
    PassoDoItem(true, [this] {
        if (GerarTributacaoNota)
            GerarTributacaoNota(0);
    });
}

void TF_Nota_Avulsa_Detalhe::itemCombustivel()
{
    db::Query& item = *Q_Item_Servico;
    const auto campo = [&item](const char* nome) { return item.FieldByName(QString::fromLatin1(nome)); };
    auto natureza = ConsultaComParametros(
        QStringLiteral("SELECT NVL(CFOP_COMBUSTIVEL, 0) FROM TARVO_MAT.NATUREZA_OPERACAO "
                       "WHERE CODIGO_NATUREZA_OPERACAO = :NATUREZA"),
        {{QStringLiteral("NATUREZA"), campo("CODIGO_NATUREZA_OPERACAO")->Value()}});
    if (natureza->IsEmpty() || natureza->Fields(0)->AsInteger() != 1)
        return;
    auto anp = ConsultaComParametros(QStringLiteral(R"(SELECT M.CODIGO_PRODUTO_ANP, M.DESCRICAO_PRODUTO_ANP
  FROM TARVO_VEN.PRODUTO P
  JOIN TARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL
 WHERE P.SEQUENCIAL_PRODUTO = :PRODUTO)"),
                                     {{QStringLiteral("PRODUTO"), campo("SEQUENCIAL_PRODUTO")->Value()}});
    const QString codigo = anp->IsEmpty() ? QString() : anp->Fields(0)->AsString().trimmed();
    if (codigo.isEmpty() || codigo.toDouble() == 0) {
        ui::MessageDlg(QStringLiteral("A natureza de operação informada é de notas fiscais de combustível e o produto "
                                      "informado não possui um código ANP cadastrado. Por favor verifique!"),
                       ui::mtWarning, {ui::mbOK});
        if (F_Nota_Avulsa_Detalhe_Item)
            FocaSePuder(F_Nota_Avulsa_Detalhe_Item->EditCfopVisivel());
        throw platform::Abort();
    }
    campo("CODIGO_PRODUTO_ANP")->Value = anp->Fields(0)->Value();
    campo("DESCRICAO_PRODUTO_ANP")->Value = anp->Fields(1)->Value();
    campo("UF_CONSUMO")->Value = MainTable->FieldByName(QStringLiteral("UF"))->Value();
}
