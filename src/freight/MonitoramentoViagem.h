#pragma once
// Sending a shipping list's trip to the fleet-monitoring service and its meat data to the
// traceability export, and the log lines these write into a caller's rich-text log.
#include <QColor>
#include <QString>

class QTextEdit;

// One line in the colour, bold unless black; the log takes the focus when it can and pending
// window messages run before the caller goes on. The e-document manager's log writes through it.
void EscreveLinhaLog(QTextEdit* log, const QString& texto, const QColor& cor);
// Empties a log written by EscreveLinhaLog.
void LimpaLog(QTextEdit* log);

void RegistraLogMonitoramento(QTextEdit* log, const QString& texto, const QColor& cor);
void RegistraLogSafeTrace(QTextEdit* log, const QString& texto, const QColor& cor);

// The company's trip sent, when it monitors trips with the SOAP layout ('R'). Missing settings
// and failures come back as a message with code -1; a code above 0 is success. Never raises.
// With `grava` the call is recorded on the shipping list (and a success marks it sent).
void EnviarViagemMonitoramento(QString& enviado, QString& recebido, int& codigo, QString& mensagem,
                               bool grava, qint64 sequencialRomaneio, int codigoEmpresa);
// The trip cancelled, under the same settings checks and code convention.
void CancelarViagemMonitoramento(const QString& idViagem, const QString& identificador, const QString& cnpj,
                                 QString& mensagem, bool grava, int& codigo, QString& recebido,
                                 int codigoEmpresa);
// Each order of the shipping list whose customer takes part in traceability, when the company
// integrates it; raises on missing settings, a "FALHA" answer or a failed send.
void EnviarRomaneioSafeTrace(QString& texto, bool grava, qint64 sequencialRomaneio, int codigoEmpresa);
