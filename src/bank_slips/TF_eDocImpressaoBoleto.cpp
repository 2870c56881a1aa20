/*
 * Takes slips already stored in the database out to temporary files and then opens, prints, merges
 * or e-mails them. Most roads start at carregarBoleto, which writes the newest slip of a title
 * into a folder private to this window and returns its path, or an empty string on failure.
 * AbreOuImprime hands a file to the desktop, for a single slip or for the merged one. Failures on
 * these roads go to the log instead of the caller, who sees an empty path or false. The
 * notification road gathers the message data and attaches the same file.
 */
#include "bank_slips/TF_eDocImpressaoBoleto.h"

#include "bank_slips/TgbTitulo.h"

#include "edoc/TF_eDoc.h"
#include "framework/RotinasArquivos.h"
#include "framework/RotinasTexto.h"
#include "framework/TF_Notify.h"
#include "platform/Errors.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/sys/Arquivos.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtDebug>

QPointer<TF_eDocImpressaoBoleto> F_eDocImpressaoBoleto;
// Shared by all instances and cleared by each construction, so the missing address warning is
// given once per window opened.
bool TF_eDocImpressaoBoleto::EmailNaoConfiguradoAvisado = false;

namespace {

const QString kSemParametros =
    QStringLiteral("Esta empresa não está com parâmetros de Notificação configurados.");
const QString kSemParametrosAviso =
    QStringLiteral("ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.");

void RegistraFalha(const QString& texto)
{
    qWarning().noquote() << texto;
}

// The program the desktop's open or print runs (the same settings sys::OpenFile and
// sys::PrintFile read); empty when it cannot be found, so the failure is logged before the
// shell is asked.
QString ProgramaDoShell(bool visualizar)
{
    // The command comes from the user's settings, with xdg-open and lp as the defaults when none
    // is set.
    const QString chave = visualizar ? QStringLiteral("Shell/Abrir") : QStringLiteral("Shell/Imprimir");
    QString comando = QSettings().value(chave).toString().trimmed();
    if (comando.isEmpty())
        comando = visualizar ? QStringLiteral("xdg-open") : QStringLiteral("lp");
    // Splitting respects quotes, so a quoted path with spaces stays whole; the arguments are
    // dropped, as only the program is looked for.
    const QStringList partes = QProcess::splitCommand(comando);
    if (partes.isEmpty())
        return QString();
    const QString programa = partes.first();
    // An absolute path must itself be executable; a bare name is searched for in the PATH.
    if (QFileInfo(programa).isAbsolute())
        return QFileInfo(programa).isExecutable() ? programa : QString();
    return QStandardPaths::findExecutable(programa);
}

} // namespace

// Reduces a stored name to a plain file name. Both separators are treated alike, so
// "C:\docs\a.pdf" and "docs/a.pdf" both give "a.pdf". A name that ends up empty, as one ending in
// a separator does, or as "." or "..", is replaced by "Tit", the title's number, fourteen digits
// of date and time and ".pdf".
QString NomeArquivoBoleto(const QString& nomeArquivo, double SequencialTitulo, const QDateTime& agora)
{
    // A stored name never leaves the folder: only its last part counts, whichever separator
    // the workstation that stored it used.
    QString nome = nomeArquivo.trimmed();
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nome = NomeArquivoValido(nome.section(QLatin1Char('/'), -1).trimmed());
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        nome = QStringLiteral("Tit") + db::NumberText(SequencialTitulo) +
               agora.toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral(".pdf");
    return nome;
}

// Creates the queries with their SQL but opens none of them; each method binds and opens what it
// needs. The window owns them through the parent given.
TF_eDocImpressaoBoleto::TF_eDocImpressaoBoleto(QWidget* owner) : TFilter(owner)
{
    setObjectName(QStringLiteral("F_eDocImpressaoBoleto"));
    SetCaption(QStringLiteral("Detalhe Nota Faturada"));
    EmailNaoConfiguradoAvisado = false;

    Q_Boleto = new db::Query(this);
    Q_Boleto->setObjectName(QStringLiteral("Q_Boleto"));
    // The newest slip comes first, with the identifier settling equal dates. carregarBoleto reads
    // just the first row, so this order is what selects the slip.
    Q_Boleto->SQL = QStringLiteral(R"(SELECT /*PRG# 0000*/ BOLETO_IMPRESSO, NOME_ARQUIVO
  FROM TARVO_FIN.TITULO_RECEBER_BOLETO
 WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
 ORDER BY DATA_CRIACAO DESC, ID_TITULO_RECEBER_BOLETO DESC)");

    Q_ModoEmissao = new db::Query(this);
    Q_ModoEmissao->setObjectName(QStringLiteral("Q_ModoEmissao"));
    // The row is that of the user of the database session; both sides are trimmed so that padding
    // does not prevent the match.
    Q_ModoEmissao->SQL = QStringLiteral(R"(SELECT MODO_EMISSAO_DOCUMENTO_EDOC
  FROM TARVO_RH.FUNCIONARIO
 WHERE TRIM(USERNAME) = TRIM(USER))");

    Q_EnviaEmailBoleto = new db::Query(this);
    Q_EnviaEmailBoleto->setObjectName(QStringLiteral("Q_EnviaEmailBoleto"));
    // The answer is whether a row exists; the selected 1 has no meaning of its own.
    Q_EnviaEmailBoleto->SQL = QStringLiteral(R"(SELECT 1
  FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
   AND P.ENVIAR_EMAIL_BOLETO = 1)");

    qryDadosEmail = new db::Query(this);
    qryDadosEmail->setObjectName(QStringLiteral("qryDadosEmail"));
    // The client and the company's parameters are required, so without them no row comes back. The
    // outer joins let a missing company record, automatic text, notification process or invoice
    // come through as nulls. If the title is related to several invoices, the caller uses the
    // first row.
    qryDadosEmail->SQL = QStringLiteral(R"(SELECT P.ENVIAR_EMAIL_BOLETO,
       P.ID_AUTO_TEXTO,
       AT.ASSUNTO,
       AT.MENSAGEM,
       PN.REMETENTE_DEFAULT,
       C.ID_ENTIDADE,
       C.RAZAO_SOCIAL,
       C.CGC CLIENTE_CNPJ,
       AT.ID_PROCESSO_NOTIFICACAO,
       T.CODIGO_EMPRESA,
       T.SEQUENCIAL_TITULO_RECEBER,
       T.DATA_VENCIMENTO,
       E.CGC EMPRESA_CNPJ,
       E.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL,
       E.ENDERECO EMPRESA_ENDERECO,
       E.CEP EMPRESA_CEP,
       E.UF EMPRESA_UF,
       E.CIDADE EMPRESA_CIDADE,
       NS.NOTA_SAIDA
  FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  JOIN TARVO_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA AND P.ENVIAR_EMAIL_BOLETO = 1
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  LEFT JOIN TARVO.AUTO_TEXTO AT ON AT.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO
  LEFT JOIN TARVO.PROCESSO_NOTIFICACAO PN ON PN.ID_PROCESSO_NOTIFICACAO = AT.ID_PROCESSO_NOTIFICACAO
  LEFT JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)");

    qryEntidade = new db::Query(this);
    qryEntidade->setObjectName(QStringLiteral("qryEntidade"));
    qryEntidade->SQL = QStringLiteral(R"(SELECT EE.EMAIL
  FROM TARVO_VEN.ENTIDADE E
  JOIN TARVO_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = E.ID_ENTIDADE
 WHERE E.ID_ENTIDADE = :id_entidade
   AND EE.TIPO_MAIL = 'FI'
 ORDER BY EE.ID_ENTIDADE_EMAIL)");

    Q_NFeTitulo = new db::Query(this);
    Q_NFeTitulo->setObjectName(QStringLiteral("Q_NFeTitulo"));
    Q_NFeTitulo->SQL = QStringLiteral(R"(SELECT NF.NUMERO_DOCUMENTO, NF.SERIE
  FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
   AND NS.SITUACAO = 'I'
   AND NF.SITUACAO = 'A')");

    CriaDuplicata();
    CriaGeracao();
}

// Defined here, where QTemporaryDir is a complete type, as the unique_ptr holding it requires for
// its destruction.
TF_eDocImpressaoBoleto::~TF_eDocImpressaoBoleto() = default;

// Creates the folder at the first request and returns the same one afterwards, with a trailing
// slash so that callers can append a file name directly. An empty string means it could not be
// created.
QString TF_eDocImpressaoBoleto::PastaTemporaria()
{
    if (!m_pasta) {
        // Kept after the window goes: the desktop's viewer or printer may still be reading.
        m_pasta = std::make_unique<QTemporaryDir>(sys::TempFolder() + QStringLiteral("boletos-XXXXXX"));
        m_pasta->setAutoRemove(false);
    }
    if (!m_pasta->isValid()) {
        RegistraFalha(QStringLiteral("Não foi possível criar a pasta temporária dos boletos em %1: %2")
                          .arg(QDir::toNativeSeparators(sys::TempFolder()), m_pasta->errorString()));
        // Dropping the failed object lets the next call try again instead of repeating the old
        // failure.
        m_pasta.reset();
        return QString();
    }
    return m_pasta->path() + QLatin1Char('/');
}

// Writes the title's newest slip to the temporary folder and returns the path. No slip, no folder,
// a failed write or any exception all give an empty string, so callers test the path and need no
// handler of their own.
QString TF_eDocImpressaoBoleto::carregarBoleto(double SequencialTitulo)
{
    QString resultado;
    try {
        Q_Boleto->Close();
        Q_Boleto->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat = SequencialTitulo;
        Q_Boleto->Open();
        if (Q_Boleto->IsEmpty()) {
            Q_Boleto->Close();
            return resultado;
        }
        // The name and the content must both be copied out before the query is closed.
        const QString nome =
            NomeArquivoBoleto(Q_Boleto->FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString,
                              SequencialTitulo, QDateTime::currentDateTime());
        const QByteArray conteudo = Q_Boleto->FieldByName(QStringLiteral("BOLETO_IMPRESSO"))->AsBlob;
        Q_Boleto->Close();

        const QString pasta = PastaTemporaria();
        if (pasta.isEmpty())
            return resultado;
        const QString arquivo = pasta + nome;
        QFile saida(arquivo);
        // Opening, a complete write and the flush are all checked, because a full disk may show
        // itself only when the buffer is emptied.
        if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            saida.write(conteudo) != conteudo.size() || !saida.flush()) {
            RegistraFalha(QStringLiteral("Não foi possível gravar o boleto do título %1 em %2: %3")
                              .arg(db::NumberText(SequencialTitulo), QDir::toNativeSeparators(arquivo),
                                   saida.errorString()));
            // The log line above is built first, since closing can clear the error text. The
            // partial file is then removed so that nobody opens a truncated slip.
            saida.close();
            saida.remove();
            return resultado;
        }
        // Closed before the path is handed out, since another program will read the file.
        saida.close();
        resultado = arquivo;
    } catch (...) {
        RegistraFalha(
            QStringLiteral("Não foi possível carregar o boleto do título %1: %2")
                .arg(db::NumberText(SequencialTitulo), ui::ExceptionMessage(std::current_exception())));
        resultado.clear();
    }
    return resultado;
}

// Checks the file and then the program before asking the desktop, so that either failure leaves a
// log line naming the file. Nothing is returned, and callers do not learn whether the file was
// shown.
void TF_eDocImpressaoBoleto::AbreOuImprime(const QString& arquivo, bool visualizar)
{
    const QString acao = visualizar ? QStringLiteral("abrir") : QStringLiteral("imprimir");
    if (!QFileInfo(arquivo).isFile()) {
        RegistraFalha(QStringLiteral("Não foi possível %1 %2: o arquivo não existe.")
                          .arg(acao, QDir::toNativeSeparators(arquivo)));
        return;
    }
    if (ProgramaDoShell(visualizar).isEmpty()) {
        RegistraFalha(QStringLiteral("Não foi possível %1 %2: o programa configurado não foi encontrado.")
                          .arg(acao, QDir::toNativeSeparators(arquivo)));
        return;
    }
    if (visualizar)
        AbreArquivo(arquivo, this);
    else
        ImprimeArquivo(arquivo, this);
}

// True means that the slip was brought back and handed on, not that it was opened or printed.
bool TF_eDocImpressaoBoleto::ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar)
{
    const QString arquivo = carregarBoleto(SequencialTitulo);
    if (arquivo.isEmpty())
        return false;
    AbreOuImprime(arquivo, Visualizar);
    return true;
}

// Receives file paths, not title numbers, and joins them into a single PDF. Having nothing to
// merge counts as success; false comes from a missing temporary folder or from an exception, both
// logged.
bool TF_eDocImpressaoBoleto::ImprimeBoletosGerados(const QStringList& Boletos)
{
    try {
        Q_ModoEmissao->Close();
        Q_ModoEmissao->Open();
        // A user without a row, or with a value other than "V", does not ask for viewing here;
        // Imprimir can still do so below.
        const bool visualizar =
            !Q_ModoEmissao->IsEmpty() &&
            Q_ModoEmissao->FieldByName(QStringLiteral("MODO_EMISSAO_DOCUMENTO_EDOC"))->AsString ==
                QLatin1String("V");
        Q_ModoEmissao->Close();

        // A title whose slip could not be brought back leaves an empty name: it is skipped.
        QStringList arquivos;
        for (const QString& boleto : Boletos)
            if (!boleto.trimmed().isEmpty())
                arquivos << boleto;
        // Cleared before any early return, so that the path of an earlier run is not taken for
        // this one's.
        ArquivoMesclado.clear();
        if (arquivos.isEmpty())
            return true;

        const QString pasta = PastaTemporaria();
        if (pasta.isEmpty())
            return false;
        // The merge writes below the temporary folder: this window's own folder keeps two runs apart.
        QString mesclado;
        // The name is passed relative to the temporary folder: with /tmp as that folder,
        // /tmp/boletos-Ab12Cd/ becomes boletos-Ab12Cd/Merge.pdf.
        MesclaPDFs(arquivos, QDir(sys::TempFolder()).relativeFilePath(pasta + QStringLiteral("Merge.pdf")),
                   mesclado);
        ArquivoMesclado = mesclado;
        if (!QFileInfo::exists(mesclado))
            return true;
        // Either the user's mode or Imprimir at 0 is enough to open the file; it is printed when
        // neither applies.
        AbreOuImprime(mesclado, visualizar || Imprimir == 0);
        return true;
    } catch (...) {
        RegistraFalha(QStringLiteral("Não foi possível mesclar os boletos: %1")
                          .arg(ui::ExceptionMessage(std::current_exception())));
        return false;
    }
}

// The empty path makes the other overload fetch the slip from the database.
bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar)
{
    return GerarNotificacaoEnvioBoleto(SequencialTitulo, QString(), Enviar);
}

// Queues the e-mail that carries the slip. True also covers the cases with nothing to send:
// sending not requested, or a company that does not send slips by e-mail. With both addresses
// present the result is that of the queue.
bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString& Caminho,
                                                         bool Enviar)
{
    if (!Enviar)
        return true;

    Q_EnviaEmailBoleto->Close();
    Q_EnviaEmailBoleto->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat = SequencialTitulo;
    Q_EnviaEmailBoleto->Open();
    const bool enviaEmail = !Q_EnviaEmailBoleto->IsEmpty();
    Q_EnviaEmailBoleto->Close();
    if (!enviaEmail)
        return true;

    qryDadosEmail->Close();
    qryDadosEmail->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat = SequencialTitulo;
    qryDadosEmail->Open();
    // Reads from the open row, so qryDadosEmail must stay open until the last field has been
    // taken.
    const auto campo = [this](const char* nome) { return qryDadosEmail->FieldByName(QLatin1String(nome)); };

    QStringList enderecos;
    if (!qryDadosEmail->IsEmpty()) {
        qryEntidade->Close();
        qryEntidade->ParamByName(QStringLiteral("id_entidade"))->Value = campo("ID_ENTIDADE")->Value;
        qryEntidade->Open();
        for (; !qryEntidade->Eof(); qryEntidade->Next())
            enderecos << qryEntidade->FieldByName(QStringLiteral("EMAIL"))->AsString;
        qryEntidade->Close();
    }
    // Several addresses travel as one text separated by semicolons; with none, the text is empty
    // and the sending below is skipped.
    const QString destinatarios = enderecos.join(QLatin1Char(';'));

    if (qryDadosEmail->IsEmpty()) {
        qryDadosEmail->Close();
        // The channel depends on who is running: the open F_eDoc window gets a log line, the
        // receivables screen an exception to handle itself, and anyone else a dialog.
        if (F_eDoc)
            F_eDoc->exibirLog(kSemParametros, Qt::red);
        else if (ImpressaoBoletoPelaTelaTituloReceber)
            throw platform::Exception(kSemParametrosAviso);
        else
            ui::MessageDlg(kSemParametrosAviso, ui::mtWarning, {ui::mbOK});
        return true;
    }

    TNotificacoes notificacao;
    notificacao.chave = SequencialTitulo;
    notificacao.tabela = QStringLiteral("TARVO_FIN.TITULO_RECEBER");
    notificacao.remetente = campo("REMETENTE_DEFAULT")->Value;
    notificacao.destinatario = destinatarios;
    notificacao.assunto = campo("ASSUNTO")->Value;
    notificacao.mensagem = campo("MENSAGEM")->Value;
    notificacao.nome = campo("RAZAO_SOCIAL")->Value;
    notificacao.codigoEmpresa = campo("CODIGO_EMPRESA")->Value;
    notificacao.idProcesso = campo("ID_PROCESSO_NOTIFICACAO")->Value;
    // A reference, so the identifier and the tags added further down land in the notification
    // itself.
    TEntidade& entidade = *notificacao.Entidade;
    entidade.idEntidade = campo("ID_ENTIDADE")->Value;
    // Stands for the tags this notification has no figures for; they are registered all the same,
    // with empty text.
    const QString vazio;
    const QDateTime vencimento = campo("DATA_VENCIMENTO")->AsDateTime;
    const struct
    {
        const char* variavel;
        QString valor;
    } tags[] = {
        {"<EMPRESA_CNPJ>", campo("EMPRESA_CNPJ")->AsString},
        {"<EMPRESA_RAZAO_SOCIAL>", campo("EMPRESA_RAZAO_SOCIAL")->AsString},
        {"<EMPRESA_ENDERECO>", campo("EMPRESA_ENDERECO")->AsString},
        {"<EMPRESA_CEP>", campo("EMPRESA_CEP")->AsString},
        {"<EMPRESA_UF>", campo("EMPRESA_UF")->AsString},
        {"<EMPRESA_CIDADE>", campo("EMPRESA_CIDADE")->AsString},
        {"<CLIENTE_CNPJ>", campo("CLIENTE_CNPJ")->AsString},
        {"<CLIENTE_RAZAO_SOCIAL>", campo("RAZAO_SOCIAL")->AsString},
        {"<CLIENTE_LISTA_ATRASADOS>", vazio},
        {"<CLIENTE_TOTAL_ATRASADOS>", vazio},
        {"<CLIENTE_LISTA_VENCER>", vazio},
        {"<CLIENTE_TOTAL_VENCER>", vazio},
        {"<CLIENTE_LISTA_ABERTOS>", vazio},
        {"<CLIENTE_TOTAL_ABERTOS>", vazio},
        {"<CLIENTE_LIMITE_CREDITO>", vazio},
        {"<CLIENTE_SALDO_LIMITE_CREDITO>", vazio},
        {"<TITULO_DATA_VENCIMENTO>",
         vencimento.isValid() ? vencimento.date().toString(QStringLiteral("dd/MM/yyyy")) : vazio},
        {"<TITULO_NUMERO_NOTA>", campo("NOTA_SAIDA")->AsString},
    };
    for (const auto& t : tags)
        entidade.adicionarTag(QString::fromUtf8(t.variavel), t.valor);
    // Copied out because it is still needed after the query closes on the next line.
    const QString remetente = campo("REMETENTE_DEFAULT")->AsString;
    qryDadosEmail->Close();

    // A path given by the caller is used as it is and saves loading the slip again. If no file is
    // obtained, the notification continues without an attachment or its tag.
    const QString arquivo = Caminho.isEmpty() ? carregarBoleto(SequencialTitulo) : Caminho;
    if (!arquivo.isEmpty()) {
        const QFileInfo info(arquivo);
        TAnexo anexo;
        anexo.nomeArquivo = info.fileName();
        anexo.caminhoArquivo = arquivo;
        anexo.tamanhoArquivo = getTamanhoArquivoFormatado(arquivo);
        anexo.idEntidade = 0;
        notificacao.ListaAnexos << anexo;
        entidade.adicionarTag(QStringLiteral("<LISTA_ANEXO>"), info.fileName());
    }

    if (!destinatarios.trimmed().isEmpty() && !remetente.trimmed().isEmpty()) {
        // The dialog only lends its queue; it is never shown.
        std::unique_ptr<TF_Notify> notify(ui::CreateForm<TF_Notify>(this));
        QList<TNotificacoes> lista{notificacao};
        return notify->notificar(lista);
    }

    // From here on an address is missing. Without F_eDoc there is no log to write to, and after
    // the first warning further titles pass quietly with true.
    if (!F_eDoc || EmailNaoConfiguradoAvisado)
        return true;
    Q_NFeTitulo->Close();
    Q_NFeTitulo->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat = SequencialTitulo;
    Q_NFeTitulo->Open();
    const QString nfe = Q_NFeTitulo->FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString +
                        QStringLiteral(" série ") +
                        Q_NFeTitulo->FieldByName(QStringLiteral("SERIE"))->AsString;
    Q_NFeTitulo->Close();
    // The two checks are independent, so a title lacking both sender and recipient gets both
    // lines.
    if (remetente.trimmed().isEmpty())
        F_eDoc->exibirLog(
            QStringLiteral("É necessário informar o email do remetente(Processo Notificação 1) para a NFe ") +
                nfe,
            Qt::red);
    if (destinatarios.trimmed().isEmpty())
        F_eDoc->exibirLog(QStringLiteral("É necessário informar o email do destinatário(Grupo Financeiro dos "
                                         "emails da Entidade) para a NFe ") +
                              nfe,
                          Qt::red);
    // With ten such titles in one window, the first logs and returns false, and the other nine
    // return true without a message.
    EmailNaoConfiguradoAvisado = true;
    return false;
}
