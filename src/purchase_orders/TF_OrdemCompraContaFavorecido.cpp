/*
 * Lets the user type or pick the bank account a producer is paid into, and copies such an account
 * into the supplier record. The dialog holds no account row of its own: DS_Conta points at the
 * order detail window's Q_AcertoContasBancarias, so typing, the bank search and the account search
 * all fill that window's current row. B_GravaClick checks the account, writes the row in one
 * transaction and closes with mrOk; FormClose cancels a row still being edited.
 * CopiaContaFornecedor uses nothing of the dialog except the query it may be given.
 */
#include "purchase_orders/TF_OrdemCompraContaFavorecido.h"

#include "framework/MolduraJanela.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include <QRegularExpression>
#include <memory>

// QPointer turns null by itself when the form is destroyed, so a test for null is enough before
// using it.
QPointer<TF_OrdemCompraContaFavorecido> F_OrdemCompraContaFavorecido;

using namespace ordem_compra_detalhe;

namespace {

// ID_ENTIDADE is fetched along with the bank columns because the update statement finds its row
// through :OLD_ID_ENTIDADE.
const QString kSqlFornecedor = QStringLiteral(
    "SELECT /*PRG# 3362*/ ID_ENTIDADE, CGC, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, "
    "CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_CORRENTE, TIPO_CONTA \n"
    "  FROM TARVO_MAT.FORNECEDOR \n"
    " WHERE ID_ENTIDADE = :id_entidade");

// Gives a query the supplier SELECT and its UPDATE. The query keeps the address of upd, so upd has
// to stay alive for as long as the query is used. The constructor and CopiaContaFornecedor both
// come here, which keeps the two writing the same six columns.
void PreparaFornecedor(db::Query& q, db::UpdateSql& upd)
{
    q.SQL = kSqlFornecedor;
    upd.ModifySQL = QStringLiteral(
        "UPDATE TARVO_MAT.FORNECEDOR SET CODIGO_BANCO = :CODIGO_BANCO, CODIGO_AGENCIA = :CODIGO_AGENCIA, "
        "DIGITO_AGENCIA = :DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR = :CONTA_CORRENTE_FORNECEDOR, "
        "DIGITO_CONTA_CORRENTE = :DIGITO_CONTA_CORRENTE, TIPO_CONTA = :TIPO_CONTA "
        "WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE");
    // With cached updates a Post only stores the change in the query; the UPDATE above runs when
    // the cache is applied.
    q.CachedUpdates = true;
    q.UpdateObject = &upd;
}

// The producer's active registered accounts, then the account of the supplier record when it
// is not registered: that one has no id yet and is registered when linked.
const QString kSqlContas = QStringLiteral(R"(SELECT ROWNUM "Seq", X.* FROM (
SELECT C.CODIGO_BANCO "Banco", B.NOME "Descrição", C.AGENCIA "Agência", C.DIGITO_AGENCIA "Dígito Agência",
       C.CONTA "Conta", C.DIGITO_CONTA "Dígito Conta", C.NOME "Favorecido", C.CNPJ_CPF_FAVORECIDO "CNPJ/CPF",
       C.ID_ENTIDADE "Código Favorecido", C.TIPO_CONTA "Tipo Conta", C.TIPO_PESSOA_FAVORECIDO "Tipo Pessoa",
       C.ID_CONTA_CORRENTE_ENTIDADE "ID Conta Corrente"
  FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE C
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO
 WHERE C.ID_ENTIDADE = :ID_ENTIDADE
   AND C.ATIVA = 1
UNION ALL
SELECT F.CODIGO_BANCO, B.NOME, F.CODIGO_AGENCIA, F.DIGITO_AGENCIA, F.CONTA_CORRENTE_FORNECEDOR,
       F.DIGITO_CONTA_CORRENTE, F.RAZAO_SOCIAL, F.CGC, F.ID_ENTIDADE, F.TIPO_CONTA, 'J', CAST(NULL AS NUMBER)
  FROM TARVO_MAT.FORNECEDOR F
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = F.CODIGO_BANCO
 WHERE F.ID_ENTIDADE = :ID_ENTIDADE
   AND F.CODIGO_BANCO IS NOT NULL
   AND F.CONTA_CORRENTE_FORNECEDOR IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE C
                    WHERE C.ID_ENTIDADE = F.ID_ENTIDADE
                      AND C.CODIGO_BANCO = F.CODIGO_BANCO
                      AND NVL(C.AGENCIA, ' ') = NVL(F.CODIGO_AGENCIA, ' ')
                      AND NVL(C.DIGITO_AGENCIA, ' ') = NVL(F.DIGITO_AGENCIA, ' ')
                      AND NVL(C.CONTA, ' ') = NVL(F.CONTA_CORRENTE_FORNECEDOR, ' ')
                      AND NVL(C.DIGITO_CONTA, ' ') = NVL(F.DIGITO_CONTA_CORRENTE, ' '))
 ORDER BY 12, 1, 3, 5) X)");

// The width follows the text but is at least 20. Label14 is measured while it reads "CNPJ", so the
// shorter "CPF" put there later fits the same space.
ui::Label* rotulo(QWidget* pai, const QString& nome, const QString& texto, int x, int y)
{
    auto* l = new ui::Label(pai, nome, texto);
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 15);
    return l;
}

// Typed text is turned to upper case, the account digits included, so a check digit typed as "x"
// is stored as "X".
ui::DBEdit* campo(QWidget* pai, const QString& nome, db::DataSource* ds, const QString& coluna, int x, int y, int w)
{
    auto* e = new ui::DBEdit(pai, nome, ds, coluna);
    e->SetBounds(x, y, w, 21);
    e->SetCharCase(ui::CharCase::ecUpperCase);
    return e;
}

} // namespace

// Finds the supplier by id, overwrites its six bank columns from the current row of conta and
// writes the record. Nulls are copied as well: an account without an agency digit clears the digit
// the supplier had.
void CopiaContaFornecedor(db::Query* fornecedor, const QVariant& idEntidade, const db::Query& conta)
{
    // Declared outside the block below because fornecedor goes on pointing into proprio until the
    // function ends.
    std::unique_ptr<db::Query> proprio;
    std::unique_ptr<db::UpdateSql> atualiza;
    if (!fornecedor) {
        proprio = std::make_unique<db::Query>();
        atualiza = std::make_unique<db::UpdateSql>();
        PreparaFornecedor(*proprio, *atualiza);
        fornecedor = proprio.get();
    }
    // A query handed in may still be open on another producer, so it is closed before the
    // parameter changes.
    fornecedor->Close();
    fornecedor->ParamByName(QStringLiteral("id_entidade"))->Value = idEntidade;
    fornecedor->Open();
    // A producer without a supplier record has nowhere to keep the account.
    if (fornecedor->IsEmpty())
        return;
    auto de = [&conta](const char* nome) { return conta.FieldByName(QLatin1String(nome))->Value(); };
    fornecedor->Edit();
    fornecedor->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value = de("codigo_banco");
    fornecedor->FieldByName(QStringLiteral("CONTA_CORRENTE_FORNECEDOR"))->Value = de("conta");
    fornecedor->FieldByName(QStringLiteral("CODIGO_AGENCIA"))->Value = de("agencia");
    fornecedor->FieldByName(QStringLiteral("DIGITO_CONTA_CORRENTE"))->Value = de("digito_conta");
    fornecedor->FieldByName(QStringLiteral("DIGITO_AGENCIA"))->Value = de("digito_agencia");
    fornecedor->FieldByName(QStringLiteral("TIPO_CONTA"))->Value = de("tipo_conta");
    fornecedor->Post();
    gravaJa(*fornecedor);
}

// The detail window has to exist before this form is built: DS_Conta gets its dataset here, and
// without that window the data controls have no row to show or edit.
TF_OrdemCompraContaFavorecido::TF_OrdemCompraContaFavorecido(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompraContaFavorecido"));
    SetCaption(QStringLiteral("Contas Bancárias do Favorecido"));
    FormPosition = ui::Position::poScreenCenter;
    KeyPreview = true;
    resize(560, 296);

    const MolduraJanela moldura = CriaMoldura(this);
    ToolBar1 = moldura.ToolBar1;
    B_Grava = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                                  QStringLiteral("Gravar e fechar a tela"));
    B_Grava->Tag = 1;
    B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                 QStringLiteral("Fechar a janela"));
    B_Sair->Tag = 2;
    B_Grava->OnClick = [this] { B_GravaClick(); };
    B_Sair->OnClick = [this] { B_SairClick(); };

    DS_Conta = new db::DataSource(this);
    DS_Conta->setObjectName(QStringLiteral("DS_Conta"));
    if (F_OrdemCompraDetalhe)
        DS_Conta->SetDataSet(F_OrdemCompraDetalhe->Q_AcertoContasBancarias);

    Q_Fornecedor = new db::Query(this);
    Q_Fornecedor->setObjectName(QStringLiteral("Q_Fornecedor"));
    AddComponent(Q_Fornecedor, ui::ComponentKind::Query);
    UpdFornecedor = new db::UpdateSql(this);
    PreparaFornecedor(*Q_Fornecedor, *UpdFornecedor);

    auto* area = new ui::Panel(this, QStringLiteral("Panel1"));
    area->SetAlign(ui::Align::alClient);
    GroupBox1 = new ui::GroupBox(area, QStringLiteral("GroupBox1"), QStringLiteral(" Favorecido "));
    GroupBox1->SetBounds(6, 4, 546, 226);
    QWidget* g = GroupBox1;

    rotulo(g, QStringLiteral("Label1"), QStringLiteral("Banco"), 10, 20);
    DBEdit3 = campo(g, QStringLiteral("DBEdit3"), DS_Conta, QStringLiteral("codigo_banco"), 10, 36, 60);
    SpeedButton12 = new ui::SpeedButton(g, QStringLiteral("SpeedButton12"), QStringLiteral("..."),
                                        QStringLiteral("Pesquisa Bancos"));
    SpeedButton12->SetBounds(72, 35, 23, 22);
    DBText2 = new ui::DBText(g, QStringLiteral("DBText2"), DS_Conta, QStringLiteral("descricao"));
    DBText2->SetBounds(100, 39, 300, 15);
    SpeedButton3 = new ui::SpeedButton(g, QStringLiteral("SpeedButton3"), QStringLiteral("Contas..."),
                                       QStringLiteral("Contas cadastradas do favorecido"));
    SpeedButton3->SetBounds(440, 35, 96, 22);

    rotulo(g, QStringLiteral("Label2"), QStringLiteral("Agência"), 10, 66);
    DBEdit4 = campo(g, QStringLiteral("DBEdit4"), DS_Conta, QStringLiteral("agencia"), 10, 82, 80);
    rotulo(g, QStringLiteral("Label3"), QStringLiteral("Dígito"), 94, 66);
    DBEdit8 = campo(g, QStringLiteral("DBEdit8"), DS_Conta, QStringLiteral("digito_agencia"), 94, 82, 30);
    rotulo(g, QStringLiteral("Label4"), QStringLiteral("Conta"), 136, 66);
    DBEdit5 = campo(g, QStringLiteral("DBEdit5"), DS_Conta, QStringLiteral("conta"), 136, 82, 84);
    rotulo(g, QStringLiteral("Label5"), QStringLiteral("Dígito"), 224, 66);
    DBEdit9 = campo(g, QStringLiteral("DBEdit9"), DS_Conta, QStringLiteral("digito_conta"), 224, 82, 30);
    DBRadioGroup1 = new ui::DBRadioGroup(g, QStringLiteral("DBRadioGroup1"), QStringLiteral("Tipo"), DS_Conta,
                                         QStringLiteral("tipo_conta"));
    DBRadioGroup1->SetItems({QStringLiteral("Conta Corrente"), QStringLiteral("Conta Poupança")});
    // Values pair with the captions by position: "Conta Corrente" stores "1" and "Conta Poupança"
    // stores "2".
    DBRadioGroup1->SetValues({QStringLiteral("1"), QStringLiteral("2")});
    DBRadioGroup1->SetColumns(2);
    DBRadioGroup1->SetBounds(262, 58, 274, 54);

    rotulo(g, QStringLiteral("Label6"), QStringLiteral("Nome"), 10, 116);
    DBEdit2 = campo(g, QStringLiteral("DBEdit2"), DS_Conta, QStringLiteral("favorecido"), 10, 132, 526);

    Label14 = rotulo(g, QStringLiteral("Label14"), QStringLiteral("CNPJ"), 10, 172);
    edtCnpjCpf = campo(g, QStringLiteral("edtCnpjCpf"), DS_Conta, QStringLiteral("cnpj_cpf_favorecido"), 10, 188, 160);
    rdgTipoFavorecido = new ui::DBRadioGroup(g, QStringLiteral("rdgTipoFavorecido"), QStringLiteral("Tipo Favorecido"),
                                             DS_Conta, QStringLiteral("tipo_pessoa_favorecido"));
    rdgTipoFavorecido->SetItems({QStringLiteral("Pessoa Jurídica"), QStringLiteral("Pessoa Física")});
    // The order matters beyond the captions: rdgTipoFavorecidoClick takes index 1 to mean "F", so
    // swapping the two entries would swap the CPF and CNPJ masks.
    rdgTipoFavorecido->SetValues({QStringLiteral("J"), QStringLiteral("F")});
    rdgTipoFavorecido->SetColumns(2);
    rdgTipoFavorecido->SetBounds(190, 160, 346, 54);

    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton12->OnClick = [this] { SpeedButton12Click(); };
    DBEdit3->OnExit = [this] { DBEdit3Exit(); };
    f3Pesquisa(DBEdit3, SpeedButton12, false);
    rdgTipoFavorecido->OnClick = [this] { rdgTipoFavorecidoClick(); };
}

// The row being edited belongs to the detail window. The result is null when that window did not
// exist at construction, which DBEdit3Exit and B_GravaClick test before going on.
db::Query* TF_OrdemCompraContaFavorecido::Conta() const
{
    return DS_Conta->DataSet();
}

// The producer comes from the current row of the order window's list, not from the account row.
// Without that window the value is empty and turns into 0 where it is converted to a number.
QVariant TF_OrdemCompraContaFavorecido::Produtor() const
{
    db::Query* ordem = F_OrdemCompra ? F_OrdemCompra->MainTable : nullptr;
    return ordem ? ordem->FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->Value() : QVariant();
}

void TF_OrdemCompraContaFavorecido::FormShow()
{
    OrganizaToolBar(ToolBar1);
    // Focus goes to the first of these fields that can take it, starting at the bank; the tax id
    // is not among them.
    for (ui::DBEdit* e : {DBEdit3, DBEdit4, DBEdit8, DBEdit5, DBEdit9, DBEdit2})
        if (e->CanFocus()) {
            e->SetFocus();
            break;
        }
    // The person type may already be set in the row, so the label and mask are brought in line
    // without waiting for a click.
    rdgTipoFavorecidoClick();
}

// Only "F" selects the CPF label and mask; "J", an empty text or another code gives CNPJ.
void TF_OrdemCompraContaFavorecido::MascaraCnpjCpf(const QString& tipoPessoa)
{
    const bool fisica = tipoPessoa == QLatin1String("F");
    Label14->SetCaption(fisica ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    const QString mascara =
        BuscaValorConfig(fisica ? QStringLiteral("MASCARA_CPF") : QStringLiteral("MASCARA_CNPJ")).toString();
    edtCnpjCpf->SetEditMask(mascara);
    // The stored text is shown again under the new mask from its digits, not from what the
    // old mask made of it.
    if (db::Field* f = edtCnpjCpf->GetField()) {
        // A stored "123.456.789-00" is reduced to "12345678900" before it goes back into the
        // field. Clearing the modified flag keeps this redisplay from counting as something the
        // user typed.
        QString digitos = f->AsString();
        digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        edtCnpjCpf->setText(digitos);
        edtCnpjCpf->setModified(false);
    }
}

void TF_OrdemCompraContaFavorecido::rdgTipoFavorecidoClick()
{
    // Index 1 is "Pessoa Física". Index 0 and no selection at all both give "J".
    MascaraCnpjCpf(rdgTipoFavorecido->ItemIndex() == 1 ? QStringLiteral("F") : QStringLiteral("J"));
}

// Looks up the bank's name by its code and stores it in the row, where DBText2 shows it. Both
// searches call this too, so a picked bank is completed the same way as a typed one.
void TF_OrdemCompraContaFavorecido::DBEdit3Exit()
{
    db::Query* q = Conta();
    // Leaving the field while the row is merely being viewed must neither complain about an empty
    // bank nor assign to it.
    if (!q || !editandoOuInserindo(q))
        return;
    const QVariant banco = q->FieldByName(QStringLiteral("codigo_banco"))->Value();
    if (vazioOuZero(banco)) {
        erro(QStringLiteral("Este Banco não existe!"));
        recusaCampo();
    }
    q->FieldByName(QStringLiteral("descricao"))->Value =
        BuscaCampo(QStringLiteral("TARVO_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), QString(), banco);
}

void TF_OrdemCompraContaFavorecido::SpeedButton12Click()
{
    // The search window is created on first use and kept for later searches.
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant banco = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT CODIGO_BANCO \"Banco\", NOME \"Nome\" FROM TARVO_FIN.BANCO"), 1, 2, 3, pgWordSearch,
        QString());
    if (banco.isNull())
        return;
    // Assigning a field needs the row in edit or insert state, so a row that is only being viewed
    // is put into edit first.
    db::Query* q = Conta();
    if (!editandoOuInserindo(q))
        q->Edit();
    gravaEscolha(DBEdit3, q->FieldByName(QStringLiteral("codigo_banco")), banco);
    // Filling the field from code is not the user leaving it, so the exit handler is called by
    // hand to fetch the name.
    DBEdit3Exit();
}

// The search hands back just the "Seq" number, so the chosen row is read again with the same
// SELECT. Both runs must number the rows alike, which holds because ROWNUM is taken after the
// sort. Accounts with ids 40 and 57 plus an unregistered one become 1, 2 and 3, since Oracle sorts
// the null id last.
void TF_OrdemCompraContaFavorecido::SpeedButton3Click()
{
    const QVariant produtor = Produtor();
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    QString sql = kSqlContas;
    // The search dialog runs the text as it stands: the producer goes in as a number literal.
    sql.replace(QStringLiteral(":ID_ENTIDADE"), QString::number(produtor.toLongLong()));
    const QVariant seq = F_PesquisaGlobal5->Open(sql, 1, 3, 1, pgWordSearch, QString());
    if (!seq.isNull()) {
        auto escolhida = abre(QStringLiteral("SELECT * FROM (") + kSqlContas + QStringLiteral(") WHERE \"Seq\" = :SEQ"),
                              {{QStringLiteral("ID_ENTIDADE"), produtor}, {QStringLiteral("SEQ"), seq}});
        db::Query* q = Conta();
        if (!escolhida->IsEmpty() && q) {
            if (!editandoOuInserindo(q))
                q->Edit();
            auto de = [&escolhida](const QString& nome) { return escolhida->FieldByName(nome)->Value(); };
            auto para = [q](const char* nome) { return q->FieldByName(QLatin1String(nome)); };
            para("favorecido")->Value = de(QStringLiteral("Favorecido"));
            para("cnpj_cpf_favorecido")->Value = de(QStringLiteral("CNPJ/CPF"));
            para("codigo_banco")->Value = de(QStringLiteral("Banco"));
            // Null for the supplier record's own account, which marks it as not registered yet.
            para("id_conta_corrente_entidade")->Value = de(QStringLiteral("ID Conta Corrente"));
            // Must follow the assignment of codigo_banco, because the name is looked up from the
            // code now in the row.
            DBEdit3Exit();
            para("agencia")->Value = de(QStringLiteral("Agência"));
            para("digito_agencia")->Value = de(QStringLiteral("Dígito Agência"));
            para("conta")->Value = de(QStringLiteral("Conta"));
            para("digito_conta")->Value = de(QStringLiteral("Dígito Conta"));
            para("tipo_conta")->AsString = de(QStringLiteral("Tipo Conta")).toString();
            const QString tipoEntidade =
                BuscaCampo(QStringLiteral("TARVO_VEN.ENTIDADE"), QStringLiteral("TIPO_ENTIDADE"),
                           QStringLiteral("ID_ENTIDADE"), QString(), de(QStringLiteral("Código Favorecido")))
                    .toString();
            MascaraCnpjCpf(tipoEntidade);
            para("tipo_pessoa_favorecido")->Value = de(QStringLiteral("Tipo Pessoa"));
        }
    }
    // Runs after a cancelled search as well, and sets the mask by the person type the radio group
    // shows.
    rdgTipoFavorecidoClick();
}

void TF_OrdemCompraContaFavorecido::B_GravaClick()
{
    // Taking the focus away makes the control being edited hand its text to the row before the row
    // is read below.
    SetActiveControl(nullptr);
    db::Query* q = Conta();
    if (!q)
        return;
    auto valor = [q](const char* nome) { return q->FieldByName(QLatin1String(nome))->Value(); };
    bool ativa = false;
    try {
        // Without the detail window there is nothing to ask, and the account is accepted as it
        // stands.
        ativa = !F_OrdemCompraDetalhe ||
                F_OrdemCompraDetalhe->ValidaContaFavorecido(Produtor().toDouble(), valor("codigo_banco").toDouble(),
                                                           valor("agencia").toString(), valor("conta").toString());
        if (!ativa)
            atencao(QStringLiteral("Atenção! Conta Corrente do Favorecido esta Inativa no Cadastro de "
                                   "Fornecedor! Não pode ser utilizada, por favor verifique."));
    } catch (const platform::Exception&) {
        ativa = false; // the check's own failure stops the save without a message
    }
    // No modal result is set on this path, so the dialog stays open with the typed data intact.
    if (!ativa) {
        if (DBEdit3->CanFocus())
            DBEdit3->SetFocus();
        return;
    }
    if (editandoOuInserindo(q)) {
        // The registration, the supplier record, the person type and the link: one unit of work.
        db::Database& banco = db::Database::Get(q->DatabaseName);
        // A transaction that was already open belongs to the caller: it is neither committed nor
        // rolled back here, whether the save works or fails.
        const bool propria = !banco.InTransaction();
        // The values are copied before Post, since the failure path may have to drop the posted
        // row and build it again.
        QVariantMap digitado;
        for (int i = 0; i < q->FieldCount(); ++i)
            digitado.insert(q->Fields(i)->FieldName(), q->Fields(i)->Value());
        if (propria)
            banco.StartTransaction();
        try {
            q->Post();
            q->ApplyUpdates();
            if (propria)
                banco.Commit();
        } catch (...) {
            if (propria && banco.InTransaction())
                banco.Rollback();
            // A row posted to the cache goes back to editing with what was typed.
            if (!editandoOuInserindo(q)) {
                // When Post itself failed the row is still being edited and nothing has to be
                // rebuilt. When ApplyUpdates or the commit failed, the cached row is dropped and a
                // new one filled from the copy. The id is left out, so the new row does not take
                // over the dropped row's key.
                q->CancelUpdates();
                q->Append();
                for (auto it = digitado.cbegin(); it != digitado.cend(); ++it)
                    if (it.key().compare(QLatin1String("id_acerto_conta_bancaria"), Qt::CaseInsensitive) != 0)
                        q->FieldByName(it.key())->Value = it.value();
            }
            throw;
        }
        // The cache is cleared only after the database has accepted the row; clearing it earlier
        // would leave nothing to cancel and restore on failure.
        q->CommitUpdates();
    }
    SetModalResult(ui::mrOk);
}

void TF_OrdemCompraContaFavorecido::B_SairClick()
{
    Close();
}

// After a successful save the row is no longer being edited, so this cancels just a row that was
// abandoned.
void TF_OrdemCompraContaFavorecido::FormClose(ui::CloseAction& Action)
{
    db::Query* q = Conta();
    if (q && editandoOuInserindo(q))
        q->Cancel();
    ui::Form::FormClose(Action);
}
