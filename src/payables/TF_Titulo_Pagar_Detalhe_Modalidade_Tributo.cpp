// The "Contas e Tributos com Código de Barras" pages of the payment-modality window: the collection
// bar code or its four typed blocks checked when left, the other form, the value and the due date
// written into the row, which edits may be typed in, and the two clear buttons. Each page's
// controls come from the tab's collection entry of the page model.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"

#include "framework/RotinasControles.h"
#include "payables/CodigoBarrasTributo.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QPointer>

namespace {

const QString kQuantidade = QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
const QString kProduto = QStringLiteral(
    "Atenção! Código de Barra Incorreto!\rO código de barras de contas e tributos deve começar com 8.");
const QString kIdentificador = QStringLiteral("Atenção! Código de Barra Incorreto!\rO 3º dígito do código de "
                                              "barras de contas e tributos deve ser 6, 7, 8 ou 9.");
// This one refuses the digit of the whole bar code; the last message of this list refuses the
// digit of a single typed block.
const QString kDigitoGeral = QStringLiteral("Atenção! Dígito Verificador não confere!");
const QString kTamanhoBloco =
    QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique.");
const QString kBlocoUm = QStringLiteral(
    "Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique.");
const QString kDigitoBloco = QStringLiteral("Atenção! Dígito Verificardo não confere!");

// A refused exit gives the focus back to the control left (the platform's rule); a page that
// sends it elsewhere asks once that has happened.
void focaAposRecusa(QWidget* w)
{
    // The call runs later, when the control may already be gone; the guarded pointer then reads as
    // null instead of dangling.
    QPointer<QWidget> alvo(w);
    QMetaObject::invokeMethod(
        w,
        [alvo] {
            // Queued a second time from inside the first call, so it runs behind whatever was
            // posted in the meantime, such as the return of the focus to the control left.
            QMetaObject::invokeMethod(
                alvo,
                [alvo] {
                    if (auto* c = alvo ? ui::ControlBase::Of(alvo) : nullptr; c && c->CanFocus())
                        c->SetFocus();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaTributos()
{
    for (const modalidade::Aba& aba : modalidade::Abas()) {
        const modalidade::Tributo& t = aba.tributo;
        if (t.pagina.isEmpty())
            continue;
        Controle<ui::DBEdit>(t.codigo)->OnExit = [this, &aba] { SaiCodigoTributo(aba); };
        // The index is captured by value, since each block needs its own after the loop ends. The
        // page model must name four blocks in order, as position 0 stands for
        // LINHA_DIGITAVEL_BLOCO1.
        for (int i = 0; i < 4; ++i)
            Controle<ui::DBEdit>(t.blocos.at(i))->OnExit = [this, &aba, i] { SaiBlocoTributo(aba, i); };
        Controle<ui::SpeedButton>(t.limpaCodigo)->OnClick = [this, &aba] { LimpaCodigoTributo(aba); };
        Controle<ui::SpeedButton>(t.limpaBlocos)->OnClick = [this, &aba] { LimpaBlocosTributo(aba); };
        auto* leiaute = Controle<ui::RadioGroup>(t.leiaute);
        // Only the shown bank's choice sets its page: the groups of the other tabs go back to the bar
        // code at every showing.
        leiaute->OnClick = [this, leiaute, &aba] {
            // Tabs are compared by address, which works only while both sides point into the same
            // list.
            if (AbaDoBanco() == &aba)
                SetaModoEntradaTributo(leiaute->ItemIndex() == 0 ? QStringLiteral("B") : QStringLiteral("L"));
        };
    }
}

// Gives a null date when the title window does not exist or when its list is closed, empty or
// without the column, so callers need no check of their own before asking.
QDate TF_Titulo_Pagar_Detalhe_Modalidade::EmissaoTitulo() const
{
    db::Query* lista = F_Titulo_Pagar ? F_Titulo_Pagar->Q_TituloPagar : nullptr;
    db::Field* emissao = lista && lista->Active() && !lista->IsEmpty()
                             ? lista->FindField(QStringLiteral("DATA_EMISSAO"))
                             : nullptr;
    return emissao ? emissao->AsDateTime().date() : QDate();
}

// Uses the same issue date as the decoding in SaiCodigoTributo, so both judge the due date of a
// code from the same reference.
bool TF_Titulo_Pagar_Detalhe_Modalidade::CodBarTemVencimento(const QString& codigo) const
{
    return tributo::CodBarTemVencimento(codigo, EmissaoTitulo());
}

// "B" opens the bar code and closes the four blocks; any other value does the reverse. Does
// nothing when the current bank has no tab or its tab has no collection page.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetaModoEntradaTributo(const QString& modo)
{
    const modalidade::Aba* aba = AbaDoBanco();
    if (!aba || aba->tributo.pagina.isEmpty())
        return;
    const modalidade::Tributo& t = aba->tributo;
    const bool codigo = modo == QLatin1String("B");
    AjustaControleEdicaoBool(Controle<QWidget>(t.codigo), codigo);
    for (const QString& bloco : t.blocos)
        AjustaControleEdicaoBool(Controle<QWidget>(bloco), !codigo);
    // The value is closed in both modes because it is taken from the decoded code.
    AjustaControleEdicaoBool(Controle<QWidget>(t.valor), false);
    AjustaControleEdicaoBool(Controle<QWidget>(t.vencimento),
                             !CodBarTemVencimento(CampoLinha("CODIGO_BARRA_BOLETO")->AsString()));
}

// Works from the column, not from the edit, so SaiBlocoTributo can use it too after storing a code
// built from the blocks. An empty code leaves the row as it is.
void TF_Titulo_Pagar_Detalhe_Modalidade::SaiCodigoTributo(const modalidade::Aba& aba)
{
    const modalidade::Tributo& t = aba.tributo;
    const QString codigo = CampoLinha("CODIGO_BARRA_BOLETO")->AsString();
    if (codigo.isEmpty())
        return;
    // Only a whole collection code: a truncated scan is never read with zeros in its place, and a
    // bank slip read here, whose digit may happen to match, never stores a wrong value.
    switch (tributo::ConfereCodigoTributo(codigo)) {
    // Every other case throws, so nothing below is written for a refused code.
    case tributo::Recusa::Nenhuma:
        break;
    case tributo::Recusa::Quantidade:
        ui::MessageDlg(kQuantidade, ui::mtError, {ui::mbOK});
        throw platform::Abort();
    case tributo::Recusa::Produto:
        ui::MessageDlg(kProduto, ui::mtError, {ui::mbOK});
        throw platform::Abort();
    case tributo::Recusa::Identificador:
        ui::MessageDlg(kIdentificador, ui::mtError, {ui::mbOK});
        throw platform::Abort();
    case tributo::Recusa::Digito:
        ui::MessageDlg(kDigitoGeral, ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    const tributo::TCodBarFEBRABAN d = tributo::DecompoeCodBarFEBRABAN(codigo, EmissaoTitulo());
    // A code without a due date leaves the one already in the row, which may have been typed by
    // hand.
    if (d.DataVencimento.isValid())
        Escreve(QStringLiteral("DATA_VENCIMENTO_BOLETO"), d.DataVencimento);
    const QString blocos[] = {d.linhaDigitavelBloco1, d.linhaDigitavelBloco2, d.linhaDigitavelBloco3,
                              d.linhaDigitavelBloco4};
    for (int i = 0; i < 4; ++i)
        Escreve(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i + 1), blocos[i]);
    Escreve(QStringLiteral("LINHA_DIGITAVEL_BOLETO"), blocos[0] + blocos[1] + blocos[2] + blocos[3]);
    Escreve(QStringLiteral("VALOR"), d.Valor);
    if (t.valorDocumento)
        Escreve(QStringLiteral("VALOR_DOCUMENTO"), d.Valor);
    // The due date is open for typing only when the code brought none.
    AjustaControleEdicaoBool(Controle<QWidget>(t.vencimento), !d.DataVencimento.isValid());
}

// Checks the block being left, and once all four are complete rebuilds the bar code from them and
// hands it to SaiCodigoTributo. Counts only in typed-line mode (item 1), and an empty block may be
// left freely.
void TF_Titulo_Pagar_Detalhe_Modalidade::SaiBlocoTributo(const modalidade::Aba& aba, int indice)
{
    const modalidade::Tributo& t = aba.tributo;
    if (Controle<ui::RadioGroup>(t.leiaute)->ItemIndex() != 1)
        return;
    // All four are read even though one is being left: block 1 decides how the others are checked,
    // and the bar code needs the whole set.
    QStringList blocos;
    for (const QString& nome : t.blocos)
        blocos << Controle<ui::DBEdit>(nome)->text();
    const QString bloco = blocos.at(indice);
    if (bloco.isEmpty())
        return;
    // Never returns: it shows the message and throws, so each test below can rely on the ones
    // before it. The focus request is queued before the throw, and only when the target is not the
    // block left, which gets the focus back anyway.
    const auto recusa = [&](const QString& texto, ui::MsgDlgType tipo, const QString& foco) {
        ui::MessageDlg(texto, tipo, {ui::mbOK});
        if (t.focoPorMotivo && foco != t.blocos.at(indice))
            focaAposRecusa(Controle<QWidget>(foco));
        throw platform::Abort();
    };
    if (bloco.size() != 12)
        recusa(kTamanhoBloco, ui::mtWarning, t.blocos.at(indice));
    // Must come before the digit check, which takes its modulus from block 1. Leaving a full block
    // 3 while block 1 is blank is refused here.
    if (blocos.at(0).size() < 12)
        recusa(kBlocoUm, ui::mtWarning, t.codigo);
    if (!tributo::ConfereBlocoTributo(bloco, tributo::ModuloTributo(blocos.at(0))))
        recusa(kDigitoBloco, ui::mtError, t.blocos.at(0));
    // Four blocks of 12 make 48. With only blocks 1 and 2 filled the total is 24, and the exit
    // ends quietly with nothing written.
    if (blocos.join(QString()).size() != 48)
        return;
    QString codigo;
    // The twelfth character of a block is its own check digit and is not part of the bar code:
    // 846700000017 gives 84670000001. Four times 11 makes the 44 digits of the code.
    for (const QString& b : blocos)
        codigo += b.left(11);
    // Has to be stored before the call below, which reads the code back from this column.
    Escreve(QStringLiteral("CODIGO_BARRA_BOLETO"), codigo);
    SaiCodigoTributo(aba);
}

// The edit is emptied in any state and the column only while the row is being edited. The focus
// then goes to the edit, ready for the next reading, if it can take it.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCodigoTributo(const modalidade::Aba& aba)
{
    auto* codigo = Controle<ui::DBEdit>(aba.tributo.codigo);
    codigo->setText(QString());
    if (Editando())
        CampoLinha("CODIGO_BARRA_BOLETO")->Clear();
    if (codigo->CanFocus())
        codigo->SetFocus();
}

// Empties only the typed form; the bar code, the value and the due date stay as they are.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaBlocosTributo(const modalidade::Aba& aba)
{
    const bool editando = Editando();
    for (int i = 0; i < 4; ++i) {
        Controle<ui::DBEdit>(aba.tributo.blocos.at(i))->setText(QString());
        if (editando)
            MainTable->FieldByName(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i + 1))->Clear();
    }
    // This column holds the four blocks joined, so it is cleared with them or it would keep a line
    // the blocks no longer show.
    if (editando)
        CampoLinha("LINHA_DIGITAVEL_BOLETO")->Clear();
}
