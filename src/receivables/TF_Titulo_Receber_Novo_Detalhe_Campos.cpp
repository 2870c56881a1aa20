// The header and "Documento" fields of a receivable title: their searches, the checks run when the
// user leaves them, the bank's default account, the typed account number, the cost-object rule and
// the account check a post runs.
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "payables/RegrasCustoTituloPagar.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/RegrasTituloReceber.h"

using receivables::Parte;

namespace {

// Returns the title's dataset as a writable reference even from const methods. It dereferences the
// data source without a test, so a caller unsure of the link goes through EditandoTitulo first.
db::Query& titulo(const TF_Titulo_Receber_Novo_Detalhe& d)
{
    return *d.DS_Titulo_Receber->DataSet();
}

// A text of spaces counts as empty, just like a null. A zero does not: "0" has a character left
// after trimming, so callers that treat 0 as missing test for it themselves.
bool vazio(const db::Field* f)
{
    return f->IsNull() || f->AsString().trimmed().isEmpty();
}

// The name of a code by a one-row look-up; empty when the code does not exist.
QVariant nome(const char* tabela, const char* coluna, const char* chave, const QVariant& valor)
{
    // A blank code gives a null without going to the database. Passed on to poe, that null clears
    // the name field, which is how an erased code also loses its description.
    if (valor.isNull() || valor.toString().trimmed().isEmpty())
        return QVariant();
    return BuscaCampo(QLatin1String(tabela), QLatin1String(coluna), QLatin1String(chave), QString(), valor);
}

// Focus back on a field the user can reach; a window not on screen has none to give.
void foca(ui::ControlBase* campo)
{
    // Focus is a courtesy here: when the control cannot take it, the step is skipped and the
    // caller goes on to its message or Abort.
    if (campo->CanFocus())
        campo->SetFocus();
}

// A column takes a value only when it changes, so a post that changes nothing writes nothing.
void poe(db::Field* f, const QVariant& valor)
{
    // Null is tested apart from the comparison, so null over null is skipped and null over a value
    // clears it. For example, a field holding 7 is left alone when 7 arrives, written when 8
    // arrives, and cleared when a null arrives.
    if (valor.isNull() ? !f->IsNull() : (f->IsNull() || f->Value() != valor))
        f->Value = valor;
}

// Never returns: the message is shown first, then Abort unwinds the handler that called it.
// Callers rely on this and put the steps meant for an accepted value right after the call, without
// an else.
[[noreturn]] void recusa(const QString& texto, ui::MsgDlgType tipo)
{
    ui::MessageDlg(texto, tipo, {ui::mbOK});
    throw platform::Abort();
}

// A party's code: its name shown, and an inactive party refused.
void confereParte(db::Query& t, Parte parte, const char* campoCodigo, const char* campoNome,
                  const char* tabela, const char* chave)
{
    const db::Field* codigo = t.FieldByName(QLatin1String(campoCodigo));
    // The name is written before the party is tested, so the user sees who was refused. A blank
    // code clears the name here and then skips the test below.
    poe(t.FieldByName(QLatin1String(campoNome)), nome(tabela, "RAZAO_SOCIAL", chave, codigo->Value()));
    if (!vazio(codigo) && !receivables::ParteAtiva(parte, codigo->Value()))
        recusa(receivables::MensagemParteInativa(parte), ui::mtError);
}

// The accounts of the local company and of the company it is a branch of.
const char* const kEmpresaLocal = R"(
   AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA
        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL F
                                 WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))";

} // namespace

// Ties buttons and fields to their handlers. Each search button has a Click handler that stores
// the chosen code and then calls the field's exit handler itself, so a code picked from a list
// goes through the same look-ups and checks as a typed one.
void TF_Titulo_Receber_Novo_Detalhe::LigaCampos()
{
    b_EmpresaLocal->OnClick = [this] { b_EmpresaLocalClick(); };
    b_Empresa->OnClick = [this] { b_EmpresaClick(); };
    b_Especie->OnClick = [this] { b_EspecieClick(); };
    b_Cliente->OnClick = [this] { b_ClienteClick(); };
    b_Emitente->OnClick = [this] { b_EmitenteClick(); };
    btnCedente->OnClick = [this] { btnCedenteClick(); };
    b_Agente->OnClick = [this] { b_AgenteClick(); };
    b_Empenho->OnClick = [this] { b_EmpenhoClick(); };
    b_ObjetoCusto->OnClick = [this] { b_ObjetoCustoClick(); };
    b_EspecieCobranca->OnClick = [this] { b_EspecieCobrancaClick(); };
    b_Banco->OnClick = [this] { b_BancoClick(); };
    b_Conta->OnClick = [this] { b_ContaClick(); };
    DBEditEmpresaLocal->OnExit = [this] { DBEditEmpresaLocalExit(); };
    DBEditEmpresa->OnExit = [this] { DBEditEmpresaExit(); };
    DBEditEspecie->OnExit = [this] { DBEditEspecieExit(); };
    DBEditCliente->OnExit = [this] { DBEditClienteExit(); };
    DBEditEmitente->OnExit = [this] { DBEditEmitenteExit(); };
    edtCedente->OnExit = [this] { CedenteExit(); };
    DBEditAgente->OnExit = [this] { DBEditAgenteExit(); };
    DBEditEmpenho->OnExit = [this] { DBEditEmpenhoExit(); };
    DBEditObjetoCusto->OnExit = [this] { DBEditObjetoCustoExit(); };
    DBEditEspecieCobranca->OnExit = [this] { DBEditEspecieCobrancaExit(); };
    // The bank also needs an enter handler: it notes the bank held on entry, and DBEditBancoExit
    // compares against it to tell whether the bank really changed.
    DBEditBanco->OnEnter = [this] { DBEditBancoEnter(); };
    DBEditBanco->OnExit = [this] { DBEditBancoExit(); };
    DBDateEditVencimentoOriginal->OnExit = [this] { DBDateEditVencimentoOriginalExit(); };
    DezoveDBRadioGroup1->OnClick = [this] { DezoveDBRadioGroup1Change(); };
    // The invoice number, species and series share the account field's handlers.
    for (ui::DBEdit* e : {DBEditConta, DBEditNotaSaida, DBEditEspecieNota, DBEditSerieNota}) {
        // A change in one of these four fields arms PesquisarConta, and leaving one of them runs
        // the account look-up if it is armed. Passing through without typing costs no query.
        e->OnChange = [this] { DBEditContaChange(); };
        e->OnExit = [this] { DBEditContaExit(); };
    }
}

// The guard the exit handlers use before writing to the title. It tests the data source and its
// dataset before titulo dereferences them, and accepts both Edit and Insert, so new and existing
// titles follow the same path.
bool TF_Titulo_Receber_Novo_Detalhe::EditandoTitulo() const
{
    if (!DS_Titulo_Receber || !DS_Titulo_Receber->DataSet())
        return false;
    const db::DataSetState s = titulo(*this).State();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

QVariant TF_Titulo_Receber_Novo_Detalhe::Pesquisa(ui::Edit* campo, const QString& sql, int resultado, bool palavra,
                                                  const QVariantMap& parametros)
{
    // The field gets the focus before the search opens. The result is the value of the column
    // numbered resultado, counted from 1 in the SELECT list, and the callers read a null as
    // nothing chosen and leave the title untouched.
    foca(campo);
    return AbrePesquisaGlobal(sql, resultado, palavra, parametros);
}

// --- searches --------------------------------------------------------------------------------------

namespace {

struct Busca
{
    const char* coluna;
    const char* sql;
    bool palavra;
};

// Shared by both company searches. Column 2 is the code, which is why they ask for result 2. The
// permission function keeps out companies for which it does not return 1.
const char* const kSqlEmpresa = R"(SELECT /*PRG #4050*/ razao_social "Empresa", codigo_empresa "Código"
  FROM TARVO_FIS.Empresa
 WHERE razao_social LIKE :wordsearch
   AND TARVO.PERMISSAO_EMPRESA(codigo_empresa) = 1
 ORDER BY razao_social)";

} // namespace

void TF_Titulo_Receber_Novo_Detalhe::b_EmpresaLocalClick()
{
    const QVariant v = Pesquisa(DBEditEmpresaLocal, QString::fromUtf8(kSqlEmpresa), 2, true);
    if (v.isNull())
        return;
    // Setting the field from code is not the user leaving it, so the exit handler is called by
    // hand to fill in the company's name.
    titulo(*this).FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->Value = v;
    DBEditEmpresaLocalExit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_EmpresaClick()
{
    const QVariant v = Pesquisa(DBEditEmpresa, QString::fromUtf8(kSqlEmpresa), 2, true);
    if (v.isNull())
        return;
    titulo(*this).FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value = v;
    // Besides the name, this call reloads the company's parameters, which may bring the
    // cost-object field into view.
    DBEditEmpresaExit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_EspecieClick()
{
    // The statement has no :wordsearch, so palavra is false here: the whole list of species is
    // offered, ordered by description. The searches that filter by typed words pass true.
    const QVariant v = Pesquisa(DBEditEspecie, QStringLiteral(R"(SELECT /*PRG #4050*/ descricao "Descrição", Codigo_especie "Código"
  FROM TARVO_FIN.ESPECIE_TITULO
 ORDER BY descricao)"),
                                2, false);
    if (v.isNull())
        return;
    titulo(*this).FieldByName(QStringLiteral("CODIGO_ESPECIE"))->Value = v;
    DBEditEspecieExit();
}

namespace {

// The customers by name, for the customer and the assignor.
const char* const kSqlCliente = R"(SELECT /*PRG #4050*/ C.razao_social "Razão Social", C.codigo_cliente "Código", C.CGC
  FROM TARVO_FIN.Cliente C
  JOIN tarvo_ven.v_entidade E ON E.id_entidade = C.id_entidade
 WHERE C.razao_social LIKE :wordsearch
 ORDER BY C.razao_social)";

} // namespace

void TF_Titulo_Receber_Novo_Detalhe::b_ClienteClick()
{
    // Result 2 is the customer's code; the tax number in column 3 is only there to help the user
    // tell customers apart.
    const QVariant v = Pesquisa(DBEditCliente, QString::fromUtf8(kSqlCliente), 2, true);
    if (v.isNull())
        return;
    titulo(*this).FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value = v;
    // This may end in Abort when the customer is inactive, and it also fills an assignor that is
    // still missing.
    DBEditClienteExit();
}

void TF_Titulo_Receber_Novo_Detalhe::btnCedenteClick()
{
    const QVariant v = Pesquisa(edtCedente, QString::fromUtf8(kSqlCliente), 2, true);
    if (v.isNull())
        return;
    // The assignor is a customer too, so a customer's code goes into CODIGO_CEDENTE and
    // CedenteExit looks its name up in the customer table.
    titulo(*this).FieldByName(QStringLiteral("CODIGO_CEDENTE"))->Value = v;
    CedenteExit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_EmitenteClick()
{
    const QVariant v = Pesquisa(DBEditEmitente, QStringLiteral(R"(SELECT /*PRG #4050*/ C.razao_social "Razão Social", C.codigo_cliente "Código"
  FROM TARVO_FIN.Cliente C
  JOIN tarvo_ven.v_entidade E ON E.id_entidade = C.id_entidade
 WHERE C.razao_social LIKE :wordsearch
 ORDER BY C.razao_social)"),
                                2, true);
    if (v.isNull())
        return;
    // The issuer is picked from the customers as well; only the target column differs from the
    // customer search.
    titulo(*this).FieldByName(QStringLiteral("CODIGO_CLIENTE_EMITENTE"))->Value = v;
    DBEditEmitenteExit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_AgenteClick()
{
    QString sql = QStringLiteral(R"(SELECT /*PRG #4050*/ R.razao_social "Razão Social", R.codigo_representante "Código"
  FROM TARVO_FIN.Representante R
  JOIN tarvo_ven.v_entidade E ON E.id_entidade = R.id_entidade
 WHERE R.razao_social LIKE :wordsearch)");
    QVariantMap parametros;
    // Only the customer's own agents when the setting asks; no customer, no agent.
    if (BuscaValorConfig(QStringLiteral("FILTRA_AGENTE_TITULO_RECEBER")).toInt() == 1) {
        sql += QStringLiteral(R"(
   AND R.codigo_representante IN (SELECT CR.codigo_representante FROM TARVO_FIN.Cliente_Representante CR
                                   WHERE CR.codigo_cliente = :cliente))");
        // The parameter is added together with the SQL that names it, so statement and map stay in
        // step. A null customer equals no row in the subquery, which leaves the list empty.
        parametros.insert(QStringLiteral("cliente"), titulo(*this).FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value());
    }
    // The ordering is appended last because the optional condition above has to land inside the
    // WHERE clause.
    sql += QStringLiteral("\n ORDER BY R.razao_social");
    const QVariant v = Pesquisa(DBEditAgente, sql, 2, true, parametros);
    if (v.isNull())
        return;
    titulo(*this).FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value = v;
    DBEditAgenteExit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_EmpenhoClick()
{
    // Offers only active entries that are enabled for finance and whose group type is R or I.
    // DBEditEmpenhoExit tests the active and finance flags again, since a code can also be typed
    // without this search.
    QString sql = QStringLiteral(R"(SELECT /*PRG #4050*/ E.descricao "Descrição", E.codigo_empenho "Código"
  FROM TARVO_GER.Empenho E
  JOIN TARVO_GER.grupo_empenho G ON G.codigo_grupo_empenho = E.codigo_grupo_empenho
 WHERE G.tipo IN ('R','I')
   AND E.ativo = 1
   AND E.tipo_empenho_financeiro = 1
   AND E.descricao LIKE :wordsearch)");
    QVariantMap parametros;
    if (plano_contas_unificado == 1) {
        // With the unified chart, the code must also be a ledger account without children that
        // belongs to the title's company or to the company it is a branch of. The company
        // condition refers to alias C, so it has to go inside the subquery, and the lone
        // parenthesis added after it closes that subquery.
        sql += QStringLiteral(R"(
   AND E.codigo_empenho IN (SELECT C.CONTA FROM TARVO_FIS.CONTA_CONTABIL C
                             WHERE TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)")
               + QString::fromLatin1(kEmpresaLocal) + u')';
        parametros.insert(QStringLiteral("CODIGO_EMPRESA"),
                          titulo(*this).FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    }
    sql += QStringLiteral("\n ORDER BY 2");
    const QVariant v = Pesquisa(DBEditEmpenho, sql, 2, true, parametros);
    if (v.isNull())
        return;
    titulo(*this).FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value = v;
    DBEditEmpenhoExit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_ObjetoCustoClick()
{
    // This search uses another form and does not pass through Pesquisa, so it moves the focus
    // itself.
    foca(DBEditObjetoCusto);
    QString sql = QStringLiteral(R"(SELECT /*PRG #4050*/ o.descricao "Descrição", o.codigo_objeto_custo "Código"
  FROM TARVO_GER.OBJETO_CUSTO o
 WHERE o.ativo = 1)");
    // Reads the account from Q_ContaContabil as verifica_conta_contabil last opened it; nothing is
    // queried again here. The list therefore follows the last account checked.
    const ContaContabilEmpenho conta = ContaContabilDe(*Q_ContaContabil);
    // The list is narrowed to the account's own cost objects only under the unified chart and when
    // possuiObjetoCusto is above 1. With 0 or 1, or without the unified chart, all active cost
    // objects are offered.
    const bool soDaConta = plano_contas_unificado == 1 && conta.possuiObjetoCusto > 1;
    if (soDaConta)
        sql += QStringLiteral(R"(
   AND o.codigo_objeto_custo IN (SELECT co.codigo_objeto_custo FROM tarvo_fis.conta_contabil_objeto_custo co
                                  WHERE co.codigo_conta_contabil = :conta))");
    QVariantMap parametros;
    if (soDaConta)
        parametros.insert(QStringLiteral("conta"), conta.codigoContaContabil);
    // The form is created on first use and kept in its global pointer, so later searches reuse it.
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant v = F_PesquisaGlobal5->Open(sql, 2, 1, 3, pgWordSearch, QString(), parametros);
    if (v.isNull())
        return;
    titulo(*this).FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value = v;
    DBEditObjetoCustoExit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_EspecieCobrancaClick()
{
    // Here the code is the first column, so the result asked for is 1, unlike the other searches.
    // Reordering the SELECT list means changing that number too.
    const QVariant v = Pesquisa(DBEditEspecieCobranca, QStringLiteral(R"(SELECT /*PRG #4050*/ ID_ESPECIE_COBRANCA "Código", DESCRICAO "Descrição"
  FROM TARVO_FIN.ESPECIE_COBRANCA
 WHERE DESCRICAO LIKE :wordsearch
 ORDER BY DESCRICAO)"),
                                1, true);
    if (v.isNull())
        return;
    titulo(*this).FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->Value = v;
    DBEditEspecieCobrancaExit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_BancoClick()
{
    const QVariant v = Pesquisa(DBEditBanco, QStringLiteral(R"(SELECT /*PRG #4050*/ Nome "Nome", codigo_banco "Código"
  FROM TARVO_FIN.Banco
 WHERE Nome LIKE :wordsearch
 ORDER BY Nome)"),
                                2, true);
    if (v.isNull())
        return;
    titulo(*this).FieldByName(QStringLiteral("CODIGO_BANCO"))->Value = v;
    // The exit handler compares the new bank with OldCodBanco, as last stored by DBEditBancoEnter.
    // If they differ and the setting allows it, the bank's default account is filled in as well.
    DBEditBancoExit();
}

// Searches the accounts of the title's bank. colunaRetorno picks what comes back: 1 is the number,
// 2 the name and 5 the sequential that identifies the account. Both callers ask for 5, because a
// number can occur more than once within a bank.
QVariant TF_Titulo_Receber_Novo_Detalhe::pesquisaContaCorrente(int colunaRetorno)
{
    db::Query& t = titulo(*this);
    QString sql = QStringLiteral(R"(SELECT /*PRG #6025*/ C.NUMERO_CONTA "Conta", C.NOME "Nome", B.NOME "Banco", A.NOME "Agência",
       C.SEQUENCIAL_CONTA_CORRENTE "ID"
  FROM TARVO_FIN.CONTA_CORRENTE C
  JOIN TARVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA
  JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO
 WHERE A.CODIGO_BANCO = :CODIGO_BANCO
   AND C.NOME LIKE :WORDSEARCH)");
    // The bank is matched by equality, so a title without a bank gets an empty list: the bank has
    // to be chosen first.
    QVariantMap parametros{{QStringLiteral("CODIGO_BANCO"), t.FieldByName(QStringLiteral("CODIGO_BANCO"))->Value()}};
    // The company condition starts with AND and uses alias C, so it can be appended straight after
    // the WHERE clause, but it must come before the ORDER BY.
    if (nUtilizaEmpresaLocal == 1) {
        sql += QString::fromLatin1(kEmpresaLocal);
        parametros.insert(QStringLiteral("CODIGO_EMPRESA"), t.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->Value());
    }
    sql += QStringLiteral("\n ORDER BY C.NUMERO_CONTA");
    return Pesquisa(DBEditConta, sql, colunaRetorno, true, parametros);
}

void TF_Titulo_Receber_Novo_Detalhe::b_ContaClick()
{
    const QVariant v = pesquisaContaCorrente(5);
    if (v.isNull())
        return;
    db::Query& t = titulo(*this);
    // Sequential, number and name are written together, as they must describe one and the same
    // account. Both texts are looked up by the sequential, not by the number, which can be
    // ambiguous.
    poe(t.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")), v);
    poe(t.FieldByName(QStringLiteral("NUMERO_CONTA")), nome("TARVO_FIN.CONTA_CORRENTE", "NUMERO_CONTA", "SEQUENCIAL_CONTA_CORRENTE", v));
    poe(t.FieldByName(QStringLiteral("NOME_CONTA_CORRENTE")), nome("TARVO_FIN.CONTA_CORRENTE", "NOME", "SEQUENCIAL_CONTA_CORRENTE", v));
    // Reset last, because writing NUMERO_CONTA can fire DBEditContaChange and arm the flag. Left
    // armed, the next exit would look the number up again and could ask the user to choose once
    // more.
    PesquisarConta = false;
}

// --- exit checks -----------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::DBEditEmpresaLocalExit()
{
    if (!EditandoTitulo())
        return;
    db::Query& t = titulo(*this);
    // A blank code clears the name, and an unchanged name is not written, so merely passing
    // through the field does not mark the title as modified.
    poe(t.FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA_ORIGEM")), nome("TARVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", t.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->Value()));
}

void TF_Titulo_Receber_Novo_Detalhe::DBEditEmpresaExit()
{
    db::Query& t = titulo(*this);
    // Only the name depends on the editing state. The parameters below are reloaded even while the
    // title is just being viewed.
    if (EditandoTitulo())
        poe(t.FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA")), nome("TARVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", t.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()));
    // The query is closed before its parameter changes and reopened after, so that its rows belong
    // to the company now in the title.
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = t.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    Q_Parametros->Open();
    // A company without a parameter row counts as not requiring a cost object. This step only
    // shows the two controls; in the other cases their visibility stays as it was.
    if (!Q_Parametros->IsEmpty() &&
        Q_Parametros->FieldByName(QStringLiteral("OBRIGATORIO_OBJETO_CUSTO"))->AsInteger() == 1) {
        DBEditObjetoCusto->SetVisible(true);
        b_ObjetoCusto->SetVisible(true);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEditEspecieExit()
{
    if (!EditandoTitulo())
        return;
    db::Query& t = titulo(*this);
    // Just a name look-up: the species has no active flag to test here, so nothing is refused.
    poe(t.FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO")), nome("TARVO_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", t.FieldByName(QStringLiteral("CODIGO_ESPECIE"))->Value()));
}

void TF_Titulo_Receber_Novo_Detalhe::DBEditClienteExit()
{
    // The text on screen is tested, not the field. When it is blank the handler stops, so neither
    // the name, the tax number nor the assignor is touched.
    if (!EditandoTitulo() || DBEditCliente->Text().trimmed().isEmpty())
        return;
    db::Query& t = titulo(*this);
    const QVariant cliente = t.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
    poe(t.FieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE")), nome("TARVO_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", cliente));
    // Abort leaves the handler here, so an inactive customer does not reach the tax number label
    // and is not copied to the assignor.
    if (!receivables::ParteAtiva(Parte::Cliente, cliente))
        recusa(receivables::MensagemParteInativa(Parte::Cliente), ui::mtError);
    LabelCGC->SetCaption(nome("TARVO_FIN.CLIENTE", "CGC", "CODIGO_CLIENTE", cliente).toString());
    db::Field* cedente = t.FieldByName(QStringLiteral("CODIGO_CEDENTE"));
    // Null and zero both count as no assignor. For example, with customer 120 and an empty
    // assignor, the assignor becomes 120 and CedenteExit fills its name; an assignor already set
    // to 95 is kept.
    if (cedente->IsNull() || cedente->AsFloat() == 0) {
        cedente->Value = cliente;
        // Called by hand because the assignor was set from code; it also applies the assignor's
        // own activity test to the customer just copied.
        CedenteExit();
    }
}

void TF_Titulo_Receber_Novo_Detalhe::CedenteExit()
{
    db::Query& t = titulo(*this);
    const QVariant cedente = t.FieldByName(QStringLiteral("CODIGO_CEDENTE"))->Value();
    // A blank assignor ends the handler without touching its name, since DBEditClienteExit can
    // still supply the customer as a default.
    if (!EditandoTitulo() || vazio(t.FieldByName(QStringLiteral("CODIGO_CEDENTE"))))
        return;
    poe(t.FieldByName(QStringLiteral("RAZAO_SOCIAL_CEDENTE")), nome("TARVO_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", cedente));
    if (!receivables::ParteAtiva(Parte::Cedente, cedente))
        recusa(receivables::MensagemParteInativa(Parte::Cedente), ui::mtError);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEditEmitenteExit()
{
    // A blank issuer is accepted: confereParte clears the name and skips the activity test.
    if (EditandoTitulo())
        confereParte(titulo(*this), Parte::Emitente, "CODIGO_CLIENTE_EMITENTE", "EMITENTE",
                     "TARVO_FIN.CLIENTE", "CODIGO_CLIENTE");
}

void TF_Titulo_Receber_Novo_Detalhe::DBEditAgenteExit()
{
    // Same path as the issuer, but the name and the activity belong to the representatives' table.
    if (EditandoTitulo())
        confereParte(titulo(*this), Parte::Agente, "CODIGO_REPRESENTANTE", "RAZAO_SOCIAL_REPRESENTANTE",
                     "TARVO_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE");
}

void TF_Titulo_Receber_Novo_Detalhe::DBEditEmpenhoExit()
{
    if (!EditandoTitulo() || DBEditEmpenho->Text().trimmed().isEmpty())
        return;
    db::Query& t = titulo(*this);
    const QVariant codigo = t.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value();
    poe(t.FieldByName(QStringLiteral("DESCRICAO_EMPENHO")), nome("TARVO_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", codigo));
    // Warns, puts the focus back on the field and aborts. It never returns, and the checks below
    // depend on that: each one may assume that those above it passed.
    auto aviso = [this](const QString& texto) {
        ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
        foca(DBEditEmpenho);
        throw platform::Abort();
    };
    if (plano_contas_unificado == 1) {
        // Applies the account's cost-object rule and leaves Q_ContaContabil open for the
        // cost-object search. It runs before the checks, so the cost object already follows the
        // new code when one of them aborts.
        verifica_conta_contabil(codigo);
        // Finds the ledger account by its CONTA, which holds the same code as the entry, within
        // the title's company or the one it is a branch of. FILHOS tells whether other accounts
        // hang below it.
        auto conta = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4050*/
       TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) FILHOS,
       E.ATIVO, E.TIPO_EMPENHO_FINANCEIRO
  FROM TARVO_GER.EMPENHO E
  JOIN TARVO_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO
 WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO)") + QString::fromLatin1(kEmpresaLocal),
                                           {{QStringLiteral("CODIGO_EMPENHO"), codigo},
                                            {QStringLiteral("CODIGO_EMPRESA"), t.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()}});
        // The level is tested first, so an account with 3 children that is also inactive gets the
        // last-level message. The test for an empty result keeps the field from being read when no
        // account matched.
        if (!conta->IsEmpty() && conta->FieldByName(QStringLiteral("FILHOS"))->AsInteger() != 0)
            aviso(QStringLiteral("Não pode haver lançamentos para conta ") + DBEditEmpenho->Text().trimmed() +
                  QStringLiteral(" porque ela não é do Ultimo Nível"));
        // No matching account is treated like an inactive one, with the same message.
        if (conta->IsEmpty() || conta->FieldByName(QStringLiteral("ATIVO"))->AsInteger() == 0)
            aviso(QStringLiteral("Conta Contábil Desativada!!"));
        // A row is certain here, because the empty result was already refused above.
        if (conta->FieldByName(QStringLiteral("TIPO_EMPENHO_FINANCEIRO"))->AsInteger() == 0)
            aviso(QStringLiteral("Conta Contábil não ativada para Financeiro!!"));
        return;
    }
    // Without the unified chart the entry stands on its own: there is no ledger account, company
    // or level to test, only the two flags. A code that does not exist is refused as disabled.
    auto empenho = ConsultaComParametros(QStringLiteral("SELECT /*PRG #4050*/ ATIVO, TIPO_EMPENHO_FINANCEIRO "
                                                        "FROM TARVO_GER.EMPENHO WHERE CODIGO_EMPENHO = :CODIGO_EMPENHO"),
                                         {{QStringLiteral("CODIGO_EMPENHO"), codigo}});
    if (empenho->IsEmpty() || empenho->FieldByName(QStringLiteral("ATIVO"))->AsInteger() == 0)
        aviso(QStringLiteral("Empenho Desativado!!"));
    if (empenho->FieldByName(QStringLiteral("TIPO_EMPENHO_FINANCEIRO"))->AsInteger() == 0)
        aviso(QStringLiteral("Empenho não ativado para Financeiro!!"));
}

void TF_Titulo_Receber_Novo_Detalhe::DBEditObjetoCustoExit()
{
    if (!EditandoTitulo() || DBEditObjetoCusto->Text().trimmed().isEmpty())
        return;
    db::Query& t = titulo(*this);
    const QVariant codigo = t.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value();
    poe(t.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")), nome("TARVO_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", codigo));
    const QVariant ativo = nome("TARVO_GER.OBJETO_CUSTO", "ATIVO", "CODIGO_OBJETO_CUSTO", codigo);
    // Only a cost object explicitly marked 0 is refused. A null, which an unknown code also gives,
    // passes this test, while the look-up above has already cleared the description.
    if (!ativo.isNull() && ativo.toInt() == 0) {
        ui::MessageDlg(QStringLiteral("Objeto de Custo Desativado!!"), ui::mtWarning, {ui::mbOK});
        foca(DBEditObjetoCusto);
        throw platform::Abort();
    }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEditEspecieCobrancaExit()
{
    db::Query& t = titulo(*this);
    auto f = [&t](const char* n) { return t.FieldByName(QLatin1String(n)); };
    // An empty kind of collection is valid and means all of them, so a fixed text takes the place
    // of a looked-up name.
    if (vazio(f("ID_ESPECIE_COBRANCA")))
        poe(f("DESCRICAO_ESPECIE_COBRANCA"), QStringLiteral("< Todos >"));
    else
        poe(f("DESCRICAO_ESPECIE_COBRANCA"), nome("TARVO_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", f("ID_ESPECIE_COBRANCA")->Value()));
    // The flag governs only the bank and its button. The daily interest and fine fields are opened
    // whichever value is passed.
    auto habilitaBanco = [this](bool habilita) {
        DBEditBanco->SetEnabled(habilita);
        b_Banco->SetEnabled(habilita);
        DBEditMoraDiaria->SetEnabled(true);
        DBEditMulta->SetEnabled(true);
    };
    // For an origin other than D the kind of collection does not decide the bank: the field is
    // opened, and the account, mora and multa stay as they are.
    if (f("ORIGEM")->AsString() != QLatin1String("D")) {
        habilitaBanco(true);
    } else {
        auto especie = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4050*/ tipo, codigo_banco, percentual_mora_diaria, multa
  FROM TARVO_FIN.ESPECIE_COBRANCA
 WHERE id_especie_cobranca = :id_especie_cobranca)"),
                                             {{QStringLiteral("id_especie_cobranca"), f("ID_ESPECIE_COBRANCA")->Value()}});
        // The account is dropped before the bank is set, because DBEditBancoExit further down may
        // fill in the new bank's default account. Clearing afterwards would wipe that default out.
        if (EditandoTitulo()) {
            // LimpaContaCorrente
            f("SEQUENCIAL_CONTA_CORRENTE")->Clear();
            f("NUMERO_CONTA")->Clear();
            f("NOME_CONTA_CORRENTE")->Clear();
        }
        // Only a kind of type CO dictates the bank and the charges. For other types, or when no
        // kind is found, the user chooses the bank and both rates return to zero.
        if (especie->IsEmpty() || especie->FieldByName(QStringLiteral("TIPO"))->AsString() != QLatin1String("CO")) {
            habilitaBanco(true);
            mora = 0;
            multa = 0;
        } else {
            if (EditandoTitulo()) {
                // Exit runs before Enter on purpose. If OldCodBanco is 10 and the kind brings bank
                // 20, Exit sees the change and may fetch the default account of 20; Enter then
                // stores 20 as the starting point, so the next exit finds no change and keeps the
                // account.
                poe(f("CODIGO_BANCO"), especie->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value());
                DBEditBancoExit();
                DBEditBancoEnter();
            }
            // The kind has set the bank, so the user may not alter it. The two controls are closed
            // directly, as habilitaBanco would also open the interest and fine fields.
            DBEditBanco->SetEnabled(false);
            b_Banco->SetEnabled(false);
            mora = especie->FieldByName(QStringLiteral("PERCENTUAL_MORA_DIARIA"))->AsFloat();
            multa = especie->FieldByName(QStringLiteral("MULTA"))->AsFloat();
        }
    }
    // The page's change handler is called by hand on every path that gets this far, and only if
    // one is assigned.
    if (PageControl1->OnChange)
        PageControl1->OnChange();
}

void TF_Titulo_Receber_Novo_Detalhe::DBEditBancoEnter()
{
    // The starting point for the comparison in DBEditBancoExit. It is also called from
    // DBEditEspecieCobrancaExit after that handler sets the bank itself.
    OldCodBanco = titulo(*this).FieldByName(QStringLiteral("CODIGO_BANCO"))->AsFloat();
}

void TF_Titulo_Receber_Novo_Detalhe::DBEditBancoExit()
{
    db::Query& t = titulo(*this);
    NewCodBanco = t.FieldByName(QStringLiteral("CODIGO_BANCO"))->AsFloat();
    if (!EditandoTitulo() || vazio(t.FieldByName(QStringLiteral("CODIGO_BANCO"))))
        return;
    const QVariant banco = t.FieldByName(QStringLiteral("CODIGO_BANCO"))->Value();
    poe(t.FieldByName(QStringLiteral("NOME_BANCO")), nome("TARVO_FIN.BANCO", "NOME", "CODIGO_BANCO", banco));
    // The default account comes only with the setting at 1 and a bank that differs from the one on
    // entry. Without the second test, just passing through the bank field would replace an account
    // the user had already chosen.
    if (BuscaValorConfig(QStringLiteral("CONTA_CORRENTE_TITULO_RECEBER")).toInt() != 1 || NewCodBanco == OldCodBanco)
        return;
    // The join goes through the account recorded on the bank itself, so it yields the bank's
    // default account and not the list of its accounts.
    QString sql = QStringLiteral(R"(SELECT /*PRG #4050*/ C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA
  FROM TARVO_FIN.CONTA_CORRENTE C
  JOIN TARVO_FIN.BANCO B ON B.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE
 WHERE B.CODIGO_BANCO = :CODIGO_BANCO)");
    QVariantMap parametros{{QStringLiteral("CODIGO_BANCO"), banco}};
    if (nUtilizaEmpresaLocal == 1) {
        sql += QString::fromLatin1(kEmpresaLocal);
        parametros.insert(QStringLiteral("CODIGO_EMPRESA"), t.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    }
    auto padrao = ConsultaComParametros(sql, parametros);
    // With no default, or a default without a number, the account fields keep what they had.
    if (padrao->IsEmpty() || vazio(padrao->FieldByName(QStringLiteral("NUMERO_CONTA"))))
        return;
    poe(t.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")), padrao->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Value());
    poe(t.FieldByName(QStringLiteral("NUMERO_CONTA")), padrao->FieldByName(QStringLiteral("NUMERO_CONTA"))->Value());
}

void TF_Titulo_Receber_Novo_Detalhe::DBEditContaChange()
{
    // Only arms the look-up; the query waits for the exit, so typing a number does not search at
    // each key. Changes made while the title is not being edited, such as loading another one, do
    // not arm it.
    if (EditandoTitulo())
        PesquisarConta = true;
}

void TF_Titulo_Receber_Novo_Detalhe::DBEditContaExit()
{
    if (!PesquisarConta || !EditandoTitulo())
        return;
    // Disarmed before the look-up starts, so an exit raised while the message or the search is
    // open stops at the test above.
    PesquisarConta = false;
    db::Query& t = titulo(*this);
    auto f = [&t](const char* n) { return t.FieldByName(QLatin1String(n)); };
    // Erasing the number means no account: the sequential and the name go with it, so that no
    // hidden link to the old account remains.
    if (vazio(f("NUMERO_CONTA"))) {
        f("SEQUENCIAL_CONTA_CORRENTE")->Clear();
        f("NOME_CONTA_CORRENTE")->Clear();
        return;
    }
    try {
        QString filtro;
        // The number is trimmed for the query only; the field keeps what was typed.
        QVariantMap parametros{{QStringLiteral("CODIGO_BANCO"), f("CODIGO_BANCO")->Value()},
                               {QStringLiteral("CONTA"), f("NUMERO_CONTA")->AsString().trimmed()}};
        if (nUtilizaEmpresaLocal == 1) {
            filtro = QString::fromLatin1(kEmpresaLocal);
            parametros.insert(QStringLiteral("CODIGO_EMPRESA"), f("CODIGO_EMPRESA_LOCAL")->Value());
        }
        // The aggregates always give one row. COUNT tells how many accounts share the number; the
        // two MAX values are the account itself when there is one, and null when there is none.
        auto contas = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4050*/ COUNT(*), MAX(C.SEQUENCIAL_CONTA_CORRENTE), MAX(C.NOME)
  FROM TARVO_FIN.CONTA_CORRENTE C
  JOIN TARVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA
 WHERE A.CODIGO_BANCO = :CODIGO_BANCO
   AND C.NUMERO_CONTA IN (:CONTA))") + filtro,
                                            parametros);
        // With a count of 0 the nulls clear the sequential and the name; with 1 both are that
        // account's. From 2 on, the two MAX values could come from different accounts, so they are
        // ignored and the user has to choose.
        if (contas->Fields(0)->AsInteger() < 2) {
            // The one account with that number in the bank (none: empty).
            poe(f("SEQUENCIAL_CONTA_CORRENTE"), contas->Fields(1)->Value());
            poe(f("NOME_CONTA_CORRENTE"), contas->Fields(2)->Value());
            return;
        }
        ui::MessageDlg(QStringLiteral("Existem várias contas correntes com o número informado..") + u'\r' +
                           QStringLiteral(" Informe a conta corrente desejada na pesquisa a seguir!"),
                       ui::mtWarning, {ui::mbOK});
        const QVariant escolhida = pesquisaContaCorrente(5);
        // Written before the test, so that closing the search without a choice clears the
        // sequential too.
        poe(f("SEQUENCIAL_CONTA_CORRENTE"), escolhida);
        if (escolhida.isNull()) {
            // Without a choice the ambiguous number goes as well, so the title does not keep a
            // number that points to several accounts.
            f("NUMERO_CONTA")->Clear();
            f("NOME_CONTA_CORRENTE")->Clear();
        } else {
            poe(f("NOME_CONTA_CORRENTE"), nome("TARVO_FIN.CONTA_CORRENTE", "NOME", "SEQUENCIAL_CONTA_CORRENTE", escolhida));
        }
    } catch (const platform::DatabaseError&) {
        // When the query fails, the title is left with no account at all rather than a number that
        // was never matched to one.
        for (const char* c : {"SEQUENCIAL_CONTA_CORRENTE", "NUMERO_CONTA", "NOME_CONTA_CORRENTE"})
            poe(f(c), QVariant());
    }
}

void TF_Titulo_Receber_Novo_Detalhe::DBDateEditVencimentoOriginalExit()
{
    db::Query& t = titulo(*this);
    // The original due date drives the current one only on a new title or when gerou_parcela is 1.
    // On an existing title, a due date that has since been changed is not overwritten.
    if (t.State() != db::DataSetState::Insert && gerou_parcela != 1)
        return;
    poe(t.FieldByName(QStringLiteral("DATA_VENCIMENTO")), t.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))->Value());
    // The due date has just been copied, so it is closed to typing and the focus moves past it to
    // the currency.
    DBDateEditVencimento->SetEnabled(false);
    foca(DBEditMoeda);
}

// The document an invoice's title came from; the other origins have none to show.
void TF_Titulo_Receber_Novo_Detalhe::MostraDocumentoOrigem(bool faturamento)
{
    // The number is read only when the document query is open and has a row. An invoice title
    // without one still shows both labels, with the number left blank.
    LabelNumeroDocumento->SetCaption(faturamento && Q_Documento->Active() && !Q_Documento->IsEmpty()
                                         ? Q_Documento->FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString()
                                         : QString());
    LabelDocumentoOrigem->SetVisible(faturamento);
    LabelNumeroDocumento->SetVisible(faturamento);
}

void TF_Titulo_Receber_Novo_Detalhe::DezoveDBRadioGroup1Change()
{
    const int item = DezoveDBRadioGroup1->ItemIndex();
    // With nothing selected the index matches no item and the text is empty, which the tests below
    // treat as neither a forecast nor an invoice.
    const QString origem = DezoveDBRadioGroup1->Items().value(item);
    // Enabling and colour always go together, so a closed field also looks closed.
    auto abre = [](ui::DBEdit* c, bool aberto) {
        c->SetEnabled(aberto);
        CorControleEdicao(c, aberto);
    };
    // These fields open whatever the origin, undoing a state left by an earlier choice.
    for (ui::DBEdit* c : {DBEditCliente, DBEditEmpenho, DBEditBanco})
        abre(c, true);
    b_Cliente->SetEnabled(true);
    b_Empenho->SetEnabled(true);
    b_Banco->SetVisible(true);
    if (origem == QStringLiteral("Previsões") && EditandoTitulo()) {
        // A forecast names no customer yet.
        db::Query& t = titulo(*this);
        // The code and the name are cleared together, along with the tax number label, so nothing
        // of the previous customer stays on screen. While the title is only being viewed, its
        // customer is left alone.
        poe(t.FieldByName(QStringLiteral("CODIGO_CLIENTE")), QVariant());
        poe(t.FieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE")), QVariant());
        LabelCGC->SetCaption(QString());
    }
    const bool faturamento = origem == QLatin1String("Faturamento");
    MostraDocumentoOrigem(faturamento);
    // Invoices and forecasts always let the issuer be entered. For the other origins it depends on
    // the setting, where 0 closes the field.
    if (faturamento || origem == QStringLiteral("Previsões"))
        abre(DBEditEmitente, true);
    else
        abre(DBEditEmitente, BuscaValorConfig(QStringLiteral("UTILIZA_EMITENTE_TITULO")).toInt() != 0);
    b_Emitente->SetEnabled(DBEditEmitente->Enabled());
    // The account follows the bank, since it can only be searched within one. Its button then
    // follows the account field, so the two never disagree.
    abre(DBEditConta, DBEditBanco->Enabled());
    b_Conta->SetEnabled(DBEditConta->Enabled());
    AjustaAprovacao();
}

// --- the ledger account and the bank account ----------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::verifica_conta_contabil(const QVariant& codigo_empenho)
{
    // Loads the ledger account of a code for the title's company and makes the cost-object fields
    // obey it. The open query stays behind as the account that b_ObjetoCustoClick reads.
    db::Query& t = titulo(*this);
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName(QStringLiteral("codigo_empenho"))->Value = codigo_empenho;
    Q_ContaContabil->ParamByName(QStringLiteral("codigo_empresa"))->Value = t.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    Q_ContaContabil->Open();
    // The cases below may write to the title, so it is put into edit mode first if it is only
    // being viewed.
    if (t.State() != db::DataSetState::Edit && t.State() != db::DataSetState::Insert)
        t.Edit();
    const ContaContabilEmpenho conta = ContaContabilDe(*Q_ContaContabil);
    switch (RegraObjetoConta(conta)) {
    case ObjetoDaConta::Fixo:
        // The account admits one cost object: it is filled in and locked, replacing what the user
        // had.
        poe(t.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")), conta.codigoObjetoCusto);
        poe(t.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")), conta.descricao);
        Trava(DBEditObjetoCusto, true);
        break;
    case ObjetoDaConta::Livre:
        // The user chooses. The field is unlocked, and a cost object already there is kept.
        Trava(DBEditObjetoCusto, false);
        break;
    case ObjetoDaConta::Nenhum:
        // The account takes no cost object, so one left over from a previous account is removed
        // before the field is locked.
        t.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Clear();
        t.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"))->Clear();
        Trava(DBEditObjetoCusto, true);
        break;
    }
}

// Compares the title's bank and account with the pair last accepted and queries only when they
// differ. It may redirect the title to a correspondent account. On success the final pair becomes
// the new reference; on refusal it aborts, which stops the post.
void TF_Titulo_Receber_Novo_Detalhe::ValidaContaCorrente()
{
    db::Query& t = titulo(*this);
    auto f = [&t](const char* n) { return t.FieldByName(QLatin1String(n)); };
    new_banco = f("CODIGO_BANCO")->AsFloat();
    new_conta = f("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
    // Records the accepted pair. It reads the fields again instead of copying new_banco and
    // new_conta, because the correspondent branch may have replaced both by then.
    auto fim = [&] {
        old_banco = f("CODIGO_BANCO")->AsFloat();
        old_conta = f("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
    };
    // A title with a settlement date skips the checks; its current pair is simply taken as the
    // reference.
    if (!f("DATA_BAIXA")->IsNull()) {
        fim();
        return;
    }
    // Keeps the typed number for correction but drops the account it led to. Arming PesquisarConta
    // makes the next exit look that number up again even if it is not retyped. Abort leaves before
    // fim, so the reference pair stays as it was.
    auto recusaConta = [&](const QString& texto) {
        PesquisarConta = true;
        ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
        f("SEQUENCIAL_CONTA_CORRENTE")->Clear();
        f("NOME_CONTA_CORRENTE")->Clear();
        foca(DBEditConta);
        throw platform::Abort();
    };
    const bool semNumero = vazio(f("NUMERO_CONTA"));
    // An unchanged pair is not checked again: with bank 10 and account 57 on both sides, the post
    // goes on without a query.
    if (!semNumero && (new_conta != old_conta || new_banco != old_banco)) {
        // Account and bank are both in the WHERE clause, so an account of another bank gives no
        // row, the same as one that does not exist. The LEFT JOINs keep accounts that have no
        // correspondent, with those columns null.
        auto c = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4049*/ c.nome, c.sequencial_conta_corrente, c.numero_conta, a.codigo_banco,
       b.banco_correspondente correspondente, c.seq_conta_correspondente, cc.numero_conta nro_correspondente,
       aa.codigo_banco banco_correspondente, c.codigo_empresa
  FROM tarvo_fin.conta_corrente c
  JOIN tarvo_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia
  JOIN tarvo_fin.banco b ON b.codigo_banco = a.codigo_banco
  LEFT JOIN tarvo_fin.conta_corrente cc ON cc.sequencial_conta_corrente = c.seq_conta_correspondente
  LEFT JOIN tarvo_fin.agencia aa ON aa.sequencial_agencia = cc.sequencial_agencia
 WHERE c.sequencial_conta_corrente = :sequencial_conta_corrente
   AND a.codigo_banco = :codigo_banco)"),
                                       {{QStringLiteral("sequencial_conta_corrente"), f("SEQUENCIAL_CONTA_CORRENTE")->Value()},
                                        {QStringLiteral("codigo_banco"), f("CODIGO_BANCO")->Value()}});
        if (c->IsEmpty())
            recusaConta(QStringLiteral("Conta corrente inválida ou não pertence ao banco informado!"));
        auto col = [&c](const char* n) { return c->FieldByName(QLatin1String(n)); };
        if (nUtilizaEmpresaLocal == 1 && col("codigo_empresa")->AsFloat() != f("CODIGO_EMPRESA_LOCAL")->AsFloat())
            recusaConta(QStringLiteral("A Conta Corrente informada pertence a outra empresa. Por favor verifique!"));
        poe(f("NOME_CONTA_CORRENTE"), col("nome")->Value());
        // Both conditions are needed: the bank must be marked as working through a correspondent,
        // and the account must name which one.
        if (col("correspondente")->AsInteger() == 1 && col("seq_conta_correspondente")->AsFloat() != 0) {
            // The title goes to the correspondent; the chosen account stays as its correspondent data.
            const QVariant bancoEscolhido = f("CODIGO_BANCO")->Value();
            // The chosen values are held aside before the writes below replace them. For example,
            // bank 10 with account 57, whose correspondent is account 80 of bank 20: the title
            // ends up with 20 and 80, while 10 and 57 go to the correspondent columns. As fim then
            // stores 20 and 80, posting again unchanged does not redirect again.
            const QVariant numeroEscolhido = f("NUMERO_CONTA")->Value();
            const QVariant contaEscolhida = f("SEQUENCIAL_CONTA_CORRENTE")->Value();
            poe(f("SEQUENCIAL_CONTA_CORRENTE"), col("seq_conta_correspondente")->Value());
            poe(f("CODIGO_BANCO"), col("banco_correspondente")->Value());
            poe(f("NUMERO_CONTA"), col("nro_correspondente")->Value());
            poe(f("NOME_CONTA_CORRENTE"), nome("TARVO_FIN.CONTA_CORRENTE", "NOME", "NUMERO_CONTA", col("nro_correspondente")->Value()));
            poe(f("NOME_BANCO_CORRESPONDENTE"), nome("TARVO_FIN.BANCO", "NOME", "CODIGO_BANCO", bancoEscolhido));
            poe(f("NOME_CONTA_CORRES"), nome("TARVO_FIN.CONTA_CORRENTE", "NOME", "NUMERO_CONTA", numeroEscolhido));
            poe(f("SEQ_CONTA_CORRESPONDENTE"), contaEscolhida);
            poe(f("BANCO_CORRESPONDENTE"), bancoEscolhido);
            poe(f("NUMERO_CONTA_CORRES"), numeroEscolhido);
        } else {
            poe(f("SEQUENCIAL_CONTA_CORRENTE"), col("sequencial_conta_corrente")->Value());
            // An ordinary account has no correspondent, so a link left by a previously chosen
            // account is removed.
            poe(f("SEQ_CONTA_CORRESPONDENTE"), QVariant());
            poe(f("BANCO_CORRESPONDENTE"), QVariant());
        }
    } else if (semNumero && new_conta != old_conta && !f("BANCO_CORRESPONDENTE")->IsNull()) {
        // Reached when the number is blank, the account differs from the reference and the title
        // still carries a correspondent bank. An account marked S is then refused, since it would
        // stand in the title without its number.
        const QVariant ativa = nome("tarvo_fin.conta_corrente", "ativa", "sequencial_conta_corrente",
                                    f("SEQUENCIAL_CONTA_CORRENTE")->Value());
        if (ativa.toString() == QLatin1String("S")) {
            // Armed again so that leaving the account field repeats the look-up.
            PesquisarConta = true;
            f("SEQUENCIAL_CONTA_CORRENTE")->Clear();
            ui::MessageDlg(QStringLiteral("Número da conta inválido! Verifique!"), ui::mtWarning, {ui::mbOK});
            foca(DBEditConta);
            throw platform::Abort();
        }
    }
    // The number is read again instead of using semNumero, because the correspondent's own number,
    // written above, may be blank. Without a number nothing of the account stays, correspondent
    // data included.
    if (vazio(f("NUMERO_CONTA")))
        for (const char* c : {"SEQUENCIAL_CONTA_CORRENTE", "NOME_CONTA_CORRENTE", "NOME_BANCO_CORRESPONDENTE",
                              "NOME_CONTA_CORRES", "SEQ_CONTA_CORRESPONDENTE", "BANCO_CORRESPONDENTE",
                              "NUMERO_CONTA_CORRES"})
            poe(f(c), QVariant());
    // Runs last, so the reference pair holds what the title carries after the redirection and the
    // clearing above.
    fim();
}
