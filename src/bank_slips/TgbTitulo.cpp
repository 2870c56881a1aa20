/*
 * Turns a filled slip object into its bar code, typed line, our-number texts and a PDF or
 * printout. The number queries go through Dados, which gathers the account, beneficiary and title
 * fields into one DadosCampoLivre and hands it to the free functions that apply the numeric rules.
 * Nothing computed is kept, so a changed property shows in the next call. GerarPDF and Imprimir
 * first lay the page out with Monta, then send it to the caller's Impressora (or, for a preview,
 * Visualizador) or to the default when that is empty.
 */
#include "TgbTitulo.h"

#include "BoletoCodigo.h"

#include "framework/RotinasTexto.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/Format.h"
#include "platform/print/Report.h"
#include "platform/sys/Arquivos.h"
#include "platform/sys/CodigoBarras.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>

QString TgbCodigoBarra::GetLinhaDigitavel() const
{
    return FormataLinhaDigitavel(LinhaDigitavel(Codigo));
}

void TgbTitulo::Reset()
{
    // Both callbacks are moved out first, because assigning a fresh TgbTitulo would replace them
    // with empty ones.
    auto impressora = std::move(Impressora);
    auto visualizador = std::move(Visualizador);
    *this = TgbTitulo();
    Impressora = std::move(impressora);
    Visualizador = std::move(visualizador);
}

DadosCampoLivre TgbTitulo::Dados() const
{
    const TgbContaBancaria& conta = Cedente.ContaBancaria;
    DadosCampoLivre d;
    d.banco = conta.Banco.Codigo;
    d.nossoNumero = NossoNumero;
    d.convenio = Cedente.CodigoConvenio;
    d.agencia = conta.CodigoAgencia;
    d.digitoAgencia = conta.DigitoAgencia;
    d.conta = conta.NumeroConta;
    d.digitoConta = conta.DigitoConta;
    d.carteira = Carteira;
    d.numeroDocumento = NumeroDocumento;
    d.posto = conta.PostoAgencia;
    // A Sicoob account keeps its collection modality as its account type.
    if (!conta.TipoConta.trimmed().isEmpty() && std::all_of(conta.TipoConta.cbegin(), conta.TipoConta.cend(),
                                                            [](QChar c) { return c.isDigit() || c == u' '; }))
        d.modalidade = conta.TipoConta;
    d.codigoCedente = Cedente.CodigoCedente;
    d.digitoCedente = Cedente.DigitoCodigoCedente;
    d.cedente7posicoes = Cedente.Cedente7posicoes;
    d.cobrancaRegistrada = CobrancaRegistrada == 1;
    d.parcela = Parcela;
    d.dataJuliana = DataJuliana;
    d.vencimento = DataVencimento.date();
    d.emissao = DataDocumento.date();
    d.comValor = ValorDocumento > 0;
    // Must stay after the other fields are filled: the rule receives the whole of d, with the raw
    // counter still in nossoNumero. With any flag other than 1 the number goes through as given.
    if (conta.NossoNumeroRegraPadrao == 1)
        d.nossoNumero = ::NossoNumeroCompleto(d, NossoNumero);
    return d;
}

QString TgbTitulo::NossoNumeroCompleto() const
{
    return Dados().nossoNumero;
}

QString TgbTitulo::DigitoNossoNumero() const
{
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no argument.
    return ::DigitoNossoNumero(Dados());
}

QString TgbTitulo::NossoNumeroImpresso() const
{
    return ::NossoNumeroImpresso(Dados(), Cedente.ContaBancaria.ImprimirDigitoBoleto == 1);
}

TgbCodigoBarra TgbTitulo::GetCodigoBarra() const
{
    const DadosCampoLivre dados = Dados();
    return {CodigoBarras(dados.banco, DataVencimento.date(), ValorDocumento, CampoLivre(dados))};
}

QString TgbTitulo::GetLinhaDigitavel() const
{
    return GetCodigoBarra().GetLinhaDigitavel();
}

QStringList TgbTitulo::LinhasInstrucao() const
{
    QStringList linhas = Instrucoes;
    // Any value but 1 returns only the caller's lines. Below, an amount of zero adds no line, and
    // an invalid limit date just leaves out the "até" part.
    if (GeraObsevacaoPadraoVariaveis != 1)
        return linhas;
    auto valor = [](double v) { return db::FormatFloat(QStringLiteral(",0.00"), v); };
    auto ate = [](const QDateTime& data) {
        return data.isValid() ? QStringLiteral(" até ") + data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    if (ValorMoraJuros > 0)
        linhas << QStringLiteral("Após o vencimento cobrar juros de R$ %1 por dia de atraso.").arg(valor(ValorMoraJuros));
    if (ValorDesconto > 0)
        linhas << QStringLiteral("Conceder desconto de R$ %1%2.").arg(valor(ValorDesconto), ate(DataDesconto));
    if (ValorAbatimento > 0)
        linhas << QStringLiteral("Conceder abatimento de R$ %1%2.").arg(valor(ValorAbatimento), ate(DataAbatimento));
    return linhas;
}

namespace {

// A private folder of the user's temporary folder for the rendered slips.
QString PastaBoletos()
{
    // The name is appended directly, so TempFolder has to end with a separator.
    const QString pasta = sys::TempFolder() + QStringLiteral("boletos");
    if (!QDir().mkpath(pasta))
        throw platform::Exception(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return pasta;
}

QString NovoArquivo(const QString& documento)
{
    QTemporaryFile arquivo(PastaBoletos() + QStringLiteral("/Boleto_") + NomeArquivoValido(documento.trimmed()) +
                           QStringLiteral("_XXXXXX.pdf"));
    // Without this the file would vanish when arquivo goes out of scope. It is left empty and
    // closed, holding the unique name for ExportPdf to write to.
    arquivo.setAutoRemove(false);
    if (!arquivo.open())
        throw platform::Exception(QStringLiteral("Não foi possível criar o arquivo do boleto: %1").arg(arquivo.errorString()));
    return arquivo.fileName();
}

void ImprimeNoSistema(print::Report& relatorio, const print::PrintSetup& setup)
{
    relatorio.Print(setup);
}

} // namespace

void TgbTitulo::GerarPDF(const QString& Operacao, const QString& OrigemGeracao, QString& arquivo,
                         QStringList& MensagemInstrucao)
{
    print::Report relatorio;
    Monta(relatorio); // refusals (unknown bank, value too large) before any file exists
    relatorio.Title = QStringLiteral("Boleto %1 %2").arg(NumeroDocumento.trimmed(), OrigemGeracao.trimmed()).trimmed();
    const QString nome = NovoArquivo(NumeroDocumento);
    // The file already exists at this point, so a failed export removes it before passing the
    // error on. The caller's arquivo is set only after success; a later printing error leaves the
    // finished PDF in place.
    try {
        relatorio.ExportPdf(nome);
    } catch (...) {
        QFile::remove(nome);
        throw;
    }
    arquivo = nome;
    MensagemInstrucao = LinhasInstrucao();
    const QString operacao = Operacao.trimmed().toUpper();
    if (operacao == QStringLiteral("I"))
        (Impressora ? Impressora : ImprimeNoSistema)(relatorio, print::PrintSetup());
    else if (operacao == QStringLiteral("V"))
        (Visualizador ? Visualizador : VisualizaRelatorio)(relatorio);
}

void TgbTitulo::Imprimir()
{
    print::Report relatorio;
    Monta(relatorio);
    (Impressora ? Impressora : ImprimeNoSistema)(relatorio, print::PrintSetup());
}
