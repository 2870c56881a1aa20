/*
 * Lists the surcharges of one day and changes them through a small dialog that works on the list's
 * own MainTable. The date field supplies the query's only parameter just before opening, so
 * closing and reopening the table is what refreshes the list. New, alter and delete all pass
 * through Detalhe, which creates the dialog, hands it MainTable and frees it again. In the dialog
 * a species code is typed or picked from a search, and both paths end in DBEditEspecieExit, which
 * looks up the description to show.
 */
#include "settlement/TF_AcrescimoPauta.h"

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
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

QPointer<TF_AcrescimoPauta> F_AcrescimoPauta;
QPointer<TF_AcrescimoPautaDetalhe> F_AcrescimoPautaDetalhe;

using ordem_compra_detalhe::primeiroValor;

namespace {

// Unscoped, so the values convert to the int that Detalhe takes in the header, where this enum is
// not visible.
enum Operacao { Novo, Altera, Exclui };

// Has to match the 'DD/MM/YYYY' mask in the SQL below, because the date travels as text: day 5 of
// month 3 goes out as 05/03 followed by the four-digit year.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

} // namespace

TF_AcrescimoPauta::TF_AcrescimoPauta(QWidget* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_AcrescimoPauta"));
    SetCaption(QStringLiteral("Acréscimo Pauta Gado"));
    resize(560, 420);
    // Comparing the formatted text leaves out any time of day stored in DATA. The left join keeps
    // a surcharge in the list even when its species is not found; DESCRICAO is then null.
    MainTable->SQL = QStringLiteral(R"(SELECT /*PRG# 3294*/ A.ID_ACRESCIMO_PAUTA, A.ID_ESPECIE_GADO, G.DESCRICAO,
       TO_CHAR(A.DATA, 'DD/MM/YYYY') AS DATA, A.VALOR_ACRESCIMO
  FROM TARVO_PEC.ACRESCIMO_PAUTA A
  LEFT JOIN TARVO_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = A.ID_ESPECIE_GADO
 WHERE TO_CHAR(A.DATA, 'DD/MM/YYYY') = :DATA
 ORDER BY A.ID_ACRESCIMO_PAUTA)");
    // DESCRICAO belongs to the joined table, so neither the insert nor the update writes it.
    UPD_MainTable->InsertSQL = QStringLiteral(R"(INSERT /*PRG# 3294*/ INTO TARVO_PEC.ACRESCIMO_PAUTA
  (ID_ACRESCIMO_PAUTA, ID_ESPECIE_GADO, DATA, VALOR_ACRESCIMO)
VALUES (:ID_ACRESCIMO_PAUTA, :ID_ESPECIE_GADO, TO_DATE(:DATA, 'DD/MM/YYYY'), :VALOR_ACRESCIMO))");
    UPD_MainTable->ModifySQL = QStringLiteral(R"(UPDATE /*PRG# 3294*/ TARVO_PEC.ACRESCIMO_PAUTA
   SET ID_ESPECIE_GADO = :ID_ESPECIE_GADO, DATA = TO_DATE(:DATA, 'DD/MM/YYYY'), VALOR_ACRESCIMO = :VALOR_ACRESCIMO
 WHERE ID_ACRESCIMO_PAUTA = :OLD_ID_ACRESCIMO_PAUTA)");
    UPD_MainTable->DeleteSQL = QStringLiteral(
        "DELETE /*PRG# 3294*/ FROM TARVO_PEC.ACRESCIMO_PAUTA WHERE ID_ACRESCIMO_PAUTA = :OLD_ID_ACRESCIMO_PAUTA");
    MainTable->BeforeOpen = [this](db::Query& q) {
        q.ParamByName(QStringLiteral("DATA"))->Value = DateEdit1->Date().toString(kFormatoData);
    };
    // A new surcharge takes its key and the list's date.
    MainTable->OnNewRecord = [this](db::Query& q) {
        q.FieldByName(QStringLiteral("ID_ACRESCIMO_PAUTA"))->Value =
            ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACRESCIMO_PAUTA"));
        // The dialog has no date field, so the list's date is the only one a new surcharge can get
        // there.
        q.FieldByName(QStringLiteral("DATA"))->Value = DateEdit1->Date().toString(kFormatoData);
    };

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(ui::Align::alTop);
    Panel1->setFixedHeight(40);
    Label1 = new ui::Label(Panel1, QStringLiteral("Label1"), QStringLiteral("Data"));
    Label1->SetBounds(12, 12, 40, 16);
    DateEdit1 = new ui::DateEdit(Panel1, QStringLiteral("DateEdit1"));
    DateEdit1->SetBounds(56, 9, 100, 21);
    // Changes made before the window is on screen run no query, and clearing the date leaves the
    // rows of the previous date listed.
    DateEdit1->OnChange = [this] {
        if (isVisible() && !DateEdit1->IsEmpty())
            B_LocalizaClick();
    };

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_MainTable);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 84);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Espécie"), 220);
    DBGrid1->AddColumn(QStringLiteral("VALOR_ACRESCIMO"), QStringLiteral("Valor Acréscimo"), 110);
    DBGrid1->SetReadOnly(true);
    DBGrid1->OnDblClick = [this] { B_AlteraClick(); };
    Grid = DBGrid1;
}

void TF_AcrescimoPauta::MainTableAfterOpen()
{
    // The format is set on the field after each opening; 1234.5 then shows with a thousands
    // separator and two decimals.
    TF_EntryGrid5::MainTableAfterOpen();
    MainTable->FieldByName(QStringLiteral("VALOR_ACRESCIMO"))->DisplayFormat = QStringLiteral("##,###,##0.00");
}

void TF_AcrescimoPauta::FormShow()
{
    TF_EntryGrid5::FormShow();
    // The day comes from the server, so a wrong workstation clock does not change which list opens
    // first.
    DateEdit1->SetDate(RetornaDataHoraServidor().date());
    B_LocalizaClick();
}

void TF_AcrescimoPauta::B_LocalizaClick()
{
    TF_EntryGrid5::B_LocalizaClick();
    MainTable->Close();
    MainTable->Open();
}

void TF_AcrescimoPauta::Detalhe(int operacao)
{
    // Altering and deleting need a current row. A new record does not, so it can be started from
    // an empty list.
    if (operacao != Novo && (!MainTable->Active() || MainTable->IsEmpty()))
        return;
    ui::CreateForm(F_AcrescimoPautaDetalhe, this);
    // Frees the dialog when Detalhe is left, also when one of the calls below throws. The global
    // is a QPointer that turns null once the form is destroyed, hence the test before Free.
    struct Libera
    {
        ~Libera()
        {
            if (F_AcrescimoPautaDetalhe)
                F_AcrescimoPautaDetalhe->Free();
        }
    } libera;
    if (operacao == Novo)
        F_AcrescimoPautaDetalhe->NovoRegistro(*MainTable);
    else if (operacao == Altera)
        F_AcrescimoPautaDetalhe->AlteraRegistro(*MainTable);
    else
        F_AcrescimoPautaDetalhe->ExcluiRegistro(*MainTable, true);
}

void TF_AcrescimoPauta::B_NovoClick()
{
    Detalhe(Novo);
}

void TF_AcrescimoPauta::B_AlteraClick()
{
    Detalhe(Altera);
}

void TF_AcrescimoPauta::B_ExcluiClick()
{
    Detalhe(Exclui);
}

TF_AcrescimoPautaDetalhe::TF_AcrescimoPautaDetalhe(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_AcrescimoPautaDetalhe"));
    SetCaption(QStringLiteral("Detalhes Acréscimo Pauta"));
    resize(460, 140);
    DS_Acrescimo = new db::DataSource(this);
    DS_Acrescimo->setObjectName(QStringLiteral("DS_Acrescimo"));

    // Top of the first row; the rest is offset from it: labels at 52 and 96, fields at 68 and 112.
    // The last field ends at 133, just inside the height of 140.
    constexpr int topo = 52;
    auto* rotuloEspecie = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Espécie"));
    rotuloEspecie->SetBounds(12, topo, 80, 16);
    DBEditEspecie = new ui::DBEdit(this, QStringLiteral("DBEditEspecie"), DS_Acrescimo,
                                   QStringLiteral("ID_ESPECIE_GADO"));
    DBEditEspecie->SetBounds(12, topo + 16, 70, 21);
    SpeedButtonEspecie = new ui::SpeedButton(this, QStringLiteral("SpeedButtonEspecie"), QStringLiteral("..."),
                                             QStringLiteral("Pesquisa Espécie"));
    SpeedButtonEspecie->SetBounds(84, topo + 15, 23, 22);
    DBEditDescricao = new ui::DBEdit(this, QStringLiteral("DBEditDescricao"), DS_Acrescimo, QStringLiteral("DESCRICAO"));
    DBEditDescricao->SetBounds(110, topo + 16, 330, 21);
    DBEditDescricao->SetReadOnly(true);
    auto* rotuloValor = new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Valor Acréscimo"));
    rotuloValor->SetBounds(12, topo + 44, 120, 16);
    DBEditValor = new ui::DBEdit(this, QStringLiteral("DBEditValor"), DS_Acrescimo, QStringLiteral("VALOR_ACRESCIMO"));
    DBEditValor->SetBounds(12, topo + 60, 100, 21);
    DBEditValor->setAlignment(Qt::AlignRight);
    SpeedButtonEspecie->OnClick = [this] { SpeedButtonEspecieClick(); };
    DBEditEspecie->OnExit = [this] { DBEditEspecieExit(); };
    TeclaPesquisa(DBEditEspecie, SpeedButtonEspecie, true);
    FirstTabField = DBEditEspecie;
}

void TF_AcrescimoPautaDetalhe::FormShow()
{
    // The source starts without a dataset and is linked here, before the base class shows the
    // form, so the fields already have the list's row. MainTable can still be null at this point.
    if (MainTable && DS_Acrescimo->DataSet() != MainTable)
        DS_Acrescimo->SetDataSet(MainTable);
    TF_DetailGrid5::FormShow();
}

void TF_AcrescimoPautaDetalhe::SpeedButtonEspecieClick()
{
    if (!MainTable)
        return;
    DBEditEspecie->SetFocus();
    ui::CreateForm(F_PesquisaGlobal5);
    const QVariant escolha = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG# 3294*/ ID_ESPECIE_GADO \"Código\", DESCRICAO \"Descrição\" "
                       "FROM TARVO_PEC.ESPECIE_GADO ORDER BY DESCRICAO"),
        1, 3, 1, pgWordSearch, QString());
    // A null choice means nothing was picked; the record stays as it was and is not put into edit.
    if (escolha.isNull())
        return;
    // Values can only be assigned in an edit or insert state; a record already in one of them is
    // left there.
    if (MainTable->State() == db::DataSetState::Browse)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = escolha;
    // Setting the field from code does not leave the edit, so the description lookup is called by
    // hand.
    DBEditEspecieExit();
}

void TF_AcrescimoPautaDetalhe::DBEditEspecieExit()
{
    // In browse state the user has only passed through the field, and writing DESCRICAO would fail
    // or start a change nobody asked for.
    if (!MainTable || MainTable->State() == db::DataSetState::Browse)
        return;
    const QVariant especie = MainTable->FieldByName(QStringLiteral("ID_ESPECIE_GADO"))->Value();
    // An empty code skips the query. A null result turns into empty text below, so no description
    // of an earlier species stays on screen.
    const QVariant descricao =
        especie.isNull() ? QVariant()
                         : primeiroValor(QStringLiteral("SELECT /*PRG# 3294*/ DESCRICAO FROM TARVO_PEC.ESPECIE_GADO "
                                                        "WHERE ID_ESPECIE_GADO = :E"),
                                         {{QStringLiteral("E"), especie}});
    MainTable->FieldByName(QStringLiteral("DESCRICAO"))->Value = descricao.toString();
}
