/*
 * Holds the general enumerations as rows of name, namespace and values, and appends them to the
 * enumerations of the caller's UnitTable. Other tables refer to these rows by name, so the first
 * column is what must stay stable. The table's types and arrays are not touched.
 */
#include "tms_service/common/Enumeradores.h"

namespace tms {

void AddGeneralEnumerations(UnitTable& table)
{
    const QString enumeradores = QStringLiteral("Dominio.Enumeradores");
    // Used by OrgaoEmissorRG alone; the other rows belong to the first namespace.
    const QString enumerador = QStringLiteral("Dominio.ObjetosDeValor.Enumerador");
    // Values in their declared order: a value is its identifier, underscores included.
    const std::vector<EnumerationRow> rows = {
        {"FormaAverbacaoCTE", enumeradores, {"Definitiva", "Provisoria"}},
        {"OpcaoSimNao", enumeradores, {"Nao", "Sim", "Todos"}},
        {"StatusAverbacaoCTe",
         enumeradores,
         {"Pendente", "Sucesso", "Cancelado", "Enviado", "AgEmissao", "AgCancelamento", "Rejeicao", "Todos"}},
        {"StatusMDFe",
         enumeradores,
         {"Todos", "EmDigitacao", "Pendente", "Enviado", "Autorizado", "EmEncerramento", "Encerrado",
          "EmCancelamento", "Cancelado", "Rejeicao", "EmitidoContingencia", "AguardandoCompraValePedagio",
          "EventoInclusaoMotoristaEnviado"}},
        {"TipoAmbiente", enumeradores, {"Nenhum", "Producao", "Homologacao"}},
        {"TipoAverbacaoCTe", enumeradores, {"Autorizacao", "Cancelamento"}},
        {"TipoCTE", enumeradores, {"Todos", "Normal", "Complemento", "Anulacao", "Substituto"}},
        {"TipoDocumentoAnulacao", enumeradores, {"NFe", "CTe", "CTouNF"}},
        {"TipoDocumentoAverbacao", enumeradores, {"Conhecimento", "OrdemServico"}},
        {"TipoDocumentoCTe", enumeradores, {"NFe", "NF", "Outros"}},
        {"TipoImpressao", enumeradores, {"Retrato", "Paisagem"}},
        {"TipoPagamento", enumeradores, {"Pago", "A_Pagar", "Outros"}},
        {"TipoPessoa", enumeradores, {"Fisica", "Juridica"}},
        {"TipoPropostaFeeder", enumeradores, {"Mercosul", "Alianca", "HSBR", "Outros"}},
        {"TipoProprietarioVeiculo", enumeradores, {"TACAgregado", "TACIndependente", "Outros"}},
        {"TipoRateioProdutos", enumeradores, {"Nenhum", "Peso", "Valor"}},
        {"TipoSeguro",
         enumeradores,
         {"Remetente", "Expedidor", "Recebedor", "Destinatario", "Emitente_CTE", "Tomador_Servico"}},
        {"TipoServico",
         enumeradores,
         {"Normal", "SubContratacao", "Redespacho", "RedIntermediario", "ServVinculadoMultimodal",
          "TransporteDePessoas", "TransporteDeValores", "ExcessoDeBagagem"}},
        {"TipoTomador",
         enumeradores,
         {"NaoInformado", "Remetente", "Expedidor", "Recebedor", "Destinatario", "Intermediario", "Outros"}},
        {"UnidadeMedida2", enumeradores, {"M3", "KG", "TON", "UN", "LT", "MMBTU", "M3_ST"}, "UnidadeMedida"},
        {"OrgaoEmissorRG",
         enumerador,
         {"Nenhum", "SSP", "CNH", "MMA", "DIC", "POF", "IFP", "POM", "IPF", "SES", "MAE", "MEX", "SJS", "SJ",
          "SPTC", "SECC", "SEJUSP"}},
    };
    // Appends, so a second call on the same table would repeat each row.
    table.enumerations.insert(table.enumerations.end(), rows.begin(), rows.end());
}

} // namespace tms
