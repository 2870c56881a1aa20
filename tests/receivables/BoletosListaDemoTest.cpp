// The receivable list's "&Boleto" on the demo as collection staff use it: NF1201-1 and NF1201-2
// get their first slips, NF1209-1 (its slip made the day before) is shown again, and the
// cold-room rent D-0040, a portfolio title, is refused; screenshot of the "Gerado" column.
#include "BoletosTituloFixture.h"
#include "FakePlugBoleto.h"

#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "platform/db/Field.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

using BoletosListaDemo = BoletosTitulo;

TEST_F(BoletosListaDemo, FourTitlesLeaveTheirSlipsAndOneInconsistency)
{
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    lista.Show();
    // NF1209-1's slip came first, while the bank was still homologating the collection account:
    // that run kept the account's slip configuration, which the bank then approved.
    db.exec(u"UPDATE TARVO_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = NULL"_s);
    Marca({3016});
    modal.On<TF_Titulo_Receber_Novo_Detalhe_Boleto>([](TF_Titulo_Receber_Novo_Detalhe_Boleto& o) {
        o.mmJustificativa->SetText(u"Primeiro boleto da conta."_s);
        o.B_Imprime->Click();
    });
    dialogs.Answer(ui::mrYes, u"Confirma a geração do boleto do Título selecionado?"_s);
    lista.b_Boleto->Click();
    ASSERT_EQ(Boletos(3016), 1) << dialogs.Texts().join(u" | "_s).toStdString();
    db.exec(u"UPDATE TARVO_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1"_s);
    const qsizetype mostradas = modal.Shown().size();
    dialogs.Clear();

    ASSERT_EQ(Marca({3001, 3002, 3016, 3018}), (QList<int>{3001, 3002, 3016, 3018}));

    modal.On<TF_Titulo_Receber_Novo_Detalhe_Boleto>([](TF_Titulo_Receber_Novo_Detalhe_Boleto& o) {
        o.mmJustificativa->SetText(u"Boletos de cobrança do mês."_s);
        o.B_Visualiza->Click();
    });
    dialogs.Answer(ui::mrYes, u"Confirma a geração dos boletos dos Títulos selecionados?"_s);
    lista.b_Boleto->Click();

    EXPECT_EQ(modal.Shown().mid(mostradas), QStringList{u"TF_Titulo_Receber_Novo_Detalhe_Boleto"_s});
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Confirma a geração dos boletos dos Títulos selecionados?"_s});
    for (int titulo : {3001, 3002, 3016}) {
        SCOPED_TRACE(titulo);
        EXPECT_EQ(Boletos(titulo), 1);
        EXPECT_TRUE(Inconsistencias(titulo).isEmpty());
    }
    EXPECT_EQ(Boletos(3018), 0);
    EXPECT_EQ(Inconsistencias(3018),
              QStringList{
                  u"Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!"_s});
    // The three slips of this run are shown; the first run printed its own.
    const QStringList pedidos = Pedidos(u"abrir"_s, 3);
    EXPECT_EQ(pedidos.filter(QRegularExpression(u"^abrir "_s)).size(), 3)
        << pedidos.join(u'\n').toStdString();
    EXPECT_EQ(pedidos.filter(QRegularExpression(u"^imprimir "_s)).size(), 1);

    db::Query& q = *lista.Q_Titulo_Receber;
    ui::DbGrid& grade = *lista.view_TituloReceber;
    // The refused title is the current row: its "Gerado" cell carries the button.
    ASSERT_TRUE(q.Locate(u"CHAVE"_s, 3018));
    EXPECT_TRUE(grade.ColumnByField(u"GERADO"_s)->Button);
    for (int titulo : {3001, 3002, 3016}) {
        ASSERT_TRUE(q.Locate(u"CHAVE"_s, titulo));
        EXPECT_EQ(q.FieldByName(u"GERADO"_s)->AsString(), u"Sim"_s) << titulo;
    }
    ASSERT_TRUE(q.Locate(u"CHAVE"_s, 3018));
    lista.SetWindowState(ui::WindowState::wsNormal);
    lista.resize(1300, 640);
    grade.horizontalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui::SaveScreenshot(
        lista, QDir(QCoreApplication::applicationDirPath()).filePath(u"BoletosListaDemo.png"_s)));
}

} // namespace
