#pragma once
// "Parâmetros de Impressão do Certificado / Guia": what a sanitary certificate or transit guide
// needs besides the note, the note's product summary and the dot-matrix page set-up. The
// printing itself is the installation's named procedure (imprime_guia_transito,
// imprime_certificado_inspecao), called with the dialog; the footer blocks of the plant forms
// are here for those procedures.
#include "framework/TF_Print_Form.h"

#include <QPointer>
#include <QString>
#include <QVariant>

namespace db {
class Query;
}
namespace print {
class TextPrinter;
}
namespace ui {
class Edit;
class Label;
class MaskEdit;
class Memo;
class NumericEdit;
class RadioGroup;
class Translator;
} // namespace ui

// The note a dialog prints and the manager's row it came from.
struct NotaCertificado
{
    QVariant codigoEmpresa;
    qint64 sequencialNotaSaida = 0;
    QVariant notaSaida;  // the note's number
    QString cidade;      // the issuing company's city, " - ", state
    QString nomeEmpresa; // the issuing company's legal name
};

class TF_Rel_Nota_Avulsa_Certificado_Inspecao : public TF_Print_Form
{
    Q_OBJECT
public:
    explicit TF_Rel_Nota_Avulsa_Certificado_Inspecao(const NotaCertificado& nota, QWidget* owner = nullptr);

    ui::RadioGroup* rgTipoDocumento;
    ui::Edit* edSerie;
    ui::Edit* edGrau1;
    ui::Edit* edGrau2;
    ui::NumericEdit* edVias;
    ui::MaskEdit* DezoveDateTimeEdit3; // seal time, hh:mm
    ui::Edit* edNumeroLacre;
    ui::Edit* edtEstabelecimentoOrigem;
    ui::Edit* edMeioTransporte;
    ui::Edit* edPlaca;
    ui::Memo* Memo1;
    ui::Translator* siLang1;
    ui::Label* LblSIF;
    ui::Edit* EdtSif;

    print::TextPrinter* RDprint1;
    db::Query* Q_Verifica_Imprime_Dados;
    db::Query* Q_Parametro_Impressao;
    db::Query* Q_Relatorio;
    db::Query* Q_RelatorioVelunta;

    // For the print procedures; the dialog sets only layout_comestivel, Consignatario_Fim,
    // Destino_Fim, ImprimeDiversos and ChecouDiversos.
    int LinIni = 0;
    int Lin = 0;
    int Col = 0;
    double Total_Quantidade = 0;
    double Total_Peso = 0;
    double Total_Formulario_Qtde = 0;
    double Total_Formulario_Peso = 0;
    QString Consignatario_Ini;
    QString Consignatario_Fim;
    QString Destino_Ini;
    QString Destino_Fim;
    bool ImprimeDiversos = false;
    bool ChecouDiversos = false;
    int layout_comestivel = 0;

    const NotaCertificado& Nota() const { return m_nota; }

    void FormShow() override;
    void B_VisualizaClick() override { B_VisualizaClick(B_Visualiza); }
    void B_ImprimeClick() override { B_VisualizaClick(B_Imprime); }
    // Preview when sender is B_Visualiza, print otherwise.
    void B_VisualizaClick(const ui::SpeedButton* sender);

    // False when the procedure cannot be run (its message shown).
    bool ExecutaImpressaoGuia();
    bool ExecutaImpressaoCertificado();

    // Footer blocks of the plant forms, at the current page of RDprint1.
    void ImprimeTotaisCertificadoSanitario();
    void ImprimeTotaisCertificadoSanitarioMarquena();
    void ImprimeTotaisGuiaTransitoVelunta();
    void ImprimeTotaisGuiaTransitoVeluntaPomtelha();
    void ImprimeTotaisGuiaTransitoMarquena();
    void ImprimeTotaisGuiaTransitoTolvenar();

    void VerificaDiversos();
    // The note's edible-products flag; no product: the error and a silent abort.
    int VerificaProdutoComestivelNaoComestivel();
    static QString RemoveChar(const QString& line);

private:
    struct Rodape;
    void imprimeRodape(const Rodape& rodape);
    void aplicaPagina(bool guia, const QString& procedimento);
    bool executa(const char* coluna, const char* mensagem);

    NotaCertificado m_nota;
    bool m_velunta = false;
};

extern QPointer<TF_Rel_Nota_Avulsa_Certificado_Inspecao> F_Rel_Nota_Avulsa_Certificado_Inspecao;

extern const QString kCertificadoSemTipo;
extern const QString kCertificadoSemProdutos;
