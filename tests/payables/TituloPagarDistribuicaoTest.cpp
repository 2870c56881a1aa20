// The cost distribution of a payable title: the total against the title, who may change the rows,
// the head and object checks of a row in both charts, the minimum term, the entry invoice's hold,
// the rows an entry invoice regenerates inside the title's save, and a hand-made title's rows added
// through the dialog and checked by "Novo".
#include "TituloPagarFixture.h"

#include "PacoteComFalha.h"

#include "payables/RegrasCustoTituloPagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

namespace {

using Acao = std::function<void(TF_Titulo_Pagar_Detalhe&)>;

// Tests the cost distribution at three depths: rule functions called with plain values, rows
// posted straight into the detail window's query, and the window driven by its buttons. SetUp
// seeds the heads, accounts and cost objects that both charts use, and Titulo, Custo and
// TituloDeNota add the title, its rows or its invoice. Linha tries one row and tells whether it
// was refused; Abre runs a callback inside the open window. Linhas and Valor query the tables
// separately, which lets a test tell stored values from those still being edited.
class TituloPagarDistribuicao : public TituloPagarFixture
{
protected:
    void SetUp() override
    {
        TituloPagarFixture::SetUp();
        // Parents come before the rows that refer to them: groups before heads, heads and objects
        // before EMPENHO_CONTA, accounts before their object links. Account 5001 serves both
        // charts: classic head 101 points to it, and its own code 4101 is a unified head.
        const char* const linhas[] = {
            "INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, PERMITE_EXCLUIR_DISTRIB_FIN, "
            "ALTERAR_DISTRIBUICAO) VALUES (1, 'TARVO_APP', 1, 1)",
            "INSERT INTO TARVO_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'Despesas', 'D')",
            "INSERT INTO TARVO_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (2, 'Receitas', 'R')",
            // Classic heads 101 (expense) and 201 (revenue); unified heads are account codes.
            "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
            "ID_GRUPO_EMPENHO) SELECT 101, 'Fretes', 1, 1, 1 FROM DUAL UNION ALL SELECT 201, 'Vendas', 1, 1, 2 "
            "FROM DUAL UNION ALL SELECT 4101, 'Manutenção', 1, 1, 1 FROM DUAL UNION ALL SELECT 4102, "
            "'Taxas', 1, 1, 1 FROM DUAL UNION ALL SELECT 4103, 'Energia', 1, 1, 1 FROM DUAL",
            "INSERT INTO TARVO_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) SELECT 301, 'Abate', 1 "
            "FROM DUAL UNION ALL SELECT 302, 'Desossa', 1 FROM DUAL UNION ALL SELECT 303, 'Graxaria', 1 FROM DUAL",
            "INSERT INTO TARVO_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, ID_OBJETO_CUSTO, "
            "CODIGO_CONTA_CONTABIL) SELECT 101, 1, 301, 5001 FROM DUAL UNION ALL SELECT 101, 1, NULL, 5001 FROM "
            "DUAL UNION ALL SELECT 201, 1, 301, NULL FROM DUAL",
            // 4101: one object with a cost centre; 4102: no cost centre; 4103: two objects.
            "INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, "
            "POSSUI_CENTRO_CUSTO) SELECT 5001, 1, 4101, 'Manutenção de Equipamentos', NULL FROM DUAL UNION ALL "
            "SELECT 5002, 1, 4102, 'Taxas e Emolumentos', 0 FROM DUAL UNION ALL SELECT 5003, 1, 4103, "
            "'Energia Elétrica', 1 FROM DUAL",
            "INSERT INTO TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) "
            "SELECT 5001, 301 FROM DUAL UNION ALL SELECT 5003, 301 FROM DUAL UNION ALL SELECT 5003, 302 FROM DUAL",
        };
        // The texts contain accented letters, so they are read as UTF-8.
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
    }

    // Replaces the user's cost objects, so it can be called anew for each case. Objects 301 and
    // 302 are granted or withdrawn together; 303 is never granted and serves as the object outside
    // the user's reach.
    void Objetos(bool permitidos)
    {
        db.exec(QStringLiteral("DELETE FROM TARVO_GER.OBJETO_CUSTO_FUNCIONARIO"));
        if (permitidos)
            db.exec(QStringLiteral("INSERT INTO TARVO_GER.OBJETO_CUSTO_FUNCIONARIO (ID_OBJETO_CUSTO, "
                                   "ID_FUNCIONARIO) SELECT 301, 1 FROM DUAL UNION ALL SELECT 302, 1 FROM DUAL"));
    }

    // The title's cost rows as the detail window lists them, after the list opened the title.
    db::Query& Custos(int chave)
    {
        Lista().AbreNaChave(chave);
        // This is the window's own query, so the reference returned follows it: a later call for
        // another title changes what an earlier reference shows.
        db::Query& c = *F_Titulo_Pagar_Detalhe->Q_Custo_Titulo_Pagar;
        // Closed before the key changes, so that Open reads the rows of the new title.
        c.Close();
        c.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value = chave;
        c.Open();
        return c;
    }

    // A new row of head and object posted in that chart; true when refused.
    bool Linha(int chave, int empenho, const QVariant& objeto, int unificado)
    {
        db::Query& c = Custos(chave);
        // The chart is a setting of the row dialog's object, although the row is posted without
        // showing it: 0 is the classic chart and 1 the unified one. It must be in place before the
        // post that runs the checks.
        F_Titulo_Pagar_Detalhe_Custo->plano_contas_unificado = unificado;
        c.Insert();
        c.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value = empenho;
        c.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value = objeto;
        // Cleared just before the post, so a text read by the test afterwards comes from this row.
        dialogs.Clear();
        const bool recusado = Recusado(c);
        // A refused row is still being inserted and has to be dropped before the query is used
        // again. An accepted one stays stored, so a title reused over several cases gathers rows.
        if (recusado)
            c.Cancel();
        return recusado;
    }

    // Writes the row by SQL, past the window's checks and without a cost object. Linhas shows it
    // as "101:-:500", which makes it easy to tell from a row generated from the invoice, which has
    // object 301.
    void Custo(int chave, int empenho, double valor)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
                               "VALOR) VALUES (:K, :E, :V)"),
                {{QStringLiteral("K"), chave}, {QStringLiteral("E"), empenho}, {QStringLiteral("V"), valor}});
    }

    // The stored rows as "head:object:value", by head and value.
    static QString Linhas(int chave)
    {
        // Uses a query of its own, so the reading neither moves nor refreshes the window's rows.
        // Two rows of head 101 come out as "101:-:40 101:301:60", the smaller value first and a
        // dash for a missing object.
        db::Query q;
        q.DatabaseName = QStringLiteral("Data_Base");
        q.SQL = QStringLiteral("SELECT TO_CHAR(CODIGO_EMPENHO) || ':' || NVL(TO_CHAR(CODIGO_OBJETO_CUSTO), '-') || "
                               "':' || TO_CHAR(VALOR) FROM TARVO_FIN.CUSTO_TITULO_PAGAR "
                               "WHERE SEQUENCIAL_TITULO_PAGAR = :K ORDER BY CODIGO_EMPENHO, VALOR");
        q.ParamByName(QStringLiteral("K"))->Value = chave;
        q.Open();
        QStringList linhas;
        for (q.First(); !q.Eof(); q.Next())
            linhas << q.Fields(0)->AsString();
        return linhas.join(QLatin1Char(' '));
    }

    QString Valor(int chave) const
    {
        return db
            .value(QStringLiteral("SELECT TO_CHAR(VALOR) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                   {{QStringLiteral("K"), chave}})
            .toString();
    }

    // An entry invoice of head 101 and object 301 and its title `chave` of 500, issued 10 days ago;
    // the invoice's rows rule from `dias` ago.
    void TituloDeNota(int chave, int diasRegra, const char* origemNota = "M", int diasEntrada = 10)
    {
        // The starting day is a single setting shared by the invoices, so the last call decides it
        // for those already created. With diasRegra at 10, an invoice entered 10 days ago is
        // covered and one entered 11 days ago is not.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE) - :D"),
                {{QStringLiteral("D"), diasRegra}});
        // The invoice key is 700 plus the title key, so title 60 belongs to invoice 760.
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                               "CODIGO_FORNECEDOR, NOTA_ENTRADA, ORIGEM, DATA_EMISSAO, DATA_ENTRADA, CODIGO_EMPENHO, "
                               "CODIGO_OBJETO_CUSTO) VALUES (700 + :K, 1, 501, :K, :O, TRUNC(SYSDATE) - :E, "
                               "TRUNC(SYSDATE) - :E, 101, 301)"),
                {{QStringLiteral("K"), chave},
                 {QStringLiteral("O"), QString::fromLatin1(origemNota)},
                 {QStringLiteral("E"), diasEntrada}});
        Titulo(chave, QStringLiteral("M"), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 700 + chave}});
    }

    // The title open in the detail window in full edit, as the entry-invoice window opens it.
    void Abre(int chave, const Acao& acao)
    {
        TF_Titulo_Pagar& lista = Lista();
        lista.AbreNaChave(chave);
        // Leaves only this helper; the calling test goes on to its own checks.
        ASSERT_FALSE(lista.Q_TituloPagar->IsEmpty());
        // No answer to the save question is prepared here, so a callback that leaves with unsaved
        // changes must queue one itself.
        modal.On<TF_Titulo_Pagar_Detalhe>(acao);
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 1;
        F_Titulo_Pagar_Detalhe->AlteraRegistro(*lista.Q_TituloPagar);
        EXPECT_EQ(modal.Pending(), 0);
    }

    static db::Field* Campo(TF_Titulo_Pagar_Detalhe& d, const char* nome)
    {
        return d.MainTable->FieldByName(QLatin1String(nome));
    }
};

} // namespace

TEST(RegrasCustoTituloPagar, TotalIsComparedInCentsAsTheWindowShowsIt)
{
    const QString recusa99 = QStringLiteral("O total do rateio custo ( 99,99 ) não confere com o \r\n"
                                            "valor do título ( 100,00 ) !");
    // An empty recusa means the total is accepted. Both sides are taken to the cent: 99.999
    // becomes 100.00 and passes, while 99.99 is a cent short. The binary sum of 33.33, 33.33 and
    // 33.34 therefore need not be exactly 100.
    const struct
    {
        double valor;
        double soma;
        QString recusa;
    } casos[] = {
        {100.00, 33.33 + 33.33 + 33.34, QString()},
        {100.00, 99.999, QString()},
        {100.00, 99.99, recusa99},
        {1234567.5, 1234567.5, QString()},
        {1234567.5, 0, QStringLiteral("O total do rateio custo ( 0,00 ) não confere com o \r\n"
                                      "valor do título ( 1.234.567,50 ) !")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.soma);
        EXPECT_EQ(ConfereRateio(c.valor, c.soma), c.recusa);
    }
}

TEST(RegrasCustoTituloPagar, WhoMayChangeTheRows)
{
    // A null value stands for a user without an employee row, and is refused like a 0.
    const QVariant nenhum;
    // The general permission comes first, and without it the title's state does not matter. After
    // that, an approved or seen title is refused only if approval is in use, the title is not a
    // forecast (origin "P") and the user lacks the right to alter such titles.
    const struct
    {
        const char* caso;
        QVariant permite;
        QVariant altera;
        bool aprovacao;
        const char* situacao;
        const char* origem;
        QString recusa; // "" allowed; else the words after "Usuário não possui permissão para <ação>"
    } casos[] = {
        {"no employee row", nenhum, nenhum, false, "N", "D", QStringLiteral(" a Distribuição Financeira !")},
        {"not allowed", 0, 1, false, "N", "D", QStringLiteral(" a Distribuição Financeira !")},
        {"allowed, pending title", 1, 0, true, "N", "D", QString()},
        {"approved title, no approval in use", 1, 0, false, "A", "D", QString()},
        {"approved title", 1, 0, true, "A", "D",
         QStringLiteral(" a Distribuição Financeira de Títulos Aprovados ou Vistados !")},
        {"seen title", 1, 0, true, "V", "M",
         QStringLiteral(" a Distribuição Financeira de Títulos Aprovados ou Vistados !")},
        {"seen forecast", 1, 0, true, "V", "P", QString()},
        {"approved title, user may", 1, 1, true, "A", "D", QString()},
    };
    // Indexed by the action's number, so the order must match that of AcaoDistribuicao, which the
    // cast below relies on.
    const char* const palavras[] = {"adicionar", "alterar", "excluir"};
    for (const auto& c : casos)
        for (int acao = 0; acao < 3; ++acao) {
            SCOPED_TRACE(std::string(c.caso) + " / " + palavras[acao]);
            const QString esperado =
                c.recusa.isEmpty() ? QString()
                                   : QStringLiteral("Usuário não possui permissão para ") +
                                         QLatin1String(palavras[acao]) + c.recusa;
            EXPECT_EQ(RecusaDistribuicao(static_cast<AcaoDistribuicao>(acao), {c.permite, c.altera}, c.aprovacao,
                                         QLatin1String(c.situacao), QLatin1String(c.origem)),
                      esperado);
        }
}

TEST(RegrasCustoTituloPagar, MinimumTermOfAPaidTitleIsTheHeadsOnly)
{
    // The arguments are the company's days, whether the title is paid, and the head's days. With
    // nothing set for the head, an open title gets the company's 10.
    EXPECT_EQ(LimiteDiasVencimento(10, false, QVariant()), 10);
    EXPECT_EQ(LimiteDiasVencimento(10, true, QVariant()), 0);
    // The head's own term holds even for a paid title.
    EXPECT_EQ(LimiteDiasVencimento(10, true, 20), 20);
    // A head's 0 is a real setting that lifts the company's term, whereas -1 below counts as not
    // set and falls back to 10.
    EXPECT_EQ(LimiteDiasVencimento(10, false, 0), 0);
    EXPECT_EQ(LimiteDiasVencimento(10, false, -1), 10);
}

TEST_F(TituloPagarDistribuicao, TotalIsCheckedOnTheStoredRowsOnlyWhereTheSpeciesAsks)
{
    // Three rows of 33.33 make 99.99 and miss the title's 100 by a cent; the version with 33.34
    // matches. A title without rows fails too when the distribution is required, but a partial 10
    // passes when it is not.
    const struct
    {
        const char* caso;
        int obrigatorio;
        std::vector<double> linhas;
        bool recusa;
    } casos[] = {
        {"33.33 + 33.33 + 33.34", 1, {33.33, 33.33, 33.34}, false},
        {"99.99", 1, {33.33, 33.33, 33.33}, true},
        {"no rows", 1, {}, true},
        {"no obligation", 0, {10}, false},
    };
    // Each case gets a title of its own, starting at 11, so rows from one case do not add to the
    // total of the next.
    int chave = 10;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Sets the obligation on the title species without a filter, so it applies whichever
        // species the fixture's titles use.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.ESPECIE_TITULO SET OBRIGATORIO_RATEIO_CUSTO_PAGAR = :O"),
                {{QStringLiteral("O"), c.obrigatorio}});
        Titulo(++chave, QStringLiteral("D"), {{QStringLiteral("VALOR"), 100}});
        for (double v : c.linhas)
            Custo(chave, 101, v);
        Lista().AbreNaChave(chave);
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 1;
        dialogs.Clear();
        bool recusado = false;
        try {
            // Called directly, without opening the window: the check needs only the title selected
            // in the list and its stored rows.
            F_Titulo_Pagar_Detalhe->Verifica_Rateio();
        } catch (const platform::Abort&) {
            // A refusal arrives as Abort after the message has been shown, so the text is read
            // from the dialogs and not from the exception.
            recusado = true;
        }
        EXPECT_EQ(recusado, c.recusa);
        if (c.recusa) {
            EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("O total do rateio custo ( ")));
            EXPECT_EQ(dialogs.Records().last().type, ui::mtError);
        }
    }
}

TEST_F(TituloPagarDistribuicao, ClassicChartChecksHeadObjectAndGroupInOrder)
{
    Titulo(20, QStringLiteral("D"));
    // The order of the checks shows in which message comes first. Without granted objects the head
    // itself is refused; object 302 is granted but not linked to head 101, so the object is
    // refused; head 201 with 301 passes both and stops at its revenue group. METODO_C skips the
    // user check on the head, and the same ungranted 301 then fails at the object.
    const struct
    {
        const char* caso;
        bool permitidos; // the user's cost objects
        const char* calculo;
        int empenho;
        QVariant objeto;
        QString recusa;
        // Read only for refusals; the accepted cases carry a filler.
        ui::MsgDlgType tipo;
    } casos[] = {
        {"head and object of the user", true, "", 101, 301, QString(), ui::mtWarning},
        {"head without an object", true, "", 101, QVariant(), QString(), ui::mtWarning},
        {"no object of the user", false, "", 101, 301,
         QStringLiteral("Empenho Inexistente ou não permitido para o usuário!"), ui::mtWarning},
        {"object outside the head", true, "", 101, 302,
         QStringLiteral("Objeto Custo Inexistente ou não permitido para o usuário!"), ui::mtWarning},
        {"user scope skipped", false, "METODO_C", 101, 301,
         QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!"), ui::mtWarning},
        {"head of revenues", true, "", 201, 301,
         QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"),
         ui::mtError},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Objetos(c.permitidos);
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :C"),
                {{QStringLiteral("C"), QString::fromLatin1(c.calculo)}});
        // Zero selects the classic chart, where the head is looked up by its own code and its
        // links in EMPENHO_CONTA.
        EXPECT_EQ(Linha(20, c.empenho, c.objeto, 0), !c.recusa.isEmpty());
        if (!c.recusa.isEmpty()) {
            EXPECT_EQ(dialogs.LastText(), c.recusa);
            EXPECT_EQ(dialogs.Records().last().type, c.tipo);
        }
    }
}

TEST_F(TituloPagarDistribuicao, UnifiedChartTakesTheObjectFromTheHeadsAccount)
{
    Titulo(30, QStringLiteral("D"));
    // The head's account decides what happens to the object. 4101 has one linked object, so 301 is
    // set even over 303 and without a grant; 4102 has no cost centre, so a given 301 is cleared.
    // 4103 has two, 301 and 302, so the row must name one of them and the user must hold it. Head
    // 101 matches no account code and is refused.
    const struct
    {
        const char* caso;
        bool permitidos;
        int empenho;
        QVariant objeto;
        QVariant objetoGravado; // the row's object once posted
        QString recusa;
    } casos[] = {
        {"one linked object fills it", false, 4101, QVariant(), 301, QString()},
        {"one linked object replaces another", false, 4101, 303, 301, QString()},
        {"no cost centre clears it", false, 4102, 301, QVariant(), QString()},
        {"several: one of them", true, 4103, 302, 302, QString()},
        {"several require one", true, 4103, QVariant(), QVariant(),
         QStringLiteral("Conta Contábil não cadastrada ou não permitida para o objeto de custo!")},
        {"several: the user's scope counts", false, 4103, 302, QVariant(),
         QStringLiteral("Conta Contábil Inexistente ou não permitida para o usuário!")},
        {"several: another object", true, 4103, 303, QVariant(),
         QStringLiteral("Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a "
                        "conta, verifique no Plano de Contas Unificado, aba Objeto Custo!")},
        {"head without an account", true, 101, QVariant(), QVariant(),
         QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no "
                        "cadastro de Plano de Contas! ")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Objetos(c.permitidos);
        db::Query& custos = Custos(30);
        // Accepted rows remain on title 30 from case to case, so the count is compared with the
        // one just before.
        const int antes = custos.RecordCount();
        EXPECT_EQ(Linha(30, c.empenho, c.objeto, 1), !c.recusa.isEmpty());
        if (!c.recusa.isEmpty()) {
            EXPECT_EQ(dialogs.LastText(), c.recusa);
            // A refused row was cancelled, leaving no posted object to compare.
            continue;
        }
        custos.Last();
        EXPECT_EQ(custos.RecordCount(), antes + 1);
        // toInt turns null into 0, so this line cannot tell a missing object from object 0; the
        // next line compares the nulls.
        EXPECT_EQ(custos.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value().toInt(), c.objetoGravado.toInt());
        EXPECT_EQ(custos.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->IsNull(), c.objetoGravado.isNull());
    }
}

TEST_F(TituloPagarDistribuicao, MinimumTermFollowsPaymentHeadAndRelease)
{
    // The user's objects are granted so that the minimum term is the only thing left to refuse the
    // row.
    Objetos(true);
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, DIAS_MINIMO_VENCIMENTO) "
                           "VALUES (1, 1, 60)"));
    const struct
    {
        const char* caso;
        bool baixado;
        QVariant doEmpenho;
        bool liberado;
        // Also the number expected in the message, so it shows which of the two settings was
        // applied: 60 from the company or 45 from the head.
        int limite; // 0: accepted
    } casos[] = {
        {"open title: the company's 60", false, QVariant(), false, 60},
        {"written-off title ignores the company's", true, QVariant(), false, 0},
        {"written-off title obeys the head's 45", true, 45, false, 45},
        {"head's 0 lifts the company's", false, 0, false, 0},
        {"released due date", false, QVariant(), true, 0},
    };
    int chave = 40;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Removes the head's term of the previous case, which would otherwise take precedence over
        // the company's again.
        db.exec(QStringLiteral("DELETE FROM TARVO_FIN.PARAMETROS_EMPENHO"));
        if (!c.doEmpenho.isNull())
            db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PARAMETROS_EMPENHO (ID_PARAMETRO, CODIGO_EMPENHO, "
                                   "DIAS_MINIMO_VENCIMENTO) VALUES (1, 101, :D)"),
                    {{QStringLiteral("D"), c.doEmpenho}});
        QVariantMap mais;
        if (c.baixado)
            mais.insert(QStringLiteral("DATA_BAIXA"), QDateTime(QDate::currentDate(), QTime()));
        Titulo(++chave, QStringLiteral("D"), mais);
        // The release is recorded by supplier, title number, user and due date. The number is
        // built from the key, so it concerns this case's title and not the earlier ones.
        if (c.liberado)
            db.exec(QStringLiteral("INSERT INTO TARVO_FIN.LIBERACAO_VENCIMENTO_PAGAR (CODIGO_EMPRESA, "
                                   "CODIGO_FORNECEDOR, NUMERO_TITULO, USUARIO_LIBERADO, DATA_VENCIMENTO) "
                                   "VALUES (1, 501, 'T-' || :K, 'TARVO_APP', TRUNC(SYSDATE) + 30)"),
                    {{QStringLiteral("K"), chave}});
        // The fixture's titles run 40 days from issue to due date.
        EXPECT_EQ(Linha(chave, 101, 301, 0), c.limite != 0);
        // Forty days fall short of both 60 and 45, so those cases are refused; a limit of 0 lets
        // the same forty days through.
        if (c.limite) {
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(c.limite));
            EXPECT_EQ(dialogs.Records().last().type, ui::mtInformation);
        }
    }
}

TEST_F(TituloPagarDistribuicao, EntryInvoiceHoldsItsTitlesRowsFromTheConfiguredDayOn)
{
    Objetos(true);
    const QString texto = MensagemCustoPresoNotaEntrada();
    // Entered on the day itself: held. Entered the day before, or a non-"M" invoice: free.
    TituloDeNota(60, 10);
    // Entered 11 days ago, one day before the rule starts, so the title's rows stay free.
    TituloDeNota(61, 10, "M", 11);
    TituloDeNota(62, 10, "E");
    // These rows are written by SQL because posting one for title 60 through the window is what
    // the rule refuses.
    for (int chave : {60, 61, 62})
        Custo(chave, 101, 500);
    EXPECT_TRUE(Linha(60, 101, 301, 0));
    EXPECT_EQ(dialogs.LastText(), texto);
    EXPECT_EQ(dialogs.Records().last().type, ui::mtError);
    EXPECT_FALSE(Linha(61, 101, 301, 0));
    EXPECT_FALSE(Linha(62, 101, 301, 0));

    // The value, note and history of a held row may change; its head or object may not, nor may it go.
    db::Query& c = Custos(60);
    // The refused insert was cancelled, so the query shows only the row written by Custo, with
    // head 101 and no object.
    c.Edit();
    c.FieldByName(QStringLiteral("VALOR"))->Value = 450;
    c.FieldByName(QStringLiteral("OBSERVACAO"))->Value = QStringLiteral("Ajuste de centavos");
    EXPECT_FALSE(Recusado(c));
    c.Edit();
    // 301 is the invoice's own object, yet even filling it in counts as a change of object and is
    // refused.
    c.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value = 301;
    dialogs.Clear();
    EXPECT_TRUE(Recusado(c));
    EXPECT_EQ(dialogs.LastText(), texto);
    // Leaves the edit first, so that the deletion is tried on an unchanged row.
    c.Cancel();
    dialogs.Clear();
    // Delete is refused by an exception as well, so the row is still there and nothing needs
    // undoing.
    EXPECT_THROW(c.Delete(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), texto);
}

TEST_F(TituloPagarDistribuicao, EntryInvoiceTitleRegeneratesItsRowsInTheSaveThatChangesItsValue)
{
    // The rule starts 30 days ago and the invoice entered 10 days ago, so the title falls under
    // it.
    TituloDeNota(70, 30);
    // Stored without an object on purpose: finding 301 after the save proves that the row was
    // rebuilt from the invoice and not merely given a new value.
    Custo(70, 101, 500);
    Abre(70, [&](TF_Titulo_Pagar_Detalhe& d) {
        Campo(d, "VALOR")->Value = 620;
        // Leaving the value and looking at the page write nothing ahead of the save.
        d.DBEdit7Exit();
        d.PageControl1->SetActivePage(d.TabSheet2);
        // Read from the table while the window already holds 620: both the title and its row must
        // still be at 500.
        EXPECT_EQ(Valor(70), QStringLiteral("500"));
        EXPECT_EQ(Linhas(70), QStringLiteral("101:-:500"));
        d.B_Grava->Click();
    });
    EXPECT_EQ(Valor(70), QStringLiteral("620"));
    // One row with the invoice's head and object carries the whole new value; the old row without
    // an object is gone.
    EXPECT_EQ(Linhas(70), QStringLiteral("101:301:620"));
}

TEST_F(TituloPagarDistribuicao, DiscardedValueLeavesTheStoredTitleAndRowsAsTheyWere)
{
    TituloDeNota(71, 30);
    Custo(71, 101, 500);
    Abre(71, [&](TF_Titulo_Pagar_Detalhe& d) {
        // The 999 exists only in the window's edited row until something saves it.
        Campo(d, "VALOR")->Value = 999;
        d.DBEdit7Exit();
        d.PageControl1->SetActivePage(d.TabSheet2);
        // Queued before B_Sair, which asks the question because the title has been changed.
        dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        d.B_Sair->Click();
    });
    EXPECT_EQ(Valor(71), QStringLiteral("500"));
    // The dash is still there, so visiting the distribution page did not regenerate the rows
    // either.
    EXPECT_EQ(Linhas(71), QStringLiteral("101:-:500"));
}

TEST_F(TituloPagarDistribuicao, FailingRegenerationLeavesNothingAndTheWindowInEdit)
{
    TituloDeNota(72, 30);
    Custo(72, 101, 500);
    // Makes the regeneration procedure fail until Restaura is called, so the error strikes inside
    // the save and not before it.
    PacoteComFalha pacote(QStringLiteral("TARVO_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR"));
    Abre(72, [&](TF_Titulo_Pagar_Detalhe& d) {
        Campo(d, "VALOR")->Value = 650;
        EXPECT_THROW(d.B_Grava->Click(), platform::DatabaseError);
        // Title and rows are back at 500 together: the value is not kept when its rows could not
        // be rebuilt.
        EXPECT_EQ(Valor(72), QStringLiteral("500"));
        EXPECT_EQ(Linhas(72), QStringLiteral("101:-:500"));
        // The window stays in edit with the typed 650, so the user can try again without entering
        // it a second time.
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
        EXPECT_EQ(Campo(d, "VALOR")->AsFloat(), 650);
        pacote.Restaura();
        // With the procedure restored, the same click now saves the value that was kept and
        // rebuilds the row.
        d.B_Grava->Click();
    });
    EXPECT_EQ(Valor(72), QStringLiteral("650"));
    EXPECT_EQ(Linhas(72), QStringLiteral("101:301:650"));
}

TEST_F(TituloPagarDistribuicao, HandMadeTitlesRowsAreAddedThroughTheDialogAndCheckedByNovo)
{
    Objetos(true);
    // The distribution becomes obligatory, without which the partial total of 60 would be let
    // through.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.ESPECIE_TITULO SET OBRIGATORIO_RATEIO_CUSTO_PAGAR = 1"));
    Titulo(80, QStringLiteral("D"), {{QStringLiteral("VALOR"), 100}});
    const QString recusa = QStringLiteral("O total do rateio custo ( 60,00 ) não confere com o \r\n"
                                          "valor do título ( 100,00 ) !");
    Abre(80, [&](TF_Titulo_Pagar_Detalhe& d) {
        // A row proposes what is left to distribute: the whole value, then the rest.
        auto adiciona = [&](double proposta, double valor, const QVariant& objeto) {
            // Queued before b_adiciona is clicked, since the dialog runs within that click. The
            // proposed value is checked before being overwritten, first 100 and then 40.
            modal.On<TF_Titulo_Pagar_Detalhe_Custo>([=](TF_Titulo_Pagar_Detalhe_Custo& c) {
                db::Query& linha = *c.MainTable;
                EXPECT_EQ(linha.State(), db::DataSetState::Insert);
                EXPECT_EQ(linha.FieldByName(QStringLiteral("VALOR"))->AsFloat(), proposta);
                linha.FieldByName(QStringLiteral("VALOR"))->Value = valor;
                linha.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value = 101;
                linha.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value = objeto;
                c.B_Grava->Click();
            });
            d.b_adiciona->Click();
        };
        Campo(d, "OBSERVACAO")->Value = QStringLiteral("Manutenção da câmara fria.");
        adiciona(100, 60, 301);
        EXPECT_EQ(Linhas(80), QStringLiteral("101:301:60"));
        // 100 of the title less the 60 just stored leaves 40 to distribute.
        EXPECT_EQ(d.LabelADistribuir->Caption(), QStringLiteral("40,00"));

        // "Novo" saves and checks the stored rows; the mismatch rolls its save back.
        Campo(d, "OBSERVACAO")->Value = QStringLiteral("Troca de compressor.");
        // The messages of the earlier steps are dropped so that the text checked next comes from
        // "Novo".
        dialogs.Clear();
        EXPECT_THROW(d.B_Novo->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), recusa);
        EXPECT_EQ(dialogs.Records().last().type, ui::mtError);
        // The refused save leaves the title in edit, with the new note in the window but not in
        // the table.
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
        EXPECT_NE(db.value(QStringLiteral("SELECT OBSERVACAO FROM TARVO_FIN.TITULO_PAGAR WHERE "
                                          "SEQUENCIAL_TITULO_PAGAR = 80"))
                      .toString(),
                  QStringLiteral("Troca de compressor."));

        // The remaining 40 completes the 100. It has no object, which the classic chart allows for
        // head 101.
        adiciona(40, 40, QVariant());
        EXPECT_EQ(Linhas(80), QStringLiteral("101:-:40 101:301:60"));
        d.B_Novo->Click();
        // The totals now agree, so "Novo" saves the title and goes on to an empty one.
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Insert);
        // Drops the new title, so that leaving the window does not involve an unsaved row.
        d.MainTable->Cancel();
        d.B_Sair->Click();
    });
    // The note was not typed again after the refusal, so the second "Novo" saved what the window
    // had kept.
    EXPECT_EQ(db.value(QStringLiteral("SELECT OBSERVACAO FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 80"))
                  .toString(),
              QStringLiteral("Troca de compressor."));
}

TEST_F(TituloPagarDistribuicao, UserWithoutTheRightAddsNothing)
{
    // Only this right is withdrawn; the employee keeps ALTERAR_DISTRIBUICAO at 1, which does not
    // help without it.
    db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 0"));
    Titulo(90, QStringLiteral("D"));
    Custo(90, 101, 500);
    Abre(90, [&](TF_Titulo_Pagar_Detalhe& d) {
        const char* const acoes[] = {"adicionar", "alterar", "excluir"};
        // Same order as acoes, so each button is matched with the verb in its refusal.
        ui::SpeedButton* botoes[] = {d.b_adiciona, d.b_modifica, d.b_exclui};
        for (int i = 0; i < 3; ++i) {
            dialogs.Clear();
            // The click is stopped by Abort before a row dialog opens, so no callback is queued
            // for one.
            EXPECT_THROW(botoes[i]->Click(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Usuário não possui permissão para ") +
                                              QLatin1String(acoes[i]) + QStringLiteral(" a Distribuição Financeira !"));
            EXPECT_EQ(dialogs.Records().last().type, ui::mtInformation);
        }
        d.B_Sair->Click();
    });
    EXPECT_EQ(Linhas(90), QStringLiteral("101:-:500"));
}

TEST_F(TituloPagarDistribuicao, TableSpreadsWhatIsLeftInOneUnitOfWork)
{
    // The unified chart is switched on in the configuration here, since the window itself writes
    // the rows and Linha is not used.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET PLANO_CONTAS_UNIFICADO = 1"));
    db.exec(QStringLiteral("INSERT INTO TARVO_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (7, 'Indústria')"));
    // The two percentages add up to 100 and name objects 301 and 302, both linked to the account
    // of head 4103.
    db.exec(QStringLiteral("INSERT INTO TARVO_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, "
                           "CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) SELECT 1, 7, 4103, 301, 33.3333 FROM DUAL "
                           "UNION ALL SELECT 2, 7, 4103, 302, 66.6667 FROM DUAL"));
    Titulo(95, QStringLiteral("D"), {{QStringLiteral("VALOR"), 100}});
    Abre(95, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.Edit2->SetText(QStringLiteral("7"));
        // Leaving the field looks up the table by its number; its description fills the label and
        // later appears in the question.
        d.Edit2Exit();
        EXPECT_EQ(d.LabelTabelaRateio->Caption(), QStringLiteral("Indústria"));
        // Must be queued before SpeedButton5 is clicked, which asks before writing the rows.
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela Indústria?"));
        d.SpeedButton5->Click();
        EXPECT_EQ(d.Q_Custo_Titulo_Pagar->RecordCount(), 2);
        d.B_Sair->Click();
    });
    // 33.3333% of 100 rounds to 33.33 and 66.6667% to 66.67, so the rounded rows still add up to
    // the title's 100.00.
    EXPECT_EQ(Linhas(95), QStringLiteral("4103:301:33,33 4103:302:66,67"));
}
