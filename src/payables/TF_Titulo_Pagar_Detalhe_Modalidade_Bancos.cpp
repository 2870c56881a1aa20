// The payee banks of the payment-modality window: the exit rule of every payee-bank edit by its
// kind (the members are the tables below and the slip entries of the page model), their F3 keys,
// the payee names, the DOC/TED, HSBC and DDA defaults, the Citibank branch, and the supplier
// register taking the row's account or PIX key.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <optional>

namespace {

// How a payee-bank edit treats the bank typed in it.
enum class Regra {
    Simples,   // account page: the name, empty for an unknown bank
    Estrita,   // account page: an unknown bank is refused
    Tolerante, // account page: the name, lookup errors ignored
    Cobranca,  // charge page: the name label and the slip's bar-code type
};

enum Extra : unsigned {
    LimpaCompensacaoBB = 1, // bank 1 clears the clearing house; an empty code keeps the name
    AvisaSemCadastro = 2,   // an unknown bank is warned about, focus back, nothing refused
    SoComCodigo = 4,        // only for a code neither null nor 0
    PainelDda = 8,          // the DDA slip fields only for another bank than Bradesco
    F3SoEdicaoHabilitada = 16,
    F3SoBuscaHabilitada = 32,
};

struct Membro
{
    const char* edicao;
    Regra regra;
    unsigned extras = 0;
};

// The payee-bank edits. A charge page's label, bar-code type and search are its slip entry's.
const Membro kMembros[] = {
    {"dbeCodBancoForn", Regra::Simples, LimpaCompensacaoBB},
    {"dbeCodBancoFornReal", Regra::Simples, F3SoBuscaHabilitada},
    {"dbeCodBancoFornUnb", Regra::Simples},
    {"dbeCodBancoFornCtb", Regra::Simples},
    {"dbeCodBancoFornItau", Regra::Simples},
    {"dbeCodBancoFornSantander", Regra::Simples},
    {"dbeCodBancoFornBradesco", Regra::Simples, AvisaSemCadastro},
    {"DBEdit156", Regra::Estrita},
    {"edtBanrisulBancoFornecedor", Regra::Estrita},
    {"edtSafraBancoFornecedor", Regra::Estrita},
    {"edtSofisaBancoFornecedor", Regra::Estrita},
    {"DBEdit6", Regra::Tolerante, SoComCodigo},
    {"DBEdit19", Regra::Tolerante},
    {"DBEdit115", Regra::Tolerante, PainelDda},
    {"dbtCodBancoFornBB", Regra::Cobranca, F3SoEdicaoHabilitada},
    {"dbtCodBancoFornReal", Regra::Cobranca, F3SoEdicaoHabilitada},
    {"dbtCodBancoFornUnb", Regra::Cobranca, F3SoEdicaoHabilitada},
    {"dbtCodBancoFornCtb", Regra::Cobranca, F3SoEdicaoHabilitada},
    {"dbtCodBancoFornItau", Regra::Cobranca, F3SoEdicaoHabilitada},
    {"dbtCodBancoFornSantander", Regra::Cobranca, F3SoEdicaoHabilitada},
    {"dbtCodBancoFornBradesco", Regra::Cobranca, F3SoEdicaoHabilitada | AvisaSemCadastro},
    {"edBanco", Regra::Cobranca},
    {"DBEdit13", Regra::Cobranca},
    {"DBEdtCodBancoFornSicoob", Regra::Cobranca},
    {"edtBanrisulBancoFornecedorTT", Regra::Cobranca},
    {"edtSafraBancoFornecedorTT", Regra::Cobranca},
    {"edtSofisaBancoFornecedorTT", Regra::Cobranca},
};

// The payee-name edits whose name makes the payee a natural person.
const char* const kNomesFavorecido[] = {"DBEdit32", "edtSofisaFavorecido", "edtBanrisulFavorecido", "edtSafraFavorecido",
                                        "DBEdit4"};

// The supplier columns "&Atualizar Fornecedor" writes, each from its row column.
struct ColunaFornecedor
{
    const char* fornecedor;
    const char* linha;
};
const ColunaFornecedor kContaFornecedor[] = {
    {"codigo_banco", "CODIGO_BANCO_FORNECEDOR"},
    {"codigo_agencia", "CODIGO_AGENCIA_FORNECEDOR"},
    {"digito_agencia", "DIGITO_AGENCIA_FORNECEDOR"},
    {"conta_corrente_fornecedor", "CONTA_CORRENTE_FORNECEDOR"},
    {"digito_conta_corrente", "DIGITO_CONTA_FORNECEDOR"},
};
const ColunaFornecedor kChaveFornecedor[] = {{"tipo_chave", "TIPO_CHAVE"}, {"chave_pix", "CHAVE_PIX"}};

const QString kBancoNaoEncontrado = QStringLiteral("Banco não encontrado. Verifique!");
const QString kFalhaFornecedor = QStringLiteral("Não foi possível atualizar os dados no cad. do forncedor!");

const Membro* membro(const QString& edicao)
{
    for (const Membro& m : kMembros)
        if (edicao == QLatin1String(m.edicao))
            return &m;
    return nullptr;
}

// The bank's name; none for a code the register does not have.
std::optional<QString> nomeDoBanco(const QVariant& banco)
{
    if (banco.isNull() || banco.toString().trimmed().isEmpty())
        return std::nullopt;
    auto q = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #6018 */ NOME
  FROM TARVO_FIN.BANCO
 WHERE CODIGO_BANCO = :CODIGO_BANCO)"),
                                   {{QStringLiteral("CODIGO_BANCO"), banco}});
    if (q->IsEmpty())
        return std::nullopt;
    return q->Fields(0)->AsString();
}

bool vazio(const db::Field* f)
{
    return f->IsNull() || f->AsString().trimmed().isEmpty();
}

// The supplier column and value as the audit row shows them.
QString mudanca(const QString& coluna, const QVariant& antes, const QVariant& depois)
{
    const auto texto = [](const QVariant& v) {
        return v.isNull() ? QStringLiteral("(vazio)") : v.toString();
    };
    return QStringLiteral("%1: %2 -> %3").arg(coluna, texto(antes), texto(depois));
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaBancos()
{
    // The search button the page model gives each payee-bank edit.
    QHash<QString, QString> buscas;
    for (const modalidade::Aba& aba : modalidade::Abas())
        for (const modalidade::Pagina& pagina : aba.paginas)
            for (const modalidade::Painel& painel : pagina.paineis)
                for (const modalidade::Campo& campo : painel.campos)
                    if (campo.acao == modalidade::Acao::PesquisaBancoFornecedor)
                        buscas.insert(campo.alvo, campo.nome);
    for (const Membro& m : kMembros) {
        const QString nome = QLatin1String(m.edicao);
        auto* edicao = Controle<ui::DBEdit>(nome);
        auto* busca = Controle<ui::SpeedButton>(buscas.value(nome));
        edicao->OnExit = [this, nome] { SaiBancoFornecedor(nome); };
        // A search closed (a favoured party's account) is not opened by its key either.
        edicao->OnKeyDown = [edicao, busca, extras = m.extras](int& key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_F3 || !busca->Enabled() || ((extras & F3SoEdicaoHabilitada) && !edicao->Enabled()))
                return;
            key = 0;
            busca->Click();
        };
    }
    // The DOC page's bank has no exit of its own: after a search the credit page's bank is read.
    auto* doc = Controle<ui::DBEdit>(QStringLiteral("DBEdit26"));
    auto* buscaDoc = Controle<ui::SpeedButton>(QStringLiteral("SpeedButton3"));
    buscaDoc->OnClick = [this] {
        if (PesquisaBancoFornecedor(QStringLiteral("DBEdit26")) &&
            !Controle<ui::DBEdit>(QStringLiteral("DBEdit19"))->text().isEmpty())
            SaiBancoFornecedor(QStringLiteral("DBEdit19"));
    };
    TeclaPesquisa(doc, buscaDoc, true);

    for (const char* nome : kNomesFavorecido)
        Controle<ui::DBEdit>(QLatin1String(nome))->OnExit = [this] {
            if (!vazio(CampoLinha("RAZAO_SOCIAL_FAVORECIDO")))
                EscreveEditando(QStringLiteral("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("F"));
        };

    // The judicial-deposit purposes are for "D (Mesma Titularidade)" only.
    DezoveRadioGroup2Click();
    auto* docTed = Controle<ui::DBRadioGroup>(QStringLiteral("DezoveRadioGroup2"));
    docTed->OnClick = [this] { DezoveRadioGroup2Click(); };
    docTed->OnExit = [this] { DezoveRadioGroup2Exit(); };
    Controle<ui::DBRadioGroup>(QStringLiteral("DezoveRadioGroup3"))->OnExit = [this] { DezoveRadioGroup3Exit(); };
    Controle<ui::DBEdit>(QStringLiteral("DezoveDBDateTimeEdit4"))->OnExit = [this] { DezoveDBDateTimeEdit4Exit(); };
    // HSBC pays suppliers unless told otherwise.
    for (const char* nome : {"DezoveDBRadioGroup6", "DBEdit5"})
        ui::ControlBase::Of(Controle<QWidget>(QLatin1String(nome)))->OnExit = [this] {
            if (CampoLinha("FINALIDADE_DOC")->IsNull())
                EscreveEditando(QStringLiteral("FINALIDADE_DOC"), QStringLiteral("20"));
        };
    Controle<ui::DBRadioGroup>(QStringLiteral("cxDBRadioGroup10"))->OnExit = [this] { cxDBRadioGroup10Exit(); };

    auto* filial = Controle<ui::DBEdit>(QStringLiteral("dbeFilialCitiBank"));
    auto* buscaFilial = Controle<ui::SpeedButton>(QStringLiteral("psqFilialCitiBank"));
    filial->OnExit = [this] { dbeFilialCitiBankExit(); };
    buscaFilial->OnClick = [this] { psqFilialCitiBankClick(); };
    TeclaPesquisa(filial, buscaFilial, false);

    // Sicoob's value edit of the slip-field list writes the whole list back into the row.
    Controle<ui::DBEdit>(QStringLiteral("DBEdit184"))->OnExit = [this] { SetaValorCampoBoleto(true); };
    B_AtualizaCadForn->OnClick = [this] { B_AtualizaCadFornClick(); };
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SaiBancoFornecedor(const QString& edicao)
{
    const Membro* m = membro(edicao);
    if (!m)
        return;
    auto* controle = Controle<ui::DBEdit>(edicao);
    db::Field* banco = CampoLinha("CODIGO_BANCO_FORNECEDOR");
    const QString nome = QStringLiteral("BANCO_CREDITO");
    switch (m->regra) {
    case Regra::Simples: {
        if (vazio(banco)) {
            if (!(m->extras & LimpaCompensacaoBB))
                EscreveEditando(nome, QVariant());
            break;
        }
        const std::optional<QString> achado = nomeDoBanco(banco->Value());
        EscreveEditando(nome, achado.value_or(QString()));
        if ((m->extras & LimpaCompensacaoBB) && banco->AsInteger() == 1)
            EscreveEditando(QStringLiteral("CODIGO_COMPENSACAO"), QVariant());
        if ((m->extras & AvisaSemCadastro) && !achado) {
            ui::MessageDlg(kBancoNaoEncontrado, ui::mtError, {ui::mbOK});
            FocaSePuder(ui::ControlBase::Of(controle));
        }
        break;
    }
    case Regra::Estrita: {
        if (controle->text().trimmed().isEmpty())
            break;
        const std::optional<QString> achado = nomeDoBanco(banco->Value());
        if (!achado) {
            ui::MessageDlg(QStringLiteral("Banco do Fornecedor não Localizado! Por favor, verifique!"), ui::mtError,
                           {ui::mbOK});
            EscreveEditando(nome, QVariant());
            throw platform::Abort();
        }
        EscreveEditando(nome, *achado);
        break;
    }
    case Regra::Tolerante:
        if ((m->extras & SoComCodigo) && banco->AsFloat() == 0)
            break;
        try {
            EscreveEditando(nome, nomeDoBanco(banco->Value()).value_or(QString()));
        } catch (const platform::Exception&) {
        }
        if (m->extras & PainelDda)
            Controle<QWidget>(QStringLiteral("Panel14"))->setVisible(!vazio(banco) && banco->AsInteger() != 237);
        break;
    case Regra::Cobranca: {
        const modalidade::Aba* aba = nullptr;
        for (const modalidade::Aba& a : modalidade::Abas())
            if (a.boleto.banco == edicao)
                aba = &a;
        std::optional<QString> achado;
        try {
            achado = nomeDoBanco(banco->Value());
        } catch (const platform::Exception&) {
        }
        Controle<ui::Label>(aba->boleto.nomeBanco)->SetCaption(achado.value_or(QString()));
        const bool digitado = !controle->text().trimmed().isEmpty();
        if ((m->extras & AvisaSemCadastro) && digitado && !achado) {
            ui::MessageDlg(kBancoNaoEncontrado, ui::mtError, {ui::mbOK});
            FocaSePuder(ui::ControlBase::Of(controle));
        }
        // The type the user chose stays while the bank does; another bank proposes its default.
        const auto saiTipo = [this, aba] {
            try {
                SaiTipoCodBar(*aba);
            } catch (const platform::Abort&) {
                // its own warning was shown; leaving the bank is never refused for it
            }
        };
        if ((digitado && banco->AsFloat() != NovoCodBanco) || vazio(CampoLinha("ID_TIPO_CODBAR"))) {
            const int padrao = TipoCodBarPadrao(banco->Value());
            NovoCodBanco = banco->AsFloat();
            if (padrao > 0) {
                EscreveEditando(QStringLiteral("ID_TIPO_CODBAR"), padrao);
                saiTipo();
            }
        }
        saiTipo();
        break;
    }
    }
}

// --- the DOC/TED page of the first Bradesco tab, HSBC and DDA -------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::DezoveRadioGroup2Click()
{
    const bool mesma = Controle<ui::DBRadioGroup>(QStringLiteral("DezoveRadioGroup2"))->ItemIndex() == 1;
    // Each purpose group has a panel of its own, which gives the page its room only when shown.
    for (const auto& [nome, visivel] : {std::pair{"DezoveRadioGroup3", !mesma}, {"DezoveRadioGroup4", mesma}}) {
        auto* grupo = Controle<ui::DBRadioGroup>(QLatin1String(nome));
        grupo->SetVisible(visivel);
        grupo->parentWidget()->setVisible(visivel);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DezoveRadioGroup2Exit()
{
    // The purpose group shown is the one whose row takes the first purpose.
    auto* primeira = Controle<ui::DBRadioGroup>(QStringLiteral("DezoveRadioGroup3"));
    auto* segunda = Controle<ui::DBRadioGroup>(QStringLiteral("DezoveRadioGroup4"));
    ui::DBRadioGroup* visivel = segunda->Visible() ? segunda : primeira;
    db::Field* finalidade = visivel->DataLink.Field();
    if (!finalidade || !finalidade->IsNull())
        return;
    if (visivel->DataLink.Editing())
        finalidade->Value = QStringLiteral("1");
    FocaSePuder(ui::ControlBase::Of(visivel));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DezoveRadioGroup3Exit()
{
    // The credit page's kinds ("1", "2") mean nothing to a DOC or TED.
    const QString conta = CampoLinha("TIPO_CONTA")->AsString().trimmed();
    if (conta.isEmpty() || conta == QLatin1String("1") || conta == QLatin1String("2")) {
        EscreveEditando(QStringLiteral("TIPO_CONTA"), QStringLiteral("01"));
        FocaSePuder(ui::ControlBase::Of(Controle<QWidget>(QStringLiteral("rgTipoContaDocPagfor"))));
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DezoveDBDateTimeEdit4Exit()
{
    const QString tipo = CampoLinha("CAMPO_LIVRE")->AsString();
    if (tipo != QLatin1String("C") && tipo != QLatin1String("D"))
        EscreveEditando(QStringLiteral("CAMPO_LIVRE"), QStringLiteral("C"));
    FocaSePuder(ui::ControlBase::Of(Controle<QWidget>(QStringLiteral("DezoveRadioGroup2"))));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::cxDBRadioGroup10Exit()
{
    auto* documento = Controle<ui::DBRadioGroup>(QStringLiteral("rgTipoDocumentoDDA"));
    if (!documento->Visible())
        return;
    if (CampoLinha("TIPO_DOCUMENTO")->IsNull())
        EscreveEditando(QStringLiteral("TIPO_DOCUMENTO"), QStringLiteral("01"));
    FocaSePuder(ui::ControlBase::Of(documento));
}

// --- the Citibank branch ------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::dbeFilialCitiBankExit()
{
    auto* rotulo = Controle<ui::Label>(QStringLiteral("lblFilialCitiBank"));
    const QString codigo = CampoLinha("CODIGO_FILIAL")->AsString().trimmed();
    if (codigo.isEmpty()) {
        rotulo->SetCaption(QString());
        return;
    }
    auto filial = ConsultaComParametros(QStringLiteral("select /*PRG #6018 */ * from (") + SQL_FilialCitiBank +
                                            QStringLiteral(") where \"Código\" = :codigo_filial"),
                                        {{QStringLiteral("codigo_filial"), codigo}});
    rotulo->SetCaption(filial->IsEmpty() ? QString() : filial->FieldByName(QStringLiteral("Filial"))->AsString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::psqFilialCitiBankClick()
{
    auto* filial = Controle<ui::DBEdit>(QStringLiteral("dbeFilialCitiBank"));
    FocaSePuder(ui::ControlBase::Of(filial));
    const QVariant v = AbrePesquisaGlobal(SQL_FilialCitiBank, 1, false);
    if (v.isNull())
        return;
    Escreve(QStringLiteral("CODIGO_FILIAL"), v.toString());
    dbeFilialCitiBankExit();
}

// --- the supplier register ---------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick()
{
    // 1
    if (ui::MessageDlg(QStringLiteral("Confirma a atualização dos dados referente \r a banco, agência e "
                                      "conta-corrente no cadastro do fornecedor?"),
                       ui::mtInformation, {ui::mbYes, ui::mbNo}) != ui::mrYes)
        return;
    const int pagador = CampoLinha("CODIGO_BANCO_MODALIDADE")->AsInteger();
    const QString forma = CampoLinha("MODALIDADE_PAGAMENTO")->AsString();
    const bool pix = (pagador == 341 || pagador == 237 || pagador == 41 || pagador == 637) &&
                     (forma == QLatin1String("45") || forma == QLatin1String("47"));
    const QVariant fornecedor = ColunaTitulo("CODIGO_FORNECEDOR");
    QStringList mudancas;
    try {
        // 2: the key is checked as the PIX page checks it
        if (pix)
            ConfereChavePix(QStringLiteral("DBM_chave_pix"));
        // 2, 3: one unit of work; what the register held is read inside it for the audit row
        UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
            QStringList colunas;
            QStringList atribuicoes;
            QVariantMap parametros{{QStringLiteral("codigo_fornecedor"), fornecedor}};
            const auto& lista = pix ? std::vector<ColunaFornecedor>(std::begin(kChaveFornecedor), std::end(kChaveFornecedor))
                                    : std::vector<ColunaFornecedor>(std::begin(kContaFornecedor), std::end(kContaFornecedor));
            for (const ColunaFornecedor& c : lista) {
                const QString coluna = QLatin1String(c.fornecedor);
                colunas << coluna;
                atribuicoes << coluna + QStringLiteral(" = :") + coluna;
                parametros.insert(coluna, CampoLinha(c.linha)->Value());
            }
            auto antes = ConsultaComParametros(QStringLiteral("SELECT /*PRG #6018 */ ") + colunas.join(QStringLiteral(", ")) +
                                                   QStringLiteral(" FROM TARVO_MAT.FORNECEDOR WHERE codigo_fornecedor = "
                                                                  ":codigo_fornecedor"),
                                               {{QStringLiteral("codigo_fornecedor"), fornecedor}});
            if (antes->IsEmpty())
                throw platform::Exception(QStringLiteral("Fornecedor %1 não encontrado.").arg(fornecedor.toString()));
            ExecutaComParametros(QStringLiteral("UPDATE /*PRG #6018 */ TARVO_MAT.FORNECEDOR SET ") +
                                     atribuicoes.join(QStringLiteral(", ")) +
                                     QStringLiteral(" WHERE codigo_fornecedor = :codigo_fornecedor"),
                                 parametros);
            for (int i = 0; i < colunas.size(); ++i)
                mudancas << mudanca(colunas.at(i), antes->Fields(i)->Value(), parametros.value(colunas.at(i)));
        });
    } catch (const std::exception&) {
        // 4: nothing was changed, so nothing is logged
        ui::MessageDlg(kFalhaFornecedor, ui::mtWarning, {ui::mbOK});
        throw platform::Abort();
    }
    // Where a supplier is paid never changes without a trace.
    GravaLogAuditoria(QStringLiteral("Fornecedor %1 atualizado pela modalidade %2 do título %3: %4")
                          .arg(fornecedor.toString(), CampoLinha("ID_TITULO_PAGAR_MODALIDADE")->AsString(),
                               CampoLinha("SEQUENCIAL_TITULO_PAGAR")->AsString(), mudancas.join(QStringLiteral("; "))),
                      QStringLiteral("Atualizar Fornecedor"), objectName());
    if (!pix)
        ui::MessageDlg(QStringLiteral("Dados atualizados!"), ui::mtWarning, {ui::mbOK});
}
