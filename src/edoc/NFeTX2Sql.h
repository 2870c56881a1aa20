#pragma once
// Pieces of SQL the statements of the NF-e's TX2 text share, over the note NF
// (TARVO_NFE.NOTA_FISCAL) and its view row V (TARVO_NFE.VW_NFE2).
#include <QString>

namespace edoc {

// The note's nature of operation: the one stored on the note, else what the text-file layout
// reads for its kind (entry or outgoing).
QString naturezaOperacaoNFe();

// Whether a technical note of the tax authority is in force today for the note's company and
// model, in the environment :AMBIENTE.
QString notaTecnicaEmVigor(const QString& codigo, const QString& versao);

// A plate as the text carries it: upper case, without dashes, blanks and dots.
QString placaSemMascara(const QString& coluna);

// A date and time as the layout takes it, with the UTC offset of the issuer's state E.UF.
QString dataHoraNFe(const QString& coluna);

// A money column with two decimals, "0" when null.
QString totalNFe(const QString& coluna);

} // namespace edoc
