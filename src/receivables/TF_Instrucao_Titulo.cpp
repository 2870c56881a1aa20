// The instruction window: the instruction and species choice, the title searches, the list of
// instructions and its confirmation, and what a goods return changes in each step.
#include "receivables/TF_Instrucao_Titulo.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/RotinasTexto.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Instrucao_Titulo_Detalhe.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

QPointer<TF_Instrucao_Titulo> F_Instrucao_Titulo;

namespace receivables {

namespace {

// Key of TARVO.CLAUSULA_IN with the titles already listed, kept out of the title list.
constexpr int kTitulosListados = 40;
// Keys the searches of "Pesquisar e Incluir" gather, and the titles a return has instructed.
constexpr int kPesquisarIncluir = 0;
// B_ConfirmarClick writes this key as the literal "CHAVE = 5" in its SQL, and
// B_PesquisarIncluirClick does the same with "CHAVE = 0" for kPesquisarIncluir. A change of either
// constant must be made in those texts too.
constexpr int kTitulosDevolucao = 5;

const QString kMarcaOrdemTitulo = QStringLiteral("/* Clausula ORDER BY T */");

} // namespace

// Gives the name of the finance parameter column that holds the instruction code for a return;
// InstrucaoDevolucao looks that name up in Q_Parametros_Financeiro, so each one must be in that
// query's select. Type 1 with parcialIntegral 1 and a species that is not electronic gives
// "instrucao_integral_deposito". A type without a column, such as 3, gives an empty text.
QString ColunaInstrucaoDevolucao(bool eletronica, const ContextoDevolucao& d)
{
    const int tipo = d.tipoDevolucao;
    // Tested before the general case for types 0 and 1, so a type 0 return gets past this point
    // only when comEnvio is false.
    if (tipo == 6 || (tipo == 0 && d.comEnvio))
        return eletronica ? QStringLiteral("classificacao_com_envio") : QStringLiteral("classificacao_sem_envio");
    if (tipo == 0 || tipo == 1) {
        if (d.parcialIntegral == 1)
            return eletronica ? QStringLiteral("codigo_instrucao_integral")
                              : QStringLiteral("instrucao_integral_deposito");
        return eletronica ? QStringLiteral("codigo_instrucao_parcial") : QStringLiteral("instrucao_parcial_deposito");
    }
    if (tipo == 8)
        return eletronica ? QStringLiteral("devolucao_outra_venda_c_envio")
                          : QStringLiteral("devolucao_outra_venda_s_envio");
    return QString();
}

// Works out the amount, as text, that a return writes in the complement of the instruction.
// Composition "O" is settled first, then returns whose orders are not grouped, and grouped ones
// last.
QString ComplementoDevolucao(const ContextoDevolucao& d, double valor, double abatimento, double valorAberto)
{
    auto texto = [](double v) { return db::FormatFloat(QStringLiteral("###,###,##0.00"), v); };
    if (d.composicao == QLatin1String("O")) {
        // Cents truncated after adding 0.0001, plus a cent when the next digit is 5 or more,
        // counted on the value's decimal form: 10.005 gives 10.01.
        const double base = ArredondaCasas(std::fabs(d.descontoSobrepreco), 4);
        // The added 1 is the 0.0001 in units of the fourth decimal. It lifts 10.0049 to 100050,
        // whose third decimal is 5, so the result is 10.01; 10.0048 becomes 100049, whose third
        // decimal is 4, and stays at 10.00.
        const qint64 decimos = std::llround(base * 10000) + 1;
        qint64 centavos = decimos / 100;
        if ((decimos / 10) % 10 >= 5)
            ++centavos;
        // The rounding works on the absolute value and the sign is put back here, so -10.005 gives
        // -10.01, the mirror of the positive case.
        return texto((d.descontoSobrepreco < 0 ? -1 : 1) * double(centavos) / 100);
    }
    if (d.pedidosAgrupados != 1) {
        // The discount plus the ICMS ST is limited to what is still open on the title: 80 and 20
        // against an open value of 70 give 70, and against 150 they give 100.
        if (d.parcialIntegral == 1 || d.tipoDevolucao == 3 || d.tipoDevolucao == 6) {
            const double desconto = d.totalDesconto2 + d.totalValorIcmsSt;
            return texto(valorAberto >= desconto ? desconto : valorAberto);
        }
        return texto(d.totalGeral);
    }
    // The discount may not go beyond what the rebate leaves of the title: a value of 100, a rebate
    // of 10 and a discount of 95 give 90, since 100 is less than 105. A discount of 50 is written
    // in full.
    if (valor < d.totalDesconto + abatimento)
        return texto(valor - abatimento);
    return texto(d.totalDesconto);
}

// The first sort wraps the statement in an outer SELECT and adds the marker. Later ones cut the
// text at the marker and write a new ORDER BY, so repeated clicks neither nest the statement nor
// pile up sorts. The column is quoted because the aliases, such as "Numero", are in mixed case.
QString SQLOrdenadoTitulo(const QString& sql, const QString& coluna)
{
    const qsizetype marca = sql.indexOf(kMarcaOrdemTitulo);
    const QString base =
        marca >= 0 ? sql.left(marca) : QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") X\n");
    return base + kMarcaOrdemTitulo + QStringLiteral("\nORDER BY ") + EntreAspas(coluna);
}

EncargosEspecie EncargosDaEspecie(const QString& calculoMora, const QString& calculoMulta, double valor,
                                  double percentualMoraDiaria, double multa)
{
    EncargosEspecie e;
    e.moraDiaria = calculoMora.toUpper() == QLatin1String("METODO_C") ? percentualMoraDiaria
                                                                       : valor * percentualMoraDiaria / 100;
    e.multa = calculoMulta.toUpper() == QLatin1String("METODO_C") ? valor * multa / 100 : multa;
    return e;
}

} // namespace receivables

using receivables::kMarcaOrdemTitulo;
using receivables::kPesquisarIncluir;
using receivables::kTitulosDevolucao;
using receivables::kTitulosListados;

namespace {

// Ends inside its WHERE clause so that further conditions can be added with AND, as the
// constructor does for the date ranges. A company of 0 makes DECODE compare the column with
// itself, which turns the filter off. The quoted aliases are the names the grid, PreencheLinha and
// the outer filters use.
const char* const kSqlTitulo = R"(SELECT /*PRG #4051*/ T.SEQUENCIAL_TITULO_RECEBER "Chave",
       T.NUMERO_TITULO "Numero",
       T.CODIGO_EMPRESA "Codigo Empresa",
       T.CODIGO_ESPECIE "Especie",
       T.DESCRICAO_TITULO "Favorecido",
       T.DATA_VENCIMENTO "Vencimento",
       T.VALOR "Valor",
       T.CODIGO_CLIENTE "Codigo Cliente",
       T.DATA_EMISSAO "Data Emissão",
       T.ORIGEM "Origem",
       T.CODIGO_BANCO "Codigo Banco",
       T.ABATIMENTO,
       T.NUMERO_TITULO_BANCO,
       T.SEQUENCIAL_BORDERO "Borderô",
       TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO
  FROM TARVO_FIN.V_TITULO_RECEBER T
 WHERE T.DATA_BAIXA IS NULL
   AND T.CODIGO_EMPRESA = DECODE(:empresa, 0, T.CODIGO_EMPRESA, :empresa)
   AND T.CODIGO_EMPRESA_LOCAL = DECODE(:codigo_empresa_local, 0, T.CODIGO_EMPRESA_LOCAL, :codigo_empresa_local))";

// Has the same aliases as kSqlTitulo, so the grid and PreencheLinha work on either result.
// DISTINCT is needed because a title can reach several orders and loads through the joins. Titles
// that already have an instruction with GERA_REMESSA = 1 are left out. MontaPesquisa adds its
// species filter on the alias E, so that alias has to stay.
const char* const kSqlPastasFechadas = R"(SELECT DISTINCT /*PRG #4051*/ T.SEQUENCIAL_TITULO_RECEBER "Chave",
       T.NUMERO_TITULO "Numero",
       T.CODIGO_EMPRESA "Codigo Empresa",
       E.CODIGO_ESPECIE "Especie",
       SUBSTR(TARVO_FIN.DESCRICAO_TITULO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER), 0, 40) "Favorecido",
       T.DATA_VENCIMENTO "Vencimento",
       T.VALOR "Valor",
       T.CODIGO_CLIENTE "Codigo Cliente",
       T.DATA_EMISSAO "Data Emissão",
       T.ORIGEM "Origem",
       T.CODIGO_BANCO "Codigo Banco",
       T.ABATIMENTO,
       T.NUMERO_TITULO_BANCO,
       T.SEQUENCIAL_BORDERO "Borderô",
       TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO
  FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
  JOIN TARVO_VEN.ITEM_ROMANEIO IR ON IR.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO
  JOIN TARVO_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = IR.SEQUENCIAL_ROMANEIO
  JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
 WHERE T.DATA_BAIXA IS NULL
   AND RO.DATA_BAIXA IS NOT NULL
   AND E.REMESSA_BANCARIA = 1
   AND EC.TIPO = 'CO'
   AND T.CODIGO_EMPRESA = DECODE(:empresa, 0, T.CODIGO_EMPRESA, :empresa)
   AND T.CODIGO_EMPRESA_LOCAL = DECODE(:codigo_empresa_local, 0, T.CODIGO_EMPRESA_LOCAL, :codigo_empresa_local)
   AND NOT EXISTS (SELECT 1
                     FROM TARVO_FIN.INSTRUCAO_TITULO I
                     JOIN TARVO_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA
                    WHERE I.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                      AND IC.GERA_REMESSA = 1))";

// The user is Oracle's uid, the number of the database session's user, and not the USUARIO column
// of the list in memory.
const char* const kSqlInsereInstrucao =
    "INSERT INTO TARVO_FIN.Instrucao_Titulo(sequencial_instrucao_receber, codigo_instrucao_cobranca, "
    "sequencial_titulo_receber, data, usuario, complemento, observacao, seq_conta_corrente) VALUES ( "
    ":sequencial_instrucao_receber, :codigo_instrucao, :sequencial_titulo_receber, :data, uid, :complemento, "
    ":observacao, :seq_conta_corrente )";

// FormShow selects the first entry, and the chosen text itself goes on to MontaPredicado and
// OperadorPesquisa. MontaPesquisa also compares with "Contendo", so these words are part of the
// search logic and not only captions.
const QString kOperadores[] = {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                               QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
                               QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};

const QString kAtencao = QStringLiteral(".:: Atenção ::.");

// Takes a null control as well, so callers may pass an optional one, and skips a control that
// cannot take the focus at that moment.
void foca(ui::ControlBase* c)
{
    if (c && c->CanFocus())
        c->SetFocus();
}

// Ends the running action: it shows the message, moves the focus after the dialog has closed and
// throws Abort. LeInstrucao relies on it not returning, because it reads the query's fields right
// after the check.
[[noreturn]] void recusa(const QString& texto, ui::MsgDlgType tipo, ui::ControlBase* foco = nullptr)
{
    ui::MessageDlg(texto, tipo, {ui::mbOK});
    foca(foco);
    throw platform::Abort();
}

// Unlike recusa this only informs and then returns, so the caller has to stop by itself.
void aviso(const QString& texto, int icone)
{
    ui::MessageBox(texto, kAtencao, ui::MB_OK | icone);
}

QString naoPermitida(const QString& descricao)
{
    return QStringLiteral("Operação não permitida! Usuário: \"") + RetornaUsuario() +
           QStringLiteral("\", não tem permissão na instrução de cobrança: \"") + descricao +
           QStringLiteral("\".  Por favor, verifique");
}

// A code typed in a field, as a number; null when it is none.
QVariant codigoDigitado(const QString& texto)
{
    // "12" and " 12 " give 12; "12a" and an empty text give null. Callers that need a value for a
    // query bind -1 in place of the null.
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// Without a width, the label gets 12 pixels plus 7 for each character: "Banco" is 47 wide. Labels
// whose caption is filled in later are given a fixed width, as their first text says nothing of
// the room they need.
ui::Label* rotulo(QWidget* pai, const QString& texto, int x, int y, int w = 0)
{
    auto* l = new ui::Label(pai, QString(), texto);
    l->SetBounds(x, y, w > 0 ? w : 12 + 7 * int(texto.size()), 15);
    return l;
}

} // namespace

// Builds the controls, then the queries and, last, the handlers. The queries get only their SQL
// here; FormCreate and FormShow open them, since their parameters depend on the user's company and
// on the return mode.
TF_Instrucao_Titulo::TF_Instrucao_Titulo(QWidget* owner) : TF_Single_Form(owner)
{
    setObjectName(QStringLiteral("F_Instrucao_Titulo"));
    SetCaption(QStringLiteral("Instruções"));
    resize(900, 640);

    auto* topo = new ui::Panel(this, QStringLiteral("Panel1"));
    topo->SetAlign(ui::Align::alTop);
    topo->setFixedHeight(112);
    Label1 = rotulo(topo, QStringLiteral("Instrução"), 8, 8);
    Edit_Instrucao = new ui::Edit(topo, QStringLiteral("Edit_Instrucao"));
    Edit_Instrucao->SetBounds(8, 24, 60, 21);
    b_instrucao = new ui::SpeedButton(topo, QStringLiteral("b_instrucao"), QStringLiteral("..."));
    b_instrucao->SetBounds(70, 24, 23, 21);
    Lb_Instrucao = rotulo(topo, QStringLiteral("< Nenhum >"), 98, 27, 330);
    Lb_Instrucao->setObjectName(QStringLiteral("Lb_Instrucao"));
    Label2 = rotulo(topo, QStringLiteral("Espécie Cobrança"), 8, 52);
    Edit_Especie = new ui::Edit(topo, QStringLiteral("Edit_Especie"));
    Edit_Especie->SetBounds(8, 68, 60, 21);
    b_especie = new ui::SpeedButton(topo, QStringLiteral("b_especie"), QStringLiteral("..."));
    b_especie->SetBounds(70, 68, 23, 21);
    Lb_Especie = rotulo(topo, QStringLiteral("< Nenhum >"), 98, 71, 330);
    Lb_Especie->setObjectName(QStringLiteral("Lb_Especie"));

    // Whether this panel is visible is also state: BindTitulos filters by local company,
    // PreencheLinha stores the account and B_AdicionaClick demands a valid account only while it
    // is shown.
    pnlContaCorrente = new ui::Panel(topo, QStringLiteral("pnlContaCorrente"));
    pnlContaCorrente->SetBounds(440, 2, 450, 106);
    rotulo(pnlContaCorrente, QStringLiteral("Conta Corrente "), 4, 6);
    EdtContaCorrente = new ui::Edit(pnlContaCorrente, QStringLiteral("EdtContaCorrente"));
    EdtContaCorrente->SetBounds(4, 22, 80, 21);
    b_pesquisaContaCorrente =
        new ui::SpeedButton(pnlContaCorrente, QStringLiteral("b_pesquisaContaCorrente"), QStringLiteral("..."));
    b_pesquisaContaCorrente->SetBounds(86, 22, 23, 21);
    lblDescricaoConta = rotulo(pnlContaCorrente, QString(), 114, 25, 330);
    rotulo(pnlContaCorrente, QStringLiteral("Banco"), 4, 48);
    lblBanco = rotulo(pnlContaCorrente, QString(), 60, 48, 170);
    rotulo(pnlContaCorrente, QStringLiteral("Agência"), 236, 48);
    lblAgencia = rotulo(pnlContaCorrente, QString(), 296, 48, 150);
    rotulo(pnlContaCorrente, QStringLiteral("Local "), 4, 70);
    EdtEmpresaLocal = new ui::Edit(pnlContaCorrente, QStringLiteral("EdtEmpresaLocal"));
    EdtEmpresaLocal->SetBounds(4, 84, 60, 21);
    b_pesquisaEmpresaLocal =
        new ui::SpeedButton(pnlContaCorrente, QStringLiteral("b_pesquisaEmpresaLocal"), QStringLiteral("..."));
    b_pesquisaEmpresaLocal->SetBounds(66, 84, 23, 21);
    lblEmpresaLocal = rotulo(pnlContaCorrente, QString(), 94, 87, 350);

    GroupBox1 = new ui::GroupBox(this, QStringLiteral("GroupBox1"), QStringLiteral(" Títulos "));
    GroupBox1->SetAlign(ui::Align::alClient);
    ComboBox1 = new ui::ComboBox(GroupBox1, QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(ui::ComboStyle::csDropDownList);
    ComboBox1->SetBounds(8, 20, 140, 21);
    ComboBox2 = new ui::ComboBox(GroupBox1, QStringLiteral("ComboBox2"));
    ComboBox2->SetStyle(ui::ComboStyle::csDropDownList);
    QStringList operadores;
    for (const QString& o : kOperadores)
        operadores << o;
    ComboBox2->SetItems(operadores);
    ComboBox2->SetBounds(152, 20, 90, 21);
    rotulo(GroupBox1, QStringLiteral("Filtro"), 246, 4);
    Word_Search = new ui::Edit(GroupBox1, QStringLiteral("Word_Search"));
    Word_Search->SetCharCase(ui::CharCase::ecUpperCase);
    Word_Search->SetBounds(246, 20, 180, 21);
    RadioMaiuscula = new BotaoRadio(GroupBox1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMaiuscula->SetBounds(432, 6, 100, 17);
    RadioMaiuscula->SetChecked(true);
    RadioMinuscula = new BotaoRadio(GroupBox1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioMinuscula->SetBounds(432, 22, 100, 17);
    RadioIdentico = new BotaoRadio(GroupBox1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    RadioIdentico->SetBounds(432, 38, 100, 17);
    rotulo(GroupBox1, QStringLiteral("Empresa"), 540, 4);
    DBLookupComboBox1 = new ui::LookupComboBox(GroupBox1, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(540, 20, 240, 21);
    CB_Periodo = new ui::CheckBox(GroupBox1, QStringLiteral("CB_Periodo"), QStringLiteral("Período"));
    CB_Periodo->SetBounds(8, 50, 70, 17);
    DataInicial = new ui::DateEdit(GroupBox1, QStringLiteral("DataInicial"));
    DataInicial->SetBounds(80, 48, 90, 21);
    DataFinal = new ui::DateEdit(GroupBox1, QStringLiteral("DataFinal"));
    DataFinal->SetBounds(174, 48, 90, 21);
    RB_Vencimento = new BotaoRadio(GroupBox1, QStringLiteral("RB_Vencimento"), QStringLiteral("Vencimento"));
    RB_Vencimento->SetBounds(270, 50, 90, 17);
    RB_Vencimento->SetChecked(true);
    RB_Emissao = new BotaoRadio(GroupBox1, QStringLiteral("RB_Emissao"), QStringLiteral("Emissão"));
    RB_Emissao->SetBounds(362, 50, 80, 17);
    CB_PastasFechadas = new ui::CheckBox(GroupBox1, QStringLiteral("CB_PastasFechadas"),
                                         QStringLiteral("Todos os Títulos de Pastas Fechadas"));
    CB_PastasFechadas->SetBounds(8, 74, 240, 17);
    CB_Especie = new ui::CheckBox(GroupBox1, QStringLiteral("CB_Especie"), QStringLiteral("Espécie"));
    CB_Especie->SetBounds(252, 74, 70, 17);
    Edit_EspecieTitulo = new ui::Edit(GroupBox1, QStringLiteral("Edit_EspecieTitulo"));
    Edit_EspecieTitulo->SetBounds(324, 72, 60, 21);
    b_especieTitulo = new ui::SpeedButton(GroupBox1, QStringLiteral("b_especieTitulo"), QStringLiteral("..."));
    b_especieTitulo->SetBounds(386, 72, 23, 21);
    Lb_EspecieTitulo = rotulo(GroupBox1, QString(), 414, 75, 200);
    B_Pesquisar = new ui::Button(GroupBox1, QStringLiteral("B_Pesquisar"), QStringLiteral("&Pesquisar"));
    B_Pesquisar->SetBounds(620, 48, 120, 25);
    B_PesquisarIncluir =
        new ui::Button(GroupBox1, QStringLiteral("B_PesquisarIncluir"), QStringLiteral("Pesquisar e &Incluir"));
    B_PesquisarIncluir->SetBounds(744, 48, 130, 25);
    B_SelecionarTodos =
        new ui::Button(GroupBox1, QStringLiteral("B_SelecionarTodos"), QStringLiteral("Selecionar &Todos"));
    B_SelecionarTodos->SetBounds(620, 76, 120, 25);

    Q_Titulo = new db::Query(this);
    Q_Titulo->setObjectName(QStringLiteral("Q_Titulo"));
    Q_Titulo->SQL = QString::fromUtf8(kSqlTitulo);
    // The title statement is replaced at each search and sort, so the format is set again after
    // every opening. FindField lets a statement without a "Valor" column pass.
    Q_Titulo->AfterOpen = [](db::Query& q) {
        if (db::Field* valor = q.FindField(QStringLiteral("Valor")))
            valor->DisplayFormat = QStringLiteral(",0.00");
    };
    DS_Titulo = new db::DataSource(this);
    DS_Titulo->SetDataSet(Q_Titulo);
    DBGrid1 = new ui::DbGrid(GroupBox1, QStringLiteral("DBGrid1"), DS_Titulo);
    DBGrid1->SetBounds(8, 106, 866, 200);
    DBGrid1->SetReadOnly(true);
    // B_AdicionaClick reads this selection: with fewer than two rows selected it works on the
    // current row, otherwise on all the selected ones.
    DBGrid1->SetMultiSelect(true);
    // The first text of each entry must match an alias of the title statements exactly, accents
    // and case included; the second is only the heading.
    for (const auto& [campo, titulo, largura] :
         {std::tuple{"Codigo Empresa", "Empresa", 56}, std::tuple{"Chave", "Chave", 70},
          std::tuple{"Especie", "Esp.", 40}, std::tuple{"Numero", "Número", 100},
          std::tuple{"NUMERO_TITULO_BANCO", "No Titulo Banco", 110}, std::tuple{"Favorecido", "Favorecido", 250},
          std::tuple{"Vencimento", "Vencimento", 80}, std::tuple{"Valor", "Valor", 90}})
        DBGrid1->AddColumn(QString::fromUtf8(campo), QString::fromUtf8(titulo), largura);
    B_Adiciona = new ui::Button(GroupBox1, QStringLiteral("B_Adiciona"), QStringLiteral("&Adiciona"));
    B_Adiciona->SetBounds(8, 312, 100, 25);
    B_Remove = new ui::Button(GroupBox1, QStringLiteral("B_Remove"), QStringLiteral("&Remove"));
    B_Remove->SetBounds(112, 312, 100, 25);

    GroupBox2 = new ui::GroupBox(this, QStringLiteral("GroupBox2"), QStringLiteral("Instruções"));
    GroupBox2->SetAlign(ui::Align::alBottom);
    GroupBox2->setFixedHeight(190);
    Q_Instrucao = new db::Query(this);
    Q_Instrucao->setObjectName(QStringLiteral("Q_Instrucao"));
    // Appended and deleted rows stay in the cache. B_ConfirmarClick writes them to the database
    // through an insert statement of its own.
    Q_Instrucao->CachedUpdates = true;
    // The list lives in memory: a row of DUAL fixes the columns and is dropped at once.
    Q_Instrucao->SQL = QStringLiteral(
        "SELECT 0 SEQUENCIAL_TITULO_RECEBER, ' ' NUMERO_TITULO, ' ' NUMERO_TITULO_BANCO, SYSDATE DATA_VENCIMENTO, "
        "0 VALOR, ' ' FAVORECIDO, 0 CODIGO_INSTRUCAO_COBRANCA, SYSDATE DATA, 0 USUARIO, ' ' COMPLEMENTO, "
        "' ' DESCRICAO_INSTRUCAO, 0 ID_ESPECIE_COBRANCA, ' ' OBSERVACAO, 0 SEQUENCIAL_CONTA_CORRENTE FROM DUAL");
    // The sizes are declared because the ' ' literals in the SELECT say nothing of the width the
    // texts need. PreencheLinha cuts its texts to the same 30, 40 and 1024 characters, so a size
    // has to change in both places.
    for (const auto& [nome, tipo, tamanho] :
         {std::tuple{"SEQUENCIAL_TITULO_RECEBER", db::FieldType::Float, 0},
          std::tuple{"NUMERO_TITULO", db::FieldType::String, 30},
          std::tuple{"NUMERO_TITULO_BANCO", db::FieldType::String, 30},
          std::tuple{"DATA_VENCIMENTO", db::FieldType::DateTime, 0}, std::tuple{"VALOR", db::FieldType::Float, 0},
          std::tuple{"FAVORECIDO", db::FieldType::String, 40},
          std::tuple{"CODIGO_INSTRUCAO_COBRANCA", db::FieldType::Float, 0},
          std::tuple{"DATA", db::FieldType::DateTime, 0}, std::tuple{"USUARIO", db::FieldType::Float, 0},
          std::tuple{"COMPLEMENTO", db::FieldType::String, 30},
          std::tuple{"DESCRICAO_INSTRUCAO", db::FieldType::String, 40},
          std::tuple{"ID_ESPECIE_COBRANCA", db::FieldType::Float, 0},
          std::tuple{"OBSERVACAO", db::FieldType::String, 1024},
          std::tuple{"SEQUENCIAL_CONTA_CORRENTE", db::FieldType::Float, 0}})
        Q_Instrucao->AddField(QString::fromLatin1(nome), tipo, db::FieldKind::Data, tamanho);
    Q_Instrucao->FieldByName(QStringLiteral("VALOR"))->DisplayFormat = QStringLiteral(",0.00");
    DS_Instrucao = new db::DataSource(this);
    DS_Instrucao->SetDataSet(Q_Instrucao);
    DBGrid2 = new ui::DbGrid(GroupBox2, QStringLiteral("DBGrid2"), DS_Instrucao);
    DBGrid2->SetAlign(ui::Align::alClient);
    DBGrid2->SetReadOnly(true);
    for (const auto& [campo, titulo, largura] :
         {std::tuple{"SEQUENCIAL_TITULO_RECEBER", "Chave", 70}, std::tuple{"NUMERO_TITULO", "Número", 100},
          std::tuple{"NUMERO_TITULO_BANCO", "No Título Banco", 110},
          std::tuple{"DATA_VENCIMENTO", "Vencimento", 80}, std::tuple{"VALOR", "Valor", 90},
          std::tuple{"DESCRICAO_INSTRUCAO", "Instrução", 200}, std::tuple{"COMPLEMENTO", "Complemento", 110},
          std::tuple{"OBSERVACAO", "Observação", 200}})
        DBGrid2->AddColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura);
    auto* rodape = new ui::Panel(GroupBox2, QStringLiteral("Panel3"));
    rodape->SetAlign(ui::Align::alBottom);
    rodape->setFixedHeight(22);
    rotulo(rodape, QStringLiteral("Total"), 600, 3);
    Lb_Total = rotulo(rodape, QStringLiteral("0.00"), 650, 3, 120);
    Lb_Total->setObjectName(QStringLiteral("Lb_Total"));

    B_Confirmar = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Confirmar"), QStringLiteral("&Confirmar"),
                                      QStringLiteral("Confirmar operação"));

    // The added row "<Todas>" has key 0, the value that turns off the company filter in the title
    // statements and that FormCreate selects at the start.
    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->SQL = QStringLiteral(R"(SELECT /*PRG #4051*/ CODIGO_EMPRESA,
       '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL TEXTO
  FROM TARVO_FIS.EMPRESA
 WHERE TARVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1
UNION ALL
SELECT 0, '<Todas>' FROM DUAL
 ORDER BY 2)");
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->SetDataSet(Q_Empresa);
    DBLookupComboBox1->SetListSource(DS_Empresa);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->SetListField(QStringLiteral("TEXTO"));
    Q_Parametro = new db::Query(this);
    Q_Parametro->setObjectName(QStringLiteral("Q_Parametro"));
    Q_Parametro->SQL = QStringLiteral("SELECT /*PRG #4051*/ codigo_instrucao_cobranca FROM tarvo_fin.parametros "
                                      "WHERE codigo_empresa = :codigo_empresa");
    // Holds the columns that ColunaInstrucaoDevolucao can name and is opened only in return mode.
    Q_Parametros_Financeiro = new db::Query(this);
    Q_Parametros_Financeiro->setObjectName(QStringLiteral("Q_Parametros_Financeiro"));
    Q_Parametros_Financeiro->SQL = QStringLiteral(R"(SELECT /*PRG #4051*/ codigo_instrucao_parcial,
       codigo_instrucao_integral, instrucao_parcial_deposito, instrucao_integral_deposito, classificacao_sem_envio,
       classificacao_com_envio, devolucao_outra_venda_c_envio, devolucao_outra_venda_s_envio
  FROM tarvo_fin.parametros
 WHERE codigo_empresa = :codigo_empresa)");

    // Added to a text that ends inside its WHERE clause and uses the alias T. BindTitulos fills
    // both dates while the period box is ticked, which is also when MontaPesquisa picks one of
    // these two statements.
    sql_vencimento = QString::fromUtf8(kSqlTitulo) +
                     QStringLiteral("\n   AND T.data_vencimento between :data_inicial and :data_final");
    sql_emissao =
        QString::fromUtf8(kSqlTitulo) + QStringLiteral("\n   AND T.data_emissao between :data_inicial and :data_final");
    sql_pastas_fechadas = QString::fromUtf8(kSqlPastasFechadas);

    b_instrucao->OnClick = [this] { b_instrucaoClick(); };
    Edit_Instrucao->OnExit = [this] { Edit_InstrucaoExit(); };
    b_especie->OnClick = [this] { b_especieClick(); };
    Edit_Especie->OnExit = [this] { Edit_EspecieExit(); };
    b_pesquisaEmpresaLocal->OnClick = [this] { b_pesquisaEmpresaLocalClick(); };
    EdtEmpresaLocal->OnExit = [this] { ConfereEmpresaLocal(); };
    b_pesquisaContaCorrente->OnClick = [this] { b_pesquisaContaCorrenteClick(); };
    EdtContaCorrente->OnExit = [this] { EdtContaCorrenteExit(); };
    B_Pesquisar->OnClick = [this] { B_PesquisarClick(); };
    B_PesquisarIncluir->OnClick = [this] { B_PesquisarIncluirClick(); };
    B_SelecionarTodos->OnClick = [this] { B_SelecionarTodosClick(); };
    B_Adiciona->OnClick = [this] { B_AdicionaClick(); };
    B_Remove->OnClick = [this] { B_RemoveClick(); };
    B_Confirmar->OnClick = [this] { B_ConfirmarClick(); };
    DBGrid1->OnTitleClick = [this](ui::Column& c) { DBGrid1TitleClick(c); };
    CB_Periodo->OnClick = [this] { CB_PeriodoClick(); };
    CB_PastasFechadas->OnClick = [this] { CB_PastasFechadasClick(); };
    CB_Especie->OnClick = [this] { CB_EspecieClick(); };
    b_especieTitulo->OnClick = [this] { b_especieTituloClick(); };
    Edit_EspecieTitulo->OnExit = [this] { Edit_EspecieTituloExit(); };
    // The shortcut respects the button's enabled state. Setting key to 0 marks the key as used, so
    // the grid does not act on it as well.
    DBGrid1->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Insert && B_Adiciona->Enabled()) {
            key = 0;
            B_AdicionaClick();
        }
    };
    // Ctrl is required, so a plain Delete in the list does not remove an instruction.
    DBGrid2->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        if (key == Qt::Key_Delete && (shift & Qt::ControlModifier) && B_Remove->Enabled()) {
            key = 0;
            B_RemoveClick();
        }
    };
    TeclaPesquisa(Edit_Instrucao, b_instrucao, true);
    TeclaPesquisa(Edit_Especie, b_especie, true);
    TeclaPesquisa(EdtContaCorrente, b_pesquisaContaCorrente, true);
    TeclaPesquisa(EdtEmpresaLocal, b_pesquisaEmpresaLocal, true);
    TeclaPesquisa(Edit_EspecieTitulo, b_especieTitulo, true);
}

TF_Instrucao_Titulo::~TF_Instrucao_Titulo() = default;

// --- creation and opening ---------------------------------------------------------------------

void TF_Instrucao_Titulo::FormCreate()
{
    TF_Single_Form::FormCreate();
    // Keeps the plain title statement. Searches and sorts overwrite the SQL of Q_Titulo, and
    // MontaPesquisa needs this text to start again without their filters.
    sql_anterior_titulo = Q_Titulo->SQL.Text();
    sql_apos_pesquisa = sql_anterior_titulo;
    // Created along with this window because RegrasComplemento and B_AdicionaClick use the detail
    // window without testing whether it exists.
    ui::CreateForm(F_Instrucao_Titulo_Detalhe, this);
    Q_Empresa->Open();
    DBLookupComboBox1->ReloadList();
    // The combo can only select a key it has loaded, so the query is opened and the list filled
    // first. Key 0 is the row for all companies.
    DBLookupComboBox1->SetKeyValue(0);
    contaCorrenteSelecionada = std::make_unique<TContaCorrente>();
}

void TF_Instrucao_Titulo::FormDestroy()
{
    // The detail window is tested first, as it may already be gone. It is released and its global
    // pointer cleared before the base class tears down its own part.
    if (F_Instrucao_Titulo_Detalhe)
        F_Instrucao_Titulo_Detalhe->Free();
    F_Instrucao_Titulo_Detalhe.clear();
    contaCorrenteSelecionada.reset();
    TF_Single_Form::FormDestroy();
}

void TF_Instrucao_Titulo::FormShow()
{
    // 1
    TF_Single_Form::FormShow();
    filtro_pesquisar_incluir.clear();
    pnlContaCorrente->SetVisible(false);
    // The IN-list rows outlive a showing of the window. Without emptying the three keys, titles
    // gathered or instructed earlier would still be added to this list or kept out of it.
    LimpaClausulaIn(kPesquisarIncluir);
    LimpaClausulaIn(kTitulosDevolucao);
    LimpaClausulaIn(kTitulosListados);
    // 2
    Lb_Especie->SetCaption(QStringLiteral("< Nenhum >"));
    // A return starts from the species, which then picks the instruction. Otherwise the field
    // opens only after an instruction that changes the species, in Edit_InstrucaoExit.
    Edit_Especie->SetEnabled(devolucao);
    b_especie->SetEnabled(devolucao);
    // In return mode the title list is not opened here. The code below therefore asks whether
    // Q_Titulo is active before it uses it.
    if (!devolucao) {
        Lb_Instrucao->SetCaption(QStringLiteral("< Nenhum >"));
        AbreTitulos(sql_anterior_titulo);
    }
    // 3
    ComboBox1->SetItems(Q_Titulo->Active() ? Q_Titulo->FieldNames() : QStringList());
    // Position 4, counted from 0, is "Favorecido" in the title statements. With fewer than five
    // columns the first one is taken.
    ComboBox1->SetItemIndex(ComboBox1->Items().size() > 4 ? 4 : 0);
    ComboBox2->SetItemIndex(0);
    // Called directly so that visibility and enabled states follow the boxes from the start,
    // without waiting for a click.
    CB_PeriodoClick();
    CB_PastasFechadasClick();
    // 4
    valor_total = 0;
    AbreInstrucoesVazia();
    AtualizaTotal();
    // Without rows there is nothing to add, and a title list that is not open counts as empty.
    B_Adiciona->SetEnabled(Q_Titulo->Active() && !Q_Titulo->IsEmpty());
    // 5
    Q_Parametro->Close();
    // These parameters give the highest instruction code allowed for the user's company;
    // b_instrucaoClick and LeInstrucao apply it only if the row exists.
    Q_Parametro->ParamByName(QStringLiteral("codigo_empresa"))->Value = RetornaEmpresa();
    Q_Parametro->Open();
    if (devolucao) {
        Q_Parametros_Financeiro->Close();
        Q_Parametros_Financeiro->ParamByName(QStringLiteral("codigo_empresa"))->Value = RetornaEmpresa();
        Q_Parametros_Financeiro->Open();
    }
}

// Reopening drops whatever was listed and brings back the one row of DUAL, which is then deleted,
// so an open dataset is left with its columns and no rows. Callers reset valor_total themselves.
void TF_Instrucao_Titulo::AbreInstrucoesVazia()
{
    Q_Instrucao->Close();
    Q_Instrucao->Open();
    while (!Q_Instrucao->IsEmpty())
        Q_Instrucao->Delete();
    Q_Instrucao->CommitUpdates();
}

// Has to be called after both valor_total and the rows have changed, since the buttons are set
// from the list's present content. Confirm is allowed exactly when Remove is.
void TF_Instrucao_Titulo::AtualizaTotal()
{
    Lb_Total->SetCaption(db::FormatFloat(QStringLiteral("0.00"), valor_total));
    B_Remove->SetEnabled(!Q_Instrucao->IsEmpty());
    B_Confirmar->SetEnabled(B_Remove->Enabled());
}

// 0 stands for all companies; BindTitulos passes it on unchanged to :empresa.
double TF_Instrucao_Titulo::EmpresaSelecionada() const
{
    return DBLookupComboBox1->KeyValue().toDouble();
}

int TF_Instrucao_Titulo::TitulosSelecionados() const
{
    return int(DBGrid1->SelectedRows().size());
}

QVariant TF_Instrucao_Titulo::PesquisaGlobal2(const QString& sql, int resultado, int padrao)
{
    // The search window is created at the first use and kept. resultado is the position, counted
    // from 1, of the column whose value comes back: 2 is the code in b_instrucaoClick and 7 the
    // account key in ConfereContaCorrente. Callers take a null to mean that nothing was chosen.
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    return F_PesquisaGlobal2->Open(sql, resultado, padrao, 1, pgWordSearch);
}

// --- the instruction ----------------------------------------------------------------------------

void TF_Instrucao_Titulo::b_instrucaoClick()
{
    foca(Edit_Instrucao);
    // The company's highest code comes from its parameters, a number of the database.
    QString sql = QStringLiteral(
        "SELECT UPPER(descricao) \"Descrição\", codigo_instrucao_cobranca \"Código\" FROM TARVO_FIN.Instrucao_Cobranca "
        "WHERE tarvo_fin.pkg_instrucao_cobranca.permissao_usuario(codigo_instrucao_cobranca) = 1");
    // Stays null when the parameters are not open or have no row, and the search then offers every
    // code the user has permission for.
    db::Field* limite = Q_Parametro->Active() && !Q_Parametro->IsEmpty()
                            ? Q_Parametro->FieldByName(QStringLiteral("codigo_instrucao_cobranca"))
                            : nullptr;
    // Converted to an integer before it joins the SQL text, so a limit of 50 becomes "<= 50"
    // without decimals or exponent.
    if (limite && !limite->IsNull())
        sql += QStringLiteral(" AND codigo_instrucao_cobranca <= ") + QString::number(qint64(limite->AsFloat()));
    const QVariant codigo = PesquisaGlobal2(sql, 2, 1);
    if (codigo.isNull())
        return;
    // The code goes through the same check as a typed one: setting the text does not make the
    // field lose focus, so the exit handler is called by hand.
    Edit_Instrucao->SetText(QString::number(codigo.toLongLong()));
    Edit_InstrucaoExit();
}

// Reads the instruction typed in the field, or ends in Abort when the code is invalid or not
// permitted, so callers can use the result without checking it. focar tells whether the focus goes
// back to the field after the refusal.
TF_Instrucao_Titulo::Instrucao TF_Instrucao_Titulo::LeInstrucao(bool focar)
{
    const QVariant codigo = codigoDigitado(Edit_Instrucao->Text());
    auto q = ConsultaComParametros(
        QStringLiteral("SELECT /*PRG #4051*/ campo_modificacao, descricao, tipo_complemento, complemento, "
                       "tarvo_fin.pkg_instrucao_cobranca.permissao_usuario(codigo_instrucao_cobranca) permissao "
                       "FROM tarvo_fin.instrucao_cobranca WHERE codigo_instrucao_cobranca = :codigo"),
        {{QStringLiteral("codigo"), codigo.isNull() ? QVariant(-1) : codigo}});
    // A code above the company's limit is refused as the search does not offer it; a return
    // takes its codes from the finance parameters, whatever the limit.
    bool acimaLimite = false;
    if (!devolucao && !q->IsEmpty() && Q_Parametro->Active() && !Q_Parametro->IsEmpty()) {
        db::Field* limite = Q_Parametro->FieldByName(QStringLiteral("codigo_instrucao_cobranca"));
        acimaLimite = !limite->IsNull() && codigo.toDouble() > limite->AsFloat();
    }
    // Text that is not a number, an unknown code and a code above the limit all get the same
    // message.
    if (codigo.isNull() || q->IsEmpty() || acimaLimite)
        recusa(QStringLiteral("Instrução cobrança inválida !"), ui::mtError, focar ? Edit_Instrucao : nullptr);
    Instrucao i;
    i.descricao = q->FieldByName(QStringLiteral("descricao"))->AsString();
    i.campoModificacao = q->FieldByName(QStringLiteral("campo_modificacao"))->AsString().trimmed().toUpper();
    i.tipoComplemento = q->FieldByName(QStringLiteral("tipo_complemento"))->AsString().trimmed().toUpper();
    i.temComplemento = q->FieldByName(QStringLiteral("complemento"))->AsInteger();
    // The search offers only permitted codes, but a typed one has not passed that filter. The
    // check applies in return mode too.
    if (q->FieldByName(QStringLiteral("permissao"))->AsInteger() == 0) {
        ui::MessageDlg(naoPermitida(i.descricao), ui::mtInformation, {ui::mbOK});
        throw platform::Abort();
    }
    return i;
}

void TF_Instrucao_Titulo::Edit_InstrucaoExit()
{
    // Cleared before the check, because LeInstrucao may throw and the label would then still
    // describe the previous instruction beside a refused code.
    Lb_Instrucao->SetCaption(QStringLiteral("< Nenhum >"));
    if (Edit_Instrucao->Text().trimmed().isEmpty())
        return;
    const Instrucao i = LeInstrucao(true);
    Lb_Instrucao->SetCaption(i.descricao);
    // "I" marks an instruction that changes the collection species, so the new species has to be
    // given next and the method ends with the focus there.
    if (i.campoModificacao == QLatin1String("I")) {
        Edit_Especie->SetEnabled(true);
        b_especie->SetEnabled(true);
        foca(Edit_Especie);
        return;
    }
    // Any other instruction has no use for a species, so what was entered for an earlier one is
    // cleared and cannot go with the next rows. A return keeps it, since there the instruction was
    // derived from the species.
    Edit_Especie->SetEnabled(devolucao);
    b_especie->SetEnabled(devolucao);
    if (!devolucao) {
        LimpaContaCorrente();
        pnlContaCorrente->SetVisible(false);
        Edit_Especie->SetText(QString());
        Lb_Especie->SetCaption(QString());
    }
    if (ComboBox1->Enabled())
        foca(ComboBox1);
}

// Empties the fields and the loaded account together. Without the last step PreencheLinha could
// still take the key of an account that is no longer on screen.
void TF_Instrucao_Titulo::LimpaContaCorrente()
{
    EdtEmpresaLocal->SetText(QString());
    lblEmpresaLocal->SetCaption(QString());
    EdtContaCorrente->SetText(QString());
    lblDescricaoConta->SetCaption(QString());
    lblBanco->SetCaption(QString());
    lblAgencia->SetCaption(QString());
    if (contaCorrenteSelecionada)
        contaCorrenteSelecionada->limpaDados();
}

// --- the new collection species -------------------------------------------------------------

void TF_Instrucao_Titulo::b_especieClick()
{
    foca(Edit_Especie);
    const QVariant id = PesquisaGlobal2(
        QStringLiteral("SELECT id_especie_cobranca \"Código\", descricao \"Descrição\" FROM TARVO_FIN.ESPECIE_COBRANCA"),
        1, 2);
    if (id.isNull())
        return;
    // As with the instruction, the exit handler is run by hand so that the description, the
    // account panel and, in a return, the instruction follow the chosen code.
    Edit_Especie->SetText(QString::number(id.toLongLong()));
    Edit_EspecieExit();
}

void TF_Instrucao_Titulo::Edit_EspecieExit()
{
    const QString especie = Edit_Especie->Text().trimmed();
    // An empty species ends in Abort. B_ConfirmarClick, which blanks the field as well, sets the
    // text directly and does not come through here.
    if (especie.isEmpty()) {
        ui::MessageDlg(QStringLiteral("É necessário selecionar uma Espécie Cobrança!"), ui::mtWarning, {ui::mbOK});
        throw platform::Abort();
    }
    // Hidden until the species read below proves to be of type "CO", so an unknown code or another
    // type leaves no account demanded.
    pnlContaCorrente->SetVisible(false);
    auto q = ConsultaComParametros(
        QStringLiteral("SELECT /*PRG #4051*/ descricao, tipo, cobranca_eletronica FROM tarvo_fin.especie_cobranca "
                       "WHERE id_especie_cobranca = :id"),
        {{QStringLiteral("id"), codigoDigitado(especie).isNull() ? QVariant(-1) : codigoDigitado(especie)}});
    Lb_Especie->SetCaption(q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("descricao"))->AsString());
    if (!q->IsEmpty() && q->FieldByName(QStringLiteral("tipo"))->AsString() == QLatin1String("CO"))
        pnlContaCorrente->SetVisible(true);
    // In a return the species decides the instruction, but only if it says whether its collection
    // is electronic, as that picks between the two sets of parameter columns.
    if (devolucao && !q->IsEmpty() && !q->FieldByName(QStringLiteral("cobranca_eletronica"))->IsNull())
        InstrucaoDevolucao();
}

// --- local company and account ------------------------------------------------------------

void TF_Instrucao_Titulo::b_pesquisaEmpresaLocalClick()
{
    if (!b_pesquisaEmpresaLocal->Enabled())
        return;
    const QVariant codigo = PesquisaGlobal2(
        QStringLiteral("SELECT codigo_empresa \"Código\", razao_social \"Razão Social\" FROM tarvo_fis.empresa "
                       "ORDER BY codigo_empresa"),
        1, 2);
    if (codigo.isNull())
        return;
    EdtEmpresaLocal->SetText(QString::number(codigo.toLongLong()));
    ConfereEmpresaLocal();
}

void TF_Instrucao_Titulo::ConfereEmpresaLocal()
{
    const QString texto = EdtEmpresaLocal->Text().trimmed();
    if (texto.isEmpty())
        return;
    const QVariant codigo = codigoDigitado(texto);
    // Text that is not a number skips the lookup and is treated as a company that was not found.
    const QVariant nome = codigo.isNull()
                              ? QVariant()
                              : BuscaCampo(QStringLiteral("tarvo_fis.empresa"), QStringLiteral("razao_social"),
                                           QStringLiteral("codigo_empresa"), QString(), codigo);
    // A wrong company only warns and puts the focus back; there is no Abort, so the calling action
    // goes on.
    if (nome.isNull()) {
        aviso(QStringLiteral("Empresa Local não cadastrada!"), ui::MB_ICONWARNING);
        lblEmpresaLocal->SetCaption(QString());
        foca(EdtEmpresaLocal);
        return;
    }
    lblEmpresaLocal->SetCaption(nome.toString());
    // BindTitulos filters by the local company while the account panel is shown, so a new company
    // calls for a new search. In return mode the title list is left as it is.
    if (!devolucao)
        B_PesquisarClick();
}

void TF_Instrucao_Titulo::b_pesquisaContaCorrenteClick()
{
    ConfereContaCorrente(true);
}

void TF_Instrucao_Titulo::EdtContaCorrenteExit()
{
    ConfereContaCorrente(false);
}

// Checks and loads the account for an instruction that changes the species. With pesquisar the
// account is chosen in the search window, without it the typed number is looked up. It returns
// true only once an account is loaded, and B_AdicionaClick adds nothing on false. The species and
// the local company come first because they limit the accounts offered.
bool TF_Instrucao_Titulo::ConfereContaCorrente(bool pesquisar)
{
    // 1
    if (Edit_Especie->Text().trimmed().isEmpty()) {
        aviso(QStringLiteral("Informe a Epécie de Cobrança!"), ui::MB_ICONWARNING);
        foca(Edit_Especie);
        return false;
    }
    // 2
    auto especie = ConsultaComParametros(
        QStringLiteral("select codigo_banco from tarvo_fin.especie_cobranca where id_especie_cobranca = "
                       ":id_especie_cobranca"),
        {{QStringLiteral("id_especie_cobranca"), codigoDigitado(Edit_Especie->Text()).isNull()
                                                     ? QVariant(-1)
                                                     : codigoDigitado(Edit_Especie->Text())}});
    if (especie->IsEmpty()) {
        aviso(QStringLiteral("Espécie de Cobrança não cadastrada!"), ui::MB_ICONWARNING);
        return false;
    }
    // The account must belong to the bank of the new species, so a species without a bank gives
    // nothing to search by.
    if (especie->Fields(0)->IsNull()) {
        aviso(QStringLiteral("Banco não informado na Epécie de Cobrança!"), ui::MB_ICONWARNING);
        return false;
    }
    const qint64 banco = qint64(especie->Fields(0)->AsFloat());
    // 3
    const QVariant local = codigoDigitado(EdtEmpresaLocal->Text());
    // The list holds the accounts of this company and those of any company that has it as a
    // branch, so it cannot be built without one.
    if (local.isNull()) {
        aviso(QStringLiteral("Informe a Empresa Local!"), ui::MB_ICONINFORMATION);
        return false;
    }
    // 4: bank and local company are numbers checked above, never typed text.
    const QString lista =
        QStringLiteral("SELECT C.numero_conta \"Número\", C.nome \"Descrição\", B.codigo_banco \"Banco\", B.nome "
                       "\"Nome Banco\", A.codigo_agencia \"Agência\", A.nome \"Nome Agência\", "
                       "C.sequencial_conta_corrente \"Chave\" FROM tarvo_fin.conta_corrente C JOIN tarvo_fin.agencia A "
                       "ON A.sequencial_agencia = C.sequencial_agencia JOIN tarvo_fin.banco B ON B.codigo_banco = "
                       "A.codigo_banco WHERE B.codigo_banco = %1 AND (C.codigo_empresa = %2 OR C.codigo_empresa IN "
                       "(SELECT F.codigo_empresa FROM tarvo_fis.filial F WHERE F.codigo_empresa_filial = %2)) "
                       "ORDER BY b.codigo_banco, c.numero_conta")
            .arg(banco)
            .arg(local.toLongLong());
    // 5
    double chave = 0;
    // Column 7 of the list is the account's key. A search closed without a choice converts to 0.
    if (pesquisar && b_pesquisaContaCorrente->Enabled())
        chave = PesquisaGlobal2(lista, 7, 1).toDouble();
    // 6
    if (!EdtContaCorrente->Text().trimmed().isEmpty() || pesquisar) {
        // In the statement below 0 means "no filter", for the number as for the key. Typed text
        // that is not a number becomes -1 so that it finds no account.
        double numero = 0;
        if (!pesquisar && !db::ParseNumber(EdtContaCorrente->Text().trimmed(), numero))
            numero = -1;
        // The typed number is looked up inside the same list the search window shows, so an
        // account of another bank or company is not accepted just because it was typed.
        auto contas = ConsultaComParametros(QStringLiteral("SELECT * FROM (") + lista +
                                            QStringLiteral(") L WHERE (:numero = 0 OR TO_NUMBER(L.\"Número\") = "
                                                           ":numero) AND (:chave = 0 OR L.\"Chave\" = :chave)"),
                                            {{QStringLiteral("numero"), numero}, {QStringLiteral("chave"), chave}});
        // The labels are cleared before the warning, so they do not go on describing an account
        // that the field no longer names.
        if (contas->IsEmpty()) {
            lblDescricaoConta->SetCaption(QString());
            lblBanco->SetCaption(QString());
            lblAgencia->SetCaption(QString());
            aviso(QStringLiteral("Conta Corrente não cadastrada ou não pertence ao banco da Espécie de Cobrança!"),
                  ui::MB_ICONWARNING);
            foca(EdtContaCorrente);
            return false;
        }
        // The same number can occur more than once in the list, for instance at two agencies. One
        // match is taken directly, and several are put to the user.
        if (contas->RecordCount() == 1)
            chave = contas->FieldByName(QStringLiteral("Chave"))->AsFloat();
        else
            chave = PesquisaGlobal2(lista, 7, 1).toDouble();
    } else {
        aviso(QStringLiteral("Conta Corrente não Informada!") + QLatin1Char('\n') +
                  QStringLiteral("Preenchimento obrigatório para Instruções de alteração de Espécie de Cobrança."),
              ui::MB_ICONWARNING);
        foca(EdtContaCorrente);
        return false;
    }
    // 7
    contaCorrenteSelecionada->carregaDados(chave);
    // A key of 0, as left by a search without a choice, ends here, and the labels keep their
    // earlier text.
    if (contaCorrenteSelecionada->getSequencialContaCorrente() <= 0)
        return false;
    const TContaCorrente& c = *contaCorrenteSelecionada;
    lblDescricaoConta->SetCaption(c.descricaoConta());
    lblBanco->SetCaption(QString::number(qint64(c.codigoBanco())) + QStringLiteral(" - ") + c.nomeBanco());
    lblAgencia->SetCaption(c.codigoAgencia() + QStringLiteral(" - ") + c.nomeAgencia());
    // Written back from the loaded account, so the field shows the number in one form whether it
    // was typed or chosen.
    EdtContaCorrente->SetText(db::NumberText(c.numeroConta()));
    return true;
}

// --- searching titles -------------------------------------------------------------------------

QString TF_Instrucao_Titulo::MontaPesquisa(QString* condicao)
{
    // 1
    QString base = sql_anterior_titulo;
    // The period goes before the closed folders. The two boxes untick each other, so at most one
    // of them should be set, and with neither the plain statement is used.
    if (CB_Periodo->Checked())
        base = RB_Emissao->Checked() ? sql_emissao : sql_vencimento;
    else if (CB_PastasFechadas->Checked()) {
        base = sql_pastas_fechadas;
        if (CB_Especie->Checked())
            base += QStringLiteral(" AND E.CODIGO_ESPECIE = :CODIGO_ESPECIE");
    }
    // 2: the column comes from the list, the operator from the fixed list, the text is bound.
    const QString coluna = ComboBox1->Text();
    // This text is matched against the words in kOperadores, and MontaPredicado turns it into the
    // comparison.
    const QString operador = ComboBox2->Text();
    CasoPesquisa caso = CasoPesquisa::Identico;
    if (RadioMaiuscula->Checked())
        caso = CasoPesquisa::Maiusculas;
    else if (RadioMinuscula->Checked())
        caso = CasoPesquisa::Minusculas;
    const QString texto = TextoNoCaso(Word_Search->Text().trimmed(), caso);
    QString cond;
    // Reset at each search, so a value from an earlier filter is not bound when this search has
    // none.
    m_valorFiltro = QVariant();
    // The column must be one of the current result's fields, since its name goes into the SQL
    // text. An empty text with "Contendo" would match everything and adds no condition; with
    // another operator, such as "=", the empty text is compared.
    if (!coluna.isEmpty() && Q_Titulo->FieldNames().contains(coluna) &&
        !(texto.isEmpty() && operador == QLatin1String("Contendo"))) {
        const ComparacaoPesquisa p = MontaPredicado(operador, texto);
        double numero = 0;
        // A number typed for an operator other than LIKE is bound as a number, so "> 1000" on
        // "Valor" compares amounts and not characters.
        const bool comparaNumero = OperadorPesquisa(operador) != QLatin1String("LIKE") &&
                                   db::ParseNumber(p.valor, numero);
        m_valorFiltro = comparaNumero ? QVariant(numero) : QVariant(p.valor);
        cond = QStringLiteral("WHERE ") + EntreAspas(coluna) + QLatin1Char(' ') + p.comparacao;
    }
    // Only B_PesquisarIncluirClick asks for the condition on its own; the statement returned
    // contains it either way.
    if (condicao)
        *condicao = cond;
    // The condition sits outside the parentheses because it uses the aliases, such as
    // "Favorecido", which exist only once the inner SELECT is complete.
    return QStringLiteral("SELECT * FROM (") + base + QStringLiteral(")\n/* Clausula WHERE */\n") + cond +
           QStringLiteral("\n/* Clausula ORDER BY */\n");
}

void TF_Instrucao_Titulo::B_PesquisarClick()
{
    if (devolucao)
        return;
    // Kept without the exclusion of listed titles. Montar_SQL_Titulo adds that each time, so the
    // same search can be repeated after every change in the list.
    sql_apos_pesquisa = MontaPesquisa(nullptr);
    Montar_SQL_Titulo();
}

// Must run after the SQL is set and before the query opens. The statements share only some
// parameters, so each value is bound only where the parameter exists, and one routine serves them
// all.
void TF_Instrucao_Titulo::BindTitulos(db::Query& q)
{
    auto liga = [&q](const char* nome, const QVariant& valor) {
        if (db::Param* p = q.FindParam(QLatin1String(nome)))
            p->Value = valor;
    };
    liga("empresa", EmpresaSelecionada());
    const QVariant local = codigoDigitado(EdtEmpresaLocal->Text());
    // The typed company counts only while its panel is shown; otherwise 0 turns the filter off,
    // even if the field still has text.
    liga("codigo_empresa_local", pnlContaCorrente->Visible() && !local.isNull() ? local : QVariant(0));
    if (CB_Periodo->Checked()) {
        liga("data_inicial", QDateTime(DataInicial->Date(), QTime(0, 0)));
        // Set to the last second of the day, so BETWEEN takes in titles with a time of day on the
        // final date.
        liga("data_final", QDateTime(DataFinal->Date(), QTime(23, 59, 59)));
    }
    if (CB_Especie->Checked())
        liga("CODIGO_ESPECIE", Edit_EspecieTitulo->Text().trimmed());
    liga("VALOR_PESQUISA", m_valorFiltro);
    liga("CHAVE_LISTADOS", kTitulosListados);
}

void TF_Instrucao_Titulo::AbreTitulos(const QString& sql)
{
    ui::WaitCursor espera;
    Q_Titulo->Close();
    Q_Titulo->SQL = sql;
    BindTitulos(*Q_Titulo);
    Q_Titulo->Open();
    // The selection refers to rows by position, and the same positions hold other titles in the
    // new result.
    DBGrid1->ClearSelection();
    B_Adiciona->SetEnabled(!Q_Titulo->IsEmpty());
}

// Reopens the last search without the titles that already have a row in the list below. It runs
// after each row is added or removed, so a title leaves the upper grid when it is added and
// returns when its row is removed.
void TF_Instrucao_Titulo::Montar_SQL_Titulo()
{
    if (devolucao)
        return;
    // The listed titles go to the statement as data, through the IN-list table.
    LimpaClausulaIn(kTitulosListados);
    // The user's place in the list is kept while its rows are read.
    const db::Bookmark marca = Q_Instrucao->GetBookmark();
    for (int linha = 0; linha < Q_Instrucao->RecordCount(); ++linha)
        InsereClausulaIn(kTitulosListados,
                         Q_Instrucao->ValueAt(linha, Q_Instrucao->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Index()));
    if (Q_Instrucao->BookmarkValid(marca))
        Q_Instrucao->GotoBookmark(marca);
    QString sql = QStringLiteral("SELECT * FROM ( ") + sql_apos_pesquisa + QStringLiteral(" ) ");
    // With an empty list the statement has no exclusion, and BindTitulos then finds no
    // :CHAVE_LISTADOS to fill.
    if (!Q_Instrucao->IsEmpty())
        sql += QStringLiteral("WHERE \"Chave\" NOT IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = "
                              ":CHAVE_LISTADOS)");
    AbreTitulos(sql);
}

void TF_Instrucao_Titulo::B_PesquisarIncluirClick()
{
    if (devolucao)
        return;
    QString condicao;
    sql_apos_pesquisa2 = MontaPesquisa(&condicao);
    filtro_pesquisar_incluir = condicao;
    // The found keys join those of earlier searches under key 0.
    const QString listados =
        QStringLiteral("\"Chave\" NOT IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = :CHAVE_LISTADOS)");
    // Refilled from the list as it stands, because the search below must leave out titles that
    // already have an instruction row.
    LimpaClausulaIn(kTitulosListados);
    for (int linha = 0; linha < Q_Instrucao->RecordCount(); ++linha)
        InsereClausulaIn(kTitulosListados,
                         Q_Instrucao->ValueAt(linha, Q_Instrucao->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Index()));
    db::Query achados;
    achados.SQL = QStringLiteral("SELECT \"Chave\" FROM ( ") + sql_apos_pesquisa2 + QStringLiteral(" ) WHERE ") + listados;
    // The local query takes the same values as Q_Titulo, including the search value MontaPesquisa
    // has just stored in m_valorFiltro.
    BindTitulos(achados);
    achados.Open();
    const bool encontrou = !achados.IsEmpty();
    // The keys are saved one by one under key 0, which is emptied only in FormShow, so several
    // searches in a row add up.
    for (achados.First(); !achados.Eof(); achados.Next())
        InsereClausulaIn(kPesquisarIncluir, achados.Fields(0)->Value());
    // The base is chosen again without the text condition. The gathered keys replace it, and
    // titles found earlier with another text would otherwise drop out.
    QString base = sql_anterior_titulo;
    if (CB_Periodo->Checked())
        base = RB_Emissao->Checked() ? sql_emissao : sql_vencimento;
    else if (CB_PastasFechadas->Checked()) {
        base = sql_pastas_fechadas;
        if (CB_Especie->Checked())
            base += QStringLiteral(" AND E.CODIGO_ESPECIE = :CODIGO_ESPECIE");
    }
    sql_apos_pesquisa = QStringLiteral("SELECT * FROM (") + base +
                        QStringLiteral(")\nWHERE \"Chave\" IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)");
    Montar_SQL_Titulo();
    // Nothing is added when this search found no new title, even though the grid may still show
    // titles gathered by earlier ones.
    if (encontrou)
        B_AdicionaClick();
}

void TF_Instrucao_Titulo::B_SelecionarTodosClick()
{
    DBGrid1->SelectAll();
}

void TF_Instrucao_Titulo::DBGrid1TitleClick(ui::Column& column)
{
    if (!Q_Titulo->Active())
        return;
    ui::WaitCursor espera;
    // Starts from the SQL now in Q_Titulo, so the filters stay. The sort is not stored in
    // sql_apos_pesquisa and is gone after the next Montar_SQL_Titulo.
    const QString sql = receivables::SQLOrdenadoTitulo(Q_Titulo->SQL.Text(), column.FieldName);
    Q_Titulo->Close();
    Q_Titulo->SQL = sql;
    // The statement text has been replaced, so its parameters are given their values again before
    // it opens.
    BindTitulos(*Q_Titulo);
    Q_Titulo->Open();
}

void TF_Instrucao_Titulo::CB_PeriodoClick()
{
    const bool marcado = CB_Periodo->Checked();
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{DataInicial, DataFinal, RB_Vencimento, RB_Emissao})
        c->SetVisible(marcado);
    // Ticking the box always sets both dates to today; a range chosen before it was unticked is
    // not restored.
    if (marcado) {
        DataInicial->SetDate(QDate::currentDate());
        DataFinal->SetDate(QDate::currentDate());
        // Period and closed folders exclude each other, as MontaPesquisa takes only one of their
        // statements. CB_PastasFechadasClick does the same the other way round.
        if (CB_PastasFechadas->Checked())
            CB_PastasFechadas->SetChecked(false);
    }
}

void TF_Instrucao_Titulo::CB_PastasFechadasClick()
{
    const bool marcado = CB_PastasFechadas->Checked();
    for (ui::ControlBase* c :
         std::initializer_list<ui::ControlBase*>{CB_Especie, Edit_EspecieTitulo, b_especieTitulo, Lb_EspecieTitulo})
        c->SetVisible(marcado);
    // Unticking the species box leaves the refresh to its own click handler. When it is already
    // clear nothing changes, so CB_EspecieClick is called directly to disable the field.
    if (CB_Especie->Checked())
        CB_Especie->SetChecked(false);
    else
        CB_EspecieClick();
    if (marcado && CB_Periodo->Checked())
        CB_Periodo->SetChecked(false);
}

void TF_Instrucao_Titulo::CB_EspecieClick()
{
    const bool marcado = CB_Especie->Checked();
    Edit_EspecieTitulo->SetEnabled(marcado);
    b_especieTitulo->SetEnabled(marcado);
    CorControleEdicao(Edit_EspecieTitulo, marcado);
    if (marcado)
        foca(Edit_EspecieTitulo);
}

void TF_Instrucao_Titulo::b_especieTituloClick()
{
    if (!F_PesquisaGlobal)
        ui::CreateForm(F_PesquisaGlobal);
    db::Query& q = *F_PesquisaGlobal->Query;
    // The search window is shared and reused, so its statement, result column and word search are
    // all set before each opening. Column 2 is the code.
    q.Close();
    q.SQL = QStringLiteral("SELECT descricao \"Descrição\", Codigo_especie \"Código\" FROM tarvo_fin.especie_titulo");
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    const QVariant codigo = F_PesquisaGlobal->Open();
    if (codigo.isNull())
        return;
    // This code is text, unlike the codes handled by codigoDigitado, and is passed on without
    // being turned into a number.
    Edit_EspecieTitulo->SetText(codigo.toString());
    Edit_EspecieTituloExit();
}

void TF_Instrucao_Titulo::Edit_EspecieTituloExit()
{
    const QString codigo = Edit_EspecieTitulo->Text().trimmed();
    // An unknown code only blanks the description; the code is still used by the search, which
    // then finds no titles.
    Lb_EspecieTitulo->SetCaption(codigo.isEmpty() ? QString()
                                                  : BuscaCampo(QStringLiteral("tarvo_fin.especie_titulo"),
                                                               QStringLiteral("descricao"),
                                                               QStringLiteral("codigo_especie"), QString(), codigo)
                                                        .toString());
}

// --- the list of instructions -----------------------------------------------------------------

QString TF_Instrucao_Titulo::TipoComplemento() const
{
    const QVariant codigo = codigoDigitado(Edit_Instrucao->Text());
    auto q = ConsultaComParametros(
        QStringLiteral("select codigo_instrucao_cobranca,tipo_complemento from tarvo_fin.instrucao_cobranca where "
                       "codigo_instrucao_cobranca = :codigo_instrucao_cobranca"),
        {{QStringLiteral("codigo_instrucao_cobranca"), codigo.isNull() ? QVariant(-1) : codigo}});
    // An unknown or empty code gives an empty type. The value is trimmed and in capitals, as in
    // LeInstrucao, so the two can be compared alike.
    return q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("tipo_complemento"))->AsString().trimmed().toUpper();
}

// Prepares the complement for one instruction, both the field's editor in the detail window and
// the value in the row. It writes to Q_Instrucao, so a row must have been appended first.
void TF_Instrucao_Titulo::RegrasComplemento(const Instrucao& i)
{
    TF_Instrucao_Titulo_Detalhe& d = *F_Instrucao_Titulo_Detalhe;
    // The detail window is reused, so a date mask left by an earlier instruction has to go before
    // the new rules apply.
    d.DBEditComplemento->SetEditMask(QString());
    db::Field* complemento = Q_Instrucao->FieldByName(QStringLiteral("COMPLEMENTO"));
    // A complement of type "D" is typed as a date. Type "V" starts as "." and cannot be typed; in
    // a return B_AdicionaClick then replaces the "." with the computed amount. Other types are
    // free text.
    if (i.temComplemento == 1) {
        d.DBEditComplemento->SetEnabled(true);
        d.DBEditComplemento->SetReadOnly(false);
        CorControleEdicao(d.DBEditComplemento, true);
        if (i.tipoComplemento == QLatin1String("D"))
            d.DBEditComplemento->SetEditMask(QStringLiteral("99/99/0000;1;_"));
        else if (i.tipoComplemento == QLatin1String("V")) {
            complemento->AsString = QStringLiteral(".");
            d.DBEditComplemento->SetReadOnly(true);
        }
    } else {
        // The instruction takes no complement, so the row gets "." in place of an empty text and
        // the editor is closed.
        complemento->AsString = QStringLiteral(".");
        d.DBEditComplemento->SetEnabled(false);
        CorControleEdicao(d.DBEditComplemento, false);
    }
}

// Copies the current row of Q_Titulo and the choices in the header into the row being inserted, so
// both datasets must be in position before the call. A null date, complement or observation keeps
// what the row already has, which is how a single title holds on to the values set before the
// dialog.
void TF_Instrucao_Titulo::PreencheLinha(const QVariant& data, const QVariant& complemento,
                                        const QVariant& observacao)
{
    db::Query& i = *Q_Instrucao;
    db::Query& t = *Q_Titulo;
    auto campo = [&i](const char* nome) { return i.FieldByName(QLatin1String(nome)); };
    auto titulo = [&t](const char* nome) { return t.FieldByName(QString::fromUtf8(nome))->Value(); };
    campo("SEQUENCIAL_TITULO_RECEBER")->Value = titulo("Chave");
    campo("CODIGO_INSTRUCAO_COBRANCA")->Value = codigoDigitado(Edit_Instrucao->Text());
    if (!data.isNull())
        campo("DATA")->Value = data;
    // The texts are cut to the sizes declared for the list's fields in the constructor.
    campo("DESCRICAO_INSTRUCAO")->AsString = Lb_Instrucao->Caption().left(40);
    // Null unless the instruction changes the species. B_ConfirmarClick takes a filled value as
    // the sign that the title's charges may have to change.
    campo("ID_ESPECIE_COBRANCA")->Value = m_mudaEspecie ? codigoDigitado(Edit_Especie->Text()) : QVariant();
    campo("NUMERO_TITULO")->AsString = t.FieldByName(QStringLiteral("Numero"))->AsString().left(30);
    campo("NUMERO_TITULO_BANCO")->AsString = t.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO"))->AsString().left(30);
    campo("DATA_VENCIMENTO")->Value = titulo("Vencimento");
    campo("VALOR")->Value = titulo("Valor");
    campo("FAVORECIDO")->AsString = t.FieldByName(QStringLiteral("Favorecido"))->AsString().left(40);
    // The key is taken only while the account panel is shown; otherwise an account loaded earlier
    // would be stored with an unrelated instruction.
    campo("SEQUENCIAL_CONTA_CORRENTE")->Value =
        pnlContaCorrente->Visible() ? QVariant(contaCorrenteSelecionada->getSequencialContaCorrente()) : QVariant();
    if (!complemento.isNull())
        campo("COMPLEMENTO")->AsString = complemento.toString().left(30);
    if (!observacao.isNull())
        campo("OBSERVACAO")->AsString = observacao.toString().left(1024);
}

void TF_Instrucao_Titulo::B_AdicionaClick()
{
    // The Insert key and B_PesquisarIncluirClick also lead here, so the empty list is checked
    // again and not left to the button's state.
    if (!Q_Titulo->Active() || Q_Titulo->IsEmpty())
        return;
    // 1
    if (pnlContaCorrente->Visible() && !ConfereContaCorrente(false))
        return;
    // 2
    const Instrucao instrucao = LeInstrucao(true);
    // Both conditions are needed: the instruction changes the species and the species field is
    // open for it. PreencheLinha reads this flag, so it has to be set before any row is filled.
    m_mudaEspecie = instrucao.campoModificacao == QLatin1String("I") && Edit_Especie->Enabled();
    const QVariant hoje = QDateTime(QDate::currentDate(), QTime(0, 0));
    // Taken once at the start, before the loop below moves through the titles.
    const QList<int> selecionados = DBGrid1->SelectedRows();
    db::Query& i = *Q_Instrucao;
    auto campo = [&i](const char* nome) { return i.FieldByName(QLatin1String(nome)); };
    auto complementoDevolucao = [this] {
        db::Query& t = *Q_Titulo;
        return receivables::ComplementoDevolucao(contextoDevolucao, t.FieldByName(QStringLiteral("Valor"))->AsFloat(),
                                                 t.FieldByName(QStringLiteral("ABATIMENTO"))->AsFloat(),
                                                 t.FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat());
    };
    // 3, 4
    i.Append();
    RegrasComplemento(instrucao);
    // Comes after RegrasComplemento, which may have put "." in the field; the computed amount has
    // to be the last value written before the dialog.
    if (devolucao && !m_mudaEspecie)
        campo("COMPLEMENTO")->AsString = complementoDevolucao();
    campo("DATA")->Value = hoje;
    if (selecionados.size() < 2) {
        // 5
        PreencheLinha(hoje, QVariant(), QVariant());
        // A change of species needs no dialog: the complement is the code of the new species, and
        // the observation is just ".".
        if (m_mudaEspecie) {
            campo("COMPLEMENTO")->AsString = Edit_Especie->Text().trimmed();
            campo("OBSERVACAO")->AsString = QStringLiteral(".");
        } else if (F_Instrucao_Titulo_Detalhe->ShowModal() != ui::mrOk) {
            // Cancelling drops the appended row, so neither the list nor the total changes.
            i.Cancel();
            return;
        }
        i.Post();
        // Added only once the row is posted, so valor_total stays the sum of the listed rows.
        valor_total += campo("VALOR")->AsFloat();
    } else {
        // 6: one dialog for every selected title.
        QVariant data = hoje;
        QVariant complemento;
        QVariant observacao;
        if (m_mudaEspecie) {
            complemento = Edit_Especie->Text().trimmed();
            observacao = QStringLiteral(".");
        } else {
            // The row appended above serves only as a form for the dialog here. It has no title
            // yet; what the user enters is meant for all the selected titles.
            if (F_Instrucao_Titulo_Detalhe->ShowModal() != ui::mrOk) {
                i.Cancel();
                return;
            }
            // Read before the Cancel below, which discards the row that holds them.
            data = campo("DATA")->Value();
            complemento = campo("COMPLEMENTO")->Value();
            observacao = campo("OBSERVACAO")->Value();
        }
        // Removes the form row. Without this the list would gain an extra row with no title.
        i.Cancel();
        const db::Bookmark atual = Q_Titulo->GetBookmark();
        for (int linha : selecionados) {
            // The selected rows count from 0 and the record numbers from 1.
            Q_Titulo->SetRecNo(linha + 1);
            i.Append();
            // Run again for each row, as it sets the row's default complement. PreencheLinha
            // follows and puts the value shared by all the rows over it when there is one.
            RegrasComplemento(instrucao);
            PreencheLinha(data, complemento, observacao);
            i.Post();
            valor_total += campo("VALOR")->AsFloat();
        }
        if (Q_Titulo->BookmarkValid(atual))
            Q_Titulo->GotoBookmark(atual);
    }
    // The added titles leave the upper list. In a return the list stays until the confirmation.
    if (!devolucao)
        Montar_SQL_Titulo();
    // 7
    AtualizaTotal();
}

void TF_Instrucao_Titulo::B_RemoveClick()
{
    if (Q_Instrucao->IsEmpty())
        return;
    // Only the chosen row goes, in a return as well.
    valor_total -= Q_Instrucao->FieldByName(QStringLiteral("VALOR"))->AsFloat();
    // The value had to be subtracted first, since after the delete the field belongs to another
    // row or to none.
    Q_Instrucao->Delete();
    if (!devolucao)
        Montar_SQL_Titulo();
    AtualizaTotal();
}

void TF_Instrucao_Titulo::B_ConfirmarClick()
{
    if (Q_Instrucao->IsEmpty())
        return;
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    db::Query& i = *Q_Instrucao;
    // Reads a row by its position, so writing the list does not move the user's cursor in it.
    auto campo = [&i](int linha, const char* nome) {
        return i.ValueAt(linha, i.FieldByName(QLatin1String(nome))->Index());
    };
    // The writing is kept in one lambda because it runs in two settings: inside the wizard's
    // transaction for a return, and in a unit of work of its own otherwise.
    auto grava = [&] {
        // The two charge methods are read once and apply to every row.
        const QString calculoMora = Nvl(BuscaValorConfig(QStringLiteral("CALCULO_MORA")), QString()).toString();
        const QString calculoMulta = Nvl(BuscaValorConfig(QStringLiteral("CALCULO_MULTA")), QString()).toString();
        db::Query insere;
        insere.SQL = QString::fromLatin1(kSqlInsereInstrucao);
        for (int linha = 0; linha < i.RecordCount(); ++linha) {
            // 2
            const double chave = ProximoSequencial(QStringLiteral("tarvo_fin.sq_instrucao_titulo"));
            const QVariant titulo = campo(linha, "SEQUENCIAL_TITULO_RECEBER");
            // A missing account reads as 0 here and is written as null below, since 0 is not the
            // key of an account.
            const double conta = db::ValueAsFloat(campo(linha, "SEQUENCIAL_CONTA_CORRENTE"));
            insere.ParamByName(QStringLiteral("sequencial_instrucao_receber"))->Value = chave;
            insere.ParamByName(QStringLiteral("codigo_instrucao"))->Value = campo(linha, "CODIGO_INSTRUCAO_COBRANCA");
            insere.ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = titulo;
            insere.ParamByName(QStringLiteral("data"))->Value = campo(linha, "DATA");
            insere.ParamByName(QStringLiteral("complemento"))->Value = db::ValueAsString(campo(linha, "COMPLEMENTO"));
            insere.ParamByName(QStringLiteral("observacao"))->Value = db::ValueAsString(campo(linha, "OBSERVACAO"));
            insere.ParamByName(QStringLiteral("seq_conta_corrente"))->Value = conta != 0 ? QVariant(conta) : QVariant();
            insere.ExecSQL();
            // A return links each instruction to its return and notes the title under key 5, which
            // takes it out of the title list below. It does not go on to the charges.
            if (devolucao) {
                db::Query bloco;
                bloco.SQL = QStringLiteral("begin tarvo_ven.pkg_devolucao_pedido.relaciona_instrucao(:id_devolucao_pedido, "
                                           ":sequencial_instrucao_receber); end;");
                bloco.ParamByName(QStringLiteral("id_devolucao_pedido"))->Value = contextoDevolucao.idDevolucaoPedido;
                bloco.ParamByName(QStringLiteral("sequencial_instrucao_receber"))->Value = chave;
                bloco.ExecSQL();
                InsereClausulaIn(kTitulosDevolucao, titulo);
                continue;
            }
            // 3
            const QVariant especie = campo(linha, "ID_ESPECIE_COBRANCA");
            // Only rows that change the species carry this value; for the others the insert is all
            // there is to do.
            if (db::IsNullValue(especie))
                continue;
            auto e = ConsultaComParametros(
                QStringLiteral("SELECT /*PRG #4051*/ tipo, codigo_banco, percentual_mora_diaria, multa FROM "
                               "tarvo_fin.especie_cobranca WHERE id_especie_cobranca = :id"),
                {{QStringLiteral("id"), especie}});
            auto t = ConsultaComParametros(
                QStringLiteral("SELECT T.* FROM TARVO_FIN.V_Titulo_Receber T WHERE T.Data_Baixa is null AND "
                               "T.Sequencial_Titulo_Receber = :Sequencial_Titulo_Receber"),
                {{QStringLiteral("Sequencial_Titulo_Receber"), titulo}});
            // A title settled in the meantime is not found, because the query asks for open ones.
            // Its instruction has been inserted and its charges stay as they were.
            if (e->IsEmpty() || t->IsEmpty())
                continue;
            // The charges are recalculated only for a title of origin "D" that moves to a "CO"
            // species of another bank. Within the same bank the title keeps its fine and daily
            // interest.
            if (t->FieldByName(QStringLiteral("ORIGEM"))->AsString() != QLatin1String("D") ||
                e->FieldByName(QStringLiteral("tipo"))->AsString() != QLatin1String("CO") ||
                t->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsFloat() ==
                    e->FieldByName(QStringLiteral("codigo_banco"))->AsFloat())
                continue;
            const receivables::EncargosEspecie encargos = receivables::EncargosDaEspecie(
                calculoMora, calculoMulta, t->FieldByName(QStringLiteral("VALOR"))->AsFloat(),
                e->FieldByName(QStringLiteral("percentual_mora_diaria"))->AsFloat(),
                e->FieldByName(QStringLiteral("multa"))->AsFloat());
            db::Query atualiza;
            atualiza.SQL = QStringLiteral("update tarvo_fin.titulo_receber set multa =:multa, mora_diaria =:mora_diaria "
                                          "where sequencial_titulo_receber =:sequencial_titulo_receber");
            atualiza.ParamByName(QStringLiteral("multa"))->Value = encargos.multa;
            atualiza.ParamByName(QStringLiteral("mora_diaria"))->Value = encargos.moraDiaria;
            atualiza.ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = titulo;
            atualiza.ExecSQL();
        }
    };
    // 1, 4: a return's rows join the wizard's transaction; otherwise one unit of work.
    if (devolucao) {
        grava();
        const QString sql = Q_Titulo->SQL.Text();
        // The exclusion is added at the first confirmation only. Later ones just reopen the query,
        // which reads the new rows under key 5 through the same condition. The searched text has
        // to match the one added below.
        if (!sql.contains(QStringLiteral("CHAVE = 5)"))) {
            Q_Titulo->Close();
            Q_Titulo->SQL = sql + QStringLiteral("\nAND T.SEQUENCIAL_TITULO_RECEBER NOT IN(SELECT NUMERO FROM "
                                                 "TARVO.CLAUSULA_IN WHERE CHAVE = 5)");
            // Given again because the statement text was replaced.
            Q_Titulo->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value = contextoDevolucao.sequencialPedido;
        }
        Q_Titulo->Close();
        Q_Titulo->Open();
    } else {
        // If the writing throws, nothing below runs, so the list keeps its rows and the user can
        // confirm again.
        UnidadeDeTrabalho(banco, grava);
    }
    // 5: the total restarts with the list.
    AbreInstrucoesVazia();
    valor_total = 0;
    // A return keeps the instruction code in its field, because FormCloseQuery reads it to find
    // the instructions whose amounts it adds up.
    if (!devolucao)
        Edit_Instrucao->SetText(QString());
    Edit_Especie->SetText(QString());
    Lb_Especie->SetCaption(QString());
    if (!devolucao)
        Lb_Instrucao->SetCaption(QString());
    LimpaContaCorrente();
    pnlContaCorrente->SetVisible(false);
    AtualizaTotal();
    if (!devolucao) {
        // The list is empty by now, so the last search opens again without an exclusion.
        Montar_SQL_Titulo();
        foca(Edit_Instrucao);
    }
    // 6
    ui::MessageDlg(QStringLiteral("Operação confirmada !"), ui::mtInformation, {ui::mbOK});
}

// --- return mode ------------------------------------------------------------------------------------

void TF_Instrucao_Titulo::InstrucaoDevolucao()
{
    // Runs when a species is given in a return. The species says whether the collection is
    // electronic, the context of the return selects the parameter column, and that column's value
    // becomes the instruction.
    const QVariant eletronica = BuscaCampo(QStringLiteral("tarvo_fin.especie_cobranca"),
                                           QStringLiteral("cobranca_eletronica"), QStringLiteral("id_especie_cobranca"),
                                           QString(), codigoDigitado(Edit_Especie->Text()));
    const QString coluna = receivables::ColunaInstrucaoDevolucao(eletronica.toInt() == 1, contextoDevolucao);
    // A type of return without a column, or a company without parameters, leaves the instruction
    // field as it is.
    if (coluna.isEmpty() || !Q_Parametros_Financeiro->Active() || Q_Parametros_Financeiro->IsEmpty())
        return;
    const QVariant codigo = Q_Parametros_Financeiro->FieldByName(coluna)->Value();
    // A parameter that is not filled blanks the field, and LeInstrucao then refuses the empty code
    // when the user tries to add a title.
    Edit_Instrucao->SetText(db::IsNullValue(codigo) ? QString() : QString::number(qint64(codigo.toDouble())));
    Lb_Instrucao->SetCaption(BuscaCampo(QStringLiteral("TARVO_FIN.INSTRUCAO_COBRANCA"), QStringLiteral("DESCRICAO"),
                                        QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), QString(), codigo)
                                 .toString());
}

void TF_Instrucao_Titulo::FormCloseQuery(bool& canClose)
{
    // The base class decides first; if it already refuses to close, the comparison and its
    // question are skipped.
    TF_Single_Form::FormCloseQuery(canClose);
    if (!canClose)
        return;
    const receivables::ContextoDevolucao& d = contextoDevolucao;
    // The amounts are compared only for an ungrouped return of type 0 or 1 with parcialIntegral 1
    // and a composition other than "O". Any other case closes without the question.
    if (devolucao && d.pedidosAgrupados == 0 && (d.tipoDevolucao == 0 || d.tipoDevolucao == 1) &&
        d.parcialIntegral == 1 && d.composicao != QLatin1String("O") && Q_Parametros_Financeiro->Active() &&
        !Q_Parametros_Financeiro->IsEmpty()) {
        // The integral instruction the species gave (bank or deposit), else the bank's.
        QVariant integral = codigoDigitado(Edit_Instrucao->Text());
        if (integral.isNull())
            integral = Q_Parametros_Financeiro->FieldByName(QStringLiteral("codigo_instrucao_integral"))->Value();
        // One set of values serves both the SELECT and the DELETE, which share the text below and
        // so have the same parameters.
        const QVariantMap valores{{QStringLiteral("codigo"), integral},
                                  {QStringLiteral("sequencial_pedido"), d.sequencialPedido}};
        // Used for the sum and for the deletion, so the rows deleted are chosen by the same
        // condition as those added up: this instruction on any title of the order.
        const char* const doPedido = R"( FROM tarvo_fin.instrucao_titulo i
 WHERE i.codigo_instrucao_cobranca = :codigo
   AND i.sequencial_titulo_receber IN (SELECT r.sequencial_titulo_receber
                                         FROM tarvo_fin.relacionamento_titulo_receber r
                                        WHERE r.sequencial_pedido = :sequencial_pedido))";
        // The complements are texts with thousands separators ("1.234,56"): they are read here,
        // where that form is known, and not by the database's TO_NUMBER.
        auto complementos =
            ConsultaComParametros(QStringLiteral("select i.complemento") + QLatin1String(doPedido), valores);
        double valor = 0;
        for (complementos->First(); !complementos->Eof(); complementos->Next())
            valor += TextoParaValor(complementos->Fields(0)->AsString(), 0,
                                    QLocale(QLocale::Portuguese, QLocale::Brazil));
        // Rounded to cents, so the remainder of adding binary fractions does not reach the
        // comparison or the message.
        valor = ArredondaCasas(valor, 2);
        // Half a cent is the tolerance: 150.10 against 150.10 passes despite tiny binary
        // differences, while 150.10 against 150.11 raises the question.
        if (std::fabs(valor - d.totalDesconto) >= 0.005) {
            const QString formato = QStringLiteral("###,###,##0.00");
            const int resposta = ui::MessageBox(
                QStringLiteral("Valor da Instrução (R$ ") + db::FormatFloat(formato, valor) +
                    QStringLiteral(") não confere com o Valor Total da Devolução (R$ ") +
                    db::FormatFloat(formato, d.totalDesconto) + QStringLiteral("). Deseja Continuar!"),
                Caption(), ui::MB_YESNO | ui::MB_ICONINFORMATION);
            // "No" deletes the order's rows for this instruction and keeps the window open, so the
            // titles can be instructed again. "Yes" closes the window and leaves the amounts as
            // they were written.
            if (resposta == ui::IDNO) {
                db::Query apaga;
                apaga.SQL = QStringLiteral("delete") + QLatin1String(doPedido);
                for (auto it = valores.cbegin(); it != valores.cend(); ++it)
                    apaga.ParamByName(it.key())->Value = it.value();
                apaga.ExecSQL();
                canClose = false;
            }
        }
    }
}
