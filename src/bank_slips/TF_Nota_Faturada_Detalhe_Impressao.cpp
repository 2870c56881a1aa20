/*
 * Lists outgoing invoices and prints the bank slips of the selected ones on a text printer. The
 * constructor builds controls and queries and keeps the unfiltered slip SQL; FormShow then reads
 * the company's settings, enables the matching print button and proposes the bank and first slip
 * number. B_ImprimirClick checks the number, writes the selection to key 0 of TARVO.CLAUSULA_IN,
 * completes the kept SQL with a filter on that key and hands query and printer to the bank's print
 * procedure. Q_Nota has to be open before the window is shown for the bank to be proposed.
 */
#include "bank_slips/TF_Nota_Faturada_Detalhe_Impressao.h"

#include "bank_slips/TgbTitulo.h"
#include "framework/ClausulaIn.h"
#include "framework/ProcedimentosImpressao.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/VerificacoesCadastro.h"
#include "outgoing_invoices/TF_Nota_Avulsa.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QVariantMap>

QPointer<TF_Nota_Faturada_Detalhe_Impressao> F_Nota_Faturada_Detalhe_Impressao;

namespace {

// For texts with accents, which take two bytes per accented letter in UTF-8; read as Latin-1, each
// such letter would show as two characters. Control and column names are plain ASCII and go
// through QLatin1String instead.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// "27 64" as the bytes it names.
QByteArray Bytes(const char* decimais)
{
    QByteArray bytes;
    // Numbers must be separated by exactly one space: a double space yields an empty piece, which
    // toInt turns into 0 and so into an extra zero byte. Each number has to fit in one byte.
    for (const QByteArray& numero : QByteArray(decimais).split(' '))
        bytes.append(char(numero.toInt()));
    return bytes;
}

// The text printer as the banks' print procedures expect it: 24 lines of 82 columns at six
// lines and 12 characters per inch through the spooler on "LPT1", accents transliterated, one
// copy, no preview. What the printer component has no setting for (the Epson model with its
// control codes, font, orientation, margins) it carries as properties for a procedure that
// drives the printer itself.
void ConfiguraRDprint(print::TextPrinter& rd)
{
    rd.TamanhoQteLinhas = 24;
    rd.TamanhoQteColunas = 82;
    rd.TamanhoQteLPP = print::LinesPerInch::Seis;
    rd.FonteTamanhoPadrao = print::Pitch::S12cpp;
    rd.Porta = QStringLiteral("LPT1");
    rd.UsaGerenciadorImpr = true;
    rd.Transliterate = true;
    rd.Preview = false;
    rd.Copias = 1;
    // setProperty takes its name as a string, so a name the class does not declare becomes a
    // dynamic property. A procedure reading it must use exactly the same spelling, or it gets an
    // invalid QVariant.
    rd.setProperty("Impressora", QStringLiteral("Epson"));
    rd.setProperty("FonteNome", QStringLiteral("Courier New"));
    rd.setProperty("Orientacao", QStringLiteral("Retrato"));
    rd.setProperty("MostrarProgresso", true);
    rd.setProperty("Ajustar", true);
    rd.setProperty("Margens", 10);
    rd.setProperty("ModeloImpressora", QStringLiteral("Modelo Personalizado - (Epson)"));
    rd.setProperty("CodigosControle", QVariantMap{
                                          {QStringLiteral("Inicializar"), Bytes("27 64")},
                                          {QStringLiteral("Reset"), Bytes("27 80 18 20 27 53 27 70 27 45 48")},
                                          {QStringLiteral("Negrito"), Bytes("27 69")},
                                          {QStringLiteral("Italico"), Bytes("27 52")},
                                          {QStringLiteral("Sublinhado"), Bytes("27 45 49")},
                                          {QStringLiteral("Expandido"), Bytes("27 14")},
                                          {QStringLiteral("Cpp10"), Bytes("18 27 80")},
                                          {QStringLiteral("Cpp12"), Bytes("18 27 77")},
                                          {QStringLiteral("Cpp17"), Bytes("27 80 27 15")},
                                          {QStringLiteral("Cpp20"), Bytes("27 77 27 15")},
                                          {QStringLiteral("Espaco8"), Bytes("27 48")},
                                          {QStringLiteral("Espaco6"), Bytes("27 50")},
                                          {QStringLiteral("SaltoPagina"), Bytes("12")},
                                          {QStringLiteral("TamanhoPagina"), Bytes("27 67 66")},
                                      });
}

ui::Label* Rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y, int w)
{
    auto* l = new ui::Label(pai, QLatin1String(nome), texto);
    l->SetBounds(x, y, w, 16);
    return l;
}

// Number field for whole values only: no decimals, and the format "0" shows zero as a digit
// instead of a blank.
ui::NumericEdit* Numero(QWidget* pai, const char* nome, int x, int y, int w)
{
    auto* e = new ui::NumericEdit(pai, QLatin1String(nome));
    e->DisplayFormat = QStringLiteral("0");
    e->DecimalPlaces = 0;
    e->SetBounds(x, y, w, 22);
    return e;
}

// Changes the enabled state and the colour together, so that a disabled number field also looks
// disabled.
void Cinza(ui::NumericEdit* e, bool habilitado)
{
    e->SetEnabled(habilitado);
    CorControleEdicao(e, habilitado);
}

} // namespace

// The order matters: the grid comes from CriaControles and must exist, like DS_Nota, before the
// two are connected.
TF_Nota_Faturada_Detalhe_Impressao::TF_Nota_Faturada_Detalhe_Impressao(QWidget* owner) : TFilter(owner)
{
    setObjectName(QStringLiteral("F_Nota_Faturada_Detalhe_Impressao"));
    SetCaption(QStringLiteral("Detalhe Nota Faturada"));
    FormPosition = ui::Position::poScreenCenter;
    resize(780, 470);
    // Held as a replaceable function so that the clock can be swapped after construction;
    // AbreIndice calls it instead of RetornaDataHoraServidor.
    DataHoraServidor = [] { return RetornaDataHoraServidor(); };
    CriaControles();
    CriaConsultas();
    DBGrid1->SetDataSource(DS_Nota);

    RDprint = new print::TextPrinter(this);
    RDprint->setObjectName(QStringLiteral("RDprint"));
    ConfiguraRDprint(*RDprint);
    gbBoleto = std::make_unique<TgbTitulo>();

    // The slip texts are kept at creation: the text road's by the window the invoices come from.
    sql_impressao_boleto = F_Nota_Avulsa ? Q_Impressao_Boleto_Avulsa->SQL.Text() : Q_Impressao_Boleto->SQL.Text();
    // Kept apart from the queries because the text of a query is replaced when printing. Starting
    // from the kept text each time stops the filters of earlier runs from piling up.
    sql_boleto_laser = Q_Impressao_Boleto_Laser->SQL.Text();
    sql_boleto_avulso = Q_Impressao_Boleto_Avulsa_Laser->SQL.Text();
}

// Defaulted here and not in the header, where TgbTitulo is only declared: the unique_ptr needs the
// complete type to delete gbBoleto.
TF_Nota_Faturada_Detalhe_Impressao::~TF_Nota_Faturada_Detalhe_Impressao() = default;

void TF_Nota_Faturada_Detalhe_Impressao::CriaControles()
{
    // The inherited OK and Cancel buttons have no use in this window, which prints through its own
    // two buttons and leaves through B_Sair.
    B_OK->SetVisible(false);
    B_Cancela->SetVisible(false);
    B_Imprimir = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Imprimir"), QStringLiteral("&Imprimir"),
                                     QStringLiteral("Imprimir os boletos na impressora matricial"));
    B_Imprimir->OnClick = [this] { B_ImprimirClick(); };
    B_Laser = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Laser"), S("Impressão a &Laser"),
                                  QStringLiteral("Imprimir os boletos na impressora laser"));
    B_Laser->OnClick = [this] { B_LaserClick(); };
    B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
    B_Sair->OnClick = [this] { Close(); };
    int ordem = 0;
    // Tags number the toolbar buttons: 0 for B_Imprimir, 1 for B_Laser and 2 for B_Sair. The
    // hidden inherited buttons get 100 and 101, clear of these, before OrganizaToolBar runs.
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{B_Imprimir, B_Laser, B_Sair})
        c->Tag = ordem++;
    B_OK->Tag = 100;
    B_Cancela->Tag = 101;
    OrganizaToolBar(ToolBar1);

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(ui::Align::alClient);
    CheckBox_Todos = new ui::CheckBox(Panel1, QStringLiteral("CheckBox_Todos"), QStringLiteral("Selecionar Todos"));
    CheckBox_Todos->SetBounds(8, 8, 160, 20);
    CheckBox_Todos->OnClick = [this] { CheckBox_TodosClick(); };

    DBGrid1 = new ui::DbGrid(Panel1, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(8, 32, 764, 250);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    // Several rows can be marked at once; ListaNotasSelecionadas later reads exactly these rows as
    // the invoices to print.
    DBGrid1->SetMultiSelect(true);
    // The first item of each tuple is a field name that Q_Nota has to deliver; the second is the
    // heading, which passes through S for its accents.
    for (const auto& [coluna, titulo, largura] :
         {std::tuple{"CODIGO_BANCO", "Banco", 50}, std::tuple{"NOTA_SAIDA", "Nota Fiscal", 80},
          std::tuple{"DATA_EMISSAO", "Data Emissão", 90}, std::tuple{"VALOR_TOTAL", "Valor Total", 100},
          std::tuple{"CGC", "CNPJ", 130}, std::tuple{"RAZAO_SOCIAL", "Razão Social", 200},
          std::tuple{"SITUACAO", "Situação Título", 95}})
        DBGrid1->AddColumn(QLatin1String(coluna), S(titulo), largura);

    Label_Banco = Rotulo(Panel1, "Label_Banco", QStringLiteral("Banco"), 8, 294, 60);
    Edit_Banco = Numero(Panel1, "Edit_Banco", 8, 312, 60);
    // The bank is checked whenever the field is left, so an unknown code is reported before the
    // user gets to printing.
    Edit_Banco->OnExit = [this] { Edit_BancoExit(); };
    b_banco = new ui::SpeedButton(Panel1, QStringLiteral("b_banco"), QStringLiteral("..."),
                                  QStringLiteral("Pesquisa Bancos"));
    b_banco->SetBounds(70, 312, 23, 22);
    b_banco->OnClick = [this] { b_bancoClick(); };
    TeclaPesquisa(Edit_Banco, b_banco, true);
    Label_NomeBanco = Rotulo(Panel1, "Label_NomeBanco", QString(), 100, 315, 300);

    Label_DataBase = Rotulo(Panel1, "Label_DataBase", QStringLiteral("Data Base"), 420, 294, 100);
    DateEdit_DataBase = new ui::DateEdit(Panel1, QStringLiteral("DateEdit_DataBase"));
    DateEdit_DataBase->SetBounds(420, 312, 100, 22);

    Label_PrimeiroBoleto = Rotulo(Panel1, "Label_PrimeiroBoleto", S("Nro. 1º Boleto"), 8, 346, 150);
    Edit_PrimeiroBoleto = Numero(Panel1, "Edit_PrimeiroBoleto", 8, 364, 150);
    Label_ConfirmaBoleto = Rotulo(Panel1, "Label_ConfirmaBoleto", S("Confirme Nro. 1º Boleto"), 170, 346, 170);
    Edit_ConfirmaBoleto = Numero(Panel1, "Edit_ConfirmaBoleto", 170, 364, 150);
}

void TF_Nota_Faturada_Detalhe_Impressao::FormShow()
{
    TFilter::FormShow();
    db::Query metodo;
    metodo.SQL = QStringLiteral("SELECT /*PRG# 4493*/ calculo_faturamento FROM tarvo.config_tarvo");
    metodo.Open();
    // Without a configuration row the method stays an empty string instead of reading a field that
    // has no record.
    Metodo_Faturamento = metodo.Eof() ? QString() : QString(metodo.Fields(0)->AsString);
    Calculo_Mora = BuscaValorConfig(QStringLiteral("calculo_mora")).toString();
    Calculo_Multa = BuscaValorConfig(QStringLiteral("calculo_multa")).toString();

    // Empresa set by the caller wins; 0 falls back to the current company. The same value then
    // serves the laser setting and the line of business.
    const QVariant empresa = Empresa != 0 ? QVariant(Empresa) : RetornaEmpresa();
    const int laser = BuscaCampo(QStringLiteral("TARVO_FIN.PARAMETROS"), QStringLiteral("IMPRIME_BOLETO_LASER"),
                                 QStringLiteral("CODIGO_EMPRESA"), QString(), empresa)
                          .toInt();
    // The value 1 shows the laser button and disables the text button. A setting that is not found
    // converts to 0, which hides the laser button and leaves text printing enabled.
    B_Laser->SetVisible(laser == 1);
    B_Imprimir->SetEnabled(laser != 1);
    OrganizaToolBar(ToolBar1);
    RamoAtividade = RetornaRamoAtividade(db::ValueAsFloat(empresa));

    // All invoices start selected, so the user only has to take out the ones not wanted.
    DBGrid1->SelectAll();
    if (Q_Nota->Active() && !Q_Nota->IsEmpty()) {
        Q_Nota->First();
        // Proposes the bank of the first invoice. MostraNomeBanco is called afterwards, outside
        // the condition, so that the label also gets its text when there is no invoice.
        Edit_Banco->SetValue(Q_Nota->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsFloat);
    }
    MostraNomeBanco();

    if (laser != 0) {
        for (ui::NumericEdit* e : {Edit_PrimeiroBoleto, Edit_ConfirmaBoleto}) {
            Cinza(e, false);
            e->SetValue(0);
        }
    } else {
        // Closing first forces the query to run again, so that showing the window once more sees
        // numbers issued in the meantime.
        Q_SequenciaBoleto->Close();
        Q_SequenciaBoleto->Open();
        if (!Q_SequenciaBoleto->IsEmpty()) {
            double proposta = 0;
            db::ParseNumber(Q_SequenciaBoleto->FieldByName(QStringLiteral("NUMERO_TITULO_BANCO"))->AsString,
                            proposta);
            for (ui::NumericEdit* e : {Edit_PrimeiroBoleto, Edit_ConfirmaBoleto}) {
                Cinza(e, true);
                // The proposal follows the number found: "00000000123" gives 124. Both fields
                // receive it, so an accepted proposal already passes the comparison in
                // B_ImprimirClick. Without a row the fields are left untouched.
                e->SetValue(proposta + 1);
            }
        }
    }
    if (Edit_Banco->CanFocus())
        Edit_Banco->SetFocus();
}

// Must run after the window is built, as it uses Q_Indice and DateEdit_DataBase. The three values
// together identify the invoices, and the query is closed first so that it runs again with them.
void TF_Nota_Faturada_Detalhe_Impressao::AbreIndice(double sequencialRomaneio, const QString& nota,
                                                    double sequencialNotaSaida)
{
    Q_Indice->Close();
    Q_Indice->ParamByName(QStringLiteral("sequencial_romaneio"))->Value = sequencialRomaneio;
    Q_Indice->ParamByName(QStringLiteral("nota"))->Value = nota;
    Q_Indice->ParamByName(QStringLiteral("sequencial_nota_saida"))->Value = sequencialNotaSaida;
    Q_Indice->Open();
    const bool indice = !Q_Indice->IsEmpty();
    DateEdit_DataBase->SetEnabled(indice);
    // Without index correction the field gets a null date. B_ImprimirClick sends an empty date
    // field to the slip query as null.
    DateEdit_DataBase->SetDate(indice ? DataHoraServidor().date() : QDate());
}

void TF_Nota_Faturada_Detalhe_Impressao::CheckBox_TodosClick()
{
    // Ticked or not, the box selects every invoice.
    DBGrid1->SelectAll();
}

void TF_Nota_Faturada_Detalhe_Impressao::b_bancoClick()
{
    if (Edit_Banco->CanFocus())
        Edit_Banco->SetFocus();
    const QVariant codigo = AbrePesquisaGlobal(QStringLiteral(R"(SELECT Codigo_Banco "Código", Nome "Nome"
  FROM TARVO_FIN.BANCO
 WHERE Nome LIKE :wordsearch
 ORDER BY Nome)"),
                                               1, true);
    // A null answer means no bank was chosen, and the code already in the field stays.
    if (codigo.isNull())
        return;
    Edit_Banco->SetValue(codigo.toDouble());
    // Setting the value from code does not leave the field, so the check and the name label are
    // run by hand.
    Edit_BancoExit();
}

// Empty and 0 both mean every bank and count as valid without a lookup. Any other code is looked
// up as a whole number, and a null name is taken as a bank that is not registered.
bool TF_Nota_Faturada_Detalhe_Impressao::MostraNomeBanco()
{
    const double codigo = Edit_Banco->IsEmpty() ? 0 : Edit_Banco->Value();
    if (codigo == 0) {
        Label_NomeBanco->SetCaption(QStringLiteral("<Todos>"));
        return true;
    }
    const QVariant nome = BuscaCampo(QStringLiteral("TARVO_FIN.BANCO"), QStringLiteral("Nome"),
                                     QStringLiteral("Codigo_Banco"), QString(), qint64(codigo));
    Label_NomeBanco->SetCaption(nome.toString());
    return !nome.isNull();
}

void TF_Nota_Faturada_Detalhe_Impressao::Edit_BancoExit()
{
    if (MostraNomeBanco())
        return;
    ui::MessageDlg(QStringLiteral("Banco %1 não cadastrado!").arg(qint64(Edit_Banco->Value())), ui::mtError,
                   {ui::mbOK});
    // The user has already seen the message; the exception stops whatever called this check from
    // carrying on with an unknown bank.
    throw platform::Abort();
}

void TF_Nota_Faturada_Detalhe_Impressao::ListaNotasSelecionadas()
{
    // Key 0 is emptied first, otherwise invoices from an earlier selection would be printed again.
    // With no row selected the list stays empty, and the filter in B_ImprimirClick then matches no
    // invoice.
    LimpaClausulaIn(0);
    for (int linha : DBGrid1->SelectedRows())
        InsereClausulaIn(0, ui::GridRow(Q_Nota, linha).Value(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")));
}

// Runs the invoice query again with the parameters it already has, so that the grid shows the
// titles as they stand after printing.
void TF_Nota_Faturada_Detalhe_Impressao::ReabreNotas()
{
    Q_Nota->Close();
    Q_Nota->Open();
}

// All checks come before the first write, so a refused number leaves the selection list and the
// slip query unchanged.
void TF_Nota_Faturada_Detalhe_Impressao::B_ImprimirClick()
{
    const double primeiro = Edit_PrimeiroBoleto->IsEmpty() ? 0 : Edit_PrimeiroBoleto->Value();
    const double confirmacao = Edit_ConfirmaBoleto->IsEmpty() ? 0 : Edit_ConfirmaBoleto->Value();
    if (primeiro == 0) {
        ui::MessageDlg(S("Digite o número do primeiro boleto!"), ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    // The number is typed twice because it is the start of the slip numbering. On a mismatch both
    // fields are cleared, as neither can be taken as the right one.
    if (primeiro != confirmacao) {
        ui::MessageDlg(S("Número do boleto não confere! Digite novamente!"), ui::mtWarning, {ui::mbOK});
        Edit_PrimeiroBoleto->Clear();
        Edit_ConfirmaBoleto->Clear();
        if (Edit_PrimeiroBoleto->CanFocus())
            Edit_PrimeiroBoleto->SetFocus();
        throw platform::Abort();
    }
    // For these two lines of business the number must fit in 11 digits. The format pads but never
    // cuts: 123 becomes "00000000123" and passes, while 123456789012 stays at 12 characters and is
    // refused.
    if ((RamoAtividade == QLatin1String("FRIG") || RamoAtividade == QLatin1String("SOAP")) &&
        (primeiro < 0 || db::FormatFloat(QStringLiteral("00000000000"), primeiro).size() != 11)) {
        ui::MessageDlg(S("Número de Boleto inválido!"), ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }

    ListaNotasSelecionadas();
    // The print procedure is the bank's of the last invoice listed.
    for (Q_Nota->First(); !Q_Nota->Eof(); Q_Nota->Next())
        banco = Q_Nota->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsFloat;

    // This one query serves both kinds of invoice: its text is replaced below by the one chosen at
    // construction, also when that came from Q_Impressao_Boleto_Avulsa.
    db::Query& Q = *Q_Impressao_Boleto;
    Q.Close();
    // The added text begins with "and", so the kept SQL must end inside its WHERE clause with a
    // separator after it, and must not have an ORDER BY of its own. The parameters are set after
    // this because they belong to the new text.
    Q.SQL = sql_impressao_boleto +
            QStringLiteral("and nota_saida.sequencial_nota_saida in ( SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0) ") +
            QStringLiteral(" order by titulo_receber.numero_titulo ");
    Q.ParamByName(QStringLiteral("numero_primeiro_boleto"))->Value = primeiro;
    Q.ParamByName(QStringLiteral("banco"))->Value = Edit_Banco->IsEmpty() ? 0.0 : Edit_Banco->Value();
    // An invalid QTime beside a valid date makes QDateTime use midnight, so the query receives the
    // start of the chosen day.
    Q.ParamByName(QStringLiteral("data_base"))->Value =
        DateEdit_DataBase->IsEmpty() ? QVariant() : QVariant(QDateTime(DateEdit_DataBase->Date(), QTime()));

    // The bank code taken from the invoices picks the procedure; the code in Edit_Banco only goes
    // into the query's parameter.
    const QString procedimento = BuscaCampo(QStringLiteral("TARVO_FIN.BANCO"), QStringLiteral("PROCEDURE_IMPRIME_BOLETO"),
                                            QStringLiteral("CODIGO_BANCO"), QString(), qint64(banco))
                                     .toString();
    try {
        // The query is passed prepared but not opened, followed by the printer. Both travel as
        // QObject pointers, so the procedure has to expect them in this order and cast them back.
        ChamaProcedimentoImpressao(procedimento,
                                   {QVariant::fromValue<QObject*>(&Q), QVariant::fromValue<QObject*>(RDprint)});
    } catch (const ErroCarregandoDll&) {
        ui::MessageBox(QString::fromUtf8(kMsgImpressaoBoletos), QString::fromUtf8(kTituloErroImpressao),
                       ui::MB_OK | ui::MB_ICONWARNING);
    }
    // Also reached after the warning about a library that could not be loaded. Any other exception
    // leaves the method before this, and the grid keeps its old rows.
    ReabreNotas();
}
