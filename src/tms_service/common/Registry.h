#pragma once
// The interface registry and the type registry of the contract units, built from their tables
// (Tables.h). Units register once each, on the thread that loads the module; afterwards the
// registries are only read. Nothing is ever unregistered.
#include "tms_service/common/Object.h"
#include "tms_service/common/Tables.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

namespace tms {

// The namespace URIs of the installation. The defaults are WCF's standard values; settings
// TARVO_TMS_NAMESPACE_SERVICE, TARVO_TMS_NAMESPACE_DATA_CONTRACT, TARVO_TMS_NAMESPACE_ARRAYS and
// TARVO_TMS_NAMESPACE_MESSAGE replace them. TARVO_TMS_NAMESPACE_FLEET is the host of the
// fleet-monitoring service, whose namespace is that host and the service's path.
struct Namespaces
{
    QString dataContract = QStringLiteral("http://schemas.datacontract.org/2004/07/");
    // "{term}" words of the tables: service, arrays, message.
    QHash<QString, QString> terms = {
        {QStringLiteral("service"), QStringLiteral("http://tempuri.org/")},
        {QStringLiteral("arrays"),
         QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays")},
        {QStringLiteral("message"), QStringLiteral("http://schemas.microsoft.com/Message")},
        {QStringLiteral("fleet"), QStringLiteral("http://www.ravex.com.br")},
    };

    static Namespaces FromSettings();
    // "{service}" to its URI, "{fleet}/sivirafull/Service.asmx" to the term's URI and the path,
    // "Dominio.Enumeradores" to the data-contract base and the suffix, a URI written whole
    // ("urn:U_QVR") to itself; empty for an unknown term.
    QString Resolve(const QString& word) const;
    // The "{term}"s of a text replaced by their URIs (SOAPAction patterns).
    QString Expand(const QString& text) const;
};

enum class Kind {
    Unresolved, // a class name not registered yet
    String,
    Boolean,
    Int,
    Long,
    Double,
    Decimal,
    DateTime,
    AnyType,
    Base64,       // StreamBody and other base64Binary types
    UnsignedByte, // 0 to 255, held as an int
    Short,        // -32768 to 32767, held as an int
    Xml,          // an XML document, held as its markup
    Enumeration,
    Object,
    Array
};

// The simple type word of a kind ("int", "dateTime"), or a word for the others (messages).
QString KindName(Kind kind);

struct Type;

// A type as a table writes it, resolved to its kind (and its registered type, for classes).
struct TypeRef
{
    Kind kind = Kind::Unresolved;
    QString name;               // as written, qualified with its unit for class names
    const Type* type = nullptr; // the registered class, once resolved

    QString displayName() const; // "int", "TipoContaBanco"
};

// Which way a parameter goes: an in-out parameter is sent and comes back in the response, an out
// parameter only comes back.
enum class Direction { In, InOut, Out };

struct Property
{
    QString name;
    TypeRef type;     // Kind::Array for arrays
    TypeRef item;     // arrays: the item type
    QString itemName; // arrays: the item element name
    bool optional = true;
    bool nillable = false;
    bool unqualified = false;
    bool unbounded = false;
    bool secret = false;
    bool parameterRule = false;          // a parameter: nillable follows its kind once that is known
    Direction direction = Direction::In; // a parameter's
    const Type* declaringType = nullptr; // its element lies in this type's namespace
    // Arrays: the namespace the items lie in, the array type's (the item type's, or the
    // serialization-arrays namespace for simple items); empty until the items resolve.
    QString itemNamespace;
};

struct Operation;

struct Type
{
    QString unit;
    QString className;
    QString xmlName;
    QString namespaceUri;
    // Object, Enumeration, Array, the simple kind of a named simple type (StreamBody), or
    // Unresolved for a unit's own class name of another unit's type (base is the target).
    Kind kind = Kind::Object;
    TypeRef base;                         // Object: the base class, if any
    std::vector<Property> own;            // Object: the properties it declares, in wire order
    QStringList values;                   // Enumeration
    TypeRef item;                         // Array
    QString itemName;                     // Array
    const Operation* operation = nullptr; // the request or response of an operation

    // Object: every property, the base's first; empty until the base chain is resolved.
    std::vector<const Property*> properties;
    QHash<QString, int> index; // property name to position in `properties`
    bool resolved = false;     // base chain and properties complete

    bool derivesFrom(const Type& other) const;
};

struct Interface;

struct Operation
{
    QString name;
    const Interface* interface = nullptr;
    QString resultElement; // empty for an operation without result
    Type request;          // in and in-out parameters as properties, in order, all required
    Type response;         // the result element (if any), then the in-out and out parameters
    bool hasResult() const { return !resultElement.isEmpty(); }
    // The result is the response's first child, whatever its name.
    bool resultByPosition = false;
};

struct Interface
{
    QString unit;
    QString name;
    QString namespaceUri;
    QString encoding;
    QString soapActionPattern; // namespaces expanded, "%operationName%" kept
    QString style;
    // No style registered: the SOAP layer's default, RPC with SOAP encoding; "document" is
    // document/literal, wrapped.
    bool encoded() const { return style.isEmpty(); }
    std::vector<std::unique_ptr<Operation>> operations;

    const Operation* operation(const QString& name) const;
    // The default pattern with the operation's name in it; the operation need not be registered.
    QString soapAction(const QString& operation) const;
};

class Registry
{
public:
    explicit Registry(Namespaces namespaces = Namespaces::FromSettings());
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The process-wide registries, with the namespaces of the settings.
    static Registry& Global();

    // Registers the unit's interfaces and types, the first time only: a run-once counter per
    // unit makes a second registration add nothing. Returns whether this call registered.
    // A table that contradicts itself (an unknown type word, a class twice) is ContractError.
    bool Register(const UnitTable& table);
    int RegistrationCount(const QString& unit) const;

    // A class by its name in `unit`, or by "Unit.Class"; null when not registered.
    const Type* TypeByClass(const QString& unit, const QString& className) const;
    // Every class registered under this namespace and XML name, in registration order: a type
    // class and its element class, and two unrelated classes of one XML name.
    QList<const Type*> TypesByXmlName(const QString& namespaceUri, const QString& xmlName) const;
    const Interface* InterfaceByName(const QString& name) const;
    // Class names that some registered row refers to and no unit has registered yet, as
    // "Unit.Class", sorted.
    QStringList UnresolvedNames() const;

    // A fresh object of a class (nothing assigned); ContractError when the class is unknown or
    // not a complex type with its whole base chain registered.
    Object Create(const QString& unit, const QString& className) const;
    // A fresh request of an operation: its in and in-out parameters are the object's properties.
    Object Request(const QString& interface, const QString& operation) const;
    // The SOAPAction of an operation of an interface, by the interface's default pattern.
    QString SoapAction(const QString& interface, const QString& operation) const;

    const Namespaces& namespaces() const { return m_namespaces; }

private:
    Type& addType(const QString& unit, const QString& className, const QString& xmlName, const QString& ns,
                  Kind kind);
    void addClassName(const QString& unit, const QString& className, const Type* type);
    TypeRef typeRef(const QString& unit, const QString& word) const;
    // A property, a parameter (always written, nillable by its kind) or a result element of
    // `owner`, a class or an operation of the unit.
    Property property(const QString& unit, const QString& owner, const PropertyRow& row,
                      bool parameter = false) const;
    void addInterface(const QString& unit, const InterfaceRow& row);
    // Resolves every reference whose class has registered by now; run after each unit.
    void resolve();
    bool resolveRef(TypeRef& ref) const;
    QString resolveNamespace(const QString& word) const;

    Namespaces m_namespaces;
    std::deque<Type> m_types;
    std::vector<std::unique_ptr<Interface>> m_interfaces;
    QHash<QString, const Type*> m_byClass;          // "Unit.Class"
    QHash<QString, QList<const Type*>> m_byXmlName; // "{namespace}name"
    QHash<QString, int> m_counters;                 // unit: registrations asked
};

} // namespace tms
