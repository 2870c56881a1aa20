/*
 * Turns the 'R' payment lines of a settlement into promissory notes and previews or prints them.
 * The window's buttons go through Imprime to EmiteNotasPromissorias, which settles the printer
 * first, then calls back to reopen the queries and fill a DadosNotas, and finally builds the
 * report from it. The SQL texts come in two sets, one per kind of window, and the window's
 * constructor takes the pair to use. LinhasNotaPromissoria and EmpresaNotaPromissoria read columns
 * by name, so both sets must keep the aliases those functions ask for.
 */
#include "settlement/NotasPromissoriasAcerto.h"

#include "framework/Extenso.h"
#include "framework/TF_Preview.h"
#include "platform/db/Query.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/Report.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

// The MIN subquery keeps a single invoice per settlement; without it each payment line would
// repeat for every invoice. NVL on TIPO_NOTA is needed because a comparison with NULL is not true
// in SQL and would drop invoices without a type. The invoice joins are inner, so a settlement with
// no qualifying invoice yields no notes. TRIM removes the blanks Oracle pads month names with. The
// property's CNPJ is preferred, with the entity's CPF_CNPJ as the fallback.
const char* const kSqlNotasCalculo = R"(SELECT FP.ID_ACERTO_FORMA_PAGAMENTO, FP.ID_ACERTO,
       TO_CHAR(FP.DATA, 'DD/MM/YYYY') DATA,
       TO_CHAR(FP.DATA, 'DD') || ' de ' || TRIM(TO_CHAR(FP.DATA, 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE')) || ' de ' ||
         TO_CHAR(FP.DATA, 'YYYY') "Vencimento",
       TRIM(TO_CHAR(FP.DATA, 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE')) || ' de ' || TO_CHAR(FP.DATA, 'YYYY')
         "Mes Ano Vencimento",
       TO_CHAR(FP.DATA, 'DD') "Dia",
       FP.VALOR, FP.SEQUENCIAL_TITULO_PAGAR, E.NOME, PR.INSCRICAO_ESTADUAL RG_INSCRICAO, CP.UF,
       CE.DESCRICAO CIDADE, E.ENDERECO || NVL2(E.NUMERO, ', ' || E.NUMERO, NULL) ENDERECO,
       NVL(PR.CNPJ_PROPRIEDADE, E.CPF_CNPJ) CPF_CNPJ, NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA,
       TO_CHAR(SYSDATE, 'DD') || ' de ' || TRIM(TO_CHAR(SYSDATE, 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE')) || ' de ' ||
         TO_CHAR(SYSDATE, 'YYYY') "Emissão",
       NE.TOTAL_PRODUTOS "VALOR NOTA ENTRADA", NE.DATA_EMISSAO "EMISSAO NOTA ENTRADA",
       (SELECT SUM(I.QUANTIDADE) FROM TARVO_PEC.ITEM_ESPECIE_NOTA I
         WHERE I.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA) CABECAS
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO FP
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = FP.ID_ACERTO
  JOIN TARVO_PEC.ACERTO_NOTA_FISCAL NF ON NF.ID_ACERTO = A.ID_ACERTO
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = NF.SEQUENCIAL_NOTA_ENTRADA
  JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_FIN.CEP CEPP ON CEPP.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE CP ON CP.ID_CIDADE = CEPP.ID_CIDADE
  LEFT JOIN TARVO_FIN.CEP CEPE ON CEPE.CEP = E.CEP
  LEFT JOIN TARVO_FIN.CIDADE CE ON CE.ID_CIDADE = CEPE.ID_CIDADE
 WHERE FP.ID_ACERTO = :ID_ACERTO
   AND FP.SITUACAO_PAGAMENTO = 'R'
   AND NF.ID_ACERTO_NOTA_FISCAL =
       (SELECT MIN(N2.ID_ACERTO_NOTA_FISCAL)
          FROM TARVO_PEC.ACERTO_NOTA_FISCAL N2
          JOIN TARVO_MAT.NOTA_ENTRADA NE2 ON NE2.SEQUENCIAL_NOTA_ENTRADA = N2.SEQUENCIAL_NOTA_ENTRADA
         WHERE N2.ID_ACERTO = A.ID_ACERTO AND NVL(N2.TIPO_NOTA, ' ') <> 'C')
 ORDER BY FP.ID_ACERTO_FORMA_PAGAMENTO DESC)";

// Reaches the payee through the purchase order instead of an invoice, so it returns lines even
// when the settlement has no invoice linked. The postal code and city joins are outer, so a payee
// without them still gets a note. CABECAS counts the carcasses of all the order's lots, not just
// this settlement's.
const char* const kSqlNotasSituacao = R"(SELECT /*PRG# 3424*/ O.ID_ORDEM_COMPRA_GADO, FP.ID_ACERTO_FORMA_PAGAMENTO,
       FP.ID_ACERTO, TO_CHAR(FP.DATA, 'DD/MM/YYYY') DATA,
       TO_CHAR(FP.DATA, 'DD') || ' de ' || TRIM(TO_CHAR(FP.DATA, 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE')) || ' de ' ||
         TO_CHAR(FP.DATA, 'YYYY') "Vencimento",
       TRIM(TO_CHAR(FP.DATA, 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE')) || ' de ' || TO_CHAR(FP.DATA, 'YYYY')
         "Mes Ano Vencimento",
       TO_CHAR(FP.DATA, 'DD') "Dia",
       FP.VALOR, FP.SEQUENCIAL_TITULO_PAGAR, E.NOME, E.RG_INSCRICAO, E.UF, CE.DESCRICAO CIDADE,
       E.ENDERECO || NVL2(E.NUMERO, ', ' || E.NUMERO, NULL) ENDERECO, E.CPF_CNPJ, A.SEQUENCIAL_NOTA_ENTRADA,
       A.VALOR_LIQUIDO,
       TO_CHAR(SYSDATE, 'DD') || ' de ' || TRIM(TO_CHAR(SYSDATE, 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE')) || ' de ' ||
         TO_CHAR(SYSDATE, 'YYYY') "Emissão",
       (SELECT COUNT(*) FROM TARVO_PEC.CARCACA_PESAGEM C
          JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE
         WHERE L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) CABECAS
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO FP
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = FP.ID_ACERTO
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
  LEFT JOIN TARVO_FIN.CEP CEPE ON CEPE.CEP = E.CEP
  LEFT JOIN TARVO_FIN.CIDADE CE ON CE.ID_CIDADE = CEPE.ID_CIDADE
 WHERE FP.ID_ACERTO = :ID_ACERTO
   AND FP.SITUACAO_PAGAMENTO = 'R'
 ORDER BY FP.ID_ACERTO_FORMA_PAGAMENTO DESC)";

const char* const kSqlEmpresaNotas = R"(SELECT RAZAO_SOCIAL, UF, ENDERECO, CIDADE, FAX, CGC, INSCRICAO_ESTADUAL
  FROM TARVO_FIS.EMPRESA
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)";

const char* const kSqlEmpresaNotasSituacao = R"(SELECT /*PRG# 3424*/ CODIGO_EMPRESA, RAZAO_SOCIAL, UF, ENDERECO,
       CIDADE, FAX, CGC, INSCRICAO_ESTADUAL
  FROM TARVO_FIS.EMPRESA
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)";

// Moves the query from its first row to the end and leaves it there. A due date of 5 March 2024
// has "05" in Dia, which becomes 5 for DiaExtenso, followed by " dia(s) do mes de " and the month
// with its year.
QVector<DocumentoLinha> LinhasNotaPromissoria(db::Query& q)
{
    // The names are decoded as UTF-8 because the alias "Emissão" is not plain ASCII and has to
    // match the SQL text exactly.
    auto texto = [&q](const char* coluna) { return q.FieldByName(QString::fromUtf8(coluna))->AsString(); };
    QVector<DocumentoLinha> linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        DocumentoLinha l;
        l.chave = texto("SEQUENCIAL_TITULO_PAGAR");
        l.vencimento = texto("Vencimento");
        l.textoVencimento =
            DiaExtenso(texto("Dia").toInt()) + QStringLiteral(" dia(s) do mes de ") + texto("Mes Ano Vencimento");
        l.valor = q.FieldByName(QStringLiteral("VALOR"))->AsFloat;
        l.extenso = ValorPorExtensoNota(l.valor);
        l.produtor = texto("NOME");
        l.produtorCpfCnpj = texto("CPF_CNPJ");
        l.produtorInscricao = texto("RG_INSCRICAO");
        l.produtorUf = texto("UF");
        l.produtorEndereco = texto("ENDERECO");
        l.produtorCidade = texto("CIDADE");
        l.emissao = texto("Emissão");
        linhas << l;
    }
    return linhas;
}

EmpresaDocumento EmpresaNotaPromissoria(db::Query& q)
{
    EmpresaDocumento e;
    // A company code that matches no row gives a block with its default values, and the notes are
    // still produced.
    if (q.IsEmpty())
        return e;
    auto texto = [&q](const char* coluna) { return q.FieldByName(QString::fromUtf8(coluna))->AsString(); };
    e.razaoSocial = texto("RAZAO_SOCIAL");
    e.filial = texto("ENDERECO");
    e.inscricaoEstadual = texto("INSCRICAO_ESTADUAL");
    e.fone = texto("FAX");
    e.cnpj = texto("CGC");
    e.cidade = texto("CIDADE");
    e.cidadeUf = e.cidade + QStringLiteral(" - ") + texto("UF");
    return e;
}

// This is the default of the window's Impressora member; another callable with the same parameters
// can replace it to send the notes elsewhere.
void ImprimeNaImpressora(print::Report& relatorio, const print::PrintSetup& setup)
{
    relatorio.Print(setup);
}

void EmiteNotasPromissorias(QWidget* owner, bool imprimir, const std::function<DadosNotas()>& le,
                            const ImpressoraNotas& impressora)
{
    // Stays empty for a preview. When printing, the check below returns on a cancelled dialog, so
    // setup is known to hold a value where it is dereferenced further down.
    std::optional<print::PrintSetup> setup;
    if (imprimir && !(setup = EscolheImpressora()))
        return;
    const DadosNotas dados = le();
    // The report lives only until this function returns, so an ImpressoraNotas must finish with
    // the reference it gets and not keep it.
    TR_DocumentosFinanceiros notas(owner, TipoDocumentoFinanceiro::NotaPromissoria, dados.empresa, dados.emitente,
                                   dados.linhas);
    const double margem = 6.35;
    notas.Relatorio.Margins = QMarginsF(margem, margem, margem, margem);
    if (imprimir) {
        // Without a line there is no note, and no blank sheet goes to the printer.
        if (!dados.linhas.isEmpty())
            impressora(notas.Relatorio, *setup);
    }
    else
        VisualizaRelatorio(notas.Relatorio);
}

TCF_RNotasPromissorias::TCF_RNotasPromissorias(QWidget* owner, double idAcerto, const char* sqlLinhas,
                                               const char* sqlEmpresa)
    : TCF_RFaturamentoEntrada(owner), IdAcerto(idAcerto)
{
    SetCaption(QStringLiteral("Imprime Documentos Financeiros"));
    // sqlLinhas must take :ID_ACERTO and sqlEmpresa must take :CODIGO_EMPRESA, as Imprime binds
    // them by those names each time it reopens the queries.
    Q_AcertoFormaPagamento =
        ordem_compra_detalhe::novaConsulta(this, "Q_AcertoFormaPagamento", QString::fromUtf8(sqlLinhas));
    Q_Empresa = ordem_compra_detalhe::novaConsulta(this, "Q_Empresa", QString::fromUtf8(sqlEmpresa));
}

void TCF_RNotasPromissorias::B_VisualizaClick()
{
    Imprime(false);
}

void TCF_RNotasPromissorias::B_ImprimeClick()
{
    Imprime(true);
}

void TCF_RNotasPromissorias::Imprime(bool impressora)
{
    // The reading is passed as a callback so that the virtual EmitenteNotas and EmpresaNotas run
    // only after the printer is chosen. Both queries are reopened on each call, so a second print
    // picks up data changed since the first.
    EmiteNotasPromissorias(
        this, impressora,
        [this] {
            DadosNotas dados;
            dados.emitente = EmitenteNotas();
            ordem_compra_detalhe::reabre(Q_Empresa, QStringLiteral("CODIGO_EMPRESA"), EmpresaNotas());
            dados.empresa = EmpresaNotaPromissoria(*Q_Empresa);
            ordem_compra_detalhe::reabre(Q_AcertoFormaPagamento, QStringLiteral("ID_ACERTO"), IdAcerto);
            dados.linhas = LinhasNotaPromissoria(*Q_AcertoFormaPagamento);
            return dados;
        },
        Impressora);
}
