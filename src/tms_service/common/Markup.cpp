/*
 * Carries free XML fragments into and out of a larger document. MarkupError parses a fragment and
 * returns the parser's message, WriteMarkup copies a fragment token by token into a writer, and
 * MarkupOf turns the content of a parsed element back into text. The first two read the fragment
 * inside a wrapper element that is never written out. The shared concern is namespaces: an element
 * must keep its own when the text around it changes, so declarations are tracked and added where
 * needed.
 */
#include "tms_service/common/Markup.h"

#include "platform/net/Soap.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

namespace tms {

namespace {

const QString wrapper = QStringLiteral("tms-markup");

// The fragment inside one element, so that several top elements and text parse as one document.
QString wrapped(const QString& markup)
{
    // An XML declaration is legal only at the very start of a document, so it is cut before the
    // wrapper goes around the text; trimming first lets it be found after leading blanks. Without
    // a closing mark the text stays whole and the parser reports the error.
    QString body = markup.trimmed();
    if (body.startsWith(QLatin1String("<?xml"))) {
        const qsizetype end = body.indexOf(QLatin1String("?>"));
        body = end < 0 ? body : body.mid(end + 2);
    }
    return QLatin1Char('<') + wrapper + QLatin1Char('>') + body + QStringLiteral("</") + wrapper +
           QLatin1Char('>');
}

QString declarationName(const QString& prefix)
{
    return prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix;
}

using Declarations = QList<QPair<QString, QString>>; // prefix, URI, outermost first

// The URI a prefix stands for, or null when it is not declared.
const QString* binding(const Declarations& declarations, const QString& prefix)
{
    // Walks from the innermost declaration outwards, so a redeclared prefix gives its latest URI.
    // The pointer refers into the list and is valid only until the list changes.
    for (auto it = declarations.crbegin(); it != declarations.crend(); ++it)
        if (it->first == prefix)
            return &it->second;
    return nullptr;
}

// A prefix that stands for `uri` in `declarations`, latest first.
const QString* prefixOf(const Declarations& declarations, const QString& uri)
{
    for (auto it = declarations.crbegin(); it != declarations.crend(); ++it)
        if (it->second == uri && *binding(declarations, it->first) == uri)
            return &it->first;
    return nullptr;
}

// `fragment` holds what the rebuilt markup has declared above this element.
void rebuild(QXmlStreamWriter& xml, const net::XmlElement& element, Declarations fragment,
             const Declarations& inScope)
{
    // The element's own declarations, less those the markup above already makes (or an empty
    // default where none is declared: the reply's default does not reach the markup).
    Declarations declarations;
    for (const auto& [declared, uri] : element.namespaces) {
        const QString* bound = binding(fragment, declared);
        if (bound ? *bound != uri : !(declared.isEmpty() && uri.isEmpty()))
            declarations.append({declared, uri});
    }
    // Marks where the element's own declarations end, so that only those added below are appended
    // to the fragment a second time round.
    const qsizetype own = declarations.size();
    fragment += declarations;
    QString prefix;
    // An element without a namespace has to be written without a prefix, so a non-empty default
    // from above must be cancelled on it.
    if (element.namespaceUri.isEmpty()) {
        if (const QString* uri = binding(fragment, QString()); uri && !uri->isEmpty())
            declarations.append({QString(), QString()});
    } else if (const QString* declared = prefixOf(fragment, element.namespaceUri)) {
        prefix = *declared;
    } else {
        // The prefix the reply named it by, declared here so that the markup stands alone.
        const QString* named = prefixOf(inScope, element.namespaceUri);
        // If the reply's prefix already means something else in the fragment, the element falls
        // back to a default declaration instead of rebinding that prefix.
        prefix = named && !binding(fragment, *named) ? *named : QString();
        declarations.append({prefix, element.namespaceUri});
    }
    fragment += declarations.mid(own);
    xml.writeStartElement(prefix.isEmpty() ? element.name : prefix + QLatin1Char(':') + element.name);
    for (const auto& [declaredPrefix, uri] : declarations)
        xml.writeAttribute(declarationName(declaredPrefix), uri);
    for (const auto& [name, value] : element.attributes)
        xml.writeAttribute(name, value);
    if (!element.text.isEmpty())
        xml.writeCharacters(element.text);
    // The fragment list is passed by value, so what one child declares does not reach its
    // siblings.
    for (const net::XmlElement& child : element.children)
        rebuild(xml, child, fragment, inScope);
    xml.writeEndElement();
}

} // namespace

QString MarkupError(const QString& markup)
{
    QXmlStreamReader reader(wrapped(markup));
    // Reads to the end because an error may lie in the last token; an error also ends the loop.
    // Empty markup gives no error.
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return {};
    return QStringLiteral("%1 (coluna %2)").arg(reader.errorString()).arg(reader.columnNumber());
}

// Expects markup for which MarkupError returned an empty text: a parse error merely ends the loop,
// with the elements begun so far left open.
void WriteMarkup(QXmlStreamWriter& xml, const QString& markup, const QString& defaultNs)
{
    QXmlStreamReader reader(wrapped(markup));
    std::vector<bool> defaultDeclared; // by this element or one above it in the fragment
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (defaultDeclared.empty()) { // the wrapper
                defaultDeclared.push_back(false);
                break;
            }
            bool declared = defaultDeclared.back();
            xml.writeStartElement(reader.qualifiedName().toString());
            for (const QXmlStreamNamespaceDeclaration& d : reader.namespaceDeclarations()) {
                xml.writeAttribute(declarationName(d.prefix().toString()), d.namespaceUri().toString());
                declared = declared || d.prefix().isEmpty();
            }
            // Without an empty default, an unprefixed element would slip into defaultNs. For a
            // containing b, only a gets it, since b inherits the flag; if the outer element is
            // prefixed, b gets it instead.
            if (!declared && reader.prefix().isEmpty() && !defaultNs.isEmpty()) {
                xml.writeAttribute(QStringLiteral("xmlns"), QString());
                declared = true;
            }
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                xml.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            defaultDeclared.push_back(declared);
            break;
        }
        case QXmlStreamReader::EndElement:
            defaultDeclared.pop_back();
            // The stack has one entry per open element, wrapper included, so it is empty only at
            // the wrapper's end, which has no written start.
            if (!defaultDeclared.empty())
                xml.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            // CDATA stays CDATA; blanks directly under the wrapper are dropped, while those inside
            // an element are kept.
            if (reader.isCDATA())
                xml.writeCDATA(reader.text().toString());
            else if (defaultDeclared.size() > 1 || !reader.isWhitespace())
                xml.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            xml.writeComment(reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            xml.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                                           reader.processingInstructionData().toString());
            break;
        default:
            break;
        }
    }
}

QString MarkupOf(const net::XmlElement& element, const QList<QPair<QString, QString>>& inScope)
{
    QString markup;
    QXmlStreamWriter xml(&markup);
    // A leaf gives its text, escaped so that it can be parsed again as markup.
    if (element.children.empty()) {
        xml.writeCharacters(element.text);
        return markup;
    }
    // Each child starts with an empty fragment and so declares for itself the namespaces its
    // elements need.
    for (const net::XmlElement& child : element.children)
        rebuild(xml, child, {}, inScope);
    return markup;
}

} // namespace tms
