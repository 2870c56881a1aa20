// The slips of invoiced notes on the demo: shipping list 7611 (notes 9 and 10 of the branch, two
// open Bradesco titles each) printed by the text road through a bank's print procedure and by
// the laser road on our slip, the slip fillings of the invoiced-note rules and of the COM engine,
// and the two windows whose buttons open it.
#include "Conclui.h"
#include "MensagemErro.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "bank_slips/TF_MensagemNossoNumero.h"
#include "bank_slips/TF_Nota_Faturada_Detalhe_Impressao.h"
#include "bank_slips/TgbTitulo.h"
#include "database/ReferenceDatabase.h"
#include "framework/ProcedimentosImpressao.h"
#include "outgoing_invoices/TF_Nota_Avulsa.h"
#include "outgoing_invoices/TF_Nota_Faturada.h"
#include "platform/db/Query.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Janela = TF_Nota_Faturada_Detalhe_Impressao;

const QString kProcedimento = u"IMPRIME_BOLETO_BRADESCO"_s;

// What the slip showed when it went to the printer.
struct Impresso
{
    QString documento;
    QString nossoNumero;
    QString banco;
    QString carteira;
    QStringList instrucoes;
    double moraJuros = 0;
    QString cedenteRazao;
    double abatimento = 0;
};

class NotaFaturadaImpressao : public ::testing::Test
{
protected:
    NotaFaturadaImpressao()
    {
        tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporaria.path()));
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
    }
    ~NotaFaturadaImpressao() override
    {
        if (F_Nota_Faturada_Detalhe_Impressao)
            F_Nota_Faturada_Detalhe_Impressao->Free();
        RemoveProcedimentoImpressao(kProcedimento);
        qputenv("TMPDIR", tmpdir);
    }

    void Laser(int valor)
    {
        db.exec(u"UPDATE TARVO_FIN.PARAMETROS SET IMPRIME_BOLETO_LASER = :L WHERE CODIGO_EMPRESA = 2"_s,
                {{u"L"_s, valor}});
    }

    // The window on shipping list 7611 as the invoiced-notes window opens it, shown.
    Janela& Abre()
    {
        ui::CreateForm(F_Nota_Faturada_Detalhe_Impressao);
        Janela& j = *F_Nota_Faturada_Detalhe_Impressao;
        j.Empresa = 2;
        j.Q_Nota->ParamByName(u"romaneio"_s)->Value = 7611;
        j.Q_Nota->Open();
        j.AbreIndice(7611, u"F"_s, 0);
        j.gbBoleto->Impressora = [this, &j](print::Report&, const print::PrintSetup&) {
            const TgbTitulo& b = *j.gbBoleto;
            impressos.push_back({b.NumeroDocumento, b.NossoNumero, b.Cedente.ContaBancaria.Banco.Codigo, b.Carteira,
                                 b.Instrucoes, b.ValorMoraJuros, b.Cedente.RazaoSocial, b.ValorDescontoAbatimento});
        };
        j.Show();
        return j;
    }

    // Only these rows of the invoice list selected (0-based).
    static void Seleciona(Janela& j, const QList<int>& linhas)
    {
        j.DBGrid1->ClearSelection();
        for (int l : linhas)
            j.DBGrid1->selectionModel()->select(j.DBGrid1->model()->index(l, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QStringList Documentos() const
    {
        QStringList d;
        for (const Impresso& i : impressos)
            d << i.documento;
        return d;
    }

    QString NossoNumero(int titulo)
    {
        return db
            .value(u"SELECT NUMERO_TITULO_BANCO FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"_s,
                   {{u"T"_s, titulo}})
            .toString();
    }

    QByteArray tmpdir;
    QTemporaryDir temporaria;
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    std::vector<Impresso> impressos;
};

TEST_F(NotaFaturadaImpressao, TheCompanysRoadChoosesTheButtonsAndTheFirstSlipNumber)
{
    // The laser road: its button, "&Imprimir" grey, both numbers locked at 0.
    Janela& j = Abre();
    EXPECT_EQ(j.Caption(), u"Detalhe Nota Faturada"_s);
    EXPECT_TRUE(j.B_Laser->isVisibleTo(&j));
    EXPECT_FALSE(j.B_Imprimir->Enabled());
    for (ui::NumericEdit* e : {j.Edit_PrimeiroBoleto, j.Edit_ConfirmaBoleto}) {
        EXPECT_FALSE(e->Enabled());
        EXPECT_EQ(e->Value(), 0);
    }
    // Every invoice selected, the bank of the first one, the list ordered by invoice number.
    ASSERT_EQ(j.Q_Nota->RecordCount(), 2);
    EXPECT_EQ(j.DBGrid1->SelectedRows(), (QList<int>{0, 1}));
    EXPECT_EQ(j.Edit_Banco->Value(), 237);
    EXPECT_EQ(j.Label_NomeBanco->Caption(), u"Banco Bradesco S.A."_s);
    EXPECT_EQ(j.Q_Nota->FieldByName(u"VALOR_TOTAL"_s)->DisplayText(), u"3.690,00"_s);
    // No order on a price table of another index: no base date.
    EXPECT_FALSE(j.DateEdit_DataBase->Enabled());
    j.Free();

    // The text road proposes the number after the last 11-digit slip number.
    Laser(0);
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '00000041300' WHERE SEQUENCIAL_TITULO_RECEBER = 7642"_s);
    Janela& t = Abre();
    EXPECT_FALSE(t.B_Laser->isVisibleTo(&t));
    EXPECT_TRUE(t.B_Imprimir->Enabled());
    EXPECT_TRUE(t.Edit_PrimeiroBoleto->Enabled());
    EXPECT_EQ(t.Edit_PrimeiroBoleto->Value(), 41301);
    EXPECT_EQ(t.Edit_ConfirmaBoleto->Value(), 41301);
    // Bank 0 is every bank; a bank the register does not know is refused.
    t.Edit_Banco->SetValue(0);
    t.Edit_BancoExit();
    EXPECT_EQ(t.Label_NomeBanco->Caption(), u"<Todos>"_s);
    t.Edit_Banco->SetValue(999);
    EXPECT_FALSE(Conclui([&] { t.Edit_BancoExit(); }));
    EXPECT_EQ(dialogs.LastText(), u"Banco 999 não cadastrado!"_s);
}

TEST_F(NotaFaturadaImpressao, TheTextRoadRefusesABadFirstSlipNumber)
{
    Laser(0);
    Janela& j = Abre();
    struct Caso
    {
        double primeiro, confirmacao;
        const char* mensagem;
        bool limpa;
    } casos[] = {
        {0, 0, "Digite o número do primeiro boleto!", false},
        {41301, 41310, "Número do boleto não confere! Digite novamente!", true},
        // A plant company's slip numbers have at most 11 digits.
        {123456789012, 123456789012, "Número de Boleto inválido!", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        dialogs.Clear();
        j.Edit_PrimeiroBoleto->SetValue(c.primeiro);
        j.Edit_ConfirmaBoleto->SetValue(c.confirmacao);
        EXPECT_FALSE(Conclui([&] { j.B_ImprimirClick(); }));
        EXPECT_EQ(dialogs.Texts(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(j.Edit_PrimeiroBoleto->IsEmpty(), c.limpa);
        EXPECT_EQ(j.Edit_ConfirmaBoleto->IsEmpty(), c.limpa);
    }
    // Eleven digits pass on to the print procedure.
    dialogs.Clear();
    j.Edit_PrimeiroBoleto->SetValue(12345678901);
    j.Edit_ConfirmaBoleto->SetValue(12345678901);
    EXPECT_TRUE(Conclui([&] { j.B_ImprimirClick(); }));
    EXPECT_EQ(dialogs.Texts(), QStringList{QString::fromUtf8(kMsgImpressaoBoletos)});
}

TEST_F(NotaFaturadaImpressao, WithoutAPrintProcedureTheTextRoadSaysSoAndReadsTheListAgain)
{
    Laser(0);
    Janela& j = Abre();
    // A title written off meanwhile takes its invoice out of the list once it is read again.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE WHERE SEQUENCIAL_TITULO_RECEBER IN (7643, 7644)"_s);
    ASSERT_EQ(j.Q_Nota->RecordCount(), 2);
    EXPECT_TRUE(Conclui([&] { j.B_ImprimirClick(); }));
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Records().at(0).text, u"Não foi possível executar a impressão de boletos do banco"_s);
    EXPECT_EQ(dialogs.Records().at(0).caption, u"Erro na impressão"_s);
    EXPECT_EQ(j.Q_Nota->RecordCount(), 1);
}

TEST_F(NotaFaturadaImpressao, TheBanksPrintProcedureGetsTheSlipQueryUnopenedAndTheTextPrinter)
{
    Laser(0);
    QVariantList recebidos;
    QStringList titulos;
    QVariantList primeiros;
    RegistraProcedimentoImpressao(kProcedimento, [&](const QVariantList& a) {
        recebidos = a;
        auto* q = qobject_cast<db::Query*>(a.value(0).value<QObject*>());
        ASSERT_TRUE(q);
        EXPECT_FALSE(q->Active());
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            titulos << q->FieldByName(u"NUMERO_TITULO"_s)->AsString;
            primeiros << q->FieldByName(u"NUMERO_PRIMEIRO_BOLETO"_s)->Value();
        }
        q->Close();
    });
    Janela& j = Abre();
    j.Edit_PrimeiroBoleto->SetValue(41301);
    j.Edit_ConfirmaBoleto->SetValue(41301);
    // Only note 10 chosen: its two titles, in title order, with the typed first number.
    Seleciona(j, {1});
    EXPECT_TRUE(Conclui([&] { j.B_ImprimirClick(); }));
    EXPECT_EQ(dialogs.Count(), 0);
    ASSERT_EQ(recebidos.size(), 2);
    EXPECT_EQ(titulos, (QStringList{u"10/1"_s, u"10/2"_s}));
    EXPECT_EQ(primeiros.value(0).toDouble(), 41301);
    EXPECT_EQ(j.banco, 237);

    auto* rd = qobject_cast<print::TextPrinter*>(recebidos.value(1).value<QObject*>());
    ASSERT_TRUE(rd);
    EXPECT_EQ(rd, j.RDprint);
    EXPECT_EQ(rd->TamanhoQteLinhas, 24);
    EXPECT_EQ(rd->TamanhoQteColunas, 82);
    EXPECT_EQ(rd->TamanhoQteLPP, print::LinesPerInch::Seis);
    EXPECT_EQ(rd->FonteTamanhoPadrao, print::Pitch::S12cpp);
    EXPECT_EQ(rd->Porta, u"LPT1"_s);
    EXPECT_TRUE(rd->Transliterate);
    EXPECT_FALSE(rd->Preview);
    EXPECT_EQ(rd->Copias, 1);
    EXPECT_EQ(rd->property("ModeloImpressora").toString(), u"Modelo Personalizado - (Epson)"_s);
    const QVariantMap codigos = rd->property("CodigosControle").toMap();
    EXPECT_EQ(codigos.value(u"Inicializar"_s).toByteArray(), QByteArray("\x1b\x40"));
    EXPECT_EQ(codigos.value(u"Reset"_s).toByteArray(), QByteArray("\x1bP\x12\x14\x1b\x35\x1b\x46\x1b-0"));
    EXPECT_EQ(codigos.value(u"Cpp17"_s).toByteArray(), QByteArray("\x1bP\x1b\x0f"));
    EXPECT_EQ(codigos.value(u"TamanhoPagina"_s).toByteArray(), QByteArray("\x1b\x43\x42"));
    EXPECT_EQ(codigos.size(), 14);
}

TEST_F(NotaFaturadaImpressao, TheLaserRoadNumbersAndPrintsEveryTitleOfTheChosenInvoices)
{
    Janela& j = Abre();
    EXPECT_TRUE(Conclui([&] { j.B_LaserClick(); }));
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(u" | "_s).toStdString();
    ASSERT_EQ(impressos.size(), 4u);
    EXPECT_EQ(Documentos(), (QStringList{u"9"_s, u"9"_s, u"10"_s, u"10"_s}));
    // The bank's single counter gives the numbers, each stored before its slip goes out.
    QStringList numeros;
    for (int t : {7641, 7642, 7643, 7644})
        numeros << NossoNumero(t);
    EXPECT_EQ(numeros, (QStringList{u"41251"_s, u"41252"_s, u"41253"_s, u"41254"_s}));
    EXPECT_EQ(impressos.at(0).nossoNumero, u"41251"_s);
    EXPECT_EQ(impressos.at(0).carteira, u"09"_s);
    // The account's observation after its blank line, with the note, the order and the fine.
    EXPECT_EQ(impressos.at(0).instrucoes,
              (QStringList{u"  "_s, u"Referente à NF 9, pedido 76021. Após o vencimento cobrar multa de R$ 36,9."_s}));
    // Interest as a daily percentage of the value.
    EXPECT_NEAR(impressos.at(0).moraJuros, 1845 * 0.033 / 100, 1e-9);
    EXPECT_EQ(db.value(u"SELECT NUMERO_BOLETO FROM TARVO_FIN.BANCO WHERE CODIGO_BANCO = 237"_s).toInt(), 41254);

    // Refusals before anything is printed.
    impressos.clear();
    dialogs.Clear();
    j.Edit_Banco->SetValue(0);
    EXPECT_FALSE(Conclui([&] { j.B_LaserClick(); }));
    j.Edit_Banco->SetValue(237);
    j.DBGrid1->ClearSelection();
    EXPECT_FALSE(Conclui([&] { j.B_LaserClick(); }));
    j.Edit_Banco->SetValue(341);
    j.DBGrid1->SelectAll();
    EXPECT_FALSE(Conclui([&] { j.B_LaserClick(); }));
    EXPECT_EQ(dialogs.Texts(), (QStringList{u"Não é possível imprimir os boletos para o banco 000!!!"_s,
                                            u"Selecione alguma Nota para poder imprimir o boleto!!!"_s,
                                            u"Não há boletos a serem impressos para este banco!"_s}));
    EXPECT_EQ(dialogs.Records().at(1).caption, u".:: Advertência ::."_s);
    EXPECT_TRUE(impressos.empty());
}

TEST_F(NotaFaturadaImpressao, AnAbatementWrittenWithThousandsSeparatorsIsItsAmount)
{
    // The instruction window writes its amounts as "1.234,50".
    db.exec(u"INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO, "
            "COMPLEMENTO, TIPO_COMPLEMENTO) VALUES (76, 'Conceder Abatimento', 'A', 1, 'N')"_s);
    db.exec(u"INSERT INTO TARVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
            "SEQUENCIAL_TITULO_RECEBER, COMPLEMENTO) VALUES (7641, 76, 7641, '1.234,50')"_s);
    db.exec(u"UPDATE TARVO_VEN.PARAMETROS SET DESCONTO_ABATIMENTO_BOLETO = 1 WHERE CODIGO_EMPRESA = 2"_s);
    db.exec(u"UPDATE TARVO_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO = 'Título <numero nota>.<valor abatimento>' "
            "WHERE SEQUENCIAL_CONTA_CORRENTE = 7651"_s);
    Janela& j = Abre();
    Seleciona(j, {0});
    EXPECT_TRUE(Conclui([&] { j.B_LaserClick(); }));
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_DOUBLE_EQ(impressos.at(0).abatimento, 1234.5);
    EXPECT_EQ(impressos.at(0).instrucoes.value(1),
              u"Título 9. Conceder Abatimento de R$1.234,50 sobre o Valor do Título"_s);
    // The other title has none: no sentence, nothing deducted.
    EXPECT_EQ(impressos.at(1).abatimento, 0);
    EXPECT_EQ(impressos.at(1).instrucoes.value(1), u"Título 9."_s);
    // The row carries the due date as HSBC's layout reads it (the last title: 60 days after the
    // note of two days ago).
    EXPECT_EQ(j.Q_Impressao_Boleto_Laser->FieldByName(u"DATA_VENCIMENTO_HSBC"_s)->AsString(),
              QDate::currentDate().addDays(58).toString(u"ddMMyy"_s));
}

TEST_F(NotaFaturadaImpressao, AnInvoiceThatFailsTheHomologationCheckKeepsItsSlipsBackOnly)
{
    // Note 10's NF-e is not transmitted yet: its titles stay out, note 9's print.
    db.exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P', FORMA_EMISSAO = 1 WHERE ID_NOTA_FISCAL = 7632"_s);
    Janela& j = Abre();
    EXPECT_TRUE(Conclui([&] { j.B_LaserClick(); }));
    EXPECT_EQ(Documentos(), (QStringList{u"9"_s, u"9"_s}));
    EXPECT_EQ(dialogs.Texts(), QStringList{u"ATENÇÃO: o boleto só poderá ser impresso após a transmissão da nota !"_s});
    EXPECT_TRUE(NossoNumero(7643).isEmpty());

    // The first invoice failing keeps only its own slips back.
    impressos.clear();
    dialogs.Clear();
    db.exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = DECODE(ID_NOTA_FISCAL, 7631, 'P', 'A') "
            "WHERE ID_NOTA_FISCAL IN (7631, 7632)"_s);
    // The list was read again after the run: the user chooses afresh.
    EXPECT_TRUE(j.DBGrid1->SelectedRows().isEmpty());
    j.CheckBox_Todos->SetChecked(true);
    EXPECT_TRUE(Conclui([&] { j.B_LaserClick(); }));
    EXPECT_EQ(Documentos(), (QStringList{u"10"_s, u"10"_s}));
}

TEST_F(NotaFaturadaImpressao, AnExhaustedRangeIsToldAndPrintingGoesOn)
{
    db.exec(u"UPDATE TARVO_FIN.CONTA_CORRENTE SET NOSSO_NUMERO_FIM = 41252 WHERE SEQUENCIAL_CONTA_CORRENTE = 7651"_s);
    QStringList mensagens;
    for (int i = 0; i < 4; ++i)
        modal.On<TF_MensagemNossoNumero>([&](TF_MensagemNossoNumero& m) {
            mensagens << m.Mensagem;
            m.SetModalResult(ui::mrOk);
        });
    Janela& j = Abre();
    EXPECT_TRUE(Conclui([&] { j.B_LaserClick(); }));
    EXPECT_EQ(impressos.size(), 4u);
    // The title numbered 41251 finds 41252 still free; the next ones are past the end.
    ASSERT_EQ(mensagens.size(), 4);
    EXPECT_TRUE(mensagens.at(0).startsWith(u"A faixa de nosso-número acabou!"_s)) << mensagens.at(0).toStdString();
    EXPECT_TRUE(mensagens.at(0).contains(u" Atual  -> 41252"_s));
    EXPECT_TRUE(mensagens.at(3).contains(u" Atual  -> 41255"_s));
    EXPECT_EQ(j.banco_NN, 237);
    EXPECT_EQ(j.sequencial_conta, 7651);
}

TEST_F(NotaFaturadaImpressao, ACorrespondent320TitleReadsThatBanksObservationWithoutTheBlankLine)
{
    db.exec(u"INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME, OBSERVACAO_BOLETO) "
            "VALUES (320, 'Banco Correspondente', 'Pagável no correspondente até <numero nota>.')"_s);
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET BANCO_CORRESPONDENTE = 320 WHERE SEQUENCIAL_TITULO_RECEBER = 7641"_s);
    // Under "METODO_E" the branch's slips name company 4 as the beneficiary.
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = 'METODO_E'"_s);
    db.exec(u"INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) "
            "VALUES (4, 'Vale Verde Comercial Ltda', '12.345.678/0004-38')"_s);
    // The account's own observation is blank: the bank's stands.
    db.exec(u"UPDATE TARVO_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO = '  ' || CHR(13) || CHR(10) "
            "WHERE SEQUENCIAL_CONTA_CORRENTE = 7651"_s);
    db.exec(u"UPDATE TARVO_FIN.BANCO SET OBSERVACAO_BOLETO = NULL WHERE CODIGO_BANCO = 237"_s);
    Janela& j = Abre();
    Seleciona(j, {0});
    EXPECT_TRUE(Conclui([&] { j.B_LaserClick(); }));
    ASSERT_EQ(impressos.size(), 2u);
    // Through 320: its observation alone, the company as the beneficiary, no "METODO_E" sentences.
    EXPECT_EQ(impressos.at(0).instrucoes, QStringList{u"Pagável no correspondente até 9."_s});
    EXPECT_EQ(impressos.at(0).cedenteRazao, u"Vale Verde Comercial Ltda"_s);
    // The other title: no observation at all, so the billing method's three sentences.
    EXPECT_EQ(impressos.at(1).instrucoes,
              (QStringList{u"Apos o vencimento cobrar 2%"_s, u"Sujeito a protesto apos 03 dias do vencimento"_s,
                           u"***Ordem de pagamento nao quita o boleto***"_s}));
    EXPECT_TRUE(impressos.at(1).cedenteRazao.isEmpty());
}

TEST_F(NotaFaturadaImpressao, TheComEngineAccountsPrintItsValuesOnOurSlip)
{
    db.exec(u"UPDATE TARVO_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 7651"_s);
    Janela& j = Abre();
    Seleciona(j, {0});
    // Without the image folder the run stops before any slip.
    EXPECT_EQ(MensagemErro([&] { j.B_LaserClick(); }),
              u"É necessário informar o caminho das imagens nos Parâmetros Financeiro! "_s);
    EXPECT_TRUE(impressos.empty());

    db.exec(u"UPDATE TARVO_FIN.PARAMETROS SET CAMINHO_IMAGENS_COBREBEMX = 'C:\\Boletos' WHERE CODIGO_EMPRESA = 2"_s);
    // A title already numbered with zeros stops the run at it; the titles before it stay printed.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '0000000' WHERE SEQUENCIAL_TITULO_RECEBER = 7642"_s);
    Seleciona(j, {0});
    EXPECT_EQ(MensagemErro([&] { j.B_LaserClick(); }), u"Nosso Número em branco ou Inválido (0000000)"_s);
    ASSERT_EQ(impressos.size(), 1u);
    // The component's values on our slip: the document, the observation as its instructions and
    // the daily interest percentage kept as the amount it stands for.
    EXPECT_EQ(impressos.at(0).documento, u"9"_s);
    EXPECT_EQ(impressos.at(0).instrucoes,
              QStringList{u"Referente à NF 9, pedido 76021. Após o vencimento cobrar multa de R$ 36,9."_s});
    EXPECT_NEAR(impressos.at(0).moraJuros, 1845 * 0.033 / 100, 1e-9);
    EXPECT_EQ(impressos.at(0).nossoNumero, u"41251"_s);
}

TEST_F(NotaFaturadaImpressao, CaixaThroughTheComEngineLosesTheOurNumbersFirstCharacter)
{
    // Note 9's titles collected by Caixa on its account 101, which uses the COM engine.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET CODIGO_BANCO = 104, SEQUENCIAL_CONTA_CORRENTE = 101 "
            "WHERE SEQUENCIAL_TITULO_RECEBER IN (7641, 7642)"_s);
    db.exec(u"UPDATE TARVO_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1, CODIGO_CEDENTE = '123456', "
            "DIGITO_CEDENTE = '7' WHERE SEQUENCIAL_CONTA_CORRENTE = 101"_s);
    db.exec(u"INSERT INTO TARVO_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) "
            "VALUES (7651, 101, 1)"_s);
    db.exec(u"UPDATE TARVO_FIN.PARAMETROS SET CAMINHO_IMAGENS_COBREBEMX = 'C:\\Boletos' WHERE CODIGO_EMPRESA = 2"_s);
    Janela& j = Abre();
    j.Edit_Banco->SetValue(104);
    EXPECT_TRUE(Conclui([&] { j.B_LaserClick(); }));
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(u" | "_s).toStdString();
    // The account counts its own numbers: 18343 and 18344 stored, printed without their "1".
    EXPECT_EQ(NossoNumero(7641), u"18343"_s);
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_EQ(impressos.at(0).nossoNumero, u"8343"_s);
    EXPECT_EQ(impressos.at(1).nossoNumero, u"8344"_s);
    EXPECT_EQ(impressos.at(0).banco, u"104"_s);
}

// ---- the invoiced-note filling of our slip

LinhaBoleto LinhaDemo()
{
    return LinhaBoleto(QVariantMap{
        {u"SEQUENCIAL_TITULO_RECEBER"_s, 7641},
        {u"CODIGO_BANCO"_s, 237},
        {u"CODIGO_CEDENTE"_s, u"4471902"_s},
        {u"DIGITO_CEDENTE"_s, u"0"_s},
        {u"CODIGO_EMPRESA_BANCO"_s, u"4471902"_s},
        {u"CONTA_CORRENTE_DEFAULT"_s, u"0081234"_s},
        {u"DIGITO_CONTA_CORRENTE_DEFAULT"_s, u"5"_s},
        {u"CARTEIRA"_s, 75},
        {u"CARTEIRA_IMPRESSAO"_s, u"09"_s},
        {u"ESPECIE_BOLETO"_s, u"DM"_s},
        {u"VALOR"_s, 300.0},
        {u"EMPRESA_LOCAL"_s, 1},
        {u"NOTA_SAIDA"_s, 7},
        {u"CODIGO_CLIENTE_REPRESENTANTE"_s, u"7001/"_s},
        {u"NOME_CLIENTE"_s, u"Supermercado Cuiabá Ltda"_s},
        {u"CNPJ_CLIENTE"_s, u"21987654000120"_s},
        {u"TIPO_INSCRICAO"_s, u"F"_s},
        {u"CNPJ"_s, u"12.345.678/0002-76"_s},
        {u"SACADOR_AVALISTA"_s, u"Vale Verde Norte"_s},
        {u"IMPRIME_SACADOR_AVALISTA"_s, 1},
        {u"TIPO_IDENTIFICADOR_BOLETO"_s, 4},
        {u"COBRANCA_REGISTRADA"_s, 1},
    });
}

TEST(BoletoNota, TheInvoicedNoteRulesOfTheSlip)
{
    ContextoBoleto contexto;
    contexto.Metodo_Faturamento = u"METODO_B"_s;
    contexto.CGC = u"12.345.678/0002-76"_s;
    const LinhaBoleto agencia(
        QVariantMap{{u"CODIGO_AGENCIA_DEFAULT"_s, u"3380"_s}, {u"POSTO_AGENCIA"_s, u"02"_s}});
    TgbTitulo boleto;

    // 300.00 is not above 300: the 20-day protest line; above it the 5-day one.
    struct Caso
    {
        double valor;
        const char* protesto;
    } casos[] = {{300.0, "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"},
                 {300.01, "PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        LinhaBoleto linha = LinhaDemo();
        linha.Define(u"VALOR"_s, c.valor);
        PreencheBoletoNota(boleto, linha, agencia, contexto, QVariant(), u"41251"_s);
        EXPECT_EQ(boleto.Instrucoes,
                  (QStringList{u"  "_s, QString::fromUtf8(c.protesto), u"  "_s,
                               u"C.N.P.J./CEDENTE - 12.345.678/0002-76"_s, u"  "_s, u"  "_s, u"  "_s,
                               u"(7001/) (NF: 7)"_s}));
    }
    // The beneficiary code always has nine digits, the agreement is the bank's company code, and
    // the payer's number fifteen digits even for a natural person.
    EXPECT_EQ(boleto.Cedente.CodigoCedente, u"004471902"_s);
    EXPECT_EQ(boleto.Cedente.CodigoConvenio, u"4471902"_s);
    EXPECT_EQ(boleto.Sacado.NumeroCPFCGC, u"021987654000120"_s);
    EXPECT_EQ(boleto.Sacado.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(boleto.SacadoAvalista.NumeroCPFCGC, u"012345678000276"_s);
    EXPECT_EQ(boleto.EspecieDocumento, edDuplicataMercantil);
    EXPECT_EQ(boleto.Cedente.ContaBancaria.CodigoAgencia, u"3380"_s);
    EXPECT_EQ(boleto.Cedente.ContaBancaria.PostoAgencia, u"02"_s); // Sicredi's slip carries it

    // Bank 741 is laid out as Bradesco with wallet "19".
    LinhaBoleto bmc = LinhaDemo();
    bmc.Define(u"CODIGO_BANCO"_s, 741);
    PreencheBoletoNota(boleto, bmc, agencia, contexto, QVariant(), u"41251"_s);
    EXPECT_EQ(boleto.Cedente.ContaBancaria.Banco.Codigo, u"237"_s);
    EXPECT_EQ(boleto.Carteira, u"19"_s);

    // A later title without a guarantor or a species shows neither of the earlier title's.
    LinhaBoleto seguinte = LinhaDemo();
    seguinte.Define(u"IMPRIME_SACADOR_AVALISTA"_s, 0);
    seguinte.Define(u"ESPECIE_BOLETO"_s, QVariant());
    PreencheBoletoNota(boleto, seguinte, agencia, contexto, QVariant(), u"41252"_s);
    EXPECT_TRUE(boleto.SacadoAvalista.Nome.isEmpty());
    EXPECT_TRUE(boleto.SacadoAvalista.NumeroCPFCGC.isEmpty());
    EXPECT_EQ(boleto.EspecieDocumento, edRecibo);
}

// ---- the windows that open it

TEST_F(NotaFaturadaImpressao, TheInvoicedNotesBoletoButtonOpensTheShippingList)
{
    ui::CreateForm(F_Nota_Faturada);
    TF_Nota_Faturada& notas = *F_Nota_Faturada;
    notas.Q_Nota_Fiscal->ParamByName(u"romaneio"_s)->Value = 7611;
    notas.Q_Nota_Fiscal->Open();
    notas.clausula_in = u"7631,7632"_s;
    // An order on a price table of another index: the base date opens at the server's day.
    db.exec(u"INSERT INTO TARVO_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DESCRICAO, CODIGO_INDICE) "
            "VALUES (75, 'Tabela em dólar', 2)"_s);
    db.exec(u"UPDATE TARVO_VEN.PEDIDO SET SEQUENCIAL_TABELA_PRECO = 75 WHERE SEQUENCIAL_PEDIDO = 7622"_s);
    struct Caso
    {
        const char* distribuir;
        bool marchant;
    } casos[] = {{"N", false}, {"C", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.distribuir);
        db.exec(u"UPDATE TARVO_VEN.ROMANEIO SET DISTRIBUIR = :D WHERE SEQUENCIAL_ROMANEIO = 7611"_s,
                {{u"D"_s, QString::fromLatin1(c.distribuir)}});
        modal.On<Janela>([&](Janela& j) {
            EXPECT_EQ(j.Empresa, 2);
            EXPECT_EQ(j.Q_Nota->SQL.Text() == j.Q_NotaMarchant->SQL.Text(), c.marchant);
            EXPECT_EQ(j.Q_Nota->RecordCount(), 2);
            EXPECT_TRUE(j.DateEdit_DataBase->Enabled());
            EXPECT_EQ(j.DateEdit_DataBase->Date(), j.DataHoraServidor().date());
            j.B_Sair->Click();
        });
        notas.b_imprime_boleto->Click();
        EXPECT_TRUE(notas.clausula_in.isEmpty());
        EXPECT_FALSE(F_Nota_Faturada_Detalhe_Impressao);
    }
    EXPECT_EQ(modal.Pending(), 0);
    notas.Free();
}

TEST_F(NotaFaturadaImpressao, TheManualInvoiceOpensItsCurrentNoteAndPrintsItsSlipsByBothRoads)
{
    // Manual note 4 of the branch, its two titles collected through Bradesco.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET CODIGO_BANCO = 237, SEQUENCIAL_CONTA_CORRENTE = 7651 "
            "WHERE SEQUENCIAL_TITULO_RECEBER IN (7405, 7406)"_s);
    db.exec(u"INSERT INTO TARVO_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) "
            "VALUES (3001, 7651, 1)"_s);
    QStringList titulos;
    RegistraProcedimentoImpressao(kProcedimento, [&](const QVariantList& a) {
        auto* q = qobject_cast<db::Query*>(a.value(0).value<QObject*>());
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            titulos << q->FieldByName(u"NUMERO_TITULO"_s)->AsString;
        q->Close();
    });
    ui::CreateForm(F_Nota_Avulsa);
    TF_Nota_Avulsa& avulsa = *F_Nota_Avulsa;
    avulsa.Q_Empresa->Open();
    ASSERT_TRUE(avulsa.Q_Empresa->Locate(u"CODIGO_EMPRESA"_s, 2));
    avulsa.combo_empresas->ReloadList();
    avulsa.combo_empresas->SetKeyValue(2);
    avulsa.ADTDataInicial->SetDate(QDate::currentDate().addDays(-30));
    avulsa.ADTDataFinal->SetDate(QDate::currentDate());
    avulsa.CkbEmitidas->SetChecked(true);
    avulsa.Q_Nota_Saida->Open();
    ASSERT_TRUE(avulsa.Q_Nota_Saida->Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7004));
    modal.On<Janela>([&](Janela& j) {
        EXPECT_EQ(j.Empresa, 2);
        EXPECT_EQ(j.Q_Nota->SQL.Text(), j.Q_Nota_Avulsa->SQL.Text());
        // The hand-entered texts, chosen while the manual-invoice window exists.
        EXPECT_EQ(j.sql_impressao_boleto, j.Q_Impressao_Boleto_Avulsa->SQL.Text());
        ASSERT_EQ(j.Q_Nota->RecordCount(), 1);
        EXPECT_EQ(j.Q_Nota->FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s)->AsInteger(), 7004);
        EXPECT_EQ(j.Q_Nota->FieldByName(u"MARCHANT"_s)->AsInteger(), 0);
        EXPECT_FALSE(j.DateEdit_DataBase->Enabled());
        j.gbBoleto->Impressora = [&](print::Report&, const print::PrintSetup&) {
            impressos.push_back({j.gbBoleto->NumeroDocumento, j.gbBoleto->NossoNumero});
        };
        EXPECT_TRUE(Conclui([&] { j.B_LaserClick(); }));
        // The text road takes the species' bank (Banco do Brasil here) unless the bank is 0; the
        // print procedure is the invoice's bank's.
        j.DBGrid1->SelectAll();
        j.Edit_Banco->SetValue(0);
        j.Edit_PrimeiroBoleto->SetValue(500);
        j.Edit_ConfirmaBoleto->SetValue(500);
        EXPECT_TRUE(Conclui([&] { j.B_ImprimirClick(); }));
        j.B_Sair->Click();
    });
    avulsa.b_imprime_boletoClick();
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_FALSE(F_Nota_Faturada_Detalhe_Impressao);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(Documentos(), (QStringList{u"4"_s, u"4"_s}));
    EXPECT_EQ(titulos, (QStringList{u"4/1"_s, u"4/2"_s}));
    avulsa.Free();
}

} // namespace
