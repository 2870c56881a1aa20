// The manual outgoing-invoice list: its query and update statements, the state filter and
// colours, the buttons by row and the hand-offs that need no header window.
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa.h"

#include "framework/ClausulaIn.h"
#include "outgoing_invoices/TF_Nota_Faturada.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

#include <QKeySequence>
#include <QPalette>

#include <utility>

// The pointer turns null by itself when the window is destroyed, so test it before use.
QPointer<TF_Nota_Avulsa> F_Nota_Avulsa;

namespace {

// The inner select X picks the notes of origin M for the company and period and gives each a
// state: the stored one, else D when it has divergences, else P. SituacaoNotaAvulsa applies the
// same rule in C++, so change both together. The outer WHERE keeps the states whose letters
// Q_Nota_SaidaBeforeOpen put under key 0; with no letter there the list is empty. Apart from the
// company, the related tables come in by LEFT JOIN, so a note without a client, order or carrier
// still shows.
const char* const kSqlNotaSaida = R"(SELECT /*PRG #4486*/ N.*, X.SITUACAO_NOTA,
       SUBSTR(N.OBSERVACOES_CORPO, 1, 250) OBS_CORPO,
       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.CGC CGC_CLIENTE, C.UF ESTADO_CLIENTE,
       C.ENDERECO || ', ' || C.NUMERO ENDERECO_CLIENTE, C.CIDADE CIDADE_CLIENTE, C.BAIRRO BAIRRO_CLIENTE,
       C.CEP CEP_CLIENTE, C.INSCRICAO_ESTADUAL INSCRICAO_CLIENTE, C.ENDERECO_COBRANCA ENDERECO_COBRANCA_CLIENTE,
       C.CEP_COBRANCA CEP_COBRANCA_CLIENTE, C.SUFRAMA, C.DATA_VALIDADE_SUFRAMA, C.ORGAO_PUBLICO,
       NVL(N.ID_CUPOM, 0) NOTA_PDV,
       CP.OPERACAO OPERACAO_CATEGORIA, CP.DESCRICAO DESCRICAO_CATEGORIA, CP.NOTA_COMPLEMENTO,
       NVL(CP.NFE_PRODUTOR_RURAL, 0) NFE_PRODUTOR_RURAL, NVL(CP.NFE_TRANSMITIDA_FORA_SISTEMA, 0) NFE_TRANSMITIDA_FORA_SISTEMA,
       T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA, PR.DESCRICAO,
       CPG.CODIGO_CONDICAO_PAGAMENTO, CPG.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,
       EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, P.NUMERO_PEDIDO, P.DATA_EMISSAO EMISSAO_PEDIDO,
       I.DESCRICAO DESCRICAO_INDICE,
       CASE WHEN F.CODIGO_FORNECEDOR IS NOT NULL AND F.CGC IS NOT NULL THEN F.UF ELSE C.UF END UF_CLIENTE_FORNECEDOR,
       E.UF UF_EMPRESA,
       (SELECT COUNT(*) FROM TARVO_MAT.TRANSFERENCIA TR
         WHERE TR.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA) TRANSFERENCIA,
       REF.NOTA_SAIDA NUMERO_NOTA_REFERENCIADA, REF.ESPECIE ESPECIE_REFERENCIADA, REF.SERIE SERIE_REFERENCIADA,
       REF.DATA_EMISSAO DATA_EMISSAO_REFERENCIADA,
       NVL(E.INCIDE_ISS, 0) INCIDE_ISS, E.RAMO_ATIVIDADE,
       PDV.CODIGO CODIGO_PDV, PDV.NOME NOME_PDV,
       TARVO_NFE.DESCRICAO_SITUACAO(NVL(NF.SITUACAO, 'D'), 'NS') DESC_SITUACAO,
       TARVO_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO) DESC_FORMA_EMISSAO,
       NVL(MNF.CODIGO, MCP.CODIGO) MODELO_DOCUMENTO,
       NVL(CASE WHEN MNF.ID_MODELO_DOCUMENTO_EFD IS NOT NULL THEN MNF.VALIDA_CFOP ELSE MCP.VALIDA_CFOP END, 0) VALIDA_CFOP,
       CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL
            THEN NF.USUARIO_CRIACAO || ' ' || TO_CHAR(NF.DATA_CRIACAO, 'DD/MM/YYYY hh24:mi') END CRIACAO,
       CA.DESCRICAO DESCRICAO_COD_ATIVIDADE, PO.DESCRICAO DESC_PORTO
  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN (SELECT S.SEQUENCIAL_NOTA_SAIDA,
               CASE WHEN S.SITUACAO IS NOT NULL THEN S.SITUACAO
                    WHEN EXISTS (SELECT 1 FROM TARVO_MAT.NOTA_SAIDA_DIVERGENCIA D
                                  WHERE D.SEQUENCIAL_NOTA_SAIDA = S.SEQUENCIAL_NOTA_SAIDA) THEN 'D'
                    ELSE 'P' END SITUACAO_NOTA
          FROM TARVO_MAT.NOTA_SAIDA S
         WHERE S.ORIGEM = 'M' AND S.CODIGO_EMPRESA = :EMPRESA
           AND S.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL) X
    ON X.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO
  LEFT JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_VEN.CONDICAO_PAGAMENTO CPG ON CPG.SEQUENCIAL_CONDICAO_PAGAMENTO = N.SEQUENCIAL_CONDICAO_PAGAMENTO
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = N.ID_ESPECIE_COBRANCA
  LEFT JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
  LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = N.CODIGO_INDICE
  LEFT JOIN TARVO_MAT.NOTA_SAIDA REF ON REF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL_REFERENCIA
  LEFT JOIN TARVO_FIN.PDV PDV ON PDV.SEQUENCIAL_PDV = N.SEQUENCIAL_PDV
  LEFT JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD MNF ON MNF.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD MCP ON MCP.ID_MODELO_DOCUMENTO_EFD = CP.ID_MODELO_DOCUMENTO_EFD
  LEFT JOIN TARVO_MAT.CODIGO_ATIVIDADE CA ON CA.CODIGO_ATIVIDADE = N.CODIGO_ATIVIDADE_SERVICO
  LEFT JOIN TARVO_VEN.PORTO PO ON PO.SEQUENCIAL_PORTO = N.SEQUENCIAL_PORTO
 WHERE X.SITUACAO_NOTA IN (SELECT CARACTER FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)
/* Clausula WHERE */
/* Clausula ORDER BY */
 ORDER BY N.DATA_EMISSAO DESC, N.NOTA_SAIDA DESC)";

// The columns the insert and update statements write, in the statements' order.
const char* const kColunasGravadas[] = {
    "SEQUENCIAL_LANCAMENTO", "NOTA_SAIDA", "SEQUENCIAL_PEDIDO", "CODIGO_FORNECEDOR", "CODIGO_EMPRESA", "ESPECIE",
    "SERIE", "DATA_SAIDA", "DATA_EMISSAO", "TOTAL_PRODUTOS", "VALOR_TOTAL", "OBSERVACOES", "DESCONTO", "FRETE",
    "DESPESAS_ACESSORIAS", "OBSERVACOES_LIVROS_FISCAIS", "OBSERVACOES_CORPO", "OBSERVACOES_ADICIONAIS",
    "QUANTIDADE_VOLUMES", "ESPECIE_VOLUMES", "MARCA", "SITUACAO", "PRORROGACAO_VENCIMENTO", "SEQUENCIAL_ROMANEIO",
    "TIPO_FRETE", "SEQUENCIAL_TIPO_TRANSFERENCIA", "NUMERO_LIVROS", "CODIGO_EMPRESA_ORIGEM", "SEQUENCIAL_DISPLAY",
    "CODIGO_CLIENTE", "DATA_CANCELAMENTO", "USUARIO_CANCELAMENTO", "SEQUENCIAL_TRANSPORTADORA",
    "SEQUENCIAL_CATEGORIA_PEDIDO", "PESO_BRUTO", "PESO_LIQUIDO", "ORIGEM", "PLACA_VEICULO", "UF_PLACA",
    "ID_PROPRIEDADE_RURAL", "NOTA_MANUAL", "VALOR_IPI", "ALIQUOTA_FRETE", "ID_ESPECIE_COBRANCA",
    "SEQUENCIAL_CONDICAO_PAGAMENTO", "SELO_FISCAL", "UF", "NUMERO_COMPLEMENTO", "CODIGO_INDICE",
    "ID_NOTA_FISCAL_REFERENCIA", "SEQUENCIAL_PDV", "NUMERO_CUPOM_FISCAL", "DATA_EMISSAO_CUPOM_FISCAL",
    "CHAVE_ACESSO_NFE", "CODIGO_ATIVIDADE_SERVICO", "ID_PESAGEM", "FINALIDADE_EMISSAO", "DESCONTO_VALOR",
    "SEQUENCIAL_PORTO"};

// Gives the expression written for a column: normally the parameter of the same name, but for two
// columns a null becomes 0 on its way to the table.
QString ValorGravado(const QString& coluna)
{
    if (coluna == QLatin1String("PRORROGACAO_VENCIMENTO"))
        return QStringLiteral("NVL(:PRORROGACAO_VENCIMENTO, 0)");
    if (coluna == QLatin1String("VALOR_IPI"))
        return QStringLiteral("NVL(:VALOR_IPI,0)");
    return QLatin1Char(':') + coluna;
}

// Names and values grow in the same loop, so each value stands at the place of its column. The key
// is added by hand because kColunasGravadas leaves it out, which also keeps the update from
// rewriting it.
QString SqlInsercao()
{
    QStringList colunas{QStringLiteral("SEQUENCIAL_NOTA_SAIDA")};
    QStringList valores{QStringLiteral(":SEQUENCIAL_NOTA_SAIDA")};
    for (const char* c : kColunasGravadas) {
        colunas << QString::fromLatin1(c);
        valores << ValorGravado(QString::fromLatin1(c));
    }
    return QStringLiteral("INSERT /*PRG #4486*/ INTO TARVO_MAT.NOTA_SAIDA\n  (%1)\nVALUES\n  (%2)")
        .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

// Builds one assignment per column, such as VALOR_IPI = NVL(:VALOR_IPI,0), and finds the row by
// the key under its OLD_ name, as the delete statement does. A column added to kColunasGravadas
// enters the insert and the update at once.
QString SqlAlteracao()
{
    QStringList pares;
    for (const char* c : kColunasGravadas)
        pares << QString::fromLatin1(c) + QStringLiteral(" = ") + ValorGravado(QString::fromLatin1(c));
    return QStringLiteral("UPDATE /*PRG #4486*/ TARVO_MAT.NOTA_SAIDA\n   SET %1\n WHERE SEQUENCIAL_NOTA_SAIDA = "
                          ":OLD_SEQUENCIAL_NOTA_SAIDA")
        .arg(pares.join(QStringLiteral(",\n       ")));
}

// A name the query doesn't return is passed over, so one list of names can serve even if a column
// is absent.
void Formata(db::Query& q, std::initializer_list<const char*> nomes, const QString& formato)
{
    for (const char* nome : nomes)
        if (db::Field* f = q.FindField(QString::fromLatin1(nome)))
            f->DisplayFormat = formato;
}

} // namespace

QString SituacaoNotaAvulsa(const QVariant& situacao, bool temDivergencia)
{
    const QString s = situacao.toString();
    if (!situacao.isNull() && !s.isEmpty())
        return s;
    return temDivergencia ? QStringLiteral("D") : QStringLiteral("P");
}

// Expects the stored state, so a note that the list shows as P for want of one comes in with an
// empty text. Such a note can be cancelled but not printed. C and R leave at once with change and
// delete off, and the other flags keep the defaults of the struct.
BotoesNotaAvulsa BotoesPorSituacao(const QString& situacao, int notaManual)
{
    BotoesNotaAvulsa b;
    if (situacao == QLatin1String("C") || situacao == QLatin1String("R")) {
        b.altera = false;
        b.exclui = false;
        return b;
    }
    b.cancela = true;
    if (situacao == QLatin1String("I")) {
        b.exclui = notaManual == 1;
        b.liberaImpressao = true;
    }
    // Duplicates and slips exist once a note is closed.
    b.imprime = situacao == QLatin1String("G") || situacao == QLatin1String("I");
    return b;
}

// Sets up both queries and their events before CriaControles runs, because the company combo and
// the grid are tied to DS_Empresa and DS_Nota_Saida as they are made.
TF_Nota_Avulsa::TF_Nota_Avulsa(QWidget* owner) : TF_EntryGrid2(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa"));
    SetCaption(QStringLiteral("Nota Fiscal de Saída Manual"));
    resize(1180, 600);

    Q_Nota_Saida = new db::Query(this);
    Q_Nota_Saida->setObjectName(QStringLiteral("Q_Nota_Saida"));
    AddComponent(Q_Nota_Saida, ui::ComponentKind::Query);
    Q_Nota_Saida->SQL = QString::fromUtf8(kSqlNotaSaida);
    Upd_Nota_Saida = new db::UpdateSql(this);
    Upd_Nota_Saida->setObjectName(QStringLiteral("Upd_Nota_Saida"));
    Upd_Nota_Saida->InsertSQL = SqlInsercao();
    Upd_Nota_Saida->ModifySQL = SqlAlteracao();
    Upd_Nota_Saida->DeleteSQL = QStringLiteral("DELETE /*PRG #4486*/ FROM TARVO_MAT.NOTA_SAIDA "
                                               "WHERE SEQUENCIAL_NOTA_SAIDA = :OLD_SEQUENCIAL_NOTA_SAIDA");
    // The list is a join of many tables, so a changed row is saved through the three statements of
    // Upd_Nota_Saida, which write only to NOTA_SAIDA. With cached updates a posted row is held
    // back until the updates are applied.
    Q_Nota_Saida->CachedUpdates = true;
    Q_Nota_Saida->UpdateObject = Upd_Nota_Saida;
    Q_Nota_Saida->BeforeOpen = [this](db::Query&) { Q_Nota_SaidaBeforeOpen(); };
    Q_Nota_Saida->AfterOpen = [this](db::Query&) { Q_Nota_SaidaAfterOpen(); };
    Q_Nota_Saida->AfterScroll = [this](db::Query&) { Q_Nota_SaidaAfterScroll(); };
    Q_Nota_Saida->AfterInsert = [this](db::Query&) { Q_Nota_SaidaAfterInsert(); };
    Q_Nota_Saida->BeforePost = [this](db::Query&) { Q_Nota_SaidaBeforePost(); };
    Q_Nota_Saida->BeforeDelete = [this](db::Query&) { Q_Nota_SaidaBeforeDelete(); };
    // The database's message, as a plain error.
    Q_Nota_Saida->OnUpdateError = [this](db::Query&, const platform::DatabaseError& erro, db::UpdateKind,
                                         db::UpdateAction&) { Q_Nota_SaidaUpdateError(erro); };
    DS_Nota_Saida = new db::DataSource(this);
    DS_Nota_Saida->setObjectName(QStringLiteral("DS_Nota_Saida"));
    DS_Nota_Saida->SetDataSet(Q_Nota_Saida);
    MainTable = Q_Nota_Saida;

    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    AddComponent(Q_Empresa, ui::ComponentKind::Query);
    // Only companies for which PERMISSAO_EMPRESA answers 1 are listed. NOME_EMPRESA puts the code
    // before the name, so company 7 reads (07) and then its name.
    Q_Empresa->SQL = QStringLiteral(R"(SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.UF, E.CIDADE,
       '(' || LPAD(TO_CHAR(E.CODIGO_EMPRESA), 2, '0') || ') ' || E.RAZAO_SOCIAL NOME_EMPRESA
  FROM TARVO_FIS.EMPRESA E
 WHERE TARVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY E.RAZAO_SOCIAL)");
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->setObjectName(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa);

    CriaControles();
}

TF_Nota_Avulsa::~TF_Nota_Avulsa() = default;

// A toolbar button and its menu item share one handler, so both behave alike; the keyboard
// shortcuts hang on the menu items.
void TF_Nota_Avulsa::CriaControles()
{
    auto botao = [this](const char* nome, const QString& caption, const QString& hint) {
        auto* b = new ui::SpeedButton(ToolBar1, QString::fromLatin1(nome), caption, hint);
        b->SetFlat(true);
        ToolBar1->AddControl(b);
        return b;
    };
    B_Localiza = botao("B_Localiza", QStringLiteral("&Localiza"), QStringLiteral("Localiza as notas do filtro"));
    b_eDoc = botao("b_eDoc", QStringLiteral("e&Doc"), QStringLiteral("Abrir gerenciador eDoc"));
    B_Localiza->OnClick = [this] { B_LocalizaClick(); };
    Localiza1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Localiza1"), QStringLiteral("Localiza"),
                                 QKeySequence(Qt::CTRL | Qt::Key_L));
    Localiza1->OnClick = [this] { B_LocalizaClick(); };
    eDoc1 = new ui::MenuItem(PopupMenu1, QStringLiteral("eDoc1"), QStringLiteral("eDoc"),
                             QKeySequence(Qt::CTRL | Qt::Key_D));
    b_eDoc->OnClick = [this] { b_eDocClick(); };
    eDoc1->OnClick = [this] { b_eDocClick(); };
    N4 = new ui::MenuItem(PopupMenu1, QStringLiteral("N4"), QStringLiteral("-"));
    LiberaImpressao1 = new ui::MenuItem(PopupMenu1, QStringLiteral("LiberaImpressao1"),
                                        QStringLiteral("Liberar para Nova Impressão"));
    Cancela1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancelar Nota"));
    ImprimeDuplicata1 =
        new ui::MenuItem(PopupMenu1, QStringLiteral("ImprimeDuplicata1"), QStringLiteral("Imprimir Duplicata(s)"));
    ImprimeBoleto1 = new ui::MenuItem(PopupMenu1, QStringLiteral("ImprimeBoleto1"), QStringLiteral("Imprimir Boleto(s)"));
    LiberaImpressao1->OnClick = [this] { SpeedButton1Click(); };
    Cancela1->OnClick = [this] { b_cancelaClick(); };
    ImprimeDuplicata1->OnClick = [this] { b_imprime_duplicataClick(); };
    ImprimeBoleto1->OnClick = [this] { b_imprime_boletoClick(); };
    // These act on the current note and start disabled; Q_Nota_SaidaAfterScroll turns them on once
    // a row allows it.
    for (ui::MenuItem* m : {LiberaImpressao1, Cancela1, ImprimeDuplicata1, ImprimeBoleto1})
        m->SetEnabled(false);

    Panel_Filtro = new ui::Panel(this, QStringLiteral("Panel_Filtro"));
    Panel_Filtro->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel_Filtro->resize(width(), 62);
    Panel_Filtro->SetAlign(ui::Align::alTop);
    Label_Empresa = new ui::Label(Panel_Filtro, QStringLiteral("Label_Empresa"), QStringLiteral("Empresa"));
    Label_Empresa->SetBounds(8, 4, 60, 16);
    combo_empresas = new ui::LookupComboBox(Panel_Filtro, QStringLiteral("combo_empresas"));
    combo_empresas->SetBounds(8, 22, 330, 24);
    combo_empresas->SetListSource(DS_Empresa);
    combo_empresas->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    combo_empresas->SetListField(QStringLiteral("NOME_EMPRESA"));
    Label_Periodo = new ui::Label(Panel_Filtro, QStringLiteral("Label_Periodo"), QStringLiteral("Período de Emissão"));
    Label_Periodo->SetBounds(350, 4, 140, 16);
    ADTDataInicial = new ui::DateEdit(Panel_Filtro, QStringLiteral("ADTDataInicial"));
    ADTDataInicial->SetBounds(350, 22, 100, 24);
    Label_A = new ui::Label(Panel_Filtro, QStringLiteral("Label_A"), QStringLiteral("a"));
    Label_A->SetBounds(456, 26, 12, 16);
    ADTDataFinal = new ui::DateEdit(Panel_Filtro, QStringLiteral("ADTDataFinal"));
    ADTDataFinal->SetBounds(470, 22, 100, 24);
    // Each entry holds the address of the member to fill, so the loop can both create the box and
    // store it. The first three start ticked, and a search with the filter untouched therefore
    // leaves out issued, cancelled and denied notes.
    const struct
    {
        ui::CheckBox** caixa;
        const char* nome;
        const char* texto;
        bool marcada;
    } caixas[] = {
        {&CkbAbertas, "CkbAbertas", "* Abertas", true},
        {&CkbDivergentes, "CkbDivergentes", "* Divergente", true},
        {&CkbEmEmissao, "CkbEmEmissao", "* Em Emissão", true},
        {&CkbEmitidas, "CkbEmitidas", "* Emitida", false},
        {&CkbCanceladas, "CkbCanceladas", "* Cancelada", false},
        {&CkbDenegadas, "CkbDenegadas", "* Denegada", false},
    };
    // The final places come from the second loop, three to a row: the fifth box, i = 4, falls in
    // column 1 of row 1, at x = 590 + 130 = 720 and y = 4 + 28 = 32.
    int x = 590;
    for (const auto& c : caixas) {
        *c.caixa = new ui::CheckBox(Panel_Filtro, QString::fromLatin1(c.nome), QString::fromUtf8(c.texto));
        (*c.caixa)->SetBounds(x, 24, 112, 20);
        (*c.caixa)->SetChecked(c.marcada);
        QFont f = (*c.caixa)->font();
        f.setBold(true);
        (*c.caixa)->setFont(f);
        x += 96;
    }
    // Three and three, so that the longest captions fit.
    for (int i = 0; i < 6; ++i)
        (*caixas[i].caixa)->SetBounds(590 + (i % 3) * 130, 4 + (i / 3) * 28, 126, 22);

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_Nota_Saida);
    DBGrid1->SetAlign(ui::Align::alClient);
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"MODELO_DOCUMENTO", "Mod.", 40},
        {"ESPECIE", "Esp.", 45},
        {"SERIE", "Série", 40},
        {"NOTA_SAIDA", "Documento", 75},
        {"DESC_SITUACAO", "Situação", 110},
        {"DESC_FORMA_EMISSAO", "Modo", 80},
        {"SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria", 65},
        {"CODIGO_CLIENTE", "Destinatário", 80},
        {"RAZAO_SOCIAL_CLIENTE", "Razão Social", 215},
        {"DATA_EMISSAO", "Emissão", 80},
        {"DATA_SAIDA", "Saída", 80},
        {"VALOR_TOTAL", "Valor Total", 95},
        {"CRIACAO", "Criação", 165},
    };
    for (const auto& c : colunas)
        DBGrid1->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    DBGrid1->SetMultiSelect(true);
    DBGrid1->OnTitleClick = [this](ui::Column& coluna) { OnCliqueTitulo(coluna); };
    // A double click counts as pressing B_Altera and obeys the same rule, so a note that can't be
    // changed doesn't open this way.
    DBGrid1->OnDblClick = [this] {
        if (B_Altera->Enabled())
            B_Altera->Click();
    };
    DBGrid1->OnDrawCell = [this](const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style) {
        DBGrid1DrawColumnCell(row, column, style);
    };
    Grid = DBGrid1;
}

void TF_Nota_Avulsa::FormCreate()
{
    TF_EntryGrid2::FormCreate();
    MainTable = Q_Nota_Saida;
    // The detail window is given the list's own data source, so the two share the current row.
    // ReabreLista is the way back: it passes a note's key to ReabreNaNota, which searches again
    // and returns to that note.
    ui::CreateForm(F_Nota_Avulsa_Detalhe, this);
    F_Nota_Avulsa_Detalhe->LigaCampos(DS_Nota_Saida);
    F_Nota_Avulsa_Detalhe->ReabreLista = [this](const QVariant& nota) { ReabreNaNota(nota); };
    CriaNumeracao();
    // Only a data holder for the duplicate printing: never shown.
    ui::CreateForm(F_Nota_Faturada, this);
}

void TF_Nota_Avulsa::FormShow()
{
    // The captions and colours of the states are the database's (screen codes, not note states).
    const std::pair<ui::CheckBox*, const char*> telas[] = {
        {CkbAbertas, "D"},   {CkbDivergentes, "I"}, {CkbEmEmissao, "E"},
        {CkbEmitidas, "A"},  {CkbCanceladas, "C"},  {CkbDenegadas, "R"},
    };
    for (const auto& [caixa, codigo] : telas) {
        db::StoredProc proc;
        proc.StoredProcName = QStringLiteral("TARVO_NFE.DESCRICAO_SITUACAO_TELAS");
        proc.AddParam(QStringLiteral("situacao"), db::ParamType::InputOutput, db::FieldType::String)->Value =
            QString::fromLatin1(codigo);
        proc.AddParam(QStringLiteral("cor_label"), db::ParamType::Output, db::FieldType::String);
        proc.ExecProc();
        caixa->SetCaption(proc.ParamByName(QStringLiteral("situacao"))->AsString());
        const QColor cor = CorDaTela(proc.ParamByName(QStringLiteral("cor_label"))->AsString());
        QPalette p = caixa->palette();
        // CorSituacao reads the row colours from this WindowText entry, which makes the boxes the
        // legend of the grid. A colour that isn't valid falls back to black.
        p.setColor(QPalette::WindowText, cor.isValid() ? cor : QColor(Qt::black));
        p.setColor(QPalette::ButtonText, cor.isValid() ? cor : QColor(Qt::black));
        caixa->setPalette(p);
    }

    auto parametros =
        ConsultaComParametros(QStringLiteral("SELECT /*PRG#4492*/ UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR "
                                             "FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                              {{QStringLiteral("CODIGO_EMPRESA"), RetornaEmpresa()}});
    // A company with no row in PARAMETROS works with 0 in all three settings.
    utiliza_nfe = parametros->IsEmpty() ? 0 : parametros->Fields(0)->AsInteger();
    tipo_ambiente = parametros->IsEmpty() ? 0 : parametros->Fields(1)->AsInteger();
    tipo_emissor = parametros->IsEmpty() ? 0 : parametros->Fields(2)->AsInteger();

    sql_q_nota_saida = Q_Nota_Saida->SQL.Text();
    Q_Empresa->Close();
    Q_Empresa->Open();
    combo_empresas->ReloadList();
    // Starts at the company RetornaEmpresa gives if the user may see it, otherwise at the first
    // one by name. With no company listed, the combo isn't touched.
    const QVariant empresa = RetornaEmpresa();
    if (Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), empresa))
        combo_empresas->SetKeyValue(empresa);
    else if (!Q_Empresa->IsEmpty())
        combo_empresas->SetKeyValue(Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    // The period ends on the server's date, not the workstation's, and reaches 30 days back. Combo
    // and dates must be filled before the list opens, as Q_Nota_SaidaBeforeOpen reads them at that
    // moment.
    const QDate hoje = RetornaDataHoraServidor().date();
    ADTDataInicial->SetDate(hoje.addDays(-30));
    ADTDataFinal->SetDate(hoje);

    Q_Nota_Saida->Close();
    TF_EntryGrid2::FormShow();
}

// After the base class has done its part, the key of the current note goes to
// GeraTributacaoSeFaltar. That covers the one note the list stands on, not every row, and a closed
// or empty list has no key to pass.
void TF_Nota_Avulsa::FormClose(ui::CloseAction& Action)
{
    TF_EntryGrid2::FormClose(Action);
    if (!Q_Nota_Saida->Active() || Q_Nota_Saida->IsEmpty())
        return;
    if (F_Nota_Avulsa_Detalhe)
        F_Nota_Avulsa_Detalhe->GeraTributacaoSeFaltar(
            Q_Nota_Saida->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value());
}

// Frees the two windows that FormCreate made. Each pointer is tested first because it may be null
// by then.
void TF_Nota_Avulsa::FormDestroy()
{
    TF_EntryGrid2::FormDestroy();
    if (F_Nota_Avulsa_Detalhe)
        F_Nota_Avulsa_Detalhe->Free();
    if (F_Nota_Faturada)
        F_Nota_Faturada->Free();
}

// With nothing chosen it returns 0, and the list is then searched for company 0 rather than for
// all companies.
double TF_Nota_Avulsa::EmpresaSelecionada() const
{
    const QVariant empresa = combo_empresas->KeyValue();
    return empresa.isNull() ? 0 : empresa.toDouble();
}

// Runs at each opening of the list and passes the filter on screen to the query. The clearing
// comes first: letters left from an earlier search would otherwise still let their states through.
void TF_Nota_Avulsa::Q_Nota_SaidaBeforeOpen()
{
    // The state letters of the filter travel in key 0 of the IN-list.
    LimpaClausulaIn(0);
    // P and D match what the query gives a note with no stored state; the other four match stored
    // letters.
    const std::pair<ui::CheckBox*, const char*> filtros[] = {
        {CkbAbertas, "P"},  {CkbDivergentes, "D"}, {CkbEmEmissao, "G"},
        {CkbEmitidas, "I"}, {CkbCanceladas, "C"},  {CkbDenegadas, "R"},
    };
    for (const auto& [caixa, letra] : filtros)
        if (caixa->Checked())
            InsereClausulaIn(0, QString::fromLatin1(letra));
    // An empty date becomes null, and BETWEEN with a null bound accepts no note, so both dates are
    // needed to see anything.
    auto data = [](ui::DateEdit* edit) { return edit->IsEmpty() ? QVariant() : QVariant(QDateTime(edit->Date(), {})); };
    if (db::Param* p = Q_Nota_Saida->FindParam(QStringLiteral("EMPRESA")))
        p->Value = EmpresaSelecionada();
    if (db::Param* p = Q_Nota_Saida->FindParam(QStringLiteral("DATA_INICIAL")))
        p->Value = data(ADTDataInicial);
    if (db::Param* p = Q_Nota_Saida->FindParam(QStringLiteral("DATA_FINAL")))
        p->Value = data(ADTDataFinal);
}

void TF_Nota_Avulsa::Q_Nota_SaidaAfterOpen()
{
    Formata(*Q_Nota_Saida,
            {"TOTAL_PRODUTOS", "DESCONTO", "VALOR_TOTAL", "VALOR_IPI", "ALIQUOTA_FRETE", "DESPESAS_ACESSORIAS",
             "VALOR_ICMS_ST"},
            QStringLiteral("##,###,##0.00"));
    Formata(*Q_Nota_Saida, {"PESO_LIQUIDO", "PESO_BRUTO", "FRETE"}, QStringLiteral("##,###,##0.000"));
    // Each is added to or taken from the note's total: a negative one would turn it.
    const std::pair<const char*, const char*> naoNegativos[] = {
        {"FRETE", "Frete"}, {"DESPESAS_ACESSORIAS", "Desp. Acessórias"}, {"DESCONTO_VALOR", "Desconto"}};
    // This runs after each search, so a field that already has its range is passed over and not
    // declared again. Zero itself is allowed.
    for (const auto& [nome, rotulo] : naoNegativos) {
        db::Field* campo = Q_Nota_Saida->FindField(QString::fromLatin1(nome));
        if (!campo || campo->HasRange())
            continue;
        campo->DisplayLabel = QString::fromUtf8(rotulo);
        db::DeclareRanges(*Q_Nota_Saida, {{campo->FieldName(), db::AtLeast(0)}});
    }
}

// Sets the buttons and menu items for the row just reached. With the list closed or empty they are
// all off and Incide_ISS goes to 0, so nothing stays from the previous note.
void TF_Nota_Avulsa::Q_Nota_SaidaAfterScroll()
{
    const bool vazia = !Q_Nota_Saida->Active() || Q_Nota_Saida->IsEmpty();
    BotoesNotaAvulsa b;
    // The rule gets SITUACAO, the stored state, and not SITUACAO_NOTA, in which the query has
    // already filled P or D.
    if (!vazia)
        b = BotoesPorSituacao(Q_Nota_Saida->FieldByName(QStringLiteral("SITUACAO"))->AsString(),
                              Q_Nota_Saida->FieldByName(QStringLiteral("NOTA_MANUAL"))->AsInteger());
    B_Altera->SetEnabled(!vazia && b.altera);
    // NO_Delete overrules the note's own state. The menu items below copy the buttons, so the
    // buttons have to be set first.
    B_Exclui->SetEnabled(!vazia && b.exclui && !NO_Delete);
    Altera1->SetEnabled(B_Altera->Enabled());
    Exclui1->SetEnabled(B_Exclui->Enabled());
    LiberaImpressao1->SetEnabled(!vazia && b.liberaImpressao);
    Cancela1->SetEnabled(!vazia && b.cancela);
    ImprimeDuplicata1->SetEnabled(!vazia && b.imprime);
    ImprimeBoleto1->SetEnabled(!vazia && b.imprime);
    Incide_ISS = vazia ? 0 : Q_Nota_Saida->FieldByName(QStringLiteral("INCIDE_ISS"))->AsInteger();
}

// Takes the colour from the filter box of the same state, which FormShow coloured from the
// database. The cancelled box is the starting choice, so C and any letter not tested below get its
// colour.
QColor TF_Nota_Avulsa::CorSituacao(const QString& situacao) const
{
    ui::CheckBox* caixa = CkbCanceladas;
    if (situacao == QLatin1String("I"))
        caixa = CkbEmitidas;
    else if (situacao == QLatin1String("P"))
        caixa = CkbAbertas;
    else if (situacao == QLatin1String("D"))
        caixa = CkbDivergentes;
    else if (situacao == QLatin1String("G"))
        caixa = CkbEmEmissao;
    else if (situacao == QLatin1String("R"))
        caixa = CkbDenegadas;
    return caixa->palette().color(QPalette::WindowText);
}

void TF_Nota_Avulsa::DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column&, ui::CellStyle& style)
{
    // The selection of the focused grid keeps its own white text.
    if (row.IsCurrent() && DBGrid1->hasFocus()) {
        style.Foreground = QColor(Qt::white);
        return;
    }
    // The worked-out state is needed here: a note with no stored state has to be coloured as open
    // or divergent.
    style.Foreground = CorSituacao(row.Value(QStringLiteral("SITUACAO_NOTA")).toString());
}

// Closing first makes Open run the query again, and with it Q_Nota_SaidaBeforeOpen, which picks up
// the current filter.
void TF_Nota_Avulsa::B_LocalizaClick()
{
    Q_Nota_Saida->Close();
    Q_Nota_Saida->Open();
}

// Opens the list on a single note and locks it there. The usual filter still works inside the
// query, so company, states and period must be set to let the note through before it opens.
void TF_Nota_Avulsa::AbreNaNota(double empresa, const QVariant& nota, bool emEmissao, const QString& marca)
{
    Q_Empresa->Close();
    Q_Empresa->Open();
    combo_empresas->ReloadList();
    if (Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), empresa))
        combo_empresas->SetKeyValue(empresa);
    // Open and divergent are ticked in each case, in emission only on request, and the rest are
    // cleared. A note in another state, such as I, is therefore not found even by its key.
    for (ui::CheckBox* c : {CkbAbertas, CkbDivergentes, CkbEmEmissao, CkbEmitidas, CkbCanceladas, CkbDenegadas})
        c->SetChecked(c == CkbAbertas || c == CkbDivergentes || (emEmissao && c == CkbEmEmissao));
    // Unseen, the period is the note's own issue day.
    const QDate emissao =
        ConsultaComParametros(QStringLiteral("SELECT DATA_EMISSAO FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"),
                              {{QStringLiteral("NOTA"), nota}})
            ->Fields(0)
            ->AsDateTime()
            .date();
    ADTDataInicial->SetDate(emissao);
    ADTDataFinal->SetDate(emissao);
    // Starts from the constant and not from the query's present text, which an earlier call may
    // already have wrapped; the selects would then nest deeper each time.
    sql_q_nota_saida = QString::fromUtf8(kSqlNotaSaida);
    Q_Nota_Saida->Close();
    // The list's query becomes a subselect, so its own parameters stay in the text and are still
    // filled by Q_Nota_SaidaBeforeOpen. The key parameter exists only in this outer select, so its
    // value is given after the text is set. marca lands right after the word select and has to be
    // valid SQL in that place.
    Q_Nota_Saida->SQL = QStringLiteral("select %1* from (%2) where sequencial_nota_saida = :sequencial_nota_saida")
                            .arg(marca, sql_q_nota_saida);
    Q_Nota_Saida->ParamByName(QStringLiteral("sequencial_nota_saida"))->Value = nota;
    Q_Nota_Saida->Open();
    // The filter and the grid are locked; the buttons keep the note's own rules.
    HabilitaControles(Panel_Filtro, false);
    DBGrid1->SetEnabled(false);
}

// A note whose new state isn't ticked, or whose issue date has left the period, isn't among the
// reopened rows, and Locate can't find it.
void TF_Nota_Avulsa::ReabreNaNota(const QVariant& chave)
{
    B_LocalizaClick();
    Q_Nota_Saida->Locate(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), chave);
}
