#pragma once
// Files and the desktop: opening or printing a file with the programs the desktop
// associates with it, and the folders the module writes to.
#include <QString>

namespace sys {

// Opens `file` with the desktop's default application ("xdg-open", or the setting
// "Shell/Abrir"); false, without starting anything, when the file does not exist. The program
// runs on its own: its failures are not reported.
bool OpenFile(const QString& file);
// Prints `file` on the default printer ("lp", or the setting "Shell/Imprimir"); the same rules.
bool PrintFile(const QString& file);
// The same with an explicit command: a program and its fixed arguments, the file appended as
// one more argument. No shell is involved, so a file name is never read as a command.
bool RunWithFile(const QString& command, const QString& file);

// Data shared by every user of the machine: the setting "Pastas/DadosComuns", else the
// system's shared data folder + "/tarvo". Without a trailing separator.
QString CommonDataFolder();
// The user's temporary folder, ending with a separator (file names are appended directly).
QString TempFolder();
// The folder of the host program's executable, without a trailing separator.
QString ProgramFolder();

} // namespace sys
