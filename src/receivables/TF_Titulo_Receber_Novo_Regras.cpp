// The record events of Q_Titulo_Receber: the defaults of a new title, the origins an edit may
// take, the checks before a title is posted and what is written beside it after the post. They
// run for every post of the query, whichever window triggers it.
#include "receivables/TF_Titulo_Receber_Novo.h"

#include "framework/RotinasBanco.h"
#include "outgoing_invoices/TF_Faturamento_Nota_Saida.h"
#include "outgoing_invoices/TF_Nota_Avulsa.h"
#include "outgoing_invoices/TF_Nota_Faturada.h"
#include "payables/RegrasCustoTituloPagar.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/RegrasTituloReceber.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QRadioButton>

using receivables::Parte;

namespace {

// Shows the message and then throws platform::Abort, so control never comes back. Callers rely on
// this: no return follows a call, and the rules after a refusal do not run.
[[noreturn]] void recusa(const QString& texto, ui::MsgDlgType tipo)
{
    ui::MessageDlg(texto, tipo, {ui::mbOK});
    throw platform::Abort();
}

// NULL and text made only of blanks both count as empty. A stored 0 has text, so it counts as
// filled; code that also treats zero as missing has to test it separately, as the loop over the
// parties does.
bool vazio(const db::Field* f)
{
    return f->IsNull() || f->AsString().trimmed().isEmpty();
}

// A column takes a value only when it changes, so a post that changes nothing writes nothing.
void poe(db::Field* f, const QVariant& valor)
{
    // A null value is written only over a filled field. Any other value is written when the field
    // is null or holds something different. So null over null and 5 over 5 leave the field
    // untouched, while null over 5 and 5 over null write.
    if (valor.isNull() ? !f->IsNull() : (f->IsNull() || f->Value() != valor))
        f->Value = valor;
}

// Gives a query parameter a number when the field is empty, because in SQL a comparison with NULL
// matches no row whatever the table holds.
QVariant zeroSeVazio(const db::Field* f)
{
    return vazio(f) ? QVariant(0) : f->Value();
}

} // namespace

// Fills the new record in the order the values depend on each other: the company is settled first,
// because the currency index is looked up from it. What is set here is a proposal, and
// Q_Titulo_ReceberBeforePost derives some of it again from what the record holds by then.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterInsert(db::Query& DataSet)
{
    auto f = [&DataSet](const char* nome) { return DataSet.FieldByName(QLatin1String(nome)); };
    // The key is drawn at insert and not at post, so CHAVE is already there when the refund check
    // reads it before the post and the links use it after.
    f("CHAVE")->Value = ProximoSequencial(QStringLiteral("TARVO_FIN.SQ_TITULO_RECEBER"));
    const QVariant escolhida = DBLookupComboBox1->KeyValue();
    // A combo with nothing chosen has a null key, which converts to 0 just like a real 0, and both
    // fall back to RetornaEmpresa(). With key 3 chosen, both company fields get 3.
    const QVariant empresa = escolhida.toInt() != 0 ? escolhida : RetornaEmpresa();
    f("CODIGO_EMPRESA")->Value = empresa;
    f("CODIGO_EMPRESA_LOCAL")->Value = empresa;
    if (!F_Nota_Faturada && !AdiantamentoFornecedorDetalhe && F_Titulo_Receber_Novo_Detalhe)
        F_Titulo_Receber_Novo_Detalhe->DBEditEmpresaLocalExit();
    // Other rules hang on this letter: the issue-date window applies only to origins that start
    // with D, and the post of a new title derives MANUAL from it again. If ORIGEM is changed to
    // another letter before the post, the 1 set below becomes 0.
    f("ORIGEM")->AsString = QStringLiteral("D");
    f("MANUAL")->AsInteger = 1;
    f("SITUACAO_APROVACAO")->AsString = QStringLiteral("P");
    f("DESCRICAO_SITUACAO_APROVACAO")->AsString = QStringLiteral("Pendente");
    // Must come after the company is known, since the index is read from that company's own row.
    f("CODIGO_INDICE")->Value = BuscaCampo(QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("CODIGO_INDICE"),
                                           QStringLiteral("CODIGO_EMPRESA"), QString(), empresa);
    // Today at midnight, so the field holds a date without a time of day.
    f("DATA_EMISSAO")->AsDateTime = QDateTime(QDate::currentDate(), QTime(0, 0));
    // Proposes the species whose code sorts last; with codes 1, 2 and 7 it is 7. Only the code and
    // description are set here, and the species' own key is looked up at the post. With no species
    // registered both fields stay as they are.
    auto especie = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4049*/ CODIGO_ESPECIE, DESCRICAO
  FROM TARVO_FIN.ESPECIE_TITULO
 ORDER BY CODIGO_ESPECIE DESC
 FETCH FIRST 1 ROWS ONLY)"));
    if (!especie->IsEmpty()) {
        f("CODIGO_ESPECIE")->Value = especie->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->Value();
        f("DESCRICAO_ESPECIE_TITULO")->Value = especie->FieldByName(QStringLiteral("DESCRICAO"))->Value();
    }
    f("VALOR_FECHAMENTO_CAMBIO")->AsFloat = 0;
    auto cifra = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4049*/ I.CIFRA
  FROM TARVO.CONFIG_TARVO C
  JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = C.MOEDA_NACIONAL)"));
    // The inner join gives no row when the configured national currency has no matching index, and
    // the sign is then left unset.
    if (!cifra->IsEmpty())
        f("CIFRA_MOEDA_NACIONAL")->Value = cifra->Fields(0)->Value();
    f("NUMERO_TITULO_BANCO")->AsString = QStringLiteral(".");
}

// This handler only disables origin buttons and never enables one again. Items 2 to 5 go for every
// edited title. Items 0 and 1 go as well when the detail window is visible and the title's origin
// is F, and item 6 joins them when UTILIZA_ACADEMICO is 1, so such a title has 0 to 6 disabled.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterEdit(db::Query& DataSet)
{
    TF_Titulo_Receber_Novo_Detalhe* d = F_Titulo_Receber_Novo_Detalhe;
    if (!d)
        return;
    ui::DBRadioGroup* origem = d->DezoveDBRadioGroup1;
    // Indexes past the end of the group are ignored, so the fixed numbers below also work with a
    // shorter list of origins.
    auto desabilita = [origem](int item) {
        if (item < origem->Items().size())
            origem->Buttons(item)->setEnabled(false);
    };
    if (d->isVisible() && DataSet.FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("F")) {
        desabilita(0);
        desabilita(1);
        if (BuscaValorConfig(QStringLiteral("UTILIZA_ACADEMICO")).toInt() == 1)
            desabilita(6);
    }
    for (int item : {2, 3, 4, 5})
        desabilita(item);
}

// True only for a title being inserted, with an origin starting with D, while the parameter holds
// a positive number of days. The tests run from cheap to costly: the parameter is read from the
// database only when the first two hold.
bool TF_Titulo_Receber_Novo::habilitarDataEmissao(db::Query& DataSet)
{
    return DataSet.State() == db::DataSetState::Insert &&
           DataSet.FieldByName(QStringLiteral("ORIGEM"))->AsString().startsWith(u'D') &&
           DiasEmissaoTituloAvulso() > 0;
}

// Reads the parameter anew at each call. A missing row gives 0, and since habilitarDataEmissao
// asks for more than 0, that switches the issue-date rule off.
qint16 TF_Titulo_Receber_Novo::DiasEmissaoTituloAvulso()
{
    auto q = ConsultaComParametros(
        QStringLiteral("SELECT /*PRG #4049*/ VALOR_N FROM TARVO_FIS.PARAMETRO_CONTABIL WHERE NOME = :nome"),
        {{QStringLiteral("nome"), QStringLiteral("p$dias_emissao_titulo_avulso")}});
    return q->IsEmpty() ? qint16(0) : qint16(q->Fields(0)->AsInteger());
}

// Returns true both when the date is accepted and when the rule does not apply. A refusal is shown
// here but reported as false, not thrown; Q_Titulo_ReceberBeforePost turns the false into an
// Abort. The local string recusa hides the helper of the same name inside this method.
bool TF_Titulo_Receber_Novo::ValidaDataEmissao(db::Query& DataSet)
{
    if (!habilitarDataEmissao(DataSet))
        return true;
    const QDate hoje = QDate::currentDate();
    const QString recusa = receivables::RecusaDataEmissao(
        DataSet.FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime().date(), DiasEmissaoTituloAvulso(), hoje);
    // An empty text means the date was accepted.
    if (!recusa.isEmpty()) {
        ui::MessageBox(recusa, QStringLiteral("Atenção"), ui::MB_OK | ui::MB_ICONWARNING);
        return false;
    }
    // Reached only when the rule applied and the date passed: from then on the emission date edit
    // in the detail window is locked. Without that window there is nothing to lock.
    if (F_Titulo_Receber_Novo_Detalhe)
        F_Titulo_Receber_Novo_Detalhe->Trava(F_Titulo_Receber_Novo_Detalhe->DBDateEditEmissao, true);
    return true;
}

double TF_Titulo_Receber_Novo::ArredondaValor(int casas, double valor)
{
    return receivables::ArredondaValor(casas, valor);
}

// Works in two modes. Unless plano_contas_unificado is 1, it only asks for a cost object where one
// is mandatory. In unified mode it reads the ledger account of the cost head, checks that the cost
// object is allowed for it, clears the object when the account has no cost centre, and last checks
// the head against the company. The order counts: an object is checked before it may be cleared.
void TF_Titulo_Receber_Novo::VerificaContaContabil(db::Query& t, bool inserindo)
{
    auto f = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
    TF_Titulo_Receber_Novo_Detalhe* d = F_Titulo_Receber_Novo_Detalhe;
    // Read from the parameters the detail window has open, which Q_Titulo_ReceberBeforePost
    // reopens for the title's company before calling this. Without the window, or with no
    // parameter row, a cost object is not mandatory.
    const bool obrigatorio = d && d->Q_Parametros->Active() && !d->Q_Parametros->IsEmpty() &&
                             d->Q_Parametros->FieldByName(QStringLiteral("OBRIGATORIO_OBJETO_CUSTO"))->AsInteger() == 1;
    // Applies to new titles only, so an older title without a cost object is not stopped by this
    // test when it is edited.
    auto objetoObrigatorio = [&] {
        if (inserindo && obrigatorio && vazio(f("CODIGO_OBJETO_CUSTO"))) {
            ui::ShowMessage(QStringLiteral("Objeto de Custo Obrigatório"));
            throw platform::Abort();
        }
    };
    if (plano_contas_unificado != 1) {
        objetoObrigatorio();
        return;
    }
    ContaContabilEmpenho conta;
    // Two ways to the same structure: with the detail window open, its own check runs first and
    // the account is taken from its Q_ContaContabil; without the window, the account is read
    // directly by head and company.
    if (d) {
        d->verifica_conta_contabil(f("CODIGO_EMPENHO")->Value());
        conta = ContaContabilDe(*d->Q_ContaContabil);
    } else {
        conta = LeContaContabilEmpenho(f("CODIGO_EMPENHO")->Value(), f("CODIGO_EMPRESA")->Value());
    }
    // Runs on edits as well as inserts. An empty cost object is sent as 0, so it is refused here
    // too unless an active object 0 is linked to the account.
    if (conta.possuiObjetoCusto >= 1) {
        objetoObrigatorio();
        auto permitido = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4049*/ COUNT(*)
  FROM TARVO_GER.OBJETO_CUSTO O
  JOIN TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO ON CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO
 WHERE O.ATIVO = 1
   AND O.CODIGO_OBJETO_CUSTO = :objeto
   AND CO.CODIGO_CONTA_CONTABIL = :conta)"),
                                               {{QStringLiteral("objeto"), zeroSeVazio(f("CODIGO_OBJETO_CUSTO"))},
                                                {QStringLiteral("conta"), conta.codigoContaContabil}});
        // COUNT(*) returns one row even when nothing matches, so the first field can be read
        // without an IsEmpty test.
        if (permitido->Fields(0)->AsInteger() == 0)
            recusa(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de "
                                  "Rateio! "),
                   ui::mtError);
    }
    // Code and description are cleared together so that no description is left without its code.
    // When both are already null, poe writes nothing.
    if (conta.possuiCentroCusto == 0) {
        poe(f("CODIGO_OBJETO_CUSTO"), QVariant());
        poe(f("DESCRICAO_OBJETO_CUSTO"), QVariant());
    }
    // On the way from Q_Titulo_ReceberBeforePost a null head does not get this far, because the
    // group check before it finds no row and refuses.
    if (vazio(f("CODIGO_EMPENHO")))
        return;
    if (!receivables::EmpenhoValidoNaEmpresa(QStringLiteral("/*PRG #4049*/"), f("CODIGO_EMPENHO")->Value(),
                                             f("CODIGO_EMPRESA")->Value()))
        recusa(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                              "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "),
               ui::mtError);
}

// Derives fields and checks rules in numbered steps, and the order matters: the parameters of step
// 3 feed the cost object rule of step 7, and step 6 has refused a null head before step 7 looks up
// its account. Any refusal leaves by platform::Abort, so later steps do not run. Fields already
// derived keep their new values in the record still being edited.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberBeforePost(db::Query& DataSet)
{
    // A selection post is the grid's own: no rule of a title applies to it.
    if (vSelecao || m_postandoSelecao)
        return;
    // An edit in which check differs from its old value skips every rule below, whatever else was
    // changed with it. The exemption does not cover inserts.
    db::Field* check = DataSet.FieldByName(QStringLiteral("check"));
    if (DataSet.State() == db::DataSetState::Edit && check->Value() != check->OldValue())
        return;
    db::Query& t = DataSet;
    auto f = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
    const bool inserindo = t.State() == db::DataSetState::Insert;
    TF_Titulo_Receber_Novo_Detalhe* d = F_Titulo_Receber_Novo_Detalhe;

    // 1. A hand-made title is marked as such.
    if (inserindo)
        poe(f("MANUAL"), f("ORIGEM")->AsString() == QLatin1String("D") ? 1 : 0);
    // 2. The species' key; a title without a species code keeps the key it has.
    if (!vazio(f("CODIGO_ESPECIE")))
        poe(f("SEQUENCIAL_ESPECIE_TITULO"),
            BuscaCampo(QStringLiteral("TARVO_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                       QStringLiteral("CODIGO_ESPECIE"), QString(), f("CODIGO_ESPECIE")->Value()));
    // 3. The company's finance parameters, as the company editor shows it.
    if (d) {
        // The query is closed before its parameter changes and opened again, so that the rows read
        // in step 7 are those of the company now in the title and not of the one shown before.
        d->Q_Parametros->Close();
        d->Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = f("CODIGO_EMPRESA")->Value();
        d->Q_Parametros->Open();
    }
    // 4. Invoice titles are made by the invoice billing only.
    if (inserindo && !F_Faturamento_Nota_Saida && f("ORIGEM")->AsString() == QLatin1String("F"))
        recusa(QStringLiteral("Não é possível incluir títulos com a Origem Faturamento!"), ui::mtInformation);
    // 5. The description: the client's name, else the cost head's.
    if (!vazio(f("CODIGO_CLIENTE")))
        poe(f("DESCRICAO_TITULO"), BuscaCampo(QStringLiteral("TARVO_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                                              QStringLiteral("CODIGO_CLIENTE"), QString(), f("CODIGO_CLIENTE")->Value()));
    else
        poe(f("DESCRICAO_TITULO"), BuscaCampo(QStringLiteral("TARVO_GER.EMPENHO"), QStringLiteral("DESCRICAO"),
                                              QStringLiteral("CODIGO_EMPENHO"), QString(), f("CODIGO_EMPENHO")->Value()));
    // 6. Only revenue and non-operating heads.
    auto grupo = ConsultaComParametros(QStringLiteral("select /*PRG #4049*/ g.tipo from tarvo_ger.empenho e, "
                                                      "tarvo_ger.grupo_empenho g\n"
                                                      " where g.codigo_grupo_empenho = e.codigo_grupo_empenho\n"
                                                      "   and e.codigo_empenho = :codigo_empenho\n"
                                                      "   and g.tipo in ('R','I') "),
                                       {{QStringLiteral("codigo_empenho"), f("CODIGO_EMPENHO")->Value()}});
    // No row means the head is null, unknown, or in a group of another type; all three get the
    // same refusal. The mode of the chart of accounts changes only the wording.
    if (grupo->IsEmpty())
        recusa(plano_contas_unificado == 1
                   ? QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não "
                                    "Operacionais' !")
                   : QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não "
                                    "Operacionais' !"),
               ui::mtError);
    // 7. The ledger account and the cost object.
    VerificaContaContabil(t, inserindo);
    // 8. The collection type.
    poe(f("TIPO_COBRANCA"), f("ID_ESPECIE_COBRANCA")->IsNull()
                                ? QVariant()
                                : BuscaCampo(QStringLiteral("TARVO_FIN.ESPECIE_COBRANCA"), QStringLiteral("TIPO"),
                                             QStringLiteral("ID_ESPECIE_COBRANCA"), QString(),
                                             f("ID_ESPECIE_COBRANCA")->Value()));
    // 9. The bank account.
    if (d) {
        d->ValidaContaCorrente();
        d->Panel8->SetVisible(!vazio(f("SEQ_CONTA_CORRESPONDENTE")));
    }
    // 10. A refund may not pass its supplier advance.
    auto ressarcimento = ConsultaComParametros(
        QStringLiteral("SELECT /*PRG #4049*/ ID_ADIANTAMENTO_FORNECEDOR FROM TARVO_FIN.ADIANTAMENTO_RESARCIMENTO "
                       "WHERE SEQUENCIAL_TITULO_RECEBER = :titulo"),
        {{QStringLiteral("titulo"), f("CHAVE")->Value()}});
    // A stored refund link overrides the id held by the window. Without a row the id set earlier
    // stays in force, which covers a refund title whose link is not stored yet.
    if (!ressarcimento->IsEmpty())
        id_adiantamento_fornecedor = ressarcimento->Fields(0)->AsFloat();
    if (id_adiantamento_fornecedor != 0) {
        // The refusal comes back as text, and an empty text lets the title pass. The title's own
        // key goes along with the advance id, and the amount tested is the one now in the record.
        const QString texto = receivables::RecusaRessarcimento(
            receivables::LeRessarcimento(id_adiantamento_fornecedor, f("CHAVE")->Value()), f("VALOR")->AsFloat(),
            telaAdiantamentoFornecedor == 1);
        if (!texto.isEmpty())
            recusa(texto, ui::mtWarning);
    }
    // 11. The parties must be active.
    const struct
    {
        // Each row pairs a party with its code column and its name column; the loop below treats
        // the three alike.
        Parte parte;
        const char* codigo;
        const char* nome;
    } partes[] = {{Parte::Cliente, "CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE"},
                  {Parte::Emitente, "CODIGO_CLIENTE_EMITENTE", "EMITENTE"},
                  {Parte::Agente, "CODIGO_REPRESENTANTE", "RAZAO_SOCIAL_REPRESENTANTE"}};
    for (const auto& p : partes) {
        // A party is checked only when it has a code other than 0 and a name in the record. A
        // title with client 120 and agent 0 has its client checked and its agent skipped.
        if (vazio(f(p.codigo)) || f(p.codigo)->AsFloat() == 0 || vazio(f(p.nome)))
            continue;
        if (!receivables::ParteAtiva(p.parte, f(p.codigo)->Value()))
            recusa(receivables::MensagemParteInativa(p.parte), ui::mtError);
    }
    // 12. The emission-date window of hand-made titles.
    if (!ValidaDataEmissao(t))
        throw platform::Abort();
    // 13. Approval shown as the creation until someone approves.
    if (f("ORIGEM")->AsString() != QLatin1String("F")) {
        // User and date are filled independently and only while empty, so an approval already
        // recorded is kept. Titles of origin F are left alone, and the approval status itself does
        // not change here.
        if (vazio(f("USUARIO_APROVA")) && !vazio(f("USUARIO_CRIACAO")))
            f("USUARIO_APROVA")->Value = f("USUARIO_CRIACAO")->Value();
        if (f("DATA_APROVA")->IsNull() && !f("DATA_CRIACAO")->IsNull())
            f("DATA_APROVA")->Value = f("DATA_CRIACAO")->Value();
    }
}

void TF_Titulo_Receber_Novo::RelacionaTituloNota(const QVariant& titulo, const QVariant& notaSaida,
                                                 const QVariant& pedido)
{
    // No commit: the link belongs to the save's transaction.
    db::Query bloco;
    // Updates first and inserts only when no row was touched, so posting the same title again does
    // not add a second link: the first post of title 9 with note 50 inserts, the next one updates
    // that row. notaSaida must not be null, since equality with NULL matches nothing and each call
    // would insert.
    bloco.SQL = QStringLiteral(R"(BEGIN
  UPDATE TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER
     SET SEQUENCIAL_PEDIDO = :sequencial_pedido
   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
     AND SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber;
  IF SQL%ROWCOUNT = 0 THEN
    INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER,
      SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA)
    VALUES (TARVO_FIN.SQ_RELACIONAMENTO_TITULO_RECEB.NEXTVAL, :sequencial_titulo_receber, :sequencial_pedido,
      :sequencial_nota_saida);
  END IF;
END;)");
    bloco.ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = titulo;
    bloco.ParamByName(QStringLiteral("sequencial_pedido"))->Value = pedido;
    bloco.ParamByName(QStringLiteral("sequencial_nota_saida"))->Value = notaSaida;
    bloco.ExecSQL();
}

// Writes the links of the stored title, updates the detail window, and last moves the due date if
// needed. That last step posts again, so this handler can run nested inside itself; the links
// stand this because each updates before it inserts.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterPost(db::Query& DataSet)
{
    // Clears vSelecao on every way out, early returns and exceptions included. As it acts in the
    // destructor, the test below still sees the flag as it was during the post. m_postandoSelecao
    // is not touched here.
    struct Fim
    {
        bool& selecao;
        ~Fim() { selecao = false; }
    } fim{vSelecao};
    if (vSelecao || m_postandoSelecao)
        return;
    auto f = [&DataSet](const char* nome) { return DataSet.FieldByName(QLatin1String(nome)); };
    const QVariant titulo = f("CHAVE")->Value();
    // Cleared so that the next title does not inherit this one's advance. In a nested post the
    // refund check then depends on the link stored in the table.
    id_adiantamento_fornecedor = 0;
    // Links of the title to the note being billed, to a manual note or to a transport document.
    if (F_Nota_Faturada && !avulsa && F_Nota_Faturada->Q_Nota_Fiscal->Active() &&
        !F_Nota_Faturada->Q_Nota_Fiscal->IsEmpty()) {
        db::Query& n = *F_Nota_Faturada->Q_Nota_Fiscal;
        RelacionaTituloNota(titulo, n.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value(),
                            n.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value());
    }
    // The avulsa flag keeps this branch and the one above apart, so one post links the title to at
    // most one note. A manual note is linked with a null order.
    if (F_Nota_Avulsa && avulsa && F_Nota_Avulsa->Q_Nota_Saida->Active() && !F_Nota_Avulsa->Q_Nota_Saida->IsEmpty())
        RelacionaTituloNota(titulo,
                            F_Nota_Avulsa->Q_Nota_Saida->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value(),
                            QVariant());
    if (cte && id_cte > 0) {
        db::Query bloco;
        // The UPDATE sets the column to the value it already has; its use is the row count, which
        // tells whether the pair of document and title exists. Only a missing pair is inserted.
        bloco.SQL = QStringLiteral(R"(BEGIN
  UPDATE TARVO_FIS.CTE_TITULO_RECEBER
     SET SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber
   WHERE ID_CTE = :id_cte
     AND SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber;
  IF SQL%ROWCOUNT = 0 THEN
    INSERT INTO TARVO_FIS.CTE_TITULO_RECEBER (ID_CTE_TITULO_RECEBER, ID_CTE, SEQUENCIAL_TITULO_RECEBER)
    VALUES (TARVO_FIS.SQ_CTE_TITULO_RECEBER.NEXTVAL, :id_cte, :sequencial_titulo_receber);
  END IF;
END;)");
        bloco.ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = titulo;
        bloco.ParamByName(QStringLiteral("id_cte"))->Value = id_cte;
        bloco.ExecSQL();
    }
    TF_Titulo_Receber_Novo_Detalhe* d = F_Titulo_Receber_Novo_Detalhe;
    if (d) {
        // A replicated company cannot move once the title is stored.
        if (BuscaValorConfig(QStringLiteral("UTILIZA_REPLICACAO_DADOS")).toInt() == 1 && !vazio(f("CODIGO_EMPRESA")))
            d->Trava(d->DBEditEmpresa, true);
        // Refreshed after each post that gets here, so the detail window holds the bank and
        // account as last posted.
        d->old_banco = f("CODIGO_BANCO")->AsFloat();
        d->old_conta = f("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
    }
    // The due date the calendar keeps; posting it runs these rules once more.
    if (f("DATA_VENCIMENTO")->IsNull())
        return;
    auto prorrogado = ConsultaComParametros(
        QStringLiteral("SELECT /*PRG #4049*/ TARVO_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(:empresa, :vencimento) "
                       "DATA_VENCIMENTO FROM DUAL"),
        {{QStringLiteral("empresa"), f("CODIGO_EMPRESA_LOCAL")->Value()},
         {QStringLiteral("vencimento"), f("DATA_VENCIMENTO")->Value()}});
    const QDateTime novo = prorrogado->Fields(0)->AsDateTime();
    // Ends the repetition as well as the plain case. If a due date on the 10th is moved to the
    // 12th, the nested run asks again with the 12th and stops here once the answer is the 12th.
    // Only the dates are compared, so a different time of day causes no further post; an invalid
    // result leaves the due date alone.
    if (!novo.isValid() || novo.date() == f("DATA_VENCIMENTO")->AsDateTime().date())
        return;
    // After a finished post the record is back in browse state and has to be put in edit before a
    // field is assigned.
    if (DataSet.State() == db::DataSetState::Browse)
        DataSet.Edit();
    f("DATA_VENCIMENTO")->AsDateTime = novo;
    // Runs the before and after events again, now on an edit, so the rules reserved for inserts,
    // such as MANUAL, the refusal of origin F and the issue-date window, are not applied a second
    // time.
    DataSet.Post();
}
