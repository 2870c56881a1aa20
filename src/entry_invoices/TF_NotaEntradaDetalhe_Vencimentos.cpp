// The group "Vencimentos": the invoice's payable titles and the supplier's advance titles attached
// to it. Titles are created, changed and deleted through the payable-title windows; advance titles
// are only attached and detached.
#include "entry_invoices/TF_NotaEntradaDetalhe.h"

#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/TF_NotaEntradaDetalheTituloAdiantamento.h"
#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <optional>

using namespace nota_entrada_detalhe;

namespace {

// Titles of the invoice without maturity rows (their whole value) and titles paying the invoice
// through maturity rows (the part paid), each with the texts of the promissory notes.
const char* const kSqlTituloPagar = R"(SELECT /*+RULE*/ /*PRG# 3337*/ X.*,
       ES.CODIGO_ESPECIE, ES.DESCRICAO DESCRICAO_ESPECIE_TITULO,
       SUBSTR(TARVO_FIN.DESCRICAO_TITULO(X.SEQUENCIAL_TITULO_PAGAR), 1, 40) DESCRICAO_TITULO,
       I.MASCARA, I.DESCRICAO DESCRICAO_INDICE,
       N.NOTA_ENTRADA, N.DATA_EMISSAO DATA_EMISSAO_NOTA,
       TARVO_FIN.VALOR_LIQUIDO_PAGAR(X.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDO,
       CASE WHEN LENGTH(X.CPF_CNPJ) <= 11
            THEN SUBSTR(X.CPF_CNPJ, 1, 3) || '.' || SUBSTR(X.CPF_CNPJ, 4, 3) || '.' || SUBSTR(X.CPF_CNPJ, 7, 3) || '-' ||
                 SUBSTR(X.CPF_CNPJ, 10, 2)
            ELSE TARVO.FORMATA_CNPJ(X.CPF_CNPJ) END CGC_FORNECEDOR,
       CASE WHEN LENGTH(X.CGC_CLIENTE_DIGITOS) <= 11
            THEN SUBSTR(X.CGC_CLIENTE_DIGITOS, 1, 3) || '.' || SUBSTR(X.CGC_CLIENTE_DIGITOS, 4, 3) || '.' ||
                 SUBSTR(X.CGC_CLIENTE_DIGITOS, 7, 3) || '-' || SUBSTR(X.CGC_CLIENTE_DIGITOS, 10, 2)
            ELSE TARVO.FORMATA_CNPJ(X.CGC_CLIENTE_DIGITOS) END CGC_CLIENTE,
       CASE WHEN LENGTH(X.CGC_FORNECEDOR_DIGITOS) <= 11
            THEN SUBSTR(X.CGC_FORNECEDOR_DIGITOS, 1, 3) || '.' || SUBSTR(X.CGC_FORNECEDOR_DIGITOS, 4, 3) || '.' ||
                 SUBSTR(X.CGC_FORNECEDOR_DIGITOS, 7, 3) || '-' || SUBSTR(X.CGC_FORNECEDOR_DIGITOS, 10, 2)
            ELSE TARVO.FORMATA_CNPJ(X.CGC_FORNECEDOR_DIGITOS) END CGC_FORNECEDOR_TITULO,
       NVL(C.NOME, F.RAZAO_SOCIAL) RAZAO_SOCIAL_FORNECEDOR,
       NVL(X.CODIGO_CLIENTE, X.CODIGO_FORNECEDOR) CODIGO_CLIENTE_FORNECEDOR,
       F.CIDADE CIDADE_FORNECEDOR,
       F.CODIGO_BANCO CODIGO_BANCO_F, F.CODIGO_AGENCIA CODIGO_AGENCIA_F, F.DIGITO_AGENCIA DIGITO_AGENCIA_F,
       F.CONTA_CORRENTE_FORNECEDOR CONTA_CORRENTE_F, F.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_F,
       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, L.RAZAO_SOCIAL RAZAO_SOCIAL_LOCAL, B.NOME NOME_BANCO,
       TO_CHAR(X.DATA_VENCIMENTO, 'DD') || ' de ' ||
       RTRIM(TO_CHAR(X.DATA_VENCIMENTO, 'MONTH', 'NLS_DATE_LANGUAGE=PORTUGUESE')) || ' de ' ||
       TO_CHAR(X.DATA_VENCIMENTO, 'YYYY') "Vencimento NP",
       TO_CHAR(X.DATA_EMISSAO, 'DD') || ' de ' ||
       RTRIM(TO_CHAR(X.DATA_EMISSAO, 'MONTH', 'NLS_DATE_LANGUAGE=PORTUGUESE')) || ' de ' ||
       TO_CHAR(X.DATA_EMISSAO, 'YYYY') "Emissão NP",
       TO_CHAR(X.DATA_VENCIMENTO, 'DD') "Dia",
       RTRIM(TO_CHAR(X.DATA_VENCIMENTO, 'MONTH', 'NLS_DATE_LANGUAGE=PORTUGUESE')) || ' de ' ||
       TO_CHAR(X.DATA_VENCIMENTO, 'YYYY') "Mes Ano Vencimento"
  FROM (SELECT V.*,
               NVL(V.CGC_CLIENTE_DIGITOS, V.CGC_FORNECEDOR_DIGITOS) CPF_CNPJ
          FROM (SELECT T.*, T.VALOR VALOR_TITULO,
                       REPLACE(REPLACE(REPLACE(REPLACE(FT.CGC, '.', ''), '/', ''), '-', ''), ' ', '') CGC_FORNECEDOR_DIGITOS,
                       REPLACE(REPLACE(REPLACE(REPLACE(CT.CPF_CNPJ, '.', ''), '/', ''), '-', ''), ' ', '') CGC_CLIENTE_DIGITOS
                  FROM TARVO_FIN.TITULO_PAGAR T
                  LEFT JOIN TARVO_MAT.FORNECEDOR FT ON FT.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
                  LEFT JOIN TARVO_FIN.CLIENTE CT ON CT.CODIGO_CLIENTE = T.CODIGO_CLIENTE
                 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
                   AND (T.CODIGO_EMPRESA = :EMPRESA OR NVL(:EMPRESA, 0) = 0)
                   AND NOT EXISTS (SELECT 1 FROM TARVO_MAT.VENCIMENTOS_NOTA VN
                                    WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)
                UNION ALL
                SELECT T.*, VN.VALOR_PAGO VALOR_TITULO,
                       REPLACE(REPLACE(REPLACE(REPLACE(FT.CGC, '.', ''), '/', ''), '-', ''), ' ', '') CGC_FORNECEDOR_DIGITOS,
                       REPLACE(REPLACE(REPLACE(REPLACE(CT.CPF_CNPJ, '.', ''), '/', ''), '-', ''), ' ', '') CGC_CLIENTE_DIGITOS
                  FROM TARVO_FIN.TITULO_PAGAR T
                  JOIN TARVO_MAT.VENCIMENTOS_NOTA VN ON VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
                  LEFT JOIN TARVO_MAT.FORNECEDOR FT ON FT.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
                  LEFT JOIN TARVO_FIN.CLIENTE CT ON CT.CODIGO_CLIENTE = T.CODIGO_CLIENTE
                 WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) V) X
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = X.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = X.CODIGO_INDICE
  LEFT JOIN TARVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = X.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = X.CODIGO_CLIENTE
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = F.CODIGO_BANCO
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = X.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIS.EMPRESA L ON L.CODIGO_EMPRESA = X.CODIGO_EMPRESA_LOCAL
 WHERE TARVO.PERMISSAO_EMPRESA(X.CODIGO_EMPRESA) = 1
   AND TARVO.PERMISSAO_EMPRESA(NVL(X.CODIGO_EMPRESA_LOCAL, X.CODIGO_EMPRESA)) = 1
 ORDER BY X.DATA_VENCIMENTO, X.SEQUENCIAL_TITULO_PAGAR)";

// Fields that AfterOpen looks for by name. A name the query does not return is skipped, so adding
// one here is harmless, but an amount column left out keeps its unformatted display.
const char* const kCamposValor[] = {"VALOR",       "VALOR_PAGO",  "VALOR_LIQUIDO",   "DESPESAS",    "ABATIMENTO",
                                    "DESCONTO",    "MULTA",       "MORA_DIARIA",     "JUROS_MULTA", "JUROS_MORA",
                                    "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_TITULO"};

void informa(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtInformation, {ui::mbOK});
}

// Opens the list on one title as a user altering it would see it; false when the user may not.
bool AbreTitulo(TF_Titulo_Pagar& lista, const QVariant& chave)
{
    // The query's own text is copied into SQL_INICIAL_Filtro before AbreNaChave runs, so keep this
    // order. Emptiness is the whole test: when no row comes back for the key, the callers tell the
    // user that the right is missing.
    lista.SQL_INICIAL_Filtro = lista.Q_TituloPagar->SQL.Text();
    lista.AbreNaChave(chave);
    return !lista.Q_TituloPagar->IsEmpty();
}

} // namespace

// Wires the group once and opens nothing. The parameters are bound and the query opened in
// ReabreVencimentos, which can then run any number of times on the statement set here.
void TF_NotaEntradaDetalhe::MontaVencimentos()
{
    // The text goes through fromUtf8 because the alias "Emissão NP" is not plain ASCII.
    Q_Titulo_Pagar->SQL = QString::fromUtf8(kSqlTituloPagar);
    // The grid is only read; titles are deleted through the payable-title list.
    Q_Titulo_Pagar->CachedUpdates = true;
    // The formats are applied after opening, when the fields can be looked up, and again after
    // every reopening. With this mask 1234.5 is shown with a thousands separator and two decimals,
    // and zero still shows its digits instead of a blank.
    Q_Titulo_Pagar->AfterOpen = [](db::Query& q) {
        for (const char* nome : kCamposValor)
            if (db::Field* f = q.FindField(QLatin1String(nome)))
                f->DisplayFormat = QStringLiteral("##,###,##0.00");
    };
    // The entry date's lock depends on whether the titles query is open and empty, so it is worked
    // out again when the data source changes state, besides the direct call in ReabreVencimentos.
    DS_Titulo_Pagar->OnStateChange = [this](db::DataSource&) { verifica_qryTituloPagar(); };

    SpeedButton10->OnClick = [this] { SpeedButton10Click(); };
    SpeedButton11->OnClick = [this] { SpeedButton11Click(); };
    SpeedButton12->OnClick = [this] { SpeedButton12Click(); };
    DBGridVencimentos->OnDblClick = [this] { SpeedButton11Click(); };
}

// Active is tested first, so a query that is still closed answers false and IsEmpty is not asked.
// The change and delete handlers rely on this before they read a field of the current row.
bool TF_NotaEntradaDetalhe::TemVencimentos() const
{
    return Q_Titulo_Pagar->Active() && !Q_Titulo_Pagar->IsEmpty();
}

// Reloads the titles for the invoice now in the header. The handlers that create, change or delete
// a title end here on success and on failure alike, so the grid, the two buttons and the entry
// date's lock follow what is stored.
void TF_NotaEntradaDetalhe::ReabreVencimentos()
{
    Q_Titulo_Pagar->Close();
    Q_Titulo_Pagar->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value =
        Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    // A null or zero company lifts the filter in the first half of the union. The second half does
    // not use this parameter: a title paying the invoice through a maturity row is listed whatever
    // its company, subject only to the permission tests of the outer select.
    Q_Titulo_Pagar->ParamByName(QStringLiteral("EMPRESA"))->Value = Campo("CODIGO_EMPRESA")->Value();
    Q_Titulo_Pagar->Open();
    SpeedButton24->SetEnabled(TemVencimentos());
    SpeedButton25->SetEnabled(TemVencimentos());
    verifica_qryTituloPagar();
}

// Acts only while TabSheet1 is showing and the query is open; otherwise the date control keeps its
// last state. The lock works both ways: the first title disables the date, and removing the last
// one enables it again at the next reload.
void TF_NotaEntradaDetalhe::verifica_qryTituloPagar()
{
    // The titles were issued on the entry date: it stays as it is once there is one.
    if (PageControl1->ActivePage() == TabSheet1 && Q_Titulo_Pagar->Active())
        DBDateEntrada->SetEnabled(Q_Titulo_Pagar->IsEmpty());
}

// --- new maturity ------------------------------------------------------------------------------

namespace {

// Gives the part of the invoice not yet covered by maturity rows, or nothing when it is fully
// covered. With a total of 1000 and rows of 300 and 200 it returns 500; with rows adding up to
// 1000 or more it returns nullopt. A row whose title has a SEQUENCIAL_TRIBUTACAO_ENTRADA does not
// count.
std::optional<double> ValorRestante(const QVariant& nota, double valorTotal)
{
    // Titles of tax lines pay the taxes, not the invoice.
    auto cobertos = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG #3337*/ COUNT(*) LINHAS, NVL(SUM(VN.VALOR_PAGO), 0) COBERTOS
  FROM TARVO_MAT.VENCIMENTOS_NOTA VN
  JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR
 WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND T.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL)"),
                                   {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota}});
    // Without rows the total goes back untouched, even a negative one. The caller therefore still
    // tests for a value above zero before it makes a title.
    if (cobertos->FieldByName(QStringLiteral("LINHAS"))->AsInteger() == 0)
        return valorTotal;
    const double coberto = cobertos->FieldByName(QStringLiteral("COBERTOS"))->AsFloat();
    // The comparison is strict, so a result from this branch is above zero; an exact match falls
    // through to nullopt.
    if (valorTotal > coberto)
        return valorTotal - coberto;
    return std::nullopt;
}

} // namespace

// Makes a title for what the invoice still lacks, after offering the supplier's advances. The two
// sums differ on purpose of use: PAGO takes in every maturity row, ValorRestante leaves tax titles
// out. With a total of 1000, invoice rows of 950 and tax rows of 80, PAGO is 1030 and no advances
// are offered, yet a title of 50 is still prepared. The remainder is worked out after the advance
// dialog closes, so whatever was attached there already reduces it.
void TF_NotaEntradaDetalhe::SpeedButton10Click()
{
    // 1.
    GravaCabecalho();
    // 2.
    const double valorTotal = Campo("VALOR_TOTAL")->AsFloat();
    // The header is read only after GravaCabecalho has run. Both checks stand before the try, so
    // an exception from them leaves the grid as it was; no title has been touched yet. The entry
    // date is required because it becomes the new title's issue date.
    if (valorTotal == 0)
        Recusa(QStringLiteral("É necessário informar o Valor da Nota!"), true);
    if (Campo("DATA_ENTRADA")->IsNull())
        Recusa(QStringLiteral("A Data Entrada a Nota não pode ser Nulo!"), true);
    const QVariant nota = Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    const QVariant empresa = Campo("CODIGO_EMPRESA")->Value();

    // From here on advances may already have been attached when a later step fails, so the failure
    // path has to reload the grid as well.
    try {
        // 3.
        auto pago = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG #3337*/ NVL(SUM(VALOR_PAGO), 0) PAGO
  FROM TARVO_MAT.VENCIMENTOS_NOTA
 WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"),
                                   {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota}});
        // 4. The supplier's advances may cover the invoice before a title is made.
        if (valorTotal > pago->FieldByName(QStringLiteral("PAGO"))->AsFloat())
            MostraTitulosAdiantamento();

        // 5.
        const std::optional<double> restante = ValorRestante(nota, valorTotal);
        // 6.
        if (restante && *restante > 0)
            PreparaTituloVencimento(*restante);
    } catch (...) {
        // Reloaded before the exception goes on to the caller, so that the titles attached before
        // the failure are shown.
        ReabreVencimentos();
        throw;
    }
    // 7.
    ReabreVencimentos();
}

// Runs the advance dialog for this invoice and returns once it is closed and freed. What was
// attached is not returned; the caller finds it by querying the maturity rows again.
void TF_NotaEntradaDetalhe::MostraTitulosAdiantamento()
{
    ui::CreateForm(F_NotaEntradaDetalheTituloAdiantamento, this);
    // Shared by the normal and the failing exit. It tests the global pointer, so it does nothing
    // when there is no form left.
    auto libera = [] {
        if (F_NotaEntradaDetalheTituloAdiantamento)
            F_NotaEntradaDetalheTituloAdiantamento->Free();
    };
    try {
        TF_NotaEntradaDetalheTituloAdiantamento& dialogo = *F_NotaEntradaDetalheTituloAdiantamento;
        // Invoice, supplier and callback are handed over before Abre loads the dialog's query.
        dialogo.SequencialNotaEntrada = Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
        dialogo.CodigoFornecedor = Campo("CODIGO_FORNECEDOR")->Value();
        // The callback captures this window, so the dialog must not outlive it; libera frees the
        // dialog before this method returns.
        dialogo.AoAdicionar = [this] { ReabreVencimentos(); };
        dialogo.Abre(CgcFornecedor(), Campo("CODIGO_EMPRESA")->Value());
        // With no advance to offer, the dialog is not shown and the user goes straight on to the
        // new title.
        if (!dialogo.Q_Titulo_Adiantamento->IsEmpty())
            dialogo.ShowModal();
    } catch (...) {
        libera();
        throw;
    }
    libera();
}

// Prefers the value already in the invoice row and looks the supplier up by code only when the row
// has no such field. A field that exists but is null is returned as null, without the lookup.
QVariant TF_NotaEntradaDetalhe::CgcFornecedor() const
{
    if (db::Field* cgc = MainTable->FindField(QStringLiteral("CGC_FORNECEDOR")))
        return cgc->Value();
    return BuscaCampo(QStringLiteral("TARVO_MAT.FORNECEDOR"), QStringLiteral("CGC"),
                      QStringLiteral("CODIGO_FORNECEDOR"), QString(), Campo("CODIGO_FORNECEDOR")->Value());
}

// Fills a new title row in the payable-title list's own query and lets the user finish it in the
// detail window. Nothing is saved here: the row survives only if that window takes it out of the
// Insert state.
void TF_NotaEntradaDetalhe::PreparaTituloVencimento(double restante)
{
    const QVariant nota = Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    const QVariant empresa = Campo("CODIGO_EMPRESA")->Value();
    const QVariant fornecedor = Campo("CODIGO_FORNECEDOR")->Value();
    UsaELibera(F_Titulo_Pagar, this, [&](TF_Titulo_Pagar& lista) {
        db::Query& t = lista.InsereTitulo();
        // Mind the capital letter: campo writes to the new title's row, while Campo reads the
        // invoice header.
        auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
        campo("SEQUENCIAL_NOTA_ENTRADA")->Value = nota;
        campo("CODIGO_EMPRESA")->Value = empresa;
        campo("CODIGO_EMPRESA_LOCAL")->Value = empresa;
        const QString razaoEmpresa = BuscaCampo(QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                                QStringLiteral("CODIGO_EMPRESA"), QString(), empresa)
                                         .toString();
        // The company and supplier names are looked up and filled in by hand, since a row just
        // inserted has no joined tables to take them from.
        campo("RAZAO_SOCIAL_EMPRESA")->Value = razaoEmpresa;
        campo("RAZAO_SOCIAL_LOCAL")->Value = razaoEmpresa;
        campo("CODIGO_FORNECEDOR")->Value = fornecedor;
        campo("RAZAO_SOCIAL_FORNECEDOR")->Value =
            BuscaCampo(QStringLiteral("TARVO_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"),
                       QStringLiteral("CODIGO_FORNECEDOR"), QString(), fornecedor);
        // The title is issued on the invoice's entry date, which is why verifica_qryTituloPagar
        // locks that date once titles exist.
        campo("DATA_EMISSAO")->Value = Campo("DATA_ENTRADA")->Value();
        campo("CODIGO_INDICE")->Value = 1;
        // SpeedButton12Click decides by this code. Anything other than A or T, as M here, makes
        // the title one that is deleted, not detached.
        campo("ORIGEM")->Value = QStringLiteral("M");
        campo("NUMERO_TITULO_BANCO")->Value = QStringLiteral(".");
        campo("VALOR")->Value = restante;
        campo("NUMERO_TITULO")->Value = NumeroTituloVencimento();

        TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
        detalhe.AtivaOuDesativa = 1;
        detalhe.RG_Origem->SetReadOnly(true);
        // The user completes the due date and the rest and saves it there; leaving drops the row.
        try {
            detalhe.ShowModal();
        } catch (...) {
            // The row is cancelled while the list that owns the query still exists, then the
            // exception goes on.
            if (t.State() == db::DataSetState::Insert)
                t.Cancel();
            throw;
        }
        // A saved row has left the Insert state and is kept; one still in Insert was abandoned and
        // is dropped.
        if (t.State() == db::DataSetState::Insert)
            t.Cancel();
    });
}

// Asks the database procedure for the title's number, giving it the invoice, the company's
// COMPLEMENTO_TITULO setting and the invoice's own complement number. The answer comes back
// through the fourth parameter, which is bound before the call and read after it.
QVariant TF_NotaEntradaDetalhe::NumeroTituloVencimento()
{
    db::Query proc;
    proc.DatabaseName = MainTable->DatabaseName;
    proc.SQL = QStringLiteral("BEGIN TARVO_FIN.COMPLEMENTO_TITULO(:P_SEQUENCIAL_NOTA_ENTRADA, :P_COMPLEMENTO_TITULO, "
                              ":p_numero_complemento, :P_COMPLEMENTO_TITULO_NUMERO); END;");
    proc.ParamByName(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"))->Value = Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    proc.ParamByName(QStringLiteral("P_COMPLEMENTO_TITULO"))->Value =
        BuscaCampo(QStringLiteral("TARVO_MAT.PARAMETRO_MATERIAIS"), QStringLiteral("COMPLEMENTO_TITULO"),
                   QStringLiteral("CODIGO_EMPRESA"), QString(), Campo("CODIGO_EMPRESA")->Value());
    proc.ParamByName(QStringLiteral("p_numero_complemento"))->Value = Campo("NUMERO_COMPLEMENTO")->Value();
    proc.ParamByName(QStringLiteral("P_COMPLEMENTO_TITULO_NUMERO"))->Value = QString();
    proc.ExecSQL();
    return proc.ParamByName(QStringLiteral("P_COMPLEMENTO_TITULO_NUMERO"))->Value();
}

// --- modify and delete -------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::SpeedButton11Click()
{
    // The grid's double click ends up here too, so an empty grid has to be tolerated.
    if (!TemVencimentos())
        return;
    // The key is copied out of the grid's row first, because the payable-title list opens the
    // title in its own query.
    const QVariant chave = Q_Titulo_Pagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    try {
        UsaELibera(F_Titulo_Pagar, this, [&](TF_Titulo_Pagar& lista) {
            if (!AbreTitulo(lista, chave)) {
                informa(QStringLiteral("Usuário não possui direitos para alterar este vencimento !"));
                // Leaves only the lambda: the grid is still reloaded afterwards.
                return;
            }
            TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
            // Creating titles from this window is switched off. A new title for the invoice goes
            // through SpeedButton10Click, which fills in the invoice, the company and the
            // remaining value.
            detalhe.B_Novo->SetEnabled(false);
            detalhe.B_Novo->SetVisible(false);
            detalhe.Novo1->SetEnabled(false);
            detalhe.Novo1->SetVisible(false);
            detalhe.RG_Origem->SetReadOnly(true);
            detalhe.RG_Origem->SetEnabled(false);
            const QString situacao = Campo("SITUACAO")->AsString();
            // Situations C, F and R give 1 and anything else 0. C is what the invoice list writes
            // when it cancels an invoice.
            detalhe.v_nota_entrada_fechado =
                situacao == QLatin1String("C") || situacao == QLatin1String("F") || situacao == QLatin1String("R")
                    ? 1
                    : 0;
            // Comes last, so the detail window is already restricted and knows the invoice's
            // situation when the change starts.
            lista.B_Altera->Click();
        });
    } catch (...) {
        ReabreVencimentos();
        throw;
    }
    ReabreVencimentos();
}

void TF_NotaEntradaDetalhe::SpeedButton12Click()
{
    if (!TemVencimentos())
        return;
    const QString origem = Q_Titulo_Pagar->FieldByName(QStringLiteral("ORIGEM"))->AsString();
    try {
        // The same two origins that the cancellation of an invoice detaches instead of deleting;
        // keep both places in step. A title with origin M goes to ExcluiTituloVencimento.
        if (origem == QLatin1String("A") || origem == QLatin1String("T"))
            DesanexaTituloAdiantamento();
        else
            ExcluiTituloVencimento();
    } catch (...) {
        ReabreVencimentos();
        throw;
    }
    ReabreVencimentos();
}

// Deletes through the payable-title list instead of by SQL, after checking that the user can open
// the title there.
void TF_NotaEntradaDetalhe::ExcluiTituloVencimento()
{
    const QVariant chave = Q_Titulo_Pagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    // The list's delete runs the title's own checks (approval, write-off).
    UsaELibera(F_Titulo_Pagar, this, [&](TF_Titulo_Pagar& lista) {
        if (!AbreTitulo(lista, chave)) {
            informa(QStringLiteral("Usuário não possui direitos para excluir este vencimento !"));
            return;
        }
        lista.B_ExcluiClick();
    });
}

// An advance can hang on the invoice in two ways: by the invoice key on the title itself and by a
// maturity row. Both are undone in one unit of work, because either one left behind would keep the
// title in this grid, through one half or the other of its union.
void TF_NotaEntradaDetalhe::DesanexaTituloAdiantamento()
{
    const QVariant chave = Q_Titulo_Pagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    const QVariant nota = Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    // Only this invoice's link: the title may be attached to another invoice by its key.
    UnidadeDeTrabalho(Conexao(), [&] {
        db::Query q;
        q.DatabaseName = MainTable->DatabaseName;
        // Matching no row is normal here. If the title carries the key of invoice 10 and pays
        // invoice 20 through a maturity row, detaching it from 20 leaves the key alone and removes
        // only the row of 20.
        q.SQL = QStringLiteral(R"(UPDATE /*PRG# 3337*/ TARVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL
 WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
   AND SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)");
        q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value = chave;
        q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value = nota;
        q.ExecSQL();
        q.SQL = QStringLiteral(R"(DELETE /*PRG# 3337*/ FROM TARVO_MAT.VENCIMENTOS_NOTA
 WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR
   AND SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)");
        // The query object is reused with a new statement, so each parameter is bound again,
        // including those that share a name with the first one.
        q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value = nota;
        q.ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value = Campo("CODIGO_FORNECEDOR")->Value();
        q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value = chave;
        q.ExecSQL();
    });
}
