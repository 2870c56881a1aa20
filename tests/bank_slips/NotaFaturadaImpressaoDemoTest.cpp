// The slips of the demo shipping list 7611 as billing prints them: the invoiced-notes window's
// "&Boleto" opens "Detalhe Nota Faturada", whose picture is written, and the laser road prints
// the four Bradesco slips; the first is written as a PDF that a reader finds its line, parties
// and observation in and a scanner reads the bars of.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "bank_slips/TF_Nota_Faturada_Detalhe_Impressao.h"
#include "bank_slips/TgbTitulo.h"
#include "database/ReferenceDatabase.h"
#include "outgoing_invoices/TF_Nota_Faturada.h"
#include "platform/db/Query.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Output goes beside the test executable, not in a temporary folder, so the PDFs and images are
// still there after the run.
QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

// Returns what the program wrote to standard output, read as UTF-8. The exit code and standard
// error are not looked at, so callers judge a run by its text or by the file it leaves.
QString Roda(const QString& programa, const QStringList& argumentos)
{
    QProcess processo;
    processo.start(programa, argumentos);
    // waitForFinished is also false when the program could not start, so a missing tool gives this
    // marker text too, and it then shows up in the caller's failed comparison.
    if (!processo.waitForFinished(60000))
        return u"<%1 não terminou>"_s.arg(programa);
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// Copied out while each slip is printing, because the window's single gbBoleto serves all the
// slips and the checks run after the window is gone.
struct Boleto
{
    QString arquivo;
    QString linhaDigitavel;
    QString codigo;
};

TEST(NotaFaturadaImpressaoDemo, TheShippingListsSlipsOnTheLaserPrinter)
{
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    database::LoadDemo(db.session());
    database::LoadOutgoingInvoiceDemo(db.session());

    ui::CreateForm(F_Nota_Faturada);
    TF_Nota_Faturada& notas = *F_Nota_Faturada;
    notas.Q_Nota_Fiscal->ParamByName(u"romaneio"_s)->Value = 7611;
    notas.Q_Nota_Fiscal->Open();

    std::vector<Boleto> boletos;
    // Registered before the click on b_imprime_boleto, which opens the window; B_Sair at the end
    // closes it again.
    modal.On<TF_Nota_Faturada_Detalhe_Impressao>([&](TF_Nota_Faturada_Detalhe_Impressao& j) {
        ASSERT_EQ(j.Q_Nota->RecordCount(), 2);
        EXPECT_TRUE(ui::SaveScreenshot(j, Artefato(u"NotaFaturadaDetalheImpressao.png"_s)));
        j.gbBoleto->Impressora = [&](print::Report& r, const print::PrintSetup&) {
            // The slip is added to the list only after its export, so size() + 1 numbers the files
            // from 1: an empty list gives Laser1.pdf, three slips give Laser4.pdf.
            const QString arquivo = Artefato(u"NotaFaturadaBoletoLaser%1.pdf"_s.arg(boletos.size() + 1));
            r.ExportPdf(arquivo);
            boletos.push_back({arquivo, j.gbBoleto->GetLinhaDigitavel(), j.gbBoleto->GetCodigoBarra().Codigo});
        };
        j.B_Laser->Click();
        j.B_Sair->Click();
    });
    notas.b_imprime_boleto->Click();
    notas.Free();
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(u" | "_s).toStdString();
    // Must stop the test on a mismatch, since front() below needs a non-empty list.
    ASSERT_EQ(boletos.size(), 4u);

    const Boleto& primeiro = boletos.front();
    const QString texto = Roda(u"pdftotext"_s, {u"-layout"_s, primeiro.arquivo, u"-"_s});
    // The fine in the observation is 2% of the slip's value: 1.845,00 x 0,02 = 36,9.
    for (const QString& esperado :
         {primeiro.linhaDigitavel, u"237-2"_s, u"Frigorífico Vale Verde Ltda - Filial Norte"_s,
          u"Supermercado Cuiabá Ltda"_s, u"1.845,00"_s, u"41251"_s,
          u"Referente à NF 9, pedido 76021. Após o vencimento cobrar multa de R$ 36,9."_s,
          u"Rodovia BR-163,km 12 - Distrito Industrial - Sinop - MT - CEP: 78550-000"_s,
          u"PAGÁVEL PREFERENCIALMENTE NA REDE BRADESCO OU BRADESCO EXPRESSO"_s, u"FICHA DE COMPENSAÇÃO"_s})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();

    // The page as the customer gets it, and what a scanner reads of its bars.
    const QString imagem = Artefato(u"NotaFaturadaBoletoLaser1"_s);
    // With -singlefile pdftoppm adds only ".png" to the name, without a page number, which is why
    // imagem has no extension.
    Roda(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, u"-singlefile"_s, primeiro.arquivo, imagem});
    ASSERT_TRUE(QFile::exists(imagem + u".png"_s));
    if (QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is needed to read the bars back";
    // zbarimg ends its output with a line break, hence the trimmed() below.
    const QString lido = Roda(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, imagem + u".png"_s});
    EXPECT_EQ(lido.trimmed(), primeiro.codigo);
    EXPECT_EQ(primeiro.codigo.size(), 44);
}

} // namespace
