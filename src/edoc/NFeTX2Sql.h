#pragma once
// Pieces of SQL the statements of the NF-e's TX2 text share, over the note NF
// (TARVO_NFE.NOTA_FISCAL) and its view row V (TARVO_NFE.VW_NFE2), and the statements of the
// header-level sections, compiled once for all the notes of a lot.
#include "edoc/NFeTX2.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <array>

namespace edoc {

// The note's nature of operation: the one stored on the note, else what the text-file layout
// reads for its kind (entry or outgoing).
QString naturezaOperacaoNFe();

// Whether a technical note of the tax authority is in force today for the note's company and
// model (or those given), in the environment :AMBIENTE.
QString notaTecnicaEmVigor(const QString& codigo, const QString& versao,
                           const QString& empresa = QStringLiteral("NF.CODIGO_EMPRESA"),
                           const QString& modelo = QStringLiteral("NVL(M.CODIGO, '55')"));

// A plate as the text carries it: upper case, without dashes, blanks and dots.
QString placaSemMascara(const QString& coluna);

// A date and time as the layout takes it, with the UTC offset of the issuer's state (column `uf`).
QString dataHoraNFe(const QString& coluna, const QString& uf = QStringLiteral("E.UF"));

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

// Binds a parameter the statement has; the others are left alone.
void defineParametro(db::Query& q, const QString& nome, const QVariant& valor);
// Each row of an open query, from the current one, as one part of that name; a row without any
// field writes no part.
void escrevePartes(QStringList& texto, db::Query& q, const QString& parte);
// One part: "INCLUIRPARTE=" + name, its field lines, "SALVARPARTE=" + name.
void incluiParte(QStringList& texto, const QString& parte, const QStringList& campos);

// The item statements: the items (:id_nota_fiscal, :MODELO_DOC, :AMBIENTE, :EMPRESA; 120 fields
// then id_item_nota) and, over the note :ID, each section's rows with their item in the last
// column.
const QString& sqlTagsNFeItem();
const QString& sqlItemDI();
const QString& sqlItemDIAdicoes();
const QString& sqlItemExportacao();
const QString& sqlDetExportIndireta();
const QString& sqlDrawBack();
const QString& sqlOrigemCombustivel();

struct ConsultasItensNFe
{
    ConsultasItensNFe();
    db::Query itens;
    db::Query di;
    db::Query adicoes;
    db::Query exportacao;
    db::Query detExport;
    db::Query drawback;
    db::Query origemCombustivel;
};

void escreverItens(QStringList& texto, ConsultasItensNFe& c, double idNota, const QString& modelo, int empresa);

// What the payment parts read of the note besides its rows.
struct NotaPagamentos
{
    double idNota = 0;
    int empresa = 0;
    int tipoDocumento = 0;
    QString modelo;
};

// The payment statements: the validity date of the intermediary's technical note with the
// server's date, the card transactions, the note's one payment and the intermediary's part.
struct ConsultasPagamentosNFe
{
    ConsultasPagamentosNFe();
    db::Query vigencia;
    db::Query cartoes;
    db::Query parte;
    db::Query parteYB;
};

void escreverPagamentos(QStringList& texto, ConsultasPagamentosNFe& c, const NotaPagamentos& nota,
                        const QString& ambiente, const LogNFe& log);

} // namespace edoc
