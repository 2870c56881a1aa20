// The tax fields of the payment-modality window: the INSS payment code checked when it is left, on
// the tax pages (telling of a code without a row) and on HSBC's page (quietly).
#include "ModalidadeFixture.h"

#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

namespace {

using TituloPagarCamposTributo = ModalidadeFixture;

// Leaving the code field looks the code up and fills or clears the key and description beside it.
// All cases run in one window, so each one first puts the three fields into a known state.
TEST_F(TituloPagarCamposTributo, TheInssCodeTakesItsParametersKeyOrLosesIt)
{
    // The key 7 differs from the code 2100, so a mix-up of the two would show.
    db.exec(QStringLiteral("INSERT INTO TARVO_RH.PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS, CODIGO, "
                           "DESCRICAO) VALUES (7, 2100, 'Empresas em Geral CNPJ')"));
    Titulo(150, QStringLiteral("D"));
    const QString naoLocalizado = QStringLiteral("Atenção! \rCódigo de Pagamento não localizado!");
    // An empty QVariant in `chaveAntes` or `chave` stands for NULL, and an empty `aviso` means no
    // dialog. The Itaú case with 9999 starts with key 7 and must end with a NULL key, an empty
    // description and the warning.
    const struct
    {
        const char* caso;
        int banco;
        const char* edicao;
        QVariant codigo;
        QVariant chaveAntes;
        QString aviso;
        QVariant chave;
        QString descricao;
    } casos[] = {
        {"Itaú, a known code", 341, "dbtCodigoPagamentoItau", 2100, QVariant(), QString(), 7, "Empresas em Geral CNPJ"},
        {"Itaú, 0 does nothing", 341, "dbtCodigoPagamentoItau", 0, 7, QString(), 7, "kept"},
        {"Itaú, an unknown code", 341, "dbtCodigoPagamentoItau", 9999, 7, naoLocalizado, QVariant(), QString()},
        {"Bradesco, an unknown code", 237, "dbtCodigoPagamentoBradesco", 9999, 7, naoLocalizado, QVariant(), QString()},
        // Quietly, and without the key of the code before.
        {"HSBC, an unknown code", 399, "edtCodigoPagInssHSBC", 9999, 7, QString(), QVariant(), QString()},
        {"HSBC, a known code", 399, "edtCodigoPagInssHSBC", 2100, QVariant(), QString(), 7, "Empresas em Geral CNPJ"},
    };
    NovaModalidade(150, [&](Modalidade& m) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.caso);
            // Clears the previous case's warning; otherwise LastText could still hold Bradesco's
            // message when the quiet HSBC case is compared with an empty text.
            dialogs.Clear();
            Banco(m, c.banco);
            Campo(m, "CODIGO_PARAMETRO_PAG_INSS")->Value = c.codigo;
            Campo(m, "ID_PARAMETRO_PAGAMENTO_INSS")->Value = c.chaveAntes;
            // A marker that shows whether the description was touched: it survives only for code
            // 0, while a known code replaces it and an unknown one empties it.
            Campo(m, "DESCRICAO_PARAMETRO_PAG_INSS")->Value = QStringLiteral("kept");
            // The exit handler is called directly, so no focus has to move between the edits of
            // different bank pages.
            m.Controle<ui::DBEdit>(QLatin1String(c.edicao))->OnExit();
            EXPECT_EQ(dialogs.LastText(), c.aviso);
            // A NULL key also converts to 0, so this comparison cannot tell the two apart; the
            // IsNull check below does.
            EXPECT_EQ(Campo(m, "ID_PARAMETRO_PAGAMENTO_INSS")->Value().toInt(), c.chave.toInt());
            EXPECT_EQ(Campo(m, "ID_PARAMETRO_PAGAMENTO_INSS")->IsNull(), c.chave.isNull());
            EXPECT_EQ(Campo(m, "DESCRICAO_PARAMETRO_PAG_INSS")->AsString(), c.descricao);
            EXPECT_EQ(Campo(m, "CODIGO_PARAMETRO_PAG_INSS")->AsInteger(), c.codigo.toInt()) << "the code stays";
        }
        // A database error is not swallowed: it reaches the error dialog, the row as it was.
        Banco(m, 341);
        // With the table gone the lookup itself fails, which has to be told apart from a lookup
        // that finds no row.
        db.exec(QStringLiteral("DROP TABLE TARVO_RH.PARAMETRO_PAGAMENTO_INSS"));
        Campo(m, "CODIGO_PARAMETRO_PAG_INSS")->Value = 2100;
        Campo(m, "ID_PARAMETRO_PAGAMENTO_INSS")->Value = 7;
        EXPECT_THROW(m.Controle<ui::DBEdit>(QStringLiteral("dbtCodigoPagamentoItau"))->OnExit(), platform::DatabaseError);
        // The key stays 7 here, whereas an unknown code would have cleared it: a failed query must
        // not be taken for "not found".
        EXPECT_EQ(Campo(m, "ID_PARAMETRO_PAGAMENTO_INSS")->AsInteger(), 7);
        // The table comes back before the window is abandoned, but empty, so no known-code case
        // could follow this point.
        db.exec(QStringLiteral("CREATE TABLE TARVO_RH.PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS NUMBER(10), "
                               "CODIGO NUMBER(10), DESCRICAO VARCHAR2(4000))"));
        Desiste(m);
    });
}

// Both buttons search by the same code 2100 but write different fields: the first stores the code
// itself, the second the document type of the row picked.
TEST_F(TituloPagarCamposTributo, UnibancosGpsSearchesWriteTheCodeAndItsDocumentType)
{
    Titulo(151, QStringLiteral("D"));
    NovaModalidade(151, [&](Modalidade& m) {
        Banco(m, 409);
        // Declared outside the handler and captured by reference, so they can be compared after
        // the click has returned. Had the window not opened, they would still be 0 and empty.
        int linhas = 0;
        QString tipos;
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            // A type is appended only when it differs from the end of the text so far, so each run
            // of equal types adds one digit. Rows 1, 1, 2, 3 give "123", while unsorted rows 1, 2,
            // 1 would give "121". The expected "1236789" therefore proves the order as well as the
            // set of types.
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next(), ++linhas)
                if (!tipos.endsWith(p.Query->FieldByName(QStringLiteral("Tipo documento"))->AsString()))
                    tipos += p.Query->FieldByName(QStringLiteral("Tipo documento"))->AsString();
            // The walk left the query past its last row, so the row to pick must be located again
            // before OK.
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 2100));
            EXPECT_EQ(p.Query->FieldByName(QStringLiteral("Descrição"))->AsString(), QStringLiteral("Empresas em Geral CNPJ"));
            p.B_OK->Click();
        });
        m.Controle<ui::SpeedButton>(QStringLiteral("psqCodPagGPSUnb"))->Click();
        EXPECT_EQ(linhas, 76);
        EXPECT_EQ(tipos, QStringLiteral("1236789")) << "ordered by document type";
        EXPECT_EQ(Campo(m, "CODIGO_RECEITA_TRIBUTO")->AsString(), QStringLiteral("2100"));
        // The first handler was used up by the first search, so the second click needs its own.
        modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) {
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 2100));
            p.B_OK->Click();
        });
        m.Controle<ui::SpeedButton>(QStringLiteral("psqTipoDocUnb"))->Click();
        EXPECT_EQ(Campo(m, "TIPO_DOCUMENTO")->AsString(), QStringLiteral("3"));
        Desiste(m);
    });
}

// Each case puts a bank and a launch form into the same window and checks that bank's page. Sofisa
// comes three times, with 17, 16 and 27, so the reference panels must appear and go away again,
// and the period must grow to eight characters and shrink back to six.
TEST_F(TituloPagarCamposTributo, TheDatabaseBanksTaxPageShowsTheReferenceOnlyForDarfAndSizesThePeriod)
{
    Titulo(152, QStringLiteral("D"));
    // Controls are named by a common stem plus the bank's suffix, so the same checks run on every
    // page by changing `sufixo`.
    const auto visivel = [](Modalidade& m, const QString& nome) {
        return ui::ControlBase::Of(m.Controle<QWidget>(nome))->Visible();
    };
    // `digitado` is what must remain of the same nine typed digits. The long period does not
    // depend on `darf`: Banrisul's 18 takes eight digits and still hides the reference.
    const struct
    {
        int banco;
        const char* sufixo;
        const char* codigo;
        bool darf;
        const char* rotulo;
        const char* digitado;
    } casos[] = {
        {637, "Sofisa", "17", false, "Exercício (MMAAAA)", "311220"},
        {637, "Sofisa", "16", true, "Exercício (DDMMAAAA)", "31122026"},
        {637, "Sofisa", "27", false, "Exercício (MMAAAA)", "311220"},
        {41, "Banrisul", "18", false, "Exercício (DDMMAAAA)", "31122026"},
        {756, "Sicoob", "16", true, "Exercício (DDMMAAAA)", "31122026"},
    };
    NovaModalidade(152, [&](Modalidade& m) {
        for (const auto& c : casos) {
            const QString s = QLatin1String(c.sufixo);
            SCOPED_TRACE(c.sufixo + std::string(" ") + c.codigo);
            Banco(m, c.banco);
            Campo(m, "MODALIDADE_PAGAMENTO")->Value = QLatin1String(c.codigo);
            // The launch form is set in the field by code, so the page is refreshed by an explicit
            // call.
            m.MostraCamposModalidade();
            EXPECT_FALSE(visivel(m, "pnlNomeFavorecido" + s)) << "no payee for a tax";
            EXPECT_EQ(visivel(m, "pnlReferencia" + s), c.darf);
            EXPECT_EQ(visivel(m, "pnlInss" + s), c.darf);
            EXPECT_EQ(m.Controle<ui::Label>("lblExercicio" + s)->Caption(), QString::fromUtf8(c.rotulo));
            auto* exercicio = m.Controle<ui::DBEdit>("edtExercicio" + s);
            // Text left from an earlier case would use up the length limit: Sofisa's second case
            // would start with "311220" already there.
            exercicio->clear();
            // Nine digits exceed both limits: six characters keep 311220 and eight keep 31122026.
            // This checks the length only, since 31 is no month.
            QTest::keyClicks(exercicio, QStringLiteral("311220269"));
            EXPECT_EQ(exercicio->text(), QLatin1String(c.digitado)) << "one character too many cannot be typed";
            // The service type is the bank's own list; these banks take no state-tax fields.
            EXPECT_EQ(m.Controle<ui::DBLookupComboBox>("cmbTipoServicoTributo" + s)->currentText(),
                      QStringLiteral("Boleto de Pagamento Eletrônico"));
            // Find is used rather than Controle because the panel is expected not to exist at all,
            // which is more than being hidden.
            EXPECT_EQ(m.Find<QWidget>("pnlInscricaoEstadual" + s), nullptr);
            if (c.banco == 637 && c.darf) {
                EXPECT_TRUE(ui::SaveScreenshot(
                    m, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("TituloPagarTributoSofisa.png"))));
            }
        }
        // Another launch form keeps the payee.
        Campo(m, "MODALIDADE_PAGAMENTO")->Value = QStringLiteral("01");
        // The last case left the window on Sicoob, so its payee panel is the one that must return.
        // This shows that the tax forms hide it only while they are chosen.
        m.MostraCamposModalidade();
        EXPECT_TRUE(visivel(m, QStringLiteral("pnlNomeFavorecidoSicoob")));
        Desiste(m);
    });
}

} // namespace
