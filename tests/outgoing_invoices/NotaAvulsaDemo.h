#pragma once
// The manual-note list shown on the demo database for company 2, which holds a note in each state.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/db/Field.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

#include <gtest/gtest.h>

#include <functional>

class NotaAvulsaDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(2); END;"));
        ui::CreateForm(F_Nota_Avulsa);
        F_Nota_Avulsa->Show();
    }
    void TearDown() override
    {
        if (F_Nota_Avulsa)
            F_Nota_Avulsa->Free();
    }

    TF_Nota_Avulsa& lista() { return *F_Nota_Avulsa; }
    db::Query& q() { return *F_Nota_Avulsa->Q_Nota_Saida; }
    db::Field* campo(const char* nome) { return q().FieldByName(QString::fromLatin1(nome)); }

    // Opens the header on a note of the list already read (in alter mode when its state allows),
    // runs acao in it and closes it.
    void abreDetalhe(int nota, const std::function<void(TF_Nota_Avulsa_Detalhe&)>& acao)
    {
        ASSERT_TRUE(q().Locate(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), nota));
        bool aberta = false;
        modal.On<TF_Nota_Avulsa_Detalhe>([&](TF_Nota_Avulsa_Detalhe& d) {
            aberta = true;
            acao(d);
            if (d.isVisible())
                d.B_Sair->Click();
        });
        lista().B_Altera->Click();
        EXPECT_TRUE(aberta);
        EXPECT_EQ(modal.Pending(), 0);
    }

    // The demo's clients active and the header's close question answered No, as the tests of
    // the header's tabs need them.
    void preparaDetalhe()
    {
        db.exec(QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE IN (7001, 7005)"));
        dialogs.AnswerWhenAsked(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    }
    // The list read with the issued notes too, then the header opened on the note.
    void abreComEmitidas(int nota, const std::function<void(TF_Nota_Avulsa_Detalhe&)>& acao)
    {
        lista().CkbEmitidas->SetChecked(true);
        lista().B_Localiza->Click();
        abreDetalhe(nota, acao);
    }

    // On a note of the list already read, opens the header and on it the item window on the
    // item (null: a new item); acao runs in the item window, then both close.
    void abreItem(int nota, const QVariant& chave, const std::function<void(TF_Nota_Avulsa_Detalhe_Item&)>& acao)
    {
        ASSERT_TRUE(q().Locate(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), nota));
        bool aberto = false;
        modal.On<TF_Nota_Avulsa_Detalhe>([&](TF_Nota_Avulsa_Detalhe& d) {
            cabecalho = &d;
            modal.On<TF_Nota_Avulsa_Detalhe_Item>([&](TF_Nota_Avulsa_Detalhe_Item& i) {
                aberto = true;
                acao(i);
                if (i.isVisible())
                    i.B_Sair->Click();
            });
            TF_Nota_Avulsa_Detalhe_Item& janela = *F_Nota_Avulsa_Detalhe_Item;
            janela.valorTotalProdutosNota = d.MainTable->FieldByName(QStringLiteral("TOTAL_PRODUTOS"))->AsFloat();
            if (chave.isNull()) {
                janela.NovoRegistro(*d.Q_Item_Servico);
            } else {
                ASSERT_TRUE(d.Q_Item_Servico->Locate(QStringLiteral("SEQUENCIAL_ITEM_NOTA_SERVICO"), chave));
                janela.AlteraRegistro(*d.Q_Item_Servico);
            }
            d.B_Sair->Click();
        });
        lista().B_Altera->Click();
        EXPECT_TRUE(aberto);
        EXPECT_EQ(modal.Pending(), 0);
    }
    // A field of the item row the item window edits.
    db::Field* itemCampo(const char* nome) { return cabecalho->Q_Item_Servico->FieldByName(QString::fromLatin1(nome)); }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_Nota_Avulsa_Detalhe* cabecalho = nullptr; // the header abreItem opened
};

// The header's tabs on the demo's notes, prepared as preparaDetalhe does.
class NotaAvulsaAbas : public NotaAvulsaDemo
{
protected:
    void SetUp() override
    {
        NotaAvulsaDemo::SetUp();
        preparaDetalhe();
    }
    int conta(const QString& sql) { return db.value(sql).toInt(); }
};

// The item window opened from the header of a demo note, as the header's items tab opens it.
class NotaAvulsaItemDemo : public NotaAvulsaDemo
{
protected:
    void SetUp() override
    {
        NotaAvulsaDemo::SetUp();
        preparaDetalhe();
    }
    // Opens the note's header and, on it, the item window on the note's item (null: a new item).
    void item(int nota, const QVariant& chave, const std::function<void(TF_Nota_Avulsa_Detalhe_Item&)>& acao)
    {
        lista().CkbEmitidas->SetChecked(true);
        lista().B_Localiza->Click();
        abreItem(nota, chave, acao);
    }
    // Enters the edit, writes the value to its column and leaves it; false when the exit refused.
    bool sai(ui::DBEdit* edit, const QVariant& valor)
    {
        if (edit->OnEnter)
            edit->OnEnter();
        edit->DataLink.Field()->Value = valor;
        try {
            edit->OnExit();
        } catch (const platform::Abort&) {
            return false;
        }
        return true;
    }
    // Every row of the items table, a row a line.
    QStringList itens() const
    {
        QStringList linhas;
        const db::Result r =
            db.exec(QStringLiteral("SELECT * FROM TARVO_MAT.ITEM_NOTA_SERVICO ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO"));
        for (int row = 0; row < r.rowCount(); ++row) {
            QStringList celulas;
            for (int c = 0; c < r.columns.size(); ++c)
                celulas << r.at(row, c).toString();
            linhas << celulas.join(QLatin1Char('|'));
        }
        return linhas;
    }
    double numero(const char* nome) { return itemCampo(nome)->AsFloat(); }
    // The note goes to another customer, in the customer's state.
    void cliente(int nota, int codigo)
    {
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET CODIGO_CLIENTE = %1, UF = (SELECT C.UF FROM "
                               "TARVO_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = %1) WHERE SEQUENCIAL_NOTA_SAIDA = %2")
                    .arg(codigo)
                    .arg(nota));
    }
};
