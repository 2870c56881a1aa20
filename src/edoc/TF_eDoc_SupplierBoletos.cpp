// The bank slips of the issued invoices: the remittance type of the account of their titles
// decides between the slip window's own generation ("SM") and the registration service ("PM",
// "PA"): bank numbers, registration, state with the PDF of each slip, and the batch print.
#include "bank_slips/NossoNumeroTitulo.h"
#include "bank_slips/PlugBoleto.h"
#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QDateTime>
#include <QThread>

namespace {

// Finds the notes of the shipping lists stored under key 13. abreParametrosPlugBoleto copies their
// SEQUENCIAL_NOTA_SAIDA into key 9, so key 13 must be filled before this query opens.
const char kNotasPlugBoleto[] = R"(SELECT NS.ID_NOTA_FISCAL, NS.SEQUENCIAL_NOTA_SAIDA
  FROM TARVO_MAT.NOTA_SAIDA NS
 WHERE NS.SEQUENCIAL_ROMANEIO IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 13)
 ORDER BY NS.SEQUENCIAL_NOTA_SAIDA)";

// Gives one row per receivable title tied to a single invoice. An invoice split into three
// instalments gives three rows, and all three titles go into key 10.
const char kNotaSaidaPlugBoleto[] = R"(SELECT R.SEQUENCIAL_TITULO_RECEBER
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA
 WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
 ORDER BY R.SEQUENCIAL_TITULO_RECEBER)";

// Reads the titles stored under key 12. It is opened only after the registration and the pause, so
// that it reads the title rows as they stand by then.
const char kSolicitaPlugBoleto[] = R"(SELECT SEQUENCIAL_TITULO_RECEBER, VALOR, ID_INTEGRACAO_PLUGBOLETO
  FROM TARVO_FIN.TITULO_RECEBER
 WHERE SEQUENCIAL_TITULO_RECEBER IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 12)
 ORDER BY SEQUENCIAL_TITULO_RECEBER)";

// Newest note first: the slip window takes its company from the current row.
const char kDocumentosFinanceiros[] = R"(SELECT NS.CODIGO_EMPRESA, R.DISTRIBUIR, NS.SEQUENCIAL_ROMANEIO,
       CASE WHEN NVL(ECP.TIPO, EC.TIPO) = 'CA' THEN 'S' ELSE 'N' END AS DUPLICATA,
       NS.SEQUENCIAL_NOTA_SAIDA
  FROM TARVO_MAT.NOTA_SAIDA NS
  LEFT JOIN TARVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO
  LEFT JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA ECP ON ECP.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = NS.ID_ESPECIE_COBRANCA
 WHERE NS.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 7)
 ORDER BY NS.SEQUENCIAL_NOTA_SAIDA DESC)";

// The two optional criteria of the parameters query, of which abreParametrosPlugBoleto turns on
// one per opening. CRITERIO-00 goes with the titles of key 10 and CRITERIO-01 with the notes of
// key 9.
const QStringList kSecoes{QStringLiteral("CRITERIO-00"), QStringLiteral("CRITERIO-01")};

// A column the query does not have reads as empty text instead of failing, so callers can pass
// queries with different column sets.
QString texto(const db::Query& q, const char* campo)
{
    const db::Field* f = q.FindField(QLatin1String(campo));
    return f ? f->AsString() : QString();
}

// Replaces the whole content of a key with one column of an open query. An empty query leaves the
// key empty, and the walk leaves the cursor at the end, so a caller that needs a row afterwards
// must position it again.
void refazClausula(int chave, db::Query& origem, const char* campo)
{
    LimpaClausulaIn(chave);
    for (origem.First(); !origem.Eof(); origem.Next())
        InsereClausulaIn(chave, origem.FieldByName(QLatin1String(campo))->Value());
}

} // namespace

// Creates the queries the other slip methods use, so it has to run before any of them. It opens
// nothing. The text of the parameters query is also kept in vSQLParametrosPlugBoleto, because each
// opening derives its own SQL from that untouched copy.
void TF_eDoc::montaBoletosNotas()
{
    Q_NotasPlugBoleto = CriaConsulta(this, QStringLiteral("Q_NotasPlugBoleto"), QString::fromUtf8(kNotasPlugBoleto));
    Q_NotaSaidaPlugBoleto =
        CriaConsulta(this, QStringLiteral("Q_NotaSaidaPlugBoleto"), QString::fromUtf8(kNotaSaidaPlugBoleto));
    vSQLParametrosPlugBoleto = SqlParametrosPlugBoletoLista();
    Q_ParametrosPlugBoleto =
        CriaConsulta(this, QStringLiteral("Q_ParametrosPlugBoleto"), vSQLParametrosPlugBoleto);
    Q_Obs_Bancos = CriaConsulta(this, QStringLiteral("Q_Obs_Bancos"), SqlObsBanco());
    // The observation of the title being registered: its bank and account.
    Q_Obs_Bancos->BeforeOpen = [this](db::Query& q) {
        // Both values come from the current row of Q_ParametrosPlugBoleto at the moment of
        // opening. That query must therefore be open and standing on the title in hand, and the
        // observation has to be reopened when the title changes.
        q.ParamByName(QStringLiteral("BANCO"))->Value =
            Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value();
        q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Value =
            Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->Value();
    };
    Q_SolicitaPlugBoleto =
        CriaConsulta(this, QStringLiteral("Q_SolicitaPlugBoleto"), QString::fromUtf8(kSolicitaPlugBoleto));
    Q_Documentos_Financeiros = CriaConsulta(this, QStringLiteral("Q_Documentos_Financeiros"),
                                            QString::fromUtf8(kDocumentosFinanceiros));
}

// Reopens the parameters query for what the window shows: the titles of all listed shipping lists
// when their tab is visible, otherwise those of the current invoice. As a side effect it rewrites
// keys 13 and 9, or key 10, so a caller with its own content in key 9 must store it after this
// call.
void TF_eDoc::abreParametrosPlugBoleto()
{
    const bool porRomaneio = TabSheetRomaneio->TabVisible();
    // Starts from the saved text with both criteria off. Starting from the query's present SQL
    // would carry over the criterion chosen by the previous call.
    QString sql = AtivaSecaoTexto(vSQLParametrosPlugBoleto, kSecoes, false);
    if (porRomaneio) {
        // The key is emptied even when Q_Romaneio is closed. In that case no note is found and key
        // 9 ends up empty too, instead of keeping the lists of an earlier call.
        LimpaClausulaIn(13);
        if (Q_Romaneio->Active())
            for (Q_Romaneio->First(); !Q_Romaneio->Eof(); Q_Romaneio->Next())
                InsereClausulaIn(13, Q_Romaneio->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->Value());
        Q_NotasPlugBoleto->Close();
        Q_NotasPlugBoleto->Open();
        refazClausula(9, *Q_NotasPlugBoleto, "SEQUENCIAL_NOTA_SAIDA");
        sql = AtivaSecaoTexto(sql, {QStringLiteral("CRITERIO-01")}, true);
    } else {
        Q_NotaSaidaPlugBoleto->Close();
        // With Q_NFe closed the parameter is null, and an SQL comparison with null matches no row,
        // so key 10 is left empty.
        Q_NotaSaidaPlugBoleto->ParamByName(QStringLiteral("ID_NOTA_FISCAL"))->Value =
            Q_NFe->Active() ? QVariant(Q_NFe->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value()) : QVariant();
        Q_NotaSaidaPlugBoleto->Open();
        refazClausula(10, *Q_NotaSaidaPlugBoleto, "SEQUENCIAL_TITULO_RECEBER");
        sql = AtivaSecaoTexto(sql, {QStringLiteral("CRITERIO-00")}, true);
    }
    Q_ParametrosPlugBoleto->Close();
    // The order is appended last because the criteria are switched inside the text before it. It
    // keeps the titles of one note together, and its first row is the one TipoRemessaBoletos
    // decides by.
    Q_ParametrosPlugBoleto->SQL = sql + QStringLiteral(" ORDER BY T.NOTA_SAIDA, T.SEQUENCIAL_TITULO_RECEBER ");
    Q_ParametrosPlugBoleto->ParamByName(QStringLiteral("OPCAO_VALOR"))->Value = 0;
    // Today at midnight, so the time of day plays no part in the base date.
    Q_ParametrosPlugBoleto->ParamByName(QStringLiteral("DATA_BASE"))->Value =
        QDateTime(QDate::currentDate(), QTime(0, 0));
    Q_ParametrosPlugBoleto->Open();
}

// The account of the first title decides for the whole set. No title at all, or an account with a
// blank type, gives "SM"; a type stored as " PM " comes back as "PM".
QString TF_eDoc::TipoRemessaBoletos()
{
    abreParametrosPlugBoleto();
    if (Q_ParametrosPlugBoleto->IsEmpty())
        return QStringLiteral("SM");
    Q_ParametrosPlugBoleto->First();
    const QString tipo = TipoRemessaConta(
        Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->Value());
    return tipo.trimmed().isEmpty() ? QStringLiteral("SM") : tipo.trimmed();
}

// Reopens the notes to read their present state, then sends them down one of the two routes. A
// type other than "SM", "PM" and "PA" generates nothing.
void TF_eDoc::GeraBoletosNotas(db::Query& notas)
{
    notas.Close();
    notas.Open();
    const QString tipo = TipoRemessaBoletos();
    // One operation is chosen for the whole set from the row notas stands on: a blank
    // LINHA_DIGITAVEL means a first send, a filled one a resend. A query without that column
    // counts as blank.
    if (tipo == QLatin1String("SM"))
        gerarBoletosAutorizadas(notas, texto(notas, "LINHA_DIGITAVEL").trimmed().isEmpty() ? opEnviar : opReenviar);
    else if (tipo == QLatin1String("PM") || tipo == QLatin1String("PA"))
        IncluiBoletosPlugBoleto();
}

// Narrows the notes in two steps before the slip window runs: key 7 takes the authorised ones, and
// key 9 takes those of key 7 that are not marked DUPLICATA. The window is created only for type
// "SM" with at least one note left.
void TF_eDoc::gerarBoletosAutorizadas(db::Query& notas, int operacao)
{
    try {
        LimpaClausulaIn(7);
        for (notas.First(); !notas.Eof(); notas.Next())
            if (texto(notas, "SITUACAO").startsWith(QLatin1Char('A')))
                InsereClausulaIn(7, notas.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value());
        // Opened only once key 7 is complete, since its SQL reads the notes from that key.
        Q_Documentos_Financeiros->Close();
        Q_Documentos_Financeiros->Open();
        // The remittance is read before key 9 takes the notes to slip: its reopening would
        // fill key 9 with every note of the listed shipping lists, authorised or not.
        const QString tipo = TipoRemessaBoletos();
        LimpaClausulaIn(9);
        bool haNotas = false;
        // DUPLICATA is 'S' when the collection type is 'CA', and the type of the order wins over
        // that of the note. An order of type 'CA' thus keeps its note out even if the note carries
        // another type.
        for (Q_Documentos_Financeiros->First(); !Q_Documentos_Financeiros->Eof(); Q_Documentos_Financeiros->Next())
            if (texto(*Q_Documentos_Financeiros, "DUPLICATA") != QLatin1String("S")) {
                InsereClausulaIn(9, Q_Documentos_Financeiros->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value());
                haNotas = true;
            }
        if (tipo == QLatin1String("SM") && haNotas) {
            // The loop above ended past the last row, so the cursor has to return before
            // CODIGO_EMPRESA is read below.
            Q_Documentos_Financeiros->First();
            ui::CreateForm(F_eDocImpressaoBoleto, this);
            // Releases the window and both keys on leaving the block, also when the generation
            // throws. The keys have to stay filled until the window has finished.
            struct Libera
            {
                ~Libera()
                {
                    LimpaClausulaIn(7);
                    LimpaClausulaIn(9);
                    if (F_eDocImpressaoBoleto)
                        F_eDocImpressaoBoleto->Free();
                }
            } libera;
            F_eDocImpressaoBoleto->Empresa =
                Q_Documentos_Financeiros->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
            F_eDocImpressaoBoleto->SetEnviaBoletoApenasSeNaoExistir(1);
            exibirLog(QString());
            // When this check refuses, nothing is generated and no result is logged.
            if (boletosHomologados()) {
                exibirLog(QStringLiteral("Iniciando geração e envio dos Boletos..."));
                if (F_eDocImpressaoBoleto->GerenciarGeracaoBoleto(TOperacaoBoleto(operacao), true, false))
                    exibirLog(QStringLiteral("Geração dos Boletos Concluída..."), Qt::darkGreen);
                else
                    exibirLog(QStringLiteral("Falha no Envio dos Boletos!"), Qt::red);
            }
        } else {
            // The guard above exists only in the other branch, so the keys are emptied here by
            // hand.
            LimpaClausulaIn(7);
            LimpaClausulaIn(9);
        }
    } catch (const std::exception& e) {
        // Covers a failure before the guard was built, such as one while key 7 was being filled.
        // An Abort ends the operation without a log entry.
        LimpaClausulaIn(7);
        LimpaClausulaIn(9);
        if (!dynamic_cast<const platform::Abort*>(&e))
            exibirLog(MensagemErro(e), Qt::red);
    }
}

// Takes the titles through the registration service in a fixed order: bank numbers, registration,
// pause, state, batch print. An error is logged and not passed on to the caller.
void TF_eDoc::IncluiBoletosPlugBoleto()
{
    // Declared outside the try, so it runs after the handlers as well. It empties the four keys
    // this route uses and closes its queries whatever the outcome; the null test covers a query
    // that was not created.
    struct Limpa
    {
        TF_eDoc& janela;
        ~Limpa()
        {
            for (int chave : {9, 10, 12, 13})
                LimpaClausulaIn(chave);
            for (db::Query* q : {janela.Q_NotasPlugBoleto, janela.Q_NotaSaidaPlugBoleto, janela.Q_ParametrosPlugBoleto,
                                 janela.Q_Obs_Bancos, janela.Q_SolicitaPlugBoleto})
                if (q)
                    q->Close();
        }
    } limpa{*this};
    try {
        abreParametrosPlugBoleto();
        db::Query& titulos = *Q_ParametrosPlugBoleto;
        titulos.First();
        // Only the first title is looked at, and a lone "." counts as no number. Blank or "."
        // starts the numbering of all the titles; "123" skips it for all of them.
        const QString primeiro = texto(titulos, "NUMERO_TITULO_BANCO").trimmed();
        if (!titulos.IsEmpty() && (primeiro.isEmpty() || primeiro == QLatin1String("."))) {
            // A title left without a number is reported by the registration below.
            try {
                // One unit of work spans the whole loop, so the numbers are not handled as a
                // separate unit per title. An exception ends the loop, and the route still goes on
                // to the registration.
                UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
                    for (titulos.First(); !titulos.Eof(); titulos.Next())
                        GeraNossoNumero(titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value());
                });
            } catch (const std::exception&) {
            }
            // Reopened so that the registration reads the numbers just stored instead of the rows
            // fetched before them.
            titulos.Close();
            titulos.Open();
        }
        exibirLog(QStringLiteral("Incluindo Boletos no PlugBoleto. Por Favor, Aguarde..."));
        RegistrarBoletoPlugBoleto(titulos, *Q_Obs_Bancos, RichProgresso);
        // Leaves time between the registration and the state request. The wait holds up the
        // calling thread for vPausaPlugBoletoMs milliseconds.
        QThread::msleep(vPausaPlugBoletoMs);
        // Walks the titles from the first row again, wherever the registration left the cursor,
        // and so stores every title of the set.
        refazClausula(12, titulos, "SEQUENCIAL_TITULO_RECEBER");
        Q_SolicitaPlugBoleto->Close();
        Q_SolicitaPlugBoleto->Open();
        if (!Q_SolicitaPlugBoleto->IsEmpty()) {
            // The state is asked before the print, and both calls work on the same open set of
            // titles.
            ConsultarBoletoPlugBoleto(*Q_SolicitaPlugBoleto, QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-DOC"),
                                      QString());
            ImprimirLotePlugBoleto(*Q_SolicitaPlugBoleto, QStringLiteral("Print"), RichProgresso, QString());
        }
    } catch (const platform::Abort&) {
        // A slip in failure was told to the user: the hand-off ends there.
    } catch (const std::exception& e) {
        exibirLog(MensagemErro(e), Qt::red);
    }
}
