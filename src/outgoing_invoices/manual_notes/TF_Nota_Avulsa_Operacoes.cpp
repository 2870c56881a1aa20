// What the list hands to other windows: the e-document manager, the release for a new printing,
// the cancellation, and the duplicates and bank slips of the current note.
#include "bank_slips/TF_Nota_Faturada_Detalhe_Impressao.h"
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "framework/JanelaTemporaria.h"
#include "framework/ProcedimentosImpressao.h"
#include "framework/RotinasBanco.h"
#include "outgoing_invoices/TF_Nota_Faturada.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Cancela.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

namespace {

// Key 10 of the IN-list carries the NFS-e the manager opens.
constexpr int kChaveNFSe = 10;

} // namespace

// The checks look at the current row, and the species decides the route: NFe opens the manager on
// one ID, another species sends the marked rows through the IN-list. Both routes end by reopening
// the list on the note that was current.
void TF_Nota_Avulsa::b_eDocClick()
{
    if (!Q_Nota_Saida->Active() || Q_Nota_Saida->IsEmpty() ||
        Q_Nota_Saida->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->IsNull()) {
        ui::MessageDlg(QStringLiteral("Nenhum Documento Selecionado ou Documento Não Possui Uma NFe Correspondente!"),
                       ui::mtInformation, {ui::mbOK});
        return;
    }
    if (Q_Nota_Saida->FieldByName(QStringLiteral("NFE_TRANSMITIDA_FORA_SISTEMA"))->AsInteger() == 1) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: Essa Nota Fiscal pertence a uma categoria que não transmite pelo "
                                      "Emissor Brelvane (eDoc)."),
                       ui::mtWarning, {ui::mbOK});
        return;
    }
    const QVariant nota = Q_Nota_Saida->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value();
    if (Q_Nota_Saida->FieldByName(QStringLiteral("ESPECIE"))->AsString() != QLatin1String("NFe")) {
        // Every selected row goes, as the grid holds them; the current one when none is marked.
        LimpaClausulaIn(kChaveNFSe);
        QList<int> linhas = DBGrid1->SelectedRows();
        // The row index counts from 0 and RecNo from 1, so with record 3 current the row added is
        // 2.
        if (linhas.isEmpty())
            linhas << Q_Nota_Saida->RecNo() - 1;
        for (int linha : linhas) {
            const QVariant id = ui::GridRow(Q_Nota_Saida, linha).Value(QStringLiteral("ID_NOTA_FISCAL"));
            // The opening check covered the current row alone; a marked row without ID_NOTA_FISCAL
            // is left out here.
            if (!id.isNull())
                InsereClausulaIn(kChaveNFSe, id.toDouble());
        }
        UsaELibera(F_eDoc, nullptr, [](TF_eDoc& eDoc) { eDoc.gerenciarNFSe(kChaveNFSe); });
    } else {
        const int id = Q_Nota_Saida->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsInteger();
        UsaELibera(F_eDoc, nullptr, [id](TF_eDoc& eDoc) { eDoc.gerenciarNFe(id); });
    }
    ReabreNaNota(nota);
}

void TF_Nota_Avulsa::SpeedButton1Click()
{
    if (ui::MessageDlg(QStringLiteral("Deseja liberar as Notas Selecionadas para uma nova impressão? "),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    const QVariant nota = Q_Nota_Saida->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value();
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&nota] {
        ExecutaComParametros(
            QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"),
            {{QStringLiteral("NOTA"), nota}});
    });
    ui::MessageDlg(QStringLiteral("Processo concluído com sucesso!"), ui::mtInformation, {ui::mbOK});
    ReabreNaNota(nota);
}

void TF_Nota_Avulsa::b_cancelaClick()
{
    const QVariant nota = Q_Nota_Saida->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value();
    // A select from DUAL gives one row, so the first field can be read without an empty test.
    const int papel =
        ConsultaComParametros(QStringLiteral("SELECT TARVO_MAT.PKG_NOTA_SAIDA.IMPRIME_NOTA_AVULSA_PAPEL(:NOTA) FROM DUAL"),
                              {{QStringLiteral("NOTA"), nota}})
            ->Fields(0)
            ->AsInteger();
    // The note is turned away just when the four conditions hold together; with tipo_ambiente 2,
    // or a papel other than 0, the cancellation window opens.
    if (utiliza_nfe == 1 && tipo_ambiente == 1 && tipo_emissor == 1 && papel == 0) {
        ui::MessageDlg(QStringLiteral("Para cancelar a(s) nota(s) selecionada(s) utilize o Emissor Tarvo."),
                       ui::mtInformation, {ui::mbOK});
        return;
    }
    const double empresa = EmpresaSelecionada() != 0
                               ? EmpresaSelecionada()
                               : Q_Nota_Saida->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat;
    UsaELibera(F_Nota_Avulsa_Cancela, this, [&](TF_Nota_Avulsa_Cancela& cancela) {
        cancela.sequencial_nota_saida = nota;
        cancela.empresa = empresa;
        cancela.ShowModal();
    });
    // Runs after the window closes, whether or not the note was cancelled in it.
    ReabreNaNota(nota);
}

void TF_Nota_Avulsa::b_imprime_duplicataClick()
{
    // F_Nota_Faturada is used as it stands and not created here, so it must already exist. Its
    // fields and IN-list 0 carry the note to the print procedure.
    TF_Nota_Faturada& faturada = *F_Nota_Faturada;
    const QVariant nota = Q_Nota_Saida->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value();
    faturada.clausula_in = nota.isNull() ? QString() : nota.toString();
    // Emptied even when the key is null, so that keys of an earlier print do not stay in the list.
    LimpaClausulaIn(0);
    if (!nota.isNull())
        InsereClausulaIn(0, nota.toDouble());
    faturada.sql_impressao_duplicata = faturada.Q_Impressao_Duplicata_MetodoC->SQL.Text();
    faturada.VerificouCondEspeciais = false;
    if (faturada.clausula_in.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Não há duplicatas a serem impressas !"), ui::mtInformation, {ui::mbOK});
        return;
    }
    try {
        // The procedure's name comes from the configuration, and the window itself is passed as
        // the argument. A failure to load the library becomes a message; other exceptions leave
        // this method.
        ChamaProcedimentoImpressao(BuscaValorConfig(QStringLiteral("IMPRIME_DUPLICATA")).toString(),
                                   {QVariant::fromValue<QObject*>(&faturada)});
    } catch (const ErroCarregandoDll&) {
        ui::MessageDlg(QStringLiteral("Não foi possível executar a impressão da(s) duplicata(s)!"), ui::mtError,
                       {ui::mbOK});
    }
}

void TF_Nota_Avulsa::b_imprime_boletoClick()
{
    const double nota = Q_Nota_Saida->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->AsFloat;
    UsaELibera(F_Nota_Faturada_Detalhe_Impressao, this, [&](TF_Nota_Faturada_Detalhe_Impressao& janela) {
        // Falls back to the company of Q_Empresa, unlike the cancellation, which falls back to the
        // note's.
        janela.Empresa = EmpresaSelecionada() != 0
                             ? EmpresaSelecionada()
                             : Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat;
        // The order matters: the query is closed, given the manual-note SQL, then its parameter,
        // then opened. The parameter belongs to the new text, so it is set after the text is
        // replaced.
        janela.Q_Nota->Close();
        janela.Q_Nota->SQL = janela.Q_Nota_Avulsa->SQL.Text();
        janela.Q_Nota->ParamByName(QStringLiteral("sequencial_nota_saida"))->Value = nota;
        janela.Q_Nota->Open();
        janela.AbreIndice(0, QStringLiteral("A"), nota);
        janela.ShowModal();
    });
}
