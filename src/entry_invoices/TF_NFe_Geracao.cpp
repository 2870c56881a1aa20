// The NF-e run: the invoices of a call looked up, their NF-e records listed for the web
// emitter, or their tagged text stored per invoice and written as one file for the text-file
// emitter.
#include "entry_invoices/TF_NFe.h"
#include "entry_invoices/TF_NFe_Msg.h"

#include "framework/ClausulaIn.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/sys/Windows1252.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Gauge.h"
#include "platform/ui/UrlOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSettings>

// A QPointer turns null by itself when the window is destroyed, so test it before use.
QPointer<TF_NFe> F_NFe;

namespace {

// Reads the settings of the company that GET_EMPRESA returns for the session. Host and port are
// trimmed here because EnderecoEmissorWeb refuses a port with blanks around it.
const char* const SqlParametros = R"(/*PRG #8110*/
SELECT P.PASTA_DESTINO_NFE, P.IDENTIFICACAO_AMBIENTE_NFE, TRIM(P.IP_NFE) AS IP_NFE, TRIM(P.PORTA_NFE) AS PORTA_NFE,
       P.TIPO_EMISSOR, P.IMPRIME_DANFE_CONFERENCIA
  FROM TARVO_VEN.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = TARVO.PKG_TARVO.GET_EMPRESA)";

// The invoices of IN-list key 1 with their number, series and recipient for the list of
// invoices left out; one statement per family of kinds.
QString SqlBuscaNota(const QString& tpnf)
{
    // Table and recipient are chosen separately. "DS" shows why: it reads NOTA_ENTRADA like the
    // other entry kinds, but its recipient is a client, so it falls to the last branch below.
    const bool entrada = tpnf == u"FE" || tpnf == u"ES" || tpnf == u"EC" || tpnf == u"DS";
    QString destinatario;
    QString juncao;
    if (tpnf == u"FE" || tpnf == u"ES" || tpnf == u"EC") {
        destinatario = QStringLiteral("ENT.ID_ENTIDADE || ' - ' || ENT.NOME");
        juncao = QStringLiteral(R"(
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = F.ID_ENTIDADE)");
    } else if (tpnf == u"DE") {
        // An outgoing return to a supplier reaches that supplier through the entry invoices it
        // returns. Several entries may be linked, and MAX reduces them to one code, so the invoice
        // still gives one row: codes 12 and 15 yield 15.
        destinatario = QStringLiteral("F.CODIGO_FORNECEDOR || ' - ' || F.RAZAO_SOCIAL");
        juncao = QStringLiteral(R"(
  LEFT JOIN TARVO_MAT.FORNECEDOR F
    ON F.CODIGO_FORNECEDOR = (SELECT MAX(NE.CODIGO_FORNECEDOR)
                                FROM TARVO_MAT.NOTA_DEVOLUCAO ND
                                JOIN TARVO_MAT.ENTRADA_NOTA_DEVOLUCAO EDV ON EDV.ID_NOTA_DEVOLUCAO = ND.ID_NOTA_DEVOLUCAO
                                JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = EDV.SEQUENCIAL_NOTA_ENTRADA
                               WHERE ND.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA))");
    } else {
        destinatario = QStringLiteral("C.CODIGO_CLIENTE || ' - ' || C.NOME");
        juncao = QStringLiteral("\n  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE");
    }
    const QString tabela = entrada ? QStringLiteral("NOTA_ENTRADA") : QStringLiteral("NOTA_SAIDA");
    // %1 is both the table and the stem of its columns: NOTA_SAIDA also gives
    // SEQUENCIAL_NOTA_SAIDA and N.NOTA_SAIDA. Number 1234 comes out as "000001234" and series "1"
    // as "001". The left joins in %3 keep an invoice whose recipient is not found. The
    // three-argument arg() replaces in a single pass, so inserted text is not searched for markers
    // again.
    return QStringLiteral(R"(/*PRG #8110*/
SELECT N.SEQUENCIAL_%1 AS CHAVE, TO_CHAR(N.%1, 'FM000000000') AS NUMERO, LPAD(N.SERIE, 3, '0') AS SERIE,
       SUBSTR(%2, 1, 40) AS DESTINATARIO
  FROM TARVO_MAT.%1 N%3
 WHERE N.SEQUENCIAL_%1 IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1))")
        .arg(tabela, destinatario, juncao);
}

// The stored copy of one invoice's text, inserted or replaced.
QString SqlGravaCopia(const QString& tpnf)
{
    // Must agree with the table choice in SqlBuscaNota: "F", "A" and "DE" are keyed by the
    // outgoing invoice, and any other kind is stored as an entry.
    const bool saida = tpnf == u"F" || tpnf == u"A" || tpnf == u"DE";
    const QString tabela = saida ? QStringLiteral("ARQUIVO_TEXTO_NFE") : QStringLiteral("ARQUIVO_TEXTO_NFE_ENTRADA");
    const QString chave = saida ? QStringLiteral("SEQUENCIAL_NOTA_SAIDA") : QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");
    // Tries the insert first and updates when the key is already there, so running an invoice
    // again replaces its copy. This relies on a unique index on the key column.
    return QStringLiteral(R"(/*PRG #8110*/
BEGIN
  INSERT INTO TARVO_MAT.%1 (%2, NFE, DATA_CRIACAO, USUARIO_CRIACAO) VALUES (:CHAVE, :NFE, SYSDATE, USER);
EXCEPTION
  WHEN DUP_VAL_ON_INDEX THEN
    UPDATE TARVO_MAT.%1 SET NFE = :NFE, DATA_CRIACAO = SYSDATE, USUARIO_CRIACAO = USER WHERE %2 = :CHAVE;
END;)")
        .arg(tabela, chave);
}

// Works on its own copy of the text. Characters are dropped, not replaced, so "A/B" becomes "AB".
QString SemCaracteresProibidos(QString texto)
{
    static const QString Proibidos = QStringLiteral("\\/:*?\"<>|");
    texto.removeIf([](QChar c) { return Proibidos.contains(c); });
    return texto;
}

// The defaults matter: when the company has no settings row the QVariants stay invalid, Igual is
// false for them, and the run counts as neither web nor file emitter.
struct Parametros
{
    QString pasta;
    QVariant ambiente;
    QString ip;
    QString porta;
    QVariant emissor;
    QVariant imprimeConferencia;
};

// Settings compare as the stored values do: a missing row or a null differs from every value.
bool Igual(const QVariant& valor, int constante)
{
    // A null QVariant converts to 0, so without the two tests an unset setting would equal the
    // constant 0. Comparing as double accepts a value delivered as text or as a number: "2" equals
    // 2.
    return valor.isValid() && !valor.isNull() && valor.toDouble() == constante;
}

} // namespace

QString NomeArquivoNFe(qint64 menor, qint64 maior, const QString& usuario, const QString& dataHora,
                       const QString& sufixo)
{
    // Numbers 95 and 120, user "A/B" and suffix "(Romaneio_7)" give "NFe_95-120_AB_", the date and
    // time, then "(Romaneio_7).txt". The date and time are not filtered, so the caller must pass
    // text that a file name can hold.
    return QStringLiteral("NFe_") + QString::number(menor) + u'-' + QString::number(maior) + u'_' +
           SemCaracteresProibidos(usuario) + u'_' + dataHora + SemCaracteresProibidos(sufixo) +
           QStringLiteral(".txt");
}

QUrl EnderecoEmissorWeb(const QString& ip, const QString& porta)
{
    bool numero = false;
    const int valorPorta = porta.toInt(&numero);
    // toInt alone would also take a sign or surrounding blanks, so "+80" is refused here. The flag
    // from toInt is still needed: "99999999999" is all digits but does not fit an int.
    const bool soDigitos =
        !porta.isEmpty() && std::all_of(porta.begin(), porta.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!soDigitos || !numero || valorPorta < 1 || valorPorta > 65535 || ip.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // StrictMode rejects characters that a host cannot have instead of correcting them. QUrl
    // stores the host in lower case, "SRV01" as "srv01", which is why the comparison below ignores
    // case.
    url.setHost(ip, QUrl::StrictMode);
    // A host that would carry a user, a port, a path or a query of its own is no host.
    if (!url.isValid() || url.host().isEmpty() || url.host().compare(ip, Qt::CaseInsensitive) != 0)
        return {};
    url.setPort(valorPorta);
    url.setPath(QStringLiteral("/tarvo-nfe/"));
    return url;
}

QString PastaNFe(const QString& pastaConfigurada)
{
    // A setting of blanks counts as not set and falls back to the company's folder. The result may
    // still be empty; gerarNFe checks for that.
    const QString instalacao = QSettings().value(QStringLiteral("Pastas/NFe")).toString().trimmed();
    return instalacao.isEmpty() ? pastaConfigurada.trimmed() : instalacao;
}

db::Query* TF_NFe::NovaConsulta(const char* nome)
{
    // The window is the parent, so the query is destroyed with it.
    auto* q = new db::Query(this);
    q->setObjectName(QLatin1String(nome));
    AddComponent(q, ui::ComponentKind::Query);
    return q;
}

// Runs at the end of the constructor. The labels start hidden because gerarNFe reveals them one by
// one through MostraEtapa.
void TF_NFe::CriaComponentesGeracao()
{
    SetBorderStyle(ui::BorderStyle::bsDialog);
    const auto rotulo = [this](const char* nome, const QString& texto, int topo) {
        auto* r = new ui::Label(this, QLatin1String(nome), texto);
        r->SetBounds(16, topo, 330, 17);
        r->SetVisible(false);
        return r;
    };
    Label1 = rotulo("Label1", QStringLiteral("Buscando dados das Notas Fiscais"), 12);
    Label2 = rotulo("Label2", QStringLiteral("Montando estrutura do arquivo NFe"), 32);
    Label3 = rotulo("Label3", QStringLiteral("Gravando arquivo NFe"), 52);
    Gauge1 = new ui::Gauge(this, QStringLiteral("Gauge1"));
    Gauge1->SetBounds(16, 80, 330, 20);
    // The edge of the controls plus a margin: 16 + 330 + 16 = 362 wide and 80 + 20 + 12 = 112
    // high.
    SetClientSize(362, 112);

    Q_Parametros = NovaConsulta("Q_Parametros");
    Q_Parametros->SQL = QString::fromUtf8(SqlParametros);
    Q_BuscaNota = NovaConsulta("Q_BuscaNota");
}

// Marks a step as reached by showing its label in bold. Earlier labels stay bold too, until
// gerarNFe resets the three at the start of the next run.
void TF_NFe::MostraEtapa(ui::Label* etapa)
{
    QFont fonte = etapa->font();
    fonte.setBold(true);
    etapa->setFont(fonte);
    etapa->SetVisible(true);
    // The window repaints between the steps of a long run.
    ui::ProcessMessages();
}

// Uses m_tipo to pick the table, so PreparaTipo must have set the kind of the invoice that `chave`
// belongs to.
void TF_NFe::GravaCopia(qint64 chave, const QString& texto)
{
    db::Query grava;
    grava.SQL = SqlGravaCopia(m_tipo);
    grava.ParamByName(QStringLiteral("CHAVE"))->Value = chave;
    grava.ParamByName(QStringLiteral("NFE"))->Value = texto;
    grava.ExecSQL();
}

void TF_NFe::gerarNFe(TNronf& nronf, int count, const QString& tpnf, double nfini, int funcaoEmissor)
{
    // Keeps the index loops inside the array: 250 becomes 200 and a negative count becomes 0.
    count = std::clamp(count, 0, int(nronf.size()));
    // 1. progress
    Gauge1->SetMaxValue(count);
    Gauge1->SetProgress(0);
    Label1->SetCaption(count == 1 ? QStringLiteral("Buscando dados da Nota Fiscal")
                                  : QStringLiteral("Buscando dados das Notas Fiscais"));
    for (ui::Label* etapa : {Label1, Label2, Label3}) {
        QFont fonte = etapa->font();
        fonte.setBold(false);
        etapa->setFont(fonte);
        etapa->SetVisible(false);
    }

    try {
        // 2. settings of the company
        Q_Parametros->Close();
        Q_Parametros->Open();
        Parametros p;
        // Values are copied out so the query can be closed before the long part of the run.
        if (!Q_Parametros->IsEmpty()) {
            p.pasta = Q_Parametros->FieldByName(QStringLiteral("PASTA_DESTINO_NFE"))->AsString;
            p.ambiente = Q_Parametros->FieldByName(QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE"))->Value;
            p.ip = Q_Parametros->FieldByName(QStringLiteral("IP_NFE"))->AsString;
            p.porta = Q_Parametros->FieldByName(QStringLiteral("PORTA_NFE"))->AsString;
            p.emissor = Q_Parametros->FieldByName(QStringLiteral("TIPO_EMISSOR"))->Value;
            p.imprimeConferencia = Q_Parametros->FieldByName(QStringLiteral("IMPRIME_DANFE_CONFERENCIA"))->Value;
        }
        Q_Parametros->Close();
        const bool emissorWeb = Igual(p.emissor, 1);
        const bool emissorArquivo = Igual(p.emissor, 2);

        // 3. the invoices of the call, looked up in the order given
        LimpaClausulaIn(1);
        // Key 1 must be filled before Q_BuscaNota and Q_NF are opened, since both select their
        // invoices through it.
        for (int i = 0; i < count; ++i)
            InsereClausulaIn(1, nronf[size_t(i)]);
        // Checked before any statement is composed for it.
        PreparaTipo(tpnf);
        QVector<TMnota> buscadas;
        if (count > 0) {
            Q_BuscaNota->Close();
            Q_BuscaNota->SQL = SqlBuscaNota(tpnf);
            Q_BuscaNota->Open();
            // The lookup has no ORDER BY, so its rows are kept by key and then picked in the order
            // of nronf. Keys 7, 3 give 7, 3 whatever order the database returns. A key without a
            // row adds nothing to buscadas.
            QHash<qint64, TMnota> achadas;
            for (Q_BuscaNota->First(); !Q_BuscaNota->Eof(); Q_BuscaNota->Next()) {
                const qint64 chave = Q_BuscaNota->FieldByName(QStringLiteral("CHAVE"))->AsLargeInt;
                // Fills the first four cells; the fifth is left for the reason written in step 10.
                achadas.insert(chave, {QString::number(chave), Q_BuscaNota->FieldByName(QStringLiteral("NUMERO"))->AsString,
                                       Q_BuscaNota->FieldByName(QStringLiteral("SERIE"))->AsString,
                                       Q_BuscaNota->FieldByName(QStringLiteral("DESTINATARIO"))->AsString});
            }
            Q_BuscaNota->Close();
            for (int i = 0; i < count; ++i)
                if (const auto achou = achadas.constFind(nronf[size_t(i)]); achou != achadas.constEnd())
                    buscadas << achou.value();
        }

        // 4. the header rows
        MostraEtapa(Label1);
        Q_NF->Close();
        // Opened after PreparaTipo has set the statement and key 1 has been filled. If it returns
        // nothing, the steps up to the file are skipped, and with the file emitter the invoices
        // found earlier are listed as left out.
        Q_NF->Open();

        QSet<qint64> processadas;
        QHash<qint64, QString> motivos; // why an invoice got no text, when the layout says
        int quantidade = 0;
        // Starting values at opposite ends, so the first number replaces both: 120 followed by 95
        // ends with menor 95 and maior 120.
        qint64 menor = 999999999;
        qint64 maior = 0;
        QString texto;
        QString sufixo;
        QString pasta;
        if (!Q_NF->IsEmpty()) {
            // 5.
            if (funcaoEmissor == 1) {
                Show();
                MostraEtapa(Label2);
            }
            if (emissorArquivo) {
                // Refused before anything is stored, so a wrong folder leaves no copies behind.
                pasta = PastaNFe(p.pasta);
                if (pasta.isEmpty()) {
                    ui::MessageDlg(QStringLiteral("Pasta de destino dos arquivos NF-e não informada nos parâmetros da empresa."),
                                   ui::mtWarning, {ui::mbOK});
                    // The user has already seen the message; the exception goes through the
                    // handler at the end, which clears key 2 and hides the window before passing
                    // it on.
                    throw platform::Abort();
                }
                if (!QFileInfo(pasta).isDir()) {
                    ui::MessageDlg(QStringLiteral("Pasta de destino dos arquivos NF-e não encontrada: ") + pasta,
                                   ui::mtWarning, {ui::mbOK});
                    throw platform::Abort();
                }
            }
            LimpaClausulaIn(2);
            // Adds the NF-e record of Q_NF's current row to key 2, the list that
            // ImprimeConferencia prints. Call it while the cursor is on that row. A row without a
            // record adds nothing.
            const auto anotaRegistro = [this] {
                const db::Field* id = Q_NF->FieldByName(QStringLiteral("ID_NOTA_FISCAL"));
                if (!id->IsNull())
                    InsereClausulaIn(2, id->AsFloat());
            };
            if (emissorWeb) {
                // 6. the web emitter reads the NF-e records themselves
                for (Q_NF->First(); !Q_NF->Eof(); Q_NF->Next())
                    anotaRegistro();
            } else {
                // 7.
                const bool numeracaoPropria = tpnf == u"F" && nfini > -1 && Igual(p.ambiente, 2);
                // BlocoNFe reads the current row without moving Q_NF, which lets this loop carry
                // on from the same place afterwards.
                for (Q_NF->First(); !Q_NF->Eof(); Q_NF->Next()) {
                    Gauge1->AddProgress(1);
                    const qint64 chave = Q_NF->FieldByName(QStringLiteral("SEQUENCIAL_NOTA"))->AsLargeInt;
                    // With its own numbering the run counts up from nfini; otherwise the invoice's
                    // nNF is used. nfini grows only after a block succeeds, so a refused invoice
                    // uses up no number: starting at 100 with the second of three refused, the
                    // first gets 100 and the third 101.
                    const qint64 numero = numeracaoPropria ? qint64(nfini)
                                                           : Q_NF->FieldByName(QStringLiteral("nNF"))->AsLargeInt();
                    QString bloco;
                    // Text is composed for the file emitter only. With another emitter the block
                    // stays empty and the row is just recorded and counted.
                    if (emissorArquivo) {
                        try {
                            bloco = BlocoNFe(numero);
                        } catch (const ErroCstNFe& erro) {
                            // Left out and listed with the others that got no text, with its reason.
                            motivos.insert(chave, erro.message());
                            // Skips the record list, the count and the number step, so a refused
                            // invoice is absent from the conference print and from the total in
                            // the file header.
                            continue;
                        }
                    }
                    anotaRegistro();
                    ++quantidade;
                    processadas.insert(chave);
                    if (numeracaoPropria)
                        nfini += 1;
                    if (!emissorArquivo)
                        continue;
                    menor = std::min(menor, numero);
                    maior = std::max(maior, numero);
                    // Overwritten on each row, so the file name carries the romaneio of the last
                    // invoice that got text.
                    if (tpnf == u"F")
                        sufixo = QStringLiteral("(Romaneio_") +
                                 Q_NF->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsString + u')';
                    // The stored copy carries a header of its own, while texto gathers bare
                    // blocks: the file has one header, and its invoice count is known only after
                    // the loop.
                    GravaCopia(chave, CabecalhoCopiaNFe() + bloco);
                    texto += bloco;
                }
            }
        }
        Q_NF->Close();

        // 9. the file
        MostraEtapa(Label3);
        // When no invoice got text there is no file, but the list in step 10 still appears.
        if (emissorArquivo && quantidade > 0) {
            db::Query servidor;
            // User and time come from the database session, not from the workstation.
            servidor.SQL = QStringLiteral(
                "SELECT USER AS USUARIO, TO_CHAR(SYSDATE, 'DDMMYYYYHH24MISS') AS DATA_HORA FROM DUAL");
            servidor.Open();
            const QString nome = NomeArquivoNFe(menor, maior, servidor.FieldByName(QStringLiteral("USUARIO"))->AsString,
                                                servidor.FieldByName(QStringLiteral("DATA_HORA"))->AsString, sufixo);
            const QString caminho = pasta + QDir::separator() + nome;
            // QSaveFile writes to a temporary file and puts it in place on commit, so a failed
            // write leaves no half-written file under the final name. The conditions run in order,
            // and commit is reached only after open and write succeed.
            QSaveFile arquivo(caminho);
            if (!arquivo.open(QIODevice::WriteOnly) ||
                arquivo.write(sys::EncodeWindows1252(CabecalhoArquivoNFe(quantidade) + texto)) < 0 || !arquivo.commit())
                throw platform::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + caminho + QStringLiteral(": ") +
                                          arquivo.errorString());
            ui::MessageDlg(QStringLiteral("Arquivo ") + nome + QStringLiteral(" gerado com sucesso!\rSalvo em: ") + pasta,
                           ui::mtInformation, {ui::mbOK});
        }

        // 10. the invoices that got no text
        if (emissorArquivo) {
            QVector<TMnota> faltantes;
            // Iterates by value because the reason is written into the copy. An invoice that Q_NF
            // did not return has no entry in motivos, so its reason stays empty.
            for (TMnota nota : buscadas)
                if (!processadas.contains(nota[0].toLongLong())) {
                    nota[4] = motivos.value(nota[0].toLongLong());
                    faltantes << nota;
                }
            if (!faltantes.isEmpty()) {
                auto* mensagem = new TF_NFe_Msg(this);
                mensagem->preencher_grid(faltantes, int(faltantes.size()));
                mensagem->ShowModal();
                mensagem->Free();
            }
        }

        // 11.
        Close();

        // 12. and 13. conference print, then the web emitter
        if (funcaoEmissor == 1 && Igual(p.imprimeConferencia, 1)) {
            // Reads key 2, so it must come before the list is cleared in step 14. Its result also
            // decides whether transmission is offered: without printed notes the web emitter is
            // not opened.
            const bool temNotas = ImprimeConferencia();
            if (emissorWeb && temNotas &&
                ui::MessageDlg(QStringLiteral("NF-e(s) gerada(s) com sucesso!\rDeseja transmití-la(s)?"),
                               ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
                const QUrl endereco = EnderecoEmissorWeb(p.ip, p.porta);
                if (endereco.isEmpty())
                    ui::MessageDlg(QStringLiteral("Endereço do emissor de NF-e inválido nos parâmetros da empresa "
                                                  "(IP \"%1\", porta \"%2\").")
                                       .arg(p.ip, p.porta),
                                   ui::mtWarning, {ui::mbOK});
                else
                    ui::OpenUrl(endereco);
            }
        }

        // 14.
        LimpaClausulaIn(2);
    } catch (...) {
        // The NF-e records of a run that failed are not left for the next one.
        try {
            // A failure while clearing is swallowed so that the throw below passes on the original
            // error instead of this one.
            LimpaClausulaIn(2);
        } catch (...) {
        }
        // An interactive run may have shown the window before it failed, and the normal Close was
        // then never reached.
        if (isVisible())
            Hide();
        throw;
    }
}
