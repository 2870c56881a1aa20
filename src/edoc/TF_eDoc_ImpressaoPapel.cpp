// The "Imprime" button of companies without NF-e: the selected notes in typing are printed one
// by one on paper forms, each by the layout of its category, after the user confirms the
// number of the first form; each printed note is marked printed ('A') at once.
#include "edoc/TF_LayoutNotaFiscalFontes.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocValidaNumeroNota.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/Report.h"
#include "platform/print/ReportTemplate.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kMaximoNotas = 50;
// The pre-printed forms' size: the job carries it, no printer-wide form is installed.
constexpr double kFormularioMm = 180;

void aviso(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
}

[[noreturn]] void erro(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
    throw platform::Abort();
}

db::Database& banco()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

// The printed note leaves typing in a transaction of its own, committed at once.
void marcaImpressa(double idNota)
{
    try {
        banco().StartTransaction();
        ExecutaComParametros(
            QStringLiteral(
                "UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL"),
            {{QStringLiteral("ID_NOTA_FISCAL"), idNota}});
        banco().Commit();
    } catch (const platform::Exception& e) {
        if (banco().InTransaction())
            banco().Rollback();
        throw platform::Exception(QStringLiteral("Problemas ao setar a situação da Nota para Impressa! \r") +
                                  e.message());
    }
}

} // namespace

bool TF_eDoc::validarSelecaoImpressao(db::Query& selecao)
{
    bool resultado = true;
    if (selecao.IsEmpty()) {
        aviso(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "));
        resultado = false;
    }
    if (selecao.RecordCount() > kMaximoNotas) {
        aviso(QStringLiteral("Atenção! Envio não permitido, selecione no máximo 50 Notas"));
        return false;
    }
    auto outras = ConsultaComParametros(QStringLiteral(
        "SELECT COUNT(*) AS QTDE FROM TARVO_NFE.NOTA_FISCAL NF "
        "WHERE NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1) "
        "AND NVL(NF.SITUACAO, ' ') <> 'D'"));
    if (outras->FieldByName(QStringLiteral("QTDE"))->AsInteger() > 0) {
        aviso(QStringLiteral("Atenção! Somente é permitido imprimir Notas em Digitação!"));
        resultado = false;
    }
    return resultado;
}

void TF_eDoc::AtribuiPropriedadesImpressora()
{
    // The form's size goes with each job (CriaNovoReport): changing a printer-wide form would
    // change the jobs of every other user of that printer.
}

void TF_eDoc::CriaNovoReport()
{
    ReportPapel = std::make_unique<print::Report>();
    ReportPapel->PageSize = QPageSize(QSizeF(kFormularioMm, kFormularioMm), QPageSize::Millimeter, QString(),
                                      QPageSize::ExactMatch);
}

void TF_eDoc::btnImprimeNotaClick()
{
    imprimirNotasPapel(*selecionarNFe());
}

void TF_eDoc::imprimirNotasPapel(db::Query& selecao)
{
    if (!validarSelecaoImpressao(selecao))
        return;
    try {
        AtribuiPropriedadesImpressora();
        selecao.First();
        auto primeira = ConsultaComParametros(
            QStringLiteral("SELECT NUMERO_DOCUMENTO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
            {{QStringLiteral("ID"), selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value()}});
        TF_eDocValidaNumeroNota confirmacao(this);
        confirmacao.v_numero_nota = primeira->FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsFloat();
        if (confirmacao.ShowModal() != ui::mrOk) {
            remarcarNFe(selecao);
            return;
        }
        print::PrintSetup setup;
        if (Q_UsuarioPreferencias->Active() && !Q_UsuarioPreferencias->IsEmpty())
            setup.printerName =
                Q_UsuarioPreferencias->FieldByName(QStringLiteral("IMPRESSORA"))->AsString().trimmed();
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            const double idNota = selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat();
            CriaNovoReport();
            FontesPapel.reset();
            FontesPapel = std::make_unique<layout_nota::FontesLayout>(false);
            FontesPapel->AbreNota(idNota);
            db::Query& nota = *FontesPapel->Q_NotaFiscal;
            const double idLayout = nota.FieldByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"))->AsFloat();
            auto layout = ConsultaComParametros(
                QStringLiteral("SELECT DESCRICAO, LAYOUT FROM TARVO_FIS.LAYOUT_NOTA_FISCAL "
                               "WHERE ID_LAYOUT_NOTA_FISCAL = :ID_LAYOUT_NOTA_FISCAL"),
                {{QStringLiteral("ID_LAYOUT_NOTA_FISCAL"), idLayout}});
            if (nota.IsEmpty() || idLayout <= 0 || layout->IsEmpty())
                erro(QStringLiteral("Layout não cadastrado na Categoria ") +
                     nota.FieldByName(QStringLiteral("DESC_CATEGORIA"))->AsString() +
                     QStringLiteral("! Por favor, verifique!"));
            // A layout never designed would print a blank form and mark the note printed.
            const QString modelo = layout->FieldByName(QStringLiteral("LAYOUT"))->AsString();
            if (modelo.trimmed().isEmpty())
                erro(QStringLiteral("O Layout ") +
                     layout->FieldByName(QStringLiteral("DESCRICAO"))->AsString() +
                     QStringLiteral(" não possui modelo gravado! Por favor, verifique!"));
            try {
                print::LoadTemplate(modelo, *ReportPapel, &FontesPapel->Pipelines);
            } catch (const print::TemplateError& e) {
                erro(e.message());
            }
            // The job keeps the form's size whatever page the template names.
            const QPageSize formulario = QPageSize(QSizeF(kFormularioMm, kFormularioMm),
                                                   QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
            ReportPapel->PageSize = formulario;
            ReportPapel->Orientation = QPageLayout::Portrait;
            ReportPapel->Title = layout->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
            if (ImprimePapel)
                ImprimePapel(*ReportPapel, setup);
            else
                ReportPapel->Print(setup);
            marcaImpressa(idNota);
        }
    } catch (...) {
        remarcarNFe(selecao);
        throw;
    }
    remarcarNFe(selecao);
}
