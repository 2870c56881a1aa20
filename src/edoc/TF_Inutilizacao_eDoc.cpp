/*
 * Voids ranges of NF-e or NFS-e numbers for the current company, and supplies the parts the CT-e
 * window shares: the range panel with its grid, the validation, the reading of the server's reply
 * and the insert. A window assigns Faixa.Q_Lista, calls Monta and then works through the edits it
 * created. Saving validates the range, posts it, turns a refusal into an exception and stores the
 * row once the reply counts as accepted. m_tipo selects both the rows listed and the server route,
 * while m_id marks the row in progress from the first typed character until it is stored.
 */
#include "edoc/TF_Inutilizacao_eDoc.h"

#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpressionValidator>

namespace {

// With :tipo at 0 the series condition is switched off and the company's ranges of any series
// appear. Any other value keeps just the series set as SERIE_NFSE for that company.
const char* const kLista = R"(SELECT I.ID_INUTILIZACAO_NFE, I.SERIE, I.NUMERO_INICIAL, I.NUMERO_FINAL,
       SUBSTR(I.MOTIVO, 1, 250) AS MOTIVO, I.DATA_CRIACAO, I.NUMERO_PROTOCOLO, I.USUARIO_CRIACAO,
       I.INDICADOR_OPERACAO
  FROM TARVO_MAT.INUTILIZACAO_NFE I
 WHERE I.CODIGO_EMPRESA = :codigo_empresa
   AND I.NUMERO_PROTOCOLO IS NOT NULL
   AND (:tipo = 0 OR I.SERIE = (SELECT P.SERIE_NFSE FROM TARVO_VEN.PARAMETROS P
                                 WHERE P.CODIGO_EMPRESA = I.CODIGO_EMPRESA))
 ORDER BY I.DATA_CRIACAO DESC, I.ID_INUTILIZACAO_NFE DESC)";

// The names must match those bound in EdicaoFaixa::Grava; :indicador_operacao is the one this
// window passes as its own pair.
const char* const kInsere =
    R"(INSERT INTO TARVO_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL,
  NUMERO_FINAL, DATA_CRIACAO, USUARIO_CRIACAO, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, INDICADOR_OPERACAO)
VALUES (:id, :serie, :numero_inicial, :numero_final, SYSDATE, USER, :motivo, :codigo_empresa, :numero_protocolo,
        :indicador_operacao))";

const QString kProblemasRequisicao = QStringLiteral("Problemas ao inutilizar faixa de numeração!\r");

void Erro(const QString& texto, const QString& caption)
{
    ui::MessageBox(texto, caption, ui::MB_OK | ui::MB_ICONERROR);
}

} // namespace

// Returns an empty string when the reply confirms the voiding, otherwise the text to show the
// user. Callers depend on that meaning, so a refusal must not come back empty.
QString RecusaInutilizacao(const QString& retorno)
{
    // Finding |102| is not enough: a reply that also carries one of the error words is still
    // refused. The accented word uses QStringLiteral because a Latin-1 literal would misread its
    // UTF-8 bytes.
    const bool aceito = retorno.contains(QLatin1String("|102|")) &&
                        !retorno.contains(QLatin1String("EXCEPTION")) &&
                        !retorno.contains(QLatin1String("REJEICAO"), Qt::CaseInsensitive) &&
                        !retorno.contains(QStringLiteral("Rejeição"), Qt::CaseInsensitive);
    if (aceito)
        return QString();
    // Drops the first two comma-separated pieces: "EXCEPTION,5,Série inválida" becomes "5,Série
    // inválida" and then "Série inválida". Without a comma indexOf gives -1, mid starts at 0 and
    // the text stays whole.
    QString texto = retorno;
    for (int i = 0; i < 2; ++i)
        texto = texto.mid(texto.indexOf(QLatin1Char(',')) + 1);
    texto = texto.trimmed();
    // A refusal must never read as nothing: an empty rest shows the reply as it came.
    return texto.isEmpty() ? QStringLiteral("Retorno sem confirmação da inutilização: ") + retorno.trimmed()
                           : texto;
}

// Splits an accepted reply into protocol, the first word, and message, what follows the first
// fimDescarte after it. With a comma, "135|102|NF-e,Homologado" becomes "135 102 NF-e,Homologado",
// giving protocol 135 and message "Homologado". If the delimiter is absent, all the text after the
// protocol is the message.
RetornoInutilizacao LeRetornoInutilizacao(const QString& retorno, QChar fimDescarte)
{
    // Trimmed first, since a leading blank would otherwise end the protocol before it began.
    QString texto = retorno.trimmed();
    texto.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
    RetornoInutilizacao r;
    const qsizetype branco = texto.indexOf(QLatin1Char(' '));
    r.protocolo = branco < 0 ? texto : texto.left(branco);
    texto = branco < 0 ? QString() : texto.mid(branco + 1);
    r.mensagem = texto.mid(texto.indexOf(fimDescarte) + 1).trimmed();
    return r;
}

// Builds the panel and the grid on the given window. Q_Lista must already be assigned; x shifts
// the range fields, and comOperacao decides between the one-row and the two-row layout as well as
// the operation column.
void EdicaoFaixa::Monta(ui::Form* janela, int x, bool comOperacao)
{
    pnlEdicao = new ui::Panel(janela, QStringLiteral("pnlEdicao"));
    // The grid starts at 48 + altura: the panel runs from 44 to 100 or 156, and the grid follows
    // at 104 or 160.
    const int altura = comOperacao ? 56 : 112;
    pnlEdicao->SetBounds(0, 44, 900, altura);
    // One validator serves both number fields and belongs to the window. Nine digits at most keep
    // the later toLongLong far from overflow.
    auto* numeros = new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(\d{0,9})")), janela);
    // Holds the address of each edit member, so the loop below both creates the control and stores
    // its pointer. The x values are relative to the x passed in.
    const struct
    {
        ui::Edit** edit;
        const char* nome;
        const char* titulo;
        int x;
        int largura;
        int maximo;
    } edits[] = {
        {&edtSerie, "edtSerie", "Série", 0, 60, 3},
        {&edtFaixaInicial, "edtFaixaInicial", "Faixa Inicial", 70, 100, 9},
        {&edtFaixaFinal, "edtFaixaFinal", "Faixa Final", 180, 100, 9},
        {&edtMotivo, "edtMotivo", "Motivo", 290, 440, 60},
    };
    // Labels sit at 8 or 60 and the edits 18 lower, so the two-row layout leaves the upper row
    // free for the caller's own fields.
    const int y = comOperacao ? 8 : 60;
    for (const auto& e : edits) {
        auto* titulo = new ui::Label(pnlEdicao, QString(), QString::fromUtf8(e.titulo));
        titulo->SetBounds(x + e.x, y, e.largura, 16);
        *e.edit = new ui::Edit(pnlEdicao, QLatin1String(e.nome));
        (*e.edit)->SetBounds(x + e.x, y + 18, e.largura, 22);
        (*e.edit)->SetMaxLength(e.maximo);
    }
    edtFaixaInicial->setValidator(numeros);
    edtFaixaFinal->setValidator(numeros);

    DS_Lista = new db::DataSource(janela);
    DS_Lista->SetDataSet(Q_Lista);
    cxGrid = new ui::DbGrid(janela, QStringLiteral("cxGrid"), DS_Lista);
    cxGrid->SetBounds(6, 48 + altura, 888, 300);
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
        const char* formato;
    } colunas[] = {
        {"SERIE", "Série", 50, ""},
        {"NUMERO_INICIAL", "Faixa Inicial", 80, ""},
        {"NUMERO_FINAL", "Faixa Final", 80, ""},
        {"MOTIVO", "Motivo", 285, ""},
        {"DATA_CRIACAO", "Data", 80, "dd/mm/yyyy"},
        {"NUMERO_PROTOCOLO", "Protocolo", 130, ""},
        {"USUARIO_CRIACAO", "Usuário", 95, ""},
        {"INDICADOR_OPERACAO", "Operação", 70, ""},
    };
    for (const auto& c : colunas) {
        // The CT-e query does not select this column, so the grid must not ask for it.
        if (!comOperacao && QLatin1String(c.campo) == QLatin1String("INDICADOR_OPERACAO"))
            continue;
        ui::Column* coluna =
            cxGrid->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        coluna->ReadOnly = true;
        coluna->DisplayFormat = QLatin1String(c.formato);
    }
    cxGrid->SetReadOnly(true);
}

// Shows the message of the first rule that fails and returns false; the order of the table is
// therefore the order of the messages. checaEmitente is false for the window that has no emitter,
// which turns that rule off.
bool EdicaoFaixa::Valida(const QString& caption, bool checaEmitente, bool temEmitente) const
{
    // The conditions are computed together while the table is built, before a message is shown. An
    // empty number counts as 0 in the comparison, but the rules for empty fields come first and
    // win. Limits compare as numbers, so 9 to 10 passes, and so does a single number such as 5 to
    // 5. A reason of exactly 15 characters is accepted.
    const struct
    {
        bool falha;
        const char* texto;
        int icone;
    } regras[] = {
        {edtFaixaInicial->Text().isEmpty(), "O Campo faixa inicial deve ser preenchido!", ui::MB_ICONERROR},
        {edtFaixaFinal->Text().isEmpty(), "O Campo faixa final deve ser preenchido!", ui::MB_ICONERROR},
        {edtSerie->Text().trimmed().isEmpty(), "O Campo Série deve ser preenchido!", ui::MB_ICONERROR},
        {checaEmitente && !temEmitente, "O Emitente deve ser preenchido!", ui::MB_ICONERROR},
        {edtFaixaFinal->Text().toLongLong() < edtFaixaInicial->Text().toLongLong(),
         "O campo faixa inicial não pode ser maior que o campo faixa final!", ui::MB_ICONWARNING},
        {edtMotivo->Text().size() < 15, "O Campo motivo deve ser preenchido e ter mais de 15 caracteres!",
         ui::MB_ICONERROR},
    };
    for (const auto& r : regras)
        if (r.falha) {
            ui::MessageBox(QString::fromUtf8(r.texto), caption, ui::MB_OK | r.icone);
            return false;
        }
    return true;
}

// Returns the first column of the first row, or null if there is none. With a NEXTVAL statement
// each call uses up a number, so callers keep the result rather than ask again.
QVariant ProximoValor(const QString& sql)
{
    db::Query q;
    q.SQL = sql;
    q.Open();
    return q.IsEmpty() ? QVariant() : QVariant(q.Fields(0)->Value());
}

// Takes the two-digit year from the database clock, for example 25 for 2025, so the workstation's
// date has no influence on the request.
int AnoServidor()
{
    return ProximoValor(QStringLiteral("SELECT TO_NUMBER(TO_CHAR(SYSDATE, 'YY')) FROM DUAL")).toInt();
}

// Text is not trimmed here: a single blank already counts as the start of a row.
bool EdicaoFaixa::Vazia() const
{
    for (ui::Edit* e : {edtSerie, edtFaixaInicial, edtFaixaFinal, edtMotivo})
        if (!e->Text().isEmpty())
            return false;
    return true;
}

// Inserts the row in a transaction of its own. The statement must contain the parameters bound
// below, plus the one named in proprio.first, which carries the value particular to each window.
void EdicaoFaixa::Grava(const QString& sql, const QVariant& id, const QVariant& empresa,
                        const QString& protocolo, const QPair<QString, QVariant>& proprio) const
{
    db::Session& s = db::Database::Get(QStringLiteral("Data_Base")).session();
    s.StartTransaction();
    try {
        db::Query q;
        q.SQL = sql;
        q.ParamByName(QStringLiteral("id"))->Value = id;
        // The series is bound as text and keeps leading zeros, while the limits become integers:
        // 001 stays 001 as a series but is stored as 1 as a limit.
        q.ParamByName(QStringLiteral("serie"))->AsString = edtSerie->Text();
        q.ParamByName(QStringLiteral("numero_inicial"))->Value = edtFaixaInicial->Text().toLongLong();
        q.ParamByName(QStringLiteral("numero_final"))->Value = edtFaixaFinal->Text().toLongLong();
        q.ParamByName(QStringLiteral("motivo"))->AsString = edtMotivo->Text();
        q.ParamByName(QStringLiteral("codigo_empresa"))->Value = empresa;
        q.ParamByName(QStringLiteral("numero_protocolo"))->AsString = protocolo;
        q.ParamByName(proprio.first)->Value = proprio.second;
        q.ExecSQL();
        s.Commit();
    } catch (...) {
        // A failure may arrive after the transaction has already ended, so its state is checked
        // before the rollback. The error is then thrown on for the caller to report.
        if (s.InTransaction())
            s.Rollback();
        throw;
    }
}

// Anything but Yes, including closing the box, leaves the numbering untouched.
bool EdicaoFaixa::Confirma(const QString& caption)
{
    return ui::MessageBox(QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?"), caption,
                          ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::mrYes;
}

void EdicaoFaixa::Limpa()
{
    for (ui::Edit* e : {edtSerie, edtFaixaInicial, edtFaixaFinal, edtMotivo})
        e->setText(QString());
}

TF_Inutilizacao_eDoc::TF_Inutilizacao_eDoc(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_Inutilizacao_eDoc"));
    SetCaption(QStringLiteral("Inutilização"));
    resize(900, 420);
    B_Novo->SetVisible(false);
    B_Novo->SetEnabled(false);
    B_Grava->SetCaption(QStringLiteral("&Inutilizar"));

    // Assigned before Monta, which connects the data source to this query.
    Faixa.Q_Lista = new db::Query(this);
    Faixa.Q_Lista->setObjectName(QStringLiteral("Q_Inutilizacao"));
    Faixa.Q_Lista->SQL = QString::fromUtf8(kLista);
    Faixa.Monta(this, 10, true);

    auto* titulo = new ui::Label(Faixa.pnlEdicao, QString(), QStringLiteral("Operação"));
    titulo->SetBounds(750, 8, 120, 16);
    cbOperacao = new ui::ComboBox(Faixa.pnlEdicao, QStringLiteral("cbOperacao"));
    cbOperacao->SetStyle(ui::ComboStyle::csDropDownList);
    cbOperacao->SetItems({QStringLiteral("0 - Entrada"), QStringLiteral("1 - Saída")});
    cbOperacao->SetItemIndex(1);
    cbOperacao->SetBounds(750, 26, 130, 22);
    // Changed with the mouse only, so a key typed for the range never turns the operation.
    cbOperacao->OnKeyDown = [](int& key, Qt::KeyboardModifiers) { key = 0; };
    // Characters are discarded as well as keys, because a typed 0 or 1 could otherwise jump to the
    // item that begins with it.
    cbOperacao->OnKeyPress = [](QChar& key) { key = QChar(); };

    for (ui::Edit* e : {Faixa.edtSerie, Faixa.edtFaixaInicial, Faixa.edtFaixaFinal, Faixa.edtMotivo})
        e->OnChange = [this] { iniciaLinha(); };
    FirstTabField = Faixa.edtSerie;
}

TF_Inutilizacao_eDoc::~TF_Inutilizacao_eDoc() = default;

void TF_Inutilizacao_eDoc::FormShow()
{
    TF_DetailGrid5::FormShow();
    // The company has to be known before abreLista binds it.
    m_empresa = RetornaEmpresa();
    abreLista();
}

void TF_Inutilizacao_eDoc::abreLista()
{
    Faixa.Q_Lista->Close();
    Faixa.Q_Lista->ParamByName(QStringLiteral("codigo_empresa"))->Value = m_empresa;
    Faixa.Q_Lista->ParamByName(QStringLiteral("tipo"))->Value = m_tipo;
    Faixa.Q_Lista->Open();
}

// Reserves the id and copies the operation together, once, when the first character of a row is
// typed. While m_id is set, further changes return at once and both values stay.
void TF_Inutilizacao_eDoc::iniciaLinha()
{
    if (!m_id.isNull() || Faixa.Vazia())
        return;
    m_id = ProximoValor(QStringLiteral("SELECT TARVO_MAT.SQ_INUTILIZACAO_NFE.NEXTVAL FROM DUAL"));
    m_operacao = cbOperacao->ItemIndex();
}

void TF_Inutilizacao_eDoc::B_GravaClick()
{
    if (EdicaoFaixa::Confirma(Caption()))
        inutiliza();
}

// Validation comes first, so no request is sent for an incomplete range. Errors of the request
// itself are reported inside enviaRequisicao.
void TF_Inutilizacao_eDoc::inutiliza()
{
    try {
        if (!Faixa.Valida(Caption(), false, true))
            return;
        iniciaLinha();
        // Read again just before sending, so the request, the stored row and the reopened list use
        // the company current at this moment.
        m_empresa = RetornaEmpresa();
        enviaRequisicao();
    } catch (const std::exception& e) {
        Erro(QStringLiteral("Problemas ao Inutilizar numeração!\r") + MensagemErro(e), Caption());
    }
}

void TF_Inutilizacao_eDoc::enviaRequisicao()
{
    try {
        // A connection of its own: the manager's may belong to another company or issuer.
        m_manager = std::make_unique<TManagerEDoc>();
        m_manager->Legenda = Caption();
        // The null second argument means no emitter is given, unlike the CT-e window, which passes
        // its carrier's tax number. On false the method ends without a request and the typed range
        // stays on screen.
        if (!m_manager->setarParametrosEDoc(m_empresa, QVariant()))
            return;
        ServerURL = m_manager->ServerURL;
        ParametrosManager formulario;
        formulario
            .Campo(QStringLiteral("Grupo"),
                   m_manager->Q_Parametros->FieldByName(QStringLiteral("EDOC_GRUPO"))->AsString())
            .Campo(QStringLiteral("CNPJ"),
                   m_manager->Q_Parametros->FieldByName(QStringLiteral("CNPJ"))->AsString())
            .Campo(QStringLiteral("Ano"), QString::number(AnoServidor()))
            .Campo(QStringLiteral("Serie"), Faixa.edtSerie->Text())
            .Campo(QStringLiteral("NFIni"), Faixa.edtFaixaInicial->Text())
            .Campo(QStringLiteral("NFFin"), Faixa.edtFaixaFinal->Text())
            .Campo(QStringLiteral("Justificativa"), Faixa.edtMotivo->Text());
        // The same m_tipo that filters the list picks the route, so what is voided here belongs to
        // the kind of document listed.
        const QString resposta = m_manager->Post(
            m_tipo != 0 ? QStringLiteral("nfse/inutiliza") : QStringLiteral("nfe/inutiliza"), formulario);
        // Throws on a refusal, which skips the insert and leaves fields and m_id in place for
        // another attempt.
        validaException(resposta);
        validaRetornoInutilizacao(resposta);
    } catch (const std::exception& e) {
        Erro(kProblemasRequisicao + MensagemErro(e), Caption());
    }
}

void TF_Inutilizacao_eDoc::validaException(const QString& retorno) const
{
    const QString recusa = RecusaInutilizacao(retorno);
    if (!recusa.isEmpty())
        throw platform::Exception(recusa);
}

void TF_Inutilizacao_eDoc::validaRetornoInutilizacao(const QString& retorno)
{
    // The comma makes the reader discard the text up to the first comma after the protocol, where
    // the CT-e reply is cut at a blank.
    const RetornoInutilizacao r = LeRetornoInutilizacao(retorno, QLatin1Char(','));
    setarProtocolo(r.protocolo);
    setarRetorno(r.mensagem);

    Faixa.Grava(QString::fromUtf8(kInsere), m_id, m_empresa, m_protocolo,
                {QStringLiteral("indicador_operacao"), m_operacao});
    ui::MessageBox(m_retorno, Caption(), ui::MB_OK | ui::MB_ICONINFORMATION);
    abreLista();
    Faixa.Limpa();
    // Released last: were m_id null while Limpa empties the fields one by one, a change event
    // could find the others still filled and reserve a number.
    m_id = QVariant();
}
