#pragma once
// How each part of a payable title is paid: one row of the title detail's Q_Titulo_Modalidade,
// edited on the tab of its paying bank. The tabs, their launch-form pages and fields come from
// the page model (TF_Titulo_Pagar_Detalhe_Modalidade_Paginas); the window holds no dataset of
// its own for the row. Creation, showing, the tab of the bank and saving are here; the slip
// codes in _Boleto.
#include "framework/TF_DetailGrid2.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace db {
class DataSource;
class Field;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DBEdit;
class DBText;
class Label;
class PageControl;
class TabSheet;
} // namespace ui

namespace sys {
class SerialPort;
} // namespace sys

namespace modalidade {
struct GruposBanco;
struct Aba;
struct Ajuste;
struct Campo;
struct EscritaForma;
struct ListaForma;
struct Tabela;
enum class Condicao;
} // namespace modalidade

class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Modalidade(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

    ui::SpeedButton* B_AtualizaCadForn;
    ui::SpeedButton* B_Leitor;

    // The paying bank, above the bank tabs.
    ui::Panel* pnlBancoModalidade;
    ui::Label* lblBancoModalidade;
    ui::DBEdit* DBEdit2; // CODIGO_BANCO_MODALIDADE
    ui::SpeedButton* SpeedButton6; // "Pesquisa Banco"
    ui::DBText* DBTextBancoModalidade;
    ui::SpeedButton* SpeedButton5; // "Cadastrar Bancos"

    ui::PageControl* PageControl1;
    ui::TabSheet* TabBrasil;
    ui::TabSheet* TabSantander;
    ui::TabSheet* tabBanrisul;
    ui::TabSheet* TabBradesco;
    ui::TabSheet* TabBradescoCNAB240;
    ui::TabSheet* TabItau;
    ui::TabSheet* TabReal;
    ui::TabSheet* TabHSBC;
    ui::TabSheet* TabUnibanco;
    ui::TabSheet* tabSafra;
    ui::TabSheet* tabSofisa;
    ui::TabSheet* TabCitibank;
    ui::TabSheet* TbSSicoob;

    // The slip fields the slip pages show (DESCRICAO_CAMPO, VALOR_CAMPO, NOME_CAMPO); its SQL
    // is made from SQL_Boleto each time the fields are listed, and it writes nothing itself.
    db::Query* Q_Grid = nullptr;
    db::DataSource* DS_Grid = nullptr;
    db::UpdateSql* Upd_Grid = nullptr;
    // The detail window's modality rows, which every data-aware control edits.
    db::DataSource* DS_Titulo_Modalidade = nullptr;

    // --- public fields ----------------------------------------------------------------------------
    // The GPS payment codes the Unibanco tax page searches.
    QString SQL_TipoDocUnb;
    // The Citibank branches ("Código", "Filial").
    QString SQL_FilialCitiBank;
    // One slip field from DUAL, the template of each row of Q_Grid.
    QString SQL_Boleto;
    // The launch form whose field defaults ran last on the database-driven tabs; emptied each
    // time a bank tab is chosen.
    QString V_ModalidadePagamento;
    // The paying bank's electronic-payment layout ("CNAB 240" chooses the second Bradesco tab).
    QString leiaute_pagfor;
    // The payee bank whose default bar-code type was proposed last.
    double NovoCodBanco = 0;

    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;

    // Shows the paying bank's tab only (none for an empty or unknown bank), then the fields.
    void MostraTabBanco();
    // The pages and fields of the row's launch form inside the bank's tab, by the bank's table
    // (TF_Titulo_Pagar_Detalhe_Modalidade_Campos.cpp), then the favoured-party defaults.
    void MostraCamposModalidade();
    // The older decision of the first Bradesco tab and of the HSBC tab, once at showing.
    void MostraCamposAoMostrar();
    // The pages and field defaults of the database-driven banks' tabs.
    void MostraCamposBanrisul();
    void AjustaModalidadeBanrisul();
    void MostraCamposSafra();
    void AjustaModalidadeSafra();
    void MostraCamposSofisa();
    void AjustaModalidadeSofisa();
    void MostraCamposSicoob();
    void AjustaModalidadeSicoob();
    // The clearing-house click of the Banrisul group, shared by the Safra one
    // (TF_Titulo_Pagar_Detalhe_Modalidade_BancosParametrizados.cpp).
    void CamaraCompensacaoClick();
    // Reopens the launch-form, service, complement and TED lists of the database-driven banks.
    void AbreListasModalidadeBanco();
    // Those lists, of the paying bank (TF_Titulo_Pagar_Detalhe_Modalidade_FormasLancamento.cpp).
    db::Query* Q_ModalidadePagFor = nullptr;
    db::Query* Q_FinalidadeDocPagto = nullptr;
    db::Query* Q_CompTipoServicoPagto = nullptr;
    db::Query* Q_FinalidadeTedPagto = nullptr;
    db::DataSource* DS_ModalidadePagFor = nullptr;
    // The Banco do Brasil launch form of the row, also at every showing.
    void SetaModalidadeFormaLancamentoBB();
    // Opens the workstation's serial bar-code reader.
    void ConfiguraLeitorCodBar();
    // The Banrisul PIX refusals, then the base save in one transaction.
    void Grava() override;
    void B_GravaClick() override;
    // The bank's default bar-code type; 0 when it has none.
    int TipoCodBarPadrao(const QVariant& banco) const;
    // The slip-field list takes no rows but those the window makes.
    void Q_GridBeforeInsert();
    void TabBrasilShow();
    void TabRealShow();
    void TabCreditoCCBBShow();
    // Leaving the paying bank: its name and layout, and its tab.
    void DBEdit2Exit();
    void SpeedButton6Click();

    // --- slip codes (TF_Titulo_Pagar_Detalhe_Modalidade_Boleto.cpp) --------------------------------
    // Cuts the shown tab's code into the row by the layout rows of the row's bar-code type and
    // the tab's layout (bar code or typed line), then lists the slip fields again.
    void SetarCodBarraBoleto();
    // The slip fields of the row's bar-code type and layout, with the row's values, in Q_Grid.
    void AtualizaGradeCamposBoleto();
    // The slip fields' values back into the row: every field, or the current one.
    void SetaValorCampoBoleto(bool todosCampos);

    // --- collection codes (TF_Titulo_Pagar_Detalhe_Modalidade_Tributo.cpp) ---------------------------
    // "B": the shown collection page takes the bar code, any other mode its four blocks; the value
    // is never typed, the due date only when the code carries none.
    void SetaModoEntradaTributo(const QString& modo);
    // Whether the code carries a due date not before the title's issue date.
    bool CodBarTemVencimento(const QString& codigo) const;

    // --- PIX (TF_Titulo_Pagar_Detalhe_Modalidade_Pix.cpp) ---------------------------------------------
    // The key of a PIX page checked as leaving its memo checks it (refusals abort).
    void ConfereChavePix(const QString& memo);
    // The pasted copy-and-paste code of the row (blank passes); refused with the window's message.
    void ConferePixCopiaECola();

    // --- serial bar-code reader (TF_Titulo_Pagar_Detalhe_Modalidade_Leitor.cpp) --------------------
    // The reader's port, which also splits what it receives into codes at each CR LF.
    sys::SerialPort* ComPortLeitor = nullptr;
    // The reader settings of the company's workstation (TARVO_PCP.PARAMETRO_BALANCA).
    db::Query* Q_ParametroPerifericos = nullptr;
    // A code read: into the bar-code edit of the row's bank page, where Enter or leaving reads it.
    void ComDataPacketLeitorPacket(const QString& pacote);
    // The port's set-up for as long as the window is not shown again; nothing is stored.
    void B_LeitorClick();
    // The lights of the bar-code pages and their labels on the port's open state.
    void ComLedChange(bool aceso);

    // --- payee banks, transfer fields and the supplier's account (…_Modalidade_Bancos.cpp) ---------
    // The exits, searches and F3 keys of the payee-bank edits, the payee names, the DOC/TED, HSBC
    // and DDA groups, the Citibank branch and "&Atualizar Fornecedor"; wired once at creation.
    void LigaBancos();
    // Leaving a payee-bank edit: the rule of its kind (account plain, strict or tolerant; charge).
    void SaiBancoFornecedor(const QString& edicao);
    // The row's account, or its PIX key, into the supplier register, in one unit of work, with an
    // audit row of the old and new values once committed.
    void B_AtualizaCadFornClick();
    void DezoveRadioGroup2Click();
    void DezoveRadioGroup2Exit();
    void DezoveRadioGroup3Exit();
    void DezoveDBDateTimeEdit4Exit();
    void cxDBRadioGroup10Exit();
    void dbeFilialCitiBankExit();
    void psqFilialCitiBankClick();

    // A control of the page model by its name (null when the model has none).
    template <class T> T* Controle(const QString& nome) const { return Find<T>(nome); }
    // The tab the model gives the row's paying bank and layout; null for none.
    const modalidade::Aba* AbaDoBanco() const;
    ui::TabSheet* Pagina(const QString& nome) const;

private:
    // The reader's port, settings query and lights (TF_Titulo_Pagar_Detalhe_Modalidade_Leitor.cpp).
    void CriaLeitor();

    // Builds the tabs, pages, panels and fields of the page model
    // (TF_Titulo_Pagar_Detalhe_Modalidade_Montagem.cpp).
    void MontaPaginas();
    QWidget* CriaCampo(QWidget* painel, const modalidade::Campo& campo);
    void LigaBotao(const modalidade::Campo& campo);
    // The buttons' kinds of work.
    void CadastraBancos();
    // The search dialog over sql; the chosen value goes to the column and the edit's exit runs.
    // False when the search was cancelled.
    bool Pesquisa(const QString& edicao, const QString& sql, int resultado, const char* coluna,
                  const QVariantMap& parametros = {});
    bool PesquisaBancoFornecedor(const QString& edicao);
    void PesquisaTipoCodBar(const QString& edicao);
    void PesquisaInss(const QString& edicao);
    void LimpaCodigo(const QString& edicao);
    // The edit's own exit rule, run after a search filled it.
    void SaiDe(const QString& edicao);
    void Escreve(const QString& coluna, const QVariant& valor);
    db::Field* CampoLinha(const char* coluna) const;

    // The locks of a closed invoice and of a favoured party; a showing undoes those of the one
    // before, which may have been of another title, before it decides again.
    void TravaNotaFechada(bool trava);
    void TravaFavorecido(bool trava);
    void PreencheContaDoFornecedor();
    bool ModoDevolucao() const;
    bool Editando() const;

    // The handlers of every slip page's code, type and layout.
    void LigaBoletos();
    void SaiCodigoBoleto(const modalidade::Aba& aba);
    void EnterCodigoBoleto(const modalidade::Aba& aba);
    void SaiTipoCodBar(const modalidade::Aba& aba);
    // The code as the page reads it.
    QString CodigoBoleto(const modalidade::Aba& aba) const;
    bool LinhaDigitavelEscolhida(const modalidade::Aba& aba) const;

    // The collection pages' and PIX pages' handlers.
    void LigaTributos();
    void SaiCodigoTributo(const modalidade::Aba& aba);
    void SaiBlocoTributo(const modalidade::Aba& aba, int bloco);
    void LimpaCodigoTributo(const modalidade::Aba& aba);
    void LimpaBlocosTributo(const modalidade::Aba& aba);
    QDate EmissaoTitulo() const;
    void LigaPix();
    void MudaTipoChave(const modalidade::Aba& aba);
    void DigitaChave(const modalidade::Aba& aba, QChar& tecla);
    void SaiQrCode(const QString& memo);
    void AjustaDadosBancariosPix();

    // The launch-form lists (TF_Titulo_Pagar_Detalhe_Modalidade_FormasLancamento.cpp): each list's
    // captions, and its choice storing the code and caption, the defaults of a new row and the
    // item's effects, then the decision.
    void LigaFormasLancamento();
    void EscolheFormaLancamento(const modalidade::ListaForma& lista);
    void AplicaFormaLancamento(const modalidade::ListaForma& lista, const QString& legenda);
    void EscreveForma(const modalidade::EscritaForma& escrita, bool insercao);
    // The payee bank of the row, else the supplier's, else that of its first active account.
    QVariant BancoFornecedorDaLinha() const;
    // The database-driven banks' lists and the "Pagamento de FGTS" boxes.
    void CriaListasModalidadeBanco();
    void PagamentoFgtsClick(bool marcado);
    // The INSS payment code left (TF_Titulo_Pagar_Detalhe_Modalidade_TributoCampos.cpp): its key and
    // description from the parameter row; the query variant tells of a code without a row.
    void LigaCamposTributo();
    void SaiCodigoInss(bool avisa);
    // The GPS payment codes of the Unibanco tax page ("Código", "Descrição", "Tipo documento"), and
    // its two searches over them.
    static QString SqlCodigosGps();
    // The tax page of the Banrisul, Sofisa and Sicoob tabs for a tax code: shown without the payee,
    // the reference and INSS code only for "16", the period as DDMMAAAA for "16" and "18"; any
    // other code keeps the payee.
    void MostraTributoBanco(const QString& pagina, const QString& sufixo, bool tributo);
    void PesquisaGps(const QString& edicao, int resultado, const char* coluna);

    // The database-driven banks' pages and new-row cleaning (…_Modalidade_BancosParametrizados.cpp).
    void LigaBancosParametrizados();
    void InicioPaginasBanco(const modalidade::Aba& aba, bool limpaCamara);
    void MostraPaginaBanco(const modalidade::Aba& aba, const QString& pagina);
    void HabilitaControle(const QString& nome, bool habilita);
    void SaiSePreenchido(const QString& edicao);
    void MostraBoletoOuTributo(const modalidade::Aba& aba, const modalidade::GruposBanco& g, const QString& codigo);
    void MostraCamposBancoParametrizado(int banco);
    void Limpa(const QStringList& colunas);
    bool InicioAjusteBanco();
    void EsvaziaBoletoDaAba(const modalidade::Aba& aba, bool rotulos);
    void AjustaModalidadeBancoParametrizado(int banco);
    void AjustaPixBanrisul(const modalidade::Aba& aba);

    // The launch-form decision's engine.
    void AplicaTabela(const modalidade::Tabela& tabela);
    void Aplica(const modalidade::Tabela& tabela, const modalidade::Aba& aba, const modalidade::Ajuste& ajuste,
                const QString& codigo);
    bool Vale(modalidade::Condicao condicao, const modalidade::Aba& aba) const;
    void MostraPagina(const modalidade::Aba& aba, const QString& nome, bool exclusiva);
    QString Legenda(const modalidade::Tabela& tabela, QString texto) const;
    void PreencheFavorecido();
    // A column of the title the row pays.
    QVariant ColunaTitulo(const char* coluna) const;
    // Writes while the row is edited, and only what changes.
    void EscreveEditando(const QString& coluna, const QVariant& valor);

    bool m_notaTravada = false;
    bool m_decidindo = false;
    // The slip fields are being listed: their scrolling writes nothing back.
    bool m_listandoCampos = false;
    bool m_favorecidoTravado = false;
};

extern QPointer<TF_Titulo_Pagar_Detalhe_Modalidade> F_Titulo_Pagar_Detalhe_Modalidade;
