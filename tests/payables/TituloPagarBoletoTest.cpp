// The slip pages of the payment-modality window: a slip manual's worked example read on the
// Itaú, Santander and Bradesco pages into the row's columns, its truncated and damaged copies
// refused where the launch form checks them, the split by Enter and on leaving, the layout rows
// chosen by type and layout, the bar-code type's description and the slip-field list.
#include "ModalidadeFixture.h"

#include "platform/Errors.h"
#include "platform/ui/DbGrid.h"

namespace {

// Forty-four digits cut by the bar-code rows of SetUp: bank 001 at 1 to 3, general digit 3 at 5,
// due factor 3737 at 6 to 9, value 0000000100 at 10 to 19 and the free field at 20 to 44. Position
// 4, the 9, belongs to no row.
const QString kCodigo = QStringLiteral("00193373700000001000500940144816060680935031");
// The same slip as 47 digits. The free field lies in three pieces, 05009 at 5, 4014481606 at 11
// and 0680935031 at 22, which joined give kCampoLivre. Positions 10, 21 and 32 are the check
// digits of the three fields, 33 is the general digit, then come the factor and the value.
const QString kLinha = QStringLiteral("00190500954014481606906809350314337370000000100");
const QString kCampoLivre = QStringLiteral("0500940144816060680935031");

// The two quantity messages answer any wrong length, too long as well as too short; the other two
// answer a code of the right length whose digits do not agree. Tests compare the whole text,
// including the \r.
const QString kLinhaCurta = QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!");
const QString kLinhaErrada = QStringLiteral("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!");
const QString kCodigoCurto = QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
const QString kCodigoErrado =
    QStringLiteral("Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!");

// Gives each test title 80 and one identical slip layout per bank, plus helpers that drive the
// page's controls through their own events, so the tests see what a user's typing would cause.
class TituloPagarBoleto : public ModalidadeFixture
{
protected:
    void SetUp() override
    {
        ModalidadeFixture::SetUp();
        Titulo(80, QStringLiteral("D"));
        // Every slip cut the same way, by bar code (0) and by typed line (1).
        for (int banco : {1, 33, 237, 341, 745, 756}) {
            db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, "
                                   "CODIGO_BARRA_PADRAO) VALUES (:B, :B, 'BOLETO ' || :B, 1)"),
                    {{QStringLiteral("B"), banco}});
            // One row per piece to cut: tipo is 0 for the bar code and 1 for the typed line,
            // posicao counts from 1. The typed line has three rows for CAMPO_LIVRE, so their
            // pieces must be joined in ORDEM; 5 + 10 + 10 digits make the 25 that the bar code
            // holds in one run.
            const struct
            {
                int tipo;
                const char* campo;
                const char* descricao;
                int posicao, tamanho;
            } linhas[] = {
                {0, "CODIGO_BANCO_FORNECEDOR", "BANCO", 1, 3},  {0, "DIGITO_CODIGO_BARRA", "DÍGITO", 5, 1},
                {0, "FATOR_VENCIMENTO", "FATOR", 6, 4},         {0, "VALOR_DOCUMENTO", "VALOR", 10, 10},
                {0, "CAMPO_LIVRE", "CAMPO LIVRE", 20, 25},      {1, "CODIGO_BANCO_FORNECEDOR", "BANCO", 1, 3},
                {1, "CAMPO_LIVRE", "CAMPO LIVRE 1", 5, 5},
                {1, "CAMPO_LIVRE", "CAMPO LIVRE 2", 11, 10},    {1, "CAMPO_LIVRE", "CAMPO LIVRE 3", 22, 10},
                {1, "DIGITO_CODIGO_BARRA", "DÍGITO", 33, 1},    {1, "FATOR_VENCIMENTO", "FATOR", 34, 4},
                {1, "VALOR_DOCUMENTO", "VALOR", 38, 10},
            };
            // Restarts for each bank and runs on through both types, so the bar-code rows get 1 to
            // 5 and the typed-line rows 6 to 12.
            int ordem = 0;
            for (const auto& l : linhas)
                db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, CODIGO_BANCO, "
                                       "TIPO, ORDEM, NOME_CAMPO, DESCRICAO, POSICAO, TAMANHO) VALUES "
                                       "(TARVO_FIN.SQ_CONFIG_BOLETO.NEXTVAL, :B, :T, :O, :C, :D, :P, :N)"),
                        {{QStringLiteral("B"), banco},
                         {QStringLiteral("T"), l.tipo},
                         {QStringLiteral("O"), ++ordem},
                         {QStringLiteral("C"), QString::fromLatin1(l.campo)},
                         {QStringLiteral("D"), QString::fromUtf8(l.descricao)},
                         {QStringLiteral("P"), l.posicao},
                         {QStringLiteral("N"), l.tamanho}});
        }
    }

    // The slip of the paying bank's own type, to be paid by launch form `forma`.
    static void Prepara(Modalidade& m, int banco, const char* forma)
    {
        Banco(m, banco);
        Campo(m, "MODALIDADE_PAGAMENTO")->Value = QLatin1String(forma);
        Campo(m, "CODIGO_BANCO_FORNECEDOR")->Value = banco;
        Campo(m, "ID_TIPO_CODBAR")->Value = banco;
    }

    // The page follows the window's current bank, so fetch it again after Prepara rather than keep
    // a reference from the bank before.
    static const modalidade::Boleto& Pagina(const Modalidade& m)
    {
        return m.AbaDoBanco()->boleto;
    }

    // The code typed in the page's edit, then left (true when the page refused it).
    bool Sai(Modalidade& m, const QString& codigo, bool linhaDigitavel)
    {
        const modalidade::Boleto& b = Pagina(m);
        m.Controle<ui::RadioGroup>(b.leiaute)->SetItemIndex(linhaDigitavel ? 1 : 0);
        m.Controle<ui::Edit>(b.codigo)->setText(codigo);
        dialogs.Clear();
        try {
            m.Controle<ui::Edit>(b.codigo)->OnExit();
        } catch (const platform::Abort&) {
            return true;
        }
        return false;
    }

    // Neither clears the dialogs nor catches an exception, so a refused cut reaches the caller as
    // a throw and its message adds to those already recorded.
    static void Enter(Modalidade& m, const QString& edicao)
    {
        int tecla = Qt::Key_Return;
        m.Controle<ui::Edit>(edicao)->OnKeyDown(tecla, {});
    }

    // Bank, general digit, factor, value and free field joined by slashes; a null column shows as
    // nothing, so a row with only its bank reads 341////.
    static QString Cortado(const Modalidade& m)
    {
        return QStringList{Campo(m, "CODIGO_BANCO_FORNECEDOR")->AsString(), Campo(m, "DIGITO_CODIGO_BARRA")->AsString(),
                           Campo(m, "FATOR_VENCIMENTO")->AsString(), Campo(m, "VALOR_DOCUMENTO")->AsString(),
                           Campo(m, "CAMPO_LIVRE")->AsString()}
            .join(QLatin1Char('/'));
    }

    // Gives an empty list when the data set is closed. Reading it moves the cursor to the end, so
    // a test that needs a certain row must locate it afterwards.
    static QStringList Grade(const Modalidade& m)
    {
        QStringList linhas;
        if (!m.Q_Grid->Active())
            return linhas;
        for (m.Q_Grid->First(); !m.Q_Grid->Eof(); m.Q_Grid->Next())
            linhas << m.Q_Grid->FieldByName(QStringLiteral("DESCRICAO_CAMPO"))->AsString() + QLatin1Char('=') +
                          m.Q_Grid->FieldByName(QStringLiteral("VALOR_CAMPO"))->AsString();
        // Sorted by text, so expected lists are written alphabetically and say nothing of the
        // layout's ORDEM.
        linhas.sort();
        return linhas;
    }

    // The bank column is left as it is, which is why a cleared row still shows the bank of the
    // last cut.
    static void Limpa(Modalidade& m)
    {
        for (const char* c : {"DIGITO_CODIGO_BARRA", "FATOR_VENCIMENTO", "VALOR_DOCUMENTO", "CAMPO_LIVRE"})
            Campo(m, c)->Clear();
    }
};

// The numeric columns lose their leading zeros, 001 giving 1, and the value's last two digits are
// cents, so 0000000100 gives 1. The free field is text and keeps its leading zero.
const QString kCortado = QStringLiteral("1/3/3737/1/") + kCampoLivre;

TEST_F(TituloPagarBoleto, TheManualsSlipIsReadOnTheItauPageAndItsDamagedCopiesAreRefused)
{
    // The title the manual's slip of 1.00 pays.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET VALOR = 1 WHERE SEQUENCIAL_TITULO_PAGAR = 80"));
    NovaModalidade(80, [&](Modalidade& m) {
        Prepara(m, 341, "31");
        const QString edicao = Pagina(m).codigo;
        EXPECT_EQ(edicao, QStringLiteral("edtCodBarItau"));
        // Each copy has a single defect, so its message shows which check caught it. The changed
        // characters sit at position 5 or 44 of the bar code and at 21, 33 or 45 of the typed
        // line. The 1 at position 45 is part of the value, which no field digit covers; only the
        // general digit can betray 9,00 there.
        const struct
        {
            const char* caso;
            QString codigo;
            bool linha;
            QString recusa;
        } recusados[] = {
            {"43 digits, a truncated scan", kCodigo.left(43), false, kCodigoCurto},
            {"45 digits", kCodigo + QLatin1Char('1'), false, kCodigoCurto},
            {"general digit changed", kCodigo.left(4) + QLatin1Char('4') + kCodigo.mid(5), false,
             kCodigoErrado},
            {"a letter", kCodigo.left(43) + QLatin1Char('X'), false, kCodigoErrado},
            {"46 digits", kLinha.left(46), true, kLinhaCurta},
            {"48 digits", kLinha + QLatin1Char('0'), true, kLinhaCurta},
            {"second field's digit", kLinha.left(20) + QLatin1Char('0') + kLinha.mid(21), true, kLinhaErrada},
            // The field digits match, but the general digit does not fit the code the line stands for.
            {"typed line's general digit", kLinha.left(32) + QLatin1Char('4') + kLinha.mid(33), true,
             kLinhaErrada},
            {"typed line's value 1,00 as 9,00", kLinha.left(44) + QLatin1Char('9') + kLinha.mid(45), true,
             kLinhaErrada},
        };
        for (const auto& r : recusados) {
            SCOPED_TRACE(r.caso);
            EXPECT_TRUE(Sai(m, r.codigo, r.linha));
            EXPECT_EQ(dialogs.Texts(), QStringList{r.recusa});
            // Holds for each copy in turn only because the ones before it wrote nothing either:
            // 341 is what Prepara set, and the other four columns are still null.
            EXPECT_EQ(Cortado(m), QStringLiteral("341////")) << "nothing written";
        }

        // A bar code is cut by Enter, not by leaving it.
        EXPECT_FALSE(Sai(m, kCodigo, false));
        EXPECT_EQ(Cortado(m), QStringLiteral("341////"));
        Enter(m, edicao);
        EXPECT_EQ(Cortado(m), kCortado);
        EXPECT_EQ(Grade(m), (QStringList{QStringLiteral("BANCO=1"), QStringLiteral("CAMPO LIVRE=") + kCampoLivre,
                                         QStringLiteral("DÍGITO=3"), QStringLiteral("FATOR=3737"),
                                         QStringLiteral("VALOR=1")}));
        // "!" is left alone by Enter.
        Limpa(m);
        m.Controle<ui::Edit>(edicao)->setText(QStringLiteral("!"));
        Enter(m, edicao);
        // The 1 is the bank left by the last cut, since Limpa does not touch it; the four empty
        // places show that nothing was cut again. They also make sure the values compared after
        // the typed line come from that line.
        EXPECT_EQ(Cortado(m), QStringLiteral("1////"));

        // The typed line is cut on leaving it, by the typed line's rows.
        EXPECT_FALSE(Sai(m, kLinha, true));
        EXPECT_EQ(Cortado(m), kCortado);
        // A list row shows the whole column and not its own piece, so the second of the three rows
        // already carries all 25 digits.
        EXPECT_TRUE(Grade(m).contains(QStringLiteral("CAMPO LIVRE 2=") + kCampoLivre));
        EXPECT_EQ(dialogs.Count(), 0);
        // Saving lets the query below read the cut values from the table itself; the other tests
        // end with Desiste instead.
        m.B_Grava->Click();
    });
    EXPECT_EQ(db.value(QStringLiteral("SELECT CAMPO_LIVRE || '/' || VALOR_DOCUMENTO || '/' || FATOR_VENCIMENTO FROM "
                                      "TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 80"))
                  .toString(),
              kCampoLivre + QStringLiteral("/1/3737"));
}

TEST_F(TituloPagarBoleto, AFormThatChecksNothingCutsOnlyByEnterAndAShortCodeIsRefusedByTheLayout)
{
    NovaModalidade(80, [&](Modalidade& m) {
        Prepara(m, 341, "01");
        const QString edicao = Pagina(m).codigo;
        EXPECT_FALSE(Sai(m, kCodigo.left(43), false)) << "no check for a transfer";
        EXPECT_EQ(Cortado(m), QStringLiteral("341////"));
        // A marker in the column: it would be lost if the cut emptied the columns before measuring
        // the code. The free-field row ends at 20 + 25 - 1 = 44, one past the 43 digits still in
        // the edit.
        Campo(m, "CAMPO_LIVRE")->Value = QStringLiteral("ANTERIOR");
        EXPECT_THROW(Enter(m, edicao), platform::Abort);
        EXPECT_EQ(dialogs.Texts(),
                  QStringList{QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a "
                                             "parametrização desse banco!\rExistem campos parametrizados que vão até "
                                             "a posição 44 e o código de barras informado possui apenas 43 posições.")});
        EXPECT_EQ(Campo(m, "CAMPO_LIVRE")->AsString(), QStringLiteral("ANTERIOR")) << "nothing cut";
        EXPECT_TRUE(m.Q_Grid->Active()) << "the list is made again";
        EXPECT_TRUE(Grade(m).contains(QStringLiteral("CAMPO LIVRE=ANTERIOR")));

        // A value that is no number: the columns the layout names are left empty.
        dialogs.Clear();
        // The letters replace positions 13 to 15, inside the value at 10 to 19, which becomes
        // 000ABC0100. The code still has 44 characters, so it passes the length test and fails
        // only when the value is converted.
        m.Controle<ui::Edit>(edicao)->setText(kCodigo.left(12) + QStringLiteral("ABC") + kCodigo.mid(15));
        EXPECT_THROW(Enter(m, edicao), platform::DatabaseError);
        // The marker ANTERIOR is gone here, unlike after the short code: by the time a value fails
        // to convert, the old contents have already been emptied.
        EXPECT_TRUE(Campo(m, "CAMPO_LIVRE")->IsNull());
        EXPECT_TRUE(Campo(m, "VALOR_DOCUMENTO")->IsNull());

        // Unchecked, a typed line is still cut on leaving it.
        EXPECT_FALSE(Sai(m, kLinha, true));
        EXPECT_EQ(Cortado(m), kCortado);
        Desiste(m);
    });
}

TEST_F(TituloPagarBoleto, SantanderKeepsTheBarCodeOfTheTypedLineAndBradescoFollowsItsLayout)
{
    NovaModalidade(80, [&](Modalidade& m) {
        Prepara(m, 33, "11");
        EXPECT_TRUE(Sai(m, kLinha.left(46), true));
        EXPECT_EQ(dialogs.Texts(), QStringList{kLinhaCurta});
        EXPECT_TRUE(Campo(m, "CODIGO_BARRA_BOLETO")->IsNull());
        EXPECT_FALSE(Sai(m, kLinha, true));
        // The 44 digits are put together again from the line: 0019 from positions 1 to 4, then 33
        // to 47 with digit, factor and value, then the free-field pieces at 5, 11 and 22, that is
        // 4 + 15 + 25.
        EXPECT_EQ(Campo(m, "CODIGO_BARRA_BOLETO")->AsString(), kCodigo);
        EXPECT_EQ(Cortado(m), kCortado);
        EXPECT_FALSE(Sai(m, kCodigo, false));
        EXPECT_EQ(Campo(m, "CODIGO_BARRA_BOLETO")->AsString(), kCodigo);

        // Bradesco on "CNAB 240": its second tab's edit and layout, whatever the first tab holds.
        Prepara(m, 237, "31");
        ASSERT_EQ(m.leiaute_pagfor, QStringLiteral("CNAB 240"));
        EXPECT_EQ(Pagina(m).codigo, QStringLiteral("edtCodBarBradesco"));
        // Removes what the Santander cut left in the columns; otherwise the null check after the
        // first tab's Enter would fail and the final comparison could pass on old values.
        Limpa(m);
        m.Controle<ui::Edit>(QStringLiteral("ed_Codigo_Barra"))->setText(kCodigo);
        Enter(m, QStringLiteral("ed_Codigo_Barra"));
        EXPECT_TRUE(Campo(m, "CAMPO_LIVRE")->IsNull());
        m.Controle<ui::Edit>(QStringLiteral("edtCodBarBradesco"))->setText(kCodigo);
        Enter(m, QStringLiteral("edtCodBarBradesco"));
        EXPECT_EQ(Cortado(m), kCortado);
        // The layout group of the shown tab chooses the rows of the list.
        m.Controle<ui::RadioGroup>(QStringLiteral("rgTipoLayoutBradesco"))->SetItemIndex(1);
        // Only the typed-line rows include CAMPO LIVRE 3, so its presence tells which type is
        // listed. The columns keep the values of the bar-code cut; the layout changes the rows
        // shown.
        EXPECT_TRUE(Grade(m).contains(QStringLiteral("CAMPO LIVRE 3=") + kCampoLivre));
        m.Controle<ui::RadioGroup>(QStringLiteral("rgTipoLayoutBradesco"))->SetItemIndex(0);
        EXPECT_FALSE(Grade(m).contains(QStringLiteral("CAMPO LIVRE 3=") + kCampoLivre));
        Desiste(m);
    });
}

TEST_F(TituloPagarBoleto, DatabaseBanksWantTheSlipsBankAndCitibankDropsBlanks)
{
    NovaModalidade(80, [&](Modalidade& m) {
        Prepara(m, 756, "31");
        // The code typed next is complete and correct, so the refusal can come only from the
        // missing bank. The type's own edit asks for it too, as the second exit shows.
        Campo(m, "CODIGO_BANCO_FORNECEDOR")->Clear();
        EXPECT_TRUE(Sai(m, kCodigo, false));
        ASSERT_EQ(dialogs.Count(), 1);
        EXPECT_EQ(dialogs.Records().first().text, QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
        EXPECT_EQ(dialogs.Records().first().caption, QStringLiteral(".:: Advertência ::."));
        EXPECT_THROW(m.Controle<ui::DBEdit>(QStringLiteral("DBEdTipoCodBarSicoob"))->OnExit(), platform::Abort);
        Campo(m, "CODIGO_BANCO_FORNECEDOR")->Value = 756;
        // Taking 44 characters of kCodigo gives the whole code, accepted now that the bank is
        // filled in again.
        EXPECT_FALSE(Sai(m, kCodigo.left(44), false));
        m.Controle<ui::DBEdit>(QStringLiteral("DBEdTipoCodBarSicoob"))->OnExit();
        EXPECT_EQ(m.Controle<ui::Label>(QStringLiteral("LblTipoCodigoBarraSicoob"))->Caption(),
                  QStringLiteral("BOLETO 756"));
        // A type of another bank has no description here.
        Campo(m, "ID_TIPO_CODBAR")->Value = 341;
        m.Controle<ui::DBEdit>(QStringLiteral("DBEdTipoCodBarSicoob"))->OnExit();
        EXPECT_TRUE(m.Controle<ui::Label>(QStringLiteral("LblTipoCodigoBarraSicoob"))->Caption().isEmpty());

        Prepara(m, 745, "081");
        // With its three blanks the text is 47 characters long. If they were kept, each position
        // would shift by two and the bank would be read from two blanks and a 0.
        EXPECT_FALSE(Sai(m, QStringLiteral("  ") + kCodigo + QStringLiteral(" "), false));
        Enter(m, QStringLiteral("edtCodBarCtb"));
        EXPECT_EQ(Cortado(m), kCortado);
        Desiste(m);
    });
}

TEST_F(TituloPagarBoleto, TheSlipFieldListWritesBackAndTakesNoRowsOfItsOwn)
{
    NovaModalidade(80, [&](Modalidade& m) {
        Prepara(m, 341, "31");
        m.Controle<ui::Edit>(QStringLiteral("edtCodBarItau"))->setText(kCodigo);
        Enter(m, QStringLiteral("edtCodBarItau"));
        // FATOR_VENCIMENTO has one row in the bar-code layout, so the search finds a single place
        // to edit.
        ASSERT_TRUE(m.Q_Grid->Locate(QStringLiteral("NOME_CAMPO"), QStringLiteral("FATOR_VENCIMENTO")));
        m.Q_Grid->Edit();
        m.Q_Grid->FieldByName(QStringLiteral("VALOR_CAMPO"))->Value = QStringLiteral("4000");
        // Checked before Post: the column follows as soon as the list's field changes, without
        // waiting for the row to be posted.
        EXPECT_EQ(Campo(m, "FATOR_VENCIMENTO")->AsString(), QStringLiteral("4000")) << "the edited field goes back";
        m.Q_Grid->Post();
        EXPECT_THROW(m.Q_Grid->Append(), platform::Abort);
        // Every field at once, the list left on its last row.
        Campo(m, "CAMPO_LIVRE")->Clear();
        Campo(m, "DIGITO_CODIGO_BARRA")->Clear();
        m.SetaValorCampoBoleto(true);
        EXPECT_EQ(Campo(m, "CAMPO_LIVRE")->AsString(), kCampoLivre);
        EXPECT_EQ(Campo(m, "DIGITO_CODIGO_BARRA")->AsString(), QStringLiteral("3"));
        EXPECT_TRUE(m.Q_Grid->Eof());
        // A type whose lookup fails is reported, not shown with the last type's description.
        db.exec(QStringLiteral("DROP TABLE TARVO_FIN.TIPO_CODBAR"));
        EXPECT_THROW(m.Controle<ui::DBEdit>(QStringLiteral("dbtTipoCodBarItau"))->OnExit(), platform::DatabaseError);
        Desiste(m);
    });
}

} // namespace
