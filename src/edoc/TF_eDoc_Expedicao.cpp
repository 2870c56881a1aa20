// The shipping-list hand-offs after sending or re-sending NF-e: the carrier's e-mail with its
// list's notes and the customers' expedition layout files. Both only queue notifications.
#include "edoc/TF_eDoc.h"

#include "edoc/TManagerEDoc.h"

#include "framework/ClausulaIn.h"
#include "framework/ExportaGrid.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_Notify.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/sys/Windows1252.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbGrid.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QJsonDocument>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

// The query in EnviarEmailTransportadora carries the same 15 as a literal; changing one without
// the other would make it read a different list of ids.
constexpr int kChaveTransportadora = 15;
constexpr int kProcessoExpedicao = 7;
const QString kCRLF = u"\r\n"_s;

QVariant valor(db::Query& q, const QString& campo)
{
    return q.FieldByName(campo)->Value();
}

QString texto(db::Query& q, const QString& campo)
{
    return q.FieldByName(campo)->AsString();
}

// Numbers as the workstation showed them: decimal comma, no grouping.
QString numeroTexto(double v)
{
    // Fifteen significant digits without trailing zeros: 1234.50 comes out as 1234,5.
    return QString::number(v, 'g', 15).replace(u'.', u',');
}

// ---- the workstation's date-time patterns and input masks ----

// "dd/mm/yyyy" or "dd/mm/yy", the short date format of the workstation; a date-time does not
// read as a date.
std::optional<QDateTime> leData(const QString& valorTexto)
{
    // One or two digits for day and month, two or four for the year, blanks allowed around them.
    // Text with a time after the date does not match and gives no value.
    static const QRegularExpression re(uR"(^\s*(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})\s*$)"_s);
    const auto m = re.match(valorTexto);
    if (!m.hasMatch())
        return std::nullopt;
    int ano = m.captured(3).toInt();
    // Two-digit years turn at 50: 49 is read as 2049 and 50 as 1950.
    if (m.captured(3).size() == 2)
        ano += ano < 50 ? 2000 : 1900;
    const QDate d(ano, m.captured(2).toInt(), m.captured(1).toInt());
    // The pattern lets 31/02/2024 through; the calendar check refuses it here, and the callers
    // then treat it as ordinary text.
    if (!d.isValid())
        return std::nullopt;
    return QDateTime(d, QTime(0, 0));
}

// d dd m mm yy yyyy h hh n nn s ss, "mm" just after an hour meaning minutes, quoted literals.
QString formataDataHora(const QDateTime& dh, const QString& padrao)
{
    // Walks the pattern in runs of the same letter, upper or lower case alike. For 3 May 2024 at
    // 14:07, "dd/mm/yyyy hh:mm" gives 03/05/2024 14:07: the first mm is the month, and the second,
    // coming after hh, the minutes.
    QString saida;
    bool aposHora = false;
    auto dois = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    for (qsizetype i = 0; i < padrao.size();) {
        const QChar c = padrao[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype fim = padrao.indexOf(c, i + 1);
            // A quote that is not closed takes the rest of the pattern as literal text; the index
            // then passes the end and the loop stops.
            const qsizetype ate = fim < 0 ? padrao.size() : fim;
            saida += padrao.mid(i + 1, ate - i - 1);
            i = ate + 1;
            continue;
        }
        const QChar l = c.toLower();
        qsizetype n = 1;
        while (i + n < padrao.size() && padrao[i + n].toLower() == l)
            ++n;
        if (l == u'd') {
            saida += n >= 2 ? dois(dh.date().day()) : QString::number(dh.date().day());
            aposHora = false;
        } else if (l == u'y') {
            // One or two letters give the last two digits of the year, three or more the full
            // year.
            saida += n >= 3 ? QString::number(dh.date().year()) : dois(dh.date().year() % 100);
        } else if (l == u'm') {
            // aposHora is set by an hour and cleared by a day or by this branch. Separators leave
            // it alone, which is why the colon in hh:mm does not turn the minutes into a month.
            const int v = aposHora ? dh.time().minute() : dh.date().month();
            saida += n >= 2 ? dois(v) : QString::number(v);
            aposHora = false;
        } else if (l == u'h') {
            saida += n >= 2 ? dois(dh.time().hour()) : QString::number(dh.time().hour());
            aposHora = true;
        } else if (l == u'n') {
            saida += n >= 2 ? dois(dh.time().minute()) : QString::number(dh.time().minute());
        } else if (l == u's') {
            saida += n >= 2 ? dois(dh.time().second()) : QString::number(dh.time().second());
        } else {
            // Characters that are no pattern letter are copied with their own spelling, the whole
            // run at once.
            saida += padrao.mid(i, n);
        }
        i += n;
    }
    return saida;
}

// The value's characters in the mask's input places, literals kept, blanks where it runs out.
QString aplicaMascara(const QString& mascara, const QString& valorTexto)
{
    // These characters are input places. A zero or one of these letters meant as literal text
    // needs a backslash before it in the mask. The kind of place is not checked: a 9 takes a
    // letter just as well.
    static const QString entradas = u"90#LlAaCc"_s;
    QString saida;
    qsizetype v = 0;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara[i];
        // A backslash makes the next character literal; one at the very end of the mask has
        // nothing to escape and is copied itself.
        if (c == u'\\' && i + 1 < mascara.size()) {
            saida += mascara[++i];
            if (v < valorTexto.size() && valorTexto[v] == mascara[i])
                ++v;
        } else if (entradas.contains(c)) {
            saida += v < valorTexto.size() ? valorTexto[v++] : QChar(u' ');
        } else {
            saida += c;
            // A literal that the value already holds is consumed with it, so mask 99/99 gives
            // 12/34 both for 1234 and for 12/34. A value of 12 gives 12/ and two blanks, and
            // characters beyond the mask are dropped.
            if (v < valorTexto.size() && valorTexto[v] == c)
                ++v;
        }
    }
    return saida;
}

// ---- the fields of a layout ----

enum class Tipo { Texto, TextoFixo, Data, Hora, Zeros };

// One field of a layout. Its place in the list decides its column in the data query (C1 for the
// first), and its description decides tipo and serves as CSV heading and JSON key. formato is a
// mask or pattern for most types, but the content itself for fixed text.
struct Campo
{
    QString codigo;
    QString descricao;
    QString formato;
    Tipo tipo = Tipo::Texto;
};

// The order of the tests matters. A description such as "Data/Hora" is a date, because the prefix
// is tested before HORA is looked for, and HORA counts anywhere in the text in upper or lower
// case. The other tests compare the beginning exactly as spelled.
Tipo tipoDoCampo(const QString& descricao)
{
    if (descricao.startsWith(u"Texto Fixo"_s))
        return Tipo::TextoFixo;
    if (descricao.startsWith(u"Data"_s))
        return Tipo::Data;
    if (descricao.toUpper().contains(u"HORA"_s))
        return Tipo::Hora;
    if (descricao.startsWith(u"Zeros"_s))
        return Tipo::Zeros;
    return Tipo::Texto;
}

// Goes by the type of the database column, not by the layout. The writer asks this before looking
// at tipo, so a numeric column is written as a number whatever its description says.
bool numerica(const db::Field& f)
{
    return f.DataType() == db::FieldType::Float || f.DataType() == db::FieldType::Integer;
}

// A value as the workstation turned it into text: dates as dd/mm/yyyy (with the time when set).
QString comoTexto(const db::Field& f)
{
    if (f.IsNull())
        return QString();
    // A time of midnight counts as no time, so such a value comes out as dd/MM/yyyy, the form that
    // leData recognises. Any other time is written out, and leData then does not take the text for
    // a date.
    if (f.DataType() == db::FieldType::DateTime) {
        const QDateTime dh = f.AsDateTime();
        return dh.toString(dh.time() == QTime(0, 0) ? u"dd/MM/yyyy"_s : u"dd/MM/yyyy HH:mm:ss"_s);
    }
    if (numerica(f))
        return numeroTexto(f.AsFloat());
    return f.AsString();
}

// Raised while writing, naming the field in hand.
struct FalhaCampo
{
    int posicao;
    QString coluna;
    QString mensagem;
};

// Turns the rows of the data query into text by the layout's rules. linha picks a rule by file
// type and field position, passoData reworks dates and masks, and json has simpler rules of its
// own. The number, date and padding helpers belong to the window and run a query per call. Window
// and field list are held by reference, so both must outlive the writer.
class Escritor
{
public:
    Escritor(TF_eDoc& janela, const QList<Campo>& campos) : m_janela(janela), m_campos(campos) {}

    // The full rule of one field, without the date step.
    QString regraCompleta(const Campo& c, const db::Field& f)
    {
        // A numeric column is settled first, even when its description says fixed text or date.
        if (numerica(f))
            return regraNumero(c, f);
        switch (c.tipo) {
        case Tipo::TextoFixo:
            return c.formato;
        case Tipo::Data:
            // Left as plain text because passoData, which the callers apply next, puts it in the
            // layout's format.
            return comoTexto(f);
        case Tipo::Hora:
            return m_janela.formataDataLayout(comoTexto(f), c.formato);
        default:
            break;
        }
        // A text column whose format starts with 0 or 9 must hold a number; regraNumero throws
        // when it does not.
        if (c.formato.startsWith(u'0') || c.formato.startsWith(u'9'))
            return regraNumero(c, f);
        // What remains is plain text, padded or cut to the length of the format; a null becomes
        // blanks.
        return m_janela.completaTextoLayout(c.formato, f.IsNull() ? QVariant() : QVariant(comoTexto(f)));
    }

    QString regraNumero(const Campo& c, const db::Field& f)
    {
        // A null in a numeric column gives one blank when the format starts with 9 and otherwise
        // goes on to the formatting as null. A null in a text column is formatted as zero.
        if (f.IsNull()) {
            if (numerica(f))
                return c.formato.startsWith(u'9') ? u" "_s : m_janela.formataNumeroLayout(c.formato, QVariant());
            return m_janela.formataNumeroLayout(c.formato, 0.0);
        }
        if (numerica(f))
            return m_janela.formataNumeroLayout(c.formato, f.AsFloat());
        bool ok = false;
        // The comma is read as the decimal point, so 12,5 becomes 12.5. With a thousands
        // separator, 1.234,5 turns into 1.234.5, which is no number, and the exception reaches the
        // user with this field's position.
        const double v = f.AsString().trimmed().replace(u',', u'.').toDouble(&ok);
        if (!ok)
            throw std::runtime_error(("'" + f.AsString() + "' não é um número").toStdString());
        return m_janela.formataNumeroLayout(c.formato, v);
    }

    // Re-formatted when it reads as a date; else masked when the format has a "9".
    static QString passoData(const Campo& c, const db::Field& f, const QString& v, bool mascara = true)
    {
        if (numerica(f))
            return v;
        // With format yyyymmdd, 03/05/2024 becomes 20240503. The date test comes before the mask,
        // so text that reads as a date is not masked.
        if (const auto dh = leData(v))
            return formataDataHora(*dh, c.formato);
        // Fixed text is kept out because its format is already the value. regraTexto switches the
        // mask off altogether.
        if (mascara && c.formato.contains(u'9') && c.tipo != Tipo::TextoFixo)
            return aplicaMascara(c.formato, v);
        return v;
    }

    // The fields after the first of "P" and "I" files.
    QString regraSeparada(const Campo& c, const db::Field& f, QChar separador)
    {
        QString v;
        if (numerica(f))
            v = regraNumero(c, f);
        else if (c.tipo == Tipo::TextoFixo)
            v = QString(c.formato).replace(separador, u' ');
        else if (c.tipo == Tipo::Hora)
            v = m_janela.formataDataLayout(comoTexto(f), c.formato);
        else if (c.tipo == Tipo::Zeros)
            v = c.formato;
        else
            v = comoTexto(f).replace(u',', u'.');
        return passoData(c, f, v);
    }

    // The rule for "T" files, whose fields are divided by commas. The first field keeps its value
    // as formatted; from the second on, null numbers become zero and dates are re-formatted.
    QString regraTexto(const Campo& c, const db::Field& f, bool primeiro)
    {
        QString v;
        if (numerica(f))
            v = f.IsNull() && !primeiro ? m_janela.formataNumeroLayout(c.formato, 0.0) : regraNumero(c, f);
        else if (c.tipo == Tipo::TextoFixo || c.tipo == Tipo::Zeros)
            v = c.formato;
        else if (c.tipo == Tipo::Hora)
            v = m_janela.formataDataLayout(comoTexto(f), c.formato);
        else
            v = comoTexto(f).replace(u',', u'.');
        if (!primeiro) {
            v = passoData(c, f, v, false);
            // Numbers formatted with a decimal comma would split in two in a comma-separated line:
            // 1,50 leaves here as 1.50.
            v.replace(u',', u'.');
        }
        return v;
    }

    // Writes one row, ending in CRLF. "F" joins the fields with nothing between them, so their
    // widths come from the formats; "E" divides by semicolon, "T" by comma, "P" by semicolon and
    // the remaining type by a vertical bar. The first field of "P" and "I" follows the full rule,
    // the others the separated one.
    QString linha(db::Query& dados, const QString& tipo)
    {
        QString saida;
        for (int i = 0; i < m_campos.size(); ++i) {
            // Set before the field is formatted, so that after an exception posicao() tells which
            // field was in hand.
            m_posicao = i;
            const Campo& c = m_campos[i];
            // The columns are named C1, C2 and so on by geraArquivoExpedicao, in the order of the
            // layout; field i sits in column i + 1.
            const db::Field& f = *dados.FieldByName(u"C%1"_s.arg(i + 1));
            if (tipo == u"F"_s) {
                saida += passoData(c, f, regraCompleta(c, f));
            } else if (tipo == u"E"_s) {
                QString v = passoData(c, f, regraCompleta(c, f));
                // The value is trimmed on its own here, on both sides, and numbers are left alone.
                // In the branches below, separator and value are trimmed together, so from the
                // second field on blanks between the two remain and only the trailing ones go.
                saida += (i ? u";"_s : QString()) + (numerica(f) ? v : v.trimmed());
            } else if (tipo == u"T"_s) {
                saida += ((i ? u","_s : QString()) + regraTexto(c, f, i == 0)).trimmed();
            } else {
                const QChar sep = tipo == u"P"_s ? u';' : u'|';
                const QString v = i == 0 ? passoData(c, f, regraCompleta(c, f)) : regraSeparada(c, f, sep);
                saida += ((i ? QString(sep) : QString()) + v).trimmed();
            }
        }
        return saida + kCRLF;
    }

    // Gives one array with an object per row, or [] when there are no rows. The objects are joined
    // as text so that the members keep the layout's order; a QJsonObject would sort them by key.
    QString json(db::Query& dados)
    {
        QStringList objetos;
        for (dados.First(); !dados.Eof(); dados.Next()) {
            QStringList membros;
            for (int i = 0; i < m_campos.size(); ++i) {
                m_posicao = i;
                const Campo& c = m_campos[i];
                const db::Field& f = *dados.FieldByName(u"C%1"_s.arg(i + 1));
                QJsonValue v;
                if (numerica(f)) {
                    // Numbers go out as JSON numbers without the layout's format, and null as 0.
                    v = f.IsNull() ? 0.0 : f.AsFloat();
                } else if (c.tipo == Tipo::TextoFixo) {
                    v = c.formato;
                } else {
                    const QString t = comoTexto(f);
                    const auto dh = leData(t);
                    // Apart from dates without a time, text goes out as it was read: masks,
                    // padding and the hour format do not apply in JSON.
                    v = dh ? formataDataHora(*dh, c.formato) : t;
                }
                membros << jsonTexto(c.descricao) + u':' + jsonValor(v);
            }
            objetos << u'{' + membros.join(u',') + u'}';
        }
        return u'[' + objetos.join(u',') + u']';
    }

    // Counts from zero; the message to the user adds one.
    int posicao() const { return m_posicao; }

private:
    static QString jsonValor(const QJsonValue& v)
    {
        // The value is written as an array of one element and the brackets are cut off, which
        // leaves Qt to do the quoting and escaping: a"b becomes "a\"b".
        const QByteArray b = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(b.mid(1, b.size() - 2));
    }
    static QString jsonTexto(const QString& t) { return jsonValor(QJsonValue(t)); }

    TF_eDoc& m_janela;
    const QList<Campo>& m_campos;
    int m_posicao = 0;
};

// Replaces the whole file with the content in Windows-1252. A file that cannot be opened or a
// short write throws, and geraArquivoExpedicao reports it.
void gravaBytes(const QString& arquivo, const QString& conteudo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("Não foi possível gravar o arquivo " + arquivo + ": " + f.errorString()).toStdString());
    const QByteArray bytes = sys::EncodeWindows1252(conteudo);
    if (f.write(bytes) != bytes.size())
        throw std::runtime_error(("Não foi possível gravar o arquivo " + arquivo + ": " + f.errorString()).toStdString());
}

// Keeps the order in which the query delivers the rows, which becomes the order of the columns. A
// code that is not among the available fields arrives with an empty description and is refused
// later, in geraArquivoExpedicao.
QList<Campo> leCampos(db::Query& campos)
{
    QList<Campo> lista;
    for (campos.First(); !campos.Eof(); campos.Next()) {
        Campo c{texto(campos, u"CAMPO"_s), texto(campos, u"DESCRICAO"_s), texto(campos, u"FORMATO"_s)};
        c.tipo = tipoDoCampo(c.descricao);
        lista << c;
    }
    return lista;
}

// The writer of the file in hand; gravaArquivoLayout writes its lines.
thread_local Escritor* g_escritor = nullptr;

} // namespace

// ---- the carrier's e-mail ----

void TF_eDoc::EnviarEmailTransportadora(db::Query& selecao)
{
    // Emptied first, since ids left from an earlier run would bring their shipping lists into this
    // one. Only notes in state A are then put in.
    LimpaClausulaIn(kChaveTransportadora);
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        if (texto(selecao, u"SITUACAO"_s) == u"A"_s)
            InsereClausulaIn(kChaveTransportadora, valor(selecao, u"ID_NOTA_FISCAL"_s));

    db::Query notas(this);
    // The selected notes lead to their shipping lists, and each list comes back with its other
    // notes too, selected or not. The loop below finds its groups by comparing neighbouring rows,
    // so the ordering by SEQUENCIAL_ROMANEIO must stay.
    notas.SQL = uR"(SELECT R.SEQUENCIAL_ROMANEIO, T.SEQUENCIAL_TRANSPORTADORA, T.ID_ENTIDADE, T.ID_AUTO_TEXTO,
       NS.SEQUENCIAL_PEDIDO, NS.NOTA_SAIDA, NS.DATA_EMISSAO, NVL(NF.CHAVE_ACESSO, NS.CHAVE_ACESSO_NFE) AS CHAVE_ACESSO,
       NS.PESO_BRUTO, NS.VALOR_TOTAL, R.PLACA_VEICULO, T.RAZAO_SOCIAL AS NOME_TRANSPORTADORA,
       NS.ID_NOTA_FISCAL, NS.CODIGO_EMPRESA
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO
  JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA
  LEFT JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
 WHERE T.ENVIAR_EMAIL_TRANSPORTADORA = 1
   AND R.SEQUENCIAL_ROMANEIO IN (SELECT NA.SEQUENCIAL_ROMANEIO FROM TARVO_MAT.NOTA_SAIDA NA
                                  WHERE NA.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI
                                                               WHERE CI.CHAVE = 15))
 ORDER BY R.SEQUENCIAL_ROMANEIO DESC, NS.NOTA_SAIDA)"_s;
    notas.Open();
    if (notas.IsEmpty())
        return;
    exibirLog(u"Enviando e-mail para Transportadora ..."_s);

    db::Query autoTexto(this);
    autoTexto.SQL = u"SELECT ASSUNTO, MENSAGEM, ID_PROCESSO_NOTIFICACAO FROM TARVO.AUTO_TEXTO WHERE ID_AUTO_TEXTO = :ID"_s;
    db::Query empresa(this);
    empresa.SQL = u"SELECT RAZAO_SOCIAL, MAIL_FATURAMENTO_SAIDA FROM TARVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s;
    db::Query enderecos(this);
    enderecos.SQL = uR"(SELECT EE.EMAIL FROM TARVO_VEN.ENTIDADE_EMAIL EE
 WHERE EE.ID_ENTIDADE = :ID_ENTIDADE AND TRIM(EE.EMAIL) IS NOT NULL ORDER BY EE.ID_ENTIDADE_EMAIL)"_s;
    db::Query insere(this);
    insere.SQL = uR"(INSERT INTO TARVO.NOTIFICACAO
  (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO,
   ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA)
VALUES (:ID_NOTIFICACAO, :ID_PROCESSO_NOTIFICACAO, TRUNC(SYSDATE), :USUARIO, 'E', :REMETENTE, :DESTINATARIO,
   :ASSUNTO, :MENSAGEM, 0, 'TARVO_NFE.NOTA_FISCAL', :CHAVE, :CODIGO_EMPRESA))"_s;
    db::Database& banco = db::Database::Get(insere.DatabaseName);
    const QString usuario = RetornaUsuario();

    // Each turn handles one group of up to ten notes from one list. There is no Next at this
    // level: the inner loop moves the cursor, and it takes at least one row because the first
    // always matches its own list.
    while (!notas.Eof()) {
        // These are copied now because the inner loop leaves the cursor on the next group, while
        // the log lines after it still speak of this one.
        const QVariant romaneio = valor(notas, u"SEQUENCIAL_ROMANEIO"_s);
        const QString transportadora = texto(notas, u"NOME_TRANSPORTADORA"_s);
        const QVariant entidade = valor(notas, u"ID_ENTIDADE"_s);
        autoTexto.Close();
        autoTexto.ParamByName(u"ID"_s)->Value = valor(notas, u"ID_AUTO_TEXTO"_s);
        autoTexto.Open();
        empresa.Close();
        // The sender and the company name in the text come from the group's first note.
        empresa.ParamByName(u"CODIGO_EMPRESA"_s)->Value = valor(notas, u"CODIGO_EMPRESA"_s);
        empresa.Open();
        enderecos.Close();
        enderecos.ParamByName(u"ID_ENTIDADE"_s)->Value = entidade;
        enderecos.Open();
        const QList<TTag> tags{{u"<placa_veiculo>"_s, texto(notas, u"PLACA_VEICULO"_s)},
                               {u"<sequencial_romaneio>"_s, texto(notas, u"SEQUENCIAL_ROMANEIO"_s)},
                               {u"<razao_social_empresa>"_s, texto(empresa, u"RAZAO_SOCIAL"_s)},
                               {u"<razao_social_transportadora>"_s, transportadora}};
        const QString assunto = SubstituiVariavelMensagem(tags, texto(autoTexto, u"ASSUNTO"_s));
        QString mensagem = SubstituiVariavelMensagem(tags, texto(autoTexto, u"MENSAGEM"_s));

        QString lista;
        int linhas = 0;
        QVariant chave;
        QVariant codigoEmpresa;
        // A list with 23 notes makes three messages, of 10, 10 and 3 notes; the first two end with
        // the continuation line.
        while (!notas.Eof() && linhas < 10 && valor(notas, u"SEQUENCIAL_ROMANEIO"_s) == romaneio) {
            const db::Field& data = *notas.FieldByName(u"DATA_EMISSAO"_s);
            lista += u"     Pedido: "_s + texto(notas, u"SEQUENCIAL_PEDIDO"_s) + kCRLF + u"     Nota: "_s +
                     texto(notas, u"NOTA_SAIDA"_s) + kCRLF + u"     Data: "_s +
                     (data.IsNull() ? QString() : data.AsDateTime().toString(u"dd/MM/yyyy"_s)) + kCRLF +
                     u"     Chave de Acesso: "_s + texto(notas, u"CHAVE_ACESSO"_s) + kCRLF + u"     Peso Bruto: "_s +
                     numeroTexto(notas.FieldByName(u"PESO_BRUTO"_s)->AsFloat()) + u" Kg "_s + kCRLF +
                     u"     Valor Total: R$ "_s + numeroTexto(notas.FieldByName(u"VALOR_TOTAL"_s)->AsFloat()) +
                     kCRLF + kCRLF;
            // The group's own last note keys its notification.
            chave = texto(notas, u"ID_NOTA_FISCAL"_s);
            codigoEmpresa = valor(notas, u"CODIGO_EMPRESA"_s);
            ++linhas;
            notas.Next();
        }
        // The cursor already stands on the row after the group. Ten notes with the same list still
        // ahead mean another message follows; a list of exactly ten gets no continuation line.
        if (linhas == 10 && !notas.Eof() && valor(notas, u"SEQUENCIAL_ROMANEIO"_s) == romaneio)
            lista += u"CONTINUE..."_s;
        // The list exists only after the inner loop, so its tag is filled in a second pass over
        // the message already treated above.
        mensagem = SubstituiVariavelMensagem({{u"<lista_dados_notas>"_s, lista}}, mensagem);

        // Tested after the notes have been walked, so that continue finds the cursor on the next
        // group. Before the inner loop it would come back to the same row for ever.
        if (autoTexto.IsEmpty()) {
            exibirLog(u"Texto de E-mail da Transportadora ("_s + transportadora + u") não configurado!"_s);
            continue;
        }
        if (enderecos.IsEmpty()) {
            exibirLog(u"Nenhum e-mail da Transportadora ("_s + transportadora + u") configurado!"_s);
            continue;
        }
        bool enviado = false;
        for (enderecos.First(); !enderecos.Eof(); enderecos.Next()) {
            // A transaction is opened only when none is running, and only the one opened here is
            // committed or rolled back. Each address is handled by itself, so a failure with one
            // does not keep the others from being queued.
            const bool propria = !banco.InTransaction();
            try {
                if (propria)
                    banco.StartTransaction();
                insere.ParamByName(u"ID_NOTIFICACAO"_s)->Value = ProximoSequencial(u"TARVO.SQ_NOTIFICACAO"_s);
                insere.ParamByName(u"ID_PROCESSO_NOTIFICACAO"_s)->Value = valor(autoTexto, u"ID_PROCESSO_NOTIFICACAO"_s);
                insere.ParamByName(u"USUARIO"_s)->Value = usuario;
                insere.ParamByName(u"REMETENTE"_s)->Value = valor(empresa, u"MAIL_FATURAMENTO_SAIDA"_s);
                insere.ParamByName(u"DESTINATARIO"_s)->Value = texto(enderecos, u"EMAIL"_s);
                insere.ParamByName(u"ASSUNTO"_s)->Value = assunto;
                insere.ParamByName(u"MENSAGEM"_s)->Value = mensagem;
                insere.ParamByName(u"CHAVE"_s)->Value = chave;
                insere.ParamByName(u"CODIGO_EMPRESA"_s)->Value = codigoEmpresa;
                insere.ExecSQL();
                if (propria)
                    banco.Commit();
                enviado = true;
            } catch (const std::exception&) {
                if (propria && banco.InTransaction())
                    banco.Rollback();
                exibirLog(u"Erro ao enviar email. Verifique os dados do Remetente e/ou Destinatário"_s);
            }
        }
        // One queued address is enough for this line, even if others failed.
        if (enviado)
            exibirLog(u"E-mail do Romaneio ("_s + romaneio.toString() + u") enviado para Transportadora ("_s +
                      transportadora + u")."_s);
    }
    exibirLog(u"Envio de email para Transportadora finalizado."_s);
}

// ---- the expedition file ----

void TF_eDoc::enviaArquivoExpedicao(db::Query& selecao)
{
    db::Query cliente(this);
    // The layout comes through a left join, so a customer without one still gives a row, and the
    // empty layout id is sorted out below.
    cliente.SQL = uR"(SELECT C.ENVIAR_ARQUIVO_EXPEDICAO_EMAIL, C.ID_LAYOUT_ARQUIVO_EXP_REC, L.ATIVO, L.EXPEDICAO
  FROM TARVO_VEN.ENTIDADE E
  JOIN TARVO_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE
  LEFT JOIN TARVO_VEN.LAYOUT_ARQUIVO_EXP_REC L ON L.ID_LAYOUT_ARQUIVO_EXP_REC = C.ID_LAYOUT_ARQUIVO_EXP_REC
 WHERE E.ID_ENTIDADE = :ID_ENTIDADE)"_s;
    // Only codes of the available fields reach the data query.
    db::Query campos(this);
    // The left join keeps a code that is not among the available fields, with a null description.
    // geraArquivoExpedicao then names it to the user instead of the field silently missing from
    // the file.
    campos.SQL = uR"(SELECT LC.CAMPO, D.DESCRICAO, LC.FORMATO
  FROM TARVO_VEN.LAYOUT_EXP_REC_CAMPOS LC
  LEFT JOIN TARVO_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP D ON D.CAMPO = LC.CAMPO
 WHERE LC.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT
 ORDER BY LC.ORDEM)"_s;
    bool primeiraVez = true;
    // Set by insereNotificacaoExpedicao and read after the loop for the closing line; without a
    // notification attempt it stays false.
    vExisteAutoTexto = false;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        // Starts again for each note; geraArquivoExpedicao raises it to 1 once there is data and
        // puts it back to 0 on the failures it reports.
        FcontrolaExibicaoMSGExpedicao = 0;
        const QVariant entidade = valor(selecao, u"ID_ENTIDADE_DEST"_s);
        cliente.Close();
        cliente.ParamByName(u"ID_ENTIDADE"_s)->Value = entidade;
        cliente.Open();
        if (cliente.IsEmpty())
            continue;
        const QString layout = texto(cliente, u"ID_LAYOUT_ARQUIVO_EXP_REC"_s);
        // An inactive layout or one of another kind is reported before the e-mail option is looked
        // at, so the message also appears for customers who do not take the file by e-mail.
        if (!layout.isEmpty()) {
            const QString inicio = u"Arquivo Expedição não enviado porque o Layout "_s + layout +
                                   u" parametrizado nas Preferências do Cliente "_s + entidade.toString();
            if (cliente.FieldByName(u"ATIVO"_s)->AsInteger() != 1) {
                exibirLog(inicio + u" não está Ativo."_s, Qt::red);
                continue;
            }
            if (cliente.FieldByName(u"EXPEDICAO"_s)->AsInteger() != 1) {
                exibirLog(inicio + u" não é do tipo Expedição."_s, Qt::red);
                continue;
            }
        }
        if (cliente.FieldByName(u"ENVIAR_ARQUIVO_EXPEDICAO_EMAIL"_s)->AsInteger() != 1 || layout.isEmpty())
            continue;
        // The heading lines appear once, at the first note that really needs a file.
        if (primeiraVez) {
            exibirLog(u"Configurando Layout Da Expedição para envio de email..."_s);
            exibirLog(u"Carregando parâmetros..."_s);
            primeiraVez = false;
        }
        campos.Close();
        campos.ParamByName(u"ID_LAYOUT"_s)->Value = layout.toInt();
        campos.Open();
        if (!campos.IsEmpty())
            geraArquivoExpedicao(campos, texto(selecao, u"NUMERO_DOCUMENTO"_s),
                                 selecao.FieldByName(u"CODIGO_EMPRESA"_s)->AsFloat(), texto(selecao, u"NOME_DEST"_s),
                                 layout.toInt(), selecao.FieldByName(u"ID_NOTA_FISCAL"_s)->AsFloat(),
                                 entidade.toDouble());
    }
    if (FcontrolaExibicaoMSGExpedicao == 1 && vExisteAutoTexto)
        exibirLog(u"Envio de email com o Layout da Expedição finalizado."_s);
}

// Makes one note's file and queues it for the customer's addresses: checks the field codes, builds
// and opens the data query, writes the file in a temporary folder and calls
// insereNotificacaoExpedicao per address. Problems in building the file are written to the log and
// not thrown, so enviaArquivoExpedicao goes on to the next note.
void TF_eDoc::geraArquivoExpedicao(db::Query& camposLayout, const QString& numeroDocumento, double codigoEmpresa,
                                   const QString& /*nomeDestinatario*/, int idLayout, double idNotaFiscal,
                                   double idEntidade)
{
    db::Query enderecos(this);
    enderecos.SQL = uR"(SELECT EE.EMAIL FROM TARVO_VEN.ENTIDADE_EMAIL EE
 WHERE EE.ID_ENTIDADE = :ID_ENTIDADE AND EE.TIPO_MAIL = 'FA' AND TRIM(EE.EMAIL) IS NOT NULL
 ORDER BY EE.ID_ENTIDADE_EMAIL)"_s;
    enderecos.ParamByName(u"ID_ENTIDADE"_s)->Value = idEntidade;
    enderecos.Open();

    const QList<Campo> campos = leCampos(camposLayout);
    // The writer keeps a reference to campos, which therefore has to be declared before it and
    // live as long.
    Escritor escritor(*this, campos);
    const QString problema = u"Este cliente está configurado para enviar arquivo da Expedição por e-mail e o Layout "
                             u"configurado possui o campo "_s;
    // Takes a position counted from zero and shows it from one, with the field's description, and
    // lowers the flag that allows the closing line.
    auto falha = [&](int posicao, const QString& mensagem) {
        exibirLog(problema + QString::number(posicao + 1) + u" - "_s + campos.value(posicao).descricao +
                      u" com problema de formato."_s +
                      u" Por favor, verifique o Cadastro de Layout de Arquivo Expedição/Recepção! "_s + mensagem,
                  Qt::red);
        FcontrolaExibicaoMSGExpedicao = 0;
    };

    // Columns are named by position: descriptions are free text and never reach the SQL.
    static const QRegularExpression codigoValido(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    QStringList colunas;
    for (int i = 0; i < campos.size(); ++i) {
        // The code goes into the SQL text and cannot be a bound parameter, so it must have the
        // shape of a plain identifier. An empty description marks a code outside the available
        // fields. Either case gives up the whole file.
        if (campos[i].descricao.isEmpty() || !codigoValido.match(campos[i].codigo).hasMatch()) {
            falha(i, u"Campo "_s + campos[i].codigo + u" não disponível para a Expedição."_s);
            return;
        }
        // A first field with code NUMERO becomes D.NUMERO AS C1. The number is what linha and json
        // use to find it, so the same code may appear twice in a layout.
        colunas << u"D."_s + campos[i].codigo + u" AS C"_s + QString::number(i + 1);
    }
    db::Query dados(this);
    dados.SQL = u"SELECT "_s + colunas.join(u", "_s) +
                u" FROM TARVO_VEN.V_DADOS_LAYOUT_ARQUIVO_EXP_REC D WHERE D.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"_s;
    dados.ParamByName(u"ID_NOTA_FISCAL"_s)->AsFloat = idNotaFiscal;
    try {
        dados.Open();
    } catch (const std::exception& e) {
        falha(0, MensagemErro(e));
        return;
    }
    if (dados.IsEmpty()) {
        exibirLog(u"Arquivo Layout Da Expedição não foi gerado, pois não existe dados de Expedição por Leitora para "
                  u"envio do Arquivo por E-mail!"_s,
                  Qt::red);
        FcontrolaExibicaoMSGExpedicao = 0;
        return;
    }
    FcontrolaExibicaoMSGExpedicao = 1;

    // A folder of this run alone, removed with what it holds.
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        falha(0, pasta.errorString());
        return;
    }
    const QString formato = retornaFormatoLayout(idLayout);
    QString extensao;
    if (formato == u"T"_s || formato == u"P"_s || formato == u"F"_s || formato == u"I"_s)
        extensao = u".txt"_s;
    else if (formato == u"J"_s)
        extensao = u".json"_s;
    else if (formato == u"E"_s)
        extensao = u".csv"_s;
    // With any other format letter no file is made and nothing is queued.
    if (extensao.isEmpty())
        return;
    const QString arquivo = pasta.filePath(u"EXPEDICAO_NF"_s + numeroDocumento + extensao);
    try {
        // gravaArquivoLayout has no parameter for the writer and finds it here. The pointer must
        // be cleared on both ways out, because escritor is local and would be gone after the
        // return.
        g_escritor = &escritor;
        if (extensao == u".txt"_s) {
            gravaArquivoLayout(dados, formato, idLayout, arquivo);
        } else if (formato == u"J"_s) {
            gravaBytes(arquivo, escritor.json(dados));
        } else {
            QStringList cabecalho;
            for (const Campo& c : campos)
                cabecalho << c.descricao;
            // The CSV opens with a line of the field descriptions; the .txt formats have no
            // heading.
            QString conteudo = cabecalho.join(u';') + kCRLF;
            for (dados.First(); !dados.Eof(); dados.Next())
                conteudo += escritor.linha(dados, u"E"_s);
            gravaBytes(arquivo, conteudo);
        }
        g_escritor = nullptr;
    } catch (...) {
        g_escritor = nullptr;
        falha(escritor.posicao(), ui::ExceptionMessage(std::current_exception()));
        return;
    }

    // Looked at only after the file is written, so a problem in the layout is reported even for a
    // customer without an address.
    if (enderecos.IsEmpty()) {
        exibirLog(u"Este cliente não possui email parametrizado no cadastro de entidade, para o recebimento do "
                  u"documento "_s + numeroDocumento + u"!"_s,
                  Qt::red);
        FcontrolaExibicaoMSGExpedicao = 0;
        return;
    }
    // Every address gets a notification of its own with its own copy of the file.
    for (enderecos.First(); !enderecos.Eof(); enderecos.Next())
        insereNotificacaoExpedicao(arquivo, texto(enderecos, u"EMAIL"_s), codigoEmpresa, numeroDocumento,
                                   QString::number(qint64(idNotaFiscal)));
    QFile::remove(arquivo);
}

// Trimmed and in capitals, so that the caller can compare single letters even if the table holds
// blanks or lower case.
QString TF_eDoc::retornaFormatoLayout(int idLayout)
{
    db::Query q(this);
    q.SQL = u"SELECT FORMATO FROM TARVO_VEN.LAYOUT_ARQUIVO_EXP_REC WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID"_s;
    q.ParamByName(u"ID"_s)->Value = idLayout;
    q.Open();
    return texto(q, u"FORMATO"_s).trimmed().toUpper();
}

void TF_eDoc::gravaArquivoLayout(db::Query& dados, const QString& tipo, int idLayout, const QString& arquivo)
{
    // Called from geraArquivoExpedicao, whose fields are those of this layout.
    Q_UNUSED(idLayout);
    // The fields come from the writer in hand, so a call outside geraArquivoExpedicao has none to
    // work with and is stopped here.
    if (!g_escritor)
        throw std::logic_error("gravaArquivoLayout sem campos do layout");
    if (QFile::exists(arquivo))
        QFile::remove(arquivo);
    // The lines are gathered in memory first; a field that fails to format throws before the file
    // is created.
    QString conteudo;
    for (dados.First(); !dados.Eof(); dados.Next())
        conteudo += g_escritor->linha(dados, tipo);
    gravaBytes(arquivo, conteudo);
}

// Lets the database format the number. With format 000,00 the value 1.5 is sent with mask
// FM000.00, comes back as 001.50 and leaves as 001,50. A number too large for the mask comes back
// from TO_CHAR as # signs.
QString TF_eDoc::formataNumeroLayout(const QString& formato, const QVariant& numero)
{
    // The comma becomes a point, which TO_CHAR reads as the decimal place under any session
    // setting. FM is taken out and put back below, so it appears once and does not count in the
    // length.
    const QString mascara = QString(formato).replace(u',', u'.').remove(u"FM"_s);
    db::Query q(this);
    q.SQL = u"SELECT TRIM(LPAD(TO_CHAR(:NUMERO, :MASCARA), :TAMANHO)) AS VALOR FROM DUAL"_s;
    q.ParamByName(u"NUMERO"_s)->Value = numero.isNull() ? QVariant() : QVariant(numero.toDouble());
    q.ParamByName(u"MASCARA"_s)->Value = u"FM"_s + mascara;
    q.ParamByName(u"TAMANHO"_s)->Value = qMax<qsizetype>(1, mascara.size());
    q.Open();
    QString v = texto(q, u"VALOR"_s);
    if (formato.contains(u','))
        v.replace(u'.', u',');
    return v;
}

// The format here is an Oracle one, with MI for minutes, unlike the patterns of formataDataHora.
// The text must be day, month and year, with or without a time; anything else makes TO_DATE fail.
QString TF_eDoc::formataDataLayout(const QString& dataHora, const QString& formato)
{
    db::Query q(this);
    q.SQL = u"SELECT TO_CHAR(TO_DATE(:VALOR, 'DD/MM/YYYY HH24:MI:SS'), :FORMATO) AS VALOR FROM DUAL"_s;
    // A date alone reads as midnight.
    QString v = dataHora.trimmed();
    // Up to ten characters can only hold the date, so 03/05/2024 gets 00:00:00 added. A single
    // colon means the seconds are missing: 14:07 becomes 14:07:00.
    if (v.size() <= 10 && !v.isEmpty())
        v += u" 00:00:00"_s;
    else if (v.count(u':') == 1)
        v += u":00"_s;
    q.ParamByName(u"VALOR"_s)->Value = v.isEmpty() ? QVariant() : QVariant(v);
    q.ParamByName(u"FORMATO"_s)->Value = QString(formato).replace(u',', u'.');
    q.Open();
    return texto(q, u"VALOR"_s);
}

// Only the length of the format counts, not its characters. With a length of 3, AB gets one blank
// and ABCDE is cut to ABC.
QString TF_eDoc::completaTextoLayout(const QString& formato, const QVariant& valorCampo)
{
    db::Query q(this);
    q.SQL = u"SELECT RPAD(NVL(:VALOR, ' '), :TAMANHO) AS VALOR FROM DUAL"_s;
    const QString v = valorCampo.toString();
    // RPAD of a null is null in Oracle, so an empty value goes in as one blank and comes back as
    // blanks over the full width.
    q.ParamByName(u"VALOR"_s)->Value = v.isEmpty() ? QVariant(u" "_s) : QVariant(v);
    q.ParamByName(u"TAMANHO"_s)->Value = qMax<qsizetype>(1, formato.size());
    q.Open();
    return texto(q, u"VALOR"_s);
}

// Queues one e-mail with the file attached: finds the company's message text, fills in the order
// number, and inserts the notification and its attachment together. Failures while reading the
// file or inserting are logged and not passed on, so the caller goes on to the next address.
void TF_eDoc::insereNotificacaoExpedicao(const QString& arquivo, const QString& email, double codigoEmpresa,
                                         const QString& /*numeroDocumento*/, const QString& idNotaFiscal)
{
    db::Query autoTexto(this);
    // The process number 7 is written here and again in the insert below; the two must agree.
    autoTexto.SQL = uR"(SELECT A.ASSUNTO, A.MENSAGEM, P.REMETENTE_DEFAULT
  FROM TARVO_VEN.PARAMETROS PV
  JOIN TARVO.AUTO_TEXTO A ON A.ID_AUTO_TEXTO = PV.ID_AUTO_TEXTO_EXPED_FAT_EMAIL
  JOIN TARVO.PROCESSO_NOTIFICACAO P ON P.ID_PROCESSO_NOTIFICACAO = A.ID_PROCESSO_NOTIFICACAO
 WHERE PV.CODIGO_EMPRESA = :CODIGO_EMPRESA AND A.ID_PROCESSO_NOTIFICACAO = 7)"_s;
    autoTexto.ParamByName(u"CODIGO_EMPRESA"_s)->Value = codigoEmpresa;
    autoTexto.Open();
    // Kept in the window because enviaArquivoExpedicao reads it after its loop.
    vExisteAutoTexto = !autoTexto.IsEmpty();
    if (!vExisteAutoTexto) {
        exibirLog(u"Não foi possível enviar o arquivo da Expedição por E-mail, porque o Auto Texto não foi "
                  u"configurado! Por favor, verifique os Parâmetros Comerciais, aba Faturamento / Arquivo Expedição!"_s,
                  Qt::red);
        return;
    }
    // Each note's mail names its own order.
    db::Query pedido(this);
    // The customer's order number where the order has one, otherwise the sequence held by the
    // note.
    pedido.SQL = uR"(SELECT NVL(P.NUMERO_PEDIDO, NS.SEQUENCIAL_PEDIDO) AS NUMERO_PEDIDO
  FROM TARVO_MAT.NOTA_SAIDA NS LEFT JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO
 WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL)"_s;
    pedido.ParamByName(u"ID_NOTA_FISCAL"_s)->Value = idNotaFiscal.toDouble();
    pedido.Open();
    const QList<TTag> tags{{u"<NUMERO_PEDIDO>"_s, texto(pedido, u"NUMERO_PEDIDO"_s)}};

    db::Query notificacao(this);
    notificacao.SQL = uR"(INSERT INTO TARVO.NOTIFICACAO
  (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO,
   ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA)
VALUES (:ID_NOTIFICACAO, 7, SYSDATE, :USUARIO, 'E', :REMETENTE, :DESTINATARIO,
   :ASSUNTO, :MENSAGEM, 0, 'TARVO_NFE.NOTA_FISCAL', :CHAVE, :CODIGO_EMPRESA))"_s;
    db::Query anexo(this);
    anexo.SQL = uR"(INSERT INTO TARVO.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)
VALUES (TARVO.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO))"_s;
    db::Database& banco = db::Database::Get(notificacao.DatabaseName);
    // With a transaction already open, the inserts join it, and ending it is left to whoever began
    // it.
    const bool propria = !banco.InTransaction();
    try {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(("Não foi possível ler o arquivo " + arquivo).toStdString());
        // Read in full before the transaction begins, so an unreadable file fails without having
        // opened one.
        const QByteArray conteudo = f.readAll();
        if (propria)
            banco.StartTransaction();
        // The same id goes into both rows and ties the attachment to its notification. In a
        // transaction of this method, a failure of the second insert also undoes the first, so no
        // e-mail is queued without its file.
        const double id = ProximoSequencial(u"TARVO.SQ_NOTIFICACAO"_s);
        notificacao.ParamByName(u"ID_NOTIFICACAO"_s)->Value = id;
        notificacao.ParamByName(u"USUARIO"_s)->Value = RetornaUsuario();
        notificacao.ParamByName(u"REMETENTE"_s)->Value = valor(autoTexto, u"REMETENTE_DEFAULT"_s);
        notificacao.ParamByName(u"DESTINATARIO"_s)->Value = email;
        notificacao.ParamByName(u"ASSUNTO"_s)->Value = SubstituiVariavelMensagem(tags, texto(autoTexto, u"ASSUNTO"_s));
        notificacao.ParamByName(u"MENSAGEM"_s)->Value = SubstituiVariavelMensagem(tags, texto(autoTexto, u"MENSAGEM"_s));
        notificacao.ParamByName(u"CHAVE"_s)->Value = idNotaFiscal;
        notificacao.ParamByName(u"CODIGO_EMPRESA"_s)->Value = codigoEmpresa;
        notificacao.ExecSQL();
        anexo.ParamByName(u"ID_NOTIFICACAO"_s)->Value = id;
        anexo.ParamByName(u"ANEXO"_s)->AsBlob = conteudo;
        // The name alone, without the temporary folder's path, which will no longer exist.
        anexo.ParamByName(u"NOME_ARQUIVO"_s)->Value = QFileInfo(arquivo).fileName();
        anexo.ExecSQL();
        if (propria)
            banco.Commit();
    } catch (...) {
        const QString erro = ui::ExceptionMessage(std::current_exception());
        if (propria && banco.InTransaction())
            banco.Rollback();
        exibirLog(u"ocorreu um erro e não foi possível gerar na Notificação o Layout da Expedição Verifique: "_s + erro,
                  Qt::red);
    }
}

void TF_eDoc::btnExportaRomaneioExcelClick()
{
    // The query has to be open before it can be asked whether it is empty, hence the order of the
    // two tests.
    if (Q_Romaneio->Active() && !Q_Romaneio->IsEmpty())
        ExportaGridExcel(DBTVRomaneio);
}

// Entry point of both hand-offs, which are skipped while the shipping-list tab is hidden. The two
// share one selection and each starts it again from the first row, so the second does not depend
// on where the first left the cursor.
void TF_eDoc::expedicaoDoRomaneio()
{
    if (!TabSheetRomaneio->TabVisible())
        return;
    db::Query& selecao = *selecionarNFe();
    EnviarEmailTransportadora(selecao);
    enviaArquivoExpedicao(selecao);
}
