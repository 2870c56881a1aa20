// The shipping-list hand-offs: the carrier's e-mail of each list (groups of ten notes, its
// placeholders, its missing text and addresses) and the customers' expedition layout files of
// every kind against hand-written golden files, with their refusals and a failed queueing.
#include "PaginasEDoc.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/TF_eDoc.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/sys/Windows1252.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

constexpr int kRomaneio = 991;
constexpr int kCliente = 800;
constexpr int kLayout = 70;

struct Notificacao
{
    QString destinatario, assunto, mensagem, chave, remetente;
    int processo = 0;
};

class Expedicao : public ::testing::Test
{
public:
    Expedicao()
    {
        db.exec(u"INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, MAIL_FATURAMENTO_SAIDA) "
                "VALUES (1, 'Frigorífico Tarvo', 'faturamento@tarvo.example.com')"_s);
        db.exec(u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Rodo Sul', 1)"_s);
        db.exec(u"INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, "
                "ID_AUTO_TEXTO, ENVIAR_EMAIL_TRANSPORTADORA) VALUES (5, 'Rodo Sul Transportes', 500, 50, 1)"_s);
        db.exec(u"INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_TRANSPORTADORA, "
                "PLACA_VEICULO) VALUES (:R, 1, 5, 'ABC1D23')"_s,
                {{u"R"_s, kRomaneio}});
        db.exec(u"INSERT INTO TARVO.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) "
                "VALUES (7, 'Expedição', 'expedicao@tarvo.example.com')"_s);
        db.exec(u"INSERT INTO TARVO.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) VALUES "
                "(50, 3, 'Romaneio <Sequencial_Romaneio> - <PLACA_VEICULO>', "
                "'Prezados <razao_social_TRANSPORTADORA>, notas da <RAZAO_SOCIAL_EMPRESA>:' || CHR(13) || CHR(10) || "
                "'<Lista_Dados_Notas>')"_s);
        endereco(500, u"CO"_s, u"coleta@rodosul.example.com"_s);
        endereco(500, u"FA"_s, u"fiscal@rodosul.example.com"_s);
    }

    void endereco(int entidade, const QString& tipo, const QString& email)
    {
        db.exec(u"INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                "VALUES (:N, :I, :T, :E)"_s,
                {{u"N"_s, ++m_email}, {u"I"_s, entidade}, {u"T"_s, tipo}, {u"E"_s, email}});
    }

    // One outgoing note of the list: note number 100 + n, order 7000 + n.
    void nota(int id, int n, int romaneio = kRomaneio)
    {
        db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL, "
                "SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, DATA_EMISSAO, CHAVE_ACESSO_NFE, PESO_BRUTO, VALOR_TOTAL, "
                "CODIGO_CLIENTE) VALUES (:I, 1, :N, :I, :R, :P, TO_DATE('05/03/2026', 'DD/MM/YYYY'), :K, 1250.5, "
                "3400.25, :C)"_s,
                {{u"I"_s, id},
                 {u"N"_s, 100 + n},
                 {u"R"_s, romaneio},
                 {u"P"_s, 7000 + n},
                 {u"K"_s, u"5026031234567800019555001%1"_s.arg(100 + n, 19, 10, QLatin1Char('0'))},
                 {u"C"_s, kCliente}});
    }

    // The selection as the manager hands it over: pending notes in `pendentes`, the rest authorised.
    db::Query& selecao(const QList<int>& ids, const QList<int>& pendentes = {})
    {
        LimpaClausulaIn(31);
        for (int id : ids)
            InsereClausulaIn(31, id);
        LimpaClausulaIn(32);
        for (int id : pendentes)
            InsereClausulaIn(32, id);
        m_selecao.Close();
        m_selecao.SQL = uR"(SELECT CASE WHEN NS.ID_NOTA_FISCAL IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 32)
            THEN 'P' ELSE 'A' END AS SITUACAO, NS.ID_NOTA_FISCAL, NS.CODIGO_EMPRESA,
       NS.CODIGO_CLIENTE AS ID_ENTIDADE_DEST, 'Cliente' AS NOME_DEST, NS.NOTA_SAIDA AS NUMERO_DOCUMENTO
  FROM TARVO_MAT.NOTA_SAIDA NS
 WHERE NS.ID_NOTA_FISCAL IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 31)
 ORDER BY NS.ID_NOTA_FISCAL)"_s;
        m_selecao.Open();
        return m_selecao;
    }

    std::vector<Notificacao> notificacoes() const
    {
        std::vector<Notificacao> lista;
        const db::Result r = db.exec(u"SELECT DESTINATARIO, ASSUNTO, MENSAGEM, CHAVE, REMETENTE, ID_PROCESSO_NOTIFICACAO "
                                     "FROM TARVO.NOTIFICACAO ORDER BY ID_NOTIFICACAO"_s);
        for (int i = 0; i < r.rowCount(); ++i)
            lista.push_back({r.at(i, 0).toString(), r.at(i, 1).toString(), r.at(i, 2).toString(),
                             r.at(i, 3).toString(), r.at(i, 4).toString(), r.at(i, 5).toInt()});
        return lista;
    }
    QStringList log() const { return janela.RichProgresso->toPlainText().split(u'\n', Qt::SkipEmptyParts); }
    QStringList vermelhas() const { return LinhasVermelhas(janela.RichProgresso); }

    // The customer of every note, asking for its file in layout 70 of that kind.
    void cliente(const QString& formato, int ativo = 1, int expedicao = 1, int envia = 1)
    {
        db.exec(u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (:C, 'Mercado Bom Preço', 1)"_s,
                {{u"C"_s, kCliente}});
        db.exec(u"INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, ID_ENTIDADE, ENVIAR_ARQUIVO_EXPEDICAO_EMAIL, "
                "ID_LAYOUT_ARQUIVO_EXP_REC) VALUES (:C, 'Mercado Bom Preço', :C, :E, :L)"_s,
                {{u"C"_s, kCliente}, {u"E"_s, envia}, {u"L"_s, kLayout}});
        db.exec(u"INSERT INTO TARVO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, ATIVO, "
                "EXPEDICAO) VALUES (:L, 'Mercado', :F, :A, :X)"_s,
                {{u"L"_s, kLayout}, {u"F"_s, formato}, {u"A"_s, ativo}, {u"X"_s, expedicao}});
        db.exec(u"INSERT INTO TARVO.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) VALUES "
                "(60, 7, 'Expedição do pedido <numero_pedido>', 'Segue o arquivo do pedido <NUMERO_PEDIDO>.')"_s);
        db.exec(u"INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, ID_AUTO_TEXTO_EXPED_FAT_EMAIL) VALUES (1, 60)"_s);
        endereco(kCliente, u"FA"_s, u"compras@bompreco.example.com"_s);
    }

    void campos(const QList<QPair<QString, QString>>& lista)
    {
        int ordem = 0;
        for (const auto& [campo, formato] : lista)
            db.exec(u"INSERT INTO TARVO_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, "
                    "CAMPO, FORMATO, ORDEM) VALUES (TARVO_VEN.SQ_LAYOUT_EXP_REC_CAMPOS.NEXTVAL, :L, :C, :F, :O)"_s,
                    {{u"L"_s, kLayout}, {u"C"_s, campo}, {u"F"_s, formato}, {u"O"_s, ++ordem}});
    }

    // Two boxes read out on the note's order.
    void caixas(int id)
    {
        db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET NOTA_SAIDA = 123, DATA_EMISSAO = TO_DATE('25/12/2026', 'DD/MM/YYYY') "
                "WHERE ID_NOTA_FISCAL = :I"_s,
                {{u"I"_s, id}});
        db.exec(u"INSERT INTO TARVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) "
                "SELECT :I, SEQUENCIAL_PEDIDO FROM TARVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :I"_s,
                {{u"I"_s, id}});
        db.exec(u"INSERT INTO TARVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA, "
                "PESO, DATA_MOVIMENTACAO, CODIGO_SIF) VALUES (:I * 10 + 1, :I, 'CX1234567', 1234.5, "
                "TO_DATE('25/12/2026 14:30:00', 'DD/MM/YYYY HH24:MI:SS'), '123')"_s,
                {{u"I"_s, id}});
        db.exec(u"INSERT INTO TARVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA, "
                "PESO, DATA_MOVIMENTACAO, CODIGO_SIF) VALUES (:I * 10 + 2, :I, 'AB', 7, "
                "TO_DATE('25/12/2026 08:05:09', 'DD/MM/YYYY HH24:MI:SS'), '42')"_s,
                {{u"I"_s, id}});
    }

    void layoutCompleto()
    {
        campos({{u"NOTA_SAIDA"_s, u"000000"_s},
                {u"NUMERO_CAIXA"_s, u"XXXXX"_s},
                {u"DATA_EMISSAO"_s, u"yyyymmdd"_s},
                {u"HORA_LEITURA"_s, u"HH24:MI"_s},
                {u"ZEROS"_s, u"0000"_s},
                {u"TEXTO_FIXO"_s, u"A;B"_s},
                {u"PESO"_s, u"9990,00"_s},
                {u"PESO_TEXTO"_s, u"XXXXXXXX"_s},
                {u"CODIGO_SIF"_s, u"SIF 999"_s}});
    }

    QList<QPair<QString, QByteArray>> anexos() const
    {
        QList<QPair<QString, QByteArray>> lista;
        const db::Result r = db.exec(u"SELECT NOME_ARQUIVO, ANEXO FROM TARVO.NOTIFICACAO_ANEXO ORDER BY 1"_s);
        for (int i = 0; i < r.rowCount(); ++i)
            lista.append({r.at(i, 0).toString(), r.at(i, 1).toByteArray()});
        return lista;
    }

    static QByteArray golden(const QString& nome)
    {
        QFile f(QStringLiteral(QT_TESTCASE_SOURCEDIR) + u"/golden/"_s + nome);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
        return f.readAll();
    }

    TestDb db;
    ScriptedDialogs dialogs;
    TF_eDoc janela;
    db::Query m_selecao;
    int m_email = 0;
};

const QString kNota101 = u"     Pedido: 7001\r\n     Nota: 101\r\n     Data: 05/03/2026\r\n"
                         "     Chave de Acesso: 50260312345678000195550010000000000000000101\r\n"
                         "     Peso Bruto: 1250,5 Kg \r\n     Valor Total: R$ 3400,25\r\n\r\n"_s;

TEST_F(Expedicao, TwelveNotesOfOneListMakeTwoMailsPerAddressTheFirstWithTenAndContinue)
{
    QList<int> ids;
    for (int n = 1; n <= 12; ++n) {
        nota(9000 + n, n);
        ids << 9000 + n;
    }
    janela.EnviarEmailTransportadora(selecao(ids));

    const auto lista = notificacoes();
    ASSERT_EQ(lista.size(), 4u);
    const QStringList para{lista[0].destinatario, lista[1].destinatario, lista[2].destinatario, lista[3].destinatario};
    EXPECT_EQ(para, (QStringList{u"coleta@rodosul.example.com"_s, u"fiscal@rodosul.example.com"_s,
                                 u"coleta@rodosul.example.com"_s, u"fiscal@rodosul.example.com"_s}));
    for (const auto& n : lista) {
        EXPECT_EQ(n.assunto, u"Romaneio 991 - ABC1D23"_s);
        EXPECT_EQ(n.remetente, u"faturamento@tarvo.example.com"_s);
        EXPECT_EQ(n.processo, 3);
    }
    const QString cabecalho = u"Prezados Rodo Sul Transportes, notas da Frigorífico Tarvo:\r\n"_s;
    EXPECT_TRUE(lista[0].mensagem.startsWith(cabecalho + kNota101));
    EXPECT_EQ(lista[0].mensagem.count(u"     Pedido: "_s), 10);
    EXPECT_TRUE(lista[0].mensagem.endsWith(u"     Valor Total: R$ 3400,25\r\n\r\nCONTINUE..."_s));
    EXPECT_EQ(lista[2].mensagem.count(u"     Pedido: "_s), 2);
    EXPECT_TRUE(lista[2].mensagem.contains(u"     Nota: 111\r\n"_s));
    EXPECT_FALSE(lista[2].mensagem.contains(u"CONTINUE"_s));
    // Each group is keyed by its own last note.
    EXPECT_EQ(lista[0].chave, u"9010"_s);
    EXPECT_EQ(lista[2].chave, u"9012"_s);
    EXPECT_EQ(log(), (QStringList{u"Enviando e-mail para Transportadora ..."_s,
                                  u"E-mail do Romaneio (991) enviado para Transportadora (Rodo Sul Transportes)."_s,
                                  u"E-mail do Romaneio (991) enviado para Transportadora (Rodo Sul Transportes)."_s,
                                  u"Envio de email para Transportadora finalizado."_s}));
    EXPECT_TRUE(vermelhas().isEmpty());
}

TEST_F(Expedicao, OnlyAnAuthorisedNoteBringsItsListInAndThenTheWholeListIsMailed)
{
    nota(9001, 1);
    nota(9002, 2);
    nota(9003, 3, 992);
    db.exec(u"INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_TRANSPORTADORA) "
            "VALUES (992, 1, 5)"_s);
    janela.EnviarEmailTransportadora(selecao({9003}, {9003}));
    EXPECT_TRUE(notificacoes().empty());
    EXPECT_TRUE(log().isEmpty());

    janela.EnviarEmailTransportadora(selecao({9001, 9003}, {9003}));
    const auto lista = notificacoes();
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].mensagem.count(u"     Pedido: "_s), 2);
    EXPECT_TRUE(lista[0].mensagem.contains(u"     Nota: 102\r\n"_s));
}

TEST_F(Expedicao, AMissingTextOrAddressIsALogLineAndTheNextListGoesOn)
{
    nota(9001, 1);
    db.exec(u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (501, 'Sem Email', 1)"_s);
    db.exec(u"INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, "
            "ID_AUTO_TEXTO, ENVIAR_EMAIL_TRANSPORTADORA) VALUES (6, 'Sem Email', 501, 50, 1)"_s);
    db.exec(u"INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, "
            "ID_AUTO_TEXTO, ENVIAR_EMAIL_TRANSPORTADORA) VALUES (7, 'Sem Texto', 500, 59, 1)"_s);
    db.exec(u"INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_TRANSPORTADORA) "
            "VALUES (993, 1, 6)"_s);
    db.exec(u"INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_TRANSPORTADORA) "
            "VALUES (994, 1, 7)"_s);
    nota(9002, 2, 993);
    nota(9003, 3, 994);
    janela.EnviarEmailTransportadora(selecao({9001, 9002, 9003}));
    EXPECT_EQ(log(), (QStringList{u"Enviando e-mail para Transportadora ..."_s,
                                  u"Texto de E-mail da Transportadora (Sem Texto) não configurado!"_s,
                                  u"Nenhum e-mail da Transportadora (Sem Email) configurado!"_s,
                                  u"E-mail do Romaneio (991) enviado para Transportadora (Rodo Sul Transportes)."_s,
                                  u"Envio de email para Transportadora finalizado."_s}));
    EXPECT_TRUE(vermelhas().isEmpty());
    EXPECT_EQ(notificacoes().size(), 2u);
}

TEST_F(Expedicao, EachKindOfFileIsWrittenAsItsGoldenFile)
{
    const struct
    {
        const char* formato;
        const char* arquivo;
        const char* golden;
    } casos[] = {{"F", "EXPEDICAO_NF123.txt", "expedicao_F.txt"}, {"P", "EXPEDICAO_NF123.txt", "expedicao_P.txt"},
                 {"I", "EXPEDICAO_NF123.txt", "expedicao_I.txt"}, {"T", "EXPEDICAO_NF123.txt", "expedicao_T.txt"},
                 {"E", "EXPEDICAO_NF123.csv", "expedicao_E.csv"}, {"J", "EXPEDICAO_NF123.json", "expedicao_J.json"}};
    nota(9001, 1);
    caixas(9001);
    cliente(u"F"_s);
    layoutCompleto();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formato);
        db.exec(u"DELETE FROM TARVO.NOTIFICACAO_ANEXO"_s);
        db.exec(u"DELETE FROM TARVO.NOTIFICACAO"_s);
        db.exec(u"UPDATE TARVO_VEN.LAYOUT_ARQUIVO_EXP_REC SET FORMATO = :F"_s, {{u"F"_s, QString::fromLatin1(c.formato)}});
        janela.RichProgresso->clear();
        janela.enviaArquivoExpedicao(selecao({9001}));
        EXPECT_TRUE(vermelhas().isEmpty()) << vermelhas().join(u'\n').toStdString();
        const auto lista = anexos();
        ASSERT_EQ(lista.size(), 1);
        EXPECT_EQ(lista[0].first, QString::fromLatin1(c.arquivo));
        EXPECT_EQ(lista[0].second, golden(QString::fromLatin1(c.golden)));
    }
    const auto n = notificacoes();
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].destinatario, u"compras@bompreco.example.com"_s);
    EXPECT_EQ(n[0].assunto, u"Expedição do pedido 7001"_s);
    EXPECT_EQ(n[0].mensagem, u"Segue o arquivo do pedido 7001."_s);
    EXPECT_EQ(n[0].chave, u"9001"_s);
    EXPECT_EQ(n[0].remetente, u"expedicao@tarvo.example.com"_s);
    EXPECT_EQ(n[0].processo, 7);
    EXPECT_EQ(log(), (QStringList{u"Configurando Layout Da Expedição para envio de email..."_s,
                                  u"Carregando parâmetros..."_s,
                                  u"Envio de email com o Layout da Expedição finalizado."_s}));
    // Nothing is left in the shared temporary folder.
    EXPECT_TRUE(QDir::temp().entryList({u"EXPEDICAO_NF123*"_s}).isEmpty());
}

TEST_F(Expedicao, TwoNotesOfTwoOrdersNameTheirOwnOrders)
{
    nota(9001, 1);
    nota(9002, 2);
    caixas(9001);
    caixas(9002);
    cliente(u"P"_s);
    campos({{u"NUMERO_CAIXA"_s, u"XXXXX"_s}});
    janela.enviaArquivoExpedicao(selecao({9001, 9002}));
    const auto n = notificacoes();
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0].assunto, u"Expedição do pedido 7001"_s);
    EXPECT_EQ(n[1].assunto, u"Expedição do pedido 7002"_s);
}

TEST_F(Expedicao, RefusalsAreRedLinesAndQueueNothing)
{
    // The customer's layout switches, whether boxes were read out, and one change of the data.
    struct Caso
    {
        const char* nome;
        int ativo, expedicao, envia;
        bool caixas;
        QString ajuste;
        QString vermelha;
    };
    const QString problema = u"Este cliente está configurado para enviar arquivo da Expedição por e-mail e o Layout "
                             "configurado possui o campo "_s;
    const QString verifique = u" com problema de formato. Por favor, verifique o Cadastro de Layout de Arquivo "
                              "Expedição/Recepção! "_s;
    const QString layout = u"Arquivo Expedição não enviado porque o Layout 70 parametrizado nas Preferências do Cliente 800 "_s;
    const Caso casos[] = {
        {"inactive layout, customer not asking", 0, 1, 0, true, {}, layout + u"não está Ativo."_s},
        {"reception layout", 1, 0, 1, true, {}, layout + u"não é do tipo Expedição."_s},
        {"no shipped data", 1, 1, 1, false, {},
         u"Arquivo Layout Da Expedição não foi gerado, pois não existe dados de Expedição por Leitora para envio do "
         "Arquivo por E-mail!"_s},
        {"no billing address", 1, 1, 1, true,
         u"UPDATE TARVO_VEN.ENTIDADE_EMAIL SET TIPO_MAIL = 'CO' WHERE ID_ENTIDADE = 800"_s,
         u"Este cliente não possui email parametrizado no cadastro de entidade, para o recebimento do documento "
         "123!"_s},
        {"bad number format", 1, 1, 1, true,
         u"UPDATE TARVO_VEN.LAYOUT_EXP_REC_CAMPOS SET FORMATO = '9X9' WHERE CAMPO = 'PESO'"_s,
         problema + u"2 - Peso Líquido"_s + verifique},
        {"missing auto text", 1, 1, 1, true,
         u"UPDATE TARVO.AUTO_TEXTO SET ID_PROCESSO_NOTIFICACAO = 3 WHERE ID_AUTO_TEXTO = 60"_s,
         u"Não foi possível enviar o arquivo da Expedição por E-mail, porque o Auto Texto não foi configurado! Por "
         "favor, verifique os Parâmetros Comerciais, aba Faturamento / Arquivo Expedição!"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(u"DELETE FROM TARVO_MAT.NOTA_SAIDA"_s);
        for (const char* t : {"TARVO_FIN.CLIENTE", "TARVO_VEN.LAYOUT_ARQUIVO_EXP_REC", "TARVO_VEN.LAYOUT_EXP_REC_CAMPOS",
                              "TARVO_VEN.ITEM_PEDIDO", "TARVO_VEN.ITEM_PEDIDO_LOTE", "TARVO_VEN.PARAMETROS"})
            db.exec(u"DELETE FROM "_s + QString::fromLatin1(t));
        db.exec(u"DELETE FROM TARVO_VEN.ENTIDADE WHERE ID_ENTIDADE = 800"_s);
        db.exec(u"DELETE FROM TARVO_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 800"_s);
        db.exec(u"DELETE FROM TARVO.AUTO_TEXTO WHERE ID_AUTO_TEXTO = 60"_s);
        nota(9001, 1);
        campos({{u"NUMERO_CAIXA"_s, u"XXXXX"_s}, {u"PESO"_s, u"9990,00"_s}});
        cliente(u"P"_s, c.ativo, c.expedicao, c.envia);
        if (c.caixas)
            caixas(9001);
        if (!c.ajuste.isEmpty())
            db.exec(c.ajuste);
        janela.RichProgresso->clear();
        janela.enviaArquivoExpedicao(selecao({9001}));
        const QStringList linhas = vermelhas();
        ASSERT_EQ(linhas.size(), 1) << linhas.join(u'\n').toStdString();
        EXPECT_TRUE(linhas[0].startsWith(c.vermelha)) << linhas[0].toStdString();
        EXPECT_TRUE(notificacoes().empty());
        EXPECT_EQ(janela.FcontrolaExibicaoMSGExpedicao == 1, QString::fromLatin1(c.nome) == u"missing auto text"_s);
    }
}

TEST_F(Expedicao, ADescriptionWithADoubleQuoteStaysAHeaderAndNeverReachesTheSql)
{
    db.exec(uR"(UPDATE TARVO_VEN.LAYOUT_EXP_REC_CAMPO_DISP SET DESCRICAO = 'Caixa" FROM DUAL --' WHERE CAMPO = 'NUMERO_CAIXA')"_s);
    nota(9001, 1);
    caixas(9001);
    cliente(u"E"_s);
    campos({{u"NUMERO_CAIXA"_s, u"XXXXX"_s}});
    janela.enviaArquivoExpedicao(selecao({9001}));
    EXPECT_TRUE(vermelhas().isEmpty()) << vermelhas().join(u'\n').toStdString();
    const auto lista = anexos();
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].second, QByteArray("Caixa\" FROM DUAL --\r\nCX123\r\nAB\r\n"));
}

TEST_F(Expedicao, AFailureAtEachStatementQueuesTheNotificationWithItsFileOrNeither)
{
    nota(9001, 1);
    caixas(9001);
    cliente(u"P"_s);
    campos({{u"NUMERO_CAIXA"_s, u"XXXXX"_s}});
    db::sqlite::Engine& engine = *db.session().engine();
    selecao({9001});
    const qint64 antes = engine.statementsRun();
    janela.enviaArquivoExpedicao(m_selecao);
    const qint64 comandos = engine.statementsRun() - antes;
    ASSERT_EQ(anexos().size(), 1);
    bool falhouNoAnexo = false;
    for (qint64 n = 1; n <= comandos; ++n) {
        SCOPED_TRACE(n);
        db.exec(u"DELETE FROM TARVO.NOTIFICACAO_ANEXO"_s);
        db.exec(u"DELETE FROM TARVO.NOTIFICACAO"_s);
        janela.RichProgresso->clear();
        selecao({9001});
        engine.failStatement(n);
        try {
            janela.enviaArquivoExpedicao(m_selecao);
        } catch (const std::exception&) {
        }
        engine.failStatement(0);
        EXPECT_FALSE(db.database().InTransaction());
        const auto n1 = notificacoes();
        const auto a1 = anexos();
        EXPECT_EQ(n1.size(), size_t(a1.size()));
        const QStringList linhas = vermelhas();
        if (n1.empty() && !linhas.isEmpty() &&
            linhas[0].startsWith(u"ocorreu um erro e não foi possível gerar na Notificação o Layout da Expedição "
                                 "Verifique: "_s))
            falhouNoAnexo = true;
    }
    EXPECT_TRUE(falhouNoAnexo);
}

} // namespace
