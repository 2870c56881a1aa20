// Deleting, unlinking and cancelling the settlement's return notes.
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_FaturamentoDetalhe.h"

using namespace ordem_compra_detalhe;

namespace {

void atencaoBox(const QString& texto)
{
    ui::MessageBox(texto, QStringLiteral("Atenção"), ui::MB_ICONWARNING);
}

// What tells the two halves of the deletion and of the cancel apart.
struct LadoNota
{
    // Picks the dataset in ReabreNotaDevolucao and the key column in chaveDe, and decides in
    // cancelaLado whether a reason is asked for.
    bool saida;
    const char* impressa;  // the refusal for a printed note
    const char* apaga;     // unlink, then the note's tax lines, items and header
    const char* desvincula; // unlink only
    const char* cancela;   // the cancel, with :mensagem for the exit note's reason
};

// Initialised by position: saida, impressa, apaga, desvincula, cancela. The last four are all
// plain strings, so swapping two SQL blocks still compiles and would, for instance, delete a note
// that should only be unlinked. The placeholders must also match the names bound in excluiLado and
// cancelaLado.
const LadoNota kSaida{
    true,
    "Atenção! A Nota de Devolução (Saída) está impressa, portanto não poderá ser excluída!.\r"
    "Para prosseguir, cancele e depois exclua a Nota de Devolução (Saída) do Acerto.",
    R"( BEGIN
   UPDATE /*PRG# 3321*/ tarvo_pec.acerto
      SET seq_nota_saida_Devolucao = NULL
    WHERE id_acerto = :id_acerto;
   DELETE /*PRG# 3321*/ FROM tarvo_fis.tributacao_saida
    WHERE sequencial_nota_saida = :sequencial_nota_saida;
   DELETE /*PRG# 3321*/ FROM tarvo_mat.item_nota_servico
    WHERE sequencial_nota_saida = :sequencial_nota_saida;
   DELETE /*PRG# 3321*/ FROM tarvo_mat.nota_saida
    WHERE sequencial_nota_saida = :sequencial_nota_saida;
 END;)",
    R"( BEGIN
   UPDATE tarvo_pec.acerto
      SET seq_nota_saida_devolucao = NULL
    WHERE id_acerto = :id_acerto;
 END;)",
    R"(BEGIN
  Update /*PRG# 3321*/ tarvo_mat.nota_saida
     set Observacoes_Livros_Fiscais = :mensagem,
         Situacao = 'C'
   where sequencial_nota_saida = :sequencial ;
END;)",
};

// Same field order as kSaida, but the cancel takes only the key: no reason is stored for an entry
// note.
const LadoNota kEntrada{
    false,
    "Atenção! A Nota de Devolução (Entrada) está impressa, portanto não pode ser excluída!.\r"
    "Para prosseguir, cancele e depois exclua a Nota de Devolução (Entrada) do Acerto.",
    R"( BEGIN
   UPDATE /*PRG# 3321*/ tarvo_pec.acerto
      SET seq_nota_entrada_devolucao = NULL
    WHERE id_acerto = :id_acerto;
   DELETE /*PRG# 3321*/ FROM tarvo_mat.tributacao_entrada
    WHERE sequencial_nota_entrada = :sequencial_nota_entrada;
   DELETE /*PRG# 3321*/ FROM tarvo_pec.item_descricao_nota
    WHERE sequencial_nota_entrada = :sequencial_nota_entrada;
   DELETE /*PRG# 3321*/ FROM tarvo_mat.nota_entrada
    WHERE sequencial_nota_entrada = :sequencial_nota_entrada;
 END;)",
    R"( BEGIN
   UPDATE tarvo_pec.acerto
      SET seq_nota_entrada_devolucao = NULL
    WHERE id_acerto = :id_acerto;
 END;)",
    R"(BEGIN
  UPDATE /*PRG# 3321*/ TARVO_MAT.NOTA_ENTRADA
     SET SITUACAO = 'C'
   WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ;
END;)",
};

// The name serves both as field name and as bind name. excluiLado lowers it to match
// :sequencial_nota_saida or :sequencial_nota_entrada, while cancelaLado passes it unchanged for
// the entry note, so renaming it means changing the SQL blocks too.
QString chaveDe(const LadoNota& lado)
{
    return lado.saida ? QStringLiteral("SEQUENCIAL_NOTA_SAIDA") : QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");
}

} // namespace

db::Query& TF_FaturamentoDetalhe::ReabreNotaDevolucao(bool saida)
{
    return ReabreNotaDevolucao(saida, Acerto(QStringLiteral("ID_ACERTO")));
}

// Returns the form's own dataset, not a copy. A later call for the same side reopens that dataset,
// so callers copy the values they need beforehand.
db::Query& TF_FaturamentoDetalhe::ReabreNotaDevolucao(bool saida, const QVariant& idAcerto)
{
    db::Query* nota = saida ? Q_NotaSaidaDevolucao : Q_NotaEntradaDevolucao;
    reabre(nota, QStringLiteral("id_acerto"), idAcerto);
    return *nota;
}

// --- deleting ---------------------------------------------------------------------------------------

namespace {

// Decides by the note's freshly read SITUACAO: 'I' is refused, 'C' and 'R' are only unlinked from
// the settlement, and everything else, a missing note included, goes through the full delete
// block.
void excluiLado(TF_FaturamentoDetalhe& janela, const LadoNota& lado, const QVariant& idAcerto)
{
    db::Query& nota = janela.ReabreNotaDevolucao(lado.saida, idAcerto);
    const QString situacao = nota.IsEmpty() ? QString() : nota.FieldByName(QStringLiteral("SITUACAO"))->AsString();
    if (situacao == QLatin1String("I")) {
        atencaoBox(QString::fromUtf8(lado.impressa));
        // Thrown before this half changes anything. When called from ExcluiNotaDevolucao it also
        // leaves the surrounding unit, taking the other half with it.
        throw platform::Abort();
    }
    // Inside a caller's unit (a return being changed) nothing is committed here.
    numaUnidade([&] {
        // A cancelled note keeps its header, items and tax lines; only the settlement's reference
        // to it is cleared. With 'C' the single UPDATE on acerto runs and no DELETE does.
        if (situacao == QLatin1String("C") || situacao == QLatin1String("R")) {
            executa(QString::fromUtf8(lado.desvincula), {{QStringLiteral("id_acerto"), idAcerto}});
            // Leaves only the lambda, so the unit ends normally and the list is still refreshed
            // below.
            return;
        }
        // With no note found the key is an empty QVariant. Bound as NULL it equals no row, so the
        // deletes remove nothing while the UPDATE still clears the settlement's reference.
        const QString chave = chaveDe(lado);
        executa(QString::fromUtf8(lado.apaga),
                {{QStringLiteral("id_acerto"), idAcerto},
                 {chave.toLower(), nota.IsEmpty() ? QVariant() : nota.FieldByName(chave)->Value()}});
    });
    janela.ReabreExibeNF();
}

} // namespace

void TF_FaturamentoDetalhe::ExcluiNotaDevolucao()
{
    ExcluiNotaDevolucao(Acerto(QStringLiteral("ID_ACERTO")));
}

// Checks the whole note list first, then removes the exit half and the entry half. excluiLado
// repeats its own status test on each note, so a refusal can still come after the list check has
// passed.
void TF_FaturamentoDetalhe::ExcluiNotaDevolucao(const QVariant& idAcerto)
{
    // Both halves are one unit: a printed entry note refused after the exit note went leaves both.
    try {
        numaUnidade([this, &idAcerto] {
            // A separate query borrowing the SQL of Q_ExibeNF, so the check can run for any
            // idAcerto without moving that dataset's cursor or changing its parameter.
            db::Query documentos;
            documentos.SQL = Q_ExibeNF->SQL.Text();
            documentos.ParamByName(QStringLiteral("id_acerto"))->Value = idAcerto;
            documentos.Open();
            for (documentos.First(); !documentos.Eof(); documentos.Next()) {
                // Only rows of type 'D' count here, and the blocking status is 'A', whereas
                // excluiLado tests the note itself for 'I'. One matching row stops both halves.
                if (documentos.FieldByName(QStringLiteral("TIPO_NOTA"))->AsString() == QLatin1String("D") &&
                    documentos.FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("A")) {
                    atencaoBox(QStringLiteral("A NF de Devolução (") + documentos.FieldByName(QStringLiteral("NOTA"))->AsString() +
                               QStringLiteral(") já foi impressa, portanto não pode ser excluída.\r"
                                              "Caso deseje excluí-la, por favor cancele-a primeiro"));
                    throw platform::Abort();
                }
            }
            excluiLado(*this, kSaida, idAcerto);
            excluiLado(*this, kEntrada, idAcerto);
        });
    } catch (...) {
        // The list shows what the rollback left, unless the caller's unit decides that.
        if (!db::Database::Get(QStringLiteral("Data_Base")).InTransaction())
            ReabreExibeNF();
        // The handler only refreshes; the Abort or database error must still reach the caller, who
        // would otherwise take the deletion as done.
        throw;
    }
}

// Removes one half alone, without the list check made by ExcluiNotaDevolucao; the entry
// counterpart works the same way.
void TF_FaturamentoDetalhe::ExcluiNotaDevolucaoSaida()
{
    excluiLado(*this, kSaida, Acerto(QStringLiteral("ID_ACERTO")));
}

void TF_FaturamentoDetalhe::ExcluiNotaDevolucaoEntrada()
{
    excluiLado(*this, kEntrada, Acerto(QStringLiteral("ID_ACERTO")));
}

// --- cancelling -------------------------------------------------------------------------------------

namespace {

// Accepts only status 'I'. A missing note or one already 'C' or 'R' returns silently, and any
// other status warns and aborts. Once set to 'C', the note is no longer refused by excluiLado,
// which then just unlinks it.
void cancelaLado(TF_FaturamentoDetalhe& janela, const LadoNota& lado)
{
    db::Query& nota = janela.ReabreNotaDevolucao(lado.saida);
    if (nota.IsEmpty())
        return;
    const QString situacao = nota.FieldByName(QStringLiteral("SITUACAO"))->AsString();
    if (situacao == QLatin1String("C") || situacao == QLatin1String("R"))
        return;
    if (situacao != QLatin1String("I")) {
        atencaoBox(QStringLiteral("Esta nota não foi impressa, portanto não pode ser cancelada!"));
        throw platform::Abort();
    }
    const QVariant chave = nota.FieldByName(chaveDe(lado))->Value();
    if (lado.saida) {
        // Leaving the reason box cancels nothing.
        QString motivo;
        // This return also skips the list refresh, as nothing has changed.
        if (!ui::InputQuery(QStringLiteral("Cancelamento de Nota"), QStringLiteral("Motivo"), motivo))
            return;
        numaUnidade([&] {
            // The reason replaces whatever Observacoes_Livros_Fiscais held; it is not appended.
            executa(QString::fromUtf8(lado.cancela),
                    {{QStringLiteral("mensagem"), motivo}, {QStringLiteral("sequencial"), chave}});
        });
    } else {
        numaUnidade([&] { executa(QString::fromUtf8(lado.cancela), {{chaveDe(lado), chave}}); });
    }
    janela.ReabreExibeNF();
}

} // namespace

void TF_FaturamentoDetalhe::CancelaNotaSaidaDevolucao()
{
    cancelaLado(*this, kSaida);
}

void TF_FaturamentoDetalhe::CancelaNotaEntradaDevolucao()
{
    cancelaLado(*this, kEntrada);
}

// Takes the side from the selected row and cancels that note, unless the emitter test sends the
// user to the other program.
void TF_FaturamentoDetalhe::SpeedButton13Click()
{
    const bool saida = LinhaSaida();
    db::Query& nota = ReabreNotaDevolucao(saida);
    const QVariant chave = nota.IsEmpty() ? QVariant() : nota.FieldByName(chaveDe(saida ? kSaida : kEntrada))->Value();
    // No NF-e row counts as another emitter.
    const QVariant emitente = primeiroValor(QStringLiteral("SELECT /*PRG#3321*/ EMITENTE\n"
                                                           "  FROM TARVO_NFE.NOTA_FISCAL\n"
                                                           " WHERE SEQUENCIAL_NOTA = :SEQUENCIAL_NOTA"),
                                            {{QStringLiteral("SEQUENCIAL_NOTA"), chave}});
    // A null converted directly would give 0, the very value the next test blocks on, so it is
    // mapped to 1 and the cancel goes ahead.
    const double emissor = emitente.isNull() ? 1 : emitente.toDouble();
    // All four conditions must hold: with the three settings at 1, an EMITENTE of 0 stops here and
    // 1 continues.
    if (utiliza_nfe == 1 && tipo_ambiente == 1 && tipo_emissor == 1 && emissor == 0) {
        ui::MessageDlg(QStringLiteral("Para cancelar a(s) nota(s) selecionada(s) utilize o Emissor Tarvo."),
                       ui::mtInformation, {ui::mbOK});
        return;
    }
    if (saida)
        CancelaNotaSaidaDevolucao();
    else
        CancelaNotaEntradaDevolucao();
}
