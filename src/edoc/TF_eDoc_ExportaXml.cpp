// The XML export of the manager's selected documents and the received document of the
// entry-note window saved, shown or printed.
#include "edoc/TF_eDoc.h"

#include "edoc/SelecaoAutorizada.h"
#include "edoc/TManagerEDoc.h"
#include "framework/RotinasArquivos.h"
#include "framework/RotinasTexto.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Marks success lines in the log; failures are logged in Qt::red.
const QColor kVerde(0, 128, 0);

using RegraExportacao = edoc::RegraSelecaoAutorizada;

// Positional fields: status column, number column, text before the refused numbers, text after
// them, and the warning for an empty selection. Keep that order when adding a rule. This rule also
// covers the service notes that exportaXmlNFe() hands to exportaXmlNFSe(), since they arrive
// through the same branch.
const RegraExportacao kRegraNFe{
    "SITUACAO", "NUMERO_DOCUMENTO", "A(s) nota(s) ",
    " selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de notas fiscais Autorizadas ou "
    "Canceladas! ",
    "Atenção! Selecione uma nota para prosseguir! "};
const RegraExportacao kRegraCTe{
    "SITUACAO", "NUMERO_DOCUMENTO", "A(s) CTe(s) ",
    " selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de CTes Autorizadas ou Canceladas! ",
    "Atenção! Selecione uma CTe para prosseguir! "};
// The MDFe selection has its own column names for status and number, so the generic SITUACAO and
// NUMERO_DOCUMENTO of the other two rules do not apply here.
const RegraExportacao kRegraMDFe{
    "SITUACAO_MDFE", "NUMERO_MDFE", "O(s) MDFe(s) ",
    " selecionado(s) não podem ser exportados! Somente é permitido exportar XML de MDFes Autorizados ou "
    "Cancelados! ",
    "Atenção! Selecione uma MDFe para prosseguir! "};

void aviso(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
}

// The file appears whole or not at all: a failure midway leaves nothing under that name.
void gravaArquivo(const QString& caminho, const QByteArray& conteudo)
{
    // QSaveFile writes to a temporary file and puts it under the final name in commit(). If an
    // earlier step fails, the object is destroyed uncommitted and an existing file of that name
    // stays as it was.
    QSaveFile arquivo(caminho);
    // The order matters: open, then write, then commit. The byte count is compared too, so a short
    // write counts as a failure and commit() is never reached.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        throw platform::Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                      .arg(QDir::toNativeSeparators(caminho), arquivo.errorString()));
}

// The reply's lines each ended by CR LF, in the bytes the server sent (UTF-8).
QByteArray linhasCrLf(QString texto)
{
    // Existing CR LF pairs are reduced to LF first; otherwise each line would keep its CR after
    // the split and end in CR CR LF.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // A text that ends in a line break splits into one extra empty piece. "a\r\nb\n" gives "a",
    // "b" and "", and dropping the last yields "a\r\nb\r\n" with no blank line added. Blank lines
    // in the middle stay, and an empty text gives empty output.
    if (!linhas.isEmpty() && linhas.constLast().isEmpty())
        linhas.removeLast();
    QByteArray saida;
    for (const QString& linha : std::as_const(linhas))
        saida += linha.toUtf8() + "\r\n";
    return saida;
}

// The folder of fetched files goes with the window.
class PastaTemporaria : public QObject
{
public:
    // The owner becomes the QObject parent, which deletes this object and so triggers the removal
    // of the folder. Create it with new and never delete it while files in the folder are still
    // needed.
    PastaTemporaria(QObject* dono, const QString& caminho) : QObject(dono), caminho(caminho)
    {
        // The class has no Q_OBJECT and thus no meta-object of its own, so this name is what lets
        // pastaTemporariaEDoc() find it among the window's children. The two literals must stay
        // equal.
        setObjectName(QStringLiteral("PastaTemporariaEDoc"));
    }
    ~PastaTemporaria() override
    {
        // QDir with an empty path means the current directory, so without this test an empty path
        // would wipe the working directory.
        if (!caminho.isEmpty())
            QDir(caminho).removeRecursively();
    }
    const QString caminho;
};

} // namespace

// Walks the whole selection and collects the number of every document whose status is not
// accepted, so that one warning names them all. It returns normally when there is at least one row
// and none is refused; otherwise it warns and throws Abort, which exportarXmlFacade() swallows
// because the user has already been told.
void edoc::verificaSelecaoAutorizada(db::Query& selecao, const RegraSelecaoAutorizada& regra)
{
    QStringList recusados;
    int linhas = 0;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        ++linhas;
        // Only the first letter of the status counts, and it is case-sensitive: "Autorizada" and
        // "Cancelada" pass, while "Rejeitada" or an empty status is refused. Any other status
        // beginning with A or C would pass as well.
        const QString situacao = selecao.FieldByName(QLatin1String(regra.situacao))->AsString();
        if (!situacao.startsWith(QLatin1Char('A')) && !situacao.startsWith(QLatin1Char('C')))
            recusados << selecao.FieldByName(QLatin1String(regra.numero))->AsString();
    }
    // The cursor goes back to the first row before either exit, so the caller does not receive the
    // query at its end.
    selecao.First();
    if (!recusados.isEmpty()) {
        // With notes 10, 11 and 12 where the last two are refused, the text reads "A(s) nota(s)
        // 11,12 selecionada(s) não podem ser exportadas! ...". One refused document blocks the
        // whole selection.
        aviso(QString::fromUtf8(regra.prefixo) + recusados.join(QLatin1Char(',')) + QString::fromUtf8(regra.sufixo));
        throw platform::Abort();
    }
    if (linhas == 0) {
        aviso(QString::fromUtf8(regra.semSelecao));
        throw platform::Abort();
    }
}

// Creates the folder on the first call and returns the same one afterwards, so all PDFs fetched by
// this window share it until the window is destroyed.
QString TF_eDoc::pastaTemporariaEDoc()
{
    if (auto* pasta = findChild<PastaTemporaria*>(QStringLiteral("PastaTemporariaEDoc"), Qt::FindDirectChildrenOnly))
        return pasta->caminho;
    const QString caminho = GetNomeDiretorioTemp(QStringLiteral("edoc_"));
    if (caminho.isEmpty())
        throw platform::Exception(QStringLiteral("Não foi possível criar a pasta temporária dos documentos."));
    return (new PastaTemporaria(this, caminho))->caminho;
}

// Downloads the PDF at the given address into the window's folder and returns its full path. The
// name is filtered to ASCII, so "35/12-Ç" becomes "3512-.pdf". Two names that filter to the same
// text share one file, and the later download replaces the earlier.
QString TF_eDoc::baixaPdfEDoc(const QString& endereco, const QString& nome)
{
    // Only the name's letters, digits, '-' and '_': a number or key from the database cannot lead
    // outside the window's folder.
    QString arquivo;
    for (const QChar c : nome)
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_'))
            arquivo += c;
    if (arquivo.isEmpty())
        arquivo = QStringLiteral("documento");
    // No separator is added here, so the folder path must already end with one for the file to
    // land inside it.
    const QString caminho = pastaTemporariaEDoc() + arquivo + QStringLiteral(".pdf");
    // "%PDF-" is the text a PDF file starts with; exportaXmlNFSe() passes "<" in the same place
    // for XML.
    gravaArquivo(caminho, Manager->Baixa(endereco, "%PDF-"));
    return caminho;
}

void TF_eDoc::verificaSelecaoExportaXml(db::Query& selecao)
{
    edoc::verificaSelecaoAutorizada(selecao, kRegraNFe);
}

void TF_eDoc::verificaSelecaoExportaXMLCTe(db::Query& selecao)
{
    edoc::verificaSelecaoAutorizada(selecao, kRegraCTe);
}

void TF_eDoc::verificaSelecaoExportaXMLMDFe(db::Query& selecao)
{
    edoc::verificaSelecaoAutorizada(selecao, kRegraMDFe);
}

// Entry point of the export. It picks the selection for the active page, checks it, asks for
// confirmation and a folder, and only then exports. Errors end up in the log instead of leaving
// the method.
void TF_eDoc::exportarXmlFacade()
{
    if (documentoRecebido()) {
        // vTipo must be set before the call, because gerenciaDocumentoDestinado() takes no action
        // argument and chooses its branch from it. That method handles its own exceptions, so it
        // can stay outside the try.
        vTipo = QStringLiteral("Exportar");
        gerenciaDocumentoDestinado(*Q_NotasDestinadas);
        return;
    }
    try {
        db::Query* selecao = nullptr;
        // MDFe is tested before CTe, and everything else counts as a note. gerenciaExportacao()
        // repeats the same tests in the same order; if the two drift apart, a selection would be
        // sent to the wrong exporter.
        if (paginaMDFe(*this)) {
            selecao = selecionarMDFe();
            verificaSelecaoExportaXMLMDFe(*selecao);
        } else if (paginaCTe(*this)) {
            selecao = selecionarCTe();
            verificaSelecaoExportaXMLCTe(*selecao);
        } else {
            selecao = selecionarNFe();
            verificaSelecaoExportaXml(*selecao);
        }
        // Answering no leaves here before the buttons are disabled, so there is nothing to
        // restore.
        if (ui::MessageDlg(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mtConfirmation, ui::mbYesNo) !=
            ui::mrYes)
            return;
        habilitarBotoes(false, false);
        QString pasta;
        // A cancelled dialog or a blank path skips the export silently and still reaches the call
        // below that enables the buttons.
        if (ui::SelectDirectory(QStringLiteral("Exporta XML"), pasta) && !pasta.trimmed().isEmpty()) {
            limparLog();
            gerenciaExportacao(*selecao, pasta);
            exibirLog(QString());
            // Reached only when every document was written, since gerenciaExportacao() throws at
            // the first failure.
            exibirLog(QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta, kVerde);
        }
    } catch (const platform::Abort&) {
    } catch (const std::exception& e) {
        exibirLog(QString());
        exibirLog(MensagemErro(e), Qt::red);
    }
    // Runs after success, after a cancelled folder choice and after both handlers, so the buttons
    // do not stay disabled.
    habilitarBotoes(true, false);
}

// Exports the rows one by one and stops at the first failure. Files already written stay in the
// folder, and the rows after the failing one are not tried.
void TF_eDoc::gerenciaExportacao(db::Query& selecao, const QString& pasta)
{
    const bool mdfe = paginaMDFe(*this);
    const bool cte = !mdfe && paginaCTe(*this);
    const int total = selecao.RecordCount();
    int atual = 0;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        // Counts from one: the second of five documents gives " (2/5)", which the exporters append
        // to their log line.
        const QString progresso = QStringLiteral(" (%1/%2)").arg(++atual).arg(total);
        const QString chave = selecao.FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString();
        try {
            if (mdfe)
                exportaXmlMDFe(chave, pasta, progresso);
            else if (cte)
                exportaXmlCTe(chave, pasta, progresso);
            else
                exportaXmlNFe(chave, pasta, selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat(),
                              progresso);
        } catch (const std::exception& e) {
            // The error is shown in a dialog, then thrown again as a platform exception so that
            // exportarXmlFacade() logs it in red and skips its success message.
            const QString texto = MensagemErro(e);
            ui::MessageDlg(QStringLiteral("Problemas ao exportar XML!\r") + texto, ui::mtError, {ui::mbOK});
            habilitarBotoes(true, false);
            throw platform::Exception(texto);
        }
    }
}

namespace {

// The reply of an XML request written as the document's file.
void gravaXml(const TManagerEDoc& manager, const QString& resposta, const QString& caminho)
{
    // The manager's own check sees the reply first; the test for '<' below then catches what is
    // not XML. Leading blanks are ignored in that test but kept in the file, and the error quotes
    // at most 200 characters of the reply.
    manager.validaException(resposta);
    // Anything but XML (an empty or a garbled answer) would be kept as a valid export.
    if (!resposta.trimmed().startsWith(QLatin1Char('<')))
        throw platform::Exception(QStringLiteral("O Manager eDoc (%1) não devolveu um XML: %2")
                                      .arg(manager.ServerURL, resposta.trimmed().left(200)));
    gravaArquivo(caminho, linhasCrLf(resposta));
}

QString arquivoXml(const QString& pasta, const QString& nome)
{
    return pasta + QLatin1Char('/') + nome + QStringLiteral(".xml");
}

} // namespace

// The active page decides which identifier is used: a service note is looked up by idNota, any
// other note by its access key, which also names the file.
void TF_eDoc::exportaXmlNFe(const QString& chaveAcesso, const QString& pasta, double idNota, const QString& progresso)
{
    if (paginaNFSeAtiva()) {
        exibirLog(QStringLiteral("Recuperando XML") + progresso);
        exportaXmlNFSe(pasta, idNota);
        return;
    }
    exibirLog(QStringLiteral("Recuperando XML") + progresso);
    gravaXml(*Manager,
             Manager->Get(QStringLiteral("nfe/xml"), ParametrosManager().Campo(QStringLiteral("ChaveNota"), chaveAcesso)),
             arquivoXml(pasta, chaveAcesso));
}

void TF_eDoc::exportaXmlCTe(const QString& chaveAcesso, const QString& pasta, const QString& progresso)
{
    exibirLog(QStringLiteral("Recuperando XML") + progresso);
    db::Query& parametros = *Manager->Q_Parametros;
    // The parameters are loaded only if their query is not open yet, so the later documents of a
    // batch reuse it. The group and CNPJ below are read from it, which is why this comes before
    // the request.
    if (!parametros.Active() && !Manager->setarParametrosEDoc(empresaAtual(), QVariant()))
        throw platform::Exception(QStringLiteral("Parâmetros do Manager eDoc não configurados."));
    gravaXml(*Manager,
             Manager->Get(QStringLiteral("cte/xml"),
                          ParametrosManager()
                              .Campo(QStringLiteral("Grupo"), parametros.FieldByName(QStringLiteral("EDOC_GRUPO"))->AsString())
                              .Campo(QStringLiteral("CNPJ"), parametros.FieldByName(QStringLiteral("CNPJ"))->AsString())
                              .Campo(QStringLiteral("chavenota"), chaveAcesso)),
             arquivoXml(pasta, chaveAcesso));
}

void TF_eDoc::exportaXmlMDFe(const QString& chaveAcesso, const QString& pasta, const QString& progresso)
{
    exibirLog(QStringLiteral("Recuperando XML") + progresso);
    gravaXml(*Manager,
             Manager->Get(QStringLiteral("mdfe/xml"), ParametrosManager().Campo(QStringLiteral("ChaveNota"), chaveAcesso)),
             arquivoXml(pasta, chaveAcesso));
}

// Works in two steps, unlike the other exporters: the server answers with an address, and the XML
// is then downloaded from it. The file is named after the note's number and keeps the downloaded
// bytes without line-end conversion.
void TF_eDoc::exportaXmlNFSe(const QString& pasta, double idNota)
{
    db::Query nota;
    // The database formats the date as text, so the value sent does not depend on the regional
    // settings of this machine.
    nota.SQL = QStringLiteral("SELECT TO_CHAR(DATA_EMISSAO, 'dd/mm/yyyy') AS DATA_EMISSAO, NUMERO_DOCUMENTO "
                              "FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :id_nota_fiscal");
    nota.ParamByName(QStringLiteral("id_nota_fiscal"))->AsFloat = idNota;
    nota.Open();
    // The 'f' format with no decimals prints the id in full; the default format would turn
    // 12345678 into 1.23457e+07.
    if (nota.IsEmpty())
        throw platform::Exception(QStringLiteral("Nota fiscal %1 não encontrada.").arg(idNota, 0, 'f', 0));
    const QString emissao = nota.FieldByName(QStringLiteral("DATA_EMISSAO"))->AsString();
    const QString numero = nota.FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString();
    db::Query& parametros = *Manager->Q_Parametros;
    if (!parametros.Active() && !Manager->setarParametrosEDoc(empresaAtual(), QVariant()))
        throw platform::Exception(QStringLiteral("Parâmetros do Manager eDoc não configurados."));
    // The company's own city and the note's own number: the server looks the note up by them.
    const QString resposta = Manager->Post(
        QStringLiteral("nfse/exportaxml"),
        ParametrosManager()
            .Campo(QStringLiteral("DtInicial"), emissao)
            .Campo(QStringLiteral("DtFinal"), emissao)
            .Campo(QStringLiteral("NInicial"), numero)
            .Campo(QStringLiteral("NFinal"), numero)
            .Campo(QStringLiteral("Tipo"), QStringLiteral("EMISSAO"))
            .Campo(QStringLiteral("NomeCidade"), parametros.FieldByName(QStringLiteral("CIDADE"))->AsString())
            .Campo(QStringLiteral("URL"), QStringLiteral("1"))
            .Campo(QStringLiteral("CNPJ"), parametros.FieldByName(QStringLiteral("CNPJ"))->AsString()));
    // This check must precede the download, because the next line uses the reply as an address.
    Manager->validaException(resposta);
    gravaArquivo(arquivoXml(pasta, numero), Manager->Baixa(resposta, "<"));
}

// Handles one received document according to vTipo: "Exportar" saves the XML stored in the
// database, while "Visualizar" and "Imprimir" ask the manager for the printed form. Any other
// value ends without a message. Exceptions are logged here and do not reach the caller.
void TF_eDoc::gerenciaDocumentoDestinado(db::Query& documento)
{
    limparLog();
    try {
        const QString chave = documento.FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString();
        if (vTipo == QLatin1String("Exportar")) {
            db::Query xml;
            xml.SQL = QStringLiteral("SELECT ARQUIVO_ZIP_NOME, ARQUIVO_XML FROM TARVO_FIS.MDE_XMLNFE "
                                     "WHERE CHAVE = :chave AND ARQUIVO_XML IS NOT NULL");
            xml.ParamByName(QStringLiteral("chave"))->AsString = chave;
            xml.Open();
            // A row whose XML is still null is filtered out by the query, so it is reported just
            // like a missing row.
            if (xml.IsEmpty()) {
                exibirLog(QStringLiteral("Documento eletrônico ainda não disponibilizado pela Sefaz..."), Qt::red);
                return;
            }
            // The stored name came with the delivered file: only its last part names the file, so it
            // cannot lead outside the chosen folder.
            const QString nome =
                QFileInfo(xml.FieldByName(QStringLiteral("ARQUIVO_ZIP_NOME"))->AsString().replace(QLatin1Char('\\'), QLatin1Char('/')))
                    .fileName() +
                QStringLiteral(".xml");
            // The dialog starts from the stored name, for example "n1.zip.xml" for "in\n1.zip",
            // and writes the user's choice back into this variable.
            QString escolhido = nome;
            if (!ui::SaveDialog(escolhido, QStringLiteral("Xml Files (.xml)|.xml")))
                return;
            // Only the folder of the choice is used; the file keeps the stored name even if the
            // user typed another. The blob is written byte for byte.
            gravaArquivo(QFileInfo(escolhido).absolutePath() + QLatin1Char('/') + nome,
                         xml.FieldByName(QStringLiteral("ARQUIVO_XML"))->AsBlob());
            exibirLog(QStringLiteral("Documento eletrônico salvo na pasta selecionada..."), kVerde);
            return;
        }
        const bool visualizar = vTipo == QLatin1String("Visualizar");
        if (!visualizar && vTipo != QLatin1String("Imprimir"))
            return;
        // Upper-casing makes the comparison independent of how the species was stored. Species
        // other than NFE and CTE end here without a message.
        const QString especie = documento.FieldByName(QStringLiteral("ESPECIE"))->AsString().toUpper();
        const bool nfe = especie == QLatin1String("NFE");
        if (!nfe && especie != QLatin1String("CTE"))
            return;
        exibirLog(QStringLiteral("Buscando documento eletrônico..."));
        exibirLog((nfe ? QStringLiteral("Realizando download da NF-e ") : QStringLiteral("Realizando download da CT-e ")) +
                  documento.FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString() + QStringLiteral(" ..."));
        // Campo() adds to this same object, so the branches below extend the query that already
        // holds the key.
        ParametrosManager consulta;
        consulta.Campo(QStringLiteral("ChaveNota"), chave);
        // Each pair of action and species has its own set of fields. Viewing asks for url 1 and
        // gets back an address to download. Printing a note names the printer from
        // impressoraEdoc(), while printing a CTe sends an empty printer name and Url 2.
        if (visualizar) {
            consulta.Campo(QStringLiteral("url"), QStringLiteral("1"));
            if (nfe)
                consulta.Campo(QStringLiteral("ModoImpressao"), QStringLiteral("PDF"));
        } else if (nfe) {
            consulta.Campo(QStringLiteral("Impressora"), impressoraEdoc())
                .Campo(QStringLiteral("ModoImpressao"), QStringLiteral("Impressora"))
                .Campo(QStringLiteral("quantidade"), QStringLiteral("1"))
                .Campo(QStringLiteral("Url"), QStringLiteral("0"));
        } else {
            consulta.Campo(QStringLiteral("Url"), QStringLiteral("2"))
                .Campo(QStringLiteral("Impressora"), QString())
                .Campo(QStringLiteral("ModoImpressao"), QStringLiteral("impressora"))
                .Campo(QStringLiteral("quantidade"), QStringLiteral("1"));
        }
        const QString resposta = Manager->Get(nfe ? QStringLiteral("nfe/imprime") : QStringLiteral("cte/imprime"), consulta);
        // This variant returns a flag instead of throwing, so the server's own text can be logged
        // as it came.
        if (TManagerEDoc::validaExceptionSemRetornarExcecao(resposta)) {
            exibirLog(resposta, Qt::red);
            return;
        }
        // For printing the request itself was the job, so nothing is downloaded.
        if (!visualizar) {
            ui::MessageDlg(QStringLiteral("Documento impresso na impressora padrão!"), ui::mtInformation, {ui::mbOK});
            return;
        }
        // From here the reply is an address. The access key names the PDF, so viewing the same
        // document again replaces the earlier download.
        const QString pdf = baixaPdfEDoc(resposta, chave);
        exibirLog(QStringLiteral("Donwload realizado com sucesso, abrindo arquivo ..."), kVerde);
        QString mesclado;
        // The list holds a single PDF. The date and time down to the second go into the merged
        // file's name, so views at different seconds get different names. mesclado starts empty
        // and afterwards holds the path that is opened.
        MesclaPDFs({pdf},
                   (nfe ? QStringLiteral("Danfe") : QStringLiteral("Dactes")) +
                       QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral(".pdf"),
                   mesclado);
        AbreArquivo(mesclado, this);
    } catch (const std::exception& e) {
        exibirLog(MensagemErro(e), Qt::red);
    }
}
