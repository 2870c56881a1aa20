/*
 * Gathers the registrations of the database packages behind a single call, so that a caller with
 * one registry needs to know none of the package files. The same registry goes by reference to
 * each function in turn, and each one adds its own entries to it. Nothing is returned or caught
 * here, so an exception from one registration leaves the later ones undone.
 */
#include "database/packages/Packages.h"

namespace database::packages {

// A new package file needs both a declaration in Packages.h and a call here: without the call it
// still compiles and links, but this path does not register it. One database package may be spread
// over several files, as PKG_ACERTO is over RegisterAcerto and RegisterMapaIncentivoPrecoce.
void RegisterAll(db::sqlite::PackageRegistry& registry)
{
    RegisterTarvo(registry);
    RegisterInconsistenciaContabil(registry);
    RegisterIntegracaoLog(registry);
    RegisterProdutoOrigemCombustivel(registry);
    RegisterItemNotaServico(registry);
    RegisterTituloPagar(registry);
    RegisterTituloReceber(registry);
    RegisterRecebimento(registry);
    RegisterOrdemCompraGado(registry);
    RegisterEscalaOrdemCompra(registry);
    RegisterOrdemCompraMonitoramento(registry);
    RegisterPropriedadeRuralDistanc(registry);
    RegisterAlcadaCompraDiaria(registry);
    RegisterLoteAbate(registry);
    RegisterEspecieGado(registry);
    RegisterParamOrdemCompraGado(registry);
    RegisterClassificacaoPesagem(registry);
    RegisterAdiantamentoCompraGado(registry);
    RegisterCarcacaPesagem(registry);
    RegisterRpl(registry);
    RegisterIndice(registry);
    RegisterContaContabil(registry);
    RegisterFinanceiro(registry);
    RegisterFuncoesTarvo(registry);
    RegisterAcerto(registry);
    RegisterTributacao(registry);
    RegisterFuncoesNfe(registry);
    RegisterExtenso(registry);
    RegisterExtensoIngles(registry);
    RegisterComprovanteRetencaoIva(registry);
    RegisterParametros(registry);
    RegisterFuncoesPdv(registry);
    RegisterFuncoesPdvNfce(registry);
    RegisterOrdemCompraEntregue(registry);
    RegisterCustoTituloPagar(registry);
    RegisterOcorrenciaPagar(registry);
    RegisterNotaFiscalNfe(registry);
    RegisterGeracaoNfe(registry);
    RegisterDevolucaoPedido(registry);
    RegisterSituacaoFornecedor(registry);
    RegisterNossoNumero(registry);
    RegisterSupplierPay(registry);
    RegisterTituloComplementar(registry);
    RegisterMapaIncentivoPrecoce(registry);
    RegisterNotaSaida(registry);
    RegisterFormaEmissaoNfe(registry);
    RegisterCte(registry);
    RegisterMdfe(registry);
    RegisterEquipamento(registry);
    RegisterSerasaPefinItem(registry);
    RegisterNotaSaidaVendas(registry);
    RegisterPedido(registry);
    RegisterNotaSaidaPeso(registry);
    RegisterItemPedidoLote(registry);
    RegisterCliente(registry);
    RegisterTabelaPreco(registry);
    RegisterEmissaoReceituario(registry);
    RegisterFreteCtrc(registry);
}

} // namespace database::packages
