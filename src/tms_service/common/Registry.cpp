/*
 * Turns the rows of a unit's table into linked type and interface descriptions and answers lookups
 * over them. Register checks the rows and adds types under class and XML names, holding references
 * to other classes as names; resolve then runs after each newly registered unit, binding the names
 * it can and leaving the rest for a later one. Property lists come last, since a type needs its
 * whole base chain first. Create and Request hand out objects that point at these descriptions, so
 * the registry must outlive them.
 */
#include "tms_service/common/Registry.h"

#include <QRegularExpression>

#include <algorithm>

namespace tms {

namespace {

// The settings are read once per registry; a term's URI stays what the units registered with.
QString setting(const char* name, const QString& fallback)
{
    const QString value = QString::fromLocal8Bit(qgetenv(name)).trimmed();
    return value.isEmpty() ? fallback : value;
}

struct SimpleWord
{
    const char* word;
    Kind kind;
};

// Read both ways: simpleKind goes from word to kind, KindName from kind to word. A word listed
// here can no longer be used to refer to a class of that name.
const SimpleWord simpleWords[] = {
    {"string", Kind::String},
    {"boolean", Kind::Boolean},
    {"int", Kind::Int},
    {"long", Kind::Long},
    {"double", Kind::Double},
    {"decimal", Kind::Decimal},
    {"dateTime", Kind::DateTime},
    {"anyType", Kind::AnyType},
    {"base64Binary", Kind::Base64},
    {"unsignedByte", Kind::UnsignedByte},
    {"short", Kind::Short},
    {"xml", Kind::Xml},
};

Kind simpleKind(const QString& word)
{
    for (const SimpleWord& simple : simpleWords)
        if (word == QLatin1String(simple.word))
            return simple.kind;
    return Kind::Unresolved;
}

bool isClassName(const QString& word)
{
    // At most one dot, between unit and class: Unit.Order passes, A.B.C and 1Order do not.
    static const QRegularExpression name(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    return name.match(word).hasMatch();
}

QString qualified(const QString& unit, const QString& className)
{
    // The key form of m_byClass. A name with a dot already carries its unit, which is how a row
    // refers to a class of another unit.
    return className.contains(QLatin1Char('.')) ? className : unit + QLatin1Char('.') + className;
}

QString xmlKey(const QString& namespaceUri, const QString& xmlName)
{
    return QLatin1Char('{') + namespaceUri + QLatin1Char('}') + xmlName;
}

struct Words
{
    bool optional = false;
    bool required = false;
    bool nillable = false;
    bool unqualified = false;
    bool unbounded = false;
    bool secret = false;
    bool inOut = false;
    bool out = false;
};

// Only sets flags; which words may stand together is checked in property, since that differs for
// parameters. Repeating a word changes nothing.
Words parseWords(const QString& text, const QString& where)
{
    Words words;
    const QStringList list = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& raw : list) {
        // "optional," passes because the empty tail is dropped, but "optional, " leaves a blank
        // that trims to an empty word and is refused.
        const QString word = raw.trimmed();
        if (word == QLatin1String("optional"))
            words.optional = true;
        else if (word == QLatin1String("required"))
            words.required = true;
        else if (word == QLatin1String("nillable"))
            words.nillable = true;
        else if (word == QLatin1String("unqualified"))
            words.unqualified = true;
        else if (word == QLatin1String("unbounded"))
            words.unbounded = true;
        else if (word == QLatin1String("secret"))
            words.secret = true;
        else if (word == QLatin1String("in-out"))
            words.inOut = true;
        else if (word == QLatin1String("out"))
            words.out = true;
        else
            throw ContractError(
                QStringLiteral("Palavra de ocorrência desconhecida \"%1\" em %2.").arg(word, where));
    }
    return words;
}

} // namespace

Namespaces Namespaces::FromSettings()
{
    Namespaces namespaces;
    namespaces.dataContract = setting("TARVO_TMS_NAMESPACE_DATA_CONTRACT", namespaces.dataContract);
    // Resolve appends the suffix directly, so without the closing slash the two would run
    // together.
    if (!namespaces.dataContract.endsWith(QLatin1Char('/')))
        namespaces.dataContract += QLatin1Char('/');
    const struct
    {
        const char* term;
        const char* setting;
    } settings[] = {{"service", "TARVO_TMS_NAMESPACE_SERVICE"},
                    {"arrays", "TARVO_TMS_NAMESPACE_ARRAYS"},
                    {"message", "TARVO_TMS_NAMESPACE_MESSAGE"},
                    {"fleet", "TARVO_TMS_NAMESPACE_FLEET"}};
    for (const auto& s : settings) {
        const QString term = QString::fromLatin1(s.term);
        namespaces.terms[term] = setting(s.setting, namespaces.terms.value(term));
    }
    return namespaces;
}

QString Namespaces::Resolve(const QString& word) const
{
    if (word.startsWith(QLatin1Char('{'))) {
        // A term alone, or a term and the path that follows its URI.
        const qsizetype close = word.indexOf(QLatin1Char('}'));
        // For {fleet}/v1 the brace closes at 6, so mid(1, 5) is the term fleet and mid(7) the path
        // /v1. A missing brace or an unknown or empty term gives an empty result, which
        // resolveNamespace turns into an error.
        const QString uri = close < 0 ? QString() : terms.value(word.mid(1, close - 1));
        return uri.isEmpty() ? QString() : uri + word.mid(close + 1);
    }
    // A data-contract suffix is a dotted name; a URI has a scheme.
    if (word.contains(QLatin1Char(':')))
        return word;
    return dataContract + word;
}

QString Namespaces::Expand(const QString& text) const
{
    QString expanded = text;
    for (auto it = terms.cbegin(); it != terms.cend(); ++it)
        expanded.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return expanded;
}

QString KindName(Kind kind)
{
    for (const SimpleWord& simple : simpleWords)
        if (simple.kind == kind)
            return QString::fromLatin1(simple.word);
    switch (kind) {
    case Kind::Enumeration:
        return QStringLiteral("enumeração");
    case Kind::Object:
        return QStringLiteral("objeto");
    case Kind::Array:
        return QStringLiteral("lista");
    default:
        return QStringLiteral("tipo não registrado");
    }
}

QString TypeRef::displayName() const
{
    if (type)
        return type->className;
    if (kind == Kind::Unresolved)
        return name;
    return KindName(kind);
}

bool Type::derivesFrom(const Type& other) const
{
    // Compares addresses, so both types must come from one registry. A type counts as derived from
    // itself, and aliases do not appear in the chain because resolveRef binds a base to the
    // alias's target.
    for (const Type* t = this; t; t = t->base.type)
        if (t == &other)
            return true;
    return false;
}

const Operation* Interface::operation(const QString& name) const
{
    for (const auto& op : operations)
        if (op->name == name)
            return op.get();
    return nullptr;
}

Registry::Registry(Namespaces namespaces) : m_namespaces(std::move(namespaces)) {}

Registry::~Registry() = default;

Registry& Registry::Global()
{
    static Registry registry;
    return registry;
}

int Registry::RegistrationCount(const QString& unit) const
{
    return m_counters.value(unit);
}

QString Registry::resolveNamespace(const QString& word) const
{
    const QString uri = m_namespaces.Resolve(word);
    if (uri.isEmpty())
        throw ContractError(QStringLiteral("Namespace desconhecido: %1.").arg(word));
    return uri;
}

Type& Registry::addType(const QString& unit, const QString& className, const QString& xmlName,
                        const QString& ns, Kind kind)
{
    // isClassName allows a unit prefix, which a class being declared must not carry: its unit is
    // that of the table.
    if (!isClassName(className) || className.contains(QLatin1Char('.')))
        throw ContractError(
            QStringLiteral("Nome de classe inválido \"%1\" na unidade %2.").arg(className, unit));
    // The address goes into the maps and into references, so m_types must not move its elements as
    // it grows.
    Type& type = m_types.emplace_back();
    type.unit = unit;
    type.className = className;
    type.xmlName = xmlName;
    type.namespaceUri = resolveNamespace(ns);
    type.kind = kind;
    addClassName(unit, className, &type);
    // Several types may share an XML name, as a complex type and its element class do; they are
    // listed in order of registration.
    m_byXmlName[xmlKey(type.namespaceUri, xmlName)].append(&type);
    return type;
}

void Registry::addClassName(const QString& unit, const QString& className, const Type* type)
{
    const QString key = qualified(unit, className);
    if (m_byClass.contains(key))
        throw ContractError(QStringLiteral("Classe registrada duas vezes: %1.").arg(key));
    m_byClass.insert(key, type);
}

TypeRef Registry::typeRef(const QString& unit, const QString& word) const
{
    // A simple word gives a finished reference with no registered type bound. Anything else
    // becomes an Unresolved one whose qualified name resolveRef looks up later, so the class need
    // not be registered yet.
    TypeRef ref;
    ref.kind = simpleKind(word);
    if (ref.kind != Kind::Unresolved) {
        ref.name = word;
        return ref;
    }
    if (!isClassName(word))
        throw ContractError(QStringLiteral("Tipo inválido \"%1\" na unidade %2.").arg(word, unit));
    ref.name = qualified(unit, word);
    return ref;
}

Property Registry::property(const QString& unit, const QString& owner, const PropertyRow& row,
                            bool parameter) const
{
    const QString where = unit + QLatin1Char('.') + owner + QLatin1Char('.') + row.name;
    Property p;
    p.name = row.name;
    static const QString arrayOf = QStringLiteral("array of ");
    // An inline list: "array of int" gives kind Array with item int and no registered array type
    // behind it. It has nowhere else to take its item name from, so the row must give one; a named
    // array type can supply its own in resolve.
    if (row.type.startsWith(arrayOf)) {
        p.type.kind = Kind::Array;
        p.type.name = row.type;
        p.item = typeRef(unit, row.type.mid(arrayOf.size()).trimmed());
        if (row.items.isEmpty())
            throw ContractError(QStringLiteral("Lista sem nome de item em %1.").arg(where));
    } else {
        p.type = typeRef(unit, row.type);
    }
    p.itemName = row.items;
    const Words w = parseWords(row.occurrence, where);
    // A parameter may say only nillable, unqualified, secret and a direction.
    if (parameter && (w.optional || w.required || w.unbounded))
        throw ContractError(
            QStringLiteral("Ocorrência própria no parâmetro %1: os parâmetros são sempre escritos.")
                .arg(where));
    if (!parameter && w.optional == w.required)
        throw ContractError(QStringLiteral("Ocorrência sem \"optional\" ou \"required\" em %1.").arg(where));
    if (!parameter && (w.inOut || w.out))
        throw ContractError(QStringLiteral("Direção de parâmetro fora de um parâmetro em %1.").arg(where));
    if (w.inOut && w.out)
        throw ContractError(
            QStringLiteral("Parâmetro \"in-out\" e \"out\" ao mesmo tempo em %1.").arg(where));
    p.optional = w.optional;
    p.nillable = w.nillable;
    p.unqualified = w.unqualified;
    p.unbounded = w.unbounded;
    p.secret = w.secret;
    p.parameterRule = parameter;
    p.direction = w.inOut ? Direction::InOut : w.out ? Direction::Out : Direction::In;
    return p;
}

bool Registry::Register(const UnitTable& table)
{
    // Raised before any row is read, so a second call for a unit returns false without looking at
    // its table.
    if (++m_counters[table.unit] > 1)
        return false;
    const QString& unit = table.unit;

    for (const SimpleTypeRow& row : table.simpleTypes) {
        const Kind kind = simpleKind(row.base);
        if (kind == Kind::Unresolved)
            throw ContractError(
                QStringLiteral("Tipo simples inválido \"%1\" em %2.").arg(row.base, row.typeClass));
        // Nothing to wait for, so it is resolved at once. A property of this class later takes on
        // the base's kind, and its values are checked as for the simple word.
        addType(unit, row.typeClass, row.xmlName, row.ns, kind).resolved = true;
    }
    for (const EnumerationRow& row : table.enumerations) {
        Type& type = addType(unit, row.name, row.xmlName.isEmpty() ? row.name : row.xmlName, row.ns,
                             Kind::Enumeration);
        type.values = row.values;
        type.resolved = true;
    }
    for (const ArrayRow& row : table.arrays) {
        Type& type = addType(unit, row.typeClass, row.xmlName, row.ns, Kind::Array);
        type.item = typeRef(unit, row.itemType);
        type.itemName = row.items;
    }

    const auto addComplex = [&](const QString& typeClass, const QString& elementClass, const QString& xmlName,
                                const QString& ns, const QString& base,
                                const std::vector<PropertyRow>& rows) {
        Type& type = addType(unit, typeClass, xmlName, ns, Kind::Object);
        if (!base.isEmpty())
            type.base = typeRef(unit, base);
        for (const PropertyRow& row : rows) {
            // resolve keeps pointers to the elements of own, so nothing may be added to it once
            // the type is resolved.
            type.own.push_back(property(unit, typeClass, row));
            type.own.back().declaringType = &type;
        }
        if (!elementClass.isEmpty()) {
            Type& element = addType(unit, elementClass, xmlName, ns, Kind::Object);
            // The element class adds no properties: it shares the XML name and namespace and
            // inherits from the type class, so derivesFrom lets its objects stand where the type
            // is expected.
            element.base = typeRef(unit, typeClass);
        }
    };
    for (const TypeRow& row : table.types)
        addComplex(row.typeClass, row.elementClass, row.xmlName, row.ns, row.base, row.properties);
    for (const EnvelopeRow& row : table.envelopes) {
        std::vector<PropertyRow> rows;
        if (row.xmlName.startsWith(QLatin1String("RetornoOf"))) {
            if (row.occurrence.isEmpty())
                throw ContractError(
                    QStringLiteral("Envelope %1 sem a ocorrência de Objeto.").arg(row.typeClass));
            // Row order becomes property order and so the positions Object uses: Objeto is at
            // index 3. Its type, occurrence and item name come from the envelope's row; the other
            // four are fixed.
            rows = {
                {QStringLiteral("CodigoMensagem"), QStringLiteral("int"), QStringLiteral("optional")},
                {QStringLiteral("DataRetorno"), QStringLiteral("string"),
                 QStringLiteral("optional, nillable")},
                {QStringLiteral("Mensagem"), QStringLiteral("string"), QStringLiteral("optional, nillable")},
                {QStringLiteral("Objeto"), row.argument, row.occurrence, row.items},
                {QStringLiteral("Status"), QStringLiteral("boolean"), QStringLiteral("optional")}};
        } else if (row.xmlName.startsWith(QLatin1String("PaginacaoOf"))) {
            rows = {
                {QStringLiteral("Itens"), row.argument, QStringLiteral("optional, nillable"), row.items},
                {QStringLiteral("NumeroTotalDeRegistro"), QStringLiteral("int"), QStringLiteral("optional")}};
        } else {
            throw ContractError(QStringLiteral("Envelope de nome desconhecido: %1.").arg(row.xmlName));
        }
        // The XML name is also the element's class name, so it must pass addType's name check and
        // differ from typeClass, or the class would count as registered twice.
        addComplex(row.typeClass, row.xmlName, row.xmlName, QStringLiteral("VUR.WebService"), QString(),
                   rows);
    }
    for (const AliasRow& row : table.aliases) {
        // The target may register later: an alias is a class name, so it waits like a reference.
        Type& alias = m_types.emplace_back();
        alias.unit = unit;
        alias.className = row.unitClass;
        // An alias keeps this kind for good; that is how resolveRef and TypeByClass tell it from a
        // real type and step to its base. It gets no entry by XML name.
        alias.kind = Kind::Unresolved;
        alias.base = typeRef(unit, row.target);
        addClassName(unit, row.unitClass, &alias);
    }
    for (const InterfaceRow& row : table.interfaces)
        addInterface(unit, row);
    // Covers earlier units too: their references may have been waiting for a class of this one.
    resolve();
    return true;
}

void Registry::addInterface(const QString& unit, const InterfaceRow& row)
{
    if (InterfaceByName(row.name))
        throw ContractError(QStringLiteral("Interface registrada duas vezes: %1.").arg(row.name));
    if (!row.style.isEmpty() && row.style != QLatin1String("document"))
        throw ContractError(QStringLiteral("Estilo desconhecido \"%1\" em %2.").arg(row.style, row.name));
    if (!row.encoding.isEmpty() && row.encoding.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0)
        throw ContractError(
            QStringLiteral("Codificação desconhecida \"%1\" em %2.").arg(row.encoding, row.name));
    auto iface = std::make_unique<Interface>();
    iface->unit = unit;
    iface->name = row.name;
    iface->namespaceUri = resolveNamespace(row.ns);
    iface->encoding = row.encoding;
    iface->soapActionPattern = m_namespaces.Expand(row.soapAction);
    iface->style = row.style;
    for (const OperationRow& opRow : row.operations) {
        if (iface->operation(opRow.name))
            throw ContractError(
                QStringLiteral("Operação registrada duas vezes: %1.%2.").arg(row.name, opRow.name));
        auto op = std::make_unique<Operation>();
        op->name = opRow.name;
        // The pointer stays good when iface moves into m_interfaces below, since only the
        // unique_ptr moves; the same holds for op and the two messages inside it.
        op->interface = iface.get();
        op->resultByPosition = opRow.resultByPosition;
        if (opRow.result.isEmpty() && !opRow.resultElement.isEmpty())
            throw ContractError(
                QStringLiteral("Elemento de resultado sem tipo em %1.%2.").arg(row.name, opRow.name));
        if (opRow.result.isEmpty() && opRow.resultByPosition)
            throw ContractError(
                QStringLiteral("Resultado por posição sem tipo em %1.%2.").arg(row.name, opRow.name));
        if (!opRow.result.isEmpty())
            op->resultElement =
                opRow.resultElement.isEmpty() ? opRow.name + QStringLiteral("Result") : opRow.resultElement;

        // The messages are not entered in the class or XML maps, so an operation may share its
        // name with a class. resolve reaches them through the interfaces.
        Type& request = op->request;
        request.unit = unit;
        request.className = opRow.name;
        request.xmlName = opRow.name;
        request.namespaceUri = iface->namespaceUri;
        request.operation = op.get();
        Type& response = op->response;
        response.unit = unit;
        response.className = opRow.name + QStringLiteral("Response");
        response.xmlName = response.className;
        response.namespaceUri = iface->namespaceUri;
        response.operation = op.get();
        if (op->hasResult()) {
            const QString occurrence = opRow.resultOccurrence.isEmpty() ? QStringLiteral("optional, nillable")
                                                                        : opRow.resultOccurrence;
            response.own.push_back(
                property(unit, opRow.name, {op->resultElement, opRow.result, occurrence, opRow.resultItems}));
            response.own.back().declaringType = &response;
        }

        // In-out parameters go both ways; out parameters only come back, after the result.
        for (const ParameterRow& parameter : opRow.parameters) {
            const Property p = property(
                unit, opRow.name, {parameter.name, parameter.type, parameter.words, parameter.items}, true);
            if (p.direction != Direction::Out) {
                request.own.push_back(p);
                request.own.back().declaringType = &request;
            }
            if (p.direction != Direction::In) {
                response.own.push_back(p);
                response.own.back().declaringType = &response;
            }
        }
        iface->operations.push_back(std::move(op));
    }
    m_interfaces.push_back(std::move(iface));
}

bool Registry::resolveRef(TypeRef& ref) const
{
    // Simple words, inline lists and references bound earlier need no lookup, so resolve can run
    // again over the same types.
    if (ref.kind != Kind::Unresolved)
        return true;
    const Type* type = m_byClass.value(ref.name);
    // An alias stands for its target once that is known.
    while (type && type->kind == Kind::Unresolved && type->base.type)
        type = type->base.type;
    // An alias whose target is unknown ends the loop with the kind still Unresolved. Two aliases
    // naming each other stop here too, as neither gets a base type.
    if (!type || type->kind == Kind::Unresolved)
        return false;
    ref.type = type;
    ref.kind = type->kind;
    return true;
}

void Registry::resolve()
{
    std::vector<Type*> all;
    for (Type& type : m_types)
        all.push_back(&type);
    for (const auto& iface : m_interfaces)
        for (const auto& op : iface->operations) {
            all.push_back(&op->request);
            all.push_back(&op->response);
        }

    // Aliases first, then the array types, whose items the properties copy.
    for (Type* type : all)
        if (type->kind == Kind::Unresolved && !type->base.name.isEmpty() && resolveRef(type->base))
            type->resolved = true;
    for (Type* type : all)
        if (type->kind == Kind::Array && resolveRef(type->item))
            type->resolved = true;

    for (Type* type : all) {
        if (type->kind != Kind::Object)
            continue;
        if (!type->base.name.isEmpty())
            resolveRef(type->base);
        for (Property& p : type->own) {
            // Turns a property of a named array type into a list: item and item name are copied
            // from the array type, a name given in the row winning. If the item is still unknown,
            // the copy stays Unresolved and the resolveRef below binds it in a later run.
            if (p.type.kind == Kind::Unresolved && resolveRef(p.type) && p.type.kind == Kind::Array) {
                p.item = p.type.type->item;
                if (p.itemName.isEmpty())
                    p.itemName = p.type.type->itemName;
            }
            if (p.type.kind == Kind::Array) {
                resolveRef(p.item);
                // The items take the namespace of the named array type, else that of their own
                // registered type, else, for a simple word as in "array of int", the arrays term.
                // An item type still unknown leaves the choice to a later run.
                if (p.type.type)
                    p.itemNamespace = p.type.type->namespaceUri;
                else if (p.item.type)
                    p.itemNamespace = p.item.type->namespaceUri;
                else if (p.item.kind != Kind::Unresolved)
                    p.itemNamespace = m_namespaces.terms.value(QStringLiteral("arrays"));
            }
            // Waits for the kind: an unresolved type matches none of these, and a later run
            // decides. An int parameter is nillable only if its row says so.
            if (p.parameterRule)
                p.nillable = p.nillable || p.type.kind == Kind::String || p.type.kind == Kind::Object ||
                             p.type.kind == Kind::Array;
        }
    }

    // A complex type's properties are known once its whole base chain is.
    for (bool progress = true; progress;) {
        // Each round settles types whose base is settled, whatever the order of registration. With
        // C from B from A met in the order C, B, A, the rounds settle A, then B, then C, and a
        // fourth changes nothing and ends the loop. A base that is unknown or part of a cycle
        // leaves its type unresolved.
        progress = false;
        for (Type* type : all) {
            if (type->kind != Kind::Object || type->resolved)
                continue;
            const Type* base = type->base.type;
            if (!type->base.name.isEmpty() && (!base || !base->resolved))
                continue;
            // Inherited properties come first: with two in the base and three of its own, a type
            // has its own at positions 2 to 4.
            type->properties.clear();
            if (base)
                type->properties = base->properties;
            for (const Property& p : type->own)
                type->properties.push_back(&p);
            for (int i = 0; i < int(type->properties.size()); ++i)
                type->index.insert(type->properties[i]->name, i);
            // Means the property list is settled, not that each property's type is known; Set
            // refuses a non-nil value for one that still waits.
            type->resolved = true;
            progress = true;
        }
    }
}

const Type* Registry::TypeByClass(const QString& unit, const QString& className) const
{
    // Steps from an alias to its target and gives null while that is unknown. The type found may
    // still lack its base, which Create checks through resolved.
    const Type* type = m_byClass.value(qualified(unit, className));
    while (type && type->kind == Kind::Unresolved && type->base.type)
        type = type->base.type;
    return type && type->kind != Kind::Unresolved ? type : nullptr;
}

QList<const Type*> Registry::TypesByXmlName(const QString& namespaceUri, const QString& xmlName) const
{
    return m_byXmlName.value(xmlKey(namespaceUri, xmlName));
}

const Interface* Registry::InterfaceByName(const QString& name) const
{
    for (const auto& iface : m_interfaces)
        if (iface->name == name)
            return iface.get();
    return nullptr;
}

QStringList Registry::UnresolvedNames() const
{
    QStringList names;
    const auto note = [&](const TypeRef& ref) {
        // Keeps each name once. The empty-name test drops references that were never filled in,
        // such as the base of a type without one.
        if (ref.kind == Kind::Unresolved && !ref.name.isEmpty() && !names.contains(ref.name))
            names.append(ref.name);
    };
    const auto noteType = [&](const Type& type) {
        note(type.base);
        note(type.item);
        for (const Property& p : type.own) {
            note(p.type);
            note(p.item);
        }
    };
    for (const Type& type : m_types)
        noteType(type);
    for (const auto& iface : m_interfaces)
        for (const auto& op : iface->operations) {
            noteType(op->request);
            noteType(op->response);
        }
    std::sort(names.begin(), names.end());
    return names;
}

Object Registry::Create(const QString& unit, const QString& className) const
{
    // Three refusals follow: not registered, not a complex type, base still missing. Without the
    // last one the object would be made with no property slots.
    const Type* type = TypeByClass(unit, className);
    if (!type)
        throw ContractError(QStringLiteral("Classe não registrada: %1.").arg(qualified(unit, className)));
    if (type->kind != Kind::Object)
        throw ContractError(QStringLiteral("%1 não é um tipo complexo.").arg(qualified(unit, className)));
    if (!type->resolved)
        throw ContractError(
            QStringLiteral("A classe base de %1 não está registrada.").arg(qualified(unit, className)));
    return Object(*type);
}

Object Registry::Request(const QString& interface, const QString& operation) const
{
    const Interface* iface = InterfaceByName(interface);
    const Operation* op = iface ? iface->operation(operation) : nullptr;
    if (!op)
        throw ContractError(QStringLiteral("Operação não registrada: %1.%2.").arg(interface, operation));
    return Object(op->request);
}

QString Registry::SoapAction(const QString& interface, const QString& operation) const
{
    const Interface* iface = InterfaceByName(interface);
    if (!iface)
        throw ContractError(QStringLiteral("Interface não registrada: %1.").arg(interface));
    return iface->soapAction(operation);
}

QString Interface::soapAction(const QString& operation) const
{
    // A copy, because replace works in place and the pattern serves all the interface's
    // operations. Namespace terms were expanded at registration, so only the operation name is
    // left to fill in; a pattern without the placeholder comes back unchanged.
    QString action = soapActionPattern;
    return action.replace(QLatin1String("%operationName%"), operation);
}

} // namespace tms
