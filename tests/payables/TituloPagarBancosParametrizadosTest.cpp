// The tabs of the banks whose launch forms come from the database (Banrisul, Safra, Sofisa,
// SICOOB): the page and clearing house each code gives, the cleaning of a new row as its code
// changes, a stored row left as it was, the supplier's PIX key and the clearing-house click.
#include "Digita.h"
#include "ModalidadeFixture.h"

#include "platform/ui/DbControls.h"

#include <QRadioButton>

namespace {

class TituloPagarBancosParametrizados : public ModalidadeFixture
{
protected:
    void SetUp() override
    {
        ModalidadeFixture::SetUp();
        Titulo(88, QStringLiteral("D"));
    }

    // The launch form chosen, as the tab's list does.
    static void Forma(Modalidade& m, const char* codigo)
    {
        Campo(m, "MODALIDADE_PAGAMENTO")->Value = QLatin1String(codigo);
        m.MostraCamposModalidade();
    }

    // The inner pages shown on the bank's tab; empty when its page control is hidden.
    static QStringList Paginas(const Modalidade& m)
    {
        QStringList visiveis;
        const modalidade::Aba* aba = m.AbaDoBanco();
        if (!aba || !m.Controle<ui::PageControl>(aba->controlePaginas)->isVisibleTo(const_cast<Modalidade*>(&m)))
            return visiveis;
        for (const modalidade::Pagina& p : aba->paginas)
            if (m.Pagina(p.nome)->TabVisible())
                visiveis << p.nome;
        return visiveis;
    }

    static bool Habilitado(const Modalidade& m, const char* nome)
    {
        return ui::ControlBase::Of(m.Controle<QWidget>(QLatin1String(nome)))->Enabled();
    }

    // A stored row of title 88 on a paying bank.
    void Guardada(int id, int banco, const char* codigo, QVariantMap colunas = {})
    {
        colunas.insert(QStringLiteral("CODIGO_BANCO_MODALIDADE"), banco);
        colunas.insert(QStringLiteral("MODALIDADE_PAGAMENTO"), QLatin1String(codigo));
        ModalidadeFixture::Guardada(88, id, colunas);
    }

    void Modifica(int id, const AcaoModalidade& acao) { ModalidadeFixture::Modifica(88, id, acao); }
};

TEST_F(TituloPagarBancosParametrizados, EachCodeShowsItsPageAndFixesOrOpensTheClearingHouseOfANewRow)
{
    const struct
    {
        int banco;
        const char* codigo;
        const char* pagina; // "" none
        const char* camara; // the clearing-house group, "" not looked at
        bool aberta;
        const char* compensacao;
    } casos[] = {
        {41, "41", "tabBanrisulContaCorrente", "rgpBanrisulCamaraCompensacao", false, "018"},
        {41, "01", "tabBanrisulContaCorrente", "rgpBanrisulCamaraCompensacao", true, ""},
        {41, "45", "tabBanrisulContaCorrente", "rgpBanrisulCamaraCompensacao", false, "009"},
        {41, "31", "tabBanrisulTT", "", false, ""},
        {41, "11", "tabBanrisulContasTributosComCodigoBarras", "", false, ""},
        {422, "TED", "tabSafraContaCorrente", "rgpSafraCamaraCompensacao", false, "02"},
        {422, "CC", "tabSafraContaCorrente", "rgpSafraCamaraCompensacao", false, "03"},
        {422, "COB", "tabSafraTitulo", "", false, ""},
        {637, "03", "tabSofisaContaCorrente", "rgpSofisaCamaraCompensacao", false, "700"},
        {637, "20", "tabSofisaTributo", "", false, ""},
        {637, "47", "tabSofisaPIX", "", false, ""},
        {756, "43", "TbSCreditoCCSicoob", "cxDBRadioGroup28", false, "018"},
        {756, "05", "TbSCreditoCCSicoob", "cxDBRadioGroup28", true, ""},
        {756, "20", "", "", false, ""},
        {756, "16", "TbSTributoSicoob", "", false, ""},
    };
    NovaModalidade(88, [&](Modalidade& m) {
        for (const auto& c : casos) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.banco).arg(QLatin1String(c.codigo)).toStdString());
            if (Campo(m, "CODIGO_BANCO_MODALIDADE")->AsInteger() != c.banco)
                Banco(m, c.banco);
            Forma(m, c.codigo);
            EXPECT_EQ(Paginas(m), *c.pagina ? QStringList{QLatin1String(c.pagina)} : QStringList());
            if (*c.camara) {
                EXPECT_EQ(Habilitado(m, c.camara), c.aberta);
            }
            EXPECT_EQ(Campo(m, "CODIGO_COMPENSACAO")->AsString(), QLatin1String(c.compensacao));
        }
        Desiste(m);
    });
}

TEST_F(TituloPagarBancosParametrizados, SafrasChequeHidesTheClearingHouseAndItsSlipsAreCollectionsOfOtherDocuments)
{
    NovaModalidade(88, [&](Modalidade& m) {
        Banco(m, 422);
        Forma(m, "CHQ");
        EXPECT_FALSE(m.Controle<QWidget>(QStringLiteral("pnlSafraCamaraCompensacao"))->isVisibleTo(&m));
        EXPECT_EQ(m.Pagina(QStringLiteral("tabSafraContaCorrente"))->Caption(), QStringLiteral("Cheque Administrativo"));
        Forma(m, "DOC");
        EXPECT_TRUE(m.Controle<QWidget>(QStringLiteral("pnlSafraCamaraCompensacao"))->isVisibleTo(&m));
        EXPECT_EQ(m.Pagina(QStringLiteral("tabSafraContaCorrente"))->Caption(),
                  QStringLiteral("DOC / TED / Crédito em Conta"));
        EXPECT_EQ(Campo(m, "CODIGO_COMPENSACAO")->AsString(), QStringLiteral("01"));
        Forma(m, "CAB");
        EXPECT_EQ(m.Pagina(QStringLiteral("tabSafraTitulo"))->Caption(), QStringLiteral("Liquidação de cobrança"));
        EXPECT_TRUE(Campo(m, "CODIGO_COMPENSACAO")->IsNull());
        EXPECT_EQ(Campo(m, "TIPO_DOCUMENTO")->AsString() + "/" + Campo(m, "INDICATIVO_FORMA_PAGAMENTO")->AsString(),
                  QStringLiteral("OUT/01"));
        // The collection page's own groups show them: "Outros", "Inclusão".
        EXPECT_EQ(m.Controle<ui::RadioGroup>(QStringLiteral("rgSafraTipoDocumentoTT"))->ItemIndex(), 5);
        EXPECT_EQ(m.Controle<ui::RadioGroup>(QStringLiteral("rgSafraCodigoOcorrenciaTT"))->ItemIndex(), 0);
        Desiste(m);
    });
}

TEST_F(TituloPagarBancosParametrizados, ANewRowDropsTheSlipForATransferAndTheTransferForATax)
{
    NovaModalidade(88, [&](Modalidade& m) {
        Banco(m, 41);
        Forma(m, "31");
        EXPECT_EQ(Campo(m, "FINALIDADE_DOC")->AsString(), QStringLiteral("3"));
        Campo(m, "CODIGO_BARRA_BOLETO")->Value = QStringLiteral("03399000000000000000000000000000000000000000");
        Campo(m, "LINHA_DIGITAVEL_BLOCO1")->Value = QStringLiteral("0339900000");
        Campo(m, "DATA_VENCIMENTO_BOLETO")->Value = QDate(2026, 12, 20);
        Campo(m, "ID_TIPO_CODBAR")->Value = 5;
        Forma(m, "03");
        for (const char* limpa : {"CODIGO_BARRA_BOLETO", "LINHA_DIGITAVEL_BLOCO1", "DATA_VENCIMENTO_BOLETO", "ID_TIPO_CODBAR"})
            EXPECT_TRUE(Campo(m, limpa)->IsNull()) << limpa;
        EXPECT_EQ(Campo(m, "CODIGO_COMPENSACAO")->AsString(), QStringLiteral("700"));
        EXPECT_EQ(Campo(m, "FINALIDADE_TED")->AsString() + "/" + Campo(m, "COMP_TIPO_SERVICO")->AsString() + "/" +
                      Campo(m, "INDICATIVO_FORMA_PAGAMENTO")->AsString(),
                  QStringLiteral("5/01/01"));
        // After a transfer code the bar-code type is not the slip's any more: it stays.
        Campo(m, "ID_TIPO_CODBAR")->Value = 7;
        Forma(m, "41");
        EXPECT_EQ(Campo(m, "CODIGO_COMPENSACAO")->AsString(), QStringLiteral("018"));
        EXPECT_EQ(Campo(m, "ID_TIPO_CODBAR")->AsInteger(), 7);
        EXPECT_EQ(Campo(m, "TIPO_PESSOA_FAVORECIDO")->AsString(), QStringLiteral("F"));

        // On Sofisa "20" is a tax, not a slip.
        Banco(m, 637);
        Forma(m, "20");
        EXPECT_TRUE(Campo(m, "CODIGO_COMPENSACAO")->IsNull());
        EXPECT_TRUE(Campo(m, "FINALIDADE_TED")->IsNull());
        EXPECT_EQ(Campo(m, "FINALIDADE_DOC")->AsString(), QStringLiteral("3"));
        EXPECT_EQ(Paginas(m), QStringList{QStringLiteral("tabSofisaTributo")});
        Desiste(m);
    });
}

TEST_F(TituloPagarBancosParametrizados, ABanrisulPixRowTakesTheSuppliersKeyAndKeepsBankDataChosenAfterwards)
{
    db.exec(QStringLiteral("UPDATE TARVO_MAT.FORNECEDOR SET TIPO_CHAVE = '02', CHAVE_PIX = 'pix@pantanal.com.br' "
                           "WHERE CODIGO_FORNECEDOR = 501"));
    NovaModalidade(88, [&](Modalidade& m) {
        Banco(m, 41);
        Forma(m, "45");
        EXPECT_EQ(Campo(m, "TIPO_CHAVE")->AsString() + "/" + Campo(m, "CHAVE_PIX")->AsString(),
                  QStringLiteral("02/pix@pantanal.com.br"));
        EXPECT_TRUE(Habilitado(m, "ckb_Banrisul_tipo_chave_pix"));
        m.Controle<ui::RadioGroup>(QStringLiteral("ckb_Banrisul_tipo_chave_pix"))->Buttons(4)->click();
        Campo(m, "CODIGO_BANCO_FORNECEDOR")->Value = 1;
        Campo(m, "CONTA_CORRENTE_FORNECEDOR")->Value = QStringLiteral("12345");
        // Deciding again for the same code cleans nothing.
        m.MostraCamposModalidade();
        EXPECT_EQ(Campo(m, "CONTA_CORRENTE_FORNECEDOR")->AsString(), QStringLiteral("12345"));
        EXPECT_EQ(Campo(m, "TIPO_CHAVE")->AsString(), QStringLiteral("05"));
        Desiste(m);
    });
}

TEST_F(TituloPagarBancosParametrizados, AStoredRowChangingItsCodeKeepsItsColumns)
{
    Guardada(881, 41, "31",
             {{QStringLiteral("CODIGO_BARRA_BOLETO"), QStringLiteral("03399000000000000000000000000000000000000000")},
              {QStringLiteral("ID_TIPO_CODBAR"), 5},
              {QStringLiteral("FINALIDADE_DOC"), QStringLiteral("3")}});
    Modifica(881, [&](Modalidade& m) {
        Forma(m, "01");
        EXPECT_EQ(Campo(m, "CODIGO_BARRA_BOLETO")->AsString(), QStringLiteral("03399000000000000000000000000000000000000000"));
        EXPECT_EQ(Campo(m, "ID_TIPO_CODBAR")->AsInteger(), 5);
        EXPECT_EQ(Campo(m, "FINALIDADE_DOC")->AsString(), QStringLiteral("3"));
        EXPECT_TRUE(Campo(m, "FINALIDADE_TED")->IsNull());
        Desiste(m);
    });
    // Sofisa's DOC on a stored row gets its clearing house from the page.
    Guardada(882, 637, "01", {{QStringLiteral("FINALIDADE_DOC"), QStringLiteral("20")}});
    Modifica(882, [&](Modalidade& m) {
        Forma(m, "03");
        EXPECT_EQ(Campo(m, "CODIGO_COMPENSACAO")->AsString(), QStringLiteral("700"));
        EXPECT_EQ(Campo(m, "FINALIDADE_DOC")->AsString(), QStringLiteral("20"));
        Desiste(m);
    });
}

TEST_F(TituloPagarBancosParametrizados, ATransfersServiceListsAreThePayingBanksAndShowTheNewRowsDefaults)
{
    NovaModalidade(88, [&](Modalidade& m) {
        for (const auto& [banco, s] : {std::pair{41, "Banrisul"}, {637, "Sofisa"}, {756, "Sicoob"}}) {
            SCOPED_TRACE(s);
            Banco(m, banco);
            Forma(m, "41");
            const auto lista = [&](const char* nome) {
                return m.Controle<ui::DBLookupComboBox>(QLatin1String(nome) + QLatin1String(s));
            };
            EXPECT_EQ(lista("cmbTipoServico")->currentText(), QStringLiteral("Pagamento de Fornecedores"));
            EXPECT_EQ(lista("cmbComplementoTipoServico")->currentText(), QStringLiteral("Crédito em Conta"));
            EXPECT_EQ(lista("cmbFinalidadeTed")->currentText(), QStringLiteral("Pagamento a Fornecedores"));
            // A purpose chosen from the list is the row's.
            Escolhe(*lista("cmbFinalidadeTed"), QStringLiteral("Pagamento de Salários"));
            EXPECT_EQ(Campo(m, "FINALIDADE_TED")->AsString(), QStringLiteral("7"));
        }
        EXPECT_EQ(m.Controle<ui::RadioGroup>(QStringLiteral("rgpIndicativoFormaPagamentoSicoob"))->ItemIndex(), 0);
        Desiste(m);
    });
}

TEST_F(TituloPagarBancosParametrizados, TheFgtsBoxOfEachBillPageMarksTheBillAndOpensItsFgtsFields)
{
    const struct
    {
        int banco;
        const char* caixa;
        const char* painel;
    } casos[] = {{41, "cxDBCheckBox2", "pnlDadosFgtsBanrisulCtaTri"},
                 {637, "cxDBCheckBox1", "pnlDadosFgtsSofisaCtaTri"},
                 {756, "CkBPgtoFGTSSicoob", "pnlDadosFgtsSicoobCtaTri"}};
    const auto aberto = [](Modalidade& m, const char* painel) {
        return m.Controle<QWidget>(QLatin1String(painel))->isVisibleTo(&m);
    };
    NovaModalidade(88, [&](Modalidade& m) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.banco);
            Banco(m, c.banco);
            Forma(m, "11");
            ASSERT_EQ(Paginas(m), QStringList{m.AbaDoBanco()->tributo.pagina});
            EXPECT_FALSE(aberto(m, c.painel));
            Campo(m, "TIPO_CONTRIBUINTE")->Value = QStringLiteral("1");
            Marca(m, c.caixa, true);
            EXPECT_EQ(Campo(m, "PAGAMENTO_FGTS")->AsInteger(), 1);
            EXPECT_EQ(Campo(m, "TIPO_CONTRIBUINTE")->AsString(), QStringLiteral("2"));
            EXPECT_TRUE(aberto(m, c.painel)) << "the decision ran again";
            Marca(m, c.caixa, false);
            EXPECT_EQ(Campo(m, "PAGAMENTO_FGTS")->AsString(), QStringLiteral("0"));
            EXPECT_FALSE(aberto(m, c.painel));
        }
        Desiste(m);
    });
    // A stored bill keeps its taxpayer when it becomes an FGTS payment, and shows its fields again.
    Guardada(883, 756, "11", {{QStringLiteral("TIPO_CONTRIBUINTE"), QStringLiteral("1")}});
    Modifica(883, [&](Modalidade& m) {
        Marca(m, "CkBPgtoFGTSSicoob", true);
        EXPECT_EQ(Campo(m, "TIPO_CONTRIBUINTE")->AsString(), QStringLiteral("1"));
        EXPECT_TRUE(aberto(m, "pnlDadosFgtsSicoobCtaTri"));
        Desiste(m);
    });
}

TEST_F(TituloPagarBancosParametrizados, SofisasPixPageOpensTheKeyForATransferAndOnlyTheCodeForAQrCode)
{
    NovaModalidade(88, [&](Modalidade& m) {
        Banco(m, 637);
        const struct
        {
            const char* codigo;
            bool chave;
        } casos[] = {{"45", true}, {"47", false}};
        for (const auto& c : casos) {
            SCOPED_TRACE(c.codigo);
            Campo(m, "FINALIDADE_DOC")->Value = QStringLiteral("20");
            Forma(m, c.codigo);
            EXPECT_EQ(Paginas(m), QStringList{QStringLiteral("tabSofisaPIX")});
            EXPECT_EQ(Habilitado(m, "ckb_Sofisa_tipo_chave_pix"), c.chave);
            EXPECT_EQ(Habilitado(m, "edt_Sofisa_chave_pix"), c.chave);
            EXPECT_EQ(Habilitado(m, "edt_Sofisa_pix_qrcode"), !c.chave);
            EXPECT_EQ(Campo(m, "FINALIDADE_DOC")->AsString(), QStringLiteral("01"));
            auto* finalidade = m.Controle<ui::RadioGroup>(QStringLiteral("ckb_sofisa_tipo_do_pagamento"));
            EXPECT_EQ(finalidade->ItemIndex(), 0);
            EXPECT_EQ(finalidade->Buttons(0)->text(), QStringLiteral(" Crédito em Conta"));
        }
        Desiste(m);
    });
}

TEST_F(TituloPagarBancosParametrizados, PixAsClearingHouseIsOnlyForThePixLaunchForm)
{
    NovaModalidade(88, [&](Modalidade& m) {
        Banco(m, 41);
        Forma(m, "01");
        Campo(m, "CHAVE_PIX")->Value = QStringLiteral("left over");
        dialogs.Clear();
        m.Controle<ui::RadioGroup>(QStringLiteral("rgpBanrisulCamaraCompensacao"))->Buttons(2)->click();
        ASSERT_EQ(dialogs.Count(), 1);
        EXPECT_EQ(dialogs.Records().first().caption, QStringLiteral(".:: Opção Não Disponível ::."));
        EXPECT_EQ(dialogs.Records().first().text,
                  QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""));
        EXPECT_TRUE(Campo(m, "CHAVE_PIX")->IsNull());
        Desiste(m);
    });
}

} // namespace
