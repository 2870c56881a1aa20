// The homologation snapshot of slips and its divergence report, on the demo's Banco do Brasil
// collection account (account 3001, species 3001) and its title NF1209-1.
#include "Golden.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "TextoImpresso.h"

#include "bank_slips/HomologacaoBoleto.h"
#include "bank_slips/TF_Rel_DivergenciaHomologacao.h"
#include "database/ReferenceDatabase.h"
#include "framework/Criptografia.h"
#include "framework/JanelaTemporaria.h"
#include "framework/TF_Preview.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The generator's slip query as far as the snapshot reads it; the slip settings the schema
// does not hold yet come as parameters.
const QString kSlip = uR"(SELECT T.SEQUENCIAL_TITULO_RECEBER, T.ID_ESPECIE_COBRANCA,
       B.NUMERO_DOCUMENTO_BOLETO, EC.IMPRESSAO_VENCIMENTO_FAT, :COMPLEMENTO_CEDENTE COMPLEMENTO_CEDENTE,
       10 VALOR_MINIMO_BOLETO, 0 NAO_EMITE_BOLETO_FATURAMENTO, 0 TAXA_ADICIONAL, EC.PERCENTUAL_MORA_DIARIA,
       :LOCAL_PAGAMENTO LOCAL_PAGAMENTO, EC.CODIGO_CARTEIRA CARTEIRA, '17' CARTEIRA_IMPRESSAO,
       'DM' ESPECIE_BOLETO, 'Frigorífico Vale Verde Ltda' NOME_CEDENTE, 1 IMPRIME_ENDERECO_CEDENTE,
       'Rodovia BR-163, km 12' ENDERECO_CEDENTE, 0 IMPRIME_SACADOR_AVALISTA, NULL USO_BANCO_COBRANCA,
       1 IMPRIME_DIGITO_VERIFICADOR, 1 NOSSO_NUMERO_REGRA_PADRAO, 'N' ACEITE_COBRANCA,
       '3315/45871-2' CODIGO_CEDENTE_FORMATADO, '45871' CODIGO_CEDENTE, '2' DIGITO_CEDENTE,
       B.CODIGO_EMPRESA_BANCO, NULL IDENTIFICACAO_EMPRESA_COBRANCA,
       CC.SEQUENCIAL_CONTA_CORRENTE SEQ_CONTA_CORRENTE_DEFAULT, CC.NUMERO_CONTA CONTA_CORRENTE_DEFAULT,
       CC.DIGITO DIGITO_CONTA_CORRENTE_DEFAULT, 'C' TIPO_CONTA, EC.MULTA, 1 TIPO_IDENTIFICADOR_BOLETO,
       1 COBRANCA_REGISTRADA, 'S' TIPO_COBRANCA_CARTEIRA, NULL CIP, 'B' BOLETO_RESPONSABILIDADE,
       5 DIAS_PROTESTO, NULL CODIGO_CONVENIO_PAGAMENTO, 0 LINHA_DIGITAVEL_RECIB_PAGADOR,
       NULL OPERACAO_DAYCOVAL, NULL CODIGO_CEDENTE_DAYCOVAL, NULL DIGITO_CEDENTE_DAYCOVAL,
       'Frigorífico Vale Verde Ltda' NOME_BENEFICIARIO, T.SEQ_CONTA_CORRESPONDENTE, T.BANCO_CORRESPONDENTE,
       CC.NOSSO_NUMERO_INI, CC.NOSSO_NUMERO_FIM, '2718' PREFIXO_BOLETO, CC.QUANTIDADE_RESTA_MSG,
       CC.FLAG_MENSAGEM
  FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = 3001
  JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = CC.CODIGO_BANCO
  JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
 WHERE T.SEQUENCIAL_TITULO_RECEBER = 3016)"_s;

// Baseline value for the payment place. Gera uses it by default, so a run without an argument
// rebuilds the same key that Homologa stored.
const QString kLocal = u"Pagável em qualquer banco até o vencimento"_s;

// Resolves against the folder of the test executable, so the result does not depend on the working
// directory the tests are started from.
QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

// Every test works through the same generator, which holds plain pointers to the three queries
// below. Gera reopens the slip query and processes its key; Homologa brings the demo row to the
// approved state that the divergence tests start from.
class Homologacao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        // Only the SQL is set here. The query has two parameters that need values first, so
        // opening it is left to Gera or to the test itself.
        slip.SQL = kSlip;
        financeiro.SQL = u"SELECT 1 IMPRIME_COMPROVANTE_ENTREGA FROM DUAL"_s;
        parametros.SQL = u"SELECT 'S' DESCONTO_ABATIMENTO_BOLETO FROM DUAL"_s;
        // These two queries take no parameters and yield one constant row, so one opening serves
        // all runs of a test.
        financeiro.Open();
        parametros.Open();
        // The generator keeps addresses, not copies: when Gera reopens the slip query, the next
        // run sees the new row without assigning anything again.
        gerador.Q_Impressao_Boleto_Laser = &slip;
        gerador.Q_ParametrosFinanceiro = &financeiro;
        gerador.Q_Parametros = &parametros;
        gerador.V_ObservacaoBoleto = u"Não receber após 30 dias do vencimento."_s;
        gerador.V_PostoAgencia = u"02"_s;
        // The text brings its own separators: split at the bars it gives six pieces, 3315, X, two
        // empty ones, 45871 and 2.
        gerador.V_DadosAgenciaBoleto = u"3315|X|||45871|2"_s;
    }

    // One slip generation of title 3016 with this payment place.
    void Gera(const QString& local = kLocal)
    {
        // Closed first so that the following Open runs the query again with the new parameter
        // values instead of staying on the previous row.
        slip.Close();
        slip.ParamByName(u"LOCAL_PAGAMENTO"_s)->Value = local;
        slip.ParamByName(u"COMPLEMENTO_CEDENTE"_s)->Value = QVariant();
        slip.Open();
        ProcessaChaveHomologacao(gerador);
    }

    // The snapshot of an account under homologation, then the bank's approval.
    void Homologa()
    {
        // The order matters. With HOMOLOGADO null the run stores the key as the snapshot; set to 1
        // afterwards, later runs compare against that snapshot. Setting 1 first would leave
        // nothing stored to compare with.
        db.exec(u"UPDATE TARVO_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = NULL"_s);
        Gera();
        db.exec(u"UPDATE TARVO_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1"_s);
        // The storing run shows the homologation warning, which would otherwise be counted among
        // the messages of the test proper.
        dialogs.Clear();
    }

    // Reads back this session's divergences, one line each, as "field: old -> new
    // (account/species/title)", sorted by field name so that the comparison does not depend on the
    // order of insertion.
    QStringList Divergencias()
    {
        db::Query q;
        q.SQL = u"SELECT CAMPO_ALTERADO || ': ' || VALOR_ANTIGO || ' -> ' || VALOR_NOVO || ' (' || "
                "SEQUENCIAL_CONTA_CORRENTE || '/' || ID_ESPECIE_COBRANCA || '/' || SEQUENCIAL_TITULO_RECEBER || ')' "
                "FROM TARVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO WHERE SESSAO = :S ORDER BY CAMPO_ALTERADO"_s;
        // Restricts the list to the rows this process wrote; rows of other sessions in the same
        // table stay out of it.
        q.ParamByName(u"S"_s)->Value = SessaoHomologacao();
        QStringList linhas;
        for (q.Open(); !q.Eof(); q.Next())
            linhas << q.Fields(0)->AsString();
        return linhas;
    }

    // Members are destroyed in reverse order, so the generator goes before the queries it points
    // to, and the queries go before the database.
    TestDb db;
    ScriptedDialogs dialogs;
    db::Query slip;
    db::Query financeiro;
    db::Query parametros;
    TGeradorHomologacao gerador;
};

TEST_F(Homologacao, TheKeyOfTheDemoRowHoldsItsFiftyEightFields)
{
    // The slip query is opened directly, without Gera, because this test only wants the assembled
    // text and no snapshot or divergence written.
    slip.ParamByName(u"LOCAL_PAGAMENTO"_s)->Value = kLocal;
    slip.Open();
    const QString chave = MontaChaveHomologacao(slip, financeiro, parametros, gerador.V_ObservacaoBoleto,
                                                gerador.V_PostoAgencia, gerador.V_DadosAgenciaBoleto);
    EXPECT_EQ(chave.toStdString(), GOLDEN("ChaveHomologacao.txt").trimmed().toStdString());
    // 58 pieces mean 57 bars. The list of field names must have the same length, since a piece of
    // the key is matched to its name by position.
    EXPECT_EQ(chave.split(u'|').size(), 58);
    EXPECT_EQ(CamposChaveHomologacao().size(), 58);
    // Two positions carry the same name, so a name alone does not identify a field of the key.
    EXPECT_EQ(CamposChaveHomologacao().count(u"Conta Correspondente"_s), 2);
}

TEST_F(Homologacao, UnderHomologationEachRunStoresAFreshSnapshotAndItsHistory)
{
    // Null puts the account under homologation, the state in which a run writes the snapshot
    // instead of comparing with it.
    db.exec(u"UPDATE TARVO_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = NULL"_s);
    Gera();
    const QString primeira = db.value(u"SELECT CHAVE_BOLETO FROM TARVO_FIN.HOMOLOGACAO_BOLETO"_s).toString();
    // toInt() gives 0 for null as well as for 0, so this holds as long as the run has not marked
    // the account as approved.
    EXPECT_EQ(db.value(u"SELECT HOMOLOGADO FROM TARVO_FIN.HOMOLOGACAO_BOLETO"_s).toInt(), 0);
    Gera();
    const QString segunda = db.value(u"SELECT CHAVE_BOLETO FROM TARVO_FIN.HOMOLOGACAO_BOLETO"_s).toString();
    // The same slip encrypts to a different text each time. Stored keys can therefore not be
    // compared as they are; they have to be decrypted first, as the next lines do.
    EXPECT_NE(primeira, segunda);
    QString a;
    QString b;
    CriptografaTexto(u"D"_s, primeira, QString(), a);
    CriptografaTexto(u"D"_s, segunda, QString(), b);
    EXPECT_EQ(a.toStdString(), GOLDEN("ChaveHomologacao.txt").trimmed().toStdString());
    EXPECT_EQ(a, b);
    // The database builds the expected text too, so USER is the same on both sides, and NVL2
    // reduces the date to "set or not", which keeps the clock out of the test.
    EXPECT_EQ(db.value(u"SELECT VERSAO_CHAVE_BOLETO || '/' || USUARIO_CHAVE_BOLETO || '/' || "
                       "NVL2(DATA_CHAVE_BOLETO, 'data', 'sem') FROM TARVO_FIN.HOMOLOGACAO_BOLETO"_s)
                  .toString(),
              db.value(u"SELECT '1/' || USER || '/data' FROM DUAL"_s).toString());
    // Reads as two history rows, type B, title 3016, account 3001, species 3001: one row for each
    // of the two runs.
    EXPECT_EQ(db.value(u"SELECT COUNT(*) || ' ' || MIN(TIPO) || ' ' || MIN(SEQUENCIAL_TITULO_RECEBER) || ' ' || "
                       "MIN(SEQUENCIAL_CONTA_CORRENTE) || ' ' || MIN(ID_ESPECIE_COBRANCA) "
                       "FROM TARVO_FIN.HISTORICO_HOMOLOGACAO"_s)
                  .toString(),
              u"2 B 3016 3001 3001"_s);
    // One warning per run, hence the same text twice.
    EXPECT_EQ(dialogs.Texts(), QStringList(2, u"ATENÇÃO! Conta Corrente em Homologação!"_s));
    EXPECT_EQ(dialogs.Records().at(0).caption, u".:: Advertência ::."_s);
    EXPECT_EQ(dialogs.Records().at(0).type, ui::mtWarning);
    EXPECT_FALSE(ExisteDivergenciaHomologacao());
    EXPECT_EQ(HomologacaoBoleto.Id_homologacao_boleto, 0);
}

TEST_F(Homologacao, AHomologatedAccountReportsWhatChanged)
{
    Homologa();
    struct Caso
    {
        const char* nome;
        QString local;
        QString observacao;
        QStringList divergencias;
        QStringList mensagens;
    };
    // Kept aside because the loop overwrites the generator's observation, and the first two cases
    // need the original text.
    const QString obs = gerador.V_ObservacaoBoleto;
    // In the bar case the counts are those of the separators: 58 fields have 57 bars, and the
    // extra one makes 58. Once the counts differ, only that is reported and no single field. In
    // the last case dropping the line break gives back the original sentence, so nothing differs.
    const Caso casos[] = {
        {"unchanged", kLocal, obs, {}, {}},
        {"payment place",
         u"Pagável somente no Banco do Brasil"_s,
         obs,
         {u"Local Pagamento: "_s + kLocal + u" -> Pagável somente no Banco do Brasil (3001/3001/3016)"_s},
         {}},
        {"a bar in the observation",
         kLocal,
         u"Não receber | após 30 dias."_s,
         {u"ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE: 57 -> 58 (3001/3001/3016)"_s},
         {u"Houve Alteração na quantidade de registro que compõem a chave de homologação!"_s}},
        {"a line break alone", kLocal, u"Não receber após 30 dias\r\n do vencimento."_s, {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts with no recorded dialogs, so the first record below belongs to it. The
        // divergences need no such step: each run replaces those the session left before.
        dialogs.Clear();
        gerador.V_ObservacaoBoleto = c.observacao;
        Gera(c.local);
        EXPECT_EQ(Divergencias(), c.divergencias);
        EXPECT_EQ(ExisteDivergenciaHomologacao(), !c.divergencias.isEmpty());
        EXPECT_EQ(dialogs.Texts(), c.mensagens);
        if (!c.mensagens.isEmpty()) {
            EXPECT_EQ(dialogs.Records().at(0).caption, u".:: Erro ::."_s);
        }
    }
    // The snapshot of a homologated account is only read.
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_FIN.HISTORICO_HOMOLOGACAO"_s).toInt(), 1);
}

TEST_F(Homologacao, TheCorrespondentAccountChoosesTheRow)
{
    // Without a row for the correspondent account nothing happens.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET SEQ_CONTA_CORRESPONDENTE = 3002, BANCO_CORRESPONDENTE = 341 "
            "WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s);
    // Account 3001 would now warn and store a snapshot if it were picked, so the silence below
    // shows that the title's correspondent account 3002 is what is looked up.
    db.exec(u"UPDATE TARVO_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = NULL"_s);
    Gera();
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_FIN.HISTORICO_HOMOLOGACAO"_s).toInt(), 0);

    // The new row leaves HOMOLOGADO out, so account 3002 counts as under homologation and the next
    // run stores its snapshot.
    db.exec(u"INSERT INTO TARVO_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE) "
            "VALUES (3001, 3002)"_s);
    Gera();
    EXPECT_EQ(db.value(u"SELECT SEQUENCIAL_CONTA_CORRENTE FROM TARVO_FIN.HISTORICO_HOMOLOGACAO"_s).toInt(), 3002);
    // The row of account 3001 matches the species too, yet must stay untouched while the title
    // points to a correspondent account.
    EXPECT_TRUE(db.value(u"SELECT CHAVE_BOLETO FROM TARVO_FIN.HOMOLOGACAO_BOLETO "
                         "WHERE SEQUENCIAL_CONTA_CORRENTE = 3001"_s)
                    .isNull());
}

TEST_F(Homologacao, AnotherSessionsDivergencesAreLeftAlone)
{
    Homologa();
    db.exec(u"INSERT INTO TARVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, "
            "SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO, SESSAO) "
            "VALUES (3001, 3001, 3016, 'Carteira', '17', '18', 'outra estação')"_s);
    // An unchanged slip finds no divergence although the other session's row exists, because the
    // check looks at this session only.
    Gera();
    EXPECT_FALSE(ExisteDivergenciaHomologacao());
    Gera(u"Outro local"_s);
    EXPECT_TRUE(ExisteDivergenciaHomologacao());
    // Going back to the approved payment place has to remove the divergence of the run before. The
    // one row left in the end is the other session's.
    Gera();
    EXPECT_FALSE(ExisteDivergenciaHomologacao());
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"_s).toInt(), 1);
}

TEST_F(Homologacao, TheDivergenceReportOfTheDemoAccount)
{
    Homologa();
    // Observation and payment place both differ from the snapshot, which gives the two rows the
    // report has to print.
    gerador.V_ObservacaoBoleto = u"Após o vencimento cobrar multa de 2% e juros de 1% ao mês. Não receber após 30 "
                                 "dias do vencimento. Protestar após 5 dias úteis."_s;
    Gera(u"Pagável preferencialmente nas agências do Banco do Brasil"_s);
    ASSERT_EQ(Divergencias().size(), 2);

    ModalDriver modal;
    int paginas = 0;
    QString texto;
    // The handler must be registered before the report is opened: the preview is modal, and
    // clicking B_Sair from here is what lets the call below return.
    modal.On<TF_Preview>([&](TF_Preview& p) {
        p.ppViewer1->Generate();
        paginas = p.ppViewer1->PageCount();
        EXPECT_TRUE(ui::SaveScreenshot(p, Artefato(u"DivergenciaHomologacao_preview.png"_s)));
        p.B_Sair->Click();
    });
    // UsaELibera creates the form, hands it to the function and frees it afterwards, which is why
    // the pointer has to be null again.
    UsaELibera(F_Rel_DivergenciaHomologacao, nullptr,
               [](TF_Rel_DivergenciaHomologacao& r) { r.Pr_ImprimeDivergenciaHomologacao(); });
    EXPECT_EQ(paginas, 1);
    EXPECT_TRUE(F_Rel_DivergenciaHomologacao.isNull());

    // A second form prepares the report without a preview, so its text can be taken from the
    // report object itself.
    ui::CreateForm(F_Rel_DivergenciaHomologacao);
    F_Rel_DivergenciaHomologacao->PreparaRelatorio();
    print::Report& r = *F_Rel_DivergenciaHomologacao->ppRelatorio;
    EXPECT_EQ(r.PageSize.id(), QPageSize::Letter);
    // simplified() turns line breaks and runs of blanks into single blanks, so the column headings
    // can be searched as one phrase.
    texto = TextoImpresso(r, u"DivergenciaHomologacao.txt"_s).simplified();
    // Freed only after the text is taken, since r refers to the report owned by this form.
    F_Rel_DivergenciaHomologacao->Free();
    for (const QString& esperado :
         {u"Divergências Homologação Boleto"_s, u"Empresa: (01)Frigorífico Vale Verde Ltda"_s,
          u"Banco: 1 - Banco do Brasil S.A."_s, u"Agência: 3315 - Campo Grande Centro"_s,
          u"Conta Corrente: 45871-2 - BB Cobrança"_s, u"Espécie Cobrança: 3001 - Cobrança Bancária Banco do Brasil"_s,
          u"Campo Alterado Valor Antigo Valor Novo"_s, u"Local Pagamento"_s,
          u"Pagável preferencialmente nas agências do Banco do Brasil"_s, u"Observação"_s, u"Protestar após 5"_s,
          u"Usuário:"_s, u"Emissão:"_s})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

} // namespace
