// The payment-modality window on the demo database: the approved freight's transfer through
// Bradesco on "CNAB 240" changed and saved, and a new row typed bank by bank (each of the demo's
// paying banks showing its tab) and saved through Itaú.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/JanelaTemporaria.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Modalidade = TF_Titulo_Pagar_Detalhe_Modalidade;

QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

class TituloPagarModalidadeDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        db.exec(QStringLiteral("UPDATE TARVO_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = 1 WHERE CODIGO_EMPRESA = 1"));
    }

    QString Modalidades() const
    {
        return db
            .value(QStringLiteral("SELECT LISTAGG(ID_TITULO_PAGAR_MODALIDADE || ':' || CODIGO_BANCO_MODALIDADE || ':' || "
                                  "VALOR, ' ') WITHIN GROUP (ORDER BY ID_TITULO_PAGAR_MODALIDADE) FROM "
                                  "TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 8005"))
            .toString();
    }

    static QString AbaVisivel(const Modalidade& m)
    {
        for (const modalidade::Aba& aba : modalidade::Abas())
            if (m.Pagina(aba.nome)->TabVisible() && m.PageControl1->isVisibleTo(const_cast<Modalidade*>(&m)))
                return aba.nome;
        return {};
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(TituloPagarModalidadeDemo, TheFreightsBradescoTransferIsChangedAndAnItauRowAddedThroughTheWindow)
{
    UsaELibera(F_Titulo_Pagar, nullptr, [&](TF_Titulo_Pagar& lista) {
        lista.AbreNaChave(8005);
        ASSERT_EQ(lista.Q_TituloPagar->RecordCount(), 1);
        modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet4);
            ASSERT_TRUE(d.Q_Titulo_Modalidade->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 8001));
            EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("TituloPagarModalidadesDemo.png"))));

            modal.On<Modalidade>([&](Modalidade& m) {
                EXPECT_EQ(m.leiaute_pagfor, QStringLiteral("CNAB 240"));
                EXPECT_EQ(AbaVisivel(m), QStringLiteral("TabBradescoCNAB240"));
                EXPECT_EQ(m.Controle<ui::DBEdit>(QStringLiteral("dbeCodBancoFornBradesco"))->text(), QStringLiteral("341"));
                EXPECT_EQ(m.Controle<ui::DBText>(QStringLiteral("dbtBancoCreditoBradesco"))->Caption(),
                          QStringLiteral("Itaú Unibanco S.A."));
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("TituloPagarModalidadeBradescoDemo.png"))));
                m.MainTable->FieldByName(QStringLiteral("VALOR"))->Value = 1150;
                m.B_Grava->Click();
            });
            d.DBGrid3->OnDblClick();

            // A new row for what is left: the paying bank typed, each demo bank showing its tab.
            modal.On<Modalidade>([&](Modalidade& m) {
                EXPECT_DOUBLE_EQ(m.MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 50);
                const struct
                {
                    const char* banco;
                    const char* aba;
                } bancos[] = {{"1", "TabBrasil"},        {"33", "TabSantander"}, {"41", "tabBanrisul"},
                              {"237", "TabBradescoCNAB240"}, {"356", "TabReal"}, {"399", "TabHSBC"},
                              {"409", "TabUnibanco"},    {"422", "tabSafra"},    {"637", "tabSofisa"},
                              {"745", "TabCitibank"},    {"756", "TbSSicoob"},   {"341", "TabItau"}};
                for (const auto& b : bancos) {
                    SCOPED_TRACE(b.banco);
                    m.DBEdit2->SetFocus();
                    m.DBEdit2->selectAll();
                    QTest::keyClicks(m.DBEdit2, QLatin1String(b.banco));
                    m.DBEdit2->DoExit();
                    EXPECT_EQ(AbaVisivel(m), QLatin1String(b.aba));
                }
                EXPECT_EQ(m.DBTextBancoModalidade->Caption(), QStringLiteral("Itaú Unibanco S.A."));
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("TituloPagarModalidadeItauDemo.png"))));
                m.B_Grava->Click();
            });
            d.SpeedButton1->Click();
            EXPECT_EQ(d.Q_Titulo_Modalidade->RecordCount(), 3);
            d.B_Grava->Click();
        });
        lista.B_Altera->Click();
    });
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(Modalidades(), QStringLiteral("8001:237:1150 8002:341:800 8101:341:50"));
}
