/*
 * Checks how SOAP replies become typed values. The helpers wrap a fragment in a result element and
 * an envelope, and read() parses that text and hands it to ReadReply with the operation whose
 * declared types steer the reading. ReadReply reports a bad value as text in the CallResult, while
 * Read, used directly for anyType content, throws a ContractError. The tests keep apart an element
 * that is absent, one that is nil and one that holds a value.
 */
#include "ContractTables.h"

#include "tms_service/common/Serializer.h"

#include <gtest/gtest.h>

using namespace tms;

namespace {

// A reply as the service writes it: its own prefixes ("i" for xsi, "a" for the envelope's
// namespace) and the result element's content given.
QByteArray reply(const QString& operation, const QString& result)
{
    // Both values go in with one arg call, which replaces the markers in a single pass, so a
    // percent sign followed by a digit inside the result is left alone. The same operation name
    // fills the opening and the closing tag.
    return QStringLiteral(R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>)"
                          R"(<%1Response xmlns="http://tempuri.org/">%2</%1Response></s:Body></s:Envelope>)")
        .arg(operation, result)
        .toUtf8();
}

// Declares the prefixes "a" and "i" that the fragments in the tests rely on; a fragment using
// other prefixes has to declare them itself.
QString result(const QString& operation, const QString& content)
{
    return QStringLiteral(R"(<%1Result xmlns:a="http://schemas.datacontract.org/2004/07/VUR.WebService" )"
                          R"(xmlns:i="http://www.w3.org/2001/XMLSchema-instance">%2</%1Result>)")
        .arg(operation, content);
}

// The interface and the operation are dereferenced unchecked, so the name passed must be one that
// IMDFe has.
CallResult read(const Registry& registry, const QString& operation, const QByteArray& xml)
{
    return ReadReply(*registry.InterfaceByName("IMDFe")->operation(operation), net::ParseSoapReply(xml));
}

} // namespace

TEST(Reply, FillsTheResultEnvelope)
{
    const auto registry = TestRegistry();

    // An acknowledgement without Objeto: the envelope is there, Objeto stays unassigned.
    const CallResult ack =
        read(*registry, "EnviarMDFeAquaviario",
             reply("EnviarMDFeAquaviario",
                   result("EnviarMDFeAquaviario",
                          "<a:CodigoMensagem>200</a:CodigoMensagem><a:DataRetorno>06/05/2024 "
                          "10:00:00</a:DataRetorno><a:Mensagem i:nil=\"true\"/><a:Status>true</a:Status>")));
    ASSERT_TRUE(ack.ok()) << ack.error.toStdString();
    ASSERT_TRUE(ack.resultAssigned);
    const Object& envelope = ack.result.AsObject();
    EXPECT_EQ(envelope.type().className, "RetornoOfboolean2");
    EXPECT_EQ(envelope.Get("CodigoMensagem").AsInteger(), 200);
    // An element with i:nil counts as specified and holds nil, whereas the absent Objeto below is
    // not specified at all.
    EXPECT_TRUE(envelope.IsSpecified("Mensagem"));
    EXPECT_TRUE(envelope.Get("Mensagem").IsNil());
    EXPECT_FALSE(envelope.IsSpecified("Objeto"));
    EXPECT_TRUE(envelope.Get("Status").AsBoolean());

    // An enumeration as Objeto, and the same reply without it.
    const CallResult status = read(*registry, "ConsultaStatusMDFePorChaveCTe",
                                   reply("ConsultaStatusMDFePorChaveCTe",
                                         result("ConsultaStatusMDFePorChaveCTe",
                                                "<a:Objeto>Encerrado</a:Objeto><a:Status>true</a:Status>")));
    ASSERT_TRUE(status.ok()) << status.error.toStdString();
    EXPECT_EQ(status.result.AsObject().Get("Objeto").AsString(), "Encerrado");
    const CallResult noStatus =
        read(*registry, "ConsultaStatusMDFePorChaveCTe",
             reply("ConsultaStatusMDFePorChaveCTe",
                   result("ConsultaStatusMDFePorChaveCTe", "<a:Status>false</a:Status>")));
    ASSERT_TRUE(noStatus.ok()) << noStatus.error.toStdString();
    EXPECT_FALSE(noStatus.result.AsObject().IsSpecified("Objeto"));

    // No result element at all.
    const CallResult none =
        read(*registry, "ConsultaStatusMDFePorChaveCTe", reply("ConsultaStatusMDFePorChaveCTe", ""));
    ASSERT_TRUE(none.ok()) << none.error.toStdString();
    // A response without its result element is no error: ok() holds, and only resultAssigned tells
    // this apart from a result that arrived.
    EXPECT_FALSE(none.resultAssigned);
    EXPECT_TRUE(none.result.IsNil());
}

TEST(Reply, ReadsPagesIntoTheDeclaredClassesAndSkipsUnknownElements)
{
    const auto registry = TestRegistry();
    // The page mixes what a reader must cope with: prefixes declared at inner levels, an element
    // "Novidade" that the contract does not have, a nil property and a nil list item.
    const QString page = QStringLiteral(
        R"(<a:Objeto><a:Itens xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.MDFe">)"
        R"(<b:MDFe><b:Chave>3524</b:Chave><b:ChavesDeCTe xmlns:c="http://schemas.microsoft.com/2003/10/Serialization/Arrays">)"
        R"(<c:string>1</c:string><c:string>2</c:string></b:ChavesDeCTe><b:Novidade>ignorada</b:Novidade>)"
        R"(<b:DataAutorizacao>2024-05-06T07:08:09.1234567-03:00</b:DataAutorizacao>)"
        R"(<b:TransportadoraEmitente xmlns:d="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Zevevuzuro.Pessoas">)"
        R"(<d:Ativo i:nil="true"/><d:DadosBancarios><d:TipoContaBanco>Poupança</d:TipoContaBanco></d:DadosBancarios>)"
        R"(</b:TransportadoraEmitente></b:MDFe><b:MDFe i:nil="true"/></a:Itens>)"
        R"(<a:NumeroTotalDeRegistro>2</a:NumeroTotalDeRegistro></a:Objeto>)");
    const CallResult found =
        read(*registry, "BuscarMDFes", reply("BuscarMDFes", result("BuscarMDFes", page)));
    ASSERT_TRUE(found.ok()) << found.error.toStdString();
    const Object& pagination = found.result.AsObject().Get("Objeto").AsObject();
    EXPECT_EQ(pagination.Get("NumeroTotalDeRegistro").AsInteger(), 2);
    const List& items = pagination.Get("Itens").Items();
    // The nil item keeps its place, so there are two items; the assertion also guards the indexing
    // below.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[1].IsNil());
    const Object& mdfe = items[0].AsObject();
    EXPECT_EQ(mdfe.type().className, "MDFe2");
    EXPECT_EQ(mdfe.Get("Chave").AsString(), "3524");
    EXPECT_EQ(mdfe.Get("ChavesDeCTe").Items().size(), 2u);
    // The seven decimals are cut to milliseconds, .1234567 becoming 123, and -03:00 is -10800
    // seconds. QDateTime compares moments in time, so the equality would also hold for the same
    // instant under another offset.
    EXPECT_EQ(mdfe.Get("DataAutorizacao").AsDateTime(),
              QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::OffsetFromUTC, -3 * 3600));
    const Object& carrier = mdfe.Get("TransportadoraEmitente").AsObject();
    EXPECT_EQ(carrier.type().className, "Empresa3"); // the Pessoas company the property declares
    EXPECT_TRUE(carrier.IsSpecified("Ativo"));
    // An enumeration value beyond ASCII has to survive the way from UTF-8 bytes to the string.
    EXPECT_EQ(carrier.Get("DadosBancarios").AsObject().Get("TipoContaBanco").AsString(), "Poupança");
}

TEST(Reply, AValueThatDoesNotParseNamesElementAndTypeAndKeepsNothing)
{
    const auto registry = TestRegistry();
    struct Case
    {
        // Each fragment is put into this operation's result, so its element names must belong to
        // that operation's envelope.
        const char* operation;
        const char* content;
        const char* error;
    };
    // The first case spells out the whole path from the response element down, and the others give
    // only its end. 3000000000 is a number but lies above 2147483647, the largest int, and 1.5 is
    // refused rather than rounded.
    const Case cases[] = {
        {"EnviarMDFeAquaviario", "<a:CodigoMensagem>dez</a:CodigoMensagem>",
         R"(Valor inválido em EnviarMDFeAquaviarioResponse/EnviarMDFeAquaviarioResult/CodigoMensagem: "dez" não é int.)"},
        {"EnviarMDFeAquaviario", "<a:CodigoMensagem>3000000000</a:CodigoMensagem>",
         R"(CodigoMensagem: "3000000000" não é int.)"},
        {"EnviarMDFeAquaviario", "<a:Status>talvez</a:Status>", R"(Status: "talvez" não é boolean.)"},
        {"ConsultaStatusMDFePorChaveCTe", "<a:Objeto>Extraviado</a:Objeto>",
         R"(Objeto: "Extraviado" não é StatusMDFe.)"},
        {"BuscarMDFePorProtocolo", "<a:Objeto><a:DataAutorizacao>ontem</a:DataAutorizacao></a:Objeto>",
         R"(Objeto/DataAutorizacao: "ontem" não é dateTime.)"},
        {"BuscarMDFePorProtocolo", "<a:Objeto><a:Numero>1.5</a:Numero></a:Objeto>",
         R"(Objeto/Numero: "1.5" não é int.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const CallResult got =
            read(*registry, c.operation, reply(c.operation, result(c.operation, c.content)));
        // The message opens with interface and operation, then comes the path and the offending
        // text; checking both ends lets the cases leave out the middle.
        EXPECT_TRUE(got.error.startsWith(QStringLiteral("IMDFe.%1: ").arg(c.operation)))
            << got.error.toStdString();
        EXPECT_TRUE(got.error.endsWith(QString::fromUtf8(c.error))) << got.error.toStdString();
        // One bad value discards the whole result, so a caller never gets a partly filled object.
        EXPECT_FALSE(got.resultAssigned);
        EXPECT_TRUE(got.result.IsNil());
    }
}

TEST(Reply, AnyTypeValuesReadByTheirDeclaredType)
{
    const auto registry = TestRegistry();
    // Puts a Cliente straight into the Body, with no operation around it, because Read needs only
    // an element and its type. "x" is bound to XML Schema for the i:type names, and "b" to the
    // namespace of simple arrays.
    const auto element = [](const char* items) {
        const QByteArray xml =
            QByteArray(
                R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>)"
                R"(<Cliente xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor" )"
                R"(xmlns:i="http://www.w3.org/2001/XMLSchema-instance" xmlns:x="http://www.w3.org/2001/XMLSchema">)"
                R"(<Cidades xmlns:b="http://schemas.microsoft.com/2003/10/Serialization/Arrays">)") +
            items + "</Cidades></Cliente></s:Body></s:Envelope>";
        return net::ParseSoapReply(xml).body;
    };
    const Type& cliente = *registry->TypeByClass("WSCargas", "Cliente2");
    // The list is kept by value because the object it is taken from is a temporary. The third item
    // has no i:type and is read as a string.
    const List items =
        Read(
            element(
                R"(<b:anyType i:type="x:long">3000000000</b:anyType><b:anyType i:type="x:decimal">0.10</b:anyType>)"
                R"(<b:anyType>sem tipo</b:anyType>)"),
            cliente)
            .Get("Cidades")
            .Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].AsLong(), Q_INT64_C(3000000000));
    // The decimal keeps its final zero, which a conversion through a floating-point number would
    // lose.
    EXPECT_EQ(items[1].AsDecimal().ToString(), "0.10");
    EXPECT_EQ(items[2].AsString(), "sem tipo");

    // "b:guid" names a type outside XML Schema's simple ones. The path in the message starts at
    // Cliente, since no operation is involved.
    try {
        Read(element(R"(<b:anyType i:type="b:guid">x</b:anyType>)"), cliente);
        ADD_FAILURE() << "a type that is not simple was read";
    } catch (const ContractError& e) {
        EXPECT_EQ(e.message(), "Valor inválido em Cliente/Cidades/anyType: o tipo b:guid não é um tipo "
                               "simples aceito em anyType.");
    }
}
