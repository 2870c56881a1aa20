// "Devoluções": cattle the plant gives back to the producer, by head or as a value. Posting or
// deleting a return rewrites the settlement, its return notes and its state funds at once, in one
// unit of work; the legal-entity rule that the invoices be covered by the gross value and the
// returns is checked when the window closes.
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/DevolucoesAcerto.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include <QComboBox>
#include <QStyledItemDelegate>

using namespace ordem_compra_detalhe;

namespace {

// These two words are the text of DESCRICAO_TIPO itself: the list offers them, the row stores
// them, and DBGrid5ColExit and Q_DevolucaoBeforePost compare against them exactly.
const QString kUnidade = QStringLiteral("Unidade");
const QString kValor = QStringLiteral("Valor");
// Used twice, when the type column is left and again before the post, because a row can be posted
// without that column having been left.
const QString kTipoValorPessoaFisica =
    QStringLiteral("Atenção! Devolução do Tipo \"Valor\" só é permitida para Acerto de Pessoa Jurídica!");
const QString kSemValorADevolver = QStringLiteral("Atenção! Não existe valor para ser devolvido!");

// Gives the settlement's Funrural only when DESTACA_FUNRURAL_NOTA is 2, otherwise 0. The NVL on
// SITUACAO matters: a null compared with NOT IN is unknown and would drop the invoice. A
// settlement with several invoices joins to several rows, and the value belongs to the settlement,
// so one row is enough and summing them would multiply it.
const char* const kSqlFunruralDestacado =
    R"(SELECT /*PRG# 3321*/ CASE WHEN P.DESTACA_FUNRURAL_NOTA = 2 THEN NVL(A.VALOR_FUNRURAL, 0) ELSE 0 END AS VALOR
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = A.ID_ACERTO
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
  JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = NE.CODIGO_EMPRESA
 WHERE A.ID_ACERTO = :ID_ACERTO
   AND NVL(NF.SITUACAO, ' ') NOT IN ('C', 'G')
 FETCH FIRST 1 ROWS ONLY)";

// The column names have to match the list in Q_DevolucaoBeforeInsert, which looks them up by name.
const char* const kSqlParametrosDevolucao = R"(SELECT /*PRG# 3331*/ CATEGORIA_DEVOLUCAO_ENTRADA,
       CATEGORIA_DEVOLUCAO_SAIDA, NATUREZA_DEV_DENTRO_ESTADO, NATUREZA_DEV_FORA_ESTADO
  FROM TARVO_PEC.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)";

// The species the producer invoiced for the order.
const char* const kSqlEspecieNotaProdutor = R"(SELECT /*PRG# 3331*/ COUNT(*)
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
  JOIN TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR I ON I.ID_NOTA_FISCAL_PRODUTOR = N.ID_NOTA_FISCAL_PRODUTOR
 WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND I.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)";

// Replication mode is switched off on both paths, so a failed update does not leave the session in
// it. RAISE then passes the error on, which lets GravaDevolucao roll back.
const char* const kSqlLimpaAbatimentoDevolucao = R"(BEGIN
  TARVO.PKG_RPL.ENABLE_REPLICATION_MODE;
  UPDATE tarvo_pec.acerto_forma_pagamento
     SET valor_abatimento_dev = null
   WHERE id_acerto = :id_acerto;
  TARVO.PKG_RPL.DISABLE_REPLICATION_MODE;
EXCEPTION
  WHEN OTHERS THEN
    TARVO.PKG_RPL.DISABLE_REPLICATION_MODE;
    RAISE;
END;)";

// The "Tipo" column chooses from its two words.
class ListaTipoDevolucao : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The combo box belongs to the parent widget it is given, so nothing here has to delete it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* lista = new QComboBox(parent);
        lista->addItems({kUnidade, kValor});
        return lista;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* lista = static_cast<QComboBox*>(editor);
        // findText gives -1 for a text outside the list, such as an empty cell; max turns that
        // into 0, which selects "Unidade".
        lista->setCurrentIndex(std::max(0, int(lista->findText(index.data(Qt::EditRole).toString()))));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Writes the word and not its position, since the rest of the page compares words.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }
};

db::Field* campo(db::Query* q, const char* nome)
{
    return q->FieldByName(QLatin1String(nome));
}

// Counts in the table and not in the grid. GravaDevolucao asks after applying the deletion in the
// same transaction, so the deleted return is no longer counted.
bool RestamDevolucoes(double idAcerto)
{
    return primeiroValor(QStringLiteral("SELECT /*PRG# 3331*/ COUNT(*) FROM TARVO_PEC.ACERTO_DEVOLUCAO "
                                        "WHERE ID_ACERTO = :ID_ACERTO"),
                         {{QStringLiteral("ID_ACERTO"), idAcerto}})
               .toInt() > 0;
}

} // namespace

// Joins the return list, its SQL and its grid. From here on the row events do the work: an insert
// is checked and then filled with defaults, a post is checked and then saved by GravaDevolucao,
// and a deletion is checked, remembered and then saved the same way.
void TF_ItemFaturamentoDetalhe::MontaDevolucoes()
{
    Upd_Devolucao = new db::UpdateSql(this);
    Upd_Devolucao->setObjectName(QStringLiteral("Upd_Devolucao"));
    Upd_Devolucao->InsertSQL = QStringLiteral(R"(INSERT /*PRG# 3331*/ INTO TARVO_PEC.ACERTO_DEVOLUCAO
  (ID_ACERTO_DEVOLUCAO, ID_ACERTO, ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNITARIO, TIPO, VALOR_TOTAL)
VALUES (:ID_ACERTO_DEVOLUCAO, :ID_ACERTO, :ID_ESPECIE_GADO, :QUANTIDADE, :VALOR_UNITARIO, :TIPO, :VALOR_TOTAL))");
    // The OLD_ parameter carries the key as it was read, so the statement finds its row even if
    // the key field was assigned.
    Upd_Devolucao->ModifySQL = QStringLiteral(R"(UPDATE /*PRG# 3331*/ TARVO_PEC.ACERTO_DEVOLUCAO
   SET ID_ACERTO_DEVOLUCAO = :ID_ACERTO_DEVOLUCAO, ID_ACERTO = :ID_ACERTO, ID_ESPECIE_GADO = :ID_ESPECIE_GADO,
       QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO, TIPO = :TIPO, VALOR_TOTAL = :VALOR_TOTAL
 WHERE ID_ACERTO_DEVOLUCAO = :OLD_ID_ACERTO_DEVOLUCAO)");
    Upd_Devolucao->DeleteSQL = QStringLiteral(
        "DELETE /*PRG# 3331*/ FROM TARVO_PEC.ACERTO_DEVOLUCAO WHERE ID_ACERTO_DEVOLUCAO = :OLD_ID_ACERTO_DEVOLUCAO");
    Q_Devolucao->UpdateObject = Upd_Devolucao;

    // The handler already installed is kept and called first, since the assignment below would
    // otherwise replace it. It is captured by value because this local is gone by the time the
    // query opens.
    auto formata = Q_Devolucao->AfterOpen;
    Q_Devolucao->AfterOpen = [this, formata](db::Query& q) {
        if (formata)
            formata(q);
        HabilitaDevolucaoFinanceira();
    };
    Q_Devolucao->AfterScroll = [this](db::Query&) { HabilitaDevolucaoFinanceira(); };
    // Rows are typed in the grid; a settlement the window may not change keeps them as they are.
    DBGrid5->SetReadOnly(false);
    Q_Devolucao->BeforeEdit = [this](db::Query&) {
        // The state of the delete button doubles as the permission to edit: whatever disables the
        // one also stops typing in the rows.
        if (!SpeedButton14->Enabled())
            throw platform::Abort();
    };
    Q_Devolucao->BeforeInsert = [this](db::Query&) { Q_DevolucaoBeforeInsert(); };
    Q_Devolucao->AfterInsert = [this](db::Query&) { Q_DevolucaoAfterInsert(); };
    Q_Devolucao->BeforePost = [this](db::Query&) { Q_DevolucaoBeforePost(); };
    Q_Devolucao->AfterPost = [this](db::Query&) { Q_DevolucaoAfterPost(); };
    Q_Devolucao->BeforeDelete = [this](db::Query&) { Q_DevolucaoBeforeDelete(); };
    Q_Devolucao->AfterDelete = [this](db::Query&) { Q_DevolucaoAfterDelete(); };

    // Qt does not take ownership of a delegate set this way, so the grid is given as its parent to
    // delete it.
    DBGrid5->setItemDelegateForColumn(DBGrid5->ColumnByField(QStringLiteral("DESCRICAO_TIPO"))->Index(),
                                      new ListaTipoDevolucao(DBGrid5));
    DBGrid5->ColumnByField(QStringLiteral("ID_ESPECIE_GADO"))->Button = true;
    // This is the starting state, fit for a return by head. DBGrid5ColExit opens DESCRICAO_ESPECIE
    // and VALOR_TOTAL when the type becomes "Valor" and closes them again for "Unidade".
    for (const char* somenteLeitura : {"DESCRICAO_ESPECIE", "DESCRICAO_UNIDADE_MEDIDA", "VALOR_TOTAL"})
        DBGrid5->ColumnByField(QLatin1String(somenteLeitura))->ReadOnly = true;
    for (const char* valor : {"VALOR_UNITARIO", "VALOR_TOTAL"})
        DBGrid5->ColumnByField(QLatin1String(valor))->DisplayFormat = QStringLiteral("##,###,##0.00");
    DBGrid5->OnButtonClick = [this](ui::Column&) { PesquisaEspecieDevolucao(); };
    DBGrid5->OnFocusedColumnChanged = [this](ui::Column* left) { DBGrid5ColExit(left); };
    DBGrid5->OnExit = [this] { DBGrid5Exit(); };
    SpeedButton13->OnClick = [this] { SpeedButton13Click(); };
    SpeedButton14->OnClick = [this] { SpeedButton14Click(); };
}

// --- operations the other pages share ----------------------------------------------------------

double TF_ItemFaturamentoDetalhe::ValorFunruralDestacado(double ID_ACERTO)
{
    return primeiroValor(QString::fromUtf8(kSqlFunruralDestacado), {{QStringLiteral("ID_ACERTO"), ID_ACERTO}})
        .toDouble();
}

// The financial choice is stored on the settlement and not on each return, so it can be changed
// only while the list is closed or has no rows. It runs again whenever the list opens or its
// current row changes.
void TF_ItemFaturamentoDetalhe::HabilitaDevolucaoFinanceira()
{
    const bool temDevolucao = Q_Devolucao->Active() && !Q_Devolucao->IsEmpty();
    cbDevolucaoFinanceira->SetReadOnly(temDevolucao);
    corEdicao(cbDevolucaoFinanceira, !temDevolucao);
}

// Tells whether the legal-entity rule is broken, and warns the user if so; a natural person's
// settlement gives false. MensagemDevolucaoDivergente does the comparison, and its empty text
// means that the values agree.
bool TF_ItemFaturamentoDetalhe::ValorDevolucaoDivergente()
{
    if (!PessoaJuridica())
        return false;
    const double acerto = Campo(QStringLiteral("ID_ACERTO")).toDouble();
    const QString mensagem =
        MensagemDevolucaoDivergente(TotalNotasPessoaJuridica(acerto), ValorDevolucaoAcerto(acerto),
                                    Campo(QStringLiteral("VALOR_BRUTO")).toDouble(), ValorFunruralDestacado(acerto));
    if (mensagem.isEmpty())
        return false;
    atencao(mensagem);
    // The row is left in edit so that the user can correct it.
    if (!editandoOuInserindo(&Acerto()))
        Acerto().Edit();
    return true;
}

// --- buttons -------------------------------------------------------------------------------------

void TF_ItemFaturamentoDetalhe::SpeedButton13Click()
{
    if (!SpeedButton13->Enabled())
        return;
    // A closed settlement or a paid title stops the insert before the grid gets a new row.
    if (VerificaAcertoEncerrado() ||
        Faturamento().TituloBaixadoAcerto(Campo(QStringLiteral("ID_ACERTO")).toDouble(), true))
        return;
    if (!Q_AcertoNotaFiscal->Active() || Q_AcertoNotaFiscal->IsEmpty()) {
        erro(QStringLiteral("Necessário informar a nota fiscal do produtor antes de informar a devolução !"));
        return;
    }
    // Append runs Q_DevolucaoBeforeInsert and then Q_DevolucaoAfterInsert. A refusal there throws
    // Abort, and the focus below is never moved.
    Q_Devolucao->Append();
    if (DBGrid5->CanFocus())
        DBGrid5->SetFocus();
    DBGrid5->SetSelectedIndex(0);
}

void TF_ItemFaturamentoDetalhe::SpeedButton14Click()
{
    if (!SpeedButton14->Enabled())
        return;
    if (VerificaAcertoEncerrado() ||
        Faturamento().TituloBaixadoAcerto(Campo(QStringLiteral("ID_ACERTO")).toDouble(), true))
        return;
    if (Q_Devolucao->Active() && !Q_Devolucao->IsEmpty()) {
        // Delete does more than drop the row: Q_DevolucaoBeforeDelete can still refuse it, and
        // Q_DevolucaoAfterDelete rewrites the settlement and its notes.
        Q_Devolucao->Delete();
        AtivaFormaPagamento();
    }
}

// --- the return row ------------------------------------------------------------------------------

void TF_ItemFaturamentoDetalhe::Q_DevolucaoBeforeInsert()
{
    // Each refusal below throws Abort after its message, so the insert stops before a row exists
    // and nothing has to be undone.
    TF_FaturamentoDetalhe& fat = Faturamento();
    auto parametros = abre(QString::fromUtf8(kSqlParametrosDevolucao), {{QStringLiteral("CODIGO_EMPRESA"), fat.Empresa()}});
    // Pairs each required column with its own message. They are tested in this order and the first
    // one missing ends the check, so the user hears of one at a time.
    const struct
    {
        const char* coluna;
        const char* mensagem;
    } exigidos[] = {
        {"CATEGORIA_DEVOLUCAO_ENTRADA", "Categoria Devolução NF Entrada não parametrizada! Verifique em parâmetros Compra "
                                        "Gado Aba Faturamento - Categoria."},
        {"CATEGORIA_DEVOLUCAO_SAIDA", "Categoria Devolução NF Saída não parametrizada! Verifique em parâmetros Compra "
                                      "Gado Aba Faturamento - Categoria."},
        {"NATUREZA_DEV_DENTRO_ESTADO", "Natureza Operação Devolução Dentro Estado não parametrizada! Verifique em "
                                       "parâmetros Compra Gado Aba Faturamento - Natureza Operação."},
        {"NATUREZA_DEV_FORA_ESTADO", "Natureza Operação Devolução Fora Estado não parametrizada! Verifique em "
                                     "parâmetros Compra Gado Aba Faturamento - Natureza Operação."},
    };
    for (const auto& p : exigidos) {
        // A company without a parameter row is treated like one with an empty first column and
        // gets the first message.
        if (parametros->IsEmpty() || parametros->FieldByName(QLatin1String(p.coluna))->IsNull()) {
            aviso(QString::fromUtf8(p.mensagem));
            throw platform::Abort();
        }
    }
    // The owner named on the order has to be registered as a client too; one matching row is
    // enough.
    const QVariant cliente = primeiroValor(
        QStringLiteral("SELECT /*PRG# 3331*/ COUNT(*) FROM TARVO_FIN.CLIENTE WHERE ID_ENTIDADE = :ID_ENTIDADE"),
        {{QStringLiteral("ID_ENTIDADE"), fat.Ordem(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))}});
    if (cliente.toInt() == 0) {
        aviso(QStringLiteral("O Pecuarista precisa ser configurado como Cliente, Verifique o Cadastro de Entidades!"));
        throw platform::Abort();
    }
    AtivaQuery();
    if (Q_LotesAbatidos->IsEmpty()) {
        aviso(QStringLiteral("Operação não Permitida!\rPara Prosseguir Inclua os Lotes neste Acerto."));
        throw platform::Abort();
    }
}

void TF_ItemFaturamentoDetalhe::Q_DevolucaoAfterInsert()
{
    // The key is drawn at insert, not at save, so GravaDevolucao can find this same row again
    // after the list is reopened.
    campo(Q_Devolucao, "ID_ACERTO_DEVOLUCAO")->AsFloat = ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO_DEVOLUCAO"));
    campo(Q_Devolucao, "ID_ACERTO")->Value = Campo(QStringLiteral("ID_ACERTO"));
    // A new return counts heads: the only kind a natural person may give back.
    campo(Q_Devolucao, "DESCRICAO_TIPO")->AsString = kUnidade;
    const QVariant unidade = primeiroValor(
        QStringLiteral("SELECT /*PRG# 3331*/ DESCRICAO FROM TARVO_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA = :U"),
        {{QStringLiteral("U"), valorDe(Faturamento().Q_Parametros, QStringLiteral("UNIDADE_MEDIDA_NOTA_ENTRADA"))}});
    // Without a configured unit the column just stays empty; the insert goes on.
    if (!unidade.isNull())
        campo(Q_Devolucao, "DESCRICAO_UNIDADE_MEDIDA")->Value = unidade;
}

// Opens the species search from the cell button. It acts only while a row is being typed and the
// species column is the selected one.
void TF_ItemFaturamentoDetalhe::PesquisaEspecieDevolucao()
{
    if (!editandoOuInserindo(Q_Devolucao))
        return;
    ui::Column* coluna = DBGrid5->Columns(DBGrid5->SelectedIndex());
    if (!coluna || coluna->FieldName != QLatin1String("ID_ESPECIE_GADO"))
        return;
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant especie = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG #3331*/ ID_ESPECIE_GADO \"Código\", DESCRICAO \"Espécie\" "
                       "FROM TARVO_PEC.ESPECIE_GADO WHERE ATIVO = 1"),
        1, 2, 1, pgWordSearch, QString());
    // No choice was made, so the row keeps the species it had.
    if (especie.isNull())
        return;
    campo(Q_Devolucao, "ID_ESPECIE_GADO")->Value = especie;
    // An active species from the list: its description now, and no exit of the column on the way
    // to the quantity.
    campo(Q_Devolucao, "DESCRICAO_ESPECIE")->Value = primeiroValor(
        QStringLiteral("SELECT /*PRG# 3331*/ DESCRICAO FROM TARVO_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :ID"),
        {{QStringLiteral("ID"), especie}});
    m_saindoColunaDevolucao = true;
    DBGrid5->SetSelectedIndex(DBGrid5->ColumnByField(QStringLiteral("QUANTIDADE"))->Index());
    m_saindoColunaDevolucao = false;
}

// Leaving the grid posts the row being typed, and with it saves the whole settlement through
// Q_DevolucaoAfterPost. A row left blank is dropped by Q_DevolucaoBeforePost.
void TF_ItemFaturamentoDetalhe::DBGrid5Exit()
{
    if (editandoOuInserindo(Q_Devolucao))
        Q_Devolucao->Post();
}

// Reacts to the column just left: the type decides which cells can be typed in, quantity and unit
// value produce the total, and the species code brings its description. Nothing happens when no
// row is being edited.
void TF_ItemFaturamentoDetalhe::DBGrid5ColExit(ui::Column* left)
{
    // Selecting another column from here would leave that one too.
    if (!left || m_saindoColunaDevolucao || !editandoOuInserindo(Q_Devolucao))
        return;
    m_saindoColunaDevolucao = true;
    // The destructor lowers the flag on every way out, including the Abort exceptions below. A
    // flag left raised would make later column exits return at once.
    struct Reinicia
    {
        bool& flag;
        ~Reinicia() { flag = false; }
    } reinicia{m_saindoColunaDevolucao};

    const QString tipo = campo(Q_Devolucao, "DESCRICAO_TIPO")->AsString();
    auto coluna = [this](const char* nome) { return DBGrid5->ColumnByField(QLatin1String(nome)); };
    if (left->FieldName == QLatin1String("DESCRICAO_TIPO")) {
        // 1a.
        if (Campo(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() == 0 && tipo == kValor) {
            aviso(kTipoValorPessoaFisica);
            // The user is taken back to the first column to choose again; the flag keeps this move
            // from running the handler a second time.
            DBGrid5->SetSelectedIndex(0);
            throw platform::Abort();
        }
        const bool porValor = tipo == kValor;
        // 1b, 1c.
        coluna("ID_ESPECIE_GADO")->ReadOnly = porValor;
        // By value, only the description and the total can be typed; by head it is the reverse,
        // with species, quantity and unit value open and the total calculated.
        coluna("QUANTIDADE")->ReadOnly = porValor;
        coluna("VALOR_UNITARIO")->ReadOnly = porValor;
        coluna("DESCRICAO_ESPECIE")->ReadOnly = !porValor;
        coluna("DESCRICAO_UNIDADE_MEDIDA")->SetVisible(true);
        coluna("DESCRICAO_UNIDADE_MEDIDA")->ReadOnly = true;
        coluna("VALOR_TOTAL")->ReadOnly = !porValor;
        DBGrid5->Reload();
        if (!porValor)
            return;
        const double acerto = Campo(QStringLiteral("ID_ACERTO")).toDouble();
        const double notasPJ = TotalNotasPessoaJuridica(acerto);
        const double bruto = Campo(QStringLiteral("VALOR_BRUTO")).toDouble();
        const double funrural = ValorFunruralDestacado(acerto);
        // Proposes what is still open. With legal-entity invoices of 10000, a gross value of 8000,
        // Funrural of 100 and 500 already returned, the total becomes 1400.
        campo(Q_Devolucao, "VALOR_TOTAL")->AsFloat = notasPJ - bruto - funrural - ValorDevolucaoAcerto(acerto);
        // When gross value and Funrural already reach the invoices, as 9900 + 100 against 10000,
        // there is nothing to return and the row is dropped.
        if (PessoaJuridica() && bruto + funrural >= notasPJ) {
            aviso(kSemValorADevolver);
            Q_Devolucao->Cancel();
        }
        return;
    }
    if (tipo != kValor &&
        (left->FieldName == QLatin1String("QUANTIDADE") || left->FieldName == QLatin1String("VALOR_UNITARIO"))) {
        // 2.
        const double quantidade = campo(Q_Devolucao, "QUANTIDADE")->AsFloat();
        const double unitario = campo(Q_Devolucao, "VALOR_UNITARIO")->AsFloat();
        // Three heads at 1500 give 4500.
        campo(Q_Devolucao, "VALOR_TOTAL")->AsFloat = unitario * quantidade;
        // Leaving the unit value with species, quantity and price all filled in completes the row:
        // it is saved and a new one opened, so returns can be typed one after another. With one of
        // them still zero the row stays in edit.
        if (left->FieldName == QLatin1String("VALOR_UNITARIO") && quantidade != 0 && unitario != 0 &&
            campo(Q_Devolucao, "ID_ESPECIE_GADO")->AsFloat() != 0) {
            Q_Devolucao->Post();
            Q_Devolucao->Append();
            DBGrid5->SetSelectedIndex(0);
        }
        return;
    }
    if (left->FieldName == QLatin1String("ID_ESPECIE_GADO") && !vazioOuZero(campo(Q_Devolucao, "ID_ESPECIE_GADO")->Value())) {
        // 3.
        auto especie = abre(QStringLiteral("SELECT /*PRG# 3331*/ DESCRICAO, ATIVO /*PRG #3331*/ "
                                           "FROM TARVO_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :ID_ESPECIE_GADO"),
                            {{QStringLiteral("ID_ESPECIE_GADO"), campo(Q_Devolucao, "ID_ESPECIE_GADO")->Value()}});
        // A typed code may not exist, unlike one picked from the search, which lists active
        // species only.
        if (especie->IsEmpty()) {
            aviso(QStringLiteral("Espécie não Cadastrada!"));
            throw platform::Abort();
        }
        const QString descricao = especie->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
        if (especie->FieldByName(QStringLiteral("ATIVO"))->AsFloat() == 0) {
            informacao(QStringLiteral("Atenção! Esta espécie ") + descricao + QStringLiteral(" está inativado no sistema!"));
            // The description is cleared so that the row does not show the name of a species that
            // was refused.
            campo(Q_Devolucao, "DESCRICAO_ESPECIE")->Clear();
            throw platform::Abort();
        }
        campo(Q_Devolucao, "DESCRICAO_ESPECIE")->AsString = descricao;
        DBGrid5->SetSelectedIndex(coluna("DESCRICAO_ESPECIE")->Index());
    }
}

// A return note printed, authorised, cancelled or denied fixes the returns.
void TF_ItemFaturamentoDetalhe::RecusaNotaDevolucao(const QString& acao)
{
    // Runs before both a post and a deletion; acao is the Portuguese participle that ends the
    // message, "alterada" or "excluída".
    TF_FaturamentoDetalhe& fat = Faturamento();
    db::Query* notas = fat.Q_ExibeNF;
    // Read again so that the decision rests on the notes' present status and not on an earlier
    // listing.
    reabre(notas, QStringLiteral("id_acerto"), Campo(QStringLiteral("ID_ACERTO")));
    const int tipo = notas->FieldByName(QStringLiteral("TIPO_NOTA"))->Index();
    const int situacao = notas->FieldByName(QStringLiteral("SITUACAO"))->Index();
    const int numero = notas->FieldByName(QStringLiteral("NOTA"))->Index();
    for (int linha = 0; linha < notas->RecordCount(); ++linha) {
        // Only notes of type D count; the settlement's other notes do not hold the returns back.
        if (notas->ValueAt(linha, tipo).toString() != QLatin1String("D"))
            continue;
        const QChar letra = notas->ValueAt(linha, situacao).toString().left(1).at(0);
        QString estado;
        // A and P get the same answer, C and G have their own, and any other letter lets the loop
        // go on to the next note.
        if (letra == QLatin1Char('A') || letra == QLatin1Char('P'))
            estado = QStringLiteral(") já foi impressa, portanto não pode ser ");
        else if (letra == QLatin1Char('C'))
            estado = QStringLiteral(") está cancelada, portanto não pode ser ");
        else if (letra == QLatin1Char('G'))
            estado = QStringLiteral(") está denegada, portanto não pode ser ");
        else
            continue;
        // The pieces form one sentence: for note 1234 with status C and a deletion it ends "(1234)
        // está cancelada, portanto não pode ser excluída."
        aviso(QStringLiteral("A NF de Devolução (") + notas->ValueAt(linha, numero).toString() + estado + acao + QLatin1Char('.'));
        // On a post the typed changes are discarded; on a deletion no edit is open and there is
        // nothing to cancel.
        if (editandoOuInserindo(Q_Devolucao))
            Q_Devolucao->Cancel();
        throw platform::Abort();
    }
}

// The last gate before a return is saved; each refusal throws Abort and so prevents the post. Some
// refusals leave the row in edit to be corrected, others cancel it. The order matters: the type is
// settled first, because the later steps depend on it.
void TF_ItemFaturamentoDetalhe::Q_DevolucaoBeforePost()
{
    TF_FaturamentoDetalhe& fat = Faturamento();
    auto selecionaPrimeira = [this] { DBGrid5->SetSelectedIndex(0); };
    const double pj = Campo(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble();
    const bool somaDevolucao =
        valorDe(fat.Q_Parametros, QStringLiteral("SOMA_DEVOLUCAO_NOTA_ENTRADA")).toDouble() == 1;
    // 1.
    if ((pj == 1 || (pj == 0 && somaDevolucao)) &&
        Campo(QStringLiteral("DEVOLUCAO_FINANCEIRA")).toString().isEmpty()) {
        erro(QStringLiteral("Atenção! É obrigatório informar o campo Financeiro. Por favor verifique!"));
        selecionaPrimeira();
        throw platform::Abort();
    }
    // 2.
    const bool porValor = campo(Q_Devolucao, "DESCRICAO_TIPO")->AsString() != kUnidade;
    // The insert and update statements write TIPO and not DESCRICAO_TIPO, so the letter has to be
    // derived from the word on each post. Any word other than "Unidade" counts as a value.
    campo(Q_Devolucao, "TIPO")->AsString = porValor ? QStringLiteral("V") : QStringLiteral("C");
    // 3.
    if (pj == 0 && porValor) {
        aviso(kTipoValorPessoaFisica);
        selecionaPrimeira();
        throw platform::Abort();
    }
    // 4.
    if (porValor) {
        // A return by value has no heads or unit price; zeroing them removes what was typed before
        // the type was changed. VALOR_TOTAL is left alone.
        campo(Q_Devolucao, "QUANTIDADE")->AsFloat = 0;
        campo(Q_Devolucao, "VALOR_UNITARIO")->AsFloat = 0;
        const double acerto = Campo(QStringLiteral("ID_ACERTO")).toDouble();
        // Equality refuses too: invoices of 10000 against 9900 gross plus 100 Funrural leave
        // nothing to give back.
        if (TotalNotasPessoaJuridica(acerto) <=
            Campo(QStringLiteral("VALOR_BRUTO")).toDouble() + ValorFunruralDestacado(acerto)) {
            aviso(kSemValorADevolver);
            // The state has to be read before Cancel, which ends the insert. A new row is gone
            // after Cancel, while one saved earlier is still there and is deleted, which runs the
            // delete events and rewrites the settlement.
            const bool novo = Q_Devolucao->State() == db::DataSetState::Insert;
            Q_Devolucao->Cancel();
            if (!novo)
                Q_Devolucao->Delete();
            throw platform::Abort();
        }
    }
    // 5.
    auto zero = [this](const char* nome) { return campo(Q_Devolucao, nome)->AsFloat() == 0; };
    // A row with nothing filled in is dropped without a message, so a new line opened by mistake
    // does not trap the user in the grid.
    if (zero("ID_ESPECIE_GADO") && zero("QUANTIDADE") && zero("VALOR_UNITARIO") && zero("VALOR_TOTAL")) {
        Q_Devolucao->Cancel();
        throw platform::Abort();
    }
    // 6.
    if (zero("ID_ESPECIE_GADO")) {
        // The row stays in edit here, so the user can still supply the species.
        aviso(QStringLiteral("Espécie não informada!"));
        throw platform::Abort();
    }
    // 7.
    if (primeiroValor(QString::fromUtf8(kSqlEspecieNotaProdutor),
                      {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), fat.OrdemCompra()},
                       {QStringLiteral("ID_ESPECIE_GADO"), campo(Q_Devolucao, "ID_ESPECIE_GADO")->Value()}})
            .toInt() == 0) {
        aviso(QStringLiteral("Atenção!\rEspécie não lançada no Recebimento de Gado. Verifique!"));
        // Unlike a missing species, one that is not on the order's producer invoices cancels the
        // whole row.
        Q_Devolucao->Cancel();
        throw platform::Abort();
    }
    // 8.
    if (!porValor) {
        // Zero and negative quantities are both refused; the unit value is held to the same rule
        // below.
        if (campo(Q_Devolucao, "QUANTIDADE")->AsFloat() <= 0) {
            aviso(QStringLiteral("A Quantidade tem que ser maior que Zero"));
            throw platform::Abort();
        }
        if (campo(Q_Devolucao, "VALOR_UNITARIO")->AsFloat() <= 0) {
            aviso(QStringLiteral("O Valor Unitário tem que ser maior que Zero"));
            throw platform::Abort();
        }
        // Calculated again here because a row can be posted without its last column having been
        // left, and the total must agree with what is saved.
        campo(Q_Devolucao, "VALOR_TOTAL")->AsFloat =
            campo(Q_Devolucao, "VALOR_UNITARIO")->AsFloat() * campo(Q_Devolucao, "QUANTIDADE")->AsFloat();
    }
    // 9.
    RecusaNotaDevolucao(QStringLiteral("alterada"));
}

// Remembers the amount before GravaDevolucao, which adds it to a natural person's settlement and
// later reopens the list.
void TF_ItemFaturamentoDetalhe::Q_DevolucaoAfterPost()
{
    vValorDevolucao = campo(Q_Devolucao, "VALOR_TOTAL")->AsFloat();
    GravaDevolucao(false);
}

// The amount has to be read now: by the time Q_DevolucaoAfterDelete runs, the row is no longer the
// current one.
void TF_ItemFaturamentoDetalhe::Q_DevolucaoBeforeDelete()
{
    RecusaNotaDevolucao(QStringLiteral("excluída"));
    vValorDevolucao = campo(Q_Devolucao, "VALOR_TOTAL")->AsFloat();
}

void TF_ItemFaturamentoDetalhe::Q_DevolucaoAfterDelete()
{
    GravaDevolucao(true);
}

// The return's change, the settlement's values and save, its return notes, occurrences and funds
// in one unit of work: a failure leaves the return, the settlement and its notes as they were.
void TF_ItemFaturamentoDetalhe::GravaDevolucao(bool exclusao)
{
    // exclusao tells a deletion from a post. Both follow the same path, but the return notes are
    // rebuilt before the settlement is saved on a deletion and after it on a post.
    TF_FaturamentoDetalhe& fat = Faturamento();
    db::Query& acerto = Acerto();
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    const double idAcerto = Campo(QStringLiteral("ID_ACERTO")).toDouble();
    const QVariant chave = campo(Q_Devolucao, "ID_ACERTO_DEVOLUCAO")->Value();
    const bool pessoaFisica = Campo(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() == 0;
    const bool somaDevolucao =
        valorDe(fat.Q_Parametros, QStringLiteral("SOMA_DEVOLUCAO_NOTA_ENTRADA")).toDouble() == 1;
    // Taken before the work starts and written back just before the post, so the user's choice is
    // what gets saved.
    const QVariant financeiro = Campo(QStringLiteral("DEVOLUCAO_FINANCEIRA"));

    // A rollback covers the database only. These four values live in the parent window, and the
    // catch block puts them back by hand.
    const QString situacaoAntes = fat.situacao_acerto;
    const bool gerandoAntes = fat.gerando_acerto;
    const double notaAntes = fat.nota_entrada;
    const double loteAntes = fat.NumeroLote;
    // Values the user typed in the settlement row come back after a failure; an untouched row is
    // read again from the database.
    const bool digitada = Inserindo() || RegistroAlterado(&acerto);
    QVariantList linhaAntes;
    for (int i = 0; i < acerto.FieldCount(); ++i)
        linhaAntes << acerto.Fields(i)->Value();

    try {
        UnidadeDeTrabalho(banco, [&] {
            // The funds are undone first and calculated again only after the settlement is saved,
            // so they rest on its new values.
            DesfazFundos();
            fat.situacao_acerto = QStringLiteral("A");
            // The return itself is written first, so the steps that query the table afterwards
            // find it inserted, changed or gone.
            Q_Devolucao->ApplyUpdates();
            if (exclusao)
                GeraNotasDevolucao(RestamDevolucoes(idAcerto));
            fat.gerando_acerto = true;
            if (!editandoOuInserindo(&acerto))
                acerto.Edit();
            // Only a natural person's settlement, and only when the parameter asks for it, carries
            // returns in its own values. Gross and net move together: a new return of 1500 takes a
            // gross of 10000 to 11500, and deleting it takes it back to 10000.
            if (pessoaFisica && somaDevolucao) {
                const double valor = exclusao ? -vValorDevolucao : vValorDevolucao;
                for (const char* coluna : {"VALOR_BRUTO", "VALOR_LIQUIDO"})
                    campo(&acerto, coluna)->AsFloat = campo(&acerto, coluna)->AsFloat() + valor;
                if (exclusao)
                    AtivaOcorrencias();
            }
            // With a return gone, the deduction recorded on the payment rows no longer holds and
            // is emptied on all of the settlement's rows.
            if (exclusao && pessoaFisica)
                executa(QString::fromUtf8(kSqlLimpaAbatimentoDevolucao), {{QStringLiteral("id_acerto"), idAcerto}});
            if (!exclusao)
                campo(&acerto, "DEVOLUCAO_FINANCEIRA")->Value = financeiro;
            PostaAcerto();
            if (!exclusao) {
                // Here a return has just been saved, so there is no need to count; on this path
                // the notes come after the settlement's post.
                GeraNotasDevolucao(true);
                AtivaOcorrencias();
            }
            CalculaFundos();
            // The Funrural apportionment runs last, on a post only, and still inside the
            // transaction, so its failure undoes the return too.
            if (!exclusao)
                executa(QStringLiteral("begin  \n  tarvo_pec.pkg_acerto.rateio_funrural_tributacao(:p_id_acerto); \nend; "),
                        {{QStringLiteral("p_id_acerto"), idAcerto}});
        });
    } catch (...) {
        // Tested first, because the transaction may already have ended by the time the exception
        // arrives here.
        if (banco.InTransaction())
            banco.Rollback();
        fat.situacao_acerto = situacaoAntes;
        fat.gerando_acerto = gerandoAntes;
        fat.nota_entrada = notaAntes;
        fat.NumeroLote = loteAntes;
        // Two ways back: a row with typed changes is put into edit and refilled from the copy,
        // while an untouched one drops its pending changes and is read from the database.
        if (digitada) {
            if (!editandoOuInserindo(&acerto))
                acerto.Edit();
            for (int i = 0; i < acerto.FieldCount() && i < linhaAntes.size(); ++i)
                if (acerto.Fields(i)->Kind() == db::FieldKind::Data)
                    acerto.Fields(i)->Value = linhaAntes.at(i);
        } else {
            if (editandoOuInserindo(&acerto))
                acerto.Cancel();
            acerto.CancelUpdates();
            RecarregaAcerto();
        }
        // The list is read again because its rows may still show the change that was not saved.
        reabre(Q_Devolucao, QStringLiteral("ID_ACERTO"), idAcerto);
        Q_Devolucao->Locate(QStringLiteral("ID_ACERTO_DEVOLUCAO"), chave);
        AtivaOcorrencias();
        AtivaFormaPagamento();
        // The original exception goes on unchanged, after the window is back in its earlier state.
        throw;
    }
    // From here on the work is saved; the rest only brings the window into line with it.
    fat.gerando_acerto = false;
    acerto.CommitUpdates();
    if (!editandoOuInserindo(&acerto))
        acerto.Edit();
    // The "A" was needed only while saving; the window gets back the status it had.
    fat.situacao_acerto = situacaoAntes;
    reabre(Q_Devolucao, QStringLiteral("ID_ACERTO"), idAcerto);
    // After a deletion there is no row to go back to, so the list stays where reopening puts it.
    if (!exclusao)
        Q_Devolucao->Locate(QStringLiteral("ID_ACERTO_DEVOLUCAO"), chave);
    AtivaFormaPagamento();
    // Shows the return notes that were just generated or removed.
    reabre(fat.Q_ExibeNF, QStringLiteral("id_acerto"), idAcerto);
}

// With returns left, the notes are generated; when the last one is gone, the return note is
// removed instead. It runs inside the caller's transaction, so a failure here also undoes the
// return.
void TF_ItemFaturamentoDetalhe::GeraNotasDevolucao(bool restam)
{
    if (restam)
        Faturamento().GeraDevolucao();
    else
        Faturamento().ExcluiNotaDevolucao();
}
