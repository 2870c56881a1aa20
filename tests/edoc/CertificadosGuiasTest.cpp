// The certificate / guide dialog on the demo note 4 of company 2 (authorised, issued, one item of
// chilled sirloin): page set-up, parameters, footer blocks written by a test procedure, and the
// manager's button opening one dialog per selected invoice.
#include "edoc/ParametrosCertificadoGuia.h"
#include "edoc/TF_eDoc.h"
#include "DemoNFe.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "framework/ClausulaIn.h"
#include "framework/ProcedimentosImpressao.h"
#include "framework/RotinasTexto.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Dialogo = TF_Rel_Nota_Avulsa_Certificado_Inspecao;

namespace {

// The test's own print procedure: registered for the fixture's lifetime, its body is whatever the
// running test stores in procedimento.
const char* const kProcedimento = "ex_teste_certificado";
// A layout name of the page table, registered for the run to print on its 64 x 160 page.
const char* const kMarquena = "ex_impressao_certificado_sanitario_marquena";

// Every test gets a fresh demo database, a scripted message box and a recording printer. The print
// procedures go into a registry outside the fixture and capture this, so the destructor must take
// them out again before the fixture's memory goes.
class CertificadoInspecao : public ::testing::Test
{
protected:
    std::unique_ptr<TestDb> db = demoNFe();
    ScriptedDialogs dialogs;
    // Declared before instalada, which is given its address: members are destroyed in reverse
    // order, so the recorder outlives its installation.
    print::RecordingPrintOutput saida;
    print::ScopedPrintOutput instalada{&saida};
    // Left empty, the registered procedure only counts the call and writes nothing, and the dialog
    // still sends its job.
    std::function<void(Dialogo&)> procedimento;
    // Counts calls under both registered names; a test reads it to prove that printing stopped
    // before the procedure.
    int chamadas = 0;

    CertificadoInspecao()
    {
        // Both names run the same body, so a test picks the page set-up through the configured
        // name and the content through procedimento.
        for (const char* nome : {kProcedimento, kMarquena})
            RegistraProcedimentoImpressao(QLatin1String(nome), [this](const QVariantList& a) {
                ++chamadas;
                // The first argument is the dialog itself, passed as a QObject. The fatal
                // assertion leaves only this lambda; the test around it goes on.
                auto* d = qobject_cast<Dialogo*>(a.value(0).value<QObject*>());
                ASSERT_NE(d, nullptr);
                if (procedimento)
                    procedimento(*d);
            });
        // By default the guide and the certificate both lead to the test procedure, with no
        // calculation method.
        configura(QLatin1String(kProcedimento), QLatin1String(kProcedimento), QString());
    }
    ~CertificadoInspecao() override
    {
        RemoveProcedimentoImpressao(QLatin1String(kProcedimento));
        RemoveProcedimentoImpressao(QLatin1String(kMarquena));
    }

    void configura(const QString& guia, const QString& certificado, const QString& calculo)
    {
        // There is no WHERE, so the values go to each row of the table. Tests also call this
        // between two prints of an open dialog, which must then pick up the new names.
        db->exec(u"UPDATE TARVO.CONFIG_TARVO SET IMPRIME_GUIA_TRANSITO = :G, IMPRIME_CERTIFICADO_INSPECAO = :C, "
                 u"CALCULO_FATURAMENTO = :F"_s,
                 {{u"G"_s, guia}, {u"C"_s, certificado}, {u"F"_s, calculo}});
    }

    static NotaCertificado nota4()
    {
        // 7004 is the key (SEQUENCIAL_NOTA_SAIDA) and 4 the number printed on the form. The last
        // two texts come out in the footer blocks when IMPRIME_DADOS_CERTIFICADO is 1.
        return {2, 7004, 4, u"CUIABA - MT"_s, u"FRIGORIFICO DEMO LTDA"_s};
    }
};

// Reads a field by the form's own 1-based row and column, so a test can quote the same numbers as
// the ImpF calls. Row and column must be at least 1.
QString em(const QStringList& pagina, int linha, int coluna, int tamanho)
{
    // Row 23, column 60 reads pagina[22] from index 59. A row past the page gives an empty string,
    // which fails a comparison with text but passes a check for blanks.
    return linha <= pagina.size() ? pagina[linha - 1].mid(coluna - 1, tamanho) : QString();
}

TEST_F(CertificadoInspecao, ParametersComeFromTheCompanyAndEmptyOnesTakeTheirDefaults)
{
    // FormShow is called by hand because the dialog is not run modally here; it is the step that
    // loads the parameters into the fields.
    Dialogo d(nota4());
    d.FormShow();
    EXPECT_EQ(d.rgTipoDocumento->ItemIndex(), -1);
    EXPECT_EQ(d.edSerie->Text(), u"B"_s);
    EXPECT_EQ(d.edGrau1->Text(), u"7"_s);
    EXPECT_EQ(d.edVias->Value(), 2);
    EXPECT_EQ(d.DezoveDateTimeEdit3->Text(), u"00:00"_s);
    EXPECT_TRUE(d.EdtSif->Visible());
    EXPECT_EQ(d.EdtSif->Text(), u"1940"_s);
    EXPECT_TRUE(ui::SaveScreenshot(d, u"CertificadoInspecaoDemo.png"_s));

    // The parameters are cleared before the second dialog is built, so its FormShow meets the
    // NULLs and has to fall back to series 1, 0 degrees and 3 copies.
    db->exec(u"UPDATE TARVO_VEN.PARAMETROS SET SERIE_CERTIFICADO = NULL, GRAUS_CERTIFICADO = NULL, "
             u"VIAS_CERTIFICADO = NULL, INFORMAR_NUMERO_SIF = 0 WHERE CODIGO_EMPRESA = 2"_s);
    Dialogo vazio(nota4());
    vazio.FormShow();
    EXPECT_EQ(vazio.edSerie->Text(), u"1"_s);
    EXPECT_EQ(vazio.edGrau1->Text(), u"0"_s);
    EXPECT_EQ(vazio.edVias->Value(), 3);
    EXPECT_FALSE(vazio.EdtSif->Visible());
    EXPECT_FALSE(vazio.LblSIF->Visible());
    EXPECT_TRUE(vazio.EdtSif->Text().isEmpty());

    // The origin establishment then ends with nothing after "- S.I.F ".
    procedimento = [](Dialogo& p) { p.ImprimeTotaisGuiaTransitoTolvenar(); };
    configura(QLatin1String(kProcedimento), QString(), QString());
    // Index 0 is the guide and 1 the certificate, so this print uses the first name given to
    // configura.
    vazio.rgTipoDocumento->SetItemIndex(0);
    vazio.B_Imprime->Click();
    // The expected text fills 26 of the 40 columns read, so a number printed after "S.I.F" would
    // show up and fail the test.
    EXPECT_EQ(em(vazio.RDprint1->Page(1), 29, 36, 40).trimmed(), u"FRIGORIFICO CENTRAL- S.I.F"_s);
}

TEST_F(CertificadoInspecao, TheDemoGuideIsPrintedThroughTheDialog)
{
    // A guide procedure as an installation writes one: a row per product, then the footer.
    procedimento = [](Dialogo& p) {
        print::TextPrinter& rd = *p.RDprint1;
        db::Query& q = *p.Q_Relatorio;
        // Products start at row 12, one row each; the checks below look for the single demo item
        // there.
        int linha = 12;
        for (q.First(); !q.Eof(); q.Next(), ++linha) {
            rd.ImpF(linha, 25, q.FieldByName(u"DESCRICAO"_s)->AsString(), print::TextStyle::Comp17);
            rd.ImpF(linha, 90, q.FieldByName(u"NATUREZA_VOLUME"_s)->AsString(), print::TextStyle::Comp17);
            // The totals are fields of the dialog: the procedure adds them up and the footer block
            // prints them.
            p.Total_Quantidade += q.FieldByName(u"QUANTIDADE"_s)->AsFloat();
            p.Total_Peso += q.FieldByName(u"PESO"_s)->AsFloat();
        }
        // The loop leaves the query past its last row, so it goes back before the consignee is
        // read.
        q.First();
        // Must be set before VerificaDiversos, which compares it with the consignee of the current
        // row. Here both come from the same row, so no change is found.
        p.Consignatario_Ini = q.FieldByName(u"CONSIGNATARIO_INI"_s)->AsString();
        p.VerificaDiversos();
        p.ImprimeTotaisGuiaTransitoVelunta();
    };
    ModalDriver modal;
    QStringList pagina;
    QByteArray escp;
    // Registered before ShowModal, which does not return until the dialog closes. The handler
    // therefore does all the work, copies out the page and the printer bytes, and ends the modal
    // run with B_Sair.
    modal.On<Dialogo>([&](Dialogo& d) {
        d.rgTipoDocumento->SetItemIndex(0);
        d.edMeioTransporte->SetText(u"CAMINHÃO FRIGORÍFICO"_s);
        d.edNumeroLacre->SetText(u"LAC-0042"_s);
        d.B_Imprime->Click();
        pagina = d.RDprint1->Page(1);
        escp = d.RDprint1->EscP();
        d.RDprint1->gerarTXT(u"GuiaTransitoDemo.txt"_s);
        d.B_Sair->Click();
    });
    // The global and the unique_ptr point to the same dialog; the unique_ptr owns it and deletes
    // it at the end of the test.
    F_Rel_Nota_Avulsa_Certificado_Inspecao = new Dialogo(nota4());
    std::unique_ptr<Dialogo> dialogo(F_Rel_Nota_Avulsa_Certificado_Inspecao);
    dialogo->ShowModal();
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    ASSERT_EQ(pagina.size(), 44);
    EXPECT_EQ(em(pagina, 12, 25, 33), u"CARNE BOVINA RESFRIADA CONTRAFILE"_s);
    EXPECT_EQ(em(pagina, 12, 90, 6), u"CAIXAS"_s);
    EXPECT_EQ(em(pagina, 23, 32, 1), u"4"_s);
    EXPECT_EQ(em(pagina, 23, 60, 1), u"B"_s);
    EXPECT_EQ(em(pagina, 23, 113, 7), u"7 GRAUS"_s);
    EXPECT_EQ(em(pagina, 29, 39, 33), u"Rodoviário - CAMINHÃO FRIGORÍFICO"_s);
    EXPECT_EQ(em(pagina, 30, 100, 8), u"LAC-0042"_s);
    // The 2 copies from the company's parameters are printed with two digits.
    EXPECT_EQ(em(pagina, 31, 87, 2), u"02"_s);
    // The printer gets plain letters, condensed (SI) except the place-and-date line.
    EXPECT_TRUE(escp.contains("Rodoviario - CAMINHAO FRIGORIFICO"));
    EXPECT_TRUE(escp.contains('\x0f'));
    ASSERT_EQ(saida.Jobs.size(), 1);
    // The job must carry the very bytes that EscP() gave inside the handler.
    EXPECT_EQ(saida.Jobs[0].data, escp);
}

TEST_F(CertificadoInspecao, WithoutTypeOrProductsNothingIsPrinted)
{
    Dialogo d(nota4());
    d.FormShow();
    // No type has been chosen yet (index -1), so the click must end in the message without
    // reaching the procedure.
    d.B_Imprime->Click();
    EXPECT_EQ(dialogs.LastText(), kCertificadoSemTipo);
    EXPECT_EQ(chamadas, 0);

    // With this status the note yields no products for the report, which is the second way to be
    // refused.
    db->exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_NOTA_SAIDA = 7004"_s);
    d.rgTipoDocumento->SetItemIndex(1);
    // The handler is called directly, with the print button as sender, so that the Abort reaches
    // EXPECT_THROW.
    EXPECT_THROW(d.B_VisualizaClick(d.B_Imprime), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), kCertificadoSemProdutos);
    EXPECT_EQ(chamadas, 0);
    EXPECT_TRUE(saida.Jobs.isEmpty());
}

// The order of the table matters, as a value the page table leaves open stays from the row before.
// In the last row the unknown name brings the lines from 48 to 44, while 136 columns, six lines
// per inch and 17 cpp are what the row before left. The first name has blanks around it and the
// fifth is in capitals; both must still find their page.
TEST_F(CertificadoInspecao, PageSetUpFollowsTheProcedureNameAndADashKeepsTheLastValue)
{
    struct Caso
    {
        // Index for rgTipoDocumento; it also tells which of the two names below is filled in.
        int tipo;
        const char* guia;
        const char* certificado;
        int linhas, colunas;
        print::LinesPerInch lpp;
        print::Pitch cpp;
    };
    using L = print::LinesPerInch;
    using C = print::Pitch;
    // One dialog through the table: each print starts from what the last one set.
    const Caso casos[] = {
        {0, "  ex_impressao_guia_transito_quemark ", "", 57, 155, L::Oito, C::S20cpp},
        {1, "", "ex_impressao_certificado_sanitario_calimbre", 51, 155, L::Oito, C::S20cpp},
        {0, "ex_impressao_guia_transito_vandor_lusmar", "", 51, 136, L::Oito, C::S20cpp},
        {0, "ex_impressao_guia_transito_marquena", "", 64, 160, L::Oito, C::S17cpp},
        {1, "", "EX_IMPRESSAO_CERTIFICADO_SANITARIO_QUILVAR", 44, 160, L::Oito, C::S17cpp},
        {0, "ex_impressao_guia_transito_morvika", "", 63, 140, L::Oito, C::S17cpp},
        {0, "ex_impressao_guia_transito_varneli", "", 44, 136, L::Seis, C::S20cpp},
        {1, "", "ex_impressao_certificado_sanitario_strovane", 48, 136, L::Seis, C::S17cpp},
        {0, "desconhecido", "", 44, 136, L::Seis, C::S17cpp},
    };
    Dialogo d(nota4());
    d.FormShow();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo == 0 ? c.guia : c.certificado);
        // Cleared on each pass, so the message checked below belongs to this print and not to the
        // one before.
        dialogs.Clear();
        configura(QString::fromLatin1(c.guia), QString::fromLatin1(c.certificado), QString());
        d.rgTipoDocumento->SetItemIndex(c.tipo);
        // The page is set up before the procedure is called, so the sizes can be checked although
        // the call itself fails. The guide name ending in marquena is not the registered
        // certificate name, so it fails too.
        d.B_Imprime->Click();
        EXPECT_EQ(d.RDprint1->TamanhoQteLinhas, c.linhas);
        EXPECT_EQ(d.RDprint1->TamanhoQteColunas, c.colunas);
        EXPECT_EQ(d.RDprint1->TamanhoQteLPP, c.lpp);
        EXPECT_EQ(d.RDprint1->FonteTamanhoPadrao, c.cpp);
        // None of these names is a procedure of the module.
        EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.tipo == 0 ? kMsgImpressaoGuia : kMsgImpressaoCertificado));
        EXPECT_FALSE(d.RDprint1->Aberto());
    }
    EXPECT_EQ(d.layout_comestivel, 1);
    EXPECT_TRUE(saida.Jobs.isEmpty()) << "an unreachable procedure prints no empty page";
}

TEST_F(CertificadoInspecao, TheVeluntaGuideGroupsByProductForTheWholeDialog)
{
    Dialogo d(nota4());
    d.FormShow();
    // The varneli name stands as the guide while a certificate is printed. The second print
    // changes that name, and the product code must still come as 7102/1940, product and S.I.F.
    // number together.
    configura(u"ex_impressao_guia_transito_varneli"_s, QLatin1String(kProcedimento), QString());
    d.rgTipoDocumento->SetItemIndex(1);
    d.B_Imprime->Click();
    configura(QLatin1String(kProcedimento), QLatin1String(kProcedimento), QString());
    d.B_Imprime->Click();
    EXPECT_EQ(d.Q_Relatorio->FieldByName(u"CODIGO_PRODUTO_SIF"_s)->AsString(), u"7102/1940"_s);
    // Both prints reach the printer although procedimento is empty: a procedure that was found and
    // wrote nothing still gives a job.
    EXPECT_EQ(saida.Jobs.size(), 2);

    // The preview button shows the page and sends nothing to the printer.
    d.B_Visualiza->Click();
    EXPECT_EQ(saida.Previews.size(), 1);
    EXPECT_EQ(saida.Jobs.size(), 2);
}

TEST_F(CertificadoInspecao, TheSummaryHasTheNoteItsPartiesAndTotals)
{
    Dialogo d(nota4());
    d.FormShow();
    d.rgTipoDocumento->SetItemIndex(0);
    d.B_Imprime->Click();
    db::Query& q = *d.Q_Relatorio;
    // Stops here if the print did not run, since the query is read after the click and would have
    // no row to show.
    ASSERT_EQ(chamadas, 1);
    EXPECT_EQ(q.FieldByName(u"NOTAS"_s)->AsString(), u"4"_s);
    EXPECT_EQ(q.FieldByName(u"DESCRICAO"_s)->AsString(), u"CARNE BOVINA RESFRIADA CONTRAFILE"_s);
    EXPECT_EQ(q.FieldByName(u"NATUREZA_VOLUME"_s)->AsString(), u"CAIXAS"_s);
    // The note has one item, so the totals equal that item's own values; the same holds for the
    // weight below.
    EXPECT_EQ(q.FieldByName(u"QUANTIDADE_TOTAL"_s)->AsInteger(), 1);
    EXPECT_EQ(q.FieldByName(u"CONSIGNATARIO"_s)->AsString(), q.FieldByName(u"CONSIGNATARIO_INI"_s)->AsString());
    EXPECT_EQ(q.FieldByName(u"PESO_TOTAL"_s)->AsFloat(), q.FieldByName(u"PESO"_s)->AsFloat());
}

// One row of the footer table: which block to run, the settings it runs under, and what the page
// must and must not show.
struct CasoRodape
{
    const char* nome;
    // A pointer to member, called on the dialog that the procedure receives, so one loop can drive
    // the different blocks.
    void (Dialogo::*bloco)();
    // Goes to CALCULO_FATURAMENTO. METODO_C moves fields: the pomtelha guide prints its copies at
    // row 31, column 56 instead of 60.
    const char* calculo;
    int dados; // IMPRIME_DADOS_CERTIFICADO
    int col;
    // Forces ImprimeDiversos without going through VerificaDiversos; the block then prints
    // DIVERSOS where party and transport would stand.
    bool diversos;
    // Row of the place-and-date line, whose last text run must have no style.
    int linhaData;
    // (row, column, text) that must stand on the page
    std::vector<std::tuple<int, int, const char*>> campos;
    // (row, column) that must stay blank
    std::vector<std::pair<int, int>> vazios;
};

TEST_F(CertificadoInspecao, FooterBlocksWriteTheirFieldsAtTheFormsPositions)
{
    // Three different numbers, so the page shows which variable a block read: 1111 on the
    // certificate, 2222 on the Marquena guide, 3333 on the Tolvenar guide. They belong to the
    // whole process, hence the removal after the loop.
    qputenv("TARVO_SIF_CERTIFICADO", "1111");
    qputenv("TARVO_SIF_MARQUENA", "2222");
    qputenv("TARVO_SIF_TOLVENAR", "3333");
    const QDate hoje = QDate::currentDate();
    // Kept in named strings because the table stores their c_str() pointers, which must stay valid
    // until the loop ends.
    const std::string dia = hoje.toString(u"dd"_s).toStdString();
    const std::string ano = hoje.toString(u"yyyy"_s).toStdString();
    // The last two digits of the year; the pomtelha guide under METODO_C prints only these.
    const std::string anoCurto = ano.substr(2);
    // The demo note was issued ten days ago; the Tolvenar guide dates itself by it.
    const std::string diaEmissao = hoje.addDays(-10).toString(u"dd"_s).toStdString();
    const std::string mes = NomeMes(hoje.month()).toStdString();
    using D = Dialogo;
    // The weight 1234.5 must come out right-aligned in 15 columns with three decimals, and the
    // quantity 12.5 in 10 columns with two. The leading blanks in the expected texts are part of
    // the comparison, so a shifted number fails.
    const CasoRodape casos[] = {
        {"certificado std sem dados", &D::ImprimeTotaisCertificadoSanitario, "", 0, 0, false, 34,
         {{23, 32, "4"}, {23, 60, "S9"}, {23, 76, "      1.234,500"}, {23, 97, "     12,50"}, {23, 113, "5 GRAUS"},
          {27, 33, "VELUNTA"}, {26, 95, "CLIENTE A"}, {29, 35, "CAMINHAO"}, {30, 47, "08:30"}, {30, 100, "L77"},
          {31, 87, "03"}, {34, 94, dia.c_str()}, {34, 106, mes.c_str()}, {34, 135, ano.c_str()}},
         {{26, 37}, {28, 47}}},
        {"certificado C com dados col 5", &D::ImprimeTotaisCertificadoSanitario, "METODO_C", 1, 5, true, 34,
         {{23, 29, "4"}, {23, 49, "S9"}, {26, 42, "CUIABA - MT"}, {26, 108, "FRIGORIFICO DEMO LTDA"},
          {27, 94, "DIVERSOS"}, {28, 52, "S.I.F. 1111"}, {28, 108, "FRIGORIFICO DEMO LTDA"},
          {29, 44, "Rodoviário - CAMINHAO"}, {29, 101, "DIVERSOS"}, {31, 84, "03"}, {34, 127, ano.c_str()}},
         {}},
        {"velunta C", &D::ImprimeTotaisGuiaTransitoVelunta, "METODO_C", 0, 0, false, 32,
         {{23, 25, "4"}, {26, 41, "FRIGORIFICO CENTRAL- S.I.F 1940"}, {25, 28, "VELUNTA"}, {25, 98, "CLIENTE A"},
          {27, 30, "CAMINHAO"}, {28, 40, "08:30"}, {29, 80, "03"}},
         {}},
        {"pomtelha std", &D::ImprimeTotaisGuiaTransitoVeluntaPomtelha, "", 1, 0, false, 34,
         {{24, 25, "4"}, {24, 55, "S9"}, {28, 37, "CUIABA - MT"}, {29, 26, "Rodoviário - CAMINHAO"},
          {31, 60, "03"}, {34, 120, ano.c_str()}},
         {{26, 26}, {28, 27}}},
        {"pomtelha C", &D::ImprimeTotaisGuiaTransitoVeluntaPomtelha, "METODO_C", 0, 0, false, 34,
         {{30, 30, "08:30"}, {31, 56, "03"}, {34, 117, anoCurto.c_str()}}, {}},
        {"marquena com dados", &D::ImprimeTotaisGuiaTransitoMarquena, "", 1, 0, false, 51,
         {{38, 25, "4"}, {38, 83, "S9"}, {43, 41, "S.I.F. 2222"}, {44, 33, "Rodoviário - CAMINHAO"}, {47, 99, "03"},
          {51, 114, dia.c_str()}, {51, 151, ano.c_str()}},
         {}},
        {"tolvenar sem dados", &D::ImprimeTotaisGuiaTransitoTolvenar, "", 0, 0, false, 35,
         {{24, 89, "     12,50"}, {28, 26, "TOLVENAR - S.I.F.: 3333"}, {28, 90, "CLIENTE A"}, {29, 36, "ORIGEM DIGITADA"},
          {30, 27, "CAMINHAO"}, {32, 78, "03"}, {35, 73, diaEmissao.c_str()}},
         {{33, 28}, {33, 60}}},
    };
    for (const CasoRodape& c : casos) {
        SCOPED_TRACE(c.nome);
        // The Marquena footer reaches row 51 and column 151, so it needs the page that goes with
        // its registered name; the other blocks print under the plain test name.
        const bool marquena = c.bloco == &D::ImprimeTotaisGuiaTransitoMarquena;
        configura(QString(), QLatin1String(marquena ? kMarquena : kProcedimento), QLatin1String(c.calculo));
        db->exec(u"UPDATE TARVO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :D WHERE CODIGO_EMPRESA = 2"_s,
                 {{u"D"_s, c.dados}});
        // A new dialog for each row, built after the settings are written, so no total or typed
        // field carries over from the row before.
        Dialogo d(nota4());
        d.FormShow();
        d.edSerie->SetText(u"S9"_s);
        d.edGrau1->SetText(u"5"_s);
        d.edVias->SetValue(3);
        d.DezoveDateTimeEdit3->SetText(u"08:30"_s);
        d.edNumeroLacre->SetText(u"L77"_s);
        d.edMeioTransporte->SetText(u"CAMINHAO"_s);
        // Only the Tolvenar row types an origin; the others keep what FormShow filled in, such as
        // "FRIGORIFICO CENTRAL- S.I.F 1940" in the velunta row.
        if (QLatin1String(c.nome).startsWith(u"tolvenar"))
            d.edtEstabelecimentoOrigem->SetText(u"ORIGEM DIGITADA"_s);
        // Holds a reference to this pass's row, which is enough because the print runs within the
        // same pass. The values are set just before the block, so they are what it prints.
        procedimento = [&c](Dialogo& p) {
            p.Col = c.col;
            p.Total_Peso = 1234.5;
            p.Total_Quantidade = 12.5;
            p.Consignatario_Ini = u"CLIENTE A"_s;
            p.ImprimeDiversos = c.diversos;
            (p.*c.bloco)();
        };
        // The certificate keeps the design's 142 columns.
        d.rgTipoDocumento->SetItemIndex(1);
        d.B_Imprime->Click();
        ASSERT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
        const QStringList pagina = d.RDprint1->Page(1);
        // The length is taken after decoding: "Rodoviário - CAMINHAO" is 21 characters but 22
        // bytes in UTF-8, and counting bytes would read one column too many.
        for (const auto& [l, col, t] : c.campos)
            EXPECT_EQ(em(pagina, l, col, int(QString::fromUtf8(t).size())), QString::fromUtf8(t)) << l << "/" << col;
        // Three columns are enough to catch a field that should have been left out.
        for (const auto& [l, col] : c.vazios)
            EXPECT_TRUE(em(pagina, l, col, 3).trimmed().isEmpty()) << l << "/" << col;
        const QVector<print::TextRun> datas = d.RDprint1->Runs(1, c.linhaData);
        // last() needs at least one run, so an empty row stops the test here.
        ASSERT_FALSE(datas.isEmpty());
        EXPECT_EQ(datas.last().style, print::TextStyles()) << "the place-and-date line is not condensed";
    }
    EXPECT_FALSE(saida.Jobs.isEmpty());
    EXPECT_TRUE(saida.Jobs.last().data.contains("CAMINHAO"));
    qunsetenv("TARVO_SIF_CERTIFICADO");
    qunsetenv("TARVO_SIF_MARQUENA");
    qunsetenv("TARVO_SIF_TOLVENAR");
}

TEST_F(CertificadoInspecao, DiversosOnlyWhenConsigneeAndDestinationBothChange)
{
    Dialogo d(nota4());
    d.FormShow();
    procedimento = [](Dialogo& p) {
        // The consignee is the row's own and only the destination differs, so one of the two
        // conditions fails.
        p.Consignatario_Ini = p.Q_Relatorio->FieldByName(u"CONSIGNATARIO"_s)->AsString();
        p.Destino_Ini = u"OUTRA - SP"_s;
        p.VerificaDiversos();
    };
    d.rgTipoDocumento->SetItemIndex(0);
    d.B_Imprime->Click();
    // Shows that the check really ran; without it, the false below could be just the starting
    // value.
    EXPECT_TRUE(d.ChecouDiversos);
    EXPECT_FALSE(d.ImprimeDiversos);
    EXPECT_EQ(d.Destino_Fim, d.Q_Relatorio->FieldByName(u"DESTINO"_s)->AsString());
}

TEST(CertificadoInspecaoTexto, RemoveCharBlanksLineBreaksWithinTheTrimmedLength)
{
    // Each break character becomes one blank, so CR LF gives two and the length stays the same.
    EXPECT_EQ(Dialogo::RemoveChar(u"A\r\nB"_s), u"A  B"_s);
    // The trimmed text "A\nB" has length 3, so only the first three characters are changed and the
    // final line break stays.
    EXPECT_EQ(Dialogo::RemoveChar(u"A\nB\n"_s), u"A B\n"_s);
    // The trimmed length only limits the replacement; the outer blanks themselves are kept.
    EXPECT_EQ(Dialogo::RemoveChar(u"  X "_s), u"  X "_s);
}

TEST_F(CertificadoInspecao, AFailingProcedureLeavesThePrinterClosed)
{
    Dialogo d(nota4());
    d.FormShow();
    procedimento = [](Dialogo& p) {
        // Writes first, so the failure comes with a page already begun; that half page must not
        // reach the printer.
        p.RDprint1->Imp(1, 1, u"METADE"_s);
        throw platform::Exception(u"falhou"_s);
    };
    d.rgTipoDocumento->SetItemIndex(1);
    EXPECT_THROW(d.B_VisualizaClick(d.B_Imprime), platform::Exception);
    EXPECT_FALSE(d.RDprint1->Aberto());
    EXPECT_TRUE(saida.Jobs.isEmpty());
}

TEST_F(CertificadoInspecao, TheButtonOpensOneDialogPerSelectedInvoiceEachWithItsNote)
{
    // Gives each of the two notes an item to print. The same number serves as item key and note
    // key, which ties each row to its own note.
    for (int nota : {7021, 7022})
        db->exec(u"INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
                 u"DESCRICAO, QUANTIDADE, PESO, CODIGO_UNIDADE_MEDIDA) VALUES (:K, :K, 'MIUDOS', 6, 150, 'KG')"_s,
                 {{u"K"_s, nota}});
    ModalDriver modal;
    QStringList notas;
    procedimento = [&notas](Dialogo& p) {
        notas << p.Q_Relatorio->FieldByName(u"NOTAS"_s)->AsString();
        p.ImprimeTotaisCertificadoSanitario();
    };
    // One handler for each dialog expected. Each must close its dialog, or the button could not go
    // on to the next note.
    for (int i = 0; i < 2; ++i)
        modal.On<Dialogo>([](Dialogo& d) {
            d.rgTipoDocumento->SetItemIndex(1);
            d.B_Imprime->Click();
            d.B_Sair->Click();
        });
    // The two notes of the demo shipping list, both checked; no manual-note window is open.
    TF_eDoc janela;
    InsereClausulaIn(14, 7301);
    janela.PageControl1->SetActivePage(janela.TabSheetRomaneio);
    // The rows must be loaded before they can all be selected, and selected before the certificate
    // button is clicked.
    janela.Q_Romaneio->Open();
    janela.btnSelecionarTodos->Click();
    janela.btnCertificados->Click();
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    // Checks that each dialog queried its own note, once and in list order, rather than the first
    // note twice.
    EXPECT_EQ(notas, (QStringList{u"7"_s, u"8"_s}));
    EXPECT_EQ(saida.Jobs.size(), 2);
}

} // namespace
