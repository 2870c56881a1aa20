// The order list's printouts: the order report in the preview, the approval attachment and the
// future-market PDF kept in the database, and the order e-mailed to the producer.
#include "framework/Criptografia.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasArquivos.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/net/Smtp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_AutenticaSenha.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "purchase_orders/TF_OrdemCompra_Relatorio.h"

#include <QFile>
#include <QTemporaryFile>

using relatorio_ordem_compra::Modelo;
using relatorio_ordem_compra::Relatorio;

namespace {

// The id comes out of the dataset as a double. Going through qint64 gives its plain digits, where
// QString::number on the double itself keeps six significant digits: 1234567.0 gives "1234567"
// here and would give "1.23457e+06" otherwise. The result ends up in file names, messages and the
// attachment key, so it must stay plain.
QString Numero(double ordem)
{
    return QString::number(qint64(ordem));
}

// Runs the writes as one unit of work, or inside the caller's when one is open.
void NumaUnidade(const std::function<void()>& escreve)
{
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), escreve);
}

// An empty stored value returns empty without calling the cipher, and a platform::Exception from
// it ends the same way, so b_enviarClick opens its prompt with a blank password instead of
// stopping the e-mail.
QString Decifra(const QString& guardada)
{
    if (guardada.isEmpty())
        return {};
    try {
        QString clara;
        CriptografaTexto(QStringLiteral("D"), guardada, QString(), clara);
        return clara;
    } catch (const platform::Exception&) {
        return {}; // unreadable: the user types it again
    }
}

} // namespace

// Closes first, so that the new parameter value takes effect with the Open. Just the order's query
// is opened here; the advances query is opened by the report itself when it reaches the group
// footer. Whoever calls this must reach FechaRelatorios on every way out.
void TF_OrdemCompra::AbreRelatorio(double ordem)
{
    Q_Relatorio->Close();
    Q_Relatorio->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat = ordem;
    Q_Relatorio->Open();
}

// The report's footer handler leaves the advances query open after printing, so it is closed here
// along with the order's. Error paths can call this a second time, after the queries are already
// closed.
void TF_OrdemCompra::FechaRelatorios()
{
    Q_RelatorioAdiantamento->Close();
    Q_Relatorio->Close();
}

// Needs Q_Relatorio already open on the order. An empty result means the order was not found, and
// the callers that store the PDF then write nothing. A file that cannot be created or read back
// raises an exception instead.
QByteArray TF_OrdemCompra::PdfDaOrdem(bool anexo, const QString& nome)
{
    if (Q_Relatorio->IsEmpty())
        return {};
    // A file of the user's own temporary folder, unique to this run and removed on leaving.
    QTemporaryFile arquivo(RetornaPastaTemporaria() + nome + QStringLiteral("_XXXXXX.pdf"));
    if (!arquivo.open())
        throw platform::Exception(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                                      .arg(arquivo.fileTemplate(), arquivo.errorString()));
    // Opening was needed to create the file and settle its unique name. Closing releases the
    // handle so ExportPdf can write to it by name, while the object still removes the file when it
    // goes out of scope.
    arquivo.close();
    Relatorio relatorio(anexo ? Modelo::Anexo : Modelo::Ordem, *Q_Relatorio, *Q_RelatorioAdiantamento);
    relatorio.Report().ExportPdf(arquivo.fileName());
    QFile lido(arquivo.fileName());
    if (!lido.open(QIODevice::ReadOnly))
        throw platform::Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                      .arg(arquivo.fileName(), lido.errorString()));
    // The bytes are in memory before anything is destroyed. Locals go in reverse order, so lido
    // closes its handle before arquivo deletes the file.
    return lido.readAll();
}

// Works on the list's current order. When the order is not found, or its company's parameter does
// not ask for approval, it leaves without touching an attachment stored earlier. A company without
// a parameters row counts as not asking, because the query turns the missing value into 0.
void TF_OrdemCompra::gerarAnexoParaAprovacao()
{
    const double ordem = MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat();
    try {
        AbreRelatorio(ordem);
        if (Q_Relatorio->IsEmpty() ||
            Q_Relatorio->FieldByName(QStringLiteral("APROVACAO_ORDEM_COMPRA"))->AsInteger() != 1) {
            FechaRelatorios();
            return;
        }
        const QString nome = QStringLiteral("OC_MATERIA_PRIMA") + Numero(ordem);
        const QByteArray pdf = PdfDaOrdem(true, nome);
        // The PDF is complete in memory by now, so the report queries need not stay open during
        // the writes.
        FechaRelatorios();
        if (pdf.isEmpty())
            return;
        // The earlier attachment goes only together with the new one in: a failure keeps it.
        NumaUnidade([&] {
            // Table 8 and the order number as text form the key; the insert below uses the same
            // pair, so repeating the operation replaces the attachment rather than adding another.
            ordem_compra_detalhe::executa(QStringLiteral(" delete from tarvo_ger.workflow_anexo w "
                                                         "  where id_tabela_base = 8 "
                                                         "   and chave = :p_chave "),
                                          {{QStringLiteral("p_chave"), Numero(ordem)}});
            ordem_compra_detalhe::executa(
                QStringLiteral(
                    "insert into tarvo_ger.workflow_anexo (id_workflow_anexo, id_tabela_base, chave, "
                    "data_criacao, usuario_criacao, nome_anexo, anexo) "
                    "values (tarvo_ger.sq_workflow_anexo.nextval, 8, :p_chave, sysdate, :p_usuario, "
                    ":p_nome_anexo, :p_anexo)"),
                {{QStringLiteral("p_chave"), Numero(ordem)},
                 {QStringLiteral("p_usuario"), RetornaUsuario()},
                 {QStringLiteral("p_nome_anexo"), nome},
                 {QStringLiteral("p_anexo"), pdf}});
        });
    } catch (...) {
        // Covers a failure at any step, then passes the same exception on so the caller knows the
        // attachment was not renewed.
        FechaRelatorios();
        throw;
    }
}

// Takes the order from its argument, not from the list's current row, and prints it in the order
// model. If the order is not found, the stored PDF stays as it was.
void TF_OrdemCompra::gravaPDFOrdemCompra(double AIdOrdemCompraGado)
{
    QByteArray pdf;
    try {
        AbreRelatorio(AIdOrdemCompraGado);
        pdf = PdfDaOrdem(false, QStringLiteral("OrdemCompraGado_") + Numero(AIdOrdemCompraGado));
    } catch (...) {
        FechaRelatorios();
        throw;
    }
    FechaRelatorios();
    if (pdf.isEmpty())
        return;
    NumaUnidade([&] {
        ordem_compra_detalhe::executa(
            QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO "
                           "   SET PDF_ACEITE_NEGOCIACAO_M_FUTURO = :PDF_ACEITE_NEGOCIACAO_M_FUTURO "
                           " WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            {{QStringLiteral("PDF_ACEITE_NEGOCIACAO_M_FUTURO"), pdf},
             {QStringLiteral("ID_ORDEM_COMPRA_GADO"), AIdOrdemCompraGado}});
    });
}

// The report object refers to both queries and is handed to the preview by reference, so it lives
// in this block until the preview call returns, and the queries are closed after that.
void TF_OrdemCompra::B_PrintClick()
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    try {
        AbreRelatorio(MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat());
        Relatorio relatorio(Modelo::Ordem, *Q_Relatorio, *Q_RelatorioAdiantamento);
        UsaELibera(F_Preview, this, [&](TF_Preview& preview) { preview.Execute(relatorio.Report()); });
    } catch (...) {
        FechaRelatorios();
        throw;
    }
    FechaRelatorios();
}

// Confirms, opens the order, asks for the password if the server needs one, sends, and writes to
// the company last. Because the write comes after a successful send, a password the server refused
// is not stored.
void TF_OrdemCompra::b_enviarClick()
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    const double ordem = MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat();
    if (ui::MessageBox(QStringLiteral("Deseja enviar a Ordem de Compra ") + Numero(ordem) +
                           QStringLiteral(" por e-mail ao Fornecedor?"),
                       QStringLiteral("Atenção"), ui::MB_YESNO | ui::MB_ICONWARNING) != ui::IDYES)
        return;
    // Closes the queries on each of the returns below and on exceptions. It is declared before
    // AbreRelatorio so that a failure while opening is covered too.
    struct Fecha
    {
        TF_OrdemCompra& lista;
        ~Fecha() { lista.FechaRelatorios(); }
    } fecha{*this};
    AbreRelatorio(ordem);
    if (Q_Relatorio->IsEmpty())
        return;
    // Reads the current row of Q_Relatorio, so it works just while that query is open.
    auto campo = [this](const char* nome) { return Q_Relatorio->FieldByName(QString::fromLatin1(nome)); };
    const QString assunto = QStringLiteral("Referente à Ordem de Compra ") + Numero(ordem);
    const QString corpo =
        QStringLiteral(
            "Prezado Fornecedor \r\n\r\nSegue e-mail com o arquivo ORDEM_COMPRA.PDF anexado referente a "
            "Ordem de Compra ") +
        Numero(ordem);
    if (campo("E_MAIL_COMPRADOR")->IsNull()) {
        ordem_compra_detalhe::erro(QStringLiteral("É necessário configurar o mail do comprador."));
        return;
    }
    const QString comprador = campo("E_MAIL_COMPRADOR")->AsString();
    const QVariant empresa = campo("CODIGO_EMPRESA")->Value();
    const bool autentica = campo("UTILIZA_AUTENTICACAO_SERVIDOR")->AsInteger() == 1;
    bool lembrar = campo("GRAVAR_SENHA_AUTENTICACAO")->AsInteger() == 1;
    // The stored password is read here only, never into the report's row.
    QString senha = Decifra(
        ordem_compra_detalhe::primeiroValor(QStringLiteral("SELECT SENHA_AUTENTICACAO FROM TARVO_FIS.EMPRESA "
                                                           " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                            {{QStringLiteral("CODIGO_EMPRESA"), empresa}})
            .toString());
    // The prompt shows the buyer's address but it is not read back: sender and login stay the
    // company's. The stored password is filled in if the company chose to remember it. The check
    // box and the password are read back and decide what is saved at the end.
    if (autentica) {
        bool confirmou = false;
        UsaELibera(F_AutenticaSenha, this, [&](TF_AutenticaSenha& prompt) {
            prompt.edtEmail->SetText(comprador);
            prompt.cbGravaSenha->SetChecked(lembrar);
            if (lembrar)
                prompt.edtSenha->SetText(senha);
            prompt.ShowModal();
            confirmou = prompt.Autenticou;
            lembrar = prompt.cbGravaSenha->Checked();
            senha = prompt.edtSenha->Text();
        });
        if (!confirmou)
            return;
    } else {
        // Without authentication there is no password to keep, so a successful send also clears
        // the one stored for the company.
        lembrar = false;
    }
    if (campo("E_MAIL_PECUARISTA")->IsNull()) {
        ordem_compra_detalhe::erro(QStringLiteral("É necessário configurar o mail do fornecedor ") +
                                   campo("Nome_pecuarista")->AsString() + QStringLiteral("."));
        return;
    }

    bool enviado = false;
    // Building the PDF is inside the block as well, so a report failure and a mail failure both
    // end in the same messages to the user.
    try {
        const QByteArray pdf = PdfDaOrdem(false, QStringLiteral("ORDEM_COMPRA"));
        net::MailMessage mensagem;
        mensagem.from = comprador;
        mensagem.to = QStringList{campo("E_MAIL_PECUARISTA")->AsString()};
        mensagem.subject = assunto;
        mensagem.body = corpo;
        mensagem.attachments.append({QStringLiteral("ORDEM_COMPRA.PDF"), pdf, "application/pdf"});
        // A missing port becomes 25. With the secure option on, 465 gives Tls and 587, or the
        // default 25, gives StartTls; with it off, even 465 gives None.
        const int porta = campo("PORTA_SMTP")->IsNull() ? 25 : campo("PORTA_SMTP")->AsInteger();
        // Secure connection: implicit TLS on the SMTPS port, STARTTLS required on any other.
        const net::Smtp::Security seguranca = campo("POSSUI_CONEXAO_SEGURA_SSL")->AsInteger() != 1
                                                  ? net::Smtp::Security::None
                                              : porta == 465 ? net::Smtp::Security::Tls
                                                             : net::Smtp::Security::StartTls;
        net::Smtp smtp;
        smtp.setServer(campo("HOST_SMTP")->AsString(), porta, seguranca);
        if (autentica)
            smtp.setLogin(comprador, senha);
        enviado = !smtp.send(mensagem).failed();
    } catch (const platform::Exception&) {
        enviado = false;
    } catch (const std::exception&) {
        enviado = false;
    }
    if (!enviado) {
        ordem_compra_detalhe::erro(QStringLiteral("Problemas no envio do e-mail..."));
        ordem_compra_detalhe::erro(QStringLiteral("Problemas no envio do e-mail do fornecedor ..."));
        return;
    }
    // Remembered in the company's row, which the next prompt reads; enciphered with the
    // installation's key.
    QString guardada;
    // Mode "E" writes what Decifra reads back with "D". When not remembering, guardada stays
    // unused and the update stores 0 and a null password.
    if (lembrar)
        CriptografaTexto(QStringLiteral("E"), senha, QString(), guardada);
    NumaUnidade([&] {
        ordem_compra_detalhe::executa(QStringLiteral("UPDATE TARVO_FIS.EMPRESA "
                                                     "   SET GRAVAR_SENHA_AUTENTICACAO = :GRAVAR, "
                                                     "       SENHA_AUTENTICACAO = :SENHA "
                                                     " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                      {{QStringLiteral("GRAVAR"), lembrar ? 1 : 0},
                                       {QStringLiteral("SENHA"), lembrar ? QVariant(guardada) : QVariant()},
                                       {QStringLiteral("CODIGO_EMPRESA"), empresa}});
    });
}
