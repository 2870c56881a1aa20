#pragma once
// Pieces of SQL the statements of the NF-e's TX2 text share, over the note NF
// (TARVO_NFE.NOTA_FISCAL) and its view row V (TARVO_NFE.VW_NFE2), and the statements of the
// header-level sections, compiled once for all the notes of a lot.
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <array>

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

// The sections' statements, each reopened for every note.
const QStringList& sqlReferencias();
const QString& sqlFatura();
const QString& sqlDuplicatas();
const QString& sqlExportacao();
const QString& sqlObsCont();
const QString& sqlAutXML();

struct ConsultasSecoesNFe
{
    ConsultasSecoesNFe();
    std::array<db::Query, 9> referencias;
    db::Query fatura;
    db::Query duplicatas;
    db::Query exportacao;
    db::Query obsCont;
    db::Query autXml;
};

void escreverReferencias(QStringList& texto, ConsultasSecoesNFe& c, double idNota, bool leiauteAntigo);
void escreverCobranca(QStringList& texto, ConsultasSecoesNFe& c, double idNota, int ambiente);
// The first row of a header-level section (export, taxpayer observation), without a part.
void escreverPrimeiraLinha(QStringList& texto, db::Query& q, double idNota);
void escreverAutXML(QStringList& texto, ConsultasSecoesNFe& c, double idNota);

} // namespace edoc
