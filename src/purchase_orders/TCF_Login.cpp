/*
 * Confirms the session user's password by opening a second connection with it, and leaves the
 * outcome in conectou, current_user and codigo_user. The constructor builds the controls and an
 * unopened Database_Login, and FormActivate fills in the user name. A derived dialog supplies
 * B_OkClick and can build it from the protected steps: Conecta yields the result and the failure
 * text that RegistraTentativa then logs. Cancelling and destroying the form both close the
 * connection.
 */
#include "purchase_orders/TCF_Login.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <QLabel>
#include <QStyle>

namespace {

const QString kBanco = QStringLiteral("Data_Base");

bool credenciaisRecusadas(const platform::DatabaseError& e)
{
    // 1017 is Oracle's invalid user name or password error; the text is tested as well, for an
    // error whose code does not carry the number.
    return e.code() == 1017 || e.message().contains(QLatin1String("ORA-01017"));
}

} // namespace

QString MensagemFalhaLogin(bool credenciais, const QString& falha)
{
    return credenciais ? QStringLiteral("Senha e usuário não combinam !") : falha;
}

TCF_Login::TCF_Login(QWidget* owner) : TF_Global_Form(owner)
{
    resize(330, 150);
    SetBorderStyle(ui::BorderStyle::bsDialog);
    FormPosition = ui::Position::poScreenCenter;
    B_Ok = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Ok"), QStringLiteral("&OK"));
    // B_OkClick is pure virtual here; the lambda calls it at click time, when the derived dialog's
    // version is in place.
    B_Ok->OnClick = [this] { B_OkClick(); };
    B_Cancel = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Cancel"), QStringLiteral("&Cancel"));
    B_Cancel->OnClick = [this] { B_CancelClick(); };

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(40, 40));
    Image1->setGeometry(12, 62, 44, 44);
    Label1 =
        new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Digite o nome e a Senha do Usuário"));
    Label1->SetBounds(68, 50, 250, 16);
    Label2 = new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Usuário"));
    Label2->SetBounds(68, 78, 60, 16);
    Edit1 = new ui::Edit(this, QStringLiteral("Edit1"));
    Edit1->SetBounds(130, 76, 180, 21);
    Label3 = new ui::Label(this, QStringLiteral("Label3"), QStringLiteral("Senha"));
    Label3->SetBounds(68, 108, 60, 16);
    Edit2 = new ui::Edit(this, QStringLiteral("Edit2"));
    Edit2->SetBounds(130, 106, 180, 21);
    // The password goes as typed: a server with case-sensitive passwords must see it so.
    Edit2->SetPasswordChar(QLatin1Char('*'));
    Label2->SetFocusControl(Edit1);
    Label3->SetFocusControl(Edit2);

    Database_Login = std::make_unique<db::Database>(QStringLiteral("Database_Login"));
}

// Defined here because the header only forward-declares db::Database, and unique_ptr needs the
// complete type to delete it.
TCF_Login::~TCF_Login() = default;

void TCF_Login::FormActivate()
{
    Edit1->setText(RetornaUsuario());
    if (Edit2->CanFocus())
        Edit2->SetFocus();
}

void TCF_Login::FormDestroy()
{
    Database_Login->Close();
}

void TCF_Login::B_CancelClick()
{
    Database_Login->Close();
    SetModalResult(ui::mrCancel);
}

TCF_Login::Tentativa TCF_Login::Conecta(QString& falha)
{
    // Each attempt starts from a closed connection without parameters, so no setting of an earlier
    // try carries over.
    Database_Login->Close();
    Database_Login->Params.clear();
    const QString usuario = Edit1->text();
    // Only the session user may confirm: another user's password is never even tried.
    if (usuario.trimmed().isEmpty() ||
        usuario.trimmed().compare(RetornaUsuario().trimmed(), Qt::CaseInsensitive) != 0) {
        conectou = false;
        current_user.clear();
        return Tentativa::OutroUsuario;
    }
    const db::Database& compartilhada = db::Database::Get(kBanco);
    // The login must reach the same database as the shared connection. When an embedded session
    // has no server name, its engine's path stands in.
    QString servidor = compartilhada.Param(QStringLiteral("SERVER NAME"));
    if (servidor.isEmpty() && compartilhada.session().IsEmbedded())
        servidor = compartilhada.session().engine()->path();
    Database_Login->SetParam(QStringLiteral("DRIVER NAME"),
                             compartilhada.Param(QStringLiteral("DRIVER NAME")));
    Database_Login->SetParam(QStringLiteral("SERVER NAME"), servidor);
    Database_Login->SetParam(QStringLiteral("USER NAME"), usuario.trimmed());
    Database_Login->SetParam(QStringLiteral("PASSWORD"), Edit2->text());
    Tentativa resultado = Tentativa::Conectado;
    try {
        Database_Login->Open();
    } catch (const platform::DatabaseError& e) {
        // Keeps a wrong password apart from other connection failures, which get their own log
        // text; falha is filled in both cases.
        resultado = credenciaisRecusadas(e) ? Tentativa::SenhaInvalida : Tentativa::FalhaConexao;
        falha = e.message();
    } catch (const platform::Exception& e) {
        resultado = Tentativa::FalhaConexao;
        falha = e.message();
    }
    // The typed password is not kept once the attempt is over.
    Database_Login->SetParam(QStringLiteral("PASSWORD"), QString());
    // An Open that returns without connecting counts as a connection failure, with falha left as
    // it was.
    if (resultado != Tentativa::Conectado || !Database_Login->Connected()) {
        Database_Login->Close();
        conectou = false;
        current_user.clear();
        return resultado == Tentativa::Conectado ? Tentativa::FalhaConexao : resultado;
    }
    conectou = true;
    current_user = usuario;
    // The id is read through the shared connection; the login connection serves to prove the
    // password. A user without a row gets 0.
    db::Query id;
    id.DatabaseName = kBanco;
    id.SQL = QStringLiteral("SELECT user_id id FROM all_users\nWHERE  username = :usuario ");
    id.ParamByName(QStringLiteral("usuario"))->AsString = current_user;
    id.Open();
    codigo_user = id.IsEmpty() ? 0 : id.FieldByName(QStringLiteral("id"))->AsInteger();
    return Tentativa::Conectado;
}

void TCF_Login::RegistraTentativa(Tentativa resultado, const QString& falha) const
{
    // At most 30 characters of the typed name reach the log text.
    const QString usuario = Edit1->text().trimmed().left(30);
    QString texto;
    switch (resultado) {
    case Tentativa::Conectado:
        texto = QStringLiteral("Reautenticação do usuário %1: acesso concedido").arg(usuario);
        break;
    case Tentativa::SenhaInvalida:
        texto = QStringLiteral("Reautenticação do usuário %1: recusada, senha e usuário não combinam")
                    .arg(usuario);
        break;
    case Tentativa::OutroUsuario:
        texto = QStringLiteral("Reautenticação recusada: o usuário informado (%1) não é o usuário da sessão")
                    .arg(usuario);
        break;
    case Tentativa::FalhaConexao:
        // Both values go into one arg call, so a %2 typed in the user name is not taken for the
        // place of the failure text.
        texto = QStringLiteral("Reautenticação do usuário %1: recusada, falha na conexão: %2")
                    .arg(usuario, falha);
        break;
    }
    GravaLogAuditoria(texto, QStringLiteral("login"), objectName());
}
