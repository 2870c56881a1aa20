// Moving shipped boxes between orders of this database and of the database behind the link
// MASTER (a second database file): the rows each move leaves on either side, the replication
// switch around what touches the remote side, the refusals, the label-control record, and the
// modes of the goods-return wizard and of the e-document cancellation.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "edoc/TF_eDoc.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "outgoing_invoices/shipped_boxes/TF_ExportacaoProdutosExpedidos.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/db/sqlite/Packages.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace Qt::Literals::StringLiterals;
using db::sqlite::Engine;

// Counts, on each side, how often the replication mode is switched on and off (the package keeps
// one count per side, as it keeps the mode).
class RegistroReplicacao
{
public:
    RegistroReplicacao()
    {
        for (const char* nome : {"ENABLE_REPLICATION_MODE", "DISABLE_REPLICATION_MODE"}) {
            const QString rotina = QStringLiteral("TARVO.PKG_RPL.") + QLatin1String(nome);
            auto& registro = db::sqlite::PackageRegistry::global();
            m_originais.push_back(*registro.find(rotina));
            const QString contador = QStringLiteral("TARVO_TESTE.RPL.") + QLatin1String(nome);
            registro.addProcedure(rotina, {},
                                  [original = m_originais.back().procedure, contador](Engine& e, QVector<QVariant>& a) {
                                      original(e, a);
                                      e.setPackageVariable(contador, e.packageVariable(contador).toInt() + 1);
                                  });
        }
    }
    ~RegistroReplicacao()
    {
        for (const db::sqlite::Routine& r : m_originais)
            db::sqlite::PackageRegistry::global().addProcedure(r.name, r.modes, r.procedure);
    }
    // "ligou/desligou" on this side ("") or behind the link ("@MASTER"), and whether it is on now.
    static QString Lado(TestDb& db, const QString& link)
    {
        Engine& e = *db.session().engine();
        return QStringLiteral("%1/%2 modo %3")
            .arg(e.packageVariable(QStringLiteral("TARVO_TESTE.RPL.ENABLE_REPLICATION_MODE") + link).toInt())
            .arg(e.packageVariable(QStringLiteral("TARVO_TESTE.RPL.DISABLE_REPLICATION_MODE") + link).toInt())
            .arg(e.packageVariable(QStringLiteral("TARVO.PKG_RPL.G_REPLICATION_MODE") + link).toInt());
    }

private:
    QVector<db::sqlite::Routine> m_originais;
};

const QString kRemoto = QStringLiteral("@MASTER");

class Caixas : public ::testing::Test
{
protected:
    // ligacao: the database reaches another one through the link MASTER.
    explicit Caixas(bool ligacao = true) : m_ligacao(ligacao) {}
    void SetUp() override
    {
        if (m_ligacao)
            db.AttachLink(QStringLiteral("MASTER"));
        const QStringList lados = m_ligacao ? QStringList{QString(), kRemoto} : QStringList{QString()};
        for (const QString& lado : lados) {
            exec(QStringLiteral("INSERT INTO TARVO_FIN.CLIENTE%1 (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL) "
                                "VALUES (1, 'Cliente', :N)"),
                 lado, {{QStringLiteral("N"), lado.isEmpty() ? u"Açougue Local Ltda"_s : u"Atacado Remoto S.A."_s}});
            exec(QStringLiteral("INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO%1 (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
                                "GERA_CONSISTENCIA_ENTRADA) VALUES (1, 'Venda', 0)"),
                 lado);
            exec(QStringLiteral("INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO%1 (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
                                "GERA_CONSISTENCIA_ENTRADA) VALUES (2, 'Transferência', 1)"),
                 lado);
            // Beef cuts, a composite kit of two of them and a composite of the kit.
            for (auto [k, d] : {std::pair{11, "CONTRAFILÉ"}, {12, "PICANHA"}, {13, "MAMINHA"}, {20, "KIT CHURRASCO"},
                                {30, "CESTA DE NATAL"}})
                exec(QStringLiteral("INSERT INTO TARVO_VEN.PRODUTO%1 (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
                                    "CODIGO_MATERIAL) VALUES (:K, TO_CHAR(:K + 100), :D, 'M' || TO_CHAR(:K))"),
                     lado, {{QStringLiteral("K"), k}, {QStringLiteral("D"), QString::fromUtf8(d)}});
        }
        ui::CreateForm(F_ExportacaoProdutosExpedidos);
    }
    void TearDown() override
    {
        if (F_ExportacaoProdutosExpedidos)
            F_ExportacaoProdutosExpedidos->Free();
    }

    db::Result exec(const QString& sql, const QString& lado = {}, const QVariantMap& binds = {})
    {
        return db.exec(sql.contains(QLatin1String("%1")) ? sql.arg(lado) : sql, binds);
    }
    QVariant valor(const QString& sql, const QString& lado = {}, const QVariantMap& binds = {})
    {
        return db.value(sql.contains(QLatin1String("%1")) ? sql.arg(lado) : sql, binds);
    }
    void pedido(int chave, const QString& lado = {}, const char* situacao = "A", int categoria = 1)
    {
        exec(QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO%1 (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_CLIENTE, "
                            "CODIGO_EMPRESA, SITUACAO, SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (:K, :K + 1000, 1, 1, :S, :C)"),
             lado,
             {{QStringLiteral("K"), chave}, {QStringLiteral("S"), QLatin1String(situacao)},
              {QStringLiteral("C"), categoria}});
    }
    void item(int chave, int doPedido, int produto, const QString& lado = {})
    {
        exec(QStringLiteral("INSERT INTO TARVO_VEN.ITEM_PEDIDO%1 (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                            "SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (:K, :P, :PR, 100)"),
             lado, {{QStringLiteral("K"), chave}, {QStringLiteral("P"), doPedido}, {QStringLiteral("PR"), produto}});
    }
    // Box number "CX<id>", 20 kg, one unit, with every column a cross-database copy decides on.
    void caixa(int id, int doItem, int produto, const QString& lado = {})
    {
        exec(QStringLiteral(R"(INSERT INTO TARVO_VEN.ITEM_PEDIDO_LOTE%1 (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO,
  NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, DATA_PRODUCAO, ID_LOTE, DATA_MOVIMENTACAO, PESO_EMBALAGEM,
  DISTRIBUIDO, ID_LOTE_VALIDADE, ID_ITEM_PRATELEIRA, CODIGO_ALMOXARIFADO, SEQUENCIAL_CONTA_CORRENTE, DATA_DEVOLUCAO,
  ID_ITEM_RECEPCAO_PRODUTO, ID_ITEM_SAIDA_PRODUTO, CONTA_CORRENTE_CANCELADA, LIBERADO, USUARIO_CRIACAO)
VALUES (:ID, :IT, 'CX' || TO_CHAR(:ID), :PR, 20, 1, TO_DATE('01/03/2026', 'dd/mm/yyyy'), 501, SYSDATE, 0.5, 1, 502,
        503, 504, 505, SYSDATE, 506, 507, 1, 0, 'OUTRO'))"),
             lado, {{QStringLiteral("ID"), id}, {QStringLiteral("IT"), doItem}, {QStringLiteral("PR"), produto}});
    }
    // Where each box is: "id:item" on this side, "R:item" for a copy behind the link.
    QString ondeEstao(const QList<int>& ids)
    {
        QStringList r;
        for (int id : ids) {
            const QVariant local = valor(QStringLiteral("SELECT SEQUENCIAL_ITEM_PEDIDO FROM TARVO_VEN.ITEM_PEDIDO_LOTE "
                                                        "WHERE NUMERO_CAIXA = 'CX' || TO_CHAR(:ID)"),
                                         {}, {{QStringLiteral("ID"), id}});
            const QVariant remoto = !m_ligacao ? QVariant() :
                valor(QStringLiteral("SELECT SEQUENCIAL_ITEM_PEDIDO FROM TARVO_VEN.ITEM_PEDIDO_LOTE%1 "
                                     "WHERE NUMERO_CAIXA = 'CX' || TO_CHAR(:ID)"),
                      kRemoto, {{QStringLiteral("ID"), id}});
            r << (local.isNull() ? (remoto.isNull() ? QStringLiteral("-") : QStringLiteral("R:") + remoto.toString())
                                 : local.toString());
        }
        return r.join(QLatin1Char(' '));
    }
    QString controles()
    {
        const db::Result r = exec(QStringLiteral("SELECT NUMERO_CAIXA || ':' || SEQUENCIAL_PEDIDO_ORIGEM || '>' || "
                                                 "SEQUENCIAL_PEDIDO_DESTINO FROM TARVO_VEN.CONTROLE_ETIQUETA "
                                                 "ORDER BY ID_CONTROLE_ETIQUETA"));
        QStringList linhas;
        for (int i = 0; i < r.rowCount(); ++i)
            linhas << r.at(i, 0).toString();
        return linhas.join(QLatin1Char(' '));
    }

    TF_ExportacaoProdutosExpedidos& w() { return *F_ExportacaoProdutosExpedidos; }
    // The user's road: each field filled and left in order.
    void escolhe(double origem, double itemOrigem, double destino, double itemDestino)
    {
        w().nedtPedOrigem->SetValue(origem);
        w().nedtPedOrigemExit();
        w().Edt_ItemOrigem->SetValue(itemOrigem);
        w().Edt_ItemOrigemExit();
        w().nedtPedDestino->SetValue(destino);
        w().nedtPedDestinoExit();
        w().Edt_ItemDestino->SetValue(itemDestino);
        w().Edt_ItemDestinoExit();
    }
    // Filling and leaving one side's fields, as an action to run later.
    std::function<void()> entraOrigem(double pedido, double item)
    {
        return [=, this] {
            w().nedtPedOrigem->SetValue(pedido);
            w().nedtPedOrigemExit();
            w().Edt_ItemOrigem->SetValue(item);
            w().Edt_ItemOrigemExit();
        };
    }
    std::function<void()> entraDestino(double pedido)
    {
        return [=, this] {
            w().nedtPedDestino->SetValue(pedido);
            w().nedtPedDestinoExit();
        };
    }
    void todasParaDestino()
    {
        dialogs.Answer(ui::mrYes,
                       u"Deseja transferir todas caixas e atualizar as quantidades dos itens de pedido origem/destino ?"_s);
        w().btnOrigemDestinoTodos->Click();
    }
    void todasParaOrigem()
    {
        dialogs.Answer(ui::mrYes,
                       u"Deseja transferir todas caixas e atualizar as quantidades dos itens de pedido origem/destino ?"_s);
        w().btnDestinoOrigemTodos->Click();
    }
    QString recusaDe(const std::function<void()>& acao)
    {
        dialogs.Clear();
        EXPECT_THROW(acao(), platform::Abort);
        return dialogs.LastText();
    }

    TestDb db;
    RegistroReplicacao replicacao;
    ScriptedDialogs dialogs;
    const bool m_ligacao;
};

// Orders 1 (two contrafilé boxes and a picanha box) and 2 (a contrafilé and a picanha item),
// both on this side.
class CaixasLocais : public Caixas
{
protected:
    void SetUp() override
    {
        Caixas::SetUp();
        pedido(1);
        item(101, 1, 11);
        item(102, 1, 12);
        caixa(1001, 101, 11);
        caixa(1002, 101, 11);
        caixa(1003, 102, 12);
        pedido(2);
        item(201, 2, 11);
        item(202, 2, 12);
    }
};

// A database without the link MASTER: order 1 open with a box, 2 billed, 3 cancelled.
class CaixasSemLigacao : public Caixas
{
protected:
    CaixasSemLigacao() : Caixas(false) {}
    void SetUp() override
    {
        Caixas::SetUp();
        pedido(1);
        item(101, 1, 11);
        caixa(1001, 101, 11);
        pedido(2, {}, "F");
        pedido(3, {}, "C");
    }
};

} // namespace

TEST_F(CaixasLocais, ALocalMoveUpdatesTheBoxInPlaceRecomputesTheItemsAndSwitchesNoReplication)
{
    exec(QStringLiteral("INSERT INTO TARVO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, "
                        "SEQUENCIAL_PEDIDO, NUMERO_CAIXA) VALUES (1, 1, 'CX1001')"));
    escolhe(1, 0, 2, 0);
    EXPECT_EQ(w().link_PedidoOrigem, QStringLiteral("LOCAL"));
    EXPECT_EQ(w().lblPedidoOrigem->Caption(), QStringLiteral("Açougue Local Ltda"));
    EXPECT_EQ(w().lb_ItemOrigem->Caption(), QStringLiteral("<Todos>"));
    EXPECT_EQ(w().Q_Origem->RecordCount(), 3);
    EXPECT_TRUE(w().btnOrigemDestinoTodos->Enabled());
    EXPECT_FALSE(w().btnDestinoOrigemTodos->Enabled()); // the destination has no box yet

    todasParaDestino();
    EXPECT_EQ(ondeEstao({1001, 1002, 1003}), QStringLiteral("201 201 202"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE "
                                   "IN (1001, 1002, 1003)"))
                  .toInt(),
              3);
    EXPECT_EQ(valor(QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM TARVO_VEN.CONSISTENCIA_ITEM_RECEPCAO")).toInt(), 2);
    EXPECT_EQ(RegistroReplicacao::Lado(db, {}), QStringLiteral("0/0 modo 0"));
    EXPECT_EQ(RegistroReplicacao::Lado(db, kRemoto), QStringLiteral("0/0 modo 0"));
    // The items of both orders follow their boxes; the destination's are shipped.
    const db::Result itens = exec(QStringLiteral("SELECT SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO, "
                                                 "EXPEDIDO FROM TARVO_VEN.ITEM_PEDIDO ORDER BY 1"));
    ASSERT_EQ(itens.rowCount(), 4);
    EXPECT_EQ(itens.at(0, 1).toDouble(), 0);
    EXPECT_EQ(itens.at(2, 1).toDouble(), 2);
    EXPECT_EQ(itens.at(2, 2).toDouble(), 40);
    EXPECT_EQ(itens.at(2, 3).toInt(), 1);
    EXPECT_EQ(itens.at(3, 1).toDouble(), 1);
    EXPECT_EQ(controles(), QStringLiteral("CX1001:1>2 CX1002:1>2 CX1003:1>2"));
    // The lists were read again: everything is on the right now.
    EXPECT_TRUE(w().Q_Origem->IsEmpty());
    EXPECT_EQ(w().Q_Destino->RecordCount(), 3);
    EXPECT_FALSE(db.session().InTransaction());

    // And back: the records of the first move are erased, none is added.
    todasParaOrigem();
    EXPECT_EQ(ondeEstao({1001, 1002, 1003}), QStringLiteral("101 101 102"));
    EXPECT_EQ(controles(), QString());
}

TEST_F(Caixas, ALocalBoxGoesToTheRemoteOrderWithARemoteKeyOutsideTheReplicationOnBothSides)
{
    pedido(1);
    item(101, 1, 11);
    caixa(1001, 101, 11);
    pedido(5, kRemoto);
    item(501, 5, 11, kRemoto);
    for (int i = 0; i < 40; ++i) // the remote side has numbers of its own
        exec(QStringLiteral("SELECT TARVO_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL%1 FROM DUAL"), kRemoto);
    escolhe(1, 0, 5, 0);
    EXPECT_EQ(w().link_PedidoDestino, QStringLiteral("REMOTO"));
    EXPECT_EQ(w().lblPedidoDestino->Caption(), QStringLiteral("Atacado Remoto S.A."));
    EXPECT_EQ(w().Q_Destino->FieldByName(QStringLiteral("TIPO"))->AsString(), QString()); // no box there yet

    todasParaDestino();
    EXPECT_EQ(ondeEstao({1001}), QStringLiteral("R:501"));
    const db::Result r = exec(QStringLiteral(R"(SELECT ID_ITEM_PEDIDO_LOTE, LIBERADO, USUARIO_CRIACAO, PESO, QUANTIDADE,
       ID_LOTE, PESO_EMBALAGEM, DISTRIBUIDO, ID_LOTE_VALIDADE, ID_ITEM_PRATELEIRA, CODIGO_ALMOXARIFADO,
       NVL(SEQUENCIAL_CONTA_CORRENTE, -1) + NVL(ID_ITEM_RECEPCAO_PRODUTO, -1) + NVL(ID_ITEM_SAIDA_PRODUTO, -1) +
       NVL(CONTA_CORRENTE_CANCELADA, -1) AS NULOS, DATA_DEVOLUCAO, TO_CHAR(DATA_PRODUCAO, 'dd/mm/yyyy'),
       SEQUENCIAL_PRODUTO
  FROM TARVO_VEN.ITEM_PEDIDO_LOTE%1)"),
                              kRemoto);
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.at(0, 0).toInt(), 41);
    EXPECT_EQ(r.at(0, 1).toInt(), 1);
    EXPECT_EQ(r.at(0, 2).toString(), db.session().engine()->user());
    QStringList copiados;
    for (int c = 3; c <= 10; ++c)
        copiados << r.at(0, c).toString();
    EXPECT_EQ(copiados.join(u' '), QStringLiteral("20 1 501 0.5 1 502 503 504"));
    EXPECT_EQ(r.at(0, 11).toInt(), -4);
    EXPECT_TRUE(r.at(0, 12).isNull());
    EXPECT_EQ(r.at(0, 13).toString(), QStringLiteral("01/03/2026"));
    EXPECT_EQ(r.at(0, 14).toInt(), 11);
    EXPECT_EQ(RegistroReplicacao::Lado(db, {}), QStringLiteral("1/1 modo 0"));
    EXPECT_EQ(RegistroReplicacao::Lado(db, kRemoto), QStringLiteral("1/1 modo 0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT QUANTIDADE_EXPEDIDO || '/' || EXPEDIDO FROM TARVO_VEN.ITEM_PEDIDO%1"), kRemoto)
                  .toString(),
              QStringLiteral("1/1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT QUANTIDADE_EXPEDIDO FROM TARVO_VEN.ITEM_PEDIDO")).toDouble(), 0);
    EXPECT_EQ(w().Q_Destino->FieldByName(QStringLiteral("TIPO"))->AsString(), QStringLiteral("REMOTO"));

    // Back to this side: a new local key, the remote copy gone, the record of the move erased.
    todasParaOrigem();
    EXPECT_EQ(ondeEstao({1001}), QStringLiteral("101"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_ITEM_PEDIDO_LOTE FROM TARVO_VEN.ITEM_PEDIDO_LOTE")).toInt(), 1);
    EXPECT_EQ(RegistroReplicacao::Lado(db, kRemoto), QStringLiteral("2/2 modo 0"));
    EXPECT_EQ(controles(), QString());
}

TEST_F(Caixas, AFailingRemoteInsertLeavesBothSidesAsTheyWereAndTheReplicationOff)
{
    pedido(1);
    item(101, 1, 11);
    caixa(1001, 101, 11);
    pedido(5, kRemoto);
    item(501, 5, 11, kRemoto);
    // The remote sequence's next number is taken: the insert there fails.
    caixa(1, 501, 12, kRemoto);
    escolhe(1, 0, 5, 0);
    dialogs.Answer(ui::mrYes);
    EXPECT_THROW(w().btnOrigemDestinoTodos->Click(), platform::DatabaseError);
    EXPECT_EQ(ondeEstao({1001, 1}), QStringLiteral("101 R:501"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO_LOTE%1"), kRemoto).toInt(), 1);
    EXPECT_EQ(RegistroReplicacao::Lado(db, {}), QStringLiteral("1/1 modo 0"));
    EXPECT_EQ(RegistroReplicacao::Lado(db, kRemoto), QStringLiteral("1/1 modo 0"));
    EXPECT_EQ(controles(), QString());
    EXPECT_FALSE(db.session().InTransaction());
    // The lists are read again and the window goes on.
    EXPECT_EQ(w().Q_Origem->RecordCount(), 1);
    EXPECT_TRUE(w().cxGridOrigem->Enabled());
}

TEST_F(Caixas, ARemoteMoveOnTheOtherSideRunsThereOutsideTheReplication)
{
    pedido(5, kRemoto);
    item(501, 5, 11, kRemoto);
    caixa(1001, 501, 11, kRemoto);
    pedido(6, kRemoto);
    item(601, 6, 11, kRemoto);
    escolhe(5, 0, 6, 0);
    todasParaDestino();
    EXPECT_EQ(ondeEstao({1001}), QStringLiteral("R:601"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_ITEM_PEDIDO_LOTE FROM TARVO_VEN.ITEM_PEDIDO_LOTE%1"), kRemoto).toInt(),
              1001);
    EXPECT_EQ(RegistroReplicacao::Lado(db, {}), QStringLiteral("0/0 modo 0"));
    EXPECT_EQ(RegistroReplicacao::Lado(db, kRemoto), QStringLiteral("1/1 modo 0"));
    // The remote origin's items are not recomputed; the destination's are, there.
    EXPECT_EQ(valor(QStringLiteral("SELECT NVL(QUANTIDADE_EXPEDIDO, -1) || '/' || EXPEDIDO FROM TARVO_VEN.ITEM_PEDIDO%1 "
                                   "WHERE SEQUENCIAL_ITEM_PEDIDO = 501"),
                    kRemoto)
                  .toString(),
              QStringLiteral("-1/0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT QUANTIDADE_EXPEDIDO || '/' || EXPEDIDO FROM TARVO_VEN.ITEM_PEDIDO%1 "
                                   "WHERE SEQUENCIAL_ITEM_PEDIDO = 601"),
                    kRemoto)
                  .toString(),
              QStringLiteral("1/1"));
}

TEST_F(Caixas, ABoxGoesToTheDestinationItemThatHoldsItsProductDirectlyOrThroughTwoCompositionLevels)
{
    // The kit 20 holds picanha 12; the basket 30 holds the kit.
    exec(QStringLiteral("INSERT INTO TARVO_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO) VALUES (20, 12)"));
    exec(QStringLiteral("INSERT INTO TARVO_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO) VALUES (30, 20)"));
    struct Caso
    {
        const char* destino;
        QList<int> produtos; // items of the destination order, keys 201...
        const char* esperado;
    } casos[] = {
        {"its own product before the kit", {20, 12}, "202"},
        {"the kit holding it", {11, 20}, "202"},
        {"the basket holding the kit", {30}, "201"},
    };
    int chave = 2;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.destino);
        exec(QStringLiteral("DELETE FROM TARVO_VEN.ITEM_PEDIDO_LOTE"));
        pedido(1 + 10 * chave);
        item(101 + 1000 * chave, 1 + 10 * chave, 12);
        caixa(1001, 101 + 1000 * chave, 12);
        pedido(2 + 10 * chave);
        for (int i = 0; i < c.produtos.size(); ++i)
            item(201 + i + 1000 * chave, 2 + 10 * chave, c.produtos[i]);
        escolhe(1 + 10 * chave, 0, 2 + 10 * chave, 0);
        todasParaDestino();
        EXPECT_EQ(ondeEstao({1001}), QString::number(QByteArray(c.esperado).toInt() + 1000 * chave));
        ++chave;
    }
}

TEST_F(CaixasLocais, RefusedBoxesAreListedOnceAndTheOthersMoveWithoutAnyLabelRecord)
{
    // Order 3 takes contrafilé only; order 1 gets a second picanha box and checks its boxes on entry.
    exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 2 WHERE SEQUENCIAL_PEDIDO = 1"));
    caixa(1004, 102, 12);
    exec(QStringLiteral("INSERT INTO TARVO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, "
                        "SEQUENCIAL_PEDIDO, NUMERO_CAIXA) SELECT ID_ITEM_PEDIDO_LOTE, 1, NUMERO_CAIXA "
                        "FROM TARVO_VEN.ITEM_PEDIDO_LOTE"));
    pedido(3);
    item(301, 3, 11);
    escolhe(1, 0, 3, 0);
    todasParaDestino();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Os seguintes produtos não estão cadastrados no pedido destino e não "
                                                 "puderam ser transferidos.\r 00000112 - PICANHA"));
    EXPECT_EQ(dialogs.Records().last().type, ui::mtInformation);
    // The two contrafilé boxes moved for good; nothing records any of the four.
    EXPECT_EQ(ondeEstao({1001, 1002, 1003, 1004}), QStringLiteral("301 301 102 102"));
    EXPECT_FALSE(db.session().InTransaction());
    EXPECT_EQ(controles(), QString());
    // The entry checks of the moved boxes went with them; those of the refused ones are gone.
    const db::Result conferencias = exec(QStringLiteral(
        "SELECT NUMERO_CAIXA || ':' || SEQUENCIAL_PEDIDO FROM TARVO_VEN.CONSISTENCIA_ITEM_RECEPCAO ORDER BY 1"));
    EXPECT_EQ(conferencias.cells, (QVector<QVariant>{u"CX1001:3"_s, u"CX1002:3"_s}));

    // Every box refused, two products: each named once, in the list's order.
    exec(QStringLiteral("INSERT INTO TARVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                        "SEQUENCIAL_PRODUTO) VALUES (103, 1, 13)"));
    caixa(1005, 103, 13);
    pedido(4);
    item(401, 4, 30);
    w().Edt_ItemOrigemExit();
    w().nedtPedDestino->SetValue(4);
    w().nedtPedDestinoExit();
    w().Edt_ItemDestinoExit();
    todasParaDestino();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Os seguintes produtos não estão cadastrados no pedido destino e não "
                                                 "puderam ser transferidos.\r 00000112 - PICANHA\r 00000113 - MAMINHA"));
}

TEST_F(CaixasLocais, ThreeBoxesChosenWithCtrlMoveWithOneRecordEach)
{
    caixa(1004, 101, 11);
    escolhe(1, 0, 2, 0);
    ui::DbGrid& grade = *w().cxGridOrigem;
    grade.ClearSelection();
    for (int linha : {0, 2, 3})
        grade.selectionModel()->select(grade.model()->index(linha, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialogs.Answer(ui::mrYes, u"Deseja transferir as caixas selecionadas e atualizar as quantidades dos itens de "
                              u"pedido origem/destino ?"_s);
    w().btnOrigemDestino->Click();
    EXPECT_EQ(dialogs.Records().front().caption, QStringLiteral(".:: Confirmação ::."));
    EXPECT_EQ(ondeEstao({1001, 1002, 1003, 1004}), QStringLiteral("201 101 202 201"));
    EXPECT_EQ(controles(), QStringLiteral("CX1001:1>2 CX1003:1>2 CX1004:1>2"));

    // Nothing chosen, or No to the question: nothing moves.
    grade.ClearSelection();
    EXPECT_EQ(recusaDe([&] {
                  dialogs.Answer(ui::mrYes);
                  w().btnOrigemDestino->Click();
              }),
              QStringLiteral("Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !"));
    dialogs.Answer(ui::mrNo);
    w().btnDestinoOrigemTodos->Click();
    EXPECT_EQ(ondeEstao({1001, 1002, 1003, 1004}), QStringLiteral("201 101 202 201"));
}

TEST_F(CaixasLocais, TheOldestLabelRecordOfABoxDecidesWhetherAMoveBackErasesIt)
{
    // An older record of the box between other orders, stored after the record of 1 > 2.
    exec(QStringLiteral("INSERT INTO TARVO_VEN.CONTROLE_ETIQUETA (ID_CONTROLE_ETIQUETA, NUMERO_CAIXA, "
                        "SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO) VALUES (90, 'CX1003', 2, 1)"));
    exec(QStringLiteral("INSERT INTO TARVO_VEN.CONTROLE_ETIQUETA (ID_CONTROLE_ETIQUETA, NUMERO_CAIXA, "
                        "SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO) VALUES (40, 'CX1003', 7, 8)"));
    escolhe(1, 0, 2, 0);
    todasParaDestino();
    // The record of 7 > 8 is the box's oldest: the move back over 2 > 1 adds one of its own.
    EXPECT_EQ(controles(), QStringLiteral("CX1001:1>2 CX1002:1>2 CX1003:1>2 CX1003:7>8 CX1003:2>1"));
}

TEST_F(CaixasLocais, TheMoveRefusesWhatItCannotDo)
{
    struct Caso
    {
        const char* quando;
        std::function<void()> prepara;
        std::function<void()> acao;
        const char* mensagem;
    } casos[] = {
        {"a chosen origin item without a destination item, to the destination",
         [&] { escolhe(1, 111, 2, 0); }, [&] { todasParaDestino(); }, "Selecione o item de destino!"},
        {"... and back", [&] {
             caixa(2001, 201, 11);
             escolhe(1, 111, 2, 0);
         },
         [&] { todasParaOrigem(); }, "Selecione o item de destino!"},
        {"the origin list not loaded", [&] {
             w().nedtPedOrigem->SetValue(1);
             w().nedtPedOrigemExit();
         },
         [&] { todasParaDestino(); }, "Nenhum Registro encontrado para transferir !"},
        {"a billed origin order", [&] {
             escolhe(1, 0, 2, 0);
             exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 1"));
         },
         [&] { todasParaDestino(); }, "Não é permitido exportar caixas de Pedidos já Faturados!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quando);
        exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET SITUACAO = 'A'"));
        exec(QStringLiteral("DELETE FROM TARVO_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = 2001"));
        TearDown();
        ui::CreateForm(F_ExportacaoProdutosExpedidos);
        c.prepara();
        dialogs.Clear();
        EXPECT_THROW(c.acao(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(dialogs.Records().last().type, ui::mtError);
        EXPECT_EQ(ondeEstao({1001, 1002, 1003}), QStringLiteral("101 101 102"));
    }
}

TEST_F(Caixas, TheOrderAndItemFieldsRefuseWhatCannotBeMoved)
{
    pedido(1, {}, "F");
    pedido(2, {}, "C");
    pedido(3);
    item(301, 3, 12);
    item(302, 3, 20); // a composite second in the list
    pedido(4);
    item(401, 4, 11);
    exec(QStringLiteral("UPDATE TARVO_VEN.PRODUTO SET ROMANEIO_COMPOSICAO = 1 WHERE SEQUENCIAL_PRODUTO = 20"));
    pedido(5, kRemoto, "C");
    item(501, 5, 11, kRemoto);
    exec(QStringLiteral("INSERT INTO TARVO_VEN.GRUPO_PRODUTO%1 (SEQUENCIAL_PRODUTO, PRODUTO_SUBSTITUIDO) VALUES (13, 11)"),
         kRemoto);
    auto origem = [this](double pedido, double item) { return entraOrigem(pedido, item); };
    auto destino = [this](double pedido) { return entraDestino(pedido); };
    struct Caso
    {
        const char* quando;
        std::function<void()> acao;
        const char* mensagem;
    } casos[] = {
        {"a billed origin", origem(1, 0), "Pedido Inexistente ou já Faturado!"},
        {"an unknown origin", origem(99, 0), "Pedido Inexistente ou já Faturado!"},
        {"a billed destination", destino(1), "Pedido Inexistente, Cancelado ou já Faturado!"},
        {"a cancelled destination", destino(2), "Pedido Inexistente, Cancelado ou já Faturado!"},
        {"a cancelled remote destination", destino(5), "Pedido Inexistente, Cancelado ou já Faturado!"},
        {"a product the order lacks", origem(3, 111), "Item Pedido inexistente!"},
        {"every item of an order with a composite", origem(3, 0),
         "O Pedido Origem possui itens com produto composto! É necessário transferir item a item!"},
        {"every item of a remote order with a similar product", origem(5, 0),
         "O Pedido Origem possui itens com produto similar! É necessário transferir item a item!"},
        {"the same order on both sides", [&] {
             origem(4, 0)();
             destino(4)();
         },
         "Pedido de Origem e Destino iguais, verifique!"},
        {"both order fields empty", [&] {
             w().nedtPedOrigem->SetValue(0);
             w().nedtPedOrigemExit();
             destino(0)();
         },
         "Pedido de Origem e Destino iguais, verifique!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quando);
        TearDown();
        ui::CreateForm(F_ExportacaoProdutosExpedidos);
        EXPECT_EQ(recusaDe(c.acao), QString::fromUtf8(c.mensagem));
    }
    // A single item of the composite order is taken, as is a remote order, as the box list of its item.
    TearDown();
    ui::CreateForm(F_ExportacaoProdutosExpedidos);
    origem(3, 120)();
    EXPECT_EQ(w().lb_ItemOrigem->Caption(), QStringLiteral("KIT CHURRASCO"));
    EXPECT_EQ(w().nSeqItemPedidoOrigem, 302);
    EXPECT_TRUE(w().Q_Origem->Active());
    exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO%1 SET SITUACAO = 'A'"), kRemoto);
    exec(QStringLiteral("DELETE FROM TARVO_VEN.GRUPO_PRODUTO%1"), kRemoto);
    origem(5, 0)();
    EXPECT_EQ(w().link_PedidoOrigem, QStringLiteral("REMOTO"));
    EXPECT_EQ(w().Q_Origem->SQL.Text(), w().Q_Pedido_DBLink->SQL.Text());
}

TEST_F(CaixasLocais, TheItemSearchListsTheOrdersProductsWithTheOrderBound)
{
    ModalDriver modal;
    w().nedtPedOrigem->SetValue(1);
    w().nedtPedOrigemExit();
    QStringList produtos;
    modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
        EXPECT_TRUE(p.Query->SQL.Text().contains(QLatin1String(":sequencial_pedido")));
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
            produtos << p.Query->FieldByName(QStringLiteral("Produto"))->AsString();
        p.Query->Locate(QStringLiteral("Produto"), QStringLiteral("112"));
        p.B_OK->Click();
    });
    w().b_item_origemClick();
    produtos.sort();
    EXPECT_EQ(produtos, (QStringList{u"111"_s, u"112"_s}));
    EXPECT_EQ(w().Edt_ItemOrigem->Value(), 112);
    EXPECT_EQ(w().lb_ItemOrigem->Caption(), QStringLiteral("PICANHA"));
    EXPECT_EQ(w().Q_Origem->RecordCount(), 1);
    if (F_PesquisaGlobal5)
        F_PesquisaGlobal5->Free();
}

TEST_F(CaixasLocais, TheOrderSearchOffersTheOrdersASideMayTakeAndLooksTheChosenOneUp)
{
    pedido(3, {}, "F");
    pedido(4, {}, "C");
    ModalDriver modal;
    auto escolheNaPesquisa = [&](QStringList& vistos, int escolhido) {
        modal.On<TF_PesquisaGlobal2>([&vistos, escolhido](TF_PesquisaGlobal2& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                vistos << p.Query->FieldByName(QStringLiteral("Pedido"))->AsString();
            p.Query->Locate(QStringLiteral("Pedido"), escolhido);
            p.B_OK->Click();
        });
    };
    QStringList origens, destinos;
    escolheNaPesquisa(origens, 1);
    w().btnPsqPedOrigemClick();
    EXPECT_EQ(w().nedtPedOrigem->Value(), 1);
    EXPECT_EQ(w().link_PedidoOrigem, QStringLiteral("LOCAL"));
    escolheNaPesquisa(destinos, 2);
    w().btnPsqPedDestinoClick();
    EXPECT_EQ(w().lblPedidoDestino->Caption(), QStringLiteral("Açougue Local Ltda"));
    origens.sort();
    destinos.sort();
    // A billed order is offered to neither side (a cancelled one is, and the destination's
    // lookup refuses it).
    EXPECT_EQ(origens, (QStringList{u"1"_s, u"2"_s, u"4"_s}));
    EXPECT_EQ(destinos, (QStringList{u"1"_s, u"2"_s, u"4"_s}));
    if (F_PesquisaGlobal2)
        F_PesquisaGlobal2->Free();
}

TEST_F(CaixasLocais, AMoveInsideTheCallersUnitOfWorkLeavesTheCommitToTheCaller)
{
    escolhe(1, 0, 2, 0);
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    banco.StartTransaction();
    exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET NUMERO_PEDIDO = 77 WHERE SEQUENCIAL_PEDIDO = 2"));
    todasParaDestino();
    ASSERT_TRUE(banco.InTransaction());
    EXPECT_EQ(ondeEstao({1001, 1002, 1003}), QStringLiteral("201 201 202"));
    banco.Rollback();
    EXPECT_EQ(ondeEstao({1001, 1002, 1003}), QStringLiteral("101 101 102"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NUMERO_PEDIDO FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2")).toInt(),
              1002);
    EXPECT_EQ(controles(), QString());
}

TEST_F(CaixasLocais, TheReturnWizardMovesEveryBoxOfTheReturnedOrderWithoutShowingTheWindow)
{
    exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET SITUACAO = 'D' WHERE SEQUENCIAL_PEDIDO = 1"));
    w().executandoDevolucao = true;
    w().nedtPedOrigem->SetValue(1);
    w().nedtPedDestino->SetValue(2);
    w().nedtPedOrigemExit();
    w().nedtPedDestinoExit();
    w().Edt_ItemOrigem->SetValue(0);
    w().Edt_ItemOrigemExit();
    w().Show();
    w().Hide();
    todasParaDestino();
    EXPECT_EQ(ondeEstao({1001, 1002, 1003}), QStringLiteral("201 201 202"));
    // The returned order's items keep their figures; the re-invoicing order's follow the boxes.
    EXPECT_TRUE(valor(QStringLiteral("SELECT QUANTIDADE_EXPEDIDO FROM TARVO_VEN.ITEM_PEDIDO WHERE "
                                     "SEQUENCIAL_ITEM_PEDIDO = 101"))
                    .isNull());
    EXPECT_EQ(valor(QStringLiteral("SELECT QUANTIDADE_EXPEDIDO FROM TARVO_VEN.ITEM_PEDIDO WHERE "
                                   "SEQUENCIAL_ITEM_PEDIDO = 201"))
                  .toDouble(),
              2);
}

TEST_F(CaixasLocais, TheCancellationMovesEverythingOnShowAndTellsOnCloseThatNothingIsLeft)
{
    exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 1"));
    ModalDriver modal;
    modal.On<TF_ExportacaoProdutosExpedidos>([&](TF_ExportacaoProdutosExpedidos& j) {
        // The finished move is only shown.
        EXPECT_TRUE(j.Q_Origem->IsEmpty());
        EXPECT_EQ(j.Q_Destino->RecordCount(), 3);
        EXPECT_FALSE(j.btnDestinoOrigemTodos->Enabled());
        EXPECT_FALSE(j.nedtPedOrigem->Enabled());
        EXPECT_FALSE(j.btnPsqPedDestino->Enabled());
        j.Close();
    });
    // Through the e-document cancellation's own call, which releases the window.
    TearDown();
    EXPECT_TRUE(TF_eDoc::transferirExpedicaoPedido(1, 2));
    EXPECT_FALSE(F_ExportacaoProdutosExpedidos);
    EXPECT_EQ(dialogs.Count(), 0); // no question in this mode
    EXPECT_EQ(ondeEstao({1001, 1002, 1003}), QStringLiteral("201 201 202"));
    // The billed origin's items are left as they were.
    EXPECT_TRUE(valor(QStringLiteral("SELECT QUANTIDADE_EXPEDIDO FROM TARVO_VEN.ITEM_PEDIDO WHERE "
                                     "SEQUENCIAL_ITEM_PEDIDO = 101"))
                    .isNull());

    // Undone: every box back without a question, and the records of the move erased.
    EXPECT_TRUE(TF_eDoc::desfazerTransferenciaExpedicaoPedido(1, 2));
    EXPECT_EQ(ondeEstao({1001, 1002, 1003}), QStringLiteral("101 101 102"));
    EXPECT_EQ(controles(), QString());
    EXPECT_EQ(dialogs.Count(), 0);
    // Nothing left to move back is no refusal; an order 0 is nothing to do.
    EXPECT_TRUE(TF_eDoc::desfazerTransferenciaExpedicaoPedido(1, 2));
    EXPECT_TRUE(TF_eDoc::desfazerTransferenciaExpedicaoPedido(0, 2));
    EXPECT_FALSE(TF_eDoc::transferirExpedicaoPedido(1, 0));
}

TEST_F(CaixasLocais, WithACompositeOriginTheUserMovesItemByItemAndTheUndoOnlyChecksTheDestination)
{
    exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 1"));
    exec(QStringLiteral("INSERT INTO TARVO_MAT.MATERIAL (CODIGO_MATERIAL, COMPOSICAO_VIRTUAL) VALUES ('M12', 1)"));
    ModalDriver modal;
    modal.On<TF_ExportacaoProdutosExpedidos>([&](TF_ExportacaoProdutosExpedidos& j) {
        EXPECT_TRUE(j.vSimilarComposicao);
        EXPECT_FALSE(j.Q_Origem->Active()); // nothing moved by itself
        EXPECT_TRUE(j.Edt_ItemOrigem->Enabled());
        EXPECT_TRUE(j.btnOrigemDestinoTodos->Enabled());
        // The user moves the contrafilé item only.
        j.Edt_ItemOrigem->SetValue(111);
        j.Edt_ItemOrigemExit();
        j.Edt_ItemDestino->SetValue(111);
        j.Edt_ItemDestinoExit();
        j.btnOrigemDestinoTodos->Click();
        j.Close();
    });
    w().SetarPedidoOrigemDestino(1, 2);
    EXPECT_EQ(ondeEstao({1001, 1002, 1003}), QStringLiteral("201 201 102"));
    EXPECT_FALSE(w().vFinalizadaTransferencia); // the picanha box is left
    TearDown();

    // Boxes still on the destination: the undo refuses and moves nothing.
    ui::CreateForm(F_ExportacaoProdutosExpedidos);
    EXPECT_FALSE(w().DesfazerTransferenciaPedidoOrigemDestino(1, 2));
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Não é possível prosseguir com o Cancelamento porque restaram itens da "
                                                 "expedição pra serem transferidos para o Pedido de Destino! Por favor, "
                                                 "clique novamente em \"Transferência Expedição\" de todos os Pedidos de "
                                                 "Destino"));
    EXPECT_EQ(ondeEstao({1001, 1002, 1003}), QStringLiteral("201 201 102"));
    TearDown();

    // None left there: true, and still nothing moved.
    exec(QStringLiteral("UPDATE TARVO_VEN.ITEM_PEDIDO_LOTE SET SEQUENCIAL_ITEM_PEDIDO = 101 WHERE "
                        "SEQUENCIAL_ITEM_PEDIDO = 201"));
    dialogs.Clear();
    ui::CreateForm(F_ExportacaoProdutosExpedidos);
    EXPECT_TRUE(w().DesfazerTransferenciaPedidoOrigemDestino(1, 2));
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(ondeEstao({1001, 1002, 1003}), QStringLiteral("101 101 102"));
}

TEST_F(CaixasSemLigacao, AnOrderNotFoundHereIsRefusedWithoutLookingBehindAnUnknownLink)
{
    auto origem = [this](double pedido, double item = 0) { return entraOrigem(pedido, item); };
    auto destino = [this](double pedido) { return entraDestino(pedido); };
    struct Caso
    {
        const char* quando;
        std::function<void()> acao;
        const char* mensagem;
    } casos[] = {
        {"an unknown origin", origem(99), "Pedido Inexistente ou já Faturado!"},
        {"a billed origin", origem(2), "Pedido Inexistente ou já Faturado!"},
        {"an unknown destination", destino(99), "Pedido Inexistente, Cancelado ou já Faturado!"},
        {"a billed destination", destino(2), "Pedido Inexistente, Cancelado ou já Faturado!"},
        {"a cancelled destination", destino(3), "Pedido Inexistente, Cancelado ou já Faturado!"},
        {"a product the origin lacks", origem(1, 999), "Item Pedido inexistente!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quando);
        TearDown();
        ui::CreateForm(F_ExportacaoProdutosExpedidos);
        EXPECT_EQ(recusaDe(c.acao), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(dialogs.Records().last().type, ui::mtError);
        EXPECT_TRUE(w().link_PedidoOrigem.isEmpty() || w().link_PedidoOrigem == QStringLiteral("LOCAL"));
    }
    EXPECT_EQ(ondeEstao({1001}), QStringLiteral("101"));
}

TEST_F(CaixasSemLigacao, AKnownLinkThatFailsNamesTheRemoteDatabaseAndTheOrderAndMovesNothing)
{
    // MASTER reaches a database without the suite's tables.
    QTemporaryDir pasta;
    const QString vazio = pasta.filePath(QStringLiteral("vazio.db"));
    QFile arquivo(vazio);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    db.session().AttachLink(QStringLiteral("MASTER"), vazio);
    w().nedtPedOrigem->SetValue(1);
    w().nedtPedOrigemExit();
    w().Edt_ItemOrigem->SetValue(0);
    w().Edt_ItemOrigemExit();
    const QString texto = recusaDe([this] {
        w().nedtPedDestino->SetValue(77);
        w().nedtPedDestinoExit();
    });
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Não foi possível consultar o pedido 77 no banco de dados remoto MASTER. "
                                                "Nada foi transferido.\r")))
        << texto.toStdString();
    EXPECT_EQ(w().lblPedidoDestino->Caption(), QString());
    EXPECT_FALSE(w().btnOrigemDestinoTodos->Enabled());
    EXPECT_EQ(ondeEstao({1001}), QStringLiteral("101"));
    EXPECT_EQ(controles(), QString());
}
