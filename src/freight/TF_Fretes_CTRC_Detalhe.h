#pragma once
// "Detalhes Fretes": the freight bill of the list's main query entered, changed or viewed. The
// window proposes the number and key of a new bill, shows the names behind every code, chooses
// the CFOP from the two states, computes the freight, the ICMS and the totals, copies the
// vehicle from the fleet register and offers the standard and special observations.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace db {
class DataSource;
class Field;
class Query;
} // namespace db
namespace ui {
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBNumericEdit;
class DBRadioGroup;
class DBDateEdit;
class Edit;
class GroupBox;
class Label;
class PageControl;
class SpeedButton;
class TabSheet;
} // namespace ui

class TF_Fretes_CTRC;

// The freight of a weight in kilograms at a price per tonne: rounded to three decimals, then to
// two, each time to the even neighbour on a tie.
double ValorDoFrete(double pesoKg, double valorTonelada);

struct ComposicaoFrete
{
    double subtotal = 0;
    double secCat = 0;
    double despesas = 0;
    double pedagio = 0;
    double outros = 0;
    double icms = 0;
};
struct TotaisFrete
{
    double baseCalculo = 0;
    double valorTotal = 0;
};
// The base is the sum of the amounts; the total adds the ICMS only when the payer bears it.
TotaisFrete CalculaTotaisFrete(const ComposicaoFrete& c, bool icmsPagoTomador);

// True when the base and the rate, as their fields show them, both give an ICMS to compute.
bool CalculaIcmsPelosTextos(const QString& base, const QString& aliquota);

// The refusal of a CFOP choice for these states and payer; empty when it may go on.
QString RecusaNaturezaOperacao(const QString& ufRemetente, const QString& ufDestinatario, int quemPaga);

// The series of a new bill: the CT-e series in production, else the freight category's, else "U".
QString SerieDoFrete(int utilizaCte, int ambienteCte, const QString& serieCte, const QString& serieCategoria);

// The standard observation fits only a memo of at most 92 characters.
bool CabeObservacaoPadrao(const QString& memo);
// The memo with one more line.
QString ComNovaLinha(const QString& memo, const QString& linha);
// The special-condition line for the conservation types of the transported invoice's products.
QString CondicaoEspecial(const QStringList& conservacoes, int notaPropria);

class TF_Fretes_CTRC_Detalhe : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Fretes_CTRC_Detalhe(QWidget* owner = nullptr);
    ~TF_Fretes_CTRC_Detalhe() override;

    // Freight value per tonne of the chosen price, 0 without one.
    double Valor_Frete = 0;
    // True from the showing until the first exit from the price field.
    bool InicForm = false;
    double v_old_id_preco_frete = 0;
    double v_old_natureza_carga = 0;
    double v_new_natureza_carga = 0;

    db::DataSource* DS_Fretes;
    ui::PageControl* PageControl1;
    ui::TabSheet* TS_CTRC;
    ui::TabSheet* TS_DadosAdicionais;
    ui::TabSheet* TS_NotaFiscal;

    // "&CTRC", top.
    ui::DBEdit* E_Chave;
    ui::DBEdit* E_NumeroCTRC;
    ui::DBEdit* E_Formulario;
    ui::DBDateEdit* E_DataEmissao;
    ui::DBDateEdit* E_DataRetorno;
    ui::DBDateEdit* E_DataPrevisao;
    ui::DBEdit* E_Serie;
    ui::DBRadioGroup* RG_QuemPaga;
    ui::DBRadioGroup* RG_TipoPreco;
    ui::DBRadioGroup* RG_TipoViagem;
    ui::DBRadioGroup* RG_TipoServico;
    // " Remetente ".
    ui::GroupBox* GB_Remetente;
    ui::DBEdit* E_Remetente;
    ui::SpeedButton* SB_Remetente;
    ui::DBEdit* E_NomeRemetente;
    ui::DBEdit* E_EnderecoRemetente;
    ui::DBEdit* E_CidadeRemetente;
    ui::DBEdit* E_UFRemetente;
    ui::DBEdit* E_CnpjRemetente;
    ui::DBEdit* E_InscricaoRemetente;
    ui::DBCheckBox* cb_PropRuralRemetente;
    ui::DBEdit* E_PropriedadeRemetente;
    ui::SpeedButton* SB_PropriedadeRemetente;
    // " Destinatário ".
    ui::GroupBox* GB_Destinatario;
    ui::DBEdit* E_Destinatario;
    ui::SpeedButton* SB_Destinatario;
    ui::DBEdit* E_NomeDestinatario;
    ui::DBEdit* E_EnderecoDestinatario;
    ui::DBEdit* E_CidadeDestinatario;
    ui::DBEdit* E_UFDestinatario;
    ui::DBEdit* E_CnpjDestinatario;
    ui::DBEdit* E_InscricaoDestinatario;
    ui::DBCheckBox* cb_PropRuralDestinatario;
    ui::DBEdit* E_PropriedadeDestinatario;
    ui::SpeedButton* SB_PropriedadeDestinatario;
    // " Veículo ".
    ui::GroupBox* GB_Veiculo;
    ui::DBEdit* E_CodigoVeiculo;
    ui::SpeedButton* SB_Veiculo;
    ui::DBEdit* E_DescricaoVeiculo;
    ui::DBEdit* E_Marca;
    ui::DBEdit* E_Placa;
    ui::DBEdit* E_UFPlaca;
    ui::SpeedButton* SB_UFPlaca;
    ui::DBEdit* E_CidadePlaca;
    ui::SpeedButton* SB_CidadePlaca;
    ui::DBEdit* E_NomeCidadePlaca;
    ui::DBEdit* E_UFCidadePlaca;
    ui::DBEdit* E_PlacaCarreta;
    ui::DBEdit* E_Transportadora;
    ui::SpeedButton* SB_Transportadora;
    ui::DBEdit* E_NomeTransportadora;
    ui::DBEdit* E_Motorista;
    ui::SpeedButton* SB_Motorista;
    ui::DBEdit* E_NomeMotorista;
    ui::DBEdit* E_Viagem;
    ui::SpeedButton* SB_Viagem;
    // " Composição do Frete ".
    ui::GroupBox* GB_Composicao;
    ui::DBNumericEdit* E_PesoFrete;
    ui::DBEdit* E_PrecoFrete;
    ui::SpeedButton* SB_PrecoFrete;
    ui::Edit* E_DescricaoPreco;
    ui::Edit* E_ValorTonelada;
    ui::DBNumericEdit* E_ValorSubtotal;
    ui::DBNumericEdit* E_SecCat;
    ui::DBNumericEdit* E_Despesas;
    ui::DBNumericEdit* E_Pedagio;
    ui::DBNumericEdit* E_Outros;
    ui::DBNumericEdit* E_BaseCalculo;
    ui::DBNumericEdit* E_Aliquota;
    ui::DBNumericEdit* E_ValorIcms;
    ui::DBEdit* E_SituacaoTributaria;
    ui::SpeedButton* SB_SituacaoTributaria;
    ui::DBNumericEdit* E_AliquotaReducao;
    ui::DBNumericEdit* E_ValorTotal;
    ui::DBEdit* E_Cfop;
    ui::SpeedButton* SB_Cfop;
    // "Consignatário".
    ui::GroupBox* GB_Consignatario;
    ui::DBEdit* E_Consignatario;
    ui::SpeedButton* SB_Consignatario;
    ui::DBEdit* E_NomeConsignatario;
    ui::DBEdit* E_EnderecoConsignatario;
    ui::DBEdit* E_CnpjConsignatario;
    ui::DBEdit* E_CidadeConsignatario;
    ui::DBEdit* E_InscricaoConsignatario;
    ui::DBEdit* E_UFConsignatario;

    // "Dados Adicionais".
    ui::DBEdit* E_CidadeColeta;
    ui::SpeedButton* SB_CidadeColeta;
    ui::DBEdit* E_NomeCidadeColeta;
    ui::DBEdit* E_UFColeta;
    ui::DBEdit* E_CidadeEntrega;
    ui::SpeedButton* SB_CidadeEntrega;
    ui::DBEdit* E_NomeCidadeEntrega;
    ui::DBEdit* E_UFEntrega;
    ui::DBMemo* M_Observacao;
    ui::SpeedButton* B_InsereObservacao;
    ui::SpeedButton* SpeedButton2; // special conditions
    ui::GroupBox* GB_Seguradora;
    ui::DBEdit* E_Rntrc;
    ui::DBEdit* E_Seguradora;
    ui::DBEdit* E_Apolice;
    ui::DBEdit* E_Averbacao;
    ui::DBLookupComboBox* CB_ResponsavelSeguro;

    // "&Nota Fiscal Transportada".
    ui::GroupBox* GB_Mercadoria;
    ui::DBEdit* E_NaturezaCarga;
    ui::SpeedButton* SB_NaturezaCarga;
    ui::DBEdit* E_DescricaoNatureza;
    ui::DBNumericEdit* E_Quantidade;
    ui::DBEdit* E_Especie;
    ui::DBNumericEdit* E_PesoFatura;
    ui::DBNumericEdit* E_M3Litros;
    ui::DBNumericEdit* E_TotalFatura;
    ui::DBLookupComboBox* CB_UnidadeMedida;
    ui::GroupBox* GB_Notas;

    db::Query* Q_NumeroCTRC;
    db::Query* Q_PrecoFrete;
    db::Query* Q_NaturezaOperacaoFrete;
    db::Query* Q_ProdutosTransportados;
    db::Query* Q_Parametro_Categoria;
    db::Query* Q_ResponsavelSeguro;
    db::DataSource* DS_ResponsavelSeguro;
    db::Query* Q_UnidadeMedida;
    db::DataSource* DS_UnidadeMedida;

    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // Takes the proposed number again inside the save and tells the user when it changed.
    void Grava() override;

    void Calcula_Total();
    // Chooses the CFOP of the two states; false (after the message) when it refuses.
    bool Frete_Natureza_Operacao(int QuemPaga, const QString& UF_Remetente, const QString& UF_Destinatario);
    void HabilitaBotoesVeiculo(bool habilita);
    void EscolhePropriedade(ui::SpeedButton* Sender);

    // Exits of the fields; a refused one raises a silent abort after its message.
    void RemetenteExit();
    void PropriedadeRemetenteExit();
    void DestinatarioExit();
    void PropriedadeDestinatarioExit();
    void ConsignatarioExit();
    void CidadeColetaExit();
    void CidadeEntregaExit();
    void CidadePlacaExit();
    void UFPlacaExit();
    void TransportadoraExit();
    void MotoristaExit();
    void NaturezaCargaExit();
    void PrecoFreteEnter();
    void PrecoFreteExit();
    void VeiculoExit();
    void SituacaoTributariaExit();
    void DataEmissaoExit();
    void AliquotaExit();
    void ValorSubtotalEnter();

    void B_InsereObservacaoClick();
    void SpeedButton2Click();
    void cb_PropRuralRemetenteClick();
    void cb_PropRuralDestinatarioClick();

    // Searches (button or F3).
    void PesquisaRemetente();
    void PesquisaDestinatario();
    void PesquisaConsignatario();
    void PesquisaCidadePlaca();
    void PesquisaCidadeColeta();
    void PesquisaCidadeEntrega();
    void PesquisaNaturezaCarga();
    void PesquisaPrecoFrete();
    void PesquisaTransportadora();
    void PesquisaUFPlaca();
    void PesquisaMotorista();
    void PesquisaViagem();
    void PesquisaVeiculo();
    void PesquisaSituacaoTributaria();
    void PesquisaCfop();

private:
    TF_Fretes_CTRC* Lista() const;
    QVariant Empresa() const;
    QVariant Parametro(const char* coluna) const;
    db::Field* Campo(const char* nome) const;
    bool Editando() const;
    // Writes a looked-up value to the record while it is edited; a view keeps what it shows.
    void Mostra(const char* campo, const QVariant& valor);
    bool EhNovo() const;
    // The saved value of a field (the shown one on a new bill).
    QVariant Salvo(const char* campo) const;
    void Foca(QWidget* controle);
    // The search's value written to the field and its exit run; false when cancelled.
    bool Escolhe(const QString& sql, int resultado, int padrao, const char* campo,
                 const QVariantMap& parametros = {});
    void Sombreia(QWidget* controle, bool ativo);
    // The number the numbering gives now; null when it gives none.
    QVariant NumeroDaNumeracao();
    void ConfereNumeracaoCompartilhada();

    QVariant m_numeroProposto;
    bool m_reproduzindo = false;
};

extern QPointer<TF_Fretes_CTRC_Detalhe> F_Fretes_CTRC_Detalhe;
