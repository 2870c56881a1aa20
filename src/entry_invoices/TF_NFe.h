#pragma once
// The NF-e generator window: its queries hold the statements of the kind being generated, and
// BlocoNFe composes the tagged text of the header row it stands on.
#include "entry_invoices/LeiauteNFe.h"
#include "platform/ui/Form.h"

namespace db {
class Query;
}

class TF_NFe : public ui::Form
{
public:
    explicit TF_NFe(QWidget* owner = nullptr);

    // Copies the statements of kind `tpnf` into Q_NF, Q_NFItem and Q_NF_Referenciadas (an
    // unknown kind raises platform::Exception). Q_NF selects the invoices of IN-list key 1.
    void PreparaTipo(const QString& tpnf);
    const QString& Tipo() const { return m_tipo; }

    // The block of Q_NF's current invoice with `numero` as its number: items, referenced
    // documents, duplicates and remarks read and composed, accents stripped. Raises ErroCstNFe
    // for a situation outside the layout.
    QString BlocoNFe(qint64 numero);
    // What BlocoNFe composes, read for Q_NF's current invoice.
    DadosNFe DadosNotaAtual();

    db::Query* Q_NF = nullptr;
    db::Query* Q_NFItem = nullptr;
    db::Query* Q_NF_Referenciadas = nullptr;
    db::Query* Q_infCpl = nullptr;
    db::Query* Q_TotalNFP = nullptr;
    db::Query* Q_NPR = nullptr;
    db::Query* Q_Titulo = nullptr;

private:
    QString ObservacoesNota();
    QString m_tipo;
};

// The current record of `consulta` by column name.
LinhaNFe LinhaAtual(const db::Query& consulta);
