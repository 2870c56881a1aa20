// The freight export of the entry-invoice list: the line the freight system reads by fixed
// columns, the file it expects and the one kept from the previous export.
#include "NotaEntradaFixture.h"

#include "database/ReferenceDatabase.h"
#include "entry_invoices/ExportacaoFrete.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>

namespace {

// Exports freight lines through the button of the entry-invoice list and compares the resulting
// files byte for byte. The fixture points the export folder setting at a temporary directory and
// inserts suppliers, a carrier and invoices; Exporta then selects invoices by key and clicks, and
// Le reads back the current or the previous file. The expected lines are constants built field by
// field with Brancos as padding. Other tests call the number and line formatting directly, provoke
// refusals and a file error, or run the export on the demo database.
QByteArray Brancos(int n)
{
    return QByteArray(n, ' ');
}

// A file that cannot be opened gives a marker text, so a missing file never compares equal to an
// empty one. No text mode is used, which keeps the CR LF pair as written.
QByteArray Le(const QString& caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray("<ausente>");
}

// Replaces what the file held. A failed assertion leaves only this helper; the calling test goes
// on.
void Grava(const QString& caminho, const QByteArray& conteudo)
{
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(conteudo);
}

// CR and LF shown, so a difference at the line end reads in the failure.
std::string Visivel(QByteArray bytes)
{
    // The parameter is a copy, so the replacements do not touch the caller's bytes.
    return bytes.replace('\r', "<CR>").replace('\n', "<LF>").toStdString();
}

// A supplier of São Paulo, a foreign one and a carrier of Cuiabá (the fixture's city), with
// invoices of both suppliers; 72 is the lowest number of the three-invoice export.
class ExportacaoFrete : public NotaEntradaFixture
{
protected:
    void SetUp() override
    {
        NotaEntradaFixture::SetUp();
        // The path counts only for QSettings objects created after this call, so it comes before
        // the value is stored.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configuracao.path());
        QSettings().setValue(QStringLiteral("Pastas/ExportacaoFrete"), pasta.path());
        // Invoice 72 gets two items, 6 and 1.5, and invoice 71 one of 40; 61, 62 and 73 have none.
        // The foreign supplier has a state, a registration and a tax number stored, which the
        // expected line leaves blank.
        const char* const linhas[] = {
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA, RG_INSCRICAO, FONE) "
            "VALUES "
            "(2001, 2001, 'Madeireira Ipê Ltda', 1, '110.042.490.114', '(11) 3333-4444')",
            "INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CGC, ENDERECO, "
            "NUMERO, "
            "BAIRRO, CIDADE, UF) VALUES (2001, 2001, 'Madeireira Ipê Ltda', '12.345.678/0001-95', 'Rua das "
            "Acácias', "
            "'120', 'Centro', 'São Paulo', 'SP')",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA, RG_INSCRICAO, FONE) "
            "VALUES "
            "(2002, 2002, 'Forestal del Sur S.A.', 1, '99.887', '+598 2901 0000')",
            "INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CGC, ENDERECO, "
            "NUMERO, "
            "CIDADE, UF) VALUES (2002, 2002, 'Forestal del Sur S.A.', '21.555.666/0001-86', 'Avenida "
            "Italia', "
            "'4500', 'Montevideo', 'EX')",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA, UF, CEP) VALUES "
            "(2003, 2003, "
            "'Rodoviário Cerrado', 1, 'MT', '78000-000')",
            "INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
            "VALUES (3, "
            "'Rodoviário Cerrado', 2003)",
            "INSERT INTO TARVO_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
            "DESCRICAO, "
            "QUANTIDADE) VALUES (1, 72, 'Lenha de eucalipto', 6)",
            "INSERT INTO TARVO_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
            "DESCRICAO, "
            "QUANTIDADE) VALUES (2, 72, 'Cavacos', 1.5)",
            "INSERT INTO TARVO_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
            "DESCRICAO, "
            "QUANTIDADE) VALUES (3, 71, 'Lenha de eucalipto', 40)",
        };
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
        //     key, number,  supplier, day, total,     net weight, freight
        Frete(61, 1234567, 2001, 3, "12345.67", "1500.5", "C");
        Frete(62, 1234567, 2002, 3, "12345.67", "1500.5", "C");
        Frete(71, 4410, 2001, 2, "1500.5", "1000", "C");
        // The lowest number, 4402, belongs neither to the lowest key nor to the earliest insert,
        // so taking the first invoice by either would be noticed. Its NULL weight must count as
        // nothing in the sum.
        Frete(72, 4402, 2001, 1, "0", "NULL", "F");
        Frete(73, 4415, 2002, 4, "12345.67", "250.25", "C");
    }

    void TearDown() override
    {
        // Undoes the Brazilian default that one test sets, which would otherwise last for the rest
        // of the process.
        QLocale::setDefault(regiaoAnterior);
        NotaEntradaFixture::TearDown();
    }

    void Frete(int chave, int numero, int fornecedor, int dia, const char* total, const char* peso,
               const char* tipoFrete)
    {
        // Total and weight are pasted in as SQL text, which is what lets a caller pass NULL. The
        // day is padded to two digits, so 3 becomes 2026-12-03, and serves as both issue and entry
        // date; the total likewise fills two columns. Supplier is the second placeholder and
        // number the third, the reverse of the parameter order.
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                    "CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, ORIGEM, "
                    "SITUACAO, TOTAL_PRODUTOS, VALOR_TOTAL, PESO_LIQUIDO, ESPECIE_VOLUMES, TIPO_FRETE, "
                    "SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, SEQUENCIAL_CATEGORIA_ENTRADA, "
                    "CODIGO_INDICE) VALUES (%1, 1, %2, %3, 'U', 'NFS', TO_DATE('2026-12-%4', 'YYYY-MM-DD'), "
                    "TO_DATE('2026-12-%4', 'YYYY-MM-DD'), 'E', 'F', %5, %5, %6, 'Feixes', '%7', 3, "
                    "'HRT-4B03', 1, 1)")
                    .arg(chave)
                    .arg(fornecedor)
                    .arg(numero)
                    .arg(dia, 2, 10, QLatin1Char('0'))
                    .arg(QLatin1String(total), QLatin1String(peso), QLatin1String(tipoFrete)));
    }

    // The click runs the export before it returns, so dialogs and files can be checked straight
    // afterwards.
    void Exporta(const QList<int>& chaves) { Seleciona(chaves).B_Pesquisa_Principal->click(); }

    QString Atual() const { return QDir(pasta.path()).filePath(QStringLiteral("FRETENFE.TXT")); }
    QString Anterior() const { return QDir(pasta.path()).filePath(QStringLiteral("FRETENFE.OLD")); }

    QTemporaryDir configuracao;
    QTemporaryDir pasta;
    // Takes the default locale when the test object is built, before a test can change it.
    QLocale regiaoAnterior;
};

// The lines field by field, as the freight system's layout lists them.
// clang-format off

// Fields 9 to 18, from the supplier's state on: the same carrier and species in every case.
QByteArray DoEstadoAoValor(const char* uf, const char* tipoFrete, const char* emissao, const char* numeros)
{
    // Species, goods and city are padded to 20 characters. Accented letters are single Latin-1
    // bytes, as in \xE1, because a two-byte form would shift the columns after it. The freight
    // type arrives already translated: C is stored for the invoices expected with 1, F for the one
    // expected with 2.
    return QByteArray("\"") + uf + "\","
           "\"Feixes" + Brancos(14) + "\","
           "\"LENHA" + Brancos(15) + "\","
           "\"" + tipoFrete + "\","
           "\"MT\","
           "\"Cuiab\xE1" + Brancos(14) + "\","
           "\"" + emissao + "\"," + numeros + "\r\n";
}

// Widths are 40 for name and address, 20 for city and state registration, 18 for the tax number
// and 8 for the plate: the name has 19 characters and 21 blanks. The address literal is split
// after \xE1 because the following c is a hexadecimal digit and would be read as part of the
// escape. The volume is 0 since invoice 61 has no items.
const QByteArray UmaNota = "1 ,123456,"
                           "\"Madeireira Ip\xEA Ltda" + Brancos(21) + "\","
                           "\"Rua das Ac\xE1" "cias, 120" + Brancos(20) + "\","
                           "\"S\xE3o Paulo" + Brancos(11) + "\","
                           "\"110.042.490.114" + Brancos(5) + "\","
                           "\"12.345.678/0001-95\","
                           "\"HRT-4B03\"," +
                           DoEstadoAoValor("SP", "1", "03/12/2026", "0,1500.5,12345.67");

// State, registration and tax number are blank at full width, 2, 20 and 18, so the plate starts in
// the same column as in UmaNota.
const QByteArray FornecedorEstrangeiro = "1 ,123456,"
                                         "\"Forestal del Sur S.A." + Brancos(19) + "\","
                                         "\"Avenida Italia, 4500" + Brancos(20) + "\","
                                         "\"Montevideo" + Brancos(10) + "\","
                                         "\"" + Brancos(20) + "\","
                                         "\"" + Brancos(18) + "\","
                                         "\"HRT-4B03\"," +
                                         DoEstadoAoValor("  ", "1", "03/12/2026", "0,1500.5,12345.67");

// Several invoices make one line. Number, date, freight type and volumes come from the lowest
// number, 4402: 6 + 1.5 = 7.5, without the 40 of invoice 71. Weight and value are summed over all
// three: 1000 + 250.25 = 1250.25 and 1500.5 + 0 + 12345.67 = 13846.17. The DIVERSOS and blank
// fields are 39, 39, 19, 19 and 17 wide and the plate 7, one less each than in UmaNota.
const QByteArray TresNotas = "1 ,4402  ,"
                             "\"DIVERSOS" + Brancos(31) + "\","
                             "\"DIVERSOS" + Brancos(31) + "\","
                             "\"DIVERSOS" + Brancos(11) + "\","
                             "\"" + Brancos(19) + "\","
                             "\"" + Brancos(17) + "\","
                             "\"DIVERSO\"," +
                             DoEstadoAoValor("SP", "2", "01/12/2026", "7.5,1250.25,13846.17");

// clang-format on

TEST_F(ExportacaoFrete, WritesTheLineOfTheSelectedInvoicesByteForByte)
{
    // The plant's own decimal comma must not reach the file, nor be changed by the export.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const struct
    {
        const char* caso;
        QList<int> chaves;
        QByteArray linha;
    } casos[] = {
        {"one invoice", {61}, UmaNota},
        {"a foreign supplier", {62}, FornecedorEstrangeiro},
        {"three invoices", {73, 71, 72}, TresNotas},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Drops the message of the round before, so exactly one success message is expected for
        // each export.
        dialogs.Clear();
        Exporta(c.chaves);
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Arquivo Gerado com Sucesso!!!")});
        EXPECT_EQ(Visivel(Le(Atual())), Visivel(c.linha));
    }
    // The export has to write its decimal points without switching the process's default locale.
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(QLocale(), QLocale(QLocale::Portuguese, QLocale::Brazil));
}

TEST(ExportacaoFreteLinha, NumbersAndFieldsKeepTheirWidth)
{
    EXPECT_EQ(NumeroExportacaoFrete(0), QStringLiteral("0"));
    EXPECT_EQ(NumeroExportacaoFrete(1500.5), QStringLiteral("1500.5"));
    EXPECT_EQ(NumeroExportacaoFrete(1234567.25), QStringLiteral("1234567.25"));
    // The sum is stored as slightly more than 0.3; the rounding must hide that tail.
    EXPECT_EQ(NumeroExportacaoFrete(0.1 + 0.2), QStringLiteral("0.3"));

    // Blanks stored around a text and a text longer than its field leave every column in place.
    NotaExportacaoFrete nota;
    // Leading blanks are dropped and inner ones kept: 12 characters of Madeireira with its two
    // blanks plus 28 of the 50 x fill the 40 of the field.
    nota.razaoSocialFornecedor = QStringLiteral("  Madeireira  ") + QString(50, u'x');
    nota.cidadeFornecedor = QStringLiteral("Campo Grande   ");
    const QString linha = LinhaExportacaoFrete(nota, 1);
    // The line opens with 3 characters and a number field of 7, so the name starts at 10; 43 is
    // its 40 plus two quotes and a comma.
    EXPECT_EQ(linha.mid(10, 43),
              u'"' + (QStringLiteral("Madeireira  ") + QString(28, u'x')) + QStringLiteral("\","));
    // Name and address take 43 each, so the city starts at 10 + 86 = 96. Trailing blanks are cut
    // and the field is padded again to 20.
    EXPECT_EQ(linha.mid(96, 23), QStringLiteral("\"Campo Grande        \","));
    // Fields left empty still take their full width: 119 after the city, then 23, 21, 11, 5 and 23
    // more give 202.
    EXPECT_EQ(linha.indexOf(QStringLiteral("\"LENHA")), 202);
}

TEST_F(ExportacaoFrete, ASecondExportKeepsTheFirstAsTheOldFile)
{
    // With no current file yet, the first export must leave an existing old file alone instead of
    // deleting it.
    Grava(Anterior(), "exportação mais antiga");
    Exporta({61});
    EXPECT_EQ(Le(Atual()), UmaNota);
    EXPECT_EQ(Le(Anterior()), QByteArray("exportação mais antiga")) << "nothing to move aside yet";

    // The second export moves the first one's file to the old name, replacing the older content
    // there.
    Exporta({71, 72, 73});
    EXPECT_EQ(Le(Atual()), TresNotas);
    EXPECT_EQ(Le(Anterior()), UmaNota);
}

TEST_F(ExportacaoFrete, RefusalsLeaveBothFilesAsTheyWere)
{
    Grava(Atual(), "exportação anterior");
    Grava(Anterior(), "exportação mais antiga");
    const QString semDados = QStringLiteral("Não há dados Suficientes para a geração do Arquivo!!!");
    const QString semPasta = QStringLiteral("Pasta da exportação de frete não configurada. Informe a "
                                            "configuração Pastas/ExportacaoFrete da instalação.");
    // Only the name is built; the folder is never created.
    const QString ausente = QDir(pasta.path()).filePath(QStringLiteral("ausente"));
    const struct
    {
        const char* caso;
        // Runs between selection and click, so a case can change the data or the setting under a
        // selection already made.
        std::function<void()> prepara;
        QList<int> chaves;
        QString mensagem;
        ui::MsgDlgType tipo;
    } casos[] = {
        {"no selection",
         [] {},
         {},
         QStringLiteral("ATENÇÃO: É necessário selecionar a(s) nota(s) !"),
         ui::mtInformation},
        {"the invoice was deleted meanwhile",
         [this] {
             // The list still shows and selects invoice 61, but the export finds no row for it.
             // The deletion lasts, so the later cases select 71.
             db.exec(QStringLiteral("DELETE FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 61"));
         },
         {61},
         semDados,
         ui::mtError},
        {"no folder set",
         [] { QSettings().remove(QStringLiteral("Pastas/ExportacaoFrete")); },
         {71},
         semPasta,
         ui::mtWarning},
        {"a folder this machine does not have",
         [&ausente] { QSettings().setValue(QStringLiteral("Pastas/ExportacaoFrete"), ausente); },
         {71},
         QStringLiteral("Pasta da exportação de frete (Pastas/ExportacaoFrete) não encontrada: ") +
             QDir::toNativeSeparators(ausente),
         ui::mtWarning},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Seleciona(c.chaves);
        c.prepara();
        dialogs.Clear();
        // Clicked directly because Exporta would select and click in one go, leaving no room for
        // the preparation.
        F_NotaEntrada->B_Pesquisa_Principal->click();
        ASSERT_EQ(dialogs.Count(), 1);
        EXPECT_EQ(dialogs.Records()[0].text, c.mensagem);
        EXPECT_EQ(dialogs.Records()[0].type, c.tipo);
        EXPECT_EQ(Le(Atual()), QByteArray("exportação anterior"));
        EXPECT_EQ(Le(Anterior()), QByteArray("exportação mais antiga"));
        // Just the two files written above may exist, so a refusal must not leave a temporary one.
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 2);
    }
}

TEST_F(ExportacaoFrete, AFileErrorEndsInTheErrorDialogWithThePreviousExportInPlace)
{
    Grava(Atual(), "exportação anterior");
    // An old file that cannot be removed: a folder with something in it.
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("FRETENFE.OLD/preso")));
    Exporta({61});
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Records()[0].type, ui::mtError);
    // Only the beginning is compared, since the rest of the message depends on the temporary path.
    EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("Não foi possível excluir o arquivo ")))
        << dialogs.LastText().toStdString();
    EXPECT_EQ(Le(Atual()), QByteArray("exportação anterior"));
    // The filter lists files only, so the folder blocking the old name does not appear.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("FRETENFE.TXT")})
        << "no temporary file left behind";
}

TEST(ExportacaoFreteDemo, ExportsTheServiceInvoicesOfTheDemoDatabase)
{
    TestDb db;
    ScriptedDialogs dialogs;
    database::LoadDemo(db.session());
    // Selects company 1 for the database session before the form is created and reads its
    // invoices.
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    QTemporaryDir configuracao;
    QTemporaryDir pasta;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configuracao.path());
    QSettings().setValue(QStringLiteral("Pastas/ExportacaoFrete"), pasta.path());

    ui::CreateForm(F_NotaEntrada);
    TF_NotaEntrada& w = *F_NotaEntrada;
    w.resize(1100, 420);
    w.Show();
    w.DBGrid1->SelectAll();
    // The expected line below holds only for exactly these two invoices, so the test stops on
    // another count.
    ASSERT_EQ(w.DBGrid1->SelectedRows().size(), 2);
    w.B_Pesquisa_Principal->click();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Arquivo Gerado com Sucesso!!!"));
    EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("NotaEntradaFrete.png")));

    // Freight 1187 and veterinary care 342: the lower number's date and volumes, both totals.
    const QByteArray linha = Le(QDir(pasta.path()).filePath(QStringLiteral("FRETENFE.TXT")));
    // The issue date is read from the row instead of being written here, so the expectation
    // follows the demo data.
    const QByteArray dia =
        db.value(QStringLiteral("SELECT TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY') FROM TARVO_MAT.NOTA_ENTRADA "
                                "WHERE SEQUENCIAL_NOTA_ENTRADA = 502"))
            .toString()
            .toLatin1();
    // The number 342 is padded to the six characters of its field.
    EXPECT_TRUE(linha.startsWith("1 ,342   ,\"DIVERSOS")) << Visivel(linha);
    EXPECT_TRUE(linha.endsWith("\"" + dia + "\",100,4250,5120\r\n")) << Visivel(linha);
    // The form is freed while the database it works on still exists; db is destroyed when the test
    // returns.
    w.Free();
}

} // namespace
