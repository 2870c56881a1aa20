// The settlement's financial-documents window over the demo settlement: the issuer field, the
// choice of document, and the printed documents read back from their PDF.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TCF_RFaturamentoEntrada.h"

#include <gtest/gtest.h>

namespace {

// The base's issuer handlers, reached as the descendant windows reach them.
class JanelaEmitente : public TCF_RFaturamentoEntrada
{
public:
    using TCF_RFaturamentoEntrada::Emitente;
    using TCF_RFaturamentoEntrada::EmitenteDefault;
    using TCF_RFaturamentoEntrada::NumEdit1Exit;
    using TCF_RFaturamentoEntrada::SpeedButton1Click;
};

class DocumentosFinanceirosJanela : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    }
    TestDb db;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(DocumentosFinanceirosJanela, IssuerMustBeAnEmployee)
{
    auto& janela = *new JanelaEmitente;
    janela.Show();

    // A producer is not an employee: refused, cleared, no name.
    janela.NumEdit1->SetValue(1001);
    EXPECT_FALSE(janela.NumEdit1Exit());
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("O Código selecionado não é um funcionário válido! ")});
    EXPECT_TRUE(janela.NumEdit1->IsEmpty());
    EXPECT_EQ(janela.Label2->Caption(), QString());
    EXPECT_EQ(janela.Emitente().nome, QString());

    dialogs.Clear();
    janela.NumEdit1->SetValue(1040);
    EXPECT_TRUE(janela.NumEdit1Exit());
    EXPECT_EQ(janela.Label2->Caption(), QStringLiteral("Ana Paula Ribeiro"));
    const EmitenteDocumento e = janela.Emitente();
    EXPECT_EQ(e.nome, QStringLiteral("Ana Paula Ribeiro"));
    EXPECT_EQ(e.cpfCnpj, QStringLiteral("246.813.579-60"));
    EXPECT_EQ(e.endereco, QStringLiteral("Rua Dom Aquino, 1200"));
    EXPECT_TRUE(dialogs.Texts().isEmpty());

    // 0 is no issuer, accepted silently.
    janela.NumEdit1->SetValue(0);
    EXPECT_TRUE(janela.NumEdit1Exit());
    EXPECT_TRUE(dialogs.Texts().isEmpty());
    janela.Free();
}

TEST_F(DocumentosFinanceirosJanela, IssuerDefaultAndSearch)
{
    auto& janela = *new JanelaEmitente;
    janela.EmitenteDefault();
    EXPECT_EQ(janela.NumEdit1->Value(), 1040);
    EXPECT_EQ(janela.Label2->Caption(), QStringLiteral("Ana Paula Ribeiro"));

    // A default that is no longer an employee is refused like a typed one.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET EMITENTE_DEFAULT = 1003"));
    janela.EmitenteDefault();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("O Código selecionado não é um funcionário válido! "));

    // The search lists only employees, searched by name.
    ModalDriver modal;
    QStringList nomes;
    modal.On<TF_PesquisaGlobal5>([&nomes](TF_PesquisaGlobal5& p) {
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
            nomes << p.Query->FieldByName(QStringLiteral("Nome"))->AsString();
        p.SetModalResult(ui::mrOk);
    });
    janela.SpeedButton1Click();
    EXPECT_EQ(nomes, QStringList{QStringLiteral("Ana Paula Ribeiro")});
    EXPECT_EQ(janela.NumEdit1->Value(), 1040);
    EXPECT_EQ(janela.Label2->Caption(), QStringLiteral("Ana Paula Ribeiro"));
    janela.Free();
}
