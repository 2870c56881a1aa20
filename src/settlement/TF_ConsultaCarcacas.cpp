/*
 * Lists the weighed carcasses of one purchase order in a read-only grid, a row per weighing with
 * both halves side by side. The constructor builds the query and the grid without opening them.
 * FormShow takes the order from the current row of the settlement list window and opens the query,
 * whose AfterOpen event then sets the number formats.
 */
#include "settlement/TF_ConsultaCarcacas.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "settlement/TF_FaturamentoEntrada.h"

QPointer<TF_ConsultaCarcacas> F_ConsultaCarcacas;

TF_ConsultaCarcacas::TF_ConsultaCarcacas(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_ConsultaCarcacas"));
    SetCaption(QStringLiteral("Consulta Classificação das Carcaças"));
    resize(860, 420);

    Q_Carcacas = new db::Query(this);
    Q_Carcacas->setObjectName(QStringLiteral("Q_Carcacas"));
    AddComponent(Q_Carcacas, ui::ComponentKind::Query);
    // The quoted aliases are the field names used by the grid columns and by Q_CarcacasAfterOpen,
    // so a renamed alias must be changed in all three places. The left joins keep a carcass whose
    // species, type, quality or classification is not filled in. Total adds both halves, 120.5 and
    // 118 giving 238.5, and is null if either weight is null.
    Q_Carcacas->SQL =
        QStringLiteral(R"(SELECT DISTINCT CP.ID_CARCACA_PESAGEM, CP.ID_LOTE_ABATE, CP.ID_ESPECIE_GADO,
       CP.ID_CLASSIFICACAO_PESAGEM, CP.ID_TIPIFICACAO_GADO, CP.ID_QUALIDADE_CARCACA,
       E.DESCRICAO "Espécie",
       CP.CARCACA1 "Número Carcaça1",
       CP.PESO1 "Peso",
       CP.CARCACA2 "Número Carcaça2",
       CP.PESO2 "Peso2",
       CP.PESO1 + CP.PESO2 "Total",
       T.SIGLA,
       T.DESCRICAO "Tipificação",
       Q.DESCRICAO "Qualidade",
       CL.DESCRICAO "Classificação"
  FROM TARVO_PEC.CARCACA_PESAGEM CP
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = CP.ID_LOTE_ABATE
  LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = CP.ID_ESPECIE_GADO
  LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = CP.ID_TIPIFICACAO_GADO
  LEFT JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = CP.ID_QUALIDADE_CARCACA
  LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = CP.ID_CLASSIFICACAO_PESAGEM
 WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND CP.MODIFICADO = 1
 ORDER BY CP.ID_CARCACA_PESAGEM)");
    // Set before the first Open, so the formats are applied each time the window is shown.
    Q_Carcacas->AfterOpen = [this](db::Query&) { Q_CarcacasAfterOpen(); };
    DS_Carcacas = new db::DataSource(this);
    DS_Carcacas->SetDataSet(Q_Carcacas);

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel1->resize(width(), 20);
    Panel1->SetAlign(ui::Align::alTop);
    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_Carcacas);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->SetReadOnly(true);
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"Espécie", "Espécie", 110},
        {"Número Carcaça1", "Número", 60},
        {"Peso", "Peso 1", 70},
        {"Número Carcaça2", "Número", 60},
        {"Peso2", "Peso2", 70},
        {"Total", "Total", 80},
        {"SIGLA", "Tipificacao", 80},
        {"Qualidade", "Qualidade", 150},
        {"Classificação", "Classificação", 150},
    };
    // The names hold accents, so they are read as UTF-8 to match the query's aliases.
    for (const auto& c : colunas)
        DBGrid1->AddColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.titulo), c.largura);
    // Tints the classification column alone; other cells keep their style.
    DBGrid1->OnDrawCell = [](const ui::GridRow&, const ui::Column& coluna, ui::CellStyle& estilo) {
        if (coluna.FieldName == QStringLiteral("Classificação"))
            estilo.Background = QColor(0xA9, 0xE2, 0xF3); // 15983273
    };
    // The sections sit over the number and weight of each half (past the row indicator).
    Label1 = new ui::Label(Panel1, QStringLiteral("Label1"), QStringLiteral("Carcaça 1"));
    // The left edge is the 110 of the species column plus 17 for the row indicator, and the width
    // is the 60 and 70 of the two columns beneath. A changed column width must be carried over
    // here.
    Label1->SetBounds(127, 2, 130, 16);
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = new ui::Label(Panel1, QStringLiteral("Label2"), QStringLiteral("Carcaça 2"));
    // Starts where the first heading ends, 127 + 130 = 257, over the second pair of columns.
    Label2->SetBounds(257, 2, 130, 16);
    Label2->setAlignment(Qt::AlignCenter);
}

void TF_ConsultaCarcacas::FormShow()
{
    TF_Single_Form5::FormShow();
    // Closed first so that the new order takes effect when the query is opened again.
    Q_Carcacas->Close();
    QVariant ordem;
    if (F_FaturamentoEntrada && F_FaturamentoEntrada->MainTable->Active() &&
        !F_FaturamentoEntrada->MainTable->IsEmpty())
        ordem = F_FaturamentoEntrada->MainTable->FieldByName(QStringLiteral("Número Ordem Compra"))->Value();
    // With the list window closed or empty the value stays null. An SQL comparison with null
    // matches no row, so the grid opens empty instead of failing.
    Q_Carcacas->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = ordem;
    Q_Carcacas->Open();
}

void TF_ConsultaCarcacas::Q_CarcacasAfterOpen()
{
    // Weights show one decimal, so 118 appears as 118.0.
    for (const char* campo : {"Peso", "Peso2", "Total"})
        Q_Carcacas->FieldByName(QString::fromLatin1(campo))->DisplayFormat = QStringLiteral("##,###,##0.0");
    // Carcass numbers are padded to four digits, 7 appearing as 0007. These names have accents and
    // need fromUtf8, unlike the plain ones above.
    for (const char* campo : {"Número Carcaça1", "Número Carcaça2"})
        Q_Carcacas->FieldByName(QString::fromUtf8(campo))->DisplayFormat = QStringLiteral("0000");
}
