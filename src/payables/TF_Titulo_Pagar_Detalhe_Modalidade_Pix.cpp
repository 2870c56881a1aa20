// The PIX pages of the payment-modality window: the key's type with its length, what typing a key
// keeps, the key's checks and upper-casing on leaving it, Banrisul's payee bank data opened by the
// "Dados Bancários" type, and the check of a pasted copy-and-paste code.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"

#include "framework/RotinasControles.h"
#include "payables/ChavePix.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QTextCursor>

namespace {

const QString kEmail = QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.");
const QString kCpfCnpj =
    QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.");
const QString kCopiaECola =
    QStringLiteral("Atenção! O código Pix Copia e Cola é inválido. Por favor verifique.");

} // namespace

// Each handler keeps a reference to its tab entry, so the list behind Abas() has to stay in place
// for as long as these controls can raise events. The exit handlers carry a copy of the control's
// name instead, because their methods work from the name alone.
void TF_Titulo_Pagar_Detalhe_Modalidade::LigaPix()
{
    for (const modalidade::Aba& aba : modalidade::Abas()) {
        const modalidade::Pix& p = aba.pix;
        if (p.pagina.isEmpty())
            continue;
        Controle<ui::RadioGroup>(p.tipo)->OnClick = [this, &aba] { MudaTipoChave(aba); };
        auto* chave = Controle<ui::Memo>(p.chave);
        chave->OnKeyPress = [this, &aba](QChar& tecla) { DigitaChave(aba, tecla); };
        chave->OnExit = [this, nome = p.chave] { ConfereChavePix(nome); };
        if (!p.qrcode.isEmpty())
            Controle<ui::Memo>(p.qrcode)->OnExit = [this, nome = p.qrcode] { SaiQrCode(nome); };
    }
}

// The new length limit goes in before the key is emptied or kept, so the next keystroke is already
// measured against the type just chosen.
void TF_Titulo_Pagar_Detalhe_Modalidade::MudaTipoChave(const modalidade::Aba& aba)
{
    const modalidade::Pix& p = aba.pix;
    auto* chave = Controle<ui::Memo>(p.chave);
    chave->MaxLength = pix::TamanhoMaximoChave(Controle<ui::RadioGroup>(p.tipo)->ItemIndex());
    if (p.esvaziaAoTrocarTipo) {
        chave->SetText(QString());
        // The memo is emptied in any state, but the column is cleared only while the row is being
        // edited.
        if (Editando())
            CampoLinha("CHAVE_PIX")->Clear();
    }
    if (p.dadosBancarios)
        AjustaDadosBancariosPix();
}

// Runs before the character enters the memo. The key arrives by reference, and setting it to a
// null QChar swallows it. With a MaxLength of 11 and 11 characters present, a further key is
// dropped unless a selection is there for it to replace.
void TF_Titulo_Pagar_Detalhe_Modalidade::DigitaChave(const modalidade::Aba& aba, QChar& tecla)
{
    const int tipo = Controle<ui::RadioGroup>(aba.pix.tipo)->ItemIndex();
    if (!pix::TeclaAceitaNaChave(tipo, tecla)) {
        tecla = QChar();
        return;
    }
    auto* chave = Controle<ui::Memo>(aba.pix.chave);
    const QString texto = chave->Text();
    // The prefix goes in ahead of the pending character, so the length test below already counts
    // it.
    const QString prefixado = pix::PrefixoTelefone(tipo, texto);
    if (prefixado != texto) {
        chave->SetText(prefixado);
        // Replacing the text moves the cursor, so it goes back to the end for the pending
        // character to land after the prefix.
        chave->moveCursor(QTextCursor::End);
    }
    // The memo keeps the type's length as an edit would.
    if (chave->MaxLength > 0 && chave->Text().size() >= chave->MaxLength &&
        !chave->textCursor().hasSelection())
        tecla = QChar();
}

// Finds the page by the name of its key memo, because the key's type sits in another control of
// the same page. A name that belongs to no PIX page is ignored.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfereChavePix(const QString& memo)
{
    const modalidade::Pix* pagina = nullptr;
    for (const modalidade::Aba& aba : modalidade::Abas())
        if (aba.pix.chave == memo)
            pagina = &aba.pix;
    if (!pagina)
        return;
    const int tipo = Controle<ui::RadioGroup>(pagina->tipo)->ItemIndex();
    const QString chave = Controle<ui::Memo>(memo)->Text();
    switch (pix::ConfereChave(tipo, chave)) {
    case pix::Conferencia::Email:
        ui::MessageDlg(kEmail, ui::mtError, {ui::mbOK});
        // The exception ends the exit here, so a refused key is neither upper-cased nor written to
        // the row.
        throw platform::Abort();
    case pix::Conferencia::CpfCnpj:
        ui::MessageDlg(kCpfCnpj, ui::mtError, {ui::mbOK});
        throw platform::Abort();
    case pix::Conferencia::Valida:
        break;
    }
    const QString maiusculas = chave.toUpper();
    if (maiusculas != chave) {
        Controle<ui::Memo>(memo)->SetText(maiusculas);
        Escreve(QStringLiteral("CHAVE_PIX"), maiusculas);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SaiQrCode(const QString& memo)
{
    auto* qrcode = Controle<ui::Memo>(memo);
    const QString texto = qrcode->Text();
    // The code is optional, so a memo holding nothing but blanks may be left without a check.
    if (texto.trimmed().isEmpty())
        return;
    if (!pix::ConfereBrCode(texto)) {
        ui::MessageDlg(kCopiaECola, ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    // The blanks and line breaks a paste brings around the code never reach the bank's file.
    const QString aparado = pix::AparaBrCode(texto);
    if (aparado != texto) {
        qrcode->SetText(aparado);
        Escreve(QStringLiteral("PIX_QRCODE"), aparado);
    }
}

// Repeats the check on the value held in the row rather than on the memo, and changes nothing. A
// refusal throws, so the caller goes no further.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConferePixCopiaECola()
{
    const QString texto = CampoLinha("PIX_QRCODE")->AsString();
    if (!texto.trimmed().isEmpty() && !pix::ConfereBrCode(texto)) {
        ui::MessageDlg(kCopiaECola, ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaDadosBancariosPix()
{
    auto* tipo = Controle<ui::RadioGroup>(QStringLiteral("ckb_Banrisul_tipo_chave_pix"));
    // Items 0 to 3 close the bank data. Item 4 opens it, and so do a group with nothing chosen
    // (-1) and a disabled group, whatever its item.
    const bool editavel = !tipo->Enabled() || tipo->ItemIndex() > 3 || tipo->ItemIndex() < 0;
    for (const QString& nome : modalidade::DadosBancariosPix())
        AjustaControleEdicaoBool(Controle<QWidget>(nome), editavel);
    Controle<ui::SpeedButton>(QStringLiteral("btnBanrisulBancoFornecedor"))->SetEnabled(editavel);
}
