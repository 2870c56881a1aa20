// Occurrences of a payable title: added through the dialog with the complement its kind asks
// for, deleted only by users with the right, never when another register owns them, and the
// title-changing ones strictly newest first and never from a written-off title.
#include "TituloPagarFixture.h"

#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "payables/TF_Titulo_Pagar_Ocorrencia.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <functional>

namespace {

using Acao = std::function<void(TF_Titulo_Pagar_Detalhe&)>;

// Every test starts with one user who may delete occurrences, four kinds of occurrence and the
// title 60. The helpers open the detail on a title, insert occurrences behind its back and delete
// them through its button.
class TituloPagarOcorrencias : public TituloPagarFixture
{
protected:
    void SetUp() override
    {
        TituloPagarFixture::SetUp();
        // The order matters where rows refer to each other: kind 4 is inserted before the row that
        // keeps it to JURIDICO. The running user is TARVO_APP, so kind 4 is closed to every test
        // here.
        const char* const linhas[] = {
            "INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, PERMITE_EXCLUIR_OCORRENCIA) "
            "VALUES (1, 'TARVO_APP', 1)",
            // 1 and 2 change the title; 3 is a plain note; 4 is kept to another user.
            "INSERT INTO TARVO_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, "
            "TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) SELECT 1, 'Prorrogação', 0, NULL, 'V', 1 "
            "FROM "
            "DUAL UNION ALL SELECT 2, 'Troca do número no banco', 1, 'C', 'R', 1 FROM DUAL UNION ALL SELECT "
            "3, "
            "'Aviso ao fornecedor', 0, NULL, NULL, 0 FROM DUAL UNION ALL SELECT 4, 'Protesto', 0, NULL, "
            "NULL, 0 "
            "FROM DUAL",
            "INSERT INTO TARVO_FIN.OCORRENCIA_PAGAR_USUARIO (ID_OCORRENCIA_PAGAR, USUARIO) VALUES (4, "
            "'JURIDICO')",
        };
        // The texts contain accented letters and are read as UTF-8, so that the descriptions match
        // those expected in the dialogs.
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
        // B-77 is the number that the complement of kind 2 must open with.
        Titulo(60, QStringLiteral("D"), {{QStringLiteral("NUMERO_TITULO_BANCO"), QStringLiteral("B-77")}});
    }

    // The stored title in the detail, in full edit, on the occurrences page.
    void Abre(int chave, const Acao& acao)
    {
        // The list has to stand on the title first, because the detail is opened from the list's
        // current record. An empty list stops the helper before anything is opened.
        TF_Titulo_Pagar& lista = Lista();
        lista.AbreNaChave(chave);
        ASSERT_FALSE(lista.Q_TituloPagar->IsEmpty());
        modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet5);
            acao(d);
            // The title may still be in edit after the test's action. Cancelling drops those
            // changes, so B_Sair finds nothing pending.
            if (d.MainTable->State() != db::DataSetState::Browse)
                d.MainTable->Cancel();
            d.B_Sair->Click();
        });
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 1;
        F_Titulo_Pagar_Detalhe->AlteraRegistro(*lista.Q_TituloPagar);
        // If the detail never opened, none of the checks in acao would run and the test would pass
        // for nothing. A handler still waiting gives that away.
        EXPECT_EQ(modal.Pending(), 0);
    }

    // A stored occurrence created at minute `minuto` of 01/03/2027.
    void Ocorrencia(int id, int tipo, int minuto, const QVariantMap& mais = {})
    {
        // A day has 1440 minutes, so minuto 10 gives a creation time of 00:10. DATA is the same
        // for all, which leaves DATA_CRIACAO alone to tell which occurrence is newer. The title is
        // fixed at 60.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, "
                               "ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, DATA, DATA_CRIACAO, USUARIO, "
                               "COMPLEMENTO, OBSERVACAO) VALUES (:ID, :T, 60, DATE '2027-03-01', "
                               "DATE '2027-03-01' + :M / 1440, 'TARVO_APP', '.', NULL)"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("T"), tipo}, {QStringLiteral("M"), minuto}});
        // Extra columns are set by one UPDATE each. A column name cannot be a bound parameter, so
        // it is put into the text, while the value is bound.
        for (auto it = mais.cbegin(); it != mais.cend(); ++it)
            db.exec(QStringLiteral("UPDATE TARVO_FIN.HISTORICO_OCORRENCIA SET %1 = :V WHERE "
                                   "ID_HISTORICO_OCORRENCIA = :ID")
                        .arg(it.key()),
                    {{QStringLiteral("V"), it.value()}, {QStringLiteral("ID"), id}});
    }

    // Lists the ids of all stored occurrences in ascending order, such as "11,12", whatever their
    // title. Comparing the whole text shows both what went and what stayed.
    QString Ocorrencias() const
    {
        return db
            .value(QStringLiteral("SELECT LISTAGG(ID_HISTORICO_OCORRENCIA, ',') WITHIN GROUP (ORDER BY "
                                  "ID_HISTORICO_OCORRENCIA) FROM TARVO_FIN.HISTORICO_OCORRENCIA"))
            .toString();
    }

    // Deletes occurrence id from the page; the text of the last dialog, "" when it went.
    QString Exclui(TF_Titulo_Pagar_Detalhe& d, int id)
    {
        // The button deletes the current record, so the query is first moved to the wanted one.
        EXPECT_TRUE(d.Q_HistoricoOcorrencia->Locate(QStringLiteral("ID_HISTORICO_OCORRENCIA"), id));
        dialogs.Clear();
        dialogs.AnswerWhenAsked(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        // A refusal ends in Abort, and its dialog is then the last one shown. A deletion that goes
        // through returns an empty text even though the question was shown, so callers can tell
        // the two apart.
        try {
            d.b_del_ocorrencia->Click();
        } catch (const platform::Abort&) {
            return dialogs.LastText();
        }
        return QString();
    }
};

} // namespace

TEST_F(TituloPagarOcorrencias, AddsOccurrencesWithTheComplementTheirKindAsks)
{
    // Sets the server's date, which the stored occurrences must show as 05/03/2027 whatever day
    // the test runs.
    Servidor(QDate(2027, 3, 5));
    Abre(60, [&](TF_Titulo_Pagar_Detalhe& d) {
        // A kind without complement stores "." and never asks for one.
        modal.On<TF_Titulo_Pagar_Detalhe_Ocorrencia>([&](TF_Titulo_Pagar_Detalhe_Ocorrencia& o) {
            EXPECT_EQ(o.MainTable->State(), db::DataSetState::Insert);
            EXPECT_FALSE(o.DBDateEdit1->isEnabled());
            o.MainTable->FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->Value = 3;
            // Setting the field from code does not move the focus, so the exit handler that
            // applies the kind is called by hand.
            o.DBEdit1Exit();
            EXPECT_FALSE(o.DezoveMaskEdit1->isEnabled());
            o.MainTable->FieldByName(QStringLiteral("OBSERVACAO"))->Value =
                QStringLiteral("Fornecedor avisado");
            o.B_Grava->Click();
        });
        d.b_add_ocorrencia->Click();
        // A kind that changes the bank's number opens with the current one, editable.
        modal.On<TF_Titulo_Pagar_Detalhe_Ocorrencia>([&](TF_Titulo_Pagar_Detalhe_Ocorrencia& o) {
            o.MainTable->FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->Value = 2;
            o.DBEdit1Exit();
            EXPECT_TRUE(o.DezoveMaskEdit1->isEnabled());
            // Title 60 was created with this number, so the dialog must have taken it from the
            // title.
            EXPECT_EQ(o.DezoveMaskEdit1->Text(), QStringLiteral("B-77"));
            // The user types in the complement.
            o.DezoveMaskEdit1->SetFocus();
            o.DezoveMaskEdit1->SetText(QString());
            // Kind 2 asks for a complement, so an emptied one must stop the save; the dialog stays
            // open and the next lines correct it.
            EXPECT_THROW(o.B_Grava->Click(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Por Favor informe o Complemento!"));
            // The refusal put the focus back on the kind; leaving it there applies the kind again.
            o.DezoveMaskEdit1->SetFocus();
            o.DezoveMaskEdit1->SetText(QStringLiteral("B-78"));
            o.B_Grava->Click();
        });
        d.b_add_ocorrencia->Click();
        // A kind kept to another user is refused on leaving the edit.
        modal.On<TF_Titulo_Pagar_Detalhe_Ocorrencia>([&](TF_Titulo_Pagar_Detalhe_Ocorrencia& o) {
            o.MainTable->FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->Value = 4;
            EXPECT_THROW(o.DBEdit1Exit(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(),
                      QStringLiteral("Operação não permitida! Usuário: \"TARVO_APP\", não tem "
                                     "permissão na oocorrencia a pagar: \"Protesto\".  Por "
                                     "favor, verifique!"));
            // Kind 4 is still in the row after the first refusal, so saving must refuse it as well
            // and not rely on the edit having been left.
            EXPECT_THROW(o.B_Grava->Click(), platform::Abort);
            // The refused row is still being inserted and has to be dropped before the dialog is
            // left.
            o.MainTable->Cancel();
            o.B_Sair->Click();
        });
        d.b_add_ocorrencia->Click();
        // Three dialogs were opened but only two occurrences stored: the cancelled one left
        // nothing.
        EXPECT_EQ(d.Q_HistoricoOcorrencia->RecordCount(), 2);
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
    });
    // Read in the order of insertion: kind 3 with "." and kind 2 with B-78. DATA holds the day
    // without a time, while DATA_CRIACAO also keeps the hour, 10:00.
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT LISTAGG(ID_OCORRENCIA_PAGAR || '|' || COMPLEMENTO || '|' || USUARIO || "
                           "'|' || TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI') || '|' || TO_CHAR(DATA_CRIACAO, "
                           "'HH24:MI'), ' ') WITHIN GROUP (ORDER BY ID_HISTORICO_OCORRENCIA) FROM "
                           "TARVO_FIN.HISTORICO_OCORRENCIA WHERE SEQUENCIAL_TITULO_PAGAR = 60"))
                  .toString()
                  .toStdString(),
              std::string("3|.|TARVO_APP|05/03/2027 00:00|10:00 2|B-78|TARVO_APP|05/03/2027 00:00|10:00"));
}

// Occurrences 11, 12 and 14 change the title and 13 is a note. Deleting 12 first is refused
// because 14 is newer; once 14 has gone, 12 may go too, and 11 remains.
TEST_F(TituloPagarOcorrencias, TitleChangingOccurrencesGoNewestFirst)
{
    Ocorrencia(11, 1, 10);
    Ocorrencia(12, 2, 20);
    Ocorrencia(13, 3, 25); // a plain one between them does not count
    Ocorrencia(14, 1, 30);
    Abre(60, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_EQ(Exclui(d, 12),
                  QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para "
                                 "atualizar dados do titulo devem ser excluídas de acordo com a ordem "
                                 "de criação das mesmas, a última criada deverá ser a primeira a ser "
                                 "excluída."));
        // The refusal must leave all four in place, including the one that was asked for.
        EXPECT_EQ(Ocorrencias(), QStringLiteral("11,12,13,14"));
        // The note goes although 14 is newer, so the order binds only the kinds that change the
        // title.
        EXPECT_EQ(Exclui(d, 13), QString());
        EXPECT_EQ(Exclui(d, 14), QString());
        EXPECT_EQ(Exclui(d, 12), QString());
        EXPECT_EQ(Ocorrencias(), QStringLiteral("11"));
        // Deleting occurrences must not end the editing of the title they belong to.
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
    });
}

// Each occurrence is built to meet one refusal: 22 was generated from an entry invoice, 23 has the
// kind kept to another user, 24 belongs to a logistics occurrence, and 21 is a plain note that
// only the missing right can hold back.
TEST_F(TituloPagarOcorrencias, DeletionsRefusedLeaveTheOccurrence)
{
    Ocorrencia(21, 3, 10);
    Ocorrencia(22, 3, 20,
               {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 5},
                {QStringLiteral("ORIGEM"), QStringLiteral("A")},
                {QStringLiteral("OBSERVACAO"), QStringLiteral("(CVF) vencimento ajustado")}});
    Ocorrencia(23, 4, 30);
    Ocorrencia(24, 3, 40);
    // The link is stored on the logistics side, pointing at occurrence 24. Its own key, 880, is
    // the number the refusal has to show.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.OCORRENCIA_LOGISTICA (ID_OCORRENCIA_LOGISTICA, "
                           "ID_HISTORICO_OCORRENCIA) VALUES (880, 24)"));
    Abre(60, [&](TF_Titulo_Pagar_Detalhe& d) {
        struct Caso
        {
            int id;
            const char* texto;
        };
        const Caso casos[] = {
            {22, "Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de "
                 "Vencimento em "
                 "dias Fixo. Por favor verifique."},
            {23,
             "Operação não permitida! Usuário: \"TARVO_APP\", não tem permissão na Ocorrência à pagar.  Por "
             "favor, verifique!"},
            // Even a user with every right.
            {24, "Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (880). Por favor, "
                 "efetue "
                 "a exclusão pela tela de Ocorrência de Logística."},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.id);
            EXPECT_EQ(Exclui(d, c.id), QString::fromUtf8(c.texto));
        }
        // The right is taken away last, because the three cases above must be refused to a user
        // who has it. The detail is already open, so the right has to be read when the deletion is
        // asked for.
        db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET PERMITE_EXCLUIR_OCORRENCIA = 0"));
        EXPECT_EQ(Exclui(d, 21), QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !"));
        EXPECT_EQ(dialogs.Records().last().type, ui::mtInformation);
    });
    // All four are still stored, so none of the refusals came after the deletion.
    EXPECT_EQ(Ocorrencias(), QStringLiteral("21,22,23,24"));
}

// Occurrence 31 is the newest one that changes its title, so the newest-first rule would let it
// go. Only the title's write-off date can hold it back.
TEST_F(TituloPagarOcorrencias, WrittenOffTitleKeepsItsTitleChangingOccurrences)
{
    Titulo(61, QStringLiteral("D"), {{QStringLiteral("DATA_BAIXA"), QDateTime(QDate(2027, 2, 10), QTime())}});
    // Inserted by hand because the Ocorrencia helper writes to title 60 only. The note, 32, is
    // created one minute after 31.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, "
        "SEQUENCIAL_TITULO_PAGAR, DATA, DATA_CRIACAO, USUARIO, COMPLEMENTO) SELECT 31, 1, 61, "
        "SYSDATE, SYSDATE, 'TARVO_APP', '.' FROM DUAL UNION ALL SELECT 32, 3, 61, SYSDATE, "
        "SYSDATE + 1 / 1440, 'TARVO_APP', '.' FROM DUAL"));
    Abre(61, [&](TF_Titulo_Pagar_Detalhe& d) {
        // The message carries the title's number, its key and the write-off date set above,
        // printed as day, month and year.
        EXPECT_EQ(Exclui(d, 31),
                  QStringLiteral("Atenção! O título T-61 (chave 61) foi baixado em 10/02/2027. A "
                                 "ocorrência não pode ser excluída."));
        EXPECT_EQ(dialogs.Records().last().type, ui::mtInformation);
        // A plain note may still go.
        EXPECT_EQ(Exclui(d, 32), QString());
    });
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT LISTAGG(ID_HISTORICO_OCORRENCIA, ',') WITHIN GROUP (ORDER BY 1) FROM "
                                "TARVO_FIN.HISTORICO_OCORRENCIA WHERE SEQUENCIAL_TITULO_PAGAR = 61"))
            .toString(),
        QStringLiteral("31"));
}

// The grid's query cuts the observation at 250 characters, and the viewer opened by a click on the
// description shows the same cut text.
TEST_F(TituloPagarOcorrencias, LongObservationShowsCutInTheGridAndTheViewer)
{
    // 240 letters, ten digits and five Z make 255 characters. The cut at 250 falls just after the
    // 9, so one character too many or too few would show.
    const QString longa = QString(240, QLatin1Char('a')) + QStringLiteral("0123456789ZZZZZ");
    Ocorrencia(41, 3, 10, {{QStringLiteral("OBSERVACAO"), longa}});
    Ocorrencia(42, 3, 20);
    Abre(60, [&](TF_Titulo_Pagar_Detalhe& d) {
        ui::Column& descricao = *d.DBGrid4->ColumnByField(QStringLiteral("DESCRICAO_OCORRENCIA"));
        ASSERT_TRUE(d.Q_HistoricoOcorrencia->Locate(QStringLiteral("ID_HISTORICO_OCORRENCIA"), 41));
        EXPECT_EQ(d.Q_HistoricoOcorrencia->FieldByName(QStringLiteral("OBSERVACAO_MOSTRAR"))->AsString(),
                  longa.left(250));
        QString visto;
        // The text is copied out while the viewer is open and compared after the click has come
        // back.
        modal.On<TF_Titulo_Pagar_Ocorrencia>([&](TF_Titulo_Pagar_Ocorrencia& v) {
            visto = v.Memo1->Text();
            EXPECT_TRUE(v.Memo1->isReadOnly());
            v.Close();
        });
        d.DBGrid4->OnCellClick(descricao);
        EXPECT_EQ(visto, longa.left(250));
        // A row without observation opens nothing; neither does another column.
        ASSERT_TRUE(d.Q_HistoricoOcorrencia->Locate(QStringLiteral("ID_HISTORICO_OCORRENCIA"), 42));
        d.DBGrid4->OnCellClick(descricao);
        // Back to the row that has an observation, so that the column clicked is now the only
        // reason for nothing to open.
        ASSERT_TRUE(d.Q_HistoricoOcorrencia->Locate(QStringLiteral("ID_HISTORICO_OCORRENCIA"), 41));
        d.DBGrid4->OnCellClick(*d.DBGrid4->ColumnByField(QStringLiteral("COMPLEMENTO")));
    });
}
