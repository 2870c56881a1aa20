/*
 * Runs the entry invoice list of one company: searching, colouring, opening the detail window, and
 * the defaults and checks of the record being saved. The SQL texts at the top feed MainTable and
 * its update object, and each search rebuilds the list query from a template held in
 * Q_BacMainTable. A new record gets its defaults in MainTableAfterInsert and passes
 * MainTableBeforePost on saving, where a refusal throws and stops the save. The number proposed at
 * insert is provisional and is settled under a table lock. FormShow must run first, since it loads
 * the company and the numbering settings the rest relies on.
 */
#include "entry_invoices/TF_NotaEntrada.h"

#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/NumeracaoNotaEntrada.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/VerificacoesCadastro.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QDate>
#include <QRadioButton>
#include <memory>
#include <utility>

// A QPointer turns null by itself when the window is destroyed, so a test on it never meets a
// dangling address.
QPointer<TF_NotaEntrada> F_NotaEntrada;

namespace {

// The company's entry invoices with what the grid, the detail window and the filters read; the
// two outer selections let the filter name the computed columns.
const char* const kBacMainTable = R"(SELECT /*PRG# 3336*/ *
  FROM (SELECT *
          FROM (SELECT N.*,
                       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,
                       F.CGC CGC_FORNECEDOR,
                       F.CGC_MATRIZ,
                       F.ID_ENTIDADE,
                       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
                       SUBSTR(C.DESCRICAO, 1, 40) NOME_CATEGORIA,
                       C.FRETE EH_FRETE,
                       I.DESCRICAO DESCRICAO_INDICE,
                       T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA,
                       P.DESCRICAO "Propriedade Rural",
                       EM.DESCRICAO DESCRICAO_EMPENHO,
                       OC.DESCRICAO DESCRICAO_OBJETO_CUSTO,
                       PEC.NOME NOME_PECUARISTA_ORDEM_COMPRA,
                       CP.CODIGO_CONDICAO_PAGAMENTO,
                       CP.DESCRICAO DESC_CONDICAO_PAGAMENTO,
                       TRUNC(N.DATA_EMISSAO) EMISSAO,
                       TRUNC(N.DATA_ENTRADA) ENTRADA,
                       CASE WHEN EXISTS (SELECT 1
                                           FROM TARVO_PEC.ITEM_ESPECIE_NOTA IE
                                          WHERE IE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
                            THEN 1 ELSE 0 END AUTOMATICA
                  FROM TARVO_MAT.NOTA_ENTRADA N
                  JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR
                  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA
                  JOIN TARVO_MAT.CATEGORIA_NOTA_ENTRADA C
                    ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA
                  JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = N.CODIGO_INDICE
                  LEFT JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA
                  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL
                  LEFT JOIN TARVO_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = N.CODIGO_EMPENHO
                  LEFT JOIN TARVO_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = N.CODIGO_OBJETO_CUSTO
                  LEFT JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = N.ID_ORDEM_COMPRA_GADO
                  LEFT JOIN TARVO_VEN.ENTIDADE PEC ON PEC.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
                  LEFT JOIN TARVO_VEN.CONDICAO_PAGAMENTO CP
                    ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = N.SEQUENCIAL_CONDICAO_PAGAMENTO
                 WHERE N.CODIGO_EMPRESA = :CODIGO_EMPRESA
                   AND N.ORIGEM IN ('F', 'E')
                   AND N.SEQUENCIAL_NOTA_ENTRADA > 0
                   AND N.CODIGO_FORNECEDOR > 0)
        /*FILTRO*/
       )
/* Clausula WHERE */
/* Clausula ORDER BY */
ORDER BY EMISSAO DESC, NOTA_ENTRADA DESC)";

// Inserts keep USO_INTERNO and SENHA; updates never touch them.
const char* const kInsert = R"(INSERT INTO /*PRG# 3336*/ TARVO_MAT.NOTA_ENTRADA
  (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, ESPECIE, NUMERO_COMPLEMENTO,
   DOCUMENTO, SENHA, DATA_EMISSAO, DATA_ENTRADA, ORIGEM, TIPO, SITUACAO, USO_INTERNO, CONFERIDA, TOTAL_PRODUTOS,
   DESCONTOS, FRETE, DESPESAS_ACESSORIAS, VALOR_TOTAL, ALIQUOTA_ICMS, ISENTOS_ICMS, OUTRAS_ICMS, BASE_IPI,
   ALIQUOTA_IPI, VALOR_IPI, ISENTOS_IPI, OUTRAS_IPI, IMPRESSAO_BASE_ICMS, SEQUENCIAL_CATEGORIA_ENTRADA,
   ID_PROPRIEDADE_RURAL, ID_ORDEM_COMPRA_GADO, ACERTO_PESSOA_JURIDICA, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO,
   CODIGO_INDICE, SEQUENCIAL_CONDICAO_PAGAMENTO, NUMERO_LOTE, COMPLEMENTO, TIPO_FRETE, SEQUENCIAL_TRANSPORTADORA,
   PLACA_VEICULO, UF_PLACA, ESPECIE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO, UF, OBSERVACOES, OBSERVACOES_ADICIONAIS)
VALUES
  (:SEQUENCIAL_NOTA_ENTRADA, :CODIGO_EMPRESA, :CODIGO_FORNECEDOR, :NOTA_ENTRADA, :SERIE, :ESPECIE,
   :NUMERO_COMPLEMENTO, :DOCUMENTO, :SENHA, TRUNC(:DATA_EMISSAO), TRUNC(:DATA_ENTRADA), :ORIGEM, :TIPO,
   NVL(:SITUACAO, 'F'), :USO_INTERNO, NVL(:CONFERIDA, 'N'), NVL(:TOTAL_PRODUTOS, 0), :DESCONTOS, NVL(:FRETE, 0),
   :DESPESAS_ACESSORIAS, :VALOR_TOTAL, NVL(:ALIQUOTA_ICMS, 0), NVL(:ISENTOS_ICMS, 0), NVL(:OUTRAS_ICMS, 0),
   NVL(:BASE_IPI, 0), NVL(:ALIQUOTA_IPI, 0), NVL(:VALOR_IPI, 0), NVL(:ISENTOS_IPI, 0), NVL(:OUTRAS_IPI, 0),
   :IMPRESSAO_BASE_ICMS, :SEQUENCIAL_CATEGORIA_ENTRADA, :ID_PROPRIEDADE_RURAL, :ID_ORDEM_COMPRA_GADO,
   :ACERTO_PESSOA_JURIDICA, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, :CODIGO_INDICE, :SEQUENCIAL_CONDICAO_PAGAMENTO,
   :NUMERO_LOTE, :COMPLEMENTO, :TIPO_FRETE, :SEQUENCIAL_TRANSPORTADORA, :PLACA_VEICULO, :UF_PLACA,
   :ESPECIE_VOLUMES, :PESO_BRUTO, :PESO_LIQUIDO, TRIM(:UF), :OBSERVACOES, :OBSERVACOES_ADICIONAIS))";

// The row is found by the key it was loaded with, and the key itself is not in the SET list. NVL
// turns an emptied amount into 0 and an emptied status into its default letter. A column added
// here needs its counterpart in the insert text and in the select, because the parameters carry
// the names of the fields.
const char* const kModify = R"(UPDATE /*PRG# 3336*/ TARVO_MAT.NOTA_ENTRADA
   SET CODIGO_EMPRESA = :CODIGO_EMPRESA, CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR, NOTA_ENTRADA = :NOTA_ENTRADA,
       SERIE = :SERIE, ESPECIE = :ESPECIE, NUMERO_COMPLEMENTO = :NUMERO_COMPLEMENTO, DOCUMENTO = :DOCUMENTO,
       DATA_EMISSAO = :DATA_EMISSAO, DATA_ENTRADA = :DATA_ENTRADA, ORIGEM = :ORIGEM, TIPO = :TIPO,
       SITUACAO = NVL(:SITUACAO, 'F'), CONFERIDA = NVL(:CONFERIDA, 'N'), TOTAL_PRODUTOS = NVL(:TOTAL_PRODUTOS, 0),
       DESCONTOS = NVL(:DESCONTOS, 0), FRETE = NVL(:FRETE, 0), DESPESAS_ACESSORIAS = :DESPESAS_ACESSORIAS,
       VALOR_TOTAL = NVL(:VALOR_TOTAL, 0), ALIQUOTA_ICMS = NVL(:ALIQUOTA_ICMS, 0),
       ISENTOS_ICMS = NVL(:ISENTOS_ICMS, 0), OUTRAS_ICMS = NVL(:OUTRAS_ICMS, 0), BASE_IPI = NVL(:BASE_IPI, 0),
       ALIQUOTA_IPI = NVL(:ALIQUOTA_IPI, 0), VALOR_IPI = NVL(:VALOR_IPI, 0), ISENTOS_IPI = NVL(:ISENTOS_IPI, 0),
       OUTRAS_IPI = NVL(:OUTRAS_IPI, 0), IMPRESSAO_BASE_ICMS = :IMPRESSAO_BASE_ICMS,
       SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA, ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL,
       ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO, ACERTO_PESSOA_JURIDICA = :ACERTO_PESSOA_JURIDICA,
       CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO, CODIGO_INDICE = :CODIGO_INDICE,
       SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO, NUMERO_LOTE = :NUMERO_LOTE,
       COMPLEMENTO = :COMPLEMENTO, TIPO_FRETE = :TIPO_FRETE, SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA,
       PLACA_VEICULO = :PLACA_VEICULO, UF_PLACA = :UF_PLACA, ESPECIE_VOLUMES = :ESPECIE_VOLUMES,
       PESO_BRUTO = :PESO_BRUTO, PESO_LIQUIDO = :PESO_LIQUIDO, UF = TRIM(:UF), OBSERVACOES = :OBSERVACOES,
       OBSERVACOES_ADICIONAIS = :OBSERVACOES_ADICIONAIS
 WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA)";

const char* const kDelete = R"(DELETE /*PRG# 3336*/ FROM TARVO_MAT.NOTA_ENTRADA
 WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA)";

// Treats an invalid variant, a null one and a blank string alike: "  " counts as null, while the
// number 0 is a value and does not.
bool Nulo(const QVariant& v)
{
    return !v.isValid() || v.isNull() ||
           (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// Any status other than the two letters counts as active, an empty one included, so a row without
// a status keeps its buttons enabled.
bool SituacaoAtiva(const QString& situacao)
{
    return situacao != QLatin1String("C") && situacao != QLatin1String("R");
}

// Never returns: the user reads the message, then the exception unwinds the caller. The checks can
// therefore call it without a return after it, and the exception carries no text because the
// message has already been shown.
[[noreturn]] void Recusa(const QString& texto, ui::MsgDlgType tipo = ui::mtError)
{
    ui::MessageDlg(texto, tipo, {ui::mbOK});
    throw platform::Abort();
}

// Read from the configuration at each call, so a changed setting takes effect at the next save
// without reopening the window.
QString CalculoFaturamento()
{
    return BuscaValorConfig(QStringLiteral("CALCULO_FATURAMENTO")).toString();
}

} // namespace

// MainTable, UPD_MainTable and Q_Empresa are used here without being created, so they must exist
// before this body runs. The queries declared for this window are created first, then the SQL
// texts and the event handlers are attached, and nothing is opened yet.
TF_NotaEntrada::TF_NotaEntrada(QWidget* owner) : TCF_NotaEntrada(owner)
{
    setObjectName(QStringLiteral("F_NotaEntrada"));
    SetCaption(QStringLiteral("Nota Fiscal de Entrada"));
    AbreTabelaAoMostrar = false; // the showing reads the list once, through its search

    auto consulta = [this](const char* nome, const QString& sql = {}) { return NovaConsulta(nome, sql); };
    Q_BacMainTable = consulta("Q_BacMainTable", QString::fromUtf8(kBacMainTable));
    // Lists only the companies the user may see. The '09' mask pads the code to two digits after a
    // place for the sign, so company 3 reads "( 03) " and then its name. Sorting by the second
    // column therefore follows the code first.
    Q_Empresa->SQL = QStringLiteral(R"(SELECT /*PRG# 3336*/ E.CODIGO_EMPRESA,
       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM TARVO_FIS.EMPRESA E
 WHERE TARVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY 2)");
    Q_Parametros = consulta("Q_Parametros", QStringLiteral(R"(SELECT /*PRG# 3336*/ P.*,
       RPAD(UPPER(P.DESCRICAO_FUNRURAL), 8) DESCRICAO_FUNRURAL_FORMATADA
  FROM TARVO_PEC.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)"));
    // The schema keeps no cost-centre flag on an account: an account with cost objects has one.
    Q_ContaContabil = consulta("Q_ContaContabil", QStringLiteral(R"(SELECT /*PRG# 3336*/
       CASE WHEN COUNT(CO.CODIGO_OBJETO_CUSTO) > 0 THEN 1 ELSE 0 END POSSUI_CENTRO_CUSTO,
       COUNT(CO.CODIGO_OBJETO_CUSTO) POSSUI_OBJETO_CUSTO,
       CASE WHEN COUNT(CO.CODIGO_OBJETO_CUSTO) = 1 THEN MAX(CO.CODIGO_OBJETO_CUSTO) END CODIGO_OBJETO_CUSTO,
       C.CODIGO_CONTA_CONTABIL,
       C.CONTA,
       CASE WHEN COUNT(CO.CODIGO_OBJETO_CUSTO) = 1 THEN MAX(O.DESCRICAO) END DESCRICAO_OBJETO_CUSTO
  FROM TARVO_FIS.CONTA_CONTABIL C
  LEFT JOIN TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO ON CO.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL
  LEFT JOIN TARVO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = CO.CODIGO_OBJETO_CUSTO
 WHERE C.CONTA = :CONTA
   AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA
        OR C.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL FI
                                 WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))
 GROUP BY C.CODIGO_CONTA_CONTABIL, C.CONTA
 ORDER BY C.CODIGO_CONTA_CONTABIL)"));
    // These start without any SQL here; FormShow copies the texts they hold by then.
    Q_Impressao_Nota = consulta("Q_Impressao_Nota");
    Q_AcertoFormaPagamento = consulta("Q_AcertoFormaPagamento");
    Q_NFPAcerto = consulta("Q_NFPAcerto");
    Q_PautaGadoAcerto = consulta("Q_PautaGadoAcerto");
    Q_NFPEspecieAcerto = consulta("Q_NFPEspecieAcerto");
    Q_Exportacao_Frete_Mivanto = consulta("Q_Exportacao_Frete_Mivanto");
    Q_SomaPesoNotas = consulta("Q_SomaPesoNotas");
    CriaExportacaoFrete();
    CriaConsultasImpressao();
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };

    // The mark is still in this text, where it is only an SQL comment, so until the first search
    // the statement is valid and unfiltered.
    MainTable->SQL = QString::fromUtf8(kBacMainTable);
    UPD_MainTable->InsertSQL = QString::fromUtf8(kInsert);
    UPD_MainTable->ModifySQL = QString::fromUtf8(kModify);
    UPD_MainTable->DeleteSQL = QString::fromUtf8(kDelete);
    MainTable->AfterInsert = [this](db::Query&) { MainTableAfterInsert(); };
    MainTable->AfterScroll = [this](db::Query&) { MainTableAfterScroll(); };
    MainTable->BeforePost = [this](db::Query&) { MainTableBeforePost(); };
    // Both branches throw, so the update action is never set and the save fails with a readable
    // text. The code alone would match any unique index; the index name narrows it to the invoice
    // number, whose message names the number, species and series from the row being saved.
    MainTable->OnUpdateError = [](db::Query& q, const platform::DatabaseError& erro, db::UpdateKind,
                                  db::UpdateAction&) {
        // The database refuses a second invoice of the plant under a number already stored.
        if (erro.code() == 1 && erro.message().contains(QLatin1String("UX_NOTA_ENTRADA_NUMERO")))
            throw platform::Exception(
                QStringLiteral("Nota de Entrada já Cadastrada!!\rNúmero %1, espécie %2, série %3.")
                    .arg(q.FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString(),
                         q.FieldByName(QStringLiteral("ESPECIE"))->AsString(),
                         q.FieldByName(QStringLiteral("SERIE"))->AsString()));
        // Everything else keeps the database's own message.
        throw platform::Exception(erro.message());
    };

    // The clicked signal comes from the user and not from setChecked, so marking a button in code
    // does not start a search.
    for (BotaoRadio* r : {RadioButton1, RadioButton2, RadioButton3, RbDenegadas})
        connect(r, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
    DBLookupComboBox1->OnSelect = [this] { DBLookupComboBox1CloseUp(); };
    DBGrid1->OnDrawCell = [this](const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style) {
        DBGrid1DrawColumnCell(row, column, style);
    };
    DBGrid1->OnDblClick = [this] { B_AlteraClick(); };
    DBGrid1->OnTitleClick = [this](ui::Column& column) { CliqueTitulo(column); };
}

TF_NotaEntrada::~TF_NotaEntrada() = default;

// The window is the parent of the query and deletes it with itself, so no caller frees the result.
// AddComponent also registers it with the form under the name set just before.
db::Query* TF_NotaEntrada::NovaConsulta(const char* nome, const QString& sql)
{
    auto* q = new db::Query(this);
    q->setObjectName(QString::fromLatin1(nome));
    q->SQL = sql;
    AddComponent(q, ui::ComponentKind::Query);
    return q;
}

// --- showing and searching ---------------------------------------------------------------------

FiltroNotaEntrada TF_NotaEntrada::FiltroMarcado() const
{
    // RadioButton1 is not tested: it is the fallback, so having no button marked gives the same
    // filter as marking it.
    if (RadioButton2->Checked())
        return FiltroNotaEntrada::Automatica;
    if (RadioButton3->Checked())
        return FiltroNotaEntrada::Canceladas;
    if (RbDenegadas->Checked())
        return FiltroNotaEntrada::Denegadas;
    return FiltroNotaEntrada::Servico;
}

// The company for searches, defaults and parameters. The combo wins when it has a key; a blank one
// falls back to the session's company, so callers get a company even before FormShow has filled
// the combo.
double TF_NotaEntrada::EmpresaSelecionada() const
{
    const QVariant chave = DBLookupComboBox1->KeyValue();
    if (!Nulo(chave))
        return chave.toDouble();
    return RetornaEmpresa().toDouble();
}

// Closes and reopens each time, because the company in the combo may have changed since the last
// call. Callers must run it before reading Q_Parametros; otherwise they could read the row of
// another company or a closed query.
void TF_NotaEntrada::AbreParametros()
{
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = EmpresaSelecionada();
    Q_Parametros->Open();
}

// The order matters: the base showing first, then the settings, then the company in the combo, and
// the search only after that, since it takes its company from the combo.
void TF_NotaEntrada::FormShow()
{
    TCF_NotaEntrada::FormShow();
    const QVariant empresa = RetornaEmpresa(); // the session's company, read once
    auto nfe = ConsultaAberta(
        QStringLiteral(R"(SELECT /*PRG#4492*/ UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR
  FROM TARVO_VEN.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
        {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    // These three are read once for each showing. The first two decide in RenovaNumeroSobTrava
    // whether a new number is fetched at the save, and both also go to the numbering function.
    utiliza_nfe = nfe->FieldByName(QStringLiteral("UTILIZA_NFE"))->AsInteger();
    tipo_ambiente = nfe->FieldByName(QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE"))->AsInteger();
    tipo_emissor = nfe->FieldByName(QStringLiteral("TIPO_EMISSOR"))->AsInteger();
    plano_contas_unificado = BuscaValorConfig(QStringLiteral("plano_contas_unificado")).toInt();

    // The query is reopened before the combo reloads from it. The key is set next, and Locate then
    // brings the query to the same company, so that the combo and the current row of Q_Empresa
    // agree.
    Q_Empresa->Close();
    Q_Empresa->Open();
    DBLookupComboBox1->ReloadList();
    DBLookupComboBox1->SetKeyValue(empresa);
    Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), empresa);

    // Warned only: the list opens all the same, printing stops there.
    VerificaGrupoIcms();

    B_LocalizaClick();

    SQL_AcertoFormaPagamento = Q_AcertoFormaPagamento->SQL.Text();
    SQL_NFP_Acerto = Q_NFPAcerto->SQL.Text();
    SQL_PautaGadoAcerto = Q_PautaGadoAcerto->SQL.Text();
    SQL_NFPEspecieAcerto = Q_NFPEspecieAcerto->SQL.Text();
    SQL_Exportacao = Q_Exportacao_Frete_Mivanto->SQL.Text();
    SQL_Somas = Q_SomaPesoNotas->SQL.Text();
    // Passed to the numbering function, so it has to be set before the first insert.
    tipo_nota = QStringLiteral("NE");
}

// Every change of filter or company ends here. The list is closed, its text rebuilt, and the
// company parameter filled in before opening, as the parameter belongs to the text just assigned.
void TF_NotaEntrada::B_LocalizaClick()
{
    TCF_NotaEntrada::B_LocalizaClick();
    MainTable->Close();
    QString sql = Q_BacMainTable->SQL.Text();
    // The replacement works on a fresh copy of the template. Done on MainTable's own text, the
    // first search would use up the mark, and later filters would have nothing to replace.
    sql.replace(QStringLiteral("/*FILTRO*/"), CondicaoFiltroNotaEntrada(FiltroMarcado()));
    MainTable->SQL = sql;
    MainTable->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = EmpresaSelecionada();
    MainTable->Open();
    // The emptiness test comes first so that the status is only read when there is a current row.
    SpeedButton2->SetEnabled(!MainTable->IsEmpty() &&
                             SituacaoAtiva(MainTable->FieldByName(QStringLiteral("SITUACAO"))->AsString()));
}

void TF_NotaEntrada::RadioButtonClick()
{
    B_LocalizaClick();
}

// A blank key skips the Locate but still searches: EmpresaSelecionada then supplies the session's
// company.
void TF_NotaEntrada::DBLookupComboBox1CloseUp()
{
    const QVariant empresa = DBLookupComboBox1->KeyValue();
    if (Q_Empresa->Active() && !Nulo(empresa))
        Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), empresa);
    B_LocalizaClick();
}

// Formats belong to the fields of the open result, so they are set again at each opening.
// FindField is used because a missing column is simply passed over.
void TF_NotaEntrada::MainTableAfterOpen()
{
    TCF_NotaEntrada::MainTableAfterOpen();
    for (const char* nome : {"TOTAL_PRODUTOS", "DESCONTOS", "FRETE", "DESPESAS_ACESSORIAS", "VALOR_TOTAL",
                             "VALOR_IPI", "PESO_BRUTO", "PESO_LIQUIDO"})
        if (db::Field* f = MainTable->FindField(QString::fromLatin1(nome)))
            f->DisplayFormat = QStringLiteral("###,###,##0.00");
    // The embedded engine loses the date type of a computed column read through the outer
    // selections; the day is shown as a day all the same.
    for (const char* nome : {"EMISSAO", "ENTRADA"}) {
        // A column that kept its date type is left to its normal display; only one that lost it
        // gets the text handler.
        db::Field* f = MainTable->FindField(QString::fromLatin1(nome));
        if (f && f->DataType() != db::FieldType::DateTime)
            f->OnGetText = [](db::Field& campo, QString& texto, bool) {
                // A null stays blank instead of becoming a date; 5 March 2024 is shown as
                // 05/03/2024.
                texto = campo.IsNull() ? QString()
                                       : campo.AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
            };
    }
    // Also settles the buttons for an empty result, where there is no row to act on.
    AtivaBotoesLinha();
}

void TF_NotaEntrada::MainTableAfterScroll()
{
    AtivaBotoesLinha();
}

// The single place where the state of the buttons is derived from the filter, the current row and
// the user's rights. It runs after opening and after each move, so a new condition belongs here
// and not in the handlers.
void TF_NotaEntrada::AtivaBotoesLinha()
{
    // Invoices from a settlement come only from the settlement; the user's rights still hold.
    B_Novo->SetEnabled(!NO_Insert && !RadioButton2->Checked());
    // The menu entries copy the buttons, so both ways to an action open and close together.
    Novo1->SetEnabled(B_Novo->Enabled());
    // The tests are ordered: a closed table ends the expression before the emptiness test, and an
    // empty one before the status is read.
    const bool ativa = MainTable->Active() && !MainTable->IsEmpty() &&
                       SituacaoAtiva(MainTable->FieldByName(QStringLiteral("SITUACAO"))->AsString());
    SpeedButton2->SetEnabled(ativa);
    B_Exclui->SetEnabled(ativa && !NO_Delete);
    Exclui1->SetEnabled(B_Exclui->Enabled());
}

void TF_NotaEntrada::DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column& column,
                                           ui::CellStyle& style)
{
    (void)column;
    // A row counts as selected only while the grid has the focus, either as the current row or as
    // one of several marked ones. Without the focus, even the current row is coloured as an
    // ordinary one.
    const bool selecionada =
        DBGrid1->hasFocus() && (row.IsCurrent() || DBGrid1->SelectedRows().contains(row.Row()));
    // AUTOMATICA is computed by the list query: 1 when the invoice has rows in ITEM_ESPECIE_NOTA,
    // otherwise 0. An invalid colour means the row has none of its own and keeps the grid's.
    const QColor cor = CorLinhaNotaEntrada(selecionada, row.Value(QStringLiteral("AUTOMATICA")).toInt(),
                                           row.Text(QStringLiteral("SITUACAO")));
    if (cor.isValid())
        style.Foreground = cor;
}

// --- new, alter, delete ------------------------------------------------------------------------

void TF_NotaEntrada::AbreDetalhe(Operacao operacao)
{
    // While the detail window is open, F_NotaEntradaDetalhe points to it, and the save checks
    // below read its boxes and fields through that pointer. The window is bound to the data source
    // before any operation starts, since each of them works on the current record of MainTable.
    UsaELibera(F_NotaEntradaDetalhe, nullptr, [this, operacao](TF_NotaEntradaDetalhe& detalhe) {
        detalhe.Vincula(DS_MainTable);
        switch (operacao) {
        case Operacao::Novo:
            detalhe.NovoRegistro(*MainTable);
            break;
        case Operacao::Altera:
            detalhe.AlteraRegistro(*MainTable);
            break;
        case Operacao::Exclui:
            detalhe.ExcluiRegistro(*MainTable, true, 0);
            break;
        }
    });
}

void TF_NotaEntrada::B_NovoClick()
{
    AbreDetalhe(Operacao::Novo);
}

void TF_NotaEntrada::B_AlteraClick()
{
    AbreDetalhe(Operacao::Altera);
}

// The check on paid titles needs a current row, so it is skipped for a closed or empty list. A
// true result means the deletion was refused and nothing more is to be done.
void TF_NotaEntrada::B_ExcluiClick()
{
    // A paid title stays in accounts payable, and so does its invoice.
    if (MainTable->Active() && !MainTable->IsEmpty() && RecusaExclusaoComTitulosBaixados())
        return;
    AbreDetalhe(Operacao::Exclui);
}

// --- defaults and checks ------------------------------------------------------------------------

QVariant TF_NotaEntrada::ProximoNumeroNF()
{
    // The leading :: reaches the free function of the same name. Without it the lookup would stop
    // at this member, which takes no arguments, and the call would not compile.
    return ::ProximoNumeroNF(EmpresaSelecionada(), utiliza_nfe, tipo_ambiente, tipo_nota);
}

// Fills a record just put into insert state; nothing is written to the database until the save.
// The company is taken once at the start, so the number, the record and the defaults all refer to
// the same one.
void TF_NotaEntrada::MainTableAfterInsert()
{
    db::Query& t = *MainTable;
    auto f = [&t](const char* nome) { return t.FieldByName(QString::fromLatin1(nome)); };
    const double empresa = EmpresaSelecionada();

    auto vendas =
        ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3336*/ ESPECIE_MATERIA_PRIMA, SERIE_MATERIA_PRIMA
  FROM TARVO_VEN.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
                       {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    f("ESPECIE")->Value = vendas->FieldByName(QStringLiteral("ESPECIE_MATERIA_PRIMA"))->Value();
    f("SERIE")->Value = vendas->FieldByName(QStringLiteral("SERIE_MATERIA_PRIMA"))->Value();

    // No invoice to continue from leaves the number for the user to type.
    const QVariant numero = ProximoNumeroNF();
    if (!Nulo(numero)) {
        // Only a proposal for the user to see: another workstation may take the same number
        // meanwhile, so RenovaNumeroSobTrava settles it at the save.
        num_nota = AjustaNumeroNota(numero.toDouble());
        f("NOTA_ENTRADA")->AsFloat = num_nota;
    }

    // The key is drawn now rather than at the save, so the record can be told apart from others
    // while it is still being edited; RenovaNumeroSobTrava passes it on when looking for a free
    // number.
    f("SEQUENCIAL_NOTA_ENTRADA")->AsFloat = ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_NOTA_ENTRADA"));
    f("CODIGO_EMPRESA")->AsFloat = empresa;
    f("CONFERIDA")->AsString = QStringLiteral("N");
    // Midnight of today, so both dates start without a time of day.
    const QDateTime hoje = QDate::currentDate().startOfDay();
    f("DATA_ENTRADA")->AsDateTime = hoje;
    f("DATA_EMISSAO")->AsDateTime = hoje;
    f("ORIGEM")->AsString = QStringLiteral("F");

    // DESCONTOS, DESPESAS_ACESSORIAS, VALOR_TOTAL and COMPLEMENTO reach the insert without an NVL,
    // so an untouched one would be stored as null but for this zero.
    for (const char* nome : {"TOTAL_PRODUTOS", "DESCONTOS", "FRETE", "DESPESAS_ACESSORIAS", "VALOR_IPI",
                             "VALOR_TOTAL", "COMPLEMENTO"})
        f(nome)->AsFloat = 0;
    f("SENHA")->AsFloat = ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_SENHA_NOTA"));
    f("CODIGO_INDICE")->AsInteger = 1;
    f("TIPO_FRETE")->AsString = QStringLiteral("F");

    // Has to come before the three reads below, which take the category and the notes of the
    // company selected now.
    AbreParametros();
    f("SEQUENCIAL_CATEGORIA_ENTRADA")->Value =
        Q_Parametros->FieldByName(QStringLiteral("CATEGORIA_A_PRAZO"))->Value();
    f("OBSERVACOES")->Value = Q_Parametros->FieldByName(QStringLiteral("OBSERVACAO_CORPO_NOTA"))->Value();
    f("OBSERVACOES_ADICIONAIS")->Value =
        Q_Parametros->FieldByName(QStringLiteral("OBSERVACAO_ADICIONAL"))->Value();
    f("ACERTO_PESSOA_JURIDICA")->AsInteger = 0;
    // Under the other filters the field stays null, which is not the same as the 0 set here.
    if (RadioButton1->Checked())
        f("IMPRESSAO_BASE_ICMS")->AsInteger = 0;
}

// Looks up the account with the same number as the cost head, in the record's company or in one
// that has it as a branch, and sets the cost object to match. It leaves Q_ContaContabil open on
// the result, and MainTableBeforePost reads its counts and account code from there right after the
// call.
void TF_NotaEntrada::verifica_conta_contabil(double codigo_empenho)
{
    db::Query& t = *MainTable;
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName(QStringLiteral("CONTA"))->AsFloat = codigo_empenho;
    Q_ContaContabil->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value =
        t.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    Q_ContaContabil->Open();
    const int centro = Q_ContaContabil->FieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO"))->AsInteger();
    const int objetos = Q_ContaContabil->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO"))->AsInteger();
    // Fields can only be written in edit or insert state. During a save the table is already in
    // one of them, so this matters for calls from elsewhere.
    if (t.State() != db::DataSetState::Edit && t.State() != db::DataSetState::Insert)
        t.Edit();

    // Locks or frees the search button and the edit box together, so a fixed object can be neither
    // typed nor picked. Without a detail window there is nothing to lock and only the record
    // changes.
    auto travaObjeto = [](bool trava) {
        if (!F_NotaEntradaDetalhe)
            return;
        F_NotaEntradaDetalhe->SpeedButton2->SetEnabled(!trava);
        F_NotaEntradaDetalhe->DBEditObjetoCusto->SetReadOnly(trava);
    };
    // The query gives 0 and 0 for an account without objects, 1 and 1 for one with a single
    // object, and 1 and 3 for one with three. A single object leaves no choice, so it is filled in
    // and locked.
    if (centro == 1 && objetos == 1) {
        t.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value =
            Q_ContaContabil->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value();
        t.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"))->Value =
            Q_ContaContabil->FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"))->Value();
        travaObjeto(true);
    } else if (centro != 0) {
        // Several objects: what the user chose is kept and the field is opened for a choice;
        // MainTableBeforePost checks it later.
        travaObjeto(false);
    } else {
        // No object belongs to the account, so an earlier one is removed along with its
        // description, and the field stays locked.
        t.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Clear();
        t.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"))->Clear();
        travaObjeto(true);
    }
}

// Runs just before the record is written, and the order of the steps counts: values are filled in
// before the checks that read them, and the number is taken after steps 1 to 6, so a refusal in
// those leaves the invoice tables unlocked. Any refusal throws, and the record stays unsaved in
// the window.
void TF_NotaEntrada::MainTableBeforePost()
{
    db::Query& t = *MainTable;
    auto f = [&t](const char* nome) { return t.FieldByName(QString::fromLatin1(nome)); };
    // Taken once, at the start: the duplicate check and the numbering apply only to new records,
    // while an altered invoice keeps its number.
    const bool inserindo = t.State() == db::DataSetState::Insert;
    const QString calculo = CalculoFaturamento();

    // 1. Kind of invoice from the detail window's boxes.
    if (F_NotaEntradaDetalhe) {
        // The return box wins if both are marked, and neither one empties the field. Without the
        // detail window the field keeps its value.
        if (F_NotaEntradaDetalhe->DBCheckBoxDevolucao->Checked())
            f("TIPO")->AsString = QStringLiteral("D");
        else if (F_NotaEntradaDetalhe->DBCheckBoxCondenacao->Checked())
            f("TIPO")->AsString = QStringLiteral("C");
        else
            f("TIPO")->Clear();
    }

    // 2. The same number twice.
    if (calculo == QLatin1String("METODO_C") && inserindo) {
        // The new record is not yet in the table, so any count above zero is another invoice. This
        // check gives an early message; the unique index still decides at the write, where
        // OnUpdateError turns its error into text.
        auto duplicada = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3336*/ COUNT(*) CONTADOR
  FROM TARVO_MAT.NOTA_ENTRADA
 WHERE NOTA_ENTRADA = :NOTA_ENTRADA
   AND CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND ESPECIE = :ESPECIE
   AND SERIE = :SERIE
   AND ORIGEM = 'F')"),
                                        {{QStringLiteral("NOTA_ENTRADA"), f("NOTA_ENTRADA")->Value()},
                                         {QStringLiteral("CODIGO_EMPRESA"), f("CODIGO_EMPRESA")->Value()},
                                         {QStringLiteral("ESPECIE"), f("ESPECIE")->Value()},
                                         {QStringLiteral("SERIE"), f("SERIE")->Value()}});
        if (duplicada->FieldByName(QStringLiteral("CONTADOR"))->AsInteger() != 0)
            Recusa(QStringLiteral("Nota de Entrada já Cadastrada!!"), ui::mtWarning);
    }

    // 3. The invoice's state is the property's.
    if ((calculo == QLatin1String("METODO_C") || calculo == QLatin1String("METODO_F")) &&
        F_NotaEntradaDetalhe && !F_NotaEntradaDetalhe->DBEditPropriedade->text().trimmed().isEmpty()) {
        // The outer joins return the property even when its postal code or city is missing; the
        // state is then null. Either way the result replaces what the field held, so a state typed
        // by hand does not survive when a property is given.
        auto uf =
            ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3336*/ TRIM(CI.UF) UF
  FROM TARVO_PEC.PROPRIEDADE_RURAL P
  LEFT JOIN TARVO_FIN.CEP CE ON CE.CEP = P.CEP
  LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CE.ID_CIDADE
 WHERE P.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL)"),
                           {{QStringLiteral("ID_PROPRIEDADE_RURAL"), f("ID_PROPRIEDADE_RURAL")->Value()}});
        f("UF")->Value = uf->IsEmpty() ? QVariant() : uf->FieldByName(QStringLiteral("UF"))->Value();
    }

    // 4. Cost head and cost object under the unified chart of accounts.
    if (plano_contas_unificado == 1) {
        // Repeated at the save because the cost head may have changed since it was last checked.
        // It may also fill in or clear the cost object, so the test below sees the final value.
        verifica_conta_contabil(f("CODIGO_EMPENHO")->AsFloat());
        const int centro = Q_ContaContabil->FieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO"))->AsInteger();
        const int objetos = Q_ContaContabil->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO"))->AsInteger();
        if (objetos >= 1) {
            // The object must be linked to the account and be active. An account with three
            // objects and none chosen is refused too: comparing with a null parameter matches no
            // row, so the count is 0. In effect an account with objects makes the field
            // compulsory.
            auto permitido = ConsultaAberta(
                QStringLiteral(R"(SELECT /*PRG# 3336*/ COUNT(*) CONTADOR
  FROM TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO
  JOIN TARVO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = CO.CODIGO_OBJETO_CUSTO
 WHERE CO.CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL
   AND CO.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO
   AND O.ATIVO = 1)"),
                {{QStringLiteral("CODIGO_CONTA_CONTABIL"),
                  Q_ContaContabil->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->Value()},
                 {QStringLiteral("CODIGO_OBJETO_CUSTO"), f("CODIGO_OBJETO_CUSTO")->Value()}});
            if (permitido->FieldByName(QStringLiteral("CONTADOR"))->AsInteger() == 0)
                Recusa(QStringLiteral(
                    "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de "
                    "Rateio! "));
        }
        if (centro == 0 && !f("CODIGO_OBJETO_CUSTO")->IsNull())
            f("CODIGO_OBJETO_CUSTO")->Clear();
        if (!f("CODIGO_EMPENHO")->IsNull()) {
            // One count covers all the conditions, so an inactive head, one of another type, an
            // account of an unrelated company and an account failing the POSSUI_FILHOS test all
            // end in the same message. An empty cost head skips the check.
            auto conta = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3336*/ COUNT(*) CONTADOR
  FROM TARVO_GER.EMPENHO EM
  JOIN TARVO_FIS.CONTA_CONTABIL C ON C.CONTA = EM.CODIGO_EMPENHO
 WHERE EM.CODIGO_EMPENHO = :CODIGO_EMPENHO
   AND EM.ATIVO = 1
   AND EM.TIPO_EMPENHO_FINANCEIRO = 1
   AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA
        OR C.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL FI
                                 WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))
   AND TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)"),
                                        {{QStringLiteral("CODIGO_EMPENHO"), f("CODIGO_EMPENHO")->Value()},
                                         {QStringLiteral("CODIGO_EMPRESA"), f("CODIGO_EMPRESA")->Value()}});
            if (conta->FieldByName(QStringLiteral("CONTADOR"))->AsInteger() == 0)
                Recusa(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ! É necessário "
                                      "configurá-la no cadastro de Plano de Contas! "));
        }
    }

    // 5. An inactive (or unknown) category.
    auto categoria = ConsultaAberta(
        QStringLiteral(R"(SELECT /*PRG# 3336*/ ATIVA
  FROM TARVO_MAT.CATEGORIA_NOTA_ENTRADA
 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA)"),
        {{QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), f("SEQUENCIAL_CATEGORIA_ENTRADA")->Value()}});
    if (categoria->FieldByName(QStringLiteral("ATIVA"))->AsInteger() == 0)
        Recusa(QStringLiteral("Categoria de Entrada informada não está ativa! "));

    // 6. A settlement invoice of the purchase categories is a generated one.
    if (RadioButton2->Checked()) {
        // Reopened so that the two purchase categories are those of the company selected now.
        AbreParametros();
        const double cat = f("SEQUENCIAL_CATEGORIA_ENTRADA")->AsFloat();
        // The null test keeps an empty category from being compared as a number, where it could
        // equal an equally empty parameter.
        if (!f("SEQUENCIAL_CATEGORIA_ENTRADA")->IsNull() &&
            (cat == Q_Parametros->FieldByName(QStringLiteral("CATEGORIA_A_PRAZO"))->AsFloat() ||
             cat == Q_Parametros->FieldByName(QStringLiteral("CATEGORIA_A_VISTA"))->AsFloat()))
            f("SITUACAO")->AsString = QStringLiteral("F");
    }

    // 7. New invoices are numbered one workstation at a time: both invoice tables stay locked
    // until the save ends, and the number is taken under that lock (the NF-e one in production).
    // Manual outgoing notes share the number space, so any numbering mode checks both tables.
    if (inserindo)
        RenovaNumeroSobTrava();

    // 8. and 9. Supplier and carrier must be active entities.
    if (!f("ID_ENTIDADE")->IsNull() && EntidadeAtiva(f("ID_ENTIDADE")->AsFloat()) == 0)
        Recusa(QStringLiteral(
            "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de "
            "Entidades! "));
    // Zero counts as no carrier, just like null.
    if (!f("SEQUENCIAL_TRANSPORTADORA")->IsNull() && f("SEQUENCIAL_TRANSPORTADORA")->AsFloat() != 0) {
        const QVariant entidade = BuscaCampo(
            QStringLiteral("TARVO_VEN.TRANSPORTADORA"), QStringLiteral("ID_ENTIDADE"),
            QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), QString(), f("SEQUENCIAL_TRANSPORTADORA")->Value());
        // A carrier without an entity passes, since there is nothing whose status could be tested.
        if (!Nulo(entidade) && EntidadeAtiva(entidade.toDouble()) == 0)
            Recusa(
                QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o "
                               "Cadastro de Entidades! "));
    }
}

// Settles the number of a new invoice: lock, decide whether it takes part in the shared numbering,
// find the number, write it into the record. It only notes a change in m_avisoNumero; a dialog at
// this point would keep both tables locked until the user answered.
void TF_NotaEntrada::RenovaNumeroSobTrava()
{
    // Comes before everything else, the early returns included. Exclusive mode lets other sessions
    // read but not write, so no invoice can slip in between finding the number and storing it.
    TravaNumeracaoNotas(QStringLiteral(
        "lock table /*PRG #3336*/ TARVO_MAT.nota_entrada, TARVO_MAT.nota_saida in exclusive mode;"));
    // Drops a notice left by an earlier save that did not complete, so it cannot be shown for this
    // one.
    m_avisoNumero.clear();
    db::Query& t = *MainTable;
    auto f = [&t](const char* nome) { return t.FieldByName(QString::fromLatin1(nome)); };
    // A producer's invoice keeps the number typed from it, and only the plant's own invoices
    // (purchase and return) share its numbering.
    const QString origem = f("ORIGEM")->AsString();
    if (f("ACERTO_PESSOA_JURIDICA")->AsInteger() != 0 ||
        (origem != QLatin1String("F") && origem != QLatin1String("D")))
        return;
    db::Field* numero = f("NOTA_ENTRADA");
    // An empty number is left for the user or the database to deal with; nothing is invented for
    // it.
    if (numero->IsNull())
        return;
    const double proposto = numero->AsFloat();
    double novo = proposto;
    // Only with both settings at 1 is the next number fetched again; otherwise the search for a
    // free one starts from the number in the record. If 1500 was proposed and the next is now
    // 1503, the search starts at 1503.
    if (utiliza_nfe == 1 && tipo_ambiente == 1) {
        const QVariant proximo = ProximoNumeroNF();
        if (!Nulo(proximo))
            novo = AjustaNumeroNota(proximo.toDouble());
    }
    novo = NumeroFiscalLivre(f("CODIGO_EMPRESA")->Value(), f("ESPECIE")->Value(), f("SERIE")->Value(), novo,
                             NotaPropria{{}, f("SEQUENCIAL_NOTA_ENTRADA")->Value()});
    // With 1500 proposed and 1503 found, the notice names both; an unchanged number leaves it
    // empty. Comparing doubles is exact here as long as the numbers are whole.
    if (novo != proposto)
        m_avisoNumero = AvisoNumeroAlterado(proposto, novo);
    // Written into the record before the post goes on, so this is the number that the insert
    // stores.
    numero->AsFloat = novo;
    num_nota = novo;
}

// Shows the notice that RenovaNumeroSobTrava left, meant to be called once the save is over. With
// no change of number it does nothing.
void TF_NotaEntrada::AvisaNumeroAlterado()
{
    if (m_avisoNumero.isEmpty())
        return;
    // Emptied before the dialog opens, so a second call finds nothing and the notice appears once.
    const QString aviso = std::exchange(m_avisoNumero, QString());
    ui::MessageDlg(aviso, ui::mtInformation, {ui::mbOK});
}

// Decides in two steps: a company setting of 1 settles it for everybody; otherwise the supplier's
// own record is asked. With the company at 0 and the supplier at 1 the result is 1.
int TF_NotaEntrada::VerificaDestacaFunrural()
{
    AbreParametros();
    const int destaca = Q_Parametros->FieldByName(QStringLiteral("DESTACA_FUNRURAL_NOTA"))->AsInteger();
    if (destaca == 1)
        return 1;
    // During printing the supplier comes from the invoice in the print query; with that query
    // closed, from the current row of the list.
    db::Query* nota = Q_Impressao_Nota->Active() ? Q_Impressao_Nota : MainTable;
    auto pecuarista =
        ConsultaAberta(QStringLiteral(R"(SELECT /*PRG#3321*/ NVL(P.DESTACA_FUNRURAL, 0) DESTACA_FUNRURAL
  FROM TARVO_PEC.PECUARISTA P
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE
 WHERE E.CODIGO_ENTIDADE = :CODIGO_FORNECEDOR)"),
                       {{QStringLiteral("CODIGO_FORNECEDOR"),
                         nota->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value()}});
    // A supplier without such a record follows the company's setting, which is not 1 at this
    // point.
    if (pecuarista->IsEmpty())
        return destaca;
    return pecuarista->FieldByName(QStringLiteral("DESTACA_FUNRURAL"))->AsInteger();
}

// Entry point for the rest of the program: ShowModal blocks until the list is closed, and
// F_NotaEntrada is the pointer through which the window is held meanwhile.
void MostraNotasFiscaisEntrada()
{
    UsaELibera(F_NotaEntrada, nullptr, [](TF_NotaEntrada& lista) { lista.ShowModal(); });
}
