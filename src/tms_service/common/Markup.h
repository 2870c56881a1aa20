#pragma once
// XML documents held as their markup (the schema of a DataSet a service returns): checked when
// assigned, copied into a message as its elements, and rebuilt from a reply's element tree.
#include <QList>
#include <QPair>
#include <QString>

class QXmlStreamWriter;

namespace net {
struct XmlElement;
}

namespace tms {

// Why the markup is not a well-formed fragment that declares every prefix it uses; empty when it
// is. A leading XML declaration is allowed.
QString MarkupError(const QString& markup);

// Writes the fragment's nodes where the writer stands, names and declarations as written. An
// unprefixed element that declares no default namespace gets xmlns="" where it would otherwise
// fall into `defaultNs`, the default namespace in scope: the markup means what it means alone.
void WriteMarkup(QXmlStreamWriter& xml, const QString& markup, const QString& defaultNs);

// The markup of an element's content, each element declaring what it needs: the prefixes it
// declared itself, else the ones `inScope` (prefix, URI, outermost first) gave its namespace in
// the reply. The tree keeps attributes by their local names only, so their prefixes are lost.
QString MarkupOf(const net::XmlElement& element, const QList<QPair<QString, QString>>& inScope);

} // namespace tms
