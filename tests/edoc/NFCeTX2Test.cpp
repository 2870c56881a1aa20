// The TX2 text of point-of-sale receipts, built on the point of sale's connection as the front
// end asks for it: whole texts against golden files (NFC-e of an anonymous consumer, the same
// receipt as NF-e of layout 3.10, homologation with a named consumer), the intermediary and the
// payment codes around the technical note's date, the card brands, and the environment asked of
// a dead, slow or garbage server.
#include "CupomTeste.h"
#include "Golden.h"
#include "MensagemErro.h"
#include "edoc/TextoTX2.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <QTextEdit>

namespace {

// Seeds one complete receipt, number 500, with three items and two payments, and compares the TX2
// lines built from it. The tests share the fixture's database, window and memo: each one alters
// some rows, runs the set-up again where it needs to, and asks for the text afresh. Two tests and
// the first part of a third compare whole texts with golden files, while the others pick out
// single lines. The failure cases also check that a stopped build leaves the caller's list as it
// was.
const QString kChave = QStringLiteral("50261212345678000195650010000004321000004325");

class NFCeTX2 : public CupomTeste
{
protected:
    NFCeTX2()
    {
        db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET REGIME_TRIBUTARIO = 3 WHERE CODIGO_EMPRESA = 1"));
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES "
                               "(1, 'CAMPO GRANDE', 'MS', 5002704)"));
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES "
                               "(2, 'SAO GABRIEL DO OESTE', 'MS', 5007695)"));
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('79002-000', 1)"));
        // Used only by the homologation test, whose client lives at this postal code; the
        // company's own city is the other one.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('79490-000', 2)"));
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (1, '65')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO) VALUES "
                               "(5102, 'Venda de mercadoria adquirida de terceiros')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO) VALUES "
                               "(5405, 'Venda de mercadoria com substituição tributária')"));
        // Each string is a whole VALUES list put into the statement as text, so its quotes must
        // already be valid SQL.
        for (const char* linha : {"1, '0201.30.00'", "2, '2202.10.00'", "3, '4402.90.00'"})
            db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM) "
                                   "VALUES (%1)").arg(QLatin1String(linha)));
        // Decoded as UTF-8 rather than Latin-1, because "Carvão" has an accent that would
        // otherwise be stored as two wrong characters.
        for (const char* linha : {"1, 'P001', 'Picanha bovina kg', 1", "2, '2002', 'Refrigerante 2L', 2",
                                  "3, '3003', 'Carvão vegetal 5kg', 3"})
            db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
                                   "ID_CLASSIFICACAO_FISCAL) VALUES (%1)").arg(QString::fromUtf8(linha)));
        // The key has to agree with the columns beside it. After the issuer's CNPJ, kChave reads
        // 65 (model), 001 (series), 000000432 (number), 1 (emission type), 00000432 (the code in
        // SENHA_CHAVE_ACESSO) and a check digit. No client is linked, and TXT2 is left unset,
        // which the last test relies on.
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, SEQUENCIAL_PDV, SITUACAO, "
                               "CHAVE_ACESSO, NUMERO_CUPOM, SERIE, SERIE_NFE, NUMERO_DOCUMENTO, ID_MODELO_DOCUMENTO_EFD, "
                               "CODIGO_MODELO_DOCUMENTO, TIPO_NOTA, TIPO_EMISSAO_NFCE, SENHA_CHAVE_ACESSO, DATA_EMISSAO, "
                               "CPF, OBSERVACOES, VALOR_TROCO, EMAIL) VALUES (500, 1, 10, 'P', :K, 432, '1', '3', 77, 1, "
                               "'65', 'NFCE', 1, '00000432', TO_DATE('15/12/2026 10:32:05', 'DD/MM/YYYY HH24:MI:SS'), "
                               "'00000000000', 'Volte sempre', 5, NULL)"),
                {{QStringLiteral("K"), kChave}});
        // Picanha under the normal regime, a soft drink with its ICMS already withheld, charcoal
        // under the simplified regime's code; a discount on the first item.
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PDV.CUPOM_ITEM (ID_CUPOM_ITEM, ID_CUPOM, SEQUENCIAL_INS,
  SEQUENCIAL_PRODUTO, CODIGO_BARRA, CODIGO_NATUREZA_OPERACAO, UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_BRUTO,
  VALOR_DESCONTO, ORIGEM, ICMS_CST, ICMS_MODALIDADE, ICMS_BASE_CALCULO, ICMS_ALIQUOTA, ICMS_VALOR, PIS_CST,
  PIS_BASE_CALCULO, PIS_ALIQUOTA, PIS_VALOR, COFINS_CST, COFINS_BASE_CALCULO, COFINS_ALIQUOTA, COFINS_VALOR,
  VALOR_APROXIMADO_TRIBUTOS, VALOR_TOTAL_TRIBUTOS)
VALUES (5001, 500, 1, 1, '7891234567895', 5102, 'KG', 0.85, 39.9, 33.92, 1.92, 0, '000', 3, 32, 17, 5.44,
  '01', 32, 1.65, 0.53, '01', 32, 7.6, 2.43, 9.1, 8))"));
        // The ICMS base, rate and value are left null here, unlike in the first item, so the
        // builder also meets an item without them.
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PDV.CUPOM_ITEM (ID_CUPOM_ITEM, ID_CUPOM, SEQUENCIAL_INS,
  SEQUENCIAL_PRODUTO, CODIGO_BARRA, CODIGO_CEST, CODIGO_NATUREZA_OPERACAO, UNIDADE, QUANTIDADE, VALOR_UNITARIO,
  VALOR_BRUTO, ORIGEM, ICMS_CST, PIS_CST, COFINS_CST, VALOR_APROXIMADO_TRIBUTOS, VALOR_TOTAL_TRIBUTOS)
VALUES (5002, 500, 2, 2, '7894900011517', '03.007.00', 5405, 'UN', 2, 8.04, 16.08, 0, '060', '04', '04', 0, 3.1))"));
        // This item has neither bar code nor CEST. With it the receipt comes to 32.00 (33.92 less
        // the 1.92 discount) + 16.08 + 22.00 = 70.08, which the two payments below must add up to.
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PDV.CUPOM_ITEM (ID_CUPOM_ITEM, ID_CUPOM, SEQUENCIAL_INS,
  SEQUENCIAL_PRODUTO, CODIGO_NATUREZA_OPERACAO, UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_BRUTO, ORIGEM,
  ICMS_CST, PIS_CST, COFINS_CST, VALOR_APROXIMADO_TRIBUTOS)
VALUES (5003, 500, 3, 3, 5102, 'UN', 1, 22, 22, 9, '102', '07', '07', 0))"));
        // The CNPJ is stored with its punctuation; the intermediary test expects it in the text as
        // bare digits, 01425787000104.
        db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES "
                               "(900, 'Rede Cartões', '01.425.787/0001-04')"));
        // With no description on the operator, the card brand has to come from the administrator's
        // name in TEF_OPERACAO. The brand test fills this column to show which of the two is tried
        // first.
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.OPERADORA_CARTAO (ID_OPERADORA_CARTAO, DESCRICAO, REDE, "
                               "ID_ENTIDADE) VALUES (1, NULL, 'REDE', 900)"));
        // The third form, code 17, is used by no payment of the seeded receipt; the payment code
        // test switches to it.
        for (const char* linha : {"1, 'Dinheiro', '01'", "2, 'Cartão de Crédito', '03'", "3, 'PIX', '17'"})
            db.exec(QStringLiteral("INSERT INTO TARVO_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, "
                                   "CODIGO_FORMA_PGTO_SEFAZ) VALUES (%1)").arg(QString::fromUtf8(linha)));
        // Cash typed first, the card by the terminal: the card still goes first.
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, "
                               "ID_FORMA_PAGAMENTO, ORIGEM, VALOR) VALUES (1, 500, 1, 'M', 15)"));
        // 55.08 on the card and 15 in cash make the 70.08 of the items. The change of 5 is held
        // apart, in the receipt's VALOR_TROCO.
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, "
                               "ID_FORMA_PAGAMENTO, ORIGEM, VALOR, ID_OPERADORA_CARTAO) VALUES (2, 500, 2, 'T', 55.08, 1)"));
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.TEF_OPERACAO (ID_TEF_OPERACAO, ID_CUPOM_RECEBIMENTO, TIPO, REDE, "
                               "NOME_ADMINISTRADORA, PROTOCOLO_AUTORIZACAO) VALUES (1, 2, 'CRT', 'REDE', "
                               "'Mastercard Crédito', '004512')"));
        // All three versions start out in force, so a test that needs an earlier situation moves a
        // version's date into the future.
        notaTecnica("1", -30);
        notaTecnica("1.1", -30);
        notaTecnica("1.2", -30);
        janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
        // With the environment already named here the text needs no answer from the server. The
        // last test blanks this caption to make the builder ask.
        janela.lblAmbiente->SetCaption(QStringLiteral("Produção"));
    }

    // Technical note 2020.006 in that version in force from that many days from today.
    void notaTecnica(const char* versao, int dias)
    {
        // Removing the version's row first lets a test call this again to move a date, instead of
        // leaving two dates for the same version.
        db.exec(QStringLiteral("DELETE FROM TARVO_PDV.VIGENCIA_NOTA_TECNICA WHERE VERSAO = %1").arg(QLatin1String(versao)));
        // TRUNC makes the version start at midnight of its day, so the result does not depend on
        // the hour of the run. A negative count simply gives "+ -30", which is valid SQL.
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.VIGENCIA_NOTA_TECNICA (CODIGO_TECNICO, MODELO_DOCUMENTO, VERSAO, "
                               "DATA_VIGENCIA) VALUES ('2020.006', '65', %1, TRUNC(SYSDATE) + %2)")
                    .arg(QLatin1String(versao))
                    .arg(dias));
    }

    // Every call starts from a new TNFCe, so nothing of an earlier text can leak into the next one
    // when a test builds several. Errors of the builder pass straight through to the test.
    QStringList texto(TTipoEnvioNFCe tipo = teNFCE)
    {
        TNFCe nfce;
        nfce.id_NFCe = 500;
        nfce.TipoEnvio = tipo;
        janela.gerarTX2NFCe(nfce, &fita);
        return nfce.NFCe;
    }

    // Adds a newline after the last line too, as the golden files are compared byte for byte. A
    // plain std::string lets the test framework print a line-by-line difference.
    static std::string linhas(const QStringList& texto) { return (texto.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString(); }

    QTextEdit fita;
};

// Runs on the fixture exactly as seeded, so a change to any seeded value that reaches the text
// also means a change to this golden file.
TEST_F(NFCeTX2, AnAnonymousReceiptWithCardAndCashChange)
{
    EXPECT_EQ(linhas(texto()), GOLDEN("nfce_anonimo.tx2").toStdString());
}

TEST_F(NFCeTX2, TheSameReceiptAsNFeOfLayout310)
{
    db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET VERSAO_XML = '3.10'"));
    // The new key follows the NF-e columns instead of the NFC-e ones: model 55, series 003 from
    // SERIE_NFE and number 000000077 from NUMERO_DOCUMENTO, where kChave has 65, 001 and 432.
    db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET TIPO_NOTA = 'NFE', CODIGO_MODELO_DOCUMENTO = '55', CHAVE_ACESSO = "
                           "'50261212345678000195550030000000771000000776'"));
    // The fixture's constructor has already run the set-up, so it is run again now that VERSAO_XML
    // has changed.
    janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
    EXPECT_EQ(linhas(texto(TeNFE)), GOLDEN("nfe_cupom_310.tx2").toStdString());
}

TEST_F(NFCeTX2, HomologationWithANamedConsumer)
{
    db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFCE = 2"));
    // The row mixes the forms a registration may hold: punctuated CPF, postal code and phone, and
    // no house number. The receipt repeats the CPF as bare digits and has blanks around its
    // e-mail. The golden file fixes what becomes of each.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, CPF_CNPJ, UF, ENDERECO, NUMERO, "
                           "BAIRRO, CEP, FONE, TIPO_PESSOA) VALUES (70, 'João da Silva', '123.456.789-09', 'MS', "
                           "'Rua Goiás', NULL, 'Vila Nova', '79490-000', '(67) 99876-5432', 'F')"));
    db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET CPF = '12345678909', CODIGO_CLIENTE = 70, "
                           "EMAIL = ' joao@exemplo.com.br '"));
    // The environment is stated in two places, the PARAMETROS row and this caption, and the test
    // keeps them in agreement.
    janela.lblAmbiente->SetCaption(QStringLiteral("Homologação"));
    EXPECT_EQ(linhas(texto()), GOLDEN("nfce_homologacao.tx2").toStdString());
    // As an NF-e the consumer's name reads the NF-e's own text.
    db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET TIPO_NOTA = 'NFE'"));
    // Only the note type and the send type differ from the text above; the receipt's model column
    // still says 65.
    const QStringList nfe = texto(TeNFE);
    EXPECT_TRUE(nfe.contains(QStringLiteral("XNOME_E04=NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")));
    // Whole lines are compared, so the blank after the equals sign is part of what is expected.
    EXPECT_TRUE(nfe.contains(QStringLiteral("Assunto= Você recebeu uma NF-e!")));
    EXPECT_TRUE(nfe.contains(QStringLiteral("Texto=Segue em anexo o XML e o PDF da NF-e")));
}

// The three situations build on each other: version 1 is moved into the future first and stays
// there when version 1.1 follows. Changing the order of the steps would change what each one
// checks.
TEST_F(NFCeTX2, TheIntermediaryFollowsTheTechnicalNote)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_PDV.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
                           "UTILIZA_INTERMEDIADOR, CNPJ_INTERMEDIADOR, IDENTIFICACAO_PERFIL) VALUES "
                           "(8, 'Aplicativo', 1, '33444555000166', 'loja-centro')"));
    db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SEQUENCIAL_CATEGORIA_PEDIDO = 8"));
    // Gives the values of every line with that field name, in text order, and an empty list when
    // there is none. The equals sign is part of the prefix, so a longer name starting the same way
    // does not match: "CNPJ_YA05=33444555000166" gives "33444555000166".
    const auto campo = [](const QStringList& t, const QString& nome) {
        QStringList v;
        for (const QString& l : t)
            if (l.startsWith(nome + QLatin1Char('=')))
                v << l.mid(nome.size() + 1);
        return v;
    };

    // In force: the header says so, both payments name the intermediary, and its part follows.
    QStringList t = texto();
    EXPECT_EQ(campo(t, QStringLiteral("indIntermed_b25c")), QStringList{QStringLiteral("1")});
    // One entry per payment: the cash names the intermediary as well, not just the card.
    EXPECT_EQ(campo(t, QStringLiteral("CNPJ_YA05")), (QStringList{QStringLiteral("33444555000166"), QStringLiteral("33444555000166")}));
    const qsizetype yb = t.indexOf(QStringLiteral("INCLUIRPARTE=YB"));
    // A missing line gives -1, and the test must stop there, since the four lines taken next would
    // come from the wrong place.
    ASSERT_GT(yb, 0);
    EXPECT_EQ(t.mid(yb, 4), (QStringList{QStringLiteral("INCLUIRPARTE=YB"), QStringLiteral("CNPJ_YB02=33444555000166"),
                                         QStringLiteral("idCadIntTran_YB03=loja-centro"),
                                         QStringLiteral("SALVARPARTE=YB")}));

    // The header's version in force, the note's own date not yet: the line is taken out again,
    // the card names its operator and there is no intermediary part.
    notaTecnica("1", 10);
    t = texto();
    EXPECT_TRUE(campo(t, QStringLiteral("indIntermed_b25c")).isEmpty());
    // A single entry, because only the card payment has an operator; the cash has no CNPJ to give.
    EXPECT_EQ(campo(t, QStringLiteral("CNPJ_YA05")), QStringList{QStringLiteral("01425787000104")});
    EXPECT_FALSE(t.contains(QStringLiteral("INCLUIRPARTE=YB")));

    // Before both dates no line is ever written and the payments name nobody.
    notaTecnica("1.1", 10);
    t = texto();
    EXPECT_TRUE(campo(t, QStringLiteral("indIntermed_b25c")).isEmpty());
    EXPECT_TRUE(campo(t, QStringLiteral("CNPJ_YA05")).isEmpty());
}

TEST_F(NFCeTX2, PaymentCode17WaitsForTheTechnicalNote)
{
    db.exec(QStringLiteral("DELETE FROM TARVO_PDV.TEF_OPERACAO"));
    db.exec(QStringLiteral("DELETE FROM TARVO_PDV.CUPOM_RECEBIMENTO WHERE ID_CUPOM_RECEBIMENTO = 2"));
    // Needs no WHERE: with payment 2 deleted above, the cash payment is the only row left, and it
    // becomes a payment of 50 with code 17.
    db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM_RECEBIMENTO SET ID_FORMA_PAGAMENTO = 3, VALOR = 50"));
    notaTecnica("1", 10);
    // Computed by the database with the same expression notaTecnica uses, so the date in the
    // message is compared with the one stored.
    const QString data = db.value(QStringLiteral("SELECT TO_CHAR(TRUNC(SYSDATE) + 10, 'DD/MM/YYYY') FROM DUAL")).toString();
    // Emptied so that the warning found below can only come from this build.
    janela.RichProgresso->clear();
    TNFCe nfce;
    nfce.id_NFCe = 500;
    nfce.NFCe = QStringList{QStringLiteral("anterior")};
    // The reason is written to the progress memo and the exception only stops the work, which is
    // why the text is looked for there and not in the exception.
    EXPECT_THROW(janela.gerarTX2NFCe(nfce, &fita), platform::Abort);
    // The list handed in still holds its old line, so a refused build does not leave half a text
    // behind.
    EXPECT_EQ(nfce.NFCe, QStringList{QStringLiteral("anterior")});
    EXPECT_TRUE(janela.RichProgresso->toPlainText().contains(
        QStringLiteral("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia ") +
        data + QStringLiteral(" para o ambiente de Produção.")))
        << janela.RichProgresso->toPlainText().toStdString();

    notaTecnica("1", -1);
    const QStringList t = texto();
    EXPECT_TRUE(t.contains(QStringLiteral("tPag_YA02=17")));
    EXPECT_TRUE(t.contains(QStringLiteral("vPag_YA03=50.00")));
}

TEST_F(NFCeTX2, CardBrandsAreTriedInOrder)
{
    // The order shows in two cases. "ELO DEBITO" on the operator beats "Visa" on the administrator
    // and gives 06, and "HIPERCARD" gives 07 although it also contains "Hiper", which alone gives
    // 17. Letter case does not matter, an empty description counts like a null one, and a name
    // that matches no brand gives 99.
    const struct
    {
        const char* operadora;
        const char* administradora;
        const char* bandeira;
    } casos[] = {
        {nullptr, "Mastercard Crédito", "02"}, {"ELO DEBITO", "Visa", "06"}, {nullptr, "HIPERCARD", "07"},
        {nullptr, "Hiper", "17"},               {nullptr, "Banricompras", "99"}, {nullptr, "American Express", "03"},
        {"", "visa electron", "01"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.administradora);
        // A null pointer is bound as SQL null and "" as an empty text, so both ways of having no
        // description are tried.
        db.exec(QStringLiteral("UPDATE TARVO_PDV.OPERADORA_CARTAO SET DESCRICAO = :O"),
                {{QStringLiteral("O"), c.operadora ? QVariant(QString::fromUtf8(c.operadora)) : QVariant()}});
        db.exec(QStringLiteral("UPDATE TARVO_PDV.TEF_OPERACAO SET NOME_ADMINISTRADORA = :A"),
                {{QStringLiteral("A"), QString::fromUtf8(c.administradora)}});
        EXPECT_TRUE(texto().contains(QStringLiteral("tBand_YA06=") + QLatin1String(c.bandeira)));
    }
    // A sale the terminal cancelled is no card payment of the receipt.
    db.exec(QStringLiteral("INSERT INTO TARVO_PDV.TEF_OPERACAO (ID_TEF_OPERACAO, ID_CUPOM_RECEBIMENTO, TIPO) "
                           "VALUES (2, 2, 'CNC')"));
    // The seeded receipt has two payment parts. The cancellation is tied to payment 2, so the
    // card's part drops out and the cash remains.
    EXPECT_EQ(texto().filter(QStringLiteral("INCLUIRPARTE=YA")).size(), 1);
}

TEST_F(NFCeTX2, AnUnknownEnvironmentIsAskedOfTheServerAndItsFailuresStopTheText)
{
    // A blank caption means the environment is not known yet.
    janela.lblAmbiente->SetCaption(QString());
    servidor.defineResposta(QStringLiteral("nfce/status"),
                            QStringLiteral("AMBIENTE=Homologação|\r\nMODOATUAL=Normal|\r\nNORMAL=107 |Serviço em "
                                           "Operação|\r\n[Estatística]"));
    EXPECT_TRUE(texto().contains(QStringLiteral("XPROD_I04=NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")));

    // The limit of 0.6 seconds must be in place before the manager is created and lies well under
    // the 2000 ms of the slow reply. It is unset straight afterwards so that later managers do not
    // pick it up.
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    janela.Manager = std::make_unique<TManagerEDoc>(); // reads the time-out when created
    qunsetenv("TARVO_HTTP_TIMEOUT");
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x16\x03\x01 garbage that is not HTTP\r\n\r\n";
    FakeHttpServer::Reply semAmbiente;
    // The exchange itself works here, but the body has no AMBIENTE marker, so this failure comes
    // from reading the reply and has a message of its own.
    semAmbiente.body = "<html>502 Bad Gateway</html>";
    FakeHttpServer::Reply demorada;
    demorada.delayMs = 2000;
    const struct
    {
        const char* nome;
        // Kept as a function so that the fault is set up inside the loop, just before its own
        // case, and not while the table is being built.
        std::function<void()> prepara;
        const char* falha;
    } casos[] = {
        {"closed port",
         [&] {
             db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET EDOC_PORTA = :P"),
                     {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
         },
         "Connection refused"},
        {"bytes that are not HTTP", [&] { servidor.falhaProxima(lixo); }, "Falha de comunicação"},
        {"a reply without the environment", [&] { servidor.falhaProxima(semAmbiente); }, "não informou o ambiente"},
        // Last: the one-connection fake is still waiting out this reply afterwards.
        {"reply past the time-out", [&] { servidor.falhaProxima(demorada); }, "timed out"},
    };
    const QString porta = QString::number(servidor.port());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The order matters: the right port is restored first, since the closed-port case leaves a
        // wrong one in the row, then the case prepares its fault, and only then does the set-up
        // read the row.
        db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET EDOC_PORTA = :P"), {{QStringLiteral("P"), porta}});
        c.prepara();
        janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
        TNFCe nfce;
        nfce.id_NFCe = 500;
        nfce.NFCe = QStringList{QStringLiteral("anterior")};
        const QString erro = MensagemErro([&] { janela.gerarTX2NFCe(nfce, &fita); });
        // The message has to name the server that was tried, yet must not carry the point of
        // sale's password, which is part of the credentials sent to it.
        EXPECT_TRUE(erro.contains(janela.Manager->ServerURL)) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.falha))) << erro.toStdString();
        EXPECT_FALSE(erro.contains(kSenhaPDV));
        EXPECT_EQ(nfce.NFCe, QStringList{QStringLiteral("anterior")});
        // Status and text are read as one value: "P" is the seeded status, and "-" shows that TXT2
        // is still null. A failed build therefore leaves the stored receipt unchanged in both.
        EXPECT_EQ(db.value(QStringLiteral("SELECT SITUACAO || NVL(TXT2, '-') FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = 500")),
                  QStringLiteral("P-"));
    }
}

} // namespace
