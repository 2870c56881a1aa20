// The manual note's totals, recomputed from its items into the header row being edited.
#include "framework/RotinasBanco.h"
#include "outgoing_invoices/items/CalculoItem.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

double Numero(const db::Query& q, const char* campo)
{
    const db::Field* f = q.FieldByName(QString::fromLatin1(campo));
    return f->IsNull() ? 0.0 : f->AsFloat();
}

} // namespace

void TF_Nota_Avulsa_Detalhe::Calcula_Valores()
{
    db::Query& itens = *Q_Item_Servico;
    db::Query& nota = *MainTable;

    const QVariant descontos =
        ConsultaComParametros(QStringLiteral("SELECT /*PRG# 4488*/ SUM(D.VALOR) VALOR\n"
                                             "  FROM TARVO_MAT.NOTA_SAIDA_DESCONTO D\n"
                                             " WHERE D.SEQUENCIAL_NOTA_SAIDA = :NOTA"),
                              {{QStringLiteral("NOTA"), Nota()}})
            ->Fields(0)
            ->Value();

    std::vector<calculo_item::ItemNota> lidos;
    if (itens.Active()) {
        itens.First();
        while (!itens.Eof()) {
            calculo_item::ItemNota i;
            i.unidade = itens.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA"))->AsString();
            i.quantidade = Numero(itens, "QUANTIDADE");
            i.peso = Numero(itens, "PESO");
            i.valorUnitario = Numero(itens, "VALOR_UNITARIO");
            i.valorTotal = Numero(itens, "VALOR_TOTAL");
            i.descontoValor = Numero(itens, "DESCONTO_VALOR");
            i.descontoPercentual = Numero(itens, "DESCONTO_PERCENTUAL");
            i.inss = Numero(itens, "INSS");
            i.irrf = Numero(itens, "IRRF");
            i.iss = Numero(itens, "ISS");
            i.ipi = Numero(itens, "IPI");
            i.ipiValor = Numero(itens, "IPI_VALOR");
            i.valorIcmsSt = Numero(itens, "VALOR_ICMS_ST");
            lidos.push_back(i);
            itens.Next();
        }
    }

    const QVariant papel =
        ConsultaComParametros(
            QStringLiteral("SELECT TARVO_MAT.PKG_NOTA_SAIDA.IMPRIME_NOTA_AVULSA_PAPEL(:NOTA) PAPEL "
                           "FROM DUAL"),
            {{QStringLiteral("NOTA"), Nota()}})
            ->Fields(0)
            ->Value();
    const calculo_item::Cabecalho cabecalho{
        Numero(nota, "TOTAL_PRODUTOS"), Numero(nota, "VALOR_IPI"), Numero(nota, "DESPESAS_ACESSORIAS"),
        Numero(nota, "DESCONTO_VALOR"), Numero(nota, "FRETE"),     papel.toInt() == 0};
    const int lancarTotal =
        F_Nota_Avulsa_Detalhe_Item ? F_Nota_Avulsa_Detalhe_Item->v_lancar_item_valor_total : 0;
    const int complementar = F_Nota_Avulsa_Detalhe_Item ? F_Nota_Avulsa_Detalhe_Item->v_nota_complementar : 0;
    const int incideIss = F_Nota_Avulsa ? F_Nota_Avulsa->Incide_ISS : 0;
    const calculo_item::Totais t =
        calculo_item::CalculaTotais(lidos, cabecalho, descontos.isNull() ? 0 : descontos.toDouble(),
                                    incideIss, lancarTotal, complementar);

    if (nota.State() == db::DataSetState::Browse)
        nota.Edit();
    nota.FieldByName(QStringLiteral("TOTAL_PRODUTOS"))->AsFloat = t.totalProdutos;
    nota.FieldByName(QStringLiteral("VALOR_IPI"))->AsFloat = t.valorIpi;
    nota.FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat = t.valorTotal;
    if (t.descontoValor != cabecalho.descontoValor)
        nota.FieldByName(QStringLiteral("DESCONTO_VALOR"))->AsFloat = t.descontoValor;
    nota.FieldByName(QStringLiteral("PESO_BRUTO"))->AsFloat = t.peso;
    nota.FieldByName(QStringLiteral("PESO_LIQUIDO"))->AsFloat = t.peso;
    nota.FieldByName(QStringLiteral("QUANTIDADE_VOLUMES"))->AsFloat = t.volumes;
    nota.FieldByName(QStringLiteral("VALOR_ICMS_ST"))->AsFloat = t.valorIcmsSt;
}

void TF_Nota_Avulsa_Detalhe::DBEdit24Exit()
{
    const QVariant nota = Nota();
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&nota] {
        ExecutaComParametros(
            QStringLiteral(
                "BEGIN TARVO_MAT.PKG_ITEM_NOTA_SERVICO.RATEIO_VALOR_DESCONTO(:SEQUENCIAL_NOTA); END;"),
            {{QStringLiteral("SEQUENCIAL_NOTA"), nota}});
    });
    if (GerarTributacaoNota)
        GerarTributacaoNota(1);
    Calcula_Valores();
}
