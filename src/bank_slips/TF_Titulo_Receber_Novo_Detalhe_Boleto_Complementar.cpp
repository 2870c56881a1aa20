// The replacement title's window: its controls and queries, the proposal on show, the number
// proposal, and the searches and exit checks of the coded fields. Saving, undoing, the details
// and the slip are in TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar_Gravacao.cpp.
#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"

#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/VerificacoesFinanceiras.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

// Prepares a title that replaces a source receivable: FormShow copies its defaults from the
// source's current record, reached through Origem, and SugereNumeroTitulo looks for a number not
// yet taken. Coded fields can be typed or picked in a search, and all picks but that of the
// account run the same exit check as typing, which can refuse a value by throwing platform::Abort.
// An account is shown by its number but identified by v_sequencial_conta_corrente, so the two have
// to change together. MontaConsultas links the slip queries through their BeforeOpen handlers,
// which fixes the order in which they can be opened.
QPointer<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>
    F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;

namespace {

// Splits a title's number into its prefix, instalment and suffix around the company's
// separator ("/" and "-" count as the separator too).
const char* const kSqlNumeroTitulo =
    R"(SELECT /*PRG #6085*/ SUBSTR(X.NUMERO_TITULO, 1, X.INICIO - LENGTH(TO_CHAR(X.FIM))) PREFIXO,
       CASE WHEN X.FIM > 0 THEN SUBSTR(X.NUMERO_TITULO, X.FIM + 2, 100) END SUFIXO,
       TO_NUMBER(NVL(TARVO.SO_NUMERO(CASE WHEN X.FIM < X.INICIO THEN SUBSTR(X.FORMATADO, X.INICIO, 100)
                                          ELSE SUBSTR(X.FORMATADO, X.INICIO, X.FIM - X.INICIO + 1) END), '1')) PARCELA,
       X.FIM FIM_PARCELA
  FROM (SELECT F.NUMERO_TITULO, F.FORMATADO, INSTR(F.FORMATADO, F.SEPARADOR) + 1 INICIO,
               INSTR(F.FORMATADO, F.SEPARADOR, 1, 3) - 1 FIM
          FROM (SELECT T.NUMERO_TITULO, P.SEPARADOR_SUFIXO_PARCELA SEPARADOR,
                       REPLACE(REPLACE(T.NUMERO_TITULO, '/', P.SEPARADOR_SUFIXO_PARCELA), '-',
                               P.SEPARADOR_SUFIXO_PARCELA) FORMATADO
                  FROM TARVO_FIN.TITULO_RECEBER T
                  LEFT JOIN TARVO_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA
                 WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL) F) X)";

// The number is compared as it stands: a "%" or "_" in it is no wildcard.
const char* const kSqlLocalizaTitulo = R"(SELECT SEQUENCIAL_TITULO_RECEBER
  FROM TARVO_FIN.TITULO_RECEBER
 WHERE NUMERO_TITULO = :NUMERO_TITULO
   AND CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO)";

// Finds the titles created from a source title. The subquery goes from the source's item to the
// items of the same conversion and takes their destination titles; IN keeps one row per title even
// when several items lead to it. The LEFT JOINs keep titles without a bank, representative or
// index, and the CASE around those names gives null when there is no code, because in Oracle a
// null joined to ' - ' would still show a bare dash.
const char* const kSqlTituloReceberGerado = R"(SELECT T.*, CC.NUMERO_CONTA,
       T.CODIGO_EMPRESA_LOCAL || ' - ' || LOC.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,
       T.CODIGO_EMPRESA || ' - ' || EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
       ES.CODIGO_ESPECIE || ' - ' || ES.DESCRICAO DESCRICAO_ESPECIE_TITULO,
       T.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,
       CASE WHEN T.CODIGO_CLIENTE_EMITENTE IS NOT NULL THEN T.CODIGO_CLIENTE_EMITENTE || ' - ' || EMI.RAZAO_SOCIAL END EMITENTE,
       CASE WHEN T.CODIGO_REPRESENTANTE IS NOT NULL THEN T.CODIGO_REPRESENTANTE || ' - ' || REP.RAZAO_SOCIAL END RAZAO_SOCIAL_REPRESENTANTE,
       T.CODIGO_EMPENHO || ' - ' || EM.DESCRICAO DESCRICAO_EMPENHO,
       CASE WHEN T.CODIGO_OBJETO_CUSTO IS NOT NULL THEN T.CODIGO_OBJETO_CUSTO || ' - ' || OC.DESCRICAO END DESCRICAO_OBJETO_CUSTO,
       CASE WHEN T.ID_ESPECIE_COBRANCA IS NOT NULL THEN T.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO END DESCRICAO_ESPECIE_COBRANCA,
       CASE WHEN T.CODIGO_BANCO IS NOT NULL THEN T.CODIGO_BANCO || ' - ' || B.NOME END NOME_BANCO,
       CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL THEN CC.NUMERO_CONTA || ' - ' || CC.NOME END NOME_CONTA_CORRENTE,
       CASE WHEN T.BANCO_CORRESPONDENTE IS NOT NULL THEN T.BANCO_CORRESPONDENTE || ' - ' || BC.NOME END NOME_BANCO_CORRESPONDENTE,
       CASE WHEN CCR.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL THEN CCR.NUMERO_CONTA || ' - ' || CCR.NOME END NOME_CONTA_CORRES,
       CASE WHEN T.CODIGO_INDICE IS NOT NULL THEN T.CODIGO_INDICE || ' - ' || I.DESCRICAO END DESCRICAO_INDICE,
       TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ATUALIZADO,
       SUBSTR(T.OBSERVACAO, 1, 250) DESC_OBSERVACAO
  FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  JOIN TARVO_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  JOIN TARVO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  JOIN TARVO_FIS.EMPRESA LOC ON LOC.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL
  LEFT JOIN TARVO_FIN.CLIENTE EMI ON EMI.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE
  LEFT JOIN TARVO_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT JOIN TARVO_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN TARVO_FIN.BANCO BC ON BC.CODIGO_BANCO = T.BANCO_CORRESPONDENTE
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CCR ON CCR.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE
  LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE
 WHERE T.SEQUENCIAL_TITULO_RECEBER IN (
       SELECT D.SEQUENCIAL_TITULO_DESTINO
         FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER D
         JOIN TARVO_FIN.ITEM_CONVERSAO_RECEBER O ON O.SEQUENCIAL_CONVERSAO = D.SEQUENCIAL_CONVERSAO
        WHERE O.SEQUENCIAL_TITULO_ORIGEM = :sequencial_titulo_receber)
 ORDER BY T.SEQUENCIAL_TITULO_RECEBER)";

// The accounts of the company and of the companies it is a branch of.
const char* const kFiltroEmpresa = R"(
   AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA
        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL F
                                 WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))";

// Places a control and hands it back, so that creating, placing and storing it fit in one
// expression. The default height of 22 suits the edits; labels pass 16.
template <class T> T* poe(T* controle, int x, int y, int w, int h = 22)
{
    controle->SetBounds(x, y, w, h);
    return controle;
}

// Builds a whole-number field with no decimals. Clear leaves it empty instead of at some number,
// and emptiness is what the exit handlers and searches test with IsEmpty.
ui::NumericEdit* codigo(QWidget* pai, const QString& nome, int x, int y)
{
    auto* e = poe(new ui::NumericEdit(pai, nome), x, y, 90);
    e->DisplayFormat = QStringLiteral(",0");
    e->DecimalPlaces = 0;
    e->Clear();
    return e;
}

// Treats an invalid or null variant and blank text alike as no value, so a column of spaces clears
// a field instead of setting it to 0. A numeric 0 does count as a value, because its text is "0".
bool vazio(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// Gives the code as plain digits, or an empty string for an empty field. The cast to qint64 is
// needed because QString::number keeps six significant digits of a double by default: 12345678
// would become 1.23457e+07 and match no account number.
QString textoCodigo(const ui::NumericEdit& e)
{
    return e.IsEmpty() ? QString() : QString::number(qint64(e.Value()));
}

void foca(ui::ControlBase* campo)
{
    if (campo->CanFocus())
        campo->SetFocus();
}

// The field's search: the field focused first, as its button does.
QVariant Pesquisa(ui::NumericEdit* campo, const QString& sql, int resultado, bool palavra,
                  const QVariantMap& parametros = {})
{
    foca(campo);
    // The result is the chosen row's value in column number resultado, counted from 1. The button
    // handlers take a null as nothing chosen and leave their field as it was.
    return AbrePesquisaGlobal(sql, resultado, palavra, parametros);
}

} // namespace

// The cast gives a null m_detalhe when the owner is not a title detail window. Origem then falls
// back on the global detail window, and the two setting readers fall back on the stored
// configuration.
TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(
    QWidget* owner)
    : TF_Consult_Form5(owner), m_detalhe(qobject_cast<TF_Titulo_Receber_Novo_Detalhe*>(owner))
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar"));
    SetCaption(QStringLiteral("Título a Receber Detalhe - Boleto Complementar"));
    FormPosition = ui::Position::poScreenCenter;
    resize(640, 330);
    // Hoje reads the clock through this function, so replacing it changes the date that FormShow
    // compares with the due date.
    DataHoraServidor = [] { return RetornaDataHoraServidor(); };

    B_Gravar = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Gravar"), QStringLiteral("&Gravar"),
                                   QStringLiteral("Gravar boleto complementar"));
    B_Gravar->OnClick = [this] { B_GravarClick(); };
    b_detalhe->OnClick = [this] { b_detalheClick(); };
    b_imprime->OnClick = [this] { b_imprimeClick(); };
    B_Localiza->SetVisible(false);
    // Saving first, then details, print, the separator and exit.
    int ordem = 0;
    for (ui::ControlBase* c :
         std::initializer_list<ui::ControlBase*>{B_Gravar, b_detalhe, b_imprime, ToolButton1, B_Sair})
        c->Tag = ordem++;
    // The loop above hands out tags 0 to 4, from B_Gravar to B_Sair. Tags 100 and 101 keep these
    // two buttons out of that run, with room for more buttons before them.
    B_Localiza->Tag = 100;
    b_grafico->Tag = 101;
    OrganizaToolBar(ToolBar1);

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(ui::Align::alClient);
    // Puts a caption on the row that starts at y. A label is 16 high and an edit 22, so the offset
    // of 3 centres one on the other. Panel1 has to exist already, since it becomes the parent.
    auto rotulo = [this](const QString& nome, const char* texto, int y) {
        return poe(new ui::Label(Panel1, nome, QString::fromUtf8(texto)), 12, y + 3, 110, 16);
    };
    lblCliente = rotulo(QStringLiteral("lblCliente"), "Cliente", 12);
    txtCliente = poe(new ui::Edit(Panel1, QStringLiteral("txtCliente")), 128, 12, 492);
    txtCliente->SetReadOnly(true);
    txtCliente->SetTabStop(false);
    CorControleEdicao(txtCliente, false);
    lblTitulo = rotulo(QStringLiteral("lblTitulo"), "Título", 42);
    edtTitulo = poe(new ui::Edit(Panel1, QStringLiteral("edtTitulo")), 128, 42, 150);
    edtTitulo->SetMaxLength(30);

    // The coded fields: caption, numeric edit, search button and the name beside it.
    const struct
    {
        // The caption also goes into the button's hint. It is read as UTF-8 because of its
        // accents, while nome is plain ASCII and completes the object names: "Banco" gives
        // lblBanco, edtBanco, btnBanco and txtDescricaoBanco.
        const char* titulo;
        const char* nome;
        // These four are addresses of the form's own members, so the loop below stores each new
        // control straight into the member that the handlers use later.
        ui::Label** rotuloCampo;
        ui::NumericEdit** edit;
        ui::SpeedButton** botao;
        ui::Label** descricao;
    } codigos[] = {
        {"Conta Contábil", "ContaContabil", &lblContaContabil, &edtContaContabil, &btnContaContabil,
         &txtDescricaoContaContabil},
        {"Espécie Cobrança", "EspecieCobranca", &lblEspecieCobranca, &edtEspecieCobranca, &btnEspecieCobranca,
         &txtDescricaoEspecieCobranca},
        {"Banco", "Banco", &lblBanco, &edtBanco, &btnBanco, &txtDescricaoBanco},
        {"Conta Corrente", "ContaCorrente", &lblContaCorrente, &edtContaCorrente, &btnContaCorrente,
         &txtDescricaoContaCorrente},
    };
    // Rows are 30 apart, so the four fields sit at 72, 102, 132 and 162. The due date below is
    // placed at a fixed 192, the next step; another row in the table would land on it unless the
    // controls below are moved.
    int y = 72;
    for (const auto& c : codigos) {
        const QString nome = QString::fromLatin1(c.nome);
        *c.rotuloCampo = rotulo(QStringLiteral("lbl") + nome, c.titulo, y);
        *c.edit = codigo(Panel1, QStringLiteral("edt") + nome, 128, y);
        *c.botao = poe(new ui::SpeedButton(Panel1, QStringLiteral("btn") + nome, QStringLiteral("..."),
                                           QStringLiteral("Pesquisa ") + QString::fromUtf8(c.titulo)),
                       222, y, 23, 22);
        *c.descricao = poe(new ui::Label(Panel1, QStringLiteral("txtDescricao") + nome, QStringLiteral("-")),
                           250, y + 3, 370, 16);
        TeclaPesquisa(*c.edit, *c.botao, true);
        y += 30;
    }
    lblDataVencimento = rotulo(QStringLiteral("lblDataVencimento"), "Data Vencimento", 192);
    edtDataVencimento = poe(new ui::DateEdit(Panel1, QStringLiteral("edtDataVencimento")), 128, 192, 100);

    lblValor = rotulo(QStringLiteral("lblValor"), "Valor", 232);
    txtValor = poe(new ui::Label(Panel1, QStringLiteral("txtValor"), QStringLiteral("-")), 128, 235, 100, 16);
    txtValor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cxRadioGroupValor =
        poe(new ui::RadioGroup(Panel1, QStringLiteral("cxRadioGroupValor")), 250, 222, 240, 40);
    cxRadioGroupValor->SetColumns(2);
    cxRadioGroupValor->SetItems({QStringLiteral("Aberto"), QStringLiteral("Atualizado")});
    // Index 1 is the updated value, the second item. The click handler is attached only after this
    // selection, so the preset cannot reach MostraValor while the window is still being built.
    cxRadioGroupValor->SetItemIndex(1);
    cxRadioGroupValor->OnClick = [this] { cxRadioGroupValorClick(); };

    btnContaContabil->OnClick = [this] { btnContaContabilClick(); };
    btnEspecieCobranca->OnClick = [this] { btnEspecieCobrancaClick(); };
    btnBanco->OnClick = [this] { btnBancoClick(); };
    btnContaCorrente->OnClick = [this] { btnContaCorrenteClick(); };
    edtContaContabil->OnExit = [this] { edtContaContabilExit(); };
    edtEspecieCobranca->OnExit = [this] { edtEspecieCobrancaExit(); };
    // Only the bank and the account have an enter handler: both note the current bank in
    // OldCodBanco, which edtBancoExit compares with the new one.
    edtBanco->OnEnter = [this] { edtBancoEnter(); };
    edtBanco->OnExit = [this] { edtBancoExit(); };
    edtContaCorrente->OnEnter = [this] { edtContaCorrenteEnter(); };
    edtContaCorrente->OnExit = [this] { edtContaCorrenteExit(); };

    MontaConsultas();
}

TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::~TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar() =
    default;

// Creates the queries without opening them. Handlers pass values along a chain:
// Q_TituloReceberGerado has to be open before Q_ParametrosPlugBoleto, and that one before
// Q_Obs_Banco and Q_SolicitaPlugBoleto, since each reads its parameters from the current row of
// the query before it.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::MontaConsultas()
{
    Q_NumeroTitulo =
        CriaConsulta(this, QStringLiteral("Q_NumeroTitulo"), QString::fromUtf8(kSqlNumeroTitulo));
    Q_LocalizaTitulo =
        CriaConsulta(this, QStringLiteral("Q_LocalizaTitulo"), QString::fromUtf8(kSqlLocalizaTitulo));
    Q_TituloReceberGerado = CriaConsulta(this, QStringLiteral("Q_TituloReceberGerado"),
                                         QString::fromUtf8(kSqlTituloReceberGerado));
    // The formats are applied on each opening, when the fields can be looked up by name. A column
    // dropped from the SELECT has to leave this list as well.
    Q_TituloReceberGerado->AfterOpen = [](db::Query& q) {
        for (const char* c : {"VALOR", "ABATIMENTO", "DESCONTO", "MULTA", "VALOR_ATUALIZADO"})
            q.FieldByName(QLatin1String(c))->DisplayFormat = QStringLiteral(",0.00");
        // Daily interest is a small amount, so it gets four decimals: 0.0333 would show as 0.03
        // with the two of the other amounts.
        q.FieldByName(QStringLiteral("MORA_DIARIA"))->DisplayFormat = QStringLiteral(",0.0000");
    };
    DS_TituloReceberGerado = new db::DataSource(this);
    DS_TituloReceberGerado->setObjectName(QStringLiteral("DS_TituloReceberGerado"));
    DS_TituloReceberGerado->SetDataSet(Q_TituloReceberGerado);
    Q_VerificaBoleto =
        CriaConsulta(this, QStringLiteral("Q_VerificaBoleto"),
                     QStringLiteral("SELECT ID_TITULO_RECEBER_BOLETO, DATA_CRIACAO FROM "
                                    "TARVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = "
                                    ":sequencial_titulo_receber"));
    Q_ParametrosPlugBoleto =
        CriaConsulta(this, QStringLiteral("Q_ParametrosPlugBoleto"), SqlParametrosPlugBoleto(true));
    Q_ParametrosPlugBoleto->BeforeOpen = [this](db::Query& q) {
        // Takes the row on which the result query stands, so when a conversion gave several titles
        // the slip parameters are those of the current one. Moving to another row has no effect
        // until this query is opened again.
        q.ParamByName(QStringLiteral("TITULO_RECEBER"))->Value =
            Q_TituloReceberGerado->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
        q.ParamByName(QStringLiteral("OPCAO_VALOR"))->Value = 0;
        q.ParamByName(QStringLiteral("DATA_BASE"))->Value = QDate::currentDate().startOfDay();
    };
    Q_Obs_Banco = CriaConsulta(this, QStringLiteral("Q_Obs_Banco"), SqlObsBanco());
    Q_Obs_Banco->BeforeOpen = [this](db::Query& q) {
        // The bank and account come from the slip parameters, not from the fields on the window,
        // so edits made there do not change which notes are read.
        q.ParamByName(QStringLiteral("BANCO"))->Value =
            Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value();
        q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Value =
            Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->Value();
    };
    Q_SolicitaPlugBoleto =
        CriaConsulta(this, QStringLiteral("Q_SolicitaPlugBoleto"), SqlSolicitaPlugBoleto());
    Q_SolicitaPlugBoleto->BeforeOpen = [this](db::Query& q) {
        q.ParamByName(QStringLiteral("TITULO_RECEBER"))->Value =
            Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
    };
}

// Gives the live dataset of the source title, not a copy: values read through it follow that
// dataset's current record. The owner window comes first, then the global detail window. Without
// either, or without a dataset behind it, an exception is thrown, so callers never have to test
// for null, but they do have to expect the throw.
db::Query& TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Origem() const
{
    TF_Titulo_Receber_Novo_Detalhe* detalhe =
        m_detalhe ? m_detalhe.data() : F_Titulo_Receber_Novo_Detalhe.data();
    if (!detalhe || !detalhe->DS_Titulo_Receber || !detalhe->DS_Titulo_Receber->DataSet())
        throw platform::Exception(
            QStringLiteral("Não há título a receber de origem para o boleto complementar."));
    return *detalhe->DS_Titulo_Receber->DataSet();
}

QVariant TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::OrigemCampo(const char* coluna) const
{
    return Origem().FieldByName(QLatin1String(coluna))->Value();
}

QDate TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Hoje() const
{
    return DataHoraServidor().date();
}

// Prefers the value the owner window already holds and reads the configuration otherwise; it does
// not look at the global window as Origem does. Callers distinguish three cases: 0 for no unified
// plan, anything else for the unified one, and exactly 1 for an additional check by the owner
// window.
int TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::PlanoContasUnificado() const
{
    return m_detalhe ? m_detalhe->plano_contas_unificado
                     : BuscaValorConfig(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
}

// Same choice of source as PlanoContasUnificado. Only the value 1 turns the company filter on;
// toInt gives 0 for a setting that is not a number, which leaves it off.
int TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::UtilizaEmpresaLocal() const
{
    return m_detalhe ? m_detalhe->nUtilizaEmpresaLocal
                     : BuscaValorConfig(QStringLiteral("UTILIZA_EMPRESA_LOCAL")).toInt();
}

// Returns the SQL condition and adds its parameter in the same step, so a query gets both or
// neither. The text starts with AND and names the alias C, so it has to follow an existing WHERE,
// come before any ORDER BY, and be used where C is the table that has CODIGO_EMPRESA.
QString TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FiltroEmpresa(QVariantMap& parametros,
                                                                          const QVariant& empresa) const
{
    if (UtilizaEmpresaLocal() != 1)
        return QString();
    parametros.insert(QStringLiteral("CODIGO_EMPRESA"), empresa);
    return QString::fromLatin1(kFiltroEmpresa);
}

// --- opening ------------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FormShow()
{
    TF_Consult_Form5::FormShow();
    txtCliente->SetText(OrigemCampo("CODIGO_CLIENTE").toString() + QStringLiteral(" - ") +
                        OrigemCampo("RAZAO_SOCIAL_CLIENTE").toString());
    // A missing code empties the field instead of showing 0, which would look like a code.
    auto poeCodigo = [](ui::NumericEdit* e, const QVariant& v) {
        if (vazio(v))
            e->Clear();
        else
            e->SetValue(v.toDouble());
    };
    poeCodigo(edtContaContabil, OrigemCampo("CODIGO_EMPENHO"));
    poeCodigo(edtEspecieCobranca, OrigemCampo("ID_ESPECIE_COBRANCA"));
    // A title collected through a correspondent bank is replaced there.
    if (OrigemCampo("BANCO_CORRESPONDENTE").isNull()) {
        poeCodigo(edtBanco, OrigemCampo("CODIGO_BANCO"));
        poeCodigo(edtContaCorrente, OrigemCampo("NUMERO_CONTA"));
        // The key is kept beside the number because several accounts can share one number, as
        // edtContaCorrenteExit allows for. A null key becomes 0, which stands for no account.
        v_sequencial_conta_corrente = OrigemCampo("SEQUENCIAL_CONTA_CORRENTE").toDouble();
    } else {
        poeCodigo(edtBanco, OrigemCampo("BANCO_CORRESPONDENTE"));
        poeCodigo(edtContaCorrente, OrigemCampo("NUMERO_CONTA_CORRES"));
        v_sequencial_conta_corrente = OrigemCampo("SEQ_CONTA_CORRESPONDENTE").toDouble();
    }
    MostraValor();
    auto poeDescricao = [this](ui::Label* l, const char* coluna) {
        const QString texto = OrigemCampo(coluna).toString();
        l->SetCaption(texto.isEmpty() ? QStringLiteral("-") : texto);
    };
    poeDescricao(txtDescricaoContaContabil, "DESCRICAO_EMPENHO");
    poeDescricao(txtDescricaoEspecieCobranca, "DESCRICAO_ESPECIE_COBRANCA");
    poeDescricao(txtDescricaoBanco, "NOME_BANCO");
    poeDescricao(txtDescricaoContaCorrente, "NOME_CONTA_CORRENTE");
    const QDate vencimento =
        QDateTime(Origem().FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime()).date();
    const QDate hoje = Hoje();
    // The proposed due date is not before today. With today the 15th, a title due on the 10th gets
    // the 15th, while one due on the 15th or the 20th keeps its date. A source without a valid due
    // date gets today as well.
    edtDataVencimento->SetDate(!vencimento.isValid() || hoje > vencimento ? hoje : vencimento);
    // The search for a number starts at the title in CHAVE and leaves its answer in
    // v_numero_titulo, so it has to run before the edit is filled. The user can still change the
    // text.
    SugereNumeroTitulo(OrigemCampo("CHAVE").toDouble());
    edtTitulo->SetText(v_numero_titulo);
    Estado(false);
}

// Index 1 shows the updated value, and any other index, no selection included, the open one. Both
// are read from the source record at the time of the call; a null amount shows as zero.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::MostraValor()
{
    const char* coluna = cxRadioGroupValor->ItemIndex() == 1 ? "VALOR_ATUALIZADO" : "VALOR_ABERTO";
    txtValor->SetCaption(db::FormatFloat(QStringLiteral("###,###,##0.00"), OrigemCampo(coluna).toDouble()));
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::cxRadioGroupValorClick()
{
    // Without a detail window Origem would throw, so a click then leaves the shown amount
    // unchanged.
    if (m_detalhe || F_Titulo_Receber_Novo_Detalhe)
        MostraValor();
}

// Switches the window between its two states. Before a replacement exists the first button saves,
// and there is nothing to detail or print; afterwards the same button undoes, and the other two
// become available.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Estado(bool gerado)
{
    B_Gravar->SetCaption(gerado ? QStringLiteral("&Desfazer") : QStringLiteral("&Gravar"));
    B_Gravar->SetEnabled(true);
    b_detalhe->SetEnabled(gerado);
    b_imprime->SetEnabled(gerado);
}

// Proposes the next free number in the title's series. Each round splits the current title's
// number, adds 1 to the instalment and looks for a title with the result. If there is one, the
// next round continues from it: starting at 123/1 with instalment 2 already taken, the second
// round reads that title and tries instalment 3. The first number without a match stays in
// v_numero_titulo.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::SugereNumeroTitulo(double sequencialTitulo)
{
    // The company, like the client and species below, stays that of the source title in each
    // round, even when the loop has moved on to another title. A number used by another client
    // does not block the proposal.
    const QVariant empresa = OrigemCampo("CODIGO_EMPRESA");
    double titulo = sequencialTitulo;
    for (;;) {
        Q_NumeroTitulo->Close();
        Q_NumeroTitulo->ParamByName(QStringLiteral("SEQUENCIAL"))->Value = titulo;
        Q_NumeroTitulo->Open();
        // For 123/1 with "/" as separator, the query has INICIO 5 and, with no third separator,
        // FIM -1. The prefix is then the first 5 - 2 = 3 characters, "123", and the instalment
        // starts at position 5 with "1", so 2 is tried here.
        const double parcela = Q_NumeroTitulo->FieldByName(QStringLiteral("PARCELA"))->AsFloat() + 1;
        const QString prefixo = Q_NumeroTitulo->FieldByName(QStringLiteral("PREFIXO"))->AsString();
        const QString sufixo = Q_NumeroTitulo->FieldByName(QStringLiteral("SUFIXO"))->AsString();
        // A number without a separator gives no prefix, since INICIO is then 1 and the length 1 -
        // 2 is negative, for which Oracle's SUBSTR returns null. The raised instalment then serves
        // as the prefix too.
        v_numero_titulo =
            FormataNumeroTitulo(prefixo.trimmed().isEmpty() ? QString::number(qint64(parcela)) : prefixo,
                                QString(), QString(), empresa.toDouble(), parcela);
        if (!sufixo.isEmpty())
            v_numero_titulo += QStringLiteral("/") + sufixo;
        Q_LocalizaTitulo->Close();
        Q_LocalizaTitulo->ParamByName(QStringLiteral("NUMERO_TITULO"))->Value = v_numero_titulo;
        Q_LocalizaTitulo->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
        Q_LocalizaTitulo->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->Value =
            OrigemCampo("CODIGO_CLIENTE");
        Q_LocalizaTitulo->ParamByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value =
            OrigemCampo("SEQUENCIAL_ESPECIE_TITULO");
        Q_LocalizaTitulo->Open();
        // An empty result becomes 0, which the test below takes as a free number.
        const double achado =
            Q_LocalizaTitulo->IsEmpty()
                ? 0
                : Q_LocalizaTitulo->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
        if (achado <= 0)
            return;
        titulo = achado;
    }
}

// --- searches -------------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnContaContabilClick()
{
    // Only active accounts enabled for finance, in groups of type R or I, are offered.
    // edtContaContabilExit tests the activity and finance flags again, because a typed code does
    // not pass through this list.
    QString sql = QStringLiteral(R"(SELECT E.DESCRICAO "Descrição", E.CODIGO_EMPENHO "Código"
  FROM TARVO_GER.EMPENHO E
  JOIN TARVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO
 WHERE G.TIPO IN ('R', 'I')
   AND E.ATIVO = 1
   AND E.TIPO_EMPENHO_FINANCEIRO = 1
   AND E.DESCRICAO LIKE :wordsearch)");
    QVariantMap parametros;
    if (PlanoContasUnificado() != 0) {
        // With a unified plan the list keeps only accounts without children that belong to the
        // source title's company or to a company it is a branch of. The filter is appended inside
        // the IN subquery, where C is the ledger account, and the last bracket closes that
        // subquery.
        sql += QStringLiteral(R"(
   AND E.CODIGO_EMPENHO IN (SELECT C.CONTA FROM TARVO_FIS.CONTA_CONTABIL C
                             WHERE TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)") +
               QString::fromLatin1(kFiltroEmpresa) + u')';
        // The parameter is added only here because the SQL has a :CODIGO_EMPRESA placeholder only
        // in this branch.
        parametros.insert(QStringLiteral("CODIGO_EMPRESA"), OrigemCampo("CODIGO_EMPRESA"));
    }
    // The sorting goes on last, since the extra condition must still belong to the WHERE. Column 2
    // is the account code, which is also the column returned.
    sql += QStringLiteral("\n ORDER BY 2");
    const QVariant v = Pesquisa(edtContaContabil, sql, 2, true, parametros);
    if (v.isNull())
        return;
    edtContaContabil->SetValue(v.toDouble());
    // Setting the value does not check it, so the exit check is called directly. It fills in the
    // name and applies the same rules as for a typed code.
    edtContaContabilExit();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnEspecieCobrancaClick()
{
    // The code is the first column here, hence the 1 below, while the account and bank searches
    // return their second column. Reordering a SELECT means changing that number too.
    const QVariant v = Pesquisa(edtEspecieCobranca,
                                QStringLiteral(R"(SELECT ID_ESPECIE_COBRANCA "Código", DESCRICAO "Descrição"
  FROM TARVO_FIN.ESPECIE_COBRANCA
 WHERE DESCRICAO LIKE :wordsearch
 ORDER BY DESCRICAO)"),
                                1, true);
    if (v.isNull())
        return;
    edtEspecieCobranca->SetValue(v.toDouble());
    edtEspecieCobrancaExit();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnBancoClick()
{
    const QVariant v = Pesquisa(edtBanco, QStringLiteral(R"(SELECT NOME "Nome", CODIGO_BANCO "Código"
  FROM TARVO_FIN.BANCO
 WHERE NOME LIKE :wordsearch
 ORDER BY NOME)"),
                                2, true);
    if (v.isNull())
        return;
    edtBanco->SetValue(v.toDouble());
    // Besides showing the name, this can fill in the bank's default account when the bank differs
    // from the one noted in OldCodBanco.
    edtBancoExit();
}

// Lists the accounts of the bank in edtBanco, limited to the local company of the source title
// when that setting is on. colunaRetorno picks the column handed back; both callers ask for 5, the
// account's key, because the number in column 1 need not be unique.
QVariant TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::pesquisaContaCorrente(int colunaRetorno)
{
    // An empty bank is passed as null. In SQL a comparison with null is not true, so the list is
    // then empty instead of showing the accounts of all banks.
    QVariantMap parametros{
        {QStringLiteral("CODIGO_BANCO"), edtBanco->IsEmpty() ? QVariant() : edtBanco->Value()}};
    const QString filtro = FiltroEmpresa(parametros, OrigemCampo("CODIGO_EMPRESA_LOCAL"));
    return Pesquisa(
        edtContaCorrente,
        QStringLiteral(R"(SELECT C.NUMERO_CONTA "Conta", C.NOME "Nome", B.NOME "Banco", A.NOME "Agência",
       C.SEQUENCIAL_CONTA_CORRENTE "ID"
  FROM TARVO_FIN.CONTA_CORRENTE C
  JOIN TARVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA
  JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO
 WHERE A.CODIGO_BANCO = :CODIGO_BANCO
   AND C.NOME LIKE :WORDSEARCH)") +
            filtro + QStringLiteral("\n ORDER BY C.NUMERO_CONTA"),
        colunaRetorno, true, parametros);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnContaCorrenteClick()
{
    edtContaCorrenteEnter();
    const QVariant v = pesquisaContaCorrente(5);
    if (v.isNull())
        return;
    v_sequencial_conta_corrente = v.toDouble();
    // The number and the name are both read back through the chosen key, so they belong to that
    // very account even if another one has the same number.
    const QVariant numero =
        BuscaCampo(QStringLiteral("TARVO_FIN.CONTA_CORRENTE"), QStringLiteral("NUMERO_CONTA"),
                   QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), QString(), v);
    if (vazio(numero))
        edtContaCorrente->Clear();
    else
        edtContaCorrente->SetValue(numero.toDouble());
    txtDescricaoContaCorrente->SetCaption(
        BuscaCampo(QStringLiteral("TARVO_FIN.CONTA_CORRENTE"), QStringLiteral("NOME"),
                   QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), QString(), v)
            .toString());
}

// --- exit checks ----------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaContabilExit()
{
    if (edtContaContabil->IsEmpty())
        return;
    const qint64 codigo = qint64(edtContaContabil->Value());
    txtDescricaoContaContabil->SetCaption(BuscaCampo(QStringLiteral("TARVO_GER.EMPENHO"),
                                                     QStringLiteral("DESCRICAO"),
                                                     QStringLiteral("CODIGO_EMPENHO"), QString(), codigo)
                                              .toString());
    // Does not return: after the warning it throws Abort. The checks below depend on this, because
    // the second one reads a row that the first one has found to exist.
    auto aviso = [this](const QString& texto) {
        ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
        foca(edtContaContabil);
        throw platform::Abort();
    };
    const int unificado = PlanoContasUnificado();
    // Runs the detail window's own check in addition to the query below, and only when the setting
    // is exactly 1 and that window is the owner.
    if (unificado == 1 && m_detalhe)
        m_detalhe->verifica_conta_contabil(codigo);
    std::unique_ptr<db::Query> conta;
    // The join narrows the row to a childless ledger account within the company filter. An account
    // that is active but outside the company, or one that has children, therefore returns nothing
    // and is refused like an inactive one.
    if (unificado != 0)
        conta = ConsultaComParametros(QStringLiteral(R"(SELECT E.ATIVO, E.TIPO_EMPENHO_FINANCEIRO
  FROM TARVO_GER.EMPENHO E
  JOIN TARVO_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO
 WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO
   AND TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)") +
                                          QString::fromLatin1(kFiltroEmpresa),
                                      {{QStringLiteral("CODIGO_EMPENHO"), codigo},
                                       {QStringLiteral("CODIGO_EMPRESA"), OrigemCampo("CODIGO_EMPRESA")}});
    else
        conta = ConsultaComParametros(
            QStringLiteral("SELECT ATIVO, TIPO_EMPENHO_FINANCEIRO FROM TARVO_GER.EMPENHO "
                           "WHERE CODIGO_EMPENHO = :CODIGO_EMPENHO"),
            {{QStringLiteral("CODIGO_EMPENHO"), codigo}});
    // IsEmpty is tested first so that no field is read from an empty result. An unknown code gets
    // the same message as a deactivated one.
    if (conta->IsEmpty() || conta->FieldByName(QStringLiteral("ATIVO"))->AsInteger() == 0)
        aviso(unificado != 0 ? QStringLiteral("Conta Contábil Desativada!!")
                             : QStringLiteral("Empenho Desativado!!"));
    if (conta->FieldByName(QStringLiteral("TIPO_EMPENHO_FINANCEIRO"))->AsInteger() == 0)
        aviso(unificado != 0 ? QStringLiteral("Conta Contábil não ativada para Financeiro!!")
                             : QStringLiteral("Empenho não ativado para Financeiro!!"));
}

// Empties the number, the name and the key together. A key left behind would still point to an
// account that the window no longer shows.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::LimpaContaCorrente()
{
    edtContaCorrente->Clear();
    txtDescricaoContaCorrente->SetCaption(QStringLiteral("-"));
    v_sequencial_conta_corrente = 0;
}

// Shows the species' name, clears the account and decides whether the bank can be chosen. A
// species of type CO sets the bank itself and locks the field, unless the source title has a
// correspondent bank. An empty field only changes the caption and leaves bank and account alone.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtEspecieCobrancaExit()
{
    if (edtEspecieCobranca->IsEmpty()) {
        txtDescricaoEspecieCobranca->SetCaption(QStringLiteral("< Todos >"));
        return;
    }
    auto especie = ConsultaComParametros(
        QStringLiteral("SELECT DESCRICAO, TIPO, CODIGO_BANCO FROM TARVO_FIN.ESPECIE_COBRANCA "
                       "WHERE ID_ESPECIE_COBRANCA = :ID"),
        {{QStringLiteral("ID"), qint64(edtEspecieCobranca->Value())}});
    txtDescricaoEspecieCobranca->SetCaption(
        especie->IsEmpty() ? QString() : especie->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
    // Has to come before the bank is set: edtBancoExit may put the new bank's default account in
    // place, and clearing afterwards would erase it.
    LimpaContaCorrente();
    // A collection species names its bank, unless the title goes through a correspondent one.
    const bool cobranca = !especie->IsEmpty() &&
                          especie->FieldByName(QStringLiteral("TIPO"))->AsString() == QLatin1String("CO") &&
                          OrigemCampo("BANCO_CORRESPONDENTE").isNull();
    if (cobranca) {
        const QVariant banco = especie->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value();
        if (vazio(banco))
            edtBanco->Clear();
        else
            edtBanco->SetValue(banco.toDouble());
        // The check is called directly because the bank was set by code. It throws Abort for an
        // empty or unknown bank, so the lines after it run only with a bank that was found.
        edtBancoExit();
        // Notes the new bank as the old one, so leaving the bank field later without a change does
        // not load the default account again over one the user has picked.
        edtBancoEnter();
    }
    // The field, its colour and its search button follow the same condition, so a later species
    // that does not set the bank opens all three again.
    edtBanco->SetEnabled(!cobranca);
    CorControleEdicao(edtBanco, !cobranca);
    btnBanco->SetEnabled(!cobranca);
}

// Remembers the bank as it was before editing, with 0 for an empty field, so that edtBancoExit can
// tell a real change from merely passing through.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtBancoEnter()
{
    OldCodBanco = edtBanco->IsEmpty() ? 0 : edtBanco->Value();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaCorrenteEnter()
{
    OldCodBanco = edtBanco->IsEmpty() ? 0 : edtBanco->Value();
}

// Checks the bank, shows its name and, after a change, proposes its default account. An empty or
// zero bank ends in Abort without a message; an unknown one warns first and takes the focus back.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtBancoExit()
{
    const double banco = edtBanco->IsEmpty() ? 0 : edtBanco->Value();
    if (banco == 0) {
        NewCodBanco = 0;
        txtDescricaoBanco->SetCaption(QString());
        throw platform::Abort();
    }
    const QVariant nome = BuscaCampo(QStringLiteral("TARVO_FIN.BANCO"), QStringLiteral("NOME"),
                                     QStringLiteral("CODIGO_BANCO"), QString(), qint64(banco));
    if (nome.isNull()) {
        ui::MessageDlg(QStringLiteral("Banco inválido! Verifique!"), ui::mtWarning, {ui::mbOK});
        foca(edtBanco);
        throw platform::Abort();
    }
    txtDescricaoBanco->SetCaption(nome.toString());
    NewCodBanco = banco;
    // The default account is looked up only when the setting is 1 and the bank has changed. Going
    // from bank 10 to bank 20 looks it up; leaving the field with 10 still in it keeps the account
    // already chosen.
    if (BuscaValorConfig(QStringLiteral("CONTA_CORRENTE_TITULO_RECEBER")).toInt() != 1 ||
        NewCodBanco == OldCodBanco)
        return;
    QVariantMap parametros{{QStringLiteral("CODIGO_BANCO"), qint64(banco)}};
    const QString filtro = FiltroEmpresa(parametros, OrigemCampo("CODIGO_EMPRESA"));
    // The join runs from the bank's own record to the account it names, so this finds the bank's
    // default account and not just any account held there. The company filter can still exclude
    // it.
    auto padrao = ConsultaComParametros(QStringLiteral(R"(SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA
  FROM TARVO_FIN.CONTA_CORRENTE C
  JOIN TARVO_FIN.BANCO B ON B.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE
 WHERE B.CODIGO_BANCO = :CODIGO_BANCO)") + filtro,
                                        parametros);
    if (padrao->IsEmpty() || vazio(padrao->FieldByName(QStringLiteral("NUMERO_CONTA"))->Value()))
        return;
    v_sequencial_conta_corrente = padrao->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat();
    edtContaCorrente->SetValue(padrao->FieldByName(QStringLiteral("NUMERO_CONTA"))->AsFloat());
}

// Turns the typed account number into its key and name. An empty field or a 0 means no account and
// resets the key. When the number fits several accounts of the bank, the user picks one from the
// search.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaCorrenteExit()
{
    if (edtContaCorrente->IsEmpty() || edtContaCorrente->Value() == 0) {
        v_sequencial_conta_corrente = 0;
        txtDescricaoContaCorrente->SetCaption(QString());
        return;
    }
    try {
        const QString numero = textoCodigo(*edtContaCorrente);
        QVariantMap parametros{
            {QStringLiteral("CODIGO_BANCO"), edtBanco->IsEmpty() ? QVariant() : edtBanco->Value()},
            {QStringLiteral("NUMERO_CONTA"), numero}};
        const QString filtro = FiltroEmpresa(parametros, OrigemCampo("CODIGO_EMPRESA_LOCAL"));
        auto contas = ConsultaComParametros(QStringLiteral(R"(SELECT COUNT(*)
  FROM TARVO_FIN.CONTA_CORRENTE C
  JOIN TARVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA
 WHERE A.CODIGO_BANCO = :CODIGO_BANCO
   AND C.NUMERO_CONTA = :NUMERO_CONTA)") + filtro,
                                            parametros);
        // With two or more matches in the bank, the number alone cannot tell the accounts apart,
        // so only then does the code go on to the warning and the search.
        if (contas->Fields(0)->AsInteger() < 2) {
            auto conta = ConsultaComParametros(
                QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE, NOME FROM "
                               "TARVO_FIN.CONTA_CORRENTE WHERE NUMERO_CONTA = :NUMERO_CONTA "
                               "ORDER BY SEQUENCIAL_CONTA_CORRENTE"),
                {{QStringLiteral("NUMERO_CONTA"), numero}});
            v_sequencial_conta_corrente =
                conta->IsEmpty() ? 0
                                 : conta->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat();
            txtDescricaoContaCorrente->SetCaption(
                conta->IsEmpty() ? QString() : conta->FieldByName(QStringLiteral("NOME"))->AsString());
            return;
        }
        ui::MessageDlg(QStringLiteral("Existem várias contas correntes com o número informado..") + u'\r' +
                           QStringLiteral(" Informe a conta corrente desejada na pesquisa a seguir!"),
                       ui::mtWarning, {ui::mbOK});
        const QVariant escolhida = pesquisaContaCorrente(5);
        v_sequencial_conta_corrente = escolhida.toDouble();
        if (escolhida.isNull()) {
            edtContaCorrente->SetValue(0);
            txtDescricaoContaCorrente->SetCaption(QString());
        } else {
            txtDescricaoContaCorrente->SetCaption(
                BuscaCampo(QStringLiteral("TARVO_FIN.CONTA_CORRENTE"), QStringLiteral("NOME"),
                           QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), QString(), escolhida)
                    .toString());
        }
    } catch (const platform::Abort&) {
        // Abort is passed on and has its own clause ahead of the general one, so that it still
        // stops the caller instead of being handled as a failed lookup.
        throw;
    } catch (const std::exception&) {
        // When the lookup fails for another reason, the number, name and key are emptied, so no
        // key from an earlier account stays behind a number that could not be resolved.
        LimpaContaCorrente();
    }
}
