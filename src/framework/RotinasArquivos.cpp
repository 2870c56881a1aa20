/*
 * Joins the module's file requests to the sys layer and to Qt's standard folders. Merging, opening
 * and printing are passed on, while requests to register a library or to run elevated end in one
 * shared refusal that logs the command and shows a message. The folder functions return plain
 * paths; the temporary folder's path ends with a separator, so names are appended to it directly.
 */
#include "framework/RotinasArquivos.h"

#include "platform/sys/Arquivos.h"
#include "platform/sys/PdfMerge.h"
#include "platform/ui/Dialogs.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>
#include <QTemporaryDir>

void MesclaPDFs(const QStringList& arquivos, const QString& nomeArquivo, QString& caminho)
{
    const QString destino = sys::TempFolder() + nomeArquivo;
    sys::MergePdfs(arquivos, destino);
    // Set last, so an exception from the merge leaves the caller's path as it was.
    caminho = destino;
}

bool AbreArquivo(const QString& arquivo, QWidget* janela)
{
    (void)janela;
    return sys::OpenFile(arquivo);
}

bool ImprimeArquivo(const QString& arquivo, QWidget* janela)
{
    (void)janela;
    return sys::PrintFile(arquivo);
}

namespace {

// Registering a component means running a program with administrator rights, which the
// module never does: the user is told, and the log keeps what was asked.
void RecusaRegistro(const QString& alvo, const QString& pedido)
{
    qWarning().noquote() << "refused to run with administrator rights:" << pedido;
    ui::MessageDlg(
        QStringLiteral("Atenção não foi possível registrar a DLL %s").replace(QStringLiteral("%s"), alvo) +
            QLatin1Char('\r') +
            QStringLiteral("O módulo não executa programas com direitos de administrador."),
        ui::mtError, {ui::mbOK});
}

} // namespace

bool DllCarregavel(const QString& arquivo)
{
    // QFileInfo splits on a backslash only on Windows, so both separators become slashes first:
    // C:\libs\PDFKIT.DLL gives PDFKIT.DLL, which matches whatever its case.
    const QString nome = QFileInfo(QString(arquivo).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (nome.compare(QLatin1String("PDFSplitMerge.DLL"), Qt::CaseInsensitive) == 0 ||
        nome.compare(QLatin1String("pdfkit.dll"), Qt::CaseInsensitive) == 0)
        return true;
    QLibrary biblioteca(arquivo);
    const bool carregou = biblioteca.load();
    if (carregou)
        biblioteca.unload();
    return carregou;
}

void InstalaDllPDFSplitMerge(bool avisar)
{
    (void)avisar;
}

void RegistraDll(const QString& dll, bool registrar, bool avisar)
{
    (void)avisar;
    // The command is only text for the log: /s when registering, /u when removing.
    RecusaRegistro(
        dll,
        QStringLiteral("regsvr32 %1 %2").arg(registrar ? QStringLiteral("/s") : QStringLiteral("/u"), dll));
}

bool ExecutaComoAdministrador(const QString& programa, const QString& parametros)
{
    const QString pedido = (programa + QLatin1Char(' ') + parametros).trimmed();
    RecusaRegistro(pedido, pedido);
    return false;
}

QString RetornaPastaEspecial(int pasta)
{
    const auto local = [](QStandardPaths::StandardLocation local) {
        return QDir::cleanPath(QStandardPaths::writableLocation(local));
    };
    switch (pasta) {
    case CSIDL_PERSONAL:
        return local(QStandardPaths::DocumentsLocation);
    case CSIDL_DESKTOPDIRECTORY:
        return local(QStandardPaths::DesktopLocation);
    // The generic locations carry no organisation or application name, so a caller adds its own
    // subfolder.
    case CSIDL_APPDATA:
        return local(QStandardPaths::GenericConfigLocation);
    case CSIDL_LOCAL_APPDATA:
        return local(QStandardPaths::GenericDataLocation);
    case CSIDL_COMMON_APPDATA:
        return sys::CommonDataFolder();
    default:
        return {};
    }
}

QString RetornaPastaDadosComuns()
{
    return RetornaPastaEspecial(CSIDL_COMMON_APPDATA);
}

QString RetornaPastaTemporaria()
{
    return sys::TempFolder();
}

QString GetNomeDiretorioTemp(const QString& prefixo)
{
    // Qt replaces the six X with random characters and creates the folder at once, so two callers
    // with the same prefix get different folders.
    QTemporaryDir pasta(RetornaPastaTemporaria() + prefixo + QStringLiteral("XXXXXX"));
    if (!pasta.isValid())
        return {};
    // Without this the folder would be deleted when pasta goes out of scope on return.
    pasta.setAutoRemove(false);
    return pasta.path() + QLatin1Char('/');
}

QString RetornaPastaPrograma()
{
    return sys::ProgramFolder();
}
