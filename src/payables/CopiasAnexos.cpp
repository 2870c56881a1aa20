/*
 * Copies stored attachments to temporary folders and hands each copy to the installed opener. A
 * stored attachment is read by key, its name is cleaned, its bytes are written, and only then is
 * the opener called. Two process-wide states carry this: the current opener, which can be swapped,
 * and the list of folders, which keeps the copies on disk until LiberaCopiasAnexos empties it.
 */
#include "payables/CopiasAnexos.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <vector>

namespace {

class AbridorDesktop : public AbridorArquivos
{
public:
    bool Abre(const QString& arquivo) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
    }
};

AbridorArquivos* desktop()
{
    static AbridorDesktop abridor;
    return &abridor;
}

// Returns a reference to the pointer itself, so that DefineAbridorArquivos can assign through it.
AbridorArquivos*& atual()
{
    static AbridorArquivos* abridor = desktop();
    return abridor;
}

// The folders of this process's openings; whatever is left goes at the end of the process.
std::vector<std::unique_ptr<QTemporaryDir>>& pastas()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> lista;
    return lista;
}

void registraLimpeza()
{
    static bool registrada = false;
    // Without an application object the flag stays false, so a later opening tries again. Once
    // set, it keeps the routine from being registered at each opening.
    if (registrada || !QCoreApplication::instance())
        return;
    registrada = true;
    qAddPostRoutine(LiberaCopiasAnexos);
}

bool nomeDeDispositivo(const QString& nome)
{
    // The optional extension counts: "con.txt" matches in either case, while "console.txt" does
    // not.
    static const QRegularExpression dispositivo(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return dispositivo.match(nome).hasMatch();
}

QString abreGravado(const QString& sql, const QVariant& id)
{
    // The statement has to name its key :ID and return NOME_ARQUIVO and ARQUIVO.
    auto anexo = ConsultaComParametros(sql, {{QStringLiteral("ID"), id}});
    if (anexo->IsEmpty())
        throw platform::Exception(QStringLiteral("O anexo %1 não foi encontrado.").arg(id.toString()));
    return AbreCopiaAnexo(anexo->FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString(),
                          anexo->FieldByName(QStringLiteral("ARQUIVO"))->AsBlob());
}

} // namespace

AbridorArquivos* DefineAbridorArquivos(AbridorArquivos* abridor)
{
    // Only the pointer is swapped; nothing here takes ownership, so an opener must stay alive
    // while installed.
    AbridorArquivos* anterior = atual();
    atual() = abridor ? abridor : desktop();
    return anterior;
}

ArquivosAbertosGravados::ArquivosAbertosGravados() : m_anterior(DefineAbridorArquivos(this)) {}

ArquivosAbertosGravados::~ArquivosAbertosGravados()
{
    // Nested recorders must end in reverse order of creation, or this would reinstall one that is
    // already destroyed.
    DefineAbridorArquivos(m_anterior);
}

bool ArquivosAbertosGravados::Abre(const QString& arquivo)
{
    Arquivos << arquivo;
    return true;
}

QString NomeCopiaAnexo(const QString& nomeArquivo)
{
    QString nome = nomeArquivo;
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "C:\docs\a.pdf" becomes "a.pdf"; a name ending in a slash leaves nothing and ends up as
    // "anexo".
    nome = nome.section(QLatin1Char('/'), -1);
    static const QRegularExpression proibidos(QStringLiteral("[\\x00-\\x1f<>:\"|?*]"));
    // Removed before the trailing dots are cut, since "a.?" only then shows its final dot.
    nome.remove(proibidos);
    // Windows drops trailing dots and blanks, which would turn "a.." into "a".
    while (nome.endsWith(QLatin1Char('.')) || nome.endsWith(QLatin1Char(' ')))
        nome.chop(1);
    nome = nome.trimmed();
    if (nome.isEmpty())
        return QStringLiteral("anexo");
    if (nomeDeDispositivo(nome))
        return QLatin1Char('_') + nome;
    return nome;
}

QString AbreCopiaAnexo(const QString& nomeArquivo, const QByteArray& conteudo)
{
    // Until it moves into the list the folder belongs to this call, so a throw below removes it
    // together with a half-written file.
    auto pasta = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tarvo-anexo-XXXXXX"));
    if (!pasta->isValid())
        throw platform::Exception(QStringLiteral("Não foi possível criar a pasta temporária do anexo: %1")
                                      .arg(pasta->errorString()));
    QFile::setPermissions(pasta->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString caminho = pasta->filePath(NomeCopiaAnexo(nomeArquivo));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        arquivo.write(conteudo) != conteudo.size() || !arquivo.flush())
        throw platform::Exception(
            QStringLiteral("Não foi possível gravar o anexo \"%1\": %2").arg(caminho, arquivo.errorString()));
    arquivo.close();
    arquivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    registraLimpeza();
    // The list must own the folder before the function returns; otherwise the copy would vanish
    // while the viewer loads it.
    pastas().push_back(std::move(pasta));
    atual()->Abre(caminho);
    return caminho;
}

void LiberaCopiasAnexos()
{
    // Destroying each QTemporaryDir deletes its folder. A second call finds an empty list and does
    // nothing.
    pastas().clear();
}

QString AbreAnexoTitulo(const QVariant& idTituloPagarAnexos)
{
    return abreGravado(QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO FROM TARVO_FIN.TITULO_PAGAR_ANEXOS "
                                      "WHERE ID_TITULO_PAGAR_ANEXOS = :ID"),
                       idTituloPagarAnexos);
}

QString AbreAnexoNotaEntrada(const QVariant& idNotaEntradaAnexos)
{
    return abreGravado(QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO FROM TARVO_MAT.NOTA_ENTRADA_ANEXOS "
                                      "WHERE ID_NOTA_ENTRADA_ANEXOS = :ID"),
                       idNotaEntradaAnexos);
}
