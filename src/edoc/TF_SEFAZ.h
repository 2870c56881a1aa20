#pragma once
// "Consulta Cadastro": asks the state taxpayer registry, through the company's e-document
// server, whether a company tax number (CNPJ) is registered and active. The purchase and
// settlement windows create it without showing it and call ConsultaCNPJ; ConsultaNovoCNPJ shows
// it, with the state chosen by the user and the registered postal code checked.
#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>

namespace ui {
class Button;
class ComboBox;
class Edit;
class Label;
class Panel;
class RadioGroup;
} // namespace ui

class TF_CEP;

// The outcome of the last query.
struct TXMLCadastro
{
    QString XML;
    QString SituacaoRetorno;  // cStat
    QString MotivoRetorno;    // xMotivo, or the failure
    QString SituacaoCadastro; // cSit ("1" active)
    QString Nome;
    QString Fantasia;
    QString CNPJ;
    QString IE;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString CEP;
    QString UF;
    QString RegimeApuracao;
    QString CNAE;
};

enum class TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

class TF_SEFAZ : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_SEFAZ(QWidget* owner = nullptr);

    ui::Label* LDocumento;
    ui::Edit* EDocumento;
    ui::Label* LUF;
    ui::ComboBox* CBUF;
    ui::Button* BProsseguir;
    ui::Label* LProgresso;
    ui::Panel* PDados;
    ui::Label* LNome;
    ui::RadioGroup* RGEndereco; // 0: the registry's address, 1: the postal service's
    ui::Label* LCEP;
    ui::Button* BConfirmar;

    TXMLCadastro XMLCadastro;
    int TempoLimiteMs = 12000; // read time-out of the document server

    // 0: registered and active; 1: registered and not active; -1: the query failed or found
    // nothing. Failures are never raised.
    int ConsultaCNPJ(double CodigoEmpresa, const QString& CNPJ, const QString& UF);
    // Shows the window for that number; the dialog's outcome: 0 active (postal code found or not
    // checked), 1 not active, 3 postal code unknown, 9 postal service unreachable, -1/2 cancelled.
    int ConsultaNovoCNPJ(double CodigoEmpresa, const QString& CNPJ);

    void Inicializa(double CodigoEmpresa);
    QString NomeDocumento() const;
    static bool FindString(const QString& sSubString, const QString& sString);

    TF_CEP* F_CEP() const { return _F_CEP; }
    int Resultado() const { return _Resultado; }

protected:
    void FormShow() override;

private:
    void Progresso(const QString& texto);
    // The server's (or the day cache's) reply for the CNPJ and state; false with the reason in
    // MotivoRetorno.
    bool ConsultaCadastroManager(const QString& CNPJ, const QString& UF);
    void MostraEndereco();
    void Prosseguir();
    void Confirmar();

    double _CodigoEmpresa = 0;
    TTipoDocumentoConsulta _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    QString _Documento;
    int _Resultado = -1;
    TF_CEP* _F_CEP = nullptr;
    int v_Height = 0;
};

extern QPointer<TF_SEFAZ> F_SEFAZ;

// The text between the first <tag> and the first </tag>; empty when either is missing.
QString GetValueTag(const QString& sTag, const QString& sXML);
