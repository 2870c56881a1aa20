#pragma once
// The payment-line dialogs. One class does the work of the four windows that keep payment
// lines; a table (PerfilFormaPagamento) says what each of them does differently. The opening
// window fills Contexto, then runs NovoRegistro or AlteraRegistro on its lines query.
#include "settlement/TCF_DetalheAcertoFormaPagamento.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

enum class MembroFormaPagamento { Acerto, Calculo, Situacao, AcertoDetalheItem };

enum class PercentagemSaida {
    Nenhuma,
    ValorComOcorrencias, // the share of the base plus occurrences, rounded
    LimiteEValor,        // refuses a total over 100 %, then the share of the base, unrounded
    ValorVazio,          // only a line without value gets the share of the base, rounded
};

struct PerfilFormaPagamento
{
    const char* nomeObjeto;
    const char* caption;
    const char* tag; // program tag of the searches
    bool vencimentoServidor;      // due date from the server's date, no business day
    bool empenhoPadrao;           // leaving the form sets the default cost head
    bool especieLigada;           // the species list is bound to the line
    PercentagemSaida percentagemSaida;
    bool percentagemEntradaGuardaAnterior; // entering the share keeps it in valor_anterior
    bool valorSaidaRecalculaPercentagem;
    bool formatoValorAlternado;   // the raw value is edited, the formatted one shown
    bool descricaoEmpenhoLigada;
};

const PerfilFormaPagamento& PerfilDe(MembroFormaPagamento membro);

// What the dialog reads of the window that opened it.
struct ContextoFormaPagamento
{
    QVariant empresa; // business day and the account filter
    QString formaCalculoVencimento; // "A": due dates count from the slaughter date
    QDate dataAbate;
    QDate dataAcerto;
    int ativaAlcadaCompra = 0;
    bool compraTransferencia = false;
    QVariant empenhoTransferencia;
    double base = 0;                // value the shares are taken of
    bool linhaNova = false;         // the opening window's situacao_pagamento is "N"
};

class TF_DetalheAcertoFormaPagamento : public TCF_DetalheAcertoFormaPagamento
{
    Q_OBJECT
public:
    explicit TF_DetalheAcertoFormaPagamento(QWidget* owner = nullptr,
                                            MembroFormaPagamento membro = MembroFormaPagamento::Acerto);

    ContextoFormaPagamento Contexto;

    // Read by the opening window when the line is posted.
    double valor_anterior = 0;
    double porcentagem_anterior = 0;
    QString Old_Porcentagem;
    QString New_Porcentagem;
    double VvalorOcorrencia = 0;
    int plano_contas_unificado = 0;

    MembroFormaPagamento Membro() const { return m_membro; }
    const PerfilFormaPagamento& Perfil() const { return PerfilDe(m_membro); }

    void FormShow() override;
    void SpeedButton12Click();
    void DBEdit1Exit();
    void DBEdit3Enter();
    void DBEdit3Exit();
    void DBEdit4Enter();
    void DBEdit4Exit();
    void SpeedButton1Click();
    void DBEdit2Exit();
    // The species chosen in the list (the line's key when the list is bound).
    QVariant EspecieEscolhida() const;

    // The cost-head search: active financial heads of the configured group and, with the
    // unified chart, leaf accounts of the company or of the company it is a branch of.
    static QString SqlPesquisaEmpenho(const char* tag, bool planoContasUnificado);

private:
    db::Field* Campo(const char* nome) const;
    void TravaVencimento(bool trava);
    // A search of the code edit: the chosen code goes into the line and the edit's exit runs.
    void Escolhe(ui::DBEdit* edit, const char* coluna, const QString& sql, const QVariantMap& params,
                 void (TF_DetalheAcertoFormaPagamento::*saida)());

    MembroFormaPagamento m_membro;
    bool m_movendoFoco = false;
};

// The members keep their own names and global instances.
class TF_CalculoDetalheAcertoFormaPagamento : public TF_DetalheAcertoFormaPagamento
{
    Q_OBJECT
public:
    explicit TF_CalculoDetalheAcertoFormaPagamento(QWidget* owner = nullptr)
        : TF_DetalheAcertoFormaPagamento(owner, MembroFormaPagamento::Calculo)
    {
    }
};

class TF_DetalheAcertoFormaPagamentoSituacao : public TF_DetalheAcertoFormaPagamento
{
    Q_OBJECT
public:
    explicit TF_DetalheAcertoFormaPagamentoSituacao(QWidget* owner = nullptr)
        : TF_DetalheAcertoFormaPagamento(owner, MembroFormaPagamento::Situacao)
    {
    }
};

class TF_AcertoDetalheItem : public TF_DetalheAcertoFormaPagamento
{
    Q_OBJECT
public:
    explicit TF_AcertoDetalheItem(QWidget* owner = nullptr)
        : TF_DetalheAcertoFormaPagamento(owner, MembroFormaPagamento::AcertoDetalheItem)
    {
    }
};

extern QPointer<TF_DetalheAcertoFormaPagamento> F_DetalheAcertoFormaPagamento;
extern QPointer<TF_CalculoDetalheAcertoFormaPagamento> F_CalculoDetalheAcertoFormaPagamento;
extern QPointer<TF_DetalheAcertoFormaPagamentoSituacao> F_DetalheAcertoFormaPagamentoSituacao;
extern QPointer<TF_AcertoDetalheItem> F_AcertoDetalheItem;

// The business day the financial module gives for a company and a date.
QDate DiaUtil(const QVariant& empresa, const QDate& data);
// The cost head is an active financial head whose code is a leaf account of the company or of
// a company that has it as a branch.
bool EmpenhoContaContabilValida(const QVariant& empenho, const QVariant& empresa);
