// The receivable-title detail: which fields the row, the mode and the settings leave open, the
// origins a title may take, the tabs the settings show, the re-reading of a title that writes
// nothing, and the list it leaves behind after instalments.
#include "ModalDriver.h"
#include "RecebiveisFixture.h"
#include "ScriptedDialogs.h"

#include "framework/RotinasBanco.h"
#include "outgoing_invoices/TF_DevolucaoMercadoriaAssistente.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "receivables/EstadoEdicaoTitulo.h"
#include "receivables/TF_GerarParcelasContasReceber.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QRadioButton>

using namespace receivables;

namespace {

using C = CampoTitulo;
constexpr auto A = EstadoCampo::Aberto;
constexpr auto T = EstadoCampo::Travado;
constexpr auto I = EstadoCampo::Inalterado;

} // namespace

// The rule is tested as a plain function, with no form and no database: a situation goes in, and a
// state for each field comes out together with the currency flag.
TEST(EstadoEdicaoTitulo, TheRowTheModeAndTheSettingsDecideEachField)
{
    struct Caso
    {
        const char* nome;
        SituacaoEdicao s;
        // Only the fields that matter to a case are listed; the others are not checked.
        std::vector<std::pair<C, EstadoCampo>> esperado;
        // This flag is compared in each case, so a row that leaves it out demands that the
        // currency stay enabled.
        bool moedaDesabilitada = false;
    };
    // The starting point is a given origin in a company that has a collection species. Each
    // situation below then changes only the flags it is about.
    auto sit = [](const char* origem) {
        SituacaoEdicao s;
        s.origem = QString::fromLatin1(origem);
        s.especieCobrancaEmpresa = true;
        return s;
    };
    SituacaoEdicao novo = sit("");
    novo.inserindo = true;
    // The advance is a copy of the new title, so it is still being inserted. The single added flag
    // is what turns the client from open to locked.
    SituacaoEdicao novoAdiantamento = novo;
    novoAdiantamento.adiantamentoFornecedor = true;
    SituacaoEdicao consulta = sit("D");
    consulta.consulta = true;
    SituacaoEdicao fPermitido = sit("F");
    fPermitido.usuarioPodeAlterar = true;
    SituacaoEdicao fFaturando = sit("F");
    fFaturando.faturamentoAberto = true;
    SituacaoEdicao mSemEspecie = sit("M");
    mSemEspecie.especieCobrancaEmpresa = false;
    SituacaoEdicao fIntegrado = sit("F");
    fIntegrado.especieCobrancaEmpresa = false;
    fIntegrado.integradoDataflex = true;
    SituacaoEdicao dPermitido = sit("D");
    dPermitido.usuarioPodeAlterar = true;
    dPermitido.replicacao = true;
    // This copy keeps the user's permission and the replication flag. Number is open in the
    // permitted case and locked here, so the approval lock outweighs the permission.
    SituacaoEdicao dRestrito = dPermitido;
    dRestrito.restrito = true;
    dRestrito.integradoDataflex = true;
    dRestrito.especieCobrancaEmpresa = false;

    // Neighbouring rows show which condition wins. For origin F, permission to alter does not open
    // the number or the value, while open billing does open the value. Without a collection
    // species, an M title has its daily interest locked, but an integrated F title has it open.
    const Caso casos[] = {
        {"new", novo, {{C::Numero, A}, {C::Cliente, A}, {C::Valor, A}, {C::Banco, A}, {C::Empresa, A}}},
        {"new supplier advance", novoAdiantamento, {{C::Cliente, T}, {C::Agente, A}, {C::Empresa, A}}},
        {"consult", consulta, {{C::Numero, I}, {C::Valor, I}, {C::Empresa, I}}},
        {"F, allowed user",
         fPermitido,
         {{C::Numero, T},
          {C::Cliente, T},
          {C::Agente, T},
          {C::Empenho, T},
          {C::DataEmissao, T},
          {C::DataVencimento, T},
          {C::Banco, A},
          {C::Valor, T},
          {C::Multa, I},
          {C::Empresa, A}},
         true},
        {"F while billing", fFaturando, {{C::Valor, A}, {C::MoraDiaria, I}}, true},
        {"M, company without collection species",
         mSemEspecie,
         {{C::MoraDiaria, T}, {C::EspecieCobranca, T}, {C::Cliente, T}},
         true},
        {"F integrated, company without collection species",
         fIntegrado,
         {{C::MoraDiaria, A}, {C::EspecieCobranca, A}, {C::Cliente, A}, {C::Agente, A}, {C::Numero, T}},
         true},
        {"P", sit("P"), {{C::Cliente, T}, {C::Numero, A}, {C::Valor, A}, {C::Empresa, A}}},
        {"D, allowed, replicated", dPermitido, {{C::Numero, A}, {C::Valor, A}, {C::Empresa, T}}},
        {"D, not allowed",
         sit("D"),
         {{C::Numero, T},
          {C::Moeda, T},
          {C::Valor, T},
          {C::MoraDiaria, T},
          {C::EspecieCobranca, T},
          {C::Multa, I},
          {C::Banco, I}}},
        {"approval lock",
         dRestrito,
         {{C::Numero, T}, {C::Cliente, T}, {C::Banco, A}, {C::MoraDiaria, T}},
         true},
    };
    for (const Caso& c : casos) {
        // The cases share the same expectations, so the trace is what tells which one failed; the
        // field itself is printed as its enum number.
        SCOPED_TRACE(c.nome);
        const EstadoEdicao e = EstadoEdicaoTitulo(c.s);
        for (const auto& [campo, estado] : c.esperado)
            EXPECT_EQ(e[campo], estado) << int(campo);
        EXPECT_EQ(e.moedaDesabilitada, c.moedaDesabilitada);
    }
}

namespace {

// The fixture stores a small company with three titles, creates the list form, and then brings
// list and detail to a chosen state through Abre and Novo. Both forms are reached through global
// pointers, so a test works on the same objects however often it opens a title.
class TituloReceberDetalhe : public Recebiveis
{
protected:
    void SetUp() override
    {
        // The sequence is recreated to start at 1001, which makes the keys of new titles
        // predictable and keeps them apart from the fixed ones at 500 and up. The '-' stored as
        // suffix separator is what gives instalment numbers such as NF501-3.
        for (const char* linha : {
                 "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
                 "DROP SEQUENCE TARVO_FIN.SQ_TITULO_RECEBER",
                 "CREATE SEQUENCE TARVO_FIN.SQ_TITULO_RECEBER START WITH 1001 INCREMENT BY 1",
                 "INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA, MOEDA_NACIONAL) VALUES (0, 1)",
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, "
                 "'Frigorífico', 1)",
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (2, "
                 "'Filial', 1)",
                 "INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA, "
                 "CODIGO_ESPECIE_COBRANCA) VALUES (1, 1, '-', 5)",
                 "INSERT INTO TARVO_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 10, "
                 "'R')",
                 "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
                 "CODIGO_GRUPO_EMPENHO) VALUES (301, 'Venda de Carne', 1, 1, 10)",
                 "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (1, 'Serra Azul', 1)",
                 "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, "
                 "DESCRICAO) VALUES "
                 "(1, 'DUP', 'Duplicata')",
                 "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ID_ENTIDADE) VALUES (10, "
                 "'Serra Azul', '12345678000199', 1)",
             })
            db.exec(QString::fromUtf8(linha));
        // The database user running the tests is entered as an employee who may alter titles. The
        // hand-made title 501 opens for editing on the strength of this row.
        usuario = db.value(QStringLiteral("SELECT USER FROM DUAL")).toString();
        db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, ALTERAR_TITULO) "
                               "VALUES (1, :U, '1')"),
                {{QStringLiteral("U"), usuario}});
        // Title 500 comes from an invoice and 501 is hand-made, both in company 1. Title 502 is
        // hand-made in company 2 and shows whether a list reaches beyond the current company.
        Fonte(500, "F", 1);
        Fonte(501, "D", 1);
        Fonte(502, "D", 2);
        ui::CreateForm(F_Titulo_Receber_Novo);
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp fails, so the form may not have been created yet.
        if (F_Titulo_Receber_Novo)
            F_Titulo_Receber_Novo->Free();
    }

    // Stores a title of 250 due on 10/01/2030 whose number is built from its key: 501 becomes
    // NF501/1. The company is written both as owner and as local company.
    void Fonte(int chave, const char* origem, int empresa)
    {
        Titulo(chave, 250, dia(2030, 1, 10),
               {{QStringLiteral("NUMERO_TITULO"), QStringLiteral("NF%1/1").arg(chave)},
                {QStringLiteral("CODIGO_EMPRESA"), empresa},
                {QStringLiteral("CODIGO_EMPRESA_LOCAL"), empresa},
                {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), dia(2030, 1, 10)},
                {QStringLiteral("DATA_EMISSAO"), dia(2025, 1, 2)},
                {QStringLiteral("CODIGO_CLIENTE"), 10},
                {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 1},
                {QStringLiteral("CODIGO_EMPENHO"), 301},
                {QStringLiteral("CODIGO_INDICE"), 1},
                {QStringLiteral("ORIGEM"), QString::fromLatin1(origem)}});
    }

    // The list on one title, in edit, and the detail as its opening leaves it.
    TF_Titulo_Receber_Novo_Detalhe& Abre(int chave)
    {
        // The list is narrowed to the one key and put in edit before FormShow, so that the detail
        // finds the row in its final state. FormShow is called directly, without a modal loop, and
        // the test carries on with the form as opened. Tests that open another title cancel the
        // current edit first.
        TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
        lista.Parametros(0, chave, QStringLiteral("S"));
        lista.Q_Titulo_Receber->Open();
        lista.Q_Titulo_Receber->Edit();
        F_Titulo_Receber_Novo_Detalhe->FormShow();
        return *F_Titulo_Receber_Novo_Detalhe;
    }

    TF_Titulo_Receber_Novo_Detalhe& Novo()
    {
        // The list is opened on title 501 only to have an open query; the Insert that follows is
        // what the detail sees.
        TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
        lista.Parametros(0, 501, QStringLiteral("S"));
        lista.Q_Titulo_Receber->Open();
        lista.Q_Titulo_Receber->Insert();
        F_Titulo_Receber_Novo_Detalhe->FormShow();
        return *F_Titulo_Receber_Novo_Detalhe;
    }

    static QStringList Origens(TF_Titulo_Receber_Novo_Detalhe& d)
    {
        // Returns the captions of the enabled buttons in display order, since item i and button i
        // belong together. An empty list means that the origin cannot be changed.
        QStringList abertas;
        for (int i = 0; i < d.DezoveDBRadioGroup1->Items().size(); ++i)
            if (d.DezoveDBRadioGroup1->Buttons(i)->isEnabled())
                abertas << d.DezoveDBRadioGroup1->Items().at(i);
        return abertas;
    }

    QString usuario;
    ScriptedDialogs dialogs;
};

} // namespace

// Three openings are compared: a new title, a stored invoice title and a stored hand-made one. The
// user may alter titles throughout, so the differences come from the origin and the mode.
TEST_F(TituloReceberDetalhe, ANewTitleChoosesOnlyHandMadeOriginsAndAnInvoiceTitleNone)
{
    TF_Titulo_Receber_Novo_Detalhe& novo = Novo();
    EXPECT_EQ(Origens(novo), (QStringList{QStringLiteral("Diversos"), QStringLiteral("Previsões")}));
    // All six origins stay listed; the ones that cannot be chosen are disabled, not removed.
    EXPECT_EQ(novo.DezoveDBRadioGroup1->Items(),
              (QStringList{QStringLiteral("Diversos"), QStringLiteral("Previsões"),
                           QStringLiteral("Faturamento"), QStringLiteral("Contrato"),
                           QStringLiteral("Adiantamento"), QStringLiteral("Conversão")}));
    EXPECT_FALSE(novo.DBEditNumero->ReadOnly());
    // The row is still being inserted and only its origin changes, so showing the form again
    // proves that F alone is enough to close the choice.
    F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName(QStringLiteral("ORIGEM"))->Value =
        QStringLiteral("F");
    novo.FormShow();
    EXPECT_EQ(Origens(novo), QStringList{});
    // The unfinished insert is dropped before the next title is opened on the same query.
    F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();

    // The invoice title stays locked for a user who may alter titles; the hand-made one opens.
    TF_Titulo_Receber_Novo_Detalhe& fatura = Abre(500);
    EXPECT_EQ(Origens(fatura), QStringList{});
    // The controls have different classes, and the casts give the list the one pointer type it
    // needs.
    for (ui::Edit* e :
         {static_cast<ui::Edit*>(fatura.DBEditNumero), static_cast<ui::Edit*>(fatura.DBEditCliente),
          static_cast<ui::Edit*>(fatura.DBEditAgente), static_cast<ui::Edit*>(fatura.DBEditEmpenho),
          static_cast<ui::Edit*>(fatura.DBDateEditEmissao),
          static_cast<ui::Edit*>(fatura.DBDateEditVencimento)})
        EXPECT_TRUE(e->ReadOnly()) << e->Name().toStdString();
    EXPECT_FALSE(fatura.b_Cliente->Enabled());
    EXPECT_FALSE(fatura.DBEditMoeda->Enabled());
    // The bank is the exception: it can still be changed on an invoice title.
    EXPECT_FALSE(fatura.DBEditBanco->ReadOnly());
    // The tax number belongs to client 10 from SetUp, so the opening must have looked up the
    // client.
    EXPECT_EQ(fatura.LabelCGC->Caption(), QStringLiteral("12345678000199"));
    F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
    // This is the same form object as fatura, so from here on both names show title 501.
    TF_Titulo_Receber_Novo_Detalhe& diversos = Abre(501);
    EXPECT_FALSE(diversos.DBEditNumero->ReadOnly());
    EXPECT_TRUE(diversos.DBEditMoeda->Enabled());
    EXPECT_TRUE(diversos.b_Cliente->Enabled());
}

// Title 500 is linked to outgoing invoice 900, whose printed number is 4321. The label must show
// that number and not the key; title 501 has no link and shows nothing.
TEST_F(TituloReceberDetalhe, TheInvoiceOriginShowsItsDocumentAndTheOthersHideIt)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA) VALUES (900, 4321)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                           "SEQUENCIAL_NOTA_SAIDA) VALUES (500, 900)"));
    const struct
    {
        int titulo;
        bool mostra;
        QString numero;
    } casos[] = {{500, true, QStringLiteral("4321")}, {501, false, QString()}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo);
        // Opening the stored title shows it, and so does choosing its origin again.
        TF_Titulo_Receber_Novo_Detalhe& d = Abre(c.titulo);
        // The first pass checks what the opening left behind. The origin's change handler then
        // runs, and the second pass checks that it leads to the same result.
        for (int vez = 0; vez < 2; ++vez) {
            SCOPED_TRACE(vez);
            // The detail window itself is not shown here, so isVisible would be false even for a
            // label meant to appear. isHidden tells only whether the label was hidden on purpose.
            EXPECT_EQ(!d.LabelDocumentoOrigem->isHidden(), c.mostra);
            EXPECT_EQ(!d.LabelNumeroDocumento->isHidden(), c.mostra);
            EXPECT_EQ(d.LabelDocumentoOrigem->Caption(), QStringLiteral("Documento Origem"));
            EXPECT_EQ(d.LabelNumeroDocumento->Caption(), c.numero);
            d.DezoveDBRadioGroup1Change();
        }
        F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
    }
}

// Each case rewrites the settings row and opens title 501 again, because the tabs are decided at
// opening.
TEST_F(TituloReceberDetalhe, TheSettingsShowTheirTabs)
{
    struct Caso
    {
        int cooperativa, lucroPerda, unificado;
        bool observacoes, lucros;
        // The rows separate the settings from one another. Cooperative 3 shows the notes tab just
        // as 7 does, while 0 hides it. Profit and loss control shows its tab for 1 but not for 2.
        // The unified chart of accounts changes only the label text.
        const char* empenho;
    } casos[] = {
        {0, 0, 0, false, false, "Empenho"},
        {7, 1, 1, true, true, "Conta Contábil"},
        {3, 2, 0, true, false, "Empenho"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cooperativa);
        // The update needs no WHERE because SetUp stores a single settings row. It has to come
        // before Abre, or the detail would open with the previous case's settings.
        db.exec(QStringLiteral(
                    "UPDATE TARVO.CONFIG_TARVO SET CODIGO_COOPERATIVA = :C, CONTROLA_LUCRO_PERDA = :L, "
                    "PLANO_CONTAS_UNIFICADO = :U"),
                {{QStringLiteral("C"), c.cooperativa},
                 {QStringLiteral("L"), c.lucroPerda},
                 {QStringLiteral("U"), c.unificado}});
        TF_Titulo_Receber_Novo_Detalhe& d = Abre(501);
        EXPECT_EQ(d.TabSheet3->TabVisible(), c.observacoes);
        EXPECT_EQ(d.TabSheet7->TabVisible(), c.lucros);
        EXPECT_EQ(d.LabelEmpenho->Caption(), QString::fromUtf8(c.empenho));
        // This tab and the panel below stay hidden in all three cases, whatever the settings.
        EXPECT_FALSE(d.TabSheet4->TabVisible());
        EXPECT_FALSE(d.Panel8->Visible());
        F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
    }
}

// The mode is a flag on the list, set before the detail opens. It disables edits, buttons and the
// origin group alike, even for a title that would otherwise be open.
TEST_F(TituloReceberDetalhe, TheCollectionParameterViewLeavesOnlyExit)
{
    F_Titulo_Receber_Novo->ConsultaParametrosCobranca = true;
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(501);
    // The list type is spelled out so that the different control classes convert to their common
    // base.
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
             d.DBEditNumero, d.DBEditEmpresaLocal, d.b_EmpresaLocal, d.DBEditValor, d.DBMemoObservacao,
             d.btnEnvia, d.btnNovoBoleto, d.btnSubstituirBoleto, d.btnComplementar, d.B_Grava,
             d.B_Novo, d.b_parcela, d.DezoveDBRadioGroup1})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    EXPECT_TRUE(d.B_Sair->Enabled());
    // The next opening in another mode gets its buttons back.
    F_Titulo_Receber_Novo->ConsultaParametrosCobranca = false;
    // The form is reused, so what the restricted mode disabled must be enabled again by the next
    // opening. The flag is cleared and the edit cancelled before that.
    F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
    Abre(501);
    EXPECT_TRUE(d.B_Grava->Enabled());
    EXPECT_TRUE(d.DBEditNumero->Enabled());
}

// The stored title is changed behind the query's back. The re-reading must bring in the new values
// and still leave the row looking untouched, ready to edit.
TEST_F(TituloReceberDetalhe, RereadingTheTitleTakesTheStoredValuesAndWritesNothing)
{
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(501);
    db::Query& q = *F_Titulo_Receber_Novo->Q_Titulo_Receber;
    // Post takes the row out of edit, so the Edit state found after the re-reading is the work of
    // AtualizaTituloReceber.
    q.Post();
    // An instruction changed the stored title meanwhile.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET DESCONTO = 12.5, OBSERVACAO = 'abatido' "
                           "WHERE SEQUENCIAL_TITULO_RECEBER = 501"));
    d.AtualizaTituloReceber();
    EXPECT_EQ(q.State(), db::DataSetState::Edit);
    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCONTO"))->AsFloat(), 12.5);
    EXPECT_EQ(q.FieldByName(QStringLiteral("OBSERVACAO"))->AsString(), QStringLiteral("abatido"));
    // The updated value is computed by a database function, so the expected figure is asked from
    // that function for the same title and not written here as a number.
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->AsFloat(),
              db.value(QStringLiteral("SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(501) FROM DUAL"))
                  .toDouble());
    // Loading values into a row in edit could easily pass for a change by the user. No pending
    // update, no altered record and an empty TARVO.CLAUSULA_IN show that it did not.
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_FALSE(RegistroAlterado(&q));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN")).toInt(), 0);
    // Saving now writes the stored values back as they are.
    q.Post();
    // ApplyUpdates sends the cached row to the table and CommitUpdates then settles the cache. If
    // the re-reading had kept old values, this save would overwrite the 12.5 and the note.
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(Coluna(501, "DESCONTO").toDouble(), 12.5);
    EXPECT_EQ(Coluna(501, "OBSERVACAO").toString(), QStringLiteral("abatido"));
}

// Instalments are created from title 501 and the detail is then closed. The close handler resets
// the search on the list, and the keys that remain show how wide the reset search is.
TEST_F(TituloReceberDetalhe, AfterInstalmentsTheListShowsEveryCompanysOpenTitles)
{
    ModalDriver modal;
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    // This title has a settlement date, so it must be missing from the list of open titles at the
    // end.
    Titulo(503, 90, dia(2030, 2, 1), {{QStringLiteral("DATA_BAIXA"), dia(2025, 1, 5)}});
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(501);
    // No value: no instalment window.
    F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName(QStringLiteral("VALOR"))->Clear();
    // The refusal shows its message first and then leaves the handler through Abort, so nothing
    // after the check runs.
    EXPECT_THROW(d.b_parcelaClick(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Valor deve ser digitado !"));
    // The value is put back because the instalment window is expected to show it as 250,00.
    F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName(QStringLiteral("VALOR"))->Value = 250;

    // Before anything is typed, the window must already show the due date and value of title 501,
    // one instalment and the second option of the radio group. Exit is clicked at the end so that
    // the modal call returns.
    modal.On<TF_GerarParcelasContasReceber>([this](TF_GerarParcelasContasReceber& p) {
        EXPECT_EQ(p.Label3->Caption(), QStringLiteral("10/01/2030"));
        EXPECT_EQ(p.Label7->Caption(), QStringLiteral("250,00"));
        EXPECT_EQ(p.Edit1->Text(), QStringLiteral("1"));
        EXPECT_EQ(p.DezoveRadioGroup1->ItemIndex(), 1);
        p.Edit1->SetText(QStringLiteral("2"));
        dialogs.Answer(ui::mrYes, QStringLiteral("Confirma a criação das parcelas?"));
        p.B_OKClick();
        p.B_Sair->Click();
    });
    d.b_parcelaClick();
    db::Query& q = *lista.Q_Titulo_Receber;
    EXPECT_EQ(q.State(), db::DataSetState::Edit);
    // Two instalments from NF501/1 are NF501-2 and NF501-3, and the query is left in edit on the
    // last one.
    EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(), QStringLiteral("NF501-3"));
    // This mark tells FormClose that instalments were made. The close acts on it and sets it back
    // to 0, as checked below.
    EXPECT_EQ(d.gerou_parcela, 1);

    // What the user had searched before goes with the reset.
    lista.Word_Search->SetText(QStringLiteral("NF"));
    // The search text and the settled box are deliberately set to something other than the reset
    // state; otherwise the checks after FormClose would prove nothing.
    lista.CB_Liquidados->SetChecked(true);
    ui::CloseAction acao = ui::CloseAction::caHide;
    d.FormClose(acao);
    EXPECT_EQ(d.gerou_parcela, 0);
    EXPECT_TRUE(lista.Word_Search->Text().isEmpty());
    EXPECT_TRUE(lista.CB_Abertos->Checked());
    EXPECT_FALSE(lista.CB_Liquidados->Checked());
    QStringList chaves;
    for (q.First(); !q.Eof(); q.Next())
        chaves << q.FieldByName(QStringLiteral("CHAVE"))->AsString();
    // The keys are sorted as text, which puts 1001 and 1002 before 500.
    chaves.sort();
    // The two new instalments took sequence numbers 1001 and 1002. Title 502 is present although
    // it belongs to company 2, and the settled 503 is left out.
    EXPECT_EQ(chaves, (QStringList{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("500"),
                                   QStringLiteral("501"), QStringLiteral("502")}));
}

// With the goods return wizard's flag on, saving in the detail writes the title and closes the
// window without a question. The final confirmation is left to the wizard.
TEST_F(TituloReceberDetalhe, InAGoodsReturnTheSaveAppliesTheTitleAndClosesWithoutAsking)
{
    ModalDriver modal;
    ui::CreateForm(F_DevolucaoMercadoriaAssistente);
    // The flag is set on the wizard form before New is pressed, so it already holds when the save
    // runs.
    F_DevolucaoMercadoriaAssistente->titulo_devolucao = true;
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    lista.Parametros(0, 501, QStringLiteral("S"));
    lista.Q_Titulo_Receber->Open();
    QVariant chave;
    modal.On<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& d) {
        db::Query& t = *d.MainTable;
        const QVariantMap campos{{QStringLiteral("NUMERO_TITULO"), QStringLiteral("DEV-1")},
                                 {QStringLiteral("ORIGEM"), QStringLiteral("D")},
                                 {QStringLiteral("VALOR"), 80},
                                 {QStringLiteral("CODIGO_CLIENTE"), 10},
                                 {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 1},
                                 {QStringLiteral("CODIGO_EMPENHO"), 301},
                                 {QStringLiteral("CODIGO_INDICE"), 1},
                                 {QStringLiteral("DATA_VENCIMENTO"), dia(2030, 5, 1)}};
        for (auto it = campos.cbegin(); it != campos.cend(); ++it)
            t.FieldByName(it.key())->Value = it.value();
        // The new row has its key before it is saved; it is kept here to look up the stored title
        // after the window has gone.
        chave = t.FieldByName(QStringLiteral("CHAVE"))->Value();
        d.B_Grava->Click();
    });
    lista.B_NovoClick();
    EXPECT_EQ(modal.Pending(), 0);
    // No dialog may have appeared. The zero pending handlers above show that the detail really
    // opened, so the silence is not due to a window that never came up.
    EXPECT_EQ(dialogs.Count(), 0);
    // The title can already be read from the table although its update is still pending in the
    // list: it has been applied, but CommitUpdates has not been called.
    EXPECT_EQ(Coluna(chave.toInt(), "NUMERO_TITULO").toString(), QStringLiteral("DEV-1"));
    // The change stays in the list's cache for the wizard, which commits the return as a whole.
    EXPECT_TRUE(lista.Q_Titulo_Receber->UpdatesPending());
    // The wizard was created by this test and has to be released here, as TearDown frees only the
    // list form.
    F_DevolucaoMercadoriaAssistente->Free();
}

// The New button of the detail is pressed while an invoice title is being edited. That title must
// be saved first, and the blank one must inherit none of its state.
TEST_F(TituloReceberDetalhe, NewSavesTheTitleAndOpensABlankOneForAnyCompany)
{
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(500);
    // These leftovers are planted on purpose: an advance key, a disabled instalment button and an
    // interest rate. After B_NovoClick the key and the rate must be 0 and the button enabled.
    lista.id_adiantamento_fornecedor = 7;
    d.b_parcela->SetEnabled(false);
    d.mora = 2;
    lista.Q_Titulo_Receber->FieldByName(QStringLiteral("OBSERVACAO"))->Value = QStringLiteral("revisado");
    d.B_NovoClick();
    // The note was changed only in the edited row, so finding it in the table proves that New
    // saved before it inserted.
    EXPECT_EQ(Coluna(500, "OBSERVACAO").toString(), QStringLiteral("revisado"));
    EXPECT_EQ(lista.Q_Titulo_Receber->State(), db::DataSetState::Insert);
    EXPECT_TRUE(d.b_parcela->Enabled());
    EXPECT_EQ(d.mora, 0);
    EXPECT_EQ(lista.id_adiantamento_fornecedor, 0);
    // The tax number shown for title 500's client must go, since the blank title has no client
    // yet.
    EXPECT_TRUE(d.LabelCGC->Caption().isEmpty());
    EXPECT_FALSE(d.DBEditEmpresa->ReadOnly());
    EXPECT_TRUE(d.b_Empresa->Enabled());
    // Title 500 came from an invoice and had no origin open; the blank title must offer the two
    // hand-made ones again.
    EXPECT_EQ(Origens(d), (QStringList{QStringLiteral("Diversos"), QStringLiteral("Previsões")}));
    // The blank title is dropped so that the form is not freed in the middle of an insert.
    lista.Q_Titulo_Receber->Cancel();
}
