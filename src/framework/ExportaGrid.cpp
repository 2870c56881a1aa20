#include "framework/ExportaGrid.h"

#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/sys/Planilha.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>

QString EscolheArquivoExportacao()
{
    ui::FileRequest pedido;
    pedido.kind = ui::DialogKind::SaveFile;
    pedido.title = QStringLiteral("Exportar dados do grid");
    pedido.filter = QStringLiteral("Excel (*.xlsx)|*.xlsx");
    pedido.defaultExt = QStringLiteral("Null");
    if (!ui::Dialogs().FileDialog(pedido))
        return {};
    QString arquivo = pedido.fileName;
    const QFileInfo escolhido(arquivo);
    if (escolhido.suffix().isEmpty()) {
        arquivo += QStringLiteral(".Null");
    } else if (escolhido.suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0) {
        // Only the XLSX format is written: the name says so, and the user is told where it goes.
        arquivo.chop(escolhido.suffix().size());
        arquivo += QStringLiteral("xlsx");
        ui::MessageDlg(QStringLiteral("O formato XLS não é mais gerado. O arquivo será gravado no formato "
                                      "Excel (*.xlsx) como:\r\n") +
                           QDir::toNativeSeparators(arquivo),
                       ui::mtInformation, {ui::mbOK});
    }
    if (QFileInfo::exists(arquivo) &&
        ui::MessageDlg(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return {};
    return arquivo;
}

void ExportaGridExcel(ui::DbGrid* grid)
{
    const QString arquivo = EscolheArquivoExportacao();
    if (arquivo.isEmpty())
        return;
    ExportaGridArquivo(*grid, arquivo);
    ui::MessageDlg(QStringLiteral("Exportação do grid concluída."), ui::mtInformation, {ui::mbOK});
}

QString FormatoPlanilha(const QString& formato)
{
    if (formato.isEmpty())
        return {};
    const bool numero = !formato.contains(QLatin1Char('d'), Qt::CaseInsensitive) &&
                        !formato.contains(QLatin1Char('y'), Qt::CaseInsensitive) &&
                        !formato.contains(QLatin1Char('h'), Qt::CaseInsensitive);
    if (!numero) {
        // The platform writes minutes as "nn"; the spreadsheet as "mm" after an hour.
        QString data = formato;
        data.replace(QStringLiteral("nn"), QStringLiteral("mm"), Qt::CaseInsensitive);
        return data;
    }
    const QString secao = formato.section(QLatin1Char(';'), 0, 0);
    const int ponto = secao.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? secao : secao.left(ponto);
    const QString decimais = ponto < 0 ? QString() : secao.mid(ponto + 1);
    QString resultado = inteira.contains(QLatin1Char(',')) ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (!decimais.isEmpty())
        resultado += QLatin1Char('.') + decimais;
    return resultado;
}

namespace {

const QString FormatoData = QStringLiteral("dd/mm/yyyy");
const QString FormatoDataHora = QStringLiteral("dd/mm/yyyy hh:mm:ss");

bool ExtensaoPlanilha(const QString& arquivo)
{
    return QFileInfo(arquivo).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

} // namespace

void ExportaGridArquivo(ui::DbGrid& grid, const QString& arquivo)
{
    if (!ExtensaoPlanilha(arquivo))
        throw platform::Exception(QStringLiteral("Extensão de arquivo não suportada!"));

    struct Coluna
    {
        ui::Column* coluna;
        int campo;
        db::FieldType tipo;
        sys::CellFormat formato;
    };
    db::Query* dados = grid.DataSet();
    QVector<Coluna> colunas;
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        ui::Column* coluna = grid.Columns(i);
        if (!coluna->Visible())
            continue;
        db::Field* campo = dados ? dados->FindField(coluna->FieldName) : nullptr;
        Coluna c{coluna, campo ? campo->Index() : -1, campo ? campo->DataType() : db::FieldType::String, {}};
        const QString exibicao =
            coluna->DisplayFormat.isEmpty() && campo ? campo->DisplayFormat : coluna->DisplayFormat;
        c.formato.numberFormat = FormatoPlanilha(exibicao);
        colunas << c;
    }

    sys::Planilha planilha(arquivo);
    sys::Planilha::Sheet folha = planilha.addSheet(QStringLiteral("Planilha1"));
    QStringList titulos;
    for (int c = 0; c < colunas.size(); ++c) {
        titulos << colunas[c].coluna->Title();
        // Grid widths are pixels; the spreadsheet counts characters of about 7 pixels.
        folha.setColumnWidth(c, qMax(8.0, colunas[c].coluna->Width() / 7.0));
    }
    folha.setHeader(0, titulos);

    const int linhas = dados && dados->Active() ? dados->RecordCount() : 0;
    for (int r = 0; r < linhas; ++r) {
        for (int c = 0; c < colunas.size(); ++c) {
            const Coluna& coluna = colunas[c];
            if (coluna.campo < 0)
                continue;
            const QVariant valor = dados->ValueAt(r, coluna.campo);
            if (valor.isNull() || !valor.isValid())
                continue;
            switch (coluna.tipo) {
            case db::FieldType::Float:
            case db::FieldType::Integer:
                folha.setNumber(r + 1, c, valor.toDouble(), coluna.formato);
                break;
            case db::FieldType::DateTime: {
                const QDateTime quando = valor.toDateTime();
                sys::CellFormat formato = coluna.formato;
                if (formato.numberFormat.isEmpty())
                    formato.numberFormat = quando.time() == QTime(0, 0) ? FormatoData : FormatoDataHora;
                folha.setDateTime(r + 1, c, quando, formato);
                break;
            }
            default:
                folha.setText(r + 1, c, dados->DisplayTextAt(r, coluna.campo));
                break;
            }
        }
    }
    planilha.save();
}
