#pragma once
// Word-processor documents (ODT, DOCX) filled from a table of values, and the installation's
// office program that prints them. Placeholders are "<<" + NAME + ">>", found without regard to
// case, also when the word processor split one over several text runs.
#include <QList>
#include <QPair>
#include <QString>

namespace sys {

enum class FormatoDocumento { Odt, OdtPlano, Docx, NaoSuportado };

// By the file's extension: ".odt"/".ott", the one-file ".fodt" and ".docx"/".dotx"; anything
// else (".doc") cannot be filled here.
FormatoDocumento FormatoDoArquivo(const QString& arquivo);

// Values by placeholder name (any case); the first of a repeated name wins.
using ValoresDocumento = QList<QPair<QString, QString>>;

// Replaces every placeholder of a name in `valores` in one pass over the document's text (a
// value is never searched again, so a value holding a placeholder stays as it is) and writes
// the result to `destino`; the model is not changed. Values are escaped for XML. Raises
// platform::Exception when the model cannot be read or is no ODT/DOCX.
void PreencheArquivo(const QString& modelo, const QString& destino, const ValoresDocumento& valores);

// The same on one XML part of a document.
QByteArray PreencheXml(const QByteArray& xml, const ValoresDocumento& valores);

// The office program that prints documents without a window: the setting "Escritorio/Imprimir"
// (a program and its fixed arguments, e.g. "soffice --headless -p"); empty when unset.
QString ComandoEscritorio();
// Seconds a print may take: the setting "Escritorio/TempoLimite", 120 when unset.
int TempoLimiteEscritorio();
// Whether the configured program exists (an absolute path that is a file, or a name found on
// the path).
bool EscritorioDisponivel();

// Hands `arquivo` to the office program (no shell: the file is one argument) and waits for it
// to end within the time limit. Empty on success; else the reason, with what the program said.
QString ImprimeNoEscritorio(const QString& arquivo);

} // namespace sys
