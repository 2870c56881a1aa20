#pragma once
// The TX2 text of one NF-e of TARVO_NFE.NOTA_FISCAL: the header and its header-level sections,
// the items with their parts, the payments and the recipients' e-mail lines, the checks that stop
// the build, and the stored copy of the text.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class TManagerEDoc;

namespace edoc {

// One NF-e carried through the build of its text and back to the caller: the note, its TX2
// text, key, emission mode and situation. In a namespace: the purchase-order client has a
// record of the same name.
struct TNFe
{
    QVariant id_nota;
    QStringList NFe;
    QString chave_acesso;
    QString descricaoFormaEmissao;
    QString situacao;
    QString descricao_situacao;
};

// A line of the progress log in its colour: black progress, green success, red failures.
using LogNFe = std::function<void(const QString&, const QColor&)>;

// What the build needs from the window beyond the note: the chosen printer (empty for the
// server's default), the environment label, the document server (asked for its environment when
// the label is empty; none: production) and the progress log.
struct OpcoesTX2NFe
{
    QString impressoraEdoc;
    QString rotuloAmbiente;
    TManagerEDoc* manager = nullptr;
    LogNFe log;
};

// The parameters of the header query, set from the note's items and the company's settings.
struct ParametrosCabecalhoNFe
{
    int existeCST900 = 0;
    int existeCST51 = 0;
    int existeCSTMonofasica = 0;
    QString impressoraEdoc;
    int naoEnviaTransp = 0;
    QString ambiente;
    QVariant hashCSRT;
};

// The statement of the header (one row; 128 fields then id_nota) over the note's view row.
const QString& sqlTagsNFe();

// Builds the text of the notes of a lot: each statement is compiled once, and opens once per
// note.
class GeradorTX2NFe
{
public:
    GeradorTX2NFe();
    ~GeradorTX2NFe();
    GeradorTX2NFe(const GeradorTX2NFe&) = delete;
    GeradorTX2NFe& operator=(const GeradorTX2NFe&) = delete;

    // Builds the note's text (from "INCLUIR" to "SALVAR") into nota.NFe, sets its access key and
    // stores the text. Raises platform::Exception on every check; a payment code the authority
    // does not take yet puts the note back in typing and raises platform::Abort, the text unstored.
    void gerar(TNFe& nota, const OpcoesTX2NFe& opcoes);

private:
    struct Consultas;
    std::unique_ptr<Consultas> m_consultas;
};

// The text of one note, by a generator of its own.
void gerarTX2NFe(TNFe& nota, const OpcoesTX2NFe& opcoes);

// Section writers of the header level, in the order the build calls them.
void gerarReferenciasTX2NFe(QStringList& texto, double idNota, bool leiauteAntigo);
void gerarCobrancaTX2NFe(QStringList& texto, double idNota, int ambiente);
void gerarExportacaoTX2NFe(QStringList& texto, double idNota);
void gerarObsContTX2NFe(QStringList& texto, double idNota);
void gerarAutXMLTX2NFe(QStringList& texto, double idNota);
// The items, each from "INCLUIRITEM" to "SALVARITEM" with its import declaration, export, indirect
// export and fuel-origin parts.
void gerarItensTX2NFe(QStringList& texto, double idNota);
// The payment parts (YA, and YB for a sale through an intermediary); `ambiente` is the environment
// text (the label, or the server's). Takes the header's intermediary line out where the
// technical note is not in force.
void gerarPagamentosTX2NFe(QStringList& texto, double idNota, const QString& ambiente, const LogNFe& log);

// The environment the payment parts are read for: the label, else the document server's NF-e
// environment as its NFC-e status gives it, else "P". A failed status query is logged in red.
QString ambientePagamentosNFe(const OpcoesTX2NFe& opcoes);

// Checks.
void validarCategoriaEntrada(int tipoDocumento, double idNota, const LogNFe& log);
void validarSeriePessoaFisica(int serie, bool pessoaFisica);

// The note's model code, "55" when it has none.
QString modeloDocumentoNota(double idNota);
// The model code of a point-of-sale coupon, asked on the given connection (the point of
// sale's); empty when the coupon or its model is unknown.
QString modeloDocumentoCupom(const QString& conexao, double idCupom);
// The intermediary of the note's sales category: its CNPJ and the buyer's profile there.
QString cnpjIntermediador(double idNota);
QString perfilIntermediador(double idNota);
// The note's TIPO_DOCUMENTO (0 entry, 1 outgoing) and company; 0 for an unknown note.
int retornaTipoDocumentoNota(double idNota);
int retornaEmpresaNota(double idNota);

} // namespace edoc
