// Instalments of a receivable title: the number parts, the series each due-date rule makes, the
// questions of the window, and a run that makes all of its titles or none.
#include "FalhaEmCadaComando.h"
#include "RecebiveisFixture.h"
#include "ScriptedDialogs.h"

#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/sqlite/Engine.h"

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "receivables/TF_GerarParcelasContasReceber.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

using namespace receivables;

namespace {

const QString kConfirma = QStringLiteral("Confirma a criação das parcelas?");
// The space before the exclamation mark belongs to the text: the tests compare whole dialog texts,
// so it has to match what the window shows character for character.
const QString kSucesso = QStringLiteral("Parcelas geradas com sucesso !");
const QString kDuplicado = QStringLiteral("Operação não permitida! Já existe um título a receber com este "
                                          "mesmo número, cliente, data emissão, espécie e "
                                          "empresa!");

// Every test starts with title 500, numbered NF100/1, as the one to copy. The titles a test writes
// itself mostly have keys below 1000 and the sequence starts at 1001, so a key above 1000 normally
// marks a title made by the run.
class ParcelasTituloReceber : public Recebiveis
{
protected:
    void SetUp() override
    {
        // The company is set first and the rows follow. The parameter row gives "-" as the
        // separator, which is what the new numbers are joined with. Several statements hold
        // accented text, which is why they are read as UTF-8 when executed.
        for (const char* linha : {
                 "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
                 // New titles take keys above the ones a test writes.
                 "DROP SEQUENCE TARVO_FIN.SQ_TITULO_RECEBER",
                 "CREATE SEQUENCE TARVO_FIN.SQ_TITULO_RECEBER START WITH 1001 INCREMENT BY 1",
                 "INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA, MOEDA_NACIONAL) VALUES (0, 1)",
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, "
                 "'Frigorífico', 1)",
                 "INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA) "
                 "VALUES (1, 1, "
                 "'-')",
                 "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (301, 'Venda de "
                 "Carne', 1)",
                 "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, "
                 "DESCRICAO) VALUES "
                 "(1, 'DUP', 'Duplicata')",
                 "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (10, 'Distribuidora "
                 "Serra Azul')",
             })
            db.exec(QString::fromUtf8(linha));
        // Key 500 is the default of both Pedido and Janela, so a test that names no key works on
        // this title.
        Fonte(500, QStringLiteral("NF100/1"));
    }

    // The form is held by a global pointer and would otherwise outlive the test. Tests that call
    // GeraParcelasTitulo directly never create it, hence the check.
    void TearDown() override
    {
        if (F_Titulo_Receber_Novo)
            F_Titulo_Receber_Novo->Free();
    }

    // The title the instalments copy: 250.00 due on 10/01/2025, with its bank and account.
    void Fonte(int chave, const QString& numero)
    {
        // Client 10, species 1 and issue date 02/01/2025 must stay equal to the values in Pedido.
        // Together with number and company they are what the duplicate check compares.
        Titulo(chave, 250, dia(2025, 1, 10),
               {{QStringLiteral("NUMERO_TITULO"), numero},
                {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), dia(2025, 1, 10)},
                {QStringLiteral("DATA_EMISSAO"), dia(2025, 1, 2)},
                {QStringLiteral("CODIGO_CLIENTE"), 10},
                {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 1},
                {QStringLiteral("CODIGO_EMPENHO"), 301},
                {QStringLiteral("CODIGO_INDICE"), 1},
                {QStringLiteral("CODIGO_BANCO"), 341},
                {QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), 77},
                {QStringLiteral("NUMERO_TITULO_BANCO"), QStringLiteral("000%1").arg(chave)}, // one a title
                {QStringLiteral("ORIGEM"), QStringLiteral("D")}});
    }

    // Describes a run over the title with the given key. With projecao the due dates move on by 30
    // days from 10/01/2025, giving 09/02, 11/03 and 10/04; without it every instalment keeps the
    // base date.
    PedidoParcelas Pedido(int quantidade, bool projecao, int chave = 500)
    {
        PedidoParcelas p;
        p.chave = chave;
        p.codigoEmpresa = 1;
        p.especie = 1;
        p.cliente = 10;
        p.dataEmissao = dia(2025, 1, 2);
        p.vencimentoBase = QDate(2025, 1, 10);
        p.quantidade = quantidade;
        p.projecao = projecao;
        p.dias = 30;
        return p;
    }

    // Number, due date, value, client, species and accounts of the titles made, in key order.
    QStringList Parcelas(int acimaDe = 1000)
    {
        // The limit is exclusive. The default skips the titles written by the tests, and a higher
        // one skips an earlier run: 1003 leaves out the three titles keyed 1001 to 1003.
        QStringList linhas;
        const db::Result r = db.exec(
            QStringLiteral(
                "SELECT NUMERO_TITULO || ' ' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') || ' ' || "
                "TO_CHAR(DATA_VENCIMENTO_ORIGINAL, 'DD/MM/YYYY') || ' ' || VALOR || ' ' || CODIGO_CLIENTE "
                "|| ' ' || SEQUENCIAL_ESPECIE_TITULO || ' ' || CODIGO_BANCO || ' ' || "
                "SEQUENCIAL_CONTA_CORRENTE || ' ' || CODIGO_EMPENHO || ' ' || NUMERO_TITULO_BANCO "
                "FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER > :K "
                "ORDER BY SEQUENCIAL_TITULO_RECEBER"),
            {{QStringLiteral("K"), acimaDe}});
        for (int i = 0; i < r.rowCount(); ++i)
            linhas << r.at(i, 0).toString();
        return linhas;
    }

    // Counts the rows listed under key 33. A run that succeeds leaves one for each title it made,
    // and a run that is refused or fails must leave none.
    int Lista33()
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 33")).toInt();
    }

    // The list standing on the title and the instalment window as the detail prepares it.
    TF_GerarParcelasContasReceber& Janela(int chave = 500)
    {
        // The parameters are given before the query is opened, so that it opens on the requested
        // title. Only the list form is created here; the instalment window is then reached through
        // its own global pointer, which has to be set by that point.
        ui::CreateForm(F_Titulo_Receber_Novo);
        F_Titulo_Receber_Novo->Parametros(0, chave, QStringLiteral("S"));
        F_Titulo_Receber_Novo->Q_Titulo_Receber->Open();
        TF_GerarParcelasContasReceber& janela = *F_GerarParcelasContasReceber;
        // Three instalments 30 days apart are the starting input for each window test. The failure
        // test compares these same two texts after a failed run, so a change here must be made
        // there too.
        janela.Edit1->SetText(QStringLiteral("3"));
        janela.DezoveRadioGroup1->SetItemIndex(1);
        janela.Edit2->SetText(QStringLiteral("30"));
        return janela;
    }

    // Answers are queued before the click that raises the question, and the texts shown are kept
    // until Clear is called.
    ScriptedDialogs dialogs;
};

} // namespace

TEST(PartesNumeroTitulo, SplitsAtTheCompanysSeparator)
{
    // A slash splits as well as the company's own separator, and a hyphen splits even when the
    // company uses a slash. Only the piece between the first and second separator counts, so A-2-B
    // gives 2. A missing piece becomes 1, blanks are trimmed, and a number with no separator
    // leaves the prefix empty and is the instalment as a whole.
    struct Caso
    {
        const char* numero;
        const char* separador;
        const char* prefixo;
        const char* parcela;
    } casos[] = {
        {"NF100/1", "-", "NF100", "1"}, {"NF100-3", "-", "NF100", "3"},   {"NF100-3", "/", "NF100", "3"},
        {"A-2-B", "-", "A", "2"},       {"NF100-", "-", "NF100", "1"},    {"12345", "-", "", "12345"},
        {"ABC", "-", "", "ABC"},        {"NF100/ 7 ", "-", "NF100", "7"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        const PartesNumero p =
            PartesNumeroTitulo(QString::fromUtf8(c.numero), QString::fromUtf8(c.separador));
        EXPECT_EQ(p.prefixo, QString::fromUtf8(c.prefixo));
        EXPECT_EQ(p.parcela, QString::fromUtf8(c.parcela));
    }
}

TEST_F(ParcelasTituloReceber, ProjectedAndFixedDueDatesCopyTheTitle)
{
    // The source ends in /1, so the first instalment made is number 2. The return value is the key
    // of the last title made.
    const double ultimo = GeraParcelasTitulo(Pedido(3, true));
    const QStringList feitas = Parcelas();
    // The new numbers are joined with the company's "-" although the source uses a slash. The
    // final column is "." and not the source's 000500: the bank's own number for a title is not
    // carried over to its instalments.
    EXPECT_EQ(feitas, (QStringList{
                          QStringLiteral("NF100-2 09/02/2025 09/02/2025 250 10 1 341 77 301 ."),
                          QStringLiteral("NF100-3 11/03/2025 11/03/2025 250 10 1 341 77 301 ."),
                          QStringLiteral("NF100-4 10/04/2025 10/04/2025 250 10 1 341 77 301 ."),
                      }));
    EXPECT_EQ(ultimo,
              db.value(QStringLiteral("SELECT MAX(SEQUENCIAL_TITULO_RECEBER) FROM TARVO_FIN.TITULO_RECEBER"))
                  .toDouble());
    EXPECT_EQ(Lista33(), 3);

    // "Fixo" from an instalment: the number goes on from the instalment it carries.
    Fonte(600, QStringLiteral("NF200-5"));
    // No projection, so both titles fall due on the base date of 10/01/2025. The source ends in 5,
    // which makes the new ones 6 and 7.
    GeraParcelasTitulo(Pedido(2, false, 600));
    EXPECT_EQ(Parcelas(1003), (QStringList{
                                  QStringLiteral("NF200-6 10/01/2025 10/01/2025 250 10 1 341 77 301 ."),
                                  QStringLiteral("NF200-7 10/01/2025 10/01/2025 250 10 1 341 77 301 ."),
                              }));
}

// The whole of 4410 is taken as the instalment, with an empty prefix. The next number is therefore
// 4411, and joining the empty prefix to it with the separator gives -4411.
TEST_F(ParcelasTituloReceber, ANumberWithoutSeparatorIsAllInstalment)
{
    Fonte(600, QStringLiteral("4410"));
    GeraParcelasTitulo(Pedido(1, true, 600));
    EXPECT_EQ(db.value(QStringLiteral("SELECT NUMERO_TITULO FROM TARVO_FIN.TITULO_RECEBER "
                                      "WHERE SEQUENCIAL_TITULO_RECEBER > 1000")),
              QVariant(QStringLiteral("-4411")));
}

TEST_F(ParcelasTituloReceber, ADuplicateNumberRefusesTheWholeRun)
{
    // The second instalment's number exists for the same client, species, issue and company.
    Titulo(450, 10, dia(2025, 3, 1),
           {{QStringLiteral("NUMERO_TITULO"), QStringLiteral("NF100-3")},
            {QStringLiteral("DATA_EMISSAO"), dia(2025, 1, 2)},
            {QStringLiteral("CODIGO_CLIENTE"), 10},
            {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 1}});
    TF_GerarParcelasContasReceber& janela = Janela();
    dialogs.Answer(ui::mrYes, kConfirma);
    // The run would make NF100-2, NF100-3 and NF100-4. The refusal arrives as a dialog, not as an
    // exception, and NF100-2, which is free, must not be left behind either.
    janela.B_OKClick();
    EXPECT_EQ(dialogs.Texts(), (QStringList{kConfirma, kDuplicado}));
    EXPECT_TRUE(Parcelas().isEmpty());
    EXPECT_EQ(Lista33(), 0);
    EXPECT_EQ(janela.v_new_sequencial, 0);

    // Another client's title of that number is no duplicate.
    db.exec(QStringLiteral(
        "UPDATE TARVO_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = NULL WHERE SEQUENCIAL_TITULO_RECEBER "
        "= 450"));
    // Drops the texts of the refused run, so that the comparison below sees the second run alone.
    // The same window is used again, which shows that a refusal leaves it usable.
    dialogs.Clear();
    dialogs.Answer(ui::mrYes, kConfirma);
    janela.B_OKClick();
    EXPECT_EQ(dialogs.Texts(), (QStringList{kConfirma, kSucesso}));
    EXPECT_EQ(Parcelas().size(), 3);
    EXPECT_NE(janela.v_new_sequencial, 0);
}

TEST_F(ParcelasTituloReceber, AFailedInsertLeavesNoInstalment)
{
    // The key the third instalment will be given is taken already.
    const int proxima =
        db.value(QStringLiteral("SELECT TARVO_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL")).toInt();
    // Reading NEXTVAL has used up one key, so the run draws the following three: with 1001 read
    // here, they are 1002, 1003 and 1004. The title takes the last of these, under a number that
    // cannot trip the duplicate check.
    Titulo(proxima + 3, 1, dia(2025, 1, 1), {{QStringLiteral("NUMERO_TITULO"), QStringLiteral("OUTRO")}});
    TF_GerarParcelasContasReceber& janela = Janela();
    dialogs.Answer(ui::mrYes, kConfirma);
    // A database error leaves the click as an exception, unlike a duplicate number, which is
    // reported in a dialog.
    EXPECT_THROW(janela.B_OKClick(), platform::DatabaseError);
    // Counted by number and not through Parcelas, because the blocking title itself has a key
    // above 1000.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE NUMERO_TITULO LIKE "
                                "'NF100-%'"))
            .toInt(),
        0);
    EXPECT_EQ(Lista33(), 0);
    EXPECT_EQ(janela.v_new_sequencial, 0);
}

// The instalments failing at each of their statements in turn, from the same start: every table as
// it was, no transaction left open, and the window still holding what was typed.
TEST_F(ParcelasTituloReceber, AFailureAtAnyStatementLeavesEveryTableAsItWas)
{
    FalhaEmCadaComando falha(db, dialogs);
    // The read of the title's number falls back to the first instalment: the run is then whole.
    falha.MesmoResultado = false;
    falha.Executa(
        [&] {
            // The block runs many times, and each round needs a newly prepared window, so the one
            // from the round before is freed first.
            if (F_Titulo_Receber_Novo)
                F_Titulo_Receber_Novo->Free();
            TF_GerarParcelasContasReceber& janela = Janela();
            dialogs.Clear();
            dialogs.Answer(ui::mrYes, kConfirma);
            // Clica tells whether the click went through. If it did, the run must be complete,
            // with its message and three titles; if not, the typed values must still be there and
            // no new key may have been set.
            if (falha.Clica([&] { janela.B_OKClick(); })) {
                EXPECT_EQ(dialogs.LastText(), kSucesso);
                EXPECT_EQ(Parcelas().size(), 3);
                return;
            }
            EXPECT_EQ(janela.Edit1->Text(), QStringLiteral("3"));
            EXPECT_EQ(janela.Edit2->Text(), QStringLiteral("30"));
            EXPECT_EQ(janela.v_new_sequencial, 0);
        },
        4);
}

TEST_F(ParcelasTituloReceber, TheWindowsQuestionsAndCounts)
{
    struct Caso
    {
        const char* contagem;
        int resposta;
        QStringList textos;
        // Counts all the titles made so far, since nothing is removed between cases. The case that
        // makes some must therefore come last.
        int feitas;
    } casos[] = {
        {"3", ui::mrNo, {kConfirma}, 0},
        {"0", ui::mrYes, {kConfirma, kSucesso}, 0},
        {"2", ui::mrYes, {kConfirma, kSucesso}, 2},
    };
    // One window serves all the cases. A count of 0 is accepted: the question and the success
    // message both appear, and no title is made.
    TF_GerarParcelasContasReceber& janela = Janela();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.contagem);
        dialogs.Clear();
        janela.Edit1->SetText(QString::fromUtf8(c.contagem));
        dialogs.Answer(c.resposta, kConfirma);
        janela.B_OKClick();
        EXPECT_EQ(dialogs.Texts(), c.textos);
        EXPECT_EQ(Parcelas().size(), c.feitas);
    }
    // An empty count asks for one; a count that is no whole number is refused before the question.
    dialogs.Clear();
    janela.Edit1->SetText(QString());
    // The message is shown first and the abort then ends the click, so the confirmation is never
    // asked.
    EXPECT_THROW(janela.B_OKClick(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Digite a quantidade de parcelas !")});
    for (const char* ruim : {"2,5", "-1", "x"}) {
        janela.Edit1->SetText(QString::fromUtf8(ruim));
        EXPECT_THROW(janela.B_OKClick(), platform::Exception) << ruim;
    }
    // The three bad counts raised exceptions without a dialog, so the one text is still the
    // request for a count. The two titles are those of the last case in the table.
    EXPECT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(Parcelas().size(), 2);
}
