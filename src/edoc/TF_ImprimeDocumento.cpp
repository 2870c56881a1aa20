/*
 * Lets the user choose a document model, builds input fields from the model's parameter rows, and
 * previews or prints the model with those values. A new number goes through edtDocumentoExit,
 * which releases the previous model, empties the panel and calls MontaParametros. For output,
 * B_VisualizaClick loads the model and hands it to Modelos, with AtribuiParametros as the callback
 * that copies the fields into the queries. The controls in gbParametros are the shared state and
 * are found by object name: the parameter's name, or that name behind "lbl", "psq" or "lblPsq".
 * semTela drives the same path from code.
 */
#include "edoc/TF_ImprimeDocumento.h"

#include "edoc/ModelosDocumento.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Translation.h"

#include <QDate>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>

// A QPointer goes back to null by itself when the form is deleted, so it can be tested before use.
QPointer<TF_ImprimeDocumento> F_ImprimeDocumento;

const QString kDocumentoNaoLocalizado =
    QStringLiteral("Atenção! Documento não localizado. Por favor verifique.");
const QString kInformeModelo = QStringLiteral("Informe um modelo antes !!!");
const QString kDicaLista = QStringLiteral("Pressione Ctrl+ENTER para adicionar itens");

namespace {

// Compared with the parameter type after toUpper, so it has to stay in upper case.
const QString kTipoLista = QStringLiteral("LISTA DE VALORES");

// The models a user may use: the folder's group lists the user exactly (a pattern character
// stored in a group must not open the models to others).
const QString kAcessoModelo = QStringLiteral(
    "EXISTS (SELECT 1 FROM TARVO.GRUPO_DOCUMENTO_PASTA GP JOIN TARVO.GRUPO_DOCUMENTO_USUARIO GU "
    "ON GU.ID_GRUPO_DOCUMENTO = GP.ID_GRUPO_DOCUMENTO WHERE GP.ID_GRUPO_DOCUMENTO_PASTA = "
    "MODELO.ID_GRUPO_DOCUMENTO_PASTA AND GU.USUARIO = TRIM(USER))");

// The heights for a panel without fields: LimpaParametros returns to them and MontaParametros
// grows from them.
constexpr int kAlturaJanela = 145;
constexpr int kAlturaPainel = 25;

} // namespace

TF_ImprimeDocumento::TF_ImprimeDocumento(QWidget* owner) : TF_Print_Form5(owner)
{
    setObjectName(QStringLiteral("F_ImprimeDocumento"));
    SetCaption(QStringLiteral("Impressão de Documentos"));
    resize(520, kAlturaJanela);

    lblModelo = new ui::Label(this, QStringLiteral("lblModelo"), QStringLiteral("Modelo:"));
    lblModelo->SetBounds(8, 52, 50, 21);
    edtDocumento = new ui::Edit(this, QStringLiteral("edtDocumento"));
    edtDocumento->SetBounds(60, 50, 70, 23);
    edtDocumento->OnEnter = [this] { edtDocumentoEnter(); };
    edtDocumento->OnChange = [this] { edtDocumentoChange(); };
    edtDocumento->OnExit = [this] { edtDocumentoExit(); };
    edtDocumento->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        edtDocumentoKeyDown(key, shift);
    };
    btnDocumento = new ui::SpeedButton(this, QStringLiteral("btnDocumento"));
    btnDocumento->SetGlyph(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnDocumento->SetBounds(132, 50, 23, 23);
    btnDocumento->OnClick = [this] { btnDocumentoClick(); };
    lblDocumento = new ui::Label(this, QStringLiteral("lblDocumento"), QStringLiteral("<Nenhum>"));
    // Plain text keeps "<Nenhum>", or markup inside a model's description, from being read as a
    // rich-text tag.
    lblDocumento->setTextFormat(Qt::PlainText);
    lblDocumento->SetBounds(160, 52, 350, 21);
    gbParametros = new ui::GroupBox(this, QStringLiteral("gbParametros"), QStringLiteral("Parâmetros"));
    gbParametros->SetBounds(8, 80, 504, kAlturaPainel);
    gbParametros->OnEnter = [this] { gbParametrosEnter(); };

    Q_Reports =
        CriaConsulta(this, QStringLiteral("Q_Reports"),
                     QStringLiteral("SELECT * FROM TARVO.MODELO_DOCUMENTO WHERE ID_MODELO_DOCUMENTO = :ID"));
    Modelos = new ModelosDocumento(this);
    // The callback lets Modelos have the panel's values set without knowing the panel's controls.
    Modelos->AtribuiParametros = [this](QChar tipo) { AtribuiParametros(tipo); };

    siLang1->AddCaption({}, {QStringLiteral("Impressão de Documentos"),
                             QStringLiteral("Impresión de Documentos"), QStringLiteral("Document Printing")});
    siLang1->AddCaption(
        QStringLiteral("gbParametros"),
        {QStringLiteral("Parâmetros"), QStringLiteral("Parámetros"), QStringLiteral("Parameters")});
    // Comes after both AddCaption calls so that the active language finds all the texts, which are
    // listed as Portuguese, Spanish and English.
    siLang1->Apply(siLang1->ActiveLanguage());
}

TF_ImprimeDocumento::~TF_ImprimeDocumento() = default;

void TF_ImprimeDocumento::FormCreate()
{
    TF_Print_Form5::FormCreate();
    LimpaParametros();
}

// Reads the number last taken over by edtDocumentoExit, not the text being typed. "12" gives 12,
// while empty or non-numeric text gives 0, which the callers that release queries treat as no
// model.
double TF_ImprimeDocumento::modeloAtual() const
{
    bool ok = false;
    const double modelo = AntigoDocumento.trimmed().toDouble(&ok);
    return ok ? modelo : 0;
}

void TF_ImprimeDocumento::edtDocumentoEnter()
{
    NovoDocumento.clear();
}

void TF_ImprimeDocumento::edtDocumentoChange()
{
    NovoDocumento = edtDocumento->Text();
}

// Loads the model at once instead of waiting for the focus to leave. When it does leave,
// edtDocumentoExit finds the number unchanged and returns, so the model is not loaded twice.
void TF_ImprimeDocumento::edtDocumentoKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Tab || Key == Qt::Key_Return || Key == Qt::Key_Enter)
        edtDocumentoExit();
}

void TF_ImprimeDocumento::btnDocumentoClick()
{
    edtDocumento->SetFocus();
    // The search form is shared through its global pointer and created on first use.
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    // The table must carry the alias MODELO, because kAcessoModelo refers to it by that name.
    const QVariant escolhido = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT MODELO.ID_MODELO_DOCUMENTO \"Código\", MODELO.DESCRICAO \"Descrição\" "
                       "FROM TARVO.MODELO_DOCUMENTO MODELO WHERE ") +
            kAcessoModelo,
        1, 1, 2, pgWordSearch, QString());
    // Nothing chosen: the current model and its fields stay as they are.
    if (escolhido.isNull())
        return;
    edtDocumento->SetText(escolhido.toString());
    // Called directly because the focus is still in the edit, so no exit event has taken place.
    edtDocumentoExit();
}

// Switches to another model, or does nothing if the text is unchanged. The steps are ordered:
// release the old model, remember the new number, empty the panel, look the number up, build the
// fields.
void TF_ImprimeDocumento::edtDocumentoExit()
{
    // Taken from the edit itself, since edtDocumentoEnter has emptied the variable and the user
    // may not have typed anything.
    NovoDocumento = edtDocumento->Text();
    if (NovoDocumento == AntigoDocumento)
        return;
    // Must come before AntigoDocumento is overwritten, because modeloAtual reads the old number
    // from it.
    if (const double anterior = modeloAtual(); anterior > 0)
        Modelos->LiberaConsultas(anterior);
    Modelos->FechaAplicativos();
    // Remembered before the lookup, so leaving the field again with a number that was not found
    // does not repeat the warning.
    AntigoDocumento = NovoDocumento;
    LimpaParametros();
    lblDocumento->SetCaption(QStringLiteral("<Nenhum>"));
    const QString numero = NovoDocumento.trimmed();
    if (numero.isEmpty())
        return;
    // The access condition is part of the search, so a model closed to this user is reported as
    // not found.
    const QVariant descricao =
        BuscaCampo(QStringLiteral("TARVO.MODELO_DOCUMENTO MODELO"), QStringLiteral("MODELO.DESCRICAO"),
                   QStringLiteral("MODELO.ID_MODELO_DOCUMENTO"), kAcessoModelo, numero);
    if (descricao.isNull()) {
        ui::MessageDlg(kDocumentoNaoLocalizado, ui::mtWarning, {ui::mbOK});
        // Also stops the callers: semTela, for one, does not go on to fill fields and print.
        throw platform::Abort();
    }
    lblDocumento->SetCaption(descricao.toString());
    // modeloAtual already gives the new number here.
    MontaParametros(modeloAtual());
}

// The group box has nothing to edit itself, so the focus moves on to the next control.
void TF_ImprimeDocumento::gbParametrosEnter()
{
    focusNextChild();
}

void TF_ImprimeDocumento::LimpaParametros()
{
    // Direct children only, because deleting a control also deletes what it contains, and a
    // recursive list would then hold dangling pointers. The controls are deleted at once, not
    // later, since MontaParametros may reuse the same names and lookups by name must not meet old
    // ones.
    for (QWidget* w : gbParametros->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete w;
    gbParametros->resize(gbParametros->width(), kAlturaPainel);
    resize(width(), kAlturaJanela);
}

// Makes one row per parameter not marked as internal, in ORDEM order. TIPO picks the control; an
// unknown type gets only its label. The panel must be empty beforehand, which edtDocumentoExit
// sees to.
void TF_ImprimeDocumento::MontaParametros(double modelo)
{
    // The model's type is renamed because P.* brings a TIPO of its own, and that is the one read
    // below. A null PARAMETRO_INTERNO counts as 0, so the parameter is shown.
    auto q = ConsultaComParametros(QStringLiteral(R"(SELECT M.TIPO AS TIPO_MODELO, P.*
  FROM TARVO.MODELO_DOCUMENTO M
  JOIN TARVO.MODELO_DOCUMENTO_PARAMETRO P ON P.ID_MODELO_DOCUMENTO = M.ID_MODELO_DOCUMENTO
 WHERE M.ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO
   AND NVL(P.PARAMETRO_INTERNO, 0) = 0
 ORDER BY P.ORDEM)"),
                                   {{QStringLiteral("ID_MODELO_DOCUMENTO"), modelo}});
    const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
    const int alturaTela = tela ? tela->geometry().height() : 768;
    // The panel always grows, the window only while it stays 70 pixels short of the screen height.
    // At 768 pixels the limit is 698: starting from 145, 22 single-line rows make 695, and the
    // next one no longer enlarges the window.
    const auto cresce = [&](int pixels) {
        gbParametros->resize(gbParametros->width(), gbParametros->height() + pixels);
        if (height() + pixels <= alturaTela - 70)
            resize(width(), height() + pixels);
    };
    int top = 0;
    for (; !q->Eof(); q->Next()) {
        const QString nome = q->FieldByName(QStringLiteral("NOME"))->AsString();
        const QString tipo = q->FieldByName(QStringLiteral("TIPO"))->AsString().toUpper();
        const int tamanho = q->FieldByName(QStringLiteral("TAMANHO"))->AsInteger();
        const int ordem = q->FieldByName(QStringLiteral("ORDEM"))->AsInteger();
        const bool pesquisa = q->FieldByName(QStringLiteral("PESQUISA_DESCRICAO"))->AsInteger() == 1;
        cresce(25);
        auto* rotulo = new ui::Label(gbParametros, QStringLiteral("lbl") + nome,
                                     q->FieldByName(QStringLiteral("LABEL"))->AsString());
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rotulo->SetBounds(2, top + 28, 100, 17);
        // Qt keeps children added to an already visible parent hidden until they are shown
        // explicitly.
        rotulo->show();
        ui::ControlBase* campo = nullptr;
        int passo = 25;
        // Text and numbers share the plain edit; a number is only converted when AtribuiParametros
        // binds it.
        if (tipo == QLatin1String("CARACTER") || tipo == QStringLiteral("NUMÉRICO")) {
            auto* edit = new ui::Edit(gbParametros, nome);
            edit->SetText(q->FieldByName(QStringLiteral("VALOR_DEFAULT"))->AsString());
            edit->SetBounds(104, top + 25, tamanho, 21);
            campo = edit;
        } else if (tipo == QLatin1String("DATA")) {
            auto* data = new ui::DateEdit(gbParametros, nome);
            // Dates start at today; VALOR_DEFAULT is read for plain edits only.
            data->SetDate(QDate::currentDate());
            data->SetBounds(104, top + 25, tamanho, 21);
            campo = data;
        } else if (tipo == kTipoLista) {
            auto* lista = new ui::Memo(gbParametros, nome);
            lista->SetBounds(104, top + 25, tamanho, 50);
            lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            lista->SetHint(kDicaLista);
            lista->OnKeyDown = [this, nome](int& key, Qt::KeyboardModifiers) { ParametroKeyDown(nome, key); };
            // A list takes 53 pixels in all, 25 from above and 28 here, and moves the next row
            // down by 50. As the first row its memo covers 25 to 75 in a panel 78 high, and the
            // next field starts at 75.
            cresce(28);
            passo = 50;
            campo = lista;
        }
        if (campo) {
            // gravaListas uses this tag as the key of a stored list, so two list parameters of one
            // model need different ORDEM values to stay apart.
            campo->Tag = ordem;
            campo->Widget()->show();
            if (pesquisa) {
                // ParametroKeyDown finds the button by this "psq" name when F3 is pressed.
                auto* botao = new ui::SpeedButton(gbParametros, QStringLiteral("psq") + nome);
                botao->SetGlyph(style()->standardIcon(QStyle::SP_FileDialogContentsView));
                botao->SetFlat(true);
                botao->SetBounds(104 + tamanho + 2, top + 25, 23, 21);
                botao->Tag = ordem;
                botao->show();
                if (tipo == kTipoLista) {
                    // The name is captured by copy because the click comes long after this loop's
                    // variable is gone.
                    botao->OnClick = [this, nome] { PesquisaListaClick(nome); };
                } else {
                    botao->OnClick = [this, nome] { PesquisaParametroClick(nome); };
                    // Shows the description that belongs to the typed code; ParametroExit finds it
                    // by this name and fills it.
                    auto* descricao = new ui::Label(gbParametros, QStringLiteral("lblPsq") + nome);
                    QFont fonte = descricao->font();
                    fonte.setBold(true);
                    descricao->setFont(fonte);
                    descricao->setStyleSheet(QStringLiteral("color: navy"));
                    descricao->setTextFormat(Qt::PlainText);
                    descricao->SetBounds(104 + tamanho + 27, top + 28, 250, 17);
                    descricao->show();
                    campo->OnExit = [this, nome] { ParametroExit(nome); };
                    campo->OnKeyDown = [this, nome](int& key, Qt::KeyboardModifiers) {
                        ParametroKeyDown(nome, key);
                    };
                }
            } else if (tipo != kTipoLista) {
                // Without a search button F3 finds nothing to click and has no effect.
                campo->OnKeyDown = [this, nome](int& key, Qt::KeyboardModifiers) {
                    ParametroKeyDown(nome, key);
                };
            }
        }
        top += passo;
    }
}

// Returns the lookup stored for a parameter, matching its name without regard to case. The text
// may hold :NAME markers, which valoresDoPainel fills from the panel.
QString TF_ImprimeDocumento::RetornaSQLPesquisa(double modelo, const QString& nome)
{
    auto q = ConsultaComParametros(
        QStringLiteral(R"(SELECT Q.COMANDO_SQL
  FROM TARVO.MODELO_DOCUMENTO_PARAMETRO P
  JOIN TARVO.MODELO_DOCUMENTO_QUERY Q ON Q.ID_MODELO_DOCUMENTO_QUERY = P.ID_MODELO_DOCUMENTO_QUERY
 WHERE P.ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO AND UPPER(P.NOME) = UPPER(:NOME))"),
        {{QStringLiteral("ID_MODELO_DOCUMENTO"), modelo}, {QStringLiteral("NOME"), nome}});
    return q->FieldByName(QStringLiteral("COMANDO_SQL"))->AsString();
}

// Collects a value for each :name marker in the SQL that has a field of the same name, so one
// parameter's lookup can depend on another field. Keys keep the spelling used in the SQL. A marker
// without a field is left out; thus the ":MI" in a format such as 'HH24:MI' normally adds nothing.
QVariantMap TF_ImprimeDocumento::valoresDoPainel(const QString& sql) const
{
    QVariantMap valores;
    static const QRegularExpression parametro(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (auto it = parametro.globalMatch(sql); it.hasNext();) {
        const QString nome = it.next().captured(1);
        QWidget* campo = gbParametros->findChild<QWidget*>(nome, Qt::FindDirectChildrenOnly);
        // The exact name has priority; only when it is missing are the names compared without
        // regard to case.
        if (!campo) {
            for (QWidget* w : gbParametros->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (w->objectName().compare(nome, Qt::CaseInsensitive) == 0)
                    campo = w;
        }
        // A missing field is null and fails all three casts. An empty date gives a null value and
        // a filled one midnight of that day; a list contributes only its first line, or empty text
        // if it has none.
        if (auto* data = dynamic_cast<ui::DateEdit*>(campo))
            valores.insert(nome,
                           data->IsEmpty() ? QVariant() : QVariant(QDateTime(data->Date(), QTime(0, 0))));
        else if (auto* edit = dynamic_cast<ui::Edit*>(campo))
            valores.insert(nome, edit->Text());
        else if (auto* lista = dynamic_cast<ui::Memo*>(campo))
            valores.insert(nome, lista->Lines().value(0));
    }
    return valores;
}

// Rewrites the stored list of each memo from its lines. Clearing first drops entries the user has
// removed, and blank lines are skipped: "10", "" and " 20 " are stored as "10" and "20".
void TF_ImprimeDocumento::gravaListas() const
{
    for (ui::Memo* lista : gbParametros->findChildren<ui::Memo*>(QString(), Qt::FindDirectChildrenOnly)) {
        LimpaClausulaIn(lista->Tag);
        for (const QString& linha : lista->Lines())
            if (!linha.trimmed().isEmpty())
                InsereClausulaIn(lista->Tag, linha.trimmed());
    }
}

void TF_ImprimeDocumento::PesquisaParametroClick(const QString& nome)
{
    const QString sql = RetornaSQLPesquisa(modeloAtual(), nome);
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    // The lookup's markers get their values from the panel as it stands at the click.
    const QVariant escolhido =
        F_PesquisaGlobal5->Open(sql, 1, 1, 2, pgWordSearch, QString(), valoresDoPainel(sql));
    QWidget* campo = gbParametros->findChild<QWidget*>(nome, Qt::FindDirectChildrenOnly);
    if (!escolhido.isNull()) {
        if (auto* lista = dynamic_cast<ui::Memo*>(campo)) {
            lista->Add(escolhido.toString());
        } else if (auto* edit = dynamic_cast<ui::Edit*>(campo)) {
            edit->SetText(escolhido.toString());
            // Setting the text from code does not leave the field, so the description has to be
            // refreshed here.
            ParametroExit(nome);
        }
    }
    if (campo)
        campo->setFocus();
}

void TF_ImprimeDocumento::PesquisaListaClick(const QString& nome)
{
    const QString sql = RetornaSQLPesquisa(modeloAtual(), nome);
    const QVariantMap valores = valoresDoPainel(sql);
    // Stores the lists before the search opens, so that they match what the panel shows while the
    // lookup runs.
    gravaListas();
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant escolhido = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, QString(), valores);
    auto* lista = gbParametros->findChild<ui::Memo*>(nome, Qt::FindDirectChildrenOnly);
    // Each choice is added as a new entry, so repeated searches build up the list.
    if (!escolhido.isNull() && lista)
        lista->Add(escolhido.toString());
    if (lista)
        lista->setFocus();
}

// Shows the description for the typed code. It needs both an edit and a description label under
// this name and otherwise returns without doing anything.
void TF_ImprimeDocumento::ParametroExit(const QString& nome)
{
    auto* descricao =
        gbParametros->findChild<ui::Label*>(QStringLiteral("lblPsq") + nome, Qt::FindDirectChildrenOnly);
    auto* campo = gbParametros->findChild<ui::Edit*>(nome, Qt::FindDirectChildrenOnly);
    if (!descricao || !campo)
        return;
    const QString texto = campo->Text().trimmed();
    if (texto.isEmpty()) {
        descricao->SetCaption(QString());
        return;
    }
    const QString sql = RetornaSQLPesquisa(modeloAtual(), nome);
    QVariantMap valores = valoresDoPainel(sql);
    // Runs the lookup once unfiltered just to learn its columns: the first is taken as the code,
    // the second as the description, so fewer than two cannot be used.
    auto colunas = ConsultaComParametros(sql, valores);
    if (colunas->FieldCount() < 2) {
        descricao->SetCaption(QString());
        return;
    }
    QString primeira = colunas->Fields(0)->FieldName();
    // The column name goes inside a quoted identifier, where a double quote has to be written
    // twice.
    primeira.replace(QLatin1Char('"'), QLatin1String("\"\""));
    // The stored lookup is kept whole and filtered outside; the typed text is bound.
    valores.insert(QStringLiteral("VALOR_PESQUISA_PARAMETRO"), texto);
    // TO_CHAR makes numeric codes comparable with the typed text: a numeric 12 matches "12" but
    // not "012". The marker's name must equal the key inserted above.
    auto linha = ConsultaComParametros(QStringLiteral("SELECT * FROM (") + sql +
                                           QStringLiteral(") PSQ WHERE TO_CHAR(PSQ.\"") + primeira +
                                           QStringLiteral("\") = :VALOR_PESQUISA_PARAMETRO"),
                                       valores);
    // A code that is not found clears the description, so the one for an earlier code does not
    // linger.
    descricao->SetCaption(linha->IsEmpty() ? QString() : linha->Fields(1)->AsString());
}

// F3 clicks the search button, so keyboard and mouse run the same handler.
void TF_ImprimeDocumento::ParametroKeyDown(const QString& nome, int& Key)
{
    if (Key != Qt::Key_F3)
        return;
    if (auto* botao = gbParametros->findChild<ui::SpeedButton*>(QStringLiteral("psq") + nome,
                                                                Qt::FindDirectChildrenOnly))
        botao->Click();
}

// Copies the panel into the form's queries whose names start with "RBqry_", matching parameter
// names to field names without regard to case. The model type passed in makes no difference.
void TF_ImprimeDocumento::AtribuiParametros(QChar)
{
    for (db::Query* q : findChildren<db::Query*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!q->objectName().startsWith(QLatin1String("RBqry_")))
            continue;
        // Closed first, so that the next opening runs with the new values.
        q->Close();
        for (int i = 0; i < q->ParamCount(); ++i) {
            db::Param* p = q->Params(i);
            QWidget* campo = nullptr;
            // Captions and search buttons live in the same panel and are skipped, so one whose
            // name happens to equal a parameter's cannot be taken for its field.
            for (QWidget* w : gbParametros->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (ui::ControlBase::Of(w) && dynamic_cast<ui::Label*>(w) == nullptr &&
                    dynamic_cast<ui::SpeedButton*>(w) == nullptr &&
                    w->objectName().compare(p->Name(), Qt::CaseInsensitive) == 0)
                    campo = w;
            // A parameter without a field keeps the value it already has.
            if (!campo)
                continue;
            if (auto* data = dynamic_cast<ui::DateEdit*>(campo)) {
                p->AsDateTime = data->IsEmpty() ? QDateTime() : QDateTime(data->Date(), QTime(0, 0));
            } else {
                // The plain cast relies on only edits and memos reaching this branch; a new kind
                // of control in MontaParametros needs a case of its own here.
                const QString texto = dynamic_cast<ui::Memo*>(campo) ? static_cast<ui::Memo*>(campo)->Text()
                                                                     : static_cast<ui::Edit*>(campo)->Text();
                if (p->DataType == db::FieldType::Float) {
                    bool ok = false;
                    // Accepts a decimal comma: "12,5" becomes 12.5. Empty text, or "1.234,56",
                    // which turns into "1.234.56", is not a number and binds null.
                    const double numero =
                        QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
                    if (ok)
                        p->AsFloat = numero;
                    else
                        p->Value = QVariant();
                } else {
                    p->AsString = texto;
                }
            }
        }
    }
    gravaListas();
}

void TF_ImprimeDocumento::B_VisualizaClick()
{
    // The button passed on is what tells preview from printing in the shared overload.
    B_VisualizaClick(B_Visualiza);
}

void TF_ImprimeDocumento::B_ImprimeClick()
{
    B_VisualizaClick(B_Imprime);
}

// Reads the model row afresh, chooses the output by its type and releases the model's queries
// afterwards, whether or not the output succeeded.
void TF_ImprimeDocumento::B_VisualizaClick(QObject* Sender)
{
    const QString numero = edtDocumento->Text().trimmed();
    if (numero.isEmpty()) {
        ui::MessageBox(kInformeModelo, kTituloAdvertencia, ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    QString tipo;
    try {
        // The query may still be open from an earlier run and has to be closed before it gets
        // another number.
        Q_Reports->Close();
        Q_Reports->ParamByName(QStringLiteral("ID"))->AsString = numero;
        Q_Reports->Open();
        if (Q_Reports->IsEmpty())
            throw platform::Exception(kProblemasModelo);
        tipo = Q_Reports->FieldByName(QStringLiteral("TIPO"))->AsString();
    } catch (const platform::Exception&) {
        ui::MessageBox(kProblemasModelo, kTituloAdvertencia, ui::MB_OK | ui::MB_ICONERROR);
        // Goes on as a word-processor model, which ends in the model's access message.
        ui::MessageBox(kAcessoModeloOffice, kTituloAdvertencia, ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    // Read before the output starts, so the release below does not depend on where Q_Reports
    // stands by then.
    const double modelo = Q_Reports->FieldByName(QStringLiteral("ID_MODELO_DOCUMENTO"))->AsFloat();
    // Any sender other than the preview button means printing.
    const bool visualiza = Sender == B_Visualiza;
    try {
        // Type "R" goes to the report methods and every other type to the document-model ones.
        if (tipo == QLatin1String("R"))
            visualiza ? Modelos->VisualizaRelatorio(*Q_Reports) : Modelos->ImprimeRelatorio(*Q_Reports);
        else
            visualiza ? (void)Modelos->VisualizaModelo(*Q_Reports) : (void)Modelos->ImprimeModelo(*Q_Reports);
    } catch (...) {
        // Releases the queries on failure too, then lets the same exception continue to the
        // caller.
        Modelos->LiberaConsultas(modelo);
        throw;
    }
    Modelos->LiberaConsultas(modelo);
}

// Enters the number and values as a user would, then starts the output. Params is keyed by
// parameter name in exact case, and a key without a field is ignored.
void TF_ImprimeDocumento::semTela(double ID, const QVariantMap& Params, QObject* Sender)
{
    // Fixed notation without decimals: the default format would turn 1234567 into "1.23457e+06".
    edtDocumento->SetText(QString::number(ID, 'f', 0));
    // Builds the fields the loop below fills. If the model is already loaded its fields stay, so a
    // parameter missing from Params keeps its earlier value.
    edtDocumentoExit();
    for (auto it = Params.cbegin(); it != Params.cend(); ++it) {
        QWidget* campo = gbParametros->findChild<QWidget*>(it.key(), Qt::FindDirectChildrenOnly);
        if (auto* data = dynamic_cast<ui::DateEdit*>(campo))
            data->SetDate(it.value().toDate());
        else if (auto* edit = dynamic_cast<ui::Edit*>(campo))
            edit->SetText(it.value().toString());
        else if (auto* lista = dynamic_cast<ui::Memo*>(campo))
            lista->SetText(it.value().toString());
    }
    B_VisualizaClick(Sender);
}

void TF_ImprimeDocumento::VisualizaDocumentoSemTela(double ID, const QVariantMap& Params, QObject* Sender)
{
    (void)Sender; // the branch is the function's own: the caller's button only stood for it
    semTela(ID, Params, B_Visualiza);
}

void TF_ImprimeDocumento::ImprimeDocumentoSemTela(double ID, const QVariantMap& Params, QObject* Sender)
{
    (void)Sender;
    semTela(ID, Params, B_Imprime);
}

void TF_ImprimeDocumento::FormClose(ui::CloseAction& action)
{
    TF_Print_Form5::FormClose(action);
    // The same clean-up as when changing models: release the queries of the loaded model, if there
    // is one, then close the applications.
    if (const double modelo = modeloAtual(); modelo > 0)
        Modelos->LiberaConsultas(modelo);
    Modelos->FechaAplicativos();
}
