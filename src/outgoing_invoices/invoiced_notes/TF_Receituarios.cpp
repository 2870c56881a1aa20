/*
 * Lists the prescriptions of a set of notes, lets the user mark some and hands them to the
 * invoiced-notes window for printing. It also holds the SQL builder and the selection helpers that
 * this window shares with that one. Ids travel through the table CLAUSULA_IN: the caller stores
 * note ids under key 1 before opening the list, and printing stores prescription ids under key 0
 * before calling Imprime_Receituario.
 */
#include "outgoing_invoices/invoiced_notes/TF_Receituarios.h"

#include "framework/ClausulaIn.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "receivables/GradesDetalheTitulo.h"

#include <QKeySequence>
#include <QLayout>

QPointer<TF_Receituarios> F_Receituarios;

// Join fragment that goes from a sold product to the box product of the same material, the one
// with box quantity 1 in the material's own unit. The surrounding query must already define the
// alias P, and may use M and PP afterwards. It opens with a line break so that it can be appended
// directly to the end of P's join.
QString JuncaoProdutoReceita()
{
    return QStringLiteral(R"(
  JOIN TARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL
  JOIN TARVO_VEN.PRODUTO PP ON PP.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND PP.QUANTIDADE_CAIXA = 1
                           AND PP.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA)");
}

// Builds the query shared by the list and the printout, which differ in the extra columns and the
// filter. The extra columns must begin with a comma, as they are appended to the last fixed
// column; the filter becomes the whole WHERE clause and must not be empty.
QString SqlReceituarios(const QString& colunasExtras, const QString& filtro)
{
    // The sold product's quantity in units of the box product the recommendation is written for.
    // A recommendation without a dose, or a box product without its box quantity, has no area
    // (nor, for the box, a quantity to acquire): left empty rather than failing the list.
    const QString convertida =
        QStringLiteral("CASE WHEN P.METODO_CONVERSAO_UNIDADE = 'E' THEN I.QUANTIDADE / NULLIF(P.QUANTIDADE_CAIXA, 0) "
                       "ELSE I.QUANTIDADE * P.QUANTIDADE_CAIXA END");
    // The converted quantity goes in twice, as the amount to acquire and divided by the dose for
    // the area. With 24 sold, a box quantity of 12 and a dose of 0.5, method E gives 24 / 12 = 2
    // and an area of 4; otherwise it is 24 * 12 = 288 and an area of 576. The recommendation is
    // joined on the order item's culture, so an item without one yields no row, while a missing
    // client, property or area unit only leaves its columns empty.
    return QStringLiteral(R"(SELECT /*PRG#4492*/ ER.NUMERO_RECEITA, ART.NUMERO NUMERO_ART,
       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, 'Nota Fiscal Nr. ' || N.NOTA_SAIDA NOTA_SAIDA,
       PR.NOME || ' / ' || PR.ENDERECO || ' - ' || PR.CIDADE NOME_PROPRIEDADE,
       CU.DESCRICAO DESCRICAO_CULTURA, PG.NOME_VULGAR DIAGNOSTICO, P.DESCRICAO NOME_COMERCIAL,
       CASE WHEN R.DOSE <> 0 THEN ROUND((%1) / R.DOSE, 6) END AREA, R.UNIDADE_MEDIDA_AREA, UA.DESCRICAO DESCRICAO_UNIDADE_AREA,
       TO_CHAR(R.DOSE, 'FM999999990.000') || ' ' || R.CODIGO_UNIDADE_MEDIDA || '/' || R.UNIDADE_MEDIDA_AREA DOSAGEM_APLICACAO,
       R.NUMERO_APLICACAO, R.FORMULACAO, R.CONCENTRACAO, R.EPOCA_APLICACAO, R.INTERVALO_SEGURANCA,
       R.MANEJO, R.RECOMENDACAO, FA.DESCRICAO MODALIDADE_APLICACAO, %1 TOTAL_ADQUIRIR,
       PP.CODIGO_UNIDADE_MEDIDA MEDIDA_ADQUIRIR, A.NOME NOME_AGRONOMO,
       A.ENDERECO || ' ' || A.BAIRRO || ' - ' || A.CIDADE || '/' || A.UF ENDERECO_AGRONOMO,
       A.CPF CPF_AGRONOMO, A.CREA CREA_AGRONOMO, A.VISTO VISTO_AGRONOMO, N.DATA_EMISSAO%2
  FROM TARVO_AGR.EMISSAO_RECEITUARIO ER
  JOIN TARVO_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_ITEM_SAIDA_PRODUTO = ER.ID_ITEM_SAIDA_PRODUTO
  JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO%4
  JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
  JOIN TARVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO
                               AND IP.SEQUENCIAL_PRODUTO = PP.SEQUENCIAL_PRODUTO
  JOIN TARVO_AGR.RECEITUARIO R ON R.SEQUENCIAL_PRODUTO = PP.SEQUENCIAL_PRODUTO AND R.ID_CULTURA = IP.ID_CULTURA
  JOIN TARVO_AGR.CULTURA CU ON CU.ID_CULTURA = R.ID_CULTURA
  JOIN TARVO_AGR.PRAGA PG ON PG.ID_PRAGA = R.ID_PRAGA
  JOIN TARVO_AGR.FORMA_APLICACAO FA ON FA.ID_FORMA_APLICACAO = R.ID_FORMA_APLICACAO
  LEFT JOIN TARVO_MAT.UNIDADE_MEDIDA UA ON UA.CODIGO_UNIDADE_MEDIDA = R.UNIDADE_MEDIDA_AREA
  JOIN TARVO_AGR.AGRONOMO_ART ART ON ART.ID_AGRONOMO_ART = ER.ID_AGRONOMO_ART
  JOIN TARVO_AGR.AGRONOMO A ON A.ID_AGRONOMO = ART.ID_AGRONOMO
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN TARVO_AGR.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL
 WHERE %3
 ORDER BY N.NOTA_SAIDA, ER.NUMERO_RECEITA)")
        .arg(convertida, colunasExtras, filtro, JuncaoProdutoReceita());
}

bool SelecaoComLinhaAtual(ui::DbGrid& grid, db::Query& dados, const QString& aviso)
{
    // Marking rows is not enough, the current row must be one of them: with rows 2 and 5 marked
    // and the cursor on 3, the warning appears and the caller gets false.
    const QList<int> marcadas = grid.SelectedRows();
    if (!marcadas.isEmpty() && marcadas.contains(dados.CurrentRow()))
        return true;
    ui::MessageDlg(aviso, ui::mtWarning, {ui::mbOK});
    grid.setFocus();
    return false;
}

void PercorreSelecao(ui::DbGrid& grid, db::Query& dados, const std::function<void()>& passo)
{
    // Its destructor puts things back however the walk ends, also when the step throws. The
    // starting record is taken here, before the cursor moves.
    struct Retorno
    {
        db::Query& q;
        int linha;
        ~Retorno()
        {
            // The position is restored while the controls are still off, so the grid does not
            // follow the cursor back.
            q.SetRecNo(linha);
            q.EnableControls();
        }
    } retorno{dados, dados.RecNo()};
    dados.DisableControls();
    for (int linha : grid.SelectedRows()) {
        // Grid rows count from 0 and records from 1, so row 0 is record 1.
        dados.SetRecNo(linha + 1);
        passo();
    }
}

TF_Receituarios::TF_Receituarios(QWidget* owner) : TF_Single_Form(owner)
{
    setObjectName(QStringLiteral("F_Receituarios"));
    SetCaption(QStringLiteral("Receituarios"));
    resize(1230, 420);

    Q_ReceituarioB = new db::Query(this);
    Q_ReceituarioB->setObjectName(QStringLiteral("Q_ReceituarioB"));
    AddComponent(Q_ReceituarioB, ui::ComponentKind::Query);
    // The list adds the box product's label and the keys. ID_EMISSAO_RECEITUARIO has no grid
    // column but must stay selected, because printing reads it from each marked row.
    Q_ReceituarioB->SQL = SqlReceituarios(
        QStringLiteral(",\n       TO_CHAR(PP.CODIGO_PRODUTO, '99999999') || ' - ' || PP.DESCRICAO PRODUTO, "
                       "N.SEQUENCIAL_NOTA_SAIDA, ER.ID_EMISSAO_RECEITUARIO"),
        QStringLiteral("N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 1)"));
    DS_ReceituarioB = new db::DataSource(this);
    DS_ReceituarioB->SetDataSet(Q_ReceituarioB);

    btSelecionaTodos = new ui::SpeedButton(ToolBar1, QStringLiteral("btSelecionaTodos"),
                                           QStringLiteral("&Selecionar Todos"));
    b_imprimir = new ui::SpeedButton(ToolBar1, QStringLiteral("b_imprimir"), QStringLiteral("&Imprimir"));
    // The exit stays the last button.
    ToolBar1->layout()->removeWidget(B_Sair);
    ToolBar1->AddControl(B_Sair);
    btSelecionaTodos->OnClick = [this] { btSelecionaTodosClick(); };
    b_imprimir->OnClick = [this] { b_imprimirClick(); };

    DBGrid1 = receivables::GradeLeitura(this, "DBGrid1", DS_ReceituarioB,
                                        {{"NUMERO_RECEITA", "Receita", 55},
                                         {"NOTA_SAIDA", "Nota", 120},
                                         {"PRODUTO", "Produto", 230},
                                         {"RAZAO_SOCIAL_CLIENTE", "Cliente", 180},
                                         {"NOME_PROPRIEDADE", "Propriedade", 380},
                                         {"DESCRICAO_CULTURA", "Cultura", 90},
                                         {"DIAGNOSTICO", "Diagnóstico", 130}});
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->SetRowSelect(true);
    // Printing several prescriptions at once depends on this, as PercorreSelecao walks the grid's
    // marked rows.
    DBGrid1->SetMultiSelect(true);

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Imprimir1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Imprimir1"), QStringLiteral("Imprimir"),
                                 QKeySequence(Qt::CTRL | Qt::Key_P));
    // The menu entry and the toolbar button share one handler, so both follow the same selection
    // check.
    Imprimir1->OnClick = [this] { b_imprimirClick(); };
    // Listed with its short-cut, and it does nothing: the button selects all.
    SelecionarTodos1 =
        new ui::MenuItem(PopupMenu1, QStringLiteral("SelecionarTodos1"), QStringLiteral("Selecionar Todos"),
                         QKeySequence(Qt::CTRL | Qt::Key_A));
    DBGrid1->SetPopupMenu(PopupMenu1);
}

void TF_Receituarios::btSelecionaTodosClick()
{
    DBGrid1->SelectAll();
}

void TF_Receituarios::b_imprimirClick()
{
    // Emptied before the selection is checked, so that ids left from an earlier printing are not
    // printed again along with the new ones.
    LimpaClausulaIn(0);
    db::Query& q = *Q_ReceituarioB;
    if (!SelecaoComLinhaAtual(*DBGrid1, q,
                              QStringLiteral("ATENÇÃO: É necessário selecionar o(s) receituario(s) !")))
        return;
    // Each marked row adds its prescription id under key 0. The walk ends with the cursor back on
    // the row where the user left it.
    PercorreSelecao(*DBGrid1, q, [&q] {
        const double receita = q.FieldByName(QStringLiteral("ID_EMISSAO_RECEITUARIO"))->AsFloat;
        InsereClausulaIn(0, receita);
    });
    // The printout's query and printer belong to the notes window, hence the test. The call must
    // follow the walk, since that query reads key 0 when it is opened.
    if (F_Nota_Faturada)
        F_Nota_Faturada->Imprime_Receituario();
}
