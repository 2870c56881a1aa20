// The order header: parties and places typed as codes or chosen in a search, checked when
// their field is left; the slaughter type, weight basis and freight choices of "Geral".
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/VerificacoesCadastro.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

namespace {

const QString kCodigoAssessor = QStringLiteral("Código Assessor");
const QString kCodigoPecuarista = QStringLiteral("Código Pecuarista");

} // namespace

// Creates the header's named queries closed; the field handlers fill their parameters on each use.
// This must run before DBEdit3Exit can fire, since that handler uses Q_RetornaKM, Q_AtualizaPauta
// and Q_PautaCompraGado without checking that they exist.
void TF_OrdemCompraDetalhe::MontaConsultasCabecalho()
{
    auto consulta = [this](const char* nome, const QString& sql) { return novaConsulta(this, nome, sql); };
    Q_PecuaristaCartaoAssinatura =
        consulta("Q_PecuaristaCartaoAssinatura",
                 QStringLiteral(
                     R"(SELECT /*PRG# 3362*/ PA.ID_PECUARISTA_ASSINATURA, PA.DATA_INCLUSAO, PA.DATA_VIGENCIA,
       PA.CARTAO_ASSINATURA_NOME, PA.CARTAO_ASSINATURA_ARQUIVO
  FROM TARVO_PEC.PECUARISTA_ASSINATURA PA
  JOIN TARVO_PEC.PECUARISTA P ON P.ID_ENTIDADE = PA.ID_ENTIDADE
 WHERE P.ID_ENTIDADE = :ID_ENTIDADE
 ORDER BY PA.DATA_INCLUSAO DESC
 FETCH FIRST 1 ROWS ONLY)"));
    Q_RetornaKM = consulta(
        "Q_RetornaKM",
        QStringLiteral(
            "SELECT /*PRG# 3362*/ TARVO_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL("
            ":ID_PROPRIEDADE_RURAL, :CODIGO_EMPRESA, :TIPO) KM FROM DUAL"));
    // DBEdit3Exit takes only the first row, so when a state and species have several reference
    // values, the one with the lowest id is used.
    Q_AtualizaPauta = consulta("Q_AtualizaPauta", QStringLiteral(R"(SELECT /*PRG# 3362*/ P.VALOR "Valor Pauta"
  FROM TARVO_PEC.PAUTA_COMPRA_GADO P
 WHERE P.UF = :UF
   AND P.ID_ESPECIE_GADO = :ID_ESPECIE_GADO
 ORDER BY P.ID_PAUTA_COMPRA_GADO)"));
    // The parameter name contains a space, so it is quoted in the statement but set as plain
    // "Valor Pauta" in the code.
    Q_PautaCompraGado = consulta("Q_PautaCompraGado",
                                 QStringLiteral("update /*PRG# 3362*/ TARVO_PEC.ITEM_ORDEM_COMPRA_GADO \n"
                                                "set \n"
                                                "  VALOR_PAUTA = :\"Valor Pauta\" \n"
                                                "where \n"
                                                "  ID_ITEM_ORDEM_COMPRA_GADO = :ID_ITEM_ORDEM_COMPRA_GADO "));
}

// Ties each coded field to its rules: the button opens the search, F3 does the same, and leaving
// the field checks the code. The enter handlers of broker, producer and property keep the value
// found on entry, which the exit handlers or their helpers later compare with the new one.
void TF_OrdemCompraDetalhe::LigaCabecalho()
{
    SpeedButton12->OnClick = [this] { SpeedButton12Click(); };
    DBEdit1->OnEnter = [this] { DBEdit1Enter(); };
    DBEdit1->OnExit = [this] { DBEdit1Exit(); };
    f3Pesquisa(DBEdit1, SpeedButton12, false);
    SpeedButton9->OnClick = [this] { SpeedButton9Click(); };
    DBEdit2->OnEnter = [this] { DBEdit2Enter(); };
    DBEdit2->OnExit = [this] { DBEdit2Exit(); };
    f3Pesquisa(DBEdit2, SpeedButton9, false);
    SpeedButton10->OnClick = [this] { SpeedButton10Click(); };
    // Both property edits share the handlers, and those read the text of DBEdit3, whichever of the
    // two was entered or left.
    for (ui::DBEdit* propriedade : {DBEdit3, DBEditOrdemOrigem}) {
        propriedade->OnEnter = [this] { DBEdit3Enter(); };
        propriedade->OnExit = [this] { DBEdit3Exit(); };
        f3Pesquisa(propriedade, SpeedButton10, false);
    }
    BTN_ResponsavelAbate->OnClick = [this] { BTN_ResponsavelAbateClick(); };
    DBEDT_ResponsavelAbate->OnExit = [this] { DBEDT_ResponsavelAbateExit(); };
    cxDBRadioGroup1->OnClick = [this] { cxDBRadioGroup1Click(); };
    cxDBRadioGroupNegociacao->OnClick = [this] { cxDBRadioGroupNegociacaoClick(); };
    DezoveDBRadioGroup1->OnClick = [this] { DezoveDBRadioGroup1Click(); };
    b_transportadora->OnClick = [this] { b_transportadoraClick(); };
    DBEdit6->OnExit = [this] { DBEdit6Exit(); };
    // With true, F3 obeys the button's enabled state, so it is blocked while RegraFrete has the
    // carrier button disabled.
    f3Pesquisa(DBEdit6, b_transportadora, true);
    b_moeda->OnClick = [this] { b_moedaClick(); };
    DBEdit4->OnExit = [this] { DBEdit4Exit(); };
    f3Pesquisa(DBEdit4, b_moeda, true);
    b_destino_abate->OnClick = [this] { b_destino_abateClick(); };
    DBEdt_Procedencia->OnExit = [this] { DBEdt_ProcedenciaExit(); };
    f3Pesquisa(DBEdt_Procedencia, b_destino_abate, false);
    SpeedButton14->OnClick = [this] { SpeedButton14Click(); };
    DBEdit7->OnExit = [this] { DBEdit7Exit(); };
    f3Pesquisa(DBEdit7, SpeedButton14, false);
    bVisualizarCartaoAssinatura->OnClick = [this] { AbreCartaoAssinatura(); };
}

// --- shared steps ------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::EditaOrdem()
{
    // A row already in edit or insert is left alone, so handlers can call this freely before each
    // write.
    if (MainTable && MainTable->Active() && !editandoOuInserindo(MainTable))
        MainTable->Edit();
}

QVariant TF_OrdemCompraDetalhe::PesquisaGlobal5(const QString& sql, int campoPadrao)
{
    // The search window is created on first use and shared afterwards. A null result means nothing
    // was chosen, and the callers then leave the order as it was.
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    return F_PesquisaGlobal5->Open(sql, 1, campoPadrao, 2, pgWordSearch, QString());
}

// Only shows the warning and reports the result; the caller must refuse the field. A property
// counts as blocked when its entry has TIPO "B" and SITUACAO_APROVACAO is anything but "A": "B"
// with an empty approval blocks, "B" with "A" does not. Without the order list window there is no
// query to ask, and the answer is false.
bool TF_OrdemCompraDetalhe::PropriedadeBloqueada(const QVariant& propriedade)
{
    if (!F_OrdemCompra)
        return false;
    db::Query* bloqueio = F_OrdemCompra->Q_VerificaSituacao;
    reabre(bloqueio, QStringLiteral("ID_PROPRIEDADE_RURAL"), propriedade);
    if (bloqueio->IsEmpty() ||
        bloqueio->FieldByName(QStringLiteral("TIPO"))->AsString() != QLatin1String("B") ||
        bloqueio->FieldByName(QStringLiteral("SITUACAO_APROVACAO"))->AsString() == QLatin1String("A"))
        return false;
    atencao(QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: ") +
            bloqueio->FieldByName(QStringLiteral("MOTIVO"))->AsString());
    return true;
}

// The role is the name of a column in Q_Tipo_Entidade, and that column's value is the entity type
// id to look for. That query is therefore opened here if it is still closed; otherwise valorDe
// would give null and no relation would match.
bool TF_OrdemCompraDetalhe::EntidadeComPapel(const QVariant& idEntidade, const char* papel)
{
    if (!Q_Tipo_Entidade->Active())
        Q_Tipo_Entidade->Open();
    // The statement selects the constant 1, so a null result can only mean that no row exists.
    return !primeiroValor(
                QStringLiteral("SELECT /*PRG# 3362*/ 1 FROM TARVO_VEN.RELACIONAMENTO_ENTIDADE "
                               " WHERE ID_ENTIDADE = :ID_ENTIDADE AND ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE"),
                {{QStringLiteral("ID_ENTIDADE"), idEntidade},
                 {QStringLiteral("ID_TIPO_ENTIDADE"), valorDe(Q_Tipo_Entidade, QLatin1String(papel))}})
                .isNull();
}

// --- broker ------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::SpeedButton12Click()
{
    // Focus moves before the search so that DBEdit1Enter can note the broker code still in place;
    // AtualizaComissaoItens needs that older code to see a change.
    DBEdit1->SetFocus();
    const QVariant escolha =
        PesquisaGlobal5(sqlEntidadesDoTipo(false, valorDe(Q_Tipo_Entidade, QStringLiteral("Assessor"))));
    if (escolha.isNull())
        return;
    EditaOrdem();
    gravaEscolha(DBEdit1, MainTable->FieldByName(kCodigoAssessor), escolha);
    // The exit rules are called directly, so the chosen broker is checked and its name filled in
    // at once instead of when the focus moves on.
    DBEdit1Exit();
}

void TF_OrdemCompraDetalhe::DBEdit1Enter()
{
    vAssessorAnterior = Campo(kCodigoAssessor).toString();
}

// Resolves the typed broker code to an entity id, checks that the entity is active and has the
// broker role, then fills in the name and recalculates the commission of the items. Each failed
// check shows its message before the field is refused.
void TF_OrdemCompraDetalhe::DBEdit1Exit()
{
    if (!MainTable || !MainTable->Active())
        return;
    EditaOrdem();
    // Reset before any early exit, so typing the commission by hand is allowed only after the
    // method query below has confirmed it for the current broker.
    digita_comissao = false;
    db::Field* codigo = MainTable->FieldByName(kCodigoAssessor);
    db::Field* id = MainTable->FieldByName(QStringLiteral("ID_ENTIDADE_ACESSOR"));
    db::Field* nome = MainTable->FieldByName(QStringLiteral("Assessor Pecuário"));
    // A blank code clears the id without a lookup. A typed 0 does go through the lookup, and the
    // next test then treats it like a blank: the name is cleared and nothing more is checked.
    if (codigo->AsString().trimmed().isEmpty()) {
        limpa(id);
    } else {
        AtivaEntidade(codigo->Value());
        atribui(id, idDaEntidade(Q_Entidade));
    }
    if (vazioOuZero(codigo->Value())) {
        limpa(nome);
        return;
    }
    if (EntidadeAtiva(id->AsFloat()) != 1) {
        erro(QStringLiteral("Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o "
                            "Cadastro de Entidades! "));
        recusaCampo();
    }
    // The result is kept instead of refusing at once, because the commission steps below must also
    // run for a rejected code, by then cleared.
    const bool assessor = EntidadeComPapel(id->Value(), "Assessor");
    if (assessor) {
        atribui(nome, BuscaCampo(QStringLiteral("TARVO_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                 QStringLiteral("CODIGO_ENTIDADE"), QString(), codigo->Value()));
    } else {
        informacao(QStringLiteral("O Código selecionado não é um assessor valido! "));
        // The entity id goes with the code: an order must not keep a broker it does not show.
        limpa(codigo);
        limpa(id);
        limpa(nome);
    }
    // After a rejection the id is null, so this finds no row and digita_comissao stays false.
    const QVariant metodo = primeiroValor(
        QStringLiteral(
            "SELECT T.METODO_CALCULO FROM TARVO_PEC.ASSESSOR_PECUARIO A, TARVO_PEC.TIPO_COMISSAO T \n"
            " WHERE A.ID_ENTIDADE = :ID_ENTIDADE \n"
            "   AND A.ID_TIPO_COMISSAO = T.ID_TIPO_COMISSAO "),
        {{QStringLiteral("ID_ENTIDADE"), id->Value()}});
    digita_comissao = metodo.toString() == QLatin1String("F");
    DigitaValorComissao();
    AtualizaComissaoItens();
    // The refusal comes last because it throws; any earlier and the items would keep the rates of
    // the previous broker.
    if (!assessor)
        recusaCampo();
}

// Brings the items' commission rates in line with the broker code now in the order. The column's
// visibility is set on each call, while the rates are rewritten only if the order may be changed,
// the code differs from the remembered one and there are items.
void TF_OrdemCompraDetalhe::AtualizaComissaoItens()
{
    const QString codigo = Campo(kCodigoAssessor).toString();
    const TComissaoEspecie comissao = ComissaoEspecie(codigo);
    if (ui::Column* coluna = DBGrid13->ColumnByField(QStringLiteral("ALIQUOTA_COMISSAO")))
        coluna->SetVisible(comissao.utiliza == 1);

    // An order in situation "FE" passes when it carries a modification id above 0. Any other order
    // needs both the include button enabled and the parameter VALIDAR_ESPECIE_NEGOCIADA_OC at 0.
    const bool modificacao = Campo(QStringLiteral("Situação|SITUACAO")).toString() == QLatin1String("FE") &&
                             Campo(QStringLiteral("ID_MODIFICA_OC")).toDouble() > 0;
    if (!modificacao &&
        !(habilitaBotaoInclui() && Parametro(QStringLiteral("VALIDAR_ESPECIE_NEGOCIADA_OC")) == 0))
        return;
    // The comparison protects the stored rates: leaving the field with the same broker does not
    // overwrite them. Going from "12" to an empty code does count as a change.
    if (codigo == vAssessorAnterior || !Q_Item_Ordem_Compra_Gado->Active() ||
        Q_Item_Ordem_Compra_Gado->IsEmpty())
        return;
    // Remembered now so that leaving the field again with this same code does not rewrite the
    // items.
    vAssessorAnterior = codigo;
    db::Query& itens = *Q_Item_Ordem_Compra_Gado;
    itens.First();
    while (!itens.Eof()) {
        // The rate depends on both the broker's commission kind and the item's species code, so
        // two items of one order can get different rates. A broker whose utiliza is not 1 gives 0
        // for each item.
        const double aliquota =
            comissao.utiliza == 1
                ? aliquotaComissaoEspecie(comissao.idEspecieComissao,
                                          itens.FieldByName(QStringLiteral("Código"))->AsInteger())
                : 0;
        itens.Edit();
        itens.FieldByName(QStringLiteral("ALIQUOTA_COMISSAO"))->AsFloat = aliquota;
        itens.Post();
        // Each item is applied before the cursor moves on, so the new rates do not wait for the
        // order itself to be saved.
        itens.ApplyUpdates();
        itens.CommitUpdates();
        itens.Next();
    }
}

// --- producer ----------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::SpeedButton9Click()
{
    DBEdit2->SetFocus();
    // With true, the search also demands a producer row, so an entity that merely has the role is
    // not offered.
    const QVariant escolha =
        PesquisaGlobal5(sqlEntidadesDoTipo(true, valorDe(Q_Tipo_Entidade, QStringLiteral("Proprietario"))));
    if (escolha.isNull())
        return;
    EditaOrdem();
    gravaEscolha(DBEdit2, MainTable->FieldByName(kCodigoPecuarista), escolha);
    DBEdit2Exit();
}

void TF_OrdemCompraDetalhe::DBEdit2Enter()
{
    // Kept for DBEdit2Exit, which sets the Funrural default only when the code differs from this
    // one.
    vPecuaristaAnterior = Campo(kCodigoPecuarista).toString();
}

// Resolves the producer code, checks activity and role, and then loads the tax data that drive the
// Funrural box. It ends with the third-party stock check and the slaughter responsible, whose
// default is taken from the producer fields written here.
void TF_OrdemCompraDetalhe::DBEdit2Exit()
{
    if (!MainTable || !MainTable->Active())
        return;
    EditaOrdem();
    auto f = [this](const QString& nome) { return MainTable->FieldByName(nome); };
    db::Field* codigo = f(kCodigoPecuarista);
    if (!codigo->AsString().trimmed().isEmpty()) {
        AtivaEntidade(codigo->Value());
        const QVariant id = idDaEntidade(Q_Entidade);
        // The same entity id goes into both columns, so a change to one of these writes must be
        // made to the other as well. A code that is not found stores 0 in both.
        atribui(f(QStringLiteral("ID_ENTIDADE_PROPRIETARIO")), id);
        atribui(f(QStringLiteral("ID_PECUARISTA")), id);
        VerificaCartaoAssinatura();
    }
    // Starts true so that an empty code is not refused at the end; only a failed role check turns
    // it false.
    bool pecuarista = true;
    if (vazioOuZero(codigo->Value())) {
        limpa(f(QStringLiteral("Pecuarista")));
    } else {
        const QVariant id = f(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->Value();
        if (EntidadeAtiva(id.toDouble()) != 1) {
            erro(QStringLiteral(
                "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro "
                "de Entidades! "));
            recusaCampo();
        }
        pecuarista = EntidadeComPapel(id, "Proprietario");
        if (pecuarista) {
            // Q_Entidade was loaded by the AtivaEntidade call above: a code that is neither empty
            // nor zero cannot be blank, so that branch has run.
            atribui(f(QStringLiteral("Pecuarista")),
                    Q_Entidade->FieldByName(QStringLiteral("NOME"))->Value());
        } else {
            informacao(QStringLiteral("O Código selecionado não é um pecuarista válido! "));
            limpa(f(QStringLiteral("Pecuarista")));
        }
        // This is also read when the role check failed, so the tax fields follow the entity id
        // stored in the order.
        auto dados =
            abre(QStringLiteral(
                     R"(SELECT /*PRG# 3362*/ DECODE(PREVIDENCIA_CONTRIBUICAO, 'I', 'Contribuinte Individual',
                                                   'S', 'Segurado Especial', 'Não Informado') PREVIDENCIA,
       DESTACA_FUNRURAL, TIPO_PESSOA
  FROM TARVO_PEC.PECUARISTA
 WHERE ID_ENTIDADE = :ID_ENTIDADE)"),
                 {{QStringLiteral("ID_ENTIDADE"), id}});
        if (!dados->IsEmpty()) {
            atribui(f(QStringLiteral("PREVIDENCIA")),
                    dados->FieldByName(QStringLiteral("PREVIDENCIA"))->Value());
            // A producer that does not show Funrural separately loses both the box and the value;
            // a hidden box must not leave a 1 behind in the order.
            if (dados->FieldByName(QStringLiteral("DESTACA_FUNRURAL"))->AsInteger() != 1) {
                DBCheckBoxFunrural->SetVisible(false);
                atribui(f(QStringLiteral("Funrural")), 0);
            } else {
                DBCheckBoxFunrural->SetVisible(true);
                // Only a producer chosen now sets the default; leaving the field again keeps
                // what the buyer ticked by hand.
                const bool novo = MainTable->State() == db::DataSetState::Insert ||
                                  codigo->Value().toString() != codigo->OldValue().toString();
                // Example: the code changes from 10 to 25 and TIPO_PESSOA is "J", so Funrural
                // becomes 1; with "F" it becomes 0. If the user then unticks the box and leaves
                // the field again, the remembered code is already 25 and the choice stays.
                if (novo && codigo->AsString() != vPecuaristaAnterior)
                    f(QStringLiteral("Funrural"))->AsInteger =
                        dados->FieldByName(QStringLiteral("TIPO_PESSOA"))->AsString() != QLatin1String("F")
                            ? 1
                            : 0;
            }
        }
        // Updated only after the Funrural default has used the old value; moved above that test,
        // it would make each code look unchanged.
        vPecuaristaAnterior = codigo->AsString();
        if (F_OrdemCompra && !F_OrdemCompra->validarOCTerceiro()) {
            aviso(QStringLiteral(
                      "É Necessário Cadastrar um Almoxarifado do tipo \"Estoque de Terceiro\" para o "
                      "Pecuarista ") +
                  codigo->AsString() + QStringLiteral(" - ") + f(QStringLiteral("Pecuarista"))->AsString());
            recusaCampo();
        }
    }
    // Runs for an empty or rejected producer too, so the panel keeps matching the slaughter type.
    // It has to come before the refusal below, which ends the method.
    AjustaResponsavelAbate(f(QStringLiteral("TIPO_ABATE"))->AsString());
    if (!pecuarista)
        recusaCampo();
}

// --- rural property ----------------------------------------------------------------------

void TF_OrdemCompraDetalhe::SpeedButton10Click()
{
    // The focus must move before the two texts are cleared: entering the field runs DBEdit3Enter,
    // which would fill GuardaEntradaUF again.
    DBEdit3->SetFocus();
    // Cleared so that a property chosen here re-reads the items' tax reference values, even
    // the same one again.
    GuardaEntradaUF.clear();
    GuardaSaidaUF.clear();
    // The list holds only unblocked properties of the order's producer, so the producer has to be
    // set first; with none, the id becomes 0 in the statement. Codes typed by hand skip this
    // filter and are checked on exit.
    const QVariant escolha =
        PesquisaGlobal5(sqlPropriedadesLivres(Campo(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))));
    if (escolha.isNull())
        return;
    EditaOrdem();
    gravaEscolha(DBEdit3, MainTable->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")), escolha);
    DBEdit3Exit();
}

void TF_OrdemCompraDetalhe::DBEdit3Enter()
{
    // In spite of its name, this holds the text of the property field on entry, not a state code.
    GuardaEntradaUF = DBEdit3->Text();
}

// Checks the property against the producer and the blocking entries before any field is written.
// It then copies the property's data into the order, refreshes the items' reference values if the
// property changed, and finally replaces the distances with those calculated for the company.
void TF_OrdemCompraDetalhe::DBEdit3Exit()
{
    if (!MainTable || !MainTable->Active())
        return;
    EditaOrdem();
    auto f = [this](const QString& nome) { return MainTable->FieldByName(nome); };
    const QVariant propriedade = f(QStringLiteral("ID_PROPRIEDADE_RURAL"))->Value();
    if (vazioOuZero(propriedade)) {
        for (const char* nome :
             {"Propriedade Rural", "Cidade", "UF", "Distância Asfalto", "Distância Terra", "Distância Total"})
            limpa(f(QString::fromUtf8(nome)));
    } else {
        // Ownership is tested with the producer id stored in the order, so the producer field has
        // to be settled before this one.
        if (F_OrdemCompra &&
            !F_OrdemCompra->ValidaPropriedade(f(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->AsFloat(),
                                              propriedade.toDouble()))
            recusaCampo();
        if (PropriedadeBloqueada(propriedade))
            recusaCampo();
        // The joins to postal code and city are outer joins, so a property with an unknown postal
        // code still returns its row, with city and state null. The total counts a missing
        // distance as 0.
        auto dados =
            abre(QStringLiteral(R"(SELECT /*PRG# 3362*/ P.DESCRICAO, CID.DESCRICAO CIDADE, P.NUMERO_CAR,
       P.LATITUDE, P.LONGITUDE, CID.UF, P.DISTANCIA_ASFALTO, P.DISTANCIA_TERRA,
       NVL(P.DISTANCIA_ASFALTO, 0) + NVL(P.DISTANCIA_TERRA, 0) DISTANCIA_TOTAL
  FROM TARVO_PEC.PROPRIEDADE_RURAL P
  LEFT JOIN TARVO_FIN.CEP CEP ON CEP.CEP = P.CEP
  LEFT JOIN TARVO_FIN.CIDADE CID ON CID.ID_CIDADE = CEP.ID_CIDADE
 WHERE P.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL)"),
                 {{QStringLiteral("ID_PROPRIEDADE_RURAL"), propriedade}});
        auto de = [&dados](const char* coluna) { return dados->FieldByName(QLatin1String(coluna))->Value(); };
        atribui(f(QStringLiteral("Propriedade Rural")), de("DESCRICAO"));
        // The other half of the comparison further down. Entering with "15" and leaving with "22"
        // refreshes the items, while "15" both times does not; after a search the entry text is
        // empty, so they are refreshed in any case.
        GuardaSaidaUF = DBEdit3->Text();
        atribui(f(QStringLiteral("Cidade")), de("CIDADE"));
        atribui(f(QStringLiteral("NUMERO_CAR")), de("NUMERO_CAR"));
        atribui(f(QStringLiteral("LATITUDE")), de("LATITUDE"));
        atribui(f(QStringLiteral("LONGITUDE")), de("LONGITUDE"));
        atribui(f(QStringLiteral("UF")), de("UF"));
        atribui(f(QStringLiteral("Distância Asfalto")), de("DISTANCIA_ASFALTO"));
        atribui(f(QStringLiteral("Distância Terra")), de("DISTANCIA_TERRA"));
        atribui(f(QStringLiteral("Distância Total")), de("DISTANCIA_TOTAL"));
        reabre(Q_PropriedadeRural, QStringLiteral("ID_PROPRIEDADE_RURAL"), propriedade);
    }

    if (GuardaEntradaUF != GuardaSaidaUF && Q_Item_Ordem_Compra_Gado->Active()) {
        // The state's reference value of each item's species, written at once.
        QList<std::pair<QVariant, QVariant>> itens;
        // Item ids and species are collected first, so the updates below do not depend on the
        // dataset's cursor.
        for (Q_Item_Ordem_Compra_Gado->First(); !Q_Item_Ordem_Compra_Gado->Eof();
             Q_Item_Ordem_Compra_Gado->Next())
            itens.append(
                {Q_Item_Ordem_Compra_Gado->FieldByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"))->Value(),
                 Q_Item_Ordem_Compra_Gado->FieldByName(QStringLiteral("Código"))->Value()});
        for (const auto& [item, especie] : itens) {
            // State and species are bound anew for each item, so the query has to be closed and
            // reopened every time round.
            Q_AtualizaPauta->Close();
            Q_AtualizaPauta->ParamByName(QStringLiteral("UF"))->Value = f(QStringLiteral("UF"))->Value();
            Q_AtualizaPauta->ParamByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = especie;
            Q_AtualizaPauta->Open();
            // Without a reference value for that state and species, null is written, so the item
            // does not keep the value of the previous state. A property with no state ends here
            // too, as a null UF matches no row.
            Q_PautaCompraGado->ParamByName(QStringLiteral("Valor Pauta"))->Value =
                Q_AtualizaPauta->IsEmpty() ? QVariant() : Q_AtualizaPauta->Fields(0)->Value();
            Q_PautaCompraGado->ParamByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"))->Value = item;
            Q_PautaCompraGado->ExecSQL();
        }
        // The updates went straight to the table and not through the item dataset, so this call
        // has to wait until the last item is written.
        AtivaQuery();
    }

    // The state is tested again at this point, so the calculated distances are written only while
    // the order row is still in edit or insert.
    if (editandoOuInserindo(MainTable) && !vazioOuZero(propriedade)) {
        // The company selected in the order list window comes first; the order's own company is
        // used only when that window, its query or its value is missing.
        QVariant empresa =
            F_OrdemCompra ? valorDe(F_OrdemCompra->Q_Empresa, QStringLiteral("CODIGO_EMPRESA")) : QVariant();
        if (empresa.isNull())
            empresa = Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"));
        // One database function serves both distances, told apart by the type letter: "T" fills
        // the earth distance and "A" the asphalt distance.
        auto km = [&](const char* tipo) {
            Q_RetornaKM->Close();
            Q_RetornaKM->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->Value = propriedade;
            Q_RetornaKM->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
            Q_RetornaKM->ParamByName(QStringLiteral("TIPO"))->AsString = QLatin1String(tipo);
            Q_RetornaKM->Open();
            return Q_RetornaKM->Fields(0)->AsFloat();
        };
        const double terra = km("T");
        const double asfalto = km("A");
        // These replace the registered distances copied above, because the function also takes the
        // company into account. With 12 of asphalt and 8 of earth the total becomes 20.
        atribui(f(QStringLiteral("Distância Asfalto")), asfalto);
        atribui(f(QStringLiteral("Distância Terra")), terra);
        atribui(f(QStringLiteral("Distância Total")), asfalto + terra);
    }
}

// --- slaughter responsible and type --------------------------------------------------------

void TF_OrdemCompraDetalhe::BTN_ResponsavelAbateClick()
{
    DBEDT_ResponsavelAbate->SetFocus();
    // Any active entity can answer for the slaughter, so unlike the broker and producer searches
    // this one asks for no role.
    const QVariant escolha = PesquisaGlobal5(
        QStringLiteral(" Select /*PRG# 3362*/ distinct e.codigo_entidade \"Entidade\", e.nome "
                       "\"Nome\", e.CPF_CNPJ  from tarvo_ven.entidade e where e.ativa = 1"));
    if (escolha.isNull())
        return;
    EditaOrdem();
    gravaEscolha(DBEDT_ResponsavelAbate, MainTable->FieldByName(QStringLiteral("CODIGO_RESPONSAVEL_ABATE")),
                 escolha);
    DBEDT_ResponsavelAbateExit();
}

// Looks up the entity behind the typed code and writes its name only after all checks have passed.
// A blank code clears id and name together, so the order keeps no responsible that the field does
// not show.
void TF_OrdemCompraDetalhe::DBEDT_ResponsavelAbateExit()
{
    if (!MainTable || !MainTable->Active())
        return;
    EditaOrdem();
    auto f = [this](const QString& nome) { return MainTable->FieldByName(nome); };
    db::Field* codigo = f(QStringLiteral("CODIGO_RESPONSAVEL_ABATE"));
    db::Field* id = f(QStringLiteral("ID_ENTIDADE_RESPONSAVEL_ABATE"));
    db::Field* nome = f(QStringLiteral("RESPONSAVEL_ABATE"));
    if (codigo->AsString().trimmed().isEmpty()) {
        limpa(id);
        limpa(nome);
        return;
    }
    AtivaEntidade(codigo->Value());
    atribui(id, idDaEntidade(Q_Entidade));
    // The id field keeps the 0 after this refusal, and AjustaResponsavelAbate reads 0 as no
    // responsible chosen.
    if (id->AsFloat() == 0) {
        limpa(nome);
        limpa(codigo);
        aviso(QStringLiteral("Responsável não encontrado, ou não cadastrado"));
        recusaCampo();
    }
    // The order's producer, when there is one, must still be active.
    const double pecuarista = f(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->AsFloat();
    if (pecuarista != 0 && EntidadeAtiva(pecuarista) != 1) {
        erro(QStringLiteral(
            "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de "
            "Entidades! "));
        recusaCampo();
    }
    atribui(nome, Q_Entidade->FieldByName(QStringLiteral("NOME"))->Value());
}

// Keeps the panel and its three fields consistent with the slaughter type: "T" shows them and may
// propose the producer, any other value hides and empties them.
void TF_OrdemCompraDetalhe::AjustaResponsavelAbate(const QString& tipoAbate)
{
    if (!MainTable || !MainTable->Active())
        return;
    auto f = [this](const QString& nome) { return MainTable->FieldByName(nome); };
    if (tipoAbate == QLatin1String("T")) {
        PNL_ResponsavelAbate->SetVisible(true);
        // The producer is proposed only if the field is enabled, no responsible is set and the
        // order has a producer. A responsible already chosen is therefore not replaced when the
        // producer changes.
        if (DBEDT_ResponsavelAbate->Enabled() &&
            f(QStringLiteral("ID_ENTIDADE_RESPONSAVEL_ABATE"))->AsFloat() == 0 &&
            f(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->AsFloat() != 0) {
            EditaOrdem();
            atribui(f(QStringLiteral("ID_ENTIDADE_RESPONSAVEL_ABATE")),
                    f(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->Value());
            atribui(f(QStringLiteral("CODIGO_RESPONSAVEL_ABATE")), f(kCodigoPecuarista)->Value());
            atribui(f(QStringLiteral("RESPONSAVEL_ABATE")), f(QStringLiteral("Pecuarista"))->Value());
        }
        return;
    }
    PNL_ResponsavelAbate->SetVisible(false);
    for (const char* nome :
         {"ID_ENTIDADE_RESPONSAVEL_ABATE", "CODIGO_RESPONSAVEL_ABATE", "RESPONSAVEL_ABATE"}) {
        db::Field* campo = f(QLatin1String(nome));
        // The order goes into edit only when there is something to clear, so an order whose fields
        // are already empty stays unmodified.
        if (!campo->IsNull()) {
            EditaOrdem();
            limpa(campo);
        }
    }
}

void TF_OrdemCompraDetalhe::cxDBRadioGroup1Click()
{
    if (!editandoOuInserindo(MainTable))
        return;
    db::Field* tipo = MainTable->FieldByName(QStringLiteral("TIPO_ABATE"));
    // Index 1 stands for "T"; every other index, including no selection, is stored as "P".
    atribui(tipo, cxDBRadioGroup1->ItemIndex() == 1 ? QStringLiteral("T") : QStringLiteral("P"));
    // The responsible's fields are proposed or cleared here only for a new order. In an existing
    // one the click just toggles the panel, and the fields are adjusted when the producer field is
    // next left.
    if (MainTable->State() == db::DataSetState::Insert)
        AjustaResponsavelAbate(tipo->AsString());
    PNL_ResponsavelAbate->SetVisible(tipo->AsString() == QLatin1String("T"));
    // The type has already been written when this check runs, so a refusal stops the click but
    // does not restore the earlier choice.
    if (F_OrdemCompra && !F_OrdemCompra->validarOCTerceiro()) {
        aviso(QStringLiteral("É Necessário Cadastrar um Almoxarifado do Tipo \"Estoque de Terceiro\" para o "
                             "Pecuarista ") +
              Campo(kCodigoPecuarista).toString() + QStringLiteral(" - ") +
              Campo(QStringLiteral("Pecuarista")).toString());
        recusaCampo();
    }
}

void TF_OrdemCompraDetalhe::cxDBRadioGroupNegociacaoClick()
{
    // The live weight price tab belongs to the second negotiation option alone; this changes what
    // is visible and touches no order field.
    tabPrecoPesoVivo->SetTabVisible(cxDBRadioGroupNegociacao->ItemIndex() == 1);
}

// --- freight and carrier -------------------------------------------------------------------

void TF_OrdemCompraDetalhe::DezoveDBRadioGroup1Click()
{
    RegraFrete();
}

// With the second freight option the carrier is locked, greyed and emptied; with any other it is
// opened for typing again. The controls are set before the order is tested, so their look is right
// even while no order is open.
void TF_OrdemCompraDetalhe::RegraFrete()
{
    const bool produtor = DezoveDBRadioGroup1->ItemIndex() == 1;
    DBEdit6->SetReadOnly(produtor);
    corEdicao(DBEdit6, !produtor);
    b_transportadora->SetEnabled(!produtor);
    if (!produtor || !MainTable || !MainTable->Active())
        return;
    for (const char* nome : {"Código Transportadora", "Razão Social Transportadora"}) {
        db::Field* campo = MainTable->FieldByName(QString::fromUtf8(nome));
        // An order without a carrier is not put into edit, so applying the rule to it does not
        // make it look changed.
        if (!campo->IsNull()) {
            EditaOrdem();
            limpa(campo);
        }
    }
}

void TF_OrdemCompraDetalhe::b_transportadoraClick()
{
    DBEdit6->SetFocus();
    const QVariant escolha =
        PesquisaGlobal5(QStringLiteral(" Select /*PRG# 3362*/ sequencial_transportadora "
                                       "\"Código\", razao_social \"Razão Social\"    from "
                                       "tarvo_ven.transportadora "));
    if (escolha.isNull())
        return;
    EditaOrdem();
    gravaEscolha(DBEdit6, MainTable->FieldByName(QStringLiteral("Código Transportadora")), escolha);
    DBEdit6Exit();
}

// Unlike the party fields, this does not start an edit: if the order is not being edited, nothing
// is looked up. An unknown code gives a null name, which empties the carrier name without a
// message.
void TF_OrdemCompraDetalhe::DBEdit6Exit()
{
    if (!editandoOuInserindo(MainTable))
        return;
    atribui(MainTable->FieldByName(QStringLiteral("Razão Social Transportadora")),
            primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ razao_social FROM tarvo_ven.transportadora "
                                         " WHERE sequencial_transportadora = :sequencial_transportadora"),
                          {{QStringLiteral("sequencial_transportadora"),
                            Campo(QStringLiteral("Código Transportadora"))}}));
}

// --- currency ----------------------------------------------------------------------------

namespace {

// Only the national currency and the two foreign ones of the suite's settings.
const char* const kMoedasConfiguradas =
    R"(EXISTS (SELECT 1           FROM tarvo.config_tarvo c          WHERE c.moeda_nacional = i.codigo_indice         UNION ALL         SELECT 1           FROM tarvo.config_tarvo c          WHERE c.moeda_estrangeira1 = i.codigo_indice         UNION ALL         SELECT 1           FROM tarvo.config_tarvo c          WHERE c.moeda_estrangeira2 = i.codigo_indice))";

} // namespace

void TF_OrdemCompraDetalhe::b_moedaClick()
{
    DBEdit4->SetFocus();
    // The shared currency condition refers to the alias i, so each statement that includes it must
    // give tarvo_fin.indice that alias.
    const QVariant escolha = PesquisaGlobal5(
        QStringLiteral(
            "SELECT /*PRG# 3362*/  codigo_indice \"Código\",         descricao     \"Descrição\"   FROM "
            "tarvo_fin.indice i  WHERE ") +
        QLatin1String(kMoedasConfiguradas) + QStringLiteral("   ORDER BY i.codigo_indice "));
    if (escolha.isNull())
        return;
    EditaOrdem();
    gravaEscolha(DBEdit4, MainTable->FieldByName(QStringLiteral("Código Moeda")), escolha);
    DBEdit4Exit();
}

void TF_OrdemCompraDetalhe::DBEdit4Exit()
{
    if (!editandoOuInserindo(MainTable))
        return;
    // The same currency condition applies to typed codes: one that exists but is not among the
    // configured currencies gets a null description, and the code itself stays in the field.
    MainTable->FieldByName(QStringLiteral("Descrição Moeda"))->Value =
        primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ i.descricao FROM tarvo_fin.indice i "
                                     " WHERE i.codigo_indice = :codigo_indice AND ") +
                          QLatin1String(kMoedasConfiguradas),
                      {{QStringLiteral("codigo_indice"), Campo(QStringLiteral("Código Moeda"))}});
}

// --- slaughter destination -----------------------------------------------------------------

void TF_OrdemCompraDetalhe::b_destino_abateClick()
{
    DBEdt_Procedencia->SetFocus();
    const QVariant escolha =
        PesquisaGlobal5(QStringLiteral(" SELECT D.SIGLA \"Sigla\",          D.DESCRICAO \"Descrição\"    "
                                       "FROM TARVO_PEC.DESTINO_ABATE D   WHERE "
                                       "TIPO_DESTINO = 'P'   AND NVL(ATIVO,1) = 1 "));
    if (escolha.isNull())
        return;
    EditaOrdem();
    gravaEscolha(DBEdt_Procedencia, MainTable->FieldByName(QStringLiteral("SIGLA")), escolha);
    DBEdt_ProcedenciaExit();
}

// Turns the typed destination code into its id, description, tracking flag and signature
// requirement. The signature card check closes each path, since the requirement may just have
// changed.
void TF_OrdemCompraDetalhe::DBEdt_ProcedenciaExit()
{
    // An order that is only being viewed still gets the signature card check, but none of its
    // fields are touched.
    if (!editandoOuInserindo(MainTable)) {
        VerificaCartaoAssinatura();
        return;
    }
    auto f = [this](const char* nome) { return MainTable->FieldByName(QLatin1String(nome)); };
    bool recusada = false;
    if (f("SIGLA")->AsString().trimmed().isEmpty()) {
        for (const char* nome :
             {"ID_DESTINO_ABATE", "SIGLA", "DESCRICAO_DESTINO_ABATE", "EXIGE_CONFERENCIA_ASSINATURA"})
            limpa(f(nome));
    } else {
        // Repeats the search's conditions, so a typed code is accepted only where the search would
        // offer it. A destination whose ATIVO is null counts as active.
        auto destino = abre(
            QStringLiteral("SELECT SIGLA, RASTREADO, DESCRICAO,ID_DESTINO_ABATE,EXIGE_CONFERENCIA_ASSINATURA "
                           "from TARVO_PEC.DESTINO_ABATE\n"
                           " WHERE SIGLA = :SIGLA  \n"
                           "   AND  TIPO_DESTINO = 'P'\n"
                           "   AND NVL(ATIVO,1) = 1 "),
            {{QStringLiteral("SIGLA"), f("SIGLA")->AsString()}});
        if (!destino->IsEmpty()) {
            atribui(f("RASTREADO"), destino->FieldByName(QStringLiteral("RASTREADO"))->Value());
            atribui(f("DESCRICAO_DESTINO_ABATE"), destino->FieldByName(QStringLiteral("DESCRICAO"))->Value());
            atribui(f("ID_DESTINO_ABATE"), destino->FieldByName(QStringLiteral("ID_DESTINO_ABATE"))->Value());
            f("EXIGE_CONFERENCIA_ASSINATURA")->Value =
                destino->FieldByName(QStringLiteral("EXIGE_CONFERENCIA_ASSINATURA"))->Value();
        } else {
            // The description goes first, then the message, then the code and id. The signature
            // requirement is set to 0 here, while a blank code leaves it null.
            limpa(f("DESCRICAO_DESTINO_ABATE"));
            aviso(QStringLiteral("Sigla não cadastrada ou inativa!!"));
            limpa(f("SIGLA"));
            // The destination goes with its code: the order must not keep one it no longer shows.
            limpa(f("ID_DESTINO_ABATE"));
            atribui(f("EXIGE_CONFERENCIA_ASSINATURA"), 0);
            recusada = true;
        }
    }
    // Has to follow the writes above and precede the refusal, which throws and would skip it.
    VerificaCartaoAssinatura();
    if (recusada)
        recusaCampo();
}

// --- buyer -------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::SpeedButton14Click()
{
    DBEdit7->SetFocus();
    if (!F_PesquisaGlobal)
        ui::CreateForm(F_PesquisaGlobal);
    // This search window is shared and keeps its query, so the statement, result column and search
    // mode are all set again before it opens.
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL =
        QStringList{QStringLiteral("Select /*PRG #1754*/  f.nome \"Nome\", f.codigo_funcionario \"Código\" "),
                    QStringLiteral("  from tarvo_rh.funcionario f,                                     "),
                    QStringLiteral("       tarvo_ven.v_entidade e                                      "),
                    QStringLiteral(" Where f.data_demissao is null                                     "),
                    QStringLiteral("   and f.id_entidade = e.id_entidade and f.nome like :wordsearch     ")};
    // The list shows the name first and the code second; column 2 is therefore the one returned
    // and stored in the order.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull())
        return;
    EditaOrdem();
    gravaEscolha(DBEdit7, MainTable->FieldByName(QStringLiteral("Código Funcionário")), escolha);
    DBEdit7Exit();
}

// Checks the buyer in two steps: the code must belong to an employee, and the entity linked to
// that employee must be active. An empty or zero code just clears the name and is accepted.
void TF_OrdemCompraDetalhe::DBEdit7Exit()
{
    if (!editandoOuInserindo(MainTable))
        return;
    db::Field* codigo = MainTable->FieldByName(QStringLiteral("Código Funcionário"));
    db::Field* nome = MainTable->FieldByName(QStringLiteral("Comprador Ordem Compra"));
    if (vazioOuZero(codigo->Value())) {
        limpa(nome);
        return;
    }
    auto funcionario = abre(QStringLiteral("SELECT /*PRG# 3362*/ NOME, ID_ENTIDADE FROM TARVO_RH.FUNCIONARIO "
                                           " WHERE CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO"),
                            {{QStringLiteral("CODIGO_FUNCIONARIO"), codigo->Value()}});
    // Code and name are cleared before the refusal, because recusaCampo does not return.
    if (funcionario->IsEmpty()) {
        informacao(QStringLiteral("O Código selecionado não é um Funcionário Comprador válido! "));
        limpa(codigo);
        limpa(nome);
        recusaCampo();
    }
    atribui(nome, funcionario->FieldByName(QStringLiteral("NOME"))->Value());
    if (EntidadeAtiva(funcionario->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsFloat()) != 1) {
        erro(QStringLiteral(
            "Atenção! Esse Comprador encontra-se inativado no Sistema. Verificar o Cadastro de "
            "Entidades! "));
        recusaCampo();
    }
}

// Applies the display side of the producer rules without editing: it writes no order field and
// refuses nothing. An entity that lacks the producer role only brings up a message, so an existing
// order can still be viewed.
void TF_OrdemCompraDetalhe::ValidaPecuaristaShow()
{
    PNL_ResponsavelAbate->SetVisible(Campo(QStringLiteral("TIPO_ABATE")).toString() == QLatin1String("T"));
    const QVariant codigo = Campo(kCodigoPecuarista);
    if (vazioOuZero(codigo))
        return;
    AtivaEntidade(codigo);
    const QVariant id = idDaEntidade(Q_Entidade);
    if (!EntidadeComPapel(id, "Proprietario"))
        informacao(QStringLiteral("O Código selecionado não é um pecuarista válido! "));
    // A missing producer row or a null flag converts to 0, so the box stays hidden unless the flag
    // is exactly 1.
    DBCheckBoxFunrural->SetVisible(BuscaCampo(QStringLiteral("TARVO_PEC.PECUARISTA"),
                                              QStringLiteral("DESTACA_FUNRURAL"),
                                              QStringLiteral("ID_ENTIDADE"), QString(), id)
                                       .toInt() == 1);
}
