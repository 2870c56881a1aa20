#pragma once
// The two designed layouts of the producer's settlement statement over the statement window's
// queries: "A" one statement for the reported lots with its totals, deductions, bonuses, due dates,
// fetus weighings and bank accounts; "B" one section per lot (or one for all) with its own totals,
// the finish summary and fetus weighings of each section and the age summary at the end.
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"

#include <QVariantMap>
#include <functional>
#include <memory>

namespace db {
class Query;
}

class TF_OrdemCompraDetalheRelAdiantamento;

// A block of totals under a band: one line per caption and value, to the right, a line in bold
// or under a rule where it asks; rebuilt for each printing.
class TotaisRelatorio
{
public:
    TotaisRelatorio();
    print::Report Sub;

    void Limpa();
    void Linha(const QString& rotulo, const QString& valor, bool destaque = false, bool traco = false);
    // The Funrural and the state funds as the company captions them: the Funrural under its
    // description (only where the company prints it, unless sempreFunrural), the fund under its
    // description or "Fundesa" when that is charged, Fundeinfra under its own.
    void DescontosDaEmpresa(const db::Query& parametros, const std::function<double(const char*)>& valor,
                            bool sempreFunrural);

private:
    std::unique_ptr<print::TableData> m_dados;
};

class RelatorioAcertoA
{
public:
    explicit RelatorioAcertoA(TF_OrdemCompraDetalheRelAdiantamento& janela);
    RelatorioAcertoA(const RelatorioAcertoA&) = delete;
    RelatorioAcertoA& operator=(const RelatorioAcertoA&) = delete;

    print::Report Report;

    // The header captions from the opened statement: order, advisor, producer, property, city,
    // date and time of the earliest lot start, state, lot numbers and, outside Brazil, the currency.
    void PreencheCabecalho();

private:
    void ReportBeforePrint();
    // The totals block: one row per caption, each shown only where the company prints it.
    void MontaTotais();

    TF_OrdemCompraDetalheRelAdiantamento& m_janela;
    print::QueryData m_linhas;
    print::QueryData m_vencimentos;
    print::QueryData m_fetos;
    print::QueryData m_contasCabecalho;
    std::unique_ptr<print::QueryData> m_contasResumo;
    TotaisRelatorio m_totais;
    print::Report m_subContasCabecalho;
    print::Report m_subVencimentos;
    print::Report m_subFetos;
    print::Report m_subContasResumo;
    bool m_logoCarregado = false;
};

class RelatorioAcertoB
{
public:
    explicit RelatorioAcertoB(TF_OrdemCompraDetalheRelAdiantamento& janela);
    RelatorioAcertoB(const RelatorioAcertoB&) = delete;
    RelatorioAcertoB& operator=(const RelatorioAcertoB&) = delete;

    print::Report Report;

private:
    void ReportBeforePrint();
    // The section's totals, finish summary and fetus weighings, for the section just printed.
    void RodapeSecaoBeforePrint();

    TF_OrdemCompraDetalheRelAdiantamento& m_janela;
    print::QueryData m_linhas;
    print::QueryData m_acabamento;
    print::QueryData m_fetos;
    print::QueryData m_idades;
    TotaisRelatorio m_totais;
    print::Report m_subAcabamento;
    print::Report m_subFetos;
    print::Report m_subIdades;
    QVariantMap m_linha; // the last detail line printed, which carries its section's totals
    bool m_logoCarregado = false;
};
