// The origin of a payable title: invoice links removed by an origin change go with the title's
// save (kept when it is closed without saving or the save fails), the contract must be the
// supplier's, the local company a user bills in, and the conversion tab from the origin side.
#include "TituloPagarFixture.h"

#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "payables/RegrasTituloPagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QLayout>
#include <QRadioButton>
#include <sqlite3.h>

namespace {

// The full text of the question, line break included, is handed over with each scripted answer, so
// the unlink question is tied to its exact wording.
const QString kDesvincula =
    QStringLiteral("As notas relacionadas ao título serão excluidas!") + QLatin1Char('\n') + QStringLiteral("Confirma a exclusão?");

// Adds to the base fixture the steps these tests share. Altera runs an action inside the open
// detail window, Vinculos reads back what the database holds, and OutrasDespesas makes the origin
// change under test. Comparing the window's row with Vinculos is how the tests tell a pending
// change from a stored one.
class TituloPagarOrigem : public TituloPagarFixture
{
protected:
    // The title in full edit, as the list's "Altera" opens it.
    void Altera(int chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& acao)
    {
        // The list must stand on the title before the detail opens, because AlteraRegistro is
        // given the list's query. The assertion after it leaves only this helper; the calling test
        // goes on with its next statement.
        TF_Titulo_Pagar& lista = Lista();
        lista.AbreNaChave(chave);
        ASSERT_FALSE(lista.Q_TituloPagar->IsEmpty());
        // Registered before the window is opened: AlteraRegistro returns only after the action has
        // run, so nothing could be registered from here later. The action itself has to close the
        // window, which is why each one ends with B_Sair.
        modal.On<TF_Titulo_Pagar_Detalhe>(acao);
        // The mode is set on the detail form before AlteraRegistro, since the locks checked by the
        // tests depend on the window having been opened for editing.
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 1;
        F_Titulo_Pagar_Detalhe->AlteraRegistro(*lista.Q_TituloPagar);
        // Zero pending actions proves that the window did open and the action ran. Without this
        // check a window that never appeared would skip the expectations inside the lambda and the
        // test would still pass.
        EXPECT_EQ(modal.Pending(), 0);
    }

    // "nota|links" as stored.
    QString Vinculos(int chave) const
    {
        // Reads the tables with its own query, so edits still held in the window's row do not
        // show. A null invoice column becomes "-": a title linked to invoice 9100 by one row gives
        // "9100|1", and after the unlink is saved it gives "-|0".
        return db
            .value(QStringLiteral("SELECT NVL(TO_CHAR(T.SEQUENCIAL_NOTA_ENTRADA), '-') || '|' || "
                                  "(SELECT COUNT(*) FROM TARVO_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = "
                                  "T.SEQUENCIAL_TITULO_PAGAR) FROM TARVO_FIN.TITULO_PAGAR T WHERE "
                                  "T.SEQUENCIAL_TITULO_PAGAR = :K"),
                   {{QStringLiteral("K"), chave}})
            .toString();
    }

    // Chooses "Outras Despesas" as the user does, answering the unlink question.
    void OutrasDespesas(TF_Titulo_Pagar_Detalhe& d, int resposta)
    {
        // Enter runs first, in the order a user's focus would bring, and the answer is queued
        // before the click because the question comes up during it. Button 3 is the "D" of the
        // option list "MTADPOL", counted from 0.
        d.RG_OrigemEnter();
        dialogs.Answer(resposta, kDesvincula);
        d.RG_Origem->Buttons(3)->click();
    }
};

// Three passes over the same title, in a fixed order: the first two must leave "9100|1" stored,
// because the next one starts from it. Only the last pass ends with a save that goes through.
TEST_F(TituloPagarOrigem, InvoiceLinksRemovedByAnOriginChangeGoWithTheSaveOnly)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_FORNECEDOR, "
                           "VALOR_TOTAL, DATA_ENTRADA) VALUES (9100, 9100, 501, 500, TRUNC(SYSDATE) - 10)"));
    // The link exists in two places, the title's own invoice column and a row in VENCIMENTOS_NOTA,
    // and an unlink has to deal with both.
    Titulo(7070, QStringLiteral("M"), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 9100}});
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, "
                           "VALOR_PAGO) VALUES (9100, 7070, 500)"));
    // An assertion, not an expectation: the later checks compare with this same text, and
    // "unchanged" would mean nothing if the links had not been there at the start.
    ASSERT_EQ(Vinculos(7070), QStringLiteral("9100|1"));

    // No: the previous option comes back and nothing changes.
    Altera(7070, [&](TF_Titulo_Pagar_Detalhe& d) {
        // The window must have loaded the invoice, otherwise there would be no related notes for
        // the question to be about.
        ASSERT_FALSE(d.Q_NotaEntrada->IsEmpty());
        OutrasDespesas(d, ui::mrNo);
        EXPECT_EQ(d.RG_Origem->ItemIndex(), 0);
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString(), QStringLiteral("M"));
        EXPECT_FALSE(d.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->IsNull());
        // Cancel drops the edit state, so leaving needs no scripted answer. The next pass leaves
        // with changes pending and has to answer the save question.
        d.MainTable->Cancel();
        d.B_Sair->Click();
    });
    EXPECT_EQ(Vinculos(7070), QStringLiteral("9100|1"));

    // Yes, then closed without saving: the links stay.
    Altera(7070, [&](TF_Titulo_Pagar_Detalhe& d) {
        OutrasDespesas(d, ui::mrYes);
        // At this moment the two views differ on purpose: the window's row has already lost the
        // invoice, while the stored title and its link row are untouched.
        EXPECT_TRUE(d.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->IsNull());
        EXPECT_EQ(Vinculos(7070), QStringLiteral("9100|1"));
        dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        d.B_Sair->Click();
    });
    EXPECT_EQ(Vinculos(7070), QStringLiteral("9100|1"));

    // Yes, then a save that fails: both stay, the row keeps the user's choice to save again.
    Altera(7070, [&](TF_Titulo_Pagar_Detalhe& d) {
        OutrasDespesas(d, ui::mrYes);
        // The failure is made in SQLite itself, through the engine's raw handle. The dotted table
        // name is quoted as one identifier. The trigger fires for each deleted row, so it needs
        // the one link row to be there to stop the delete.
        ASSERT_EQ(sqlite3_exec(db.session().engine()->handle(),
                               "CREATE TRIGGER falha BEFORE DELETE ON \"TARVO_MAT.VENCIMENTOS_NOTA\" "
                               "BEGIN SELECT RAISE(ABORT, 'falha de escrita'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_THROW(d.B_Grava->Click(), platform::DatabaseError);
        // RAISE(ABORT) undoes only the failing statement and leaves an open transaction open.
        // Finding none here shows that the save path itself rolled back, together with whatever it
        // had written before the delete.
        EXPECT_FALSE(db.database().InTransaction());
        EXPECT_EQ(Vinculos(7070), QStringLiteral("9100|1"));
        // The stored origin is checked apart from the links: an "M" here shows that the title's
        // own update did not survive the failed delete.
        EXPECT_EQ(db.value(QStringLiteral("SELECT ORIGEM FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 7070"))
                      .toString(),
                  QStringLiteral("M"));
        // With the trigger gone the same window saves again. The origin is not chosen a second
        // time and no answer is queued, so the pending unlink must have outlived the failed
        // attempt.
        ASSERT_EQ(sqlite3_exec(db.session().engine()->handle(), "DROP TRIGGER falha", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Saved: the origin, the column and the links in one commit.
        d.B_Grava->Click();
        EXPECT_EQ(Vinculos(7070), QStringLiteral("-|0"));
        d.B_Sair->Click();
    });
    // Read after the window has closed: the origin went from "M" to "D" in the table, not just on
    // screen.
    EXPECT_EQ(db.value(QStringLiteral("SELECT ORIGEM FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 7070"))
                  .toString(),
              QStringLiteral("D"));
}

TEST_F(TituloPagarOrigem, ContractMustBeTheSuppliersOrHaveNone)
{
    // Each contract isolates one rule for a title of supplier 501. 31 belongs to 505; 32 has no
    // supplier of its own, though its type names 504; 33 is 501's but of type "LO"; 34 is 501's
    // and of type "FO". So 32 and 34 pass, and 33 is refused for its type despite the right
    // supplier.
    const char* const linhas[] = {
        "INSERT INTO TARVO_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, DESCRICAO, TIPO) VALUES (1, 'Fornecimento', 'FO')",
        "INSERT INTO TARVO_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, DESCRICAO, TIPO, CODIGO_FORNECEDOR_TIT) VALUES (2, "
        "'Despesas', 'DP', 504)",
        "INSERT INTO TARVO_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, DESCRICAO, TIPO) VALUES (3, 'Locação', 'LO')",
        "INSERT INTO TARVO_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (31, 1, 505)",
        "INSERT INTO TARVO_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (32, 2, NULL)",
        "INSERT INTO TARVO_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (33, 3, 501)",
        "INSERT INTO TARVO_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (34, 1, 501)",
    };
    for (const char* sql : linhas)
        db.exec(QString::fromUtf8(sql));
    Titulo(7071, QStringLiteral("T"));
    Altera(7071, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_FALSE(d.DBEditContrato->isHidden());
        // A contract title has no "Novo": the tool bar closes up behind it.
        EXPECT_TRUE(d.B_Novo->isHidden());
        EXPECT_FALSE(d.Novo1->Enabled());
        // Qt lays out again only when events are processed, so after a button is hidden the x()
        // values would still be the old ones. Activating the layout applies the new positions at
        // once.
        d.ToolBar1->layout()->activate();
        // A hidden widget keeps its width. A save button that starts to the left of that width has
        // moved into the place "Novo" would have taken.
        EXPECT_LT(d.B_Grava->x(), d.B_Novo->width());
        EXPECT_LT(d.B_Grava->x(), d.B_Sair->x());
        EXPECT_LT(d.B_Sair->x(), d.ToolButton1->x());
        EXPECT_LT(d.ToolButton1->x(), d.b_parcela->x());
        const struct
        {
            int contrato;
            bool aceito;
        } casos[] = {{31, false}, {32, true}, {33, false}, {34, true}};
        for (const auto& c : casos) {
            SCOPED_TRACE(c.contrato);
            // Emptied for each contract, so that the count of 0 and the last text belong to this
            // case and not to the one before.
            dialogs.Clear();
            d.MainTable->FieldByName(QStringLiteral("ID_CONTRATO"))->Value = c.contrato;
            if (c.aceito) {
                EXPECT_NO_THROW(d.DBEditContratoExit());
                EXPECT_EQ(dialogs.Count(), 0);
            } else {
                // A refusal has two parts: the warning is shown first, then Abort is thrown to
                // stop the exit from the field. The exception alone would not show that the user
                // was told why.
                EXPECT_THROW(d.DBEditContratoExit(), platform::Abort);
                EXPECT_EQ(dialogs.LastText(), QStringLiteral("Este contrato não pertence a este fornecedor !"));
                EXPECT_EQ(dialogs.Records().last().type, ui::mtWarning);
            }
        }
        // The search offers the supplier's own contracts and those without one, of the types
        // that take titles; the type's supplier names the latter.
        QStringList oferecidos;
        // Runs while the search window is open. It walks all rows first to record what was offered
        // and only then moves to 32, because the OK button takes the row the query stands on.
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                oferecidos << p.Query->FieldByName(QStringLiteral("Contrato"))->AsString() + QLatin1Char(':') +
                                  p.Query->FieldByName(QStringLiteral("Fornecedor"))->AsString();
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Contrato"), 32));
            p.B_OK->Click();
        });
        dialogs.Clear();
        d.B_Contrato->Click();
        // The comparison covers order as well as content. 31 is missing for its supplier and 33
        // for its type. 32 has no supplier, so it shows the name of 504, which comes from its
        // contract type.
        EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("32:Ana Favorecida"),
                                           QStringLiteral("34:Transportes Pantanal Ltda")}));
        // The loop above ended with 34 in the field, so finding 32 shows that the search wrote it.
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("ID_CONTRATO"))->AsInteger(), 32);
        EXPECT_EQ(dialogs.Count(), 0);

        // Enrolments of the row's company's courses only, the chosen one as the document.
        for (const char* sql :
             {"INSERT INTO TARVO_ACAD.CURSO (ID_CURSO, CODIGO_EMPRESA, DESCRICAO) VALUES (1, 1, 'Técnico Agrícola')",
              "INSERT INTO TARVO_ACAD.CURSO (ID_CURSO, CODIGO_EMPRESA, DESCRICAO) VALUES (2, 2, 'Zootecnia')",
              "INSERT INTO TARVO_ACAD.SERIE (ID_SERIE, ID_CURSO, DESCRICAO) SELECT ID_CURSO, ID_CURSO, '1º ano' "
              "FROM TARVO_ACAD.CURSO",
              "INSERT INTO TARVO_ACAD.PESSOA (ID_PESSOA, NOME) VALUES (61, 'Lucas Moreira')",
              "INSERT INTO TARVO_ACAD.PESSOA (ID_PESSOA, NOME) VALUES (62, 'Marina Prado')",
              "INSERT INTO TARVO_ACAD.MATRICULA (ID_MATRICULA, ID_SERIE, ANO, ID_PESSOA_MATRICULADA, SITUACAO) "
              "VALUES (701, 1, 2026, 61, 'A')",
              "INSERT INTO TARVO_ACAD.MATRICULA (ID_MATRICULA, ID_SERIE, ANO, ID_PESSOA_MATRICULADA, SITUACAO) "
              "VALUES (702, 2, 2026, 62, 'A')"})
            db.exec(QString::fromUtf8(sql));
        // Each series was given the id of its course, so enrolment 701 leads through series 1 and
        // course 1 to company 1, and 702 leads to company 2. Only the first may be offered for a
        // title of company 1.
        QStringList matriculas;
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                matriculas << p.Query->FieldByName(QStringLiteral("Aluno"))->AsString();
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Matricula"), 701));
            p.B_OK->Click();
        });
        d.b_MatriculaClick();
        EXPECT_EQ(matriculas, QStringList{QStringLiteral("Lucas Moreira")});
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("DOCUMENTO"))->AsString(), QStringLiteral("701"));
        d.MainTable->Cancel();
        d.B_Sair->Click();
    });
}

TEST_F(TituloPagarOrigem, InvoiceTitleTakesTheLocalCompanyTheUserBillsIn)
{
    // Maps company 1 and this database user to local company 2; the title is expected to pick that
    // up when it is opened.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PARAMETRO_LOCAL_COBRANCA (CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
                           "USUARIO) VALUES (1, 2, 'tarvo_app')"));
    // Both titles are stored with a null local company and differ only in origin, so a different
    // result can come only from the origin: "M" receives company 2, "D" stays empty.
    Titulo(7076, QStringLiteral("M"), {{QStringLiteral("CODIGO_EMPRESA_LOCAL"), QVariant()}});
    Titulo(7077, QStringLiteral("D"), {{QStringLiteral("CODIGO_EMPRESA_LOCAL"), QVariant()}});
    Altera(7076, [&](TF_Titulo_Pagar_Detalhe& d) {
        // The value is already in the row when the window opens, before any user action. The
        // cancel below drops it again.
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->AsInteger(), 2);
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_LOCAL"))->AsString(),
                  QStringLiteral("Filial Exportação"));
        EXPECT_FALSE(d.DBEdit13->isEnabled());
        d.MainTable->Cancel();
        d.B_Sair->Click();
    });
    Altera(7077, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_TRUE(d.MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->IsNull());
        d.MainTable->Cancel();
        d.B_Sair->Click();
    });
}

TEST_F(TituloPagarOrigem, ConversionTabShowsFromTheOriginSideWithTheTitleInNavyBold)
{
    // 7073 and 7075 are converted into 7074. The second item is stored as 199.99 although its
    // title is worth 200, so that the tests can tell the two sources of a value apart. 7078 takes
    // part in no conversion.
    Titulo(7073, QStringLiteral("D"), {{QStringLiteral("VALOR"), 300}});
    Titulo(7075, QStringLiteral("D"), {{QStringLiteral("VALOR"), 200}});
    Titulo(7074, QStringLiteral("O"), {{QStringLiteral("VALOR"), 500}});
    Titulo(7078, QStringLiteral("D"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CONVERSAO_TITULO_PAGAR (SEQUENCIAL_CONVERSAO, DATA, CODIGO_EMPRESA) "
                           "VALUES (5, TRUNC(SYSDATE) - 1, 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ITEM_CONVERSAO_PAGAR (SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, "
                           "SEQUENCIAL_TITULO_DESTINO, VALOR) VALUES (5, 7073, 7074, 300)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ITEM_CONVERSAO_PAGAR (SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, "
                           "SEQUENCIAL_TITULO_DESTINO, VALOR) VALUES (5, 7075, 7074, 199.99)"));
    Abre(7073, [](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_TRUE(d.tbs_Conversao->TabVisible());
        db::Query& o = *d.Q_ConversaoOrigem;
        // Opened from one origin title, the tab still lists both origins of the conversion, not
        // just the title on screen.
        ASSERT_EQ(o.RecordCount(), 2);
        o.Last();
        // 199,99 is the value of the conversion item; the title's own value would show as 200,00.
        EXPECT_EQ(o.FieldByName(QStringLiteral("VALOR"))->DisplayText(), QStringLiteral("199,99"));
        db::Query& dst = *d.Q_ConversaoDestino;
        ASSERT_EQ(dst.RecordCount(), 1);
        EXPECT_EQ(dst.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsInteger(), 7074);
        // On the destination side the value is the title's own 500,00. The sum of the two items
        // would be 499,99.
        EXPECT_EQ(dst.FieldByName(QStringLiteral("VALOR"))->DisplayText(), QStringLiteral("500,00"));
        // The title on screen in navy bold, the other one in black.
        for (int linha = 1; linha <= 2; ++linha) {
            ui::CellStyle estilo;
            // The row passed for drawing counts from 0, while SetRecNo counts from 1. The query
            // stands on the other record during both draws: on 2 while row 0 is drawn, then on 1
            // while row 1 is drawn. The style must therefore come from the row passed, not from
            // the current record.
            d.DBGridConversaoOrigem->OnDrawCell(ui::GridRow(&o, linha - 1), *d.DBGridConversaoOrigem->Columns(0), estilo);
            o.SetRecNo(linha);
            const bool atual = o.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsInteger() == 7073;
            EXPECT_EQ(estilo.Foreground, atual ? QColor(Qt::darkBlue) : QColor(Qt::black)) << linha;
            EXPECT_EQ(estilo.Bold, atual) << linha;
        }
        d.B_Sair->Click();
    });
    Abre(7078, [](TF_Titulo_Pagar_Detalhe& d) {
        // A title that is in no conversion gets no tab at all, not an empty one.
        EXPECT_FALSE(d.tbs_Conversao->TabVisible());
        d.B_Sair->Click();
    });
}

} // namespace

namespace {

TEST(LimpaNumeroTitulo, SignsBecomeDotsAndAccentedVowelsLoseTheirAccent)
{
    const struct
    {
        // Each pair is one rule at work. A sign turns into exactly one dot and the spaces stay, so
        // "Nº 10" gives "N. 10". The cedilla is kept in both cases, so "ção" loses only its tilde.
        // Letters, digits, hyphen and slash pass unchanged.
        const char* digitado;
        const char* gravado;
    } casos[] = {
        {"Nº 10", "N. 10"}, {"ção", "çao"},   {"Ç-12", "Ç-12"},   {"US$ 5", "US. 5"}, {"a@b", "a.b"},
        {"1^2", "1.2"},     {"1`2", "1.2"},   {"1~2", "1.2"},     {"1ª", "1."},       {"1´", "1."},
        {"ÀÉÎÕÜ", "AEIOU"}, {"àéîõü", "aeiou"}, {"FRT-2201/3", "FRT-2201/3"},
    };
    // Both sides are decoded as UTF-8, because a sign such as "º" takes two bytes there and must
    // reach the function as one character.
    for (const auto& c : casos)
        EXPECT_EQ(LimpaNumeroTitulo(QString::fromUtf8(c.digitado)), QString::fromUtf8(c.gravado)) << c.digitado;
}

TEST_F(TituloPagarOrigem, HeaderChecksOfNumberSpeciesSupplierAndCompany)
{
    db.exec(QStringLiteral("UPDATE TARVO_MAT.FORNECEDOR SET BLOQUEADO = 1 WHERE CODIGO_FORNECEDOR = 504"));
    Titulo(7080, QStringLiteral("D"));
    Altera(7080, [&](TF_Titulo_Pagar_Detalhe& d) {
        db::Query& t = *d.MainTable;
        auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
        campo("NUMERO_TITULO")->Value = QStringLiteral("Nº 10-ção");
        // The tests set the field and call the exit handler directly, as leaving the edit would.
        // The handler writes the cleaned number back into the same field.
        d.DBEdit1Exit();
        EXPECT_EQ(campo("NUMERO_TITULO")->AsString(), QStringLiteral("N. 10-çao"));

        // Species: the user's own passes, another or none is refused and cleared.
        campo("CODIGO_ESPECIE")->Value = QStringLiteral("TIT");
        EXPECT_NO_THROW(d.DBEdit15Exit());
        EXPECT_EQ(campo("DESCRICAO_ESPECIE_TITULO")->AsString(), QStringLiteral("Título"));
        EXPECT_EQ(campo("SEQUENCIAL_ESPECIE_TITULO")->AsInteger(), 2);
        // The accepted "TIT" before this loop filled the description, so a null description after
        // "NP" shows that the refusal cleared it.
        for (const QVariant& codigo : {QVariant(QStringLiteral("NP")), QVariant()}) {
            SCOPED_TRACE(codigo.toString().toStdString());
            campo("CODIGO_ESPECIE")->Value = codigo;
            EXPECT_THROW(d.DBEdit15Exit(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(),
                      QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
            EXPECT_TRUE(campo("CODIGO_ESPECIE")->IsNull());
            EXPECT_TRUE(campo("DESCRICAO_ESPECIE_TITULO")->IsNull());
        }

        // Suppliers: inactive (code kept, no name), entity inactive, blocked, then a good one.
        const struct
        {
            int codigo;
            const char* mensagem;
            const char* nome;
        } fornecedores[] = {
            {502, nullptr, nullptr},
            {9999, nullptr, nullptr},
            {503, "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
             "Fornecedor Desligado"},
            {504, "Não é possível realizar esta operação com um fornecedor bloqueado", "Ana Favorecida"},
            {505, nullptr, "Bruno Favorecido"},
        };
        // 502 and 9999 pass without a message but leave the name empty, while 503 and 504 are
        // refused with their name already filled in. The good supplier comes last because the
        // document checks after the loop read what it left in the row.
        for (const auto& f : fornecedores) {
            SCOPED_TRACE(f.codigo);
            dialogs.Clear();
            campo("CODIGO_FORNECEDOR")->Value = f.codigo;
            if (f.mensagem) {
                EXPECT_THROW(d.DBEdit2Exit(), platform::Abort);
                EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(f.mensagem));
            } else {
                EXPECT_NO_THROW(d.DBEdit2Exit());
                EXPECT_EQ(dialogs.Count(), 0);
            }
            // Unlike the species, a refused supplier code stays in the field.
            EXPECT_EQ(campo("CODIGO_FORNECEDOR")->AsInteger(), f.codigo);
            EXPECT_EQ(campo("RAZAO_SOCIAL_FORNECEDOR")->AsString(), QString::fromUtf8(f.nome ? f.nome : ""));
        }
        // These values belong to 505, the last supplier of the loop: the exit fills in document
        // and person type along with the name.
        EXPECT_EQ(campo("CGC_FORNECEDOR")->AsString(), QStringLiteral("987.654.321-00"));
        EXPECT_EQ(campo("TIPO_PESSOA_FORNECEDOR")->AsString(), QStringLiteral("F"));

        // A company outside the user's permitted ones is refused.
        campo("CODIGO_EMPRESA")->Value = 77;
        EXPECT_THROW(d.DBEdit20Exit(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Empresa não permitida!"));
        campo("CODIGO_EMPRESA")->Value = 2;
        EXPECT_NO_THROW(d.DBEdit20Exit());
        EXPECT_EQ(campo("RAZAO_SOCIAL_EMPRESA")->AsString(), QStringLiteral("Filial Exportação"));
        t.Cancel();
        d.B_Sair->Click();
    });
}

TEST_F(TituloPagarOrigem, PayeeIsAFavouredPartyOfTheSuppliersAccountsWithItsDocumentMask)
{
    // Two different masks, so that the mask found on the edit tells which of them was chosen.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET MASCARA_CNPJ = '99.999.999/9999-99;1;_', "
                           "MASCARA_CPF = '999.999.999-99;1;_'"));
    // 505's own account: a payee of 505, not of 501.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
                           "ID_ENTIDADE_FAVORECIDO, CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA, CONTA, DIGITO_CONTA, "
                           "TIPO_PESSOA_FAVORECIDO) VALUES (72, 505, 505, 237, '1500', '2', '7070', '3', 'F')"));
    Titulo(7090, QStringLiteral("D"));
    Altera(7090, [&](TF_Titulo_Pagar_Detalhe& d) {
        db::Query& t = *d.MainTable;
        auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
        d.PageControl1->setCurrentWidget(d.tbFavorecido);

        // No supplier: the search is not opened.
        campo("CODIGO_FORNECEDOR")->Clear();
        EXPECT_THROW(d.btnFavorecidoClick(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Informe o Fornecedor!"));
        EXPECT_EQ(modal.Pending(), 0);
        // Put back after the clear above, because the search depends on the row's supplier and
        // refuses to open without one.
        campo("CODIGO_FORNECEDOR")->Value = 501;

        // The search offers the favoured parties of 501's accounts only; the choice fills the page.
        QStringList oferecidos;
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                oferecidos << p.Query->FieldByName(QStringLiteral("Código"))->AsString();
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 504));
            EXPECT_EQ(p.Query->FieldByName(QStringLiteral("Conta"))->AsString(), QStringLiteral("99001-5"));
            p.B_OK->Click();
        });
        d.btnFavorecido->Click();
        // 505 is a favoured party only in its own account, number 72, so it must not appear for
        // supplier 501.
        EXPECT_EQ(oferecidos, QStringList{QStringLiteral("504")});
        const struct
        {
            const char* coluna;
            const char* valor;
        } preenchidos[] = {
            {"CODIGO_FAVORECIDO", "504"},          {"RAZAO_FAVORECIDO", "Ana Favorecida"},
            {"CGC_FAVORECIDO", "11.222.333/0001-81"}, {"BANCO_FAV", "237-Bradesco"},
            {"CODIGO_AGENCIA_FAV", "3344-1"},      {"CONTA_CORRENTE_FAV", "99001-5"},
            {"CODIGO_BANCO_FAVORECIDO_CCE", "237"}, {"AGENCIA_FAVORECIDO_CCE", "3344"},
            {"DIGITO_AGENCIA_CCE", "1"},           {"CONTA_FAVORECIDO_CCE", "99001"},
            {"DIGITO_CONTA_FAVORECIDO_CCE", "5"},  {"TIPO_PESSOA_FAVORECIDO_CCE", "F"},
        };
        // The choice fills two sets of columns: the display ones join the parts, and the ones
        // ending in _CCE keep them separate. Branch "3344" with digit "1" is shown as "3344-1",
        // and account "99001" with digit "5" as "99001-5".
        for (const auto& p : preenchidos)
            EXPECT_EQ(campo(p.coluna)->AsString(), QString::fromUtf8(p.valor)) << p.coluna;
        // Label and mask follow the payee's person type, "F" here, and not the shape of the
        // document number, which in this row has the company form.
        EXPECT_EQ(d.LabelCgcFavorecido->Caption(), QStringLiteral("CPF"));
        EXPECT_EQ(d.edtCgcFavorecido->EditMask(), QStringLiteral("999.999.999-99;1;_"));

        // A payee of another supplier's account is refused and the page emptied.
        campo("CODIGO_FAVORECIDO")->Value = 505;
        // The title's supplier is still 501 here, so 505 is refused even though it is a favoured
        // party elsewhere.
        EXPECT_THROW(d.edtFavorecidoExit(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"));
        for (const char* c : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
            EXPECT_TRUE(campo(c)->IsNull()) << c;

        // "CNPJ" only for a company; the page's activation sets label and mask again.
        const struct
        {
            const char* tipo;
            const char* rotulo;
            const char* mascara;
        } tipos[] = {{"J", "CNPJ", "99.999.999/9999-99;1;_"}, {"F", "CPF", "999.999.999-99;1;_"},
                     {"", "CPF", ""}, {"X", "CPF", ""}};
        for (const auto& c : tipos) {
            SCOPED_TRACE(c.tipo);
            campo("TIPO_PESSOA_FAVORECIDO_CCE")->Value = QString::fromLatin1(c.tipo);
            // The tab widget signals a change only when the current page really changes, so the
            // test leaves the payee page and comes back to make its activation run with the new
            // type. An empty or unknown type gives "CPF" with no mask.
            d.PageControl1->setCurrentWidget(d.TabSheet4);
            d.PageControl1->setCurrentWidget(d.tbFavorecido);
            EXPECT_EQ(d.LabelCgcFavorecido->Caption(), QString::fromLatin1(c.rotulo));
            EXPECT_EQ(d.edtCgcFavorecido->EditMask(), QString::fromLatin1(c.mascara));
        }
        t.Cancel();
        d.B_Sair->Click();
    });
}

TEST_F(TituloPagarOrigem, HeaderSearchesOfferTheUsersChoicesAndFillTheNames)
{
    Titulo(7095, QStringLiteral("D"));
    Altera(7095, [&](TF_Titulo_Pagar_Detalhe& d) {
        db::Query& t = *d.MainTable;
        auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
        const struct
        {
            ui::SpeedButton* botao;
            // Tells which of the two search window classes the button opens, so that the action is
            // registered for the right one.
            bool global5;
            const char* colunaChave;
            QVariant escolha;
            const char* codigo;
            const char* nome;
            const char* esperado;
            QStringList oferecidos; // empty: not checked
        } casos[] = {
            {d.b_Empresa, true, "Código Empresa", 2, "CODIGO_EMPRESA", "RAZAO_SOCIAL_EMPRESA", "Filial Exportação", {}},
            {d.B_Local, true, "Código Empresa", 2, "CODIGO_EMPRESA_LOCAL", "RAZAO_SOCIAL_LOCAL", "Filial Exportação", {}},
            {d.b_Fornecedor, true, "Código", 505, "CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "Bruno Favorecido",
             {QStringLiteral("501"), QStringLiteral("503"), QStringLiteral("504"), QStringLiteral("505")}},
            {d.B_Especie, false, "Código", QStringLiteral("TIT"), "CODIGO_ESPECIE", "DESCRICAO_ESPECIE_TITULO", "Título",
             {QStringLiteral("DUP"), QStringLiteral("TIT")}},
            {d.b_Banco, false, "Código", 237, "CODIGO_BANCO", "NOME_BANCO", "Bradesco", {}},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.codigo);
            QStringList oferecidos;
            // Takes just the query and the OK button, so that one body serves both window classes.
            // A missing key ends the lambda before OK is pressed.
            auto escolhe = [&](db::Query& q, ui::SpeedButton& ok) {
                for (q.First(); !q.Eof(); q.Next())
                    oferecidos << q.FieldByName(QString::fromUtf8(c.colunaChave))->AsString();
                ASSERT_TRUE(q.Locate(QString::fromUtf8(c.colunaChave), c.escolha));
                ok.Click();
            };
            if (c.global5)
                modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) { escolhe(*p.Query, *p.B_OK); });
            else
                modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) { escolhe(*p.Query, *p.B_OK); });
            c.botao->Click();
            // Also confirms the window class: an action registered for the other class would still
            // be pending.
            EXPECT_EQ(modal.Pending(), 0);
            EXPECT_EQ(campo(c.codigo)->AsString(), c.escolha.toString());
            EXPECT_EQ(campo(c.nome)->AsString(), QString::fromUtf8(c.esperado));
            if (!c.oferecidos.isEmpty()) {
                // Only the set of offered codes matters here, so the list is sorted to match the
                // expected ones, which are written in sorted order. Supplier 502 and species "NP"
                // are left out, while 503 is offered although the header check refuses it.
                oferecidos.sort();
                EXPECT_EQ(oferecidos, c.oferecidos);
            }
        }
        // A cancelled search changes nothing.
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) { p.B_Cancela->Click(); });
        // The row still holds 505 from the supplier case above, so the cancelled search has a
        // value to preserve.
        d.b_Fornecedor->Click();
        EXPECT_EQ(campo("CODIGO_FORNECEDOR")->AsInteger(), 505);
        EXPECT_EQ(campo("RAZAO_SOCIAL_FORNECEDOR")->AsString(), QStringLiteral("Bruno Favorecido"));
        t.Cancel();
        d.B_Sair->Click();
    });
}

TEST_F(TituloPagarOrigem, OptionLocksFollowTheOriginAndTheShownList)
{
    Titulo(7101, QStringLiteral("M"));
    Titulo(7102, QStringLiteral("O"));
    Titulo(7103, QStringLiteral("D"));
    // Writes one character per option: its letter if it can be chosen, "-" if not. "MT-DP--"
    // therefore means that A, O and L are locked. isEnabledTo ignores the state of the group
    // itself; isEnabled would report every button as locked whenever the whole group is disabled.
    auto ativas = [](TF_Titulo_Pagar_Detalhe& d) {
        QString s;
        for (int i = 0; i < d.RG_Origem->Values.size(); ++i)
            s += d.RG_Origem->Buttons(i)->isEnabledTo(d.RG_Origem) ? d.RG_Origem->Values.at(i) : QStringLiteral("-");
        return s;
    };
    // Edited: no switch to a conversion nor to the payroll; the advance only from its window.
    Altera(7101, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_EQ(d.RG_Origem->Values.join(QString()), QStringLiteral("MTADPOL"));
        EXPECT_TRUE(d.RG_Origem->isEnabled());
        EXPECT_EQ(ativas(d), QStringLiteral("MT-DP--"));
        d.MainTable->Cancel();
        d.B_Sair->Click();
    });
    // A conversion keeps its origin.
    Altera(7102, [&](TF_Titulo_Pagar_Detalhe& d) {
        // Here the lock is on the group as a whole, so the single options are not looked at.
        EXPECT_FALSE(d.RG_Origem->isEnabled());
        d.MainTable->Cancel();
        d.B_Sair->Click();
    });
    // From the list on screen a hand-made title may only become "Outras Despesas" (option by option;
    // the group as a whole follows the edit mode).
    TF_Titulo_Pagar& lista = Mostrada();
    // The steps of Altera are repeated by hand, because that helper opens its own list at the key
    // and this case needs the list that is on screen.
    ASSERT_TRUE(lista.Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 7103));
    modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_EQ(ativas(d), QStringLiteral("---D---"));
        d.MainTable->Cancel();
        d.B_Sair->Click();
    });
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 1;
    F_Titulo_Pagar_Detalhe->AlteraRegistro(*lista.Q_TituloPagar);
    EXPECT_EQ(modal.Pending(), 0);
}

TEST_F(TituloPagarOrigem, AcademicOptionShiftsConversionAndPayroll)
{
    // Set before the window is opened. The extra "C" goes in at position 5 and pushes conversion
    // from 5 to 6 and payroll from 6 to 7, so anything that addresses options by a fixed number is
    // off by one from there on.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET UTILIZA_ACADEMICO = 1"));
    Titulo(7104, QStringLiteral("M"));
    Altera(7104, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_EQ(d.RG_Origem->Values.join(QString()), QStringLiteral("MTADPCOL"));
        EXPECT_EQ(d.RG_Origem->Buttons(5)->text(), QStringLiteral("Acadêmico"));
        EXPECT_EQ(d.RG_Origem->Buttons(6)->text(), QStringLiteral("Conversão"));
        // The locks have to move with the letters: were they tied to the old positions 5 and 6,
        // payroll at 7 would be left open.
        EXPECT_FALSE(d.RG_Origem->Buttons(6)->isEnabled());
        EXPECT_FALSE(d.RG_Origem->Buttons(7)->isEnabled());
        d.MainTable->Cancel();
        d.B_Sair->Click();
    });
}

} // namespace
