#pragma once
// The payment receipts of the titles selected in the payable-title list: the dialog asking the
// payment date of the layouts printed per payment day, the queries of the receipts and their six
// layouts. The installation's IMPRIME_RECIBO_PAGAR chooses the layout; the selected titles come
// as key 0 of the session's IN-list. The layouts are built and filled in
// TF_Titulo_Pagar_DataPagamento_Layouts.cpp.
#include "framework/Extenso.h"
#include "framework/TFilter.h"
#include "payables/ReciboPagarVia.h"

#include <QPointer>
#include <QVariant>
#include <array>
#include <initializer_list>
#include <memory>
#include <optional>

namespace db {
class Query;
}

namespace print {
class QueryData;
class Report;
} // namespace print

namespace ui {
class DateEdit;
class Label;
} // namespace ui

// The layouts IMPRIME_RECIBO_PAGAR names; any other value is layout A.
enum class LayoutRecibo { A, B, C, D, E, F };
LayoutRecibo LayoutReciboDe(const QVariant& configuracao);

class TF_Titulo_Pagar_DataPagamento : public TFilter
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DataPagamento(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar_DataPagamento() override;

    ui::Label* Label1;
    ui::DateEdit* data_pagamento;
    TExtenso Extenso1;

    // The amount of the receipt being printed (layouts C and D).
    double v_valor_titulo = 0;
    // "N": the forms of the queries this dialog prints.
    QString v_lista_valor_liquidado;

    // The company of the title the user is on, with its texts formatted, and the same company
    // as stored.
    db::Query* Q_Empresa_Report;
    db::Query* Q_Firma;
    // One row per payee, company and settled flag of the selected titles.
    db::Query* Q_Recibo;
    // What was paid to one payee on the selected titles (VALOR_PAGO).
    db::Query* Q_Pagamento;
    // One line per payment of one payee on the selected titles.
    db::Query* Q_FormaPagamento;
    // The payments of one payee on the payment day.
    db::Query* Q_HistoricoPagamento;
    // One row per selected title.
    db::Query* Q_Recibo_layoutA;

    // Layouts B, C, D, A, E and F.
    std::unique_ptr<print::Report> ppReport1;
    std::unique_ptr<print::Report> ppReport2;
    std::unique_ptr<print::Report> ppReport3;
    std::unique_ptr<print::Report> ppReport4;
    std::unique_ptr<print::Report> ppReport5;
    std::unique_ptr<print::Report> ppRLayout_F;

    void FormCreate() override;
    void B_OKClick() override;
    void Q_ReciboBeforeOpen();
    void Q_FormaPagamentoBeforeOpen();

    void ppReport1BeforePrint();
    void ppReport2BeforePrint();
    void ppReport3BeforePrint();
    void ppReport5BeforePrint();
    void ppRLayout_FBeforePrint();
    void ppDetailBand3BeforePrint(); // B
    void ppDetailBand5BeforePrint(); // E
    void ppDetailBand6BeforePrint(); // F
    void ppDetailBand1BeforePrint(); // C
    void ppGroupHeaderBand2BeforePrint(); // D
    void ppGroupHeaderBand4BeforePrint(); // A

    print::Report& Relatorio(LayoutRecibo layout);
    // Q_Empresa_Report for the company, then Q_Firma for the code it gave.
    void AbreEmpresa(const QVariant& empresa);
    // Q_Pagamento for one payee.
    void AbrePagamento(const QVariant& favorecido);
    double ValorPago() const;
    // The first payee of Q_Recibo that was paid nothing, as the numbers of its titles; none when
    // every payee was paid. Q_Recibo stays on its first row.
    std::optional<QString> FavorecidoSemPagamento();

    // The copies of the receipts, as the handlers filled them last.
    const ViaRecibo& Via(LayoutRecibo layout, int via) const;

private:
    void CriaRelatorios();
    print::Report& NovoRelatorio(std::unique_ptr<print::Report>& relatorio, const QString& titulo);
    // The company block, the declaration and the payee of a copy, for Q_Recibo's current row.
    void PreencheVia(ViaRecibo& via, double valor, bool formatado);
    // Layouts C and D: the payments of the day of the row's payee (steps of both layouts).
    void HistoricoDoDia(LayoutRecibo layout);
    void CarregaLogotipo(std::initializer_list<ViaRecibo*> vias);
    void Q_PagamentoCalcFields();
    void Q_FormaPagamentoCalcFields();

    std::unique_ptr<print::QueryData> m_dadosRecibo;
    std::unique_ptr<print::QueryData> m_dadosLayoutA;
    std::array<ViaRecibo, 2> m_viasB, m_viasC, m_viasE, m_viasF;
    // Layout D's one copy: its group header, its payments and its group footer.
    ViaRecibo m_viaD, m_viaDFormas, m_viaDRodape;
};

extern QPointer<TF_Titulo_Pagar_DataPagamento> F_Titulo_Pagar_DataPagamento;
