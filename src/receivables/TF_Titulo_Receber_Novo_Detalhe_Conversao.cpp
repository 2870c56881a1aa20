// The read-only tabs of what happened to the title elsewhere: the conversions it took part in, the
// agents' commissions it produced (and where a conversion moved them) and the cancelled
// write-offs; and the handler run on every change of tab.
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "receivables/GradesDetalheTitulo.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe_Instrucoes.h"

using namespace receivables;

namespace {

// Key of TARVO.CLAUSULA_IN that lists the conversions of the tab.
constexpr int kClausulaConversoes = 50;

// The name goes through Latin-1 and the SQL through UTF-8, so keep object names plain ASCII. The
// query is owned by dono and comes back closed, because its parameters only get values later, in
// the Abre methods.
db::Query* consulta(QObject* dono, const char* nome, const char* sql)
{
    auto* q = new db::Query(dono);
    q->setObjectName(QLatin1String(nome));
    q->SQL = QString::fromUtf8(sql);
    return q;
}

} // namespace

// Builds the queries, sources and grids of the three tabs but opens none of them. The Abre methods
// use these pointers without testing them, so this has to run first. The tab sheets,
// Pnl_ComissaoConversao and PageControl1 must already exist when it is called.
void TF_Titulo_Receber_Novo_Detalhe::CriaConversao()
{
    // The first half finds conversions where the title is an origin, the second those where it is
    // a destination. UNION drops repeats, so a conversion that has the title in several items, or
    // on both sides, is listed once. The ascending order matters: AbreConversoes takes the last
    // row as the highest conversion number.
    Q_Conversao = consulta(this, "Q_Conversao", R"(SELECT /*PRG #4050*/ I.SEQUENCIAL_CONVERSAO
  FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER I
 WHERE I.SEQUENCIAL_TITULO_ORIGEM = :p_sequencial_titulo_origem
UNION
SELECT I.SEQUENCIAL_CONVERSAO
  FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER I
 WHERE I.SEQUENCIAL_TITULO_DESTINO = :p_sequencial_titulo_origem
 ORDER BY 1)");
    // This query has no parameter. It reads its conversions from TARVO.CLAUSULA_IN, where
    // AbreConversoes puts them. The 50 in the text is the value of kClausulaConversoes, so the two
    // have to change together. Items without an origin title fall out through the inner join,
    // while titles without a species or an index stay, with those columns null.
    Q_Origem =
        consulta(this, "Q_Origem", R"(SELECT /*PRG #4050*/ I.SEQUENCIAL_CONVERSAO, I.SEQUENCIAL_TITULO_ORIGEM,
       I.SEQUENCIAL_TITULO_DESTINO, I.TIPO_BAIXA, I.ORIGEM, T.data_vencimento, T.valor, E.CODIGO_ESPECIE,
       T.numero_titulo, T.codigo_empenho, T.codigo_indice, T.codigo_empresa, T.codigo_representante,
       T.codigo_representante_baixa, T.id_especie_cobranca, T.codigo_banco, IND.mascara,
       IND.DESCRICAO descricao_indice
  FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER I
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_ORIGEM
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN TARVO_FIN.INDICE IND ON IND.CODIGO_INDICE = T.CODIGO_INDICE
 WHERE I.SEQUENCIAL_CONVERSAO IN (SELECT C.NUMERO FROM TARVO.CLAUSULA_IN C WHERE C.CHAVE = 50)
 ORDER BY I.SEQUENCIAL_CONVERSAO, I.SEQUENCIAL_TITULO_ORIGEM)");
    // Hooked to AfterOpen because AbreConversoes closes and reopens the query on every change of
    // tab, and the format has to be applied after each opening.
    Q_Origem->AfterOpen = [](db::Query& q) { Formata(q, {"VALOR"}, ",0.00"); };
    DS_Origem = FonteDe(this, Q_Origem);
    // Takes a single conversion, unlike Q_Origem, which covers the whole list. The inner join
    // leaves out items that have no destination title.
    Q_Destino = consulta(this, "Q_Destino",
                         R"(SELECT /*PRG #4050*/ I.SEQUENCIAL_CONVERSAO, I.SEQUENCIAL_TITULO_DESTINO,
       V.CODIGO_EMPRESA_LOCAL, V.CODIGO_EMPRESA, V.CODIGO_INDICE, V.DESCRICAO_INDICE, V.CODIGO_ESPECIE,
       V.NUMERO_TITULO, V.DATA_VENCIMENTO, V.VALOR, IND.MASCARA
  FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER I
  JOIN TARVO_FIN.V_TITULO_RECEBER V ON V.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO
  LEFT JOIN TARVO_FIN.INDICE IND ON IND.CODIGO_INDICE = V.CODIGO_INDICE
 WHERE I.SEQUENCIAL_CONVERSAO = :sequencial_conversao
 ORDER BY I.SEQUENCIAL_TITULO_DESTINO)");
    Q_Destino->AfterOpen = [](db::Query& q) { Formata(q, {"VALOR"}, ",0.00"); };
    DS_Destino = FonteDe(this, Q_Destino);

    // The origin box keeps a fixed 470 pixels on the left and the destination box, aligned to the
    // client area, takes whatever width remains.
    auto* origem = new ui::GroupBox(TabConversao, QStringLiteral("gbOrigem"), QStringLiteral("Origem"));
    origem->SetAlign(ui::Align::alLeft);
    origem->setFixedWidth(470);
    DBGridOrigem = GradeLeitura(origem, "DBGridOrigem", DS_Origem,
                         {{"CODIGO_EMPRESA", "Empresa", 54},
                          {"SEQUENCIAL_TITULO_ORIGEM", "Chave", 60},
                          {"DESCRICAO_INDICE", "Índice", 60},
                          {"CODIGO_ESPECIE", "Espécie", 50},
                          {"NUMERO_TITULO", "Número Título", 90},
                          {"DATA_VENCIMENTO", "Vencimento", 76},
                          {"VALOR", "Valor", 80}});
    DBGridOrigem->SetAlign(ui::Align::alClient);
    SomaValor(DBGridOrigem);
    auto* destino = new ui::GroupBox(TabConversao, QStringLiteral("gbDestino"), QStringLiteral("Destino"));
    destino->SetAlign(ui::Align::alClient);
    DBGridDestino = GradeLeitura(destino, "DBGridDestino", DS_Destino,
                          {{"CODIGO_EMPRESA_LOCAL", "Local", 44},
                           {"CODIGO_EMPRESA", "Empresa", 54},
                           {"SEQUENCIAL_TITULO_DESTINO", "Chave", 60},
                           {"DESCRICAO_INDICE", "Índice", 60},
                           {"CODIGO_ESPECIE", "Espécie", 50},
                           {"NUMERO_TITULO", "Número Título", 90},
                           {"DATA_VENCIMENTO", "Vencimento", 76},
                           {"VALOR", "Valor", 80}});
    DBGridDestino->SetAlign(ui::Align::alClient);
    SomaValor(DBGridDestino);

    // "Comissão"
    Q_Comissao = consulta(this, "Q_Comissao", R"(SELECT /*PRG #4050*/ A.*, R.RAZAO_SOCIAL
  FROM TARVO_FIN.V_TITULO_CONTA_CORRENTE_AGENTE A
  LEFT JOIN TARVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = A.CODIGO_REPRESENTANTE
 WHERE A.SEQUENCIAL_TITULO_RECEBER = :CHAVE
 ORDER BY A.ID_CONTA_CORRENTE_AGENTE)");
    Q_Comissao->AfterOpen = [](db::Query& q) { Formata(q, {"VALOR_BASE", "VALOR_COMISSAO"}, ",0.00"); };
    DS_Comissao = FonteDe(this, Q_Comissao);
    Q_Comissao_Transferida =
        consulta(this, "Q_Comissao_Transferida",
                 R"(SELECT /*PRG #4050*/ DISTINCT V.numero_titulo, V.sequencial_titulo_receber
  FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER I
  JOIN TARVO_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = I.TIPO_BAIXA
  JOIN TARVO_FIN.ITEM_CONVERSAO_RECEBER D ON D.SEQUENCIAL_CONVERSAO = I.SEQUENCIAL_CONVERSAO
  JOIN TARVO_FIN.V_TITULO_RECEBER V ON V.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_DESTINO
 WHERE I.SEQUENCIAL_TITULO_ORIGEM = :p_sequencial_titulo_origem
   AND B.GERAR_ESTORNO_COMISSAO = 2
   AND D.SEQUENCIAL_TITULO_DESTINO IS NOT NULL
   AND D.SEQUENCIAL_TITULO_DESTINO <> :p_sequencial_titulo_origem
 ORDER BY V.sequencial_titulo_receber)");
    QWidget* comissao = TabSheet8;
    (new ui::Label(Pnl_ComissaoConversao, QString(),
                   QStringLiteral("Comissão transferida para o(s) Título(s)")))
        ->SetBounds(8, 6, 300, 15);
    // Starts without a caption; AbreComissaoTransferida writes the list of destination titles into
    // it.
    Lbl_TituloConversao = new ui::Label(Pnl_ComissaoConversao, QStringLiteral("Lbl_TituloConversao"));
    Lbl_TituloConversao->SetBounds(8, 24, 400, 60);
    Lbl_TituloConversao->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DBGridComissao = GradeLeitura(comissao, "DBGridComissao", DS_Comissao,
                           {{"ID_CONTA_CORRENTE_AGENTE", "Conta Corrente Agente", 90},
                            {"CODIGO_EMPRESA", "Empresa", 54},
                            {"DATA_CRIACAO", "Criação", 76},
                            {"DATA_LIBERACAO", "Liberação", 76},
                            {"STATUS", "Status", 70},
                            {"CODIGO_REPRESENTANTE", "Agente", 54},
                            {"RAZAO_SOCIAL", "Razão Social", 160},
                            {"CODIGO_ESPECIE_COMISSAO", "Cód. Especie Comissão", 80},
                            {"DESCRICAO_ESPECIE_COMISSAO", "Descrição Espec. Comissão", 140},
                            {"DOCUMENTO", "Documento", 90},
                            {"VALOR_BASE", "Valor Base", 80},
                            {"ALIQUOTA", "Aliquota", 60},
                            {"VALOR_COMISSAO", "Comissão", 80},
                            {"ID_TIPO_COMISSAO", "Tipo Comissão", 60},
                            {"DESCRICAO_TIPO_COMISSAO", "Descrição Tipo Comissão", 140},
                            {"OPERACAO", "Operação", 70},
                            {"SEQUENCIAL_PEDIDO", "Pedido", 70},
                            {"CODIGO_INSTRUCAO_COBRANCA", "Cód. Instrução", 60},
                            {"DESCRICAO_INSTRUCAO", "Descrição Instrução", 140},
                            {"SEQUENCIAL_TITULO_PAGAR", "Titulo Pagar", 70},
                            {"DATA_EMISSAO_TITULO_PAGAR", "Emissão Titulo Pagar", 90},
                            {"DATA_VENCIMENTO_TITULO_PAGAR", "Vencimento Titulo Pagar", 90}});
    DBGridComissao->SetAlign(ui::Align::alClient);

    // "Hist. Cancelamento Baixa"
    Q_HistCancelamentoBaixa =
        consulta(this, "Q_HistCancelamentoBaixa",
                 R"(SELECT /*PRG #4050*/ NUMERO_TITULO, DATA_CANCELAMENTO, USUARIO, DATA_BAIXA, VALOR
  FROM TARVO_FIN.V_CANCELAMENTO_TIT_RECEBER
 WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE
 ORDER BY DATA_CANCELAMENTO)");
    Q_HistCancelamentoBaixa->AfterOpen = [](db::Query& q) { Formata(q, {"VALOR"}, ",0.00"); };
    DS_HistCancelamentoBaixa = FonteDe(this, Q_HistCancelamentoBaixa);
    DBGridHistCancelamentoBaixa = GradeLeitura(TabSheet9, "DBGridHistCancelamentoBaixa", DS_HistCancelamentoBaixa,
                                        {{"NUMERO_TITULO", "Título", 90},
                                         {"DATA_CANCELAMENTO", "Cancelamento", 110},
                                         {"USUARIO", "Usuário", 90},
                                         {"DATA_BAIXA", "Baixa", 110},
                                         {"VALOR", "Valor", 90}});
    // Column 0 is NUMERO_TITULO because it comes first in the list above. A column added before it
    // would be hidden in its place.
    DBGridHistCancelamentoBaixa->Columns(0)->SetVisible(false);
    DBGridHistCancelamentoBaixa->SetAlign(ui::Align::alClient);

    // Connected at the end, once every query and grid created here exists, since the handler opens
    // several of them.
    PageControl1->OnChange = [this] { PageControl1Change(); };
}

// Reloads the two queries that depend on nothing but the title's key. If there is no open title
// query it returns and leaves them as they were.
void TF_Titulo_Receber_Novo_Detalhe::AbreConsultasDoTitulo()
{
    db::Query* t = DS_Titulo_Receber ? DS_Titulo_Receber->DataSet() : nullptr;
    if (!t || !t->Active())
        return;
    // With no title row the key is null. An SQL comparison with null matches no row, so both grids
    // come up empty instead of keeping the rows of an earlier title.
    const QVariant chave = t->IsEmpty() ? QVariant() : t->FieldByName(QStringLiteral("CHAVE"))->Value();
    for (db::Query* q : {Q_Comissao, Q_HistCancelamentoBaixa}) {
        q->Close();
        q->ParamByName(QStringLiteral("CHAVE"))->Value = chave;
        q->Open();
    }
}

// Works in two stages: Q_Conversao finds the conversion numbers, then those numbers feed the other
// two queries. The title's data set is used without a test, so the caller has to make sure it is
// open, as PageControl1Change does.
void TF_Titulo_Receber_Novo_Detalhe::AbreConversoes()
{
    const QVariant chave = DS_Titulo_Receber->DataSet()->FieldByName(QStringLiteral("CHAVE"))->Value();
    Q_Conversao->Close();
    Q_Conversao->ParamByName(QStringLiteral("p_sequencial_titulo_origem"))->Value = chave;
    Q_Conversao->Open();
    // Key 50 is cleared before the new numbers go in, otherwise conversions of a title shown
    // earlier would also appear among the origins.
    LimpaClausulaIn(kClausulaConversoes);
    for (Q_Conversao->First(); !Q_Conversao->Eof(); Q_Conversao->Next())
        InsereClausulaIn(kClausulaConversoes, Q_Conversao->Fields(0)->Value());
    // Has to come after the loop, because Q_Origem reads the table at the moment it opens.
    Q_Origem->Close();
    Q_Origem->Open();
    // Only the last conversion listed shows its destinations.
    Q_Conversao->Last();
    // With conversions 12, 40 and 57 the origin grid shows the titles of all three, but this query
    // gets only 57. With no conversion it gets null and returns no rows.
    Q_Destino->Close();
    Q_Destino->ParamByName(QStringLiteral("sequencial_conversao"))->Value =
        Q_Conversao->IsEmpty() ? QVariant() : Q_Conversao->Fields(0)->Value();
    Q_Destino->Open();
}

// Counts on PageControl1Change having collapsed the panel beforehand. When no commission was
// transferred it returns early and the panel simply stays at height zero.
void TF_Titulo_Receber_Novo_Detalhe::AbreComissaoTransferida()
{
    Q_Comissao_Transferida->Close();
    Q_Comissao_Transferida->ParamByName(QStringLiteral("p_sequencial_titulo_origem"))->Value =
        DS_Titulo_Receber->DataSet()->FieldByName(QStringLiteral("CHAVE"))->Value();
    Q_Comissao_Transferida->Open();
    if (Q_Comissao_Transferida->IsEmpty())
        return;
    Pnl_ComissaoConversao->SetAlign(ui::Align::alClient);
    // setFixedHeight(0) pinned both the minimum and the maximum height. Both limits must be
    // lifted, or the client alignment could not make the panel grow.
    Pnl_ComissaoConversao->setMinimumHeight(0);
    Pnl_ComissaoConversao->setMaximumHeight(QWIDGETSIZE_MAX);
    Pnl_ComissaoConversao->raise();
    // One line per destination title, in order of key. Title 1001 with key 55 becomes "1001, chave
    // 55".
    QString lista;
    for (Q_Comissao_Transferida->First(); !Q_Comissao_Transferida->Eof(); Q_Comissao_Transferida->Next())
        lista +=
            Q_Comissao_Transferida->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString() +
            QStringLiteral(", chave ") +
            Q_Comissao_Transferida->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString() +
            QLatin1Char('\n');
    Lbl_TituloConversao->SetCaption(lista);
}

// Switches the five boleto buttons together, from the collection species, the outgoing invoice,
// the configuration and the origin of the title.
void TF_Titulo_Receber_Novo_Detalhe::AjustaBotoesBoleto()
{
    db::Query& t = *DS_Titulo_Receber->DataSet();
    auto f = [&t](const char* n) { return t.FieldByName(QLatin1String(n)); };
    const bool especie = !f("ID_ESPECIE_COBRANCA")->IsNull();
    bool habilita;
    // The tests run left to right, so the configuration is read only for a title that has a
    // species and no SEQUENCIAL_NOTA_SAIDA. When it is METODO_A the buttons are enabled without
    // looking at the type of the species.
    if (especie && f("SEQUENCIAL_NOTA_SAIDA")->IsNull() &&
        BuscaValorConfig(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QLatin1String("METODO_A")) {
        habilita = true;
    } else {
        const QString tipo = especie
                                 ? BuscaCampo(QStringLiteral("TARVO_FIN.ESPECIE_COBRANCA"),
                                              QStringLiteral("TIPO"), QStringLiteral("ID_ESPECIE_COBRANCA"),
                                              QString(), f("ID_ESPECIE_COBRANCA")->Value())
                                       .toString()
                                 : QString();
        // Either condition is enough. A species of type CO enables the buttons whatever the
        // origin. A title without a species has no type to look up, so only origin F can enable
        // them.
        habilita = tipo == QLatin1String("CO") || f("ORIGEM")->AsString() == QLatin1String("F");
    }
    for (ui::SpeedButton* b : {btnVisualizaBoleto, btnEnvia, btnNovoBoleto, btnSubstituirBoleto, btnComplementar})
        b->SetEnabled(habilita);
}

// Runs the same steps whichever tab was chosen, so each change of tab queries the database again.
// The test at the top is what lets the methods called below use the title's data set without
// checking it.
void TF_Titulo_Receber_Novo_Detalhe::PageControl1Change()
{
    if (!DS_Titulo_Receber || !DS_Titulo_Receber->DataSet() || !DS_Titulo_Receber->DataSet()->Active())
        return;
    // 1
    Pnl_ComissaoConversao->SetAlign(ui::Align::alNone);
    // Collapses the panel before step 6 decides whether to show it again. Without this, a panel
    // opened for one title would still cover the tab for the next title that has no transferred
    // commission.
    Pnl_ComissaoConversao->setFixedHeight(0);
    // 2: "Comentários" reloads itself when its tab is chosen.
    // 3
    AjustaBotoesBoleto();
    // 4
    AbreConversoes();
    // 5
    AbreSerasa();
    // 6
    AbreComissaoTransferida();
    // 7
    MarcaRetornadoCarteira();
    // 8
    PaginaInstrucoes->AtualizaTravas();
    // 9
    if (F_Titulo_Receber_Novo && F_Titulo_Receber_Novo->ConsultaParametrosCobranca)
        VisaoParametrosCobranca();
    else
        AjustaBotoesBoletoSupplier();
    // 10
    ZeraCotacaoTituloLiquidado();
    // Kept at the end so that it runs after the steps that set the state of controls, such as
    // AjustaBotoesBoleto, and none of them can override it.
    TravaSomenteLeitura();
}
