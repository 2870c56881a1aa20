#pragma once
// The base of the re-login dialogs: the session user types the password again, proven by
// opening a connection of its own (Database_Login) to the shared connection's database.
// Only the session user's own name is accepted; every attempt goes to the audit log.
#include "framework/TF_Global_Form.h"

#include <QString>
#include <memory>

class QLabel;

namespace db {
class Database;
}

namespace ui {
class Edit;
class Label;
class SpeedButton;
} // namespace ui

class TCF_Login : public TF_Global_Form
{
    Q_OBJECT
public:
    explicit TCF_Login(QWidget* owner = nullptr);
    ~TCF_Login() override;

    QLabel* Image1;
    ui::Label* Label1;
    ui::Label* Label2;
    ui::Edit* Edit1; // user name
    ui::Label* Label3;
    ui::Edit* Edit2; // password
    ui::SpeedButton* B_Ok;
    ui::SpeedButton* B_Cancel;
    std::unique_ptr<db::Database> Database_Login;

    // Read by the caller once the dialog closes.
    bool conectou = false;
    QString current_user;
    int codigo_user = 0;

    void FormActivate() override;
    void FormDestroy() override;
    virtual void B_OkClick() = 0;
    virtual void B_CancelClick();

protected:
    enum class Tentativa { Conectado, SenhaInvalida, OutroUsuario, FalhaConexao };
    // Steps shared by the dialogs' OK: checks the name, opens the login connection with the
    // typed credentials and, on success, fills the public fields. falha gets the message of
    // a connection error other than bad credentials.
    Tentativa Conecta(QString& falha);
    // The audit row of one attempt (never the password).
    void RegistraTentativa(Tentativa resultado, const QString& falha) const;
};

// What a failed attempt tells the user: bad credentials and another user's name share the one
// message; any other failure of the connection is shown as it is.
QString MensagemFalhaLogin(bool credenciais, const QString& falha);
