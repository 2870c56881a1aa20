#pragma once
// The TX2 text of a point-of-sale receipt (TARVO_PDV.CUPOM) as an NFC-e, or as the NF-e of a
// receipt: the header, the totals, the items, the payments with the sales intermediary, the
// printer and e-mail lines, and the change field of layout 3.10. The receipt's statements run
// on the point of sale's connection; its order category and intermediary on the main one.
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

class TManagerEDoc;

namespace db {
class Query;
}

// Point-of-sale receipts: the document a receipt goes out as, the connection its settings come
// from, and who is asking (the point of sale, the manager window, a sending thread).
enum TTipoEnvioNFCe { teNFCE = 0, TeNFE = 1, TeCFE = 2 };
enum TTipoConexao { tcBDE = 0, tcDBE = 1 };
enum TOrigemEnvio_Log { oePDV = 0, oeGerenciadoreDOC = 1, oeThreadEnvio = 2 };

// A receipt carried through the build of its text: its id, the text, key and situation.
struct TNFCe
{
    double id_NFCe = 0;
    QStringList NFCe;
    QString chave_acesso;
    QString situacao;
    QString descricao_situacao;
    TTipoEnvioNFCe TipoEnvio = teNFCE;
};

namespace edoc {

// What the build reads beyond the receipt: the environment label (empty: the server's NFC-e
// status is asked), the server, the point of sale's settings row (Q_Parametros_NFCe_DBE: XML
// versions, printer and print form) and the window's progress log.
struct OpcoesTX2NFCe
{
    QString rotuloAmbiente;
    TManagerEDoc* manager = nullptr;
    const db::Query* parametrosPDV = nullptr;
    std::function<void(const QString&, const QColor&)> log;
};

// Builds the receipt's text into a new nfce.NFCe. A failed status query or statement raises; a
// payment code the authority does not take yet writes its red line and raises platform::Abort.
void gerarTX2NFCe(TNFCe& nfce, const OpcoesTX2NFCe& opcoes);

// The field lines of a receipt query's current row: every column but the last, when not null.
void escreverCamposTX2FD(QStringList& lista, const db::Query& query);

// The statements, as they are compiled.
const QString& sqlTagsNFCe();
const QString& sqlTagsNFCeSomaTotais();
const QString& sqlTagsNFCeItem();
const QString& sqlParteNFCe();

} // namespace edoc
