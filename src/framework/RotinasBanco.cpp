/*
 * Runs lookups, sequences, session questions and audit rows on one shared connection, and edits
 * SQL text for the windows. Names given by a caller are checked before they enter a statement,
 * while values are bound as parameters. Queries are built closed by novaConsulta, then bound, then
 * opened. The last two functions wrap a caller's work in a transaction or a savepoint. The only
 * state that changes between calls is g_logAuditoria, which must be set before the audit log
 * writes.
 */
#include "framework/RotinasBanco.h"

#include "framework/RotinasTexto.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

const QString kBanco = QStringLiteral("Data_Base");

// A table or column name, optionally qualified (SCHEMA.TABLE, ALIAS.COLUMN).
bool ehIdentificador(const QString& texto)
{
    // One to three dotted parts, with blanks allowed around them: A.B.C passes, A.B.C.D and A-B do
    // not.
    static const QRegularExpression nome(
        QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*){0,2}\\s*$"));
    return nome.match(texto).hasMatch();
}

// The tables of a lookup as the callers write them: a comma-separated list of (schema-qualified)
// names, each with an optional alias ("TARVO_FIN.BANCO B, TARVO_MAT.FORNECEDOR F").
bool ehListaTabelas(const QString& texto)
{
    static const QRegularExpression tabela(QStringLiteral(
        "^\\s*([A-Za-z_][A-Za-z0-9_$#]*(?:\\.[A-Za-z_][A-Za-z0-9_$#]*)?)(?:\\s+([A-Za-z_][A-Za-z0-9_$#]*))?\\s*$"));
    // A word of the language in place of an alias would carry the statement on.
    static const QRegularExpression reservada(
        QStringLiteral("^(SELECT|FROM|WHERE|UNION|MINUS|INTERSECT|JOIN|INNER|LEFT|RIGHT|FULL|CROSS|OUTER|ON|"
                       "USING|AND|OR|NOT|GROUP|ORDER|HAVING|CONNECT|START|FOR|FETCH|OFFSET|AS)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList tabelas = texto.split(QLatin1Char(','));
    // An empty item fails the pattern, so an empty text or a stray comma refuses the whole list.
    // TARVO_FIN.BANCO B passes; BANCO WHERE does not, as its alias is a reserved word.
    for (const QString& item : tabelas) {
        const QRegularExpressionMatch achado = tabela.match(item);
        if (!achado.hasMatch() || reservada.match(achado.captured(1)).hasMatch())
            return false;
        if (achado.hasCaptured(2) && reservada.match(achado.captured(2)).hasMatch())
            return false;
    }
    return true;
}

// Column lists are code, but never a second statement, a comment or a sub-query.
bool ehListaColunas(const QString& texto)
{
    if (texto.trimmed().isEmpty() || texto.contains(QLatin1Char(';')) || texto.contains(QLatin1String("--")) ||
        texto.contains(QLatin1String("/*")))
        return false;
    // Whole words only, in any case: DATA_UPDATE passes because the underscore counts as part of
    // the word, while a plain update is refused.
    static const QRegularExpression proibidas(
        QStringLiteral("\\b(SELECT|FROM|UNION|INSERT|UPDATE|DELETE|DROP|ALTER|CREATE|GRANT|EXECUTE|BEGIN)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return !proibidas.match(texto).hasMatch();
}

void exigeNome(bool valido, const QString& texto)
{
    if (!valido)
        throw platform::Exception(QStringLiteral("Nome inválido na consulta: \"%1\"").arg(texto));
}

// The text form of a value, as the platform converts it under the module's settings.
QString textoDoValor(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return QString();
    switch (valor.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 gives 0.3 and compares
        // equal to it in RegistroAlterado.
        return QString::number(valor.toDouble(), 'g', 15);
    case QMetaType::QDateTime: {
        const QDateTime data = valor.toDateTime();
        // Midnight counts as no time of day: a value at 00:00:00 loses its time and reads like a
        // plain date.
        return data.time() == QTime(0, 0) ? data.toString(QStringLiteral("dd/MM/yyyy"))
                                          : data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return valor.toString();
    }
}

// Returned closed: the caller binds the parameters first and opens or executes afterwards. The
// query dies with the returned pointer.
std::unique_ptr<db::Query> novaConsulta(const QString& sql)
{
    auto consulta = std::make_unique<db::Query>();
    consulta->DatabaseName = kBanco;
    consulta->SQL = sql;
    return consulta;
}

// Parameters have to be bound by now, since this opens the query. No row gives an invalid
// QVariant, which callers convert to an empty text, zero or an invalid date.
QVariant primeiroValor(db::Query& consulta)
{
    consulta.Open();
    return consulta.IsEmpty() ? QVariant() : consulta.Fields(0)->Value();
}

std::unique_ptr<db::Query> consultaPorChave(const QString& tabela, const QString& campos, const QString& campoChave,
                                            const QString& condicao)
{
    // Names cannot be bound as parameters, so they are checked before they are joined into the
    // statement.
    exigeNome(ehListaTabelas(tabela), tabela);
    exigeNome(ehIdentificador(campoChave), campoChave);
    exigeNome(ehListaColunas(campos), campos);
    QString sql = QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ") +
                  campoChave + QStringLiteral(" = :1");
    // The parentheses keep an OR inside condicao from escaping the key test: B.ATIVO = 1 OR B.TIPO
    // = 2 with the key B.CODIGO gives WHERE B.CODIGO = :1 AND (B.ATIVO = 1 OR B.TIPO = 2).
    if (!condicao.isEmpty())
        sql += QStringLiteral("\nAND (") + condicao + QLatin1Char(')');
    return novaConsulta(sql);
}

bool g_logAuditoria = false;

} // namespace

QVariant BuscaCampo(const QString& tabela, const QString& campos, const QString& campoChave, const QString& condicao,
                    const QVariant& valor)
{
    auto consulta = consultaPorChave(tabela, campos, campoChave, condicao);
    // Bound in the text form of textoDoValor, so a date key goes out as dd/MM/yyyy; BuscaCampos
    // binds the value as it came instead.
    consulta->ParamByName(QStringLiteral("1"))->AsString = textoDoValor(valor);
    return primeiroValor(*consulta);
}

std::unique_ptr<db::Params> BuscaCampos(const QString& tabela, const QString& campos, const QString& campoChave,
                                        const QString& condicao, const QVariant& valor)
{
    auto consulta = consultaPorChave(tabela, campos, campoChave, condicao);
    consulta->ParamByName(QStringLiteral("1"))->Value = valor;
    consulta->Open();
    if (consulta->IsEmpty())
        return nullptr;
    auto lista = std::make_unique<db::Params>();
    // The row is copied column by column, because the query and its fields are gone when the
    // function returns.
    for (int i = 0; i < consulta->FieldCount(); ++i) {
        db::Field* campo = consulta->Fields(i);
        db::Param* entrada = lista->Add(campo->FieldName(), db::ParamType::InputOutput);
        entrada->DataType = campo->DataType();
        entrada->AsString = campo->IsNull() ? QString() : campo->AsString();
    }
    return lista;
}

QVariant BuscaValorConfig(const QString& coluna)
{
    exigeNome(ehIdentificador(coluna), coluna);
    auto consulta = novaConsulta(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM TARVO.CONFIG_TARVO"));
    consulta->Open();
    return consulta->IsEmpty() ? QVariant() : consulta->FieldByName(coluna.trimmed())->Value();
}

double ProximoSequencial(const QString& nomeSequence)
{
    const QString nome = nomeSequence.trimmed();
    const QString naoExiste = QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!");
    // A text that is no identifier names no sequence there could be.
    if (!ehIdentificador(nome))
        throw platform::Exception(naoExiste);
    try {
        // Each call uses up a value, which a rollback does not give back, so gaps in the numbers
        // are normal. The double holds whole numbers exactly up to 2^53.
        auto consulta = novaConsulta(QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        consulta->Open();
        return consulta->FieldByName(QStringLiteral("SEQUENCIAL"))->AsFloat;
    } catch (const platform::DatabaseError& erro) {
        // Another workstation holding the database beyond the wait is no missing sequence.
        if (erro.code() == 54)
            throw platform::Exception(
                QStringLiteral("O banco de dados está ocupado por outra estação e a sequence %1 não pôde ser lida. "
                               "Nada foi gravado: aguarde alguns instantes e tente novamente.")
                    .arg(nome));
        // Missing sequence (or the schema it names); any other failure, an interrupted statement
        // or a lost connection, is the engine's own and is raised as it came.
        if (erro.code() == 2289 || erro.code() == 942)
            throw platform::Exception(naoExiste);
        throw;
    }
}

QString RetornaUsuario()
{
    auto consulta = novaConsulta(QStringLiteral("select user \"USER\" from dual"));
    return primeiroValor(*consulta).toString();
}

int RetornaCodigoUsuario()
{
    auto consulta = novaConsulta(QStringLiteral("select uid \"CODIGO_USER\" from dual"));
    return primeiroValor(*consulta).toInt();
}

QVariant RetornaEmpresa()
{
    auto consulta = novaConsulta(QStringLiteral("select TARVO.PKG_TARVO.Get_Empresa EMPRESA from dual"));
    const QVariant empresa = primeiroValor(*consulta);
    // No company set stays a null value instead of becoming 0 through toInt, so callers can tell
    // the two apart.
    return empresa.isNull() || !empresa.isValid() ? QVariant() : QVariant(empresa.toInt());
}

QString RetornaNomeEmpresa(double codigoEmpresa)
{
    // Zero and negative codes are answered without a query. A code with no row gives an empty
    // text.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    auto consulta = novaConsulta(
        QStringLiteral("select RAZAO_SOCIAL NOME from TARVO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    consulta->ParamByName(QStringLiteral("empresa"))->AsFloat = codigoEmpresa;
    return primeiroValor(*consulta).toString().toUpper();
}

QImage RetornaLogotipoEmpresa()
{
    try {
        auto consulta = novaConsulta(QStringLiteral("SELECT LOGOTIPO FROM TARVO_FIS.EMPRESA\n"
                                                    " WHERE CODIGO_EMPRESA = TARVO.PKG_TARVO.GET_EMPRESA"));
        const QByteArray imagem = primeiroValor(*consulta).toByteArray();
        return imagem.isEmpty() ? QImage() : QImage::fromData(imagem);
    } catch (const std::exception&) {
        return QImage();  // a logo is an ornament: no error for it
    }
}

QDateTime RetornaDataHoraServidor()
{
    auto consulta = novaConsulta(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    return primeiroValor(*consulta).toDateTime();
}

QString RetornaNomeInstalacao()
{
    // MIN without GROUP BY gives one row even on an empty table; the name is then null and the
    // result an empty text.
    auto consulta = novaConsulta(QStringLiteral("select UPPER(min(name)) NAME from TARVO.parameters"));
    return primeiroValor(*consulta).toString();
}

QString NomeEstacao(const QString& clientName, const QString& computerName)
{
    const QString cliente = clientName.trimmed();
    // PC1 has three characters and falls back to the computer name, while caixa01 is kept and
    // becomes CAIXA01. Console is compared in its exact case.
    const bool usaComputador = cliente.isEmpty() || cliente == QLatin1String("Console") ||
                               cliente == QLatin1String("MS Sans Serif") || cliente.size() < 4 ||
                               cliente.contains(QLatin1Char('?')) || cliente.contains(QChar(0xFF));
    return usaComputador ? computerName.toUpper() : clientName.toUpper();
}

QString RetornaNomeEstacao()
{
    // Windows sets ClientName for remote desktop sessions. Where it is absent the lookup gives an
    // empty text and the rule takes the host name.
    return NomeEstacao(QProcessEnvironment::systemEnvironment().value(QStringLiteral("ClientName")),
                       QSysInfo::machineHostName());
}

QString RetornaMensagemErroPkg(const QString& mensagemTecnica)
{
    auto consulta = novaConsulta(QStringLiteral("select TARVO.pkg_erro.MENSAGEM_PKG(:mensagem) mensagem from dual"));
    consulta->ParamByName(QStringLiteral("mensagem"))->AsString = mensagemTecnica;
    const QString mensagem = primeiroValor(*consulta).toString();
    return mensagem.trimmed().isEmpty() ? mensagemTecnica : mensagem;
}

// The parent dono owns the returned pointer. The query comes back closed and, unlike those of
// novaConsulta, without a DatabaseName set here.
db::Query* CriaConsulta(QObject* dono, const QString& nome, const QString& sql)
{
    auto* q = new db::Query(dono);
    q->setObjectName(nome);
    q->SQL = sql;
    return q;
}

db::Query* AbreConsulta(std::unique_ptr<db::Query>& consulta, const QString& sql)
{
    // Assigning destroys the query held before, so pointers to it or its fields go stale. If Open
    // raises, the holder already has the new, unopened query.
    consulta = novaConsulta(sql);
    consulta->Open();
    return consulta.get();
}

std::unique_ptr<db::Query> ConsultaComParametros(const QString& sql, const QVariantMap& parametros)
{
    auto consulta = novaConsulta(sql);
    // Keys are the parameter names without the colon, such as empresa for :empresa.
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        consulta->ParamByName(it.key())->Value = it.value();
    consulta->Open();
    return consulta;
}

void ExecutaComParametros(const QString& sql, const QVariantMap& parametros)
{
    auto comando = novaConsulta(sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        comando->ParamByName(it.key())->Value = it.value();
    comando->ExecSQL();
}

void SubstituiNoSQL(db::Query& consulta, const QString& antigo, const QString& novo)
{
    QStringList linhas = consulta.SQL.Lines();
    // Each line is replaced on its own, so an antigo that spans a line break is not found.
    for (QString& linha : linhas)
        linha = SubstituiTexto(linha, antigo, novo);
    consulta.SQL = linhas;
}

// Switches named sections of SQL by rewriting their markers. An off section X lies inside one long
// comment whose two ends carry X(R); an on section stands between two short comments, X(I) and
// X(F). Parameters inside change with it: turning X on makes ::P into :P, and turning it off
// doubles the colon again.
QString AtivaSecaoTexto(const QString& sql, const QStringList& secoes, bool ativa)
{
    QString texto = sql;
    for (const QString& nome : secoes) {
        const QString desligadoInicio = QStringLiteral("/*") + nome + QStringLiteral("(R)");
        const QString desligadoFim = nome + QStringLiteral("(R)*/");
        const QString ligadoInicio = QStringLiteral("/*") + nome + QStringLiteral("(I)*/");
        const QString ligadoFim = QStringLiteral("/*") + nome + QStringLiteral("(F)*/");
        const QString& velhoInicio = ativa ? desligadoInicio : ligadoInicio;
        const QString& velhoFim = ativa ? desligadoFim : ligadoFim;
        const QString& novoInicio = ativa ? ligadoInicio : desligadoInicio;
        const QString& novoFim = ativa ? ligadoFim : desligadoFim;
        // Runs once per occurrence of the section. Each pass swaps one pair of old markers for new
        // ones, so the next search finds the following pair; it ends when a marker is missing or
        // the first end lies before the start.
        for (;;) {
            const int inicio = texto.indexOf(velhoInicio);
            const int fim = texto.indexOf(velhoFim);
            if (inicio < 0 || fim < 0 || fim + velhoFim.size() <= inicio)
                break;
            const int fimSecao = fim + int(velhoFim.size());
            QString secao = texto.mid(inicio, fimSecao - inicio);
            secao = SubstituiTexto(secao, velhoInicio, novoInicio);
            secao = SubstituiTexto(secao, velhoFim, novoFim);
            secao = ativa ? SubstituiTexto(secao, QStringLiteral("::"), QStringLiteral(":"))
                          : SubstituiTexto(secao, QStringLiteral(":"), QStringLiteral("::"));
            texto = texto.left(inicio) + secao + texto.mid(fimSecao);
        }
    }
    return texto;
}

void AtivaSecaoSQL(db::Query& consulta, const QStringList& secoes, bool ativa)
{
    const QString texto = consulta.SQL.Text();
    const QString novo = AtivaSecaoTexto(texto, secoes, ativa);
    if (novo != texto)
        consulta.SQL = novo;
}

bool RegistroAlterado(const db::Query* consulta)
{
    if (!consulta || !consulta->Active() || consulta->IsEmpty())
        return false;
    // In Edit the text forms of new and old value are compared, so a value typed over and then
    // restored counts as unchanged. In Insert a single filled field is enough. In other states
    // only a modified blob can answer true.
    const db::DataSetState estado = consulta->State();
    for (int i = 0; i < consulta->FieldCount(); ++i) {
        db::Field* campo = consulta->Fields(i);
        if (campo->Kind() != db::FieldKind::Data)
            continue;
        if (campo->DataType() == db::FieldType::Blob) {
            if (campo->Modified())
                return true;
        } else if (estado == db::DataSetState::Edit) {
            if (textoDoValor(campo->Value()) != textoDoValor(campo->OldValue()))
                return true;
        } else if (estado == db::DataSetState::Insert) {
            if (!campo->IsNull())
                return true;
        }
    }
    return false;
}

void MarcaLogAuditoria()
{
    g_logAuditoria = true;
}

bool LogAuditoriaAtivo()
{
    return g_logAuditoria;
}

void GravaLogAuditoria(const QString& texto, const QString& acao, const QString& formulario)
{
    const QVariant ativa = BuscaValorConfig(QStringLiteral("ativa_log_auditoria"));
    bool numero = false;
    if (!ativa.isValid() || ativa.isNull() || ativa.toDouble(&numero) != 0 || !numero)
        return;
    if (RetornaUsuario() == QLatin1String("TARVO") || !g_logAuditoria)
        return;
    // Written as a unit of work of its own: its commit never ends the caller's open work, and
    // the row stays when that work is rolled back.
    db::Database& banco = db::Database::Get(kBanco);
    db::Binds binds;
    binds.set(QStringLiteral("form"), formulario);
    binds.set(QStringLiteral("action"), acao);
    binds.set(QStringLiteral("log"), texto);
    // The handler inside the block swallows a failed insert, so a row the table refuses does not
    // reach the caller as an error.
    banco.session().Autonomo(QStringLiteral("begin\n"
                                   " begin\n"
                                   "  insert into TARVO.LOG_TARVO (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
                                   "    values (USER, sysdate, :form, :action, :log ); \n"
                                   "  commit;\n"
                                   " EXCEPTION WHEN others THEN\n"
                                   "   null;\n"
                                   " end;\n"
                                   "end;"),
                    binds);
}

void UnidadeDeTrabalho(db::Database& banco, const std::function<void()>& trabalho)
{
    // Only the call that starts the transaction may end it; a nested call leaves commit and
    // rollback to the outer one, and its exception travels there.
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        trabalho();
        if (propria)
            banco.Commit();
    } catch (...) {
        // Asked again, because the work or a failed commit may already have ended the transaction.
        if (propria && banco.InTransaction())
            banco.Rollback();
        throw;
    }
}

void PassoDaUnidade(db::Database& banco, const QString& ponto, const std::function<void()>& passo)
{
    if (!banco.InTransaction()) {
        UnidadeDeTrabalho(banco, passo);
        return;
    }
    // Set before the try: if the savepoint cannot be made, the step does not run and there is
    // nothing to undo.
    banco.Savepoint(ponto);
    try {
        passo();
    } catch (...) {
        // The step's own error is the one the user needs to see.
        try {
            // Once the transaction has ended the savepoint is gone, and there is nothing left to
            // go back to.
            if (banco.InTransaction())
                banco.RollbackToSavepoint(ponto);
        } catch (const platform::Exception& e) {
            qWarning("undoing a failed step: %s", qPrintable(e.message()));
        }
        // With the inner handler over, this raises the step's exception again, not the one from
        // the undo.
        throw;
    }
}
