// The demo's declaration model filled for three producers, and the window with its parameter
// panel on the demo database.
#include "DesktopDeTeste.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/ModelosDocumento.h"
#include "edoc/TF_ImprimeDocumento.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/UrlOpener.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Runs the panel path by hand: choose model 1, fill the list, leave the lookup field, preview,
// then read back the opened files. The URL recorder and the scripted dialogs have to exist before
// the click, as they hold what the checks below look at.
TEST(ImprimeDocumentoDemo, TheDeclarationFilledForThreeProducersAndTheWindowWithItsPanel)
{
    DesktopDeTeste desktop;
    TestDb db;
    database::LoadDemo(db.session());
    ScriptedDialogs dialogs;
    ui::RecordedUrls abertos;
    // The office program only has to be there: a preview opens the copies with the desktop.
    QSettings().setValue(u"Escritorio/Imprimir"_s, u"/bin/true"_s);

    QPointer<TF_ImprimeDocumento> janela;
    ui::CreateForm(janela);
    janela->show();
    janela->edtDocumento->SetText(u"1"_s);
    // Setting the text does not stand for leaving the field, so the handler is called directly.
    // The panel searched below is there once it has run.
    janela->edtDocumentoExit();
    EXPECT_EQ(janela->lblDocumento->Caption(), u"Declaração de Fornecimento de Gado"_s);
    auto* produtores = janela->gbParametros->findChild<ui::Memo*>(u"PRODUTORES"_s);
    ASSERT_NE(produtores, nullptr);
    // Code 1002 is left out on purpose: three lines give three copies, in the order of the names
    // checked below.
    produtores->SetLines({u"1001"_s, u"1003"_s, u"1004"_s});
    janela->ParametroExit(u"RESPONSAVEL"_s);
    QApplication::processEvents();
    EXPECT_EQ(janela->gbParametros->findChild<ui::Label*>(u"lblPsqRESPONSAVEL"_s)->Caption(),
              u"Carlos Roberto Assessoria Pecuária"_s);
    EXPECT_TRUE(ui::SaveScreenshot(*janela, u"ImprimeDocumento.png"_s));

    janela->B_VisualizaClick(janela->B_Visualiza);
    // Stops here on a wrong count, because the loop indexes entries 0 to 2. The dialog texts go
    // into the failure message to tell why.
    ASSERT_EQ(abertos.Urls.size(), 3) << dialogs.Texts().join(u" | "_s).toStdString();
    const QString hoje = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    const QStringList nomes = {u"João Batista Ferreira"_s, u"Maria Aparecida Lopes"_s,
                               u"Pedro Henrique Albuquerque"_s};
    for (int n = 0; n < 3; ++n) {
        QFile copia(abertos.Urls[n].toLocalFile());
        ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
        const QByteArray xml = copia.readAll();
        QXmlStreamReader leitor(xml);
        QString texto;
        // Joins the character data and drops the tags, so a phrase split by formatting still
        // matches. The reader also reports its end after a parse error, hence the separate check
        // that follows.
        while (!leitor.atEnd())
            if (leitor.readNext() == QXmlStreamReader::Characters)
                texto += leitor.text();
        EXPECT_FALSE(leitor.hasError());
        EXPECT_TRUE(texto.contains(u"Declaramos que "_s + nomes[n])) << texto.toStdString();
        EXPECT_TRUE(texto.contains(u"Responsável: Carlos Roberto Assessoria Pecuária"_s));
        EXPECT_TRUE(texto.contains(u"Campo Grande - MS, "_s + hoje + u"."_s));
        // A leftover opening mark would mean a field that was not filled.
        EXPECT_FALSE(texto.contains(u"<<"_s));
        // kept next to the test program for a look
        QFile saida(u"DeclaracaoDemo%1.fodt"_s.arg(n));
        ASSERT_TRUE(saida.open(QIODevice::WriteOnly));
        saida.write(xml);
    }
    EXPECT_EQ(dialogs.LastText(), kProcessoConcluido);
    delete janela;
}
