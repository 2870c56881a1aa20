/*
 * Runs the dialog of a settlement made from real slaughter lots, editing the current row of the
 * window that opened it. Control moves from producer to property to lots: choosing one fills in
 * its name and enables or starts the next step. IncluiLote is the centre, since it picks a lot,
 * works out the amounts, and saves settlement and lot link together; ExcluiLote deletes a link and
 * then goes through it to recalculate. The opening window holds the flags that steer this, such as
 * exclusao and situacao_outroacerto, so they outlive a single call. Lots cannot change while the
 * settlement has advances.
 */
#include "settlement/TF_ItemFaturamentoDetalheSituacao.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/AcertoReal.h"
#include "settlement/CalculoTotaisAcerto.h"
#include "settlement/TF_FaturamentoDetalheSituacao.h"
#include "settlement/TF_FaturamentoEntrada.h"

#include <QKeySequence>

QPointer<TF_ItemFaturamentoDetalheSituacao> F_ItemFaturamentoDetalheSituacao;

using namespace ordem_compra_detalhe;

namespace {

const QString kAdiantamentosLancados =
    QStringLiteral("Operação não Permitida!\rPara Prosseguir Exclua os Adiantamentos Lançados neste Acerto.");

// The settlement's real lots with their penned heads.
const char* const kSqlLotesAbatidos = R"(SELECT /*PRG# 3332*/ L.ID_LOTE_ABATE, L.INTEGRAL, O.DATA_ABATE,
       SUBSTR(TARVO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(L.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE), 1, 200) AS ESPECIE,
       (SELECT SUM(C.QUANTIDADE) FROM TARVO_PEC.LOTE_ABATE_CURRAL C WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) AS QUANTIDADE
  FROM TARVO_PEC.ACERTO_LOTE AL
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
 WHERE AL.ID_ACERTO = :ID_ACERTO
   AND L.SITUACAO_LOTE = 'R'
   AND EXISTS (SELECT 1 FROM TARVO_PEC.CARCACA_PESAGEM)
 ORDER BY L.ID_LOTE_ABATE)";

// Lots of the order from the property's receipts: whole ones in no live settlement, partial
// ones offered again.
const char* const kSqlCandidatos = R"(SELECT /*PRG# 3332*/ L.ID_LOTE_ABATE "Lote", O.DATA_ABATE "Data Abate",
       SUBSTR(TARVO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(L.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE), 1, 60) "Especie",
       (SELECT SUM(C.QUANTIDADE) FROM TARVO_PEC.LOTE_ABATE_CURRAL C WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) "Quantidade"
  FROM TARVO_PEC.LOTE_ABATE L
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
 WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND L.SITUACAO_LOTE = 'R'
   AND EXISTS (SELECT 1 FROM TARVO_PEC.RECEBIMENTO_GADO R
                WHERE R.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO AND R.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL)
   AND EXISTS (SELECT 1 FROM TARVO_PEC.CARCACA_PESAGEM)
   AND ((NVL(L.INTEGRAL, 0) = 1
         AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO
                          WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND NVL(A.CANCELADO, 0) = 0))
     OR (NVL(L.INTEGRAL, 0) = 0
         AND EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO
                      WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND NVL(A.CANCELADO, 0) = 0)))
 ORDER BY L.ID_LOTE_ABATE)";

// The order's producers with the owner role (type code 5) that issued its producer invoices.
const char* const kSqlContaEntidade = R"(SELECT /*PRG# 3332*/ COUNT(DISTINCT E.CODIGO_ENTIDADE) AS QTDE,
       MAX(E.CODIGO_ENTIDADE) AS CODIGO_ENTIDADE
  FROM TARVO_VEN.ENTIDADE E
  JOIN TARVO_PEC.NOTA_FISCAL_PRODUTOR N ON N.ID_ENTIDADE = E.ID_ENTIDADE
 WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND EXISTS (SELECT 1 FROM TARVO_VEN.RELACIONAMENTO_ENTIDADE R
                 JOIN TARVO_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE
                WHERE R.ID_ENTIDADE = E.ID_ENTIDADE AND T.CODIGO_TIPO_ENTIDADE = 5))";

// The producer's properties that delivered cattle on the order.
const char* const kSqlContaPropriedade = R"(SELECT /*PRG# 3332*/ COUNT(DISTINCT R.ID_PROPRIEDADE_RURAL) AS QTDE,
       MAX(R.ID_PROPRIEDADE_RURAL) AS ID_PROPRIEDADE_RURAL
  FROM TARVO_PEC.RECEBIMENTO_GADO R
  JOIN TARVO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = R.ID_PROPRIEDADE_RURAL
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE
 WHERE R.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE)";

// Gives an invalid value when the query is closed or has no row. Callers convert it, so "no row"
// reads as a count of 0 or an empty text without a separate test.
QVariant primeiro(const db::Query* q, const char* coluna)
{
    return q->Active() && !q->IsEmpty() ? q->FieldByName(QLatin1String(coluna))->Value() : QVariant();
}

// F3 in a search field runs its search button.
void pesquisaComF3(ui::DBEdit* campo, ui::SpeedButton* botao, std::function<void()> pesquisa)
{
    // The handler looks at the button when the key is pressed, so F3 is refused whenever the
    // search is disabled, as on a closed settlement.
    campo->OnKeyDown = [botao, pesquisa = std::move(pesquisa)](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_F3 || !botao->Enabled())
            return;
        // Zeroing the key marks it as used, and this is done before the search window opens so
        // that F3 is not handled a second time.
        key = 0;
        pesquisa();
    };
}

} // namespace

TF_ItemFaturamentoDetalheSituacao::TF_ItemFaturamentoDetalheSituacao(QWidget* owner)
    : TCF_ItemFaturamentoDetalhe(owner), m_situacao(qobject_cast<TF_FaturamentoDetalheSituacao*>(owner))
{
    setObjectName(QStringLiteral("F_ItemFaturamentoDetalheSituacao"));
    SetCaption(QStringLiteral("Detalhes do Acerto"));
    // The owner must be the real-settlements window. The check comes before its data source is
    // taken below, and Acerto() relies on it afterwards.
    if (!m_situacao)
        throw platform::Exception(QStringLiteral("O detalhe do acerto real é aberto pela janela dos acertos reais."));

    Q_LotesAbatidos = novaConsulta(this, "Q_LotesAbatidos", QString::fromUtf8(kSqlLotesAbatidos));
    // The format is set after each opening, when the result's fields are there to receive it. A
    // result without the column is simply passed over.
    Q_LotesAbatidos->AfterOpen = [](db::Query& q) {
        if (db::Field* f = q.FindField(QStringLiteral("QUANTIDADE")))
            f->DisplayFormat = QStringLiteral("##,###");
    };
    DS_LotesAbatidos = new db::DataSource(this);
    DS_LotesAbatidos->SetDataSet(Q_LotesAbatidos);
    DBGrid1->SetDataSource(DS_LotesAbatidos);
    const std::pair<const char*, const char*> colunasLotes[] = {
        {"ID_LOTE_ABATE", "Lote"}, {"DATA_ABATE", "Data Abate"}, {"ESPECIE", "Espécie(s)"}, {"QUANTIDADE", "Quantidade"}};
    const int largurasLotes[] = {80, 90, 420, 90};
    // The count of 4 has to match both arrays above; a further column needs its title, its width
    // and this limit changed together.
    for (int i = 0; i < 4; ++i)
        DBGrid1->AddColumn(QString::fromUtf8(colunasLotes[i].first), QString::fromUtf8(colunasLotes[i].second),
                           largurasLotes[i]);

    // The row of the real-settlements window.
    db::DataSource* ds = m_situacao->DS_OutroAcerto;
    // These controls belong to the base class. Binding them here to the opening window's data
    // source lets the inherited layout show and edit this kind of settlement under its own column
    // names.
    const std::pair<ui::FieldDataLink*, const char*> ligacoes[] = {
        {&DBDateEditData->DataLink, "DATA"},
        {&DBEdit1->DataLink, "CODIGO_ENTIDADE"},
        {&DBTextProprietario->DataLink, "PROPRIETARIO"},
        {&DBEdit2->DataLink, "ID_PROPRIEDADE_RURAL"},
        {&DBTextPropriedade->DataLink, "DESCRICAO"},
        {&txtValorNegociado->DataLink, "VALOR_BRUTO"},
        {&txtICMSOrigem->DataLink, "ICMS_ORIGEM"},
        {&txtFunrural->DataLink, "VALOR_FUNRURAL"},
        {&txtAliquotaFunrural->DataLink, "ALIQUOTA_FUNRURAL"},
        {&txtAdiantamento->DataLink, "VALOR_ADIANTAMENTO"},
        {&txtTotalPagar->DataLink, "VALOR_LIQUIDO"},
        {&DezoveDBDateTimeEdit2->DataLink, "DATA_ICMS"},
        {&DBEditCidadeICMS->DataLink, "CIDADE_ICMS"},
        {&DBEditEspecieICMS->DataLink, "ESPECIE_ICMS"},
        {&DBEditSerieICMS->DataLink, "SERIE_ICMS"},
        {&DBMemoDocumentoICMS->DataLink, "DOCUMENTO_ICMS"},
    };
    for (const auto& [ligacao, campo] : ligacoes) {
        ligacao->SetDataSource(ds);
        ligacao->SetFieldName(QLatin1String(campo));
    }
    // A reduced settlement: no producer invoices, returns, TFSA, funds, incentive, bonuses or cash check.
    for (QWidget* w : std::initializer_list<QWidget*>{
             Panel5, B_CalcularTFSA, btnFundepec, btnDisponibilidadeCaixa, txtBonusQualidade, txtBonusFidelidade,
             txtIncentivoPrecoce, txtCustoTotal, txtFundeinfra, txtAliquotaFundeinfra, txtFundesa, txtTotalLiquido,
             pnlDevolucaoFinanceira, pnlDesabilitaFinanceiro})
        w->setVisible(false);
    // The captions are looked up by object name instead of through members, so a renamed label
    // would stay visible without any error.
    for (const char* rotulo : {"lbltxtBonusQualidade", "lbltxtBonusFidelidade", "lbltxtIncentivoPrecoce",
                               "lbltxtCustoTotal", "lbltxtFundeinfra", "lbltxtFundesa", "lbltxtTotalLiquido"})
        if (QWidget* l = findChild<QWidget*>(QLatin1String(rotulo)))
            l->setVisible(false);
    TabSheetDevolucoes->SetTabVisible(false);
    TabSheetDocumentos->SetTabVisible(false);
    // Both codes are read-only, so they change through the search buttons, F3 or the automatic
    // filling. Those paths call the exit handlers themselves to bring in the names.
    DBEdit1->SetReadOnly(true);
    DBEdit2->SetReadOnly(true);
    Atalhos1->SetVisible(false);

    SpeedButton4->OnClick = [this] { IncluiLote(); };
    AdicionaLote1->OnClick = [this] { IncluiLote(); };
    SpeedButton6->OnClick = [this] { ExcluiLote(); };
    ExcluiLote1->OnClick = [this] { ExcluiLote(); };
    SpeedButton12->OnClick = [this] { SpeedButton12Click(); };
    SpeedButton9->OnClick = [this] { SpeedButton9Click(); };
    pesquisaComF3(DBEdit1, SpeedButton12, [this] { SpeedButton12Click(); });
    pesquisaComF3(DBEdit2, SpeedButton9, [this] { SpeedButton9Click(); });
    Q_ContaEntidade = novaConsulta(this, "Q_ContaEntidade", QString::fromUtf8(kSqlContaEntidade));
    Q_ContaPropriedade = novaConsulta(this, "Q_ContaPropriedade", QString::fromUtf8(kSqlContaPropriedade));
    Q_Estado = novaConsulta(this, "Q_Estado", SqlEstadoReal());
    Q_Quantidade_Itens = novaConsulta(this, "Q_Quantidade_Itens", SqlQuantidadeItens());
    // The supervisory entry, visible with its shortcut, for the users with the reopening right.
    AliquotaFunrural1 = new ui::MenuItem(PopupMenu1, QStringLiteral("AliquotaFunrural1"),
                                         QStringLiteral("Aliquota Funrural"), QKeySequence(Qt::CTRL | Qt::Key_A));
    AliquotaFunrural1->OnClick = [this] { AliquotaFunrural1Click(); };
    MontaFinanceiro();
}

// The query belongs to the opening window. Whatever is written through this reference changes that
// window's current row.
db::Query& TF_ItemFaturamentoDetalheSituacao::Acerto() const
{
    return *m_situacao->Q_OutroAcerto;
}

QVariant TF_ItemFaturamentoDetalheSituacao::Campo(const QString& nome) const
{
    return valorDe(&Acerto(), nome);
}

// Only the value 1 counts as closed. A null converts to 0, so a settlement without the mark is
// open.
bool TF_ItemFaturamentoDetalheSituacao::Encerrado() const
{
    return Campo(QStringLiteral("ENCERRADO")).toDouble() == 1;
}

// Has to run before a field of the settlement is written. It does nothing when the row is already
// being edited or inserted, so callers may use it freely without losing typed values.
void TF_ItemFaturamentoDetalheSituacao::EditaAcerto()
{
    if (!editandoOuInserindo(&Acerto()))
        Acerto().Edit();
}

// Saves the settlement row. Edit is forced first because Post needs a row in an editing state. The
// status then becomes "A", which ends the automatic taking of a single candidate lot, as that
// happens only under "N".
void TF_ItemFaturamentoDetalheSituacao::PostaAcerto()
{
    EditaAcerto();
    Acerto().Post();
    gravaJa(Acerto());
    m_situacao->situacao_outroacerto = QStringLiteral("A");
}

void TF_ItemFaturamentoDetalheSituacao::FormShow()
{
    // Read before the base class and the steps below get a chance to change the row's state. A new
    // row also skips the count of its lots, since it cannot have one yet.
    const bool novo = Acerto().State() == db::DataSetState::Insert;
    // Counted once: the expenses are taken only by a settlement that had no lot when opened.
    m_semLoteAoAbrir = novo || primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3332*/ COUNT(*) FROM TARVO_PEC.ACERTO_LOTE AL
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
 WHERE AL.ID_ACERTO = :A AND L.SITUACAO_LOTE = 'R')"),
                                             {{QStringLiteral("A"), Campo(QStringLiteral("ID_ACERTO"))}})
                                                   .toInt() == 0;
    TCF_ItemFaturamentoDetalhe::FormShow();
    AtivaAdiantamentos();
    AtivaOcorrencias();
    if (novo) {
        valor_bruto = subtotal = adiantamento = total_liquido = 0;
        // The flag lives in the opening window. A 1 left there would send the first IncluiLote
        // down the removal path.
        m_situacao->exclusao = 0;
    } else {
        // For a saved settlement the running amounts resume from the stored ones, because
        // IncluiLote hands them to the next calculation.
        subtotal = Campo(QStringLiteral("VALOR_BRUTO")).toDouble();
        total_liquido = Campo(QStringLiteral("VALOR_LIQUIDO")).toDouble();
    }
    // The lots are reopened before HabilitaLotes, which decides on the buttons by looking at this
    // list.
    reabre(Q_LotesAbatidos, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
    AtivaFormaPagamento();
    HabilitaLotes();
    const bool aberto = !Encerrado();
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton12, SpeedButton9, SpeedButton1, SpeedButton2,
                                                      SpeedButton5})
        w->setEnabled(aberto);
    Adiciona1->SetEnabled(aberto);
    Modifica1->SetEnabled(aberto);
    Exclui1->SetEnabled(aberto);
    AliquotaFunrural1->SetEnabled(PodeLiberarAcerto(RetornaUsuario()));
    // The expenses are taken over only while the row is being edited or inserted. IncluiLote
    // passes them to the calculation and writes them back to VALOR_DESPESAS.
    if (editandoOuInserindo(&Acerto()))
        m_situacao->desconto_pf = Campo(QStringLiteral("VALOR_DESPESAS")).toDouble();
    if (novo)
        PreencheProdutorEPropriedade();
    // The buttons were set above before the property was known. Running both exit handlers now
    // fills in the names, enables adding lots and, when the order offers exactly one lot, adds it
    // as the window opens.
    if (novo && !Campo(QStringLiteral("ID_PROPRIEDADE_RURAL")).isNull()) {
        DBEdit1Exit();
        DBEdit2Exit();
    }
}

// Fills in producer and property for a new settlement only where there is no choice to make. The
// queries return a distinct count together with a MAX, and that MAX is the sole value when the
// count is 1. With two producers on the order, nothing is changed.
void TF_ItemFaturamentoDetalheSituacao::PreencheProdutorEPropriedade()
{
    const double ordem = m_situacao->OrdemCompra();
    reabre(Q_ContaEntidade, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    // Otherwise the order's own producer and property, preset by the list, stay.
    if (primeiro(Q_ContaEntidade, "QTDE").toInt() != 1)
        return;
    EditaAcerto();
    Acerto().FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->Value = primeiro(Q_ContaEntidade, "CODIGO_ENTIDADE");
    // Setting the field in code does not pass through the control, so the name is fetched here
    // explicitly. It also has to follow the new code, not the preset one.
    DBEdit1Exit();
    Q_ContaPropriedade->Close();
    Q_ContaPropriedade->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = ordem;
    Q_ContaPropriedade->ParamByName(QStringLiteral("CODIGO_ENTIDADE"))->Value = Campo(QStringLiteral("CODIGO_ENTIDADE"));
    Q_ContaPropriedade->Open();
    // The property is counted for the producer just set. With none, or with two or more, the
    // preset property stays for the user to correct.
    if (primeiro(Q_ContaPropriedade, "QTDE").toInt() == 1)
        Acerto().FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->Value =
            primeiro(Q_ContaPropriedade, "ID_PROPRIEDADE_RURAL");
}

// Reopens the query on each call, so the answer follows the property currently in the row. Without
// a matching property the result is an empty text.
QString TF_ItemFaturamentoDetalheSituacao::Estado()
{
    reabre(Q_Estado, QStringLiteral("ID_PROPRIEDADE_RURAL"), Campo(QStringLiteral("ID_PROPRIEDADE_RURAL")));
    return primeiro(Q_Estado, "UF").toString().trimmed();
}

// Asks for one lot within the current settlement; a missing row or a null quantity comes back as
// 0.
double TF_ItemFaturamentoDetalheSituacao::QuantidadeItens(double lote)
{
    Q_Quantidade_Itens->Close();
    Q_Quantidade_Itens->ParamByName(QStringLiteral("ID_ACERTO"))->Value = Campo(QStringLiteral("ID_ACERTO"));
    Q_Quantidade_Itens->ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value = lote;
    Q_Quantidade_Itens->Open();
    return primeiro(Q_Quantidade_Itens, "QUANTIDADE_ITEM").toDouble();
}

void TF_ItemFaturamentoDetalheSituacao::FormClose(ui::CloseAction& Action)
{
    // An occurrence still being typed is kept.
    if (editandoOuInserindo(Q_OcorrenciaAcerto))
        Q_OcorrenciaAcerto->Post();
    TCF_ItemFaturamentoDetalhe::FormClose(Action);
}

// Must run after a change to the property or to the lot list. Adding needs a property because the
// candidate lots are filtered by it, and removing needs a lot in the list. The menu entries copy
// the state of their buttons, so the two ways in cannot disagree.
void TF_ItemFaturamentoDetalheSituacao::HabilitaLotes()
{
    const bool comLote = Q_LotesAbatidos->Active() && !Q_LotesAbatidos->IsEmpty();
    const bool aberto = !Encerrado();
    SpeedButton4->SetEnabled(aberto && !Campo(QStringLiteral("ID_PROPRIEDADE_RURAL")).isNull());
    SpeedButton6->SetEnabled(aberto && comLote);
    AdicionaLote1->SetEnabled(SpeedButton4->Enabled());
    ExcluiLote1->SetEnabled(SpeedButton6->Enabled());
}

// --- producer and property ------------------------------------------------------------------------

void TF_ItemFaturamentoDetalheSituacao::SpeedButton12Click()
{
    const double ordem = m_situacao->OrdemCompra();
    // Producer invoices on the order limit the choice to the producers who issued them. With none,
    // TODAS becomes 1 and switches that condition off, offering every entity with the producer
    // role.
    const bool temNotas = primeiroValor(QStringLiteral("SELECT /*PRG# 3332*/ COUNT(*) FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR "
                                                       "WHERE ID_ORDEM_COMPRA_GADO = :O"),
                                        {{QStringLiteral("O"), ordem}})
                              .toInt() > 0;
    const QString sql = QStringLiteral(R"(SELECT /*PRG# 3332*/ E.CODIGO_ENTIDADE "Entidade", E.NOME "Nome", E.CPF_CNPJ
  FROM TARVO_VEN.ENTIDADE E
  JOIN TARVO_VEN.RELACIONAMENTO_ENTIDADE R ON R.ID_ENTIDADE = E.ID_ENTIDADE
  JOIN TARVO_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE AND T.CODIGO_TIPO_ENTIDADE = 5
 WHERE (:TODAS = 1 OR E.ID_ENTIDADE IN (SELECT N.ID_ENTIDADE FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
                                        WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)))");
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant codigo = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, QString(),
                                                    {{QStringLiteral("TODAS"), temNotas ? 0 : 1},
                                                     {QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}});
    // Leaving the search without a choice returns before the row is put into edit.
    if (codigo.isNull() || !codigo.isValid())
        return;
    EditaAcerto();
    Acerto().FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->Value = codigo;
    DBEdit1Exit();
}

// Brings in the name belonging to the producer code. A missing or zero code is left alone, so the
// name already shown remains.
void TF_ItemFaturamentoDetalheSituacao::DBEdit1Exit()
{
    const QVariant codigo = Campo(QStringLiteral("CODIGO_ENTIDADE"));
    if (codigo.toDouble() == 0)
        return;
    const QVariant nome = primeiroValor(QStringLiteral("SELECT /*PRG# 3332*/ NOME FROM TARVO_VEN.ENTIDADE "
                                                       "WHERE CODIGO_ENTIDADE = :C"),
                                        {{QStringLiteral("C"), codigo}});
    // Comparing first avoids putting the row into edit when the name is already right, as happens
    // when the handler runs again for the same producer.
    if (nome.toString() != Campo(QStringLiteral("PROPRIETARIO")).toString()) {
        EditaAcerto();
        Acerto().FieldByName(QStringLiteral("PROPRIETARIO"))->Value = nome;
    }
}

void TF_ItemFaturamentoDetalheSituacao::SpeedButton9Click()
{
    const double ordem = m_situacao->OrdemCompra();
    const bool temNotas = primeiroValor(QStringLiteral("SELECT /*PRG# 3332*/ COUNT(*) FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR "
                                                       "WHERE ID_ORDEM_COMPRA_GADO = :O"),
                                        {{QStringLiteral("O"), ordem}})
                              .toInt() > 0;
    // The properties of the order's producer invoices, with their CNPJ; all of the producer's without.
    const QString sql = temNotas ? QStringLiteral(R"(SELECT /*PRG# 3332*/ PR.ID_PROPRIEDADE_RURAL "Propriedade Rural",
       PR.DESCRICAO "Descrição", PR.CEP "Cep", PR.CNPJ_PROPRIEDADE "CNPJ", PR.ENDERECO "Endereço", PR.TELEFONE "Telefone"
  FROM TARVO_PEC.PROPRIEDADE_RURAL PR
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = PR.ID_ENTIDADE
 WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE
   AND PR.ID_PROPRIEDADE_RURAL IN (SELECT N.ID_PROPRIEDADE_RURAL FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
                                    WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO))")
                                 : QStringLiteral(R"(SELECT /*PRG# 3332*/ PR.ID_PROPRIEDADE_RURAL "Propriedade Rural",
       PR.DESCRICAO "Descrição", PR.CEP "Cep", PR.ENDERECO "Endereço", PR.TELEFONE "Telefone"
  FROM TARVO_PEC.PROPRIEDADE_RURAL PR
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = PR.ID_ENTIDADE
 WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE)");
    QVariantMap parametros{{QStringLiteral("CODIGO_ENTIDADE"), Campo(QStringLiteral("CODIGO_ENTIDADE"))}};
    // The order is passed only with the statement that has a placeholder for it; the other variant
    // knows just the producer.
    if (temNotas)
        parametros.insert(QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant propriedade = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, QString(), parametros);
    if (propriedade.isNull() || !propriedade.isValid())
        return;
    EditaAcerto();
    Acerto().FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->Value = propriedade;
    // This does more than fetch the description: it also re-evaluates the lot buttons and may add
    // a lot at once.
    DBEdit2Exit();
}

// Completes a change of property: the description is refreshed, then the lot buttons, which depend
// on a property being present. Without a property nothing is touched.
void TF_ItemFaturamentoDetalheSituacao::DBEdit2Exit()
{
    const QVariant propriedade = Campo(QStringLiteral("ID_PROPRIEDADE_RURAL"));
    if (propriedade.isNull())
        return;
    const QVariant descricao = primeiroValor(QStringLiteral("SELECT /*PRG# 3332*/ DESCRICAO FROM TARVO_PEC.PROPRIEDADE_RURAL "
                                                            "WHERE ID_PROPRIEDADE_RURAL = :P"),
                                             {{QStringLiteral("P"), propriedade}});
    if (descricao.toString() != Campo(QStringLiteral("DESCRICAO")).toString()) {
        EditaAcerto();
        Acerto().FieldByName(QStringLiteral("DESCRICAO"))->Value = descricao;
    }
    HabilitaLotes();
    Estado();
    // While the status is still "N" and the order offers exactly one lot, it is taken without
    // asking. With three candidates the user has to pick one through the button. The first save
    // sets the status to "A", so a later run of this handler does not add another.
    double unico = 0;
    if (m_situacao->situacao_outroacerto == QLatin1String("N") && ContaCandidatos(&unico) == 1)
        IncluiLote();
}

// --- lots -----------------------------------------------------------------------------------------

int TF_ItemFaturamentoDetalheSituacao::ContaCandidatos(double* primeiro) const
{
    // Candidates come ordered by lot number, so the one handed back is the lowest. With no
    // candidate the output is not written, which is why callers start it at 0.
    auto q = abre(QString::fromUtf8(kSqlCandidatos),
                  {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), m_situacao->OrdemCompra()},
                   {QStringLiteral("ID_PROPRIEDADE_RURAL"), Campo(QStringLiteral("ID_PROPRIEDADE_RURAL"))}});
    int n = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        if (n == 0 && primeiro)
            *primeiro = q->Fields(0)->AsFloat();
        ++n;
    }
    return n;
}

// Answers true when the caller must stop. The advances are reloaded first so that the decision
// rests on the current ones, and on refusal their tab is brought forward, since that is where they
// have to be deleted.
bool TF_ItemFaturamentoDetalheSituacao::RecusaComAdiantamentos()
{
    AtivaAdiantamentos();
    if (Q_AdiantamentosNotaEntrada->IsEmpty())
        return false;
    ui::MessageBox(kAdiantamentosLancados, QStringLiteral("Atenção"), ui::MB_OK | ui::MB_ICONWARNING);
    PageControl1->SetActivePage(TabSheetAdiantamentos);
    return true;
}

// Serves two purposes depending on exclusao: at 0 it adds a lot, at 1 it recalculates the
// settlement from the lot left current after a removal. Amounts are worked out first, then written
// together with the lot link, and the list is refreshed last.
void TF_ItemFaturamentoDetalheSituacao::IncluiLote()
{
    TF_FaturamentoDetalheSituacao& sit = *m_situacao;
    struct Fim
    {
        TF_FaturamentoDetalheSituacao& s;
        // The destructor clears the flag on every way out, including the early returns and an
        // exception, so a removal cannot spill over into the next addition.
        ~Fim() { s.exclusao = 0; }
    } fim{sit};
    // 1.
    if (RecusaComAdiantamentos())
        return;
    // 2.
    const bool removendo = sit.exclusao == 1;
    double lote = 0;
    double primeiro = 0;
    if (removendo) {
        if (Q_LotesAbatidos->IsEmpty())
            return;
        // In a removal the lot is not chosen but taken from the row where the reopened list
        // stands. ExcluiLote has already deleted the other one.
        lote = Q_LotesAbatidos->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsFloat();
    } else if (sit.situacao_outroacerto == QLatin1String("N") && ContaCandidatos(&primeiro) == 1) {
        // The single candidate is used directly, sparing a search window with one row. The status
        // is tested first, so the candidates are not counted once it has left "N".
        lote = primeiro;
    } else {
        if (!F_PesquisaGlobal5)
            ui::CreateForm(F_PesquisaGlobal5);
        lote = F_PesquisaGlobal5
                   ->Open(QString::fromUtf8(kSqlCandidatos), 1, 1, 4, pgWordSearch, QString(),
                          {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), sit.OrdemCompra()},
                           {QStringLiteral("ID_PROPRIEDADE_RURAL"), Campo(QStringLiteral("ID_PROPRIEDADE_RURAL"))}})
                   .toDouble();
    }
    // 3.
    const bool atualParcial = Q_LotesAbatidos->Active() && !Q_LotesAbatidos->IsEmpty() &&
                              Q_LotesAbatidos->FieldByName(QStringLiteral("INTEGRAL"))->AsFloat() != 1;
    // A search closed without a choice converts to 0, which no step below could use. Returning
    // here leaves the amounts and the row as they were.
    if (lote == 0)
        return;
    // 4.
    sit.NumeroLote = lote;
    AdicaoLoteReal a;
    a.lote = lote;
    a.empresa = sit.Empresa();
    a.ordem = sit.OrdemCompra();
    a.adiantamentoParente = sit.adiantamento;
    a.despesa = sit.desconto_pf;
    a.semLoteAoAbrir = m_semLoteAoAbrir;
    // The calculation is told to start afresh after a removal, or when the lot current in the list
    // before this addition is not a whole one.
    a.reinicia = removendo || atualParcial;
    // The result goes into a separate value and the members stay as they are until the write has
    // succeeded. A failure therefore leaves the running amounts matching what was stored before.
    const TotaisReal t = SomaLoteReal({valor_bruto, subtotal, adiantamento, total_liquido}, a);
    // The producer's entity type is needed because ValorBrutoReal chooses the gross value to store
    // by it.
    const QString tipo =
        primeiroValor(QStringLiteral("SELECT /*PRG# 3332*/ TIPO_ENTIDADE FROM TARVO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :C"),
                      {{QStringLiteral("C"), Campo(QStringLiteral("CODIGO_ENTIDADE"))}})
            .toString();
    // 5 to 8 in one unit of work.
    numaUnidade([&] {
        EditaAcerto();
        auto campo = [this](const char* nome) { return Acerto().FieldByName(QLatin1String(nome)); };
        campo("VALOR_BRUTO")->AsFloat = ValorBrutoReal(t, tipo);
        // ICMS and Funrural are reset with each change of lots, so values from an earlier
        // composition of the settlement do not remain beside the new amounts.
        campo("ICMS_ORIGEM")->AsFloat = 0;
        campo("ALIQUOTA_FUNRURAL")->AsFloat = 0;
        campo("VALOR_FUNRURAL")->AsFloat = 0;
        campo("VALOR_ADIANTAMENTO")->AsFloat = t.adiantamento;
        campo("VALOR_LIQUIDO")->AsFloat = t.total_liquido;
        campo("VALOR_DESPESAS")->AsFloat = sit.desconto_pf;
        // The settlement is saved before its lot link, because the link refers to ID_ACERTO, which
        // is read from the row only after this call.
        PostaAcerto();
        GravaLoteReal(Campo(QStringLiteral("ID_ACERTO")).toDouble(), lote, removendo);
    });
    // Reached only when the unit of work ended without an exception, so now the running amounts
    // may move on to the new ones.
    valor_bruto = t.valor_bruto;
    subtotal = t.subtotal;
    adiantamento = t.adiantamento;
    total_liquido = t.total_liquido;
    // PostaAcerto took the row out of editing. It is reopened for editing so that the user can go
    // on typing in the other fields.
    EditaAcerto();
    // 9.
    reabre(Q_LotesAbatidos, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
    HabilitaLotes();
}

// Unlinks the lot current in the list and then has the amounts rebuilt. An empty list or existing
// advances end it before anything is deleted.
void TF_ItemFaturamentoDetalheSituacao::ExcluiLote()
{
    if (Q_LotesAbatidos->IsEmpty() || RecusaComAdiantamentos())
        return;
    TF_FaturamentoDetalheSituacao& sit = *m_situacao;
    // Settlement, lot and the partial mark are read before the deletion, because reopening the
    // list afterwards moves it to another row.
    const double acerto = Campo(QStringLiteral("ID_ACERTO")).toDouble();
    const double lote = Q_LotesAbatidos->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsFloat();
    const bool parcial = Q_LotesAbatidos->FieldByName(QStringLiteral("INTEGRAL"))->AsFloat() != 1;
    // Tells IncluiLote, called at the end, to take the lot left in the list instead of offering a
    // new one.
    sit.exclusao = 1;
    numaUnidade([&] {
        // A partial lot is turned back into a whole one. The candidate list offers partial lots
        // only while a live settlement holds them, so one left partial after losing its last link
        // would not be offered again; as a whole lot it is offered once no live settlement has it.
        if (parcial)
            executa(QStringLiteral("UPDATE /*PRG# 3332*/ TARVO_PEC.LOTE_ABATE SET INTEGRAL = 1 WHERE ID_LOTE_ABATE = :L"),
                    {{QStringLiteral("L"), lote}});
        executa(QStringLiteral("DELETE /*PRG# 3332*/ FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = :A AND ID_LOTE_ABATE = :L"),
                {{QStringLiteral("A"), acerto}, {QStringLiteral("L"), lote}});
    });
    AtivaOcorrencias();
    reabre(Q_LotesAbatidos, QStringLiteral("ID_ACERTO"), acerto);
    if (Q_LotesAbatidos->IsEmpty()) {
        // With no lot left IncluiLote is not called, and neither is its automatic reset, so the
        // flag is cleared by hand. The buttons are updated here for the same reason.
        sit.exclusao = 0;
        HabilitaLotes();
        return;
    }
    // The amounts become those of the lot left current.
    IncluiLote();
}

// Only displays the rate stored in the settlement row and changes nothing; a null rate shows as
// blank after the label.
void TF_ItemFaturamentoDetalheSituacao::AliquotaFunrural1Click()
{
    ui::MessageDlg(QStringLiteral("Alíquota Funrural: ") + Campo(QStringLiteral("ALIQUOTA_FUNRURAL")).toString(),
                   ui::mtInformation, {ui::mbOK});
}
