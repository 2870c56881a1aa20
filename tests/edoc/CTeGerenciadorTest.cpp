// The CT-e page of the manager against the fake document server: the list of key 15, the
// buttons by the checked CT-e's kind, the answers written on a CT-e, the emission form and the
// discard that tolerates a CT-e the server no longer has.
#include "FakeManagerEDoc.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocObservacao.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

namespace {

QString chaveCTe(int n)
{
    return QStringLiteral("50240312345678000195570010") + QString::number(n).rightJustified(8, QLatin1Char('0')) +
           QLatin1Char('1') + QString::number(n).rightJustified(9, QLatin1Char('0'));
}

class CTeGerenciador : public ::testing::Test
{
protected:
    CTeGerenciador()
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                               "VALUES (1, 'Matriz', '12.345.678/0001-95', 'MS', 'Campo Grande')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                               "EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) VALUES (1, '127.0.0.1', :P, 'G1', 'edoc', "
                               "'segredo', '|')"),
                {{QStringLiteral("P"), servidor.port()}});
        for (const char* valores : {"1, 'Própria', 0, 0", "2, 'Manual', 1, 0", "3, 'Outro sistema', 0, 1"})
            db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL, "
                                   "DOCUMENTO_EMITIDO_FORA_SISTEMA) VALUES (") + QString::fromUtf8(valores) + QLatin1Char(')'));
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
        janela.Manager->Pagina = PaginaEDoc::CTe;
        janela.carregarModosCTe();
    }

    void criaCTe(int id, const char* situacao = "D", const char* especie = "CTe", int categoria = 1, int fechado = 1)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_CTE, SERIE, ESPECIE, "
                               "SITUACAO, FECHADO, ID_CATEGORIA_CTE, CHAVE_ACESSO, TIPO_CTE, VALOR_RECEBER) "
                               "VALUES (:ID, 1, :N, '1', :E, :S, :F, :C, :K, 0, 1234.5)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("N"), 100 + id},
                 {QStringLiteral("E"), QString::fromLatin1(especie)},
                 {QStringLiteral("S"), QString::fromLatin1(situacao)},
                 {QStringLiteral("F"), fechado},
                 {QStringLiteral("C"), categoria},
                 {QStringLiteral("K"), chaveCTe(id)}});
        InsereClausulaIn(15, id);
    }

    QVariant coluna(int id, const char* nome) const
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_FIS.CTE WHERE ID_CTE = :N").arg(QLatin1String(nome)),
                        {{QStringLiteral("N"), id}});
    }

    // The page's list opened and only these rows checked.
    void marca(std::initializer_list<int> ids)
    {
        janela.TabSheetCTe->SetTabVisible(true);
        janela.Q_Cte->Close();
        janela.Q_Cte->Open();
        for (janela.Q_Cte->First(); !janela.Q_Cte->Eof(); janela.Q_Cte->Next()) {
            const int id = janela.Q_Cte->FieldByName(QStringLiteral("ID_CTE"))->AsInteger();
            janela.Q_Cte->Edit();
            janela.Q_Cte->FieldByName(QStringLiteral("SEL"))->AsInteger = std::find(ids.begin(), ids.end(), id) != ids.end() ? 1 : 0;
            janela.Q_Cte->Post();
        }
    }

    TRetornoManager resposta(int id, const char* situacao)
    {
        TRetornoManager r;
        r.id_documento = id;
        r.chaveAcesso = chaveCTe(id);
        r.situacao = QString::fromLatin1(situacao);
        return r;
    }

    int pedidosA(const QString& caminho) const
    {
        int n = 0;
        for (const auto& p : servidor.pedidos())
            n += p.caminho == caminho ? 1 : 0;
        return n;
    }

    TestDb db;
    ScriptedDialogs dialogs;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

TEST_F(CTeGerenciador, TheListHoldsTheClosedCTeOfItsKeyCheckedWhenTheyMayBeSent)
{
    criaCTe(1, "D");
    criaCTe(2, "A");
    criaCTe(3, "P", "CTe", 2); // typed by hand: never checked
    criaCTe(4, "D", "CTe", 1, 0); // not closed: not listed
    for (const char* valores : {"1, 2, 4, '998877', 'A'", "2, 2, 4, '111', 'C'"})
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, RESPONSAVEL, AVERBACAO, "
                               "SITUACAO_AVERBACAO) VALUES (") + QLatin1String(valores) + QLatin1Char(')'));
    janela.Q_Cte->Open();
    QStringList linhas;
    for (; !janela.Q_Cte->Eof(); janela.Q_Cte->Next())
        linhas << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(janela.Q_Cte->FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString(),
                           janela.Q_Cte->FieldByName(QStringLiteral("SEL"))->AsString(),
                           janela.Q_Cte->FieldByName(QStringLiteral("TIPO"))->AsString(),
                           janela.Q_Cte->FieldByName(QStringLiteral("AVERBACAO"))->AsString() +
                               janela.Q_Cte->FieldByName(QStringLiteral("SITUACAO_AVERBACAO"))->AsString(),
                           janela.Q_Cte->FieldByName(QStringLiteral("VALOR_PREST_SERVICO_TOTAL"))->DisplayText());
    EXPECT_EQ(linhas, (QStringList{"101 1 Normal  1.234,50", "102 0 Normal 998877Aut 1.234,50",
                                   "103 0 Normal  1.234,50"}));
}

TEST_F(CTeGerenciador, TheSelectionCarriesTheFreightLetterAndWhetherItWasPrinted)
{
    criaCTe(1);
    criaCTe(2);
    criaCTe(3);
    // CT-e 1's letter was printed once, CT-e 2's never; CT-e 3 has none.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, ID_CTE) VALUES (71, 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, ID_CTE) VALUES (72, 2)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_CARTA_FRETE_EMISSAO (ID_CTE_CARTA_FRETE_EMISSAO, "
                           "ID_CTE_CARTA_FRETE, USUARIO, DATA) VALUES (1, 71, 'TARVO_APP', SYSDATE)"));
    marca({1, 2, 3});
    db::Query* selecao = janela.selecionarCTe();
    QStringList linhas;
    for (selecao->First(); !selecao->Eof(); selecao->Next())
        linhas << selecao->FieldByName(QStringLiteral("ID_CTE"))->AsString() + QLatin1Char(' ') +
                      selecao->FieldByName(QStringLiteral("SEQUENCIAL_CARTA_FRETE"))->AsString() + QLatin1Char(' ') +
                      selecao->FieldByName(QStringLiteral("IMPRESSA"))->AsString();
    EXPECT_EQ(linhas, (QStringList{"1 71 1", "2 72 0", "3  0"}));
}

TEST_F(CTeGerenciador, NothingToManageWarnsAndDoesNotOpen)
{
    criaCTe(1, "D", "CTe", 1, 0);
    janela.gerenciarCTe();
    EXPECT_EQ(dialogs.Texts(), QStringList{"Nenhum documento eletrônico (Próprio) a ser gerenciado"});
    EXPECT_TRUE(janela.TabSheetCTe->TabVisible());
    EXPECT_FALSE(janela.TabSheetNFe->TabVisible());
    EXPECT_EQ(janela.LblDanfeDacte->Caption(), QStringLiteral("DACTE"));
}

TEST_F(CTeGerenciador, TheButtonsFollowTheKindOfTheLastCheckedCTe)
{
    criaCTe(1, "D", "CTe");
    criaCTe(2, "D", "CT");
    criaCTe(3, "D", "CTe", 3);
    criaCTe(4, "D", "XX");
    struct Caso
    {
        std::initializer_list<int> marcados;
        bool envia, imprime, cancela, termoVisivel;
    };
    const Caso casos[] = {{{1}, true, true, true, true},
                          {{1, 2}, false, true, false, false},
                          {{3}, true, true, true, true},
                          {{4}, false, false, false, true},
                          {{}, false, false, false, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("marcados: %1").arg(int(c.marcados.size())).toStdString());
        janela.btnTermoCompromisso->SetVisible(true);
        marca(c.marcados);
        janela.cxGridDBTCTeAvulsoSelPropertiesEditValueChanged();
        EXPECT_EQ(janela.btnEnvia->Enabled(), c.envia);
        EXPECT_EQ(janela.btnResolve->Enabled(), c.envia);
        EXPECT_EQ(janela.btnImprime->Enabled(), c.imprime);
        EXPECT_EQ(janela.btnPreview->Enabled(), c.imprime);
        EXPECT_EQ(janela.btnCancela->Enabled(), c.cancela);
        EXPECT_EQ(janela.btnTermoCompromisso->isVisibleTo(&janela), c.termoVisivel);
    }
    // A CT-e of another system may be cancelled even when the kind disables the rest.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET ID_CATEGORIA_CTE = 3 WHERE ID_CTE = 4"));
    marca({4});
    janela.cxGridDBTCTeAvulsoSelPropertiesEditValueChanged();
    EXPECT_FALSE(janela.btnEnvia->Enabled());
    EXPECT_TRUE(janela.btnCancela->Enabled());
}

TEST_F(CTeGerenciador, EachAnswerMovesItsCTe)
{
    for (int id = 1; id <= 5; ++id)
        criaCTe(id, "P");
    servidor.defineDocumento(chaveCTe(4), {{"situacao", "REGISTRADA"}});
    servidor.defineDocumento(chaveCTe(1), {{"xml", "<cteProc>servidor</cteProc>"}});

    TRetornoManager a = resposta(1, "A");
    a.protocolo = QStringLiteral("150240000000001");
    a.dataAutorizacao = QStringLiteral("15/03/2024 10:21:05");
    janela.atualizarSituacaoCTe(a, false);
    EXPECT_EQ(coluna(1, "SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(coluna(1, "NUMERO_PROTOCOLO").toString(), QStringLiteral("150240000000001"));
    EXPECT_EQ(coluna(1, "TO_CHAR(DATA_AUTORIZACAO, 'dd/mm/yyyy HH24:MI:SS')").toString(),
              QStringLiteral("15/03/2024 10:21:05"));
    EXPECT_EQ(coluna(1, "ARQUIVO_CTE").toString(), QStringLiteral("<cteProc>servidor</cteProc>"));

    TRetornoManager g = resposta(2, "G");
    g.xmlDestinatario = QStringLiteral("<cteProc>denegado</cteProc>");
    janela.atualizarSituacaoCTe(g, false);
    EXPECT_EQ(coluna(2, "SITUACAO").toString(), QStringLiteral("G"));
    EXPECT_FALSE(coluna(2, "DATA_CANCELAMENTO").isNull()) << "the database's cancellation ran";
    EXPECT_EQ(coluna(2, "ARQUIVO_CTE").toString(), QStringLiteral("<cteProc>denegado</cteProc>"));

    // Unknown to the server: two blanks mark the missing XML.
    TRetornoManager p = resposta(3, "P");
    janela.atualizarSituacaoCTe(p, false);
    EXPECT_EQ(coluna(3, "SITUACAO").toString(), QStringLiteral("P"));
    EXPECT_EQ(coluna(3, "ARQUIVO_CTE").toString(), QStringLiteral("  "));

    TRetornoManager d = resposta(4, "D");
    janela.atualizarSituacaoCTe(d, false);
    EXPECT_EQ(coluna(4, "SITUACAO").toString(), QStringLiteral("P")) << "no discard outside the resolve";
    EXPECT_EQ(pedidosA(QStringLiteral("cte/descarta")), 0);
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET FORMA_EMISSAO = 5 WHERE ID_CTE = 4"));
    janela.atualizarSituacaoCTe(d, true);
    EXPECT_EQ(coluna(4, "SITUACAO").toString(), QStringLiteral("D"));
    EXPECT_EQ(coluna(4, "FORMA_EMISSAO").toInt(), 1);
    EXPECT_FALSE(servidor.existe(chaveCTe(4)));
}

TEST_F(CTeGerenciador, OnlyFsdaKeepsTheContingencyDateAndReason)
{
    criaCTe(1);
    janela.ComboBoxMotivoContingencia->SetText(QStringLiteral("Falha na comunicação com a SEFAZ"));
    struct Caso
    {
        int indice, forma;
        bool guarda;
    };
    for (const Caso& c : {Caso{1, 5, true}, Caso{0, 1, false}, Caso{2, 7, false}}) {
        SCOPED_TRACE(c.forma);
        janela.comboModo->SetItemIndex(c.indice);
        edoc::TCTe cte;
        cte.id_cte = 1;
        janela.setarFormaEmissaoCTe(cte);
        EXPECT_EQ(coluna(1, "FORMA_EMISSAO").toInt(), c.forma);
        EXPECT_EQ(!coluna(1, "DATA_CONTINGENCIA").isNull(), c.guarda);
        EXPECT_EQ(coluna(1, "JUSTIFICATIVA_CONTINGENCIA").toString(),
                  c.guarda ? QStringLiteral("Falha na comunicação com a SEFAZ") : QString());
    }
}

TEST_F(CTeGerenciador, DiscardingACTeTheServerNoLongerHasIsNoError)
{
    servidor.excecao(QStringLiteral("cte/descarta"), QStringLiteral("EspdManCTeException"),
                     QStringLiteral("O CTe não foi encontrado"));
    EXPECT_NO_THROW(janela.descartarCTe(chaveCTe(1)));

    FakeManagerEDoc outro;
    outro.excecao(QStringLiteral("cte/descarta"), QStringLiteral("EspdManCTeException"), QStringLiteral("Falha interna"));
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"), {{QStringLiteral("P"), outro.port()}});
    ASSERT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
    try {
        janela.descartarCTe(chaveCTe(1));
        FAIL() << "a real failure must raise";
    } catch (const std::exception& e) {
        EXPECT_TRUE(MensagemErro(e).startsWith(QStringLiteral("Problemas ao descartar CTe do Manager e-Doc!")));
        EXPECT_TRUE(MensagemErro(e).contains(QStringLiteral("Falha interna")));
    }
}

TEST_F(CTeGerenciador, TheObservationOfACTeRowGoesToEverySelectedCTeOnceConfirmed)
{
    criaCTe(1);
    criaCTe(2);
    criaCTe(3);
    marca({1, 2});
    janela.Q_Observacoes->ParamByName(QStringLiteral("ID_CTE"))->AsInteger = 1;
    janela.Q_Observacoes->Open();
    ASSERT_EQ(janela.Q_Observacoes->FieldByName(QStringLiteral("TIPO"))->AsString(), QStringLiteral("ct"));
    TF_eDocObservacao dialogo(&janela);
    const QString pergunta = QStringLiteral("Atenção! Existe mais de uma CTe selecionada. Esta observação será "
                                            "aplicada em todas CTe´s selecionadas.\rCofirma a operação?");
    for (const auto& [resposta, esperado] : {std::pair{ui::IDNO, QString()}, std::pair{ui::IDYES, QStringLiteral("frete pago")}}) {
        SCOPED_TRACE(resposta);
        dialogs.Clear();
        dialogs.Answer(resposta, pergunta);
        dialogo.DBMemoObservacao->SetText(QStringLiteral("frete pago"));
        dialogo.gravaObservacoes();
        EXPECT_EQ(dialogs.Texts(), QStringList{pergunta});
        EXPECT_EQ(coluna(1, "OBSERVACOES_GERAIS").toString(), esperado);
        EXPECT_EQ(coluna(2, "OBSERVACOES_GERAIS").toString(), esperado);
        EXPECT_TRUE(coluna(3, "OBSERVACOES_GERAIS").isNull());
    }
}

} // namespace
