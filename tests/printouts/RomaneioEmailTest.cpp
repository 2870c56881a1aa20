// The weighing-list files of the producer's e-mail: one text file per reported lot named after the
// order and the lot (each lot once), the default and layout-G file twins against hand-written pages,
// layout H as one PDF over every reported lot; and the e-mail itself on the demo's settled two-lot
// order 470: the queue row and its attachments in one unit of work, the private folder of the files,
// the placeholders, the sender and recipient rules and every refusal.
#include "support/Golden.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "platform/db/sqlite/Engine.h"

#include "database/ReferenceDatabase.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasArquivos.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screenshot.h"
#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using Janela = TF_OrdemCompraDetalheRelAdiantamento;

// A file that cannot be opened gives a marker text instead of an empty string, so a comparison
// tells an absent file from an empty one.
QString LeArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<sem arquivo>");
}

// Compares a written file with its golden page; a differing one is left beside the test run.
void ComparaComGolden(const QString& caminho, const char* golden, const QString& esperado)
{
    // A file that was not written is compared too: its marker text differs from the page and shows
    // up in the failure message.
    const QString real = LeArquivo(caminho);
    if (real != esperado) {
        // The copy goes to the current folder under the golden's name with ".real" added, because
        // the temporary folder of the written file vanishes with the test.
        QFile copia(QString::fromUtf8(golden) + QStringLiteral(".real"));
        if (copia.open(QIODevice::WriteOnly))
            copia.write(real.toUtf8());
    }
    // Compared as standard strings so that a failure prints readable text; being an expectation,
    // it lets the other pages of the test be compared as well.
    EXPECT_EQ(real.toStdString(), esperado.toStdString()) << golden;
}

// Plain file names sorted by name, so the lists expected in the tests do not depend on the order
// in which the files were written.
QStringList Arquivos(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Order 1500 of 05/03/2024 with lot 31 (no start of slaughter, 75 characters of observations, two
// species, a sanitary-slaughter animal, a typification "N", a carcass whose side B has a typification
// of its own) and lot 32 (started 07:45, 76 characters of observations).
class RomaneioArquivo : public ::testing::Test
{
protected:
    // Fills the database first and creates the window last, already pointed at order 1500 and at
    // the temporary folder. The tests call the file routines directly, so the window is not shown.
    void SetUp() override
    {
        // The pens agree with the carcasses: lot 31 received four head of species 1 (three
        // carcasses and the sanitary animal) and one of species 2. RPAD fixes the lengths of the
        // observations, 75 characters for lot 31 and 75 plus an 'X' for lot 32, so each falls on
        // its own side of that length.
        const char* linhas[] = {
            "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
            "VALUES (1, 'Frigorífico Tarvo Alimentos Sociedade Anônima')",
            "INSERT INTO TARVO_PEC.PARAMETROS (CODIGO_EMPRESA, LAYOUT_ACERTO) VALUES (1, 'A')",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (10, 510, 'João Leitão')",
            "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (5, 'Campo Grande', 'MS')",
            "INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('79000-000', 5)",
            "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) "
            "VALUES (30, 10, 'Fazenda Santa Fé', '79000-000')",
            "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE, "
            "ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL) "
            "VALUES (1500, 1, TO_DATE('05/03/2024', 'DD/MM/YYYY'), 10, 30)",
            "INSERT INTO TARVO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO) VALUES (1, 'FR', 'FRIGORIFICO')",
            "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA, "
            "ID_DESTINO_ABATE, OBSERVACOES) VALUES (31, 1500, 7, 1, 1, "
            "RPAD('Setenta e cinco caracteres numa linha so', 75, '.'))",
            "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA, "
            "ID_DESTINO_ABATE, DATA_INICIO, OBSERVACOES) VALUES (32, 1500, 8, 2, 1, "
            "TO_DATE('05/03/2024 07:45', 'DD/MM/YYYY HH24:MI'), RPAD('Setenta e seis caracteres', 75, '-') || 'X')",
            "INSERT INTO TARVO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, "
            "ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL) VALUES (90, 1500, 10, 30)",
            "INSERT INTO TARVO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
            "ID_ESPECIE_GADO, QUANTIDADE) VALUES (91, 90, 1, 4)",
            "INSERT INTO TARVO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
            "ID_ESPECIE_GADO, QUANTIDADE) VALUES (92, 90, 2, 1)",
            "INSERT INTO TARVO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
            "ID_ESPECIE_GADO, QUANTIDADE) VALUES (93, 90, 1, 2)",
            "INSERT INTO TARVO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
            "ID_ITEM_RECEBIMENTO_GADO, NUMERO_CURRAL, QUANTIDADE) VALUES (1, 31, 91, 'C1', 4)",
            "INSERT INTO TARVO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
            "ID_ITEM_RECEBIMENTO_GADO, NUMERO_CURRAL, QUANTIDADE) VALUES (2, 31, 92, 'C2', 1)",
            "INSERT INTO TARVO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
            "ID_ITEM_RECEBIMENTO_GADO, NUMERO_CURRAL, QUANTIDADE) VALUES (3, 32, 93, 'C3', 2)",
            "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO) VALUES (1, 'BOI')",
            "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, PESAGEM) VALUES (2, 'OVINO', 'U')",
            "INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, "
            "ID_ESPECIE_GADO, DESCRICAO, PESO_INICIAL, PESO_FINAL) VALUES (1, 1, 1, 'PESADO', 250, 9999)",
            "INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, "
            "ID_ESPECIE_GADO, DESCRICAO, PESO_INICIAL, PESO_FINAL) VALUES (2, 1, 1, 'LEVE', 0, 249.99)",
            "INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, "
            "ID_ESPECIE_GADO, DESCRICAO, PESO_INICIAL, PESO_FINAL) VALUES (3, 1, 2, 'UNICA', 0, 100)",
            "INSERT INTO TARVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (1, 'NORMAL')",
            "INSERT INTO TARVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (2, 'REGULAR')",
            "INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, SIGLA, CONDENACAO, DESCONTO) "
            "VALUES (1, 'CASTRADO', 'C', 0, 0)",
            "INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, SIGLA, CONDENACAO, DESCONTO) "
            "VALUES (2, 'NAO TIPIFICADO', 'N', 0, 0)",
            "INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, SIGLA, CONDENACAO, DESCONTO) "
            "VALUES (3, 'INTEIRO', 'I', 0, 0)",
            "INSERT INTO TARVO_PEC.ABATE_SANITARIO (ID_ABATE_SANITARIO, ID_LOTE_ABATE, ID_ESPECIE_GADO, "
            "ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, PESO_MEDIO) VALUES (1, 31, 1, 1, 1, 250)",
            "INSERT INTO TARVO.CONFIG_TARVO (LAYOUT_PESAGEM_CARCACA, LAYOUT_ROMANEIO_ORDEM_COMPRA) "
            "VALUES ('LAYOUT_A', 'LAYOUT_A')",
        };
        // The literals hold accented names, hence the conversion from UTF-8.
        for (const char* l : linhas)
            db.exec(QString::fromUtf8(l));
        // Key, lot, species, class, typification, side-B typification, quality, number, weights,
        // slaughter sequence (0: no record).
        struct Carcaca
        {
            int id, lote, especie, classe, tipificacao;
            // A QVariant rather than an int, so that {} can say that side B has no typification of
            // its own.
            QVariant tipificacaoB;
            // The number is that of the first side; the insert gives the second side the next one.
            // Numbers within a lot therefore go up in twos: 1, 3, 5, 7.
            int qualidade, numero;
            double peso1, peso2;
            // Only a value above zero gets a slaughter record; carcass 3103 is the one left
            // without.
            int sequencia;
        };
        // The stored class is not worked out from the weights, so the two must be kept in step by
        // hand: 120,00 + 118,60 = 238,60 is class 2 (up to 249,99), 140,50 + 139,30 = 279,80 is
        // class 1 (from 250). The 1150,25 of carcass 3104 brings a thousands separator into the
        // pages, and 3102 has its whole weight on the first side.
        const Carcaca carcacas[] = {
            {3101, 31, 1, 1, 1, 3, 1, 1, 140.50, 139.30, 1}, {3102, 31, 2, 3, 1, {}, 1, 3, 22.40, 0, 2},
            {3103, 31, 1, 2, 2, {}, 2, 5, 120.00, 118.60, 0}, {3104, 31, 1, 1, 1, {}, 1, 7, 1150.25, 149.75, 4},
            {3201, 32, 1, 1, 1, {}, 1, 1, 131.00, 130.00, 1}, {3202, 32, 1, 2, 3, {}, 2, 3, 110.10, 109.90, 2},
        };
        for (const Carcaca& c : carcacas) {
            // :N is used twice in the statement, for the first side's number and, plus one, for
            // the second's.
            db.exec(QStringLiteral(
                        R"(INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO,
  ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, ID_TIPIFICACAO_GADO_B, ID_QUALIDADE_CARCACA, CARCACA1, CARCACA2,
  PESO1, PESO2) VALUES (:ID, :L, :E, :C, :T, :TB, :Q, :N, :N + 1, :P1, :P2))"),
                    {{QStringLiteral("ID"), c.id},
                     {QStringLiteral("L"), c.lote},
                     {QStringLiteral("E"), c.especie},
                     {QStringLiteral("C"), c.classe},
                     {QStringLiteral("T"), c.tipificacao},
                     {QStringLiteral("TB"), c.tipificacaoB},
                     {QStringLiteral("Q"), c.qualidade},
                     {QStringLiteral("N"), c.numero},
                     {QStringLiteral("P1"), c.peso1},
                     {QStringLiteral("P2"), c.peso2}});
            if (c.sequencia > 0)
                db.exec(QStringLiteral("INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, "
                                       "ID_CARCACA_PESAGEM, SEQUENCIA_ABATE) VALUES (:ID, :L, :ID, :S)"),
                        {{QStringLiteral("ID"), c.id}, {QStringLiteral("L"), c.lote}, {QStringLiteral("S"), c.sequencia}});
        }

        janela = std::make_unique<Janela>();
        janela->vORDEM_COMPRA = 1500;
        janela->vFILTRA_LOTE_ABATE = 1;
        // Opened by hand for order 1500, since this fixture does not show the window.
        janela->Q_Parametros->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = 1500;
        janela->Q_Parametros->Open();
        // Sends the files to the test's own folder, where Arquivos can compare the complete list.
        janela->pastaArquivosEmail = pasta.path();
    }

    // Sets both layouts in one go: the first argument is the weighing list of the purchase order,
    // the second the carcass weighing layout. Leaving out the second puts LAYOUT_A back, so a call
    // does not carry over what an earlier one chose.
    void configura(const char* romaneio, const char* subLayout = "LAYOUT_A")
    {
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET LAYOUT_PESAGEM_CARCACA = :S, "
                               "LAYOUT_ROMANEIO_ORDEM_COMPRA = :R"),
                {{QStringLiteral("S"), QString::fromUtf8(subLayout)},
                 {QStringLiteral("R"), QString::fromUtf8(romaneio)}});
    }

    // The lots the window that opened the statement left under key 1.
    static void Escolhe(std::initializer_list<double> lotes)
    {
        // The list under key 1 lives outside the fixture, so it is cleared before each choice;
        // otherwise lots of an earlier call or test would be reported too. An empty choice only
        // clears it.
        LimpaClausulaIn(1);
        for (double l : lotes)
            InsereClausulaIn(1, l);
    }

    QString Caminho(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }

    TestDb db;
    QTemporaryDir pasta;
    // Declared last, so the window is destroyed before the folder and the database it works with.
    std::unique_ptr<Janela> janela;
};

} // namespace

TEST_F(RomaneioArquivo, EachReportedLotGivesOneDefaultListFileNamedAfterTheOrderAndTheLot)
{
    // Lot 31 twice under key 1, as the detail window leaves the clicked lot: one file for it.
    Escolhe({32, 31, 31});
    // The lots were put in as 32, 31, 31; the checks below want two files and the lots in
    // ascending order, so both the repetition and the order of entry must be gone.
    janela->GeraArquivosRomaneioEmail();
    EXPECT_EQ(Arquivos(pasta.path()), (QStringList{QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC1500LOTE_31.txt"),
                                                   QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC1500LOTE_32.txt")}));
    EXPECT_EQ(janela->LotesRomaneioEmail(), (QList<double>{31, 32}));
    // The single-file name stays empty when the lists are written lot by lot. The other field
    // keeps the path of the last file, that of lot 32.
    EXPECT_TRUE(janela->nomeArquivoRomaneio.isEmpty());
    EXPECT_EQ(janela->nomeArquivoRomaneioLotes, Caminho(QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC1500LOTE_32.txt")));
    // Both lots are compared in full, as they differ in what the header and the body have to cope
    // with: start of slaughter, length of the observations, species, and a side B of its own.
    ComparaComGolden(Caminho(QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC1500LOTE_31.txt")), "ArquivoPadrao_A31.txt",
                     GOLDEN("ArquivoPadrao_A31.txt"));
    ComparaComGolden(Caminho(QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC1500LOTE_32.txt")), "ArquivoPadrao_A32.txt",
                     GOLDEN("ArquivoPadrao_A32.txt"));

    // Without the lot filter every lot of the order; one carcass per line under "LAYOUT_B".
    for (const QString& f : Arquivos(pasta.path()))
        QFile::remove(Caminho(f));
    // Key 1 is emptied as well as the filter switched off, so the two files expected next can only
    // come from the order itself.
    Escolhe({});
    janela->vFILTRA_LOTE_ABATE = 0;
    configura("", "LAYOUT_B");
    janela->GeraArquivosRomaneioEmail();
    // The earlier files were removed above, so both of these were written by this second run.
    EXPECT_EQ(Arquivos(pasta.path()).size(), 2);
    ComparaComGolden(Caminho(QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC1500LOTE_31.txt")), "ArquivoPadrao_B31.txt",
                     GOLDEN("ArquivoPadrao_B31.txt"));
}

// Layout names in lower and mixed case must reach their routine. Each case is told apart by how
// its page starts or by its title.
TEST_F(RomaneioArquivo, TheConfiguredLayoutChoosesTheRoutineWhateverItsCase)
{
    Escolhe({31});
    struct Caso
    {
        const char* layout;
        // A null start means that only the title is looked for, anywhere in the page.
        const char* inicio; // what the file starts with
    };
    // The last case names a layout that no other test uses; it must still give a page, headed by
    // the company name without its accent.
    const Caso casos[] = {
        {"layout_g", "                   RELATORIO DE PESAGENS"},
        {"Layout_J", nullptr},
        {"LAYOUT_I", nullptr},
        {"LAYOUT_X", "                         Frigorifico Tarvo Alimentos So"},
    };
    const QString arquivo = Caminho(QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC1500LOTE_31.txt"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.layout);
        // All the cases write the same file name. Without the removal, a layout that writes
        // nothing would pass on the page of the case before.
        QFile::remove(arquivo);
        configura(c.layout);
        janela->GeraArquivosRomaneioEmail();
        // Stops the test here, because without exactly this file there is no page to look at.
        ASSERT_EQ(Arquivos(pasta.path()), QStringList{QFileInfo(arquivo).fileName()});
        const QString texto = LeArquivo(arquivo);
        if (c.inicio)
            EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.inicio))) << texto.toStdString();
        else
            EXPECT_TRUE(texto.contains(QStringLiteral("ROMANEIO DE ABATE"))) << texto.toStdString();
    }
    // The upper-case spelling is run again for the full page; the loop above compared only the
    // first line of the lower-case one.
    configura("LAYOUT_G");
    QFile::remove(arquivo);
    janela->GeraArquivosRomaneioEmail();
    ComparaComGolden(arquivo, "ArquivoG31.txt", GOLDEN("ArquivoG31.txt"));
}

// Under this layout the lots share one document, so the file name carries the order alone.
TEST_F(RomaneioArquivo, LayoutHWritesOnePdfOverEveryReportedLot)
{
    configura("LAYOUT_H");
    Escolhe({31, 32});
    janela->GeraArquivosRomaneioEmail();
    const QString pdf = Caminho(QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC1500.PDF"));
    // Here the single-file field is filled, the opposite of the lot-by-lot layouts, where it stays
    // empty.
    EXPECT_EQ(janela->nomeArquivoRomaneio, pdf);
    EXPECT_EQ(Arquivos(pasta.path()), QStringList{QFileInfo(pdf).fileName()});
    QProcess p;
    // Needs the pdftotext program on the path; the final "-" sends the text to standard output. If
    // the program cannot be started, the wait below returns false and the test stops there.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // Runs of blanks and line breaks are reduced to single spaces, so the checks do not depend on
    // the page's spacing.
    const QString texto = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    // Six carcasses of both lots, numbered on; the summaries count the same six.
    for (const char* t : {"0011", "0012", "1.150,25", "109,90"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    // Six carcasses have twelve sides, so 0012 is the last number. 1.150,25 belongs to lot 31 and
    // 109,90 to lot 32, which shows that both lots are in the document.
    EXPECT_FALSE(texto.contains(QStringLiteral("0013"))) << texto.toStdString();
}

// An empty lot still gets its file with the header and the grand total line, while the sections
// that sum up animals are left out.
TEST_F(RomaneioArquivo, ALotWithoutCarcassesGivesItsHeaderAndNothingElse)
{
    // Only the carcasses go; the lot, its pens and its observations remain for the header.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = 32"));
    Escolhe({32});
    janela->GeraArquivosRomaneioEmail();
    const QString texto = LeArquivo(Caminho(QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC1500LOTE_32.txt")));
    // The producer is stored as "João Leitão"; the text file has the name without accents.
    EXPECT_TRUE(texto.contains(QStringLiteral("PECUARISTA:  Joao Leitao"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("TOTAL GERAL"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("RESUMO"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("QUANT. DE ANIMAIS"))) << texto.toStdString();
}

namespace {

// Serves both to script the answer and to check what was shown, so it must match the window's
// question exactly.
const QString kPergunta = QStringLiteral("Deseja enviar o acerto para o email do Pecuarista?");
// Dialog texts are compared character by character: the two blanks before "E-Mail" here and the
// \r\n breaks in the next message are part of them.
const QString kSemRemetente =
    QStringLiteral("É necessário configurar o e-mail do Setor de Compras. (Cadastro Empresa -> Parâmetros "
                   "Internet ->  E-Mail Setor Compras)");
const QString kSemDestinatario =
    QStringLiteral("Não existe e-mail cadastrado no cadastro do pecuarista! Verifique o e-mail configurado\r\n"
                   "nos Dados Gerais da Entidade ou então e-mail do tipo \"Pessoal\" na relação de e-mails\r\n"
                   "cadastrados.");

// The demo's settled two-lot order 470 (lots 471 and 472) in the statement window as the detail
// window opens it; the temporary folder is one of the test's own, the current folder another.
class EmailAcerto : public ::testing::Test
{
protected:
    // The order matters: both folders are in place before the window exists, and the order, the
    // filter and the lots are set before Show.
    void SetUp() override
    {
        // Qt takes its temporary path from TMPDIR on Unix, so whatever a sending leaves behind
        // turns up in a folder that holds nothing else.
        qputenv("TMPDIR", temporaria.path().toUtf8());
        // Kept for TearDown, which must go back before the test's own folder is deleted.
        anterior = QDir::currentPath();
        QDir::setCurrent(corrente.path());
        database::LoadDemo(db.session());
        // The company is chosen for the session through the package call, after the demo data is
        // loaded.
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        ui::CreateForm(F_OrdemCompraDetalheRelAdiantamento);
        Janela& w = *F_OrdemCompraDetalheRelAdiantamento;
        w.vORDEM_COMPRA = 470;
        w.vFILTRA_LOTE_ABATE = 1;
        // The list under key 1 outlives a test, so it is emptied before the two lots go in.
        LimpaClausulaIn(1);
        InsereClausulaIn(1, 471);
        InsereClausulaIn(1, 472);
        w.Show();
    }

    // Runs while the database and both folders still exist: the window is freed first, then the
    // process leaves the folder about to be deleted. The variable goes as well, so that a later
    // test is not sent to a folder that is gone.
    void TearDown() override
    {
        if (F_OrdemCompraDetalheRelAdiantamento)
            F_OrdemCompraDetalheRelAdiantamento->Free();
        QDir::setCurrent(anterior);
        qunsetenv("TMPDIR");
    }

    Janela& janela() { return *F_OrdemCompraDetalheRelAdiantamento; }

    // "&Envia" answered Yes.
    void Envia(bool romaneio)
    {
        // The tick is set on every call, either way, since the same window is used for several
        // sendings in one test.
        janela().chkRomaneioDoAbate->SetChecked(romaneio);
        // The answer has to be scripted before the click, because the question comes up while the
        // click is being handled.
        dialogs.Answer(ui::mrYes, kPergunta);
        janela().B_Envia->Click();
        // No answer left over means that the question really came up and took it.
        EXPECT_EQ(dialogs.Pending(), 0);
    }

    int Conta(const char* tabela) const
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(tabela)).toInt();
    }

    // Ordered by key, so the names come in the order in which the attachments were queued, the
    // statement first.
    QStringList Anexos() const
    {
        QStringList nomes;
        const db::Result r = db.exec(QStringLiteral(
            "SELECT NOME_ARQUIVO FROM TARVO.NOTIFICACAO_ANEXO ORDER BY ID_NOTIFICACAO_ANEXO"));
        for (int i = 0; i < r.rowCount(); ++i)
            nomes << r.at(i, 0).toString();
        return nomes;
    }

    // Nothing of a run is left in the temporary folder, and nothing was written in the current one.
    void NadaDeixado()
    {
        // Folders are listed as well as files, so the private folder of a sending must be gone
        // too, not only emptied.
        EXPECT_EQ(QDir(temporaria.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
        EXPECT_EQ(QDir(corrente.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }

    QTemporaryDir temporaria;
    QTemporaryDir corrente;
    QString anterior;
    TestDb db;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(EmailAcerto, QueuesOneRowForThePersonalAddressesWithTheFilledTemplateAndTheStatement)
{
    // The slaughter date and the trade name are set to known values because both are filled into
    // the subject and the message checked below.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET DATA_ABATE = TO_DATE('05/03/2024', 'DD/MM/YYYY') "
                           "WHERE ID_ORDEM_COMPRA_GADO = 470"));
    db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET NOME_FANTASIA = 'Norte' WHERE CODIGO_EMPRESA = 1"));
    // A blank entity address: the two personal ones.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET E_MAIL = NULL WHERE ID_ENTIDADE = 1001"));
    // With this one the producer has two addresses of type 'PE'; the recipient field must hold
    // both, joined by a semicolon.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                           "VALUES (99001, 1001, 'PE', 'jbf@example.com')"));
    Envia(false);
    // The question is the only dialog: a sending that succeeds shows no message of its own.
    EXPECT_EQ(dialogs.Texts(), QStringList{kPergunta});
    EXPECT_EQ(dialogs.Records().value(0).caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.Records().value(0).type, ui::mtWarning);

    // The last two columns fetch the current date and user in the same statement, so the expected
    // values come from the database and not from the test machine. Column 1 is compared with
    // column 12: the creation date carries no time of day.
    const db::Result linha = db.exec(QStringLiteral(
        R"(SELECT ID_PROCESSO_NOTIFICACAO, TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY HH24:MI'), USUARIO_CRIACAO, TIPO,
       REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA,
       (SELECT TO_CHAR(TRUNC(SYSDATE), 'DD/MM/YYYY HH24:MI') FROM DUAL), TRIM(USER)
  FROM TARVO.NOTIFICACAO)"));
    // Stops the test unless there is exactly one row, since the lambda below reads row 0 without
    // checking.
    ASSERT_EQ(linha.rowCount(), 1);
    auto r = [&linha](int coluna) { return linha.at(0, coluna); };
    EXPECT_EQ(r(0).toInt(), 8);
    EXPECT_EQ(r(1).toString(), r(12).toString());
    EXPECT_EQ(r(2).toString(), r(13).toString());
    EXPECT_EQ(r(3).toString(), QStringLiteral("E"));
    EXPECT_EQ(r(4).toString(), QStringLiteral("compras@valeverde.example.com"));
    EXPECT_EQ(r(5).toString(), QStringLiteral("joao.batista@example.com;jbf@example.com"));
    EXPECT_EQ(r(6).toString(), QStringLiteral("Abate 05/03/2024 - Norte"));
    EXPECT_EQ(r(7).toString(), QStringLiteral("Prezado(a) João Batista Ferreira, segue o acerto do abate de 05/03/2024 "
                                              "na Norte, Campo Grande/MS."));
    // Zero marks the row as not sent yet: the window only queues the e-mail.
    EXPECT_EQ(r(8).toInt(), 0);
    EXPECT_EQ(r(9).toString(), QStringLiteral("TARVO_PEC.LOTE_ABATE"));
    EXPECT_EQ(r(10).toString(), QStringLiteral("0"));
    EXPECT_EQ(r(11).toInt(), 1);
    // Unticked: the statement alone, as a PDF.
    EXPECT_EQ(Anexos(), QStringList{QStringLiteral("ACERTO_OC470.PDF")});
    // The file on disk is gone by now, so the content is checked in the table: it must be the PDF
    // itself and not a path.
    EXPECT_TRUE(db.value(QStringLiteral("SELECT ANEXO FROM TARVO.NOTIFICACAO_ANEXO")).toByteArray().startsWith("%PDF"));
    NadaDeixado();
}

TEST_F(EmailAcerto, TickedTheWeighingListsGoAlongOnePerLotOrOneForLayoutH)
{
    Envia(true);
    EXPECT_EQ(Anexos(), (QStringList{QStringLiteral("ACERTO_OC470.PDF"),
                                     QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC470LOTE_471.txt"),
                                     QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC470LOTE_472.txt")}));
    // Three attachments hang on one queue row.
    EXPECT_EQ(Conta("TARVO.NOTIFICACAO"), 1);
    NadaDeixado();

    // Only the attachments are cleared, so the next list of names starts afresh while the first
    // queue row stays and the count below becomes 2.
    db.exec(QStringLiteral("DELETE FROM TARVO.NOTIFICACAO_ANEXO"));
    // The layout changes while the window stays open, so it has to be read at each sending. Layout
    // H then gives one PDF for both lots, two attachments in all.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET LAYOUT_ROMANEIO_ORDEM_COMPRA = 'LAYOUT_H'"));
    Envia(true);
    EXPECT_EQ(Anexos(), (QStringList{QStringLiteral("ACERTO_OC470.PDF"),
                                     QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC470.PDF")}));
    EXPECT_EQ(Conta("TARVO.NOTIFICACAO"), 2);
    NadaDeixado();
}

// The changes pile up from one case to the next and are not undone, so the order of the cases is
// part of the test.
TEST_F(EmailAcerto, WithoutSenderOrRecipientNothingIsWritten)
{
    struct Caso
    {
        const char* mudanca;
        // A pointer, so that a case can go without a message: such a case only prepares the next
        // one and sends nothing.
        const QString* mensagem; // null: a change only
    };
    // The sender is asked for first: in the first case the personal addresses are already gone,
    // yet the message is about the sender. Once that is settled, the recipient is refused. In the
    // last case the producer has an address again, but under layout 'C' it is not found.
    const Caso casos[] = {
        // No default sender and no purchasing address.
        {"UPDATE TARVO_FIS.EMPRESA SET E_MAIL_COMPRADOR = NULL", &kSemRemetente},
        // The process's own sender will do; then a producer without any address.
        {"UPDATE TARVO.PROCESSO_NOTIFICACAO SET REMETENTE_DEFAULT = 'acertos@example.com'", nullptr},
        {"UPDATE TARVO_VEN.ENTIDADE SET E_MAIL = NULL WHERE ID_ENTIDADE = 1001", &kSemDestinatario},
        // Another statement layout reads no values at all.
        {"UPDATE TARVO_VEN.ENTIDADE SET E_MAIL = 'joao@example.com' WHERE ID_ENTIDADE = 1001", nullptr},
        {"UPDATE TARVO_PEC.PARAMETROS SET LAYOUT_ACERTO = 'C' WHERE CODIGO_EMPRESA = 1", &kSemDestinatario},
    };
    // Takes away the personal addresses for the whole test, so the address in the producer's own
    // record is the only one left to find.
    db.exec(QStringLiteral("DELETE FROM TARVO_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 1001"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mudanca);
        db.exec(QString::fromUtf8(c.mudanca));
        if (!c.mensagem)
            continue;
        // Drops the dialogs of the round before, so the two texts compared below belong to this
        // case alone.
        dialogs.Clear();
        Envia(true);
        // The question comes first and the refusal after it, so the missing address is reported
        // only once the user has said Yes.
        EXPECT_EQ(dialogs.Texts(), (QStringList{kPergunta, *c.mensagem}));
        EXPECT_EQ(dialogs.Records().last().type, ui::mtError);
        // Counts cannot be negative, so a sum of zero means that both tables are empty.
        EXPECT_EQ(Conta("TARVO.NOTIFICACAO") + Conta("TARVO.NOTIFICACAO_ANEXO"), 0);
        NadaDeixado();
    }
    // No ends the step before anything.
    dialogs.Clear();
    // Scripted here and not through Envia, which answers Yes. The single dialog counted below is
    // the question itself, so no error and no further step follows a No.
    dialogs.Answer(ui::mrNo, kPergunta);
    janela().B_Envia->Click();
    EXPECT_EQ(dialogs.Count(), 1);
}

// The failure is placed in the middle of the writing, when the queue row and the first attachment
// are already in, so that there is something to take back.
TEST_F(EmailAcerto, AFailingAttachmentTakesBackTheRowAndEveryAttachment)
{
    // The trigger is created straight on the SQLite handle. There the schema and the table form
    // one quoted name with a dot in it.
    sqlite3* banco = db.session().engine()->handle();
    // The condition lets the first attachment in, as the table is still empty, and aborts the
    // second.
    ASSERT_EQ(sqlite3_exec(banco,
                           "CREATE TRIGGER falha_anexo BEFORE INSERT ON \"TARVO.NOTIFICACAO_ANEXO\" "
                           "WHEN (SELECT COUNT(*) FROM \"TARVO.NOTIFICACAO_ANEXO\") >= 1 "
                           "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Ticked, because the statement alone would be a single attachment and would not reach the
    // trigger's condition.
    Envia(true);
    // The question and then the error. The count is asserted first because the checks below read
    // the last dialog.
    ASSERT_EQ(dialogs.Count(), 2);
    EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("Erro ao gerar Notificação. Erro: ")))
        << dialogs.LastText().toStdString();
    // The database's own text must reach the user inside the window's message.
    EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("disco cheio"))) << dialogs.LastText().toStdString();
    EXPECT_EQ(dialogs.Records().last().type, ui::mtError);
    EXPECT_EQ(Conta("TARVO.NOTIFICACAO") + Conta("TARVO.NOTIFICACAO_ANEXO"), 0);
    // The failed unit of work must also be closed; an open transaction would swallow the next
    // sending.
    EXPECT_FALSE(db.database().InTransaction());
    NadaDeixado();

    // With the trigger gone, the same window must be able to send again: one question, no error,
    // and the three attachments of the statement and the two lots.
    ASSERT_EQ(sqlite3_exec(banco, "DROP TRIGGER falha_anexo", nullptr, nullptr, nullptr), SQLITE_OK);
    dialogs.Clear();
    Envia(true);
    EXPECT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(Conta("TARVO.NOTIFICACAO_ANEXO"), 3);
}
