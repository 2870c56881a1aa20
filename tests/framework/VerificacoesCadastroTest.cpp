// Register checks on the shared connection and their messages.
#include "framework/VerificacoesCadastro.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

// Each case checks both the returned flag and the dialog shown. A refusal has two forms: an
// inactive category gives an error box, an unregistered one a warning box. Category 0 has no row
// here and is still accepted in silence.
TEST(VerificacoesCadastro, OrderCategoryMustExistAndBeActive)
{
    TestDb db;
    // Category 3 carries ATIVA = 5 to show that a flag other than 1 also counts as active; of
    // these rows only the 0 of category 2 is refused.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, ATIVA) "
        "SELECT 1, 1 FROM DUAL UNION ALL SELECT 2, 0 FROM DUAL UNION ALL SELECT 3, 5 FROM DUAL"));
    ScriptedDialogs dialogs;
    // A null texto means that no dialog is expected, and titulo and tipo are then not looked at.
    const struct
    {
        double categoria;
        bool ativa;
        const char* texto;
        const char* titulo;
        ui::MsgDlgType tipo;
    } casos[] = {
        {0, true, nullptr, nullptr, ui::mtInformation},
        {1, true, nullptr, nullptr, ui::mtInformation},
        {3, true, nullptr, nullptr, ui::mtInformation},
        {2, false, "Atenção! Esta categoria está desativada!", "Atenção", ui::mtError},
        {9, false, "Categoria não cadastrada!", "Atenção", ui::mtWarning},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.categoria);
        // The recorder is shared by the whole loop, so without this the warning of category 2
        // would still be counted when category 9 is checked.
        dialogs.Clear();
        EXPECT_EQ(CategoriaPedidoAtiva(c.categoria), c.ativa);
        // ASSERT rather than EXPECT, because at(0) below needs a recorded dialog to exist.
        ASSERT_EQ(dialogs.Count(), c.texto ? 1 : 0);
        if (c.texto) {
            EXPECT_EQ(dialogs.Records().at(0).text, QString::fromUtf8(c.texto));
            EXPECT_EQ(dialogs.Records().at(0).caption, QString::fromUtf8(c.titulo));
            EXPECT_EQ(dialogs.Records().at(0).type, c.tipo);
        }
    }
}

TEST(VerificacoesCadastro, EntityCompanyAndClientRegion)
{
    TestDb db;
    // A null ATIVA reads as inactive, the same 0 that entity 3 gives for having no row.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, ATIVA) SELECT 1, 1 FROM DUAL "
                           "UNION ALL SELECT 2, NULL FROM DUAL"));
    EXPECT_EQ(EntidadeAtiva(1), 1);
    EXPECT_EQ(EntidadeAtiva(2), 0);
    EXPECT_EQ(EntidadeAtiva(3), 0);

    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) "
                           "VALUES (81, 'Frigorífico', 'INDUSTRIA')"));
    EXPECT_EQ(RetornaRamoAtividade(81), QStringLiteral("INDUSTRIA"));
    EXPECT_EQ(RetornaRamoAtividade(82), QString());

    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.ESTADO (UF, CODIGO_REGIAO_UF) VALUES ('MS', 'CO')"));
    // Client 1 stores its state as 'MS ' with a trailing blank and must still find the region of
    // 'MS'. A null state, an unknown state and a missing client each give an empty string instead
    // of an error.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, UF) SELECT 1, 'MS ' FROM DUAL "
                           "UNION ALL SELECT 2, NULL FROM DUAL UNION ALL SELECT 3, 'XX' FROM DUAL"));
    EXPECT_EQ(RetornaRegiaoCliente(1), QStringLiteral("CO"));
    EXPECT_EQ(RetornaRegiaoCliente(2), QString());
    EXPECT_EQ(RetornaRegiaoCliente(3), QString());
    EXPECT_EQ(RetornaRegiaoCliente(4), QString());
}

TEST(VerificacoesCadastro, FreightManifestNeedsTheEmployeesPermission)
{
    TestDb db;
    ScriptedDialogs dialogs;
    const QString aviso = QStringLiteral("O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro "
                                         "de Funcionário aba \"Permissões\" sub-aba "
                                         "\"CTe\". Por Favor Verifique!");
    EXPECT_THROW(VerificaPermissaoManifestarCTe(), platform::Abort); // no employee row
    // The warning is shown before the Abort leaves the call, so it is on record once the exception
    // has been caught.
    EXPECT_EQ(dialogs.Texts(), QStringList{aviso});

    // USERNAME is filled from Oracle's USER, so the row belongs to the user of this session. A
    // null permission lets the call through; the explicit 0 set further down refuses it with the
    // same warning as a missing row.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, CTE_PERMITIR_FATURAR) "
                       "VALUES (1, USER, NULL)"));
    dialogs.Clear();
    EXPECT_NO_THROW(VerificaPermissaoManifestarCTe());
    EXPECT_EQ(dialogs.Count(), 0);

    db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET CTE_PERMITIR_FATURAR = 0"));
    EXPECT_THROW(VerificaPermissaoManifestarCTe(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{aviso});
}
