#pragma once
// The divergence report of the slip homologation: what changed in a homologated account's
// slip configuration since the bank approved it, as found by the last comparison.
#include "platform/ui/Form.h"

#include <QPointer>
#include <memory>

namespace db {
class Query;
}
namespace print {
class QueryData;
class Report;
} // namespace print

class TF_Rel_DivergenciaHomologacao : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Rel_DivergenciaHomologacao(QWidget* owner = nullptr);
    ~TF_Rel_DivergenciaHomologacao() override;

    db::Query* Q_DivergenciaHomologacao;
    std::unique_ptr<print::QueryData> ppDBDivergenciaHomologacao;
    std::unique_ptr<print::Report> ppRelatorio;

    // Shows this session's divergences in the preview window.
    void Pr_ImprimeDivergenciaHomologacao();
    // Opens the query and fills the title and user labels, ready to lay out.
    void PreparaRelatorio();
};

extern QPointer<TF_Rel_DivergenciaHomologacao> F_Rel_DivergenciaHomologacao;
