#pragma once
// "Consulta Cadastro": asks the state taxpayer registry, through the company's e-document
// server, whether a company tax number (CNPJ) is registered and active. Callers create it
// without showing it and call ConsultaCNPJ.
#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>

namespace ui {
class Label;
}

// The outcome of the last query.
struct TXMLCadastro
{
    QString XML;
    QString SituacaoRetorno; // cStat
    QString MotivoRetorno;   // xMotivo, or the failure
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

class TF_SEFAZ : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_SEFAZ(QWidget* owner = nullptr);

    ui::Label* LProgresso;
    TXMLCadastro XMLCadastro;

    // 0: registered and active; 1: registered and not active; -1: the query failed or found
    // nothing. Failures are never raised.
    int ConsultaCNPJ(double CodigoEmpresa, const QString& CNPJ, const QString& UF);

private:
    void Progresso(const QString& texto);
    // The server's reply for the CNPJ and state; false with the reason in MotivoRetorno.
    bool ConsultaCadastroManager(const QString& CNPJ, const QString& UF);
};

extern QPointer<TF_SEFAZ> F_SEFAZ;

// The text between the first <tag> and the first </tag>; empty when either is missing.
QString GetValueTag(const QString& sTag, const QString& sXML);
