/*
 * Maps dataset columns to the field names and types of a billing service and writes query rows as
 * JSON by that map. CriaListasCamposPlugBoleto fills five global lists and has to run before they
 * are used; LiberaListasCamposPlugBoleto empties them again. ObjetoRegistro walks a list in order
 * and lets EscreveCampoRegistro turn each entry into one key, with a default by type when the
 * column is absent. EscreveCampoImpressao does the same for a single entry, with its own rules for
 * some types.
 */
#include "bank_slips/TDeDadosParaJSON.h"

#include "framework/Json.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QLocale>

// Shared by the whole program and null until CriaListasCamposPlugBoleto runs, and again after the
// release. Check or create them before dereferencing.
std::unique_ptr<TListaCamposJSON> ListaCamposBoleto;
std::unique_ptr<TListaCamposJSON> ListaCamposImpressao;
std::unique_ptr<TListaCamposJSON> ListaCamposCedente;
std::unique_ptr<TListaCamposJSON> ListaCamposConta;
std::unique_ptr<TListaCamposJSON> ListaCamposConvenio;

TDeDadosParaJSON::TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI), FTipoDoCampoJSON(ATipoDoCampoJSon)
{
}

void TListaCamposJSON::Add(const QString& chave, std::unique_ptr<TDeDadosParaJSON> campo)
{
    // Takes ownership of the descriptor and appends it. Insertion order is kept and duplicate keys
    // are accepted, so a repeated key adds a second item instead of replacing the first.
    m_itens.push_back(Item{chave, std::move(campo)});
}

// Linear search that ignores case and returns the first match, or -1 when there is none. In the
// slip list, for example, "valor" finds VALOR at index 22.
int TListaCamposJSON::IndexOf(const QString& chave) const
{
    for (size_t i = 0; i < m_itens.size(); ++i)
        if (m_itens[i].chave.compare(chave, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TListaCamposJSON::Clear()
{
    m_itens.clear();
}

namespace {

using enum TJSONTipoCampo;

struct Entrada
{
    const char* coluna;
    const char* chaveApi;
    // Text is the default, so the tables name a type only where it differs, as for VALOR with
    // tpMoney.
    TJSONTipoCampo tipo = tpString;
};

// Entries with a column are keyed by it; the others by `chaveItem` (their service field).
void Preenche(TListaCamposJSON& lista, std::initializer_list<Entrada> entradas)
{
    for (const Entrada& e : entradas) {
        const QString coluna = QString::fromUtf8(e.coluna);
        lista.Add(coluna, std::make_unique<TDeDadosParaJSON>(coluna, QString::fromUtf8(e.chaveApi), e.tipo));
    }
}

// Here the item's key carries the service's field name, because the descriptor receives only the
// type. Code that reads these lists must take the name from chave and not from NomeColunaAPI().
void PreencheServico(TListaCamposJSON& lista, std::initializer_list<std::pair<const char*, TJSONTipoCampo>> itens)
{
    for (const auto& [chave, tipo] : itens)
        lista.Add(QString::fromUtf8(chave), std::make_unique<TDeDadosParaJSON>(QString(), QString(), tipo));
}

// Accepts a list that is already null, so releasing twice does no harm. The descriptors are
// destroyed by Clear and the list itself by reset.
void Libera(std::unique_ptr<TListaCamposJSON>& lista)
{
    if (lista)
        lista->Clear();
    lista.reset();
}

} // namespace

void CriaListasCamposPlugBoleto()
{
    // Only the first list is tested and it stands for all five, since they are created and
    // released together. A new list has to be added to both functions to keep that true.
    if (ListaCamposBoleto)
        return;
    ListaCamposBoleto = std::make_unique<TListaCamposJSON>();
    // Dataset column on the left, service field on the right. Where both names are equal, as in
    // TituloDocEspecie, the query must return a column under that name or the default is sent. The
    // dates here have the text type, so their format is whatever AsString gives and not the
    // dd-MM-yyyy of tpDate.
    Preenche(*ListaCamposBoleto, {
                                     {"LOCAL_PAGAMENTO", "TituloLocalPagamento"},
                                     {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero"},
                                     {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV"},
                                     {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero"},
                                     {"CODIGO_BANCO", "CedenteContaCodigoBanco"},
                                     {"CNPJ_CLIENTE", "SacadoCPFCNPJ"},
                                     {"EMAIL_FINANCEIRO", "SacadoEmail"},
                                     {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero"},
                                     {"BAIRRO", "SacadoEnderecoBairro"},
                                     {"CEP", "SacadoEnderecoCep"},
                                     {"CIDADE", "SacadoEnderecoCidade"},
                                     {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento"},
                                     {"ENDERECO", "SacadoEnderecoLogradouro"},
                                     {"SacadoEnderecoPais", "SacadoEnderecoPais"},
                                     {"UF", "SacadoEnderecoUf"},
                                     {"NOME_CLIENTE", "SacadoNome"},
                                     {"SacadoTelefone", "SacadoTelefone"},
                                     {"SacadoCelular", "SacadoCelular"},
                                     {"DATA_EMISSAO", "TituloDataEmissao"},
                                     {"DATA_VENCIMENTO", "TituloDataVencimento"},
                                     {"NUMERO_TITULO_BANCO", "TituloNossoNumero"},
                                     {"NUMERO_TITULO", "TituloNumeroDocumento"},
                                     {"VALOR", "TituloValor", tpMoney},
                                     {"ACEITE_COBRANCA", "TituloAceite"},
                                     {"TituloDocEspecie", "TituloDocEspecie"},
                                     {"", "TituloCodDesconto"},
                                     {"DATA_DESCONTO", "TituloDataDesconto"},
                                     {"DESCONTO", "TituloValorDescontoTaxa"},
                                     {"", "TituloCodDesconto2"},
                                     {"", "TituloDataDesconto2"},
                                     {"", "TituloValorDescontoTaxa2"},
                                     {"", "TituloCodigoJuros"},
                                     {"", "TituloDataJuros"},
                                     {"", "TituloValorJuros"},
                                     {"TituloCodigoMulta", "TituloCodigoMulta"},
                                     {"TituloDataMulta", "TituloDataMulta"},
                                     {"MULTA", "TituloValorMultaTaxa"},
                                     {"TituloCodProtesto", "TituloCodProtesto"},
                                     {"DIAS_PROTESTO", "TituloPrazoProtesto"},
                                     {"", "TituloCodBaixaDevolucao"},
                                     {"", "TituloPrazoBaixa"},
                                     {"", "TituloSacadorAvalista"},
                                     {"", "TituloSacadorAvalistaEndereco"},
                                     {"", "TituloSacadorAvalistaCidade"},
                                     {"", "TituloSacadorAvalistaCEP"},
                                     {"", "TituloSacadorAvalistaUF"},
                                     {"", "TituloInscricaoSacadorAvalista"},
                                     {"", "TituloEmissaoBoleto"},
                                     {"", "TituloCategoria"},
                                     {"", "TituloPostagemBoleto"},
                                     {"", "TituloCodEmissaoBloqueto"},
                                     {"", "TituloOutrosAcrescimos"},
                                     {"", "TituloInformacoesAdicionais"},
                                     {"", "TituloInstrucoes"},
                                     {"", "TituloParcela"},
                                     {"", "TituloVariacaoCarteira"},
                                     {"", "TituloCodigoReferencia"},
                                     {"", "TituloTipoCobranca"},
                                 });
    ListaCamposImpressao = std::make_unique<TListaCamposJSON>();
    // The print type is the one entry of this list and goes out as an integer, 0 when the query
    // lacks the column.
    Preenche(*ListaCamposImpressao, {{"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger}});
    ListaCamposCedente = std::make_unique<TListaCamposJSON>();
    PreencheServico(*ListaCamposCedente,
                    {{"CedenteRazaoSocial", tpString},
                     {"CedenteNomeFantasia", tpString},
                     {"CedenteCPFCNPJ", tpString},
                     {"CedenteEnderecoLogradouro", tpString},
                     {"CedenteEnderecoNumero", tpString},
                     {"CedenteEnderecoComplemento", tpString},
                     {"CedenteEnderecoBairro", tpString},
                     {"CedenteEnderecoCEP", tpString},
                     {"CedenteEnderecoCidadeIBGE", tpString},
                     {"CedenteTelefone", tpString},
                     {"CedenteEmail", tpString}});
    ListaCamposConta = std::make_unique<TListaCamposJSON>();
    PreencheServico(*ListaCamposConta,
                    {{"ContaCodigoBanco", tpString},
                     {"ContaAgencia", tpString},
                     {"ContaAgenciaDV", tpString},
                     {"ContaNumero", tpString},
                     {"ContaNumeroDV", tpString},
                     {"ContaTipo", tpString},
                     {"ContaCodigoBeneficiario", tpString},
                     {"ContaCodigoEmpresa", tpString},
                     {"ContaValidacaoAtiva", tpBoolean},
                     {"ContaImpressaoAtualizada", tpBoolean}});
    ListaCamposConvenio = std::make_unique<TListaCamposJSON>();
    PreencheServico(*ListaCamposConvenio,
                    {{"ConvenioNumero", tpString},
                     {"ConvenioDescricao", tpString},
                     {"ConvenioCarteira", tpString},
                     {"ConvenioEspecie", tpString},
                     {"ConvenioPadraoCNAB", tpString},
                     {"ConvenioReiniciarDiariamente", tpBoolean},
                     {"ConvenioNumeroRemessa", tpString},
                     {"ConvenioUtilizaVan", tpBoolean},
                     {"Conta", tpInteger},
                     {"ConvenioDensidaDeRemessa", tpInteger},
                     {"ConvenioApiId", tpString},
                     {"ConvenioApiKey", tpString},
                     {"ConvenioApiSecret", tpString},
                     {"ConvenioEstacao", tpString},
                     {"ConvenioNossoNumeroBanco", tpBoolean}});
}

// Destroys the descriptors too, so no pointer taken from a list may be kept past this call. Since
// ListaCamposBoleto becomes null, a later CriaListasCamposPlugBoleto builds everything anew.
void LiberaListasCamposPlugBoleto()
{
    Libera(ListaCamposBoleto);
    Libera(ListaCamposImpressao);
    Libera(ListaCamposCedente);
    Libera(ListaCamposConta);
    Libera(ListaCamposConvenio);
}

namespace {

// Null stands both for an entry without a column and for a column the query does not have; the
// writers treat the two alike and send a default.
db::Field* Coluna(const db::Query& dados, const QString& nome)
{
    return nome.isEmpty() ? nullptr : dados.FindField(nome);
}

// Tests the field's type in the dataset, not the type declared in the list. The writers need both,
// because one declared type may meet a real or an integer column.
bool EhNumeroReal(const db::Field& f)
{
    return f.DataType() == db::FieldType::Float;
}

bool EhInteiro(const db::Field& f)
{
    return f.DataType() == db::FieldType::Integer;
}

QString Data(const db::Field& f)
{
    // Uppercase MM is the month; in Qt formats lowercase mm would give the minutes.
    return f.AsDateTime().toString(QStringLiteral("dd-MM-yyyy"));
}

} // namespace

// Adds one entry of the record to objeto, using the current row of dados. When the column exists,
// the entry is looked up again in lista by the field's own name, and the first match supplies both
// key and type. Two entries on the same column would therefore both be written with the first
// one's key and type. If the lookup finds nothing, campo itself is used.
void EscreveCampoRegistro(json::Object& objeto, const TListaCamposJSON& lista, const TDeDadosParaJSON& campo,
                          const db::Query& dados)
{
    db::Field* f = Coluna(dados, campo.NomeColunaDataSet());
    const TDeDadosParaJSON* entrada = &campo;
    if (f) {
        const int i = lista.IndexOf(f->FieldName());
        if (i >= 0)
            entrada = lista.at(i).campo.get();
    }
    const QString& chave = entrada->NomeColunaAPI();
    if (!f) {
        // Without a column the key is still written, so the service receives the field with a
        // neutral value: empty text, 0, false or null according to the declared type.
        switch (entrada->TipoDoCampoJSON()) {
        case tpString:
            objeto.add(chave, QString());
            break;
        case tpNumeric:
        case tpInteger:
        case tpMoney:
            objeto.add(chave, 0);
            break;
        case tpBoolean:
            objeto.add(chave, false);
            break;
        case tpDate:
        case tpDateTime:
            objeto.add(chave, nullptr);
            break;
        }
        return;
    }
    switch (entrada->TipoDoCampoJSON()) {
    case tpString:
        // Replaces the capital A with acute accent by a plain A, so "ÁREA" goes out as "AREA".
        // Other accented letters, the lowercase one included, stay as they are.
        objeto.add(chave, f->AsString().replace(QChar(0x00C1), QLatin1Char('A')));
        break;
    // A real column is sent as text and an integer column as a number. For a column of another
    // type no key is added.
    case tpNumeric:
        if (EhNumeroReal(*f))
            objeto.add(chave, f->AsString());
        else if (EhInteiro(*f))
            objeto.add(chave, f->AsLargeInt());
        break;
    case tpInteger:
        objeto.add(chave, f->AsLargeInt());
        break;
    case tpBoolean:
        objeto.add(chave, f->AsBoolean());
        break;
    case tpDate:
        // Blank text means there is no date, and null is sent rather than the result of formatting
        // an empty value.
        if (f->AsString().trimmed().isEmpty())
            objeto.add(chave, nullptr);
        else
            objeto.add(chave, Data(*f));
        break;
    // The quoted T is a literal separator. Milliseconds follow a dot here but a colon in
    // EscreveCampoImpressao, so the two formats are not interchangeable.
    case tpDateTime:
        if (f->AsString().trimmed().isEmpty())
            objeto.add(chave, nullptr);
        else
            objeto.add(chave, f->AsDateTime().toString(QStringLiteral("dd-MM-yyyy'T'hh:mm:ss.zzz")));
        break;
    // Amounts go out as text in Brazilian format with two decimals, whatever the machine's locale:
    // 1234.5 becomes "1.234,50". For a column that is neither real nor integer no key is added.
    case tpMoney:
        // The embedded engine hands whole amounts back as integers; they are money all the same.
        if (EhNumeroReal(*f) || EhInteiro(*f))
            objeto.add(chave, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(f->AsFloat(), 'f', 2));
        break;
    }
}

// Writes one print option from the given entry alone, with no second lookup in a list. It differs
// from EscreveCampoRegistro in that text is sent unchanged, a real number stays a number, and
// tpMoney adds no key whether or not the column exists.
void EscreveCampoImpressao(json::Object& objeto, const TDeDadosParaJSON& campo, const db::Query& dados)
{
    db::Field* f = Coluna(dados, campo.NomeColunaDataSet());
    const QString& chave = campo.NomeColunaAPI();
    const TJSONTipoCampo tipo = campo.TipoDoCampoJSON();
    if (!f) {
        switch (tipo) {
        case tpString:
            objeto.add(chave, QString());
            break;
        case tpNumeric:
        case tpInteger:
            objeto.add(chave, 0);
            break;
        case tpBoolean:
            objeto.add(chave, false);
            break;
        case tpDate:
        case tpDateTime:
            objeto.add(chave, nullptr);
            break;
        case tpMoney:
            break;
        }
        return;
    }
    switch (tipo) {
    case tpString:
        objeto.add(chave, f->AsString());
        break;
    case tpNumeric:
        // Written as a JSON number, where the record writer sends the same kind of column as text.
        if (EhNumeroReal(*f))
            objeto.add(chave, f->AsFloat());
        else if (EhInteiro(*f))
            objeto.add(chave, f->AsLargeInt());
        break;
    case tpInteger:
        objeto.add(chave, f->AsLargeInt());
        break;
    case tpBoolean:
        objeto.add(chave, f->AsBoolean());
        break;
    case tpDate:
        if (f->AsString().trimmed().isEmpty())
            objeto.add(chave, nullptr);
        else
            objeto.add(chave, Data(*f));
        break;
    case tpDateTime:
        if (f->AsString().trimmed().isEmpty())
            objeto.add(chave, nullptr);
        else
            objeto.add(chave, f->AsDateTime().toString(QStringLiteral("dd-MM-yyyy'T'hh:mm:ss:zzz")));
        break;
    case tpMoney:
        break;
    }
}

// Builds the object in list order from the row the query stands on; it does not move the query, so
// the caller positions it first. The whole list is passed along because the writer searches it by
// field name. An empty list gives an empty object.
json::Object ObjetoRegistro(const TListaCamposJSON& lista, const db::Query& dados)
{
    json::Object objeto;
    for (int i = 0; i < lista.Count(); ++i)
        EscreveCampoRegistro(objeto, lista, *lista.at(i).campo, dados);
    return objeto;
}
