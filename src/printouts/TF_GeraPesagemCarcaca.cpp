/*
 * Fills a slaughter lot with randomly drawn carcass weighings, overwrites those of an earlier run,
 * or takes them back. The execute button checks the typed values, asks what to do with weighings
 * already there, and then, in one unit of work, sets the lot's start date, writes one row per head
 * and spreads other qualities over the lightest of them. The weight limits, the last carcass
 * number and the set of written keys are members shared by these steps, so they must be set before
 * the first row is written. Undo works from the fields on screen, not from the last run.
 */
#include "printouts/TF_GeraPesagemCarcaca.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/db/Database.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

namespace {

// An aggregate without GROUP BY gives one row even for a lot with no weighings: the count is then
// 0 and NVL turns the missing carcass numbers into 0, so the caller needs no check for an empty
// result.
const QString kPesagensDoLote = QStringLiteral(R"(SELECT COUNT(*) quantidade,
       MIN(ID_CARCACA_PESAGEM) primeira,
       MAX(ID_CARCACA_PESAGEM) ultima,
       NVL(MAX(CARCACA1), 0) ultima_carcaca1,
       NVL(MAX(CARCACA2), 0) ultima_carcaca2
  FROM TARVO_PEC.CARCACA_PESAGEM
 WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE)");

// Rows of a run nobody touched since: generated, unchanged in the order window and taken by no
// slaughter registration. Only these may be replaced or undone.
const QString kGerada = QStringLiteral("NVL(C.ORIGEM, ' ') = 'M' AND NVL(C.MODIFICADO, 0) = 0 "
                                       "AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.REGISTRO_ABATE R "
                                       "                 WHERE R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM)");

// Class of the head's whole weight for the species; 0 when no active class holds it.
const QString kClasse = QStringLiteral(R"(NVL((SELECT MIN(ID_CLASSIFICACAO_PESAGEM)
                FROM TARVO_PEC.CLASSIFICACAO_PESAGEM
               WHERE :PESO_TOTAL BETWEEN PESO_INICIAL AND PESO_FINAL
                 AND ID_ESPECIE_GADO = :ID_ESPECIE_GADO
                 AND ATIVO = 1), 0))");

// Binds the values but neither opens nor runs the statement: callers use Open for a SELECT, and
// executa uses ExecSQL. Each key of the map is looked up as a parameter, so pass just the names
// the statement holds.
std::unique_ptr<db::Query> consulta(const QString& sql, const QVariantMap& params)
{
    auto q = std::make_unique<db::Query>();
    q->SQL = sql;
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key())->Value = it.value();
    return q;
}

void executa(const QString& sql, const QVariantMap& params)
{
    consulta(sql, params)->ExecSQL();
}

// One unit of work on the shared connection.
void emUmaUnidade(const std::function<void()>& corpo)
{
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), corpo);
}

void erro(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, ui::MsgDlgButtons{ui::mbOK});
}

// Any answer other than Yes counts as no.
bool pergunta(const QString& texto)
{
    return ui::MessageDlg(texto, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

} // namespace

double ArredondaMeioQuilo(double peso)
{
    // The fraction is read to the gram so binary noise does not move a whole kilogram.
    const double inteiro = std::trunc(peso);
    // A remainder such as 0.5000001 becomes 0.5 and stays on the half, and 0.0000001 becomes 0 and
    // adds nothing. At 0.9996 the fraction turns into 1, which still ends on the next whole
    // kilogram.
    const double fracao = std::round((peso - inteiro) * 1000.0) / 1000.0;
    if (fracao == 0)
        return inteiro;
    return fracao <= 0.5 ? inteiro + 0.5 : inteiro + 1;
}

TF_GeraPesagemCarcaca::TF_GeraPesagemCarcaca(QWidget* owner, const TLotePesagem& lote)
    : TF_Single_Form5(owner), m_lote(lote)
{
    setObjectName(QStringLiteral("F_GeraPesagemCarcaca"));
    SetCaption(QStringLiteral("Gera Pesagem das Carcaças"));
    resize(440, 260);
    // The exit button of the base form serves as the execute button here, so its click handler,
    // B_SairClick, starts the run; closing is left to SpeedButton1.
    B_Sair->SetCaption(QStringLiteral("&Executa"));
    B_Sair->SetHint(QString());
    SpeedButton2 = new ui::SpeedButton(ToolBar1, QStringLiteral("SpeedButton2"), QStringLiteral("&Desfazer"));
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton1 = new ui::SpeedButton(ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("&Sair"),
                                       QStringLiteral("Sair do programa"));
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };

    auto* painel = new ui::Panel(this, QStringLiteral("Panel1"));
    painel->SetBevelOuter(ui::Panel::Bevel::bvNone);
    painel->SetAlign(ui::Align::alClient);
    auto rotulo = [painel](const char* nome, const QString& texto, int x, int y, int w) {
        auto* l = new ui::Label(painel, QLatin1String(nome), texto);
        l->SetBounds(x, y, w, 16);
        return l;
    };
    rotulo("Label1", QStringLiteral("Número Ordem Compra"), 12, 10, 155);
    LabelOrdem = rotulo("LabelOrdem", lote.numeroOrdem.toString(), 170, 10, 100);
    rotulo("Label2", QStringLiteral("Data Abate"), 12, 30, 140);
    LabelDataAbate =
        rotulo("LabelDataAbate",
               db::FormatDateTime(QStringLiteral("dd/mm/yyyy"), lote.dataAbate.toDateTime()), 170, 30, 100);
    rotulo("Label3", QStringLiteral("Lote"), 290, 10, 40);
    LabelLote = rotulo("LabelLote", lote.idLoteAbate.toString(), 330, 10, 90);

    rotulo("Label4", QStringLiteral("Quantidade Cabeças"), 12, 62, 140);
    NumEdit1 = new ui::NumericEdit(painel, QStringLiteral("NumEdit1"));
    NumEdit1->DisplayFormat = QStringLiteral("0");
    NumEdit1->DecimalPlaces = 0;
    NumEdit1->SetBounds(170, 60, 80, 22);
    NumEdit1->OnExit = [this] { NumEdit1Exit(); };

    rotulo("Label5", QStringLiteral("Espécie"), 12, 92, 140);
    NumEdit3 = new ui::NumericEdit(painel, QStringLiteral("NumEdit3"));
    NumEdit3->DisplayFormat = QStringLiteral("0");
    NumEdit3->DecimalPlaces = 0;
    NumEdit3->SetBounds(170, 90, 80, 22);
    NumEdit3->OnExit = [this] { NumEdit3Exit(); };
    NumEdit3->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) {
            key = 0;
            SpeedButton12->Click();
        }
    };
    SpeedButton12 = new ui::SpeedButton(painel, QStringLiteral("SpeedButton12"), QStringLiteral("..."),
                                        QStringLiteral("Pesquisa Espécie Gado"));
    SpeedButton12->SetBounds(254, 90, 24, 22);
    SpeedButton12->OnClick = [this] { SpeedButton12Click(); };
    Label9 = rotulo("Label9", QStringLiteral("-"), 284, 92, 140);

    rotulo("Label6", QStringLiteral("Média"), 12, 122, 140);
    NumEdit2 = new ui::NumericEdit(painel, QStringLiteral("NumEdit2"));
    NumEdit2->DisplayFormat = QStringLiteral(",0.00");
    NumEdit2->SetBounds(170, 120, 80, 22);
    rotulo("Label7", QStringLiteral("Kg"), 256, 122, 30);

    rotulo("Label8", QStringLiteral("Data Abate"), 12, 152, 140);
    DezoveDateTimeEdit1 = new ui::MaskEdit(painel, QStringLiteral("DezoveDateTimeEdit1"),
                                           QStringLiteral("99/99/9999 99:99;1;_"));
    DezoveDateTimeEdit1->SetBounds(170, 150, 120, 22);
    // A start date already recorded for the lot wins over its slaughter date. When neither is
    // valid the field stays blank.
    const QDateTime inicio =
        lote.dataInicio.isNull() ? lote.dataAbate.toDateTime() : lote.dataInicio.toDateTime();
    if (inicio.isValid())
        DezoveDateTimeEdit1->SetText(db::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), inicio));

    // Draws from 0 to n - 1. A bound of zero or less gives 0 without reaching the generator, which
    // needs a positive one; PesosLados can ask for that when a small average truncates to 0.
    Random = [this](int n) { return n <= 0 ? 0 : int(m_gerador.bounded(n)); };
}

void TF_GeraPesagemCarcaca::FormShow()
{
    TF_Single_Form5::FormShow();
    // Proposes the whole lot; the user may lower it.
    NumEdit1->SetValue(m_lote.quantidadePrevista);
    // Seeded by the clock at each showing, so the same inputs give other weights the next time.
    m_gerador.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
}

void TF_GeraPesagemCarcaca::NumEdit1Exit()
{
    // An early notice on leaving the field. The check that stops a run is ExcedeLote, which can
    // also count the weighings the lot already has.
    if (NumEdit1->Value() > m_lote.quantidadePrevista) {
        erro(QStringLiteral("Valor ultrapassa a Quantidade de Cabeças existente no Lote!"));
        NumEdit1->SetFocus();
    }
}

void TF_GeraPesagemCarcaca::NumEdit3Exit()
{
    if (NumEdit3->Value() == 0)
        return;
    Label9->SetCaption(BuscaCampo(QStringLiteral("TARVO_PEC.ESPECIE_GADO"), QStringLiteral("DESCRICAO"),
                                  QStringLiteral("ID_ESPECIE_GADO"), QString(), NumEdit3->Value())
                           .toString());
}

void TF_GeraPesagemCarcaca::SpeedButton12Click()
{
    NumEdit3->SetFocus();
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    // A null result means nothing was picked, and the code already typed then stays.
    const QVariant codigo = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT ROWID, id_especie_gado \"Código\", Descricao \"Descrição\", Sexo \"Sexo\" "
                       "FROM TARVO_PEC.ESPECIE_GADO"),
        2, 3, 2, pgSingle, QString());
    if (codigo.isNull())
        return;
    NumEdit3->SetValue(codigo.toDouble());
    // Called directly so that the description follows the code just picked.
    NumEdit3Exit();
}

// Counts the lot's weighings that must not be replaced, as the exact complement of kGerada. That
// works because its NVL calls keep the condition from being null: with a bare null ORIGEM, both
// the condition and its NOT would be unknown, and the row would be counted on neither side.
int TF_GeraPesagemCarcaca::PesagensReais()
{
    auto reais = consulta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.CARCACA_PESAGEM C "
                                         " WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND NOT (") +
                              kGerada + QStringLiteral(")"),
                          {{QStringLiteral("ID_LOTE_ABATE"), m_lote.idLoteAbate}});
    reais->Open();
    return reais->Fields(0)->AsInteger();
}

void TF_GeraPesagemCarcaca::SpeedButton1Click()
{
    Close();
}

// Returns true, after telling the user, when the heads would pass the lot's planned count; the
// caller must then write nothing. Reaching the count exactly is allowed.
bool TF_GeraPesagemCarcaca::ExcedeLote(double cabecas)
{
    if (cabecas <= m_lote.quantidadePrevista)
        return false;
    erro(QStringLiteral("Valor ultrapassa a Quantidade de Cabeças existente no Lote!"));
    NumEdit1->SetFocus();
    return true;
}

// Gives the lot the typed start date when it has none; a blank or invalid text changes nothing. It
// leaves m_lote alone, because the unit of work around it may still fail.
void TF_GeraPesagemCarcaca::DefineDataInicio()
{
    if (!m_lote.dataInicio.isNull())
        return;
    const QDateTime data = db::ParseDateTime(DezoveDateTimeEdit1->Text());
    if (!data.isValid())
        return;
    // The IS NULL test is repeated in the statement because m_lote was read when the form opened:
    // a date recorded since by someone else is kept.
    executa(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET DATA_INICIO = :DATA_INICIO "
                           " WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE AND DATA_INICIO IS NULL"),
            {{QStringLiteral("DATA_INICIO"), data}, {QStringLiteral("ID_LOTE_ABATE"), m_lote.idLoteAbate}});
}

// Runs in three stages: check the fields, settle with the user whether to add, replace or do
// nothing, then write it all in one unit of work. The questions come before the unit starts, so no
// transaction waits on a dialog.
void TF_GeraPesagemCarcaca::B_SairClick()
{
    const double cabecas = NumEdit1->Value();
    m_media = NumEdit2->Value();
    m_especie = NumEdit3->Value();
    if (cabecas == 0 || m_media == 0 || m_especie == 0) {
        erro(QStringLiteral("É necessário informar os parâmetros!"));
        return;
    }
    // Negative heads or weights would be stored, or reported done with nothing written.
    if (cabecas < 1) {
        erro(QStringLiteral("A Quantidade de Cabeças deve ser maior ou igual a 1!"));
        NumEdit1->SetFocus();
        return;
    }
    if (m_media <= 0) {
        erro(QStringLiteral("A Média deve ser maior que zero!"));
        NumEdit2->SetFocus();
        return;
    }
    // Looks the key up by itself, just to learn whether the species exists.
    if (BuscaCampo(QStringLiteral("TARVO_PEC.ESPECIE_GADO"), QStringLiteral("ID_ESPECIE_GADO"),
                   QStringLiteral("ID_ESPECIE_GADO"), QString(), m_especie)
            .isNull()) {
        erro(QStringLiteral("Espécie de gado não cadastrada!"));
        NumEdit3->SetFocus();
        return;
    }
    ValorRandomico = 0;
    ValorCalculado = 0;
    quantidade_cabecas = int(std::trunc(cabecas));
    // Weights may lie 20 percent either side of the average: 250 gives 50, so the limits are 200
    // and 300.
    ValorPercentual = m_media * 20 / 100;
    peso_minimo = m_media - ValorPercentual;
    peso_maximo = m_media + ValorPercentual;

    auto resumo = consulta(kPesagensDoLote, {{QStringLiteral("ID_LOTE_ABATE"), m_lote.idLoteAbate}});
    resumo->Open();
    const int existentes = resumo->FieldByName(QStringLiteral("quantidade"))->AsInteger();
    const int ultimaCarcaca1 = resumo->FieldByName(QStringLiteral("ultima_carcaca1"))->AsInteger();
    const int ultimaCarcaca2 = resumo->FieldByName(QStringLiteral("ultima_carcaca2"))->AsInteger();
    // Makes undo available again after SpeedButton2Click has switched it off.
    SpeedButton2->SetEnabled(true);

    enum class Acao { Nenhuma, Gera, Substitui };
    // Nenhuma remains when the user declines or the count is too high; the unit of work below
    // still runs then, to store the start date.
    Acao acao = Acao::Nenhuma;
    if (pergunta(QStringLiteral("Deseja Gerar Pesagens para o Lote selecionado?"))) {
        if (existentes == 0) {
            if (!ExcedeLote(cabecas)) {
                // GravaLinha adds 1 and 2 to this number, so the first head of an empty lot gets
                // carcasses 1 and 2.
                numero_carcaca = 0;
                acao = Acao::Gera;
            }
        } else if (pergunta(QStringLiteral(
                       "Já existem Pesagens para o Lote selecionado, deseja substituí-las?"))) {
            // Heads beyond the rows the lot has are added after them, within the lot's count.
            // Weighings of the floor and generated rows touched since are real: random weights
            // over them would pass as weighed.
            if (const int reais = PesagensReais(); reais > 0) {
                erro(QStringLiteral("O Lote selecionado possui %1 pesagem(ns) real(is), que não podem ser "
                                    "substituídas!")
                         .arg(reais));
                return;
            }
            // Replacing reuses the rows that are there, so the typed heads alone are held against
            // the lot. Adding, below, counts them on top of the existing ones: 30 typed and 80
            // present need a lot of at least 110.
            if (!ExcedeLote(cabecas))
                acao = Acao::Substitui;
        } else if (!ExcedeLote(cabecas + existentes)) {
            // Numbering goes on from the highest number used on either side: with 39 and 40 as the
            // two maxima, the next head gets 41 and 42.
            numero_carcaca = ultimaCarcaca2 >= ultimaCarcaca1 ? ultimaCarcaca2 : ultimaCarcaca1;
            acao = Acao::Gera;
        }
    }

    // Emptied before each run, because UpdateCarcacas takes the keys in this set as the rows of
    // the current run.
    m_gravadas.clear();
    emUmaUnidade([&] {
        DefineDataInicio();
        if (acao == Acao::Nenhuma)
            return;
        if (acao == Acao::Substitui) {
            auto selecao = consulta(QStringLiteral("SELECT ID_CARCACA_PESAGEM, CARCACA1, CARCACA2 "
                                                   "  FROM TARVO_PEC.CARCACA_PESAGEM C "
                                                   " WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE AND ") +
                                        kGerada + QStringLiteral(" ORDER BY ID_CARCACA_PESAGEM"),
                                    {{QStringLiteral("ID_LOTE_ABATE"), m_lote.idLoteAbate}});
            selecao->Open();
            // Starts two below the higher number of the first row, so that the numbers come out
            // the same: a row with 11 and 12 gives 10, and GravaLinha writes 11 and 12 again.
            numero_carcaca = std::max(selecao->FieldByName(QStringLiteral("CARCACA1"))->AsInteger(),
                                      selecao->FieldByName(QStringLiteral("CARCACA2"))->AsInteger()) -
                             2;
            QList<QVariant> chaves;
            // All keys are gathered before the first update, so the rows are not rewritten while
            // the cursor still walks over them.
            for (selecao->First(); !selecao->Eof(); selecao->Next())
                chaves << selecao->FieldByName(QStringLiteral("ID_CARCACA_PESAGEM"))->Value();
            SobrepoeCarcacas(chaves);
        } else {
            GeraPesagens();
        }
        // Has to come after the rows are written, since it picks among their keys and sorts by
        // their stored weights.
        UpdateCarcacas();
    });
    // Kept only once written: a failed run sets the start date again on the next.
    if (m_lote.dataInicio.isNull()) {
        const QDateTime data = db::ParseDateTime(DezoveDateTimeEdit1->Text());
        if (data.isValid())
            m_lote.dataInicio = data;
    }
    if (acao != Acao::Nenhuma)
        ui::MessageDlg(QStringLiteral("Processamento Concluído com Sucesso! "), ui::mtInformation,
                       ui::MsgDlgButtons{ui::mbOK});
}

// Draws the two side weights of one head from the limits set in B_SairClick. With an average of
// 250 the first draw is below 900: 450 gives 45 above the minimum of 200, so 245. The second draw
// is then below 245: 100 adds 1, giving 246. The second side is thus never lighter than the first,
// and exceeds it by less than one percent before rounding.
std::pair<double, double> TF_GeraPesagemCarcaca::PesosLados()
{
    ValorRandomico = Random(int(std::trunc(peso_maximo * 3)));
    ValorCalculado = ValorRandomico / 10 + peso_minimo;
    const double peso1 = ArredondaMeioQuilo(ValorCalculado);
    ValorRandomico = Random(int(std::trunc(ValorCalculado)));
    // Builds on the unrounded first weight, so the rounding of one side does not carry over into
    // the other.
    ValorCalculado = ValorRandomico / 100 + ValorCalculado;
    return {peso1, ArredondaMeioQuilo(ValorCalculado)};
}

// Writes one head as a new row or over the row of the given key, then moves the numbering on. Both
// statements leave MODIFICADO at 0, and the insert sets ORIGEM to 'M': kGerada tests these two, so
// the row can be replaced or undone later. The update need not set ORIGEM, as its rows were
// selected by that same condition.
void TF_GeraPesagemCarcaca::GravaLinha(const QVariant& chave, bool insere, double peso1, double peso2)
{
    const QString sql =
        insere
            ? QStringLiteral("INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, "
                             "ID_ESPECIE_GADO, CARCACA1, CARCACA2, PESO1, PESO2, ID_CLASSIFICACAO_PESAGEM, "
                             "ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO, ORIGEM, MODIFICADO) "
                             "VALUES (:ID_CARCACA_PESAGEM, :ID_LOTE_ABATE, :ID_ESPECIE_GADO, :CARCACA1, "
                             ":CARCACA2, :PESO1, :PESO2, %1, 24, 54, 'M', 0)")
            : QStringLiteral("UPDATE TARVO_PEC.CARCACA_PESAGEM SET ID_ESPECIE_GADO = :ID_ESPECIE_GADO, "
                             "CARCACA1 = :CARCACA1, CARCACA2 = :CARCACA2, PESO1 = :PESO1, PESO2 = :PESO2, "
                             "ID_CLASSIFICACAO_PESAGEM = %1, ID_QUALIDADE_CARCACA = 24, "
                             "ID_TIPIFICACAO_GADO = 54, MODIFICADO = 0 "
                             "WHERE ID_CARCACA_PESAGEM = :ID_CARCACA_PESAGEM");
    // The typed average is per side, while the class is looked up by the whole head: sides of 245
    // and 246 are classed at 491. PESO_TOTAL is not stored; it appears just in the kClasse
    // subquery.
    QVariantMap p{{QStringLiteral("ID_CARCACA_PESAGEM"), chave},
                  {QStringLiteral("ID_ESPECIE_GADO"), m_especie},
                  {QStringLiteral("CARCACA1"), numero_carcaca + 1},
                  {QStringLiteral("CARCACA2"), numero_carcaca + 2},
                  {QStringLiteral("PESO1"), peso1},
                  {QStringLiteral("PESO2"), peso2},
                  {QStringLiteral("PESO_TOTAL"), peso1 + peso2}};
    // The update has no lot parameter, so the lot is bound for an insert alone.
    if (insere)
        p.insert(QStringLiteral("ID_LOTE_ABATE"), m_lote.idLoteAbate);
    // The subquery must be put in place of %1 before binding, because it brings parameters of its
    // own.
    executa(sql.arg(kClasse), p);
    m_gravadas.insert(chave.toLongLong());
    numero_carcaca += 2;
}

// Adds the typed number of heads as new rows, each under a key from the sequence. The caller must
// have set numero_carcaca to the last number in use.
void TF_GeraPesagemCarcaca::GeraPesagens()
{
    for (int i = 0; i < quantidade_cabecas; ++i) {
        // One head carries the typed average on both sides.
        const auto pesos = quantidade_cabecas == 1 ? std::pair{m_media, m_media} : PesosLados();
        GravaLinha(ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_CARCACA_PESAGEM")), true, pesos.first,
                   pesos.second);
    }
}

// Rewrites the rows in key order and inserts once the keys run out: with 3 keys and 5 heads, the
// first three are updates and the last two inserts. With more keys than heads, the remaining rows
// are not touched.
void TF_GeraPesagemCarcaca::SobrepoeCarcacas(const QList<QVariant>& chaves)
{
    for (int i = 0; i < quantidade_cabecas; ++i) {
        const auto pesos = PesosLados();
        const bool nova = i >= chaves.size();
        GravaLinha(nova ? QVariant(ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_CARCACA_PESAGEM")))
                        : chaves.at(i),
                   nova, pesos.first, pesos.second);
    }
}

// Gives 30 percent of the typed heads a quality other than 24, the one GravaLinha writes. The
// share is cut to a whole number: 10 heads give 3, while 3 heads give 0.9 and so none.
void TF_GeraPesagemCarcaca::UpdateCarcacas()
{
    const int marcadas = int(std::trunc(NumEdit1->Value() * 30 / 100));
    if (marcadas <= 0)
        return;
    auto qualidades =
        consulta(QStringLiteral("SELECT ID_QUALIDADE_CARCACA, DESCRICAO FROM TARVO_PEC.QUALIDADE_CARCACA "
                                " WHERE ID_QUALIDADE_CARCACA <> 24 ORDER BY ID_QUALIDADE_CARCACA"),
                 {});
    qualidades->Open();
    // With no other quality registered, the rows keep 24.
    if (qualidades->IsEmpty())
        return;
    // Reads the whole lot, the rows of this run being sifted out in the loop. The key settles the
    // order between equal weights.
    auto carcacas = consulta(QStringLiteral("SELECT ID_CARCACA_PESAGEM FROM TARVO_PEC.CARCACA_PESAGEM "
                                            " WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE "
                                            " ORDER BY PESO2, ID_CARCACA_PESAGEM"),
                             {{QStringLiteral("ID_LOTE_ABATE"), m_lote.idLoteAbate}});
    carcacas->Open();
    qualidades->First();
    int i = 0;
    // Lightest first among this run's rows: weighings of the slaughter floor and rows of earlier
    // runs keep their quality.
    for (carcacas->First(); !carcacas->Eof() && i < marcadas; carcacas->Next()) {
        if (!m_gravadas.contains(carcacas->FieldByName(QStringLiteral("ID_CARCACA_PESAGEM"))->AsLargeInt()))
            continue;
        // Counted after the filter, so skipped rows do not use up the share.
        ++i;
        // Qualities are handed out one per head in key order: five heads and three qualities A, B
        // and C get A, B, C, C, C.
        executa(QStringLiteral(
                    "UPDATE TARVO_PEC.CARCACA_PESAGEM SET ID_QUALIDADE_CARCACA = :ID_QUALIDADE_CARCACA, "
                    "ID_TIPIFICACAO_GADO = 54 WHERE ID_CARCACA_PESAGEM = :ID_CARCACA_PESAGEM"),
                {{QStringLiteral("ID_QUALIDADE_CARCACA"),
                  qualidades->FieldByName(QStringLiteral("ID_QUALIDADE_CARCACA"))->Value()},
                 {QStringLiteral("ID_CARCACA_PESAGEM"),
                  carcacas->FieldByName(QStringLiteral("ID_CARCACA_PESAGEM"))->Value()}});
        // The last quality serves the rest once the list runs out.
        if (qualidades->RecNo() < qualidades->RecordCount())
            qualidades->Next();
    }
}

// Takes back up to the typed number of generated rows, newest key first, for the species now in
// the field. With 50 generated and 20 typed, the 20 latest go and 30 stay.
void TF_GeraPesagemCarcaca::SpeedButton2Click()
{
    const int cabecas = int(std::lround(NumEdit1->Value()));
    if (!pergunta(QStringLiteral("Deseja Desfazer o Processo? ")))
        return;
    // Only generated weighings nobody touched since are taken back: those of the slaughter floor,
    // those changed in the order window and those a slaughter registration points at stay.
    emUmaUnidade([&] {
        // The order and row limit sit in a subquery so that they choose the rows before the delete
        // acts on them. A negative count is bound as 0 and removes nothing.
        executa(QStringLiteral(
                    "DELETE FROM TARVO_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM IN ("
                    " SELECT C.ID_CARCACA_PESAGEM FROM TARVO_PEC.CARCACA_PESAGEM C "
                    "  WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO AND ") +
                    kGerada + QStringLiteral(" ORDER BY ID_CARCACA_PESAGEM DESC FETCH FIRST :N ROWS ONLY)"),
                {{QStringLiteral("ID_LOTE_ABATE"), m_lote.idLoteAbate},
                 {QStringLiteral("ID_ESPECIE_GADO"), NumEdit3->Value()},
                 {QStringLiteral("N"), std::max(cabecas, 0)}});
    });
    ui::MessageDlg(QStringLiteral("Processamento Concluído com Sucesso! "), ui::mtInformation,
                   ui::MsgDlgButtons{ui::mbOK});
    // Stays off until B_SairClick gets past its field checks again, so a second click cannot
    // remove a further batch straight away.
    SpeedButton2->SetEnabled(false);
}
