/*
 * Lets the user void a range of CT-e numbers for one carrier and lists the ranges already voided
 * for it. The chosen company suggests a default emitter, the emitter's code is resolved to an
 * entity id, and that id, kept in m_idEntidadeEmit, drives the list, the validation, the request
 * and the stored row. Saving goes from confirmation through validation to the request, and the
 * reply is checked for a refusal before it is split and inserted. m_id holds the sequence number
 * reserved for the row being typed and must be null before another can be drawn.
 */
#include "edoc/TF_Inutilizacao_CTe.h"

#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpressionValidator>

namespace {

// Rows without a protocol stay out of the list. The id breaks ties between equal dates, so the
// order is stable with the newest first. A null emitter matches nothing and the list opens empty.
const char* const kLista = R"(SELECT I.ID_CTE_INUTILIZACAO, I.SERIE, I.NUMERO_INICIAL, I.NUMERO_FINAL,
       SUBSTR(I.MOTIVO, 1, 250) AS MOTIVO, I.DATA_CRIACAO, I.NUMERO_PROTOCOLO, I.USUARIO_CRIACAO
  FROM TARVO_FIS.CTE_INUTILIZACAO I
 WHERE I.ID_ENTIDADE_EMIT = :id_entidade_emit
   AND I.NUMERO_PROTOCOLO IS NOT NULL
 ORDER BY I.DATA_CRIACAO DESC, I.ID_CTE_INUTILIZACAO DESC)";

// ORDER BY 2 sorts on the built text, in which the code is padded: company 7 reads (07) and so
// comes before (10).
const char* const kEmpresas = R"(SELECT E.CODIGO_EMPRESA,
       '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') || ') ' || E.RAZAO_SOCIAL AS NOME
  FROM TARVO_FIS.EMPRESA E
 WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM TARVO.EMPRESAS_PERMITIDAS P)
 ORDER BY 2)";

// Carriers that issue CT-e.
const char* const kTransportadoras = R"(SELECT EN.CODIGO_ENTIDADE AS "Emitente", EN.NOME AS "Razão Social",
       EN.ID_ENTIDADE
  FROM TARVO_VEN.ENTIDADE EN
 WHERE EXISTS (SELECT 1 FROM TARVO_VEN.TRANSPORTADORA T
                WHERE T.ID_ENTIDADE = EN.ID_ENTIDADE AND T.GERAR_CONHECIMENTO_TRANSPORTE = 1)
/* Clausula WHERE */
/* Clausula ORDER BY */
 ORDER BY EN.NOME)";

// Finds the carrier that is the company itself by comparing tax numbers, both passed through
// SO_NUMERO so that they meet in the same form. If several entities match, the lowest id wins,
// which keeps the default the same from one call to the next.
const char* const kPadrao = R"(SELECT EN.ID_ENTIDADE, EN.CODIGO_ENTIDADE
  FROM TARVO_VEN.ENTIDADE EN
  JOIN TARVO_FIS.EMPRESA E ON TARVO.SO_NUMERO(E.CGC) = TARVO.SO_NUMERO(EN.CPF_CNPJ)
 WHERE E.CODIGO_EMPRESA = :codigo_empresa
   AND EXISTS (SELECT 1 FROM TARVO_VEN.TRANSPORTADORA T
                WHERE T.ID_ENTIDADE = EN.ID_ENTIDADE AND T.GERAR_CONHECIMENTO_TRANSPORTE = 1)
 ORDER BY EN.ID_ENTIDADE
 FETCH FIRST 1 ROWS ONLY)";

// Repeats the carrier condition of the search window, so a code typed by hand cannot select an
// entity the search would not offer. An entity that issues no CT-e gives no row, just like an
// unknown code.
const char* const kPorCodigo = R"(SELECT EN.ID_ENTIDADE, EN.NOME
  FROM TARVO_VEN.ENTIDADE EN
 WHERE EN.CODIGO_ENTIDADE = :codigo_entidade
   AND EXISTS (SELECT 1 FROM TARVO_VEN.TRANSPORTADORA T
                WHERE T.ID_ENTIDADE = EN.ID_ENTIDADE AND T.GERAR_CONHECIMENTO_TRANSPORTE = 1)
 ORDER BY EN.ID_ENTIDADE
 FETCH FIRST 1 ROWS ONLY)";

// The tax number returned is the emitter's, not the company's, because the ENTIDADE join depends
// on :id_entidade_emit alone. The company must also have its row in PARAMETROS, otherwise the
// result is empty.
const char* const kParametros = R"(SELECT TARVO.SO_NUMERO(EN.CPF_CNPJ) AS CNPJ_EMITENTE
  FROM TARVO_NFE.PARAMETROS P
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA
  JOIN TARVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = :id_entidade_emit
 WHERE P.CODIGO_EMPRESA = :codigo_empresa)";

// Date and user come from the database session, not the workstation. Apart from :id_entidade_emit,
// the parameter names are those EdicaoFaixa::Grava binds, so they can't be renamed here alone.
const char* const kInsere =
    R"(INSERT INTO TARVO_FIS.CTE_INUTILIZACAO (ID_CTE_INUTILIZACAO, SERIE, NUMERO_INICIAL,
  NUMERO_FINAL, DATA_CRIACAO, USUARIO_CRIACAO, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, ID_ENTIDADE_EMIT)
VALUES (:id, :serie, :numero_inicial, :numero_final, SYSDATE, USER, :motivo, :codigo_empresa, :numero_protocolo,
        :id_entidade_emit))";

} // namespace

TF_Inutilizacao_CTe::TF_Inutilizacao_CTe(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_Inutilizacao_CTe"));
    SetCaption(QStringLiteral("Inutilização CTe"));
    resize(900, 476);
    B_Novo->SetVisible(false);
    B_Novo->SetEnabled(false);
    B_Grava->SetCaption(QStringLiteral("&Inutilizar"));

    // The query must exist before Monta, which hands it to the data source of the grid.
    Faixa.Q_Lista = new db::Query(this);
    Faixa.Q_Lista->setObjectName(QStringLiteral("Q_InutilizacaoCTe"));
    Faixa.Q_Lista->SQL = QString::fromUtf8(kLista);
    // Without the operation field the panel is built with two rows: the range goes to the lower
    // one, leaving the upper one for company and emitter.
    Faixa.Monta(this, 10, false);

    auto* titulo = new ui::Label(Faixa.pnlEdicao, QString(), QStringLiteral("Empresa"));
    titulo->SetBounds(10, 8, 300, 16);
    DBLookupComboBox1 = new ui::ComboBox(Faixa.pnlEdicao, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetStyle(ui::ComboStyle::csDropDownList);
    DBLookupComboBox1->SetBounds(10, 26, 330, 22);
    DBLookupComboBox1->OnChange = [this] { DBLookupComboBox1CloseUp(); };

    titulo = new ui::Label(Faixa.pnlEdicao, QString(), QStringLiteral("Emitente"));
    titulo->SetBounds(350, 8, 100, 16);
    edtEmitente = new ui::Edit(Faixa.pnlEdicao, QStringLiteral("edtEmitente"));
    edtEmitente->SetBounds(350, 26, 80, 22);
    edtEmitente->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(\d{0,10})")), edtEmitente));
    edtEmitente->OnExit = [this] { edtEmitenteExit(); };
    edtEmitente->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        edtEmitenteKeyDown(key, shift);
    };
    sbEmitente = new ui::SpeedButton(Faixa.pnlEdicao, QStringLiteral("sbEmitente"));
    sbEmitente->SetCaption(QStringLiteral("..."));
    sbEmitente->SetBounds(432, 26, 24, 22);
    sbEmitente->OnClick = [this] { sbEmitenteClick(); };
    lblNomeEmitente = new ui::Label(Faixa.pnlEdicao, QStringLiteral("lblNomeEmitente"));
    lblNomeEmitente->SetBounds(462, 29, 420, 16);

    for (ui::Edit* e : {Faixa.edtSerie, Faixa.edtFaixaInicial, Faixa.edtFaixaFinal, Faixa.edtMotivo})
        e->OnChange = [this] { iniciaLinha(); };
    FirstTabField = Faixa.edtSerie;
}

TF_Inutilizacao_CTe::~TF_Inutilizacao_CTe() = default;

// Translates the combo position into a company code through m_empresas, which FormShow fills in
// the same order as the names. With nothing selected the index is -1 and the result is null.
QVariant TF_Inutilizacao_CTe::empresa() const
{
    const int i = DBLookupComboBox1->ItemIndex();
    return i >= 0 && i < m_empresas.size() ? QVariant(m_empresas.at(i)) : QVariant();
}

void TF_Inutilizacao_CTe::FormShow()
{
    TF_DetailGrid5::FormShow();
    // The first number is reserved on opening, so iniciaLinha has nothing to draw until this one
    // has been stored.
    m_id = ProximoValor(QStringLiteral("SELECT TARVO_FIS.SQ_CTE_INUTILIZACAO.NEXTVAL FROM DUAL"));
    db::Query q;
    q.SQL = QString::fromUtf8(kEmpresas);
    q.Open();
    QStringList nomes;
    m_empresas.clear();
    for (q.First(); !q.Eof(); q.Next()) {
        m_empresas << q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger();
        nomes << q.FieldByName(QStringLiteral("NOME"))->AsString();
    }
    // Qt signals of the combo stay blocked until the method returns; the default emitter and the
    // list are loaded explicitly below.
    const QSignalBlocker bloqueio(DBLookupComboBox1);
    DBLookupComboBox1->SetItems(nomes);
    // If the current company is not among the permitted ones, indexOf gives -1 and the combo stays
    // without a selection.
    DBLookupComboBox1->SetItemIndex(int(m_empresas.indexOf(RetornaEmpresa().toInt())));
    setarEmitenteDefault();
    atualizaGrid();
}

// Runs at each change of a range field but draws a sequence number just once per row, when m_id is
// null and something has been typed.
void TF_Inutilizacao_CTe::iniciaLinha()
{
    if (m_id.isNull() && !Faixa.Vazia())
        m_id = ProximoValor(QStringLiteral("SELECT TARVO_FIS.SQ_CTE_INUTILIZACAO.NEXTVAL FROM DUAL"));
}

// Looks up the company's own carrier. If there is none, the emitter already on screen is kept and
// m_emitenteDefault becomes 0, which Q_inutilizacaoCTeBeforePost reads later.
void TF_Inutilizacao_CTe::setarEmitenteDefault()
{
    db::Query q;
    q.SQL = QString::fromUtf8(kPadrao);
    q.ParamByName(QStringLiteral("codigo_empresa"))->Value = empresa();
    q.Open();
    if (q.IsEmpty()) {
        m_emitenteDefault = 0;
        return;
    }
    m_idEntidadeEmit = q.FieldByName(QStringLiteral("ID_ENTIDADE"))->Value();
    m_emitenteDefault = q.FieldByName(QStringLiteral("ID_ENTIDADE"))->AsFloat();
    if (edtEmitente->Text().isEmpty())
        edtEmitente->SetText(q.FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->AsString());
    // Resolves whatever code the field now holds, so one entered earlier prevails over the default
    // just found. It also refreshes the name and the list.
    edtEmitenteExit();
}

void TF_Inutilizacao_CTe::DBLookupComboBox1CloseUp()
{
    // The list is opened here for the case without a default emitter; when one is found,
    // edtEmitenteExit opens it again.
    atualizaGrid();
    setarEmitenteDefault();
}

// Turns the typed code into the emitter's id and name. A code that is not found clears both, which
// empties the list and makes Valida refuse the range.
void TF_Inutilizacao_CTe::edtEmitenteExit()
{
    db::Query q;
    q.SQL = QString::fromUtf8(kPorCodigo);
    q.ParamByName(QStringLiteral("codigo_entidade"))->Value = edtEmitente->Text().toLongLong();
    q.Open();
    // Empty text converts to 0, so the test for zero keeps an empty field from matching an entity.
    const bool achou = edtEmitente->Text().toLongLong() != 0 && !q.IsEmpty();
    lblNomeEmitente->SetCaption(achou ? q.FieldByName(QStringLiteral("NOME"))->AsString() : QString());
    m_idEntidadeEmit = achou ? QVariant(q.FieldByName(QStringLiteral("ID_ENTIDADE"))->Value()) : QVariant();
    atualizaGrid();
}

void TF_Inutilizacao_CTe::edtEmitenteKeyDown(int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_F3)
        sbEmitente->Click();
}

void TF_Inutilizacao_CTe::sbEmitenteClick()
{
    edtEmitente->SetFocus();
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    // The id column, searched by name with "Contendo".
    const QVariant id = F_PesquisaGlobal2->Open(QString::fromUtf8(kTransportadoras), 3, 2, 1, pgWordSearch);
    // A null id means nothing was picked, and the code in the field stays as it was.
    if (!id.isNull()) {
        m_idEntidadeEmit = id;
        db::Query q;
        q.SQL = QStringLiteral("SELECT CODIGO_ENTIDADE FROM TARVO_VEN.ENTIDADE WHERE ID_ENTIDADE = :id");
        q.ParamByName(QStringLiteral("id"))->Value = id;
        q.Open();
        edtEmitente->SetText(q.IsEmpty() ? QString()
                                         : q.FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->AsString());
    }
    edtEmitenteExit();
}

// The query is closed before the parameter changes, because the new value takes effect at the next
// Open.
void TF_Inutilizacao_CTe::atualizaGrid()
{
    Faixa.Q_Lista->Close();
    Faixa.Q_Lista->ParamByName(QStringLiteral("id_entidade_emit"))->Value = m_idEntidadeEmit;
    Faixa.Q_Lista->Open();
}

void TF_Inutilizacao_CTe::B_GravaClick()
{
    if (EdicaoFaixa::Confirma(Caption()))
        inutiliza();
}

void TF_Inutilizacao_CTe::inutiliza()
{
    try {
        if (!Faixa.Valida(Caption(), true, !m_idEntidadeEmit.isNull()))
            return;
        // Covers the case where no number is reserved yet; after Valida the fields are filled, so
        // one will be drawn if m_id is null.
        iniciaLinha();
        // Copied anew at each attempt, since Q_inutilizacaoCTeBeforePost may have set it to null
        // in an earlier one.
        m_codigoEmpresa = empresa();
        enviaRequisicao();
    } catch (const std::exception& e) {
        ui::MessageBox(QStringLiteral("Problemas ao Inutilizar numeração!\r") + MensagemErro(e), Caption(),
                       ui::MB_OK | ui::MB_ICONERROR);
    }
}

// Sends the range and stores it if accepted. It reports its own errors, so the handler in
// inutiliza sees just those raised before the request.
void TF_Inutilizacao_CTe::enviaRequisicao()
{
    try {
        db::Query q;
        q.SQL = QString::fromUtf8(kParametros);
        q.ParamByName(QStringLiteral("codigo_empresa"))->Value = m_codigoEmpresa;
        q.ParamByName(QStringLiteral("id_entidade_emit"))->Value = m_idEntidadeEmit;
        q.Open();
        if (q.IsEmpty())
            throw platform::Exception(QStringLiteral("Parâmetros não cadastrados para empresa ") +
                                      m_codigoEmpresa.toString() + QStringLiteral("! Por Favor verifique!"));
        const QString cnpj = q.FieldByName(QStringLiteral("CNPJ_EMITENTE"))->AsString();
        // A connection of its own, for the emitter's tax number.
        m_manager = std::make_unique<TManagerEDoc>();
        m_manager->Legenda = Caption();
        if (!m_manager->setarParametrosEDoc(m_codigoEmpresa, cnpj))
            return;
        ServerURL = m_manager->ServerURL;

        // These pairs travel twice: as separate form fields and joined in "arquivo" as name=value
        // lines, such as Serie=1 followed by CTIni=10. A field added here reaches both.
        const QList<QPair<QString, QString>> campos = {
            {QStringLiteral("Ano"), QString::number(AnoServidor())},
            {QStringLiteral("cnpj"), cnpj},
            {QStringLiteral("Serie"), Faixa.edtSerie->Text()},
            {QStringLiteral("CTIni"), Faixa.edtFaixaInicial->Text()},
            {QStringLiteral("CTFin"), Faixa.edtFaixaFinal->Text()},
            {QStringLiteral("Justificativa"), Faixa.edtMotivo->Text()},
        };
        ParametrosManager formulario;
        QString arquivo;
        for (const auto& [nome, valor] : campos) {
            formulario.Campo(nome, valor);
            arquivo += nome + QLatin1Char('=') + valor + QStringLiteral("\r\n");
        }
        // The server has always read this field encoded once more than the form encodes it.
        formulario.Campo(QStringLiteral("arquivo"), CodificaURL(arquivo));
        const QString resposta = m_manager->Post(QStringLiteral("cte/inutiliza"), formulario, "text/html");
        // Must come before the reply is read as a success: it throws on a refusal, and so nothing
        // is inserted.
        validaException(resposta);
        validaRetornoInutilizacao(resposta);
    } catch (const std::exception& e) {
        ui::MessageBox(QStringLiteral("Problemas ao inutilizar faixa de numeração!\r") + MensagemErro(e),
                       Caption(), ui::MB_OK | ui::MB_ICONERROR);
    }
}

void TF_Inutilizacao_CTe::validaException(const QString& retorno) const
{
    const QString recusa = RecusaInutilizacao(retorno);
    if (!recusa.isEmpty())
        throw platform::Exception(recusa);
}

// When the company has no default emitter, the row is stored without a company. It has to run
// before Grava, which receives m_codigoEmpresa.
void TF_Inutilizacao_CTe::Q_inutilizacaoCTeBeforePost()
{
    if (m_emitenteDefault == 0)
        m_codigoEmpresa = QVariant();
}

void TF_Inutilizacao_CTe::validaRetornoInutilizacao(const QString& retorno)
{
    // The blank makes the reader drop the word after the protocol: 135|102|Homologado gives
    // protocol 135 and message Homologado.
    const RetornoInutilizacao r = LeRetornoInutilizacao(retorno, QLatin1Char(' '));
    setarProtocolo(r.protocolo);
    setarRetorno(r.mensagem);
    Q_inutilizacaoCTeBeforePost();

    Faixa.Grava(QString::fromUtf8(kInsere), m_id, m_codigoEmpresa, m_protocolo,
                {QStringLiteral("id_entidade_emit"), m_idEntidadeEmit});
    ui::MessageBox(m_retorno, Caption(), ui::MB_OK | ui::MB_ICONINFORMATION);
    Faixa.Limpa();
    // Cleared after the fields: with m_id null and part of the range still on screen, a change
    // event would reserve a number for a row nobody started.
    m_id = QVariant();
    atualizaGrid();
}
