// The "Contas Bancárias" page of the order: the producer's bank accounts the settlement pays
// into. A new link registers the account among the producer's accounts when it is new (or
// refreshes its tax id), copies it into the producer's supplier record and sets the person
// type of the producer's accounts, all in the one unit of work that writes the link.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraContaFavorecido.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

namespace {

// Trimmed, so a field holding only spaces counts as empty in the checks before posting.
QString texto(const db::Query& q, const char* campo)
{
    return q.FieldByName(QLatin1String(campo))->AsString().trimmed();
}

// The message is shown here and the Abort then stops the operation under way. Code after a call to
// this can rely on the check having passed.
[[noreturn]] void recusa(const QString& mensagem)
{
    aviso(mensagem);
    throw platform::Abort();
}

} // namespace

// Builds the query of linked accounts, the statements that save it and the data source for the
// grid. The bank and the holder come through LEFT JOINs, so a link is still listed when either is
// not found; the order and the account itself must exist.
void TF_OrdemCompraDetalhe::MontaConsultasContasBancarias()
{
    Q_AcertoContasBancarias = novaConsulta(this, "Q_AcertoContasBancarias", QStringLiteral(R"(SELECT /*PRG# 3362*/
       a.id_acerto_conta_bancaria,
       a.id_ordem_compra_gado,
       a.id_conta_corrente_entidade,
       c.codigo_banco,
       b.nome descricao,
       c.agencia,
       c.digito_agencia,
       c.conta,
       c.digito_conta,
       DECODE(c.tipo_conta, 1, 'Corrente', 'Poupança') tipo_conta,
       c.tipo,
       c.tipo_pessoa_favorecido,
       c.cnpj_cpf_favorecido,
       e.nome favorecido
  FROM tarvo_pec.acerto_conta_bancaria a
  JOIN tarvo_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = a.id_ordem_compra_gado
  JOIN tarvo_fin.conta_corrente_entidade c ON c.id_conta_corrente_entidade = a.id_conta_corrente_entidade
  LEFT JOIN tarvo_fin.banco b ON b.codigo_banco = c.codigo_banco
  LEFT JOIN tarvo_ven.entidade e ON e.id_entidade = c.id_entidade
 WHERE a.id_ordem_compra_gado = :id_ordem_compra_gado
 ORDER BY a.id_acerto_conta_bancaria)"));
    UpdAcertoContasBancarias = new db::UpdateSql(this);
    UpdAcertoContasBancarias->setObjectName(QStringLiteral("UpdAcertoContasBancarias"));
    // Only the link's three columns are saved from here. The bank, agency, account and tax id that
    // the row also carries belong to other tables and are written by
    // Q_AcertoContasBancariasBeforePost.
    UpdAcertoContasBancarias->InsertSQL = QStringLiteral(
        "INSERT INTO TARVO_PEC.ACERTO_CONTA_BANCARIA (ID_ACERTO_CONTA_BANCARIA, ID_ORDEM_COMPRA_GADO, "
        "ID_CONTA_CORRENTE_ENTIDADE) VALUES (:ID_ACERTO_CONTA_BANCARIA, :ID_ORDEM_COMPRA_GADO, "
        ":ID_CONTA_CORRENTE_ENTIDADE)");
    // The OLD_ parameter carries the key as it was before the edit, so the row is still found if
    // the key itself changes.
    UpdAcertoContasBancarias->ModifySQL = QStringLiteral(
        "UPDATE TARVO_PEC.ACERTO_CONTA_BANCARIA SET ID_ACERTO_CONTA_BANCARIA = :ID_ACERTO_CONTA_BANCARIA, "
        "ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO, ID_CONTA_CORRENTE_ENTIDADE = :ID_CONTA_CORRENTE_ENTIDADE "
        "WHERE ID_ACERTO_CONTA_BANCARIA = :OLD_ID_ACERTO_CONTA_BANCARIA");
    UpdAcertoContasBancarias->DeleteSQL = QStringLiteral(
        "DELETE FROM TARVO_PEC.ACERTO_CONTA_BANCARIA WHERE ID_ACERTO_CONTA_BANCARIA = :OLD_ID_ACERTO_CONTA_BANCARIA");
    // With cached updates, Post and Delete change the row in memory and the statements above run
    // when the cache is applied. That is why the delete button calls gravaJa after Delete.
    Q_AcertoContasBancarias->CachedUpdates = true;
    Q_AcertoContasBancarias->UpdateObject = UpdAcertoContasBancarias;
    // AfterInsert fills the defaults of a new row; BeforePost checks it and supplies the account
    // id that the link needs.
    Q_AcertoContasBancarias->AfterInsert = [this](db::Query&) { Q_AcertoContasBancariasAfterInsert(); };
    Q_AcertoContasBancarias->BeforePost = [this](db::Query&) { Q_AcertoContasBancariasBeforePost(); };
    DS_AcertoContasBancarias = new db::DataSource(this);
    DS_AcertoContasBancarias->setObjectName(QStringLiteral("DS_AcertoContasBancarias"));
    DS_AcertoContasBancarias->SetDataSet(Q_AcertoContasBancarias);
}

// Must run after MontaConsultasContasBancarias, because the grid is given the data source created
// there.
void TF_OrdemCompraDetalhe::MontaPaginaContasBancarias()
{
    auto* barra = new ui::ToolBar(tabContaBancaria, QStringLiteral("ToolBarContas"));
    barra->SetAlign(ui::Align::alTop);
    btn_NovoContaBancaria = new ui::SpeedButton(barra, QStringLiteral("btn_NovoContaBancaria"), QStringLiteral("Incluir"),
                                                QStringLiteral("Inclui Conta Bancária na Ordem de Compra"));
    btn_ExcluiContaBancaria =
        new ui::SpeedButton(barra, QStringLiteral("btn_ExcluiContaBancaria"), QStringLiteral("Excluir"),
                            QStringLiteral("Exclui Conta Bancária da Ordem de Compra"));
    barra->AddControl(btn_NovoContaBancaria);
    barra->AddControl(btn_ExcluiContaBancaria);
    btn_NovoContaBancaria->OnClick = [this] { btn_NovoContaBancariaClick(); };
    btn_ExcluiContaBancaria->OnClick = [this] { btn_ExcluiContaBancariaClick(); };

    DBGridContasBancarias = new ui::DbGrid(tabContaBancaria, QStringLiteral("DBGridContasBancarias"),
                                           DS_AcertoContasBancarias);
    DBGridContasBancarias->SetAlign(ui::Align::alClient);
    // Each entry holds the field name, then the title and the width, so {"agencia", {"Agência",
    // 70}} is a column 70 wide titled "Agência".
    const std::pair<const char*, std::pair<const char*, int>> colunas[] = {
        {"codigo_banco", {"Banco", 50}}, {"descricao", {"Descrição", 200}}, {"agencia", {"Agência", 70}},
        {"digito_agencia", {"DV", 30}},  {"conta", {"Conta", 100}},         {"tipo_conta", {"Tipo", 80}},
        {"cnpj_cpf_favorecido", {"CNPJ/CPF", 130}}, {"favorecido", {"Favorecido", 260}}};
    // Titles contain accents and are decoded as UTF-8; the field names are plain ASCII, so Latin-1
    // is enough.
    for (const auto& [campo, titulo] : colunas)
        DBGridContasBancarias->AddColumn(QLatin1String(campo), QString::fromUtf8(titulo.first), titulo.second);
    // Nothing is typed in the grid: links are added and removed through the two buttons, which act
    // on the whole selected row.
    DBGridContasBancarias->SetReadOnly(true);
    DBGridContasBancarias->SetRowSelect(true);
}

// Opens a new row, lets the dialog fill it, and reloads the list whatever the outcome. A row that
// was not posted is cancelled first, so no half-filled link stays in the query.
void TF_OrdemCompraDetalhe::btn_NovoContaBancariaClick()
{
    // Also stops a call that does not come from a click while the button is disabled.
    if (!btn_NovoContaBancaria->Enabled())
        return;
    // Read once at the start, so each reopening below uses the same order.
    const QVariant ordem = Campo(ordemSql());
    try {
        if (!Q_AcertoContasBancarias->Active())
            reabre(Q_AcertoContasBancarias, QStringLiteral("id_ordem_compra_gado"), ordem);
        // A row already in edit is reused, which avoids a second insert. Insert fires the
        // AfterInsert handler, so the defaults are in place before the dialog appears.
        if (!editandoOuInserindo(Q_AcertoContasBancarias))
            Q_AcertoContasBancarias->Insert();
        // The dialog is modal, so the lines after this block run once it has closed.
        UsaELibera(F_OrdemCompraContaFavorecido, this, [](TF_OrdemCompraContaFavorecido& d) { d.ShowModal(); });
    } catch (...) {
        // The pending row is dropped and the list reloaded before the exception goes on to the
        // caller, leaving the page usable after a failure.
        if (editandoOuInserindo(Q_AcertoContasBancarias))
            Q_AcertoContasBancarias->Cancel();
        reabre(Q_AcertoContasBancarias, QStringLiteral("id_ordem_compra_gado"), ordem);
        throw;
    }
    // A row still in edit here was not posted by the dialog, so it is treated as given up.
    if (editandoOuInserindo(Q_AcertoContasBancarias))
        Q_AcertoContasBancarias->Cancel();
    // Reloading brings in what the joins supply, such as the bank's name and the account type as
    // text.
    reabre(Q_AcertoContasBancarias, QStringLiteral("id_ordem_compra_gado"), ordem);
}

// Removes the selected link after confirmation and does nothing on a closed or empty list.
// DeleteSQL touches the link table alone, so the account stays registered for the producer.
void TF_OrdemCompraDetalhe::btn_ExcluiContaBancariaClick()
{
    if (!Q_AcertoContasBancarias->Active() || Q_AcertoContasBancarias->IsEmpty())
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja reamlmente excluir a conta bancária do favorecido selecionada?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    Q_AcertoContasBancarias->Delete();
    // Delete has only marked the row in the cache; this writes the removal now instead of leaving
    // it pending.
    gravaJa(*Q_AcertoContasBancarias);
}

// Returns false only when an inactive account matches the holder, bank, agency and account. An
// unknown account finds no row and is accepted, and a null ATIVA counts as 1, so it is accepted
// too. The check digits are not compared.
bool TF_OrdemCompraDetalhe::ValidaContaFavorecido(double CodEntidade, double Banco, const QString& Agencia,
                                                  const QString& Conta)
{
    return primeiroValor(QStringLiteral(" SELECT /*PRG# 3362*/ 1 FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE \n"
                                        "  WHERE ID_ENTIDADE = :ID_ENTIDADE \n"
                                        "    AND CODIGO_BANCO = :CODIGO_BANCO \n"
                                        "    AND AGENCIA = :AGENCIA \n"
                                        "    AND CONTA = :CONTA \n"
                                        "    AND NVL(ATIVA, 1) = 0 "),
                         {{QStringLiteral("ID_ENTIDADE"), CodEntidade},
                          {QStringLiteral("CODIGO_BANCO"), Banco},
                          {QStringLiteral("AGENCIA"), Agencia},
                          {QStringLiteral("CONTA"), Conta}})
        .isNull();
}

// Prepares a new link from the order on screen: its own key, the order, and the producer as the
// suggested holder with the tax id found through the producer's code.
void TF_OrdemCompraDetalhe::Q_AcertoContasBancariasAfterInsert()
{
    db::Query& q = *Q_AcertoContasBancarias;
    auto f = [&q](const char* nome) { return q.FieldByName(QLatin1String(nome)); };
    f("id_acerto_conta_bancaria")->AsFloat = ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO_CONTA_BANCARIA"));
    f("id_ordem_compra_gado")->Value = Campo(ordemSql());
    f("favorecido")->Value = Campo(QStringLiteral("Pecuarista"));
    f("cnpj_cpf_favorecido")->Value = BuscaCampo(QStringLiteral("TARVO_VEN.ENTIDADE"), QStringLiteral("CPF_CNPJ"),
                                                 QStringLiteral("CODIGO_ENTIDADE"), QString(),
                                                 Campo(QStringLiteral("Código Pecuarista")));
    // A new row holds the code "1", which the query's DECODE shows as 'Corrente' in rows that are
    // loaded.
    f("tipo_conta")->AsString = QStringLiteral("1");
    // Just a starting value. What the field holds at posting time is applied to all the producer's
    // accounts by the BeforePost handler.
    f("tipo_pessoa_favorecido")->AsString = QStringLiteral("J");
}

// Validates the row, finds or creates the producer's account, stores its id in the link, copies
// the account to the supplier and sets the person type. The checks come before the first write, so
// a refused row changes nothing in the database.
void TF_OrdemCompraDetalhe::Q_AcertoContasBancariasBeforePost()
{
    db::Query& q = *Q_AcertoContasBancarias;
    const QVariant banco = q.FieldByName(QStringLiteral("codigo_banco"))->Value();
    // An empty or zero bank is refused without a query; any other code must exist in the bank
    // table.
    if (vazioOuZero(banco) || primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ 1 FROM TARVO_FIN.BANCO "
                                                           "WHERE CODIGO_BANCO = :CODIGO_BANCO"),
                                            {{QStringLiteral("CODIGO_BANCO"), banco}})
                                  .isNull())
        recusa(QStringLiteral("ATENÇÃO: Banco Inexistente ou não informado! "));
    // Each refusal throws, so only the first missing field is reported at a time.
    if (texto(q, "favorecido").isEmpty())
        recusa(QStringLiteral("ATENÇÃO: Nome do Favorecido não informado! "));
    if (texto(q, "agencia").isEmpty())
        recusa(QStringLiteral("ATENÇÃO: Agência do Favorecido não informada! "));
    if (texto(q, "conta").isEmpty())
        recusa(QStringLiteral("ATENÇÃO: Conta Corrente do Favorecido não informada! "));

    // Steps that write run inside the caller's unit of work (the dialog's save), with the link.
    const QVariant produtor = Campo(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"));
    auto valor = [&q](const char* nome) { return q.FieldByName(QLatin1String(nome))->Value(); };
    // Bank, account, agency and producer together identify an account. The check digits are left
    // out, so an account that differs only in a digit is taken as the same one.
    const QVariantMap chave{{QStringLiteral("CODIGO_BANCO"), banco},
                            {QStringLiteral("CONTA"), valor("conta")},
                            {QStringLiteral("AGENCIA"), valor("agencia")},
                            {QStringLiteral("ID_ENTIDADE"), produtor}};
    QVariant conta = primeiroValor(QStringLiteral(" SELECT /*PRG# 3362*/ ID_CONTA_CORRENTE_ENTIDADE \n"
                                                  "   FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE \n"
                                                  "  WHERE CODIGO_BANCO = :CODIGO_BANCO \n"
                                                  "    AND CONTA = :CONTA \n"
                                                  "    AND AGENCIA = :AGENCIA \n"
                                                  "    AND ID_ENTIDADE = :ID_ENTIDADE "),
                                   chave);
    // A known account keeps its registered name and digits; only the tax id is refreshed.
    if (!conta.isNull()) {
        // A blank tax id in the row does not erase the one already registered.
        if (!texto(q, "cnpj_cpf_favorecido").isEmpty())
            executa(QStringLiteral("UPDATE /*PRG# 3362*/ TARVO_FIN.CONTA_CORRENTE_ENTIDADE \n"
                                   "   SET CNPJ_CPF_FAVORECIDO = :CNPJ_CPF_FAVORECIDO \n"
                                   " WHERE ID_CONTA_CORRENTE_ENTIDADE = :ID_CONTA_CORRENTE_ENTIDADE "),
                    {{QStringLiteral("CNPJ_CPF_FAVORECIDO"), valor("cnpj_cpf_favorecido")},
                     {QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE"), conta}});
    } else {
        // The id is drawn before the INSERT because the link needs the same number afterwards.
        conta = ProximoSequencial(QStringLiteral("TARVO_FIN.SQ_CONTA_CORRENTE_ENTIDADE"));
        // Starting from chave reuses the four values just searched for, so the new account is the
        // one the same lookup would find next time. ATIVA is not in the map; the statement writes
        // 1 directly.
        QVariantMap novo = chave;
        novo.insert(QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE"), conta);
        novo.insert(QStringLiteral("NOME"), valor("favorecido"));
        novo.insert(QStringLiteral("CNPJ_CPF_FAVORECIDO"), valor("cnpj_cpf_favorecido"));
        novo.insert(QStringLiteral("TIPO_PESSOA_FAVORECIDO"), valor("tipo_pessoa_favorecido"));
        novo.insert(QStringLiteral("DIGITO_AGENCIA"), valor("digito_agencia"));
        novo.insert(QStringLiteral("DIGITO_CONTA"), valor("digito_conta"));
        executa(QStringLiteral("INSERT /*PRG# 3362*/ INTO TARVO_FIN.CONTA_CORRENTE_ENTIDADE \n"
                               "  (ID_CONTA_CORRENTE_ENTIDADE, CODIGO_BANCO, ID_ENTIDADE, CONTA, AGENCIA, NOME, ATIVA, \n"
                               "   CNPJ_CPF_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, DIGITO_AGENCIA, DIGITO_CONTA) \n"
                               "VALUES (:ID_CONTA_CORRENTE_ENTIDADE, :CODIGO_BANCO, :ID_ENTIDADE, :CONTA, :AGENCIA, \n"
                               "  :NOME, 1, :CNPJ_CPF_FAVORECIDO, :TIPO_PESSOA_FAVORECIDO, :DIGITO_AGENCIA, :DIGITO_CONTA)"),
                novo);
    }
    // Runs for both found and new accounts, before the row is posted, so InsertSQL receives the id
    // as its ID_CONTA_CORRENTE_ENTIDADE.
    if (conta.toDouble() > 0)
        q.FieldByName(QStringLiteral("id_conta_corrente_entidade"))->Value = conta;

    // The supplier query belongs to the dialog; when no dialog is open, a null pointer is passed
    // instead.
    CopiaContaFornecedor(F_OrdemCompraContaFavorecido ? F_OrdemCompraContaFavorecido->Q_Fornecedor : nullptr,
                         produtor, q);

    // The filter is the producer, not the account: with accounts 10 and 11 on file, linking 11 as
    // "J" sets both to "J". Running after the INSERT, it covers a newly registered account as
    // well.
    executa(QStringLiteral("UPDATE /*PRG# 3362*/ TARVO_FIN.CONTA_CORRENTE_ENTIDADE \n"
                           "   SET TIPO_PESSOA_FAVORECIDO = :TIPO_PESSOA_FAVORECIDO \n"
                           " WHERE ID_ENTIDADE = :ID_ENTIDADE "),
            {{QStringLiteral("TIPO_PESSOA_FAVORECIDO"), valor("tipo_pessoa_favorecido")},
             {QStringLiteral("ID_ENTIDADE"), produtor}});
}
