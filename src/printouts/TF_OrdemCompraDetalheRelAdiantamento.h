#pragma once
// "Relatório de Acerto": the producer's settlement statement of one purchase order, previewed or
// printed in the company's layout ("A" one statement for the reported lots, "B" one section per
// lot or one for all under a single receipt), and sent by e-mail. The caller sets the public
// fields and hides or moves the controls it does not offer before showing it modally.
#include "framework/TF_Print_Form5.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class Query;
}
namespace print {
class Report;
class TextPrinter;
struct PrintSetup;
} // namespace print
namespace ui {
class CheckBox;
class Label;
class NumericEdit;
class Panel;
class SpeedButton;
} // namespace ui

class RelatorioAcertoA;
class RelatorioAcertoB;
class TRomaneioLayoutH;

// What the purchase-order detail window holds when it opens the statement of its own order: its
// current Funrural rate (layout A), the rate its label shows (layout B, read as a number) and
// whether the company settles by the animals' age.
struct TDetalheOrdemAcerto
{
    double ordem = 0;
    double aliquotaFunrural = 0;
    QString aliquotaExibida;
    bool agruparPorIdade = false;
};

class TF_OrdemCompraDetalheRelAdiantamento : public TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalheRelAdiantamento(QWidget* owner = nullptr);
    ~TF_OrdemCompraDetalheRelAdiantamento() override;

    double vORDEM_COMPRA = 0;
    double vFILTRA_LOTE_ABATE = 0;
    double vIMPRIME_RECIBO_UNICO = 0;
    double vINFORMA_ADTO = 0;
    double vVALOR_ADIANTAMENTO = 0;
    double vIMPRIME_GRAXARIA = 0;
    QString nomeArquivoRomaneio;
    QString nomeArquivoRomaneioLotes;
    // The folder the e-mail's files are written in; EnviarEmail gives each run a new one of its own.
    QString pastaArquivosEmail;
    // Set by the purchase-order detail window; read only while it names this window's order.
    std::optional<TDetalheOrdemAcerto> DetalheOrdem;

    ui::Panel* Panel1;
    ui::Label* lblOrdemCompra;
    ui::Label* lblPecuarista;
    ui::Label* lblEmail;
    ui::CheckBox* ckbInformaValorAdiantamento;
    ui::NumericEdit* edtValorAdiantamento;
    ui::CheckBox* chkRomaneioDoAbate;
    ui::CheckBox* ckbImprimirGraxaria;
    ui::CheckBox* ckbImprimirContasBancarias;

    db::Query* Q_Parametros;
    db::Query* Q_Parametro_Compra;
    db::Query* Q_RelatorioA;
    db::Query* Q_AcertoFormaPagamento;
    db::Query* Q_RelatorioB;
    // The bank accounts: the producer's for the header, those chosen for the order and the
    // producer's again when the order has none chosen.
    db::Query* Q_ContasBancarias;
    db::Query* Q_AcertoContasBancarias;
    db::Query* Q_ContasBancariasPecuarista;
    db::Query* Q_PesagemFeto;
    db::Query* Q_ResumoAcabamento;
    db::Query* Q_ResumoIdade;

    std::unique_ptr<RelatorioAcertoA> ppRelatorioA;
    std::unique_ptr<RelatorioAcertoB> ppRelatorioB;

    // The weighing lists attached to the e-mail: the text print component, and the designed list
    // (layout H) over the reported lots.
    print::TextPrinter* RDprint1;
    db::Query* Q_RomaneioAbate;
    db::Query* Q_ResumoRomaneioAbate;
    db::Query* Q_ResumoRomaneioAbate2;
    std::unique_ptr<TRomaneioLayoutH> rbRelatorioRomaneioAbate;

    // Where "&Imprime" sends the report once the printer is chosen; tests record it instead.
    std::function<void(print::Report&, const print::PrintSetup&)> Impressora;

    void FormShow() override;
    void ckbInformaValorAdiantamentoClick();
    // "&Visualiza" and "&Imprime" share one handler: the statement of the configured layout to the
    // preview window or to the printer; a layout other than "A" or "B" produces nothing.
    void B_VisualizaClick() override { B_VisualizaClick(B_Visualiza); }
    void B_ImprimeClick() override { B_VisualizaClick(B_Imprime); }
    void B_VisualizaClick(ui::SpeedButton* Sender);
    void AbreRelatorioAcerto(double graxaria, double reciboUnico, double informaAdiantamento, double filtraLote,
                             double valorAdiantamento, double ordemCompra);
    // The report of the configured layout once AbreRelatorioAcerto has run; null for any other.
    print::Report* RelatorioDoLayout();
    QString LayoutAcerto() const;

    // "&Envia": queues the statement (and, when ticked, the weighing lists) for the producer.
    void EnviarEmail();
    // Writes the weighing-list files of the reported lots into pastaArquivosEmail.
    void GeraArquivosRomaneioEmail();
    // The reported lots, each once, in ascending key order.
    QList<double> LotesRomaneioEmail();
    QString NomeArquivoRomaneioLote(double lote) const;

    // The rates and age grouping the statement uses: the detail window's when it is open on this
    // order, else the same rules on the database (a missing company rate refuses, see D3).
    double AliquotaFunruralAtual();
    double AliquotaFunruralExibida();
    bool AgruparPorIdade();

private:
    bool DetalheDaOrdem() const;
    void LeAliquotasDoBanco();
    bool m_aliquotasLidas = false;
    double m_aliquotaAtual = 0;
    double m_aliquotaExibida = 0;
    bool m_agruparPorIdade = false;
};

extern QPointer<TF_OrdemCompraDetalheRelAdiantamento> F_OrdemCompraDetalheRelAdiantamento;
