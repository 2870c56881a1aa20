/*
 * Edits the dead-animal counts of one slaughter lot and lets them be posted only after comparing
 * them with the database. AbreLote loads the row, leaving a count field refreshes the displayed
 * total, and posting runs Q_LoteAbateBeforePost. Each failed check goes through Recusa, which
 * shows the reason and throws, so the post never completes. The caller learns the result from
 * vConfirmado, which FormShow resets.
 */
#include "purchase_orders/TF_LoteAbateQuantidadeMortos.h"

#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

QPointer<TF_LoteAbateQuantidadeMortos> F_LoteAbateQuantidadeMortos;

TF_LoteAbateQuantidadeMortos::TF_LoteAbateQuantidadeMortos(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_LoteAbateQuantidadeMortos"));
    SetCaption(QStringLiteral("Quantidade Animais Mortos Lote"));
    resize(400, 190);
    B_Novo->SetVisible(false);
    Novo1->SetVisible(false);

    // Missing counts are read as 0, so the sum is never null. The weights, CODIGO_EMPRESA and
    // QTDE_PESADAS are literal zeros here; they are row fields that can be filled after opening,
    // and the checks before posting read the last two, so they must hold real values by then.
    Q_LoteAbate = novaConsulta(this, "Q_LoteAbate", QStringLiteral(R"(SELECT ID_LOTE_ABATE,
       NVL(QTDE_MORTOS_VIAGEM, 0) QTDE_MORTOS_VIAGEM,
       NVL(QTDE_MORTOS_SEQUESTRO, 0) QTDE_MORTOS_SEQUESTRO,
       NVL(QTDE_MORTOS_VIAGEM, 0) + NVL(QTDE_MORTOS_SEQUESTRO, 0) TOTAL_MORTOS,
       0 PESO_MORTOS_VIAGEM, 0 PESO_MORTOS_SEQUESTRO, 0 PESO_TOTAL_MORTOS,
       0 CODIGO_EMPRESA, 0 QTDE_PESADAS
  FROM TARVO_PEC.LOTE_ABATE
 WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE)"));
    Upd_LoteAbate = new db::UpdateSql(this);
    Upd_LoteAbate->setObjectName(QStringLiteral("Upd_LoteAbate"));
    // Only the two counts are written back. The total, the weights, the company and the weighed
    // quantity exist in the row alone, and the OLD_ parameter finds the lot by the key it was read
    // with.
    Upd_LoteAbate->ModifySQL = QStringLiteral(
        "UPDATE TARVO_PEC.LOTE_ABATE SET QTDE_MORTOS_VIAGEM = :QTDE_MORTOS_VIAGEM, "
        "QTDE_MORTOS_SEQUESTRO = :QTDE_MORTOS_SEQUESTRO WHERE ID_LOTE_ABATE = :OLD_ID_LOTE_ABATE");
    Q_LoteAbate->CachedUpdates = true;
    Q_LoteAbate->UpdateObject = Upd_LoteAbate;
    Q_LoteAbate->BeforePost = [this](db::Query&) { Q_LoteAbateBeforePost(); };
    DS_LoteAbate = new db::DataSource(this);
    DS_LoteAbate->setObjectName(QStringLiteral("DS_LoteAbate"));
    DS_LoteAbate->SetDataSet(Q_LoteAbate);

    // One row per company setting, with the lot's figures as subqueries: carcasses weighed under
    // each of the two destinations, and the animals received in the pens, dead plus alive. Pens
    // with 18 alive and 2 dead, and 20 alive and none dead, give QTDE_RECEBIDA 40.
    Q_Verifica = novaConsulta(this, "Q_Verifica",
                              QStringLiteral(R"(SELECT P.TIPIFICACAO_MORTOS, P.TIPIFICACAO_SEQUESTRO,
       (SELECT COUNT(1) FROM TARVO_PEC.CARCACA_PESAGEM C
         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND C.ID_TIPIFICACAO_GADO = P.TIPIFICACAO_SEQUESTRO) QTDE_SEQUESTRO,
       (SELECT COUNT(1) FROM TARVO_PEC.CARCACA_PESAGEM C
         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND C.ID_TIPIFICACAO_GADO = P.TIPIFICACAO_MORTOS) QTDE_MORTOS,
       (SELECT NVL(SUM(NVL(LC.QUANTIDADE_MORTO, 0) + NVL(LC.QUANTIDADE, 0)), 0) FROM TARVO_PEC.LOTE_ABATE_CURRAL LC
         WHERE LC.ID_LOTE_ABATE = :ID_LOTE_ABATE) QTDE_RECEBIDA
  FROM TARVO_PEC.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)"));

    auto rotulo = [this](const char* nome, const char* texto, int x, int y, int w) {
        auto* l = new ui::Label(this, QLatin1String(nome), QString::fromUtf8(texto));
        l->SetBounds(x, y, w, 15);
        return l;
    };
    rotulo("lblQuantidade", "Quantidade Animais", 130, 54, 120);
    rotulo("lblPeso", "Peso", 270, 54, 100);
    rotulo("lblViagem", "Mortos Viagem", 12, 78, 110);
    rotulo("lblSequestro", "Mortos Sequestro", 12, 106, 110);
    rotulo("lblTotal", "Total Mortos", 12, 134, 110);
    DBEdit1 =
        new ui::DBEdit(this, QStringLiteral("DBEdit1"), DS_LoteAbate, QStringLiteral("QTDE_MORTOS_VIAGEM"));
    DBEdit1->SetBounds(130, 75, 100, 21);
    // Deaths in transit are shown but not typed here; only the sequestration count can be edited.
    DBEdit1->SetReadOnly(true);
    corEdicao(DBEdit1, false);
    DBEdit9 = new ui::DBEdit(this, QStringLiteral("DBEdit9"), DS_LoteAbate,
                             QStringLiteral("QTDE_MORTOS_SEQUESTRO"));
    DBEdit9->SetBounds(130, 103, 100, 21);
    auto texto = [this](const char* nome, const char* campo, int x, int y) {
        auto* t = new ui::DBText(this, QLatin1String(nome), DS_LoteAbate, QLatin1String(campo));
        t->SetBounds(x, y, 100, 15);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return t;
    };
    txtTotalMortos = texto("txtTotalMortos", "TOTAL_MORTOS", 130, 134);
    txtPesoMortosViagem = texto("txtPesoMortosViagem", "PESO_MORTOS_VIAGEM", 270, 78);
    txtPesoMortosSequestro = texto("txtPesoMortosSequestro", "PESO_MORTOS_SEQUESTRO", 270, 106);
    txtPesoTotalMortos = texto("txtPesoTotalMortos", "PESO_TOTAL_MORTOS", 270, 134);
    // The total is refreshed when focus leaves a count, not on each key.
    DBEdit1->OnExit = [this] { SomaTotal(); };
    DBEdit9->OnExit = [this] { SomaTotal(); };
}

void TF_LoteAbateQuantidadeMortos::AbreLote(const QVariant& idLoteAbate)
{
    // The display formats are set after this call because the fields are looked up in the opened
    // query.
    reabre(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"), idLoteAbate);
    for (const char* peso : {"PESO_MORTOS_VIAGEM", "PESO_MORTOS_SEQUESTRO", "PESO_TOTAL_MORTOS"})
        Q_LoteAbate->FieldByName(QLatin1String(peso))->DisplayFormat = QStringLiteral("##,###,##0.00");
}

void TF_LoteAbateQuantidadeMortos::FormShow()
{
    TF_DetailGrid5::FormShow();
    // Cleared at each showing, so an answer from an earlier use cannot pass for a confirmation.
    vConfirmado = false;
    DBEdit9->SetFocus();
}

void TF_LoteAbateQuantidadeMortos::SomaTotal()
{
    // Leaving a field while the row is only being browsed must not write to it, so the total is
    // touched in edit or insert alone.
    if (!editandoOuInserindo(Q_LoteAbate))
        return;
    Q_LoteAbate->FieldByName(QStringLiteral("TOTAL_MORTOS"))->Value =
        Q_LoteAbate->FieldByName(QStringLiteral("QTDE_MORTOS_VIAGEM"))->AsInteger() +
        Q_LoteAbate->FieldByName(QStringLiteral("QTDE_MORTOS_SEQUESTRO"))->AsInteger();
}

void TF_LoteAbateQuantidadeMortos::B_GravaClick()
{
    // Focus leaves the current field first, so its text reaches the row and the total is refreshed
    // before the save begins.
    SetActiveControl(nullptr);
    TF_DetailGrid5::B_GravaClick();
}

void TF_LoteAbateQuantidadeMortos::B_SairClick()
{
    TF_DetailGrid5::B_SairClick();
    SetActiveControl(nullptr);
}

void TF_LoteAbateQuantidadeMortos::Recusa(const QString& texto)
{
    aviso(texto);
    vConfirmado = false;
    // The exception is what stops the post; the message has already been shown, so nothing more is
    // reported here.
    throw platform::Abort();
}

void TF_LoteAbateQuantidadeMortos::Q_LoteAbateBeforePost()
{
    // Set first and taken back by Recusa, so it stays true when none of the checks below refuses.
    vConfirmado = true;
    auto* l = Q_LoteAbate;
    Q_Verifica->Close();
    Q_Verifica->ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value =
        l->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->Value();
    Q_Verifica->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value =
        l->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    Q_Verifica->Open();
    auto v = [this](const char* campo) { return valorDe(Q_Verifica, QLatin1String(campo)); };
    // Without a configured destination the matching carcass count has nothing to compare with, so
    // both settings are required before any count is judged.
    if (vazioOuZero(v("TIPIFICACAO_MORTOS")))
        Recusa(QStringLiteral("Atenção! Não existe Destino parametrizado para Animais Mortos em Viagem nos "
                              "Parametros de Compra Gado! Verifique!"));
    if (vazioOuZero(v("TIPIFICACAO_SEQUESTRO")))
        Recusa(
            QStringLiteral("Atenção! Não existe Destino parametrizado para Animais Mortos em Sequestro nos "
                           "Parametros de Compra Gado! Verifique!"));
    // The counts must match exactly: 3 typed against 2 weighed is refused, and so is 2 against 3.
    if (l->FieldByName(QStringLiteral("QTDE_MORTOS_SEQUESTRO"))->AsInteger() != v("QTDE_SEQUESTRO").toInt())
        Recusa(QStringLiteral(
            "\"Atenção! A quantidade de animais mortos em sequestro não confere com as pesagens "
            "cadastradas para este Lote! Verifique!"));
    if (l->FieldByName(QStringLiteral("QTDE_MORTOS_VIAGEM"))->AsInteger() != v("QTDE_MORTOS").toInt())
        Recusa(
            QStringLiteral("\"Atenção! A quantidade de animais mortos em Viagem não confere com as pesagens "
                           "cadastradas para este Lote! Verifique!"));
    const int pesadas = l->FieldByName(QStringLiteral("QTDE_PESADAS"))->AsInteger();
    const int recebida = v("QTDE_RECEBIDA").toInt();
    // Equality is allowed: 40 weighed of 40 received passes, 41 of 40 is refused.
    if (pesadas > recebida)
        Recusa(QStringLiteral(
                   "\"Operação não permitida! Quantidade de animais Pesadas(%1) ultrapassou a quantidade "
                   "Recebida(%2)!")
                   .arg(pesadas)
                   .arg(recebida));
}
