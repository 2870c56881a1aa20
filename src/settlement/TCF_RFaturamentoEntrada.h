#pragma once
// The print base of the settlement's financial documents: the choice of document (promissory
// note, rural promissory note, receipt) and the issuer field with its search and name. The
// issuer must be an entity related to the entity type of code 7; its row feeds the notes.
#include "framework/TF_Print_Form5.h"
#include "settlement/TF_RFaturamentoEntrada_Documentos.h"

class BotaoRadio;

namespace db {
class Query;
}
namespace ui {
class GroupBox;
class Label;
class NumericEdit;
class SpeedButton;
} // namespace ui

class TCF_RFaturamentoEntrada : public TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TCF_RFaturamentoEntrada(QWidget* owner = nullptr);

    ui::GroupBox* GroupBox1;
    BotaoRadio* RadioButton1;  // "Nota Promissória", checked at start
    BotaoRadio* RadioButton2;  // "Nota Promissória Rural"
    BotaoRadio* RadioButton3;  // "Recibo"
    ui::Label* Label1;         // "Emitente"
    ui::NumericEdit* NumEdit1; // issuer's entity code
    ui::SpeedButton* SpeedButton1;
    ui::Label* Label2; // issuer's name
    // The issuer row (NOME, CPF_CNPJ, ENDERECO ...) for :CODIGO_ENTIDADE.
    db::Query* Q_Entidade;

    // Run by each of the three choices; descendants decide what each choice shows.
    std::function<void()> OnEscolhaDocumento;

protected:
    // Leaving the issuer field: 0 is accepted as no issuer; another code must be an entity of
    // type 7, whose name is then shown. Otherwise the refusal is shown, the field cleared and
    // focused, and false returned.
    bool NumEdit1Exit();
    // F3 or the button: the word search over the entities of type 7.
    void SpeedButton1Click();
    void MostraEmitente(bool visivel);
    // The configuration's default issuer, when set and not 0, put into the field and validated.
    void EmitenteDefault();
    // Opens Q_Entidade for the field's code; false when there is no such issuer.
    bool AbreEmitente();
    // The issuer's lines for a note; empty when the field holds none or an unknown code.
    EmitenteDocumento Emitente();
};
