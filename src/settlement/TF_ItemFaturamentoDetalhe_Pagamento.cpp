// The payment page: how the amount of the current invoice row is paid to the producer. Lines
// are added, altered and deleted through the payment-line dialog and checked when posted.
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/Values.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/AtualizacaoFormaPagamento.h"
#include "settlement/RegrasPagamentoAcerto.h"
#include "settlement/TF_DetalheAcertoFormaPagamento.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

using namespace ordem_compra_detalhe;

namespace {

// Takes every payment action through one handler: buttons, menu items and the grid's double click
// all call SpeedButton1Click, which tells them apart by Sender, fills the dialog's context and
// lets the dialog work on Q_FormaPagamento. Posting a line runs the before-post event, which
// gathers the stored sums, the dialog's earlier values and the base amount, hands them to
// CalculaLinhaPagamento and writes the results back to the row. The member situacao_pagamento must
// be set before the dialog runs, because the post reads it to know a new line from an altered one.
// Afterwards the page is reloaded, also when the dialog fails.
QVariant parametroDe(const TF_FaturamentoDetalhe& fat, const char* coluna)
{
    return valorDe(fat.Q_Parametros, QLatin1String(coluna));
}

} // namespace

void TF_ItemFaturamentoDetalhe::MontaPagamento()
{
    Upd_FormaPagamento =
        AtualizacaoFormaPagamento(this, QStringLiteral("3331"), {},
                                  {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                                   QStringLiteral("VALOR_ADIANTAMENTO"), QStringLiteral("VALOR_OCORRENCIA")});
    Upd_FormaPagamento->setObjectName(QStringLiteral("Upd_FormaPagamento"));
    Q_FormaPagamento->UpdateObject = Upd_FormaPagamento;
    Q_FormaPagamento->AfterInsert = [this](db::Query&) { Q_FormaPagamentoAfterInsert(); };
    Q_FormaPagamento->BeforePost = [this](db::Query&) { Q_FormaPagamentoBeforePost(); };
    // The layout depends on amounts of the current line, so it is worked out again whenever the
    // current line changes.
    Q_FormaPagamento->AfterScroll = [this](db::Query&) { AjustaColunasPagamento(); };

    // Counts only lines with SITUACAO_PAGAMENTO C, the value given to each line inserted on this
    // page. With no such line the SUM is NULL.
    Q_ValorTotal = novaConsulta(this, "Q_ValorTotal", QStringLiteral(R"(SELECT /*PRG# 3331*/ SUM(VALOR) AS VALOR_TOTAL
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO
 WHERE ID_ACERTO = :ID_ACERTO
   AND SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada
   AND SITUACAO_PAGAMENTO = 'C')"));
    // Only prepared here; the before-post event fills in the company and the date and opens it.
    Q_DiaUtil = novaConsulta(this, "Q_DiaUtil", QStringLiteral(
        "SELECT /*PRG# 3331*/ TARVO_FIN.PKG_FINANCEIRO.DIA_UTIL(:CODIGO_EMPRESA, :DATA) AS DATA FROM DUAL"));

    SpeedButton1->OnClick = [this] { SpeedButton1Click(SpeedButton1); };
    SpeedButton2->OnClick = [this] { SpeedButton1Click(SpeedButton2); };
    SpeedButton5->OnClick = [this] { SpeedButton1Click(SpeedButton5); };
    Adiciona1->OnClick = [this] { SpeedButton1Click(Adiciona1); };
    Modifica1->OnClick = [this] { SpeedButton1Click(Modifica1); };
    Exclui1->OnClick = [this] { SpeedButton1Click(Exclui1); };
    DBGrid2->OnDblClick = [this] { SpeedButton1Click(DBGrid2); };
    // Wide enough for its title.
    DBGrid2->ColumnByField(QStringLiteral("CAIXA_DISPONIVEL"))->SetWidth(110);
    // Lines over the day's purchase cash, while the cash limit is on.
    DBGrid2->OnDrawCell = [this](const ui::GridRow& row, const ui::Column&, ui::CellStyle& estilo) {
        if (parametroDe(Faturamento(), "ATIVA_ALCADA_COMPRA").toDouble() == 1 &&
            row.Value(QStringLiteral("STATUS_CX")).toString() == QLatin1String("Excedido"))
            estilo.Foreground = QColor(Qt::red);
    };
}

// Checks that the settlement may still be changed, then opens the dialog for a new, altered or
// deleted line according to Sender.
void TF_ItemFaturamentoDetalhe::SpeedButton1Click(QObject* Sender)
{
    // The state of SpeedButton1 governs every control wired to this handler, including the menu
    // items and the double click.
    if (!SpeedButton1->Enabled())
        return;
    // 1.
    const double idAcerto = Campo(QStringLiteral("ID_ACERTO")).toDouble();
    if (VerificaAcertoEncerrado() || Faturamento().TituloBaixadoAcerto(idAcerto, true) || ExisteDevolucao(idAcerto))
        return;
    // 2.
    if (!Q_AcertoNotaFiscal->Active() || Q_AcertoNotaFiscal->IsEmpty()) {
        erro(QStringLiteral("Necessário informar a nota fiscal do produtor antes de informar a forma de pagamento !"));
        return;
    }
    // Kept apart because reopening the invoice query loses the current position.
    const QVariant notaFiscal = Q_AcertoNotaFiscal->FieldByName(QStringLiteral("ID_ACERTO_NOTA_FISCAL"))->Value();
    // 4. Whatever the dialog did, the page shows what is stored, on the same invoice row.
    auto recarrega = [this, &notaFiscal] {
        reabre(Q_AcertoNotaFiscal, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
        // The position is restored before the payment lines are loaded, so that they are read with
        // the same invoice row current.
        Q_AcertoNotaFiscal->Locate(QStringLiteral("ID_ACERTO_NOTA_FISCAL"), notaFiscal);
        AtivaFormaPagamento();
        // The settlement is put back in edit mode if the dialog's work took it out of it.
        if (!editandoOuInserindo(&Acerto()))
            Acerto().Edit();
    };
    // 3.
    try {
        // The context is filled in full before any of the dialog's methods is called.
        UsaELibera(F_DetalheAcertoFormaPagamento, this, [this, Sender](TF_DetalheAcertoFormaPagamento& d) {
            TF_FaturamentoDetalhe& fat = Faturamento();
            ContextoFormaPagamento& c = d.Contexto;
            c.empresa = fat.Empresa();
            c.formaCalculoVencimento = parametroDe(fat, "FORMA_CALCULO_VENCIMENTO").toString();
            c.dataAbate = fat.Ordem(QStringLiteral("Data Abate|DATA_ABATE")).toDate();
            c.dataAcerto = Campo(QStringLiteral("DATA")).toDate();
            c.ativaAlcadaCompra = parametroDe(fat, "ATIVA_ALCADA_COMPRA").toInt();
            // Any value other than zero counts as a transfer.
            c.compraTransferencia = fat.Ordem(QStringLiteral("COMPRA_TRANSFERENCIA")).toDouble() != 0;
            c.empenhoTransferencia = parametroDe(fat, "EMPENHO_TRANSFERENCIA");
            // A legal entity is paid on the value of the invoice row, anyone else on the net
            // amount of the settlement. The before-post event makes the same choice, and the two
            // must stay in step.
            c.base = PessoaJuridica() ? Q_AcertoNotaFiscal->FieldByName(QStringLiteral("VALOR"))->AsFloat
                                      : Campo(QStringLiteral("VALOR_LIQUIDO")).toDouble();
            if (Sender == SpeedButton1 || Sender == Adiciona1) {
                // Must be set before the dialog opens: the post happens while it runs and takes N
                // as a new line.
                situacao_pagamento = QStringLiteral("N");
                c.linhaNova = true;
                d.NovoRegistro(*Q_FormaPagamento);
            } else if (Sender == SpeedButton2 || Sender == DBGrid2 || Sender == Modifica1) {
                situacao_pagamento = QStringLiteral("A");
                // With no payment line there is nothing to alter, and the dialog method is not
                // called.
                if (!Q_FormaPagamento->IsEmpty())
                    d.AlteraRegistro(*Q_FormaPagamento);
            } else if (!Q_FormaPagamento->IsEmpty()) {
                // Whatever is neither adding nor altering ends here, which leaves SpeedButton5 and
                // the Exclui1 menu item.
                d.ExcluiRegistro(*Q_FormaPagamento);
            }
        });
    } catch (...) {
        recarrega();
        throw;
    }
    recarrega();
}

// Sets the number, the settlement, the situation and the entry invoice of a new line. The sums in
// the before-post event search by the settlement and the entry invoice, so both must be on the row
// before it is posted.
void TF_ItemFaturamentoDetalhe::Q_FormaPagamentoAfterInsert()
{
    auto campo = [this](const char* nome) { return Q_FormaPagamento->FieldByName(QLatin1String(nome)); };
    campo("ID_ACERTO_FORMA_PAGAMENTO")->AsFloat = ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO_FORMA_PAGAMENTO"));
    campo("ID_ACERTO")->Value = Campo(QStringLiteral("ID_ACERTO"));
    campo("SITUACAO_PAGAMENTO")->AsString = QStringLiteral("C");
    campo("SEQUENCIAL_NOTA_ENTRADA")->Value = NotaEntradaAtual();
}

// Collects all inputs first, then calculates, and only then writes the amounts to the row, so a
// refused calculation leaves the amounts as typed. DATA is the exception: it may move to a working
// day before the calculation.
void TF_ItemFaturamentoDetalhe::Q_FormaPagamentoBeforePost()
{
    auto campo = [this](const char* nome) { return Q_FormaPagamento->FieldByName(QLatin1String(nome)); };
    TF_FaturamentoDetalhe& fat = Faturamento();
    // Null when a line is posted without the dialog, so each use below tests it and has another
    // value to fall back on.
    const TF_DetalheAcertoFormaPagamento* d = F_DetalheAcertoFormaPagamento;
    // The keys are the parameter names of both sum queries; renaming a parameter in the SQL means
    // renaming it here.
    const QVariantMap chave{{QStringLiteral("ID_ACERTO"), campo("ID_ACERTO")->Value()},
                            {QStringLiteral("sequencial_nota_entrada"), campo("SEQUENCIAL_NOTA_ENTRADA")->Value()}};

    EntradaLinhaPagamento e;
    e.nova = situacao_pagamento == QLatin1String("N");
    // Read from the table, so a line being altered still counts with its stored percentage. With
    // stored lines of 60 and 40, the second being changed to 30, the sum is 100; the earlier 40
    // goes along too, so that 100 - 40 + 30 = 90 can be worked out.
    e.somaPercentagens = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3331*/ NVL(SUM(PERCENTAGEM), 0)
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO
 WHERE ID_ACERTO = :ID_ACERTO
   AND SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada
   AND SITUACAO_PAGAMENTO = 'C')"),
                                         chave)
                             .toDouble();
    e.percentagem = campo("PERCENTAGEM")->AsFloat;
    // Posted without the dialog, the line compares with what it held when read.
    e.porcentagemAnterior = d ? d->porcentagem_anterior : db::ValueAsFloat(campo("PERCENTAGEM")->OldValue());
    e.valorAnterior = d ? d->valor_anterior : db::ValueAsFloat(campo("VALOR")->OldValue());
    // Without the dialog the percentage is reported as unchanged.
    e.percentagemAlterada = d && d->New_Porcentagem != d->Old_Porcentagem;
    e.ocorrencias = d ? d->VvalorOcorrencia : 0;
    e.adiantamentoAcerto = Campo(QStringLiteral("VALOR_ADIANTAMENTO")).toDouble();
    e.valor = campo("VALOR")->AsFloat;
    e.valorOcorrenciaLinha = campo("VALOR_OCORRENCIA")->AsFloat;
    e.valorAdiantamentoLinha = campo("VALOR_ADIANTAMENTO")->AsFloat;

    // 2.
    if (parametroDe(fat, "ATIVA_ALCADA_COMPRA").toDouble() == 1 && !campo("DATA")->IsNull()) {
        const QDate data = campo("DATA")->AsDateTime().date();
        Q_DiaUtil->Close();
        Q_DiaUtil->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = fat.Empresa();
        // Only the day is passed, without a time, and the answer is likewise compared by day.
        Q_DiaUtil->ParamByName(QStringLiteral("DATA"))->AsDateTime = data.startOfDay();
        Q_DiaUtil->Open();
        const QDate util = Q_DiaUtil->FieldByName(QStringLiteral("DATA"))->AsDateTime().date();
        // DATA is written only when the answer is a valid and different day. If the 10th is
        // entered and the function gives the 12th, the line is stored with the 12th.
        if (util.isValid() && util != data)
            campo("DATA")->AsString = util.toString(QStringLiteral("dd/MM/yyyy"));
    }
    // 3.
    Q_ValorTotal->Close();
    // The query was closed first, so opening it with these values reads a fresh total rather than
    // that of an earlier line.
    for (auto it = chave.begin(); it != chave.end(); ++it)
        Q_ValorTotal->ParamByName(it.key())->Value = it.value();
    Q_ValorTotal->Open();
    e.valorTotal = Q_ValorTotal->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat;
    // Falls back to the settlement's net amount when there is no invoice row to read.
    e.base = PessoaJuridica() && Q_AcertoNotaFiscal->Active() && !Q_AcertoNotaFiscal->IsEmpty()
                 ? Q_AcertoNotaFiscal->FieldByName(QStringLiteral("VALOR"))->AsFloat
                 : Campo(QStringLiteral("VALOR_LIQUIDO")).toDouble();

    // 1, 4, 5.
    const ResultadoLinhaPagamento r = CalculaLinhaPagamento(e);
    // An empty text means accepted. Otherwise recusaErro chooses between an error and an
    // information box, and the Abort stops the post in both cases.
    if (!r.recusa.isEmpty()) {
        if (r.recusaErro)
            erro(r.recusa);
        else
            informacao(r.recusa);
        throw platform::Abort();
    }
    // The row takes the four calculated results, which replace what was typed, so the stored line
    // agrees with the calculation.
    atribui(campo("PERCENTAGEM"), r.percentagem);
    atribui(campo("VALOR"), r.valor);
    atribui(campo("VALOR_ADIANTAMENTO"), r.valorAdiantamento);
    atribui(campo("VALOR_OCORRENCIA"), r.valorOcorrencia);
    // 6.
    if (d)
        campo("SEQUENCIAL_ESPECIE_TITULO")->Value = d->EspecieEscolhida();
    // 7.
    const QVariant empenho = campo("CODIGO_EMPENHO")->Value();
    // The account is looked up only when the setting is 1 and the line has a CODIGO_EMPENHO other
    // than empty or zero; the conditions are evaluated in that order, so other lines skip the
    // lookup.
    if (BuscaValorConfig(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt() == 1 && !vazioOuZero(empenho) &&
        !EmpenhoContaContabilValida(empenho, fat.Empresa())) {
        erro(QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no "
                            "cadastro de Plano de Contas! "));
        throw platform::Abort();
    }
}

// Reads the present columns, has the new layout calculated and applies it. An empty query leaves
// the columns untouched.
void TF_ItemFaturamentoDetalhe::AjustaColunasPagamento()
{
    // The order is the index into visivel and largura of the layout, both when read and when
    // applied, so a new or moved column must keep the same place in the calculation, and the count
    // of 11 must follow in both loops.
    static const char* const kColunas[11] = {"Forma Pagamento",  "Descrição Espécie Titulo", "PERCENTAGEM",
                                             "DATA",             "VALOR_BRUTO",              "VALOR_ADIANTAMENTO",
                                             "VALOR_OCORRENCIA", "VALOR_ABATIMENTO_DEV",     "VALOR_LIQUIDO",
                                             "CAIXA_DISPONIVEL", "STATUS_CX"};
    if (Q_FormaPagamento->IsEmpty())
        return;
    LayoutColunasPagamento atual;
    for (size_t i = 0; i < 11; ++i) {
        // Some names have accents, so they are converted from UTF-8; a Latin-1 conversion would
        // not find those columns.
        ui::Column* c = DBGrid2->ColumnByField(QString::fromUtf8(kColunas[i]));
        atual.visivel[i] = c->Visible();
        atual.largura[i] = c->Width();
    }
    // Reads an amount from the current line, so two lines of the same invoice can give different
    // layouts.
    auto valor = [this](const char* nome) -> double { return Q_FormaPagamento->FieldByName(QLatin1String(nome))->AsFloat; };
    const LayoutColunasPagamento l = CalculaLayoutColunasPagamento(
        atual, valor("VALOR_ADIANTAMENTO"), valor("VALOR_OCORRENCIA"), valor("VALOR_ABATIMENTO_DEV"));
    // Applied in a second pass, after all columns have been read, so the calculation sees the
    // layout as it was before any change.
    for (size_t i = 0; i < 11; ++i) {
        ui::Column* c = DBGrid2->ColumnByField(QString::fromUtf8(kColunas[i]));
        c->SetVisible(l.visivel[i]);
        c->SetWidth(l.largura[i]);
    }
}
