#pragma once
// The manual outgoing-invoice list ("Nota Fiscal de Saída Manual"): the owner of the query of the
// notes typed by hand, their states and colours, and the record rules the header window's save
// runs. The livestock settlement also drives it unseen on one note, so opening the list works
// without showing it.
#include "framework/TF_EntryGrid2.h"

#include <QColor>
#include <QPointer>
#include <functional>

namespace platform {
class DatabaseError;
}
namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db
namespace ui {
struct CellStyle;
class CheckBox;
class Column;
class DateEdit;
class DbGrid;
class GridRow;
class Label;
class LookupComboBox;
class MenuItem;
class Panel;
class SpeedButton;
} // namespace ui

// The state of a note as the list shows it: the stored one, else "D" with divergences, else "P".
QString SituacaoNotaAvulsa(const QVariant& situacao, bool temDivergencia);

// What a row's stored state allows the list's buttons and operations.
struct BotoesNotaAvulsa
{
    bool altera = true;
    bool exclui = true;
    bool liberaImpressao = false; // issued → ready for new printing
    bool cancela = false;
    bool imprime = false; // duplicates and bank slips
};
BotoesNotaAvulsa BotoesPorSituacao(const QString& situacao, int notaManual);

class TF_Nota_Avulsa : public TF_EntryGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa(QWidget* owner = nullptr);
    ~TF_Nota_Avulsa() override;

    // Tool bar and menu entries of this window.
    ui::SpeedButton* B_Localiza;
    ui::SpeedButton* b_eDoc;
    ui::MenuItem* Localiza1;
    ui::MenuItem* eDoc1;
    // The operations no control of the designed window offered, as menu entries.
    ui::MenuItem* N4;
    ui::MenuItem* LiberaImpressao1;
    ui::MenuItem* Cancela1;
    ui::MenuItem* ImprimeDuplicata1;
    ui::MenuItem* ImprimeBoleto1;

    // The filter panel.
    ui::Panel* Panel_Filtro;
    ui::Label* Label_Empresa;
    ui::LookupComboBox* combo_empresas;
    ui::Label* Label_Periodo;
    ui::DateEdit* ADTDataInicial;
    ui::Label* Label_A;
    ui::DateEdit* ADTDataFinal;
    ui::CheckBox* CkbAbertas;
    ui::CheckBox* CkbDivergentes;
    ui::CheckBox* CkbEmEmissao;
    ui::CheckBox* CkbEmitidas;
    ui::CheckBox* CkbCanceladas;
    ui::CheckBox* CkbDenegadas;
    ui::DbGrid* DBGrid1;

    db::Query* Q_Nota_Saida;
    db::UpdateSql* Upd_Nota_Saida;
    db::DataSource* DS_Nota_Saida;
    // The companies the user may see; its current row is the window's company.
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;
    // The numbering of a note: the company's sales parameters and the category's number
    // (TF_Nota_Avulsa_Numeracao.cpp).
    db::Query* Q_Parametros = nullptr;
    db::Query* Q_NumeroNFe = nullptr;

    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    int tipo_emissor = 0;
    int Incide_ISS = 0;
    QString sql_q_nota_saida;
    double id_propriedade = 0;
    int ControlaSituacao = 0;
    double numero_auxiliar = 0;

    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void FormDestroy() override;

    // New, alter or view, delete (TF_Nota_Avulsa_Registro.cpp).
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void Q_Nota_SaidaAfterInsert();
    void Q_Nota_SaidaBeforePost();
    void Q_Nota_SaidaBeforeDelete();
    // The database's refusal as a plain error; a number taken twice names number, species and series.
    [[noreturn]] void Q_Nota_SaidaUpdateError(const platform::DatabaseError& erro);
    // The notice of a number moved on by the save, once its unit of work is committed; a save that
    // failed forgets it (gravada false).
    void AvisaNumeroAlterado(bool gravada = true);

    void Q_Nota_SaidaBeforeOpen();
    void Q_Nota_SaidaAfterOpen();
    void Q_Nota_SaidaAfterScroll();
    void DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style);
    void B_LocalizaClick();

    // The hand-offs and the operations of the menu (TF_Nota_Avulsa_Operacoes.cpp).
    void b_eDocClick();
    // Release of the current issued note for a new printing.
    void SpeedButton1Click();
    // The current note cancelled in TF_Nota_Avulsa_Cancela, unless the production issuer owns it.
    void b_cancelaClick();
    void b_imprime_duplicataClick();
    // The bank slips of the current note ("Detalhe Nota Faturada").
    void b_imprime_boletoClick();

    // The list used unseen on one note of the company (the settlement's return note): the open and
    // divergent notes (and those in issue when emEmissao), the statement wrapped for the note
    // (marca: the wrapper's tag), the period of the note's issue, the controls locked.
    void AbreNaNota(double empresa, const QVariant& nota, bool emEmissao, const QString& marca);

    // Number, species and series of the header's note for its category: with fiscal validity, and
    // for a document without it.
    void ValidarCategoria_ComValidacao();
    void ValidarCategoria_SemValidacao();

    // The company chosen in the combo (0 when none).
    double EmpresaSelecionada() const;
    // The font colour of a state letter: its check box's.
    QColor CorSituacao(const QString& situacao) const;

private:
    QString m_avisoNumero; // shown after the commit by AvisaNumeroAlterado
    void CriaControles();
    void CriaNumeracao();
    // Reopens the list and goes back to the note it was on.
    void ReabreNaNota(const QVariant& chave);
};

extern QPointer<TF_Nota_Avulsa> F_Nota_Avulsa;
