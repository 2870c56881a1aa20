#pragma once
// The slip generator: a window that is never shown and holds the slip queries and the public
// slip operations. Callers create it into F_eDocImpressaoBoleto, set its fields, put the
// document keys into TARVO.CLAUSULA_IN, call one operation and release it. It brings stored
// slips back to files to show, print or merge them, queues the customer's slip e-mail and
// holds the duplicate report of invoices paid by duplicate.
#include "framework/TFilter.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QTemporaryDir;
class TgbTitulo;
class MotorBoleto;
class LinhaBoleto;

namespace db {
class Query;
}
namespace print {
class QueryData;
class Report;
} // namespace print

enum TOperacaoBoleto { opEnviar, opReenviar, opVisualizar };

class TF_eDocImpressaoBoleto : public TFilter
{
    Q_OBJECT
public:
    explicit TF_eDocImpressaoBoleto(QWidget* owner = nullptr);
    ~TF_eDocImpressaoBoleto() override;

    // Public fields the callers set.
    double Empresa = 0;
    int Imprimir = 1;    // 1: merged slips go to the printer; 0: they are opened
    int Faturamento = 0; // not 0: the final merged print of a generation run is skipped
    // Set by the receivable-title windows: refusals raise instead of showing a box.
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    // Not 0: the slip belongs to this credit-bureau item and is stored on it.
    double ID_SERASA_PEFIN_ITEM = 0;
    // Output: the last title checked was refused because its homologated configuration changed.
    bool VDivergenciaHomologacao = false;
    // 1: a title that already has a stored slip is kept out of the final print.
    int GetEnviaBoletoApenasSeNaoExistir() const { return FEnviaBoletoApenasSeNaoExistir; }
    void SetEnviaBoletoApenasSeNaoExistir(int valor) { FEnviaBoletoApenasSeNaoExistir = valor; }

    // The slip selection (by title or by invoice) and the helper queries of a generation run.
    db::Query* Q_Impressao_Boleto_Laser;
    db::Query* Q_ParametrosFinanceiro;
    db::Query* Q_Parametros;
    db::Query* Q_DadosCedente;
    db::Query* Q_AgenciaBoleto;
    QString sql_boleto_laser;  // by title (key 10)
    QString sql_boleto_avulso; // by invoice (key 9)
    std::unique_ptr<TgbTitulo> gbBoleto;

    // Slips of the invoices under key 9, as the e-document manager asks for them.
    bool GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel);
    // Numbers, renders, stores and sends the slips of the open collection titles of the keys.
    bool GerarBoleto(const QString& Origem, const QString& Operacao, int OpcaoValor, const QDate& DataBase,
                     const QString& Justificativa, bool regerar, bool Enviar, bool SomenteLinhaDigitavel);
    // Test hook: runs right after a slip row is written, before the title's typed line.
    std::function<void()> AposGravarBoleto;

    db::Query* Q_Boleto;           // the title's current stored slip
    db::Query* Q_ModoEmissao;      // the user's choice of viewing or printing
    db::Query* Q_EnviaEmailBoleto; // whether the title's company e-mails slips
    db::Query* qryDadosEmail;      // what the slip e-mail says of the title
    db::Query* qryEntidade;        // the customer's finance addresses
    db::Query* Q_NFeTitulo;        // the title's authorised NF-e
    db::Query* Q_Duplicata;        // duplicates of the invoices under key 8
    std::unique_ptr<print::QueryData> ppBDEPpDuplicata;
    std::unique_ptr<print::Report> ppRpDuplicata;

    // Writes the title's current slip into the window's temporary folder and returns the full
    // name; empty when there is none or it cannot be written.
    QString carregarBoleto(double SequencialTitulo);
    // Shows or prints the title's current slip; false when there is none or it cannot be written.
    bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
    // Merges the files into "Merge.pdf" and shows or prints it; false when the merge fails.
    bool ImprimeBoletosGerados(const QStringList& Boletos);

    // Queues the e-mail of the title's slip with the file Caminho, or with its stored slip when
    // Caminho is empty. False when the queue refused it or when the e-document manager was told
    // that the sender or the recipients are missing; true otherwise.
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString& Caminho, bool Enviar);
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar);

    // The folder of this window inside the temporary folder: slips and merges of two windows
    // never meet. Created when first needed; empty when it cannot be created.
    QString PastaTemporaria();
    // The last merged file of ImprimeBoletosGerados.
    QString ArquivoMesclado;

    // Limits the e-document manager's missing-address log to one entry per generator window;
    // cleared whenever a generator window is created.
    static bool EmailNaoConfiguradoAvisado;

private:
    void CriaDuplicata();
    void CriaGeracao();
    // A refusal in the caller's error mode: raised in title-screen mode, else a box and an abort.
    [[noreturn]] void Recusa(const QString& mensagem);
    void GravaBoleto(const QString& arquivo, const QString& Origem, const QStringList& mensagens,
                     const QString& localPagamento, const QStringList& linhas, const QString& linhaDigitavel,
                     const QString& Justificativa, const QVariant& valor, const QVariant& titulo);
    bool TelaEDocNaPagina(bool nfe, bool nfse) const;
    int FEnviaBoletoApenasSeNaoExistir = 0;
    QString Calculo_Mora;
    QString Calculo_Multa;
    QString Metodo_Faturamento;
    QString NumeroBoletoTitulo;
    // Opens or prints through the desktop, logging what keeps it from happening.
    void AbreOuImprime(const QString& arquivo, bool visualizar);
    std::unique_ptr<QTemporaryDir> m_pasta;
};

extern QPointer<TF_eDocImpressaoBoleto> F_eDocImpressaoBoleto;

// The name a stored slip is written under: the file-name part of the stored name, made safe
// for the file system; when that is blank, "Tit" + the title's number + the digits of the
// date and time + ".pdf".
QString NomeArquivoBoleto(const QString& nomeArquivo, double SequencialTitulo, const QDateTime& agora);

// The eight instruction lines of a stored slip: the substituted observation cut at each ".",
// trimmed, at most 70 characters; without an observation the slip's own instruction lines.
QStringList LinhasInstrucaoBoleto(const QString& observacao, const QStringList& instrucoes);

// The slip data of one title (:TITULO_RECEBER) for the registration service, with the value of
// :OPCAO_VALOR at :DATA_BASE (0 original, 1 open, 2 updated, whose due date is the base date);
// `somenteCobranca` keeps only titles of a collection species ("CO").
QString SqlParametrosPlugBoleto(bool somenteCobranca);
// The slip observation of the account :SEQUENCIAL_CONTA_CORRENTE when it uses its own, else
// that of the bank :BANCO.
QString SqlObsBanco();
// The same slip data for the open collection titles under IN-list key 10 (section
// "CRITERIO-00") or of the notes under key 9 ("CRITERIO-01"), both sections left on.
QString SqlParametrosPlugBoletoLista();
// A collection instruction's numeric complement (the SQL column `coluna`) as the instruction
// window writes it, "1.234,56": thousands dots dropped, the decimal comma read as the point; one
// without a comma ("150.50", "20") is read with the dot as its decimal point.
QString SqlValorComplemento(const QString& coluna);
// The helper queries of a laser slip run: the finance parameters of :CODIGO_EMPRESA (delivery
// receipt, COM engine's image folder), the sales parameters of :codigo_empresa (minimum value,
// fee, abatement on the slip), the issuing company :EMPRESA (companies 1 and 2 print as 3 and 4
// under "METODO_E"), and agency, account and slip prefix of the account
// :SEQUENCIAL_CONTA_CORRENTE and of the correspondent account :SEQ_CONTA_CORRESPONDENTE in one row.
QString SqlParametrosFinanceiroBoleto();
QString SqlParametrosBoleto();
QString SqlDadosCedente();
QString SqlAgenciaBoleto();
// The title :TITULO_RECEBER as the service's state and PDF requests read it.
QString SqlSolicitaPlugBoleto();
// The remittance type of the title's own bank account ("PM" and "PA" register through the
// service); empty when the title has no account.
QString TipoRemessaTitulo(double sequencialTituloReceber);
// The remittance type of a bank account; empty without the account or its type.
QString TipoRemessaConta(const QVariant& sequencialContaCorrente);
