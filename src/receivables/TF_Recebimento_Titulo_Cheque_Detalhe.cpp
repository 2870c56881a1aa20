/*
 * Edits one cheque of a receipt's write-off, with the controls bound to the DS_Cheque_Pre data
 * source of the receipt window. FormShow prepares the row: a new cheque takes its client, cost
 * head and, if asked for, value from the staged titles, and the reader settings decide which
 * fields stay open. A cheque line arrives as a packet from the serial port or as text in DBEdit7;
 * both go through LeLinha, which spreads it over the bank, agency, account, cheque number and line
 * columns. Exit handlers look up descriptions and check dates and line length, and a failed check
 * throws Abort, which also stops Grava before the base class saves.
 */
#include "receivables/TF_Recebimento_Titulo_Cheque_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "payables/TF_ConfiguraPortaLeitor.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "receivables/BaixaRecebimento.h"
#include "receivables/LeitorCheque.h"
#include "receivables/TF_Recebimento_Titulo.h"
#include "receivables/TF_Recebimento_Titulo_Cheque.h"

// A QPointer turns null by itself when the window is destroyed, so test it before use.
QPointer<TF_Recebimento_Titulo_Cheque_Detalhe> F_Recebimento_Titulo_Cheque_Detalhe;

namespace {

void poe(db::Query& q, const char* campo, const QVariant& valor)
{
    receivables::PoeValor(q.FieldByName(QLatin1String(campo)), valor);
}

// The text has accents and is held as UTF-8 bytes, so it has to become a QString through fromUtf8;
// reading it as Latin-1, as is done for the column names, would garble it.
const char* const kMensagemVencimento = "Data de vencimento não pode ser menor que a data atual!";

} // namespace

// Builds the controls in code and wires their handlers. The data source is picked up once, here,
// so the receipt window has to exist before this one is built; otherwise the bound controls get a
// null source.
TF_Recebimento_Titulo_Cheque_Detalhe::TF_Recebimento_Titulo_Cheque_Detalhe(QWidget* owner)
    : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Cheque_Detalhe"));
    SetCaption(QStringLiteral("Detalhe Recebimento Cheque"));
    resize(600, 400);
    db::DataSource* fonte = F_Recebimento_Titulo ? F_Recebimento_Titulo->DS_Cheque_Pre : nullptr;
    const auto rotulo = [this](const char* nome, const QString& texto, int x, int y, int w) {
        auto* l = new ui::Label(this, QLatin1String(nome), texto);
        l->SetBounds(x, y, w, 15);
        return l;
    };
    const auto edita = [this, fonte](const char* nome, const char* campo, int x, int y, int w) {
        auto* e = new ui::DBEdit(this, QLatin1String(nome), fonte, QLatin1String(campo));
        e->SetBounds(x, y, w, 22);
        return e;
    };
    // The text sits 3 pixels below the y it is given, so that it lines up with an edit box placed
    // at the same y: DBText_Banco, given 62 like DBEdit1, is drawn at 65.
    const auto texto = [this, fonte](const char* nome, const char* campo, int x, int y, int w) {
        auto* t = new ui::DBText(this, QLatin1String(nome), fonte, QLatin1String(campo));
        t->SetBounds(x, y + 3, w, 18);
        t->setStyleSheet(QStringLiteral("font-weight: bold"));
        return t;
    };
    const auto pesquisa = [this](const char* nome, int x, int y) {
        auto* b = new ui::SpeedButton(this, QLatin1String(nome), QStringLiteral("..."));
        b->SetBounds(x, y, 22, 22);
        return b;
    };

    Label_Banco = rotulo("Label_Banco", QStringLiteral("Banco"), 8, 46, 60);
    DBEdit1 = edita("DBEdit1", "CODIGO_BANCO", 8, 62, 60);
    DBEdit1->SetMaxLength(5);
    b_banco = pesquisa("b_banco", 70, 62);
    DBText_Banco = texto("DBText_Banco", "BANCO", 98, 62, 300);
    Label_Agencia = rotulo("Label_Agencia", QStringLiteral("Agência"), 8, 90, 80);
    DBEdit2 = edita("DBEdit2", "CODIGO_AGENCIA", 8, 106, 80);
    DBEdit2->SetMaxLength(10);
    Label_Conta = rotulo("Label_Conta", QStringLiteral("Conta"), 98, 90, 120);
    DBEdit3 = edita("DBEdit3", "NUMERO_CONTA", 98, 106, 120);
    DBEdit3->SetMaxLength(20);
    Label_Cheque = rotulo("Label_Cheque", QStringLiteral("Cheque"), 228, 90, 120);
    DBEdit4 = edita("DBEdit4", "NUMERO_CHEQUE", 228, 106, 120);
    DBEdit4->SetMaxLength(20);

    Label_Cliente = rotulo("Label_Cliente", QStringLiteral("Cliente"), 8, 136, 80);
    DBText_Cliente = texto("DBText_Cliente", "CODIGO_CLIENTE", 8, 150, 80);
    // A plain label, because the client's name comes from a lookup made in FormShow and not from a
    // bound column. Its y of 153 is the 150 of DBText_Cliente plus the 3 pixels that texto adds.
    Label_NomeCliente = rotulo("Label_NomeCliente", QString(), 98, 153, 490);
    Label_Empenho = rotulo("Label_Empenho", QStringLiteral("Empenho"), 8, 176, 100);
    DBText_Empenho = texto("DBText_Empenho", "CODIGO_EMPENHO", 8, 190, 80);
    DBText_DescricaoEmpenho = texto("DBText_DescricaoEmpenho", "EMPENHO", 98, 190, 490);
    DBText_DescricaoEmpenho->setStyleSheet(QString());

    Label_Portador = rotulo("Label_Portador", QStringLiteral("Portador"), 8, 218, 100);
    DBEdit5 = edita("DBEdit5", "PORTADOR", 8, 234, 340);
    DBEdit5->SetMaxLength(100);
    Label_Especie = rotulo("Label_Especie", QStringLiteral("Espécie"), 358, 218, 80);
    DBEdit6 = edita("DBEdit6", "CODIGO_ESPECIE", 358, 234, 60);
    B_Especie = pesquisa("B_Especie", 420, 234);
    DBText_Especie = texto("DBText_Especie", "DESCRICAO_ESPECIE", 446, 234, 146);
    DBText_Especie->setStyleSheet(QString());

    Label_CodigoBarra = rotulo("Label_CodigoBarra", QStringLiteral("Código Barra"), 8, 262, 120);
    DBEdit7 = edita("DBEdit7", "CODIGO_BARRA", 8, 278, 300);
    // Room for the line as the reader or the typist sends it, separators included.
    DBEdit7->SetMaxLength(40);
    B_CodigoBarra = new ui::SpeedButton(this, QStringLiteral("B_CodigoBarra"), QStringLiteral("Código Barra"),
                                        QStringLiteral("Digitar a linha do cheque"));
    B_CodigoBarra->SetBounds(312, 278, 100, 22);

    Label_VencimentoOriginal =
        rotulo("Label_VencimentoOriginal", QStringLiteral("Vencimento Original"), 8, 306, 130);
    DBDateEdit1 =
        new ui::DBDateEdit(this, QStringLiteral("DBDateEdit1"), fonte, QStringLiteral("VENCIMENTO_ORIGINAL"));
    DBDateEdit1->SetBounds(8, 322, 110, 22);
    Label_Vencimento = rotulo("Label_Vencimento", QStringLiteral("Vencimento"), 148, 306, 110);
    DBDateEdit2 =
        new ui::DBDateEdit(this, QStringLiteral("DBDateEdit2"), fonte, QStringLiteral("VENCIMENTO"));
    DBDateEdit2->SetBounds(148, 322, 110, 22);
    Label_Valor = rotulo("Label_Valor", QStringLiteral("Valor"), 288, 306, 110);
    DBEdit8 = edita("DBEdit8", "VALOR", 288, 322, 120);
    DBEdit8->setAlignment(Qt::AlignRight);

    B_Porta = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Porta"), QStringLiteral("Configurar"),
                                  QStringLiteral("Configurar a porta do leitor de cheques"));
    ComLed1 = new ui::Label(ToolBar1, QStringLiteral("ComLed1"));
    ComLed1->setFixedSize(16, 16);
    ToolBar1->AddControl(ComLed1);
    // Sets the light to off before the port exists; from then on OnOpenChange drives it. ComLed1
    // must already have been created, since MostraLuz uses it without a test.
    MostraLuz(false);

    // The port is only prepared here with default settings and is not opened; ConfiguraLeitor
    // opens it when the station's reader type asks for it. The window owns it, so it is destroyed
    // along with the window.
    ComPort1 = new sys::SerialPort(this);
    ComPort1->setObjectName(QStringLiteral("ComPort1"));
    ComPort1->setSettings(receivables::PortaLeitorPadrao());
    ComPort1->setStartString(receivables::InicioPacoteCheque());
    ComPort1->setStopString(receivables::FimPacoteCheque());
    ComPort1->OnPacket = [this](const QString& pacote) { ComDataPacket1Packet(pacote); };
    ComPort1->OnOpenChange = [this](bool aberto) { MostraLuz(aberto); };

    DBEdit1->OnExit = [this] { DBEdit1Exit(); };
    DBEdit6->OnExit = [this] { DBEdit6Exit(); };
    DBEdit7->OnExit = [this] { DBEdit7Exit(); };
    DBDateEdit1->OnExit = [this] { DBDateEdit1Exit(); };
    DBDateEdit2->OnExit = [this] { DBDateEdit2Exit(); };
    b_banco->OnClick = [this] { b_bancoClick(); };
    B_Especie->OnClick = [this] { B_EspecieClick(); };
    B_CodigoBarra->OnClick = [this] { B_CodigoBarraClick(); };
    B_Porta->OnClick = [this] { B_PortaClick(); };
    TeclaPesquisa(DBEdit1, b_banco, true);
    TeclaPesquisa(DBEdit6, B_Especie, true);
}

TF_Recebimento_Titulo_Cheque_Detalhe::~TF_Recebimento_Titulo_Cheque_Detalhe() = default;

// Null when the cheque window does not exist; the callers test for this and then skip what
// concerns that window.
TF_Recebimento_Titulo_Cheque* TF_Recebimento_Titulo_Cheque_Detalhe::Cheque() const
{
    return F_Recebimento_Titulo_Cheque.data();
}

// Reaches the cheque row through DBEdit1's data link, so the code works on the same dataset the
// controls show. A closed dataset is reported as null too, which lets callers make one test before
// they touch a field.
db::Query* TF_Recebimento_Titulo_Cheque_Detalhe::Linha() const
{
    db::Query* q = DBEdit1->DataLink.DataSet();
    return q && q->Active() ? q : nullptr;
}

bool TF_Recebimento_Titulo_Cheque_Detalhe::Inserindo() const
{
    const db::Query* q = Linha();
    return q && q->State() == db::DataSetState::Insert;
}

void TF_Recebimento_Titulo_Cheque_Detalhe::MostraLuz(bool aceso)
{
    ComLed1->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid #404040; border-radius: 8px")
            .arg(aceso ? QStringLiteral("#20c020") : QStringLiteral("#606060")));
    ComLed1->SetHint(aceso ? QStringLiteral("Leitor Ativado") : QStringLiteral("Leitor Desativado"));
}

// With a reader in use, bank, agency, account and cheque number come from the line read, so their
// fields and the bank search are closed to typing. DBEdit7 is left out because its state depends
// on the type of reader.
void TF_Recebimento_Titulo_Cheque_Detalhe::TravaCamposLeitor(bool leitor)
{
    for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4})
        EdicaoAberta(e, !leitor);
    b_banco->SetEnabled(!leitor);
}

// Runs in numbered steps whose order matters: the row is filled before its descriptions are looked
// up, and the limit on new cheques is tested before the reader is set up, so a refused cheque
// never opens the port.
void TF_Recebimento_Titulo_Cheque_Detalhe::FormShow()
{
    // 1
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
    // 2
    Label_Empenho->SetCaption(BuscaValorConfig(QStringLiteral("plano_contas_unificado")).toInt() != 0
                                  ? QStringLiteral("Conta Contábil")
                                  : QStringLiteral("Empenho"));
    TF_Recebimento_Titulo_Cheque* cheque = Cheque();
    db::Query* c = Linha();
    db::Query* w = F_Recebimento_Titulo ? F_Recebimento_Titulo->Q_Recebimento_Titulo : nullptr;
    const bool temTitulo = w && w->Active() && !w->IsEmpty();
    const bool editando =
        c && (c->State() == db::DataSetState::Insert || c->State() == db::DataSetState::Edit);
    // A typing reader sends the line with its separators, longer than the 30 digits stored: the
    // field takes it whole and leaving it cleans it.
    if (db::Field* linha = c ? c->FindField(QStringLiteral("CODIGO_BARRA")) : nullptr;
        linha && !linha->OnSetText)
        linha->OnSetText = [](db::Field& campo, const QString& texto) {
            // Stores the text as it comes, with an empty text becoming null. The handler captures
            // nothing, so it can stay on the field after this window is gone, and the test above
            // keeps a handler that is already set.
            campo.Value = texto.isEmpty() ? QVariant() : QVariant(texto);
        };
    // 3
    if (cheque && cheque->operacao == u"N" && editando && temTitulo) {
        // Client and cost head are taken from the title row that is current at this moment. They
        // must be in place before step 4, which reads these two columns back to find their
        // descriptions.
        poe(*c, "CODIGO_CLIENTE", w->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value());
        poe(*c, "CODIGO_EMPENHO", w->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value());
        poe(*c, "NUMERO_COBRANCA", 0);
        // The proposed value is the total of VALOR_LIQUIDO over the staged titles: for titles of
        // 100.00 and 250.00 the cheque starts at 350.00. With mostra_valor off, VALOR is left as
        // it was.
        if (mostra_valor)
            poe(*c, "VALOR", receivables::SomaColuna(*w, "VALOR_LIQUIDO"));
    }
    // 4
    if (c) {
        const QVariant empenho = BuscaCampo(QStringLiteral("TARVO_GER.Empenho"), QStringLiteral("descricao"),
                                            QStringLiteral("codigo_empenho"), QString(),
                                            c->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value());
        // The row takes values only while it is in Insert or Edit. When it is merely being
        // browsed, the lookups still run, but just the client label is refreshed.
        if (editando)
            poe(*c, "EMPENHO", empenho);
        const QVariant cliente =
            BuscaCampo(QStringLiteral("TARVO_FIN.Cliente"), QStringLiteral("razao_social"),
                       QStringLiteral("codigo_cliente"), QString(),
                       c->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value());
        Label_NomeCliente->SetCaption(cliente.toString());
        // The cheque list shows the drawer of a cheque not yet read back from the database.
        if (editando && c->FieldByName(QStringLiteral("CLIENTE"))->IsNull())
            poe(*c, "CLIENTE", cliente);
    }
    // 5: one title may be paid by several cheques, several titles by one cheque only.
    const int titulos = w && w->Active() ? w->RecordCount() : 0;
    // Without a cheque window new cheques are allowed; with one, they need its operacao_cheque to
    // be "N".
    const bool novoPermitido = !cheque || cheque->operacao_cheque == u"N";
    // One title with three cheques passes by the first test, and three titles with no cheque yet
    // pass by the second. Three titles with one cheque already counted fail both: a row being
    // inserted is then dropped and the window closed, while an existing row can still be opened
    // with the New commands disabled.
    if (titulos < 2 || (F_Recebimento_Titulo && F_Recebimento_Titulo->v_total_cheques_inserido < 1)) {
        if (cheque)
            cheque->SpeedButton1->SetEnabled(novoPermitido);
        B_Novo->SetEnabled(novoPermitido);
        Novo1->SetEnabled(novoPermitido);
    } else if (c && c->State() == db::DataSetState::Insert) {
        // The started row is cancelled before the window closes, so no half-filled cheque stays in
        // the list. The return skips the reader set-up, which a closing window does not need.
        c->Cancel();
        c->CancelUpdates();
        if (cheque)
            cheque->SpeedButton1->SetEnabled(false);
        Close();
        return;
    } else {
        B_Novo->SetEnabled(false);
        Novo1->SetEnabled(false);
    }
    // 6: the cheque window holds the unit of work these cheques are written in.
    // 7
    utiliza_leitor_cheque = BuscaValorConfig(QStringLiteral("utiliza_leitor_cheque")).toInt();
    // Without a reader the roles are reversed: bank, agency, account and cheque number are typed,
    // and the line field is closed along with its button. The return leaves the port unopened and
    // the focus where the base class put it.
    if (utiliza_leitor_cheque != 1) {
        B_Porta->SetVisible(false);
        ComLed1->SetVisible(false);
        TravaCamposLeitor(false);
        EdicaoAberta(DBEdit7, false);
        B_CodigoBarra->SetEnabled(false);
        return;
    }
    // 8
    try {
        B_Porta->SetVisible(true);
        ComLed1->SetVisible(true);
        TravaCamposLeitor(true);
        // Must come before Tipo_Leitor is tested, since it loads that value. Type "L" opens the
        // line field straight away and disables the button; with other types the field stays
        // closed until the button opens it.
        ConfiguraLeitor();
        const bool digitado = Tipo_Leitor == u"L";
        EdicaoAberta(DBEdit7, digitado);
        B_CodigoBarra->SetEnabled(!digitado);
    } catch (...) {
        // If the set-up fails, the line field is left open so that the cheque line can still be
        // typed.
        B_CodigoBarra->SetEnabled(false);
        EdicaoAberta(DBEdit7, true);
    }
    // 9
    try {
        FocaSePuder(DBEdit7);
    } catch (const platform::Abort&) {
        // The field left has said why it keeps the focus.
    }
}

// Looks up the reader's parameters by company and by the station name in upper case. Without a row
// Tipo_Leitor becomes empty, and only type "S" goes on to open the port. A failure ends in a
// message instead of reaching FormShow; if it was the port that would not open, Tipo_Leitor is
// already "S", so the button still allows typing the line.
void TF_Recebimento_Titulo_Cheque_Detalhe::ConfiguraLeitor()
{
    try {
        auto p = ConsultaComParametros(
            QStringLiteral("SELECT /*PRG #6018 */ * FROM tarvo_pcp.parametro_balanca "
                           "WHERE codigo_empresa = :codigo_empresa AND estacao = :estacao"),
            {{QStringLiteral("codigo_empresa"), RetornaEmpresa()},
             {QStringLiteral("estacao"), RetornaNomeEstacao().toUpper()}});
        const auto coluna = [&](const char* nome) { return p->FieldByName(QLatin1String(nome))->Value(); };
        Tipo_Leitor = p->IsEmpty() ? QString() : coluna("TIPO_LEITOR").toString();
        if (p->IsEmpty() || Tipo_Leitor != u"S")
            return;
        // The window may be shown again with the port still open from the last time, so it is
        // closed before the settings and packet marks are replaced, and then opened anew.
        ComPort1->close();
        ComPort1->setSettings(receivables::ConfiguracaoLeitor(leitor::ParametrosDaLinha(*p), ComPort1->settings()));
        ComPort1->setStartString(receivables::InicioPacoteCheque());
        ComPort1->setStopString(receivables::FimPacoteCheque());
        if (!ComPort1->open())
            throw platform::Exception(ComPort1->errorString());
    } catch (...) {
        ui::MessageDlg(
            QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\nVerifique as suas "
                           "configurações no cadastro de parâmetros ou no botão \"Leitor\" desta Tela!"),
            ui::mtError, {ui::mbOK});
    }
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_PortaClick()
{
    // The settings chosen last as long as the window; a port that will not open is left closed.
    ReconfiguraPortaLeitor(this, *ComPort1);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::ComDataPacket1Packet(const QString& pacote)
{
    // A cheque read while another window is in front is not this cheque's.
    if (!isVisible() || !isActiveWindow())
        return;
    LeLinha(pacote);
    try {
        // After a reading the next thing to enter is the due date, so the focus moves there. A
        // failure to move it is ignored, because the cheque's fields are already filled by then.
        if (DBDateEdit1->isEnabled() && DBDateEdit1->isVisible())
            FocaSePuder(DBDateEdit1);
    } catch (const platform::Abort&) {
        // The field left has said why it keeps the focus.
    } catch (const platform::Exception&) {
    }
}

// Parses the whole line before writing any column, so a line that cannot be parsed leaves the row
// as it was. Errors end in a message and are not passed on; a caller that needs to know whether
// the line is acceptable checks the column afterwards, as DBEdit7Exit does with
// VerificaCodigoBarra.
void TF_Recebimento_Titulo_Cheque_Detalhe::LeLinha(const QString& pacote)
{
    try {
        db::Query* c = Linha();
        if (!c)
            throw platform::Exception(QStringLiteral("Nenhum cheque em edição."));
        const receivables::CamposCheque campos = receivables::LeLinhaCmc7(pacote);
        const auto poeTexto = [c](const char* campo, const QString& valor) {
            c->FieldByName(QLatin1String(campo))->Value = valor;
        };
        poeTexto("CODIGO_BANCO", campos.banco);
        // The bank's name is looked up by the CODIGO_BANCO just written, so this call has to
        // follow it. It is made by hand because writing the column does not take the focus through
        // DBEdit1.
        DBEdit1Exit();
        poeTexto("CODIGO_AGENCIA", campos.agencia);
        poeTexto("NUMERO_CHEQUE", campos.cheque);
        poeTexto("NUMERO_CONTA", campos.conta);
        poeTexto("CODIGO_BARRA", campos.codigoBarra);
    } catch (...) {
        ui::MessageDlg(QStringLiteral("Erro na leitura do cheque!"), ui::mtError, {ui::mbOK});
    }
}

// The order matters: LeLinha first replaces the typed text, separators included, with the cleaned
// line, and only then is the length checked. A read-only field is not parsed again, since its line
// did not come from typing. If the check aborts, the last step is not reached and the field stays
// open for correction; otherwise a field opened by the button is closed again.
void TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit7Exit()
{
    db::Query* c = Linha();
    if (!c)
        return;
    // 1
    if (utiliza_leitor_cheque == 1 && !DBEdit7->ReadOnly())
        LeLinha(c->FieldByName(QStringLiteral("CODIGO_BARRA"))->AsString());
    // 2
    VerificaCodigoBarra();
    // 3
    if (B_CodigoBarra->Enabled())
        EdicaoAberta(DBEdit7, false);
}

// Applies only to a row being inserted. An empty line is accepted, as is one of exactly 30
// characters; 29 or 31 give the message, return the focus to DBEdit7 and throw Abort, so that
// whatever called this goes no further.
void TF_Recebimento_Titulo_Cheque_Detalhe::VerificaCodigoBarra()
{
    db::Query* c = Linha();
    if (!c || !Inserindo())
        return;
    const QString linha = c->FieldByName(QStringLiteral("CODIGO_BARRA"))->AsString();
    if (linha.isEmpty() || linha.size() == 30)
        return;
    ui::MessageDlg(QStringLiteral("Quantidade de caracteres inválida para o código de barras !"), ui::mtError,
                   {ui::mbOK});
    FocaSePuder(DBEdit7);
    throw platform::Abort();
}

// Opens the line field for one entry; DBEdit7Exit closes it again once the line is accepted.
void TF_Recebimento_Titulo_Cheque_Detalhe::B_CodigoBarraClick()
{
    if (!B_CodigoBarra->Enabled())
        return;
    EdicaoAberta(DBEdit7, true);
    FocaSePuder(DBEdit7);
}

// Refreshes the bank's name from its code. A row in Browse is left alone, because it takes no
// values; this is why b_bancoClick calls Edit first.
void TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit1Exit()
{
    db::Query* c = Linha();
    if (!c || c->State() == db::DataSetState::Browse)
        return;
    poe(*c, "BANCO",
        BuscaCampo(QStringLiteral("TARVO_FIN.BANCO"), QStringLiteral("nome"), QStringLiteral("codigo_banco"),
                   QString(), c->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value()));
}

void TF_Recebimento_Titulo_Cheque_Detalhe::b_bancoClick()
{
    if (!b_banco->Enabled())
        return;
    const QVariant banco =
        AbrePesquisaGlobal(QStringLiteral(R"(SELECT /*PRG #5175*/ nome "Banco", codigo_banco "Código"
  FROM TARVO_FIN.Banco
 WHERE nome like :wordsearch)"),
                           2, true);
    db::Query* c = Linha();
    if (banco.isNull() || !c)
        return;
    // A browsed row has to enter Edit before the code is written, and DBEdit1Exit would otherwise
    // return without refreshing the name. A null result from the search has already left, so
    // backing out does not put the row into Edit.
    if (c->State() == db::DataSetState::Browse)
        c->Edit();
    c->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value = banco.toString();
    DBEdit1Exit();
    FocaSePuder(DBEdit1);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_EspecieClick()
{
    if (!B_Especie->Enabled())
        return;
    const QVariant especie = AbrePesquisaGlobal(
        QStringLiteral(R"(SELECT /*PRG #5176*/ descricao "Descrição", Codigo_especie "Código"
  FROM tarvo_fin.especie_titulo
 ORDER BY descricao)"),
        2, false);
    db::Query* c = Linha();
    if (especie.isNull() || !c)
        return;
    // As with the bank, the row must be in Edit both for this write and for DBEdit6Exit to look up
    // the description.
    if (c->State() == db::DataSetState::Browse)
        c->Edit();
    c->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->Value = especie;
    DBEdit6Exit();
}

void TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit6Exit()
{
    db::Query* c = Linha();
    if (!c || c->State() == db::DataSetState::Browse)
        return;
    poe(*c, "DESCRICAO_ESPECIE",
        BuscaCampo(QStringLiteral("tarvo_fin.especie_titulo"), QStringLiteral("Descricao"),
                   QStringLiteral("Codigo_Especie"), QString(),
                   c->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->Value()));
}

// Refuses a date earlier than today: on the 10th, the 9th is refused and the 10th accepted. An
// empty or invalid date passes. A refusal returns the focus to the field and throws Abort, so the
// caller's remaining steps do not run.
void TF_Recebimento_Titulo_Cheque_Detalhe::VerificaVencimento(ui::DBDateEdit* campo)
{
    const QDate data = campo->IsEmpty() ? QDate() : campo->Date();
    if (!data.isValid() || data >= QDate::currentDate())
        return;
    ui::MessageDlg(QString::fromUtf8(kMensagemVencimento), ui::mtError, {ui::mbOK});
    FocaSePuder(campo);
    throw platform::Abort();
}

// On a new cheque the original due date is copied to the due date, but only after it has passed
// the check. The copy is repeated whenever this handler runs during the insert, so VENCIMENTO
// follows VENCIMENTO_ORIGINAL again; on an existing cheque the two dates stay independent.
void TF_Recebimento_Titulo_Cheque_Detalhe::DBDateEdit1Exit()
{
    db::Query* c = Linha();
    if (!c || !Inserindo())
        return;
    VerificaVencimento(DBDateEdit1);
    poe(*c, "VENCIMENTO", c->FieldByName(QStringLiteral("VENCIMENTO_ORIGINAL"))->Value());
}

void TF_Recebimento_Titulo_Cheque_Detalhe::DBDateEdit2Exit()
{
    VerificaVencimento(DBDateEdit2);
}

// The checks come before the base class saves, because an Abort thrown by one of them is what
// prevents the write.
void TF_Recebimento_Titulo_Cheque_Detalhe::Grava()
{
    // The line read by the reader is checked as a typed one: a misread line is never stored.
    ExecutaOnExit();
    VerificaCodigoBarra();
    TF_DetailGrid2::Grava();
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_GravaClick()
{
    TF_DetailGrid2::B_GravaClick();
    // Cleared after the base handler returns; if that handler throws, the client's name stays on
    // screen with the cheque still being edited.
    Label_NomeCliente->SetCaption(QString());
}

// The mark "N" is set before the base handler runs, because FormShow fills client, cost head and
// value only when it finds that mark. After a cheque was modified it would still be "A".
void TF_Recebimento_Titulo_Cheque_Detalhe::B_NovoClick()
{
    // The next cheque is a new one from the start: it takes the title's client and cost head.
    if (TF_Recebimento_Titulo_Cheque* cheque = Cheque())
        cheque->operacao = QStringLiteral("N");
    Label_NomeCliente->SetCaption(QString());
    TF_DetailGrid2::B_NovoClick();
}
