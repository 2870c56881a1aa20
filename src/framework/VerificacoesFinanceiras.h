#pragma once
// Financial checks: bank-slip homologation of an account and species, of a receivable title
// and of an outgoing invoice, and the values the payables and receivables packages compute.
#include <QDate>
#include <QString>

// True when the species and account have a homologation row; otherwise, with `avisar`, warns.
bool VerificaHomologacaoBoleto(const QString& conta, bool avisar, double sequencialContaCorrente,
                               double idEspecieCobranca);
// The title's account and species, then its electronic invoice (printable once authorised,
// or at once when issued in contingency).
bool VerificaHomologacaoBoletoTitulo(double sequencialTituloReceber);
// Every species and account of the invoice's titles, all checked (several warnings may follow).
bool VerificaHomologacaoBoletoNota(double sequencialNotaSaida);

int VerificaLiberacaoVencimento(const QString& numeroTitulo, const QString& usuarioLiberado,
                                double codigoEmpresa, double codigoFornecedor, const QDate& dataVencimento);
QString FormataNumeroTitulo(const QString& numeroTitulo, const QString& separador, const QString& formato,
                            double codigoEmpresa, double parcela);
