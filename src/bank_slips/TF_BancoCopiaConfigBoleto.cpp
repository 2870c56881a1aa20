/*
 * Copies slip layout rows from the bank given to DefineOrigem, which must be called before OK, to
 * the bank typed as destination. B_OkClick validates the destination, drops the kinds the origin
 * does not have, asks before overwriting, and only then deletes and inserts. A refusal or a "no"
 * throws platform::Abort before any row has changed.
 */
#include "bank_slips/TF_BancoCopiaConfigBoleto.h"

#include "bank_slips/ApoioBanco.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_BancoCopiaConfigBoleto> F_BancoCopiaConfigBoleto;

namespace {

// Kind value that selects the rows of both kinds.
constexpr int kTodosTipos = 99;

// The count and the deletion share this filter, so the rows the user is asked about are the rows
// removed. With TIPO = 1 only the typed-line rows match; with 99 the first test is true for both
// kinds. The literal 99 must stay equal to kTodosTipos, here and in the insert further down.
const QString kLinhasDoTipo = QStringLiteral(
    "FROM TARVO_FIN.CONFIG_BOLETO WHERE CODIGO_BANCO = :CODIGO_BANCO AND (:TIPO = 99 OR TIPO = :TIPO)");

int ContaLinhas(const QVariant& banco, int tipo)
{
    return banco::PrimeiroValor(QStringLiteral("SELECT COUNT(*) ") + kLinhasDoTipo,
                                {{QStringLiteral("CODIGO_BANCO"), banco}, {QStringLiteral("TIPO"), tipo}})
        .toInt();
}

// Because this does not return, the checks in B_OkClick can follow one another without a return
// after each.
[[noreturn]] void Recusa(const QString& texto, ui::ControlBase* foco = nullptr)
{
    ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
    if (foco && foco->CanFocus())
        foco->SetFocus();
    throw platform::Abort();
}

} // namespace

TF_BancoCopiaConfigBoleto::TF_BancoCopiaConfigBoleto(QWidget* owner) : TCF_BancoCopiaConfigBoleto(owner)
{
    setObjectName(QStringLiteral("F_BancoCopiaConfigBoleto"));
    CheckBox1->SetChecked(true);
    CheckBox2->SetChecked(true);
    B_Ok->OnClick = [this] { B_OkClick(); };
    b_banco->OnClick = [this] { b_bancoClick(); };
    TeclaPesquisa(edtBancoDestino, b_banco, true);
    edtBancoDestino->OnExit = [this] { edtBancoDestinoExit(); };
}

void TF_BancoCopiaConfigBoleto::DefineOrigem(const QVariant& codigoBanco, const QString& nome)
{
    m_origem = codigoBanco;
    L_BancoOrigem->SetCaption(codigoBanco.toString());
    L_NomeBancoOrigem->SetCaption(nome);
}

void TF_BancoCopiaConfigBoleto::FormShow()
{
    CheckBox1->SetFocus();
}

void TF_BancoCopiaConfigBoleto::edtBancoDestinoExit()
{
    const qint64 codigo = qint64(edtBancoDestino->Value());
    // Zero stands for no bank and skips the lookup. An unknown code yields null, so in both cases
    // the name label is emptied instead of keeping the previous bank's name.
    const QVariant nome = codigo == 0 ? QVariant()
                                      : BuscaCampo(QStringLiteral("TARVO_FIN.BANCO"), QStringLiteral("NOME"),
                                                   QStringLiteral("CODIGO_BANCO"), QString(), codigo);
    L_NomeBancoDestino->SetCaption(nome.toString());
}

void TF_BancoCopiaConfigBoleto::b_bancoClick()
{
    edtBancoDestino->SetFocus();
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant codigo = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT NOME \"Nome\", CODIGO_BANCO \"CÓDIGO\" FROM TARVO_FIN.BANCO"), 2, 1, 1,
        pgWordSearch, QString());
    if (codigo.isNull())
        return;
    edtBancoDestino->SetValue(codigo.toDouble());
    // Called directly so that the name label follows the picked code at once.
    edtBancoDestinoExit();
}

void TF_BancoCopiaConfigBoleto::B_OkClick()
{
    SetActiveControl(nullptr);
    const qint64 destino = qint64(edtBancoDestino->Value());
    // With the same bank on both sides, the deletion would remove the very rows the insert is
    // about to read.
    if (destino == m_origem.toLongLong())
        Recusa(QStringLiteral("Não é permitido fazer a copia para o mesmo banco!"), edtBancoDestino);
    // Rows of a bank that is not in the register would belong to no bank.
    if (BuscaCampo(QStringLiteral("TARVO_FIN.BANCO"), QStringLiteral("CODIGO_BANCO"),
                   QStringLiteral("CODIGO_BANCO"), QString(), destino)
            .isNull())
        Recusa(QStringLiteral("Banco Destino não cadastrado!"), edtBancoDestino);

    // Ties each box to its TIPO value, 0 for bar code and 1 for typed line, and to the question
    // asked when the origin has no such rows.
    const struct
    {
        ui::CheckBox* caixa;
        int tipo;
        QString semLinhas;
    } tipos[] = {
        {CheckBox1, 0,
         QStringLiteral(
             "O Banco Origem não possui configurações para Código de Barras! Deseja continuar mesmo assim?")},
        {CheckBox2, 1,
         QStringLiteral(
             "O Banco Origem não possui configurações para Linha Digitável! Deseja continuar mesmo assim?")},
    };
    for (const auto& t : tipos) {
        if (!t.caixa->Checked() || ContaLinhas(m_origem, t.tipo) > 0)
            continue;
        if (ui::MessageDlg(t.semLinhas, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            throw platform::Abort();
        // Going on without a kind unticks it, which also protects the destination's rows of that
        // kind. If both are ticked and the origin has only typed-line rows, tipo ends up as 1 and
        // the destination's bar-code rows stay.
        t.caixa->SetChecked(false);
    }
    // Without a kind the destination's deletion would take every layout row of the bank.
    if (!CheckBox1->Checked() && !CheckBox2->Checked())
        Recusa(QStringLiteral("Marque ao menos um Tipo Origem para copiar!"), CheckBox1);
    // Must be worked out after the loop, since the loop may have unticked a box.
    const int tipo = CheckBox1->Checked() && CheckBox2->Checked() ? kTodosTipos
                     : CheckBox1->Checked()                       ? 0
                                                                  : 1;

    const QVariantMap destinoDoTipo{{QStringLiteral("CODIGO_BANCO"), destino},
                                    {QStringLiteral("TIPO"), tipo}};
    // A destination with no rows of the chosen kinds needs neither the question nor the deletion.
    const bool substitui = ContaLinhas(destino, tipo) > 0;
    if (substitui &&
        ui::MessageDlg(QStringLiteral("O Banco Destino já possui configurações! Deseja regravá-las?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        throw platform::Abort();

    // Both statements belong to one unit of work, so that a failed insert does not cost the
    // destination its old layout. The deletion comes first; run after the insert, it would remove
    // the new copies as well.
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
        if (substitui)
            banco::Executa(QStringLiteral("DELETE ") + kLinhasDoTipo, destinoDoTipo);
        // Each copy takes a fresh key from the sequence and the destination's code; kind, order,
        // column, description, position and size are carried over unchanged.
        banco::Executa(QStringLiteral(R"(INSERT INTO TARVO_FIN.CONFIG_BOLETO
  (SEQUENCIAL_CONFIG_BOLETO, CODIGO_BANCO, TIPO, ORDEM, NOME_CAMPO, DESCRICAO, POSICAO, TAMANHO)
SELECT TARVO_FIN.SQ_CONFIG_BOLETO.NEXTVAL, :DESTINO, TIPO, ORDEM, NOME_CAMPO, DESCRICAO, POSICAO, TAMANHO
  FROM TARVO_FIN.CONFIG_BOLETO
 WHERE CODIGO_BANCO = :CODIGO_BANCO AND (:TIPO = 99 OR TIPO = :TIPO))"),
                       {{QStringLiteral("DESTINO"), destino},
                        {QStringLiteral("CODIGO_BANCO"), m_origem},
                        {QStringLiteral("TIPO"), tipo}});
    });
    ui::MessageDlg(QStringLiteral("Copia Efetuada!"), ui::mtInformation, {ui::mbOK});
}
