#include "payables/TF_Titulo_Pagar.h"

#include "framework/RotinasBanco.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QDate>

QPointer<TF_Titulo_Pagar> F_Titulo_Pagar;

namespace {

// The title row: the columns written here and the names the detail window shows.
const char* const kSqlTituloPagar = R"(SELECT /*PRG #4043*/ T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL,
       T.CODIGO_FORNECEDOR, T.NUMERO_TITULO, T.NUMERO_TITULO_BANCO, T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL,
       T.DATA_VENCIMENTO, T.DATA_BAIXA, T.CODIGO_INDICE, T.ORIGEM, T.VALOR, T.VALOR_PAGO, T.CODIGO_EMPENHO,
       T.SEQUENCIAL_ESPECIE_TITULO, T.COMPRA_GADO_APROVADA, T.ID_ADIANTAMENTO_FORNECEDOR, T.SEQUENCIAL_NOTA_ENTRADA,
       T.SEQUENCIAL_TRIBUTACAO_ENTRADA, T.PARCELA, T.OBSERVACAO, T.MODALIDADE_PAGAMENTO, T.USUARIO_CRIACAO,
       T.CODIGO_USUARIO,
       ES.CODIGO_ESPECIE, ES.DESCRICAO DESCRICAO_ESPECIE_TITULO,
       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, F.CGC CGC_FORNECEDOR,
       EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, LOC.RAZAO_SOCIAL RAZAO_SOCIAL_LOCAL,
       EM.DESCRICAO DESCRICAO_EMPENHO,
       (SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR_APROVACAO A
         WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'A') EXISTE_APROVACAO,
       (SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR_APROVACAO A
         WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'V') EXISTE_VISTO
  FROM TARVO_FIN.TITULO_PAGAR T
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIS.EMPRESA LOC ON LOC.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL
  LEFT JOIN TARVO_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO
 WHERE (NVL(:chave, 0) <= 0 OR T.SEQUENCIAL_TITULO_PAGAR = :chave)
   AND (NVL(:empresa, 0) = 0 OR T.CODIGO_EMPRESA = :empresa)
   AND TARVO.PERMISSAO_EMPRESA(T.CODIGO_EMPRESA) = 1
   AND EXISTS (SELECT 1 FROM TARVO_FIN.ESPECIE_TITULO_USUARIO EU
                WHERE EU.ID_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
                  AND UPPER(TRIM(EU.USUARIO)) = UPPER(TRIM(:Usuario)))
   AND ((:aberto = 'S' AND T.DATA_BAIXA IS NULL AND TRUNC(T.DATA_VENCIMENTO) >= TRUNC(SYSDATE))
     OR (:liquidado = 'S' AND T.DATA_BAIXA IS NOT NULL)
     OR (:vencido = 'S' AND T.DATA_BAIXA IS NULL AND TRUNC(T.DATA_VENCIMENTO) < TRUNC(SYSDATE)))
 ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR)";

const char* const kColunasGravadas[] = {
    "CODIGO_EMPRESA",   "CODIGO_EMPRESA_LOCAL", "CODIGO_FORNECEDOR",  "NUMERO_TITULO",
    "NUMERO_TITULO_BANCO", "DATA_EMISSAO",      "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO",
    "CODIGO_INDICE",    "ORIGEM",               "VALOR",              "CODIGO_EMPENHO",
    "SEQUENCIAL_ESPECIE_TITULO", "COMPRA_GADO_APROVADA", "OBSERVACAO", "MODALIDADE_PAGAMENTO",
    "USUARIO_CRIACAO"};

// Dates are written as days, as the title keeps them.
QString valorGravado(const char* coluna)
{
    const QString c = QLatin1String(coluna);
    return c.startsWith(QLatin1String("DATA_")) ? QStringLiteral("TRUNC(:%1)").arg(c) : QLatin1Char(':') + c;
}

QString sqlInsere()
{
    QStringList colunas{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("CODIGO_USUARIO"),
                        QStringLiteral("ID_ADIANTAMENTO_FORNECEDOR"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                        QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"), QStringLiteral("PARCELA")};
    QStringList valores;
    for (const QString& c : colunas)
        valores << QLatin1Char(':') + c;
    for (const char* c : kColunasGravadas) {
        colunas << QLatin1String(c);
        valores << valorGravado(c);
    }
    return QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (%1) VALUES (%2)")
        .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

QString sqlAltera()
{
    QStringList sets;
    for (const char* c : kColunasGravadas)
        sets << QLatin1String(c) + QStringLiteral(" = ") + valorGravado(c);
    sets << QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA = :SEQUENCIAL_TRIBUTACAO_ENTRADA");
    return QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET %1 WHERE SEQUENCIAL_TITULO_PAGAR = "
                          ":OLD_SEQUENCIAL_TITULO_PAGAR")
        .arg(sets.join(QStringLiteral(", ")));
}

[[noreturn]] void recusa(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
    throw platform::Abort();
}

} // namespace

TF_Titulo_Pagar::TF_Titulo_Pagar(QWidget* owner) : TF_EntryGrid2(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar"));
    SetCaption(QStringLiteral("Título a Pagar"));
    resize(960, 480);

    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    AddComponent(Q_Empresa, ui::ComponentKind::Query);
    Q_Empresa->SQL = QStringLiteral(R"(SELECT /*PRG #4043*/ 0 CODIGO_EMPRESA, '<Todas>' RAZAO_SOCIAL FROM DUAL
UNION ALL
SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL FROM TARVO_FIS.EMPRESA E WHERE TARVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY 1)");
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->setObjectName(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa);

    Q_TituloPagar = new db::Query(this);
    Q_TituloPagar->setObjectName(QStringLiteral("Q_TituloPagar"));
    AddComponent(Q_TituloPagar, ui::ComponentKind::Query);
    Q_TituloPagar->SQL = QString::fromUtf8(kSqlTituloPagar);
    UpdateSQL1 = new db::UpdateSql(this);
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    UpdateSQL1->InsertSQL = sqlInsere();
    UpdateSQL1->ModifySQL = sqlAltera();
    UpdateSQL1->DeleteSQL = QStringLiteral(
        "DELETE FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR");
    Q_TituloPagar->CachedUpdates = true;
    Q_TituloPagar->UpdateObject = UpdateSQL1;
    Q_TituloPagar->AfterInsert = [this](db::Query&) { Q_TituloPagarAfterInsert(); };
    Q_TituloPagar->BeforePost = [this](db::Query&) { Q_TituloPagarBeforePost(); };
    Q_TituloPagar->AfterOpen = [](db::Query& q) {
        if (db::Field* valor = q.FindField(QStringLiteral("VALOR")))
            valor->DisplayFormat = QStringLiteral("##,###,##0.00");
    };
    DS_TituloPagar = new db::DataSource(this);
    DS_TituloPagar->setObjectName(QStringLiteral("DS_TituloPagar"));
    DS_TituloPagar->SetDataSet(Q_TituloPagar);
    MainTable = Q_TituloPagar;
    PadroesTituloPagar();

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_TituloPagar);
    DBGrid1->SetAlign(ui::Align::alClient);
    const std::pair<const char*, std::pair<const char*, int>> colunas[] = {
        {"SEQUENCIAL_TITULO_PAGAR", {"Chave", 70}},  {"CODIGO_EMPRESA", {"Empresa", 60}},
        {"CODIGO_ESPECIE", {"Espécie", 60}},          {"NUMERO_TITULO", {"Número", 90}},
        {"RAZAO_SOCIAL_FORNECEDOR", {"Fornecedor", 240}}, {"DATA_EMISSAO", {"Emissão", 80}},
        {"DATA_VENCIMENTO", {"Vencimento", 80}},      {"VALOR", {"Valor", 100}},
        {"DATA_BAIXA", {"Liquidação", 80}}};
    for (const auto& [campo, titulo] : colunas)
        DBGrid1->AddColumn(QLatin1String(campo), QString::fromUtf8(titulo.first), titulo.second);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    DBGrid1->OnDblClick = [this] { B_AlteraClick(); };
    Grid = DBGrid1;
}

TF_Titulo_Pagar::~TF_Titulo_Pagar() = default;

void TF_Titulo_Pagar::FormCreate()
{
    TF_EntryGrid2::FormCreate();
    ui::CreateForm(F_Titulo_Pagar_Detalhe, this);
    F_Titulo_Pagar_Detalhe->MainTable = Q_TituloPagar;
    v_origem = QStringLiteral("O");
}

void TF_Titulo_Pagar::FormShow()
{
    ParametrosTitulo(0);
    titulo = false;
    v_origem = QStringLiteral("T");
    TF_EntryGrid2::FormShow();
}

void TF_Titulo_Pagar::ParametrosTitulo(const QVariant& chave)
{
    Q_Empresa->Close();
    Q_Empresa->Open();
    Q_TituloPagar->Close();
    Q_TituloPagar->ParamByName(QStringLiteral("chave"))->Value = chave;
    Q_TituloPagar->ParamByName(QStringLiteral("empresa"))->Value = 0;
    Q_TituloPagar->ParamByName(QStringLiteral("Usuario"))->Value = RetornaUsuario();
    for (const char* p : {"aberto", "liquidado", "vencido"})
        Q_TituloPagar->ParamByName(QLatin1String(p))->Value = QStringLiteral("S");
}

void TF_Titulo_Pagar::AbreNaChave(const QVariant& chave)
{
    ParametrosTitulo(chave);
    Q_TituloPagar->Open();
}

db::Query& TF_Titulo_Pagar::InsereTitulo()
{
    AbreNaChave(1);
    titulo = true;
    Q_TituloPagar->Insert();
    return *Q_TituloPagar;
}

void TF_Titulo_Pagar::FormDestroy()
{
    TF_EntryGrid2::FormDestroy();
    if (F_Titulo_Pagar_Detalhe)
        F_Titulo_Pagar_Detalhe->Free();
}

void TF_Titulo_Pagar::B_NovoClick()
{
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 1;
    F_Titulo_Pagar_Detalhe->NovoRegistro(*Q_TituloPagar);
}

void TF_Titulo_Pagar::B_AlteraClick()
{
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty())
        return;
    const bool aprovado = Q_TituloPagar->FieldByName(QStringLiteral("EXISTE_APROVACAO"))->AsInteger > 0 ||
                          Q_TituloPagar->FieldByName(QStringLiteral("EXISTE_VISTO"))->AsInteger > 0;
    const bool alteraAprovado =
        BuscaCampo(QStringLiteral("TARVO_FIN.PARAMETROS"), QStringLiteral("ALTERA_TITULO_PAGAR"),
                   QStringLiteral("CODIGO_EMPRESA"), QString(),
                   Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value())
            .toInt() != 0;
    if (!aprovado || alteraAprovado) {
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 1;
        F_Titulo_Pagar_Detalhe->AlteraRegistro(*Q_TituloPagar);
    } else {
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 0;
        F_Titulo_Pagar_Detalhe->ConsultaRegistro(*Q_TituloPagar);
    }
}

void TF_Titulo_Pagar::Q_TituloPagarAfterInsert()
{
    db::Query& t = *Q_TituloPagar;
    auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
    campo("SEQUENCIAL_TITULO_PAGAR")->Value = ProximoSequencial(QStringLiteral("TARVO_FIN.SQ_TITULO_PAGAR"));
    QVariant empresa = Q_Empresa->Active() && !Q_Empresa->IsEmpty()
                           ? Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()
                           : QVariant();
    if (empresa.isNull() || empresa.toDouble() == 0)
        empresa = RetornaEmpresa();
    campo("CODIGO_EMPRESA")->Value = empresa;
    campo("RAZAO_SOCIAL_EMPRESA")->Value = BuscaCampo(QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                                      QStringLiteral("CODIGO_EMPRESA"), QString(), empresa);
    QVariant local = BuscaCampo(QStringLiteral("TARVO_FIN.PARAMETROS"), QStringLiteral("CODIGO_EMPRESA_LOCAL_TIT_PAGAR"),
                                QStringLiteral("CODIGO_EMPRESA"), QString(), RetornaEmpresa());
    if (local.isNull())
        local = RetornaEmpresa();
    campo("CODIGO_EMPRESA_LOCAL")->Value = local;
    campo("RAZAO_SOCIAL_LOCAL")->Value = BuscaCampo(QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                                    QStringLiteral("CODIGO_EMPRESA"), QString(), local);
    campo("CODIGO_USUARIO")->Value = RetornaCodigoUsuario();
    campo("USUARIO_CRIACAO")->Value = RetornaUsuario();
    campo("ORIGEM")->Value = QStringLiteral("D");
    campo("MODALIDADE_PAGAMENTO")->Value = QStringLiteral("00");
    campo("VALOR")->Value = 0;
    campo("VALOR_PAGO")->Value = 0;
    // The first species the user may issue, "DUP" first, then "TIT".
    db::Query especie;
    especie.SQL = QStringLiteral(R"(SELECT /*PRG #4043*/ E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO
  FROM TARVO_FIN.ESPECIE_TITULO E
  JOIN TARVO_FIN.ESPECIE_TITULO_USUARIO U ON U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO
 WHERE UPPER(TRIM(U.USUARIO)) = UPPER(TRIM(:USUARIO))
 ORDER BY DECODE(E.CODIGO_ESPECIE, 'DUP', 1, 'TIT', 2, 3), E.SEQUENCIAL_ESPECIE_TITULO)");
    especie.ParamByName(QStringLiteral("USUARIO"))->Value = RetornaUsuario();
    especie.Open();
    if (!especie.IsEmpty()) {
        campo("SEQUENCIAL_ESPECIE_TITULO")->Value = especie.Fields(0)->Value();
        campo("CODIGO_ESPECIE")->Value = especie.Fields(1)->Value();
        campo("DESCRICAO_ESPECIE_TITULO")->Value = especie.Fields(2)->Value();
    }
    campo("CODIGO_INDICE")->Value = 1;
    campo("DATA_EMISSAO")->AsDateTime = QDateTime(QDate::currentDate(), QTime());
}

void TF_Titulo_Pagar::Q_TituloPagarBeforePost()
{
    db::Query& t = *Q_TituloPagar;
    auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
    if (campo("MODALIDADE_PAGAMENTO")->IsNull())
        campo("MODALIDADE_PAGAMENTO")->Value = QStringLiteral("00");
    if (campo("RAZAO_SOCIAL_FORNECEDOR")->IsNull())
        recusa(QStringLiteral("Fornecedor inexistente ou inativo!"));
    campo("SEQUENCIAL_ESPECIE_TITULO")->Value =
        BuscaCampo(QStringLiteral("TARVO_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                   QStringLiteral("CODIGO_ESPECIE"), QString(), campo("CODIGO_ESPECIE")->Value());
    db::Query permissao;
    permissao.SQL = QStringLiteral("SELECT TARVO.PERMISSAO_EMPRESA(:E) P, TARVO.PERMISSAO_EMPRESA(:L) L FROM DUAL");
    permissao.ParamByName(QStringLiteral("E"))->Value = campo("CODIGO_EMPRESA")->Value();
    permissao.ParamByName(QStringLiteral("L"))->Value = campo("CODIGO_EMPRESA_LOCAL")->Value();
    permissao.Open();
    if (permissao.Fields(0)->AsInteger != 1)
        recusa(QStringLiteral("Empresa não permitida para este usuário! "));
    if (permissao.Fields(1)->AsInteger != 1)
        recusa(QStringLiteral("Local de Cobrança não permitido para este usuário! "));
    db::Query especie;
    especie.SQL = QStringLiteral("SELECT 1 FROM TARVO_FIN.ESPECIE_TITULO_USUARIO EU "
                                 "WHERE EU.ID_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = :USUARIO");
    especie.ParamByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value = campo("SEQUENCIAL_ESPECIE_TITULO")->Value();
    especie.ParamByName(QStringLiteral("USUARIO"))->Value = RetornaUsuario().trimmed().toUpper();
    especie.Open();
    if (especie.IsEmpty()) {
        if (F_Titulo_Pagar_Detalhe && F_Titulo_Pagar_Detalhe->DBEdit15->CanFocus())
            F_Titulo_Pagar_Detalhe->DBEdit15->SetFocus();
        recusa(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
    }
    // A title is always due somewhere and worth something: the columns the payments read.
    if (campo("DATA_VENCIMENTO")->IsNull())
        recusa(QStringLiteral("Informe a data de vencimento do título!"));
    if (campo("VALOR")->AsFloat <= 0)
        recusa(QStringLiteral("Informe o valor do título!"));
}

void TF_Titulo_Pagar::PadroesTituloPagar()
{
    SQL_INICIAL_Filtro = Q_TituloPagar->SQL.Text();
    for (const char* p : {"aberto", "liquidado", "vencido"})
        Q_TituloPagar->ParamByName(QLatin1String(p))->Value = QStringLiteral("S");
}
