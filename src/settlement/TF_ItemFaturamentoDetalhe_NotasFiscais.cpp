// The settlement's invoices (producer-issued "J", its complement "C", the plant's own NF-e "P"),
// each written as soon as it is posted and turned into an entry invoice by the database, and the
// producer invoices linked to the settlement ("Documentos Referenciados").
#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/VerificacoesFiscais.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalheNotasFiscais.h"

using namespace ordem_compra_detalhe;

namespace {

// What the settlement's invoices may still reach, the row being posted left out.
const char* const kSqlValorNotas = R"(SELECT /*PRG# 3331*/
       NVL((SELECT SUM(ANF.VALOR)
              FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
              JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA
              JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
             WHERE ANF.ID_ACERTO = A.ID_ACERTO
               AND ANF.ID_ACERTO_NOTA_FISCAL <> :ID_ACERTO_NOTA_FISCAL
               AND NF.SITUACAO NOT IN ('C', 'G')), 0) AS VALOR_NOTAS,
       TARVO_PEC.PKG_ACERTO.VALOR_DEVOLUCAO_ACERTO(A.ID_ACERTO) AS VALOR_DEVOLUCAO,
       CASE WHEN P.DESTACA_FUNRURAL_NOTA = 2 THEN NVL(A.VALOR_FUNRURAL, 0) ELSE 0 END AS VALOR_FUNRURAL
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
 WHERE A.ID_ACERTO = :ID_ACERTO)";

// The state's SEFAZ code and the producer's tax id: the property's, else the rancher's (CPF/CNPJ
// or CNPJ as the rancher is set up for SEFAZ), else the entity's.
const char* const kSqlDocumentoProdutor = R"(SELECT /*PRG# 3331*/ ES.CODIGO_IBGE AS CODIGO_ORGAO_SEFAZ,
       COALESCE(PR.CNPJ_PROPRIEDADE,
                CASE WHEN NVL(PC.UTILIZA_CNPJ_SEFAZ, 0) = 0 THEN PC.CPF_CNPJ ELSE PC.CNPJ END,
                E.CPF_CNPJ) AS DOCUMENTO
  FROM TARVO_PEC.PROPRIEDADE_RURAL PR
  LEFT JOIN TARVO_FIN.CEP CP ON CP.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE C ON C.ID_CIDADE = CP.ID_CIDADE
  LEFT JOIN TARVO_MAT.ESTADO ES ON ES.UF = C.UF
  LEFT JOIN TARVO_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = PR.ID_ENTIDADE
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = PR.ID_ENTIDADE
 WHERE PR.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL)";

// The order of the columns is part of the contract: btnVinculaNFPClick asks for the value of
// column 8, which is the invoice's key, "Chave". Adding or moving a column before it means
// changing that number too.
const char* const kSqlPesquisaVinculo = R"(SELECT /*PRG# 3331*/ N.NUMERO_NOTA_FISCAL_PRODUTOR "Nota              ",
       N.SERIE "Série", TRUNC(N.DATA_EMISSAO) "Data Emissão", N.BASE_CALCULO_ICMS "Base ICMS",
       N.ALIQUOTA_ICMS "Aliquota ICMS", N.VALOR_ICMS "Valor ICMS", N.VALOR_TOTAL "valor Total",
       N.ID_NOTA_FISCAL_PRODUTOR "Chave"
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = N.ID_ENTIDADE
 WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND N.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL
   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE)";

// Shortens the many field accesses below. The names go through Latin-1, so this is meant for plain
// column names.
db::Field* campo(db::Query* q, const char* nome)
{
    return q->FieldByName(QLatin1String(nome));
}

} // namespace

// Connects the queries and buttons to the handlers of this window. It has to run before the
// queries are opened, or the first opening would miss its display formats. The handlers capture
// the window itself, so they must not outlive it.
void TF_ItemFaturamentoDetalhe::LigaNotasFiscais()
{
    Q_AcertoNotaFiscal->AfterInsert = [this](db::Query&) { Q_AcertoNotaFiscalAfterInsert(); };
    Q_AcertoNotaFiscal->BeforePost = [this](db::Query&) { Q_AcertoNotaFiscalBeforePost(); };
    Q_AcertoNotaFiscal->AfterPost = [this](db::Query&) { Q_AcertoNotaFiscalAfterPost(); };
    Q_AcertoNotaFiscal->BeforeDelete = [this](db::Query&) { Q_AcertoNotaFiscalBeforeDelete(); };
    Q_AcertoNotaFiscal->AfterDelete = [this](db::Query&) { Q_AcertoNotaFiscalAfterDelete(); };
    // The formats are applied at each opening, since reabre opens this query again many times. The
    // note number's mask is looked up at the same moment.
    Q_AcertoNotaFiscal->AfterOpen = [this](db::Query& q) {
        FormataNumeroNota(q, "NUMERO_NOTA");
        campo(&q, "VALOR")->DisplayFormat = QStringLiteral("##,###,##0.00");
        campo(&q, "BASE_ICMS")->DisplayFormat = QStringLiteral("0.00");
        campo(&q, "ALIQUOTA_ICMS")->DisplayFormat = QStringLiteral("0.00");
    };
    Q_NotaFiscalProdutor->AfterOpen = [this](db::Query& q) {
        for (const char* nome : {"VALOR_TOTAL", "BASE_CALCULO_ICMS", "ALIQUOTA_ICMS", "VALOR_ICMS"})
            campo(&q, nome)->DisplayFormat = QStringLiteral("#,##0.00");
        FormataNumeroNota(q, "NUMERO_NOTA_FISCAL_PRODUTOR");
    };
    Q_OcorrenciaAcerto->BeforeDelete = [this](db::Query&) { Q_OcorrenciaAcertoBeforeDelete(); };
    btnIncluiNFPJ->OnClick = [this] { btnIncluiNFPJClick(); };
    btnExcluiNFPJ->OnClick = [this] { btnExcluiNFPJClick(); };
    btnVinculaNFP->OnClick = [this] { btnVinculaNFPClick(); };
    btnDesvinculaNFP->OnClick = [this] { btnDesvinculaNFPClick(); };
}

// Decides two things in this window: whether note numbers take the company's mask and whether
// occurrences tied to an IVA retention are protected. A missing setting converts to 0 and so gives
// false.
bool TF_ItemFaturamentoDetalhe::PaisComMascara() const
{
    return BuscaValorConfig(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860;
}

// Returns before any query when the country uses no mask, so the parameter is read only where it
// matters.
void TF_ItemFaturamentoDetalhe::FormataNumeroNota(db::Query& q, const char* coluna) const
{
    if (!PaisComMascara())
        return;
    const QVariant mascara = primeiroValor(
        QStringLiteral("SELECT /*PRG# 3331*/ MASCARA_NUMERO_DOCUMENTO FROM TARVO_MAT.NOTA_ENTRADA_PARAMETROS "
                       "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        {{QStringLiteral("CODIGO_EMPRESA"), Faturamento().Empresa()}});
    // FindField is used because the column may be absent from the query received. A null or empty
    // mask leaves the field's format as it was.
    if (db::Field* f = q.FindField(QLatin1String(coluna)); f && !mascara.toString().isEmpty())
        f->DisplayFormat = mascara.toString();
}

// --- the invoice row ------------------------------------------------------------------------------

void TF_ItemFaturamentoDetalhe::Q_AcertoNotaFiscalAfterInsert()
{
    db::Query* q = Q_AcertoNotaFiscal;
    // The key is drawn when the row is inserted, not when it is written, because the checks before
    // posting and the procedure called after it both need it. A cancelled row simply leaves a gap
    // in the sequence.
    campo(q, "ID_ACERTO_NOTA_FISCAL")->AsFloat = ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO_NOTA_FISCAL"));
    campo(q, "ID_ACERTO")->Value = Campo(QStringLiteral("ID_ACERTO"));
    campo(q, "TIPO_NOTA")->AsString = QStringLiteral("J");
    // A new row starts as a producer's invoice, the type that the "C" and "P" invoices require to
    // exist first. The zeros and cleared fields that follow are what the checks before posting
    // treat as not informed, so number, value, species and series must be filled in.
    campo(q, "NUMERO_NOTA")->AsFloat = 0;
    campo(q, "SERIE")->Clear();
    campo(q, "BASE_ICMS")->AsFloat = 0;
    campo(q, "ALIQUOTA_ICMS")->AsFloat = 0;
    campo(q, "VALOR")->AsFloat = 0;
    campo(q, "ESPECIE")->Clear();
}

// Checks the row in a fixed order and stops at the first problem. Stopping means throwing Abort,
// which prevents the post and leaves the row in edit for correction. Nothing is written here; that
// happens in the handler that runs after the post.
void TF_ItemFaturamentoDetalhe::Q_AcertoNotaFiscalBeforePost()
{
    db::Query* q = Q_AcertoNotaFiscal;
    // Trimmed, so that a field holding only spaces counts as empty in the tests below.
    auto texto = [q](const char* nome) { return campo(q, nome)->AsString().trimmed(); };
    const QString tipo = texto("TIPO_NOTA");
    // Never returns. The code after each call relies on it: past the category test, for instance,
    // the category is known to be filled in.
    auto recusa = [](const QString& mensagem) {
        aviso(mensagem);
        throw platform::Abort();
    };
    const QVariant acerto = Campo(QStringLiteral("ID_ACERTO"));
    // 1.
    if (tipo != QLatin1String("J")) {
        // The query leaves out the row being posted, whose value is added from the field instead.
        // Otherwise editing a stored invoice would count it twice, once with the old value and
        // once with the new.
        auto valores = abre(QString::fromUtf8(kSqlValorNotas),
                            {{QStringLiteral("ID_ACERTO"), acerto},
                             {QStringLiteral("ID_ACERTO_NOTA_FISCAL"), campo(q, "ID_ACERTO_NOTA_FISCAL")->Value()}});
        if (!valores->IsEmpty()) {
            // The ceiling is gross value plus returns plus the Funrural, which the query gives as
            // 0 unless the company's parameter calls for it. With 10000, 500 and 150 the limit is
            // 10650: other invoices of 7650 allow one of 3000, but not one of 3000.01. Both sides
            // are rounded to cents so that binary residues cannot decide the comparison. The gross
            // value comes from the window's row.
            const double limite = ::Redonda(campo(valores.get(), "VALOR_FUNRURAL")->AsFloat +
                                                campo(valores.get(), "VALOR_DEVOLUCAO")->AsFloat +
                                                Campo(QStringLiteral("VALOR_BRUTO")).toDouble(),
                                            2);
            const double notas =
                ::Redonda(campo(q, "VALOR")->AsFloat + campo(valores.get(), "VALOR_NOTAS")->AsFloat, 2);
            if (limite < notas)
                recusa(QStringLiteral(
                    "Atenção! Não existe valor para ser gerado Nota de Complemento ou Nota Própria! A somatória "
                    "dos valores das notas lançadas já atingiu o valor bruto do acerto!"));
        }
        // Counts the rows already stored. It works for an invoice entered moments ago because each
        // one is written to the database as soon as it is posted.
        const bool temTerceiro =
            primeiroValor(QStringLiteral("SELECT /*PRG# 3331*/ COUNT(*) FROM TARVO_PEC.ACERTO_NOTA_FISCAL "
                                         "WHERE ID_ACERTO = :ID_ACERTO AND TIPO_NOTA = 'J'"),
                          {{QStringLiteral("ID_ACERTO"), acerto}})
                .toInt() > 0;
        if (!temTerceiro)
            recusa(QStringLiteral("Atenção! Não é possível lançar uma Nota de Complemento ou Nota Própria sem antes "
                                  "cadastrar uma Nota de Terceiro! "));
    }
    // 2.
    if (tipo == QLatin1String("J") && campo(q, "ID_NOTA_FISCAL_PRODUTOR")->IsNull())
        recusa(QStringLiteral("Nota Fiscal do Produtor não informada!"));
    // 3.
    if (tipo.isEmpty())
        recusa(QStringLiteral("Informar se a nota fiscal é PJ/NFe ou Nota Complementar !"));
    // 0 is the value given on insertion, so it means that the number was never typed.
    if (campo(q, "NUMERO_NOTA")->AsFloat == 0)
        recusa(QStringLiteral("Informar o número da Nota Fiscal!"));
    if (texto("ESPECIE").isEmpty())
        recusa(QStringLiteral("Informar a Espécie da Nota Fiscal!"));
    if (texto("SERIE").isEmpty())
        recusa(QStringLiteral("Informar a Série da Nota Fiscal!"));
    if (campo(q, "VALOR")->AsFloat == 0)
        recusa(QStringLiteral("Informar o valor total da Nota Fiscal!"));
    // 4.
    if (tipo != QLatin1String("J") && campo(q, "ALIQUOTA_ICMS")->IsNull())
        campo(q, "ALIQUOTA_ICMS")->AsFloat = 0;
    // 5.
    if ((tipo == QLatin1String("C") || tipo == QLatin1String("J")) && texto("ESPECIE") == QLatin1String("NFe"))
        ValidaChaveNotaFiscal();
    // 6.
    if (tipo != QLatin1String("C")) {
        // A category only makes sense on a complement. Clearing it removes one chosen before the
        // type was changed, and the return skips the checks below, which concern "C" alone.
        campo(q, "CATEGORIA_COMPLEMENTO")->Clear();
        return;
    }
    if (campo(q, "CATEGORIA_COMPLEMENTO")->IsNull())
        recusa(QStringLiteral("Operação não permitida! Para o Tipo de Nota \"Terceiro Complemento\" é obrigatório "
                              "informar a Categoria Entrada. Por favor verifique."));
    // Existing is not enough: the category must also be active and marked as a complement one.
    const bool categoriaValida =
        primeiroValor(QStringLiteral("SELECT /*PRG# 3331*/ COUNT(*) FROM TARVO_MAT.CATEGORIA_NOTA_ENTRADA "
                                     "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA AND NOTA_COMPLEMENTO = 1 "
                                     "AND ATIVA = 1"),
                      {{QStringLiteral("CATEGORIA"), campo(q, "CATEGORIA_COMPLEMENTO")->Value()}})
            .toInt() > 0;
    if (!categoriaValida)
        recusa(QStringLiteral("Atenção! Categoria não localizada. Verifique se a categoria está ativa e se é uma "
                              "categoria de complemento!"));
}

// Checks the access key in three steps: it is present, the tax id inside it is the producer's, and
// it agrees with the state, date, series and number on the row. Each failure shows its own message
// and throws Abort, which travels through the handler that called it and stops the post.
void TF_ItemFaturamentoDetalhe::ValidaChaveNotaFiscal()
{
    db::Query* q = Q_AcertoNotaFiscal;
    // Only the digits are kept, so a key typed with spaces or dots is accepted, and one with no
    // digits counts as missing.
    const QString chave = SomenteNumeros(campo(q, "CHAVE_ACESSO")->AsString());
    if (campo(q, "CHAVE_ACESSO")->IsNull() || chave.isEmpty()) {
        informacao(QStringLiteral("A chave de acesso deve ser informada quando nota for complementar ou terceiro e "
                                  "espécie for NFe! "));
        throw platform::Abort();
    }
    auto produtor = abre(QString::fromUtf8(kSqlDocumentoProdutor),
                         {{QStringLiteral("ID_PROPRIEDADE_RURAL"), Campo(QStringLiteral("ID_PROPRIEDADE_RURAL"))}});
    // Without a property row the state's code is 0 and the document is empty.
    const int orgao = produtor->IsEmpty() ? 0 : campo(produtor.get(), "CODIGO_ORGAO_SEFAZ")->AsInteger();
    // A CPF has 11 digits and the key reserves 14 for the issuer, so the document is filled with
    // zeros on the left: 12345678901 becomes 00012345678901. An empty document becomes fourteen
    // zeros.
    const QString documento =
        SomenteNumeros(produtor->IsEmpty() ? QString() : campo(produtor.get(), "DOCUMENTO")->AsString())
            .rightJustified(14, QLatin1Char('0'));
    // In an access key the issuer's tax id follows the state code and the year and month, six
    // digits in all, hence the 14 digits from position 6 counted from 0. A key that is too short
    // gives a shorter piece, which cannot match.
    const QString daChave = chave.mid(6, 14);
    if (daChave != documento) {
        erro(QStringLiteral("O CNPJ: ") + daChave +
             QStringLiteral(" informado na chave de acesso diverge do CNPJ/CPF cadastrado na Propriedade rural ou "
                            "Entidade: ") +
             documento + QStringLiteral(" !"));
        throw platform::Abort();
    }
    QString mensagens;
    try {
        // The problems found come back in mensagens, and an empty text means the key was accepted.
        // A series that is not a number converts to 0. An exception during the check is turned
        // into a general message, so it too ends as a refusal.
        ValidaChaveAcesso(chave, orgao, documento, campo(q, "DATA_EMISSAO")->AsDateTime().date(), 55,
                          campo(q, "SERIE")->AsString().toInt(), campo(q, "NUMERO_NOTA")->AsInteger(), QString(),
                          mensagens);
    } catch (const std::exception&) {
        mensagens = QStringLiteral("Chave de Acesso Inválida!");
    }
    if (!mensagens.isEmpty()) {
        erro(mensagens);
        throw platform::Abort();
    }
}

// The order of the three steps matters: the row has to be in the database before the package can
// create its entry invoice, and the Funrural is apportioned once that invoice exists.
void TF_ItemFaturamentoDetalhe::Q_AcertoNotaFiscalAfterPost()
{
    db::Query* q = Q_AcertoNotaFiscal;
    const QVariantMap chaves{{QStringLiteral("p_id_acerto"), Campo(QStringLiteral("ID_ACERTO"))},
                             {QStringLiteral("p_id_acerto_nota_fiscal"), campo(q, "ID_ACERTO_NOTA_FISCAL")->Value()}};
    // The row, its entry invoice and the Funrural apportionment are one unit of work: a failure
    // leaves none of them and the row in edit for another try.
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    // The transaction may already belong to a caller. Only the one that opened it commits or rolls
    // back; otherwise the exception alone goes up and the caller decides.
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        q->ApplyUpdates();
        executa(QStringLiteral("begin  \n  tarvo_pec.pkg_acerto.gera_acerto_nota_fiscal(:p_id_acerto, "
                               ":p_id_acerto_nota_fiscal); \nend; "),
                chaves);
        executa(QStringLiteral("begin  \n  tarvo_pec.pkg_acerto.rateio_funrural_tributacao(:p_id_acerto); \nend; "),
                {{QStringLiteral("p_id_acerto"), chaves.value(QStringLiteral("p_id_acerto"))}});
        if (propria)
            banco.Commit();
    } catch (...) {
        if (propria && banco.InTransaction())
            banco.Rollback();
        // Posting has already taken the row out of edit, so it is put back.
        if (q->State() == db::DataSetState::Browse)
            q->Edit();
        throw;
    }
    // Reached only when the database work succeeded. Until then the change stays in the cache, so
    // a later post can send it again.
    q->CommitUpdates();
}

// Types "C" and "P" can be deleted directly. The other rows, producer's invoices above all, must
// wait until the settlement has no live "C" or "P" invoice. One whose electronic invoice is in
// situation "C" or "G" does not hold them back, nor does one that has no electronic invoice,
// because the joins drop it.
void TF_ItemFaturamentoDetalhe::Q_AcertoNotaFiscalBeforeDelete()
{
    const QString tipo = campo(Q_AcertoNotaFiscal, "TIPO_NOTA")->AsString();
    if (tipo == QLatin1String("C") || tipo == QLatin1String("P"))
        return;
    const int vivas = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3331*/ COUNT(*)
  FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
 WHERE ANF.ID_ACERTO = :ID_ACERTO
   AND ANF.TIPO_NOTA IN ('C', 'P')
   AND NF.SITUACAO NOT IN ('C', 'G'))"),
                                    {{QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO"))}})
                          .toInt();
    if (vivas > 0) {
        aviso(QStringLiteral("Atenção! Operação não permitida, primeiro exclua as Notas Terceiro Complemento ou "
                             "Própria!"));
        throw platform::Abort();
    }
}

// Writes the deletion at once, leaving nothing in the cache. When btnExcluiNFPJClick deletes the
// row, this runs inside that method's transaction and is undone with it.
void TF_ItemFaturamentoDetalhe::Q_AcertoNotaFiscalAfterDelete()
{
    Q_AcertoNotaFiscal->ApplyUpdates();
    Q_AcertoNotaFiscal->CommitUpdates();
}

// Both conditions are needed to refuse: a country that uses the mask and an occurrence tied to an
// IVA retention. Abort before the delete leaves the row in place.
void TF_ItemFaturamentoDetalhe::Q_OcorrenciaAcertoBeforeDelete()
{
    if (!PaisComMascara() || Q_OcorrenciaAcerto->FieldByName(QStringLiteral("ID_RETENCAO_IVA"))->IsNull())
        return;
    atencao(QStringLiteral("Esta Ocorrência não pode ser excluida pois foi gerada automaticamente pelo Cálculo de "
                           "Retenção IVA!"));
    throw platform::Abort();
}

// --- "Inclui NF PJ / NFe" and "Exclui NF PJ / NFe" -------------------------------------------------

void TF_ItemFaturamentoDetalhe::btnIncluiNFPJClick()
{
    if (!btnIncluiNFPJ->Enabled() || VerificaAcertoEncerrado())
        return;
    // The lots are reloaded so that the test does not rest on an old list. This comes before the
    // funds are undone, so a refusal leaves them as they were.
    AtivaQuery();
    if (Q_LotesAbatidos->IsEmpty()) {
        aviso(QStringLiteral("Atenção! Informe os Lotes Abatidos do Acerto!"));
        return;
    }
    DesfazFundos();
    try {
        ui::CreateForm(F_ItemFaturamentoDetalheNotasFiscais, this);
        F_ItemFaturamentoDetalheNotasFiscais->NovoRegistro(*Q_AcertoNotaFiscal);
    } catch (...) {
        LiberaDialogoNotas();
        throw;
    }
    LiberaDialogoNotas();
}

// Closes what btnIncluiNFPJClick started, on success and on failure: it frees the dialog, reloads
// the invoices and recalculates the funds that were undone before.
void TF_ItemFaturamentoDetalhe::LiberaDialogoNotas()
{
    // The dialog may be missing if its creation was what failed.
    if (F_ItemFaturamentoDetalheNotasFiscais)
        F_ItemFaturamentoDetalheNotasFiscais->Free();
    // The rows just written are listed once the database made their entry invoices; the list
    // comes back to the last one.
    const QVariant atual = Q_AcertoNotaFiscal->Active() && !Q_AcertoNotaFiscal->IsEmpty()
                               ? campo(Q_AcertoNotaFiscal, "ID_ACERTO_NOTA_FISCAL")->Value()
                               : QVariant();
    // Changes that never reached the database are dropped before the list is reopened, so that it
    // shows only stored rows. If the remembered row was one of those, the search for it below
    // finds nothing.
    if (Q_AcertoNotaFiscal->UpdatesPending())
        Q_AcertoNotaFiscal->CancelUpdates();
    reabre(Q_AcertoNotaFiscal, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
    if (!atual.isNull())
        Q_AcertoNotaFiscal->Locate(QStringLiteral("ID_ACERTO_NOTA_FISCAL"), atual);
    CalculaFundos();
}

// Deletes the selected invoice with its titles. Every refusal made here comes before the funds are
// undone. From that point on there are two levels: the inner one handles the transaction and the
// list, the outer one makes sure the funds are calculated again.
void TF_ItemFaturamentoDetalhe::btnExcluiNFPJClick()
{
    if (!btnExcluiNFPJ->Enabled() || VerificaAcertoEncerrado())
        return;
    db::Query* q = Q_AcertoNotaFiscal;
    // A row still being edited is posted first, with all its checks and its writing. If they
    // refuse it, the Abort ends the deletion here too.
    if (editandoOuInserindo(q))
        q->Post();
    if (!q->Active() || q->IsEmpty())
        return;
    // Authorised and cancelled electronic invoices cannot be removed from the settlement; any
    // other situation goes on to the check of the titles.
    const QString situacao = campo(q, "SITUACAO")->AsString();
    if (situacao == QLatin1String("Autorizada")) {
        aviso(QStringLiteral("Atenção! Operação não permitida a Nota Fiscal está Autorizada!"));
        return;
    }
    if (situacao == QLatin1String("Cancelada")) {
        aviso(QStringLiteral("Atenção! Operação não permitida a Nota Fiscal está Cancelada!"));
        return;
    }
    // A written-off title is never deleted: the invoice stays while one exists.
    const QVariant nota = campo(q, "SEQUENCIAL_NOTA_ENTRADA")->Value();
    if (!vazioOuZero(nota) && TituloBaixadoNotaEntrada(nota, true))
        return;
    DesfazFundos();
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    try {
        // Lines, titles and row go together or not at all.
        const bool propria = !banco.InTransaction();
        if (propria)
            banco.StartTransaction();
        try {
            // An invoice that never got an entry invoice has no titles to delete.
            if (!vazioOuZero(nota))
                ExcluiTitulosNotaEntrada(nota);
            // Fires the handlers set in LigaNotasFiscais: the one before may still refuse with
            // Abort, and the one after writes the deletion. A refusal at this point reaches the
            // catch, where the rollback brings back the titles already deleted.
            q->Delete();
            if (propria)
                banco.Commit();
        } catch (...) {
            if (propria && banco.InTransaction())
                banco.Rollback();
            // The row may be gone from the list though still stored. Dropping the cached deletion
            // and reopening the query show it again.
            if (q->UpdatesPending())
                q->CancelUpdates();
            reabre(q, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
            throw;
        }
    } catch (...) {
        // A failure while recalculating is silenced here so that the error reported is the one
        // that stopped the deletion.
        try {
            CalculaFundos();
        } catch (...) {
        }
        throw;
    }
    CalculaFundos();
}

// --- producer invoices linked to the settlement -----------------------------------------------------

bool TF_ItemFaturamentoDetalhe::RecusaVinculoComLotes(const QString& mensagem)
{
    // Any value other than 0 marks a legal-entity settlement, which is free from this rule. A null
    // converts to 0, so the rule applies to it.
    if (Campo(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() != 0)
        return false;
    AtivaQuery();
    if (Q_LotesAbatidos->IsEmpty())
        return false;
    aviso(mensagem);
    PageControl2->SetActivePage(TabSheetLotes);
    return true;
}

void TF_ItemFaturamentoDetalhe::btnVinculaNFPClick()
{
    if (!btnVinculaNFP->Enabled() || VerificaAcertoEncerrado())
        return;
    if (RecusaVinculoComLotes(QStringLiteral("Operação não permitida! \rExistem Lotes Abatidos para este acerto!")))
        return;
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const double ordem = Faturamento().OrdemCompra();
    // The values 8 and 1 are the result column and the default column; the eighth column of the
    // query is the invoice's key.
    const QVariant escolha = PesquisaNotaProdutor(
        QString::fromUtf8(kSqlPesquisaVinculo), 8, 1,
        {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem},
         {QStringLiteral("ID_PROPRIEDADE_RURAL"), Campo(QStringLiteral("ID_PROPRIEDADE_RURAL"))},
         {QStringLiteral("CODIGO_ENTIDADE"), Campo(QStringLiteral("CODIGO_ENTIDADE"))}});
    // The search was closed without a choice, so nothing is linked.
    if (escolha.isNull())
        return;
    // Links the one invoice chosen. SpeedButton4Click calls the same method with 0 in the place of
    // this key.
    VinculaNotasFiscaisProdutor(Campo(QStringLiteral("ID_PROPRIEDADE_RURAL")), escolha.toDouble(),
                                Campo(QStringLiteral("ID_ACERTO")).toDouble(), ordem);
}

void TF_ItemFaturamentoDetalhe::btnDesvinculaNFPClick()
{
    if (!btnDesvinculaNFP->Enabled() || VerificaAcertoEncerrado())
        return;
    if (RecusaVinculoComLotes(QStringLiteral("Operação não permitida! \rExistem Lotes abatidos para este acerto.")))
        return;
    if (!Q_NotaFiscalProdutor->Active() || Q_NotaFiscalProdutor->IsEmpty())
        return;
    // Only the link is cleared: the invoice stays stored with its order and property, so the
    // search in btnVinculaNFPClick can find it again.
    executa(QStringLiteral("UPDATE /*PRG# 3331*/ TARVO_PEC.NOTA_FISCAL_PRODUTOR SET ID_ACERTO = NULL "
                           "WHERE ID_NOTA_FISCAL_PRODUTOR = :ID_NOTA_FISCAL_PRODUTOR"),
            {{QStringLiteral("ID_NOTA_FISCAL_PRODUTOR"),
              campo(Q_NotaFiscalProdutor, "ID_NOTA_FISCAL_PRODUTOR")->Value()}});
    reabre(Q_NotaFiscalProdutor, QStringLiteral("id_acerto"), Campo(QStringLiteral("ID_ACERTO")));
}

// Runs the shared search window with a hook that lasts for this search only, and returns the value
// of the column asked for, or null when nothing was chosen.
QVariant TF_ItemFaturamentoDetalhe::PesquisaNotaProdutor(const QString& sql, int resultado, int padrao,
                                                         const QVariantMap& parametros)
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    // For this search alone the note number takes the country's mask as well.
    QPointer<TF_PesquisaGlobal5> pesquisa = F_PesquisaGlobal5.data();
    // The hook holds a guarded pointer, which becomes null if the window is destroyed, so neither
    // the hook nor the clean-up below touches a window that is gone.
    if (PaisComMascara())
        pesquisa->AposAbrir = [this, pesquisa] {
            if (pesquisa)
                FormataNumeroNota(*pesquisa->Query, "Nota Fiscal      ");
        };
    QVariant escolha;
    try {
        escolha = pesquisa->Open(sql, resultado, padrao, 1, pgWordSearch, QString(), parametros);
    } catch (...) {
        // The window is shared, so the hook has to be removed on failure as well as on success.
        // Left in place, it would run in other searches and keep a pointer to this window.
        if (pesquisa)
            pesquisa->AposAbrir = nullptr;
        throw;
    }
    if (pesquisa)
        pesquisa->AposAbrir = nullptr;
    return escolha;
}
