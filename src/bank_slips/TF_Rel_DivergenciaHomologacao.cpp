/*
 * Builds and previews a printed list of slip fields whose old and new values differ for the
 * current homologation session. The constructor creates the query and lays out the report once:
 * account data in the page header, one changed field per detail row, user and page number in the
 * footer. PreparaRelatorio then binds the session, opens the query and fills the labels the layout
 * left empty, finding them by element name. Pr_ImprimeDivergenciaHomologacao runs that
 * preparation, shows the preview and closes the query.
 */
#include "bank_slips/TF_Rel_DivergenciaHomologacao.h"

#include "bank_slips/HomologacaoBoleto.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"

QPointer<TF_Rel_DivergenciaHomologacao> F_Rel_DivergenciaHomologacao;

namespace {

using print::ReportElement;

// Returns the element held by the band, so a caller can still name it after adding it;
// PreparaRelatorio finds the title and user labels through such names.
ReportElement& Rotulo(print::ReportBand& banda, const QRectF& r, const QString& texto, double pontos = 8,
                      bool negrito = false, Qt::Alignment alinhamento = Qt::AlignLeft)
{
    ReportElement& e = banda.Add(ReportElement::Label(r, texto, alinhamento));
    e.font = print::ReportFont(pontos, negrito);
    return e;
}

// The field name must match a column alias of the query in the constructor, since it is the only
// link between the element and the data.
void Campo(print::ReportBand& banda, const QRectF& r, const QString& campo, double pontos = 8)
{
    ReportElement& e = banda.Add(ReportElement::Data(r, campo));
    e.font = print::ReportFont(pontos);
}

void Memo(print::ReportBand& banda, const QRectF& r, const QString& campo)
{
    ReportElement& e = banda.Add(ReportElement::Memo(r, campo));
    e.font = print::ReportFont(8);
}

} // namespace

TF_Rel_DivergenciaHomologacao::TF_Rel_DivergenciaHomologacao(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_Rel_DivergenciaHomologacao"));
    SetCaption(QStringLiteral("Divergências Homologação Boleto"));

    Q_DivergenciaHomologacao = new db::Query(this);
    Q_DivergenciaHomologacao->setObjectName(QStringLiteral("Q_DivergenciaHomologacao"));
    // The joins are inner, so a divergence appears only if its account, title, company, charge
    // type, branch and bank all exist. The company code is padded to two digits: code 3 with name
    // X prints as "(03)X".
    Q_DivergenciaHomologacao->SQL = QStringLiteral(R"(SELECT D.SEQUENCIAL_CONTA_CORRENTE,
       EC.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO especie_cobranca_descricao,
       D.SEQUENCIAL_TITULO_RECEBER,
       '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') || ')' || E.RAZAO_SOCIAL razao_social,
       B.CODIGO_BANCO || ' - ' || B.NOME banco_descricao,
       A.CODIGO_AGENCIA || ' - ' || A.NOME agencia_descricao,
       CC.NUMERO_CONTA || '-' || CC.DIGITO || ' - ' || CC.NOME conta_descricao,
       D.CAMPO_ALTERADO campo_alterado,
       D.VALOR_ANTIGO valor_antigo,
       D.VALOR_NOVO valor_novo
  FROM TARVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO D
  JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = D.SEQUENCIAL_CONTA_CORRENTE
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = D.ID_ESPECIE_COBRANCA
  JOIN TARVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
  JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO
 WHERE D.SESSAO = :SESSAO
 ORDER BY D.CAMPO_ALTERADO)");

    // The report holds a plain pointer to this adapter, which in turn refers to the query. Members
    // are destroyed in reverse order of declaration and before the form's child objects, so the
    // report goes first, then the adapter, then the query.
    ppDBDivergenciaHomologacao = std::make_unique<print::QueryData>(*Q_DivergenciaHomologacao);
    ppRelatorio = std::make_unique<print::Report>();
    print::Report& r = *ppRelatorio;
    r.PageSize = QPageSize(QPageSize::Letter);
    r.Orientation = QPageLayout::Portrait;
    r.Data = ppDBDivergenciaHomologacao.get();
    const double w = r.BandWidth();

    // The header shows the account of the row at the top of the page: all rows of one
    // comparison share it.
    print::ReportBand& h = r.PageHeader;
    h.height = 44;
    ReportElement& logo = h.Add(ReportElement::Picture(QRectF(0, 0, 30, 18), QImage()));
    logo.name = QStringLiteral("Logotipo");
    // Created without text; PreparaRelatorio fills it by looking up "Titulo", so both places must
    // use the same name.
    Rotulo(h, QRectF(32, 0, w - 32, 7), QString(), 12, true, Qt::AlignHCenter).name = QStringLiteral("Titulo");
    // Rows are 5 units apart and 5 high, so the last one ends at 28 + 5 = 33, above the rule drawn
    // at 37. A further row at 33 would end at 38 and cross that rule.
    const struct
    {
        double y;
        const char* rotulo;
        const char* campo;
    } linhas[] = {{8, "Empresa:", "razao_social"},
                  {13, "Banco:", "banco_descricao"},
                  {18, "Agência:", "agencia_descricao"},
                  {23, "Conta Corrente:", "conta_descricao"},
                  {28, "Espécie Cobrança:", "especie_cobranca_descricao"}};
    for (const auto& l : linhas) {
        Rotulo(h, QRectF(32, l.y, 30, 5), QString::fromUtf8(l.rotulo), 8, true);
        Campo(h, QRectF(63, l.y, w - 63, 5), QLatin1String(l.campo));
    }
    h.Add(ReportElement::Line(0, 37, w, 37));
    Rotulo(h, QRectF(0, 38, 60, 5), QStringLiteral("Campo Alterado"), 8, true);
    Rotulo(h, QRectF(62, 38, 66, 5), QStringLiteral("Valor Antigo"), 8, true);
    Rotulo(h, QRectF(130, 38, w - 130, 5), QStringLiteral("Valor Novo"), 8, true);
    // The logo is fetched when the header prints, not when the form is built, and replaces the
    // empty image set above.
    h.BeforePrint = [](print::ReportBand& banda) {
        if (ReportElement* e = banda.Find(QStringLiteral("Logotipo")))
            e->image = RetornaLogotipoEmpresa();
    };

    print::ReportBand& d = r.Detail;
    d.height = 6.5;
    // The three detail columns start at 0, 62 and 130, the same positions as their headings in the
    // page header; move both together.
    Campo(d, QRectF(0, 0.5, 60, 5), QStringLiteral("campo_alterado"));
    Memo(d, QRectF(62, 0.5, 66, 5), QStringLiteral("valor_antigo"));
    Memo(d, QRectF(130, 0.5, w - 130, 5), QStringLiteral("valor_novo"));

    print::ReportBand& f = r.PageFooter;
    f.height = 8;
    f.Add(ReportElement::Line(0, 1, w, 1));
    Rotulo(f, QRectF(0, 2, 15, 5), QStringLiteral("Usuário:"), 7, true);
    Rotulo(f, QRectF(15, 2, 50, 5), QString(), 7).name = QStringLiteral("Usuario");
    ReportElement& emissao =
        f.Add(ReportElement::System(QRectF(70, 2, 60, 5), print::SystemValue::DateTime, QStringLiteral("Emissão: ")));
    emissao.font = print::ReportFont(7);
    ReportElement& pagina = f.Add(
        ReportElement::System(QRectF(w - 40, 2, 40, 5), print::SystemValue::PageNofM, QString(), Qt::AlignRight));
    pagina.font = print::ReportFont(7);
}

// Defined here because the header only forward-declares the report types, and unique_ptr needs
// them complete to delete them.
TF_Rel_DivergenciaHomologacao::~TF_Rel_DivergenciaHomologacao() = default;

// Leaves the query open, so whoever calls this directly must close it after printing. Closing
// first makes a repeated call read the rows again for the session then current.
void TF_Rel_DivergenciaHomologacao::PreparaRelatorio()
{
    Q_DivergenciaHomologacao->Close();
    Q_DivergenciaHomologacao->ParamByName(QStringLiteral("SESSAO"))->Value = SessaoHomologacao();
    Q_DivergenciaHomologacao->Open();
    print::Report& r = *ppRelatorio;
    const QString titulo = QStringLiteral("Divergências Homologação Boleto");
    r.Title = titulo;
    r.Find(QStringLiteral("Titulo"))->text = titulo;
    r.Find(QStringLiteral("Usuario"))->text = RetornaUsuario();
}

void TF_Rel_DivergenciaHomologacao::Pr_ImprimeDivergenciaHomologacao()
{
    PreparaRelatorio();
    // The query has to stay open until this returns, because the report takes its rows from it.
    VisualizaRelatorio(*ppRelatorio);
    Q_DivergenciaHomologacao->Close();
}
