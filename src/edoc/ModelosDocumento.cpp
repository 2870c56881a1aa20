/*
 * Produces the documents of a stored model for one window: word-processor copies filled from the
 * database, or a report laid out from a stored template. Both ways release the model's earlier
 * queries, create them again as named children of the window and run the AtribuiParametros hook
 * before the data is opened. The word-processor path writes the model's file to a temporary
 * folder, makes a copy per master row and leaves the paths in DocOpenOffice, which preview and
 * printing then read. The report path registers the queries as pipelines, loads the template
 * against them and opens the data afterwards.
 */
#include "edoc/ModelosDocumento.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"
#include "platform/sys/Arquivos.h"
#include "platform/sys/PreencheDocumento.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

// The extern declarations in the header give these constants external linkage; without them a
// const at namespace scope would be private to this source file.
const QString kTituloAdvertencia = QStringLiteral(".:: Advertência ::.");
const QString kTituloAviso = QStringLiteral(".:: Aviso ::.");
const QString kProcessoConcluido = QStringLiteral("Processo Concluído!");
const QString kSemSoftwareModelo =
    QStringLiteral("Não existe nenhum Software necessário para visualizar o documento!\rVerifique a "
                   "instalação do Microsoft Office ou OpenOffice");
const QString kAcessoModeloOffice = QStringLiteral(
    "Não foi possível acessar o modelo do OpenOffice.\r\nVerifique se existe layout do modelo cadastrado ou "
    "se o mesmo não está sendo visualizado!");
const QString kInicioOffice =
    QStringLiteral("Não foi possível iniciar o OpenOffice.\r\nVerifique se este software está instalado!");
const QString kProblemasModelo =
    QStringLiteral("Problemas ao buscar o modelo. Verifique o cadastro de modelos!");

namespace {

// Creation, lookup and release must build names from the same prefixes: a query whose NOME is
// ITENS becomes RBqry_ITENS with the source RBds_ITENS, and for reports its m_dados key is
// RBpp_ITENS.
const QString kPrefixoConsulta = QStringLiteral("RBqry_");
const QString kPrefixoFonte = QStringLiteral("RBds_");
const QString kPrefixoPipeline = QStringLiteral("RBpp_");

void advertencia(const QString& texto, int icone = ui::MB_ICONWARNING)
{
    ui::MessageBox(texto, kTituloAdvertencia, ui::MB_OK | icone);
}

// The installed opener of addresses takes local files too; it is reached by swapping it out and
// back, since the public entry accepts web addresses only.
bool abreArquivo(const QString& arquivo)
{
    ui::UrlOpener* atual = ui::SetUrlOpener(nullptr);
    ui::SetUrlOpener(atual);
    return atual->Open(QUrl::fromLocalFile(arquivo));
}

// A column's value as the placeholders take it: dates "dd/mm/yyyy" (with the time when not
// midnight), numbers with the decimal comma, null as "".
QString textoDoCampo(const db::Field& campo)
{
    if (campo.IsNull())
        return QString();
    // A number whose text is 1234.5 leaves as 1234,5. Text and date columns skip this step, so a
    // point inside them stays.
    if (campo.DataType() == db::FieldType::Float || campo.DataType() == db::FieldType::Integer)
        return campo.AsString().replace(QLatin1Char('.'), QLatin1Char(','));
    return campo.AsString();
}

} // namespace

// VisualizaModelo and ImprimeModelo compare the result with the literal NENHUM, so the two words
// are a contract and not display text.
QString VerificaSoftwareInstalado()
{
    return sys::EscritorioDisponivel() ? QStringLiteral("OPENOFFICE") : QStringLiteral("NENHUM");
}

// As a child of the window this object is destroyed along with it. The window is used unchecked as
// parent and search root of the queries, so it must not be null.
ModelosDocumento::ModelosDocumento(QWidget* janela) : QObject(janela), m_janela(janela) {}

// Defaulted here because the header only forward-declares print::Report and print::QueryData, and
// unique_ptr needs the complete types to destroy them.
ModelosDocumento::~ModelosDocumento() = default;

void ModelosDocumento::IniciaOpenOffice()
{
    // The old copies are forgotten before the check, so the list is empty even when the exception
    // is raised.
    FechaAplicativos();
    if (!sys::EscritorioDisponivel())
        throw platform::Exception(kInicioOffice);
}

void ModelosDocumento::FechaAplicativos()
{
    DocOpenOffice.clear();
}

QList<ModelosDocumento::ConsultaModelo> ModelosDocumento::consultasDoModelo(double modelo) const
{
    // The self join is a left join, so a query without a master is still listed, with an empty
    // MESTRE; PreencheDocumento recognises masters by that. NVL turns the missing master id into
    // 0, which sorts those queries first.
    auto q = ConsultaComParametros(QStringLiteral(R"(SELECT Q.NOME, Q.COMANDO_SQL, M.NOME AS MESTRE
  FROM TARVO.MODELO_DOCUMENTO_QUERY Q
  LEFT JOIN TARVO.MODELO_DOCUMENTO_QUERY M ON M.ID_MODELO_DOCUMENTO_QUERY = Q.ID_QUERY_MASTER
 WHERE Q.ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO
   AND NVL(Q.PESQUISA, 0) = 0
 ORDER BY NVL(Q.ID_QUERY_MASTER, 0), Q.ID_MODELO_DOCUMENTO_QUERY)"),
                                   {{QStringLiteral("ID_MODELO_DOCUMENTO"), modelo}});
    QList<ConsultaModelo> consultas;
    for (; !q->Eof(); q->Next())
        consultas.append({q->FieldByName(QStringLiteral("NOME"))->AsString(),
                          q->FieldByName(QStringLiteral("COMANDO_SQL"))->AsString(),
                          q->FieldByName(QStringLiteral("MESTRE"))->AsString()});
    return consultas;
}

db::Query* ModelosDocumento::Consulta(const QString& nome) const
{
    return m_janela->findChild<db::Query*>(kPrefixoConsulta + nome, Qt::FindDirectChildrenOnly);
}

// Call LiberaConsultas for the model first. Qt accepts two children with the same name, so
// Consulta could find the older one, and replacing an m_dados entry would destroy an object that
// Pipelines still points to.
void ModelosDocumento::CriaConsultas(QChar tipo, double modelo)
{
    auto parametros =
        ConsultaComParametros(QStringLiteral(R"(SELECT NOME, TIPO, VALOR_DEFAULT, PARAMETRO_INTERNO
  FROM TARVO.MODELO_DOCUMENTO_PARAMETRO WHERE ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO)"),
                              {{QStringLiteral("ID_MODELO_DOCUMENTO"), modelo}});
    for (const ConsultaModelo& c : consultasDoModelo(modelo)) {
        // The stored statement is the installation's own and runs as written; values typed by
        // the user only ever reach it bound.
        db::Query* q = CriaConsulta(m_janela, kPrefixoConsulta + c.nome, c.comando);
        auto* fonte = new db::DataSource(m_janela);
        fonte->setObjectName(kPrefixoFonte + c.nome);
        fonte->SetDataSet(q);
        // Pipelines gets a bare pointer under the plain NOME, while m_dados owns the object under
        // the prefixed one.
        if (tipo == QLatin1Char('R')) {
            auto& dados = m_dados[kPrefixoPipeline + c.nome];
            dados = std::make_unique<print::QueryData>(*q);
            Pipelines.Add(c.nome, dados.get());
        }
        // The parameter rows are read once and rewound for each query. A model parameter that this
        // query's statement does not mention is skipped.
        for (parametros->First(); !parametros->Eof(); parametros->Next()) {
            db::Param* p =
                q->FindParam(parametros->FieldByName(QStringLiteral("NOME"))->AsString().toUpper());
            if (!p)
                continue;
            const QString tipoParametro = parametros->FieldByName(QStringLiteral("TIPO"))->AsString();
            try {
                // The type is set before the default because the branch below chooses the
                // assignment by DataType. A TIPO outside these three leaves the type as it was.
                if (tipoParametro == QLatin1String("Caracter"))
                    p->DataType = db::FieldType::String;
                else if (tipoParametro == QStringLiteral("Numérico"))
                    p->DataType = db::FieldType::Float;
                else if (tipoParametro == QLatin1String("Data"))
                    p->DataType = db::FieldType::DateTime;
                // A stored default is applied when PARAMETRO_INTERNO is 0. Date parameters receive
                // just their type here, never the default.
                if (parametros->FieldByName(QStringLiteral("PARAMETRO_INTERNO"))->AsFloat() == 0) {
                    const QString padrao =
                        parametros->FieldByName(QStringLiteral("VALOR_DEFAULT"))->AsString();
                    if (p->DataType == db::FieldType::Float && !padrao.isEmpty())
                        p->AsFloat = padrao.toDouble();
                    else if (p->DataType != db::FieldType::DateTime)
                        p->AsString = padrao;
                }
            } catch (const platform::Exception&) {
                // a default that does not convert leaves the parameter as it was
            }
        }
    }
}

void ModelosDocumento::LiberaConsultas(double modelo)
{
    for (const ConsultaModelo& c : consultasDoModelo(modelo)) {
        // The order follows the references: the pipeline entry points to the QueryData, which was
        // built over the query, so each is removed before the thing it refers to.
        Pipelines.Remove(c.nome);
        m_dados.erase(kPrefixoPipeline + c.nome);
        // Deleting a QObject detaches it from its parent at once, so the same names are free for
        // the next CriaConsultas.
        for (const QString& nome : {kPrefixoConsulta + c.nome, kPrefixoFonte + c.nome})
            if (QObject* o = m_janela->findChild<QObject*>(nome, Qt::FindDirectChildrenOnly))
                delete o;
    }
}

void ModelosDocumento::abreConsultas(double modelo)
{
    // Queries that are already active are left alone, and names with no component in the window
    // are passed over.
    for (const ConsultaModelo& c : consultasDoModelo(modelo))
        if (db::Query* q = Consulta(c.nome); q && !q->Active())
            q->Open();
}

void ModelosDocumento::PreencheDocumento(double modelo, const QString& arquivo)
{
    const QString extensao = QFileInfo(arquivo).suffix();
    bool temMestre = false;
    int n = 0;
    for (const ConsultaModelo& c : consultasDoModelo(modelo)) {
        // Detail queries produce no copies of their own.
        if (!c.mestre.isEmpty())
            continue;
        db::Query* q = Consulta(c.nome);
        if (!q)
            continue;
        // Set before the rows are read: a master query with no rows yields no document at all,
        // whereas a model with no master query yields the unfilled file.
        temMestre = true;
        if (!q->Active())
            q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            sys::ValoresDocumento valores;
            for (int i = 0; i < q->FieldCount(); ++i)
                valores.append({q->Fields(i)->FieldName().toUpper(), textoDoCampo(*q->Fields(i))});
            // The counter runs on across master queries so that names cannot repeat: carta.odt
            // gives carta.odt0.odt, carta.odt1.odt and so on. The suffix is repeated at the end to
            // keep the file's type.
            const QString copia = arquivo + QString::number(n++) + QLatin1Char('.') + extensao;
            sys::PreencheArquivo(arquivo, copia, valores);
            DocOpenOffice << copia;
        }
    }
    if (!temMestre)
        DocOpenOffice << arquivo;
}

void ModelosDocumento::VisualizaOpenOffice(db::Query& Q_Reports)
{
    const double modelo = Q_Reports.FieldByName(QStringLiteral("ID_MODELO_DOCUMENTO"))->AsFloat();
    try {
        FechaAplicativos();
        LiberaConsultas(modelo);
        CriaConsultas(QLatin1Char('D'), modelo);
        // The hook must run between creating the queries and PreencheDocumento, which opens them
        // with whatever values they hold by then.
        if (AtribuiParametros)
            AtribuiParametros(QLatin1Char('D'));
        // Taking just the file name drops folders from the stored value, so the file is written
        // directly inside DiretorioTemp.
        const QString nome =
            QFileInfo(Q_Reports.FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString()).fileName();
        if (nome.isEmpty() || sys::FormatoDoArquivo(nome) == sys::FormatoDocumento::NaoSuportado)
            throw platform::Exception(kAcessoModeloOffice);
        // The folder is made once per object and reused, so a later production with the same file
        // name overwrites the earlier file.
        if (DiretorioTemp.isEmpty()) {
            // Previewed copies are read by the desktop's program after the window is gone, so
            // the folder stays; it is private to the user.
            QTemporaryDir pasta(sys::TempFolder() + QStringLiteral("modelos-XXXXXX"));
            if (!pasta.isValid())
                throw platform::Exception(kAcessoModeloOffice);
            pasta.setAutoRemove(false);
            DiretorioTemp = pasta.path() + QLatin1Char('/');
        }
        const QString arquivo = DiretorioTemp + nome;
        QFile saida(arquivo);
        if (!saida.open(QIODevice::WriteOnly) ||
            saida.write(Q_Reports.FieldByName(QStringLiteral("MODELO"))->AsBlob()) < 0)
            throw platform::Exception(kAcessoModeloOffice);
        // Closing flushes the content to disk before PreencheDocumento works from the path.
        saida.close();
        PreencheDocumento(modelo, arquivo);
    } catch (const platform::Exception&) {
        // A failure halfway leaves no partial list, and callers receive this one message whatever
        // the platform exception said.
        DocOpenOffice.clear();
        throw platform::Exception(kAcessoModeloOffice);
    }
}

bool ModelosDocumento::VisualizaModelo(db::Query& Q_Reports)
{
    if (VerificaSoftwareInstalado() == QLatin1String("NENHUM")) {
        advertencia(kSemSoftwareModelo, ui::MB_ICONERROR);
        return false;
    }
    try {
        VisualizaOpenOffice(Q_Reports);
    } catch (const platform::Exception& e) {
        advertencia(e.message());
        return false;
    }
    for (const QString& documento : DocOpenOffice)
        abreArquivo(documento);
    ui::MessageBox(kProcessoConcluido, kTituloAviso, ui::MB_OK | ui::MB_ICONINFORMATION);
    return true;
}

bool ModelosDocumento::ImprimeModelo(db::Query& Q_Reports)
{
    if (VerificaSoftwareInstalado() == QLatin1String("NENHUM")) {
        advertencia(kSemSoftwareModelo, ui::MB_ICONERROR);
        return false;
    }
    try {
        VisualizaOpenOffice(Q_Reports);
    } catch (const platform::Exception& e) {
        advertencia(e.message());
        return false;
    }
    // Stays false when there is no copy to print or the dialog is cancelled, so neither case shows
    // the completion message.
    bool impresso = false;
    if (!DocOpenOffice.isEmpty()) {
        ui::PrintRequest pedido;
        if (ui::PrintDialog(pedido)) {
            impresso = true;
            for (const QString& documento : std::as_const(DocOpenOffice)) {
                // A count below 1 is raised to 1. With two documents and three copies the first
                // document goes out three times before the second; a failure ends both loops, and
                // what was already sent stays sent.
                for (int copia = 0; copia < std::max(1, pedido.copies) && impresso; ++copia) {
                    // The program's own words say why; nothing is reported printed after it.
                    if (const QString erro = sys::ImprimeNoEscritorio(documento); !erro.isEmpty()) {
                        advertencia(erro, ui::MB_ICONERROR);
                        impresso = false;
                    }
                }
                if (!impresso)
                    break;
            }
            if (impresso)
                ui::MessageBox(kProcessoConcluido, kTituloAviso, ui::MB_OK | ui::MB_ICONINFORMATION);
        }
    }
    FechaAplicativos();
    return impresso;
}

void ModelosDocumento::CriaRelatorio()
{
    CurrentReport = std::make_unique<print::Report>();
}

void ModelosDocumento::PreparaRelatorio(db::Query& Q_Reports)
{
    const double modelo = Q_Reports.FieldByName(QStringLiteral("ID_MODELO_DOCUMENTO"))->AsFloat();
    // The old pipelines go before the new report is made, and the new ones exist before the
    // template is loaded, since LoadTemplate receives Pipelines.
    LiberaConsultas(modelo);
    CriaRelatorio();
    CriaConsultas(QLatin1Char('R'), modelo);
    print::LoadTemplate(Q_Reports.FieldByName(QStringLiteral("MODELO"))->AsString(), *CurrentReport,
                        &Pipelines);
    // Set after the load, so the model's DESCRICAO is the title that stands.
    CurrentReport->Title = Q_Reports.FieldByName(QStringLiteral("DESCRICAO"))->AsString();
    if (AtribuiParametros)
        AtribuiParametros(QLatin1Char('R'));
    // Opening comes after the hook so that the queries run with the values it assigned.
    abreConsultas(modelo);
    CurrentReport->Data = &Pipelines;
}

// The leading :: calls the free function of the same name; without it the member would hide it.
void ModelosDocumento::VisualizaRelatorio(db::Query& Q_Reports)
{
    PreparaRelatorio(Q_Reports);
    ::VisualizaRelatorio(*CurrentReport);
}

void ModelosDocumento::ImprimeRelatorio(db::Query& Q_Reports)
{
    PreparaRelatorio(Q_Reports);
    CurrentReport->Setup();
}
