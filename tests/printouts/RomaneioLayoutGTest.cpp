// Layout G over small lots, read as the texts it writes (page, line, column, style) against a
// hand-written trace, and for a small lot also as the page text and the printer job, where both
// condensed columns of a line stand whole; where the rows of 3 to 200 carcasses fall, the closing
// line when the left column fills the page, the page header on every page and the summary groups.
#include "support/Golden.h"
#include "support/TestDb.h"

#include "platform/print/TextPrinter.h"
#include "printouts/RomaneioLayoutG.h"

#include <gtest/gtest.h>

namespace {

struct Escrita
{
    int pagina, linha, coluna;
    QString estilo, texto;
};

class RomaneioG : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* linhas[] = {
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (20, 520, 'João "
            "Leitão')",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (21, 521, 'Corretor "
            "Silva')",
            "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE, "
            "ID_ENTIDADE_PROPRIETARIO, ID_ENTIDADE_ACESSOR) VALUES (800, 1, TO_DATE('02/03/2026', "
            "'DD/MM/YYYY'), 20, "
            "21)",
            "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, "
            "DATA_INICIO, "
            "DATA_FIM) VALUES (80, 800, 15, TO_DATE('02/03/2026 07:45', 'DD/MM/YYYY HH24:MI'), "
            "TO_DATE('02/03/2026 09:10', 'DD/MM/YYYY HH24:MI'))",
            // No start or end of slaughter.
            "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE) VALUES (81, "
            "800, 16)",
            "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, PESAGEM) VALUES (1, 'BOI', 'D')",
            "INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, "
            "ID_ESPECIE_GADO, DESCRICAO) VALUES (1, 1, 1, 'PESADO')",
            "INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, "
            "ID_ESPECIE_GADO, DESCRICAO) VALUES (2, 1, 1, 'LEVE')",
            "INSERT INTO TARVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (1, 'NORMAL')",
            "INSERT INTO TARVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (2, 'REGULAR')",
            "INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, SIGLA, CONDENACAO, "
            "DESCONTO) "
            "VALUES (1, 'CASTRADO', 'C', 0, 0)",
            "INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, SIGLA, CONDENACAO, "
            "DESCONTO) "
            "VALUES (2, 'TF', 'TF', 1, 10)",
        };
        for (const char* l : linhas)
            db.exec(QString::fromUtf8(l));
        impressora.TamanhoQteLinhas = 66;
        impressora.TamanhoQteColunas = 80;
    }

    void carcaca(int lote, int id, int classe, int qualidade, int tipificacao, double peso1, double peso2)
    {
        db.exec(
            QStringLiteral(
                R"(INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO,
  ID_CLASSIFICACAO_PESAGEM, ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO, CARCACA1, CARCACA2, PESO1, PESO2)
  VALUES (:ID, :L, 1, :C, :Q, :T, :ID, :ID, :P1, :P2))"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("L"), lote},
             {QStringLiteral("C"), classe},
             {QStringLiteral("Q"), qualidade},
             {QStringLiteral("T"), tipificacao},
             {QStringLiteral("P1"), peso1},
             {QStringLiteral("P2"), peso2}});
    }

    // The lot's document, each text as written.
    std::vector<Escrita> Imprime(int lote)
    {
        std::vector<Escrita> escritas;
        impressora.Abrir();
        TPaginaRomaneio pagina(impressora);
        pagina.Escrito = [&](int linha, int coluna, const QString& texto, print::TextStyles estilo) {
            const QString nome = estilo & print::TextStyle::Comp17     ? QStringLiteral("comp17")
                                 : estilo & print::TextStyle::Expanded ? QStringLiteral("expandido")
                                                                       : QString();
            escritas.push_back({impressora.CurrentPage(), linha, coluna, nome, texto});
        };
        ImprimeRomaneioLayoutG(pagina, lote);
        return escritas;
    }

    static QString Rastro(const std::vector<Escrita>& escritas)
    {
        QString rastro;
        for (const Escrita& e : escritas)
            rastro += QStringLiteral("%1 %2 %3 %4|%5\n")
                          .arg(e.pagina)
                          .arg(e.linha)
                          .arg(e.coluna)
                          .arg(e.estilo, e.texto);
        return rastro;
    }

    // The job with its printer codes spelled out, a line of text to each line printed.
    static QString Legivel(const QByteArray& job)
    {
        const QHash<int, QString> nomes{{10, QStringLiteral("LF")}, {12, QStringLiteral("FF")},
                                        {13, QStringLiteral("CR")}, {14, QStringLiteral("SO")},
                                        {15, QStringLiteral("SI")}, {18, QStringLiteral("DC2")},
                                        {20, QStringLiteral("DC4")}};
        auto byte = [&](qsizetype i) { return i < job.size() ? int(uchar(job.at(i))) : 0; };
        auto nome = [&](int b) { return nomes.value(b, QString::number(b)); };
        QString texto;
        for (qsizetype i = 0; i < job.size(); ++i) {
            const int b = byte(i);
            if (b == 27) {
                const int comando = byte(++i);
                QString codigo = comando > 32 && comando < 127 ? QString(QChar(comando)) : nome(comando);
                if (comando == '$') {
                    codigo += QStringLiteral(" %1").arg(byte(i + 1) + 256 * byte(i + 2));
                    i += 2;
                } else if (comando == 'C') {
                    codigo += QStringLiteral(" %1").arg(byte(++i));
                }
                texto += QStringLiteral("<ESC %1>").arg(codigo);
            } else if (b < 32 || b > 126) {
                texto += QStringLiteral("<%1>").arg(nome(b));
                if (b == 10 || b == 12)
                    texto += QLatin1Char('\n');
            } else {
                texto += QChar(b);
            }
        }
        return texto;
    }

    TestDb db;
    print::TextPrinter impressora;
};

TEST_F(RomaneioG, ThreeCarcassesByGradeInTwoColumnsThenEachGroupsSummary)
{
    // Graded 0 (labelled by its class), 1 (by its quality) and 3 (condemned, its typification named).
    carcaca(80, 801, 1, 1, 1, 140.50, 139.30);
    carcaca(80, 803, 2, 1, 2, 100.20, 99.70);
    carcaca(80, 802, 1, 2, 1, 120.00, 118.60);
    EXPECT_EQ(Rastro(Imprime(80)).toStdString(), GOLDEN("RomaneioG.txt").toStdString());
    // The page keeps the header and summaries as written.
    const QStringList pagina = impressora.Page(1);
    EXPECT_EQ(pagina.value(0), QStringLiteral("                   RELATORIO DE PESAGENS"));
    EXPECT_EQ(pagina.value(28),
              QStringLiteral("TOTAL GERAL:            0003,0          00718,3            0239,4"));
    // Both rows of line 9 whole: in the text the right one a blank after the left, in the job at
    // column 41 in condensed type.
    EXPECT_EQ(impressora.Text().toStdString(), GOLDEN("RomaneioG_Texto.txt").toStdString());
    EXPECT_EQ(Legivel(impressora.EscP()).toStdString(), GOLDEN("RomaneioG_EscP.txt").toStdString());
}

TEST_F(RomaneioG, RowsFillTheLeftColumnThenTheRightAndTheLastPageSplitsWhatIsLeft)
{
    // Heaviest first: row n is carcass n.
    for (int i = 1; i <= 200; ++i)
        carcaca(81, i, 1, 1, 1, 150, 100 - i * 0.25);
    struct Posicao
    {
        int linha, pagina, numeroLinha, coluna;
    };
    struct Caso
    {
        int carcacas;
        std::vector<Posicao> linhas;
        Posicao fechamento; // the closing "=" line (linha unused)
        Posicao resumo;     // "RESUMO DE PESAGENS"
        int paginas;
    };
    const Caso casos[] = {
        {200,
         {{113, 2, 9, 1}, {156, 2, 52, 1}, {157, 2, 9, 41}, {200, 2, 52, 41}},
         {0, 2, 53, 1},
         {0, 2, 54, 20},
         2},
        {113,
         {{1, 1, 9, 1}, {56, 1, 64, 1}, {57, 1, 9, 41}, {112, 1, 64, 41}, {113, 2, 9, 1}},
         {0, 2, 10, 1},
         {0, 2, 11, 20},
         2},
        // Both columns full: the break after the last row has opened the next page, where the
        // closing line goes under the header.
        {112, {{56, 1, 64, 1}, {112, 1, 64, 41}}, {0, 2, 6, 1}, {0, 2, 7, 20}, 2},
        // A full left column only: the closing line opens the next page itself.
        {111, {{56, 1, 64, 1}, {57, 1, 9, 41}, {111, 1, 63, 41}}, {0, 2, 6, 1}, {0, 2, 7, 20}, 2},
        // The summary heading would push its first row past the page: it starts the next one.
        {106, {{53, 1, 61, 1}, {54, 1, 9, 41}, {106, 1, 61, 41}}, {0, 1, 62, 1}, {0, 2, 6, 20}, 2},
        {3, {{1, 1, 9, 1}, {2, 1, 10, 1}, {3, 1, 9, 41}}, {0, 1, 11, 1}, {0, 1, 12, 20}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carcacas);
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM > :N"),
                {{QStringLiteral("N"), c.carcacas}});
        const std::vector<Escrita> escritas = Imprime(81);
        auto onde = [&](const std::function<bool(const Escrita&)>& e) {
            for (const Escrita& x : escritas)
                if (e(x))
                    return Posicao{0, x.pagina, x.linha, x.coluna};
            return Posicao{};
        };
        auto igual = [](const Posicao& a, const Posicao& b) {
            return std::tie(a.pagina, a.numeroLinha, a.coluna) == std::tie(b.pagina, b.numeroLinha, b.coluna);
        };
        for (const Posicao& p : c.linhas) {
            SCOPED_TRACE(p.linha);
            const QString numero = QStringLiteral("%1  ").arg(p.linha, 3, 10, QLatin1Char('0'));
            EXPECT_TRUE(igual(onde([&](const Escrita& e) { return e.texto.startsWith(numero); }), p));
        }
        EXPECT_TRUE(igual(onde([](const Escrita& e) { return e.texto == QString(80, QLatin1Char('=')); }),
                          c.fechamento));
        EXPECT_TRUE(
            igual(onde([](const Escrita& e) { return e.texto == QStringLiteral("RESUMO DE PESAGENS"); }),
                  c.resumo));
        // The header on every page, the lot's start and end of slaughter left blank.
        EXPECT_EQ(impressora.PageCount(), c.paginas);
        for (int pagina = 1; pagina <= c.paginas; ++pagina) {
            SCOPED_TRACE(pagina);
            std::vector<QString> cabecalho;
            for (const Escrita& e : escritas)
                if (e.pagina == pagina && e.linha <= 5 && (e.linha > 1 || !e.texto.isEmpty()))
                    cabecalho.push_back(QStringLiteral("%1 %2 %3").arg(e.linha).arg(e.coluna).arg(e.texto));
            EXPECT_EQ(cabecalho, (std::vector<QString>{
                                     "1 20 RELATORIO DE PESAGENS", "3 1 DATA......:", "3 14 02/03/2026",
                                     "3 60 LOTE...:", "3 70 0016", "4 1 FORNECEDOR:", "4 14 Corretor Silva",
                                     "4 60 INICIO.:", "4 70 ", "5 1 PECUARISTA:", "5 14 João Leitão"}));
        }
        EXPECT_TRUE(std::none_of(escritas.begin(), escritas.end(), [](const Escrita& e) {
            return e.texto == QStringLiteral("RESUMO DE ANIMAIS SEQUESTRADOS");
        }));
    }
}

TEST_F(RomaneioG, OnlyCondemnedCarcassesPrintOnlyTheirSummary)
{
    carcaca(80, 801, 1, 1, 2, 140.50, 139.30);
    carcaca(80, 802, 2, 2, 2, 120.00, 118.60);
    const std::vector<Escrita> escritas = Imprime(80);
    QStringList resumo;
    for (const Escrita& e : escritas)
        if (e.linha > 9 && (e.estilo == QLatin1String("expandido") ||
                            (e.estilo == QLatin1String("comp17") && e.coluna == 1)))
            resumo << e.texto;
    // Labelled by class (quality "NORMAL") or by quality, each with its typification.
    EXPECT_EQ(resumo, (QStringList{"RESUMO DE ANIMAIS SEQUESTRADOS", "TIPO", "BOI PESADO-TF",
                                   "BOI REGULAR-TF", "TOTAIS:", "TOTAL GERAL:"}));
}

} // namespace
