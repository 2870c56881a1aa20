// The amounts of the "Documento" page and the tab "Lucros e Perdas": today's rate, the values the
// window converts when the value is left, the charges of the collection species, the currency's
// rate line, the discount date and the gain/loss value; and the currency rules of the summary
// under the receipt history.
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "receivables/EncargosTitulo.h"
#include "receivables/TF_Titulo_Receber_Novo.h"

namespace {

// Reads the dataset through the data source at each call and dereferences it unchecked, so the
// source must have one before any handler below runs.
db::Query& titulo(const TF_Titulo_Receber_Novo_Detalhe& d)
{
    return *d.DS_Titulo_Receber->DataSet();
}

// Guards the writes to the record, so that leaving a field while the title is only being viewed
// neither fails nor starts an edit.
bool editando(const db::Query& q)
{
    return q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert;
}

// A column takes a value only when it changes, so an opening that changes nothing writes nothing.
void poe(db::Field* f, const QVariant& valor)
{
    // A null value writes only over a non-null field; any other value writes when the field is
    // null or differs. Null and 0 are therefore different here: putting 0 into a null field is a
    // change, putting 0 over 0 is not.
    if (valor.isNull() ? !f->IsNull() : (f->IsNull() || f->Value() != valor))
        f->Value = valor;
}

QVariant config(const char* coluna)
{
    return BuscaValorConfig(QLatin1String(coluna));
}

// Hands the control back with its own type, so that creating, placing and storing it in a member
// fit in one expression.
template <class T> T* poeEm(T* c, int x, int y, int w, int h = 21)
{
    c->SetBounds(x, y, w, h);
    return c;
}

// The width follows the text, with 20 as the minimum, so a longer caption needs no new number
// here. The name stays empty for captions that no code has to find again.
ui::Label* rotulo(QWidget* pai, const QString& texto, int x, int y, const QString& nome = {})
{
    auto* l = new ui::Label(pai, nome, texto);
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 15);
    return l;
}

// An edit open and white, or disabled and grey, as the charges leave it.
void habilita(ui::Edit* campo, bool aberto)
{
    campo->SetEnabled(aberto);
    CorControleEdicao(campo, aberto);
}

} // namespace

// Adds this file's controls to TabSheet1 and TabSheet7, prepares the index and rate queries and
// hooks up the exit handlers. DBEditValor, DBEditMoeda, DBEditDesconto and DBMemoObservacao are
// used here but not made here, so they must already exist. The three lambdas bind each control to
// DS_Titulo_Receber, which must be set as well. Neither query is opened here.
void TF_Titulo_Receber_Novo_Detalhe::CriaValores()
{
    QWidget* p = TabSheet1;
    auto edit = [&](const char* nome, const char* coluna, int x, int y, int w) {
        return poeEm(new ui::DBEdit(p, QLatin1String(nome), DS_Titulo_Receber, QLatin1String(coluna)), x, y,
                     w);
    };
    auto data = [&](QWidget* pai, const char* nome, const char* coluna, int x, int y) {
        return poeEm(new ui::DBDateEdit(pai, QLatin1String(nome), DS_Titulo_Receber, QLatin1String(coluna)),
                     x, y, 100);
    };
    auto texto = [&](const char* nome, const char* coluna, int x, int y, int w) {
        return poeEm(new ui::DBText(p, QLatin1String(nome), DS_Titulo_Receber, QLatin1String(coluna)), x, y,
                     w, 15);
    };
    rotulo(p, QStringLiteral("Abatimento"), 8, 146);
    DBEditAbatimento = edit("DBEditAbatimento", "ABATIMENTO", 8, 162, 74);
    rotulo(p, QStringLiteral("Nº Título Banco"), 90, 146);
    DBEditNumeroTituloBanco = edit("DBEditNumeroTituloBanco", "NUMERO_TITULO_BANCO", 90, 162, 110);
    rotulo(p, QStringLiteral("Nº Título Banco Correspondente"), 206, 146);
    DBEditNossoNumeroCorrespondente =
        edit("DBEditNossoNumeroCorrespondente", "NOSSO_NUMERO_BCOCORRESPONDENTE", 206, 162, 184);
    // Shown for information only: read-only and in the colour of a closed field, while their
    // values still follow the record.
    for (ui::DBEdit* e : {DBEditAbatimento, DBEditNumeroTituloBanco, DBEditNossoNumeroCorrespondente}) {
        e->SetReadOnly(true);
        CorControleEdicao(e, false);
    }
    // This caption is kept in a member because it is shown and hidden with the currency; the fixed
    // captions around it are not.
    LabelCotacaoDia = rotulo(p, QStringLiteral("Cotação Dia"), 406, 146, QStringLiteral("LabelCotacaoDia"));
    DBTextCotacaoDia = texto("DBTextCotacaoDia", "COTACAO_DIA", 406, 165, 150);
    DBTextCifraNacional1 = texto("DBTextCifraNacional1", "CIFRA_MOEDA_NACIONAL", 558, 165, 24);
    rotulo(p, QStringLiteral("Cotação Dia Emissão"), 590, 146);
    DBTextCotacaoEmissao = texto("DBTextCotacaoEmissao", "COTACAO_EMISSAO", 590, 165, 150);
    DBTextCifraNacional2 = texto("DBTextCifraNacional2", "CIFRA_MOEDA_NACIONAL", 742, 165, 24);
    rotulo(p, QStringLiteral("Data Baixa Perda"), 776, 146);
    DBDateEditBaixaPerda = data(p, "DBDateEditBaixaPerda", "DATA_BAIXA_PERDA", 776, 162);
    DBDateEditBaixaPerda->SetReadOnly(true);
    CorControleEdicao(DBDateEditBaixaPerda, false);

    rotulo(p, QStringLiteral("Fechamento Câmbio"), 8, 192);
    DBDateEditFechamentoCambio = data(p, "DBDateEditFechamentoCambio", "DATA_FECHAMENTO_CAMBIO", 8, 208);
    DBEditValorFechamentoCambio =
        edit("DBEditValorFechamentoCambio", "VALOR_FECHAMENTO_CAMBIO", 112, 208, 90);
    // The observation and its caption move under the amounts.
    for (QLabel* l : p->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (l->text() == QStringLiteral("Observação"))
            l->move(216, 192);
    // The loop above finds the caption by its text, so rewording it where it is created would
    // leave it at its old place. The memo starts at 216, clear of the exchange value, which ends
    // at 112 + 90 = 202.
    DBMemoObservacao->SetBounds(216, 208, 638, 60);

    // "Lucros e Perdas": any index may measure the gain or loss.
    Q_IndiceLucroPerda = new db::Query(this);
    Q_IndiceLucroPerda->setObjectName(QStringLiteral("Q_IndiceLucroPerda"));
    Q_IndiceLucroPerda->SQL = QStringLiteral(
        "SELECT /*PRG #4050*/ CODIGO_INDICE, DESCRICAO FROM TARVO_FIN.INDICE ORDER BY DESCRICAO");
    DS_IndiceLucroPerda = new db::DataSource(this);
    DS_IndiceLucroPerda->SetDataSet(Q_IndiceLucroPerda);
    QWidget* lp = TabSheet7;
    rotulo(lp, QStringLiteral("Data"), 8, 8);
    DBDateEditLucroPerda = data(lp, "DBDateEditLucroPerda", "DATA_LUCRO_PERDA", 8, 24);
    rotulo(lp, QStringLiteral("Índice"), 120, 8);
    DBLookupIndiceLucroPerda =
        poeEm(new ui::DBLookupComboBox(lp, QStringLiteral("DBLookupIndiceLucroPerda"), DS_Titulo_Receber,
                                       QStringLiteral("CODIGO_INDICE_LUCRO_PERDA")),
              120, 24, 200);
    // The list shows DESCRICAO, while the chosen row's CODIGO_INDICE is what goes into the title's
    // CODIGO_INDICE_LUCRO_PERDA.
    DBLookupIndiceLucroPerda->SetListSource(DS_IndiceLucroPerda);
    DBLookupIndiceLucroPerda->SetKeyField(QStringLiteral("CODIGO_INDICE"));
    DBLookupIndiceLucroPerda->SetListField(QStringLiteral("DESCRICAO"));
    rotulo(lp, QStringLiteral("Valor"), 330, 8);
    DBEditValorLucroPerda = poeEm(new ui::DBEdit(lp, QStringLiteral("DBEditValorLucroPerda"),
                                                 DS_Titulo_Receber, QStringLiteral("VALOR_LUCRO_PERDA")),
                                  330, 24, 110);

    Q_Cotacao = new db::Query(this);
    Q_Cotacao->setObjectName(QStringLiteral("Q_Cotacao"));
    // SUM without GROUP BY gives one row even when the title has no exchange contract receipts,
    // and NVL turns the missing sum into 0, so the result can be read without an empty test. With
    // VALOR_TOTAL 1000, receipts of 400 and a rate of 5, VALOR_ABERTO_CONVERSAO is 600 and
    // VALOR_LIQUIDADO 3000. The COTACAO_HOJE column falls back to the previous day when the rate
    // for :HOJE is 0, and goes back one day only.
    Q_Cotacao->SQL = QStringLiteral(R"(SELECT /*PRG #4050*/ NVL(SUM(M.VALOR), 0) VALOR_LIQUIDADO_CONVERSAO,
       :VALOR_TOTAL - NVL(SUM(M.VALOR), 0) VALOR_ABERTO_CONVERSAO,
       ROUND((:VALOR_TOTAL - NVL(SUM(M.VALOR), 0)) * :COTACAO_HOJE, 2) VALOR_LIQUIDADO,
       ROUND(NVL(:VALOR_LIQUIDO_E1, 0) * :COTACAO_HOJE, 2) VALOR_LIQE1_CONVERSAO,
       ROUND(NVL(:VALOR_LIQUIDO_E2, 0) * :COTACAO_HOJE, 2) VALOR_LIQE2_CONVERSAO,
       CASE WHEN :ORIGEM = 'F' THEN :VALOR ELSE TARVO_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END VALOR_CAMBIO,
       CASE WHEN TARVO_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) = 0 THEN TARVO_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE - 1)
            ELSE TARVO_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END COTACAO_HOJE
  FROM TARVO_FIN.RECEBIMENTO_FATURA RF
  JOIN TARVO_FIN.MOVIMENTO_CONTRATO_CAMBIO M ON M.ID_MOVIMENTO_CONTRATO_CAMBIO = RF.ID_MOVIMENTO_CONTRATO_CAMBIO
  JOIN TARVO_FIN.CONTRATO_CAMBIO C ON C.ID_CONTRATO_CAMBIO = M.ID_CONTRATO_CAMBIO
 WHERE RF.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)");
    Q_Cotacao->AfterOpen = [](db::Query& q) {
        for (int i = 0; i < q.FieldCount(); ++i)
            q.Fields(i)->DisplayFormat = QStringLiteral(",0.00");
    };

    DBEditValor->OnExit = [this] { DBEditValorExit(); };
    DBEditMoeda->OnExit = [this] { DBEditMoedaExit(); };
    DBEditDesconto->OnEnter = [this] { DBEditDescontoEnter(); };
    DBEditDesconto->OnExit = [this] { DBEditDescontoExit(); };
    // Leaving the exchange value runs the discount's exit code too, so here as well a null
    // discount becomes 0 and the discount date is checked again.
    DBEditValorFechamentoCambio->OnExit = [this] { DBEditDescontoExit(); };
    DBLookupIndiceLucroPerda->OnExit = [this] { DBLookupIndiceLucroPerdaExit(); };
}

// Takes the date from the server, so a wrong workstation clock does not change the rate, and cuts
// the time off so that the lookup gets midnight. The 1.0 covers an empty result and leaves a
// multiplied amount as it was.
double TF_Titulo_Receber_Novo_Detalhe::CotacaoHoje(const QVariant& indice)
{
    auto q = ConsultaComParametros(
        QStringLiteral("SELECT TARVO_FIN.VALOR_INDICE(:INDICE, :DATA) FROM DUAL"),
        {{QStringLiteral("INDICE"), indice},
         {QStringLiteral("DATA"), QDateTime(RetornaDataHoraServidor().date(), QTime())}});
    return q->IsEmpty() ? 1.0 : q->Fields(0)->AsFloat();
}

// Works in three steps: on a new title it converts the amount, then it shows or hides the foreign
// currency panels, and for ORIGEM 'D' it works out the charges. The conversion is limited to
// Insert, so editing an existing title does not recalculate its converted values here.
void TF_Titulo_Receber_Novo_Detalhe::DBEditValorExit()
{
    db::Query& t = titulo(*this);
    auto f = [&t](const char* n) { return t.FieldByName(QLatin1String(n)); };
    const QVariant indice = f("CODIGO_INDICE")->Value();
    if (t.State() == db::DataSetState::Insert) {
        // Closed before the parameters are set, so that the Open below runs with the new ones.
        // :HOJE receives the issue date, so the two columns taken from this query are as of that
        // date, while CotacaoHoje further down uses the server's current day.
        Q_Cotacao->Close();
        const std::pair<const char*, QVariant> parametros[] = {
            {"HOJE", f("DATA_EMISSAO")->Value()},
            {"ORIGEM", f("ORIGEM")->Value()},
            {"VALOR", f("VALOR")->Value()},
            {"CODIGO_INDICE", indice},
            {"COTACAO_HOJE", f("COTACAO_HOJE")->Value()},
            {"SEQUENCIAL_TITULO_RECEBER", f("CHAVE")->Value()},
            {"VALOR_LIQUIDO_E1", Q_Resumo->Active() && !Q_Resumo->IsEmpty()
                                     ? Q_Resumo->FieldByName(QStringLiteral("VALOR_LIQUIDO_E1"))->Value()
                                     : QVariant()},
            {"VALOR_LIQUIDO_E2", Q_Resumo->Active() && !Q_Resumo->IsEmpty()
                                     ? Q_Resumo->FieldByName(QStringLiteral("VALOR_LIQUIDO_E2"))->Value()
                                     : QVariant()},
            {"VALOR_TOTAL", f("VALOR_TOTAL_CONVERTIDO")->Value()}};
        for (const auto& [nome, valor] : parametros)
            Q_Cotacao->ParamByName(QLatin1String(nome))->Value = valor;
        // Opened before the fields below are written, so :VALOR_TOTAL is the
        // VALOR_TOTAL_CONVERTIDO from before this exit. VALOR_CAMBIO and COTACAO_HOJE, the columns
        // used, do not depend on it.
        Q_Cotacao->Open();
        const double valor = f("VALOR")->AsFloat();
        const double cotacao = CotacaoHoje(indice);
        // With index 2, an amount of 100 and a rate of 5.2, VALOR_ABERTO becomes 520 and
        // VALOR_TOTAL_CONVERTIDO stays in the foreign currency at 100. For index 1 both fields are
        // left alone. VALOR_CONVERTIDO and VALOR_ATUALIZADO get amount times rate in either case.
        if (f("CODIGO_INDICE")->AsFloat() != 1) {
            f("VALOR_ABERTO")->AsFloat = valor * cotacao;
            f("VALOR_TOTAL_CONVERTIDO")->AsFloat = valor;
        }
        f("VALOR_CONVERTIDO")->AsFloat = valor * cotacao;
        f("VALOR_ATUALIZADO")->AsFloat = valor * cotacao;
        f("VALOR_CAMBIO")->Value = Q_Cotacao->FieldByName(QStringLiteral("VALOR_CAMBIO"))->Value();
        f("COTACAO_HOJE")->Value = Q_Cotacao->FieldByName(QStringLiteral("COTACAO_HOJE"))->Value();
    }
    // A title without a currency counts as national, so its foreign panels stay hidden.
    const bool estrangeira =
        !f("CODIGO_INDICE")->IsNull() && f("CODIGO_INDICE")->AsFloat() != config("MOEDA_NACIONAL").toDouble();
    PanelCotacao->SetVisible(estrangeira);
    PanelMoedaEstrangeira->SetVisible(estrangeira);
    if (estrangeira)
        lbMoedaEstrangeira->SetCaption(
            ConsultaComParametros(
                QStringLiteral("SELECT CIFRA FROM TARVO_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO_MOEDA"),
                {{QStringLiteral("CODIGO_MOEDA"), indice}})
                ->Fields(0)
                ->AsString());
    // For any other origin the charges and the state of their two edits are left as they are.
    if (f("ORIGEM")->AsString() != QLatin1String("D"))
        return;
    // Works from the rates held in mora and multa, the two calculation settings and the title's
    // amount. The result carries optional amounts and, apart from them, whether each edit is
    // locked.
    const receivables::Encargos e =
        receivables::CalculaEncargos(mora, multa, config("CALCULO_MORA").toString(),
                                     config("CALCULO_MULTA").toString(), f("VALOR")->AsFloat());
    // An absent amount means the field keeps its content, which is not the same as writing 0.
    // Outside an edit nothing is written either, yet the locks below are still applied.
    if (e.moraDiaria && editando(t))
        poe(f("MORA_DIARIA"), *e.moraDiaria);
    if (e.multa && editando(t))
        poe(f("MULTA"), *e.multa);
    habilita(DBEditMoraDiaria, !e.moraTravada);
    habilita(DBEditMulta, !e.multaTravada);
}

// Brings the window in line with the currency just left: ciphers, description, the day's rate line
// and the number formats. Record fields are written only during an edit and only when they change,
// through poe.
void TF_Titulo_Receber_Novo_Detalhe::DBEditMoedaExit()
{
    db::Query& t = titulo(*this);
    auto f = [&t](const char* n) { return t.FieldByName(QLatin1String(n)); };
    const QVariant indice = f("CODIGO_INDICE")->Value();
    const bool estrangeira =
        !f("CODIGO_INDICE")->IsNull() && f("CODIGO_INDICE")->AsFloat() != config("MOEDA_NACIONAL").toDouble();
    DBTextCifraNacional1->SetVisible(estrangeira);
    DBTextCifraNacional2->SetVisible(estrangeira);
    if (editando(t)) {
        poe(f("DESCRICAO_INDICE"), BuscaCampo(QStringLiteral("TARVO_FIN.INDICE"), QStringLiteral("DESCRICAO"),
                                              QStringLiteral("CODIGO_INDICE"), QString(), indice));
        if (estrangeira) {
            // Builds a finished text rather than a number: a rate of 5.1234 gives the day, ' - R$
            // ' and 5.12340, always with five decimals. The date and the decimal sign follow the
            // database session's settings, and the mask has room for four digits before the
            // decimal sign.
            auto cotacao = ConsultaComParametros(
                QStringLiteral(
                    "SELECT /*PRG #4050*/ trunc(sysdate) || ' - R$ ' || "
                    "TO_CHAR(tarvo_fin.valor_indice(:codigo_indice,TRUNC(SYSDATE)),'FM9999D00000') "
                    "Cotacao_Dia From dual"),
                {{QStringLiteral("codigo_indice"), indice}});
            poe(f("COTACAO_DIA"), cotacao->Fields(0)->Value());
        }
        LabelCotacaoDia->SetVisible(estrangeira);
        DBTextCotacaoDia->SetVisible(estrangeira);
    }
    // VALOR sets the pattern: the other amounts of the title take over its format, so that they
    // all show the same decimals.
    const QString formato = f("VALOR")->DisplayFormat;
    for (const char* nome :
         {"MULTA", "VALOR_ATUALIZADO", "VALOR_CONVERTIDO", "VALOR_ABERTO", "DESPESAS", "ABATIMENTO"})
        f(nome)->DisplayFormat = formato;
    // The column is looked up with FindField and tested, because the receipts query may not have
    // it at this moment.
    if (db::Field* recebido = Q_Baixa->FindField(QStringLiteral("valor_recebido")))
        recebido->DisplayFormat = formato;
    // Changing a display format is not a change of data, so the bound controls are told
    // explicitly.
    DS_Titulo_Receber->NotifyRecordChanged();
}

// Opens the date as soon as the discount gets the focus, before any amount is known, so that the
// user can go straight on to it. DBEditDescontoExit locks it again if no discount was entered.
void TF_Titulo_Receber_Novo_Detalhe::DBEditDescontoEnter()
{
    DBDateEditDesconto->SetReadOnly(false);
    CorControleEdicao(DBDateEditDesconto, true);
}

// During an edit an emptied discount is stored as 0 rather than null; then the date is adjusted to
// the result. The order matters little to the lock, since AjustaDataDesconto treats null and 0
// alike.
void TF_Titulo_Receber_Novo_Detalhe::DBEditDescontoExit()
{
    db::Query& t = titulo(*this);
    db::Field* desconto = t.FieldByName(QStringLiteral("DESCONTO"));
    if (editando(t) && desconto->IsNull())
        desconto->AsFloat = 0;
    AjustaDataDesconto();
}

// Keeps the rule that a discount date goes with a discount. With a discount of 50 in an open edit
// the method does nothing and the date stays as DBEditDescontoEnter left it; with 0 or null the
// date is cleared and locked.
void TF_Titulo_Receber_Novo_Detalhe::AjustaDataDesconto()
{
    db::Query& t = titulo(*this);
    const db::Field* desconto = t.FieldByName(QStringLiteral("DESCONTO"));
    auto travaData = [this] {
        DBDateEditDesconto->SetReadOnly(true);
        CorControleEdicao(DBDateEditDesconto, false);
    };
    // When the discount itself cannot be edited, the date is locked too but its value is kept,
    // even if the discount is 0.
    if (!DBEditDesconto->Enabled() || DBEditDesconto->ReadOnly()) {
        travaData();
        return;
    }
    if (desconto->IsNull() || desconto->AsFloat() == 0) {
        // Clearing needs an edit in progress; on a title that is only viewed the date is locked
        // and its stored value remains.
        if (editando(t))
            poe(t.FieldByName(QStringLiteral("DATA_DESCONTO")), QVariant());
        travaData();
    }
}

// The database calculates the value: the title's open amount times the chosen index's rate on the
// due date, so 200 open at a rate of 5 gives 1000. Open amount and due date come from the stored
// row, so changes not yet saved do not count; only the index is taken from the window.
void TF_Titulo_Receber_Novo_Detalhe::DBLookupIndiceLucroPerdaExit()
{
    db::Query& t = titulo(*this);
    auto valor = ConsultaComParametros(
        QStringLiteral(
            R"(SELECT /*PRG #4050*/ TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER)
       * TARVO_FIN.VALOR_INDICE(:codigo_indice, T.DATA_VENCIMENTO) VALOR_LUCRO_PERDA
  FROM TARVO_FIN.TITULO_RECEBER T
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial)"),
        {{QStringLiteral("codigo_indice"),
          t.FieldByName(QStringLiteral("CODIGO_INDICE_LUCRO_PERDA"))->Value()},
         {QStringLiteral("sequencial"), t.FieldByName(QStringLiteral("CHAVE"))->Value()}});
    // A title not yet stored has no row to calculate from, and its gain/loss value stays as it is.
    if (valor->IsEmpty())
        return;
    // Unlike the other exit handlers, this one starts the edit itself, since the value has to be
    // written to the record.
    if (!editando(t))
        t.Edit();
    t.FieldByName(QStringLiteral("VALOR_LUCRO_PERDA"))->Value = valor->Fields(0)->Value();
}

// Shows a rate of 0 once a title is fully settled. An open amount of 0 is not enough: at least one
// net received amount of the summary must be above 0, so a title that reached 0 without receipts
// keeps its rate. Q_Resumo must be open by then, otherwise nothing happens.
void TF_Titulo_Receber_Novo_Detalhe::ZeraCotacaoTituloLiquidado()
{
    db::Query& t = titulo(*this);
    if (t.FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat() != 0 || !Q_Resumo->Active() ||
        Q_Resumo->IsEmpty())
        return;
    auto resumo = [this](const char* n) { return Q_Resumo->FieldByName(QLatin1String(n))->AsFloat(); };
    // The test on COTACAO_HOJE skips the refresh when the rate is already 0, so repeated calls do
    // no further work.
    if ((resumo("VALOR_LIQUIDO_N") > 0 || resumo("VALOR_LIQUIDO_E2") > 0 || resumo("VALOR_LIQUIDO_E1") > 0) &&
        t.FieldByName(QStringLiteral("COTACAO_HOJE"))->AsFloat() != 0) {
        // A rate the window shows, not a change of the title: a title only viewed stays unchanged.
        t.RefreshRecord(*ConsultaComParametros(QStringLiteral("SELECT 0 COTACAO_HOJE FROM DUAL")));
    }
}

// Adjusts the currency controls and the receipt summary in five steps: the rate line, the lock on
// the currency, the ciphers, the vertical layout and the horizontal layout. It writes no field of
// the title, so it can run on a title that is only viewed. Q_Baixa and Q_ConfigTarvo should be
// open before the call; closed, they count as no receipts and no international currencies.
void TF_Titulo_Receber_Novo_Detalhe::AjustaMoedas()
{
    db::Query& t = titulo(*this);
    auto f = [&t](const char* n) { return t.FieldByName(QLatin1String(n)); };
    const QVariant nacional = config("MOEDA_NACIONAL");
    const bool estrangeira =
        !f("CODIGO_INDICE")->IsNull() && f("CODIGO_INDICE")->AsFloat() != nacional.toDouble();
    // 1
    LabelCotacaoDia->SetVisible(estrangeira);
    DBTextCotacaoDia->SetVisible(estrangeira);
    DBTextCifraNacional1->SetVisible(estrangeira);
    DBTextCifraNacional2->SetVisible(estrangeira);
    // 2: a title with receipts keeps its currency.
    if (b_Moeda->Enabled()) {
        // The lock works in one direction. Once the button is disabled, the enclosing test skips
        // this block on later calls, so opening the currency again has to be done elsewhere.
        const bool recebido = Q_Baixa->Active() && !Q_Baixa->IsEmpty();
        const bool aberto = !recebido && !ModoConsulta();
        DBEditMoeda->SetEnabled(aberto);
        b_Moeda->SetEnabled(aberto);
        CorControleEdicao(DBEditMoeda, aberto);
    }
    // 3
    const QVariant internacional1 =
        Q_ConfigTarvo->Active() && !Q_ConfigTarvo->IsEmpty()
            ? Q_ConfigTarvo->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL1"))->Value()
            : QVariant();
    const QVariant internacional2 =
        Q_ConfigTarvo->Active() && !Q_ConfigTarvo->IsEmpty()
            ? Q_ConfigTarvo->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL2"))->Value()
            : QVariant();
    // Every join is an outer one, so the configuration row comes back even when some of the
    // currencies are not set; their ciphers are then empty. The two international ones come in as
    // parameters, and a null parameter simply finds no index.
    auto cifras = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4050*/ N.CIFRA cifra_nacional,
       E1.CIFRA cifra_estrangeira1, E2.CIFRA cifra_estrangeira2, NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) conta_moeda_internacional,
       I1.CIFRA cifra_internacional1, I2.CIFRA cifra_internacional2
  FROM TARVO.CONFIG_TARVO C
  LEFT JOIN TARVO_FIN.INDICE N ON N.CODIGO_INDICE = C.MOEDA_NACIONAL
  LEFT JOIN TARVO_FIN.INDICE E1 ON E1.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1
  LEFT JOIN TARVO_FIN.INDICE E2 ON E2.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA2
  LEFT JOIN TARVO_FIN.INDICE I1 ON I1.CODIGO_INDICE = :moeda_internacional1
  LEFT JOIN TARVO_FIN.INDICE I2 ON I2.CODIGO_INDICE = :moeda_internacional2
 FETCH FIRST 1 ROWS ONLY)"),
                                        {{QStringLiteral("moeda_internacional1"), internacional1},
                                         {QStringLiteral("moeda_internacional2"), internacional2}});
    // Without a configuration row the structure keeps its defaults and lidas is not set, which is
    // how CalculaLayoutResumo can tell missing settings from empty ciphers.
    receivables::MoedasResumo m;
    if (!cifras->IsEmpty()) {
        // Trimming makes a cipher stored with padding or only blanks usable as a caption and
        // comparable to empty. The names are in capitals because Oracle turns unquoted aliases
        // into capitals.
        auto c = [&cifras](const char* n) {
            return cifras->FieldByName(QLatin1String(n))->AsString().trimmed();
        };
        m.lidas = true;
        m.cifraEstrangeira1 = c("CIFRA_ESTRANGEIRA1");
        m.cifraEstrangeira2 = c("CIFRA_ESTRANGEIRA2");
        m.contaMoedaInternacional =
            cifras->FieldByName(QStringLiteral("CONTA_MOEDA_INTERNACIONAL"))->AsInteger();
        m.cifraInternacional1 = c("CIFRA_INTERNACIONAL1");
        m.cifraInternacional2 = c("CIFRA_INTERNACIONAL2");
        LabelMoedaNacional->SetCaption(
            receivables::ComCifra(QStringLiteral("Moeda Nacional"), c("CIFRA_NACIONAL")));
    }
    lbMoedaEstrangeira->SetCaption(f("CIFRA")->AsString());
    PanelCotacao->SetVisible(estrangeira);
    PanelMoedaEstrangeira->SetVisible(estrangeira);
    // 4
    const receivables::LayoutResumo l = receivables::CalculaLayoutResumo(m);
    // From here on the layout result decides which settled lines appear, with which symbol, and
    // how tall the panels are. A hidden line gets the plain caption, so no old cipher stays behind
    // in it.
    const QString liquidado = QStringLiteral("Liquidado");
    LabelLiquidado2->SetCaption(l.linha1 ? receivables::ComCifra(liquidado, l.simbolo1) : liquidado);
    LabelLiquidado3->SetCaption(l.linha2 ? receivables::ComCifra(liquidado, l.simbolo2) : liquidado);
    for (QWidget* w :
         std::initializer_list<QWidget*>{LabelLiquidado2, DBTextLiquidadoE1, DBTextLiquidadoDolarE1})
        w->setVisible(l.linha1);
    for (QWidget* w :
         std::initializer_list<QWidget*>{LabelLiquidado3, DBTextLiquidadoE2, DBTextLiquidadoDolarE2})
        w->setVisible(l.linha2);
    // The second line sits under the first, or in its place when the first is hidden.
    const int topoLinha2 = l.linha1 ? 58 : 44;
    for (QWidget* w :
         std::initializer_list<QWidget*>{LabelLiquidado3, DBTextLiquidadoE2, DBTextLiquidadoDolarE2})
        w->move(w->x(), topoLinha2);
    // The open amount moves with the number of visible lines, and both of its values share one
    // height.
    LabelEmAberto->move(LabelEmAberto->x(), l.topoRotulo);
    DBTextValorAberto->move(DBTextValorAberto->x(), l.topoValor);
    DBTextValorAbertoDolar->move(DBTextValorAbertoDolar->x(), l.topoValor);
    // Done after the captions are set, because the size hint depends on the new text; 110 is the
    // smallest width.
    for (ui::Label* rotuloLinha : {LabelLiquidado2, LabelLiquidado3})
        rotuloLinha->resize(std::max(110, rotuloLinha->sizeHint().width()), rotuloLinha->height());
    for (ui::Panel* p : {PanelCotacao, PanelMoedaEstrangeira, PanelMoedaNacional})
        p->setFixedHeight(l.altura);
    // The outer panel is 4 pixels taller than the three inside, so it has to follow every change
    // of their height.
    PanelResumo->setFixedHeight(l.altura + 4);
    // 5
    if (estrangeira) {
        // The national panel runs from 185 to 185 + 409 = 594 and the rate panel starts at 602,
        // which leaves a gap of 8. The numbers belong together: widening one panel means moving
        // the next. Raising the two foreign panels keeps them on top where panels overlap.
        PanelCotacao->move(602, PanelCotacao->y());
        PanelMoedaEstrangeira->move(680, PanelMoedaEstrangeira->y());
        PanelCotacao->raise();
        PanelMoedaEstrangeira->raise();
        PanelMoedaNacional->setGeometry(185, PanelMoedaNacional->y(), 409, PanelMoedaNacional->height());
    } else {
        // With no foreign currency step 3 has hidden the other two panels, so the national one is
        // widened to 608.
        PanelMoedaNacional->setGeometry(PanelMoedaNacional->x(), PanelMoedaNacional->y(), 608,
                                        PanelMoedaNacional->height());
    }
}
