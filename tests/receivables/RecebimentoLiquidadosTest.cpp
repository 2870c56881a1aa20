// The receipt window's tab "Títulos Liquidados": the receipts of a period by kind, their
// cancellation, the cancellation of one title of a bank movement and the change of a settled
// title's accounts.
#include "FalhaEmCadaComando.h"
#include "PacoteComFalha.h"
#include "RecebimentoFixture.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Format.h"
#include "receivables/TF_Recebimento_Titulo_Banco_Detalhe.h"

#include <QTest>

using receivables::TipoLancamento;

namespace {

// Receipts of every kind inside the period (the last ten days) of company 1's titles: a direct
// receipt of title 1, bank movement 501 of titles 2 and 3, cheque 601 of title 4, conversion 701
// of title 5 into titles 9 and 10. Outside it: title 6's direct receipt forty days ago and the
// receipt of title 8, of another local company.
class Liquidados : public Recebimento
{
protected:
    void SetUp() override
    {
        // Inserted before the base SetUp, because that creates the window and the window takes the
        // cancel right into permite_cancelar as it opens. The row must carry the session's own
        // user name to count.
        Insere(QStringLiteral("TARVO_RH.FUNCIONARIO"), {{QStringLiteral("ID_FUNCIONARIO"), 1},
                                                        {QStringLiteral("USERNAME"), RetornaUsuario()},
                                                        {QStringLiteral("CANCELAR_LIQUIDACAO"), 1}});
        Recebimento::SetUp();
        Insere(QStringLiteral("TARVO_FIN.HISTORICO_BANCARIO"),
               {{QStringLiteral("CODIGO_HISTORICO_BANCARIO"), 30},
                {QStringLiteral("DESCRICAO"), QStringLiteral("Recebimento de Títulos")}});
        // Each title is worth a hundred times its key, so an amount tells which title it came
        // from. Key 7 is left free for the tests that add their own.
        for (int k : {1, 2, 3, 4, 5, 6, 9, 10})
            Titulo(k, 100.0 * k, diaRel(-20));
        Titulo(8, 800, diaRel(-20), {{QStringLiteral("CODIGO_EMPRESA_LOCAL"), 2}});
        Recebe(Via::Fatura, 1, 100, diaRel(-2), 4);
        // Title 2 is received with 10.00 of additions and title 3 at face value, so the movement's
        // net of 510 differs from its gross of 500 and a mix-up of the two would show.
        Movimento(501, -3, {{2, 200, 210}, {3, 300, 300}});
        Cheque(601, 4, 400, -4);
        Conversao(701, -1, 5, {9, 10});
        Recebe(Via::Fatura, 6, 600, diaRel(-40), 4);
        Recebe(Via::Fatura, 8, 800, diaRel(-2), 4);
    }

    // A bank movement of the given receipts (title, gross, net) of type 1; its value their net sum.
    void Movimento(int chave, int dias, std::initializer_list<std::tuple<int, double, double>> recebimentos)
    {
        // Summed in a pass of its own because the movement's row, which carries the total, is
        // inserted before the receipts that refer to it.
        double soma = 0;
        for (const auto& [titulo, bruto, liquido] : recebimentos)
            soma += liquido;
        Insere(QStringLiteral("TARVO_FIN.MOVIMENTO_BANCARIO"),
               {{QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), chave},
                {QStringLiteral("DATA"), diaRel(dias)},
                {QStringLiteral("VALOR"), soma},
                {QStringLiteral("DOCUMENTO"), QStringLiteral("DOC-%1").arg(chave)},
                {QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("COB")},
                {QStringLiteral("CODIGO_HISTORICO"), 30},
                {QStringLiteral("ORIGEM"), QStringLiteral("R")}});
        // The whole difference goes to ACRESCIMO1: 210 - 200 = 10 for title 2. A net below the
        // gross would be stored as a negative addition. The title's row is not updated here;
        // storing the receipts is what settles it.
        for (const auto& [titulo, bruto, liquido] : recebimentos)
            Insere(QStringLiteral("TARVO_FIN.RECEBIMENTO_TITULO"),
                   {{QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), chave},
                    {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo},
                    {QStringLiteral("VALOR_BRUTO"), bruto},
                    {QStringLiteral("VALOR_LIQUIDO"), liquido},
                    {QStringLiteral("ACRESCIMO1"), liquido - bruto},
                    {QStringLiteral("DATA"), diaRel(dias)},
                    {QStringLiteral("CODIGO_TIPO_BAIXA"), 1}});
    }
    void Cheque(int chave, int titulo, double valor, int dias)
    {
        // One key serves the cheque, its receipt and the link between them, and the link goes in
        // last because it names the other two. The list shows the cheque by its number, 000874,
        // not by this key.
        Insere(QStringLiteral("TARVO_FIN.CHEQUE_PRE"),
               {{QStringLiteral("SEQUENCIAL_CHEQUE_PRE"), chave},
                {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("000874")},
                {QStringLiteral("VALOR"), valor},
                {QStringLiteral("DATA"), diaRel(dias)},
                {QStringLiteral("CODIGO_TIPO_BAIXA"), 2}});
        Insere(QStringLiteral("TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE"),
               {{QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE"), chave},
                {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo},
                {QStringLiteral("VALOR_BRUTO"), valor},
                {QStringLiteral("VALOR_LIQUIDO"), valor},
                {QStringLiteral("DATA"), diaRel(dias)},
                {QStringLiteral("CODIGO_TIPO_BAIXA"), 2}});
        Insere(QStringLiteral("TARVO_FIN.LINK_RECEBIMENTO_CHEQUE"),
               {{QStringLiteral("ID_LINK_RECEBIMENTO_CHEQUE"), chave},
                {QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE"), chave},
                {QStringLiteral("SEQUENCIAL_CHEQUE_PRE"), chave}});
    }
    // The origin is written off by the conversion's hooks (type 3, letter "V").
    void Conversao(int chave, int dias, int origem, std::initializer_list<int> destinos)
    {
        Insere(QStringLiteral("TARVO_FIN.CONVERSAO_TITULO_RECEBER"),
               {{QStringLiteral("SEQUENCIAL_CONVERSAO"), chave}, {QStringLiteral("DATA"), diaRel(dias)}});
        // Item keys come from the conversion's key: 701 gives 7011 for the origin, then 7012 and
        // 7013 for titles 9 and 10. With up to nine new titles the keys stay clear of those of
        // conversion 702, which start at 7021.
        int item = chave * 10;
        // Origin and new titles share this table and are told apart by which title column is
        // filled; the write-off type goes on the origin's row alone.
        Insere(QStringLiteral("TARVO_FIN.ITEM_CONVERSAO_RECEBER"),
               {{QStringLiteral("SEQUENCIAL_ITEM_CONVERSAO"), ++item},
                {QStringLiteral("SEQUENCIAL_CONVERSAO"), chave},
                {QStringLiteral("SEQUENCIAL_TITULO_ORIGEM"), origem},
                {QStringLiteral("TIPO_BAIXA"), 3}});
        for (int d : destinos)
            Insere(QStringLiteral("TARVO_FIN.ITEM_CONVERSAO_RECEBER"),
                   {{QStringLiteral("SEQUENCIAL_ITEM_CONVERSAO"), ++item},
                    {QStringLiteral("SEQUENCIAL_CONVERSAO"), chave},
                    {QStringLiteral("SEQUENCIAL_TITULO_DESTINO"), d}});
    }

    // Opens the tab over the period and lists its entries.
    void Abre(int tipo = 0)
    {
        w().PageControl1->SetActivePage(w().TabSheet2);
        w().PageControl1Change();
        w().DezoveDateTimeEdit1->SetDate(hoje.addDays(-10));
        w().DezoveDateTimeEdit2->SetDate(hoje);
        w().DBLookupComboBox2->SetKeyValue(tipo);
        w().SpeedButton1Click();
    }
    // Entries as "kind:document".
    QStringList Entradas()
    {
        // A closed query gives the entry "(closed)", so a test expecting an empty list fails if
        // the search never ran.
        QStringList r;
        db::Query& q = *w().Q_Baixa;
        if (!q.Active())
            return {QStringLiteral("(closed)")};
        for (q.First(); !q.Eof(); q.Next())
            r << QStringLiteral("%1:%2").arg(q.FieldByName(QStringLiteral("ESPECIE"))->AsString(),
                                             q.FieldByName(QStringLiteral("DOCUMENTO"))->AsString());
        // Leaves the first entry current, whatever was current before; a test that needs another
        // entry must call Vai after this, not before.
        q.First();
        return r;
    }
    void Vai(const char* especie)
    {
        // A failed assertion here ends this helper, not the calling test, which goes on with the
        // entry that was current.
        ASSERT_TRUE(w().Q_Baixa->Locate(QStringLiteral("ESPECIE"), QLatin1String(especie)));
    }
    QString Titulos()
    {
        // Goes through the data source instead of naming a query, so it reads whatever query is
        // attached for the current entry. With none attached or open the result is an empty
        // string, the same as for no titles.
        db::Query* q = w().DS_Titulos->DataSet();
        QStringList r;
        if (q && q->Active())
            for (int i = 0; i < q->RecordCount(); ++i)
                r << q->ValueAt(i, q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Index())
                         .toString();
        return r.join(u',');
    }
    bool Aberto(int titulo)
    {
        // Both conditions are needed: a part-paid title has no write-off date but does have an
        // amount received, and does not count as open here. A null amount reads as zero.
        return Coluna(titulo, "DATA_BAIXA").isNull() && Coluna(titulo, "VALOR_RECEBIDO").toDouble() == 0;
    }
    int Conta(const QString& sql) { return db.value(sql).toInt(); }
};

} // namespace

TEST_F(Liquidados, ListsTheFourKindsOfThePeriodWithTheirTotals)
{
    // The expected order follows the dates set up: cheque four days ago, movement three, direct
    // receipt two, conversion one.
    Abre();
    // By date; title 6 is out of the period and title 8 of another local company.
    EXPECT_EQ(Entradas(), (QStringList{QStringLiteral("P R E:000874"), QStringLiteral("COB:DOC-501"),
                                       QStringLiteral("T I T:T1"), QStringLiteral("CONV.:701")}));
    db::Query& q = *w().Q_Baixa;
    // The movement counts with its net, 200 + 10 + 300 = 510, and the conversion with its new
    // titles, 900 + 1000 = 1900, not with the 500 of its origin. The sum, 2910, is a column of the
    // entries' query and is read from the current row.
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat(), 400 + 510 + 100 + 1900);
    EXPECT_EQ(w().DBText_Quantidade->text(), QStringLiteral("4"));
    EXPECT_EQ(w().DBText_ValorTotal->text(), QStringLiteral("2.910,00"));
    EXPECT_TRUE(w().b_cancelar->Enabled());

    struct Caso
    {
        const char* especie;
        TipoLancamento tipo;
        const char* titulos;
        bool modifica, cancelaUm, imprime;
        const char* historico;
    };
    // A conversion lists its origin, title 5, and not the titles it created. Cancelling a single
    // title is offered for the bank movement alone, and printing for the conversion alone.
    const Caso casos[] = {
        {"T I T", TipoLancamento::Fatura, "1", true, false, false, "Tipo D"},
        {"COB", TipoLancamento::Movimento, "2,3", true, true, false, "Recebimento de Títulos"},
        {"P R E", TipoLancamento::Cheque, "4", true, false, false, "Tipo C"},
        {"CONV.", TipoLancamento::Conversao, "5", false, false, true, "CONVERSÃO DE TÍTULOS"},
    };
    // Just the current entry changes in each round; the kind, the titles and the buttons must all
    // follow that move without another search.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.especie);
        Vai(c.especie);
        EXPECT_EQ(w().Lancamento(), c.tipo);
        EXPECT_EQ(Titulos(), QLatin1String(c.titulos));
        EXPECT_EQ(w().b_modifica->Enabled(), c.modifica);
        EXPECT_EQ(w().SpeedButton2->Enabled(), c.cancelaUm);
        EXPECT_EQ(w().B_Imprime->Visible(), c.imprime);
        // Decoded as UTF-8 because these texts have accents, which a Latin-1 reading would break;
        // the codes compared above are plain ASCII.
        EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO_HISTORICO"))->AsString(),
                  QString::fromUtf8(c.historico));
    }
    // The loop ended on the conversion, so the movement is made current again; its first title is
    // 2, with additions of 210 - 200 = 10.
    Vai("COB");
    db::Query& titulos = *w().DS_Titulos->DataSet();
    EXPECT_EQ(titulos.FieldByName(QStringLiteral("ACRESCIMOS"))->DisplayText(), QStringLiteral("10,00"));

    // The type filter, and the company filter never reaching another local company's receipts.
    struct Filtro
    {
        int tipo, empresa;
        QStringList entradas;
    };
    // Type 4 with company 2 must be empty although title 8's receipt has exactly that type and
    // local company: the filter narrows the session's own receipts and does not switch company.
    // Type 5 is used by no receipt and stands last, so the checks after the loop see an empty
    // list.
    const Filtro filtros[] = {
        {1, 0, {QStringLiteral("COB:DOC-501")}},
        {4, 0, {QStringLiteral("T I T:T1")}},
        {4, 2, {}},
        {0,
         1,
         {QStringLiteral("P R E:000874"), QStringLiteral("COB:DOC-501"), QStringLiteral("T I T:T1"),
          QStringLiteral("CONV.:701")}},
        {5, 0, {}},
    };
    for (const Filtro& f : filtros) {
        // Type and company in one number: 42 is type 4 with company 2.
        SCOPED_TRACE(f.tipo * 10 + f.empresa);
        w().DBLookupComboBox3->SetKeyValue(f.empresa);
        w().DBLookupComboBox2->SetKeyValue(f.tipo);
        w().SpeedButton1Click();
        EXPECT_EQ(Entradas(), f.entradas);
        EXPECT_EQ(w().b_cancelar->Enabled(), !f.entradas.isEmpty());
    }
    // The last search found nothing, so no button or title query may be left over from the entry
    // that was current before it.
    EXPECT_FALSE(w().b_modifica->Enabled());
    EXPECT_FALSE(w().Q_Recebimento->Active());
}

TEST_F(Liquidados, EachKindCancelledReturnsItsTitlesToTheOpenList)
{
    Abre();
    // Not confirmed: nothing changes.
    Vai("T I T");
    // The answer is queued before the click, because the question comes up inside the handler.
    dialogs.Answer(ui::mrNo, QStringLiteral("Deseja Realmente Cancelar a Baixa ?"));
    w().b_cancelarClick();
    EXPECT_FALSE(Aberto(1));
    EXPECT_EQ(Entradas().size(), 4);

    struct Caso
    {
        const char* especie;
        QList<int> titulos;
    };
    // The rounds build on each other: each cancels one kind in what the round before left, so four
    // entries shrink to none and the checks after the loop need all four to have worked.
    const Caso casos[] = {{"T I T", {1}}, {"COB", {2, 3}}, {"P R E", {4}}, {"CONV.", {5}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.especie);
        Vai(c.especie);
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja Realmente Cancelar a Baixa ?"));
        w().b_cancelarClick();
        for (int t : c.titulos)
            EXPECT_TRUE(Aberto(t)) << t;
        // The kinds are distinct texts and none is part of another, so a plain search in the
        // joined list is enough to show that this one is gone.
        EXPECT_FALSE(Entradas().join(u' ').contains(QLatin1String(c.especie)));
        // The window must end the transaction it opened before the handler returns, or the next
        // round would start inside it.
        EXPECT_FALSE(db.database().InTransaction());
    }
    EXPECT_TRUE(Entradas().isEmpty());
    EXPECT_FALSE(w().b_cancelar->Enabled());
    // Opening the titles again is not enough; the movement, cheque and conversion rows must be
    // gone too, or they would stay behind with nothing attached.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.MOVIMENTO_BANCARIO")), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CHEQUE_PRE")), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CONVERSAO_TITULO_RECEBER")), 0);
    // The conversion's new titles go with it.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER "
                                   "WHERE SEQUENCIAL_TITULO_RECEBER IN (9, 10)")),
              0);
    // The receipts outside the period stay.
    EXPECT_FALSE(Aberto(6));
    EXPECT_FALSE(Aberto(8));
}

TEST_F(Liquidados, OneTitleOfAMovementCancelledLeavesTheOthersNetAndTheOtherMovementsPayment)
{
    // Title 7 (700.00) is paid 300.00 by movement 502 and 400.00 by movement 503.
    Titulo(7, 700, diaRel(-20));
    // Neither payment settles the title alone; 300 + 400 = 700 does. Taking one back must
    // therefore reopen it without wiping out the other.
    Movimento(502, -5, {{7, 300, 300}});
    Movimento(503, -5, {{7, 400, 400}});
    // Without this the later check for an empty write-off date would pass even if the title had
    // never been settled.
    ASSERT_FALSE(Coluna(7, "DATA_BAIXA").isNull());
    Abre(1);
    // Found by the movement's key, since all three movements are of kind "COB" and Vai would stop
    // at the first.
    ASSERT_TRUE(w().Q_Baixa->Locate(QStringLiteral("MOVIMENTO_BANCARIO"), 503));
    ASSERT_TRUE(w().Q_Recebimento->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 7));
    w().SpeedButton2Click();
    // The movement's only title: the movement goes and the entries are listed again.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.MOVIMENTO_BANCARIO "
                                   "WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 503")),
              0);
    // Movement 502 is five days old and 501 three, hence the order; the type filter set by Abre(1)
    // still holds after the new listing.
    EXPECT_EQ(Entradas(), (QStringList{QStringLiteral("COB:DOC-502"), QStringLiteral("COB:DOC-501")}));
    // Title 7 keeps what movement 502 paid and is open for the rest.
    EXPECT_DOUBLE_EQ(Coluna(7, "VALOR_RECEBIDO").toDouble(), 300);
    EXPECT_TRUE(Coluna(7, "DATA_BAIXA").isNull());

    // One of the two titles of movement 501: the movement is worth the other's net from then on.
    ASSERT_TRUE(w().Q_Baixa->Locate(QStringLiteral("MOVIMENTO_BANCARIO"), 501));
    ASSERT_TRUE(w().Q_Recebimento->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 3));
    w().SpeedButton2Click();
    // The value falls from 510 to 210, which is title 2's net; its gross would be 200.
    EXPECT_DOUBLE_EQ(db.value(QStringLiteral("SELECT VALOR FROM TARVO_FIN.MOVIMENTO_BANCARIO "
                                             "WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 501"))
                         .toDouble(),
                     210);
    EXPECT_EQ(Titulos(), QStringLiteral("2"));
    // Title 3 had no other payment, so it must be wholly open, with no amount left on it, unlike
    // title 7 above.
    EXPECT_TRUE(Aberto(3));
    EXPECT_FALSE(Aberto(2));
    EXPECT_FALSE(db.database().InTransaction());
}

TEST_F(Liquidados, WithoutTheRightBothCancelsAreRefusedEvenWhenCalled)
{
    db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET CANCELAR_LIQUIDACAO = 0"));
    // The window is made anew because it took the right from the table when SetUp opened it;
    // changing the row alone would leave the old value in permite_cancelar.
    w().Free();
    ui::CreateForm(F_Recebimento_Titulo);
    w().Show();
    EXPECT_EQ(w().permite_cancelar, 0);
    Abre();
    EXPECT_FALSE(w().b_cancelar->Enabled());
    Vai("COB");
    EXPECT_FALSE(w().SpeedButton2->Enabled());
    // Calling the handler directly goes past the disabled button, so the refusal has to come from
    // the handler itself.
    EXPECT_THROW(w().b_cancelarClick(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Usuário sem permissão para esta operação!"));
    EXPECT_THROW(w().SpeedButton2Click(), platform::Abort);
    // Taken away while the window was open: refused all the same.
    db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET CANCELAR_LIQUIDACAO = 1"));
    // The window's own copy of the right is forced to 1 and the employee's row then deleted, so a
    // refusal can come only from looking at the table again at the click. A missing row has to
    // count as no right.
    w().permite_cancelar = 1;
    db.exec(QStringLiteral("DELETE FROM TARVO_RH.FUNCIONARIO"));
    EXPECT_THROW(w().SpeedButton2Click(), platform::Abort);
    EXPECT_FALSE(Aberto(2));
    // The two receipts of movement 501, for titles 2 and 3, are still there after three refused
    // calls.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_TITULO")), 2);
}

TEST_F(Liquidados, AFailedChequeCancellationLeavesTheChequeAndItsReceipt)
{
    Abre();
    Vai("P R E");
    // Set up after the entry is chosen, so the failure meets the cancellation and not the search
    // that leads to it.
    PacoteComFalha falha(QStringLiteral("TARVO_FIN.PKG_CHEQUE_PRE.EXCLUIR"));
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja Realmente Cancelar a Baixa ?"));
    EXPECT_THROW(w().b_cancelarClick(), platform::DatabaseError);
    // The error reaches the caller, but with the transaction already ended; anything deleted
    // before the failing call must be back, which the two counts below check.
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CHEQUE_PRE")), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE")), 1);
    EXPECT_FALSE(Aberto(4));
}

// Each kind's cancellation failed at each of its statements in turn, from the same start.
TEST_F(Liquidados, ACancellationFailedAtAnyStatementLeavesEveryTableAsItWas)
{
    FalhaEmCadaComando falha(db, dialogs);
    // A standing answer instead of one per click, since the block below runs over and over and the
    // number of questions is not known beforehand.
    dialogs.AnswerWhenAsked(ui::mrYes, QStringLiteral("Deseja Realmente Cancelar a Baixa ?"));
    struct Caso
    {
        const char* especie;
        int titulo;
    };
    // One title stands for each kind; for the movement, title 2 alone tells whether the
    // cancellation took effect.
    for (const Caso& c : {Caso{"T I T", 1}, Caso{"COB", 2}, Caso{"P R E", 4}, Caso{"CONV.", 5}}) {
        SCOPED_TRACE(c.especie);
        falha.Executa([&] {
            // A new window each round keeps anything the failed click left in memory out of the
            // next one.
            NovaJanela();
            Abre();
            const QStringList listadas = Entradas();
            Vai(c.especie);
            // If the click went through, or the title is open despite a reported failure, the
            // cancellation stood and there is no restored list to compare, so the round ends here.
            if (falha.Clica([&] { w().b_cancelarClick(); }) || Aberto(c.titulo))
                return;
            // Taken back: the list as it was, the entry still there to cancel again.
            EXPECT_EQ(Entradas(), listadas) << falha.Mensagem().toStdString();
            // Entradas has just moved to the first entry, so the one under test is made current
            // again before its button is checked.
            Vai(c.especie);
            EXPECT_TRUE(w().b_cancelar->Enabled());
        });
    }
}

TEST_F(Liquidados, AConversionWhoseNewTitleIsWrittenOffStays)
{
    // Title 9 is one of the two the conversion created; it is paid in full yesterday, and that is
    // the title and date the refusal must name.
    Recebe(Via::Fatura, 9, 900, diaRel(-1), 4);
    ASSERT_FALSE(Coluna(9, "DATA_BAIXA").isNull());
    Abre();
    Vai("CONV.");
    EXPECT_THROW(w().b_cancelarClick(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral("A conversão não pode ser cancelada: título T9 baixado em %1 !")
                  .arg(hoje.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"))));
    // The single dialog is the refusal itself, so the check on the new titles comes before the
    // confirmation question.
    EXPECT_EQ(dialogs.Count(), 1); // nothing asked
    // One origin and two new titles make three items, all untouched.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER")), 3);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER "
                                   "WHERE SEQUENCIAL_TITULO_RECEBER IN (9, 10)")),
              2);
    EXPECT_FALSE(Aberto(5));
}

TEST_F(Liquidados, ModificaWritesTheAccountsAndNothingElse)
{
    db.exec(QStringLiteral("UPDATE TARVO_FIN.PARAMETROS SET REC_ACRESCIMO1_PERMITE_CONTA = 1, "
                           "REC_ACRESCIMO1_PERMITE_VALOR = 1"));
    // Gives title 1's receipt an addition with no account, so there is something to fill in, and a
    // remark that must survive the change. Title 2's receipt already has an addition of 10.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.RECEBIMENTO_FATURA SET ACRESCIMO1 = 5, CONTA_ACRESCIMO1 = 0, "
                           "OBSERVACAO = 'No caixa.' WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    // Joins gross, net, addition and date into one text, so a single comparison covers four
    // columns. The account is left out because it is the one meant to change.
    const auto antes = [&](const char* tabela, int titulo) {
        return db
            .value(QStringLiteral("SELECT VALOR_BRUTO || '/' || VALOR_LIQUIDO || '/' || ACRESCIMO1 || '/' || "
                                  "TO_CHAR(DATA, 'DD/MM/YYYY') FROM %1 WHERE SEQUENCIAL_TITULO_RECEBER = :T")
                       .arg(QLatin1String(tabela)),
                   {{QStringLiteral("T"), titulo}})
            .toString();
    };
    const QString fatura = antes("TARVO_FIN.RECEBIMENTO_FATURA", 1);
    const QString banco = antes("TARVO_FIN.RECEBIMENTO_TITULO", 2);
    Abre();
    struct Caso
    {
        const char* especie;
        int titulo;
        const char* tabela;
    };
    for (const Caso& c :
         {Caso{"T I T", 1, "TARVO_FIN.RECEBIMENTO_FATURA"}, Caso{"COB", 2, "TARVO_FIN.RECEBIMENTO_TITULO"}}) {
        SCOPED_TRACE(c.especie);
        Vai(c.especie);
        ASSERT_TRUE(w().DS_Titulos->DataSet()->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), c.titulo));
        // Registered before the click, because b_modificaClick does not return until the modal
        // window has closed.
        modal.On<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& l) {
            EXPECT_TRUE(l.DBEdit1->ReadOnly());
            EXPECT_TRUE(l.DBEdit7->ReadOnly());
            EXPECT_FALSE(l.DezoveDBDateTimeEdit1->isEnabled());
            EXPECT_EQ(l.DBText_Titulo->text(), QStringLiteral("T%1").arg(c.titulo));
            // Selected first so that the typed number replaces the account shown instead of being
            // added to its digits.
            l.DBEdit11->selectAll();
            QTest::keyClicks(l.DBEdit11, QStringLiteral("3101"));
            // Typing does not leave the field; the exit is called by hand so that the number 3101
            // is turned into an account key before saving.
            l.DBEdit11->DoExit();
            // What the window does not write back.
            l.DBEdit1->GetField()->Value = 1;
            l.B_Grava->Click();
        });
        w().b_modificaClick();
        // What is stored is the key 72, the head office's account, and not 71, which has the same
        // number in company 3.
        EXPECT_EQ(
            db.value(QStringLiteral("SELECT CONTA_ACRESCIMO1 FROM %1 WHERE SEQUENCIAL_TITULO_RECEBER = :T")
                         .arg(QLatin1String(c.tabela)),
                     {{QStringLiteral("T"), c.titulo}})
                .toInt(),
            72);
    }
    // The 1 forced into DBEdit1's field, past its read-only state, would show up here if the
    // window wrote that column back.
    EXPECT_EQ(antes("TARVO_FIN.RECEBIMENTO_FATURA", 1), fatura);
    EXPECT_EQ(antes("TARVO_FIN.RECEBIMENTO_TITULO", 2), banco);
    EXPECT_EQ(db.value(QStringLiteral("SELECT OBSERVACAO FROM TARVO_FIN.RECEBIMENTO_FATURA "
                                      "WHERE SEQUENCIAL_TITULO_RECEBER = 1"))
                  .toString(),
              QStringLiteral("No caixa."));
    EXPECT_FALSE(Aberto(1));
    // The staged-row query is the work table's again.
    EXPECT_TRUE(w().Q_Recebimento_Titulo->SQL.Text().contains(QLatin1String("FROM WORK_RECEBIMENTO W")));
}

TEST_F(Liquidados, OpeningTheTabTakesThePendingPeriod)
{
    Criterio(3);
    w().PageControl1->SetActivePage(w().TabSheet2);
    w().PageControl1Change();
    // The first tab has no dates yet, so there is no period to take over and the entries are not
    // searched.
    EXPECT_TRUE(w().DezoveDateTimeEdit1->IsEmpty());
    EXPECT_FALSE(w().Q_Baixa->Active());
    EXPECT_EQ(w().DBLookupComboBox2->KeyValue().toInt(), 0);
    EXPECT_TRUE(w().DBLookupComboBox2->Items().contains(QStringLiteral("<Todos>")));

    w().PageControl1->SetActivePage(w().TabSheet1);
    w().PageControl1Change();
    w().DateEdit1->SetDate(hoje.addDays(-30));
    w().DateEdit2->SetDate(hoje.addDays(-10));
    w().b_executaClick();
    EXPECT_FALSE(w().Q_Titulo_Aberto->IsEmpty());
    EXPECT_TRUE(w().b_detalhes->Enabled());
    // Emptied so that the date seen after the tab change can only have come from the first tab's
    // period.
    w().DezoveDateTimeEdit1->SetText(QString());
    w().PageControl1->SetActivePage(w().TabSheet2);
    w().PageControl1Change();
    EXPECT_FALSE(w().b_detalhes->Enabled());
    EXPECT_EQ(w().DezoveDateTimeEdit1->Date(), hoje.addDays(-30));
    EXPECT_EQ(w().DezoveDateTimeEdit2->Date(), hoje.addDays(-10));
    // The search did run, as the open query shows, but the receipts are one to four or forty days
    // old and the period covers days 30 to 10 back.
    EXPECT_EQ(Entradas(), QStringList{});
    EXPECT_TRUE(w().Q_Baixa->Active());
    w().PageControl1->SetActivePage(w().TabSheet1);
    w().PageControl1Change();
    // The details button serves the first tab's list: off while the other tab is shown, on again
    // at the return because that list is still filled.
    EXPECT_TRUE(w().b_detalhes->Enabled());
}

TEST_F(Liquidados, APrintedConversionHandsItsNewTitlesOver)
{
    Abre();
    Vai("CONV.");
    QList<int> impressos;
    // The keys are handed over through a table and not as arguments, so they are read inside the
    // call, while they are sure to be there.
    w().vias.NotasPromissorias = [&](TF_Recebimento_Titulo&) {
        const db::Result r =
            db.exec(QStringLiteral("SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0 ORDER BY 1"));
        for (int i = 0; i < r.rowCount(); ++i)
            impressos << r.at(i, 0).toInt();
    };
    w().B_ImprimeClick();
    // The new titles are handed over, not the origin, title 5, which is the one the tab lists for
    // the conversion.
    EXPECT_EQ(impressos, (QList<int>{9, 10}));
    // With no printing road set, the button must answer with a message instead of calling an empty
    // function.
    w().vias.NotasPromissorias = nullptr;
    w().B_ImprimeClick();
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral("Impressão de notas promissórias não disponível neste módulo !"));
}

TEST_F(Liquidados, InReturnModeACancelStaysInTheCallersTransaction)
{
    // The local company comes from the open title the return lists.
    Titulo(7, 700, diaRel(-20));
    Lista({7});
    w().devolucao = true;
    Abre();
    Vai("T I T");
    // Opened by the test in the caller's place; the cancellation has to join it and neither commit
    // nor roll back.
    db.session().StartTransaction();
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja Realmente Cancelar a Baixa ?"));
    w().b_cancelarClick();
    EXPECT_TRUE(db.session().InTransaction());
    // Title 1 is open inside the transaction, and the caller's rollback settles it again; had the
    // window committed, the rollback would have changed nothing.
    EXPECT_TRUE(Aberto(1));
    db.session().Rollback();
    EXPECT_FALSE(Aberto(1));
    // Switched back before TearDown frees the window, so it closes in its ordinary mode.
    w().devolucao = false;
}
