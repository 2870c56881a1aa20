// The freight letters of the selected subcontracted CT-e: the letter data, the first printing
// recorded as an emission, the reprint rule for letters printed before, the three copies of the
// report with each letter's own notice and header, and the entry notes of the letters.
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/UpdateSql.h"
#include "platform/print/Report.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kChaveSelecao = 1;
constexpr int kChaveImpressas = 5;
constexpr int kChaveNovas = 6;
constexpr int kVeiculos = 4;
constexpr double kAlturaVia = 93;

// One letter per row. %1: the vehicle columns, %2: their joins. Letters hired from a carrier
// registered under one of the companies' own tax ids are the own fleet's and are left out.
const char* const kCartaFrete = R"(SELECT CF.SEQUENCIAL_CARTA_FRETE, C.ID_CTE, C.SERIE, C.NUMERO_CTE, C.CHAVE_ACESSO,
       LPAD(TO_CHAR(TO_NUMBER(C.SERIE || C.NUMERO_CTE)), 13, '0') AS NUMERO_CARTA_FRETE,
       C.DATA_EMISSAO, VP.ID_CTE_VIAGEM AS VIAGEM, C.CIOT AS REGISTRO_CIOT, C.EMITENTE_ID_ENTIDADE,
       (SELECT MAX(P.RETIRAR_CABECALHO_CARTA_FRETE) FROM TARVO_VEN.PARAMETROS P
         WHERE P.SEQUENCIAL_TRANSPORTADORA = C.EMITENTE_ID_ENTIDADE AND P.RETIRAR_CABECALHO_CARTA_FRETE = 1)
         AS RETIRAR_CABECALHO_CARTA_FRETE,
       NVL(CF.TOTAL_SUBCONTRATACAO, 0) AS TOTAL_SUBCONTRATACAO, NVL(CF.VALOR_SEGURO, 0) AS VALOR_SEGURO,
       NVL(CF.VALOR_PEDAGIO, 0) AS VALOR_PEDAGIO, NVL(CF.VALOR_INSS, 0) AS VALOR_INSS,
       NVL(CF.VALOR_SEST_SENAT, 0) AS VALOR_SEST_SENAT, NVL(CF.VALOR_IRRF, 0) AS VALOR_IRRF,
       (SELECT MAX(F.NOME) FROM TARVO_RH.FUNCIONARIO F WHERE F.USERNAME = :USUARIO) AS NOME_FUNCIONARIO_IMPRESSAO,
       E.RAZAO_SOCIAL AS EMITENTE_NOME, E.NOME_FANTASIA AS EMITENTE_FANTASIA, E.CGC AS EMITENTE_CNPJ,
       E.INSCRICAO_ESTADUAL AS EMITENTE_IE, E.ENDERECO || ', ' || E.NUMERO AS EMITENTE_ENDERECO,
       E.CEP AS EMITENTE_CEP, E.CIDADE AS EMITENTE_CIDADE, E.UF AS EMITENTE_UF,
       E.ENDERECO || ', ' || E.NUMERO || ' - ' || E.BAIRRO AS EMITENTE_ENDERECO_COMPLETO,
       E.CEP || ' - ' || E.CIDADE || '/' || E.UF AS EMITENTE_CEP_CIDADE,
       TOM.NOME AS TOMADOR_NOME, TOM.CPF_CNPJ AS TOMADOR_CPF_CNPJ, TOM.RG_INSCRICAO AS TOMADOR_IE,
       TOM.ENDERECO || ', ' || TOM.NUMERO AS TOMADOR_ENDERECO, TOM.CEP AS TOMADOR_CEP, TOM.XMUN AS TOMADOR_CIDADE,
       TOM.UF AS TOMADOR_UF,
       NVL(M.NOME, FM.NOME) AS MOTORISTA_NOME, NVL(M.CPF, ME.CPF_CNPJ) AS MOTORISTA_CPF,
       ME.RG_INSCRICAO AS MOTORISTA_RG, ME.FONE AS MOTORISTA_FONE, ME.XMUN AS MOTORISTA_CIDADE,
       ME.UF AS MOTORISTA_UF, FM.NUMERO_CNH AS MOTORISTA_CNH, FM.VALIDADE_CNH AS MOTORISTA_VALIDADE_CNH,
       FM.NUMERO_PIS AS MOTORISTA_PIS,
       SUB.NOME AS SUBCONTRATADO_NOME, SUB.ENDERECO || ', ' || SUB.NUMERO AS SUBCONTRATADO_ENDERECO,
       SUB.XMUN AS SUBCONTRATADO_CIDADE, SUB.UF AS SUBCONTRATADO_UF, SUB.FONE AS SUBCONTRATADO_FONE,
       SUB.CPF_CNPJ AS SUBCONTRATADO_CPF_CNPJ, SUB.RG_INSCRICAO AS SUBCONTRATADO_RG_IE,
       NVL(CF.VALOR_ADIANTAMENTO, 0) AS ADIANTAMENTO,
       NVL(C.EXPEDIDOR_RAZAO_SOCIAL, EXP.NOME) || ' - ' || EXP.ENDERECO || ', ' || EXP.NUMERO AS EXPEDIDOR,
       NVL(C.RECEBEDOR_RAZAO_SOCIAL, REC.NOME) || ' - ' || REC.ENDERECO || ', ' || REC.NUMERO AS RECEBEDOR,
       C.PRODUTO_PREDOMINANTE, C.VALOR_CARGA, CG.QUANTIDADE AS QUANTIDADE_CARGA,
       NVL(TM.DESCRICAO, CG.TIPO_MEDIDA) AS UNIDADE_CARGA,
       (SELECT LISTAGG(NVL(D.NUMERO, TO_CHAR(TO_NUMBER(SUBSTR(D.CHAVE_ACESSO, 26, 9)))), ',')
               WITHIN GROUP (ORDER BY D.ID_CTE_DOCUMENTO)
          FROM TARVO_FIS.CTE_DOCUMENTO D WHERE D.ID_CTE = C.ID_CTE) AS NOTAS_FISCAIS,
       C.VALOR_TOTAL_PRESTACAO AS VALOR_SERVICO, CF.VALOR_SUBCONTRATACAO, CF.QUANTIDADE_ENTREGUE,
       CF.PERCENTUAL_TOLERANCIA, CF.TIPO_TOLERANCIA, NVL(CF.OUTROS_DESCONTOS, 0) AS OUTROS_DESCONTOS%1,
       NVL(CF.TOTAL_SUBCONTRATACAO, 0) - NVL(CF.VALOR_INSS, 0) - NVL(CF.VALOR_SEST_SENAT, 0)
         - NVL(CF.VALOR_ADIANTAMENTO, 0) - NVL(CF.VALOR_PEDAGIO, 0) - NVL(CF.VALOR_IRRF, 0)
         - NVL(CF.VALOR_SEGURO, 0) AS SALDO_RECEBER
  FROM TARVO_FIS.CTE C
  JOIN TARVO_FIS.CTE_CARTA_FRETE CF ON CF.ID_CTE = C.ID_CTE
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO
  LEFT JOIN TARVO_FIS.V_CTE_PARTE TOM ON TOM.ID_ENTIDADE = CASE C.TOMADOR_PAPEL WHEN 0 THEN C.REMETENTE_ID_ENTIDADE
                                                                 WHEN 1 THEN C.EXPEDIDOR_ID_ENTIDADE
                                                                 WHEN 2 THEN C.RECEBEDOR_ID_ENTIDADE
                                                                 WHEN 3 THEN C.DESTINATARIO_ID_ENTIDADE
                                                                 ELSE C.TOMADOR_ID_ENTIDADE END
  LEFT JOIN TARVO_FIS.V_CTE_PARTE EXP ON EXP.ID_ENTIDADE = C.EXPEDIDOR_ID_ENTIDADE
  LEFT JOIN TARVO_FIS.V_CTE_PARTE REC ON REC.ID_ENTIDADE = C.RECEBEDOR_ID_ENTIDADE
  LEFT JOIN TARVO_FIS.CTE_MOTORISTA M ON M.ID_CTE_MOTORISTA = (SELECT MIN(X.ID_CTE_MOTORISTA)
                                                                FROM TARVO_FIS.CTE_MOTORISTA X WHERE X.ID_CTE = C.ID_CTE)
  LEFT JOIN TARVO_RH.FUNCIONARIO FM ON FM.ID_FUNCIONARIO = M.ID_FUNCIONARIO
  LEFT JOIN TARVO_FIS.V_CTE_PARTE ME ON ME.ID_ENTIDADE = FM.ID_ENTIDADE
  LEFT JOIN TARVO_VEN.ENTIDADE SE ON SE.ID_ENTIDADE = CF.ID_ENTIDADE_SUBCONTRATADO
  LEFT JOIN TARVO_FIS.V_CTE_PARTE SUB ON SUB.ID_ENTIDADE = SE.ID_ENTIDADE
  LEFT JOIN TARVO_FIS.CTE_CARGA CG ON CG.ID_CTE_CARGA = (SELECT MIN(Y.ID_CTE_CARGA)
                                                          FROM TARVO_FIS.CTE_CARGA Y WHERE Y.ID_CTE = C.ID_CTE)
  LEFT JOIN TARVO_FIS.CTE_TIPO_MEDIDA TM ON TM.ID_TIPO_MEDIDA = CG.ID_TIPO_MEDIDA%2
 WHERE C.ID_CTE IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1)
   AND C.ID_CTE IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = :CHAVE)
   AND NOT EXISTS (SELECT 1 FROM TARVO_VEN.TRANSPORTADORA T
                     JOIN TARVO_VEN.ENTIDADE TE ON TE.ID_ENTIDADE = T.ID_ENTIDADE
                    WHERE TE.CODIGO_ENTIDADE = SE.CODIGO_ENTIDADE
                      AND TE.CPF_CNPJ IN (SELECT EM.CGC FROM TARVO_FIS.EMPRESA EM))
 ORDER BY C.NUMERO_CTE)";

// The four vehicles of the fleet register: their columns and joins.
QString sqlCartaFrete()
{
    QString colunas;
    QString juncoes;
    for (int i = 1; i <= kVeiculos; ++i) {
        colunas += QStringLiteral(R"(,
       EQ%1.CODIGO_EQUIPAMENTO AS VEICULO%1_CODIGO, MA%1.DESCRICAO AS VEICULO%1_MARCA, EQ%1.NUMERO_PLACA AS VEICULO%1_PLACA,
       EQ%1.CIDADE_PLACA AS VEICULO%1_CIDADE, EQ%1.UF_PLACA AS VEICULO%1_UF,
       CASE WHEN EQ%1.CODIGO_EQUIPAMENTO IS NOT NULL
            THEN EQ%1.CODIGO_EQUIPAMENTO || ' ' || MA%1.DESCRICAO || ' ' || EQ%1.NUMERO_PLACA || ' '
                 || EQ%1.CIDADE_PLACA || '/' || EQ%1.UF_PLACA END AS VEICULO%1)")
                       .arg(i);
        juncoes += QStringLiteral(R"(
  LEFT JOIN TARVO_FRO.EQUIPAMENTO EQ%1 ON EQ%1.CODIGO_EQUIPAMENTO = CF.CODIGO_EQUIPAMENTO_%1
  LEFT JOIN TARVO_FRO.MARCA MA%1 ON MA%1.CODIGO_MARCA = EQ%1.CODIGO_MARCA)")
                       .arg(i);
    }
    return QString::fromUtf8(kCartaFrete).arg(colunas, juncoes);
}

// The work commits on its own unless the caller has a unit of work open, which then keeps it.
void emUnidadeDeTrabalho(const std::function<void()>& trabalho)
{
    db::Session& s = db::Database::Get(QStringLiteral("Data_Base")).session();
    const bool propria = !s.InTransaction();
    if (propria)
        s.StartTransaction();
    try {
        trabalho();
        if (propria)
            s.Commit();
    } catch (...) {
        if (propria && s.InTransaction())
            s.Rollback();
        throw;
    }
}

QString sufixo(int via)
{
    return via == 0 ? QString() : QString::number(via);
}

const char* const kMemos[] = {"ppMemo3", "ppMemo1", "ppMemo2"};
// Which copy is whose.
const char* const kVias[] = {"ADIANTAMENTO DE FRETE", "MOTORISTA", "RODOVIARIO DE BENS"};
// The issuer's header of a copy, shown or hidden together.
const char* const kCabecalho[] = {"ppLogoEmpresa",    "ppDBTextEmitente", "ppLabelCNPJ",     "ppDBTextCNPJ",
                                  "ppLabelIE",        "ppDBTextIE",       "ppLabelEndereco", "ppDBTextEndereco",
                                  "ppLabelCEP",       "ppDBTextCEP",      "ppLabelVia"};

const QString kAtencao = QStringLiteral("A T E N Ç Ã O");

// One copy of the letter, `topo` millimetres down the detail band.
void montaVia(print::ReportBand& banda, int via, double topo)
{
    const QString s = sufixo(via);
    const QFont normal = print::ReportFont(7);
    const QFont negrito = print::ReportFont(7, true);
    auto rotulo = [&](const QString& nome, double x, double y, double w, const QString& texto, bool emNegrito = false,
                      Qt::Alignment alinhamento = Qt::AlignLeft) -> print::ReportElement& {
        print::ReportElement& e = banda.Add(print::ReportElement::Label(QRectF(x, topo + y, w, 3.4), texto, alinhamento));
        e.name = nome.isEmpty() ? QString() : nome + s;
        e.font = emNegrito ? negrito : normal;
        return e;
    };
    auto campo = [&](const QString& nome, double x, double y, double w, const QString& campo,
                     const QString& formato = {}, Qt::Alignment alinhamento = Qt::AlignLeft) -> print::ReportElement& {
        print::ReportElement& e =
            banda.Add(print::ReportElement::Data(QRectF(x, topo + y, w, 3.4), campo, formato, alinhamento));
        e.name = nome.isEmpty() ? QString() : nome + s;
        e.font = normal;
        return e;
    };
    const QString moeda = QStringLiteral("#,0.00");

    // The draft mark lies under everything else.
    print::ReportElement& marca = banda.Add(print::ReportElement::Label(QRectF(0, topo + 25, 194, 40),
                                                                         QStringLiteral("Sem Valor"), Qt::AlignCenter));
    marca.name = QStringLiteral("pplblSemValor%1").arg(via + 1);
    marca.font = QFont(QStringLiteral("Arial"), 60, QFont::Bold);
    marca.color = QColor(0xD3, 0xD3, 0xD3);
    marca.visible = false;

    print::ReportElement& logo = banda.Add(print::ReportElement::Picture(QRectF(0, topo, 24, 12), QImage()));
    logo.name = QStringLiteral("ppLogoEmpresa") + s;
    campo(QStringLiteral("ppDBTextEmitente"), 26, 0, 94, QStringLiteral("EMITENTE_NOME")).font =
        print::ReportFont(8, true);
    rotulo(QStringLiteral("ppLabelCNPJ"), 26, 4.5, 10, QStringLiteral("CNPJ"), true);
    campo(QStringLiteral("ppDBTextCNPJ"), 36, 4.5, 30, QStringLiteral("EMITENTE_CNPJ"));
    rotulo(QStringLiteral("ppLabelIE"), 68, 4.5, 22, QStringLiteral("Inscr. Estadual"), true);
    campo(QStringLiteral("ppDBTextIE"), 90, 4.5, 30, QStringLiteral("EMITENTE_IE"));
    rotulo(QStringLiteral("ppLabelEndereco"), 26, 8, 14, QStringLiteral("Endereço"), true);
    campo(QStringLiteral("ppDBTextEndereco"), 40, 8, 80, QStringLiteral("EMITENTE_ENDERECO_COMPLETO"));
    rotulo(QStringLiteral("ppLabelCEP"), 26, 11.5, 6, QStringLiteral("CEP"), true);
    campo(QStringLiteral("ppDBTextCEP"), 32, 11.5, 88, QStringLiteral("EMITENTE_CEP_CIDADE"));

    rotulo(QStringLiteral("pplblcontrato"), 122, 0, 72, QStringLiteral("CARTA FRETE"), true, Qt::AlignHCenter).font =
        print::ReportFont(11, true);
    rotulo(QStringLiteral("ppLabel278"), 122, 5, 72, QString(), true, Qt::AlignHCenter).font = print::ReportFont(8, true);
    rotulo(QString(), 140, 9.5, 10, QStringLiteral("Nº"), true);
    campo(QString(), 150, 9.5, 44, QStringLiteral("NUMERO_CARTA_FRETE")).font = print::ReportFont(8, true);
    rotulo(QStringLiteral("ppLabelVia"), 122, 13.5, 72, QString::fromUtf8(kVias[via]), true, Qt::AlignHCenter);
    banda.Add(print::ReportElement::Line(0, topo + 17.5, 194, topo + 17.5));

    print::ReportElement& memo = banda.Add(print::ReportElement::Memo(QRectF(123, topo + 18.5, 71, 13), QString()));
    memo.name = QString::fromLatin1(kMemos[via]);
    memo.font = print::ReportFont(6, true);
    memo.alignment = Qt::AlignHCenter | Qt::AlignTop;
    banda.Add(print::ReportElement::Frame(QRectF(122.5, topo + 18, 72, 14)));

    struct Linha
    {
        double x, y, wr;
        const char* texto;
        double wc;
        const char* campo;
        const char* formato;
    };
    static const Linha linhas[] = {
        {0, 18.5, 13, "Emissão:", 19, "DATA_EMISSAO", "dd/mm/yyyy"},
        {34, 18.5, 8, "CT-e:", 20, "NUMERO_CTE", ""},
        {64, 18.5, 12, "Viagem:", 20, "VIAGEM", ""},
        {0, 22, 14, "Tomador:", 64, "TOMADOR_NOME", ""},
        {80, 22, 14, "CNPJ/CPF:", 26, "TOMADOR_CPF_CNPJ", ""},
        {0, 25.5, 14, "IE:", 24, "TOMADOR_IE", ""},
        {40, 25.5, 0, "", 40, "TOMADOR_ENDERECO", ""},
        {80, 25.5, 0, "", 32, "TOMADOR_CIDADE", ""},
        {112, 25.5, 0, "", 6, "TOMADOR_UF", ""},
        {0, 29, 16, "Expedidor:", 104, "EXPEDIDOR", ""},
        {0, 32.5, 16, "Recebedor:", 104, "RECEBEDOR", ""},
        {0, 36.5, 17, "Contratado:", 55, "SUBCONTRATADO_NOME", ""},
        {74, 36.5, 14, "CPF/CNPJ:", 30, "SUBCONTRATADO_CPF_CNPJ", ""},
        {0, 40, 16, "RG/IE:", 22, "SUBCONTRATADO_RG_IE", ""},
        {40, 40, 0, "", 46, "SUBCONTRATADO_ENDERECO", ""},
        {86, 40, 0, "", 24, "SUBCONTRATADO_CIDADE", ""},
        {110, 40, 0, "", 5, "SUBCONTRATADO_UF", ""},
        {0, 43.5, 16, "Motorista:", 56, "MOTORISTA_NOME", ""},
        {74, 43.5, 8, "CPF:", 22, "MOTORISTA_CPF", ""},
        {104, 43.5, 6, "RG:", 16, "MOTORISTA_RG", ""},
        {0, 47, 8, "CNH:", 22, "MOTORISTA_CNH", ""},
        {32, 47, 12, "Validade:", 16, "MOTORISTA_VALIDADE_CNH", "dd/mm/yyyy"},
        {62, 47, 7, "PIS:", 18, "MOTORISTA_PIS", ""},
        {88, 47, 8, "Fone:", 30, "MOTORISTA_FONE", ""},
        {0, 62, 14, "Produto:", 50, "PRODUTO_PREDOMINANTE", ""},
        {66, 62, 23, "Valor da Carga:", 27, "VALOR_CARGA", "#,0.00"},
        {0, 65.5, 17, "Quantidade:", 19, "QUANTIDADE_CARGA", "#,0.000"},
        {36, 65.5, 0, "", 20, "UNIDADE_CARGA", ""},
        {66, 65.5, 21, "Notas Fiscais:", 51, "NOTAS_FISCAIS", ""},
        {0, 69, 24, "Valor do Serviço:", 26, "VALOR_SERVICO", "#,0.00"},
        {66, 69, 23, "Valor Acertado:", 27, "VALOR_SUBCONTRATACAO", "#,0.00"},
    };
    for (const Linha& l : linhas) {
        if (l.wr > 0)
            rotulo(QString(), l.x, l.y, l.wr, QString::fromUtf8(l.texto), true);
        campo(QString(), l.x + l.wr, l.y, l.wc, QString::fromLatin1(l.campo), QString::fromLatin1(l.formato));
    }
    rotulo(QString(), 0, 51, 14, QStringLiteral("Veículos:"), true);
    for (int i = 0; i < kVeiculos; ++i)
        campo(QString(), 14 + (i % 2) * 62, 51 + (i / 2) * 3.5, 61, QStringLiteral("VEICULO%1").arg(i + 1));
    rotulo(QString(), 0, 58.5, 136, QStringLiteral("M E R C A D O R I A    T R A N S P O R T A D A "), true,
           Qt::AlignHCenter);
    banda.Add(print::ReportElement::Line(0, topo + 61.8, 136, topo + 61.8));

    // The freight for the driver, in its own column.
    struct Valor
    {
        const char* texto;
        const char* campo;
    };
    static const Valor valores[] = {{"Adiantamento de Frete", "ADIANTAMENTO"},
                                    {"Valor do Frete", "TOTAL_SUBCONTRATACAO"},
                                    {"(-) INSS", "VALOR_INSS"},
                                    {"(-) SEST/SENAT", "VALOR_SEST_SENAT"},
                                    {"(-) Imp Renda na Fonte", "VALOR_IRRF"},
                                    {"(-) Pedagio", "VALOR_PEDAGIO"},
                                    {"(-) Seguro", "VALOR_SEGURO"},
                                    {"(-) Outros", "OUTROS_DESCONTOS"},
                                    {"Saldo a Receber", "SALDO_RECEBER"}};
    double y = 36.5;
    for (const Valor& v : valores) {
        const bool destaque = y == 36.5 || QLatin1String(v.campo) == QLatin1String("SALDO_RECEBER");
        rotulo(QString(), 140, y, 32, QString::fromUtf8(v.texto), destaque);
        campo(QString(), 172, y, 22, QString::fromLatin1(v.campo), moeda, Qt::AlignRight).font =
            destaque ? negrito : normal;
        y += 3.6;
    }
    banda.Add(print::ReportElement::Frame(QRectF(139.5, topo + 36, 55, 33)));

    // Filled by hand on arrival, but for the agreed delivery and tolerance.
    static const Valor chegada[] = {{"Peso Chegada", ""},
                                    {"Qtde Entregue", "QUANTIDADE_ENTREGUE"},
                                    {"Tolerância %", "PERCENTUAL_TOLERANCIA"},
                                    {"Diferença", ""},
                                    {"Descontar Quebras", ""}};
    double x = 0;
    for (const Valor& c : chegada) {
        rotulo(QString(), x, 73, 38, QString::fromUtf8(c.texto), true);
        if (*c.campo)
            campo(QString(), x, 76.5, 38, QString::fromLatin1(c.campo), QStringLiteral("#,0.00"));
        banda.Add(print::ReportElement::Frame(QRectF(x, topo + 72.5, 38, 8)));
        x += 38.8;
    }
    rotulo(QString(), 0, 83, 22, QStringLiteral("Reimpresso por:"), true);
    campo(QString(), 22, 83, 80, QStringLiteral("NOME_FUNCIONARIO_IMPRESSAO"));
    banda.Add(print::ReportElement::Line(112, topo + 86, 194, topo + 86));
    rotulo(QString(), 112, 86.5, 82, QStringLiteral("Assinatura do Contratado"), false, Qt::AlignHCenter);
    banda.Add(print::ReportElement::Line(0, topo + kAlturaVia - 1.5, 194, topo + kAlturaVia - 1.5, 0.1));
}

} // namespace

void TF_eDoc::montaCartaFrete()
{
    for (db::Query** q : {&qryCartaFrete, &qryCartaFreteImpressa}) {
        *q = new db::Query(this);
        (*q)->SQL = sqlCartaFrete();
    }
    qryCartaFrete->setObjectName(QStringLiteral("qryCartaFrete"));
    qryCartaFreteImpressa->setObjectName(QStringLiteral("qryCartaFreteImpressa"));

    qryImpressaocartaFrete = new db::Query(this);
    qryImpressaocartaFrete->setObjectName(QStringLiteral("qryImpressaocartaFrete"));
    qryImpressaocartaFrete->SQL = QStringLiteral(R"(SELECT ID_CTE_CARTA_FRETE_EMISSAO, ID_CTE_CARTA_FRETE, USUARIO, DATA
  FROM TARVO_FIS.CTE_CARTA_FRETE_EMISSAO
 WHERE ID_CTE_CARTA_FRETE = :ID_CTE_CARTA_FRETE)");
    updImpressaocartaFrete = new db::UpdateSql(this);
    updImpressaocartaFrete->InsertSQL =
        QStringLiteral(R"(INSERT INTO TARVO_FIS.CTE_CARTA_FRETE_EMISSAO (ID_CTE_CARTA_FRETE_EMISSAO, ID_CTE_CARTA_FRETE, USUARIO, DATA)
VALUES (:ID_CTE_CARTA_FRETE_EMISSAO, :ID_CTE_CARTA_FRETE, :USUARIO, :DATA))");
    qryImpressaocartaFrete->CachedUpdates = true;
    qryImpressaocartaFrete->UpdateObject = updImpressaocartaFrete;
    qryImpressaocartaFrete->AfterInsert = [this](db::Query&) { qryImpressaocartaFreteAfterInsert(); };
    qryImpressaocartaFrete->AfterPost = [this](db::Query&) { qryImpressaocartaFreteAfterPost(); };

    if (!SaidaCartaFrete)
        SaidaCartaFrete = [](print::Report& relatorio, bool impressora) {
            if (impressora)
                relatorio.Print(print::PrintSetup{});
            else
                VisualizaRelatorio(relatorio);
        };
}

void TF_eDoc::imprimeCartaFrete(bool impressora)
{
    if (!qryCartaFrete)
        montaCartaFrete();
    LimpaClausulaIn(kChaveImpressas);
    LimpaClausulaIn(kChaveNovas);
    habilitarBotoes(false, false);
    try {
        db::Query& selecao = *selecionarCTe();
        if (selecao.IsEmpty()) {
            ui::MessageDlg(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"), ui::mtWarning, {ui::mbOK});
            habilitarBotoes(true, false);
            return;
        }
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            if (selecao.FieldByName(QStringLiteral("SITUACAO"))->AsString() != QLatin1String("A") &&
                selecao.FieldByName(QStringLiteral("FORMA_EMISSAO"))->AsInteger() == 1) {
                ui::MessageDlg(QStringLiteral("O CT-e ") +
                                   selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString() +
                                   QStringLiteral(" Não esta com situação Autorizada! Por favor Verifique."),
                               ui::mtWarning, {ui::mbOK});
                continue;
            }
            InsereClausulaIn(selecao.FieldByName(QStringLiteral("IMPRESSA"))->AsInteger() == 1 ? kChaveImpressas
                                                                                               : kChaveNovas,
                             QVariant(selecao.FieldByName(QStringLiteral("ID_CTE"))->AsFloat));
        }
        const QString usuario = RetornaUsuario();
        for (auto [q, chave] : {std::pair{qryCartaFreteImpressa, kChaveImpressas}, std::pair{qryCartaFrete, kChaveNovas}}) {
            q->Close();
            q->ParamByName(QStringLiteral("CHAVE"))->AsInteger = chave;
            q->ParamByName(QStringLiteral("USUARIO"))->AsString = usuario;
            q->Open();
        }
        if (!qryCartaFrete->IsEmpty())
            emiteCartasFrete(*qryCartaFrete, impressora, true, false);
        if (!qryCartaFreteImpressa->IsEmpty())
            verificaReimpressaoCartaFrete(impressora);
    } catch (...) {
        habilitarBotoes(true, false);
        throw;
    }
    habilitarBotoes(true, false);
}

void TF_eDoc::registraEmissaoCartaFrete(const QVariant& sequencialCartaFrete)
{
    if (!qryImpressaocartaFrete->Active()) {
        qryImpressaocartaFrete->ParamByName(QStringLiteral("ID_CTE_CARTA_FRETE"))->Value = sequencialCartaFrete;
        qryImpressaocartaFrete->Open();
    }
    qryImpressaocartaFrete->Append();
    qryImpressaocartaFrete->FieldByName(QStringLiteral("ID_CTE_CARTA_FRETE_EMISSAO"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_FIS.SQ_CTE_CARTA_FRETE_EMISSAO"));
    qryImpressaocartaFrete->FieldByName(QStringLiteral("ID_CTE_CARTA_FRETE"))->Value = sequencialCartaFrete;
    qryImpressaocartaFrete->Post();
}

void TF_eDoc::qryImpressaocartaFreteAfterInsert()
{
    qryImpressaocartaFrete->FieldByName(QStringLiteral("USUARIO"))->AsString = RetornaUsuario();
    qryImpressaocartaFrete->FieldByName(QStringLiteral("DATA"))->AsDateTime = RetornaDataHoraServidor();
}

void TF_eDoc::qryImpressaocartaFreteAfterPost()
{
    qryImpressaocartaFrete->ApplyUpdates();
    qryImpressaocartaFrete->CommitUpdates();
}

void TF_eDoc::emiteCartasFrete(db::Query& cartas, bool impressora, bool registrar, bool rascunho)
{
    std::unique_ptr<print::Report> relatorio = montaRelatorioCartaFrete();
    print::QueryData dados(cartas);
    relatorio->Data = &dados;
    for (int via = 1; via <= 3; ++via)
        relatorio->Find(QStringLiteral("pplblSemValor%1").arg(via))->visible = rascunho;
    ppCartaFrete = relatorio.get();
    // The emissions count once the letters came out (printed, or laid out for the preview): a
    // failed print leaves none recorded.
    try {
        emUnidadeDeTrabalho([&] {
            if (registrar)
                for (cartas.First(); !cartas.Eof(); cartas.Next())
                    registraEmissaoCartaFrete(cartas.FieldByName(QStringLiteral("SEQUENCIAL_CARTA_FRETE"))->Value);
            if (impressora)
                SaidaCartaFrete(*relatorio, true);
            else
                relatorio->Prepare();
        });
        qryImpressaocartaFrete->Close();
        if (!impressora)
            SaidaCartaFrete(*relatorio, false);
    } catch (...) {
        ppCartaFrete = nullptr;
        qryImpressaocartaFrete->Close();
        throw;
    }
    ppCartaFrete = nullptr;
}

void TF_eDoc::verificaReimpressaoCartaFrete(bool impressora)
{
    if (BuscaCampo(QStringLiteral("TARVO_FIS.PARAMETROS_USUARIO_2VIA"), QStringLiteral("USUARIO"),
                   QStringLiteral("USUARIO"), QString(), RetornaUsuario().trimmed())
            .isNull()) {
        imprimeCartaFreteImpressa(impressora, true);
        return;
    }
    QStringList numeros;
    for (qryCartaFreteImpressa->First(); !qryCartaFreteImpressa->Eof(); qryCartaFreteImpressa->Next())
        numeros << QString::number(qint64(qryCartaFreteImpressa->FieldByName(QStringLiteral("NUMERO_CARTA_FRETE"))->AsFloat));
    ui::CheckMessageRequest pergunta;
    pergunta.message.type = ui::mtConfirmation;
    pergunta.message.caption = QStringLiteral("Reimpressão de Carta frete");
    pergunta.message.text = QStringLiteral("Carta Frete  Nº [") + numeros.join(QStringLiteral(", ")) +
                            QStringLiteral("] já impressa.") + QLatin1Char('\r') + QStringLiteral("Deseja reimprimir?");
    pergunta.message.buttons = ui::mbYesNo;
    pergunta.height = 150;
    pergunta.checkCaption = QStringLiteral("Modo Rascunho.");
    pergunta.checkWidth = 300;
    pergunta.checked = true;
    if (ui::MessageDlgCheck(pergunta) != ui::mrYes)
        return;
    imprimeCartaFreteImpressa(impressora, pergunta.checked);
}

void TF_eDoc::imprimeCartaFreteImpressa(bool impressora, bool rascunho)
{
    emiteCartasFrete(*qryCartaFreteImpressa, impressora, !rascunho, rascunho);
}

std::unique_ptr<print::Report> TF_eDoc::montaRelatorioCartaFrete()
{
    auto relatorio = std::make_unique<print::Report>();
    relatorio->Title = QStringLiteral("Carta Frete");
    relatorio->PageSize = QPageSize(QPageSize::A4);
    relatorio->Margins = QMarginsF(8, 8, 8, 8);
    relatorio->PrintIfEmpty = false;
    relatorio->Detail.height = 3 * kAlturaVia;
    for (int via = 0; via < 3; ++via)
        montaVia(relatorio->Detail, via, via * kAlturaVia);
    relatorio->BeforePrint = [this](print::Report&) { ppCartaFreteBeforePrint(); };
    relatorio->Detail.BeforePrint = [this](print::ReportBand&) { ppDetailBand7BeforePrint(); };
    return relatorio;
}

void TF_eDoc::ppCartaFreteBeforePrint()
{
    for (const char* memo : kMemos)
        ppCartaFrete->Find(QString::fromLatin1(memo))->text.clear();
    vLogoCartaFreteCarregado = false;
}

void TF_eDoc::ppDetailBand7BeforePrint()
{
    const QString ciot = ppCartaFrete->Data->Value(QStringLiteral("REGISTRO_CIOT")).toString().trimmed();
    const bool comCiot = !ciot.isEmpty();
    const QStringList avisos[] = {
        {kAtencao, QStringLiteral("VALIDO PARA TROCA EM POSTOS DE COMBUSTÍVEIS"), QStringLiteral("EM ATÉ 10 DIAS DA EMISSÃO")},
        {kAtencao, QStringLiteral("NO PAGAMENTO DE ADIANTAMENTO CHECAR NOTA FISCAL,"),
         QStringLiteral("PLACA E DADOS DO MOTORISTA")},
        {kAtencao, QStringLiteral("NÃO VALE PARA RECEBIMENTO DE FRETE")}};
    const QStringList avisoCiot{kAtencao, QStringLiteral("NÃO NEGOGIAVEL EM POSTOS DE COMBUSTÍVEIS"),
                                QStringLiteral("REGISTRO NO CIOT: ") + ciot};
    for (int via = 0; via < 3; ++via) {
        const QString s = sufixo(via);
        ppCartaFrete->Find(QString::fromLatin1(kMemos[via]))->text = (comCiot ? avisoCiot : avisos[via]).join(QLatin1Char('\n'));
        print::ReportElement* titulo = ppCartaFrete->Find(QStringLiteral("pplblcontrato") + s);
        titulo->text = comCiot ? QStringLiteral("CONTRATO DE TRANSPORTES") : QStringLiteral("CARTA FRETE");
        titulo->visible = true;
        ppCartaFrete->Find(QStringLiteral("ppLabel278") + s)->text = comCiot ? QStringLiteral("RODOVIÁRIO DE BENS") : QString();
        for (const char* nome : kCabecalho)
            ppCartaFrete->Find(QString::fromLatin1(nome) + s)->visible = true;
    }
    if (verificaCabecalhoCartaFrete())
        exibeCabecalhoCartaFrete(comCiot);

    // The logo is read once per print; a company without one prints none.
    if (ppCartaFrete->Find(QStringLiteral("ppLogoEmpresa"))->visible && !vLogoCartaFreteCarregado) {
        vLogoCartaFrete = RetornaLogotipoEmpresa();
        vLogoCartaFreteCarregado = true;
    }
    for (int via = 0; via < 3; ++via)
        ppCartaFrete->Find(QStringLiteral("ppLogoEmpresa") + sufixo(via))->image = vLogoCartaFrete;
}

bool TF_eDoc::verificaCabecalhoCartaFrete()
{
    return ppCartaFrete->Data->Value(QStringLiteral("RETIRAR_CABECALHO_CARTA_FRETE")).toInt() == 1;
}

void TF_eDoc::exibeCabecalhoCartaFrete(bool comCiot)
{
    for (int via = 0; via < 3; ++via) {
        const QString s = sufixo(via);
        for (const char* nome : kCabecalho)
            ppCartaFrete->Find(QString::fromLatin1(nome) + s)->visible = comCiot;
        ppCartaFrete->Find(QStringLiteral("pplblcontrato") + s)->visible = false;
    }
}

void TF_eDoc::geraNotaEntradaCartaFrete()
{
    db::Query gera;
    gera.SQL = QStringLiteral("BEGIN TARVO_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE(:ID_CTE); END;");
    // Each letter's note is its own unit of work: a failure ends the generation and keeps the
    // notes already made.
    auto gerar = [&](db::Query& carta) {
        emUnidadeDeTrabalho([&] {
            gera.ParamByName(QStringLiteral("ID_CTE"))->AsFloat = carta.FieldByName(QStringLiteral("ID_CTE"))->AsFloat;
            gera.ExecSQL();
        });
    };
    if (qryCartaFrete && qryCartaFrete->Active())
        for (qryCartaFrete->First(); !qryCartaFrete->Eof(); qryCartaFrete->Next())
            gerar(*qryCartaFrete);
    if (qryCartaFreteImpressa && qryCartaFreteImpressa->Active())
        for (qryCartaFreteImpressa->First(); !qryCartaFreteImpressa->Eof(); qryCartaFreteImpressa->Next())
            if (BuscaCampo(QStringLiteral("TARVO_MAT.NOTA_ENTRADA"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                           QStringLiteral("SEQUENCIAL_CARTA_FRETE"), QString(),
                           qryCartaFreteImpressa->FieldByName(QStringLiteral("SEQUENCIAL_CARTA_FRETE"))->Value)
                    .isNull())
                gerar(*qryCartaFreteImpressa);
}
