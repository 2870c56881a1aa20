// Saving an item: the complement's ST check, the export links, and the checks and settings the
// header's items query runs before it posts the row.
#include "outgoing_invoices/items/CalculoItem.h"
#include "outgoing_invoices/items/DesoneracaoMonofasico.h"
#include "outgoing_invoices/items/ItemNotaServico.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"

#include "framework/RotinasBanco.h"
#include "framework/VerificacoesFiscais.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The first column of a statement's first row; null when it has none.
QVariant Primeiro(const QString& sql, const QVariantMap& parametros)
{
    // A row whose first column is null reads the same as no row at all, so the existence checks in
    // AntesDeGravar select the constant 1 and test the result for null.
    auto q = ConsultaComParametros(sql, parametros);
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}

// Reads the description of a code, which doubles as the test that the code exists: an unknown code
// and a row with a blank description both give an empty string. The table and key names are pasted
// into the statement, so they must be literals from the code; only the code value is bound.
QString Descricao(const char* tabela, const char* chave, const QVariant& codigo)
{
    return Primeiro(QStringLiteral("SELECT DESCRICAO FROM %1 WHERE %2 = :CODIGO")
                        .arg(QLatin1String(tabela), QLatin1String(chave)),
                    {{QStringLiteral("CODIGO"), codigo}})
        .toString();
}

// A stored number or code as the DIEF rule compares it: a null is 0.
QString OuZero(const QVariant& v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return QStringLiteral("0");
    // Numbers are compared through a double so that the way they were written does not matter:
    // "5.1020" and "5.102" both become "5.102". A code that does not parse as a number is compared
    // as trimmed text.
    bool numero = false;
    const double d = v.toDouble(&numero);
    return numero ? QString::number(d, 'g', 15) : v.toString().trimmed();
}

// The refusal of the field's value by bounds that depend on the record, worded as its range's.
QString RecusaPelaFaixa(db::Field* campo, db::Bound minimo, db::Bound maximo)
{
    // The field's own bounds are set aside and put back before the refusal is returned, because
    // the caller may raise it and leave, and the field must not keep the limits of one record.
    const db::Bound declaradoMinimo = campo->Minimum, declaradoMaximo = campo->Maximum;
    campo->Minimum = minimo;
    campo->Maximum = maximo;
    const QString recusa = campo->RangeRefusal(campo->Value());
    campo->Minimum = declaradoMinimo;
    campo->Maximum = declaradoMaximo;
    return recusa;
}

} // namespace

// Checks the unit price, the discount and the ICMS rate against limits that depend on the note and
// the item. AntesDeGravar calls it only while the form is visible, and the refusals come in the
// order of the table below.
void TF_Nota_Avulsa_Detalhe_Item::RecusaValoresSemSentido()
{
    // A complement or an ICMS transfer carries no goods value: its price may be 0.
    const bool comum = v_nota_complementar == 0 && Cabecalho()->NFE_transferencia_icms != 1;
    // Only what the gross value needs is filled in; the gross serves solely as the upper limit of
    // the discount.
    calculo_item::Item item;
    item.unidade = Campo("CODIGO_UNIDADE_MEDIDA")->AsString();
    item.quantidade = Numero("QUANTIDADE");
    item.peso = Numero("PESO");
    item.valorUnitario = Numero("VALOR_UNITARIO");
    const double bruto = calculo_item::ValorBruto(
        item, Cabecalho()->MainTable->FieldByName(QStringLiteral("RAMO_ATIVIDADE"))->AsString().trimmed());
    // Single-phase CSTs keep an ad rem amount in the ICMS rate.
    const bool adRem = monofasico::CodigoMonofasico(Campo("CODIGO_SITUACAO_TRIBUTARIA")->AsString());
    // Each entry holds whether the check applies, the field, its limits and the control to focus.
    // With a gross of 150 the discount may run from 0 to 150; a negative gross is raised to 0, so
    // that the upper limit never falls below the lower one.
    const struct
    {
        bool verifica;
        const char* campo;
        db::Bound minimo, maximo;
        QWidget* foco;
    } faixas[] = {
        {comum, "VALOR_UNITARIO", db::Above(0), {}, edtValorUnitario},
        {true, "DESCONTO_VALOR", db::AtLeast(0), db::AtMost(std::max(0.0, bruto)), edtDescontoValor},
        {!adRem, "ICMS", db::AtLeast(0), db::AtMost(100), edtIcms},
    };
    for (const auto& f : faixas) {
        db::Field* campo = Campo(f.campo);
        // A null field is passed over here, so a missing price is not refused by this loop; only a
        // value that is present is held to its limits.
        const QString recusa =
            f.verifica && !campo->IsNull() ? RecusaPelaFaixa(campo, f.minimo, f.maximo) : QString();
        if (!recusa.isEmpty())
            Recusa(recusa, ui::mtError, f.foco);
    }
}

// Saves from the button: the ST check may stop the save with a message, otherwise the export links
// are written and the base class goes on with its own save.
void TF_Nota_Avulsa_Detalhe_Item::B_GravaClick()
{
    ExecutaOnExit();
    // The reduction is demanded only where the user can type it, that is with the edit enabled and
    // both of its tabs visible. Zero or less ends the click here, before the export links or the
    // row are touched.
    if (edtReducaoIcmsStComplemento->Enabled() && tsImpostosComplemento->TabVisible() &&
        tsIcmsStComplemento->TabVisible() && Numero("REDUCAO_BASE_ICMS_ST") <= 0) {
        ui::MessageDlg(QStringLiteral("Os Valores do ICMS ST Devem ser Preenchidos Para a Situação Tributária "
                                      "ICMS Selecionada."),
                       ui::mtInformation, {ui::mbOK});
        return;
    }
    // Comes after the check above, so a refused complement leaves the export links as they were,
    // and before the base handler.
    GravaItensExportacao();
    TF_DetailGrid2::B_GravaClick();
}

// Checks that the item's CFOP exists among the rows with OPERACAO 'S' and, when the header asks
// for it, that its type suits the two states of the note. Failures leave through Recusa, so the
// result is true whenever the method returns.
bool TF_Nota_Avulsa_Detalhe_Item::VerificaCFOP()
{
    QString origem, destino;
    UfsDaNota(origem, destino);
    auto natureza = ConsultaComParametros(
        QStringLiteral("SELECT /*PRG# 4489*/ TIPO_NATUREZA, UPPER(NOME) NOME FROM TARVO_MAT.NATUREZA_OPERACAO "
                       "WHERE CODIGO_NATUREZA_OPERACAO = :CODIGO AND OPERACAO = 'S'"),
        {{QStringLiteral("CODIGO"), Campo("CODIGO_NATUREZA_OPERACAO")->Value()}});
    // The lines below read the row just found, so they count on Recusa not coming back when the
    // query is empty.
    if (natureza->IsEmpty())
        Recusa(QStringLiteral("Natureza de Operação inexistente !"), ui::mtError, EditCfopVisivel());
    const QString tipo = natureza->FieldByName(QStringLiteral("TIPO_NATUREZA"))->AsString().trimmed();
    // With valida_cfop other than 1 the origin and destination play no part, and any existing CFOP
    // with OPERACAO 'S' is accepted.
    if (Cabecalho()->valida_cfop == 1) {
        const QString recusa = item_nota_servico::RecusaNatureza(tipo, origem, destino);
        if (!recusa.isEmpty())
            Recusa(recusa, ui::mtError, EditCfopVisivel());
    }
    const QString nome = natureza->FieldByName(QStringLiteral("NOME"))->AsString();
    // The stored name is compared in the upper case the query returns, and written only when it
    // differs, so an item already up to date is not changed.
    if (Campo("DESCRICAO_NATUREZA_OPERACAO")->AsString() != nome)
        Campo("DESCRICAO_NATUREZA_OPERACAO")->AsString = nome;
    return true;
}

// Fills the item's list price from the price table named in the configuration, once: a value
// already there, even 0, is kept.
void TF_Nota_Avulsa_Detalhe_Item::PrecoPauta()
{
    if (!Campo("VALOR_UNITARIO_PAUTA")->IsNull())
        return;
    // The inner select must give at most one row, since it is compared with an equals sign. When
    // it gives none or a null, no price matches and the result is null.
    const QVariant preco = Primeiro(QStringLiteral(R"(SELECT /*PRG# 4488*/ IP.PRECO
  FROM TARVO_VEN.ITEM_PRECO IP
 WHERE IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND IP.SEQUENCIAL_TABELA_PRECO = (SELECT C.TABELA_PAUTA FROM TARVO.CONFIG_TARVO C)
   AND IP.PRECO > 0)"),
                                    {{QStringLiteral("SEQUENCIAL_PRODUTO"), Campo("SEQUENCIAL_PRODUTO")->Value()}});
    // A missing price is stored as 0 rather than left null, so the next save finds the field
    // filled and does not search again.
    Campo("VALOR_UNITARIO_PAUTA")->AsFloat = preco.isNull() ? 0 : preco.toDouble();
}

// Suggests the ST operation for a changed CFOP without overwriting the user's choice. If the CFOP
// goes from 5102 to 6102 and the operation still equals its old value, the operation is looked up
// again; if the user changed the operation too, it stays.
void TF_Nota_Avulsa_Detalhe_Item::OperacaoDief()
{
    db::Field* cfop = Campo("CODIGO_NATUREZA_OPERACAO");
    db::Field* dief = Campo("OPERACAO_ST_DIEF");
    // Only a new CFOP whose operation the user left as read takes the CFOP's operation.
    if (OuZero(cfop->Value()) == OuZero(cfop->OldValue()) || OuZero(dief->Value()) != OuZero(dief->OldValue()))
        return;
    // The lookup receives the sum of the two ST amounts, so it must run after whatever sets them.
    dief->Value = BuscaOperacaoStDief(QStringLiteral("'DE'"), cfop->AsFloat(),
                                      Numero("VALOR_ICMS_ST") + Numero("VALOR_ICMS_ST_RETIDO"));
}

// Runs before the row is posted and stops the save by throwing. With the form visible it checks
// values, recalculates, validates codes and refreshes their descriptions; a row saved with the
// form hidden gets only the last steps, which are the negative amounts, the NF-e copies and the
// DIEF operation.
void TF_Nota_Avulsa_Detalhe_Item::AntesDeGravar()
{
    const bool nfse = Cabecalho()->NOTA_SERVICO_ELETRONICA == 1;
    if (isVisible()) {
        // Before the recalculation, which would carry a discount above the gross into its percentage.
        RecusaValoresSemSentido();
        Recalcula();
        if (!nfse) {
            // Both ends are accepted: 0 and 100 pass, while 100.01 and -1 are refused.
            const double diferido = Numero("ICMS_DIFERIDO");
            const char* diferimento =
                diferido > 100 ? "Atenção! Porcentagem de ICMS Diferido não pode ser maior 100%. Por favor verifique!"
                : diferido < 0 ? "Atenção! Porcentagem de ICMS Diferido não pode ser Menor que 0(zero)%. Por favor "
                                 "verifique!"
                               : nullptr;
            if (diferimento) {
                ui::MessageBox(QString::fromUtf8(diferimento), QStringLiteral("Atenção"), ui::MB_OK | ui::MB_ICONERROR);
                // The message has already been shown, so the exception only has to stop the save.
                throw platform::Abort();
            }

            const QString cst = Descricao("TARVO_FIS.SITUACAO_TRIBUTARIA", "CODIGO_SITUACAO_TRIBUTARIA",
                                          Campo("CODIGO_SITUACAO_TRIBUTARIA")->Value());
            if (cst.isEmpty())
                Recusa(ModoIva() ? QStringLiteral("Rubro não informado ou inválido!")
                                 : QStringLiteral("Situação tributária do ICMS não informada ou inválida!"),
                       ui::mtWarning, EditCstVisivel());
            // The description is rewritten from the table on each visible save, so it follows the
            // code even if the code was changed without leaving its edit.
            Campo("DESCRICAO_SITUACAO_TRIBUTARIA")->AsString = cst;

            if (!ModoIva()) {
                const QString ipi = Descricao("TARVO_FIS.SITUACAO_TRIBUTARIA_IPI", "CODIGO_SITUACAO_IPI",
                                              Campo("SITUACAO_TRIBUTARIA_IPI")->Value());
                if (ipi.isEmpty())
                    Recusa(QStringLiteral("Situação tributária do IPI não informada ou inválida!"), ui::mtWarning,
                           ModoComplemento() ? edtSituacaoIpiComplemento : edtSituacaoIpi);
                Campo("DESCRICAO_SITUACAO_IPI")->AsString = ipi;
            }

            // An empty CFOP is not refused at this point; only one that was given is checked.
            if (!Campo("CODIGO_NATUREZA_OPERACAO")->IsNull())
                VerificaCFOP();

            if (!Campo("CODIGO_PRODUTO")->AsString().isEmpty())
                PrecoPauta();

            if (v_controle_patrimonial == 1) {
                const QVariant objeto = Campo("CODIGO_OBJETO_CUSTO_BEM")->Value();
                // An empty cost object passes. One that is given must exist and have ATIVO equal
                // to 1; a null ATIVO counts as inactive.
                if (!Campo("CODIGO_OBJETO_CUSTO_BEM")->IsNull() &&
                    Primeiro(QStringLiteral("SELECT 1 FROM TARVO_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :OBJETO "
                                            "AND NVL(ATIVO, 0) = 1"),
                             {{QStringLiteral("OBJETO"), objeto}})
                        .isNull())
                    Recusa(QStringLiteral("Objeto de Custo não está ativo! "), ui::mtWarning, edtObjetoCusto);
                // The write-off type is held to classification 'T' only for operation "T", and
                // only when one was entered.
                if (operacao_controle_patrimonial == QLatin1String("T") && !Campo("ID_TIPO_BAIXA_BEM")->IsNull() &&
                    Primeiro(QStringLiteral("SELECT 1 FROM TARVO_FIS.TIPO_BAIXA_BEM WHERE ID_TIPO_BAIXA_BEM = :TIPO "
                                            "AND CLASSIFICACAO = 'T'"),
                             {{QStringLiteral("TIPO"), Campo("ID_TIPO_BAIXA_BEM")->Value()}})
                        .isNull())
                    Recusa(QStringLiteral("É necessário informar um Tipo de Baixa de Transferência! "), ui::mtWarning,
                           edtTipoBaixa);
                // ID_BEM follows the typed asset code: a blank code, or one that matches no asset,
                // sets it to null, so the id of a previously typed asset does not stay behind.
                const QVariant bem = Campo("CODIGO_BEM")->AsString().isEmpty()
                                         ? QVariant()
                                         : Primeiro(QStringLiteral("SELECT ID_BEM FROM TARVO_FIS.BEM WHERE CODIGO_BEM = :BEM"),
                                                    {{QStringLiteral("BEM"), Campo("CODIGO_BEM")->Value()}});
                if (Campo("ID_BEM")->Value() != bem)
                    Campo("ID_BEM")->Value = bem;
            }

            // This check reports failure through its result instead of throwing, so the save is
            // stopped here.
            if (!ValidaProdutoServico())
                throw platform::Abort();

            if (!ModoIva()) {
                // Which page is visible decides both the control to focus and how a PIS and COFINS
                // mismatch is treated below.
                const bool normal = tsImpostos->TabVisible();
                const bool metodoB = metodo_pis_cofins == QLatin1String("METODO_B");
                db::Field* pis = Campo("SITUACAO_TRIBUTARIA_PIS");
                if (!pis->AsString().isEmpty()) {
                    const QString descricao = Descricao("TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
                                                        "CODIGO_SITUACAO_PIS_COFINS", pis->Value());
                    if (descricao.isEmpty()) {
                        if (normal && metodoB)
                            parametros_pis_cofins_metodo_b();
                        Recusa(QStringLiteral("Situação Tributária do PIS/COFINS não cadastrada!"), ui::mtWarning,
                               normal ? edtSituacaoPis : edtSituacaoPisComplemento);
                    }
                    Campo("DESCRICAO_SITUACAO_PIS")->AsString = descricao;
                    db::Field* cofins = Campo("SITUACAO_TRIBUTARIA_COFINS");
                    if (normal) {
                        // On the normal page COFINS follows PIS: with PIS "01" and COFINS "04" the
                        // item is saved with "01" in both. On the complement page the same pair is
                        // refused instead.
                        if (cofins->AsString() != pis->AsString())
                            cofins->AsString = pis->AsString();
                    } else if (cofins->AsString() != pis->AsString()) {
                        Recusa(QStringLiteral(
                                   "Situação Tributário da COFINS deve ser igual a Situação Tributária do PIS!"),
                               ui::mtWarning, edtSituacaoCofinsComplemento);
                    }
                } else if (metodoB && normal) {
                    // A blank PIS situation is accepted only here, with METODO_B on the normal
                    // page, where the parameter routine is run and the save goes on. In the other
                    // cases it is refused.
                    parametros_pis_cofins_metodo_b();
                } else {
                    Recusa(QStringLiteral("É necessário informar a situação tributária de PIS/COFINS!"), ui::mtWarning,
                           normal ? edtSituacaoPis : edtSituacaoPisComplemento);
                }
            }

            if (Campo("TIPO")->AsString() == QLatin1String("P"))
                itemCombustivel();

            // A warehouse of 0 means none was chosen and skips the check; otherwise the material
            // must have a stock row in that warehouse.
            const double almoxarifado = Numero("CODIGO_ALMOXARIFADO");
            if (almoxarifado != 0 &&
                Primeiro(QStringLiteral("SELECT 1 FROM TARVO_MAT.ESTOQUE WHERE CODIGO_MATERIAL = :MATERIAL "
                                        "AND CODIGO_ALMOXARIFADO = :ALMOXARIFADO"),
                         {{QStringLiteral("MATERIAL"), Campo("CODIGO_MATERIAL")->Value()},
                          {QStringLiteral("ALMOXARIFADO"), Campo("CODIGO_ALMOXARIFADO")->Value()}})
                    .isNull())
                Recusa(QStringLiteral("Almoxarifado não cadastrado para este material, verifique o cadastro de "
                                      "Materiais na Aba Estoque."),
                       ui::mtWarning, edtAlmoxarifado);
        } else {
            // A service note skips the ICMS, IPI, PIS/COFINS, CFOP and stock checks above, and its
            // item is stored as type "S" whatever it held before.
            Campo("TIPO")->AsString = QStringLiteral("S");
        }
        // More linked assets than items cannot be written off, moved or placed.
        const int bens = Primeiro(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.ITEM_NOTA_SERVICO_BEM "
                                                 "WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = :ITEM"),
                                  {{QStringLiteral("ITEM"), Campo("SEQUENCIAL_ITEM_NOTA_SERVICO")->Value()}})
                             .toInt();
        // Equal numbers pass: 2 assets for a quantity of 2 are accepted, 3 are refused. An item
        // with no sequence yet matches no link, so its count is 0.
        if (bens > Numero("QUANTIDADE"))
            Recusa(QStringLiteral("A quantidade de bens não pode ser maior que a quantidade total de itens!"),
                   ui::mtWarning, edtQuantidade);
    }
    // From here on the steps also run for a hidden form. Negative amounts are raised to 0; null or
    // positive ones are left alone.
    for (const char* c : {"VALOR_ICMS_INTER_UF_REM", "VALOR_ICMS_INTER_UF_DESTINO", "VALOR_COMBATE_POBREZA"})
        if (Numero(c) < 0)
            Campo(c)->AsFloat = 0;
    // The NF-e's item copies: its item view sends these, the header's total their sum.
    for (const auto& [copia, origem] :
         {std::pair{"ALIQUOTA_ICMS_NFE", "ICMS"}, std::pair{"ALIQUOTA_IPI_NFE", "IPI"},
          std::pair{"VALOR_IPI_NFE", "IPI_VALOR"}})
        if (Campo(copia)->Value() != Campo(origem)->Value())
            Campo(copia)->Value = Campo(origem)->Value();
    // Last, so that it adds the ST amounts as Recalcula left them.
    OperacaoDief();
}

void TF_Nota_Avulsa_Detalhe_Item::itemCombustivel()
{
    // The work is done by the header; this method only passes the call on for items of type "P".
    Cabecalho()->itemCombustivel();
}
