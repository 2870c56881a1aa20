#pragma once
// "Impressão Boleto": how a new slip of one receivable title is made (original, open or updated
// value, base date, justification) and whether it is viewed, printed or e-mailed. In the batch
// of the receivable list the first title's choices are replayed for the others and errors are
// stored as inconsistencies of the title instead of being shown.
#include "framework/TF_Print_Form5.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <functional>

namespace db {
class Query;
}
namespace ui {
class DateEdit;
class Label;
class Memo;
class Panel;
class RadioGroup;
} // namespace ui

class TF_Titulo_Receber_Novo_Detalhe_Boleto : public TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_Titulo_Receber_Novo_Detalhe_Boleto(QWidget* owner = nullptr);
    ~TF_Titulo_Receber_Novo_Detalhe_Boleto() override;

    ui::Panel* Panel1;
    ui::Label* lblDataBase;
    ui::DateEdit* edtDataBase;
    ui::Label* lblJustificativa;
    ui::Memo* mmJustificativa;
    ui::Label* lblValorDocumento;
    ui::RadioGroup* rdgValorDocumento;

    db::Query* qryParametrosFinanceiro;
    db::Query* Q_ParametrosPlugBoleto;
    db::Query* Q_Obs_Banco;
    db::Query* Q_SolicitaPlugBoleto;

    int Imprimir = 0;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    // The database server's clock; tests put a fixed one in.
    std::function<QDateTime()> DataHoraServidor;

    void setSequencialTitulo(double vSequencialTitulo);
    bool getNovoBoletoGerado() const { return NovoBoletoGerado; }
    void habilitaOpcaoValorDocumento(bool habilitar);
    static void HabilitaDesabilitaComponentes(bool habilitar);

    void FormCreate() override;
    void FormShow() override;
    void B_VisualizaClick() override;
    void B_ImprimeClick() override;
    void B_EnviaClick();
    void rdgValorDocumentoClick();
    void qryParametrosFinanceiroBeforeOpen();
    void Q_ParametrosPlugBoletoBeforeOpen();
    void Q_Obs_BancoBeforeOpen();
    void Q_SolicitaPlugBoletoBeforeOpen();

    // Remittance type of the title's own bank account; empty without one.
    QString TipoRemessaTitulo();

private:
    double SequencialTitulo = 0;
    bool NovoBoletoGerado = false;
    QString FSQLPlugBoleto;

    QDate Hoje();
    QDate VencimentoOriginal();
    void ValidaDataBase();
    void AbreQueriesPlugBoleto();
    void RestauraSQLPlugBoleto();
    void VisualizaOuImprime(bool visualizar);
    void DestravaDataBase(bool editavel);
};

extern QPointer<TF_Titulo_Receber_Novo_Detalhe_Boleto> F_Titulo_Receber_Novo_Detalhe_Boleto;
