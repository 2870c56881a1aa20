#pragma once
// The manual outgoing-invoice header window: it edits the current row of the list's query. What
// the list's record rules read of it stands here (the category flags, the panels shown for the
// category, the fields the transfer case leaves editable); its pages come with their own work.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db
namespace ui {
class DBEdit;
class DBMemo;
class Panel;
} // namespace ui

class TF_Nota_Avulsa_Detalhe : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Detalhe(QWidget* owner = nullptr);

    // The chosen category's NFE_PRODUTOR_RURAL and NOTA_TRANSFERENCIA_ICMS.
    int vCategoria = 0;
    int NFE_transferencia_icms = 0;

    // The body page and the panels a category shows.
    ui::Panel* Panel_Corpo;
    ui::Panel* pnlNotaReferenciada; // complement notes
    ui::DBEdit* edtNumeroReferenciada;
    ui::Panel* pnlCupomFiscal;
    ui::DBEdit* edtCodigoEcf;
    ui::DBEdit* edtNumeroCupom;
    ui::DBEdit* edtDataCupom;
    ui::Panel* pnlEmbarque; // export notes
    ui::DBEdit* edtSerie;
    ui::DBEdit* edtCategoria;

    // What a note with one stock transfer may still change.
    ui::DBEdit* edtNumero;
    ui::DBMemo* memCorpo;
    ui::DBMemo* memAdicionais;
    ui::DBEdit* edtTransportadora;
    ui::DBEdit* edtQuantidadeVolumes;
    ui::DBEdit* edtEspecieVolumes;
    ui::DBEdit* edtMarca;

    // The receivable titles of the note, as the title tab lists them.
    db::Query* Q_Titulos;
    // The note's tax lines.
    db::Query* Q_Tributacao;

    // Binds the fields to the list's note query.
    void LigaCampos(db::DataSource* notas);
    // Every control (and the menu entries) enabled or locked.
    void HabilitaTudo(bool habilita);
    // The transfer case: number, texts, carrier and volumes only.
    void HabilitaTransferencia();
};

extern QPointer<TF_Nota_Avulsa_Detalhe> F_Nota_Avulsa_Detalhe;
