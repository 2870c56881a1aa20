// The origin of a payable title in its detail: which origin options stay open and what a
// payroll, advance or conversion title keeps locked.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "payables/TF_Titulo_Pagar.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QRadioButton>

namespace {

// The option of an origin code; the academic option, when there is one, shifts the last two.
QRadioButton* opcao(ui::DBRadioGroup* grupo, const char* codigo)
{
    return grupo->Buttons(int(grupo->Values.indexOf(QLatin1String(codigo))));
}

bool editando(const db::Query* t)
{
    return t->State() == db::DataSetState::Edit || t->State() == db::DataSetState::Insert;
}

void habilitaOpcao(ui::DBRadioGroup* grupo, const char* codigo, bool habilita)
{
    if (QRadioButton* b = opcao(grupo, codigo))
        b->setEnabled(habilita);
}

} // namespace

void TF_Titulo_Pagar_Detalhe::TravasOrigem()
{
    db::Query& t = *MainTable;
    const QString origem = t.FieldByName(QStringLiteral("ORIGEM"))->AsString();
    // 1: no title becomes a conversion; a conversion keeps its origin
    if (origem == QLatin1String("O"))
        RG_Origem->SetEnabled(false);
    else
        habilitaOpcao(RG_Origem, "O", false);
    // 2: payroll titles come from the payroll only
    if (Editando())
        habilitaOpcao(RG_Origem, "L", false);
    // 3: a payroll title is only looked at; its payment note stays open
    if (origem == QLatin1String("L")) {
        HabilitaVarios({DBEdit1,          DBEdit2,          DBEdit13,         DBEdit15,
                        DBEditContrato,   DBEdit20,         DBEditMoeda,      DBEdit7,
                        DBEditJurosMulta, DBEditJurosMora,  DBEditValorJuros, DBEditMulta,
                        DBEditMoraDiaria, DBEditDespesas,   DBEdit9,          DBEditDescontoDiario,
                        DBEditBanco,      DBEditTaxaBoleto, DBEditDocumento,  DBDateEdit1,
                        DBDateEdit2,      DBDateEdit3,      DBDateEdit4,      DBEditDesconto},
                       false);
        HabilitaTipoDesconto(false);
        DBMemo1->SetEnabled(false);
        RG_Origem->SetEnabled(false);
    }
    // 4
    VerificaFechamentoCambio();
    DBTextCotacaoDia->SetVisible(MoedaTerceira());
    // 5
    habilitaOpcao(RG_Origem, "A", AdiantamentoFornecedorDetalhe);
    // 6: an advance belongs to its supplier and is paid whole
    if (origem == QLatin1String("A")) {
        RG_Origem->SetEnabled(false);
        Habilita(DBEdit2, false);
        b_parcela->SetEnabled(false);
    }
    // 7
    desabilita_origem_avulso();
}

void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso()
{
    if (!F_Titulo_Pagar || !F_Titulo_Pagar->isVisible() || !MainTable || !MainTable->Active())
        return;
    const QString origem = MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString();
    if (origem != QLatin1String("D") && origem != QLatin1String("P"))
        return;
    // Options 0 to 6; with the academic option "Folha Pagamento" (7) keeps what the edit-state
    // rule gave it.
    for (int i = 0; i <= 6; ++i)
        if (QRadioButton* b = RG_Origem->Buttons(i))
            b->setEnabled(i == 3);
}

void TF_Titulo_Pagar_Detalhe::habilita_origem_previsao()
{
    db::Query& t = *MainTable;
    const QString situacao = t.FieldByName(QStringLiteral("SITUACAO_APROVACAO"))->AsString();
    if (t.State() != db::DataSetState::Edit || RG_Origem->Values.value(RG_Origem->ItemIndex()) != QLatin1String("P") ||
        (situacao != QLatin1String("N") && situacao != QLatin1String("V")))
        return;
    // A forecast not yet approved is opened again for its dates, value, number and species.
    HabilitaVarios({DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit1, DBEdit15}, true);
    for (ui::DBMemo* m : {DBMemo1, DBMemo2}) {
        m->SetEnabled(true);
        m->SetReadOnly(false);
    }
    for (ui::SpeedButton* b : {b_adiciona, b_modifica, b_exclui})
        b->SetEnabled(true);
    RG_Origem->SetEnabled(true);
    RG_Origem->SetReadOnly(false);
    for (int i = 0; i <= 6; ++i)
        if (QRadioButton* b = RG_Origem->Buttons(i))
            b->setEnabled(i == 3);
}

void TF_Titulo_Pagar_Detalhe::SugereEmpresaLocal()
{
    db::Query& t = *MainTable;
    if (t.FieldByName(QStringLiteral("ORIGEM"))->AsString() != QLatin1String("M"))
        return;
    const auto local = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4044*/ p.codigo_empresa_local, e.razao_social
  FROM tarvo_fin.parametro_local_cobranca p
  JOIN tarvo_fis.empresa e ON p.codigo_empresa_local = e.codigo_empresa
 WHERE p.codigo_empresa = :codigo_empresa
   AND upper(p.usuario) = upper(USER))"),
                                             {{QStringLiteral("codigo_empresa"),
                                               t.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()}});
    if (local->IsEmpty()) {
        Habilita(DBEdit13, true);
        return;
    }
    db::Field* codigo = t.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"));
    if (t.State() == db::DataSetState::Insert || codigo->AsInteger() == 0) {
        if (!editando(&t))
            t.Edit();
        codigo->Value = local->Fields(0)->Value();
        t.FieldByName(QStringLiteral("RAZAO_SOCIAL_LOCAL"))->Value = local->Fields(1)->Value();
    }
    Habilita(DBEdit13, false);
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemEnter()
{
    oldOrigem = RG_Origem->ItemIndex();
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemChange()
{
    const QString origem = RG_Origem->Values.value(RG_Origem->ItemIndex());
    const bool nota = origem == QLatin1String("M") || origem == QLatin1String("T") || origem == QLatin1String("A");
    LabelEmissao->SetVisible(nota);
    TabSheet6->SetTabVisible(nota);
    const bool contrato = origem == QLatin1String("T") &&
                          MainTable->FieldByName(QStringLiteral("CONTRATO_CAMBIO"))->AsInteger() == 0;
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{LabelContrato, DBEditContrato, B_Contrato})
        c->SetVisible(contrato);
    const bool academico = origem == QLatin1String("C");
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{LabelDocumento, DBEditDocumento, b_Matricula})
        c->SetVisible(academico);
    if (academico) {
        DBEditDocumento->SetBounds(622, 100, DBEditDocumento->width(), DBEditDocumento->height());
        LabelDocumento->SetBounds(565, 104, LabelDocumento->width(), LabelDocumento->height());
        b_Matricula->SetBounds(698, 99, b_Matricula->width(), b_Matricula->height());
    }
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemClick()
{
    db::Query& t = *MainTable;
    const int indice = RG_Origem->ItemIndex();
    const bool nota = indice == 0 || indice == 1 || indice == 2;
    TabSheet6->SetTabVisible(nota);
    Habilita(DBEdit20, !nota);
    if (indice == 0 && editando(&t))
        t.FieldByName(QStringLiteral("ORIGEM"))->Value = QStringLiteral("M");
    if (t.State() == db::DataSetState::Edit)
        RegraEmpresa();
    SugereEmpresaLocal();
    if (indice <= 2 || !Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty())
        return;
    if (ui::MessageDlg(QStringLiteral("As notas relacionadas ao título serão excluidas!") + QLatin1Char('\n') +
                           QStringLiteral("Confirma a exclusão?"),
                       ui::mtWarning, ui::mbYesNo) != ui::mrYes) {
        RG_Origem->SetItemIndex(oldOrigem);
        RG_Origem->update();
        if (RG_Origem->CanFocus())
            RG_Origem->SetFocus();
        return;
    }
    // The links go with the title's next save, inside its unit of work: closing without saving
    // or a failed save keeps them.
    if (!editando(&t))
        t.Edit();
    t.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Clear();
    m_desvinculaNotas = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    Q_NotaEntrada->Close();
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemExit()
{
    // Moving the focus leaves the options again; that second exit has nothing to do.
    if (m_saindoOrigem)
        return;
    m_saindoOrigem = true;
    struct Fim
    {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_saindoOrigem};
    if (RG_Origem->Values.value(RG_Origem->ItemIndex()) == QLatin1String("T") &&
        MainTable->FieldByName(QStringLiteral("CONTRATO_CAMBIO"))->AsInteger() == 0 && DBEditContrato->CanFocus())
        DBEditContrato->SetFocus();
}

void TF_Titulo_Pagar_Detalhe::DBEditContratoExit()
{
    if (RG_Origem->Values.value(RG_Origem->ItemIndex()) != QLatin1String("T") || DBEditContrato->Text().isEmpty())
        return;
    db::Query& t = *MainTable;
    const bool pertence = !ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4044*/ c.id_contrato
  FROM tarvo_fin.contrato c
  JOIN tarvo_fin.tipo_contrato t ON t.id_tipo_contrato = c.id_tipo_contrato
 WHERE t.tipo IN ('FO', 'DP', 'CG')
   AND c.id_contrato = :p_id_contrato
   AND NVL(c.codigo_fornecedor, :p_fornecedor) = :p_fornecedor)"),
                                                      {{QStringLiteral("p_id_contrato"),
                                                        t.FieldByName(QStringLiteral("ID_CONTRATO"))->Value()},
                                                       {QStringLiteral("p_fornecedor"),
                                                        t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value()}})
                              ->IsEmpty();
    if (pertence)
        return;
    ui::MessageDlg(QStringLiteral("Este contrato não pertence a este fornecedor !"), ui::mtWarning, {ui::mbOK});
    if (DBEditContrato->CanFocus())
        DBEditContrato->SetFocus();
    throw platform::Abort();
}

namespace {

// The titles of a conversion on one side; the destination lists each title once, with its value.
QString sqlConversao(const char* lado, const char* valor, bool agrupa)
{
    QString sql = QStringLiteral(R"(SELECT /*PRG #4044*/ A.SEQUENCIAL_TITULO_PAGAR, A.CODIGO_FORNECEDOR, A.DATA_EMISSAO,
       A.DATA_VENCIMENTO, %2 VALOR, A.CODIGO_EMPRESA_LOCAL, A.CODIGO_EMPRESA, A.NUMERO_TITULO,
       C.SEQUENCIAL_CONVERSAO, C.DATA, E.CODIGO_ESPECIE
  FROM TARVO_FIN.ITEM_CONVERSAO_PAGAR B
  JOIN TARVO_FIN.TITULO_PAGAR A ON A.SEQUENCIAL_TITULO_PAGAR = B.%1
  JOIN TARVO_FIN.CONVERSAO_TITULO_PAGAR C ON C.SEQUENCIAL_CONVERSAO = B.SEQUENCIAL_CONVERSAO
   AND A.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = A.SEQUENCIAL_ESPECIE_TITULO
 WHERE B.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO)")
                      .arg(QLatin1String(lado), QLatin1String(valor));
    if (agrupa)
        sql += QStringLiteral(R"(
 GROUP BY A.SEQUENCIAL_TITULO_PAGAR, A.CODIGO_FORNECEDOR, A.DATA_EMISSAO, A.DATA_VENCIMENTO, A.VALOR,
          A.CODIGO_EMPRESA_LOCAL, A.CODIGO_EMPRESA, A.NUMERO_TITULO, C.SEQUENCIAL_CONVERSAO, C.DATA, E.CODIGO_ESPECIE)");
    return sql + QStringLiteral("\n ORDER BY A.SEQUENCIAL_TITULO_PAGAR");
}

} // namespace

void TF_Titulo_Pagar_Detalhe::AbreConversao()
{
    if (!Q_ConversaoOrigem) {
        const auto cria = [this](const char* nome, const QString& sql, ui::DbGrid* grade) {
            auto* q = new db::Query(this);
            q->setObjectName(QLatin1String(nome));
            q->SQL = sql;
            q->AfterOpen = [](db::Query& x) { x.FieldByName(QStringLiteral("VALOR"))->DisplayFormat = QStringLiteral(",0.00;-,0.00"); };
            auto* ds = new db::DataSource(this);
            ds->SetDataSet(q);
            grade->SetDataSource(ds);
            grade->ClearColumns();
            const struct
            {
                const char* campo;
                const char* titulo;
                int largura;
            } colunas[] = {{"CODIGO_EMPRESA_LOCAL", "Local", 50},   {"CODIGO_EMPRESA", "Empresa", 60},
                           {"SEQUENCIAL_TITULO_PAGAR", "Chave", 70}, {"CODIGO_ESPECIE", "Esp", 40},
                           {"NUMERO_TITULO", "Número Título", 120},  {"DATA_EMISSAO", "Emissão", 90},
                           {"DATA_VENCIMENTO", "Vencimento", 90},    {"VALOR", "Valor", 110}};
            for (const auto& c : colunas)
                grade->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura)->DisplayFormat =
                    QLatin1String(c.campo) == QLatin1String("VALOR") ? QStringLiteral(",0.00;-,0.00") : QString();
            // The title on screen in navy bold.
            grade->OnDrawCell = [this](const ui::GridRow& linha, const ui::Column&, ui::CellStyle& estilo) {
                if (linha.IsCurrent())
                    return;
                const bool atual = linha.Value(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")) ==
                                   MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
                estilo.Foreground = atual ? QColor(Qt::darkBlue) : QColor(Qt::black);
                estilo.Bold = atual;
            };
            return std::pair{q, ds};
        };
        std::tie(Q_ConversaoOrigem, DS_ConversaoOrigem) =
            cria("Q_ConversaoOrigem", sqlConversao("SEQUENCIAL_TITULO_ORIGEM", "B.VALOR", false), DBGridConversaoOrigem);
        std::tie(Q_ConversaoDestino, DS_ConversaoDestino) =
            cria("Q_ConversaoDestino", sqlConversao("SEQUENCIAL_TITULO_DESTINO", "A.VALOR", true), DBGridConversaoDestino);
    }
    const auto conversao = ConsultaComParametros(QStringLiteral(R"(SELECT SEQUENCIAL_CONVERSAO
FROM TARVO_FIN.ITEM_CONVERSAO_PAGAR
WHERE SEQUENCIAL_TITULO_ORIGEM = :SEQUENCIAL_TITULO
OR SEQUENCIAL_TITULO_DESTINO = :SEQUENCIAL_TITULO)"),
                                                 {{QStringLiteral("SEQUENCIAL_TITULO"),
                                                   MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value()}});
    const QVariant chave = conversao->IsEmpty() ? QVariant() : conversao->Fields(0)->Value();
    for (db::Query* q : {Q_ConversaoOrigem, Q_ConversaoDestino}) {
        q->Close();
        q->ParamByName(QStringLiteral("SEQUENCIAL_CONVERSAO"))->Value = chave;
        q->Open();
    }
    tbs_Conversao->SetTabVisible(!Q_ConversaoDestino->IsEmpty());
}
