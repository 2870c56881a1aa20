#include "framework/RotinasArquivos.h"

#include "platform/sys/Arquivos.h"
#include "platform/sys/PdfMerge.h"

#include <QDir>
#include <QStandardPaths>

void MesclaPDFs(const QStringList& arquivos, const QString& nomeArquivo, QString& caminho)
{
    const QString destino = sys::TempFolder() + nomeArquivo;
    sys::MergePdfs(arquivos, destino);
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

QString RetornaPastaPrograma()
{
    return sys::ProgramFolder();
}
