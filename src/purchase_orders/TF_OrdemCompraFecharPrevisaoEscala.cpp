/*
 * Closes or reopens the slaughter forecast of one production line and day by calling a database
 * package. The opener supplies the line, the date and the button's caption before the window is
 * shown, and the caption decides which way a click goes. Each way asks for confirmation, checks
 * the orders and lots of that line and day, and stops with a message if a condition fails. Both
 * then end in ExecutaPacote, which runs the procedure inside a transaction and closes the window
 * on success.
 */
#include "purchase_orders/TF_OrdemCompraFecharPrevisaoEscala.h"

#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

namespace {

const QString kSemOrdem = QStringLiteral("Não possui ordem de compra para esta data informada!");

// The queries compare DATA_ABATE for equality, so the day is bound as its first moment; a time of
// day in the value would match no order stored by date alone.
QVariantMap Binds(double linha, const QDate& data)
{
    return {{QStringLiteral("ID_LINHA_PRODUCAO"), linha}, {QStringLiteral("DATA_ABATE"), data.startOfDay()}};
}

// Only an explicit Yes goes ahead.
bool Confirma(const QString& pergunta)
{
    return ui::MessageDlg(pergunta, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

} // namespace

TF_OrdemCompraFecharPrevisaoEscala::TF_OrdemCompraFecharPrevisaoEscala(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompraFecharPrevisaoEscala"));
    SetCaption(QStringLiteral("Fechar Previsão de Abate"));
    resize(340, 140);
    btnFechar = new ui::SpeedButton(ToolBar1, QStringLiteral("btnFechar"), QStringLiteral("&Fechar Escala"),
                                    QStringLiteral("Fechar Previsão Escala Abate"));
    btnFechar->OnClick = [this] { btnFecharClick(); };
    auto* painel = new ui::Panel(this, QStringLiteral("Panel1"));
    painel->SetBevelOuter(ui::Panel::Bevel::bvNone);
    painel->SetAlign(ui::Align::alClient);
    Label1 = new ui::Label(painel, QStringLiteral("Label1"), QStringLiteral("Data Abate"));
    Label1->SetBounds(12, 12, 150, 16);
    edtDataAbate = new ui::DateEdit(painel, QStringLiteral("edtDataAbate"));
    edtDataAbate->SetBounds(12, 30, 120, 22);
}

// The date given by the opener is a starting value: the user can change it, and the click reads
// the edit box, not vDataAbate.
void TF_OrdemCompraFecharPrevisaoEscala::FormShow()
{
    TF_Single_Form5::FormShow();
    edtDataAbate->SetDate(vDataAbate);
}

void TF_OrdemCompraFecharPrevisaoEscala::B_SairClick()
{
    Close();
}

void TF_OrdemCompraFecharPrevisaoEscala::btnFecharClick()
{
    // An empty box becomes an invalid date, so one test covers both a missing and an unusable
    // date.
    const QDate data = edtDataAbate->IsEmpty() ? QDate() : edtDataAbate->Date();
    if (!data.isValid()) {
        aviso(QStringLiteral("É Necessário informar a Data do Abate!"));
        return;
    }
    // The whole caption is compared, ampersand and accent included. Any other text leads to
    // Reabrir, so rewording or translating the button changes what it does.
    if (btnFechar->Caption() == QStringLiteral("&Fechar Previsão Abate"))
        Fechar(data);
    else
        Reabrir(data);
}

// Closing requires at least one order for the line and day, and every one of them in an accepted
// status. The empty case is tested first because the loop below would let it through.
void TF_OrdemCompraFecharPrevisaoEscala::Fechar(const QDate& data)
{
    if (!Confirma(QStringLiteral("Deseja Fechar a Previsão da Escala de Abate?")))
        return;
    const auto ordens = abre(QStringLiteral(R"(SELECT C.SITUACAO
  FROM TARVO_PEC.ORDEM_COMPRA_GADO C
 WHERE C.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
   AND C.DATA_ABATE = :DATA_ABATE)"),
                             Binds(vIdLinhaProducao, data));
    if (ordens->IsEmpty()) {
        aviso(kSemOrdem);
        return;
    }
    static const QStringList fechadas{QStringLiteral("AP"), QStringLiteral("FE"), QStringLiteral("RE"),
                                      QStringLiteral("CA")};
    // The first order outside the four statuses ends the attempt: with AP, FE and one other code,
    // the procedure is not called.
    for (ordens->First(); !ordens->Eof(); ordens->Next())
        if (!fechadas.contains(ordens->FieldByName(QStringLiteral("SITUACAO"))->AsString())) {
            aviso(QStringLiteral("É Necessário que todas as Ordens de Compra estejam fechadas, aprovadas ou "
                                 "recebidas! "));
            return;
        }
    ExecutaPacote(QStringLiteral("fechar_previsao_escala"), data);
}

// Reopening is refused once any lot of these orders has a closing date. That query is also null
// when there are no orders at all, so a second one tells the two cases apart.
void TF_OrdemCompraFecharPrevisaoEscala::Reabrir(const QDate& data)
{
    if (!Confirma(QStringLiteral("Deseja Reabrir a Previsão da Escala de Abate?")))
        return;
    const QVariantMap binds = Binds(vIdLinhaProducao, data);
    if (!primeiroValor(QStringLiteral(R"( select lo.data_fechamento
  from tarvo_pec.ordem_compra_gado oc
  join tarvo_pec.lote_abate lo on lo.id_ordem_compra_gado = oc.id_ordem_compra_gado
 where lo.data_fechamento is not null
   and oc.id_linha_producao = :ID_LINHA_PRODUCAO
   and oc.data_abate = :DATA_ABATE)"),
                       binds)
             .isNull()) {
        aviso(QStringLiteral("Não é permitido reabrir a previsão de abate, pois a escala já está fechada! "));
        return;
    }
    if (primeiroValor(QStringLiteral(R"(SELECT 1 FROM TARVO_PEC.ORDEM_COMPRA_GADO C
 WHERE C.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
   AND C.DATA_ABATE = :DATA_ABATE)"),
                      binds)
            .isNull()) {
        aviso(kSemOrdem);
        return;
    }
    ExecutaPacote(QStringLiteral("reabrir_previsao_escala"), data);
}

// Runs the named package procedure for the line and day. The window closes only when it succeeds;
// after an error it stays open with the date still filled in.
void TF_OrdemCompraFecharPrevisaoEscala::ExecutaPacote(const QString& procedimento, const QDate& data)
{
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    // A transaction that is already open belongs to the caller, so it is neither committed nor
    // rolled back here; only one started here is ended here.
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        // The procedure name is one of the two fixed above, never typed text.
        executa(QStringLiteral(" BEGIN \n   tarvo_pec.pkg_escala_ordem_compra.") + procedimento +
                    QStringLiteral("( :id_linha_producao,:data_abate ) ; \n END ; "),
                {{QStringLiteral("id_linha_producao"), vIdLinhaProducao},
                 {QStringLiteral("data_abate"), data.startOfDay()}});
        if (propria)
            banco.Commit();
    } catch (const platform::Abort&) {
        // Abort is passed on without a message, while other platform errors are shown to the user
        // and end here.
        if (propria)
            banco.Rollback();
        throw;
    } catch (const platform::Exception& e) {
        if (propria)
            banco.Rollback();
        aviso(QStringLiteral("Erro ao Fechar Escala: ") + e.message());
        return;
    }
    Close();
}
