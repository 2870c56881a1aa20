// Files attached to a payable title: stored with the row in one unit of work, kept when only the
// description changes, refused without a file or a description; opened through a private copy
// that never lands outside its own folder; the invoice attachment viewer; the entry invoices a
// title pays and the due dates of one of them.
#include "TituloPagarFixture.h"

#include "payables/CopiasAnexos.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "payables/TF_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

namespace {

using Acao = std::function<void(TF_Titulo_Pagar_Detalhe&)>;

// The helpers insert rows and read them back with plain SQL, so stored data is checked without
// going through the windows under test. Titles, the modal driver and the scripted dialogs come
// from the base fixture.
class TituloPagarAnexos : public TituloPagarFixture
{
protected:
    // The copies go first, while everything the base fixture set up is still in place.
    void TearDown() override
    {
        LiberaCopiasAnexos();
        TituloPagarFixture::TearDown();
    }

    // The stored title in the detail, in full edit as the callers open it.
    void Abre(int chave, const Acao& acao) { Edita(chave, acao); }

    // Opening with WriteOnly truncates, so a second call with the same name replaces the content
    // at the same path. The file is closed on return, which makes the path ready for a dialog to
    // read.
    QString Arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }

    // Gives all attachments of a title as one string in id order, such as "Doc 1=a.pdf;Doc
    // 2=b.pdf". With no rows LISTAGG yields null, which becomes an empty string, so comparing with
    // QString() means "no attachments".
    QString Anexos(int titulo) const
    {
        return db
            .value(QStringLiteral("SELECT LISTAGG(DESCRICAO || '=' || NOME_ARQUIVO, ';') WITHIN GROUP "
                                  "(ORDER BY ID_TITULO_PAGAR_ANEXOS) FROM TARVO_FIN.TITULO_PAGAR_ANEXOS "
                                  "WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                   {{QStringLiteral("T"), titulo}})
            .toString();
    }

    // The query sets no order, so use it only for a title that has a single attachment.
    QByteArray Conteudo(int titulo) const
    {
        return db
            .value(
                QStringLiteral(
                    "SELECT ARQUIVO FROM TARVO_FIN.TITULO_PAGAR_ANEXOS WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                {{QStringLiteral("T"), titulo}})
            .toByteArray();
    }

    // The id also makes the description: id 501 is stored as "Doc 501". Inserting directly puts
    // any name in the table exactly as given, including paths that the file dialog would have cut
    // down to a file name.
    void Anexo(int id, int titulo, const char* nome, const QByteArray& conteudo)
    {
        db.exec(
            QStringLiteral(
                "INSERT INTO TARVO_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, "
                "SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO, ARQUIVO) VALUES (:I, :T, 'Doc ' || :I, "
                ":N, :C)"),
            {{QStringLiteral("I"), id},
             {QStringLiteral("T"), titulo},
             {QStringLiteral("N"), QString::fromUtf8(nome)},
             {QStringLiteral("C"), conteudo}});
    }

    // Dates are offsets from the database's current day, so -5 means issued and entered five days
    // ago. Without ordem a null is bound and the invoice has no purchase order. Each invoice uses
    // category 7, whose description exists only where a test inserts it.
    void Nota(int chave, int numero, double total, int diasEntrada, const QVariant& ordem = {})
    {
        db.exec(
            QStringLiteral(
                "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                "CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, "
                "VALOR_TOTAL, SEQUENCIAL_CATEGORIA_ENTRADA, ID_ORDEM_COMPRA_GADO) VALUES (:K, 1, 501, :N, "
                "'1', 'NFE', TRUNC(SYSDATE) + :D, TRUNC(SYSDATE) + :D, :V, 7, :O)"),
            {{QStringLiteral("K"), chave},
             {QStringLiteral("N"), numero},
             {QStringLiteral("D"), diasEntrada},
             {QStringLiteral("V"), total},
             {QStringLiteral("O"), ordem}});
    }

    // The same invoice and title may be given more than once; the amounts paid then add up.
    void Vencimento(int nota, int titulo, double pago)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, "
                               "SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (:N, :T, :V)"),
                {{QStringLiteral("N"), nota}, {QStringLiteral("T"), titulo}, {QStringLiteral("V"), pago}});
    }

    // Rows of a grid's dataset as "field|field|..." lines.
    static QStringList Linhas(db::Query& q, std::initializer_list<const char*> campos)
    {
        QStringList linhas;
        // DisplayText gives the values as the grid shows them, not as they are stored. The walk
        // moves the dataset's own cursor, so calling this changes the current row.
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList l;
            for (const char* c : campos)
                l << q.FieldByName(QLatin1String(c))->DisplayText();
            linhas << l.join(QLatin1Char('|'));
        }
        // The cursor returns to the first row, because later cell clicks act on the current one.
        q.First();
        return linhas;
    }

    // The folder and the files in it are deleted with the fixture object, after TearDown.
    QTemporaryDir pasta;
    ArquivosAbertosGravados abertos;
};

} // namespace

// One attachment is followed through its whole life in a single open detail: two refusals, the
// insert, a change of description and the deletion. The stored bytes are compared after the insert
// and again after the change.
TEST_F(TituloPagarAnexos, AFileIsStoredWholeAndChangingOnlyTheDescriptionKeepsItsBytes)
{
    Titulo(97, QStringLiteral("D"));
    // The content has a zero byte after its eighth character, so the length must be passed; built
    // from the pointer alone, the array would stop at "%PDF-1.4". Subtracting one leaves out the
    // literal's terminator, and 18 bytes remain. Storing it as text would lose or alter some of
    // them.
    static const char bytes[] = "%PDF-1.4\0\x01\xff binary";
    const QByteArray pdf(bytes, sizeof bytes - 1);
    const QString caminho = Arquivo(QStringLiteral("nota fiscal.pdf"), pdf);
    Abre(97, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.tabAnexos);
        EXPECT_TRUE(d.btnAdicionaAnexo->Enabled());
        EXPECT_FALSE(d.btnModificaAnexo->Enabled()) << "no attachments yet";
        EXPECT_FALSE(d.btnExcluiAnexo->Enabled());
        EXPECT_FALSE(d.ModificaAnexo1->isEnabled());

        // The new row already carries the title's key when the dialog opens; the user supplies
        // only the file and the description.
        modal.On<TF_Titulo_Pagar_Detalhe_Anexos>([&](TF_Titulo_Pagar_Detalhe_Anexos& a) {
            EXPECT_EQ(a.MainTable->State(), db::DataSetState::Insert);
            EXPECT_EQ(a.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsInteger(), 97);
            // Neither a file nor a description, then a file without a description.
            EXPECT_THROW(a.B_Grava->Click(), platform::Abort);
            dialogs.AnswerFile(caminho);
            a.B_Anexo->Click();
            EXPECT_EQ(a.arquivoAnexado, caminho);
            EXPECT_EQ(a.edtArquivo->text(), QStringLiteral("nota fiscal.pdf"))
                << "the name without its folder";
            EXPECT_THROW(a.B_Grava->Click(), platform::Abort);
            // The texts are kept in the order shown. The empty one in the middle belongs to the
            // file choice made between the two refusals. The missing file is reported before the
            // missing description, one message for each attempt.
            EXPECT_EQ(
                dialogs.Texts(),
                (QStringList{QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por "
                                            "favor verifique."),
                             QString(),
                             QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do "
                                            "Arquivo. Por favor verifique.")}));
            EXPECT_EQ(a.MainTable->State(), db::DataSetState::Insert) << "the dialog stays in edit";
            a.MainTable->FieldByName(QStringLiteral("DESCRICAO"))->Value = QStringLiteral("Nota do frete");
            a.B_Grava->Click();
        });
        d.btnAdicionaAnexo->Click();
        // Saving the attachment writes it at once, although the title itself is still being
        // edited.
        EXPECT_EQ(Anexos(97), QStringLiteral("Nota do frete=nota fiscal.pdf"));
        EXPECT_EQ(Conteudo(97), pdf);
        EXPECT_TRUE(d.btnModificaAnexo->Enabled());
        EXPECT_TRUE(d.ExcluiAnexo1->isEnabled());
        // Storing a file must not post or cancel the title's own pending edit.
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);

        // The file is replaced on disk; only the description is changed.
        Arquivo(QStringLiteral("nota fiscal.pdf"), "outro conteúdo");
        // An empty arquivoAnexado means that no new file was chosen, so saving must leave the
        // content column alone. Reading the file again by its stored name would pick up the
        // replacement just written to disk.
        modal.On<TF_Titulo_Pagar_Detalhe_Anexos>([&](TF_Titulo_Pagar_Detalhe_Anexos& a) {
            EXPECT_TRUE(a.arquivoAnexado.isEmpty());
            a.MainTable->FieldByName(QStringLiteral("DESCRICAO"))->Value =
                QStringLiteral("Nota do frete 2201");
            a.B_Grava->Click();
        });
        // A double click on the grid opens the current attachment for change, as the modify button
        // would.
        d.cxGridAnexos->OnDblClick();
        EXPECT_EQ(Anexos(97), QStringLiteral("Nota do frete 2201=nota fiscal.pdf"));
        EXPECT_EQ(Conteudo(97), pdf);

        // The answer is queued with the exact question expected, before the click that asks it.
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        d.ExcluiAnexo1->Click();
        EXPECT_EQ(Anexos(97), QString());
        // With the last attachment gone, the button falls back to its disabled state without the
        // detail being reopened.
        EXPECT_FALSE(d.btnModificaAnexo->Enabled());
    });
    EXPECT_EQ(dialogs.Pending(), 0);
}

// The failure happens on saving, not on choosing the file, so the test checks that nothing
// half-written remains and that the same dialog can still finish the job.
TEST_F(TituloPagarAnexos, AnUnreadableFileStoresNothingAndLeavesTheDialogInEditForAnotherTry)
{
    Titulo(97, QStringLiteral("D"));
    // This path is never created, so the dialog accepts the choice and only the later read fails.
    const QString sumido = pasta.filePath(QStringLiteral("sumido.pdf"));
    const QString bom = Arquivo(QStringLiteral("bom.pdf"), "conteudo bom");
    Abre(97, [&](TF_Titulo_Pagar_Detalhe& d) {
        modal.On<TF_Titulo_Pagar_Detalhe_Anexos>([&](TF_Titulo_Pagar_Detalhe_Anexos& a) {
            dialogs.AnswerFile(sumido);
            a.B_Anexo->Click();
            a.MainTable->FieldByName(QStringLiteral("DESCRICAO"))->Value = QStringLiteral("Recibo");
            EXPECT_THROW(a.B_Grava->Click(), platform::Exception);
            EXPECT_EQ(Anexos(97), QString()) << "the row went with the content";
            // A transaction left open here would swallow the retry and whatever is saved after it.
            EXPECT_FALSE(db.database().InTransaction());
            // After the failure the state is Edit, though no row exists in the table. The retry
            // must still end in a stored row, which the checks after the dialog confirm.
            EXPECT_EQ(a.MainTable->State(), db::DataSetState::Edit);
            EXPECT_EQ(a.MainTable->FieldByName(QStringLiteral("DESCRICAO"))->AsString(),
                      QStringLiteral("Recibo"));
            // Only the file is chosen again; the description typed before the failure is still
            // there and is saved with it.
            dialogs.AnswerFile(bom);
            a.B_Anexo->Click();
            a.B_Grava->Click();
        });
        d.btnAdicionaAnexo->Click();
    });
    EXPECT_EQ(Anexos(97), QStringLiteral("Recibo=bom.pdf"));
    EXPECT_EQ(Conteudo(97), QByteArray("conteudo bom"));
}

// Here the caller owns the transaction: the dialog may write in it but must neither commit nor
// roll it back, even when the file cannot be read. The final rollback proves it, since it has to
// undo both the insert and the deletion.
TEST_F(TituloPagarAnexos, InReturnModeTheFileIsWrittenInsideTheWizardsTransactionAndLeftToItsCommit)
{
    Titulo(97, QStringLiteral("D"));
    Anexo(501, 97, "antigo.pdf", "antigo");
    const QString bom = Arquivo(QStringLiteral("devolucao.pdf"), "nota de devolucao");
    Devolucao();
    // The test starts the transaction itself, in the wizard's place, before the detail opens.
    db.database().StartTransaction();
    Abre(97, [&](TF_Titulo_Pagar_Detalhe& d) {
        modal.On<TF_Titulo_Pagar_Detalhe_Anexos>([&](TF_Titulo_Pagar_Detalhe_Anexos& a) {
            // In this mode the dialog does not offer to start another attachment.
            EXPECT_FALSE(a.B_Novo->Enabled());
            dialogs.AnswerFile(pasta.filePath(QStringLiteral("sumido.pdf")));
            a.B_Anexo->Click();
            a.MainTable->FieldByName(QStringLiteral("DESCRICAO"))->Value = QStringLiteral("Devolução");
            // A rollback on this failure would also discard the caller's earlier work, so the read
            // must fail before anything is written.
            EXPECT_THROW(a.B_Grava->Click(), platform::Exception);
            EXPECT_EQ(Anexos(97), QStringLiteral("Doc 501=antigo.pdf"))
                << "nothing written for an unreadable file";
            dialogs.AnswerFile(bom);
            a.B_Anexo->Click();
            a.B_Grava->Click();
        });
        d.btnAdicionaAnexo->Click();
        EXPECT_TRUE(db.database().InTransaction());
        // The list is in id order, so the new row comes first because its generated id is lower
        // than 501.
        EXPECT_EQ(Anexos(97), QStringLiteral("Devolução=devolucao.pdf;Doc 501=antigo.pdf"));
        // A deletion is written at once as well, without a question.
        ASSERT_TRUE(d.Q_TituloPagarAnexos->Locate(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"), 501));
        d.btnExcluiAnexo->Click();
        EXPECT_EQ(Anexos(97), QStringLiteral("Devolução=devolucao.pdf"));
        // The transaction is still open after an insert and a deletion, so neither of them
        // committed.
        EXPECT_TRUE(db.database().InTransaction());
    });
    db.database().Rollback();
    // The old attachment is back and the new one is gone, so both changes belonged to the caller's
    // transaction.
    EXPECT_EQ(Anexos(97), QStringLiteral("Doc 501=antigo.pdf"));
}

// The stored name may come from another system, so it is reduced to a plain file name before it is
// used on disk.
TEST_F(TituloPagarAnexos, StoredNamesLandAsTheirLastPartInsideTheirOwnFolder)
{
    // Both kinds of slash separate folders, whatever the platform. When the last part is empty or
    // is "..", as in "pasta/", the name becomes "anexo". Windows device names get an underscore
    // even with an extension, so "nul.txt" gives "_nul.txt". Characters Windows forbids are
    // dropped, as are trailing dots and blanks: "fatura. " ends as "fatura".
    const struct
    {
        const char* gravado;
        const char* copia;
    } casos[] = {
        {"nota.pdf", "nota.pdf"},
        {"C:\\Users\\ana\\Desktop\\nota.pdf", "nota.pdf"},
        {"/home/ana/nota.pdf", "nota.pdf"},
        {"../../.bashrc", ".bashrc"},
        {"..\\..\\Windows\\win.ini", "win.ini"},
        {"..", "anexo"},
        {"pasta/", "anexo"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"a:b?c*.txt", "abc.txt"},
        {"fatura. ", "fatura"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.gravado);
        EXPECT_EQ(NomeCopiaAnexo(QString::fromUtf8(c.gravado)), QString::fromUtf8(c.copia));
    }
}

// The three names are chosen to collide or to climb out: the first two both reduce to recibo.pdf,
// and the third points to another folder. The copies must outlive the detail window and go only
// when LiberaCopiasAnexos is called.
TEST_F(TituloPagarAnexos, OpeningWritesEachCopyInAPrivateFolderThatTheModulesCleanUpRemoves)
{
    Titulo(97, QStringLiteral("D"));
    Anexo(1, 97, "recibo.pdf", "primeiro");
    Anexo(2, 97, "C:\\scanner\\recibo.pdf", "segundo");
    Anexo(3, 97, "../../../tmp/evil.sh", "terceiro");
    Abre(97, [&](TF_Titulo_Pagar_Detalhe& d) {
        ui::Column& arquivo = *d.cxGridAnexos->ColumnByField(QStringLiteral("NOME_ARQUIVO"));
        // Locate comes before each click because the click opens the current row, and the copies
        // are recorded in this same order.
        for (int id : {1, 2, 3}) {
            ASSERT_TRUE(d.Q_TituloPagarAnexos->Locate(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"), id));
            d.cxGridAnexos->OnCellClick(arquivo);
        }
        // A click elsewhere on the row opens nothing.
        d.cxGridAnexos->OnCellClick(*d.cxGridAnexos->ColumnByField(QStringLiteral("DESCRICAO")));
    });
    // Three and not four: the click on the description column must not have opened anything.
    ASSERT_EQ(abertos.Arquivos.size(), 3);
    const QStringList nomes{QStringLiteral("recibo.pdf"), QStringLiteral("recibo.pdf"),
                            QStringLiteral("evil.sh")};
    const QList<QByteArray> conteudos{"primeiro", "segundo", "terceiro"};
    QStringList pastas;
    for (int i = 0; i < 3; ++i) {
        const QFileInfo copia(abertos.Arquivos[i]);
        EXPECT_EQ(copia.fileName(), nomes[i]);
        QFile f(copia.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), conteudos[i]) << "two files named alike stay apart";
        // The folder's parent must be the temporary directory itself, so each copy sits exactly
        // one level down and no part of the stored path is recreated. cleanPath evens out
        // separators before the comparison.
        const QFileInfo dono(copia.path());
        EXPECT_EQ(QDir::cleanPath(dono.path()), QDir::cleanPath(QDir::tempPath())) << "inside its own folder";
        // The mask picks out reading by the group and reading, writing and entering by others; all
        // four bits must be clear.
        EXPECT_EQ(dono.permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther | QFile::WriteOther),
                  QFile::Permissions())
            << "the folder is the user's alone";
        pastas << copia.path();
    }
    // Duplicates are removed before counting, so three left means that no two copies share a
    // folder, not even the two named recibo.pdf.
    pastas.removeDuplicates();
    EXPECT_EQ(pastas.size(), 3);
    // Closing the title does not take the copies away from a viewer still reading them.
    for (const QString& p : pastas)
        EXPECT_TRUE(QFileInfo::exists(p));
    LiberaCopiasAnexos();
    for (const QString& p : pastas)
        EXPECT_FALSE(QFileInfo::exists(p));
}

// The viewer is reached in two ways, by the detail's button and by calling Mostra with an invoice
// key, and three contents are covered: files of both origins, the title's file alone, and none.
TEST_F(TituloPagarAnexos, TheInvoiceViewerListsTheTitlesFilesOrWarnsWhenThereAreNone)
{
    Nota(301, 1501, 800, -5);
    Nota(302, 1502, 900, -4);
    // Each title names one invoice. Only 97 and its invoice 301 get files, which leaves 302 for
    // the empty case.
    Titulo(97, QStringLiteral("M"), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 301}});
    Titulo(98, QStringLiteral("M"), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 302}});
    Anexo(1, 97, "boleto.pdf", "boleto do título");
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, "
        "DESCRICAO, NOME_ARQUIVO, ARQUIVO) VALUES (5, 301, 'DANFE', 'danfe.xml', 'xml da nota')"));
    Abre(97, [&](TF_Titulo_Pagar_Detalhe& d) {
        ASSERT_EQ(d.Q_NotaEntrada->RecordCount(), 1);
        EXPECT_TRUE(d.B_AnexosNotaEntrada->Enabled());
        modal.On<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada>(
            [&](TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada& v) {
                // The invoice's file is listed before the title's, and the origin of the latter
                // carries the title number. Linhas leaves the cursor on the first row, so the
                // first click below opens danfe.xml and the one after Next opens boleto.pdf.
                EXPECT_EQ(Linhas(*v.Q_NotaEntradaAnexos, {"ORIGEM", "DESCRICAO", "NOME_ARQUIVO"}),
                          (QStringList{QStringLiteral("Nota Entrada|DANFE|danfe.xml"),
                                       QStringLiteral("Título - T-97|Doc 1|boleto.pdf")}));
                ui::Column& arquivo = *v.cxGridAnexos->ColumnByField(QStringLiteral("NOME_ARQUIVO"));
                v.cxGridAnexos->OnCellClick(arquivo);
                v.Q_NotaEntradaAnexos->Next();
                v.cxGridAnexos->OnCellClick(arquivo);
                v.Close();
            });
        d.B_AnexosNotaEntrada->Click();
    });
    // The copies are compared by content in click order, which shows that each row opens the file
    // from its own table.
    ASSERT_EQ(abertos.Arquivos.size(), 2);
    QFile nota(abertos.Arquivos[0]), titulo(abertos.Arquivos[1]);
    ASSERT_TRUE(nota.open(QIODevice::ReadOnly));
    ASSERT_TRUE(titulo.open(QIODevice::ReadOnly));
    EXPECT_EQ(nota.readAll(), QByteArray("xml da nota"));
    EXPECT_EQ(titulo.readAll(), QByteArray("boleto do título"));

    // Without its own files, an invoice still shows its title's; with none at all, a warning.
    db.exec(QStringLiteral("DELETE FROM TARVO_MAT.NOTA_ENTRADA_ANEXOS"));
    // Mostra(301) opens the viewer directly, without a detail behind it, and this handler closes
    // it.
    modal.On<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada>(
        [&](TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada& v) {
            EXPECT_EQ(v.Q_NotaEntradaAnexos->RecordCount(), 1);
            v.Close();
        });
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::Mostra(301);
    // Earlier texts are dropped so that the check below sees only what the call for 302 says.
    dialogs.Clear();
    // No handler is registered for this call, because the warning must replace the window.
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::Mostra(302);
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("ATENÇÃO! A Nota Fiscal selecionada não possue anexos.")});
    EXPECT_EQ(modal.Pending(), 0);
    // The global is null again, so no viewer is left alive, neither after being closed nor after
    // the warning.
    EXPECT_TRUE(F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.isNull());
}

// Each title reaches its invoices by a different route, and the routes have an order. Due dates
// decide the amount paid when they exist, and a settlement's payment line lists the settlement's
// invoices in place of the one the title names.
TEST_F(TituloPagarAnexos, TheInvoicesATitlePaysThroughItsOwnInvoiceDueDatesOrASettlement)
{
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) "
        "VALUES (7, 'Compra de gado')"));
    // The last argument is the purchase order, which shows as a plain 77 because no settlement is
    // involved.
    Nota(301, 1501, 800, -5, 77);
    Nota(302, 1502, 500, -6);
    Nota(311, 1601, 1000, -3);
    Nota(312, 1602, 2500, -2);
    Nota(313, 1603, 50, -1);
    // 96 names 301 alone; 97 names 302, which has due dates: 97 pays 120 of it, 98 (an advance) 380.
    Titulo(96, QStringLiteral("M"), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 301}});
    Titulo(97, QStringLiteral("M"), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 302}});
    Titulo(98, QStringLiteral("A"));
    // Two due dates of the same pair must come out as one line with 120 paid, not as two lines.
    // With the 380 of title 98 they make up the invoice's total of 500.
    Vencimento(302, 97, 100);
    Vencimento(302, 97, 20);
    Vencimento(302, 98, 380);
    // 99 is a payment line of settlement 900 (order 4120), whose invoices are 311 and 312.
    Titulo(99, QStringLiteral("M"), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 313}});
    // The advance of 300 belongs to the settlement as a whole, so it is repeated on each of its
    // invoices and not divided between them.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA, "
        "VALOR_ADIANTAMENTO) VALUES (900, 4120, 1, TO_DATE('05/03/2026', 'DD/MM/YYYY'), 300)"));
    for (int nota : {311, 312})
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, "
                    "SEQUENCIAL_NOTA_ENTRADA) VALUES (:N, 900, 'F', :N)"),
                {{QStringLiteral("N"), nota}});
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
                       "SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (9001, 900, 99, 3500)"));
    // Title 95 has no invoice, due date or settlement, and gives the empty list.
    Titulo(95, QStringLiteral("D"));

    // The order here is the order of the parts in the expected lines below.
    const char* const campos[] = {"NOTA_ENTRADA", "DESC_CATEGORIA", "VALOR_TOTAL",
                                  "VALOR_PAGO",   "ADIANTAMENTO",   "ORDEM_COMPRA"};
    const struct
    {
        const char* caso;
        int titulo;
        QStringList linhas;
        // The footer adds up the VALOR_PAGO column: for the settlement 1.000,00 and 2.500,00 give
        // 3.500,00, and an empty list gives 0,00 rather than a blank.
        const char* rodape;
    } casos[] = {
        {"named by the title",
         96,
         {QStringLiteral("1501|7 - Compra de gado|800,00|800,00|0,00|77")},
         "800,00"},
        {"through its due dates only, with what it paid",
         97,
         {QStringLiteral("1502|7 - Compra de gado|500,00|120,00|380,00|")},
         "120,00"},
        {"a settlement's payment line",
         99,
         {QStringLiteral("1601|7 - Compra de gado|1.000,00|1.000,00|300,00|4120 - 05/03/2026"),
          QStringLiteral("1602|7 - Compra de gado|2.500,00|2.500,00|300,00|4120 - 05/03/2026")},
         "3.500,00"},
        {"none", 95, {}, "0,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Abre(c.titulo, [&](TF_Titulo_Pagar_Detalhe& d) {
            db::Query& q = *d.Q_NotaEntrada;
            QStringList linhas;
            for (q.First(); !q.Eof(); q.Next()) {
                QStringList l;
                for (const char* campo : campos)
                    l << q.FieldByName(QLatin1String(campo))->DisplayText();
                linhas << l.join(QLatin1Char('|'));
            }
            EXPECT_EQ(linhas, c.linhas);
            // The footer is addressed by position, so the column's index is looked up from its
            // field and the check survives a change of column order.
            const int pago = d.DBGridNotaEntrada->ColumnByField(QStringLiteral("VALOR_PAGO"))->Index();
            EXPECT_EQ(d.DBGridNotaEntrada->FooterText(pago), QString::fromUtf8(c.rodape));
            // The button follows whether there is an invoice, not whether the invoice has files.
            EXPECT_EQ(d.B_AnexosNotaEntrada->Enabled(), !c.linhas.isEmpty());
            // On an empty list the due dates open nothing (no window is expected).
            if (c.linhas.isEmpty()) {
                // Both ways to the due dates are tried, the button and the menu item. With no
                // handler registered, a window opening here would be unexpected.
                d.SpeedButton6->Click();
                d.Vencimentos1->Click();
            }
        });
    }
}

// The titles arrive by different routes and are created out of date order, so neither key order
// nor insertion order could give the expected list.
TEST_F(TituloPagarAnexos, TheDueDatesOfAnInvoiceListEveryOriginOldestIssueFirst)
{
    Nota(302, 1502, 500, -6);
    Titulo(97, QStringLiteral("M"),
           {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 302},
            {QStringLiteral("DATA_EMISSAO"), QDate::currentDate().addDays(-3)}});
    // Title 98 does not name the invoice; only its due date below ties it to 302. Issued 40 days
    // ago, it comes first, before 94 at 20 days and 97 at 3.
    Titulo(98, QStringLiteral("A"), {{QStringLiteral("DATA_EMISSAO"), QDate::currentDate().addDays(-40)}});
    // Title 94 is the reverse case: it has no due date and is listed only because it names the
    // invoice.
    Titulo(94, QStringLiteral("T"),
           {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 302},
            {QStringLiteral("DATA_EMISSAO"), QDate::currentDate().addDays(-20)}});
    // 93 names the invoice but is another invoice's instalment: it is listed by that invoice only.
    Titulo(93, QStringLiteral("M"), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 302}});
    Nota(303, 1503, 90, -6);
    // The amount is zero, so it is the due date row itself that assigns 93 to invoice 303, not a
    // value paid.
    Vencimento(303, 93, 0);
    Vencimento(302, 97, 120);
    Vencimento(302, 98, 380);
    Abre(97, [&](TF_Titulo_Pagar_Detalhe& d) {
        modal.On<TF_Titulo_Pagar_Vencimentos_Notas_Entrada>(
            [&](TF_Titulo_Pagar_Vencimentos_Notas_Entrada& v) {
                // The key comes from the invoice row current in the detail, not from anything
                // typed in this window.
                EXPECT_EQ(v.pb_Sequencial_Nota_Entrada, 302);
                EXPECT_EQ(v.windowTitle(), QStringLiteral("Vencimentos da Nota de Entrada"));
                // The amounts are the titles' own, 500 each, and not the 120 and 380 their due
                // dates pay on this invoice.
                EXPECT_EQ(Linhas(*v.Q_VencimentosNotaEntrada,
                                 {"ORIGEM", "SEQUENCIAL_TITULO_PAGAR", "CODIGO_ESPECIE", "NUMERO_TITULO",
                                  "VALOR", "VALOR_ABERTO"}),
                          (QStringList{QStringLiteral("Adiantamentos|98|DUP|T-98|500,00|500,00"),
                                       QStringLiteral("Contatos|94|DUP|T-94|500,00|500,00"),
                                       QStringLiteral("Notas de Entradas|97|DUP|T-97|500,00|500,00")}));
                v.Close();
            });
        d.Vencimentos1->Click();
    });
}

// The attachments are never deleted by the test, only their owners are, so the database itself has
// to remove them.
TEST_F(TituloPagarAnexos, FilesGoWithTheTitleOrInvoiceTheyBelongTo)
{
    Nota(301, 1501, 800, -5);
    Titulo(97, QStringLiteral("M"), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 301}});
    Titulo(98, QStringLiteral("D"));
    Anexo(1, 97, "a.pdf", "a");
    Anexo(2, 98, "b.pdf", "b");
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, "
        "DESCRICAO, NOME_ARQUIVO) VALUES (5, 301, 'DANFE', 'danfe.xml')"));
    // Title 97 names invoice 301, so the title is deleted before the invoice.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 97"));
    db.exec(QStringLiteral("DELETE FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 301"));
    EXPECT_EQ(Anexos(97), QString());
    // The file of the other title must remain, which shows that the deletion reaches only the rows
    // of the deleted owner.
    EXPECT_EQ(Anexos(98), QStringLiteral("Doc 2=b.pdf"));
    // The count takes in the whole table, since its only row belonged to invoice 301.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA_ANEXOS")).toInt(), 0);
}
