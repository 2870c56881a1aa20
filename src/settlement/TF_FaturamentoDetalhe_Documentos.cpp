// The settlement's fiscal documents ("Notas Fiscais"): the list coloured by situation, and the
// print and details of its return notes, dispatched by the selected row.
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"

#include <QPalette>

using namespace ordem_compra_detalhe;

namespace {

// An outgoing note of the settlement: %1 the joins naming it (alias NS), %2 its situation letter.
// Its emitter is the NF-e row's alone; whether its situation text shows falls back to the settlement.
const char* const kSelecaoSaida = R"(SELECT CASE WHEN NVL(NF.EMITENTE, 1) = 0 THEN 'Próprio' ELSE 'Terceiro' END AS EMITENTE,
       'S' AS ENTRADASAIDA, 'D' AS TIPO_NOTA, NVL(MNF.CODIGO, MCAT.CODIGO) AS MODELO_DOCUMENTO,
       NS.ESPECIE, NS.SERIE, NS.NOTA_SAIDA AS NOTA,
       CASE WHEN NVL(NF.EMITENTE, A.ACERTO_PESSOA_JURIDICA) = 0
            THEN SUBSTR(CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL THEN TARVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF')
                             ELSE TARVO_NFE.DESCRICAO_SITUACAO(NS.SITUACAO, 'NS') END, 1, 255) END AS DESC_SITUCAO,
       CASE WHEN NVL(NF.EMITENTE, A.ACERTO_PESSOA_JURIDICA) = 0
            THEN TRIM(SUBSTR(TARVO_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 255)) END AS DESCRICAO_FORMA_EMISSAO,
       NS.SEQUENCIAL_CATEGORIA_PEDIDO, NS.DATA_EMISSAO, NS.DATA_SAIDA AS "DataEntradaSaida", NS.VALOR_TOTAL,
       NF.USUARIO_CRIACAO || ' ' || TO_CHAR(NF.DATA_CRIACAO, 'DD/MM/YYYY HH24:MI') AS CRIACAO,
       %2 AS SITUACAO
  FROM TARVO_PEC.ACERTO A
%1
  LEFT JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD MNF ON MNF.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD
  LEFT JOIN TARVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD MCAT ON MCAT.ID_MODELO_DOCUMENTO_EFD = CP.ID_MODELO_DOCUMENTO_EFD
 WHERE A.ID_ACERTO = :id_acerto)";

// An entry note of the settlement: %1 its kind ("D", "F", "C"), %2 its category, %3 its situation
// letter, %4 the joins naming it (alias NE), %5 a further condition. Without an NF-e row the emitter
// falls back to the settlement's and then the note's legal-person flag.
const char* const kSelecaoEntrada = R"(SELECT CASE WHEN NVL(NF.EMITENTE, NVL(A.ACERTO_PESSOA_JURIDICA, NE.ACERTO_PESSOA_JURIDICA)) = 0
            THEN 'Próprio' ELSE 'Terceiro' END AS EMITENTE,
       'E' AS ENTRADASAIDA, '%1' AS TIPO_NOTA, NVL(MNF.CODIGO, MCAT.CODIGO) AS MODELO_DOCUMENTO,
       NE.ESPECIE, NE.SERIE, NE.NOTA_ENTRADA AS NOTA,
       CASE WHEN NVL(NF.EMITENTE, NVL(A.ACERTO_PESSOA_JURIDICA, NE.ACERTO_PESSOA_JURIDICA)) = 0
            THEN SUBSTR(CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL THEN TARVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF')
                             ELSE TARVO_NFE.DESCRICAO_SITUACAO(NE.SITUACAO, 'NE') END, 1, 255) END AS DESC_SITUCAO,
       CASE WHEN NVL(NF.EMITENTE, NVL(A.ACERTO_PESSOA_JURIDICA, NE.ACERTO_PESSOA_JURIDICA)) = 0
            THEN TRIM(SUBSTR(TARVO_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 255)) END AS DESCRICAO_FORMA_EMISSAO,
       %2 AS SEQUENCIAL_CATEGORIA_PEDIDO, NE.DATA_EMISSAO, NE.DATA_ENTRADA AS "DataEntradaSaida", NE.VALOR_TOTAL,
       NF.USUARIO_CRIACAO || ' ' || TO_CHAR(NF.DATA_CRIACAO, 'DD/MM/YYYY HH24:MI') AS CRIACAO,
       %3 AS SITUACAO
  FROM TARVO_PEC.ACERTO A
%4
  LEFT JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD MNF ON MNF.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD
  LEFT JOIN TARVO_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = %2
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD MCAT ON MCAT.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD
 WHERE A.ID_ACERTO = :id_acerto%5)";

// The NF-e row's situation wins when there is one. Without it the note's own letter is translated:
// 'I' becomes 'A', which the grid paints as issued, and a null or unlisted letter ends as 'D'.
const char* const kSituacaoSaida = "NVL(NF.SITUACAO, CASE NS.SITUACAO WHEN 'I' THEN 'A' WHEN 'R' THEN 'G' ELSE 'D' END)";
// Without an NF-e row an entry note counts as issued once printed: one only generated ('F') is
// still in typing and may be regenerated or removed.
const char* const kSituacaoEntrada =
    "NVL(NF.SITUACAO, CASE WHEN NE.SITUACAO = 'R' THEN 'G' WHEN NE.SITUACAO = 'F' AND NE.USO_INTERNO = 'I' THEN 'A' "
    "ELSE 'D' END)";
// The category the settlement gave the note, else the note's own.
const char* const kCategoriaPropria =
    "NVL((SELECT MAX(P.CATEGORIA_NOTA_PROPRIA) FROM TARVO_PEC.ACERTO_NOTA_FISCAL P "
    "WHERE P.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA), NE.SEQUENCIAL_CATEGORIA_ENTRADA)";

// Every fiscal document of the settlement: its return notes, the notes recorded as cancelled for
// it, its entry invoices and their complement notes.
QString sqlExibeNF()
{
    // Both markers are filled by a single arg call, so a percent sign in the inserted text is not
    // taken for a marker. The template is read as UTF-8 because it holds accented literals such as
    // 'Próprio'.
    auto saida = [](const char* juncao, const char* situacao) {
        return QString::fromUtf8(kSelecaoSaida).arg(QLatin1String(juncao), QLatin1String(situacao));
    };
    // The category expression lands in two places, the selected column and the join that finds the
    // document model, so both follow the same category. It may name only aliases that the template
    // or the given joins define, such as NE or ANF. The condition, when given, follows the final
    // WHERE and therefore has to begin with AND.
    auto entrada = [](const char* tipo, const char* categoria, const char* situacao, const char* juncao,
                      const char* condicao = "") {
        return QString::fromUtf8(kSelecaoEntrada)
            .arg(QLatin1String(tipo), QLatin1String(categoria), QLatin1String(situacao), QLatin1String(juncao),
                 QLatin1String(condicao));
    };
    // UNION ALL matches columns by position, so the two templates must keep the same columns in
    // the same order, and it keeps repeated rows. The settlement's direct invoice is listed only
    // when ACERTO_NOTA_FISCAL has no row for it; otherwise the branch over that table supplies the
    // invoices. Complement notes are found through the invoice's company, number and series: for
    // invoice 100 of series 1, the notes whose NOTA_COMPLEMENTO is 100 and SERIE_COMPLEMENTO is 1,
    // provided the invoice has a NOTA_COMPLEMENTO of its own.
    const QStringList selecoes{
        saida("  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = A.SEQ_NOTA_SAIDA_DEVOLUCAO", kSituacaoSaida),
        saida("  JOIN TARVO_PEC.ACERTO_NOTA_CANCELADA C ON C.ID_ACERTO = A.ID_ACERTO\n"
              "  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = C.SEQUENCIAL_NOTA_SAIDA",
              "'X'"),
        entrada("D", kCategoriaPropria, kSituacaoEntrada,
                "  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQ_NOTA_ENTRADA_DEVOLUCAO"),
        entrada("F", kCategoriaPropria, kSituacaoEntrada,
                "  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA",
                "\n   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_NOTA_FISCAL X WHERE X.ID_ACERTO = A.ID_ACERTO)"),
        entrada("F", "NVL(NE.SEQUENCIAL_CATEGORIA_ENTRADA, ANF.CATEGORIA_NOTA_PROPRIA)", kSituacaoEntrada,
                "  JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = A.ID_ACERTO\n"
                "  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA"),
        entrada("F", "NE.SEQUENCIAL_CATEGORIA_ENTRADA", "'X'",
                "  JOIN TARVO_PEC.ACERTO_NOTA_CANCELADA C ON C.ID_ACERTO = A.ID_ACERTO\n"
                "  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA"),
        entrada("C", "NVL(ANF.CATEGORIA_NOTA_PROPRIA, NE.SEQUENCIAL_CATEGORIA_ENTRADA)", kSituacaoEntrada,
                "  JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = A.ID_ACERTO\n"
                "  JOIN TARVO_MAT.NOTA_ENTRADA NF0 ON NF0.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA\n"
                "                                 AND NF0.NOTA_COMPLEMENTO IS NOT NULL\n"
                "  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.CODIGO_EMPRESA = NF0.CODIGO_EMPRESA\n"
                "                                AND NE.NOTA_COMPLEMENTO = NF0.NOTA_ENTRADA\n"
                "                                AND NE.SERIE_COMPLEMENTO = NF0.SERIE"),
    };
    // Each branch carries its own :id_acerto condition, so the parameter appears once per branch
    // under the same name and the outer SELECT needs no filter.
    return QStringLiteral("SELECT /*PRG# 3321*/ * FROM (\n") + selecoes.join(QStringLiteral("\nUNION ALL\n")) +
           QStringLiteral("\n)");
}

} // namespace

// Creates the document list and the two return note queries, all keyed by :id_acerto. It has to
// run before MontaGradeDocumentos, which hands DS_ExibeNF to the grid.
void TF_FaturamentoDetalhe::MontaDocumentos()
{
    Q_ExibeNF = novaConsulta(this, "Q_ExibeNF", sqlExibeNF());
    // The formats are set on the fields of the opened query, so they are applied again after each
    // opening rather than once here.
    Q_ExibeNF->AfterOpen = [this](db::Query&) { Q_ExibeNFAfterOpen(); };
    DS_ExibeNF = new db::DataSource(this);
    DS_ExibeNF->setObjectName(QStringLiteral("DS_ExibeNF"));
    DS_ExibeNF->SetDataSet(Q_ExibeNF);

    // The least the operations read of the return notes; the generation widens them.
    Q_NotaSaidaDevolucao = novaConsulta(this, "Q_NotaSaidaDevolucao", QStringLiteral(R"(SELECT /*PRG# 3321*/
       NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA, NS.SERIE, NS.ESPECIE, NS.CODIGO_EMPRESA, NS.VALOR_TOTAL, NS.SITUACAO
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = A.SEQ_NOTA_SAIDA_DEVOLUCAO
 WHERE A.ID_ACERTO = :id_acerto)"));
    // A printed entry note shows as "I" (USO_INTERNO) unless it is cancelled or denied.
    Q_NotaEntradaDevolucao = novaConsulta(this, "Q_NotaEntradaDevolucao", QStringLiteral(R"(SELECT /*PRG# 3321*/
       NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.SERIE, NE.ESPECIE, NE.CODIGO_EMPRESA, NE.VALOR_TOTAL,
       CASE WHEN NE.SITUACAO IN ('C', 'R') THEN NE.SITUACAO ELSE NE.USO_INTERNO END AS SITUACAO
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQ_NOTA_ENTRADA_DEVOLUCAO
 WHERE A.ID_ACERTO = :id_acerto)"));
}

// Binds the grid to the document list and defines its columns. The field names must match the
// aliases of the SELECT exactly, including DESC_SITUCAO as it is spelled there and the mixed-case
// DataEntradaSaida, which is quoted in the SQL. SITUACAO has no column of its own, yet the query
// must keep it because the drawing reads it from the row.
void TF_FaturamentoDetalhe::MontaGradeDocumentos()
{
    DBGridDevolucoes->SetDataSource(DS_ExibeNF);
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"EMITENTE", "Emitente", 70},          {"ENTRADASAIDA", "Tipo", 40},
        {"MODELO_DOCUMENTO", "Mod.", 40},      {"ESPECIE", "Esp.", 45},
        {"SERIE", "Série", 40},                {"NOTA", "Documento", 80},
        {"DESC_SITUCAO", "Situação", 120},     {"DESCRICAO_FORMA_EMISSAO", "Modo", 80},
        {"SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria", 65}, {"DATA_EMISSAO", "Emissão", 80},
        {"DataEntradaSaida", "Movimento", 80}, {"VALOR_TOTAL", "Valor Total", 100},
        {"CRIACAO", "Criação", 200},
    };
    // Titles are decoded as UTF-8 for their accents; the field names are plain ASCII, so Latin-1
    // is enough.
    for (const auto& c : colunas)
        DBGridDevolucoes->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
    // Index 0 is the emitter, the first entry of the table above; reordering the entries would
    // move the centring to another column.
    DBGridDevolucoes->Columns(0)->Alignment = Qt::AlignCenter;
    DBGridDevolucoes->OnDrawCell = [this](const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style) {
        DBGridDevolucoesDrawColumnCell(row, column, style);
    };
}

void TF_FaturamentoDetalhe::Q_ExibeNFAfterOpen()
{
    // Another country's companies show and type document numbers with their own mask.
    if (BuscaValorConfig(QStringLiteral("CODIGO_PAIS_EMPRESA")).toDouble() == 5860) {
        // The mask belongs to the company, so its parameters are read again at each opening of the
        // list. A company without a parameter row gets an empty mask.
        reabre(Q_NotaEntradaParametro, QStringLiteral("CODIGO_EMPRESA"), Empresa());
        const QString mascara =
            Q_NotaEntradaParametro->IsEmpty()
                ? QString()
                : Q_NotaEntradaParametro->FieldByName(QStringLiteral("MASCARA_NUMERO_DOCUMENTO"))->AsString();
        // The same mask goes to display and edit, so a number looks the same in both.
        db::Field* nota = Q_ExibeNF->FieldByName(QStringLiteral("NOTA"));
        nota->DisplayFormat = mascara;
        nota->EditFormat = mascara;
    }
    // This stands outside the country test and applies to every company. The '#' places are
    // dropped when unused while the zeros stay, so a total of 5 still shows two decimals.
    Q_ExibeNF->FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayFormat = QStringLiteral("##,###,##0.00");
}

// Colours a row's text by its situation, borrowing the colour from the matching legend label.
// Changing a label's colour therefore changes the rows with it, and legend and list cannot drift
// apart.
void TF_FaturamentoDetalhe::DBGridDevolucoesDrawColumnCell(const ui::GridRow& row, const ui::Column&,
                                                          ui::CellStyle& style)
{
    // The current row is white only while the grid has the focus; once the focus moves elsewhere
    // it takes its situation colour like the others.
    if (row.IsCurrent() && DBGridDevolucoes->hasFocus()) {
        style.Foreground = Qt::white;
        return;
    }
    const QString situacao = row.Value(QStringLiteral("SITUACAO")).toString();
    // 'A', 'C' and 'R' have their own labels; any other letter, 'D' among them, and an absent
    // value fall to lblNaoEmitidas, so the pointer is set on every path.
    const ui::Label* legenda = situacao == QLatin1String("A")   ? lblEmitidas
                               : situacao == QLatin1String("C") ? lblCanceladas
                               : situacao == QLatin1String("R") ? lblDenegadas
                                                                : lblNaoEmitidas;
    style.Foreground = legenda->palette().color(QPalette::WindowText);
}

// --- the return notes' print and details ------------------------------------------------------------

namespace {

// Tells whether the selected row is of the given kind, "S" or "E". The open and empty tests come
// first because the field may be read only when there is a row; with a closed or empty list the
// answer is false for both kinds.
bool linhaDoTipo(const db::Query* documentos, const char* tipo)
{
    return documentos->Active() && !documentos->IsEmpty() &&
           documentos->FieldByName(QStringLiteral("ENTRADASAIDA"))->AsString() == QLatin1String(tipo);
}

// Builds the field names from the note's direction: with saida true it reads SEQUENCIAL_NOTA_SAIDA
// and NOTA_SAIDA, otherwise SEQUENCIAL_NOTA_ENTRADA and NOTA_ENTRADA. The flag must agree with the
// query passed in, since each return note query selects only its own pair. The key comes first and
// the number second, and the query must be on a row.
NotaDevolucao notaDe(db::Query& nota, bool saida)
{
    const QString prefixo = saida ? QStringLiteral("SAIDA") : QStringLiteral("ENTRADA");
    return {nota.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_") + prefixo)->Value(),
            nota.FieldByName(QStringLiteral("NOTA_") + prefixo)->Value()};
}

// An action that was not set is passed over silently, so the callers need no test of their own.
void chama(const JanelasNotaDevolucao::Acao& acao, TF_FaturamentoDetalhe& janela, const NotaDevolucao& nota)
{
    if (acao)
        acao(janela, nota);
}

} // namespace

// False means an entry row or no row at all, so a caller that takes the other branch still has to
// check that there is a row.
bool TF_FaturamentoDetalhe::LinhaSaida() const
{
    return linhaDoTipo(Q_ExibeNF, "S");
}

void TF_FaturamentoDetalhe::SpeedButton11Click()
{
    // With no row selected the entry branch is taken, and NotaDaLinha then finds no "E" row and
    // nothing is printed.
    if (LinhaSaida())
        ImprimeNotaSaidaDevolucao();
    else
        ImprimeNotaEntradaDevolucao();
    // Printing can change a note's situation, so the list is read again; an Abort raised by the
    // checks leaves before this line.
    ReabreExibeNF();
}

void TF_FaturamentoDetalhe::SpeedButton14Click()
{
    // The same dispatch as for printing: an empty list goes to the entry branch, which returns
    // without opening anything.
    if (LinhaSaida())
        DetalhesNotaDevolucaoSaida();
    else
        DetalhesNotaDevolucaoEntrada();
    ReabreExibeNF();
}

// Stops the operation when the company has no ICMS group, a null and a 0 counting alike. It
// reports by exception rather than by result, so whatever follows the call, in the caller and in
// the button's handler, does not run.
void TF_FaturamentoDetalhe::VerificaGrupoIcms()
{
    const QVariant grupo = primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ SEQUENCIAL_GRUPO_ICMS FROM TARVO_PEC.PARAMETROS "
                                                        "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                         {{QStringLiteral("CODIGO_EMPRESA"), Empresa()}});
    if (grupo.isNull() || grupo.toDouble() == 0) {
        AvisaGrupoIcmsNaoConfigurado(qint64(Empresa()), QStringLiteral("\r"));
        // The user has already been told by the warning above; the exception only ends the
        // operation.
        throw platform::Abort();
    }
}

// The return note of the selected row's kind: none when the row is of the other kind or the
// settlement has no such note.
db::Query* TF_FaturamentoDetalhe::NotaDaLinha(bool saida)
{
    // The kind is checked before the note is reopened, so a row of the other kind costs no query.
    // Only the kind is taken from the row; the note itself is looked up through the settlement.
    if (!linhaDoTipo(Q_ExibeNF, saida ? "S" : "E"))
        return nullptr;
    db::Query& nota = ReabreNotaDevolucao(saida);
    // The pointer refers to the window's own query, so the caller must not delete it, and null is
    // the one sign of having no note.
    return nota.IsEmpty() ? nullptr : &nota;
}

// Prints the return entry note after its checks, in order: the note exists, the ICMS group is
// configured and, for a company whose country code is 55, the note has taxation rows. The first
// failure ends it, quietly when there is no note and with a message otherwise.
void TF_FaturamentoDetalhe::ImprimeNotaEntradaDevolucao()
{
    db::Query* nota = NotaDaLinha(false);
    if (!nota)
        return;
    VerificaGrupoIcms();
    // A company without a country gives 0 here, not 55, and so skips the taxation check.
    const bool brasileira =
        primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ P.CODIGO_PAIS
  FROM TARVO_FIS.EMPRESA E
  JOIN TARVO_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS
 WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
                      {{QStringLiteral("CODIGO_EMPRESA"), Empresa()}})
            .toDouble() == 55;
    // Taken before the check because the count needs the note's key and the message its number.
    const NotaDevolucao devolucao = notaDe(*nota, false);
    // The country test comes first, so the rows are counted only for companies it applies to. A
    // single taxation row is enough to go on.
    if (brasileira &&
        primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ COUNT(*) FROM TARVO_MAT.TRIBUTACAO_ENTRADA "
                                     "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                      {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), devolucao.Sequencial}})
                .toInt() == 0) {
        ui::MessageDlg(QStringLiteral("Não foi incluído a Tributação de ICMS/IPI para a nota ") +
                           devolucao.Numero.toString() + QStringLiteral(". Verifique!"),
                       ui::mtInformation, {ui::mbOK});
        throw platform::Abort();
    }
    chama(JanelasDevolucao.ImprimeEntrada, *this, devolucao);
}

// The outgoing note goes straight to its print action: neither the ICMS group nor the taxation
// rows are checked for it here.
void TF_FaturamentoDetalhe::ImprimeNotaSaidaDevolucao()
{
    if (db::Query* nota = NotaDaLinha(true))
        chama(JanelasDevolucao.ImprimeSaida, *this, notaDe(*nota, true));
}

void TF_FaturamentoDetalhe::DetalhesNotaDevolucaoEntrada()
{
    if (db::Query* nota = NotaDaLinha(false)) {
        // Details require the ICMS group as printing does, but not the taxation rows, so a note
        // still lacking them can be opened.
        VerificaGrupoIcms();
        chama(JanelasDevolucao.DetalhesEntrada, *this, notaDe(*nota, false));
    }
}

// Like the outgoing print, it needs only an "S" row and an existing note.
void TF_FaturamentoDetalhe::DetalhesNotaDevolucaoSaida()
{
    if (db::Query* nota = NotaDaLinha(true))
        chama(JanelasDevolucao.DetalhesSaida, *this, notaDe(*nota, true));
}
