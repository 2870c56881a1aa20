// Sending a receipt as the point-of-sale front end does: the checks before the send, the lot as
// posted, the server's answers turned into the receipt's situation, protocol and XML, the
// printing that follows, the running log in the memo and on the receipt, and dead, slow and
// garbage servers that must leave the receipt in processing.
#include "CupomTeste.h"
#include "DesktopDeTeste.h"
#include "MensagemErro.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QTextBlock>
#include <QThread>
#include <QTextEdit>

namespace {

// Branch 50, CNPJ 12345678000195, model 65, series 1, number 432; the 35th character is the
// emission type.
QString chaveTipo(char tipo)
{
    // The parts add up to the 44 characters of an access key: 34 before the type, the type itself,
    // then nine more. The last digit stays 5 whatever the type, and the consultation test expects
    // it back as digitoChaveAcesso.
    return QStringLiteral("5026121234567800019565001000000432") + QLatin1Char(tipo) + QStringLiteral("000004325");
}
// Type 1 agrees with the TIPO_EMISSAO_NFCE of 1 that the fixture inserts, so the default receipt
// is consistent with a normal send.
const QString kChave = chaveTipo('1');

TFormaEmissao formaNormal()
{
    // The fields are the form's number, its name and the reason. The reason may stay empty here
    // because form 1 is sent without one, while form 9 with a blank reason is refused before the
    // send.
    return {1, QStringLiteral("NORMAL"), QString()};
}

// Keeps one receipt, number 100, in typing (D) and drives janela against the fake server. A test
// first arms the server's answers, then calls envia(), and finally reads the outcome from three
// places: the receipt's row, the requests the server recorded and the lines in fita.
class EnvioNFCe : public CupomTeste
{
protected:
    // The row has to exist before the generator runs, because the generator reads the key from it.
    // The parameters are loaded last, so a test that later changes the PDV or PARAMETROS rows must
    // call setarParametrosEDocNFCe again.
    EnvioNFCe()
    {
        // The emission date starts one hour back, 3600 seconds. The authorisation test accepts at
        // most 600, so it passes only if the send really moved the date.
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, SEQUENCIAL_PDV, SITUACAO, "
                               "CHAVE_ACESSO, NUMERO_CUPOM, TIPO_NOTA, TIPO_EMISSAO_NFCE, DATA_EMISSAO, CRIACAO_USER) "
                               "VALUES (100, 1, 10, 'D', :K, 432, 'NFCE', 1, SYSDATE - 1 / 24, 'CAIXA1')"),
                {{QStringLiteral("K"), kChave}});
        // A small text of the receipt: what the server needs to know it by its key.
        janela.GeradorTextoNFCe = [this](TNFCe& nfce, QTextEdit*) {
            // The key is read from the row at each send rather than taken from kChave, so tests
            // that give the receipt another key post that key without replacing the generator.
            nfce.NFCe = QStringList{QStringLiteral("INCLUIR"), QStringLiteral("ID_A03=NFCE") + chaveAtual(),
                                    QStringLiteral("NNF_B08=432"), QStringLiteral("SALVAR")};
            // Runs once the text is ready but before it is posted, which lets a test change the
            // surroundings in the middle of a send.
            if (antesDoEnvio)
                antesDoEnvio();
        };
        // Points the window at company 1 and PDV 10, the same pair the inserted receipt carries.
        janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
    }

    // Goes back to the database on each call, so a key changed by an UPDATE is seen at once.
    QString chaveAtual() { return coluna("CHAVE_ACESSO").toString(); }

    // Reads one column of receipt 100 fresh from the table, so the checks see what was stored and
    // not what the window holds in memory.
    QVariant coluna(const char* nome)
    {
        // A column name cannot be a bind variable, so it is put into the text of the query.
        // Callers pass fixed literals.
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = 100").arg(QLatin1String(nome)));
    }

    // Returns what EnviarNFCe returns, which is whether the receipt counts as issued. That is
    // wider than authorised: a denied receipt and an accepted contingency also give true.
    bool envia(const TFormaEmissao& forma = formaNormal(), TTipoEnvioNFCe tipo = teNFCE)
    {
        return janela.EnviarNFCe(100, &fita, forma, tipo);
    }

    // The server authorises the receipt when it receives it; `extras` adds or replaces fields.
    void autorizaAoReceber(const QString& chave = kChave, const QMap<QString, QString>& extras = {})
    {
        // A complete authorisation. Tests override single fields through extras, for instance an
        // unreadable dtAutorizacao, and leave the rest valid so that only that field can explain
        // the result.
        QMap<QString, QString> campos{{QStringLiteral("situacao"), QStringLiteral("AUTORIZADA")},
                                      {QStringLiteral("cstat"), QStringLiteral("100")},
                                      {QStringLiteral("xmotivo"), QStringLiteral("Autorizado o uso da NF-e")},
                                      {QStringLiteral("nprotenvio"), QStringLiteral("150260000012345")},
                                      {QStringLiteral("dtAutorizacao"), QStringLiteral("15/12/2026 10:40:05")},
                                      {QStringLiteral("xmldestinatario"), QStringLiteral("<nfeProc>ok</nfeProc>")}};
        // Inserting one map into another replaces the values of keys present in both, which is
        // what lets extras win over the defaults.
        campos.insert(extras);
        // The answer is tied to the key, so it takes effect only if the posted text carries the
        // same key in ID_A03.
        servidor.respondeAoReceber(chave, {campos});
    }

    // The memo's line holding that text, or an invalid block.
    QTextBlock linha(const QString& texto) const
    {
        // The search goes from the top and stops at the first match. When a test sends more than
        // once, it must clear fita or look for a text that appears only in the later send.
        for (QTextBlock b = fita.document()->begin(); b.isValid(); b = b.next())
            if (b.text().contains(texto))
                return b;
        return {};
    }
    // The look that errors and refusals share in the memo. Both the colour and the weight must
    // match.
    static bool vermelhaNegrito(const QTextBlock& b)
    {
        // Only the line's first fragment is examined, so this says nothing about a format that
        // changes further along the line.
        const QTextCharFormat f = b.begin().fragment().charFormat();
        return f.foreground().color() == QColor(Qt::red) && f.fontWeight() == QFont::Bold;
    }

    // Each send appends to the memo, so loops that check its text clear it between cases.
    QTextEdit fita;
    // Empty by default, and the generator then skips it. A test that sets it in one case of a loop
    // must reset it before the next.
    std::function<void()> antesDoEnvio;
};

// Two separate checks stop the send: a receipt in processing (P) is stopped even under a normal
// form, and one in typing (D) is stopped when form 9 brings a reason made only of blanks.
TEST_F(EnvioNFCe, ReceiptsNotInTypingOrAContingencyWithoutReasonAreWarnedAndNothingIsSent)
{
    const struct
    {
        const char* situacao;
        TFormaEmissao forma;
        const char* aviso;
    } casos[] = {
        {"P", formaNormal(),
         "Atenção! Somente é permitido enviar NFCe em Digitação!\rUtilize o botão resolver caso tenha NFCe em "
         "Processamento."},
        {"D", {9, QStringLiteral("OFFLINE"), QStringLiteral("  ")},
         "Atenção! Informe o motivo da Contingência para prosseguir! "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao);
        // There is no WHERE, so the situation is set on whatever receipts the table holds, receipt
        // 100 among them.
        db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SITUACAO = '%1'").arg(QLatin1String(c.situacao)));
        // Counting from here keeps requests made earlier, by the setup or the previous case, out
        // of the comparison.
        const size_t antes = servidor.pedidos().size();
        EXPECT_FALSE(envia(c.forma));
        EXPECT_EQ(dialogos.LastText(), QString::fromUtf8(c.aviso));
        // Compares requests of any kind, so the warning has to come before the server is contacted
        // at all, not merely before the post.
        EXPECT_EQ(servidor.pedidos().size(), antes);
        EXPECT_EQ(coluna("SITUACAO").toString(), QString::fromLatin1(c.situacao));
    }
}

// The server's own configuration decides here. With automatic numbering on, the send stops before
// the post and the receipt keeps situation D, so it can be sent once the setting changes.
TEST_F(EnvioNFCe, AutomaticNumberingAtTheServerIsRefusedInRedAndNothingIsPosted)
{
    servidor.defineConfig({QStringLiteral("NumeroAutomatico=1")});
    EXPECT_FALSE(envia());
    const QTextBlock recusa = linha(QStringLiteral("Operação não permitida!"));
    ASSERT_TRUE(recusa.isValid()) << fita.toPlainText().toStdString();
    EXPECT_TRUE(vermelhaNegrito(recusa));
    EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("O ducumento NFC-e está com numeração")));
    // Only the post is ruled out; the server may still have been asked for its configuration.
    EXPECT_TRUE(servidor.pedidos(QStringLiteral("nfce/envia")).empty());
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("D"));
    // The closing lines are written all the same.
    EXPECT_TRUE(fita.toPlainText().endsWith(QStringLiteral("   Término do Envio da NFCe a SEFAZ\n   ") + QString(40, QLatin1Char('-'))));
}

// The last line ignorarmodo=true is added only when the key's 35th character is 9 and the form is
// not 9. A type 9 key sent under form 1 gets it; the same key under form 9, or a type 1 key under
// form 1, does not.
TEST_F(EnvioNFCe, AnOfflineKeyIgnoresTheServersModeOnlyUnderAnotherForm)
{
    const struct
    {
        char tipoChave;
        qint16 forma;
        bool ignora;
    } casos[] = {{'9', 1, true}, {'9', 9, false}, {'1', 1, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(1, c.tipoChave) + " / " + std::to_string(c.forma));
        // The previous send may have moved the receipt out of typing, and a receipt outside D
        // would be stopped before the post.
        db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SITUACAO = 'D', CHAVE_ACESSO = :K"),
                {{QStringLiteral("K"), chaveTipo(c.tipoChave)}});
        // The result is not checked because only the posted text matters here. The reason is
        // filled in for each case since form 9 is refused without one.
        envia({c.forma, c.forma == 1 ? QStringLiteral("NORMAL") : QStringLiteral("OFFLINE"), QStringLiteral("Sem link")});
        const auto envios = servidor.pedidos(QStringLiteral("nfce/envia"));
        ASSERT_FALSE(envios.empty());
        // Posts pile up over the loop, so the newest is taken. Its lines are separated by carriage
        // return and line feed: the format comes first, the lot number second and the receipt's
        // text after them.
        const QStringList lote = envios.back().valor(QStringLiteral("arquivo")).split(QStringLiteral("\r\n"));
        EXPECT_EQ(lote.value(0), QStringLiteral("Formato=tx2"));
        EXPECT_TRUE(lote.value(1).startsWith(QLatin1String("NumLote="))) << lote.value(1).toStdString();
        // Comparing two booleans checks both directions: the line must close the lot when expected
        // and must not close it otherwise. The count below also rules out a copy elsewhere in the
        // lot.
        EXPECT_EQ(lote.last() == QLatin1String("ignorarmodo=true"), c.ignora) << lote.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lote.count(QStringLiteral("ignorarmodo=true")), c.ignora ? 1 : 0);
        // The lot as sent is kept on the receipt.
        EXPECT_EQ(coluna("TXT2").toString(), lote.join(QStringLiteral("\r\n")));
    }
}

// Follows one receipt through the whole path: post, consultation, storing of the protocol, date
// and XML, local printing and the final log.
TEST_F(EnvioNFCe, AnAuthorisedReceiptIsStoredPrintedAndLogged)
{
    // Must be in place before the send, because the print is handed to the desktop while
    // EnviarNFCe runs.
    DesktopDeTeste desktop;
    db.exec(QStringLiteral("UPDATE TARVO_PDV.PDV SET FORMA_IMPRESSAO = 'L' WHERE SEQUENCIAL_PDV = 10"));
    // The fixture loaded the parameters before the print form became L, so they are loaded again
    // for the window to see it.
    janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
    // The blanks around Sim are deliberate: the e-mail line must still appear in the log, so the
    // answer has to be trimmed before it is compared.
    autorizaAoReceber(kChave, {{QStringLiteral("envemail"), QStringLiteral(" Sim ")},
                               {QStringLiteral("email"), QStringLiteral("cliente@exemplo.com.br")}});
    // The print request is answered with the address of a file on the same fake server, and the
    // window then downloads it. Another host, or contents that are not a PDF, would be refused.
    servidor.defineResposta(QStringLiteral("nfce/imprime"),
                            servidor.defineArquivo(QStringLiteral("/pdf/cupom.pdf"), "%PDF-1.4 cupom"));

    ASSERT_TRUE(envia()) << fita.toPlainText().toStdString();
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(coluna("NUMERO_PROTOCOLO").toString(), QStringLiteral("150260000012345"));
    EXPECT_EQ(coluna("CHAVE_ACESSO").toString(), kChave);
    EXPECT_EQ(db.value(QStringLiteral("SELECT TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS') FROM TARVO_PDV.CUPOM "
                                      "WHERE ID_CUPOM = 100")).toString(),
              QStringLiteral("15/12/2026 10:40:05"));
    EXPECT_EQ(coluna("XML_SEFAZ").toString(), QStringLiteral("<nfeProc>ok</nfeProc>"));
    // The stored return keeps the consultation's column order: protocol, key, then status.
    EXPECT_TRUE(coluna("RETORNO_SEFAZ").toString().startsWith(QStringLiteral("150260000012345|") + kChave + QStringLiteral("|100|")));
    EXPECT_TRUE(coluna("TXT2").toString().startsWith(QStringLiteral("Formato=tx2\r\nNumLote=")));
    // The emission date moved to now: the receipt is still of this month and was unauthorised.
    EXPECT_LT(db.value(QStringLiteral("SELECT (SYSDATE - DATA_EMISSAO) * 86400 FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = 100")).toDouble(), 600);

    // The consultation asked for the receipt by its key, newest first.
    const auto consultas = servidor.pedidos(QStringLiteral("nfce/consulta"));
    // One consultation is enough when the first answer is already final.
    ASSERT_EQ(consultas.size(), 1u);
    EXPECT_EQ(consultas[0].valor(QStringLiteral("Filtro")), QStringLiteral("chave=") + kChave);
    EXPECT_EQ(consultas[0].valor(QStringLiteral("Ordem")), QStringLiteral("handle desc"));
    // The order's value contains a blank, yet the request target as received must not: the value
    // has to be encoded before it goes into the request line.
    EXPECT_FALSE(consultas[0].alvo.contains(' '));
    EXPECT_EQ(consultas[0].valor(QStringLiteral("Visao")), QStringLiteral("TspdNFCe"));
    // Local printing: the server's PDF to the desktop's printer.
    const auto impressoes = servidor.pedidos(QStringLiteral("nfce/imprime"));
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_EQ(impressoes[0].valor(QStringLiteral("chavenota")), kChave);
    // The first print carries no free text. The words SEGUNDA VIA belong to reprints, as the print
    // form test shows.
    EXPECT_FALSE(impressoes[0].tem(QStringLiteral("TextoLivre")));
    // The file handed to the printer is named after the key, so it can be traced to its receipt.
    EXPECT_TRUE(desktop.Espera(QStringLiteral("imprimir")).contains(kChave + QStringLiteral(".pdf")));

    // The log is compared whole, so an extra, missing or reordered line fails. The spacer lines
    // are not empty: they hold three or four blanks, and those count too.
    const QString sep = QString(40, QLatin1Char('-'));
    const QStringList esperado{QStringLiteral("   "),
                               QStringLiteral("   ") + sep,
                               QStringLiteral("   Início do Envio da NFCe a SEFAZ"),
                               QStringLiteral("    "),
                               QStringLiteral("      Enviando arquivo..."),
                               QStringLiteral("      Aguardando retorno da SEFAZ..."),
                               QStringLiteral("      Processando retorno da SEFAZ..."),
                               QStringLiteral("      Autorizado o uso da NFCe"),
                               QStringLiteral("      E-mail enviado para: cliente@exemplo.com.br"),
                               QStringLiteral("    "),
                               QStringLiteral("   Término do Envio da NFCe a SEFAZ"),
                               QStringLiteral("   ") + sep};
    EXPECT_EQ(fita.toPlainText().split(QLatin1Char('\n')), esperado);
    const QTextBlock autorizado = linha(QStringLiteral("Autorizado o uso da NFCe"));
    EXPECT_EQ(autorizado.begin().fragment().charFormat().foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(autorizado.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    // The closing line must return to normal weight; the bold of the authorisation line must not
    // carry over into what is written after it.
    EXPECT_EQ(linha(QStringLiteral("Término")).begin().fragment().charFormat().fontWeight(), QFont::Normal);
    // The whole log is stored on the receipt, and never the server's password.
    EXPECT_EQ(coluna("LOG_OPERACAO_VENDA").toString(), fita.toPlainText());
    // The log is built while talking to a server that needs a password, and it is stored in the
    // database, so the password must not reach it.
    EXPECT_FALSE(coluna("LOG_OPERACAO_VENDA").toString().contains(kSenhaPDV));
    EXPECT_FALSE(janela.exceptionStandBy);
}

// The table pairs an answer with the stored situation, the result of the send and whether the
// server still holds the receipt afterwards. Rejected gives D and is discarded, so it can be
// corrected and sent again. Status 105 gives P even though the state says AUTORIZADA. Denied gives
// G and counts as issued.
TEST_F(EnvioNFCe, TheServersAnswerSetsTheReceiptsSituation)
{
    const struct
    {
        const char* nome;
        QMap<QString, QString> campos;
        const char* situacao;
        // What envia() must return, which is not the same as authorised: the denied case expects
        // true.
        bool emitido;
        // Whether the window must ask the server to drop the receipt. Only the rejected case does;
        // dropping one still in processing would lose the answer yet to come.
        bool descartado;
    } casos[] = {
        {"rejected",
         {{QStringLiteral("situacao"), QStringLiteral("REJEITADA")}, {QStringLiteral("cstat"), QStringLiteral("778")},
          {QStringLiteral("xmotivo"), QStringLiteral("Rejeição: Informado NCM inexistente")}},
         "D", false, true},
        {"still processing whatever the state says",
         {{QStringLiteral("situacao"), QStringLiteral("AUTORIZADA")}, {QStringLiteral("cstat"), QStringLiteral("105")},
          {QStringLiteral("xmotivo"), QStringLiteral("lote EM processamento")}},
         "P", false, false},
        {"denied",
         {{QStringLiteral("situacao"), QStringLiteral("DENEGADA")}, {QStringLiteral("cstat"), QStringLiteral("302")},
          {QStringLiteral("xmotivo"), QStringLiteral("Uso Denegado")}, {QStringLiteral("nprotenvio"), QStringLiteral("150260000099999")}},
         "G", true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Puts the receipt back in typing, since the previous case left it in its own final
        // situation and the send accepts only D.
        db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SITUACAO = 'D'"));
        fita.clear();
        servidor.respondeAoReceber(kChave, {c.campos});
        EXPECT_EQ(envia(), c.emitido) << fita.toPlainText().toStdString();
        EXPECT_EQ(coluna("SITUACAO").toString(), QString::fromLatin1(c.situacao));
        // Asks the fake server itself, so the discard must have taken effect and not merely been
        // logged.
        EXPECT_EQ(servidor.existe(kChave), !c.descartado);
        EXPECT_EQ(fita.toPlainText().contains(QStringLiteral("   Descartando NFCe...")), c.descartado);
        // Only an authorisation or a contingency acceptance is green.
        EXPECT_TRUE(vermelhaNegrito(linha(c.campos.value(QStringLiteral("xmotivo")))));
    }
}

// The server did authorise, but its date cannot be parsed. The receipt stays in P without a
// protocol, so no half-stored authorisation is left and the receipt cannot be sent a second time
// as if it were still being typed.
TEST_F(EnvioNFCe, AnAuthorisationDateThatCannotBeReadStopsWithTheSettersText)
{
    autorizaAoReceber(kChave, {{QStringLiteral("dtAutorizacao"), QStringLiteral("amanhã cedo")}});
    EXPECT_FALSE(envia());
    const QTextBlock erro = linha(QStringLiteral("Ocorreu o seguinte erro ao atualizar a NFCe com autorizada: "));
    ASSERT_TRUE(erro.isValid()) << fita.toPlainText().toStdString();
    EXPECT_TRUE(vermelhaNegrito(erro));
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("P"));
    EXPECT_TRUE(coluna("NUMERO_PROTOCOLO").isNull());
}

// The server answers the post with a named exception. The stand-by class raises exceptionStandBy,
// while another class leaves it down, so the flag describes the latest failure and not the
// session.
TEST_F(EnvioNFCe, AStandByServerSetsTheFlagAndTheReceiptIsNotIssued)
{
    servidor.excecao(QStringLiteral("nfce/envia"), QStringLiteral("EspdManNFCeStandByException"),
                     QStringLiteral("O Manager eDoc está em stand-by"));
    EXPECT_FALSE(envia());
    EXPECT_TRUE(janela.exceptionStandBy);
    // The memo line joins the exception's class and its message, so this search finds the error of
    // the first send only.
    const QTextBlock erro = linha(QStringLiteral("EspdManNFCeStandByException O Manager eDoc está em stand-by"));
    ASSERT_TRUE(erro.isValid()) << fita.toPlainText().toStdString();
    EXPECT_TRUE(vermelhaNegrito(erro));
    // The server took nothing: the receipt may be sent again.
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("D"));

    // The next failure of another kind clears the flag.
    servidor.excecao(QStringLiteral("nfce/envia"), QStringLiteral("EspdManNFCeException"), QStringLiteral("Falhou"));
    // This second send gets as far as the post only because the first refusal left the receipt in
    // D.
    EXPECT_FALSE(envia());
    EXPECT_FALSE(janela.exceptionStandBy);
}

TEST_F(EnvioNFCe, AContingencyAcceptanceCountsAsIssued)
{
    // The server registers the receipt offline; it goes back to typing for the later re-send.
    EXPECT_TRUE(envia({9, QStringLiteral("OFFLINE"), QStringLiteral("Sem internet")})) << fita.toPlainText().toStdString();
    // Issued and D at once: the return value says the sale may go on, while the situation keeps
    // the receipt open for the later transmission.
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("D"));
    // The inserted row had form 1, so the 9 shows that the send stored the form it was given.
    EXPECT_EQ(coluna("TIPO_EMISSAO_NFCE").toInt(), 9);
    const QTextBlock aceito = linha(QStringLiteral("NFCe emitida em Contingência OFFLINE"));
    ASSERT_TRUE(aceito.isValid()) << fita.toPlainText().toStdString();
    EXPECT_EQ(aceito.begin().fragment().charFormat().foreground().color(), QColor(0, 128, 0));

    // A transmitted receipt keeps the form it went out in.
    db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET ID_TRANSMITIDO = 1"));
    // Form 5 is asked for, but the receipt is marked as transmitted, so the column checked below
    // must still hold 9. The result of the send does not matter here.
    envia({5, QStringLiteral("FS-DA"), QStringLiteral("Sem internet")});
    EXPECT_EQ(coluna("TIPO_EMISSAO_NFCE").toInt(), 9);
}

// The same receipt sent as TeNFE uses the nfe/ paths, a consultation without the cstat column and
// the NFe wording in the log, and its PDF is opened on the desktop instead of printed.
TEST_F(EnvioNFCe, TheNFeOfAReceiptClearsTheWindowsLogAndShowsItsPdf)
{
    DesktopDeTeste desktop;
    // Writes to the window's own RichProgresso, not to fita, so the later check shows that this
    // second log is cleared by the send.
    janela.exibirLog(QStringLiteral("linha de antes"));
    autorizaAoReceber();
    servidor.defineResposta(QStringLiteral("nfe/imprime"), servidor.defineArquivo(QStringLiteral("/pdf/nfe.pdf"), "%PDF-1.7 nfe"));

    ASSERT_TRUE(envia(formaNormal(), TeNFE)) << fita.toPlainText().toStdString();
    EXPECT_FALSE(janela.RichProgresso->toPlainText().contains(QStringLiteral("linha de antes")));
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(coluna("NUMERO_PROTOCOLO").toString(), QStringLiteral("150260000012345"));
    ASSERT_EQ(servidor.pedidos(QStringLiteral("nfe/envia")).size(), 1u);
    const auto consultas = servidor.pedidos(QStringLiteral("nfe/consulta"));
    ASSERT_EQ(consultas.size(), 1u);
    // The NF-e consultation must not ask for the status column. The reader counts columns by
    // position, so asking for it would shift everything after the key.
    EXPECT_FALSE(consultas[0].valor(QStringLiteral("Campos")).contains(QStringLiteral("cstat")));
    EXPECT_EQ(consultas[0].valor(QStringLiteral("Visao")), QStringLiteral("TspdNFe"));
    EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("Autorizado o uso da NFe")));
    EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("Término do Envio da NFe a SEFAZ")));
    const auto impressao = servidor.pedidos(QStringLiteral("nfe/imprime"));
    ASSERT_EQ(impressao.size(), 1u);
    EXPECT_EQ(impressao[0].valor(QStringLiteral("ModoImpressao")), QStringLiteral("PDF"));
    EXPECT_TRUE(desktop.Espera(QStringLiteral("abrir")).contains(kChave + QStringLiteral(".pdf")));
}

TEST_F(EnvioNFCe, EachPrintFormAsksTheServerItsOwnWay)
{
    const struct
    {
        const char* forma;
        const char* impressora;
        const char* tipo;
        const char* caminho; // empty: no request
        // The order matters because the lists are compared as they stand. The names are matched
        // exactly too, so ChaveNota and chave are different fields.
        QStringList campos;  // name=value of the request, in order
    } casos[] = {
        {"E", "EPSON-CX1", "R", "nfce/imprime",
         {"ChaveNota=" + kChave, "Url=0", "ModoImpressao=impressora", "Impressora=EPSON-CX1", "quantidade=1",
          "TextoLivre=SEGUNDA VIA"}},
        {"E", "", "R", "nfce/imprime",
         {"ChaveNota=" + kChave, "Url=0", "ModoImpressao=impressora", "quantidade=1", "TextoLivre=SEGUNDA VIA"}},
        {"E", "EPSON-CX1", "I", "", {}},
        {"P", "EPSON-CX1", "R", "printmanager",
         {"chave=" + kChave, "Visao=TspdNFCe", "sincronizadopm=0", "cnpj=12345678000195", "grupo=PDV"}},
        {"P", "EPSON-CX1", "I", "", {}},
    };
    // Both answers hold some text, so an empty result below can only mean that nothing was asked.
    servidor.defineResposta(QStringLiteral("nfce/imprime"), QStringLiteral("Impresso"));
    servidor.defineResposta(QStringLiteral("printmanager"), QStringLiteral("Enviado ao gerenciador"));
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.forma) + c.impressora + c.tipo);
        db.exec(QStringLiteral("UPDATE TARVO_PDV.PDV SET FORMA_IMPRESSAO = :F, NFCE_IMPRESSORA = :I WHERE SEQUENCIAL_PDV = 10"),
                {{QStringLiteral("F"), QString::fromLatin1(c.forma)}, {QStringLiteral("I"), QString::fromLatin1(c.impressora)}});
        // Loads the form and printer just written; without it each case would run with the
        // settings of the one before.
        janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
        const size_t antes = servidor.pedidos().size();
        const QString resposta =
            janela.ImprimirNFe_NFCeManagerEdoc(QStringLiteral("100"), kChave, teNFCE, QString::fromLatin1(c.tipo));
        const auto pedidos = servidor.pedidos();
        if (QByteArray(c.caminho).isEmpty()) {
            EXPECT_EQ(pedidos.size(), antes);
            EXPECT_TRUE(resposta.isEmpty());
            continue;
        }
        // Exactly one more request: a reprint must not trigger a second call, such as a
        // consultation or a download.
        ASSERT_EQ(pedidos.size(), antes + 1);
        EXPECT_EQ(pedidos.back().caminho, QString::fromLatin1(c.caminho));
        QStringList campos;
        for (const auto& [nome, valor] : pedidos.back().campos)
            campos << nome + QLatin1Char('=') + valor;
        EXPECT_EQ(campos, c.campos);
        EXPECT_FALSE(resposta.isEmpty());
    }
    // A blank key asks nothing.
    const size_t antes = servidor.pedidos().size();
    // The key here is two blanks and not an empty text, so the check has to trim before it
    // decides.
    EXPECT_TRUE(janela.ImprimirNFe_NFCeManagerEdoc(QStringLiteral("100"), QStringLiteral("  "), teNFCE, QStringLiteral("R")).isEmpty());
    EXPECT_EQ(servidor.pedidos().size(), antes);
}

// An address sent back by the server is followed only if it stays on that server, and the download
// is kept only if its contents are a PDF. Either refusal is a red line in the log and does not
// undo the authorisation.
TEST_F(EnvioNFCe, PdfAddressesOffTheServerAndRepliesThatAreNoPdfAreRefused)
{
    db.exec(QStringLiteral("UPDATE TARVO_PDV.PDV SET FORMA_IMPRESSAO = 'L' WHERE SEQUENCIAL_PDV = 10"));
    janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
    const struct
    {
        const char* nome;
        // The first address differs only in the host and keeps the right port, so the host alone
        // must cause the refusal. The second is on the right server and ends in .pdf, so only the
        // contents can give it away.
        QString endereco;
        const char* motivo;
    } casos[] = {
        {"another host", QStringLiteral("http://127.0.0.2:%1/pdf/cupom.pdf").arg(servidor.port()), "fora do servidor"},
        {"not a PDF", servidor.defineArquivo(QStringLiteral("/pdf/falso.pdf"), "<html>erro</html>"),
         "não devolveu o arquivo esperado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SITUACAO = 'D'"));
        fita.clear();
        autorizaAoReceber();
        servidor.defineResposta(QStringLiteral("nfce/imprime"), c.endereco);
        // Authorised all the same: the failed print is a red line.
        EXPECT_TRUE(envia()) << fita.toPlainText().toStdString();
        EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("A"));
        const QTextBlock recusa = linha(QString::fromUtf8(c.motivo));
        ASSERT_TRUE(recusa.isValid()) << fita.toPlainText().toStdString();
        EXPECT_TRUE(vermelhaNegrito(recusa));
        // A refused download must leave nothing under the name a good one would have, or a later
        // print could pick it up.
        EXPECT_FALSE(QFile::exists(janela.pastaTemporariaEDoc() + kChave + QStringLiteral(".pdf")));
    }
}

// Feeds lines straight to the reader, with no server involved. State and phrase together give the
// situation, and for some phrases the phrase wins.
TEST_F(EnvioNFCe, TheConsultationIsReadByItsColumnsAndPhrases)
{
    // The sample lines below are built with this separator, so the manager must split on the same
    // one.
    janela.Manager->delimitador = QStringLiteral("|");
    // protocol|key|status|description|state|e-mail sent|addresses|cancelled|authorised|number|series|cancel protocol|XML
    auto resposta = [](const QString& estado, const QString& motivo) {
        // Thirteen columns, with the unused ones left empty so that the positions hold: 432 falls
        // in the tenth and the XML in the last. The line break at the end must not become part of
        // the XML.
        return QStringLiteral("1502|") + kChave + QStringLiteral("|100|") + motivo + QLatin1Char('|') + estado +
               QStringLiteral("|Não||||432|1||<![CDATA[<nfeProc/>]]>\r\n");
    };
    // The state is compared without regard to case, and an unknown one such as REGISTRADA is
    // passed through as it came. Duplicity, a posted lot, a time-out or a receipt not found give P
    // over the state. The word null gives P with REJEITADA but not with AUTORIZADA.
    const struct
    {
        const char* estado;
        const char* motivo;
        const char* situacao;
    } casos[] = {
        {"autorizada", "Autorizado o uso da NF-e", "A"},
        {"CANCELADA", "Cancelamento homologado", "C"},
        {"DENEGADA", "Uso Denegado", "G"},
        {"REJEITADA", "Rejeição: CNPJ inválido", "D"},
        {"INUTILIZADA", "Inutilizada", "D"},
        {"REGISTRADA", "Registrada", "REGISTRADA"},
        {"AUTORIZADA", "Rejeicao: Duplicidade de NF-e", "P"},
        {"REJEITADA", "Nao consta na base de dados da SEFAZ", "P"},
        {"REJEITADA", "Lote enviado", "P"},
        {"", "operation timed out", "P"},
        {"REJEITADA", "null", "P"},
        {"AUTORIZADA", "NULL", "A"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.estado) + " / " + c.motivo);
        // The last argument is the key the caller expects; the reader compares it with the key in
        // the line, which is what the refusals further down rely on.
        const TRetornoManager r = janela.lerRetornoConsultaNFCe(
            resposta(QString::fromUtf8(c.estado), QString::fromUtf8(c.motivo)), 100, teNFCE, kChave);
        EXPECT_EQ(r.situacao, QString::fromLatin1(c.situacao));
        EXPECT_EQ(r.protocolo, QStringLiteral("1502"));
        EXPECT_EQ(r.codigoRetorno, QStringLiteral("100"));
        EXPECT_EQ(r.numero_documento, QStringLiteral("432"));
        EXPECT_EQ(r.digitoChaveAcesso, QStringLiteral("5"));
        // The reader leaves the CDATA wrapper in place; taking it off is the work of
        // limparXMLRetorno.
        EXPECT_EQ(r.xmlDestinatario, QStringLiteral("<![CDATA[<nfeProc/>]]>"));
        // The id is not in the line at all; it is the value passed in by the caller.
        EXPECT_EQ(r.id_documento, 100);
    }
    // The NF-e's consultation has no status column: its state still lands in the situation.
    const TRetornoManager nfe = janela.lerRetornoConsultaNFCe(
        QStringLiteral("1502|") + kChave + QStringLiteral("|Autorizado o uso da NF-e|AUTORIZADA|Não||||432|1||<x/>"), 100,
        TeNFE, kChave);
    // With twelve columns the state is fourth instead of fifth. Read with the receipt's positions,
    // the situation would come from the e-mail column.
    EXPECT_EQ(nfe.situacao, QStringLiteral("A"));
    EXPECT_EQ(nfe.descricaoRetorno, QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_EQ(nfe.xmlDestinatario, QStringLiteral("<x/>"));

    // A reply about another receipt, or no consultation line at all, is refused naming the server.
    for (const QString& estranha : {resposta(QStringLiteral("AUTORIZADA"), QStringLiteral("ok")).replace(kChave, chaveTipo('9')),
                                    QStringLiteral("EXCEPTION|EspdManNFCeException|falhou||||||||||"), QString()}) {
        SCOPED_TRACE(estranha.toStdString());
        try {
            janela.lerRetornoConsultaNFCe(estranha, 100, teNFCE, kChave);
            // Reached only if the reader accepts the line, so the test fails when no exception
            // comes.
            ADD_FAILURE() << "read";
        } catch (const std::exception& e) {
            EXPECT_TRUE(MensagemErro(e).contains(janela.Manager->ServerURL)) << MensagemErro(e).toStdString();
        }
    }
}

// The CDATA wrapper goes, and so does the line delimiter mark, backslashes included, when it
// stands just before the closing brackets. A text without a wrapper comes back unchanged.
TEST_F(EnvioNFCe, ReturnedXmlLosesItsWrapper)
{
    const struct
    {
        const char* entrada;
        const char* saida;
    } casos[] = {
        {"<![CDATA[<nfeProc>a</nfeProc>\\\\linedelimiter]]>", "<nfeProc>a</nfeProc>"},
        {"<![CDATA[<nfeProc>a</nfeProc>]]>", "<nfeProc>a</nfeProc>"},
        {"<nfeProc>a</nfeProc>", "<nfeProc>a</nfeProc>"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TF_eDoc::limparXMLRetorno(QString::fromLatin1(c.entrada)), QString::fromLatin1(c.saida)) << c.entrada;
}

// Breaks the post or the consultation in eight ways. In each case the outcome at the server is
// unknown, so the receipt must stay in P with no protocol: going back to D would allow a second
// send of a receipt that may already have been taken.
TEST_F(EnvioNFCe, DeadSlowAndGarbageServersLeaveTheReceiptInProcessing)
{
    // The value is in seconds. It must be set before the manager is created and is removed right
    // after, so that managers created by other tests keep their normal time-out.
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    janela.Manager = std::make_unique<TManagerEDoc>(); // reads the time-out when created
    qunsetenv("TARVO_HTTP_TIMEOUT");
    // The manager has just been replaced, so the new one needs the server's parameters before it
    // can be used.
    janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
    FakeHttpServer::Reply demorada;
    // Well past the time-out of 0.6 seconds, so the client gives up while the server is still
    // holding its answer.
    demorada.delayMs = 2000;
    FakeHttpServer::Reply lixo;
    // Raw bytes that are not even HTTP, unlike the next reply, which is a valid HTTP answer with
    // an unrelated page as its body.
    lixo.raw = "\x01\x02 nada que se leia\r\n";
    FakeHttpServer::Reply corpoLixo;
    corpoLixo.body = "<html>Bad gateway</html>";
    FakeHttpServer::Reply desliga;
    desliga.hangUp = true;
    // The trailing underscore keeps this path from hiding the fixture's envia(), which the loop
    // below calls.
    const QString envia_ = QStringLiteral("nfce/envia");
    const QString consulta = QStringLiteral("nfce/consulta");
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
        // Marks the cases that leave a late answer pending in the fake server, which the loop must
        // wait out.
        bool demora = false;
    } casos[] = {
        {"the post finds no server",
         [&] {
             // The port is changed from inside the text generator and not before the send, so
             // whatever the send asks of the server earlier still works and only the post meets a
             // closed port.
             antesDoEnvio = [&] {
                 db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET EDOC_PORTA = :P"),
                         {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
                 janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
             };
         }},
        {"the consultation's server hangs up", [&] { servidor.falhaEm(consulta, desliga); }},
        {"the post times out", [&] { servidor.falhaEm(envia_, demorada); }, true},
        {"the consultation times out", [&] { servidor.falhaEm(consulta, demorada); }, true},
        {"the post is answered with garbage", [&] { servidor.falhaEm(envia_, lixo); }},
        {"the post is answered with a page", [&] { servidor.falhaEm(envia_, corpoLixo); }},
        {"the consultation is answered with garbage", [&] { servidor.falhaEm(consulta, lixo); }},
        {"the consultation is answered with a page", [&] { servidor.falhaEm(consulta, corpoLixo); }},
    };
    // Numbers the keys: the first case ends in 000000001 and the second in 000000002. Nine digits
    // after the first 35 keep the length at 44.
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A key of its own each time: nothing the server kept of an earlier case answers for it.
        const QString chave = chaveTipo('1').left(35) + QString::number(++n).rightJustified(9, QLatin1Char('0'));
        // The log is emptied as well, so the password check at the end reads what this case wrote.
        db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SITUACAO = 'D', LOG_OPERACAO_VENDA = NULL, CHAVE_ACESSO = :K"),
                {{QStringLiteral("K"), chave}});
        // Undoes the closed port that the first case leaves in the parameters; the reload that
        // follows brings it into the window.
        db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 1"),
                {{QStringLiteral("P"), servidor.port()}});
        janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
        // Must come before prepara(), since the first case installs its hook there and the later
        // ones must run without it.
        antesDoEnvio = nullptr;
        fita.clear();
        // A full authorisation is armed first and the fault laid over it, so the fault alone keeps
        // the receipt from being authorised.
        autorizaAoReceber(chave);
        c.prepara();
        EXPECT_FALSE(envia());
        EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("P")) << fita.toPlainText().toStdString();
        EXPECT_TRUE(coluna("NUMERO_PROTOCOLO").isNull());
        QTextBlock erro;
        // There is no early exit, so the last line naming the server is kept, where linha() would
        // return the first.
        for (QTextBlock b = fita.document()->begin(); b.isValid(); b = b.next())
            if (b.text().contains(QStringLiteral("127.0.0.1")))
                erro = b;
        ASSERT_TRUE(erro.isValid()) << fita.toPlainText().toStdString();
        EXPECT_TRUE(vermelhaNegrito(erro));
        EXPECT_FALSE(fita.toPlainText().contains(kSenhaPDV));
        EXPECT_FALSE(coluna("LOG_OPERACAO_VENDA").toString().contains(kSenhaPDV));
        // None of these failures is the stand-by exception, so a caller watching the flag must not
        // take a dead or slow server for one in stand-by.
        EXPECT_FALSE(janela.exceptionStandBy);
        // After the client gives up at 600 ms, about 1400 of the 2000 ms remain, and 1600 covers
        // them. Without the wait the next case would queue behind the late answer and could time
        // out for the wrong reason.
        if (c.demora)
            QThread::msleep(1600); // the fake answers one request at a time: let the late one go
    }
}

} // namespace
