#include "freight/traceability/SafeTrace.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QXmlStreamWriter>

namespace freight {

namespace {

// Writes an object as the element of its class, one element per property.
class Writer
{
public:
    explicit Writer(QXmlStreamWriter& xml) : m_xml(xml) {}

    template <typename T> void write(const char* className, const T& object)
    {
        m_xml.writeStartElement(QLatin1String(className));
        object.visit(*this);
        m_xml.writeEndElement();
    }

    void text(const char* name, const QString& value) { m_xml.writeTextElement(QLatin1String(name), value); }
    void integer(const char* name, qint64 value)
    {
        m_xml.writeTextElement(QLatin1String(name), QString::number(value));
    }
    void object(const char* name, const std::optional<loteDesossa>& value)
    {
        if (value)
            write(name, *value);
        else
            m_xml.writeEmptyElement(QLatin1String(name));
    }
    template <typename T> void list(const char* name, const std::vector<T>& items)
    {
        m_xml.writeStartElement(QLatin1String(name));
        for (const T& item : items)
            write(classOf(item), item);
        m_xml.writeEndElement();
    }

private:
    static const char* classOf(const pedido&) { return "pedido"; }
    static const char* classOf(const entrada&) { return "entrada"; }
    static const char* classOf(const caixa&) { return "caixa"; }

    QXmlStreamWriter& m_xml;
};

template <typename T> QString document(const char* className, const T& object)
{
    QString text;
    QXmlStreamWriter xml(&text);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("Envelope"));
    xml.writeStartElement(QStringLiteral("Body"));
    Writer(xml).write(className, object);
    xml.writeEndDocument();
    if (xml.hasError())
        throw platform::Exception(QStringLiteral("o texto do documento não pôde ser escrito."));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // The traceability service reads the object's element right after the declaration.
    for (const char* wrapper : {"<Envelope><Body><romaneio>", "</romaneio></Body></Envelope>",
                                "<Envelope><Body>", "</Body></Envelope>"}) {
        const qsizetype at = text.indexOf(QLatin1String(wrapper));
        if (at >= 0)
            text.remove(at, qsizetype(qstrlen(wrapper)));
    }
    return text;
}

// The row of `table` for `key` gets the document: updated when it exists, else inserted.
void store(const QString& table, const QString& keyColumn, const QString& sequence, const QVariant& key,
           const QString& xml)
{
    const QVariantMap binds = {{QStringLiteral("CHAVE"), key}, {QStringLiteral("XML"), xml}};
    const auto existing = ConsultaComParametros(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :CHAVE").arg(table, keyColumn), {{"CHAVE", key}});
    if (existing->Fields(0)->AsInteger > 0) {
        ExecutaComParametros(QStringLiteral("UPDATE %1 SET XML_REMESSA = :XML, DATA_GERACAO = SYSDATE, "
                                            "USUARIO_GERACAO = USER WHERE %2 = :CHAVE")
                                 .arg(table, keyColumn),
                             binds);
        return;
    }
    ExecutaComParametros(
        QStringLiteral("INSERT INTO %1 (ID_%2, %3, XML_REMESSA, DATA_GERACAO, USUARIO_GERACAO, SITUACAO, "
                       "ENVIADO_MANUAL) VALUES (%4.NEXTVAL, :CHAVE, :XML, SYSDATE, USER, 'E', 0)")
            .arg(table, table.section(QLatin1Char('.'), 1), keyColumn, sequence),
        binds);
}

} // namespace

QString TextoXMLSafeTrace(const romaneio& lista)
{
    return document("romaneio", lista);
}

QString TextoXMLSafeTrace(const pedido& ordem)
{
    return document("pedido", ordem);
}

void GravarXMLSafeTrace(const romaneio& lista, double sequencialRomaneio)
{
    QString listText;
    try {
        listText = TextoXMLSafeTrace(lista);
    } catch (const platform::Exception& e) {
        throw platform::Exception(
            QStringLiteral("Erro na gravação do XML de Integração Safe Trace - Serialização dos dados - ") +
            e.message());
    }
    std::vector<QString> orderTexts;
    for (const pedido& ordem : lista.pedidos)
        orderTexts.push_back(TextoXMLSafeTrace(ordem));
    try {
        UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
            store(QStringLiteral("TARVO_VEN.SAFETRACE"), QStringLiteral("SEQUENCIAL_ROMANEIO"),
                  QStringLiteral("TARVO_VEN.SQ_SAFETRACE"), sequencialRomaneio, listText);
            for (size_t i = 0; i < lista.pedidos.size(); ++i)
                store(QStringLiteral("TARVO_VEN.SAFETRACE_PEDIDO"), QStringLiteral("SEQUENCIAL_PEDIDO"),
                      QStringLiteral("TARVO_VEN.SQ_SAFETRACE_PEDIDO"), lista.pedidos[i].numeroPedido,
                      orderTexts[i]);
        });
    } catch (const platform::Exception& e) {
        throw platform::Exception(QStringLiteral("Erro na gravação do XML de Integração Safe Trace ") +
                                  e.message());
    }
}

} // namespace freight
