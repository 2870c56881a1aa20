#pragma once
// "Informe Chave NFSe": the verification key the municipality did not return for an RPS, typed
// by the user from the municipality's site and written into the document server's own database,
// turning the rejected RPS into a sent one. The session user confirms with the password and
// needs the release right; each use goes to the audit log.
#include "framework/TFilter.h"
#include "settlement/TF_LoginFaturamento.h"

#include <QString>
#include <memory>

namespace db {
class Database;
class Query;
} // namespace db

namespace ui {
class Edit;
class Label;
} // namespace ui

// The installation settings of the document server's database (never logged or shown).
struct ConexaoBancoNFSe
{
    QString driver;      // a Qt SQL driver ("QODBC"), or "EMBEDDED" for a database file
    QString fonteDados;  // the data source, or the file
    QString usuario;
    QString senha;
};
ConexaoBancoNFSe LeConexaoBancoNFSe();

// The re-login before a key is applied: the settlement's one attempt of the session user,
// audited under this dialog's own name.
class TF_LoginChaveNFSe : public TF_LoginFaturamento
{
    Q_OBJECT
public:
    explicit TF_LoginChaveNFSe(QWidget* owner = nullptr);
};

class TF_eDocSetaChaveNFSe : public TFilter
{
    Q_OBJECT
public:
    explicit TF_eDocSetaChaveNFSe(QWidget* owner = nullptr);
    ~TF_eDocSetaChaveNFSe() override;

    ui::Label* lblChave;
    ui::Edit* edChave;
    ui::Label* lblNFSe;
    ui::Edit* edNFSe;
    ui::Label* lblExplicacao;
    std::unique_ptr<db::Database> Database1;
    db::Query* Q_SetaChave;

    void B_OKClick() override;

private:
    // Writes the key over the rejected RPS in one unit of work; false (with the message shown)
    // when nothing was changed.
    bool aplicaChave(const QString& chave, const QString& rps);
    void registra(const QString& rps, const QString& chave, const QString& resultado) const;
};
