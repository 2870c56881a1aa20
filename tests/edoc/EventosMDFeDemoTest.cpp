// The demo's authorised manifest 401 closed from the manager's MDF-e page against the fake server
// when its trip ends, and a plant driver added to it on the road, the page shown afterwards.
#include "DemoEDoc.h"
#include "MarcaLinha.h"
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QTextEdit>

namespace {

using namespace Qt::StringLiterals;

// The fake server files the manifest under this key and the test reads the closing protocol back
// by it, so it has to equal the key the page sends for demo row 15601.
const QString kChave401 = u"51261212345678000276580010000004011000156018"_s;

class EventosMDFeDemo : public DemoEDoc
{
protected:
    EventosMDFeDemo() : DemoEDoc(u"mdfe"_s)
    {
        servidor.defineConfig({u"ModoOperacao=Normal"_s});
        // The protocol given here is the number the closing request must carry later in
        // NumProtocolo, so the two literals change together.
        servidor.defineDocumento(kChave401, {{"situacao", "AUTORIZADA"},
                                             {"cstat", "100"},
                                             {"motivo", "Autorizado o uso do MDF-e"},
                                             {"nprotenvio", "951260000001201"},
                                             {"dtAutorizacao", "16/12/2026 07:12:44"},
                                             {"nmdf", "401"},
                                             {"serie", "1"}});
        LimpaClausulaIn(16);
        for (int id : {15601, 15602, 15603, 15604})
            InsereClausulaIn(16, id);
    }

    ~EventosMDFeDemo() override
    {
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
    }
};

} // namespace

TEST_F(EventosMDFeDemo, TheAuthorisedManifestTakesADriverAndIsClosedWithItsProtocol)
{
    TF_eDoc janela;
    QString progresso;
    // The handler is registered before gerenciarMDFe() because that call shows the page and
    // returns after the handler has closed it; whatever needs the open page is done or copied out
    // inside.
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        MarcaSomente(*e.Q_MDFe, "ID_MDFE", 15601);
        // Queued before the click that opens the search. With a single record found, OK takes it
        // without any positioning.
        modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) {
            EXPECT_EQ(p.Query->RecordCount(), 1) << "the plant's one driver";
            p.B_OK->Click();
        });
        e.btnInserirCondutor->Click();
        dialogs.Answer(ui::mrYes, u"Deseja realmente Encerrar esta(s) MDFe(s)?"_s);
        e.btnEncerra->Click();
        progresso = e.RichProgresso->toPlainText();
        // The row is located again so that the situation is read from 15601 wherever the closing
        // left the cursor.
        ASSERT_TRUE(e.Q_MDFe->Locate(u"ID_MDFE"_s, 15601));
        EXPECT_EQ(e.Q_MDFe->FieldByName(u"DESCRICAO_SITUACAO"_s)->AsString(), u"Encerrada"_s);
        EXPECT_TRUE(ui::SaveScreenshot(e, u"GerenciadorEDocMDFeEncerrado.png"_s));
        e.Close();
    });
    janela.gerenciarMDFe();

    // The closing question is the sole dialog: adding the driver asked nothing, and neither event
    // raised an error box.
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Deseja realmente Encerrar esta(s) MDFe(s)?"_s});
    const QString protocolo = servidor.documento(kChave401).value(u"nprotenc"_s);
    ASSERT_FALSE(protocolo.isEmpty());
    // Status, protocol and date are joined into one value, as in E/<protocol>/16/12/2026. The
    // protocol must be the one the server issued, and the day comes from the database clock on
    // both sides.
    EXPECT_EQ(db.value(u"SELECT SITUACAO_MDFE || '/' || NUMERO_PROTOCOLO_ENCERRAMENTO || '/' || "
                       u"TO_CHAR(DATA_ENCERRAMENTO, 'dd/mm/yyyy') FROM TARVO_FIS.MDFE WHERE ID_MDFE = 15601"_s)
                  .toString(),
              u"E/"_s + protocolo + u"/"_s + db.value(u"SELECT TO_CHAR(SYSDATE, 'dd/mm/yyyy') FROM DUAL"_s).toString());
    EXPECT_TRUE(progresso.contains(u"Evento registrado e vinculado a MDF-e"_s)) << progresso.toStdString();

    // The closing named the manifest's authorisation and the issuer's city in Mato Grosso.
    const auto encerra = servidor.pedidos(u"mdfe/encerra"_s);
    // Fatal, because the lines below index the first request.
    ASSERT_EQ(encerra.size(), 1u);
    EXPECT_EQ(encerra[0].valor(u"NumProtocolo"_s), u"951260000001201"_s);
    EXPECT_EQ(encerra[0].valor(u"CodUfEncerramento"_s), u"51"_s);
    EXPECT_EQ(encerra[0].valor(u"CodMunicipioEncerramento"_s), u"5107602"_s);
    // The chosen driver is stored with the manifest under the entity id, together with a copy of
    // name and CPF.
    EXPECT_EQ(db.value(u"SELECT NOME || '/' || CPF || '/' || ID_ENTIDADE FROM TARVO_FIS.MDFE_MOTORISTA "
                       u"WHERE ID_MDFE = 15601"_s)
                  .toString(),
              u"MARCOS ANTONIO RIBEIRO/39053344705/18501"_s);
}
