// The statement window's e-mail to the producer: the weighing-list files of the reported lots and
// the queued notification that carries them with the statement.
#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"

#include "framework/RotinasArquivos.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "printouts/RomaneioArquivo.h"
#include "printouts/RomaneioLayoutH.h"
#include "printouts/RomaneioLayoutJ.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// Shown when neither the template's default sender nor the buyer's address on the statement has a
// value; the run stops there, before any file is written.
const QString kSemRemetente =
    QStringLiteral("É necessário configurar o e-mail do Setor de Compras. (Cadastro Empresa -> Parâmetros "
                   "Internet ->  E-Mail Setor Compras)");
// Shown when the statement gave no producer address. The sender is checked first, so with both
// missing just the sender message appears.
const QString kSemDestinatario =
    QStringLiteral("Não existe e-mail cadastrado no cadastro do pecuarista! Verifique o e-mail configurado\r\n"
                   "nos Dados Gerais da Entidade ou então e-mail do tipo \"Pessoal\" na relação de e-mails\r\n"
                   "cadastrados.");

// Shared by the single PDF and by the per-lot text files. If chave gives 1234 for the order and 56
// for the lot, the names are ROMANEIO_DE_ABATE_ACERTO_OC1234.PDF and
// ROMANEIO_DE_ABATE_ACERTO_OC1234LOTE_56.txt.
const QString kPrefixoRomaneio = QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC");

// Order and lot numbers are held as double, so file names go through this one conversion; the name
// written and the name looked up later then come out the same.
QString chave(double valor)
{
    return db::NumberText(valor);
}

// A file to attach: its path and the name the producer sees.
struct TArquivoAnexo
{
    // Full path inside the run's temporary folder, opened when the attachment row is inserted.
    QString caminho;
    // Bare file name without the folder, stored in NOME_ARQUIVO.
    QString nome;
};

} // namespace

// Runs twice in one e-mail: once to write the files and once to list them as attachments. Both
// runs must give the same lots, because the second rebuilds the names the first one used.
QList<double> TF_OrdemCompraDetalheRelAdiantamento::LotesRomaneioEmail()
{
    // A lot stored twice under key 1 is listed once.
    db::Query lotes;
    // With the filter on, the lots come from the rows already stored under key 1 and the order
    // number is not consulted; otherwise all lots of the order are taken.
    if (vFILTRA_LOTE_ABATE == 1) {
        lotes.SQL = QStringLiteral(R"(SELECT /*PRG# 3362*/ DISTINCT NUMERO ID_LOTE_ABATE
  FROM TARVO.CLAUSULA_IN
 WHERE CHAVE = 1
 order by 1)");
    } else {
        lotes.SQL = QStringLiteral(R"(SELECT /*PRG# 3362*/ DISTINCT ID_LOTE_ABATE
  FROM TARVO_PEC.LOTE_ABATE
 WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 order by 1)");
        lotes.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = vORDEM_COMPRA;
    }
    lotes.Open();
    QList<double> resultado;
    // A null lot number is skipped, as it could not name a file or select a lot.
    for (lotes.First(); !lotes.Eof(); lotes.Next())
        if (!lotes.Fields(0)->IsNull())
            resultado << lotes.Fields(0)->AsFloat();
    return resultado;
}

// The one place that forms a lot's file name. GeraArquivosRomaneioEmail writes under it and
// EnviarEmail reads under it, so a change here keeps both in step.
QString TF_OrdemCompraDetalheRelAdiantamento::NomeArquivoRomaneioLote(double lote) const
{
    return kPrefixoRomaneio + chave(vORDEM_COMPRA) + QStringLiteral("LOTE_") + chave(lote) + QStringLiteral(".txt");
}

// Reports its result through two members: LAYOUT_H sets nomeArquivoRomaneio to one PDF for the
// whole order, and the other layouts set nomeArquivoRomaneioLotes while writing one text file per
// lot. The caller must have set pastaArquivosEmail and cleared both members beforehand.
void TF_OrdemCompraDetalheRelAdiantamento::GeraArquivosRomaneioEmail()
{
    const QDir pasta(pastaArquivosEmail);
    // Upper-cased so the setting matches in any letter case. A value that none of the tests below
    // recognises, an empty one included, ends in the standard layout.
    const QString layout = BuscaValorConfig(QStringLiteral("LAYOUT_ROMANEIO_ORDEM_COMPRA")).toString().toUpper();
    if (layout == QLatin1String("LAYOUT_H")) {
        // Each query is closed before its parameters change, so that reopening it fetches the
        // current order and filter and not the rows of an earlier run.
        for (db::Query* q : {Q_RomaneioAbate, Q_ResumoRomaneioAbate, Q_ResumoRomaneioAbate2}) {
            q->Close();
            q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = vORDEM_COMPRA;
            q->ParamByName(QStringLiteral("FILTRA_LOTE_ABATE"))->Value = vFILTRA_LOTE_ABATE;
            q->Open();
        }
        const QString arquivo = pasta.filePath(kPrefixoRomaneio + chave(vORDEM_COMPRA) + QStringLiteral(".PDF"));
        rbRelatorioRomaneioAbate->Report.ExportPdf(arquivo);
        // Set after the export, so an export that throws leaves the name empty.
        nomeArquivoRomaneio = arquivo;
        return;
    }

    // Stays null when the settings query is closed or has no row. Of the layouts below, just the
    // standard one receives it.
    const QVariant empresa = Q_Parametros->Active() && !Q_Parametros->IsEmpty()
                                 ? Q_Parametros->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()
                                 : QVariant();
    for (double lote : LotesRomaneioEmail()) {
        // Overwritten on each pass, so after the loop it holds the last lot's path. EnviarEmail
        // tests it for being non-empty and rebuilds the full list itself; with no lots it stays
        // empty and nothing is attached.
        nomeArquivoRomaneioLotes = pasta.filePath(NomeArquivoRomaneioLote(lote));
        if (layout == QLatin1String("LAYOUT_I"))
            ImprimeRomaneioLayoutI(*RDprint1, false, nomeArquivoRomaneioLotes, lote);
        else if (layout == QLatin1String("LAYOUT_J"))
            ImprimeRomaneioLayoutJ(*RDprint1, false, nomeArquivoRomaneioLotes, lote);
        else if (layout == QLatin1String("LAYOUT_G"))
            GeraArquivoRomaneioLayoutG(*RDprint1, false, nomeArquivoRomaneioLotes, lote);
        else
            GeraArquivoRomaneioPadrao(*RDprint1, false, nomeArquivoRomaneioLotes, empresa, lote);
    }
}

// Reopens the statement with the window's current options, fills the template from its first row,
// checks both addresses, writes the files and then queues the notification. The address checks
// come before the folder is made, so a refusal leaves nothing on disk or in the database.
void TF_OrdemCompraDetalheRelAdiantamento::EnviarEmail()
{
    if (ui::MessageBox(QStringLiteral("Deseja enviar o acerto para o email do Pecuarista?"), QStringLiteral("Atenção"),
                       ui::MB_YESNO | ui::MB_ICONWARNING) != ui::IDYES)
        return;

    db::Query modelo;
    modelo.SQL = QStringLiteral(R"(SELECT /*PRG# 3362*/ P.REMETENTE_DEFAULT EMAIL_REMETENTE, A.ASSUNTO, A.MENSAGEM,
       P.ID_PROCESSO_NOTIFICACAO
  FROM TARVO.PROCESSO_NOTIFICACAO P
  JOIN TARVO.AUTO_TEXTO A ON A.ID_PROCESSO_NOTIFICACAO = P.ID_PROCESSO_NOTIFICACAO
 WHERE P.ID_PROCESSO_NOTIFICACAO = 8)");
    modelo.Open();
    // The two window values are copied to the members first because the statement is opened from
    // those members.
    vVALOR_ADIANTAMENTO = edtValorAdiantamento->Value();
    vIMPRIME_GRAXARIA = ckbImprimirGraxaria->Checked() ? 1 : 0;
    AbreRelatorioAcerto(vIMPRIME_GRAXARIA, vIMPRIME_RECIBO_UNICO, vINFORMA_ADTO, vFILTRA_LOTE_ABATE,
                        vVALOR_ADIANTAMENTO, vORDEM_COMPRA);

    // The statement's values from its first row; another layout leaves them empty.
    const QString layout = LayoutAcerto();
    db::Query* dados = layout == QLatin1String("A")   ? Q_RelatorioA
                       : layout == QLatin1String("B") ? Q_RelatorioB
                                                      : nullptr;
    // Gives an empty string when there is no query, it is closed or it has no row, so the code
    // below can test addresses with isEmpty alone. It returns to the first row on each call.
    auto valor = [dados](const char* campo) {
        if (!dados || !dados->Active() || dados->IsEmpty())
            return QString();
        dados->First();
        return dados->FieldByName(QLatin1String(campo))->AsString();
    };
    const QString dataAbate = valor("DATA_ABATE");
    const QString nomeFantasia = valor("NOME_FANTASIA_EMPRESA");
    const QString cidade = valor("CIDADE_EMPRESA");
    const QString uf = valor("UF_EMPRESA");
    const QString pecuarista = valor("PECUARISTA");
    const QString emailComprador = valor("E_MAIL_COMPRADOR");
    const QString emailPecuarista = valor("E_MAIL_PECUARISTA");

    auto campoModelo = [&modelo](const char* campo) {
        return modelo.IsEmpty() ? QString() : modelo.FieldByName(QLatin1String(campo))->AsString();
    };
    // The template's tags are replaced one after another, each step working on the text the
    // previous one left.
    QString mensagem = campoModelo("MENSAGEM");
    mensagem = SubstituiTexto(mensagem, QStringLiteral("<NOME_PECUARISTA>"), pecuarista);
    mensagem = SubstituiTexto(mensagem, QStringLiteral("<DATA_ABATE>"), dataAbate);
    mensagem = SubstituiTexto(mensagem, QStringLiteral("<NOME_FANTASIA_EMPRESA>"), nomeFantasia);
    mensagem = SubstituiTexto(mensagem, QStringLiteral("<CIDADE_EMPRESA>"), cidade);
    mensagem = SubstituiTexto(mensagem, QStringLiteral("<UF_EMPRESA>"), uf);
    QString assunto = campoModelo("ASSUNTO");
    assunto = SubstituiTexto(assunto, QStringLiteral("<DATA_ABATE>"), dataAbate);
    assunto = SubstituiTexto(assunto, QStringLiteral("<NOME_FANTASIA_EMPRESA>"), nomeFantasia);
    assunto = SubstituiTexto(assunto, QStringLiteral("<CIDADE_EMPRESA>"), cidade);
    assunto = SubstituiTexto(assunto, QStringLiteral("<UF_EMPRESA>"), uf);

    QString remetente = campoModelo("EMAIL_REMETENTE");
    // The template's own sender wins; the buyer's address is the fallback.
    if (remetente.isEmpty())
        remetente = emailComprador;
    if (remetente.isEmpty()) {
        ui::MessageDlg(kSemRemetente, ui::mtError, ui::MsgDlgButtons{ui::mbOK});
        return;
    }
    if (emailPecuarista.isEmpty()) {
        ui::MessageDlg(kSemDestinatario, ui::mtError, ui::MsgDlgButtons{ui::mbOK});
        return;
    }

    // Every file of the run goes to a new folder of this user's, removed when the run ends.
    QTemporaryDir pasta(QDir(RetornaPastaTemporaria()).filePath(QStringLiteral("acerto_email_XXXXXX")));
    // An invalid folder stops the run here, since the exports below would have nowhere to write.
    if (!pasta.isValid())
        throw platform::Exception(
            QStringLiteral("Não foi possível criar a pasta temporária dos anexos: %1").arg(pasta.errorString()));
    pastaArquivosEmail = pasta.path();
    // Clears the member on every way out, exceptions included. Being declared after pasta it is
    // destroyed first, so the member is emptied before the folder itself is deleted.
    const auto esquecePasta = qScopeGuard([this] { pastaArquivosEmail.clear(); });

    QList<TArquivoAnexo> anexos;
    const QString acerto = QStringLiteral("ACERTO_OC") + chave(vORDEM_COMPRA) + QStringLiteral(".PDF");
    // A layout without a report object simply adds no statement to the attachments.
    if (print::Report* relatorio = RelatorioDoLayout()) {
        relatorio->ExportPdf(QDir(pastaArquivosEmail).filePath(acerto));
        anexos << TArquivoAnexo{QDir(pastaArquivosEmail).filePath(acerto), acerto};
    }
    if (chkRomaneioDoAbate->Checked()) {
        // Both names are members and may still hold paths from an earlier run, which the tests
        // below would take for files of this one.
        nomeArquivoRomaneio.clear();
        nomeArquivoRomaneioLotes.clear();
        GeraArquivosRomaneioEmail();
        if (!nomeArquivoRomaneio.isEmpty()) {
            anexos << TArquivoAnexo{nomeArquivoRomaneio, QFileInfo(nomeArquivoRomaneio).fileName()};
        } else if (!nomeArquivoRomaneioLotes.isEmpty()) {
            // Names are rebuilt from the lots. If one of these files was not written, opening it
            // below fails and the whole notification is rolled back.
            for (double lote : LotesRomaneioEmail()) {
                const QString nome = NomeArquivoRomaneioLote(lote);
                anexos << TArquivoAnexo{QDir(pastaArquivosEmail).filePath(nome), nome};
            }
        }
    }

    // The row and all its attachments are one unit: the mail never leaves without a file.
    db::Database& banco = db::Database::Get(modelo.DatabaseName);
    try {
        banco.StartTransaction();
        // Taken before the insert because the notification row and each of its attachments bind
        // the same number.
        const double id = ProximoSequencial(QStringLiteral("TARVO.SQ_NOTIFICACAO"));
        db::Query notificacao;
        notificacao.SQL = QStringLiteral(R"(INSERT INTO TARVO.NOTIFICACAO
  (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO,
   ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA)
VALUES
  (:ID_NOTIFICACAO, :ID_PROCESSO_NOTIFICACAO, TRUNC(SYSDATE), TRIM(USER), 'E', :REMETENTE, :DESTINATARIO,
   :ASSUNTO, :MENSAGEM, 0, 'TARVO_PEC.LOTE_ABATE', 0, :CODIGO_EMPRESA))");
        auto liga = [&notificacao](const char* nome, const QVariant& v) {
            notificacao.ParamByName(QLatin1String(nome))->Value = v;
        };
        liga("ID_NOTIFICACAO", id);
        // The fallback 8 is the same process number the template query filters on, so the row is
        // filed alike with or without a template.
        liga("ID_PROCESSO_NOTIFICACAO",
             modelo.IsEmpty() ? QVariant(8) : modelo.FieldByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO"))->Value());
        liga("REMETENTE", remetente);
        liga("DESTINATARIO", emailPecuarista);
        liga("ASSUNTO", assunto);
        liga("MENSAGEM", mensagem);
        liga("CODIGO_EMPRESA", Q_Parametros->IsEmpty()
                                   ? QVariant()
                                   : Q_Parametros->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
        notificacao.ExecSQL();

        // One query serves all attachments; its three parameters are bound afresh for each file.
        db::Query anexo;
        anexo.SQL = QStringLiteral(R"(INSERT INTO TARVO.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)
VALUES (TARVO.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO))");
        for (const TArquivoAnexo& a : std::as_const(anexos)) {
            QFile arquivo(a.caminho);
            // Throwing, not skipping, is what undoes the notification row already inserted above.
            if (!arquivo.open(QIODevice::ReadOnly))
                throw platform::Exception(
                    QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(a.nome, arquivo.errorString()));
            anexo.ParamByName(QStringLiteral("ID_NOTIFICACAO"))->Value = id;
            anexo.ParamByName(QStringLiteral("ANEXO"))->AsBlob = arquivo.readAll();
            anexo.ParamByName(QStringLiteral("NOME_ARQUIVO"))->Value = a.nome;
            anexo.ExecSQL();
        }
        banco.Commit();
    } catch (...) {
        // The message is read before the rollback, which is itself a database call that could
        // fail.
        const QString erro = ui::ExceptionMessage(std::current_exception());
        // StartTransaction may be what failed, and then there is nothing to roll back.
        if (banco.InTransaction())
            banco.Rollback();
        // The error ends here and the caller sees a normal return, whereas failures while
        // exporting the files, before the try, do leave this method.
        ui::MessageDlg(QStringLiteral("Erro ao gerar Notificação. Erro: ") + erro, ui::mtError,
                       ui::MsgDlgButtons{ui::mbOK});
    }
}
