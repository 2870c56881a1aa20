#include "edoc/TF_eDocContingenciaEPEC.h"

#include "edoc/SituacaoNFe.h"
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "framework/ExportaGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

QPointer<TF_eDocContingenciaEPEC> F_eDocContingenciaEPEC;

namespace {

// Every note handed over since the dialog was created; the manager's NF-e selection and its NFS-e list.
constexpr int kChaveTransmitidas = 2;
constexpr int kChaveSelecao = 1;
constexpr int kChaveNFSe = 10;

const char* const kNotas = R"(SELECT CASE WHEN NF.SITUACAO IN ('P', 'D', 'R') THEN 1 ELSE 0 END AS SEL,
       NVL(M.CODIGO, '55') AS MODELO, NF.ESPECIE, NF.SERIE, NF.NUMERO_DOCUMENTO,
       SUBSTR(TARVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF'), 1, 100) AS SITUACAO_NOTA,
       SUBSTR(TARVO_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) AS MODO,
       NF.CATEGORIA, ENT.ID_ENTIDADE AS ID_ENTIDADE_DEST, ENT.CODIGO_ENTIDADE AS CODIGO_ENTIDADE_DEST,
       NVL(ENT.NOME, V.NOME_DEST) AS NOME_DEST, NF.DATA_EMISSAO, V.DATA_SAIDA_ENTRADA, NF.VALOR_TOTAL,
       NF.USUARIO_CRIACAO || ' ' || TO_CHAR(NF.DATA_CRIACAO, 'DD/MM/YYYY') AS CRIACAO,
       NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO, NF.SITUACAO, NF.CODIGO_EMPRESA, NF.TIPO_DOCUMENTO, NF.FORMA_EMISSAO,
       V.PESO_BRUTO, E.RAZAO_SOCIAL AS RAZAO,
       SUM(CASE WHEN NF.SITUACAO IN ('R', 'P') THEN 1 ELSE 0 END) OVER () AS QTD_ERROS,
       SUM(CASE WHEN NF.SITUACAO = 'A' THEN 1 ELSE 0 END) OVER () AS QTD_AUTORIZADOS,
       COUNT(*) OVER () AS QTD_TOTAL
  FROM TARVO_NFE.NOTA_FISCAL NF
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD
  LEFT JOIN TARVO_NFE.VW_NFE2 V ON V.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL
  LEFT JOIN TARVO_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = V.ID_ENTIDADE_DEST
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA
 WHERE NF.FORMA_EMISSAO = 4
   AND (NF.SITUACAO IN ('P', 'R')
        OR NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 2))
 ORDER BY NF.NUMERO_DOCUMENTO)";

struct Coluna
{
    const char* campo;
    const char* titulo;
    int largura;
    const char* formato = "";
};

// The items of a note's origin handed to the item regeneration, with the origin word it is given
// ('FE' notes carry both species kinds, each named apart).
struct ItensOrigem
{
    QStringList origens;
    const char* origemItem; // empty: the note's own
    const char* sql;        // the item keys of the note :SEQ
};

const ItensOrigem kItens[] = {
    {{QStringLiteral("F")},
     "",
     "SELECT SEQUENCIAL_ITEM_SAIDA_PRODUTO FROM TARVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = "
     ":SEQ"},
    {{QStringLiteral("A")},
     "",
     "SELECT SEQUENCIAL_ITEM_NOTA_SERVICO FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = "
     ":SEQ"},
    {{QStringLiteral("ES")},
     "",
     "SELECT SEQUENCIAL_ITEM_ENTRADA FROM TARVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQ"},
    {{QStringLiteral("FEA"), QStringLiteral("FE")},
     "FEA",
     "SELECT ID_ITEM_ESPECIE_NOTA FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQ"},
    {{QStringLiteral("FEM"), QStringLiteral("FE")},
     "FEM",
     "SELECT ID_ITEM_DESCRICAO_NOTA FROM TARVO_PEC.ITEM_DESCRICAO_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQ"},
    // A return with several notes lists its items once.
    {{QStringLiteral("DS")},
     "",
     "SELECT I.ID_DEVOLUCAO_CLIENTE_ITEM FROM TARVO_VEN.DEVOLUCAO_CLIENTE_ITEM I "
     "JOIN TARVO_VEN.DEVOLUCAO_CLIENTE D ON D.ID_DEVOLUCAO_CLIENTE = I.ID_DEVOLUCAO_CLIENTE "
     "WHERE D.SEQUENCIAL_NOTA_ENTRADA = :SEQ AND EXISTS (SELECT 1 FROM TARVO_VEN.DEVOLUCAO_CLIENTE_NOTA N "
     "WHERE N.ID_DEVOLUCAO_CLIENTE = D.ID_DEVOLUCAO_CLIENTE)"},
    {{QStringLiteral("DE")},
     "",
     "SELECT I.ID_ITEM_NOTA_DEVOLUCAO FROM TARVO_PEC.ITEM_NOTA_DEVOLUCAO I "
     "JOIN TARVO_MAT.NOTA_DEVOLUCAO N ON N.ID_NOTA_DEVOLUCAO = I.ID_NOTA_DEVOLUCAO "
     "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ AND EXISTS (SELECT 1 FROM TARVO_MAT.ENTRADA_NOTA_DEVOLUCAO E "
     "WHERE E.ID_NOTA_DEVOLUCAO = N.ID_NOTA_DEVOLUCAO)"},
};

} // namespace

TF_eDocContingenciaEPEC::TF_eDocContingenciaEPEC(QWidget* owner, TF_eDoc* manager)
    : TF_DetailGrid5(owner), m_manager(manager)
{
    setObjectName(QStringLiteral("F_eDocContingenciaEPEC"));
    SetCaption(QStringLiteral("Documentos em Contingência EPEC não Autorizados"));
    resize(1000, 600);
    for (ui::SpeedButton* b : {B_Novo, B_Sair}) {
        b->SetVisible(false);
        b->SetEnabled(false);
    }
    B_Grava->SetCaption(QStringLiteral("&Transmitir"));
    B_Grava->SetHint(QStringLiteral("Transmitir NFe"));

    Q_Nota = new db::Query(this);
    Q_Nota->setObjectName(QStringLiteral("Q_Nota"));
    Q_Nota->SQL = QString::fromUtf8(kNotas);
    upd_Nota = new db::UpdateSql(this);
    Q_Nota->CachedUpdates = true;
    Q_Nota->UpdateObject = upd_Nota;
    Q_Nota->AfterOpen = [this](db::Query&) { Q_NotaAfterOpen(); };
    Q_Nota->AfterScroll = [this](db::Query&) { Q_NotaAfterScroll(); };
    DS_Nota = new db::DataSource(this);
    DS_Nota->SetDataSet(Q_Nota);

    pnlContadores = new ui::Panel(this, QStringLiteral("pnlContadores"));
    pnlContadores->SetBounds(0, 44, 1000, 28);
    const struct
    {
        const char* titulo;
        ui::Label** valor;
        const char* nome;
        int x;
    } contadores[] = {{"Documentos Enviados:", &lblTransmQTD, "lblTransmQTD", 10},
                      {"Autorizados:", &lblAutorizadosQTD, "lblAutorizadosQTD", 260},
                      {"Com Erro:", &lblErrosQTD, "lblErrosQTD", 430}};
    for (const auto& c : contadores) {
        auto* titulo = new ui::Label(pnlContadores, QString(), QString::fromUtf8(c.titulo));
        titulo->SetBounds(c.x, 6, c.x == 10 ? 150 : 80, 16);
        *c.valor = new ui::Label(pnlContadores, QLatin1String(c.nome));
        (*c.valor)->SetBounds(c.x + (c.x == 10 ? 154 : 84), 6, 90, 16);
    }

    cxGridNFe = new ui::DbGrid(this, QStringLiteral("cxGridNFe"), DS_Nota);
    cxGridNFe->SetBounds(6, 76, 988, 300);
    ui::Column* sel = cxGridNFe->AddColumn(QStringLiteral("SEL"), QString(), 24);
    sel->CheckBox = true;
    const Coluna colunas[] = {
        {"MODELO", "Mod.", 40},
        {"ESPECIE", "Esp.", 40},
        {"SERIE", "Serie ", 40},
        {"NUMERO_DOCUMENTO", "Documento", 80},
        {"ID_NOTA_FISCAL", "Chave", 60},
        {"MODO", "Modo ", 160},
        {"SITUACAO_NOTA", "Situação", 160},
        {"CODIGO_ENTIDADE_DEST", "Destinatário", 80},
        {"NOME_DEST", "Razão Social", 180},
        {"DATA_EMISSAO", "Emissão", 80, "dd/mm/yyyy"},
        {"DATA_SAIDA_ENTRADA", "Saída/Entrada", 90},
        {"VALOR_TOTAL", "Valor Total", 90, ",0.00"},
        {"CATEGORIA", "Categoria ", 70},
        {"CRIACAO", "Usuário Criação", 140},
        {"CHAVE_ACESSO", "Chave de Acesso", 300},
    };
    for (const Coluna& c : colunas) {
        ui::Column* coluna =
            cxGridNFe->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        coluna->ReadOnly = true;
        coluna->DisplayFormat = QLatin1String(c.formato);
    }

    const struct
    {
        ui::Button** botao;
        const char* nome;
        const char* titulo;
        int x;
        std::function<void()> clique;
    } botoes[] = {
        {&b_SelecionarTodos, "b_SelecionarTodos", "Selecionar Todos", 6,
         [this] { b_SelecionarTodosClick(); }},
        {&b_DesmarcarTodos, "b_DesmarcarTodos", "Desmarcar Todos", 132, [this] { b_DesmarcarTodosClick(); }},
        {&b_InverterSelecao, "b_InverterSelecao", "Inverter Seleção", 258,
         [this] { b_InverterSelecaoClick(); }},
        {&b_Localiza, "b_Localiza", "&Localiza", 460, [this] { b_localizaClick(); }},
        {&b_Resolver, "b_Resolver", "&Resolver", 586, [this] { b_ResolverClick(); }},
        {&b_Grava, "b_Grava", "&Grava", 712, [this] { B_GravaClick(); }},
        {&b_Sair, "b_Sair", "&Sair", 838, [this] { B_SairClick(); }},
        {&btnExportaRomaneioExcel, "btnExportaRomaneioExcel", "Exportar para Excel", 332,
         [this] { btnExportaRomaneioExcelClick(); }},
    };
    for (const auto& b : botoes) {
        *b.botao = new ui::Button(this, QLatin1String(b.nome), QString::fromUtf8(b.titulo));
        (*b.botao)->SetBounds(b.x, 382, 120, 25);
        (*b.botao)->OnClick = b.clique;
    }
    b_Resolver->SetHint(QStringLiteral("Resolver NFe"));
    btnExportaRomaneioExcel->SetVisible(false);

    GroupBoxProgresso =
        new ui::GroupBox(this, QStringLiteral("GroupBoxProgresso"), QStringLiteral("Progresso"));
    GroupBoxProgresso->SetBounds(6, 414, 988, 180);
    RichProgresso = edoc::criaLogProgresso(GroupBoxProgresso);
}

void TF_eDocContingenciaEPEC::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    vEnviandoSefaz = false;
    qtdEnvio = 0;
    LimpaClausulaIn(kChaveTransmitidas);
}

void TF_eDocContingenciaEPEC::FormShow()
{
    TF_DetailGrid5::FormShow();
    b_localizaClick();
}

void TF_eDocContingenciaEPEC::b_localizaClick()
{
    Q_Nota->Close();
    Q_Nota->Open();
}

void TF_eDocContingenciaEPEC::B_GravaClick()
{
    transmitirNotas(false);
}

void TF_eDocContingenciaEPEC::B_SairClick()
{
    TF_DetailGrid5::B_SairClick();
    Close();
}

void TF_eDocContingenciaEPEC::btnExportaRomaneioExcelClick()
{
    if (Q_Nota->Active() && !Q_Nota->IsEmpty())
        ExportaGridExcel(cxGridNFe);
}

void TF_eDocContingenciaEPEC::Q_NotaAfterOpen()
{
    lblTransmQTD->SetCaption(QString::number(qtdEnvio) + QStringLiteral(" / ") +
                             Q_Nota->FieldByName(QStringLiteral("QTD_TOTAL"))->AsString());
    lblAutorizadosQTD->SetCaption(Q_Nota->FieldByName(QStringLiteral("QTD_AUTORIZADOS"))->AsString());
    lblErrosQTD->SetCaption(Q_Nota->FieldByName(QStringLiteral("QTD_ERROS"))->AsString());
}

void TF_eDocContingenciaEPEC::Q_NotaAfterScroll()
{
    if (!vEnviandoSefaz)
        return;
    const int total = Q_Nota->FieldByName(QStringLiteral("QTD_TOTAL"))->AsInteger();
    qtdEnvio = std::min(qtdEnvio + 1, total);
    lblTransmQTD->SetCaption(QString::number(qtdEnvio) + QStringLiteral(" / ") + QString::number(total));
}

void TF_eDocContingenciaEPEC::marcarNotas(int modo)
{
    if (!Q_Nota->Active())
        Q_Nota->Open();
    Q_Nota->First();
    // The ids first, in the grid's order: a filtered grid shows (and marks) only its rows.
    QList<QVariant> ids;
    for (; !Q_Nota->Eof(); Q_Nota->Next())
        ids << Q_Nota->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value();
    db::Field* sel = Q_Nota->FieldByName(QStringLiteral("SEL"));
    for (const QVariant& id : ids) {
        if (!Q_Nota->Locate(QStringLiteral("ID_NOTA_FISCAL"), id))
            continue;
        Q_Nota->Edit();
        sel->AsInteger = modo == 2 ? (sel->AsInteger() == 1 ? 0 : 1) : modo;
        Q_Nota->Post();
    }
    Q_Nota->First();
}

void TF_eDocContingenciaEPEC::habilitaControles(bool habilita)
{
    B_Grava->SetEnabled(habilita);
    b_Grava->SetEnabled(habilita);
    b_Resolver->SetEnabled(habilita);
    cxGridNFe->SetReadOnly(!habilita);
    vEnviandoSefaz = !habilita;
}

void TF_eDocContingenciaEPEC::adicionaLog(const QString& texto, const QColor& cor, bool negrito)
{
    QTextCharFormat formato;
    formato.setForeground(cor);
    formato.setFontWeight(negrito ? QFont::Bold : QFont::Normal);
    QTextCursor cursor(RichProgresso->document());
    cursor.movePosition(QTextCursor::End);
    if (!RichProgresso->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(texto, formato);
    RichProgresso->setTextCursor(cursor);
}

void TF_eDocContingenciaEPEC::transmitirNotas(bool regerar)
{
    habilitaControles(false);
    try {
        if (!Q_Nota->Active())
            Q_Nota->Open();
        Q_Nota->First();
        LimpaClausulaIn(kChaveSelecao);
        LimpaClausulaIn(kChaveNFSe);
        for (; !Q_Nota->Eof(); Q_Nota->Next()) {
            if (Q_Nota->FieldByName(QStringLiteral("SEL"))->AsInteger() != 1)
                continue;
            const QVariant id = Q_Nota->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value();
            if (regerar)
                regerarNFe(id.toDouble());
            InsereClausulaIn(kChaveSelecao, id);
            InsereClausulaIn(kChaveTransmitidas, id);
        }
        qtdEnvio = 0;
        RichProgresso->clear();
        adicionaLog(QStringLiteral("Aguarde o processamento em vermelho"), Qt::red, true);
        RichProgresso->setFocus();

        m_manager->Q_NFeSelecionada->Close();
        m_manager->Q_NFeSelecionada->Open();
        // The resolve walks the list it is given: only the checked notes go.
        Q_Nota->SetFilter(QStringLiteral("SEL = 1"));
        Q_Nota->SetFiltered(true);
        Q_Nota->First();
        try {
            m_manager->resolverNFeFacade(*Q_Nota);
        } catch (...) {
            Q_Nota->SetFiltered(false);
            throw;
        }
        Q_Nota->SetFiltered(false);

        QTextCursor cursor(RichProgresso->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertFragment(QTextDocumentFragment(m_manager->RichProgresso->document()));
        RichProgresso->setFocus();
        adicionaLog(QStringLiteral("Processo Concluído"), Qt::black, false);
    } catch (...) {
        habilitaControles(true);
        RichProgresso->setFocus();
        throw;
    }
    habilitaControles(true);
    // The situations as the resolve left them; the handed-over notes stay listed.
    b_localizaClick();
    RichProgresso->setFocus();
}

void TF_eDocContingenciaEPEC::regerarNFe(double idNota)
{
    db::Query nota;
    nota.SQL = QStringLiteral("SELECT SEQUENCIAL_NOTA, TRIM(ORIGEM) AS ORIGEM FROM TARVO_NFE.NOTA_FISCAL "
                              "WHERE ID_NOTA_FISCAL = :ID");
    nota.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    nota.Open();
    if (nota.IsEmpty())
        return;
    const QVariant sequencial = nota.FieldByName(QStringLiteral("SEQUENCIAL_NOTA"))->Value();
    const QString origem = nota.FieldByName(QStringLiteral("ORIGEM"))->AsString();

    QString comandos = QStringLiteral("    TARVO_NFE.PKG_NOTA_FISCAL.GERAR_NFE(:SEQ, :ORIGEM, 1);\n");
    QList<QPair<QVariant, QString>> itens;
    for (const ItensOrigem& tipo : kItens) {
        if (!tipo.origens.contains(origem))
            continue;
        db::Query q;
        q.SQL = QString::fromUtf8(tipo.sql);
        q.ParamByName(QStringLiteral("SEQ"))->Value = sequencial;
        q.Open();
        const QString origemItem = *tipo.origemItem ? QString::fromLatin1(tipo.origemItem) : origem;
        for (; !q.Eof(); q.Next())
            itens.append({q.Fields(0)->Value(), origemItem});
    }
    for (int i = 0; i < itens.size(); ++i)
        comandos +=
            QStringLiteral("    TARVO_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(:ITEM%1, :ORIGEM%1, 1);\n").arg(i);
    edoc::executarForaDaReplicacao(comandos, [&](db::Query& q) {
        q.ParamByName(QStringLiteral("SEQ"))->Value = sequencial;
        q.ParamByName(QStringLiteral("ORIGEM"))->AsString = origem;
        for (int i = 0; i < itens.size(); ++i) {
            q.ParamByName(QStringLiteral("ITEM%1").arg(i))->Value = itens[i].first;
            q.ParamByName(QStringLiteral("ORIGEM%1").arg(i))->AsString = itens[i].second;
        }
    });
}
