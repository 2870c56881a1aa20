// The header's coded fields and their exits, a new note from the window, closing it with the
// title question, and the checks of a container.
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/VerificacoesCadastro.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <tuple>

namespace {

// A coded field's description, looked up by its key (null when nothing matches).
struct Descricao
{
    // Serves two purposes in DescreveCodigo: it is compared with the name the exit handler passes,
    // and it names the header field the code is read from. It must therefore match the column name
    // exactly.
    const char* codigo;
    const char* descricao;
    const char* sql; // :CODIGO bound to the code
};

// The codes here are the same four that LigaEventos wires to DescreveCodigo. A code wired there
// without an entry here would leave its description untouched, because the lookup loop would find
// no match.
const Descricao kDescricoes[] = {
    {"CODIGO_INDICE", "DESCRICAO_INDICE", "SELECT DESCRICAO FROM TARVO_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO"},
    {"CODIGO_CONDICAO_PAGAMENTO", "DESCRICAO_CONDICAO_PAGAMENTO",
     "SELECT DESCRICAO FROM TARVO_VEN.CONDICAO_PAGAMENTO WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO"},
    {"ID_ESPECIE_COBRANCA", "DESCRICAO_ESPECIE_COBRANCA",
     "SELECT DESCRICAO FROM TARVO_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :CODIGO"},
    {"SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL_TRANSPORTADORA",
     "SELECT RAZAO_SOCIAL FROM TARVO_VEN.TRANSPORTADORA WHERE SEQUENCIAL_TRANSPORTADORA = :CODIGO"},
};

// The search of a coded field: the column it fills, the column of the chosen row (1-based),
// word search or list, and whether it opens in any mode (else only while editing).
struct Busca
{
    // Both the key Pesquisa matches on and the header field that receives the chosen value.
    const char* campo;
    // The text also decides what gets bound: Pesquisa looks in it for :CODIGO_CLIENTE and
    // :CODIGO_EMPRESA and fills those from the note. Any other note value would need its name
    // added to the list there.
    const char* sql;
    // Depends on the order of the select list. The client search selects name, code and CNPJ, so 2
    // returns the code; inserting a column before it means changing this number too.
    int resultado;
    // True exactly for the entries whose SQL filters by :wordsearch. The flag and the placeholder
    // have to change together.
    bool palavra;
    // Governs the opening only. Even when true, the chosen value is dropped unless the note is
    // being edited.
    bool qualquerModo;
};

// The order and property searches use the same conditions as PedidoExit and PropriedadeExit for
// situation, company and client, so a chosen row is found again when the exit runs. NVL on
// SITUACAO keeps orders with a null situation, which NOT IN alone would discard. A filter loosened
// here but not in the exit would offer rows that the exit then refuses or leaves without a
// description.
const Busca kBuscas[] = {
    {"CODIGO_CLIENTE", R"(SELECT C.RAZAO_SOCIAL "Razão Social", C.CODIGO_CLIENTE "Código", C.CGC "CNPJ"
  FROM TARVO_FIN.CLIENTE C
  JOIN TARVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE
 WHERE C.RAZAO_SOCIAL LIKE :wordsearch
 ORDER BY C.RAZAO_SOCIAL)",
     2, true, false},
    {"ID_PROPRIEDADE_RURAL", R"(SELECT P.ID_PROPRIEDADE_RURAL "Código", P.INSCRICAO_ESTADUAL "Inscrição", P.DESCRICAO "Nome",
       P.ENDERECO "Endereço"
  FROM TARVO_PEC.PROPRIEDADE_RURAL P
  JOIN TARVO_VEN.V_PROPRIEDADE_RURAL V ON V.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL
  JOIN TARVO_FIN.CLIENTE C ON C.ID_ENTIDADE = V.ID_ENTIDADE
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY P.DESCRICAO)",
     1, false, true},
    {"NUMERO_PEDIDO", R"(SELECT P.DATA_EMISSAO "Data Emissão", P.NUMERO_PEDIDO "Número", P.SEQUENCIAL_ROMANEIO "Romaneio"
  FROM TARVO_VEN.PEDIDO P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_ROMANEIO IS NOT NULL
   AND NVL(P.SITUACAO, ' ') NOT IN ('F', 'C', 'R')
 ORDER BY P.DATA_EMISSAO DESC)",
     2, false, true},
    {"SEQUENCIAL_CATEGORIA_PEDIDO", R"(SELECT C.DESCRICAO "Descrição", C.SEQUENCIAL_CATEGORIA_PEDIDO "Número"
  FROM TARVO_VEN.CATEGORIA_PEDIDO C
 WHERE C.PERMITE_NOTA_AVULSA = 1 AND C.ATIVA = 1
   AND (NVL(C.PERMISSAO_EMPRESA, 0) = 0
        OR EXISTS (SELECT 1 FROM TARVO_VEN.CATEGORIA_PEDIDO_EMPRESA E
                    WHERE E.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO
                      AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA))
 ORDER BY C.DESCRICAO)",
     2, false, false},
    {"CODIGO_INDICE", R"(SELECT DESCRICAO "Descrição", CODIGO_INDICE "Código" FROM TARVO_FIN.INDICE ORDER BY DESCRICAO)", 2,
     false, true},
    {"CODIGO_CONDICAO_PAGAMENTO", R"(SELECT DESCRICAO "Descrição", CODIGO_CONDICAO_PAGAMENTO "Código"
  FROM TARVO_VEN.CONDICAO_PAGAMENTO ORDER BY DESCRICAO)",
     2, false, false},
    {"ID_ESPECIE_COBRANCA", R"(SELECT DESCRICAO "Descrição", ID_ESPECIE_COBRANCA "Código",
       DECODE(TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'AV', 'À Vista') "Tipo"
  FROM TARVO_FIN.ESPECIE_COBRANCA
 WHERE DESCRICAO LIKE :wordsearch
 ORDER BY DESCRICAO)",
     2, true, false},
    {"SEQUENCIAL_TRANSPORTADORA", R"(SELECT T.RAZAO_SOCIAL "Razão Social", T.SEQUENCIAL_TRANSPORTADORA "Código"
  FROM TARVO_VEN.TRANSPORTADORA T
  JOIN TARVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE
 WHERE T.RAZAO_SOCIAL LIKE :wordsearch
 ORDER BY T.RAZAO_SOCIAL)",
     2, true, false},
    {"CODIGO_ATIVIDADE_SERVICO", R"(SELECT CODIGO_ATIVIDADE "Código", DESCRICAO "Descrição"
  FROM TARVO_MAT.CODIGO_ATIVIDADE ORDER BY CODIGO_ATIVIDADE)",
     1, false, true},
};

} // namespace

// Finds the entry for the column, opens the search with the parameters its SQL mentions, writes
// the result to the header field and runs the edit's exit as if the user had typed the code. A
// column with no entry does nothing.
void TF_Nota_Avulsa_Detalhe::Pesquisa(ui::DBEdit* edit, const char* campo)
{
    db::Query& q = *MainTable;
    for (const Busca& b : kBuscas) {
        if (qstrcmp(b.campo, campo) != 0)
            continue;
        // Entries restricted to editing stop before any window opens; the others may be browsed on
        // a note that is only being viewed.
        if (!b.qualquerModo && !EmEdicao(q))
            return;
        QVariantMap parametros;
        // The colon is part of the text searched for, so a plain column reference does not count.
        // The property search contains ":CODIGO_CLIENTE" and gets that one parameter; the client
        // search only has "C.CODIGO_CLIENTE" and gets none.
        for (const char* p : {"CODIGO_CLIENTE", "CODIGO_EMPRESA"})
            if (QString::fromUtf8(b.sql).contains(QLatin1Char(':') + QLatin1String(p)))
                parametros.insert(QLatin1String(p), q.FieldByName(QLatin1String(p))->Value());
        FocaSePuder(edit);
        const QVariant valor = AbrePesquisaGlobal(QString::fromUtf8(b.sql), b.resultado, b.palavra, parametros);
        // A null result means there is nothing to write. The edit state is tested again because
        // entries that open in any mode reach this point on a note that is not being edited.
        if (valor.isNull() || !EmEdicao(q))
            return;
        // The field has to be set before the exit is called, since the exit handlers read the code
        // from the query's field and not from the edit's text.
        q.FieldByName(QLatin1String(campo))->Value = valor;
        if (edit->OnExit)
            edit->OnExit();
    }
}

// Connects buttons, grids, edits and queries to their handlers. It dereferences all of them, so it
// can run only after the controls and queries have been created. The search buttons read OnExit
// when clicked, so it does not matter that the exits are assigned further down.
void TF_Nota_Avulsa_Detalhe::LigaEventos()
{
    const std::tuple<ui::SpeedButton*, ui::DBEdit*, const char*> buscas[] = {
        {b_cliente, edtCliente, "CODIGO_CLIENTE"},
        {b_propriedade, edtPropriedade, "ID_PROPRIEDADE_RURAL"},
        {b_pedido, edtPedido, "NUMERO_PEDIDO"},
        {b_categoria, edtCategoria, "SEQUENCIAL_CATEGORIA_PEDIDO"},
        {b_moeda, edtMoeda, "CODIGO_INDICE"},
        {b_condicao, edtCondicao, "CODIGO_CONDICAO_PAGAMENTO"},
        {b_especie_cobranca, edtEspecieCobranca, "ID_ESPECIE_COBRANCA"},
        {b_transportadora, edtTransportadora, "SEQUENCIAL_TRANSPORTADORA"},
        {b_atividade, edtAtividade, "CODIGO_ATIVIDADE_SERVICO"},
    };
    for (const auto& [botao, edit, campo] : buscas) {
        // The init captures copy the pointers, as C++17 does not let a lambda capture structured
        // bindings by name. The column names are string literals, so the stored pointer stays
        // valid after this method returns.
        botao->OnClick = [this, edit = edit, campo = campo] { Pesquisa(edit, campo); };
        TeclaPesquisa(edit, botao, true);
    }
    b_exclui_documento->OnClick = [this] { b_exclui_documentoClick(); };
    b_add_item->OnClick = [this] { b_add_itemClick(AcaoItem::Adiciona); };
    b_altera_item->OnClick = [this] { b_add_itemClick(AcaoItem::Modifica); };
    b_exclui_item->OnClick = [this] { b_add_itemClick(AcaoItem::Exclui); };
    gridItens->OnDblClick = [this] { b_add_itemClick(AcaoItem::Modifica); };
    B_Adiciona_Trib->OnClick = [this] { B_Adiciona_TribClick(); };
    B_Modifica_Trib->OnClick = [this] { B_Modifica_TribClick(); };
    B_Exclui_Trib->OnClick = [this] { B_Exclui_TribClick(); };
    b_reprocessa_tributacao->OnClick = [this] { b_reprocessa_tributacaoClick(); };
    gridTributacao->OnDblClick = [this] { B_Modifica_TribClick(); };
    B_Adiciona_Titulo->OnClick = [this] { B_Adiciona_TituloClick(); };
    B_Modifica_Titulo->OnClick = [this] { B_Modifica_TituloClick(); };
    B_Exclui_Titulo->OnClick = [this] { B_Exclui_TituloClick(); };
    gridTitulos->OnDblClick = [this] { B_Modifica_TituloClick(); };
    Q_Titulo_Receber->AfterOpen = [this](db::Query&) { Q_Titulo_ReceberAfterOpen(); };
    Q_Tributacao->AfterScroll = [this](db::Query&) { Q_TributacaoAfterScroll(); };
    // Opening the query runs the scroll handler as well, so the state that depends on the current
    // tax line is also set right after an open and not just when the user moves between lines.
    Q_Tributacao->AfterOpen = [this](db::Query&) { Q_TributacaoAfterScroll(); };
    Q_Tributacao->OnNewRecord = [this](db::Query& q) { Q_TributacaoNewRecord(q); };
    Q_Tributacao->BeforePost = [this](db::Query& q) { Q_TributacaoBeforePost(q); };
    b_fecha->OnClick = [this] { b_conferir_notaClick(); };
    b_cancela->OnClick = [this] { B_CancelaClick(); };
    PageControl1->OnChange = [this] { PageControl1Change(); };
    edtCategoria->OnEnter = [this] { DBEdit17Enter(); };
    edtCategoria->OnExit = [this] { DBEdit17Exit(); };
    edtDespesas->OnExit = [this] {
        // Only a note being edited has its discount apportioned and its totals rewritten.
        if (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert)
            DBEdit24Exit();
    };
    edtCliente->OnExit = [this] { DBEdit1Exit(); };
    edtAtividade->OnExit = [this] { AtividadeExit(); };
    edtPropriedade->OnExit = [this] { PropriedadeExit(); };
    edtPedido->OnExit = [this] { PedidoExit(); };
    const std::pair<ui::DBEdit*, const char*> descritos[] = {{edtMoeda, "CODIGO_INDICE"},
                                                             {edtCondicao, "CODIGO_CONDICAO_PAGAMENTO"},
                                                             {edtEspecieCobranca, "ID_ESPECIE_COBRANCA"},
                                                             {edtTransportadora, "SEQUENCIAL_TRANSPORTADORA"}};
    for (const auto& [edit, campo] : descritos)
        edit->OnExit = [this, campo = campo] { DescreveCodigo(campo); };
    Q_Container->BeforePost = [this](db::Query&) { Q_ContainerBeforePost(); };
    // A new container gets its own key from the sequence and the key of the current note before
    // the user fills in anything, so the required-field check before posting does not need to
    // cover these two.
    Q_Container->OnNewRecord = [this](db::Query& c) {
        c.FieldByName(QStringLiteral("ID_NOTA_SAIDA_ORDEM_SERVICO"))->AsFloat =
            ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_NOTA_SAIDA_ORDEM_SERVICO"));
        c.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value = Nota();
    };
}

// Exit of the currency, payment condition, collection species and carrier fields: copies the
// description that belongs to the code into the header row. For the carrier it also warns when the
// entity behind it is not active.
void TF_Nota_Avulsa_Detalhe::DescreveCodigo(const char* campoCodigo)
{
    db::Query& q = *MainTable;
    // The exit also fires when the user merely tabs through a note being viewed, and the row must
    // not be written then.
    if (!EmEdicao(q))
        return;
    for (const Descricao& d : kDescricoes) {
        if (qstrcmp(d.codigo, campoCodigo) != 0)
            continue;
        const QVariant codigo = q.FieldByName(QString::fromLatin1(d.codigo))->Value();
        auto r = ConsultaComParametros(QString::fromLatin1(d.sql), {{QStringLiteral("CODIGO"), codigo}});
        // No match stores null, so the description of the previous code does not stay beside a new
        // one. An emptied code ends here too, since comparing a column with null in SQL matches no
        // row.
        q.FieldByName(QString::fromLatin1(d.descricao))->Value = r->IsEmpty() ? QVariant() : r->Fields(0)->Value();
    }
    // EntidadeAtiva takes the entity's id and not the carrier's code, hence the extra query. This
    // is a warning only: the code stays in the note. A carrier that does not exist gets the same
    // message as an inactive one, and a code of 0 is not checked.
    if (qstrcmp(campoCodigo, "SEQUENCIAL_TRANSPORTADORA") == 0 && q.FieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"))->AsFloat != 0) {
        auto entidade = ConsultaComParametros(
            QStringLiteral("SELECT ID_ENTIDADE FROM TARVO_VEN.TRANSPORTADORA WHERE SEQUENCIAL_TRANSPORTADORA = :CODIGO"),
            {{QStringLiteral("CODIGO"), q.FieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"))->Value()}});
        if (entidade->IsEmpty() || EntidadeAtiva(entidade->Fields(0)->AsFloat) != 1)
            ui::MessageDlg(QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o "
                                          "Cadastro de Entidades! "),
                           ui::mtError, {ui::mbOK});
    }
}

// The code is validated whether or not the note is being edited; only writing the description
// depends on the edit state. An empty code is accepted without a lookup.
void TF_Nota_Avulsa_Detalhe::AtividadeExit()
{
    db::Query& q = *MainTable;
    const QString codigo = Valor("CODIGO_ATIVIDADE_SERVICO").trimmed();
    if (codigo.isEmpty())
        return;
    auto r = ConsultaComParametros(
        QStringLiteral("SELECT DESCRICAO FROM TARVO_MAT.CODIGO_ATIVIDADE WHERE CODIGO_ATIVIDADE = :CODIGO"),
        {{QStringLiteral("CODIGO"), codigo}});
    if (r->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Código Atividade não cadastrado!"), ui::mtWarning, {ui::mbOK});
        // The exception leaves the exit before the description is written, and it also passes
        // through Pesquisa when the exit was run from there.
        throw platform::Abort();
    }
    if (EmEdicao(q))
        q.FieldByName(QStringLiteral("DESCRICAO_COD_ATIVIDADE"))->Value = r->Fields(0)->Value();
}

// Looks the property up together with the note's client, joined through the entity. A property
// that exists but belongs to another client therefore finds no row, and its name is cleared
// without a message.
void TF_Nota_Avulsa_Detalhe::PropriedadeExit()
{
    db::Query& q = *MainTable;
    if (!EmEdicao(q))
        return;
    auto r = ConsultaComParametros(QStringLiteral(R"(SELECT P.DESCRICAO FROM TARVO_VEN.V_PROPRIEDADE_RURAL P
  JOIN TARVO_FIN.CLIENTE C ON C.ID_ENTIDADE = P.ID_ENTIDADE
 WHERE P.ID_PROPRIEDADE_RURAL = :PROPRIEDADE AND C.CODIGO_CLIENTE = :CLIENTE)"),
                                   {{QStringLiteral("PROPRIEDADE"), q.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->Value()},
                                    {QStringLiteral("CLIENTE"), q.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value()}});
    q.FieldByName(QStringLiteral("DESCRICAO"))->Value = r->IsEmpty() ? QVariant() : r->Fields(0)->Value();
}

// Accepts an order only if it belongs to the note's company and its situation is not F, C or R,
// then copies its issue date and keys into the header. An empty number is allowed.
void TF_Nota_Avulsa_Detalhe::PedidoExit()
{
    db::Query& q = *MainTable;
    if (Valor("NUMERO_PEDIDO").trimmed().isEmpty())
        return;
    auto r = ConsultaComParametros(QStringLiteral(R"(SELECT DATA_EMISSAO, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO
  FROM TARVO_VEN.PEDIDO
 WHERE NUMERO_PEDIDO = :NUMERO AND CODIGO_EMPRESA = :EMPRESA AND NVL(SITUACAO, ' ') NOT IN ('F', 'C', 'R'))"),
                                   {{QStringLiteral("NUMERO"), q.FieldByName(QStringLiteral("NUMERO_PEDIDO"))->Value()},
                                    {QStringLiteral("EMPRESA"), q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()}});
    if (r->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Pedido inexistente!"), ui::mtError, {ui::mbOK});
        // The focus has to move before the throw, as nothing after it runs.
        FocaSePuder(edtPedido);
        throw platform::Abort();
    }
    // The order is checked in any mode, but the note's row is written only while it is being
    // edited.
    if (!EmEdicao(q))
        return;
    // The positions 0, 1 and 2 follow the select list above; reordering its columns would put the
    // values into the wrong fields.
    q.FieldByName(QStringLiteral("EMISSAO_PEDIDO"))->Value = r->Fields(0)->Value();
    q.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value = r->Fields(1)->Value();
    q.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->Value = r->Fields(2)->Value();
}

// Exit of the client: fills in name and state, warns about an inactive entity, then decides
// whether the rural property can be entered. That last choice depends first on the
// CALCULO_FATURAMENTO setting and, failing that, on the note's RAMO_ATIVIDADE.
void TF_Nota_Avulsa_Detalhe::DBEdit1Exit()
{
    db::Query& q = *MainTable;
    if (!EmEdicao(q))
        return;
    // Visibility and enabling are separate: propriedade(false) shows the property but locks it,
    // while propriedade(false, false) hides it altogether. The explicit QWidget* list is needed
    // because the four controls have different types.
    const auto propriedade = [this](bool habilita, bool visivel = true) {
        for (QWidget* c : std::initializer_list<QWidget*>{lblPropriedade, edtPropriedade, b_propriedade,
                                                          edtDescricaoPropriedade})
            c->setVisible(visivel);
        AjustaControleEdicaoBool(edtPropriedade, habilita);
        b_propriedade->SetEnabled(habilita);
    };
    if (Valor("CODIGO_CLIENTE").trimmed().isEmpty()) {
        propriedade(false);
        return;
    }
    auto cliente = ConsultaComParametros(
        QStringLiteral("SELECT RAZAO_SOCIAL, UF, ID_ENTIDADE FROM TARVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE"),
        {{QStringLiteral("CLIENTE"), q.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value()}});
    q.FieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE"))->Value = cliente->IsEmpty() ? QVariant() : cliente->Fields(0)->Value();
    q.FieldByName(QStringLiteral("ESTADO_CLIENTE"))->Value = cliente->IsEmpty() ? QVariant() : cliente->Fields(1)->Value();
    // Testing for an empty result first keeps Fields(2) from being read without a row. The return
    // leaves the property controls as they were, and it guarantees that the code below has a
    // client row to work with.
    if (cliente->IsEmpty() || EntidadeAtiva(cliente->Fields(2)->AsFloat) != 1) {
        ui::MessageDlg(QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de "
                                      "Entidades! "),
                       ui::mtError, {ui::mbOK});
        return;
    }
    // Tells whether the client's entity is registered under the given entity type code. It reads
    // the client row found above, so it may be called only after the empty case has returned.
    const auto relacionada = [&](int tipo) {
        return !ConsultaComParametros(QStringLiteral(R"(SELECT 1 FROM TARVO_VEN.RELACIONAMENTO_ENTIDADE R
  JOIN TARVO_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE
 WHERE R.ID_ENTIDADE = :ENTIDADE AND T.CODIGO_TIPO_ENTIDADE = :TIPO)"),
                                      {{QStringLiteral("ENTIDADE"), cliente->Fields(2)->Value()},
                                       {QStringLiteral("TIPO"), tipo}})
                    ->IsEmpty();
    };
    // This setting takes precedence: with METODO_A the property depends on type 9 alone and
    // RAMO_ATIVIDADE is not consulted.
    if (BuscaValorConfig(QStringLiteral("CALCULO_FATURAMENTO")).toString().trimmed() == QLatin1String("METODO_A")) {
        propriedade(relacionada(9));
        return;
    }
    const QString ramo = Valor("RAMO_ATIVIDADE").trimmed();
    // For example, a FRIG note whose client lacks type 5 shows the property locked, an AGRI note
    // has it open for any client, and a value outside these three hides it.
    if (ramo == QLatin1String("FRIG") || ramo == QLatin1String("SOAP"))
        propriedade(relacionada(5));
    else if (ramo == QLatin1String("AGRI"))
        propriedade(true);
    else
        propriedade(false, false);
}

// On a new note the client can be entered, by field and by search button. The base runs first so
// that this is the last state set on the two controls.
void TF_Nota_Avulsa_Detalhe::B_NovoClick()
{
    TF_DetailGrid2::B_NovoClick();
    AjustaControleEdicaoBool(edtCliente, true);
    b_cliente->SetEnabled(true);
}

// The base decides first whether the window may close. If it does, a note without titles may have
// them generated, and the list is then read again on that note whatever the answer was.
void TF_Nota_Avulsa_Detalhe::FormClose(ui::CloseAction& Action)
{
    TF_DetailGrid2::FormClose(Action);
    // caNone means the window stays open, so neither the question nor the reload may happen.
    // Without an open query holding a row there is no note to ask about.
    if (Action == ui::CloseAction::caNone || !MainTable || !MainTable->Active() || MainTable->IsEmpty())
        return;
    // Kept in a local copy because reading the list again replaces the row this key comes from.
    const QVariant nota = Nota();
    const bool semTitulo =
        ConsultaComParametros(
            QStringLiteral("SELECT 1 FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"),
            {{QStringLiteral("NOTA"), nota}})
            ->IsEmpty();
    // The question stands last so that short-circuiting shows it only when everything else holds:
    // the category allows titles, payment condition and collection species are both filled, and no
    // title is linked yet. With vObrigatorioTituloReceber at 2 the user is never asked.
    if (vObrigatorioTituloReceber != 2 && !Valor("CODIGO_CONDICAO_PAGAMENTO").trimmed().isEmpty() &&
        !Valor("ID_ESPECIE_COBRANCA").trimmed().isEmpty() && semTitulo &&
        ui::MessageDlg(QStringLiteral("Não existe título gerado para esta nota! Deseja gerar um título neste momento?"),
                       ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
            Q_Gera_Titulo->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value = nota;
            Q_Gera_Titulo->ExecSQL();
        });
    }
    // The callback is optional, and calling an empty std::function would throw.
    if (ReabreLista)
        ReabreLista(nota);
}

void TF_Nota_Avulsa_Detalhe::b_exclui_documentoClick()
{
    if (!Q_NotaSaidaDocumentos->Active() || Q_NotaSaidaDocumentos->IsEmpty())
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // Read while the row is still current; the delete below goes by this key and not through the
    // query itself.
    const QVariant documento = Q_NotaSaidaDocumentos->FieldByName(QStringLiteral("ID_NOTA_SAIDA_DOCUMENTOS"))->Value();
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
        ExecutaComParametros(QStringLiteral("DELETE FROM TARVO_MAT.NOTA_SAIDA_DOCUMENTOS "
                                            "WHERE ID_NOTA_SAIDA_DOCUMENTOS = :DOCUMENTO"),
                             {{QStringLiteral("DOCUMENTO"), documento}});
    });
    // The delete ran as a separate statement, so the open query still holds the removed row until
    // it is read again.
    Q_NotaSaidaDocumentos->Close();
    Q_NotaSaidaDocumentos->Open();
}

// Runs before a container row is posted; throwing here keeps an incomplete row from being written.
void TF_Nota_Avulsa_Detalhe::Q_ContainerBeforePost()
{
    const std::pair<const char*, const char*> obrigatorios[] = {
        {"NUMERO_OS", "O Número OS deve ser informado!"},
        {"NUMERO_CONTAINER", "O Número Container deve ser informado!"},
        {"TIPO_CONTAINER", "O Tipo Container deve ser informado!"},
    };
    // Stops at the first missing field, in the order of the table: with both container number and
    // type empty, only the number is reported. A value made only of spaces counts as missing
    // because of the trim.
    for (const auto& [campo, texto] : obrigatorios) {
        if (Q_Container->FieldByName(QString::fromLatin1(campo))->AsString().trimmed().isEmpty()) {
            ui::MessageDlg(QString::fromUtf8(texto), ui::mtInformation, {ui::mbOK});
            throw platform::Abort();
        }
    }
}
