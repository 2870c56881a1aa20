// The collection and PIX pages on the demo database: published bills and a social-security slip
// read on the approved freight's Bradesco row and their damaged copies refused, the row then turned
// into an energy bill typed as its four blocks, and its Itaú
// row paying the central bank's published copy-and-paste examples, their damaged copies refused.
#include "AmostrasCobranca.h"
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
#include "platform/db/sqlite/functions/OracleFunctions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Modalidade = TF_Titulo_Pagar_Detalhe_Modalidade;

// An energy bill of 1,200.00 due 28/12/2026 (identifier 6: modulus 10).
const QString kConta = QStringLiteral("83690000012000000482026122800000000220712345");
const QStringList kBlocos{"836900000123", "000000482026", "612280000003", "002207123452"};

const QString kCopiaECola =
    QStringLiteral("Atenção! O código Pix Copia e Cola é inválido. Por favor verifique.");

QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

class TituloPagarTributoDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The freight was issued on 02/12/2026, before the bill's due date.
        db::sqlite::functions::setClockForTests([] { return QDateTime(QDate(2026, 12, 10), QTime(10, 0)); });
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        db.exec(QStringLiteral(
            "UPDATE TARVO_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = 1 WHERE CODIGO_EMPRESA = 1"));
    }

    void TearDown() override { db::sqlite::functions::setClockForTests({}); }

    QString Sai(Modalidade& m, const QString& controle) { return RecusaAoSair(dialogs, m, controle); }

    // The modality row `id` of the demo freight 8005 in the window; acao saves or leaves it.
    void NaLinha(int id, const std::function<void(Modalidade&)>& acao)
    {
        UsaELibera(F_Titulo_Pagar, nullptr, [&](TF_Titulo_Pagar& lista) {
            lista.AbreNaChave(8005);
            modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
                d.PageControl1->setCurrentWidget(d.TabSheet4);
                ASSERT_TRUE(d.Q_Titulo_Modalidade->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), id));
                modal.On<Modalidade>(acao);
                d.DBGrid3->OnDblClick();
                d.B_Grava->Click();
            });
            lista.B_Altera->Click();
        });
        EXPECT_EQ(modal.Pending(), 0);
    }

    QString Coluna(int id, const char* expressao) const
    {
        return db
            .value(
                QStringLiteral(
                    "SELECT %1 FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = :I")
                    .arg(QLatin1String(expressao)),
                {{QStringLiteral("I"), id}})
            .toString();
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(TituloPagarTributoDemo, TheFreightsBradescoRowPaysAnEnergyBillTypedAsItsFourBlocks)
{
    NaLinha(8001, [&](Modalidade& m) {
        const modalidade::Tributo& t = m.AbaDoBanco()->tributo;
        ASSERT_EQ(t.pagina, QStringLiteral("TabContasTributosComCodigoBarras"));
        m.Controle<ui::PageControl>(QStringLiteral("pgcBradesco"))->SetActivePage(m.Pagina(t.pagina));
        db::Query& linha = *m.MainTable;
        linha.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->Value = QStringLiteral("11");
        linha.FieldByName(QStringLiteral("DESCRICAO_MODALIDADE"))->Value =
            QStringLiteral("Pagamento de Contas e Tributos com Código de Barras");

        // Read as a bar code, its damaged copies are refused and keep the row's value.
        const auto codigo = [&](const QString& texto) {
            linha.FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO"))->Value = texto;
            return Sai(m, t.codigo);
        };
        // Published specimens: a telephone bill, a water bill and a social-security slip.
        const struct
        {
            QString codigo;
            double valor;
        } especimes[] = {{QStringLiteral("84670000000109910422023123100000000000054321"), 10.99},
                         {QStringLiteral("82650000011314400081709240000000220210400001"), 1131.44},
                         {QStringLiteral("85820000001669802701163000128001867222025113"), 166.98}};
        for (const auto& e : especimes) {
            SCOPED_TRACE(e.codigo.toStdString());
            EXPECT_EQ(codigo(e.codigo), QString());
            EXPECT_DOUBLE_EQ(linha.FieldByName(QStringLiteral("VALOR"))->AsFloat(), e.valor);
            QString trocado = e.codigo;
            trocado[20] = trocado[20] == u'9' ? u'0' : QChar(trocado[20].unicode() + 1);
            EXPECT_EQ(codigo(trocado), QStringLiteral("Atenção! Dígito Verificador não confere!"));
            EXPECT_EQ(codigo(e.codigo.left(43)),
                      QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"));
            EXPECT_DOUBLE_EQ(linha.FieldByName(QStringLiteral("VALOR"))->AsFloat(), e.valor);
        }
        linha.FieldByName(QStringLiteral("VALOR"))->Value = 1200;
        QString trocado = kConta;
        trocado[30] = u'9';
        EXPECT_EQ(codigo(kConta.left(43)),
                  QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"));
        EXPECT_EQ(codigo(QStringLiteral("23793381286000000123453380090000000000000000")),
                  QStringLiteral(
                      "Atenção! Código de Barra Incorreto!\rO código de barras de contas e tributos deve "
                      "começar com 8."));
        EXPECT_EQ(codigo(trocado), QStringLiteral("Atenção! Dígito Verificador não confere!"));
        EXPECT_DOUBLE_EQ(linha.FieldByName(QStringLiteral("VALOR"))->AsFloat(), 1200);
        linha.FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO"))->Clear();

        // Typed as the four blocks: a wrong digit stops at its block, the fourth completes the code.
        // The blocks the last code filled are cleared first, or the first block typed would complete
        // a code of four blocks of two bills.
        m.Controle<ui::RadioGroup>(t.leiaute)->SetItemIndex(1);
        m.Controle<ui::SpeedButton>(t.limpaBlocos)->Click();
        for (int i = 0; i < 4; ++i) {
            const char* coluna[] = {"LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2",
                                    "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4"};
            if (i == 1) {
                QString errado = kBlocos.at(1);
                errado[11] = u'7';
                linha.FieldByName(QLatin1String(coluna[i]))->Value = errado;
                EXPECT_EQ(Sai(m, t.blocos.at(i)), QStringLiteral("Atenção! Dígito Verificardo não confere!"));
            }
            linha.FieldByName(QLatin1String(coluna[i]))->Value = kBlocos.at(i);
            EXPECT_EQ(Sai(m, t.blocos.at(i)), QString());
        }
        EXPECT_EQ(linha.FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO"))->AsString(), kConta);
        EXPECT_EQ(linha.FieldByName(QStringLiteral("DATA_VENCIMENTO_BOLETO"))->AsDateTime().date(),
                  QDate(2026, 12, 28));
        EXPECT_TRUE(m.Controle<ui::Edit>(t.vencimento)->isReadOnly());
        EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("TituloPagarTributoBradescoDemo.png"))));
        // The bank's file needs the day the bill is paid.
        dialogs.Clear();
        EXPECT_THROW(m.B_Grava->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."));
        linha.FieldByName(QStringLiteral("DATA_PAGAMENTO_BOLETO"))->Value = QDate(2026, 12, 28);
        m.B_Grava->Click();
    });
    EXPECT_EQ(Coluna(8001, "MODALIDADE_PAGAMENTO || '/' || VALOR || '/' || CODIGO_BARRA_BOLETO || '/' || "
                           "LINHA_DIGITAVEL_BOLETO || '/' || TO_CHAR(DATA_VENCIMENTO_BOLETO, 'DD/MM/YYYY')"),
              QStringLiteral("11/1200/") + kConta + QLatin1Char('/') + kBlocos.join(QString()) +
                  QStringLiteral("/28/12/2026"));
}

TEST_F(TituloPagarTributoDemo, TheFreightsItauRowTakesThePublishedPixExamplesAndRefusesTheirDamagedCopies)
{
    NaLinha(8002, [&](Modalidade& m) {
        m.Controle<ui::PageControl>(QStringLiteral("pgcItau"))
            ->SetActivePage(m.Pagina(QStringLiteral("tbPIX")));
        db::Query& linha = *m.MainTable;
        linha.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->Value = QStringLiteral("47");
        auto* qr = m.Controle<ui::DBMemo>(QStringLiteral("memoPixQrCode"));
        for (const QString& exemplo : {kPixEstatico, kPixDinamico}) {
            SCOPED_TRACE(exemplo.toStdString());
            QString trocado = exemplo;
            trocado[50] = trocado[50] == u'a' ? u'b' : u'a';
            for (const QString& danificado :
                 {trocado, exemplo.left(exemplo.size() - 1), exemplo.left(exemplo.size() - 8)}) {
                qr->SetText(danificado);
                EXPECT_EQ(Sai(m, QStringLiteral("memoPixQrCode")), kCopiaECola);
            }
            qr->SetText(exemplo + QStringLiteral("\r\n"));
            EXPECT_EQ(Sai(m, QStringLiteral("memoPixQrCode")), QString());
            EXPECT_EQ(linha.FieldByName(QStringLiteral("PIX_QRCODE"))->AsString(), exemplo);
        }
        // The key of the payee, typed as a phone.
        m.Controle<ui::RadioGroup>(QStringLiteral("cxTipoChave"))->Buttons(0)->click();
        QTest::keyClicks(m.Controle<ui::DBMemo>(QStringLiteral("memoChave")), QStringLiteral("67999887766"));
        EXPECT_EQ(Sai(m, QStringLiteral("memoChave")), QString());
        EXPECT_EQ(linha.FieldByName(QStringLiteral("CHAVE_PIX"))->AsString(),
                  QStringLiteral("+5567999887766"));
        EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("TituloPagarPixItauDemo.png"))));
        m.B_Grava->Click();
    });
    EXPECT_EQ(
        Coluna(8002, "MODALIDADE_PAGAMENTO || '/' || TIPO_CHAVE || '/' || CHAVE_PIX || '/' || PIX_QRCODE"),
        QStringLiteral("47/01/+5567999887766/") + kPixDinamico);
}
