// The page "Modalidade Pagamento" of the payable-title detail: the modality rows of the title as
// the modality window edits them (the payee's account taken from the supplier while the row has
// none, the bank names and layout, the INSS code, what the bank paid, rejected and was sent),
// their totals, and the defaults of a new row.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "payables/RegrasModalidadeTitulo.h"
#include "payables/RegrasValorTituloPagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/db/UpdateSql.h"

#include <QStringList>
#include <algorithm>

namespace {

// Every stored column of a modality row, the key first.
const char* const kColunas[] = {
    "ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR", "VALOR", "CODIGO_BANCO_MODALIDADE",
    "MODALIDADE_PAGAMENTO", "DESCRICAO_MODALIDADE", "CODIGO_BANCO", "CODIGO_EMPRESA_LOCAL",
    "RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO", "CNPJ_CPF_FAVORECIDO", "CODIGO_BANCO_FORNECEDOR",
    "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
    "DIGITO_CONTA_FORNECEDOR", "TIPO_CONTA", "TIPO_DOCUMENTO", "FINALIDADE_DOC", "FINALIDADE_TED",
    "COMP_TIPO_SERVICO", "INDICATIVO_FORMA_PAGAMENTO", "CODIGO_COMPENSACAO", "CAMPO_LIVRE", "INSTRUCAO",
    "HORA_CONSULTA_SALDO", "CODIGO_FILIAL", "CODIGO_BARRA_BOLETO", "LINHA_DIGITAVEL_BOLETO", "ID_TIPO_CODBAR",
    "CARTEIRA", "VALOR_DOCUMENTO", "FATOR_VENCIMENTO", "DIGITO_CODIGO_BARRA", "NOSSO_NUMERO", "MOEDA",
    "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO", "CODIGO_INDICE", "RAZAO_SOCIAL_PAGADOR",
    "TIPO_PESSOA_PAGADOR", "CNPJ_CPF_PAGADOR", "RAZAO_SOCIAL_SACADOR", "TIPO_PESSOA_SACADOR", "CNPJ_CPF_SACADOR",
    "CODIGO_RASTREAMENTO", "RECONHECIMENTO_DIVIDA", "CODIGO_MOTIVO_ALEGACAO", "ID_PARAMETRO_PAGAMENTO_INSS",
    "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE", "NOME_CONTRIBUINTE", "CODIGO_RECEITA_TRIBUTO",
    "NUMERO_REFERENCIA_TRIBUTO", "CODIGO_DIVIDA_ATIVA", "INSCRICAO_ESTADUAL", "NUMERO_PARCELA_NOTIFICACAO",
    "EXERCICIO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_OUTRAS_ENTIDADES", "VALOR_HONORARIO", "PAGAMENTO_FGTS",
    "ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL", "RENAVAM", "NOVO_RENAVAM",
    "UNIDADE_FEDERATIVA", "CODIGO_MUNICIPIO", "PLACA", "TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE",
};

// Read columns whose value, while the row has none, comes from the supplier and then from the
// first active account of the supplier's entity; agency and account are texts in all three. Each
// keeps its column's type, also on a title without rows.
const struct
{
    const char* coluna;
    const char* leitura;
} kLeituras[] = {
    {"CODIGO_BANCO_FORNECEDOR",
     "CAST(NVL(M.CODIGO_BANCO_FORNECEDOR, NVL(F.CODIGO_BANCO, CC.CODIGO_BANCO)) AS NUMBER(5))"},
    {"CODIGO_AGENCIA_FORNECEDOR",
     "CAST(NVL(TO_CHAR(M.CODIGO_AGENCIA_FORNECEDOR), NVL(TO_CHAR(F.CODIGO_AGENCIA), TO_CHAR(CC.AGENCIA))) AS VARCHAR2(10))"},
    {"DIGITO_AGENCIA_FORNECEDOR",
     "CAST(NVL(M.DIGITO_AGENCIA_FORNECEDOR, NVL(F.DIGITO_AGENCIA, CC.DIGITO_AGENCIA)) AS VARCHAR2(2))"},
    {"CONTA_CORRENTE_FORNECEDOR",
     "CAST(NVL(TO_CHAR(M.CONTA_CORRENTE_FORNECEDOR), NVL(TO_CHAR(F.CONTA_CORRENTE_FORNECEDOR), TO_CHAR(CC.CONTA))) AS "
     "VARCHAR2(20))"},
    {"DIGITO_CONTA_FORNECEDOR",
     "CAST(NVL(M.DIGITO_CONTA_FORNECEDOR, NVL(F.DIGITO_CONTA_CORRENTE, CC.DIGITO_CONTA)) AS VARCHAR2(2))"},
    {"TIPO_PESSOA_FAVORECIDO", "CAST(NVL(M.TIPO_PESSOA_FAVORECIDO, F.TIPO_PESSOA) AS VARCHAR2(1))"},
    {"TIPO_CHAVE", "CAST(NVL(M.TIPO_CHAVE, F.TIPO_CHAVE) AS VARCHAR2(2))"},
    {"CHAVE_PIX", "CAST(NVL(M.CHAVE_PIX, F.CHAVE_PIX) AS VARCHAR2(100))"},
};

const char* const kSomenteLeitura = R"(,
       BC.NOME BANCO_CREDITO, BM.NOME BANCO_MODALIDADE, BM.LEIAUTE_PAGFOR,
       P.CODIGO CODIGO_PARAMETRO_PAG_INSS, SUBSTR(P.DESCRICAO, 1, 250) DESCRICAO_PARAMETRO_PAG_INSS,
       (SELECT NVL(SUM(X.VALOR), 0) FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE X
         WHERE X.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR
           AND EXISTS (SELECT 1 FROM TARVO_FIN.ITEM_PAGAMENTO_ELETRONICO I
                        WHERE I.ID_TITULO_PAGAR_MODALIDADE = X.ID_TITULO_PAGAR_MODALIDADE AND I.RETORNO = 'O'))
         VALOR_TOTAL_LIQUIDADO,
       (SELECT NVL(SUM(X.VALOR), 0) FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE X
         WHERE X.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR
           AND EXISTS (SELECT 1 FROM TARVO_FIN.ITEM_PAGAMENTO_ELETRONICO I
                        WHERE I.ID_TITULO_PAGAR_MODALIDADE = X.ID_TITULO_PAGAR_MODALIDADE AND I.RETORNO = 'R'))
         VALOR_TOTAL_REJEITADO,
       (SELECT NVL(SUM(X.VALOR), 0) FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE X
         WHERE X.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR) VALOR_TOTAL_LANCADO,
       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 1, 12) LINHA_DIGITAVEL_BLOCO1,
       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 13, 12) LINHA_DIGITAVEL_BLOCO2,
       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 25, 12) LINHA_DIGITAVEL_BLOCO3,
       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 37, 12) LINHA_DIGITAVEL_BLOCO4
  FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE M
  JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
  LEFT JOIN (SELECT C.ID_ENTIDADE, C.CODIGO_BANCO, C.AGENCIA, C.DIGITO_AGENCIA, C.CONTA, C.DIGITO_CONTA,
                    ROW_NUMBER() OVER (PARTITION BY C.ID_ENTIDADE ORDER BY C.ID_CONTA_CORRENTE_ENTIDADE) ORDEM
               FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE C
              WHERE C.ATIVA = 1) CC ON CC.ID_ENTIDADE = F.ID_ENTIDADE AND CC.ORDEM = 1
  LEFT JOIN TARVO_FIN.BANCO BC ON BC.CODIGO_BANCO = NVL(M.CODIGO_BANCO_FORNECEDOR, NVL(F.CODIGO_BANCO, CC.CODIGO_BANCO))
  LEFT JOIN TARVO_FIN.BANCO BM ON BM.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE
  LEFT JOIN TARVO_RH.PARAMETRO_PAGAMENTO_INSS P ON P.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS
 WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 ORDER BY M.ID_TITULO_PAGAR_MODALIDADE)";

QString leitura(const char* coluna)
{
    for (const auto& l : kLeituras)
        if (qstrcmp(l.coluna, coluna) == 0)
            return QStringLiteral("%1 %2").arg(QLatin1String(l.leitura), QLatin1String(coluna));
    return QStringLiteral("M.") + QLatin1String(coluna);
}

} // namespace

void TF_Titulo_Pagar_Detalhe::PreparaModalidades()
{
    QStringList lidas;
    QStringList nomes;
    QStringList valores;
    QStringList alteradas;
    for (const char* coluna : kColunas) {
        const QString c = QLatin1String(coluna);
        lidas << leitura(coluna);
        nomes << c;
        valores << (c == QLatin1String("VALOR") ? QStringLiteral("NVL(:VALOR, 0)") : QLatin1Char(':') + c);
        if (c != QLatin1String("ID_TITULO_PAGAR_MODALIDADE"))
            alteradas << QStringLiteral("%1 = %2").arg(c, valores.last());
    }
    Q_Titulo_Modalidade->SQL =
        QStringLiteral("SELECT /*PRG #4044*/ ") + lidas.join(QStringLiteral(", ")) + QString::fromUtf8(kSomenteLeitura);
    UPD_Titulo_Modalidade->InsertSQL = QStringLiteral("INSERT /*PRG #4044*/ INTO TARVO_FIN.TITULO_PAGAR_MODALIDADE (%1) "
                                                      "VALUES (%2)")
                                           .arg(nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
    UPD_Titulo_Modalidade->ModifySQL =
        QStringLiteral("UPDATE /*PRG #4044*/ TARVO_FIN.TITULO_PAGAR_MODALIDADE SET %1 "
                       "WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE")
            .arg(alteradas.join(QStringLiteral(", ")));
    UPD_Titulo_Modalidade->DeleteSQL = QStringLiteral("DELETE /*PRG #4044*/ FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE "
                                                      "WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE");
    Q_Titulo_Modalidade->CachedUpdates = true;
    Q_Titulo_Modalidade->UpdateObject = UPD_Titulo_Modalidade;
    // The rows the bank rejected pay nothing; those a receipt took are paid already.
    Q_Total_Modalidade->SQL = QStringLiteral(R"(SELECT /*PRG #4044*/
       NVL(SUM(CASE WHEN NOT EXISTS (SELECT 1 FROM TARVO_FIN.ITEM_PAGAMENTO_ELETRONICO I
                                      WHERE I.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE
                                        AND I.RETORNO = 'R') THEN M.VALOR END), 0) VALOR_TOTAL,
       NVL(SUM(CASE WHEN EXISTS (SELECT 1 FROM TARVO_FIN.PAGAMENTO_TITULO P
                                  WHERE P.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE)
                    THEN M.VALOR END), 0) VALOR_MODALIDADE_BAIXADA
  FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE M
 WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)");
    Q_Titulo_Modalidade->AfterOpen = [this](db::Query&) { Q_Titulo_ModalidadeAfterOpen(); };
    Q_Titulo_Modalidade->AfterInsert = [this](db::Query&) { Q_Titulo_ModalidadeAfterInsert(); };
    Q_Titulo_Modalidade->BeforePost = [this](db::Query&) { Q_Titulo_ModalidadeBeforePost(); };
}

void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterOpen()
{
    db::Query& m = *Q_Titulo_Modalidade;
    db::Query& t = *MainTable;
    for (const char* valor : {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_HONORARIO",
                              "VALOR_OUTRAS_ENTIDADES"})
        m.FieldByName(QLatin1String(valor))->DisplayFormat = QStringLiteral(",0.00");
    // The rows carry the favoured party's data: it changes only while the title has none.
    Habilita(edtFavorecido, m.IsEmpty());
    if (!t.Active() || t.IsEmpty())
        return;
    const double liquido = RetornaValorLiquido(t, QDate::currentDate());
    const double baixado = TotalBaixadoSemModalidade();
    AbreHistorico();
    const bool semLinhas = m.IsEmpty();
    const double lancado = semLinhas ? 0
                                     : m.FieldByName(QStringLiteral("VALOR_TOTAL_LANCADO"))->AsFloat() -
                                           m.FieldByName(QStringLiteral("VALOR_TOTAL_REJEITADO"))->AsFloat();
    const double resta = (liquido - baixado) - lancado;
    // Rows covering the title leave nothing to add.
    SpeedButton1->SetEnabled(resta > 0 && v_nota_entrada_fechado != 1);
    if (!t.FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull())
        return;
    double carteira;
    if (semLinhas)
        carteira = std::max(0.0, liquido - baixado);
    else if (liquido - baixado > 0)
        carteira = std::max(0.0, resta);
    else
        return;
    carteira = ArredondaValor(2, carteira);
    // The portfolio value follows the rows without saving the title: the user's unsaved changes stay
    // unsaved, and a new title is not inserted before it is filled.
    db::Field* valorCarteira = t.FieldByName(QStringLiteral("VALOR_CARTEIRA"));
    if (!valorCarteira->IsNull() && ArredondaValor(2, valorCarteira->AsFloat()) == carteira)
        return;
    auto lido = ConsultaComParametros(QStringLiteral("SELECT :VALOR_CARTEIRA VALOR_CARTEIRA FROM DUAL"),
                                      {{QStringLiteral("VALOR_CARTEIRA"), carteira}});
    t.RefreshRecord(*lido);
    if (t.State() == db::DataSetState::Insert)
        return;
    db::Database& banco = db::Database::Get(t.DatabaseName);
    UnidadeDeTrabalho(banco, [&] {
        ExecutaComParametros(QStringLiteral("UPDATE /*PRG #4044*/ TARVO_FIN.TITULO_PAGAR SET VALOR_CARTEIRA = "
                                            ":VALOR_CARTEIRA WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                             {{QStringLiteral("VALOR_CARTEIRA"), carteira},
                              {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                               t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value()}});
    });
}

void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterInsert()
{
    db::Query& m = *Q_Titulo_Modalidade;
    db::Query& t = *MainTable;
    auto campo = [&m](const char* nome) { return m.FieldByName(QLatin1String(nome)); };
    campo("ID_TITULO_PAGAR_MODALIDADE")->Value = ProximoSequencial(QStringLiteral("TARVO_FIN.SQ_TITULO_PAGAR_MODALIDADE"));
    campo("SEQUENCIAL_TITULO_PAGAR")->Value = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    campo("MODALIDADE_PAGAMENTO")->Value = QStringLiteral("01");
    campo("DESCRICAO_MODALIDADE")->Value = QStringLiteral("Crédito Conta Corrente");
    for (const char* zero : {"VALOR_RECEITA_BRUTA_ACUMULADA", "PAGAMENTO_FGTS", "VALOR_OUTRAS_ENTIDADES"})
        campo(zero)->Value = 0;
    campo("CODIGO_INDICE")->Value = 1;
    Q_Total_Modalidade->Close();
    Q_Total_Modalidade->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value =
        t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    Q_Total_Modalidade->Open();
    const double coberto = Q_Total_Modalidade->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat() -
                           Q_Total_Modalidade->FieldByName(QStringLiteral("VALOR_MODALIDADE_BAIXADA"))->AsFloat();
    // Rows already covering the title leave nothing to propose, never a negative value.
    campo("VALOR")->Value =
        std::max(0.0, ArredondaValor(2, t.FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->AsFloat() - coberto));
    const QVariant tipoConta =
        BuscaCampo(QStringLiteral("TARVO_MAT.FORNECEDOR"), QStringLiteral("TIPO_CONTA"),
                   QStringLiteral("CODIGO_FORNECEDOR"), QString(), t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value());
    campo("TIPO_CONTA")->Value = tipoConta.toString() == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1");
}

void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeBeforePost()
{
    db::Query& m = *Q_Titulo_Modalidade;
    db::Query& t = *MainTable;
    auto titulo = [&t](const char* coluna) { return t.FieldByName(QLatin1String(coluna))->AsFloat(); };
    Q_Total_Modalidade->Close();
    Q_Total_Modalidade->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value =
        t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    Q_Total_Modalidade->Open();
    double outras = Q_Total_Modalidade->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat() -
                    Q_Total_Modalidade->FieldByName(QStringLiteral("VALOR_MODALIDADE_BAIXADA"))->AsFloat();
    if (m.State() == db::DataSetState::Edit)
        outras -= m.FieldByName(QStringLiteral("VALOR"))->OldValue().toDouble();
    const modalidade::ValoresDoTitulo valores{.valor = titulo("VALOR"),
                                              .valorAberto = EmAberto(),
                                              .valorAtualizado = titulo("VALOR_ATUALIZADO"),
                                              .valorLiquido = titulo("VALOR_LIQUIDO"),
                                              .outrasLinhas = outras};
    TF_Titulo_Pagar_Detalhe_Modalidade* janela = F_Titulo_Pagar_Detalhe_Modalidade;
    modalidade::AjustesDaGravacao ajustes{
        .validarCnpjCpf = BuscaValorConfig(QStringLiteral("VALIDAR_CNPJ_CPF")).toInt() == 1,
        .cnab240 = janela && janela->leiaute_pagfor == QLatin1String("CNAB 240")};
    if (janela)
        ajustes.escreveGrade = [janela] { janela->SetaValorCampoBoleto(true); };
    const std::optional<modalidade::Recusa> recusa = modalidade::ConfereLinhaModalidade(m, valores, ajustes);
    if (!recusa)
        return;
    ui::MessageDlg(recusa->texto, recusa->tipo, {ui::mbOK});
    if (janela && recusa->foco != modalidade::FocoRecusa::Nenhum) {
        const QString nome = recusa->foco == modalidade::FocoRecusa::Valor ? QStringLiteral("edtValorPagfor")
                                                                            : QStringLiteral("DBComboBox1");
        if (auto* c = ui::ControlBase::Of(janela->Controle<QWidget>(nome)); c && c->CanFocus())
            c->SetFocus();
    }
    throw platform::Abort();
}
