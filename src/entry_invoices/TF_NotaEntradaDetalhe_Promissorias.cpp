// The promissory notes of the current maturity: the service invoice's note, issued by a party of
// type 7 the user chooses, and the rural note of the purchase. Both go to the preview in two copies.
#include "entry_invoices/TF_NotaEntradaDetalhe.h"

#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/TF_NotaEntradaDetalheCompraReferente.h"
#include "framework/Extenso.h"
#include "framework/JanelaTemporaria.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "settlement/TF_RFaturamentoEntrada_Documentos.h"

namespace {

// Decodes the column name as UTF-8 because some aliases carry accents, such as "Emissão NP" and
// "Endereço"; Latin-1 would garble them and the field would not be found.
QString Texto(db::Query& q, const char* nome)
{
    return q.FieldByName(QString::fromUtf8(nome))->AsString();
}

// What both notes print of a maturity row.
DocumentoLinha LinhaVencimento(db::Query& titulo)
{
    // Reads the row the query stands on and does not move it, so the maturity selected on the
    // screen is the one printed.
    DocumentoLinha l;
    l.chave = Texto(titulo, "SEQUENCIAL_TITULO_PAGAR");
    l.vencimento = Texto(titulo, "Vencimento NP");
    // Builds the due date in words from two columns: the day goes through DiaExtenso and the month
    // with its year is joined after " dia(s) do mes de ". A day that is not a number reaches
    // DiaExtenso as 0.
    l.textoVencimento = DiaExtenso(Texto(titulo, "Dia").toInt()) + QStringLiteral(" dia(s) do mes de ") +
                        Texto(titulo, "Mes Ano Vencimento");
    l.valor = titulo.FieldByName(QStringLiteral("VALOR"))->AsFloat();
    // Taken from l.valor, so the figure and the amount in words on the note cannot differ; the
    // value has to be set first.
    l.extenso = ValorPorExtensoNota(l.valor);
    l.produtor = Texto(titulo, "RAZAO_SOCIAL_FORNECEDOR");
    l.produtorCpfCnpj = Texto(titulo, "CGC_FORNECEDOR");
    l.emissao = Texto(titulo, "Emissão NP");
    l.notaEntrada = Texto(titulo, "NOTA_ENTRADA");
    return l;
}

EmpresaDocumento DadosEmpresa(db::Query& empresa)
{
    EmpresaDocumento e;
    // With no company row the fields keep their initial values and the note can still be built.
    if (empresa.IsEmpty())
        return e;
    // The names here are aliases from the query set in MontaPromissorias: "Filial" holds street
    // and number, "Endereço" holds city and CEP, and FAX is filled from E.FONE.
    e.razaoSocial = Texto(empresa, "RAZAO_SOCIAL");
    e.filial = Texto(empresa, "Filial");
    e.cidadeCep = Texto(empresa, "Endereço");
    e.inscricaoEstadual = Texto(empresa, "INSCRICAO_ESTADUAL");
    e.fone = Texto(empresa, "FAX");
    e.cnpj = Texto(empresa, "CGC");
    e.cidade = Texto(empresa, "CIDADE");
    e.cidadeUf = Texto(empresa, "CIDADE_UF");
    return e;
}

} // namespace

// Sets the SQL and the click handlers of both notes; it must run before either button is used,
// since the handlers just close and reopen these queries. NVL2 adds the number when there is one:
// street "Rua A" with 120 gives "Rua A, 120", and without a number just "Rua A".
void TF_NotaEntradaDetalhe::MontaPromissorias()
{
    Q_Empresa->SQL = QStringLiteral(R"(SELECT /*PRG# 3337*/ E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.UF,
       E.ENDERECO || NVL2(E.NUMERO, ', ' || E.NUMERO, '') "Filial",
       E.CIDADE || '-' || E.CEP "Endereço",
       E.CIDADE || ' - ' || E.UF CIDADE_UF,
       E.CIDADE, E.FONE FAX, E.CGC, E.INSCRICAO_ESTADUAL
  FROM TARVO_FIS.EMPRESA E
 WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA)");
    Q_Tipo_Entidade->SQL = QStringLiteral(R"(SELECT /*PRG# 3337*/ ID_TIPO_ENTIDADE
  FROM TARVO_VEN.TIPO_ENTIDADE
 WHERE CODIGO_TIPO_ENTIDADE = 7)");
    Q_Entidade->SQL = QStringLiteral(R"(SELECT /*PRG# 3337*/ E.ID_ENTIDADE, E.NOME, E.CPF_CNPJ,
       E.ENDERECO || NVL2(E.NUMERO, ', ' || E.NUMERO, '') ENDERECO
  FROM TARVO_VEN.ENTIDADE E
 WHERE E.ID_ENTIDADE = :ID_ENTIDADE)");
    SpeedButton24->OnClick = [this] { SpeedButton24Click(); };
    SpeedButton25->OnClick = [this] { SpeedButton25Click(); };
}

namespace {

// The query is closed before the parameter changes so that Open runs it again with the new value.
// A null value matches no row, because an SQL comparison with NULL is not true.
void Reabre(db::Query& q, const char* parametro, const QVariant& valor)
{
    q.Close();
    q.ParamByName(QString::fromLatin1(parametro))->Value = valor;
    q.Open();
}

} // namespace

void TF_NotaEntradaDetalhe::SpeedButton24Click()
{
    if (!TemVencimentos())
        return;
    Q_Tipo_Entidade->Close();
    Q_Tipo_Entidade->Open();
    // If type 7 is not registered the parameter stays null, and the search below then finds no
    // entity to offer.
    const QVariant tipo = Q_Tipo_Entidade->IsEmpty() ? QVariant() : Q_Tipo_Entidade->Fields(0)->Value();
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant emitente = F_PesquisaGlobal5->Open(QStringLiteral(R"(SELECT /*PRG# 3337*/ E.ID_ENTIDADE "Entidade",
       E.NOME "Nome", E.CPF_CNPJ "CPF/CNPJ"
  FROM TARVO_VEN.ENTIDADE E
  JOIN TARVO_VEN.RELACIONAMENTO_ENTIDADE R ON R.ID_ENTIDADE = E.ID_ENTIDADE
 WHERE R.ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE)"),
                                                      1, 2, 1, pgWordSearch, QString(),
                                                      {{QStringLiteral("ID_TIPO_ENTIDADE"), tipo}});
    // No issuer chosen means no note: the method ends before any query is reopened.
    if (emitente.isNull())
        return;
    Reabre(*Q_Entidade, "ID_ENTIDADE", emitente);
    Reabre(*Q_Empresa, "CODIGO_EMPRESA", Campo("CODIGO_EMPRESA")->Value());
    EmitenteDocumento dadosEmitente;
    if (!Q_Entidade->IsEmpty()) {
        dadosEmitente.nome = Texto(*Q_Entidade, "NOME");
        dadosEmitente.cpfCnpj = Texto(*Q_Entidade, "CPF_CNPJ");
        dadosEmitente.endereco = Texto(*Q_Entidade, "ENDERECO");
    }
    // A single line goes to the note, taken from the current row of Q_Titulo_Pagar; the company
    // and issuer queries must already be open here.
    TR_DocumentosFinanceiros nota(this, TipoDocumentoFinanceiro::NotaPromissoriaServico, DadosEmpresa(*Q_Empresa),
                                  dadosEmitente, {LinhaVencimento(*Q_Titulo_Pagar)});
    nota.Preview();
}

void TF_NotaEntradaDetalhe::SpeedButton25Click()
{
    if (!TemVencimentos())
        return;
    // Emptied before the dialog and read after it, so the wording of an earlier print cannot reach
    // this note.
    compra_ref.clear();
    ReabreConsultaDaNota(Q_ItemNota);
    Reabre(*Q_Empresa, "CODIGO_EMPRESA", Campo("CODIGO_EMPRESA")->Value());
    DocumentoLinha linha = LinhaVencimento(*Q_Titulo_Pagar);
    if (!Q_ItemNota->IsEmpty()) {
        QString unidade = Texto(*Q_ItemNota, "DESCRICAO_UNIDADE_MEDIDA");
        // The unit's description is preferred; its code stands in when the description is blank.
        if (unidade.isEmpty())
            unidade = Texto(*Q_ItemNota, "CODIGO_UNIDADE_MEDIDA");
        linha.cabecas =
            db::NumberText(Q_ItemNota->FieldByName(QStringLiteral("QUANTIDADE_TOTAL"))->AsFloat(), QLatin1Char(',')) +
            QLatin1Char(' ') + unidade;
    } else {
        // An item sold by weight keeps its kilograms in QUANTIDADE and its heads apart.
        auto cabecas = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/
       NVL(SUM(CASE WHEN CODIGO_UNIDADE_MEDIDA = 'KG' THEN NVL(QUANTIDADE_CABECAS, 0) ELSE QUANTIDADE END), 0) CABECAS
  FROM TARVO_PEC.ITEM_ESPECIE_NOTA
 WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"),
                                      {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                                        Campo("SEQUENCIAL_NOTA_ENTRADA")->Value()}});
        // Example: a KG row with QUANTIDADE 5400 and 12 heads counts 12, a row in another unit
        // with QUANTIDADE 8 counts 8, and the text gets 20. An invoice without rows gives 0
        // through the outer NVL.
        linha.cabecas = db::NumberText(cabecas->Fields(0)->AsFloat(), QLatin1Char(',')) + QStringLiteral(" Cabeça(s)");
    }
    // Starts false so that closing the dialog in any way other than OK counts as a cancel.
    bool confirmou = false;
    UsaELibera(F_NotaEntradaDetalheCompraReferente, this, [&](TF_NotaEntradaDetalheCompraReferente& d) {
        d.Vincula(*this);
        confirmou = d.ShowModal() == ui::mrOk;
    });
    // Cancelling the wording cancels the print.
    if (!confirmou)
        return;
    linha.compraReferente = compra_ref;
    TR_DocumentosFinanceiros nota(this, TipoDocumentoFinanceiro::NotaPromissoriaRuralEntrada,
                                  DadosEmpresa(*Q_Empresa), {}, {linha});
    nota.Preview();
}
