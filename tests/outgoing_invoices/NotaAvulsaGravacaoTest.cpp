// What a manual note's header must pass before it is saved, and the save of a note printed by
// hand, on the demo's open note 7001 (company 2, sales category 701, client 7001).
#include "NotaAvulsaDemo.h"

#include "database/ReferenceDatabase.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// The tests fill the header's fields through the dataset q() and save either by Post, which runs
// the checks and keeps the change pending, or by the window's Grava, which also writes it and ends
// the transaction. A refused check shows one dialog and raises platform::Abort. After a bare Post
// the tests call CancelUpdates, so the stored note is unchanged for the next case. The windows are
// shared between the cases of a test, so panels, flags and altered rows have to be put back as
// well.
class NotaAvulsaGravacao : public NotaAvulsaDemo
{
protected:
    int conta(const QString& sql) { return db.value(sql).toInt(); }
};

TEST_F(NotaAvulsaGravacao, EachCheckStopsTheSaveWithItsTextAndBoxInOrder)
{
    TF_Nota_Avulsa& l = *F_Nota_Avulsa;
    // This window is not opened here, yet the test works on its panels and variables, because the
    // checks look at which panels are visible.
    TF_Nota_Avulsa_Detalhe& d = *F_Nota_Avulsa_Detalhe;
    using Ajuste = std::function<void()>;
    // The adjustment runs later, inside the loop, so the field name is captured by value; it
    // points to a string literal, which outlives the call.
    const auto nulo = [this](const char* nome) { return Ajuste([this, nome] { campo(nome)->Clear(); }); };
    // The range of the série is tried with vCategoria at 1. The loop sets it back to 0 after each
    // case, so the following ones do not inherit it.
    const auto serie = [this, &d](const char* valor) {
        return Ajuste([this, &d, valor] {
            d.vCategoria = 1;
            campo("SERIE")->AsString = QString::fromLatin1(valor);
        });
    };
    // Issue and exit as days from the server's today.
    const QDate hoje = db.value(u"SELECT TRUNC(SYSDATE) FROM DUAL"_s).toDate();
    // An invalid QTime gives midnight, so both fields hold whole days. The offsets count from the
    // database's date, as this machine's clock may already be on another day.
    const auto datas = [this, hoje](int emissao, int saida) {
        return Ajuste([this, hoje, emissao, saida] {
            campo("DATA_EMISSAO")->AsDateTime = QDateTime(hoje.addDays(emissao), QTime());
            campo("DATA_SAIDA")->AsDateTime = QDateTime(hoje.addDays(saida), QTime());
        });
    };
    const auto dia = [hoje](int n) { return hoje.addDays(n).toString(u"dd/MM/yyyy"_s); };
    // The issue may lie from 30 days ago up to today: -30 passes, while -31 and 1 are refused. The
    // text quotes the refused day and both limits.
    const auto foraEmissao = [&](int n) {
        return u"A Data de Emissão %1 está fora do período permitido (de %2 a %3)! Por favor, verifique!"_s.arg(
            dia(n), dia(-30), dia(0));
    };
    // The exit's range follows the issue date, not today. With an issue at -5 the last day allowed
    // is 25, so 26 is refused; with an issue today, an exit at -1 falls before the start of the
    // range.
    const auto foraSaida = [&](int n, int emissao) {
        return u"A Data de Saída %1 está fora do período permitido (de %2 a %3)! Por favor, verifique!"_s.arg(
            dia(n), dia(emissao), dia(emissao + 30));
    };
    const QString rural = u"Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)! Por favor, verifique "
                          "configuração nos Parametros Comerciais, aba Faturamento!"_s;
    const QString baixado =
        u"A Atualização do valor do Titulo não será permitida, pois existem títulos Baixados para esta Nota"_s;
    // The coupon checks need the panel visible and stop at the first gap, in the order equipment,
    // number, date. The date box holds an empty mask in all three cases, so cupom(false, true) and
    // cupom(true, false) also show that the earlier gaps are reported before the missing date.
    const auto cupom = [this, &d](bool pdv, bool numero) {
        return Ajuste([this, &d, pdv, numero] {
            d.pnlCupomFiscal->SetVisible(true);
            campo("SEQUENCIAL_PDV")->Value = pdv ? QVariant(1) : QVariant();
            campo("NUMERO_CUPOM_FISCAL")->Value = numero ? QVariant(123) : QVariant(0); // 0 becomes null
            d.edtDataCupom->setText(u"  /  /    "_s);
        });
    };
    // Limits are tried from both sides: séries 919 and 970 are refused, 920 and 969 pass. In the
    // block history the latest date counts first and then the higher id: 99002 with B beats 99001
    // with D on the same day, and 99003 with D loses in spite of its id because it is a day older.
    // An inactive category is refused when the note changes to it, but passes when the note
    // already had it.
    const struct
    {
        // More than a label: the loop reads the first two characters to decide which page must be
        // active, so renumbering a case can change what is expected of it.
        const char* caso;
        // A single statement, or null when the demo's rows will do. What it changes has to be
        // undone by depois, because the following cases use the same note, client and category.
        const char* antes; // rows the case needs, removed by depois
        const char* depois;
        Ajuste ajuste;
        QString texto; // empty: the save passes
        // Not looked at when the text is empty; the passing cases carry mtError just to fill the
        // field.
        ui::MsgDlgType tipo;
    } casos[] = {
        {"1", nullptr, nullptr, nulo("DATA_EMISSAO"),
         u"É necessário informar a Data de Emissão da Nota! Por favor, verifique!"_s, ui::mtError},
        {"2", nullptr, nullptr, nulo("DATA_SAIDA"),
         u"É necessário informar a Data de Saída da Nota! Por favor, verifique!"_s, ui::mtError},
        {"3", nullptr, nullptr, nulo("TOTAL_PRODUTOS"),
         u"É necessário informar o Total dos Produtos! Por favor, verifique!"_s, ui::mtError},
        {"4", nullptr, nullptr, nulo("CODIGO_INDICE"), u"É necessário informar a Moeda! Por favor, verifique!"_s,
         ui::mtError},
        {"4 issued tomorrow", nullptr, nullptr, datas(1, 1), foraEmissao(1), ui::mtError},
        {"4 issued 31 days ago", nullptr, nullptr, datas(-31, -31), foraEmissao(-31), ui::mtError},
        {"4 issued 30 days ago, out 30 days later", nullptr, nullptr, datas(-30, 0), {}, ui::mtError},
        {"4 out before the issue", nullptr, nullptr, datas(0, -1), foraSaida(-1, 0), ui::mtError},
        {"4 out 31 days after the issue", nullptr, nullptr, datas(-5, 26), foraSaida(26, -5), ui::mtError},
        {"4 out far ahead", nullptr, nullptr, datas(0, int(hoje.daysTo(QDate(2999, 1, 1)))),
         foraSaida(int(hoje.daysTo(QDate(2999, 1, 1))), 0), ui::mtError},
        {"5 série 919", nullptr, nullptr, serie("919"), rural, ui::mtError},
        {"5 série 970", nullptr, nullptr, serie("970"), rural, ui::mtError},
        {"5 série 920", nullptr, nullptr, serie("920"), {}, ui::mtError},
        {"5 série 969", nullptr, nullptr, serie("969"), {}, ui::mtError},
        {"5 série vazia", nullptr, nullptr, serie(""), {}, ui::mtError},
        {"8 an unchanged inactive category passes",
         "UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET ATIVA = 0 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701",
         "UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET ATIVA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701", [] {}, {},
         ui::mtError},
        {"8 a category changed to an inactive one",
         "INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, OPERACAO, "
         "PERMITE_NOTA_AVULSA) VALUES (799, 'Venda Antiga', 0, 'V', 1)",
         "DELETE FROM TARVO_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 799",
         [this] { campo("SEQUENCIAL_CATEGORIA_PEDIDO")->AsInteger = 799; },
         u"Atenção! Esta categoria está desativada!"_s, ui::mtError},
        {"9", nullptr, nullptr, [&d] { d.pnlNotaReferenciada->SetVisible(true); },
         u"Nota Referencia deve ser informada."_s, ui::mtInformation},
        {"10 ECF", nullptr, nullptr, cupom(false, true),
         u"ATENÇÃO: É necessário informar o Equipamento ECF. Por favor verifique!"_s, ui::mtInformation},
        {"10 cupom", nullptr, nullptr, cupom(true, false),
         u"ATENÇÃO: É necessário informar o Número do Cupom Fiscal. Por favor verifique!"_s, ui::mtError},
        {"10 data", nullptr, nullptr, cupom(true, true),
         u"ATENÇÃO: É necessário informar a Data de Emissão do Cupom Fiscal. Por favor verifique!"_s,
         ui::mtInformation},
        {"11 the higher id on the latest date blocks",
         "INSERT INTO TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) "
         "SELECT 99002, 7001, TRUNC(SYSDATE), 'B' FROM DUAL UNION ALL SELECT 99001, 7001, TRUNC(SYSDATE), 'D' FROM DUAL "
         "UNION ALL SELECT 99003, 7001, TRUNC(SYSDATE) - 1, 'D' FROM DUAL",
         "DELETE FROM TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE ID_HISTORICO_BLOQUEIO > 99000", [] {},
         u"Não é possível realizar esta operação com um cliente bloqueado."_s, ui::mtError},
        {"11 the higher id releases",
         "INSERT INTO TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) "
         "SELECT 99001, 7001, TRUNC(SYSDATE), 'B' FROM DUAL UNION ALL SELECT 99002, 7001, TRUNC(SYSDATE), 'D' FROM DUAL",
         "DELETE FROM TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE ID_HISTORICO_BLOQUEIO > 99000", [] {}, {},
         ui::mtError},
        {"14", nullptr, nullptr, [this] { campo("NUMERO_PEDIDO")->AsString = u"999999"_s; }, u"Pedido inexistente!"_s,
         ui::mtError},
        {"16 written-off title", "UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = TRUNC(SYSDATE) WHERE "
                                 "SEQUENCIAL_TITULO_RECEBER = 7402",
         "UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 7402",
         [this] { campo("VALOR_TOTAL")->AsFloat = 2500; }, baixado, ui::mtError},
        {"16 typed instruction",
         "INSERT INTO TARVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
         "SEQUENCIAL_TITULO_RECEBER, ORIGEM) VALUES (99001, 1, 7401, 'M')",
         "DELETE FROM TARVO_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 99001",
         [this] { campo("VALOR_TOTAL")->AsFloat = 2500; },
         u"A Atualização do valor do Titulo não será permitida, pois existem instruções cadastras para este Título"_s,
         ui::mtError},
        {"17", "UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET PERMITE_NOTA_AVULSA = 0 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701",
         "UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET PERMITE_NOTA_AVULSA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701", [] {},
         u"Categoria informada não permite fazer nota avulsa."_s, ui::mtError},
        {"19 a category of another company",
         "UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701",
         "UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 0 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701", [] {},
         u"Categoria não encontrada ou não permitida para a Empresa da Nota!"_s, ui::mtError},
        {"20", nullptr, nullptr, [&d] { d.pnlEmbarque->SetVisible(true); },
         u"Categoria informada define que se trata de uma nota de Exportação, portanto é obrigatório informar o Porto "
         "Embarque da aba transportes! Por favor verifique!"_s,
         ui::mtError},
        {"21", "UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 7001",
         "UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 7001", [] {},
         u"Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "_s,
         ui::mtError},
        {"22",
         "INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
         "VALUES (99001, 'Transportes Parados', 7004)",
         "DELETE FROM TARVO_VEN.TRANSPORTADORA WHERE SEQUENCIAL_TRANSPORTADORA = 99001",
         [this] {
             // The case's first statement is already taken by the insert of the carrier, so its
             // entity is switched off here. The update at the end of the loop switches it on
             // again.
             db.exec(u"UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 7004"_s);
             campo("SEQUENCIAL_TRANSPORTADORA")->AsInteger = 99001;
         },
         u"Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "_s,
         ui::mtError},
    };
    // Both entities must start active, or the checks on an inactive client or carrier could stop
    // cases meant for another rule.
    db.exec(u"UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE IN (7001, 7004)"_s);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.antes)
            db.exec(QString::fromUtf8(c.antes));
        // The search comes after the case's rows are in place, so the note is edited against the
        // changed data.
        l.B_Localiza->Click();
        ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7001));
        q().Edit();
        c.ajuste();
        // Starts away from the body page, so that a switch made by a check can be noticed below.
        d.PageControl1->SetActivePage(d.TabSheetTransportador);
        // The dialogs add up over the cases, so what counts is the difference made by this save.
        const int vistos = dialogs.Count();
        bool passou = true;
        try {
            // A refused check ends in platform::Abort after its dialog. Another kind of exception
            // is not caught here and fails the test.
            q().Post();
        } catch (const platform::Abort&) {
            passou = false;
        }
        if (c.texto.isEmpty()) {
            EXPECT_TRUE(passou);
            EXPECT_EQ(dialogs.Count(), vistos) << dialogs.Texts().join(u" | "_s).toStdString();
        } else {
            EXPECT_FALSE(passou);
            // Exactly one dialog means that the save stopped at its first failing check. It is an
            // ASSERT because the next lines read the last record, which must belong to this save.
            ASSERT_EQ(dialogs.Count(), vistos + 1);
            EXPECT_EQ(dialogs.Records().last().text, c.texto);
            EXPECT_EQ(dialogs.Records().last().type, c.tipo);
            // The panels of the body page are shown with their messages.
            const bool doCorpo = c.caso[0] == '9' || (c.caso[0] == '1' && c.caso[1] == '0');
            // Compared both ways: cases 9 and 10 must switch to the body page, and the others must
            // not. For the case named 1 the second character read is the terminating zero, so the
            // test of two characters stays within the string.
            EXPECT_EQ(d.PageControl1->ActivePage() == d.TabSheetCorpo, doCorpo);
        }
        // A refused Post leaves the dataset in edit, which Cancel ends; a Post that passed leaves
        // the change pending, which CancelUpdates then throws away.
        if (q().State() != db::DataSetState::Browse)
            q().Cancel();
        q().CancelUpdates();
        d.vCategoria = 0;
        for (ui::Panel* p : {d.pnlNotaReferenciada, d.pnlCupomFiscal, d.pnlEmbarque})
            p->SetVisible(false);
        if (c.depois)
            db.exec(QString::fromUtf8(c.depois));
        db.exec(u"UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE IN (7001, 7004)"_s);
    }
    // The written-off title stopped the save before any title was touched.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s), 2);
}

TEST_F(NotaAvulsaGravacao, ANoteSavedAsPrintedByHandIsIssuedInTheSavesOneUnitOfWork)
{
    db.exec(u"UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 7001"_s);
    const auto situacao = [this](int nota) {
        return db.value(u"SELECT NVL(SITUACAO, '-') FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N"_s,
                        {{u"N"_s, nota}})
            .toString();
    };
    // Creates a note in the window that B_Novo opens and returns its key. With falha the save
    // breaks at its commit hook, after the changes were applied, and Grava must let the error out;
    // without it Grava must return normally. The key is returned in both cases, so that the two
    // can be compared.
    const auto novo = [&](bool falha) {
        int chave = 0;
        modal.On<TF_Nota_Avulsa_Detalhe>([&](TF_Nota_Avulsa_Detalhe& janela) {
            chave = campo("SEQUENCIAL_NOTA_SAIDA")->AsInteger();
            // The defaults of a new note, read before anything is typed over them.
            EXPECT_EQ(campo("ORIGEM")->AsString(), u"M"_s);
            EXPECT_EQ(campo("TIPO_FRETE")->AsString(), u"C"_s);
            EXPECT_EQ(campo("SITUACAO_NOTA")->AsString(), u"P"_s);
            EXPECT_EQ(campo("CODIGO_EMPRESA")->AsInteger(), 2);
            campo("SEQUENCIAL_CATEGORIA_PEDIDO")->AsInteger = 701;
            campo("CODIGO_CLIENTE")->AsInteger = 7001;
            campo("ESPECIE")->AsString = u"NFe"_s;
            campo("SERIE")->AsString = u"1"_s;
            // Number 90 marks the notes of this test: the count below uses it to see whether the
            // failed save left a row behind.
            campo("NOTA_SAIDA")->AsInteger = 90;
            ASSERT_TRUE(janela.chkNotaManual->Enabled());
            janela.chkNotaManual->click(); // "Nota Impressa Manualmente"
            EXPECT_EQ(campo("NOTA_MANUAL")->AsInteger(), 1);
            if (falha)
                janela.OnCommit = [](bool) { throw platform::DatabaseError(u"falha depois de aplicar"_s); };
            // The lambda is called on the spot and tells whether Grava threw a DatabaseError, so
            // one expectation serves both the failing and the normal run.
            EXPECT_EQ(falha, [&] {
                try {
                    janela.Grava();
                    return false;
                } catch (const platform::DatabaseError&) {
                    return true;
                }
            }());
            // The throwing hook is replaced before the window is left, so the failure does not
            // outlast the save it was meant for.
            janela.OnCommit = [](bool) {};
            janela.Cancela();
            if (q().State() != db::DataSetState::Browse)
                q().Cancel();
            janela.B_Sair->Click();
        });
        F_Nota_Avulsa->B_Novo->Click();
        EXPECT_EQ(modal.Pending(), 0);
        return chave;
    };
    // The failing run goes first: no row with number 90 afterwards proves the rollback, and the
    // second run can then use the same number. In the other order the saved note would spoil the
    // count of 0.
    const int falhou = novo(true);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE NOTA_SAIDA = 90"_s), 0);
    const int gravada = novo(false);
    // The key of the failed attempt is not handed out again.
    EXPECT_NE(falhou, gravada);
    EXPECT_EQ(situacao(gravada), u"I"_s);
}

TEST_F(NotaAvulsaGravacao, TheSaveKeepsTheStoredNumberAndSetsTheIssuePurposeByTheCategoryPanels)
{
    db.exec(u"UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 7001"_s);
    TF_Nota_Avulsa_Detalhe& d = *F_Nota_Avulsa_Detalhe;
    // An ICMS transfer gives purpose 3 whatever else is set; without it a visible reference panel
    // gives 2, and with neither the purpose is 1. What was typed does not count: in the first row
    // 2 becomes 1, in the third 2 becomes 3. The last row has both conditions on, and 3 wins over
    // 2.
    const struct
    {
        bool referenciada;
        int transferenciaIcms;
        const char* finalidade;
        const char* esperada;
    } casos[] = {
        {false, 0, "2", "1"}, {false, 1, "", "3"}, {false, 1, "2", "3"}, {true, 0, "", "2"}, {true, 1, "3", "3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.referenciada << " " << c.transferenciaIcms << " " << c.finalidade);
        lista().B_Localiza->Click();
        ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7001));
        q().Edit();
        d.pnlNotaReferenciada->SetVisible(c.referenciada);
        d.NFE_transferencia_icms = c.transferenciaIcms;
        // With the reference panel visible, a missing reference would stop the save before the
        // purpose could be compared.
        campo("ID_NOTA_FISCAL_REFERENCIA")->AsInteger = 7004;
        campo("FINALIDADE_EMISSAO")->AsString = QString::fromLatin1(c.finalidade);
        // A number typed over an existing note gives way to the stored one.
        campo("NOTA_SAIDA")->AsInteger = 55;
        q().Post();
        EXPECT_EQ(campo("FINALIDADE_EMISSAO")->AsString(), QString::fromLatin1(c.esperada));
        EXPECT_EQ(campo("NOTA_SAIDA")->AsInteger(), 1);
        q().CancelUpdates();
    }
    d.pnlNotaReferenciada->SetVisible(false);
    d.NFE_transferencia_icms = 0;
}

TEST_F(NotaAvulsaGravacao, ANewNoteLocksTheNoteTablesUntilTheSaveEndsWhateverNumbersIt)
{
    db.exec(u"UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 7001"_s);
    TF_Nota_Avulsa& l = lista();
    // A session is not refused by its own locks, so it takes a second connection to the same
    // database to see whether the tables are held.
    auto outra = database::OpenEmbedded(db.path(), false);
    // Gives the error text when the table is taken and an empty string when it is free. NOWAIT
    // makes the engine refuse at once; waiting would hang the test, as the lock is held by this
    // same thread's other session. The rollback gives back a lock just obtained, which would
    // otherwise block the session under test.
    const auto travaOutra = [&] {
        try {
            outra->Execute(u"LOCK TABLE TARVO_MAT.NOTA_ENTRADA IN EXCLUSIVE MODE NOWAIT"_s);
            outra->Rollback();
            return QString();
        } catch (const platform::DatabaseError& e) {
            return e.message();
        }
    };
    // A new note takes the lock in both environments, 1 and 2. Editing a stored note takes none:
    // it keeps the number it has.
    const struct
    {
        int ambiente;
        bool novo;
        bool travada;
    } casos[] = {{1, true, true}, {2, true, true}, {1, false, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ambiente << " " << c.novo);
        l.utiliza_nfe = 1;
        l.tipo_ambiente = c.ambiente;
        if (c.novo) {
            q().Insert();
            campo("SEQUENCIAL_CATEGORIA_PEDIDO")->AsInteger = 701;
            campo("CODIGO_CLIENTE")->AsInteger = 7001;
        } else {
            ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7001));
            q().Edit();
        }
        q().Post(); // the checks run; nothing is written before the apply
        // The transaction stays open after the Post of a new note, because the lock must last from
        // the choice of the number until the note is written; otherwise another session could take
        // that number in between.
        EXPECT_EQ(db.session().InTransaction(), c.travada);
        EXPECT_EQ(travaOutra().startsWith(u"ORA-00054"_s), c.travada);
        if (db.session().InTransaction())
            db.session().Rollback();
        EXPECT_EQ(travaOutra(), QString()); // released with the transaction
        q().CancelUpdates();
    }
}

// The notes of company 2 (outgoing, and entry of purchase or return) holding the number in that
// species and series.
int Detentores(TestDb& db, const QString& especie, const QString& serie, double numero)
{
    // Outgoing and entry notes are counted together because a number held in either table is
    // taken. The species is compared without regard to case, the series exactly. A result of 1
    // means a single holder, 2 or more a duplicate. Entries whose ORIGEM is neither F nor D are
    // left out, so the entries stored by the test below carry F.
    return db.value(u"SELECT (SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE CODIGO_EMPRESA = 2 AND "
                    "UPPER(ESPECIE) = UPPER(:E) AND SERIE = :S AND NOTA_SAIDA = :N) + (SELECT COUNT(*) FROM "
                    "TARVO_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 2 AND ORIGEM IN ('F', 'D') AND UPPER(ESPECIE) = "
                    "UPPER(:E) AND SERIE = :S AND NOTA_ENTRADA = :N) FROM DUAL"_s,
                    {{u"E"_s, especie}, {u"S"_s, serie}, {u"N"_s, numero}})
        .toInt();
}

TEST_F(NotaAvulsaGravacao, ANumberStoredMeanwhileByAnotherWorkstationMovesTheNewNoteOnInEveryNumberingMode)
{
    db.exec(u"UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 7001"_s);
    dialogs.AnswerWhenAsked(ui::mrNo, u"Dados alterados. Deseja gravar o registro?"_s);
    // The other workstation: its own connection to the same database file.
    auto outra = database::OpenEmbedded(db.path(), false);
    // Each case selects a numbering mode through the parameters, the system configuration and the
    // category, then lets the other workstation take the proposed number in an entry (E) or an
    // outgoing note (S). The outcome expected is the same for all of them: the new note moves on
    // by one and the user is told.
    const struct
    {
        const char* caso;
        int utilizaNfe, ambiente, controla;
        const char* calculo;
        int semValidade;
        const char* tabela; // where the other workstation stores its note
    } casos[] = {
        {"NF-e in production, an entry note", 1, 1, 0, nullptr, 0, "E"},
        {"NF-e in production, a manual note", 1, 1, 0, nullptr, 0, "S"},
        {"NF-e in homologation, an entry note", 1, 2, 0, nullptr, 0, "E"},
        {"controlled numbering, an entry note", 0, 2, 1, nullptr, 0, "E"},
        {"controlled numbering, a manual note", 0, 2, 1, nullptr, 0, "S"},
        {"free numbering, an entry note", 0, 2, 0, nullptr, 0, "E"},
        {"the note's key, an entry note", 0, 2, 0, "METODO_A", 0, "E"},
        {"without fiscal validity, a manual note", 0, 2, 0, nullptr, 1, "S"},
        {"without fiscal validity, an entry note", 0, 2, 0, nullptr, 1, "E"},
    };
    // Runs on over the cases, starting with 99001, since the other workstation's notes stay stored
    // and each needs a key of its own.
    int outraChave = 99000;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.exec(u"UPDATE TARVO_VEN.PARAMETROS SET SERIE = '1', ESPECIE = 'NFe', CONTROLA_NUMERACAO_NOTA = :C, "
                "UTILIZA_NFE = :N, IDENTIFICACAO_AMBIENTE_NFE = :A WHERE CODIGO_EMPRESA = 2"_s,
                {{u"C"_s, c.controla}, {u"N"_s, c.utilizaNfe}, {u"A"_s, c.ambiente}});
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :C"_s,
                {{u"C"_s, c.calculo ? QVariant(QString::fromLatin1(c.calculo)) : QVariant()}});
        // REC and X differ from the company's NFe and 1. Which pair applies is read back from the
        // note further down, so the numbers are checked within the species and series the note
        // really received.
        db.exec(u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET GERA_DOC_SEM_VALIDADE_FISCAL = :S, ESPECIE = 'REC', "
                "SERIE = 'X' WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"_s,
                {{u"S"_s, c.semValidade}});
        lista().FormShow(); // the NF-e settings read again
        // The list of messages is compared whole at the end of the case, so those of the previous
        // case have to go.
        dialogs.Clear();
        double proposto = 0;
        QVariant chave;
        QString especie;
        QString serie;
        modal.On<TF_Nota_Avulsa_Detalhe>([&](TF_Nota_Avulsa_Detalhe& janela) {
            // The key is kept because the note cannot be looked up by its number afterwards: the
            // save is expected to change it.
            chave = campo("SEQUENCIAL_NOTA_SAIDA")->Value();
            // The enter and exit handlers are called by hand around the change, since setting the
            // field directly does not take the focus through the category box.
            janela.DBEdit17Enter();
            campo("SEQUENCIAL_CATEGORIA_PEDIDO")->AsInteger = 701;
            janela.DBEdit17Exit();
            // The user goes on to the client: the category is not left again by the save.
            janela.edtCliente->SetFocus();
            campo("CODIGO_CLIENTE")->AsInteger = 7001;
            // Read before the save, which replaces it. Species and series are taken at the same
            // moment, so the other workstation's note collides on all three.
            proposto = campo("NOTA_SAIDA")->AsFloat;
            especie = campo("ESPECIE")->AsString();
            serie = campo("SERIE")->AsString();
            // The other workstation stores a note under that number first.
            const QString sql =
                QString::fromLatin1(c.tabela) == u"E"_s
                    ? u"INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
                      "ESPECIE, SERIE, ORIGEM) VALUES (:K, 2, :N, :E, :S, 'F')"_s
                    : u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ESPECIE, "
                      "SERIE, ORIGEM, DATA_EMISSAO) VALUES (:K, 2, :N, :E, :S, 'M', SYSDATE)"_s;
            db::Binds binds;
            binds.set(u"K"_s, ++outraChave);
            binds.set(u"N"_s, proposto);
            binds.set(u"E"_s, especie);
            binds.set(u"S"_s, serie);
            // The place of this insert is the point of the test: it falls between the proposal and
            // the save, so Grava has to look at the number again instead of relying on the one in
            // the field.
            outra->Execute(sql, binds);
            janela.Grava();
            janela.B_Sair->Click();
        });
        lista().B_Novo->Click();
        EXPECT_EQ(modal.Pending(), 0);
        // Stops the case if the window never ran or proposed nothing: with 0 left here the
        // comparisons below would mean nothing.
        ASSERT_GT(proposto, 0);
        const double gravado =
            db.value(u"SELECT NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :K"_s, {{u"K"_s, chave}})
                .toDouble();
        // If 10 was proposed, the other workstation's note holds 10 and this one must be stored as
        // 11.
        EXPECT_EQ(gravado, proposto + 1) << especie.toStdString() << " " << serie.toStdString();
        // Comparing the whole list means that the save speaks once, naming both numbers, and that
        // no other dialog appears.
        EXPECT_EQ(dialogs.Texts(),
                  QStringList{u"O número %1 proposto para a nota já foi usado por outra nota gravada nesse meio "
                              "tempo.\rA nota foi gravada com o número %2."_s.arg(proposto)
                                  .arg(proposto + 1)});
        // One holder for each number: the other workstation's note keeps the proposed one, and the
        // new note alone has the next.
        EXPECT_EQ(Detentores(db, especie, serie, proposto), 1);
        EXPECT_EQ(Detentores(db, especie, serie, gravado), 1);
        EXPECT_FALSE(db.session().InTransaction());
    }
}

TEST_F(NotaAvulsaGravacao, ANumberTypedOverAnotherNotesTakesTheNextFreeOneAndTheIndexRefusalNamesTheNumber)
{
    db.exec(u"UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 7001"_s);
    dialogs.AnswerWhenAsked(ui::mrNo, u"Dados alterados. Deseja gravar o registro?"_s);
    // A new note typed with the number of note 7002 is saved under the next free number.
    QVariant chave;
    // No second connection is needed here, as number 2 is already taken in the demo when it is
    // typed.
    modal.On<TF_Nota_Avulsa_Detalhe>([&](TF_Nota_Avulsa_Detalhe& janela) {
        chave = campo("SEQUENCIAL_NOTA_SAIDA")->Value();
        campo("SEQUENCIAL_CATEGORIA_PEDIDO")->AsInteger = 701;
        campo("CODIGO_CLIENTE")->AsInteger = 7001;
        campo("ESPECIE")->AsString = u"NFe"_s;
        campo("SERIE")->AsString = u"1"_s;
        campo("NOTA_SAIDA")->AsInteger = 2;
        janela.Grava();
        janela.B_Sair->Click();
    });
    lista().B_Novo->Click();
    // Worked out after the save, so the new note's own key is left out. If the highest other
    // number is 7, the note must have 8; counting the note itself would wrongly ask for 9.
    const int proximo = db.value(u"SELECT MAX(NOTA_SAIDA) FROM TARVO_MAT.NOTA_SAIDA WHERE CODIGO_EMPRESA = 2 AND "
                                 "ESPECIE = 'NFe' AND SERIE = '1' AND SEQUENCIAL_NOTA_SAIDA <> :K"_s,
                                 {{u"K"_s, chave}})
                            .toInt() +
                        1;
    EXPECT_EQ(db.value(u"SELECT NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :K"_s,
                       {{u"K"_s, chave}})
                  .toInt(),
              proximo);
    EXPECT_EQ(dialogs.Texts(), QStringList{u"O número 2 proposto para a nota já foi usado por outra nota gravada "
                                           "nesse meio tempo.\rA nota foi gravada com o número %1."_s.arg(proximo)});

    // An existing note moved by hand onto another's species and series meets the unique index,
    // whose refusal names the number instead of the engine's text; the note stays in edit.
    db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ESPECIE, SERIE, "
            "ORIGEM, DATA_EMISSAO) VALUES (99001, 2, 1, 'NFX', '9', 'M', SYSDATE)"_s);
    lista().B_Localiza->Click();
    QString erro;
    // Note 7001 keeps its number 1, and the new species and series bring it onto note 99001. The
    // species is typed in lower case against the stored NFX, so the refusal also shows that case
    // makes no difference to the index.
    abreDetalhe(7001, [&](TF_Nota_Avulsa_Detalhe& janela) {
        campo("ESPECIE")->AsString = u"nfx"_s;
        campo("SERIE")->AsString = u"9"_s;
        // The branch for DatabaseError singles out the engine's own error and puts a fixed text in
        // its place, which then fails the comparison below. The refusal wanted is the other kind,
        // with a message the user can read.
        try {
            janela.Grava();
        } catch (const platform::DatabaseError&) {
            erro = u"a database error"_s;
        } catch (const platform::Exception& e) {
            erro = e.message();
        }
        EXPECT_NE(q().State(), db::DataSetState::Browse);
        janela.Cancela();
        if (q().State() != db::DataSetState::Browse)
            q().Cancel();
    });
    EXPECT_EQ(erro, u"O número 1 da espécie nfx, série 9 já pertence a outra nota da empresa. A nota não foi gravada."_s);
    // The stored species is still the old one and no transaction is left open, so the refused save
    // changed nothing.
    EXPECT_EQ(db.value(u"SELECT ESPECIE FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s).toString(),
              u"NFe"_s);
    EXPECT_FALSE(db.session().InTransaction());
}

} // namespace
