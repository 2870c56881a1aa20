/*
 * Builds the single text line that carries the freight data of the selected invoices, and encodes
 * it. LinhaExportacaoFrete fits the text fields to their widths through the small helpers above it
 * and writes the sums through NumeroExportacaoFrete; BytesExportacaoFrete then converts the
 * finished line. Field order and widths are the contract with the reader, so neither can change
 * here alone.
 */
#include "entry_invoices/ExportacaoFrete.h"

#include "framework/RotinasTexto.h"
#include "platform/sys/Windows1252.h"

#include <QLocale>
#include <QSettings>

namespace {

const QChar Aspas = u'"';

// Trimmed first, so blanks stored after a name cannot shorten the field and shift the next.
QString Ajusta(const QString& texto, int tamanho)
{
    return CompletaDireitaCorta(TiraEspacos(texto), tamanho);
}

// The quotes stand outside the width: a field of 20 takes 23 characters with both quotes and the
// comma, against 22 from AspeadoVarias.
QString Aspeado(const QString& texto, int tamanho)
{
    return Aspas + Ajusta(texto, tamanho) + QStringLiteral("\",");
}

// With several invoices the opening quote counts in the width, as the freight system expects.
QString AspeadoVarias(const QString& texto, int tamanho)
{
    return Ajusta(Aspas + texto, tamanho) + QStringLiteral("\",");
}

} // namespace

// Fifteen significant digits hide binary rounding, so 0.1 + 0.2 is written as 0.3. Group
// separators are left out because a comma would read as the end of the field.
QString NumeroExportacaoFrete(double valor)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    return c.toString(valor, 'g', 15);
}

QString LinhaExportacaoFrete(const NotaExportacaoFrete& nota, int quantidadeNotas)
{
    const bool varias = quantidadeNotas > 1;
    const QString diversos = QStringLiteral("DIVERSOS");
    QString linha;
    linha += Ajusta(NumeroExportacaoFrete(nota.codigoEmpresa), 2) + u',';
    linha += Ajusta(NumeroExportacaoFrete(nota.notaEntrada), 6) + u',';
    if (varias) {
        linha += AspeadoVarias(diversos, 40);
        linha += AspeadoVarias(diversos, 40);
        linha += AspeadoVarias(diversos, 20);
        linha += AspeadoVarias(QString(), 20);
        linha += AspeadoVarias(QString(), 18);
        linha += AspeadoVarias(diversos, 8);
    } else {
        linha += Aspeado(nota.razaoSocialFornecedor, 40);
        linha += Aspeado(nota.enderecoFornecedor, 40);
        linha += Aspeado(nota.cidadeFornecedor, 20);
        linha += Aspeado(nota.inscricaoEstadualFornecedor, 20);
        linha += Aspeado(nota.cgcCliente, 18);
        linha += Aspeado(nota.placaVeiculo, 8);
    }
    linha += Aspeado(nota.ufFornecedor, 2);
    linha += Aspeado(nota.especieVolumes, 20);
    linha += Aspeado(QStringLiteral("LENHA"), 20);
    linha += Aspeado(nota.tipoFrete, 1);
    linha += Aspeado(nota.ufTransportadora, 2);
    linha += Aspeado(nota.cidadeTransportadora, 20);
    linha += Aspeado(
        nota.dataEmissao.isValid() ? nota.dataEmissao.toString(QStringLiteral("dd/MM/yyyy")) : QString(), 10);
    // The three sums are not padded, so only their commas and the final CR LF mark where they end.
    linha += NumeroExportacaoFrete(nota.somaQuantidadeVolumes) + u',';
    linha += NumeroExportacaoFrete(nota.somaPesoLiquido) + u',';
    linha += NumeroExportacaoFrete(nota.somaValorTotal) + QStringLiteral("\r\n");
    return linha;
}

// Widths are counted in characters and hold in bytes too, because Windows-1252 uses one byte per
// character; in UTF-8 an accented letter would shift the columns.
QByteArray BytesExportacaoFrete(const NotaExportacaoFrete& nota, int quantidadeNotas)
{
    return sys::EncodeWindows1252(LinhaExportacaoFrete(nota, quantidadeNotas));
}

QString PastaExportacaoFrete()
{
    return QSettings().value(QStringLiteral("Pastas/ExportacaoFrete")).toString().trimmed();
}
