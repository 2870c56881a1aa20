/*
 * Describes the fleet service to the SOAP layer as one data table: its classes, its array types
 * and its three interfaces, one for SOAP and two for plain HTTP. Small helpers turn short literals
 * into rows; addTypes lists the classes and arrays, soapOperations lists the calls, and
 * httpOperations derives the HTTP calls from those. The build function joins them, and
 * WSIntegracaoRavexTable hands out the one finished table. Rows refer to each other only by name,
 * as text, so a class, an array or a result type must be spelled the same wherever it appears.
 */
#include "freight/fleet_soap/WSIntegracaoRavex.h"

namespace freight {

using tms::ArrayRow;
using tms::InterfaceRow;
using tms::OperationRow;
using tms::ParameterRow;
using tms::PropertyRow;
using tms::TypeRow;
using tms::UnitTable;

namespace {

// The service's namespace, which is also its address: the configured host and the fixed path.
const QString service = QStringLiteral("{fleet}/sivirafull/Service.asmx");

// One property of a class, in the short form the lists in addTypes use. For instance {"Entregas",
// "ArrayOfEntrega", "Entrega"} is a property Entregas of the array type ArrayOfEntrega, whose
// children are elements named Entrega, while {"Placa", "string"} needs no third value. The
// pointers are expected to be string literals; members() copies them into QStrings.
struct Member
{
    const char* name;
    // A schema type such as "int" or "dateTime", the word "xml", or the class name of a row in
    // `types` or `arrays`. It is the class name, not the XML name, that counts:
    // sgrEditarProgramacaoResult asks for ReturnDataset2 and sgrAdicionarProgramacaoResult for
    // ReturnDataset, though both are "ReturnDataset" in the XML.
    const char* type;
    // Where it is set, it equals the item name given to array() for the same list type, so a
    // change to one needs the same change to the other.
    const char* items = ""; // lists: the item element name
};

// Numbers, Booleans and date-times are always written; texts, lists and nested results only once
// assigned.
std::vector<PropertyRow> members(std::initializer_list<Member> list)
{
    // The match is exact and case-sensitive. A schema type that isn't listed falls to the optional
    // side with the texts and lists, so a new numeric type such as "long" or "double" has to be
    // added here if it is to be written every time. The list is built on the first call and shared
    // by the later ones.
    static const QStringList alwaysWritten = {"int",     "short",    "unsignedByte",
                                              "boolean", "dateTime", "decimal"};
    std::vector<PropertyRow> rows;
    // Rows keep the order of the braces, and that order is the wire order of the class's elements.
    // A new member therefore goes where the service's description has it, not simply at the end.
    for (const Member& m : list) {
        const QString type = QString::fromLatin1(m.type);
        // Traced for Item: Sequencia is "unsignedByte", which is in the list, so its row says
        // "required"; Codigo is "string", which is not, so its row says "optional". Entregas of
        // Viagem has the type "ArrayOfEntrega", so it is "optional" too and carries "Entrega" as
        // its item name.
        rows.push_back(
            {QString::fromLatin1(m.name), type,
             alwaysWritten.contains(type) ? QStringLiteral("required") : QStringLiteral("optional"),
             QString::fromLatin1(m.items)});
    }
    return rows;
}

// A type under its own name, or under `xmlName` for the classes whose name ends in "2".
TypeRow type(const char* className, std::initializer_list<Member> list, const char* xmlName = nullptr)
{
    // With `xmlName` two classes can answer to one XML name in the one namespace: type("Retorno2",
    // ..., "Retorno") is "Retorno" on the wire, just like the class Retorno. The XML name alone
    // would not tell such a pair apart, which is why properties, operations and base classes name
    // their types by class name.
    return {QString::fromLatin1(className), QString(), QString::fromLatin1(xmlName ? xmlName : className),
            service, members(list)};
}

// A class that derives from its "2" type, declares nothing and shares its XML name.
TypeRow subtype(const char* className, const char* base)
{
    // The XML name comes from the class's own name, so this helper fits only where the base's XML
    // name is that same text, as with StatusVeiculo over StatusVeiculo2. The member list stays
    // empty because `base` names the row that declares the properties. A member meant for both
    // classes belongs in the "2" row, which is also the one the operations name as their result.
    return {QString::fromLatin1(className), QString(), QString::fromLatin1(className), service, {},
            QString::fromLatin1(base)};
}

// A list type. `item` fills both item columns, so the helper fits only lists whose elements are
// named after the class they hold: array("ArrayOfEntrega", "Entrega") is a list of Entrega
// elements holding Entrega objects. As in type(), `xmlName` is given only when the class name
// differs from the XML name, so ArrayOfAnomalia2 passes "ArrayOfAnomalia".
ArrayRow array(const char* className, const char* item, const char* xmlName = nullptr)
{
    return {QString::fromLatin1(className), QString::fromLatin1(xmlName ? xmlName : className), service,
            QString::fromLatin1(item), QString::fromLatin1(item)};
}

// Assigns both lists, so whatever they held before is replaced. Rows may name rows further down,
// as sgrRetornaReservasClienteResult2 does with sgrRetornaReservasCliente, so names can be
// resolved only once the whole table is there. The trip of ImportarViagem nests through four
// classes: Viagem.Entregas holds Entrega, Entrega.NotasFiscais holds NotaFiscal and
// NotaFiscal.Itens holds Item. Their counters differ in width: Sequencia of Item is an
// unsignedByte, 0 to 255, which is the limit kMaximoItensNota states, while Entrega and NotaFiscal
// use a short, at most 32767.
void addTypes(UnitTable& table)
{
    // In the order the service's description registers them.
    table.types = {
        type("sgrRetornaReservasClienteResult2", {{"sgrRetornaReservasCliente", "sgrRetornaReservasCliente"}},
             "sgrRetornaReservasClienteResult"),
        // Two unrelated classes of one XML name: each result holds the one its property declares.
        type("ReturnDataset", {{"schema", "xml"}}),
        type("ReturnDataset2", {{"schema", "xml"}}, "ReturnDataset"),
        type("sgrRetornaReservasCliente", {{"Table", "ArrayOfTable1", "Table1"}}),
        subtype("sgrRetornaReservasClienteResult", "sgrRetornaReservasClienteResult2"),
        type("sgrAdicionarProgramacaoResult",
             {{"ReturnID", "int"}, {"ReturnDescription", "string"}, {"ReturnDataset", "ReturnDataset"}}),
        type("Retorno2", {{"Id", "int"}, {"Mensagem", "string"}, {"Identificador", "string"}}, "Retorno"),
        subtype("Retorno", "Retorno2"),
        type("Table1", {{"CDMONIT", "string"},
                        {"CDPROGRAMACAO", "string"},
                        {"NRPLACA", "string"},
                        {"CARRETA1", "string"},
                        {"NRCPFMOT", "string"},
                        {"DSMOT", "string"},
                        {"FLSITUACAO", "string"},
                        {"DSFLSITUACAO", "string"},
                        {"CDCIDORIG", "string"},
                        {"DSNOMECIDORIG", "string"},
                        {"CDCIDDEST", "string"},
                        {"DSNOMECIDDEST", "string"},
                        {"NRCONTROLEPROGRAMACAO1", "string"},
                        {"NRCONTROLEPROGRAMACAO2", "string"},
                        {"NRCONTROLEPROGRAMACAO3", "string"},
                        {"NRCONTROLEPROGRAMACAO4", "string"},
                        {"NRCONTROLEPROGRAMACAO6", "string"},
                        {"DTINCL", "dateTime"},
                        {"CARACTERISTICAVEICULO", "string"},
                        {"DSNOMEDESTINATARIO", "string"},
                        {"DTPREVORIG", "dateTime"},
                        {"DTPREVCHEGADA", "dateTime"},
                        {"DTULTPOS", "dateTime"},
                        {"PROGRAMADORINCLUSAO", "string"}}),
        type("sgrCancelaProgramacaoResult2", {{"Codigo", "int"}, {"Mensagem", "string"}},
             "sgrCancelaProgramacaoResult"),
        subtype("sgrCancelaProgramacaoResult", "sgrCancelaProgramacaoResult2"),
        type("sgrEditarProgramacaoResult",
             {{"ReturnID", "int"}, {"ReturnDescription", "string"}, {"ReturnDataset", "ReturnDataset2"}}),
        type("programacao", {{"nrProgramacao", "string"},
                             {"cdProduto", "string"},
                             {"vlPeso", "decimal"},
                             {"cdTipoCarga", "string"},
                             {"nrCGCCPFLocalCarregamento", "string"},
                             {"dtPrevIniCarreg", "dateTime"},
                             {"dtPrevFimCarreg", "dateTime"},
                             {"dtConfirmacao", "dateTime"},
                             {"destinatarios", "ArrayOfDestinatarioProgramacao", "DestinatarioProgramacao"}}),
        type("DestinatarioProgramacao", {{"nrCGCCPFLocalDescarga", "string"},
                                         {"dsCliDestino", "string"},
                                         {"cdCidDestino", "string"},
                                         {"dtPrevChegada", "dateTime"},
                                         {"cdProdutoDestinatario", "string"},
                                         {"vlProdutoDestinatario", "decimal"},
                                         {"nrControleProgramacao1", "string"},
                                         {"Observacao", "string"},
                                         {"flTrocaNota", "string"}}),
        type("Viagem", {{"Identificador", "string"},
                        {"EstimativaInicio", "dateTime"},
                        {"EstimativaFim", "dateTime"},
                        {"IdCliente", "int"},
                        {"IdZevevuzuro", "int"},
                        {"IdUnidade", "int"},
                        {"CNPJUnidade", "string"},
                        {"IdCooperativa", "int"},
                        {"IdTransportadora", "int"},
                        {"CodigoOrigem", "string"},
                        {"Origem", "string"},
                        {"CodigoDestino", "string"},
                        {"Destino", "string"},
                        {"TemperaturaMinima", "int"},
                        {"TemperaturaMaxima", "int"},
                        {"Produto", "string"},
                        {"Observacoes", "string"},
                        {"Motorista", "string"},
                        {"Placa", "string"},
                        {"FoneMotorista", "string"},
                        {"Tipo", "string"},
                        {"Peso", "decimal"},
                        {"Valor", "decimal"},
                        {"Cubagem", "decimal"},
                        {"ViagemPrioritaria", "int"},
                        {"Entregas", "ArrayOfEntrega", "Entrega"},
                        {"NumeroOrdemCarregamento", "string"},
                        {"QtdCaixas", "int"},
                        {"PossuiOrdemEspecial", "boolean"},
                        {"InicioCarregamento", "dateTime"},
                        {"FimCarregamento", "dateTime"},
                        {"InicioPreFrio", "dateTime"}}),
        type("Anomalia", {{"TipoRetorno", "int"},
                          {"SenhaControle", "string"},
                          {"CodigoMotivo", "string"},
                          {"Motivo", "string"},
                          {"IdSetor", "int"},
                          {"Setor", "string"},
                          {"IdArea", "int"},
                          {"Area", "string"},
                          {"Observacao", "string"},
                          {"IdUsuario", "int"},
                          {"IdOperador", "int"},
                          {"LoginUsuario", "string"},
                          {"Operador", "string"},
                          {"NumeroViagem", "string"},
                          {"CNPJUnidade", "string"},
                          {"NumeroNF", "string"},
                          {"SerieNF", "string"},
                          {"Placa", "string"},
                          {"IdViagem", "int"},
                          {"DevolucaoContabil", "boolean"},
                          {"ItensDevolvidos", "ArrayOfItemAnomalia", "ItemAnomalia"}}),
        type("CoordenadaRoteiro", {{"Latitude", "decimal"}, {"Longitude", "decimal"}, {"Orderm", "int"}}),
        type("Indicadores", {{"TripId", "int"},
                             {"EfetividadeNF", "decimal"},
                             {"Devolucao", "decimal"},
                             {"Reentrega", "decimal"},
                             {"ViagensAprovadasFrio", "decimal"},
                             {"Homologacao", "decimal"},
                             {"Largada", "decimal"},
                             {"Motivo", "string"}}),
        type("RoteiroViagem", {{"Identificador", "string"},
                               {"Placa", "string"},
                               {"Coordenadas", "ArrayOfCoordenadaRoteiro", "CoordenadaRoteiro"},
                               {"Observacoes", "string"}}),
        type("ViagemPlanejada", {{"Id", "int"},
                                 {"Identificador", "string"},
                                 {"DataCriacao", "dateTime"},
                                 {"DataEstimada", "dateTime"},
                                 {"CodigoRota", "string"},
                                 {"IdVeiculo", "int"},
                                 {"PesoTotal", "decimal"},
                                 {"PesoLiquidoTotal", "decimal"},
                                 {"CubagemTotal", "decimal"},
                                 {"ValorTotal", "decimal"},
                                 {"QtdCaixas", "int"},
                                 {"QtdEntregas", "int"},
                                 {"DataConfirmacao", "dateTime"},
                                 {"Observacoes", "string"},
                                 {"IdZevevuzuro", "int"},
                                 {"IdUnidade", "int"},
                                 {"IdCooperativa", "int"},
                                 {"IdTransportadora", "int"},
                                 {"Status", "int"},
                                 {"Placa", "string"},
                                 {"CNPJUnidade", "string"},
                                 {"OrdemEmbarque", "string"},
                                 {"Doca", "string"},
                                 {"Entregas", "ArrayOfEntregaPlanejada", "EntregaPlanejada"}}),
        type("EntregaPlanejada", {{"Id", "int"},
                                  {"DataCriacao", "dateTime"},
                                  {"CodigoCliente", "string"},
                                  {"IdReferencia", "int"},
                                  {"PesoTotal", "decimal"},
                                  {"PesoLiquidoTotal", "decimal"},
                                  {"CubagemTotal", "decimal"},
                                  {"ValorTotal", "decimal"},
                                  {"QtdCaixas", "int"},
                                  {"Sequencia", "int"},
                                  {"Observacoes", "string"},
                                  {"Status", "int"},
                                  {"EstimativaInicio", "dateTime"},
                                  {"EstimativaFim", "dateTime"}}),
        type("StatusVeiculo2", {{"Placa", "string"}, {"Status", "string"}, {"CodigoStatus", "int"}},
             "StatusVeiculo"),
        subtype("StatusVeiculo", "StatusVeiculo2"),
        type("ItemAnomalia", {{"Codigo", "string"},
                              {"QtdeDevolvida", "decimal"},
                              {"PesoBrutoDevolvido", "decimal"},
                              {"PesoLiquidoDevolvido", "decimal"},
                              {"NFDevolucao", "string"},
                              {"SerieNFDevolucao", "string"},
                              {"CodigoMotivo", "string"},
                              {"Motivo", "string"},
                              {"IdSetor", "int"},
                              {"Setor", "string"},
                              {"IdArea", "int"},
                              {"Area", "string"}}),
        type("NotaEntregue", {{"Identificador", "string"},
                              {"IdViagem", "int"},
                              {"Placa", "string"},
                              {"NotaFiscal", "string"},
                              {"Serie", "int"},
                              {"InicioEntrega", "dateTime"},
                              {"ConclusaoEntrega", "dateTime"},
                              {"EntregaManual", "boolean"},
                              {"IdOperador", "int"},
                              {"Operador", "string"}}),
        type("Pessoa", {{"Cargo", "string"},
                        {"Celular", "string"},
                        {"Codigo", "string"},
                        {"Email", "string"},
                        {"Fone", "string"},
                        {"Nome", "string"}}),
        type("Motorista", {{"Apelido", "string"},
                           {"Nome", "string"},
                           {"Endereco", "string"},
                           {"Complemento", "string"},
                           {"Cep", "string"},
                           {"Cidade", "string"},
                           {"Estado", "string"},
                           {"RG", "string"},
                           {"CPF", "string"},
                           {"CNH", "string"},
                           {"Categoria", "string"},
                           {"TelefoneCasa", "string"},
                           {"Celular", "string"},
                           {"Email", "string"},
                           {"DataAdmissao", "dateTime"},
                           {"DataDemissao", "dateTime"},
                           {"Ativo", "boolean"},
                           {"LicencaMotoristaVencimento", "dateTime"},
                           {"DataLicenca", "dateTime"},
                           {"NomePai", "string"},
                           {"NomeMae", "string"},
                           {"TempoServico", "int"},
                           {"DataValidadeCNH", "dateTime"},
                           {"TelefoneTrabalho", "string"}}),
        type("Item", {{"Sequencia", "unsignedByte"},
                      {"Codigo", "string"},
                      {"Descricao", "string"},
                      {"Unidade", "string"},
                      {"Quantidade", "decimal"},
                      {"ValorUnitario", "decimal"},
                      {"PesoUnitario", "decimal"},
                      {"PesoTotalBruto", "decimal"},
                      {"PesoTotalLiquido", "decimal"},
                      {"PesoLiquidoUnitario", "decimal"},
                      {"CubagemUnitaria", "decimal"},
                      {"Lote", "string"},
                      {"ValidoAte", "dateTime"},
                      {"FabricadoEm", "dateTime"},
                      {"DiasValidade", "int"}}),
        type("Entrega", {{"Sequencia", "short"},
                         {"Codigo", "string"},
                         {"Referencia", "string"},
                         {"Latitude", "decimal"},
                         {"Longitude", "decimal"},
                         {"EstimativaInicio", "dateTime"},
                         {"EstimativaFim", "dateTime"},
                         {"Peso", "decimal"},
                         {"Cubagem", "decimal"},
                         {"Valor", "decimal"},
                         {"Endereco", "string"},
                         {"Bairro", "string"},
                         {"Cidade", "string"},
                         {"TipoCliente", "string"},
                         {"NotasFiscais", "ArrayOfNotaFiscal", "NotaFiscal"},
                         {"QtdCaixas", "int"},
                         {"TempoEntrega", "int"},
                         {"IniRecebManha", "string"},
                         {"FimRecebManha", "string"},
                         {"IniRecebTarde", "string"},
                         {"FimRecebTarde", "string"}}),
        type("NotaFiscal", {{"Sequencia", "short"},
                            {"Numero", "string"},
                            {"Serie", "int"},
                            {"TipoOperacao", "string"},
                            {"Referencia", "string"},
                            {"EstimativaInicio", "dateTime"},
                            {"EstimativaFim", "dateTime"},
                            {"Peso", "decimal"},
                            {"PesoLiquido", "decimal"},
                            {"Cubagem", "decimal"},
                            {"Valor", "decimal"},
                            {"Observacoes", "string"},
                            {"CodigoVendedor", "string"},
                            {"CodigoPromotor", "string"},
                            {"CodigoSupervisor", "string"},
                            {"CodigoGerente", "string"},
                            {"IdVendedor", "string"},
                            {"NomeVendedor", "string"},
                            {"FoneVendedor", "string"},
                            {"EmailVendedor", "string"},
                            {"NomeSupervisor", "string"},
                            {"FoneSupervisor", "string"},
                            {"EmailSupervisor", "string"},
                            {"IdPromotor", "string"},
                            {"NomePromotor", "string"},
                            {"FonePromotor", "string"},
                            {"EmailPromotor", "string"},
                            {"IdGerente", "string"},
                            {"NomeGerente", "string"},
                            {"FoneGerente", "string"},
                            {"EmailGerente", "string"},
                            {"Itens", "ArrayOfItem", "Item"},
                            {"DivisaoEmpresarial", "int"},
                            {"NumeroOrdem", "string"},
                            {"QtdCaixas", "int"},
                            {"OrdemEspecial", "boolean"},
                            {"NumeroPedido", "int"}}),
        type("RetornoDevolucao", {{"TipoRetorno", "int"},
                                  {"SenhaControle", "string"},
                                  {"CodigoMotivo", "string"},
                                  {"Motivo", "string"},
                                  {"NumeroViagem", "string"},
                                  {"CNPJUnidade", "string"},
                                  {"NumeroNF", "string"},
                                  {"Placa", "string"},
                                  {"IdViagem", "int"},
                                  {"ItensDevolvidos", "ArrayOfItemDevolucao", "ItemDevolucao"}}),
        type("ItemDevolucao", {{"Codigo", "string"},
                               {"QtdeDevolvida", "decimal"},
                               {"ValorDevolvido", "decimal"},
                               {"PesoBrutoDevolvido", "decimal"},
                               {"PesoLiquidoDevolvido", "decimal"},
                               {"CubagemDevolida", "decimal"},
                               {"NFDevolucao", "string"},
                               {"SerieNFDevolucao", "string"}}),
        type("Cliente", {{"Latitude", "decimal"},
                         {"Longitude", "decimal"},
                         {"Nome", "string"},
                         {"Cidade", "string"},
                         {"Codigo", "string"},
                         {"Endereco", "string"},
                         {"Email", "string"},
                         {"Telefone", "string"},
                         {"Cep", "string"},
                         {"Bairro", "string"}}),
        type("Transportadora", {{"Nome", "string"},         {"NomeFantasia", "string"}, {"CNPJ", "string"},
                                {"Endereco", "string"},     {"Complemento", "string"},  {"CEP", "string"},
                                {"Cidade", "string"},       {"Estado", "string"},       {"Fone", "string"},
                                {"Fax", "string"},          {"Celular", "string"},      {"Fone2", "string"},
                                {"Email", "string"},        {"Skype", "string"},        {"Email2", "string"},
                                {"EmailsPanico", "string"}, {"Observacoes", "string"},  {"Website", "string"},
                                {"Unidade", "boolean"},     {"Cooperativa", "boolean"}}),
        type("Produto", {{"Codigo", "string"},
                         {"Descricao", "string"},
                         {"Peso", "decimal"},
                         {"Cubagem", "decimal"},
                         {"Valor", "decimal"},
                         {"Unidade", "string"},
                         {"Status", "int"}}),
    };
    // The "2" lists are second array types of the same items under the same XML name, the
    // results of the operations that return lists.
    table.arrays = {
        array("ArrayOfEntrega", "Entrega"),
        array("ArrayOfTable1", "Table1"),
        array("ArrayOfDestinatarioProgramacao", "DestinatarioProgramacao"),
        array("ArrayOfAnomalia2", "Anomalia", "ArrayOfAnomalia"),
        array("ArrayOfAnomalia", "Anomalia"),
        array("ArrayOfItemAnomalia", "ItemAnomalia"),
        array("ArrayOfCoordenadaRoteiro", "CoordenadaRoteiro"),
        array("ArrayOfEntregaPlanejada", "EntregaPlanejada"),
        array("ArrayOfNotaEntregue2", "NotaEntregue", "ArrayOfNotaEntregue"),
        array("ArrayOfNotaEntregue", "NotaEntregue"),
        array("ArrayOfIndicadores", "Indicadores"),
        array("ArrayOfNotaFiscal", "NotaFiscal"),
        array("ArrayOfItem", "Item"),
        array("ArrayOfItemDevolucao", "ItemDevolucao"),
        array("ArrayOfRetornoDevolucao2", "RetornoDevolucao", "ArrayOfRetornoDevolucao"),
        array("ArrayOfRetornoDevolucao", "RetornoDevolucao"),
    };
}

// Every operation begins with the service's login, masked in traces. The service names its
// result wrapper as it likes: the result is the response's first child.
OperationRow operation(const char* name, std::vector<ParameterRow> parameters, const char* result)
{
    // Login and Senha are added here so that every operation has them under the same names; the
    // client's Request sets both by name whatever the operation. The lists in soapOperations must
    // not repeat them, or the parameters would appear twice.
    std::vector<ParameterRow> all = {{"Login", "string", {}, "secret"}, {"Senha", "string", {}, "secret"}};
    // The operation's own parameters follow the login in the order given. CancelarViagem is listed
    // with four and ends with six: Login, Senha, IdViagem, Identificador, Cnpj, Anomalia.
    // Autenticar is listed with none and keeps just the two.
    all.insert(all.end(), parameters.begin(), parameters.end());
    OperationRow row{QString::fromLatin1(name), std::move(all), QString::fromLatin1(result)};
    // An empty result type means the operation returns nothing, so there is no first child to read
    // and the flag stays off. GravarLog is the one row listed that way; ImportarViagem, with
    // "Retorno2", gets the flag on.
    row.resultByPosition = !row.result.isEmpty();
    return row;
}

// The SOAP calls, each with its name, its parameters after the login and the class name of its
// result. The parameter names are a contract with SiviraFullWebServiceSoap, which sets them by
// text: "Viagem" in ImportarViagem, and "IdViagem", "Identificador", "Cnpj" and "Anomalia" in
// CancelarViagem. A name changed on one side only still compiles, so both sides have to be changed
// together. Where a result class or list has a "2" form, the row names that form.
std::vector<OperationRow> soapOperations()
{
    // These constants are the parameters that more than one operation takes, so a change to one
    // reaches every operation that lists it. CNPJUnidade and IdUnidade open all five operations
    // whose names begin with "sgr".
    const ParameterRow cnpjUnidade = {"CNPJUnidade", "string"};
    // Also the first parameter of ConsultaIndicadores, which takes no CNPJUnidade.
    const ParameterRow idUnidade = {"IdUnidade", "int"};
    // The first text is the parameter's element name and the second the class row "programacao" in
    // addTypes; they happen to be spelled alike. Importing, adding and editing all send this
    // class, but editing has a result class of its own.
    const ParameterRow programacao = {"programacao", "programacao"};
    const ParameterRow cnpjEmissor = {"CNPJEmissor", "string"};
    // One of the filters of the three list queries. RetornarViagemDevolucao and RetornarAnomalias
    // take the CNPJ, both flags and the hours, while RetornarNFsEntregues takes the CNPJ, this
    // flag and the hours, so the four can't be folded into one shared list.
    const ParameterRow viagemFechadas = {"viagemFechadas", "boolean"};
    const ParameterRow viagensCanceladas = {"viagensCanceladas", "boolean"};
    const ParameterRow periodoHoras = {"periodoHoras", "int"};
    const ParameterRow placa = {"Placa", "string"};
    // ImportarViagem and ImportarViagemFaturada both take this parameter and so the same class
    // Viagem: a member added to that class changes the request of both. ImportarViagemPlanejada
    // has its own class, ViagemPlanejada.
    const ParameterRow viagem = {"Viagem", "Viagem"};
    // In slot order.
    return {
        operation("sgrImportarProgramacao", {cnpjUnidade, idUnidade, programacao},
                  "sgrAdicionarProgramacaoResult"),
        operation("sgrAdicionarProgramacao", {cnpjUnidade, idUnidade, programacao},
                  "sgrAdicionarProgramacaoResult"),
        operation("sgrCancelaProgramacao",
                  {cnpjUnidade,
                   idUnidade,
                   {"cdProgramacao", "string"},
                   {"cdMotivoCancelaProg", "string"},
                   {"dsDetalhamentoCancela", "string"},
                   {"dsEmail", "string"}},
                  "sgrCancelaProgramacaoResult2"),
        operation("sgrEditarProgramacao", {cnpjUnidade, idUnidade, programacao},
                  "sgrEditarProgramacaoResult"),
        operation("sgrRetornaReservasCliente",
                  {cnpjUnidade, idUnidade, {"dtInicial", "dateTime"}, {"dtFinal", "dateTime"}},
                  "sgrRetornaReservasClienteResult2"),
        operation("Autenticar", {}, "Retorno2"),
        operation("ImportarViagem", {viagem}, "Retorno2"),
        operation("ImportarVendedor", {{"Vendedor", "Pessoa"}}, "Retorno2"),
        operation("ImportarGerente", {{"Gerente", "Pessoa"}}, "Retorno2"),
        operation("ImportarSupervisor", {{"Supervisor", "Pessoa"}}, "Retorno2"),
        operation("ImportarPromotor", {{"Promotor", "Pessoa"}}, "Retorno2"),
        operation("ImportarMotorista", {{"Motorista", "Motorista"}}, "Retorno2"),
        operation("GravarLog", {{"Texto", "string"}, {"Arquivo", "string"}}, ""),
        operation("ImportarCliente", {{"Cliente", "Cliente"}}, "Retorno2"),
        operation("ImportarTransportadora", {{"Transportadora", "Transportadora"}}, "Retorno2"),
        operation("ImportarProduto", {{"Produto", "Produto"}}, "Retorno2"),
        operation("RetornarViagemDevolucao", {cnpjEmissor, viagemFechadas, viagensCanceladas, periodoHoras},
                  "ArrayOfRetornoDevolucao2"),
        operation(
            "CancelarViagem",
            {{"IdViagem", "int"}, {"Identificador", "string"}, {"Cnpj", "string"}, {"Anomalia", "string"}},
            "Retorno2"),
        operation("ConsultaIndicadores",
                  {idUnidade,
                   {"TipoRetorno", "string"},
                   {"CNPJTransportadora", "string"},
                   {"InicioPeriodo", "dateTime"},
                   {"FimPeriodo", "dateTime"}},
                  "ArrayOfIndicadores"),
        operation("ImportarRoteiroViagem", {{"Roteiro", "RoteiroViagem"}}, "Retorno2"),
        operation("RetornarAnomalias", {cnpjEmissor, viagemFechadas, viagensCanceladas, periodoHoras},
                  "ArrayOfAnomalia2"),
        operation("RetornarNFsEntregues", {cnpjEmissor, viagemFechadas, periodoHoras},
                  "ArrayOfNotaEntregue2"),
        operation("RetornarStatusVeiculo", {placa}, "StatusVeiculo2"),
        operation("ConsultarPlacaDisponivel", {placa}, "StatusVeiculo2"),
        operation("ImportarViagemFaturada", {viagem}, "Retorno2"),
        operation("ImportarViagemPlanejada", {{"ViagemPlanejada", "ViagemPlanejada"}}, "Retorno2"),
        operation("CancelarViagemPlanejada",
                  {{"IdViagem", "int"}, {"Identificador", "string"}, {"Anomalia", "string"}}, "Retorno2"),
    };
}

// The HTTP GET and POST forms of the service: eleven of the SOAP operations, every parameter as
// text. No client is made for them.
std::vector<OperationRow> httpOperations(const std::vector<OperationRow>& soap)
{
    // The operations named here take only texts, numbers, Booleans and date-times, which is what
    // lets every parameter be turned into text below. One that takes a class, such as
    // ImportarViagem, doesn't fit this list: its Viagem parameter would become a plain string and
    // lose its structure.
    static const char* const names[] = {"sgrCancelaProgramacao",
                                        "sgrRetornaReservasCliente",
                                        "Autenticar",
                                        "GravarLog",
                                        "RetornarViagemDevolucao",
                                        "CancelarViagem",
                                        "RetornarAnomalias",
                                        "RetornarNFsEntregues",
                                        "RetornarStatusVeiculo",
                                        "ConsultarPlacaDisponivel",
                                        "CancelarViagemPlanejada"};
    std::vector<OperationRow> rows;
    // The outer loop runs over the names, so the rows come out in the order of `names`, which at
    // present follows the SOAP order too. A name that matches no SOAP row adds nothing and raises
    // no error, so renaming an operation in soapOperations means renaming it here as well, or the
    // HTTP interfaces silently lose it.
    for (const char* name : names)
        for (const OperationRow& row : soap)
            if (row.name == QLatin1String(name)) {
                // The changes go into a copy, because `soap` also supplies the SOAP interface,
                // which must keep its typed parameters and its result read by position.
                OperationRow text = row;
                // Only the type changes; names, order and the "secret" marks on Login and Senha
                // stay as they were. For RetornarNFsEntregues, viagemFechadas goes from "boolean"
                // to "string" and periodoHoras from "int" to "string", while CNPJEmissor is a
                // string already.
                for (ParameterRow& parameter : text.parameters)
                    parameter.type = QStringLiteral("string");
                // Reading the result as the first child of a response wrapper belongs to the SOAP
                // form, so the copy drops the flag that operation() set. The name of the result
                // class stays in the row.
                text.resultByPosition = false;
                rows.push_back(std::move(text));
            }
    return rows;
}

// Puts the table together in one go, in the order its parts need: the SOAP operations, the HTTP
// ones made from them, then the interfaces that hold both, and last the types.
UnitTable build()
{
    UnitTable table;
    // CriaClienteSoapMonitoramento compares this text with the unit of the interface it finds, and
    // Create passes the same text to the registry to make an object by class name, so the two
    // spellings must stay equal.
    table.unit = QStringLiteral("WSIntegracaoRavex");
    const std::vector<OperationRow> soap = soapOperations();
    // Derived from the finished SOAP list, so a parameter added to one of the shared operations
    // reaches the HTTP forms without a second edit.
    const std::vector<OperationRow> http = httpOperations(soap);
    // The client looks up the first interface by its name, so that text must stay equal to
    // `interfaceName` there. Its fourth value is the pattern of the SOAP action: with the
    // operation's name in place of the marker, ImportarViagem gives
    // "{fleet}/sivirafull/Service.asmx/ImportarViagem", where {fleet} is still to be resolved
    // through the registry's namespaces. The two HTTP interfaces have neither an action nor the
    // "document" style and hold equal copies of the same operations.
    table.interfaces = {
        {"SiviraFullWebServiceSoap", service, "utf-8", service + QStringLiteral("/%operationName%"),
         "document", soap},
        {"SiviraFullWebServiceHttpGet", service, "utf-8", "", "", http},
        {"SiviraFullWebServiceHttpPost", service, "utf-8", "", "", http},
    };
    // The operations above already name classes such as Retorno2 before their rows exist. That
    // works because those references are text, which nothing in build looks up.
    addTypes(table);
    return table;
}

} // namespace

// The factory passes this table to the registry each time it makes a client. Callers share one
// const object that lives until the program ends, so they may keep the reference but can't change
// the table through it.
const UnitTable& WSIntegracaoRavexTable()
{
    // Built on the first call, and C++ guarantees that threads arriving together get one finished
    // table. The build reads the file-level `service` string, which is set up at program start, so
    // the first call belongs after start-up, not in the initialiser of a global in another source
    // file.
    static const UnitTable table = build();
    return table;
}

} // namespace freight
