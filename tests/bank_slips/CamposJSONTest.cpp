// The field maps of the slip-registration service and the text helpers its client uses.
#include "Golden.h"
#include "TestDb.h"

#include "bank_slips/TDeDadosParaJSON.h"
#include "bank_slips/TFMXUtils.h"
#include "framework/ErroConversao.h"
#include "framework/Json.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives each test its own database and filled field maps. Tests either read the global maps
// directly or send one row of a SELECT from DUAL through them, so the column aliases in the SQL
// choose which map entries find a value.
class CamposJSON : public ::testing::Test
{
protected:
    void SetUp() override { CriaListasCamposPlugBoleto(); }

    // Converts the row the query stands on after Open, its first, with the slip map. The query is
    // local, so the returned object has to be complete before it closes.
    json::Object Registro(const QString& sql)
    {
        db::Query q;
        q.SQL = sql;
        q.Open();
        return ObjetoRegistro(*ListaCamposBoleto, q);
    }

    TestDb db;
};

TEST_F(CamposJSON, TheMapsHoldTheirEntriesInOrderAndAreFilledOnce)
{
    // SetUp has already filled the maps, so this is a second call. If it appended again, the first
    // count would be 116 instead of 58.
    CriaListasCamposPlugBoleto();
    EXPECT_EQ(ListaCamposBoleto->Count(), 58);
    EXPECT_EQ(ListaCamposImpressao->Count(), 1);
    EXPECT_EQ(ListaCamposCedente->Count(), 11);
    EXPECT_EQ(ListaCamposConta->Count(), 10);
    EXPECT_EQ(ListaCamposConvenio->Count(), 15);
    EXPECT_EQ(ListaCamposBoleto->at(22).campo->NomeColunaAPI(), u"TituloValor"_s);
    EXPECT_EQ(ListaCamposBoleto->at(22).campo->TipoDoCampoJSON(), TJSONTipoCampo::tpMoney);
    EXPECT_EQ(ListaCamposBoleto->IndexOf(u"valor"_s), 22);
    // Entries without a column share the empty key: the lookup finds the first.
    EXPECT_EQ(ListaCamposBoleto->IndexOf(QString()), 25);
    EXPECT_EQ(ListaCamposConvenio->at(8).chave, u"Conta"_s);
    EXPECT_EQ(ListaCamposConvenio->at(8).campo->TipoDoCampoJSON(), TJSONTipoCampo::tpInteger);

    // Releasing sets the globals to null, and the next call has to build them afresh instead of
    // treating them as done.
    LiberaListasCamposPlugBoleto();
    EXPECT_EQ(ListaCamposBoleto, nullptr);
    EXPECT_EQ(ListaCamposConvenio, nullptr);
    CriaListasCamposPlugBoleto();
    EXPECT_EQ(ListaCamposBoleto->Count(), 58);
}

// OUTRA matches no key, yet all 58 entries still appear in the object, so a missing column never
// drops a key from the request.
TEST_F(CamposJSON, ARowWithoutMappedColumnsGivesEveryKeyEmpty)
{
    const json::Object objeto = Registro(u"SELECT 1 OUTRA FROM DUAL"_s);
    EXPECT_EQ(objeto.count(), 58);
    EXPECT_EQ(objeto.ToString().toStdString(), GOLDEN("RegistroVazio.json").trimmed().toStdString());
}

TEST_F(CamposJSON, TheRegistrationFormOfTextMoneyAndDates)
{
    // The aliases pick the entries: VALOR ends up under TituloValor, NOME_CLIENTE under
    // SacadoNome.
    const json::Object objeto = Registro(
        u"SELECT 1234.5 VALOR, 'Ávila Álvares' NOME_CLIENTE, 'ávila' CIDADE, "
        "TO_DATE('05/03/2026', 'DD/MM/YYYY') DATA_VENCIMENTO, 'Rua \"A\"' ENDERECO FROM DUAL"_s);
    EXPECT_EQ(objeto.find(u"TituloValor"_s)->text(), u"1.234,50"_s);
    // Accents are removed from the customer's name but kept in the city, so the removal depends on
    // the entry and not on the text kind alone.
    EXPECT_EQ(objeto.find(u"SacadoNome"_s)->text(), u"Avila Alvares"_s);
    EXPECT_EQ(objeto.find(u"SacadoEnderecoCidade"_s)->text(), u"ávila"_s);
    // Dates mapped as text go as the short date form.
    EXPECT_EQ(objeto.find(u"TituloDataVencimento"_s)->text(), u"05/03/2026"_s);
    EXPECT_EQ(objeto.find(u"SacadoEnderecoLogradouro"_s)->ToString(), u"\"Rua \\\"A\\\"\""_s);

    // Whole amounts and large ones, whatever the process locale.
    const QLocale anterior;
    // An English default locale would write 4,800.00, so a conversion that used it would fail
    // here. The second amount also shows the cut to two decimals: 1234567.891 becomes
    // 1.234.567,89.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Registro(u"SELECT 4800 VALOR FROM DUAL"_s).find(u"TituloValor"_s)->text(), u"4.800,00"_s);
    EXPECT_EQ(Registro(u"SELECT 1234567.891 VALOR FROM DUAL"_s).find(u"TituloValor"_s)->text(),
              u"1.234.567,89"_s);
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(anterior);
}

TEST_F(CamposJSON, DateKindsGiveTheirFormOrNull)
{
    // A small map of its own lets each kind be tested alone. Its keys are the aliases of the query
    // below, except X, which has no column there.
    TListaCamposJSON lista;
    lista.Add(u"D"_s, std::make_unique<TDeDadosParaJSON>(u"D"_s, u"Data"_s, TJSONTipoCampo::tpDate));
    lista.Add(u"H"_s, std::make_unique<TDeDadosParaJSON>(u"H"_s, u"Hora"_s, TJSONTipoCampo::tpDateTime));
    lista.Add(u"B"_s, std::make_unique<TDeDadosParaJSON>(u"B"_s, u"Ativo"_s, TJSONTipoCampo::tpBoolean));
    lista.Add(u"X"_s, std::make_unique<TDeDadosParaJSON>(u"X"_s, u"Falta"_s, TJSONTipoCampo::tpDate));
    db::Query q;
    q.SQL = u"SELECT TO_DATE('05/03/2026 14:07:09', 'DD/MM/YYYY HH24:MI:SS') D, "
            "TO_DATE('05/03/2026 14:07:09', 'DD/MM/YYYY HH24:MI:SS') H, 1 B FROM DUAL "
            "UNION ALL SELECT NULL, NULL, 0 FROM DUAL"_s;
    q.Open();
    // The date kind drops the time of day, while the date-time kind keeps it and adds milliseconds
    // after a dot.
    EXPECT_EQ(ObjetoRegistro(lista, q).ToString(),
              u"{\"Data\":\"05-03-2026\",\"Hora\":\"05-03-2026T14:07:09.000\",\"Ativo\":true,\"Falta\":null}"_s);
    // The print request form separates the milliseconds with a colon, 09:000, where the
    // registration form has 09.000.
    json::Object impressao;
    for (int i = 0; i < lista.Count(); ++i)
        EscreveCampoImpressao(impressao, *lista.at(i).campo, q);
    EXPECT_EQ(impressao.find(u"Hora"_s)->text(), u"05-03-2026T14:07:09:000"_s);
    // The second row holds null dates and a zero: the dates become null, but the boolean becomes
    // false.
    q.Next();
    EXPECT_EQ(ObjetoRegistro(lista, q).ToString(), u"{\"Data\":null,\"Hora\":null,\"Ativo\":false,\"Falta\":null}"_s);
}

// The key is written in both cases. Without its column the value falls back to 0 instead of null
// or an empty text.
TEST_F(CamposJSON, ThePrintRequestFormTakesTheKindAsAnInteger)
{
    db::Query com;
    com.SQL = u"SELECT 2 TIPO_IMPRESSAO_PLUGBOLETO FROM DUAL"_s;
    com.Open();
    db::Query sem;
    sem.SQL = u"SELECT 1 X FROM DUAL"_s;
    sem.Open();
    json::Object a;
    json::Object b;
    EscreveCampoImpressao(a, *ListaCamposImpressao->at(0).campo, com);
    EscreveCampoImpressao(b, *ListaCamposImpressao->at(0).campo, sem);
    EXPECT_EQ(a.ToString(), u"{\"TipoImpressao\":2}"_s);
    EXPECT_EQ(b.ToString(), u"{\"TipoImpressao\":0}"_s);
}

TEST(FMXUtils, HexAndAccentHelpers)
{
    EXPECT_EQ(TFMXUtils::HexToString(u"0041"_s), u"A"_s);
    // Four digits give one character, taken from the last pair: 42 is B. The odd fifth digit on
    // the next line adds nothing.
    EXPECT_EQ(TFMXUtils::HexToString(u"4142"_s), u"B"_s);
    EXPECT_EQ(TFMXUtils::HexToString(u"41424"_s), u"B"_s);
    EXPECT_EQ(TFMXUtils::HexToString(QString(204, u'4')).size(), 100);
    EXPECT_EQ(TFMXUtils::StringToHex(u"Aç"_s), u"41E7"_s);
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(u"\\u00e7"_s), u"ç"_s);
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(u"Jo\\u00e3o e Concei\\u00e7\\u00e3o"_s), u"João e Conceição"_s);
    // All four digits count here: 20ac is the euro sign, outside Latin-1.
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(u"\\u20ac 5"_s), u"€ 5"_s);
    // An escape cut short at the end of the text is dropped without an error.
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(u"fim \\u00"_s), u"fim "_s);
    // The text holds a backslash followed by "users", which reads as an escape whose digits would
    // be "sers". That is not hexadecimal, so the conversion throws.
    EXPECT_THROW(TFMXUtils::ReplaceHexToString(u"C:\\\\users"_s), ErroConversao);
    EXPECT_EQ(TFMXUtils::ReplaceCommaText(u"[\"a\",\"b\"]"_s), u"[a,b]"_s);
    EXPECT_EQ(TFMXUtils::RemoveAcento(u"Atenção"_s), u"Atencao"_s);
    EXPECT_EQ(TFMXUtils::RemoveAcento(u"ÃÉÍÕÚÇ àü"_s), u"AEIOUC au"_s);
    // A character with no plain equivalent becomes a question mark, while ASCII signs such as $
    // stay.
    EXPECT_EQ(TFMXUtils::RemoveAcento(u"R$ 5 € ok"_s), u"R$ 5 ? ok"_s);
}

} // namespace
