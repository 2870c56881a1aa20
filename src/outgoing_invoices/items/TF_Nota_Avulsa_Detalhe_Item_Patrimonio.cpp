// The item window's "Patrimônio" tab (the assets an item writes off or moves, the write-off type,
// the new cost object, location and person responsible) and the stock location the product
// leaves from.
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

namespace {

// Stores a query's cached change at once, in its own transaction unless one is open.
void GravaJa(db::Query& q)
{
    db::Database& banco = db::Database::Get(q.DatabaseName);
    // Only the transaction opened here is committed or rolled back here. Inside a caller's
    // transaction the change stays pending until the caller ends it.
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        q.ApplyUpdates();
        if (propria)
            banco.Commit();
    } catch (...) {
        // The commit itself can fail, so the transaction is checked again before the rollback.
        if (propria && banco.InTransaction())
            banco.Rollback();
        // Without this the refused change would stay in the cache and be sent again with the next
        // one. The error then goes on to the caller.
        q.CancelUpdates();
        throw;
    }
    // The cache is marked as stored only after the database accepted the change.
    q.CommitUpdates();
}

const char* const kSemProduto = "É Necessário Informar o Produtos!";

// The company's locations that stock the material; :CODIGO_ALMOXARIFADO null lists them all.
const char* const kAlmoxarifados = R"(SELECT V.CODIGO_ALMOXARIFADO "Código", V.DESCRICAO "Descrição"
  FROM TARVO_MAT.V_ALMOXARIFADO V
 WHERE V.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND EXISTS (SELECT 1 FROM TARVO_MAT.ESTOQUE E
                WHERE E.CODIGO_ALMOXARIFADO = V.CODIGO_ALMOXARIFADO AND E.CODIGO_MATERIAL = :CODIGO_MATERIAL))";

} // namespace

// Builds the asset list: the query, its update statements, the buttons and the grid. It must run
// before LigaPatrimonio and AbreBens, which use these objects. The code and description shown come
// from the joined asset table, while the link row itself holds only keys.
void TF_Nota_Avulsa_Detalhe_Item::CriaBens()
{
    Q_Bens = CriaConsulta(this, QStringLiteral("Q_Bens"), QStringLiteral(R"(SELECT IB.ID_ITEM_NOTA_SERVICO_BEM,
       IB.SEQUENCIAL_ITEM_NOTA_SERVICO, IB.ID_BEM, B.CODIGO_BEM, B.DESCRICAO
  FROM TARVO_MAT.ITEM_NOTA_SERVICO_BEM IB
  LEFT JOIN TARVO_FIS.BEM B ON B.ID_BEM = IB.ID_BEM
 WHERE IB.SEQUENCIAL_ITEM_NOTA_SERVICO = :SEQUENCIAL_ITEM_NOTA_SERVICO
 ORDER BY IB.ID_ITEM_NOTA_SERVICO_BEM)"));
    UPD_Bens = new db::UpdateSql(this);
    UPD_Bens->setObjectName(QStringLiteral("UPD_Bens"));
    // Only the three columns of the link table are written. CODIGO_BEM and DESCRICAO belong to the
    // joined table and have no place in these statements.
    UPD_Bens->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO_BEM
  (ID_ITEM_NOTA_SERVICO_BEM, SEQUENCIAL_ITEM_NOTA_SERVICO, ID_BEM)
VALUES (:ID_ITEM_NOTA_SERVICO_BEM, :SEQUENCIAL_ITEM_NOTA_SERVICO, :ID_BEM))");
    // The OLD_ parameter carries the key as it was read, so the statement finds the stored row
    // even if the key was changed in the cache.
    UPD_Bens->ModifySQL = QStringLiteral(R"(UPDATE TARVO_MAT.ITEM_NOTA_SERVICO_BEM
   SET SEQUENCIAL_ITEM_NOTA_SERVICO = :SEQUENCIAL_ITEM_NOTA_SERVICO, ID_BEM = :ID_BEM
 WHERE ID_ITEM_NOTA_SERVICO_BEM = :OLD_ID_ITEM_NOTA_SERVICO_BEM)");
    UPD_Bens->DeleteSQL = QStringLiteral(
        "DELETE FROM TARVO_MAT.ITEM_NOTA_SERVICO_BEM WHERE ID_ITEM_NOTA_SERVICO_BEM = :OLD_ID_ITEM_NOTA_SERVICO_BEM");
    // Post and Delete therefore change only the cache; GravaJa is what sends the change to the
    // database.
    Q_Bens->CachedUpdates = true;
    Q_Bens->UpdateObject = UPD_Bens;
    DS_Bens = new db::DataSource(this);
    DS_Bens->SetDataSet(Q_Bens);

    pnlBens = new ui::Panel(tsBens, QStringLiteral("pnlBens"));
    pnlBens->SetBevelOuter(ui::Panel::Bevel::bvNone);
    pnlBens->resize(width(), 30);
    pnlBens->SetAlign(ui::Align::alTop);
    B_AdicionaAdiantamento = new ui::SpeedButton(pnlBens, QStringLiteral("B_AdicionaAdiantamento"),
                                                 QStringLiteral("Inclui"), QStringLiteral("Inclui Adiantamento"));
    B_AdicionaAdiantamento->SetBounds(4, 3, 80, 24);
    B_ExcluiAdiantamento = new ui::SpeedButton(pnlBens, QStringLiteral("B_ExcluiAdiantamento"), QStringLiteral("Exclui"),
                                               QStringLiteral("Exclui Adiantamento"));
    B_ExcluiAdiantamento->SetBounds(88, 3, 80, 24);
    gridBens = new ui::DbGrid(tsBens, QStringLiteral("grdAdiantamento"), DS_Bens);
    gridBens->SetAlign(ui::Align::alClient);
    gridBens->AddColumn(QStringLiteral("CODIGO_BEM"), QStringLiteral("Código"), 110);
    gridBens->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 420);
    // Links are added and removed through the two buttons, so that the quantity check and the
    // confirmation are not bypassed by typing in the grid.
    gridBens->SetReadOnly(true);
    gridBens->SetRowSelect(true);
}

// Connects the controls to their handlers. Q_Bens and the asset buttons must already exist, since
// their events are assigned directly.
void TF_Nota_Avulsa_Detalhe_Item::LigaPatrimonio()
{
    const std::pair<ui::SpeedButton*, const char*> nomes[] = {
        {btnAlmoxarifadoEstoque, "btnAlmoxarifadoEstoque"}, {SpeedButton1, "SpeedButton1"},
        {SpeedButton5, "SpeedButton5"}, {SpeedButton3, "SpeedButton3"}, {SpeedButton6, "SpeedButton6"}};
    for (const auto& [botao, nome] : nomes)
        botao->setObjectName(QString::fromLatin1(nome));
    B_AdicionaAdiantamento->OnClick = [this] { B_AdicionaAdiantamentoClick(); };
    B_ExcluiAdiantamento->OnClick = [this] { B_ExcluiAdiantamentoClick(); };
    // Every new link row gets its key through this event, so the code that appends a row does not
    // set it.
    Q_Bens->AfterInsert = [this](db::Query&) { Q_BensAfterInsert(); };
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    edtTipoBaixa->OnExit = [this] { DBEdit26Exit(); };
    SpeedButton5->OnClick = [this] { SpeedButton5Click(); };
    edtObjetoCusto->OnExit = [this] { DBEdit27Exit(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    edtLocal->OnExit = [this] { DBEdit28Exit(); };
    // The person responsible has no exit handler, unlike the other three fields, because no
    // description is looked up for it.
    SpeedButton6->OnClick = [this] { SpeedButton6Click(); };
    // Each field is tied to the button of its own search, so both ways lead to the same click
    // handler.
    for (const auto& [campo, botao] : {std::pair{edtTipoBaixa, SpeedButton1}, std::pair{edtObjetoCusto, SpeedButton5},
                                       std::pair{edtLocal, SpeedButton3}, std::pair{edtResponsavel, SpeedButton6}})
        TeclaPesquisa(campo, botao, true);
    btnAlmoxarifadoEstoque->OnClick = [this] { btnAlmoxarifadoEstoqueClick(); };
    edtAlmoxarifado->OnExit = [this] { edtAlmoxarifadoExit(); };
    TeclaPesquisa(edtAlmoxarifado, btnAlmoxarifadoEstoque, false);
}

// Reloads the assets of the current item. The query is closed first because the parameter takes
// effect on opening; call this again when the row's key changes. An item without a key matches no
// link and shows an empty list.
void TF_Nota_Avulsa_Detalhe_Item::AbreBens()
{
    Q_Bens->Close();
    Q_Bens->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_NOTA_SERVICO"))->Value =
        Campo("SEQUENCIAL_ITEM_NOTA_SERVICO")->Value();
    Q_Bens->Open();
    // A transfer starts on its assets; otherwise the first page the operation shows.
    if (operacao_controle_patrimonial == QLatin1String("T") || !pcPatrimonio->ActivePage() ||
        !pcPatrimonio->ActivePage()->TabVisible())
        pcPatrimonio->SetActivePage(tsBens);
}

// --- assets -------------------------------------------------------------------------------------

void TF_Nota_Avulsa_Detalhe_Item::B_AdicionaAdiantamentoClick()
{
    // This comes first because the count, the search and the new link all rely on the item's row
    // and its key.
    GravaItemAntesDoVinculo();
    // Each link stands for one unit. With a quantity of 3, a third asset is accepted while two are
    // linked, and a fourth is refused. A quantity of 0 refuses even the first.
    if (Q_Bens->RecordCount() >= Numero("QUANTIDADE")) {
        ui::MessageDlg(QStringLiteral("A quantidade de bens não pode ser maior que a quantidade total de itens!"),
                       ui::mtWarning, {ui::mbOK});
        FocaSePuder(edtQuantidade);
        throw platform::Abort();
    }
    ui::CreateForm(F_PesquisaGlobal5);
    // Offers assets without a write-off date that are not yet linked to this item. An asset linked
    // only to another item still appears.
    const QVariant bem = F_PesquisaGlobal5->Open(QStringLiteral(R"(SELECT B.DESCRICAO "Descrição", B.CODIGO_BEM "Código",
       B.ID_BEM "ID"
  FROM TARVO_FIS.BEM B
 WHERE B.DATA_BAIXA IS NULL
   AND NOT EXISTS (SELECT 1 FROM TARVO_MAT.ITEM_NOTA_SERVICO_BEM X
                    WHERE X.SEQUENCIAL_ITEM_NOTA_SERVICO = :SEQUENCIAL_ITEM_NOTA_SERVICO AND X.ID_BEM = B.ID_BEM)
 ORDER BY B.DESCRICAO)"),
                                                 3, 1, 1, pgWordSearch, QString(),
                                                 {{QStringLiteral("SEQUENCIAL_ITEM_NOTA_SERVICO"),
                                                   Campo("SEQUENCIAL_ITEM_NOTA_SERVICO")->Value()}});
    // A cancelled search ends here, before any row is appended.
    if (bem.isNull())
        return;
    // Append fires Q_BensAfterInsert, which fills the key before the two fields below are set.
    Q_Bens->Append();
    Q_Bens->FieldByName(QStringLiteral("ID_BEM"))->Value = bem;
    Q_Bens->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_NOTA_SERVICO"))->Value =
        Campo("SEQUENCIAL_ITEM_NOTA_SERVICO")->Value();
    Q_Bens->Post();
    GravaJa(*Q_Bens);
    // The appended row holds only keys. Reading the list again brings the asset's code and
    // description from the join.
    AbreBens();
}

void TF_Nota_Avulsa_Detalhe_Item::B_ExcluiAdiantamentoClick()
{
    if (!Q_Bens->Active() || Q_Bens->IsEmpty())
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    Q_Bens->Delete();
    // No reload is needed, since the deleted row has already left the cached list. If the database
    // refuses the deletion, GravaJa drops the pending change and passes the error on.
    GravaJa(*Q_Bens);
}

// The key is drawn from the sequence at insertion, before the row is stored, so an insertion that
// fails can leave a gap in the numbering.
void TF_Nota_Avulsa_Detalhe_Item::Q_BensAfterInsert()
{
    Q_Bens->FieldByName(QStringLiteral("ID_ITEM_NOTA_SERVICO_BEM"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_ITEM_NOTA_SERVICO_BEM"));
}

// --- write-off type, cost object, asset location, responsible ----------------------------------

namespace {

// A search's choice written into the item row (put in edit); false when cancelled.
bool Escolhe(db::Query& itens, const char* campo, const QVariant& escolha)
{
    if (escolha.isNull())
        return false;
    // A row being inserted or edited stays in that state; only a row being viewed has to be opened
    // for editing.
    if (itens.State() == db::DataSetState::Browse)
        itens.Edit();
    itens.FieldByName(QString::fromLatin1(campo))->Value = escolha;
    return true;
}

// A description looked up for a code of the row; an unknown code leaves it empty.
void Descreve(db::Query& itens, const char* codigo, const char* descricao, const char* tabela, const char* chave,
              const QString& condicao)
{
    // Leaving a field of a row that is only being viewed must not write to it, so the description
    // is left alone.
    if (itens.State() == db::DataSetState::Browse)
        return;
    db::Field* c = itens.FieldByName(QString::fromLatin1(codigo));
    // An empty code skips the lookup and clears the description. A code that is not found also
    // empties the description but stays in the row itself.
    const QVariant texto = c->IsNull() ? QVariant()
                                       : BuscaCampo(QString::fromLatin1(tabela), QStringLiteral("DESCRICAO"),
                                                    QString::fromLatin1(chave), condicao, c->Value());
    itens.FieldByName(QString::fromLatin1(descricao))->Value = texto;
}

} // namespace

void TF_Nota_Avulsa_Detalhe_Item::SpeedButton1Click()
{
    FocaSePuder(edtTipoBaixa);
    const bool transferencia = operacao_controle_patrimonial == QLatin1String("T");
    // A transfer may use only the types classified 'T'; other operations see the whole table.
    // DBEdit26Exit applies the same condition, so a typed code of another classification gets no
    // description in a transfer.
    const QString sql = QStringLiteral("SELECT /*PRG# 4489*/ DESCRICAO \"Descrição\", ID_TIPO_BAIXA_BEM \"Código\" "
                                       "FROM TARVO_FIS.TIPO_BAIXA_BEM%1 ORDER BY DESCRICAO")
                            .arg(transferencia ? QStringLiteral(" WHERE CLASSIFICACAO = 'T'") : QString());
    // Setting the field from code does not fire its exit event, so the handler is called here to
    // fill the description.
    if (Escolhe(Itens(), "ID_TIPO_BAIXA_BEM", AbrePesquisaGlobal(sql, 2, false)))
        DBEdit26Exit();
}

void TF_Nota_Avulsa_Detalhe_Item::DBEdit26Exit()
{
    Descreve(Itens(), "ID_TIPO_BAIXA_BEM", "DESC_TIPO_BAIXA", "TARVO_FIS.TIPO_BAIXA_BEM", "ID_TIPO_BAIXA_BEM",
             operacao_controle_patrimonial == QLatin1String("T") ? QStringLiteral("CLASSIFICACAO = 'T'") : QString());
}

// Lists active cost objects only. DBEdit27Exit looks codes up with the same condition, so a typed
// inactive code ends with an empty description.
void TF_Nota_Avulsa_Detalhe_Item::SpeedButton5Click()
{
    FocaSePuder(edtObjetoCusto);
    if (Escolhe(Itens(), "CODIGO_OBJETO_CUSTO_BEM",
                AbrePesquisaGlobal(QStringLiteral("SELECT DESCRICAO \"Objeto Custo\", CODIGO_OBJETO_CUSTO \"Código\" "
                                                  "FROM TARVO_GER.OBJETO_CUSTO WHERE ATIVO = 1 ORDER BY DESCRICAO"),
                                   2, false)))
        DBEdit27Exit();
}

void TF_Nota_Avulsa_Detalhe_Item::DBEdit27Exit()
{
    Descreve(Itens(), "CODIGO_OBJETO_CUSTO_BEM", "DESC_OBJETO_CUSTO", "TARVO_GER.OBJETO_CUSTO", "CODIGO_OBJETO_CUSTO",
             QStringLiteral("ATIVO = 1"));
}

// Lists the locations of the item's cost object together with those tied to none. While the cost
// object is empty, the comparison with null matches nothing and only the untied locations remain,
// so choosing the cost object first gives the fuller list.
void TF_Nota_Avulsa_Detalhe_Item::SpeedButton3Click()
{
    FocaSePuder(edtLocal);
    if (Escolhe(Itens(), "ID_LOCAL_BEM",
                AbrePesquisaGlobal(QStringLiteral("SELECT DESCRICAO \"Local\", ID_LOCAL \"Código\" FROM TARVO_FIS.LOCAL "
                                                  "WHERE CODIGO_OBJETO_CUSTO = :OBJETO OR CODIGO_OBJETO_CUSTO IS NULL "
                                                  "ORDER BY DESCRICAO"),
                                   2, false, {{QStringLiteral("OBJETO"), Campo("CODIGO_OBJETO_CUSTO_BEM")->Value()}})))
        DBEdit28Exit();
}

void TF_Nota_Avulsa_Detalhe_Item::DBEdit28Exit()
{
    Descreve(Itens(), "ID_LOCAL_BEM", "DESC_LOCAL", "TARVO_FIS.LOCAL", "ID_LOCAL", QString());
}

void TF_Nota_Avulsa_Detalhe_Item::SpeedButton6Click()
{
    FocaSePuder(edtResponsavel);
    // The result is ignored: there is no description to fill after the choice.
    Escolhe(Itens(), "RESPONSAVEL_BEM",
            AbrePesquisaGlobal(QStringLiteral("SELECT CODIGO_FUNCIONARIO \"Código\", NOME \"Nome\" "
                                              "FROM TARVO_RH.FUNCIONARIO ORDER BY NOME"),
                               2, false));
}

// --- stock location -----------------------------------------------------------------------------

void TF_Nota_Avulsa_Detalhe_Item::btnAlmoxarifadoEstoqueClick()
{
    // The locations are filtered by material, so without a product the search would have nothing
    // to list. Abort ends the click after the message.
    if (Campo("CODIGO_MATERIAL")->AsString().isEmpty()) {
        ui::MessageDlg(QString::fromUtf8(kSemProduto), ui::mtWarning, {ui::mbOK});
        FocaSePuder(edtCodigo);
        throw platform::Abort();
    }
    ui::CreateForm(F_PesquisaGlobal5);
    const QVariant escolha = F_PesquisaGlobal5->Open(
        QString::fromUtf8(kAlmoxarifados) + QStringLiteral(" ORDER BY V.DESCRICAO"), 1, 2, 1, pgWordSearch, QString(),
        {{QStringLiteral("CODIGO_EMPRESA"), Cabecalho()->MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()},
         {QStringLiteral("CODIGO_MATERIAL"), Campo("CODIGO_MATERIAL")->Value()}});
    // A cancelled search leaves the row and its present location unchanged.
    if (!Escolhe(Itens(), "CODIGO_ALMOXARIFADO", escolha))
        return;
    FocaSePuder(edtAlmoxarifado);
    // Escolhe has already put the row in edit, which this handler requires. It fills the
    // description and checks the choice with the same query.
    edtAlmoxarifadoExit();
}

void TF_Nota_Avulsa_Detalhe_Item::edtAlmoxarifadoExit()
{
    if (!EmEdicao())
        return;
    db::Field* codigo = Campo("CODIGO_ALMOXARIFADO");
    // Zero counts as no location, just like an empty code: the description is cleared and no
    // lookup or message follows.
    if (codigo->IsNull() || codigo->AsFloat() == 0) {
        Campo("DESCRICAO_ALMOXARIFADO")->Clear();
        return;
    }
    if (Campo("CODIGO_MATERIAL")->AsString().isEmpty()) {
        ui::MessageDlg(QString::fromUtf8(kSemProduto), ui::mtWarning, {ui::mbOK});
        FocaSePuder(edtCodigo);
        throw platform::Abort();
    }
    // The search's own SELECT is wrapped here, so a typed code passes only if the search would
    // list it. A location of the company with no stock record for this material is refused. The
    // outer query has to quote the accented column names exactly as the inner one defines them.
    auto local = ConsultaComParametros(
        QStringLiteral("SELECT L.\"Descrição\" FROM (%1) L WHERE L.\"Código\" = :CODIGO_ALMOXARIFADO")
            .arg(QString::fromUtf8(kAlmoxarifados)),
        {{QStringLiteral("CODIGO_EMPRESA"), Cabecalho()->MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()},
         {QStringLiteral("CODIGO_MATERIAL"), Campo("CODIGO_MATERIAL")->Value()},
         {QStringLiteral("CODIGO_ALMOXARIFADO"), codigo->Value()}});
    if (!local->IsEmpty()) {
        Campo("DESCRICAO_ALMOXARIFADO")->Value = local->Fields(0)->Value();
        return;
    }
    ui::MessageBox(QStringLiteral("Almoxarifado não localizado ou inativo!\nVerifique se o código foi digitado "
                                  "corretamente."),
                   QStringLiteral(" Atenção "), ui::MB_OK | ui::MB_ICONWARNING);
    // The user returns to the field to correct the code, unless the focus is already there.
    if (!edtAlmoxarifado->Focused())
        FocaSePuder(edtAlmoxarifado);
    Campo("DESCRICAO_ALMOXARIFADO")->Clear();
    // The refused code is removed along with its description, so the row does not keep it. The
    // next exit finds an empty code and leaves without repeating the message.
    codigo->Clear();
}
