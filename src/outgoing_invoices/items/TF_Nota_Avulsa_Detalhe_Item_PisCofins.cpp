// PIS and COFINS of an item: the automatic method's lookup by the fiscal classification's ranked
// rules and what the item's failure to match clears, the situation check's part, the code fields,
// the rate and base exits and the page changes.
#include "outgoing_invoices/items/ItemNotaServico.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

// The four rules of the classification, ranked: 1 the client's, 2 the CFOP's for final consumers
// and natural persons, 3 the CFOP's for the others, 4 the classification's own (its set of columns
// chosen by the client's kind). The lowest rank is read first; no row unless the company exists
// and the installation works by the automatic method.
const char kParametrosPisCofins[] = R"(SELECT /*PRG# 4489*/ R.REGRA, R.CONSUMIDOR_FINAL, R.CODIGO_SITUACAO,
       NVL(R.ALIQUOTA_PIS, 0) ALIQUOTA_PIS, NVL(R.ALIQUOTA_COFINS, 0) ALIQUOTA_COFINS,
       R.ID_NATUREZA_RECEITA_PIS_COFINS, R.ID_OBSERVACAO_PIS_COFINS, S.CODIGO_TIPO_TRIBUTACAO
  FROM (SELECT 1 REGRA, 0 CONSUMIDOR_FINAL, CC.CODIGO_SITUACAO_PIS CODIGO_SITUACAO, CC.ALIQUOTA_PIS,
               CC.ALIQUOTA_COFINS, CC.ID_NATUREZA_RECEITA_PIS_COFINS, CC.ID_OBSERVACAO_PIS_COFINS
          FROM TARVO_FIS.CLASSIFICACAO_FISCAL_CLIENTE CC
         WHERE CC.ID_CLASSIFICACAO_FISCAL = :ID_CLASSIFICACAO_FISCAL AND CC.CODIGO_CLIENTE = :CODIGO_CLIENTE
        UNION ALL
        SELECT 2, 1, PF.CODIGO_SITUACAO_PIS, PF.ALIQUOTA_PIS, PF.ALIQUOTA_COFINS, PF.ID_NATUREZA_RECEITA_PIS_COFINS,
               PF.ID_OBSERVACAO_PIS_COFINS
          FROM TARVO_FIS.CLASSIFICACAO_FISCAL_PC_FISICA PF
         WHERE PF.ID_CLASSIFICACAO_FISCAL = :ID_CLASSIFICACAO_FISCAL
           AND PF.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO
           AND EXISTS (SELECT 1 FROM TARVO_FIN.CLIENTE C LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE
                        WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
                          AND (NVL(C.CONSUMIDOR_FINAL, 0) = 1 OR E.TIPO_ENTIDADE = 'F'))
        UNION ALL
        SELECT 3, 0, PC.CODIGO_SITUACAO_PIS, PC.ALIQUOTA_PIS, PC.ALIQUOTA_COFINS, PC.ID_NATUREZA_RECEITA_PIS_COFINS,
               PC.ID_OBSERVACAO_PIS_COFINS
          FROM TARVO_FIS.CLASSIFICACAO_FISCAL_PC PC
         WHERE PC.ID_CLASSIFICACAO_FISCAL = :ID_CLASSIFICACAO_FISCAL
           AND PC.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO
           AND NOT EXISTS (SELECT 1 FROM TARVO_FIN.CLIENTE C LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE
                            WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
                              AND (NVL(C.CONSUMIDOR_FINAL, 0) = 1 OR E.TIPO_ENTIDADE = 'F'))
        UNION ALL
        SELECT 4, K.FISICA,
               CASE WHEN K.FISICA = 1 THEN CF.CODIGO_SITUACAO_PC_FISICA ELSE CF.CODIGO_SITUACAO_PIS_COFINS END,
               CASE WHEN K.FISICA = 1 THEN CF.ALIQUOTA_PIS_FISICA ELSE CF.ALIQUOTA_PIS END,
               CASE WHEN K.FISICA = 1 THEN CF.ALIQUOTA_COFINS_FISICA ELSE CF.ALIQUOTA_COFINS END,
               CASE WHEN K.FISICA = 1 THEN CF.ID_NATUREZA_RECEITA_PC_FISICA ELSE CF.ID_NATUREZA_RECEITA_PIS_COFINS END,
               CASE WHEN K.FISICA = 1 THEN CF.ID_OBSERVACAO_PC_FISICA ELSE CF.ID_OBSERVACAO_PIS_COFINS END
          FROM TARVO_FIS.CLASSIFICACAO_FISCAL CF,
               (SELECT CASE WHEN NVL(C.CONSUMIDOR_FINAL, 0) = 1 OR E.TIPO_ENTIDADE = 'F' THEN 1 ELSE 0 END FISICA
                  FROM TARVO_FIN.CLIENTE C
                  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE
                 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) K
         WHERE CF.ID_CLASSIFICACAO_FISCAL = :ID_CLASSIFICACAO_FISCAL) R
  LEFT JOIN TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S ON S.CODIGO_SITUACAO_PIS_COFINS = R.CODIGO_SITUACAO
 WHERE EXISTS (SELECT 1 FROM TARVO_FIS.EMPRESA EM WHERE EM.CODIGO_EMPRESA = :CODIGO_EMPRESA)
   AND EXISTS (SELECT 1 FROM TARVO.CONFIG_TARVO CT WHERE CT.METODO_PIS_COFINS = 'METODO_B')
 ORDER BY R.REGRA)";

using item_nota_servico::SituacaoAliquota;

// PIS and COFINS share one situation table, so the same lookup serves both. The result carries the
// two things the check below decides by: tipo and aliquotaZero.
SituacaoAliquota LeSituacaoPisCofins(const QString& codigo)
{
    return item_nota_servico::LeSituacaoAliquota(u"TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"_s,
                                                 u"CODIGO_SITUACAO_PIS_COFINS"_s, codigo);
}

} // namespace

// The COFINS code comes first in the parameters and the PIS code second; swapped arguments would
// still compile. The method decides before the kind of note, so a complement note under METODO_A
// takes the first branch. The closing test on NotaLiberaBase has to stay last, because it takes
// back what the branches opened, the two ICMS boxes included.
void TF_Nota_Avulsa_Detalhe_Item::verifica_situacao_pis_cofins(const QString& cofins, const QString& pis)
{
    using item_nota_servico::Abre;
    const SituacaoAliquota sp = LeSituacaoPisCofins(pis);
    const SituacaoAliquota sc = LeSituacaoPisCofins(cofins);
    const bool edicao = EmEdicao();
    // Opening and closing controls goes on for a row that is only shown, but the writes are
    // withheld there. The edit state is read once, before the branches, and holds for the whole
    // check.
    const auto zera = [&](std::initializer_list<const char*> campos) {
        if (!edicao)
            return;
        for (const char* c : campos)
            if (Numero(c) != 0) // a null reads 0 already: a row only shown stays as it is
                Campo(c)->AsFloat = 0;
    };

    if (metodo_pis_cofins == QLatin1String("METODO_A")) {
        // The codes are the user's here; the window keeps its controls between showings.
        Abre({edtSituacaoPis, SpeedButton7, edtSituacaoPisComplemento, b_situacao_pis, edtSituacaoCofinsComplemento,
              b_situacao_cofins},
             true);
        // A code without base (type 1 at zero rate too) also decides the COFINS row by its type.
        const bool pisSemBase = !(sp.tipo == 1 && sp.aliquotaZero != 1) && sp.tipo != 2 && sp.tipo != 3;
        // Both contributions go through the same loop, so a rule changed there holds for PIS and
        // COFINS alike. Each row names its rate edits on both tabs, its two release boxes and its
        // three columns.
        const struct
        {
            // For COFINS this may be a mixture: the type can come from the PIS code, while the
            // zero-rate flag is the COFINS code's own. PIS of type 1 with aliquotaZero 1 makes
            // pisSemBase true, so the COFINS row is judged as type 1 with its own flag. PIS of
            // type 2 makes it false, and COFINS keeps its own type.
            SituacaoAliquota s;
            ui::DBEdit *aliquotaComplemento, *aliquota;
            ui::DBCheckBox *caixa, *caixaComplemento;
            const char *colAliquota, *colValor, *colBase;
        } linhas[] = {
            {sp, edtAliquotaPisComplemento, edtAliquotaPis, chkLiberadaBasePIS, chkLiberadaBasePIS2,
             "ALIQUOTA_PERCENTUAL_PIS", "VALOR_PIS_NFE", "BASE_CALCULO_PIS"},
            {{pisSemBase ? sp.tipo : sc.tipo, sc.aliquotaZero}, edtAliquotaCofinsComplemento, edtAliquotaCofins,
             chkLiberadaBaseCofins, chkLiberadaBaseCofins2, "ALIQUOTA_PERCENTUAL_COFINS", "VALOR_COFINS_NFE",
             "BASE_CALCULO_COFINS"},
        };
        for (const auto& l : linhas) {
            // The tax edits and both boxes of a contribution open or close together. An open row
            // ends here with its figures untouched; the zeroing below is for a closed one.
            const bool aberta = l.s.tributada();
            Abre({l.aliquotaComplemento, l.aliquota, l.caixa, l.caixaComplemento}, aberta);
            if (aberta)
                continue;
            // A closed row loses its rate and value, but its base goes too only when the type is
            // neither 2 nor 3. With a base of 500, a closed row of type 2 keeps the 500 beside a
            // zero rate and value, while one of type 4 ends with three zeros.
            zera({l.colAliquota, l.colValor});
            if (l.s.tipo != 2 && l.s.tipo != 3)
                zera({l.colBase});
        }
    } else if (v_nota_complementar == 1) {
        // On a complement note the codes and bases of both contributions are open whatever the
        // codes say, and this branch zeroes no field: the figures are the copied or typed ones.
        Abre({b_situacao_pis, edtSituacaoPisComplemento, edtBasePisComplemento, b_situacao_cofins,
              edtSituacaoCofinsComplemento, edtBaseCofinsComplemento},
             true);
        // The PIS code decides the release of both bases.
        Abre({chkLiberadaBasePIS2, chkLiberadaBaseCofins2}, sp.tributada());
        // Here each contribution follows its own code: a zero-rate flag of 1 closes its rate and
        // value, and any other content leaves them open. PIS can thus be closed while COFINS stays
        // open.
        Abre({edtAliquotaPisComplemento, edtValorPisComplemento}, sp.aliquotaZero != 1);
        Abre({edtAliquotaCofinsComplemento, edtValorCofinsComplemento}, sc.aliquotaZero != 1);
    } else {
        // Any other method on an ordinary note: the codes and rates are not the user's to type.
        Abre({SpeedButton7, edtSituacaoPis, edtAliquotaPis, edtAliquotaCofins, edtAliquotaPisComplemento,
              edtAliquotaCofinsComplemento, edtSituacaoPisComplemento, edtSituacaoCofinsComplemento, b_situacao_pis,
              b_situacao_cofins},
             false);
        // The PIS code speaks for both contributions here too, which fits the main tab, where
        // DBEdit43Exit copies the PIS code onto COFINS.
        Abre({chkLiberadaBasePIS, chkLiberadaBaseCofins, chkLiberadaBasePIS2, chkLiberadaBaseCofins2},
             sp.tributada());
    }
    // A note past typing releases no base, whatever its codes allow.
    if (!NotaLiberaBase())
        Abre({chkLiberadaBaseICMS, chkLiberadaBaseICMS2, chkLiberadaBasePIS, chkLiberadaBaseCofins,
              chkLiberadaBasePIS2, chkLiberadaBaseCofins2},
             false);
}

// Brings the description in line with the code already in the field, then has the situations
// checked again. The code must therefore be written before the call, as the searches and the
// automatic method do. The argument picks the contribution: true for COFINS, false for PIS.
void TF_Nota_Avulsa_Detalhe_Item::SituacaoPisCofinsExit(bool cofins)
{
    const char* codigo = cofins ? "SITUACAO_TRIBUTARIA_COFINS" : "SITUACAO_TRIBUTARIA_PIS";
    // The filter limits the lookup to outgoing situations, the same set the searches offer. The
    // code itself is neither changed nor refused here.
    Campo(cofins ? "DESCRICAO_SITUACAO_COFINS" : "DESCRICAO_SITUACAO_PIS")->Value =
        BuscaCampo(u"TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"_s, u"DESCRICAO"_s, u"CODIGO_SITUACAO_PIS_COFINS"_s,
                   u"operacao = 'S' "_s, Campo(codigo)->Value());
    verifica_situacao();
}

// Ends in one of three ways. A usable rule fills the item and runs both exits. A product without
// classification, or a winning rule without code, shows a message, clears the fields and aborts.
// Otherwise, as for a service that no rule covers, it returns with the item unchanged.
void TF_Nota_Avulsa_Detalhe_Item::parametros_pis_cofins_metodo_b()
{
    // 1. Only the automatic method, and never on a complement note (it copies the referenced one's).
    if (metodo_pis_cofins != QLatin1String("METODO_B") || v_nota_complementar != 0)
        return;

    // 2. The lowest-ranked rule of the item's classification.
    db::Query& nota = *Cabecalho()->MainTable;
    // The classification comes from the item, not from the product register, so CopiaLocalizacao
    // must have filled it first. Bound as null it equals nothing in SQL, so all four rules come
    // back empty.
    const QVariant classificacao = Campo("ID_CLASSIFICACAO_FISCAL")->Value();
    const QVariant cliente = nota.FieldByName(u"CODIGO_CLIENTE"_s)->Value();
    const QVariant cfop = Campo("CODIGO_NATUREZA_OPERACAO")->Value();
    auto q = ConsultaComParametros(QString::fromLatin1(kParametrosPisCofins),
                                   {{u"CODIGO_EMPRESA"_s, nota.FieldByName(u"CODIGO_EMPRESA"_s)->Value()},
                                    {u"CODIGO_NATUREZA_OPERACAO"_s, cfop},
                                    {u"CODIGO_CLIENTE"_s, cliente},
                                    {u"ID_CLASSIFICACAO_FISCAL"_s, classificacao}});
    // The first row alone is looked at, so rank wins over completeness. If rule 1 exists for the
    // client with an empty code and rule 4 has a code, the outcome is the message for rule 1, not
    // the code of rule 4.
    const bool temRegra = !q->IsEmpty();
    const QString situacao = temRegra ? q->FieldByName(u"CODIGO_SITUACAO"_s)->AsString() : QString();
    const bool semClassificacao = classificacao.isNull() || classificacao.toString().isEmpty();

    // 3. A rule with its code: the code serves both contributions.
    if (temRegra && !situacao.isEmpty() && !semClassificacao) {
        // The codes have to be in place before the two exits below, since each exit looks up its
        // description from the code field.
        Campo("SITUACAO_TRIBUTARIA_PIS")->AsString = situacao;
        Campo("SITUACAO_TRIBUTARIA_COFINS")->AsString = situacao;
        // The query turns missing rates into 0, so a rule with a code but no rate taxes at zero
        // instead of leaving the earlier rate in the item.
        Campo("ALIQUOTA_PERCENTUAL_PIS")->AsFloat = q->FieldByName(u"ALIQUOTA_PIS"_s)->AsFloat();
        Campo("ALIQUOTA_PERCENTUAL_COFINS")->AsFloat = q->FieldByName(u"ALIQUOTA_COFINS"_s)->AsFloat();
        Campo("ID_NATUREZA_RECEITA_PIS_COFINS")->Value = q->FieldByName(u"ID_NATUREZA_RECEITA_PIS_COFINS"_s)->Value();
        Campo("ID_OBSERVACAO_PIS_COFINS")->Value = q->FieldByName(u"ID_OBSERVACAO_PIS_COFINS"_s)->Value();
        // Both calls are needed although the code is the same: each fills the description of one
        // contribution only.
        SituacaoPisCofinsExit(false);
        SituacaoPisCofinsExit(true);
        return;
    }

    // Used on both ways out with a message, so a refused product does not keep the codes and rates
    // of the one before it. Clear leaves null, which the calculations read as 0 through Numero.
    const auto limpa = [this] {
        for (const char* c : {"SITUACAO_TRIBUTARIA_PIS", "ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS",
                              "DESCRICAO_SITUACAO_PIS", "ID_NATUREZA_RECEITA_PIS_COFINS", "SITUACAO_TRIBUTARIA_COFINS"})
            Campo(c)->Clear();
    };

    // 4. A product without classification cannot be taxed by the rules.
    if (semClassificacao && Campo("TIPO")->AsString() == QLatin1String("P")) {
        ui::MessageDlg(u"Classificação Fiscal não informada para o produto selecionado, deve ser informada no "
                       "Cadastro do produto! Verifique também se o almoxarifado padrão está preenchido!"_s,
                       ui::mtInformation, {ui::mbOK});
        // ProdutoServicoExit compares old_produto with the typed code to see whether it is new.
        // With "0" here, leaving the field again with the same code counts as a change, so the
        // product and its rules are read again once the register has been completed.
        old_produto = u"0"_s;
        limpa();
        // Being an exception, this also ends the caller: ProdutoServicoExit goes no further to the
        // copy of the referenced taxes or to the single-phase panel.
        throw platform::Abort();
    }

    // 5. The winning rule has no code: the register to complete, by the rule.
    if (!temRegra || !situacao.isEmpty())
        return;
    // From here on a rule was found and its code is empty. The rule's number tells which part of
    // the register needs the code, and the messages for rules 2 and 3 name the CFOP as well,
    // because those rows are matched by it.
    const QString cf = classificacao.toString();
    const QString codigoCfop = Campo("CODIGO_NATUREZA_OPERACAO")->AsString();
    QString mensagem;
    int tipo = ui::mtWarning;
    switch (q->FieldByName(u"REGRA"_s)->AsInteger()) {
    case 1:
        tipo = ui::mtInformation;
        mensagem = u"O Código da situação tributária para PIS/COFINS deve ser preenchido no cadastro classificação "
                   "fiscal: "_s + cf + u"na Aba \"Clientes\" para o cliente: "_s +
                   nota.FieldByName(u"CODIGO_CLIENTE"_s)->AsString();
        break;
    case 2:
        tipo = ui::mtInformation;
        mensagem = u"O Código da situação tributária para PIS/COFINS deve ser preenchido no cadastro classificação "
                   "fiscal: "_s + cf + u"na Aba (PIS/COFINS - Consumidor Final/Pessoa Física) para variação por cfop: "_s +
                   codigoCfop;
        break;
    case 3:
        mensagem = u"O Código da situação tributária para PIS/COFINS deve ser preenchido no cadastro de "
                   "classificação fiscal: "_s + cf + u" para variação por cfop: "_s + codigoCfop;
        break;
    default:
        // Rule 4 is a single row with two sets of columns. In it CONSUMIDOR_FINAL holds the kind
        // the query worked out for the client, so it tells which of the two codes was found empty.
        mensagem = q->FieldByName(u"CONSUMIDOR_FINAL"_s)->AsInteger() == 1
                       ? u"O Código da situação tributária para (PIS/COFINS - Consumidor Final/Pessoa Física) deve "
                         "ser preenchido no cadastro de classificação fiscal: "_s + cf
                       : u"O Código da situação tributária para PIS/COFINS deve ser preenchido no cadastro de "
                         "classificação fiscal: "_s + cf;
        break;
    }
    ui::MessageDlg(mensagem, ui::MsgDlgType(tipo), {ui::mbOK});
    limpa();
    old_produto = u"0"_s;
    // Rules 2 and 3 depend on the CFOP as well as on the product, so the remembered CFOP is reset
    // along with the product. The missing classification above has nothing to do with the CFOP and
    // resets the product alone.
    old_cfop = u"0"_s;
    throw platform::Abort();
}

// Installs two steps that must run in this order: pisCofins sets the bases, then
// deduzIcmsPisCofins subtracts from them. With g 1000 and d 100 the base is 900; an ICMS of 162
// lowers it to 738, and a rate of 1.65 gives 12.177. Running the second step twice without the
// first would subtract twice. Both lambdas hold this, so the window must outlive the rules.
void TF_Nota_Avulsa_Detalhe_Item::RegrasPisCofins(calculo_item::Regras& regras)
{
    struct Contribuicao
    {
        const char *manual, *base, *aliquota, *valor;
    };
    // Static storage lets the lambdas use these two after this method has returned, without
    // capturing them.
    static constexpr Contribuicao kPis{"BASE_PIS_MANUAL", "BASE_CALCULO_PIS", "ALIQUOTA_PERCENTUAL_PIS", "VALOR_PIS_NFE"};
    static constexpr Contribuicao kCofins{"BASE_COFINS_MANUAL", "BASE_CALCULO_COFINS", "ALIQUOTA_PERCENTUAL_COFINS",
                                          "VALOR_COFINS_NFE"};
    // Nothing rounded: the values keep full precision.
    const auto valor = [this](const Contribuicao& c) {
        Campo(c.valor)->AsFloat = Numero(c.aliquota) * Numero(c.base) / 100;
    };
    // The base is the net item value, unless typed; neither the accessory expenses nor the IPI.
    regras.pisCofins = [this, valor](calculo_item::Item&, double g, double d) {
        for (const Contribuicao& c : {kPis, kCofins}) {
            // A typed base is kept as it is, but the value is worked out again in either case, so
            // a changed rate still takes effect.
            if (Numero(c.manual) == 0)
                Campo(c.base)->AsFloat = g - d;
            valor(c);
        }
    };
    // With the final ICMS: the ICMS and poverty fund leave the bases by the group's flags when it
    // overrides the company's. A complement note's bases are copied or typed, never rebuilt from
    // the item value, so deducting at every recalculation would subtract again each time: it
    // deducts nothing and its values stay rate x base.
    regras.deduzIcmsPisCofins = [this, valor](calculo_item::Item& item) {
        if (v_nota_complementar != 0) {
            valor(kPis);
            valor(kCofins);
            return;
        }
        // The group replaces the company's four flags as a set, not one by one. When the exception
        // is on and the group's ICMS flag for PIS is 0, nothing is deducted for ICMS even if the
        // company's flag is 1.
        const bool grupo = v_grupo_icms_possui_excecao_base_pis_cofins == 1;
        const int icmsPis = grupo ? v_grupo_icms_deduz_icms_base_pis : v_empresa_deduz_icms_pis;
        const int icmsCofins = grupo ? v_grupo_icms_deduz_icms_base_cofins : v_empresa_deduz_icms_cofins;
        const int fecpPis = grupo ? v_grupo_icms_deduz_fecp_base_pis : v_empresa_deduz_fecp_base_pis;
        const int fecpCofins = grupo ? v_grupo_icms_deduz_fecp_base_cofins : v_empresa_deduz_fecp_base_cofins;
        const double pobreza = Numero("VALOR_COMBATE_POBREZA");
        const auto deduz = [&](const Contribuicao& c, int icms, int fecp) {
            const double deducao = (icms == 1 ? item.valorIcmsNfe : 0) + (fecp == 1 ? pobreza : 0);
            // With nothing to deduct, the base and value stay as pisCofins left them.
            if (deducao <= 0)
                return;
            // Deductions above the base leave nothing to tax, never a negative base.
            if (Numero(c.manual) == 0)
                Campo(c.base)->AsFloat = std::max(0.0, Numero(c.base) - deducao);
            // With a typed base the deduction changes nothing, and this gives the typed base times
            // the rate once more.
            valor(c);
        };
        deduz(kPis, icmsPis, fecpPis);
        deduz(kCofins, icmsCofins, fecpCofins);
    };
}

// --- the code fields, the rate and base exits and the base-release boxes -------------------

void TF_Nota_Avulsa_Detalhe_Item::CriaPisCofins()
{
    using item_nota_servico::BotaoPesquisa;
    using item_nota_servico::CaixaLiberaBase;
    // These buttons and boxes are made in code, so this method must run before LigaPisCofins,
    // which uses their pointers without testing them.
    SpeedButton7 = BotaoPesquisa(edtSituacaoPis, u"SpeedButton7"_s);
    b_situacao_pis = BotaoPesquisa(edtSituacaoPisComplemento, u"b_situacao_pis"_s);
    b_situacao_cofins = BotaoPesquisa(edtSituacaoCofinsComplemento, u"b_situacao_cofins"_s);
    // On the main tab the COFINS code follows the PIS code: it is shown, not typed.
    AjustaControleEdicaoBool(edtSituacaoCofins, false);
    // Gives the left edge of a box, 130 past the right edge of the edit. An edit at x 200 with
    // width 100 puts it at 430. The edits must already have their final position and width.
    const auto aoLado = [](ui::DBEdit* e) { return e->x() + e->width() + 130; };
    // The horizontal place comes from the value edit and the vertical one from the base edit, so
    // the box stands on the line of the base, clear of the value column.
    chkLiberadaBasePIS =
        CaixaLiberaBase(tsPisCofins, u"chkLiberadaBasePIS"_s, u"Liberar Base PIS"_s, aoLado(edtValorPis), edtBasePis->y());
    chkLiberadaBaseCofins = CaixaLiberaBase(tsPisCofins, u"chkLiberadaBaseCofins"_s, u"Liberar Base COFINS"_s,
                                            aoLado(edtValorCofins), edtBaseCofins->y());
    chkLiberadaBasePIS2 = CaixaLiberaBase(tsPisComplemento, u"chkLiberadaBasePIS2"_s, u"Liberar Base PIS"_s, 8,
                                          edtBasePisComplemento->y() + 30);
    chkLiberadaBaseCofins2 = CaixaLiberaBase(tsCofinsComplemento, u"chkLiberadaBaseCofins2"_s,
                                             u"Liberar Base COFINS"_s, 8, edtBaseCofinsComplemento->y() + 30);
}

void TF_Nota_Avulsa_Detalhe_Item::LigaPisCofins()
{
    SpeedButton7->OnClick = [this] { SpeedButton7Click(); };
    b_situacao_pis->OnClick = [this] { b_situacao_pisClick(); };
    b_situacao_cofins->OnClick = [this] { b_situacao_cofinsClick(); };
    TeclaPesquisa(edtSituacaoPis, SpeedButton7, false);
    TeclaPesquisa(edtSituacaoPisComplemento, b_situacao_pis, false);
    TeclaPesquisa(edtSituacaoCofinsComplemento, b_situacao_cofins, false);
    // The two pages treat the code differently. On the main tab the PIS exit validates it and
    // copies it to COFINS; on the complement tabs each contribution has its own code and its own
    // exit.
    edtSituacaoPis->OnExit = [this] { DBEdit43Exit(); };
    edtSituacaoPisComplemento->OnExit = [this] { SituacaoPisCofinsExit(false); };
    edtSituacaoCofinsComplemento->OnExit = [this] { SituacaoPisCofinsExit(true); };
    for (ui::DBEdit* e : {edtBasePisComplemento, edtAliquotaPisComplemento})
        e->OnExit = [this] { BasePisCofinsComplementoExit(false); };
    for (ui::DBEdit* e : {edtBaseCofinsComplemento, edtAliquotaCofinsComplemento})
        e->OnExit = [this] { BasePisCofinsComplementoExit(true); };
    // A complement note is left out because its bases are not rebuilt from the item value. On an
    // ordinary note the recalculation takes up the base just typed.
    for (ui::DBEdit* e : {edtBasePis, edtBaseCofins})
        e->OnExit = [this] {
            if (v_nota_complementar == 0)
                Recalcula();
        };
    // The box is captured by value. The loop variable is gone by the time of a click, so a
    // reference to it would dangle.
    for (ui::DBCheckBox* c : {chkLiberadaBasePIS, chkLiberadaBaseCofins, chkLiberadaBasePIS2, chkLiberadaBaseCofins2})
        c->OnClick = [this, c] { LiberaBase(c); };
    tsPisCofins->OnShow = [this] { PageControlImpostosChange(); };
    pcComplemento->OnChange = [this] { pcImpostosComplementoChange(); };
}

namespace {

// The outgoing PIS/COFINS codes as the searches list them.
const char kPesquisaSituacaoPisCofins[] = R"(SELECT /*PRG# 4489*/ S.CODIGO_SITUACAO_PIS_COFINS "Situação Tributária",
       S.DESCRICAO "Descrição"
  FROM TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S
 WHERE S.OPERACAO = 'S'
 ORDER BY S.CODIGO_SITUACAO_PIS_COFINS)";

} // namespace

// The search can be opened on a row that is only shown; the edit state is tested after it closes,
// and the choice is then ignored. The search window is created at first use and shared from then
// on.
void TF_Nota_Avulsa_Detalhe_Item::SpeedButton7Click()
{
    FocaSePuder(edtSituacaoPis);
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant codigo = F_PesquisaGlobal5->Open(uR"(SELECT /*PRG #4489*/ S.CODIGO_SITUACAO_PIS_COFINS "Código",
       S.DESCRICAO "Descrição"
  FROM TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S
 WHERE S.OPERACAO = 'S'
 ORDER BY S.CODIGO_SITUACAO_PIS_COFINS)"_s,
                                                    1, 2, 1, pgWordSearch, QString());
    if (codigo.isNull() || !EmEdicao())
        return;
    Campo("SITUACAO_TRIBUTARIA_PIS")->AsString = codigo.toString();
    // Sends the chosen code through the same path as a typed one: the check, the description, the
    // copy to COFINS and the situation check.
    DBEdit43Exit();
}

void TF_Nota_Avulsa_Detalhe_Item::b_situacao_pisClick()
{
    if (PesquisaCodigo(edtSituacaoPisComplemento, kPesquisaSituacaoPisCofins, "SITUACAO_TRIBUTARIA_PIS"))
        SituacaoPisCofinsExit(false);
}

void TF_Nota_Avulsa_Detalhe_Item::b_situacao_cofinsClick()
{
    if (PesquisaCodigo(edtSituacaoCofinsComplemento, kPesquisaSituacaoPisCofins, "SITUACAO_TRIBUTARIA_COFINS"))
        SituacaoPisCofinsExit(true);
}

// Returns true only when a code was written to the column. The callers run their exit on that
// answer, so a search closed without a choice leaves descriptions and situations alone. The
// statement must select the code as its first column.
bool TF_Nota_Avulsa_Detalhe_Item::PesquisaCodigo(ui::DBEdit* campo, const char* sql, const char* coluna)
{
    FocaSePuder(campo);
    const QVariant codigo = AbrePesquisaGlobal(QString::fromUtf8(sql), 1, false);
    if (codigo.isNull() || !EmEdicao())
        return false;
    Campo(coluna)->AsString = codigo.toString();
    return true;
}

// An empty code skips the lookup and the copy but still reaches the situation check, so the
// controls follow a code that was erased.
void TF_Nota_Avulsa_Detalhe_Item::DBEdit43Exit()
{
    if (!Itens().Active())
        return;
    const QString codigo = Campo("SITUACAO_TRIBUTARIA_PIS")->AsString();
    if (!codigo.isEmpty()) {
        auto q = ConsultaComParametros(uR"(SELECT /*PRG #1501*/ S.DESCRICAO
  FROM TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S
 WHERE S.CODIGO_SITUACAO_PIS_COFINS = :CODIGO)"_s,
                                       {{u"CODIGO"_s, codigo}});
        if (q->IsEmpty())
            Recusa(u"Situação Tributária não cadastrada!"_s, ui::mtError, edtSituacaoPis);
        // On the main tab one code serves both contributions.
        if (EmEdicao()) {
            Campo("DESCRICAO_SITUACAO_PIS")->Value = q->FieldByName(u"DESCRICAO"_s)->Value();
            // Writes only on a difference, so leaving the field without changing the code does not
            // touch the COFINS column.
            if (Campo("SITUACAO_TRIBUTARIA_COFINS")->AsString() != codigo)
                Campo("SITUACAO_TRIBUTARIA_COFINS")->AsString = codigo;
        }
    }
    verifica_situacao();
    FocaSePuder(edtAliquotaPis);
}

// On a complement note this product is the whole calculation: base 1000 at 7.6 gives 76. On an
// ordinary note the full recalculation runs first, and the fields are read after it, so the value
// rests on the base it left.
void TF_Nota_Avulsa_Detalhe_Item::BasePisCofinsComplementoExit(bool cofins)
{
    if (!EmEdicao())
        return;
    if (v_nota_complementar == 0)
        Recalcula();
    db::Field* base = Campo(cofins ? "BASE_CALCULO_COFINS" : "BASE_CALCULO_PIS");
    db::Field* aliquota = Campo(cofins ? "ALIQUOTA_PERCENTUAL_COFINS" : "ALIQUOTA_PERCENTUAL_PIS");
    // An empty base or rate is stored as 0, so the row holds a number beside the value worked out
    // from it.
    for (db::Field* f : {base, aliquota})
        if (f->IsNull())
            f->AsFloat = 0;
    // Not rounded, as the recalculation leaves it.
    Campo(cofins ? "VALOR_COFINS_NFE" : "VALOR_PIS_NFE")->AsFloat = aliquota->AsFloat() * base->AsFloat() / 100;
}

// Runs at each showing of the tab. The release boxes go through the same handler as a click, so
// the base edits match them again, and the value edits are locked because the calculation supplies
// them.
void TF_Nota_Avulsa_Detalhe_Item::PageControlImpostosChange()
{
    LiberaBase(chkLiberadaBasePIS);
    LiberaBase(chkLiberadaBaseCofins);
    for (ui::DBEdit* e : {edtValorPis, edtValorCofins})
        AjustaControleEdicaoBool(e, false);
    if (v_nota_complementar == 0)
        Recalcula();
}

void TF_Nota_Avulsa_Detalhe_Item::pcImpostosComplementoChange()
{
    // Pairs each complement tab with the edit that gets the focus when it opens. A tab without an
    // entry here would simply leave the focus where it was.
    const std::pair<ui::TabSheet*, ui::DBEdit*> primeiros[] = {
        {tsIcmsComplemento, edtCstComplemento},           {tsIcmsStComplemento, edtBaseIcmsStComplemento},
        {tsIpiComplemento, edtSituacaoIpiComplemento},   {tsPisComplemento, edtSituacaoPisComplemento},
        {tsCofinsComplemento, edtSituacaoCofinsComplemento}};
    for (const auto& [pagina, campo] : primeiros)
        if (pcComplemento->ActivePage() == pagina)
            FocaSePuder(campo);
}
