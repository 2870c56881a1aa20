#pragma once
// The replacement of a slip the bank withdrew: from the receivable detail's "Complementar"
// (part already received, mode "C") or "Substituir" (nothing received, mode "S"), a new title
// is proposed from the withdrawn one (number, cost head, collection species, bank, account, due
// date, open or updated value). "Gravar" has the database create it and the conversion linking
// both; "Desfazer" takes that back while the new title has no slip; "Imprime" produces its slip.
#include "framework/TF_Consult_Form5.h"

#include <QDateTime>
#include <QPointer>
#include <QVariant>
#include <functional>

class TF_Titulo_Receber_Novo_Detalhe;

namespace db {
class DataSource;
class Query;
} // namespace db
namespace ui {
class DateEdit;
class Edit;
class Label;
class NumericEdit;
class Panel;
class RadioGroup;
} // namespace ui

class TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar : public TF_Consult_Form5
{
    Q_OBJECT
public:
    // The owner is the receivable detail whose current title is the one withdrawn.
    explicit TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(QWidget* owner = nullptr);
    ~TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar() override;

    ui::SpeedButton* B_Gravar;
    ui::Panel* Panel1;
    ui::Label* lblCliente;
    ui::Edit* txtCliente;
    ui::Label* lblTitulo;
    ui::Edit* edtTitulo;
    ui::Label* lblContaContabil;
    ui::NumericEdit* edtContaContabil;
    ui::SpeedButton* btnContaContabil;
    ui::Label* txtDescricaoContaContabil;
    ui::Label* lblEspecieCobranca;
    ui::NumericEdit* edtEspecieCobranca;
    ui::SpeedButton* btnEspecieCobranca;
    ui::Label* txtDescricaoEspecieCobranca;
    ui::Label* lblBanco;
    ui::NumericEdit* edtBanco;
    ui::SpeedButton* btnBanco;
    ui::Label* txtDescricaoBanco;
    ui::Label* lblContaCorrente;
    ui::NumericEdit* edtContaCorrente;
    ui::SpeedButton* btnContaCorrente;
    ui::Label* txtDescricaoContaCorrente;
    ui::Label* lblDataVencimento;
    ui::DateEdit* edtDataVencimento;
    ui::Label* lblValor;
    ui::Label* txtValor;
    ui::RadioGroup* cxRadioGroupValor; // 0 "Aberto" ("VA"), 1 "Atualizado" ("VT")

    db::Query* Q_NumeroTitulo;
    db::Query* Q_LocalizaTitulo;
    db::Query* Q_TituloReceberGerado;
    db::DataSource* DS_TituloReceberGerado;
    db::Query* Q_VerificaBoleto;
    db::Query* Q_ParametrosPlugBoleto;
    db::Query* Q_Obs_Banco;
    db::Query* Q_SolicitaPlugBoleto;

    // "C" complementary or "S" substitute; set by the caller before showing.
    QString v_origem_processo = QStringLiteral("C");
    QString v_numero_titulo;
    double v_sequencial_conta_corrente = 0;
    double OldCodBanco = 0;
    double NewCodBanco = 0;
    // The database server's clock; tests put a fixed one in.
    std::function<QDateTime()> DataHoraServidor;

    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void B_GravarClick();
    void b_detalheClick();
    void b_imprimeClick();
    void cxRadioGroupValorClick();

    // The searches of the coded fields; each writes the chosen code and runs the field's exit
    // (the account's search sets the account itself).
    void btnContaContabilClick();
    void btnEspecieCobrancaClick();
    void btnBancoClick();
    void btnContaCorrenteClick();
    // The exit checks; a refusal warns, keeps the focus in the field and aborts.
    void edtContaContabilExit();
    void edtEspecieCobrancaExit();
    void edtBancoEnter();
    void edtBancoExit();
    void edtContaCorrenteEnter();
    void edtContaCorrenteExit();

    // The first free number after the title's own, for its company, client and species.
    void SugereNumeroTitulo(double sequencialTitulo);
    void LimpaContaCorrente();
    // The accounts of the bank in the bank field; the chosen row's column, null when cancelled.
    QVariant pesquisaContaCorrente(int colunaRetorno);
    QString TipoParametrizacao(double ATituloReceber);
    void fechaQueriesPlugBoleto();

private:
    QPointer<TF_Titulo_Receber_Novo_Detalhe> m_detalhe;
    // The withdrawn title: the detail's current row.
    db::Query& Origem() const;
    QVariant OrigemCampo(const char* coluna) const;
    QDate Hoje() const;
    int PlanoContasUnificado() const;
    int UtilizaEmpresaLocal() const;
    // The company filter of the account queries, bound to `empresa`.
    QString FiltroEmpresa(QVariantMap& parametros, const QVariant& empresa) const;
    void MostraValor();
    void Estado(bool gerado);
    void ReabreGerado();
    void MontaConsultas();
};

extern QPointer<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>
    F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;
