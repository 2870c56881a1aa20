/*
 * Builds the text of an electronic invoice by running a fixed sequence of database queries and
 * appending their fields to one list of lines. A small parameter query runs first, because its
 * answers are bound into the large header query; the header row then supplies the access key, the
 * values the checks read and some arguments of the section writers. A generator keeps its query
 * objects from one note to the next, so only the bound values change within a lot. Storing the
 * text is the last step, so an exception on the way leaves the caller's note partly filled and no
 * text stored by this run.
 */
#include "edoc/NFeTX2.h"

#include "edoc/EmailTX2.h"
#include "edoc/NFeTX2Sql.h"
#include "edoc/TManagerEDoc.h"
#include "edoc/TextoTX2.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <optional>

namespace edoc {

namespace {

// Runs a one-value lookup on a query object of its own; the statement must name its key parameter
// ID. No row gives an invalid QVariant, which toString and toInt in the callers turn into an empty
// text or 0.
QVariant valorDe(const QString& sql, double idNota, const QString& coluna)
{
    db::Query q;
    q.SQL = sql;
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    q.Open();
    return q.IsEmpty() ? QVariant() : QVariant(q.FieldByName(coluna)->Value);
}

// Whether one of the note's items has one of these ICMS situations: an item of its record, or one
// of the items its text writes.
QString existeCst(const QString& situacoes)
{
    // Both %1 markers receive the same list, so the table and the view are tested for the same
    // codes. The list goes into the SQL as it stands and must arrive quoted and separated by
    // commas.
    return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM TARVO_NFE.ITEM_NOTA I WHERE I.ID_NOTA_FISCAL = "
                          "NF.ID_NOTA_FISCAL AND I.CST_ICMS IN (%1)) "
                          "OR EXISTS (SELECT 1 FROM TARVO_NFE.VW_ITEM_NFE2 I WHERE I.ID_NOTA_FISCAL = "
                          "NF.ID_NOTA_FISCAL AND I.CST_ICMS IN (%1)) THEN 1 ELSE 0 END")
        .arg(situacoes);
}

// What the header needs before it opens, in one statement: the items' ICMS situations, the
// company's transport and hash settings, its kind of person, and the key the hash covers; and
// what the items and payments read of the note: its company, kind and model.
const QString& sqlParametrosNFe()
{
    // The settings and the model come in by LEFT JOIN, so a note whose company has no settings row
    // still returns its row, with the NVL defaults. The key comes out null when VISUALIZAR holds a
    // value other than 1, and then no hash is computed.
    static const QString sql =
        QStringLiteral(R"(SELECT %1 AS EXISTE_CST900, %2 AS EXISTE_CST51, %3 AS EXISTE_CST_MONOFASICA,
       NVL(PV.NAO_ENVIAR_TRANSP_OP_INTERMUN, 0) AS NAO_ENVIA_TRANSP, PV.TIPO_PESSOA,
       NVL(P.ENVIA_HASH_RESP_TECNICO, 0) AS ENVIA_HASH,
       CASE WHEN NVL(NF.VISUALIZAR, 1) = 1 THEN TRIM(NF.CHAVE_ACESSO) END AS CHAVE_ACESSO,
       NVL(NF.CODIGO_EMPRESA, 0) AS EMPRESA, NVL(NF.TIPO_DOCUMENTO, 0) AS TIPO_DOCUMENTO,
       NVL(M.CODIGO, '55') AS MODELO
  FROM TARVO_NFE.NOTA_FISCAL NF
  LEFT JOIN TARVO_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NF.CODIGO_EMPRESA
  LEFT JOIN TARVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = NF.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD
 WHERE NF.ID_NOTA_FISCAL = :ID)")
            .arg(existeCst(QStringLiteral("'900'")), existeCst(QStringLiteral("'051', '151', '251'")),
                 existeCst(QStringLiteral("'002', '015', '053'")));
    return sql;
}

} // namespace

void defineParametro(db::Query& q, const QString& nome, const QVariant& valor)
{
    // A name the statement does not contain is skipped, so the caller can offer its whole set of
    // parameters.
    if (db::Param* p = q.FindParam(nome))
        p->Value = valor;
}

QString modeloDocumentoCupom(const QString& conexao, double idCupom)
{
    db::Query q;
    q.DatabaseName = conexao;
    // The inner join gives no row for a coupon without a model, and the result is then empty;
    // there is no fallback to 55 here, unlike in modeloDocumentoNota.
    q.SQL = QStringLiteral("SELECT M.CODIGO FROM TARVO_PDV.CUPOM C JOIN TARVO_PDV.MODELO_DOCUMENTO_EFD M "
                           "ON M.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD WHERE C.ID_CUPOM = :ID");
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idCupom;
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("CODIGO"))->AsString();
}

QString cnpjIntermediador(double idNota)
{
    // A note without a category and a category without a CNPJ both end as an empty text, so the
    // caller cannot tell the two apart.
    return valorDe(QStringLiteral(
                       "SELECT C.CNPJ_INTERMEDIADOR FROM TARVO_NFE.NOTA_FISCAL NF "
                       "JOIN TARVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = NF.CATEGORIA "
                       "WHERE NF.ID_NOTA_FISCAL = :ID"),
                   idNota, QStringLiteral("CNPJ_INTERMEDIADOR"))
        .toString();
}

QString perfilIntermediador(double idNota)
{
    return valorDe(QStringLiteral(
                       "SELECT C.IDENTIFICACAO_PERFIL FROM TARVO_NFE.NOTA_FISCAL NF "
                       "JOIN TARVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = NF.CATEGORIA "
                       "WHERE NF.ID_NOTA_FISCAL = :ID"),
                   idNota, QStringLiteral("IDENTIFICACAO_PERFIL"))
        .toString();
}

int retornaTipoDocumentoNota(double idNota)
{
    // The result 0 stands for an entry note, but also for a null type and for a note that does not
    // exist.
    return valorDe(QStringLiteral("SELECT TIPO_DOCUMENTO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
                   idNota, QStringLiteral("TIPO_DOCUMENTO"))
        .toInt();
}

int retornaEmpresaNota(double idNota)
{
    return valorDe(QStringLiteral("SELECT CODIGO_EMPRESA FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
                   idNota, QStringLiteral("CODIGO_EMPRESA"))
        .toInt();
}

QString modeloDocumentoNota(double idNota)
{
    const QString codigo = valorDe(QStringLiteral("SELECT M.CODIGO FROM TARVO_NFE.NOTA_FISCAL NF "
                                                  "JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD M "
                                                  "ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD "
                                                  "WHERE NF.ID_NOTA_FISCAL = :ID"),
                                   idNota, QStringLiteral("CODIGO"))
                               .toString();
    // The same default is written as NVL(M.CODIGO, '55') in the parameter statement and in the
    // header; a change here has to be made there too.
    return codigo.isEmpty() ? QStringLiteral("55") : codigo;
}

void validarSeriePessoaFisica(int serie, bool pessoaFisica)
{
    // Both limits belong to the range: for an individual, 920 and 969 pass while 919 and 970
    // raise. Other issuers may use any series.
    if (pessoaFisica && (serie < 920 || serie > 969))
        throw platform::Exception(
            QString::fromUtf8("Atenção! Série %1 não permitida para emitente Pessoa Física. Para "
                              "este tipo de emitente utilize série entre 920 e 969")
                .arg(serie));
}

void validarCategoriaEntrada(int tipoDocumento, double idNota, const LogNFe& log)
{
    if (tipoDocumento != 0)
        return;
    // An empty std::function throws when called, so the log is tested before each use.
    if (log)
        log(QStringLiteral("Validando Categoria da Nota de Entrada"), Qt::black);
    db::Query q;
    // Finding a row is the failure: it is a category that does not update stock on entry and has
    // no movement type for the cancellation. A note whose TIPO_NOTA is not 'NE', or one with no
    // linked entry invoice, returns nothing and passes.
    q.SQL = QStringLiteral(R"(SELECT C.SEQUENCIAL_CATEGORIA_ENTRADA, C.DESCRICAO
  FROM TARVO_NFE.NOTA_FISCAL NF
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = NF.SEQUENCIAL_NOTA
  JOIN TARVO_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA
 WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NE'
   AND C.ATUALIZA_ESTOQUE_ENTRADA = 'N' AND C.TIPO_MOVIMENTACAO_CANCELAMENTO IS NULL)");
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    q.Open();
    if (!q.IsEmpty())
        throw platform::Exception(
            QString::fromUtf8(
                "Atenção! Operação não permitida! É necessário parametrizar o Tipo de Movimentação de "
                "Estorno(Saída) na Categoria da Nota!\rCategoria de Entrada: ") +
            q.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))->AsString() + QLatin1Char('-') +
            q.FieldByName(QStringLiteral("DESCRICAO"))->AsString());
    if (log)
        log(QStringLiteral("Categoria da Nota de Entrada Validada!!"), Qt::black);
}

// Defined here so that the header needs no query types. The constructor gives the parameter and
// header queries their statements once; each note then only closes, binds and opens them.
struct GeradorTX2NFe::Consultas
{
    Consultas()
    {
        parametros.SQL = sqlParametrosNFe();
        cabecalho.SQL = sqlTagsNFe();
    }
    db::Query parametros;
    db::Query cabecalho;
    ConsultasSecoesNFe secoes;
    ConsultasItensNFe itens;
    ConsultasPagamentosNFe pagamentos;
    ConsultasEmailNFe emails;
    // The server's environment, asked once for all the notes of a lot.
    std::optional<QString> ambiente;
};

GeradorTX2NFe::GeradorTX2NFe() : m_consultas(std::make_unique<Consultas>()) {}

// Defaulted here rather than in the class, because unique_ptr needs the complete Consultas to
// delete it.
GeradorTX2NFe::~GeradorTX2NFe() = default;

namespace {

// The header's parameters and the company's kind of person (the series check reads it).
ParametrosCabecalhoNFe parametrosCabecalhoNFe(db::Query& q, double idNota, const OpcoesTX2NFe& opcoes,
                                              QString& tipoPessoa, NotaPagamentos& nota)
{
    nota.idNota = idNota;
    // The query may still be open from the previous note of the lot, so it is closed before the
    // new key is bound.
    q.Close();
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    q.Open();
    ParametrosCabecalhoNFe p;
    p.impressoraEdoc = opcoes.impressoraEdoc;
    p.ambiente = letraAmbiente(opcoes.rotuloAmbiente);
    // Without the note there are no flags, person type or hash to read. The header query finds no
    // row either, and gerar then stops on the missing access key.
    if (q.IsEmpty())
        return p;
    p.existeCST900 = q.FieldByName(QStringLiteral("EXISTE_CST900"))->AsInteger();
    p.existeCST51 = q.FieldByName(QStringLiteral("EXISTE_CST51"))->AsInteger();
    p.existeCSTMonofasica = q.FieldByName(QStringLiteral("EXISTE_CST_MONOFASICA"))->AsInteger();
    p.naoEnviaTransp = q.FieldByName(QStringLiteral("NAO_ENVIA_TRANSP"))->AsInteger();
    tipoPessoa = q.FieldByName(QStringLiteral("TIPO_PESSOA"))->AsString();
    nota.empresa = q.FieldByName(QStringLiteral("EMPRESA"))->AsInteger();
    nota.tipoDocumento = q.FieldByName(QStringLiteral("TIPO_DOCUMENTO"))->AsInteger();
    nota.modelo = q.FieldByName(QStringLiteral("MODELO"))->AsString();
    const QString chave = q.FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString();
    // A note without key fails on the key message once the header is read.
    p.hashCSRT = chave.isEmpty()
                     ? QVariant()
                     : hashCSRT(q.FieldByName(QStringLiteral("ENVIA_HASH"))->AsInteger() == 1, chave);
    return p;
}

} // namespace

void GeradorTX2NFe::gerar(TNFe& nota, const OpcoesTX2NFe& opcoes)
{
    const double idNota = nota.id_nota.toDouble();
    // Assigning a new list drops text left from an earlier build and makes INCLUIR its first line.
    nota.NFe = QStringList{QStringLiteral("INCLUIR")};

    QString tipoPessoa;
    NotaPagamentos dados;
    const ParametrosCabecalhoNFe p =
        parametrosCabecalhoNFe(m_consultas->parametros, idNota, opcoes, tipoPessoa, dados);
    db::Query& q = m_consultas->cabecalho;
    q.Close();
    defineParametro(q, QStringLiteral("id_nota"), idNota);
    defineParametro(q, QStringLiteral("existeCST900"), p.existeCST900);
    defineParametro(q, QStringLiteral("existeCST51"), p.existeCST51);
    defineParametro(q, QStringLiteral("existeCSTMonofasica"), p.existeCSTMonofasica);
    // A single space stands for no printer. The header compares the parameter with ' ' and yields
    // null for it, so the server's default stays in use.
    defineParametro(q, QStringLiteral("impressora_edoc"),
                    p.impressoraEdoc.isEmpty() ? QStringLiteral(" ") : p.impressoraEdoc);
    defineParametro(q, QStringLiteral("NAO_ENVIA_TRANSP"), p.naoEnviaTransp);
    defineParametro(q, QStringLiteral("AMBIENTE"), p.ambiente);
    defineParametro(q, QStringLiteral("hashCSRT"), p.hashCSRT);
    q.Open();
    const QString id = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("ID_A03"))->AsString();
    // ID_A03 is 'NFe' followed by the key, so the cut skips three characters and takes 44. A note
    // without key yields just 'NFe', which leaves an empty text, as does a header without a row;
    // both raise below.
    nota.chave_acesso = id.mid(3, 44).trimmed();
    if (nota.chave_acesso.isEmpty())
        throw platform::Exception(
            QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));

    // The checks read the header row, so they come after the key test, which has already ruled out
    // an empty result.
    validarCategoriaEntrada(q.FieldByName(QStringLiteral("tpNF_B11"))->AsInteger(), idNota, opcoes.log);
    validarSeriePessoaFisica(q.FieldByName(QStringLiteral("serie_B07"))->AsInteger(),
                             tipoPessoa == QLatin1String("F"));

    // The header query stays open after its fields are added, since versao_A02 and tpAmb_B24 are
    // still read from it for the sections below.
    adicionarCamposTX2(nota.NFe, q);
    ConsultasSecoesNFe& s = m_consultas->secoes;
    escreverReferencias(nota.NFe, s, idNota,
                        q.FieldByName(QStringLiteral("versao_A02"))->AsString().startsWith(QLatin1Char('3')));
    escreverCobranca(nota.NFe, s, idNota, q.FieldByName(QStringLiteral("tpAmb_B24"))->AsInteger());
    escreverPrimeiraLinha(nota.NFe, s.exportacao, idNota);
    escreverPrimeiraLinha(nota.NFe, s.obsCont, idNota);
    escreverAutXML(nota.NFe, s, idNota);

    escreverItens(nota.NFe, m_consultas->itens, idNota, dados.modelo, dados.empresa);
    // The optional tells an environment not yet asked for from an empty answer. The first note
    // decides it for the life of the generator, so one generator must serve a single environment.
    if (!m_consultas->ambiente)
        m_consultas->ambiente = ambientePagamentosNFe(opcoes);
    escreverPagamentos(nota.NFe, m_consultas->pagamentos, dados, *m_consultas->ambiente, opcoes.log);
    escreverEmailsNFe(nota.NFe, m_consultas->emails, idNota);

    nota.NFe << QStringLiteral("SALVAR");
    gravarTX2NFe(idNota, nota.NFe);
}

void gerarTX2NFe(TNFe& nota, const OpcoesTX2NFe& opcoes)
{
    // The temporary generator sets up its queries for this one note and discards them; for several
    // notes, keep one GeradorTX2NFe instead.
    GeradorTX2NFe().gerar(nota, opcoes);
}

} // namespace edoc
