// The header's coded fields: a search by button or F3, then the exit check of each field with its
// description and refusals; the number rules of species, series and "Acerto Pessoa Jurídica"; the
// states of the company and of a party.
#include "entry_invoices/TF_NotaEntradaDetalhe.h"

#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/NumeracaoNotaEntrada.h"
#include "entry_invoices/TF_NotaEntrada.h"
#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/VerificacoesCadastro.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

using namespace nota_entrada_detalhe;

namespace {

// Keys written into search statements come from the header row, never from typing; as numbers
// they cannot change the statement.
QString numero(const QVariant& v)
{
    // Decimals are cut off and a null value becomes 0, so the statement stays well formed even
    // when the header field is empty.
    return QString::number(qint64(v.toDouble()));
}

// First column of the first row, or null when no row is found. Callers write that null straight
// into a description field, which clears it for an unknown code.
QVariant primeiroValor(const QString& sql, const QVariantMap& binds)
{
    auto q = ConsultaAberta(sql, binds);
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}

} // namespace

// Connects each coded field with its search button and its exit check. To add a coded field, add a
// row to the table; the loop does the rest.
void TF_NotaEntradaDetalhe::LigaCabecalho()
{
    const struct
    {
        ui::DBEdit* campo;
        ui::SpeedButton* botao;
        void (TF_NotaEntradaDetalhe::*pesquisa)();
        void (TF_NotaEntradaDetalhe::*saida)();
        // Whether F3 in the field starts the search as well. It is off only for the cost object.
        bool f3;
        // Handed on to TeclaPesquisa; only the currency field sets it.
        bool soHabilitado;
    } ligacoes[] = {
        {DBEditFornecedor, SpeedButton8, &TF_NotaEntradaDetalhe::SpeedButton8Click,
         &TF_NotaEntradaDetalhe::DBEditFornecedorExit, true, false},
        {DBEditCategoria, SpeedButton1, &TF_NotaEntradaDetalhe::SpeedButton1Click,
         &TF_NotaEntradaDetalhe::DBEditCategoriaExit, true, false},
        {DBEditEmpenho, SpeedButton3, &TF_NotaEntradaDetalhe::SpeedButton3Click,
         &TF_NotaEntradaDetalhe::DBEditEmpenhoExit, true, false},
        {DBEditObjetoCusto, SpeedButton2, &TF_NotaEntradaDetalhe::SpeedButton2Click,
         &TF_NotaEntradaDetalhe::DBEditObjetoCustoExit, false, false},
        {DBEditTransportadora, SpeedButton4, &TF_NotaEntradaDetalhe::SpeedButton4Click,
         &TF_NotaEntradaDetalhe::DBEditTransportadoraExit, true, false},
        {DBEditPropriedade, SpeedButton5, &TF_NotaEntradaDetalhe::SpeedButton5Click,
         &TF_NotaEntradaDetalhe::DBEditPropriedadeExit, true, false},
        {DBEditOrdemCompra, b_ordem_compra, &TF_NotaEntradaDetalhe::b_ordem_compraClick,
         &TF_NotaEntradaDetalhe::DBEditOrdemCompraExit, true, false},
        {DBEditMoeda, b_moeda, &TF_NotaEntradaDetalhe::b_moedaClick, &TF_NotaEntradaDetalhe::DBEditMoedaExit, true,
         true},
        {DBEditCondicaoPagamento, SpeedButton28, &TF_NotaEntradaDetalhe::SpeedButton28Click,
         &TF_NotaEntradaDetalhe::DBEditCondicaoPagamentoExit, true, false},
    };
    for (const auto& l : ligacoes) {
        // The member pointers are copied into the handlers, because the table is local and no
        // longer exists when an event arrives.
        l.botao->OnClick = [this, p = l.pesquisa] { (this->*p)(); };
        l.campo->OnExit = [this, s = l.saida] { (this->*s)(); };
        if (l.f3)
            TeclaPesquisa(l.campo, l.botao, l.soHabilitado);
    }
    // Number, species and series have no search. Leaving species or series may assign a new
    // number, while leaving the number looks for a duplicate.
    DBEditNotaEntrada->OnExit = [this] { DBEditNotaEntradaExit(); };
    DBEditEspecie->OnExit = [this] { DBEditEspecieSerieExit(); };
    DBEditSerie->OnExit = [this] { DBEditEspecieSerieExit(); };
    DBCheckBox5->OnClick = [this] { DBCheckBox5Click(); };
    // Each of these amounts enters the total, so leaving any of them recomputes it.
    for (ui::DBEdit* valor : {DBEditTotalProdutos, DBEditDescontos, DBEditFrete, DBEditDespesasAcessorias})
        valor->OnExit = [this] { Valor_Total(); };
}

// Runs a search and returns the value of the chosen row in column coluna, counted from 1. The
// supplier search, for instance, lists name, code, tax id and trade name, and passes 2 to get the
// code. When the columns of a statement are reordered, coluna has to follow.
QVariant TF_NotaEntradaDetalhe::Pesquisa(const QString& sql, int coluna, int campoPadrao, bool porPalavra)
{
    // One search window serves every field; it is created on first use and then kept.
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    return F_PesquisaGlobal5->Open(sql, coluna, campoPadrao, 1, porPalavra ? pgWordSearch : pgSingle, QString());
}

namespace {

// A chosen value goes into the field as if typed, then the field's check runs.
void escolhe(TF_NotaEntradaDetalhe& janela, ui::DBEdit* campo, const QVariant& escolha,
             void (TF_NotaEntradaDetalhe::*saida)())
{
    // Null means nothing was chosen: the field keeps its value and its check does not run.
    if (escolha.isNull())
        return;
    db::Field* f = campo->GetField();
    if (!f)
        return;
    // A search may be started while the header is only being viewed, so the row is put into edit
    // before the value is written.
    if (janela.MainTable->State() == db::DataSetState::Browse)
        janela.MainTable->Edit();
    f->Value = escolha;
    // The edit's text is brought in line with the field, so that the control does not go on
    // showing what was there before the choice.
    campo->SetText(f->Text());
    (janela.*saida)();
}

} // namespace

// --- supplier -------------------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::SpeedButton8Click()
{
    // The inner join leaves out suppliers that have no matching entity.
    escolhe(*this, DBEditFornecedor, Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ F.RAZAO_SOCIAL "Razão Social",
       F.CODIGO_FORNECEDOR "Código", F.CGC "CGC", E.NOME "Fantasia"
  FROM TARVO_MAT.FORNECEDOR F
  JOIN TARVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE)"),
                                              2, 1, true),
            &TF_NotaEntradaDetalhe::DBEditFornecedorExit);
}

// Copies name, tax id and entity of the supplier into the header, then refuses an inactive one.
// ID_ENTIDADE matters beyond this field: the rural property search lists the properties of that
// entity.
void TF_NotaEntradaDetalhe::DBEditFornecedorExit()
{
    if (!MainTable || !MainTable->Active())
        return;
    const QVariant codigo = Campo("CODIGO_FORNECEDOR")->Value();
    auto fornecedor = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ RAZAO_SOCIAL, CGC, ID_ENTIDADE
  FROM TARVO_MAT.FORNECEDOR
 WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR)"),
                                     {{QStringLiteral("CODIGO_FORNECEDOR"), codigo}});
    auto valor = [&fornecedor](const char* nome) {
        return fornecedor->IsEmpty() ? QVariant() : fornecedor->FieldByName(QString::fromLatin1(nome))->Value();
    };
    // The name is left alone when there is no code, so a name typed by hand survives. With a code
    // that is not found it is cleared, as are tax id and entity.
    if (!Vazio(codigo))
        Atribui(Campo("RAZAO_SOCIAL_FORNECEDOR"), valor("RAZAO_SOCIAL"));
    Atribui(Campo("CGC_FORNECEDOR"), valor("CGC"));
    Atribui(Campo("ID_ENTIDADE"), valor("ID_ENTIDADE"));
    // Checked after the fields were written, so the header already shows which supplier the
    // message is about.
    if (!Vazio(valor("ID_ENTIDADE")) && EntidadeAtiva(valor("ID_ENTIDADE").toDouble()) == 0)
        Recusa(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro "
                              "de Entidades! "));
}

// --- entry category ---------------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::SpeedButton1Click()
{
    escolhe(*this, DBEditCategoria, Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ DESCRICAO "Descrição",
       SEQUENCIAL_CATEGORIA_ENTRADA "Código"
  FROM TARVO_MAT.CATEGORIA_NOTA_ENTRADA
 WHERE ATIVA = 1)"),
                                             2),
            &TF_NotaEntradaDetalhe::DBEditCategoriaExit);
}

// An unknown or inactive category is not refused here; its name is just cleared, because the
// condition on ATIVA finds no row.
void TF_NotaEntradaDetalhe::DBEditCategoriaExit()
{
    if (!MainTable || !MainTable->Active())
        return;
    Atribui(Campo("NOME_CATEGORIA"),
            primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3337*/ SUBSTR(DESCRICAO, 1, 40)
  FROM TARVO_MAT.CATEGORIA_NOTA_ENTRADA
 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA
   AND ATIVA = 1)"),
                          {{QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), Campo("SEQUENCIAL_CATEGORIA_ENTRADA")->Value()}}));
}

// --- cost head --------------------------------------------------------------------------------------

namespace {

// Heads that are leaf accounts of the company or of a company it is a branch of.
QString contasDaEmpresa(const QVariant& empresa)
{
    // Both places marked %1 receive the same company. The text comes without outer parentheses, so
    // each caller puts it inside its own IN.
    return QStringLiteral(R"(SELECT C.CONTA
  FROM TARVO_FIS.CONTA_CONTABIL C
 WHERE (C.CODIGO_EMPRESA = %1
        OR C.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL FI
                                 WHERE FI.CODIGO_EMPRESA_FILIAL = %1))
   AND TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)")
        .arg(numero(empresa));
}

} // namespace

void TF_NotaEntradaDetalhe::SpeedButton3Click()
{
    QString sql = QStringLiteral(R"(SELECT /*PRG# 3337*/ CODIGO_EMPENHO "Código", DESCRICAO "Descrição"
  FROM TARVO_GER.EMPENHO)");
    // With the unified chart of accounts a cost head is also an account, and only those of the
    // invoice's company are offered. Otherwise the whole table is listed.
    if (Lista().plano_contas_unificado == 1)
        sql += QStringLiteral("\n WHERE CODIGO_EMPENHO IN (") + contasDaEmpresa(Campo("CODIGO_EMPRESA")->Value()) +
               QStringLiteral(")");
    escolhe(*this, DBEditEmpenho, Pesquisa(sql, 1), &TF_NotaEntradaDetalhe::DBEditEmpenhoExit);
}

// Writes the description first and then checks the head by one of two sets of rules, depending on
// whether the chart of accounts is unified.
void TF_NotaEntradaDetalhe::DBEditEmpenhoExit()
{
    // Outside of editing nothing is checked, so moving through a stored invoice does not raise
    // refusals for heads that were deactivated later.
    if (!Editando() || Vazio(Campo("CODIGO_EMPENHO")->Value()))
        return;
    const QVariant codigo = Campo("CODIGO_EMPENHO")->Value();
    auto empenho = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO
  FROM TARVO_GER.EMPENHO
 WHERE CODIGO_EMPENHO = :CODIGO_EMPENHO)"),
                                  {{QStringLiteral("CODIGO_EMPENHO"), codigo}});
    Atribui(Campo("DESCRICAO_EMPENHO"),
            empenho->IsEmpty() ? QVariant() : empenho->FieldByName(QStringLiteral("DESCRICAO"))->Value());
    if (Lista().plano_contas_unificado == 1) {
        Lista().verifica_conta_contabil(codigo.toDouble());
        // The count is 1 only if the head exists, is active, is marked as financial and is among
        // the company's leaf accounts. The literal ends with an open IN parenthesis; the account
        // list and the closing parenthesis are appended after it.
        const QVariant valida = primeiroValor(
            QStringLiteral(R"(SELECT /*PRG# 3337*/ COUNT(*)
  FROM TARVO_GER.EMPENHO EM
 WHERE EM.CODIGO_EMPENHO = :CODIGO_EMPENHO
   AND EM.ATIVO = 1
   AND EM.TIPO_EMPENHO_FINANCEIRO = 1
   AND EM.CODIGO_EMPENHO IN ()") +
                contasDaEmpresa(Campo("CODIGO_EMPRESA")->Value()) + QStringLiteral(")"),
            {{QStringLiteral("CODIGO_EMPENHO"), codigo}});
        // Any of the four conditions failing gives the same message.
        if (valida.toInt() == 0)
            Recusa(QStringLiteral("Conta Contábil Desativada!!"), true);
        // The separate checks below belong to the chart that is not unified; the count above has
        // already covered them.
        return;
    }
    // A head that does not exist is refused like an inactive one.
    if (empenho->IsEmpty() || empenho->FieldByName(QStringLiteral("ATIVO"))->AsFloat() == 0)
        Recusa(QStringLiteral("Empenho Desativado!!"), true);
    // Reached only by an active head, so the two messages never compete.
    if (empenho->FieldByName(QStringLiteral("TIPO_EMPENHO_FINANCEIRO"))->AsFloat() == 0)
        Recusa(QStringLiteral("Empenho não ativado para Financeiro!!"), true);
}

// --- cost object ------------------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::SpeedButton2Click()
{
    QString sql = QStringLiteral(R"(SELECT /*PRG# 3337*/ DESCRICAO "Descrição", CODIGO_OBJETO_CUSTO "Código"
  FROM TARVO_GER.OBJETO_CUSTO
 WHERE ATIVO = 1)");
    // The account query belongs to the list window and may be closed or empty, hence the tests
    // before its fields are read.
    db::Query* conta = Lista().Q_ContaContabil;
    // The search is narrowed to the objects linked to the account only when POSSUI_OBJETO_CUSTO is
    // above 1. In all other cases every active object is offered.
    if (Lista().plano_contas_unificado == 1 && conta->Active() && !conta->IsEmpty() &&
        conta->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO"))->AsFloat() > 1)
        sql += QStringLiteral(R"(
   AND CODIGO_OBJETO_CUSTO IN (SELECT CO.CODIGO_OBJETO_CUSTO FROM TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO
                                WHERE CO.CODIGO_CONTA_CONTABIL = %1))")
                   .arg(numero(conta->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->Value()));
    escolhe(*this, DBEditObjetoCusto, Pesquisa(sql, 2), &TF_NotaEntradaDetalhe::DBEditObjetoCustoExit);
}

void TF_NotaEntradaDetalhe::DBEditObjetoCustoExit()
{
    if (!MainTable || !MainTable->Active())
        return;
    const QVariant codigo = Campo("CODIGO_OBJETO_CUSTO")->Value();
    // No code, or code 0, means the invoice has no cost object, and that is accepted.
    if (VazioOuZero(codigo))
        return;
    auto objeto = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ DESCRICAO, ATIVO
  FROM TARVO_GER.OBJETO_CUSTO
 WHERE CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO)"),
                                 {{QStringLiteral("CODIGO_OBJETO_CUSTO"), codigo}});
    // Written before the check, so a refused object is still shown by name.
    Atribui(Campo("DESCRICAO_OBJETO_CUSTO"),
            objeto->IsEmpty() ? QVariant() : objeto->FieldByName(QStringLiteral("DESCRICAO"))->Value());
    // An object that does not exist is no active one either.
    if (objeto->IsEmpty() || objeto->FieldByName(QStringLiteral("ATIVO"))->AsFloat() == 0) {
        Recusa(QStringLiteral("Objeto de Custo não esta Ativo!!"), true);
    }
}

// --- carrier ----------------------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::SpeedButton4Click()
{
    escolhe(*this, DBEditTransportadora,
            Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ T.SEQUENCIAL_TRANSPORTADORA "Código",
       T.RAZAO_SOCIAL "Razão Social"
  FROM TARVO_VEN.TRANSPORTADORA T
  JOIN TARVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE)"),
                     1),
            &TF_NotaEntradaDetalhe::DBEditTransportadoraExit);
}

// Carrier is optional: an empty or zero code clears the name and ends the check. An unknown code
// does the same, and only a carrier found with an inactive entity is refused.
void TF_NotaEntradaDetalhe::DBEditTransportadoraExit()
{
    if (!MainTable || !MainTable->Active())
        return;
    const QVariant codigo = Campo("SEQUENCIAL_TRANSPORTADORA")->Value();
    if (VazioOuZero(codigo)) {
        Atribui(Campo("RAZAO_SOCIAL_TRANSPORTADORA"), QVariant());
        return;
    }
    auto transportadora = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ RAZAO_SOCIAL, ID_ENTIDADE
  FROM TARVO_VEN.TRANSPORTADORA
 WHERE SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA)"),
                                         {{QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), codigo}});
    if (transportadora->IsEmpty()) {
        Atribui(Campo("RAZAO_SOCIAL_TRANSPORTADORA"), QVariant());
        return;
    }
    Atribui(Campo("RAZAO_SOCIAL_TRANSPORTADORA"), transportadora->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->Value());
    const QVariant entidade = transportadora->FieldByName(QStringLiteral("ID_ENTIDADE"))->Value();
    // A carrier without an entity passes, as there is no registration to consult.
    if (!Vazio(entidade) && EntidadeAtiva(entidade.toDouble()) == 0)
        Recusa(QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro "
                              "de Entidades! "));
}

// --- rural property ---------------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::SpeedButton5Click()
{
    // Offers only properties of the header's entity, which DBEditFornecedorExit fills, so the
    // supplier has to be chosen first. Without one the statement compares with 0.
    const QString sql = QStringLiteral(R"(SELECT /*PRG# 3337*/ P.ID_PROPRIEDADE_RURAL "Propriedade Rural",
       P.DESCRICAO "Descrição", P.INSCRICAO_ESTADUAL "Inscrição", P.CEP "Cep",
       P.CNPJ_PROPRIEDADE "CNPJ Propriedade", P.ENDERECO || ', ' || P.NUMERO "Endereço", P.TELEFONE "Telefone"
  FROM TARVO_PEC.PROPRIEDADE_RURAL P
 WHERE P.ID_ENTIDADE = %1)")
                            .arg(numero(Campo("ID_ENTIDADE")->Value()));
    // Returns column 1, the key, while 2 makes the description the default column of the search.
    escolhe(*this, DBEditPropriedade, Pesquisa(sql, 1, 2), &TF_NotaEntradaDetalhe::DBEditPropriedadeExit);
}

void TF_NotaEntradaDetalhe::DBEditPropriedadeExit()
{
    if (!MainTable || !MainTable->Active())
        return;
    const QVariant codigo = Campo("ID_PROPRIEDADE_RURAL")->Value();
    // Property is optional; without a code there is no description to look up.
    if (VazioOuZero(codigo))
        return;
    Atribui(Campo("Propriedade Rural"),
            primeiroValor(QStringLiteral("SELECT /*PRG# 3337*/ DESCRICAO FROM TARVO_PEC.PROPRIEDADE_RURAL "
                                         "WHERE ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"),
                          {{QStringLiteral("ID_PROPRIEDADE_RURAL"), codigo}}));
}

// --- purchase order and currency -------------------------------------------------------------------

void TF_NotaEntradaDetalhe::b_ordem_compraClick()
{
    // Orders in situation 'CA' are left out, and so are orders with a null situation, since a
    // comparison with null is never true in SQL.
    QString sql = QStringLiteral(R"(SELECT /*PRG# 3337*/ O.ID_ORDEM_COMPRA_GADO "Ordem Compra", E.NOME "Pecuarista"
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
 WHERE O.SITUACAO <> 'CA')");
    const QVariant fornecedor = Campo("CODIGO_FORNECEDOR")->Value();
    // With a supplier filled in, only that party's orders are offered. The supplier code is
    // compared with the entity code, so this relies on both tables using the same number for a
    // party.
    if (!VazioOuZero(fornecedor))
        sql += QStringLiteral("\n   AND E.CODIGO_ENTIDADE = %1").arg(numero(fornecedor));
    escolhe(*this, DBEditOrdemCompra, Pesquisa(sql, 1), &TF_NotaEntradaDetalhe::DBEditOrdemCompraExit);
}

// Shows the rancher of the order and, on a new invoice, takes over the order's currency.
void TF_NotaEntradaDetalhe::DBEditOrdemCompraExit()
{
    if (!MainTable || !MainTable->Active())
        return;
    const QVariant ordem = Campo("ID_ORDEM_COMPRA_GADO")->Value();
    if (Vazio(ordem)) {
        Atribui(Campo("NOME_PECUARISTA_ORDEM_COMPRA"), QVariant());
        return;
    }
    auto dados = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ E.NOME, O.CODIGO_INDICE, I.DESCRICAO
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
  LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = O.CODIGO_INDICE
 WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)"),
                                {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}});
    // An order that is not found clears the name and leaves the currency as it is.
    if (dados->IsEmpty()) {
        Atribui(Campo("NOME_PECUARISTA_ORDEM_COMPRA"), QVariant());
        return;
    }
    Atribui(Campo("NOME_PECUARISTA_ORDEM_COMPRA"), dados->Fields(0)->Value());
    // Only while inserting: on a stored invoice, leaving this field must not replace the currency
    // it was saved with. An order without a currency leaves the present one.
    if (MainTable->State() == db::DataSetState::Insert && !Vazio(dados->Fields(1)->Value())) {
        Atribui(Campo("CODIGO_INDICE"), dados->Fields(1)->Value());
        Atribui(Campo("DESCRICAO_INDICE"), dados->Fields(2)->Value());
    }
}

void TF_NotaEntradaDetalhe::b_moedaClick()
{
    escolhe(*this, DBEditMoeda, Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ DESCRICAO "Descrição", CODIGO_INDICE "Código"
  FROM TARVO_FIN.INDICE)"),
                                         2),
            &TF_NotaEntradaDetalhe::DBEditMoedaExit);
}

void TF_NotaEntradaDetalhe::DBEditMoedaExit()
{
    if (!MainTable || !MainTable->Active())
        return;
    // An empty or unknown code gives null, which clears the description.
    Atribui(Campo("DESCRICAO_INDICE"),
            primeiroValor(QStringLiteral("SELECT /*PRG# 3337*/ DESCRICAO FROM TARVO_FIN.INDICE "
                                         "WHERE CODIGO_INDICE = :CODIGO_INDICE"),
                          {{QStringLiteral("CODIGO_INDICE"), Campo("CODIGO_INDICE")->Value()}}));
}

// --- payment condition of the INAC integration ----------------------------------------------------

void TF_NotaEntradaDetalhe::SpeedButton28Click()
{
    escolhe(*this, DBEditCondicaoPagamento,
            Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ DESCRICAO "Descrição", CODIGO_CONDICAO_PAGAMENTO "Código"
  FROM TARVO_VEN.CONDICAO_PAGAMENTO)"),
                     2),
            &TF_NotaEntradaDetalhe::DBEditCondicaoPagamentoExit);
}

// The user types the code, but the header also keeps the sequence number of the condition, so both
// that key and the description are looked up here.
void TF_NotaEntradaDetalhe::DBEditCondicaoPagamentoExit()
{
    if (!MainTable || !MainTable->Active())
        return;
    const QVariant codigo = Campo("CODIGO_CONDICAO_PAGAMENTO")->Value();
    // Both start as null and are written in every case. A code that is emptied or not found
    // therefore removes the key of the previous condition too.
    QVariant sequencial;
    QVariant descricao;
    if (!Vazio(codigo)) {
        // The code is compared as text without surrounding blanks.
        auto condicao = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO
  FROM TARVO_VEN.CONDICAO_PAGAMENTO
 WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO_CONDICAO_PAGAMENTO)"),
                                       {{QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), codigo.toString().trimmed()}});
        if (!condicao->IsEmpty()) {
            sequencial = condicao->Fields(0)->Value();
            descricao = condicao->Fields(1)->Value();
        }
    }
    Atribui(Campo("SEQUENCIAL_CONDICAO_PAGAMENTO"), sequencial);
    Atribui(Campo("DESC_CONDICAO_PAGAMENTO"), descricao);
}

// --- number, species and series --------------------------------------------------------------------

void TF_NotaEntradaDetalhe::DBEditNotaEntradaExit()
{
    // Restricted to inserting, because a stored invoice would find itself and be refused as a
    // duplicate.
    if (!MainTable || MainTable->State() != db::DataSetState::Insert || Vazio(Campo("NOTA_ENTRADA")->Value()))
        return;
    // Number and supplier alone decide; species and series are not compared, so the same number in
    // another series counts as registered.
    const QVariant registrada = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3337*/ COUNT(*)
  FROM TARVO_MAT.NOTA_ENTRADA
 WHERE NOTA_ENTRADA = :NOTA_ENTRADA
   AND CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR)"),
                                              {{QStringLiteral("NOTA_ENTRADA"), Campo("NOTA_ENTRADA")->Value()},
                                               {QStringLiteral("CODIGO_FORNECEDOR"), Campo("CODIGO_FORNECEDOR")->Value()}});
    if (registrada.toInt() > 0)
        Recusa(QStringLiteral("ATENÇÃO: Esta nota já esta cadastrada no sistema, verifique !!"));
}

void TF_NotaEntradaDetalhe::DBEditEspecieSerieExit()
{
    // Renumbering takes place when utiliza_nfe is 0, or when it is 1 with tipo_ambiente 2. In
    // other combinations the number stays as it is when species or series change.
    if (utiliza_nfe == 0 || (utiliza_nfe == 1 && tipo_ambiente == 2))
        RenumeraNotaEntrada();
}

// Gives the invoice the number that belongs to its species and series. It acts only while editing
// and only if the parameters say that numbers are controlled.
void TF_NotaEntradaDetalhe::RenumeraNotaEntrada()
{
    if (!Editando() || !Q_Parametros->Active() ||
        Q_Parametros->FieldByName(QStringLiteral("CONTROLA_NUMERACAO_NOTA"))->AsFloat() != 1)
        return;
    // Going back to the species and series the invoice started with restores its first number. If
    // it began as 150 in series 1, a change to series 2 fetches that series' next number, and a
    // return to series 1 writes 150 again instead of fetching another.
    if (Campo("SERIE")->AsString() == serie_inicial && Campo("ESPECIE")->AsString() == especie_inicial) {
        Atribui(Campo("NOTA_ENTRADA"), nota_inicial);
        return;
    }
    const double proximo = ProximoNumeroEspecieSerie(Campo("CODIGO_EMPRESA")->Value(), Campo("ESPECIE")->Value(),
                                                     Campo("SERIE")->Value());
    // The number found passes through AjustaNumeroNota before it is stored.
    Atribui(Campo("NOTA_ENTRADA"), AjustaNumeroNota(proximo));
}

// Switches between numbers given by the system and numbers typed by the user. Both ways replace
// number, species and series, so whatever was there before the click is lost.
void TF_NotaEntradaDetalhe::DBCheckBox5Click()
{
    if (!Q_Parametros->Active() || !MainTable || !MainTable->Active())
        return;
    // Before the first write, as the click may come while the header is only being viewed.
    EditaCabecalho();
    // The assigned number applies only when numbering is controlled and the box is unchecked. If
    // numbering is not controlled, the fields are typed whatever the box says.
    if (NumeracaoControlada() && !DBCheckBox5->Checked()) {
        for (ui::DBEdit* e : {DBEditEspecie, DBEditSerie, DBEditNotaEntrada})
            e->SetEnabled(false);
        // The three edits have just been disabled, so the focus goes to the supplier, where typing
        // can go on.
        if (DBEditFornecedor->CanFocus())
            DBEditFornecedor->SetFocus();
        // Species and series come from the raw material parameters and the number from the list
        // window, written together so that the three belong to one sequence.
        Atribui(Campo("NOTA_ENTRADA"), Lista().ProximoNumeroNF());
        Atribui(Campo("ESPECIE"), Q_Parametros->FieldByName(QStringLiteral("ESPECIE_MATERIA_PRIMA"))->Value());
        Atribui(Campo("SERIE"), Q_Parametros->FieldByName(QStringLiteral("SERIE_MATERIA_PRIMA"))->Value());
        return;
    }
    // The legal person's own invoice: its number, species and series are typed.
    for (const char* nome : {"NOTA_ENTRADA", "ESPECIE", "SERIE"})
        Atribui(Campo(nome), QVariant());
    // Enabled before the focus is tried, since a disabled edit cannot receive it.
    for (ui::DBEdit* e : {DBEditEspecie, DBEditSerie, DBEditNotaEntrada})
        e->SetEnabled(true);
    if (DBEditEspecie->CanFocus())
        DBEditEspecie->SetFocus();
}

// --- states -----------------------------------------------------------------------------------------

QString TF_NotaEntradaDetalhe::RetornaUFEmpresa(const QVariant& codigoEmpresa)
{
    // An unknown company gives an empty text, not an error; the state is trimmed so that it can be
    // compared directly.
    return primeiroValor(QStringLiteral("SELECT /*PRG# 3337*/ TRIM(UF) FROM TARVO_FIS.EMPRESA "
                                        "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                         {{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}})
        .toString();
}

// Prefers the state of the property's city and falls back to the entity's own. The condition on
// the property sits in the join, so a property that is not the party's still leaves the entity's
// row and its state. With 0 all properties join and the lowest ID_PROPRIEDADE_RURAL comes first;
// if its postal code leads to no city, the entity's state is returned. An unknown entity gives an
// empty text.
QString TF_NotaEntradaDetalhe::RetornaUFEntidade(const QVariant& idEntidade, const QVariant& idPropriedadeRural)
{
    // No property (0 or null) takes any property of the party; the first row decides.
    return primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3337*/ TRIM(NVL(CI.UF, E.UF))
  FROM TARVO_VEN.ENTIDADE E
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL P
    ON P.ID_ENTIDADE = E.ID_ENTIDADE
   AND (P.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL OR :ID_PROPRIEDADE_RURAL = 0)
  LEFT JOIN TARVO_FIN.CEP CE ON CE.CEP = P.CEP
  LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CE.ID_CIDADE
 WHERE E.ID_ENTIDADE = :ID_ENTIDADE
 ORDER BY P.ID_PROPRIEDADE_RURAL)"),
                         {{QStringLiteral("ID_ENTIDADE"), idEntidade},
                          {QStringLiteral("ID_PROPRIEDADE_RURAL"), Vazio(idPropriedadeRural) ? QVariant(0) : idPropriedadeRural}})
        .toString();
}
