// The demo shipping list 7301 from the manager's shipping-list page against the fake document
// server: its e-mails re-sent, then the carrier's list mail and the supermarket's expedition file
// queued; and the steps follow "Envia" only while the shipping-list tab shows.
#include "DemoNFe.h"
#include "FakeManagerEDoc.h"
#include "ModalDriver.h"
#include "PaginasEDoc.h"
#include "ScriptedDialogs.h"
#include "edoc/TManagerEDoc.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

class ExpedicaoDemo : public ::testing::Test
{
public:
    ExpedicaoDemo() : db(demoNFe())
    {
        db->exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P"_s,
                 {{u"P"_s, servidor.port()}});
        for (int nota : {7021, 7022}) {
            const QString chave = u"502403123456780001955500100000000%1"_s.arg(nota, 11, 10, QLatin1Char('0'));
            db->exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :K, SITUACAO = 'A' WHERE ID_NOTA_FISCAL = :N"_s,
                     {{u"K"_s, chave}, {u"N"_s, nota}});
            servidor.defineDocumento(chave, {{u"situacao"_s, u"AUTORIZADA"_s}});
        }
        // The supermarket asks for its file in its demo layout.
        db->exec(u"UPDATE TARVO_FIN.CLIENTE SET ENVIAR_ARQUIVO_EXPEDICAO_EMAIL = 1 WHERE CODIGO_CLIENTE = 7001"_s);
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
    }

    static void marcaTodas(TF_eDoc& e)
    {
        db::Query& q = *e.Q_Romaneio;
        for (q.First(); !q.Eof(); q.Next()) {
            q.Edit();
            q.FieldByName(u"SEL"_s)->AsInteger = 1;
            q.Post();
        }
    }

    QStringList notificacoes() const
    {
        QStringList lista;
        const db::Result r = db->exec(u"SELECT N.DESTINATARIO || ' | ' || N.ASSUNTO || ' | ' || NVL(A.NOME_ARQUIVO, '-') "
                                      "FROM TARVO.NOTIFICACAO N LEFT JOIN TARVO.NOTIFICACAO_ANEXO A "
                                      "ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO ORDER BY N.ID_NOTIFICACAO"_s);
        for (int i = 0; i < r.rowCount(); ++i)
            lista << r.at(i, 0).toString();
        return lista;
    }

    std::unique_ptr<TestDb> db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

TEST_F(ExpedicaoDemo, ResendingTheListQueuesTheCarrierMailAndTheSupermarketsFile)
{
    // The butcher's shop gets its note's e-mail too; it does not ask for the file.
    db->exec(u"INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
             "VALUES (719901, 7004, 'FA', 'nfe@boibom.example.com')"_s);
    QString log;
    QStringList vermelhas;
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        marcaTodas(e);
        dialogs.Answer(ui::mrYes, u"Deseja reenviar o email da nota Fiscal eletrônica?"_s);
        e.btnReenviaEmail->Click();
        log = e.RichProgresso->toPlainText();
        vermelhas = LinhasVermelhas(e.RichProgresso);
        EXPECT_TRUE(ui::SaveScreenshot(e, u"ExpedicaoRomaneio.png"_s));
        e.Close();
    });
    LimpaClausulaIn(14);
    InsereClausulaIn(14, 7301);
    janela.gerenciarRomaneio();

    EXPECT_TRUE(vermelhas.isEmpty()) << vermelhas.join(u'\n').toStdString();
    for (const char* linha : {"Enviando e-mail para Transportadora ...",
                              "E-mail do Romaneio (7301) enviado para Transportadora (Transportes Pantanal Ltda).",
                              "Envio de email para Transportadora finalizado.",
                              "Configurando Layout Da Expedição para envio de email..."})
        EXPECT_TRUE(log.contains(QString::fromUtf8(linha))) << linha << "\n" << log.toStdString();
    EXPECT_EQ(notificacoes(),
              (QStringList{u"documentos@pantanal.example.com | Romaneio 7301 - placa QBR1A23 | -"_s,
                           u"nfe@supercuiaba.example.com | Expedição do pedido 72001 | EXPEDICAO_NF7.txt"_s,
                           u"fiscal@supercuiaba.example.com | Expedição do pedido 72001 | EXPEDICAO_NF7.txt"_s}));
    const QString arquivo =
        db->value(u"SELECT ANEXO FROM TARVO.NOTIFICACAO_ANEXO FETCH FIRST 1 ROWS ONLY"_s).toString();
    EXPECT_TRUE(arquivo.startsWith(u"TARVO;000000007;"_s)) << arquivo.toStdString();
    // The last note's customer does not ask for the file: no closing line for the files.
    EXPECT_FALSE(log.contains(u"Envio de email com o Layout da Expedição finalizado."_s));
}

TEST_F(ExpedicaoDemo, EnviaQueuesOnlyWhileTheShippingListTabShows)
{
    for (const bool romaneio : {false, true}) {
        SCOPED_TRACE(romaneio);
        if (romaneio) {
            MarcaPagina(janela, janela.TabSheetRomaneio, janela.Q_Romaneio, 14, "ID_NOTA_FISCAL", {7021}, {7301});
        } else {
            PaginaNFe(janela, 7021);
        }
        janela.btnEnviaClick();
        EXPECT_EQ(notificacoes().size(), romaneio ? 3 : 0) << notificacoes().join(u'\n').toStdString();
    }
}

} // namespace
