/*
 * Turns the rows of the title list into CSV text and saves it under a name the user chooses. The
 * button handler checks the name and the data first, then opens the file, and only then has the
 * bytes built and written. Rows are read by row and column number rather than by moving through
 * the query, so the list on screen keeps its position. Text columns go through the quoting
 * routine; dates and amounts are formatted so that they cannot contain a comma.
 */
#include "receivables/ExportacaoTitulosReceber.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"
#include "platform/sys/Windows1252.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Titulo_Receber_Novo.h"

#include <QFile>
#include <QLocale>

namespace receivables {

namespace {

const QString kFimLinha = QStringLiteral("\r\n");

} // namespace

QString CampoCsv(const QString& texto)
{
    if (!texto.contains(QLatin1Char(',')) && !texto.contains(QLatin1Char('"')) &&
        !texto.contains(QLatin1Char('\n')) && !texto.contains(QLatin1Char('\r')))
        return texto;
    // Inner quotes are doubled before the outer pair is added; in the other order the outer pair
    // would be doubled too. For example, a"b,c becomes "a""b,c".
    QString dentro = texto;
    dentro.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + dentro + QLatin1Char('"');
}

QByteArray CsvTitulosReceber(const db::Query& q)
{
    QString texto = QStringLiteral("Empresa ,Chave ,Espécie ,Titulo ,Descrição ,Cliente ,Empenho ,Emissão ,"
                                   "Vencimento ,Vencimento Original ,Valor ,Data Baixa ,Valor Baixa ,Tipo Baixa, "
                                   "Espécie Cobrança ") +
                    kFimLinha;
    // Column positions are looked up once by name, before the loop, so the rows need no search by
    // name for each value.
    auto indice = [&q](const char* nome) { return q.FieldByName(QLatin1String(nome))->Index(); };
    const int colunas[] = {indice("CODIGO_EMPRESA"),  indice("CHAVE"),          indice("CODIGO_ESPECIE"),
                           indice("NUMERO_TITULO"),   indice("DESCRICAO_TITULO"), indice("CODIGO_CLIENTE"),
                           indice("CODIGO_EMPENHO")};
    const int datas[] = {indice("DATA_EMISSAO"), indice("DATA_VENCIMENTO"), indice("DATA_VENCIMENTO_ORIGINAL")};
    const int valor = indice("VALOR");
    const int recebido = indice("VALOR_RECEBIDO");
    const int baixa = indice("DATA_BAIXA");
    const int tipoBaixa = indice("CODIGO_TIPO_BAIXA");
    const int especieCobranca = indice("DESCRICAO_ESPECIE_COBRANCA");
    // The C locale writes a decimal point and no thousands separator, so 1234.5 becomes 1234.50.
    // Amounts are not quoted, and a decimal comma would split them into two columns.
    const QLocale c = QLocale::c();
    // A null date gives an empty column, while a null amount, below, is written as 0.00.
    auto data = [&q](int linha, int coluna) {
        const QVariant v = q.ValueAt(linha, coluna);
        return db::IsNullValue(v) ? QString() : db::ValueAsDateTime(v).date().toString(QStringLiteral("dd/MM/yyyy"));
    };
    auto textoDe = [&q](int linha, int coluna) { return CampoCsv(db::ValueAsString(q.ValueAt(linha, coluna))); };
    auto numero = [&q, &c](int linha, int coluna) {
        const QVariant v = q.ValueAt(linha, coluna);
        return c.toString(db::IsNullValue(v) ? 0.0 : db::ValueAsFloat(v), 'f', 2);
    };
    for (int linha = 0; linha < q.RecordCount(); ++linha) {
        for (int coluna : colunas)
            texto += textoDe(linha, coluna) + QLatin1Char(',');
        for (int coluna : datas)
            texto += data(linha, coluna) + QLatin1Char(',');
        texto += numero(linha, valor) + QLatin1Char(',');
        texto += numero(linha, recebido) + QLatin1Char(',');
        texto += data(linha, baixa) + QLatin1Char(',');
        texto += textoDe(linha, tipoBaixa) + QStringLiteral(", ");
        texto += textoDe(linha, especieCobranca) + kFimLinha;
    }
    return sys::EncodeWindows1252(texto);
}

} // namespace receivables

// Cancelling the dialog ends quietly, while a blank name or an empty list shows a message and
// throws Abort. All these checks come before the file is opened, because opening with Truncate
// would already empty an existing file.
void TF_Titulo_Receber_Novo::b_exportarClick()
{
    // 1
    QString nome;
    if (!ui::SaveDialog(nome))
        return;
    if (nome.trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: Escolha um arquivo de saída válido !"), ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    if (!Q_Titulo_Receber->Active() || Q_Titulo_Receber->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Não há dados para serem gerados !"), ui::mtInformation, {ui::mbOK});
        throw platform::Abort();
    }
    // 2 to 5: the extension is always added, as the users' files have always been named.
    QFile arquivo(nome + QStringLiteral(".csv"));
    // The conditions run left to right, so the CSV is built only once the file is open. QFile
    // buffers its writes, so an error such as a full disk may appear only at flush; without that
    // test the success message could follow a failed write.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        arquivo.write(receivables::CsvTitulosReceber(*Q_Titulo_Receber)) < 0 || !arquivo.flush())
        throw platform::Exception(QStringLiteral("Erro de E/S ao gravar o arquivo ") + arquivo.fileName() +
                                  QStringLiteral(": ") + arquivo.errorString());
    // Closed before the message, so the file is already released while the dialog waits for the
    // user.
    arquivo.close();
    ui::MessageDlg(QStringLiteral("Arquivo gerado !"), ui::mtInformation, {ui::mbOK});
}
