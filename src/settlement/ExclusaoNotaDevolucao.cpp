/*
 * Removes a settlement's outbound and inbound return notes. Both are read first, both are then
 * checked for refusal, and only after that does one unit of work write, so a refusal over either
 * note leaves the other untouched too. The same functions serve both sides, told apart by the
 * MetadeNota constant passed to them.
 */
#include "settlement/ExclusaoNotaDevolucao.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using ordem_compra_detalhe::abre;
using ordem_compra_detalhe::executa;

namespace {

// The two halves differ in their tables, texts and where the printed mark is kept.
struct MetadeNota
{
    const char* ligacao;       // column of TARVO_PEC.ACERTO
    const char* situacao;      // the note's situation as the halves see it
    const char* tabelas[3];    // deleted in this order
    // Names the note in all three tables, so one DELETE text serves them.
    const char* chave;
    const char* recusa;
};

const MetadeNota kSaida{
    "SEQ_NOTA_SAIDA_DEVOLUCAO",
    "SELECT N.SITUACAO, NF.SITUACAO AS NFE, N.NOTA_SAIDA AS NOTA FROM TARVO_MAT.NOTA_SAIDA N "
    "LEFT JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL WHERE N.SEQUENCIAL_NOTA_SAIDA = :N",
    {"TARVO_FIS.TRIBUTACAO_SAIDA", "TARVO_MAT.ITEM_NOTA_SERVICO", "TARVO_MAT.NOTA_SAIDA"},
    "SEQUENCIAL_NOTA_SAIDA",
    "Atenção! A Nota de Devolução (Saída) está impressa, portanto não poderá ser excluída!.\rPara prosseguir, "
    "cancele e depois exclua a Nota de Devolução (Saída) do Acerto."};

const MetadeNota kEntrada{
    "SEQ_NOTA_ENTRADA_DEVOLUCAO",
    "SELECT CASE WHEN N.SITUACAO IN ('C', 'R') THEN N.SITUACAO ELSE N.USO_INTERNO END AS SITUACAO, "
    "NF.SITUACAO AS NFE, N.NOTA_ENTRADA AS NOTA FROM TARVO_MAT.NOTA_ENTRADA N "
    "LEFT JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N",
    {"TARVO_MAT.TRIBUTACAO_ENTRADA", "TARVO_PEC.ITEM_DESCRICAO_NOTA", "TARVO_MAT.NOTA_ENTRADA"},
    "SEQUENCIAL_NOTA_ENTRADA",
    "Atenção! A Nota de Devolução (Entrada) está impressa, portanto não pode ser excluída!.\rPara prosseguir, "
    "cancele e depois exclua a Nota de Devolução (Entrada) do Acerto."};

struct NotaLigada
{
    // Null when the settlement has no such note; the texts then stay empty and no refusal matches.
    QVariant chave;
    QString situacao;
    QString nfe;
    QString numero;
};

NotaLigada le(const MetadeNota& m, double acerto)
{
    NotaLigada n;
    auto a = abre(QStringLiteral("SELECT /*PRG# 3321*/ %1 FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :A")
                      .arg(QLatin1String(m.ligacao)),
                  {{QStringLiteral("A"), acerto}});
    if (a->IsEmpty() || a->Fields(0)->IsNull())
        return n;
    // Kept before the note itself is looked up: if its row is gone, the key still comes back with
    // empty texts, and exclui clears the link and runs its deletes by that key.
    n.chave = a->Fields(0)->Value();
    auto q = abre(QString::fromUtf8(m.situacao), {{QStringLiteral("N"), n.chave}});
    if (q->IsEmpty())
        return n;
    n.situacao = q->FieldByName(QStringLiteral("SITUACAO"))->AsString();
    n.nfe = q->FieldByName(QStringLiteral("NFE"))->AsString();
    n.numero = q->FieldByName(QStringLiteral("NOTA"))->AsString();
    return n;
}

void recusa(const QString& texto)
{
    ui::MessageBox(texto, QStringLiteral("Atenção"), ui::MB_OK | ui::MB_ICONWARNING);
    // The message alone would let the caller go on to the deletion; the throw is what stops it.
    throw platform::Abort();
}

void exclui(const MetadeNota& m, const NotaLigada& n, double acerto)
{
    // Runs whatever the situation, and before the deletes, so that the settlement no longer points
    // at a row about to go.
    executa(QStringLiteral("UPDATE /*PRG# 3321*/ TARVO_PEC.ACERTO SET %1 = NULL WHERE ID_ACERTO = :A")
                .arg(QLatin1String(m.ligacao)),
            {{QStringLiteral("A"), acerto}});
    if (n.chave.isNull() || n.situacao == QLatin1String("C") || n.situacao == QLatin1String("R"))
        return;
    // The note's own table is last in both lists, after the rows that hang on its key.
    for (const char* tabela : m.tabelas)
        executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM %1 WHERE %2 = :N").arg(QLatin1String(tabela), QLatin1String(m.chave)),
                {{QStringLiteral("N"), n.chave}});
}

} // namespace

void ExcluiNotasDevolucaoAcerto(double id_acerto)
{
    const NotaLigada saida = le(kSaida, id_acerto);
    const NotaLigada entrada = le(kEntrada, id_acerto);
    // An authorised note is a document the tax authority holds: it is cancelled, never deleted.
    for (const NotaLigada* n : {&saida, &entrada})
        if (n->nfe == QLatin1String("A"))
            recusa(QStringLiteral("A NF de Devolução (") + n->numero +
                   QStringLiteral(") já foi impressa, portanto não pode ser excluída.") + QStringLiteral("\r") +
                   QStringLiteral("Caso deseje excluí-la, por favor cancele-a primeiro"));
    // Reached only when neither note has NFE A, so an authorised inbound note is reported ahead of
    // a printed outbound one.
    if (saida.situacao == QLatin1String("I"))
        recusa(QString::fromUtf8(kSaida.recusa));
    if (entrada.situacao == QLatin1String("I"))
        recusa(QString::fromUtf8(kEntrada.recusa));
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
        exclui(kSaida, saida, id_acerto);
        exclui(kEntrada, entrada, id_acerto);
    });
}
