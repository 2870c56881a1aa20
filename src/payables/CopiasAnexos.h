#pragma once
// Opening an attached file: its stored bytes are written to a folder made for that one opening
// (owner-only) and the desktop is asked to open the copy. Two attachments with the same name
// never overwrite each other, and the folders go when the module closes, not with the window
// that opened them: a viewer may still be reading a copy.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

class AbridorArquivos
{
public:
    virtual ~AbridorArquivos() = default;
    virtual bool Abre(const QString& arquivo) = 0;
};

// Installs another opener (returns the previous; null restores the desktop's).
AbridorArquivos* DefineAbridorArquivos(AbridorArquivos* abridor);

// Records every file asked to be opened, installed while it lives.
class ArquivosAbertosGravados : public AbridorArquivos
{
public:
    ArquivosAbertosGravados();
    ~ArquivosAbertosGravados() override;
    ArquivosAbertosGravados(const ArquivosAbertosGravados&) = delete;
    ArquivosAbertosGravados& operator=(const ArquivosAbertosGravados&) = delete;
    bool Abre(const QString& arquivo) override;
    QStringList Arquivos;

private:
    AbridorArquivos* m_anterior;
};

// The name a stored file name is written under: its last part only (either slash), without
// characters no file system takes, and never ".", ".." or a device name.
QString NomeCopiaAnexo(const QString& nomeArquivo);

// Writes the bytes under NomeCopiaAnexo(nomeArquivo) in a new private folder and opens the copy;
// returns its path. A folder or file that cannot be written raises platform::Exception and
// leaves nothing behind.
QString AbreCopiaAnexo(const QString& nomeArquivo, const QByteArray& conteudo);

// Reads a stored attachment by its key (of a payable title or of an entry invoice) and opens it
// as AbreCopiaAnexo does; returns the copy's path.
QString AbreAnexoTitulo(const QVariant& idTituloPagarAnexos);
QString AbreAnexoNotaEntrada(const QVariant& idNotaEntradaAnexos);

// Removes every folder the openings made (the module's close runs it; the process's end too).
void LiberaCopiasAnexos();
