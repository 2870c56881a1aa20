/*
 * Builds the trip of a load list as a tree of SOAP objects and sends it to a monitoring service,
 * or cancels a trip already sent. PreencheViagemMonitoramento reads the list's header, its notes
 * and their items, groups the notes by place of delivery, and hangs items under notes, notes under
 * deliveries and deliveries under the trip. ImportarViagem writes an XML copy of that tree, makes
 * the call and returns the copy with the answer. The copies are built apart from the call itself,
 * as a record to read. A failed call or an unavailable client ends in a platform::Exception.
 */
#include "freight/ViagemMonitoramentoSoap.h"

#include "freight/fleet_soap/WSIntegracaoRavex.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <QMap>
#include <QXmlStreamWriter>

#include <cmath>
#include <vector>

namespace freight {

namespace {

using tms::Decimal;
using tms::Kind;
using tms::List;
using tms::Object;

// Namespace of the SOAP 1.1 envelope, used for both the Envelope and Body elements.
const QString kSoapEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// The invoiced notes the trip carries: those of the list's load transfers, and the list's own
// only when it has no transfer.
const char* const kNotasDaViagem = R"(SELECT N.SEQUENCIAL_NOTA_SAIDA
  FROM TARVO_MAT.NOTA_SAIDA N
 WHERE N.SITUACAO = 'I'
   AND N.SEQUENCIAL_ROMANEIO IN (SELECT T.SEQUENCIAL_ROMANEIO
                                   FROM TARVO_VEN.ROMANEIO T
                                  WHERE (T.SEQUENCIAL_ROMANEIO_MESTRE = :ROMANEIO AND T.TRANSBORDO_CARGA = 1)
                                     OR (T.SEQUENCIAL_ROMANEIO = :ROMANEIO
                                         AND NVL(T.POSSUI_ROMANEIO_TRANSBORDO, 0) = 0)))";

QString texto(db::Query& q, const char* coluna)
{
    return q.FieldByName(QLatin1String(coluna))->AsString();
}

// Keys are read through here as well: a double holds whole numbers exactly up to 2^53, so the
// casts to qint64 lose nothing below that.
double numero(db::Query& q, const char* coluna)
{
    return q.FieldByName(QLatin1String(coluna))->AsFloat();
}

// Lets a caller choose another source for a missing value, which a plain 0 or empty text would not
// reveal.
bool nulo(db::Query& q, const char* coluna)
{
    return q.FieldByName(QLatin1String(coluna))->IsNull();
}

// A column's value as an exact decimal, with a point whatever the locale.
Decimal decimal(double valor)
{
    // Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 gives "0.3". Very
    // small or very large values come out in exponent form and are written again with eight
    // places, so 0.00001234 goes from "1.234e-05" to "0.00001234".
    QString t = QString::number(valor, 'g', 15);
    if (t.contains(QLatin1Char('e')))
        t = QString::number(valor, 'f', 8);
    // Zeros are cut only behind a decimal point, so "100" stays "100" while
    // "1000000000000000.00000000" loses its tail and then the point.
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    // Text that FromString rejects gives a default Decimal instead of an error.
    return Decimal::FromString(t).value_or(Decimal());
}

// A sum with one decimal place ("0.0"), half away from zero on its decimal form.
Decimal umaCasa(double soma)
{
    // Going through text first repairs sums that fall just short of a half: 11.499999999999998
    // becomes "11.5", rounds to 12 and yields "1.2", where rounding the raw double would yield
    // "1.1".
    const double dezenas = std::round(QString::number(soma * 10, 'g', 15).toDouble());
    return Decimal::FromString(QString::number(dezenas / 10, 'f', 1)).value_or(Decimal());
}

// The stored local value, taken as a UTC date-time.
QDateTime utc(const QDateTime& local)
{
    // No hours are shifted: a stored 08:30 stays 08:30 and only gains the UTC mark. An invalid
    // date stays invalid.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

// Collects one delivery while the notes are read. The object stays null until the group's first
// note creates it, and the sums are kept as plain doubles so that rounding happens once, at the
// end.
struct Entrega
{
    qint64 ordem = 0;
    Object objeto;
    List notas;
    double peso = 0;
    double valor = 0;
};

// Fills the address from the order's delivery place, or from the customer when the order has none.
// It runs for the first note of a group only, since the others share the same place or customer.
void preencheEntrega(Object& e, db::Query& q, const QDateTime& entrega)
{
    const bool local = !nulo(q, "SEQUENCIAL_LOCAL_ENTREGA");
    auto doLugar = [&](const char* doLocal, const char* doCliente) {
        return local ? texto(q, doLocal) : texto(q, doCliente);
    };
    // Unlike the text fields, a coordinate that the place lacks is taken from the customer.
    auto coordenada = [&](const char* coluna, const char* doCliente) {
        return decimal(local && !nulo(q, coluna) ? numero(q, coluna) : numero(q, doCliente));
    };
    e.Set(QStringLiteral("Codigo"), local ? texto(q, "CODIGO_LOCAL") : texto(q, "CNPJ_CLIENTE"))
        .Set(QStringLiteral("Referencia"), texto(q, "RAZAO_SOCIAL"))
        .Set(QStringLiteral("Latitude"), coordenada("LATITUDE_LOCAL", "LATITUDE_CLIENTE"))
        .Set(QStringLiteral("Longitude"), coordenada("LONGITUDE_LOCAL", "LONGITUDE_CLIENTE"))
        .Set(QStringLiteral("EstimativaInicio"), entrega)
        .Set(QStringLiteral("EstimativaFim"), entrega)
        .Set(QStringLiteral("Cubagem"), Decimal(0))
        .Set(QStringLiteral("Endereco"),
             doLugar("ENDERECO_LOCAL", "ENDERECO_CLIENTE") + QLatin1Char(' ') +
                 doLugar("NUMERO_LOCAL", "NUMERO_CLIENTE"))
        .Set(QStringLiteral("Bairro"), doLugar("BAIRRO_LOCAL", "BAIRRO_CLIENTE"))
        .Set(QStringLiteral("Cidade"), doLugar("CIDADE_LOCAL", "CIDADE_CLIENTE"));
}

// The items of every note of the trip, by note.
QMap<qint64, List> itensDasNotas(const SiviraFullWebServiceSoap& ws, qint64 romaneio,
                                 const QMap<qint64, QString>& numeros)
{
    // One query serves the whole trip; the rows are then dealt out by note key, so the caller can
    // fetch each note's list while building it.
    db::Query q;
    // Lots are summed per item before the join, so an item with three lots still gives one row and
    // is not counted three times. The item's own unit is preferred to the product's, and
    // FABRICADO_EM is the earliest production date among the lots.
    q.SQL = QStringLiteral(R"(SELECT I.SEQUENCIAL_NOTA_SAIDA, PR.CODIGO_PRODUTO, PR.DESCRICAO,
       NVL(UI.DESCRICAO, UP.DESCRICAO) AS UNIDADE, I.QUANTIDADE, I.VALOR_UNITARIO, I.PESO,
       NVL(L.PESO, 0) AS PESO_LOTES, NVL(L.TARA, 0) AS TARA_LOTES, L.FABRICADO_EM
  FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I
  LEFT JOIN (SELECT B.ID_ITEM_SAIDA_PRODUTO, SUM(B.PESO) AS PESO, SUM(NVL(B.PESO_EMBALAGEM, 0)) AS TARA,
                    MIN(B.DATA_PRODUCAO) AS FABRICADO_EM
               FROM TARVO_VEN.ITEM_PEDIDO_LOTE B
              GROUP BY B.ID_ITEM_SAIDA_PRODUTO) L ON L.ID_ITEM_SAIDA_PRODUTO = I.SEQUENCIAL_ITEM_SAIDA_PRODUTO
  JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  LEFT JOIN TARVO_MAT.UNIDADE_MEDIDA UI ON UI.CODIGO_UNIDADE_MEDIDA = I.CODIGO_UNIDADE_MEDIDA
  LEFT JOIN TARVO_MAT.UNIDADE_MEDIDA UP ON UP.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA
 WHERE I.SEQUENCIAL_NOTA_SAIDA IN ()") +
            QLatin1String(kNotasDaViagem) + QStringLiteral(R"()
 ORDER BY I.SEQUENCIAL_NOTA_SAIDA, I.SEQUENCIAL_ITEM_SAIDA_PRODUTO)");
    q.ParamByName(QStringLiteral("ROMANEIO"))->AsFloat = static_cast<double>(romaneio);
    q.Open();
    QMap<qint64, List> itens;
    for (; !q.Eof(); q.Next()) {
        const auto nota = static_cast<qint64>(numero(q, "SEQUENCIAL_NOTA_SAIDA"));
        // The first item of a note creates its list here, so Sequencia starts again at 1 for every
        // note.
        List& daNota = itens[nota];
        // Sequencia is one byte on the wire: a longer note would wrap and mislead the service.
        if (daNota.size() >= static_cast<size_t>(kMaximoItensNota))
            throw platform::Exception(
                QStringLiteral("A nota fiscal %1 tem mais de %2 itens, o limite do serviço de monitoramento.")
                    .arg(numeros.value(nota))
                    .arg(kMaximoItensNota));
        const double peso = numero(q, "PESO");
        // Lots decide the gross weight when they have any: 98.5 in lots with 1.5 of packaging
        // gives a PesoTotalBruto of 100. Without lots the item's PESO goes out as both gross and
        // net.
        const double lotes = numero(q, "PESO_LOTES");
        Object item = ws.Create(QStringLiteral("Item"));
        item.Set(QStringLiteral("Sequencia"), static_cast<qint32>(daNota.size() + 1))
            .Set(QStringLiteral("Codigo"), texto(q, "CODIGO_PRODUTO"))
            .Set(QStringLiteral("Descricao"), texto(q, "DESCRICAO"))
            .Set(QStringLiteral("Unidade"), texto(q, "UNIDADE"))
            .Set(QStringLiteral("Quantidade"), decimal(numero(q, "QUANTIDADE")))
            .Set(QStringLiteral("ValorUnitario"), decimal(numero(q, "VALOR_UNITARIO")))
            .Set(QStringLiteral("PesoUnitario"), decimal(peso))
            .Set(QStringLiteral("PesoTotalBruto"), decimal(lotes > 0 ? lotes + numero(q, "TARA_LOTES") : peso))
            .Set(QStringLiteral("PesoTotalLiquido"), decimal(peso))
            .Set(QStringLiteral("PesoLiquidoUnitario"), Decimal(0))
            .Set(QStringLiteral("CubagemUnitaria"), Decimal(0))
            .Set(QStringLiteral("Lote"), QStringLiteral(" "))
            .Set(QStringLiteral("DiasValidade"), 0);
        // With no production date on any lot the member is left unset.
        if (!nulo(q, "FABRICADO_EM"))
            item.Set(QStringLiteral("FabricadoEm"), utc(q.FieldByName(QStringLiteral("FABRICADO_EM"))->AsDateTime()));
        daNota.push_back(item);
    }
    return itens;
}

// Empty lists go as empty elements, so the copy shows them as the service gets them.
void escreveValor(QXmlStreamWriter& xml, const tms::Property& p, const tms::Value& v)
{
    // A nil value still leaves its tag in the copy, so a reader sees that the member exists but
    // was not filled.
    if (v.IsNil()) {
        xml.writeEmptyElement(p.name);
        return;
    }
    // Turns one value into text by its declared kind. Objects and lists go back through
    // GravaObjetoXml, so the two functions call each other down the tree from the trip to the
    // items.
    switch (p.type.kind) {
    case Kind::DateTime:
        // A plain date and time for reading, without the "T" separator and the zone of the XML
        // Schema form.
        xml.writeTextElement(p.name, v.AsDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        return;
    case Kind::Decimal:
        xml.writeTextElement(p.name, v.AsDecimal().ToString());
        return;
    case Kind::Boolean:
        xml.writeTextElement(p.name, v.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False"));
        return;
    case Kind::Int:
    case Kind::Short:
    case Kind::UnsignedByte:
    case Kind::Long:
        xml.writeTextElement(p.name, QString::number(v.AsLong()));
        return;
    case Kind::String:
    case Kind::Enumeration:
        if (v.AsString().isEmpty())
            xml.writeEmptyElement(p.name);
        else
            xml.writeTextElement(p.name, v.AsString());
        return;
    // A nested object is named after the property that holds it, not after its class.
    case Kind::Object:
        GravaObjetoXml(xml, v.AsObject(), p.name);
        return;
    case Kind::Array: {
        // Only these three lists are written out entry by entry. An array under another name shows
        // as an empty element even when it has entries, so a new list of objects must be added
        // here to appear in the copy.
        static const QStringList listas = {QStringLiteral("Entregas"), QStringLiteral("NotasFiscais"),
                                           QStringLiteral("Itens")};
        if (!listas.contains(p.name) || v.Items().empty()) {
            xml.writeEmptyElement(p.name);
            return;
        }
        xml.writeStartElement(p.name);
        // No element name is passed, so each entry is written under its class name.
        for (const tms::Value& entrada : v.Items())
            GravaObjetoXml(xml, entrada.AsObject());
        xml.writeEndElement();
        return;
    }
    default:
        xml.writeEmptyElement(p.name);
    }
}

} // namespace

// The notes are walked twice: first to find the latest due date and the note numbers, then to
// build the deliveries, because every delivery and note carries that one date.
Object PreencheViagemMonitoramento(const SiviraFullWebServiceSoap& ws, qint64 sequencialRomaneio,
                                   int codigoEmpresa)
{
    Object viagem = ws.Create(QStringLiteral("Viagem"));
    db::Query cab;
    // The company's postal code and city and the list's sales region are inner joins: if one is
    // not found, the header comes back empty. Parameters, driver and weighing are optional and
    // only leave their columns null.
    cab.SQL = QStringLiteral(R"(SELECT R.SEQUENCIAL_ROMANEIO, E.CGC, R.SEQUENCIAL_TRANSPORTADORA, CI.CODIGO_IBGE,
       RV.SEQUENCIAL_REGIAO_VENDA, RV.NOME AS DESTINO, P.TEMPERATURA_MINIMA, P.TEMPERATURA_MAXIMA,
       P.TIPO_MONITORAMENTO, NVL(M.NOME, R.NOME_MOTORISTA) AS MOTORISTA, M.FONE, R.PLACA_VEICULO,
       PS.PESO_BRUTO
  FROM TARVO_VEN.ROMANEIO R
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = :CODIGO_EMPRESA
  JOIN TARVO_FIN.CEP C ON C.CEP = E.CEP
  JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = C.ID_CIDADE
  JOIN TARVO_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA
  LEFT JOIN TARVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA
  LEFT JOIN TARVO_VEN.ENTIDADE M ON M.ID_ENTIDADE = R.ID_ENTIDADE_MOTORISTA
  LEFT JOIN TARVO_PEC.PESAGEM PS ON PS.ID_PESAGEM = R.ID_PESAGEM
 WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO)");
    cab.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger = codigoEmpresa;
    cab.ParamByName(QStringLiteral("ROMANEIO"))->AsFloat = static_cast<double>(sequencialRomaneio);
    cab.Open();
    // Without a header the caller gets the new trip object with nothing set, not an exception.
    if (cab.IsEmpty())
        return viagem;
    // Text members without a source of their own carry one blank rather than an empty string.
    const QString branco = QStringLiteral(" ");
    viagem.Set(QStringLiteral("Identificador"), QString::number(sequencialRomaneio))
        .Set(QStringLiteral("IdCliente"), 0)
        .Set(QStringLiteral("IdZevevuzuro"), 0)
        .Set(QStringLiteral("IdUnidade"), 0)
        .Set(QStringLiteral("CNPJUnidade"), texto(cab, "CGC"))
        .Set(QStringLiteral("IdCooperativa"), 0)
        .Set(QStringLiteral("IdTransportadora"), static_cast<qint32>(numero(cab, "SEQUENCIAL_TRANSPORTADORA")))
        .Set(QStringLiteral("CodigoOrigem"), texto(cab, "CODIGO_IBGE"))
        .Set(QStringLiteral("Origem"), branco)
        .Set(QStringLiteral("CodigoDestino"), texto(cab, "SEQUENCIAL_REGIAO_VENDA"))
        .Set(QStringLiteral("Destino"), texto(cab, "DESTINO"))
        .Set(QStringLiteral("TemperaturaMinima"), static_cast<qint32>(numero(cab, "TEMPERATURA_MINIMA")))
        .Set(QStringLiteral("TemperaturaMaxima"), static_cast<qint32>(numero(cab, "TEMPERATURA_MAXIMA")))
        .Set(QStringLiteral("Tipo"), texto(cab, "TIPO_MONITORAMENTO"))
        .Set(QStringLiteral("Produto"), branco)
        .Set(QStringLiteral("Observacoes"), branco)
        .Set(QStringLiteral("Motorista"), texto(cab, "MOTORISTA"))
        .Set(QStringLiteral("FoneMotorista"), texto(cab, "FONE"))
        .Set(QStringLiteral("Placa"), texto(cab, "PLACA_VEICULO"))
        .Set(QStringLiteral("Peso"), decimal(numero(cab, "PESO_BRUTO")))
        .Set(QStringLiteral("Cubagem"), Decimal(0))
        .Set(QStringLiteral("ViagemPrioritaria"), 0);

    db::Query q;
    // The due date is the order's, or the note's DATA_SAIDA when the order has none. Order and
    // customer are inner joins, so a note without an order does not enter the trip; place and
    // representative may be missing.
    q.SQL = QStringLiteral(R"(SELECT N.SEQUENCIAL_NOTA_SAIDA, N.NUMERO_NOTA, N.SERIE, N.PESO_BRUTO, N.PESO_LIQUIDO,
       N.VALOR_TOTAL, N.OBSERVACOES_CORPO, N.OBSERVACOES_ADICIONAIS,
       NVL(PD.DATA_ENTREGA, N.DATA_SAIDA) AS DATA_ENTREGA, NVL(PD.ORDEM_CARREGAMENTO, 0) AS ORDEM_CARREGAMENTO,
       PD.SEQUENCIAL_LOCAL_ENTREGA, C.CODIGO_CLIENTE, NVL(C.CPF_CNPJ, C.CGC) AS CNPJ_CLIENTE, C.RAZAO_SOCIAL,
       L.CODIGO_LOCAL, L.LATITUDE AS LATITUDE_LOCAL, L.LONGITUDE AS LONGITUDE_LOCAL,
       L.ENDERECO AS ENDERECO_LOCAL, L.NUMERO AS NUMERO_LOCAL, L.BAIRRO AS BAIRRO_LOCAL, L.CIDADE AS CIDADE_LOCAL,
       C.LATITUDE AS LATITUDE_CLIENTE, C.LONGITUDE AS LONGITUDE_CLIENTE, C.ENDERECO AS ENDERECO_CLIENTE,
       C.NUMERO AS NUMERO_CLIENTE, C.BAIRRO AS BAIRRO_CLIENTE, C.CIDADE AS CIDADE_CLIENTE,
       RP.CODIGO_REPRESENTANTE, RP.RAZAO_SOCIAL AS NOME_VENDEDOR, ER.FONE AS FONE_VENDEDOR,
       ER.E_MAIL AS EMAIL_VENDEDOR
  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PD.CODIGO_CLIENTE
  LEFT JOIN TARVO_VEN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = PD.SEQUENCIAL_LOCAL_ENTREGA
  LEFT JOIN TARVO_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = PD.CODIGO_REPRESENTANTE
  LEFT JOIN TARVO_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = RP.ID_ENTIDADE
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN ()") +
            QLatin1String(kNotasDaViagem) + QStringLiteral(R"()
 ORDER BY N.SEQUENCIAL_NOTA_SAIDA)");
    q.ParamByName(QStringLiteral("ROMANEIO"))->AsFloat = static_cast<double>(sequencialRomaneio);
    q.Open();

    // Every delivery is due when the last order of the list is.
    QDateTime entrega;
    // Kept for the error text of itensDasNotas: it names the note by its number rather than by its
    // key.
    QMap<qint64, QString> numeros;
    for (; !q.Eof(); q.Next()) {
        const QDateTime data = utc(q.FieldByName(QStringLiteral("DATA_ENTREGA"))->AsDateTime());
        // The latest date wins: orders due on the 10th and the 12th make every delivery due on the
        // 12th. If there are no notes, the date stays invalid.
        if (!entrega.isValid() || data > entrega)
            entrega = data;
        numeros.insert(static_cast<qint64>(numero(q, "SEQUENCIAL_NOTA_SAIDA")), texto(q, "NUMERO_NOTA"));
    }
    // Must follow the first pass, which fills numeros.
    const QMap<qint64, List> itens = itensDasNotas(ws, sequencialRomaneio, numeros);

    // A delivery per place; orders without a place group under their customer.
    QMap<QString, Entrega> entregas;
    for (q.First(); !q.Eof(); q.Next()) {
        // The prefix keeps the two kinds of key apart: customer 15 becomes "C15" and place 15
        // becomes "L15", so they never share a delivery.
        const QString chave = nulo(q, "SEQUENCIAL_LOCAL_ENTREGA")
                                  ? QStringLiteral("C") + texto(q, "CODIGO_CLIENTE")
                                  : QStringLiteral("L") + texto(q, "SEQUENCIAL_LOCAL_ENTREGA");
        const auto ordem = static_cast<qint64>(numero(q, "ORDEM_CARREGAMENTO"));
        Entrega& e = entregas[chave];
        // A null object marks a delivery that the line above has just added to the map.
        if (e.objeto.IsNull()) {
            e.objeto = ws.Create(QStringLiteral("Entrega"));
            preencheEntrega(e.objeto, q, entrega);
            // Starts from the first note's position rather than the default 0, so that the maximum
            // below would hold for negative positions as well.
            e.ordem = ordem;
        }
        // The delivery takes the highest loading position among its notes: 3 and 5 give 5. Each
        // note keeps its own in Sequencia.
        e.ordem = std::max(e.ordem, ordem);
        const double peso = numero(q, "PESO_BRUTO");
        const double valor = numero(q, "VALOR_TOTAL");
        e.peso += peso;
        e.valor += valor;
        Object nota = ws.Create(QStringLiteral("NotaFiscal"));
        nota.Set(QStringLiteral("Sequencia"), static_cast<qint32>(ordem))
            .Set(QStringLiteral("Numero"), texto(q, "NUMERO_NOTA"))
            .Set(QStringLiteral("Serie"), static_cast<qint32>(numero(q, "SERIE")))
            .Set(QStringLiteral("TipoOperacao"), QStringLiteral("E"))
            .Set(QStringLiteral("Referencia"), texto(q, "RAZAO_SOCIAL"))
            .Set(QStringLiteral("EstimativaInicio"), entrega)
            .Set(QStringLiteral("EstimativaFim"), entrega)
            .Set(QStringLiteral("Peso"), decimal(peso))
            .Set(QStringLiteral("PesoLiquido"), decimal(numero(q, "PESO_LIQUIDO")))
            .Set(QStringLiteral("Cubagem"), Decimal(0))
            .Set(QStringLiteral("Valor"), decimal(valor))
            .Set(QStringLiteral("Observacoes"),
                 texto(q, "OBSERVACOES_CORPO") + QLatin1Char(' ') + texto(q, "OBSERVACOES_ADICIONAIS"))
            .Set(QStringLiteral("CodigoVendedor"), texto(q, "CODIGO_REPRESENTANTE"))
            .Set(QStringLiteral("NomeVendedor"), texto(q, "NOME_VENDEDOR"))
            .Set(QStringLiteral("FoneVendedor"), texto(q, "FONE_VENDEDOR"))
            .Set(QStringLiteral("EmailVendedor"), texto(q, "EMAIL_VENDEDOR"));
        // The service's member list includes these contacts, for which the query has no columns.
        for (const char* membro :
             {"CodigoPromotor", "CodigoSupervisor", "CodigoGerente", "NomeSupervisor", "FoneSupervisor",
              "EmailSupervisor", "NomePromotor", "FonePromotor", "EmailPromotor", "NomeGerente", "FoneGerente",
              "EmailGerente"})
            nota.Set(QLatin1String(membro), branco);
        // value() gives an empty list for a note without items and adds nothing to the map.
        nota.Set(QStringLiteral("Itens"), itens.value(static_cast<qint64>(numero(q, "SEQUENCIAL_NOTA_SAIDA"))))
            .Set(QStringLiteral("DivisaoEmpresarial"), 1);
        e.notas.push_back(nota);
    }

    // Sorts pointers, so the deliveries are not copied. They stay valid because nothing is added
    // to or removed from entregas from here on.
    std::vector<Entrega*> ordenadas;
    for (Entrega& e : entregas)
        ordenadas.push_back(&e);
    // Deliveries with the same position keep the map's text order of keys, so the result is
    // repeatable: customers ("C") come before places ("L"), and "C10" before "C9".
    std::stable_sort(ordenadas.begin(), ordenadas.end(),
                     [](const Entrega* a, const Entrega* b) { return a->ordem < b->ordem; });
    List lista;
    double valorViagem = 0;
    for (Entrega* e : ordenadas) {
        // Set only now, when the delivery has all its notes and its full sums.
        e->objeto.Set(QStringLiteral("Sequencia"), static_cast<qint32>(e->ordem))
            .Set(QStringLiteral("NotasFiscais"), e->notas)
            .Set(QStringLiteral("Peso"), umaCasa(e->peso))
            .Set(QStringLiteral("Valor"), umaCasa(e->valor));
        // The trip adds the unrounded values, so its total may differ from the sum of the
        // deliveries shown: two of 10.04 go out as 10.0 each, while the trip's 20.08 goes out as
        // 20.1.
        valorViagem += e->valor;
        lista.push_back(e->objeto);
    }
    viagem.Set(QStringLiteral("Valor"), umaCasa(valorViagem)).Set(QStringLiteral("Entregas"), lista);
    // Without a note there is no date, and both estimates stay unset.
    if (entrega.isValid())
        viagem.Set(QStringLiteral("EstimativaInicio"), entrega).Set(QStringLiteral("EstimativaFim"), entrega);
    return viagem;
}

// Writes an object as one element, named by the caller or, when no name is given, after its class.
void GravaObjetoXml(QXmlStreamWriter& xml, const Object& objeto, const QString& elemento)
{
    xml.writeStartElement(elemento.isEmpty() ? objeto.type().className : elemento);
    const auto& propriedades = objeto.type().properties;
    // The index ties each property's description to its value, so members come out in the order in
    // which the type declares them.
    for (int i = 0; i < static_cast<int>(propriedades.size()); ++i)
        escreveValor(xml, *propriedades[static_cast<size_t>(i)], objeto.Get(i));
    xml.writeEndElement();
}

// Lays out either side of an exchange: a request holds the login, an empty password and the
// object, while an answer uses the operation's name plus "Response", as in
// "ImportarViagemResponse". The login is ignored for an answer.
QString GeraXmlMonitoramento(const QString& operacao, const QString& ns, const QString& login,
                             const Object& objeto, bool resposta)
{
    QString texto;
    QXmlStreamWriter xml(&texto);
    xml.writeStartDocument(QStringLiteral("1.0"));
    // Declared before any element is open, so the three prefixes land on the Envelope tag.
    xml.writeNamespace(kSoapEnv, QStringLiteral("soap"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    xml.writeStartElement(kSoapEnv, QStringLiteral("Envelope"));
    xml.writeStartElement(kSoapEnv, QStringLiteral("Body"));
    const QString nome = resposta ? operacao + QStringLiteral("Response") : operacao;
    xml.writeStartElement(nome);
    // Comes after the operation's start tag, so the service's namespace covers that element and
    // what is inside it, not the Envelope and Body around it.
    xml.writeDefaultNamespace(ns);
    if (resposta) {
        // A null answer leaves the response element without content.
        if (!objeto.IsNull())
            GravaObjetoXml(xml, objeto, nome);
    } else {
        xml.writeTextElement(QStringLiteral("Login"), login);
        // The password stays out of every copy.
        xml.writeEmptyElement(QStringLiteral("Senha"));
        GravaObjetoXml(xml, objeto);
    }
    // Also closes the elements still open: the operation, Body and Envelope.
    xml.writeEndDocument();
    // QXmlStreamWriter declares no encoding when writing to a string.
    texto.replace(0, texto.indexOf(QLatin1String("?>")) + 2,
                  QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    return texto;
}

namespace {

// Raises the call's failure; else the service's Retorno as the routine's answer.
RespostaViagem resposta(const tms::CallResult& r, const QString& operacao, const QString& ns)
{
    // Checked before the result is touched, so a failed call never reaches the reading of Id and
    // Mensagem below.
    if (!r.ok())
        throw platform::Exception(r.error);
    const Object& retorno = r.result.AsObject();
    RespostaViagem resposta;
    resposta.codigo = retorno.Get(QStringLiteral("Id")).AsInteger();
    const tms::Value& mensagem = retorno.Get(QStringLiteral("Mensagem"));
    // The service may send no message; the caller then gets an empty string.
    resposta.texto = mensagem.IsNil() ? QString() : mensagem.AsString();
    resposta.recebido = GeraXmlMonitoramento(operacao, ns, QString(), retorno, true);
    return resposta;
}

// Throws rather than returning null, so callers can use the client at once.
std::unique_ptr<SiviraFullWebServiceSoap> cliente(const ParametrosViagemSoap& p)
{
    auto ws = CriaClienteSoapMonitoramento(false, p.url);
    if (!ws)
        throw platform::Exception(QStringLiteral("O cliente do serviço de monitoramento não está disponível."));
    return ws;
}

} // namespace

RespostaViagem EnvioViagemSoapServico::ImportarViagem(const ParametrosViagemSoap& p, qint64 sequencialRomaneio)
{
    // The client comes first because its type descriptions are needed to create the trip's
    // objects, not only to make the call.
    const auto ws = cliente(p);
    const Object viagem = PreencheViagemMonitoramento(*ws, sequencialRomaneio, p.codigoEmpresa);
    const QString ns = ws->interface().namespaceUri;
    // Written from the same viagem object that the call below sends.
    const QString enviado =
        GeraXmlMonitoramento(QStringLiteral("ImportarViagem"), ns, p.usuario, viagem, false);
    RespostaViagem r =
        resposta(ws->ImportarViagem(p.usuario, p.senha, viagem), QStringLiteral("ImportarViagem"), ns);
    // The helper fills only the received side, so the copy of the request is added here.
    r.enviado = enviado;
    return r;
}

RespostaViagem EnvioViagemSoapServico::CancelarViagem(const ParametrosViagemSoap& p, const QString& idViagem,
                                                      const QString& identificador, const QString& cnpj)
{
    bool numero = false;
    // Tested before a client is created, so a bad protocol makes no call. " 123 " passes as 123,
    // while "12a", an empty text or a number too large for an int is refused.
    const int id = idViagem.trimmed().toInt(&numero);
    if (!numero)
        throw platform::Exception(
            QStringLiteral("O protocolo da viagem \"%1\" não é um número.").arg(idViagem));
    const auto ws = cliente(p);
    // Only the answer is copied here; enviado is not filled for a cancellation.
    return resposta(ws->CancelarViagem(p.usuario, p.senha, id, identificador, cnpj, p.codigoCancelamento),
                    QStringLiteral("CancelarViagem"), ws->interface().namespaceUri);
}

} // namespace freight
