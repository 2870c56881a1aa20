/*
 * Runs one check per slip, started by ProcessaChaveHomologacao. It empties the shared record
 * HomologacaoBoleto, loads into it the row of the slip's account and species, and builds a text
 * key from the slip's settings. If the row is not yet approved, the key is enciphered and stored
 * with a history entry; otherwise the stored key is deciphered and compared with the new one, and
 * differing fields go to a table under this process's session id. The storing and comparing
 * functions take account, species and title from the shared record, so they work only after it has
 * been loaded.
 */
#include "bank_slips/HomologacaoBoleto.h"

#include "framework/Criptografia.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QUuid>

// Shared state of a run, not a cache. GravaChaveHomologacao, InsereDivergenciaHomologacao and
// ComparaChaveHomologacao read it instead of taking parameters, so it must stay filled until they
// return.
THomologacaoBoleto HomologacaoBoleto;

namespace {

// Names the field list and order that MontaChaveHomologacao produces. Stored keys are compared by
// position, so a change to that list makes keys already stored under "1" differ in count or
// meaning.
const QString kVersaoAtual = QStringLiteral("1");

void Parametro(db::Query& q, const char* nome, const QVariant& valor)
{
    q.ParamByName(QLatin1String(nome))->Value = valor;
}

QString Texto(const db::Query& q, const char* coluna)
{
    return q.FieldByName(QLatin1String(coluna))->AsString();
}

// Clears the working record when the run ends, also by an error.
struct LimpaAoSair
{
    ~LimpaAoSair() { LimpaHomologacao(); }
};

} // namespace

// The function-local static is built on the first call and then reused, so the delete, the inserts
// and the count in one process all bind the same SESSAO value.
const QString& SessaoHomologacao()
{
    static const QString sessao = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return sessao;
}

// The position in this list is what ties a label to a key field: entry i names field i of the
// split key. "Conta Correspondente" stands twice on purpose of position: the 45th entry is
// SEQ_CONTA_CORRESPONDENTE, the 51st is the fifth value of the agency text. Insert or move a label
// together with the matching value in MontaChaveHomologacao, or differences are recorded under the
// wrong name.
const QStringList& CamposChaveHomologacao()
{
    static const QStringList campos{
        QStringLiteral("Número Documento"),
        QStringLiteral("Impressão Vencimento"),
        QStringLiteral("Complemento Cedente"),
        QStringLiteral("Valor Mínimo Boleto"),
        QStringLiteral("Não Imprimir/Enviar Boleto no Faturamento"),
        QStringLiteral("Taxa Adicional"),
        QStringLiteral("Mora Diária"),
        QStringLiteral("Local Pagamento"),
        QStringLiteral("Carteira"),
        QStringLiteral("Carteira Boleto"),
        QStringLiteral("Espécie Boleto"),
        QStringLiteral("Nome Cedente"),
        QStringLiteral("Imprime Endereço Cedente"),
        QStringLiteral("Endereço Cedente"),
        QStringLiteral("Imprime Sacador Avalista"),
        QStringLiteral("Uso Banco"),
        QStringLiteral("Imprime Dígito Verificador"),
        QStringLiteral("Seguir Regra Padrão para o Nosso Número"),
        QStringLiteral("Aceite"),
        QStringLiteral("Código Cedente Formatado"),
        QStringLiteral("Código Cedente"),
        QStringLiteral("Dígito Cedente"),
        QStringLiteral("Código Empresa Banco"),
        QStringLiteral("Identificação Empresa"),
        QStringLiteral("Sequencial Conta Corrente Default"),
        QStringLiteral("Conta Corrente Default"),
        QStringLiteral("Dígito Conta Corrente Default"),
        QStringLiteral("Tipo Conta"),
        QStringLiteral("Multa"),
        QStringLiteral("Tipo Identificador Boleto"),
        QStringLiteral("Cobrança Registrada"),
        QStringLiteral("Tipo Cobrança"),
        QStringLiteral("CIP"),
        QStringLiteral("Responsabilidade Boleto"),
        QStringLiteral("Dias Protesto"),
        QStringLiteral("Convênio Pagamento"),
        QStringLiteral("Imprime Linha Digitável no Recibo do Pagador"),
        QStringLiteral("Operação DAYCOVAL"),
        QStringLiteral("Código Cedente DAYCOVAL"),
        QStringLiteral("Dígito Cedente DAYCOVAL"),
        QStringLiteral("Nome Beneficiário"),
        QStringLiteral("Imprime Comprovante Entrega"),
        QStringLiteral("Observação"),
        QStringLiteral("Posto Agência"),
        QStringLiteral("Conta Correspondente"),
        QStringLiteral("Banco Correspondente"),
        QStringLiteral("Agencia Default"),
        QStringLiteral("Dígito Agência Default"),
        QStringLiteral("Agência Correspondente"),
        QStringLiteral("Dígito Agência Correspondente"),
        QStringLiteral("Conta Correspondente"),
        QStringLiteral("Dígito Conta Correspondente"),
        QStringLiteral("Desconto Abatimento Boleto"),
        QStringLiteral("Início Faixa"),
        QStringLiteral("Fim Faixa"),
        QStringLiteral("Prefixo/Código Convenio"),
        QStringLiteral("Quantidade para Aviso"),
        QStringLiteral("Exibir Aviso de Término da Faixa"),
    };
    return campos;
}

// Joins the values in a fixed order: 41 slip columns, 7 values from mixed sources, then 5 range
// columns, 53 in all. The agency text brings five separators of its own, so splitting the result
// gives 58 fields, one for each label in CamposChaveHomologacao.
QString MontaChaveHomologacao(const db::Query& slip, const db::Query& parametrosFinanceiro,
                              const db::Query& parametros, const QString& observacao, const QString& postoAgencia,
                              const QString& dadosAgencia)
{
    static const char* const inicio[] = {
        "NUMERO_DOCUMENTO_BOLETO",       "IMPRESSAO_VENCIMENTO_FAT",      "COMPLEMENTO_CEDENTE",
        "VALOR_MINIMO_BOLETO",           "NAO_EMITE_BOLETO_FATURAMENTO",  "TAXA_ADICIONAL",
        "PERCENTUAL_MORA_DIARIA",        "LOCAL_PAGAMENTO",               "CARTEIRA",
        "CARTEIRA_IMPRESSAO",            "ESPECIE_BOLETO",                "NOME_CEDENTE",
        "IMPRIME_ENDERECO_CEDENTE",      "ENDERECO_CEDENTE",              "IMPRIME_SACADOR_AVALISTA",
        "USO_BANCO_COBRANCA",            "IMPRIME_DIGITO_VERIFICADOR",    "NOSSO_NUMERO_REGRA_PADRAO",
        "ACEITE_COBRANCA",               "CODIGO_CEDENTE_FORMATADO",      "CODIGO_CEDENTE",
        "DIGITO_CEDENTE",                "CODIGO_EMPRESA_BANCO",          "IDENTIFICACAO_EMPRESA_COBRANCA",
        "SEQ_CONTA_CORRENTE_DEFAULT",    "CONTA_CORRENTE_DEFAULT",        "DIGITO_CONTA_CORRENTE_DEFAULT",
        "TIPO_CONTA",                    "MULTA",                         "TIPO_IDENTIFICADOR_BOLETO",
        "COBRANCA_REGISTRADA",           "TIPO_COBRANCA_CARTEIRA",        "CIP",
        "BOLETO_RESPONSABILIDADE",       "DIAS_PROTESTO",                 "CODIGO_CONVENIO_PAGAMENTO",
        "LINHA_DIGITAVEL_RECIB_PAGADOR", "OPERACAO_DAYCOVAL",             "CODIGO_CEDENTE_DAYCOVAL",
        "DIGITO_CEDENTE_DAYCOVAL",       "NOME_BENEFICIARIO",
    };
    static const char* const fim[] = {"NOSSO_NUMERO_INI", "NOSSO_NUMERO_FIM", "PREFIXO_BOLETO",
                                      "QUANTIDADE_RESTA_MSG", "FLAG_MENSAGEM"};
    QStringList valores;
    for (const char* coluna : inicio)
        valores << Texto(slip, coluna);
    // These seven sit between the two column lists because the labels have them there: entries 42
    // to 46, the agency text as 47 to 52, and the abatement setting as 53.
    valores << Texto(parametrosFinanceiro, "IMPRIME_COMPROVANTE_ENTREGA") << observacao << postoAgencia
            << Texto(slip, "SEQ_CONTA_CORRESPONDENTE") << Texto(slip, "BANCO_CORRESPONDENTE") << dadosAgencia
            << Texto(parametros, "DESCONTO_ABATIMENTO_BOLETO");
    for (const char* coluna : fim)
        valores << Texto(slip, coluna);
    return valores.join(QLatin1Char('|'));
}

// Assigning a fresh record puts the id back to 0, which ProcessaChaveHomologacao reads as "no row
// found".
void LimpaHomologacao()
{
    HomologacaoBoleto = THomologacaoBoleto();
}

// Deletes this session's rows and leaves those of other sessions. It runs before a new comparison
// so that ExisteDivergenciaHomologacao does not count the differences of an earlier slip.
void LimpaDivergenciasHomologacao()
{
    db::Query q;
    q.SQL = QStringLiteral("DELETE FROM TARVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO WHERE SESSAO = :SESSAO");
    Parametro(q, "SESSAO", SessaoHomologacao());
    q.ExecSQL();
}

// Looks the row up by account and species. Should several rows match, the lowest id wins, so
// repeated runs work on the same one.
void CarregaHomologacao(THomologacaoBoleto& registro, double contaCorrente, double especieCobranca)
{
    db::Query q;
    q.SQL = QStringLiteral(R"(SELECT ID_HOMOLOGACAO_BOLETO, HOMOLOGADO, CHAVE_BOLETO, DATA_CHAVE_BOLETO,
       USUARIO_CHAVE_BOLETO, VERSAO_CHAVE_BOLETO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE
  FROM TARVO_FIN.HOMOLOGACAO_BOLETO
 WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA
   AND SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE
 ORDER BY ID_HOMOLOGACAO_BOLETO
 FETCH FIRST 1 ROWS ONLY)");
    Parametro(q, "ID_ESPECIE_COBRANCA", especieCobranca);
    Parametro(q, "SEQUENCIAL_CONTA_CORRENTE", contaCorrente);
    q.Open();
    // Without a row the record is left untouched. The caller therefore has to clear it first, or
    // the id of an earlier account would pass for a match.
    if (q.IsEmpty())
        return;
    registro.Id_homologacao_boleto = q.FieldByName(QStringLiteral("ID_HOMOLOGACAO_BOLETO"))->AsFloat();
    const db::Field* homologado = q.FieldByName(QStringLiteral("HOMOLOGADO"));
    // A null approval is kept as an empty QVariant; ProcessaChaveHomologacao treats it like "0",
    // not yet approved.
    registro.Homologado = homologado->IsNull() ? QVariant() : QVariant(homologado->AsString());
    registro.Chave_boleto = Texto(q, "CHAVE_BOLETO");
    registro.Data_chave_boleto = Texto(q, "DATA_CHAVE_BOLETO");
    registro.Usuario_chave_boleto = Texto(q, "USUARIO_CHAVE_BOLETO");
    registro.Versao_chave_boleto = Texto(q, "VERSAO_CHAVE_BOLETO");
    registro.Id_especie_cobranca = q.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsFloat();
    registro.sequencial_conta_corrente = q.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat();
}

// Writes the snapshot to the row whose id is in the shared record, and adds a history row of type
// 'B' for the title that caused it. A null HOMOLOGADO becomes 0 on the way, while a value already
// there is kept.
void GravaChaveHomologacao(const QString& chaveCriptografada)
{
    const THomologacaoBoleto& h = HomologacaoBoleto;
    // Time and user are read once, ahead of the unit of work, so that the snapshot and its history
    // row carry the same pair.
    const QDateTime agora = RetornaDataHoraServidor();
    const QString usuario = RetornaUsuario();
    bool numero = false;
    // The version is held as text but bound as a number; text that does not parse is stored as 1.
    int versao = h.Versao_chave_boleto.toInt(&numero);
    if (!numero)
        versao = 1;
    // The snapshot and its history row stand or fall together.
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
        db::Query atualiza;
        atualiza.SQL = QStringLiteral(R"(UPDATE TARVO_FIN.HOMOLOGACAO_BOLETO
   SET CHAVE_BOLETO = :CHAVE_BOLETO,
       HOMOLOGADO = NVL(HOMOLOGADO, 0),
       DATA_CHAVE_BOLETO = :DATA,
       USUARIO_CHAVE_BOLETO = :USUARIO,
       VERSAO_CHAVE_BOLETO = :VERSAO
 WHERE ID_HOMOLOGACAO_BOLETO = :ID_HOMOLOGACAO_BOLETO)");
        Parametro(atualiza, "CHAVE_BOLETO", chaveCriptografada);
        Parametro(atualiza, "DATA", agora);
        Parametro(atualiza, "USUARIO", usuario);
        Parametro(atualiza, "VERSAO", versao);
        Parametro(atualiza, "ID_HOMOLOGACAO_BOLETO", h.Id_homologacao_boleto);
        atualiza.ExecSQL();

        db::Query historico;
        historico.SQL = QStringLiteral(R"(INSERT INTO TARVO_FIN.HISTORICO_HOMOLOGACAO
  (ID_HISTORICO_HOMOLOGACAO, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, TIPO,
   SEQUENCIAL_TITULO_RECEBER, USUARIO, DATA)
VALUES (TARVO_FIN.SQ_HISTORICO_HOMOLOGACAO.NEXTVAL, :CONTA, :ESPECIE, 'B', :TITULO, :USUARIO, :DATA))");
        Parametro(historico, "CONTA", h.sequencial_conta_corrente);
        Parametro(historico, "ESPECIE", h.Id_especie_cobranca);
        Parametro(historico, "TITULO", h.Sequencial_titulo_receber);
        Parametro(historico, "USUARIO", usuario);
        Parametro(historico, "DATA", agora);
        historico.ExecSQL();
    });
}

// Adds one difference. Account, species and title come from the shared record, so the title number
// must have been set there before a comparison starts.
void InsereDivergenciaHomologacao(const QString& campo, const QString& valorAntigo, const QString& valorNovo)
{
    const THomologacaoBoleto& h = HomologacaoBoleto;
    db::Query q;
    q.SQL = QStringLiteral(R"(INSERT INTO TARVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO
  (SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO,
   VALOR_ANTIGO, VALOR_NOVO, SESSAO)
VALUES (:CONTA, :ESPECIE, :TITULO, :CAMPO, :ANTIGO, :NOVO, :SESSAO))");
    Parametro(q, "CONTA", h.sequencial_conta_corrente);
    Parametro(q, "ESPECIE", h.Id_especie_cobranca);
    Parametro(q, "TITULO", h.Sequencial_titulo_receber);
    Parametro(q, "CAMPO", campo);
    Parametro(q, "ANTIGO", valorAntigo);
    Parametro(q, "NOVO", valorNovo);
    Parametro(q, "SESSAO", SessaoHomologacao());
    q.ExecSQL();
}

// Compares the two lists position by position and records each pair that differs.
void ComparaCamposChave(const QStringList& camposGravados, const QStringList& camposNovos)
{
    // With different lengths, position i no longer means the same setting on both sides. One row
    // about the count is recorded, the user is warned, and the field comparison is skipped, since
    // it would report shifted values as changes.
    if (camposGravados.size() != camposNovos.size()) {
        InsereDivergenciaHomologacao(QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE"),
                                     QString::number(camposGravados.size() - 1),
                                     QString::number(camposNovos.size() - 1));
        ui::MessageBox(QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de homologação!"),
                       QStringLiteral(".:: Erro ::."), ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    const QStringList& rotulos = CamposChaveHomologacao();
    // The lists have equal length here, so the label count is the other bound: a key with 60
    // fields would be compared up to the 58th, and no index passes the end of the labels.
    const int n = std::min<int>(int(camposNovos.size()), int(rotulos.size()));
    for (int i = 0; i < n; ++i)
        if (camposGravados.at(i) != camposNovos.at(i))
            InsereDivergenciaHomologacao(rotulos.at(i), camposGravados.at(i), camposNovos.at(i));
}

// Compares in plain text: the stored key is deciphered with "D", the counterpart of the "E" used
// when storing, so that a difference can be traced to a single field. An empty stored key is not
// deciphered and goes on as empty text.
void ComparaChaveHomologacao(const QString& chave)
{
    QString gravada;
    if (!HomologacaoBoleto.Chave_boleto.isEmpty())
        CriptografaTexto(QStringLiteral("D"), HomologacaoBoleto.Chave_boleto, QString(), gravada);
    const QString separador = QStringLiteral("|");
    const QStringList camposGravados = SeparaTexto(gravada, separador);
    const QStringList camposNovos = SeparaTexto(chave, separador);
    // The labels and the field order belong to the current version, so a row that carries another
    // one is not compared.
    if (HomologacaoBoleto.Versao_chave_boleto == kVersaoAtual)
        ComparaCamposChave(camposGravados, camposNovos);
}

// The order matters: clear, load, set the title and version, build the key, then store or compare.
// The guard declared first empties the shared record on each way out, including the early returns
// and exceptions.
void ProcessaChaveHomologacao(const TGeradorHomologacao& gerador)
{
    LimpaAoSair limpa;
    const db::Query* slip = gerador.Q_Impressao_Boleto_Laser;
    // Returning here comes before the delete, so without a current slip the rows of the last
    // comparison remain.
    if (!slip || !slip->Active() || slip->IsEmpty())
        return;
    LimpaDivergenciasHomologacao();
    LimpaHomologacao();

    const db::Field* correspondente = slip->FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"));
    // The row is looked up under the correspondent account when the slip has one, else under the
    // default account: correspondent 7 and default 12 gives 7, a null correspondent gives 12.
    const double conta = correspondente->IsNull()
                             ? slip->FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->AsFloat()
                             : correspondente->AsFloat();
    const double especie = slip->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsFloat();
    CarregaHomologacao(HomologacaoBoleto, conta, especie);
    // No row for this account and species means homologation is not kept for it; nothing is
    // stored, compared or shown.
    if (HomologacaoBoleto.Id_homologacao_boleto == 0)
        return;
    THomologacaoBoleto& h = HomologacaoBoleto;
    h.Sequencial_titulo_receber = slip->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    // A row never stamped with a version counts as the current one, which lets its first key be
    // built below.
    if (h.Versao_chave_boleto.isEmpty() || h.Versao_chave_boleto == QLatin1String("0"))
        h.Versao_chave_boleto = kVersaoAtual;

    QString chave;
    if (h.Versao_chave_boleto == kVersaoAtual)
        chave = MontaChaveHomologacao(*slip, *gerador.Q_ParametrosFinanceiro, *gerador.Q_Parametros,
                                      gerador.V_ObservacaoBoleto, gerador.V_PostoAgencia,
                                      gerador.V_DadosAgenciaBoleto);
    QString cifrada;
    if (!chave.isEmpty())
        CriptografaTexto(QStringLiteral("E"), chave, QString(), cifrada);

    const QString homologado = h.Homologado.toString();
    // Not yet approved (null, empty or "0"): each slip replaces the snapshot and shows the notice.
    // Other values count as approved, and from then on the stored key stays as it is and serves as
    // the reference.
    if (homologado.isEmpty() || homologado == QLatin1String("0")) {
        GravaChaveHomologacao(cifrada);
        ui::MessageBox(QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"), QStringLiteral(".:: Advertência ::."),
                       ui::MB_OK | ui::MB_ICONWARNING);
    } else {
        ComparaChaveHomologacao(chave);
    }
}

// COUNT returns one row even when nothing matches, so the first field can be read without testing
// for an empty result.
bool ExisteDivergenciaHomologacao()
{
    db::Query q;
    q.SQL = QStringLiteral(
        "SELECT COUNT(*) QTDE FROM TARVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO WHERE SESSAO = :SESSAO");
    Parametro(q, "SESSAO", SessaoHomologacao());
    q.Open();
    return q.Fields(0)->AsInteger() > 0;
}
