// The trip page of the manager against the fake document server: the trip list of key 14, the trip
// CT-e of a shipping list found while its grid scrolls, the page change onto the trip, the MDF-e
// tab that follows the trip row, the observations of a trip CT-e and the undo of CT-e billing.
#include "FakeManagerEDoc.h"
#include "MarcaLinha.h"
#include "ModalDriver.h"
#include "PacoteComFalha.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocObservacao.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Packages.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString kCnpjMatriz = QStringLiteral("12.345.678/0001-95");
const QString kCnpjTransportes = QStringLiteral("98.765.432/0001-10");
const QString kConfirma = QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?");
const QString kConcluido = QStringLiteral("Processamento Concluído!");

// The result is 44 digits: a 26-digit prefix, n in 8 digits, a 1, then n again in 9 digits. For n
// = 7 the tail is 00000007, 1, 000000007. Each id gets its own key, but the last digit is not a
// computed check digit. rightJustified pads without cutting, so an n of more than 8 digits would
// lengthen the key.
QString chaveCTe(int n)
{
    return QStringLiteral("50240312345678000195570010") +
           QString::number(n).rightJustified(8, QLatin1Char('0')) + QLatin1Char('1') +
           QString::number(n).rightJustified(9, QLatin1Char('0'));
}

// Records each call of a procedure (its arguments joined) and runs it.
class Gravador
{
public:
    // The routine has to be registered already, because the result of find is dereferenced. It is
    // copied before addProcedure replaces it under the same name and modes, so the wrapper can
    // still reach the real one. The wrapper captures this, which ties it to the life of the
    // recorder.
    explicit Gravador(const QString& nome) : m_nome(nome)
    {
        auto& registro = db::sqlite::PackageRegistry::global();
        m_original = *registro.find(nome);
        registro.addProcedure(
            nome, m_original.modes,
            [this, procedimento = m_original.procedure](db::sqlite::Engine& e, QVector<QVariant>& args) {
                // toLongLong turns a null argument into 0, so a recorded 0 may stand for either a
                // null or a zero. Trip 7 with CT-e 1 is recorded as "7,1".
                QStringList valores;
                for (const QVariant& v : args)
                    valores << QString::number(v.toLongLong());
                // The call is noted before it runs, so one that throws is recorded too.
                chamadas << valores.join(QLatin1Char(','));
                procedimento(e, args);
            });
    }
    ~Gravador()
    {
        // Puts the real procedure back. The registry is global, so without this a later test would
        // call a wrapper whose recorder is gone.
        db::sqlite::PackageRegistry::global().addProcedure(m_nome, m_original.modes, m_original.procedure);
    }

    // One entry for each call, in call order.
    QStringList chamadas;

private:
    QString m_nome;
    db::sqlite::Routine m_original;
};

// Each test gets a fresh database, scripted dialogs, modal driver, fake document server and
// manager window. The helpers build trips, order lines, CT-e and titles as plain rows, and key 14
// of the IN-clause table tells the window which trips or shipping lists to read. A test seeds its
// rows, fills key 14, opens the list and presses the window's own buttons. It then compares the
// dialogs shown, the requests received and the text of estado().
class ViagemGerenciador : public ::testing::Test
{
protected:
    ViagemGerenciador()
    {
        // Company 1 bills the shipping lists; company 2, the carrier, issues the trips' CT-e.
        for (const auto& [empresa, cnpj] : {std::pair{1, kCnpjMatriz}, std::pair{2, kCnpjTransportes}}) {
            // The window is a member, so it already exists when this body inserts the companies
            // and their server parameters.
            db.exec(QStringLiteral(
                        "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                        "VALUES (:E, 'Empresa', :C, 'MS', 'Campo Grande')"),
                    {{QStringLiteral("E"), empresa}, {QStringLiteral("C"), cnpj}});
            // Both companies point at the same fake server and port, so only the CNPJ in the
            // request cookie shows which one a call was made for.
            db.exec(
                QStringLiteral(
                    "INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                    "EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) VALUES (:E, '127.0.0.1', :P, 'G1', "
                    "'edoc', 'segredo', '|')"),
                {{QStringLiteral("E"), empresa}, {QStringLiteral("P"), servidor.port()}});
            // The emitters become entities 901 and 902. Each shares its CNPJ with the company of
            // the same number, and it is that CNPJ which ties a trip's emitter to the company of
            // its CT-e.
            db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (:E, "
                                   "'Emitente', :C)"),
                    {{QStringLiteral("E"), 900 + empresa}, {QStringLiteral("C"), cnpj}});
        }
        // Category 1 is the ordinary one. Category 2 has the manual-document flag, which the trip
        // list uses to leave a row unchecked at first.
        for (const char* valores : {"1, 'Própria', 0", "2, 'Manual', 1"})
            db.exec(QStringLiteral(
                        "INSERT INTO TARVO_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL) "
                        "VALUES (") +
                    QString::fromUtf8(valores) + QLatin1Char(')'));
        // A standing reply to the status request, which a page change sends. Its environment text
        // is what the shipping-list test later looks for in lblAmbiente.
        servidor.defineResposta(
            QStringLiteral("cte/status"),
            QStringLiteral("AMBIENTE=Homologação|\r\nMODOATUAL=Normal|\r\nNORMAL=107 |Serviço em "
                           "Operação|\r\n[Estatística]|"));
        // Starts each test with an empty key 14, so the lists read just what the test itself
        // inserts.
        LimpaClausulaIn(14);
    }

    // A trip of the carrier (emitter 902 unless told).
    void criaViagem(int viagem, int emitente = 902)
    {
        db.exec(
            QStringLiteral("INSERT INTO TARVO_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_EMITENTE) VALUES (:V, :E)"),
            {{QStringLiteral("V"), viagem}, {QStringLiteral("E"), emitente}});
    }

    // An order line of the trip; cte: the CT-e it names directly (0: none); nota: the outgoing note.
    void criaLinha(int linha, int viagem, int cte = 0, int nota = 0)
    {
        // A 0 for the CT-e or the note is stored as NULL, so the line has no such link instead of
        // one to a row 0.
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, "
                    "SEQUENCIAL_NOTA_SAIDA) VALUES (:L, :V, :C, :N)"),
                {{QStringLiteral("L"), linha},
                 {QStringLiteral("V"), viagem},
                 {QStringLiteral("C"), cte ? QVariant(cte) : QVariant()},
                 {QStringLiteral("N"), nota ? QVariant(nota) : QVariant()}});
    }

    // A CT-e of the carrier; linha: the order line it is the CT-e of (0: none).
    void criaCTe(int id, const char* situacao = "D", int linha = 0, int fechado = 1, int categoria = 1,
                 int empresa = 2)
    {
        // The document number is 100 + id, so CT-e 1 appears in the list as 101. The service total
        // is NULL, which the list shows as 0,00. A CT-e belongs to a trip either through linha
        // here or through a line that names it in criaLinha, and passing both lets a test set the
        // two links against each other.
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_CTE, SERIE, ESPECIE, "
                    "SITUACAO, FECHADO, ID_CATEGORIA_CTE, CHAVE_ACESSO, TIPO_CTE, VALOR_CARGA, "
                    "VALOR_TOTAL_PRESTACAO, ID_CTE_VIAGEM_PEDIDO, DESTINATARIO_RAZAO_SOCIAL) "
                    "VALUES (:ID, :EMP, :N, '1', 'CTe', :S, :F, :C, :K, 0, 1234.5, NULL, :L, 'Cliente')"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("EMP"), empresa},
                 {QStringLiteral("N"), 100 + id},
                 {QStringLiteral("S"), QString::fromLatin1(situacao)},
                 {QStringLiteral("F"), fechado},
                 {QStringLiteral("C"), categoria},
                 {QStringLiteral("K"), chaveCTe(id)},
                 {QStringLiteral("L"), linha ? QVariant(linha) : QVariant()}});
    }

    // Trip 7 of the carrier: CT-e 1 and 2 of its lines (2 by the direct link), both in typing.
    void viagemDeDois()
    {
        criaViagem(7);
        criaLinha(71, 7);
        criaLinha(72, 7, 2);
        criaCTe(1, "D", 71);
        criaCTe(2, "D");
        InsereClausulaIn(14, 7);
    }

    // The trip page shown on its list of key 14 (as gerenciarViagem leaves it) with these CT-e checked.
    void abreViagem(const std::vector<int>& marcados)
    {
        janela.TabSheetCTe->SetTabVisible(false);
        janela.TabSheetViagem->SetTabVisible(true);
        janela.PageControl1->SetActivePage(janela.TabSheetViagem);
        // Closing first forces a new read, so changes made directly in the tables since the last
        // opening are seen.
        janela.Q_Viagem->Close();
        janela.Q_Viagem->Open();
        for (janela.Q_Viagem->First(); !janela.Q_Viagem->Eof(); janela.Q_Viagem->Next()) {
            const int id = janela.Q_Viagem->FieldByName(QStringLiteral("ID_CTE"))->AsInteger();
            // SEL is written on every row, not just on the wanted ones, because the list opens
            // with some rows already checked. The order of marcados has no effect, and the cursor
            // is left past the last row.
            janela.Q_Viagem->Edit();
            janela.Q_Viagem->FieldByName(QStringLiteral("SEL"))->AsInteger =
                std::find(marcados.begin(), marcados.end(), id) != marcados.end() ? 1 : 0;
            janela.Q_Viagem->Post();
        }
    }

    QStringList linhasViagem()
    {
        QStringList linhas;
        db::Query& q = *janela.Q_Viagem;
        // An empty endorsement leaves two spaces in a row, as in "101 1 Em Digitação  1.234,50
        // 0,00". The walk leaves the cursor at the end, so a caller that wants a row must move to
        // it again.
        for (q.First(); !q.Eof(); q.Next())
            linhas << QStringLiteral("%1 %2 %3 %4 %5 %6")
                          .arg(q.FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString(),
                               q.FieldByName(QStringLiteral("SEL"))->AsString(),
                               q.FieldByName(QStringLiteral("SITUACAO"))->AsString(),
                               q.FieldByName(QStringLiteral("NUMERO_AVERBACAO"))->AsString() +
                                   q.FieldByName(QStringLiteral("SITUACAO_AVERBACAO"))->AsString(),
                               q.FieldByName(QStringLiteral("VALOR_TOTAL_CARGA"))->DisplayText(),
                               q.FieldByName(QStringLiteral("VALOR_PRESTACAO_SERVICO_TOTAL"))->DisplayText());
        return linhas;
    }

    void permiteFaturar(QVariant permite = 1)
    {
        // USER is the database's own name for the connected user, so the row belongs to whoever
        // runs the test. Without it the undo is refused for lack of permission.
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, CTE_PERMITIR_FATURAR) "
                    "VALUES (1, USER, :P)"),
                {{QStringLiteral("P"), permite}});
    }

    // A receivable title of the CT-e, written off on that day when given.
    void tituloDoCTe(int titulo, int cte, const QString& baixa = {})
    {
        // With no date given, :B is null, TO_DATE of null is null and the title stays open. Title
        // 31 is numbered "CT-31", the text that the refusal message quotes.
        db.exec(
            QStringLiteral("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
                           "NUMERO_TITULO, DATA_BAIXA) VALUES (:T, 2, :N, TO_DATE(:B, 'dd/mm/yyyy'))"),
            {{QStringLiteral("T"), titulo},
             {QStringLiteral("N"), QStringLiteral("CT-%1").arg(titulo)},
             {QStringLiteral("B"), baixa.isEmpty() ? QVariant() : QVariant(baixa)}});
        // The link row reuses the title's number as its own id, so a number can be used again only
        // after both rows are gone.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_TITULO_RECEBER (ID_CTE_TITULO_RECEBER, ID_CTE, "
                               "SEQUENCIAL_TITULO_RECEBER) VALUES (:T, :C, :T)"),
                {{QStringLiteral("T"), titulo}, {QStringLiteral("C"), cte}});
    }

    // Each CT-e's closing flag and titles, and the titles left.
    QString estado() const
    {
        // A CT-e reads as id:closed/titles. "1:0/0 2:1/1 titulos=1" means that CT-e 1 is open
        // without titles and CT-e 2 is closed with one. The last part counts the title table
        // itself, so a title that lost its link but was not deleted still shows.
        QStringList partes;
        db::Query q;
        q.SQL =
            QStringLiteral("SELECT C.ID_CTE, C.FECHADO, (SELECT COUNT(*) FROM TARVO_FIS.CTE_TITULO_RECEBER T "
                           "WHERE T.ID_CTE = C.ID_CTE) AS TITULOS FROM TARVO_FIS.CTE C ORDER BY C.ID_CTE");
        q.Open();
        for (; !q.Eof(); q.Next())
            partes << QStringLiteral("%1:%2/%3")
                          .arg(q.Fields(0)->AsString(), q.Fields(1)->AsString(), q.Fields(2)->AsString());
        partes << QStringLiteral("titulos=") +
                      db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER")).toString();
        return partes.join(QLatin1Char(' '));
    }

    QString ultimoCookie() const
    {
        // Gives an empty string when no request has arrived, so a comparison fails with a message
        // instead of reading back() of an empty list.
        const auto pedidos = servidor.pedidos();
        return pedidos.empty() ? QString() : QString::fromUtf8(pedidos.back().cookie);
    }

    // Members are built in this order and destroyed in reverse: the database and the fakes exist
    // before the window, and the window goes first.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

// Each CT-e here stands for one rule of the list. Of the seven, 1, 2, 6 and 9 are expected; 3 is
// open, 4 was issued by company 1 and 5 belongs to trip 8.
TEST_F(ViagemGerenciador, TheTripListHoldsTheClosedCTeOfTheTripsEmitter)
{
    criaViagem(7);
    criaViagem(8);
    for (int linha : {71, 73, 74, 76})
        criaLinha(linha, 7);
    criaLinha(72, 7, 2); // the direct link of CT-e 2
    criaLinha(75, 7, 5); // CT-e 5 is also named directly ...
    criaLinha(80, 8);    // ... but is the CT-e of a line of trip 8, outside the key
    criaLinha(77, 7, 6);
    criaCTe(1, "D", 71);
    criaCTe(2, "A");
    criaCTe(3, "D", 73, 0);       // open: not listed
    criaCTe(4, "D", 74, 1, 1, 1); // another emitter's CNPJ: not listed
    criaCTe(5, "D", 80);
    criaCTe(6, "P", 0, 1, 2); // typed by hand: listed unchecked
    criaCTe(9, "P", 76);
    // CT-e 9 alone gets a service total, so its row shows 850,00 where the others show 0,00 for
    // NULL.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET VALOR_TOTAL_PRESTACAO = 850 WHERE ID_CTE = 9"));
    // The lowest endorsement of responsibility 4 counts.
    for (const char* valores :
         {"1, 2, 1, 'X1', 'A'", "3, 2, 4, '998877', 'A'", "4, 2, 4, '111', 'C'", "5, 9, 4, '55', 'P'"})
        db.exec(
            QStringLiteral("INSERT INTO TARVO_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, RESPONSAVEL, AVERBACAO, "
                           "SITUACAO_AVERBACAO) VALUES (") +
            QLatin1String(valores) + QLatin1Char(')'));
    InsereClausulaIn(14, 7);
    janela.Q_Viagem->Open();
    // CT-e 2 shows 998877Aut from endorsement 3: row 1 has a lower id but responsibility 1, and
    // row 4 comes later. Rows in typing or processing open checked, here 101 and 109, while the
    // authorised 102 and the manual 106 open unchecked.
    EXPECT_EQ(linhasViagem(),
              (QStringList{"101 1 Em Digitação  1.234,50 0,00", "102 0 Autorizada 998877Aut 1.234,50 0,00",
                           "106 0 Em Processamento  1.234,50 0,00",
                           "109 1 Em Processamento 55Proc 1.234,50 850,00"}));
    // linhasViagem left the cursor past the end, so it has to return to the first row before
    // fields are read.
    janela.Q_Viagem->First();
    EXPECT_EQ(janela.Q_Viagem->FieldByName(QStringLiteral("CNPJ"))->AsString(), kCnpjTransportes);
    EXPECT_EQ(janela.Q_Viagem->FieldByName(QStringLiteral("ID_CTE_VIAGEM"))->AsInteger(), 7);
    // 57 is the fiscal document model of the CT-e.
    EXPECT_EQ(janela.Q_Viagem->FieldByName(QStringLiteral("MODELO_DOCUMENTO_FISCAL"))->AsString(),
              QStringLiteral("57"));
}

TEST_F(ViagemGerenciador, ATripOfOpenCTeOnlyWarnsAndDoesNotOpen)
{
    criaViagem(7);
    criaLinha(71, 7);
    // The last argument leaves the CT-e open, so the list of trip 7 comes out empty although the
    // trip has a line and a CT-e.
    criaCTe(1, "D", 71, 0);
    InsereClausulaIn(14, 7);
    janela.gerenciarViagem();
    EXPECT_TRUE(modal.Shown().isEmpty());
    EXPECT_EQ(dialogs.Texts(), QStringList{"Nenhum documento eletrônico a ser gerenciado"});
    // The tabs and the DACTE caption are already set for the trip page when the warning appears,
    // even though the window is never shown.
    EXPECT_TRUE(janela.TabSheetViagem->TabVisible());
    EXPECT_FALSE(janela.TabSheetCTe->TabVisible());
    EXPECT_EQ(janela.LblDanfeDacte->Caption(), QStringLiteral("DACTE"));
    EXPECT_TRUE(servidor.pedidos().empty());
    // Key 14 is emptied on this path as well, so the refused trip is not left in the next list.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 14")).toInt(), 0);
}

TEST_F(ViagemGerenciador, TheTripOpensOnTheFirstRowsServerWithItsManifestTab)
{
    viagemDeDois();
    // A manifest linked to trip 7, which is what makes the MDF-e tab visible in the checks below.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, NUMERO_MDFE, SITUACAO_MDFE, "
                           "SITUACAO_FECHAMENTO, ID_CTE_VIAGEM) VALUES (1, 2, 301, 'D', 'F', 7)"));
    // The checks sit inside a handler, so they would be skipped unnoticed if the window never
    // opened. The flag turns that case into a failure.
    bool abriu = false;
    // Runs while gerenciarViagem is showing the window modally. Its Close at the end is what lets
    // that call return.
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        abriu = true;
        EXPECT_EQ(e.PageControl1->ActivePage(), e.TabSheetViagem);
        EXPECT_EQ(e.Q_Viagem->RecordCount(), 2);
        EXPECT_TRUE(e.TabSheetMDFe->TabVisible());
        EXPECT_FALSE(e.TabSheetRomaneio->TabVisible());
        EXPECT_FALSE(e.btnComprovantes->isVisibleTo(&e));
        EXPECT_TRUE(e.btnDocumentos->isVisibleTo(&e));
        EXPECT_TRUE(e.Panel4->isVisibleTo(&e));
        EXPECT_EQ(e.Manager->Pagina, PaginaEDoc::Viagem);
        EXPECT_EQ(e.comboModo->count(), 4) << "the CT-e modes";
        e.Close();
    });
    janela.gerenciarViagem();
    EXPECT_TRUE(abriu);
    ASSERT_FALSE(servidor.pedidos().empty());
    EXPECT_EQ(servidor.pedidos().front().caminho, QStringLiteral("cte/modo"))
        << "the certificate of the CT-e";
    // The first request must carry the CNPJ of company 2, which issued the CT-e of the first row,
    // and not that of company 1.
    EXPECT_TRUE(servidor.pedidos().front().cookie.contains(("cnpj=" + kCnpjTransportes).toUtf8()))
        << servidor.pedidos().front().cookie.toStdString();
    // The rows of key 14 serve only to open the list and are gone once the window has closed.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 14")).toInt(), 0);
}

TEST_F(ViagemGerenciador, TheManifestTabFollowsTheTripRow)
{
    viagemDeDois();
    criaViagem(8);
    criaLinha(81, 8);
    criaCTe(3, "D", 81);
    // Key 14 now holds trips 7 and 8, so the list has CT-e 1 and 2 of trip 7 followed by CT-e 3 of
    // trip 8.
    InsereClausulaIn(14, 8);
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, NUMERO_MDFE, SITUACAO_MDFE, "
                           "SITUACAO_FECHAMENTO, ID_CTE_VIAGEM) VALUES (1, 2, 301, 'D', 'F', 8)"));
    // Hidden beforehand, so that a visible MDF-e tab can only come from the move to another row.
    janela.TabSheetRomaneio->SetTabVisible(false);
    janela.TabSheetMDFe->SetTabVisible(false);
    janela.Q_Viagem->Open();
    EXPECT_FALSE(janela.TabSheetMDFe->TabVisible()) << "trip 7 has no manifest";
    // The last row is CT-e 3 of trip 8, the only trip with a manifest. The move alone must show
    // the tab and load its MDF-e.
    janela.Q_Viagem->Last();
    EXPECT_TRUE(janela.TabSheetMDFe->TabVisible());
    EXPECT_EQ(janela.Q_MDFe->FieldByName(QStringLiteral("ID_MDFE"))->AsInteger(), 1);
}

TEST_F(ViagemGerenciador, AShippingListsTripIsLookedUpOnceAsItsRowsScroll)
{
    // Shipping list 40: three notes, no trip; list 50: one note, carried by trip 7's CT-e 1.
    for (int nota = 1; nota <= 4; ++nota) {
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, CODIGO_EMPRESA) "
                               "VALUES (:N, 'A', 1)"),
                {{QStringLiteral("N"), nota}});
        // Notes 1 to 3 fall in shipping list 40 and note 4 in list 50, so the grid crosses from
        // one list to the other between its third and fourth rows.
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SERIE, ESPECIE, "
                    "SEQUENCIAL_ROMANEIO, ID_NOTA_FISCAL, CODIGO_EMPRESA) VALUES (:N, :N, '1', 'NFe', :R, "
                    ":N, 1)"),
                {{QStringLiteral("N"), nota}, {QStringLiteral("R"), nota < 4 ? 40 : 50}});
    }
    criaViagem(7);
    criaLinha(71, 7, 0, 4);
    criaCTe(1, "D", 71, 0); // open: the shipping list's trip shows it all the same
    // On this page key 14 holds shipping-list numbers, not trips.
    for (int romaneio : {40, 50})
        InsereClausulaIn(14, romaneio);
    int consultas = 0;
    // Counts how often the lookup query is opened, which tells a lookup for each list apart from
    // one for each row.
    janela.Q_VerificaFat_NFe_CTe->BeforeOpen = [&](db::Query&) { ++consultas; };
    janela.TabSheetViagem->SetTabVisible(false);
    janela.TabSheetRomaneio->SetTabVisible(true);
    janela.PageControl1->SetActivePage(janela.TabSheetRomaneio);

    // Opening and the two moves stay on the three rows of list 40, so the list number does not
    // change and no lookup runs.
    janela.Q_Romaneio->Open();
    janela.Q_Romaneio->Next();
    janela.Q_Romaneio->Next();
    EXPECT_EQ(consultas, 0) << "the first list is looked up by the entry point";
    EXPECT_FALSE(janela.TabSheetViagem->TabVisible());
    // The fourth row is the first of list 50, and this change of list triggers one lookup. It
    // finds trip 7, shows the tab and loads the trip's CT-e.
    janela.Q_Romaneio->Next();
    EXPECT_EQ(consultas, 1);
    EXPECT_TRUE(janela.TabSheetViagem->TabVisible());
    EXPECT_EQ(janela.v_id_viagem_romaneio, 7);
    EXPECT_EQ(janela.v_sequencial_romaneio_viagem, 50);
    ASSERT_EQ(janela.Q_Viagem->RecordCount(), 1);
    EXPECT_EQ(janela.Q_Viagem->FieldByName(QStringLiteral("ID_CTE"))->AsInteger(), 1);
    // Back on list 40 the number has changed again, so a second lookup runs. It finds no trip, and
    // the values found for list 50 are kept.
    janela.Q_Romaneio->First();
    EXPECT_EQ(consultas, 2);
    EXPECT_EQ(janela.v_sequencial_romaneio_viagem, 50) << "the last list with a trip stays";

    // Entering the trip page after the shipping-list page: the trip's CT-e under "DACTE" on its
    // issuer's server.
    janela.PageControl1Change();
    EXPECT_EQ(janela.LblDanfeDacte->Caption(), QStringLiteral("DANFE"));
    // The handler is called by hand after the active page is set, in that order, because it works
    // on the page that is active at the time.
    janela.PageControl1->SetActivePage(janela.TabSheetViagem);
    janela.PageControl1Change();
    EXPECT_EQ(janela.LblDanfeDacte->Caption(), QStringLiteral("DACTE"));
    EXPECT_EQ(janela.LblDanfeDacte->x(), 273);
    EXPECT_EQ(janela.btnImprime->x(), 274);
    EXPECT_EQ(janela.Q_Viagem->RecordCount(), 1);
    EXPECT_FALSE(janela.btnComprovantes->isVisibleTo(&janela));
    EXPECT_FALSE(janela.btnTermoCompromisso->isVisibleTo(&janela));
    EXPECT_EQ(janela.comboModo->count(), 4);
    ASSERT_FALSE(servidor.pedidos().empty());
    EXPECT_EQ(servidor.pedidos().back().caminho, QStringLiteral("cte/status"));
    // The shipping list is billed by company 1, but on the trip page the status request must go
    // out with the carrier's CNPJ.
    EXPECT_TRUE(ultimoCookie().contains(QStringLiteral("cnpj=") + kCnpjTransportes))
        << ultimoCookie().toStdString();
    EXPECT_TRUE(janela.lblAmbiente->Caption().contains(QStringLiteral("Homologação")))
        << janela.lblAmbiente->Caption().toStdString();
}

TEST_F(ViagemGerenciador, DeadSlowAndGarbageServersLeaveTheTripPageUsableWithTheFailureInRed)
{
    // The variable has to be set before the window is created. The fixture's own janela already
    // exists and would not pick it up, hence the second window. Unsetting it straight away keeps
    // the short time-out from later windows.
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    TF_eDoc lenta; // its client reads the time-out when created
    qunsetenv("TARVO_HTTP_TIMEOUT");
    viagemDeDois();
    FakeHttpServer::Reply demorada;
    // The 2000 ms delay outlasts the time-out set above, so the client gives up before the reply
    // comes.
    demorada.delayMs = 2000;
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x16\x03\x01 garbage that is not HTTP\r\n\r\n";
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
    } casos[] = {
        {"closed port",
         [&] {
             db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                     {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
         }},
        {"garbage", [&] { servidor.falhaProxima(lixo); }},
        // Last: the one-connection fake is still waiting out this reply afterwards.
        {"time-out", [&] { servidor.falhaProxima(demorada); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Puts the good port back before each case, since the closed-port case overwrites it.
        // prepara must come afterwards or its change would be lost.
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                {{QStringLiteral("P"), servidor.port()}});
        c.prepara();
        // Empties the log so that the text and colour checked below come from this case and not
        // from the one before.
        lenta.RichProgresso->clear();
        lenta.TabSheetViagem->SetTabVisible(true);
        lenta.PageControl1->SetActivePage(lenta.TabSheetViagem);
        lenta.Q_Viagem->Close();
        lenta.Q_Viagem->Open();
        // The failure has to be handled inside the page change and must not escape from it as an
        // exception.
        EXPECT_NO_THROW(lenta.PageControl1Change());
        const QString log = lenta.RichProgresso->toPlainText();
        EXPECT_FALSE(log.trimmed().isEmpty());
        // Looks at the first piece of text in the last paragraph of the log, so the newest message
        // has to be the red one.
        EXPECT_EQ(
            lenta.RichProgresso->document()->lastBlock().begin().fragment().charFormat().foreground().color(),
            QColor(Qt::red))
            << log.toStdString();
        EXPECT_EQ(lenta.LblDanfeDacte->Caption(), QStringLiteral("DACTE"));
        EXPECT_EQ(lenta.Q_Viagem->RecordCount(), 2) << "the list stays";
        EXPECT_TRUE(lenta.btnEnvia->isEnabled());
    }
    // In all three cases the failure goes to the log alone, without a message box to dismiss.
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ViagemGerenciador, TheSelectionButtonsWalkTheTripList)
{
    viagemDeDois();
    criaLinha(73, 7);
    criaCTe(3, "A", 73);
    abreViagem({1});
    // Joins the SEL values in list order, one digit for each row: "100" means that only the first
    // CT-e is checked.
    const auto marcados = [&] {
        QString sel;
        for (janela.Q_Viagem->First(); !janela.Q_Viagem->Eof(); janela.Q_Viagem->Next())
            sel += janela.Q_Viagem->FieldByName(QStringLiteral("SEL"))->AsString();
        return sel;
    };
    // From "100" the inversion gives "011". CT-e 3 is authorised and still gets checked, so these
    // buttons do not look at the situation; the actions check it later.
    janela.btnInverterSelecao->Click();
    EXPECT_EQ(marcados(), QStringLiteral("011"));
    janela.btnDesmarcarTodos->Click();
    EXPECT_EQ(marcados(), QStringLiteral("000"));
    janela.btnSelecionarTodos->Click();
    EXPECT_EQ(marcados(), QStringLiteral("111"));
}

TEST_F(ViagemGerenciador, ObservationsAreOnlyForCTeInTypingAndShowTheFirstOnes)
{
    viagemDeDois();
    criaLinha(73, 7);
    criaCTe(3, "A", 73);
    // Gives each CT-e a text of its own, such as "obs 2", so the form's content shows which CT-e
    // it came from.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET OBSERVACOES_GERAIS = 'obs ' || ID_CTE"));
    // The second case mixes CT-e 1 in typing with the authorised CT-e 3: one unsuitable row is
    // enough to refuse the whole selection.
    const struct
    {
        std::vector<int> marcados;
        QString aviso;
    } recusas[] = {
        {{}, QStringLiteral("Selecione um conhecimento para prosseguir!")},
        {{1, 3},
         QStringLiteral(
             "Somente é permitido alterar observações de conhecimento de transporte em digitaçao!")}};
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.aviso.toStdString());
        dialogs.Clear();
        abreViagem(r.marcados);
        EXPECT_THROW(janela.btnObservacoesViagem->Click(), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{r.aviso});
    }

    dialogs.Clear();
    // The order given here does not matter. CT-e 1 comes first in the list, so its "obs 1" is the
    // text expected.
    abreViagem({2, 1});
    QString mostrada;
    modal.On<TF_eDocObservacao>([&](TF_eDocObservacao& o) {
        mostrada = o.DBMemoObservacao->Text();
        o.Close();
    });
    janela.btnObservacoesViagem->Click();
    EXPECT_EQ(mostrada, QStringLiteral("obs 1"));
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(ViagemGerenciador, TheUndoIsRefusedWithoutTheRightAndWhenTheUserSaysNo)
{
    viagemDeDois();
    tituloDoCTe(31, 1);
    const QString antes = estado();
    abreViagem({1, 2});
    // Stays in place through all the refusals below, so that its empty call list proves none of
    // them reached the package.
    Gravador gravador(QStringLiteral("TARVO_FIS.PKG_CTE.DESFATURAR_CTE"));

    // No employee row exists yet, so the permission check stops the undo before the confirmation
    // is asked.
    EXPECT_THROW(janela.btnDesfazerManifestacao->Click(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("O seu Usuário não tem Permissão para Manifestar um CTe "
                                         "(Cadastro de Funcionário aba \"Permissões\" sub-aba \"CTe\". "
                                         "Por Favor Verifique!")});
    permiteFaturar();
    dialogs.Clear();
    // Now the permission is there and the question is reached. Answering no ends in the same Abort
    // as a refusal.
    dialogs.Answer(ui::mrNo, kConfirma);
    EXPECT_THROW(janela.btnDesfazerManifestacao->Click(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{kConfirma});

    // A selection that is not in typing, then none.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 2"));
    const std::pair<std::vector<int>, QString> recusas[] = {
        {{1, 2}, QStringLiteral("Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!")},
        {{}, QStringLiteral("Selecione um CTe para prosseguir!")}};
    for (const auto& [marcados, aviso] : recusas) {
        dialogs.Clear();
        // Reopening the list is what brings in the new situation of CT-e 2. The expected dialogs
        // hold only the warning, so these refusals come before the confirmation.
        abreViagem(marcados);
        EXPECT_THROW(janela.btnDesfazerManifestacao->Click(), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{aviso});
    }
    EXPECT_TRUE(gravador.chamadas.isEmpty());
    EXPECT_EQ(estado(), antes);
}

TEST_F(ViagemGerenciador, TheUndoTakesEachCheckedCTeOutOfItsTripsBilling)
{
    viagemDeDois();
    criaViagem(8);
    criaLinha(81, 8);
    criaCTe(3, "D", 81);
    // Both trips are in the list, so the undo has to take the trip from each row and cannot use
    // one trip for the whole selection.
    InsereClausulaIn(14, 8);
    tituloDoCTe(31, 1);
    tituloDoCTe(32, 3);
    permiteFaturar();
    // CT-e 2 stays unchecked and serves as the control: it must remain closed and in the list.
    abreViagem({1, 3});
    Gravador gravador(QStringLiteral("TARVO_FIS.PKG_CTE.DESFATURAR_CTE"));
    dialogs.Answer(ui::mrYes, kConfirma);
    janela.btnDesfazerManifestacao->Click();
    EXPECT_EQ(dialogs.Texts(), (QStringList{kConfirma, kConcluido}));
    EXPECT_EQ(gravador.chamadas, (QStringList{"7,1", "8,3"})) << "each CT-e with its own trip";
    // CT-e 1 and 3 are open and their titles 31 and 32 are deleted, not just unlinked, since the
    // total is 0.
    EXPECT_EQ(estado(), QStringLiteral("1:0/0 2:1/0 3:0/0 titulos=0"));
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_TRUE(janela.btnEnvia->Enabled());
    // Reopened, they leave the list of closed CT-e.
    EXPECT_EQ(janela.Q_Viagem->RecordCount(), 1);
}

TEST_F(ViagemGerenciador, AFailureOnTheSecondOfThreeLeavesTheFirstUndoneAndTheThirdUntouched)
{
    viagemDeDois();
    criaLinha(73, 7);
    criaCTe(3, "D", 73);
    for (int cte : {1, 2, 3})
        tituloDoCTe(30 + cte, cte);
    permiteFaturar();
    abreViagem({1, 2, 3});
    // With 1, the first call goes through and the second fails, as the state checked below shows.
    PacoteComFalha falha(QStringLiteral("TARVO_FIS.PKG_CTE.DESFATURAR_CTE"), 1);
    dialogs.Answer(ui::mrYes, kConfirma);
    // Written as try and catch instead of EXPECT_THROW because the text of the message is checked
    // too.
    try {
        janela.btnDesfazerManifestacao->Click();
        ADD_FAILURE() << "the failure was not raised";
    } catch (const platform::Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("falha simulada"))) << e.message().toStdString();
    }
    // Each CT-e is undone in a transaction of its own: the first stays undone, the second keeps
    // its title and the third is never tried. Of the three titles, two remain.
    EXPECT_EQ(estado(), QStringLiteral("1:0/0 2:1/1 3:1/1 titulos=2"));
    // Only the question was shown. The completion message must not appear after a failure.
    EXPECT_EQ(dialogs.Texts(), QStringList{kConfirma});
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_TRUE(janela.btnEnvia->Enabled());
    // The list read again with the selection checked: the one undone left it.
    QStringList marcados;
    for (janela.Q_Viagem->First(); !janela.Q_Viagem->Eof(); janela.Q_Viagem->Next())
        marcados << janela.Q_Viagem->FieldByName(QStringLiteral("ID_CTE"))->AsString() +
                        janela.Q_Viagem->FieldByName(QStringLiteral("SEL"))->AsString();
    // Each entry is the CT-e id followed by SEL, so "21" is CT-e 2, still checked. The user can
    // try the remaining ones again without selecting them anew.
    EXPECT_EQ(marcados, (QStringList{"21", "31"}));
}

TEST_F(ViagemGerenciador, AWrittenOffTitleRefusesItsCTeWithTheTitleAndDate)
{
    viagemDeDois();
    // Uses the day, month, year order that tituloDoCTe hands to TO_DATE, and the same text is
    // looked for in the message.
    const QString baixa = QDate::currentDate().addDays(-3).toString(QStringLiteral("dd/MM/yyyy"));
    tituloDoCTe(31, 1, baixa);
    // A second title, still open. One written-off title is enough to refuse the CT-e, and this one
    // must survive as well.
    tituloDoCTe(32, 1);
    permiteFaturar();
    abreViagem({1});
    const QString antes = estado();
    dialogs.Answer(ui::mrYes, kConfirma);
    try {
        janela.btnDesfazerManifestacao->Click();
        ADD_FAILURE() << "the undo went through";
    } catch (const platform::Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("O título a receber CT-31 foi baixado em ") + baixa))
            << e.message().toStdString();
    }
    EXPECT_EQ(estado(), antes);

    // Each statement of the package failing in turn leaves the CT-e and its titles as they were.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = NULL"));
    const QString aberto = estado();
    auto* engine = db.session().engine();
    const qint64 inicio = engine->statementsRun();
    // A successful run, called directly without dialogs, to learn how many statements one undo
    // takes. That number sets the range of the loop below.
    janela.desfazerFaturamentoCTe(7, 1);
    const qint64 comandos = engine->statementsRun() - inicio;
    // The counted run opened the CT-e and deleted both titles, so they are built again. The
    // ASSERT_EQ below makes sure the loop starts from the same state.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET FECHADO = 1 WHERE ID_CTE = 1"));
    tituloDoCTe(31, 1);
    tituloDoCTe(32, 1);
    ASSERT_EQ(estado(), aberto);
    // Keeps the loop from passing without testing anything, should the count come out as zero or
    // too small.
    ASSERT_GT(comandos, 4);
    for (qint64 n = 1; n <= comandos; ++n) {
        SCOPED_TRACE(n);
        // Makes the nth statement fail, so over the loop every point of the undo is interrupted
        // once.
        engine->failStatement(n);
        EXPECT_ANY_THROW(janela.desfazerFaturamentoCTe(7, 1));
        // Switched off before estado() runs, because its own queries go through the same engine.
        // An unchanged state also means the next round starts where this one did.
        engine->failStatement(0);
        EXPECT_EQ(estado(), aberto);
        EXPECT_FALSE(db.database().InTransaction());
    }
}

TEST_F(ViagemGerenciador, OnAShippingListTheUndoReachesTheTripCTeNotTheNotes)
{
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, CODIGO_EMPRESA) VALUES (1, 'D', 1)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SERIE, ESPECIE, "
        "SEQUENCIAL_ROMANEIO, ID_NOTA_FISCAL, CODIGO_EMPRESA) VALUES (1, 1, '1', 'NFe', 50, 1, 1)"));
    criaViagem(7);
    criaLinha(71, 7, 0, 1);
    criaCTe(5, "D", 71);
    tituloDoCTe(35, 5);
    InsereClausulaIn(14, 50);
    permiteFaturar();
    janela.TabSheetCTe->SetTabVisible(false);
    janela.TabSheetRomaneio->SetTabVisible(true);
    janela.PageControl1->SetActivePage(janela.TabSheetRomaneio);
    janela.Q_Romaneio->Open();
    // Opening the grid on its first list does not look up a trip, so the test makes the call that
    // the entry point would make.
    janela.verificaFaturamentoRomaneio(50);
    janela.PageControl1->SetActivePage(janela.TabSheetViagem);
    MarcaSomente(*janela.Q_Viagem, "ID_CTE", 5);
    // Both procedures are watched, since the point is which of the two the button chooses when the
    // window was opened on a shipping list.
    Gravador romaneio(QStringLiteral("TARVO_FIS.PKG_CTE.DESFATURAR_CTE_ROMANEIO"));
    Gravador viagem(QStringLiteral("TARVO_FIS.PKG_CTE.DESFATURAR_CTE"));
    dialogs.Answer(ui::mrYes, kConfirma);
    janela.btnDesfazerManifestacao->Click();
    // The second value is the CT-e. The first is recorded as 0, which the recorder also writes for
    // a null.
    EXPECT_EQ(romaneio.chamadas, QStringList{"0,5"});
    EXPECT_TRUE(viagem.chamadas.isEmpty());
    EXPECT_EQ(estado(), QStringLiteral("5:0/0 titulos=0"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA")).toInt(), 1)
        << "the note stays";
    EXPECT_EQ(dialogs.Texts(), (QStringList{kConfirma, kConcluido}));
}

} // namespace
