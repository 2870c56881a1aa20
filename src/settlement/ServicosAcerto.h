#pragma once
// The settlement's checks and values that need no window: Funrural rate and mode of a
// producer, sums of a settlement's invoices, occurrences and returns, the guards on paid
// titles, the transfer cost head, the slaughter tally, the entry category and the NF-e
// payment means. All read the shared connection; those that refuse show their own message.
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>

// The first row of a query on the shared connection, by upper-case column name; empty without a row.
QVariantMap LinhaConsulta(const QString& sql, const QVariantMap& params);

// Rounding of every settlement window: ties to the even neighbour, decimal-correct.
double Redonda(double VR, std::uint8_t casas);

// The warning shown where the company's livestock parameters name no ICMS group; the settlement
// window breaks its line with "\r", the others with "\r\n".
void AvisaGrupoIcmsNaoConfigurado(qint64 empresa, const QString& quebra = QStringLiteral("\r\n"));

// Funrural rate of the producer with that entity code under the company's settings; 0 when the
// entity is no rancher.
double BuscaAliquotaFunrural(double empresa, const QVariant& codigoEntidade);
// How the entry invoice shows the Funrural (0 not shown, 1 as a discount, 2 added to the total).
int VerificaDestacaFunrural(double empresa, const QVariant& codigoEntidade);

// Sum of the settlement's invoices whose NF-e is neither cancelled nor denied; 0 when none.
double TotalNotasPessoaJuridica(double p_id_acerto);
// Credits minus debits of the settlement's occurrences (credits that make a complement count 0).
double ValorOcorrencia(double ID_Acerto);
double ValorOcorrenciaNFComplementoDebito(double ID_Acerto);
double ValorDevolucaoAcerto(double id_acerto);
// What a complement note should be worth: the gap between the settlement's invoices and its gross
// value, as a positive amount.
double vValorsugeridoNFComplemento(double id_acerto);

// True when a payment line of the settlement (other than a return's) has a written-off title;
// with Alertar the titles are listed to the user.
bool TituloBaixadoAcerto(double ID_Acerto, bool Alertar);
// The same for the payable titles of an entry invoice, listed in the same way.
bool TituloBaixadoNotaEntrada(const QVariant& sequencialNotaEntrada, bool Alertar);
// Deletes the payable titles of an entry invoice and the settlement payment lines that point to
// them, inside the caller's transaction. A written-off title is never deleted: when one exists the
// titles are listed and the removal aborts with nothing deleted.
void ExcluiTitulosNotaEntrada(const QVariant& sequencialNotaEntrada);
// The transfer cost head must belong to an expense group; warns and answers false otherwise.
bool ValidaEmpenhoTransferencia(double CodigoEmpenho);
// A lot of the settlement is in a closed slaughter tally of the federal inspection.
bool AcertoApuradoSigsif(double id_acerto);
// Computes (or undoes) the TFSA discount of an entry invoice; committed only when no caller's
// unit of work is open.
void ExecutaTFSA(bool calcular, const QVariant& sequencialNotaEntrada, const QVariant& empresa);

// The entry category typed for the settlement's notes: set, existing and printing notes.
bool ValidaCategoriaEntrada(double categoria);
double CategoriaEntradaContabiliza(double categoria);
// The payment means of the NF-e: any code but "99" passes; "99" needs a description of its own.
bool ValidaCodFormaPgtoSefaz(const QString& vCodPgto, const QString& vNomePgto);
void BuscaFormaPgtoSefazNotaEntrada(double sequencialNotaEntrada, QString& codigo, QString& descricao);
// The category's payment means ("99" and empty for an unknown category).
void BuscaFormaPgtoSefazCategoria(double categoria, QString& codigo, QString& descricao);

// The refusal of an advance above the gross value of a settlement with no net value, by the
// order's lots still to settle; empty when the save may go on.
QString MensagemAdiantamentoMaiorQueBruto(double adiantamento, double despesas, double bruto,
                                          int lotesNaoAcertados);
