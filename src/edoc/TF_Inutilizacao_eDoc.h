#pragma once
// "Inutilização": the NF-e (or NFS-e) number ranges of the company voided at the authority, and
// the voiding of a new range through the document server, stored with the authority's protocol.
#include "framework/TF_DetailGrid5.h"

#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

class TManagerEDoc;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class ComboBox;
class DbGrid;
class Edit;
class Label;
class Panel;
} // namespace ui

// What the server's reply to a voiding says, or the text it is refused with.
struct RetornoInutilizacao
{
    QString protocolo;
    QString mensagem;
};

// The text a voiding reply is refused with: empty when it carries "|102|" and no exception or
// rejection.
QString RecusaInutilizacao(const QString& retorno);
// The protocol (before the first blank once "|" and ";" are blanks) and the message after it,
// past the next fimDescarte (',' for NF-e, ' ' for CT-e).
RetornoInutilizacao LeRetornoInutilizacao(const QString& retorno, QChar fimDescarte);

// The first column of the first row of a query without parameters; the database server's
// two-digit year as a number.
QVariant ProximoValor(const QString& sql);
int AnoServidor();

// The parts both voiding dialogs build alike: the list of ranges and the range's edits.
struct EdicaoFaixa
{
    db::Query* Q_Lista;
    db::DataSource* DS_Lista;
    ui::DbGrid* cxGrid;
    ui::Panel* pnlEdicao;
    ui::Edit* edtSerie;
    ui::Edit* edtFaixaInicial;
    ui::Edit* edtFaixaFinal;
    ui::Edit* edtMotivo;

    // Builds them in the window: the edits on a panel at the top (from column x), the list below.
    void Monta(ui::Form* janela, int x, bool comOperacao);
    // The checks of a range in order, shown in their box; false when one refuses. checaEmitente
    // adds the emitter's check after the series (CT-e).
    bool Valida(const QString& caption, bool checaEmitente, bool temEmitente) const;
    void Limpa();
    bool Vazia() const;
    // "&Inutilizar"'s question; true on Yes.
    static bool Confirma(const QString& caption);
    // The typed range stored as a new row by sql in one transaction, with the dialog's own
    // column (the operation, the emitter).
    void Grava(const QString& sql, const QVariant& id, const QVariant& empresa, const QString& protocolo,
               const QPair<QString, QVariant>& proprio) const;
};

class TF_Inutilizacao_eDoc : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_Inutilizacao_eDoc(QWidget* owner = nullptr);
    ~TF_Inutilizacao_eDoc() override;

    EdicaoFaixa Faixa;
    ui::ComboBox* cbOperacao;
    QString ServerURL;

    void setarTipoInutilizacao(double pnota_servico_eletronica) { m_tipo = pnota_servico_eletronica; }
    void setarProtocolo(const QString& numero_protocolo) { m_protocolo = numero_protocolo; }
    void setarRetorno(const QString& retorno_edoc) { m_retorno = retorno_edoc; }
    QString protocolo() const { return m_protocolo; }
    QString retorno() const { return m_retorno; }

    void FormShow() override;
    void B_GravaClick() override;
    void inutiliza();
    void validaException(const QString& retorno) const;
    void validaRetornoInutilizacao(const QString& retorno);

private:
    void abreLista();
    // The new row begins at the first typing: its key and the operation shown then.
    void iniciaLinha();
    void enviaRequisicao();

    double m_tipo = 0;
    QString m_protocolo;
    QString m_retorno;
    QVariant m_empresa;
    QVariant m_id;
    int m_operacao = 1;
    std::unique_ptr<TManagerEDoc> m_manager;
};
