#pragma once
// "Inutilização CTe": the CT-e number ranges voided for a carrier that issues CT-e, chosen with
// its company, and the voiding of a new range through the document server.
#include "edoc/TF_Inutilizacao_eDoc.h"

#include <QList>

namespace ui {
class SpeedButton;
}

class TF_Inutilizacao_CTe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_Inutilizacao_CTe(QWidget* owner = nullptr);
    ~TF_Inutilizacao_CTe() override;

    ui::ComboBox* DBLookupComboBox1; // "Empresa"
    ui::Edit* edtEmitente;
    ui::SpeedButton* sbEmitente;
    ui::Label* lblNomeEmitente;
    EdicaoFaixa Faixa;
    QString ServerURL;

    void setarProtocolo(const QString& numero_protocolo) { m_protocolo = numero_protocolo; }
    void setarRetorno(const QString& retorno_edoc) { m_retorno = retorno_edoc; }
    QString protocolo() const { return m_protocolo; }
    QString retorno() const { return m_retorno; }
    double emitenteDefault() const { return m_emitenteDefault; }
    QVariant empresa() const;

    void FormShow() override;
    void B_GravaClick() override;
    void inutiliza();
    void validaException(const QString& retorno) const;
    void validaRetornoInutilizacao(const QString& retorno);
    void setarEmitenteDefault();
    void atualizaGrid();
    void sbEmitenteClick();
    void edtEmitenteExit();
    void edtEmitenteKeyDown(int& key, Qt::KeyboardModifiers shift);
    void DBLookupComboBox1CloseUp();
    void Q_inutilizacaoCTeBeforePost();

private:
    void iniciaLinha();
    void enviaRequisicao();

    QList<int> m_empresas; // the codes behind the company list, in its order
    QString m_protocolo;
    QString m_retorno;
    QVariant m_id;
    QVariant m_idEntidadeEmit;
    QVariant m_codigoEmpresa; // of the row being stored
    double m_emitenteDefault = 0;
    std::unique_ptr<TManagerEDoc> m_manager;
};
