#pragma once
// Files and the desktop: merging PDF files, opening and printing a file with the programs the
// desktop associates with it, and the special folders the module writes to.
//
// The merge runs in-process, so there is no merge component to copy into a shared folder,
// register or load first: nothing here ever runs with administrator rights. The routines of
// that road stay for their callers: the merge libraries are always "loadable", installing
// them does nothing, and registering or running elevated is refused with a message.
#include <QString>
#include <QStringList>

class QWidget;

// Merges the PDF files, in list order, into `nomeArquivo` inside the user's temporary folder
// and returns that full path in `caminho`. A file that cannot be read or written raises
// platform::Exception and leaves `caminho` unchanged.
void MesclaPDFs(const QStringList& arquivos, const QString& nomeArquivo, QString& caminho);

// Opens (or prints) an existing file with the desktop's associated program; false, without
// starting anything, when the file does not exist. The program's own failures are not
// reported. `janela` is the window the request comes from; the desktop does not need it.
bool AbreArquivo(const QString& arquivo, QWidget* janela = nullptr);
bool ImprimeArquivo(const QString& arquivo, QWidget* janela = nullptr);

// Whether the library can be loaded (loaded and released at once). The PDF merge libraries
// ("PDFSplitMerge.DLL", "pdfkit.dll", in any folder) are built in: always true.
bool DllCarregavel(const QString& arquivo);
// Nothing to copy or register: the merge is built in.
void InstalaDllPDFSplitMerge(bool avisar);
// Refused: shows "Atenção não foi possível registrar a DLL <dll>" with the reason and logs it.
void RegistraDll(const QString& dll, bool registrar, bool avisar);
// Refused: nothing runs elevated. False, after the same message and a log line.
bool ExecutaComoAdministrador(const QString& programa, const QString& parametros);

// Codes of the special folders the module asks for (the platform's CSIDL numbers).
enum PastaEspecial : int {
    CSIDL_PERSONAL = 0x05,
    CSIDL_DESKTOPDIRECTORY = 0x10,
    CSIDL_APPDATA = 0x1A,
    CSIDL_LOCAL_APPDATA = 0x1C,
    CSIDL_COMMON_APPDATA = 0x23,
};

// The folder of that code on this desktop, without a trailing separator; empty for a code
// it has no folder for.
QString RetornaPastaEspecial(int pasta);
// Data shared by every user of the machine.
QString RetornaPastaDadosComuns();
// The user's temporary folder, ending with a separator.
QString RetornaPastaTemporaria();
// A new empty folder of the caller's own inside the user's temporary folder, its name starting
// with `prefixo`, ending with a separator; empty when it cannot be made. The caller removes it.
QString GetNomeDiretorioTemp(const QString& prefixo);
// The folder of the host program's executable.
QString RetornaPastaPrograma();
