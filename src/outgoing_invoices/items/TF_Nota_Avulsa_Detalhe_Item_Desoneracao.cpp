// The ICMS relief of an item: the relief fields of a company that requires fiscal benefits, the
// "ID" benefit of the item's ICMS group item, the simple relief of SUFRAMA customers and public
// bodies, and the relief under a benefit with its reason and adjustment code.
#include "outgoing_invoices/items/DesoneracaoMonofasico.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"

#include "framework/RotinasBanco.h"
#include "framework/VerificacoesCadastro.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Expects both rate edits, the normal page's value edit and that edit's label to exist already. It
// adds the two "%" labels and the complement page's own value edit. ConfiguraDesoneracao uses all
// of these, so it can only run after this method.
void TF_Nota_Avulsa_Detalhe_Item::CriaDesoneracao()
{
    // "%" right of each relief rate; on the normal page the value follows beside it.
    const auto ao_lado = [](ui::DBEdit* aliquota, const QString& nome) {
        auto* l = new ui::Label(aliquota->parentWidget(), nome, u"%"_s);
        const QRect r = aliquota->geometry();
        // QRect::right() is the left edge plus the width minus one. A rate edit at x 100 and 60
        // wide gives 159, so its "%" starts at 163 and ends at 176, and the value field beside it
        // is moved to 186.
        l->SetBounds(r.right() + 4, r.top() + 4, 14, 16);
        return l;
    };
    lblPercentualDesoneracao = ao_lado(edtAliquotaDesoneracao, u"lblPercentualDesoneracao"_s);
    lblPercentualDesoneracaoComplemento =
        ao_lado(edtAliquotaDesoneracaoComplemento, u"lblPercentualDesoneracaoComplemento"_s);
    auto* rotuloValor = tsIcms->findChild<ui::Label*>(u"lbl_edtValorDesoneracao"_s);
    const int x = lblPercentualDesoneracao->geometry().right() + 10;
    rotuloValor->move(x, rotuloValor->y());
    edtValorDesoneracao->move(x, edtValorDesoneracao->y());

    QWidget* pagina = tsIcmsComplemento;
    const QRect taxa = edtAliquotaDesoneracaoComplemento->geometry();
    // Beside the complement's rate stand the base-release box and the price-list choice: the value
    // goes below the rate.
    auto* rotulo = new ui::Label(pagina, u"lbl_edtValorDesoneracaoComplemento"_s, u"Valor Desoneração"_s);
    rotulo->SetBounds(taxa.left(), taxa.bottom() + 5, 120, 16);
    edtValorDesoneracaoComplemento = new ui::DBEdit(pagina, u"edtValorDesoneracaoComplemento"_s);
    // The offset of 21 is the label's offset of 5 plus its height of 16, so the edit starts right
    // under its label.
    edtValorDesoneracaoComplemento->SetBounds(taxa.left(), taxa.bottom() + 21, 110, 24);
    edtValorDesoneracaoComplemento->setProperty("campo", u"VALOR_DESONERACAO"_s);
}

// Both layouts are switched together. What is shown here also steers the calculation, because
// CalculaDesoneracao asks which relief fields are visible before it picks a base.
void TF_Nota_Avulsa_Detalhe_Item::ConfiguraDesoneracao()
{
    const QVariant exige =
        BuscaCampo(u"TARVO_FIS.EMPRESA"_s, u"EXIGE_BENEFICIO_FISCAL_ICMS"_s, u"CODIGO_EMPRESA"_s, QString(),
                   Cabecalho()->MainTable->FieldByName(u"CODIGO_EMPRESA"_s)->Value());
    // A null setting counts as 0, and only exactly 1 shows the fields. The number is kept because
    // CalculaDesoneracaoBeneficio passes it on as exigeBeneficio.
    V_exige_beneficio_fiscal_icms = exige.isNull() ? 0 : exige.toInt();
    const bool exibe = V_exige_beneficio_fiscal_icms == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{
             tsIcms->findChild<ui::Label*>(u"lbl_edtAliquotaDesoneracao"_s), edtAliquotaDesoneracao,
             lblPercentualDesoneracao, tsIcms->findChild<ui::Label*>(u"lbl_edtValorDesoneracao"_s),
             edtValorDesoneracao,
             tsIcmsComplemento->findChild<ui::Label*>(u"lbl_edtAliquotaDesoneracaoComplemento"_s),
             edtAliquotaDesoneracaoComplemento, lblPercentualDesoneracaoComplemento,
             tsIcmsComplemento->findChild<ui::Label*>(u"lbl_edtValorDesoneracaoComplemento"_s),
             edtValorDesoneracaoComplemento})
        w->setVisible(exibe);
}

// Finds the benefit by product, customer region and order category and leaves it in members.
// CalculaDesoneracao chooses its path by one of them, so this lookup has to come first.
void TF_Nota_Avulsa_Detalhe_Item::CarregaBeneficioDesoneracao()
{
    if (!Itens().Active())
        return;
    db::Query& nota = *Cabecalho()->MainTable;
    // Of several group items the lowest key's, so that the row order of the database does not decide.
    auto q = ConsultaComParametros(uR"(SELECT /*PRG# 4489*/ NVL(B.POSSUI_RESOLUCAO_SEFAZ_33, 0) POSSUI_RESOLUCAO_SEFAZ_33,
       B.ALIQUOTA_BENEFICIO_FISCAL, B.REDUCAO_BENEFICIO_FISCAL, B.CODIGO_AJUSTE
  FROM TARVO_VEN.ITEM_GRUPO_ICMS IG
  JOIN TARVO_VEN.GRUPO_ICMS_BENEFICIO_FISCAL B ON B.SEQUENCIAL_ITEM_GRUPO_ICMS = IG.SEQUENCIAL_ITEM_GRUPO_ICMS
  JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_GRUPO_ICMS = IG.SEQUENCIAL_GRUPO_ICMS
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO
   AND B.BENEFICIO_FISCAL = 'ID'
   AND IG.DESTINO = :DESTINO
   AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO
 ORDER BY IG.SEQUENCIAL_ITEM_GRUPO_ICMS, B.ID_GRUPO_ICMS_BENEFICIO_FISCAL
 FETCH FIRST 1 ROWS ONLY)"_s,
                                   {{u"CODIGO_PRODUTO"_s, Campo("CODIGO_PRODUTO")->Value()},
                                    {u"DESTINO"_s, RetornaRegiaoCliente(nota.FieldByName(u"CODIGO_CLIENTE"_s)->AsFloat())},
                                    {u"SEQUENCIAL_CATEGORIA_PEDIDO"_s,
                                     nota.FieldByName(u"SEQUENCIAL_CATEGORIA_PEDIDO"_s)->Value()}});
    if (q->IsEmpty())
        return;
    const auto de = [&](const char* c) { return q->FieldByName(QString::fromLatin1(c)); };
    V_PossuiResolucaoSefaz_33 = de("POSSUI_RESOLUCAO_SEFAZ_33")->AsInteger();
    V_AliquotaBeneficioFiscal = de("ALIQUOTA_BENEFICIO_FISCAL")->AsFloat();
    V_ReducaoBeneficioFiscal = de("REDUCAO_BENEFICIO_FISCAL")->AsFloat();
    // The adjustment code is kept only together with the resolution flag; otherwise the member is
    // emptied, and CalculaDesoneracaoBeneficio would store a null code.
    V_CodigoAjusteIcmsDesonerado = V_PossuiResolucaoSefaz_33 != 0 ? de("CODIGO_AJUSTE")->AsString() : QString();
}

// Chooses between the simple relief, which is rate times base, and the benefit calculation. It
// writes to the item row, so it does nothing unless that row is being edited.
void TF_Nota_Avulsa_Detalhe_Item::CalculaDesoneracao()
{
    if (!Itens().Active() || !EmEdicao())
        return;
    db::Query& nota = *Cabecalho()->MainTable;
    auto cliente = ConsultaComParametros(uR"(SELECT C.SUFRAMA, C.DATA_VALIDADE_SUFRAMA, NVL(C.ORGAO_PUBLICO, 0) ORGAO_PUBLICO
  FROM TARVO_FIN.CLIENTE C
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE)"_s,
                                         {{u"CODIGO_CLIENTE"_s, nota.FieldByName(u"CODIGO_CLIENTE"_s)->Value()}});
    const bool existe = !cliente->IsEmpty();
    const auto de = [&](const char* c) { return cliente->FieldByName(QString::fromLatin1(c)); };
    // Without a customer row the && stops before any customer field is read, and the customer does
    // not qualify.
    const bool qualifica =
        existe && desoneracao::QualificaDesoneracaoSimples(
                      de("SUFRAMA")->Value(), de("DATA_VALIDADE_SUFRAMA")->AsDateTime().date(),
                      nota.FieldByName(u"DATA_SAIDA"_s)->AsDateTime().date(), v_operacao,
                      de("ORGAO_PUBLICO")->AsInteger());
    // A qualifying customer keeps the simple relief even if the item has a resolution benefit.
    // Without the flag, the simple calculation below also runs for a customer that does not
    // qualify.
    if (!qualifica && V_PossuiResolucaoSefaz_33 != 0) {
        CalculaDesoneracaoBeneficio();
        return;
    }
    const double aliquota = Numero("ALIQUOTA_DESONERACAO");
    const auto simples = [&](double base) {
        // A rate of 12 on a base of 1000 gives 12 * 1000 / 100 = 120.
        const double valor = calculo_item::RedondaValores(2, aliquota * base / 100);
        // An unchanged value is not written again. The null test lets an empty field receive a
        // calculated 0 as well.
        if (Campo("VALOR_DESONERACAO")->IsNull() || Numero("VALOR_DESONERACAO") != valor)
            Campo("VALOR_DESONERACAO")->AsFloat = valor;
    };
    // The normal page takes the item total as base. If its value field is hidden or disabled, or
    // the total is not positive, the complement page may apply with the ICMS base instead.
    if (edtValorDesoneracao->Visible() && edtValorDesoneracao->Enabled() && Numero("VALOR_TOTAL") > 0)
        simples(Numero("VALOR_TOTAL"));
    else if (edtAliquotaDesoneracaoComplemento->Visible() && edtValorDesoneracaoComplemento->Enabled())
        simples(Numero("BASE_CALCULO_ICMS"));
}

// Collects the inputs, lets desoneracao::CalculaBeneficio decide, and applies its answer to the
// row. The decision itself touches no field. The guards are repeated here so that the method also
// holds when called on its own.
void TF_Nota_Avulsa_Detalhe_Item::CalculaDesoneracaoBeneficio()
{
    if (!Itens().Active() || !EmEdicao())
        return;
    desoneracao::Beneficio b;
    b.valorTotal = Numero("VALOR_TOTAL");
    // Without a positive total the method leaves before deciding, so the stored relief, reason and
    // code stay as they are.
    if (b.valorTotal <= 0)
        return;
    const double empresa = Cabecalho()->MainTable->FieldByName(u"CODIGO_EMPRESA"_s)->AsFloat();
    b.aliquota = Numero("ALIQUOTA_DESONERACAO");
    b.reducao = Numero("REDUCAO_BASE_ICMS");
    b.exigeBeneficio = V_exige_beneficio_fiscal_icms;
    // The catalogue is read only where the rules before it let the answer matter.
    b.empresaPossuiBeneficio = b.exigeBeneficio == 1 && b.aliquota > 0 &&
                               EmpresaPossuiBeneficio(V_CodigoSituacaoTributaria, empresa);
    b.possuiResolucao = V_PossuiResolucaoSefaz_33;
    b.tipoTributacao = V_CodigoTipoTributacao;
    b.diferimento = V_Diferimento;
    b.tipoReducao = V_CodigoTipoReducao;
    // The base costs another query, so it is fetched only when the company has the benefit and the
    // resolution flag is 1.
    if (b.empresaPossuiBeneficio && b.possuiResolucao == 1)
        b.base = ValorBaseDesoneracao();
    const desoneracao::Acao acao = desoneracao::CalculaBeneficio(b);
    // The answer may be to clear, to set a value, or neither; in the last case the row is left
    // untouched.
    if (acao.tipo == desoneracao::Acao::Limpa) {
        // Value, reason and adjustment code are cleared as a group, and only if there was a
        // relief, so that a row without one is not changed.
        if (Numero("VALOR_DESONERACAO") > 0) {
            Campo("VALOR_DESONERACAO")->AsFloat = 0;
            Campo("MOTIVO_DESONERACAO_ICMS")->Clear();
            Campo("COD_AJUSTE_ICMS_DESONERADO")->Clear();
        }
    } else if (acao.tipo == desoneracao::Acao::Define) {
        Campo("VALOR_DESONERACAO")->AsFloat = acao.valor;
        // Reason and adjustment code accompany a positive relief only.
        if (acao.valor > 0) {
            Campo("MOTIVO_DESONERACAO_ICMS")->AsString = u"9"_s;
            // An empty code is stored as null rather than as an empty string.
            Campo("COD_AJUSTE_ICMS_DESONERADO")->Value =
                V_CodigoAjusteIcmsDesonerado.isEmpty() ? QVariant() : QVariant(V_CodigoAjusteIcmsDesonerado);
        }
    }
}

// Returns the item total or the gross amount, unit price times measure, depending on the kind of
// note. The note is read from its table by the item's note key, not from the open header.
double TF_Nota_Avulsa_Detalhe_Item::ValorBaseDesoneracao()
{
    auto q = ConsultaComParametros(uR"(SELECT /*PRG# 4489*/ N.SEQUENCIAL_PDV, N.SEQUENCIAL_PONTO_VENDA, N.ID_CUPOM,
       NVL(C.NOTA_COMPLEMENTO, 0) NOTA_COMPLEMENTO
  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO
 WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA)"_s,
                                   {{u"SEQUENCIAL_NOTA_SAIDA"_s, Campo("SEQUENCIAL_NOTA_SAIDA")->Value()}});
    // No stored note, or one whose category is not found by the join, gives a base of 0.
    if (q->IsEmpty())
        return 0;
    const auto de = [&](const char* c) { return q->FieldByName(QString::fromLatin1(c)); };
    const double total = Numero("VALOR_TOTAL");
    if (de("NOTA_COMPLEMENTO")->AsInteger() == 1)
        return total;
    const bool pontoDeVenda = !de("SEQUENCIAL_PDV")->IsNull() || !de("SEQUENCIAL_PONTO_VENDA")->IsNull();
    // A point-of-sale note without a coupon uses the total only if the item has no discount. With
    // a discount it goes on to the gross amount below.
    if (pontoDeVenda && de("ID_CUPOM")->IsNull() && Numero("DESCONTO_VALOR") == 0)
        return total;
    // Items sold by the kilogram are measured by weight, in either letter case. At a price of 4
    // with weight 12.5 and quantity 5, "kg" gives 50 and another unit gives 20.
    const bool quilos = Campo("CODIGO_UNIDADE_MEDIDA")->AsString().toUpper() == QLatin1String("KG");
    return Numero("VALOR_UNITARIO") * Numero(quilos ? "PESO" : "QUANTIDADE");
}

bool TF_Nota_Avulsa_Detalhe_Item::EmpresaPossuiBeneficio(const QString& codigoSituacaoTributaria,
                                                         double codigoEmpresa)
{
    auto q = ConsultaComParametros(uR"(SELECT 1
  FROM TARVO_FIS.EMPRESA_BENEFICIO_ICMS B
 WHERE B.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND B.CODIGO_SITUACAO_TRIBUTARIA = :CODIGO_SITUACAO_TRIBUTARIA)"_s,
                                   {{u"CODIGO_EMPRESA"_s, codigoEmpresa},
                                    {u"CODIGO_SITUACAO_TRIBUTARIA"_s, codigoSituacaoTributaria}});
    // One row for the company and tax situation is enough; its content is not read.
    return !q->IsEmpty();
}
