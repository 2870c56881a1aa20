#pragma once
// Reads back the first sheet of an XLSX file, as the tests of the exports check it: each cell
// with its kind, its value (shared strings resolved) and its number format.
#include "platform/sys/Zip.h"

#include <QMap>
#include <QString>
#include <QXmlStreamReader>

struct CelulaLida
{
    QString tipo;    // "s" text, "n" number
    QString valor;   // the text, or the number as written
    QString formato; // number format code; empty for General
};

struct PlanilhaLida
{
    QStringList folhas;                // sheet names in order
    QMap<QString, CelulaLida> celulas; // "A1" -> cell of the first sheet
    CelulaLida value(const QString& ref) const { return celulas.value(ref); }
};

inline PlanilhaLida LePlanilha(const QString& arquivo)
{
    sys::ZipReader zip(arquivo);
    PlanilhaLida lida;

    QXmlStreamReader livro(zip.read(QStringLiteral("xl/workbook.xml")));
    while (!livro.atEnd()) {
        livro.readNext();
        if (livro.isStartElement() && livro.name() == QLatin1String("sheet"))
            lida.folhas << livro.attributes().value(QLatin1String("name")).toString();
    }

    QStringList textos;
    if (zip.contains(QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader xml(zip.read(QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                textos << QString();
            else if (xml.isStartElement() && xml.name() == QLatin1String("t"))
                textos.last() += xml.readElementText();
        }
    }

    // Built-in formats the writer may use instead of its own codes.
    QMap<int, QString> codigos{{1, "0"},        {2, "0.00"},      {3, "#,##0"},
                               {4, "#,##0.00"}, {14, "mm-dd-yy"}, {22, "m/d/yy h:mm"}};
    QList<int> estilos;
    {
        QXmlStreamReader xml(zip.read(QStringLiteral("xl/styles.xml")));
        bool emXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
                codigos[xml.attributes().value(QLatin1String("numFmtId")).toInt()] =
                    xml.attributes().value(QLatin1String("formatCode")).toString();
            else if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs"))
                emXfs = true;
            else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
                emXfs = false;
            else if (emXfs && xml.isStartElement() && xml.name() == QLatin1String("xf"))
                estilos << xml.attributes().value(QLatin1String("numFmtId")).toInt();
        }
    }

    QXmlStreamReader xml(zip.read(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    CelulaLida celula;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value(QLatin1String("r")).toString();
            celula = {};
            celula.tipo = xml.attributes().hasAttribute(QLatin1String("t"))
                              ? xml.attributes().value(QLatin1String("t")).toString()
                              : QStringLiteral("n");
            const int estilo = xml.attributes().value(QLatin1String("s")).toInt();
            celula.formato = codigos.value(estilos.value(estilo));
        } else if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
            celula.valor = xml.readElementText();
            if (celula.tipo == QLatin1String("s"))
                celula.valor = textos.value(celula.valor.toInt());
            lida.celulas.insert(ref, celula);
        }
    }
    return lida;
}
