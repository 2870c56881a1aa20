// The export-link windows of an outgoing item: the entry invoice of an indirect export and the
// remittance note of a batch formation, each chosen by a search that offers only what can still
// be exported and checked again when its key is typed.
#include "outgoing_invoices/items/TF_ItemExportacaoVinculo.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

namespace {

// What has left an entry invoice for export: links of issued outgoing notes and export items of
// sales orders not cancelled. nota and material are column references of the calling statement;
// without a material every material counts.
QString Exportado(const char* nota, const char* material)
{
    // The material condition is optional: a null pointer leaves both fragments empty and the sums
    // then cover the whole entry invoice.
    const QString porLink = material ? QStringLiteral(" AND X.CODIGO_MATERIAL = %1").arg(QLatin1String(material)) : QString();
    // An order item carries no material in this statement, so it is taken from the item's product.
    // An order item without a product therefore counts only when no material is asked for.
    const QString porPedido =
        material ? QStringLiteral(" AND PR.CODIGO_MATERIAL = %1").arg(QLatin1String(material)) : QString();
    // The result is one parenthesised expression, so it can follow a minus sign or a comparison in
    // the calling statement. Each sum is wrapped in NVL because SUM over no rows is null, and a
    // null would make the whole balance null. With 30 on issued notes and 20 on orders not
    // cancelled it yields 50; links of notes in any situation other than 'I' are left out.
    return QStringLiteral(R"(((SELECT NVL(SUM(X.QUANTIDADE_EXPORTADA), 0)
           FROM TARVO_MAT.ITEM_NOTA_EXPORTACAO X
           JOIN TARVO_MAT.ITEM_NOTA_SERVICO S ON S.SEQUENCIAL_ITEM_NOTA_SERVICO = X.SEQUENCIAL_ITEM_NOTA_SERVICO
           JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = S.SEQUENCIAL_NOTA_SAIDA
          WHERE X.SEQUENCIAL_NOTA_ENTRADA = %1 AND N.SITUACAO = 'I'%2)
      + (SELECT NVL(SUM(PE.QUANTIDADE_EXPORTADA), 0)
           FROM TARVO_VEN.ITEM_PEDIDO_EXPORTACAO PE
           JOIN TARVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = PE.SEQUENCIAL_ITEM_PEDIDO
           JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
           LEFT JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
          WHERE PE.SEQUENCIAL_NOTA_ENTRADA = %1 AND NVL(P.SITUACAO, 'A') <> 'C'%3)))")
        .arg(QLatin1String(nota), porLink, porPedido);
}

// Remittance notes of authorised NF-e with items of a batch-formation nature (listed under the
// key) that no export link uses yet, one row per note with its batch balance; :NOTA null for all.
QString NotasRemessa()
{
    // The balance is tested per item before the grouping, so used-up items add nothing to
    // QUANTIDADE_LOTE and a note whose items are all used up disappears. Balances of 40 and 0 give
    // one row with 40. The unit is the MAX over the note's materials, because the row can carry
    // only one. The statement returns rows only if ListaCfopRemessaFormacaoLote has filled the
    // IN-list rows for :CHAVE beforehand.
    return QStringLiteral(R"(SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.DATA_EMISSAO, NS.ESPECIE, NS.SERIE, NF.NUMERO_DOCUMENTO,
       NVL(C.RAZAO_SOCIAL, C.NOME) NOME_DEST,
       SUM(TARVO_MAT.PKG_NOTA_SAIDA.SALDO_PRODUTO_NS_EXP_LOTE(NS.SEQUENCIAL_NOTA_SAIDA, I.CODIGO_MATERIAL, 0)) QUANTIDADE_LOTE,
       MAX(M.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL AND NF.SITUACAO = 'A'
  JOIN TARVO_NFE.ITEM_NOTA I ON I.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
  LEFT JOIN TARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL
 WHERE TRUNC(I.CFOP) IN (SELECT K.NUMERO FROM TARVO.CLAUSULA_IN K WHERE K.CHAVE = :CHAVE)
   AND (:NOTA IS NULL OR NS.SEQUENCIAL_NOTA_SAIDA = :NOTA)
   AND NOT EXISTS (SELECT 1 FROM TARVO_MAT.ITEM_NOTA_EXPORTACAO X WHERE X.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA)
   AND TARVO_MAT.PKG_NOTA_SAIDA.SALDO_PRODUTO_NS_EXP_LOTE(NS.SEQUENCIAL_NOTA_SAIDA, I.CODIGO_MATERIAL, 0) > 0
 GROUP BY NS.SEQUENCIAL_NOTA_SAIDA, NS.DATA_EMISSAO, NS.ESPECIE, NS.SERIE, NF.NUMERO_DOCUMENTO,
          NVL(C.RAZAO_SOCIAL, C.NOME))");
}

// True only while the row can take values; a missing query counts as not editing.
bool Editando(const db::Query* q)
{
    return q && (q->State() == db::DataSetState::Edit || q->State() == db::DataSetState::Insert);
}

// Places a caption and, 18 pixels below its top, a framed read-only text bound to a field. Only
// the position and width of the rectangle are used, which is why the callers pass a height of 0.
ui::DBText* Texto(QWidget* pai, const char* nome, const char* rotulo, db::DataSource* ds, const char* campo, QRect onde)
{
    auto* r = new ui::Label(pai, QStringLiteral("lbl_") + QLatin1String(nome), QString::fromUtf8(rotulo));
    r->SetBounds(onde.x(), onde.y(), onde.width(), 16);
    auto* t = new ui::DBText(pai, QString::fromLatin1(nome), ds, QString::fromLatin1(campo));
    t->SetBounds(onde.x(), onde.y() + 18, onde.width(), 18);
    t->setFrameShape(QFrame::StyledPanel);
    return t;
}

} // namespace

// --- the shared window ------------------------------------------------------------------------

TF_ItemExportacaoVinculo::TF_ItemExportacaoVinculo(QWidget* owner, const Textos& textos) : TF_DetailGrid5(owner)
{
    // Both link windows are built here from textos: the controls and their places are the same,
    // and only the captions and the key, number, date and party fields differ.
    setObjectName(QString::fromLatin1(textos.nome));
    SetCaption(QStringLiteral("Detalhes Serviços Exportação"));
    resize(620, 170);
    // Created before the controls because each bound one receives it in its constructor. It has no
    // dataset yet; FormShow connects it.
    DS_Vinculo = new db::DataSource(this);
    DS_Vinculo->setObjectName(QStringLiteral("DS_Vinculo"));

    constexpr int topo = 52;
    lblRE = new ui::Label(this, QStringLiteral("lblRE"), QStringLiteral("Número R.E."));
    lblRE->SetBounds(12, topo, 160, 16);
    DBEditRE = new ui::DBEdit(this, QStringLiteral("DBEditRE"), DS_Vinculo, QStringLiteral("NUMERO_RE"));
    DBEditRE->SetBounds(12, topo + 16, 160, 22);
    lblNota = new ui::Label(this, QStringLiteral("lblNota"), QString::fromUtf8(textos.chave));
    lblNota->SetBounds(190, topo, 180, 16);
    // The key field bound here is also what EscolheNota reads back from the edit to know where a
    // chosen key goes, so the base needs no separate record of it.
    DBEditnota = new ui::DBEdit(this, QStringLiteral("DBEditnota"), DS_Vinculo, QString::fromLatin1(textos.campoChave));
    DBEditnota->SetBounds(190, topo + 16, 110, 22);
    btnNE = new ui::SpeedButton(this, QStringLiteral("btnNE"), QStringLiteral("..."), QStringLiteral("Pesquisa (F3)"));
    btnNE->SetBounds(302, topo + 16, 24, 22);
    lblQuantidade = new ui::Label(this, QStringLiteral("lblQuantidade"), QStringLiteral("Quantidade Exportada"));
    lblQuantidade->SetBounds(350, topo, 150, 16);
    DBEditqtd = new ui::DBEdit(this, QStringLiteral("DBEditqtd"), DS_Vinculo, QStringLiteral("QUANTIDADE_EXPORTADA"));
    DBEditqtd->SetBounds(350, topo + 16, 130, 22);
    DBEditqtd->setAlignment(Qt::AlignRight);

    // Second row, at 52 + 52 = 104: the descriptions of the linked note, which DBEditnotaExit
    // copies into the record.
    const int linha = topo + 52;
    txtNumero = Texto(this, "txtNumero", "Nota", DS_Vinculo, textos.campoNumero, QRect(12, linha, 90, 0));
    txtSerie = Texto(this, "txtSerie", "Série", DS_Vinculo, "SERIE", QRect(110, linha, 60, 0));
    txtData = Texto(this, "txtData", textos.rotuloData, DS_Vinculo, textos.campoData, QRect(180, linha, 110, 0));
    txtParte = Texto(this, "txtParte", textos.rotuloParte, DS_Vinculo, textos.campoParte, QRect(300, linha, 280, 0));

    // The handlers run when the event fires, not during construction, so the specific window with
    // its own search and check is complete by then.
    btnNE->OnClick = [this] { btnNEClick(); };
    DBEditnota->OnExit = [this] { DBEditnotaExit(); };
    TeclaPesquisa(DBEditnota, btnNE, false);
    FirstTabField = DBEditRE;
}

// Connects the controls to the table the window was given. This happens before the inherited
// FormShow, so that one already finds them bound; the comparison avoids setting the same dataset
// again when the window is shown a second time.
void TF_ItemExportacaoVinculo::FormShow()
{
    if (MainTable && DS_Vinculo->DataSet() != MainTable)
        DS_Vinculo->SetDataSet(MainTable);
    TF_DetailGrid5::FormShow();
}

// Dereferences MainTable without a test: callers make sure first that there is a table.
db::Field* TF_ItemExportacaoVinculo::Campo(const char* nome) const
{
    return MainTable->FieldByName(QString::fromLatin1(nome));
}

// Takes the key returned by the search. A null key means that nothing was chosen, and the link
// stays as it was.
void TF_ItemExportacaoVinculo::EscolheNota(const QVariant& chave)
{
    if (chave.isNull())
        return;
    // A row merely being viewed is put into edit first, since the key is about to be written to
    // it.
    if (MainTable->State() == db::DataSetState::Browse)
        MainTable->Edit();
    Campo(DBEditnota->DataLink.FieldName().toLatin1().constData())->Value = chave;
    // Assigning the field does not make the edit lose focus, so the exit check is called directly.
    // A key picked from the list thus passes the same test as a typed one and fills the same
    // descriptions.
    DBEditnotaExit();
}

// Never returns: after the warning it throws, and the callers rely on this, as the code after
// their IsEmpty test reads the row that was found. The key itself is not cleared here.
void TF_ItemExportacaoVinculo::NotaNaoEncontrada()
{
    ui::MessageDlg(QStringLiteral("Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! "
                                  "Por favor verifique!"),
                   ui::mtWarning, {ui::mbOK});
    throw platform::Abort();
}

// --- entry invoice of an indirect export --------------------------------------------------------

TF_Nota_Avulsa_Detalhe_item_exportacao::TF_Nota_Avulsa_Detalhe_item_exportacao(QWidget* owner)
    : TF_ItemExportacaoVinculo(owner, {"F_Nota_Avulsa_Detalhe_item_exportacao", "Chave Nota de Entrada",
                                       "SEQUENCIAL_NOTA_ENTRADA", "NOTA_ENTRADA", "Data de Entrada", "DATA_ENTRADA",
                                       "Fornecedor", "FORNECEDOR"})
{
}

// Lists the entry items of the link's material that still have a balance. The inner select
// computes "Saldo" and the outer one filters on it, because Oracle does not accept a column alias
// in the WHERE of the same select. An entry of 100 with 50 already exported shows 50; with 100
// exported it is left out. An invoice this item is already linked to is not offered again.
void TF_Nota_Avulsa_Detalhe_item_exportacao::btnNEClick()
{
    if (!MainTable)
        return;
    FocaSePuder(DBEditnota);
    // Each entry item of the material bought for export (CFOP 1501/2501) with what is left of it.
    const QString sql = QStringLiteral(R"(SELECT * FROM (
SELECT NE.SEQUENCIAL_NOTA_ENTRADA "Código", NE.DATA_ENTRADA "Data Entrada", NE.ESPECIE "Espécie", NE.SERIE "Série",
       NE.NOTA_ENTRADA "Documento", NE.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL "Fornecedor",
       IE.QUANTIDADE "Quantidade Compra", M.CODIGO_UNIDADE_MEDIDA "Unidade Medida",
       IE.QUANTIDADE - %1 "Saldo"
  FROM TARVO_MAT.NOTA_ENTRADA NE
  JOIN TARVO_MAT.ITEM_ENTRADA IE ON IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = IE.CODIGO_MATERIAL
 WHERE IE.CODIGO_MATERIAL = :CODIGO_MATERIAL
   AND TRUNC(IE.CODIGO_NATUREZA_OPERACAO) IN (1501, 2501)
   AND NOT EXISTS (SELECT 1 FROM TARVO_MAT.ITEM_NOTA_EXPORTACAO L
                    WHERE L.SEQUENCIAL_ITEM_NOTA_SERVICO = :SEQUENCIAL_ITEM_NOTA_SERVICO
                      AND L.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA)) E
 WHERE E."Saldo" > 0
 ORDER BY E."Data Entrada" DESC)")
                            .arg(Exportado("NE.SEQUENCIAL_NOTA_ENTRADA", "IE.CODIGO_MATERIAL"));
    // Material and item key come from the current link row. With an empty material the comparison
    // in the statement matches nothing and the list is empty.
    ui::CreateForm(F_PesquisaGlobal5);
    EscolheNota(F_PesquisaGlobal5->Open(
        sql, 1, 5, 1, pgSingle, QString(),
        {{QStringLiteral("CODIGO_MATERIAL"), Campo("CODIGO_MATERIAL")->Value()},
         {QStringLiteral("SEQUENCIAL_ITEM_NOTA_SERVICO"), Campo("SEQUENCIAL_ITEM_NOTA_SERVICO")->Value()}}));
}

// Checks the entry invoice key and fills the descriptions, both on leaving the edit and after a
// search. Without a table or a key there is nothing to look up.
void TF_Nota_Avulsa_Detalhe_item_exportacao::DBEditnotaExit()
{
    if (!MainTable || Campo("SEQUENCIAL_NOTA_ENTRADA")->IsNull())
        return;
    // Offered only while one of its items still has more than has left it, all materials counted.
    auto nota = ConsultaComParametros(QStringLiteral(R"(SELECT NE.NOTA_ENTRADA, NE.DATA_ENTRADA, NE.SERIE,
       NE.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL FORNECEDOR
  FROM TARVO_MAT.NOTA_ENTRADA NE
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
 WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :NOTA
   AND EXISTS (SELECT 1 FROM TARVO_MAT.ITEM_ENTRADA IE
                WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA AND IE.QUANTIDADE > %1))")
                                          .arg(Exportado("NE.SEQUENCIAL_NOTA_ENTRADA", nullptr)),
                                      {{QStringLiteral("NOTA"), Campo("SEQUENCIAL_NOTA_ENTRADA")->Value()}});
    // No row means either an unknown key or an invoice with nothing left, which is why the message
    // names both.
    if (nota->IsEmpty())
        NotaNaoEncontrada();
    // The check applies in every state, but the descriptions are copied only while the row is in
    // edit or insert.
    if (!Editando(MainTable))
        return;
    // The select gives its columns the names of the link's own fields, so one name serves for both
    // reading and writing.
    for (const char* c : {"NOTA_ENTRADA", "DATA_ENTRADA", "SERIE", "FORNECEDOR"})
        Campo(c)->Value = nota->FieldByName(QString::fromLatin1(c))->Value();
}

// --- remittance note of a batch formation -------------------------------------------------------

TF_NotaAvulsaDetalheItemExportacaoRemessa::TF_NotaAvulsaDetalheItemExportacaoRemessa(QWidget* owner)
    : TF_ItemExportacaoVinculo(owner, {"F_NotaAvulsaDetalheItemExportacaoRemessa", "Chave Nota de Saída",
                                       "SEQUENCIAL_NOTA_SAIDA", "NOTA_SAIDA", "Data Emissão", "DATA_EMISSAO",
                                       "Cliente", "CLIENTE"})
{
    // Placed beside the shared first row: the quantity edit ends at 350 + 130 = 480, and this
    // column runs from 500 to 600 within the window's 620. The 52 and 68 repeat the base's topo
    // and topo + 16, so moving that row means changing them too.
    lblLote = new ui::Label(this, QStringLiteral("lblLote"), QStringLiteral("Qtde Lote"));
    lblLote->SetBounds(500, 52, 100, 16);
    txtLote = new ui::DBText(this, QStringLiteral("txtLote"), DS_Vinculo, QStringLiteral("QUANTIDADE_LOTE"));
    txtLote->SetBounds(500, 68, 100, 22);
    txtLote->setFrameShape(QFrame::StyledPanel);
    txtLote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Loads the codes of the batch-formation natures into the IN-list table under ChaveCfopRemessa and
// returns how many there are. It has to run before each use of NotasRemessa; clearing the key
// first keeps a repeated call from piling up the same codes and drops natures no longer flagged.
int TF_NotaAvulsaDetalheItemExportacaoRemessa::ListaCfopRemessaFormacaoLote()
{
    // Handed over as rows of the IN-list table: the statement's text never carries the codes.
    LimpaClausulaIn(ChaveCfopRemessa);
    auto naturezas = ConsultaComParametros(QStringLiteral(
        "SELECT CODIGO_NATUREZA_OPERACAO FROM TARVO_MAT.NATUREZA_OPERACAO WHERE REMESSA_FORMACAO_LOTE = 1 "
        "ORDER BY CODIGO_NATUREZA_OPERACAO"));
    int n = 0;
    for (naturezas->First(); !naturezas->Eof(); naturezas->Next(), ++n)
        InsereClausulaIn(ChaveCfopRemessa, naturezas->Fields(0)->AsFloat());
    // With no nature flagged, a single 0 is stored so that the list is not left empty. The return
    // value is still 0, since it counts natures and not stored rows.
    if (n == 0)
        InsereClausulaIn(ChaveCfopRemessa, 0.0);
    return n;
}

// Also remembers which remittance the link had when the window was shown, for DBEditnotaExit to
// compare with.
void TF_NotaAvulsaDetalheItemExportacaoRemessa::FormShow()
{
    TF_ItemExportacaoVinculo::FormShow();
    // NotasRemessa leaves out notes that an export link already uses, so a saved link would have
    // its own note refused without this value. The later comparison is made on numbers, so the
    // type in which the key arrives does not matter. Without a table the value stays null and
    // exempts nothing.
    vOldSequencialNotaSaida = MainTable ? Campo("SEQUENCIAL_NOTA_SAIDA")->Value() : QVariant();
}

void TF_NotaAvulsaDetalheItemExportacaoRemessa::btnNEClick()
{
    if (!MainTable)
        return;
    FocaSePuder(DBEditnota);
    // Filled before the search opens, because its statement reads these rows.
    ListaCfopRemessaFormacaoLote();
    const QString sql = QStringLiteral(R"(SELECT R.SEQUENCIAL_NOTA_SAIDA "Chave", R.DATA_EMISSAO "Data Emissão",
       R.ESPECIE "Espécie", R.SERIE "Série", R.NUMERO_DOCUMENTO "Documento", R.NOME_DEST "Cliente",
       R.QUANTIDADE_LOTE "Qtde Lote", R.UNIDADE_MEDIDA "Unidade Medida"
  FROM (%1) R
 ORDER BY R.DATA_EMISSAO DESC)")
                            .arg(NotasRemessa());
    // The null NOTA switches off the single-note condition, so every remittance that qualifies is
    // listed, newest first.
    ui::CreateForm(F_PesquisaGlobal5);
    EscolheNota(F_PesquisaGlobal5->Open(sql, 1, 5, 1, pgSingle, QString(),
                                        {{QStringLiteral("CHAVE"), ChaveCfopRemessa},
                                         {QStringLiteral("NOTA"), QVariant()}}));
}

// Checks a remittance key and fills the link's descriptions. An emptied key clears them, the key
// the link came with passes unchecked, and any other has to be found by NotasRemessa.
void TF_NotaAvulsaDetalheItemExportacaoRemessa::DBEditnotaExit()
{
    if (!MainTable)
        return;
    const QVariant chave = Campo("SEQUENCIAL_NOTA_SAIDA")->Value();
    if (chave.isNull()) {
        // Descriptions of the previous note must not remain beside an empty key; they are cleared
        // only if the row is being edited.
        if (Editando(MainTable))
            for (const char* c : {"NOTA_SAIDA", "DATA_EMISSAO", "SERIE", "CLIENTE"})
                Campo(c)->Clear();
        return;
    }
    // The remittance the link already had was checked when it was linked.
    if (!vOldSequencialNotaSaida.isNull() && vOldSequencialNotaSaida.toDouble() == chave.toDouble())
        return;
    // Refilled for each check, so a typed key is judged by the natures flagged at this moment and
    // not by those of an earlier search.
    ListaCfopRemessaFormacaoLote();
    // The same statement as the search, narrowed to one note by NOTA, so a typed key has to meet
    // exactly the conditions of the listed ones.
    auto nota = ConsultaComParametros(NotasRemessa(), {{QStringLiteral("CHAVE"), ChaveCfopRemessa},
                                                       {QStringLiteral("NOTA"), chave}});
    if (nota->IsEmpty())
        NotaNaoEncontrada();
    // From here on the fields are written, which needs a row in edit or insert.
    if (!Editando(MainTable))
        return;
    const auto valor = [&](const char* c) { return nota->FieldByName(QString::fromLatin1(c))->Value(); };
    // Unlike in the entry window, some names differ between the select and the link:
    // NUMERO_DOCUMENTO goes to NOTA_SAIDA and NOME_DEST to CLIENTE, so each field is assigned by
    // itself.
    Campo("NOTA_SAIDA")->Value = valor("NUMERO_DOCUMENTO");
    Campo("DATA_EMISSAO")->Value = valor("DATA_EMISSAO");
    Campo("SERIE")->Value = valor("SERIE");
    Campo("CLIENTE")->Value = valor("NOME_DEST");
    // The open batch balance summed over the note's items, shown in txtLote beside the quantity
    // the user enters.
    Campo("QUANTIDADE_LOTE")->Value = valor("QUANTIDADE_LOTE");
}
