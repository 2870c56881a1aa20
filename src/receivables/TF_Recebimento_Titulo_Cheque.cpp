/*
 * Writes off the staged titles against cheques: the user edits both lists, and OK requires equal
 * sums before it stores one receipt per title and links it to the cheques. The handlers that
 * change a list call AbreUnidade first, and the two record windows work inside that same unit,
 * which ConcluiUnidade ends on OK. operacao_cheque "N" allows adding and removing; in other modes
 * the lists can only be modified and OK inserts no receipts. Title and cheque queries belong to
 * the receipt window, which must therefore exist before this one. After the unit is concluded,
 * control goes back to it through b_executaClick.
 */
#include "receivables/TF_Recebimento_Titulo_Cheque.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "receivables/BaixaRecebimento.h"
#include "receivables/PaineisRecebimento.h"
#include "receivables/TF_Recebimento_Titulo.h"
#include "receivables/TF_Recebimento_Titulo_Banco_Detalhe.h"
#include "receivables/TF_Recebimento_Titulo_Cheque_Detalhe.h"

#include <tuple>

QPointer<TF_Recebimento_Titulo_Cheque> F_Recebimento_Titulo_Cheque;

namespace {


// Both uses of the connection must be the same one by name, since the receipts and links have to
// fall into the unit opened on it.
db::Database& Banco()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

bool Vazio(const db::Query& q)
{
    // The closed test comes first, so IsEmpty is not asked of a query that is not open.
    return !q.Active() || q.IsEmpty();
}

} // namespace

TF_Recebimento_Titulo_Cheque::TF_Recebimento_Titulo_Cheque(QWidget* owner) : JanelaBaixa(owner, QStringLiteral("BAIXA_CHEQUE"))
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Cheque"));
    SetCaption(QStringLiteral("Detalhes Recebimento"));
    resize(720, 560);
    // Both sources are read once, here; without a receipt window they are null and the two grids
    // have no list to show.
    db::DataSource* titulos = F_Recebimento_Titulo ? F_Recebimento_Titulo->DS_Recebimento_Titulo : nullptr;
    db::DataSource* cheques = F_Recebimento_Titulo ? F_Recebimento_Titulo->DS_Cheque_Pre : nullptr;
    const auto rotulo = [this](const char* nome, const QString& texto, int x, int y, int w) {
        auto* l = new ui::Label(this, QLatin1String(nome), texto);
        l->SetBounds(x, y, w, 15);
        return l;
    };
    const auto botao = [this](const char* nome, const char* texto, int x, int y) {
        auto* b = new ui::SpeedButton(this, QLatin1String(nome), QString::fromUtf8(texto));
        b->SetBounds(x, y, 84, 24);
        return b;
    };
    Label_Titulos = rotulo("Label_Titulos", QStringLiteral("Títulos"), 8, 48, 200);
    b_modifica = botao("b_modifica", "Modifica", 540, 42);
    b_exclui = botao("b_exclui", "Exclui", 628, 42);
    const receivables::GradeTitulos grade =
        receivables::CriaGradeTitulos(this, titulos, QStringLiteral("Valor"), 70, 704, 150);
    DBGrid1 = grade.grade;
    PopupMenu_Titulos = grade.menu;
    Modifica1 = grade.modifica;
    Exclui1 = grade.exclui;
    Label_Total = rotulo("Label_Total", QStringLiteral("Total"), 500, 228, 60);
    Label_Total->setAlignment(Qt::AlignRight);

    // Sums the table itself, not the rows held by the grid, so a change shows in the total only
    // once it has been written and the query reopened.
    Q_Total = CriaConsulta(this, QStringLiteral("Q_Total"),
                           QStringLiteral("SELECT SUM(VALOR_LIQUIDO) VALOR_LIQUIDO FROM WORK_RECEBIMENTO"));
    AddComponent(Q_Total, ui::ComponentKind::Query);
    lbTotalTitulos = rotulo("lbTotalTitulos", QString(), 566, 228, 146);
    lbTotalTitulos->setAlignment(Qt::AlignRight);
    lbTotalTitulos->setStyleSheet(QStringLiteral("font-weight: bold"));

    const receivables::PainelConta conta = receivables::CriaPainelConta(this, QStringLiteral("Conta"), 252);
    Label_Conta = conta.titulo;
    Edit3 = conta.numero;
    b_conta = conta.pesquisa;
    // The order of the five labels must match the order in conta.descricoes and the list handed
    // over in LocalizaConta; a swap would show, for instance, a code in the place of a name.
    // tuple_cat turns the panel's array into a tuple that tie can take.
    std::tie(Label12, Label6, Label22, Label16, Label11) = std::tuple_cat(conta.descricoes);

    Label_Cheques = rotulo("Label_Cheques", QStringLiteral("Cheques"), 8, 330, 200);
    SpeedButton1 = botao("SpeedButton1", "Adiciona", 452, 324);
    SpeedButton2 = botao("SpeedButton2", "Modifica", 540, 324);
    SpeedButton3 = botao("SpeedButton3", "Exclui", 628, 324);
    DBGrid2 = new ui::DbGrid(this, QStringLiteral("DBGrid2"), cheques);
    DBGrid2->SetBounds(8, 352, 704, 170);
    // The grid only shows and selects whole rows; cheques are changed through their record window.
    DBGrid2->SetReadOnly(true);
    DBGrid2->SetRowSelect(true);
    for (const auto& [coluna, titulo, largura] :
         {std::tuple{"CODIGO_BANCO", "Banco", 60}, std::tuple{"CODIGO_AGENCIA", "Agência", 70},
          std::tuple{"NUMERO_CONTA", "Conta", 100}, std::tuple{"NUMERO_CHEQUE", "Cheque", 90},
          std::tuple{"CLIENTE", "Sacado", 250}, std::tuple{"VALOR", "Valor", 110}})
        DBGrid2->AddColumn(QLatin1String(coluna), QString::fromUtf8(titulo), largura);
    Label_TotalCheque = rotulo("Label_TotalCheque", QStringLiteral("Total"), 500, 530, 60);
    Label_TotalCheque->setAlignment(Qt::AlignRight);
    lbTotalCheque = rotulo("lbTotalCheque", QString(), 566, 530, 146);
    lbTotalCheque->setAlignment(Qt::AlignRight);
    lbTotalCheque->setStyleSheet(QStringLiteral("font-weight: bold"));

    // Each short-cut works only while its button does; modifying always.
    PopupMenu_Cheques = new ui::PopupMenu(this, QStringLiteral("PopupMenu_Cheques"));
    Adiciona2 = new ui::MenuItem(PopupMenu_Cheques, QStringLiteral("Adiciona2"), QStringLiteral("&Adiciona"),
                                 QKeySequence(Qt::Key_Insert));
    Modifica2 = new ui::MenuItem(PopupMenu_Cheques, QStringLiteral("Modifica2"), QStringLiteral("&Modifica"),
                                 QKeySequence(Qt::Key_Return));
    Exclui2 = new ui::MenuItem(PopupMenu_Cheques, QStringLiteral("Exclui2"), QStringLiteral("&Exclui"),
                               QKeySequence(Qt::CTRL | Qt::Key_Delete));
    DBGrid2->SetPopupMenu(PopupMenu_Cheques);
    EnterNaArea(DBGrid2, Modifica2);

    Edit3->OnExit = [this] { Edit3Exit(); };
    TeclaPesquisa(Edit3, b_conta, true);
    b_conta->OnClick = [this] { b_contaClick(); };
    b_modifica->OnClick = [this] { b_modificaClick(); };
    b_exclui->OnClick = [this] { b_excluiClick(); };
    // Buttons, menu items and double click share one handler per action. A short-cut or double
    // click does not go through the button, so the handlers test for themselves whether the action
    // is allowed.
    Modifica1->OnClick = [this] { b_modificaClick(); };
    Exclui1->OnClick = [this] { b_excluiClick(); };
    DBGrid1->OnDblClick = [this] { b_modificaClick(); };
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    Adiciona2->OnClick = [this] { SpeedButton1Click(); };
    Modifica2->OnClick = [this] { SpeedButton2Click(); };
    Exclui2->OnClick = [this] { SpeedButton3Click(); };
    DBGrid2->OnDblClick = [this] { SpeedButton2Click(); };
}

TF_Recebimento_Titulo_Cheque::~TF_Recebimento_Titulo_Cheque() = default;

void TF_Recebimento_Titulo_Cheque::FormCreate()
{
    TFilter::FormCreate();
    // Both record windows live as long as this one and write inside its unit of work.
    ui::CreateForm(F_Recebimento_Titulo_Cheque_Detalhe, this);
    ui::CreateForm(F_Recebimento_Titulo_Banco_Detalhe, this);
    // Set right after creation, before a handler of this window can use either of them.
    F_Recebimento_Titulo_Cheque_Detalhe->UnidadeDoChamador = true;
    F_Recebimento_Titulo_Banco_Detalhe->UnidadeDoChamador = true;
}

QList<db::Query*> TF_Recebimento_Titulo_Cheque::ListasDaUnidade() const
{
    // The list has two entries even without a receipt window; they are then null.
    return {F_Recebimento_Titulo ? F_Recebimento_Titulo->Q_Recebimento_Titulo : nullptr,
            F_Recebimento_Titulo ? F_Recebimento_Titulo->Q_Cheque_Pre : nullptr};
}

void TF_Recebimento_Titulo_Cheque::FormShow()
{
    TFilter::FormShow();
    // The unit is started once per showing, before the AbreUnidade below and those repeated by the
    // handlers.
    IniciaUnidade();
    // 1
    const bool novo = operacao_cheque == u"N";
    // Adding and removing belong to a new write-off. The two modify buttons are left out because
    // modifying stays possible in each mode.
    for (ui::SpeedButton* b : {SpeedButton1, SpeedButton3, b_exclui})
        b->SetEnabled(novo);
    // 2
    AbreUnidade();
    // 3
    ReabreTotal();
    // 4: the type's account, checked without a message.
    auto tipo =
        ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #5170*/ cc.numero_conta, t.permite_alterar_conta
  FROM tarvo_fin.tipo_baixa t, tarvo_fin.conta_corrente cc
 WHERE t.sequencial_conta_corrente = cc.sequencial_conta_corrente(+)
   AND t.codigo_tipo_baixa = :tipo_baixa)"),
                              {{QStringLiteral("tipo_baixa"), JanelaRecebimento().CodigoTipoBaixa()}});
    // The outer join returns the type's row even when it has no account, with a null number; the
    // editor is emptied when the type itself is not found.
    Edit3->SetText(tipo->IsEmpty() ? QString()
                                   : tipo->FieldByName(QStringLiteral("NUMERO_CONTA"))->AsString());
    // 5
    if (LocalizaConta(false)) {
        // The permission is applied only when the type's account was found. Otherwise the editor
        // and its search are left as they are, so the user can still enter an account.
        const bool altera = tipo->FieldByName(QStringLiteral("PERMITE_ALTERAR_CONTA"))->AsInteger() != 0;
        EdicaoAberta(Edit3, altera);
        b_conta->SetEnabled(altera);
    }
    MostraTotalCheque();
}

bool TF_Recebimento_Titulo_Cheque::LocalizaConta(bool avisa)
{
    const auto conta = receivables::LocalizaContaRecebimento(
        JanelaRecebimento().CodigoTipoBaixa(), Edit3->Text(), JanelaRecebimento().EmpresaLocal());
    // The labels are refreshed before the result is tested, so they follow the number in the
    // editor for an unknown account too.
    receivables::MostraContaRecebimento(conta, {Label12, Label6, Label22, Label16, Label11});
    if (conta)
        return true;
    if (avisa)
        ui::MessageDlg(QStringLiteral("Número de Conta Corrente Inválido !"), ui::mtError, {ui::mbOK});
    // While the window is not yet visible, as may be the case when FormShow calls this, no focus
    // is asked for.
    if (isVisible())
        FocaSePuder(Edit3);
    // With avisa the method either returns true or throws, so callers need no test; false comes
    // back only from the silent check.
    if (avisa)
        throw platform::Abort();
    return false;
}

void TF_Recebimento_Titulo_Cheque::Edit3Exit()
{
    // The result can be ignored: an unknown number leaves by Abort.
    LocalizaConta(true);
}

void TF_Recebimento_Titulo_Cheque::b_contaClick()
{
    if (!b_conta->Enabled())
        return;
    const QVariant conta = receivables::PesquisaContaRecebimento(JanelaRecebimento().CodigoTipoBaixa(),
                                                                 JanelaRecebimento().EmpresaLocal(), true);
    // No choice made, so the number already in the editor stays.
    if (conta.isNull())
        return;
    Edit3->SetText(conta.toString());
    // Setting the text does not check it, so the exit handler is called to look the account up and
    // fill the labels.
    Edit3Exit();
}

void TF_Recebimento_Titulo_Cheque::EstadoAdiciona()
{
    const TF_Recebimento_Titulo& r = JanelaRecebimento();
    // A closed list counts as zero rows.
    const int titulos = r.Q_Recebimento_Titulo->Active() ? r.Q_Recebimento_Titulo->RecordCount() : 0;
    const int cheques = r.Q_Cheque_Pre->Active() ? r.Q_Cheque_Pre->RecordCount() : 0;
    // Several cheques may pay one title and one cheque may pay several titles, but not several by
    // several. One title with 3 cheques leaves the button open, 2 titles without a cheque also; 2
    // titles with 1 cheque close it.
    SpeedButton1->SetEnabled(operacao_cheque == u"N" && !(titulos >= 2 && cheques >= 1));
}

void TF_Recebimento_Titulo_Cheque::ReabreTotal()
{
    // Closed and opened again to read the sum afresh. SUM without grouping returns one row even
    // when there are no titles, so Fields(0) has a row to read.
    Q_Total->Close();
    Q_Total->Open();
    lbTotalTitulos->SetCaption(db::FormatFloat(QStringLiteral(",0.00"), Q_Total->Fields(0)->AsFloat()));
}

void TF_Recebimento_Titulo_Cheque::MostraTotalCheque()
{
    // Unlike the titles' total, this one is added up from the open cheque list, with no query to
    // reopen.
    lbTotalCheque->SetCaption(db::FormatFloat(
        QStringLiteral(",0.00"), receivables::SomaColuna(*JanelaRecebimento().Q_Cheque_Pre, "VALOR")));
}

void TF_Recebimento_Titulo_Cheque::SpeedButton1Click()
{
    if (!SpeedButton1->Enabled())
        return;
    db::Query& c = *JanelaRecebimento().Q_Cheque_Pre;
    // 1
    AbreUnidade();
    // operacao describes the work on a single cheque, "N" here and "A" when modifying, while
    // operacao_cheque is the mode of the whole window. mostra_valor is true only for the first
    // cheque and, like operacao, has to be set before NovoRegistro runs.
    operacao = QStringLiteral("N");
    // 2
    F_Recebimento_Titulo_Cheque_Detalhe->mostra_valor = Vazio(c);
    // 3, 4
    try {
        F_Recebimento_Titulo_Cheque_Detalhe->NovoRegistro(c);
    } catch (...) {
        // Cheques may have been added before the exception, an Abort included, so the button and
        // the total are brought up to date before it goes on to the caller.
        EstadoAdiciona();
        MostraTotalCheque();
        throw;
    }
    EstadoAdiciona();
    MostraTotalCheque();
}

void TF_Recebimento_Titulo_Cheque::SpeedButton2Click()
{
    db::Query& c = *JanelaRecebimento().Q_Cheque_Pre;
    // No button is tested here, because modifying is allowed in every mode; only an empty list
    // stops it.
    if (Vazio(c))
        return;
    AbreUnidade();
    operacao = QStringLiteral("A");
    TF_Recebimento_Titulo_Cheque_Detalhe& detalhe = *F_Recebimento_Titulo_Cheque_Detalhe;
    // The record window has its own way to add a cheque, which is opened only for a new write-off.
    // It outlives each use, so the state is set again every time.
    detalhe.B_Novo->SetEnabled(operacao_cheque == u"N");
    detalhe.Novo1->SetEnabled(operacao_cheque == u"N");
    try {
        detalhe.AlteraRegistro(c);
    } catch (...) {
        // The list may have changed before the failure, so the total is refreshed on this path as
        // well.
        MostraTotalCheque();
        throw;
    }
    MostraTotalCheque();
}

void TF_Recebimento_Titulo_Cheque::SpeedButton3Click()
{
    db::Query& c = *JanelaRecebimento().Q_Cheque_Pre;
    // Ctrl+Delete and the menu reach this handler without the button, hence the test of its state
    // and of an empty list.
    if (!SpeedButton3->Enabled() || Vazio(c))
        return;
    AbreUnidade();
    F_Recebimento_Titulo_Cheque_Detalhe->ExcluiRegistro(c);
    // Removing can open the add button again: with 2 titles, going from 1 cheque to none makes
    // room for another.
    EstadoAdiciona();
    MostraTotalCheque();
}

void TF_Recebimento_Titulo_Cheque::b_modificaClick()
{
    db::Query& w = *JanelaRecebimento().Q_Recebimento_Titulo;
    if (Vazio(w))
        return;
    AbreUnidade();
    F_Recebimento_Titulo_Banco_Detalhe->AlteraRegistro(w);
    // A new net value changes the sum that OK compares with the cheques, so the total shown is
    // read again.
    ReabreTotal();
}

void TF_Recebimento_Titulo_Cheque::b_excluiClick()
{
    db::Query& w = *JanelaRecebimento().Q_Recebimento_Titulo;
    if (!b_exclui->Enabled() || Vazio(w))
        return;
    AbreUnidade();
    F_Recebimento_Titulo_Banco_Detalhe->ExcluiRegistro(w);
    ReabreTotal();
    // Fewer titles can lift the limit on cheques: with 1 cheque, going from 2 titles to 1 opens
    // the add button again.
    EstadoAdiciona();
}

void TF_Recebimento_Titulo_Cheque::B_OKClick()
{
    TF_Recebimento_Titulo& r = JanelaRecebimento();
    db::Query& w = *r.Q_Recebimento_Titulo;
    db::Query& c = *r.Q_Cheque_Pre;
    // 1: the sums as the user reads them, to the cent.
    const QString formato = QStringLiteral(",##0.00");
    // Comparing the formatted texts hides binary remainders: 0.1 + 0.2 is not exactly 0.3 as a
    // double, yet both read 0.30. Two empty lists are equal too and pass.
    if (db::FormatFloat(formato, receivables::SomaColuna(w, "VALOR_LIQUIDO")) !=
        db::FormatFloat(formato, receivables::SomaColuna(c, "VALOR"))) {
        ui::MessageDlg(
            QStringLiteral("Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem ser diferentes !\n"
                           "Processamento Cancelado."),
            ui::mtWarning, {ui::mbOK});
        // Thrown before the receipts are inserted, so the user can correct either list and press
        // OK again.
        throw platform::Abort();
    }
    // 2
    AbreUnidade();
    db::Database& banco = Banco();
    // 3: a receipt per title, each linked to every cheque; a failure takes back only these rows
    // and the window stays with its cheques for another try.
    if (operacao_cheque == u"N" && !Vazio(w)) {
        w.CommitUpdates();
        PassoDaUnidade(banco, QStringLiteral("RECEBIMENTO_CHEQUE"), [&] {
            // One query serves all links; only its two parameters change from one execution to the
            // next, and the link's own key comes from the sequence in the statement.
            db::Query link;
            link.SQL = QStringLiteral(R"(INSERT INTO TARVO_FIN.LINK_RECEBIMENTO_CHEQUE
  (ID_LINK_RECEBIMENTO_CHEQUE, ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_CHEQUE_PRE)
VALUES (TARVO_FIN.SQ_LINK_RECEBIMENTO_CHEQUE.NEXTVAL, :ID_RECEBIMENTO_TITULO_CHEQUE, :SEQUENCIAL_CHEQUE_PRE))");
            // The column position is looked up once. The cheques are then read by row number with
            // ValueAt, so the inner loop does not step the cheque list's cursor.
            const int chaveCheque = c.FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->Index();
            // The title list is walked with its cursor, because InsereRecebimento is handed the
            // query itself and not a row number.
            for (w.First(); !w.Eof(); w.Next()) {
                // The key is drawn before the insert because the receipt and each of its links
                // need the same value.
                auto id = ConsultaComParametros(QStringLiteral(
                    "select tarvo_fin.sq_recebimento_titulo_cheque.nextval sequence from dual"));
                const QVariant recebimento = id->Fields(0)->Value();
                receivables::InsereRecebimento(
                    QStringLiteral("TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE"),
                    receivables::ColunasLinhaRecebimento(), w,
                    {{QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE"), recebimento}});
                // Every receipt is paired with every cheque: 1 title and 3 cheques give 1 receipt
                // and 3 links, 2 titles and 1 cheque give 2 receipts and 2 links. A closed cheque
                // list gives no links.
                for (int linha = 0; c.Active() && linha < c.RecordCount(); ++linha) {
                    link.ParamByName(QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE"))->Value = recebimento;
                    link.ParamByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->Value =
                        c.ValueAt(linha, chaveCheque);
                    link.ExecSQL();
                }
            }
        });
    }
    // 4
    ConcluiUnidade();
    // Runs only after ConcluiUnidade has returned, in the modify modes as well; an exception in
    // the steps above skips it and leaves the receipt window as it was.
    r.b_executaClick();
}

