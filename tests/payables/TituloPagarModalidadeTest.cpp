// The payment-modality window: the tab each paying bank gets, the Banrisul PIX refusals, the
// value and account type of a new row, the locks of a favoured party and of a closed invoice,
// return mode, the default bar-code type and the buttons that open the bank register and the
// searches.
#include "ModalidadeFixture.h"

#include "bank_slips/TF_Banco.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <functional>

namespace {

using TituloPagarModalidade = ModalidadeFixture;

// One window stays open while the paying bank is switched through the whole table, so a tab left
// over from the previous bank fails the next case. Bank 237 appears twice because its tab also
// depends on the layout; a null bank and bank 0 must show no tab.
TEST_F(TituloPagarModalidade, EachPayingBankShowsItsOwnTabAndBradescoOneByItsLayout)
{
    Titulo(90, QStringLiteral("D"));
    const struct
    {
        QVariant banco;
        const char* leiaute; // Bradesco's layout in the register
        const char* aba;     // "" none
    } casos[] = {
        {QVariant(), "CNAB 240", ""},         {1, "CNAB 240", "TabBrasil"},     {33, "CNAB 240", "TabSantander"},
        {41, "CNAB 240", "tabBanrisul"},      {237, "CNAB 240", "TabBradescoCNAB240"},
        {237, "PAGFOR", "TabBradesco"},       {341, "CNAB 240", "TabItau"},     {356, "CNAB 240", "TabReal"},
        {399, "CNAB 240", "TabHSBC"},         {409, "CNAB 240", "TabUnibanco"}, {422, "CNAB 240", "tabSafra"},
        {637, "CNAB 240", "tabSofisa"},       {745, "CNAB 240", "TabCitibank"}, {756, "CNAB 240", "TbSSicoob"},
        {0, "CNAB 240", ""},
    };
    NovaModalidade(90, [&](Modalidade& m) {
        EXPECT_TRUE(AbasVisiveis(m).isEmpty()) << "a new row has no paying bank";
        for (const auto& c : casos) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.banco.toString(), QLatin1String(c.leiaute)).toStdString());
            // Only the register row of bank 237 is rewritten, and it must be done before the bank
            // is set, since setting the bank is what picks up the layout. With 237, "CNAB 240"
            // leads to TabBradescoCNAB240 and "PAGFOR" to TabBradesco.
            db.exec(QStringLiteral("UPDATE TARVO_FIN.BANCO SET LEIAUTE_PAGFOR = :L WHERE CODIGO_BANCO = 237"),
                    {{QStringLiteral("L"), QString::fromLatin1(c.leiaute)}});
            Banco(m, c.banco);
            // The whole list is compared, so exactly one tab may be visible. An empty aba, seen by
            // its first character being zero, means that none may be.
            EXPECT_EQ(AbasVisiveis(m), *c.aba ? QStringList{QLatin1String(c.aba)} : QStringList());
            if (*c.aba) {
                // Being visible is not enough: the bank's page must also be the active one, and
                // the row must carry the bank's name as the register has it.
                EXPECT_EQ(m.PageControl1->ActivePage(), m.Pagina(QLatin1String(c.aba)));
                EXPECT_EQ(Campo(m, "BANCO_MODALIDADE")->AsString(),
                          db.value(QStringLiteral("SELECT NOME FROM TARVO_FIN.BANCO WHERE CODIGO_BANCO = :B"),
                                   {{QStringLiteral("B"), c.banco}})
                              .toString());
            }
        }
        // A bank the register has but that sends no payment files.
        EXPECT_THROW(Banco(m, 104), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Banco não Localizado! Por favor, verifique!"));
        EXPECT_TRUE(AbasVisiveis(m).isEmpty());
        // A bank the window has no tab for, with the layout it had.
        Campo(m, "CODIGO_BANCO_MODALIDADE")->Value = 104;
        // The field is written directly here, without the helper that ended in the refusal above,
        // so that MostraTabBanco itself meets a bank it has no page for.
        m.MostraTabBanco();
        EXPECT_TRUE(AbasVisiveis(m).isEmpty());
        // The layout decides Bradesco's tab, as the paying bank's rule left it.
        Campo(m, "CODIGO_BANCO_MODALIDADE")->Value = 237;
        m.leiaute_pagfor = QStringLiteral("CNAB 240");
        // A value is put in first so that the check below proves that MostraTabBanco clears it,
        // and does not merely find it empty.
        m.V_ModalidadePagamento = QStringLiteral("01");
        m.MostraTabBanco();
        EXPECT_EQ(AbasVisiveis(m), QStringList{QStringLiteral("TabBradescoCNAB240")});
        EXPECT_TRUE(m.V_ModalidadePagamento.isEmpty());
        // The last cases of the loop left the register at "CNAB 240" for bank 237, so TabBradesco
        // can only come from the window's own leiaute_pagfor. MostraTabBanco works from that
        // member and does not read the register again.
        m.leiaute_pagfor = QStringLiteral("PAGFOR");
        m.MostraTabBanco();
        EXPECT_EQ(AbasVisiveis(m), QStringList{QStringLiteral("TabBradesco")});
        Desiste(m);
    });
}

// All the refusals run on one new row in one window. Each refused save must leave that row open
// for the next case, and the last combination is then saved from the same row.
TEST_F(TituloPagarModalidade, BanrisulRefusesPixRowsWithoutTheirKeyAndSavesBankData)
{
    Titulo(91, QStringLiteral("D"));
    // The dialog texts are compared character for character, so a change of wording, spelling or
    // quotes in the window must be repeated here.
    const QString somentePix =
        QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"");
    const QString semTipo = QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é "
                                           "obrigatório o campo \"Tipo PIX\" prenchido! Por favor verifique");
    const QString semChave = QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é "
                                            "obrigatório o campo \"CHAVE PIX\" prenchido! Por favor verifique");
    // The cases follow the three refusals: clearing code 009 with a form other than 45, form 45
    // without a key type, and types 01 to 04 without a key. A null, an empty and a blank key must
    // count as missing alike.
    const struct
    {
        const char* forma;
        const char* camara;
        const char* tipo;
        const char* chave;
        QString recusa;
    } casos[] = {
        {"01", "009", nullptr, nullptr, somentePix}, {"45", "009", nullptr, nullptr, semTipo},
        {"45", "009", "01", "   ", semChave},        {"45", "009", "02", nullptr, semChave},
        {"45", "009", "03", "", semChave},           {"45", "009", "04", " ", semChave},
    };
    NovaModalidade(91, [&](Modalidade& m) {
        Banco(m, 41);
        EXPECT_EQ(AbasVisiveis(m), QStringList{QStringLiteral("tabBanrisul")});
        for (const auto& c : casos) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.forma), QLatin1String(c.tipo)).toStdString());
            // All four fields are written again in each case, because the refused row still holds
            // the values of the case before.
            Campo(m, "MODALIDADE_PAGAMENTO")->Value = QLatin1String(c.forma);
            m.MostraCamposModalidade(); // as choosing the launch form does
            Campo(m, "CODIGO_COMPENSACAO")->Value = QLatin1String(c.camara);
            // A nullptr becomes a null value while "" and blanks go in as text, so the two kinds
            // of missing value are tested apart.
            Campo(m, "TIPO_CHAVE")->Value = c.tipo ? QVariant(QLatin1String(c.tipo)) : QVariant();
            Campo(m, "CHAVE_PIX")->Value = c.chave ? QVariant(QLatin1String(c.chave)) : QVariant();
            // Without this the count below would include the dialogs of earlier cases. The count
            // is asserted before the first record is read, as an empty list has no first record.
            dialogs.Clear();
            EXPECT_THROW(m.B_Grava->Click(), platform::Abort);
            ASSERT_EQ(dialogs.Count(), 1);
            EXPECT_EQ(dialogs.Records().first().text, c.recusa);
            EXPECT_EQ(dialogs.Records().first().caption, QStringLiteral(".:: Opção Não Disponível ::."));
            // The refusal must come before anything is stored: the row is still being inserted,
            // ready to be corrected, and the title still has no modality row.
            EXPECT_EQ(m.MainTable->State(), db::DataSetState::Insert);
            EXPECT_EQ(Modalidades(91), 0);
        }
        // Bank data needs no key.
        Campo(m, "TIPO_CHAVE")->Value = QStringLiteral("05");
        // Form 45 and clearing code 009 are still in the row from the last case. Only the type,
        // now 05, and the cleared key differ, so the type alone makes the save pass.
        Campo(m, "CHAVE_PIX")->Clear();
        m.B_Grava->Click();
    });
    // The row is read back from the table and not from the window, joined into one text: bank 41,
    // form 45, clearing code 009, type 05.
    EXPECT_EQ(db.value(QStringLiteral("SELECT CODIGO_BANCO_MODALIDADE || '/' || MODALIDADE_PAGAMENTO || '/' || "
                                      "CODIGO_COMPENSACAO || '/' || TIPO_CHAVE FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE "
                                      "WHERE SEQUENCIAL_TITULO_PAGAR = 91"))
                  .toString(),
              QStringLiteral("41/45/009/05"));
}

// A new row is offered the title's value less what the other rows cover. The title is worth 500,
// so a row of 200 leaves 300, while a rejected row of 200 leaves the full 500.
TEST_F(TituloPagarModalidade, ANewRowPaysWhatTheOtherRowsLeaveOpenWithTheSuppliersAccountType)
{
    // A valor of -1 is only a mark that no row can be added; no window is opened for it. The
    // tipoConta "2" also makes the loop give the supplier that account type, and "1" is what must
    // come out when the supplier has none.
    const struct
    {
        const char* caso;
        int titulo;
        // The rows are kept as functions because they can only be inserted once the loop has
        // created their title.
        std::function<void()> linhas;
        double valor;
        const char* tipoConta;
    } casos[] = {
        {"no other row", 92, [] {}, 500, "1"},
        {"a row covering part", 93, [this] { Linha(931, 93, 200); }, 300, "2"},
        // Nothing left to pay: "Ad&iciona" is off, also for rows above the title.
        {"rows covering all", 94, [this] { Linha(941, 94, 200), Linha(942, 94, 300); }, -1, "1"},
        {"rows above the title", 97, [this] { Linha(971, 97, 200), Linha(972, 97, 330); }, -1, "1"},
        {"a row the bank rejected covers nothing", 95, [this] { Linha(951, 95, 200, "R"); }, 500, "1"},
        {"a row already paid by a receipt", 96,
         [this] {
             // The row and the receipt that pays it stand for the same 200. Counting both would
             // leave 100, so the expected 300 shows that the amount is taken off once.
             Linha(961, 96, 200);
             Pagamento(961, 96, 1, 200, 961);
         },
         300, "1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Titulo(c.titulo, QStringLiteral("D"));
        c.linhas();
        // The supplier is shared by all the cases, so the account type is written each time, back
        // to null where needed. Otherwise the 2 of the second case would stay for those after it.
        db.exec(QStringLiteral("UPDATE TARVO_MAT.FORNECEDOR SET TIPO_CONTA = :T WHERE CODIGO_FORNECEDOR = 501"),
                {{QStringLiteral("T"), *c.tipoConta == '2' ? QVariant(2) : QVariant()}});
        // With nothing left to pay the new-row window cannot be reached at all, so the check is
        // made one step earlier, on the detail's own button.
        if (c.valor < 0) {
            Edita(c.titulo, [](TF_Titulo_Pagar_Detalhe& d) { EXPECT_FALSE(d.SpeedButton1->Enabled()); });
            continue;
        }
        NovaModalidade(c.titulo, [&](Modalidade& m) {
            EXPECT_DOUBLE_EQ(Campo(m, "VALOR")->AsFloat(), c.valor);
            EXPECT_EQ(Campo(m, "TIPO_CONTA")->AsString(), QLatin1String(c.tipoConta));
            // Code and description are joined, so both defaults are checked at once: form "01"
            // together with its text.
            EXPECT_EQ(Campo(m, "MODALIDADE_PAGAMENTO")->AsString() + Campo(m, "DESCRICAO_MODALIDADE")->AsString(),
                      QStringLiteral("01Crédito Conta Corrente"));
            // The value, account type and form are filled in, but the paying bank is left for the
            // user to choose.
            EXPECT_TRUE(Campo(m, "CODIGO_BANCO_MODALIDADE")->IsNull());
            Desiste(m);
        });
    }
}

// The locked title is opened first and the open one second, in this order on purpose: a lock that
// outlived its window or its title would show up on title 98.
TEST_F(TituloPagarModalidade, AFavouredPartyLocksThePayeeAccountEvenOnANewRowAndTheNextTitleIsOpenAgain)
{
    Titulo(97, QStringLiteral("D"), {{QStringLiteral("CODIGO_FAVORECIDO"), 504}});
    Titulo(98, QStringLiteral("D"));
    const QStringList edicoes{QStringLiteral("DBEdit19"), QStringLiteral("dbeCodBancoFornBradesco"),
                              QStringLiteral("edtAgenciaBradesco"), QStringLiteral("edtContaBradesco"),
                              QStringLiteral("edtFavorecidoBradesco"), QStringLiteral("edtCnpjCpfFavorecidoBradesco"),
                              QStringLiteral("edtBanrisulContaCorrenteFornecedor"), QStringLiteral("edBanco")};
    const QStringList buscas{QStringLiteral("SpeedButton29"), QStringLiteral("SpeedButton2"),
                             QStringLiteral("psqBancoBradesco"), QStringLiteral("psqBancoBB1")};
    // The same check serves both titles, with travado turning every expectation round. Edits and
    // radio groups become read-only when locked, while buttons are disabled, so the two need
    // opposite comparisons.
    const auto confere = [&](Modalidade& m, bool travado) {
        for (const QString& nome : edicoes)
            EXPECT_EQ(m.Controle<ui::DBEdit>(nome)->ReadOnly(), travado) << nome.toStdString();
        for (const QString& nome : buscas)
            EXPECT_EQ(m.Controle<ui::SpeedButton>(nome)->Enabled(), !travado) << nome.toStdString();
        for (const char* pessoa : {"rgTipoPessoaBradesco", "rgTipoPessoaBB"})
            EXPECT_EQ(m.Controle<ui::DBRadioGroup>(QLatin1String(pessoa))->ReadOnly(), travado) << pessoa;
        EXPECT_EQ(m.B_AtualizaCadForn->Enabled(), !travado);
        // The paying bank and what is not the payee's stay open.
        EXPECT_FALSE(m.DBEdit2->ReadOnly());
        EXPECT_FALSE(m.Controle<ui::DBEdit>(QStringLiteral("edtValorBradesco"))->ReadOnly());
        // This button and the two edits above are expected open whatever travado is; the lock must
        // not spread to them.
        EXPECT_TRUE(m.Controle<ui::SpeedButton>(QStringLiteral("btnBanrisulBancoFornecedor"))->Enabled());
    };
    NovaModalidade(97, [&](Modalidade& m) {
        confere(m, true);
        Desiste(m);
    });
    NovaModalidade(98, [&](Modalidade& m) {
        confere(m, false);
        Desiste(m);
    });
}

// The closed state is a flag on the detail, which the modality window takes over when it opens.
// The test opens the window twice from one detail, first closed and then open, to show that
// nothing stays locked.
TEST_F(TituloPagarModalidade, AClosedInvoiceLocksEveryBankPageAndTheSaveUntilTheNextTitle)
{
    Titulo(99, QStringLiteral("D"));
    // The row of 100 serves both halves: it is the row opened under the closed invoice, and it
    // leaves 400 of the title's 500 to be added afterwards.
    Linha(991, 99, 100);
    Edita(99, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.v_nota_entrada_fechado = 1;
        // The handler is set before the click, because the click runs the window and comes back
        // only when the window has closed.
        modal.On<Modalidade>([&](Modalidade& m) {
            for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
                     m.DBEdit2, m.SpeedButton6, m.SpeedButton5, m.B_Novo, m.B_Grava, m.B_AtualizaCadForn, m.B_Leitor})
                EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
            // The kinds of lock differ by control: this edit is read-only, whereas DBEdit2 and the
            // buttons above are disabled.
            EXPECT_TRUE(m.Controle<ui::DBEdit>(QStringLiteral("edtValorBradesco"))->ReadOnly());
            EXPECT_FALSE(m.Controle<ui::RadioGroup>(QStringLiteral("rgpBanrisulCamaraCompensacao"))->Enabled());
            EXPECT_FALSE(m.Controle<ui::SpeedButton>(QStringLiteral("cadBanco"))->Enabled());
            m.B_Sair->Click();
        });
        d.SpeedButton2->Click();
        d.v_nota_entrada_fechado = 0;
        // The rows read again with the invoice open: what they leave open may be added.
        d.Q_Titulo_Modalidade->Close();
        // Reading the rows again is what makes the detail work out anew whether a row can be
        // added; changing the flag alone does not reach the button clicked below.
        d.Q_Titulo_Modalidade->Open();
        modal.On<Modalidade>([&](Modalidade& m) {
            EXPECT_TRUE(m.B_Grava->Enabled());
            EXPECT_TRUE(m.DBEdit2->Enabled());
            EXPECT_FALSE(m.Controle<ui::DBEdit>(QStringLiteral("edtValorBradesco"))->ReadOnly());
            EXPECT_TRUE(m.Controle<ui::SpeedButton>(QStringLiteral("cadBanco"))->Enabled());
            Desiste(m);
        });
        d.SpeedButton1->Click();
    });
}

// The whole life of one row: filled from the supplier, saved, opened again from the grid, changed
// and saved again. The paying bank is 237 and the payee's is 341, so a mix-up of the two banks
// shows in the results.
TEST_F(TituloPagarModalidade, ARowIsAddedChangedAndSavedWithEveryColumnAndTheTotals)
{
    Titulo(100, QStringLiteral("D"));
    db.exec(QStringLiteral("UPDATE TARVO_MAT.FORNECEDOR SET CODIGO_BANCO = 341, CODIGO_AGENCIA = '0445', "
                           "CONTA_CORRENTE_FORNECEDOR = '45990', DIGITO_CONTA_CORRENTE = '8' WHERE CODIGO_FORNECEDOR = "
                           "501"));
    // The column list is pasted into the SELECT as it is, so callers can pass a joined expression
    // or aggregates. Plain columns need the title to have a single row, since one value is read.
    const auto gravado = [this](const char* colunas) {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE "
                                       "SEQUENCIAL_TITULO_PAGAR = 100")
                            .arg(QLatin1String(colunas)))
            .toString();
    };
    NovaModalidade(100, [&](Modalidade& m) {
        // The supplier's account fills an empty row.
        EXPECT_EQ(Campo(m, "CODIGO_BANCO_FORNECEDOR")->AsString() + "/" + Campo(m, "CODIGO_AGENCIA_FORNECEDOR")->AsString() +
                      "/" + Campo(m, "CONTA_CORRENTE_FORNECEDOR")->AsString(),
                  QStringLiteral("341/0445/45990"));
        // The paying bank is set after the supplier's account has been checked; the stored row
        // below must still hold 341 as the payee's bank.
        Banco(m, 237);
        Campo(m, "VALOR")->Value = 320.5;
        Campo(m, "RAZAO_SOCIAL_FAVORECIDO")->Value = QStringLiteral("Transportes Pantanal Ltda");
        Campo(m, "PIX_QRCODE")->Value = QStringLiteral("000201");
        m.B_Grava->Click();
    });
    // The test never writes the account digit 8, so it must have come from the supplier. The comma
    // in 320,5 comes from the database turning a number into text, which follows the session's
    // decimal sign.
    EXPECT_EQ(gravado("CODIGO_BANCO_MODALIDADE || '/' || VALOR || '/' || CODIGO_BANCO_FORNECEDOR || '/' || "
                      "CONTA_CORRENTE_FORNECEDOR || '/' || DIGITO_CONTA_FORNECEDOR || '/' || PIX_QRCODE"),
              QStringLiteral("237/320,5/341/45990/8/000201"));
    Edita(100, [&](TF_Titulo_Pagar_Detalhe& d) {
        // Both totals are 320.5 because the title has one row. BANCO_CREDITO is checked as well,
        // since it must name the payee's bank 341 and not the paying bank 237.
        EXPECT_DOUBLE_EQ(d.Q_Total_Modalidade->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat(), 320.5);
        EXPECT_DOUBLE_EQ(d.Q_Titulo_Modalidade->FieldByName(QStringLiteral("VALOR_TOTAL_LANCADO"))->AsFloat(), 320.5);
        EXPECT_EQ(d.Q_Titulo_Modalidade->FieldByName(QStringLiteral("BANCO_CREDITO"))->AsString(), QStringLiteral("Itaú"));
        modal.On<Modalidade>([&](Modalidade& m) {
            // No bank is chosen in this opening, so the layout and the tab must come from the
            // stored row alone. NovoCodBanco is compared with the payee's bank, 341.
            EXPECT_EQ(m.leiaute_pagfor, QStringLiteral("CNAB 240")) << "a changed row takes its bank's layout";
            EXPECT_EQ(AbasVisiveis(m), QStringList{QStringLiteral("TabBradescoCNAB240")});
            EXPECT_EQ(m.NovoCodBanco, 341);
            Campo(m, "VALOR")->Value = 180;
            Campo(m, "CODIGO_AGENCIA_FORNECEDOR")->Value = QStringLiteral("0012");
            m.B_Grava->Click();
        });
        d.DBGrid3->OnDblClick();
    });
    // A count of 1 shows that the second save changed the row and did not add another, and the sum
    // of 180 that the old 320.5 was replaced.
    EXPECT_EQ(gravado("COUNT(*) || '/' || SUM(VALOR) || '/' || MAX(CODIGO_AGENCIA_FORNECEDOR)"),
              QStringLiteral("1/180/0012"));
}

// The test plays the wizard: it opens the transaction, lets the window save inside it and then
// rolls back. If the window committed by itself, the row would outlive the rollback.
TEST_F(TituloPagarModalidade, InReturnModeTheRowWaitsForTheWizardsTransactionAndNovoIsOff)
{
    Titulo(101, QStringLiteral("D"));
    Devolucao();
    // The transaction must be running before the detail opens, so that the save finds one that it
    // did not start.
    db.database().StartTransaction();
    Edita(101, [&](TF_Titulo_Pagar_Detalhe& d) {
        modal.On<Modalidade>([&](Modalidade& m) {
            EXPECT_FALSE(m.B_Novo->Enabled());
            Banco(m, 341);
            Campo(m, "VALOR")->Value = 120;
            m.B_Grava->Click();
        });
        d.SpeedButton1->Click();
        EXPECT_TRUE(db.database().InTransaction()) << "the wizard's unit of work is still open";
        // The row is already visible within the transaction, so the save did write it, though
        // nothing is final yet.
        EXPECT_EQ(Modalidades(101), 1);
    });
    db.database().Rollback();
    // This is the proof that B_Grava left the commit to the owner of the transaction: the row goes
    // with the rollback.
    EXPECT_EQ(Modalidades(101), 0);
}

// Bank 341 has types 11 and 12 with only 12 marked as default, so 12 is returned. Bank 237 has one
// unmarked type and 756 has none; both give 0, so callers cannot tell these two cases apart by the
// result.
TEST_F(TituloPagarModalidade, DefaultBarCodeTypeOfABank)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, "
                           "CODIGO_BARRA_PADRAO) SELECT 11, 341, 'ITAU', 0 FROM DUAL UNION ALL SELECT 12, 341, "
                           "'ITAU PADRAO', 1 FROM DUAL UNION ALL SELECT 13, 237, 'BRADESCO', 0 FROM DUAL"));
    Titulo(102, QStringLiteral("D"));
    NovaModalidade(102, [&](Modalidade& m) {
        EXPECT_EQ(m.TipoCodBarPadrao(341), 12);
        EXPECT_EQ(m.TipoCodBarPadrao(237), 0) << "no default";
        EXPECT_EQ(m.TipoCodBarPadrao(756), 0) << "no type at all";
        Desiste(m);
    });
}

// One window is used throughout, so later steps rely on earlier ones: the type 22 chosen in the
// first search is what the cancelled search must leave in place.
TEST_F(TituloPagarModalidade, ButtonsOpenTheBankRegisterAndFillTypeAndInssFromTheirSearches)
{
    // Type 23 belongs to bank 41 and is there only to be left out of the list. Type 21 is the
    // default of bank 756, so choosing 22 later cannot be confused with the default being filled
    // in.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, "
                           "CODIGO_BARRA_PADRAO) SELECT 21, 756, 'SICOOB', 1 FROM DUAL UNION ALL SELECT 22, 756, "
                           "'SICOOB CONVENIO', 0 FROM DUAL UNION ALL SELECT 23, 41, 'BANRISUL', 1 FROM DUAL"));
    db.exec(QStringLiteral("INSERT INTO TARVO_RH.PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS, CODIGO, "
                           "DESCRICAO) VALUES (1, 2100, 'EMPRESAS EM GERAL')"));
    Titulo(103, QStringLiteral("D"));
    NovaModalidade(103, [&](Modalidade& m) {
        // The register is released however its showing ends.
        for (const char* botao : {"SpeedButton5", "cadBanco", "SpeedButton25", "btnCadastraBancoSafra"}) {
            SCOPED_TRACE(botao);
            // A handler is set again for each button, as each click opens the register anew.
            // F_Banco must be null after every closing, or the next opening would meet the pointer
            // of the one before.
            modal.On<TF_Banco>([](TF_Banco& b) { b.Close(); });
            m.Controle<ui::SpeedButton>(QLatin1String(botao))->Click();
            EXPECT_TRUE(F_Banco.isNull());
        }
        // The exception leaves from inside the running register. It must reach the caller of the
        // click, and F_Banco must be null all the same, so the release cannot depend on a normal
        // return.
        modal.On<TF_Banco>([](TF_Banco&) { throw platform::Abort(); });
        EXPECT_THROW(m.SpeedButton5->Click(), platform::Abort);
        EXPECT_TRUE(F_Banco.isNull());

        Banco(m, 756);
        // The search is limited by this field, the payee's bank, and not by the paying bank set
        // just above.
        Campo(m, "CODIGO_BANCO_FORNECEDOR")->Value = 756;
        QStringList oferecidos;
        // Walking through the list leaves the query at its end, so Locate has to move to type 22
        // before B_OK takes the current record.
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                oferecidos << p.Query->FieldByName(QStringLiteral("Código"))->AsString();
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 22));
            p.B_OK->Click();
        });
        int saidas = 0;
        // A counter takes the place of the edit's exit handler, so the test can see that the
        // search runs it after filling the field, as if the user had typed the type and left.
        m.Controle<ui::DBEdit>(QStringLiteral("DBEdTipoCodBarSicoob"))->OnExit = [&] { ++saidas; };
        m.Controle<ui::SpeedButton>(QStringLiteral("SpBTipoCodigoBarraSicoob"))->Click();
        EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("21"), QStringLiteral("22")})) << "the payee bank's types";
        EXPECT_EQ(Campo(m, "ID_TIPO_CODBAR")->AsInteger(), 22);
        EXPECT_EQ(saidas, 1) << "the type edit's own exit runs";
        // Cancelling must neither change the type nor run the exit handler, so the counter stays
        // at 1.
        modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) { p.B_Cancela->Click(); });
        m.Controle<ui::SpeedButton>(QStringLiteral("SpBTipoCodigoBarraSicoob"))->Click();
        EXPECT_EQ(Campo(m, "ID_TIPO_CODBAR")->AsInteger(), 22) << "a cancelled search changes nothing";
        EXPECT_EQ(saidas, 1);

        // The record has id 1 and code 2100. The search shows the code and the field receives it,
        // so 2100 and not 1 is expected.
        modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) {
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 2100));
            p.B_OK->Click();
        });
        m.Controle<ui::SpeedButton>(QStringLiteral("SpeedButton9"))->Click();
        EXPECT_EQ(Campo(m, "CODIGO_PARAMETRO_PAG_INSS")->AsInteger(), 2100);

        // The text is set first so that the empty edit afterwards can only be the work of the
        // button.
        auto* codigo = m.Controle<ui::Edit>(QStringLiteral("EdtCodBarraSicoob"));
        codigo->setText(QStringLiteral("75691"));
        m.Controle<ui::SpeedButton>(QStringLiteral("SpBCodigoBarraSicoob"))->Click();
        EXPECT_TRUE(codigo->text().isEmpty());
        Desiste(m);
    });
}

// The query held by the window is run directly, without going through a search dialog. The code is
// looked up as the text "010", since its leading zero is part of it.
TEST_F(TituloPagarModalidade, TheCitibankBranchesAreTheBanksList)
{
    Titulo(104, QStringLiteral("D"));
    NovaModalidade(104, [&](Modalidade& m) {
        auto filiais = ConsultaComParametros(m.SQL_FilialCitiBank);
        EXPECT_EQ(filiais->RecordCount(), 11);
        ASSERT_TRUE(filiais->Locate(QStringLiteral("Código"), QStringLiteral("010")));
        EXPECT_EQ(filiais->FieldByName(QStringLiteral("Filial"))->AsString(), QStringLiteral("CURITUBA"));
        Desiste(m);
    });
}

} // namespace

// Reading the modality rows has a side effect: it stores the title's portfolio value. The test
// checks that this write goes to the table on its own and does not take along what the user has
// typed in the title but not saved.
TEST_F(TituloPagarModalidade, ReadingTheRowsStoresThePortfolioValueAloneLeavingTheTitlesEditsUnsaved)
{
    Titulo(98, QStringLiteral("D"));
    Pagamento(981, 98, 1, 200);
    // The stored value is cleared so that a 300 found later must have been worked out while the
    // rows were read.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET VALOR_CARTEIRA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = 98"));
    const QString numero = db.value(QStringLiteral("SELECT NUMERO_TITULO FROM TARVO_FIN.TITULO_PAGAR "
                                                   "WHERE SEQUENCIAL_TITULO_PAGAR = 98"))
                               .toString();
    Edita(98, [&](TF_Titulo_Pagar_Detalhe& d) {
        // This edit stays pending while the rows are read again. It must still be in the dataset
        // afterwards, and must not have reached the table.
        d.MainTable->FieldByName(QStringLiteral("NUMERO_TITULO"))->Value = QStringLiteral("NAO-GRAVAR");
        d.Q_Titulo_Modalidade->Close();
        d.Q_Titulo_Modalidade->Open();
        // 500 less the 200 paid without a modality.
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName(QStringLiteral("VALOR_CARTEIRA"))->AsFloat(), 300);
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(), QStringLiteral("NAO-GRAVAR"));
        // The table must hold the new value next to the old number. If the whole title had been
        // posted, NAO-GRAVAR would stand here.
        EXPECT_EQ(db.value(QStringLiteral("SELECT VALOR_CARTEIRA || '/' || NUMERO_TITULO FROM TARVO_FIN.TITULO_PAGAR "
                                          "WHERE SEQUENCIAL_TITULO_PAGAR = 98"))
                      .toString(),
                  "300/" + numero);
        // The separate write must also finish its own transaction and leave none open behind the
        // user's editing.
        EXPECT_FALSE(db.database().InTransaction());
    });
}

// The lock follows the rows as last read, in both directions: it comes with the first row and goes
// when the last one is deleted.
TEST_F(TituloPagarModalidade, TheFavouredPartyChangesOnlyWhileTheTitleHasNoModalityRows)
{
    Titulo(99, QStringLiteral("D"));
    Edita(99, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_TRUE(d.edtFavorecido->isEnabled());
        EXPECT_TRUE(d.btnFavorecido->isEnabled());
        // The row goes straight into the table without the detail knowing, so the query has to be
        // closed and opened before the controls can react. The deletion below needs the same.
        Linha(991, 99, 100);
        d.Q_Titulo_Modalidade->Close();
        d.Q_Titulo_Modalidade->Open();
        EXPECT_FALSE(d.edtFavorecido->isEnabled());
        EXPECT_FALSE(d.btnFavorecido->isEnabled());
        db.exec(QStringLiteral("DELETE FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 991"));
        d.Q_Titulo_Modalidade->Close();
        d.Q_Titulo_Modalidade->Open();
        EXPECT_TRUE(d.edtFavorecido->isEnabled());
        EXPECT_TRUE(d.btnFavorecido->isEnabled());
    });
}
