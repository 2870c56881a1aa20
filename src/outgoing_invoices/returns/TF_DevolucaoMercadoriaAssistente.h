#pragma once
// "Assistente - Devolução Mercadoria": the steps after a customer sent goods back. It records the
// return against the returned order (returned quantities and discounts of its items) and then,
// by the kind of return, leads to a collection instruction, a write-off, a re-invoicing order
// with its shipped boxes, a payable title or a new receivable title. It reads the return from
// the goods-return window's global and writes its results back there. Every step that writes
// commits once or not at all.
#include "outgoing_invoices/returns/ValidacaoPedido.h"
#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>
#include <array>
#include <functional>

namespace db {
class DataSource;
class Query;
class StoredProc;
class UpdateSql;
} // namespace db

namespace ui {
class Label;
class NumericEdit;
class PageControl;
class RadioGroup;
class SpeedButton;
class TabSheet;
} // namespace ui

class TF_DevolucaoMercadoria;

namespace devolucao {

// The kinds of return, as indexes of the goods-return window's choice.
enum Tipo {
    Devolucao = 0,
    Refaturamento = 1,
    Instrucoes = 2,
    Bonificacao = 3,
    RetornoBonificacao = 4,
    DevolucaoRejeitada = 5,
    Classificacao = 6,
    TituloPagar = 7,
    AbatimentoOutraVenda = 8,
};

// The letter the database keeps for a return: "Q" for a weight loss whatever the kind, else
// "R", "B", "O" or "D".
QString LetraDevolucao(int tipo, bool quebraPeso);
// The column of TARVO_FIN.PARAMETROS giving the instruction of the wizard's instruction step;
// empty when the kind gives none. integral is the "Integral" choice.
QString ColunaInstrucao(int tipo, bool integral, bool quebraPeso);
// The same for the integral-return instruction (page 2).
QString ColunaInstrucaoIntegral(int tipo, bool integral);

// The two captions a forward button switches between.
inline const QString kAvancar = QStringLiteral("&Avançar >");
inline const QString kConcluir = QStringLiteral("&Concluir");
// An order or return key as a plain number.
inline QString NumeroChave(double valor)
{
    return QString::number(static_cast<qlonglong>(valor));
}

} // namespace devolucao

class TF_DevolucaoMercadoriaAssistente : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_DevolucaoMercadoriaAssistente(QWidget* owner = nullptr);

    // --- fields ----------------------------------------------------------------------------
    double pedido = 0; // the re-invoicing order made on page 4
    double sequencial_pedido_abatimento = 0;
    // True while the wizard's new receivable title is being made (the title detail reads it).
    bool titulo_devolucao = false;
    bool atualiza_item = false;
    double gerou_titulo = 0;
    QString tipo_devolucao;
    int v_controla_numeracao_pedido = 0;

    // --- data ------------------------------------------------------------------------------
    // The order record the re-invoicing order window edits.
    db::Query* Q_Pedido;
    db::UpdateSql* UPD_Pedido;
    db::Query* I_OcorrenciaPedido;
    db::DataSource* DS_Pedido;
    db::StoredProc* StoredProc1; // TARVO_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO
    db::Query* Q_ValidaPedido;
    db::Query* Q_PedidoAgrupado;
    db::Query* Q_Verifica_Categoria;

    // --- pages ---------------------------------------------------------------------------
    ui::PageControl* Notebook1;
    std::array<ui::TabSheet*, 12> Pagina{};
    // Per page: "< &Voltar", "&Cancelar" and the forward button (null where a page has none).
    std::array<ui::SpeedButton*, 12> Voltar{};
    std::array<ui::SpeedButton*, 12> Cancelar{};
    std::array<ui::SpeedButton*, 12> Avancar{};

    ui::SpeedButton* B_GerarPedido; // page 0 "&Atualiza Pedido Devolvido"
    ui::SpeedButton* SpeedButton2;  // page 0 forward
    ui::SpeedButton* B_Instrucao;   // page 1
    ui::SpeedButton* SpeedButton3;
    ui::SpeedButton* SpeedButton6; // page 2
    ui::SpeedButton* SpeedButton7;
    ui::SpeedButton* B_BaixaTitulo; // page 3
    ui::SpeedButton* SpeedButton10;
    ui::SpeedButton* b_Pedido; // page 4
    ui::SpeedButton* SpeedButton15;
    ui::SpeedButton* SpeedButton4; // page 5
    ui::SpeedButton* SpeedButton8;
    ui::NumericEdit* CurrencyEdit1; // page 6 "Motivo"
    ui::Label* Lb_Motivo;
    ui::SpeedButton* SpeedButton17;
    ui::SpeedButton* SpeedButton21;
    ui::SpeedButton* SpeedButton14;
    ui::SpeedButton* SpeedButton20; // page 7
    ui::SpeedButton* SpeedButton18;
    ui::SpeedButton* SpeedButton22; // page 8
    ui::SpeedButton* b_ExpManual;
    ui::SpeedButton* SpeedButton23;
    ui::SpeedButton* SpeedButton33; // page 9
    ui::SpeedButton* SpeedButton37;
    ui::SpeedButton* SpeedButton34;
    ui::NumericEdit* CurrencyEdit2; // page 10 "Pedido"
    ui::SpeedButton* SpeedButton38;
    ui::SpeedButton* SpeedButton39;
    ui::RadioGroup* cxRadioGroup1; // page 11
    ui::SpeedButton* SpeedButton42;

    // The re-invoicing order window asked for a new record on Q_Pedido (its insert sets
    // `pedido`); a test may stand in for it.
    std::function<void(TF_DevolucaoMercadoriaAssistente&)> digitacaoPedido;

    // The order record: a new order takes its key and defaults when inserted (`pedido` gets
    // the key). GravaPedido posts and applies it, and writes a numbered order's occurrence in
    // the same unit of work as its first save.
    void NovoPedido();
    void GravaPedido();
    // The occurrence of a new numbered order, inside the unit of work of the order's first save.
    void GravaOcorrenciaPedido();
    // What the order's checks before post take from the window editing it.
    devolucao::ContextoPedido contextoPedido;

    // The page showing.
    int PaginaAtual() const;
    void MostraPagina(int pagina);

    void FormShow() override;

    // Reason (page 6).
    void CurrencyEdit1Exit();
    void SpeedButton17Click();
    void SpeedButton21Click();
    void SpeedButton14Click();
    // Other sale's order (page 10).
    void SpeedButton38Click();
    void CurrencyEdit2Exit();
    void SpeedButton39Click();
    // The returned order (page 0).
    void B_GerarPedidoClick();
    void SpeedButton2Click();
    // Instructions, write-off (pages 1, 2, 3, 5, 9).
    void B_InstrucaoClick();
    void SpeedButton3Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void B_BaixaTituloClick();
    // Re-invoicing order and its boxes (pages 4, 8).
    void b_PedidoClick();
    void SpeedButton15Click();
    void SpeedButton22Click();
    void b_ExpManualClick();
    void SpeedButton23Click();
    // Receivable title (page 7), payable title (pages 0, 9, 11).
    void SpeedButton20Click();
    void SpeedButton37Click();
    void SpeedButton42Click();
    // "< &Voltar" of a page.
    void VoltarClick(int pagina);
    // "&Cancelar": asks first everywhere but on page 6.
    void SpeedButton25Click();
    void Cancela();
    void Conclui();

private:
    TF_DevolucaoMercadoria& Janela() const;
    int Tipo() const;
    bool Integral() const;
    bool QuebraPeso() const;
    // The first grouped order of the returned one: its order and note keys; null without one.
    QVariant PedidoAgrupado(const QString& coluna) const;
    // One hand-off to another window: its writes in one unit of work, rolled back and shown on
    // an error. False when it failed.
    bool Etapa(const std::function<void()>& trabalho);
    // A hand-off shown modally: the window created into its global, prepared, shown, told
    // what follows its showing and released, all in one unit of work.
    template <class T>
    bool EtapaModal(QPointer<T>& janela, const std::function<void(T&)>& prepara,
                    const std::function<void(T&)>& depois = {})
    {
        const bool feito = Etapa([&] {
            ui::CreateForm(janela, this);
            if (prepara)
                prepara(*janela);
            janela->ShowModal();
            if (janela && depois)
                depois(*janela);
        });
        if (janela)
            janela->Free();
        return feito;
    }
    void Instrucao(bool integral);
    // The payable-title step; true when a title was saved. Refused before the return is
    // recorded and once the return has a title.
    bool TituloPagarDevolucao();
    // What a cancel leaves in the database: the return, its payable title, the re-invoicing
    // order with its boxes; a line each.
    QString OQuePermanece() const;
    void Botoes(int pagina, bool voltar, bool avancar, bool cancelar = true);
    void MontaPedido();

    bool m_cancelando = false;
    // A new numbered order whose occurrence is still to be written.
    bool ocorrencia_pendente = false;
};

extern QPointer<TF_DevolucaoMercadoriaAssistente> F_DevolucaoMercadoriaAssistente;
