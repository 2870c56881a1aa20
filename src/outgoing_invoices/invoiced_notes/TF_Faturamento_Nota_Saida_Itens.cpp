// The items of an invoiced note: their query and writes, the add, modify and delete actions with
// their audit rows, the defaults and checks of a new or changed item, and the note's weights.
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida.h"

#include "framework/RotinasBanco.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida_Item.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

namespace {

// The columns both item queries give; the item's key, discount and reduction keep the names the
// item window and its writes use.
#define COLUNAS_ITEM                                                                                   \
    "I.SEQUENCIAL_ITEM_SAIDA_PRODUTO, I.SEQUENCIAL_NOTA_SAIDA, I.SEQUENCIAL_PRODUTO, I.VALOR_UNITARIO,\n"         \
    "       I.VALOR_UNITARIO_PAUTA, I.TIPO TIPO_UNIDADE_MEDIDA, I.SEQUENCIAL_CONTA_CORRENTE,\n"                    \
    "       I.DESCONTO_PERCENTUAL DESCONTO, I.PESO, I.CODIGO_NATUREZA_OPERACAO, I.ALIQUOTA_ICMS,\n"                \
    "       I.REDUCAO_BASE_ICMS ALIQUOTA_REDUCAO, P.CODIGO_UNIDADE_MEDIDA, P.CODIGO_PRODUTO,\n"                    \
    "       P.DESCRICAO DESCRICAO_PRODUTO, I.ESPECIE_VOLUME, I.MARCA,\n"                                           \
    "       CASE WHEN I.TIPO = 'U' THEN 'Unidade' ELSE 'Peso' END DESCRICAO_TIPO_UNIDADE"

// The net unit price of an item, its discount taken off.
#define LIQUIDO "(I.VALOR_UNITARIO - I.VALOR_UNITARIO * NVL(I.DESCONTO_PERCENTUAL, 0) / 100)"

// Items without weighings with their quantity; those with weighings with the weighings' weight.
const char* const kItens = "SELECT /*PRG#4493*/ " COLUNAS_ITEM R"(,
       CASE WHEN L.PESO_LOTES IS NULL THEN I.QUANTIDADE ELSE L.PESO_LOTES END QUANTIDADE,
       ROUND(CASE WHEN L.PESO_LOTES IS NULL THEN
                       CASE WHEN I.TIPO = 'U' THEN I.QUANTIDADE
                            WHEN I.CODIGO_UNIDADE_MEDIDA IS NULL THEN I.PESO
                            ELSE I.QUANTIDADE END
                  WHEN I.CODIGO_UNIDADE_MEDIDA IS NULL THEN
                       CASE WHEN P.CODIGO_UNIDADE_MEDIDA = 'KG' THEN L.PESO_LOTES ELSE I.QUANTIDADE END
                  WHEN I.CODIGO_UNIDADE_MEDIDA = 'KG' THEN P.PESO_BRUTO
                  ELSE I.QUANTIDADE END * )" LIQUIDO R"(, 2) VALOR_TOTAL
  FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I
  LEFT JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  LEFT JOIN (SELECT SEQUENCIAL_ITEM_SAIDA_PRODUTO, SUM(PESO) PESO_LOTES FROM TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE
              GROUP BY SEQUENCIAL_ITEM_SAIDA_PRODUTO) L
    ON L.SEQUENCIAL_ITEM_SAIDA_PRODUTO = I.SEQUENCIAL_ITEM_SAIDA_PRODUTO
 WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
/* Clausula ORDER BY */
 ORDER BY I.SEQUENCIAL_ITEM_SAIDA_PRODUTO)";

// The plant's items, each with its own quantity.
const char* const kItensMetodoC = "SELECT /*PRG#4493*/ " COLUNAS_ITEM R"(, I.QUANTIDADE,
       ROUND(CASE WHEN I.CODIGO_UNIDADE_MEDIDA IS NULL THEN
                       CASE WHEN P.CODIGO_UNIDADE_MEDIDA = 'KG' THEN I.PESO ELSE I.QUANTIDADE END
                  WHEN I.CODIGO_UNIDADE_MEDIDA = 'KG' THEN P.PESO_BRUTO
                  ELSE I.QUANTIDADE END * )" LIQUIDO R"(, 2) VALOR_TOTAL
  FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I
  LEFT JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
 WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
/* Clausula ORDER BY */
 ORDER BY I.SEQUENCIAL_ITEM_SAIDA_PRODUTO)";

#undef LIQUIDO
#undef COLUNAS_ITEM

// The ICMS-group row of the product's group for the note's category and its client's region.
const char* const kGrupoIcms = R"(SELECT /*PRG#4493*/ NVL(IG.ALIQUOTA, 0) ALIQUOTA, NVL(IG.REDUCAO, 0) REDUCAO,
       IG.CODIGO_NATUREZA_OPERACAO
  FROM TARVO_VEN.PRODUTO P
  JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = :nota
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  JOIN TARVO_MAT.ESTADO E ON E.UF = C.UF
  JOIN TARVO_VEN.ITEM_GRUPO_ICMS IG
    ON IG.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS
   AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO
   AND IG.DESTINO = E.CODIGO_REGIAO_UF
 WHERE P.SEQUENCIAL_PRODUTO = :produto)";

// Every audit row written here names this form as its source, through the three uses of
// GravaLogAuditoria.
const char* const kFormulario = "F_Faturamento_Nota_Saida";

// Reads the setting anew at each call, so a changed configuration counts from the next action on.
// Blanks around the value are trimmed but case matters: "METODO_B " matches, "metodo_b" does not.
// The answer decides both the defaults of a new item and whether CalculaPesoB does anything.
bool MetodoB()
{
    return BuscaValorConfig(QStringLiteral("calculo_faturamento")).toString().trimmed() == QLatin1String("METODO_B");
}

db::Database& Base()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

// The date comes from the database server, so audit texts do not depend on the workstation's
// clock.
QString Data()
{
    return RetornaDataHoraServidor().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Swaps the statement behind Q_Item_Saida and leaves the query closed: the caller has to open it
// again. Q_Item_Saida_MetodoC serves here only as the holder of the plant's text. Events, cached
// updates and the update object belong to Q_Item_Saida and stay in force, which works because both
// statements give the same column names.
void TF_Faturamento_Nota_Saida::EscolheConsultaItens(bool industria)
{
    Q_Item_Saida->Close();
    Q_Item_Saida->SQL = industria ? Q_Item_Saida_MetodoC->SQL.Text() : QString::fromUtf8(kItens);
}

// Has to run before LigaEventosItens, which dereferences Q_Item_Saida.
void TF_Faturamento_Nota_Saida::CriaConsultasItens()
{
    Q_Item_Saida = CriaConsulta(this, QStringLiteral("Q_Item_Saida"), QString::fromUtf8(kItens));
    Q_Item_Saida_MetodoC = CriaConsulta(this, QStringLiteral("Q_Item_Saida_MetodoC"), QString::fromUtf8(kItensMetodoC));
    Upd_Item_Saida = new db::UpdateSql(this);
    Upd_Item_Saida->setObjectName(QStringLiteral("Upd_Item_Saida"));
    // The parameters are named after the select's aliases, not the table's columns: TIPO is fed by
    // :TIPO_UNIDADE_MEDIDA, DESCONTO_PERCENTUAL by :DESCONTO and REDUCAO_BASE_ICMS by
    // :ALIQUOTA_REDUCAO. Renaming an alias in COLUNAS_ITEM therefore means renaming it here and in
    // ModifySQL too. VALOR_TOTAL and the descriptions are derived by the select and are not
    // written.
    Upd_Item_Saida->InsertSQL = QStringLiteral(
        "INSERT /*PRG#4493*/ INTO TARVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO, DESCONTO_PERCENTUAL, PESO, VALOR_UNITARIO_PAUTA, "
        "CODIGO_NATUREZA_OPERACAO, ALIQUOTA_ICMS, REDUCAO_BASE_ICMS) VALUES (:SEQUENCIAL_ITEM_SAIDA_PRODUTO, "
        ":SEQUENCIAL_NOTA_SAIDA, :SEQUENCIAL_PRODUTO, :QUANTIDADE, :VALOR_UNITARIO, :TIPO_UNIDADE_MEDIDA, :DESCONTO, "
        ":PESO, :VALOR_UNITARIO_PAUTA, :CODIGO_NATUREZA_OPERACAO, :ALIQUOTA_ICMS, :ALIQUOTA_REDUCAO)");
    Upd_Item_Saida->ModifySQL = QStringLiteral(
        "UPDATE /*PRG#4493*/ TARVO_VEN.ITEM_SAIDA_PRODUTO SET QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = "
        ":VALOR_UNITARIO, TIPO = :TIPO_UNIDADE_MEDIDA, DESCONTO_PERCENTUAL = :DESCONTO, PESO = :PESO, "
        "VALOR_UNITARIO_PAUTA = :VALOR_UNITARIO_PAUTA, CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO, "
        "ALIQUOTA_ICMS = :ALIQUOTA_ICMS, REDUCAO_BASE_ICMS = :ALIQUOTA_REDUCAO "
        "WHERE SEQUENCIAL_ITEM_SAIDA_PRODUTO = :OLD_SEQUENCIAL_ITEM_SAIDA_PRODUTO");
    // Only the item's own row is named here; its boxes are released separately in
    // Q_Item_SaidaAfterDelete.
    Upd_Item_Saida->DeleteSQL = QStringLiteral(
        "DELETE /*PRG#4493*/ FROM TARVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_ITEM_SAIDA_PRODUTO = "
        ":OLD_SEQUENCIAL_ITEM_SAIDA_PRODUTO");
    // The select joins products and summed weighings, so its rows cannot be written back as they
    // stand. Changes are held in the query and go to ITEM_SAIDA_PRODUTO through the three
    // statements above.
    Q_Item_Saida->CachedUpdates = true;
    Q_Item_Saida->UpdateObject = Upd_Item_Saida;
}

// Connects the item query, the buttons, the grid and its popup menu to this window's methods. Each
// handler captures this, so the window must outlive the controls' events.
void TF_Faturamento_Nota_Saida::LigaEventosItens()
{
    Q_Item_Saida->AfterOpen = [this](db::Query& q) { Q_Item_SaidaAfterOpen(q); };
    Q_Item_Saida->AfterInsert = [this](db::Query& q) { Q_Item_SaidaAfterInsert(q); };
    Q_Item_Saida->BeforePost = [this](db::Query& q) { Q_Item_SaidaBeforePost(q); };
    Q_Item_Saida->AfterPost = [this](db::Query& q) { Q_Item_SaidaAfterPost(q); };
    Q_Item_Saida->AfterDelete = [this](db::Query& q) { Q_Item_SaidaAfterDelete(q); };
    b_adiciona->OnClick = [this] { b_adicionaClick(); };
    b_modifica->OnClick = [this] { b_modificaClick(); };
    b_exclui->OnClick = [this] { b_excluiClick(); };
    // A double click goes through the button instead of calling b_modificaClick directly, so
    // whatever disables the button also blocks the grid.
    DBGrid1->OnDblClick = [this] {
        if (b_modifica->Enabled())
            b_modifica->Click();
    };
    const std::pair<ui::MenuItem*, ui::SpeedButton*> menu[] = {
        {Adiciona1, b_adiciona}, {Modifica1, b_modifica}, {Exclui1, b_exclui}};
    // The init-capture copies the button pointer into the handler. The array is local and gone
    // when a menu entry is clicked, so a capture by reference would dangle. Menu entries obey the
    // enabled state of their buttons in the same way as the double click.
    for (const auto& [item, botao] : menu)
        item->OnClick = [botao = botao] {
            if (botao->Enabled())
                botao->Click();
        };
    DBGrid1->SetPopupMenu(PopupMenu2);
}

// Runs at each opening, so the formats also hold after EscolheConsultaItens has changed the
// statement. They affect display only; the field values keep their full precision.
void TF_Faturamento_Nota_Saida::Q_Item_SaidaAfterOpen(db::Query& q)
{
    // The leading comma asks for thousands separators: 1234.5 shows three decimals and a separator
    // after the 1, in the locale's own signs.
    for (const char* c : {"VALOR_UNITARIO", "QUANTIDADE", "PESO"})
        q.FieldByName(QLatin1String(c))->DisplayFormat = QStringLiteral(",0.000");
    q.FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayFormat = QStringLiteral(",0.00");
    q.FieldByName(QStringLiteral("DESCONTO"))->DisplayFormat = QStringLiteral("0.00");
    q.FieldByName(QStringLiteral("VALOR_UNITARIO_PAUTA"))->DisplayFormat = QStringLiteral("0.000");
}

// Describes the row Q_Item_Saida stands on, so it must be called while the cursor is on the item
// concerned, and before the row goes away in a deletion. The caller gives the opening words and
// the action; the text stays in LogTarvo.
void TF_Faturamento_Nota_Saida::AuditaItem(const QString& inicio, const QString& acao)
{
    db::Query& i = *Q_Item_Saida;
    const auto texto = [&i](const char* c) { return i.FieldByName(QLatin1String(c))->AsString(); };
    LogTarvo = inicio + texto("SEQUENCIAL_ITEM_SAIDA_PRODUTO") + QStringLiteral(" - Quantidade: ") + texto("QUANTIDADE") +
               QStringLiteral(" - Peso: ") + texto("PESO") + QStringLiteral(" - Total: ") + texto("VALOR_TOTAL") +
               QStringLiteral(" - Usuário: ") + RetornaUsuario() + QStringLiteral(" - Data: ") + Data();
    GravaLogAuditoria(LogTarvo, acao, QLatin1String(kFormulario));
}

// Does nothing unless the configured method is METODO_B. The procedure receives only the note's
// key, so item changes have to be in the database before this is called; that is why the three
// item actions call it last.
void TF_Faturamento_Nota_Saida::CalculaPesoB()
{
    if (!MetodoB())
        return;
    const QVariant nota = ChaveNota();
    // The weights are a step of the caller's unit of work when one is open, else a unit of their own.
    UnidadeDeTrabalho(Base(), [&nota] {
        ExecutaComParametros(QStringLiteral("BEGIN TARVO_VEN.PKG_NOTA_SAIDA.CALCULA_PESO_B(:SEQUENCIAL); END;"),
                             {{QStringLiteral("SEQUENCIAL"), nota}});
    });
    // The note shows its stored weights again, the rest of what it has in edit kept.
    auto pesos = ConsultaComParametros(QStringLiteral("SELECT /*PRG#4493*/ PESO_LIQUIDO, PESO_BRUTO FROM "
                                                      "TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :nota"),
                                       {{QStringLiteral("nota"), nota}});
    Nota().RefreshRecord(*pesos);
}

// The audit row is written before the item window opens, so it records that an inclusion was
// started, with the note's total before the new item, even if the user then gives up.
void TF_Faturamento_Nota_Saida::b_adicionaClick()
{
    LogTarvo = QStringLiteral("(Inclusão - Itens NF) - Nota Saída: ") +
               Nota().FieldByName(QStringLiteral("NOTA_SAIDA"))->AsString() + QStringLiteral(" - Valor Total: ") +
               Nota().FieldByName(QStringLiteral("VALOR_TOTAL"))->AsString() + QStringLiteral(" - Usuário: ") +
               RetornaUsuario() + QStringLiteral(" - Data: ") + Data();
    GravaLogAuditoria(LogTarvo, QStringLiteral("insert"), QLatin1String(kFormulario));
    // Comes before the new item because the insert on Q_Item_Saida copies ChaveNota into the item
    // as its link to the note.
    GravaEEdita();
    F_Faturamento_Nota_Saida_Item->NovoRegistro(*Q_Item_Saida);
    Atualiza_Totais();
    CalculaPesoB();
}

// Two audit rows frame a change: this one holds the values before the window opens, and
// Q_Item_SaidaAfterPost writes those that were posted. With no open query or no row there is
// nothing to describe, so the click is ignored.
void TF_Faturamento_Nota_Saida::b_modificaClick()
{
    if (!Q_Item_Saida->Active() || Q_Item_Saida->IsEmpty())
        return;
    AuditaItem(QStringLiteral("(Alteração - Itens NF) - ID Item Saida Produto: "), QStringLiteral("update"));
    F_Faturamento_Nota_Saida_Item->AlteraRegistro(*Q_Item_Saida);
    Atualiza_Totais();
    // The saved item is stored by now: its weights count.
    CalculaPesoB();
}

// The order matters: both the audit text and item_saida are read from the row while it still
// exists.
void TF_Faturamento_Nota_Saida::b_excluiClick()
{
    if (!Q_Item_Saida->Active() || Q_Item_Saida->IsEmpty())
        return;
    AuditaItem(QStringLiteral("(Exclusão - Itens NF [Antes]) - ID Item Saida Produto: "), QStringLiteral("delete"));
    // Kept in a member for Q_Item_SaidaAfterDelete. By then the cursor is no longer on the deleted
    // item, and reading the key from the query would give another item's or none.
    item_saida = Q_Item_Saida->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_SAIDA_PRODUTO"))->AsFloat();
    F_Faturamento_Nota_Saida_Item->ExcluiRegistro(*Q_Item_Saida);
    Atualiza_Totais();
    CalculaPesoB();
}

// Fills a new row before the user sees it. VALOR_UNITARIO_PAUTA and the three tax fields are left
// null on purpose of the later lookup: Q_Item_SaidaBeforePost takes null as the sign to search for
// them, so a default of 0 here would switch that search off.
void TF_Faturamento_Nota_Saida::Q_Item_SaidaAfterInsert(db::Query& DataSet)
{
    const auto campo = [&DataSet](const char* c) { return DataSet.FieldByName(QLatin1String(c)); };
    // The key is drawn from the sequence at insert, not at save, so an item that is cancelled
    // leaves a gap in the numbering.
    campo("SEQUENCIAL_ITEM_SAIDA_PRODUTO")->AsFloat = ProximoSequencial(QStringLiteral("TARVO_VEN.SQ_ITEM_SAIDA_PRODUTO"));
    campo("SEQUENCIAL_NOTA_SAIDA")->Value = ChaveNota();
    for (const char* c : {"VALOR_UNITARIO", "QUANTIDADE", "DESCONTO"})
        campo(c)->AsFloat = 0;
    // Under METODO_B an item starts as a unit item with weight 0; otherwise it starts as a weight
    // item and PESO is left unset.
    if (MetodoB()) {
        campo("PESO")->AsFloat = 0;
        campo("TIPO_UNIDADE_MEDIDA")->AsString = QStringLiteral("U");
        // The description is a CASE computed by the select, which does not run for a row created
        // in memory, so it is set by hand along with the type.
        campo("DESCRICAO_TIPO_UNIDADE")->AsString = QStringLiteral("Unidade");
    } else {
        campo("TIPO_UNIDADE_MEDIDA")->AsString = QStringLiteral("P");
        campo("DESCRICAO_TIPO_UNIDADE")->AsString = QStringLiteral("Peso");
    }
}

// Completes the row before it is posted. The product's key is resolved first because both the
// reference price and the ICMS lookups below search by it.
void TF_Faturamento_Nota_Saida::Q_Item_SaidaBeforePost(db::Query& DataSet)
{
    const auto campo = [&DataSet](const char* c) { return DataSet.FieldByName(QLatin1String(c)); };
    campo("SEQUENCIAL_PRODUTO")->Value = BuscaCampo(QStringLiteral("TARVO_VEN.PRODUTO"),
                                                     QStringLiteral("SEQUENCIAL_PRODUTO"),
                                                     QStringLiteral("CODIGO_PRODUTO"), {}, campo("CODIGO_PRODUTO")->Value());
    // The type may have been changed in the item window, so the text is derived again. Anything
    // other than "U" reads as "Peso", as in the select's CASE.
    campo("DESCRICAO_TIPO_UNIDADE")->AsString = campo("TIPO_UNIDADE_MEDIDA")->AsString() == QLatin1String("U")
                                                    ? QStringLiteral("Unidade")
                                                    : QStringLiteral("Peso");
    // Only a null price is looked up; a typed value, 0 included, is kept. The price comes from the
    // table named by TABELA_PAUTA, and a product without a positive price there gets 0, which also
    // means later posts do not search again.
    if (campo("VALOR_UNITARIO_PAUTA")->IsNull()) {
        auto pauta = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG#4493*/ IP.PRECO
  FROM TARVO_VEN.ITEM_PRECO IP
 WHERE IP.SEQUENCIAL_PRODUTO = :produto
   AND IP.SEQUENCIAL_TABELA_PRECO = (SELECT C.TABELA_PAUTA FROM TARVO.CONFIG_TARVO C)
   AND IP.PRECO > 0)"),
                                           {{QStringLiteral("produto"), campo("SEQUENCIAL_PRODUTO")->Value()}});
        campo("VALOR_UNITARIO_PAUTA")->AsFloat = pauta->IsEmpty() ? 0.0 : pauta->Fields(0)->AsFloat();
    }
    // One missing field is enough to replace all three, so that they come from the same ICMS-group
    // row. For example, an item with a rate of 12 and a reduction of 0 but no operation code gets
    // its rate and reduction overwritten too.
    if (campo("CODIGO_NATUREZA_OPERACAO")->IsNull() || campo("ALIQUOTA_ICMS")->IsNull() ||
        campo("ALIQUOTA_REDUCAO")->IsNull()) {
        auto grupo = ConsultaComParametros(QString::fromUtf8(kGrupoIcms),
                                           {{QStringLiteral("nota"), ChaveNota()},
                                            {QStringLiteral("produto"), campo("SEQUENCIAL_PRODUTO")->Value()}});
        if (grupo->IsEmpty()) {
            ui::MessageDlg(QStringLiteral("Grupo Icms não encontrado para o produto!"), ui::mtInformation, {ui::mbOK});
            // The exception leaves the handler before the post happens, so the row stays unposted;
            // the user has already been told why.
            throw platform::Abort();
        }
        // The values are read by position, in the order kGrupoIcms selects them: rate, reduction,
        // operation code. Rate and reduction arrive as 0 when null in the table, while the
        // operation code may still be null.
        campo("ALIQUOTA_ICMS")->Value = grupo->Fields(0)->Value();
        campo("ALIQUOTA_REDUCAO")->Value = grupo->Fields(1)->Value();
        campo("CODIGO_NATUREZA_OPERACAO")->Value = grupo->Fields(2)->Value();
    }
}

// Runs after inserts as well as changes, so a new item also leaves a row with the action "update",
// beside the "insert" row of b_adicionaClick.
void TF_Faturamento_Nota_Saida::Q_Item_SaidaAfterPost(db::Query&)
{
    AuditaItem(QStringLiteral("(Alteração - Itens NF [Gravação]) - ID Item Saida Produto: "), QStringLiteral("update"));
}

void TF_Faturamento_Nota_Saida::Q_Item_SaidaAfterDelete(db::Query&)
{
    // Boxes are released only for the plant and only when the list is marked as distributed.
    // F_Nota_Faturada is tested before it is used because this window can be open without it.
    if (!Industria() || !F_Nota_Faturada || !F_Nota_Faturada->Romaneio.Distribuido())
        return;
    // The item's boxes of the distributed list may be distributed again.
    ExecutaComParametros(QStringLiteral("UPDATE /*PRG#4493*/ TARVO_VEN.ITEM_PEDIDO_LOTE SET DISTRIBUIDO = 0, "
                                        "ID_ITEM_SAIDA_PRODUTO = NULL WHERE ID_ITEM_SAIDA_PRODUTO = :item "
                                        "AND DISTRIBUIDO = 1"),
                         {{QStringLiteral("item"), item_saida}});
}
