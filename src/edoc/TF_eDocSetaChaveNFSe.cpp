#include "edoc/TF_eDocSetaChaveNFSe.h"

#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "settlement/TF_FaturamentoEntrada.h"

#include <QDate>

namespace {

// The server's own connection name: the key dialog's statement runs there.
const QString kBancoNFSe = QStringLiteral("EdocNFSe");
// The shortest key the municipality hands out: four letters, a hyphen and four letters.
constexpr int kTamanhoMinimoChave = 8;

QString ambiente(const char* nome, const QString& padrao = {})
{
    const QString valor = qEnvironmentVariable(nome).trimmed();
    return valor.isEmpty() ? padrao : valor;
}

} // namespace

ConexaoBancoNFSe LeConexaoBancoNFSe()
{
    ConexaoBancoNFSe c;
    c.driver = ambiente("TARVO_EDOC_NFSE_DRIVER", QStringLiteral("QODBC"));
    c.fonteDados = ambiente("TARVO_EDOC_NFSE_DSN", kBancoNFSe);
    c.usuario = ambiente("TARVO_EDOC_NFSE_USUARIO");
    // The password as set: it may begin or end with blanks.
    c.senha = qEnvironmentVariable("TARVO_EDOC_NFSE_SENHA");
    return c;
}

TF_LoginChaveNFSe::TF_LoginChaveNFSe(QWidget* owner) : TF_LoginFaturamento(owner)
{
    setObjectName(QStringLiteral("F_LoginChaveNFSe"));
}

TF_eDocSetaChaveNFSe::TF_eDocSetaChaveNFSe(QWidget* owner) : TFilter(owner)
{
    setObjectName(QStringLiteral("F_eDocSetaChaveNFSe"));
    SetCaption(QStringLiteral("Informe Chave NFSe"));
    resize(470, 180);

    lblChave = new ui::Label(this, QStringLiteral("lblChave"), QStringLiteral("Informe Chave Consultada na Prefeitura"));
    lblChave->SetBounds(12, 52, 260, 16);
    edChave = new ui::Edit(this, QStringLiteral("edChave"));
    edChave->SetBounds(12, 70, 260, 21);
    edChave->SetCharCase(ui::CharCase::ecUpperCase);
    lblChave->SetFocusControl(edChave);

    lblNFSe = new ui::Label(this, QStringLiteral("lblNFSe"), QStringLiteral("NFSe"));
    lblNFSe->SetBounds(290, 52, 160, 16);
    edNFSe = new ui::Edit(this, QStringLiteral("edNFSe"));
    edNFSe->SetBounds(290, 70, 160, 21);
    edNFSe->SetEnabled(false);
    edNFSe->SetTabStop(false);

    lblExplicacao = new ui::Label(
        this, QStringLiteral("lblExplicacao"),
        QStringLiteral("É necessário informar manualmente a chave da nota consultada na prefeitura. Porque por "
                       "algum motivo a prefeitura não retornou essa chave da nota que é composta por 8 letras "
                       "separadas por um hifen, por exemplo: ABCD-XYZW"));
    lblExplicacao->SetBounds(12, 102, 438, 70);
    lblExplicacao->setWordWrap(true);
    lblExplicacao->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblExplicacao->setStyleSheet(QStringLiteral("color: red;"));

    Database1 = std::make_unique<db::Database>(kBancoNFSe);
    Q_SetaChave = new db::Query(this);
    Q_SetaChave->setObjectName(QStringLiteral("Q_SetaChave"));
    Q_SetaChave->DatabaseName = kBancoNFSe;
    // The server reads these values as they stand: the key in its protocol, the day at midnight.
    Q_SetaChave->SQL = QStringLiteral(R"(UPDATE TspdNFSe
   SET nprotocolo = :nprotocolo,
       dtautorizacao = :dtautorizacao,
       nnota = :nnota,
       codverificacao = :codverificacao,
       situacao = 'ENVIADA'
 WHERE nrps = :nrps
   AND situacao = 'REJEITADA')");
}

TF_eDocSetaChaveNFSe::~TF_eDocSetaChaveNFSe()
{
    Database1->Close();
}

void TF_eDocSetaChaveNFSe::registra(const QString& rps, const QString& chave, const QString& resultado) const
{
    GravaLogAuditoria(QStringLiteral("Chave da NFSe informada para a RPS %1 (chave %2): %3").arg(rps, chave, resultado),
                      QStringLiteral("chave_nfse"), objectName());
}

void TF_eDocSetaChaveNFSe::B_OKClick()
{
    const QString chave = edChave->Text().trimmed().toUpper();
    const QString rps = edNFSe->Text().trimmed();
    if (chave.size() < kTamanhoMinimoChave || rps.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Informe a chave!"), ui::mtWarning, {ui::mbOK});
        return;
    }
    // Only the session user, by the password, and with the release right may overwrite what the
    // municipality answered.
    TF_LoginChaveNFSe login(this);
    login.ShowModal();
    if (!login.conectou) {
        registra(rps, chave, QStringLiteral("recusada, a reautenticação não foi confirmada"));
        return;
    }
    const QString usuario = RetornaUsuario();
    if (!PodeLiberarAcerto(usuario)) {
        registra(rps, chave, QStringLiteral("recusada, o usuário %1 não tem a liberação").arg(usuario));
        ui::MessageDlg(QStringLiteral("Atenção! O usuário %1 não tem permissão para informar a chave da NFSe.")
                           .arg(usuario),
                       ui::mtWarning, {ui::mbOK});
        return;
    }
    if (!aplicaChave(chave, rps))
        return;
    registra(rps, chave, QStringLiteral("aplicada"));
    ui::MessageDlg(QStringLiteral("Ok, chave aplicada!"), ui::mtInformation, {ui::mbOK});
    TFilter::B_OKClick();
}

bool TF_eDocSetaChaveNFSe::aplicaChave(const QString& chave, const QString& rps)
{
    const ConexaoBancoNFSe conexao = LeConexaoBancoNFSe();
    const QDate hoje = QDate::currentDate();
    try {
        Database1->Close();
        Database1->Params.clear();
        Database1->SetParam(QStringLiteral("DRIVER NAME"), conexao.driver);
        Database1->SetParam(QStringLiteral("SERVER NAME"), conexao.fonteDados);
        Database1->SetParam(QStringLiteral("USER NAME"), conexao.usuario);
        Database1->SetParam(QStringLiteral("PASSWORD"), conexao.senha);
        try {
            Database1->Open();
        } catch (...) {
            Database1->SetParam(QStringLiteral("PASSWORD"), QString());
            throw;
        }
        Database1->SetParam(QStringLiteral("PASSWORD"), QString());
        Q_SetaChave->ParamByName(QStringLiteral("nprotocolo"))->AsString =
            chave + QLatin1Char('_') + hoje.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 00:00:00_1_2705101");
        Q_SetaChave->ParamByName(QStringLiteral("dtautorizacao"))->AsDateTime = QDateTime(hoje, QTime(0, 0));
        Q_SetaChave->ParamByName(QStringLiteral("nnota"))->AsString = rps;
        Q_SetaChave->ParamByName(QStringLiteral("codverificacao"))->AsString = QString();
        Q_SetaChave->ParamByName(QStringLiteral("nrps"))->AsString = rps;
        UnidadeDeTrabalho(*Database1, [&] {
            Q_SetaChave->ExecSQL();
            // A key over no rejected RPS would be reported as applied while nothing changed.
            if (Q_SetaChave->RowsAffected() == 0)
                throw platform::Exception(
                    QStringLiteral("A RPS %1 não está rejeitada no Manager eDoc: a chave não foi aplicada.").arg(rps));
        });
        Database1->Close();
        return true;
    } catch (const std::exception& e) {
        Database1->Close();
        const QString mensagem = MensagemErro(e);
        registra(rps, chave, QStringLiteral("falhou: ") + mensagem);
        ui::MessageDlg(mensagem, ui::mtError, {ui::mbOK});
        return false;
    }
}
