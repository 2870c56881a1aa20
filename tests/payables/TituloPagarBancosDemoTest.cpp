// The payee banks on the demo database: the approved freight's transfer moved from Bradesco to
// Itaú as its paying bank and into the carrier's Santander account, the carrier's register taking
// that account with its audit row, and its third party's slip given to Santander, whose default
// bar-code type it takes.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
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

// Typed into the edit and left, as the user does.
void Digita(ui::DBEdit* edicao, const QString& texto)
{
    edicao->SetFocus();
    edicao->selectAll();
    QTest::keyClicks(edicao, texto);
    edicao->DoExit();
}

class TituloPagarBancosDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        db.exec(QStringLiteral("UPDATE TARVO_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = 1 WHERE CODIGO_EMPRESA = 1"));
        // The demo installation keeps its audit log off (1); this plant's is on.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET ATIVA_LOG_AUDITORIA = 0"));
        MarcaLogAuditoria();
    }

    // The row of the freight 8005, opened by a double click in the detail's modality grid.
    void Modifica(TF_Titulo_Pagar_Detalhe& d, int id, const std::function<void(Modalidade&)>& acao)
    {
        ASSERT_TRUE(d.Q_Titulo_Modalidade->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), id));
        modal.On<Modalidade>(acao);
        d.DBGrid3->OnDblClick();
    }

    QString Valor(const QString& sql) const { return db.value(sql).toString(); }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(TituloPagarBancosDemo, TheFreightIsPaidThroughItauIntoTheCarriersSantanderAccountAndTheRegisterFollowsWithATrace)
{
    UsaELibera(F_Titulo_Pagar, nullptr, [&](TF_Titulo_Pagar& lista) {
        lista.AbreNaChave(8005);
        modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet4);
            Modifica(d, 8001, [&](Modalidade& m) {
                Digita(m.DBEdit2, QStringLiteral("341"));
                ASSERT_TRUE(m.Pagina(QStringLiteral("TabItau"))->TabVisible());
                EXPECT_EQ(m.DBTextBancoModalidade->Caption(), QStringLiteral("Itaú Unibanco S.A."));
                // The stored row's payee bank, then the carrier's new account.
                auto* banco = m.Controle<ui::DBEdit>(QStringLiteral("dbeCodBancoFornItau"));
                EXPECT_EQ(banco->text(), QStringLiteral("341"));
                Digita(banco, QStringLiteral("33"));
                Digita(m.Controle<ui::DBEdit>(QStringLiteral("edtAgenciaItau")), QStringLiteral("2271"));
                Digita(m.Controle<ui::DBEdit>(QStringLiteral("edtContaItau")), QStringLiteral("130044"));
                Digita(m.Controle<ui::DBEdit>(QStringLiteral("edtDigitoContaItau")), QStringLiteral("6"));
                EXPECT_EQ(m.Controle<ui::DBText>(QStringLiteral("dbtBancoCreditoItau"))->Caption(),
                          QStringLiteral("Banco Santander (Brasil) S.A."));
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("TituloPagarBancosItauDemo.png"))));
                m.B_Grava->Click();
            });
            // The carrier's register takes the account the row pays into.
            Modifica(d, 8001, [&](Modalidade& m) {
                dialogs.Answer(ui::mrYes, QStringLiteral("Confirma a atualização dos dados referente \r a banco, agência "
                                                         "e conta-corrente no cadastro do fornecedor?"));
                m.B_AtualizaCadForn->Click();
                EXPECT_EQ(dialogs.LastText(), QStringLiteral("Dados atualizados!"));
                m.B_Sair->Click();
            });
            // The third party's slip is Santander's: its default type comes with it.
            Modifica(d, 8002, [&](Modalidade& m) {
                m.Controle<ui::PageControl>(QStringLiteral("pgcItau"))
                    ->SetActivePage(m.Pagina(QStringLiteral("TabDupBancariaItau")));
                Digita(m.Controle<ui::DBEdit>(QStringLiteral("dbtCodBancoFornItau")), QStringLiteral("33"));
                EXPECT_EQ(m.Controle<ui::Label>(QStringLiteral("lblBancoFornItau"))->Caption(),
                          QStringLiteral("Banco Santander (Brasil) S.A."));
                EXPECT_EQ(m.Controle<ui::Label>(QStringLiteral("lblTipoCodBarItau"))->Caption(),
                          QStringLiteral("BOLETO SANTANDER"));
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("TituloPagarBancosBoletoDemo.png"))));
                m.B_Grava->Click();
            });
            d.B_Grava->Click();
        });
        lista.B_Altera->Click();
    });
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT LISTAGG(ID_TITULO_PAGAR_MODALIDADE || ':' || CODIGO_BANCO_MODALIDADE || ':' || "
                                   "CODIGO_BANCO_FORNECEDOR || ':' || ID_TIPO_CODBAR, ' ') "
                                   "WITHIN GROUP (ORDER BY ID_TITULO_PAGAR_MODALIDADE) FROM "
                                   "TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 8005")),
              QStringLiteral("8001:341:33: 8002:341:33:33"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT CODIGO_BANCO || '/' || CODIGO_AGENCIA || '/' || CONTA_CORRENTE_FORNECEDOR || "
                                   "'-' || DIGITO_CONTA_CORRENTE FROM TARVO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = "
                                   "1020")),
              QStringLiteral("33/2271/130044-6"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT OBSERVACAO FROM TARVO.LOG_TARVO WHERE ACTION = 'Atualizar Fornecedor'")),
              QStringLiteral("Fornecedor 1020 atualizado pela modalidade 8001 do título 8005: codigo_banco: (vazio) -> "
                             "33; codigo_agencia: (vazio) -> 2271; digito_agencia: (vazio) -> (vazio); "
                             "conta_corrente_fornecedor: (vazio) -> 130044; digito_conta_corrente: (vazio) -> 6"));
}
