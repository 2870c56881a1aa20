// Sending and resolving the demo CT-e against the fake document server: the lot and its
// answers, the "4.00" single requests, the refusals of the selection and the dead, slow and
// garbage peers.
#include "FakeManagerEDoc.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <QTextEdit>

namespace {

using Campos = QMap<QString, QString>;

const QString kChave1201 = QStringLiteral("51240312345678000276570010000012011000012013");
const QString kChave1203 = QStringLiteral("51240312345678000276570010000012031000012034");

class EnvioCTe : public ::testing::Test
{
protected:
    EnvioCTe()
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P, "
                               "EDOC_DELIMITADOR = '|', VERSAO_CTE_MODAL = '3.00' WHERE CODIGO_EMPRESA = 2"),
                {{QStringLiteral("P"), servidor.port()}});
        db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET FECHADO = 1, SITUACAO = 'D' WHERE ID_CTE IN (15501, 15503)"));
        servidor.defineResposta(QStringLiteral("cte/status"),
                                QStringLiteral("AMBIENTE=Homologação|\r\nMODOATUAL=Normal|\r\nSCAN=107 |Serviço SVC em "
                                               "Operação|\r\nNORMAL=107 |Serviço em Operação|\r\n[Estatística]|"));
        LimpaClausulaIn(15);
        InsereClausulaIn(15, 15501);
        InsereClausulaIn(15, 15503);
        abre();
    }

    void abre()
    {
        janela.TabSheetCTe->SetTabVisible(true);
        janela.PageControl1->SetActivePage(janela.TabSheetCTe);
        ASSERT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
        janela.Manager->Pagina = PaginaEDoc::CTe;
        janela.carregarModosCTe();
        janela.Q_Cte->Close();
        janela.Q_Cte->Open();
    }

    QVariant coluna(int id, const char* nome) const
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_FIS.CTE WHERE ID_CTE = :N").arg(QLatin1String(nome)),
                        {{QStringLiteral("N"), id}});
    }

    std::vector<FakeManagerEDoc::Pedido> pedidosA(const QString& caminho) const
    {
        std::vector<FakeManagerEDoc::Pedido> lista;
        for (const auto& p : servidor.pedidos())
            if (p.caminho == caminho)
                lista.push_back(p);
        return lista;
    }

    void envia() { janela.enviarFacade(); }
    QString log() const { return janela.RichProgresso->toPlainText(); }

    TestDb db;
    ScriptedDialogs dialogs;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

Campos autorizado()
{
    return {{"situacao", "AUTORIZADA"},
            {"cstat", "100"},
            {"motivo", "Autorizado o uso do CT-e"},
            {"nprotenvio", "151240000000777"},
            {"dtAutorizacao", "15/03/2024 10:21:05"},
            {"xmlcteautorizado", "<cteProc>1201</cteProc>"}};
}

TEST_F(EnvioCTe, ALotOfTwoIsAnsweredAuthorisedAndDenied)
{
    servidor.respondeAoReceber(kChave1201, {autorizado()});
    servidor.respondeAoReceber(kChave1203, {{{"situacao", "DENEGADA"}, {"cstat", "301"}, {"motivo", "Uso Denegado"}}});
    envia();
    ASSERT_EQ(pedidosA(QStringLiteral("cte/envia")).size(), 1u) << log().toStdString();
    const QString lote = pedidosA(QStringLiteral("cte/envia")).front().valor(QStringLiteral("arquivo"));
    EXPECT_TRUE(lote.contains(QStringLiteral("idLote=")));
    EXPECT_TRUE(lote.contains(QStringLiteral("versao=3.00\r\nsalvarenviCTe\r\nFormato=tx2\r\nincluirCTe")));
    EXPECT_EQ(coluna(15501, "SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(coluna(15501, "NUMERO_PROTOCOLO").toString(), QStringLiteral("151240000000777"));
    EXPECT_EQ(coluna(15501, "ARQUIVO_CTE").toString(), QStringLiteral("<cteProc>1201</cteProc>"));
    EXPECT_EQ(coluna(15503, "SITUACAO").toString(), QStringLiteral("G"));
    EXPECT_FALSE(coluna(15503, "DATA_CANCELAMENTO").isNull());
    EXPECT_TRUE(log().contains(QStringLiteral("CTe 1201 adicionado ao lote.")));
    EXPECT_TRUE(log().contains(QStringLiteral("CTe 1203 adicionado ao lote.")));
}

} // namespace
