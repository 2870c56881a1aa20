// The agronomic prescriptions of the invoiced notes on the demo's agricultural-supplies list 13501:
// note 21 (13521, printed) sells a herbicide in boxes and a fungicide by the litre, both for
// soybean; the agronomist 13571 has one open ART (1220260417), 13572 none.
#include "Golden.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/ClausulaIn.h"
#include "framework/TF_PesquisaGlobal.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "outgoing_invoices/invoiced_notes/TF_Receituarios.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

#include <QItemSelectionModel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kSemNota = u"ATENÇÃO: É necessário selecionar a(s) nota(s) !"_s;
const QString kSemReceita = u"ATENÇÃO: É necessário selecionar o(s) receituario(s) !"_s;

void Seleciona(ui::DbGrid& grid, const QList<int>& linhas)
{
    grid.selectionModel()->clearSelection();
    for (int linha : linhas)
        grid.selectionModel()->select(grid.model()->index(linha, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

class Receituario : public ::testing::Test
{
protected:
    Receituario()
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET DATA_EMISSAO = TO_DATE('18/12/2026', 'DD/MM/YYYY') "
                "WHERE SEQUENCIAL_NOTA_SAIDA = 13521"_s);
        ui::CreateForm(F_Nota_Faturada);
        F_Nota_Faturada->Romaneio.sequencial_romaneio = 13501;
        F_Nota_Faturada->Romaneio.codigo_empresa = 135;
        F_Nota_Faturada->RDReceituario->Transliterate = false;
        F_Nota_Faturada->RDReceituario->OnSetup = [this](print::TextPrinter&, print::PrintSetup&) {
            ++setups;
            return aceitaSetup;
        };
    }
    ~Receituario() override
    {
        if (F_Nota_Faturada)
            F_Nota_Faturada->Free();
    }

    TF_Nota_Faturada& janela() { return *F_Nota_Faturada; }
    db::Query& notas() { return *janela().Q_Nota_Fiscal; }

    // Another note of the list's order: boxes of the herbicide, in a state, with prescriptions
    // already issued under the given numbers.
    void Nota(int seq, int numero, const char* situacao, const QList<int>& receitas = {})
    {
        db.exec(
            u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
            "CODIGO_CLIENTE, DATA_EMISSAO, SITUACAO, ORIGEM, VALOR_TOTAL, SEQUENCIAL_ROMANEIO, "
            "SEQUENCIAL_PEDIDO) "
            "VALUES (:S, 135, :N, '1', 13561, TO_DATE('18/12/2026', 'DD/MM/YYYY'), :SIT, 'F', 650, 13501, 13511)"_s,
            {{u"S"_s, seq}, {u"N"_s, numero}, {u"SIT"_s, QString::fromLatin1(situacao)}});
        db.exec(u"INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, "
                u"SEQUENCIAL_NOTA_SAIDA, "
                "SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (:S, :S, 13531, 1)"_s,
                {{u"S"_s, seq}});
        for (int r : receitas)
            Receita(r, r, seq, 13574);
    }
    void Receita(int id, int numero, int item, int art)
    {
        db.exec(u"INSERT INTO TARVO_AGR.EMISSAO_RECEITUARIO (ID_EMISSAO_RECEITUARIO, NUMERO_RECEITA, "
                "ID_ITEM_SAIDA_PRODUTO, ID_AGRONOMO_ART) VALUES (:I, :N, :IT, :A)"_s,
                {{u"I"_s, id}, {u"N"_s, numero}, {u"IT"_s, item}, {u"A"_s, art}});
    }

    // The search picks the agronomist of that code (counting the showings).
    void EscolheAgronomo(int codigo)
    {
        modal.On<TF_PesquisaGlobal>([this, codigo](TF_PesquisaGlobal& p) {
            ++pesquisas;
            agronomosListados = p.Query->RecordCount();
            ASSERT_TRUE(p.Query->Locate(u"Código"_s, codigo));
            p.B_OK->Click();
        });
    }
    void CancelaPesquisa()
    {
        modal.On<TF_PesquisaGlobal>([this](TF_PesquisaGlobal& p) {
            ++pesquisas;
            p.B_Cancela->Click();
        });
    }
    // The list shown after issuing: its notes and prescription numbers.
    void LeLista()
    {
        modal.On<TF_Receituarios>([this](TF_Receituarios& r) {
            listadas.clear();
            for (r.Q_ReceituarioB->First(); !r.Q_ReceituarioB->Eof(); r.Q_ReceituarioB->Next())
                listadas << r.Q_ReceituarioB->FieldByName(u"NOTA_SAIDA"_s)->AsString + u" #"_s +
                                r.Q_ReceituarioB->FieldByName(u"NUMERO_RECEITA"_s)->AsString;
            r.B_Sair->Click();
        });
    }
    // Prints the prescriptions of those ids as the list's print button hands them over.
    QString Imprime(const QList<int>& ids)
    {
        LimpaClausulaIn(0);
        for (int id : ids)
            InsereClausulaIn(0, double(id));
        janela().Imprime_Receituario();
        return janela().RDReceituario->Text();
    }
    QString Coluna(const QString& sql) { return db.value(sql).toString(); }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    print::RecordingPrintOutput saida;
    print::ScopedPrintOutput instalada{&saida};
    int setups = 0;
    bool aceitaSetup = true;
    int pesquisas = 0;
    int agronomosListados = 0;
    QStringList listadas;
};

TEST_F(Receituario, TheInvoicedNotesOwnTheHiddenPrescriptionList)
{
    ASSERT_TRUE(F_Receituarios);
    EXPECT_EQ(F_Receituarios->parent(), F_Nota_Faturada.data());
    EXPECT_FALSE(F_Receituarios->isVisible());
    EXPECT_EQ(F_Receituarios->Caption(), u"Receituarios"_s);
    QStringList titulos;
    for (int i = 0; i < F_Receituarios->DBGrid1->ColumnCount(); ++i)
        titulos << F_Receituarios->DBGrid1->Columns(i)->Title();
    EXPECT_EQ(titulos, (QStringList{u"Receita"_s, u"Nota"_s, u"Produto"_s, u"Cliente"_s, u"Propriedade"_s,
                                    u"Cultura"_s, u"Diagnóstico"_s}));
    F_Nota_Faturada->Free();
    EXPECT_FALSE(F_Receituarios);
}

// Each selected note by its own state and count: the cancelled and the denied one take no part
// with or without prescriptions, one with prescriptions is listed as it is, and the two without
// get theirs from the one agronomist chosen once, on the next numbers under the open ART.
TEST_F(Receituario, IssuingTakesEachSelectedNoteByItsOwnStateAndPrescriptions)
{
    Nota(13522, 22, "C");
    Nota(13523, 23, "R", {7});
    Nota(13524, 24, "I", {8});
    Nota(13525, 25, "I");
    janela().Ativa_Query(13501);
    ASSERT_EQ(notas().RecordCount(), 5);

    // Nothing selected, then the focused note outside the selection: refused, nothing asked.
    janela().b_receituario->Click();
    Seleciona(*janela().DBGrid1, {1, 2});
    janela().b_receituario->Click();
    EXPECT_EQ(dialogs.Texts(), (QStringList{kSemNota, kSemNota}));
    EXPECT_EQ(modal.Shown(), QStringList());

    dialogs.Clear();
    Seleciona(*janela().DBGrid1, {0, 1, 2, 3, 4});
    EscolheAgronomo(13571);
    LeLista();
    janela().b_receituario->Click();
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    EXPECT_EQ(pesquisas, 1);
    EXPECT_EQ(agronomosListados, 1); // only the agronomist with an open ART
    EXPECT_EQ(listadas, (QStringList{u"Nota Fiscal Nr. 21 #9"_s, u"Nota Fiscal Nr. 21 #10"_s,
                                     u"Nota Fiscal Nr. 24 #8"_s, u"Nota Fiscal Nr. 25 #11"_s}));
    EXPECT_EQ(Coluna(u"SELECT COUNT(*) FROM TARVO_AGR.EMISSAO_RECEITUARIO WHERE ID_AGRONOMO_ART = 13574"_s),
              u"5"_s);
    EXPECT_EQ(
        Coluna(u"SELECT COUNT(*) FROM TARVO_AGR.EMISSAO_RECEITUARIO E JOIN TARVO_VEN.ITEM_SAIDA_PRODUTO I "
               "ON I.SEQUENCIAL_ITEM_SAIDA_PRODUTO = E.ID_ITEM_SAIDA_PRODUTO "
               "WHERE I.SEQUENCIAL_NOTA_SAIDA IN (13522, 13523)"_s),
        u"1"_s); // the denied note keeps the one it had; the cancelled one gets none
    // Back on the note that was focused.
    EXPECT_EQ(notas().FieldByName(u"NOTA_SAIDA"_s)->AsInteger, 21);
    EXPECT_EQ(modal.Pending(), 0);
}

TEST_F(Receituario, ACancelledAgronomistSearchIsAskedAgainAtTheNextNote)
{
    Nota(13525, 25, "I");
    janela().Ativa_Query(13501);
    Seleciona(*janela().DBGrid1, {0, 1});
    CancelaPesquisa();
    EscolheAgronomo(13571);
    LeLista();
    janela().b_receituario->Click();
    EXPECT_EQ(pesquisas, 2);
    EXPECT_EQ(listadas, QStringList{u"Nota Fiscal Nr. 25 #1"_s});
    EXPECT_EQ(Coluna(u"SELECT COUNT(*) FROM TARVO_AGR.EMISSAO_RECEITUARIO"_s), u"1"_s);
}

// Order items of the box products without a culture: the sold products' codes are named, the
// issuing goes on and the package makes no prescription for them.
TEST_F(Receituario, TheProductsWithoutCultureAreNamed)
{
    db.exec(u"UPDATE TARVO_VEN.ITEM_PEDIDO SET ID_CULTURA = NULL WHERE SEQUENCIAL_PEDIDO = 13511"_s);
    janela().Ativa_Query(13501);
    Seleciona(*janela().DBGrid1, {0});
    EscolheAgronomo(13571);
    LeLista();
    janela().b_receituario->Click();
    EXPECT_EQ(dialogs.Texts(),
              QStringList{u"As receitas para os produtos 13531, 13532 não foram geradas porque não "
                          "possuem culturas no cadastro de pedidos !"_s});
    EXPECT_TRUE(listadas.isEmpty());
    EXPECT_EQ(Coluna(u"SELECT COUNT(*) FROM TARVO_AGR.EMISSAO_RECEITUARIO"_s), u"0"_s);
}

// From the list: nothing chosen is refused; all chosen print one page each, in note and number
// order, every field at its place; a cancelled set-up prints nothing.
TEST_F(Receituario, TheChosenPrescriptionsPrintOnePageEach)
{
    janela().Ativa_Query(13501);
    Seleciona(*janela().DBGrid1, {0});
    EscolheAgronomo(13571);
    QString texto;
    modal.On<TF_Receituarios>([&](TF_Receituarios& r) {
        EXPECT_EQ(r.DBGrid1->model()->rowCount(), 2);
        r.b_imprimir->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{kSemReceita});
        // The menu's "Selecionar Todos" selects nothing; the button does.
        r.SelecionarTodos1->trigger();
        EXPECT_TRUE(r.DBGrid1->SelectedRows().isEmpty());
        r.btSelecionaTodos->Click();
        EXPECT_EQ(r.DBGrid1->SelectedRows(), (QList<int>{0, 1}));
        r.Imprimir1->trigger();
        texto = janela().RDReceituario->Text();
        r.B_Sair->Click();
    });
    janela().b_receituario->Click();
    EXPECT_EQ(texto.toStdString(), GOLDEN("Receituario_DuasPaginas.txt").toStdString());
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(saida.Jobs.size(), 1);
    EXPECT_EQ(janela().RDReceituario->TamanhoQteLinhas, 66);
    EXPECT_EQ(janela().RDReceituario->TamanhoQteColunas, 166);
    EXPECT_EQ(janela().RDReceituario->FonteTamanhoPadrao, print::Pitch::S12cpp);
    EXPECT_FALSE(janela().Q_Receituario->Active());

    aceitaSetup = false;
    Imprime({1});
    EXPECT_EQ(setups, 2);
    EXPECT_EQ(saida.Jobs.size(), 1);
}

// A recommendation without a dose (0 or none): its prescription is listed and printed with the
// area left empty, and the other prescriptions of the note show as before.
TEST_F(Receituario, ARecommendationWithoutDoseLeavesOnlyItsAreaEmpty)
{
    const struct
    {
        const char* dose;
        const char* linha; // the product's line of the first page
    } casos[] = {
        {"0", "    Glifosato 480 cx 20 L              Hectare   0.000 L/HA                    1"},
        {"NULL", "    Glifosato 480 cx 20 L              Hectare    L/HA                         1"},
    };
    Receita(1, 1, 13601, 13574);
    Receita(2, 2, 13602, 13574);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dose);
        db.exec(u"UPDATE TARVO_AGR.RECEITUARIO SET DOSE = %1 WHERE ID_RECEITUARIO = 13581"_s.arg(
            QString::fromLatin1(c.dose)));

        db::Query& lista = *F_Receituarios->Q_ReceituarioB;
        LimpaClausulaIn(1);
        InsereClausulaIn(1, 13521.0);
        ASSERT_NO_THROW(lista.Open());
        ASSERT_EQ(lista.RecordCount(), 2);
        EXPECT_TRUE(lista.FieldByName(u"AREA"_s)->IsNull());
        lista.Next();
        EXPECT_EQ(lista.FieldByName(u"AREA"_s)->AsFloat, 10);
        lista.Close();

        QStringList esperado = GOLDEN("Receituario_DuasPaginas.txt").split(u'\n');
        esperado[17] = QString::fromUtf8(c.linha);
        QString texto;
        ASSERT_NO_THROW(texto = Imprime({1, 2}));
        EXPECT_EQ(texto.toStdString(), esperado.join(u'\n').toStdString());
    }
}

// A product sold by the box without its box quantity: no area and no quantity to acquire, the
// rest of the prescription as before.
TEST_F(Receituario, ABoxProductWithoutBoxQuantityLeavesItsAreaAndQuantityEmpty)
{
    Receita(1, 1, 13601, 13574);
    Receita(2, 2, 13602, 13574);
    db.exec(u"UPDATE TARVO_VEN.PRODUTO SET METODO_CONVERSAO_UNIDADE = 'E', QUANTIDADE_CAIXA = 0 "
            "WHERE SEQUENCIAL_PRODUTO = 13531"_s);
    db::Query& lista = *F_Receituarios->Q_ReceituarioB;
    LimpaClausulaIn(1);
    InsereClausulaIn(1, 13521.0);
    ASSERT_NO_THROW(lista.Open());
    ASSERT_EQ(lista.RecordCount(), 2);
    EXPECT_TRUE(lista.FieldByName(u"AREA"_s)->IsNull());
    EXPECT_TRUE(lista.FieldByName(u"TOTAL_ADQUIRIR"_s)->IsNull());
    lista.Next();
    EXPECT_EQ(lista.FieldByName(u"AREA"_s)->AsFloat, 10);
    lista.Close();

    QStringList esperado = GOLDEN("Receituario_DuasPaginas.txt").split(u'\n');
    esperado[17] = u"    Glifosato 480 cx 20 L              Hectare   3.000 L/HA                    1"_s;
    esperado[20].replace(u"100,0000"_s, QString(8, u' '));
    QString texto;
    ASSERT_NO_THROW(texto = Imprime({1, 2}));
    EXPECT_EQ(texto.toStdString(), esperado.join(u'\n').toStdString());
}

// The handling and recommendation texts: split into their lines, compressed, without accents, a
// long line in two pieces of 125 and the rest dropped, at most 11 and 13 lines; the numbers
// right-aligned in their widths.
TEST_F(Receituario, TheLongTextsPrintWithinTheirLines)
{
    QString manejo = u"Ação "_s;
    for (int i = 0; manejo.size() < 300; ++i)
        manejo += QString::number(i % 10);
    manejo += u"\nSegunda linha, após a longa."_s;
    QStringList recomendacao;
    for (int i = 1; i <= 20; ++i)
        recomendacao << u"Recomendação técnica número %1."_s.arg(i);
    db.exec(u"UPDATE TARVO_AGR.RECEITUARIO SET MANEJO = :M, RECOMENDACAO = :R WHERE ID_RECEITUARIO = 13581"_s,
            {{u"M"_s, manejo}, {u"R"_s, recomendacao.join(u"\r\n"_s)}});
    Receita(70001, 1234567, 13601, 13574);
    db.exec(u"UPDATE TARVO_AGR.AGRONOMO_ART SET NUMERO = 417 WHERE ID_AGRONOMO_ART = 13574"_s);
    EXPECT_EQ(Imprime({70001}).toStdString(), GOLDEN("Receituario_TextosLongos.txt").toStdString());
}

} // namespace
