// The settlement's financial documents read back from their PDF, whole, against golden texts:
// the promissory note with its day and amount in words, and the receipts' reference rules.
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/Extenso.h"
#include "settlement/TF_RFaturamentoEntrada_Documentos.h"

#include "support/TextoImpresso.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

namespace {

QString golden(const char* nome)
{
    return GOLDEN(nome);
}

// The fields are filled by position, so the order here must follow the members of
// EmpresaDocumento. Both the note and the receipts take this company, so a change to a value they
// print changes their golden texts too.
const EmpresaDocumento kEmpresa{QStringLiteral("Frigorífico Demonstração Ltda"), QStringLiteral("Rod. BR 163, km 10"),
                                QStringLiteral("Campo Grande 79000-000"), QStringLiteral("281234560"),
                                QStringLiteral("(67) 3333-4444"), QStringLiteral("12.345.678/0001-95"),
                                QStringLiteral("Campo Grande"), QStringLiteral("Campo Grande - MS")};

// Builds one document line in which only the amount and the due date vary; the producer and the
// issue date stay fixed, so a difference between two lines comes from the arguments.
DocumentoLinha Linha(double valor, const QString& vencimento)
{
    DocumentoLinha l;
    l.chave = QStringLiteral("9001");
    l.vencimento = vencimento;
    // A text that does not match the pattern gives an invalid QDate, whose day() and year() are 0,
    // so callers must pass two-digit days and months.
    const QDate d = QDate::fromString(vencimento, QStringLiteral("dd/MM/yyyy"));
    l.textoVencimento = DiaExtenso(d.day()) + QStringLiteral(" dia(s) do mes de ") +
                        QStringLiteral("Janeiro de %1").arg(d.year());
    l.valor = valor;
    // The words come from the function checked case by case in the next test, so a wording error
    // shows there before it shows in a golden text.
    l.extenso = ValorPorExtensoNota(valor);
    l.produtor = QStringLiteral("Maria Aparecida Lopes");
    l.produtorCpfCnpj = QStringLiteral("123.456.789-09");
    l.produtorInscricao = QStringLiteral("28.123.456-0");
    l.produtorUf = QStringLiteral("MS");
    l.produtorEndereco = QStringLiteral("Fazenda Boa Vista");
    l.produtorCidade = QStringLiteral("Rio Verde");
    l.emissao = QStringLiteral("15 de Dezembro de 2026");
    return l;
}

class DocumentosFinanceiros : public ::testing::Test
{
protected:
    // A new fixture, and so a new database, is made for each test; the demo data is loaded again
    // every time.
    void SetUp() override { database::LoadDemo(db.session()); }
    TestDb db;
};

} // namespace

// The double nearest 2.675 lies just below it, so rounding the binary value would give 67 cents
// where 68 is expected. 0.004 rounds to nothing and must read as zero reais with no cents part.
TEST(DocumentosFinanceirosTextos, AnAmountIsWordedToTheCentItsDecimalValueRounds)
{
    // Half a cent goes up as the database rounds, whatever binary value holds it.
    const std::pair<double, const char*> casos[] = {
        {1.005, "(UM REAL E UM CENTAVO)"},
        {2.675, "(DOIS REAIS E SESSENTA E OITO CENTAVOS)"},
        {1234.565, "(MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SETE CENTAVOS)"},
        {0.004, "(ZERO REAIS)"},
    };
    for (const auto& [valor, esperado] : casos)
        EXPECT_EQ(ValorPorExtensoNota(valor), QString::fromUtf8(esperado)) << valor;
}

// With one line the receipt speaks of the total; with two, a sum below the net is partial and a
// sum that reaches it is the balance. The comparison is exact: accents and the number of trailing
// spaces differ between the Spanish texts and belong to the expected value.
TEST(InicioReferenciaRecibo, EachCopyFollowsTheLinesTheNetAndTheSumPrinted)
{
    struct Caso
    {
        int via, linhas;
        // acumulado is the sum up to and including the line being printed. With a net of 1000, an
        // invoice of 1200 and a sum of 1200, the second copy gets an empty text.
        double liquido, valorNota, acumulado;
        bool espanhol;
        const char* esperado;
    };
    const Caso casos[] = {
        {1, 1, 1000, 1200, 1000, false, "total líquido da "},
        {2, 1, 1000, 1200, 1000, false, "total líquido da "},
        // one line equal to the invoice value but not the net: the first copy only
        {1, 1, 1000, 1200, 1200, false, "total líquido da "},
        {2, 1, 1000, 1200, 1200, false, ""},
        // 600 then 400 on a net of 1,000
        {1, 2, 1000, 1000, 600, false, "parcial do total líquido da "},
        {2, 2, 1000, 1000, 600, false, "parcial do total líquido da "},
        {1, 2, 1000, 1000, 1000, false, "saldo do total líquido da "},
        {2, 2, 1000, 1000, 1000, false, "saldo do total líquido da "},
        // past the net value
        {1, 2, 1000, 1000, 1100, false, "saldo do total líquido da "},
        {2, 2, 1000, 1000, 1100, false, "parcial do total líquido da "},
        {1, 1, 1000, 1000, 1000, true, "total liquido de la factura  "},
        {2, 1, 1000, 1000, 1000, true, "total líquido de la factura  "},
        {1, 2, 1000, 1000, 600, true, "parcial do total líquido de la factura   "},
        {2, 2, 1000, 1000, 600, true, "parcial do total líquido de la factura  "},
        {1, 2, 1000, 1000, 1000, true, "saldo do total líquido de la factura  "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "via " << c.via << ", " << c.linhas << " line(s), sum " << c.acumulado);
        EXPECT_EQ(InicioReferenciaRecibo(c.via, c.linhas, c.liquido, c.valorNota, c.acumulado, c.espanhol),
                  QString::fromUtf8(c.esperado));
    }
}

TEST_F(DocumentosFinanceiros, PromissoryNoteDueOnThe31stMatchesItsGoldenText)
{
    const EmitenteDocumento emitente{QStringLiteral("João Batista Souza"), QStringLiteral("987.654.321-00"),
                                     QStringLiteral("Rua das Flores, 100 - Campo Grande")};
    TR_DocumentosFinanceiros nota(nullptr, TipoDocumentoFinanceiro::NotaPromissoria, kEmpresa, emitente,
                                  {Linha(1234.56, QStringLiteral("31/01/2027"))});
    EXPECT_EQ(TextoImpresso(nota.Relatorio, "NotaPromissoria.txt").toStdString(),
              golden("NotaPromissoria.txt").toStdString());
}

// The receipts are built from the same reference rule as the table above, with lines of 600 and
// 400 on a net of 1000.
TEST_F(DocumentosFinanceiros, ReceiptsOfTwoLinesReadPartialThenBalance)
{
    QVector<DocumentoLinha> linhas{Linha(600, QStringLiteral("10/01/2027")),
                                   Linha(400, QStringLiteral("10/02/2027"))};
    double acumulado = 0;
    for (DocumentoLinha& l : linhas) {
        // The line's own amount is added before its text is chosen: the first line sees 600 of
        // 1000 and reads as partial, the second sees 1000 and reads as the balance. Adding it
        // afterwards would pass 0 and 600.
        acumulado += l.valor;
        // Copies are numbered from 1 but stored from index 0, hence via - 1 below.
        for (int via = 1; via <= 2; ++via)
            l.referencia[via - 1] = InicioReferenciaRecibo(via, 2, 1000, 1000, acumulado, false) +
                                    QStringLiteral("NFe 1234 de 15/12/2026");
    }
    // The receipts are given an empty issuer, unlike the promissory note, which is built with a
    // named one.
    TR_DocumentosFinanceiros recibos(nullptr, TipoDocumentoFinanceiro::Recibo, kEmpresa, {}, linhas);
    EXPECT_EQ(TextoImpresso(recibos.Relatorio, "Recibos.txt").toStdString(), golden("Recibos.txt").toStdString());
}
