// The freight-bill detail window: numbering and series of a new bill, the number taken again on
// save, the freight value, ICMS and totals, the CFOP choice, the price, vehicle and recipient
// exits, the observations, and the three pages of a demo bill.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "freight/TF_Fretes_CTRC.h"
#include "freight/TF_Fretes_CTRC_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The expected freight is weight times price per tonne, divided by 1000, then rounded twice. For
// 1234.567 kg at 100.00 the raw 123.4567 becomes 123.457 and then 123.46.
TEST(FreteDetalheCalculos, FreightIsRoundedToThreeThenTwoDecimalsTiesToEven)
{
    // The second and third cases are exact decimal ties: 2.675 goes up to 2.68 because 7 is odd,
    // while 0.125 stays at 0.12 because 2 is even. A binary double holds 2.675 slightly low, so
    // rounding the plain product would give 2.67 and fail here.
    struct Caso
    {
        double kg, preco, frete;
    } casos[] = {
        {1234.567, 100.00, 123.46}, {26750, 0.10, 2.68}, {1250, 0.10, 0.12}, {3300, 180, 594.0}, {0, 180, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.kg);
        EXPECT_DOUBLE_EQ(ValorDoFrete(c.kg, c.preco), c.frete);
    }
}

TEST(FreteDetalheCalculos, TotalsAddTheIcmsOnlyWhenThePayerBearsIt)
{
    // The five parts besides the ICMS add up to 54.00, which is the calculation base in both
    // calls. The flag changes the total alone: 54.00 without the tax, 54.00 + 6.42 = 60.42 with
    // it.
    ComposicaoFrete c;
    c.subtotal = 0.1;
    c.secCat = 0.2;
    c.despesas = 10.05;
    c.pedagio = 42.5;
    c.outros = 1.15;
    c.icms = 6.42;
    const TotaisFrete sem = CalculaTotaisFrete(c, false);
    // EXPECT_EQ compares doubles bit for bit here, so the function may not leave any binary
    // residue from adding parts such as 0.1 and 0.2.
    EXPECT_EQ(sem.baseCalculo, 54.0);
    EXPECT_EQ(sem.valorTotal, 54.0);
    const TotaisFrete com = CalculaTotaisFrete(c, true);
    EXPECT_EQ(com.baseCalculo, 54.0);
    EXPECT_EQ(com.valorTotal, 60.42);
}

TEST(FreteDetalheCalculos, TextRulesOfIcmsCfopObservationsAndSeries)
{
    // The decision is taken from the displayed texts, base first and rate second. A rate shown as
    // 0,00 or an empty base means the tax is not computed.
    EXPECT_TRUE(CalculaIcmsPelosTextos(u"1.000,00"_s, u"12,00"_s));
    EXPECT_FALSE(CalculaIcmsPelosTextos(u"1.000,00"_s, u"0,00"_s));
    EXPECT_FALSE(CalculaIcmsPelosTextos(u""_s, u"12,00"_s));

    // An empty result means the operation is accepted; otherwise the text is the message to show.
    // A lone dash counts as no state, just as an empty text does for the sender. Payer code 3
    // still passes and 4 is refused.
    EXPECT_EQ(RecusaNaturezaOperacao(u""_s, u"MT"_s, 0),
              u"U.F. do Remetente inexistente ou não Informado!"_s);
    EXPECT_EQ(RecusaNaturezaOperacao(u"MS"_s, u"-"_s, 0),
              u"U.F. do Destinatário inexistente ou não Informado!"_s);
    EXPECT_EQ(RecusaNaturezaOperacao(u"MS"_s, u"MT"_s, 4), u"Tipo de Frete(Pago/A Pagar) não Informado!"_s);
    EXPECT_EQ(RecusaNaturezaOperacao(u"MS"_s, u"MT"_s, 3), QString());

    // The check looks at the length already in the observation, not at the text to be added: 92
    // characters leave room and 93 do not.
    EXPECT_TRUE(CabeObservacaoPadrao(QString(92, u'x')));
    EXPECT_FALSE(CabeObservacaoPadrao(QString(93, u'x')));
    // The line break is a separator, so the first line of an empty observation does not start with
    // one.
    EXPECT_EQ(ComNovaLinha(QString(), u"A"_s), u"A"_s);
    EXPECT_EQ(ComNovaLinha(u"A"_s, u"B"_s), u"A\nB"_s);

    // The trailing space belongs to the expected text. With both names given in this order
    // RESFRIADO supplies the line, and a second argument of 0 or an empty list yields nothing.
    EXPECT_EQ(CondicaoEspecial({u"CONGELADO"_s}, 1), u"MANTER CONGELADO DE -25C A -15C "_s);
    EXPECT_EQ(CondicaoEspecial({u"RESFRIADO"_s, u"CONGELADO"_s}, 1), u"MANTER RESFRIADO DE 0C A 5C "_s);
    EXPECT_EQ(CondicaoEspecial({u"CONGELADO"_s}, 0), QString());
    EXPECT_EQ(CondicaoEspecial({}, 1), QString());

    // The first two arguments correspond to UTILIZA_CTE and the environment. Both at 1 select the
    // CT-e series, here 7; otherwise the category's series is used, and U stands in when that is
    // empty.
    EXPECT_EQ(SerieDoFrete(1, 1, u"7"_s, u"A"_s), u"7"_s);
    EXPECT_EQ(SerieDoFrete(1, 2, u"7"_s, u"A"_s), u"A"_s);
    EXPECT_EQ(SerieDoFrete(0, 0, u"7"_s, QString()), u"U"_s);
}

// Two companies with a freight supplier each, their bills 7 and 12, the parties, states, prices,
// natures, CFOPs and the fleet the exits look up.
class FreteDetalhe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Several rows exist to expose a wrong choice. Both companies share supplier 900, the
        // first MS to MT nature row belongs to company 2, price 3 has a NULL toll, and price 4
        // belongs to company 2. Recipient 2 has type E, whose address stays editable, while
        // recipient 3 has type J.
        const QStringList sql{
            u"INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'Frigorífico', '11.222.333/0001-81', 'MS')"_s,
            u"INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (2, 'Filial', '11.222.333/0002-62', 'MT')"_s,
            u"INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (900, 'Filial', 1)"_s,
            u"INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, FORNECEDOR_FRETE, CONTROLA_CTRC_EMPRESA, "
            "OBSERVACAO_CTRC, ICMS_PAGO_TOMADOR) VALUES (1, 900, 1, 'TRANSPORTE EM VEICULO PROPRIO', 0)"_s,
            u"INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, FORNECEDOR_FRETE, CONTROLA_CTRC_EMPRESA) VALUES (2, 900, 1)"_s,
            u"INSERT INTO TARVO_MAT.ESTADO (UF, NOME) VALUES ('MS', 'MATO GROSSO DO SUL')"_s,
            u"INSERT INTO TARVO_MAT.ESTADO (UF, NOME) VALUES ('MT', 'MATO GROSSO')"_s,
            u"INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (10, 'Campo Grande', 'MS')"_s,
            u"INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (11, 'Cuiabá', 'MT')"_s,
            u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ENDERECO, NUMERO, CIDADE, UF, CPF_CNPJ, "
            u"TIPO_ENTIDADE) "
            "VALUES (1, 'Frigorífico', 'Rod. BR-163', 'km 4', 'Campo Grande', 'MS', '11222333000181', 'J')"_s,
            u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ENDERECO, NUMERO, CIDADE, UF, CPF_CNPJ, "
            u"TIPO_ENTIDADE) "
            "VALUES (2, 'Mercado Cuiabano', 'Av. CPA', '900', 'Cuiabá', 'MT', '31442118000101', 'E')"_s,
            u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ENDERECO, NUMERO, CIDADE, UF, CPF_CNPJ, "
            u"TIPO_ENTIDADE) "
            "VALUES (3, 'Açougue Central', 'Rua 1', '10', 'Cuiabá', 'MT', '28903551000184', 'J')"_s,
            u"INSERT INTO TARVO_PEC.NATUREZA_CARGA (ID_NATUREZA_CARGA, DESCRICAO) VALUES (5, 'CARNE BOVINA')"_s,
            u"INSERT INTO TARVO_PEC.NATUREZA_CARGA (ID_NATUREZA_CARGA, DESCRICAO) VALUES (6, 'SEBO')"_s,
            u"INSERT INTO TARVO_VEN.NATUREZA_OPERACAO_FRETE (ID_NATUREZA_OPERACAO_FRETE, CODIGO_EMPRESA, "
            u"UF_REMETENTE, "
            "UF_DESTINATARIO, CODIGO_NATUREZA_OPERACAO) VALUES (1, 2, 'MS', 'MT', 6352)"_s,
            u"INSERT INTO TARVO_VEN.NATUREZA_OPERACAO_FRETE (ID_NATUREZA_OPERACAO_FRETE, CODIGO_EMPRESA, "
            u"UF_REMETENTE, "
            "UF_DESTINATARIO, CODIGO_NATUREZA_OPERACAO) VALUES (2, 1, 'MS', 'MT', 6353)"_s,
            u"INSERT INTO TARVO_PEC.PRECO_FRETE (ID_PRECO_FRETE, CODIGO_EMPRESA, COMPLEMENTO_CIDADE, "
            u"TIPO_FRETE, "
            "VALOR_FRETE, VALOR_PEDAGIO) VALUES (1, 1, 'CAMPO GRANDE - CUIABÁ', 1, 100, 42.5)"_s,
            u"INSERT INTO TARVO_PEC.PRECO_FRETE (ID_PRECO_FRETE, CODIGO_EMPRESA, COMPLEMENTO_CIDADE, "
            u"TIPO_FRETE, "
            "VALOR_FRETE, VALOR_PEDAGIO) VALUES (2, 1, 'FARINHA', 2, 80, 18)"_s,
            u"INSERT INTO TARVO_PEC.PRECO_FRETE (ID_PRECO_FRETE, CODIGO_EMPRESA, COMPLEMENTO_CIDADE, "
            u"TIPO_FRETE, "
            "VALOR_FRETE, VALOR_PEDAGIO) VALUES (3, 1, 'SEBO', 3, 60, NULL)"_s,
            u"INSERT INTO TARVO_PEC.PRECO_FRETE (ID_PRECO_FRETE, CODIGO_EMPRESA, COMPLEMENTO_CIDADE, "
            u"TIPO_FRETE, "
            "VALOR_FRETE) VALUES (4, 2, 'DA FILIAL', 1, 70)"_s,
            u"INSERT INTO TARVO_FRO.MARCA (CODIGO_MARCA, DESCRICAO) VALUES (1, 'MERCEDES-BENZ DO BRASIL')"_s,
            u"INSERT INTO TARVO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, CODIGO_MARCA, DESCRICAO, NUMERO_PLACA, "
            "PLACA_CARRETA, UF_PLACA) VALUES (40, 1, 'AXOR 2544', 'QBT6H21', 'QBT6H22', 'MT')"_s,
        };
        for (const QString& s : sql)
            db.exec(s);
        frete(101, 1, 7);
        frete(102, 2, 12);
    }
    // The numbering test frees the global list itself, so this check relies on the pointer being
    // null after Free. TearDown runs before the fixture's members are destroyed, so the list still
    // has its database while it closes.
    void TearDown() override
    {
        if (F_Fretes_CTRC)
            F_Fretes_CTRC->Free();
    }

    // The stored toll of 7 and CFOP 5352 differ on purpose from what the lookups would supply,
    // 42.5 from price 1 and 6352 from the states. A test can therefore tell a kept value from a
    // recomputed one.
    void frete(int id, int empresa, int numero, const QString& serie = u"U"_s)
    {
        db.exec(
            u"INSERT INTO TARVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SERIE, SITUACAO, "
            "DATA_EMISSAO, LIBERADO, SITUACAO_CTE, ID_ENTIDADE_REMETENTE, ID_ENTIDADE_DESTINATARIO, "
            "UF_DESTINATARIO, ID_NATUREZA_CARGA, ID_CIDADE_COLETA, ID_CIDADE_ENTREGA, QUEMPAGA, PESO_FRETE, "
            "ID_PRECO_FRETE, VALOR_PEDAGIO, CODIGO_NATUREZA_OPERACAO) "
            "VALUES (:ID, :E, :N, :S, 'P', TRUNC(SYSDATE), 0, 'D', 1, 2, 'MT', 5, 10, 11, 1, 1250, 1, 7, 5352)"_s,
            {{u"ID"_s, id}, {u"E"_s, empresa}, {u"N"_s, numero}, {u"S"_s, serie}});
    }
    // The assignments are spliced into the statement as SQL, so text values need their own quotes.
    // Columns not named keep what an earlier call gave them.
    void parametros(int empresa, const QString& sets)
    {
        db.exec(u"UPDATE TARVO_VEN.PARAMETROS SET %1 WHERE CODIGO_EMPRESA = %2"_s.arg(sets).arg(empresa));
    }

    // A list window of the company, with the period of today's bills.
    TF_Fretes_CTRC* lista(int empresa, bool global = true)
    {
        // The company is state of the database session, so it is set before the list is created
        // and opens its data.
        db.exec(u"BEGIN TARVO.PKG_TARVO.SET_EMPRESA(%1); END;"_s.arg(empresa));
        // With global false the list is not held in F_Fretes_CTRC, which lets two lists exist at
        // once. TearDown does not know such lists, so the test must free them itself.
        TF_Fretes_CTRC* l = global ? ui::CreateForm(F_Fretes_CTRC) : ui::CreateForm<TF_Fretes_CTRC>();
        l->Show();
        return l;
    }
    // The detail of the list's new bill, or of its bill `id`, shown as the list shows it.
    TF_Fretes_CTRC_Detalhe* detalhe(TF_Fretes_CTRC* l, int id = 0)
    {
        auto* d = ui::CreateForm<TF_Fretes_CTRC_Detalhe>(l);
        // The window works directly on the list's dataset and its current row. The row must
        // therefore be in edit or insert state before Show, because the showing already fills and
        // looks up fields.
        d->MainTable = l->Q_Fretes;
        if (id) {
            // EXPECT is used because a fatal ASSERT cannot appear in a function that returns a
            // value.
            EXPECT_TRUE(l->Q_Fretes->Locate(u"ID_FRETE_CTRC"_s, id));
            l->Q_Fretes->Edit();
        } else {
            l->Q_Fretes->Insert();
        }
        d->Show();
        return d;
    }
    static db::Field* campo(TF_Fretes_CTRC_Detalhe* d, const char* nome)
    {
        return d->MainTable->FieldByName(QString::fromLatin1(nome));
    }
    // What a user fills in for a bill the list may store.
    static void preenche(TF_Fretes_CTRC_Detalhe* d)
    {
        // Assigning a field does not run the exit a user would trigger by leaving the control.
        // That is why the CFOP is written by hand below instead of coming from the cargo nature.
        for (const auto& [nome, valor] : {std::pair{"ID_ENTIDADE_REMETENTE", 1},
                                          {"ID_ENTIDADE_DESTINATARIO", 2},
                                          {"ID_NATUREZA_CARGA", 5},
                                          {"ID_CIDADE_COLETA", 10},
                                          {"ID_CIDADE_ENTREGA", 11}})
            campo(d, nome)->AsInteger = valor;
        campo(d, "CODIGO_NATUREZA_OPERACAO")->AsString = u"6352"_s;
    }
    QString numerosGravados()
    {
        // The whole set of stored bills becomes one ordered text such as 1-7,2-12, so a single
        // comparison catches a missing bill, an extra one or a number under the wrong company.
        return db
            .value(u"SELECT LISTAGG(CODIGO_EMPRESA || '-' || NUMERO_CTRC, ',') WITHIN GROUP (ORDER BY "
                   "CODIGO_EMPRESA, NUMERO_CTRC) FROM TARVO_PEC.FRETE_CTRC"_s)
            .toString();
    }

    // Members are destroyed in reverse order, so the database outlives the two dialog helpers.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

TEST_F(FreteDetalhe, ANewBillIsNumberedByCteEnvironmentAndSharedNumbering)
{
    // Company 1 now holds 7 in series U and 30 in series 7. The homologation cases expect 31
    // although they propose series U or A, so the next number is not sought within the proposed
    // series.
    frete(103, 1, 30, u"7"_s);
    db.exec(
        u"INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, SERIE) VALUES (9, 'FRETE', 'A')"_s);
    // The settings build up from case to case, because a case updates just the columns it names.
    // The shared numbering case inherits CT-e use and environment 2 from the one before it, and
    // the production case still has category 9 set, yet takes series 7. Reordering the cases
    // changes what they test.
    struct Caso
    {
        const char* nome;
        const char* empresa1;
        const char* empresa2;
        int numero;
        const char* serie;
    } casos[] = {
        {"paper bills, no environment", "UTILIZA_CTE = 0, IDENTIFICACAO_AMBIENTE_CTE = NULL",
         "CONTROLA_CTRC_EMPRESA = 1", 1, "U"},
        {"paper bills in environment 1", "UTILIZA_CTE = 0, IDENTIFICACAO_AMBIENTE_CTE = 1",
         "CONTROLA_CTRC_EMPRESA = 1", 1, "U"},
        {"homologation, own numbering", "UTILIZA_CTE = 1, IDENTIFICACAO_AMBIENTE_CTE = 2",
         "CONTROLA_CTRC_EMPRESA = 0", 31, "U"},
        {"homologation, numbering shared with company 2", "CONTROLA_CTRC_EMPRESA = 0",
         "CONTROLA_CTRC_EMPRESA = 0", 31, "U"},
        {"homologation, company 2 numbers its own", "CONTROLA_CTRC_EMPRESA = 0, CATEGORIA_FRETE_SAIDA = 9",
         "CONTROLA_CTRC_EMPRESA = 1", 31, "A"},
        {"production CT-e: the CT-e numbering and series",
         "UTILIZA_CTE = 1, IDENTIFICACAO_AMBIENTE_CTE = 1, SERIE_CTE = '7'", "CONTROLA_CTRC_EMPRESA = 1", 31,
         "7"},
    };
    // Company 1 holds 7 and 30, company 2 holds 12: shared numbering needs a greater number of 2.
    db.exec(u"UPDATE TARVO_PEC.FRETE_CTRC SET NUMERO_CTRC = 40 WHERE ID_FRETE_CTRC = 102"_s);
    // Numbering is shared when both companies have CONTROLA_CTRC_EMPRESA at 0, so this case
    // continues from company 2's 40 and expects 41. With either company at 1, company 1 continues
    // from its own 30. The index depends on the position in the table above.
    casos[3].numero = 41;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        parametros(1, QString::fromLatin1(c.empresa1));
        parametros(2, QString::fromLatin1(c.empresa2));
        TF_Fretes_CTRC* l = lista(1);
        TF_Fretes_CTRC_Detalhe* d = detalhe(l);
        EXPECT_EQ(campo(d, "NUMERO_CTRC")->AsInteger, c.numero);
        EXPECT_EQ(campo(d, "SERIE")->AsString, QString::fromLatin1(c.serie));
        EXPECT_EQ(campo(d, "CODIGO_EMPRESA")->AsInteger, 1);
        EXPECT_EQ(campo(d, "QUEMPAGA")->AsInteger, 0);
        EXPECT_EQ(d->RG_TipoPreco->ItemIndex(), 0);
        EXPECT_EQ(campo(d, "DATA_EMISSAO")->AsDateTime().date(), QDate::currentDate());
        // The key is already assigned when the window shows, before anything is saved.
        EXPECT_GT(campo(d, "ID_FRETE_CTRC")->AsInteger, 0);
        // Cancelling drops the inserted row, so the next case starts from the same stored numbers.
        l->Q_Fretes->Cancel();
        d->Free();
        l->Free();
    }
}

// The number proposed at opening is not reserved. Saving checks it again, and a proposal the user
// did not change is moved on to the next free number with a message, where a typed one is refused.
TEST_F(FreteDetalhe, TwoWindowsOnOneCompanySaveTwoNumbersAndTheSecondIsTold)
{
    parametros(1, u"UTILIZA_CTE = 1, IDENTIFICACAO_AMBIENTE_CTE = 2"_s);
    // Two lists outside the global variable stand for two users, each with a dataset and a pending
    // insert of its own.
    TF_Fretes_CTRC* l1 = lista(1, false);
    TF_Fretes_CTRC* l2 = lista(1, false);
    TF_Fretes_CTRC_Detalhe* a = detalhe(l1);
    TF_Fretes_CTRC_Detalhe* b = detalhe(l2);
    // Company 1's highest stored number is 7, and neither insert is stored yet, so both windows
    // propose 8.
    EXPECT_EQ(campo(a, "NUMERO_CTRC")->AsInteger, 8);
    EXPECT_EQ(campo(b, "NUMERO_CTRC")->AsInteger, 8);
    preenche(a);
    preenche(b);
    a->Grava();
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
    b->Grava();
    EXPECT_EQ(dialogs.Texts(),
              QStringList{
                  u"O número 8 já foi utilizado por outro conhecimento: este foi gravado com o número 9."_s});
    EXPECT_EQ(numerosGravados(), u"1-7,1-8,1-9,2-12"_s);
    // Four columns are joined into one text: CFOP 6352, series U, payer 0 and price kind 1. The
    // kind is stored as the selected item plus one, so the default item 0 gives 1.
    EXPECT_EQ(
        db.value(
              u"SELECT CODIGO_NATUREZA_OPERACAO || SERIE || QUEMPAGA || TIPO_PRECO FROM TARVO_PEC.FRETE_CTRC "
              "WHERE NUMERO_CTRC = 9"_s)
            .toString(),
        u"6352U01"_s);
    // The detail windows go first because they still point at the datasets of their lists.
    for (ui::Form* f : std::initializer_list<ui::Form*>{a, b, l1, l2})
        f->Free();
}

// CT-e use is not switched on here, so the proposal is 1 even though company 1 already holds 7.
// Number 12 belongs to company 2 and collides just because both companies share their numbering.
TEST_F(FreteDetalhe, ATypedNumberHeldByACompanyOfTheSharedNumberingIsRefused)
{
    parametros(1, u"CONTROLA_CTRC_EMPRESA = 0"_s);
    parametros(2, u"CONTROLA_CTRC_EMPRESA = 0"_s);
    TF_Fretes_CTRC* l = lista(1);
    TF_Fretes_CTRC_Detalhe* d = detalhe(l);
    EXPECT_EQ(campo(d, "NUMERO_CTRC")->AsInteger, 1);
    preenche(d);
    campo(d, "NUMERO_CTRC")->AsInteger = 12;
    // The refusal is an exception from the save itself, and the insert stays pending so that the
    // same window can try again.
    EXPECT_THROW(d->Grava(), platform::Exception);
    EXPECT_EQ(numerosGravados(), u"1-7,2-12"_s);
    // The user's values stay for another try; a free number is stored as typed.
    EXPECT_EQ(campo(d, "NUMERO_CTRC")->AsInteger, 12);
    campo(d, "NUMERO_CTRC")->AsInteger = 13;
    d->Grava();
    EXPECT_EQ(numerosGravados(), u"1-7,1-13,2-12"_s);
    d->Free();
}

TEST_F(FreteDetalhe, TheCargoNatureChoosesTheCfopOfTheFirstRowOfTheStates)
{
    // Bill 101 is stored without a sender state, so the MS that the CFOP choice needs has to come
    // from the sender lookup made at the showing.
    TF_Fretes_CTRC* l = lista(1);
    TF_Fretes_CTRC_Detalhe* d = detalhe(l, 101);
    // The showing looked the names up and chose nothing: the nature is the one it opened with.
    EXPECT_EQ(campo(d, "NOME_REMETENTE")->AsString, u"Frigorífico"_s);
    EXPECT_EQ(campo(d, "DESCRICAO_NATUREZA")->AsString, u"CARNE BOVINA"_s);
    EXPECT_EQ(campo(d, "CODIGO_NATUREZA_OPERACAO")->AsString, u"5352"_s);

    // Another nature: the first row of MS to MT, neither company nor payer deciding.
    campo(d, "ID_NATUREZA_CARGA")->AsInteger = 6;
    d->NaturezaCargaExit();
    EXPECT_EQ(campo(d, "CODIGO_NATUREZA_OPERACAO")->AsString, u"6352"_s);
    // Back to the first nature: nothing chosen.
    campo(d, "CODIGO_NATUREZA_OPERACAO")->AsString = u"5352"_s;
    campo(d, "ID_NATUREZA_CARGA")->AsInteger = 5;
    d->NaturezaCargaExit();
    EXPECT_EQ(campo(d, "CODIGO_NATUREZA_OPERACAO")->AsString, u"5352"_s);
    EXPECT_TRUE(dialogs.Texts().isEmpty());

    // The refusals keep the nature and the CFOP.
    struct Caso
    {
        const char* campo;
        QVariant valor;
        QString mensagem;
    } casos[] = {
        {"UF_REMETENTE", QString(), u"U.F. do Remetente inexistente ou não Informado!"_s},
        {"UF_DESTINATARIO", u"-"_s, u"U.F. do Destinatário inexistente ou não Informado!"_s},
        {"QUEMPAGA", 4, u"Tipo de Frete(Pago/A Pagar) não Informado!"_s},
        {"ID_NATUREZA_CARGA", QVariant(), u"A Natureza da Carga é de preenchimento Obrigatório!"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        const QVariant antes = campo(d, c.campo)->Value();
        // The field under test is spoiled first, and then the nature is set to 6, because an
        // unchanged nature would leave the exit before its checks. In the nature's own case it
        // must stay null instead.
        campo(d, c.campo)->Value = c.valor;
        campo(d, "ID_NATUREZA_CARGA")->Value =
            QString::fromLatin1(c.campo) == u"ID_NATUREZA_CARGA"_s ? QVariant() : QVariant(6);
        dialogs.Clear();
        // The refusal shows its message and then raises Abort, which keeps the user in the field.
        // The dialog log is cleared beforehand, so the comparison below sees this case's message
        // alone.
        EXPECT_THROW(d->NaturezaCargaExit(), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{c.mensagem});
        EXPECT_EQ(campo(d, "CODIGO_NATUREZA_OPERACAO")->AsString, u"5352"_s);
        // Just the spoiled field is restored; the nature stays at 6 until the next case sets it.
        campo(d, c.campo)->Value = antes;
    }
    l->Q_Fretes->Cancel();
    d->Free();
}

TEST_F(FreteDetalhe, ThePriceChoosesTheKindTheTollAfterTheFirstExitAndTheFreight)
{
    TF_Fretes_CTRC* l = lista(1);
    TF_Fretes_CTRC_Detalhe* d = detalhe(l);
    // While InicForm is true a price exit leaves the toll alone, which protects the toll a bill
    // was stored with. Price 1 carries 42.5, yet the toll stays 0 after this first exit, and the
    // exit then clears the flag.
    EXPECT_TRUE(d->InicForm);
    // The first exit keeps the bill's toll.
    d->PrecoFreteEnter();
    campo(d, "ID_PRECO_FRETE")->AsInteger = 1;
    d->PrecoFreteExit();
    EXPECT_EQ(campo(d, "VALOR_PEDAGIO")->AsFloat, 0.0);
    EXPECT_FALSE(d->InicForm);
    EXPECT_EQ(d->E_DescricaoPreco->Text(), u"CAMPO GRANDE - CUIABÁ"_s);
    EXPECT_EQ(d->E_ValorTonelada->Text(), u"100,00"_s);
    // Each kind selects its item; a changed price brings its toll.
    struct Caso
    {
        int preco, item;
        double pedagio;
    } casos[] = {{2, 1, 18}, {3, 2, 0}, {1, 0, 42.5}};
    // The item is the price's TIPO_FRETE minus one. The NULL toll of price 3 must replace the
    // earlier 18 with 0, and price 1 now brings the 42.5 it withheld on the first exit.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preco);
        d->PrecoFreteEnter();
        campo(d, "ID_PRECO_FRETE")->AsInteger = c.preco;
        d->PrecoFreteExit();
        EXPECT_EQ(d->RG_TipoPreco->ItemIndex(), c.item);
        EXPECT_EQ(campo(d, "TIPO_PRECO")->AsInteger, c.item + 1);
        EXPECT_EQ(campo(d, "VALOR_PEDAGIO")->AsFloat, c.pedagio);
    }
    // The same price again brings no toll over a typed one.
    campo(d, "VALOR_PEDAGIO")->AsFloat = 5;
    // Enter runs before a change, as it does when the user reaches the field, and lets the exit
    // tell a new code from the same one. Without a change the typed toll of 5 survives.
    d->PrecoFreteEnter();
    d->PrecoFreteExit();
    EXPECT_EQ(campo(d, "VALOR_PEDAGIO")->AsFloat, 5.0);

    // Entering the freight value computes it from the weight; the totals follow.
    campo(d, "PESO_FRETE")->AsFloat = 1234.567;
    d->ValorSubtotalEnter();
    EXPECT_EQ(campo(d, "VALOR_SUBTOTAL")->AsFloat, 123.46);
    campo(d, "VALOR_ICMS")->AsFloat = 14.82;
    d->Calcula_Total();
    EXPECT_EQ(campo(d, "BASE_CALCULO")->AsFloat, 128.46);
    EXPECT_EQ(campo(d, "VALOR_TOTAL")->AsFloat, 128.46);
    parametros(1, u"ICMS_PAGO_TOMADOR = 1"_s);
    // The list holds the parameters already read, so a change in the database has no effect on the
    // totals until they are opened again. After that the ICMS joins the total: 128.46 + 14.82 =
    // 143.28.
    l->AbreParametros();
    d->Calcula_Total();
    EXPECT_EQ(campo(d, "VALOR_TOTAL")->AsFloat, 143.28);

    // A price of another company is invalid: the code is cleared and the exit refused.
    campo(d, "ID_PRECO_FRETE")->AsInteger = 4;
    EXPECT_THROW(d->PrecoFreteExit(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), u"Código preço frete inválido"_s);
    EXPECT_TRUE(campo(d, "ID_PRECO_FRETE")->IsNull());
    l->Q_Fretes->Cancel();
    d->Free();
}

TEST_F(FreteDetalhe, TheRateComputesTheIcmsUnlessAFieldShowsZero)
{
    TF_Fretes_CTRC* l = lista(1);
    TF_Fretes_CTRC_Detalhe* d = detalhe(l);
    // 12 percent of 1000.55 is 120.066, and the field keeps the third decimal: the tax is not
    // rounded to cents here.
    campo(d, "BASE_CALCULO")->AsFloat = 1000.55;
    campo(d, "ALIQUOTA")->AsFloat = 12;
    d->AliquotaExit();
    EXPECT_DOUBLE_EQ(campo(d, "VALOR_ICMS")->AsFloat, 120.066);
    // A zero rate does not set the tax to zero. The exit sees the text 0,00, computes nothing and
    // leaves the previous 120.066 in place.
    campo(d, "ALIQUOTA")->AsFloat = 0;
    EXPECT_EQ(d->E_Aliquota->text(), u"0,00"_s);
    d->AliquotaExit();
    EXPECT_DOUBLE_EQ(campo(d, "VALOR_ICMS")->AsFloat, 120.066);
    l->Q_Fretes->Cancel();
    d->Free();
}

TEST_F(FreteDetalhe, RecipientVehicleAndPlateStateExits)
{
    TF_Fretes_CTRC* l = lista(1);
    TF_Fretes_CTRC_Detalhe* d = detalhe(l);
    // An outside party's address is typed; any other's is locked.
    struct Caso
    {
        int entidade;
        bool editavel;
        const char* endereco;
    } casos[] = {{2, true, "Av. CPA 900"}, {3, false, "Rua 1 10"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entidade);
        campo(d, "ID_ENTIDADE_DESTINATARIO")->AsInteger = c.entidade;
        d->DestinatarioExit();
        EXPECT_EQ(campo(d, "ENDERECO_DESTINATARIO")->AsString, QString::fromUtf8(c.endereco));
        EXPECT_EQ(campo(d, "UF_DESTINATARIO")->AsString, u"MT"_s);
        EXPECT_EQ(d->E_EnderecoDestinatario->ReadOnly(), !c.editavel);
        EXPECT_EQ(d->E_UFDestinatario->ReadOnly(), !c.editavel);
    }

    // A fleet vehicle fills the make (15 characters), plates and state and locks them.
    campo(d, "CODIGO_VEICULO")->AsInteger = 40;
    d->VeiculoExit();
    // The make field takes the first 15 characters. The description joins the full make and the
    // vehicle's name and is cut at 30, so it ends in AXOR 2.
    EXPECT_EQ(campo(d, "MARCA_VEICULO")->AsString, u"MERCEDES-BENZ D"_s);
    EXPECT_EQ(campo(d, "PLACA")->AsString, u"QBT6H21"_s);
    EXPECT_EQ(campo(d, "PLACA_CARRETA")->AsString, u"QBT6H22"_s);
    EXPECT_EQ(campo(d, "UF_PLACA_V")->AsString, u"MT"_s);
    EXPECT_EQ(campo(d, "DESCRICAO_VEICULO")->AsString, u"MERCEDES-BENZ DO BRASIL AXOR 25"_s.left(30));
    EXPECT_FALSE(d->E_Marca->Enabled());
    EXPECT_FALSE(d->SB_UFPlaca->Enabled());
    EXPECT_TRUE(d->E_CidadePlaca->Enabled());
    // An unknown one stays in the field, the vehicle fields open.
    campo(d, "CODIGO_VEICULO")->AsInteger = 41;
    d->VeiculoExit();
    EXPECT_EQ(dialogs.LastText(), u"O veículo informado não existe cadastrado no módulo patrimonial!"_s);
    EXPECT_EQ(campo(d, "CODIGO_VEICULO")->AsInteger, 41);
    EXPECT_TRUE(d->E_Marca->Enabled());
    EXPECT_TRUE(d->E_Placa->Enabled());

    // A plate state that is none is refused; a known one passes.
    campo(d, "UF_PLACA_V")->AsString = u"XX"_s;
    EXPECT_THROW(d->UFPlacaExit(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(),
              u"Unidade de Federação não localizada! Verifique se foi informada corretamente."_s);
    campo(d, "UF_PLACA_V")->AsString = u"MS"_s;
    EXPECT_NO_THROW(d->UFPlacaExit());
    l->Q_Fretes->Cancel();
    d->Free();
}

TEST_F(FreteDetalhe, StandardAndSpecialObservations)
{
    // The description is stored with a trailing space, so the lookup has to ignore it to recognise
    // CONGELADO.
    db.exec(
        u"INSERT INTO TARVO_VEN.TIPO_CONSERVACAO (ID_TIPO_CONSERVACAO, DESCRICAO) VALUES (1, 'CONGELADO ')"_s);
    db.exec(
        u"INSERT INTO TARVO_VEN.TIPO_CONSERVACAO (ID_TIPO_CONSERVACAO, DESCRICAO) VALUES (2, 'RESFRIADO')"_s);
    db.exec(
        u"INSERT INTO TARVO_VEN.TIPO_CONSERVACAO (ID_TIPO_CONSERVACAO, DESCRICAO) VALUES (3, 'AMBIENTE')"_s);
    // One number ties a chain together: note 500 + i has one item, whose product i has
    // conservation type i. The window follows that chain from the note number to the temperature
    // line.
    for (int i = 1; i <= 3; ++i) {
        db.exec(
            u"INSERT INTO TARVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, ID_TIPO_CONSERVACAO) VALUES (:P, 'P', :P)"_s,
            {{u"P"_s, i}});
        db.exec(
            u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA) VALUES (:P, 1, 500 + :P)"_s,
            {{u"P"_s, i}});
        db.exec(u"INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, "
                u"SEQUENCIAL_NOTA_SAIDA, "
                "SEQUENCIAL_PRODUTO) VALUES (:P, :P, :P)"_s,
                {{u"P"_s, i}});
    }
    TF_Fretes_CTRC* l = lista(1);
    TF_Fretes_CTRC_Detalhe* d = detalhe(l);
    struct Caso
    {
        int nota;
        QString linha;
    } casos[] = {{501, u"MANTER CONGELADO DE -25C A -15C "_s},
                 {502, u"MANTER RESFRIADO DE 0C A 5C "_s},
                 {503, QString()}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nota);
        // The text is reset for each note because the button appends to it. Note 503 has a type
        // without a temperature line, yet the line break is still added, leaving CARGA and an
        // empty second line.
        campo(d, "OBSERVACAO")->AsString = u"CARGA"_s;
        campo(d, "NOTA_SAIDA_TRANSPORTADA")->AsInteger = c.nota;
        d->SpeedButton2Click();
        EXPECT_EQ(campo(d, "OBSERVACAO")->AsString, u"CARGA\n"_s + c.linha);
    }

    // 92 characters take the standard one, through the button, F8 or F3 in the memo; 93 do not.
    campo(d, "OBSERVACAO")->AsString = QString(92, u'x');
    // The key is passed by reference, and the window sets it to 0 to mark it as handled. The text
    // added comes from OBSERVACAO_CTRC of company 1.
    int f8 = Qt::Key_F8;
    d->FormKeyDown(f8, Qt::NoModifier);
    EXPECT_EQ(f8, 0);
    EXPECT_EQ(campo(d, "OBSERVACAO")->AsString, QString(92, u'x') + u"\nTRANSPORTE EM VEICULO PROPRIO"_s);
    campo(d, "OBSERVACAO")->AsString = QString(93, u'x');
    d->B_InsereObservacaoClick();
    EXPECT_EQ(dialogs.LastText(), u"Não há espaço suficiente para colar a Observação padrão!!!"_s);
    EXPECT_EQ(campo(d, "OBSERVACAO")->AsString, QString(93, u'x'));
    l->Q_Fretes->Cancel();
    d->Free();
}

TEST_F(FreteDetalhe, SearchesOfferTheirRowsTakeTheirValueAndRunTheExit)
{
    // The party search offers parties whose type is listed in the setup of the connected database
    // user. Parties 2 and 3 get such a type here; party 1 gets none and so does not appear in the
    // results.
    db.exec(
        u"INSERT INTO TARVO_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (1, 1, 'Cliente')"_s);
    db.exec(u"INSERT INTO TARVO_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (2, 1)"_s);
    db.exec(u"INSERT INTO TARVO_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (3, 1)"_s);
    db.exec(u"INSERT INTO TARVO_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (1, USER)"_s);
    db.exec(
        u"INSERT INTO TARVO_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (1, 1)"_s);
    db.exec(u"INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('78000-000', 11)"_s);
    db.exec(u"INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) "
            "VALUES (70, 2, 'Fazenda Sete', '78000-000')"_s);
    db.exec(u"INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) "
            "VALUES (71, 3, 'Sítio do Outro', '78000-000')"_s);
    // This situation has a reduction type, which is what makes its exit enable the reduction rate.
    db.exec(u"INSERT INTO TARVO_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
            u"CODIGO_TIPO_REDUCAO) "
            "VALUES ('20', 'COM REDUCAO', 1)"_s);
    TF_Fretes_CTRC* l = lista(1);
    TF_Fretes_CTRC_Detalhe* d = detalhe(l);
    // Picks `valor` in column `coluna`, after noting the rows of the first column and the default column.
    QStringList vistos;
    QString padrao;
    // The search opens modally and blocks the click, so its handler must be registered first. It
    // runs after this lambda has returned, so the column and value are copied, while the two
    // result variables are captured by reference.
    auto escolhe = [&](const QString& coluna, const QVariant& valor) {
        modal.On<TF_PesquisaGlobal2>([&, coluna, valor](TF_PesquisaGlobal2& p) {
            vistos.clear();
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                vistos << p.Query->Fields(0)->AsString();
            padrao = p.ComboBox1->Text();
            ASSERT_TRUE(p.Query->Locate(coluna, valor));
            p.B_OK->Click();
        });
    };

    escolhe(u"Entidade"_s, 3);
    d->SB_Destinatario->Click();
    EXPECT_EQ(vistos, (QStringList{u"3"_s, u"2"_s})); // by name: Açougue, Mercado
    EXPECT_EQ(padrao, u"Razão Social"_s);
    EXPECT_EQ(campo(d, "NOME_DESTINATARIO")->AsString, u"Açougue Central"_s);

    // The recipient's properties only; the property's exit copies its place.
    d->cb_PropRuralDestinatario->SetChecked(true);
    // The recipient chosen above is 3, so property 70 of party 2 must not be offered. The
    // property's name replaces the address, and its city comes through the postal code.
    escolhe(u"Chave"_s, 71);
    d->SB_PropriedadeDestinatario->Click();
    EXPECT_EQ(vistos, QStringList{u"Sítio do Outro"_s});
    EXPECT_EQ(campo(d, "ENDERECO_DESTINATARIO")->AsString, u"Sítio do Outro"_s);
    EXPECT_EQ(campo(d, "CIDADE_DESTINATARIO")->AsString, u"Cuiabá"_s);

    // F3 in the price opens the company's prices; the choice runs the price exit.
    escolhe(u"Código"_s, 2);
    // Price 4 belongs to company 2 and is left out. Price 2 has kind 2 and a value of 80, so both
    // checks after the search show that the price exit ran on the choice.
    int f3 = Qt::Key_F3;
    d->E_PrecoFrete->OnKeyDown(f3, Qt::NoModifier);
    EXPECT_EQ(vistos, (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(padrao, u"Descrição"_s);
    EXPECT_EQ(campo(d, "TIPO_PRECO")->AsInteger, 2);
    EXPECT_EQ(d->Valor_Frete, 80.0);

    // The tax situation's exit runs after a choice and after a cancelled search alike.
    escolhe(u"Código"_s, u"20"_s);
    d->SB_SituacaoTributaria->Click();
    EXPECT_TRUE(d->E_AliquotaReducao->Enabled());
    // Situation 99 does not exist. The search is cancelled and changes nothing, so the reduction
    // rate can be disabled just by the exit that follows it.
    campo(d, "SITUACAO_TRIBUTACAO_ICMS")->AsString = u"99"_s;
    modal.Close(u"TF_PesquisaGlobal2"_s, ui::mrCancel);
    d->SB_SituacaoTributaria->Click();
    EXPECT_FALSE(d->E_AliquotaReducao->Enabled());
    // No scripted window may be left over, which proves that every expected search really opened.
    EXPECT_EQ(modal.Pending(), 0);
    l->Q_Fretes->Cancel();
    d->Free();
}

TEST_F(FreteDetalhe, AReleasedBillOpensWithItsMainPagesDisabled)
{
    db.exec(u"UPDATE TARVO_PEC.FRETE_CTRC SET LIBERADO = 1 WHERE ID_FRETE_CTRC = 101"_s);
    TF_Fretes_CTRC* l = lista(1);
    TF_Fretes_CTRC_Detalhe* d = detalhe(l, 101);
    EXPECT_FALSE(d->TS_CTRC->Enabled());
    EXPECT_FALSE(d->TS_DadosAdicionais->Enabled());
    EXPECT_FALSE(d->GB_Mercadoria->Enabled());
    // The showing's own price exit loaded the price without taking its toll.
    EXPECT_EQ(d->Valor_Frete, 100.0);
    // Price 1 would bring 42.5; the stored 7 stays because the showing's price exit counts as the
    // first one.
    EXPECT_EQ(campo(d, "VALOR_PEDAGIO")->AsFloat, 7.0);
    l->Q_Fretes->Cancel();
    d->Free();

    // A price that is gone is told at the showing, and the bill still opens with its names.
    db.exec(u"DELETE FROM TARVO_PEC.PRECO_FRETE WHERE ID_PRECO_FRETE = 1"_s);
    // Outside the showing this same message comes with an Abort. Here it must not escape from Show
    // or skip the remaining lookups, which is why the delivery city is checked as well.
    d = detalhe(l, 101);
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Código preço frete inválido"_s});
    EXPECT_EQ(campo(d, "CIDADE_ENTREGA")->AsString, u"Cuiabá"_s);
    l->Q_Fretes->Cancel();
    d->Free();
}

// --- on the demo database: the list's New and Alter open the window -------------------------

class FreteDetalheDemo : public ::testing::Test
{
protected:
    void SetUp() override { database::LoadDemo(db.session()); }
    void TearDown() override
    {
        if (F_Fretes_CTRC)
            F_Fretes_CTRC->Free();
    }
    static QString foto(const char* nome)
    {
        // The pictures are written next to the test executable, whatever the working directory is.
        return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(nome));
    }
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

TEST_F(FreteDetalheDemo, AlterShowsThePendingBillOnItsThreePagesAndNewProposesTheNextNumber)
{
    db.exec(u"BEGIN TARVO.PKG_TARVO.SET_EMPRESA(2); END;"_s);
    ui::CreateForm(F_Fretes_CTRC);
    TF_Fretes_CTRC& l = *F_Fretes_CTRC;
    l.Show();
    ASSERT_TRUE(l.Q_Fretes->Locate(u"SITUACAO"_s, u"P"_s));
    // The expected number is computed from the demo rows, so the test does not depend on how many
    // bills they contain.
    const int proximo =
        db.value(u"SELECT MAX(NUMERO_CTRC) + 1 FROM TARVO_PEC.FRETE_CTRC WHERE CODIGO_EMPRESA = 2"_s).toInt();
    // Checks inside a handler that never runs would pass unnoticed, so this flag proves that the
    // window opened.
    bool mostrou = false;
    modal.On<TF_Fretes_CTRC_Detalhe>([&](TF_Fretes_CTRC_Detalhe& d) {
        mostrou = true;
        EXPECT_EQ(d.MainTable->FieldByName(u"NOME_DESTINATARIO"_s)->AsString,
                  u"Distribuidora Pantanal de Alimentos"_s);
        EXPECT_FALSE(d.E_DescricaoPreco->Text().isEmpty());
        const std::pair<ui::TabSheet*, const char*> paginas[] = {
            {d.TS_CTRC, "FreteDetalheCtrc.png"},
            {d.TS_DadosAdicionais, "FreteDetalheDadosAdicionais.png"},
            {d.TS_NotaFiscal, "FreteDetalheNotaFiscal.png"}};
        for (const auto& [pagina, arquivo] : paginas) {
            d.PageControl1->SetActivePage(pagina);
            EXPECT_TRUE(ui::SaveScreenshot(d, foto(arquivo)));
        }
        d.SetModalResult(ui::mrCancel);
    });
    // The answer is set before the click because closing the window may ask about changed data.
    // Answering no keeps the demo bill as it was.
    dialogs.AnswerWhenAsked(ui::mrNo, u"Dados alterados. Deseja gravar o registro?"_s);
    l.B_AlteraClick();
    EXPECT_TRUE(mostrou);
    // The global pointer must be null after the modal window closes, so that the next opening
    // starts with a fresh window.
    EXPECT_FALSE(F_Fretes_CTRC_Detalhe);

    modal.On<TF_Fretes_CTRC_Detalhe>([&](TF_Fretes_CTRC_Detalhe& d) {
        // Homologation, the branch numbering its own bills.
        EXPECT_EQ(d.MainTable->FieldByName(u"NUMERO_CTRC"_s)->AsInteger, proximo);
        EXPECT_EQ(d.MainTable->FieldByName(u"SERIE"_s)->AsString, u"U"_s);
        d.SetModalResult(ui::mrCancel);
    });
    l.B_NovoClick();
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_FALSE(F_Fretes_CTRC_Detalhe);
}

} // namespace
