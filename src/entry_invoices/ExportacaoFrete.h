#pragma once
// The line of "FRETENFE.TXT" that hands the freight data of entry invoices to the
// outgoing-freight system, which reads it by fixed columns: every field keeps its width.
#include <QByteArray>
#include <QDate>
#include <QString>

// One row of the export query: the invoice with the lowest number, and the sums of all the
// selected invoices.
struct NotaExportacaoFrete
{
    double codigoEmpresa = 0;
    double notaEntrada = 0;
    QDate dataEmissao;
    double somaValorTotal = 0;
    double somaQuantidadeVolumes = 0;
    double somaPesoLiquido = 0;
    QString especieVolumes;
    QString tipoFrete;
    QString razaoSocialFornecedor;
    QString enderecoFornecedor;
    QString cidadeFornecedor;
    QString inscricaoEstadualFornecedor;
    QString cgcCliente;
    QString ufFornecedor;
    QString placaVeiculo;
    QString ufTransportadora;
    QString cidadeTransportadora;
};

// The line, ending in CR LF; with more than one invoice the supplier fields and the plate read
// DIVERSOS.
QString LinhaExportacaoFrete(const NotaExportacaoFrete& nota, int quantidadeNotas);
// The line as the freight system reads it, in Windows-1252.
QByteArray BytesExportacaoFrete(const NotaExportacaoFrete& nota, int quantidadeNotas);

// A number in its shortest form with '.' whatever the module's regional settings.
QString NumeroExportacaoFrete(double valor);

// The folder of the file: the installation setting "Pastas/ExportacaoFrete", empty when unset.
QString PastaExportacaoFrete();
