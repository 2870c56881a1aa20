// The launch-form lists of the payment-modality window: each choice storing its code and caption,
// the defaults of a new row against a saved one, the fields a form writes, clears or empties, the
// INSS code's order, the PIX defaults, Santander's box and observation warning, and a stored
// caption with its trailing tab selected again on reopening.
#include "ModalidadeFixture.h"

#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Campos.h"

#include <QTest>
#include <utility>

namespace {

using TituloPagarFormasLancamento = ModalidadeFixture;
using Colunas = std::vector<std::pair<const char*, QVariant>>;

// Some captions end in a tab. The list is searched by exact text and the caption is stored as it
// stands, so the cases must spell the tab out.
const QString kTab = QStringLiteral("\t");

// The user picks the caption from the bank's list.
void Escolhe(Modalidade& m, const QString& legenda)
{
    // The list depends on both the bank code and the layout held by the window, so these must be
    // in place before a caption is picked; Roda sees to that.
    const modalidade::ListaForma* lista = modalidade::ListaDoBanco(
        m.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->AsInteger, m.leiaute_pagfor);
    ASSERT_TRUE(lista);
    auto* combo = m.Controle<ui::DBComboBox>(lista->combo);
    const int i = combo->findText(legenda);
    // A caption missing from the list ends this helper alone; Roda carries on and its own
    // expectations report the rest.
    ASSERT_GE(i, 0) << legenda.toStdString();
    combo->setCurrentIndex(i);
    // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the signal
    // is sent by hand to make the window react.
    Q_EMIT combo->activated(i);
}

// A null expectation means cleared; any other is compared as text.
void ConfereColunas(Modalidade& m, const Colunas& colunas)
{
    for (const auto& [coluna, valor] : colunas) {
        db::Field* f = m.MainTable->FieldByName(QLatin1String(coluna));
        // An empty text is not a null QVariant: an expectation of "" goes to the text comparison
        // below, while a default QVariant asks for a null field. Numbers are compared by their
        // text, so 0 is written "0".
        if (valor.isNull()) {
            EXPECT_TRUE(f->IsNull()) << coluna << " = " << f->AsString().toStdString();
        } else {
            EXPECT_EQ(f->AsString(), valor.toString()) << coluna;
        }
    }
}

// One choice from a launch-form list: the bank and layout to be in, the columns to set beforehand,
// and the code and columns expected afterwards. Columns left out of `depois` are not checked.
struct Caso
{
    int banco;
    const char* leiaute;
    QString legenda;
    Colunas antes;
    // A bare pointer, so the text must outlive the call to Roda; literals do.
    const char* codigo;
    Colunas depois;
};

// Cases run on whatever row the window holds and do not reset it. A column keeps what the previous
// case left there unless `antes` or the chosen form changes it, so the order of the cases is part
// of the test.
void Roda(Modalidade& m, TestDb& db, const Caso& c)
{
    SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(c.banco).arg(c.legenda).toStdString());
    // Bank 237 is the one tested under two layouts, CNAB 240 and PAGFOR, so its stored layout is
    // rewritten for each case. In a case for another bank this touches row 237 alone, and the next
    // 237 case writes it again.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.BANCO SET LEIAUTE_PAGFOR = :L WHERE CODIGO_BANCO = 237"),
            {{QStringLiteral("L"), QString::fromLatin1(c.leiaute)}});
    // The bank is entered again just when it or the layout differs. Two cases in a row for the
    // same bank therefore share the columns as they stand, which the Santander test needs for its
    // second choice.
    if (m.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->AsInteger != c.banco ||
        m.leiaute_pagfor != QLatin1String(c.leiaute)) {
        m.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->Value = c.banco;
        // Setting the field from code does not count as leaving it, so the exit handler is called
        // directly to take up the bank and its layout.
        m.DBEdit2Exit();
    }
    // Set after the bank step, so that nothing done on leaving the bank field can overwrite them,
    // and before the choice, which is what should react to them.
    for (const auto& [coluna, valor] : c.antes)
        m.MainTable->FieldByName(QLatin1String(coluna))->Value = valor;
    Escolhe(m, c.legenda);
    EXPECT_EQ(m.MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->AsString(), QLatin1String(c.codigo));
    EXPECT_EQ(m.MainTable->FieldByName(QStringLiteral("DESCRICAO_MODALIDADE"))->AsString(), c.legenda);
    ConfereColunas(m, c.depois);
}

} // namespace

TEST_F(TituloPagarFormasLancamento, ANewRowTakesEachFormsCodeDefaultsAndWrites)
{
    // The supplier gets its account and PIX key before the window opens. The PIX cases then expect
    // this key and type '02' to be copied where the row has none, and a typed key such as
    // '+5567999990000' to stay.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.FORNECEDOR SET CODIGO_BANCO = 341, CODIGO_AGENCIA = '0445', "
                           "CONTA_CORRENTE_FORNECEDOR = '45990', DIGITO_CONTA_CORRENTE = '8', TIPO_CHAVE = '02', "
                           "CHAVE_PIX = 'pagamentos@pantanal.com.br' WHERE CODIGO_FORNECEDOR = 501"));
    Titulo(140, QStringLiteral("D"));
    const QVariant nulo;
    // The same code can bring other defaults at another bank: form 18 gives FINALIDADE_DOC 98 at
    // bank 1 and 22 at bank 356. At 356, form 11 depends on the row as well, giving 98 with
    // PAGAMENTO_FGTS 0 and 22 with 1. Cleared columns are expected as null, but the payee emptied
    // by the tax forms of 356 as an empty text.
    const Caso casos[] = {
        {237, "CNAB 240", "Tributo - IPVA" + kTab, {}, "25",
         {{"TIPO_CONTRIBUINTE", "2"}, {"FINALIDADE_DOC", "01"}}},
        {237, "CNAB 240", "Pix Transferência", {{"CHAVE_PIX", nulo}, {"TIPO_CHAVE", nulo}, {"PIX_QRCODE", "000201"}},
         "45",
         {{"CHAVE_PIX", "pagamentos@pantanal.com.br"}, {"TIPO_CHAVE", "02"}, {"PIX_QRCODE", nulo},
          {"CODIGO_BANCO_FORNECEDOR", nulo}, {"CONTA_CORRENTE_FORNECEDOR", nulo}}},
        {1, "CNAB 240", "Crédito em Conta Corrente", {{"TIPO_CONTRIBUINTE", 1}, {"ID_CONTRIBUINTE", "123"}}, "01",
         {{"CODIGO_BANCO_FORNECEDOR", "1"}, {"BANCO_CREDITO", "Banco do Brasil"}, {"TIPO_CONTRIBUINTE", nulo},
          {"ID_CONTRIBUINTE", nulo}, {"FINALIDADE_DOC", "20"}}},
        {1, "CNAB 240", "Cartão Salário", {}, "04", {{"FINALIDADE_DOC", "30"}}},
        {1, "CNAB 240", "OP à disposição", {{"CODIGO_AGENCIA_FORNECEDOR", "0445"}}, "10",
         {{"CODIGO_BANCO_FORNECEDOR", nulo}, {"BANCO_CREDITO", nulo}, {"CODIGO_AGENCIA_FORNECEDOR", nulo}}},
        {1, "CNAB 240", "Tributo - DARF Simples", {}, "18",
         {{"FINALIDADE_DOC", "98"}, {"CODIGO_RECEITA_TRIBUTO", "6106"}, {"VALOR_RECEITA_BRUTA_ACUMULADA", "0"}}},
        // Banco Real: the tax forms carry no payee; a transfer keeps it.
        {356, "CNAB 240", "Tributo - DARF Simples",
         {{"RAZAO_SOCIAL_FAVORECIDO", "Transportes Pantanal Ltda"}, {"VALOR_RECEITA_BRUTA_ACUMULADA", 10}}, "18",
         {{"CODIGO_RECEITA_TRIBUTO", "6106"}, {"VALOR_RECEITA_BRUTA_ACUMULADA", "0"}, {"FINALIDADE_DOC", "22"},
          {"RAZAO_SOCIAL_FAVORECIDO", ""}, {"TIPO_PESSOA_FAVORECIDO", ""}, {"TIPO_CONTRIBUINTE", "2"}}},
        {356, "CNAB 240", "Tributo - DPVAT SP", {{"RAZAO_SOCIAL_FAVORECIDO", "Detran"}}, "27",
         {{"NUMERO_PARCELA_NOTIFICACAO", "5"}, {"RAZAO_SOCIAL_FAVORECIDO", ""}}},
        {356, "CNAB 240", "TED - Outra Titularidade",
         {{"RAZAO_SOCIAL_FAVORECIDO", "Transportes Pantanal Ltda"}, {"TIPO_PESSOA_FAVORECIDO", "J"}}, "41",
         {{"RAZAO_SOCIAL_FAVORECIDO", "Transportes Pantanal Ltda"}, {"TIPO_PESSOA_FAVORECIDO", "J"}}},
        {356, "CNAB 240", "Pagamento de Contas e Tributos com Código de Barras", {{"PAGAMENTO_FGTS", 0}}, "11",
         {{"FINALIDADE_DOC", "98"}}},
        {356, "CNAB 240", "Pagamento de Contas e Tributos com Código de Barras", {{"PAGAMENTO_FGTS", 1}}, "11",
         {{"FINALIDADE_DOC", "22"}}},
        // Unibanco and Citibank.
        {409, "CNAB 240", "Crédito em Conta Corrente do Unibanco", {}, "02",
         {{"CODIGO_BANCO_FORNECEDOR", "409"}, {"BANCO_CREDITO", "Unibanco"}, {"FINALIDADE_DOC", "2"},
          {"CODIGO_COMPENSACAO", "5"}}},
        {409, "CNAB 240", "Tributo - GPS (Guia da Previdência Social)", {}, "07",
         {{"TIPO_CONTRIBUINTE", "1"}, {"FINALIDADE_DOC", "6"}}},
        {745, "CITIBANK", "Cheque administrativo", {{"CODIGO_FILIAL", "010"}, {"CODIGO_COMPENSACAO", "700"}}, "073",
         {{"CODIGO_FILIAL", "010"}, {"CODIGO_COMPENSACAO", nulo}, {"FINALIDADE_DOC", nulo}}},
        {745, "CITIBANK", "DOC COMPE", {}, "071", {{"CODIGO_FILIAL", nulo}}},
        // Itaú's PIX takes the supplier's key only where none was typed.
        {341, "SISPAG", "PIX TRANSFERÊNCIA", {{"CHAVE_PIX", "+5567999990000"}, {"TIPO_CHAVE", "01"}}, "45",
         {{"CHAVE_PIX", "+5567999990000"}, {"TIPO_CHAVE", "01"}, {"FINALIDADE_DOC", "20"}}},
        {341, "SISPAG", "PIX TRANSFERÊNCIA", {{"CHAVE_PIX", nulo}, {"TIPO_CHAVE", nulo}}, "45",
         {{"CHAVE_PIX", "pagamentos@pantanal.com.br"}, {"TIPO_CHAVE", "02"}}},
        {341, "SISPAG", "PIX QR-CODE", {{"CHAVE_PIX", "x"}, {"CODIGO_BANCO_FORNECEDOR", 341}}, "47",
         {{"CHAVE_PIX", nulo}, {"TIPO_CHAVE", nulo}, {"CODIGO_BANCO_FORNECEDOR", nulo}, {"FINALIDADE_DOC", "20"}}},
        {341, "SISPAG", "CHEQUE PAGAMENTO/ADMINISTRATIVO", {{"CONTA_CORRENTE_FORNECEDOR", "45990"}}, "02",
         {{"CONTA_CORRENTE_FORNECEDOR", nulo}}},
    };
    NovaModalidade(140, [&](Modalidade& m) {
        // One unsaved row goes through the whole table, and some cases build on the one before.
        // Form 073 of bank 745 keeps the branch '010'; form 071 follows with nothing set
        // beforehand and must clear that same '010'.
        for (const Caso& c : casos)
            Roda(m, db, c);
        Desiste(m);
    });
}

TEST_F(TituloPagarFormasLancamento, ASavedRowKeepsItsStoredDefaults)
{
    Titulo(141, QStringLiteral("D"));
    // The line's id, 1411, is what the UPDATE below uses to find it.
    Linha(1411, 141, 100);
    // The values differ on purpose from what a new row gets for the same form, 6106, 0 and 22, so
    // a default written over 0190, 25 or 20 would show.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 356, "
                           "CODIGO_RECEITA_TRIBUTO = '0190', VALOR_RECEITA_BRUTA_ACUMULADA = 25, FINALIDADE_DOC = '20', "
                           "TIPO_PESSOA_FAVORECIDO = 'J' WHERE ID_TITULO_PAGAR_MODALIDADE = 1411"));
    Edita(141, [&](TF_Titulo_Pagar_Detalhe& d) {
        modal.On<Modalidade>([&](Modalidade& m) {
            Roda(m, db,
                 {356, "CNAB 240", "Tributo - DARF Simples", {}, "18",
                  {{"CODIGO_RECEITA_TRIBUTO", "0190"}, {"VALOR_RECEITA_BRUTA_ACUMULADA", "25"}, {"FINALIDADE_DOC", "20"}}});
            // Keeping stored values is a matter of the form: this one writes its purpose on a
            // saved row too, turning the 20 left by the previous choice into 22.
            Roda(m, db, {356, "CNAB 240", "Tributo - Licenciamento SP", {}, "26", {{"FINALIDADE_DOC", "22"}}});
            Desiste(m);
        });
        // The click opens the modality window, so its handler has to be queued beforehand.
        d.SpeedButton2->Click();
    });
}

TEST_F(TituloPagarFormasLancamento, OnlyItausAndBradescosDarfNormalKeepTheInssCode)
{
    Titulo(142, QStringLiteral("D"));
    NovaModalidade(142, [&](Modalidade& m) {
        // The captions and codes come from the window's own lists, so a form added there is
        // covered without a change here. The test therefore checks the INSS rule and not whether
        // the codes themselves are right.
        for (const auto& [banco, leiaute] : {std::pair{341, "SISPAG"}, std::pair{237, "CNAB 240"}})
            for (const modalidade::ItemForma& item : modalidade::ListaDoBanco(banco, QLatin1String(leiaute))->itens) {
                // Form 16 must still hold 2100 afterwards; for another code the default QVariant
                // makes ConfereColunas expect null.
                const QVariant inss = item.codigo == QLatin1String("16") ? QVariant(QStringLiteral("2100")) : QVariant();
                // The INSS code is set again for each form because the one before has usually
                // cleared it. The case is built inside the call because qPrintable's text lasts
                // just until the end of this statement.
                Roda(m, db,
                     {banco, leiaute, item.legenda, {{"CODIGO_PARAMETRO_PAG_INSS", 2100}, {"ID_PARAMETRO_PAGAMENTO_INSS", 7}},
                      qPrintable(item.codigo), {{"CODIGO_PARAMETRO_PAG_INSS", inss}}});
            }
        // Elsewhere the code goes before the form.
        Roda(m, db,
             {1, "CNAB 240", "Tributo - DARF Normal", {{"CODIGO_PARAMETRO_PAG_INSS", 2100}}, "16",
              {{"CODIGO_PARAMETRO_PAG_INSS", QVariant()}}});
        Desiste(m);
    });
}

TEST_F(TituloPagarFormasLancamento, ItausCreditTabGoesForBothPixFormsAndComesBackForTheOthers)
{
    Titulo(143, QStringLiteral("D"));
    NovaModalidade(143, [&](Modalidade& m) {
        // Looks the page up again at each use, so it reports the state after the latest choice.
        const auto credito = [&] { return m.Pagina(QStringLiteral("TabCreditoCCItau"))->TabVisible(); };
        // PIX and other forms alternate, so that each tab has to change in both directions instead
        // of merely keeping its first state.
        Roda(m, db, {341, "SISPAG", "PIX TRANSFERÊNCIA", {}, "45", {}});
        EXPECT_FALSE(credito());
        // Hiding the credit tab is not enough: the PIX page must also be the one in front.
        EXPECT_EQ(m.Controle<ui::PageControl>(QStringLiteral("pgcItau"))->ActivePage()->Name(), QStringLiteral("tbPIX"));
        Roda(m, db, {341, "SISPAG", "DARF NORMAL", {}, "16", {}});
        EXPECT_FALSE(m.Pagina(QStringLiteral("tbPIX"))->TabVisible());
        Roda(m, db, {341, "SISPAG", "PIX QR-CODE", {}, "47", {}});
        EXPECT_FALSE(credito());
        Roda(m, db, {341, "SISPAG", "CRÉDITO EM CONTA CORRENTE NO ITAÚ", {}, "01", {}});
        EXPECT_TRUE(credito());
        Desiste(m);
    });
}

TEST_F(TituloPagarFormasLancamento, SantanderTellsOfAPayeeElsewhereAndOfANoteTheFormCannotCarry)
{
    // With the payee at bank 341, the first credit form finds an account elsewhere and has
    // something to tell.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.FORNECEDOR SET CODIGO_BANCO = 341 WHERE CODIGO_FORNECEDOR = 501"));
    Titulo(144, QStringLiteral("D"), {{QStringLiteral("OBSERVACAO_PAGFOR"), QStringLiteral("Pagar até as 10h")}});
    const QString somenteSantander = QStringLiteral(
        "Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para efetuar o pagamento!!");
    const QString observacao = QStringLiteral("Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade "
                                              "selecionada não permite o envio.\r\nPor Favor verificar.");
    const struct
    {
        QString legenda;
        const char* codigo;
        QString aviso; // "" none
        // The payee bank expected after the choice, not one set before it.
        const char* bancoFornecedor;
    } casos[] = {
        {QStringLiteral("Crédito em Conta Corrente"), "01", somenteSantander, "33"},
        // A Santander payee is told nothing.
        {QStringLiteral("Crédito em Conta Corrente"), "01", QString(), "33"},
        // The other forms read the payee bank again: the supplier's.
        {QStringLiteral("Tributo - DARF Normal"), "16", observacao, "341"},
        {QStringLiteral("Crédito em Conta Poupança"), "05", QString(), "341"},
        {QStringLiteral("Liquidação de Títulos outros Bancos"), "31", observacao, "341"},
    };
    // The rows form a chain. The first choice finds payee bank 341, warns and writes 33; the
    // second finds 33 and says nothing; form 16 puts 341 back. The title's note is there
    // throughout, yet it is reported for forms 16 and 31 and not for 05.
    NovaModalidade(144, [&](Modalidade& m) {
        for (const auto& c : casos) {
            // Without this, a form that shows no message would be judged by the text of the
            // previous case.
            dialogs.Clear();
            Roda(m, db, {33, "CNAB 240", c.legenda, {}, c.codigo, {{"CODIGO_BANCO_FORNECEDOR", c.bancoFornecedor}}});
            EXPECT_EQ(dialogs.LastText(), c.aviso) << c.codigo;
            if (c.aviso == somenteSantander) {
                EXPECT_EQ(dialogs.Records().last().caption, QStringLiteral(".:: Somente Transferência Bancária ::."));
            }
        }
        Desiste(m);
    });
}

TEST_F(TituloPagarFormasLancamento, AStoredCaptionWithItsTabIsSelectedAgainOnReopening)
{
    Titulo(145, QStringLiteral("D"));
    NovaModalidade(145, [&](Modalidade& m) {
        // Bank 237 under CNAB 240 has captions ending in a tab, and this is one that gets saved.
        Roda(m, db, {237, "CNAB 240", "DOC/TED" + kTab, {}, "03", {}});
        m.B_Grava->Click();
    });
    // Joining caption and code with a bar keeps the tab visible in the comparison: the result must
    // be DOC/TED, a tab, then |03. A trimmed caption would fail here.
    EXPECT_EQ(db.value(QStringLiteral("SELECT DESCRICAO_MODALIDADE || '|' || MODALIDADE_PAGAMENTO FROM "
                                      "TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 145"))
                  .toString(),
              "DOC/TED" + kTab + "|03");
    Edita(145, [&](TF_Titulo_Pagar_Detalhe& d) {
        modal.On<Modalidade>([&](Modalidade& m) {
            // The list can show the stored caption just if its text matches an item exactly, tab
            // included.
            EXPECT_EQ(m.Controle<ui::DBComboBox>(QStringLiteral("DBCBFormaLancamentoBradesco"))->currentText(),
                      "DOC/TED" + kTab);
            EXPECT_FALSE(m.MainTable->Modified()) << "reopening chooses nothing";
            m.B_Sair->Click();
        });
        d.SpeedButton2->Click();
    });
}

TEST_F(TituloPagarFormasLancamento, TheOlderListsPageTheirOwnTabAndTakeNoTypedKey)
{
    Titulo(146, QStringLiteral("D"));
    // Lists the visible pages of the bank's tab as name=caption, joined by commas. A single
    // comparison thus covers which pages show, their order and their captions, and an extra page
    // left visible fails it.
    const auto paginas = [](Modalidade& m) {
        QStringList visiveis;
        for (const modalidade::Pagina& p : m.AbaDoBanco()->paginas)
            if (m.Pagina(p.nome)->TabVisible())
                visiveis << p.nome + QLatin1Char('=') + m.Pagina(p.nome)->Caption();
        return visiveis.join(QLatin1Char(','));
    };
    const QVariant nulo;
    NovaModalidade(146, [&](Modalidade& m) {
        Roda(m, db, {399, "CNAB 240", "DOC - Documento de Crédito", {{"CODIGO_PARAMETRO_PAG_INSS", 2100}}, "03",
                     {{"CODIGO_PARAMETRO_PAG_INSS", nulo}}});
        EXPECT_EQ(paginas(m), QStringLiteral("TabSheet1=DOC - Documento de Ordem de Crédito"));
        EXPECT_FALSE(ui::ControlBase::Of(m.Controle<QWidget>(QStringLiteral("pnlInssHSBC")))->Visible());
        // Emptied so that the 399 expected next can come from the form alone.
        Campo(m, "CODIGO_BANCO_FORNECEDOR")->Clear();
        Roda(m, db, {399, "CNAB 240", "Arrecadação de Tributos Federais", {{"CODIGO_PARAMETRO_PAG_INSS", 2100}}, "34",
                     {{"FINALIDADE_DOC", "95"}, {"CODIGO_PARAMETRO_PAG_INSS", "2100"}, {"CODIGO_BANCO_FORNECEDOR", "399"}}});
        // The INSS panel follows the code: form 03 cleared it and hid the panel, form 34 keeps
        // 2100 and shows it.
        EXPECT_TRUE(ui::ControlBase::Of(m.Controle<QWidget>(QStringLiteral("pnlInssHSBC")))->Visible());
        EXPECT_TRUE(m.Controle<ui::DBRadioGroup>(QStringLiteral("rgTipoServicoHSBC"))->ReadOnly());
        EXPECT_TRUE(m.Controle<ui::DBEdit>(QStringLiteral("edtContaHSBC"))->ReadOnly());
        // A portfolio at another bank: HSBC's own slip bank goes, another stays.
        Roda(m, db, {399, "CNAB 240", "Liquidação de Títulos em Carteira em outros Bancos", {}, "31",
                     {{"CODIGO_BANCO_FORNECEDOR", nulo}, {"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "1"}}});
        EXPECT_EQ(paginas(m),
                  QStringLiteral("TabSheet2=Liquidação de Títulos em Carteira de Cobrança em outros Bancos"));
        // Same form, but with payee bank 104 entered first: the form removes 399 and leaves a
        // different bank alone.
        Roda(m, db, {399, "CNAB 240", "Liquidação de Títulos em Carteira em outros Bancos",
                     {{"CODIGO_BANCO_FORNECEDOR", 104}}, "31", {{"CODIGO_BANCO_FORNECEDOR", "104"}}});
        // The blank item changes nothing.
        Escolhe(m, QStringLiteral(" "));
        // Still the 31 of the previous case, since the blank caption has no form to store.
        EXPECT_EQ(Campo(m, "MODALIDADE_PAGAMENTO")->AsString(), QStringLiteral("31"));

        // Bank 237 now runs under PAGFOR, so Roda rewrites the layout and the older list takes the
        // place of the CNAB 240 one.
        Roda(m, db, {237, "PAGFOR", "TED CIP", {}, "07", {{"CAMPO_LIVRE", "C"}}});
        EXPECT_EQ(paginas(m), QStringLiteral("TabSheet_doc=TED CIP"));
        EXPECT_TRUE(m.Controle<ui::DBEdit>(QStringLiteral("edtValorPagfor"))->ReadOnly());
        auto* lista = m.Controle<ui::DBComboBox>(QStringLiteral("DBComboBox1"));
        // Two arrows and the letter that begins the current caption are sent to the list. An
        // ordinary combo box would react to them, so both its text and the stored code are checked
        // afterwards.
        for (int tecla : {int(Qt::Key_Down), int(Qt::Key_Up), int(Qt::Key_T)})
            QTest::keyClick(lista, Qt::Key(tecla));
        EXPECT_EQ(lista->currentText(), QStringLiteral("TED CIP"));
        EXPECT_EQ(Campo(m, "MODALIDADE_PAGAMENTO")->AsString(), QStringLiteral("07"));
        Roda(m, db, {237, "PAGFOR", "Rastreamento de Titulo (DDA)", {{"CODIGO_BANCO_FORNECEDOR", 341}}, "30", {}});
        EXPECT_EQ(paginas(m), QStringLiteral("TabDDA=Rastreamento de Titulos (DDA)"));
        EXPECT_TRUE(ui::ControlBase::Of(m.Controle<QWidget>(QStringLiteral("Panel14")))->Visible());
        Desiste(m);
    });
}

TEST_F(TituloPagarFormasLancamento, TheLayoutChoiceNamesTheSlipsCodeLabel)
{
    Titulo(147, QStringLiteral("D"));
    NovaModalidade(147, [&](Modalidade& m) {
        Banco(m, 341);
        auto* leiaute = m.Controle<ui::RadioGroup>(QStringLiteral("rgTipoLayoutItau"));
        auto* rotulo = m.Controle<ui::Label>(QStringLiteral("Rotulo_edtCodBarItau"));
        // Checked before the choice is touched, so that the change below is known to come from it.
        EXPECT_EQ(rotulo->Caption(), QStringLiteral("Código de Barra"));
        leiaute->SetItemIndex(1);
        EXPECT_EQ(rotulo->Caption(), QStringLiteral("Linha Digitável"));
        // Going back to the first item proves the label follows the choice both ways.
        leiaute->SetItemIndex(0);
        EXPECT_EQ(rotulo->Caption(), QStringLiteral("Código de Barra"));
        Desiste(m);
    });
}

TEST_F(TituloPagarFormasLancamento, TheDatabaseDrivenListsShowTheBanksOwnFormsAndStoreTheCodeWithTheCaption)
{
    Titulo(148, QStringLiteral("D"));
    // One row per bank, each with its own combo box in the window. `itens` counts the entries, so
    // forms of another bank slipping into the list would raise it.
    const struct
    {
        int banco;
        const char* combo;
        QString primeira; // the first caption, alphabetically
        QString legenda;
        const char* codigo;
        int itens;
    } casos[] = {
        {41, "cmbBanrisulModalidade", QStringLiteral("Crédito em Conta Corrente"),
         QStringLiteral("Transferências via PIX"), "45", 14},
        {422, "cmbSafraModalidade", QStringLiteral("Cheque Administrativo"), QStringLiteral("TED"), "TED", 6},
        {637, "cmbSofisaModalidade", QStringLiteral("Cartão Salário"), QStringLiteral("PIX QR-CODE"), "47", 25},
        {756, "DBLkC_ModalidadeSicoob", QStringLiteral("Crédito em Conta Corrente"),
         QStringLiteral("TED - Outra Titularidade"), "41", 11},
    };
    NovaModalidade(148, [&](Modalidade& m) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.combo);
            Banco(m, c.banco);
            auto* lista = m.Controle<ui::DBLookupComboBox>(QLatin1String(c.combo));
            EXPECT_EQ(lista->count(), c.itens);
            EXPECT_EQ(lista->itemText(0), c.primeira);
            const int i = lista->findText(c.legenda);
            ASSERT_GE(i, 0);
            // As in Escolhe, the index is set and activated is then emitted by hand.
            lista->setCurrentIndex(i);
            Q_EMIT lista->activated(i);
            // Code and caption are compared as one text, for example 45/Transferências via PIX, so
            // a code stored with another form's caption fails.
            EXPECT_EQ(Campo(m, "MODALIDADE_PAGAMENTO")->AsString() + "/" + Campo(m, "DESCRICAO_MODALIDADE")->AsString(),
                      QLatin1String(c.codigo) + "/" + c.legenda);
            // Every list of the tab is the paying bank's.
            for (db::Query* q : {m.Q_FinalidadeDocPagto, m.Q_CompTipoServicoPagto, m.Q_FinalidadeTedPagto}) {
                // These queries are shared by the tabs, so they must be open and on the current
                // bank after each change of bank, not still on the previous one.
                EXPECT_TRUE(q->Active());
                EXPECT_EQ(q->FieldByName(QStringLiteral("codigo_banco"))->AsInteger, c.banco);
            }
        }
        // Saved after the last case, so the stored row is that of bank 756 with form 41; the
        // reopening below relies on it.
        m.B_Grava->Click();
    });
    // Reopened, the stored code shows its caption and nothing is written.
    Edita(148, [&](TF_Titulo_Pagar_Detalhe& d) {
        modal.On<Modalidade>([&](Modalidade& m) {
            EXPECT_EQ(m.Controle<ui::DBLookupComboBox>(QStringLiteral("DBLkC_ModalidadeSicoob"))->currentText(),
                      QStringLiteral("TED - Outra Titularidade"));
            // Selecting the stored form on opening must not count as a choice, or merely looking
            // at the row would leave it changed.
            EXPECT_FALSE(m.MainTable->Modified());
            m.B_Sair->Click();
        });
        d.SpeedButton2->Click();
    });
}

TEST_F(TituloPagarFormasLancamento, TheFgtsBoxMakesTheTaxpayerACpfOnANewRowAndDecidesAgain)
{
    Titulo(149, QStringLiteral("D"));
    // Tells whether the tax page shows; it is the sign used below that the window decided its
    // pages again.
    const auto tributoVisivel = [](Modalidade& m) { return m.Pagina(QStringLiteral("TabTributoReal"))->TabVisible(); };
    NovaModalidade(149, [&](Modalidade& m) {
        Roda(m, db, {356, "CNAB 240", "Pagamento de Contas e Tributos com Código de Barras", {}, "11",
                     {{"TIPO_CONTRIBUINTE", "2"}}});
        // The form has just written "2" here; clearing it means the "2" expected after the tick
        // must come from the box.
        Campo(m, "TIPO_CONTRIBUINTE")->Clear();
        EXPECT_FALSE(tributoVisivel(m));
        Marca(m, "ckPagFGTSReal", true);
        EXPECT_EQ(Campo(m, "PAGAMENTO_FGTS")->AsInteger, 1);
        EXPECT_EQ(Campo(m, "TIPO_CONTRIBUINTE")->AsString, QStringLiteral("2"));
        EXPECT_TRUE(tributoVisivel(m)) << "the decision ran again";
        // Saved with the box ticked, which is the state the second half starts from.
        m.B_Grava->Click();
    });
    Edita(149, [&](TF_Titulo_Pagar_Detalhe& d) {
        modal.On<Modalidade>([&](Modalidade& m) {
            // The row opens in Browse, so it is put into edit before a column is assigned.
            m.MainTable->Edit();
            // A value other than the "2" given to a new row, so that an overwrite would be
            // noticed.
            Campo(m, "TIPO_CONTRIBUINTE")->Value = QStringLiteral("1");
            // The stored box is already ticked, so it is cleared first to make the next tick a
            // real change.
            Marca(m, "ckPagFGTSReal", false);
            EXPECT_FALSE(tributoVisivel(m));
            Marca(m, "ckPagFGTSReal", true);
            EXPECT_EQ(Campo(m, "TIPO_CONTRIBUINTE")->AsString, QStringLiteral("1")) << "a stored row keeps its taxpayer";
            EXPECT_TRUE(tributoVisivel(m));
            Desiste(m);
        });
        d.SpeedButton2->Click();
    });
}
