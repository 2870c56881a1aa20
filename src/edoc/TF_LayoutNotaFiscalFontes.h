#pragma once
// The data a paper-form layout prints: the note, its items and the IVA retention receipt, as
// the named pipelines the templates refer to. The layout windows and the manager's printing
// build their queries from the same statements, so designer and print see the same columns.
#include "platform/print/ReportTemplate.h"

#include <QString>
#include <memory>
#include <vector>

namespace db {
class Query;
}

namespace print {
class QueryData;
}

namespace layout_nota {

inline const QString kPipelineNota = QStringLiteral("RBpp_NotaFiscal");
inline const QString kPipelineItens = QStringLiteral("RBpp_ItemNota");
inline const QString kPipelineRetencao = QStringLiteral("RBpp_Imprime_Comprovante_Retencao");

// The note (parameter id_nota_fiscal): outgoing and entry notes as two halves of one union.
QString SqlNotaFiscal();
// The note's items (parameter id_nota_fiscal).
QString SqlItemNota();
// An IVA retention receipt (parameter ID_RELACIONAMENTO_RETENCAO_IVA).
QString SqlComprovanteRetencao();

// The pipelines over their queries, owned together: a fresh set per printed note.
class FontesLayout
{
public:
    explicit FontesLayout(bool comRetencao);
    ~FontesLayout();
    FontesLayout(const FontesLayout&) = delete;
    FontesLayout& operator=(const FontesLayout&) = delete;

    db::Query* Q_NotaFiscal;
    db::Query* Q_ItemNota;
    db::Query* Q_ComprovanteRetencao = nullptr;
    print::PipelineData Pipelines;

    // Reopens the note and its items for a note (the receipt for a retention, when given).
    void AbreNota(double idNotaFiscal);
    void AbreRetencao(double idRelacionamento);

private:
    std::vector<std::unique_ptr<db::Query>> m_queries;
    std::unique_ptr<print::QueryData> m_nota, m_itens, m_retencao;
};

} // namespace layout_nota
