/*
 * Shows one line per working day with the company's purchase cash, starting at a base date the
 * user may move forward but not behind the server's today. FormCreate sets the company and the
 * first base date, each change of the date is checked and put back to today when refused, and
 * B_LocalizaClick binds both values and reopens the query. The day list is built in the SQL
 * itself, so a day without any cash row still appears, with zeros.
 */
#include "purchase_orders/TF_DisponibilidadeCaixaDetalhe.h"

#include "framework/RotinasBanco.h"
#include "purchase_orders/BandasGrade.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QVBoxLayout>

QPointer<TF_DisponibilidadeCaixaDetalhe> F_DisponibilidadeCaixaDetalhe;

namespace {

const QString kFormatoValor = QStringLiteral("##,###,##0.00");

// Candidate days after the base date: the horizon (the working day on or after base + 30)
// lies within them even after a long run of holidays.
constexpr int kDiasCandidatos = 45;

// Days come first and cash second: the LEFT JOIN keeps a working day that has no
// ALCADA_COMPRA_DIARIA row, and NVL turns its sums into 0. Working days up to the horizon are
// kept, sorted, and cut to seven after the sort, so the nearest days win.
QString sqlDisponibilidade()
{
    QString dias;
    for (int n = 0; n < kDiasCandidatos; ++n) {
        if (n > 0)
            dias += QStringLiteral("\n         UNION ALL ");
        // n is the offset from the base date: 0 gives the base date itself and 44 the last
        // candidate. DATA_BASE is repeated in each branch but is one named parameter, bound once.
        dias += QStringLiteral("SELECT TRUNC(CAST(:DATA_BASE AS DATE)) + %1 AS DATA FROM DUAL").arg(n);
    }
    return QStringLiteral(R"(SELECT /*PRG# 3362*/ MAX(A.ID_ALCADA_COMPRA_DIARIA) AS ID_ALCADA_COMPRA_DIARIA, D.DATA,
       NVL(SUM(A.CAIXA_PREVISTO), 0) AS CAIXA_PREVISTO,
       NVL(SUM(A.VALOR_COMPRADO), 0) AS VALOR_COMPRADO,
       NVL(SUM(A.VALOR_FATURADO), 0) AS VALOR_FATURADO,
       NVL(SUM(NVL(A.VALOR_COMPRADO, 0) + NVL(A.VALOR_FATURADO, 0)), 0) AS VALOR_TOTAL,
       NVL(SUM(A.CAIXA_DISPONIVEL), 0) AS CAIXA_DISPONIVEL
  FROM (%1) D
  LEFT JOIN TARVO_PEC.ALCADA_COMPRA_DIARIA A
    ON A.CODIGO_EMPRESA = :CODIGO_EMPRESA AND TRUNC(A.DATA) = D.DATA
 WHERE TARVO.DIAS_UTEIS(:CODIGO_EMPRESA, D.DATA, D.DATA) = 1
   AND D.DATA <= TARVO_FIN.PKG_FINANCEIRO.DIA_UTIL(:CODIGO_EMPRESA, TRUNC(:DATA_BASE) + 30)
 GROUP BY D.DATA
 ORDER BY D.DATA
 FETCH FIRST 7 ROWS ONLY)")
        .arg(dias);
}

} // namespace

TF_DisponibilidadeCaixaDetalhe::TF_DisponibilidadeCaixaDetalhe(QWidget* owner) : TF_Consult_Form5(owner)
{
    setObjectName(QStringLiteral("F_DisponibilidadeCaixaDetalhe"));
    SetCaption(QStringLiteral("Detalhes Disponibilidade Caixa para os próximos 7 dias úteis"));
    FormPosition = ui::Position::poScreenCenter;
    resize(760, 330);
    ToolButton1->SetVisible(false);
    b_detalhe->SetVisible(false);
    b_imprime->SetVisible(false);

    Q_Principal = new db::Query(this);
    Q_Principal->setObjectName(QStringLiteral("Q_Principal"));
    Q_Principal->SQL = sqlDisponibilidade();
    Q_Principal->ReadOnly = true;
    AddComponent(Q_Principal, ui::ComponentKind::Query);
    DS_Principal = new db::DataSource(this);
    DS_Principal->SetDataSet(Q_Principal);

    auto* filtro = new ui::Panel(this, QStringLiteral("Panel1"));
    filtro->SetAlign(ui::Align::alTop);
    filtro->setMinimumHeight(48);
    filtro->setMaximumHeight(48);
    Label1 = new ui::Label(filtro, QStringLiteral("Label1"), QStringLiteral("Data Base"));
    Label1->SetBounds(8, 4, 80, 16);
    cxDatalInicioVigencia = new ui::DateEdit(filtro, QStringLiteral("cxDatalInicioVigencia"));
    cxDatalInicioVigencia->SetBounds(8, 20, 110, 21);
    cxDatalInicioVigencia->setClearButtonEnabled(true);
    cxDatalInicioVigencia->OnChange = [this] {
        // Only a whole date or a cleared field: not the halves typed on the way.
        if (cxDatalInicioVigencia->IsEmpty() || cxDatalInicioVigencia->hasAcceptableInput())
            cxDatalInicioVigenciaPropertiesChange();
    };

    auto* area = new ui::Panel(this, QStringLiteral("cxGrid1"));
    area->SetAlign(ui::Align::alClient);
    cxGrid1DBBandedTableView1 = new ui::DbGrid(area, QStringLiteral("cxGrid1DBBandedTableView1"), DS_Principal);
    ui::DbGrid* g = cxGrid1DBBandedTableView1;
    g->SetReadOnly(true);
    g->SetRowSelect(true);
    g->setAlternatingRowColors(true);
    // The id column stays in the grid for its value but is hidden from the user.
    g->AddColumn(QStringLiteral("ID_ALCADA_COMPRA_DIARIA"), QStringLiteral("Alçada Compra"), 60)->SetVisible(false);
    g->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 90)->DisplayFormat = QStringLiteral("dd/mm/yyyy");
    const std::pair<const char*, const char*> valores[] = {{"CAIXA_PREVISTO", "Caixa Previsto"},
                                                           {"VALOR_COMPRADO", "Valor Comprado"},
                                                           {"VALOR_FATURADO", "Valor Faturado"},
                                                           {"VALOR_TOTAL", "Total a Pagar"},
                                                           {"CAIXA_DISPONIVEL", "Caixa Disponível"}};
    // The titles hold accented letters in UTF-8, hence fromUtf8, while the field names are plain
    // ASCII. Each amount gets a footer sum in the same format as its cells.
    for (const auto& [campo, titulo] : valores) {
        ui::Column* c = g->AddColumn(QLatin1String(campo), QString::fromUtf8(titulo), 118);
        c->DisplayFormat = kFormatoValor;
        c->Footer = ui::SummaryKind::Sum;
        c->FooterFormat = kFormatoValor;
    }
    g->SetShowFooter(true);
    auto* bandas = new BandasGrade(area, g);
    // One heading spans the three amounts to be paid. The names must match the grid's field names
    // above.
    bandas->Banda(QStringLiteral("Valor a Pagar"),
                  {QStringLiteral("VALOR_COMPRADO"), QStringLiteral("VALOR_FATURADO"), QStringLiteral("VALOR_TOTAL")});
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bandas);
    layout->addWidget(g);
}

void TF_DisponibilidadeCaixaDetalhe::FormCreate()
{
    TF_Consult_Form5::FormCreate();
    vCodigoEmpresa = RetornaEmpresa().toDouble();
    // Starting at the server's today meets the rule that the base date may not lie in the past.
    DefineDataBase(RetornaDataHoraServidor().date());
}

void TF_DisponibilidadeCaixaDetalhe::DefineDataBase(const QDate& data)
{
    cxDatalInicioVigencia->SetDate(data);
    // An invalid date is sent through the check explicitly, which warns and puts today in its
    // place.
    if (!data.isValid())
        cxDatalInicioVigenciaPropertiesChange();
}

void TF_DisponibilidadeCaixaDetalhe::cxDatalInicioVigenciaPropertiesChange()
{
    // Putting today back below changes the field again; the flag stops that change from running
    // the check a second time.
    if (m_ajustandoData)
        return;
    // The server's clock decides what today is, so a wrong date on the workstation does not shift
    // the limit.
    const QDate hoje = RetornaDataHoraServidor().date();
    // A cleared field becomes an invalid date and is refused like a past one. Today itself is
    // accepted, since only earlier dates fail.
    const QDate data = cxDatalInicioVigencia->IsEmpty() ? QDate() : cxDatalInicioVigencia->Date();
    if (data.isValid() && data >= hoje)
        return;
    ui::MessageDlg(QStringLiteral("A Data Base não pode ser menor que a data de hoje!"), ui::mtWarning,
                   {ui::mbOK});
    m_ajustandoData = true;
    cxDatalInicioVigencia->SetDate(hoje);
    m_ajustandoData = false;
}

void TF_DisponibilidadeCaixaDetalhe::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();
    // Closed before the new values are bound, so that Open runs the query again with the present
    // company and date.
    Q_Principal->Close();
    Q_Principal->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = vCodigoEmpresa;
    Q_Principal->ParamByName(QStringLiteral("DATA_BASE"))->Value =
        QDateTime(cxDatalInicioVigencia->Date(), QTime(0, 0));
    Q_Principal->Open();
}
