// Printing from the invoiced notes on the demo's shipping list 13401 of the plant's branch:
// documents 401 and 402 of a category without fiscal validity (13421, 13422, generated, with
// their titles), a printed sale (13423, note 403) and a cancelled one (13424).
#include "ModalDriver.h"
#include "SaidaPorExtenso.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "TextoImpresso.h"
#include "entry_invoices/GoldenNFe.h"

#include "database/ReferenceDatabase.h"
#include "framework/ProcedimentosImpressao.h"
#include "framework/TF_Preview.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Mensagem.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "outgoing_invoices/invoiced_notes/TF_Numero_Nota.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ChamadaNFe
{
    QList<int> chaves;
    double nfini;
    bool operator==(const ChamadaNFe&) const = default;
};

// The check digit of an access key: modulo 11 of its first 43 digits weighted 2 to 9 from the right.
int DigitoChave(const QString& chave43)
{
    int soma = 0;
    for (int i = int(chave43.size()) - 1, peso = 2; i >= 0; --i, peso = peso == 9 ? 2 : peso + 1)
        soma += chave43[i].digitValue() * peso;
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

class ImpressaoNotaFaturada : public ::testing::Test
{
protected:
    ImpressaoNotaFaturada()
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        ui::CreateForm(F_Nota_Faturada);
        TF_Nota_Faturada& j = *F_Nota_Faturada;
        j.Romaneio.sequencial_romaneio = 13401;
        j.Romaneio.codigo_empresa = 2;
        j.Romaneio.empresa = 2;
        j.Show();
        geraLoteReal = j.GeraLoteNFe;
        j.GeraLoteNFe = [this](const QList<int>& chaves, double nfini) { chamadas.push_back({chaves, nfini}); };
        RegistraProcedimentoImpressao(u"IMPRIME_TESTE"_s, [this](const QVariantList& argumentos) {
            ASSERT_EQ(argumentos.size(), 1);
            EXPECT_EQ(argumentos[0].value<QObject*>(), F_Nota_Faturada.data());
            ++procedimentos;
            chave0NoProcedimento = chave(0);
        });
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET IMPRIME_NOTA_SAIDA = 'IMPRIME_TESTE', IMPRIME_DUPLICATA = 'IMPRIME_TESTE'"_s);
        ambiente(1, 2, 0);
    }
    ~ImpressaoNotaFaturada() override
    {
        RemoveProcedimentoImpressao(u"IMPRIME_TESTE"_s);
        if (F_Nota_Faturada)
            F_Nota_Faturada->Free();
    }

    void ambiente(int nfe, int tipo, double controla)
    {
        F_Nota_Faturada->utiliza_nfe = nfe;
        F_Nota_Faturada->tipo_ambiente = tipo;
        F_Nota_Faturada->controla_formulario = controla;
    }
    // Selects the notes of these keys; the first one becomes the current note (moving the
    // current note clears the grid's selection, so it moves first).
    void seleciona(std::initializer_list<int> notas)
    {
        TF_Nota_Faturada& j = *F_Nota_Faturada;
        j.Ativa_Query(j.Romaneio.sequencial_romaneio);
        db::Query& q = *j.Q_Nota_Fiscal;
        QList<int> linhas;
        for (int nota : notas) {
            ASSERT_TRUE(q.Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, nota)) << nota;
            linhas << q.RecNo() - 1;
        }
        q.Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, *notas.begin());
        j.DBGrid1->selectionModel()->clearSelection();
        for (int linha : linhas)
            j.DBGrid1->selectionModel()->select(j.DBGrid1->model()->index(linha, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QList<int> chave(int k) const
    {
        QList<int> ids;
        const db::Result r = db.exec(u"SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = :K ORDER BY NUMERO"_s, {{u"K"_s, k}});
        for (int i = 0; i < r.rowCount(); ++i)
            ids << r.at(i, 0).toInt();
        return ids;
    }
    // A date of the demo's rows as the printouts show it: the demo dates itself from the day it is created.
    QString dataDemo(const QString& expressao) const
    {
        return db.value(u"SELECT TO_CHAR("_s + expressao + u", 'DD/MM/YYYY') FROM DUAL"_s).toString();
    }
    QString situacao(int nota) const
    {
        return db.value(u"SELECT SITUACAO FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N"_s, {{u"N"_s, nota}})
            .toString();
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    std::vector<ChamadaNFe> chamadas;
    // The window's own NF-e run, for the tests that print through it.
    std::function<void(const QList<int>&, double)> geraLoteReal;
    int procedimentos = 0;
    QList<int> chave0NoProcedimento;
};

TEST_F(ImpressaoNotaFaturada, OnlyTheSelectedNotesThatCountArePrintedAndFormsUnnumberedGoAsMinusOne)
{
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    // Nothing selected: refused before anything is cleared.
    j.Ativa_Query(13401);
    j.b_imprime_notaClick();
    EXPECT_EQ(dialogs.LastText(), u"ATENÇÃO: É necessário selecionar a(s) nota(s) !"_s);
    EXPECT_TRUE(chamadas.empty());

    // A cancelled and a printed note in production: only the printed one goes to the NF-e run,
    // as -1 without numbered forms; no numbering dialog, no print procedure.
    dialogs.Clear();
    ambiente(1, 1, 0);
    seleciona({13423, 13424});
    j.b_imprime_notaClick();
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    EXPECT_EQ(chamadas, (std::vector<ChamadaNFe>{{{13423}, -1}}));
    EXPECT_EQ(chave(0), (QList<int>{13423}));
    EXPECT_FALSE(modal.Shown().contains(u"TF_Numero_Nota"_s));
    EXPECT_EQ(procedimentos, 0);

    // Without NF-e the key array stays empty and the procedure prints; without a procedure its message.
    chamadas.clear();
    ambiente(0, 1, 0);
    seleciona({13423});
    j.b_imprime_notaClick();
    EXPECT_TRUE(chamadas.empty());
    EXPECT_TRUE(j.nronf.isEmpty());
    EXPECT_EQ(procedimentos, 1);
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET IMPRIME_NOTA_SAIDA = NULL"_s);
    seleciona({13423});
    j.b_imprime_notaClick();
    EXPECT_EQ(dialogs.LastText(), u"Não foi possível executar a impressão da(s) nota(s)!"_s);
    EXPECT_EQ(procedimentos, 1);
}

// Printing walks the selected notes and rereads the list: the user's selection stays, so a
// second action on it takes the same notes; a plain click on a note starts a new one.
TEST_F(ImpressaoNotaFaturada, TheSelectionOutlivesThePrintingForTheNextAction)
{
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    ambiente(1, 2, 0);
    seleciona({13423, 13422});
    const QList<int> marcadas = j.DBGrid1->SelectedRows();
    ASSERT_EQ(marcadas.size(), 2);
    j.b_imprime_notaClick();
    EXPECT_EQ(j.DBGrid1->SelectedRows(), marcadas);
    EXPECT_EQ(j.Q_Nota_Fiscal->FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s)->AsInteger, 13423);
    j.b_imprime_notaClick();
    ASSERT_EQ(chamadas.size(), 2u) << dialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(chamadas[1], chamadas[0]);
    EXPECT_EQ(chamadas[1].chaves.size(), 2);

    // The user's plain click on another note starts a new selection; Ctrl adds to it.
    ui::DbGrid& grade = *j.DBGrid1;
    const auto clica = [&](int linha, Qt::KeyboardModifiers teclas) {
        const QRect celula = grade.visualRect(grade.model()->index(linha, 1));
        QTest::mouseClick(grade.viewport(), Qt::LeftButton, teclas, celula.center());
    };
    clica(0, Qt::NoModifier);
    EXPECT_EQ(grade.SelectedRows(), QList<int>{0});
    EXPECT_EQ(j.Q_Nota_Fiscal->RecNo(), 1);
    clica(marcadas[1], Qt::ControlModifier);
    EXPECT_EQ(grade.SelectedRows(), (QList<int>{0, marcadas[1]}));
}

// Note 13422 (order 13412) against its title of 3,948.00 in homologation, where a printing runs
// the NF-e generation and the print procedure.
TEST_F(ImpressaoNotaFaturada, TheOrdersValueIsCheckedAgainstItsTitles)
{
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    const struct
    {
        double titulo;
        int travar;
        const char* botao; // the box's answer: "" no box, "S" Sim, "N" Não, "E" Enter
        bool imprime;
    } casos[] = {
        {3948, 0, "", true},
        {3900, 0, "S", true},
        {3900, 0, "N", false},
        {3900, 1, "E", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.botao) + std::to_string(c.travar));
        chamadas.clear();
        procedimentos = 0;
        db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET VALOR = :V WHERE SEQUENCIAL_TITULO_RECEBER = 13433"_s, {{u"V"_s, c.titulo}});
        db.exec(u"UPDATE TARVO_VEN.PARAMETROS SET TRAVAR_FAT_VALOR_DIVERGENTE = :T WHERE CODIGO_EMPRESA = 2"_s, {{u"T"_s, c.travar}});
        j.Q_Parametros->Close();
        j.Q_Parametros->Open();
        if (*c.botao)
            modal.On<TF_Faturamento_Mensagem>([&c](TF_Faturamento_Mensagem& caixa) {
                EXPECT_EQ(caixa.Label1->Caption(), u"O Valor do Pedido 13412 (R$ 3.948,00) não confere "_s);
                EXPECT_EQ(caixa.Label2->Caption(), c.travar ? u"com o valor do Título (R$ 3.900,00)!"_s
                                                            : u"com o valor do Título (R$ 3.900,00)! Deseja continuar?"_s);
                EXPECT_EQ(caixa.BitBtn3->Visible(), c.travar == 0);
                EXPECT_EQ(caixa.BitBtn2->Caption(), c.travar ? u"&Sair"_s : u"&Não"_s);
                EXPECT_EQ(caixa.BitBtn2->x(), c.travar ? 240 : 320);
                EXPECT_EQ(caixa.BitBtn2->palette().color(QPalette::ButtonText), c.travar ? QColor(Qt::black) : QColor(Qt::red));
                if (*c.botao == 'S')
                    caixa.BitBtn3->Click();
                else if (*c.botao == 'N')
                    caixa.BitBtn2->Click();
                else {
                    QChar enter(13);
                    caixa.FormKeyPress(enter);
                }
            });
        seleciona({13422});
        j.b_imprime_notaClick();
        EXPECT_EQ(modal.Pending(), 0);
        EXPECT_EQ(chamadas.size(), c.imprime ? 1u : 0u);
        EXPECT_EQ(procedimentos, c.imprime ? 1 : 0);
        if (c.imprime) {
            EXPECT_EQ(chave0NoProcedimento, (QList<int>{13422}));
        }
    }
}

// Numbered forms of the plant without NF-e: proposed from the highest document of the
// category's series and species (DSV/2: 402), refused when not a number or already printed.
TEST_F(ImpressaoNotaFaturada, TheFirstFormNumberIsProposedConfirmedAndCheckedForDuplicates)
{
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    ambiente(0, 1, 1);
    const struct
    {
        const char* digitado;
        bool ok;
        const char* pergunta; // answered Yes
        const char* mensagem;
        bool imprime;
    } casos[] = {
        {"403", true, "", "", true},
        {"7", false, "A última Nota de Saída impressa foi a 403\nConfirma a Impressão da Nota de número: 7?", "", false},
        {"abc", true, "", "Número Inválido!", false},
        {"402", true, "A última Nota de Saída impressa foi a 403\nConfirma a Impressão da Nota de número: 402?",
         " Já existe uma Nota impressa com este mesmo número!", false},
        {"9", true, "A última Nota de Saída impressa foi a 403\nConfirma a Impressão da Nota de número: 9?", "", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        procedimentos = 0;
        dialogs.Clear();
        if (*c.pergunta)
            dialogs.Answer(ui::mrYes, QString::fromUtf8(c.pergunta));
        modal.On<TF_Numero_Nota>([&c](TF_Numero_Nota& n) {
            EXPECT_EQ(n.Caption(), u"Formulário Inicial"_s);
            EXPECT_EQ(n.Edit_Numero->Text(), u"403"_s);
            n.Edit_Numero->SetText(QString::fromLatin1(c.digitado));
            (c.ok ? n.B_OK : n.B_Cancela)->Click();
        });
        seleciona({13422});
        j.b_imprime_notaClick();
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(dialogs.Texts().contains(QString::fromUtf8(c.mensagem)), *c.mensagem != 0) << dialogs.LastText().toStdString();
        EXPECT_EQ(procedimentos, c.imprime ? 1 : 0);
        EXPECT_EQ(j.v_aux, QString::fromLatin1(c.digitado));
    }
}

// More than one NF-e run takes: runs of 200 in selection order, the numbered forms going on.
TEST_F(ImpressaoNotaFaturada, TwoHundredAndOneNotesGoInRunsOf200And1)
{
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    db.exec(u"INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_SAIDA, SITUACAO) "
            "VALUES (13499, 2, DATE '2026-12-18', 'F')"_s);
    for (int i = 0; i < 201; ++i)
        db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ESPECIE, SERIE, "
                "CODIGO_CLIENTE, SITUACAO, ORIGEM, VALOR_TOTAL, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) "
                "VALUES (:K, 2, :N, 'NFe', '3', 7001, 'G', 'F', 10, 13499, 13413)"_s,
                {{u"K"_s, 135000 + i}, {u"N"_s, 5000 + i}});
    j.Romaneio.sequencial_romaneio = 13499;
    ambiente(1, 1, 1);
    // Proposed: the company's next NF-e number.
    modal.On<TF_Numero_Nota>([](TF_Numero_Nota& n) {
        EXPECT_EQ(n.Edit_Numero->Text(), u"5201"_s);
        n.Edit_Numero->SetText(u"500"_s);
        n.B_OK->Click();
    });
    j.Ativa_Query(13499);
    j.DBGrid1->SelectAll();
    j.b_imprime_notaClick();
    ASSERT_EQ(chamadas.size(), 2u);
    EXPECT_EQ(chamadas[0].chaves.size(), 200);
    EXPECT_EQ(chamadas[0].chaves.first(), 135000);
    EXPECT_EQ(chamadas[0].nfini, 500);
    EXPECT_EQ(chamadas[1], (ChamadaNFe{{135200}, 700}));
    EXPECT_EQ(procedimentos, 0);
}

// The document without fiscal validity in production: no NF-e run, the document on screen, and
// its notes printed only once it was laid out.
TEST_F(ImpressaoNotaFaturada, TheDocumentWithoutFiscalValidityShowsItsNotesAndMarksThemOnCompletion)
{
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET NOTA_SAIDA = 123 WHERE SEQUENCIAL_NOTA_SAIDA = 13421"_s);
    ambiente(1, 1, 0);
    QString texto;
    modal.On<TF_Preview>([&](TF_Preview& p) {
        texto = TextoImpresso(*p.ppViewer1->Report(), u"DocumentoSemValidade.txt"_s);
        EXPECT_EQ(situacao(13421), u"G"_s);
        p.B_Sair->Click();
    });
    const QString vencimento402 = dataDemo(u"(SELECT DATA_VENCIMENTO FROM TARVO_FIN.TITULO_RECEBER "
                                           "WHERE SEQUENCIAL_TITULO_RECEBER = 13433)"_s);
    seleciona({13421, 13422, 13423});
    j.b_imprime_notaClick();
    EXPECT_EQ(situacao(13421), u"I"_s);
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(situacao(13422), u"I"_s);
    EXPECT_EQ(situacao(13423), u"I"_s); // printed before, untouched
    // Only the sale is in the NF-e runs.
    EXPECT_EQ(chamadas, (std::vector<ChamadaNFe>{{{13423}, -1}}));
    for (const QString& s : {u"DOCUMENTO SEM VALOR FISCAL"_s, u"00000123"_s, u"00000402"_s, u"Mercado Boa Vista Ltda"_s,
                             u"Casa de Carnes Pantanal ME"_s, u"6.466,58"_s, u"6.466,57"_s, u"12.933,15"_s, u"3.948,00"_s,
                             vencimento402, u"CONTRAFILÉ BOVINO RESFRIADO"_s, u"8.241,45"_s, u"www.valeverde.com.br"_s})
        EXPECT_TRUE(texto.contains(s)) << s.toStdString();
    // The sale of another category is not on the document.
    EXPECT_FALSE(texto.contains(u"00000403"_s));

    // A title in a foreign index prints at the index's quote on the note's issue (the test's own
    // quote of that day, the demo's others lying around it); a title without index at its value;
    // the original due date when the species says "O".
    const QString emissao = u"(SELECT DATA_EMISSAO FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 13422)"_s;
    db.exec(u"DELETE FROM TARVO_FIN.COTACAO_INDICE WHERE CODIGO_INDICE = 2 AND DATA = "_s + emissao);
    db.exec(u"INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) SELECT 2, "_s + emissao +
            u", 5.25 FROM DUAL"_s);
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET CODIGO_INDICE = 2, DATA_VENCIMENTO = DATE '2027-02-01' "
            "WHERE SEQUENCIAL_TITULO_RECEBER = 13433"_s);
    const auto titulo = [&j](int nota) {
        j.Q_Tit->Close();
        j.Q_Tit->ParamByName(u"sequencial_nota_saida"_s)->Value = nota;
        j.Q_Tit->Open();
        return j.Q_Tit->FieldByName(u"DATA_VENCIMENTO"_s)->AsDateTime().toString(u"dd/MM/yyyy"_s) + u' ' +
               j.Q_Tit->FieldByName(u"VALOR"_s)->AsString;
    };
    EXPECT_EQ(titulo(13422), u"01/02/2027 20727"_s); // 3,948.00 x 5.25
    db.exec(u"UPDATE TARVO_FIN.ESPECIE_COBRANCA SET IMPRESSAO_VENCIMENTO_FAT = 'O' WHERE ID_ESPECIE_COBRANCA = 7651"_s);
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET CODIGO_INDICE = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 13433"_s);
    EXPECT_EQ(titulo(13422), vencimento402 + u" 3948"_s);
}

TEST_F(ImpressaoNotaFaturada, TheDeliveryOrderHoldsTheListsGeneratedAndPrintedNotes)
{
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    QString texto;
    modal.On<TF_Preview>([&](TF_Preview& p) {
        texto = TextoImpresso(*p.ppViewer1->Report(), u"OrdemEntrega.txt"_s);
        p.B_Sair->Click();
    });
    seleciona({13421});
    j.b_ordem_entregaClick();
    EXPECT_EQ(chave(0), (QList<int>{13421, 13422, 13423}));
    EXPECT_FALSE(j.Q_Ordem_Carregamento->Active());
    for (const QString& s :
         {u"ORDEM DE ENTREGA"_s, u"Rondonópolis, "_s + SaidaPorExtenso(db, 13401), u"Responsável pela Entrega"_s,
          u"Declaro para os devidos fins, que retirei os produtos acima discriminados em perfeito estado e condições de uso."_s,
          u"João Batista Moreira"_s, u"123.456.789-09"_s, u"Mercado Boa Vista Ltda"_s, u"33.444.555/0001-10"_s,
          u"Casa de Carnes Pantanal ME"_s, u"55.666.777/0001-20"_s, u"Transportes Pantanal Ltda"_s, u"RBX2E19"_s})
        EXPECT_TRUE(texto.contains(s)) << s.toStdString();
    // One declaration per client.
    EXPECT_EQ(texto.count(u"Responsável pela Entrega"_s), 2);

    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_ROMANEIO = 13401"_s);
    j.b_ordem_entregaClick();
    EXPECT_EQ(dialogs.LastText(), u"Não há ordens de entrega a serem impressas !"_s);
}

TEST_F(ImpressaoNotaFaturada, DuplicatesGoToTheirProcedureUnderKeysOneAndZero)
{
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    j.Ativa_Query(13401);
    j.b_imprime_duplicataClick();
    EXPECT_EQ(dialogs.LastText(), u"ATENÇÃO: É necessário selecionar a(s) duplicata(s) !"_s);
    EXPECT_EQ(procedimentos, 0);

    j.VerificouCondEspeciais = true;
    seleciona({13421, 13422});
    j.b_imprime_duplicataClick();
    EXPECT_EQ(procedimentos, 1);
    EXPECT_EQ(chave(1), (QList<int>{13421, 13422}));
    EXPECT_EQ(chave0NoProcedimento, (QList<int>{13421, 13422}));
    EXPECT_FALSE(j.VerificouCondEspeciais);
    EXPECT_TRUE(j.clausula_in.isEmpty());

    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET IMPRIME_DUPLICATA = 'NAO_EXISTE'"_s);
    seleciona({13421});
    j.b_imprime_duplicataClick();
    EXPECT_EQ(dialogs.LastText(), u"Não foi possível executar a impressão da(s) duplicata(s)!"_s);
}

// The list's notes printed in the branch's homologation through the window's own NF-e run with
// the text-file emitter: one file with a block per note, each under its own access key and
// number, with its items and totals that add up, and its stored copy.
TEST_F(ImpressaoNotaFaturada, TheListsNotesGetTheirNFeTextWithKeysNumbersItemsAndTotals)
{
    QTemporaryDir pasta;
    QSettings().setValue(u"Pastas/NFe"_s, pasta.path());
    // The branch's user, with the text-file emitter.
    db.exec(u"BEGIN TARVO.PKG_TARVO.SET_EMPRESA(2); END;"_s);
    db.exec(u"UPDATE TARVO_VEN.PARAMETROS SET TIPO_EMISSOR = 2 WHERE CODIGO_EMPRESA = 2"_s);
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    j.GeraLoteNFe = geraLoteReal;
    // Every note of the list, the cancelled one too: it gets no text.
    seleciona({13421, 13422, 13423, 13424});
    j.b_imprime_notaClick();
    QSettings().remove(u"Pastas/NFe"_s);
    EXPECT_FALSE(modal.Shown().contains(u"TF_NFe_Msg"_s)) << "a note got no text";

    const QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files);
    ASSERT_EQ(arquivos.size(), 1) << dialogs.Texts().join(u" / "_s).toStdString();
    EXPECT_TRUE(arquivos[0].startsWith(u"NFe_401-403_"_s)) << arquivos[0].toStdString();
    EXPECT_TRUE(arquivos[0].endsWith(u"(Romaneio_13401).txt"_s)) << arquivos[0].toStdString();
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Arquivo "_s + arquivos[0] + u" gerado com sucesso!\rSalvo em: "_s + pasta.path()});
    EXPECT_EQ(procedimentos, 1);
    QFile arquivo(QDir(pasta.path()).filePath(arquivos[0]));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(arquivo.readAll());
    ASSERT_TRUE(texto.startsWith(u"NOTA FISCAL|3|\r"_s)) << texto.left(40).toStdString();
    ExpectNFeTotalsReconcile(texto);

    // Each block: its key (series, number, check digit), its number, its items and its totals.
    struct Esperado
    {
        int chave;
        const char* serie;
        const char* numero;
        int itens;
        const char* totais; // the W02 line up to vBC, vICMS, vBCST, vST and vProd
    };
    const Esperado esperados[] = {
        {13421, "002", "000000401", 2, "W02|12933.15|1551.97|0.00|0.00|12933.15|"},
        {13422, "002", "000000402", 1, "W02|3948.00|473.76|0.00|0.00|3948.00|"},
        {13423, "003", "000000403", 1, "W02|1645.00|197.40|0.00|0.00|1645.00|"},
    };
    const QStringList blocos = texto.split(u"\rA|"_s).mid(1);
    ASSERT_EQ(blocos.size(), 3) << texto.toStdString();
    for (qsizetype b = 0; b < blocos.size(); ++b) {
        const Esperado& e = esperados[b];
        SCOPED_TRACE(e.chave);
        const QString& bloco = blocos[b];
        const QString chave = bloco.section(u'|', 1, 1).mid(3);
        ASSERT_EQ(chave.size(), 44) << bloco.left(60).toStdString();
        EXPECT_EQ(chave.mid(20, 2), u"55"_s);
        EXPECT_EQ(chave.mid(22, 3), QLatin1String(e.serie));
        EXPECT_EQ(chave.mid(25, 9), QLatin1String(e.numero));
        EXPECT_EQ(chave.right(1).toInt(), DigitoChave(chave.left(43)));
        EXPECT_TRUE(bloco.contains(u"\rB|51|"_s + QString::number(e.chave).rightJustified(9, u'0') + u'|'));
        EXPECT_EQ(bloco.section(u"\rB|"_s, 1).section(u'|', 6, 6), QString::number(QString::fromLatin1(e.numero).toInt()));
        EXPECT_EQ(bloco.count(u"\rI|"_s), e.itens);
        EXPECT_TRUE(bloco.contains(QLatin1String(e.totais))) << bloco.section(u"\rW02|"_s, 1).left(80).toStdString();
        // Every item with its product's description, NCM and CFOP.
        for (const QString& linha : bloco.split(u'\r'))
            if (linha.startsWith(u"I|"_s)) {
                const QStringList campos = linha.split(u'|');
                EXPECT_FALSE(campos[3].startsWith(u" ("_s)) << linha.toStdString();
                EXPECT_EQ(campos[4].size(), 8) << linha.toStdString();
                EXPECT_EQ(campos[7], u"5101"_s) << linha.toStdString();
            }
        // Its stored copy holds the same block.
        const QString copia = db.value(u"SELECT NFE FROM TARVO_MAT.ARQUIVO_TEXTO_NFE WHERE SEQUENCIAL_NOTA_SAIDA = :N"_s,
                                       {{u"N"_s, e.chave}})
                                  .toString();
        EXPECT_TRUE(copia.contains(u"A|"_s + bloco.section(u"\rZ|"_s, 0, 0))) << copia.left(80).toStdString();
    }
    EXPECT_TRUE(db.value(u"SELECT NFE FROM TARVO_MAT.ARQUIVO_TEXTO_NFE WHERE SEQUENCIAL_NOTA_SAIDA = 13424"_s).isNull());
}

} // namespace
