// The demo trip on the manager's trip page: its two CT-e listed, one sent from the trip grid and
// authorised against the fake server, the page shown afterwards.
#include "DemoEDoc.h"
#include "MarcaLinha.h"
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QTextEdit>

namespace {

// Sends one CT-e of a trip from the grid of the documents window and follows it to the stored
// protocol number. The fixture prepares DemoEDoc for CT-e documents. The test registers the
// server's answer for one key, selects trip 15550 in clause list 14 and calls gerenciarViagem; the
// handler given to modal.On then works the window while it is shown.
class ViagemGerenciadorDemo : public DemoEDoc
{
protected:
    ViagemGerenciadorDemo()
        : DemoEDoc(QStringLiteral("cte"), QStringLiteral("SCAN=107 |Serviço SVC em Operação|\r\n"))
    {
    }
};

} // namespace

TEST_F(ViagemGerenciadorDemo, TheFreightDepartmentSendsATripCTeFromTheTripPage)
{
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET VERSAO_CTE_MODAL = '3.00'"));
    const QString chave = QStringLiteral("51240312345678000276570010000012011000012013");
    // Registered before the send, so that the server has it ready. The nprotenvio given here is
    // the number the last check expects in NUMERO_PROTOCOLO.
    servidor.respondeAoReceber(chave, {{{"situacao", "AUTORIZADA"},
                                        {"cstat", "100"},
                                        {"motivo", "Autorizado o uso do CT-e"},
                                        {"nprotenvio", "151260000004411"},
                                        {"dtAutorizacao", "19/12/2026 10:05:12"},
                                        {"nct", "1201"},
                                        {"serie", "1"},
                                        {"xmlcteautorizado", "<cteProc versao=\"3.00\"/>"}}});
    LimpaClausulaIn(14);
    InsereClausulaIn(14, 15550);

    TF_eDoc janela;
    QString progresso;
    // Must be set before gerenciarViagem, which shows the window. The progress text is copied out
    // so that it can be checked after the window has closed.
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        db::Query& lista = *e.Q_Viagem;
        EXPECT_EQ(lista.RecordCount(), 2);
        EXPECT_EQ(e.PageControl1->ActivePage(), e.TabSheetViagem);
        // Leaves the other CT-e of the trip unmarked, so the click sends 15501 alone.
        MarcaSomente(lista, "ID_CTE", 15501);
        e.btnEnvia->Click();
        progresso = e.RichProgresso->toPlainText();
        // Finds the CT-e again after the send, so that SITUACAO is read from its row and not from
        // wherever the list stands.
        ASSERT_TRUE(e.Q_Viagem->Locate(QStringLiteral("ID_CTE"), 15501));
        EXPECT_EQ(e.Q_Viagem->FieldByName(QStringLiteral("SITUACAO"))->AsString(),
                  QStringLiteral("Autorizada"));
        EXPECT_TRUE(ui::SaveScreenshot(e, QStringLiteral("GerenciadorEDocViagem.png")));
        e.Close();
    });
    janela.gerenciarViagem();
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(progresso.contains(QStringLiteral("CTe 1201 adicionado ao lote.")))
        << progresso.toStdString();
    EXPECT_EQ(db.value(QStringLiteral("SELECT NUMERO_PROTOCOLO FROM TARVO_FIS.CTE WHERE ID_CTE = 15501"))
                  .toString(),
              QStringLiteral("151260000004411"));
}
