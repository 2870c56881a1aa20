#pragma once
// The RPS text of a service invoice (NFS-e): the statements its fields come from, in the standard
// layout and in the layout of the municipality of Birigui, and the text built from them. The
// document server turns each RPS into the municipality's NFS-e.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Query;
}

namespace edoc {

// The statements of the RPS; each keeps its row's key as its last column, never written.
QString sqlTagsNFSe();
QString sqlTagsNFSeBirigui();
QString sqlItensNFSeBirigui();
QString sqlFaturaNFSe();
QString sqlDadosImpressaoNFSe();

// The company's city, upper-cased as it comes, picks the municipality's own layout.
bool municipioBirigui(const QString& cidade);

// The queries one RPS is read from, owned by the caller.
struct FontesRPS
{
    db::Query* tags = nullptr;
    db::Query* tagsBirigui = nullptr;
    db::Query* itensBirigui = nullptr;
    db::Query* fatura = nullptr;
    db::Query* dadosImpressao = nullptr;
};
// Gives each query of the sources its statement.
void preparaFontesRPS(const FontesRPS& fontes);

// The RPS of the note from "INCLUIRRPS": its fields, the printer line (when not empty), the
// e-mail lines and "SALVARRPS"; in Birigui's layout the invoices (only when there are several
// titles) and the services follow "SALVARRPS" and the e-mail lines come last. The header query
// is closed in every case.
QStringList textoRPS(const FontesRPS& fontes, double idNota, bool birigui, const QString& linhaImpressora);

// The printer line from the user's preference row: none without a row or with the switch off
// (0 or null); with the switch on (1) none while the server's default printer is chosen; any
// other value of the switch writes it.
QString linhaImpressoraNFSe(bool temPreferencia, const QVariant& utiliza, bool padraoEscolhido,
                            const QString& impressora);

} // namespace edoc
