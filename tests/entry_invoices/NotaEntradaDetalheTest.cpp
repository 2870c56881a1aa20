// The entry-invoice detail window opened from the list: its totals, the typed total, the numbering by
// species and series, the read-only invoices, the header lookups, the country's tax page and the save
// that stores the header with its tax lines or nothing at all.
#include "NotaEntradaFixture.h"

#include "ModalDriver.h"

#include "database/ReferenceDatabase.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/db/sqlite/Packages.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <QRadioButton>

namespace {

// Opens one invoice's detail window from the list and checks what it shows, refuses and stores
// against rows seeded by SQL. SetUp seeds countries, company and tax types and then brings up the
// list. Abre picks an invoice under a filter and runs the test's action while the window is modal;
// inside it, Campo reaches the header fields. Tests type by moving the focus into an edit, setting
// the field and moving the focus out, and then read the header or the refusal. Rows and settings
// are changed before the window opens, so that it loads them.
class NotaEntradaDetalhe : public NotaEntradaFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first: the statements below run on its db and update rows it has
        // already made.
        NotaEntradaFixture::SetUp();
        // ID_PAIS and CODIGO_PAIS differ on purpose: the company points to row 1, whose country
        // code is 55. A test that wants a foreign company switches it to row 2.
        const char* const linhas[] = {
            "INSERT INTO TARVO_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (1, 55, 'Brasil')",
            "INSERT INTO TARVO_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (2, 5860, 'Uruguai')",
            "UPDATE TARVO_FIS.EMPRESA SET ID_PAIS = 1, UF = 'MS'",
            "INSERT INTO TARVO_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (1, 'ICMS')",
            "INSERT INTO TARVO_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (2, 'IPI')",
            "INSERT INTO TARVO_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (5, 'IRRF')",
            "INSERT INTO TARVO_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (9, 'IMESI')",
        };
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
        // The list comes up last, over the seeded rows. From here on the tests use F_NotaEntrada
        // without creating it.
        Lista();
    }

    // A fresh ModalDriver per call keeps one opening from seeing handlers of another. The filter
    // is a pointer to member, resolved on the list that is open at that moment. acao runs while
    // the window is up, so what a test needs afterwards must be copied out of it.
    void Abre(BotaoRadio* TCF_NotaEntrada::*filtro, int sequencial,
              const std::function<void(TF_NotaEntradaDetalhe&)>& acao)
    {
        ModalDriver modal;
        AbreDetalhe(filtro, sequencial, acao, modal);
    }

    // The field belongs to the window's dataset, so the pointer is for use inside the action and
    // not to be kept. The name is read as Latin-1, so it should be plain ASCII.
    static db::Field* Campo(TF_NotaEntradaDetalhe& d, const char* nome)
    {
        return d.MainTable->FieldByName(QString::fromLatin1(nome));
    }

    // A column name cannot be a bound parameter, so it is pasted into the statement while the
    // value is bound. There is no WHERE: the setting changes for the whole table and stays for the
    // following cases of the same test, which is why the loops set it again for each case.
    void Config(const char* coluna, int valor)
    {
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET %1 = :V").arg(QLatin1String(coluna)),
                {{QStringLiteral("V"), valor}});
    }
};

using Filtro = BotaoRadio* TCF_NotaEntrada::*;
// The filter must be one that lists the wanted invoice: the tests open 10 and 11 under this one,
// 20 under kAutomatica, 30 under kCanceladas and 40 under kDenegadas.
constexpr Filtro kServico = &TCF_NotaEntrada::RadioButton1;
constexpr Filtro kAutomatica = &TCF_NotaEntrada::RadioButton2;
constexpr Filtro kCanceladas = &TCF_NotaEntrada::RadioButton3;
constexpr Filtro kDenegadas = &TCF_NotaEntrada::RbDenegadas;

} // namespace

// Opens an invoice per case, has CalculaValores rework the header and compares five fields as one
// string. The cases run over the same rows, so the expected values differ by the two settings, the
// kind of invoice and whatever the earlier cases changed.
TEST_F(NotaEntradaDetalhe, TotalsFollowTheKindOfInvoiceTheLayoutAndTheTaxes)
{
    // The amounts are chosen so that each source leaves its own trace in the result: counting the
    // ICMS line would shift a total by 42, and the typed withholding by 100. The last statement
    // gives discount, freight and IPI to every invoice, so a case that ignores them shows it.
    const char* const dados[] = {
        // Service invoice 10: 2 x 100 by the unit and 50 kg x 3 by weight; calculated withholding 3.50
        // counts, a typed one and a calculated ICMS do not.
        "INSERT INTO TARVO_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, "
        "CODIGO_UNIDADE_MEDIDA, PESO, QUANTIDADE, VALOR_UNITARIO) VALUES (1, 10, 'Frete', 'UN', NULL, 2, 100)",
        "INSERT INTO TARVO_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, "
        "CODIGO_UNIDADE_MEDIDA, PESO, QUANTIDADE, VALOR_UNITARIO) VALUES (2, 10, 'Sal', 'KG', 50, 5, 3)",
        "INSERT INTO TARVO_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, "
        "CODIGO_UNIDADE_MEDIDA, PESO, QUANTIDADE, VALOR_UNITARIO) VALUES (3, 30, 'Frete', 'UN', 7, 1, 10)",
        "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, IMPOSTO_CALCULADO) "
        "VALUES (1, 10, 5, 1, 350, 1, 3.5, 1)",
        "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, IMPOSTO_CALCULADO) "
        "VALUES (2, 10, 5, 1, 0, 0, 100, 0)",
        "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, IMPOSTO_CALCULADO) "
        "VALUES (3, 10, 1, 1, 350, 12, 42, 1)",
        // Automatic invoice 20 (species total 1000) of two open settlements, with an other-tax line of 25.
        "INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, SEQUENCIAL_NOTA_ENTRADA, SITUACAO_ACERTO, "
        "ENCERRADO, VALOR_BRUTO, ICMS_ORIGEM) VALUES (1, 1, 20, 'C', 0, 600, 12)",
        "INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, SEQUENCIAL_NOTA_ENTRADA, SITUACAO_ACERTO, "
        "ENCERRADO, VALOR_BRUTO, ICMS_ORIGEM) VALUES (2, 2, 20, 'C', 0, 500, 10)",
        "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, IMPOSTO_CALCULADO) "
        "VALUES (4, 20, 9, 1, 1100, 0, 25, 0)",
        "UPDATE TARVO_MAT.NOTA_ENTRADA SET DESCONTOS = 10, FRETE = 20, VALOR_IPI = 5, DESPESAS_ACESSORIAS = 0",
    };
    for (const char* sql : dados)
        db.exec(QString::fromUtf8(sql));

    // Items of invoice 10 give 2 x 100 + 50 x 3 = 350. The settlement layout takes the withholding
    // from the products: 350 - 3.5 = 346.5. The net layout takes it from the total: 350 - 10 + 20
    // + 5 - 3.5 = 361.5, and with the other-tax lines (3.5 + 100) also deducted, 258. Invoice 20
    // totals 600 + 500 = 1100, or 1075 less its line of 25, and its 22 of expenses is the sum of
    // the settlements' ICMS, 12 + 10.
    const struct
    {
        const char* caso;
        Filtro filtro;
        int nota;
        int liquido; // VALOR_LIQUIDO_TOTAL_NOTA
        int inac;    // integracao_INAC
        // Statement run before the window opens, or empty. It is not undone, so the order of the
        // cases matters: the items of invoice 10 are deleted after the last case that needs them,
        // and the settlements are closed at the very end.
        const char* antes;
        const char* esperado; // TOTAL_PRODUTOS|VALOR_TOTAL|DESPESAS_ACESSORIAS|PESO_BRUTO|PESO_LIQUIDO
    } casos[] = {
        {"service, settlement layout", kServico, 10, 0, 0, "", "346.5|350|0|50|50"},
        {"service, net layout", kServico, 10, 1, 0, "", "350|361.5|0|50|50"},
        {"service, net layout less the other-tax lines", kServico, 10, 1, 1, "", "350|258|0|50|50"},
        {"service without items, net layout: totals kept", kServico, 10, 1, 0,
         "DELETE FROM TARVO_PEC.ITEM_DESCRICAO_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = 10", "1000|1000|0|0|0"},
        {"automatic: gross values of the settlements", kAutomatica, 20, 0, 0, "", "1000|1100|22|0|0"},
        {"automatic: less the other-tax lines", kAutomatica, 20, 0, 1, "", "1000|1075|22|0|0"},
        {"cancelled: never recomputed", kCanceladas, 30, 0, 0, "", "1000|1000|0||"},
        {"automatic of a closed settlement: never recomputed", kAutomatica, 20, 0, 0,
         "UPDATE TARVO_PEC.ACERTO SET ENCERRADO = 1", "1000|1000|0||"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Config("VALOR_LIQUIDO_TOTAL_NOTA", c.liquido);
        Config("INTEGRACAO_INAC", c.inac);
        if (*c.antes)
            db.exec(QString::fromLatin1(c.antes));
        // Filled inside the window and compared after it closes; if the action did not run, it
        // stays empty and the comparison fails.
        QString lido;
        Abre(c.filtro, c.nota, [&](TF_NotaEntradaDetalhe& d) {
            d.CalculaValores();
            QStringList valores;
            // Read as text so that a null differs from a zero: the invoices that are not
            // recomputed end in "0||", their weights still null, while a computed header without
            // weights ends in "0|0|0".
            for (const char* nome :
                 {"TOTAL_PRODUTOS", "VALOR_TOTAL", "DESPESAS_ACESSORIAS", "PESO_BRUTO", "PESO_LIQUIDO"})
                valores << Campo(d, nome)->AsString();
            lido = valores.join(QLatin1Char('|'));
        });
        EXPECT_EQ(lido, QString::fromLatin1(c.esperado));
    }
}

// The invoice starts with a total of 1000. In the net layout a freight of 50 gives 1050, a
// discount of 30 gives 970 and products typed as 0 give 0; in the settlement layout the same
// freight leaves 1000.
TEST_F(NotaEntradaDetalhe, TypedValuesChangeTheTotalOnlyInTheNetLayout)
{
    const struct
    {
        int liquido;
        const char* campo;
        double valor;
        double total;
    } casos[] = {{0, "FRETE", 50, 1000}, {1, "FRETE", 50, 1050}, {1, "DESCONTOS", 30, 970}, {1, "TOTAL_PRODUTOS", 0, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.liquido << " " << c.campo);
        Config("VALOR_LIQUIDO_TOTAL_NOTA", c.liquido);
        // No case expects -1, so an action that stops early at the ASSERT fails the comparison as
        // well.
        double total = -1;
        Abre(kServico, 10, [&](TF_NotaEntradaDetalhe& d) {
            // Names other than FRETE and DESCONTOS fall through to the products edit, so a case
            // for a further field needs its own branch here.
            ui::DBEdit* edit = d.findChild<ui::DBEdit*>(
                QString::fromLatin1(c.campo) == QLatin1String("FRETE")       ? QStringLiteral("DBEditFrete")
                : QString::fromLatin1(c.campo) == QLatin1String("DESCONTOS") ? QStringLiteral("DBEditDescontos")
                                                                            : QStringLiteral("DBEditTotalProdutos"));
            ASSERT_TRUE(edit);
            // The value is set while the focus is in the edit and the total is read once the focus
            // has left it, the order in which a user's typing reaches the window.
            edit->SetFocus();
            Campo(d, c.campo)->AsFloat = c.valor;
            d.DBEditEspecieVolumes->SetFocus();
            total = Campo(d, "VALOR_TOTAL")->AsFloat();
        });
        EXPECT_EQ(total, c.total);
    }
}

// The next number is one above the highest in the range of that species and series, counting both
// entry and exit invoices. Going back to the pair the invoice was shown with gives its own number
// back instead of a new one.
TEST_F(NotaEntradaDetalhe, SpeciesOrSeriesChangedTakesTheNextNumberAndBackRestoresIt)
{
    // A legal person's settlement types its own species and series.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 1"));
    // Unticking this mark switches the series edit off, as the next test shows, and every step
    // below starts with the focus in that edit.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET ACERTO_PESSOA_JURIDICA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 10"));
    Nota(60, 40, "F", "NFS", "2");
    Nota(61, 500, "F", "NFS", "2", 1, "E"); // another party's invoice: not in the range
    Nota(62, 70, "F", "NFS", "6", 1, "E");  // series 6 counts every origin
    // Exit invoices share the range: for NFS/2 the 45 seeded below beats entry invoice 40, so the
    // next is 46. Of the two, 1999999 is the odd one: the number after it is 2000001, not 2000000.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                           "ESPECIE, SERIE) VALUES (1, 1, 1999999, 'NFS', '7')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                           "ESPECIE, SERIE) VALUES (2, 1, 45, 'NFS', '2')"));
    // Series 2 gives 46 although 500 exists, since that invoice has origin E; series 6 counts the
    // same origin, so 70 leads to 71. A range without invoices starts at 1, as 9/NFS and U/NFE do.
    // U/NFS gives 101 and not 103, the next free number there.
    const struct
    {
        const char* serie;
        const char* especie;
        double numero;
    } passos[] = {
        {"2", "NFS", 46},           {"6", "NFS", 71}, {"7", "NFS", 2000001}, {"9", "NFS", 1},
        {"U", "NFS", 101},          // back to what the invoice had when shown
        {"U", "NFE", 1},
    };
    // One window for the whole walk: the number to restore is the one the invoice had when this
    // window was shown, so a window per step would not test the way back.
    Abre(kServico, 10, [&](TF_NotaEntradaDetalhe& d) {
        for (const auto& p : passos) {
            SCOPED_TRACE(testing::Message() << p.especie << "/" << p.serie);
            // Series and species are both set before the focus leaves, so the number is looked up
            // for the finished pair and not for a mix of the new series and the old species.
            d.DBEditSerie->SetFocus();
            Campo(d, "SERIE")->AsString = QString::fromLatin1(p.serie);
            Campo(d, "ESPECIE")->AsString = QString::fromLatin1(p.especie);
            d.DBEditEspecieVolumes->SetFocus();
            EXPECT_EQ(Campo(d, "NOTA_ENTRADA")->AsFloat(), p.numero);
        }
    });
    // Without numbering control the typed number stays.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 0"));
    // The same change to series 2 that gave 46 above. Getting 101 also shows that the numbers
    // tried in the first window were not stored.
    Abre(kServico, 10, [&](TF_NotaEntradaDetalhe& d) {
        d.DBEditSerie->SetFocus();
        Campo(d, "SERIE")->AsString = QStringLiteral("2");
        d.DBEditEspecieVolumes->SetFocus();
        EXPECT_EQ(Campo(d, "NOTA_ENTRADA")->AsFloat(), 101);
    });
}

// The box is bound to ACERTO_PESSOA_JURIDICA, and each click flips both the field and who does the
// numbering. Unticking fills number, species and series and locks the edits; ticking empties all
// three and unlocks them.
TEST_F(NotaEntradaDetalhe, LegalPersonBoxSwitchesBetweenTheCompanysNumberAndATypedOne)
{
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 1"));
    // Stored as 1 so that the window opens with the box ticked and the first click unticks it.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET ACERTO_PESSOA_JURIDICA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 10"));
    Abre(kServico, 10, [&](TF_NotaEntradaDetalhe& d) {
        EXPECT_TRUE(d.DBEditNotaEntrada->isEnabled()) << "a legal person's invoice keeps its own number";
        // Reads the fields at the moment of each call, so the same lambda serves before and after
        // a click.
        auto numeracao = [&] {
            return QStringList{Campo(d, "NOTA_ENTRADA")->AsString(), Campo(d, "ESPECIE")->AsString(),
                               Campo(d, "SERIE")->AsString()}
                .join(QLatin1Char('|'));
        };
        d.DBCheckBox5->click(); // unticked: the company numbers it (after 101 and the cancelled 102)
        EXPECT_EQ(Campo(d, "ACERTO_PESSOA_JURIDICA")->AsInteger(), 0);
        EXPECT_EQ(numeracao(), QStringLiteral("103|NFS|U"));
        EXPECT_FALSE(d.DBEditNotaEntrada->isEnabled());
        EXPECT_FALSE(d.DBEditSerie->isEnabled());
        d.DBCheckBox5->click(); // ticked: typed by the user
        EXPECT_EQ(numeracao(), QStringLiteral("||"));
        EXPECT_TRUE(d.DBEditNotaEntrada->isEnabled());
        EXPECT_TRUE(d.DBEditEspecie->isEnabled());
    });
}

// Calls the form's key handler directly with a carriage return. The handler takes the key by
// reference and sets it to null once it has used it, which keeps the memo from adding a line; the
// focus must have moved to another control too.
TEST_F(NotaEntradaDetalhe, EnterInTheRemarksMovesOnInsteadOfBreakingTheLine)
{
    Abre(kServico, 10, [&](TF_NotaEntradaDetalhe& d) {
        for (ui::DBMemo* memo : {d.DBMemoObservacoes, d.DBMemoObservacoesAdicionais}) {
            SCOPED_TRACE(memo->objectName().toStdString());
            memo->SetFocus();
            QChar tecla(13);
            d.FormKeyPress(tecla);
            EXPECT_TRUE(tecla.isNull()) << "the key is taken";
            EXPECT_NE(d.ActiveControl(), memo);
        }
    });
}

// Compares one editable invoice with four that are read-only for different reasons. Read-only
// means that the edits, the save and the popup menus are off, while leaving the window and the two
// maturity buttons stay possible.
TEST_F(NotaEntradaDetalhe, ClosedSettlementsPrintedCancelledAndDeniedInvoicesOpenReadOnly)
{
    // ENCERRADO = 1 is what locks invoice 20; in the totals test the same invoice with open
    // settlements is still recomputed.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, SEQUENCIAL_NOTA_ENTRADA, "
                           "SITUACAO_ACERTO, ENCERRADO) VALUES (1, 1, 20, 'C', 1)"));
    Nota(11, 103, "F");
    // USO_INTERNO = 'I' is the one change made to invoice 11 after it is created, so the
    // difference from invoice 10 in the cases below comes from it.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET USO_INTERNO = 'I' WHERE SEQUENCIAL_NOTA_ENTRADA = 11"));
    // Every invoice gets a title, because the two maturity buttons are off without one and their
    // state would then say nothing about read-only. The invoice number doubles as the title's key,
    // which keeps the keys distinct.
    for (int nota : {10, 11, 20, 30, 40})
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                               "SEQUENCIAL_NOTA_ENTRADA, DATA_VENCIMENTO, VALOR) VALUES (:N, 1, :N, SYSDATE + 30, 100)"),
                {{QStringLiteral("N"), nota}});
    const struct
    {
        const char* caso;
        Filtro filtro;
        int nota;
        bool somenteLeitura;
    } casos[] = {
        {"service in force", kServico, 10, false},
        {"printed service", kServico, 11, true},
        {"closed settlement", kAutomatica, 20, true},
        {"cancelled", kCanceladas, 30, true},
        {"denied", kDenegadas, 40, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Abre(c.filtro, c.nota, [&](TF_NotaEntradaDetalhe& d) {
            EXPECT_EQ(d.DBEditFornecedor->ReadOnly(), c.somenteLeitura);
            EXPECT_EQ(d.DBMemoObservacoes->isEnabled(), !c.somenteLeitura);
            EXPECT_EQ(d.B_Grava->Enabled(), !c.somenteLeitura);
            EXPECT_EQ(d.SpeedButton16->Enabled(), !c.somenteLeitura);
            // Walks whatever items the menus hold, so an item added later is covered without
            // touching the test.
            for (ui::PopupMenu* menu : {d.PopupMenu3, d.PopupMenu5, d.PopupMenu6})
                for (ui::MenuItem* item : menu->Items())
                    EXPECT_EQ(item->Enabled(), !c.somenteLeitura) << item->objectName().toStdString();
            EXPECT_TRUE(d.SpeedButton24->Enabled());
            EXPECT_TRUE(d.SpeedButton25->Enabled());
            EXPECT_TRUE(d.B_Sair->Enabled());
            EXPECT_TRUE(d.Sair1->Enabled());
            // True for 11, 30 and 40 but not for 20: a closed settlement makes the window
            // read-only without setting this flag, so the flag alone does not tell whether editing
            // is possible.
            EXPECT_EQ(d.servico_impressa, c.nota != 10 && c.nota != 20);
        });
    }
    // With the titles gone, the same invoice 20 that had both buttons on in the loop must now have
    // them off.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.TITULO_PAGAR"));
    Abre(kAutomatica, 20, [](TF_NotaEntradaDetalhe& d) {
        EXPECT_FALSE(d.SpeedButton24->Enabled()) << "no maturity to print";
        EXPECT_FALSE(d.SpeedButton25->Enabled());
    });
}

// Each case types a code into one edit and leaves it. A refusal shows its message, throws Abort
// out of the focus change and keeps the focus; an accepted code fills the description fields of
// the header.
TEST_F(NotaEntradaDetalhe, HeaderLookupsRefuseWithTheirMessageAndKeepTheFocus)
{
    // Each refused row fails for a single reason: 3102 is inactive but has finance, 3103 is active
    // but without finance. 3101 is also an account of company 1, which the unified chart of
    // accounts requires.
    const char* const dados[] = {
        "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (3101, "
        "'Fretes', 1, 1)",
        "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (3102, "
        "'Desativado', 0, 1)",
        "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (3103, "
        "'Sem financeiro', 1, 0)",
        "INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) VALUES (1, 1, 3101)",
        "INSERT INTO TARVO_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (7, 'Abate', 1)",
        "INSERT INTO TARVO_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (8, 'Parado', 0)",
        "INSERT INTO TARVO_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, "
        "DESCRICAO) VALUES (4, '30D', '30 dias')",
        "UPDATE TARVO.CONFIG_TARVO SET UTILIZA_OBJETO_CUSTO_ENTRADA = 1, INTEGRACAO_INAC = 1",
    };
    for (const char* sql : dados)
        db.exec(QString::fromUtf8(sql));
    const struct
    {
        const char* caso;
        // Chooses which check a cost head goes through. The same 3103 is refused for lacking
        // finance with 0, and for not being an account of the company with 1.
        int planoUnificado;
        const char* edit;
        const char* campo;
        QVariant valor;
        const char* mensagem; // empty: accepted
        const char* descricao; // field filled when accepted
        // Values of the fields in descricao, in the same order and joined by the same bar. "|1001"
        // therefore means an empty CGC_FORNECEDOR followed by ID_ENTIDADE 1001.
        const char* esperado;
    } casos[] = {
        {"inactive supplier", 0, "DBEditFornecedor", "CODIGO_FORNECEDOR", 1002,
         "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", "", ""},
        {"inactive carrier", 0, "DBEditTransportadora", "SEQUENCIAL_TRANSPORTADORA", 2,
         "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ", "",
         ""},
        {"inactive cost head", 0, "DBEditEmpenho", "CODIGO_EMPENHO", 3102, "Empenho Desativado!!", "", ""},
        {"unknown cost head", 0, "DBEditEmpenho", "CODIGO_EMPENHO", 999, "Empenho Desativado!!", "", ""},
        {"cost head without finance", 0, "DBEditEmpenho", "CODIGO_EMPENHO", 3103,
         "Empenho não ativado para Financeiro!!", "", ""},
        {"head that is no account of the company", 1, "DBEditEmpenho", "CODIGO_EMPENHO", 3103,
         "Conta Contábil Desativada!!", "", ""},
        {"inactive cost object", 0, "DBEditObjetoCusto", "CODIGO_OBJETO_CUSTO", 8, "Objeto de Custo não esta Ativo!!",
         "", ""},
        {"supplier in force", 0, "DBEditFornecedor", "CODIGO_FORNECEDOR", 1001, "", "CGC_FORNECEDOR|ID_ENTIDADE",
         "|1001"},
        {"carrier in force", 0, "DBEditTransportadora", "SEQUENCIAL_TRANSPORTADORA", 1, "",
         "RAZAO_SOCIAL_TRANSPORTADORA", "Transportes Pantanal Ltda"},
        {"account of the company", 1, "DBEditEmpenho", "CODIGO_EMPENHO", 3101, "", "DESCRICAO_EMPENHO", "Fretes"},
        {"cost object in force", 0, "DBEditObjetoCusto", "CODIGO_OBJETO_CUSTO", 7, "", "DESCRICAO_OBJETO_CUSTO",
         "Abate"},
        {"rural property", 0, "DBEditPropriedade", "ID_PROPRIEDADE_RURAL", 2001, "", "Propriedade Rural",
         "Fazenda Boa Esperança"},
        {"payment condition", 0, "DBEditCondicaoPagamento", "CODIGO_CONDICAO_PAGAMENTO", QStringLiteral("30D"), "",
         "SEQUENCIAL_CONDICAO_PAGAMENTO|DESC_CONDICAO_PAGAMENTO", "4|30 dias"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Set on the list before the window opens, and for every case, so a 1 from one case does
        // not reach the next.
        F_NotaEntrada->plano_contas_unificado = c.planoUnificado;
        Abre(kServico, 10, [&](TF_NotaEntradaDetalhe& d) {
            auto* edit = d.findChild<ui::DBEdit*>(QString::fromLatin1(c.edit));
            ASSERT_TRUE(edit);
            // Cleared after the window has opened, so that Texts below holds just what this edit's
            // check says.
            dialogs.Clear();
            edit->SetFocus();
            Campo(d, c.campo)->Value = c.valor;
            bool recusado = false;
            try {
                // The check runs as the focus leaves the edit, and its Abort comes out of this
                // call. Catching it here lets the test look at the window in the state the user
                // would be left in.
                d.DBEditEspecieVolumes->SetFocus();
            } catch (const platform::Abort&) {
                recusado = true;
            }
            if (*c.mensagem) {
                EXPECT_TRUE(recusado);
                // Compares the whole list, so a second message would fail the case as well. The
                // texts must match to the character, including a trailing space where there is
                // one.
                EXPECT_EQ(dialogs.Texts(), QStringList{QString::fromUtf8(c.mensagem)});
                EXPECT_EQ(d.ActiveControl(), edit);
                // Leaves the action, not the test: a refused case has no filled fields to compare.
                return;
            }
            EXPECT_FALSE(recusado) << dialogs.LastText().toStdString();
            QStringList valores;
            for (const QString& nome : QString::fromUtf8(c.descricao).split(QLatin1Char('|')))
                valores << d.MainTable->FieldByName(nome)->AsString();
            EXPECT_EQ(valores.join(QLatin1Char('|')), QString::fromUtf8(c.esperado));
        });
    }
}

// Presses F3 in each header edit, reads the rows the search window offers, picks one and checks
// the fields written by the choice together with the description that the check after it fills in.
TEST_F(NotaEntradaDetalhe, F3SearchesOfferTheirRowsAndWriteTheChoice)
{
    // One row that must be offered and others that must not: property 2002 and order 403 belong to
    // party 1002, and order 402 is cancelled ('CA'). With supplier 1001 on the invoice, 2003 and
    // 401 remain of these.
    const char* const dados[] = {
        "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO) VALUES (2002, 1002, "
        "'Sítio de outro')",
        "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO) VALUES (2003, 1001, "
        "'Retiro Novo')",
        "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, SITUACAO, "
        "ID_ENTIDADE_PROPRIETARIO) VALUES (401, 1, 'AP', 1001)",
        "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, SITUACAO, "
        "ID_ENTIDADE_PROPRIETARIO) VALUES (402, 1, 'CA', 1001)",
        "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, SITUACAO, "
        "ID_ENTIDADE_PROPRIETARIO) VALUES (403, 1, 'AP', 1002)",
    };
    for (const char* sql : dados)
        db.exec(QString::fromUtf8(sql));
    // Emptied so that the property and order found in the header afterwards can come from the
    // search alone.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET ID_PROPRIEDADE_RURAL = NULL, ID_ORDEM_COMPRA_GADO = NULL "
                           "WHERE SEQUENCIAL_NOTA_ENTRADA = 10"));
    const struct
    {
        const char* caso;
        const char* edit;
        // A column caption and not a table column; some have accents, hence the UTF-8 conversion
        // where it is used.
        const char* coluna; // the column the rows are read by
        QStringList oferecidos;
        QVariant escolhido;
        const char* campos; // fields written by the choice and the check after it
        const char* esperado;
    } casos[] = {
        {"supplier", "DBEditFornecedor", "Código", {"1001", "1002"}, 1001, "CODIGO_FORNECEDOR|RAZAO_SOCIAL_FORNECEDOR",
         "1001|Transportes Pantanal Ltda"},
        {"the supplier's properties", "DBEditPropriedade", "Propriedade Rural", {"2001", "2003"}, 2003,
         "ID_PROPRIEDADE_RURAL|Propriedade Rural", "2003|Retiro Novo"},
        {"the supplier's orders not cancelled", "DBEditOrdemCompra", "Ordem Compra", {"401"}, 401,
         "ID_ORDEM_COMPRA_GADO|NOME_PECUARISTA_ORDEM_COMPRA", "401|Transportes Pantanal Ltda"},
        {"carrier", "DBEditTransportadora", "Código", {"1", "2"}, 1,
         "SEQUENCIAL_TRANSPORTADORA|RAZAO_SOCIAL_TRANSPORTADORA", "1|Transportes Pantanal Ltda"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Abre(kServico, 10, [&](TF_NotaEntradaDetalhe& d) {
            auto* edit = d.findChild<ui::DBEdit*>(QString::fromLatin1(c.edit));
            ASSERT_TRUE(edit);
            QStringList oferecidos;
            // A driver of its own for the search window, which opens while the detail window is
            // still modal under the driver of Abre.
            ModalDriver pesquisa;
            pesquisa.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
                const QString coluna = QString::fromUtf8(c.coluna);
                // The walk leaves the query past its last row, so the wanted row has to be located
                // again before OK takes the current one.
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                    oferecidos << p.Query->FieldByName(coluna)->AsString();
                ASSERT_TRUE(p.Query->Locate(coluna, c.escolhido));
                p.B_OK->Click();
            });
            // The handler receives the key by reference and sets it to 0 when it has dealt with
            // it, so it must be a variable, and a new one for each press.
            int f3 = Qt::Key_F3;
            edit->OnKeyDown(f3, Qt::NoModifier);
            EXPECT_EQ(f3, 0);
            // The row order of the search is not under test. The sort is by text, which is also
            // how the expected lists are written.
            oferecidos.sort();
            EXPECT_EQ(oferecidos, c.oferecidos);
            QStringList valores;
            for (const QString& nome : QString::fromUtf8(c.campos).split(QLatin1Char('|')))
                valores << d.MainTable->FieldByName(nome)->AsString();
            EXPECT_EQ(valores.join(QLatin1Char('|')), QString::fromUtf8(c.esperado));
        });
    }
    // The currency of a stored invoice stays: F3 does nothing while its button is off.
    Abre(kServico, 10, [&](TF_NotaEntradaDetalhe& d) {
        EXPECT_FALSE(d.b_moeda->Enabled());
        int f3 = Qt::Key_F3;
        d.DBEditMoeda->OnKeyDown(f3, Qt::NoModifier);
        // An untouched key shows that the handler did nothing; had a search opened, no handler for
        // its window is registered here.
        EXPECT_EQ(f3, int(Qt::Key_F3));
    });
    // The search form is a shared global that can outlive its searches; freeing it here keeps the
    // next test from finding one bound to this test's data.
    if (F_PesquisaGlobal5)
        F_PesquisaGlobal5->Free();
}

// The pair of supplier and number is what must be unique. 101 is already invoice 10 of supplier
// 1001 and is refused; 555 typed next in the same window is accepted, so a refusal does not block
// the correction.
TEST_F(NotaEntradaDetalhe, NumberAlreadyRegisteredForTheSupplierIsRefusedOnANewInvoice)
{
    TF_NotaEntrada& w = *F_NotaEntrada;
    ModalDriver modal;
    modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
        // Set before the number, since the check made on leaving the number needs to know the
        // supplier.
        Campo(d, "CODIGO_FORNECEDOR")->AsInteger = 1001;
        for (int numero : {101, 555}) {
            SCOPED_TRACE(numero);
            dialogs.Clear();
            d.DBEditNotaEntrada->SetFocus();
            Campo(d, "NOTA_ENTRADA")->AsInteger = numero;
            bool recusado = false;
            try {
                d.DBEditEspecieVolumes->SetFocus();
            } catch (const platform::Abort&) {
                recusado = true;
            }
            EXPECT_EQ(recusado, numero == 101);
            EXPECT_EQ(dialogs.LastText(), numero == 101 ? QStringLiteral("ATENÇÃO: Esta nota já esta cadastrada no "
                                                                        "sistema, verifique !!")
                                                        : QString());
        }
        d.B_Sair->Click();
    });
    // Blocks until the modal window closes, so the handler has to be registered before this click.
    w.B_Novo->Click();
}

// The same stored ICMS line is seen from two companies: with country 55 it is kept out of the
// other taxes and the ICMS/IPI page is visible; with the other country the page is hidden and the
// line is listed among the other taxes.
TEST_F(NotaEntradaDetalhe, IcmsIpiPageOnlyForCompaniesOfCountry55)
{
    for (int pais : {1, 2}) {
        SCOPED_TRACE(pais);
        db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET ID_PAIS = :P"), {{QStringLiteral("P"), pais}});
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, "
                               "SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, IMPOSTO_CREDITADO) "
                               "VALUES (:P, 10, 1, 1, 12)"),
                {{QStringLiteral("P"), pais}});
        Abre(kServico, 10, [&](TF_NotaEntradaDetalhe& d) {
            EXPECT_EQ(d.TabSheet3->TabVisible(), pais == 1);
            // Outside Brazil the ICMS lines are other taxes.
            EXPECT_EQ(d.Q_Outra_Tributacao->RecordCount(), pais == 1 ? 0 : 1);
        });
        // Without this the second round would start with two ICMS lines and count 2 instead of 1.
        db.exec(QStringLiteral("DELETE FROM TARVO_MAT.TRIBUTACAO_ENTRADA"));
    }
}

// The party's own property decides first, even when none is given or 0 is passed; a property of
// somebody else is ignored and the party's own state is used. An unknown party or company gives an
// empty string, not an error.
TEST_F(NotaEntradaDetalhe, PartyStateComesFromThePropertyOrElseFromTheParty)
{
    // Every party gets SP, so an MT in the results can have come only from the property. That
    // tells 1001 (property 2001) from 1002, which has none and stays at SP even when 2001 is
    // passed.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET UF = 'SP'"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (2, 'Filial', "
                           "'GO')"));
    // The window is created without the list and without an invoice: the two lookups depend on
    // their arguments and the database. It is therefore freed by hand at the end.
    ui::CreateForm(F_NotaEntradaDetalhe);
    TF_NotaEntradaDetalhe& d = *F_NotaEntradaDetalhe;
    const struct
    {
        QVariant entidade, propriedade;
        const char* uf;
    } casos[] = {
        {1001, 2001, "MT"}, {1001, QVariant(), "MT"}, {1001, 0, "MT"}, {1002, QVariant(), "SP"}, {1002, 2001, "SP"},
        {9999, QVariant(), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.entidade.toInt() << "/" << c.propriedade.toInt());
        EXPECT_EQ(d.RetornaUFEntidade(c.entidade, c.propriedade), QString::fromLatin1(c.uf));
    }
    EXPECT_EQ(d.RetornaUFEmpresa(2), QStringLiteral("GO"));
    EXPECT_EQ(d.RetornaUFEmpresa(99), QString());
    d.Free();
}

// Saving a new service invoice stores the header and has the tax package write its line in the
// same save. The products total typed as 350 comes back as the base of that line.
TEST_F(NotaEntradaDetalhe, ServiceInvoiceIsSavedWithItsGeneratedTaxLines)
{
    TF_NotaEntrada& w = *F_NotaEntrada;
    ModalDriver modal;
    double sequencial = 0;
    modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
        // The key is already assigned when the new invoice is shown, so it can be noted before the
        // save and used to find the row after the window is gone.
        sequencial = Campo(d, "SEQUENCIAL_NOTA_ENTRADA")->AsFloat();
        d.DBEditFornecedor->SetFocus();
        Campo(d, "CODIGO_FORNECEDOR")->AsInteger = 1001;
        Campo(d, "NOTA_ENTRADA")->AsInteger = 777;
        Campo(d, "TOTAL_PRODUTOS")->AsFloat = 350;
        d.B_Grava->Click();
    });
    w.B_Novo->Click();
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.LastText().toStdString();
    EXPECT_EQ(db.value(QStringLiteral("SELECT NOTA_ENTRADA || '|' || RAZAO_SOCIAL FROM TARVO_MAT.NOTA_ENTRADA N "
                                      "JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                                      "WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                       {{QStringLiteral("S"), sequencial}})
                  .toString(),
              QStringLiteral("777|Transportes Pantanal Ltda"));
    // One ICMS line (type 1) on the base of 350, marked as calculated by the system and not typed.
    EXPECT_EQ(db.value(QStringLiteral("SELECT CODIGO_TIPO_IMPOSTO || '|' || BASE_CALCULO || '|' || IMPOSTO_CALCULADO "
                                      "FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                       {{QStringLiteral("S"), sequencial}})
                  .toString(),
              QStringLiteral("1|350|1"));
    EXPECT_FALSE(db::Database::Get(QStringLiteral("Data_Base")).InTransaction());
}

// B_Novo inside the detail window stores the current invoice and reuses the same window for the
// next one, so the keys are read before and after the click to tell the two apart.
TEST_F(NotaEntradaDetalhe, NewSavesTheInvoiceAndStartsAnother)
{
    TF_NotaEntrada& w = *F_NotaEntrada;
    ModalDriver modal;
    double primeira = 0;
    double segunda = 0;
    modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
        primeira = Campo(d, "SEQUENCIAL_NOTA_ENTRADA")->AsFloat();
        Campo(d, "NOTA_ENTRADA")->AsInteger = 801;
        d.DBEditFornecedor->SetFocus();
        Campo(d, "CODIGO_FORNECEDOR")->AsInteger = 1001;
        // Switched off by hand so that finding it enabled below proves that B_Novo set the
        // controls up again, and not that they were simply left as they were.
        d.DBDateEntrada->SetEnabled(false);
        d.B_Novo->Click();
        segunda = Campo(d, "SEQUENCIAL_NOTA_ENTRADA")->AsFloat();
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Insert);
        EXPECT_TRUE(d.DBDateEmissao->isEnabled());
        EXPECT_TRUE(d.DBDateEntrada->isEnabled());
        EXPECT_TRUE(d.DBEditCategoria->isEnabled()) << "shown again as a new invoice";
        d.B_Sair->Click();
    });
    w.B_Novo->Click();
    EXPECT_NE(segunda, primeira);
    EXPECT_EQ(db.value(QStringLiteral("SELECT NOTA_ENTRADA FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                       {{QStringLiteral("S"), primeira}})
                  .toInt(),
              801);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                       {{QStringLiteral("S"), segunda}})
                  .toInt(),
              0)
        << "the second one was left unsaved";
}

// Makes the save fail at two points after the tax lines were written, and requires the database to
// be as before while the window keeps what was typed. Then the same window saves again with the
// real package.
TEST_F(NotaEntradaDetalhe, FailedSaveLeavesNothingAndTheNewInvoiceCanBeSavedAgain)
{
    auto& registro = db::sqlite::PackageRegistry::global();
    const QString nome = QStringLiteral("TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIB_GADO_AVULSA");
    // A copy, not a reference: the entry in the registry is about to be replaced, and the copy is
    // needed both to call the real routine and to put it back.
    const db::sqlite::Routine original = *registro.find(nome);
    // The registry is global to the test program. Restoring in a destructor puts the real routine
    // back even when an assertion or an exception ends the test early, so later tests do not run
    // the failing one.
    struct Restaura
    {
        db::sqlite::PackageRegistry& registro;
        QString nome;
        db::sqlite::Routine original;
        ~Restaura() { registro.addProcedure(nome, original.modes, original.procedure); }
    } restaura{registro, nome, original};

    const struct
    {
        const char* caso;
        std::function<void(db::sqlite::Engine&)> depois; // runs after the package wrote its lines
        // Empty for the package failure, which reaches the caller as an exception without a
        // dialog; the refused supplier is announced by the window itself.
        const char* mensagem;
    } casos[] = {
        {"the tax package fails",
         [](db::sqlite::Engine&) { throw platform::DatabaseError(QStringLiteral("ORA-20099: falha simulada"), 20099); },
         ""},
        // The lines are generated and the header's second post is refused: nothing of either stays.
        {"the header is refused after the tax lines",
         [](db::sqlite::Engine& e) { e.execute(QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 0")); },
         "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The real routine runs first, so tax lines do exist when the failure comes and the
        // rollback has something to take back.
        registro.addProcedure(nome, original.modes, [&c, original](db::sqlite::Engine& e, QVector<QVariant>& args) {
            original.procedure(e, args);
            c.depois(e);
        });
        dialogs.Clear();
        // Counted anew for each case, because the invoice saved by the first case's second attempt
        // stays in the table.
        const QVariant notas = db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA"));
        TF_NotaEntrada& w = *F_NotaEntrada;
        ModalDriver modal;
        double sequencial = 0;
        modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
            sequencial = Campo(d, "SEQUENCIAL_NOTA_ENTRADA")->AsFloat();
            Campo(d, "NOTA_ENTRADA")->AsInteger = 778;
            d.DBEditFornecedor->SetFocus();
            Campo(d, "CODIGO_FORNECEDOR")->AsInteger = 1001;
            // The base class is expected because a database error and a refusal by the window have
            // to behave alike here.
            EXPECT_THROW(d.B_Grava->Click(), platform::Exception);
            EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.mensagem));
            EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA")), notas);
            EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.TRIBUTACAO_ENTRADA")).toInt(), 0);
            // In the second case the package itself deactivated the parties, inside the save.
            // Seeing 1 again shows that this change was undone with the rest; without that, the
            // second attempt would be refused too.
            EXPECT_EQ(db.value(QStringLiteral("SELECT MIN(ATIVA) FROM TARVO_VEN.ENTIDADE WHERE ID_ENTIDADE = 1001")).toInt(),
                      1);
            EXPECT_FALSE(db::Database::Get(QStringLiteral("Data_Base")).InTransaction());
            EXPECT_EQ(d.MainTable->State(), db::DataSetState::Insert) << "still a new invoice, being edited";
            EXPECT_EQ(Campo(d, "NOTA_ENTRADA")->AsInteger(), 778);
            // The key is kept through the failure, so the second attempt stores the same invoice
            // and not a new one.
            EXPECT_EQ(Campo(d, "SEQUENCIAL_NOTA_ENTRADA")->AsFloat(), sequencial);

            // Put back while the window is still open, so the next click goes through the real
            // package. Restaura does the same again at the end, which is harmless.
            registro.addProcedure(nome, original.modes, original.procedure);
            d.B_Grava->Click();
        });
        w.B_Novo->Click();
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                           {{QStringLiteral("S"), sequencial}})
                      .toInt(),
                  1);
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE "
                                          "SEQUENCIAL_NOTA_ENTRADA = :S"),
                           {{QStringLiteral("S"), sequencial}})
                      .toInt(),
                  1);
        // Prepares the next case: it expects no tax lines after its failure, and it types 778 for
        // the same supplier, which would be refused as already registered if the first invoice
        // kept that number.
        db.exec(QStringLiteral("DELETE FROM TARVO_MAT.TRIBUTACAO_ENTRADA"));
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = NULL WHERE NOTA_ENTRADA = 778"));
    }
}

// GravaCabecalho is run twice: inside a transaction opened by the caller, which it must leave
// open, and on its own, where it must commit. Both times the header goes back to Edit, so the user
// can carry on typing.
TEST_F(NotaEntradaDetalhe, HeaderSavedBeforeAChildEditJoinsARunningTransaction)
{
    Abre(kServico, 10, [&](TF_NotaEntradaDetalhe& d) {
        db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
        Campo(d, "ESPECIE_VOLUMES")->AsString = QStringLiteral("CAIXAS");
        banco.StartTransaction();
        d.GravaCabecalho();
        EXPECT_TRUE(banco.InTransaction()) << "the caller's transaction is the caller's to end";
        // Undoes the header along with the caller's work. The null read next shows that the save
        // had really joined this transaction and had not committed by itself.
        banco.Rollback();
        EXPECT_TRUE(db.value(QStringLiteral("SELECT ESPECIE_VOLUMES FROM TARVO_MAT.NOTA_ENTRADA WHERE "
                                            "SEQUENCIAL_NOTA_ENTRADA = 10"))
                        .isNull());
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);

        // A different text from the first, so the stored value can come only from this second
        // save.
        Campo(d, "ESPECIE_VOLUMES")->AsString = QStringLiteral("FARDOS");
        d.GravaCabecalho();
        EXPECT_FALSE(banco.InTransaction());
        EXPECT_EQ(db.value(QStringLiteral("SELECT ESPECIE_VOLUMES FROM TARVO_MAT.NOTA_ENTRADA WHERE "
                                          "SEQUENCIAL_NOTA_ENTRADA = 10"))
                      .toString(),
                  QStringLiteral("FARDOS"));
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
    });
}

// Runs on the demo database with its own objects instead of the fixture's. One service and one
// automatic invoice are opened through the list, checked by number and saved as pictures.
TEST(NotaEntradaDetalheDemo, ServiceAndAutomaticInvoicesOnTheDemoDatabase)
{
    TestDb db;
    database::LoadDemo(db.session());
    // The current company is set before the list is created, so that the list already loads that
    // company's invoices.
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ScriptedDialogs dialogs;
    ModalDriver modal;
    ui::CreateForm(F_NotaEntrada);
    F_NotaEntrada->Show();
    TF_NotaEntrada& w = *F_NotaEntrada;
    const struct
    {
        BotaoRadio* radio;
        const char* numero;
        const char* arquivo;
    } notas[] = {{w.RadioButton1, "342", "NotaEntradaDetalheServico.png"},
                 {w.RadioButton2, "4", "NotaEntradaDetalheAutomatica.png"}};
    for (const auto& n : notas) {
        SCOPED_TRACE(n.arquivo);
        // The filter comes first: the invoice is then searched for in the rows that the chosen
        // kind leaves in the list.
        n.radio->click();
        ASSERT_TRUE(w.MainTable->Locate(QStringLiteral("NOTA_ENTRADA"), QString::fromLatin1(n.numero).toInt()));
        // Registered again for each invoice, before the click on B_Altera that opens the window
        // and waits for it to close.
        modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
            EXPECT_EQ(d.DBEditNotaEntrada->text(), QString::fromLatin1(n.numero));
            EXPECT_TRUE(ui::SaveScreenshot(d, QString::fromLatin1(n.arquivo)));
            d.B_Sair->Click();
        });
        w.B_Altera->Click();
    }
    // Nothing left waiting means that both windows really opened; the checks inside an action that
    // never ran would otherwise pass unnoticed.
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.LastText().toStdString();
    // Freed by hand while db is still alive, since the list holds queries on it.
    w.Free();
}
