#pragma once
// The local conference reports of documents the document server cannot print: the DANFE (and
// the NFS-e print) of the notes under an IN-list key, the DACTE and the manual CT of CT-e, the
// fuel-supply orders of trips and the voucher. Each report owns its queries; the window decides
// where the finished report goes.
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"

#include <QImage>

#include <functional>

namespace edoc {

// The company logo, read once for its owner; a null image when it cannot be read.
class LogoEmpresa
{
public:
    const QImage& Imagem();

private:
    bool m_carregado = false;
    QImage m_logo;
};

// The DANFE conference of the NF-e records whose ID_NOTA is under the IN-list key: the note's
// header and totals, its items (nothing counted for returns, ICMS net of the poverty fund) and its
// instalments above 0. With `nfse` the same pipeline prints the NFS-e conference.
class ConferenciaDanfe
{
public:
    explicit ConferenciaDanfe(int chave, const QImage& logo = {}, bool nfse = false);

    db::Query Q_DanfeConferencia;
    db::Query Q_DanfeConferenciaItem;
    db::Query Q_DanfeConferenciaFatura;
    print::Report Relatorio;

    // The three words of the title box (ppLabel75, ppLabel76, ppLabel77).
    void Titulo(const QString& linha1, const QString& linha2, const QString& linha3);
    // Opens the notes (a failure raises); false when there is none.
    bool Abre();
    void Fecha();

private:
    void Monta(const QImage& logo, bool nfse);
    void ReabreNaNota(db::Query& consulta);
    print::Report m_fatura;
    print::Report m_itens;
    print::QueryData m_dados;
    print::QueryData m_dadosFatura;
    print::QueryData m_dadosItens;
};

// The DACTE conference (`DacteConferencia`) of the CT-e under key 5 and the manual CT (`ppRCT`) of
// those under key 25, over one data pipeline: the CT-e with its first insurance and cargo rows,
// its documents, service components with the tariff, and vehicles. Each CT-e prints on its own
// page, numbered "1/" + the count of CT-e printed so far in the layout.
class ConferenciaDacte
{
public:
    explicit ConferenciaDacte(const QImage& logo = {});

    db::Query Q_DacteConferencia;
    db::Query Q_DocDacte;
    db::Query Q_ServicoDacte;
    db::Query Q_DacteTransportador;
    print::Report DacteConferencia;
    print::Report ppRCT;
    int Pagina = 0; // the DACTE page counter

    // Opens the CT-e of key 5 (`manual` 0) or 25 (1); false when there is none.
    bool Abre(int manual);
    void Fecha();

private:
    void MontaDacte(const QImage& logo);
    void MontaCT(const QImage& logo);
    void ReabreNoCTe(db::Query& consulta);
    print::Report m_documentos;
    print::Report m_servicos;
    print::Report m_veiculosDacte;
    print::Report m_veiculosCT;
    print::QueryData m_dados;
    print::QueryData m_dadosDocumentos;
    print::QueryData m_dadosServicos;
    print::QueryData m_dadosVeiculos;
};

// The fuel-supply orders (`ppRViagemAbastecimento`, half an A4 page) of the trips of the CT-e under
// key 5 whose category is not manual: the open orders (neither cancelled nor settled by an entry
// note) by order code, with a dividing line under every odd one.
class AbastecimentoViagem
{
public:
    explicit AbastecimentoViagem(const QImage& logo = {});

    db::Query Q_CTE_Viagem_Abastecimento;
    print::Report ppRViagemAbastecimento;

    bool Abre();
    void Fecha() { Q_CTE_Viagem_Abastecimento.Close(); }

private:
    print::QueryData m_dados;
};

// The return vouchers (`ppVoucher`, a 127 mm strip) of an entry invoice's NF-e: its return
// occurrences paid back as credit ("C") whose voucher is still unused, one voucher each.
class Voucher
{
public:
    // The logo is asked for when the report is laid out (into ppImage7).
    explicit Voucher(std::function<QImage()> logo = {});

    db::Query QVoucher; // parameter ID_NOTAFISCAL
    print::Report ppVoucher;

    // Opens the vouchers of the NF-e (a failure raises); false when there is none.
    bool Abre(const QVariant& idNotaFiscal);
    void Fecha() { QVoucher.Close(); }

private:
    print::QueryData m_dados;
};

} // namespace edoc
