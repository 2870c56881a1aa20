// The manager's local conference reports: the documents the document server cannot print (notes
// in typing, cancelled notes with the stripe, CT-e in typing and manual CT) printed or shown from
// the window's own data, and the fuel-supply orders of trips.
#include "edoc/ConferenciaEDoc.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"

#include "framework/ClausulaIn.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kChaveConferencia = 5;

// Where a finished report goes: the default printer without a dialog, or the preview window.
void saidaPadrao(print::Report& relatorio, bool impressora)
{
    if (impressora)
        relatorio.Print(print::PrintSetup{});
    else
        VisualizaRelatorio(relatorio);
}

// The whole report laid out first, so that a query failing on some note stops it before anything
// goes out.
void envia(TF_eDoc& janela, print::Report& relatorio, bool impressora)
{
    relatorio.Prepare();
    (janela.SaidaConferencia ? janela.SaidaConferencia : saidaPadrao)(relatorio, impressora);
}

// A report run: the data opened and the report sent out, or the error said with its message and
// nothing printed. The action buttons are off meanwhile and on again in every case.
void relatorio(TF_eDoc& janela, const std::function<void()>& acao)
{
    janela.habilitarBotoes(false, false);
    try {
        acao();
    } catch (const platform::Abort&) {
    } catch (const std::exception& e) {
        ui::MessageDlg(QStringLiteral("Não foi possível emitir o relatório de conferência: ") + MensagemErro(e),
                       ui::mtError, {ui::mbOK});
    }
    janela.habilitarBotoes(true, false);
}

} // namespace

// Loaded once per window.
const QImage& TF_eDoc::logoConferencia()
{
    if (!vLogoConferencia)
        vLogoConferencia = std::make_shared<edoc::LogoEmpresa>();
    return vLogoConferencia->Imagem();
}

void TF_eDoc::imprimeDanfeCancelada()
{
    relatorio(*this, [this] {
        edoc::ConferenciaDanfe conferencia(kChaveConferencia, logoConferencia());
        if (conferencia.Abre()) {
            conferencia.Titulo(QStringLiteral("Documento"), QStringLiteral(" "), QStringLiteral("Cancelado"));
            envia(*this, conferencia.Relatorio, true);
        }
        conferencia.Fecha();
    });
}

void TF_eDoc::conferenciaNotas(bool nfse, bool cancelada, bool tarja)
{
    relatorio(*this, [&] {
        edoc::ConferenciaDanfe conferencia(kChaveConferencia, logoConferencia(), nfse);
        if (!conferencia.Abre())
            return;
        // The NFS-e reads the situation of its conference row.
        if (nfse)
            cancelada = conferencia.Q_DanfeConferencia.FieldByName(QStringLiteral("SITUACAO"))->AsString() ==
                        QLatin1String("C");
        if (cancelada && !tarja) {
            ui::MessageDlg(QStringLiteral("ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"),
                           ui::mtWarning, {ui::mbOK});
            return;
        }
        if (!nfse)
            conferencia.Titulo(QStringLiteral("Documento"), cancelada ? QStringLiteral(" ") : QStringLiteral("para"),
                               cancelada ? QStringLiteral("Cancelado") : QStringLiteral("Conferência"));
        envia(*this, conferencia.Relatorio, false);
        conferencia.Fecha();
    });
}

void TF_eDoc::conferenciaCTe()
{
    relatorio(*this, [this] {
        edoc::ConferenciaDacte conferencia(logoConferencia());
        conferencia.Pagina = 0;
        if (conferencia.Abre(0))
            envia(*this, conferencia.DacteConferencia, false);
        conferencia.Pagina = 0;
        // The manual CT leaves the buttons on as the other previews do.
        if (conferencia.Abre(1))
            envia(*this, conferencia.ppRCT, false);
        conferencia.Fecha();
    });
}

void TF_eDoc::previewAbastecimentoViagem(bool p_imprimir)
{
    LimpaClausulaIn(kChaveConferencia);
    try {
        db::Query& selecao = *selecionarCTe();
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            InsereClausulaIn(kChaveConferencia, QVariant(selecao.FieldByName(QStringLiteral("ID_CTE"))->Value));
    } catch (const std::exception&) {
        // A selection that cannot be read leaves no orders to print.
    }
    relatorio(*this, [&] {
        edoc::AbastecimentoViagem ordens(logoConferencia());
        if (!ordens.Abre()) {
            ui::MessageDlg(QStringLiteral("Não foi Encontrado Dados para a Impressão!"), ui::mtWarning, {ui::mbOK});
            return;
        }
        envia(*this, ordens.ppRViagemAbastecimento, p_imprimir);
        ordens.Fecha();
    });
}
