// The printouts of the demo's shipping list 13401 as PDF files, and the two dialogs of a
// printing, for a user's eye.
#include "ModalDriver.h"
#include "SaidaPorExtenso.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/ClausulaIn.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Mensagem.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "outgoing_invoices/invoiced_notes/TF_Numero_Nota.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Paths are taken from the executable's folder, so the artefacts land in the same place whatever
// the working directory is.
QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

// The text comes from the external pdftotext: "-layout" keeps the columns in place and "-" sends
// the result to standard output. Its exit is not checked here, so a tool that is not installed
// gives an empty string and the caller's text checks fail.
QString TextoPdf(const QString& arquivo)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, arquivo, u"-"_s});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ImpressaoNotaFaturadaDemo, TheShippingListsDocumentAndDeliveryOrderAsPdf)
{
    TestDb db;
    database::LoadDemo(db.session());
    database::LoadOutgoingInvoiceDemo(db.session());
    ScriptedDialogs dialogs;
    ui::CreateForm(F_Nota_Faturada);
    TF_Nota_Faturada& w = *F_Nota_Faturada;
    w.Romaneio.sequencial_romaneio = 13401;
    w.Romaneio.codigo_empresa = 2;
    w.Romaneio.empresa = 2;
    w.Show();

    // Key 0 holds the notes to print. 13423 stays out because it is a sale, not a document without
    // fiscal validity.
    for (int nota : {13421, 13422})
        InsereClausulaIn(0, nota);
    const QString documento = Artefato(u"DocumentoSemValidadeFiscal.pdf"_s);
    w.ppReport_Doc->ExportPdf(documento);
    w.ppReport_Doc->PageImage(1).save(Artefato(u"DocumentoSemValidadeFiscal.png"_s));
    const QString doc = TextoPdf(documento);
    EXPECT_EQ(w.ppReport_Doc->PageCount(), 2);
    EXPECT_TRUE(doc.contains(u"00000401"_s));
    // The total of 13421, the sum of its two titles: 6.466,58 + 6.466,57.
    EXPECT_TRUE(doc.contains(u"12.933,15"_s));

    // Key 0 still holds the document's two notes, so it is emptied before they go in again with
    // 13423. The cancelled 13424 is on neither printout.
    LimpaClausulaIn(0);
    for (int nota : {13421, 13422, 13423})
        InsereClausulaIn(0, nota);
    const QString ordem = Artefato(u"OrdemEntrega.pdf"_s);
    w.RP_Ordem_Carregamento->ExportPdf(ordem);
    w.RP_Ordem_Carregamento->PageImage(1).save(Artefato(u"OrdemEntrega.png"_s));
    // The demo's dates follow the day it is created, so the expected date is worked out from the
    // database.
    EXPECT_TRUE(TextoPdf(ordem).contains(u"Rondonópolis, "_s + SaidaPorExtenso(db, 13401)));

    // The two dialogs as a printing shows them.
    ui::CreateForm(F_Numero_Nota, &w);
    // The number a printing would propose after document 402, set before the dialog shows.
    w.v_numero_aux = 403;
    F_Numero_Nota->Show();
    EXPECT_TRUE(ui::SaveScreenshot(*F_Numero_Nota, Artefato(u"NumeroNota.png"_s)));
    F_Numero_Nota->Free();
    ui::CreateForm(F_Faturamento_Mensagem, &w);
    F_Faturamento_Mensagem->Label1->SetCaption(u"O Valor do Pedido 13412 (R$ 3.948,00) não confere "_s);
    F_Faturamento_Mensagem->Label2->SetCaption(u"com o valor do Título (R$ 3.900,00)! Deseja continuar?"_s);
    // The choice goes with the question in Label2; a divergence that blocks the printing has no
    // question and just a button to leave.
    F_Faturamento_Mensagem->MostraEscolha(true);
    F_Faturamento_Mensagem->Show();
    EXPECT_TRUE(ui::SaveScreenshot(*F_Faturamento_Mensagem, Artefato(u"FaturamentoMensagem.png"_s)));
    F_Faturamento_Mensagem->Free();
    w.Free();
}
