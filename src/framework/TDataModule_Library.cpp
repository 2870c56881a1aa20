/*
 * Sets up the shared "Data_Base" connection, prepares each database session after connecting, and
 * loads the grid texts. The constructor fills the connection parameters, hooks
 * Database1AfterConnect to the connection and then runs DataModuleCreate, which reads the
 * translation file if there is one. Windows reach the module through a global pointer that the
 * constructor does not set: whoever creates the module passes it to SetDataModule_Library, and the
 * destructor clears it. Server, user and role password come from environment variables, so these
 * must be set before they are read.
 */
#include "framework/TDataModule_Library.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

TDataModule_Library* g_instance = nullptr;

// A setting of the installation: the environment variable TARVO_<NAME>.
QString configuracao(const char* nome)
{
    // An unset variable and an empty one both give an empty string, so callers cannot tell them
    // apart. For example, "USER_NAME" reads TARVO_USER_NAME.
    return QString::fromLocal8Bit(qgetenv((QByteArray("TARVO_") + nome).constData()));
}

// The parameters the connection is delivered with, before DBSync replaces them.
QStringList parametrosIniciais()
{
    // Each entry has the form NAME=value. Database1AfterConnect reads DEFAULT COMPANY back by that
    // name, so the spelling must stay the same in both places.
    return {
        QStringLiteral("SERVER NAME=") + configuracao("SERVER_NAME"),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + configuracao("USER_NAME"),
        QStringLiteral("PASSWORD=") + configuracao("PASSWORD"),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

} // namespace

QString SenhaPapelAplicacao()
{
    return configuracao("ROLE_PASSWORD");
}

QString PastaExecutavelHost()
{
    return QCoreApplication::applicationDirPath();
}

TDataModule_Library* DataModule_Library()
{
    // Null until SetDataModule_Library is called, and again once the registered module is
    // destroyed.
    return g_instance;
}

void SetDataModule_Library(TDataModule_Library* instance)
{
    g_instance = instance;
}

TDataModule_Library::TDataModule_Library()
    : Database1(std::make_unique<db::Database>(QStringLiteral("Data_Base"))),
      siLangDispatcher_Main(std::make_unique<ui::LangDispatcher>())
{
    Database1->Params = parametrosIniciais();
    // The handler captures this, which is sound because the module owns the connection that holds
    // it.
    Database1->AfterConnect = [this] { Database1AfterConnect(); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // Destroying a module that is not the registered one leaves the registered pointer alone.
    if (g_instance == this)
        g_instance = nullptr;
}

int TDataModule_Library::Language() const
{
    return siLangDispatcher_Main->ActiveLanguage();
}

void TDataModule_Library::SetLanguage(int language)
{
    siLangDispatcher_Main->SetActiveLanguage(language);
}

void TDataModule_Library::DataModuleCreate()
{
    // A missing file is normal and leaves the localizer off. A file that exists but cannot be
    // opened raises, and because the constructor calls this method, the module is then not
    // created.
    const QString arquivo = QDir(PastaExecutavelHost()).filePath(QStringLiteral("traducaodevexpress.ini"));
    if (!QFileInfo::exists(arquivo))
        return;  // the grids keep their own texts
    // The file's language with index 1: its second language section.
    m_localizer = LeTraducaoGrid(arquivo, 1);
    // Also set when the file has no second section; the table is then empty and lookups give the
    // caller's fallback.
    m_localizerActive = true;
}

QHash<QString, QString> LeTraducaoGrid(const QString& arquivo, int idioma)
{
    QFile leitura(arquivo);
    if (!leitura.open(QIODevice::ReadOnly | QIODevice::Text))
        throw platform::Exception(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(arquivo, leitura.errorString()));
    // Read by hand: the platform's settings reader lists sections sorted, not as the file has them.
    QHash<QString, QString> textos;
    // Starts at -1 so that the first header makes it 0; lines before any header belong to no
    // section.
    int secao = -1;
    const QByteArray bytes = leitura.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString conteudo = utf8(bytes);
    // The error flag is known only after the conversion above has run. A lone byte 0xE9 followed
    // by a plain letter, for instance, is invalid UTF-8 and leads to the Latin-1 reading.
    if (utf8.hasError())
        conteudo = QString::fromLatin1(bytes); // a file saved in the older single-byte code page
    const QStringList linhas = conteudo.split(QLatin1Char('\n'));
    for (QString linha : linhas) {
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            // With idioma 1, the first header gives 0, the second 1 and its lines are taken, and
            // the third gives 2, which ends the reading.
            if (++secao > idioma)
                break;
            continue;
        }
        // Only the first equals sign splits the line: "a=b=c" gives key "a" and value "b=c". A
        // line with nothing before the sign is skipped, and a repeated key keeps its last value.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (secao == idioma && igual > 0)
            textos.insert(linha.left(igual).trimmed(), linha.mid(igual + 1).trimmed());
    }
    return textos;
}

QString TDataModule_Library::LocalizedText(const QString& key, const QString& fallback) const
{
    // A key present with an empty value returns that empty text, not the fallback.
    return m_localizerActive ? m_localizer.value(key, fallback) : fallback;
}

void TDataModule_Library::Database1AfterConnect()
{
    db::Session& sessao = Database1->session();
    // SET ROLE takes no bind: the password goes into the text, so it must be a plain word.
    const QString senha = SenhaPapelAplicacao();
    static const QRegularExpression palavra(QStringLiteral("^[A-Za-z0-9_]+$"));
    // An empty password does not match either, so an unset TARVO_ROLE_PASSWORD raises here, before
    // any statement is sent.
    if (!palavra.match(senha).hasMatch())
        throw platform::DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role 'TARVO_USER'"),
                                      1979);
    sessao.Execute(QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY ") + senha);
    sessao.Execute(QStringLiteral("BEGIN TARVO.SET_NLS_PARAMETERS; END;"));
    bool ok = false;
    double empresa = Database1->Param(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
    // A missing or non-numeric parameter falls back to company 1.
    if (!ok)
        empresa = 1;
    db::Binds binds;
    binds.set(QStringLiteral("empresa"), empresa);
    sessao.Execute(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(:empresa); END;"), binds);
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    // DEFAULT COMPANY is left unchanged, so the next run of Database1AfterConnect sets the
    // parameter's company again.
    db::Binds binds;
    binds.set(QStringLiteral("empresa"), codigo_empresa);
    Database1->session().Execute(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(:empresa); END;"), binds);
}
