#pragma once
// Pieces of SQL that several kinds of NF-e statements share: the company as emitter, the
// carrier merge, the phone rule and the tax columns of an item.
#include <QString>

// Phone rule: the digits left-padded with blanks to 11, characters 2 to 11, blanks removed.
QString Telefone(const QString& expressao);
// xNome, xFant, IE and IEST of the company E.
QString EmitenteCabecalho();
// CNPJ to fone of the company E with its postal code CE and city CI.
QString EnderecoEmitente();
// The company E, its postal code CE and city CI, and its settings P: all required.
QString JuncoesEmpresa(const QString& aliasNota);
// The delivery-place columns of the kinds that have none.
QString LocalEntregaVazio();
// 'SIM' when the IPI group is written (TARVO.CONFIG_TARVO.RECUPERA_IPI = 1), else 'NAO'.
QString CriaTagO();

// Carrier rows: the columns of TR (carrier) through its entity TE and city CT, then their joins.
QString ColunasTransportadora();
QString JuncaoTransportadora();
// Merges the rows of TRANSPORTE of one invoice: a value stays when every row agrees, else it is
// null; more than one row makes indPag 2.
QString TransporteUnido();
// The header's transport columns from T ("X05| " and blanks without a carrier).
QString TransporteCabecalho();

// The ICMS situation of an item as the text writes it: the last two digits, 40 when none.
QString CstIcms(const QString& situacao);
// Whether the text carries the item's ICMS base and value under that situation (its group has them).
QString IcmsComBase(const QString& cst);

// ICMS, IPI, PIS and COFINS columns of the item I, with the invoice row NF (BASE_ICMS,
// CRIA_TAG_O): `reducao` and `reducaoSt` give pRedBC and pRedBCST, `quantidade` the PIS/COFINS
// quantity.
QString TributosItem(const QString& reducao, const QString& reducaoSt, const QString& quantidade);
// A rate column as text, blank when it is 0 or null.
QString ReducaoSeHouver(const QString& coluna);

// Recipients of outgoing kinds and customer returns come from a DEST table of these columns.
QString ColunasDestino();
// The header's recipient columns from DEST D.
QString DestinatarioDest();
// The customer as the recipient of DEST (`chave` the invoice key, `estrangeiro` the condition of a
// foreign customer); the caller adds the join to its invoices.
QString DestinoCliente(const QString& chave, const QString& estrangeiro);
// DEST of the customer returns of IN-list key 1.
QString DestinoClienteEntrada();
// The outgoing invoices that a customer return refers to.
QString ReferenciadasDevSaida();

// The nature of operation of an entry invoice (code and name of its tax lines' nature) and of an
// outgoing one (its natures' codes), one blank when it has none; `nota` is the invoice's key.
QString NaturezaOperacaoEntrada(const QString& nota);
QString NaturezaOperacaoSaida(const QString& nota);
// Volumes of an entry invoice: the heads of its species items (weighed items count their heads),
// else the quantity of its free-description items; null without items.
QString VolumesEntrada(const QString& nota);
// The PIS (3) or COFINS (4) of an invoice's tax lines, 0 without lines: credited on an entry
// invoice, debited on an outgoing one.
QString TributoEntrada(int tipoImposto, const QString& nota);
QString TributoSaida(int tipoImposto, const QString& nota);

// Items without taxes from `origem`, a statement of the columns ORDEM, CPROD, XPROD, NCM,
// UNIDADE, QUANTIDADE, VALOR_UNITARIO and VALOR_TOTAL.
QString ItensSimples(const QString& origem);
