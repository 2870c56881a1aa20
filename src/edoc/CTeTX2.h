#pragma once
// The TX2 text of one freight document (CT-e of TARVO_FIS.CTE): its sections in their order, the
// checks that run before a CT-e goes into a lot, the lot wrapper and the stored copy of the text.
#include "edoc/NFeTX2.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace edoc {

// One CT-e carried through the build of its text and back to the caller.
struct TCTe
{
    int id_cte = 0;
    QStringList CTe;
    QString chave_acesso;
    QString descricaoFormaEmissao;
    QString situacao;
    QString descricao_situacao;
};

// A section of the block: the rows of its statement (parameter :ID_CTE; the last column is the
// row's key), each between "incluir" + name and "salvar" + name.
struct SecaoCTe
{
    const char* nome;
    const QString& (*sql)();
};

// The statements of the sections, each over one CT-e.
const QString& sqlTagsCTeInfNFe();
const QString& sqlTagsCTeInfOutros();
const QString& sqlTagsCTeCompPrest();
const QString& sqlTagsCTeCarga();
const QString& sqlTagsCTeSeguro();
const QString& sqlCTeDocAnteriorEmissor();
const QString& sqlCTeDocAnterior();
const QString& sqlTagsCTeDocMultimodal();
const QString& sqlTagsCTeComplemento();
const QString& sqlTagsCTeComplementoCompPrest(); // parameter :ID_CTE_COMPLEMENTO
const QString& sqlTagsCTeValePedagio();
const QString& sqlTagsCTeVeiculos();
const QString& sqlTagsCTeMotoristas();

// The header statement (one row; 220 fields then id_cte) with parameters :id_cte and :hashCSRT.
const QString& sqlTagsCTe();
// The header row by column name (empty for an unknown CT-e), as the checks read it.
QVariantMap cabecalhoCTe(int idCte, const QVariant& hash);
// The value bound to :hashCSRT: the technical-responsible hash over this CT-e's own key when its
// company sends it, else null.
QVariant hashCSRTCTe(int idCte);

// Builds the block (header, sections 2 to 12, the recipients' line) into cte.CTe, sets its key
// and stores the text. Raises "Atenção! A Chave de acesso não foi gerada corretamente!" when the
// header has no key.
void gerarTX2CTe(TCTe& cte, const LogNFe& log);

// Sections 2 to 12 of the block, after the header, in their order.
void escreverSecoesCTe(QStringList& texto, int idCte);

// A state code as the authority lists them; empty is valid (the field is optional).
bool validarUF(const QString& uf);

// The failures of the header's ICMS groups, each the text after "ERRO TAG CTe " + number. The
// row holds the header's columns by name; a missing or empty one counts as not filled.
QStringList falhasIcmsCTe(const QVariantMap& cabecalho);

// The checks before the CT-e goes into a lot, logged: no vehicle is a black notice only; every
// failure is red (the first after an empty red line) and makes the result false. `identificacao`
// is the CT-e number in a lot and the access key alone; `cabecalho` the header row by column.
bool validarTagsCTe(const QString& identificacao, int idCte, const QVariantMap& cabecalho, const LogNFe& log);

// Keeps the CT-e's text in TARVO_FIS.CTE.ARQUIVO_TX2; only a copy, so a failure returns false
// and never stops the transmission.
bool gravarTX2CTe(const TCTe& cte);

// The lot of CT-e: the "enviCTe" group with the next lot number and the version, "Formato=tx2"
// and each block; returns the lot number. A "4.00" CT-e goes alone: "Formato=tx2" and its block,
// and no number is taken (0).
qint64 gerarLoteCTe(QStringList& lote, const QList<TCTe>& ctes, const QString& versaoCteModal);

} // namespace edoc
