/*
 * Drives the payment-line dialog that four settlement windows share. The constructor sets up
 * labels, queries and handlers from the profile row picked by the member enum, and the handlers
 * then branch on that profile. The opening window must fill Contexto and set MainTable before
 * FormShow, because field access goes straight to MainTable. Leaving the form code derives the due
 * date and default cost head. Share and value are derived from each other through Contexto.base
 * when their fields are left. Results are written into the current line; posting it is left to the
 * opening window.
 */
#include "settlement/TF_DetalheAcertoFormaPagamento.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/RegrasPagamentoAcerto.h"
#include "settlement/ServicosAcerto.h"

using namespace ordem_compra_detalhe;

// QPointer globals turn null by themselves when their window is destroyed, so a test for null
// tells whether the window still exists.
QPointer<TF_DetalheAcertoFormaPagamento> F_DetalheAcertoFormaPagamento;
QPointer<TF_CalculoDetalheAcertoFormaPagamento> F_CalculoDetalheAcertoFormaPagamento;
QPointer<TF_DetalheAcertoFormaPagamentoSituacao> F_DetalheAcertoFormaPagamentoSituacao;
QPointer<TF_AcertoDetalheItem> F_AcertoDetalheItem;

namespace {

// Payment form whose due date the user types.
constexpr int kFormaDigitada = 99;
// Put back on VALOR by DBEdit4Exit after DBEdit4Enter has cleared the format for typing.
const QString kFormatoValor = QStringLiteral("##,###,##0.00");

// Adds to the public profile a search tag used only here. A tag that is not empty must end in a
// space, because the column list follows it directly in SpeedButton12Click; an empty one gives
// plain "SELECT CODIGO_FORMA_PAGAMENTO".
struct Membro
{
    PerfilFormaPagamento perfil;
    const char* tagForma; // program tag of the payment-form search
};

// What each window's dialog does differently.
const Membro kMembros[] = {
    {{"F_DetalheAcertoFormaPagamento", "Detalhes da Forma de Pagamento", "/*PRG# 3312*/", false, true, false,
      PercentagemSaida::ValorComOcorrencias, false, false, true, false},
     "/*PRG# 3312*/ "},
    {{"F_CalculoDetalheAcertoFormaPagamento", "Detalhes da Forma de Pagamento", "/*PRG# 3312*/", true, false, false,
      PercentagemSaida::Nenhuma, false, false, false, false},
     ""},
    {{"F_DetalheAcertoFormaPagamentoSituacao", "Detalhes Forma Pagamento", "/*PRG# 3313*/", true, false, false,
      PercentagemSaida::LimiteEValor, true, true, false, true},
     "/*PRG# 3313*/ "},
    {{"F_AcertoDetalheItem", "Itens do Acerto Forma de Pagamento", "/*PRG# 7347*/", true, true, true,
      PercentagemSaida::ValorVazio, false, false, false, true},
     "/*PRG# 7347*/ "},
};

// The enum value is the index into kMembros, so the rows must stay in the enum's order. Situacao
// is 2 and takes the third row. A new member needs a row at the matching position, since the index
// is not checked.
const Membro& membroDe(MembroFormaPagamento m)
{
    return kMembros[static_cast<int>(m)];
}

// The line keeps its due date as text or as a date, as its query reads it.
void gravaData(db::Field* campo, const QDate& data)
{
    // Text gets day, month and four-digit year, so the fifth of March starts with "05/03/"; a date
    // field gets midnight of that day.
    if (campo->DataType() == db::FieldType::DateTime)
        campo->AsDateTime = data.startOfDay();
    else
        campo->AsString = data.toString(QStringLiteral("dd/MM/yyyy"));
}

// Opens the shared search window and returns the picked code. Escolhe reads a null answer as
// "nothing chosen".
QVariant pesquisa(const QString& sql, const QVariantMap& params = {})
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    return F_PesquisaGlobal5->Open(sql, 1, 3, 1, pgSingle, QString(), params);
}

// Reads the description whatever the head's status, so an inactive head is still described.
// DBEdit2Exit tests the status separately.
QVariant descricaoEmpenho(const QVariant& empenho)
{
    return primeiroValor(QStringLiteral("SELECT /*PRG# 3312*/ DESCRICAO FROM TARVO_GER.EMPENHO WHERE CODIGO_EMPENHO = :C"),
                         {{QStringLiteral("C"), empenho}});
}

} // namespace

// The reference points into the static table, so it stays valid for the whole run.
const PerfilFormaPagamento& PerfilDe(MembroFormaPagamento membro)
{
    return membroDe(membro).perfil;
}

// Asks the database function for the date. When it answers null, the date passed in is returned
// unchanged.
QDate DiaUtil(const QVariant& empresa, const QDate& data)
{
    const QVariant dia = primeiroValor(
        QStringLiteral("SELECT /*PRG# 3331*/ TARVO_FIN.PKG_FINANCEIRO.DIA_UTIL(:EMPRESA, :DATA) AS DATA FROM DUAL"),
        {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("DATA"), data.startOfDay()}});
    return dia.isNull() ? data : dia.toDateTime().date();
}

// The query yields 1 when all conditions hold and no row otherwise, so a non-null first value
// means valid. If company 7 is registered as a branch of company 1, an account kept under company
// 1 is accepted for company 7.
bool EmpenhoContaContabilValida(const QVariant& empenho, const QVariant& empresa)
{
    return !primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3331*/ 1
  FROM TARVO_GER.EMPENHO E
 WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO
   AND E.ATIVO = 1
   AND E.TIPO_EMPENHO_FINANCEIRO = 1
   AND EXISTS (SELECT 1 FROM TARVO_FIS.CONTA_CONTABIL C
                WHERE C.CONTA = E.CODIGO_EMPENHO
                  AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA
                       OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL F
                                                WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))
                  AND TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0))"),
                          {{QStringLiteral("CODIGO_EMPENHO"), empenho}, {QStringLiteral("CODIGO_EMPRESA"), empresa}})
                .isNull();
}

// The text contains :CODIGO_EMPRESA only with the unified chart, so the caller must supply that
// parameter in exactly that case.
QString TF_DetalheAcertoFormaPagamento::SqlPesquisaEmpenho(const char* tag, bool planoContasUnificado)
{
    QString sql = QStringLiteral("SELECT ") + QLatin1String(tag) +
                  QStringLiteral(R"( E.CODIGO_EMPENHO "Código", E.DESCRICAO "Descrição"
  FROM TARVO_GER.EMPENHO E
 WHERE E.CODIGO_GRUPO_EMPENHO = :GRUPO_EMPENHO
   AND E.ATIVO = 1
   AND E.TIPO_EMPENHO_FINANCEIRO = 1)");
    // The same account test as in EmpenhoContaContabilValida, so a head offered here also passes
    // there for the same company. Change both together.
    if (planoContasUnificado)
        sql += QStringLiteral(R"(
   AND EXISTS (SELECT 1 FROM TARVO_FIS.CONTA_CONTABIL C
                WHERE C.CONTA = E.CODIGO_EMPENHO
                  AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA
                       OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL F
                                                WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))
                  AND TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0))");
    return sql;
}

TF_DetalheAcertoFormaPagamento::TF_DetalheAcertoFormaPagamento(QWidget* owner, MembroFormaPagamento membro)
    : TCF_DetalheAcertoFormaPagamento(owner), m_membro(membro)
{
    // m_membro is already set by the initializer list, so the profile can be read from here on.
    const PerfilFormaPagamento& p = Perfil();
    setObjectName(QLatin1String(p.nomeObjeto));
    SetCaption(QString::fromUtf8(p.caption));
    Q_EspecieTitulo->SQL = QStringLiteral("SELECT ") + QLatin1String(p.tag) +
                           QStringLiteral(R"( SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO, CONTABILIZAR,
       CODIGO_FORNECEDOR, OBRIGATORIO_RATEIO_CUSTO_PAGAR
  FROM TARVO_FIN.ESPECIE_TITULO)");
    // A bound list writes the chosen species straight into the line. An unbound one only moves
    // Q_EspecieTitulo to the chosen row, where EspecieEscolhida picks it up.
    if (p.especieLigada) {
        DBLookupComboBox1->SetDataSource(DS_FormaPagamento);
        DBLookupComboBox1->SetDataField(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"));
    } else {
        DBLookupComboBox1->OnChange = [this] {
            Q_EspecieTitulo->Locate(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), DBLookupComboBox1->KeyValue());
        };
    }
    if (!p.descricaoEmpenhoLigada)
        DBText2->SetDataSource(nullptr);

    SpeedButton12->OnClick = [this] { SpeedButton12Click(); };
    DBEdit1->OnExit = [this] { DBEdit1Exit(); };
    f3Pesquisa(DBEdit1, SpeedButton12, false);
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    DBEdit2->OnExit = [this] { DBEdit2Exit(); };
    f3Pesquisa(DBEdit2, SpeedButton1, false);
    DBEdit3->OnEnter = [this] { DBEdit3Enter(); };
    DBEdit3->OnExit = [this] { DBEdit3Exit(); };
    DBEdit4->OnEnter = [this] { DBEdit4Enter(); };
    DBEdit4->OnExit = [this] { DBEdit4Exit(); };
}

// Needs MainTable to be set; there is no test for null here.
db::Field* TF_DetalheAcertoFormaPagamento::Campo(const char* nome) const
{
    return MainTable->FieldByName(QString::fromUtf8(nome));
}

// Read-only and enabled are switched together, so the date field is either fully open or fully
// closed.
void TF_DetalheAcertoFormaPagamento::TravaVencimento(bool trava)
{
    DezoveDBDateTimeEdit1->SetReadOnly(trava);
    DezoveDBDateTimeEdit1->SetEnabled(!trava);
}

// With an unbound list the answer is the row Q_EspecieTitulo stands on, so it depends on the
// Locate calls in FormShow and in the list's OnChange. A closed or empty query gives null.
QVariant TF_DetalheAcertoFormaPagamento::EspecieEscolhida() const
{
    if (Perfil().especieLigada)
        return MainTable ? Campo("SEQUENCIAL_ESPECIE_TITULO")->Value() : QVariant();
    return Q_EspecieTitulo->Active() && !Q_EspecieTitulo->IsEmpty()
               ? Q_EspecieTitulo->FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value()
               : QVariant();
}

// Attaches the line, runs the base showing, then loads the species, the due-date lock, the
// starting values and the account mode. The later steps read the line, so the data source has to
// point to it first.
void TF_DetalheAcertoFormaPagamento::FormShow()
{
    if (MainTable && DS_FormaPagamento->DataSet() != MainTable)
        DS_FormaPagamento->SetDataSet(MainTable);
    // 1.
    TCF_DetalheAcertoFormaPagamento::FormShow();
    // 2.
    Q_EspecieTitulo->Close();
    Q_EspecieTitulo->Open();
    const QVariant especie = Campo("SEQUENCIAL_ESPECIE_TITULO")->Value();
    DBLookupComboBox1->ReloadList();
    DBLookupComboBox1->SetKeyValue(especie);
    // Positions the query explicitly, so EspecieEscolhida is right from the start without relying
    // on SetKeyValue to run OnChange.
    if (!Perfil().especieLigada && !especie.isNull())
        Q_EspecieTitulo->Locate(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), especie);
    // 3.
    if (MainTable->State() != db::DataSetState::Insert)
        TravaVencimento(Campo("CODIGO_FORMA_PAGAMENTO")->AsInteger != kFormaDigitada);
    // 4.
    if (m_membro == MembroFormaPagamento::Acerto) {
        // Here valor_anterior holds the line's value in money. For a profile with
        // percentagemEntradaGuardaAnterior, DBEdit3Enter stores a percentage in the same member.
        valor_anterior = Campo("VALOR")->AsFloat;
        porcentagem_anterior = Campo("PERCENTAGEM")->AsFloat;
    }
    // 5.
    plano_contas_unificado = BuscaValorConfig(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
    Label6->SetCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    // 6. Until the share is left, it has not changed in this dialog: a value typed without
    // passing through the share stays the user's.
    if (m_membro == MembroFormaPagamento::Acerto) {
        Old_Porcentagem = Campo("PERCENTAGEM")->AsString;
        New_Porcentagem = Old_Porcentagem;
    }
}

// Focuses the edit, searches, writes the choice into the line and then runs the edit's exit
// handler by hand. The write comes first because the exit handlers read the code from the line.
// Cancelling the search leaves the line untouched.
void TF_DetalheAcertoFormaPagamento::Escolhe(ui::DBEdit* edit, const char* coluna, const QString& sql,
                                             const QVariantMap& params, void (TF_DetalheAcertoFormaPagamento::*saida)())
{
    if (edit->CanFocus())
        edit->SetFocus();
    const QVariant codigo = pesquisa(sql, params);
    if (codigo.isNull())
        return;
    gravaEscolha(edit, Campo(coluna), codigo);
    (this->*saida)();
}

void TF_DetalheAcertoFormaPagamento::SpeedButton12Click()
{
    Escolhe(DBEdit1, "CODIGO_FORMA_PAGAMENTO",
            QStringLiteral("SELECT ") + QLatin1String(membroDe(m_membro).tagForma) +
                QStringLiteral(R"(CODIGO_FORMA_PAGAMENTO "Código",DESCRICAO "Descrição" FROM TARVO_MAT.FORMA_PAGAMENTO)"),
            {}, &TF_DetalheAcertoFormaPagamento::DBEdit1Exit);
}

// Turns the form code into description, due date and, where the profile asks for it, the default
// cost head. An unknown code clears the description and leaves the due date alone, but the cost
// head step still runs, with null days.
void TF_DetalheAcertoFormaPagamento::DBEdit1Exit()
{
    db::Field* codigo = Campo("CODIGO_FORMA_PAGAMENTO");
    // m_movendoFoco silences the exit that this method itself causes when it moves the focus to
    // the species list.
    if (m_movendoFoco || vazioOuZero(codigo->Value()))
        return;
    auto forma = abre(QStringLiteral("SELECT /*PRG# 3312*/ DESCRICAO, DIAS FROM TARVO_MAT.FORMA_PAGAMENTO "
                                     "WHERE CODIGO_FORMA_PAGAMENTO = :CODIGO"),
                      {{QStringLiteral("CODIGO"), codigo->Value()}});
    const bool existe = !forma->IsEmpty();
    const QVariant dias = existe ? forma->FieldByName(QStringLiteral("DIAS"))->Value() : QVariant();
    // 1.
    atribui(Campo("Forma Pagamento"), existe ? forma->FieldByName(QStringLiteral("DESCRICAO"))->Value() : QVariant());
    // 2.
    if (codigo->AsInteger != kFormaDigitada) {
        if (existe) {
            // A form with null DIAS counts as 0 days, so it falls due on the starting date.
            const int n = dias.toInt();
            QDate vencimento;
            if (Perfil().vencimentoServidor) {
                vencimento = RetornaDataHoraServidor().date().addDays(n);
            } else {
                // With "A" and 30 days the line falls due 30 days after the slaughter date; any
                // other setting counts from the settlement date.
                const QDate inicio =
                    Contexto.formaCalculoVencimento == QLatin1String("A") ? Contexto.dataAbate : Contexto.dataAcerto;
                vencimento = inicio.addDays(n);
                // The shift to a business day comes after the days are added, so it applies to the
                // final date.
                if (Contexto.ativaAlcadaCompra == 1)
                    vencimento = DiaUtil(Contexto.empresa, vencimento);
            }
            gravaData(Campo("DATA"), vencimento);
            TravaVencimento(true);
            // Focusing the list leaves this field again: that exit has nothing more to do.
            if (DBLookupComboBox1->CanFocus() && !m_movendoFoco) {
                // The flag is cleared on the exception path too; otherwise later exits of the form
                // code would be skipped.
                m_movendoFoco = true;
                try {
                    DBLookupComboBox1->SetFocus();
                } catch (...) {
                    m_movendoFoco = false;
                    throw;
                }
                m_movendoFoco = false;
            }
        }
    } else {
        // Form 99 keeps the date already on the line and opens the field for typing.
        TravaVencimento(false);
    }
    // 3. Replaces whatever cost head was chosen before.
    if (!Perfil().empenhoPadrao)
        return;
    // Receives the raw variant and not the converted number, so missing days stay distinguishable
    // from 0 days.
    const QVariant empenho = EmpenhoPadraoFormaPagamento(
        Contexto.compraTransferencia, dias, Contexto.empenhoTransferencia,
        BuscaValorConfig(QStringLiteral("EMPENHO_A_VISTA")), BuscaValorConfig(QStringLiteral("EMPENHO_A_PRAZO")));
    atribui(Campo("CODIGO_EMPENHO"), empenho);
    // Written along with the code, so the line does not show the description of the former head.
    atribui(Campo("Empenho"), descricaoEmpenho(empenho));
}

// Remembers the share before editing. The text copy lets DBEdit3Exit detect a change; the number
// lets it take the line's former share out of the saved total.
void TF_DetalheAcertoFormaPagamento::DBEdit3Enter()
{
    if (m_membro == MembroFormaPagamento::Acerto)
        Old_Porcentagem = Campo("PERCENTAGEM")->AsString;
    if (Perfil().percentagemEntradaGuardaAnterior)
        valor_anterior = Campo("PERCENTAGEM")->AsFloat;
}

// Derives the value from the share in the way the profile chooses. Where the profile asks for it,
// the 100 % limit is tested before the value is filled.
void TF_DetalheAcertoFormaPagamento::DBEdit3Exit()
{
    db::Field* valor = Campo("VALOR");
    const double p = Campo("PERCENTAGEM")->AsFloat;
    switch (Perfil().percentagemSaida) {
    case PercentagemSaida::Nenhuma:
        return;
    case PercentagemSaida::ValorComOcorrencias: {
        New_Porcentagem = Campo("PERCENTAGEM")->AsString;
        // Computed before the early return, so the occurrence value is up to date even when the
        // line's value is kept.
        VvalorOcorrencia = ValorOcorrencia(Campo("ID_ACERTO")->AsFloat);
        // A value the user typed stays while the share is not changed.
        if (!vazioOuZero(valor->Value()) && New_Porcentagem == Old_Porcentagem)
            return;
        atribui(valor, ValorDaPercentagem(p, Contexto.base, VvalorOcorrencia));
        return;
    }
    case PercentagemSaida::LimiteEValor: {
        const double soma =
            primeiroValor(QStringLiteral("SELECT /*PRG# 3313*/ NVL(SUM(PERCENTAGEM), 0) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO "
                                         "WHERE ID_ACERTO = :ID_ACERTO"),
                          {{QStringLiteral("ID_ACERTO"), Campo("ID_ACERTO")->Value()}})
                .toDouble();
        // The sum comes from the saved lines. A new line is added: 60 saved plus 50 typed gives
        // 110 and is refused. A changed line first gives back its former share: 100 saved, 40
        // before and 30 now gives 90. Exactly 100 passes.
        const double total = Contexto.linhaNova ? p + soma : soma - valor_anterior + p;
        if (total > 100) {
            informacao(QStringLiteral("Porcentagem não deve ultrapassar a 100% !"));
            recusaCampo();
        }
        // Only a null value is filled and a typed zero stays, unlike ValorVazio, which treats zero
        // as empty. A share of 33.333 on a base of 100 gives 33.333 here and 33.33 there.
        if (valor->IsNull())
            valor->AsFloat = p * Contexto.base / 100;
        return;
    }
    case PercentagemSaida::ValorVazio:
        if (vazioOuZero(valor->Value()))
            valor->AsFloat = Redonda(p * Contexto.base / 100, 2);
        return;
    }
}

void TF_DetalheAcertoFormaPagamento::DBEdit4Enter()
{
    if (Perfil().formatoValorAlternado)
        Campo("VALOR")->DisplayFormat.clear();
}

// Restores the format and recomputes the share from the value: 250 on a base of 1000 gives 25. The
// test for a changed record keeps a mere pass through the field from altering the share.
void TF_DetalheAcertoFormaPagamento::DBEdit4Exit()
{
    if (Perfil().formatoValorAlternado)
        Campo("VALOR")->DisplayFormat = kFormatoValor;
    // With no net value the share cannot follow the value: it stays as it is.
    if (Perfil().valorSaidaRecalculaPercentagem && RegistroAlterado(MainTable) && Contexto.base != 0)
        atribui(Campo("PERCENTAGEM"), Campo("VALOR")->AsFloat * 100 / Contexto.base);
}

void TF_DetalheAcertoFormaPagamento::SpeedButton1Click()
{
    const bool unificado = plano_contas_unificado == 1;
    QVariantMap params{{QStringLiteral("GRUPO_EMPENHO"), BuscaValorConfig(QStringLiteral("GRUPO_EMPENHO"))}};
    // Added under the same condition that puts :CODIGO_EMPRESA into the SQL.
    if (unificado)
        params.insert(QStringLiteral("CODIGO_EMPRESA"), Contexto.empresa);
    Escolhe(DBEdit2, "CODIGO_EMPENHO", SqlPesquisaEmpenho(Perfil().tag, unificado), params,
            &TF_DetalheAcertoFormaPagamento::DBEdit2Exit);
}

// Fills the description first and judges the head afterwards, so when a head is refused its
// description is already on the line. An empty or zero code leaves the former description.
void TF_DetalheAcertoFormaPagamento::DBEdit2Exit()
{
    db::Field* codigo = Campo("CODIGO_EMPENHO");
    // 1.
    if (!vazioOuZero(codigo->Value()))
        atribui(Campo("Empenho"), descricaoEmpenho(codigo->Value()));
    // 2. An unknown code passes: the owning window's post decides.
    if (DBEdit2->text().trimmed().isEmpty())
        return;
    auto empenho = abre(QStringLiteral("SELECT /*PRG# 3312*/ ATIVO, TIPO_EMPENHO_FINANCEIRO FROM TARVO_GER.EMPENHO "
                                       "WHERE CODIGO_EMPENHO = :C"),
                        {{QStringLiteral("C"), codigo->Value()}});
    if (empenho->IsEmpty())
        return;
    // Tested before the financial flag, so a head failing both tests meets this message first.
    if (empenho->FieldByName(QStringLiteral("ATIVO"))->AsInteger == 0) {
        aviso(QStringLiteral("Empenho Desativado!!"));
        recusaCampo();
    }
    if (empenho->FieldByName(QStringLiteral("TIPO_EMPENHO_FINANCEIRO"))->AsInteger == 0) {
        aviso(QStringLiteral("Empenho não ativado para Financeiro!!"));
        recusaCampo();
    }
}
