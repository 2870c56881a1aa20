/*
 * Turns contract objects into SOAP request envelopes and replies back into objects, guided by the
 * registered type tables instead of per-class code. Envelope and Trace share one path, which looks
 * at the operation's interface and picks the literal Writer or the SOAP-encoded RpcWriter. Reader
 * does the reverse, and ReadReply puts its outcome or its error into a CallResult. Call joins
 * these steps around one HTTP exchange. The writers and the reader keep namespace state for a
 * single document, so a fresh one is made each time.
 */
#include "tms_service/common/Serializer.h"

#include "tms_service/common/Markup.h"

#include <QLocale>
#include <QXmlStreamWriter>

#include <cmath>

namespace tms {

namespace {

const QString xsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString encodingNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString envelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
// Stands in for secret values both in traces and in the reader's error messages. Its fixed length
// gives away nothing about the value's length.
const QString mask = QStringLiteral("***");

// WCF's value of an unassigned DateTime, for a required element that cannot be nil.
const QDateTime minDateTime(QDate(1, 1, 1), QTime(0, 0));

// Date and time to the second, then a fraction only when there are milliseconds, then a zone
// suffix chosen by the value's time spec.
QString dateTimeText(const QDateTime& value)
{
    QString text = value.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    if (const int ms = value.time().msec()) {
        // Padding to three digits comes before trimming: 50 ms becomes "050", then "05", so the
        // text ends in ".05". Unpadded it would read ".5", half a second. The loop stops because a
        // non-zero count has a non-zero digit.
        QString fraction = QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0'));
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        text += QLatin1Char('.') + fraction;
    }
    switch (value.timeSpec()) {
    case Qt::UTC:
        text += QLatin1Char('Z');
        break;
    case Qt::OffsetFromUTC:
    case Qt::TimeZone: {
        // The sign is written apart from the digits, which use the absolute offset. An offset of
        // -12600 seconds gives 3 hours and 30 minutes, so "-03:30"; with -1800 the hour is 0 and
        // the sign still shows, "-00:30".
        const int offset = value.offsetFromUtc();
        text += QStringLiteral("%1%2:%3")
                    .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                    .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                    .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
        break;
    }
    case Qt::LocalTime:
        break; // unspecified, as WCF writes a DateTime of unknown kind
    }
    return text;
}

// XML Schema spells the special values NaN, INF and -INF, which differ from Qt's own words, so
// they are handled before the number formatting. Other values get the shortest digits that read
// back as the same double.
QString doubleText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The xsd type of a simple value held by an anyType property, and its text.
struct SimpleText
{
    const char* xsdType;
    QString text;
};

// The choice follows the C++ type held in the value, not the declared kind. An enumeration value
// therefore reports "string", and a Short or UnsignedByte, both held as qint32, reports "int".
// That is why the writers use xsdType for anyType only and take just the text otherwise.
SimpleText simpleText(const Value& value)
{
    return std::visit(
        [](const auto& v) -> SimpleText {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>)
                return {"string", v};
            else if constexpr (std::is_same_v<T, bool>)
                return {"boolean", v ? QStringLiteral("true") : QStringLiteral("false")};
            else if constexpr (std::is_same_v<T, qint32>)
                return {"int", QString::number(v)};
            else if constexpr (std::is_same_v<T, qint64>)
                return {"long", QString::number(v)};
            else if constexpr (std::is_same_v<T, double>)
                return {"double", doubleText(v)};
            else if constexpr (std::is_same_v<T, Decimal>)
                return {"decimal", v.ToString()};
            else if constexpr (std::is_same_v<T, QDateTime>)
                return {"dateTime", dateTimeText(v)};
            else if constexpr (std::is_same_v<T, QByteArray>)
                return {"base64Binary", QString::fromLatin1(v.toBase64())};
            else
                throw ContractError(QStringLiteral("Valor composto onde se espera um valor simples."));
        },
        value.data());
}

// The value an unassigned required element that cannot be nil is written with.
Value defaultValue(const TypeRef& type)
{
    // Reached from both writeMembers methods, for a property that is unassigned, not optional and
    // not nillable. The C++ type returned has to be the one the kind is held in, since simpleText
    // and the writers read it back by that type.
    switch (type.kind) {
    case Kind::String:
        return QString();
    case Kind::Boolean:
        return false;
    case Kind::Int:
    case Kind::UnsignedByte:
    case Kind::Short:
        return qint32(0);
    case Kind::Long:
        return qint64(0);
    case Kind::Double:
        return 0.0;
    case Kind::Decimal:
        return Decimal();
    case Kind::DateTime:
        return minDateTime;
    case Kind::Base64:
        return QByteArray();
    case Kind::Enumeration:
        // The first value listed in the table; an enumeration with no values gives an empty
        // string.
        return type.type->values.value(0);
    case Kind::Object:
        // An object with nothing assigned. When it is written, its own required members are filled
        // in by the same rules, one level further down.
        return Object(*type.type);
    case Kind::Array:
        // An empty list still writes its array element, but an unbounded property in literal XML
        // writes nothing at all.
        return List();
    case Kind::AnyType:
    case Kind::Xml:
        return QString();
    case Kind::Unresolved:
        break;
    }
    throw ContractError(QStringLiteral("O tipo %1 não está registrado.").arg(type.name));
}

class Writer
{
public:
    Writer(QXmlStreamWriter& xml, bool masked) : m_xml(xml), m_masked(masked) {}

    // The content namespace is left empty because members in the root's own namespace already fall
    // under its default declaration and need no prefix.
    void writeRoot(const Object& body)
    {
        const Type& type = body.type();
        start(type.namespaceUri, type.xmlName, QString(), true);
        writeMembers(body);
        end();
    }

private:
    // One entry per open element, copied from the parent when the element opens. Prefixes added to
    // a copy disappear with it, just as XML ends a declaration's reach at the closing tag.
    struct Scope
    {
        QString defaultNs;
        QHash<QString, QString> prefixes; // URI to prefix
        QString contentNs;                // what the children lie in, declared with the first
        bool empty = true;                // no child written yet: the start tag is still open
    };

    // Opens an element in `ns` (empty: unqualified) whose children lie in `contentNs`. The root
    // takes its namespace as the default; other namespaces get one prefix each for the whole
    // document, declared on the parent when its first child lies in the parent's content
    // namespace (so an empty element stays bare), else on the element itself.
    void start(const QString& ns, const QString& name, const QString& contentNs, bool root = false)
    {
        // This has to come before the new element is written, as the parent's start tag accepts
        // attributes only until its first child. It also precedes the copy below, so that the
        // child inherits the prefix. The flag is cleared even if nothing was declared, because the
        // tag closes either way.
        if (!m_scopes.empty() && m_scopes.back().empty) {
            Scope& parent = m_scopes.back();
            parent.empty = false;
            if (!ns.isEmpty() && ns == parent.contentNs && ns != parent.defaultNs)
                declare(prefixFor(parent, ns));
        }
        Scope scope = m_scopes.empty() ? Scope() : m_scopes.back();
        scope.contentNs = contentNs;
        scope.empty = true;
        QList<QPair<QString, QString>> declarations;
        QString qualifiedName = name;
        // A name without prefix would fall into an inherited default namespace, so the default is
        // switched off with an empty xmlns. Clearing it in the scope spares deeper unqualified
        // elements a second declaration.
        if (ns.isEmpty()) {
            if (!scope.defaultNs.isEmpty()) {
                declarations.append({QStringLiteral("xmlns"), QString()});
                scope.defaultNs.clear();
            }
        } else if (root) {
            declarations.append({QStringLiteral("xmlns"), ns});
            scope.defaultNs = ns;
        } else if (ns != scope.defaultNs) {
            // Here the prefix is recorded in the new element's scope only. A sibling in the same
            // namespace declares it again, with the same prefix.
            const Declaration declaration = prefixFor(scope, ns);
            if (!declaration.attribute.isEmpty())
                declarations.append({declaration.attribute, ns});
            qualifiedName = declaration.prefix + QLatin1Char(':') + name;
        }
        // The name is written with its prefix already in it and the declarations go out as
        // ordinary attributes, so the scopes kept here are what guarantees that each prefix is
        // declared.
        m_xml.writeStartElement(qualifiedName);
        for (const auto& [attribute, uri] : declarations)
            m_xml.writeAttribute(attribute, uri);
        m_scopes.push_back(std::move(scope));
    }

    struct Declaration
    {
        QString prefix;
        QString attribute; // "xmlns:a" when it must be declared, empty when in scope
        QString uri;
    };

    void declare(const Declaration& declaration)
    {
        if (!declaration.attribute.isEmpty())
            m_xml.writeAttribute(declaration.attribute, declaration.uri);
    }

    // Looks first in the scope, where a hit means no declaration is needed, and then in the
    // document-wide table, so that one URI keeps one prefix throughout. The caller must write the
    // returned attribute when it is not empty, because the scope already counts it as declared.
    Declaration prefixFor(Scope& scope, const QString& ns)
    {
        if (const auto it = scope.prefixes.constFind(ns); it != scope.prefixes.cend())
            return {it.value(), QString(), ns};
        QString& prefix = m_prefixes[ns];
        if (prefix.isEmpty()) {
            // The lookup above has already inserted the new entry, hence the minus one. The first
            // namespace finds size 1 and gets "a", the 26th gets "z", and the 27th, with n = 26,
            // gets "n26".
            const int n = int(m_prefixes.size()) - 1;
            prefix = n < 26 ? QString(QChar(u'a' + n)) : QStringLiteral("n%1").arg(n);
        }
        scope.prefixes.insert(ns, prefix);
        return {prefix, QStringLiteral("xmlns:") + prefix, ns};
    }

    void end()
    {
        m_xml.writeEndElement();
        m_scopes.pop_back();
    }

    // Goes through the properties in wire order, the base class's first, with the position serving
    // as the object's index too. An unassigned optional property is left out; a required one is
    // written as nil if it may be, otherwise with its default, such as 0 for an Int.
    void writeMembers(const Object& object)
    {
        const Type& type = object.type();
        for (int i = 0; i < int(type.properties.size()); ++i) {
            const Property& p = *type.properties[i];
            if (object.IsSpecified(i))
                writeProperty(p, object.Get(i));
            else if (!p.optional)
                writeProperty(p, p.nillable ? Value() : defaultValue(p.type));
        }
    }

    void writeProperty(const Property& p, const Value& value)
    {
        // The namespace is the declaring class's, so an inherited property stays in the base
        // class's namespace even inside a derived object.
        const QString ns = p.unqualified ? QString() : p.declaringType->namespaceUri;
        // A nil array is one nil element under the property's own name; only a real list goes on
        // to the item handling below.
        if (p.type.kind != Kind::Array || value.IsNil()) {
            writeElement(ns, p.name, p.type, value, p.secret);
            return;
        }
        // Items stand directly among the other members, in the property's namespace and without a
        // wrapper. An empty list leaves no trace on the wire.
        if (p.unbounded) {
            for (const Value& item : value.Items())
                writeElement(ns, p.itemName, p.item, item, p.secret);
            return;
        }
        // Passing the item namespace as content namespace puts its prefix on the wrapper once,
        // when the first item is written, instead of on each item.
        start(ns, p.name, p.itemNamespace);
        for (const Value& item : value.Items())
            writeElement(p.itemNamespace, p.itemName, p.item, item, p.secret);
        end();
    }

    void writeElement(const QString& ns, const QString& name, const TypeRef& type, const Value& value,
                      bool secret)
    {
        // Nil is tested before the kind, since a nil value holds no object or text for the
        // branches below to read.
        if (value.IsNil()) {
            start(ns, name, QString());
            // net::SoapEnvelope declares the xsi: and xsd: prefixes.
            m_xml.writeAttribute(QStringLiteral("xsi:nil"), QStringLiteral("true"));
            end();
            return;
        }
        if (type.kind == Kind::Object) {
            const Object& object = value.AsObject();
            // Namespace and members come from the object's own class, which may be derived from
            // the declared one.
            start(ns, name, object.type().namespaceUri);
            writeMembers(object);
            end();
            return;
        }
        start(ns, name, QString());
        if (type.kind == Kind::Xml) {
            WriteMarkup(m_xml, value.AsString(), m_scopes.back().defaultNs);
            end();
            return;
        }
        const SimpleText simple = simpleText(value);
        // The attribute must be written before any text, because the first characters close the
        // start tag. The type named is that of the value held: a qint32 gives "xsd:int".
        if (type.kind == Kind::AnyType)
            m_xml.writeAttribute(QStringLiteral("xsi:type"),
                                 QStringLiteral("xsd:") + QLatin1String(simple.xsdType));
        // The mask also replaces an empty text, so a trace does not show whether a secret was
        // blank.
        const QString& text = secret && m_masked ? mask : simple.text;
        // Writing even an empty string would close the start tag; skipping it lets the element end
        // as a single empty tag.
        if (!text.isEmpty())
            m_xml.writeCharacters(text);
        end();
    }

    QXmlStreamWriter& m_xml;
    bool m_masked;
    std::vector<Scope> m_scopes;
    QHash<QString, QString> m_prefixes; // URI to prefix, for the whole document
};

// The RPC form with SOAP encoding, as net::SoapRpcEnvelope writes it: the operation element in
// the interface namespace as "NS1" (declared on Body), unqualified members each with its
// xsi:type, structures typed by their namespace and XML name, arrays as SOAP-ENC:Array with
// their item type and count. Values are written in place (no multi-reference elements).
class RpcWriter
{
public:
    RpcWriter(QXmlStreamWriter& xml, bool masked) : m_xml(xml), m_masked(masked) {}

    void writeRoot(const Object& body)
    {
        // As net::SoapRpcEnvelope opens it: "NS1" declared on Body.
        const Type& type = body.type();
        // An empty bottom scope, needed because prefixFor and writeValue both read the innermost
        // one.
        m_scopes.emplace_back();
        const QString prefix = prefixFor(type.namespaceUri);
        // prefixFor has queued "NS1" for declaration, but the next line declares it through the
        // stream writer. Left in the queue, it would be declared a second time on the first typed
        // member.
        m_pending.clear();
        m_xml.writeNamespace(type.namespaceUri, prefix);
        m_xml.writeStartElement(type.namespaceUri, type.xmlName);
        m_xml.writeAttribute(envelopeNs, QStringLiteral("encodingStyle"), encodingNs);
        writeMembers(body);
        m_xml.writeEndElement();
        m_scopes.pop_back();
    }

private:
    // Chooses between value, nil, default and omission as the literal writer does. The property
    // goes along as well, so that an array value can find its item type and item name.
    void writeMembers(const Object& object)
    {
        const Type& type = object.type();
        for (int i = 0; i < int(type.properties.size()); ++i) {
            const Property& p = *type.properties[i];
            if (object.IsSpecified(i))
                writeValue(p.name, p.type, &p, object.Get(i), p.secret);
            else if (!p.optional)
                writeValue(p.name, p.type, &p, p.nillable ? Value() : defaultValue(p.type), p.secret);
        }
    }

    // `array` is the property whose items an array value holds.
    void writeValue(const QString& name, const TypeRef& type, const Property* array, const Value& value,
                    bool secret)
    {
        // The member starts from its parent's prefixes and loses its own additions at the end, so
        // a sibling that needs one of them declares it again.
        m_scopes.push_back(m_scopes.back());
        m_xml.writeStartElement(name);
        if (value.IsNil()) {
            // A nil anyType holds no value to take a type from, so it carries the nil mark alone;
            // other kinds still name their declared type.
            if (type.kind != Kind::AnyType)
                typeAttribute(typeName(type));
            m_xml.writeAttribute(QStringLiteral("xsi:nil"), QStringLiteral("true"));
        } else if (type.kind == Kind::Object) {
            const Object& object = value.AsObject();
            // Typed by the object's own class rather than the declared one, so the name matches
            // the members that follow.
            typeAttribute(qualifiedName(object.type()));
            writeMembers(object);
        } else if (type.kind == Kind::Array) {
            const List& items = value.Items();
            // Worked out before typeAttribute because it may queue the item type's namespace,
            // which typeAttribute then declares on the array element, where arrayType uses it.
            // Three Int items give "xsd:int[3]", an empty list "xsd:int[0]".
            const QString itemType = typeName(array->item);
            typeAttribute(QStringLiteral("SOAP-ENC:Array"));
            m_xml.writeAttribute(QStringLiteral("SOAP-ENC:arrayType"),
                                 QStringLiteral("%1[%2]").arg(itemType).arg(items.size()));
            for (const Value& item : items)
                writeValue(array->itemName, array->item, nullptr, item, secret);
        } else if (type.kind == Kind::Xml) {
            declarePending();
            WriteMarkup(m_xml, value.AsString(), QString());
        } else {
            const SimpleText simple = simpleText(value);
            // Only anyType is named after the value held. A Short, held as qint32, keeps the word
            // of its declared kind, and an enumeration its qualified name.
            typeAttribute(type.kind == Kind::AnyType ? QStringLiteral("xsd:") + QLatin1String(simple.xsdType)
                                                     : typeName(type));
            m_xml.writeCharacters(secret && m_masked ? mask : simple.text);
        }
        m_xml.writeEndElement();
        m_scopes.pop_back();
    }

    // The xsi:type attribute, after the declarations its prefixes need.
    void typeAttribute(const QString& qname)
    {
        declarePending();
        m_xml.writeAttribute(QStringLiteral("xsi:type"), qname);
    }

    // Naming a class or enumeration can queue a namespace declaration, so this has to be called
    // before the attributes of the element are written, with declarePending run in between.
    QString typeName(const TypeRef& type)
    {
        switch (type.kind) {
        case Kind::Enumeration:
        case Kind::Object:
            return qualifiedName(*type.type);
        case Kind::Array:
            return QStringLiteral("SOAP-ENC:Array");
        case Kind::Base64:
            return QStringLiteral("xsd:base64Binary");
        case Kind::Unresolved:
            throw ContractError(QStringLiteral("O tipo %1 não está registrado.").arg(type.name));
        default:
            return QStringLiteral("xsd:") + KindName(type.kind);
        }
    }

    QString qualifiedName(const Type& type)
    {
        return prefixFor(type.namespaceUri) + QLatin1Char(':') + type.xmlName;
    }

    // "NS1" for the interface, then "NS2", "NS3" ... in order of first use, each declared on the
    // element that first needs it in its scope.
    QString prefixFor(const QString& uri)
    {
        // A prefix found here was declared on this element or one above it and can be used as it
        // is.
        if (const auto it = m_scopes.back().constFind(uri); it != m_scopes.back().cend())
            return it.value();
        QString& prefix = m_prefixes[uri];
        // The lookup has already added the entry, so the size is the number to use: the
        // interface's namespace, asked for first, gets "NS1" and the next new one "NS2".
        if (prefix.isEmpty())
            prefix = QStringLiteral("NS%1").arg(m_prefixes.size());
        // The scope counts the prefix as declared from now on, although it is only queued. The
        // queue therefore has to be flushed on this same element, before a child opens.
        m_scopes.back().insert(uri, prefix);
        m_pending.append({prefix, uri});
        return prefix;
    }

    void declarePending()
    {
        for (const auto& [prefix, uri] : m_pending)
            m_xml.writeAttribute(QStringLiteral("xmlns:") + prefix, uri);
        m_pending.clear();
    }

    QXmlStreamWriter& m_xml;
    bool m_masked;
    std::vector<QHash<QString, QString>> m_scopes; // URI to prefix, declared on this element or above
    QHash<QString, QString> m_prefixes;            // URI to prefix, for the whole document
    QList<QPair<QString, QString>> m_pending;      // to declare on the element being opened
};

// Only a type that belongs to an operation can be encoded; a body of any other class is written
// and read as literal XML.
bool isEncoded(const Type& type)
{
    return type.operation && type.operation->interface->encoded();
}

// The single path behind Envelope and Trace, so a trace has the same structure as the request and
// differs only where the mask is applied.
QByteArray envelope(const Object& body, bool masked)
{
    // Every interface of the contracts speaks UTF-8.
    return net::SoapEnvelope([&](QXmlStreamWriter& xml) {
        if (isEncoded(body.type()))
            RpcWriter(xml, masked).writeRoot(body);
        else
            Writer(xml, masked).writeRoot(body);
    });
}

// Reading ------------------------------------------------------------------------------------

class Reader
{
public:
    // The encoding is decided once, at the root, because nested classes have no operation to tell
    // it from. The element's name starts the path that error messages show, such as
    // "Response/Item/Code".
    Object readRoot(const net::XmlElement& element, const Type& type)
    {
        m_encoded = isEncoded(type);
        return readObject(element, type, element.name);
    }

private:
    Object readObject(const net::XmlElement& element, const Type& type, const QString& path)
    {
        // Until the base chain is resolved, the property list and index are empty. Without this
        // check every child would count as unknown and the result would be an empty object.
        if (!type.resolved)
            throw ContractError(
                QStringLiteral("A classe base de %1 não está registrada.").arg(type.className));
        const Scope scope(*this, element);
        Object object(type);
        // One list per property position. Repeated elements may come mixed with others, so they
        // are gathered here and stored after the loop.
        std::vector<List> unbounded(type.properties.size());
        // A result read by position is the response's first child, whatever its name.
        bool positional =
            type.operation && &type.operation->response == &type && type.operation->resultByPosition;
        for (const net::XmlElement& child : element.children) {
            // Children are matched by name, in whatever order they arrive. With a result read by
            // position, the first child goes to property 0 regardless of its name, and the flag
            // then drops so that the rest are matched normally.
            const int index = positional ? 0 : type.index.value(child.name, -1);
            positional = false;
            if (index < 0)
                continue; // an element this contract does not know
            const Property& p = *type.properties[index];
            const QString childPath = path + QLatin1Char('/') + child.name;
            refuseReference(child, childPath);
            if (p.unbounded) {
                unbounded[index].push_back(readValue(child, p.item, p.secret, childPath));
                continue;
            }
            object.Store(index, readProperty(child, p, childPath));
        }
        // Only lists that received an item are stored, so an unbounded property without elements
        // stays unassigned instead of becoming an empty list.
        for (int i = 0; i < int(unbounded.size()); ++i)
            if (!unbounded[i].empty())
                object.Store(i, Value(std::move(unbounded[i])));
        return object;
    }

    Value readProperty(const net::XmlElement& element, const Property& p, const QString& path)
    {
        // A nil array goes to readValue, which returns a nil value before looking at the kind. An
        // array element without items goes on below and gives an empty list.
        if (p.type.kind != Kind::Array || isNil(element))
            return readValue(element, p.type, p.secret, path);
        const Scope scope(*this, element);
        List items;
        // SOAP encoding names an array's items as it likes; literal XML by the item name.
        for (const net::XmlElement& child : element.children)
            if (m_encoded || child.name == p.itemName) {
                const QString itemPath = path + QLatin1Char('/') + child.name;
                refuseReference(child, itemPath);
                items.push_back(readValue(child, p.item, p.secret, itemPath));
            }
        return Value(std::move(items));
    }

    // Nil comes first, whatever the kind; objects are handed over before a Scope is made, since
    // readObject opens its own. What remains is simple text, where each case parses and sets ok,
    // and the failures meet in one error at the end.
    Value readValue(const net::XmlElement& element, const TypeRef& type, bool secret, const QString& path)
    {
        if (isNil(element))
            return Value();
        if (type.kind == Kind::Object)
            return readObject(element, *type.type, path);
        const Scope scope(*this, element);
        Kind kind = type.kind;
        if (kind == Kind::AnyType)
            kind = anyTypeKind(element, path);
        const QString text = element.text;
        const QString trimmed = text.trimmed();
        bool ok = true;
        Value value;
        switch (kind) {
        case Kind::String:
            // A string keeps its surrounding spaces; the other text kinds are parsed from the
            // trimmed copy.
            return Value(text);
        case Kind::Boolean:
            ok = trimmed == QLatin1String("true") || trimmed == QLatin1String("false") ||
                 trimmed == QLatin1String("1") || trimmed == QLatin1String("0");
            value = Value(trimmed == QLatin1String("true") || trimmed == QLatin1String("1"));
            break;
        case Kind::Int:
            value = Value(qint32(withoutPlus(trimmed).toInt(&ok)));
            break;
        case Kind::Long:
            value = Value(qint64(withoutPlus(trimmed).toLongLong(&ok)));
            break;
        case Kind::UnsignedByte: {
            // Parsed at full width and then limited, so "255" passes while "256" parses but fails
            // the range check.
            const uint byte = withoutPlus(trimmed).toUInt(&ok);
            ok = ok && byte <= 255;
            value = Value(qint32(byte));
            break;
        }
        case Kind::Short:
            value = Value(qint32(withoutPlus(trimmed).toShort(&ok)));
            break;
        case Kind::Xml:
            // The declarations gathered from the elements above go along, as the markup may use
            // prefixes declared outside it.
            return Value(MarkupOf(element, m_declarations));
        case Kind::Double:
            if (trimmed == QLatin1String("INF"))
                value = Value(std::numeric_limits<double>::infinity());
            else if (trimmed == QLatin1String("-INF"))
                value = Value(-std::numeric_limits<double>::infinity());
            else if (trimmed == QLatin1String("NaN"))
                value = Value(std::numeric_limits<double>::quiet_NaN());
            else
                value = Value(trimmed.toDouble(&ok));
            break;
        case Kind::Decimal:
            if (const auto decimal = Decimal::FromString(trimmed))
                value = Value(*decimal);
            else
                ok = false;
            break;
        case Kind::DateTime: {
            const QDateTime dateTime = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
            // Qt's ISO parser also accepts a bare date and takes it as midnight. Requiring the "T"
            // refuses "2024-05-01" where a date and time is expected.
            ok = dateTime.isValid() && trimmed.contains(QLatin1Char('T'));
            value = Value(dateTime);
            break;
        }
        case Kind::Base64: {
            QByteArray base64 = trimmed.toLatin1();
            // Senders may wrap base64 over several lines. The strict decoding below stops at any
            // foreign character, so line breaks and spaces are removed first.
            base64.replace('\n', QByteArray()).replace('\r', QByteArray()).replace(' ', QByteArray());
            const auto decoded =
                QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            ok = bool(decoded);
            value = Value(decoded.decoded);
            break;
        }
        case Kind::Enumeration:
            // The match is exact, including case, against the values of the table; a value the
            // contract does not list is an error.
            ok = type.type->values.contains(trimmed);
            value = Value(trimmed);
            break;
        default:
            throw ContractError(QStringLiteral("%1: o tipo %2 não está registrado.").arg(path, type.name));
        }
        if (!ok) {
            // Error messages can end up in logs, so a secret's text is masked here as well. For an
            // anyType the message names the kind the element declared, not anyType itself.
            const QString shown = secret ? mask : text;
            throw ContractError(
                QStringLiteral("Valor inválido em %1: \"%2\" não é %3.")
                    .arg(path, shown, kind == type.kind ? type.displayName() : KindName(kind)));
        }
        return value;
    }

    // The simple kind an anyType element declares with xsi:type; text when it declares none.
    Kind anyTypeKind(const net::XmlElement& element, const QString& path) const
    {
        const QString qname = element.attribute(QStringLiteral("type"));
        if (qname.isEmpty())
            return Kind::String;
        // "xsd:int" splits into "xsd" and "int". Without a colon the index is -1, so the prefix is
        // empty and the local name is the whole text.
        const qsizetype colon = qname.indexOf(QLatin1Char(':'));
        const QString prefix = colon < 0 ? QString() : qname.left(colon);
        const QString local = qname.mid(colon + 1);
        if (namespaceOf(prefix) == xsdNs) {
            // Short and UnsignedByte are not in this list, so an anyType that declares one of them
            // ends in the error below.
            static const Kind simple[] = {Kind::String, Kind::Boolean, Kind::Int,      Kind::Long,
                                          Kind::Double, Kind::Decimal, Kind::DateTime, Kind::Base64};
            for (Kind kind : simple)
                if (KindName(kind) == local)
                    return kind;
        }
        throw ContractError(
            QStringLiteral("Valor inválido em %1: o tipo %2 não é um tipo simples aceito em anyType.")
                .arg(path, qname));
    }

    // A multi-reference value (href="#1") stands elsewhere in the body, which the reply does not
    // keep: refused rather than read as empty.
    void refuseReference(const net::XmlElement& element, const QString& path) const
    {
        // Only SOAP encoding gives href this meaning; in literal XML it is an ordinary attribute
        // and is let through.
        const QString href = element.attribute(QStringLiteral("href"));
        if (m_encoded && !href.isEmpty())
            throw ContractError(
                QStringLiteral("Valor inválido em %1: referência \"%2\" não aceita.").arg(path, href));
    }

    static bool isNil(const net::XmlElement& element)
    {
        const QString nil = element.attribute(QStringLiteral("nil"));
        return nil == QLatin1String("true") || nil == QLatin1String("1");
    }

    static QString withoutPlus(const QString& text)
    {
        return text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
    }

    // Searched from the end, because inner declarations are appended last and override outer ones
    // with the same prefix. An undeclared prefix gives an empty string, which does not match the
    // schema namespace.
    QString namespaceOf(const QString& prefix) const
    {
        for (auto it = m_declarations.crbegin(); it != m_declarations.crend(); ++it)
            if (it->first == prefix)
                return it->second;
        return {};
    }

    // The namespace declarations of an element, in scope while it is read.
    class Scope
    {
    public:
        // Remembers the list's length before appending, and the destructor cuts back to it. This
        // relies on scopes closing in reverse order of opening, which local variables ensure even
        // when a ContractError unwinds the reading.
        Scope(Reader& reader, const net::XmlElement& element)
            : m_reader(reader), m_size(reader.m_declarations.size())
        {
            reader.m_declarations += element.namespaces;
        }
        ~Scope() { m_reader.m_declarations.resize(m_size); }

    private:
        Reader& m_reader;
        qsizetype m_size;
    };

    QList<QPair<QString, QString>> m_declarations;
    bool m_encoded = false;
};

} // namespace

QByteArray Envelope(const Object& body)
{
    return envelope(body, false);
}

// Meant for display, not for sending: secret simple values are replaced by the mask.
QString Trace(const Object& body)
{
    return QString::fromUtf8(envelope(body, true));
}

Object Read(const net::XmlElement& element, const Type& type)
{
    return Reader().readRoot(element, type);
}

// Problems are reported in the result's error, prefixed with "Interface.Operation", and the checks
// go from the outside in: transport error, fault, unexpected element, then contents. A
// ContractError from reading is caught as well, so a bad reply does not throw it at the caller.
CallResult ReadReply(const Operation& operation, const net::SoapReply& reply)
{
    CallResult result;
    const QString call = operation.interface->name + QLatin1Char('.') + operation.name;
    if (!reply.error.isEmpty()) {
        result.error = QStringLiteral("%1: %2").arg(call, reply.error);
        return result;
    }
    if (reply.fault) {
        result.error = QStringLiteral("%1: o serviço respondeu com a falha %2: %3")
                           .arg(call, reply.faultCode, reply.faultString);
        return result;
    }
    if (reply.body.name != operation.response.xmlName) {
        result.error = QStringLiteral("%1: resposta inesperada <%2>, esperava <%3>.")
                           .arg(call, reply.body.name, operation.response.xmlName);
        return result;
    }
    try {
        Object response = Read(reply.body, operation.response);
        if (operation.hasResult()) {
            // Tells a result element that was absent from one that came, which the value alone
            // might not show.
            result.resultAssigned = response.IsSpecified(operation.resultElement);
            result.result = response.Get(operation.resultElement);
        }
        // The move comes last because the lines above still read from the response.
        result.response = std::move(response);
    } catch (const ContractError& e) {
        result.error = QStringLiteral("%1: %2").arg(call, e.message());
    }
    return result;
}

CallResult Call(const QString& url, const Object& request)
{
    const Operation* operation = request.type().operation;
    // A response type also points to its operation, so the address is compared too: only the
    // operation's own request type may be sent.
    if (!operation || &operation->request != &request.type())
        throw ContractError(
            QStringLiteral("%1 não é o pedido de uma operação.").arg(request.type().className));
    net::Http http;
    http.applySettings();
    // Built before the exchange, so a request that cannot be written throws ContractError to the
    // caller and nothing is sent.
    const QByteArray body = Envelope(request);
    const net::SoapReply reply =
        net::SoapCall(http, url, operation->interface->soapAction(operation->name), body);
    CallResult result = ReadReply(*operation, reply);
    // Serializes the request a second time, now masked. It is set whether or not the reply could
    // be read, so failed calls can be traced too.
    result.trace = Trace(request);
    return result;
}

} // namespace tms
