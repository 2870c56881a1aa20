// The list of NF-e issued in EPEC against the fake document server: what it lists and counts,
// the marking over the rows the grid shows, the transmission through the manager's resolve, the
// regeneration from the note's origin (whole or not at all) and the dead, slow and garbage peers.
#include "FakeManagerEDoc.h"
#include "ModalDriver.h"
#include "PacoteComFalha.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocContingenciaEPEC.h"
#include "edoc/TManagerEDoc.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextEdit>

namespace {

using Campos = QMap<QString, QString>;

// A 44-digit key of note n issued in EPEC (form 4 at position 35).
QString chaveDe(int n)
{
    return QStringLiteral("50240312345678000195550010") +
           QString::number(n).rightJustified(8, QLatin1Char('0')) + QLatin1Char('4') +
           QString::number(n).rightJustified(9, QLatin1Char('0'));
}

class ContingenciaEPEC : public ::testing::Test
{
protected:
    ContingenciaEPEC()
    {
        db.exec(
            QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                           "VALUES (1, 'Matriz', '12.345.678/0001-95', 'MS', 'Campo Grande')"));
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                    "EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) VALUES (1, '127.0.0.1', :P, 'G1', 'edoc', "
                    "'segredo', '|')"),
                {{QStringLiteral("P"), servidor.port()}});
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
        janela.carregarModosNFe(); // normal mode
    }

    void nota(int id, const char* situacao, int forma = 4, const char* origem = "F", int sequencial = 0)
    {
        db.exec(
            QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, "
                           "FORMA_EMISSAO, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, ESPECIE, DATA_CRIACAO, "
                           "USUARIO_CRIACAO, TIPO_DOCUMENTO, ORIGEM, SEQUENCIAL_NOTA, VALOR_TOTAL) "
                           "VALUES (:N, :K, :S, :F, 1, :N, '1', 'NFE', SYSDATE, 'ANA', 0, :O, :Q, 100)"),
            {{QStringLiteral("N"), id},
             {QStringLiteral("K"), chaveDe(id)},
             {QStringLiteral("S"), QString::fromLatin1(situacao)},
             {QStringLiteral("F"), forma},
             {QStringLiteral("O"), QString::fromLatin1(origem)},
             {QStringLiteral("Q"), sequencial ? QVariant(sequencial) : QVariant()}});
    }

    // The list opened by the alert button; the action runs in it and the list is left by "&Sair".
    void naLista(const std::function<void(TF_eDocContingenciaEPEC&)>& acao)
    {
        bool aberta = false;
        modal.On<TF_eDocContingenciaEPEC>([&](TF_eDocContingenciaEPEC& lista) {
            aberta = true;
            acao(lista);
            lista.b_Sair->Click();
        });
        janela.btnContingencia->Click();
        EXPECT_TRUE(aberta);
    }

    static QString contadores(TF_eDocContingenciaEPEC& l)
    {
        return l.lblTransmQTD->Caption() + QLatin1Char('|') + l.lblAutorizadosQTD->Caption() +
               QLatin1Char('|') + l.lblErrosQTD->Caption();
    }

    // id=sel of every row, in the list's order.
    static QString selecao(TF_eDocContingenciaEPEC& l)
    {
        QStringList r;
        const bool filtrado = l.Q_Nota->Filtered();
        l.Q_Nota->SetFiltered(false);
        for (l.Q_Nota->First(); !l.Q_Nota->Eof(); l.Q_Nota->Next())
            r << l.Q_Nota->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsString() + QLatin1Char('=') +
                     l.Q_Nota->FieldByName(QStringLiteral("SEL"))->AsString();
        l.Q_Nota->SetFiltered(filtrado);
        return r.join(QLatin1Char(' '));
    }

    QString situacao(int id) const
    {
        return db
            .value(QStringLiteral("SELECT SITUACAO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
                   {{QStringLiteral("N"), id}})
            .toString();
    }

    static bool controlesLigados(TF_eDocContingenciaEPEC& l)
    {
        return l.B_Grava->Enabled() && l.b_Resolver->Enabled() && !l.cxGridNFe->ReadOnly() &&
               !l.vEnviandoSefaz;
    }

    // The texts of the list's log lines painted red.
    static QStringList linhasVermelhas(TF_eDocContingenciaEPEC& l)
    {
        QStringList r;
        for (QTextBlock b = l.RichProgresso->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().foreground().color() == QColor(Qt::red))
                    r << it.fragment().text();
        return r;
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

} // namespace

TEST_F(ContingenciaEPEC, WithoutEpecNotesTheGridIsEmptyAndOnlyTheSentCounterShowsItsZero)
{
    nota(1, "P", 1); // normal emission
    nota(2, "D");    // EPEC, still typing
    nota(3, "A");    // EPEC, already authorised
    naLista([&](TF_eDocContingenciaEPEC& l) {
        EXPECT_TRUE(l.Q_Nota->IsEmpty());
        EXPECT_EQ(contadores(l), QStringLiteral("0 / ||"));
    });
}

TEST_F(ContingenciaEPEC, ListsEpecNotesInProcessingOrRejectedCheckedWithTheirCountsAndColumns)
{
    nota(5, "R");
    nota(4, "P");
    nota(6, "P", 1);
    naLista([&](TF_eDocContingenciaEPEC& l) {
        EXPECT_EQ(selecao(l), QStringLiteral("4=1 5=1"));
        EXPECT_EQ(contadores(l), QStringLiteral("0 / 2|0|2"));
        QStringList titulos;
        for (int i = 1; i < l.cxGridNFe->ColumnCount(); ++i)
            titulos << l.cxGridNFe->Columns(i)->Title();
        EXPECT_EQ(titulos.join(QLatin1Char(',')),
                  QStringLiteral(
                      "Mod.,Esp.,Serie ,Documento,Chave,Modo ,Situação,Destinatário,Razão Social,Emissão,"
                      "Saída/Entrada,Valor Total,Categoria ,Usuário Criação,Chave de Acesso"));
        for (int i = 0; i < l.cxGridNFe->ColumnCount(); ++i)
            EXPECT_EQ(l.cxGridNFe->Columns(i)->ReadOnly, i != 0) << i;
        l.Q_Nota->First();
        EXPECT_EQ(l.Q_Nota->FieldByName(QStringLiteral("MODELO"))->AsString(), QStringLiteral("55"));
        EXPECT_TRUE(
            l.Q_Nota->FieldByName(QStringLiteral("CRIACAO"))->AsString().startsWith(QStringLiteral("ANA ")));
    });
}

TEST_F(ContingenciaEPEC, MarkingWorksOnTheRowsTheGridShowsAndStaysInMemory)
{
    for (int i = 1; i <= 4; ++i)
        nota(i, "P");
    naLista([&](TF_eDocContingenciaEPEC& l) {
        l.b_DesmarcarTodos->Click();
        EXPECT_EQ(selecao(l), QStringLiteral("1=0 2=0 3=0 4=0"));
        l.Q_Nota->Locate(QStringLiteral("ID_NOTA_FISCAL"), 2);
        l.Q_Nota->Edit();
        l.Q_Nota->FieldByName(QStringLiteral("SEL"))->AsInteger = 1;
        l.Q_Nota->Post();
        // The grid filtered to notes 1 and 2: the inversion leaves 3 and 4 as they were.
        l.Q_Nota->SetFilter(QStringLiteral("ID_NOTA_FISCAL <= 2"));
        l.Q_Nota->SetFiltered(true);
        l.b_InverterSelecao->Click();
        EXPECT_EQ(selecao(l), QStringLiteral("1=1 2=0 3=0 4=0"));
        l.b_SelecionarTodos->Click();
        EXPECT_EQ(selecao(l), QStringLiteral("1=1 2=1 3=0 4=0"));
    });
    EXPECT_EQ(situacao(1), QStringLiteral("P")); // nothing written
}

TEST_F(ContingenciaEPEC, TransmittingResolvesTheCheckedNotesKeepsTheAuthorisedListedAndCopiesTheLog)
{
    nota(1, "P");
    nota(2, "P");
    nota(3, "P");
    servidor.autoriza(chaveDe(1), QStringLiteral("135240000000001"), QStringLiteral("<nfeProc>1</nfeProc>"));
    servidor.defineDocumento(
        chaveDe(2), {{"situacao", "REJEITADA"}, {"cstat", "539"}, {"motivo", "Duplicidade de NF-e"}});
    servidor.autoriza(chaveDe(3), QStringLiteral("135240000000003"), QStringLiteral("<nfeProc>3</nfeProc>"));
    naLista([&](TF_eDocContingenciaEPEC& l) {
        // Note 3 is left out by the user: it is not transmitted.
        l.Q_Nota->Locate(QStringLiteral("ID_NOTA_FISCAL"), 3);
        l.Q_Nota->Edit();
        l.Q_Nota->FieldByName(QStringLiteral("SEL"))->AsInteger = 0;
        l.Q_Nota->Post();
        int maior = 0;
        int total = 0;
        const auto rolagem = l.Q_Nota->AfterScroll;
        l.Q_Nota->AfterScroll = [&](db::Query& q) {
            rolagem(q);
            maior = std::max(maior, l.qtdEnvio);
            total = l.Q_Nota->FieldByName(QStringLiteral("QTD_TOTAL"))->AsInteger();
        };
        l.B_Grava->Click();
        EXPECT_GT(maior, 0);
        EXPECT_LE(maior, total);
        EXPECT_TRUE(controlesLigados(l));
        EXPECT_EQ(situacao(1), QStringLiteral("A"));
        EXPECT_EQ(situacao(3), QStringLiteral("P"));
        // Authorised note 1 stays listed and counts.
        EXPECT_TRUE(l.Q_Nota->Locate(QStringLiteral("ID_NOTA_FISCAL"), 1));
        EXPECT_TRUE(l.lblAutorizadosQTD->Caption() == QStringLiteral("1")) << contadores(l).toStdString();
        EXPECT_TRUE(l.lblTransmQTD->Caption().endsWith(QStringLiteral(" / 3")))
            << contadores(l).toStdString();
        const QString log = l.RichProgresso->toPlainText();
        EXPECT_TRUE(log.startsWith(QStringLiteral("Aguarde o processamento em vermelho")))
            << log.toStdString();
        EXPECT_TRUE(log.endsWith(QStringLiteral("Processo Concluído"))) << log.toStdString();
        EXPECT_TRUE(log.contains(janela.RichProgresso->toPlainText()));
        const QStringList vermelhas = linhasVermelhas(l);
        EXPECT_EQ(vermelhas.value(0), QStringLiteral("Aguarde o processamento em vermelho"));
        EXPECT_GT(vermelhas.size(), 1) << log.toStdString();
    });
}

namespace {

// A settlement's entry note ('FE', entry note 70) with two species items and one description
// item, its NF-e record holding a stale item and an old total.
class RegeneracaoEPEC : public ContingenciaEPEC
{
protected:
    RegeneracaoEPEC()
    {
        nota(1, "P", 4, "FE", 70);
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SERIE, "
            "ESPECIE, DATA_EMISSAO, VALOR_TOTAL, ID_NOTA_FISCAL, CODIGO_EMPRESA) "
            "VALUES (70, 1, '1', 'NFE', SYSDATE, 350, 1, 1)"));
        for (const char* item : {"11, 70, 3, 10, 10, 100", "12, 70, 4, 10, 20, 200"})
            db.exec(QStringLiteral(
                        "INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, "
                        "SEQUENCIAL_NOTA_ENTRADA, ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) "
                        "VALUES (%1)")
                        .arg(QLatin1String(item)));
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, "
            "SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL_ITEM) "
            "VALUES (11, 70, 'FRETE', 1, 50, 50)"));
        db.exec(
            QStringLiteral("INSERT INTO TARVO_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_PRODUTO, "
                           "TOTAL_ITEM) VALUES (900, 1, 'ANTIGO', 1)"));
        servidor.autoriza(chaveDe(1), QStringLiteral("135240000000001"),
                          QStringLiteral("<nfeProc>1</nfeProc>"));
    }

    QString itens() const
    {
        QStringList r;
        db::Query q;
        q.SQL = QStringLiteral("SELECT CODIGO_PRODUTO || '=' || TOTAL_ITEM AS ITEM FROM TARVO_NFE.ITEM_NOTA "
                               "WHERE ID_NOTA_FISCAL = 1 ORDER BY TOTAL_ITEM");
        for (q.Open(); !q.Eof(); q.Next())
            r << q.FieldByName(QStringLiteral("ITEM"))->AsString();
        return r.join(QLatin1Char(' ')) + QStringLiteral(" total ") +
               db.value(
                     QStringLiteral("SELECT VALOR_TOTAL FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 1"))
                   .toString();
    }
};

} // namespace

TEST_F(RegeneracaoEPEC, ResolvingRebuildsTheNoteFromBothSpeciesKindsBeforeTransmitting)
{
    naLista([&](TF_eDocContingenciaEPEC& l) {
        l.b_Resolver->Click();
        EXPECT_TRUE(controlesLigados(l));
    });
    EXPECT_EQ(itens(), QStringLiteral("FRETE=50 3=100 4=200 total 350"));
    EXPECT_EQ(situacao(1), QStringLiteral("A"));
}

TEST_F(RegeneracaoEPEC, AFailedItemLeavesTheNoteAsItWasShowsTheErrorAndTransmitsNothing)
{
    const QString antes = itens();
    PacoteComFalha falha(QStringLiteral("TARVO_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE"), 1);
    naLista([&](TF_eDocContingenciaEPEC& l) {
        // As a click of the user does: the error reaches the application's error dialog.
        ui::Guard([&] { l.b_Resolver->Click(); });
        EXPECT_TRUE(controlesLigados(l));
        EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("falha simulada")))
            << dialogs.LastText().toStdString();
    });
    EXPECT_EQ(itens(), antes);
    EXPECT_EQ(situacao(1), QStringLiteral("P"));
    EXPECT_TRUE(servidor.pedidos().empty());
}

TEST_F(ContingenciaEPEC, DeadSlowAndGarbagePeersLogTheFailureInRedAndLeaveTheNotesListed)
{
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    janela.Manager = std::make_unique<TManagerEDoc>(); // reads the time-out when created
    qunsetenv("TARVO_HTTP_TIMEOUT");
    ASSERT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
    nota(1, "P");
    servidor.autoriza(chaveDe(1), QStringLiteral("135240000000001"), QStringLiteral("<nfeProc>1</nfeProc>"));
    FakeHttpServer::Reply demorada;
    demorada.delayMs = 2000;
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x16\x03\x01 garbage that is not HTTP\r\n\r\n";
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
    } casos[] = {
        {"garbage", [&] { servidor.falhaEm(QStringLiteral("nfe/consulta"), lixo); }},
        {"past the time-out", [&] { servidor.falhaEm(QStringLiteral("nfe/consulta"), demorada); }},
        {"a closed port",
         [&] {
             db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                     {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
             janela.Manager->setarParametrosEDoc(1, QVariant());
         }},
    };
    naLista([&](TF_eDocContingenciaEPEC& l) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.nome);
            c.prepara();
            l.B_Grava->Click();
            EXPECT_TRUE(controlesLigados(l));
            EXPECT_EQ(situacao(1), QStringLiteral("P"));
            EXPECT_TRUE(l.Q_Nota->Locate(QStringLiteral("ID_NOTA_FISCAL"), 1));
            const QStringList vermelhas = linhasVermelhas(l);
            EXPECT_GT(vermelhas.size(), 1) << l.RichProgresso->toPlainText().toStdString();
            EXPECT_TRUE(vermelhas.join(QLatin1Char('\n')).contains(QStringLiteral("127.0.0.1")))
                << l.RichProgresso->toPlainText().toStdString();
            EXPECT_FALSE(l.RichProgresso->toPlainText().contains(QStringLiteral("segredo")));
        }
    });
}
