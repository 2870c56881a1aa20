// "&Boleto" of the receivable list: the ticked titles' slips in one run. New slips come through
// the detail's batch, stored ones are printed or shown again with the choice of the one options
// dialog, every title that cannot be handled keeps inconsistencies, and the list is read again
// with its ticks gone also when the run ends with an error.
#include "BoletosTituloFixture.h"
#include "FakePlugBoleto.h"
#include "MensagemErro.h"

#include "bank_slips/TF_Rel_DivergenciaHomologacao.h"
#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "framework/TF_Preview.h"
#include "platform/db/Field.h"
#include "platform/db/Session.h"
#include "platform/ui/DbGrid.h"

using namespace Qt::StringLiterals;

namespace {

using Opcoes = TF_Titulo_Receber_Novo_Detalhe_Boleto;

const QString kVarios = u"Confirma a geração dos boletos dos Títulos selecionados?"_s;
const QString kEspecie =
    u"Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!"_s;
const QString kLiquidado = u"Não é permitido gerar boleto de títulos liquidados!"_s;

class BoletosLista : public BoletosTitulo
{
protected:
    // The collection account is still under homologation: new slips store its snapshot.
    BoletosLista() { db.exec(u"UPDATE TARVO_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = NULL"_s); }

    TF_Titulo_Receber_Novo& Lista() { return *F_Titulo_Receber_Novo; }

    // "&Boleto" pressed and its question answered Yes.
    void Boleto(const QString& pergunta = kVarios)
    {
        dialogs.Answer(ui::mrYes, pergunta);
        Lista().b_Boleto->Click();
    }

    // A stored slip whose file tells the title: "b3001.pdf".
    void ComBoleto(int titulo)
    {
        GuardaBoleto(titulo, u"b%1.pdf"_s.arg(titulo), FakePlugBoleto::Pdf({QString::number(titulo)}));
    }

    // The options dialog of the run: the choice made there, after checking what it offers.
    void Dialogo(const char* botao, bool novosBoletos)
    {
        modal.On<Opcoes>([botao, novosBoletos](Opcoes& o) {
            EXPECT_TRUE(o.ImpressaoBoletoPelaTelaTituloReceber);
            EXPECT_EQ(o.edtDataBase->ReadOnly(), !novosBoletos);
            EXPECT_EQ(o.mmJustificativa->Enabled(), novosBoletos);
            EXPECT_EQ(o.rdgValorDocumento->Enabled(), novosBoletos);
            if (novosBoletos)
                o.mmJustificativa->SetText(u"Boletos do lote de cobrança."_s);
            (QLatin1String(botao) == QLatin1String("V") ? o.B_Visualiza : o.B_Imprime)->Click();
        });
    }

    // The row of the title in the list as it stands now.
    ui::GridRow Linha(int titulo)
    {
        db::Query& q = *Lista().Q_Titulo_Receber;
        EXPECT_TRUE(q.Locate(u"CHAVE"_s, titulo)) << titulo;
        return ui::GridRow(&q, q.CurrentRow());
    }

    // After every run: the list read again, its ticks gone, its controls and the batch flag back.
    void ListaRefeita()
    {
        db::Query& q = *Lista().Q_Titulo_Receber;
        ASSERT_TRUE(q.Active());
        EXPECT_FALSE(q.ControlsDisabled());
        for (q.First(); !q.Eof(); q.Next())
            EXPECT_EQ(q.FieldByName(u"check"_s)->AsInteger(), 0) << q.FieldByName(u"CHAVE"_s)->AsInteger();
        EXPECT_FALSE(F_Titulo_Receber_Novo_Detalhe->ImpressaoBoletoPelaTelaTituloReceber);
        EXPECT_FALSE(F_Titulo_Receber_Novo_Detalhe_Boleto);
        EXPECT_FALSE(db.session().InTransaction());
        EXPECT_EQ(modal.Pending(), 0);
    }

    // The files of the desktop's requests of one verb, by the name the slip was written under.
    static QStringList Arquivos(const QStringList& pedidos, const QString& verbo)
    {
        QStringList nomes;
        for (const QString& pedido : pedidos)
            if (pedido.startsWith(verbo + u' '))
                nomes << QFileInfo(pedido.mid(verbo.size() + 1)).fileName();
        return nomes;
    }
};

TEST_F(BoletosLista, NoTickOnlyWarnsAndTheQuestionCountsTheTicks)
{
    Marca({});
    Lista().b_Boleto->Click();
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Records().at(0).text, u"Nenhum título foi selecionado."_s);
    EXPECT_EQ(dialogs.Records().at(0).type, ui::mtWarning);

    struct Caso
    {
        QList<int> titulos;
        QString pergunta;
    };
    const Caso casos[] = {
        {{3001}, u"Confirma a geração do boleto do Título selecionado?"_s},
        {{3001, 3002}, kVarios},
        {{3001, 3002, 3016}, kVarios},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pergunta.toStdString());
        Marca(c.titulos);
        dialogs.Clear();
        dialogs.Answer(ui::mrNo, c.pergunta);
        Lista().b_Boleto->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{c.pergunta});
        // Nothing ran: the ticks stay for another try.
        for (int titulo : c.titulos) {
            EXPECT_EQ(Boletos(titulo), 0);
            EXPECT_EQ(Linha(titulo).Value(u"check"_s).toInt(), 1);
        }
    }
    EXPECT_TRUE(modal.Shown().isEmpty());
}

TEST_F(BoletosLista, StoredSlipsAskOnceWithTheNewSlipOptionsOffAndPrintTheOthersAlike)
{
    for (int titulo : {3001, 3002, 3016})
        ComBoleto(titulo);
    const QList<int> ordem = Marca({3001, 3002, 3016});
    Dialogo("I", false);
    Boleto();

    EXPECT_EQ(modal.Shown(), QStringList{u"TF_Titulo_Receber_Novo_Detalhe_Boleto"_s});
    EXPECT_EQ(Lista().ImprimeVisualiza, u"I"_s);
    EXPECT_EQ(Lista().BoletosNovos, 0);
    // The first title's slip through the dialog, the two others as they were stored.
    const QStringList pedidos = Pedidos(u"imprimir"_s, 3);
    const QStringList impressos = Arquivos(pedidos, u"imprimir"_s);
    EXPECT_EQ(impressos.size(), 3) << impressos.join(u' ').toStdString();
    EXPECT_EQ(impressos.mid(1), (QStringList{u"b%1.pdf"_s.arg(ordem.at(1)), u"b%1.pdf"_s.arg(ordem.at(2))}));
    EXPECT_TRUE(Arquivos(pedidos, u"abrir"_s).isEmpty());
    ListaRefeita();
    for (int titulo : ordem) {
        EXPECT_TRUE(Inconsistencias(titulo).isEmpty()) << titulo;
        EXPECT_EQ(Linha(titulo).Text(u"GERADO"_s), u"Sim"_s) << titulo;
    }
}

TEST_F(BoletosLista, AViewChosenForTheFirstNewSlipPreviewsEveryLaterTitle)
{
    ComBoleto(3016);
    ASSERT_EQ(Marca({3001, 3002, 3016}), (QList<int>{3001, 3002, 3016}));
    Dialogo("V", true);
    Boleto();

    EXPECT_EQ(modal.Shown(), QStringList{u"TF_Titulo_Receber_Novo_Detalhe_Boleto"_s});
    EXPECT_EQ(Lista().BoletosNovos, 2);
    EXPECT_EQ(Lista().ImprimeVisualiza, u"V"_s);
    for (int titulo : {3001, 3002, 3016}) {
        SCOPED_TRACE(titulo);
        EXPECT_EQ(Boletos(titulo), 1);
        EXPECT_TRUE(Inconsistencias(titulo).isEmpty());
    }
    const QStringList pedidos = Pedidos(u"abrir"_s, 3);
    const QStringList vistos = Arquivos(pedidos, u"abrir"_s);
    EXPECT_EQ(vistos.size(), 3) << vistos.join(u' ').toStdString();
    EXPECT_EQ(vistos.value(2), u"b3016.pdf"_s);
    EXPECT_TRUE(Arquivos(pedidos, u"imprimir"_s).isEmpty());
    ListaRefeita();
    EXPECT_EQ(Linha(3002).Text(u"GERADO"_s), u"Sim"_s);
}

TEST_F(BoletosLista, TitlesThatCannotHaveSlipsKeepTheirReasonAndOneThatSucceedsLosesItsOldOnes)
{
    // A liquidated title and a portfolio one, both with a slip of earlier days; a collection
    // title whose earlier attempt failed; a portfolio title without a slip, which counts as a new
    // one and is refused by the detail's batch, so the dialog comes later with its new-slip
    // options on.
    for (int titulo : {3004, 3016, 3017})
        ComBoleto(titulo);
    F_Titulo_Receber_Novo->InsereInconsistencia(3016, u"mensagem antiga"_s);
    F_Titulo_Receber_Novo->InsereInconsistencia(3004, u"mensagem antiga"_s);
    Marca({3004, 3016, 3017, 3018});
    Dialogo("V", true);
    Boleto();

    EXPECT_EQ(modal.Shown(), QStringList{u"TF_Titulo_Receber_Novo_Detalhe_Boleto"_s});
    EXPECT_EQ(Lista().BoletosNovos, 1);
    EXPECT_EQ(Inconsistencias(3004), QStringList{kLiquidado});
    EXPECT_EQ(Inconsistencias(3017), QStringList{kEspecie});
    EXPECT_EQ(Inconsistencias(3018), QStringList{kEspecie});
    EXPECT_TRUE(Inconsistencias(3016).isEmpty());
    ListaRefeita();
    struct Caso
    {
        int titulo;
        const char* gerado;
        bool botao;
    };
    for (const Caso& c : {Caso{3004, "Não", true}, Caso{3017, "Não", true}, Caso{3018, "Não", true},
                          Caso{3016, "Sim", false}}) {
        SCOPED_TRACE(c.titulo);
        const ui::GridRow linha = Linha(c.titulo);
        EXPECT_EQ(linha.Text(u"GERADO"_s), QString::fromUtf8(c.gerado));
        EXPECT_EQ(Lista().view_TituloReceberGeradoGetProperties(linha), c.botao);
    }
}

TEST_F(BoletosLista, AStoredSlipThatCannotBeBroughtBackIsTheTitlesInconsistency)
{
    ComBoleto(3001);
    ComBoleto(3002);
    ASSERT_EQ(Marca({3001, 3002}), (QList<int>{3001, 3002}));
    // Another workstation removed the second title's slip after the list was read.
    db.exec(u"DELETE FROM TARVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 3002"_s);
    Dialogo("I", false);
    Boleto();

    EXPECT_EQ(Inconsistencias(3002), QStringList{u"Não foi possível carregar o boleto gerado do título!"_s});
    EXPECT_TRUE(Inconsistencias(3001).isEmpty());
    ListaRefeita();
    const ui::GridRow linha = Linha(3002);
    EXPECT_EQ(linha.Text(u"GERADO"_s), u"Não"_s);
    EXPECT_TRUE(Lista().view_TituloReceberGeradoGetProperties(linha));
}

TEST_F(BoletosLista, AnAccountOutOfHomologationInTheRunPrintsTheDivergenceReportAtTheEnd)
{
    // The first title's species has no homologation; the second's slip is made afterwards.
    db.exec(u"INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO, "
            "PERCENTUAL_MORA_DIARIA, MULTA, COBRANCA_ELETRONICA, CODIGO_CARTEIRA) "
            "VALUES (3901, 'Cobrança BB sem homologação', 'CO', 1, 2, 10, 1, 17)"_s);
    db.exec(
        u"UPDATE TARVO_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 3901 WHERE SEQUENCIAL_TITULO_RECEBER = 3001"_s);
    ASSERT_EQ(Marca({3001, 3002}), (QList<int>{3001, 3002}));
    Dialogo("V", true);
    modal.On<TF_Preview>([](TF_Preview& p) { p.B_Sair->Click(); });
    Boleto();

    EXPECT_EQ(modal.Shown(), (QStringList{u"TF_Titulo_Receber_Novo_Detalhe_Boleto"_s, u"TF_Preview"_s}));
    EXPECT_EQ(Boletos(3001), 0);
    ASSERT_EQ(Inconsistencias(3001).size(), 1);
    EXPECT_TRUE(Inconsistencias(3001).at(0).startsWith(u"ATENÇÃO: Não está homologada"_s));
    EXPECT_EQ(Boletos(3002), 1);
    EXPECT_FALSE(F_Rel_DivergenciaHomologacao);
    ListaRefeita();
}

TEST_F(BoletosLista, AReceiptHistoryEndsTheRunAfterTheListIsReadAgain)
{
    ASSERT_EQ(Marca({3001, 3004, 3006}), (QList<int>{3001, 3004, 3006}));
    Dialogo("V", true);
    EXPECT_EQ(
        MensagemErro([this] { Boleto(); }),
        u"Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a "
        "opção Complementar!"_s);
    // The titles before keep their slip and their inconsistency, each written for good.
    EXPECT_EQ(Boletos(3001), 1);
    EXPECT_EQ(Inconsistencias(3004), QStringList{kLiquidado});
    EXPECT_EQ(Boletos(3006), 0);
    ListaRefeita();
    EXPECT_EQ(Linha(3001).Text(u"GERADO"_s), u"Sim"_s);
    EXPECT_EQ(Linha(3004).Text(u"GERADO"_s), u"Não"_s);
}

} // namespace
