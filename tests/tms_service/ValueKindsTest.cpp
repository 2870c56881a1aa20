// The 16-bit integers, XML documents, results read by position and namespaces made of a term and
// a path, on a small table of their own.
#include "ContractTables.h"

#include <gtest/gtest.h>

using namespace tms;

namespace {

// The type, the interface and the hand-written replies share this one URI, so unprefixed elements
// in a reply fall in the namespace the table declares.
const QString kinds = QStringLiteral("urn:exemplo:tipos");

// Two operations take the same parameter and give the same type; they differ only in how the
// result is found, so one reply can be read both ways.
UnitTable kindsTable()
{
    UnitTable unit;
    unit.unit = "Tipos";
    unit.types = {{"Caixa",
                   "",
                   "Caixa",
                   kinds,
                   {{"Sequencia", "short", "required"},
                    {"Volume", "unsignedByte", "required"},
                    {"Esquema", "xml", "optional"}}}};
    // The flag is assigned after the braces. ConsultarPorNome below leaves it at its default, and
    // its result is looked up by name.
    OperationRow positional{"Consultar", {{"codigo", "string"}}, "Caixa"};
    positional.resultByPosition = true;
    unit.interfaces = {{"ITipos",
                        kinds,
                        "utf-8",
                        "{service}%operationName%",
                        "document",
                        {positional, {"ConsultarPorNome", {{"codigo", "string"}}, "Caixa"}}}};
    return unit;
}

// Each test builds its own registry, so what one test registers cannot reach another.
std::unique_ptr<Registry> kindsRegistry()
{
    auto registry = std::make_unique<Registry>(Namespaces{});
    registry->Register(kindsTable());
    return registry;
}

// The default xmlns puts unprefixed content in the table's namespace. The three-argument arg()
// substitutes in a single pass, so a "%1" inside content would stay as it is.
QByteArray reply(const QString& operation, const QString& content)
{
    return QStringLiteral(R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>)"
                          R"(<%1Response xmlns="%2">%3</%1Response></s:Body></s:Envelope>)")
        .arg(operation, kinds, content)
        .toUtf8();
}

// Needs no transport: the reply is parsed from memory and read against the operation's row. The
// lookups are dereferenced unchecked, so the operation must be in kindsTable(). A value that
// cannot be read comes back in CallResult::error, not as an exception.
CallResult read(const Registry& registry, const QString& operation, const QString& content)
{
    return ReadReply(*registry.InterfaceByName("ITipos")->operation(operation),
                     net::ParseSoapReply(reply(operation, content)));
}

// Compares the whole message, so a change of wording in the contract layer shows here. Only
// ContractError is caught; another exception type escapes and fails the test.
void expectRefused(const std::function<void()>& set, const char* error)
{
    try {
        set();
        ADD_FAILURE() << "accepted";
    } catch (const ContractError& e) {
        EXPECT_EQ(e.message().toStdString(), error);
    }
}

} // namespace

// Each refused number lies one step outside its range: short ends at -32768 and 32767,
// unsignedByte at 255.
TEST(ValueKinds, ShortAndUnsignedByteAreRangeCheckedOnWriteAndOnRead)
{
    const auto registry = kindsRegistry();
    Object caixa = registry->Create("Tipos", "Caixa");
    expectRefused([&] { caixa.Set("Sequencia", 32768); }, "Caixa.Sequencia é short e não comporta 32768.");
    // The 64-bit literal sends a wider integer through Set than the plain int above; the range
    // check must hold for it too.
    expectRefused([&] { caixa.Set("Sequencia", Q_INT64_C(-32769)); },
                  "Caixa.Sequencia é short e não comporta -32769.");
    expectRefused([&] { caixa.Set("Volume", 256); }, "Caixa.Volume é unsignedByte e não comporta 256.");
    // Text is refused even when it reads as a number in range; nothing is converted.
    expectRefused([&] { caixa.Set("Sequencia", "1"); }, "Caixa.Sequencia é short e não aceita texto.");
    // The limits themselves are accepted. Set returns the object, which is what lets the calls
    // chain.
    caixa.Set("Sequencia", -32768).Set("Volume", 255);
    EXPECT_TRUE(
        QString::fromUtf8(Envelope(caixa)).contains("<Sequencia>-32768</Sequencia><Volume>255</Volume>"));

    const CallResult ok =
        read(*registry, "ConsultarPorNome",
             "<ConsultarPorNomeResult><Sequencia>32767</Sequencia></ConsultarPorNomeResult>");
    // The reply leaves out Volume, which the table marks required, and is still read without
    // error.
    ASSERT_TRUE(ok.ok()) << ok.error.toStdString();
    EXPECT_EQ(ok.result.AsObject().Get("Sequencia").AsInteger(), 32767);
    const CallResult refused =
        read(*registry, "ConsultarPorNome",
             "<ConsultarPorNomeResult><Sequencia>32768</Sequencia></ConsultarPorNomeResult>");
    // The message starts with interface and operation, then gives the path from the response
    // element down to the value.
    EXPECT_EQ(refused.error.toStdString(), "ITipos.ConsultarPorNome: Valor inválido em "
                                           "ConsultarPorNomeResponse/ConsultarPorNomeResult/Sequencia: "
                                           "\"32768\" não é short.");
}

TEST(ValueKinds, AnXmlDocumentGoesAsItsElementsAndComesBackAsItsMarkup)
{
    const auto registry = kindsRegistry();
    // A prefixed schema and an element of no namespace, which must not fall into the message's.
    const QString markup =
        QStringLiteral(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" id="NewDataSet">)"
                       R"(<xs:element name="Table" minOccurs="0"/></xs:schema><linha>1 &lt; 2</linha>)");
    Object caixa = registry->Create("Tipos", "Caixa");
    caixa.Set("Esquema", markup);
    // Used again below: the cut runs from "<Esquema>" to the index of "</Esquema>" plus 10, the
    // length of that closing tag.
    const QString written = QString::fromUtf8(Envelope(caixa));
    // Inside Esquema the message's default namespace is in force, so linha is written with
    // xmlns="" to remain in no namespace.
    EXPECT_TRUE(written.contains(
        R"(<Esquema><xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" id="NewDataSet">)"
        R"(<xs:element name="Table" minOccurs="0"/></xs:schema><linha xmlns="">1 &lt; 2</linha></Esquema>)"))
        << written.toStdString();

    // Read back as the same markup, also when the reply named the schema's prefix further out.
    const CallResult back =
        read(*registry, "ConsultarPorNome",
             "<ConsultarPorNomeResult>" +
                 written.mid(written.indexOf("<Esquema>"),
                             written.indexOf("</Esquema>") + 10 - written.indexOf("<Esquema>")) +
                 "</ConsultarPorNomeResult>");
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    // The xmlns="" added on writing is gone again, so a round trip gives back exactly the text
    // that was assigned.
    EXPECT_EQ(back.result.AsObject().Get("Esquema").AsString().toStdString(), markup.toStdString());
    // Here xs is declared on the Envelope and Tabela takes its namespace from the Response
    // element, both outside the markup that is stored.
    const QByteArray outer =
        R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xs="http://www.w3.org/2001/XMLSchema">)"
        R"(<s:Body><ConsultarPorNomeResponse xmlns="urn:exemplo:tipos"><ConsultarPorNomeResult><Esquema>)"
        R"(<xs:schema id="NewDataSet"><Tabela/></xs:schema></Esquema></ConsultarPorNomeResult>)"
        R"(</ConsultarPorNomeResponse></s:Body></s:Envelope>)";
    const CallResult prefixed = ReadReply(*registry->InterfaceByName("ITipos")->operation("ConsultarPorNome"),
                                          net::ParseSoapReply(outer));
    ASSERT_TRUE(prefixed.ok()) << prefixed.error.toStdString();
    // The stored markup has to stand alone, so both declarations are carried into it: xs on the
    // schema, the default namespace on Tabela.
    EXPECT_EQ(prefixed.result.AsObject().Get("Esquema").AsString().toStdString(),
              R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" id="NewDataSet">)"
              R"(<Tabela xmlns="urn:exemplo:tipos"/></xs:schema>)");

    // Markup that is not XML, or uses a prefix it does not declare, is refused when assigned.
    for (const char* bad : {"<a><b></a>", "<xs:schema/>"}) {
        SCOPED_TRACE(bad);
        // The first text closes a while b is still open; the second is well formed except for its
        // undeclared prefix.
        EXPECT_THROW(caixa.Set("Esquema", bad), ContractError);
    }
    // A refused assignment leaves the earlier value in place.
    EXPECT_EQ(caixa.Get("Esquema").AsString(), markup);
}

// Retorno is not a name derived from the operation, so only reading by position can find it.
TEST(ValueKinds, AResultReadByPositionIsTheFirstChildWhateverItsName)
{
    const auto registry = kindsRegistry();
    const QString content = "<Retorno><Sequencia>7</Sequencia></Retorno>";
    const CallResult positional = read(*registry, "Consultar", content);
    ASSERT_TRUE(positional.ok()) << positional.error.toStdString();
    EXPECT_TRUE(positional.resultAssigned);
    EXPECT_EQ(positional.result.AsObject().Get("Sequencia").AsInteger(), 7);
    // By name, the same reply has no result.
    const CallResult byName = read(*registry, "ConsultarPorNome", content);
    // A missing result is not an error: ok() holds while resultAssigned is false, so callers must
    // test that flag before using the result.
    ASSERT_TRUE(byName.ok()) << byName.error.toStdString();
    EXPECT_FALSE(byName.resultAssigned);

    UnitTable noResult;
    noResult.unit = "SemResultado";
    OperationRow op{"Gravar", {}, ""};
    // Reading by position needs a type to read into; with an empty result type, Register throws.
    op.resultByPosition = true;
    noResult.interfaces = {{"ISemResultado", kinds, "utf-8", "", "document", {op}}};
    expectRefused([&] { Registry(Namespaces{}).Register(noResult); },
                  "Resultado por posição sem tipo em ISemResultado.Gravar.");
}

TEST(ValueKinds, ANamespaceMayBeATermFollowedByAPath)
{
    Namespaces namespaces;
    namespaces.terms["fleet"] = "https://frota.exemplo";
    EXPECT_EQ(namespaces.Resolve("{fleet}/sivirafull/Service.asmx"),
              "https://frota.exemplo/sivirafull/Service.asmx");
    EXPECT_EQ(namespaces.Resolve("{fleet}"), "https://frota.exemplo");
    // An unknown term gives an empty string, not the path alone, so a caller can tell it from a
    // namespace.
    EXPECT_EQ(namespaces.Resolve("{nenhum}/caminho"), "");
    // Expand replaces the term but leaves %operationName% in the text.
    EXPECT_EQ(namespaces.Expand("{fleet}/sivirafull/Service.asmx/%operationName%"),
              "https://frota.exemplo/sivirafull/Service.asmx/%operationName%");
    // Without an entry of its own, the term falls back to a built-in address.
    EXPECT_EQ(Namespaces{}.Resolve("{fleet}/x"), "http://www.ravex.com.br/x");

    // The variable ends in the term in upper case. It belongs to the whole process, so it is
    // removed afterwards; EXPECT_EQ does not leave the function, so a mismatch still reaches the
    // removal.
    qputenv("TARVO_TMS_NAMESPACE_FLEET", "http://10.1.1.1:8080");
    EXPECT_EQ(Namespaces::FromSettings().Resolve("{fleet}/ws"), "http://10.1.1.1:8080/ws");
    qunsetenv("TARVO_TMS_NAMESPACE_FLEET");

    UnitTable unknown;
    unknown.unit = "TermoDesconhecido";
    // The unknown term is refused at registration, before any object is created or written.
    unknown.types = {{"Tipo", "", "Tipo", "{nenhum}/caminho", {}}};
    expectRefused([&] { Registry(Namespaces{}).Register(unknown); },
                  "Namespace desconhecido: {nenhum}/caminho.");
}
