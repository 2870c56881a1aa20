// The rural promissory notes and the documents of country 5860, read back from their PDF whole
// against golden texts; the second model from a demo settlement's payable title.
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/Extenso.h"
#include "settlement/TF_RFaturamentoEntrada_Documentos.h"
#include "settlement/TF_RFaturamentoEntrada_Recibo.h"

#include "support/TextoImpresso.h"
#include "support/Golden.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Returns std::string, as the callers do with the printed text, so that a mismatch is reported as
// readable text.
std::string golden(const char* nome)
{
    return GOLDEN(nome).toStdString();
}

// A fixed company in which only espanhol varies, so on the company's side the Portuguese and
// Spanish documents differ by that flag alone.
EmpresaDocumento Empresa(bool espanhol)
{
    EmpresaDocumento e;
    e.razaoSocial = QStringLiteral("Frigorífico Demonstração Ltda");
    e.filial = QStringLiteral("Rod. BR 163, km 10");
    e.cidadeCep = QStringLiteral("Campo Grande 79000-000");
    e.inscricaoEstadual = QStringLiteral("281234560");
    e.fone = QStringLiteral("(67) 3333-4444");
    // A bare nine-digit number, as a branch abroad keeps it: masked unless the country is 5860.
    e.cnpj = QStringLiteral("123456789");
    e.cidade = QStringLiteral("Campo Grande");
    e.cidadeUf = QStringLiteral("Campo Grande - MS");
    e.espanhol = espanhol;
    return e;
}

// A payment line due on the 13th, with its words in the company's language.
DocumentoLinha Linha(double valor, bool espanhol)
{
    DocumentoLinha l;
    l.chave = QStringLiteral("9001");
    l.vencimento = QStringLiteral("13/01/2027");
    // The day in words must agree with vencimento above, since the two are separate texts and
    // nothing derives one from the other.
    l.textoVencimento = TextoVencimento(
        13, espanhol ? QStringLiteral("Enero de 2027") : QStringLiteral("Janeiro de 2027"), espanhol);
    l.valor = valor;
    // Set before the words are made, because ValorPorExtensoNota takes the currency sign as an
    // argument.
    l.cifra = espanhol ? QStringLiteral("$") : QStringLiteral("R$");
    l.extenso =
        ValorPorExtensoNota(valor, espanhol ? IdiomaExtenso::Espanhol : IdiomaExtenso::Portugues, l.cifra);
    l.produtor = QStringLiteral("Maria Aparecida Lopes");
    l.produtorCpfCnpj = QStringLiteral("123.456.789-09");
    l.produtorInscricao = QStringLiteral("281234560");
    l.produtorUf = QStringLiteral("MS");
    l.produtorEndereco = QStringLiteral("Fazenda Boa Vista");
    l.produtorCidade = QStringLiteral("Rio Verde");
    l.emissao = QStringLiteral("15 de Dezembro de 2026");
    l.cabecas = QStringLiteral("25");
    l.grupoEspecie = QStringLiteral("Bovinos");
    l.notaEntrada = QStringLiteral("1234");
    return l;
}

// Gives each test its own database loaded with the demo data. TituloDemo first overwrites whatever
// would make the printed text vary and only then reads the title, so the golden texts stay the
// same from run to run.
class NotaPromissoriaRural : public ::testing::Test
{
protected:
    void SetUp() override { database::LoadDemo(db.session()); }

    // The demo settlement 403's first payment line, with its dates and the parameter text pinned.
    TituloNotaRural TituloDemo()
    {
        db.exec(QStringLiteral(
            "UPDATE TARVO_MAT.NOTA_ENTRADA SET DATA_EMISSAO = TO_DATE('15/12/2026', 'DD/MM/YYYY') "
            " WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));
        // Spaces the titles 29 days apart by number: 1001 falls due 29 days after 15/12/2026, on
        // 13/01/2027, and 1002 after 58 days, on 11/02/2027.
        db.exec(QStringLiteral(
            "UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_EMISSAO = TO_DATE('15/12/2026', 'DD/MM/YYYY'), "
            "       DATA_VENCIMENTO = TO_DATE('15/12/2026', 'DD/MM/YYYY') + 29 * (SEQUENCIAL_TITULO_PAGAR - "
            "1000) "
            " WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));
        // The entity is reached through the invoice's supplier, so the pinned address lands on
        // whoever the demo settlement pays.
        db.exec(QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET RG_INSCRICAO = '281234560', "
                               "       ENDERECO = 'Fazenda Boa Vista', NUMERO = 'km 40' "
                               " WHERE ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM TARVO_MAT.FORNECEDOR F "
                               "                       JOIN TARVO_MAT.NOTA_ENTRADA N ON N.CODIGO_FORNECEDOR "
                               "= F.CODIGO_FORNECEDOR "
                               "                      WHERE N.SEQUENCIAL_NOTA_ENTRADA = 403)"));
        db.exec(QStringLiteral(
            "UPDATE TARVO_PEC.PARAMETROS SET OBSERVACAO_NPR = 'Pagável somente por transferência.' "
            " WHERE CODIGO_EMPRESA = 1"));
        // The title's number is looked up from the payment line, so it need not be known here.
        const qint64 titulo =
            db.value(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO "
                                    " WHERE ID_ACERTO_FORMA_PAGAMENTO = 4031"))
                .toLongLong();
        std::optional<TituloNotaRural> t = LeReciboNotaRural(titulo);
        // An ASSERT cannot be used in a function that returns a value; a missing title is recorded
        // as a failure and an empty one is returned, so the optional is never read while empty.
        EXPECT_TRUE(t.has_value());
        TituloNotaRural r = t.value_or(TituloNotaRural{});
        r.grupoEspecie = QStringLiteral("Bovinos");
        return r;
    }

    TestDb db;
};

} // namespace

// These are plain text functions, so the test uses neither the fixture nor a database.
TEST(DocumentosFinanceirosTextos, DueTextAndRegistrationMask)
{
    EXPECT_EQ(TextoVencimento(31, QStringLiteral("Janeiro de 2027"), false),
              QStringLiteral("Trinta e Um dia(s) do mes de Janeiro de 2027"));
    // The tab after the Spanish number is part of the expected text.
    EXPECT_EQ(TextoVencimento(13, QStringLiteral("Enero de 2027"), true),
              QStringLiteral("Trece\t dia(s) del mes de Enero de 2027"));
    struct Caso
    {
        const char *texto, *esperado;
    };
    // Nine bare digits, once trimmed, get a hyphen before the last one: 281234560 becomes
    // 28123456-0. Text that is already punctuated, has another length or is empty comes back
    // unchanged.
    const Caso casos[] = {
        {"281234560", "28123456-0"},      {" 281234560 ", "28123456-0"},
        {"28.123.456-0", "28.123.456-0"}, {"12.345.678/0001-95", "12.345.678/0001-95"},
        {"2812345", "2812345"},           {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(MascaraInscricao(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado)) << c.texto;
}

TEST_F(NotaPromissoriaRural, FirstModelMatchesItsGoldenText)
{
    TR_DocumentosFinanceiros nota(nullptr, TipoDocumentoFinanceiro::NotaPromissoriaRural, Empresa(false), {},
                                  {Linha(2100, false)});
    EXPECT_EQ(TextoImpresso(nota.Relatorio, "NotaRural.txt").toStdString(), golden("NotaRural.txt"));
    // Payment lines cannot make the second model, which prints a title: they print the first.
    TR_DocumentosFinanceiros linhas(nullptr, TipoDocumentoFinanceiro::NotaPromissoriaRuralModelo2,
                                    Empresa(false), {}, {Linha(2100, false)});
    // Compared with the first model's own golden text, which proves that the fallback prints
    // exactly the same note.
    EXPECT_EQ(TextoImpresso(linhas.Relatorio, "NotaRuralLinhas.txt").toStdString(), golden("NotaRural.txt"));
}

// Both flags are needed: the company's sets the language of the document, while the line's chooses
// the amount in words, the due text and the currency sign. The cents in 1234.56 bring the fraction
// into the words.
TEST_F(NotaPromissoriaRural, FirstModelInSpanishForCountry5860)
{
    TR_DocumentosFinanceiros nota(nullptr, TipoDocumentoFinanceiro::NotaPromissoriaRural, Empresa(true), {},
                                  {Linha(1234.56, true)});
    EXPECT_EQ(TextoImpresso(nota.Relatorio, "NotaRuralEspanhol.txt").toStdString(),
              golden("NotaRuralEspanhol.txt"));
}

TEST_F(NotaPromissoriaRural, SpanishReceiptOfCountry5860)
{
    QVector<DocumentoLinha> linhas{Linha(600, true), Linha(400, true)};
    double acumulado = 0;
    // Taken by reference, because the loop fills the lines that are printed afterwards. The
    // running total is 600 on the first receipt and 1000 on the second, where it reaches the full
    // amount.
    for (DocumentoLinha& l : linhas) {
        acumulado += l.valor;
        // Copies are numbered from 1 and the array from 0, hence via - 1.
        for (int via = 1; via <= 2; ++via)
            l.referencia[via - 1] = InicioReferenciaRecibo(via, 2, 1000, 1000, acumulado, true) +
                                    QStringLiteral("1234 de 15/12/2026");
    }
    TR_DocumentosFinanceiros recibos(nullptr, TipoDocumentoFinanceiro::Recibo, Empresa(true), {}, linhas);
    EXPECT_EQ(TextoImpresso(recibos.Relatorio, "ReciboEspanhol.txt").toStdString(),
              golden("ReciboEspanhol.txt"));
}

TEST_F(NotaPromissoriaRural, SecondModelWithTheContractTakesTwoPagesWithoutItOne)
{
    const TituloNotaRural titulo = TituloDemo();
    TR_DocumentosFinanceiros comContrato(nullptr, titulo, true);
    const QString texto = TextoImpresso(comContrato.Relatorio, "NotaRural2.txt");
    EXPECT_EQ(comContrato.Relatorio.PageCount(), 2);
    EXPECT_EQ(texto.toStdString(), golden("NotaRural2.txt"));
    // Saved as a picture for looking at; only the text is compared.
    comContrato.Relatorio.PageImage(2).save(QStringLiteral("NotaRural2.contrato.png"));

    TR_DocumentosFinanceiros semContrato(nullptr, titulo, false);
    const QString nota = TextoImpresso(semContrato.Relatorio, "NotaRural2SemContrato.txt");
    EXPECT_EQ(semContrato.Relatorio.PageCount(), 1);
    // Everything up to and including the first form feed is page one, so the note must print the
    // same with or without the contract behind it.
    EXPECT_EQ(nota.toStdString(), texto.left(texto.indexOf(u'\f') + 1).toStdString());
}

TEST_F(NotaPromissoriaRural, TitleReadWithItsInvoiceTitlesAndUnknownBank)
{
    // Clears the bank of every supplier before TituloDemo reads the title, so the placeholder has
    // to come from the reading.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.FORNECEDOR SET CODIGO_BANCO = NULL"));
    const TituloNotaRural t = TituloDemo();
    EXPECT_EQ(t.descricaoBanco, QStringLiteral("NÃO INFORMADO"));
    const double soma = db.value(QStringLiteral("SELECT SUM(VALOR) FROM TARVO_FIN.TITULO_PAGAR "
                                                " WHERE SEQUENCIAL_NOTA_ENTRADA = 403"))
                            .toDouble();
    EXPECT_DOUBLE_EQ(t.valorVencimentos, soma);
    // A single separator means two due dates, one for each title of the invoice.
    EXPECT_EQ(t.vencimentoContrato.count(QStringLiteral(" / ")), 1);
    EXPECT_FALSE(LeReciboNotaRural(999999).has_value());

    // A hand-entered invoice's title, paid by no settlement: its own invoice and title only.
    const std::optional<TituloNotaRural> avulso = LeReciboNotaRural(901);
    ASSERT_TRUE(avulso.has_value());
    EXPECT_EQ(avulso->notaEntrada, QStringLiteral("1187"));
    EXPECT_TRUE(avulso->notaEntradaContrato.startsWith(QStringLiteral("1187 emitida em: ")))
        << avulso->notaEntradaContrato.toStdString();
    EXPECT_FALSE(avulso->notaEntradaContrato.contains(u','));
    EXPECT_FALSE(avulso->vencimentoContrato.contains(QStringLiteral(" / ")));
    EXPECT_DOUBLE_EQ(avulso->valorVencimentos, avulso->valor);
}

// The title is read once, before either logo is stored, so the picture has to be fetched when the
// document is built. One row stores a real PNG and the other stores bytes that are no image.
TEST_F(NotaPromissoriaRural, SecondModelLogosOnBothCopiesAndTheContractAnUnreadableOneLeftOut)
{
    QImage imagem(60, 40, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    // Makes company 1 current in the session, the same company whose LOGOTIPO each row replaces.
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    const TituloNotaRural titulo = TituloDemo();
    struct Caso
    {
        const char* nome;
        QByteArray logotipo;
        int comLogo;
    };
    // Three pictures are two copies of the note plus the contract.
    const Caso casos[] = {{"readable", png, 3}, {"unreadable", QByteArray("not an image"), 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1"),
                {{QStringLiteral("L"), c.logotipo}});
        TR_DocumentosFinanceiros nota(nullptr, titulo, true);
        int logos = 0;
        for (const QVector<print::PlacedItem>& pagina : nota.Relatorio.Pages())
            for (const print::PlacedItem& item : pagina)
                logos += item.kind == print::ElementKind::Image && !item.image.isNull();
        // Two pages in both rows: a logo that cannot be read must not cost the contract.
        EXPECT_EQ(nota.Relatorio.PageCount(), 2);
        EXPECT_EQ(logos, c.comLogo);
    }
}
