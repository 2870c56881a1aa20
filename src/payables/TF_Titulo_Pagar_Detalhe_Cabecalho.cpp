// The header lookups of the payable-title detail: a search or a typed code fills the names that
// follow from it.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/VerificacoesCadastro.h"
#include "payables/RegrasTituloPagar.h"
#include "payables/TF_Titulo_Pagar.h"
#include "platform/Errors.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <functional>

namespace {

// Reaches the title row through the F_Titulo_Pagar form, so that form must exist whenever one of
// the helpers below runs.
db::Field* campoTitulo(const char* nome)
{
    return F_Titulo_Pagar->Q_TituloPagar->FieldByName(QLatin1String(nome));
}

// A coded field left: its name (and what else the lookup gives) follows the code.
void preencheDoCodigo(const char* codigo, const QString& tabela, const QString& chave,
                      const std::vector<std::pair<const char*, const char*>>& copias)
{
    // Each pair in copias is the title field to fill, then the lookup column it comes from. For
    // the bank, NOME_BANCO and NOME copy column NOME of TARVO_FIN.BANCO into the row's NOME_BANCO.
    const QVariant valor = campoTitulo(codigo)->Value();
    QStringList colunas;
    for (const auto& c : copias)
        colunas << QLatin1String(c.second);
    // A null code skips the database and leaves linha null, so the targets are cleared below and
    // do not keep the name of an earlier code. A lookup that finds nothing ends the same way.
    auto linha = valor.isNull()
                     ? nullptr
                     : BuscaCampos(tabela, colunas.join(QLatin1Char(',')), chave, QString(), valor);
    // The index walks the result in step with copias, which works because the column list was
    // built from copias in the same order.
    int i = 0;
    for (const auto& c : copias) {
        db::Field* destino = campoTitulo(c.first);
        if (linha)
            destino->Value = (*linha)[i]->Value();
        else
            destino->Clear();
        ++i;
    }
}

// A searched code goes into the row and runs the edit's own exit, as a typed one does.
void pesquisaCodigo(QWidget* edit, const QString& sql, int resultado, int colunaPadrao, int operador,
                    const char* codigo, const std::function<void()>& saida, const QVariantMap& parametros = {})
{
    // Of can give null, so the pointer is tested before CanFocus is asked and the focus moves to
    // the code's edit.
    if (auto* c = ui::ControlBase::Of(edit); c && c->CanFocus())
        c->SetFocus();
    // The search form is created on first need and then reused by later searches.
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    // The argument resultado is the column whose value comes back, counted from 1: the supplier
    // search passes 2 for "Código", the company search passes 1 for "Código Empresa".
    const QVariant v = F_PesquisaGlobal5->Open(sql, resultado, colunaPadrao, operador, pgWordSearch, QString(), parametros);
    // Null means nothing was chosen, and the row stays as it was. Otherwise the field is written
    // before saida runs, because the exit methods read the code back from the row.
    if (v.isNull())
        return;
    campoTitulo(codigo)->Value = v;
    saida();
}

// The same through the plain search dialog, over a query prepared here.
void pesquisaSimples(QWidget* edit, const QString& sql, bool palavra, const char* codigo,
                     const std::function<void()>& saida, const QVariantMap& parametros = {})
{
    if (auto* c = ui::ControlBase::Of(edit); c && c->CanFocus())
        c->SetFocus();
    // The result column is fixed at 2, so a query handed to this helper must select its code
    // second, as the species, bank and currency searches do. The flag palavra is true for the bank
    // search, whose SQL has a :wordsearch placeholder, and false for the other two, which have
    // none.
    const QVariant v = AbrePesquisaGlobal(sql, 2, palavra, parametros);
    if (v.isNull())
        return;
    campoTitulo(codigo)->Value = v;
    saida();
}

// Shared by the searches for the title's company and for the local company. Its filter on
// EMPRESAS_PERMITIDAS matches the test in VerificaEmpresaPermitida, so the list offers the
// companies that the exit methods will accept.
const QString kPesquisaEmpresa = QStringLiteral(R"(SELECT /*PRG #4044*/ E.CODIGO_EMPRESA "Código Empresa", E.RAZAO_SOCIAL "Razão Social"
  FROM TARVO_FIS.EMPRESA E
 WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM TARVO.EMPRESAS_PERMITIDAS P))");

} // namespace

// Looks up the supplier by the code in the row and copies its name, document and person type. It
// does nothing outside edit or insert, or with a blank edit. A supplier with an inactive entity or
// a blocked situation ends in Abort, which also stops whatever called this exit.
void TF_Titulo_Pagar_Detalhe::DBEdit2Exit()
{
    db::Query& t = *MainTable;
    if (!Editando() || DBEdit2->Text().trimmed().isEmpty())
        return;
    // In Oracle the WHERE clause sees table columns, not select-list aliases. So situacao = 'A'
    // tests the supplier's own column, while the field SITUACAO read further down is the result of
    // the SITUACAO_FORNECEDOR function. One row can therefore pass the filter with 'A' and still
    // come back with 'B'.
    const auto f = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4044*/ codigo_fornecedor, razao_social, cgc,
       TARVO_MAT.SITUACAO_FORNECEDOR(codigo_fornecedor) situacao, tipo_pessoa, id_entidade
  FROM tarvo_mat.fornecedor
 WHERE codigo_fornecedor = :codigo_fornecedor
   AND situacao = 'A')"),
                                         {{QStringLiteral("codigo_fornecedor"),
                                           t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value()}});
    if (f->IsEmpty()) {
        // An unknown or inactive supplier keeps its code, without a name.
        t.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"))->Clear();
        return;
    }
    t.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"))->Value = f->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->Value();
    t.FieldByName(QStringLiteral("CGC_FORNECEDOR"))->Value = f->FieldByName(QStringLiteral("CGC"))->Value();
    t.FieldByName(QStringLiteral("TIPO_PESSOA_FORNECEDOR"))->Value = f->FieldByName(QStringLiteral("TIPO_PESSOA"))->Value();
    db::Field* entidade = f->FieldByName(QStringLiteral("ID_ENTIDADE"));
    // A supplier without an entity skips this test. With one, any answer other than 1 counts as
    // inactive.
    if (!entidade->IsNull() && EntidadeAtiva(entidade->AsFloat()) != 1) {
        ui::MessageDlg(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o "
                                      "Cadastro de Entidades! "),
                       ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    // This is the function's result, not the column filtered in the query, so it has to be tested
    // separately. The focus goes back to the code before the Abort, where the user can change it.
    if (f->FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("B")) {
        ui::MessageBox(QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"),
                       QStringLiteral("Fornecedor bloqueado"), ui::MB_OK | ui::MB_ICONWARNING);
        if (DBEdit2->CanFocus())
            DBEdit2->SetFocus();
        throw platform::Abort();
    }
}

// Column 2 of this list, the code, is the one returned. The join to V_ENTIDADE leaves out
// suppliers that have no entity in that view.
void TF_Titulo_Pagar_Detalhe::b_FornecedorClick()
{
    pesquisaCodigo(DBEdit2, QStringLiteral(R"(SELECT /*PRG #4044*/ F.RAZAO_SOCIAL "Nome", F.CODIGO_FORNECEDOR "Código", F.CGC "CNPJ",
       F.NOME_FANTASIA "Nome Fantasia"
  FROM TARVO_MAT.FORNECEDOR F
  JOIN TARVO_VEN.V_ENTIDADE E ON F.ID_ENTIDADE = E.ID_ENTIDADE
 WHERE F.SITUACAO = 'A')"),
                   2, 1, 1, "CODIGO_FORNECEDOR", [this] { DBEdit2Exit(); });
}

// Accepts a species code only if it exists and is assigned to the current user. A blank code is
// refused like a wrong one, unlike in the supplier and company exits, where a blank edit simply
// returns.
void TF_Titulo_Pagar_Detalhe::DBEdit15Exit()
{
    if (!Editando())
        return;
    db::Query& t = *MainTable;
    const QString codigo = t.FieldByName(QStringLiteral("CODIGO_ESPECIE"))->AsString().trimmed();
    std::unique_ptr<db::Query> especie;
    // For a blank code no query is made and especie stays null, so the test below must look at the
    // pointer before calling IsEmpty.
    if (!codigo.isEmpty())
        especie = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4044*/ E.DESCRICAO, E.SEQUENCIAL_ESPECIE_TITULO
  FROM TARVO_FIN.ESPECIE_TITULO E
 WHERE E.CODIGO_ESPECIE = :codigo
   AND EXISTS (SELECT 1 FROM TARVO_FIN.ESPECIE_TITULO_USUARIO EU
                WHERE EU.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO
                  AND UPPER(TRIM(EU.USUARIO)) = UPPER(TRIM(:usuario))))"),
                                        {{QStringLiteral("codigo"), codigo}, {QStringLiteral("usuario"), RetornaUsuario()}});
    if (!especie || especie->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"),
                       ui::mtInformation, {ui::mbOK});
        // Both the edit's text and the row's field are emptied, so the refused code stays in
        // neither.
        DBEdit15->SetText(QString());
        t.FieldByName(QStringLiteral("CODIGO_ESPECIE"))->Clear();
        t.FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO"))->Clear();
        throw platform::Abort();
    }
    // Fields are read by position: 0 is DESCRICAO and 1 is SEQUENCIAL_ESPECIE_TITULO. Changing the
    // SELECT list means changing these indexes.
    t.FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO"))->Value = especie->Fields(0)->Value();
    t.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value = especie->Fields(1)->Value();
}

// The list holds just the species assigned to the user. The picked code still goes through
// DBEdit15Exit, which checks it again and fills the description and the sequential.
void TF_Titulo_Pagar_Detalhe::B_EspecieClick()
{
    pesquisaSimples(DBEdit15, QStringLiteral(R"(SELECT /*PRG #4044*/ E.DESCRICAO "Descrição", E.CODIGO_ESPECIE "Código"
  FROM TARVO_FIN.ESPECIE_TITULO E
 WHERE EXISTS (SELECT 1 FROM TARVO_FIN.ESPECIE_TITULO_USUARIO EU
                WHERE EU.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO
                  AND EU.USUARIO = :usuario)
 ORDER BY E.DESCRICAO)"),
                    false, "CODIGO_ESPECIE", [this] { DBEdit15Exit(); },
                    {{QStringLiteral("usuario"), RetornaUsuario().trimmed().toUpper()}});
}

// Returns normally only for a company found in EMPRESAS_PERMITIDAS; otherwise it throws Abort.
// Callers put it before their own writes, so a refused company gets no name looked up. A null
// company matches no row in SQL and is refused as well.
void TF_Titulo_Pagar_Detalhe::VerificaEmpresaPermitida(QWidget* edit, const QVariant& empresa)
{
    if (!ConsultaComParametros(QStringLiteral("SELECT /*PRG #4044*/ 1 FROM TARVO.EMPRESAS_PERMITIDAS "
                                              "WHERE CODIGO_EMPRESA = :codigo_empresa"),
                               {{QStringLiteral("codigo_empresa"), empresa}})
             ->IsEmpty())
        return;
    if (auto* c = ui::ControlBase::Of(edit); c && c->CanFocus())
        c->SetFocus();
    ui::MessageDlg(QStringLiteral("Empresa não permitida!"), ui::mtError, {ui::mbOK});
    throw platform::Abort();
}

// The order matters: the company is checked first, since a refusal throws and must keep
// SugereEmpresaLocal and the name lookup from running for it.
void TF_Titulo_Pagar_Detalhe::DBEdit20Exit()
{
    if (!Editando() || DBEdit20->Text().trimmed().isEmpty())
        return;
    const QVariant empresa = MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    VerificaEmpresaPermitida(DBEdit20, empresa);
    SugereEmpresaLocal();
    MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA"))->Value =
        BuscaCampo(QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_EMPRESA"),
                   QString(), empresa);
}

// A blank edit passes the permission check, and the null code then makes preencheDoCodigo clear
// the local company's name.
void TF_Titulo_Pagar_Detalhe::DBEdit13Exit()
{
    if (Editando() && !DBEdit13->Text().trimmed().isEmpty())
        VerificaEmpresaPermitida(DBEdit13, MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->Value());
    preencheDoCodigo("CODIGO_EMPRESA_LOCAL", QStringLiteral("TARVO_FIS.EMPRESA"),
                     QStringLiteral("CODIGO_EMPRESA"), {{"RAZAO_SOCIAL_LOCAL", "RAZAO_SOCIAL"}});
}

// Replaces the title number with what LimpaNumeroTitulo makes of it, and writes only when the two
// differ, so leaving an already normalised number does not touch the field.
void TF_Titulo_Pagar_Detalhe::DBEdit1Exit()
{
    if (!Editando())
        return;
    db::Field* numero = MainTable->FieldByName(QStringLiteral("NUMERO_TITULO"));
    const QString limpo = LimpaNumeroTitulo(numero->AsString());
    if (limpo != numero->AsString())
        numero->Value = limpo;
}

// Differs from b_EmpresaClick in the target field and the exit it runs; both take column 1 of the
// same company list.
void TF_Titulo_Pagar_Detalhe::B_LocalClick()
{
    pesquisaCodigo(DBEdit13, kPesquisaEmpresa, 1, 1, 2, "CODIGO_EMPRESA_LOCAL", [this] { DBEdit13Exit(); });
}

void TF_Titulo_Pagar_Detalhe::b_EmpresaClick()
{
    pesquisaCodigo(DBEdit20, kPesquisaEmpresa, 1, 1, 2, "CODIGO_EMPRESA", [this] { DBEdit20Exit(); });
}

// The true passed here goes with the :wordsearch placeholder in the LIKE condition. Taking one out
// without the other would break the search.
void TF_Titulo_Pagar_Detalhe::b_BancoClick()
{
    pesquisaSimples(DBEditBanco, QStringLiteral(R"(SELECT /*PRG #4044*/ NOME "Banco", CODIGO_BANCO "Código"
  FROM TARVO_FIN.BANCO
 WHERE NOME LIKE :wordsearch)"),
                    true, "CODIGO_BANCO", [this] { DBEditBancoExit(); });
}

// With a code present, the name is copied from the bank table, or cleared if that table has no
// such code.
void TF_Titulo_Pagar_Detalhe::DBEditBancoExit()
{
    if (!Editando() || DBEditBanco->Text().trimmed().isEmpty())
        return;
    preencheDoCodigo("CODIGO_BANCO", QStringLiteral("TARVO_FIN.BANCO"), QStringLiteral("CODIGO_BANCO"),
                     {{"NOME_BANCO", "NOME"}});
}

void TF_Titulo_Pagar_Detalhe::b_MoedaClick()
{
    pesquisaSimples(DBEditMoeda, QStringLiteral(R"(SELECT /*PRG #4044*/ DESCRICAO "Descricao", CODIGO_INDICE "Código"
  FROM TARVO_FIN.INDICE)"),
                    false, "CODIGO_INDICE", [this] { DBEditMoedaExit(); });
}

// Offers the payees that have a bank account registered under the title's supplier. A supplier is
// required first, because it is the query's only filter on whose accounts are listed.
void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick()
{
    const QVariant fornecedor = MainTable->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value();
    if (fornecedor.isNull() || fornecedor.toString().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Informe o Fornecedor!"), ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    if (edtFavorecido->CanFocus())
        edtFavorecido->SetFocus();
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    // F is the payee and F2 the title's supplier, both rows of the same supplier table reached
    // through the account's two entity columns. Column 1, the payee's supplier code, is returned.
    const QVariant v = F_PesquisaGlobal5->Open(QStringLiteral(R"(SELECT F.CODIGO_FORNECEDOR "Código", F.RAZAO_SOCIAL "Razão Social",
       CCE.CONTA || '-' || CCE.DIGITO_CONTA "Conta", CCE.AGENCIA || '-' || CCE.DIGITO_AGENCIA "Agência",
       F.CGC "CNPJ"
  FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE CCE, TARVO_MAT.FORNECEDOR F, TARVO_MAT.FORNECEDOR F2
 WHERE CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE
   AND CCE.ID_ENTIDADE = F2.ID_ENTIDADE
   AND F2.CODIGO_FORNECEDOR = :p_fornecedor)"),
                                               1, 3, 2, pgWordSearch, QString(),
                                               {{QStringLiteral("p_fornecedor"), fornecedor}});
    // No choice leaves the present payee alone. A choice is written first, since edtFavorecidoExit
    // reads the code from the row.
    if (v.isNull())
        return;
    MainTable->FieldByName(QStringLiteral("CODIGO_FAVORECIDO"))->Value = v;
    edtFavorecidoExit();
}

// Finds the payee's account under the title's supplier and fills two sets of fields: joined texts
// for display, and the separate bank, branch and account parts. A code that is null or zero counts
// as no payee and returns at once.
void TF_Titulo_Pagar_Detalhe::edtFavorecidoExit()
{
    db::Query& t = *MainTable;
    auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
    if (!Editando() || campo("CODIGO_FAVORECIDO")->AsFloat() == 0)
        return;
    // The supplier is a number taken from the row, never typed text, so it may stand in the
    // condition; the payee is bound as the key.
    const qint64 fornecedor = campo("CODIGO_FORNECEDOR")->AsLargeInt();
    // The inner joins mean a payee is found only if the supplier has an account naming it and that
    // account's bank exists in TARVO_FIN.BANCO. If any of these is lacking, the result is null and
    // the payee is refused below.
    const auto linha = BuscaCampos(
        QStringLiteral("TARVO_FIN.CONTA_CORRENTE_ENTIDADE CCE, TARVO_MAT.FORNECEDOR F, TARVO_MAT.FORNECEDOR F2, "
                       "TARVO_FIN.BANCO B"),
        QStringLiteral("F.ID_ENTIDADE, F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA, CCE.CODIGO_BANCO, CCE.AGENCIA, "
                       "CCE.DIGITO_AGENCIA, CCE.CONTA, CCE.DIGITO_CONTA, B.NOME NOME_BANCO, "
                       "CCE.TIPO_PESSOA_FAVORECIDO"),
        QStringLiteral("F.CODIGO_FORNECEDOR"),
        QStringLiteral("CCE.CODIGO_BANCO = B.CODIGO_BANCO AND CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE "
                       "AND CCE.ID_ENTIDADE = F2.ID_ENTIDADE AND F2.CODIGO_FORNECEDOR = ") +
            QString::number(fornecedor),
        campo("CODIGO_FAVORECIDO")->Value());
    // The display fields are emptied before the message, so the details of an earlier payee are
    // not left beside a refused code.
    if (!linha) {
        for (const char* nome : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV",
                                 "CONTA_CORRENTE_FAV"})
            campo(nome)->Clear();
        ui::MessageDlg(QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"), ui::mtWarning, {ui::mbOK});
        throw platform::Abort();
    }
    // The numbers are positions in the column list above, counted from 0: 4 is CCE.CODIGO_BANCO, 9
    // is NOME_BANCO and 10 is TIPO_PESSOA_FAVORECIDO. A column inserted in the middle of that list
    // shifts them all.
    const auto valor = [&linha](int i) { return (*linha)[i]->AsString(); };
    const QString banco = valor(4), agencia = valor(5), digitoAgencia = valor(6), conta = valor(7),
                  digitoConta = valor(8), tipo = valor(10);
    campo("RAZAO_FAVORECIDO")->Value = valor(1);
    campo("CGC_FAVORECIDO")->Value = valor(2);
    // Code and name are joined for display, so bank 7 named Banco X reads "7-Banco X". Branch 1234
    // with digit 5 likewise becomes "1234-5", while the parts go unjoined into the _CCE fields.
    campo("BANCO_FAV")->Value = banco + QLatin1Char('-') + valor(9);
    campo("CODIGO_AGENCIA_FAV")->Value = agencia + QLatin1Char('-') + digitoAgencia;
    campo("CONTA_CORRENTE_FAV")->Value = conta + QLatin1Char('-') + digitoConta;
    campo("CODIGO_BANCO_FAVORECIDO_CCE")->Value = banco;
    campo("AGENCIA_FAVORECIDO_CCE")->Value = agencia;
    campo("DIGITO_AGENCIA_CCE")->Value = digitoAgencia;
    campo("CONTA_FAVORECIDO_CCE")->Value = conta;
    campo("DIGITO_CONTA_FAVORECIDO_CCE")->Value = digitoConta;
    campo("TIPO_PESSOA_FAVORECIDO_CCE")->Value = tipo;
    RotuloDocumentoFavorecido(tipo);
}

// Sets the caption and the edit mask of the payee's document from the person type. 'J' gives CNPJ;
// any other value, including an empty one, gives CPF.
void TF_Titulo_Pagar_Detalhe::RotuloDocumentoFavorecido(const QString& tipoPessoa)
{
    LabelCgcFavorecido->SetCaption(tipoPessoa == QLatin1String("J") ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    // DECODE has no default here, so a type other than 'J' or 'F' yields a null mask even though
    // the caption then says CPF.
    const auto q = ConsultaComParametros(
        QStringLiteral("SELECT DECODE(:TIPO_ENTIDADE, 'J', C.MASCARA_CNPJ, 'F', C.MASCARA_CPF) MASCARA "
                       "FROM TARVO.CONFIG_TARVO C"),
        {{QStringLiteral("TIPO_ENTIDADE"), tipoPessoa}});
    edtCgcFavorecido->SetEditMask(q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("MASCARA"))->AsString());
}

// A contract without a supplier of its own takes the one of its contract type and is offered
// whatever the title's supplier is. If the title has no supplier yet, the comparison with null is
// never true, and only contracts without their own supplier are listed.
void TF_Titulo_Pagar_Detalhe::B_ContratoClick()
{
    pesquisaCodigo(DBEditContrato, QStringLiteral(R"( select /*PRG #4044*/ C.CODIGO_EMPRESA "Empresa", C.ID_CONTRATO "Contrato",
       F.RAZAO_SOCIAL "Fornecedor", C.DATA "Emissão", C.DATA_VENCIMENTO "Vencimento", C.VALOR "Valor"
  FROM TARVO_FIN.CONTRATO C, TARVO_FIN.TIPO_CONTRATO T, TARVO_MAT.FORNECEDOR F
 WHERE C.ID_TIPO_CONTRATO = T.ID_TIPO_CONTRATO
   AND NVL(C.CODIGO_FORNECEDOR, T.CODIGO_FORNECEDOR_TIT) = F.CODIGO_FORNECEDOR
   AND T.TIPO IN ('FO', 'DP', 'CG')
   AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = :p_fornecedor)
 ORDER BY C.ID_CONTRATO)"),
                   2, 1, 1, "ID_CONTRATO", [this] { DBEditContratoExit(); },
                   {{QStringLiteral("p_fornecedor"), MainTable->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value()}});
}

// Lists enrolments whose course belongs to the title's company, reached through the grade, and
// puts the chosen enrolment number into DOCUMENTO as text. No exit method runs afterwards, unlike
// in the searches that go through pesquisaCodigo.
void TF_Titulo_Pagar_Detalhe::b_MatriculaClick()
{
    if (auto* c = ui::ControlBase::Of(DBEditDocumento); c && c->CanFocus())
        c->SetFocus();
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant v = F_PesquisaGlobal5->Open(
        QStringLiteral(R"( SELECT /*PRG #4044*/ M.ID_MATRICULA "Matricula", M.ANO "Ano", M.ID_PESSOA_MATRICULADA "Código",
       P.NOME "Aluno", M.SITUACAO "Situação"
  FROM TARVO_ACAD.MATRICULA M, TARVO_ACAD.PESSOA P, TARVO_ACAD.SERIE S, TARVO_ACAD.CURSO C
 WHERE M.ID_PESSOA_MATRICULADA = P.ID_PESSOA
   AND M.ID_SERIE = S.ID_SERIE
   AND S.ID_CURSO = C.ID_CURSO
   AND C.CODIGO_EMPRESA = :p_empresa
 ORDER BY P.NOME, M.ANO)"),
        1, 1, 1, pgWordSearch, QString(),
        {{QStringLiteral("p_empresa"), MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()}});
    if (!v.isNull())
        MainTable->FieldByName(QStringLiteral("DOCUMENTO"))->Value = v.toString();
}
