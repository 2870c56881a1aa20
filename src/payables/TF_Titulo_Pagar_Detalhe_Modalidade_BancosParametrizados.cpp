// The tabs of the banks whose launch forms come from the database (Banrisul, Safra, Sofisa,
// SICOOB): the pages each code shows, the clearing-house click, and the cleaning of a new row
// when its code changes, so that it never carries a bar code beside transfer or tax data.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QStringList>

namespace {

// Bill columns that Limpa empties on a new row. The bar code and the digit blocks go together with
// the two dates, so no part of an earlier bill outlives a change of code.
const QStringList kBoleto{"CODIGO_BARRA_BOLETO",    "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2",
                          "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO",
                          "DATA_PAGAMENTO_BOLETO"};
// Tax columns, cleared by the account and bill branches. The tax branch leaves them alone, apart
// from the four in kReferenciaInss.
const QStringList kTributo{"ID_FGTS",
                           "NUMERO_LACRE_CONECT_SOCIAL",
                           "DIGITO_LACRE_CONECT_SOCIAL",
                           "CODIGO_RECEITA_TRIBUTO",
                           "NUMERO_REFERENCIA_TRIBUTO",
                           "TIPO_CONTRIBUINTE",
                           "ID_CONTRIBUINTE",
                           "NOME_CONTRIBUINTE",
                           "EXERCICIO",
                           "VALOR_OUTRAS_ENTIDADES",
                           "CODIGO_PARAMETRO_PAG_INSS",
                           "DESCRICAO_PARAMETRO_PAG_INSS",
                           "ID_PARAMETRO_PAGAMENTO_INSS"};
const QStringList kTransferencia{"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED",
                                 "INDICATIVO_FORMA_PAGAMENTO"};
// Emptied only for PIX: for each code in Sofisa's PIX group, and for Banrisul "45" when the index
// of the key type is below 4.
const QStringList kBancoFornecedor{"CODIGO_BANCO_FORNECEDOR",   "BANCO_CREDITO",
                                   "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                                   "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
const QStringList kPix{"TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE"};
// The digit blocks and dates of kBoleto without CODIGO_BARRA_BOLETO, for the PIX cleanings.
const QStringList kBlocosEDatas{"LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                                "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"};
// A subset of kTributo, cleared when a tax code other than "16" is chosen, since the tax branch
// does not clear kTributo as a whole.
const QStringList kReferenciaInss{"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS",
                                  "ID_PARAMETRO_PAGAMENTO_INSS", "DESCRICAO_PARAMETRO_PAG_INSS"};

// Builds the codes from de to ate, both ends included, padded to two digits: faixa(16, 27) gives
// the twelve codes "16" to "27", and a 7 would become "07". The padding matters because codes are
// compared as text. If de is above ate, the list is empty.
QStringList faixa(int de, int ate)
{
    QStringList codigos;
    for (int c = de; c <= ate; ++c)
        codigos << QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
    return codigos;
}

} // namespace

namespace modalidade {

// The groups of launch forms of a bank whose codes are digits, and what its pages show for them.
struct GruposBanco
{
    // Key that GruposDe searches by. The lists A to D steer the cleaning in
    // AjustaModalidadeBancoParametrizado, while the pagina lists steer what
    // MostraCamposBancoParametrizado shows. The two sets are read independently, so a new code
    // must be entered in both to be cleaned and shown.
    int banco;
    QString camara;          // the clearing-house group
    QStringList conta;       // A: account, transfer and PIX
    QStringList anteriores;  // A codes after which the bar-code type stays
    QStringList docTed;      // A codes whose clearing house is fixed ("03" DOC, the others TED)
    bool padroesSoVazios;    // A defaults only into empty columns
    QStringList boletos;     // B
    QStringList tributos;    // C
    QStringList pix;         // D
    // The pages: account, collection, bill-and-tax, tax, PIX.
    QStringList paginaConta;
    // Read only after paginaConta has matched, so a code listed here alone has no effect.
    QStringList camaraLivre; // account codes whose clearing house stays open
    QStringList paginaBoleto;
    QStringList paginaTributo;
    QString sufixo;          // of the tax page's controls
};

} // namespace modalidade

namespace {

using modalidade::GruposBanco;

// The table is built at the first call and is constant from then on, so the references GruposDe
// hands out stay valid until the program ends.
const std::vector<GruposBanco>& Grupos()
{
    static const std::vector<GruposBanco> grupos{
        {.banco = 41,
         .camara = "rgpBanrisulCamaraCompensacao",
         .conta = {"01", "03", "10", "41", "43", "45"},
         .anteriores = {"01", "10", "03", "41", "43", "45"},
         .docTed = {"03", "41", "43", "10"},
         .padroesSoVazios = true,
         .boletos = {"20", "30", "31"},
         .tributos = {"16", "17", "18"},
         .pix = {},
         .paginaConta = {"01", "03", "05", "10", "41", "43", "45"},
         .camaraLivre = {"01", "10"},
         .paginaBoleto = {"20", "30", "31"},
         .paginaTributo = {"16", "17", "18"},
         .sufixo = "Banrisul"},
        {.banco = 637,
         .camara = "rgpSofisaCamaraCompensacao",
         .conta = {"01", "03", "05", "41", "43", "44", "50", "70"},
         .anteriores = {"01", "03", "05", "41", "43", "44"},
         .docTed = {"03", "41", "43", "44"},
         .padroesSoVazios = false,
         .boletos = {"30", "31"},
         .tributos = faixa(16, 27),
         .pix = {"45", "47"},
         .paginaConta = {"01", "03", "04", "05", "41", "43", "44", "50", "70"},
         .camaraLivre = {"01", "04", "05", "50", "70"},
         .paginaBoleto = {"30", "31"},
         .paginaTributo = faixa(16, 27),
         .sufixo = "Sofisa"},
        {.banco = 756,
         .camara = "cxDBRadioGroup28",
         .conta = {"01", "03", "05", "41", "43"},
         .anteriores = {"01", "03", "05", "41", "43"},
         .docTed = {"03", "41", "43"},
         .padroesSoVazios = false,
         .boletos = {"30", "31"},
         .tributos = {"16", "17", "18"},
         .pix = {},
         .paginaConta = {"01", "03", "05", "41", "43"},
         .camaraLivre = {"01", "05"},
         .paginaBoleto = {"30", "31"},
         .paginaTributo = {"16", "17", "18"},
         .sufixo = "Sicoob"},
    };
    return grupos;
}

// Linear search by bank code. A bank without an entry gets the first one, Banrisul's, instead of
// an error, so a new bank needs its entry in Grupos before any method passes its code here.
const GruposBanco& GruposDe(int banco)
{
    for (const GruposBanco& g : Grupos())
        if (g.banco == banco)
            return g;
    return Grupos().front();
}

// Meant for codes already found in docTed: "03" gives "700" and any other text gives "018", so
// "41" and "43" both end as "018". It does not check the code itself.
QString CamaraDoCodigo(const QString& codigo)
{
    return codigo == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018");
}

const QString kSomentePix =
    QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"");

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaBancosParametrizados()
{
    // Both groups run the same handler, which takes no argument telling which one was clicked and
    // reads its state from the Banrisul group.
    for (const char* grupo : {"rgpBanrisulCamaraCompensacao", "rgpSafraCamaraCompensacao"})
        Controle<ui::RadioGroup>(QLatin1String(grupo))->OnClick = [this] { CamaraCompensacaoClick(); };
}

// --- pages --------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::InicioPaginasBanco(const modalidade::Aba& aba, bool limpaCamara)
{
    // Everything is hidden first, and only MostraPaginaBanco shows the page control again. A code
    // that matches no page list therefore leaves the row without pages instead of with those of
    // the previous code.
    if (auto* paginas = Find<ui::PageControl>(aba.controlePaginas))
        paginas->SetVisible(false);
    for (const modalidade::Pagina& p : aba.paginas)
        Pagina(p.nome)->SetTabVisible(false);
    for (const QString& painel : {modalidade::PainelNomeFavorecido(aba), modalidade::PainelDadosFavorecido(aba)})
        if (auto* c = ui::ControlBase::Of(Find<QWidget>(painel)))
            c->SetVisible(true);
    // As the cleaning of a new row, only when its code changed: a key type chosen stays.
    if (limpaCamara && MainTable->State() == db::DataSetState::Insert &&
        CampoLinha("MODALIDADE_PAGAMENTO")->AsString != V_ModalidadePagamento) {
        // The cleaning stores the code in V_ModalidadePagamento, so once it has run for this code
        // the test above fails and the clearing house it wrote is kept when the pages are drawn
        // again.
        CampoLinha("CODIGO_COMPENSACAO")->Clear();
        CampoLinha("TIPO_CHAVE")->Clear();
    }
}

// Counterpart of InicioPaginasBanco: the page control has to become visible again as well as the
// tab, because both were hidden there.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraPaginaBanco(const modalidade::Aba& aba, const QString& pagina)
{
    if (auto* paginas = Find<ui::PageControl>(aba.controlePaginas))
        paginas->SetVisible(true);
    MostraPagina(aba, pagina, false);
}

// A name that yields no control is skipped without a message, so a misspelt name shows up only as
// a control that never changes state.
void TF_Titulo_Pagar_Detalhe_Modalidade::HabilitaControle(const QString& nome, bool habilita)
{
    if (auto* c = ui::ControlBase::Of(Find<QWidget>(nome)))
        c->SetEnabled(habilita);
}

// Looks at the text on screen, not at the column, and ignores blanks: an edit holding only spaces
// does not trigger SaiDe.
void TF_Titulo_Pagar_Detalhe_Modalidade::SaiSePreenchido(const QString& edicao)
{
    if (auto* e = Find<ui::DBEdit>(edicao); e && !e->text().trimmed().isEmpty())
        SaiDe(edicao);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraBoletoOuTributo(const modalidade::Aba& aba,
                                                               const modalidade::GruposBanco& g,
                                                               const QString& codigo)
{
    // Reached for codes outside paginaConta. The bill list is tested first, then "11", which is
    // fixed here for every bank and stands in no list of Grupos, then the tax list. A code that
    // matches none leaves the pages hidden.
    if (g.paginaBoleto.contains(codigo)) {
        MostraPaginaBanco(aba, aba.boleto.pagina);
        AtualizaGradeCamposBoleto();
        SaiSePreenchido(aba.boleto.banco);
    } else if (codigo == QLatin1String("11")) {
        MostraPaginaBanco(aba, aba.tributo.pagina);
        const auto* leiaute = Find<ui::RadioGroup>(aba.tributo.leiaute);
        // Only the second item of the layout group gives "L". The first item, no choice or a
        // missing group all give "B".
        SetaModoEntradaTributo(leiaute && leiaute->ItemIndex() == 1 ? QStringLiteral("L") : QStringLiteral("B"));
        // The FGTS fields only for a bill its box marks as FGTS.
        if (auto* fgts = ui::ControlBase::Of(Find<QWidget>(modalidade::PainelDadosFgts(aba.tributo))))
            fgts->SetVisible(CampoLinha("PAGAMENTO_FGTS")->AsInteger == 1);
    } else if (g.paginaTributo.contains(codigo)) {
        // The tax page is taken by position, so each bank of Grupos must keep it as the fourth
        // entry of its aba.paginas. Inserting a page before it would show the wrong one.
        const modalidade::Pagina& tributo = aba.paginas.at(3);
        MostraTributoBanco(tributo.nome, g.sufixo, true);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraCamposBancoParametrizado(int banco)
{
    const modalidade::Aba* aba = AbaDoBanco();
    if (!aba)
        return;
    const GruposBanco& g = GruposDe(banco);
    const QString codigo = CampoLinha("MODALIDADE_PAGAMENTO")->AsString;
    // Only Banrisul has the clearing house and key type emptied here; for the other banks of
    // Grupos the columns are left to the code below and to the cleaning.
    InicioPaginasBanco(*aba, banco == 41);
    if (!g.paginaConta.contains(codigo)) {
        MostraBoletoOuTributo(*aba, g, codigo);
        return;
    }
    MostraPaginaBanco(*aba, aba->paginas.front().nome);
    // The group can be changed only for codes in camaraLivre. For Banrisul, "01" leaves it open,
    // while "03" and "45" lock it because their clearing house follows from the code.
    const bool livre = g.camaraLivre.contains(codigo);
    HabilitaControle(g.camara, livre);
    // Also found by position: the first field of the first panel on the first page must remain the
    // edit of the supplier's bank, since SaiDe is called with its name below.
    const modalidade::Campo& bancoFornecedor = aba->paginas.front().paineis.front().campos.front();
    if (banco == 41) {
        const bool pix = codigo == QLatin1String("45");
        // The account page of Banrisul also carries the PIX controls, so they are switched on for
        // "45" and off again for every other account code.
        for (const char* nome : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
            HabilitaControle(QLatin1String(nome), pix);
        AjustaControleEdicaoBool(Controle<QWidget>(QStringLiteral("edt_Banrisul_chave_pix")), pix);
        // The bank fields are opened whatever the code. MudaTipoChave runs at the end of this
        // branch, after these general settings, so this order must be kept.
        for (const QString& nome : modalidade::DadosBancariosPix())
            AjustaControleEdicaoBool(Controle<QWidget>(nome), true);
        HabilitaControle(QStringLiteral("btnBanrisulBancoFornecedor"), true);
    }
    // Zero does not count as a bank, in line with InicioAjusteBanco, which turns a zero into null
    // on a new row.
    if (CampoLinha("CODIGO_BANCO_FORNECEDOR")->AsInteger > 0)
        SaiDe(bancoFornecedor.nome);
    if (banco == 41) {
        // Banrisul writes its clearing house on every display, whatever the state of the row, and
        // returns before the rule for the other banks. "01" and "10" match no case, so whatever
        // value they hold at this point stays.
        if (codigo == QLatin1String("45"))
            EscreveEditando(QStringLiteral("CODIGO_COMPENSACAO"), QStringLiteral("009"));
        else if (codigo == QLatin1String("03") || codigo == QLatin1String("05"))
            EscreveEditando(QStringLiteral("CODIGO_COMPENSACAO"), QStringLiteral("700"));
        else if (codigo == QLatin1String("41") || codigo == QLatin1String("43"))
            EscreveEditando(QStringLiteral("CODIGO_COMPENSACAO"), QStringLiteral("018"));
        MudaTipoChave(*aba);
        return;
    }
    // The fixed clearing house is written here only on a stored row: a new one takes it from its
    // defaults.
    if (g.docTed.contains(codigo)) {
        // For Sofisa, opening a stored row with "44" writes "018" again, even if the row held
        // something else.
        if (MainTable->State() == db::DataSetState::Edit)
            EscreveEditando(QStringLiteral("CODIGO_COMPENSACAO"), CamaraDoCodigo(codigo));
    } else {
        EscreveEditando(QStringLiteral("CODIGO_COMPENSACAO"), QVariant());
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraCamposBanrisul()
{
    MostraCamposBancoParametrizado(41);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraCamposSofisa()
{
    const modalidade::Aba* aba = AbaDoBanco();
    const QString codigo = CampoLinha("MODALIDADE_PAGAMENTO")->AsString;
    // The PIX codes "45" and "47" are in none of Sofisa's page lists, so they have to be caught
    // here; the shared method would leave their pages hidden. A missing aba also goes to the
    // shared method, which tests for it and returns.
    if (!aba || (codigo != QLatin1String("45") && codigo != QLatin1String("47"))) {
        MostraCamposBancoParametrizado(637);
        return;
    }
    InicioPaginasBanco(*aba, false);
    MostraPaginaBanco(*aba, QStringLiteral("tabSofisaPIX"));
    // The two codes exclude each other on the same page: "45" opens the key type and the key, "47"
    // opens only the QR code.
    const bool chave = codigo == QLatin1String("45");
    HabilitaControle(QStringLiteral("ckb_sofisa_tipo_chave_pix"), chave);
    HabilitaControle(QStringLiteral("edt_sofisa_chave_pix"), chave);
    HabilitaControle(QStringLiteral("edt_sofisa_pix_qrcode"), !chave);
    EscreveEditando(QStringLiteral("FINALIDADE_DOC"), QStringLiteral("01"));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraCamposSicoob()
{
    MostraCamposBancoParametrizado(756);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraCamposSafra()
{
    const modalidade::Aba* aba = AbaDoBanco();
    if (!aba)
        return;
    const QString codigo = CampoLinha("MODALIDADE_PAGAMENTO")->AsString;
    InicioPaginasBanco(*aba, true);
    // Fills a column only while it is blank, so on the bill page a value already chosen survives a
    // new display. The account branch does not use it and overwrites the same two columns each
    // time.
    const auto escolhaVazia = [this](const char* coluna, const char* valor) {
        if (CampoLinha(coluna)->AsString().trimmed().isEmpty())
            EscreveEditando(QLatin1String(coluna), QLatin1String(valor));
    };
    // Safra's codes are letters, so it has no entry in Grupos and its cases are spelled out here
    // and in AjustaModalidadeSafra.
    if (QStringList{"CC", "DOC", "TED", "CHQ"}.contains(codigo)) {
        ui::TabSheet* conta = Pagina(QStringLiteral("tabSafraContaCorrente"));
        MostraPaginaBanco(*aba, conta->objectName());
        const bool cheque = codigo == QLatin1String("CHQ");
        if (auto* painel = ui::ControlBase::Of(Find<QWidget>(QStringLiteral("pnlSafraCamaraCompensacao"))))
            painel->SetVisible(!cheque);
        // One tab serves the administrative cheque and the transfers, so the caption must be set
        // in both cases or the one from the previous code would remain.
        conta->SetCaption(cheque ? QStringLiteral("Cheque Administrativo") : QStringLiteral("DOC / TED / Crédito em Conta"));
        if (!cheque) {
            // The code alone decides the clearing house: "DOC" gives "01", "TED" gives "02" and
            // "CC" gives "03". The group is then locked so that it cannot contradict the code. A
            // cheque skips this step, and its panel is hidden.
            EscreveEditando(QStringLiteral("CODIGO_COMPENSACAO"), codigo == QLatin1String("DOC")   ? QStringLiteral("01")
                                                                  : codigo == QLatin1String("TED") ? QStringLiteral("02")
                                                                                                   : QStringLiteral("03"));
            HabilitaControle(QStringLiteral("rgpSafraCamaraCompensacao"), false);
        }
        for (const char* nome : {"edtSafraBancoFornecedor", "edtSafraAgenciaFornecedor", "edtSafraDigitoAgenciaFornecedor",
                                 "edtSafraContaCorrenteFornecedor", "edtSafraDigitoContaCorrenteFornecedor"})
            if (QWidget* w = Find<QWidget>(QLatin1String(nome)))
                AjustaControleEdicaoBool(w, true);
        HabilitaControle(QStringLiteral("btnSafraBancoFornecedor"), true);
        if (CampoLinha("CODIGO_BANCO_FORNECEDOR")->AsInteger > 0)
            SaiDe(QStringLiteral("edtSafraBancoFornecedor"));
        EscreveEditando(QStringLiteral("TIPO_DOCUMENTO"), QStringLiteral("OUT"));
        EscreveEditando(QStringLiteral("INDICATIVO_FORMA_PAGAMENTO"), QStringLiteral("01"));
    } else if (codigo == QLatin1String("CAB") || codigo == QLatin1String("COB")) {
        ui::TabSheet* titulo = Pagina(aba->boleto.pagina);
        MostraPaginaBanco(*aba, aba->boleto.pagina);
        titulo->SetCaption(QStringLiteral("Liquidação de cobrança"));
        AtualizaGradeCamposBoleto();
        SaiSePreenchido(aba->boleto.banco);
        escolhaVazia("TIPO_DOCUMENTO", "OUT");
        escolhaVazia("INDICATIVO_FORMA_PAGAMENTO", "01");
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CamaraCompensacaoClick()
{
    auto* camara = Controle<ui::RadioGroup>(QStringLiteral("rgpBanrisulCamaraCompensacao"));
    const bool pix = camara->ItemIndex() == 2;
    // A disabled group means that the page has already fixed the choice for this code, so the PIX
    // controls keep the state MostraCamposBancoParametrizado gave them.
    if (camara->Enabled()) {
        for (const char* nome : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
            HabilitaControle(QLatin1String(nome), pix);
        AjustaControleEdicaoBool(Controle<QWidget>(QStringLiteral("edt_Banrisul_chave_pix")), pix);
    }
    const bool formaPix = CampoLinha("MODALIDADE_PAGAMENTO")->AsString == QLatin1String("45");
    // Any code but "45" drops a PIX key left on the row, and this holds for a click on the Safra
    // group too. Outside editing the columns are not touched.
    if (!formaPix && Editando()) {
        CampoLinha("CHAVE_PIX")->Clear();
        CampoLinha("TIPO_CHAVE")->Clear();
    }
    // Only the Banrisul group has a "PIX" item; the Safra group shares the click for the clearing.
    if (pix && !formaPix && CampoLinha("CODIGO_BANCO_MODALIDADE")->AsInteger == 41)
        ui::MessageBox(kSomentePix, QStringLiteral(".:: Opção Não Disponível ::."), ui::MB_OK | ui::MB_ICONINFORMATION);
}

// --- the cleaning of a new row -----------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::Limpa(const QStringList& colunas)
{
    // Columns that the dataset lacks are skipped, which lets one list serve every bank, and
    // columns already null are not written again.
    for (const QString& c : colunas)
        if (db::Field* f = MainTable->FindField(c); f && !f->IsNull())
            f->Clear();
}

// Gate of every cleaning. True means that the caller must go on to clean the row and store the new
// code in V_ModalidadePagamento; until that is stored, each call passes again and rewrites the
// defaults below.
bool TF_Titulo_Pagar_Detalhe_Modalidade::InicioAjusteBanco()
{
    // Every decision passes here: only a new row whose code changed since the last cleaning is
    // cleaned, so that what the user typed on its page stays.
    if (!MainTable || MainTable->State() != db::DataSetState::Insert ||
        CampoLinha("MODALIDADE_PAGAMENTO")->AsString == V_ModalidadePagamento)
        return false;
    CampoLinha("TIPO_PESSOA_FAVORECIDO")->Value = QStringLiteral("F");
    // Lasts only for tax and PIX codes: the account and bill branches clear TIPO_CONTRIBUINTE
    // again as part of kTributo.
    CampoLinha("TIPO_CONTRIBUINTE")->Value = 2;
    db::Field* bancoFornecedor = CampoLinha("CODIGO_BANCO_FORNECEDOR");
    if (!bancoFornecedor->IsNull() && bancoFornecedor->AsInteger == 0)
        bancoFornecedor->Clear();
    return true;
}

// Empties what Limpa cannot reach: the bar-code edit and the captions are set on the controls, not
// through a column. The captions name the bank and type of the bill, so callers pass rotulos as
// true exactly where they also clear ID_TIPO_CODBAR.
void TF_Titulo_Pagar_Detalhe_Modalidade::EsvaziaBoletoDaAba(const modalidade::Aba& aba, bool rotulos)
{
    if (auto* codigo = Find<ui::Edit>(aba.boleto.codigo))
        codigo->setText(QString());
    if (rotulos)
        for (const QString& rotulo : {aba.boleto.nomeBanco, aba.boleto.nomeTipo})
            if (auto* l = Find<ui::Label>(rotulo))
                l->SetCaption(QString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaModalidadeBancoParametrizado(int banco)
{
    // This must come first, since it compares the row with the previous code. Each branch below
    // stores the new code, so a second call for the same code stops here and leaves typed values
    // alone. A code in no group stores nothing.
    if (!InicioAjusteBanco())
        return;
    const modalidade::Aba* aba = AbaDoBanco();
    if (!aba)
        return;
    const GruposBanco& g = GruposDe(banco);
    const QString codigo = CampoLinha("MODALIDADE_PAGAMENTO")->AsString;
    // With soVazio a value already present wins. For Banrisul a FINALIDADE_TED already filled in
    // is kept, while Sofisa and SICOOB replace it with "5".
    const auto poe = [this](const char* coluna, const QVariant& valor, bool soVazio) {
        db::Field* f = CampoLinha(coluna);
        if (!soVazio || f->AsString().trimmed().isEmpty())
            f->Value = valor;
    };
    if (g.conta.contains(codigo)) {
        // Opened first because an earlier code may have locked it; a docTed code locks it again
        // further down.
        HabilitaControle(g.camara, true);
        Limpa(kBoleto);
        Limpa(kTributo);
        Limpa({QStringLiteral("INDICATIVO_FORMA_PAGAMENTO"), QStringLiteral("VALOR_DOCUMENTO")});
        EsvaziaBoletoDaAba(*aba, false);
        // V_ModalidadePagamento still holds the previous code here, so it may be updated only
        // after this test. For Sofisa, going from "30" to "01" clears the bar-code type, going
        // from "03" to "01" keeps it, and a first choice, with no previous code, keeps it too.
        if (!V_ModalidadePagamento.isEmpty() && !g.anteriores.contains(V_ModalidadePagamento)) {
            Limpa({QStringLiteral("ID_TIPO_CODBAR")});
            EsvaziaBoletoDaAba(*aba, true);
        }
        Q_Grid->Close();
        poe("FINALIDADE_TED", QStringLiteral("5"), g.padroesSoVazios);
        poe("FINALIDADE_DOC", QStringLiteral("20"), g.padroesSoVazios);
        poe("COMP_TIPO_SERVICO", QStringLiteral("01"), g.padroesSoVazios);
        // The column was cleared above, so the test for an empty value is met and "01" is written
        // for every account code.
        poe("INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"), true);
        if (g.docTed.contains(codigo)) {
            HabilitaControle(g.camara, false);
            CampoLinha("CODIGO_COMPENSACAO")->Value = CamaraDoCodigo(codigo);
        } else {
            Limpa({QStringLiteral("CODIGO_COMPENSACAO")});
        }
        V_ModalidadePagamento = codigo;
        // Has to follow the defaults: "45" is not in Banrisul's docTed list, so the lines above
        // have just opened the group and emptied the clearing house, and the PIX step fixes both.
        if (banco == 41 && codigo == QLatin1String("45"))
            AjustaPixBanrisul(*aba);
    } else if (g.boletos.contains(codigo)) {
        // ID_TIPO_CODBAR is left out on purpose of this branch's lists: a bill row keeps its
        // bar-code type, while the tax branch clears it.
        Limpa(kTransferencia);
        Limpa(kTributo);
        Limpa(kBoleto);
        CampoLinha("FINALIDADE_DOC")->Value = QStringLiteral("3");
        V_ModalidadePagamento = codigo;
    } else if (g.tributos.contains(codigo)) {
        Limpa(kTransferencia);
        Limpa(kBoleto);
        Limpa({QStringLiteral("ID_TIPO_CODBAR"), QStringLiteral("VALOR_DOCUMENTO")});
        EsvaziaBoletoDaAba(*aba, true);
        Q_Grid->Close();
        // Only "16" keeps the reference and the INSS parameter. Changing from "16" to "17" empties
        // those four columns and leaves the other tax data on the row.
        if (codigo != QLatin1String("16"))
            Limpa(kReferenciaInss);
        CampoLinha("FINALIDADE_DOC")->Value = QStringLiteral("3");
        V_ModalidadePagamento = codigo;
    } else if (g.pix.contains(codigo)) {
        // Of the banks in Grupos only Sofisa fills this group; Banrisul's PIX code is an account
        // code and goes through AjustaPixBanrisul.
        Limpa(kBancoFornecedor);
        Limpa(kPix);
        Limpa(kBlocosEDatas);
        V_ModalidadePagamento = codigo;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaPixBanrisul(const modalidade::Aba& aba)
{
    // The PIX clearing house is fixed: the group opened by the defaults closes again, as the page has it.
    CampoLinha("CODIGO_COMPENSACAO")->Value = QStringLiteral("009");
    HabilitaControle(QStringLiteral("rgpBanrisulCamaraCompensacao"), false);
    const int tipo = Controle<ui::RadioGroup>(aba.pix.tipo)->ItemIndex();
    // Indexes below 4 drop the bank data and the key, so that the key is looked up afresh below.
    // From 4 upwards both stay as they are.
    if (tipo < 4) {
        Limpa(kBancoFornecedor);
        Limpa({QStringLiteral("TIPO_CHAVE"), QStringLiteral("CHAVE_PIX")});
    }
    Limpa({QStringLiteral("PIX_QRCODE")});
    Limpa(kBlocosEDatas);
    const QVariant fornecedor = ColunaTitulo("CODIGO_FORNECEDOR");
    // Each column is tested by itself, so a key already on the row is not replaced while a missing
    // type is still filled. An empty answer from the supplier's record leaves the column blank.
    for (const char* coluna : {"CHAVE_PIX", "TIPO_CHAVE"})
        if (CampoLinha(coluna)->AsString().trimmed().isEmpty()) {
            const QVariant doCadastro = BuscaCampo(QStringLiteral("TARVO_MAT.FORNECEDOR"), QLatin1String(coluna),
                                                   QStringLiteral("CODIGO_FORNECEDOR"), QString(), fornecedor);
            if (!doCadastro.toString().isEmpty())
                CampoLinha(coluna)->Value = doCadastro;
        }
    // Comes last because the key type may just have been filled from the supplier's record.
    MudaTipoChave(aba);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaModalidadeBanrisul()
{
    AjustaModalidadeBancoParametrizado(41);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaModalidadeSofisa()
{
    AjustaModalidadeBancoParametrizado(637);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaModalidadeSicoob()
{
    AjustaModalidadeBancoParametrizado(756);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaModalidadeSafra()
{
    if (!InicioAjusteBanco())
        return;
    // Written before the branches, and no list cleared below contains these two columns, so both
    // defaults survive for every Safra code.
    CampoLinha("INDICATIVO_FORMA_PAGAMENTO")->Value = QStringLiteral("01");
    CampoLinha("TIPO_DOCUMENTO")->Value = QStringLiteral("OUT");
    const modalidade::Aba* aba = AbaDoBanco();
    if (!aba)
        return;
    const QString codigo = CampoLinha("MODALIDADE_PAGAMENTO")->AsString;
    // The clearing house is not set here: MostraCamposSafra writes it from the code when it shows
    // the page.
    if (QStringList{"CC", "DOC", "TED", "CHQ"}.contains(codigo)) {
        Limpa(kBoleto);
        Limpa(kTributo);
        Limpa({QStringLiteral("VALOR_DOCUMENTO"), QStringLiteral("FINALIDADE_DOC")});
        EsvaziaBoletoDaAba(*aba, false);
        Q_Grid->Close();
        V_ModalidadePagamento = codigo;
    } else if (codigo == QLatin1String("CAB") || codigo == QLatin1String("COB")) {
        // The columns are named one by one instead of using kTransferencia, because that list
        // includes INDICATIVO_FORMA_PAGAMENTO and would erase the "01" written above.
        Limpa({QStringLiteral("CODIGO_COMPENSACAO"), QStringLiteral("COMP_TIPO_SERVICO"), QStringLiteral("FINALIDADE_TED"),
               QStringLiteral("FINALIDADE_DOC"), QStringLiteral("ID_TIPO_CODBAR")});
        Limpa(kTributo);
        Limpa(kBoleto);
        EsvaziaBoletoDaAba(*aba, true);
        V_ModalidadePagamento = codigo;
    }
}
