#pragma once
// The data of the producer's settlement statement of a purchase order: its parameter queries, the
// statement lines of layouts A and B with every deduction and bonus worked out in SQL, the due
// dates, the bank accounts, the fetus weighings and the summaries by carcass finish and by age.
//
// The reported lots are the order's lots under key 1 of TARVO.CLAUSULA_IN when FILTRA_LOTE_ABATE is
// 1, every lot of the order when it is 0.
#include <QString>
#include <optional>

namespace relatorio_acerto {

// TARVO_PEC.PARAMETROS of the order's company (:ID_ORDEM_COMPRA_GADO).
QString SqlParametros();
// TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO of a company (:CODIGO_EMPRESA), flags null as 0.
QString SqlParametroCompra();

// Layout A: one line per class, species, typification, quality, age and price over the reported
// lots, each carrying the statement's header and totals. Parameters ADIANTAMENTO, INFORMA_ADTO,
// ID_ORDEM_COMPRA_GADO, FILTRA_LOTE_ABATE, GRAXARIA and aliquota_funrural.
QString SqlRelatorioA();
// The distinct due dates of the reported lots' settlements in one text of at most 1000 characters
// (VENCIMENTOS). Parameters ID_ORDEM_COMPRA_GADO and FILTRA_LOTE_ABATE.
QString SqlAcertoFormaPagamento();
// Layout B: one line per price line of the reported lots, in sections (SEQUENCIA: 0 for all lots
// under a single receipt, else the lot's sequence) that carry their own totals. Parameters
// ADIANTAMENTO, INFORMA_ADTO, ID_ORDEM_COMPRA_GADO, FILTRA_LOTE_ABATE, IMPRIME_RECIBO_UNICO, GRAXARIA
// and ALIQUOTA_FUNRURAL.
QString SqlRelatorioB();

// Bank accounts of an entity (:ID_ENTIDADE), active ones, and those chosen for an order
// (:ID_ORDEM_COMPRA_GADO): BANCO, AGENCIA, CONTA, TIPO_CONTA ("Corrente" or "Poupança").
QString SqlContasPecuarista();
QString SqlContasOrdem();

// Fetus weighings of the lowest reported lot of a section (reversals left out), and the section's
// quantities by carcass finish (rendering-plant typifications left out). Parameters
// ID_ORDEM_COMPRA_GADO, FILTRA_LOTE_ABATE, IMPRIME_RECIBO_UNICO and SEQUENCIA; layout A asks for
// section 0 under a single receipt, which holds every reported lot.
QString SqlPesagemFeto();
QString SqlResumoAcabamento();
// The slaughter registrations of the reported lots by age class, youngest first. Parameters
// ID_ORDEM_COMPRA_GADO and FILTRA_LOTE_ABATE.
QString SqlResumoIdade();

// The producer's e-mail addresses of an order (:ID_ORDEM_COMPRA_GADO) as the statement lists them.
QString SqlEmailPecuarista();

// The Funrural rates and the age grouping the statement takes when the purchase-order detail window
// is not open on the order: the same rules the window applies, run on the database. atual is the
// rate the window holds (layout A), exibida the rate its label shows (layout B).
struct AliquotasOrdem
{
    double atual = 0;
    double exibida = 0;
    bool agruparPorIdade = false;
};

// The order's rates; where the company's natural- or legal-person rate is the source and it is not
// set, the message asking for it is in recusa and nothing is decided.
struct AliquotasDecididas
{
    AliquotasOrdem aliquotas;
    QString recusa;
};
AliquotasDecididas LeAliquotasOrdem(double ordem);

// The grand total's display format for the order's currency description.
QString FormatoTotalGeral(const QString& descricaoMoeda);

} // namespace relatorio_acerto
