// Number, species and series of a manual note of the demo's company 2 (NF-e in homologation, a
// meat packer): by the category, the NF-e numbering, the company's numbering and the note's key.
#include "NotaAvulsaDemo.h"

#include "outgoing_invoices/manual_notes/NumeracaoNotaAvulsa.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"

namespace {

using namespace Qt::StringLiterals;

class NotaAvulsaNumeracao : public NotaAvulsaDemo
{
protected:
    void SetUp() override
    {
        NotaAvulsaDemo::SetUp();
        lista().CkbEmitidas->SetChecked(true);
        lista().B_Localiza->Click();
    }
    // Another note of company 2 holding a number.
    void nota(int chave, const char* especie, const char* serie, double numero, int empresa = 2)
    {
        db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                u"ESPECIE, SERIE, "
                "ORIGEM, DATA_EMISSAO) VALUES (:K, :E, :N, :ESP, :S, 'G', TRUNC(SYSDATE) - 400)"_s,
                {{u"K"_s, chave},
                 {u"E"_s, empresa},
                 {u"N"_s, numero},
                 {u"ESP"_s, QString::fromLatin1(especie)},
                 {u"S"_s, QString::fromLatin1(serie)}});
    }
    void entrada(int chave, const char* origem, const char* especie, const char* serie, double numero)
    {
        db.exec(u"INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
                u"ESPECIE, "
                "SERIE, ORIGEM) VALUES (:K, 2, :N, :ESP, :S, :O)"_s,
                {{u"K"_s, chave},
                 {u"N"_s, numero},
                 {u"ESP"_s, QString::fromLatin1(especie)},
                 {u"S"_s, QString::fromLatin1(serie)},
                 {u"O"_s, QString::fromLatin1(origem)}});
    }
    // Note 7002 in edit under category, the category flags the header reads on its exit.
    void edita(int categoria, int servico = 0, int rural = 0)
    {
        ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7002));
        q().Edit();
        campo("SEQUENCIAL_CATEGORIA_PEDIDO")->AsFloat = categoria;
        F_Nota_Avulsa_Detalhe->NOTA_SERVICO_ELETRONICA = servico;
        F_Nota_Avulsa_Detalhe->NFE_PRODUTOR_RURAL = rural;
    }
    void parametros(const QString& atribuicoes)
    {
        db.exec(u"UPDATE TARVO_VEN.PARAMETROS SET %1 WHERE CODIGO_EMPRESA = 2"_s.arg(atribuicoes));
    }
    QString numeracao()
    {
        return campo("ESPECIE")->AsString() + u' ' + campo("SERIE")->AsString() + u' ' +
               QString::number(campo("NOTA_SAIDA")->AsFloat, 'f', 0);
    }
};

TEST_F(NotaAvulsaNumeracao, TheRuleOfTheSixZerosAndTheNotesCountedByTheNextFreeNumber)
{
    // The non-validating form numbers by the category's species and series, here "REC" "6".
    db.exec(
        u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET ESPECIE = 'REC', SERIE = '6' WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 706"_s);
    const struct
    {
        const char* caso;
        double maior;              // 0: no earlier note
        const char* origemEntrada; // an entry note numbered 50 of that origin, or none
        double esperado;
    } casos[] = {
        {"no earlier note", 0, nullptr, 1},
        {"999,999 stays", 999998, nullptr, 999999},
        {"1,000,000 moves on", 999999, nullptr, 1000001},
        {"2,000,001 stays", 2000000, nullptr, 2000001},
        {"an entry note of origin E in series 6 is not counted", 0, "E", 1},
        {"a return entry note is", 0, "D", 51},
    };
    int chave = 9100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.exec(u"DELETE FROM TARVO_MAT.NOTA_SAIDA WHERE ESPECIE = 'rec'"_s);
        db.exec(u"DELETE FROM TARVO_MAT.NOTA_ENTRADA WHERE ESPECIE = 'REC'"_s);
        if (c.maior > 0)
            nota(++chave, "rec", "6", c.maior);
        if (c.origemEntrada)
            entrada(++chave, c.origemEntrada, "REC", "6", 50);
        edita(706);
        lista().ValidarCategoria_SemValidacao();
        EXPECT_EQ(numeracao(), u"REC 6 "_s + QString::number(c.esperado, 'f', 0));
        q().Cancel();
    }
}

TEST_F(NotaAvulsaNumeracao, TheValidatingNumberingByCompanyAndCategory)
{
    nota(9001, "XX", "9", 500);   // the NF-e sequence runs over every series
    nota(9002, "NFe", "920", 30); // the rural producer's series
    nota(9003, "NFSe", "1", 12);  // the service invoices
    nota(9004, "NFe", "7", 70);   // the category's own series
    nota(9005, "nf", "1", 90);    // the company's numbering, whatever the letter case
    nota(9006, "NFe", "1", 11);   // one past the entry notes of the company
    const struct
    {
        const char* caso;
        const char* parametros;
        const char* categoria; // set on category 701
        int utilizaNfe;
        const char* calculo;
        int servico, rural;
        const char* esperado;
    } casos[] = {
        {"NF-e", nullptr, nullptr, 1, nullptr, 0, 0, "NFe 1 501"},
        {"NF-e of a rural producer", nullptr, nullptr, 1, nullptr, 0, 1, "NFe 1 31"},
        {"service invoice without a series of its own", "SERIE = NULL", nullptr, 1, nullptr, 1, 0,
         "NFSe 1 13"},
        {"the category's specific series", nullptr,
         "UTILIZA_SERIE_ESPECIFICA = 1, SERIE_ESPECIFICA = '7', ESPECIE_ESPECIFICA = 'NFe'", 1, nullptr, 0, 0,
         "NFe 7 71"},
        {"controlled numbering", "CONTROLA_NUMERACAO_NOTA = 1, ESPECIE = 'NF'", nullptr, 0, nullptr, 0, 0,
         "NF 1 91"},
        {"the note's key", nullptr, nullptr, 0, "METODO_A", 0, 0, "NFe 1 7002"},
        // Counted over species "NF" and the entry notes, 11 is taken in "NFe": never twice.
        {"free numbering moved past a number in use", nullptr, nullptr, 0, nullptr, 0, 0, "NFe 1 12"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.exec(u"UPDATE TARVO_VEN.PARAMETROS SET SERIE = '1', ESPECIE = 'NFe', CONTROLA_NUMERACAO_NOTA = 0 "
                "WHERE CODIGO_EMPRESA = 2"_s);
        db.exec(
            u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET UTILIZA_SERIE_ESPECIFICA = 0 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"_s);
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :C"_s,
                {{u"C"_s, c.calculo ? QVariant(QString::fromLatin1(c.calculo)) : QVariant()}});
        if (c.parametros)
            parametros(QString::fromLatin1(c.parametros));
        if (c.categoria)
            db.exec(u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET %1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"_s.arg(
                QLatin1String(c.categoria)));
        lista().utiliza_nfe = c.utilizaNfe;
        edita(701, c.servico, c.rural);
        lista().ValidarCategoria_ComValidacao();
        EXPECT_EQ(numeracao(), QString::fromLatin1(c.esperado));
        EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(u'\n').toStdString();
        q().Cancel();
    }
}

TEST_F(NotaAvulsaNumeracao, AMeatPackerWithoutSeriesIsToldWhichCompanyLacksIt)
{
    parametros(u"SERIE = NULL"_s);
    edita(701);
    EXPECT_THROW(lista().ValidarCategoria_ComValidacao(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(),
              QStringList{u"É necessário informar a Série no Cadastro de Parâmetros de Vendas, na aba "
                          "Faturamento, para a empresa 2."_s});
    EXPECT_EQ(campo("NOTA_SAIDA")->AsFloat, 2);
    q().Cancel();
}

TEST_F(NotaAvulsaNumeracao, SpeciesAndSeriesEditedAwayAndBackGiveTheFirstNumberBack)
{
    parametros(u"CONTROLA_NUMERACAO_NOTA = 1"_s);
    nota(9001, "NFX", "1", 40);
    dialogs.AnswerWhenAsked(ui::mrNo, u"Dados alterados. Deseja gravar o registro?"_s);
    abreDetalhe(7002, [&](TF_Nota_Avulsa_Detalhe& d) {
        campo("ESPECIE")->AsString = u"NFX"_s;
        d.DBEdit4Exit();
        EXPECT_EQ(numeracao(), u"NFX 1 41"_s);
        campo("SERIE")->AsString = u"2"_s;
        d.DBEdit5Exit();
        EXPECT_EQ(numeracao(), u"NFX 2 1"_s);
        campo("ESPECIE")->AsString = u"NFe"_s;
        campo("SERIE")->AsString = u"1"_s;
        d.DBEdit5Exit();
        EXPECT_EQ(numeracao(), u"NFe 1 2"_s);
    });
}

TEST_F(NotaAvulsaNumeracao, ChangingTheCategoryInTheHeaderNumbersTheNote)
{
    db.exec(u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET ESPECIE = 'REC', SERIE = 'X', "
            u"GERA_DOC_SEM_VALIDADE_FISCAL = 1 "
            "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 702"_s);
    nota(9001, "REC", "X", 15);
    dialogs.AnswerWhenAsked(ui::mrNo, u"Dados alterados. Deseja gravar o registro?"_s);
    abreDetalhe(7002, [&](TF_Nota_Avulsa_Detalhe& d) {
        d.DBEdit17Enter();
        campo("SEQUENCIAL_CATEGORIA_PEDIDO")->AsFloat = 702;
        d.DBEdit17Exit();
        EXPECT_EQ(numeracao(), u"REC X 16"_s);
    });
}

} // namespace
