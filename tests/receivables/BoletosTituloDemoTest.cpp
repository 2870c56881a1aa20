// The slip tab on the demo as finance uses it: NF1201-1 gets a new slip through the options
// dialog, the slip is shown again and mailed to the customer's queue, and once the bank was asked
// to withdraw the title a substitute title replaces it; the inactive customer's credit-bureau item
// gets its slip. Screenshots of both tabs.
#include "BoletosTituloFixture.h"

#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "framework/TF_Notify.h"
#include "platform/db/Field.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace {

class BoletosTituloDemo : public BoletosTitulo
{
protected:
    TF_Titulo_Receber_Novo_Detalhe& Mostra(int titulo, ui::TabSheet* TF_Titulo_Receber_Novo_Detalhe::*aba)
    {
        TF_Titulo_Receber_Novo_Detalhe& d = AbreDetalhe(titulo);
        d.resize(980, 660);
        d.Show();
        d.PageControl1->SetActivePage(d.*aba);
        d.PageControl1Change();
        QCoreApplication::processEvents();
        return d;
    }

    static QString Imagem(const char* nome)
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(nome));
    }
};

TEST_F(BoletosTituloDemo, ASlipIsMadeShownMailedAndReplacedFromTheTab)
{
    EmailBoleto();
    // The template finance would write; the placeholders are filled for each customer when sent.
    db.exec(u"UPDATE TARVO.AUTO_TEXTO SET ASSUNTO = 'Boleto da nota <TITULO_NUMERO_NOTA> - "
            "<EMPRESA_RAZAO_SOCIAL>', MENSAGEM = :M WHERE ID_AUTO_TEXTO = 5"_s,
            {{u"M"_s, u"Prezado cliente <CLIENTE_RAZAO_SOCIAL>, segue em anexo (<LISTA_ANEXO>) o boleto da "
                      "nota <TITULO_NUMERO_NOTA>, com vencimento em <TITULO_DATA_VENCIMENTO>. "
                      "<EMPRESA_RAZAO_SOCIAL>, CNPJ <EMPRESA_CNPJ>."_s}});
    TF_Titulo_Receber_Novo_Detalhe& d = Mostra(3001, &TF_Titulo_Receber_Novo_Detalhe::TabBoleto);

    // "Atualizar": the options dialog views the new slip.
    modal.On<TF_Titulo_Receber_Novo_Detalhe_Boleto>([](TF_Titulo_Receber_Novo_Detalhe_Boleto& o) {
        o.mmJustificativa->SetText(u"Cliente pediu a segunda via."_s);
        o.B_Visualiza->Click();
        o.B_Sair->Click();
    });
    EXPECT_TRUE(Clica(*d.btnNovoBoleto)) << dialogs.Texts().join(u" | "_s).toStdString();
    ASSERT_EQ(d.qryTituloReceberBoleto->RecordCount(), 1);
    EXPECT_EQ(d.qryTituloReceberBoleto->FieldByName(u"JUSTIFICATIVA"_s)->AsString(),
              u"Cliente pediu a segunda via."_s);
    EXPECT_EQ(d.qryTituloReceberBoleto->FieldByName(u"VALOR_BOLETO"_s)->DisplayText(), u"4.800,00"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui::SaveScreenshot(d, Imagem("TituloReceberBoletoDemo.png")));

    // "Visualiza" shows it again; "Envia" queues it for the customer.
    EXPECT_TRUE(Clica(*d.btnVisualizaBoleto));
    EXPECT_EQ(Pedidos(u"abrir"_s, 2).filter(QRegularExpression(u"^abrir "_s)).size(), 2);
    const int notificacoes = Conta(u"SELECT COUNT(*) FROM TARVO.NOTIFICACAO"_s);
    dialogs.Answer(ui::mrYes, u"Deseja Gerar Notificação para o Título Selecionado?"_s);
    dialogs.Answer(ui::mrYes, u"Deseja Enviar as Notificações?"_s);
    modal.On<TF_Notify>([](TF_Notify& n) {
        EXPECT_EQ(n.lvAnexos->Items().size(), 1);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ui::SaveScreenshot(n, Imagem("TituloReceberBoletoEnvioDemo.png")));
        n.btnEnviar->Click();
    });
    EXPECT_TRUE(Clica(*d.btnEnvia));
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO.NOTIFICACAO"_s), notificacoes + 1);
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO.NOTIFICACAO N JOIN TARVO.NOTIFICACAO_ANEXO A "
                    "ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO WHERE N.TABELA = 'TARVO_VEN.ENTIDADE' "
                    "AND N.DESTINATARIO = 'financeiro@bompreco.example.com'"_s),
              1);
    // The customer reads a letter, not placeholders.
    const QString mensagem = db.value(u"SELECT MENSAGEM FROM TARVO.NOTIFICACAO"_s).toString();
    EXPECT_TRUE(mensagem.startsWith(u"Prezado cliente Supermercados Bom Preço Ltda, segue em anexo (Boleto_"_s))
        << mensagem.toStdString();
    EXPECT_FALSE(mensagem.contains(u'<')) << mensagem.toStdString();

    // The bank is asked to withdraw the title, and "Substituir" replaces it by a new one.
    Retirada(3001);
    int novo = 0;
    modal.On<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(
        [&](TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar& j) {
            EXPECT_EQ(j.Caption(), u"Título a Receber Detalhe - Boleto Substituto"_s);
            j.B_Gravar->Click();
            novo = db.value(u"SELECT MAX(SEQUENCIAL_TITULO_DESTINO) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER "
                            "WHERE ORIGEM = 'B'"_s)
                       .toInt();
            j.B_Sair->Click();
        });
    EXPECT_TRUE(Clica(*d.btnSubstituirBoleto)) << dialogs.Texts().join(u" | "_s).toStdString();
    ASSERT_GT(novo, 0);
    EXPECT_EQ(dialogs.LastText(), u"Conversão realizada com sucesso! Gerado a Chave %1"_s.arg(novo));
    EXPECT_DOUBLE_EQ(Coluna(novo, "VALOR").toDouble(), 4800);
    // The row shows what the replacement left of the withdrawn title, and a save writes it back.
    db::Query& t = *F_Titulo_Receber_Novo->Q_Titulo_Receber;
    EXPECT_DOUBLE_EQ(t.FieldByName(u"VALOR_ABERTO"_s)->AsFloat(), 0);
    EXPECT_FALSE(t.FieldByName(u"DATA_BAIXA"_s)->IsNull());
    EXPECT_DOUBLE_EQ(t.FieldByName(u"VALOR_RECEBIDO"_s)->AsFloat(),
                     Coluna(3001, "VALOR_RECEBIDO").toDouble());
    EXPECT_EQ(t.State(), db::DataSetState::Edit);
}

TEST_F(BoletosTituloDemo, TheCreditBureauItemOfTheInactiveCustomerGetsItsSlip)
{
    TF_Titulo_Receber_Novo_Detalhe& d = Mostra(3008, &TF_Titulo_Receber_Novo_Detalhe::TabSerasa);
    EXPECT_TRUE(Clica(*d.btnVisualizaBoletoSerasa)) << dialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_GT(
        db.value(
              u"SELECT LENGTH(BOLETO_IMPRESSO) FROM TARVO_FIN.SERASA_PEFIN_ITEM WHERE ID_SERASA_PEFIN_ITEM = 3001"_s)
            .toInt(),
        1000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui::SaveScreenshot(d, Imagem("TituloReceberSerasaDemo.png")));
}

} // namespace
