#pragma once
// C++ bodies of the suite's stored packages, procedures and functions.
#include "platform/db/sqlite/Packages.h"

namespace database::packages {

void RegisterAll(db::sqlite::PackageRegistry& registry);

// One registration per package file.
void RegisterTarvo(db::sqlite::PackageRegistry& registry);  // TARVO.PKG_TARVO, PKG_ERRO, SET_NLS_PARAMETERS
void RegisterInconsistenciaContabil(db::sqlite::PackageRegistry& registry);  // TARVO_FIS.PKG_INCONSISTENCIA_CONTABIL
void RegisterIntegracaoLog(db::sqlite::PackageRegistry& registry);  // TARVO_MAT.PKG_INTEGRACAO_LOG
void RegisterProdutoOrigemCombustivel(db::sqlite::PackageRegistry& registry);  // TARVO_VEN.PKG_PRODUTO_ORIGEM_COMBUSTIVEL
void RegisterItemNotaServico(db::sqlite::PackageRegistry& registry);  // TARVO_MAT.PKG_ITEM_NOTA_SERVICO
void RegisterTituloPagar(db::sqlite::PackageRegistry& registry);  // TARVO_FIN.PKG_TITULO_PAGAR
void RegisterTituloReceber(db::sqlite::PackageRegistry& registry);  // TARVO_FIN.PKG_TITULO_RECEBER, title functions
void RegisterRecebimento(db::sqlite::PackageRegistry& registry);  // PKG_TIPO_BAIXA, PKG_INSTRUCAO_COBRANCA, PKG_CHEQUE_PRE
void RegisterOrdemCompraGado(db::sqlite::PackageRegistry& registry);  // TARVO_PEC.PKG_ORDEM_COMPRA_GADO
void RegisterEscalaOrdemCompra(db::sqlite::PackageRegistry& registry);  // TARVO_PEC.PKG_ESCALA_ORDEM_COMPRA
void RegisterOrdemCompraMonitoramento(db::sqlite::PackageRegistry& registry);  // TARVO_PEC.PKG_ORDEM_COMPRA_MONITORAMENTO
void RegisterPropriedadeRuralDistanc(db::sqlite::PackageRegistry& registry);  // TARVO_PEC.PKG_PROPRIEDADE_RURAL_DISTANC
void RegisterAlcadaCompraDiaria(db::sqlite::PackageRegistry& registry);  // TARVO_PEC.PKG_ALCADA_COMPRA_DIARIA
void RegisterLoteAbate(db::sqlite::PackageRegistry& registry);  // TARVO_PEC.PKG_LOTE_ABATE
void RegisterEspecieGado(db::sqlite::PackageRegistry& registry);  // TARVO_PEC.PKG_ESPECIE_GADO
void RegisterParamOrdemCompraGado(db::sqlite::PackageRegistry& registry);  // TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO
void RegisterClassificacaoPesagem(db::sqlite::PackageRegistry& registry);  // TARVO_PEC.PKG_CLASSIFICACAO_PESAGEM
void RegisterAdiantamentoCompraGado(db::sqlite::PackageRegistry& registry);  // TARVO_PEC.PKG_ADIANTAMENTO_COMPRA_GADO
void RegisterCarcacaPesagem(db::sqlite::PackageRegistry& registry);  // TARVO_PEC.PKG_CARCACA_PESAGEM
void RegisterRpl(db::sqlite::PackageRegistry& registry);  // TARVO.PKG_RPL
void RegisterIndice(db::sqlite::PackageRegistry& registry);  // TARVO_FIN.PKG_INDICE
void RegisterContaContabil(db::sqlite::PackageRegistry& registry);  // TARVO_FIS.PKG_CONTA_CONTABIL
void RegisterFinanceiro(db::sqlite::PackageRegistry& registry);  // TARVO_FIN.PKG_FINANCEIRO, TARVO.DIAS_UTEIS
void RegisterFuncoesTarvo(db::sqlite::PackageRegistry& registry);  // TARVO.FORMATA_CNPJ, FORMATA_CPF, PERMISSAO_EMPRESA, RETIRA_ESPACOS_ENTER
void RegisterAcerto(db::sqlite::PackageRegistry& registry);  // TARVO_PEC.PKG_ACERTO
void RegisterTributacao(db::sqlite::PackageRegistry& registry);  // PKG_TRIBUTACAO_ENTRADA/_SAIDA, ICMS and nature functions
void RegisterFuncoesNfe(db::sqlite::PackageRegistry& registry);  // GERAR_NUMERO_NFE, CHAVE_ACESSO_NFE, situation texts
void RegisterExtenso(db::sqlite::PackageRegistry& registry);  // TARVO.EXTENSO, EXTENSO_ESPANHOL
void RegisterExtensoIngles(db::sqlite::PackageRegistry& registry);  // TARVO.EXTENSO_INGLES
void RegisterComprovanteRetencaoIva(db::sqlite::PackageRegistry& registry);  // TARVO_FIS.PKG_COMPROVANTE_RETENCAO_IVA
void RegisterParametros(db::sqlite::PackageRegistry& registry);  // TARVO_PEC.PKG_PARAMETROS
void RegisterFuncoesPdv(db::sqlite::PackageRegistry& registry);  // TARVO_PDV.DATAVIGENCIANOTATECNICA
void RegisterFuncoesPdvNfce(db::sqlite::PackageRegistry& registry);  // TARVO_PDV formatting, situation texts, lot numbers
void RegisterOrdemCompraEntregue(db::sqlite::PackageRegistry& registry);  // CONCATENA_ORDEM_COMPRA
void RegisterCustoTituloPagar(db::sqlite::PackageRegistry& registry);  // cost rows of payable titles, PROCURA_CONTA_EMPENHO
void RegisterOcorrenciaPagar(db::sqlite::PackageRegistry& registry);  // TARVO_FIN.PKG_OCORRENCIA_PAGAR
void RegisterNotaFiscalNfe(db::sqlite::PackageRegistry& registry);  // TARVO_NFE.PKG_NOTA_FISCAL
void RegisterGeracaoNfe(db::sqlite::PackageRegistry& registry);  // GERAR_NFE, PKG_ITEM_NOTA.GERAR_ITEM_NFE
void RegisterDevolucaoPedido(db::sqlite::PackageRegistry& registry);  // TARVO_VEN.PKG_DEVOLUCAO_PEDIDO
void RegisterSituacaoFornecedor(db::sqlite::PackageRegistry& registry);  // TARVO_MAT.SITUACAO_FORNECEDOR
void RegisterNossoNumero(db::sqlite::PackageRegistry& registry);  // GERANOSSONUMERO, PKG_REMESSA.FORMATA_CODIGO_CEDENTE
void RegisterTituloComplementar(db::sqlite::PackageRegistry& registry);  // GERA_/EXCLUI_TITULO_COMPLEMENTAR
void RegisterMapaIncentivoPrecoce(db::sqlite::PackageRegistry& registry);  // PKG_ACERTO.NUMERO_MAPA_INCENTIVO_PRECOCE
void RegisterNotaSaida(db::sqlite::PackageRegistry& registry);  // TARVO_MAT.PKG_NOTA_SAIDA, apportionments, NF-e cancel
void RegisterFormaEmissaoNfe(db::sqlite::PackageRegistry& registry);  // PKG_NOTA_FISCAL.SETARFORMAEMISSAO
void RegisterCte(db::sqlite::PackageRegistry& registry);  // TARVO_FIS.PKG_CTE: CANCELAR_CTE, DESCRICAO_SITUACAO, DESFATURAR_CTE(_ROMANEIO)
void RegisterMdfe(db::sqlite::PackageRegistry& registry);  // TARVO_FIS.PKG_MDFE description functions
void RegisterEquipamento(db::sqlite::PackageRegistry& registry);  // TARVO_FRO.PKG_EQUIPAMENTO.UF_PLACA
void RegisterSerasaPefinItem(db::sqlite::PackageRegistry& registry);  // TARVO_FIN.PKG_SERASA_PEFIN_ITEM
void RegisterNotaSaidaVendas(db::sqlite::PackageRegistry& registry);  // TARVO_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO
void RegisterPedido(db::sqlite::PackageRegistry& registry);  // TARVO_VEN.PKG_PEDIDO.CANCELAR_NOTA_SAIDA
void RegisterNotaSaidaPeso(db::sqlite::PackageRegistry& registry);  // TARVO_VEN.PKG_NOTA_SAIDA.CALCULA_PESO_B
void RegisterItemPedidoLote(db::sqlite::PackageRegistry& registry);  // TARVO_VEN.PKG_ITEM_PEDIDO_LOTE, TARVO_MAT.COMPOSICAO_VIRTUAL
void RegisterCliente(db::sqlite::PackageRegistry& registry);  // TARVO_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES
void RegisterTabelaPreco(db::sqlite::PackageRegistry& registry);  // TARVO_VEN.PKG_TABELA_PRECO, NOTAS_PEDIDO
void RegisterEmissaoReceituario(db::sqlite::PackageRegistry& registry);  // TARVO_AGR.PKG_EMISSAO_RECEITUARIO
void RegisterFreteCtrc(db::sqlite::PackageRegistry& registry);  // TARVO_PEC.PKG_FRETE_CTRC, GERAR_NUMERO_CTE, DESCRICAO_EQUIPAMENTO
void RegisterSupplierPay(db::sqlite::PackageRegistry& registry);  // TARVO_VEN.PKG_SUPPLIER_PAY

} // namespace database::packages
