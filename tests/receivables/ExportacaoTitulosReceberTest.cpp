// The CSV export of the receivable list: the exact bytes of the file, the name it gets, and the
// refusals before anything is written.
#include "RecebiveisFixture.h"
#include "ScriptedDialogs.h"

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "receivables/ExportacaoTitulosReceber.h"
#include "receivables/TF_Titulo_Receber_Novo.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Builds a small database of its own with two titles and shows the real list form, so the export
// runs on rows the list itself has read. Title 700 is settled; title 701 is open and its
// customer's name holds a comma and quotes, which puts the field quoting into the exported file.
// Each test scripts the file dialog's answer before it starts the export.
class ExportacaoTitulosReceber : public Recebiveis
{
protected:
    void SetUp() override
    {
        // Rows that others refer to come first: the species, commitment and customers must exist
        // before the titles that name them.
        for (const char* linha : {
                 "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
                 "INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA, MOEDA_NACIONAL) VALUES (0, 1)",
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, "
                 "'Frigorífico', 1)",
                 "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
                 "VALUES (1, 'DUP', 'Duplicata')",
                 "INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (30, "
                 "'Cobrança Bancária', 'CO')",
                 "INSERT INTO TARVO_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 10, "
                 "'R')",
                 "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
                 "CODIGO_GRUPO_EMPENHO) VALUES (301, 'Venda de Carne', 1, 1, 10)",
                 "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (1, 'Açougue', 1)",
                 "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (10, "
                 "'Açougue São José', 1)",
                 "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (11, "
                 "'Carnes Silva, Filhos \"& Cia\"', 1)",
             })
            db.exec(QString::fromUtf8(linha));
        TiposBaixa();
        // Starts from common defaults and lets extras win: inserting a map replaces the values of
        // keys already present. Key 700 gives the number NF700/1.
        auto titulo = [this](int chave, int cliente, double valor, const QVariantMap& extras) {
            QVariantMap v{{QStringLiteral("NUMERO_TITULO"), QStringLiteral("NF%1/1").arg(chave)},
                          {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 1},
                          {QStringLiteral("ORIGEM"), QStringLiteral("F")},
                          {QStringLiteral("CODIGO_CLIENTE"), cliente},
                          {QStringLiteral("CODIGO_EMPENHO"), 301},
                          {QStringLiteral("CODIGO_INDICE"), 1},
                          {QStringLiteral("ID_ESPECIE_COBRANCA"), 30},
                          {QStringLiteral("DATA_EMISSAO"), dia(2026, 1, 5)},
                          {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), dia(2026, 2, 5)}};
            v.insert(extras);
            Titulo(chave, valor, dia(2026, 2, 10), v);
        };
        // Settled through type 1, one of the settlement types TiposBaixa has just created.
        titulo(700, 10, 980,
               {{QStringLiteral("DATA_BAIXA"), dia(2026, 2, 9)},
                {QStringLiteral("VALOR_RECEBIDO"), 980},
                {QStringLiteral("CODIGO_TIPO_BAIXA"), 1}});
        titulo(701, 11, 1234.5, {});
        ui::CreateForm(F_Titulo_Receber_Novo);
        TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
        // Both boxes are ticked before the form is shown, so the list includes the settled title
        // as well as the open one; the export test counts on two rows.
        lista.CB_Liquidados->SetChecked(true);
        lista.CB_Vencidos->SetChecked(true);
        lista.Show();
    }

    void TearDown() override
    {
        // SetUp may have stopped before the form was created, so there may be nothing to free.
        if (F_Titulo_Receber_Novo)
            F_Titulo_Receber_Novo->Free();
    }

    // An unreadable file gives a marker holding its path, not an empty array. Two missing files
    // therefore still compare as different, and the failure names the one that was not found.
    static QByteArray Le(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo ") + caminho.toUtf8() + ')';
    }

    QTemporaryDir pasta;
    ScriptedDialogs dialogs;
};

} // namespace

// A comma, a quote or a line break puts the field in quotes, and inner quotes are doubled: a "b"
// becomes "a ""b""". Accents and spaces alone change nothing, and an empty text stays empty
// without quotes.
TEST(CampoCsv, QuotesOnlyWhatWouldShiftAColumn)
{
    using receivables::CampoCsv;
    EXPECT_EQ(CampoCsv(QStringLiteral("Açougue São José")), QStringLiteral("Açougue São José"));
    EXPECT_EQ(CampoCsv(QStringLiteral("Silva, Filhos")), QStringLiteral("\"Silva, Filhos\""));
    EXPECT_EQ(CampoCsv(QStringLiteral("a \"b\"")), QStringLiteral("\"a \"\"b\"\"\""));
    EXPECT_EQ(CampoCsv(QStringLiteral("linha\nnova")), QStringLiteral("\"linha\nnova\""));
    EXPECT_EQ(CampoCsv(QString()), QString());
}

TEST_F(ExportacaoTitulosReceber, TheFileHoldsTheListByteForByte)
{
    ASSERT_EQ(F_Titulo_Receber_Novo->Q_Titulo_Receber->RecordCount(), 2);
    const QString nome = pasta.filePath(QStringLiteral("x.csv"));
    dialogs.AnswerFile(nome);
    F_Titulo_Receber_Novo->b_exportar->Click();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Arquivo gerado !"));
    // The extension is added even to a name that already has it: x.csv is written as x.csv.csv,
    // and no x.csv appears.
    EXPECT_FALSE(QFile::exists(nome));
    const QByteArray gravado = Le(nome + QStringLiteral(".csv"));
    EXPECT_EQ(gravado, Le(QStringLiteral(QT_TESTCASE_SOURCEDIR "/golden/TitulosReceber.csv")));
    // The accented letter is the single byte E9, not a UTF-8 pair. The literal is split because
    // the c that follows would otherwise be read as part of the hex escape.
    EXPECT_TRUE(gravado.contains("Esp\xE9" "cie"));
    // Amounts use a point and two decimals whatever the form shows: 1234.5 becomes 1234.50. The
    // open title has 0.00 received and then empty fields.
    EXPECT_TRUE(gravado.contains("1234.50,0.00,,"));
}

TEST_F(ExportacaoTitulosReceber, NothingIsWrittenWithoutANameOrTitles)
{
    dialogs.CancelFile();
    // A cancelled dialog simply returns. The handler is called directly in this test so that the
    // aborts below reach EXPECT_THROW.
    F_Titulo_Receber_Novo->b_exportarClick();
    EXPECT_EQ(dialogs.Count(), 1); // the file dialog only
    // An empty name is not a cancel: it gets its own message and an abort.
    dialogs.AnswerFile(QString());
    EXPECT_THROW(F_Titulo_Receber_Novo->b_exportarClick(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("ATENÇÃO: Escolha um arquivo de saída válido !"));
    // With the query closed there are no titles, while the name given next is valid, so only the
    // missing data can cause this refusal.
    F_Titulo_Receber_Novo->Q_Titulo_Receber->Close();
    dialogs.AnswerFile(pasta.filePath(QStringLiteral("vazio")));
    EXPECT_THROW(F_Titulo_Receber_Novo->b_exportarClick(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Não há dados para serem gerados !"));
    // Checked with the extension added, the name under which a file would have been written.
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("vazio.csv"))));
}
