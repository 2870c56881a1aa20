// A second workstation for the numbering tests: opens the entry-invoice list of company 1 on the
// database file given, starts a new invoice and prints the number proposed ("PROPOSTA n"); on a
// line from its input it saves the invoice as the list's save does ("GRAVANDO", then
// "GRAVADA n" or "ERRO message"), printing any notice shown after the commit ("AVISO text").
#include "ScriptedDialogs.h"

#include "database/ReferenceDatabase.h"
#include "entry_invoices/TF_NotaEntrada.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void Escreve(const QString& linha)
{
    std::printf("%s\n", QString(linha).replace(u'\r', u' ').toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    database::RegisterPackages();
    auto sessao = database::OpenEmbedded(QString::fromLocal8Bit(argv[1]), false);
    db::Database banco(QStringLiteral("Data_Base"));
    banco.Adopt(sessao);
    ScriptedDialogs dialogs;
    sessao->Execute(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));

    ui::CreateForm(F_NotaEntrada);
    F_NotaEntrada->Show();
    db::Query& t = *F_NotaEntrada->MainTable;
    t.Append();
    t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsInteger = 1001;
    Escreve(QStringLiteral("PROPOSTA ") + t.FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString());

    std::string ordem;
    std::getline(std::cin, ordem);
    Escreve(QStringLiteral("GRAVANDO"));
    int codigo = 0;
    try {
        banco.StartTransaction();
        t.Post();
        t.ApplyUpdates();
        banco.Commit();
        t.CommitUpdates();
        F_NotaEntrada->AvisaNumeroAlterado();
        for (const QString& texto : dialogs.Texts())
            Escreve(QStringLiteral("AVISO ") + texto);
        Escreve(QStringLiteral("GRAVADA ") + t.FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString());
    } catch (const platform::Exception& erro) {
        if (banco.InTransaction())
            banco.Rollback();
        Escreve(QStringLiteral("ERRO ") + erro.message());
        codigo = 1;
    }
    F_NotaEntrada->Free();
    return codigo;
}
