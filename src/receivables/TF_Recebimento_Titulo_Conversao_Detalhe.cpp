/*
 * Lets the user enter or alter one new title of the conversion, with its fields bound to the query
 * of the window that owns it. The constructor ties each coded field to a search button and an exit
 * handler. A search ends in Escolhe, which stores the chosen code and runs the same exit handler
 * as typing does, and that handler fetches the description. FormShow reads plano_contas_unificado,
 * on which the cost-head search and the final check depend, and refreshes the texts of the row on
 * show. VerificaTitulo is called from the query's BeforePost and throws to stop a title.
 */
#include "receivables/TF_Recebimento_Titulo_Conversao_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/BaixaRecebimento.h"
#include "receivables/RegrasTituloReceber.h"
#include "receivables/TF_Recebimento_Titulo_Conversao.h"

QPointer<TF_Recebimento_Titulo_Conversao_Detalhe> F_Recebimento_Titulo_Conversao_Detalhe;

namespace {

// Blanks count as empty, so a code field holding only spaces is treated like a null one.
bool Vazio(const db::Field* f)
{
    return f->IsNull() || f->AsString().trimmed().isEmpty();
}

using receivables::PoeValor;

// Does not return: Abort is thrown after the message, so VerificaTitulo needs no return after a
// refusal and the post that called it is broken off.
void Recusa(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
    throw platform::Abort();
}

} // namespace

TF_Recebimento_Titulo_Conversao_Detalhe::TF_Recebimento_Titulo_Conversao_Detalhe(QWidget* owner)
    : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Conversao_Detalhe"));
    SetCaption(QStringLiteral("Detalhes Recebimento"));
    resize(660, 560);
    // The owner should be the conversion window, already holding DS_Titulo_Destino. With another
    // owner the cast gives null, and the controls are built without a source.
    auto* conversao = qobject_cast<TF_Recebimento_Titulo_Conversao*>(owner);
    db::DataSource* fonte = conversao ? conversao->DS_Titulo_Destino : nullptr;
    const auto rotulo = [this](const char* texto, int x, int y, int w) {
        auto* l = new ui::Label(this, QString(), QString::fromUtf8(texto));
        l->SetBounds(x, y, w, 15);
        return l;
    };
    const auto edita = [this, fonte](const char* nome, const char* campo, int x, int y, int w) {
        auto* e = new ui::DBEdit(this, QLatin1String(nome), fonte, QLatin1String(campo));
        e->SetBounds(x, y, w, 22);
        return e;
    };
    const auto data = [this, fonte](const char* nome, const char* campo, int x, int y) {
        auto* e = new ui::DBDateEdit(this, QLatin1String(nome), fonte, QLatin1String(campo));
        e->SetBounds(x, y, 110, 22);
        return e;
    };
    const auto texto = [this, fonte](const char* nome, const char* campo, int x, int y, int w) {
        auto* t = new ui::DBText(this, QLatin1String(nome), fonte, QLatin1String(campo));
        t->SetBounds(x, y + 3, w, 18);
        return t;
    };
    const auto pesquisa = [this](const char* nome, int x, int y) {
        auto* b = new ui::SpeedButton(this, QLatin1String(nome), QStringLiteral("..."));
        b->SetBounds(x, y, 22, 22);
        return b;
    };
    // A coded field with its search and the text beside it.
    const auto codigo = [&](const char* titulo, int y, const char* nome, const char* campo, const char* botao,
                            ui::SpeedButton*& b) {
        // Label and edit are returned as a pair, the button through the reference parameter. Only
        // the cost head keeps its label, because FormShow changes that caption.
        auto* l = rotulo(titulo, 8, y + 4, 116);
        auto* e = edita(nome, campo, 128, y, 70);
        b = pesquisa(botao, 200, y);
        return std::pair{l, e};
    };

    // y is the top of the current row and is moved on before each new one: the coded rows stand 26
    // apart, from 48 to 230, and the next block starts at 264. A row inserted here pushes down
    // what follows, while the window height is set separately above.
    int y = 48;
    DBEdit_Local = codigo("Local", y, "DBEdit_Local", "CODIGO_EMPRESA_LOCAL", "b_Local", b_Local).second;
    DBText_Local = texto("DBText_Local", "RAZAO_SOCIAL_EMPRESA_ORIGEM", 228, y, 412);
    y += 26;
    DBEdit_Empresa = codigo("Empresa", y, "DBEdit_Empresa", "CODIGO_EMPRESA", "b_empresa", b_empresa).second;
    Label_NomeEmpresa = rotulo("", 228, y + 4, 412);
    y += 26;
    DBEdit_Especie = codigo("Espécie", y, "DBEdit_Especie", "CODIGO_ESPECIE", "B_Especie", B_Especie).second;
    DBText_Especie = texto("DBText_Especie", "DESCRICAO_ESPECIE_TITULO", 228, y, 412);
    y += 26;
    DBEdit_Representante = codigo("Agente", y, "DBEdit_Representante", "CODIGO_REPRESENTANTE", "b_representante",
                                  b_representante)
                               .second;
    DBText_Representante = texto("DBText_Representante", "RAZAO_SOCIAL_REPRESENTANTE", 228, y, 412);
    y += 26;
    std::tie(Label_Empenho, DBEdit_Empenho) =
        codigo("Empenho", y, "DBEdit_Empenho", "CODIGO_EMPENHO", "b_empenho", b_empenho);
    DBText_Empenho = texto("DBText_Empenho", "DESCRICAO_EMPENHO", 228, y, 412);
    y += 26;
    DBEdit_EspecieCobranca = codigo("Espécie Cobrança", y, "DBEdit_EspecieCobranca", "ID_ESPECIE_COBRANCA",
                                    "b_Especie_Cobranca", b_Especie_Cobranca)
                                 .second;
    DBText_EspecieCobranca = texto("DBText_EspecieCobranca", "DESCRICAO_ESPECIE_COBRANCA", 228, y, 412);
    y += 26;
    DBEdit_Banco = codigo("Banco", y, "DBEdit_Banco", "CODIGO_BANCO", "b_banco", b_banco).second;
    Label_NomeBanco = rotulo("", 228, y + 4, 412);
    y += 26;
    DBEdit_Indice = codigo("Moeda", y, "DBEdit_Indice", "CODIGO_INDICE", "b_indice", b_indice).second;
    DBText_Indice = texto("DBText_Indice", "DESCRICAO_INDICE", 228, y, 412);

    y += 34;
    rotulo("Número", 8, y, 150);
    rotulo("Cliente", 168, y, 80);
    rotulo("Chave", 520, y, 120);
    DBEdit_Numero = edita("DBEdit_Numero", "NUMERO_TITULO", 8, y + 16, 150);
    DBEdit_Cliente = edita("DBEdit_Cliente", "CODIGO_CLIENTE", 168, y + 16, 70);
    // The client is shown but closed to typing: it comes from the staged title, whose client the
    // conversion header also records.
    EdicaoAberta(DBEdit_Cliente, false);
    Label_NomeCliente = rotulo("", 244, y + 20, 270);
    DBText_Chave = texto("DBText_Chave", "SEQUENCIAL_TITULO_RECEBER", 520, y + 16, 120);
    DBText_Chave->setStyleSheet(QStringLiteral("font-weight: bold"));

    y += 46;
    rotulo("Emissão", 8, y, 110);
    rotulo("Vencimento Original", 128, y, 130);
    rotulo("Vencimento", 268, y, 110);
    rotulo("Valor", 388, y, 120);
    rotulo("Multa", 518, y, 120);
    DBDateEdit_Emissao = data("DBDateEdit_Emissao", "DATA_EMISSAO", 8, y + 16);
    DBDateEdit_VencimentoOriginal = data("DBDateEdit_VencimentoOriginal", "DATA_VENCIMENTO_ORIGINAL", 128, y + 16);
    DBDateEdit_Vencimento = data("DBDateEdit_Vencimento", "DATA_VENCIMENTO", 268, y + 16);
    DBEdit_Valor = edita("DBEdit_Valor", "VALOR", 388, y + 16, 120);
    DBEdit_Multa = edita("DBEdit_Multa", "MULTA", 518, y + 16, 120);

    y += 46;
    rotulo("Mora Diária", 8, y, 110);
    rotulo("Desconto", 128, y, 80);
    rotulo("%  até", 214, y + 20, 44);
    rotulo("Despesas", 388, y, 120);
    rotulo("Nº Título Banco", 518, y, 120);
    DBEdit_Mora = edita("DBEdit_Mora", "MORA_DIARIA", 8, y + 16, 110);
    DBEdit_Desconto = edita("DBEdit_Desconto", "DESCONTO", 128, y + 16, 80);
    DBDateEdit_Desconto = data("DBDateEdit_Desconto", "DATA_DESCONTO", 262, y + 16);
    DBDateEdit_Desconto->SetEnabled(false);
    DBEdit_Despesas = edita("DBEdit_Despesas", "DESPESAS", 388, y + 16, 120);
    DBEdit_TituloBanco = edita("DBEdit_TituloBanco", "NUMERO_TITULO_BANCO", 518, y + 16, 120);
    for (ui::DBEdit* e : {DBEdit_Valor, DBEdit_Multa, DBEdit_Mora, DBEdit_Desconto, DBEdit_Despesas})
        e->setAlignment(Qt::AlignRight);

    y += 46;
    rotulo("Observação", 8, y, 110);
    rotulo("Origem", 588, y, 50);
    DBMemo_Observacao = new ui::DBMemo(this, QStringLiteral("DBMemo_Observacao"), fonte, QStringLiteral("OBSERVACAO"));
    DBMemo_Observacao->SetBounds(8, y + 16, 570, 60);
    DBEdit_Origem = edita("DBEdit_Origem", "ORIGEM", 588, y + 16, 50);
    EdicaoAberta(DBEdit_Origem, false);

    DBEdit_Local->OnExit = [this] { DBEdit_LocalExit(); };
    DBEdit_Empresa->OnExit = [this] { DBEdit_EmpresaExit(); };
    DBEdit_Especie->OnExit = [this] { DBEdit_EspecieExit(); };
    DBEdit_Representante->OnExit = [this] { DBEdit_RepresentanteExit(); };
    DBEdit_Empenho->OnExit = [this] { DBEdit_EmpenhoExit(); };
    DBEdit_EspecieCobranca->OnExit = [this] { DBEdit_EspecieCobrancaExit(); };
    DBEdit_Banco->OnExit = [this] { DBEdit_BancoExit(); };
    DBEdit_Indice->OnExit = [this] { DBEdit_IndiceExit(); };
    DBDateEdit_VencimentoOriginal->OnExit = [this] { DBDateEdit_VencimentoOriginalExit(); };
    DBEdit_Desconto->OnEnter = [this] { DBEdit_DescontoEnter(); };
    DBDateEdit_Desconto->OnEnter = [this] { DBDateEdit_DescontoEnter(); };
    // One entry joins a field with its button and its search method. A new coded field needs an
    // entry here besides its OnExit above; without it the button would have no search to run.
    const std::pair<ui::DBEdit*, std::pair<ui::SpeedButton*, void (TF_Recebimento_Titulo_Conversao_Detalhe::*)()>>
        pesquisas[] = {{DBEdit_Local, {b_Local, &TF_Recebimento_Titulo_Conversao_Detalhe::b_LocalClick}},
                       {DBEdit_Empresa, {b_empresa, &TF_Recebimento_Titulo_Conversao_Detalhe::b_empresaClick}},
                       {DBEdit_Especie, {B_Especie, &TF_Recebimento_Titulo_Conversao_Detalhe::B_EspecieClick}},
                       {DBEdit_Representante,
                        {b_representante, &TF_Recebimento_Titulo_Conversao_Detalhe::b_representanteClick}},
                       {DBEdit_Empenho, {b_empenho, &TF_Recebimento_Titulo_Conversao_Detalhe::b_empenhoClick}},
                       {DBEdit_EspecieCobranca,
                        {b_Especie_Cobranca, &TF_Recebimento_Titulo_Conversao_Detalhe::b_Especie_CobrancaClick}},
                       {DBEdit_Banco, {b_banco, &TF_Recebimento_Titulo_Conversao_Detalhe::b_bancoClick}},
                       {DBEdit_Indice, {b_indice, &TF_Recebimento_Titulo_Conversao_Detalhe::b_indiceClick}}};
    for (const auto& [campo, busca] : pesquisas) {
        const auto [botao, acao] = busca;
        // The handler copies botao and acao because the table they come from is local to this
        // constructor.
        botao->OnClick = [this, botao, acao] {
            if (botao->Enabled())
                (this->*acao)();
        };
        TeclaPesquisa(campo, botao, true);
    }
}

TF_Recebimento_Titulo_Conversao_Detalhe::~TF_Recebimento_Titulo_Conversao_Detalhe() = default;

// The data set is reached through DBEdit_Local, though another control bound to the same source
// would do as well. A closed query counts as no row, so callers have just null to test for.
db::Query* TF_Recebimento_Titulo_Conversao_Detalhe::Linha() const
{
    db::Query* q = DBEdit_Local->DataLink.DataSet();
    return q && q->Active() ? q : nullptr;
}

bool TF_Recebimento_Titulo_Conversao_Detalhe::Editando() const
{
    const db::Query* q = Linha();
    return q && (q->State() == db::DataSetState::Insert || q->State() == db::DataSetState::Edit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::FormShow()
{
    FirstTabField = DBEdit_Local;
    TF_DetailGrid2::FormShow();
    db::Query* t = Linha();
    Label_NomeCliente->SetCaption(
        t ? BuscaCampo(QStringLiteral("TARVO_FIN.CLIENTE"), QStringLiteral("razao_social"),
                       QStringLiteral("codigo_cliente"), QString(),
                       t->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value())
                .toString()
          : QString());
    // Read anew at each opening. A value other than 0 changes the caption and the refusal text,
    // while exactly 1 also limits the cost heads to the title's company, both in the search and in
    // VerificaTitulo.
    plano_contas_unificado = BuscaValorConfig(QStringLiteral("plano_contas_unificado")).toInt();
    Label_Empenho->SetCaption(plano_contas_unificado != 0 ? QStringLiteral("Conta Contábil")
                                                          : QStringLiteral("Empenho"));
    const bool inserindo = t && t->State() == db::DataSetState::Insert;
    // A new title takes its due date from the original one in DBDateEdit_VencimentoOriginalExit,
    // so this field is open just for titles being altered.
    DBDateEdit_Vencimento->SetEnabled(!inserindo);
    DBDateEdit_Desconto->SetEnabled(false);
    if (t) {
        // A new title shows what its defaults stand for.
        if (inserindo) {
            // Q_Titulo_DestinoNewRecord copies these codes without their descriptions, so the exit
            // handlers are called directly to look them up. The species is not among them because
            // its description is set there together with the code.
            DBEdit_LocalExit();
            DBEdit_RepresentanteExit();
            DBEdit_EmpenhoExit();
            DBEdit_EspecieCobrancaExit();
        }
        // These run for existing titles too: the names of company and bank live in labels, not in
        // the row, and the amount formats follow the currency of the title on show.
        DBEdit_EmpresaExit();
        DBEdit_BancoExit();
        DBEdit_IndiceExit();
    }
}

// Common end of the searches. A null value leaves the title untouched. Otherwise the code is
// stored and the field's exit handler is called directly, because setting the field from here does
// not leave the control, and the description would go on naming the old code.
void TF_Recebimento_Titulo_Conversao_Detalhe::Escolhe(ui::DBEdit* campo, const QVariant& valor,
                                                       void (TF_Recebimento_Titulo_Conversao_Detalhe::*saida)())
{
    db::Query* t = Linha();
    if (valor.isNull() || !t)
        return;
    // A title that is merely shown has to be put into edit before its field is set. One already in
    // insert or edit keeps its state, so a new title remains new.
    if (t->State() == db::DataSetState::Browse)
        t->Edit();
    campo->GetField()->Value = valor;
    (this->*saida)();
}

// Shared by both company fields and limited to companies for which PERMISSAO_EMPRESA gives 1. The
// 2 is the position of the code among the selected columns; the flag is true for the search texts
// that contain :wordsearch and false for the others.
QVariant TF_Recebimento_Titulo_Conversao_Detalhe::PesquisaEmpresa()
{
    return AbrePesquisaGlobal(QStringLiteral(R"(SELECT /*PRG# 8004*/ razao_social "Empresa", codigo_empresa "Código"
  FROM TARVO_FIS.Empresa Empresa
 WHERE razao_social like :wordsearch
  AND TARVO.PERMISSAO_EMPRESA(Empresa.Codigo_Empresa)=1 )"),
                              2, true);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_LocalClick()
{
    Escolhe(DBEdit_Local, PesquisaEmpresa(), &TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_LocalExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_empresaClick()
{
    Escolhe(DBEdit_Empresa, PesquisaEmpresa(), &TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_EmpresaExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::B_EspecieClick()
{
    Escolhe(DBEdit_Especie,
            AbrePesquisaGlobal(QStringLiteral(R"(SELECT /*PRG# 8004*/ descricao "Descrição", Codigo_especie "Código"
  FROM TARVO_FIN.ESPECIE_TITULO
 ORDER BY descricao)"),
                               2, false),
            &TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_EspecieExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_representanteClick()
{
    Escolhe(DBEdit_Representante,
            AbrePesquisaGlobal(
                QStringLiteral(R"(SELECT /*PRG# 8004*/ razao_social "Razão Social", codigo_representante "Código"
  FROM TARVO_FIN.Representante
 WHERE razao_social like :wordsearch)"),
                2, true),
            &TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_RepresentanteExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_empenhoClick()
{
    db::Query* t = Linha();
    QString sql = QStringLiteral(R"(SELECT /*PRG# 8004*/ e.descricao "Descrição", e.codigo_empenho "Código"
  FROM TARVO_GER.Empenho e
  JOIN TARVO_GER.grupo_empenho g ON g.codigo_grupo_empenho = e.codigo_grupo_empenho
 WHERE g.tipo IN ('R', 'I')
   AND e.descricao like :wordsearch)");
    QVariantMap parametros;
    if (plano_contas_unificado == 1) {
        // Narrows the list to accounts of the title's company, or of a company that has it as a
        // branch in FILIAL, and to accounts without children. The text so far ends inside its
        // WHERE clause, so the condition can simply be appended.
        sql += QStringLiteral(R"(
   AND e.codigo_empenho IN (SELECT cc.conta
                              FROM TARVO_FIS.CONTA_CONTABIL cc
                             WHERE (cc.codigo_empresa = :codigo_empresa
                                    OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM TARVO_FIS.FILIAL f
                                                              WHERE f.codigo_empresa_filial = :codigo_empresa))
                               AND tarvo_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0))");
        // Bound only along with the condition above, since the text without it has no
        // :codigo_empresa. The company is read from the row at the click, so changing it affects
        // the next search.
        parametros.insert(QStringLiteral("codigo_empresa"),
                          t ? t->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value() : QVariant());
    }
    Escolhe(DBEdit_Empenho,
            AbrePesquisaGlobal(QStringLiteral(" SELECT X.* FROM( ") + sql + QStringLiteral(")X ORDER BY \"Código\""),
                               2, true, parametros),
            &TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_EmpenhoExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_Especie_CobrancaClick()
{
    const QVariant especie =
        AbrePesquisaGlobal(QStringLiteral(R"(SELECT /*PRG# 8004*/ ID_ESPECIE_COBRANCA "Código", DESCRICAO "Descrição"
  FROM TARVO_FIN.ESPECIE_COBRANCA
 WHERE DESCRICAO like :wordsearch )"),
                           1, true);
    // The null test comes before the conversion because toLongLong on a null value gives 0, and
    // Escolhe would store that as a chosen code.
    Escolhe(DBEdit_EspecieCobranca, especie.isNull() ? especie : QVariant(especie.toLongLong()),
            &TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_EspecieCobrancaExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_bancoClick()
{
    Escolhe(DBEdit_Banco,
            AbrePesquisaGlobal(QStringLiteral(R"(SELECT /*PRG# 8004*/ Nome "Nome", codigo_banco "Código"
  FROM TARVO_FIN.Banco
 WHERE nome like :wordsearch)"),
                               2, true),
            &TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_BancoExit);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::b_indiceClick()
{
    Escolhe(DBEdit_Indice,
            AbrePesquisaGlobal(QStringLiteral(R"(SELECT /*PRG# 8004*/ descricao "Descricao", codigo_indice "Código"
  FROM TARVO_FIN.Indice)"),
                               2, false),
            &TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_IndiceExit);
}

// Looks up one column by the code held in the row. Without a row the result is an empty value,
// which becomes blank text in a label.
QVariant TF_Recebimento_Titulo_Conversao_Detalhe::Descricao(const char* tabela, const char* coluna,
                                                            const char* chave, const char* codigo) const
{
    db::Query* t = Linha();
    if (!t)
        return {};
    return BuscaCampo(QLatin1String(tabela), QLatin1String(coluna), QLatin1String(chave), QString(),
                      t->FieldByName(QLatin1String(codigo))->Value());
}

// Copies a description into a display field of the row, and just while the title is being inserted
// or edited, as a row merely shown is not open for change. With soComCodigo a blank code skips the
// lookup and leaves the field as it is.
void TF_Recebimento_Titulo_Conversao_Detalhe::Descreve(const char* destino, const char* tabela, const char* coluna,
                                                       const char* chave, const char* codigo, bool soComCodigo)
{
    if (!Editando() || (soComCodigo && Vazio(Linha()->FieldByName(QLatin1String(codigo)))))
        return;
    PoeValor(Linha()->FieldByName(QLatin1String(destino)), Descricao(tabela, coluna, chave, codigo));
}

void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_LocalExit()
{
    Descreve("RAZAO_SOCIAL_EMPRESA_ORIGEM", "TARVO_FIS.Empresa", "Razao_Social", "codigo_empresa",
             "CODIGO_EMPRESA_LOCAL");
}

// The name goes to a label and not into the row, so this also works for a title that is merely
// shown.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_EmpresaExit()
{
    Label_NomeEmpresa->SetCaption(
        Descricao("TARVO_FIS.Empresa", "Razao_Social", "codigo_empresa", "CODIGO_EMPRESA").toString());
}

void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_EspecieExit()
{
    Descreve("DESCRICAO_ESPECIE_TITULO", "TARVO_FIN.ESPECIE_TITULO", "Descricao", "Codigo_Especie",
             "CODIGO_ESPECIE");
}

void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_RepresentanteExit()
{
    Descreve("RAZAO_SOCIAL_REPRESENTANTE", "TARVO_FIN.REPRESENTANTE", "razao_social", "codigo_representante",
             "CODIGO_REPRESENTANTE");
}

// The last argument skips the lookup for a blank cost head; VerificaTitulo refuses such a title
// when it is posted.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_EmpenhoExit()
{
    Descreve("DESCRICAO_EMPENHO", "TARVO_GER.EMPENHO", "descricao", "codigo_empenho", "CODIGO_EMPENHO", true);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_EspecieCobrancaExit()
{
    Descreve("DESCRICAO_ESPECIE_COBRANCA", "TARVO_FIN.Especie_Cobranca", "Descricao", "id_especie_cobranca",
             "ID_ESPECIE_COBRANCA", true);
}

// A blank bank empties the label, so the name from a title shown earlier does not remain. New
// titles open this way, as no bank is proposed for them.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_BancoExit()
{
    db::Query* t = Linha();
    Label_NomeBanco->SetCaption(t && !Vazio(t->FieldByName(QStringLiteral("CODIGO_BANCO")))
                                    ? Descricao("TARVO_FIN.Banco", "Nome", "codigo_banco", "CODIGO_BANCO").toString()
                                    : QString());
}

// The description is written just during an insert or edit, but the mask is set in either case. It
// belongs to the query's field, so the grid of new titles shows VALOR in the same format.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_IndiceExit()
{
    db::Query* t = Linha();
    if (!t)
        return;
    if (Editando())
        PoeValor(t->FieldByName(QStringLiteral("DESCRICAO_INDICE")),
                 Descricao("TARVO_FIN.Indice", "Descricao", "codigo_indice", "CODIGO_INDICE"));
    // The amounts take the currency's mask.
    const QString mascara = Descricao("TARVO_FIN.Indice", "mascara", "codigo_indice", "CODIGO_INDICE").toString();
    // Replaces the formats given when the query was opened. MORA_DIARIA and DESCONTO are not
    // listed and keep theirs.
    for (const char* c : {"VALOR", "MULTA", "DESPESAS"})
        t->FieldByName(QLatin1String(c))->DisplayFormat = mascara;
}

// For a new title the due date follows the original one: leaving the field at 10 March makes 10
// March the due date too, and the focus moves on to the currency. When a title is altered this
// does nothing, so two differing dates survive.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBDateEdit_VencimentoOriginalExit()
{
    db::Query* t = Linha();
    if (!t || t->State() != db::DataSetState::Insert)
        return;
    PoeValor(t->FieldByName(QStringLiteral("DATA_VENCIMENTO")),
        t->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))->Value());
    DBDateEdit_Vencimento->SetEnabled(false);
    FocaSePuder(DBEdit_Indice);
}

// Opens the date whatever the discount is; whether a date may be kept is decided in
// DBDateEdit_DescontoEnter, once the amount is known.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_DescontoEnter()
{
    DBDateEdit_Desconto->SetEnabled(true);
}

// A date without a discount is not kept. With a discount of 0 the date is emptied and closed again
// and the focus goes on to the expenses; with 5 the method returns at once and the date can be
// typed. Entering the discount field opens it again.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBDateEdit_DescontoEnter()
{
    db::Query* t = Linha();
    if (!t || t->FieldByName(QStringLiteral("DESCONTO"))->AsFloat() != 0)
        return;
    if (!Editando())
        t->Edit();
    PoeValor(t->FieldByName(QStringLiteral("DATA_DESCONTO")), QVariant());
    DBDateEdit_Desconto->SetEnabled(false);
    FocaSePuder(DBEdit_Despesas);
}

// Works on the query it is given and not on the controls, and relies on plano_contas_unificado as
// read by the latest FormShow. The species key is set first because it, and not the typed code, is
// what the update statements save.
void TF_Recebimento_Titulo_Conversao_Detalhe::VerificaTitulo(db::Query& titulo)
{
    const auto f = [&titulo](const char* nome) { return titulo.FieldByName(QLatin1String(nome)); };
    // 1
    PoeValor(f("SEQUENCIAL_ESPECIE_TITULO"),
        BuscaCampo(QStringLiteral("TARVO_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                   QStringLiteral("Codigo_especie"), QString(), f("CODIGO_ESPECIE")->Value()));
    // 2
    auto grupo = ConsultaComParametros(QStringLiteral(R"(select /*PRG# 8003*/ g.tipo
  from tarvo_ger.empenho e, tarvo_ger.grupo_empenho g
 where e.codigo_grupo_empenho = g.codigo_grupo_empenho
   and e.codigo_empenho = :codigo_empenho
   and g.tipo in ('R','I'))"),
                                       {{QStringLiteral("codigo_empenho"), f("CODIGO_EMPENHO")->Value()}});
    // No row means the cost head is blank, unknown or in a group of another type. A null parameter
    // equals nothing in SQL, so a missing code is refused here as well.
    if (grupo->IsEmpty())
        Recusa(plano_contas_unificado != 0
                   ? QStringLiteral("A conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não "
                                    "Operacionais' !")
                   : QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não "
                                    "Operacionais' !"));
    // 3
    if (plano_contas_unificado != 1 || Vazio(f("CODIGO_EMPENHO")))
        return;
    // Repeats the company limit of the search, because a code can also be typed by hand, or the
    // company changed after the cost head was picked.
    if (!receivables::EmpenhoValidoNaEmpresa(QStringLiteral("/*PRG# 8003*/"), f("CODIGO_EMPENHO")->Value(),
                                             f("CODIGO_EMPRESA")->Value()))
        Recusa(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! "
                              "É necessário configurá-la no cadastro de Plano de Contas! "));
}
