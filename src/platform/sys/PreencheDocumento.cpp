/*
 * Fills placeholders written as <<name>> in word-processor documents and sends a document to an
 * external print program. The file extension picks the path: a flat .fodt is filled as one XML
 * text, while zipped formats are copied entry by entry and the parts holding visible text are
 * filled on the way. Filling splits the XML into markup and decoded text, searches the joined
 * text, and edits the pieces through an index that leads back to them. Printing is independent of
 * this: it takes its command and time limit from the settings and waits for the program to end.
 */
#include "platform/sys/PreencheDocumento.h"

#include "platform/Errors.h"
#include "platform/sys/Zip.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace sys {

namespace {

// A piece of the XML: markup kept byte for byte, or text kept decoded (re-escaped on output).
struct Pedaco
{
    bool texto = false;
    QString conteudo;
};

// Decodes in a single pass, so "&amp;lt;" yields the text "&lt;" and not "<". This is what makes
// placeholders visible to the search, since "<<NOME>>" is stored as "&lt;&lt;NOME&gt;&gt;". An
// unknown entity or a lone '&' is kept as ordinary characters.
QString decodifica(QStringView s)
{
    static const QHash<QString, QChar> entidades = {{QStringLiteral("lt"), QLatin1Char('<')},
                                                    {QStringLiteral("gt"), QLatin1Char('>')},
                                                    {QStringLiteral("amp"), QLatin1Char('&')},
                                                    {QStringLiteral("quot"), QLatin1Char('"')},
                                                    {QStringLiteral("apos"), QLatin1Char('\'')}};
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&')) {
            const qsizetype fim = s.indexOf(QLatin1Char(';'), i);
            if (fim > i) {
                const QString nome = s.mid(i + 1, fim - i - 1).toString();
                bool ok = false;
                char32_t codigo = 0;
                if (nome.startsWith(QLatin1String("#x")))
                    codigo = nome.mid(2).toUInt(&ok, 16);
                else if (nome.startsWith(QLatin1Char('#')))
                    codigo = nome.mid(1).toUInt(&ok, 10);
                if (ok) {
                    // A code above U+FFFF becomes two QChars, which a plain QChar conversion could
                    // not hold.
                    out += QString::fromUcs4(&codigo, 1);
                    // Stops on the ';' because the loop's own increment steps past it.
                    i = fim;
                    continue;
                }
                if (const auto it = entidades.constFind(nome); it != entidades.cend()) {
                    out += *it;
                    i = fim;
                    continue;
                }
            }
        }
        out += s[i];
    }
    return out;
}

// Quotes may stay bare because the result is placed between tags, not inside an attribute value.
QString escapa(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

// Markup runs from '<' to the '>' outside quotes; everything between is text.
QList<Pedaco> separa(const QString& xml)
{
    QList<Pedaco> pedacos;
    qsizetype i = 0;
    while (i < xml.size()) {
        if (xml[i] == QLatin1Char('<')) {
            qsizetype j = i + 1;
            QChar aspas;
            for (; j < xml.size(); ++j) {
                const QChar c = xml[j];
                // While a quote is open, only the same quote character closes it, so the '>' in <a
                // t="x>y"> does not end the tag.
                if (!aspas.isNull()) {
                    if (c == aspas)
                        aspas = QChar();
                } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                    aspas = c;
                } else if (c == QLatin1Char('>')) {
                    break;
                }
            }
            // If the tag is never closed, j reaches the end of the text, mid() clamps the length
            // and the remainder is kept as one markup piece.
            pedacos.append({false, xml.mid(i, j - i + 1)});
            i = j + 1;
        } else {
            const qsizetype j = xml.indexOf(QLatin1Char('<'), i);
            const qsizetype fim = j < 0 ? xml.size() : j;
            pedacos.append({true, decodifica(QStringView(xml).mid(i, fim - i))});
            i = fim;
        }
    }
    return pedacos;
}

} // namespace

FormatoDocumento FormatoDoArquivo(const QString& arquivo)
{
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    if (ext == QLatin1String("odt") || ext == QLatin1String("ott"))
        return FormatoDocumento::Odt;
    if (ext == QLatin1String("docx") || ext == QLatin1String("dotx"))
        return FormatoDocumento::Docx;
    if (ext == QLatin1String("fodt"))
        return FormatoDocumento::OdtPlano;
    return FormatoDocumento::NaoSuportado;
}

QByteArray PreencheXml(const QByteArray& xml, const ValoresDocumento& valores)
{
    QHash<QString, QString> porNome;
    // Names are compared in upper case and the first of several equal ones wins: with "Nome"
    // followed by "NOME", the second value is ignored.
    for (const auto& [nome, valor] : valores)
        if (!porNome.contains(nome.toUpper()))
            porNome.insert(nome.toUpper(), valor);

    QList<Pedaco> pedacos = separa(QString::fromUtf8(xml));
    // The document's text as one string, each character knowing its piece and offset, so that a
    // placeholder split over runs is found whole.
    QString texto;
    // Holds one entry per character of `texto`, so both must grow together. If pieces 1 and 3 are
    // "<<NO" and "ME>>", the joined text is "<<NOME>>" and origem[4], the 'M', is {3, 0}.
    QList<QPair<int, int>> origem;
    for (int p = 0; p < pedacos.size(); ++p) {
        if (!pedacos[p].texto)
            continue;
        for (int k = 0; k < pedacos[p].conteudo.size(); ++k)
            origem.append({p, k});
        texto += pedacos[p].conteudo;
    }
    struct Troca
    {
        qsizetype inicio, fim; // in `texto`, end exclusive
        QString valor;
    };
    QList<Troca> trocas;
    qsizetype i = 0;
    while ((i = texto.indexOf(QLatin1String("<<"), i)) >= 0) {
        const qsizetype fecha = texto.indexOf(QLatin1String(">>"), i + 2);
        // With no closing mark left, no later opening can be completed either.
        if (fecha < 0)
            break;
        const QString nome = texto.mid(i + 2, fecha - i - 2).toUpper();
        // The name must match exactly apart from case; spaces between the marks count. An unknown
        // placeholder stays in the document as it is.
        if (const auto it = porNome.constFind(nome);
            it != porNome.cend() && !nome.contains(QLatin1Char('<'))) {
            trocas.append({i, fecha + 2, *it});
            i = fecha + 2; // the value is not searched again
        } else {
            // Advancing by one character finds a placeholder behind a stray '<'. In "<<<NOME>>"
            // the name read at 0 is "<NOME", which is rejected, and the one read at 1 is "NOME".
            ++i;
        }
    }
    // Applied from the end so that earlier offsets stay valid: the value goes where the
    // placeholder starts, its other characters leave their runs.
    for (auto t = trocas.crbegin(); t != trocas.crend(); ++t) {
        // Going backwards matters within a piece too: removing a character shifts only those after
        // it, so the smaller offsets in `origem` still hold. For "<<NO" and "ME>>" this empties
        // the second piece and leaves a single '<' in the first, which the value then replaces,
        // taking on that run's formatting.
        for (qsizetype c = t->fim - 1; c > t->inicio; --c) {
            const auto [p, k] = origem[c];
            pedacos[p].conteudo.remove(k, 1);
        }
        const auto [p, k] = origem[t->inicio];
        pedacos[p].conteudo.replace(k, 1, t->valor);
    }
    QString out;
    out.reserve(xml.size() + 64);
    // Values were inserted unescaped and are escaped here once, so "P & D" is written as "P &amp;
    // D" and cannot break the XML.
    for (const Pedaco& p : pedacos)
        out += p.texto ? escapa(p.conteudo) : p.conteudo;
    return out.toUtf8();
}

void PreencheArquivo(const QString& modelo, const QString& destino, const ValoresDocumento& valores)
{
    const FormatoDocumento formato = FormatoDoArquivo(modelo);
    if (formato == FormatoDocumento::NaoSuportado)
        throw platform::Exception(QStringLiteral("Formato de documento não suportado: ") +
                                  QFileInfo(modelo).fileName());
    if (formato == FormatoDocumento::OdtPlano) {
        QFile entrada(modelo);
        if (!entrada.open(QIODevice::ReadOnly))
            throw platform::Exception(
                QStringLiteral("Não foi possível ler %1: %2").arg(modelo, entrada.errorString()));
        // QSaveFile writes to a temporary file and replaces the destination only on commit(), so a
        // failed write leaves an earlier file there intact.
        QSaveFile saida(destino);
        if (!saida.open(QIODevice::WriteOnly) || saida.write(PreencheXml(entrada.readAll(), valores)) < 0 ||
            !saida.commit())
            throw platform::Exception(
                QStringLiteral("Não foi possível gravar %1: %2").arg(destino, saida.errorString()));
        return;
    }
    const ZipReader leitor(modelo);
    // Decides which entries are filled; the rest are copied unchanged. The search from 5 starts
    // just after "word/", so another slash means a subfolder: "word/header1.xml" is filled,
    // "word/styles.xml" and "word/glossary/document.xml" are not.
    const auto preenche = [formato](const QString& nome) {
        if (formato == FormatoDocumento::Odt)
            return nome == QLatin1String("content.xml") || nome == QLatin1String("styles.xml");
        return nome.startsWith(QLatin1String("word/")) && nome.endsWith(QLatin1String(".xml")) &&
               nome.indexOf(QLatin1Char('/'), 5) < 0 &&
               (nome.startsWith(QLatin1String("word/document")) ||
                nome.startsWith(QLatin1String("word/header")) ||
                nome.startsWith(QLatin1String("word/footer")));
    };
    ZipWriter escritor(destino);
    for (const QString& nome : leitor.entries()) {
        // Folder entries hold no data, and the files below them carry their full path in their own
        // name.
        if (nome.endsWith(QLatin1Char('/')))
            continue;
        const QByteArray dados = leitor.read(nome);
        // An ODT's "mimetype" must stay the first entry and uncompressed.
        const bool comprime = !(formato == FormatoDocumento::Odt && nome == QLatin1String("mimetype"));
        escritor.addData(nome, preenche(nome) ? PreencheXml(dados, valores) : dados, comprime);
    }
    escritor.close();
}

QString ComandoEscritorio()
{
    return QSettings().value(QStringLiteral("Escritorio/Imprimir")).toString().trimmed();
}

int TempoLimiteEscritorio()
{
    bool ok = false;
    const int segundos = QSettings().value(QStringLiteral("Escritorio/TempoLimite")).toInt(&ok);
    // A setting that is absent, not a number, zero or negative gives the default of 120 seconds.
    return ok && segundos > 0 ? segundos : 120;
}

bool EscritorioDisponivel()
{
    const QStringList partes = QProcess::splitCommand(ComandoEscritorio());
    if (partes.isEmpty())
        return false;
    const QFileInfo programa(partes.first());
    // An absolute path must be an executable file; any other name is looked up in the PATH.
    // Arguments after the program are not checked.
    if (programa.isAbsolute())
        return programa.isFile() && programa.isExecutable();
    return !QStandardPaths::findExecutable(partes.first()).isEmpty();
}

// Returns an empty string on success and otherwise the message to show. The calling thread is
// blocked until the program ends or the time limit passes.
QString ImprimeNoEscritorio(const QString& arquivo)
{
    QStringList argumentos = QProcess::splitCommand(ComandoEscritorio());
    if (argumentos.isEmpty())
        return QStringLiteral("Nenhum programa de escritório configurado.");
    const QString programa = argumentos.takeFirst();
    argumentos << QFileInfo(arquivo).absoluteFilePath();
    QProcess processo;
    // Error output is merged into the normal output so that the text returned on failure includes
    // it.
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(programa, argumentos);
    if (!processo.waitForStarted())
        return processo.errorString();
    if (!processo.waitForFinished(TempoLimiteEscritorio() * 1000)) {
        processo.kill();
        // Waits for the killed process to be gone, because destroying a QProcess that is still
        // running raises a warning and blocks there instead.
        processo.waitForFinished();
        return QStringLiteral("O programa de impressão não terminou em %1 segundos.")
            .arg(TempoLimiteEscritorio());
    }
    const QString saida = QString::fromLocal8Bit(processo.readAll()).trimmed();
    // A crash counts as a failure whatever the exit code. The program's own output is preferred as
    // the message, and the code is reported only when it printed nothing.
    if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0)
        return saida.isEmpty() ? QStringLiteral("O programa de impressão terminou com o código %1.")
                                     .arg(processo.exitCode())
                               : saida;
    return QString();
}

} // namespace sys
