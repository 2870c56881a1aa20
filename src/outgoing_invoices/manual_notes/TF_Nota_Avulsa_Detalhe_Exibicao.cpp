// Showing a manual note's header: the company's settings, the category's panels, the state that
// locks the window, and changing tabs.
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

namespace {

// Writes a value only when it changes it, so that showing a note does not mark it as altered.
void Atribui(db::Field* campo, const QVariant& valor)
{
    if (campo->IsNull() && (valor.isNull() || valor.toString().isEmpty()))
        return;
    if (!campo->IsNull() && !valor.isNull() && campo->Value().toString() == valor.toString())
        return;
    campo->Value = valor;
}

const char* const kCamposCupom[] = {"SEQUENCIAL_PDV", "NUMERO_CUPOM_FISCAL", "DATA_EMISSAO_CUPOM_FISCAL",
                                    "CODIGO_PDV", "NOME_PDV"};

} // namespace

QVariant TF_Nota_Avulsa_Detalhe::Nota() const
{
    return MainTable ? MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value() : QVariant();
}

QString TF_Nota_Avulsa_Detalhe::Valor(const char* campo) const
{
    return MainTable->FieldByName(QString::fromLatin1(campo))->AsString();
}

void TF_Nota_Avulsa_Detalhe::FormShow()
{
    db::Query& q = *MainTable;
    FirstTabField = edtEspecie;
    TF_DetailGrid2::FormShow();

    const QVariant empresa = q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    auto nfe = ConsultaComParametros(QStringLiteral("SELECT UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, "
                                                    "NVL(EXIBIR_PEDIDO_NOTA_AVULSA, 0) FROM TARVO_VEN.PARAMETROS "
                                                    "WHERE CODIGO_EMPRESA = :EMPRESA"),
                                     {{QStringLiteral("EMPRESA"), empresa}});
    utiliza_nfe = nfe->IsEmpty() ? 0 : nfe->Fields(0)->AsInteger();
    tipo_ambiente = nfe->IsEmpty() ? 0 : nfe->Fields(1)->AsInteger();
    const int exibePedido = nfe->IsEmpty() ? 0 : nfe->Fields(2)->AsInteger();
    GuardaNumeracaoInicial();

    auto cat = ConsultaComParametros(QStringLiteral(R"(SELECT NVL(NFE_TRANSMITIDA_FORA_SISTEMA, 0), SUB_OPERACAO,
       NVL(OBRIGATORIO_TITULO_RECEBER, 0), NVL(NOTA_TRANSFERENCIA_ICMS, 0), NVL(INFORMAR_OS_TERCEIRO, 0)
  FROM TARVO_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA)"),
                                     {{QStringLiteral("CATEGORIA"), q.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value()}});
    const bool fora = !cat->IsEmpty() && cat->Fields(0)->AsInteger() == 1;
    b_fecha->SetEnabled(fora);
    Fecha1->SetEnabled(true);
    pnlEmbarque->SetVisible(!cat->IsEmpty() && cat->Fields(1)->AsString() == QLatin1String("EXP"));
    vObrigatorioTituloReceber = cat->IsEmpty() ? 0 : cat->Fields(2)->AsInteger();
    NFE_transferencia_icms = cat->IsEmpty() ? 0.0 : cat->Fields(3)->AsFloat();

    MostraCorpo();
    const QVariant nota = Nota();
    AbreNaNota(*Q_Item_Servico, nota);
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
    Q_Parametros->Open();
    const QString versao = Q_Parametros->IsEmpty()
                               ? QStringLiteral("3.10")
                               : Q_Parametros->FieldByName(QStringLiteral("VERSAO_XML_NFE"))->AsString();
    Q_ModalidadeFrete->Close();
    Q_ModalidadeFrete->ParamByName(QStringLiteral("VERSAO_XML_NFE"))->Value = versao;
    Q_ModalidadeFrete->Open();
    cbModalidadeFrete->ReloadList();

    MostraCancelamento(fora);
    TravaNumeracao(fora);

    const bool selo = ParametroInteiro("UTILIZA_SELO_FISCAL") == 1;
    edtSelo->SetVisible(selo);
    edtSelo->SetEnabled(selo);
    lblSelo->SetVisible(selo);
    if (selo)
        edtSelo->SetEditMask(QStringLiteral("0000000 0"));
    const bool complemento = BuscaValorConfig(QStringLiteral("VISUALIZA_NUMERO_COMPLEMENTO")).toInt() == 1;
    lblComplemento->SetVisible(complemento);
    edtComplemento->SetVisible(complemento);
    chkNotaManual->move(complemento ? 100 : 8, chkNotaManual->y());

    AbreNaNota(*Q_Titulo_Receber, nota);
    AbreNaNota(*Q_Tributacao, nota);
    edtPlaca->SetEditMask(QStringLiteral("aaa 9a99;0;_"));
    const QString calculo = BuscaValorConfig(QStringLiteral("CALCULO_FATURAMENTO")).toString().trimmed();
    chkNotaManual->SetVisible(calculo == QLatin1String("METODO_A"));
    if (exibePedido == 0 || exibePedido == 1)
        for (QWidget* c : std::initializer_list<QWidget*>{lblPedido, edtPedido, edtEmissaoPedido, b_pedido})
            c->setVisible(exibePedido == 1);
    if (calculo == QLatin1String("METODO_E") && q.State() == db::DataSetState::Insert)
        q.FieldByName(QStringLiteral("OBSERVACOES_ADICIONAIS"))->AsString =
            QStringLiteral("ICMS DIFERIDO NOS TERMOS DO ARTIGO 364 DO RICMS / 00 - DECRETO 45.490/00.");

    TravaClientePorTitulos();
    AplicaCategoria();

    if (pnlCupomFiscal->Visible() && q.State() == db::DataSetState::Edit) {
        auto situacao = ConsultaComParametros(
            QStringLiteral("SELECT SITUACAO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
            {{QStringLiteral("ID"), q.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value()}});
        const bool autorizada = !situacao->IsEmpty() && situacao->Fields(0)->AsString() == QLatin1String("A");
        for (ui::DBEdit* e : {edtCodigoEcf, edtNumeroCupom, edtDataCupom})
            AjustaControleEdicaoBool(e, !autorizada);
    }
    const QString estado = Valor("SITUACAO");
    const bool aberta = estado.isEmpty() || !QStringLiteral("GICR").contains(estado);
    AtivaDesativaTela(aberta ? 1 : 0);
    if (aberta) {
        // Opening the controls keeps the locks of the numbering and of the titles.
        TravaNumeracao(fora);
        TravaClientePorTitulos();
    }
    HabilitaBotoesListas();

    valida_cfop = q.FieldByName(QStringLiteral("VALIDA_CFOP"))->AsInteger();
    edtDescontoValor->SetEnabled(false);
    lblDescontoValor->SetEnabled(false);

    AbreNaNota(*Q_NotaSaidaDocumentos, nota);
    TabSheetContainer->SetTabVisible(!cat->IsEmpty() && cat->Fields(4)->AsInteger() == 1);
    AbreNaNota(*Q_Container, nota);
    HabilitaContainers();

    if (liberacao == Liberacao::Transferencia) {
        HabilitaTransferencia();
    } else if (liberacao == Liberacao::Nenhuma) {
        HabilitaTudo(false);
        B_Novo->SetEnabled(false);
        B_Grava->SetEnabled(false);
    }
}

int TF_Nota_Avulsa_Detalhe::ParametroInteiro(const char* coluna) const
{
    return Q_Parametros->Active() && !Q_Parametros->IsEmpty()
               ? Q_Parametros->FieldByName(QString::fromLatin1(coluna))->AsInteger()
               : 0;
}

void TF_Nota_Avulsa_Detalhe::GuardaNumeracaoInicial()
{
    serie_inicial = Valor("SERIE");
    especie_inicial = Valor("ESPECIE");
    nota_inicial = MainTable->FieldByName(QStringLiteral("NOTA_SAIDA"))->AsFloat;
}

void TF_Nota_Avulsa_Detalhe::MostraCancelamento(bool fora)
{
    b_cancela->SetEnabled(Valor("SITUACAO_NOTA") != QLatin1String("C"));
    b_cancela->SetVisible(fora && Valor("SITUACAO") == QLatin1String("I"));
}

void TF_Nota_Avulsa_Detalhe::TravaNumeracao(bool fora)
{
    // The number comes from the numbering (or the NF-e in production); a category transmitting
    // outside the system keeps it typed.
    const bool controlada =
        ParametroInteiro("CONTROLA_NUMERACAO_NOTA") == 1 || (utiliza_nfe == 1 && tipo_ambiente == 1);
    const bool aberta = !controlada || fora;
    for (ui::DBEdit* e : {edtNumero, edtEspecie, edtSerie})
        AjustaControleEdicaoBool(e, aberta);
    if (!aberta) {
        AjustaControleEdicaoBool(edtChaveAcesso, false);
        if (edtCategoria->isEnabled() && edtCategoria->isVisible())
            FocaSePuder(edtCategoria);
    }
}

void TF_Nota_Avulsa_Detalhe::TravaClientePorTitulos()
{
    // Opening the titles locks the client of a note that has any (Q_Titulo_ReceberAfterOpen).
    AbreNaNota(*Q_Titulo_Receber, Nota());
}

void TF_Nota_Avulsa_Detalhe::AplicaCategoria()
{
    db::Query& q = *MainTable;
    auto cat = ConsultaComParametros(QStringLiteral(R"(SELECT NVL(NOTA_COMPLEMENTO, 0), NVL(NOTA_SERVICO_ELETRONICA, 0),
       NVL(CUPOM_FISCAL_REFERENCIADO, 0), OPERACAO, NVL(INFORMAR_REF_NFE, 0), NVL(OBRIGATORIO_TITULO_RECEBER, 0),
       NVL(NFE_PRODUTOR_RURAL, 0)
  FROM TARVO_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA)"),
                                     {{QStringLiteral("CATEGORIA"), q.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value()}});
    auto flag = [&cat](int i) { return cat->IsEmpty() ? 0 : cat->Fields(i)->AsInteger(); };
    NOTA_SERVICO_ELETRONICA = flag(1);
    vObrigatorioTituloReceber = flag(5);
    vCategoria = flag(6);
    NFE_PRODUTOR_RURAL = vCategoria;
    TabSheetDocumentos->SetTabVisible(false);
    const bool edicao = EmEdicao(q);
    if (edicao && !cat->IsEmpty())
        Atribui(q.FieldByName(QStringLiteral("OPERACAO_CATEGORIA")), cat->Fields(3)->Value());
    pnlAtividadeServico->SetVisible(NOTA_SERVICO_ELETRONICA == 1);
    const auto limpaCupom = [&] {
        if (edicao)
            for (const char* c : kCamposCupom)
                Atribui(q.FieldByName(QString::fromLatin1(c)), QVariant());
    };
    if (flag(0) == 1) {
        pnlNotaReferenciada->SetVisible(true);
        pnlCupomFiscal->SetVisible(false);
        resize(width(), 700);
        limpaCupom();
    } else if (flag(2) == 1) {
        pnlCupomFiscal->SetVisible(true);
        pnlNotaReferenciada->SetVisible(false);
        resize(width(), 700);
    } else {
        pnlNotaReferenciada->SetVisible(false);
        pnlCupomFiscal->SetVisible(false);
        resize(width(), 660);
        limpaCupom();
        TabSheetDocumentos->SetTabVisible(flag(4) == 1);
    }
}

void TF_Nota_Avulsa_Detalhe::DBEdit17Enter()
{
    OldCategoria = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->AsFloat;
}

void TF_Nota_Avulsa_Detalhe::DBEdit17Exit()
{
    db::Query& q = *MainTable;
    const bool edicao = EmEdicao(q);
    const QVariant categoria = q.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value();
    auto cat = ConsultaComParametros(QStringLiteral(R"(SELECT DESCRICAO, NVL(PERMITE_NOTA_AVULSA, 0), NVL(ATIVA, 0),
       NVL(GERA_DOC_SEM_VALIDADE_FISCAL, 0), NVL(NOTA_SERVICO_ELETRONICA, 0), SUB_OPERACAO,
       NVL(OBRIGATORIO_TITULO_RECEBER, 0), NVL(NFE_PRODUTOR_RURAL, 0), NVL(NOTA_TRANSFERENCIA_ICMS, 0),
       NVL(NFE_TRANSMITIDA_FORA_SISTEMA, 0), NVL(INFORMAR_OS_TERCEIRO, 0)
  FROM TARVO_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA)"),
                                     {{QStringLiteral("CATEGORIA"), categoria}});
    auto flag = [&cat](int i) { return cat->IsEmpty() ? 0 : cat->Fields(i)->AsInteger(); };
    if (edicao) {
        const bool valida = flag(1) == 1 && flag(2) == 1;
        Atribui(q.FieldByName(QStringLiteral("DESCRICAO_CATEGORIA")), valida ? cat->Fields(0)->Value() : QVariant());
    }
    NewCategoria = categoria.toDouble();
    NOTA_SERVICO_ELETRONICA = flag(4);
    vObrigatorioTituloReceber = flag(6);
    NFE_PRODUTOR_RURAL = flag(7);
    NFE_transferencia_icms = flag(8);
    const bool fora = flag(9) == 1;
    if (q.State() == db::DataSetState::Insert || (q.State() == db::DataSetState::Edit && NewCategoria != OldCategoria))
        if (AtribuiNumeracao)
            AtribuiNumeracao(flag(3) == 1);
    MostraCancelamento(fora);
    TravaNumeracao(fora);
    AplicaCategoria();
    if (pnlNotaReferenciada->Visible() && edicao) {
        const std::pair<const char*, const char*> copias[] = {{"ESPECIE_REFERENCIADA", "ESPECIE"},
                                                              {"SERIE_REFERENCIADA", "SERIE"}};
        for (const auto& [destino, origem] : copias)
            if (Valor(destino).isEmpty())
                q.FieldByName(QString::fromLatin1(destino))->AsString = Valor(origem);
        if (PageControl1->ActivePage() == TabSheetCorpo)
            FocaSePuder(edtNumeroReferenciada);
        const QString finalidade = Valor("FINALIDADE_EMISSAO");
        if (finalidade.isEmpty() || finalidade == QLatin1String("1"))
            q.FieldByName(QStringLiteral("FINALIDADE_EMISSAO"))->AsString = QStringLiteral("2");
    }
    if (vCategoria == 1 && edicao && Q_Parametros->Active() && !Q_Parametros->IsEmpty()) {
        q.FieldByName(QStringLiteral("ESPECIE"))->Value =
            Q_Parametros->FieldByName(QStringLiteral("ESPECIE_NFE_SAI_PRODUTOR_RURAL"))->Value();
        q.FieldByName(QStringLiteral("SERIE"))->Value =
            Q_Parametros->FieldByName(QStringLiteral("SERIE_NFE_SAI_PRODUTOR_RURAL"))->Value();
    }
    pnlAtividadeServico->SetVisible(NOTA_SERVICO_ELETRONICA == 1);
    pnlEmbarque->SetVisible(!cat->IsEmpty() && cat->Fields(5)->AsString() == QLatin1String("EXP"));
    TabSheetContainer->SetTabVisible(flag(10) == 1);
}

void TF_Nota_Avulsa_Detalhe::AtivaDesativaTela(int Status)
{
    if (Status == 0) {
        b_fecha->SetCaption(QStringLiteral("&Reabrir"));
        b_fecha->SetHint(QStringLiteral("Reabri a Nota Fiscal"));
        Fecha1->SetCaption(QStringLiteral("&Reabrir"));
    } else {
        b_fecha->SetCaption(QStringLiteral("Fec&har"));
        b_fecha->SetHint(QStringLiteral("Efetua o Fechamento da Nota Fiscal"));
        Fecha1->SetCaption(QStringLiteral("Fecha&r"));
    }
    HabilitaControles(Panel_Cabecalho, Status == 1);
    HabilitaControles(PageControl1, Status == 1);
    // The pages themselves stay reachable: only what they hold is locked.
    PageControl1->SetEnabled(true);
    gridContainer->SetEnabled(Status == 1);
    HabilitaContainers();
}

void TF_Nota_Avulsa_Detalhe::HabilitaContainers()
{
    const bool aberta = b_fecha->Caption() == QLatin1String("Fec&har");
    const bool linhas = Q_Container->Active() && !Q_Container->IsEmpty();
    b_add_container->SetEnabled(aberta);
    b_altera_container->SetEnabled(aberta && linhas);
    b_exclui_container->SetEnabled(aberta && linhas);
}

bool TF_Nota_Avulsa_Detalhe::NFeTrasmitidaForaSistema()
{
    return ConsultaComParametros(QStringLiteral("SELECT NVL(NFE_TRANSMITIDA_FORA_SISTEMA, 0) FROM TARVO_VEN.CATEGORIA_PEDIDO "
                                                "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA"),
                                 {{QStringLiteral("CATEGORIA"),
                                   MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value()}})
               ->Fields(0)
               ->AsInteger() == 1;
}

void TF_Nota_Avulsa_Detalhe::PageControl1Change()
{
    db::Query& q = *MainTable;
    if (Valor("CODIGO_CLIENTE").trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Cliente não informado, não é permitido mudar de aba antes de informar o cliente!"),
                       ui::mtInformation, {ui::mbOK});
        MostraCorpo();
        return;
    }
    if (EmEdicao(q)) {
        Grava();
        Altera();
        GuardaNumeracaoInicial();
    }
    ui::TabSheet* pagina = PageControl1->ActivePage();
    const QVariant nota = Nota();
    if (pagina == TabSheetTributacao) {
        b_reprocessa_tributacao->SetVisible(PaisDaEmpresa(nota) == QLatin1String("55"));
    } else if (pagina == TabSheetTitulos) {
        AbreNaNota(*Q_Titulo_Receber, nota);
        if (vObrigatorioTituloReceber != 2 && Q_Titulo_Receber->IsEmpty()) {
            UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
                Q_Gera_Titulo->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value = nota;
                Q_Gera_Titulo->ExecSQL();
            });
            AbreNaNota(*Q_Titulo_Receber, nota);
        }
    } else if (pagina == TabSheetDivergencias) {
        AbreNaNota(*Q_Divergencias, nota);
    }
}

QString TF_Nota_Avulsa_Detalhe::PaisDaEmpresa(const QVariant& nota)
{
    auto pais = ConsultaComParametros(QStringLiteral(R"(SELECT P.CODIGO_PAIS FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA
  JOIN TARVO_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS
 WHERE N.SEQUENCIAL_NOTA_SAIDA = :NOTA)"),
                                      {{QStringLiteral("NOTA"), nota}});
    return pais->IsEmpty() ? QString() : pais->Fields(0)->AsString().trimmed();
}

void TF_Nota_Avulsa_Detalhe::GeraTributacaoSeFaltar(const QVariant& nota)
{
    AbreNaNota(*Q_Tributacao, nota);
    if (!Q_Tributacao->IsEmpty() || PaisDaEmpresa(nota) != QLatin1String("55"))
        return;
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
        Q_Gera_Tributacao->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value = nota;
        Q_Gera_Tributacao->ExecSQL();
    });
    AbreNaNota(*Q_Tributacao, nota);
}
