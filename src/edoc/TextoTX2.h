#pragma once
// The TX2 text every fiscal document goes to the document server in: the row writer of the
// section queries, the lot around the documents, the stored copy of a note's text, the
// technical-note validity dates the queries consult and the technical-responsible hash.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class ParametrosManager;

namespace db {
class Query;
}

// Appends "name=value" for each column of the query's current row but the last (the row's key,
// never a field). Null columns are skipped; a value is put on one line and trimmed, and a column
// of blanks therefore writes the field empty. Names go as the query reports them, values as they
// are: the SQL formats them.
void adicionarCamposTX2(QStringList& texto, const db::Query& query);

// "NumLote=" + the lot number as plain digits.
QString linhaNumeroLote(qint64 numero);
// Takes the next TARVO_NFE.SQ_NUMERO_LOTE, appends its "NumLote=" line and returns the number
// the consultation then filters on.
qint64 gerarLoteNFe(QStringList& lote);
// The rest of a lot after its "NumLote=" line: "Formato=tx2", each document from "INCLUIR" to
// "SALVAR", and "ignorarmodo=true" last when the lot goes out whatever the server's mode.
void completarLoteTX2(QStringList& lote, const QList<QStringList>& documentos, bool ignorarModo);
// The lines as they are sent and stored: joined with CR LF.
QString textoTX2(const QStringList& linhas);
// The send form: the one field `arquivo`, the lot text encoded once.
ParametrosManager formularioLoteTX2(const QStringList& lote);

// Keeps the note's text in TARVO_NFE.NOTA_FISCAL.ARQUIVO_TX2. Only a copy for later reference:
// a failure returns false and never stops the transmission.
bool gravarTX2NFe(double idNota, const QStringList& texto);

// The environment letter of the document queries: the first character of the window's
// environment label, upper-cased; "P" (production) when the label is empty.
QString letraAmbiente(const QString& rotuloAmbiente);

// The select list of the validity date (DATA_VIGENCIA) of a technical note (:CODTECNICO, :EMPRESA,
// :MODELO_DOCUMENTO, :VERSAO, :AMBIENTE), without its FROM.
const QString& sqlVigenciaNotaTecnica();
// The date from which a technical note is in force for the company, document model, version
// and environment; a null date when none is known, so the fields the note brings stay out.
QDate vigenciaNotaTecnica(const QString& codigo, const QString& modeloDocumento, const QString& ambiente,
                          double versao, double empresa);
// The same, asked on another connection (the point of sale's).
QDate vigenciaNotaTecnicaNFCe(const QString& conexao, const QString& codigo, const QString& modeloDocumento,
                              const QString& ambiente, double versao, double empresa);
// The note's date for the manifest's company and model ("58" when it has none); 01/01/2021
// when the manifest does not exist.
QDate vigenciaNotaTecnicaMDFe(const QString& codigo, double versao, double idMDFe,
                              const QString& rotuloAmbiente);
// In force for the manifest: a date after 01/01/2021 that the database server's clock has reached.
bool notaTecnicaVigente(const QString& codigo, double versao, double idMDFe, const QString& rotuloAmbiente);
bool notaTecnica2021Vigente(double idMDFe, const QString& rotuloAmbiente);

// The technical responsible's secret code (CSRT): an installation setting, never stored in the
// database, logged or shown. Empty when it is not set.
QString codigoCSRT();
// Base64 of the SHA-1 digest of the code followed by the document's 44-digit access key, as the
// published layout defines the field; NF-e, CT-e and MDF-e alike.
QString calculaHashCSRT(const QString& codigo, const QString& chaveAcesso);
// The value bound to `hashCSRT` before a document's header query opens: null when the company
// does not send the hash; raises, naming the missing setting, when it sends it and the
// installation has no code, since the authority rejects a document with a wrong hash.
QVariant hashCSRT(bool enviaHash, const QString& chaveAcesso);
