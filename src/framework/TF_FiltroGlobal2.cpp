/*
 * Lets the user filter an open query through a small table of criteria rows and rewrites that
 * query's SQL with the result. Filtro saves the query's parameters and SQL lines, shows the modal
 * window and, after OK, hands the lines to Aplica. Aplica cuts out the previous filter block, has
 * MontaBlocoFiltro build a new one with the typed values bound as parameters, and tries the
 * statement on QryTeste before changing the caller's query. Two marker comments in the SQL show
 * where the filter and the ordering begin, so they must stay on their own lines for a later call
 * to find them.
 */
#include "framework/TF_FiltroGlobal2.h"

#include "framework/MolduraJanela.h"

#include "framework/OrdenaPorColuna.h"
#include "framework/TF_EntryGrid5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QDate>
#include <QGridLayout>
#include <memory>

namespace {

// Written into the SQL by MontaBlocoFiltro and searched for by Aplica, so both sides must use
// exactly the same text.
const QString kMarcaWhere = QStringLiteral("/* Clausula WHERE */");
const QString kMarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// Searches from the end, so that with repeated markers the last one wins; returns -1 when no line
// has it.
int ultimaLinhaCom(const QStringList& linhas, const QString& marca)
{
    for (int i = linhas.size() - 1; i >= 0; --i)
        if (linhas[i].contains(marca))
            return i;
    return -1;
}

// A throwaway query, never opened, is given the SQL only so that its own parsing lists the
// parameter names.
QStringList nomesDeParametros(const QStringList& linhas)
{
    auto q = std::make_unique<db::Query>();
    q->SQL = linhas;
    QStringList nomes;
    for (int i = 0; i < q->ParamCount(); ++i)
        nomes << q->Params(i)->Name();
    return nomes;
}

} // namespace

// Turns the criteria rows into SQL lines plus the values to bind. With no rows the block stays
// empty, which is how a filter is removed. When dataInvalida is set the lines and values may be
// incomplete, so the caller must test it before using them.
BlocoFiltro MontaBlocoFiltro(const QVector<CriterioFiltro>& criterios, const QStringList& camposData,
                             const QStringList& nomesOcupados)
{
    BlocoFiltro bloco;
    // Shared by all rows through the lambda's reference capture, so numbering runs on across
    // criteria and no two values get the same name.
    int proximo = 1;
    // Registers one value and returns the SQL text that refers to it. If nomesOcupados holds
    // FILTRO_1, the first value becomes FILTRO_2 and the text is :FILTRO_2, or that marker wrapped
    // in TO_DATE for a date. The value is always bound as a string; the conversion to a date
    // happens in the SQL.
    auto novoParametro = [&](const QVariant& valor, bool data) {
        QString nome;
        do
            nome = QStringLiteral("FILTRO_%1").arg(proximo++);
        while (nomesOcupados.contains(nome, Qt::CaseInsensitive));
        bloco.valores.append({valor, nome, db::FieldType::String});
        const QString marcador = QLatin1Char(':') + nome;
        return data ? QStringLiteral("TO_DATE(%1, 'DD-MM-YYYY')").arg(marcador) : marcador;
    };

    for (int i = 0; i < criterios.size(); ++i) {
        const CriterioFiltro& c = criterios[i];
        const QString operador = c.Operador.trimmed();
        const bool data = camposData.contains(c.Campo.trimmed(), Qt::CaseInsensitive);
        // A date must be readable; it goes to the database normalised.
        auto valorDe = [&](const QString& texto, bool& ok) -> QString {
            const QString v = texto.trimmed();
            // Reset to true on each call, so a caller that reads several values must look at the
            // flag after each one or use separate flags.
            ok = true;
            if (!data)
                return v;
            // Day and month may be typed with one digit: 5/3/2024 is read and returned as
            // 05/03/2024. An empty text or an impossible day such as 31/2/2024 gives an invalid
            // date and sets ok to false.
            const QDate d = QDate::fromString(v, QStringLiteral("d/M/yyyy"));
            if (!d.isValid()) {
                ok = false;
                return {};
            }
            return d.toString(QStringLiteral("dd/MM/yyyy"));
        };

        QString sqlOperador;
        QString parteValor;
        bool ok = true;
        // Takes no value, so parteValor stays empty and no parameter is created.
        if (operador == QLatin1String("NULO")) {
            sqlOperador = QStringLiteral("IS NULL");
        } else if (operador == QLatin1String("INICIADO") || operador == QLatin1String("FINALIZADO") ||
                   operador == QLatin1String("CONTENDO")) {
            // A pattern is text whatever the column.
            sqlOperador = QStringLiteral("LIKE");
            // For the text Ana the bound pattern is Ana% with INICIADO, %Ana with FINALIZADO and
            // %Ana% with CONTENDO.
            const QString v = c.Valor1.trimmed();
            const QString padrao = operador == QLatin1String("INICIADO") ? v + QLatin1Char('%')
                                   : operador == QLatin1String("FINALIZADO")
                                       ? QLatin1Char('%') + v
                                       : QLatin1Char('%') + v + QLatin1Char('%');
            parteValor = novoParametro(padrao, false);
        } else if (operador == QLatin1String("ENTRE")) {
            sqlOperador = QStringLiteral("BETWEEN");
            // The second limit needs its own flag, because valorDe would overwrite the failure of
            // the first one with the success of the second.
            bool ok2 = true;
            const QString v1 = valorDe(c.Valor1, ok);
            const QString v2 = valorDe(c.Valor2, ok2);
            ok = ok && ok2;
            if (ok) {
                // The first limit is registered in its own statement so that it takes the lower
                // number; within a single expression the order of the two calls would not be
                // guaranteed.
                const QString de = novoParametro(v1, data);
                parteValor = de + QStringLiteral(" AND ") + novoParametro(v2, data);
            }
        } else if (operador == QLatin1String("DENTRO")) {
            sqlOperador = QStringLiteral("IN");
            QStringList itens;
            // Each item is trimmed and gets its own parameter: 10, 20 becomes (:FILTRO_1,
            // :FILTRO_2). The loop stops at the first bad date, since a good item after it would
            // set ok back to true.
            for (const QString& item : c.Valor1.split(QLatin1Char(','))) {
                const QString v = valorDe(item, ok);
                if (!ok)
                    break;
                itens << novoParametro(v, data);
            }
            parteValor = QStringLiteral("(") + itens.join(QStringLiteral(", ")) + QStringLiteral(")");
        } else {
            static const QHash<QString, QString> simples = {
                {QStringLiteral("IGUAL"), QStringLiteral("=")},
                {QStringLiteral("MAIOR"), QStringLiteral(">")},
                {QStringLiteral("MAIOR IGUAL"), QStringLiteral(">=")},
                {QStringLiteral("MENOR"), QStringLiteral("<")},
                {QStringLiteral("MENOR IGUAL"), QStringLiteral("<=")},
                {QStringLiteral("DIFERENTE"), QStringLiteral("<>")},
            };
            // An empty or unlisted operator is treated as equality.
            sqlOperador = simples.value(operador, QStringLiteral("="));
            const QString v = valorDe(c.Valor1, ok);
            if (ok)
                parteValor = novoParametro(v, data);
        }
        if (!ok) {
            bloco.dataInvalida = true;
            return bloco;
        }

        // The marker and the WHERE go out only with the first row, so an empty list leaves no
        // dangling WHERE. The marker lets the next Aplica find this block and replace it.
        if (i == 0)
            bloco.linhas << kMarcaWhere << QStringLiteral("WHERE ");
        // The first row's connector is ignored because nothing comes before it. On later rows
        // anything other than OU counts as AND.
        const QString conector = i == 0                                        ? QString()
                                 : c.Conector.trimmed() == QLatin1String("OU") ? QStringLiteral("OR")
                                                                               : QStringLiteral("AND");
        bloco.linhas << conector + QStringLiteral("  ") + CampoEntreAspas(c.Campo.trimmed()) +
                            QLatin1Char(' ') + sqlOperador + QLatin1Char(' ') + parteValor;
    }
    return bloco;
}

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* owner) : Form(owner)
{
    SetCaption(QStringLiteral("Filtro"));
    SetBorderStyle(ui::BorderStyle::bsSingle);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    FormPosition = ui::Position::poScreenCenter;
    KeyPreview = true;
    resize(620, 360);

    const MolduraJanela moldura = CriaMoldura(this, false);
    Panel_ToolBar = moldura.Panel_ToolBar;
    Bevel_Panel = moldura.Bevel_Panel;
    ToolBar1 = moldura.ToolBar1;
    B_OK = new ui::SpeedButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_OK->OnClick = [this] { B_OKClick(); };
    B_Cancela->OnClick = [this] { B_CancelaClick(); };

    Q_Criterio = new db::Query(this);
    Q_Criterio->setObjectName(QStringLiteral("Q_Criterio"));
    AddComponent(Q_Criterio, ui::ComponentKind::Query);
    Upd_Criterio = new db::UpdateSql(this);
    Upd_Criterio->setObjectName(QStringLiteral("Upd_Criterio"));
    PreparaTabelaCriterios(*Q_Criterio, *Upd_Criterio);
    Q_Criterio->OnNewRecord = [this](db::Query&) { Q_CriterioNewRecord(); };
    // The operator's handler hangs on a field object, so it is attached once the table is open and
    // the field can be looked up.
    Q_Criterio->AfterOpen = [this](db::Query& q) {
        if (db::Field* operador = q.FindField(QStringLiteral("OPERADOR")))
            operador->OnChange = [this](db::Field&) { OperadorAlterado(); };
    };
    DS_Criterio = new db::DataSource(this);
    DS_Criterio->setObjectName(QStringLiteral("DS_Criterio"));
    DS_Criterio->SetDataSet(Q_Criterio);
    // A null field means the change concerns the whole record, such as moving to another row, so
    // the edits must be matched to that row's operator. A change of the operator itself arrives
    // through OperadorAlterado.
    DS_Criterio->OnDataChange = [this](db::DataSource&, db::Field* campo) {
        if (!campo)
            AjustaValores();
    };
    // Used by Aplica to try the new statement without disturbing the caller's query.
    QryTeste = new db::Query(this);
    QryTeste->setObjectName(QStringLiteral("QryTeste"));
    AddComponent(QryTeste, ui::ComponentKind::Query);

    auto* corpo = new ui::Panel(this, QStringLiteral("Panel_Criterios"));
    corpo->SetBevelOuter(ui::Panel::Bevel::bvNone);
    corpo->SetAlign(ui::Align::alClient);
    auto* grade = new QGridLayout(corpo);
    Label1 = new ui::Label(corpo, QStringLiteral("Label1"), QStringLiteral("Critério de Seleção"));
    Label2 = new ui::Label(corpo, QStringLiteral("Label2"), QStringLiteral("Campo"));
    Label3 = new ui::Label(corpo, QStringLiteral("Label3"), QStringLiteral("Operador"));
    Label4 = new ui::Label(corpo, QStringLiteral("Label4"), QStringLiteral("Valor"));
    DBCtrlGrid1 = new ui::DbGrid(corpo, QStringLiteral("DBCtrlGrid1"), DS_Criterio);
    // The grid only shows and selects rows; editing is done in the combos and edits above it,
    // bound to the same data source.
    DBCtrlGrid1->SetReadOnly(true);
    DBComboBox3 =
        new ui::DBComboBox(corpo, QStringLiteral("DBComboBox3"), DS_Criterio, QStringLiteral("CONECTOR"));
    DBComboBox3->SetStyle(ui::ComboStyle::csDropDownList);
    DBComboBox3->SetItems({QStringLiteral("E"), QStringLiteral("OU")});
    DBComboBox1 =
        new ui::DBComboBox(corpo, QStringLiteral("DBComboBox1"), DS_Criterio, QStringLiteral("CAMPO"));
    DBComboBox1->SetStyle(ui::ComboStyle::csDropDownList);
    DBComboBox2 =
        new ui::DBComboBox(corpo, QStringLiteral("DBComboBox2"), DS_Criterio, QStringLiteral("OPERADOR"));
    DBComboBox2->SetStyle(ui::ComboStyle::csDropDownList);
    DBComboBox2->SetItems(Operadores());
    DBEdit1 = new ui::DBEdit(corpo, QStringLiteral("DBEdit1"), DS_Criterio, QStringLiteral("VALOR1"));
    DBEdit2 = new ui::DBEdit(corpo, QStringLiteral("DBEdit2"), DS_Criterio, QStringLiteral("VALOR2"));
    DBEdit1->OnEnter = [this] { AjustaValores(); };
    DBEdit2->OnEnter = [this] { AjustaValores(); };
    DBEdit2->OnDblClick = [this] { AjustaValores(); };
    DBNavigator1 = new ui::Panel(corpo, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetBevelOuter(ui::Panel::Bevel::bvNone);
    auto* navegador = new QHBoxLayout(DBNavigator1);
    navegador->setContentsMargins(0, 0, 0, 0);
    B_InsereCriterio =
        new ui::SpeedButton(DBNavigator1, QStringLiteral("B_InsereCriterio"), QStringLiteral("+"));
    B_ExcluiCriterio =
        new ui::SpeedButton(DBNavigator1, QStringLiteral("B_ExcluiCriterio"), QStringLiteral("-"));
    navegador->addWidget(B_InsereCriterio);
    navegador->addWidget(B_ExcluiCriterio);
    // The navigator deletes without asking.
    B_InsereCriterio->OnClick = [this] { Q_Criterio->Insert(); };
    B_ExcluiCriterio->OnClick = [this] {
        // Deleting needs an open table with a current row, so the button does nothing otherwise.
        if (Q_Criterio->Active() && !Q_Criterio->IsEmpty())
            Q_Criterio->Delete();
    };

    grade->addWidget(Label1, 0, 0);
    grade->addWidget(Label2, 0, 1);
    grade->addWidget(Label3, 0, 2);
    grade->addWidget(Label4, 0, 3, 1, 2);
    grade->addWidget(DBComboBox3, 1, 0);
    grade->addWidget(DBComboBox1, 1, 1);
    grade->addWidget(DBComboBox2, 1, 2);
    grade->addWidget(DBEdit1, 1, 3);
    grade->addWidget(DBEdit2, 1, 4);
    grade->addWidget(DBCtrlGrid1, 2, 0, 1, 5);
    grade->addWidget(DBNavigator1, 3, 0, 1, 2);
}

TF_FiltroGlobal2::~TF_FiltroGlobal2()
{
    // The criteria table outlives this part of the window while its children go.
    DS_Criterio->OnDataChange = nullptr;
    Q_Criterio->OnNewRecord = nullptr;
    Q_Criterio->AfterOpen = nullptr;
    // This handler captures the window too, so it has to be released with the others; the field
    // may not exist if the table was never opened.
    if (db::Field* operador = Q_Criterio->FindField(QStringLiteral("OPERADOR")))
        operador->OnChange = nullptr;
}

// These words are stored in OPERADOR and compared literally in MontaBlocoFiltro, OperadorAlterado
// and AjustaValores, so a change here must be made there as well.
QStringList TF_FiltroGlobal2::Operadores()
{
    return {QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"),      QStringLiteral("DIFERENTE"),
            QStringLiteral("ENTRE"),    QStringLiteral("FINALIZADO"),  QStringLiteral("IGUAL"),
            QStringLiteral("INICIADO"), QStringLiteral("MAIOR"),       QStringLiteral("MAIOR IGUAL"),
            QStringLiteral("MENOR"),    QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO")};
}

void TF_FiltroGlobal2::Q_CriterioNewRecord()
{
    Q_Criterio->FieldByName(QStringLiteral("CONECTOR"))->AsString = QStringLiteral("E");
    Q_Criterio->FieldByName(QStringLiteral("OPERADOR"))->AsString = QStringLiteral("IGUAL");
    db::Field* campo = Q_Criterio->FieldByName(QStringLiteral("CAMPO"));
    // A field name already present in the new record is kept; otherwise the first field of the
    // filtered query, set by Filtro, is used.
    if (campo->AsString().trimmed().isEmpty())
        campo->AsString = CampoDefault;
}

// Drops values the new operator has no use for: NULO clears both, ENTRE keeps both and the others
// clear only VALOR2. The edits are then adjusted to match.
void TF_FiltroGlobal2::OperadorAlterado()
{
    const QString operador = Q_Criterio->FieldByName(QStringLiteral("OPERADOR"))->AsString().trimmed();
    if (operador == QLatin1String("NULO"))
        Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->Clear();
    if (operador != QLatin1String("ENTRE"))
        Q_Criterio->FieldByName(QStringLiteral("VALOR2"))->Clear();
    AjustaValores();
}

// Opens or locks the two value edits by the current operator: NULO locks both, ENTRE opens both,
// and the rest open only the first. A missing OPERADOR field reads as empty text and so falls in
// the last group.
void TF_FiltroGlobal2::AjustaValores()
{
    if (!Q_Criterio->Active())
        return;
    db::Field* campo = Q_Criterio->FindField(QStringLiteral("OPERADOR"));
    const QString operador = campo ? campo->AsString().trimmed() : QString();
    const bool primeiro = operador != QLatin1String("NULO");
    const bool segundo = operador == QLatin1String("ENTRE");
    DBEdit1->SetReadOnly(!primeiro);
    DBEdit1->setCursor(primeiro ? Qt::IBeamCursor : Qt::ForbiddenCursor);
    DBEdit2->SetReadOnly(!segundo);
    DBEdit2->setCursor(segundo ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

QVector<CriterioFiltro> TF_FiltroGlobal2::LeCriterios()
{
    QVector<CriterioFiltro> criterios;
    // A row still being edited must be settled before the cursor moves, so that its values are
    // among those read. The loop leaves the cursor at the end of the table.
    Q_Criterio->CheckBrowseMode();
    Q_Criterio->First();
    while (!Q_Criterio->Eof()) {
        criterios.append({Q_Criterio->FieldByName(QStringLiteral("CONECTOR"))->AsString(),
                          Q_Criterio->FieldByName(QStringLiteral("CAMPO"))->AsString(),
                          Q_Criterio->FieldByName(QStringLiteral("OPERADOR"))->AsString(),
                          Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->AsString(),
                          Q_Criterio->FieldByName(QStringLiteral("VALOR2"))->AsString()});
        Q_Criterio->Next();
    }
    return criterios;
}

void TF_FiltroGlobal2::Filtro(db::Query& MTable)
{
    const QStringList campos = MTable.FieldNames();
    DBComboBox1->SetItems(campos);
    // value(0) gives an empty string when the query has no fields, where indexing would be out of
    // range.
    CampoDefault = campos.value(0);
    ParametersValues.clear();
    // Taken before the SQL is replaced, because Aplica has to put these values back into the
    // parameters of the new statement.
    for (int i = 0; i < MTable.ParamCount(); ++i) {
        const db::Param* p = MTable.Params(i);
        ParametersValues.append({p->Value(), p->Name(), p->DataType});
    }
    const QStringList linhas = MTable.SQL.Lines();
    // The table is opened only the first time, so criteria from an earlier call are still there
    // when the window is shown again.
    if (!Q_Criterio->Active())
        Q_Criterio->Open();
    Q_Criterio->First();
    AjustaValores();
    // Stays false on cancel, on a refused criterion and on an exception; Aplica sets it as its
    // last step.
    OK = false;
    // Empties the saved parameters on every way out of Filtro, including the exception Aplica
    // throws for a bad date.
    struct Limpa
    {
        QVector<TParametroFiltro>& valores;
        ~Limpa() { valores.clear(); }
    } limpa{ParametersValues};
    if (ShowModal() != ui::mrOk)
        return;
    Aplica(MTable, linhas);
}

// Splits the SQL into base, old filter and ordering, then joins base, new filter and ordering.
// With the WHERE marker on index 2 and the ORDER BY marker on index 5 of seven lines, ordem takes
// 5 and 6, the old filter in 2 to 4 is dropped, and 0 and 1 remain as the base.
void TF_FiltroGlobal2::Aplica(db::Query& MTable, const QStringList& linhasSQL)
{
    QStringList trabalho = linhasSQL;
    QStringList ordem;
    const int o = ultimaLinhaCom(trabalho, kMarcaOrderBy);
    // The ordering is set aside first, because the cut at the WHERE marker below removes
    // everything to the end. A marker on index 0 is ignored, as cutting there would leave no
    // statement.
    if (o >= 1) {
        ordem = trabalho.mid(o);
        trabalho.erase(trabalho.begin() + o, trabalho.end());
    }
    const int w = ultimaLinhaCom(trabalho, kMarcaWhere);
    if (w >= 1)
        trabalho.erase(trabalho.begin() + w, trabalho.end());

    // Date columns are recognised by the type of the query's own fields, so MTable must have its
    // fields available here.
    QStringList camposData;
    for (int i = 0; i < MTable.FieldCount(); ++i)
        if (MTable.Fields(i)->DataType() == db::FieldType::DateTime)
            camposData << MTable.Fields(i)->FieldName();
    const QVector<CriterioFiltro> criterios = LeCriterios();
    // The names are read after the old filter has been cut out, so its FILTRO_n names are free
    // again and only those used by the base or the ordering are skipped.
    const BlocoFiltro bloco = MontaBlocoFiltro(criterios, camposData, nomesDeParametros(trabalho + ordem));
    if (bloco.dataInvalida) {
        ui::MessageDlg(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"), ui::mtError,
                       {ui::mbOK});
        // The user has already seen the message; the exception leaves Aplica and Filtro before
        // MTable is touched.
        throw platform::Abort();
    }
    trabalho << bloco.linhas;

    // Fills a query's parameters by name, ignoring case. New values are applied after the saved
    // ones on purpose: ParametersValues may still hold a FILTRO_1 from the previous filter, and
    // the new FILTRO_1 must win.
    auto vincula = [this, &bloco](db::Query& q) {
        for (int i = 0; i < q.ParamCount(); ++i) {
            db::Param* p = q.Params(i);
            for (const TParametroFiltro& salvo : ParametersValues)
                if (salvo.Nome.compare(p->Name(), Qt::CaseInsensitive) == 0) {
                    p->DataType = salvo.Tipo;
                    p->Value = salvo.Valor;
                }
            for (const TParametroFiltro& valor : bloco.valores)
                if (valor.Nome.compare(p->Name(), Qt::CaseInsensitive) == 0) {
                    p->DataType = valor.Tipo;
                    p->Value = valor.Valor;
                }
        }
    };

    QryTeste->Close();
    // The ordering is left out of the trial. The added condition starts with AND when the block
    // has already written a WHERE, and with WHERE when there are no criteria.
    QryTeste->SQL = trabalho + QStringList{criterios.isEmpty() ? QStringLiteral("WHERE 1 = 0")
                                                               : QStringLiteral("AND 1 = 0")};
    vincula(*QryTeste);
    bool passou = true;
    try {
        QryTeste->Open();
        QryTeste->Close();
    } catch (const std::exception&) {
        passou = false;
    }
    // MTable still has its former SQL and parameters at this point. The window is already closed,
    // so the user has to open the filter again to correct the criterion.
    if (!passou) {
        ui::MessageDlg(QStringLiteral("Erro no Critério de Seleção!"), ui::mtError, {ui::mbOK});
        return;
    }
    ui::WaitCursor cursor(ui::Cursor::crSQLWait);
    MTable.SQL = trabalho + ordem;
    // Must follow the SQL assignment, since the parameters being filled are those of the new
    // statement.
    vincula(MTable);
    MTable.Open();
    OK = true;
}

// Focus is taken away first so that an edit can hand over its text, and then the pending row is
// settled. The modal result comes last, so an exception while settling the row keeps the window
// open.
void TF_FiltroGlobal2::B_OKClick()
{
    SetActiveControl(nullptr);
    if (Q_Criterio->Active())
        Q_Criterio->CheckBrowseMode();
    SetModalResult(ui::mrOk);
}

void TF_FiltroGlobal2::B_CancelaClick()
{
    // Only the row being edited is discarded; rows settled earlier stay in the table.
    if (Q_Criterio->Active() && Q_Criterio->State() != db::DataSetState::Browse)
        Q_Criterio->Cancel();
    SetModalResult(ui::mrCancel);
}

void TF_FiltroGlobal2::FormKeyPress(QChar& Key)
{
    // Character 27 is Esc. The key is cleared so that the focused control does not handle it as
    // well.
    if (Key == QChar(27)) {
        Key = QChar();
        B_CancelaClick();
    }
}
