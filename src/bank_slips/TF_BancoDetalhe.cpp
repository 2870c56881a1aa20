/*
 * Edits one bank on the list's MainTable, together with its slip layout rows, which live in a
 * separate query bound to the bank's code. Adding, changing or deleting a layout row first goes
 * through GravaBanco, which saves pending bank changes and rebinds the query if the code differs,
 * and then hands the query to F_BancoConfigBoleto. That window is created in FormCreate, so it
 * must exist before those buttons are used. The cheque, copy and print-procedure windows are
 * opened on demand through UsaELibera.
 */
#include "bank_slips/TF_BancoDetalhe.h"

#include "bank_slips/ApoioBanco.h"
#include "bank_slips/TF_BancoConfigBoleto.h"
#include "bank_slips/TF_BancoCopiaConfigBoleto.h"
#include "bank_slips/TF_BancoDetalheCheque.h"
#include "bank_slips/TF_BancoNomeProcedureBoleto.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

QPointer<TF_BancoDetalhe> F_BancoDetalhe;

TF_BancoDetalhe::TF_BancoDetalhe(QWidget* owner) : TCF_BancoDetalhe(owner)
{
    setObjectName(QStringLiteral("F_BancoDetalhe"));
    Q_Config_Boleto = new db::Query(this);
    Q_Config_Boleto->setObjectName(QStringLiteral("Q_Config_Boleto"));
    AddComponent(Q_Config_Boleto, ui::ComponentKind::Query);
    // The view gives a row once per bar-code type of its bank; the register lists each row once.
    Q_Config_Boleto->SQL =
        QStringLiteral(R"(SELECT DISTINCT C.SEQUENCIAL_CONFIG_BOLETO, C.CODIGO_BANCO, C.TIPO, C.ORDEM,
       C.NOME_CAMPO, C.DESCRICAO, C.POSICAO, C.TAMANHO,
       DECODE(C.TIPO, 0, 'Código Barra', 1, 'Linha Digitável') DESCRICAO_TIPO
  FROM TARVO_FIN.V_CONFIG_BOLETO C
 WHERE C.CODIGO_BANCO = :CODIGO_BANCO
/* Clausula WHERE */
/* Clausula ORDER BY */
 ORDER BY TIPO, ORDEM)");
    // The query reads a view with DISTINCT and a computed description, so changes are written to
    // CONFIG_BOLETO by these statements. DESCRICAO_TIPO is left out of them because it is derived
    // from TIPO.
    Upd_Config_Boleto = new db::UpdateSql(this);
    Upd_Config_Boleto->setObjectName(QStringLiteral("Upd_Config_Boleto"));
    Upd_Config_Boleto->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_FIN.CONFIG_BOLETO
  (SEQUENCIAL_CONFIG_BOLETO, CODIGO_BANCO, TIPO, ORDEM, NOME_CAMPO, DESCRICAO, POSICAO, TAMANHO)
VALUES (:SEQUENCIAL_CONFIG_BOLETO, :CODIGO_BANCO, :TIPO, :ORDEM, :NOME_CAMPO, :DESCRICAO, :POSICAO, :TAMANHO))");
    // The old key finds the row, since the key is itself among the columns written.
    Upd_Config_Boleto->ModifySQL = QStringLiteral(R"(UPDATE TARVO_FIN.CONFIG_BOLETO
   SET SEQUENCIAL_CONFIG_BOLETO = :SEQUENCIAL_CONFIG_BOLETO, CODIGO_BANCO = :CODIGO_BANCO, TIPO = :TIPO,
       ORDEM = :ORDEM, NOME_CAMPO = :NOME_CAMPO, DESCRICAO = :DESCRICAO, POSICAO = :POSICAO, TAMANHO = :TAMANHO
 WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO)");
    Upd_Config_Boleto->DeleteSQL = QStringLiteral(
        "DELETE FROM TARVO_FIN.CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO");
    Q_Config_Boleto->CachedUpdates = true;
    Q_Config_Boleto->UpdateObject = Upd_Config_Boleto;
    Q_Config_Boleto->OnNewRecord = [this](db::Query&) { Q_Config_BoletoNewRecord(); };
    DS_Config_Boleto->SetDataSet(Q_Config_Boleto);

    DBEdit4->OnExit = [this] { DBEdit4Exit(); };
    b_conta->OnClick = [this] { b_contaClick(); };
    TeclaPesquisa(DBEdit4, b_conta, true);
    DBGrid1->OnTitleClick = [this](ui::Column& coluna) { CliqueTitulo(coluna); };
    DBGrid1->OnDblClick = [this] { SpeedButton2Click(); };
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
    // These items run the same handlers as the buttons, so the bank is saved first whichever way
    // the user goes.
    Adiciona1->OnClick = [this] { SpeedButton1Click(); };
    Modifica1->OnClick = [this] { SpeedButton2Click(); };
    Exclui1->OnClick = [this] { SpeedButton3Click(); };
    B_Cheque->OnClick = [this] { B_GravaClick(); };
    B_Boleto->OnClick = [this] { B_BoletoClick(); };
}

void TF_BancoDetalhe::FormCreate()
{
    TCF_BancoDetalhe::FormCreate();
    ui::CreateForm(F_BancoConfigBoleto, this);
}

void TF_BancoDetalhe::FormDestroy()
{
    // The layout window may already have been destroyed, in which case the pointer is null.
    if (F_BancoConfigBoleto)
        F_BancoConfigBoleto->Free();
    TCF_BancoDetalhe::FormDestroy();
}

void TF_BancoDetalhe::FormShow()
{
    TCF_BancoDetalhe::FormShow();
    // Done on each showing, because the window is kept between uses and the current bank may have
    // changed.
    AbreConfigBoleto();
    PageControl1->SetActivePage(TabSheet1);
}

void TF_BancoDetalhe::AbreConfigBoleto()
{
    Q_Config_Boleto->Close();
    // Without a table the code is null, and a comparison with null matches nothing, so the layout
    // list comes up empty.
    Q_Config_Boleto->ParamByName(QStringLiteral("CODIGO_BANCO"))->Value =
        MainTable ? MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value() : QVariant();
    Q_Config_Boleto->Open();
}

// If the layout query was opened with a null code and the bank is then saved as 900, the two codes
// differ and the list is reopened for 900. When they agree it is not reopened, so the layout row
// selected in the grid stays current for the caller.
void TF_BancoDetalhe::GravaBanco()
{
    // Outside insert or edit there is nothing to save, and the row is not put into edit either.
    if (!banco::Editando(MainTable))
        return;
    // Runs before the save so that whatever it sets on the row is stored with it.
    ExecutaOnExit();
    Grava();
    // Lets the user carry on editing the bank after the save.
    MainTable->Edit();
    // A bank stored just now lists the rows of its own code.
    if (Q_Config_Boleto->ParamByName(QStringLiteral("CODIGO_BANCO"))->Value() !=
        MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value())
        AbreConfigBoleto();
}

void TF_BancoDetalhe::B_GravaClick()
{
    TCF_BancoDetalhe::B_GravaClick();
    // Reached only if the base save did not throw.
    UsaELibera(F_BancoDetalheCheque, this, [](TF_BancoDetalheCheque& cheque) { cheque.ShowModal(); });
}

void TF_BancoDetalhe::DBEdit4Exit()
{
    // The name field can be written only while the row is in insert or edit, so merely passing
    // through the field changes nothing.
    if (!banco::Editando(MainTable))
        return;
    const QVariant nome = BuscaCampo(QStringLiteral("TARVO_FIN.CONTA_CORRENTE"), QStringLiteral("NOME"),
                                     QStringLiteral("NUMERO_CONTA"), QString(),
                                     MainTable->FieldByName(QStringLiteral("NUMERO_CONTA"))->Value());
    // An unknown number empties the name, so the old account's name does not stay beside it. The
    // name is for display: the bank's insert and update do not store it, and the link itself is
    // resolved by TF_Banco::MainTableBeforePost.
    MainTable->FieldByName(QStringLiteral("NOME_CONTA_CORRENTE"))->Value =
        nome.isNull() ? QVariant(QString()) : nome;
}

void TF_BancoDetalhe::b_contaClick()
{
    DBEdit4->SetFocus();
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    // Offers the accounts whose branch belongs to the current bank; the inner join leaves out an
    // account without a branch.
    const QVariant numero = F_PesquisaGlobal5->Open(
        QStringLiteral(R"(SELECT CC.NOME "Conta Corrente", CC.NUMERO_CONTA "Número Conta"
  FROM TARVO_FIN.CONTA_CORRENTE CC
  JOIN TARVO_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
 WHERE AG.CODIGO_BANCO = :CODIGO_BANCO)"),
        2, 1, 1, pgWordSearch, QString(),
        {{QStringLiteral("CODIGO_BANCO"), MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value()}});
    if (numero.isNull())
        return;
    // Must come before the number is set, and also before DBEdit4Exit, which does nothing unless
    // the row is being edited.
    if (!banco::Editando(MainTable))
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("NUMERO_CONTA"))->Value = numero;
    DBEdit4Exit();
}

// Fills in a new layout row before the user sees it. With a highest order of 12 the row gets 13;
// in an empty table MAX is null, so NVL makes it 0.
void TF_BancoDetalhe::Q_Config_BoletoNewRecord()
{
    db::Query& q = *Q_Config_Boleto;
    // The copy window draws from the same sequence, so keys from the two routes do not collide. A
    // row that is cancelled leaves a gap in the numbers.
    q.FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_FIN.SQ_CONFIG_BOLETO"));
    q.FieldByName(QStringLiteral("TIPO"))->AsInteger = 0;
    // GravaBanco has run by the time a row is added from this window, so the code is that of a
    // stored bank.
    q.FieldByName(QStringLiteral("CODIGO_BANCO"))->Value =
        MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value();
    // One more than the highest order of every bank and kind.
    q.FieldByName(QStringLiteral("ORDEM"))->Value =
        banco::PrimeiroValor(QStringLiteral("SELECT NVL(MAX(ORDEM) + 1, 0) FROM TARVO_FIN.CONFIG_BOLETO"));
}

void TF_BancoDetalhe::SpeedButton1Click()
{
    // If the save throws, the layout window does not open, and no row is added for a bank that was
    // not stored.
    GravaBanco();
    F_BancoConfigBoleto->NovoRegistro(*Q_Config_Boleto);
}

void TF_BancoDetalhe::SpeedButton2Click()
{
    GravaBanco();
    // Tested after GravaBanco, because that call may have reopened the query with different rows
    // or none.
    if (Q_Config_Boleto->Active() && !Q_Config_Boleto->IsEmpty())
        F_BancoConfigBoleto->AlteraRegistro(*Q_Config_Boleto);
}

void TF_BancoDetalhe::SpeedButton3Click()
{
    GravaBanco();
    if (Q_Config_Boleto->Active() && !Q_Config_Boleto->IsEmpty())
        F_BancoConfigBoleto->ExcluiRegistro(*Q_Config_Boleto);
}

void TF_BancoDetalhe::SpeedButton4Click()
{
    UsaELibera(F_BancoCopiaConfigBoleto, this, [this](TF_BancoCopiaConfigBoleto& copia) {
        // The origin must be set before the window is shown, since its queries bind that code. The
        // list here needs no reopening afterwards: the copy refuses this bank as its own
        // destination.
        copia.DefineOrigem(MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value(),
                           MainTable->FieldByName(QStringLiteral("NOME"))->AsString());
        copia.ShowModal();
    });
}

void TF_BancoDetalhe::B_BoletoClick()
{
    // Stores pending changes first, so the print-procedure window does not open over an unsaved
    // bank.
    GravaBanco();
    UsaELibera(F_BancoNomeProcedureBoleto, this, [](TF_BancoNomeProcedureBoleto& d) { d.ShowModal(); });
}
