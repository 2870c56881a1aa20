#pragma once
// The manager's delivery printouts of the NF-e under IN-list key 1: the delivery receipt (one
// receipt per invoice page of 13 item lines, two copies a page, with the receipt slip at the
// foot and, where the company asks for it, the traceability summary of the slaughtered animals
// behind the printed orders) and the stub list (one stub per invoice with the access key as a
// Code 128 bar code, grouped by shipping list).
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <functional>

namespace db {
class Query;
}

// Key 13 of the IN-list: the orders of the printed receipt pages, then the stub list's invoices.
constexpr int kChaveComprovantes = 13;

class ComprovantesEntrega : public QObject
{
public:
    explicit ComprovantesEntrega(QObject* parent = nullptr);
    ~ComprovantesEntrega() override;

    db::Query* Q_ComprovanteQuebra;
    db::Query* Q_Comprovante;
    db::Query* Q_ComprovanteTotal;
    db::Query* Q_ComprovanteTitulos;
    db::Query* Q_ComprovanteRastreabilidade;
    db::Query* Q_Canhotos;

    print::Report ppComprovante;
    print::Report ppRastreabilidade;
    print::Report ppCanhotos;

    // Where a finished report goes: the preview window (tela) or the printer the user chooses.
    std::function<void(print::Report&, bool tela)> Saida;

    // The receipts of the invoices under key 1, `linhas` item lines a page.
    void imprimeComprovante(int linhas, bool tela);
    // The stub list of the invoices under key 1; nothing when none is an NF-e.
    void imprimeRelacaoCanhotos(bool tela);

private:
    void montaComprovante();
    void montaVia(print::ReportBand& banda, double y, int via);
    void montaRecibo(print::ReportBand& banda, double y);
    void montaRastreabilidade();
    void montaCanhotos();
    void antesDaPagina(print::ReportBand& banda);
    void preencheVia(print::ReportBand& banda, int via, bool ultima);
    void preencheRecibo(print::ReportBand& banda);
    void antesDoResumo(print::ReportBand& banda);
    void antesDoCanhoto(print::ReportBand& banda);
    void carregaLogotipo();

    print::QueryData m_paginas;
    print::QueryData m_rastreabilidade;
    print::QueryData m_canhotos;
    QSet<double> m_pedidos; // the orders already under key 13
    bool m_logoCarregado = false;
    QImage m_logo;
};
