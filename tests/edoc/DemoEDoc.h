#pragma once
// What the demo tests of the manager's pages share: a fresh demo database whose document server
// is the fake, with a certificate valid for 200 more days and the page's service in operation in
// homologation, normal mode.
#include "FakeManagerEDoc.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"

#include <QDate>
#include <QString>

#include <gtest/gtest.h>

class DemoEDoc : public ::testing::Test
{
protected:
    // servico: "cte", "mdfe" ...; linhasStatus: the status lines the page reads before the normal one.
    explicit DemoEDoc(const QString& servico, const QString& linhasStatus = {})
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P"),
                {{QStringLiteral("P"), servidor.port()}});
        servidor.defineVencimentoCertificado(
            QDate::currentDate().addDays(200).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 23:59:59"));
        servidor.defineResposta(servico + QStringLiteral("/status"),
                                QStringLiteral("AMBIENTE=Homologação|\r\nMODOATUAL=Normal|\r\n") + linhasStatus +
                                    QStringLiteral("NORMAL=107 |Serviço em Operação|\r\n[Estatística]|"));
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;
};
