/*
 * Shows the classified carcass weighings of one slaughter lot, lets the user change species,
 * typification and quality, and can then close the lot. The drop-downs edit the focused row of
 * Q_Pesagens, whose posts stay in memory; the confirmation works out a new weight class per row
 * and writes to both the weighing and its slaughter record in one transaction. Q_Lote supplies the
 * company, the closing date and the dead-animal totals, so it is opened before whatever depends on
 * the company. vIdLoteAbate must be set before the window is shown, and each reload starts again
 * from the database.
 */
#include "purchase_orders/TF_ReclassificacaoPesagens.h"

#include "framework/JanelaTemporaria.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_LoteAbateQuantidadeMortos.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

namespace {

// The _A, _B and CLASSIFICACAO aliases are what the screen works on; the ID_ columns repeat the
// same stored values, so the originals remain available after an edit. Rows lacking a
// typification, quality or class are left out, and the confirmation therefore does not touch them.
// SEQ falls back to the position by weighing id: with weighings 501, 502 and 503 listed and no
// slaughter record for 502, that row gets 2. A missing band weight counts as zero in PESO_TOTAL.
const QString kPesagens =
    QStringLiteral(R"(SELECT NVL(RA.SEQUENCIA_ABATE, ROW_NUMBER() OVER (ORDER BY C.ID_CARCACA_PESAGEM)) SEQ,
       C.ID_CARCACA_PESAGEM,
       C.ID_ESPECIE_GADO ESPECIE_A, C.ID_ESPECIE_GADO || '-' || E.DESCRICAO DESCRICAO_ESPECIE,
       C.ID_TIPIFICACAO_GADO TIPIFICACAO_A, C.ID_QUALIDADE_CARCACA QUALIDADE_A, C.PESO1 PESO_A,
       C.ID_TIPIFICACAO_GADO_B TIPIFICACAO_B, C.ID_QUALIDADE_CARCACA_B QUALIDADE_B, C.PESO2 PESO_B,
       NVL(C.PESO1, 0) + NVL(C.PESO2, 0) PESO_TOTAL,
       C.ID_CLASSIFICACAO_PESAGEM CLASSIFICACAO,
       C.ID_ESPECIE_GADO, C.ID_TIPIFICACAO_GADO, C.ID_QUALIDADE_CARCACA, C.ID_TIPIFICACAO_GADO_B,
       C.ID_QUALIDADE_CARCACA_B, C.ID_CLASSIFICACAO_PESAGEM, C.ID_LOTE_ABATE,
       O.CODIGO_EMPRESA, L.DATA_ENCERRAMENTO
  FROM TARVO_PEC.CARCACA_PESAGEM C
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO
  LEFT JOIN TARVO_PEC.REGISTRO_ABATE RA ON RA.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM
 WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
   AND C.ID_TIPIFICACAO_GADO IS NOT NULL
   AND C.ID_QUALIDADE_CARCACA IS NOT NULL
   AND C.ID_CLASSIFICACAO_PESAGEM IS NOT NULL
 ORDER BY 1)");

// What the lot's closing needs, also for a lot without any listed weighing.
const QString kLote = QStringLiteral(R"(SELECT L.ID_LOTE_ABATE, O.CODIGO_EMPRESA, L.DATA_ENCERRAMENTO,
       (SELECT COUNT(1) FROM TARVO_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) "Pesadas",
       (SELECT COUNT(1) FROM TARVO_PEC.CARCACA_PESAGEM C
         WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND C.ID_TIPIFICACAO_GADO = P.TIPIFICACAO_MORTOS) QUANTIDADE_MORTOS_VIAGEM,
       (SELECT NVL(SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)), 0) FROM TARVO_PEC.CARCACA_PESAGEM C
         WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND C.ID_TIPIFICACAO_GADO = P.TIPIFICACAO_MORTOS) PESO_MORTOS_VIAGEM,
       (SELECT COUNT(1) FROM TARVO_PEC.CARCACA_PESAGEM C
         WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND C.ID_TIPIFICACAO_GADO = P.TIPIFICACAO_SEQUESTRO) QUANTIDADE_MORTOS_SEQUESTRO,
       (SELECT NVL(SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)), 0) FROM TARVO_PEC.CARCACA_PESAGEM C
         WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND C.ID_TIPIFICACAO_GADO = P.TIPIFICACAO_SEQUESTRO) PESO_MORTOS_SEQUESTRO,
       (SELECT NVL(SUM(LC.QUANTIDADE_MORTO), 0) FROM TARVO_PEC.LOTE_ABATE_CURRAL LC
         WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE) QUANTIDADE_MORTO
  FROM TARVO_PEC.LOTE_ABATE L
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
 WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE)");

// A write the replication must not carry: the switch is turned off again on any error before
// it reaches the window.
QString ForaDaReplicacao(const QString& dml)
{
    // The statement is placed inside a PL/SQL block and its semicolon is added here, so dml must
    // come without one. RAISE passes the error on after the switch is off; without it a failed
    // update would look like a success to the caller and the transaction would be committed.
    return QStringLiteral("BEGIN\n  TARVO.PKG_RPL.ENABLE_REPLICATION_MODE;\n") + dml +
           QStringLiteral(";\n  TARVO.PKG_RPL.DISABLE_REPLICATION_MODE;\nEXCEPTION\n  WHEN OTHERS THEN\n"
                          "    TARVO.PKG_RPL.DISABLE_REPLICATION_MODE;\n    RAISE;\nEND;");
}

// The bind names are the database column names, while the values come from the screen aliases;
// B_ConfirmaClick does that mapping. The class is the one looked up during the confirmation, not
// the one shown in the grid.
const QString kAtualizaPesagem = ForaDaReplicacao(QStringLiteral(R"(  UPDATE TARVO_PEC.CARCACA_PESAGEM
     SET ID_CLASSIFICACAO_PESAGEM = :ID_CLASSIFICACAO_PESAGEM,
         ID_QUALIDADE_CARCACA = :ID_QUALIDADE_CARCACA,
         ID_TIPIFICACAO_GADO = :ID_TIPIFICACAO_GADO,
         ID_ESPECIE_GADO = :ID_ESPECIE_GADO,
         ID_TIPIFICACAO_GADO_B = :ID_TIPIFICACAO_GADO_B,
         ID_QUALIDADE_CARCACA_B = :ID_QUALIDADE_CARCACA_B,
         MODIFICADO = 1
   WHERE ID_CARCACA_PESAGEM = :ID_CARCACA_PESAGEM)"));

// Keeps the slaughter record in step with the weighing. A weighing may have no such record, as the
// LEFT JOIN of the list allows; the update then matches no row, which is not an error in SQL. The
// class is not stored here, so this statement has one bind fewer than the previous one.
const QString kAtualizaRegistro = ForaDaReplicacao(QStringLiteral(R"(  UPDATE TARVO_PEC.REGISTRO_ABATE
     SET id_especie = :ID_ESPECIE_GADO,
         id_qualidade = :ID_QUALIDADE_CARCACA,
         id_tipificacao = :ID_TIPIFICACAO_GADO,
         id_qualidade_b = :ID_QUALIDADE_CARCACA_B,
         id_tipificacao_b = :ID_TIPIFICACAO_GADO_B
   WHERE ID_CARCACA_PESAGEM = :ID_CARCACA_PESAGEM)"));

// Shows the description of a drop-down's row instead of the id.
void MostraDescricao(db::Field* campo, db::Query* lista, const QString& chave)
{
    // The handler runs long after this function has returned, so it holds its own copies of the
    // list pointer and the key name. The list must live as long as the field's handler; here both
    // queries belong to the same window. Only the displayed text changes: the field still holds
    // the id that the drop-downs and the confirmation use.
    campo->OnGetText = [lista, chave](db::Field& f, QString& texto, bool) {
        texto = f.IsNull() || !lista->Active()
                    ? QString()
                    : lista->Lookup(chave, f.Value(), QStringLiteral("DESCRICAO")).toString();
    };
}

} // namespace

TF_ReclassificacaoPesagens::TF_ReclassificacaoPesagens(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_ReclassificacaoPesagens"));
    SetCaption(QStringLiteral("Reclassificação Pesagens"));
    resize(1060, 560);
    B_Confirma =
        new ui::SpeedButton(ToolBar1, QStringLiteral("B_Confirma"), QStringLiteral("&Confirmar Alterações"));
    btnEncerrarLote =
        new ui::SpeedButton(ToolBar1, QStringLiteral("btnEncerrarLote"), QStringLiteral("&Encerrar Lote"));
    B_Confirma->OnClick = [this] { B_ConfirmaClick(); };
    btnEncerrarLote->OnClick = [this] { btnEncerrarLoteClick(); };

    // Only created here; nothing is opened until FormShow, because the lot id is not used before
    // then.
    Q_Pesagens = novaConsulta(this, "Q_Pesagens", kPesagens);
    Upd_Pesagens = new db::UpdateSql(this);
    Upd_Pesagens->setObjectName(QStringLiteral("Upd_Pesagens"));
    // The rows are only edited on screen; the confirmation writes them.
    Upd_Pesagens->ModifySQL = QStringLiteral("/* inserido para permitir alterar */");
    // With cached updates a Post ends in memory instead of the database, which lets PostaEscolha
    // post after each choice without saving anything.
    Q_Pesagens->CachedUpdates = true;
    Q_Pesagens->UpdateObject = Upd_Pesagens;
    // Validation hangs on the post, so it covers both ways a row gets posted: after a drop-down
    // choice and at the start of the confirmation.
    Q_Pesagens->BeforePost = [this](db::Query&) { Q_PesagensBeforePost(); };
    // Rows stand for carcasses already weighed, so they can be edited but neither added nor
    // removed; the exception stops the operation before it starts.
    Q_Pesagens->BeforeInsert = [](db::Query&) { throw platform::Abort(); };
    Q_Pesagens->BeforeDelete = [](db::Query&) { throw platform::Abort(); };
    DS_Pesagens = new db::DataSource(this);
    DS_Pesagens->setObjectName(QStringLiteral("DS_Pesagens"));
    DS_Pesagens->SetDataSet(Q_Pesagens);
    Q_Lote = novaConsulta(this, "Q_Lote", kLote);
    Q_Especie = novaConsulta(this, "Q_Especie",
                             QStringLiteral("SELECT ID_ESPECIE_GADO, DESCRICAO FROM TARVO_PEC.ESPECIE_GADO "
                                            "WHERE ATIVO = 1 ORDER BY ID_ESPECIE_GADO"));
    Q_Tipificacao =
        novaConsulta(this, "Q_Tipificacao",
                     QStringLiteral("SELECT ID_TIPIFICACAO_GADO, DESCRICAO FROM TARVO_PEC.TIPIFICACAO_GADO "
                                    "WHERE ATIVO = 1 ORDER BY ID_TIPIFICACAO_GADO"));
    Q_Qualidade =
        novaConsulta(this, "Q_Qualidade",
                     QStringLiteral("SELECT ID_QUALIDADE_CARCACA, DESCRICAO FROM TARVO_PEC.QUALIDADE_CARCACA "
                                    "ORDER BY ID_QUALIDADE_CARCACA"));
    Q_Classificacao = novaConsulta(this, "Q_Classificacao",
                                   QStringLiteral("SELECT ID_CLASSIFICACAO_PESAGEM, DESCRICAO "
                                                  "FROM TARVO_PEC.CLASSIFICACAO_PESAGEM "
                                                  "WHERE ATIVO = 1 AND CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // The session's current company wins and the bind is used only when GET_EMPRESA returns null.
    // A null setting counts as 0, which means band B is not reclassified.
    Q_Parametros = novaConsulta(
        this, "Q_Parametros",
        QStringLiteral("SELECT NVL(UTILIZA_DESCLASSIFICACAO_BANDA, 0) UTILIZA_DESCLASSIFICACAO_BANDA "
                       "FROM TARVO_PEC.PARAMETROS "
                       "WHERE CODIGO_EMPRESA = NVL(TARVO.PKG_TARVO.GET_EMPRESA, :CODIGO_EMPRESA)"));

    auto* area = new ui::Panel(this, QStringLiteral("PanelArea"));
    area->SetBevelOuter(ui::Panel::Bevel::bvNone);
    area->SetAlign(ui::Align::alClient);
    GroupBoxPesagens = new ui::GroupBox(area, QStringLiteral("GroupBoxPesagens"));
    GroupBoxPesagens->SetCaption(QStringLiteral("Pesagens"));
    GroupBoxPesagens->SetAlign(ui::Align::alClient);
    PanelEdicao = new ui::Panel(GroupBoxPesagens, QStringLiteral("PanelEdicao"));
    PanelEdicao->SetBevelOuter(ui::Panel::Bevel::bvNone);
    PanelEdicao->resize(width(), 48);
    PanelEdicao->SetAlign(ui::Align::alBottom);
    CXG_Pesagens = new ui::DbGrid(GroupBoxPesagens, QStringLiteral("CXG_Pesagens"), DS_Pesagens);
    CXG_Pesagens->SetAlign(ui::Align::alClient);
    CXG_Pesagens->SetReadOnly(true); // the drop-downs below edit the focused weighing
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"SEQ", "Seq.", 44},
        {"ESPECIE_A", "Espécie", 110},
        {"TIPIFICACAO_A", "Tipificação", 110},
        {"QUALIDADE_A", "Qualidade", 130},
        {"PESO_A", "Peso Banda A", 90},
        {"TIPIFICACAO_B", "Tipificação", 110},
        {"QUALIDADE_B", "Qualidade", 130},
        {"PESO_B", "Peso Banda B", 90},
        {"PESO_TOTAL", "Peso Total", 90},
        {"CLASSIFICACAO", "Classificação Pesagem", 150},
    };
    // The prefix test catches PESO_A, PESO_B and PESO_TOTAL, which get two decimals. The remaining
    // columns except SEQ hold ids shown as text by MostraDescricao, hence the left alignment.
    for (const auto& c : colunas) {
        ui::Column* col =
            CXG_Pesagens->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        if (QByteArray(c.campo).startsWith("PESO_"))
            col->DisplayFormat = QStringLiteral("##,###,##0.00");
        else if (QByteArray(c.campo) != "SEQ")
            col->Alignment = Qt::AlignLeft | Qt::AlignVCenter; // descriptions of the ids
    }

    // Builds one labelled drop-down bound to a field of the focused weighing. The label is handed
    // back only when the caller passes a pointer, which is done for the two band B controls that
    // FormShow has to hide along with their labels. Positions advance by 188: a width of 180 plus
    // a gap of 8, so 8, 196, 384, 572 and 760.
    auto escolha = [this](const char* nome, const char* rotulo, const char* campo, db::Query* lista,
                          const char* chave, int x, ui::Label** label) {
        auto* l = new ui::Label(PanelEdicao, QStringLiteral("lbl") + QLatin1String(nome),
                                QString::fromUtf8(rotulo));
        l->SetBounds(x, 2, 180, 15);
        if (label)
            *label = l;
        // Each drop-down gets its own data source, though bands A and B share the same list query.
        auto* fonte = new db::DataSource(this);
        fonte->SetDataSet(lista);
        auto* c =
            new ui::DBLookupComboBox(PanelEdicao, QLatin1String(nome), DS_Pesagens, QLatin1String(campo));
        c->SetBounds(x, 20, 180, 21);
        c->SetKeyField(QLatin1String(chave));
        c->SetListField(QStringLiteral("DESCRICAO"));
        c->SetListSource(fonte);
        // Posting on selection runs the required-field checks at once and not only at the
        // confirmation.
        c->OnSelect = [this] { PostaEscolha(); };
        return c;
    };
    cbxEspecie = escolha("cbxEspecie", "Espécie", "ESPECIE_A", Q_Especie, "ID_ESPECIE_GADO", 8, nullptr);
    cbxTipificacaoA = escolha("cbxTipificacaoA", "Tipificação", "TIPIFICACAO_A", Q_Tipificacao,
                              "ID_TIPIFICACAO_GADO", 196, nullptr);
    cbxQualidadeA = escolha("cbxQualidadeA", "Qualidade", "QUALIDADE_A", Q_Qualidade, "ID_QUALIDADE_CARCACA",
                            384, nullptr);
    cbxTipificacaoB = escolha("cbxTipificacaoB", "Tipificação Banda B", "TIPIFICACAO_B", Q_Tipificacao,
                              "ID_TIPIFICACAO_GADO", 572, &lblTipificacaoB);
    cbxQualidadeB = escolha("cbxQualidadeB", "Qualidade Banda B", "QUALIDADE_B", Q_Qualidade,
                            "ID_QUALIDADE_CARCACA", 760, &lblQualidadeB);
}

// The order matters: the lot gives the company, the company gives the parameter, and the parameter
// decides whether band B is shown and required. The lists are opened before AbrePesagens, since
// the display handlers return empty text while their list is closed.
void TF_ReclassificacaoPesagens::FormShow()
{
    TF_Single_Form5::FormShow();
    // Without a current company (a session the host did not set up) the lot's company rules.
    reabre(Q_Lote, QStringLiteral("ID_LOTE_ABATE"), vIdLoteAbate);
    reabre(Q_Parametros, QStringLiteral("CODIGO_EMPRESA"), valorDe(Q_Lote, QStringLiteral("CODIGO_EMPRESA")));
    // This flag drives more than visibility: it also decides which fields Q_PesagensBeforePost
    // requires and whether the confirmation takes band B from the screen or from the stored
    // values.
    m_bandaB = valorDe(Q_Parametros, QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")).toInt() == 1;
    for (const char* campo : {"TIPIFICACAO_B", "QUALIDADE_B"})
        CXG_Pesagens->ColumnByField(QLatin1String(campo))->SetVisible(m_bandaB);
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbxTipificacaoB, cbxQualidadeB, lblTipificacaoB, lblQualidadeB})
        w->setVisible(m_bandaB);
    for (db::Query* lista : {Q_Especie, Q_Tipificacao, Q_Qualidade}) {
        lista->Close();
        lista->Open();
    }
    for (ui::DBLookupComboBox* c :
         {cbxEspecie, cbxTipificacaoA, cbxQualidadeA, cbxTipificacaoB, cbxQualidadeB})
        c->ReloadList();
    AbrePesagens();
}

// Reloads lot, weighings and classes. It is called on opening and after each confirmation, whether
// that succeeded or failed, so the screen then shows what the database holds and unsaved choices
// are gone.
void TF_ReclassificacaoPesagens::AbrePesagens()
{
    reabre(Q_Lote, QStringLiteral("ID_LOTE_ABATE"), vIdLoteAbate);
    Q_Pesagens->Close();
    Q_Pesagens->ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value = vIdLoteAbate;
    Q_Pesagens->Open();
    // The handlers are set after each Open, on the fields of the query as it is now open, and
    // before the grid reloads, so that the cells show descriptions and not ids.
    MostraDescricao(Q_Pesagens->FieldByName(QStringLiteral("ESPECIE_A")), Q_Especie,
                    QStringLiteral("ID_ESPECIE_GADO"));
    for (const char* campo : {"TIPIFICACAO_A", "TIPIFICACAO_B"})
        MostraDescricao(Q_Pesagens->FieldByName(QLatin1String(campo)), Q_Tipificacao,
                        QStringLiteral("ID_TIPIFICACAO_GADO"));
    for (const char* campo : {"QUALIDADE_A", "QUALIDADE_B"})
        MostraDescricao(Q_Pesagens->FieldByName(QLatin1String(campo)), Q_Qualidade,
                        QStringLiteral("ID_QUALIDADE_CARCACA"));
    // Classes belong to a company, so this list waits for the lot's row, unlike the three lists
    // opened once in FormShow.
    reabre(Q_Classificacao, QStringLiteral("CODIGO_EMPRESA"),
           valorDe(Q_Lote, QStringLiteral("CODIGO_EMPRESA")));
    MostraDescricao(Q_Pesagens->FieldByName(QStringLiteral("CLASSIFICACAO")), Q_Classificacao,
                    QStringLiteral("ID_CLASSIFICACAO_PESAGEM"));
    CXG_Pesagens->Reload();
    // The drop-downs write into the current row, so it is put in edit state right away. An empty
    // list has no row to edit.
    if (!Q_Pesagens->IsEmpty())
        Q_Pesagens->Edit();
    // A lot can be closed only once: the button stays enabled only while there is no closing date.
    btnEncerrarLote->SetEnabled(valorDe(Q_Lote, QStringLiteral("DATA_ENCERRAMENTO")).isNull());
}

// Stores the choice in memory and reopens the row for the next one. If the validation refuses the
// post, its Abort leaves this method before the second Edit.
void TF_ReclassificacaoPesagens::PostaEscolha()
{
    if (editandoOuInserindo(Q_Pesagens)) {
        Q_Pesagens->Post();
        Q_Pesagens->Edit();
    }
}

// Reports the first missing field, in screen order, and aborts the post, so the user sees one
// message at a time. With species and quality both empty, only the species is mentioned. Band B is
// checked only when it is shown, because otherwise the user would have no control to fill it in.
void TF_ReclassificacaoPesagens::Q_PesagensBeforePost()
{
    auto vazio = [this](const char* campo) {
        return Q_Pesagens->FieldByName(QLatin1String(campo))->IsNull();
    };
    auto recusa = [](const QString& texto) {
        aviso(texto);
        throw platform::Abort();
    };
    if (vazio("ESPECIE_A"))
        recusa(QStringLiteral("Espécie é um campo obrigatório. Por favor, verifique!"));
    if (vazio("TIPIFICACAO_A"))
        recusa(QStringLiteral("Tipificação é um campo obrigatório. Por favor, verifique!"));
    if (vazio("QUALIDADE_A"))
        recusa(QStringLiteral("Qualidade é um campo obrigatório. Por favor, verifique!"));
    if (m_bandaB && vazio("TIPIFICACAO_B"))
        recusa(QStringLiteral("Tipificação é campo obrigatório. Por favor, verifique!"));
    if (m_bandaB && vazio("QUALIDADE_B"))
        recusa(QStringLiteral("Qualidade é um campo obrigatório. Por favor, verifique!"));
    if (vazio("CLASSIFICACAO"))
        recusa(QStringLiteral("Classificação da Pesagem é um campo obrigatório. Por favor, verifique!"));
}

// Finds the active class whose weight range holds the carcass total, both ends included: bands of
// 120 and 118.5 give 238.5, which fits a range of 225 to 240. The query sets no order, so the
// ranges of one species and company must not overlap. The caller treats a null result as no class
// found.
QVariant TF_ReclassificacaoPesagens::Classificacao(const QVariant& especie, const QVariant& peso,
                                                   const QVariant& empresa) const
{
    return primeiroValor(QStringLiteral("SELECT ID_CLASSIFICACAO_PESAGEM\n"
                                        "  FROM TARVO_PEC.CLASSIFICACAO_PESAGEM\n"
                                        " WHERE :PESO_TOTAL BETWEEN PESO_INICIAL AND PESO_FINAL\n"
                                        "   AND ATIVO = 1\n"
                                        "   AND ID_ESPECIE_GADO = :ID_ESPECIE_GADO\n"
                                        "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                         {{QStringLiteral("PESO_TOTAL"), peso},
                          {QStringLiteral("ID_ESPECIE_GADO"), especie},
                          {QStringLiteral("CODIGO_EMPRESA"), empresa}});
}

// Rewrites each listed weighing, changed or not, with a freshly determined class, since a new
// species can move the same weight into another class.
void TF_ReclassificacaoPesagens::B_ConfirmaClick()
{
    if (!Q_Pesagens->Active() || Q_Pesagens->IsEmpty())
        return;
    // The focused row is normally still in edit state. Posting it first applies the required-field
    // checks, and a refusal leaves the method before the controls are disabled or a transaction
    // begins.
    if (editandoOuInserindo(Q_Pesagens))
        Q_Pesagens->Post();
    // The loop moves the cursor through the rows; the controls are detached so they do not follow
    // it. Both the error path and the normal path enable them again after reloading.
    Q_Pesagens->DisableControls();
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    // The whole lot is one unit of work: a weighing without a class leaves every one as it was.
    try {
        // A transaction that is already open is joined instead of nested; the commit or rollback
        // below then covers its earlier work as well.
        if (!banco.InTransaction())
            banco.StartTransaction();
        try {
            auto v = [this](const char* campo) {
                return Q_Pesagens->FieldByName(QLatin1String(campo))->Value();
            };
            for (Q_Pesagens->First(); !Q_Pesagens->Eof(); Q_Pesagens->Next()) {
                // The total weight is not editable here, so the species is the only choice on
                // screen that can change the class.
                const QVariant classe = Classificacao(v("ESPECIE_A"), v("PESO_TOTAL"), v("CODIGO_EMPRESA"));
                if (classe.isNull())
                    throw platform::Exception(
                        QStringLiteral("Atenção! Classificação Pesagem não localizada! Espécie: ") +
                        Q_Pesagens->FieldByName(QStringLiteral("DESCRICAO_ESPECIE"))->AsString() +
                        QStringLiteral(" Peso: ") +
                        Q_Pesagens->FieldByName(QStringLiteral("PESO_TOTAL"))->AsString() +
                        QStringLiteral(" Empresa: ") +
                        Q_Pesagens->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsString());
                // With band B hidden its stored values are written back as they are.
                QVariantMap binds{
                    {QStringLiteral("ID_CARCACA_PESAGEM"), v("ID_CARCACA_PESAGEM")},
                    {QStringLiteral("ID_QUALIDADE_CARCACA"), v("QUALIDADE_A")},
                    {QStringLiteral("ID_TIPIFICACAO_GADO"), v("TIPIFICACAO_A")},
                    {QStringLiteral("ID_ESPECIE_GADO"), v("ESPECIE_A")},
                    {QStringLiteral("ID_TIPIFICACAO_GADO_B"),
                     m_bandaB ? v("TIPIFICACAO_B") : v("ID_TIPIFICACAO_GADO_B")},
                    {QStringLiteral("ID_QUALIDADE_CARCACA_B"),
                     m_bandaB ? v("QUALIDADE_B") : v("ID_QUALIDADE_CARCACA_B")},
                };
                binds.insert(QStringLiteral("ID_CLASSIFICACAO_PESAGEM"), classe);
                executa(kAtualizaPesagem, binds);
                // The second statement has no placeholder for the class, so the bind is taken out
                // to keep the map matching its text.
                binds.remove(QStringLiteral("ID_CLASSIFICACAO_PESAGEM"));
                executa(kAtualizaRegistro, binds);
            }
            banco.Commit();
        } catch (...) {
            if (banco.InTransaction())
                banco.Rollback();
            // The rollback comes first and the error goes on to the outer handler, which reloads
            // the list from the restored data before passing the error to the window.
            throw;
        }
    } catch (...) {
        AbrePesagens();
        Q_Pesagens->EnableControls();
        throw;
    }
    AbrePesagens();
    Q_Pesagens->EnableControls();
}

// Only ever turns canClose off, on any answer other than yes; otherwise the caller's value stands.
void TF_ReclassificacaoPesagens::FormCloseQuery(bool& canClose)
{
    if (editandoOuInserindo(Q_Pesagens) && Q_Pesagens->Modified() &&
        ui::MessageDlg(QStringLiteral("As alterações realizadas não serão salvas. Deseja realmente sair?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        canClose = false;
}

// Opens the dead-animals window filled in with the totals of Q_Lote and reports whether the user
// confirmed it. The caller must have refreshed Q_Lote just before, as the figures are taken from
// it as they are.
bool TF_ReclassificacaoPesagens::ConfirmaMortos()
{
    bool confirmado = false;
    UsaELibera(F_LoteAbateQuantidadeMortos, this, [&](TF_LoteAbateQuantidadeMortos& f) {
        f.AbreLote(vIdLoteAbate);
        db::Query* l = f.Q_LoteAbate;
        // The row must be in edit state before the values are assigned below.
        l->Edit();
        auto lote = [this](const char* campo) { return valorDe(Q_Lote, QLatin1String(campo)); };
        auto poe = [l](const char* campo, const QVariant& valor) {
            l->FieldByName(QLatin1String(campo))->Value = valor;
        };
        poe("QTDE_MORTOS_VIAGEM", lote("QUANTIDADE_MORTO"));
        poe("QTDE_MORTOS_SEQUESTRO", lote("QUANTIDADE_MORTOS_SEQUESTRO"));
        poe("TOTAL_MORTOS", lote("QUANTIDADE_MORTO").toInt() + lote("QUANTIDADE_MORTOS_SEQUESTRO").toInt());
        poe("PESO_MORTOS_VIAGEM", lote("PESO_MORTOS_VIAGEM"));
        poe("PESO_MORTOS_SEQUESTRO", lote("PESO_MORTOS_SEQUESTRO"));
        // The weight total is summed here from the two parts, so 410.5 and 230 give 640.5.
        poe("PESO_TOTAL_MORTOS",
            lote("PESO_MORTOS_VIAGEM").toDouble() + lote("PESO_MORTOS_SEQUESTRO").toDouble());
        poe("CODIGO_EMPRESA", lote("CODIGO_EMPRESA"));
        poe("QTDE_PESADAS", lote("Pesadas"));
        f.AlteraRegistro(*l);
        // Read after AlteraRegistro has returned and while the window is still available to the
        // callback; the local variable carries the answer out.
        confirmado = f.vConfirmado;
    });
    return confirmado;
}

// Closes the lot after the user agrees and, when vInformarAnimaisMortos is 1, after the dead
// animals are confirmed. Backing out of either step leaves before the closing block is run.
void TF_ReclassificacaoPesagens::btnEncerrarLoteClick()
{
    if (ui::MessageDlg(QStringLiteral("Deseja Encerrar o Lote?"), ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    // The button reflects the last reload, and another session may have closed the lot since. The
    // fresh read catches that and also gives ConfirmaMortos current totals.
    reabre(Q_Lote, QStringLiteral("ID_LOTE_ABATE"), vIdLoteAbate);
    if (!valorDe(Q_Lote, QStringLiteral("DATA_ENCERRAMENTO")).isNull()) {
        atencao(QStringLiteral("Atenção!\rEste Lote já foi encerrado."));
        return;
    }
    if (vInformarAnimaisMortos == 1 && !ConfirmaMortos())
        return;
    // The typification bonus is updated before the weighing is closed, and the COMMIT comes after
    // both calls, so an exception in either one skips it.
    executa(
        QStringLiteral("BEGIN\n"
                       "  TARVO_PEC.pkg_carcaca_pesagem.atualiza_bonus_tipificacao(:p_id_lote_abate, "
                       ":p_codigo_empresa);\n"
                       "  TARVO_PEC.pkg_lote_abate.encerrar_pesagem(:p_id_lote_abate, :p_codigo_empresa);\n"
                       "  COMMIT;\n"
                       "END;"),
        {{QStringLiteral("p_id_lote_abate"), vIdLoteAbate},
         {QStringLiteral("p_codigo_empresa"), valorDe(Q_Lote, QStringLiteral("CODIGO_EMPRESA"))}});
    // Reached only when the block raised no exception; after an error the window stays open.
    Close();
}
