// The receivable-title list on the demo database, as finance opens it.
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "receivables/TF_Titulo_Receber_Novo.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QSet>
#include <gtest/gtest.h>

TEST(TituloReceberDemo, ListShowsEveryTitleInItsColour)
{
    TestDb db;
    ScriptedDialogs dialogs;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_Titulo_Receber_Novo);
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    lista.CB_Liquidados->SetChecked(true);
    lista.CB_Vencidos->SetChecked(true);
    lista.Show();
    db::Query& q = *lista.Q_Titulo_Receber;
    EXPECT_EQ(q.RecordCount(),
              db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE CODIGO_EMPRESA = 1")).toInt());
    QSet<QRgb> cores;
    ui::DbGrid& grade = *lista.view_TituloReceber;
    lista.view_TituloReceber->clearFocus();
    for (int linha = 0; linha < grade.model()->rowCount(); ++linha)
        cores << grade.model()->index(linha, 0).data(Qt::ForegroundRole).value<QColor>().rgb();
    EXPECT_TRUE(cores.contains(QColor(Qt::red).rgb()));
    EXPECT_TRUE(cores.contains(QColor(Qt::blue).rgb()));
    EXPECT_TRUE(cores.contains(QColor(Qt::black).rgb()));
    lista.SetWindowState(ui::WindowState::wsNormal);
    lista.resize(1500, 640);
    grade.horizontalScrollBar()->setValue(0);
    EXPECT_TRUE(ui::SaveScreenshot(
        lista, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("TituloReceberListaDemo.png"))));
    lista.Free();
}
