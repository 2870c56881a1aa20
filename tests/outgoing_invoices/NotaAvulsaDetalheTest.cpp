// The manual-note header window on the demo's notes of company 2: what a category shows, the
// number fields, tab changes, the titles and the closing question.
#include "NotaAvulsaDemo.h"

#include "framework/TF_PesquisaGlobal.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>

namespace {

using namespace Qt::StringLiterals;

// Drives the header window of a manual note against the demo database and checks its controls, its
// dataset fields and the rows it stores. A test first changes demo rows by SQL, then calls abre,
// which rereads the list with the issued notes included, opens the header on the note and runs the
// test's lambda while the window is up. The header edits the current row of the list's own query,
// so campo and q() see what is typed in the window. SQL that the opening must see therefore has to
// run before abre. The prepared answer No to the save question drops unsaved edits when the header
// closes.
class NotaAvulsaDetalhe : public NotaAvulsaDemo
{
protected:
    void SetUp() override
    {
        // The base goes first because it loads the demo rows and creates the list; preparaDetalhe
        // then updates two of those loaded entities, and before the load its UPDATE would find no
        // row.
        NotaAvulsaDemo::SetUp();
        preparaDetalhe();
    }
    // Opens the header on the note (in alter mode when its state allows) and runs acao in it.
    void abre(int nota, const std::function<void(TF_Nota_Avulsa_Detalhe&)>& acao) { abreComEmitidas(nota, acao); }
    int conta(const QString& sql) { return db.value(sql).toInt(); }
};

// One note is moved through several categories and reopened each time, so a difference between two
// cases can come from the category alone and not from the note.
TEST_F(NotaAvulsaDetalhe, TheCategoryChoosesThePanelsTabsAndHeightOfTheHeader)
{
    // The coupon number 321 is a marker: a case with cupomLimpo true expects the header to have
    // emptied it. The first case expects it empty and the second expects it back, which works
    // because the clearing stays in the edit buffer, is dropped on closing and 321 is read again
    // from the table.
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PDV = 1, NUMERO_CUPOM_FISCAL = 321 "
            "WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    const struct
    {
        const char* caso;
        int categoria;
        const char* ajuste; // on the category, undone by the next case's reload
        bool referenciada, cupom;
        int altura;
        bool documentos, atividade, embarque, container, cupomLimpo;
    } casos[] = {
        {"complement", 702, nullptr, true, false, 700, false, false, false, false, true},
        {"coupon", 701, "CUPOM_FISCAL_REFERENCIADO = 1", false, true, 700, false, false, false, false, false},
        {"neither", 701, "CUPOM_FISCAL_REFERENCIADO = 0", false, false, 660, false, false, false, false,
         true},
        {"neither, referenced documents", 701, "INFORMAR_REF_NFE = 1", false, false, 660, true, false, false,
         false, true},
        {"service invoice", 703, nullptr, false, false, 660, false, true, false, false, true},
        {"export", 705, nullptr, false, false, 660, false, false, true, true, true},
    };
    for (const auto& c : casos) {
        // The checks below sit on the same lines for each case, so the trace is what tells which
        // case failed.
        SCOPED_TRACE(c.caso);
        // Written to the table before abre, whose click on B_Localiza reads the list again; a
        // later update would leave the header with the previous category.
        db.exec(
            u"UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = :C WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s,
            {{u"C"_s, c.categoria}});
        // The text is a whole column assignment, which a bind variable cannot carry, so it is
        // pasted in with arg. The adjusted cases all use category 701. The case with
        // INFORMAR_REF_NFE follows the one that sets CUPOM_FISCAL_REFERENCIADO to 0 and does not
        // set that flag itself, so keep their order.
        if (c.ajuste)
            db.exec(u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET %1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"_s.arg(
                QLatin1String(c.ajuste)));
        abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
            EXPECT_EQ(d.pnlNotaReferenciada->Visible(), c.referenciada);
            EXPECT_EQ(d.pnlCupomFiscal->Visible(), c.cupom);
            // The window is 700 high when the referenced-note panel or the coupon panel shows and
            // 660 when neither does, so one of these panels accounts for 40.
            EXPECT_EQ(d.height(), c.altura);
            EXPECT_EQ(d.TabSheetDocumentos->TabVisible(), c.documentos);
            EXPECT_EQ(d.pnlAtividadeServico->Visible(), c.atividade);
            EXPECT_EQ(d.pnlEmbarque->Visible(), c.embarque);
            EXPECT_EQ(d.TabSheetContainer->TabVisible(), c.container);
            EXPECT_EQ(campo("NUMERO_CUPOM_FISCAL")->IsNull(), c.cupomLimpo);
            // Whatever tabs the category adds or hides, the header opens on the body page.
            EXPECT_EQ(d.PageControl1->ActivePage(), d.TabSheetCorpo);
        });
    }
}

// The fields stay open when the company does not control the numbering and the environment is not
// 1, or when the category transmits outside. The last case sets both reasons for locking, 1 and 1,
// and category 707 still opens the fields.
TEST_F(NotaAvulsaDetalhe,
       TheNumberFieldsAreLockedByTheNumberingOrProductionNfeUnlessTheCategoryTransmitsOutside)
{
    const struct
    {
        const char* caso;
        int controla, ambiente, categoria;
        bool aberto;
    } casos[] = {
        {"free numbering in homologation", 0, 2, 701, true},
        {"the company's numbering", 1, 2, 701, false},
        {"NF-e in production", 0, 1, 701, false},
        {"a category transmitting outside", 1, 1, 707, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Company 2 is the one SetUp selects in the session, so its row of parameters is the one
        // the header has to obey.
        db.exec(
            u"UPDATE TARVO_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = :C, IDENTIFICACAO_AMBIENTE_NFE = :A "
            "WHERE CODIGO_EMPRESA = 2"_s,
            {{u"C"_s, c.controla}, {u"A"_s, c.ambiente}});
        db.exec(
            u"UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = :C WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s,
            {{u"C"_s, c.categoria}});
        abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
            // The category's exit runs the same rule as the showing.
            for (int vez = 0; vez < 2; ++vez) {
                // The three edits are locked and opened together. They share one check, so the
                // object name is printed to tell which of them differs.
                for (ui::DBEdit* e : {d.edtNumero, d.edtEspecie, d.edtSerie})
                    EXPECT_EQ(!e->ReadOnly(), c.aberto) << e->objectName().toStdString();
                // Comes after the checks on purpose: the first pass sees the state left by showing
                // the window, the second pass sees the state left by this exit.
                d.DBEdit17Exit();
            }
        });
    }
}

// The steps share one opening and build on each other: a refused change, a change that saves, then
// the titles page entered twice.
TEST_F(NotaAvulsaDetalhe, ATabChangeNeedsAClientSavesTheHeaderAndGeneratesMissingTitlesOnce)
{
    const QString semCliente =
        u"Cliente não informado, não é permitido mudar de aba antes de informar o cliente!"_s;
    abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        // An empty client keeps the body page.
        campo("CODIGO_CLIENTE")->Clear();
        // The page is switched as a user would switch it, and the header has to bring the body
        // page back itself, which the ActivePage check below confirms.
        d.PageControl1->setCurrentWidget(d.TabSheetTransportador);
        EXPECT_EQ(dialogs.Texts().last(), semCliente);
        EXPECT_EQ(d.PageControl1->ActivePage(), d.TabSheetCorpo);

        // With the client the header is saved and edited again.
        campo("CODIGO_CLIENTE")->AsInteger = 7001;
        // This text exists in the edit buffer until the page changes, so finding it in the table
        // afterwards proves that the change of page saved the header.
        campo("OBSERVACOES_CORPO")->AsString = u"Entrega na doca 3."_s;
        d.PageControl1->setCurrentWidget(d.TabSheetTransportador);
        EXPECT_EQ(
            db.value(
                  u"SELECT OBSERVACOES_CORPO FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s)
                .toString(),
            u"Entrega na doca 3."_s);
        // Saving takes the dataset out of edit; the header must put it back, or the user could not
        // go on typing on the new page.
        EXPECT_EQ(q().State(), db::DataSetState::Edit);

        // A note without titles gets them on entering their page, once.
        db.exec(u"DELETE FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
        // The links are deleted first and then the titles themselves, so nothing of the note's
        // titles is left and entering the page has to generate them.
        db.exec(u"DELETE FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
        d.PageControl1->setCurrentWidget(d.TabSheetTitulos);
        // The test does not fix how many titles the note gets, just that there is at least one;
        // the number is kept to compare with the second entry.
        const int titulos = d.Q_Titulo_Receber->RecordCount();
        EXPECT_GT(titulos, 0);
        // Going away and back enters the titles page a second time; a header that generated on
        // each entry would raise the count.
        d.PageControl1->setCurrentWidget(d.TabSheetCorpo);
        d.PageControl1->setCurrentWidget(d.TabSheetTitulos);
        EXPECT_EQ(d.Q_Titulo_Receber->RecordCount(), titulos);
        // Counted in the table as well, since the window's query could hide duplicates: there must
        // be as many link rows as titles shown.
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER "
                        "WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s),
                  titulos);
    });
}

TEST_F(NotaAvulsaDetalhe, TheClientIsLockedWhileTheNoteHasTitles)
{
    // The search button is checked along with the edit, because a locked edit alone would still
    // let a search replace the client.
    abre(7001, [](TF_Nota_Avulsa_Detalhe& d) {
        EXPECT_TRUE(d.edtCliente->ReadOnly());
        EXPECT_FALSE(d.b_cliente->Enabled());
    });
    // The links alone are deleted and the rows of TITULO_RECEBER stay, so the test also shows that
    // the lock follows the link table.
    db.exec(u"DELETE FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    // Without links the header asks on closing whether to generate titles; the answer No keeps the
    // question from stopping the test and creates nothing.
    dialogs.AnswerWhenAsked(
        ui::mrNo, u"Não existe título gerado para esta nota! Deseja gerar um título neste momento?"_s);
    abre(7001, [](TF_Nota_Avulsa_Detalhe& d) {
        EXPECT_FALSE(d.edtCliente->ReadOnly());
        EXPECT_TRUE(d.b_cliente->Enabled());
    });
}

// The combo shows the description of a modality while the note stores its type, which for code 0
// is the letter C. The demo note checks this link from the stored letter to the shown text.
TEST_F(NotaAvulsaDetalhe, TheFreightModalitiesFollowTheLayoutVersionAndStoreTheirCode)
{
    // A row with code 5 tells the two layouts apart: version 3.10 has to leave it out, while 4.00
    // lists it between 4 and 9.
    db.exec(
        u"INSERT INTO TARVO_FIS.MODALIDADE_FRETE_NFE (CODIGO, DESCRICAO) VALUES (5, 'Modalidade futura')"_s);
    const struct
    {
        const char* versao;
        QStringList tipos;
    } casos[] = {
        {"3.10", {u"C"_s, u"F"_s, u"2"_s, u"3"_s, u"4"_s, u"9"_s}},
        {"4.00", {u"C"_s, u"F"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"9"_s}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.versao);
        db.exec(u"UPDATE TARVO_VEN.PARAMETROS SET VERSAO_XML_NFE = :V WHERE CODIGO_EMPRESA = 2"_s,
                {{u"V"_s, QLatin1String(c.versao)}});
        abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
            QStringList tipos;
            db::Query& m = *d.Q_ModalidadeFrete;
            for (m.First(); !m.Eof(); m.Next())
                tipos << m.FieldByName(u"TIPO_FRETE"_s)->AsString();
            EXPECT_EQ(tipos, c.tipos);
            // The loop above left the cursor past the last row, so the row must be located again
            // before its description is read.
            ASSERT_TRUE(m.Locate(u"CODIGO"_s, 0));
            EXPECT_EQ(m.FieldByName(u"DESCRICAO"_s)->AsString(),
                      u"0 - Contratação do Frete por conta do Remetente (CIF)"_s);
            // The demo note's "C" shows as modality 0.
            EXPECT_EQ(d.cbModalidadeFrete->currentText(),
                      u"0 - Contratação do Frete por conta do Remetente (CIF)"_s);
        });
    }
}

TEST_F(NotaAvulsaDetalhe, AThirdPartysAccessKeyIsReadAsModelSeriesAndNumber)
{
    // State 51, 2612, issuer 12345678000195, model 55, series 007, number 000004321, form 1, code, digit.
    const QString chave = u"51261212345678000195550070000043211123456780"_s;
    // The row has a key but no referenced invoice, and the header is expected to show such a
    // document as a third party's.
    db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, SEQUENCIAL_NOTA_SAIDA, "
            "CHAVE_ACESSO) VALUES (99001, 7001, :K)"_s,
            {{u"K"_s, chave}});
    // Three characters are too few to hold a model or a number, so those fields must come out null
    // instead of being cut from whatever is there.
    db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, SEQUENCIAL_NOTA_SAIDA, "
            "CHAVE_ACESSO) VALUES (99002, 7001, '123')"_s);
    abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        db::Query& docs = *d.Q_NotaSaidaDocumentos;
        ASSERT_TRUE(docs.Locate(u"ID_NOTA_SAIDA_DOCUMENTOS"_s, 99001));
        EXPECT_EQ(docs.FieldByName(u"TIPO"_s)->AsString(), u"Terceiro"_s);
        EXPECT_EQ(docs.FieldByName(u"ESPECIE"_s)->AsString(), u"NFe"_s);
        EXPECT_EQ(docs.FieldByName(u"MODELO"_s)->AsString(), u"55"_s);
        // Counting from 1, the model is at positions 21 to 22 of the key, the series at 23 to 25
        // and the number at 26 to 34. The series is text and keeps its zeros, 007, while 000004321
        // is read as the integer 4321.
        EXPECT_EQ(docs.FieldByName(u"SERIE"_s)->AsString(), u"007"_s);
        EXPECT_EQ(docs.FieldByName(u"NUMERO"_s)->AsInteger(), 4321);
        ASSERT_TRUE(docs.Locate(u"ID_NOTA_SAIDA_DOCUMENTOS"_s, 99002));
        EXPECT_TRUE(docs.FieldByName(u"MODELO"_s)->IsNull());
        EXPECT_TRUE(docs.FieldByName(u"NUMERO"_s)->IsNull());

        // Deleting asks first; No keeps the document.
        const int antes = docs.RecordCount();
        dialogs.Answer(ui::mrNo, u"Deseja excluir registro?"_s);
        d.b_exclui_documentoClick();
        dialogs.Answer(ui::mrYes, u"Deseja excluir registro?"_s);
        d.b_exclui_documentoClick();
        // The cursor still stands on 99002 from the last Locate, so that is the row deleted. Had
        // the answer No been ignored, two rows would be gone and the count would be antes - 2.
        EXPECT_EQ(docs.RecordCount(), antes - 1);
    });
    // Read after the header has closed: the deletion reached the table and did not stay in the
    // window's dataset, and the neighbour 99001 is untouched.
    EXPECT_EQ(
        conta(
            u"SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA_DOCUMENTOS WHERE ID_NOTA_SAIDA_DOCUMENTOS = 99002"_s),
        0);
    EXPECT_EQ(
        conta(
            u"SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA_DOCUMENTOS WHERE ID_NOTA_SAIDA_DOCUMENTOS = 99001"_s),
        1);
}

TEST_F(NotaAvulsaDetalhe, AContainerNeedsItsServiceOrderNumberAndTypeAndTakesTheNotesKey)
{
    abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        db::Query& c = *d.Q_Container;
        // Each refused case lacks one value, so its message can be traced to that value. The
        // container number of the second case is a blank, which must count as missing. An empty
        // texto marks the case to be accepted.
        const struct
        {
            const char* os;
            const char* numero;
            const char* tipo;
            QString texto;
        } casos[] = {
            {"", "MSKU1234565", "40HC", u"O Número OS deve ser informado!"_s},
            {"OS-77", " ", "40HC", u"O Número Container deve ser informado!"_s},
            {"OS-77", "MSKU1234565", "", u"O Tipo Container deve ser informado!"_s},
            {"OS-77", "MSKU1234565", "40HC", {}},
        };
        for (const auto& k : casos) {
            SCOPED_TRACE(k.texto.toStdString());
            c.Append();
            EXPECT_EQ(c.FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s)->AsInteger(), 7001);
            // The key is already there after Append, before any Post, as is the number of the note
            // the container belongs to.
            EXPECT_GT(c.FieldByName(u"ID_NOTA_SAIDA_ORDEM_SERVICO"_s)->AsInteger(), 0);
            c.FieldByName(u"NUMERO_OS"_s)->AsString = QLatin1String(k.os);
            c.FieldByName(u"NUMERO_CONTAINER"_s)->AsString = QLatin1String(k.numero);
            c.FieldByName(u"TIPO_CONTAINER"_s)->AsString = QLatin1String(k.tipo);
            if (k.texto.isEmpty()) {
                c.Post();
            } else {
                // A refused Post shows its message and throws Abort, leaving the new row pending;
                // the Cancel below discards it so the next case can append its own.
                EXPECT_THROW(c.Post(), platform::Abort);
                EXPECT_EQ(dialogs.Texts().last(), k.texto);
                c.Cancel();
            }
        }
        c.Close();
    });
}

TEST_F(NotaAvulsaDetalhe, AClosedNoteIsShownLockedWithTheReopenCaption)
{
    // Note 7003 is closed in the demo. The menu item has to change its caption together with the
    // button, since both offer the same action.
    abre(7003, [](TF_Nota_Avulsa_Detalhe& d) {
        EXPECT_EQ(d.b_fecha->Caption(), u"&Reabrir"_s);
        EXPECT_EQ(d.b_fecha->Hint(), u"Reabri a Nota Fiscal"_s);
        EXPECT_EQ(d.Fecha1->Caption(), u"&Reabrir"_s);
        EXPECT_TRUE(d.edtValorTotal->ReadOnly());
        EXPECT_TRUE(d.edtTransportadora->ReadOnly());
        EXPECT_FALSE(d.b_add_container->Enabled());
    });
    // The open note is opened after the closed one, so captions or locks carried over from the
    // previous opening would show here.
    abre(7001, [](TF_Nota_Avulsa_Detalhe& d) {
        EXPECT_EQ(d.b_fecha->Caption(), u"Fec&har"_s);
        EXPECT_EQ(d.b_fecha->Hint(), u"Efetua o Fechamento da Nota Fiscal"_s);
        EXPECT_FALSE(d.edtValorTotal->ReadOnly());
    });
}

TEST_F(NotaAvulsaDetalhe, ClosingANoteWithoutTitlesAsksToGenerateThemUnlessTheCategoryForbidsTitles)
{
    const QString pergunta =
        u"Não existe título gerado para esta nota! Deseja gerar um título neste momento?"_s;
    // A lambda, so the table is counted anew after each case.
    const auto titulos = [this] {
        return conta(
            u"SELECT COUNT(*) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    };
    // Deleted once, before the loop: the first two cases generate nothing and leave the note
    // without titles for the next. The Yes case has to stay last, because the titles it creates
    // would keep the question from being asked.
    db.exec(u"DELETE FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    db.exec(u"DELETE FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    const struct
    {
        const char* caso;
        // The value 2 forbids titles, so the header closes without asking; with 0 it asks.
        int obrigatorio;
        int resposta; // 0: not asked
        bool gera;
    } casos[] = {
        {"titles forbidden", 2, 0, false},
        {"No", 0, ui::mrNo, false},
        {"Yes", 0, ui::mrYes, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.exec(u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET OBRIGATORIO_TITULO_RECEBER = :O "
                "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"_s,
                {{u"O"_s, c.obrigatorio}});
        if (c.resposta)
            dialogs.Answer(c.resposta, pergunta);
        // Texts keeps the dialogs of earlier cases too. Looking from this position on stops the
        // question asked in the No case from passing for the one expected in the Yes case.
        const int vistos = dialogs.Count();
        // The action is empty because opening and leaving the header is all that is needed: the
        // question belongs to the closing.
        abre(7001, [](TF_Nota_Avulsa_Detalhe&) {});
        EXPECT_EQ(dialogs.Texts().mid(vistos).contains(pergunta), c.resposta != 0);
        EXPECT_EQ(titulos() > 0, c.gera);
        // The list was read again on the note.
        EXPECT_EQ(campo("SEQUENCIAL_NOTA_SAIDA")->AsInteger(), 7001);
    }
}

TEST_F(NotaAvulsaDetalhe, AFailingSaveLeavesNothingAndTheHeaderInEditWithTheTypedValues)
{
    abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        campo("OBSERVACOES_ADICIONAIS")->AsString = u"Pedido do cliente 4471."_s;
        // The error is raised at the commit, the last moment of the save, when the row's changes
        // have already been sent and must be undone.
        d.OnCommit = [](bool) { throw platform::DatabaseError(u"ORA-00060: deadlock detected"_s); };
        EXPECT_THROW(d.Grava(), platform::DatabaseError);
        // The throwing hook is replaced at once so that nothing later in the window runs into it.
        d.OnCommit = [](bool) {};
        EXPECT_EQ(q().State(), db::DataSetState::Edit);
        EXPECT_EQ(campo("OBSERVACOES_ADICIONAIS")->AsString(), u"Pedido do cliente 4471."_s);
        // The save must end its own transaction on failure; one left open would take the next
        // statements on this connection with it.
        EXPECT_FALSE(db.session().InTransaction());
        EXPECT_TRUE(db.value(u"SELECT OBSERVACOES_ADICIONAIS FROM TARVO_MAT.NOTA_SAIDA "
                             "WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s)
                        .toString()
                        .isEmpty());
        d.Cancela();
        q().Cancel();
    });
}

TEST_F(NotaAvulsaDetalhe, ASearchOffersItsRowsFillsTheFieldAndRunsTheFieldsExit)
{
    // The carrier is tied to entity 7001, one of the two that preparaDetalhe makes active.
    db.exec(u"INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
            "VALUES (99001, 'Transportes Pantanal', 7001)"_s);
    // Category 706 is switched off so that its absence from the search list shows the filter on
    // active categories.
    db.exec(u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET ATIVA = 0 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 706"_s);
    abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        // Categories for manual notes, active and allowed for the company (703 is company 3's only).
        QStringList categorias;
        // The handler is registered before the click, since the search window runs modally inside
        // it and the click returns once the window has closed.
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                categorias << p.Query->FieldByName(u"Número"_s)->AsString();
            p.B_Cancela->Click();
        });
        d.b_categoria->Click();
        // The order of the rows in the search is not under test, so both sides are compared
        // sorted.
        categorias.sort();
        EXPECT_EQ(categorias, (QStringList{u"701"_s, u"702"_s, u"704"_s, u"705"_s, u"707"_s}));
        EXPECT_EQ(campo("SEQUENCIAL_CATEGORIA_PEDIDO")->AsInteger(), 701);

        // F3 in the carrier field: the chosen carrier and its name.
        modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) {
            ASSERT_TRUE(p.Query->Locate(u"Código"_s, 99001));
            p.B_OK->Click();
        });
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        // sendEvent delivers the key at once, so the search has been answered and closed when it
        // returns; that is also why the event can live on the stack.
        QCoreApplication::sendEvent(d.edtTransportadora, &f3);
        EXPECT_EQ(campo("SEQUENCIAL_TRANSPORTADORA")->AsInteger(), 99001);
        EXPECT_EQ(campo("RAZAO_SOCIAL_TRANSPORTADORA")->AsString(), u"Transportes Pantanal"_s);
    });
    // One search from the category button and one from F3; any further opening would fail here.
    EXPECT_EQ(modal.Shown().count(u"TF_PesquisaGlobal"_s), 2);
}

TEST_F(NotaAvulsaDetalhe, TheHeaderOfADemoNoteWithItemsTitlesAndTaxLines)
{
    abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        // The rows are checked before the pictures are taken, since a screenshot of empty grids
        // would be saved without complaint.
        EXPECT_GT(d.Q_Item_Servico->RecordCount(), 0);
        EXPECT_GT(d.Q_Titulo_Receber->RecordCount(), 0);
        EXPECT_GT(d.Q_Tributacao->RecordCount(), 0);
        const QString pasta = QCoreApplication::applicationDirPath();
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(u"NotaAvulsaDetalhe.png"_s)));
        d.PageControl1->setCurrentWidget(d.TabSheetItens);
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(u"NotaAvulsaDetalheItens.png"_s)));
        d.PageControl1->setCurrentWidget(d.TabSheetTributacao);
        // isVisibleTo asks whether the button would show if the header did, so the answer does not
        // depend on the window being on screen.
        EXPECT_TRUE(d.b_reprocessa_tributacao->isVisibleTo(&d));
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(u"NotaAvulsaDetalheTributacao.png"_s)));
        d.PageControl1->setCurrentWidget(d.TabSheetTitulos);
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(u"NotaAvulsaDetalheTitulos.png"_s)));
        // The demo note's titles sum to its total: no warning.
        dialogs.Clear();
        d.Total_Titulo();
        EXPECT_EQ(dialogs.Texts(), QStringList{});
    });
}

TEST_F(NotaAvulsaDetalhe, ADemoNotesTotalsRecomputedFromItsItemsEqualItsStoredTotals)
{
    abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        db::Query& nota = *d.MainTable;
        // Inside this lambda the parameter campo hides the fixture's method of that name; the
        // value is read from the header's MainTable.
        const auto valor = [&](const char* campo) {
            return nota.FieldByName(QString::fromLatin1(campo))->AsFloat();
        };
        // Kept before Calcula_Valores runs, because it writes its results into these same fields.
        const double produtos = valor("TOTAL_PRODUTOS"), total = valor("VALOR_TOTAL"),
                     peso = valor("PESO_LIQUIDO");
        d.Calcula_Valores();
        EXPECT_DOUBLE_EQ(valor("TOTAL_PRODUTOS"), produtos);
        EXPECT_DOUBLE_EQ(valor("VALOR_TOTAL"), total);
        EXPECT_DOUBLE_EQ(valor("PESO_LIQUIDO"), peso);
        EXPECT_DOUBLE_EQ(valor("QUANTIDADE_VOLUMES"), 100);
        // The recalculation walks the items and leaves their cursor past the last row; code that
        // needs a current item afterwards must position it again.
        EXPECT_TRUE(d.Q_Item_Servico->Eof());
    });
    // The discounts typed on the header come off the total, the freight is added: as stored.
    abre(7002, [&](TF_Nota_Avulsa_Detalhe& d) {
        d.Calcula_Valores();
        db::Query& nota = *d.MainTable;
        EXPECT_DOUBLE_EQ(nota.FieldByName(u"TOTAL_PRODUTOS"_s)->AsFloat(), 3075);
        EXPECT_DOUBLE_EQ(nota.FieldByName(u"DESCONTO_VALOR"_s)->AsFloat(), 30.75);
        // 3075 of products less the discount of 30.75 gives 3044.25, and the freight of 120 brings
        // the total to 3164.25.
        EXPECT_DOUBLE_EQ(nota.FieldByName(u"VALOR_TOTAL"_s)->AsFloat(), 3044.25 + 120);
        // OldValue is what the row held when it was read, so this compares the recomputed total
        // with the stored one as well as with the figures above.
        EXPECT_DOUBLE_EQ(nota.FieldByName(u"VALOR_TOTAL"_s)->AsFloat(), nota.FieldByName(u"VALOR_TOTAL"_s)->OldValue().toDouble());
        EXPECT_DOUBLE_EQ(nota.FieldByName(u"QUANTIDADE_VOLUMES"_s)->AsFloat(), 275);
    });
}

TEST_F(NotaAvulsaDetalhe, LeavingTheExpensesOfANoteBeingEditedRegeneratesItsTaxLinesAndAddsThemToItsTotal)
{
    abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        std::vector<int> geracoes;
        // The generator is replaced by a recorder: no tax lines are made, and the test sees how
        // often it was called and with which argument.
        d.GerarTributacaoNota = [&](int reprocesso) { geracoes.push_back(reprocesso); };
        db::Query& nota = *d.MainTable;
        const auto total = [&] { return nota.FieldByName(u"VALOR_TOTAL"_s)->AsFloat(); };
        const double antes = total();
        // Browsing, leaving the field changes nothing.
        if (nota.State() != db::DataSetState::Browse)
            nota.Cancel();
        d.edtDespesas->OnExit();
        EXPECT_TRUE(geracoes.empty());
        nota.Edit();
        // The total is expected to rise by exactly this 40, which supposes that the note had no
        // other expenses before.
        nota.FieldByName(u"DESPESAS_ACESSORIAS"_s)->AsFloat = 40;
        d.edtDespesas->OnExit();
        // One call, with the argument 1; a second entry would mean that the tax lines were
        // generated twice for one exit.
        EXPECT_EQ(geracoes, std::vector<int>{1});
        EXPECT_DOUBLE_EQ(total(), antes + 40);
    });
}

} // namespace
