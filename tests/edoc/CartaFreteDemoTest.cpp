// The freight letter of the demo's subcontracted CT-e 1190 written as a PDF from the manager's
// CT-e page, and the reprint question over that page when the letter is printed again.
#include "DemoEDoc.h"
#include "MarcaLinha.h"
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Shows the real question over the window, keeps its picture and answers No.
class PerguntaFotografada : public ui::QtDialogs
{
public:
    // Keeps just a reference, so the window must outlive this object; the test declares the window
    // first.
    explicit PerguntaFotografada(QWidget& janela) : m_janela(janela) {}
    // Answers without waiting for a user: the box is shown but not executed, its first state is
    // read, and its picture is painted over the window's.
    int MessageWithCheck(ui::CheckMessageRequest& request) override
    {
        texto = request.message.text;
        std::unique_ptr<QMessageBox> caixa = ui::CreateCheckMessageBox(request, &m_janela);
        caixa->show();
        // Lets the box be laid out and painted before its picture is taken, since show() does not
        // wait for that.
        QApplication::processEvents();
        marcada = caixa->checkBox()->isChecked();
        QImage tela = m_janela.grab().toImage();
        const QImage pergunta = caixa->grab().toImage();
        QPainter pintor(&tela);
        // The box is a window of its own and is not in the grab of the page, so it is drawn in the
        // middle by hand: a box 400 wide over a page 1000 wide starts at 300.
        pintor.drawImage((tela.width() - pergunta.width()) / 2, (tela.height() - pergunta.height()) / 2, pergunta);
        pintor.end();
        salva = tela.save(QStringLiteral("ReimpressaoCartaFrete.png"), "PNG");
        // With No, the second printing must add no record, which the count of 1 at the end
        // confirms.
        return ui::mrNo;
    }
    QString texto;
    bool marcada = false;
    bool salva = false;

private:
    QWidget& m_janela;
};

class CartaFreteDemo : public DemoEDoc
{
protected:
    CartaFreteDemo() : DemoEDoc(QStringLiteral("cte")) {}
};

} // namespace

TEST_F(CartaFreteDemo, TheDemoLetterAsPdfAndTheReprintQuestionOverTheCTePage)
{
    // This row is the user's right to a second copy. Without it the reprint would go out as a
    // draft and no question would be asked.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.PARAMETROS_USUARIO_2VIA VALUES ('TARVO_APP')"));
    LimpaClausulaIn(15);
    for (int id : {15501, 15502, 15503, 15504, 15520})
        InsereClausulaIn(15, id);
    const QString pdf = QStringLiteral("CartaFreteDemo.pdf");
    // A file left by an earlier run could otherwise supply the expected texts.
    QFile::remove(pdf);

    TF_eDoc janela;
    janela.SaidaCartaFrete = [&](print::Report& relatorio, bool) { relatorio.ExportPdf(pdf); };
    PerguntaFotografada pergunta(janela);
    // Registered before gerenciarCTe() is called, as the steps run on the page it opens. Close()
    // at the end lets that call return.
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        MarcaSomente(*e.Q_Cte, "ID_CTE", 15520);
        e.imprimeCartaFrete(true);
        MarcaSomente(*e.Q_Cte, "ID_CTE", 15520);
        // The photographing service is in place for the second printing only, and is taken out
        // again because it is a local object.
        ui::DialogService* anterior = ui::SetDialogs(&pergunta);
        e.imprimeCartaFrete(true);
        ui::SetDialogs(anterior);
        e.Close();
    });
    janela.gerenciarCTe();

    QProcess p;
    // Needs pdftotext on the path; the final dash sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* esperado : {"Nº 0000000011190", "José Aparecido Transportes", "Marcos Vinícius Rocha",
                                 "15530 Scania QBX4C21 Rondonópolis/MT", "4821,4822", "Carne bovina resfriada",
                                 "Saldo a Receber 977,10", "VALIDO PARA TROCA EM POSTOS DE COMBUSTÍVEIS"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_EQ(pergunta.texto, QStringLiteral("Carta Frete  Nº [11190] já impressa.\rDeseja reimprimir?"));
    EXPECT_TRUE(pergunta.marcada);
    EXPECT_TRUE(pergunta.salva);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIS.CTE_CARTA_FRETE_EMISSAO "
                                      "WHERE ID_CTE_CARTA_FRETE = 15530")),
              1);
}
