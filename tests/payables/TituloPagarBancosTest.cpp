// The paying and payee banks of the payment-modality window: the paying bank's tab and the payee
// bank it proposes, the payee-bank edits by their kind (account pages plain, strict or tolerant;
// charge pages with the slip's bar-code type), their searches and F3 keys, the transfer-field
// defaults, the Citibank branch, and the supplier register taking the row's account or PIX key.
#include "AmostrasCobranca.h"
#include "ModalidadeFixture.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/db/Session.h"
#include "platform/ui/DbGrid.h"

#include <QRadioButton>
#include <QTest>
#include <sqlite3.h>

namespace {

class TituloPagarBancos : public ModalidadeFixture
{
protected:
    void SetUp() override
    {
        ModalidadeFixture::SetUp();
        Titulo(88, QStringLiteral("D"));
    }

    // A stored row of title 88.
    void Guardada(int id, const QVariantMap& colunas) { ModalidadeFixture::Guardada(88, id, colunas); }
    void Modifica(int id, const AcaoModalidade& acao) { ModalidadeFixture::Modifica(88, id, acao); }

    QString Sai(Modalidade& m, const char* controle) { return RecusaAoSair(dialogs, m, QLatin1String(controle)); }

    static QString Rotulo(const Modalidade& m, const char* nome)
    {
        return m.Controle<ui::Label>(QLatin1String(nome))->Caption();
    }

    static void F3(Modalidade& m, const char* edicao)
    {
        int tecla = Qt::Key_F3;
        ui::ControlBase::Of(m.Controle<QWidget>(QLatin1String(edicao)))->OnKeyDown(tecla, Qt::NoModifier);
    }

    QString Fornecedor() const
    {
        return db
            .value(QStringLiteral("SELECT CODIGO_BANCO || '/' || CODIGO_AGENCIA || '-' || DIGITO_AGENCIA || '/' || "
                                  "CONTA_CORRENTE_FORNECEDOR || '-' || DIGITO_CONTA_CORRENTE || '/' || TIPO_CHAVE || "
                                  "'/' || CHAVE_PIX FROM TARVO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 501"))
            .toString();
    }

    QStringList Auditoria() const
    {
        QStringList linhas;
        auto q = ConsultaComParametros(QStringLiteral("SELECT OBSERVACAO FROM TARVO.LOG_TARVO WHERE FORM = "
                                                      "'F_Titulo_Pagar_Detalhe_Modalidade' AND ACTION = 'Atualizar "
                                                      "Fornecedor' ORDER BY DATA"));
        for (q->First(); !q->Eof(); q->Next())
            linhas << q->Fields(0)->AsString();
        return linhas;
    }
};

TEST_F(TituloPagarBancos, ThePayingBankProposesThePayeeBankAndABankWithoutPaymentFilesHidesEveryTab)
{
    db.exec(QStringLiteral("UPDATE TARVO_MAT.FORNECEDOR SET CODIGO_BANCO = 1 WHERE CODIGO_FORNECEDOR = 501"));
    Guardada(8801, {{QStringLiteral("CODIGO_BANCO_MODALIDADE"), 341}, {QStringLiteral("CODIGO_BANCO_FORNECEDOR"), 33}});
    Modifica(8801, [&](Modalidade& m) {
        EXPECT_EQ(AbasVisiveis(m), QStringList{QStringLiteral("TabItau")});
        Campo(m, "CODIGO_BANCO_FORNECEDOR")->Value = 409;
        // The same paying bank again: the stored row's payee bank comes back, with its name.
        Campo(m, "CODIGO_BANCO_MODALIDADE")->Value = 341;
        EXPECT_EQ(Sai(m, "DBEdit2"), QString());
        EXPECT_EQ(Campo(m, "CODIGO_BANCO_FORNECEDOR")->AsInteger(), 33);
        EXPECT_EQ(Campo(m, "BANCO_CREDITO")->AsString(), QStringLiteral("Santander"));
        EXPECT_EQ(Campo(m, "BANCO_MODALIDADE")->AsString(), QStringLiteral("Itaú"));

        // Caixa sends no payment files: refused, no tab left, the edit keeps the focus.
        Campo(m, "CODIGO_BANCO_MODALIDADE")->Value = 104;
        EXPECT_EQ(Sai(m, "DBEdit2"), QStringLiteral("Banco não Localizado! Por favor, verifique!"));
        for (const modalidade::Aba& aba : modalidade::Abas()) {
            SCOPED_TRACE(aba.nome.toStdString());
            EXPECT_FALSE(m.Pagina(aba.nome)->TabVisible());
        }
        EXPECT_TRUE(AbasVisiveis(m).isEmpty());
        EXPECT_TRUE(m.leiaute_pagfor.isEmpty());
        Desiste(m);
    });
    // A new row takes the supplier's bank; one typed before the paying bank stays.
    NovaModalidade(88, [&](Modalidade& m) {
        Campo(m, "CODIGO_BANCO_FORNECEDOR")->Clear();
        Banco(m, 237);
        EXPECT_EQ(Campo(m, "CODIGO_BANCO_FORNECEDOR")->AsInteger(), 1);
        EXPECT_EQ(Campo(m, "BANCO_CREDITO")->AsString(), QStringLiteral("Banco do Brasil"));
        Campo(m, "CODIGO_BANCO_FORNECEDOR")->Value = 756;
        Banco(m, 341);
        EXPECT_EQ(Campo(m, "CODIGO_BANCO_FORNECEDOR")->AsInteger(), 756);
        Desiste(m);
    });
}

TEST_F(TituloPagarBancos, AccountPagesNameThePayeeBankAndTheStrictOnesRefuseAnUnknownOne)
{
    const QString naoLocalizado = QStringLiteral("Banco do Fornecedor não Localizado! Por favor, verifique!");
    const QString naoEncontrado = QStringLiteral("Banco não encontrado. Verifique!");
    const struct
    {
        const char* edicao;
        QVariant banco;
        const char* recusa;  // "" leaves the edit
        const char* aviso;   // the warning of a tolerated unknown bank
        const char* nome;    // BANCO_CREDITO afterwards ("=" as it was)
    } casos[] = {
        {"DBEdit156", 999, "n", "", ""},
        {"edtBanrisulBancoFornecedor", 999, "n", "", ""},
        {"edtSafraBancoFornecedor", 999, "n", "", ""},
        {"edtSofisaBancoFornecedor", 999, "n", "", ""},
        {"edtSofisaBancoFornecedor", 341, "", "", "Itaú"},
        {"DBEdit156", QVariant(), "", "", "="},
        {"dbeCodBancoFornReal", 999, "", "", ""},
        {"dbeCodBancoFornReal", 33, "", "", "Santander"},
        {"dbeCodBancoFornReal", QVariant(), "", "", ""},
        {"dbeCodBancoForn", QVariant(), "", "", "="},
        {"dbeCodBancoFornBradesco", 999, "", "e", ""},
        {"dbeCodBancoFornBradesco", 237, "", "", "Bradesco"},
        {"DBEdit6", 0, "", "", "="},
        {"DBEdit6", 399, "", "", "HSBC"},
        {"DBEdit19", 999, "", "", ""},
    };
    NovaModalidade(88, [&](Modalidade& m) {
        for (const auto& c : casos) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.edicao), c.banco.toString()).toStdString());
            Campo(m, "BANCO_CREDITO")->Value = QStringLiteral("antes");
            Campo(m, "CODIGO_BANCO_FORNECEDOR")->Value = c.banco;
            const QString recusa = Sai(m, c.edicao);
            EXPECT_EQ(recusa, *c.recusa ? naoLocalizado : QString());
            EXPECT_EQ(dialogs.LastText(), *c.recusa ? naoLocalizado : *c.aviso ? naoEncontrado : QString());
            EXPECT_EQ(Campo(m, "BANCO_CREDITO")->AsString(),
                      QLatin1String(c.nome) == QLatin1String("=") ? QStringLiteral("antes") : QString::fromUtf8(c.nome));
        }
        // Banco do Brasil as payee needs no clearing house; another bank keeps it.
        Campo(m, "CODIGO_COMPENSACAO")->Value = QStringLiteral("018");
        Campo(m, "CODIGO_BANCO_FORNECEDOR")->Value = 341;
        EXPECT_EQ(Sai(m, "dbeCodBancoForn"), QString());
        EXPECT_EQ(Campo(m, "CODIGO_COMPENSACAO")->AsString(), QStringLiteral("018"));
        Campo(m, "CODIGO_BANCO_FORNECEDOR")->Value = 1;
        EXPECT_EQ(Sai(m, "dbeCodBancoForn"), QString());
        EXPECT_TRUE(Campo(m, "CODIGO_COMPENSACAO")->IsNull());
        EXPECT_EQ(Campo(m, "BANCO_CREDITO")->AsString(), QStringLiteral("Banco do Brasil"));

        // The DDA slip fields are for other banks' slips only.
        auto* painel = m.Controle<QWidget>(QStringLiteral("Panel14"));
        for (const auto& [banco, visivel] : {std::pair{QVariant(341), true}, {QVariant(237), false}, {QVariant(), false}}) {
            SCOPED_TRACE(banco.toString().toStdString());
            Campo(m, "CODIGO_BANCO_FORNECEDOR")->Value = banco;
            EXPECT_EQ(Sai(m, "DBEdit115"), QString());
            EXPECT_EQ(painel->isVisibleTo(painel->parentWidget()), visivel);
        }
        Desiste(m);
    });
}

TEST_F(TituloPagarBancos, AChargePageKeepsTheChosenTypeForTheSameBankAndProposesAnotherBanksDefault)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, "
                           "CODIGO_BARRA_PADRAO) SELECT 12, 341, 'ITAU PADRAO', 1 FROM DUAL UNION ALL SELECT 13, 341, "
                           "'ITAU CONVENIO', 0 FROM DUAL UNION ALL SELECT 14, 1, 'BB PADRAO', 1 FROM DUAL UNION ALL "
                           "SELECT 15, 237, 'BRADESCO', 0 FROM DUAL"));
    Guardada(8802, {{QStringLiteral("CODIGO_BANCO_MODALIDADE"), 341},
                    {QStringLiteral("MODALIDADE_PAGAMENTO"), QStringLiteral("31")},
                    {QStringLiteral("CODIGO_BANCO_FORNECEDOR"), 341},
                    {QStringLiteral("ID_TIPO_CODBAR"), 13}});
    Modifica(8802, [&](Modalidade& m) {
        EXPECT_EQ(m.NovoCodBanco, 341);
        const struct
        {
            QVariant banco;
            QVariant tipo; // ID_TIPO_CODBAR before leaving
            int depois;
            double novo; // NovoCodBanco afterwards
            const char* nome;
            const char* tipoNome;
        } casos[] = {
            {341, 13, 13, 341, "Itaú", "ITAU CONVENIO"}, // the user's choice stays
            {1, 13, 14, 1, "Banco do Brasil", "BB PADRAO"}, // another bank with a default
            {237, 14, 14, 237, "Bradesco", ""},            // no default: only the bank is recorded
            {237, QVariant(), 0, 237, "Bradesco", ""},      // no type and none to propose
            {341, QVariant(), 12, 341, "Itaú", "ITAU PADRAO"},
            {999, 12, 12, 999, "", ""},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.banco.toString().toStdString());
            Campo(m, "CODIGO_BANCO_FORNECEDOR")->Value = c.banco;
            Campo(m, "ID_TIPO_CODBAR")->Value = c.tipo;
            EXPECT_EQ(Sai(m, "dbtCodBancoFornItau"), QString());
            EXPECT_EQ(Campo(m, "ID_TIPO_CODBAR")->AsInteger(), c.depois);
            EXPECT_EQ(m.NovoCodBanco, c.novo);
            EXPECT_EQ(Rotulo(m, "lblBancoFornItau"), QString::fromUtf8(c.nome));
            EXPECT_EQ(Rotulo(m, "lblTipoCodBarItau"), QString::fromUtf8(c.tipoNome)) << "the type's exit ran";
        }
        // Bradesco CNAB 240 warns of an unknown bank and lets the edit go.
        Campo(m, "CODIGO_BANCO_FORNECEDOR")->Value = 998;
        EXPECT_EQ(Sai(m, "dbtCodBancoFornBradesco"), QString());
        EXPECT_EQ(dialogs.Texts().first(), QStringLiteral("Banco não encontrado. Verifique!"));
        EXPECT_EQ(Rotulo(m, "lblBancoFornBradesco"), QString());
        Desiste(m);
    });
}

TEST_F(TituloPagarBancos, ShowingAStoredSlipRowKeepsTheTypeTheUserChose)
{
    // The first Bradesco tab reads its slip's bank when it is shown.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 237"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, "
                           "CODIGO_BARRA_PADRAO) SELECT 2370, 237, 'BRADESCO', 1 FROM DUAL UNION ALL SELECT 2371, 237, "
                           "'BRADESCO DDA', 0 FROM DUAL"));
    Guardada(8805, {{QStringLiteral("CODIGO_BANCO_MODALIDADE"), 237},
                    {QStringLiteral("MODALIDADE_PAGAMENTO"), QStringLiteral("31")},
                    {QStringLiteral("CODIGO_BANCO_FORNECEDOR"), 237},
                    {QStringLiteral("ID_TIPO_CODBAR"), 2371}});
    Modifica(8805, [&](Modalidade& m) {
        ASSERT_EQ(AbasVisiveis(m), QStringList{QStringLiteral("TabBradesco")});
        EXPECT_EQ(Campo(m, "ID_TIPO_CODBAR")->AsInteger(), 2371);
        EXPECT_EQ(Rotulo(m, "lbbanco"), QStringLiteral("Bradesco"));
        EXPECT_EQ(Rotulo(m, "lblTipoCodBar"), QStringLiteral("BRADESCO DDA"));
        m.B_Sair->Click();
        EXPECT_EQ(dialogs.Count(), 0) << "a row only looked at is not asked to be saved";
    });
}

TEST_F(TituloPagarBancos, SearchesWriteTheBankAndRunTheEditsRuleAndF3OpensThemWhereThePageAllows)
{
    NovaModalidade(88, [&](Modalidade& m) {
        QStringList oferecidos;
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                oferecidos << p.Query->FieldByName(QStringLiteral("Código"))->AsString();
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 756));
            p.B_OK->Click();
        });
        F3(m, "DBEdit2");
        EXPECT_FALSE(oferecidos.contains(QStringLiteral("104"))) << "Caixa sends no payment files";
        EXPECT_TRUE(oferecidos.contains(QStringLiteral("341")));
        EXPECT_EQ(AbasVisiveis(m), QStringList{QStringLiteral("TbSSicoob")}) << "the paying bank's exit ran";

        // The payee bank by name, the edit's rule after it.
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 41));
            p.B_OK->Click();
        });
        F3(m, "DBEdit156");
        EXPECT_EQ(Campo(m, "CODIGO_BANCO_FORNECEDOR")->AsInteger(), 41);
        EXPECT_EQ(Campo(m, "BANCO_CREDITO")->AsString(), QStringLiteral("Banrisul"));
        modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) { p.B_Cancela->Click(); });
        m.Controle<ui::SpeedButton>(QStringLiteral("SpeedButton29"))->Click();
        EXPECT_EQ(Campo(m, "CODIGO_BANCO_FORNECEDOR")->AsInteger(), 41) << "a cancelled search changes nothing";

        // The DOC page's bank names the row through the credit page's edit.
        Campo(m, "BANCO_CREDITO")->Clear();
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 399));
            p.B_OK->Click();
        });
        m.Controle<ui::SpeedButton>(QStringLiteral("SpeedButton3"))->Click();
        EXPECT_EQ(Campo(m, "BANCO_CREDITO")->AsString(), QStringLiteral("HSBC"));

        // Closed edits and buttons are not opened by F3 (no search dialog is expected).
        m.Controle<ui::DBEdit>(QStringLiteral("dbtCodBancoFornItau"))->SetEnabled(false);
        F3(m, "dbtCodBancoFornItau");
        m.Controle<ui::SpeedButton>(QStringLiteral("psqBancoReal1"))->SetEnabled(false);
        F3(m, "dbeCodBancoFornReal");
        EXPECT_EQ(Campo(m, "CODIGO_BANCO_FORNECEDOR")->AsInteger(), 399);
        Desiste(m);
    });
}

TEST_F(TituloPagarBancos, TransferFieldsTakeTheirDefaultsOnLeaving)
{
    NovaModalidade(88, [&](Modalidade& m) {
        // A named payee is a natural person.
        for (const char* nome : {"DBEdit32", "edtSofisaFavorecido", "edtBanrisulFavorecido", "edtSafraFavorecido", "DBEdit4"}) {
            SCOPED_TRACE(nome);
            Campo(m, "TIPO_PESSOA_FAVORECIDO")->Value = QStringLiteral("J");
            Campo(m, "RAZAO_SOCIAL_FAVORECIDO")->Clear();
            EXPECT_EQ(Sai(m, nome), QString());
            EXPECT_EQ(Campo(m, "TIPO_PESSOA_FAVORECIDO")->AsString(), QStringLiteral("J"));
            Campo(m, "RAZAO_SOCIAL_FAVORECIDO")->Value = QStringLiteral("Ana Favorecida");
            EXPECT_EQ(Sai(m, nome), QString());
            EXPECT_EQ(Campo(m, "TIPO_PESSOA_FAVORECIDO")->AsString(), QStringLiteral("F"));
        }

        // The DOC/TED kind shows the purposes of its own.
        auto* tipo = m.Controle<ui::DBRadioGroup>(QStringLiteral("DezoveRadioGroup2"));
        auto* primeira = m.Controle<ui::DBRadioGroup>(QStringLiteral("DezoveRadioGroup3"));
        auto* segunda = m.Controle<ui::DBRadioGroup>(QStringLiteral("DezoveRadioGroup4"));
        const auto escolhe = [tipo](int item) { tipo->findChildren<QRadioButton*>().at(item)->click(); };
        escolhe(1);
        EXPECT_EQ(Campo(m, "CAMPO_LIVRE")->AsString(), QStringLiteral("D"));
        EXPECT_FALSE(primeira->Visible());
        EXPECT_TRUE(segunda->Visible());
        // The judicial-deposit purposes are the title's own: leaving the kind gives the title the first.
        db::Field* doTitulo = F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("FINALIDADE_DOC"));
        doTitulo->Clear();
        Campo(m, "FINALIDADE_DOC")->Clear();
        EXPECT_EQ(Sai(m, "DezoveRadioGroup2"), QString());
        EXPECT_EQ(doTitulo->AsString(), QStringLiteral("1"));
        EXPECT_EQ(segunda->ItemIndex(), 0);
        EXPECT_TRUE(Campo(m, "FINALIDADE_DOC")->IsNull()) << "the row's purpose is another group's";
        escolhe(0);
        EXPECT_EQ(Campo(m, "CAMPO_LIVRE")->AsString(), QStringLiteral("C"));
        EXPECT_TRUE(primeira->Visible());
        EXPECT_FALSE(segunda->Visible());
        Campo(m, "FINALIDADE_DOC")->Clear();
        EXPECT_EQ(Sai(m, "DezoveRadioGroup2"), QString());
        EXPECT_EQ(Campo(m, "FINALIDADE_DOC")->AsString(), QStringLiteral("1"));
        EXPECT_EQ(primeira->ItemIndex(), 0);
        Campo(m, "FINALIDADE_DOC")->Value = QStringLiteral("7");
        EXPECT_EQ(Sai(m, "DezoveRadioGroup2"), QString());
        EXPECT_EQ(Campo(m, "FINALIDADE_DOC")->AsString(), QStringLiteral("7"));

        const struct
        {
            const char* controle;
            const char* coluna;
            QVariant antes;
            const char* depois;
        } casos[] = {
            // the first purpose: the credit page's account kinds become a DOC's
            {"DezoveRadioGroup3", "TIPO_CONTA", QStringLiteral("2"), "01"},
            {"DezoveRadioGroup3", "TIPO_CONTA", QVariant(), "01"},
            {"DezoveRadioGroup3", "TIPO_CONTA", QStringLiteral("11"), "11"},
            // the balance time: the kind stays when it is one, else "C"
            {"DezoveDBDateTimeEdit4", "CAMPO_LIVRE", QStringLiteral("D"), "D"},
            {"DezoveDBDateTimeEdit4", "CAMPO_LIVRE", QVariant(), "C"},
            {"DezoveDBDateTimeEdit4", "CAMPO_LIVRE", QStringLiteral("X"), "C"},
            // HSBC pays suppliers unless told otherwise
            {"DezoveDBRadioGroup6", "FINALIDADE_DOC", QVariant(), "20"},
            {"DBEdit5", "FINALIDADE_DOC", QVariant(), "20"},
            {"DBEdit5", "FINALIDADE_DOC", QStringLiteral("10"), "10"},
            // the DDA page's document type
            {"cxDBRadioGroup10", "TIPO_DOCUMENTO", QVariant(), "01"},
            {"cxDBRadioGroup10", "TIPO_DOCUMENTO", QStringLiteral("04"), "04"},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.controle), c.antes.toString()).toStdString());
            Campo(m, c.coluna)->Value = c.antes;
            EXPECT_EQ(Sai(m, c.controle), QString());
            EXPECT_EQ(Campo(m, c.coluna)->AsString(), QLatin1String(c.depois));
        }
        // A hidden document type is left alone.
        m.Controle<QWidget>(QStringLiteral("rgTipoDocumentoDDA"))->setVisible(false);
        Campo(m, "TIPO_DOCUMENTO")->Clear();
        EXPECT_EQ(Sai(m, "cxDBRadioGroup10"), QString());
        EXPECT_TRUE(Campo(m, "TIPO_DOCUMENTO")->IsNull());
        Desiste(m);
    });
}

TEST_F(TituloPagarBancos, TheCitibankBranchIsNamedBesideItsCode)
{
    NovaModalidade(88, [&](Modalidade& m) {
        for (const auto& [codigo, filial] : {std::pair{"010", "CURITUBA"}, {"002", ""}, {"", ""}}) {
            SCOPED_TRACE(codigo);
            Campo(m, "CODIGO_FILIAL")->Value = QString::fromLatin1(codigo);
            EXPECT_EQ(Sai(m, "dbeFilialCitiBank"), QString());
            EXPECT_EQ(Rotulo(m, "lblFilialCitiBank"), QString::fromUtf8(filial));
        }
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), QStringLiteral("021")));
            p.B_OK->Click();
        });
        F3(m, "dbeFilialCitiBank");
        EXPECT_EQ(Campo(m, "CODIGO_FILIAL")->AsString(), QStringLiteral("021"));
        EXPECT_EQ(Rotulo(m, "lblFilialCitiBank"), QStringLiteral("CAMPO GRANDE"));
        Desiste(m);
    });
}

TEST_F(TituloPagarBancos, SicoobsValueEditIsTheSlipFieldListsAndWritesItBackIntoTheRow)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, "
                           "CODIGO_BARRA_PADRAO) VALUES (756, 756, 'SICOOB', 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, CODIGO_BANCO, TIPO, ORDEM, "
                           "NOME_CAMPO, DESCRICAO, POSICAO, TAMANHO) VALUES (1, 756, 0, 1, 'CAMPO_LIVRE', 'CAMPO LIVRE', "
                           "20, 25)"));
    NovaModalidade(88, [&](Modalidade& m) {
        Banco(m, 756);
        Campo(m, "CODIGO_BANCO_FORNECEDOR")->Value = 756;
        Campo(m, "ID_TIPO_CODBAR")->Value = 756;
        m.AtualizaGradeCamposBoleto();
        ASSERT_TRUE(m.Q_Grid->Active());
        EXPECT_EQ(m.Q_Grid->RecordCount(), 1);
        auto* valor = m.Controle<ui::DBEdit>(QStringLiteral("DBEdit184"));
        EXPECT_EQ(valor->text(), QStringLiteral(" "));
        valor->selectAll();
        QTest::keyClicks(valor, QStringLiteral("0001234567"));
        EXPECT_EQ(Sai(m, "DBEdit184"), QString());
        EXPECT_EQ(Campo(m, "CAMPO_LIVRE")->AsString(), QStringLiteral("0001234567"));
        Desiste(m);
    });
}

class TituloPagarAtualizaFornecedor : public TituloPagarBancos
{
protected:
    void SetUp() override
    {
        TituloPagarBancos::SetUp();
        // The fixture's configuration keeps the audit log on.
        MarcaLogAuditoria();
        db.exec(QStringLiteral("UPDATE TARVO_MAT.FORNECEDOR SET CODIGO_BANCO = 237, CODIGO_AGENCIA = '1500', "
                               "DIGITO_AGENCIA = '2', CONTA_CORRENTE_FORNECEDOR = '7070', DIGITO_CONTA_CORRENTE = '3', "
                               "TIPO_CHAVE = '03', CHAVE_PIX = '11222333000181' WHERE CODIGO_FORNECEDOR = 501"));
        Guardada(8803, {{QStringLiteral("CODIGO_BANCO_MODALIDADE"), 237},
                        {QStringLiteral("MODALIDADE_PAGAMENTO"), QStringLiteral("01")},
                        {QStringLiteral("CODIGO_BANCO_FORNECEDOR"), 341},
                        {QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"), 445},
                        {QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("7")},
                        {QStringLiteral("CONTA_CORRENTE_FORNECEDOR"), 45990},
                        {QStringLiteral("DIGITO_CONTA_FORNECEDOR"), QStringLiteral("8")}});
        Guardada(8804, {{QStringLiteral("CODIGO_BANCO_MODALIDADE"), 341},
                        {QStringLiteral("MODALIDADE_PAGAMENTO"), QStringLiteral("45")},
                        {QStringLiteral("TIPO_CHAVE"), QStringLiteral("02")},
                        {QStringLiteral("CHAVE_PIX"), QStringLiteral("financeiro@pantanal.com.br")}});
    }

    void Atualiza(int id, int resposta, const std::function<void(Modalidade&)>& depois = {})
    {
        Modifica(id, [&](Modalidade& m) {
            dialogs.Clear();
            dialogs.Answer(resposta, kPergunta);
            try {
                m.B_AtualizaCadForn->Click();
            } catch (const platform::Abort&) {
                recusado = true;
            }
            textos = dialogs.Texts();
            if (depois)
                depois(m);
            // The key's check may have upper-cased the row's key.
            dialogs.AnswerWhenAsked(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            m.B_Sair->Click();
        });
    }

    const QString kPergunta = QStringLiteral(
        "Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no cadastro do fornecedor?");
    const QString kAntes = QStringLiteral("237/1500-2/7070-3/03/11222333000181");
    bool recusado = false;
    QStringList textos;
};

TEST_F(TituloPagarAtualizaFornecedor, NoChangesNothingAndACreditRowWritesTheAccountWithItsAuditRow)
{
    Atualiza(8803, ui::mrNo);
    EXPECT_EQ(textos, QStringList{kPergunta});
    EXPECT_EQ(Fornecedor(), kAntes);
    EXPECT_TRUE(Auditoria().isEmpty());

    Atualiza(8803, ui::mrYes);
    EXPECT_FALSE(recusado);
    EXPECT_EQ(textos, (QStringList{kPergunta, QStringLiteral("Dados atualizados!")}));
    EXPECT_EQ(Fornecedor(), QStringLiteral("341/445-7/45990-8/03/11222333000181")) << "the key stays";
    EXPECT_EQ(Auditoria(),
              QStringList{QStringLiteral("Fornecedor 501 atualizado pela modalidade 8803 do título 88: codigo_banco: 237 "
                                         "-> 341; codigo_agencia: 1500 -> 445; digito_agencia: 2 -> 7; "
                                         "conta_corrente_fornecedor: 7070 -> 45990; digito_conta_corrente: 3 -> 8")});
}

TEST_F(TituloPagarAtualizaFornecedor, AnItauPixRowChangesOnlyTheKeyAndAWrongKeyChangesNothing)
{
    Atualiza(8804, ui::mrYes);
    EXPECT_FALSE(recusado);
    EXPECT_EQ(textos, QStringList{kPergunta}) << "no confirmation of success";
    EXPECT_EQ(Fornecedor(), QStringLiteral("237/1500-2/7070-3/02/FINANCEIRO@PANTANAL.COM.BR"));
    EXPECT_EQ(Auditoria(), QStringList{QStringLiteral("Fornecedor 501 atualizado pela modalidade 8804 do título 88: "
                                                      "tipo_chave: 03 -> 02; chave_pix: 11222333000181 -> "
                                                      "FINANCEIRO@PANTANAL.COM.BR")});

    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR_MODALIDADE SET CHAVE_PIX = 'financeiro.pantanal' WHERE "
                           "ID_TITULO_PAGAR_MODALIDADE = 8804"));
    Atualiza(8804, ui::mrYes);
    EXPECT_TRUE(recusado);
    EXPECT_EQ(textos, (QStringList{kPergunta, QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."),
                                            QStringLiteral("Não foi possível atualizar os dados no cad. do forncedor!")}));
    EXPECT_EQ(Fornecedor(), QStringLiteral("237/1500-2/7070-3/02/FINANCEIRO@PANTANAL.COM.BR"));
    EXPECT_EQ(Auditoria().size(), 1);
}

TEST_F(TituloPagarAtualizaFornecedor, AFailingUpdateRollsBackAndLeavesNoAuditRow)
{
    // The supplier's account is written, then the statement fails on the database.
    ASSERT_EQ(sqlite3_exec(db.session().engine()->handle(),
                           "CREATE TRIGGER falha AFTER UPDATE ON \"TARVO_MAT.FORNECEDOR\" "
                           "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Atualiza(8803, ui::mrYes, [&](Modalidade&) {
        EXPECT_FALSE(db.session().InTransaction()) << "the unit of work was rolled back";
    });
    EXPECT_TRUE(recusado);
    EXPECT_EQ(textos,
              (QStringList{kPergunta, QStringLiteral("Não foi possível atualizar os dados no cad. do forncedor!")}));
    EXPECT_EQ(Fornecedor(), kAntes);
    EXPECT_TRUE(Auditoria().isEmpty());
}

} // namespace
