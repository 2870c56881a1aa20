#pragma once
// "Nota Fiscal de Entrada": the entry invoices of one company by state (service, from a
// settlement, cancelled, denied). Its MainTable is the header the detail window edits, so the
// defaults of a new invoice and the checks before saving here apply to every invoice saved
// through that window; callers may also drive it hidden, reduced to one invoice.
#include "entry_invoices/RegrasNotaEntrada.h"
#include "entry_invoices/TCF_NotaEntrada.h"

#include <QPointer>
#include <QString>
#include <QVariant>

namespace db {
class Query;
}

namespace ui {
class Column;
struct CellStyle;
class GridRow;
} // namespace ui

class TF_NotaEntrada : public TCF_NotaEntrada
{
    Q_OBJECT
public:
    explicit TF_NotaEntrada(QWidget* owner = nullptr);
    ~TF_NotaEntrada() override;

    // Settings read on showing; a caller driving the window hidden sets what it needs.
    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    int tipo_emissor = 0;
    int plano_contas_unificado = 0;
    double numero_nota = 0;
    double num_nota = 0;
    QString tipo_nota;
    QString SQL_AcertoFormaPagamento;
    QString SQL_NFP_Acerto;
    QString SQL_PautaGadoAcerto;
    QString SQL_NFPEspecieAcerto;

    db::Query* Q_BacMainTable;
    db::Query* Q_Parametros;
    db::Query* Q_ContaContabil;
    // Print and freight data; their statements belong to the printing and the freight export.
    db::Query* Q_Impressao_Nota;
    db::Query* Q_AcertoFormaPagamento;
    db::Query* Q_NFPAcerto;
    db::Query* Q_PautaGadoAcerto;
    db::Query* Q_NFPEspecieAcerto;
    db::Query* Q_Exportacao_Frete_Mivanto;
    db::Query* Q_SomaPesoNotas;
    db::Query* Q_ItemNota;
    db::Query* Q_ItemDescricaoNota;
    db::Query* Q_Acerto;
    db::Query* Q_ImprimeTitulo;
    db::Query* Q_Transportadora;
    db::Query* Q_TranspOC;
    db::Query* Q_TranspAvulsa;
    db::Query* Q_Fatura;
    db::Query* Q_NotaFiscalProdutor;
    db::Query* Q_NotaFiscalProdutorEspecie;
    db::Query* Q_LoteAbate;
    db::Query* Q_LoteAbatePreco;
    db::Query* Q_PautaGado;
    db::Query* Q_PautaGadoDevolucao;
    db::Query* Q_Icm;
    db::Query* Q_Ipi;
    db::Query* Q_Tributacao;
    db::Query* Q_ImpostoRenda;
    db::Query* Q_Titulo_Pagar;
    db::Query* Q_TituloPagarGeral;
    db::Query* Q_UpdateTitulo;
    db::Query* Q_UFEmpresa;
    db::Query* Q_GrupoICMS;

    void FormShow() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;
    // NF-e text and the installation's printout of the selected invoices.
    void B_PrintClick() override;
    // "&Cancela Nota": the selected invoices, or the current one when it came from a settlement.
    void SpeedButton2Click();
    // "F&rete": the freight export of the selected invoices.
    void B_Pesquisa_PrincipalClick();
    void RadioButtonClick();
    void DBLookupComboBox1CloseUp();
    void MainTableAfterOpen() override;
    void MainTableAfterInsert();
    void MainTableAfterScroll();
    void MainTableBeforePost();
    void DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style);

    // Locks or frees the detail window's cost object by the objects the account allows.
    void verifica_conta_contabil(double codigo_empenho);
    // Null when the company has no number to continue from.
    QVariant ProximoNumeroNF();
    // Tells the user, once the save is committed, that the number proposed on the screen was
    // taken meanwhile and the invoice was stored under the next one; nothing when it was not.
    void AvisaNumeroAlterado();
    int VerificaDestacaFunrural();

    // Used hidden by the settlement's return notes: the ICMS-group stop (false after its
    // message), the print data opened for one invoice, and the list reduced to it.
    bool VerificaGrupoIcms();
    void AbreDadosImpressao(double sequencial_nota_entrada, double codigo_empresa);
    void ReduzANota(double sequencial_nota_entrada, double codigo_empresa);
    // False after "Não foi incluído a Tributação de ICMS/IPI ..." for a Brazilian company.
    bool VerificaTributacao(double sequencial_nota_entrada, double codigo_empresa);
    // All of that for one invoice of the company, as the settlement's return notes use the list.
    void PreparaNota(double sequencial_nota_entrada, double codigo_empresa);

    FiltroNotaEntrada FiltroMarcado() const;
    // The company chosen in the box; the session's company while the box is empty.
    double EmpresaSelecionada() const;

private:
    enum class Operacao { Novo, Altera, Exclui };
    void AbreDetalhe(Operacao operacao);
    void AbreParametros();
    void AtivaBotoesLinha();
    void CriaExportacaoFrete();
    void CriaConsultasImpressao();
    // A query of the window, registered under `nome`.
    db::Query* NovaConsulta(const char* nome, const QString& sql = {});
    void CancelaNotasSelecionadas();
    void CancelaNotaAcerto();
    // True after refusing to delete the current invoice, whose payable titles were paid.
    bool RecusaExclusaoComTitulosBaixados();

    // Under the save's lock the plant's own number is taken again: the proposal on the screen
    // may have been stored by another workstation in the meantime.
    void RenovaNumeroSobTrava();

    QString SQL_Exportacao;
    QString SQL_Somas;
    QString m_avisoNumero; // shown after the commit by AvisaNumeroAlterado
};

extern QPointer<TF_NotaEntrada> F_NotaEntrada;

// Shows the list modally as a window of its own and releases it afterwards.
void MostraNotasFiscaisEntrada();

// The NF-e run of the callers: TF_NFe created into F_NFe, shown, run interactively for the one
// invoice with kind `tipo`, released.
void GeraNFeNota(double sequencial, const QString& tipo);

// Whether the company's country is Brazil (country code 55).
bool EmpresaBrasileira(double codigo_empresa);
