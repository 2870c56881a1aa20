// Paper-form layouts: the list and detail with the sequence, the designer with its question and
// its transaction, and notes of a company without NF-e printed by their category's layout.
#include "DemoNFe.h"
#include "Golden.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TextoImpresso.h"
#include "edoc/TF_LayoutNotaFiscal.h"
#include "edoc/TF_LayoutNotaFiscalDesigner.h"
#include "edoc/TF_LayoutNotaFiscalDetalhe.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocValidaNumeroNota.h"
#include "framework/ClausulaIn.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/Report.h"
#include "platform/print/ReportTemplate.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screenshot.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Passed along with the scripted answer, which ties the answer to this question.
const QString kPergunta = u"Deseja salvar as alterações?"_s;
// The demo's notes in typing of the company without NF-e, numbered 12, 13 and 14.
constexpr int kNotas[] = {20001, 20002, 20003};

// A file that cannot be opened fails the test but does not stop it; the caller then compares
// against whatever text an empty read gives.
QString pdfTexto(const QString& arquivo)
{
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return TextoDoPdf(f.readAll());
}

// The page size pdfinfo reads, in points.
QString tamanhoPagina(const QString& arquivo)
{
    // Needs the pdfinfo program on the path. A line "Page size: 510 x 510 pts" gives "510 x 510";
    // if the program does not run or prints no such line, the result is empty and the comparison
    // fails.
    QProcess p;
    p.start(u"pdfinfo"_s, {arquivo});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    return QRegularExpression(u"Page size:\\s+([^\\n]*) pts"_s).match(info).captured(1);
}

// Works on the demo database through the global list form. The detail and the designer are modal,
// so a test queues a handler for each window before the click that opens it, and the handler does
// the typing and closing.
class LayoutNotaFiscal : public ::testing::Test
{
protected:
    LayoutNotaFiscal() : db(demoNFe()) {}
    // The body runs before the members are destroyed, so the form goes while its database still
    // exists. The check covers a test that has already freed the form.
    ~LayoutNotaFiscal() override
    {
        if (F_LayoutNotaFiscal)
            F_LayoutNotaFiscal->Free();
    }

    // Creates the form in its global pointer and shows it; the reference is valid until the form
    // is freed.
    TF_LayoutNotaFiscal& lista()
    {
        ui::CreateForm(F_LayoutNotaFiscal);
        F_LayoutNotaFiscal->Show();
        return *F_LayoutNotaFiscal;
    }

    // The column name is put into the SQL because an identifier cannot be bound; the id is a bind
    // parameter.
    QString layout(const char* coluna, int id) const
    {
        return db
            ->value(u"SELECT %1 FROM TARVO_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = :I"_s.arg(
                        QLatin1String(coluna)),
                    {{u"I"_s, id}})
            .toString();
    }
    int conta(const QString& sql) const { return db->value(sql).toInt(); }

    std::unique_ptr<TestDb> db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

TEST_F(LayoutNotaFiscal, NewChangeAndDeleteGoThroughTheDetailWithTheSequence)
{
    TF_LayoutNotaFiscal& l = lista();
    // The detail already exists once the list is open, before any button is used.
    ASSERT_TRUE(F_LayoutNotaFiscalDetalhe);
    EXPECT_FALSE(l.B_Localiza->isVisible());
    EXPECT_FALSE(l.B_Print->isVisible());
    EXPECT_EQ(l.MainTable->RecordCount(), 1);
    modal.On<TF_LayoutNotaFiscalDetalhe>([&](TF_LayoutNotaFiscalDetalhe& d) {
        // The sequence gives 11 to the new layout, although the demo holds a single one, with id
        // 1.
        EXPECT_EQ(d.edtCodigo->Text(), u"11"_s);
        d.MainTable->FieldByName(u"DESCRICAO"_s)->AsString = u"FACTURA CREDITO"_s;
        EXPECT_TRUE(ui::SaveScreenshot(d, u"LayoutNotaFiscalDetalhe.png"_s));
        d.B_Grava->Click();
    });
    // Returns once the handler above has saved and the detail has closed, so the row can be read
    // right after.
    l.B_NovoClick();
    EXPECT_EQ(layout("DESCRICAO", 11), u"FACTURA CREDITO"_s);
    EXPECT_TRUE(ui::SaveScreenshot(l, u"LayoutNotaFiscal.png"_s));

    // Change and delete act on the current row of the list, so the cursor has to stand on the new
    // layout.
    ASSERT_TRUE(l.MainTable->Locate(u"ID_LAYOUT_NOTA_FISCAL"_s, 11));
    modal.On<TF_LayoutNotaFiscalDetalhe>([&](TF_LayoutNotaFiscalDetalhe& d) {
        d.MainTable->FieldByName(u"DESCRICAO"_s)->AsString = u"FACTURA A PLAZO"_s;
        d.B_Grava->Click();
    });
    l.B_AlteraClick();
    EXPECT_EQ(layout("DESCRICAO", 11), u"FACTURA A PLAZO"_s);

    dialogs.Answer(ui::mrYes);
    l.B_ExcluiClick();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = 11"_s),
              0);
    // The layout of the demo is untouched.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_FIS.LAYOUT_NOTA_FISCAL"_s), 1);
    // Zero pending means that both queued windows were really opened.
    EXPECT_EQ(modal.Pending(), 0);
    // The detail goes with the list.
    l.Free();
    EXPECT_FALSE(F_LayoutNotaFiscalDetalhe);
}

TEST_F(LayoutNotaFiscal, OpeningTheDesignWithoutADescriptionIsRefused)
{
    TF_LayoutNotaFiscal& l = lista();
    modal.On<TF_LayoutNotaFiscalDetalhe>([&](TF_LayoutNotaFiscalDetalhe& d) {
        // The click shows its message and then aborts; catching the exception here lets the
        // handler go on and close the window.
        EXPECT_THROW(d.B_AbrirArquivo->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), u"É necessário preencher o campo Descrição! Por favor, verifique!"_s);
        // Drops the row that was begun, so that leaving stores nothing.
        d.Cancela();
        d.B_Sair->Click();
    });
    l.B_NovoClick();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_FIS.LAYOUT_NOTA_FISCAL"_s), 1);
    // One window shown, the detail: the designer did not open.
    EXPECT_EQ(modal.Shown().size(), 1);
}

// The designer on a new layout: Cancel stays, No discards, Yes saves what a reading gives back.
TEST_F(LayoutNotaFiscal, TheDesignersQuestionSavesDiscardsOrStays)
{
    TF_LayoutNotaFiscal& l = lista();
    // Read before any change, as the reference for the cases in which nothing may be saved.
    const QString demo = layout("LAYOUT", 1);
    const QString novo = u"report \"NOVO\"\nband title 10\n  label 0 0 50 5 \"NOVO LAYOUT\"\n"_s;
    struct Case
    {
        int resposta;
        bool fica;
    };
    // The order matters: Cancel and No leave the demo template stored, which the next pass expects
    // to find, and Yes comes last because it replaces it.
    for (const Case c : {Case{ui::mrCancel, true}, Case{ui::mrNo, false}, Case{ui::mrYes, false}}) {
        SCOPED_TRACE(c.resposta);
        ASSERT_TRUE(l.MainTable->Locate(u"ID_LAYOUT_NOTA_FISCAL"_s, 1));
        modal.On<TF_LayoutNotaFiscalDetalhe>([&](TF_LayoutNotaFiscalDetalhe& d) {
            // Registered from inside the detail's handler, because the designer opens on top of
            // the detail when the button below is clicked.
            modal.On<TF_LayoutNotaFiscalDesigner>([&](TF_LayoutNotaFiscalDesigner& g) {
                EXPECT_EQ(g.Caption(), u"Gerador de Relatórios"_s);
                EXPECT_EQ(g.Template(), demo);
                // The list of sources offers columns of the items as well as of the withholding
                // receipt.
                EXPECT_TRUE(g.memFontes->Text().contains(u"RBpp_ItemNota.DESC_ITEM"_s));
                EXPECT_TRUE(
                    g.memFontes->Text().contains(u"RBpp_Imprime_Comprovante_Retencao.NUMERO_TITULOS"_s));
                g.memLayout->SetText(novo);
                dialogs.Answer(c.resposta, kPergunta);
                g.Close();
                // After Cancel the window stays in its modal loop, so the step reports false;
                // after No or Yes it reports true.
                EXPECT_EQ(g.ModalLoopStep(), !c.fica);
                if (c.fica) {
                    // Unchanged again: closes without asking.
                    g.SetTemplate(demo);
                    g.Close();
                    EXPECT_TRUE(g.ModalLoopStep());
                }
            });
            d.B_AbrirArquivo->Click();
            d.B_Sair->Click();
        });
        l.B_AlteraClick();
        EXPECT_EQ(layout("LAYOUT", 1), c.resposta == ui::mrYes ? novo : demo);
        // Whatever the answer, the designer must not leave its own transaction open.
        EXPECT_FALSE(db::Database::Get(u"Data_Base"_s).InTransaction());
        // A question that was not asked would leave its answer pending here.
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    // What was saved reads back into the same printout.
    QTemporaryDir pasta;
    QStringList textos;
    // Prints the text as written and the text read back from the table, to 0.pdf and 1.pdf, and
    // compares what the pages say.
    for (const QString& modelo : {novo, layout("LAYOUT", 1)}) {
        print::Report r;
        print::LoadTemplate(modelo, r);
        const QString arquivo = pasta.filePath(u"%1.pdf"_s.arg(textos.size()));
        r.ExportPdf(arquivo);
        textos << pdfTexto(arquivo);
    }
    EXPECT_TRUE(textos[0].contains(u"NOVO LAYOUT"_s));
    EXPECT_EQ(textos[0], textos[1]);
}

TEST_F(LayoutNotaFiscal, ADesignOnTheDemoNoteAndACallersTransactionLeftOpen)
{
    TF_LayoutNotaFiscal& l = lista();
    // The connection the designer saves through, so a transaction begun here is one it finds
    // already open.
    db::Database& banco = db::Database::Get(u"Data_Base"_s);
    ASSERT_TRUE(l.MainTable->Locate(u"ID_LAYOUT_NOTA_FISCAL"_s, 1));
    modal.On<TF_LayoutNotaFiscalDetalhe>([&](TF_LayoutNotaFiscalDetalhe& d) {
        modal.On<TF_LayoutNotaFiscalDesigner>([&](TF_LayoutNotaFiscalDesigner& g) {
            g.edtNota->SetText(u"20001"_s);
            g.btnVisualizar->Click();
            // No message means that the template was read and the note's data found.
            EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.LastText().toStdString();
            EXPECT_FALSE(g.imgPagina->pixmap().isNull());
            EXPECT_TRUE(ui::SaveScreenshot(g, u"LayoutNotaFiscalDesigner.png"_s));
            // One more line end changes the text without changing the printout. The demo template
            // ends with one line end, so the saved one ends with two, which is what the checks
            // below look for.
            g.memLayout->SetText(g.Template() + u"\n"_s);
            // Saved before closing, so no question comes up and no answer is queued.
            g.btnSalvar->Click();
            g.Close();
        });
        // A caller's unit of work: the designer's save joins it and nothing commits it.
        banco.StartTransaction();
        // Stands for the caller's own work: it must be undone together with the saved layout.
        db->exec(
            u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET DESCRICAO = 'OTRA' WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 20002"_s);
        d.DesignReport();
        // Were the designer to commit, the transaction would be closed here and the rollback below
        // would undo nothing.
        EXPECT_TRUE(banco.InTransaction());
        EXPECT_TRUE(layout("LAYOUT", 1).endsWith(u"\n\n"_s));
        banco.Rollback();
        EXPECT_FALSE(layout("LAYOUT", 1).endsWith(u"\n\n"_s));
        EXPECT_EQ(
            db->value(
                  u"SELECT DESCRICAO FROM TARVO_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 20002"_s)
                .toString(),
            u"VENTA EXPORTACION"_s);
        d.B_Sair->Click();
    });
    l.B_AlteraClick();
    EXPECT_EQ(modal.Pending(), 0);
}

TEST_F(LayoutNotaFiscal, ATemplateThatDoesNotReadNamesItsLineInThePreview)
{
    TF_LayoutNotaFiscal& l = lista();
    ASSERT_TRUE(l.MainTable->Locate(u"ID_LAYOUT_NOTA_FISCAL"_s, 1));
    modal.On<TF_LayoutNotaFiscalDetalhe>([&](TF_LayoutNotaFiscalDetalhe& d) {
        modal.On<TF_LayoutNotaFiscalDesigner>([&](TF_LayoutNotaFiscalDesigner& g) {
            // The field stands on the third line and names a source that does not exist, so the
            // message has to give both the line and the name.
            g.SetTemplate(u"report \"X\"\nband detail 5\n  field 0 0 10 5 RBpp_Outra.COLUNA\n"_s);
            g.btnVisualizar->Click();
            EXPECT_EQ(dialogs.LastText(),
                      u"Erro no layout, linha 3: fonte de dados desconhecida \"RBpp_Outra\""_s);
            g.Close();
        });
        d.B_AbrirArquivo->Click();
        d.B_Sair->Click();
    });
    l.B_AlteraClick();
}

// The manager of the company without NF-e printing its notes; jobs go to PDF files.
class ImpressaoPapel : public ::testing::Test
{
protected:
    // Replaces the window's printing step: the requested printer name is noted, then the same
    // set-up is sent to a numbered PDF, job0.pdf first. The file is listed after Print returns, so
    // a job that throws is not counted. The function holds this fixture and is valid only as long
    // as it lives.
    ImpressaoPapel() : db(demoNFe())
    {
        janela.ImprimePapel = [this](print::Report& r, const print::PrintSetup& setup) {
            impressoras << setup.printerName;
            const QString arquivo = pasta.filePath(u"job%1.pdf"_s.arg(arquivos.size()));
            print::PrintSetup pdf = setup;
            pdf.device = arquivo;
            r.Print(pdf);
            arquivos << arquivo;
        };
    }

    // Fills selection list 1 from scratch and reopens the query so that it reads the new list. An
    // empty list gives an empty selection. The query belongs to the window.
    db::Query& seleciona(const QList<int>& notas)
    {
        LimpaClausulaIn(1);
        for (int n : notas)
            InsereClausulaIn(1, n);
        janela.Q_NFeSelecionada->Close();
        janela.Q_NFeSelecionada->Open();
        return *janela.Q_NFeSelecionada;
    }
    void confirma(const QString& numero)
    {
        // The number is captured by value, because the handler runs later, when the argument may
        // be gone.
        modal.On<TF_eDocValidaNumeroNota>([numero](TF_eDocValidaNumeroNota& d) {
            d.Edit1->SetText(numero);
            d.SpeedButton2Click();
        });
    }
    // One letter per note in the order of the ids: "ADD" means that 20001 has been printed and the
    // other two are still in typing.
    QString situacoes() const
    {
        return db
            ->value(u"SELECT LISTAGG(SITUACAO, '') WITHIN GROUP (ORDER BY ID_NOTA_FISCAL) FROM "
                    u"TARVO_NFE.NOTA_FISCAL "
                    u"WHERE ID_NOTA_FISCAL IN (20001, 20002, 20003)"_s)
            .toString();
    }

    std::unique_ptr<TestDb> db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    // Declared after the database, so that the window is built when the demo data is there and
    // destroyed before it.
    TF_eDoc janela;
    QTemporaryDir pasta;
    QStringList arquivos, impressoras;
};

TEST_F(ImpressaoPapel, TheSelectionChecks)
{
    // 51 notes in typing: the first 50 pass.
    for (int i = 0; i < 48; ++i)
        db->exec(
            u"INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, CODIGO_EMPRESA, TIPO_DOCUMENTO) "
            u"VALUES (:I, 'D', 200, 1)"_s,
            {{u"I"_s, 30000 + i}});
    // Three demo notes and the 48 inserted above make 51, one more than the limit; mid(0, 50)
    // leaves out the last.
    QList<int> notas{20001, 20002, 20003};
    for (int i = 0; i < 48; ++i)
        notas << 30000 + i;
    EXPECT_TRUE(janela.validarSelecaoImpressao(seleciona(notas.mid(0, 50))));
    EXPECT_TRUE(dialogs.Texts().isEmpty());
    EXPECT_FALSE(janela.validarSelecaoImpressao(seleciona(notas)));
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Atenção! Envio não permitido, selecione no máximo 50 Notas"_s});
    // Clears the record, so that the next comparison sees its own message alone.
    dialogs.Clear();
    EXPECT_FALSE(janela.validarSelecaoImpressao(seleciona({})));
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Atenção! Selecione uma nota para prosseguir! "_s});
    dialogs.Clear();
    // One note that is no longer in typing is enough to refuse the whole selection, before the
    // number is asked.
    db->exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 20002"_s);
    janela.imprimirNotasPapel(seleciona({20001, 20002}));
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Atenção! Somente é permitido imprimir Notas em Digitação!"_s});
    EXPECT_TRUE(modal.Shown().isEmpty());
    EXPECT_TRUE(arquivos.isEmpty());
}

TEST_F(ImpressaoPapel, TheFirstFormsNumberIsConfirmedAsANumber)
{
    TF_eDocValidaNumeroNota dialogo;
    dialogo.v_numero_nota = 12;
    struct Case
    {
        QString digitado, mensagem;
    };
    // The expected number is 12. Empty text has its own message, while a wrong number and a word
    // get the same one, each quoting what was typed.
    const Case casos[] = {
        {u""_s, u"É necessário informar o número da Nota!"_s},
        {u"13"_s,
         u"O Número de Documento informado (13) não corresponde com a Sequencia correta de Numeração das "
         u"Notas (12). Por favor, verifique!"_s},
        {u"doze"_s,
         u"O Número de Documento informado (doze) não corresponde com a Sequencia correta de Numeração "
         u"das Notas (12). Por favor, verifique!"_s},
    };
    modal.On<TF_eDocValidaNumeroNota>([&](TF_eDocValidaNumeroNota& d) {
        EXPECT_EQ(d.GroupBox1->Caption(), u"Informe o Número da Nota"_s);
        for (const Case& c : casos) {
            SCOPED_TRACE(c.digitado.toStdString());
            dialogs.Clear();
            d.Edit1->SetText(c.digitado);
            EXPECT_THROW(d.SpeedButton2Click(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), c.mensagem);
            // The dialog stays open after a wrong entry, so the next case can use it.
            EXPECT_NE(d.ModalResult(), ui::mrOk);
        }
        // Accepted because the comparison is by value: 0012 is 12.
        d.Edit1->SetText(u"0012"_s);
        d.SpeedButton2Click();
    });
    EXPECT_EQ(dialogo.ShowModal(), ui::mrOk);

    // Closed without OK: nothing printed.
    modal.On<TF_eDocValidaNumeroNota>([](TF_eDocValidaNumeroNota& v) { v.SpeedButton1Click(); });
    janela.imprimirNotasPapel(seleciona({20001}));
    EXPECT_TRUE(arquivos.isEmpty());
    EXPECT_EQ(situacoes(), u"DDD"_s);
}

TEST_F(ImpressaoPapel, TheDemoNotePrintsOnTheDemoLayoutOnItsOwnFormSize)
{
    // Gives the employee of the database user a preferred printer, with spaces around the name
    // that must be gone when the job is printed. MAX makes the SELECT return exactly one row.
    db->exec(
        u"INSERT INTO TARVO.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, ID_ENTIDADE, IMPRESSORA) "
        u"SELECT 1, MAX(ID_ENTIDADE), '  EPSON_BALCAO  ' FROM TARVO_RH.FUNCIONARIO WHERE UPPER(USERNAME) = UPPER(USER)"_s);
    // The preferences are loaded before printing, since the printer name comes from them.
    janela.carregarPreferenciasImpressao();
    confirma(u"12"_s);
    janela.imprimirNotasPapel(seleciona({20001}));
    ASSERT_EQ(arquivos.size(), 1) << dialogs.LastText().toStdString();
    // Printing moves the note from D to A; the others keep their state.
    EXPECT_EQ(situacoes(), u"ADD"_s);
    EXPECT_EQ(impressoras, QStringList{u"EPSON_BALCAO"_s});
    // 180 / 25.4 * 72 is 510.2 points, and the page has the whole number.
    EXPECT_EQ(tamanhoPagina(arquivos[0]), u"510 x 510"_s); // 180 mm
    EXPECT_EQ(pdfTexto(arquivos[0]), GOLDEN("NotaPapelDemo.txt"));
}

TEST_F(ImpressaoPapel, ANoteWhoseCategoryHasNoLayoutStopsThePrinting)
{
    // The second of three notes gets a category without layout, so the run fails in the middle.
    db->exec(
        u"UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 20002 WHERE ID_NOTA_FISCAL = 20002"_s);
    confirma(u"12"_s);
    EXPECT_THROW(janela.imprimirNotasPapel(seleciona({20001, 20002, 20003})), platform::Abort);
    EXPECT_EQ(dialogs.LastText(),
              u"Layout não cadastrado na Categoria VENTA EXPORTACION! Por favor, verifique!"_s);
    // The first note stays printed and marked, the second stops the run, and the third is not
    // reached.
    EXPECT_EQ(arquivos.size(), 1);
    EXPECT_EQ(situacoes(), u"ADD"_s);
    // The abort must leave no transaction open behind it.
    EXPECT_FALSE(db::Database::Get(u"Data_Base"_s).InTransaction());
}

TEST_F(ImpressaoPapel, ALayoutThatDoesNotReadOrWasNeverDesignedPrintsNothing)
{
    struct Case
    {
        QString modelo, mensagem;
    };
    // The first template fails on its second line, at the unknown band; the second case stores a
    // null, a layout without any design.
    const Case casos[] = {
        {u"page 180 180\nband titulo 5\n"_s, u"Erro no layout, linha 2: banda desconhecida \"titulo\""_s},
        {QString(), u"O Layout FACTURA CONTADO não possui modelo gravado! Por favor, verifique!"_s},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        db->exec(u"UPDATE TARVO_FIS.LAYOUT_NOTA_FISCAL SET LAYOUT = :L"_s, {{u"L"_s, c.modelo}});
        confirma(u"12"_s);
        EXPECT_THROW(janela.imprimirNotasPapel(seleciona({20001})), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), c.mensagem);
        EXPECT_TRUE(arquivos.isEmpty());
        // The note stays in typing, which lets the next case select and confirm it again.
        EXPECT_EQ(situacoes(), u"DDD"_s);
    }
}

} // namespace
