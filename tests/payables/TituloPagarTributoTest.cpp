// The collection pages of the payment-modality window ("Contas e Tributos com Código de Barras"):
// a bill and a tax slip read on each bank's page into the row, the refusals that leave the row
// as it was, the typed blocks completing the code, which edits may be typed in and the clear
// buttons; and the PIX pages: typing a key, its checks, the Banrisul bank data and the pasted
// copy-and-paste code.
#include "AmostrasCobranca.h"
#include "ModalidadeFixture.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QRadioButton>
#include <QTest>

namespace {

const QString kEnergia = QStringLiteral("83670000001234500482026122800000000123456789");
const QStringList kBlocosEnergia{"836700000018", "234500482026", "612280000003", "001234567897"};
const QString kTributo = QStringLiteral("85800000015000003282026121512345678901234567");
const QString kSemData = QStringLiteral("82990000000500001230000000000000000000000077");
const QString kAntiga = QStringLiteral("82670000000500001232020010100000000000000077");
const QString kBoleto = QStringLiteral("00193373700000001000500940144816060680935031");

const QString kQuantidade = QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
const QString kProduto = QStringLiteral(
    "Atenção! Código de Barra Incorreto!\rO código de barras de contas e tributos deve começar com 8.");
const QString kIdentificador =
    QStringLiteral("Atenção! Código de Barra Incorreto!\rO 3º dígito do código de barras "
                   "de contas e tributos deve ser 6, 7, 8 ou 9.");
const QString kDigito = QStringLiteral("Atenção! Dígito Verificador não confere!");
const QString kDigitoBloco = QStringLiteral("Atenção! Dígito Verificardo não confere!");

const QString kCopiaECola =
    QStringLiteral("Atenção! O código Pix Copia e Cola é inválido. Por favor verifique.");

class TituloPagarTributo : public ModalidadeFixture
{
protected:
    void SetUp() override
    {
        ModalidadeFixture::SetUp();
        Titulo(80, QStringLiteral("D"), {{QStringLiteral("DATA_EMISSAO"), QDate(2026, 12, 1)}});
        Lista().AbreNaChave(80);
    }

    static const modalidade::Tributo& Pagina(const Modalidade& m) { return m.AbaDoBanco()->tributo; }

    static void BancoDaPagina(Modalidade& m, int banco)
    {
        // The banks whose codes come from the database clean a new row by its code: give it the
        // bill-and-tax one.
        if (banco == 41 || banco == 637 || banco == 756)
            Campo(m, "MODALIDADE_PAGAMENTO")->Value = QStringLiteral("11");
        Banco(m, banco);
        m.leiaute_pagfor = QStringLiteral("CNAB 240");
        m.MostraTabBanco();
        const modalidade::Aba* aba = m.AbaDoBanco();
        if (!aba->tributo.pagina.isEmpty())
            m.Controle<ui::PageControl>(aba->controlePaginas)->SetActivePage(m.Pagina(aba->tributo.pagina));
    }

    QString Sai(Modalidade& m, const QString& controle)
    {
        const QString recusa = RecusaAoSair(dialogs, m, controle);
        if (recusa.isEmpty()) {
            EXPECT_EQ(dialogs.Count(), 0);
        }
        return recusa;
    }

    QString SaiCodigo(Modalidade& m, const QString& codigo)
    {
        Campo(m, "CODIGO_BARRA_BOLETO")->Value = codigo;
        return Sai(m, Pagina(m).codigo);
    }

    static QString Linha(const Modalidade& m)
    {
        QStringList l;
        for (const char* c :
             {"CODIGO_BARRA_BOLETO", "LINHA_DIGITAVEL_BOLETO", "VALOR", "DATA_VENCIMENTO_BOLETO"})
            l << Campo(m, c)->AsString();
        return l.join(QLatin1Char('|'));
    }

    static bool SoLeitura(const Modalidade& m, const QString& nome)
    {
        return m.Controle<ui::Edit>(nome)->isReadOnly();
    }
};

} // namespace

TEST_F(TituloPagarTributo, ABillAndATaxSlipAreReadOnEveryCollectionPageIntoTheRow)
{
    // The title the tax slip of 1,500.00 pays.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET VALOR = 1500 WHERE SEQUENCIAL_TITULO_PAGAR = 80"));
    NovaModalidade(80, [&](Modalidade& m) {
        for (const modalidade::Aba& aba : modalidade::Abas()) {
            if (aba.tributo.pagina.isEmpty())
                continue;
            SCOPED_TRACE(aba.nome.toStdString());
            BancoDaPagina(m, aba.banco);
            ASSERT_EQ(&Pagina(m), &aba.tributo);
            Campo(m, "VALOR_DOCUMENTO")->Clear();
            EXPECT_EQ(SaiCodigo(m, kEnergia), QString());
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(m.Controle<ui::DBEdit>(aba.tributo.blocos.at(i))->text(), kBlocosEnergia.at(i));
            EXPECT_EQ(Campo(m, "LINHA_DIGITAVEL_BOLETO")->AsString(), kBlocosEnergia.join(QString()));
            EXPECT_DOUBLE_EQ(Campo(m, "VALOR")->AsFloat(), 123.45);
            EXPECT_EQ(Campo(m, "DATA_VENCIMENTO_BOLETO")->AsDateTime().date(), QDate(2026, 12, 28));
            EXPECT_TRUE(SoLeitura(m, aba.tributo.vencimento)) << "the code carries the date";
            EXPECT_EQ(Campo(m, "VALOR_DOCUMENTO")->IsNull(), aba.banco != 33) << "Santander only";

            EXPECT_EQ(SaiCodigo(m, kTributo), QString());
            EXPECT_DOUBLE_EQ(Campo(m, "VALOR")->AsFloat(), 1500);
            EXPECT_EQ(Campo(m, "DATA_VENCIMENTO_BOLETO")->AsDateTime().date(), QDate(2026, 12, 15));
        }
        // SICOOB, the last tab, wants the payment date of a bill.
        Campo(m, "DATA_PAGAMENTO_BOLETO")->Value = QDate(2026, 12, 15);
        m.B_Grava->Click();
    });
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT CODIGO_BARRA_BOLETO || '|' || LINHA_DIGITAVEL_BOLETO || '|' || VALOR "
                                "FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 80"))
            .toString(),
        kTributo + QStringLiteral("|858000000151000003282023612151234568789012345675|1500"));
}

TEST_F(TituloPagarTributo, ARefusedCodeKeepsItselfAndChangesNothingElse)
{
    NovaModalidade(80, [&](Modalidade& m) {
        BancoDaPagina(m, 756);
        ASSERT_EQ(SaiCodigo(m, kEnergia), QString());
        const QString antes = Linha(m);
        QString trocado = kEnergia;
        trocado[20] = trocado[20] == u'9' ? u'0' : QChar(trocado[20].unicode() + 1);
        const struct
        {
            const char* caso;
            QString codigo;
            QString recusa;
        } casos[] = {
            {"43 digits, a truncated scan", kEnergia.left(43), kQuantidade},
            {"a bank slip", kBoleto, kProduto},
            {"a letter", kEnergia.left(43) + QLatin1Char('X'), kDigito},
            {"a digit changed", trocado, kDigito},
            {"value identifier 5", kEnergia.left(2) + QLatin1Char('5') + kEnergia.mid(3), kIdentificador},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.caso);
            EXPECT_EQ(SaiCodigo(m, c.codigo), c.recusa);
            EXPECT_EQ(dialogs.Records().back().type, ui::mtError);
            EXPECT_EQ(Campo(m, "CODIGO_BARRA_BOLETO")->AsString(), c.codigo);
            EXPECT_EQ(Linha(m).section(QLatin1Char('|'), 1), antes.section(QLatin1Char('|'), 1));
        }
        Desiste(m);
    });
}

TEST_F(TituloPagarTributo, ADateBeforeTheIssueOrNoDateKeepsTheColumnAndTheDateEditOpen)
{
    NovaModalidade(80, [&](Modalidade& m) {
        BancoDaPagina(m, 237);
        const QString vencimento = Pagina(m).vencimento;
        for (const QString& codigo : {kAntiga, kSemData}) {
            SCOPED_TRACE(codigo.toStdString());
            Campo(m, "DATA_VENCIMENTO_BOLETO")->AsDateTime = QDateTime(QDate(2026, 12, 30), QTime());
            EXPECT_EQ(SaiCodigo(m, codigo), QString());
            EXPECT_DOUBLE_EQ(Campo(m, "VALOR")->AsFloat(), 50);
            EXPECT_EQ(Campo(m, "DATA_VENCIMENTO_BOLETO")->AsDateTime().date(), QDate(2026, 12, 30));
            EXPECT_FALSE(SoLeitura(m, vencimento));
            EXPECT_FALSE(m.CodBarTemVencimento(codigo));
        }
        EXPECT_TRUE(m.CodBarTemVencimento(kEnergia));
        Desiste(m);
    });
}

TEST_F(TituloPagarTributo, TheFourBlocksCompleteTheCodeAndAWrongBlockStopsThere)
{
    NovaModalidade(80, [&](Modalidade& m) {
        BancoDaPagina(m, 41);
        const modalidade::Tributo& t = Pagina(m);
        for (const QString& b : t.blocos)
            EXPECT_TRUE(SoLeitura(m, b)) << "the page opens on the bar code";
        m.Controle<ui::RadioGroup>(t.leiaute)->SetItemIndex(1);
        EXPECT_TRUE(SoLeitura(m, t.codigo));
        EXPECT_TRUE(SoLeitura(m, t.valor));
        for (const QString& b : t.blocos)
            EXPECT_FALSE(SoLeitura(m, b));
        const auto bloco = [&](int i, const QString& texto) {
            Campo(m, QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i + 1).toLatin1().constData())->Value =
                texto;
            return Sai(m, t.blocos.at(i));
        };
        // Block 2 first, a short block and a wrong digit are refused and write nothing.
        EXPECT_EQ(
            bloco(1, kBlocosEnergia.at(1)),
            QStringLiteral("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por "
                           "favor verifique."));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(m.ActiveControl(), m.Controle<QWidget>(t.codigo))
            << "Banrisul sends the focus to the bar code";
        EXPECT_EQ(bloco(0, kBlocosEnergia.at(0).left(11)),
                  QStringLiteral(
                      "Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."));
        EXPECT_EQ(dialogs.Records().back().type, ui::mtWarning);
        EXPECT_EQ(bloco(0, kBlocosEnergia.at(0)), QString());
        QString errado = kBlocosEnergia.at(2);
        errado[11] = errado[11] == u'9' ? u'0' : QChar(errado[11].unicode() + 1);
        EXPECT_EQ(bloco(2, errado), kDigitoBloco);
        EXPECT_EQ(dialogs.Records().back().type, ui::mtError);
        EXPECT_TRUE(Campo(m, "CODIGO_BARRA_BOLETO")->IsNull());
        // Three good blocks: still no code; the fourth completes it.
        EXPECT_EQ(bloco(2, kBlocosEnergia.at(2)), QString());
        EXPECT_TRUE(Campo(m, "CODIGO_BARRA_BOLETO")->IsNull());
        EXPECT_EQ(bloco(3, kBlocosEnergia.at(3)), QString());
        EXPECT_EQ(Linha(m), kEnergia + QLatin1Char('|') + kBlocosEnergia.join(QString()) +
                                QStringLiteral("|123.45|") + Campo(m, "DATA_VENCIMENTO_BOLETO")->AsString());
        EXPECT_EQ(Campo(m, "DATA_VENCIMENTO_BOLETO")->AsDateTime().date(), QDate(2026, 12, 28));

        // In bar-code mode the blocks are read-only and leaving them does nothing.
        m.Controle<ui::RadioGroup>(t.leiaute)->SetItemIndex(0);
        EXPECT_FALSE(SoLeitura(m, t.codigo));
        for (const QString& b : t.blocos)
            EXPECT_TRUE(SoLeitura(m, b));
        EXPECT_TRUE(SoLeitura(m, t.vencimento));
        EXPECT_EQ(bloco(0, QStringLiteral("1")), QString());

        // The clear buttons.
        m.Controle<ui::SpeedButton>(t.limpaBlocos)->Click();
        EXPECT_TRUE(Campo(m, "LINHA_DIGITAVEL_BOLETO")->IsNull());
        for (const QString& b : t.blocos)
            EXPECT_EQ(m.Controle<ui::DBEdit>(b)->text(), QString());
        EXPECT_EQ(Campo(m, "CODIGO_BARRA_BOLETO")->AsString(), kEnergia);
        m.Controle<ui::SpeedButton>(t.limpaCodigo)->Click();
        EXPECT_TRUE(Campo(m, "CODIGO_BARRA_BOLETO")->IsNull());
        EXPECT_EQ(m.Controle<ui::DBEdit>(t.codigo)->text(), QString());
        Desiste(m);
    });
}

TEST_F(TituloPagarTributo, KeysAreTypedAndCheckedByTheirType)
{
    NovaModalidade(80, [&](Modalidade& m) {
        BancoDaPagina(m, 341);
        auto* tipo = m.Controle<ui::RadioGroup>(QStringLiteral("cxTipoChave"));
        auto* chave = m.Controle<ui::DBMemo>(QStringLiteral("memoChave"));
        tipo->Buttons(0)->click();
        QTest::keyClicks(chave, QStringLiteral("1a+1"));
        EXPECT_EQ(chave->Text(), QStringLiteral("+5511")) << "letters and the plus sign dropped";
        QTest::keyClicks(chave, QStringLiteral("987654321000"));
        EXPECT_EQ(chave->Text(), QStringLiteral("+5511987654321")) << "14 characters at most";

        // Itaú empties the key on a type change; Bradesco keeps it.
        tipo->Buttons(1)->click();
        EXPECT_EQ(chave->Text(), QString());
        EXPECT_EQ(chave->MaxLength, 77);
        chave->SetText(QStringLiteral("financeiro.empresa.com.br"));
        EXPECT_EQ(Sai(m, QStringLiteral("memoChave")),
                  QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."));
        EXPECT_EQ(chave->Text(), QStringLiteral("financeiro.empresa.com.br")) << "not upper-cased";
        tipo->Buttons(2)->click();
        chave->SetText(QStringLiteral(" 12345678909 "));
        EXPECT_EQ(Sai(m, QStringLiteral("memoChave")), QString());
        chave->SetText(QStringLiteral("1234567890"));
        EXPECT_EQ(
            Sai(m, QStringLiteral("memoChave")),
            QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."));
        tipo->Buttons(3)->click();
        chave->SetText(QStringLiteral("123e4567-e12b-12d1-a456-426655440000"));
        EXPECT_EQ(Sai(m, QStringLiteral("memoChave")), QString());
        EXPECT_EQ(Campo(m, "CHAVE_PIX")->AsString(), QStringLiteral("123E4567-E12B-12D1-A456-426655440000"));

        BancoDaPagina(m, 237);
        auto* bradesco = m.Controle<ui::DBMemo>(QStringLiteral("DBM_chave_pix"));
        EXPECT_EQ(bradesco->Text(), QStringLiteral("123E4567-E12B-12D1-A456-426655440000"));
        m.Controle<ui::RadioGroup>(QStringLiteral("cxDBRG_tipo_chave_pix"))->Buttons(0)->click();
        EXPECT_EQ(bradesco->Text(), QStringLiteral("123E4567-E12B-12D1-A456-426655440000"))
            << "kept, though long";
        EXPECT_EQ(bradesco->MaxLength, 14);
        Desiste(m);
    });
}

TEST_F(TituloPagarTributo, BanrisulsBankDataOpenOnlyForThePayeesAccount)
{
    NovaModalidade(80, [&](Modalidade& m) {
        BancoDaPagina(m, 41);
        Campo(m, "MODALIDADE_PAGAMENTO")->Value = QStringLiteral("45");
        m.MostraCamposModalidade();
        auto* tipo = m.Controle<ui::RadioGroup>(QStringLiteral("ckb_Banrisul_tipo_chave_pix"));
        auto* busca = m.Controle<ui::SpeedButton>(QStringLiteral("btnBanrisulBancoFornecedor"));
        tipo->Buttons(4)->click();
        for (const QString& nome : modalidade::DadosBancariosPix())
            EXPECT_FALSE(SoLeitura(m, nome)) << nome.toStdString();
        EXPECT_TRUE(busca->Enabled());
        tipo->Buttons(0)->click();
        for (const QString& nome : modalidade::DadosBancariosPix()) {
            EXPECT_TRUE(SoLeitura(m, nome)) << nome.toStdString();
            EXPECT_FALSE(ui::ControlBase::Of(m.Controle<QWidget>(nome))->TabStop());
        }
        EXPECT_FALSE(busca->Enabled());
        Desiste(m);
    });
}

TEST_F(TituloPagarTributo, APastedCodeIsCheckedOnLeavingEveryQrCodeMemo)
{
    NovaModalidade(80, [&](Modalidade& m) {
        for (const auto& [banco, memo] : {std::pair{237, "DBM_pix_qrcode"}, std::pair{341, "memoPixQrCode"},
                                          std::pair{637, "edt_Sofisa_pix_qrcode"}}) {
            SCOPED_TRACE(memo);
            BancoDaPagina(m, banco);
            auto* qr = m.Controle<ui::DBMemo>(QLatin1String(memo));
            qr->SetText(kPixEstatico.left(kPixEstatico.size() - 1));
            EXPECT_EQ(Sai(m, QLatin1String(memo)), kCopiaECola);
            qr->SetText(QStringLiteral(" \r\n") + kPixEstatico + QStringLiteral("\r\n"));
            EXPECT_EQ(Sai(m, QLatin1String(memo)), QString());
            EXPECT_EQ(Campo(m, "PIX_QRCODE")->AsString(), kPixEstatico) << "trimmed, never upper-cased";
            EXPECT_NO_THROW(m.ConferePixCopiaECola());
        }
        Campo(m, "PIX_QRCODE")->Value = kPixEstatico.left(kPixEstatico.size() - 4) + QStringLiteral("1D3E");
        dialogs.Clear();
        EXPECT_THROW(m.ConferePixCopiaECola(), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{kCopiaECola});
        Desiste(m);
    });
}

TEST_F(TituloPagarTributo, SavingAPixRowChecksItsKeyFirst)
{
    NovaModalidade(80, [&](Modalidade& m) {
        BancoDaPagina(m, 237);
        Campo(m, "MODALIDADE_PAGAMENTO")->Value = QStringLiteral("45");
        m.Controle<ui::RadioGroup>(QStringLiteral("cxDBRG_tipo_chave_pix"))->Buttons(1)->click();
        m.Controle<ui::DBMemo>(QStringLiteral("DBM_chave_pix"))
            ->SetText(QStringLiteral("financeiro.empresa.com.br"));
        dialogs.Clear();
        EXPECT_THROW(m.B_Grava->Click(), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral(
                                       "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.")});
        EXPECT_EQ(Modalidades(80), 0);
        m.Controle<ui::DBMemo>(QStringLiteral("DBM_chave_pix"))
            ->SetText(QStringLiteral("financeiro@empresa.com.br"));
        m.B_Grava->Click();
    });
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT TIPO_CHAVE || '/' || CHAVE_PIX FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE "
                           "WHERE SEQUENCIAL_TITULO_PAGAR = 80"))
                  .toString(),
              QStringLiteral("02/FINANCEIRO@EMPRESA.COM.BR"));
}
