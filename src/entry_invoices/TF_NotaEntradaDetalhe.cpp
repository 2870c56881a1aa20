// The detail window's life: showing an invoice by the list's filter and the company's settings, the
// read-only mode of closed invoices, the header saved before a child edit, and the save that stores
// the header with its generated tax lines as one unit of work.
#include "entry_invoices/TF_NotaEntradaDetalhe.h"

#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/TF_NotaEntrada.h"
#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QPalette>
#include <algorithm>
#include <utility>

using namespace nota_entrada_detalhe;

// --- shared helpers --------------------------------------------------------------------------

namespace nota_entrada_detalhe {

// An absent or blank setting is false for every valor, 0 included, so a missing row never switches
// an option on. The text is trimmed and must parse whole as a number: " 1 " and "1.0" both match
// 1, while "S" leaves ok false.
bool ConfigIgual(const char* coluna, int valor)
{
    const QVariant v = BuscaValorConfig(QString::fromLatin1(coluna));
    if (Vazio(v))
        return false;
    bool ok = false;
    const double numero = v.toString().trimmed().toDouble(&ok);
    return ok && numero == valor;
}

// Text made of spaces alone counts as empty, but a numeric 0 does not; VazioOuZero is the test for
// that.
bool Vazio(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// Text that is not a number converts to 0, so it passes as zero here.
bool VazioOuZero(const QVariant& v)
{
    return Vazio(v) || v.toDouble() == 0;
}

// Never returns: the exception ends the caller's work, so code after a call to it does not run.
// The aviso flag changes the dialog's kind and nothing else.
void Recusa(const QString& texto, bool aviso)
{
    ui::MessageDlg(texto, aviso ? ui::mtWarning : ui::mtError, {ui::mbOK});
    throw platform::Abort();
}

// Writes only on a real difference, so an unchanged value does not touch the field. Blank text is
// stored as null: "  " into a null field returns at the first test, and into a field holding "A"
// it clears the field.
void Atribui(db::Field* campo, const QVariant& valor)
{
    const bool vazio = Vazio(valor);
    if (vazio && campo->IsNull())
        return;
    if (!vazio && !campo->IsNull() && campo->Value() == valor)
        return;
    if (vazio)
        campo->Clear();
    else
        campo->Value = valor;
}

// Changes the background alone. Whether the field accepts typing is set apart from this, so the
// two calls have to be kept in step, as FormShow does for the category and the currency.
void CorEdicao(QWidget* campo, bool editavel)
{
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, editavel ? QColor(Qt::white) : QColor(240, 240, 240));
    campo->setPalette(p);
}

void Liga(std::initializer_list<Ligacao> ligacoes, db::DataSource* fonte)
{
    for (const Ligacao& l : ligacoes) {
        l.link->SetFieldName(QString::fromUtf8(l.campo));
        l.link->SetDataSource(fonte);
    }
}

// The title takes 16 pixels and the edit 22 below it, so a pair fills 38: with y = 20 the edit
// starts at 36 and ends at 58. The title gets at least w + 20 pixels, and more when its text needs
// it, so it can reach past the edit and into a neighbour set too close.
ui::DBEdit* EdicaoComTitulo(QWidget* pai, const char* nome, const char* titulo, int x, int y, int w)
{
    auto* l = new ui::Label(pai, QString::fromLatin1(nome) + QStringLiteral("Titulo"), QString::fromUtf8(titulo));
    l->SetBounds(x, y, std::max(w + 20, l->sizeHint().width()), 16);
    auto* e = new ui::DBEdit(pai, QString::fromLatin1(nome));
    e->SetBounds(x, y + 16, w, 22);
    return e;
}

} // namespace nota_entrada_detalhe

// Throws when the list is gone, so callers can use the reference without a test of their own.
TF_NotaEntrada& TF_NotaEntradaDetalhe::Lista() const
{
    if (!F_NotaEntrada)
        throw platform::Exception(QStringLiteral("A lista de notas fiscais de entrada não está aberta."));
    return *F_NotaEntrada;
}

// Units of work opened here run on the header table's own database name, the same one
// GerarTributacao gives its package call, so header and tax lines can share a transaction.
db::Database& TF_NotaEntradaDetalhe::Conexao() const
{
    return db::Database::Get(MainTable ? MainTable->DatabaseName : QStringLiteral("Data_Base"));
}

db::Field* TF_NotaEntradaDetalhe::Campo(const char* nome) const
{
    return MainTable->FieldByName(QString::fromLatin1(nome));
}

bool TF_NotaEntradaDetalhe::Editando() const
{
    return MainTable && (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert);
}

void TF_NotaEntradaDetalhe::EditaCabecalho()
{
    if (MainTable && MainTable->Active() && !Editando())
        MainTable->Edit();
}

void TF_NotaEntradaDetalhe::GuardaValoresIniciais()
{
    serie_inicial = Campo("SERIE")->AsString();
    especie_inicial = Campo("ESPECIE")->AsString();
    nota_inicial = Campo("NOTA_ENTRADA")->AsFloat();
}

// Reads an open Q_Parametros and the two NF-e members, so FormShow must load all of them first.
// With the parameter at 0, utiliza_nfe = 1 and tipo_ambiente = 1 give true, while tipo_ambiente =
// 2 gives false.
bool TF_NotaEntradaDetalhe::NumeracaoControlada() const
{
    return Q_Parametros->FieldByName(QStringLiteral("CONTROLA_NUMERACAO_NOTA"))->AsFloat() == 1 ||
           (utiliza_nfe == 1 && tipo_ambiente == 1);
}

// The order of the tests matters: the field is read only once the query is known to be open and to
// have a row. No settlement therefore means not closed.
bool TF_NotaEntradaDetalhe::AcertoEncerrado() const
{
    return Q_Consulta_Acerto->Active() && !Q_Consulta_Acerto->IsEmpty() &&
           Q_Consulta_Acerto->FieldByName(QStringLiteral("ENCERRADO"))->AsFloat() == 1;
}

// A company without a matching country gives a null value. FormShow turns it into 0, which is not
// 55, and so hides TabSheet3.
QVariant TF_NotaEntradaDetalhe::CodigoPaisEmpresa() const
{
    auto pais = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ P.CODIGO_PAIS
  FROM TARVO_FIS.EMPRESA E
  JOIN TARVO_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS
 WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
                               {{QStringLiteral("CODIGO_EMPRESA"), Campo("CODIGO_EMPRESA")->Value()}});
    return pais->IsEmpty() ? QVariant() : pais->Fields(0)->Value();
}

// The country stays readable in the parameter after the query opens, and FormShow takes the
// visibility of TabSheet3 from there. Calling this later without the country would change what
// that test sees.
void TF_NotaEntradaDetalhe::ReabreOutraTributacao()
{
    Q_Outra_Tributacao->Close();
    Q_Outra_Tributacao->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value =
        Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    Q_Outra_Tributacao->ParamByName(QStringLiteral("CODIGO_PAIS"))->Value = CodigoPaisEmpresa();
    Q_Outra_Tributacao->Open();
}

// --- showing -----------------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::FormShow()
{
    // 1.
    TF_DetailGrid5::FormShow();
    somente_leitura = false;
    TF_NotaEntrada& lista = Lista();
    const QVariant empresa = Campo("CODIGO_EMPRESA")->Value();
    const QVariant nota = Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    // The state is read once, before the steps below call exit checks and assign fields, so all of
    // them decide on the same reading.
    const bool inserindo = MainTable->State() == db::DataSetState::Insert;
    const bool alterando = MainTable->State() == db::DataSetState::Edit;
    const FiltroNotaEntrada filtro = lista.FiltroMarcado();

    // 2.
    auto nfe = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE
  FROM TARVO_VEN.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
                              {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    utiliza_nfe = nfe->FieldByName(QStringLiteral("UTILIZA_NFE"))->AsInteger();
    tipo_ambiente = nfe->FieldByName(QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE"))->AsInteger();

    // 3. An NF-e company's ICMS and IPI lines come from the tax settings only.
    const bool emiteNfe = utiliza_nfe == 1;
    for (ui::SpeedButton* b : {SpeedButton16, SpeedButton17, SpeedButton18, SpeedButton19})
        b->SetEnabled(!emiteNfe);
    for (ui::MenuItem* m : {Adiciona2, Modifica2, Exclui2, Executa1})
        m->SetEnabled(!emiteNfe);
    PanelAcertoPessoaJuridica->SetVisible(emiteNfe);
    GroupBoxObservacao->SetCaption(emiteNfe ? QStringLiteral("Reservado ao Fisco") : QStringLiteral("Observação Corpo"));
    GroupBoxObservacaoAdicional->SetCaption(emiteNfe ? QStringLiteral("Informações Complementares")
                                                     : QStringLiteral("Observação - Dados Adicionais"));

    // 4.
    const bool planoUnificado = lista.plano_contas_unificado == 1;
    LabelEmpenho->SetCaption(planoUnificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    LabelEmpenho->adjustSize();
    if (alterando && planoUnificado)
        lista.verifica_conta_contabil(Campo("CODIGO_EMPENHO")->AsFloat());

    // 5.
    LabelEmpresa->SetCaption(lista.Q_Empresa->Active() ? lista.Q_Empresa->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString()
                                                       : QString());

    // 6.
    GuardaValoresIniciais();

    // 7. Numbers the company controls are not typed, unless a legal person's settlement brings its own.
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
    Q_Parametros->Open();
    const bool numeroTravado = NumeracaoControlada() && Campo("ACERTO_PESSOA_JURIDICA")->AsFloat() == 0;
    for (ui::DBEdit* e : {DBEditEspecie, DBEditSerie, DBEditNotaEntrada})
        e->SetEnabled(!numeroTravado);
    // The number fields have just been disabled, so the cursor goes to the supplier instead of
    // resting on a field that takes no typing.
    if (numeroTravado && DBEditFornecedor->CanFocus())
        DBEditFornecedor->SetFocus();
    DBDateEmissao->SetEnabled(true);

    // 8.
    Q_Tributacao->Close();
    Q_Tributacao->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value = nota;
    Q_Tributacao->Open();
    ReabreOutraTributacao();
    TabSheet3->SetTabVisible(Q_Outra_Tributacao->ParamByName(QStringLiteral("CODIGO_PAIS"))->Value().toInt() == 55);

    // 9.
    ReabreVencimentos();
    for (db::Query* q : {Q_ItemNota, Q_ItemEspecieNota}) {
        q->Close();
        q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value = nota;
        q->Open();
    }

    // 10. A supplier deactivated since the invoice was saved is reported; the invoice still shows.
    try {
        // Runs the supplier's exit check as if the user had left the field. Only Abort is
        // swallowed; a database error still stops the showing.
        DBEditFornecedorExit();
    } catch (const platform::Abort&) {
    }
    PageControl1->SetActivePage(TabSheet1);

    // 11.
    const bool documento = ConfigIgual("Documento_Nota_Entrada", 1);
    LabelDocumento->SetVisible(documento);
    DBEditDocumento->SetVisible(documento);
    if (documento) {
        // Label and field shift by the same 96 pixels, 106 to 202 and 118 to 214, to make room for
        // the document field. A change to one position needs the same change to the other three.
        LabelComplemento->move(202, 24);
        DBEditNumeroComplemento->move(214, 20);
        setTabOrder(DBEditDocumento, DBEditNumeroComplemento);
    } else {
        LabelComplemento->move(106, 24);
        DBEditNumeroComplemento->move(118, 20);
    }
    const bool complemento = ConfigIgual("VISUALIZA_NUMERO_COMPLEMENTO", 1);
    LabelComplemento->SetVisible(complemento);
    DBEditNumeroComplemento->SetVisible(complemento);
    const bool objetoCusto = ConfigIgual("Utiliza_Objeto_Custo_Entrada", 1);
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
             LabelEmpenho, DBEditEmpenho, SpeedButton3, DBTextEmpenho, LabelObjetoCusto, DBEditObjetoCusto,
             SpeedButton2, DBTextObjetoCusto})
        c->SetVisible(objetoCusto);

    // 12. The category and currency of a stored invoice stay as they are.
    DBEditCategoriaExit();
    for (ui::ControlBase* c :
         std::initializer_list<ui::ControlBase*>{DBEditCategoria, SpeedButton1, DBEditMoeda, b_moeda})
        c->SetEnabled(inserindo);
    CorEdicao(DBEditCategoria, inserindo);
    CorEdicao(DBEditMoeda, inserindo);

    // 13.
    const bool servico = filtro == FiltroNotaEntrada::Servico;
    // The visibility of these pages is more than looks: B_GravaClick reads TabSheet5's to choose
    // which tax procedure runs. Hiding that page for another reason would change the tax lines
    // generated.
    TabSheet2->SetTabVisible(servico);
    TabSheet5->SetTabVisible(!servico);
    TabSheet6->SetTabVisible(!servico);
    DBCheckBoxImpressaoBaseICMS->SetVisible(servico);
    if (servico) {
        DBCheckBoxImpressaoBaseICMS->SetEnabled(true);
        // Into the cost fields' place when they are hidden.
        DBCheckBoxImpressaoBaseICMS->move(objetoCusto ? QPoint(250, 248) : QPoint(8, 78));
    }

    // 14.
    Q_Consulta_Acerto->Close();
    Q_Consulta_Acerto->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value = nota;
    Q_Consulta_Acerto->Open();
    bool somenteLeitura = filtro == FiltroNotaEntrada::Automatica && alterando && AcertoEncerrado();

    // 15. A printed, cancelled or denied invoice is only looked at.
    servico_impressa = false;
    if (alterando) {
        // The situation is read from the table, not from the list's row, so a change stored since
        // the list was loaded still counts.
        auto gravada = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ USO_INTERNO, SITUACAO
  FROM TARVO_MAT.NOTA_ENTRADA
 WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"),
                                      {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota}});
        const QString uso = gravada->FieldByName(QStringLiteral("USO_INTERNO"))->AsString();
        const QString situacao = gravada->FieldByName(QStringLiteral("SITUACAO"))->AsString();
        if (uso == QLatin1String("I") || situacao == QLatin1String("C") || situacao == QLatin1String("R")) {
            // Set for all three situations and under every filter, not just for service invoices.
            servico_impressa = true;
            somenteLeitura = true;
        }
    }

    // 16.
    if ((utiliza_nfe == 0 || tipo_ambiente == 2) && inserindo &&
        BuscaValorConfig(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QLatin1String("METODO_C"))
        Atribui(Campo("NOTA_ENTRADA"), lista.ProximoNumeroNF());

    // 17.
    DBEditPlaca->SetEditMask(QStringLiteral("LLL 0A00"));

    // 18.
    const bool inac = ConfigIgual("integracao_INAC", 1);
    SpeedButton27->SetVisible(inac);
    GroupBoxINAC->SetVisible(inac && servico);

    // Must stay last: the steps above enable fields and buttons, and would undo part of the
    // read-only mode if it were applied where it is decided.
    if (somenteLeitura)
        HabilitaSomenteLeitura();
}

// The sweep over the whole window comes first and the few controls that stay usable are enabled
// after it; the other way round they would end up disabled. In the menus, Sair1 is the one item
// left on.
void TF_NotaEntradaDetalhe::HabilitaSomenteLeitura()
{
    somente_leitura = true;
    HabilitaControles(this, false);
    SpeedButton16->SetEnabled(false);
    for (ui::PopupMenu* menu : {PopupMenu1, PopupMenu2, PopupMenu3, PopupMenu4, PopupMenu5, PopupMenu6})
        for (ui::MenuItem* item : menu->Items())
            item->SetEnabled(item == Sair1);
    // The maturities can still be printed, and the window left.
    SpeedButton24->SetEnabled(TemVencimentos());
    SpeedButton25->SetEnabled(TemVencimentos());
    B_Sair->SetEnabled(true);
}

// --- saving --------------------------------------------------------------------------------------

QVector<QVariant> TF_NotaEntradaDetalhe::ValoresCabecalho() const
{
    // Keeps one value per field, in field order and whatever the field's kind, because
    // RestauraInclusao matches values to fields by index.
    QVector<QVariant> valores;
    for (int i = 0; i < MainTable->FieldCount(); ++i)
        valores << MainTable->Fields(i)->Value();
    return valores;
}

// Called after the transaction was rolled back, with values copied before that. The database no
// longer has the row while the list still treats it as stored, so a later save would try to update
// a row that is not there.
void TF_NotaEntradaDetalhe::RestauraInclusao(const QVector<QVariant>& valores)
{
    db::Query& t = *MainTable;
    t.Cancel();
    // Forgets the row the rolled-back insert left in the list, then types it in again.
    t.Delete();
    // Drops the pending delete from the update cache. The rollback has already removed the row, so
    // there is nothing to delete in the database.
    t.CommitUpdates();
    // The handler is taken off so that Append does not run the new-row work again over values
    // about to be put back. Both paths below restore it; without the one in the catch, a failed
    // Append would leave the list without its handler.
    auto aposIncluir = std::exchange(t.AfterInsert, nullptr);
    try {
        t.Append();
    } catch (...) {
        t.AfterInsert = std::move(aposIncluir);
        throw;
    }
    t.AfterInsert = std::move(aposIncluir);
    for (int i = 0; i < t.FieldCount() && i < valores.size(); ++i) {
        db::Field* f = t.Fields(i);
        if (f->Kind() != db::FieldKind::Data)
            continue;
        // A null number or date is cleared, but text is written back as it was, so an empty string
        // does not turn into a null.
        if (Vazio(valores[i]) && valores[i].typeId() != QMetaType::QString)
            f->Clear();
        else
            f->Value = valores[i];
    }
}

// Leaves out CommitUpdates on purpose: callers run it after the unit of work ends well, so that a
// failure still finds the change pending.
void TF_NotaEntradaDetalhe::PostaCabecalho()
{
    MainTable->Post();
    MainTable->ApplyUpdates();
    if (OnCommit)
        OnCommit(false);
}

// Does nothing when the header is not being edited. On success the row is left in edit, so the
// header can go on changing around the child edit.
void TF_NotaEntradaDetalhe::GravaCabecalho()
{
    if (!Editando())
        return;
    try {
        UnidadeDeTrabalho(Conexao(), [this] { PostaCabecalho(); });
    } catch (...) {
        try {
            // A failure of Altera is swallowed so that the throw below still carries the error
            // that stopped the save.
            Altera();
        } catch (...) {
        }
        throw;
    }
    MainTable->CommitUpdates();
    MainTable->Edit();
    GuardaValoresIniciais();
    AvisaNumeroAlterado();
}

// Silent while a transaction is open. GravaCabecalho running inside TrabalhoDaNota therefore says
// nothing, and the outer method gives the notice once its own unit of work is over.
void TF_NotaEntradaDetalhe::AvisaNumeroAlterado()
{
    if (!Conexao().InTransaction() && F_NotaEntrada)
        F_NotaEntrada->AvisaNumeroAlterado();
}

void TF_NotaEntradaDetalhe::GerarTributacao(int NotaAutomatica)
{
    // The package writes the lines; the commit belongs to whoever runs the unit of work.
    db::Query bloco;
    bloco.DatabaseName = MainTable->DatabaseName;
    // Only the value 1 chooses the first procedure; any other number runs the second.
    bloco.SQL = NotaAutomatica == 1
                    ? QStringLiteral("BEGIN TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_FATURAMENTO("
                                     ":NOTA_ENTRADA, :CODIGO_EMPRESA, 1); END;")
                    : QStringLiteral("BEGIN TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIB_GADO_AVULSA("
                                     ":NOTA_ENTRADA, :CODIGO_EMPRESA); END;");
    // The parameter is called NOTA_ENTRADA but takes the invoice's sequential key, not the number
    // in the field of that name.
    bloco.ParamByName(QStringLiteral("NOTA_ENTRADA"))->Value = Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    bloco.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = Campo("CODIGO_EMPRESA")->Value();
    UnidadeDeTrabalho(Conexao(), [&bloco] { bloco.ExecSQL(); });
}

// Asks the table because MainTable's state cannot tell: after GravaCabecalho a new invoice is in
// edit, just like an old one. A null key matches no row and gives false.
bool TF_NotaEntradaDetalhe::NotaGravada() const
{
    auto gravada = ConsultaAberta(QStringLiteral("SELECT /*PRG# 3337*/ COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA "
                                                 "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                                  {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), Campo("SEQUENCIAL_NOTA_ENTRADA")->Value()}});
    return gravada->Fields(0)->AsInteger() > 0;
}

void TF_NotaEntradaDetalhe::TrabalhoDaNota(const std::function<void()>& trabalho, bool gravaCabecalho)
{
    // The package's lines and the header go together; the commit is the unit of work's.
    const bool novo = gravaCabecalho && !Conexao().InTransaction() && MainTable->State() == db::DataSetState::Insert;
    // Copied before the work starts, since GravaCabecalho moves the row from insert to edit.
    // Inside a running transaction nothing is copied, because the rollback, and so the restoring,
    // belongs to whoever started it.
    const QVector<QVariant> valores = novo ? ValoresCabecalho() : QVector<QVariant>();
    try {
        UnidadeDeTrabalho(Conexao(), [&] {
            if (gravaCabecalho)
                GravaCabecalho();
            trabalho();
        });
    } catch (...) {
        try {
            // A row still in insert never got past its save and keeps what was typed, so it is
            // left alone.
            if (novo && MainTable->State() != db::DataSetState::Insert)
                RestauraInclusao(valores);
        } catch (...) {
        }
        throw;
    }
    AvisaNumeroAlterado();
}

void TF_NotaEntradaDetalhe::B_GravaClick()
{
    // Moving the focus makes the field being left run its exit check before the save. When the
    // supplier already has the focus, setting it again would trigger nothing, so the exit is run
    // directly.
    if (ActiveControl() == DBEditFornecedor)
        ExecutaOnExit();
    else
        DBEditFornecedor->SetFocus();

    // A new header written and then rolled back must become a new one again.
    const bool novo = MainTable->State() == db::DataSetState::Insert && !Conexao().InTransaction();
    bool cabecalhoGravado = false;
    QVector<QVariant> valores;
    try {
        UnidadeDeTrabalho(Conexao(), [&] {
            MainTable->Post();
            // Taken after Post, so that anything filled in while posting is part of what a
            // rollback gives back.
            valores = ValoresCabecalho();
            MainTable->ApplyUpdates();
            // The header is in the transaction now: the second post below updates it.
            MainTable->CommitUpdates();
            // Set only after the insert was applied. If Post or ApplyUpdates fails, the flag is
            // still false and the catch takes the Altera branch instead of rebuilding the row.
            cabecalhoGravado = true;
            GerarTributacao(TabSheet5->TabVisible() ? 1 : 0);
            // The header is posted a second time once the tax lines exist, and it is this post,
            // through PostaCabecalho, that runs the commit hook. The first post skips it, so the
            // hook runs once per save.
            MainTable->Edit();
            PostaCabecalho();
        });
    } catch (...) {
        try {
            if (novo && cabecalhoGravado)
                RestauraInclusao(valores);
            else
                Altera();
        } catch (...) {
        }
        throw;
    }
    // Reached only after the unit of work succeeded. An error leaves through the throw above, so
    // the window stays open with the header still there to correct.
    MainTable->CommitUpdates();
    AvisaNumeroAlterado();
    Close();
}

void TF_NotaEntradaDetalhe::B_NovoClick()
{
    // Leaving the current field first lets its exit check act on the present invoice, before the
    // inherited method moves to a new one.
    DBEditFornecedor->SetFocus();
    TF_DetailGrid5::B_NovoClick();
    AvisaNumeroAlterado();
    DBDateEmissao->SetEnabled(true);
    DBDateEntrada->SetEnabled(true);
}

void TF_NotaEntradaDetalhe::FormClose(ui::CloseAction& Action)
{
    (void)Action;
    // No save question here: the list cancels a header still being edited.
    if (ConfigIgual("integracao_INAC", 1) && Q_Outra_Tributacao->Active() && Q_Outra_Tributacao->IsEmpty()) {
        // Runs only when the other-tax query is open and empty, so lines already there are not
        // generated twice. The totals follow because the net total subtracts these lines when the
        // integration is on.
        GeraTributacaoINAC();
        CalculaValores();
    }
}

void TF_NotaEntradaDetalhe::FormKeyPress(QChar& Key)
{
    // Enter in the remarks moves on as in any other field.
    QWidget* ativo = ActiveControl();
    if (ativo == DBMemoObservacoes || ativo == DBMemoObservacoesAdicionais) {
        // Every key typed in the two remarks goes through here, and the return keeps the inherited
        // handler from treating the same key again.
        ui::MoveOnEnter(*this, Key, ui::EnterInMemo::NextControl);
        return;
    }
    TF_DetailGrid5::FormKeyPress(Key);
}
