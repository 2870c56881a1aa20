// The payment-modality window: creation, the order of work at show, the tab of the paying bank,
// the locks of a closed invoice and of a favoured party, saving, and the searches and bank
// register of its buttons. The controls are built from the page model in _Montagem.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"

#include "bank_slips/TF_Banco.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/sys/SerialPort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QFont>

QPointer<TF_Titulo_Pagar_Detalhe_Modalidade> F_Titulo_Pagar_Detalhe_Modalidade;

namespace {

// The Citibank branches, in the bank's order ("CURITUBA" as the bank's list has it).
const char* const kFiliaisCitibank[][2] = {
    {"001", "SÃO PAULO"},      {"003", "RIO DE JANEIRO"}, {"004", "CAMPINAS"},       {"006", "RECIFE"},
    {"007", "SALVADOR"},       {"008", "BRASILIA"},       {"009", "BELO HORIZONTE"}, {"010", "CURITUBA"},
    {"011", "PORTO ALEGRE"},   {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"},
};

// The columns of the payee's account a favoured party fixes.
const char* const kColunasDoFavorecido[] = {
    "CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR",
    "RAZAO_SOCIAL_FAVORECIDO", "CONTA_CORRENTE_FORNECEDOR", "CNPJ_CPF_FAVORECIDO",
};

const QString kOpcaoNaoDisponivel = QStringLiteral(".:: Opção Não Disponível ::.");

bool editando(const db::Query* q)
{
    return q && (q->State() == db::DataSetState::Edit || q->State() == db::DataSetState::Insert);
}

db::Query* titulo()
{
    return F_Titulo_Pagar_Detalhe ? F_Titulo_Pagar_Detalhe->MainTable : nullptr;
}

QVariant colunaTitulo(const char* coluna)
{
    db::Query* t = titulo();
    db::Field* f = t && t->Active() ? t->FindField(QLatin1String(coluna)) : nullptr;
    return f ? f->Value() : QVariant();
}

bool temFavorecido()
{
    return colunaTitulo("CODIGO_FAVORECIDO").toDouble() > 0;
}

void simples(QWidget* w)
{
    QFont f = w->font();
    f.setBold(false);
    w->setFont(f);
}

void foca(QWidget* w)
{
    if (auto* c = ui::ControlBase::Of(w); c && c->CanFocus())
        c->SetFocus();
}

} // namespace

TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"));
    SetCaption(QStringLiteral("Modalidade de Pagamento"));
    resize(900, 740);
    if (auto* detalhe = qobject_cast<TF_Titulo_Pagar_Detalhe*>(owner))
        DS_Titulo_Modalidade = detalhe->DS_Titulo_Modalidade;
    else if (F_Titulo_Pagar_Detalhe)
        DS_Titulo_Modalidade = F_Titulo_Pagar_Detalhe->DS_Titulo_Modalidade;

    B_AtualizaCadForn = new ui::SpeedButton(ToolBar1, QStringLiteral("B_AtualizaCadForn"),
                                            QStringLiteral("&Atualizar Fornecedor"),
                                            QStringLiteral("Atualizar dados de conta corrente no cadastro do fornecedor"));
    B_Leitor = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Leitor"), QStringLiteral("&Leitor"),
                                   QStringLiteral("Possibilita configurar o Dispositivo Óptico (Leitor CodBar)"));

    pnlBancoModalidade = new ui::Panel(this, QStringLiteral("pnlBancoModalidade"));
    pnlBancoModalidade->SetBevelOuter(ui::Panel::Bevel::bvNone);
    pnlBancoModalidade->SetAlign(ui::Align::alTop);
    pnlBancoModalidade->setFixedHeight(36);
    lblBancoModalidade = new ui::Label(pnlBancoModalidade, QStringLiteral("lblBancoModalidade"), QStringLiteral("Banco"));
    lblBancoModalidade->SetBounds(8, 11, 40, 15);
    DBEdit2 = new ui::DBEdit(pnlBancoModalidade, QStringLiteral("DBEdit2"), DS_Titulo_Modalidade,
                             QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    DBEdit2->SetBounds(52, 8, 50, 21);
    SpeedButton6 = new ui::SpeedButton(pnlBancoModalidade, QStringLiteral("SpeedButton6"), QStringLiteral("..."),
                                       QStringLiteral("Pesquisa Banco"));
    SpeedButton6->SetBounds(104, 7, 23, 22);
    DBTextBancoModalidade = new ui::DBText(pnlBancoModalidade, QStringLiteral("DBTextBancoModalidade"),
                                           DS_Titulo_Modalidade, QStringLiteral("BANCO_MODALIDADE"));
    DBTextBancoModalidade->SetBounds(134, 11, 360, 15);
    SpeedButton5 = new ui::SpeedButton(pnlBancoModalidade, QStringLiteral("SpeedButton5"),
                                       QStringLiteral("Cadastrar Bancos"));
    SpeedButton5->SetBounds(500, 7, 120, 22);

    Q_Grid = new db::Query(this);
    Q_Grid->setObjectName(QStringLiteral("Q_Grid"));
    Upd_Grid = new db::UpdateSql(this);
    Upd_Grid->setObjectName(QStringLiteral("Upd_Grid"));
    // The fields go back into the modality row, never to a table of their own.
    for (db::UpdateKind tipo : {db::UpdateKind::Insert, db::UpdateKind::Modify, db::UpdateKind::Delete})
        Upd_Grid->SQL(tipo) = QStringLiteral("/* campos do boleto: gravados na modalidade */");
    Q_Grid->CachedUpdates = true;
    Q_Grid->UpdateObject = Upd_Grid;
    Q_Grid->BeforeInsert = [this](db::Query&) { Q_GridBeforeInsert(); };
    DS_Grid = new db::DataSource(this);
    DS_Grid->setObjectName(QStringLiteral("DS_Grid"));
    DS_Grid->SetDataSet(Q_Grid);

    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    MontaPaginas();
    using Aba = ui::TabSheet* TF_Titulo_Pagar_Detalhe_Modalidade::*;
    const std::pair<Aba, const char*> abas[] = {
        {&TF_Titulo_Pagar_Detalhe_Modalidade::TabBrasil, "TabBrasil"},
        {&TF_Titulo_Pagar_Detalhe_Modalidade::TabSantander, "TabSantander"},
        {&TF_Titulo_Pagar_Detalhe_Modalidade::tabBanrisul, "tabBanrisul"},
        {&TF_Titulo_Pagar_Detalhe_Modalidade::TabBradesco, "TabBradesco"},
        {&TF_Titulo_Pagar_Detalhe_Modalidade::TabBradescoCNAB240, "TabBradescoCNAB240"},
        {&TF_Titulo_Pagar_Detalhe_Modalidade::TabItau, "TabItau"},
        {&TF_Titulo_Pagar_Detalhe_Modalidade::TabReal, "TabReal"},
        {&TF_Titulo_Pagar_Detalhe_Modalidade::TabHSBC, "TabHSBC"},
        {&TF_Titulo_Pagar_Detalhe_Modalidade::TabUnibanco, "TabUnibanco"},
        {&TF_Titulo_Pagar_Detalhe_Modalidade::tabSafra, "tabSafra"},
        {&TF_Titulo_Pagar_Detalhe_Modalidade::tabSofisa, "tabSofisa"},
        {&TF_Titulo_Pagar_Detalhe_Modalidade::TabCitibank, "TabCitibank"},
        {&TF_Titulo_Pagar_Detalhe_Modalidade::TbSSicoob, "TbSSicoob"},
    };
    for (const auto& [aba, nome] : abas)
        this->*aba = Pagina(QLatin1String(nome));

    LigaBoletos();
    LigaTributos();
    LigaPix();
    LigaFormasLancamento();
    LigaBancos();
    LigaBancosParametrizados();
    CriaLeitor();
    B_Leitor->OnClick = [this] { B_LeitorClick(); };
    DBEdit2->OnExit = [this] { DBEdit2Exit(); };
    SpeedButton6->OnClick = [this] { SpeedButton6Click(); };
    SpeedButton5->OnClick = [this] { CadastraBancos(); };
    TeclaPesquisa(DBEdit2, SpeedButton6, false);
    PageControl1->OnChange = [this] { MostraCamposModalidade(); };
    TabBrasil->OnShow = [this] { TabBrasilShow(); };
    TabReal->OnShow = [this] { TabRealShow(); };
    for (const char* credito : {"TabCreditoCCBB", "TabCreditoCCReal", "TabCreditoCCUnb", "TabCreditoCCItau",
                                "TabCreditoCCSantander", "TabCreditoCCBradesco"})
        Pagina(QLatin1String(credito))->OnShow = [this] { TabCreditoCCBBShow(); };
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade() = default;

// --- creation -----------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::FormCreate()
{
    TF_DetailGrid2::FormCreate();
    SQL_TipoDocUnb = SqlCodigosGps();
    QStringList filiais;
    for (const auto& [codigo, filial] : kFiliaisCitibank)
        filiais << QStringLiteral("SELECT '%1' \"Código\", '%2' \"Filial\" FROM dual")
                       .arg(QLatin1String(codigo), QString::fromUtf8(filial));
    SQL_FilialCitiBank = QStringLiteral("SELECT /*PRG #6018 */ * FROM (") +
                         filiais.join(QStringLiteral("\nUNION ALL\n")) + QLatin1Char(')');
    SQL_Boleto = QStringLiteral("SELECT /*PRG #6018 */ '/*DESCRICAO_CAMPO*/' DESCRICAO_CAMPO, '/*VALOR_CAMPO*/' "
                                "VALOR_CAMPO, '/*NOME_CAMPO*/' NOME_CAMPO FROM DUAL");
}

// --- helpers -----------------------------------------------------------------------------------

db::Field* TF_Titulo_Pagar_Detalhe_Modalidade::CampoLinha(const char* coluna) const
{
    return MainTable->FieldByName(QLatin1String(coluna));
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::Editando() const
{
    return editando(MainTable);
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::ModoDevolucao() const
{
    return F_Titulo_Pagar && F_Titulo_Pagar->utiliza_devolucao == 1;
}

ui::TabSheet* TF_Titulo_Pagar_Detalhe_Modalidade::Pagina(const QString& nome) const
{
    return Find<ui::TabSheet>(nome);
}

const modalidade::Aba* TF_Titulo_Pagar_Detalhe_Modalidade::AbaDoBanco() const
{
    if (!MainTable || !MainTable->Active())
        return nullptr;
    return modalidade::AbaDoBanco(CampoLinha("CODIGO_BANCO_MODALIDADE")->AsInteger, leiaute_pagfor);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::Escreve(const QString& coluna, const QVariant& valor)
{
    if (!Editando())
        MainTable->Edit();
    MainTable->FieldByName(coluna)->Value = valor;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SaiDe(const QString& edicao)
{
    if (auto* c = ui::ControlBase::Of(Find<QWidget>(edicao)); c && c->OnExit)
        c->OnExit();
}

// --- showing -----------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow()
{
    TravaNotaFechada(false);
    TravaFavorecido(false);
    // 1
    FirstTabField = DBEdit2;
    if (F_Titulo_Pagar_Detalhe)
        MainTable = F_Titulo_Pagar_Detalhe->Q_Titulo_Modalidade;
    db::Query& m = *MainTable;
    // The slip's bank as the row holds it: the charge pages' exits run while it is shown, and
    // must not take the bank for a new one and replace the bar-code type the user chose.
    NovoCodBanco = CampoLinha("CODIGO_BANCO_FORNECEDOR")->AsFloat;
    // 2
    B_Novo->SetEnabled(!ModoDevolucao());
    // 3
    if (m.State() == db::DataSetState::Edit)
        leiaute_pagfor = CampoLinha("LEIAUTE_PAGFOR")->AsString;
    // 4
    if (QWidget* pagador = Find<QWidget>(QStringLiteral("pnlPagadorItau")))
        pagador->setVisible(false);
    MostraTabBanco();
    TF_DetailGrid2::FormShow();
    Q_Grid->Close();
    const QString forma = CampoLinha("MODALIDADE_PAGAMENTO")->AsString;
    // 5
    auto* contaPagfor = Controle<ui::DBEdit>(QStringLiteral("DBEdit19"));
    if (forma != QLatin1String("45") && forma != QLatin1String("47") && contaPagfor &&
        !contaPagfor->text().isEmpty())
        SaiDe(QStringLiteral("DBEdit19"));
    // 6: the codes typed at the last showing are gone; slips start from their bar code
    for (const modalidade::Aba& aba : modalidade::Abas())
        for (const modalidade::Pagina& pagina : aba.paginas)
            for (const modalidade::Painel& painel : pagina.paineis)
                for (const modalidade::Campo& campo : painel.campos) {
                    if (campo.controle == modalidade::Controle::Codigo)
                        Controle<ui::Edit>(campo.nome)->setText(QString());
                    else if (campo.marcas & modalidade::VoltaAoMostrar)
                        Controle<ui::RadioGroup>(campo.nome)->SetItemIndex(0);
                }
    // 7
    MostraCamposAoMostrar();
    // 8
    if (ui::TabSheet* pix = Pagina(QStringLiteral("TabPix")))
        pix->SetTabVisible(false);
    SetaModalidadeFormaLancamentoBB();
    MostraCamposModalidade();
    // 9
    if (m.State() == db::DataSetState::Insert)
        PreencheContaDoFornecedor();
    // 10
    const bool pix = forma == QLatin1String("45");
    const bool qrcode = forma == QLatin1String("47") && m.State() == db::DataSetState::Edit;
    if (pix || qrcode) {
        for (const char* coluna : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR",
                                   "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
            CampoLinha(coluna)->Clear();
        if (pix)
            CampoLinha("PIX_QRCODE")->Clear();
        else
            for (const char* coluna : {"TIPO_CHAVE", "CHAVE_PIX"})
                CampoLinha(coluna)->Clear();
    }
    // 11
    B_AtualizaCadForn->SetEnabled(colunaTitulo("CODIGO_FAVORECIDO").toDouble() == 0);
    ConfiguraLeitorCodBar();
    // 12
    if (F_Titulo_Pagar_Detalhe && F_Titulo_Pagar_Detalhe->v_nota_entrada_fechado == 1)
        TravaNotaFechada(true);
    // 13
    if (temFavorecido())
        TravaFavorecido(true);
    // 14
    NovoCodBanco = CampoLinha("CODIGO_BANCO_FORNECEDOR")->AsFloat;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormClose(ui::CloseAction& Action)
{
    TF_DetailGrid2::FormClose(Action);
    // The reader is this window's only while it is open; a close given up keeps it.
    if (Action != ui::CloseAction::caNone)
        ComPortLeitor->close();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PreencheContaDoFornecedor()
{
    const struct
    {
        const char* linha;
        const char* fornecedor;
    } colunas[] = {{"CODIGO_BANCO_FORNECEDOR", "codigo_banco"},
                   {"CONTA_CORRENTE_FORNECEDOR", "conta_corrente_fornecedor"},
                   {"DIGITO_CONTA_FORNECEDOR", "digito_conta_corrente"},
                   {"CODIGO_AGENCIA_FORNECEDOR", "codigo_agencia"},
                   {"DIGITO_AGENCIA_FORNECEDOR", "digito_agencia"}};
    for (const auto& c : colunas) {
        db::Field* f = CampoLinha(c.linha);
        if (!f->IsNull())
            continue;
        // A supplier that cannot be read leaves the column empty.
        try {
            const QVariant valor = BuscaCampo(QStringLiteral("TARVO_MAT.FORNECEDOR"), QLatin1String(c.fornecedor),
                                              QStringLiteral("codigo_fornecedor"), QString(),
                                              colunaTitulo("CODIGO_FORNECEDOR"));
            if (!valor.isNull())
                f->Value = valor;
        } catch (const platform::Exception&) {
        }
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco()
{
    const modalidade::Aba* aba = AbaDoBanco();
    ui::TabSheet* visivel = nullptr;
    ui::TabSheet* antes = PageControl1->isVisibleTo(this) ? PageControl1->ActivePage() : nullptr;
    for (const modalidade::Aba& a : modalidade::Abas()) {
        ui::TabSheet* tab = Pagina(a.nome);
        tab->SetTabVisible(&a == aba);
        if (&a == aba)
            visivel = tab;
    }
    // Without a tab the window keeps only the paying bank.
    PageControl1->SetVisible(visivel != nullptr);
    if (visivel)
        PageControl1->SetActivePage(visivel);
    // Leaving the paying bank unchanged keeps what its tab's cleaning did on a new row.
    if (visivel != antes)
        V_ModalidadePagamento.clear();
    if (aba && (aba->banco == 41 || aba->banco == 422 || aba->banco == 637 || aba->banco == 756))
        AbreListasModalidadeBanco();
    MostraCamposModalidade();
    // A collection page opens with the edits of its layout choice open, the others locked.
    if (aba && !aba->tributo.pagina.isEmpty())
        SetaModoEntradaTributo(Controle<ui::RadioGroup>(aba->tributo.leiaute)->ItemIndex() == 0 ? QStringLiteral("B")
                                                                                                : QStringLiteral("L"));
}

// --- locks ------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::TravaNotaFechada(bool trava)
{
    if (!trava && !m_notaTravada)
        return;
    m_notaTravada = trava;
    HabilitaControles(PageControl1, !trava);
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{DBEdit2, SpeedButton6, SpeedButton5, B_Novo,
                                                                       B_Grava, B_AtualizaCadForn, B_Leitor})
        c->SetEnabled(!trava);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TravaFavorecido(bool trava)
{
    if (!trava && !m_favorecidoTravado)
        return;
    m_favorecidoTravado = trava;
    for (const modalidade::Aba& aba : modalidade::Abas())
        for (const modalidade::Pagina& pagina : aba.paginas)
            for (const modalidade::Painel& painel : pagina.paineis)
                for (const modalidade::Campo& campo : painel.campos)
                    if (campo.marcas & modalidade::TravaComFavorecido)
                        Controle<ui::SpeedButton>(campo.nome)->SetEnabled(!trava);
    const auto ligadoA = [](const ui::FieldDataLink& ligacao, const char* coluna) {
        return ligacao.FieldName().compare(QLatin1String(coluna), Qt::CaseInsensitive) == 0;
    };
    for (QWidget* w : findChildren<QWidget*>()) {
        if (auto* e = dynamic_cast<ui::DBEdit*>(w)) {
            for (const char* travada : kColunasDoFavorecido)
                if (ligadoA(e->DataLink, travada)) {
                    e->SetReadOnly(trava);
                    CorControleEdicao(e, !trava);
                }
        } else if (auto* r = dynamic_cast<ui::DBRadioGroup*>(w); r && ligadoA(r->DataLink, "TIPO_PESSOA_FAVORECIDO")) {
            r->SetReadOnly(trava);
        }
    }
}

// --- saving -------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::Grava()
{
    if (CampoLinha("CODIGO_BANCO_MODALIDADE")->AsInteger == 41) {
        const QString forma = CampoLinha("MODALIDADE_PAGAMENTO")->AsString;
        auto recusa = [](const QString& texto) {
            ui::MessageBox(texto, kOpcaoNaoDisponivel, ui::MB_OK | ui::MB_ICONINFORMATION);
            throw platform::Abort();
        };
        const auto* camara = Controle<ui::RadioGroup>(QStringLiteral("rgpBanrisulCamaraCompensacao"));
        if (camara->ItemIndex() == 2 && forma != QLatin1String("45"))
            recusa(QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""));
        if (forma == QLatin1String("45")) {
            const int tipo = Controle<ui::RadioGroup>(QStringLiteral("ckb_Banrisul_tipo_chave_pix"))->ItemIndex();
            if (tipo < 0)
                recusa(QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o "
                                      "campo \"Tipo PIX\" prenchido! Por favor verifique"));
            if (tipo < 4 && CampoLinha("CHAVE_PIX")->AsString().trimmed().isEmpty())
                recusa(QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o "
                                      "campo \"CHAVE PIX\" prenchido! Por favor verifique"));
        }
    }
    TF_DetailGrid2::Grava();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick()
{
    // The key of a Bradesco PIX row is checked as leaving its memo checks it.
    if (CampoLinha("MODALIDADE_PAGAMENTO")->AsString == QLatin1String("45"))
        SaiDe(QStringLiteral("DBM_chave_pix"));
    if (!ModoDevolucao()) {
        TF_DetailGrid2::B_GravaClick();
        return;
    }
    // The goods-return wizard's transaction holds the row until the wizard saves.
    SaiDe(QStringLiteral("DBM_chave_pix"));
    db::Query& m = *MainTable;
    try {
        ExecutaOnExit();
        m.Post();
        m.ApplyUpdates();
        m.CommitUpdates();
    } catch (...) {
        try {
            Altera();
        } catch (...) {
        }
        throw;
    }
    Close();
}

int TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarPadrao(const QVariant& banco) const
{
    auto tipo = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #6018 */ ID_TIPO_CODBAR
  FROM TARVO_FIN.TIPO_CODBAR
 WHERE CODIGO_BANCO = :CODIGO_BANCO
   AND CODIGO_BARRA_PADRAO = 1)"),
                                      {{QStringLiteral("CODIGO_BANCO"), banco}});
    return tipo->IsEmpty() ? 0 : tipo->Fields(0)->AsInteger;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::Q_GridBeforeInsert()
{
    throw platform::Abort();
}

// --- the paying bank ----------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit()
{
    db::Query& m = *MainTable;
    const QVariant banco = CampoLinha("CODIGO_BANCO_MODALIDADE")->Value();
    if (!banco.isNull() && banco.toDouble() != 0) {
        // 2: the payee bank the row, the supplier or its first active account gives
        if (Editando()) {
            const QVariant fornecedor = BancoFornecedorDaLinha();
            db::Field* bancoFornecedor = CampoLinha("CODIGO_BANCO_FORNECEDOR");
            const bool livre = !temFavorecido();
            if (!fornecedor.isNull() && livre &&
                (m.State() == db::DataSetState::Edit || bancoFornecedor->IsNull())) {
                bancoFornecedor->Value = fornecedor;
                CampoLinha("BANCO_CREDITO")->Value =
                    BuscaCampo(QStringLiteral("TARVO_FIN.BANCO"), QStringLiteral("NOME"),
                               QStringLiteral("CODIGO_BANCO"), QString(), fornecedor);
            }
        }
        // 3, 4: only banks that take payment files pay modality rows
        auto pagador = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #6018 */ NOME, LEIAUTE_PAGFOR
  FROM TARVO_FIN.BANCO
 WHERE CODIGO_BANCO = :CODIGO_BANCO
   AND REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL)"),
                                             {{QStringLiteral("CODIGO_BANCO"), banco}});
        Escreve(QStringLiteral("BANCO_MODALIDADE"), pagador->IsEmpty() ? QVariant() : pagador->Fields(0)->Value());
        leiaute_pagfor = pagador->IsEmpty() ? QString() : pagador->Fields(1)->AsString;
        // 5
        if (leiaute_pagfor.trimmed().isEmpty()) {
            ui::MessageDlg(QStringLiteral("Banco não Localizado! Por favor, verifique!"), ui::mtError, {ui::mbOK});
            for (const modalidade::Aba& aba : modalidade::Abas())
                Pagina(aba.nome)->SetTabVisible(false);
            PageControl1->SetVisible(false);
            throw platform::Abort();
        }
    }
    // 6
    MostraTabBanco();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton6Click()
{
    Pesquisa(DBEdit2->Name(), QStringLiteral(R"(SELECT /*PRG #6018 */ NOME "Nome", CODIGO_BANCO "Código"
  FROM TARVO_FIN.BANCO
 WHERE REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL
   AND NOME LIKE :wordsearch)"),
             2, "CODIGO_BANCO_MODALIDADE");
}

// --- the buttons of the pages ---------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::CadastraBancos()
{
    UsaELibera(F_Banco, nullptr, [](TF_Banco& bancos) { bancos.ShowModal(); });
}


bool TF_Titulo_Pagar_Detalhe_Modalidade::Pesquisa(const QString& edicao, const QString& sql, int resultado,
                                                  const char* coluna, const QVariantMap& parametros)
{
    foca(Find<QWidget>(edicao));
    const QVariant v = AbrePesquisaGlobal(sql, resultado, true, parametros);
    if (v.isNull())
        return false;
    Escreve(QLatin1String(coluna), v);
    SaiDe(edicao);
    return true;
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaBancoFornecedor(const QString& edicao)
{
    return Pesquisa(edicao, QStringLiteral(R"(SELECT /*PRG #6018 */ NOME "Nome", CODIGO_BANCO "Código"
  FROM TARVO_FIN.BANCO
 WHERE NOME LIKE :wordsearch)"),
             2, "CODIGO_BANCO_FORNECEDOR");
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaTipoCodBar(const QString& edicao)
{
    // Banco do Brasil lists no types before the slip's bank is known.
    for (const modalidade::Aba& aba : modalidade::Abas())
        if (aba.boleto.tipo == edicao && aba.boleto.bancoAntesDaBusca &&
            CampoLinha("CODIGO_BANCO_FORNECEDOR")->IsNull()) {
            foca(Find<QWidget>(aba.boleto.banco));
            throw platform::Abort();
        }
    Pesquisa(edicao, QStringLiteral(R"(SELECT /*PRG #6018 */ descricao "Descrição", id_tipo_codbar "Código"
  FROM TARVO_FIN.TIPO_CODBAR
 WHERE CODIGO_BANCO = :CODIGO_BANCO
   AND descricao like :wordsearch)"),
             2, "ID_TIPO_CODBAR", {{QStringLiteral("CODIGO_BANCO"), CampoLinha("CODIGO_BANCO_FORNECEDOR")->Value()}});
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaInss(const QString& edicao)
{
    Pesquisa(edicao, QStringLiteral(R"(SELECT /*PRG #6018 */ codigo "Código", substr(descricao,1,250) "Descrição"
  FROM TARVO_RH.PARAMETRO_PAGAMENTO_INSS
 WHERE descricao Like :WordSearch)"),
             1, "CODIGO_PARAMETRO_PAG_INSS");
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCodigo(const QString& edicao)
{
    auto* codigo = Controle<ui::Edit>(edicao);
    codigo->setText(QString());
    foca(codigo);
}

// --- the show handlers of the tabs -------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::TabBrasilShow()
{
    simples(Controle<QWidget>(QStringLiteral("rgTipoPessoaBB")));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TabRealShow()
{
    simples(Controle<QWidget>(QStringLiteral("rgTipoPessoaReal")));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TabCreditoCCBBShow()
{
    simples(Controle<QWidget>(QStringLiteral("rgCamaraCompensacaoReal")));
    simples(Controle<QWidget>(QStringLiteral("rgTipoServicoReal")));
}
