#pragma once
// The SQL that feeds the NF-e text: per kind of invoice a header, an item and (for returns and
// manual invoices) a referenced-document statement, and the side statements of remarks and
// duplicates. Header statements take the invoices of IN-list key 1, the others the one invoice
// :SEQUENCIAL_NOTA. Columns carry the names of the NF-e fields.
#include <QString>

struct ConsultasTipoNFe
{
    QString cabecalho;
    QString itens;
    QString referenciadas; // empty for the kinds without referenced documents
};

// The statements of kind "F", "A", "DE", "DS", "FE", "ES" or "EC"; any other kind raises
// platform::Exception.
ConsultasTipoNFe ConsultasNFe(const QString& tipo);

// Remarks of an invoice (:SEQUENCIAL_NOTA, :CODIGO_EMPRESA, :TIPO): column OBSERVACAO.
const QString& SqlInfCplNFe();
// Total of the producer invoices of an entry invoice (:SEQUENCIAL_NOTA, :ID_PROPRIEDADE_RURAL,
// :ID_ORDEM_COMPRA_GADO): column NFP_VALOR_TOTAL.
const QString& SqlTotalNFP();
// Payment lines of a settlement (:ID_ACERTO) in date order: column NPR.
const QString& SqlNPR();
// Duplicates of an outgoing invoice (:NFAT, :SEQUENCIAL_NOTA).
const QString& SqlTituloNFe();

// The kinds read from TARVO_MAT.NOTA_ENTRADA ("FE", "ES", "EC", "DS") and from
// TARVO_MAT.NOTA_SAIDA ("F", "A", "DE"); empty statements for any other kind.
ConsultasTipoNFe ConsultasNFeEntrada(const QString& tipo);
ConsultasTipoNFe ConsultasNFeSaida(const QString& tipo);
