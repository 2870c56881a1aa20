#pragma once
// The two windows that edit one export link of an outgoing item ("Detalhes Serviços Exportação"):
// the entry invoice an indirect export bought the goods with, or the company's own remittance
// note of a batch formation. Both show the R.E. number, the invoice key with its search and the
// exported quantity; the row is the item window's link query, stored when the window saves.
#include "framework/TF_DetailGrid5.h"

#include <QVariant>

namespace db {
class DataSource;
class Field;
class Query;
} // namespace db
namespace ui {
class DBEdit;
class DBText;
class Label;
class SpeedButton;
} // namespace ui

class TF_ItemExportacaoVinculo : public TF_DetailGrid5
{
    Q_OBJECT
public:
    ui::Label* lblRE;
    ui::DBEdit* DBEditRE; // "Número R.E."
    ui::Label* lblNota;
    ui::DBEdit* DBEditnota; // the invoice key
    ui::SpeedButton* btnNE;
    ui::Label* lblQuantidade;
    ui::DBEdit* DBEditqtd; // "Quantidade Exportada"
    ui::DBText* txtNumero;
    ui::DBText* txtSerie;
    ui::DBText* txtData;
    ui::DBText* txtParte; // supplier or client
    db::DataSource* DS_Vinculo;

    void FormShow() override;
    virtual void btnNEClick() = 0;
    virtual void DBEditnotaExit() = 0;

protected:
    // The captions that tell the two windows apart, and the fields each shows.
    struct Textos
    {
        const char* nome;
        const char* chave;      // the key label
        const char* campoChave; // the key column of the link
        const char* campoNumero;
        const char* rotuloData;
        const char* campoData;
        const char* rotuloParte;
        const char* campoParte;
    };
    TF_ItemExportacaoVinculo(QWidget* owner, const Textos& textos);
    db::Field* Campo(const char* nome) const;
    // Writes the chosen key into the row (in edit) and runs the key's exit.
    void EscolheNota(const QVariant& chave);
    // The search's refusal of a key: the warning, then the action stops.
    [[noreturn]] static void NotaNaoEncontrada();
};

class TF_Nota_Avulsa_Detalhe_item_exportacao : public TF_ItemExportacaoVinculo
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Detalhe_item_exportacao(QWidget* owner = nullptr);

    void btnNEClick() override;
    void DBEditnotaExit() override;
};

class TF_NotaAvulsaDetalheItemExportacaoRemessa : public TF_ItemExportacaoVinculo
{
    Q_OBJECT
public:
    explicit TF_NotaAvulsaDetalheItemExportacaoRemessa(QWidget* owner = nullptr);

    ui::Label* lblLote;
    ui::DBText* txtLote; // the batch balance
    // The remittance the link had when the window was shown: unchanged, it is not checked again.
    QVariant vOldSequencialNotaSaida;

    void FormShow() override;
    void btnNEClick() override;
    void DBEditnotaExit() override;
    // The batch-formation remittance natures handed to the searches under ChaveCfopRemessa in
    // TARVO.CLAUSULA_IN (0 alone when there is none); returns how many were listed.
    static int ListaCfopRemessaFormacaoLote();
    static constexpr int ChaveCfopRemessa = 1322;
};
