// The payment-modality window on the demo database: the approved freight's transfer through
// Bradesco on "CNAB 240" changed and saved, a new row typed bank by bank (each of the demo's
// paying banks showing its tab) and saved through Itaú; a slip manual's worked example read on
// the Itaú and Santander pages, and a truncated copy of it refused on every page that checks it; a
// new row on the Itaú PIX, Santander tax and first Bradesco DOC pages; a DARF and a PIX row chosen
// from the Itaú launch-form list and saved.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/JanelaTemporaria.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/Errors.h"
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

TEST_F(TituloPagarModalidadeDemo, TheManualsSlipIsReadOnTheItauAndSantanderPagesAndItsTruncatedCopyRefusedEverywhere)
{
    // The worked example of Banco do Brasil's slip manual.
    const QString codigo = QStringLiteral("00193373700000001000500940144816060680935031");
    const QString linha = QStringLiteral("00190500954014481606906809350314337370000000100");
    const QString campoLivre = QStringLiteral("0500940144816060680935031");
    const auto sai = [&](Modalidade& m, const QString& texto, int leiaute) {
        const modalidade::Boleto& b = m.AbaDoBanco()->boleto;
        m.Controle<ui::RadioGroup>(b.leiaute)->SetItemIndex(leiaute);
        m.Controle<ui::Edit>(b.codigo)->setText(texto);
        dialogs.Clear();
        try {
            m.Controle<ui::Edit>(b.codigo)->OnExit();
        } catch (const platform::Abort&) {
            return dialogs.LastText();
        }
        return QString();
    };
    const auto banco = [](Modalidade& m, const char* numero) {
        m.DBEdit2->SetFocus();
        m.DBEdit2->selectAll();
        QTest::keyClicks(m.DBEdit2, QLatin1String(numero));
        m.DBEdit2->DoExit();
    };
    const QString curto = QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
    const QString linhaCurta = QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!");
    // 50.00 of the Bradesco transfer is left for a Santander slip.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR_MODALIDADE SET VALOR = VALOR - 50 WHERE "
                           "ID_TITULO_PAGAR_MODALIDADE = 8001"));
    UsaELibera(F_Titulo_Pagar, nullptr, [&](TF_Titulo_Pagar& lista) {
        lista.AbreNaChave(8005);
        modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet4);
            ASSERT_TRUE(d.Q_Titulo_Modalidade->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 8002));
            // The third party's slip paid through Itaú.
            modal.On<Modalidade>([&](Modalidade& m) {
                ASSERT_EQ(AbaVisivel(m), QStringLiteral("TabItau"));
                m.Controle<ui::PageControl>(QStringLiteral("pgcItau"))
                    ->SetActivePage(m.Pagina(QStringLiteral("TabDupBancariaItau")));
                EXPECT_EQ(sai(m, codigo.left(43), 0), curto);
                EXPECT_TRUE(m.MainTable->FieldByName(QStringLiteral("CAMPO_LIVRE"))->IsNull());
                EXPECT_EQ(sai(m, codigo, 0), QString());
                int enter = Qt::Key_Return;
                m.Controle<ui::Edit>(QStringLiteral("edtCodBarItau"))->OnKeyDown(enter, {});
                m.Controle<ui::DBEdit>(QStringLiteral("dbtTipoCodBarItau"))->OnExit();
                EXPECT_EQ(m.Controle<ui::Label>(QStringLiteral("lblTipoCodBarItau"))->Caption(), QString())
                    << "the slip is Banco do Brasil's, the row's type Itaú's";
                m.MainTable->FieldByName(QStringLiteral("VALOR"))->Value = 799;
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("TituloPagarModalidadeBoletoItauDemo.png"))));
                // The manual's slip of 1.00 does not pay the freight of 2,000.00.
                dialogs.Clear();
                EXPECT_THROW(m.B_Grava->Click(), platform::Abort);
                EXPECT_EQ(dialogs.LastText(), QStringLiteral("Atenção! O valor aberto do título é diferente do valor "
                                                             "contido na linha digitável do Boleto. Verifique!"));
                EXPECT_EQ(m.MainTable->State(), db::DataSetState::Edit);
                dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
                m.B_Sair->Click();
            });
            d.DBGrid3->OnDblClick();

            modal.On<Modalidade>([&](Modalidade& m) {
                // Every page that checks its launch form refuses the truncated copy.
                for (const modalidade::Aba& aba : modalidade::Abas()) {
                    SCOPED_TRACE(aba.nome.toStdString());
                    banco(m, QByteArray::number(aba.banco).constData());
                    m.leiaute_pagfor = aba.nome == QLatin1String("TabBradesco") ? QStringLiteral("PAGFOR")
                                                                                  : QStringLiteral("CNAB 240");
                    m.MostraTabBanco();
                    ASSERT_EQ(AbaVisivel(m), aba.nome);
                    m.MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->Value = aba.boleto.conferidas.first();
                    m.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))->Value = 1;
                    EXPECT_EQ(sai(m, codigo.left(43), 0), curto);
                    EXPECT_EQ(sai(m, linha.left(46), 1), linhaCurta);
                    EXPECT_TRUE(m.MainTable->FieldByName(QStringLiteral("CAMPO_LIVRE"))->IsNull());
                    m.Controle<ui::Edit>(aba.boleto.codigo)->setText(QString());
                }
                // Read on the Santander page as a typed line.
                banco(m, "33");
                m.MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->Value = QStringLiteral("31");
                m.MainTable->FieldByName(QStringLiteral("DESCRICAO_MODALIDADE"))->Value = QStringLiteral("Pagamento de Títulos");
                m.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))->Value = 33;
                m.MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value = 33;
                m.MainTable->FieldByName(QStringLiteral("VALOR"))->Value = 1;
                EXPECT_EQ(sai(m, linha, 1), QString());
                m.MainTable->FieldByName(QStringLiteral("VALOR"))->Value = 50;
                m.Controle<ui::PageControl>(QStringLiteral("pgcSantander"))
                    ->SetActivePage(m.Pagina(QStringLiteral("TabDupBancariaSantander")));
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("TituloPagarModalidadeBoletoSantanderDemo.png"))));
                // Cut with Banco do Brasil as the slip's bank, it is compared with the title and refused too.
                EXPECT_EQ(m.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))->AsInteger, 1);
                dialogs.Clear();
                EXPECT_THROW(m.B_Grava->Click(), platform::Abort);
                EXPECT_EQ(dialogs.LastText(), QStringLiteral("Atenção! O valor aberto do título é diferente do valor "
                                                             "contido na linha digitável do Boleto. Verifique!"));
                dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
                m.B_Sair->Click();
            });
            d.SpeedButton1->Click();
            d.B_Grava->Click();
        });
        lista.B_Altera->Click();
    });
    EXPECT_EQ(modal.Pending(), 0);
    const auto linhaGravada = [&](int id) {
        return db
            .value(QStringLiteral("SELECT CODIGO_BANCO_MODALIDADE || '/' || VALOR || '/' || CODIGO_BANCO_FORNECEDOR || '/' "
                                  "|| FATOR_VENCIMENTO || '/' || VALOR_DOCUMENTO || '/' || CAMPO_LIVRE || '/' || "
                                  "CODIGO_BARRA_BOLETO FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE "
                                  "ID_TITULO_PAGAR_MODALIDADE = :I"),
                   {{QStringLiteral("I"), id}})
            .toString();
    };
    EXPECT_EQ(linhaGravada(8002), QStringLiteral("341/800/341////"));
    EXPECT_EQ(linhaGravada(8101), QString()) << "nothing saved";
}

TEST_F(TituloPagarModalidadeDemo, ANewRowShowsTheItauPixTheSantanderTaxAndTheFirstBradescoDocPages)
{
    // The first Bradesco tab serves the bank's older layout; 50.00 of the freight is left to pay.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 237"));
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR_MODALIDADE SET VALOR = VALOR - 50 WHERE "
                           "ID_TITULO_PAGAR_MODALIDADE = 8001"));
    const auto forma = [](Modalidade& m, const char* banco, const char* codigo, const QString& descricao) {
        m.DBEdit2->SetFocus();
        m.DBEdit2->selectAll();
        QTest::keyClicks(m.DBEdit2, QLatin1String(banco));
        m.DBEdit2->DoExit();
        m.MainTable->FieldByName(QStringLiteral("DESCRICAO_MODALIDADE"))->Value = descricao;
        m.MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->Value = QLatin1String(codigo);
        m.MostraCamposModalidade();
    };
    const auto ativa = [](Modalidade& m, const char* controle) {
        return m.Controle<ui::PageControl>(QLatin1String(controle))->ActivePage()->Name();
    };
    UsaELibera(F_Titulo_Pagar, nullptr, [&](TF_Titulo_Pagar& lista) {
        lista.AbreNaChave(8005);
        modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet4);
            modal.On<Modalidade>([&](Modalidade& m) {
                forma(m, "341", "45", QStringLiteral("PIX TRANSFERÊNCIA"));
                EXPECT_EQ(ativa(m, "pgcItau"), QStringLiteral("tbPIX"));
                EXPECT_EQ(m.MainTable->FieldByName(QStringLiteral("FINALIDADE_DOC"))->AsString(), QStringLiteral("20"));
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("TituloPagarModalidadePixItauDemo.png"))));

                forma(m, "33", "16", QStringLiteral("DARF Normal"));
                EXPECT_EQ(ativa(m, "pgcSantander"), QStringLiteral("TabTributoSantander"));
                EXPECT_EQ(m.Pagina(QStringLiteral("TabTributoSantander"))->Caption(),
                          QStringLiteral("Tributos e Impostos SEM código de barras - DARF Normal"));
                EXPECT_TRUE(m.MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"))->AsString().isEmpty());
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("TituloPagarModalidadeTributoSantanderDemo.png"))));

                forma(m, "237", "03", QStringLiteral("DOC - Documento de Ordem de Crédito"));
                EXPECT_EQ(ativa(m, "PageControl2"), QStringLiteral("TabSheet_doc"));
                EXPECT_FALSE(m.MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"))->AsString().isEmpty())
                    << "the supplier is the favoured party of a transfer";
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("TituloPagarModalidadeDocBradescoDemo.png"))));
                dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
                m.B_Sair->Click();
            });
            d.SpeedButton1->Click();
            d.B_Sair->Click();
        });
        lista.B_Altera->Click();
    });
    EXPECT_EQ(modal.Pending(), 0);
}

TEST_F(TituloPagarModalidadeDemo, TheFreightGetsADarfRowAndAPixRowThroughTheItauTab)
{
    const auto escolhe = [](Modalidade& m, const QString& forma) {
        m.DBEdit2->SetFocus();
        m.DBEdit2->selectAll();
        QTest::keyClicks(m.DBEdit2, QStringLiteral("341"));
        m.DBEdit2->DoExit();
        auto* lista = m.Controle<ui::DBComboBox>(QStringLiteral("dbFormaLancamentoItau"));
        const int i = lista->findText(forma);
        ASSERT_GE(i, 0);
        lista->setCurrentIndex(i);
        Q_EMIT lista->activated(i);
    };
    const auto campo = [](Modalidade& m, const char* coluna) { return m.MainTable->FieldByName(QLatin1String(coluna)); };
    // 50.00 of the Bradesco transfer is left to pay through Itaú.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR_MODALIDADE SET VALOR = VALOR - 50 WHERE "
                           "ID_TITULO_PAGAR_MODALIDADE = 8001"));
    UsaELibera(F_Titulo_Pagar, nullptr, [&](TF_Titulo_Pagar& lista) {
        lista.AbreNaChave(8005);
        modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet4);
            modal.On<Modalidade>([&](Modalidade& m) {
                escolhe(m, QStringLiteral("DARF NORMAL"));
                EXPECT_EQ(m.Controle<ui::PageControl>(QStringLiteral("pgcItau"))->ActivePage()->Name(),
                          QStringLiteral("TabTributoItau"));
                campo(m, "TIPO_CONTRIBUINTE")->Value = QStringLiteral("2");
                campo(m, "ID_CONTRIBUINTE")->Value = QStringLiteral("11.222.333/0001-81");
                campo(m, "CODIGO_RECEITA_TRIBUTO")->Value = QStringLiteral("0190");
                campo(m, "EXERCICIO")->Value = QStringLiteral("31122026");
                campo(m, "VALOR")->Value = 30;
                m.B_Grava->Click();
            });
            d.SpeedButton1->Click();
            modal.On<Modalidade>([&](Modalidade& m) {
                escolhe(m, QStringLiteral("PIX TRANSFERÊNCIA"));
                EXPECT_EQ(m.Controle<ui::PageControl>(QStringLiteral("pgcItau"))->ActivePage()->Name(),
                          QStringLiteral("tbPIX"));
                EXPECT_FALSE(m.Pagina(QStringLiteral("TabCreditoCCItau"))->TabVisible());
                EXPECT_DOUBLE_EQ(campo(m, "VALOR")->AsFloat(), 20);
                campo(m, "TIPO_CHAVE")->Value = QStringLiteral("04");
                campo(m, "CHAVE_PIX")->Value = QStringLiteral("123E4567-E89B-12D3-A456-426614174000");
                m.B_Grava->Click();
            });
            d.SpeedButton1->Click();
            d.B_Grava->Click();
        });
        lista.B_Altera->Click();
    });
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT LISTAGG(MODALIDADE_PAGAMENTO || '/' || DESCRICAO_MODALIDADE || '/' || VALOR || '/' || "
                           "FINALIDADE_DOC || '/' || NVL(CODIGO_RECEITA_TRIBUTO, CHAVE_PIX), ' ') WITHIN GROUP (ORDER BY "
                           "ID_TITULO_PAGAR_MODALIDADE) FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE "
                           "SEQUENCIAL_TITULO_PAGAR = 8005 AND CODIGO_BANCO_MODALIDADE = 341 AND MODALIDADE_PAGAMENTO "
                           "IN ('16', '45')"))
                  .toString()
                  .toStdString(),
              std::string("16/DARF NORMAL/30/20/0190 45/PIX TRANSFERÊNCIA/20/20/123E4567-E89B-12D3-A456-426614174000"));
}
